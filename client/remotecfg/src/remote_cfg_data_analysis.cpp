// Video analysis answers: humanoid region and line crossing (1402), vehicle
// analysis (1404), face recognition (1407), vehicle shape (1412) and
// high-altitude parabola (1429).
#include "rc_xml.h"

#include <QRegularExpression>
#include <QStringList>

namespace rcxml {

namespace {
// "[h:m:s-h:m:s]": a bracket, a dash and a bracket in that order, three
// fields on each side of the dash (the form the schedule rows read).
bool isPeriod(const QString& part) {
  // Each search finds the first occurrence of its mark. For "[8:0:0-18:0:0]" open is 0, dash is 6
  // and close is 13, so the order test passes. A part with a mark missing, such as an empty one,
  // gives -1 and is refused before any cutting is done.
  const int open = part.indexOf(QLatin1Char('['));
  const int dash = part.indexOf(QLatin1Char('-'));
  const int close = part.indexOf(QLatin1Char(']'));
  if (open < 0 || dash < 0 || close < 0 || !(open < dash && dash < close)) return false;
  // In the same example mid cuts out "8:0:0" and "18:0:0", three fields each. Only the number of
  // fields is tested, not whether they are digits or lie in a clock's range.
  return part.mid(open + 1, dash - open - 1).split(QLatin1Char(':')).size() == 3 &&
         part.mid(dash + 1, close - dash - 1).split(QLatin1Char(':')).size() == 3;
}
}  // namespace

// Tries the attributes in the order given and stops at the first one countOf cannot read. The
// value itself is thrown away: this is a test to run before anything is stored, and the callers
// read the attributes again when they store them.
int numbersCheck(const QDomElement& e, const std::vector<const char*>& names) {
  int value = 0;
  for (const char* n : names)
    if (!countOf(e, n, &value)) return kRcNumberUnreadable;
  return 0;
}

// One list serves all the analysis elements, though no single one of them stores every name in it.
// An answer can therefore be refused for an attribute its parser does not keep: ShowFaceBox is
// tested for a RegionDetection element too, but only parseFaceRecognition stores it. A numeric
// attribute added to one of the field tables below has to be named here as well, or it is stored
// untested.
int analysisNumbersCheck(const QDomElement& e) {
  return numbersCheck(e, {"Enable",
                          "DetectionAttr",
                          "DetectionSens",
                          "VirtualLoopEnable",
                          "StrongLightSupprSens",
                          "LightAlarmEnable",
                          "Lightduration",
                          "LightScheduleMode",
                          "AudioAlarmEnable",
                          "AudioAlarmTimes",
                          "AudioScheduleMode",
                          "AlarmTime",
                          "ShowAlarmCount",
                          "ShowAlarmLine",
                          "ShowFaceBox",
                          "MaxCoordinateCapability",
                          "DefEnable",
                          "DefDetectionSens",
                          "DefStrongLightSupprSens",
                          "DefLightAlarmEnable",
                          "DefLightduration",
                          "DefLightScheduleMode",
                          "DefAudioAlarmEnable",
                          "DefAudioAlarmTimes",
                          "DefAudioScheduleMode"});
}

// Tests a count attribute against the comma-separated list it describes. An unreadable count has
// its own code, kRcCountUnreadable; a count out of range, a list that is too short and a malformed
// period all give kRcListNotWhole.
int periodListCheck(const QDomElement& e, const char* countName, const char* listName) {
  int count = 0;
  if (!countOf(e, countName, &count)) return kRcCountUnreadable;
  // The range test comes before the loop, so count is a usable bound from here on.
  if (count < 0 || count > kRcMaxAnalysisPeriods) return kRcListNotWhole;
  // Splitting an empty attribute yields one empty part, not none. With a count of 1 the size test
  // below passes, and it is isPeriod that refuses the empty part.
  const QStringList parts = e.attribute(QLatin1String(listName)).split(QLatin1Char(','));
  if (parts.size() < count) return kRcListNotWhole;
  // Only the first count parts have to be periods. With a count of 2 and three parts the third is
  // not looked at, and with a count of 0 any list passes.
  for (int i = 0; i < count; ++i)
    if (!isPeriod(parts.at(i))) return kRcListNotWhole;
  return 0;
}

// Counterpart of periodListCheck for coordinates, with the same two codes. The upper limit comes
// from the caller, since a region, a line and a parabola area each have their own.
int pointListCheck(const QDomElement& e, const char* countName, const char* listName, int max) {
  int count = 0;
  if (!countOf(e, countName, &count)) return kRcCountUnreadable;
  if (count < 0 || count > max) return kRcListNotWhole;
  // A point holds a comma of its own, so the list cannot be split at commas as the periods are;
  // whole points are matched instead. "[0,0],[-5, 120]" gives two matches: signs and inner blanks
  // are accepted, while a decimal such as "[1.5,2]" does not match. Being static, the pattern is
  // built once and shared by all calls.
  static const QRegularExpression point(QStringLiteral("\\[\\s*-?\\d+\\s*,\\s*-?\\d+\\s*\\]"));
  int points = 0;
  // The walk ends as soon as count points are found, so a longer list passes and its tail is not
  // examined. Text between the points is skipped over by the matcher.
  for (auto it = point.globalMatch(e.attribute(QLatin1String(listName))); it.hasNext() && points < count; it.next())
    ++points;
  // With a count of 3 and the two points of the example above, points ends at 2 and the list is
  // refused. A count of 0 passes whatever the list holds.
  return points >= count ? 0 : kRcListNotWhole;
}

// The full test for one analysis element: three schedules, then the coordinates, then the plain
// numbers. The first failure is returned, so an element with both a broken schedule and a garbled
// number reports the schedule. Nothing is stored here, which lets the parsers test every element
// before they change any member.
int analysisListsCheck(const QDomElement& e, int maxPoints) {
  // make_pair turns each literal into a const char*, so the three pairs share one type although
  // the names differ in length; the braced list needs that to compile.
  for (const auto& schedule : {std::make_pair("AnalysisPeriodNum", "AnalysisPeriod"),
                               std::make_pair("LightAlarmPeriodNum", "LightAlarmPeriod"),
                               std::make_pair("AudioAlarmPeriodNum", "AudioAlarmPeriod")})
    if (const int r = periodListCheck(e, schedule.first, schedule.second)) return r;
  if (const int r = pointListCheck(e, "LineCoordinatesNum", "LineCoordinates", maxPoints)) return r;
  return analysisNumbersCheck(e);
}

}  // namespace rcxml

