#pragma once
// The client's ini file (kalmora.ini), read and written the way the client
// does: QSettings in ini format with UTF-8 text. Every call opens the file
// anew, so it always sees what the client wrote last; a write goes through
// QSettings' own lock file and an atomic replace, so it cannot tear the
// client's rewrites.
#include <cstdint>
#include <string>

namespace kalwatch {

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}
  std::string path() const { return path_; }

  // The integer value, or def when the key is missing; 0 when it is there but
  // not a number.
  int readInt(const std::string& section, const std::string& key, int def) const;
  // The text value (at most 259 characters), or def when the key is missing.
  std::string readString(const std::string& section, const std::string& key, const std::string& def) const;
  bool writeInt(const std::string& section, const std::string& key, int value) const;

  // Milliseconds since the file was last written; -1 when it cannot be read.
  int64_t ageMs() const;

 private:
  std::string path_;
};

}  // namespace kalwatch
