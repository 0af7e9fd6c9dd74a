#include "cloud_list_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/dev_info.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace cloudlist {

namespace {

// Every key the client reads, in Field order, with the record parts the
// first list (createCloudDevInfo) and a merge (parseCloudDeviceList) write
// its value into. A key whose value lands in a part not named here would be
// missed when a record changed behind the list's back.
const FieldEntry kFields[FieldCount] = {
    {"devId", {RECORD_PART(key), RECORD_PART(devId)}},
    {"devSn", {RECORD_PART(devSn)}},
    {"seq", {RECORD_PART(seq)}},
    {"isTop", {RECORD_PART(isTop)}},
    {"groupId", {RECORD_PART(groupId), RECORD_PART(groupName)}},
    {"groupName", {RECORD_PART(groupName)}},
    {"isBinder", {RECORD_PART(isBinder)}},
    {"devIsOnline", {RECORD_PART(devIsOnline), RECORD_PART(devChannelStates)}},
    {"isCorrectPassword", {RECORD_PART(isCorrectPassword), RECORD_PART(devIsOnline)}},
    {"supportPlatform", {RECORD_PART(supportPlatform)}},
    {"devLoginUser", {RECORD_PART(user)}},
    {"devLoginPassword", {RECORD_PART(password)}},
    {"feature", {RECORD_PART(feature), RECORD_PART(channelCount), RECORD_PART(devChannelStates)}},
    {"lastHeartTime", {RECORD_PART(lastHeartTime)}},
    {"devSubType", {RECORD_PART(devSubType)}},
    {"isBindVersion", {RECORD_PART(isBindVersion)}},
    {"devType", {RECORD_PART(type), RECORD_PART(devType), RECORD_PART(channelCount)}},
    {"devName", {RECORD_PART(devName)}},
    {"devChannelCount", {RECORD_PART(channelCount)}},
    {"devChannelStates", {RECORD_PART(devChannelStates)}},
};

int fieldOf(const char* key, size_t n) {
  static const struct Lengths {
    size_t n[FieldCount];
    Lengths() {
      for (int f = 0; f < FieldCount; ++f) n[f] = std::strlen(kFields[f].name);
    }
  } lengths;
  for (int f = 0; f < FieldCount; ++f)
    if (lengths.n[f] == n && std::memcmp(kFields[f].name, key, n) == 0) return f;
  return -1;
}

// The length of a valid UTF-8 sequence at p (non-ASCII lead byte), or 0
// when it is not one (overlong forms, surrogates and values past U+10FFFF
// are not valid).
int utf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  int n = 0;
  unsigned int cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  if (end - p < n) return 0;
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3Fu);
  }
  if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
  if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return n;
}

class Reader {
 public:
  Reader(const QByteArray& text)
      : m_p(reinterpret_cast<const unsigned char*>(text.constData())), m_end(m_p + text.size()) {}

  bool list(std::vector<Entry>* out) {
    skipSpace();
    if (!take('[')) return false;
    skipSpace();
    if (take(']')) return atEnd();
    for (;;) {
      out->emplace_back();
      if (!object(&out->back())) return false;
      skipSpace();
      if (take(',')) {
        skipSpace();
        continue;
      }
      if (take(']')) return atEnd();
      return false;
    }
  }

 private:
  const unsigned char* m_p;
  const unsigned char* m_end;

  void skipSpace() {
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
  }
  bool take(char c) {
    if (m_p < m_end && *m_p == static_cast<unsigned char>(c)) {
      ++m_p;
      return true;
    }
    return false;
  }
  bool atEnd() {
    skipSpace();
    return m_p == m_end;
  }

  bool object(Entry* e) {
    if (!take('{')) return false;
    skipSpace();
    if (take('}')) return true;
    unsigned int seen = 0;
    for (;;) {
      // Keys are plain: no escapes.
      if (!take('"')) return false;
      const unsigned char* key = m_p;
      while (m_p < m_end && *m_p != '"' && *m_p != '\\' && *m_p >= 0x20 && *m_p < 0x80) ++m_p;
      if (m_p >= m_end || *m_p != '"') return false;
      const int f = fieldOf(reinterpret_cast<const char*>(key), static_cast<size_t>(m_p - key));
      ++m_p;
      skipSpace();
      if (!take(':')) return false;
      skipSpace();
      if (f >= 0) {
        if (seen & (1u << f)) return false;  // a repeated key: Qt decides which one counts
        seen |= 1u << f;
      }
      if (!value(f >= 0 ? &e->values[f] : nullptr)) return false;
      skipSpace();
      if (take(',')) {
        skipSpace();
        continue;
      }
      return take('}');
    }
  }

