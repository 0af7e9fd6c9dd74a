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
#include <string>
#include <type_traits>
#include <vector>

#include "core/json_number.h"

class QJsonObject;
struct ORV_DEV_INFO;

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

// One part of a device record that a list value is written into, by the
// first list or by a merge: a text field (char[N], up to its NUL), a
// std::string, or the bytes of a number or flag.
struct RecordPart {
  enum Kind { None, Text, String, Bytes };
  Kind kind = None;
  size_t size = 0;  // Text: the field's capacity; Bytes: the value's size
  char* (*address)(ORV_DEV_INFO&) = nullptr;  // where the part lies in a record
  const char* in(const ORV_DEV_INFO& d) const { return address(const_cast<ORV_DEV_INFO&>(d)); }
};

// A key of the list: its name, and the record parts its value is written
// into. Both the reader and the check that a record still shows what the
// last list wrote into it take the keys from this one table.
struct FieldEntry {
  const char* name;
  RecordPart parts[3];  // the unused ones are None
};
const FieldEntry& fieldEntry(Field f);

// The part of a record that a member is: RECORD_PART(devName).
#define RECORD_PART(member) \
  ::cloudlist::partFor<decltype(ORV_DEV_INFO::member), &ORV_DEV_INFO::member>()

template <auto Member>
char* partAt(ORV_DEV_INFO& d) {
  return reinterpret_cast<char*>(&(d.*Member));
}

template <typename T>
struct PartOf {  // a number or a flag
  static_assert(std::is_arithmetic<T>::value, "a text, a std::string, or a number or flag");
  static constexpr RecordPart::Kind kind = RecordPart::Bytes;
  static constexpr size_t size = sizeof(T);
};
template <size_t N>
struct PartOf<char[N]> {
  static constexpr RecordPart::Kind kind = RecordPart::Text;
  static constexpr size_t size = N;
};
template <>
struct PartOf<std::string> {
  static constexpr RecordPart::Kind kind = RecordPart::String;
  static constexpr size_t size = 0;
};

template <typename T, T ORV_DEV_INFO::*Member>
constexpr RecordPart partFor() {
  return RecordPart{PartOf<T>::kind, PartOf<T>::size, &partAt<Member>};
}


// One value as QJsonValue reads it: toInt() gives the number when it is a
// whole number inside int's range (else 0), toString() the text of a string
// (else empty), integer<T>() what json::integer gives. A string value points
// into the text it was read from (or into the texts Qt read): 16 bytes, no
// allocation and nothing to free, since a list holds tens of thousands.
class Value {
 public:
  Value() = default;
  // texts holds the string of j, which the value points into; it must
  // outlive the value and its strings must not change.
  static Value fromJson(const QJsonValue& j, std::vector<QString>* texts);
  static Value whole(qint64 n);
  static Value real(double d);
  // A string of the list's text, quotes left off; escaped when it holds a
  // backslash escape. The text must outlive the value.
  static Value raw(const char* bytes, int size, bool escaped);

  int toInt() const { return m_kind == Number ? m_int : 0; }
  QString toString() const;
  // A string's UTF-8 bytes as the list's text holds them, when they need no
  // unescaping: valid UTF-8 without NUL bytes, the bytes toString() reads.
  // False for any other value.
  bool rawUtf8(const char** bytes, int* size) const {
    if (m_kind != Raw) return false;
    *bytes = m_raw;
    *size = m_size;
    return true;
  }
  // Mixes what the value holds into a running 64-bit hash (FNV-1a). Equal
  // readings of equal texts give equal hashes; the same content in another
  // form (a raw string and an unescaped one) may not.
  void mixInto(uint64_t* hash) const;
  template <typename T>
  T integer(T fallback = T()) const {
    T out{};
    if (m_kind != Number || !json::toInteger<T>(m_double, &out)) return fallback;
    return out;
  }

 private:
  enum Kind : uint8_t { Empty, Number, Raw, RawEscaped, Utf16 };
  union {
    double m_double = 0;     // Number
    const char* m_raw;       // Raw, RawEscaped: UTF-8 bytes of the list's text
    const QChar* m_utf16;    // Utf16: a string Qt read
  };
  union {
    int32_t m_int = 0;  // Number: the whole number inside int's range, else 0
    int32_t m_size;     // the strings: their length in bytes or QChars
  };
  Kind m_kind = Empty;
};
static_assert(sizeof(Value) == 16, "a list holds tens of thousands of entries of FieldCount values");

// One object of the list.
struct Entry {
  Value values[FieldCount];
  const Value& value(Field f) const { return values[f]; }
  // texts holds the object's strings (see Value::fromJson).
  static Entry fromObject(const QJsonObject& o, std::vector<QString>* texts);
  // A 64-bit hash of every value, mixed into seed.
  uint64_t fingerprint(uint64_t seed) const;
};

// A list read: its entries, and the strings of a list Qt read, which they
// point into (a list the fast reader took points into its text).
struct List {
  std::vector<Entry> entries;
  std::vector<QString> texts;
  void clear() {
    entries.clear();
    texts.clear();
  }
};

// FNV-1a over bytes, continuing from *hash.
void mixBytes(uint64_t* hash, const void* bytes, size_t size);

// The list's objects in order; false when the text is not a JSON array. An
// element that is not an object reads as an object without keys. The entries'
// strings point into text, which must outlive them, or into out->texts.
bool read(const QByteArray& text, List* out);

// The fast reader alone: false when it is not sure of the text (the caller
// then asks Qt). Public for the tests, which hold it to Qt's reading.
bool readPlain(const QByteArray& text, std::vector<Entry>* out);

}  // namespace cloudlist
