#include "sys_maintain_setting.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QSpacerItem>
#include <QTime>
#include <QTimeEdit>

#include <tinyxml.h>

#include <cstring>

#include "core/dev_info.h"
#include "orvalink/orvalink.h"
#include "os/time_text.h"
#include "device/remote_cfg_request.h"
#include "sys_page_host.h"
#include "widgets/message_box.h"
#include "sys_xml.h"

namespace {
std::function<int(int)>& restoreFactoryCall() {
  static std::function<int(int)> call;
  return call;
}
}  // namespace

void QSynCnfMaintainSetting::setRestoreFactory(std::function<int(int)> call) { restoreFactoryCall() = std::move(call); }

QSynCnfMaintainSetting::QSynCnfMaintainSetting(int pageNumber, QWidget* parent, NvrSysPageHost* host)
    : QWidget(parent), m_pageNumber(pageNumber), m_host(host) {
  setupUi();
  QFont bold = m_labelSystemManage->font();
  bold.setWeight(75);
  m_labelSystemManage->setFont(bold);
  m_labelSystemManage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_labelSetTimeReboot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_labelHourMinute->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  static const char* const kDays[9] = {QT_TR_NOOP("Everyday"),  QT_TR_NOOP("Monday"),   QT_TR_NOOP("Tuesday"),
                                       QT_TR_NOOP("Wednesday"), QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"),
                                       QT_TR_NOOP("Saturday"),  QT_TR_NOOP("Sunday"),   QT_TR_NOOP("Close")};
  for (const char* day : kDays) m_cbxSetTimeReboot->addItem(tr(day));
  m_cbxSetTimeReboot->setCurrentIndex(8);
  // The NVR reads the time as HH:mm; the control's own locale format
  // ("12:00 AM") would reach it unread when Apply comes before an answer.
  m_timeEditHourMinute->setDisplayFormat(QStringLiteral("HH:mm"));
  connect(m_btnSave, SIGNAL(clicked()), this, SLOT(onSaveBtnClicked()));
  connect(m_btnSimpleRecovery, SIGNAL(clicked()), this, SLOT(onBtnSimpleRecoveryClicked()));
  connect(m_btnFullRecovery, SIGNAL(clicked()), this, SLOT(onBtnFullRecoveryClicked()));
  m_labelSimpleRecovery->setText(
      tr("Recover system configuration except Network settings and cloud password settings"));
  m_labelFullRecovery->setText(tr("Completely restore all system configuration to factory settings"));
  m_guard = new NvrPageGuard(this);
  m_guard->setMessenger([this](const QString& text) { nvrShowHint(m_host, tr("Hint"), text); });
  m_guard->addSaveControl(m_btnSave);
  m_guard->io().setPresenter(this, NvrPageGuard::saveReasons());
  m_question = new QNvrWebMessageBox(this);
  m_question->setObjectName(QStringLiteral("m_questionBox"));
  connect(m_question, &QDialog::accepted, this, &QSynCnfMaintainSetting::runRecovery);
  connect(m_question, &QDialog::rejected, this, [this] { m_askedRecovery = 0; });
}


void QSynCnfMaintainSetting::resetForDevice() {
  m_guard->reset();
  // A question asked for the previous NVR never runs on this one.
  m_askedRecovery = 0;
  m_question->hide();
  m_cbxSetTimeReboot->setCurrentIndex(8);
  m_timeEditHourMinute->setTime(QTime(0, 0));
}

QSynCnfMaintainSetting::~QSynCnfMaintainSetting() = default;

