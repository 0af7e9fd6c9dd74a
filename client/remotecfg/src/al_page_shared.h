#pragma once
// Small functions the alarm and analysis pages share.
//
// Regions, lines and areas travel to and from a device in a 1600 x 900
// reference frame (attribute VideoResolution "1600*900"); the pages convert
// view pixels into it with an::regionToFrame and its kin.
#include <QPoint>
#include <QString>

#include <string>

// The reference frame of every region, line or area exchanged with a device.
constexpr int kAlReferenceWidth = 1600;
constexpr int kAlReferenceHeight = 900;

// "h:m:s..." (three or more parts at ':') becomes "%02d:%02d:%02d" of parts 0
// to 2 (a part that is not a number counts 0); fewer parts: unchanged.
void normalizeTimeText(QString& text);

// A value placed into an attribute of a SET text: '&', '<', '>' and '"'
// escaped, so that typed or received text never changes the document.
QString alXmlValue(const QString& value);
QString alXmlValue(const std::string& value);
