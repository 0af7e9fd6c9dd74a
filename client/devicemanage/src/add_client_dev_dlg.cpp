#include "devicemanage/add_client_dev_dlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "device/reachability_check.h"
#include "devicemanage/device_manage_widget.h"
#include "dialog_frame.h"
#include "dialog_look.h"
#include "dm_internal.h"
#include "function/client_types.h"
#include "os/time_text.h"
#include "ostradb/cms_db.h"
#include "widgets/line_edit_password.h"

using namespace devmanage;

AddClientDevDlg::AddClientDevDlg(QWidget* parent) : DropShadowWidget(parent) {
  setupUi();
  applyDropShadow(this);
  skinCloseButton(m_btnClose, QStringLiteral("mw_closeA.png"));
  connect(m_btnClose, &QPushButton::clicked, this, &AddClientDevDlg::onbtnCloseclicked);
  connect(m_OKBtn, &QPushButton::clicked, this, &AddClientDevDlg::onbtnOkClicked);
  connect(m_CancelBtn, &QPushButton::clicked, this, &AddClientDevDlg::onbtnCancleClicked);
  connect(m_DevTypeCmbBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &AddClientDevDlg::onCbxChannelTypeCurrentIndexChanged);
  initControls();
  m_check = new ReachabilityCheck(this);
  connect(m_check, &ReachabilityCheck::finished, this, &AddClientDevDlg::onCheckFinished);
  for (QLineEdit* e : {m_DevNamelineEdit, m_IPlineEdit, m_VideoPortlineEdit, m_UserNamelineEdit,
                       static_cast<QLineEdit*>(m_PassWdlineEdit)})
    connect(e, &QLineEdit::textEdited, this, &AddClientDevDlg::formEdited);
  for (QComboBox* c : {m_DevTypeCmbBox, m_ProtocolCmbBox, m_ChannelTypeCmbBox})
    connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AddClientDevDlg::formEdited);
}

AddClientDevDlg::~AddClientDevDlg() = default;

void AddClientDevDlg::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("AddClientDevDlg"));
  resize(392, 511);
  const DialogFrame frame = buildDialogFrame(this, m_lblTextTitle, m_btnClose);
  auto* grid = newFieldGrid();
  int row = 0;
  auto add = [&](QLabel*& l, const char* ln, QWidget* input) {
    l = new QLabel(this);
    l->setObjectName(QLatin1String(ln));
    grid->addWidget(l, row, 0);
    grid->addWidget(input, row, 1);
    ++row;
  };
  auto edit = [&](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    return e;
  };
  auto combo = [&](const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    return c;
  };
  add(m_lblDevName, "m_lblDevName", m_DevNamelineEdit = edit("m_DevNamelineEdit"));
  add(m_lblIP, "m_lblIP", m_IPlineEdit = edit("m_IPlineEdit"));
  add(m_lblVideoPort, "m_lblVideoPort", m_VideoPortlineEdit = edit("m_VideoPortlineEdit"));
  add(m_lblDevType, "m_lblDevType", m_DevTypeCmbBox = combo("m_DevTypeCmbBox"));
  add(m_lblProtocol, "m_lblProtocol", m_ProtocolCmbBox = combo("m_ProtocolCmbBox"));
  add(m_lblChannelType, "m_lblChannelType", m_ChannelTypeCmbBox = combo("m_ChannelTypeCmbBox"));
  add(m_lblGroup, "m_lblGroup", m_GroupCmbBox = combo("m_GroupCmbBox"));
  add(m_lblUserName, "m_lblUserName", m_UserNamelineEdit = edit("m_UserNamelineEdit"));
  m_PassWdlineEdit = new QLineEditPassword(this);
  m_PassWdlineEdit->setObjectName(QStringLiteral("m_PassWdlineEdit"));
  add(m_lblPassword, "m_lblPassword", m_PassWdlineEdit);
  frame.body->addLayout(grid);
  m_lblTextInfo = addInfoLabel(this, frame.body);
  m_lblTextInfo->setWordWrap(true);
  m_checkProgress = new QProgressBar(this);
  m_checkProgress->setObjectName(QStringLiteral("m_checkProgress"));
  m_checkProgress->setRange(0, 0);  // busy: the check has no steps to count
  m_checkProgress->setTextVisible(false);
  m_checkProgress->setFixedHeight(8);
  QSizePolicy keep = m_checkProgress->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  m_checkProgress->setSizePolicy(keep);
  m_checkProgress->hide();
  frame.body->addWidget(m_checkProgress);
  addOkCancelRow(this, frame.body, m_OKBtn, m_CancelBtn, 0);
  m_OKBtn->setAutoDefault(true);
  m_OKBtn->setDefault(true);
  frame.outer->addLayout(frame.body, 1);
  setTabOrder(m_DevNamelineEdit, m_IPlineEdit);
  setTabOrder(m_IPlineEdit, m_VideoPortlineEdit);
  setTabOrder(m_VideoPortlineEdit, m_DevTypeCmbBox);
  setTabOrder(m_DevTypeCmbBox, m_GroupCmbBox);
  setTabOrder(m_GroupCmbBox, m_UserNamelineEdit);
  setTabOrder(m_UserNamelineEdit, m_PassWdlineEdit);
  setTabOrder(m_PassWdlineEdit, m_OKBtn);
  setTabOrder(m_OKBtn, m_CancelBtn);
  setTabOrder(m_CancelBtn, m_btnClose);
  setWindowTitle(tr("AddClientDevDlg"));
  m_lblTextTitle->setText(tr("Add Device"));
  m_lblDevName->setText(tr("Device name"));
  m_lblIP->setText(tr("IP"));
  m_lblVideoPort->setText(tr("Video Port"));
  m_lblDevType->setText(tr("Device Type"));
  m_lblProtocol->setText(tr("protocol"));
  m_lblChannelType->setText(tr("Channel Type"));
  m_lblGroup->setText(tr("Group"));
  m_lblUserName->setText(tr("User Name"));
  m_lblPassword->setText(tr("Password"));
  m_OKBtn->setText(tr("OK"));
  m_CancelBtn->setText(tr("Cancel"));
}

