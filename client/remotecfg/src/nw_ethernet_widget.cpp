#include "nw_ethernet_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

using namespace nwpage;

NW_Ethernet_Widget::NW_Ethernet_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

NW_Ethernet_Widget::~NW_Ethernet_Widget() = default;

void NW_Ethernet_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(305);
}

int NW_Ethernet_Widget::setDeviceInfo(DeviceCapability* cap) { return keepCapability(m_capability, cap); }

QLineEdit* NW_Ethernet_Widget::addressEdit() {
  auto* e = new QLineEdit(this);
  e->setFixedWidth(200);
  e->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kIpv4Pattern)), e));
  return e;
}

void NW_Ethernet_Widget::initUI() {
  if (!m_capability || m_built) return;
  const RcLanConfig& lan = RemoteCfgData::getInstance()->lanConfig;
  const bool allNet = m_capability->ALL_NET_CONNECT, mtu = m_capability->NETWORK_MTU_ADD;
  m_lblEmpty = new QLabel(QString(), this);
  m_lineEditMac = new QLineEdit(this);
  m_lineEditMac->setMaxLength(31);
  m_lineEditMac->setFixedWidth(200);
  if (allNet) {
    m_cbxAllNet = new QComboBox(this);
    m_cbxAllNet->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Disable")));
    m_cbxAllNet->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Enable")));
    m_cbxAllNet->setFixedWidth(200);
    m_cbxAllNet->setCurrentIndex(lan.AllNetConnectEnable == "0" ? 0 : 1);
    connect(m_cbxAllNet, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NW_Ethernet_Widget::onClickedComboBoxAllNet);
  }
  m_cbxDhcp = new QComboBox(this);
  m_cbxDhcp->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Disable")));
  m_cbxDhcp->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Enable")));
  m_cbxDhcp->setFixedWidth(200);
  m_cbxDhcp->setCurrentIndex(lan.DHCP == "0" ? 0 : 1);
  connect(m_cbxDhcp, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_Ethernet_Widget::onClickedComboBoxStartDHCP);
  m_lineEditIp = addressEdit();
  m_lineEditIp->setMaxLength(31);
  m_lineEditGateway = addressEdit();
  m_lineEditMask = addressEdit();
  m_lineEditDns1 = addressEdit();
  m_lineEditDns2 = addressEdit();
  if (mtu) {
    m_lineEditMtu = new QLineEdit(this);
    m_lineEditMtu->setFixedWidth(200);
    m_lineEditMtu->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kNumberPattern)), m_lineEditMtu));
  }

  m_gridLayout = new QGridLayout();
  m_gridLayout->setContentsMargins(20, 0, 100, 0);
  struct Row {
    QString label;
    QWidget* field;
    bool wide;  // the spacer reaches column 4 too
  };
  std::vector<Row> rows = {{tr("MAC Address"), m_lineEditMac, false}};
  if (allNet) rows.push_back({tr("ALL NET Connect"), m_cbxAllNet, false});
  rows.push_back({tr("DHCP Function"), m_cbxDhcp, false});
  rows.push_back({tr("IP Address"), m_lineEditIp, false});
  rows.push_back({tr("Gateway"), m_lineEditGateway, true});
  rows.push_back({tr("Net Mask"), m_lineEditMask, true});
  rows.push_back({tr("DNS1"), m_lineEditDns1, true});
  rows.push_back({tr("DNS2"), m_lineEditDns2, true});
  if (mtu) rows.push_back({tr("MTU"), m_lineEditMtu, true});
  int r = 1;
  for (const Row& row : rows) {
    m_gridLayout->addWidget(new QLabel(row.label, this), r, 0);
    m_gridLayout->addWidget(row.field, r, 1);
    m_gridLayout->addWidget(m_lblEmpty, r, 2, 1, row.wide ? 3 : 2);
    ++r;
  }
  m_gridLayout->setColumnStretch(2, 1);

  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &NW_Ethernet_Widget::onSaveBtnClicked);
  m_grpEthernet = new QGroupBox(tr("Ethernet Setup"), this);
  m_grpEthernet->setStyleSheet("QGroupBox::title{color:green;}");
  auto* groupLayout = new QVBoxLayout(m_grpEthernet);
  groupLayout->addLayout(m_gridLayout);
  groupLayout->addLayout(new QGridLayout());
  groupLayout->addStretch(1);

  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setContentsMargins(5, 5, 5, 5);
  verticalLayout->addWidget(m_grpEthernet);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(m_btnSave);
  buttons->addStretch();
  verticalLayout->addLayout(buttons);
  verticalLayout->addWidget(new QWidget(this));
  verticalLayout->addSpacing(20);
  verticalLayout->addStretch();
  setButtonFixedSize(m_btnSave);
  m_built = true;
}

void NW_Ethernet_Widget::onRefreshUI() {
  if (!m_capability) return;
  initUI();
  const RcLanConfig& lan = RemoteCfgData::getInstance()->lanConfig;
  const bool manual = lan.DHCP == "0";
  {
    const QSignalBlocker block(m_cbxDhcp);
    m_cbxDhcp->setCurrentIndex(manual ? 0 : 1);
  }
  setAddressFieldsEnabled(manual);
  if (m_capability->ALL_NET_CONNECT && m_cbxAllNet) {
    const QSignalBlocker block(m_cbxAllNet);
    m_cbxAllNet->setCurrentIndex(lan.AllNetConnectEnable == "0" ? 0 : 1);
  }
  m_lineEditMac->setText(QString::fromStdString(lan.MacAddress));
  m_lineEditIp->setText(QString::fromStdString(lan.IPAddress));
  m_lineEditMask->setText(QString::fromStdString(lan.Netmask));
  m_lineEditGateway->setText(QString::fromStdString(lan.Gateway));
  m_lineEditDns1->setText(QString::fromStdString(lan.DNS1));
  m_lineEditDns2->setText(QString::fromStdString(lan.DNS2));
  if (m_capability->NETWORK_MTU_ADD && m_lineEditMtu) m_lineEditMtu->setText(QString::fromStdString(lan.MTU));
}