  bool value(Value* v) {
    if (m_p >= m_end) return false;
    const unsigned char c = *m_p;
    if (c == '"') return string(v);
    if (c == '-' || (c >= '0' && c <= '9')) return number(v);
    for (const char* word : {"true", "false", "null"}) {
      const size_t n = std::strlen(word);
      if (static_cast<size_t>(m_end - m_p) >= n && std::memcmp(m_p, word, n) == 0) {
        m_p += n;
        if (v) *v = Value();
        return true;
      }
    }
    return false;  // an object or array inside a device, or no value at all
  }

  bool string(Value* v) {
    ++m_p;  // the opening quote
    const unsigned char* start = m_p;
    bool escaped = false;
    while (m_p < m_end && *m_p != '"') {
      const unsigned char c = *m_p;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (m_end - m_p < 2) return false;
        const unsigned char e = m_p[1];
        if (!std::strchr("\"\\/bfnrt", e) || e == 0) return false;
        escaped = true;
        m_p += 2;
      } else if (c >= 0x80) {
        const int n = utf8Length(m_p, m_end);
        if (n == 0) return false;
        m_p += n;
      } else {
        ++m_p;
      }
    }
    if (m_p >= m_end) return false;
    const unsigned char* stop = m_p;
    ++m_p;  // the closing quote
    if (!v) return true;
    *v = Value::raw(reinterpret_cast<const char*>(start), static_cast<int>(stop - start), escaped);
    return true;
  }

  static bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

  bool number(Value* v) {
    const unsigned char* start = m_p;
    if (*m_p == '-') ++m_p;
    if (m_p >= m_end || !digit(*m_p)) return false;
    if (*m_p == '0') {
      ++m_p;
      if (m_p < m_end && digit(*m_p)) return false;  // leading zero
    } else {
      while (m_p < m_end && digit(*m_p)) ++m_p;
    }
    bool whole = true;
    if (m_p < m_end && *m_p == '.') {
      whole = false;
      ++m_p;
      if (m_p >= m_end || !digit(*m_p)) return false;
      while (m_p < m_end && digit(*m_p)) ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
      whole = false;
      ++m_p;
      if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
      if (m_p >= m_end || !digit(*m_p)) return false;
      while (m_p < m_end && digit(*m_p)) ++m_p;
    }
    const char* s = reinterpret_cast<const char*>(start);
    const int n = static_cast<int>(m_p - start);
    if (whole) {
      // A whole number that fits 64 bits is kept exactly, as Qt keeps it.
      bool neg = s[0] == '-';
      unsigned long long magnitude = 0;
      bool fits = true;
      for (int i = neg ? 1 : 0; i < n; ++i) {
        const unsigned d = static_cast<unsigned>(s[i] - '0');
        if (magnitude > (std::numeric_limits<unsigned long long>::max() - d) / 10) {
          fits = false;
          break;
        }
        magnitude = magnitude * 10 + d;
      }
      const unsigned long long limit =
          neg ? static_cast<unsigned long long>(std::numeric_limits<qint64>::max()) + 1
              : static_cast<unsigned long long>(std::numeric_limits<qint64>::max());
      if (fits && magnitude <= limit) {
        if (v)
          *v = Value::whole(neg ? (magnitude == limit ? std::numeric_limits<qint64>::min()
                                                      : -static_cast<qint64>(magnitude))
                                : static_cast<qint64>(magnitude));
        return true;
      }
    }
    bool ok = false;
    const double d = QByteArray::fromRawData(s, n).toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    if (d == 0) {
      // An underflow to zero is left to Qt.
      for (int i = 0; i < n && s[i] != 'e' && s[i] != 'E'; ++i)
        if (s[i] >= '1' && s[i] <= '9') return false;
    }
    if (v) *v = Value::real(d);
    return true;
  }
};

}  // namespace

const char* fieldName(Field f) { return f >= 0 && f < FieldCount ? kFields[f].name : ""; }

const FieldEntry& fieldEntry(Field f) {
  static const FieldEntry none{"", {}};
  return f >= 0 && f < FieldCount ? kFields[f] : none;
}

