#include "net_ethernet_setting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopWidget>
#include <QDomDocument>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>

#include <arpa/inet.h>

#include <cstring>

#include "core/log_writer.h"
#include "net_cloud_pw_set.h"
#include "device/remote_cfg_request.h"
#include "core/dev_info.h"
#include "sys_xml.h"
#include "widgets/message_box.h"

namespace {

const char* const kIpv4 =
    "^([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?"
    "\\d\\d?|2[0-4]\\d|25[0-5])$";

// Copies an answer's text into a record field, cut to fit (never overrun).
template <size_t N>
void store(char (&field)[N], const QString& text) {
  QByteArray b = text.toUtf8();
  if (b.size() > static_cast<int>(N) - 1) b.truncate(static_cast<int>(N) - 1);
  std::memset(field, 0, N);
  std::memcpy(field, b.constData(), static_cast<size_t>(b.size()));
}

QString attr(const char* name, const QString& value) {
  return QLatin1String(name) + "=\"" + value.toHtmlEscaped() + "\"";
}

}  // namespace

QSysCnfEthernetSetting::QSysCnfEthernetSetting(int pageId, QWidget* parent)
    : QWidget(parent), m_nvrConfig(qobject_cast<CNVRConfig*>(parent)), m_pageId(pageId) {
  setupUi();
  m_cloudPwSetDlg = new QEthernetCloudPwSet(this);
  m_lineEditCloudID->setReadOnly(true);
  m_lineEditCloudState->setReadOnly(true);
  connect(m_btnSave, SIGNAL(clicked()), this, SLOT(onSaveBtnClicked()));
  m_guard = new NvrPageGuard(this);
  m_guard->setMessenger([this](const QString& text) { hint(text); });
  m_guard->addSaveControl(m_btnSave);
  m_guard->io().setPresenter(this, NvrPageGuard::saveReasons());
  connect(m_btnCloudPwSet, SIGNAL(clicked()), this, SLOT(onCloudPwSetBtnClicked()));
  m_lineEditMacAddress->setEnabled(false);
  m_lineEditCloudID->setEnabled(false);
  m_lineEditCloudState->setEnabled(false);
  for (QLineEdit* e : {m_lineEditIPAddress, m_lineEditSubnetMask, m_lineEditGateway, m_lineEditFirstDNS,
                       m_lineEditSecondDNS})
    e->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kIpv4)), e));
  connect(m_AutoGetIPChkBox, SIGNAL(clicked()), this, SLOT(ChkBoxAutoGetIP()));
  connect(m_MultipleIPChkBox, SIGNAL(clicked()), this, SLOT(ChkBoxMultipleIP()));
  connect(m_ConflictSelfAdaChkBox, SIGNAL(clicked()), this, SLOT(ChkBoxConflictSelfAda()));
  connect(m_cbxLanMode, SIGNAL(currentIndexChanged(int)), this, SLOT(CmbBoxLanModeChanged()));
  connect(m_lineEditIPAddress, SIGNAL(editingFinished()), this, SLOT(FinishIPAddrEdit()));
  connect(m_lineEditSubnetMask, SIGNAL(editingFinished()), this, SLOT(FinishSubnetMaskEdit()));
  connect(m_lineEditGateway, SIGNAL(editingFinished()), this, SLOT(FinishGatewayEdit()));
  m_btnCloudPwSet->hide();
  m_cbxLanMode->addItem(QStringLiteral("LAN1"));
  m_cbxLanMode->addItem(QStringLiteral("LAN2"));
  m_cbxLanMode->setCurrentIndex(0);
  m_cbxDefaultRoute->addItem(QStringLiteral("LAN1"));
  m_cbxDefaultRoute->addItem(QStringLiteral("LAN2"));
  m_cbxDefaultRoute->setCurrentIndex(0);
  m_cbxLanMode->hide();
  m_labelDefaultRoute->hide();
  m_cbxDefaultRoute->hide();
  m_lanInfo[0] = TNVR_LanInfo();
  m_lanInfo[1] = TNVR_LanInfo();
  m_lineEditMTUSet->setMaxLength(4);
  m_lineEditMTUSet->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), m_lineEditMTUSet));
}

