#pragma once
// The time zones a camera's clock page offers. A camera carries its zone as
// minutes from GMT-12:00 (the UTC offset in minutes plus 720), written as
// decimal text in the "TimeZone" attribute of its clock answer and SET.
// Devices with the capability timezone_halfhour take the table with the
// half-hour and three-quarter-hour zones; all others the whole-hour table.
// Each table ends with an entry of value -1 and an empty label.
#include <QString>

struct DeviceCapability;

struct TimeZoneEntry {
  int value;
  QString label;
};

extern const TimeZoneEntry TimeZoneTableHalfHour[35];
extern const TimeZoneEntry TimeZoneTableWholeHour[26];

namespace timezones {
// The table for a device.
const TimeZoneEntry* tableFor(const DeviceCapability& cap);
// The row whose value, as decimal text, equals the answer's text exactly
// ("0450" and "+450" match nothing); -1 when none does.
int rowForValue(const TimeZoneEntry* table, const QString& timeZone);
// The text a save sends for a row; empty for a row outside the table.
QString valueForRow(const TimeZoneEntry* table, int row);
}  // namespace timezones
