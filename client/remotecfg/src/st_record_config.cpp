#include "st_record_config.h"

#include "remotecfg/remote_cfg_data.h"
#include "st_support.h"

namespace st {

RecordElement recordElement(RcRecordConfig& r, EventKind kind) {
  switch (kind) {
    case EventKind::Motion:
      return {&r.m_Stream_rc_mdr,        &r.m_FileFormat_rc_mdr, &r.m_MediaType_rc_mdr,
              &r.m_PreRecordTime_rc_mdr, &r.m_RecordTime_rc_mdr, &r.m_LocalStore_rc_mdr,
              &r.m_RemoteStore_rc_mdr,   &r.m_FtpUpload_rc_mdr,  &r.m_EmailUpload_rc_mdr};
    case EventKind::InputAlarm:
      return {&r.m_Stream_rc_iar,        &r.m_FileFormat_rc_iar, &r.m_MediaType_rc_iar,
              &r.m_PreRecordTime_rc_iar, &r.m_RecordTime_rc_iar, &r.m_LocalStore_rc_iar,
              &r.m_RemoteStore_rc_iar,   &r.m_FtpUpload_rc_iar,  &r.m_EmailUpload_rc_iar};
    case EventKind::Linkdown:
    default:
      return {&r.m_Stream_rc_lr,        &r.m_FileFormat_rc_lr, &r.m_MediaType_rc_lr,
              &r.m_PreRecordTime_rc_lr, &r.m_RecordTime_rc_lr, &r.m_LocalStore_rc_lr,
              &r.m_RemoteStore_rc_lr,   &r.m_FtpUpload_rc_lr,  &r.m_EmailUpload_rc_lr};
  }
}

CaptureElement captureElement(RcRecordConfig& r, EventKind kind) {
  switch (kind) {
    case EventKind::Motion:
      return {&r.m_PreTakeTime_rc_mdc, &r.m_TotalTakeTime_rc_mdc, &r.m_LocalStore_rc_mdc,
              &r.m_RemoteStore_rc_mdc, &r.m_FtpUpload_rc_mdc,     &r.m_EmailUpload_rc_mdc};
    case EventKind::InputAlarm:
      return {&r.m_PreTakeTime_rc_iac, &r.m_TotalTakeTime_rc_iac, &r.m_LocalStore_rc_iac,
              &r.m_RemoteStore_rc_iac, &r.m_FtpUpload_rc_iac,     &r.m_EmailUpload_rc_iac};
    case EventKind::Linkdown:
    default:
      return {&r.m_PreTakeTime_rc_lc, &r.m_TotalTakeTime_rc_lc, &r.m_LocalStore_rc_lc,
              &r.m_RemoteStore_rc_lc, &r.m_FtpUpload_rc_lc,     &r.m_EmailUpload_rc_lc};
  }
}

namespace {

using Attr = std::pair<const char*, const std::string*>;

// "\n<Name" and "\nKey=\"value\"" per attribute; the caller closes the tag.
QString open(const char* name, std::initializer_list<Attr> attrs) {
  QString t = QStringLiteral("\n<") + QLatin1String(name);
  bool first = true;
  for (const Attr& a : attrs) {
    t += (first ? QStringLiteral("\n") : QStringLiteral("\"\n")) + QLatin1String(a.first) + "=\"" + attr(*a.second);
    first = false;
  }
  return t + '"';
}

QString recordText(const char* name, RecordElement e) {
  return open(name, {{"Stream", e.Stream},
                     {"FileFormat", e.FileFormat},
                     {"MediaType", e.MediaType},
                     {"PreRecordTime", e.PreRecordTime},
                     {"RecordTime", e.RecordTime},
                     {"LocalStore", e.LocalStore},
                     {"RemoteStore", e.RemoteStore},
                     {"FtpUpload", e.FtpUpload},
                     {"EmailUpload", e.EmailUpload}}) +
         " />";
}

QString captureText(const char* name, CaptureElement e) {
  return open(name, {{"PreTakeTime", e.PreTakeTime},
                     {"TotalTakeTime", e.TotalTakeTime},
                     {"LocalStore", e.LocalStore},
                     {"RemoteStore", e.RemoteStore},
                     {"FtpUpload", e.FtpUpload},
                     {"EmailUpload", e.EmailUpload}}) +
         " />";
}

}  // namespace

QString recordConfigText(const RcRecordConfig& config) {
  // The element accessors hand out pointers into a record; this one is only read.
  RcRecordConfig& r = const_cast<RcRecordConfig&>(config);
  QString t = QStringLiteral("<RecordConfig>");
  t += open("Common", {{"LocalEnable", &r.m_LocalEnable_rc},
                       {"StorageSequence", &r.m_StorageSequence_rc},
                       {"RemoteEnable", &r.m_RemoteEnable_rc},
                       {"MountParam", &r.m_MountParam_rc},
                       {"StoragePolicy", &r.m_StoragePolicy_rc},
                       {"RecordFileSize", &r.m_RecordFileSize_rc}}) +
       " />";
  t += open("ScheduleRecord", {{"Stream", &r.m_Stream_rc_sr},
                               {"FileFormat", &r.m_FileFormat_rc_sr},
                               {"MediaType", &r.m_MediaType_rc_sr},
                               {"LocalStore", &r.m_LocalStore_rc_sr},
                               {"JpegInterval", &r.m_JpegInterval_rc_sr},
                               {"RemoteStore", &r.m_RemoteStore_rc_sr},
                               {"FtpUpload", &r.m_FtpUpload_rc_sr},
                               {"EmailUpload", &r.m_EmailUpload_rc_sr}}) +
       " >";
  t += QStringLiteral("\n<EnableTimeList>");
  for (int day = 0; day <= 7; ++day) {
    const QString code = QString::number(day);
    QString spans;
    for (const QString& entry : r.m_EnableTimeList_rc_sr) {
      const QStringList p = entry.split(';');
      if (p.size() < 3 || p[0] != code) continue;
      spans += QStringLiteral("\n<TimeSpan\nStartTime=\"") + attr(p[1]) + "\"\nEndTime=\"" + attr(p[2]) + "\" />";
    }
    if (spans.isEmpty()) continue;
    t += QStringLiteral("\n<Workday\nDay=\"") + code + "\" >" + spans + "\n</Workday>";
  }
  t += QStringLiteral("\n</EnableTimeList>\n</ScheduleRecord>");
  t += recordText("MotionDetectRecord", recordElement(r, EventKind::Motion));
  t += captureText("MotionDetectCapture", captureElement(r, EventKind::Motion));
  t += recordText("InputAlarmRecord", recordElement(r, EventKind::InputAlarm));
  t += captureText("InputAlarmCapture", captureElement(r, EventKind::InputAlarm));
  t += recordText("LinkdownRecord", recordElement(r, EventKind::Linkdown));
  t += captureText("LinkdownCapture", captureElement(r, EventKind::Linkdown));
  return t + QStringLiteral("\n</RecordConfig>");
}

bool recordConfigRead(const RcRecordConfig& r) {
  const std::string* keys[] = {&r.m_LocalEnable_rc,      &r.m_StorageSequence_rc,  &r.m_FileFormat_rc_sr,
                               &r.m_MediaType_rc_sr,     &r.m_RecordTime_rc_mdr,   &r.m_PreRecordTime_rc_mdr,
                               &r.m_PreTakeTime_rc_mdc,  &r.m_TotalTakeTime_rc_mdc, &r.m_PreRecordTime_rc_iar,
                               &r.m_MediaType_rc_iar,    &r.m_PreTakeTime_rc_iac,  &r.m_TotalTakeTime_rc_iac,
                               &r.m_FileFormat_rc_lr,    &r.m_MediaType_rc_lr,     &r.m_PreTakeTime_rc_lc,
                               &r.m_TotalTakeTime_rc_lc};
  for (const std::string* k : keys)
    if (!k->empty()) return true;
  return false;
}

long long spanMinutesAsSeconds(const QString& time) {
  const QStringList f = time.split(':');
  if (f.size() < 2) return 0;
  return leadingInt(f[0]) * 3600LL + leadingInt(f[1]) * 60LL;
}

bool checkTimeSpan(const QString& day, const QString& start, const QString& end, const QStringList& spans) {
  const long long s = spanMinutesAsSeconds(start), e = spanMinutesAsSeconds(end);
  if (s >= e) return false;
  for (const QString& entry : spans) {
    const QStringList p = entry.split(';');
    if (p.size() < 3) continue;
    if (day != QLatin1String("7") && p[0] != QLatin1String("7") && p[0] != day) continue;
    const long long ls = spanMinutesAsSeconds(p[1]), le = spanMinutesAsSeconds(p[2]);
    if ((s >= ls && s <= le) || (e >= ls && e <= le)) return false;
  }
  return true;
}

QString storageCollisionMotionText() {
  return QString::fromUtf8(
      "添加失败,原因:<font color=\"red\">告警设置->移动侦测告警设置->移动侦测设防时间</font> 与 <font "
      "color=\"red\">存储设置->定时录像</font> 的时间有冲突!");
}

QString storageCollisionInputText() {
  return QString::fromUtf8(
      "添加失败,原因:<font color=\"red\">告警配置->IO输入告警设置->输入告警设防时间表</font> 与 <font "
      "color=\"red\">存储配置->定时录像</font> 的时间有冲突!");
}

}  // namespace st
