/*
 * Shows and saves the P2PConfig settings: cloud login, time synchronisation and, where the device
 * has one, the cloud password. The controls are made on the first onRefreshUI that finds a
 * capability record, because that record decides which parts exist; until then the control
 * pointers are null. Each refresh copies the shared RemoteCfgData record into the controls. Save
 * reads the controls, checks the password if login is on, and sends the request.
 */
#include "nw_ptz_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_config_setting.h"
#include "widgets/push_button.h"

using namespace nwpage;

// m_dialog is null when the parent is not a RemoteConfigSetting; onRefreshUI then leaves out the
// open-cloud step.
NW_Ptz_Widget::NW_Ptz_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : RemoteCfg_Widget(dev, parent), m_dialog(qobject_cast<RemoteConfigSetting*>(parent)) {}

// Defined here, where DeviceCapability is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete its object.
NW_Ptz_Widget::~NW_Ptz_Widget() = default;

QString NW_Ptz_Widget::ruleText() {
  return tr("The length is 8-16 characters,\nMust contain numbers, letters\n(can not use special symbols)");
}

void NW_Ptz_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(315);
}

int NW_Ptz_Widget::setDeviceInfo(DeviceCapability* cap) { return keepCapability(m_capability, cap, true); }

// The entries are null until initUI has made them, and stay null on a device without a cloud
// platform, so both callers test each one.
QList<QWidget*> NW_Ptz_Widget::passwordWidgets() const {
  return {m_grpPassword, m_lblPassword, m_lineEditPassword, m_lblConfirm, m_lineEditConfirm, m_lblHint};
}

void NW_Ptz_Widget::setPasswordWidgetsHidden(bool hidden) {
  for (QWidget* w : passwordWidgets())
    if (w) w->setHidden(hidden);
}

void NW_Ptz_Widget::setPasswordWidgetsEnabled(bool enabled) {
  for (QWidget* w : passwordWidgets())
    if (w) w->setEnabled(enabled);
}

void NW_Ptz_Widget::getPassword(std::string& out) const {
  out = m_lineEditPassword ? m_lineEditPassword->text().toStdString() : std::string();
}