QSysCnfEthernetSetting::~QSysCnfEthernetSetting() = default;

void QSysCnfEthernetSetting::setupUi() {
  setObjectName(QStringLiteral("QSysCnfEthernetSetting"));
  setWindowTitle(QStringLiteral("QSysCnfEthernetSetting"));
  resize(526, 599);
  gridLayout = new QGridLayout(this);
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  auto label = [this](const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    return e;
  };
  auto check = [this](const char* name) {
    auto* c = new QCheckBox(this);
    c->setObjectName(QLatin1String(name));
    return c;
  };
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0, 13, 1);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 8, 16, 1);

  m_labelMultipleIP = label("m_labelMultipleIP", tr("Multiple IP Address Setting"));
  m_MultipleIPChkBox = check("m_MultipleIPChkBox");
  m_cbxLanMode = new QComboBox(this);
  m_cbxLanMode->setObjectName(QStringLiteral("m_cbxLanMode"));
  gridLayout->addWidget(m_labelMultipleIP, 0, 1);
  gridLayout->addWidget(m_MultipleIPChkBox, 0, 2);
  gridLayout->addWidget(m_cbxLanMode, 0, 3, 1, 5);

  m_labelAutoGetIP = label("m_labelAutoGetIP", tr("DHCP"));
  m_AutoGetIPChkBox = check("m_AutoGetIPChkBox");
  m_labelConflictSelfAda = label("m_labelConflictSelfAda", tr("ConflictSelf-adaption"));
  m_ConflictSelfAdaChkBox = check("m_ConflictSelfAdaChkBox");
  gridLayout->addWidget(m_labelAutoGetIP, 2, 1);
  gridLayout->addWidget(m_AutoGetIPChkBox, 1, 2, 2, 3);
  gridLayout->addWidget(m_labelConflictSelfAda, 2, 4, 1, 3);
  gridLayout->addWidget(m_ConflictSelfAdaChkBox, 1, 7, 2, 1);

  const struct {
    const char* labelName;
    QString text;
    const char* editName;
    QLineEdit** edit;
  } rows[] = {
      {"m_labelIPAddress", tr("IP Address"), "m_lineEditIPAddress", &m_lineEditIPAddress},
      {"m_labelSubnetMask", tr("Subnet Mask"), "m_lineEditSubnetMask", &m_lineEditSubnetMask},
      {"m_labelGateway", tr("Gateway"), "m_lineEditGateway", &m_lineEditGateway},
      {"m_labelMacAddress", tr("MAC Address"), "m_lineEditMacAddress", &m_lineEditMacAddress},
      {"m_labelFirstDNS", tr("Primary DNS"), "m_lineEditFirstDNS", &m_lineEditFirstDNS},
      {"m_labelSecondDNS", tr("Secondary DNS"), "m_lineEditSecondDNS", &m_lineEditSecondDNS},
  };
  QLabel** labels[] = {&m_labelIPAddress, &m_labelSubnetMask, &m_labelGateway,
                       &m_labelMacAddress, &m_labelFirstDNS, &m_labelSecondDNS};
  for (int i = 0; i < 6; ++i) {
    *labels[i] = label(rows[i].labelName, rows[i].text);
    *rows[i].edit = edit(rows[i].editName);
    gridLayout->addWidget(*labels[i], 3 + i, 1);
    gridLayout->addWidget(*rows[i].edit, 3 + i, 2, 1, 6);
  }
  m_labelMTUSet = label("m_labelMTUSet", tr("MTU setting"));
  m_lineEditMTUSet = edit("m_lineEditMTUSet");
  m_labelMTUInfo = new QLabel(tr("(600~1500)"), this);
  m_labelMTUInfo->setObjectName(QStringLiteral("m_labelMTUInfo"));
  gridLayout->addWidget(m_labelMTUSet, 9, 1);
  gridLayout->addWidget(m_lineEditMTUSet, 9, 2, 1, 3);
  gridLayout->addWidget(m_labelMTUInfo, 9, 5, 1, 3);

  m_labelCloudID = label("m_labelCloudID", tr("Device Cloud ID"));
  m_lineEditCloudID = edit("m_lineEditCloudID");
  m_btnCloudPwSet = new QPushButton(tr("Cloud password settings"), this);
  m_btnCloudPwSet->setObjectName(QStringLiteral("m_btnCloudPwSet"));
  gridLayout->addWidget(m_labelCloudID, 10, 1);
  gridLayout->addWidget(m_lineEditCloudID, 10, 2, 1, 3);
  gridLayout->addWidget(m_btnCloudPwSet, 10, 5, 1, 3);

  m_labelCloudState = label("m_labelCloudState", tr("Cloud State"));
  m_lineEditCloudState = edit("m_lineEditCloudState");
  gridLayout->addWidget(m_labelCloudState, 11, 1);
  gridLayout->addWidget(m_lineEditCloudState, 11, 2, 1, 6);

  m_labelDefaultRoute = label("m_labelDefaultRoute", tr("Default Route"));
  m_cbxDefaultRoute = new QComboBox(this);
  m_cbxDefaultRoute->setObjectName(QStringLiteral("m_cbxDefaultRoute"));
  gridLayout->addWidget(m_labelDefaultRoute, 12, 1);
  gridLayout->addWidget(m_cbxDefaultRoute, 12, 2, 1, 6);

  m_lblTextInfo = new QLabel(QString(), this);
  m_lblTextInfo->setObjectName(QStringLiteral("m_lblTextInfo"));
  m_lblTextInfo->setStyleSheet(QStringLiteral("color:red;"));
  gridLayout->addWidget(m_lblTextInfo, 13, 1, 1, 7);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line, 14, 1, 1, 7);
  m_btnSave = new QPushButton(tr("Apply"), this);
  m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
  gridLayout->addWidget(m_btnSave, 15, 6, 1, 2);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 16, 1, 1, 7);

  QWidget* order[] = {m_lineEditIPAddress, m_lineEditSubnetMask, m_lineEditGateway, m_lineEditMacAddress,
                      m_lineEditFirstDNS,  m_lineEditSecondDNS,  m_lineEditMTUSet,  m_lineEditCloudID,
                      m_btnCloudPwSet,     m_lineEditCloudState, m_cbxDefaultRoute, m_btnSave,
                      m_MultipleIPChkBox,  m_cbxLanMode,         m_AutoGetIPChkBox, m_ConflictSelfAdaChkBox};
  for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i) setTabOrder(order[i - 1], order[i]);
}