void AddClientDevDlg::initControls() {
  resetInputs({m_DevNamelineEdit, m_IPlineEdit, m_UserNamelineEdit, m_PassWdlineEdit}, m_lblTextInfo);
  m_PassWdlineEdit->setEchoMode(QLineEdit::Password);
  m_DevTypeCmbBox->addItem(tr("IPC"), 0);
  m_DevTypeCmbBox->addItem(tr("NVR"), 1);
  m_DevTypeCmbBox->setCurrentIndex(0);
  m_ChannelTypeCmbBox->addItem(tr("Single Channel"));
  m_ChannelTypeCmbBox->addItem(tr("Dual channel"));
  m_ChannelTypeCmbBox->setCurrentIndex(0);
  loadGroups();
  // "address:port" reaches a device that answers on a port of its own.
  m_IPlineEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(deviceAddressPattern()), m_IPlineEdit));
  setNoCjkValidator(m_UserNamelineEdit);
  setNoCjkValidator(m_PassWdlineEdit);
  m_UserNamelineEdit->setMaxLength(31);
  m_PassWdlineEdit->setMaxLength(31);
  m_VideoPortlineEdit->setValidator(new QIntValidator(0, 65535, this));
  m_VideoPortlineEdit->setText(QStringLiteral("554"));
  m_UserNamelineEdit->setText(QStringLiteral("admin"));
  m_ProtocolCmbBox->addItem(QStringLiteral("ZEL"), 0);
  m_ProtocolCmbBox->addItem(QStringLiteral("ONVIF"), 1);
  connect(m_ProtocolCmbBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &AddClientDevDlg::slotProtocolCmbBoxCurIndexChanged);
  // The device's own port goes with the address, never into "Video Port".
  explainAddressFields(m_IPlineEdit, m_VideoPortlineEdit, false);
}

