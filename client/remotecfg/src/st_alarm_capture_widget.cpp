#include "st_alarm_capture_widget.h"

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

AlarmSnapForm::AlarmSnapForm(RemoteCfg_Widget* page, const Kind& kind, const char* context)
    : m_page(page), m_kind(kind), m_context(context) {
  auto tr = [context](const char* t) { return QCoreApplication::translate(context, t); };
  enableBox = onOffBox(page);
  preEdit = shortEdit(page);
  totalEdit = shortEdit(page);
  if (kind.typingLimits) {
    preEdit->setValidator(new QRegExpValidator(QRegExp("[1-5]", Qt::CaseSensitive), preEdit));
    totalEdit->setValidator(new QRegExpValidator(QRegExp("[0-9][0-9]", Qt::CaseSensitive), totalEdit));
  }
  QList<FormRow> rows = {{tr(kind.heading), enableBox, QString()},
                     {tr("Precapture Time(1-5)"), preEdit, tr("Second(s)")},
                     {tr(kind.captureLabel), totalEdit, tr(kind.captureUnit)}};
  if (kind.uploads) {
    ftpBox = onOffBox(page);
    emailBox = onOffBox(page);
    rows.append({tr("Upload To FTP"), ftpBox, QString()});
    rows.append({tr("Send To Email"), emailBox, QString()});
  }
  saveButton = buildEventForm(page, tr(kind.heading), kind.uploads ? 205 : 135, rows, tr("Save"));
}

void AlarmSnapForm::enable(int index) {
  const bool on = index != 0;
  if (enableBox->currentIndex() != (on ? 1 : 0)) enableBox->setCurrentIndex(on ? 1 : 0);
  preEdit->setEnabled(on);
  totalEdit->setEnabled(on);
  if (ftpBox) ftpBox->setEnabled(on);
  if (emailBox) emailBox->setEnabled(on);
}

void AlarmSnapForm::refresh() {
  RcRecordConfig& r = RemoteCfgData::getInstance()->recordConfig;
  const CaptureElement e = captureElement(r, m_kind.event);
  for (QWidget* w : {static_cast<QWidget*>(enableBox), static_cast<QWidget*>(preEdit),
                     static_cast<QWidget*>(totalEdit), static_cast<QWidget*>(ftpBox),
                     static_cast<QWidget*>(emailBox)})
    if (w) w->setEnabled(true);
  const bool off = *e.LocalStore == "0" && *e.RemoteStore == "0";
  enableBox->setCurrentIndex(off ? 0 : 1);
  enable(enableBox->currentIndex());
  preEdit->setText(QString::fromStdString(*e.PreTakeTime));
  totalEdit->setText(QString::fromStdString(*e.TotalTakeTime));
  if (ftpBox) ftpBox->setCurrentIndex(*e.FtpUpload == "0" ? 0 : 1);
  if (emailBox) emailBox->setCurrentIndex(*e.EmailUpload == "0" ? 0 : 1);
  if (r.m_LocalEnable_rc == "0")
    for (QWidget* w : {static_cast<QWidget*>(enableBox), static_cast<QWidget*>(preEdit),
                       static_cast<QWidget*>(totalEdit), static_cast<QWidget*>(ftpBox),
                       static_cast<QWidget*>(emailBox)})
      if (w) w->setEnabled(false);
}

void AlarmSnapForm::save(ORV_DEV_INFO* dev, int channel) {
  {
    auto tr = [this](const char* t) { return QCoreApplication::translate(m_context, t); };
    if (!checkRecordConfigRead(m_page, tr("Error"), tr("The recording configuration has not been read from the device yet")))
      return;
  }
  const QString pre = preEdit->text(), total = totalEdit->text();
  if (m_kind.uploads) {
    const int p = leadingInt(pre);
    if (p < 1 || p > 5) {
      inform(m_page, QString(), QString::fromUtf8("添加失败,原因预拍时长的值必须1-5!"));
      return;
    }
    const int t = leadingInt(total);
    if (t < 1 || t > 60) {
      inform(m_page, QString(), QString::fromUtf8("添加失败,原因拍照时长的值必须1-60!"));
      return;
    }
  }
  RcRecordConfig& r = RemoteCfgData::getInstance()->recordConfig;
  const CaptureElement e = captureElement(r, m_kind.event);
  *e.LocalStore = enableBox->currentIndex() == 1 ? "1" : "0";
  *e.PreTakeTime = pre.toStdString();
  *e.TotalTakeTime = total.toStdString();
  if (m_kind.uploads) {
    *e.FtpUpload = std::to_string(ftpBox->currentIndex() == 1 ? 1 : 0);
    *e.EmailUpload = std::to_string(emailBox->currentIndex() == 1 ? 1 : 0);
  }
  auto tr = [this](const char* t) { return QCoreApplication::translate(m_context, t); };
  sendRecordConfig(m_page, dev, channel, {tr("Error"), tr("Configuration failed"), tr("Configuration successful")});
}

}  // namespace st

namespace {
const st::AlarmSnapForm::Kind kIoSnap = {st::EventKind::InputAlarm,
                                         QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "IO Alarm Snap"),
                                         QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Capture Time(1-60)"),
                                         QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Second(s)"), true, false};
const st::AlarmSnapForm::Kind kMotionSnap = {st::EventKind::Motion,
                                             QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Motion Alarm Snap"),
                                             QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Capture Time(1-60)"),
                                             QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Second(s)"), true, true};
const st::AlarmSnapForm::Kind kOffNetSnap = {
    st::EventKind::Linkdown, QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Broken Network Snap"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Capture Time(0-60)"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Second,0 means that the network automatically stops when it recovers"),
    false, false};
// Texts of the shared rows, in each page's context.
const char* const kSharedTexts[] = {
    QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Precapture Time(1-5)"),
    QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Upload To FTP"),
    QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Send To Email"),
    QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Save"),
    QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Error"),
    QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Configuration failed"),
    QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "Configuration successful"),
    QT_TRANSLATE_NOOP("ST_IOAlarmCapture_Widget", "The recording configuration has not been read from the device yet"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Precapture Time(1-5)"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Second(s)"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Upload To FTP"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Send To Email"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Save"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Error"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Configuration failed"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "Configuration successful"),
    QT_TRANSLATE_NOOP("ST_MotionAlarmCapture_Widget", "The recording configuration has not been read from the device yet"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Precapture Time(1-5)"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Second(s)"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Save"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Error"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Configuration failed"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "Configuration successful"),
    QT_TRANSLATE_NOOP("ST_OffNetCapture_Widget", "The recording configuration has not been read from the device yet"),
};
}  // namespace

ST_IOAlarmCapture_Widget::ST_IOAlarmCapture_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : ST_EventPage(dev, parent), m_form(this, kIoSnap, "ST_IOAlarmCapture_Widget") {
  attach(&m_form);
}

ST_MotionAlarmCapture_Widget::ST_MotionAlarmCapture_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : ST_EventPage(dev, parent), m_form(this, kMotionSnap, "ST_MotionAlarmCapture_Widget") {
  attach(&m_form, false);
  connect(m_form.saveButton, &QPushButton::clicked, this, &ST_MotionAlarmCapture_Widget::onStoreSetBtnClicked);
}

ST_OffNetCapture_Widget::ST_OffNetCapture_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : ST_EventPage(dev, parent), m_form(this, kOffNetSnap, "ST_OffNetCapture_Widget") {
  (void)kSharedTexts;
  attach(&m_form);
}