void QSysCnfEthernetSetting::onNvrAnswer(int code, const char* xml) {
  if (code == 2005)
    parseResponse(xml);
  else if (code == 2515 && m_cloudPwSetDlg)
    m_cloudPwSetDlg->parseCloudConfig(xml);
}

TNVR_LanInfo& QSysCnfEthernetSetting::shownRecord() { return m_lanInfo[m_cbxLanMode->currentIndex() == 0 ? 0 : 1]; }

void QSysCnfEthernetSetting::setAddressControlsEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_lineEditIPAddress, m_lineEditSubnetMask, m_lineEditGateway,
                                                     m_lineEditFirstDNS, m_lineEditSecondDNS, m_ConflictSelfAdaChkBox})
    w->setEnabled(on);
}

void QSysCnfEthernetSetting::hint(const QString& text) {
  QNvrWebMessageBox* box = m_nvrConfig ? m_nvrConfig->getMessageBox() : nullptr;
  if (!box) return;
  box->setTitle(tr("Hint"));
  box->setText(text);
  box->show();
}


void QSysCnfEthernetSetting::resetForDevice() {
  // The previous NVR's addresses, MAC, DNS and cloud ID must never reach
  // this one: the page holds nothing until this NVR's answer is read.
  m_guard->reset();
  m_cloudReads.clear();
  m_lanInfo[0] = TNVR_LanInfo();
  m_lanInfo[1] = TNVR_LanInfo();
  for (QLineEdit* e : {m_lineEditIPAddress, m_lineEditSubnetMask, m_lineEditGateway, m_lineEditMacAddress,
                       m_lineEditFirstDNS, m_lineEditSecondDNS, m_lineEditMTUSet, m_lineEditCloudID,
                       m_lineEditCloudState})
    e->clear();
  m_AutoGetIPChkBox->setChecked(false);
  m_ConflictSelfAdaChkBox->setChecked(false);
  m_MultipleIPChkBox->setChecked(false);
  m_lblTextInfo->clear();
  if (m_cloudPwSetDlg) m_cloudPwSetDlg->reset();
}

