#include "sy_system_maintain_widget.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QVBoxLayout>

#include <cstring>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "device/remote_cfg_request.h"
#include "ostradb/cms_db.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_config_setting.h"
#include "widgets/push_button.h"

namespace {

SY_SystemMaintain_Widget::Confirm& confirmHook() {
  static SY_SystemMaintain_Widget::Confirm hook;
  return hook;
}

// Factory mode: any of the low four run-mode bits of the stored client
// configuration of "admin". The dialog has read it already when it is the
// parent (and tests set it there).
bool factoryModeFor(QWidget* parent) {
  if (auto* dlg = qobject_cast<RemoteConfigSetting*>(parent)) return dlg->factoryMode();
  DbSystemConfig row;
  std::memset(&row, 0, sizeof row);
  return cms_db_getSystemConfig("admin", &row) == 0 && (row.runModeFlags & 0xF) != 0;
}

bool distributorSimpleRestore(const ORV_DEV_INFO* dev) { return dev && dev->capDistributorSimpleRestore; }

}  // namespace

void SY_SystemMaintain_Widget::setConfirm(Confirm confirm) { confirmHook() = std::move(confirm); }

SY_SystemMaintain_Widget::SY_SystemMaintain_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : RemoteCfg_Widget(dev, parent), m_factoryMode(factoryModeFor(parent)) {
  initUI();
}

SY_SystemMaintain_Widget::~SY_SystemMaintain_Widget() = default;

void SY_SystemMaintain_Widget::initUI() {
  auto button = [this](const QString& text) {
    auto* b = new PushButton(this);
    b->setText(text);
    b->setImageName(g_appDirPath + "/Skin/Default/MainWinodw/mw_button");
    b->setFixedSize(100, 23);
    return b;
  };
  m_btnSimple = button(tr("SimpleRecovery"));
  connect(m_btnSimple, &QPushButton::clicked, this, &SY_SystemMaintain_Widget::onSimpleRecoveryBtnClicked);
  m_lblSimple = new QLabel(distributorSimpleRestore(m_device)
                               ? tr("Simply restore device parameters(Retain the binding relationship, save Ethernet "
                                    "and password config)")
                               : tr("Simply restore device parameters(save Ethernet and password config)"),
                           this);
  m_btnFull = button(tr("FullRecovery"));
  connect(m_btnFull, &QPushButton::clicked, this, &SY_SystemMaintain_Widget::onFullRecoveryBtnClicked);
  m_lblFull = new QLabel(tr("Completely restore device parameters to factory settings"), this);
  m_btnReboot = button(tr("Reboot"));
  connect(m_btnReboot, &QPushButton::clicked, this, &SY_SystemMaintain_Widget::onRebootAsked);
  m_btnHardware = button(tr("HWDefRecovery"));
  connect(m_btnHardware, &QPushButton::clicked, this, &SY_SystemMaintain_Widget::onHardwareDefaultsRecoveryBtnClicked);
  m_lblHardware = new QLabel(tr("Hardware default values recovery"), this);
  m_lblHardware->adjustSize();
  m_lblWarning = new QLabel(tr("(Do not operate without professional)"), this);
  QFont font = m_lblWarning->font();
  font.setPointSize(16);
  m_lblWarning->setFont(font);
  QPalette palette = m_lblWarning->palette();
  palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red, Qt::SolidPattern));
  m_lblWarning->setPalette(palette);
  if (isCloudDevice(m_device)) {
    m_btnFull->hide();
    m_lblFull->hide();
  }

  gridLayout = new QGridLayout();
  gridLayout->addWidget(m_btnSimple, 0, 0);
  gridLayout->addWidget(m_lblSimple, 0, 1);
  gridLayout->addWidget(m_btnFull, 1, 0);
  gridLayout->addWidget(m_lblFull, 1, 1);
  if (m_factoryMode) {
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->addWidget(m_btnHardware);
    horizontalLayout->addWidget(m_lblHardware);
    horizontalLayout->addWidget(m_lblWarning);
    horizontalLayout->addStretch();
    gridLayout->addLayout(horizontalLayout, 2, 0, 1, 2);
    gridLayout->addWidget(m_btnReboot, 4, 0);
  } else {
    m_btnHardware->hide();
    m_lblHardware->hide();
    m_lblWarning->hide();
    gridLayout->addWidget(m_btnReboot, 3, 0);
  }
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(0, 10, 0, 0);
  gridLayout->setColumnStretch(1, 1);

  m_grpMaintain = new QGroupBox(tr("SystemMaintain"), this);
  m_grpMaintain->setStyleSheet("QGroupBox::title{color:green;}");
  auto* verticalLayout_2 = new QVBoxLayout(m_grpMaintain);
  verticalLayout_2->addLayout(gridLayout);
  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->addWidget(m_grpMaintain);
  verticalLayout->addStretch();
}