void NW_Ptz_Widget::initUI(const DeviceCapability* cap) {
  // The page is built once; a second run would make a second set of controls and a second layout
  // on the same widget.
  if (m_built || !cap) return;
  m_built = true;
  m_layout = new QVBoxLayout(this);
  // On this path m_built is true but m_cbxLogin stays null, which is why onRefreshUI and
  // onSaveBtnClicked test the box as well.
  if (cap->NoCloudPlat) {
    m_lblNotice = new QLabel(tr("The device does not support cloud platform Settings"), this);
    m_layout->setContentsMargins(20, 30, 0, 0);
    m_layout->addWidget(m_lblNotice);
    m_layout->addStretch();
    return;
  }
  // The items are added before the signals are connected, so filling a list does not run its slot.
  // Index 0 is Disable and index 1 Enable, matching the "0" and "1" of the request.
  auto combo = [this] {
    auto* c = new QComboBox(this);
    c->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Disable")));
    c->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Enable")));
    c->setFixedWidth(200);
    return c;
  };
  m_cbxLogin = combo();
  m_cbxSync = combo();
  connect(m_cbxLogin, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_Ptz_Widget::onClickedComboBoxLoginCloudMng);
  connect(m_cbxSync, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_Ptz_Widget::onClickedComboBoxSyncTime);
  auto* spacer = new QLabel(QString(), this);
  auto* settingGrid = new QGridLayout();
  settingGrid->setContentsMargins(20, 0, 100, 0);
  settingGrid->addWidget(new QLabel(tr("Login Cloudhost"), this), 1, 0);
  settingGrid->addWidget(m_cbxLogin, 1, 1);
  settingGrid->addWidget(spacer, 1, 2, 1, 2);
  settingGrid->addWidget(new QLabel(tr("Syn. Time"), this), 2, 0);
  settingGrid->addWidget(m_cbxSync, 2, 1);
  settingGrid->addWidget(spacer, 2, 2, 1, 2);
  settingGrid->setColumnStretch(2, 1);

  m_grpCloud = new QGroupBox(tr("Cloudhost Config"), this);
  m_grpCloud->setFixedSize(550, 120);
  m_grpCloud->setStyleSheet("QGroupBox::title{color:green;}");
  auto* cloudLayout = new QVBoxLayout(m_grpCloud);
  cloudLayout->addLayout(settingGrid);
  cloudLayout->addLayout(new QGridLayout());
  cloudLayout->addStretch(1);
  // 550 x 120, wider where a translated row needs it.
  m_grpCloud->setFixedSize(QSize(550, 120).expandedTo(m_grpCloud->minimumSizeHint()));

  m_grpPassword = new QGroupBox(tr("CloudPassword Config"), this);
  // The three lines of the rule text stand beside the two edits unwrapped:
  // at least 550 x 110, wider where a translation needs it.
  m_grpPassword->setMinimumSize(550, 110);
  m_grpPassword->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  m_grpPassword->setStyleSheet("QGroupBox::title{color:green;}");
  m_lblPassword = new QLabel(tr("Password"), this);
  m_lblConfirm = new QLabel(tr("Password Confim"), this);
  auto edit = [this] {
    auto* e = new QLineEdit(this);
    e->setEchoMode(QLineEdit::Password);
    // The same upper limit that checkPassword applies.
    e->setMaxLength(16);
    return e;
  };
  m_lineEditPassword = edit();
  m_lineEditConfirm = edit();
  m_lblHint = new QLabel(QString(), this);
  auto* passwordGrid = new QGridLayout(m_grpPassword);
  passwordGrid->setContentsMargins(30, 0, 0, 0);
  passwordGrid->addWidget(m_lblPassword, 0, 0);
  passwordGrid->addWidget(m_lineEditPassword, 0, 1);
  passwordGrid->addWidget(m_lblHint, 0, 2, 2, 1);
  passwordGrid->addWidget(m_lblConfirm, 1, 0);
  passwordGrid->addWidget(m_lineEditConfirm, 1, 1);
  passwordGrid->setColumnStretch(0, 1);
  passwordGrid->setColumnStretch(1, 3);
  passwordGrid->setColumnStretch(2, 4);

  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &NW_Ptz_Widget::onSaveBtnClicked);

  m_layout->addWidget(m_grpCloud);
  if (cap->CLOUD_PASSWORD) {
    setPasswordWidgetsHidden(false);
    m_layout->addWidget(m_grpPassword, 0, Qt::AlignLeft);
    m_passwordShown = true;
  } else {
    // The group exists but is in no layout here, so it has to be hidden or it would be drawn over
    // the page's corner.
    setPasswordWidgetsHidden(true);
    m_passwordShown = false;
  }
  m_layout->addWidget(m_btnSave);
  m_layout->addWidget(new QWidget(this));
  m_layout->setContentsMargins(5, 5, 5, 5);
  m_layout->addSpacing(20);
  m_layout->addStretch();
  setButtonFixedSize(m_btnSave);
}

void NW_Ptz_Widget::onRefreshUI() {
  if (!m_capability) return;
  initUI(m_capability.get());
  if (m_capability->NoCloudPlat || !m_cbxLogin) return;
  const RcP2pConfig& p2p = RemoteCfgData::getInstance()->p2pConfig;
  // Only "0" counts as off; any other text shows as Enable. SyncTime is read the same way below.
  if (p2p.Enable == "0") {
    m_cbxLogin->setCurrentIndex(0);
    // Cleared here as well as in the slot, because the slot runs only when the index really
    // changes.
    m_lineEditPassword->clear();
    m_lineEditConfirm->clear();
    m_lblHint->setText(ruleText());
    setPasswordWidgetsEnabled(false);
  } else {
    m_cbxLogin->setCurrentIndex(1);
    m_lineEditPassword->setText(QString::fromStdString(p2p.Passwd));
    m_lineEditConfirm->setText(QString::fromStdString(p2p.PasswdConfirm));
    m_lblHint->setText(ruleText());
    setPasswordWidgetsEnabled(true);
  }
  m_cbxSync->setCurrentIndex(p2p.SyncTime == "0" ? 0 : 1);
  // A one-time wish of the dialog to show the page with login switched on. Dropping the flag lets
  // the next refresh follow the store again. It comes after the stored values so that it can
  // override them; the change is on screen only until Save.
  if (m_dialog && m_dialog->openCloudFlag()) {
    m_dialog->setOpenCloudFlag(false);
    m_cbxLogin->setCurrentIndex(1);
  }
}

