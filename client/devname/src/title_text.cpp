/*
 * Cuts titles to the limits of the picture, converts them to and from the hex of their GBK bytes,
 * and turns a device record into database rows. The cutting functions share forEachCodePoint, so a
 * surrogate pair is never split.
 */
#include "devname/title_text.h"

#include <QStringList>
#include <QTextCodec>
#include <QVector>

#include <cstring>

#include "core/dev_info.h"
#include "ostradb/cms_db.h"

QTextCodec* legacyTitleCodec() {
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  return codec;
}

namespace {
// The code points of text, each with its width.
int charWidth(uint ucs) { return ucs >= 0x4E00 && ucs <= 0x9FFF ? 2 : 1; }

// Calls f with the start index, the length in UTF-16 units and the code point until f returns
// false. A lone surrogate is passed on as one unit.
template <class F>
void forEachCodePoint(const QString& text, F f) {
  for (int i = 0; i < text.size();) {
    int len = 1;
    uint ucs = text.at(i).unicode();
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ucs = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      len = 2;
    }
    if (!f(i, len, ucs)) return;
    i += len;
  }
}
}  // namespace

QString cutTitle(const QString& text) {
  int count = 0, end = 0;
  forEachCodePoint(text, [&](int i, int len, uint) {
    if (count == 16) return false;
    ++count;
    // The limit counts code points but left() counts UTF-16 units: 16 characters outside the basic
    // plane give end = 32.
    end = i + len;
    return true;
  });
  return text.left(end);
}

int textWidth(const QString& text) {
  int w = 0;
  forEachCodePoint(text, [&](int, int, uint ucs) {
    w += charWidth(ucs);
    return true;
  });
  return w;
}

QString cutToWidth(const QString& text, int maxWidth) {
  int w = 0, end = 0;
  forEachCodePoint(text, [&](int i, int len, uint ucs) {
    // A wide character that would cross the limit is left out whole: after 29 Latin letters, a
    // Chinese one makes 31 > 30, so the cut stays at 29.
    if (w + charWidth(ucs) > maxWidth) return false;
    w += charWidth(ucs);
    end = i + len;
    return true;
  });
  return text.left(end);
}

QString toOsdTitle(const QString& name) {
  QString out;
  for (const QString& part : name.split(QLatin1Char('^'))) {
    // Empty parts at the front leave no separator: "^Gate" becomes "Gate", while "a^^b" stays as
    // it is.
    if (!out.isEmpty()) out += QLatin1Char('^');
    out += cutToWidth(part, 30);
  }
  return out;
}

QString titleToHex(const QString& text) {
  if (text.isEmpty()) return QString();
  return QString::fromLatin1(legacyTitleCodec()->fromUnicode(text).toHex());
}

// Odd length or a non-hex character gives ok = false and an empty string; empty input is valid. A
// negative maxBytes means no limit.
QString titleFromHex(const QByteArray& hex, int maxBytes, bool* ok) {
  if (ok) *ok = false;
  if (hex.size() % 2) return QString();
  // Checked beforehand because fromHex silently skips invalid characters.
  for (char c : hex)
    if (!isxdigit(static_cast<unsigned char>(c))) return QString();
  if (ok) *ok = true;
  QByteArray bytes = QByteArray::fromHex(hex);
  const int zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  if (maxBytes >= 0 && bytes.size() > maxBytes) {
    bytes.truncate(maxBytes);
    // A GBK lead byte (0x81-0xFE) whose trail byte was cut off goes too.
    int i = 0, lastStart = 0;
    while (i < bytes.size()) {
      lastStart = i;
      const unsigned char b = static_cast<unsigned char>(bytes.at(i));
      i += (b >= 0x81 && b <= 0xFE) ? 2 : 1;
    }
    // Stepping past the end means the last character lost its trail byte. B0 A1 B0 A1 cut to 3
    // bytes steps 0, 2, 4; as 4 > 3, it is cut back to 2.
    if (i > bytes.size()) bytes.truncate(lastStart);
  }
  return legacyTitleCodec()->toUnicode(bytes);
}

namespace {
void copyField(char* field, size_t capacity, const char* text, size_t textCapacity) {
  // The bounded length keeps the read inside the source field even if it has no terminator.
  const size_t n = strnlen(text, textCapacity);
  const size_t m = n < capacity - 1 ? n : capacity - 1;
  std::memcpy(field, text, m);
  field[m] = 0;
}
}  // namespace

void devInfoToDbRow(const ORV_DEV_INFO* dev, DbDevInfo* storedRow, DbDevInfo* newRow) {
  // Both rows are cleared before the null check, so they hold zeros even when there is no device.
  if (storedRow) std::memset(storedRow, 0, sizeof *storedRow);
  if (newRow) std::memset(newRow, 0, sizeof *newRow);
  if (!dev || !storedRow) return;
  DbDevInfo& r = *storedRow;
  r.id = dev->dbId;
  fitText(r.key, sizeof r.key, dev->key);
  fitText(r.name, sizeof r.name, dev->devName);
  fitText(r.devId, sizeof r.devId, dev->devId);
  fitText(r.groupName, sizeof r.groupName, dev->groupName);
  r.type = dev->type;
  copyField(r.user, sizeof r.user, dev->user, sizeof dev->user);
  copyField(r.password, sizeof r.password, dev->password, sizeof dev->password);
  fitText(r.playStatusText, sizeof r.playStatusText, QByteArray::fromStdString(dev->playStatusText));
  r.devPort = dev->devPort;
  r.rtspPort = dev->rtspPort;
  // For an NVR channelMode stays 0 from the clearing; otherwise feature bit 0 selects 2, and
  // without it the mode is 1.
  if (!isNVRDevice(dev)) r.channelMode = (dev->feature & 1) ? 2 : 1;
  if (newRow) *newRow = r;
}