void QSysCnfEthernetSetting::parseResponse(const char* xml) {
  m_lblTextInfo->clear();
  if (!m_nvrConfig || !m_nvrConfig->getDevice()) return;
  QDomDocument doc;
  // The page's settings are read only from a whole answer that holds the
  // first LAN: Apply sends every field, so a half-read answer would write
  // the rest as empty or as the previous NVR's.
  if (!xml || !doc.setContent(QStringLiteral("<MESSAGE_BODY>") + QString::fromUtf8(xml) + "</MESSAGE_BODY>") ||
      doc.documentElement().firstChildElement(QStringLiteral("LANConfig")).isNull()) {
    m_guard->markUnread();
    return;
  }
  const QDomElement root = doc.documentElement();
  // Apply writes these back (the address mode, the conflict switch, the MTU,
  // the LAN mode and default route): one the NVR garbled is not read as 0.
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString tag = c.tagName();
    const bool readable =
        tag == QLatin1String("LANConfig")        ? nvrxml::numbersReadable(c, {"DHCP", "ConflictSelfAda", "MTU"})
        : tag == QLatin1String("NetworkLanMode") ? nvrxml::numbersReadable(c, {"Mode", "DefaultGateWayIndex"})
        : tag == QLatin1String("LAN1Config")     ? nvrxml::numbersReadable(c, {"DHCP", "ConflictSelfAda"})
                                                 : true;
    if (!readable) {
      m_guard->markUnread();
      return;
    }
  }
  auto num = [](const QDomElement& e, const char* name) { return e.attribute(QLatin1String(name)).toInt(); };
  auto text = [](const QDomElement& e, const char* name) { return e.attribute(QLatin1String(name)); };
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    const QString tag = c.tagName();
    if (tag == QLatin1String("LANConfig")) {
      TNVR_LanInfo& lan = m_lanInfo[0];
      const int dhcp = num(c, "DHCP"), login = num(c, "Login"), conflict = num(c, "ConflictSelfAda");
      lan.dhcp = dhcp;
      lan.conflictSelfAda = conflict;
      lan.mtu = num(c, "MTU");
      store(lan.ipAddress, text(c, "IPAddress"));
      store(lan.netmask, text(c, "Netmask"));
      store(lan.gateway, text(c, "Gateway"));
      store(lan.macAddress, text(c, "MacAddress"));
      m_AutoGetIPChkBox->setChecked(dhcp == 1);
      setAddressControlsEnabled(dhcp != 1);
      m_ConflictSelfAdaChkBox->setChecked(conflict == 1);
      m_lineEditIPAddress->setText(text(c, "IPAddress"));
      m_lineEditSubnetMask->setText(text(c, "Netmask"));
      m_lineEditGateway->setText(text(c, "Gateway"));
      m_lineEditMacAddress->setText(text(c, "MacAddress"));
      m_lineEditFirstDNS->setText(text(c, "DNS1"));
      m_lineEditSecondDNS->setText(text(c, "DNS2"));
      m_lineEditMTUSet->setText(text(c, "MTU"));
      if (login == 1)
        m_lineEditCloudState->setText(tr("Online"));
      else if (login == 0)
        m_lineEditCloudState->setText(tr("Offline"));
      m_lineEditCloudID->setText(text(c, "CloundID"));
    } else if (tag == QLatin1String("NetworkLanMode")) {
      const bool multiple = num(c, "Mode") != 0;
      m_MultipleIPChkBox->setChecked(multiple);
      if (m_nvrConfig) m_nvrConfig->setMultipleIPEnabled(multiple);
      m_cbxLanMode->setVisible(multiple);
      m_labelDefaultRoute->setVisible(multiple);
      m_cbxDefaultRoute->setVisible(multiple);
      m_cbxDefaultRoute->setCurrentIndex(num(c, "DefaultGateWayIndex"));
    } else if (tag == QLatin1String("LAN1Config")) {
      TNVR_LanInfo& lan = m_lanInfo[1];
      lan.dhcp = num(c, "DHCP");
      store(lan.ipAddress, text(c, "IPAddress"));
      store(lan.netmask, text(c, "Netmask"));
      store(lan.gateway, text(c, "Gateway"));
      store(lan.macAddress, text(c, "MacAddress"));
      lan.conflictSelfAda = num(c, "ConflictSelfAda");
    }
  }
  m_guard->markRead();
}