using namespace rcxml;

namespace {
// Ties each std::string member to the attribute it is filled from. Member pointers name no
// particular object, so one constant table serves both the region and the line crossing group. A
// member left out of the table is not touched by readSmart.
const std::pair<std::string SmartDetectionConfig::*, const char*> kSmartFields[] = {
    {&SmartDetectionConfig::Enable, "Enable"},
    {&SmartDetectionConfig::DetectionAttr, "DetectionAttr"},
    {&SmartDetectionConfig::DetectionSens, "DetectionSens"},
    {&SmartDetectionConfig::LightAudioAlarmStartTime, "LightAudioAlarmStartTime"},
    {&SmartDetectionConfig::LightAudioAlarmEndTime, "LightAudioAlarmEndTime"},
    {&SmartDetectionConfig::LightAlarmEnable, "LightAlarmEnable"},
    {&SmartDetectionConfig::AudioAlarmEnable, "AudioAlarmEnable"},
    {&SmartDetectionConfig::AlarmTime, "AlarmTime"},
    {&SmartDetectionConfig::ShowAlarmCount, "ShowAlarmCount"},
    {&SmartDetectionConfig::ShowAlarmLine, "ShowAlarmLine"},
    {&SmartDetectionConfig::VideoResolution, "VideoResolution"},
    {&SmartDetectionConfig::MaxCoordinateCapability, "MaxCoordinateCapability"},
    {&SmartDetectionConfig::LineCoordinatesNum, "LineCoordinatesNum"},
    {&SmartDetectionConfig::LineCoordinates, "LineCoordinates"},
    {&SmartDetectionConfig::DefDetectionSensRange, "DefDetectionSensRange"},
    {&SmartDetectionConfig::DefLightdurationRange, "DefLightdurationRange"},
    {&SmartDetectionConfig::DefAudioAlarmTimesRange, "DefAudioAlarmTimesRange"},
    {&SmartDetectionConfig::DefDetectionSens, "DefDetectionSens"},
    {&SmartDetectionConfig::DefLightduration, "DefLightduration"},
    {&SmartDetectionConfig::DefAudioAlarmTimes, "DefAudioAlarmTimes"},
    {&SmartDetectionConfig::Lightduration, "Lightduration"},
    {&SmartDetectionConfig::LightScheduleMode, "LightScheduleMode"},
    {&SmartDetectionConfig::AudioAlarmTimes, "AudioAlarmTimes"},
    {&SmartDetectionConfig::AudioScheduleMode, "AudioScheduleMode"},
    {&SmartDetectionConfig::LightAlarmPeriodNum, "LightAlarmPeriodNum"},
    {&SmartDetectionConfig::LightAlarmPeriod, "LightAlarmPeriod"},
    {&SmartDetectionConfig::AudioAlarmPeriodNum, "AudioAlarmPeriodNum"},
    {&SmartDetectionConfig::AudioAlarmPeriod, "AudioAlarmPeriod"},
    {&SmartDetectionConfig::DefEnable, "DefEnable"},
    {&SmartDetectionConfig::DefLightAlarmEnable, "DefLightAlarmEnable"},
    {&SmartDetectionConfig::DefLightScheduleMode, "DefLightScheduleMode"},
    {&SmartDetectionConfig::DefAudioAlarmEnable, "DefAudioAlarmEnable"},
    {&SmartDetectionConfig::DefAudioScheduleMode, "DefAudioScheduleMode"},
};
// Overwrites every member in the table, so nothing from an earlier answer survives in those
// members once an element of this kind is stored.
void readSmart(const QDomElement& e, SmartDetectionConfig& g) {
  for (const auto& f : kSmartFields) g.*(f.first) = text(e, f.second);
}
}  // namespace

