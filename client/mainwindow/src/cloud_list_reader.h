#pragma once
// The cloud account's device list read into the fields the main window uses.
//
// A list of tens of thousands of devices is read by a small reader of its own
// that keeps only the known keys, instead of building a QJsonDocument of every
// object and looking each key up again. What it cannot be sure of (a nested
// value, a duplicate key, a \u escape, a control character, a number out of
// double range, a byte order mark, anything that is not plain JSON) it leaves
// to QJsonDocument::fromJson, so every text reads exactly as Qt reads it: the
// same values, and the same refusal of a text that is not a JSON array.
#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/json_number.h"

class QJsonObject;

namespace cloudlist {

// The keys of a list object the client reads.
enum Field {
  DevId,
  DevSn,
  Seq,
  IsTop,
  GroupId,
  GroupName,
  IsBinder,
  DevIsOnline,
  IsCorrectPassword,
  SupportPlatform,
  DevLoginUser,
  DevLoginPassword,
  Feature,
  LastHeartTime,
  DevSubType,
  IsBindVersion,
  DevType,
  DevName,
  DevChannelCount,
  DevChannelStates,
  FieldCount
};

const char* fieldName(Field f);

// One value as QJsonValue reads it: toInt() gives the number when it is a
// whole number inside int's range (else 0), toString() the text of a string
// (else empty), integer<T>() what json::integer gives.
class Value {
 public:
  Value() = default;
  static Value fromJson(const QJsonValue& v);
  static Value whole(qint64 n);
  static Value real(double d);
  static Value text(QString s);
  // A string of the list's text, quotes left off; escaped when it holds a
  // backslash escape. The text must outlive the value.
  static Value raw(const char* bytes, int size, bool escaped);

  int toInt() const { return m_int; }
  QString toString() const;
  // Mixes what the value holds into a running 64-bit hash (FNV-1a). Equal
  // readings of equal texts give equal hashes; the same content in another
  // form (a raw string and an unescaped one) may not.
  void mixInto(uint64_t* hash) const;
  template <typename T>
  T integer(T fallback = T()) const {
    T out{};
    if (!m_number || !json::toInteger<T>(m_double, &out)) return fallback;
    return out;
  }

 private:
  bool m_number = false;
  double m_double = 0;
  int m_int = 0;
  bool m_escaped = false;
  int m_rawSize = 0;
  const char* m_raw = nullptr;
  QString m_text;
};

// One object of the list.
struct Entry {
  Value values[FieldCount];
  const Value& value(Field f) const { return values[f]; }
  static Entry fromObject(const QJsonObject& o);
  // A 64-bit hash of every value, mixed into seed.
  uint64_t fingerprint(uint64_t seed) const;
};

// FNV-1a over bytes, continuing from *hash.
void mixBytes(uint64_t* hash, const void* bytes, size_t size);

// The list's objects in order; false when the text is not a JSON array. An
// element that is not an object reads as an object without keys. The entries'
// strings point into text, which must outlive them.
bool read(const QByteArray& text, std::vector<Entry>* out);

// The fast reader alone: false when it is not sure of the text (the caller
// then asks Qt). Public for the tests, which hold it to Qt's reading.
bool readPlain(const QByteArray& text, std::vector<Entry>* out);

}  // namespace cloudlist
