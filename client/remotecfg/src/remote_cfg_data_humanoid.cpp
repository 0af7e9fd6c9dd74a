// Humanoid answers: human-form detection (1417) and the IoT humanoid alarm
// configuration (1522).
#include "rc_xml.h"

using namespace rcxml;

namespace {

// Pairs each std::string member with its attribute name; the storing pass of
// parseHumanFormDetection runs through it. The counts and lists among them have been tested by
// analysisListsCheck by then.
const std::pair<std::string RcHumanFormDetection::*, const char*> kFormFields[] = {
    {&RcHumanFormDetection::Enable, "Enable"},
    {&RcHumanFormDetection::DefEnable, "DefEnable"},
    {&RcHumanFormDetection::ShowAlarmCount, "ShowAlarmCount"},
    {&RcHumanFormDetection::DetectionSens, "DetectionSens"},
    {&RcHumanFormDetection::DefDetectionSens, "DefDetectionSens"},
    {&RcHumanFormDetection::DefDetectionSensRange, "DefDetectionSensRange"},
    {&RcHumanFormDetection::LightAlarmEnable, "LightAlarmEnable"},
    {&RcHumanFormDetection::DefLightAlarmEnable, "DefLightAlarmEnable"},
    {&RcHumanFormDetection::Lightduration, "Lightduration"},
    {&RcHumanFormDetection::DefLightduration, "DefLightduration"},
    {&RcHumanFormDetection::DefLightdurationRange, "DefLightdurationRange"},
    {&RcHumanFormDetection::LightScheduleMode, "LightScheduleMode"},
    {&RcHumanFormDetection::DefLightScheduleMode, "DefLightScheduleMode"},
    {&RcHumanFormDetection::LightAlarmPeriodNum, "LightAlarmPeriodNum"},
    {&RcHumanFormDetection::LightAlarmPeriod, "LightAlarmPeriod"},
    {&RcHumanFormDetection::AudioAlarmEnable, "AudioAlarmEnable"},
    {&RcHumanFormDetection::DefAudioAlarmEnable, "DefAudioAlarmEnable"},
    {&RcHumanFormDetection::AudioAlarmTimes, "AudioAlarmTimes"},
    {&RcHumanFormDetection::DefAudioAlarmTimes, "DefAudioAlarmTimes"},
    {&RcHumanFormDetection::DefAudioAlarmTimesRange, "DefAudioAlarmTimesRange"},
    {&RcHumanFormDetection::AudioScheduleMode, "AudioScheduleMode"},
    {&RcHumanFormDetection::DefAudioScheduleMode, "DefAudioScheduleMode"},
    {&RcHumanFormDetection::AudioAlarmPeriodNum, "AudioAlarmPeriodNum"},
    {&RcHumanFormDetection::AudioAlarmPeriod, "AudioAlarmPeriod"},
    {&RcHumanFormDetection::AudioAlarmFileSize, "AudioAlarmFileSize"},
};

// Returns an empty string when the attribute is missing, so the period readers below clear a time
// the element does not carry.
QString attr(const QDomElement& e, const char* name) { return e.attribute(QLatin1String(name)); }

// For elements whose first period has no digit in its names: AlarmStartTime, then AlarmStartTime1
// to AlarmStartTime3, four periods in all. Callers pass their larger structs, which bind to the
// RcPeriods reference.
void readPeriods(const QDomElement& e, RcPeriods& p) {
  p.AlarmStartTime = attr(e, "AlarmStartTime");
  p.AlarmEndTime = attr(e, "AlarmEndTime");
  p.AlarmStartTime1 = attr(e, "AlarmStartTime1");
  p.AlarmEndTime1 = attr(e, "AlarmEndTime1");
  p.AlarmStartTime2 = attr(e, "AlarmStartTime2");
  p.AlarmEndTime2 = attr(e, "AlarmEndTime2");
  p.AlarmStartTime3 = attr(e, "AlarmStartTime3");
  p.AlarmEndTime3 = attr(e, "AlarmEndTime3");
}

// For elements that number the first period 0. Calling the wrong one of the two readers would look
// up a name the element lacks and leave its first period empty, while periods 1 to 3 would still
// be read.
void readPeriods0(const QDomElement& e, RcPeriods0& p) {
  p.AlarmStartTime0 = attr(e, "AlarmStartTime0");
  p.AlarmEndTime0 = attr(e, "AlarmEndTime0");
  p.AlarmStartTime1 = attr(e, "AlarmStartTime1");
  p.AlarmEndTime1 = attr(e, "AlarmEndTime1");
  p.AlarmStartTime2 = attr(e, "AlarmStartTime2");
  p.AlarmEndTime2 = attr(e, "AlarmEndTime2");
  p.AlarmStartTime3 = attr(e, "AlarmStartTime3");
  p.AlarmEndTime3 = attr(e, "AlarmEndTime3");
}

}  // namespace

