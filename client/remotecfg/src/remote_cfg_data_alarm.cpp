// Recording and alarm answers: record configuration (700) and alarm
// configuration (800), with their weekly time lists.
#include "rc_xml.h"

using namespace rcxml;

namespace {

// Reads one EnableTimeList into list (emptied first): one entry per TimeSpan,
// "day;start;end"; day keeps the Day of the last Workday read.
void readTimeList(const QDomElement& timeList, QStringList& list, std::string& day) {
  list.clear();
  forEachChild(timeList, "Workday", [&](const QDomElement& w) {
    const QString d = w.attribute(QStringLiteral("Day"));
    day = d.toStdString();
    forEachChild(w, "TimeSpan", [&](const QDomElement& span) {
      list.append(d + QLatin1Char(';') + span.attribute(QStringLiteral("StartTime")) + QLatin1Char(';') +
                  span.attribute(QStringLiteral("EndTime")));
    });
  });
}

// Whether every EnableTimeList of the answer holds no more time spans than
// the client takes from a device (kRcMaxTimeSpans): a page shows and writes
// back the whole list, so it never takes one it would have to cut.
bool timeListsFit(const QDomElement& root) {
  const QDomNodeList lists = root.elementsByTagName(QStringLiteral("EnableTimeList"));
  for (int i = 0; i < lists.size(); ++i) {
    int spans = 0;
    forEachChild(lists.at(i).toElement(), "Workday", [&spans](const QDomElement& w) {
      forEachChild(w, "TimeSpan", [&spans](const QDomElement&) { ++spans; });
    });
    if (spans > kRcMaxTimeSpans) return false;
  }
  return true;
}

void readOutputAction(const QDomElement& e, std::string& enable, std::string& port, std::string& type,
                      std::string& trigger, std::string& duration) {
  readTexts(e, {{&enable, "Enable"}, {&port, "PortIndex"}, {&type, "ChannelType"}, {&trigger, "TriggerType"},
                {&duration, "Duration"}});
}

}  // namespace

