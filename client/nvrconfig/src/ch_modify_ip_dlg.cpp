#include "ch_modify_ip_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ch_dialog_util.h"
#include "ch_text.h"
#include "nvrconfig/ch_channel_manage_widget.h"

ChannelModifyIPDlg::ChannelModifyIPDlg(QWidget* parent)
    : DropShadowWidget(parent), m_owner(qobject_cast<MainChannelManageWidget*>(parent)) {
  std::memset(&m_camera, 0, sizeof m_camera);
  setupUi();
  chui::styleCloseButton(m_btnClose);
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  connect(m_OKBtn, SIGNAL(clicked()), this, SLOT(onbtnOkClicked()));
  connect(m_CancelBtn, SIGNAL(clicked()), this, SLOT(onbtnCancleClicked()));
  m_PassWdlineEdit->setEchoMode(QLineEdit::Password);
  m_UserNamelineEdit->setEnabled(false);
  m_PassWdlineEdit->setEnabled(false);
  chui::setIPv4Validator(m_IPAddrlineEdit);
  chui::setIPv4Validator(m_NetmasklineEdit);
  chui::setIPv4Validator(m_GatewaylineEdit);
  chui::setLoginTextValidator(m_UserNamelineEdit);
  chui::setLoginTextValidator(m_PassWdlineEdit);
  chui::styleMessageLine(m_lblTextInfo);
}

ChannelModifyIPDlg::~ChannelModifyIPDlg() = default;