// Tests every element of both kinds before storing any, so a broken push time also keeps the
// detection settings from changing. A root without children is no error here: the call returns 0.
int RemoteCfgData::parseHumanFormDetection(const char* xml) {
  // Reset ahead of all the tests, so present is true only if the latest answer was accepted and
  // held the element. The other push time fields are not cleared, so present has to be consulted
  // before they are used.
  humanDetectAlarmPushTime.present = false;
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "SmartConfig")) return -1;
  int check = 0;
  // The limit of 0 means this element may not announce any coordinates: a LineCoordinatesNum of 1
  // is refused as kRcListNotWhole. The schedules and numbers are tested as for the other analysis
  // elements.
  forEachChild(root, "HumanFormDetection", [&check](const QDomElement& c) {
    if (!check) check = analysisListsCheck(c, 0);
  });
  // check is shared with the walk above, so a failure found there is kept and these elements are
  // not tested.
  forEachChild(root, "HumanDetectAlarmPushTime", [&check](const QDomElement& c) {
    if (!check) check = numbersCheck(c, {"OfflinePush", "ScheduleMode"});
  });
  if (check) return check;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("HumanFormDetection")) {
      for (const auto& f : kFormFields) humanFormDetection.*(f.first) = text(c, f.second);
    } else if (c.tagName() == QLatin1String("HumanDetectAlarmPushTime")) {
      RcHumanDetectAlarmPushTime& p = humanDetectAlarmPushTime;
      p.present = true;
      p.OfflinePush = attr(c, "OfflinePush");
      p.ScheduleMode = attr(c, "ScheduleMode");
      readPeriods(c, p);
    }
  }
  return 0;
}

// Also tests first and stores second. The table of numbers and the branches of the storing pass
// belong together: a number read there must be listed in the table under the same tag, or a
// garbled value would get through.
int RemoteCfgData::parseHumanAlarmConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "HumanAlarmConfig")) return -1;
  // Every number of the document is shown and written back by the page (its
  // save sends the whole document): one that is garbled is not read as 0.
  static const std::pair<const char*, std::vector<const char*>> kNumbers[] = {
      {"HumanAlarm", {"Enable", "DetectionSens", "OfflinePush", "AlarmShow"}},
      {"LightAlarm", {"Enable", "duration", "ScheduleMode"}},
      {"AudioAlarm", {"Enable", "AlarmTimes", "ScheduleMode"}},
      {"TrackAlarm", {"Enable", "CenterMode", "ScheduleMode"}},
      {"AlarmPushTime", {"ScheduleMode"}},
      {"IoAlarm", {"Enable", "ScheduleMode"}},
  };
  // Each child is compared with all six tags. A child that matches none is left untested, and the
  // second pass does not read it either.
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
    for (const auto& element : kNumbers)
      if (c.tagName() == QLatin1String(element.first))
        if (const int r = numbersCheck(c, element.second)) return r;
  // Nothing can fail in this pass. Members whose element is absent keep their values, and of
  // repeated elements the last one counts.
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString n = c.tagName();
    if (n == QLatin1String("HumanAlarm")) {
      humanAlarm.Enable = num(c, "Enable");
      humanAlarm.DetectionSens = num(c, "DetectionSens");
      humanAlarm.OfflinePush = num(c, "OfflinePush");
      humanAlarm.AlarmShow = num(c, "AlarmShow");
    } else if (n == QLatin1String("LightAlarm")) {
      lightAlarm.Enable = num(c, "Enable");
      lightAlarm.duration = num(c, "duration");
      lightAlarm.ScheduleMode = num(c, "ScheduleMode");
      // The light, audio and IO alarms number their periods from 0, while the track alarm and the
      // push time leave the first one without a digit; hence the two readers.
      readPeriods0(c, lightAlarm);
    } else if (n == QLatin1String("AudioAlarm")) {
      audioAlarm.Enable = num(c, "Enable");
      audioAlarm.AlarmTimes = num(c, "AlarmTimes");
      audioAlarm.ScheduleMode = num(c, "ScheduleMode");
      readPeriods0(c, audioAlarm);
    } else if (n == QLatin1String("TrackAlarm")) {
      trackAlarm.Enable = num(c, "Enable");
      // Records whether the attribute was sent at all, which the integer in CenterMode cannot show
      // by itself.
      trackAlarm.hasCenterMode = has(c, "CenterMode");
      trackAlarm.CenterMode = num(c, "CenterMode");
      trackAlarm.ScheduleMode = num(c, "ScheduleMode");
      readPeriods(c, trackAlarm);
    } else if (n == QLatin1String("AlarmPushTime")) {
      alarmPushTime.ScheduleMode = num(c, "ScheduleMode");
      readPeriods(c, alarmPushTime);
    } else if (n == QLatin1String("IoAlarm")) {
      ioAlarm.Enable = num(c, "Enable");
      ioAlarm.ScheduleMode = num(c, "ScheduleMode");
      readPeriods0(c, ioAlarm);
    }
  }
  return 0;
}