void QSynCnfMaintainSetting::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QSynCnfMaintainSetting"));
  resize(583, 257);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  m_labelSystemManage = new QLabel(this);
  m_labelSystemManage->setObjectName(QStringLiteral("m_labelSystemManage"));
  gridLayout->addWidget(m_labelSystemManage, 1, 1, 1, 1);

  widget_RobotSetup = new QWidget(this);
  widget_RobotSetup->setObjectName(QStringLiteral("widget_RobotSetup"));
  widget_RobotSetup->setMinimumSize(0, 0);
  gridLayout_2 = new QGridLayout(widget_RobotSetup);
  gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
  gridLayout_2->setSpacing(6);
  gridLayout_2->setContentsMargins(0, 0, 0, 0);
  line = new QFrame(widget_RobotSetup);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  gridLayout_2->addWidget(line, 0, 0, 1, 5);
  m_labelSetTimeReboot = new QLabel(widget_RobotSetup);
  m_labelSetTimeReboot->setObjectName(QStringLiteral("m_labelSetTimeReboot"));
  gridLayout_2->addWidget(m_labelSetTimeReboot, 1, 0, 1, 1);
  m_cbxSetTimeReboot = new QComboBox(widget_RobotSetup);
  m_cbxSetTimeReboot->setObjectName(QStringLiteral("m_cbxSetTimeReboot"));
  gridLayout_2->addWidget(m_cbxSetTimeReboot, 1, 1, 1, 1);
  m_timeEditHourMinute = new QTimeEdit(widget_RobotSetup);
  m_timeEditHourMinute->setObjectName(QStringLiteral("m_timeEditHourMinute"));
  gridLayout_2->addWidget(m_timeEditHourMinute, 1, 2, 1, 1);
  m_labelHourMinute = new QLabel(widget_RobotSetup);
  m_labelHourMinute->setObjectName(QStringLiteral("m_labelHourMinute"));
  gridLayout_2->addWidget(m_labelHourMinute, 1, 3, 1, 1);
  m_btnSave = new QPushButton(widget_RobotSetup);
  m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
  gridLayout_2->addWidget(m_btnSave, 1, 4, 1, 1);
  gridLayout->addWidget(widget_RobotSetup, 2, 1, 1, 6);

  line_2 = new QFrame(this);
  line_2->setObjectName(QStringLiteral("line_2"));
  line_2->setFrameShape(QFrame::HLine);
  line_2->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line_2, 5, 1, 1, 6);
  m_btnSimpleRecovery = new QPushButton(this);
  m_btnSimpleRecovery->setObjectName(QStringLiteral("m_btnSimpleRecovery"));
  gridLayout->addWidget(m_btnSimpleRecovery, 6, 1, 1, 1);
  m_labelSimpleRecovery = new QLabel(this);
  m_labelSimpleRecovery->setObjectName(QStringLiteral("m_labelSimpleRecovery"));
  m_labelSimpleRecovery->setWordWrap(true);
  gridLayout->addWidget(m_labelSimpleRecovery, 6, 2, 1, 5);
  m_btnFullRecovery = new QPushButton(this);
  m_btnFullRecovery->setObjectName(QStringLiteral("m_btnFullRecovery"));
  gridLayout->addWidget(m_btnFullRecovery, 7, 1, 1, 1);
  m_labelFullRecovery = new QLabel(this);
  m_labelFullRecovery->setObjectName(QStringLiteral("m_labelFullRecovery"));
  m_labelFullRecovery->setWordWrap(true);
  gridLayout->addWidget(m_labelFullRecovery, 7, 2, 1, 5);
  gridLayout->addItem(new QSpacerItem(450, 51, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 1, 1, 6);
  gridLayout->addItem(new QSpacerItem(64, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0, 8, 1);
  gridLayout->addItem(new QSpacerItem(64, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 7, 8, 1);

  setWindowTitle(tr("QSynCnfMaintainSetting"));
  m_labelSystemManage->setText(tr("System Manage"));
  m_labelSetTimeReboot->setText(tr("Reboot Setup"));
  m_labelHourMinute->setText(tr("HH:MM"));
  m_btnSave->setText(tr("Apply"));
  m_btnSimpleRecovery->setText(tr("Simple Recovery"));
  m_btnFullRecovery->setText(tr("Full Recovery"));
}

void QSynCnfMaintainSetting::onNvrAnswer(int code, const char* xml) {
  if (code == 3020) parseMaintainConfig(xml);
}

void QSynCnfMaintainSetting::updateRecoveryButtons() {
  ORV_DEV_INFO* dev = m_host ? m_host->nvrDevice() : nullptr;
  if (!dev) return;
  const bool visible = !isCloudDevice(dev);
  m_btnFullRecovery->setVisible(visible);
  m_labelFullRecovery->setVisible(visible);
  widget_RobotSetup->setVisible(visible);
}

void QSynCnfMaintainSetting::parseMaintainConfig(const char* xml) {
  if (!m_host || !m_host->nvrDevice()) return;
  nvrxml::Answer answer(xml);
  TiXmlElement* root = answer.element();
  // The switch and the day go back as the box shows them: one the NVR
  // garbled is not read as 0 (never, or the first day).
  if (!answer.ok() || nvrxml::hasChildNodes(root) || !root->Attribute("Enable") ||
      !nvrxml::isNumber(root->Attribute("Enable")) || !nvrxml::isNumber(root->Attribute("Day")) ||
      !scheduleReadable(root)) {
    m_guard->markUnread();
    return;
  }
  int enable = -1;
  for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
    if (std::strcmp(a->Name(), "Enable") == 0) {
      enable = nvrxml::cInt(a->Value());
      if (enable == 0) m_cbxSetTimeReboot->setCurrentIndex(8);
    } else if (std::strcmp(a->Name(), "Day") == 0) {
      if (enable != 1) continue;
      const int d = nvrxml::cInt(a->Value());
      const int index = d == 8 ? 0 : d == 0 ? 7 : d;
      m_cbxSetTimeReboot->setCurrentIndex(index >= 0 && index <= 8 ? index : -1);
    } else if (std::strcmp(a->Name(), "Time") == 0) {
      setRebootTime(QByteArray(a->Value()).left(63));
    }
  }
  m_guard->markRead();
}

bool QSynCnfMaintainSetting::scheduleReadable(const TiXmlElement* root) {
  // A day past the box's days showed no day, and Apply wrote Day="-1".
  if (nvrxml::cInt(root->Attribute("Enable")) == 1 && root->Attribute("Day")) {
    const int d = nvrxml::cInt(root->Attribute("Day"));
    if (d < 0 || d > 8) return false;
  }
  // A time that is no clock time ("25:00", "ab:cd") left the time shown
  // before (the NVR left's, or 00:00), and Apply wrote that.
  const QByteArray time = QByteArray(root->Attribute("Time")).left(63);
  if (time.isEmpty()) return true;
  QList<QByteArray> fields;
  for (const QByteArray& p : time.split(':'))
    if (!p.isEmpty()) fields.append(p);
  for (int i = 0; i < fields.size() && i < 2; ++i)
    if (!nvrxml::isNumber(fields[i].constData())) return false;
  const int hour = fields.size() > 0 ? nvrxml::cInt(fields[0]) : 0;
  const int minute = fields.size() > 1 ? nvrxml::cInt(fields[1]) : 0;
  return QTime(hour, minute, 0).isValid();
}

void QSynCnfMaintainSetting::setRebootTime(const QByteArray& time) {
  const QList<QByteArray> parts = time.split(':');
  QList<QByteArray> fields;
  for (const QByteArray& p : parts)
    if (!p.isEmpty()) fields.append(p);
  const int hour = fields.size() > 0 ? nvrxml::cInt(fields[0]) : 0;
  const int minute = fields.size() > 1 ? nvrxml::cInt(fields[1]) : 0;
  m_timeEditHourMinute->setDisplayFormat(QStringLiteral("HH:mm"));
  const QTime t(hour, minute, 0);
  if (t.isValid()) m_timeEditHourMinute->setTime(t);
}

QByteArray QSynCnfMaintainSetting::requestText() const {
  const int i = m_cbxSetTimeReboot->currentIndex();
  int enable = 1, day = i;
  if (i == 8) {
    enable = 0;
    day = 0;
  } else if (i == 0) {
    day = 8;
  } else if (i == 7) {
    day = 0;
  }
  return QByteArray("<REQUEST_PARAM\r\n") + nvrxml::attr("Enable", QByteArray::number(enable)) + "\r\n" +
         nvrxml::attr("Day", QByteArray::number(day)) + "\r\n" +
         nvrxml::attr("Time", os::timeText(m_timeEditHourMinute->time(), QStringLiteral("HH:mm")).toUtf8()) + "\r\n/>";
}

bool QSynCnfMaintainSetting::checkLogin() {
  if (nvrLoggedIn(m_host)) return true;
  nvrShowHint(m_host, tr("Hint"), tr("Please Login Device First!"));
  return false;
}

void QSynCnfMaintainSetting::onSaveBtnClicked() {
  if (!checkLogin()) return;
  if (!m_guard->mayApply()) return;
  // The NVR's answer to it comes back through the exchange (showSaveMessage).
  if (m_guard->io().saveCommand(m_host->nvrDevice(), 3025, -1,
                                {tr("Hint"), tr("Config fail"), tr("Hint"), tr("Config success")}, 0,
                                requestText()) == 0)
    m_guard->updateControls();
}

void QSynCnfMaintainSetting::showSaveMessage(const QString& title, const QString& text) {
  nvrShowHint(m_host, title, text);
}

void QSynCnfMaintainSetting::saveReported(int, bool) { m_guard->updateControls(); }

void QSynCnfMaintainSetting::ask(int recovery, const QString& question) {
  if (m_guard->saving()) return;
  m_askedRecovery = recovery;
  m_question->setTitle(tr("Hint"));
  m_question->setText(question);
  m_question->setCancelVisible(true);
  m_question->show();
}

void QSynCnfMaintainSetting::onBtnSimpleRecoveryClicked() {
  if (!checkLogin()) return;
  ask(1, tr("Restore the NVR's system configuration to factory settings? Its network settings and cloud password "
            "settings are kept."));
}

void QSynCnfMaintainSetting::onBtnFullRecoveryClicked() {
  if (!checkLogin()) return;
  ask(2, tr("Restore all of the NVR's configuration to factory settings? Its network settings and cloud password "
            "are reset too."));
}

void QSynCnfMaintainSetting::runRecovery() {
  const int recovery = m_askedRecovery;
  m_askedRecovery = 0;
  if (!recovery || !checkLogin()) return;
  ORV_DEV_INFO* dev = m_host->nvrDevice();
  if (recovery == 1) {
    // The NVR's answer comes back through the page's exchange
    // (showSaveMessage); the reboot schedule is read again once it took it.
    if (m_guard->io().saveCommand(dev, 3022, -1,
                                  {tr("Hint"), tr("Simple recovery failed"), tr("Hint"), tr("Simple recovery done")}) == 0)
      m_guard->updateControls();
    return;
  }
  // The NVR answers no factory restore: what can be told is whether it
  // was sent.
  const int handle = dev->loginHandle;
  const int r = restoreFactoryCall() ? restoreFactoryCall()(handle) : OL_Loc_RestoreFactory(handle);
  nvrShowHint(m_host, tr("Hint"),
              r < 0 ? tr("Full recovery failed") : tr("Full recovery sent: the NVR restores its factory settings."));
}
