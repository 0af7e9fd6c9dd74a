#include "st_alarm_video_widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include "remotecfg/remote_cfg_data.h"
#include "st_storage_page.h"
#include "st_support.h"
#include "widgets/push_button.h"

namespace st {

AlarmVideoForm::AlarmVideoForm(RemoteCfg_Widget* page, const Kind& kind, const char* context)
    : m_page(page), m_kind(kind), m_context(context) {
  auto tr = [context](const char* t) { return QCoreApplication::translate(context, t); };
  auto box = [page](std::initializer_list<const char*> items) {
    auto* b = new QComboBox(page);
    addWidgetItems(b, items);
    return b;
  };
  enableBox = onOffBox(page);
  streamBox = box({kind.mainStream, QT_TRANSLATE_NOOP("QWidget", "Sub Stream")});
  formatBox = box({"AVI"});
  mediaBox = box({QT_TRANSLATE_NOOP("QWidget", "Video"), QT_TRANSLATE_NOOP("QWidget", "Video And Audio")});
  preEdit = shortEdit(page);
  recordEdit = shortEdit(page);
  if (kind.typingLimits) {
    preEdit->setValidator(new QRegExpValidator(QRegExp("[0-5]", Qt::CaseSensitive), preEdit));
    recordEdit->setValidator(new QRegExpValidator(QRegExp("[0-9]{0,3}", Qt::CaseSensitive), recordEdit));
  }
  QList<FormRow> rows = {{tr(kind.heading), enableBox, QString()},
                     {tr("Video"), streamBox, QString()},
                     {tr("Video Format"), formatBox, QString()},
                     {tr("Media Type"), mediaBox, QString()},
                     {tr("Precapture Time(1-5)"), preEdit, tr("Second(s)")},
                     {tr("Record Time(10-600)"), recordEdit, tr(kind.recordUnit)}};
  if (kind.uploads) {
    ftpBox = onOffBox(page);
    emailBox = onOffBox(page);
    rows.append({tr("Upload To FTP"), ftpBox, QString()});
    rows.append({tr("Send To Email"), emailBox, QString()});
  }
  saveButton = buildEventForm(page, tr(kind.heading), kind.uploads ? 285 : 230, rows, tr("Save"));
}

QList<QWidget*> AlarmVideoForm::rowControls() const {
  QList<QWidget*> w = {streamBox, formatBox, mediaBox, preEdit, recordEdit};
  if (ftpBox) w << ftpBox << emailBox;
  return w;
}

void AlarmVideoForm::enable(int index) {
  const bool on = index != 0;
  if (enableBox->currentIndex() != (on ? 1 : 0)) enableBox->setCurrentIndex(on ? 1 : 0);
  for (QWidget* w : rowControls()) w->setEnabled(on);
}

void AlarmVideoForm::refresh() {
  RcRecordConfig& r = RemoteCfgData::getInstance()->recordConfig;
  const RecordElement e = recordElement(r, m_kind.event);
  enableBox->setEnabled(true);
  for (QWidget* w : rowControls()) w->setEnabled(true);
  enableBox->setCurrentIndex(*e.LocalStore == "0" && *e.RemoteStore == "0" ? 0 : 1);
  enable(enableBox->currentIndex());
  streamBox->setCurrentIndex(*e.Stream == "2" ? 1 : 0);
  if (*e.FileFormat == "AVI")
    formatBox->setCurrentIndex(0);
  else if (*e.FileFormat == "MP4")
    formatBox->setCurrentIndex(1);  // an entry the box does not hold: no item shown
  mediaBox->setCurrentIndex(*e.MediaType == "AV" ? 1 : 0);
  preEdit->setText(QString::fromStdString(*e.PreRecordTime));
  recordEdit->setText(QString::fromStdString(*e.RecordTime));
  if (ftpBox) ftpBox->setCurrentIndex(*e.FtpUpload == "0" ? 0 : 1);
  if (emailBox) emailBox->setCurrentIndex(*e.EmailUpload == "0" ? 0 : 1);
  if (r.m_LocalEnable_rc == "0") {
    enableBox->setEnabled(false);
    for (QWidget* w : rowControls()) w->setEnabled(false);
  }
}

void AlarmVideoForm::save(ORV_DEV_INFO* dev, int channel) {
  {
    auto tr = [this](const char* t) { return QCoreApplication::translate(m_context, t); };
    if (!checkRecordConfigRead(m_page, tr("Error"), tr("The recording configuration has not been read from the device yet")))
      return;
  }
  RemoteCfgData* store = RemoteCfgData::getInstance();
  const bool enabled = enableBox->currentIndex() == 1;
  // The alarm's arming times may not collide with the scheduled recording.
  if (enabled && m_kind.event != EventKind::Linkdown) {
    const RcAlarmConfig& a = store->alarmConfig;
    const bool motion = m_kind.event == EventKind::Motion;
    const std::string& armed = motion ? a.m_Enable_ac_mda : a.m_Enable_ac_ia_ac;
    const QStringList& spans = motion ? a.m_EnableTimeList_ac_mda : a.m_EnableTimeList_ac_ia_ac;
    if (armed == "1")
      for (const QString& entry : spans) {
        const QStringList p = entry.split(';');
        if (p.size() < 3) continue;
        if (!checkTimeSpan(p[0], p[1], p[2], store->recordConfig.m_EnableTimeList_rc_sr)) {
          inform(m_page, QString(), motion ? storageCollisionMotionText() : storageCollisionInputText());
          return;
        }
      }
  }
  QString pre = preEdit->text(), record = recordEdit->text();
  const int p = leadingInt(pre), t = leadingInt(record);
  const QString preRefused = QString::fromUtf8("添加失败,原因预录时长的值必须1-5!");
  const QString recordRefused = QString::fromUtf8("添加失败,原因录像时长的值必须10-600!");
  if (m_kind.event != EventKind::Linkdown) {
    if (p < 1 || p > 5) {
      inform(m_page, QString(), preRefused);
      return;
    }
    if (t < 10 || t > 600) {
      inform(m_page, QString(), recordRefused);
      return;
    }
  } else {
    // Network loss: 0 records until the link is back, so there is no lower
    // bound; a disabled page replaces what it would refuse.
    if (enabled && (p < 1 || p > 5)) {
      inform(m_page, QString(), preRefused);
      return;
    }
    if (enabled && t > 600) {
      inform(m_page, QString(), recordRefused);
      return;
    }
    if (p < 1 || p > 5) {
      pre = QStringLiteral("1");
      preEdit->setText(pre);
    }
    if (t > 600) {
      record = QStringLiteral("10");
      recordEdit->setText(record);
    }
  }
  const RecordElement e = recordElement(store->recordConfig, m_kind.event);
  *e.LocalStore = enabled ? "1" : "0";
  *e.Stream = streamBox->currentIndex() == 1 ? "2" : "1";
  if (formatBox->currentIndex() == 0) *e.FileFormat = "AVI";
  *e.MediaType = mediaBox->currentIndex() == 1 ? "AV" : "VIDEO";
  *e.PreRecordTime = pre.toStdString();
  *e.RecordTime = record.toStdString();
  if (ftpBox) *e.FtpUpload = ftpBox->currentIndex() == 1 ? "1" : "0";
  if (emailBox) *e.EmailUpload = emailBox->currentIndex() == 1 ? "1" : "0";
  auto tr = [this](const char* s) { return QCoreApplication::translate(m_context, s); };
  sendRecordConfig(m_page, dev, channel, {tr("Error"), tr("Configuration failed"), tr("Configuration successful")});
}

}  // namespace st

