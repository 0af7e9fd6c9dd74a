#include "devicemanage/modify_net_info_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "device/lan_search.h"
#include "devicemanage/device_manage_widget.h"
#include "dialog_frame.h"
#include "dialog_look.h"

using namespace devmanage;

ModifyNetInfoDlg::ModifyNetInfoDlg(QWidget* parent) : DropShadowWidget(parent) {
  setupUi();
  applyDropShadow(this);
  skinCloseButton(m_btnClose, QStringLiteral("mw_closeA.png"));
  connect(m_btnClose, &QPushButton::clicked, this, &ModifyNetInfoDlg::onbtnCloseclicked);
  connect(m_OKBtn, &QPushButton::clicked, this, &ModifyNetInfoDlg::onbtnOkClicked);
  connect(m_CancelBtn, &QPushButton::clicked, this, &ModifyNetInfoDlg::onbtnCancleClicked);
  for (QLineEdit* e : {m_IPAddrlineEdit, m_NetmasklineEdit, m_GatewaylineEdit, m_DNS1lineEdit, m_DNS2lineEdit})
    setNoCjkValidator(e);
}

ModifyNetInfoDlg::~ModifyNetInfoDlg() = default;

void ModifyNetInfoDlg::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("ModifyNetInfoDlg"));
  resize(447, 344);
  DialogFrameLook look;
  look.outerName = "verticalLayout";
  look.bodyName = "verticalLayout_2";
  look.titleSpacing = 0;
  const DialogFrame frame = buildDialogFrame(this, m_lblTextTitle, m_btnClose, look);
  auto* form = newFieldForm();
  addFormRow(this, form, m_lblIPAddr, "m_lblIPAddr", m_IPAddrlineEdit, "m_IPAddrlineEdit");
  addFormRow(this, form, m_lblNetmask, "m_lblNetmask", m_NetmasklineEdit, "m_NetmasklineEdit");
  addFormRow(this, form, m_lblGateway, "m_lblGateway", m_GatewaylineEdit, "m_GatewaylineEdit");
  addFormRow(this, form, m_lblDNS1, "m_lblDNS1", m_DNS1lineEdit, "m_DNS1lineEdit");
  addFormRow(this, form, m_lblDNS2, "m_lblDNS2", m_DNS2lineEdit, "m_DNS2lineEdit");
  frame.body->addLayout(form, 1);
  m_lblTextInfo = addInfoLabel(this, frame.body);
  paintMessageRed(m_lblTextInfo);
  addOkCancelRow(this, frame.body, m_OKBtn, m_CancelBtn, 0);
  frame.outer->addLayout(frame.body, 1);
  setTabOrder(m_IPAddrlineEdit, m_NetmasklineEdit);
  setTabOrder(m_NetmasklineEdit, m_GatewaylineEdit);
  setTabOrder(m_GatewaylineEdit, m_DNS1lineEdit);
  setTabOrder(m_DNS1lineEdit, m_DNS2lineEdit);
  setTabOrder(m_DNS2lineEdit, m_OKBtn);
  setTabOrder(m_OKBtn, m_CancelBtn);
  setTabOrder(m_CancelBtn, m_btnClose);
  setWindowTitle(tr("ModifyNetInfoDlg"));
  m_lblTextTitle->setText(tr("Modify IPAddress"));
  m_lblIPAddr->setText(tr("IPAddress"));
  m_lblNetmask->setText(tr("Subnet Mask"));
  m_lblGateway->setText(tr("Gateway"));
  m_lblDNS1->setText(tr("DNS1"));
  m_lblDNS2->setText(tr("DNS2"));
  m_OKBtn->setText(tr("OK"));
  m_CancelBtn->setText(tr("Cancel"));
}

void ModifyNetInfoDlg::setDeviceInfo(ORV_SEARCH_DEV_INFO* record, int searchIndex) {
  m_record = record;
  m_searchIndex = searchIndex;
  if (!record) return;
  m_lblTextTitle->setText(tr("Modify IP-") + searchText(record->ip));
  m_IPAddrlineEdit->setText(searchText(record->ip));
  m_NetmasklineEdit->setText(searchText(record->mask));
  m_GatewaylineEdit->setText(searchText(record->gateway));
  m_DNS1lineEdit->setText(searchText(record->dns1));
  m_DNS2lineEdit->setText(searchText(record->dns2));
}

void ModifyNetInfoDlg::onbtnOkClicked() {
  if (!m_record) return;
  const QString ip = m_IPAddrlineEdit->text(), mask = m_NetmasklineEdit->text(), gw = m_GatewaylineEdit->text();
  const QString dns1 = m_DNS1lineEdit->text(), dns2 = m_DNS2lineEdit->text();
  auto refuse = [this](const QString& text) { m_lblTextInfo->setText(text); };
  if (ip.isEmpty()) return refuse(tr("The IP address can not be empty"));
  if (mask.isEmpty()) return refuse(tr("The Subnet mask can not be empty"));
  if (gw.isEmpty()) return refuse(tr("The Gateway can not be empty"));
  if (dns1.isEmpty()) return refuse(tr("The DNS1 can not be empty"));
  if (dns2.isEmpty()) return refuse(tr("The DNS2 can not be empty"));
  if (ip == gw) return refuse(tr("The IP address is the same as the gateway"));
  const QByteArray ip8 = ip.toUtf8().left(63), mask8 = mask.toUtf8().left(63), gw8 = gw.toUtf8().left(63);
  if (auto* page = qobject_cast<DeviceManageWidget*>(parentWidget())) {
    if (page->isSearchedDevIP(ip8) || page->isAddedDevName(ip8))
      return refuse(tr("The input IP address has been assigned to the device"));
  }
  const uint32_t a = inetAddrNet(QString::fromUtf8(ip8)), m = inetAddrNet(QString::fromUtf8(mask8)),
                 g = inetAddrNet(QString::fromUtf8(gw8));
  if ((m & g) != (m & a)) return refuse(tr("IP and Subnet mask is inconsistent,now use old settings!"));
  const uint32_t host = a & ~m;
  // The subnet's own address and its broadcast address are no host addresses.
  if (host == 0 || host == (~m)) return refuse(tr("IP address is invalid"));
  ORV_SEARCH_DEV_INFO changed = *m_record;
  changed.dhcp = 0;
  setSearchText(changed.ip, ip8);
  setSearchText(changed.mask, mask8);
  setSearchText(changed.gateway, gw8);
  setSearchText(changed.dns1, dns1.toUtf8());
  setSearchText(changed.dns2, dns2.toUtf8());
  if (lan::modifyNetParam(m_searchIndex, &changed) != 0)
    return refuse(tr("The device did not take the new settings"));
  *m_record = changed;
  accept();
}

void ModifyNetInfoDlg::onbtnCancleClicked() {
  m_lblTextInfo->setText(tr(""));
  reject();
}

void ModifyNetInfoDlg::onbtnCloseclicked() {
  m_lblTextInfo->setText(tr(""));
  reject();
  close();
}

void ModifyNetInfoDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  paintDialogBody(this, 5, true);
}
