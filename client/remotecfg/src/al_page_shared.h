#pragma once
// Small functions the alarm and analysis pages share.
//
// Regions, lines and areas travel to and from a device in a 1600 x 900
// reference frame (attribute VideoResolution "1600*900"); the pages convert
// view pixels with scalePoints.
#include <QPoint>
#include <QString>

#include <string>

// The reference frame of every region, line or area exchanged with a device.
constexpr int kAlReferenceWidth = 1600;
constexpr int kAlReferenceHeight = 900;

// points: count (x, y) pairs (2 x count ints). Each point but (0, 0), which
// marks an unset point, becomes (dstW * x / srcW, dstH * y / srcH), integer
// division truncating toward zero. Nothing changes when a size or count is 0
// or negative, or points is null.
void scalePoints(int dstW, int dstH, int srcW, int srcH, int* points, int count);
void scalePoints(int dstW, int dstH, int srcW, int srcH, QPoint* points, int count);

// "h:m:s..." (three or more parts at ':') becomes "%02d:%02d:%02d" of parts 0
// to 2 (a part that is not a number counts 0); fewer parts: unchanged.
void normalizeTimeText(QString& text);

// A value placed into an attribute of a SET text: '&', '<', '>' and '"'
// escaped, so that typed or received text never changes the document.
QString alXmlValue(const QString& value);
QString alXmlValue(const std::string& value);