int RemoteCfgData::parseRecordConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "RecordConfig")) return -1;
  if (!root.hasChildNodes()) return -2;
  if (!timeListsFit(root)) return kRcListTooLong;
  RcRecordConfig& r = recordConfig;
  struct Block {
    const char* element;
    const char* key1;
    const char* key2;
    std::vector<TextField> fields;
  };
  const Block blocks[] = {
      {"Common", "LocalEnable", "StorageSequence",
       {{&r.m_LocalEnable_rc, "LocalEnable"}, {&r.m_StorageSequence_rc, "StorageSequence"},
        {&r.m_RemoteEnable_rc, "RemoteEnable"}, {&r.m_MountParam_rc, "MountParam"},
        {&r.m_StoragePolicy_rc, "StoragePolicy"}, {&r.m_RecordFileSize_rc, "RecordFileSize"}}},
      {"ScheduleRecord", "FileFormat", "MediaType",
       {{&r.m_Stream_rc_sr, "Stream"}, {&r.m_FileFormat_rc_sr, "FileFormat"}, {&r.m_MediaType_rc_sr, "MediaType"},
        {&r.m_LocalStore_rc_sr, "LocalStore"}, {&r.m_RemoteStore_rc_sr, "RemoteStore"},
        {&r.m_JpegInterval_rc_sr, "JpegInterval"}, {&r.m_FtpUpload_rc_sr, "FtpUpload"},
        {&r.m_EmailUpload_rc_sr, "EmailUpload"}}},
      {"MotionDetectRecord", "RecordTime", "PreRecordTime",
       {{&r.m_Stream_rc_mdr, "Stream"}, {&r.m_FileFormat_rc_mdr, "FileFormat"}, {&r.m_MediaType_rc_mdr, "MediaType"},
        {&r.m_PreRecordTime_rc_mdr, "PreRecordTime"}, {&r.m_RecordTime_rc_mdr, "RecordTime"},
        {&r.m_LocalStore_rc_mdr, "LocalStore"}, {&r.m_RemoteStore_rc_mdr, "RemoteStore"},
        {&r.m_FtpUpload_rc_mdr, "FtpUpload"}, {&r.m_EmailUpload_rc_mdr, "EmailUpload"}}},
      {"MotionDetectCapture", "PreTakeTime", "TotalTakeTime",
       {{&r.m_PreTakeTime_rc_mdc, "PreTakeTime"}, {&r.m_TotalTakeTime_rc_mdc, "TotalTakeTime"},
        {&r.m_LocalStore_rc_mdc, "LocalStore"}, {&r.m_RemoteStore_rc_mdc, "RemoteStore"},
        {&r.m_FtpUpload_rc_mdc, "FtpUpload"}, {&r.m_EmailUpload_rc_mdc, "EmailUpload"}}},
      {"InputAlarmRecord", "PreRecordTime", "MediaType",
       {{&r.m_Stream_rc_iar, "Stream"}, {&r.m_FileFormat_rc_iar, "FileFormat"}, {&r.m_MediaType_rc_iar, "MediaType"},
        {&r.m_PreRecordTime_rc_iar, "PreRecordTime"}, {&r.m_RecordTime_rc_iar, "RecordTime"},
        {&r.m_LocalStore_rc_iar, "LocalStore"}, {&r.m_RemoteStore_rc_iar, "RemoteStore"},
        {&r.m_FtpUpload_rc_iar, "FtpUpload"}, {&r.m_EmailUpload_rc_iar, "EmailUpload"}}},
      {"InputAlarmCapture", "PreTakeTime", "TotalTakeTime",
       {{&r.m_PreTakeTime_rc_iac, "PreTakeTime"}, {&r.m_TotalTakeTime_rc_iac, "TotalTakeTime"},
        {&r.m_LocalStore_rc_iac, "LocalStore"}, {&r.m_RemoteStore_rc_iac, "RemoteStore"},
        {&r.m_FtpUpload_rc_iac, "FtpUpload"}, {&r.m_EmailUpload_rc_iac, "EmailUpload"}}},
      {"LinkdownRecord", "FileFormat", "MediaType",
       {{&r.m_Stream_rc_lr, "Stream"}, {&r.m_FileFormat_rc_lr, "FileFormat"}, {&r.m_MediaType_rc_lr, "MediaType"},
        {&r.m_PreRecordTime_rc_lr, "PreRecordTime"}, {&r.m_RecordTime_rc_lr, "RecordTime"},
        {&r.m_LocalStore_rc_lr, "LocalStore"}, {&r.m_RemoteStore_rc_lr, "RemoteStore"},
        {&r.m_FtpUpload_rc_lr, "FtpUpload"}, {&r.m_EmailUpload_rc_lr, "EmailUpload"}}},
      {"LinkdownCapture", "PreTakeTime", "TotalTakeTime",
       {{&r.m_PreTakeTime_rc_lc, "PreTakeTime"}, {&r.m_TotalTakeTime_rc_lc, "TotalTakeTime"},
        {&r.m_LocalStore_rc_lc, "LocalStore"}, {&r.m_RemoteStore_rc_lc, "RemoteStore"},
        {&r.m_FtpUpload_rc_lc, "FtpUpload"}, {&r.m_EmailUpload_rc_lc, "EmailUpload"}}},
  };
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    for (const Block& b : blocks) {
      if (c.tagName() != QLatin1String(b.element)) continue;
      if (!has(c, b.key1) || !has(c, b.key2)) break;
      readTexts(c, b.fields);
      if (b.fields.front().first == &r.m_Stream_rc_sr)
        forEachChild(c, "EnableTimeList",
                     [&](const QDomElement& t) { readTimeList(t, r.m_EnableTimeList_rc_sr, r.m_Day_rc_sr); });
      break;
    }
  }
  return 0;
}

