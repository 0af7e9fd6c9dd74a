// Helpers shared by the harnesses: a cursor over the fuzzer's bytes that
// hands out selectors, lengths and chunks, never reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

class Input {
 public:
  Input(const uint8_t *data, size_t size) : p_(data), end_(data + size) {}
  size_t left() const { return size_t(end_ - p_); }
  const uint8_t *here() const { return p_; }
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  uint16_t u16() { return uint16_t(byte() | (byte() << 8)); }
  // The next chunk, its length from a 2-byte prefix (cut to what is left).
  std::vector<uint8_t> chunk() {
    size_t n = u16();
    if (n > left()) n = left();
    std::vector<uint8_t> out(p_, p_ + n);
    p_ += n;
    return out;
  }
  std::vector<uint8_t> rest() {
    std::vector<uint8_t> out(p_, end_);
    p_ = end_;
    return out;
  }
  std::string restText() {
    std::string out(reinterpret_cast<const char *>(p_), left());
    p_ = end_;
    return out;
  }

 private:
  const uint8_t *p_;
  const uint8_t *end_;
};

inline std::string &scratchPath() {
  static std::string path;
  return path;
}
inline void removeScratch() {
  if (scratchPath().empty()) return;
  nftw(scratchPath().c_str(), [](const char *p, const struct stat *, int, struct FTW *) { return remove(p); }, 16,
       FTW_DEPTH | FTW_PHYS);
}

// A private scratch folder for harnesses whose parser reads files; made once
// per process under TMPDIR and removed when the process exits.
inline const std::string &scratchDir() {
  static std::string dir = [] {
    const char *t = getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/kalmora-fuzz-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char *made = mkdtemp(buf.data());
    if (!made) return std::string("/tmp");
    scratchPath() = made;
    std::atexit(removeScratch);
    return std::string(made);
  }();
  return dir;
}

inline bool writeFile(const std::string &path, const void *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz
