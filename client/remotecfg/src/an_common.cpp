/*
 * Converts between device text, the panel's controls and preview pixels for the analysis pages.
 * Received coordinates and times are parsed leniently: what is missing or not a number becomes
 * zero. On the way out, view points are scaled to the reference frame, with the stored geometry
 * standing in when nothing was drawn, and elements are turned into lines of XML text. Throughout,
 * the point (0,0) means "not set".
 */
#include "an_common.h"

#include "al_edit_time_slot_widget.h"
#include "al_item_widget_factory.h"
#include "remotecfg/remote_cfg_data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include <algorithm>

namespace an {

const char* const kVideoResolution = "1600*900";

// One line for the opening tag, one per attribute, one for the closing "/>", so the caller picks
// the separator. Values are escaped here and must not arrive escaped already.
QStringList elementLines(const Element& e) {
  QStringList lines;
  lines << QLatin1Char('<') + QLatin1String(e.name);
  for (const Attr& a : e.attrs) lines << QLatin1String(a.name) + "=\"" + a.value.toHtmlEscaped() + "\"";
  lines << QStringLiteral("/>");
  return lines;
}

QString joinLines(const QStringList& lines, const QString& sep, bool trailing) {
  QString s = lines.join(sep);
  if (trailing && !lines.isEmpty()) s += sep;
  return s;
}

QString humanAlarmDocument(const std::vector<Element>& elements) {
  QStringList lines{QStringLiteral("<HumanAlarmConfig>")};
  for (const Element& e : elements) lines << elementLines(e);
  lines << QStringLiteral("</HumanAlarmConfig>");
  return joinLines(lines, QStringLiteral("\n"), true);
}

// Adds eight attributes whatever the length of times, filling up with "00:00:00". The two name
// sets differ only in the first pair, which has the digit 0 or none.
void addSlotAttrs(Attrs& attrs, const QStringList& times, bool zeroDigit) {
  static const char* const withDigit[8] = {"AlarmStartTime0", "AlarmEndTime0", "AlarmStartTime1", "AlarmEndTime1",
                                           "AlarmStartTime2", "AlarmEndTime2", "AlarmStartTime3", "AlarmEndTime3"};
  static const char* const plain[8] = {"AlarmStartTime",  "AlarmEndTime",  "AlarmStartTime1", "AlarmEndTime1",
                                       "AlarmStartTime2", "AlarmEndTime2", "AlarmStartTime3", "AlarmEndTime3"};
  for (int i = 0; i < 8; ++i)
    attrs.emplace_back(zeroDigit ? withDigit[i] : plain[i], i < times.size() ? times.at(i) : QStringLiteral("00:00:00"));
}

// Each point is followed by a comma, the last one too: two points give "[1,2],[3,4],".
QString pointList(const QVector<QPoint>& points) {
  QString s;
  for (const QPoint& p : points) s += QStringLiteral("[%1,%2],").arg(p.x()).arg(p.y());
  return s;
}

// The result has max entries whatever the text holds; points beyond count or beyond the text stay
// (0,0). Splitting "[10,20],[30,40]," at the commas gives "[10", "20]", "[30", "40]" and an empty
// part, so x loses its first character and y its last.
QVector<QPoint> parsePointList(const QString& text, int count, int max) {
  QVector<QPoint> out(std::max(0, max));
  const QStringList parts = text.split(QLatin1Char(','));
  const int n = std::min(count, max);
  int next = 0;
  for (int j = 0; j < n; ++j) {
    int x = 0, y = 0;
    if (next < parts.size()) x = num(parts.at(next).mid(1));
    ++next;
    if (next < parts.size()) {
      const QString& part = parts.at(next);
      y = num(part.left(part.size() - 1));
    }
    ++next;
    out[j] = QPoint(x, y);
  }
  return out;
}

// The outputs are zeroed first, so a text with fewer than four parts yields an area of zeros and
// not the previous one.
void parseArea(const QString& text, int* x1, int* y1, int* x2, int* y2) {
  *x1 = *y1 = *x2 = *y2 = 0;
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() < 4) return;
  *x1 = num(parts.at(0).mid(1));
  *y1 = num(parts.at(1).left(parts.at(1).size() - 1));
  *x2 = num(parts.at(2).mid(1));
  *y2 = num(parts.at(3).left(parts.at(3).size() - 1));
}

int num(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok, 10);
  return ok ? v : 0;
}

// Empty parts are skipped, so "10,,20" gives 10 and 20. On false, lo and hi are left as they were.
bool splitRange(const QString& text, int* lo, int* hi) {
  const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (parts.size() < 2) return false;
  *lo = num(parts.at(0));
  *hi = num(parts.at(1));
  return true;
}

// Empty parts count here, unlike in splitRange: a lone "," is enough for true.
bool hasRangeParts(const std::string& text) { return QString::fromStdString(text).split(QLatin1Char(',')).size() > 1; }

// A pair is dropped only when both texts are exactly "00:00:00"; the rest move up without gaps,
// with starts and ends still matching by index.
void keptPairs(const QString (&starts)[4], const QString (&ends)[4], QStringList* keptStarts, QStringList* keptEnds) {
  const QString zero = QStringLiteral("00:00:00");
  for (int i = 0; i < 4; ++i) {
    if (starts[i] == zero && ends[i] == zero) continue;
    *keptStarts << starts[i];
    *keptEnds << ends[i];
  }
}

void fillColumnFromPairs(AL_ItemWidgetFactory* panel, const QString (&starts)[4], const QString (&ends)[4], int column) {
  if (!panel || column < 0) return;
  QStringList s, e;
  keptPairs(starts, ends, &s, &e);
  fillTimeSlotsFromLists(panel, s, e, s.size(), column);
}

void fillColumnFromPairs(AL_ItemWidgetFactory* panel, const RcPeriods& p, int column) {
  const QString starts[4] = {p.AlarmStartTime, p.AlarmStartTime1, p.AlarmStartTime2, p.AlarmStartTime3};
  const QString ends[4] = {p.AlarmEndTime, p.AlarmEndTime1, p.AlarmEndTime2, p.AlarmEndTime3};
  fillColumnFromPairs(panel, starts, ends, column);
}

void fillColumnFromPairs(AL_ItemWidgetFactory* panel, const RcPeriods0& p, int column) {
  const QString starts[4] = {p.AlarmStartTime0, p.AlarmStartTime1, p.AlarmStartTime2, p.AlarmStartTime3};
  const QString ends[4] = {p.AlarmEndTime0, p.AlarmEndTime1, p.AlarmEndTime2, p.AlarmEndTime3};
  fillColumnFromPairs(panel, starts, ends, column);
}

bool allTimesPresent(const RcPeriods& p) {
  for (const QString* t : {&p.AlarmStartTime, &p.AlarmEndTime, &p.AlarmStartTime1, &p.AlarmEndTime1,
                           &p.AlarmStartTime2, &p.AlarmEndTime2, &p.AlarmStartTime3, &p.AlarmEndTime3})
    if (t->isEmpty()) return false;
  return true;
}

// Gives eight times in any case: an empty or absent item becomes "00:00:00" and items after the
// eighth are ignored.
QStringList slotTimes(const QString& slotValues) {
  QStringList items = slotValues.split(QLatin1Char(','));
  QStringList out;
  for (int i = 0; i < 8; ++i) out << (i < items.size() && !items.at(i).isEmpty() ? items.at(i) : QStringLiteral("00:00:00"));
  return out;
}

namespace {
QPoint scaled(QPoint p, int w, int h) {
  // A null point stays null, so callers can still recognise it as unset; the size test also
  // prevents a division by zero.
  if (p.isNull() || w <= 0 || h <= 0) return p;
  return QPoint(static_cast<int>(static_cast<long long>(p.x()) * kFrameW / w),
                static_cast<int>(static_cast<long long>(p.y()) * kFrameH / h));
}
}  // namespace

QVector<QPoint> regionToFrame(const QPoint* viewPoints, int viewCount, int w, int h) {
  QVector<QPoint> pts(viewPoints, viewPoints + std::max(0, viewCount));
  // The full-view rectangle is mapped by hand because integer scaling falls short of the edge: in
  // a view 640 wide, x = 639 would become 639 * 1600 / 640 = 1597 instead of 1599.
  if (pts.size() >= 4 && pts[0] == QPoint(1, 1) && pts[1] == QPoint(w - 1, 1) && pts[2] == QPoint(w - 1, h - 1) &&
      pts[3] == QPoint(1, h - 1)) {
    pts[0] = QPoint(1, 1);
    pts[1] = QPoint(kFrameW - 1, 1);
    pts[2] = QPoint(kFrameW - 1, kFrameH - 1);
    pts[3] = QPoint(1, kFrameH - 1);
    return pts;
  }
  for (QPoint& p : pts) p = scaled(p, w, h);
  return pts;
}

QVector<QPoint> regionPointsToSend(const QPoint* viewPoints, int viewCount, int w, int h,
                                   const QVector<QPoint>& stored, int max) {
  QVector<QPoint> out;
  // A null first point means nothing was drawn, so the stored points are sent.
  if (viewCount <= 0 || viewPoints[0].isNull()) {
    const int n = std::min(max, static_cast<int>(stored.size()));
    for (int i = 0; i < n; ++i) {
      const bool last = i + 1 >= stored.size();
      // A stored (0,0) is kept only if a set point comes right after it: from (0,0), (5,5), (0,0)
      // the first two go out and the last is dropped as padding.
      if (!stored[i].isNull() || (!last && !stored[i + 1].isNull())) out << stored[i];
    }
    return out;
  }
  const QVector<QPoint> pts = regionToFrame(viewPoints, viewCount, w, h);
  for (int i = 0; i < std::min(max, static_cast<int>(pts.size())); ++i)
    if (!pts[i].isNull()) out << pts[i];
  return out;
}

void linePointsToSend(QPoint start, QPoint end, int w, int h, const QPoint (&stored)[2], QPoint* outStart,
                      QPoint* outEnd) {
  if (start.isNull()) {
    *outStart = stored[0];
    *outEnd = stored[1];
    return;
  }
  // The vertical centre line has fixed frame coordinates. Plain scaling would turn its end y = h
  // into 900, one past the last row 899.
  if (w > 0 && h > 0 && start == QPoint(w / 2, 1) && end == QPoint(w / 2, h)) {
    *outStart = QPoint(kFrameW / 2 - 1, 0);
    *outEnd = QPoint(kFrameW / 2 - 1, kFrameH - 1);
    return;
  }
  *outStart = scaled(start, w, h);
  *outEnd = scaled(end, w, h);
}

// The corners may come in any order. In an 800 x 450 view, a drag from (400,300) to (100,50)
// scales to (800,600) and (200,100) and is sent as 200, 100, 800, 600.
void areaToSend(QPoint a, QPoint b, int w, int h, const int (&stored)[4], int (&out)[4]) {
  if (w <= 0 || h <= 0) {
    // Without a view size there is nothing to divide by; null corners lead to the stored area
    // below.
    a = b = QPoint();
  } else if (a == QPoint(1, 1) && b == QPoint(w - 1, h - 1)) {
    a = QPoint(1, 1);
    b = QPoint(kFrameW - 1, kFrameH - 1);
  } else {
    a = QPoint(a.x() * kFrameW / w, a.y() * kFrameH / h);
    b = QPoint(b.x() * kFrameW / w, b.y() * kFrameH / h);
  }
  out[0] = std::min(a.x(), b.x());
  out[1] = std::min(a.y(), b.y());
  out[2] = std::max(a.x(), b.x());
  out[3] = std::max(a.y(), b.y());
  // All zeros means no drawing, since undrawn corners stay (0,0) through the scaling.
  if (out[0] == 0 && out[1] == 0 && out[2] == 0 && out[3] == 0) std::copy(stored, stored + 4, out);
}

// The panel itself must exist, but a control it lacks is sent as 0. The caller gives written, the
// announced number of points, separately from the points; the two are not compared here.
Element detectionElement(const char* name, AL_ItemWidgetFactory* p, int maxCoordinates, const QVector<QPoint>& points,
                         int written) {
  auto index = [](const QComboBox* b) { return b ? b->currentIndex() : 0; };
  auto value = [](const QSlider* s) { return s ? s->value() : 0; };
  auto ticked = [](const QCheckBox* c) { return c && c->isChecked() ? 1 : 0; };
  int lightCount = 0, audioCount = 0;
  // Both calls come before the element is built because they also fill the counts it copies.
  const QString lightPeriod = p->timeSlotText(1, &lightCount);
  const QString audioPeriod = p->timeSlotText(2, &audioCount);
  return Element{name,
                 {{"Enable", index(p->m_enableCombo)},
                  {"DetectionAttr", index(p->m_directionCombo)},
                  {"DetectionSens", p->sensitivity()},
                  {"LightAlarmEnable", index(p->m_lightAlarmCombo)},
                  {"Lightduration", value(p->m_lightDurationSlider)},
                  {"LightScheduleMode", index(p->m_lightArmingCombo)},
                  {"LightAlarmPeriodNum", lightCount},
                  {"LightAlarmPeriod", lightPeriod},
                  {"AudioAlarmTimes", value(p->m_audioTimesSlider)},
                  {"AudioScheduleMode", index(p->m_audioArmingCombo)},
                  {"AudioAlarmPeriodNum", audioCount},
                  {"AudioAlarmPeriod", audioPeriod},
                  {"AudioAlarmEnable", index(p->m_audioAlarmCombo)},
                  {"ShowAlarmCount", ticked(p->m_showBoxCheck)},
                  {"ShowAlarmLine", ticked(p->m_showLineCheck)},
                  {"VideoResolution", kVideoResolution},
                  {"MaxCoordinateCapability", maxCoordinates},
                  {"LineCoordinatesNum", written},
                  {"LineCoordinates", pointList(points)}}};
}

}  // namespace an