void QSysCnfEthernetSetting::CmbBoxLanModeChanged() {
  if (!m_MultipleIPChkBox->isChecked()) return;
  const int index = m_cbxLanMode->currentIndex();
  const TNVR_LanInfo& lan = m_lanInfo[index == 0 ? 0 : 1];
  const QString suffix = index == 0 ? QStringLiteral("-LAN1") : QStringLiteral("-LAN2");
  m_lineEditIPAddress->setText(QString::fromUtf8(lan.ipAddress));
  m_lineEditSubnetMask->setText(QString::fromUtf8(lan.netmask));
  m_lineEditGateway->setText(QString::fromUtf8(lan.gateway));
  m_lineEditMacAddress->setText(QString::fromUtf8(lan.macAddress));
  if (index == 0) m_lineEditMTUSet->setText(QString::number(lan.mtu));
  if (lan.dhcp == 0)
    m_AutoGetIPChkBox->setChecked(false);
  else if (lan.dhcp == 1)
    m_AutoGetIPChkBox->setChecked(true);
  m_ConflictSelfAdaChkBox->setChecked(lan.conflictSelfAda == 1);
  m_AutoGetIPChkBox->setEnabled(index == 0);
  m_labelConflictSelfAda->setText(tr("ConflictSelf-adaption") + suffix);
  ChkBoxAutoGetIP();
}

void QSysCnfEthernetSetting::ChkBoxAutoGetIP() {
  const Qt::CheckState state = m_AutoGetIPChkBox->checkState();
  if (state == Qt::Unchecked)
    setAddressControlsEnabled(true);
  else if (state == Qt::Checked)
    setAddressControlsEnabled(false);
  shownRecord().dhcp = state == Qt::Checked ? 1 : 0;
}

void QSysCnfEthernetSetting::ChkBoxConflictSelfAda() {
  shownRecord().conflictSelfAda = m_ConflictSelfAdaChkBox->isChecked() ? 1 : 0;
}

void QSysCnfEthernetSetting::ChkBoxMultipleIP() {
  const Qt::CheckState state = m_MultipleIPChkBox->checkState();
  if (state == Qt::PartiallyChecked) return;
  const bool on = state == Qt::Checked;
  m_cbxLanMode->setVisible(on);
  m_labelDefaultRoute->setVisible(on);
  m_cbxDefaultRoute->setVisible(on);
}

void QSysCnfEthernetSetting::FinishIPAddrEdit() {
  if (!m_lineEditIPAddress->text().isEmpty()) store(shownRecord().ipAddress, m_lineEditIPAddress->text());
}

