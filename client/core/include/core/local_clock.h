#pragma once
// The local date and time for code that asks often (every recording pass,
// every device of a large list). QDateTime::currentDateTime and
// QDate::currentDate ask the system for its clock zone on every call (a stat
// of /etc/localtime each time); these apply the zone's rules, daylight saving
// included, at every call and re-read the system's zone at most once a minute.
#include <QDate>
#include <QDateTime>

// The local time now, as a date and time with its offset from UTC.
QDateTime localNow();
// The local date today.
QDate localToday();