bool SY_SystemMaintain_Widget::oneStepHardwareRestore() const {
  return g_runMode != 0 && m_capability && m_capability->support_maintian_restore;
}

void SY_SystemMaintain_Widget::setDevice(ORV_DEV_INFO* dev) {
  if (dev != m_device) m_factoryReset.reset();
  RemoteCfg_Widget::setDevice(dev);
  if (oneStepHardwareRestore()) readByCommand(1700);
}

int SY_SystemMaintain_Widget::setDeviceInfo(DeviceCapability* cap) {
  if (!cap) return -1;
  if (!m_capability) m_capability = std::make_unique<DeviceCapability>();
  *m_capability = *cap;
  if (oneStepHardwareRestore()) m_btnHardware->setText(tr("Factory hardware restored"));
  return 0;
}

void SY_SystemMaintain_Widget::onRefreshUI(const QString& xml, int code) {
  if (code != 1700) return;
  QDomDocument doc;
  if (!doc.setContent(xml)) return;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return;
  const QString codes = root.attribute("FuncCode");
  if (codes.isEmpty()) return;
  m_funcCodes = codes.split(QLatin1Char(','));  // empty parts kept, no trimming
}

void SY_SystemMaintain_Widget::setHardwareDefaultsRecoveryText(const QString& text) {
  m_lblHardware->setText(text);
  m_lblHardware->adjustSize();
}

void SY_SystemMaintain_Widget::factoryResetAnswered(const RequestOutcome& o) {
  // The device's result decides (0: done; -1: no serial number; any other
  // value: failed).
  if (o.taken() || (o.kind == RequestOutcome::Refused && o.sent)) {
    showFactoryResetResult(o.result);
    return;
  }
  // Not known to have happened: nothing follows.
  const QString message = tr("The factory reset was not confirmed: %1")
                              .arg(o.sent ? tr("the device did not answer.") : tr("the command could not be sent."));
  setHardwareDefaultsRecoveryText(message);
  QMessageBox::information(this, QCoreApplication::translate("RemoteConfigSetting", "Hint"), message, QMessageBox::Ok);
}

void SY_SystemMaintain_Widget::showFactoryResetResult(int result) {
  // The dialog's texts, as they were when it showed them.
  const QString message =
      result == 0    ? QCoreApplication::translate("RemoteConfigSetting", "Factory reset succeed")
      : result == -1 ? QCoreApplication::translate("RemoteConfigSetting",
                                                   "Factory reset failed(Failed to get the serial number)")
                     : QCoreApplication::translate("RemoteConfigSetting", "Factory reset failed");
  setHardwareDefaultsRecoveryText(message);
  QMessageBox::information(this, QCoreApplication::translate("RemoteConfigSetting", "Hint"), message, QMessageBox::Ok);
  reboot();
}

bool SY_SystemMaintain_Widget::confirm(const QString& text) {
  return confirmHook() ? confirmHook()(this, text)
                       : QMessageBox::question(this, tr("Hint"), text, QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::No) == QMessageBox::Yes;
}