// Works in two passes over the children: the first only tests, the second only stores. A sound
// RegionDetection followed by a broken CrossBoundaryDetection therefore changes neither group.
// Returns -1 for another root, -2 for a root without children, the code of the failed test, or 0.
int RemoteCfgData::parseSmartDetectionConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "SmartConfig")) return -1;
  if (!root.hasChildNodes()) return -2;
  // Tags other than these two are passed over without an error, so an answer with extra elements
  // is still accepted.
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("RegionDetection"))
      if (const int r = analysisListsCheck(c, kRcMaxRegionPoints)) return r;
    if (c.tagName() == QLatin1String("CrossBoundaryDetection"))
      if (const int r = analysisListsCheck(c, kRcMaxLinePoints)) return r;
  }
  // A group whose element is absent keeps its former values. If a tag occurs twice, both elements
  // were tested above and the later one wins.
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("RegionDetection"))
      readSmart(c, regionDetection);
    else if (c.tagName() == QLatin1String("CrossBoundaryDetection"))
      readSmart(c, crossBoundaryDetection);
  }
  return 0;
}

// Here the settings are attributes of the root itself, not of child elements, so a single test and
// a single storing step are enough.
int RemoteCfgData::parseVehicleAnalysis(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "VehicleAnalysis")) return -1;
  // A root without Enable counts as success but stores nothing: vehicleAnalysis keeps what it had,
  // and 0 alone does not tell the caller that new values came in.
  if (!has(root, "Enable")) return 0;
  if (const int r = analysisListsCheck(root, kRcMaxLinePoints)) return r;  // the area's two corners
  RcVehicleAnalysis& v = vehicleAnalysis;
  // The table holds addresses inside this object's vehicleAnalysis, so unlike kSmartFields it has
  // to be built on each call.
  const std::pair<QString*, const char*> fields[] = {
      {&v.Enable, "Enable"},
      {&v.VirtualLoopEnable, "VirtualLoopEnable"},
      {&v.LightAlarmEnable, "LightAlarmEnable"},
      {&v.AudioAlarmEnable, "AudioAlarmEnable"},
      {&v.AlarmTime, "AlarmTime"},
      {&v.ShowAlarmLine, "ShowAlarmLine"},
      {&v.VideoResolution, "VideoResolution"},
      {&v.LineCoordinatesNum, "LineCoordinatesNum"},
      {&v.LineCoordinates, "LineCoordinates"},
      {&v.AnalysisPeriodNum, "AnalysisPeriodNum"},
      {&v.AnalysisPeriod, "AnalysisPeriod"},
      {&v.LightAlarmPeriodNum, "LightAlarmPeriodNum"},
      {&v.LightAlarmPeriod, "LightAlarmPeriod"},
      {&v.AudioAlarmPeriodNum, "AudioAlarmPeriodNum"},
      {&v.AudioAlarmPeriod, "AudioAlarmPeriod"},
      {&v.StrongLightSupprSens, "StrongLightSupprSens"},
      {&v.StrongLightSupprSensRange, "StrongLightSupprSensRange"},
      {&v.DefStrongLightSupprSens, "DefStrongLightSupprSens"},
  };
  // attribute() returns an empty string for a name the root lacks, so a missing attribute clears
  // its field.
  for (const auto& f : fields) *f.first = root.attribute(QLatin1String(f.second));
  return 0;
}

