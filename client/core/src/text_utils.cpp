/*
 * Converts text between the forms the client needs: hex to bytes, Unicode to and from Chinese code
 * pages, seconds to a clock string, the compiler's date to a numeric one, and free text to a
 * folder name. The functions keep no state of their own and mostly stand alone. The hex parser
 * checks each digit before it uses the unchecked digit converter. The title loader alone changes
 * shared state, the global g_appTitle.
 */
#include "core/text_utils.h"

#include "core/core_config.h"
#include "core/dev_info.h"
#include "core/globals.h"

#include <QDate>
#include <QRegularExpression>
#include <QTextCodec>

#include <cstdio>
#include <cstring>

// Does not validate: a character that is no hex digit still yields a number, so hexStringToBytes
// tests with isHexDigit first. 'a' is 97 and gives 10; 'F' is 70 and gives 15.
int hexCharToValue(char c) {
  const signed char s = static_cast<signed char>(c);
  if (s >= 'a') return s - 87;
  if (s >= 65) return s - 55;
  return s - 48;
}

namespace {
bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}  // namespace

// Returns 0 or -1, and writes to out only after the checks have passed, so a failure leaves the
// buffer as it was. A 00 pair ends the text: "414200" gives "AB".
int hexStringToBytes(const char* hex, char* out, size_t capacity) {
  if (!hex || !*hex || !out || capacity == 0) return -1;
  const size_t len = std::strlen(hex);
  if (len % 2 != 0) return -1;
  QByteArray decoded;
  decoded.reserve(static_cast<int>(len / 2));
  for (size_t i = 0; i < len; i += 2) {
    if (!isHexDigit(hex[i]) || !isHexDigit(hex[i + 1])) return -1;
    const char byte = static_cast<char>((hexCharToValue(hex[i]) * 16 + hexCharToValue(hex[i + 1])) & 0xFF);
    if (byte == '\0') break;
    decoded.append(byte);
  }
  // One byte more than the text is needed for the terminator: "4142" needs a capacity of 3.
  if (static_cast<size_t>(decoded.size()) + 1 > capacity) return -1;
  std::memcpy(out, decoded.constData(), static_cast<size_t>(decoded.size()));
  out[decoded.size()] = '\0';
  return 0;
}

// Without a GBK codec the system's local encoding is used, so the bytes then depend on the
// machine.
QByteArray toGbk(const QString& text) {
  QTextCodec* c = QTextCodec::codecForName("GBK");
  return c ? c->fromUnicode(text) : text.toLocal8Bit();
}

QString toGbkHexString(const QString& text) { return QString::fromLatin1(toGbk(text).toHex()); }

QString fromGb2312(const char* text) {
  QTextCodec* c = QTextCodec::codecForName("GB2312");
  const QByteArray in = text ? QByteArray(text) : QByteArray();
  return c ? c->toUnicode(in) : QString::fromLocal8Bit(in);
}

// Expects values that are not escaped yet, since an ampersand of an existing entity is escaped
// again. Text outside the matched attributes is copied unchanged.
QString escapeXmlAttributeValues(const QString& xml) {
  static const QRegularExpression re(QStringLiteral("(\\s+\\w+=\")([^\"]*)(\")"));
  QString out;
  out.reserve(xml.size());
  int last = 0;
  auto it = re.globalMatch(xml);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out.append(xml.midRef(last, m.capturedStart(0) - last));
    out.append(m.captured(1));
    out.append(m.captured(2).toHtmlEscaped());
    out.append(m.captured(3));
    last = m.capturedEnd(0);
  }
  out.append(xml.midRef(last));
  return out;
}

// Hours appear only when there are some: 3725 gives "01:02:05", 125 gives "02:05".
QString formatDuration(int seconds) {
  const int hours = seconds / 3600;
  const int minutes = (seconds - hours * 3600) / 60;
  const int secs = seconds % 60;
  const QChar zero('0');
  if (hours > 0)
    return QStringLiteral("%1:%2:%3").arg(hours, 2, 10, zero).arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
  return QStringLiteral("%1:%2").arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
}

// Copies the input first, so a text too short or with an unknown month comes back as given. "Mar
// 7 2021" becomes "2021-03-07"; the padding blank before a one-digit day turns into a zero.
void formatBuildDate(const char* buildDate, char* buf, int len) {
  if (!buf || len <= 0) return;
  std::snprintf(buf, static_cast<size_t>(len), "%s", buildDate ? buildDate : "");
  if (!buildDate || std::strlen(buildDate) < 11) return;
  char month[4] = {buildDate[0], buildDate[1], buildDate[2], 0};
  char day[3] = {buildDate[4] == ' ' ? '0' : buildDate[4], buildDate[5], 0};
  char year[5] = {buildDate[7], buildDate[8], buildDate[9], buildDate[10], 0};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(month, months[m], 3) == 0) {
      std::memset(buf, 0, static_cast<size_t>(len));
      std::snprintf(buf, static_cast<size_t>(len), "%s-%02d-%s", year, m + 1, day);
      return;
    }
  }
}

void getBuildDate(char* buf, int len) { formatBuildDate(__DATE__, buf, len); }

QString safeFolderName(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const ushort u = c.unicode();
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                    u == '_' || u == '-';
    out.append(ok ? c : QChar('_'));
  }
  // "." and ".." pass the character filter but name existing directories, and an empty name would
  // address the parent folder itself.
  if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String("..")) return QStringLiteral("_");
  return out;
}

void loadAppTitle() {
  const QString title = coreConfig()->appTitle();
  if (!title.isEmpty()) g_appTitle = title;
}