// When called directly, this also brings the box in line with the index. Setting an index that is
// already current emits no signal, so the slot does not call itself endlessly.
void NW_Ptz_Widget::onClickedComboBoxLoginCloudMng(int index) {
  if (!m_cbxLogin) return;
  if (index != 0) {
    m_cbxLogin->setCurrentIndex(1);
    m_enable = "1";
  } else {
    m_cbxLogin->setCurrentIndex(0);
    m_enable = "0";
    m_lineEditPassword->clear();
    m_lineEditConfirm->clear();
    m_lblHint->setText(ruleText());
  }
  setPasswordWidgetsEnabled(index != 0);
}

void NW_Ptz_Widget::onClickedComboBoxSyncTime(int index) {
  if (!m_cbxSync) return;
  m_cbxSync->setCurrentIndex(index != 0 ? 1 : 0);
  m_syncTime = index != 0 ? "1" : "0";
}

// Compares byte values, so a non-ASCII letter, whose UTF-8 bytes lie outside these ranges, is
// refused. "abcd1234" passes; "12345678" fails for lack of a letter.
bool NW_Ptz_Widget::hasLettersAndDigits(const std::string& text) {
  if (text.empty()) return false;
  bool digit = false, letter = false;
  for (unsigned char c : text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      letter = true;
    else
      return false;
  }
  return digit && letter;
}

// The first test that fails supplies the hint: "abc12" is refused for its 5 characters before its
// contents are looked at. Returns 0 and leaves the hint alone if all tests pass, otherwise -1.
int NW_Ptz_Widget::checkPassword(const std::string& password, const std::string& confirmation) {
  QString reason;
  if (password.empty() || confirmation.empty())
    reason = tr("Please enter your password");
  else if (password.size() < 8 || password.size() > 16 || confirmation.size() < 8 || confirmation.size() > 16)
    reason = tr("The length is 8-16 characters");
  else if (!hasLettersAndDigits(password) || !hasLettersAndDigits(confirmation))
    reason = tr("Must contain numbers, letters \n(can not use special symbols)");
  else if (password != confirmation)
    reason = tr("The secret of the \ntwo inputs is inconsistent");
  if (reason.isEmpty()) return 0;
  if (m_lblHint) m_lblHint->setText(reason);
  return -1;
}

void NW_Ptz_Widget::onSaveBtnClicked() {
  if (!m_built || !m_cbxLogin) return;
  m_enable = m_cbxLogin->currentIndex() != 0 ? "1" : "0";
  m_syncTime = m_cbxSync->currentIndex() != 0 ? "1" : "0";
  RemoteCfgData* store = RemoteCfgData::getInstance();
  QStringList lines = {"<P2PConfig", attr("Enable", m_enable), attr("SyncTime", m_syncTime)};
  // A device without a cloud password gets neither User nor Passwd in the request.
  if (m_passwordShown) {
    const std::string password = m_lineEditPassword->text().toStdString();
    const std::string confirmation = m_lineEditConfirm->text().toStdString();
    // With login off nothing is checked, since the edits were emptied when the page went to
    // Disable.
    if (m_enable == "1") {
      if (checkPassword(password, confirmation) != 0) return;
      m_lblHint->clear();
      store->p2pConfig.Enable = "1";
    } else {
      store->p2pConfig.Enable = "0";
    }
    lines << attr("User", QStringLiteral("admin")) << attr("Passwd", password);
  }
  lines << "/>";
  m_io.saveSet(m_device, 335, m_channel, lines.join('\n').toUtf8(), {tr("Error"), tr("Configuration failure"), QString(), QString()});
}

void NW_Ptz_Widget::resizeEvent(QResizeEvent* e) {
  // A resize can come before initUI has run, or on the page that only shows the notice; m_btnSave
  // is null then.
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnSave);
}