// Follows the same steps as parseVehicleAnalysis: root name, Enable, the common tests, then
// storing. The order matters, as the tests must be over before the first field is written.
int RemoteCfgData::parseFaceRecognition(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "HumanFaceRecognition")) return -1;
  // Without Enable the earlier face settings stay in place and the call still returns 0.
  if (!has(root, "Enable")) return 0;
  if (const int r = analysisListsCheck(root, kRcMaxLinePoints)) return r;  // the area's two corners
  RcFaceRecognition& f = humanFaceRecognition;
  const std::pair<QString*, const char*> fields[] = {
      {&f.Enable, "Enable"},
      {&f.DetectionSens, "DetectionSens"},
      {&f.DefDetectionSens, "DefDetectionSens"},
      {&f.LightAlarmEnable, "LightAlarmEnable"},
      {&f.AudioAlarmEnable, "AudioAlarmEnable"},
      {&f.AlarmTime, "AlarmTime"},
      {&f.ShowFaceBox, "ShowFaceBox"},
      {&f.ShowAlarmLine, "ShowAlarmLine"},
      {&f.LineCoordinatesNum, "LineCoordinatesNum"},
      {&f.LineCoordinates, "LineCoordinates"},
      {&f.AnalysisPeriodNum, "AnalysisPeriodNum"},
      {&f.AnalysisPeriod, "AnalysisPeriod"},
      {&f.LightAlarmPeriodNum, "LightAlarmPeriodNum"},
      {&f.LightAlarmPeriod, "LightAlarmPeriod"},
      {&f.AudioAlarmPeriodNum, "AudioAlarmPeriodNum"},
      {&f.AudioAlarmPeriod, "AudioAlarmPeriod"},
  };
  for (const auto& field : fields) *field.first = root.attribute(QLatin1String(field.second));
  return 0;
}

// Tests all highAltitudeParabolic children first and fills the one member afterwards. Without such
// a child the call returns 0 and the member keeps its values.
int RemoteCfgData::parseParabolaConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "config")) return -1;
  // The root name "config" says little by itself, so a non-empty algorithmId is required too;
  // without it the answer gets the same -1 as a wrong root.
  if (root.attribute(QStringLiteral("algorithmId")).isEmpty()) return -1;
  // The callback returns nothing and so cannot hand back a code. It records the first failure
  // here, and once check is set the later elements are left untested, so that first code is the
  // one returned.
  int check = 0;
  forEachChild(root, "highAltitudeParabolic", [&check](const QDomElement& e) {
    // LineCoordinatesNum is read as a count by this test, which is why it is absent from the
    // number list that follows.
    if (!check) check = pointListCheck(e, "LineCoordinatesNum", "LineCoordinates", kRcMaxParabolaPoints);
    if (!check)
      check = numbersCheck(e, {"Enable", "DetectionSens", "ShowTrackLine", "ShowAlarmLine", "MaxCoordinateCapability"});
  });
  if (check) return check;
  // Reached only when every element passed. Each one writes to the same member, so the last of
  // several wins.
  forEachChild(root, "highAltitudeParabolic", [this](const QDomElement& e) {
    RcHighAltitudeParabolic& p = highAltitudeParabolic;
    p.Enable = num(e, "Enable");
    p.DetectionSens = num(e, "DetectionSens");
    p.ShowTrackLine = num(e, "ShowTrackLine");
    p.ShowAlarmLine = num(e, "ShowAlarmLine");
    p.MaxCoordinateCapability = num(e, "MaxCoordinateCapability");
    p.LineCoordinatesNum = num(e, "LineCoordinatesNum");
    p.LineCoordinates = e.attribute(QStringLiteral("LineCoordinates"));
  });
  return 0;
}

