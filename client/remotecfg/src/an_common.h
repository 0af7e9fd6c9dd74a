#pragma once
// Shared pieces of the analysis pages (face, licence plate, humanoid,
// IoT humanoid alarm, region and line crossing, vehicle, parabola):
//  - the SET texts: one element per group, its attributes one per line as
//    name="value" (values XML-escaped, so a typed or received text can never
//    change the document), joined by the line end the device expects;
//  - the 1600 x 900 reference frame in which every region, line or area
//    travels, announced as VideoResolution "1600*900", and the point lists
//    "[x,y]," per point;
//  - the conversions of a figure drawn on a preview (view pixels) into that
//    frame. They work on copies: the view keeps what the user drew, so a
//    save that failed can be repeated without converting twice.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

#include <string>
#include <utility>
#include <vector>

class AL_ItemWidgetFactory;
struct RcPeriods;
struct RcPeriods0;

namespace an {

constexpr int kFrameW = 1600;
constexpr int kFrameH = 900;
extern const char* const kVideoResolution;  // "1600*900"

// One attribute line of a SET element.
struct Attr {
  const char* name;
  QString value;
  Attr(const char* n, int v) : name(n), value(QString::number(v)) {}
  Attr(const char* n, const QString& v) : name(n), value(v) {}
  Attr(const char* n, const char* v) : name(n), value(QString::fromUtf8(v)) {}
};
using Attrs = std::vector<Attr>;
struct Element {
  const char* name;
  Attrs attrs;
};

// "<name", one line per attribute (name="escaped value"), "/>".
QStringList elementLines(const Element& e);
// A region or crossing-line detection element (of the humanoid or the
// vehicle pages) in the form with time slots: the panel's switches, light and
// audio alarms with their periods, the shown marks, and the points written
// (maxCoordinates: the region's, 2 for a line).
Element detectionElement(const char* name, AL_ItemWidgetFactory* panel, int maxCoordinates,
                         const QVector<QPoint>& points, int written);
// The lines joined by sep, with sep after the last line too when trailing.
QString joinLines(const QStringList& lines, const QString& sep, bool trailing);

// The IoT humanoid alarm document (IoT 1523): "<HumanAlarmConfig>", the
// elements, "</HumanAlarmConfig>", every line ended by a line feed.
QString humanAlarmDocument(const std::vector<Element>& elements);
// The eight slot attributes of a HumanAlarmConfig element from items 0..7 of
// a slot value list; zeroDigit names the first pair AlarmStartTime0 /
// AlarmEndTime0, else AlarmStartTime / AlarmEndTime.
void addSlotAttrs(Attrs& attrs, const QStringList& times, bool zeroDigit);

// A stored device text as a QString.
inline QString q(const std::string& s) { return QString::fromStdString(s); }

// "[x,y]," for every point, concatenated.
QString pointList(const QVector<QPoint>& points);
// Reads up to min(count, max) points of a point list: the list is split at
// ",", point j takes the next part without its first character as x and the
// part after it without its last character as y (a missing or non-numeric
// part gives 0). The result always holds max points, unread ones (0,0).
QVector<QPoint> parsePointList(const QString& text, int count, int max);
// The two corners of a "[x1,y1],[x2,y2]" area; all zero unless the text has
// at least four parts.
void parseArea(const QString& text, int* x1, int* y1, int* x2, int* y2);

// Decimal number of a device text; 0 for an empty or non-numeric text.
int num(const QString& text);
inline int num(const std::string& text) { return num(QString::fromStdString(text)); }
// The first two numbers of a "min,max" range text (empty parts dropped);
// false when it has fewer than two parts.
bool splitRange(const QString& text, int* lo, int* hi);
inline bool splitRange(const std::string& text, int* lo, int* hi) {
  return splitRange(QString::fromStdString(text), lo, hi);
}
// Whether a range text has more than one part when split at "," (empty parts
// kept), the test the region and vehicle pages make on all three ranges.
bool hasRangeParts(const std::string& text);

// The filled pairs of four (start, end) pairs: a pair of two "00:00:00" is
// dropped, the others keep their order.
void keptPairs(const QString (&starts)[4], const QString (&ends)[4], QStringList* keptStarts, QStringList* keptEnds);
// A schedule column filled from four (start, end) pairs, the empty ones
// dropped first (the rows below the kept pairs show empty).
void fillColumnFromPairs(AL_ItemWidgetFactory* panel, const QString (&starts)[4], const QString (&ends)[4], int column);
void fillColumnFromPairs(AL_ItemWidgetFactory* panel, const RcPeriods& periods, int column);
void fillColumnFromPairs(AL_ItemWidgetFactory* panel, const RcPeriods0& periods, int column);
// Whether all eight times of the four pairs are non-empty texts.
bool allTimesPresent(const RcPeriods& periods);
// Items 0 to 7 of a slot value list ("start,end," per row); a missing item
// is "00:00:00".
QStringList slotTimes(const QString& slotValues);

// Region polygon drawn on a view of w x h pixels (the first points of the
// view, up to max): the view's default full-frame quadrilateral (1,1),
// (w-1,1), (w-1,h-1), (1,h-1) becomes (1,1), (1599,1), (1599,899), (1,899);
// any other figure is scaled x*1600/w, y*900/h (integer arithmetic; nothing
// changes when w or h is not positive); (0,0) stays (0,0).
QVector<QPoint> regionToFrame(const QPoint* viewPoints, int viewCount, int w, int h);
// The points a region save writes, with max the view's point maximum:
//  - nothing drawn (first view point (0,0)): the stored points 0 .. max-1,
//    each unless it is (0,0) and is followed by (0,0) or is the last slot
//    (an inner empty corner followed by a set one is kept);
//  - else the converted view points among the first max that are not (0,0).
QVector<QPoint> regionPointsToSend(const QPoint* viewPoints, int viewCount, int w, int h,
                                   const QVector<QPoint>& stored, int max);
// The line a save writes: the stored line when the view's start is (0,0);
// else the view's line, the default centre line (w/2,1)-(w/2,h) becoming
// (799,0)-(799,899), any other scaled as above (unconverted when w or h is
// not positive).
void linePointsToSend(QPoint start, QPoint end, int w, int h, const QPoint (&stored)[2], QPoint* outStart,
                      QPoint* outEnd);
// A face or plate rectangle: corners (1,1) and (w-1,h-1) are the whole frame
// (1,1)-(1599,899); other corners are scaled; then ordered left, top, right,
// bottom. All four zero (nothing drawn, or w or h not positive) gives the
// stored area.
void areaToSend(QPoint a, QPoint b, int w, int h, const int (&stored)[4], int (&out)[4]);

}  // namespace an
