#pragma once
// Dates and times as texts, in the two ways the programs need them.
//
// Machine texts: every time text that is a name (a recording's, a snapshot's,
// a download's, a log's or a backup's file, a device ID), a key (a day or a
// month of records), a field sent to a device or the cloud, or a text the
// program reads back. Qt 5 formats QDate/QTime/QDateTime::toString(format)
// through the system locale, so under one of other digits (Arabic, Persian)
// those came out as "٢٠٢٦١٢٣١", which no device, file list or parser takes
// for a day; the system locale is also not safe to ask from several threads
// at once. These are made and read with the C locale: ASCII digits and the
// C names, whatever the system locale, from any thread.
//
// Shown texts: what only the user reads (a time line's hours, a tooltip, a
// message naming a time). These follow the language the program shows
// (QLocale::setDefault, set from its language), not the system's digits.
//
// tools/timetexts keeps every date or time formatting and parsing of the
// programs behind these functions.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace os {

// format as QDateTime::toString's ("yyyyMMddHHmmss", "hh:mm:ss"); an
// invalid value gives an empty text.
QString timeText(const QDateTime& when, const QString& format);
QString timeText(const QDate& day, const QString& format);
QString timeText(const QTime& time, const QString& format);

// A machine text read back, by the same format; other decimal digits (a
// name written by an earlier run under such a locale) read as the same
// numbers. Invalid when the text does not match the format.
QDateTime dateTimeFromText(const QString& text, const QString& format);
QDate dateFromText(const QString& text, const QString& format);
QTime timeFromText(const QString& text, const QString& format);

// The text with every decimal digit of another script ("٢٠٢٦", "۲۰۲۶")
// replaced by its ASCII digit; everything else as it stands. For reading
// back names that earlier runs made through a locale of other digits.
QString asciiDigits(const QString& text);

// Shown to the user, in the program's language (QLocale's default).
QString shownTime(const QDateTime& when, const QString& format);
QString shownTime(const QDate& day, const QString& format);
QString shownTime(const QTime& time, const QString& format);

}  // namespace os