namespace {
// The same scheme as kSmartFields for the vehicle shape groups; it is shared by vehicleRegion and
// vehicleCrossBoundary.
const std::pair<std::string VehicleShapeConfig::*, const char*> kVehicleFields[] = {
    {&VehicleShapeConfig::Enable, "Enable"},
    {&VehicleShapeConfig::DetectionAttr, "DetectionAttr"},
    {&VehicleShapeConfig::DetectionSens, "DetectionSens"},
    {&VehicleShapeConfig::LightAlarmEnable, "LightAlarmEnable"},
    {&VehicleShapeConfig::Lightduration, "Lightduration"},
    {&VehicleShapeConfig::LightAlarmPeriod, "LightAlarmPeriod"},
    {&VehicleShapeConfig::LightAlarmPeriodNum, "LightAlarmPeriodNum"},
    {&VehicleShapeConfig::LightScheduleMode, "LightScheduleMode"},
    {&VehicleShapeConfig::AudioAlarmEnable, "AudioAlarmEnable"},
    {&VehicleShapeConfig::AudioAlarmTimes, "AudioAlarmTimes"},
    {&VehicleShapeConfig::AudioAlarmPeriodNum, "AudioAlarmPeriodNum"},
    {&VehicleShapeConfig::AudioAlarmPeriod, "AudioAlarmPeriod"},
    {&VehicleShapeConfig::AudioScheduleMode, "AudioScheduleMode"},
    {&VehicleShapeConfig::ShowAlarmCount, "ShowAlarmCount"},
    {&VehicleShapeConfig::ShowAlarmLine, "ShowAlarmLine"},
    {&VehicleShapeConfig::VideoResolution, "VideoResolution"},
    {&VehicleShapeConfig::MaxCoordinateCapability, "MaxCoordinateCapability"},
    {&VehicleShapeConfig::LineCoordinatesNum, "LineCoordinatesNum"},
    {&VehicleShapeConfig::LineCoordinates, "LineCoordinates"},
    {&VehicleShapeConfig::DefEnable, "DefEnable"},
    {&VehicleShapeConfig::DefDetectionSens, "DefDetectionSens"},
    {&VehicleShapeConfig::DefDetectionSensRange, "DefDetectionSensRange"},
    {&VehicleShapeConfig::DefLightAlarmEnable, "DefLightAlarmEnable"},
    {&VehicleShapeConfig::DefLightduration, "DefLightduration"},
    {&VehicleShapeConfig::DefLightdurationRange, "DefLightdurationRange"},
    {&VehicleShapeConfig::DefLightScheduleMode, "DefLightScheduleMode"},
    {&VehicleShapeConfig::DefAudioAlarmEnable, "DefAudioAlarmEnable"},
    {&VehicleShapeConfig::DefAudioAlarmTimes, "DefAudioAlarmTimes"},
    {&VehicleShapeConfig::DefAudioAlarmTimesRange, "DefAudioAlarmTimesRange"},
    {&VehicleShapeConfig::DefAudioScheduleMode, "DefAudioScheduleMode"},
};
void readVehicle(const QDomElement& e, VehicleShapeConfig& g) {
  for (const auto& f : kVehicleFields) g.*(f.first) = text(e, f.second);
}
}  // namespace

// Tests all children before it stores any, as parseSmartDetectionConfig does, with a third kind of
// child for the push times.
int RemoteCfgData::parseVehicleShapeConfig(const char* xml) {
  // Tested before load so that a null pointer gets a code of its own, apart from the -1 of a wrong
  // root.
  if (!xml) return -3;
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "SmartConfig")) return -1;
  if (!root.hasChildNodes()) return -2;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("VehicleRegion"))
      if (const int r = analysisListsCheck(c, kRcMaxRegionPoints)) return r;
    if (c.tagName() == QLatin1String("VehicleCrossBoundary"))
      if (const int r = analysisListsCheck(c, kRcMaxLinePoints)) return r;
    if (c.tagName() == QLatin1String("VehicleShapeAlarmPushTime"))
      if (const int r = numbersCheck(c, {"OfflinePush", "ScheduleMode"})) return r;
  }
  RcVehicleShapePushTime& p = vehicleShapePushTime;
  // Cleared only after the tests, so a refused answer keeps the old push times while an accepted
  // one without a VehicleShapeAlarmPushTime element empties them. The two detection groups are not
  // cleared and keep their values when their element is absent.
  p = RcVehicleShapePushTime();
  // The pointers lead into the member itself, so storing through them needs no copying back.
  const std::pair<QString*, const char*> push[] = {
      {&p.OfflinePush, "OfflinePush"},
      {&p.ScheduleMode, "ScheduleMode"},
      {&p.AlarmStartTime, "AlarmStartTime"},
      {&p.AlarmEndTime, "AlarmEndTime"},
      {&p.AlarmStartTime1, "AlarmStartTime1"},
      {&p.AlarmEndTime1, "AlarmEndTime1"},
      {&p.AlarmStartTime2, "AlarmStartTime2"},
      {&p.AlarmEndTime2, "AlarmEndTime2"},
      {&p.AlarmStartTime3, "AlarmStartTime3"},
      {&p.AlarmEndTime3, "AlarmEndTime3"},
  };
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("VehicleRegion"))
      readVehicle(c, vehicleRegion);
    else if (c.tagName() == QLatin1String("VehicleCrossBoundary"))
      readVehicle(c, vehicleCrossBoundary);
    else if (c.tagName() == QLatin1String("VehicleShapeAlarmPushTime"))
      for (const auto& f : push) *f.first = c.attribute(QLatin1String(f.second));
  }
  return 0;
}