// A recovery resets the device's settings: asked first; its outcome is the
// device's answer (the dialog reboots the device only after one it took).
void SY_SystemMaintain_Widget::sendRecovery(int code) {
  const SaveTexts texts{tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")};
  // A torn answer is not the device taking it: no reboot follows.
  m_io.saveCommand(m_device, code, m_channel, texts, 0, QByteArray(""), PageExchange::isAnswerDocument);
}

void SY_SystemMaintain_Widget::onSimpleRecoveryBtnClicked() {
  if (!confirm(tr("Restore the device's settings (network and accounts kept) and restart it?"))) return;
  sendRecovery(distributorSimpleRestore(m_device) ? 1801 : 1096);
}

void SY_SystemMaintain_Widget::onFullRecoveryBtnClicked() {
  if (!confirm(tr("Restore every setting of the device to its factory values and restart it?"))) return;
  sendRecovery(1002);
}

void SY_SystemMaintain_Widget::onRebootAsked() {
  if (!confirm(tr("Restart the device now?"))) return;
  reboot();
}

int SY_SystemMaintain_Widget::reboot() {
  // The device goes down once it took it: no success box.
  return m_io.saveCommand(m_device, 1007, m_channel, {tr("Error"), tr("Configuration failure"), QString(), QString()});
}

void SY_SystemMaintain_Widget::onHardwareDefaultsRecoveryBtnClicked() {
  const bool face = m_funcCodes.contains(QStringLiteral("4"));
  const bool plate = m_funcCodes.contains(QStringLiteral("5"));
  RemoteCfgRequest* rq = RemoteCfgRequest::getInstance();
  if (oneStepHardwareRestore() && !face && !plate) {
    const int sent = rq->sendHardwareCommand(m_device, 1206, 0, "");
    setHardwareDefaultsRecoveryText(tr("Reseting..."));
    m_factoryReset = DeviceRequest::sentBy(m_device, 1206, -1, sent,
                                           [this](const RequestOutcome& o) { factoryResetAnswered(o); });
    return;
  }
  if (face || plate) {
    const QString text = face && plate ? tr("dev contain humanface and licesplate funcode, please confirm")
                         : face        ? tr("dev contain humanface funcode, please confirm")
                                       : tr("dev contain licesplate funcode, please confirm");
    setHardwareDefaultsRecoveryText(text);
    // The device loses the licences of those functions: the text asks the
    // user to confirm, so nothing is sent until the user does.
    const bool yes = confirmHook() ? confirmHook()(this, text)
                                   : QMessageBox::question(this, tr("Hint"), text, QMessageBox::Yes | QMessageBox::No,
                                                           QMessageBox::No) == QMessageBox::Yes;
    if (!yes) return;
  }
  // The full recovery, then, once the device took it, the hardware
  // defaults: one save reported from both answers; a refused recovery sends
  // no hardware defaults, and the reboot follows only when the device took
  // both. Hardware defaults refused after the recovery was taken say that
  // the recovery is in force.
  ORV_DEV_INFO* const dev = m_device;
  const int channel = m_channel;
  m_io.saveWith(1100, [&](DeviceRequestGroup& g) {
    if (!g.add([&](DeviceRequest::Done done) {
          return DeviceRequest::command(dev, 1002, channel, QByteArray(""), std::move(done));
        }))
      return;
    // The step leaves later: the device is held, not its record's address.
    g.then([held = DeviceHold(dev), channel](DeviceRequest::Done done) {
      return DeviceRequest::command(held, 1100, channel, QByteArray(""), std::move(done));
    });
  }, {tr("Error"), tr("Configuration failure"), QString(), QString(),
      tr("The parameters were restored to the factory settings; the hardware defaults were not."),
      tr("The parameters were restored to the factory settings; the hardware defaults went unanswered and may or may "
         "not have been restored.")});
}

void SY_SystemMaintain_Widget::saveReported(int code, bool succeeded) {
  RemoteCfg_Widget::saveReported(code, succeeded);
  if (code == 1100 && succeeded) reboot();
}

void SY_SystemMaintain_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  // The screen's button size, widened where a caption would be cut
  // ("SimpleRecovery", "Factory hardware restored").
  for (PushButton* b : {m_btnSimple, m_btnFull, m_btnReboot, m_btnHardware}) {
    setButtonFixedSize(b);
    const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 16;
    if (needed > b->width()) b->setFixedWidth(needed);
  }
}
