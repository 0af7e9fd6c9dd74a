#pragma once
// Small text jobs: hexadecimal text and bytes, the Chinese code pages devices
// use for names, XML escaping, durations and build dates, the folder of a
// live view's manual recordings, and the application title.
#include <QByteArray>
#include <QString>

#include <cstddef>

struct ORV_DEV_INFO;

// Decodes pairs of hexadecimal digits into out (capacity bytes, always
// terminated; decoding ends at the first decoded zero byte). -1 with out
// untouched for a null or empty input, an odd number of digits, a character
// that is not a hexadecimal digit, or a result that does not fit capacity.
int hexStringToBytes(const char* hex, char* out, size_t capacity);
// Value of one digit by the device rule: c - 87 from 'a', c - 55 from 'A', else c - 48.
int hexCharToValue(char c);
QString toGbkHexString(const QString& text);
QByteArray toGbk(const QString& text);
QString fromGb2312(const char* text);

// HTML-escapes every double-quoted attribute value of an XML text, each match
// in place (a value equal to another escaped value is not escaped twice).
QString escapeXmlAttributeValues(const QString& xml);

QString formatDuration(int seconds);
// The build date as yyyy-MM-dd into buf (len bytes, always terminated).
void getBuildDate(char* buf, int len);
// The same from a date text in the form "Mar  5 2026" (for tests).
void formatBuildDate(const char* buildDate, char* buf, int len);

// A text reduced to one safe folder name: letters, digits and ". _ -" kept,
// every other character replaced by '_'; "", "." and ".." become "_".
QString safeFolderName(const QString& text);

void loadAppTitle();