namespace {
const st::AlarmVideoForm::Kind kIoVideo = {st::EventKind::InputAlarm,
                                           QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "IO Alarm Record"),
                                           QT_TRANSLATE_NOOP("QWidget", "Main Stream"),
                                           QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Second(s)"), true, false};
const st::AlarmVideoForm::Kind kMotionVideo = {st::EventKind::Motion,
                                               QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Motion Alarm Record"),
                                               QT_TRANSLATE_NOOP("QWidget", "Main Strem"),
                                               QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Second(s)"), true, true};
const st::AlarmVideoForm::Kind kOffNetVideo = {
    st::EventKind::Linkdown, QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Broken Network Record"),
    QT_TRANSLATE_NOOP("QWidget", "Main Stream"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Second,0 means that the network automatically stops when it recovers"),
    false, false};
// The shared captions in each page's context (for the catalogues).
const char* const kSharedTexts[] = {
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Video"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Video Format"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Media Type"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Precapture Time(1-5)"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Second(s)"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Record Time(10-600)"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Save"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Error"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Configuration failed"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Configuration successful"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "The recording configuration has not been read from the device yet"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Upload To FTP"),
    QT_TRANSLATE_NOOP("ST_IOAlarmVideo_Widget", "Send To Email"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Video"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Video Format"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Media Type"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Precapture Time(1-5)"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Second(s)"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Record Time(10-600)"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Save"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Error"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Configuration failed"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Configuration successful"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "The recording configuration has not been read from the device yet"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Upload To FTP"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmVideo_Widget", "Send To Email"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Video"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Video Format"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Media Type"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Precapture Time(1-5)"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Second(s)"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Record Time(10-600)"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Save"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Error"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Configuration failed"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "Configuration successful"),
    QT_TRANSLATE_NOOP("ST_OffNetVideo_Widget", "The recording configuration has not been read from the device yet"),
};
}  // namespace

ST_IOAlarmVideo_Widget::ST_IOAlarmVideo_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : ST_EventPage(dev, parent), m_form(this, kIoVideo, "ST_IOAlarmVideo_Widget") {
  (void)kSharedTexts;
  attach(&m_form);
}

ST_MotionAlarmVideo_Widget::ST_MotionAlarmVideo_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : ST_EventPage(dev, parent), m_form(this, kMotionVideo, "ST_MotionAlarmVideo_Widget") {
  attach(&m_form);
}

ST_OffNetVideo_Widget::ST_OffNetVideo_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : ST_EventPage(dev, parent), m_form(this, kOffNetVideo, "ST_OffNetVideo_Widget") {
  attach(&m_form);
}