Value Value::fromJson(const QJsonValue& j, std::vector<QString>* texts) {
  if (j.isDouble()) {
    Value v = real(j.toDouble());
    v.m_int = j.toInt();  // Qt's own reading
    return v;
  }
  Value v;
  if (!j.isString()) return v;
  texts->push_back(j.toString());
  const QString& s = texts->back();  // its characters stay where they are
  v.m_kind = Utf16;
  v.m_utf16 = s.constData();
  v.m_size = s.size();
  return v;
}

Value Value::whole(qint64 n) {
  Value v;
  v.m_kind = Number;
  v.m_double = static_cast<double>(n);
  v.m_int = (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) ? static_cast<int>(n) : 0;
  return v;
}

Value Value::real(double d) {
  Value v;
  v.m_kind = Number;
  v.m_double = d;
  int i = 0;
  v.m_int = json::toInteger<int>(d, &i) && static_cast<double>(i) == d ? i : 0;
  return v;
}

Value Value::raw(const char* bytes, int size, bool escaped) {
  Value v;
  v.m_kind = escaped ? RawEscaped : Raw;
  v.m_raw = bytes;
  v.m_size = size;
  return v;
}

QString Value::toString() const {
  switch (m_kind) {
    case Raw:
      return QString::fromUtf8(m_raw, m_size);
    case Utf16:
      return QString(m_utf16, m_size);
    case RawEscaped:
      break;
    default:
      return QString();
  }
  QByteArray out;
  out.reserve(m_size);
  for (int i = 0; i < m_size; ++i) {
    char c = m_raw[i];
    if (c == '\\' && i + 1 < m_size) {
      switch (m_raw[++i]) {
        case 'b': c = '\b'; break;
        case 'f': c = '\f'; break;
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        default: c = m_raw[i]; break;  // " \ /
      }
    }
    out.append(c);
  }
  return QString::fromUtf8(out);
}

void mixBytes(uint64_t* hash, const void* bytes, size_t size) {
  // Eight bytes a step (FNV-1a's prime, each word folded back down), then
  // the rest byte by byte.
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint64_t h = *hash;
  for (; size >= 8; size -= 8, p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 1099511628211ULL;
    h ^= h >> 29;
  }
  for (; size > 0; --size, ++p) {
    h ^= *p;
    h *= 1099511628211ULL;
  }
  *hash = h;
}

void Value::mixInto(uint64_t* hash) const {
  // The kind and the number or the length first (so that neighbouring
  // strings cannot trade bytes), in one step, then a string's bytes.
  struct {
    uint64_t payload;
    int32_t word;
    int32_t kind;
  } head;
  static_assert(sizeof head == 16, "no padding");
  head.payload = 0;
  if (m_kind == Number) std::memcpy(&head.payload, &m_double, sizeof m_double);
  head.word = m_int;  // the whole number or the length
  head.kind = m_kind;
  mixBytes(hash, &head, sizeof head);
  if (m_kind == Raw || m_kind == RawEscaped)
    mixBytes(hash, m_raw, static_cast<size_t>(m_size));
  else if (m_kind == Utf16)
    mixBytes(hash, m_utf16, static_cast<size_t>(m_size) * sizeof(QChar));
}

uint64_t Entry::fingerprint(uint64_t seed) const {
  uint64_t h = seed;
  for (const Value& v : values) v.mixInto(&h);
  return h;
}

Entry Entry::fromObject(const QJsonObject& o, std::vector<QString>* texts) {
  Entry e;
  for (int f = 0; f < FieldCount; ++f) e.values[f] = Value::fromJson(o.value(QLatin1String(kFields[f].name)), texts);
  return e;
}

bool readPlain(const QByteArray& text, std::vector<Entry>* out) {
  out->clear();
  // Room for one entry an object (a brace inside a text only adds room).
  size_t objects = 0;
  for (const char* p = text.constData(), *end = p + text.size(); (p = static_cast<const char*>(std::memchr(p, '{', static_cast<size_t>(end - p)))) != nullptr; ++p)
    ++objects;
  out->reserve(objects);
  Reader r(text);
  if (r.list(out)) return true;
  out->clear();
  return false;
}

bool read(const QByteArray& text, List* out) {
  out->clear();
  if (readPlain(text, &out->entries)) return true;
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  if (err.error != QJsonParseError::NoError || !doc.isArray()) return false;
  const QJsonArray list = doc.array();
  out->entries.reserve(static_cast<size_t>(list.size()));
  for (const QJsonValue& v : list) out->entries.push_back(Entry::fromObject(v.toObject(), &out->texts));
  return true;
}

}  // namespace cloudlist
