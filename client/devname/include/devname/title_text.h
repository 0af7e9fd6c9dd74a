#pragma once
// The on-screen title texts. A device keeps its title as the bytes of one
// legacy code page written as hexadecimal digits; this client uses GBK for
// every such text, whatever the system locale (client names and file paths
// stay UTF-8). "^" separates the lines of a title.
//
// Every cut here ends on a whole character: cutTitle and cutToWidth count
// code points (a character outside the BMP is never split into halves of a
// surrogate pair), and a decoded title that ran into its byte limit drops a
// double-byte character whose second byte was cut off.
#include <QByteArray>
#include <QString>

class QTextCodec;
struct ORV_DEV_INFO;
struct DbDevInfo;

// The legacy codec of titles and channel names sent to devices (GBK).
QTextCodec* legacyTitleCodec();

// The first 16 characters of text.
QString cutTitle(const QString& text);
// The longest beginning of text whose width stays within maxWidth; a
// character from U+4E00 to U+9FFF counts 2, every other one 1.
QString cutToWidth(const QString& text, int maxWidth);
int textWidth(const QString& text);
// A client name as a title: every "^"-separated line cut to width 30, empty
// lines kept except in front (a "^" is written only after text).
QString toOsdTitle(const QString& name);

// The GBK bytes of text as lower-case hexadecimal digits ("" for "").
QString titleToHex(const QString& text);
// A title from the device's hexadecimal digits (either case): decoding stops
// at the first zero byte and after maxBytes bytes, never inside a character.
// An odd count or a character that is no digit gives "" (ok false).
QString titleFromHex(const QByteArray& hex, int maxBytes, bool* ok = nullptr);

// Fills the stored row and a copy of it (the row to change) from a record;
// both zeroed first, left zero for a null record.
void devInfoToDbRow(const ORV_DEV_INFO* dev, DbDevInfo* storedRow, DbDevInfo* newRow);