void NW_Ethernet_Widget::setAddressFieldsEnabled(bool on) {
  for (QLineEdit* e : {m_lineEditIp, m_lineEditMask, m_lineEditGateway, m_lineEditDns1, m_lineEditDns2})
    if (e) e->setEnabled(on);
}

void NW_Ethernet_Widget::onClickedComboBoxStartDHCP(int index) {
  if (!m_cbxDhcp) return;
  const QSignalBlocker block(m_cbxDhcp);
  if (index == 0) {
    m_cbxDhcp->setCurrentIndex(0);
    setAddressFieldsEnabled(true);
    m_dhcp = "0";
  } else {
    m_cbxDhcp->setCurrentIndex(1);
    setAddressFieldsEnabled(false);
    m_dhcp = "1";
  }
}

void NW_Ethernet_Widget::onClickedComboBoxAllNet(int index) {
  if (!m_capability || !m_capability->ALL_NET_CONNECT || !m_cbxAllNet) return;
  const QSignalBlocker block(m_cbxAllNet);
  m_cbxAllNet->setCurrentIndex(index == 0 ? 0 : 1);
  m_allNet = index == 0 ? "0" : "1";
}

bool NW_Ethernet_Widget::refuse(const QString& message) {
  inform(this, tr("Error"), message);
  return false;
}

void NW_Ethernet_Widget::onSaveBtnClicked() {
  if (!m_capability || !m_built) return;
  auto take = [](QLineEdit* e, std::string& into) {
    into = e->text().toStdString();
    return into.c_str();
  };
  if (!isValidMac(take(m_lineEditMac, m_mac))) return void(refuse(tr("Illegal mac address")));
  if (!isValidIp(take(m_lineEditIp, m_ip), false)) return void(refuse(tr("Illegal IP address")));
  if (!isValidIp(take(m_lineEditMask, m_mask), true)) return void(refuse(tr("Illegal subnet mask")));
  if (!isValidIp(take(m_lineEditGateway, m_gateway), false)) return void(refuse(tr("Illegal gateway address")));
  if (isSubnetInconsistent(m_lineEditIp->text(), m_lineEditGateway->text(), m_lineEditMask->text()))
    return void(refuse(tr("IP, Gateway and Subnet mask is inconsistent")));
  if (!isValidIp(take(m_lineEditDns1, m_dns1), false)) return void(refuse(tr("Illegal dns1")));
  // The second DNS is optional: empty or 0.0.0.0 means none, as the device reports it.
  take(m_lineEditDns2, m_dns2);
  const bool noDns2 = m_dns2.empty() || m_dns2 == "0.0.0.0";
  if (!noDns2 && !isValidIp(m_dns2.c_str(), false)) return void(refuse(tr("Illegal dns2")));
  m_dhcp = m_cbxDhcp->currentIndex() != 0 ? "1" : "0";
  const bool allNet = m_capability->ALL_NET_CONNECT && m_cbxAllNet;
  if (allNet) m_allNet = m_cbxAllNet->currentIndex() != 0 ? "1" : "0";
  const bool mtu = m_capability->NETWORK_MTU_ADD && m_lineEditMtu;
  if (mtu) {
    take(m_lineEditMtu, m_mtu);
    const long value = leadingNumber(m_lineEditMtu->text());
    if (value < 576 || value > 1500) return void(refuse(tr("MTU can only be between 576 and 1500")));
  }
  QStringList lines = {"<LANConfig", attr("MacAddress", m_mac), attr("DHCP", m_dhcp)};
  if (allNet) lines << attr("AllNetConnectEnable", m_allNet);
  if (mtu) lines << attr("MTU", m_mtu);
  lines << attr("IPAddress", m_ip) << attr("Netmask", m_mask) << attr("Gateway", m_gateway) << attr("DNS1", m_dns1)
        << attr("DNS2", m_dns2) << "/>";
  // A save the device takes is followed by the network restart; a failure is reported here.
  m_io.saveSet(m_device, 325, m_channel, lines.join('\n').toUtf8(), {tr("Error"), tr("Configuration failure"), QString(), QString()});
}

bool NW_Ethernet_Widget::isValidMac(const char* text) {
  if (!text || std::strlen(text) != 17) return false;
  int digits = 0;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) {
      ++digits;
    } else if (c == ':' && digits == 2) {
      digits = 0;
    } else {
      return false;
    }
  }
  return true;
}

bool NW_Ethernet_Widget::isValidIp(const char* text, bool isMask) {
  if (!text) return false;
  const size_t len = std::strlen(text);
  if (len > 15 || len < 7) return false;
  unsigned n[4] = {0, 0, 0, 0};
  std::sscanf(text, "%u.%u.%u.%u", &n[0], &n[1], &n[2], &n[3]);
  if (n[0] == 0) return false;
  for (unsigned v : n)
    if (v > 255) return false;
  if (n[3] == 0 && !isMask) return false;
  return true;
}

bool NW_Ethernet_Widget::isSubnetInconsistent(const QString& ip, const QString& gateway, const QString& mask) {
  const in_addr_t a = inet_addr(ip.toLatin1().constData());
  const in_addr_t g = inet_addr(gateway.toLatin1().constData());
  const in_addr_t m = inet_addr(mask.toLatin1().constData());
  return (a & m) != (g & m);
}

void NW_Ethernet_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnSave);
}
