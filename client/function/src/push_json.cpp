#include "function/push_json.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <set>
#include <string>

namespace {

class Checker {
 public:
  Checker(const char* data, size_t size) : p_(data), end_(data + size) {}

  // The first fault found, empty when the text is one well-formed object.
  std::string check() {
    skipSpace();
    if (p_ >= end_ || *p_ != '{') return "the body is not a JSON object";
    if (!value(0)) return error_;
    skipSpace();
    if (p_ != end_) return fail("text after the object");
    return std::string();
  }

 private:
  const char* p_;
  const char* end_;
  std::string error_;

  bool failed(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
  }
  std::string fail(const std::string& why) {
    failed(why);
    return error_;
  }
  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  static void putUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool hex4(unsigned* v) {
    if (end_ - p_ < 4) return false;
    unsigned r = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = p_[i];
      r <<= 4;
      if (c >= '0' && c <= '9') r |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') r |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') r |= unsigned(c - 'A' + 10);
      else return false;
    }
    p_ += 4;
    *v = r;
    return true;
  }
  // One UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, at most
  // U+10FFFF), appended to out.
  bool utf8Char(std::string& out) {
    const unsigned char c = static_cast<unsigned char>(*p_);
    int n;
    unsigned cp, min;
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++p_;
      return true;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return failed("invalid UTF-8");
    }
    if (end_ - p_ <= n) return failed("invalid UTF-8");
    for (int i = 1; i <= n; ++i) {
      const unsigned char k = static_cast<unsigned char>(p_[i]);
      if ((k & 0xC0) != 0x80) return failed("invalid UTF-8");
      cp = (cp << 6) | (k & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return failed("invalid UTF-8");
    out.append(p_, size_t(n) + 1);
    p_ += n + 1;
    return true;
  }
  // A string from its opening quote; its text (escapes resolved) into out.
  bool string(std::string& out) {
    ++p_;
    for (;;) {
      if (p_ >= end_) return failed("unterminated string");
      const char c = *p_;
      if (c == '"') {
        ++p_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return failed("control character in a string");
      if (c != '\\') {
        if (!utf8Char(out)) return false;
        continue;
      }
      if (++p_ >= end_) return failed("unterminated string");
      const char e = *p_++;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned u = 0;
          if (!hex4(&u)) return failed("bad \\u escape");
          if (u >= 0xD800 && u <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
            const char* back = p_;
            p_ += 2;
            unsigned low = 0;
            if (hex4(&low) && low >= 0xDC00 && low <= 0xDFFF) {
              putUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
              break;
            }
            p_ = back;
          }
          putUtf8(out, u);
          break;
        }
        default:
          return failed("bad escape in a string");
      }
    }
  }
  bool digits() {
    const char* start = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > start;
  }
  bool number() {
    if (*p_ == '-') ++p_;
    if (p_ < end_ && *p_ == '0') {
      ++p_;
    } else if (!digits()) {
      return failed("bad number");
    }
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      if (!digits()) return failed("bad number");
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return failed("bad number");
    }
    return true;
  }
  bool literal(const char* word) {
    for (const char* w = word; *w; ++w, ++p_)
      if (p_ >= end_ || *p_ != *w) return failed("unknown literal");
    return true;
  }
  bool value(int depth) {
    skipSpace();
    if (p_ >= end_) return failed("unexpected end");
    switch (*p_) {
      case '{': return object(depth + 1);
      case '[': return array(depth + 1);
      case '"': {
        std::string ignored;
        return string(ignored);
      }
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number();
        return failed("unexpected character");
    }
  }
  bool object(int depth) {
    if (depth > kMaxPushJsonDepth) return failed("nested too deeply");
    ++p_;
    std::set<std::string> keys;
    skipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      skipSpace();
      if (p_ >= end_ || *p_ != '"') return failed("expected a key");
      std::string key;
      if (!string(key)) return false;
      if (!keys.insert(key).second) return failed("key \"" + key + "\" given twice");
      skipSpace();
      if (p_ >= end_ || *p_ != ':') return failed("expected ':'");
      ++p_;
      if (!value(depth)) return false;
      skipSpace();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == '}') {
        ++p_;
        return true;
      }
      return failed("expected ',' or '}'");
    }
  }
  bool array(int depth) {
    if (depth > kMaxPushJsonDepth) return failed("nested too deeply");
    ++p_;
    skipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      if (!value(depth)) return false;
      skipSpace();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == ']') {
        ++p_;
        return true;
      }
      return failed("expected ',' or ']'");
    }
  }
};

}  // namespace

bool parsePushJson(const QByteArray& body, QJsonObject* out, QString* error) {
  *out = QJsonObject();
  const std::string fault = Checker(body.constData(), static_cast<size_t>(body.size())).check();
  if (!fault.empty()) {
    if (error) *error = QString::fromStdString(fault);
    return false;
  }
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
    if (error) *error = pe.errorString();
    return false;
  }
  *out = doc.object();
  return true;
}
