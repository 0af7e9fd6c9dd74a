/*
 * Holds two time zone lists and the lookups that translate between a combo row and the device's
 * value. A value is the zone's offset from GMT in minutes plus 720, so GMT-12:00 is 0, GMT is 720
 * and GMT+05:45 is 345 + 720 = 1065. Both tables end with an entry of value -1, which the lookups
 * use to find the end, as they receive a bare pointer without a length. A caller picks the table
 * with tableFor and has to use the same one in both directions, because row numbers differ between
 * them.
 */
#include "remotecfg/time_zone_tables.h"

#include <QCoreApplication>

#include "remotecfg/device_capability.h"

namespace {
// The context has to match the one in the QT_TRANSLATE_NOOP marks below, or the translation is not
// found and the English text is returned.
QString zone(const char* label) { return QCoreApplication::translate("QWidget", label); }
}  // namespace

// 34 zones in rising order plus the end entry, including the offsets that are not whole hours. A
// new zone needs the array size raised here, with the -1 entry kept last.
const TimeZoneEntry TimeZoneTableHalfHour[35] = {
    {0, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-12:00)On the west, Eniwetok"))},
    {60, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-11:00)Midway Islands, Samoa Islands"))},
    {120, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-10:00)Hawaii"))},
    {180, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-09:00)Alaska"))},
    {240, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-08:00)Pacific time (USA and Canada), Warner"))},
    {300, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-07:00)mountain time (USA and Canada), Arizona"))},
    {360, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-06:00)Central time (USA and Canada), Mexico City"))},
    {420, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-05:00)Eastern time (U.S. and Canada), Bogota"))},
    {450, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-04:30)Caracas"))},
    {480, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-04:00)The Atlantic time (Canada), La Paz"))},
    {510, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-03:30)Newfoundland"))},
    {540, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-03:00)Brasilia, Buenos Aires, Georgetown"))},
    {600, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-02:00)In the Atlantic, ascension islands, the island of St. Helena"))},
    {660, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT-01:00)The fast islands, Cape Verde Islands"))},
    {720, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT)Dublin, London, Lisbon, Casablanca"))},
    {780, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+01:00)Amsterdam, Berlin, Madrid, Paris, Rome"))},
    {840, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+02:00)Athens, Jerusalem, Cairo, South Africa, Warsaw"))},
    {900, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+03:00)Baghdad, Kuwait, Riyadh, Moscow"))},
    {930, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+03:30)Tehran"))},
    {960, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+04:00)Caucasian standard time, Abu Dhabi, Baku"))},
    {990, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+04:30)Kabul"))},
    {1020, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+05:00)in Fort Ye Catherine, Islamabad, Karachi"))},
    {1050, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+05:30)Mumbai, Calcutta, Madras, New Delhi"))},
    {1065, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+05:45)Kathmandu"))},
    {1080, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+06:00)Almaty, Colombo, Dhaka, Novosibirsk"))},
    {1110, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+06:30)Yangon"))},
    {1140, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+07:00)Bangkok, Hanoi, Jakarta"))},
    {1200, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+08:00)Beijing, Kuala Lumpur, Singapore"))},
    {1260, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+09:00)Osaka, Sapporo, Seoul, Tokyo, Yakutsk"))},
    {1290, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+09:30)Adelaide, Darwin"))},
    {1320, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+10:00)Canberra, Guam, Melbourne, Sydney, Vladivostok"))},
    {1380, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+11:00)Magadan, New Caledonia, Solomon Islands"))},
    {1440, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+12:00)Oakland, Wellington, Fiji, Marshall Islands"))},
    {1500, zone(QT_TRANSLATE_NOOP("QWidget", "(GMT+13:00)Nukualofa, the Samoa Islands"))},
    {-1, QString()},
};