void ChannelModifyIPDlg::setupUi() {
  setObjectName(QStringLiteral("ChannelModifyIPDlg"));
  resize(400, 302);
  setWindowTitle(tr("ChannelModifyIPDlg"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(11, 2, 11, 11);
  auto* title = new QHBoxLayout;
  m_lblTextTitle = new QLabel(tr("Modify IPAddress"), this);
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setFixedSize(23, 23);
  title->addSpacing(23);
  title->addWidget(m_lblTextTitle, 1);
  title->addWidget(m_btnClose);
  v->addLayout(title);
  v->addSpacing(10);
  auto* grid = new QGridLayout;
  auto row = [this, grid](int r, QLabel*& label, const QString& caption, QLineEdit*& edit) {
    label = new QLabel(caption, this);
    label->setMinimumWidth(100);
    edit = new QLineEdit(this);
    edit->setFixedWidth(200);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
  };
  row(0, m_lblIPAddr, tr("IPAddress"), m_IPAddrlineEdit);
  row(1, m_lblNetmask, tr("Subnet Mask"), m_NetmasklineEdit);
  row(2, m_lblGateway, tr("Gateway"), m_GatewaylineEdit);
  row(3, m_lblUserName, tr("User Name"), m_UserNamelineEdit);
  row(4, m_lblPassWd, tr("Password"), m_PassWdlineEdit);
  chui::addCentred(v, grid);
  m_lblTextInfo = chui::addMessageLine(this, v);
  v->addStretch();
  auto* buttons = new QHBoxLayout;
  m_OKBtn = new QPushButton(tr("OK"), this);
  m_CancelBtn = new QPushButton(tr("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(m_OKBtn);
  buttons->addWidget(m_CancelBtn);
  v->addLayout(buttons);
}

void ChannelModifyIPDlg::setIpcSearchInfo(const SearchDevInfo* entry, ORV_DEV_INFO* nvr) {
  if (entry == nullptr || nvr == nullptr) return;
  forgetChange();
  m_lblTextInfo->clear();
  m_nvr = nvr;
  m_camera = *entry;
  m_lblTextTitle->setText(tr("Modify IP-") + chFieldText(m_camera.ipAddress));
  m_IPAddrlineEdit->setText(chFieldText(m_camera.ipAddress));
  m_NetmasklineEdit->setText(chFieldText(m_camera.netmask));
  m_GatewaylineEdit->setText(chFieldText(m_camera.gateway));
  m_UserNamelineEdit->setText(chFieldText(m_camera.username));
  m_PassWdlineEdit->setText(chFieldText(m_camera.password));
  const bool onvif = m_camera.protocol != 0;
  m_UserNamelineEdit->setEnabled(onvif);
  m_PassWdlineEdit->setEnabled(onvif);
  if (onvif) {
    m_NetmasklineEdit->setText(chui::nvrLanMask(nvr));
    m_GatewaylineEdit->setText(chui::nvrLanGateway(nvr));
  }
}

void ChannelModifyIPDlg::onbtnOkClicked() {
  const QString address = m_IPAddrlineEdit->text();
  const QString mask = m_NetmasklineEdit->text();
  const QString gateway = m_GatewaylineEdit->text();
  const QString user = m_UserNamelineEdit->text();
  const QString password = m_PassWdlineEdit->text();
  if (address.isEmpty()) return m_lblTextInfo->setText(tr("The IP address can not be empty"));
  if (mask.isEmpty()) return m_lblTextInfo->setText(tr("The Subnet mask can not be empty"));
  if (gateway.isEmpty()) return m_lblTextInfo->setText(tr("The Gateway can not be empty"));
  if (address == gateway) return m_lblTextInfo->setText(tr("The IP address is the same as the gateway"));
  if (user.isEmpty()) return m_lblTextInfo->setText(tr("The username cannot be empty"));
  if (password.isEmpty()) return m_lblTextInfo->setText(tr("The password cannot be empty"));
  if (!chtext::isIPv4Address(address) || !chtext::isIPv4Address(mask) || !chtext::isIPv4Address(gateway))
    return m_lblTextInfo->setText(tr("Input is not legal"));
  if (address.toUtf8() == chField(m_camera.ipAddress))
    return m_lblTextInfo->setText(tr("Modify the IP failure, please re-enter IP!"));
  switch (chui::subnetCheck(address, mask, gateway)) {
    case chui::SUBNET_INCONSISTENT:
      return m_lblTextInfo->setText(tr("IP and Subnet mask is inconsistent,now use old settings!"));
    case chui::SUBNET_INVALID_HOST: return m_lblTextInfo->setText(tr("IP address is invalid"));
    default: break;
  }
  if (m_owner) {
    char out[64] = {};
    if (m_owner->checkIPAvailable(out, address.toUtf8().constData()) != 0)
      return m_lblTextInfo->setText(tr("The IP address is occupied"));
  }
  chtext::ModifyIPFields f;
  f.protocol = m_camera.protocol == 0 ? "ZEL" : "ONVIF";
  f.oldAddress = chField(m_camera.ipAddress);
  f.newAddress = address.toUtf8();
  f.username = user.toUtf8();
  f.password = password.toUtf8();
  f.serial = chField(m_camera.serialNumber);
  f.mac = chField(m_camera.macAddress);
  f.netmask = mask.toUtf8();
  f.gateway = gateway.toUtf8();
  f.dns1 = chField(m_camera.dns1);
  f.dns2 = chField(m_camera.dns2);
  f.ctrlPort = chSearchCtrlPort(m_camera);
  const QByteArray text = chtext::modifyIPText(f);
  // The NVR's answer updates the search table (through the dialog's owner);
  // the dialog closes once the NVR confirmed the change, and otherwise says
  // why with what was typed still there.
  m_lblTextInfo->clear();
  const quint64 change = ++m_change;
  QPointer<ChannelModifyIPDlg> self(this);
  const int rc = m_owner ? m_owner->sendAddressChange(m_nvr, 3809, text,
                                                      [self, change, address, mask, gateway](const QString& failure) {
                                                        if (self && change == self->m_change)
                                                          self->onChangeAnswered(failure, address, mask, gateway);
                                                      })
                         : -1;
  if (rc == 0 && change == m_change) m_OKBtn->setEnabled(false);
  if (rc != 0 && m_owner)
    m_lblTextInfo->setText(m_owner->addressFailureText({QString::fromUtf8(f.oldAddress)},
                                                       MainChannelManageWidget::kNotSent));
}

void ChannelModifyIPDlg::onChangeAnswered(const QString& failure, const QString& address, const QString& mask,
                                          const QString& gateway) {
  m_OKBtn->setEnabled(true);
  if (!failure.isEmpty()) return m_lblTextInfo->setText(failure);
  chCopyText(m_camera.ipAddress, address);
  chCopyText(m_camera.netmask, mask);
  chCopyText(m_camera.gateway, gateway);
  m_lblTextInfo->clear();
  close();
}

void ChannelModifyIPDlg::forgetChange() {
  ++m_change;
  m_OKBtn->setEnabled(true);
}

void ChannelModifyIPDlg::onbtnCancleClicked() {
  m_lblTextInfo->clear();
  forgetChange();
  reject();
}

void ChannelModifyIPDlg::onbtnCloseclicked() {
  m_lblTextInfo->clear();
  forgetChange();
  reject();
  close();
}

void ChannelModifyIPDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  chui::paintTitleStrip(this);
}