void QSysCnfEthernetSetting::FinishSubnetMaskEdit() {
  if (!m_lineEditSubnetMask->text().isEmpty()) store(shownRecord().netmask, m_lineEditSubnetMask->text());
}

void QSysCnfEthernetSetting::FinishGatewayEdit() {
  if (!m_lineEditGateway->text().isEmpty()) store(shownRecord().gateway, m_lineEditGateway->text());
}

bool QSysCnfEthernetSetting::isValidIP(const QString& text) {
  static const QRegExp ipv4(QString::fromLatin1(kIpv4));
  if (ipv4.exactMatch(text)) return true;
  m_lblTextInfo->setText(tr("Input is not legal"));
  return false;
}

bool QSysCnfEthernetSetting::loggedIn() {
  ORV_DEV_INFO* dev = m_nvrConfig ? m_nvrConfig->getDevice() : nullptr;
  if (dev && dev->loginHandle > 0) return true;
  if (m_nvrConfig && m_nvrConfig->getMessageBox()) {
    QNvrWebMessageBox* box = m_nvrConfig->getMessageBox();
    box->setTitle(tr("Hint"));
    box->setText(tr("Please Login Device First!"));
    box->show();
  }
  return false;
}

int QSysCnfEthernetSetting::subnetFault(const TNVR_LanInfo& lan) {
  const in_addr_t ip = inet_addr(lan.ipAddress), mask = inet_addr(lan.netmask), gateway = inet_addr(lan.gateway);
  if ((ip & mask) != (gateway & mask)) return 1;
  const in_addr_t host = ip & ~mask;
  // The host part may be neither the subnet's own address nor its broadcast.
  if (host == 0 || host == (~mask & 0xFFFFFFFFu)) return 2;
  return 0;
}