// 25 zones plus the end entry, with steps of 60 throughout. Compared with the other table it lacks
// the part-hour zones and GMT+13:00. The labels carry no translation mark of their own: they
// repeat marked labels from the table above, so a changed wording has to be changed in both.
const TimeZoneEntry TimeZoneTableWholeHour[26] = {
    {0, zone("(GMT-12:00)On the west, Eniwetok")},
    {60, zone("(GMT-11:00)Midway Islands, Samoa Islands")},
    {120, zone("(GMT-10:00)Hawaii")},
    {180, zone("(GMT-09:00)Alaska")},
    {240, zone("(GMT-08:00)Pacific time (USA and Canada), Warner")},
    {300, zone("(GMT-07:00)mountain time (USA and Canada), Arizona")},
    {360, zone("(GMT-06:00)Central time (USA and Canada), Mexico City")},
    {420, zone("(GMT-05:00)Eastern time (U.S. and Canada), Bogota")},
    {480, zone("(GMT-04:00)The Atlantic time (Canada), La Paz")},
    {540, zone("(GMT-03:00)Brasilia, Buenos Aires, Georgetown")},
    {600, zone("(GMT-02:00)In the Atlantic, ascension islands, the island of St. Helena")},
    {660, zone("(GMT-01:00)The fast islands, Cape Verde Islands")},
    {720, zone("(GMT)Dublin, London, Lisbon, Casablanca")},
    {780, zone("(GMT+01:00)Amsterdam, Berlin, Madrid, Paris, Rome")},
    {840, zone("(GMT+02:00)Athens, Jerusalem, Cairo, South Africa, Warsaw")},
    {900, zone("(GMT+03:00)Baghdad, Kuwait, Riyadh, Moscow")},
    {960, zone("(GMT+04:00)Caucasian standard time, Abu Dhabi, Baku")},
    {1020, zone("(GMT+05:00)in Fort Ye Catherine, Islamabad, Karachi")},
    {1080, zone("(GMT+06:00)Almaty, Colombo, Dhaka, Novosibirsk")},
    {1140, zone("(GMT+07:00)Bangkok, Hanoi, Jakarta")},
    {1200, zone("(GMT+08:00)Beijing, Kuala Lumpur, Singapore")},
    {1260, zone("(GMT+09:00)Osaka, Sapporo, Seoul, Tokyo, Yakutsk")},
    {1320, zone("(GMT+10:00)Canberra, Guam, Melbourne, Sydney, Vladivostok")},
    {1380, zone("(GMT+11:00)Magadan, New Caledonia, Solomon Islands")},
    {1440, zone("(GMT+12:00)Oakland, Wellington, Fiji, Marshall Islands")},
    {-1, QString()},
};

namespace timezones {

// The result points into a static table, so the caller must not free it.
const TimeZoneEntry* tableFor(const DeviceCapability& cap) {
  return cap.timezone_halfhour ? TimeZoneTableHalfHour : TimeZoneTableWholeHour;
}

// Finds the row whose value, written as a decimal number, equals the text exactly. "1200" is row
// 27 of the half-hour table but row 20 of the whole-hour one, while "0480" matches in neither
// because of its leading zero.
int rowForValue(const TimeZoneEntry* table, const QString& timeZone) {
  // The test for -1 comes before the comparison, so the end entry is never a match, even for the
  // text "-1". A null table ends the loop at once.
  for (int row = 0; table && table[row].value != -1; ++row)
    if (QString::number(table[row].value) == timeZone) return row;
  // Also the result for a zone the chosen table lacks, such as "450" in the whole-hour table; -1
  // is also the index a Qt combo box uses for no selection.
  return -1;
}

// The reverse of rowForValue: row 8 gives "450" in the half-hour table and "480" in the whole-hour
// one.
QString valueForRow(const TimeZoneEntry* table, int row) {
  if (!table || row < 0) return QString();
  // Walks up from the first entry instead of reading the row directly, since the length is
  // unknown. For row 30 of the whole-hour table it stops at the end entry, row 25, and returns an
  // empty string without reading beyond the array.
  for (int i = 0; i <= row; ++i)
    if (table[i].value == -1) return QString();
  return QString::number(table[row].value);
}

}  // namespace timezones