int RemoteCfgData::parseAlarmConfig(const char* xml) {
  QDomDocument doc;
  const QDomElement root = load(xml, &doc);
  if (!isRoot(root, "AlarmConfig") && !isRoot(root, "AlarmConfig1")) return -1;
  if (!root.hasChildNodes()) return -2;
  if (!timeListsFit(root)) return kRcListTooLong;
  // The motion page shows these on its sliders and its save writes them
  // back: a garbled one is not read as 0. (The block count has its own
  // fallback: a count that names no grid the page offers, garbled or not,
  // is shown as one it does.)
  int check = 0;
  forEachChild(root, "MotionDetectAlarm", [&check](const QDomElement& c) {
    if (!check) check = numbersCheck(c, {"Sensitivity", "AlarmThreshold", "NightSensitivity", "NightAlarmThreshold"});
  });
  if (check) return check;
  RcAlarmConfig& a = alarmConfig;
  std::string& day = recordConfig.m_Day_rc_sr;
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.tagName() == QLatin1String("InputAlarm")) {
      forEachChild(c, "AlarmChannel", [&](const QDomElement& ch) {
        if (!has(ch, "PortIndex") || !has(ch, "ChannelType")) return;
        readTexts(ch, {{&a.m_PortIndex_ac_ia_ac, "PortIndex"}, {&a.m_ChannelType_ac_ia_ac, "ChannelType"},
                       {&a.m_TriggerType_ac_ia_ac, "TriggerType"}, {&a.m_Enable_ac_ia_ac, "Enable"}});
        for (QDomElement e = ch.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
          if (e.tagName() == QLatin1String("EnableTimeList")) {
            readTimeList(e, a.m_EnableTimeList_ac_ia_ac, day);
          } else if (e.tagName() == QLatin1String("AlarmAction")) {
            for (QDomElement act = e.firstChildElement(); !act.isNull(); act = act.nextSiblingElement()) {
              if (act.tagName() == QLatin1String("AlarmOutputAction")) {
                readOutputAction(act, a.m_Enable_ac_aa_aoa, a.m_PortIndex_ac_aa_aoa, a.m_ChannelType_ac_aa_aoa,
                                 a.m_TriggerType_ac_aa_aoa, a.m_Duration_ac_aa_aoa);
              } else if (act.tagName() == QLatin1String("PTZAction")) {
                readTexts(act, {{&a.m_Enable_ac_aa_ptz, "Enable"}, {&a.m_ActionType_ac_aa_ptz, "ActionType"}});
                forEachChild(act, "PresetPosition", [&](const QDomElement& pp) {
                  readTexts(pp, {{&a.m_Interval_ac_aa_ptz, "Interval"}, {&a.m_Duration_ac_aa_ptz, "Duration"}});
                  forEachChild(pp, "PTZPosition", [&](const QDomElement& pos) {
                    a.m_PositionIndex1_ac_aa_ptz = text(pos, "PositionIndex");
                  });
                });
              }
            }
          }
        }
      });
    } else if (c.tagName() == QLatin1String("MotionDetectAlarm")) {
      readTexts(c, {{&a.m_Enable_ac_mda, "Enable"},
                    {&a.m_BlockCount_ac_mda, "BlockCount"},
                    {&a.m_BlockConfig_ac_mda, "BlockConfig"},
                    {&a.m_Sensitivity_ac_mda, "Sensitivity"},
                    {&a.m_AlarmThreshold_ac_mda, "AlarmThreshold"},
                    {&a.m_DayNightSwitch_ac_mda, "DayNightSwitch"},
                    {&a.m_NightSensitivity_ac_mda, "NightSensitivity"},
                    {&a.m_NightAlarmThreshold_ac_mda, "NightAlarmThreshold"},
                    {&a.m_NightStartTime_ac_mda, "NightStartTime"},
                    {&a.m_NightEndTime_ac_mda, "NightEndTime"}});
      for (QDomElement e = c.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("EnableTimeList"))
          readTimeList(e, a.m_EnableTimeList_ac_mda, day);
        else if (e.tagName() == QLatin1String("AlarmAction"))
          forEachChild(e, "AlarmOutputAction", [&](const QDomElement& act) {
            readOutputAction(act, a.m_Enable_ac_mda_aoa, a.m_PortIndex_ac_mda_aoa, a.m_ChannelType_ac_mda_aoa,
                             a.m_TriggerType_ac_mda_aoa, a.m_Duration_ac_mda_aoa);
          });
      }
    }
  }
  return 0;
}