void QSysCnfEthernetSetting::onSaveBtnClicked() {
  if (!loggedIn()) return;
  if (!m_guard->mayApply()) return;
  auto refuse = [this](const QString& message) { m_lblTextInfo->setText(message); };
  const bool dhcp = m_AutoGetIPChkBox->isChecked();
  const int mtu = m_lineEditMTUSet->text().toInt();
  if (mtu < 500 || mtu > 1500) return refuse(tr("The setting value is out of scope"));
  const QString ip = m_lineEditIPAddress->text(), mask = m_lineEditSubnetMask->text(),
                gateway = m_lineEditGateway->text();
  if (ip.isEmpty()) return refuse(tr("The IP address can not be empty"));
  if (mask.isEmpty()) return refuse(tr("The Subnet mask can not be empty"));
  if (gateway.isEmpty()) return refuse(tr("The Gateway can not be empty"));
  if (ip == gateway) return refuse(tr("The IP address is the same as the gateway"));
  if (!isValidIP(ip) || !isValidIP(mask) || !isValidIP(gateway)) return;
  if (!dhcp) {
    if (m_lineEditFirstDNS->text().isEmpty()) return refuse(tr("The Primary DNS can not be empty"));
    if (!isValidIP(m_lineEditFirstDNS->text())) return;
    // Many NVRs have no second DNS server: an empty field means none and is
    // sent empty (refusing it left such an NVR's LAN settings unsavable).
    const QString dns2 = m_lineEditSecondDNS->text();
    if (!dns2.isEmpty() && !isValidIP(dns2)) return;
  }
  switch (subnetFault(m_lanInfo[0])) {
    case 1: return refuse(tr("LAN1  IP and Subnet mask is inconsistent,now use old settings!"));
    case 2: return refuse(tr("LAN1 IP address is invalid"));
    default: break;
  }
  const int mode = m_MultipleIPChkBox->isChecked() ? 1 : 0;
  if (mode == 1) {
    switch (subnetFault(m_lanInfo[1])) {
      case 1: return refuse(tr("LAN2 IP and Subnet mask is inconsistent,now use old settings!"));
      case 2: return refuse(tr("LAN2 IP address is invalid"));
      default: break;
    }
  }
  if (std::strcmp(m_lanInfo[0].ipAddress, m_lanInfo[1].ipAddress) == 0)
    return refuse(tr("The LAN1 IP address is the same as LAN2 IP address"));
  m_lanInfo[0].mtu = mtu;

  const TNVR_LanInfo& a = m_lanInfo[0];
  const TNVR_LanInfo& b = m_lanInfo[1];
  const QString crlf = QStringLiteral("\r\n");
  const QString online = tr("Online");
  const QStringList lan = {"<LANConfig",
                           attr("DHCP", QString::number(a.dhcp)),
                           attr("IPAddress", QString::fromUtf8(a.ipAddress)),
                           attr("Netmask", QString::fromUtf8(a.netmask)),
                           attr("Gateway", QString::fromUtf8(a.gateway)),
                           attr("MacAddress", QString::fromUtf8(a.macAddress)),
                           attr("DNS1", m_lineEditFirstDNS->text()),
                           attr("DNS2", m_lineEditSecondDNS->text()),
                           attr("Login", m_lineEditCloudState->text() == online ? "1" : "0"),
                           attr("CloundID", m_lineEditCloudID->text()),
                           attr("MTU", QString::number(a.mtu)),
                           attr("ConflictSelfAda", QString::number(a.conflictSelfAda)),
                           "/>"};
  const QStringList lanMode = {"<NetworkLanMode", attr("Mode", QString::number(mode)),
                               attr("DefaultGateWayIndex", QString::number(m_cbxDefaultRoute->currentIndex())), "/>"};
  const QStringList lan1 = {"<LAN1Config",
                            attr("DHCP", QString::number(b.dhcp)),
                            attr("IPAddress", QString::fromUtf8(b.ipAddress)),
                            attr("Netmask", QString::fromUtf8(b.netmask)),
                            attr("Gateway", QString::fromUtf8(b.gateway)),
                            attr("MacAddress", QString::fromUtf8(b.macAddress)),
                            attr("ConflictSelfAda", QString::number(b.conflictSelfAda)),
                            "/>"};
  const QString text = lan.join(crlf) + crlf + lanMode.join(crlf) + crlf + lan1.join(crlf);
  writeLog(0, "QSysCnfEthernetSetting: LAN configuration %s", text.toUtf8().constData());
  // The NVR's answer decides (saveReported); a refusal leaves the input for
  // another try.
  m_savedMode = mode;
  if (m_guard->io().saveSet(m_nvrConfig->getDevice(), 2025, -1, text.toUtf8(),
                            {tr("Hint"), tr("Config Fail"), tr("Hint"), tr("Config Success")}) == 0)
    m_guard->updateControls();
}

void QSysCnfEthernetSetting::showSaveMessage(const QString&, const QString& text) { hint(text); }

void QSysCnfEthernetSetting::saveReported(int, bool succeeded) {
  m_guard->updateControls();
  if (!succeeded) return;
  m_nvrConfig->setMultipleIPEnabled(m_savedMode == 1);
  m_lblTextInfo->clear();
}

void QSysCnfEthernetSetting::onCloudPwSetBtnClicked() {
  if (!loggedIn()) return;
  if (!m_cloudPwSetDlg) return;
  m_cloudReads.send(m_nvrConfig->getDevice(), nvrGet(2515), [this](const RequestOutcome& o) {
    if (o.taken()) onNvrAnswer(2515, o.text.isNull() ? nullptr : o.text.constData());
  });
  m_cloudPwSetDlg->setTipText(
      tr("The length is 8-16 characters,\nMust contain numbers, letters (can not use special symbols)"));
  const QRect desk = QApplication::desktop()->geometry();
  m_cloudPwSetDlg->move((desk.width() - m_cloudPwSetDlg->width()) / 2, (desk.height() - m_cloudPwSetDlg->height()) / 2);
  m_cloudPwSetDlg->show();
}