void AddClientDevDlg::loadGroups() {
  QStringList names;
  if (DeviceRegistry* reg = registry()) reg->getGroupNames(&names, false);
  m_GroupCmbBox->addItems(names);
  m_GroupCmbBox->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void AddClientDevDlg::onCbxChannelTypeCurrentIndexChanged(int index) {
  const bool nvr = index == 1;
  // The hidden rows keep their place, so that nothing moves under the pointer.
  for (QWidget* w : {static_cast<QWidget*>(m_lblChannelType), static_cast<QWidget*>(m_ChannelTypeCmbBox),
                     static_cast<QWidget*>(m_lblProtocol), static_cast<QWidget*>(m_ProtocolCmbBox)}) {
    QSizePolicy keep = w->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    w->setSizePolicy(keep);
  }
  m_lblChannelType->setVisible(!nvr);
  m_ChannelTypeCmbBox->setVisible(!nvr);
  m_lblProtocol->setVisible(!nvr);
  m_ProtocolCmbBox->setVisible(!nvr);
}

void AddClientDevDlg::slotProtocolCmbBoxCurIndexChanged(int) {
  const int data = m_ProtocolCmbBox->currentData().toInt();
  if (data == 0) {
    m_VideoPortlineEdit->setText(QStringLiteral("554"));
    m_lblVideoPort->setText(tr("Video Port"));
    m_ChannelTypeCmbBox->setEnabled(true);
    explainAddressFields(nullptr, m_VideoPortlineEdit, false);
  } else if (data == 1) {
    m_lblVideoPort->setText(tr("Port"));
    explainAddressFields(nullptr, m_VideoPortlineEdit, true);
    m_VideoPortlineEdit->setText(QStringLiteral("80"));
    m_ChannelTypeCmbBox->setCurrentIndex(0);
    m_ChannelTypeCmbBox->setEnabled(false);
  }
}

int AddClientDevDlg::devKindFromTypeName(const char* typeName) {
  if (!typeName) return 0;
  static const struct {
    const char* name;
    int kind;
  } kinds[] = {{"IPC", 0}, {"NVR", 1}, {"DVS", 5}, {"Decoder", 6}, {"Mdecode", 7}};
  for (const auto& k : kinds)
    if (std::strcmp(typeName, k.name) == 0) return k.kind;
  return 0;
}

bool AddClientDevDlg::checkIPAddress(const QString& text) { return splitDeviceAddress(text, nullptr, nullptr); }

void AddClientDevDlg::onbtnOkClicked() {
  if (isChecking()) return;
  QString host;
  int port = 0;
  if (!checkForm(&host, &port)) return;
  if (m_addAnyway) {
    // The user's word on a device that did not answer.
    if (addNewDevice() != -1) accept();
    return;
  }
  setChecking(true);
  m_lblTextInfo->setText(tr("Checking the device..."));
  m_check->start(host, port);
}

bool AddClientDevDlg::isChecking() const { return m_check && m_check->isRunning(); }

void AddClientDevDlg::setChecking(bool checking) {
  m_checkProgress->setVisible(checking);
  m_OKBtn->setEnabled(!checking);
  for (QWidget* w : {static_cast<QWidget*>(m_DevNamelineEdit), static_cast<QWidget*>(m_IPlineEdit),
                     static_cast<QWidget*>(m_VideoPortlineEdit), static_cast<QWidget*>(m_DevTypeCmbBox),
                     static_cast<QWidget*>(m_ProtocolCmbBox), static_cast<QWidget*>(m_ChannelTypeCmbBox),
                     static_cast<QWidget*>(m_GroupCmbBox), static_cast<QWidget*>(m_UserNamelineEdit),
                     static_cast<QWidget*>(m_PassWdlineEdit)})
    w->setEnabled(!checking);
}

void AddClientDevDlg::onCheckFinished(bool reachable, const QString& reason) {
  setChecking(false);
  if (reachable) {
    m_lblTextInfo->clear();
    if (addNewDevice() != -1) accept();
    return;
  }
  m_addAnyway = true;
  m_OKBtn->setText(tr("Add Anyway"));
  m_lblTextInfo->setText(tr("%1. Add the device anyway?").arg(reason));
}

void AddClientDevDlg::formEdited() {
  if (!m_addAnyway) return;
  m_addAnyway = false;
  m_OKBtn->setText(tr("OK"));
  m_lblTextInfo->clear();
}

bool AddClientDevDlg::checkForm(QString* host, int* port) {
  const QString name = m_DevNamelineEdit->text(), address = m_IPlineEdit->text(), portText = m_VideoPortlineEdit->text();
  const QString group = m_GroupCmbBox->currentText(), type = m_DevTypeCmbBox->currentText();
  const QString user = m_UserNamelineEdit->text(), password = m_PassWdlineEdit->text();
  if (name.isEmpty() || address.isEmpty() || password.isEmpty() || user.isEmpty() || type.isEmpty() ||
      group.isEmpty() || portText.isEmpty()) {
    m_lblTextInfo->setText(tr("The Device information is incomplete, please confirm"));
    return false;
  }
  int addressPort = 0, portValue = 0;
  if (!splitDeviceAddress(address, host, &addressPort) || !parsePortField(portText, &portValue)) {
    m_lblTextInfo->setText(tr("Input is not legal"));
    return false;
  }
  if (DeviceRegistry* reg = registry(); reg && reg->devInfo(address)) {
    m_lblTextInfo->setText(tr("The device has been added!"));
    return false;
  }
  // Where the device answers: the port in the address, else the kind's own.
  int kind = m_DevTypeCmbBox->currentData().toInt() == 1 ? 1 : devKindFromTypeName(type.toUtf8().left(127).constData());
  if (kind == 0 && m_ProtocolCmbBox->currentData().toInt() == 1) kind = 8;
  *port = addressPort > 0 ? addressPort : (kind == 1 ? 555 : (kind == 8 ? portValue : 8091));
  return true;
}

void AddClientDevDlg::onbtnCancleClicked() {
  // During a check Cancel ends the check; the form stays as typed.
  if (isChecking()) {
    m_check->cancel();
    setChecking(false);
    m_lblTextInfo->setText(tr("The check was cancelled; nothing was added"));
    return;
  }
  reject();
}

int AddClientDevDlg::addNewDevice() {
  auto* page = qobject_cast<DeviceManageWidget*>(parentWidget());
  std::unique_ptr<ORV_DEV_INFO[]> record(new ORV_DEV_INFO[1]);
  ORV_DEV_INFO* dev = &record[0];
  DeviceRegistry::initDevInfo(dev);
  dev->dbId = 0;
  DbDevInfo row;
  std::memset(&row, 0, sizeof row);
  const QString name = m_DevNamelineEdit->text(), typed = m_IPlineEdit->text(), port = m_VideoPortlineEdit->text();
  const QString group = m_GroupCmbBox->currentText(), type = m_DevTypeCmbBox->currentText();
  const QString user = m_UserNamelineEdit->text(), password = m_PassWdlineEdit->text();
  if (name.isEmpty() || typed.isEmpty() || password.isEmpty() || user.isEmpty() || type.isEmpty() ||
      group.isEmpty() || port.isEmpty()) {
    m_lblTextInfo->setText(tr("The Device information is incomplete, please confirm"));
    return -1;
  }
  // Stored and compared in one form: "127.000.000.001:p" is "127.0.0.1:p".
  const QString address = normalizedDeviceAddress(typed);
  int addressPort = 0;
  if (address.isEmpty() || !splitDeviceAddress(address, nullptr, &addressPort)) {
    m_lblTextInfo->setText(tr("Input is not legal"));
    return -1;
  }
  fitText(row.name, name.toUtf8());
  fitText(dev->devName, name.toUtf8());
  fitText(row.key, address.toUtf8());
  fitText(dev->key, address.toUtf8());
  if (DeviceRegistry* reg = registry(); reg && reg->devInfo(address)) {
    m_lblTextInfo->setText(tr("The device has been added!"));
    return -1;
  }
  int portValue = 0;
  if (!parsePortField(port, &portValue)) {
    m_lblTextInfo->setText(tr("Input is not legal"));
    return -1;
  }
  row.rtspPort = portValue;
  dev->rtspPort = portValue;
  fitText(row.user, user.toUtf8());
  fitText(row.password, password.toUtf8());
  fitText(dev->user, user.toUtf8());
  fitText(dev->password, password.toUtf8());
  // The type choice carries its kind; its shown text may be translated.
  int kind = m_DevTypeCmbBox->currentData().toInt() == 1 ? 1 : devKindFromTypeName(type.toUtf8().left(127).constData());
  if (kind == 0 && m_ProtocolCmbBox->currentData().toInt() == 1) kind = 8;
  dev->type = kind;
  row.type = kind;
  if (kind == 0 || kind == 8) {
    if (m_ChannelTypeCmbBox->currentIndex() == 0) {
      row.channelMode = 1;
    } else {
      row.channelMode = 2;
      dev->feature = 1;
      dev->channelCount = 2;
    }
  }
  const QByteArray id =
      "DV_" + os::timeText(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddhhmmsszzz")).toLatin1();
  fitText(row.devId, id);
  fitText(dev->devId, id);
  fitText(row.groupName, group.toUtf8());
  fitText(dev->groupName, group.toUtf8());
  dev->devPort = kind == 1 ? 555 : (kind == 8 ? portValue : 8091);
  // A port in the address is where the device answers (the key names it, as
  // the LAN search names a device on a port of its own).
  if (addressPort > 0) dev->devPort = addressPort;
  row.devPort = dev->devPort;
  if (cms_db_saveDevices(g_localUserName, &row, 1, 0) != 0 || row.status < 0) {
    m_lblTextInfo->setText(tr("The device could not be saved, please try again"));
    return -1;
  }
  dev->dbId = row.id;
  m_addedKey = address;
  if (page) {
    page->addDevRow(dev, false);
    page->removeFromSearchTable(dev, 1);
  }
  if (QWidget* mw = g_mainWindow.load())
    QCoreApplication::postEvent(mw, new KalmoraEvent(EVENT_DEVICES_ADDED, reinterpret_cast<qint64>(record.release()), 1));
  return 0;
}

void AddClientDevDlg::onbtnCloseclicked() {
  m_check->cancel();
  close();
  reject();
}

void AddClientDevDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  paintDialogBody(this, 5, true);
}
