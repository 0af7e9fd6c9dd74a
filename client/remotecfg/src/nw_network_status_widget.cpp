#include "nw_network_status_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <qrencode.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/client_config.h"
#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "rc_xml.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_config_setting.h"
#include "widgets/push_button.h"

using namespace nwpage;

const char NW_NetWorkStatus_Widget::kScrambleAlphabet[65] =
    "oCDurX72FSk0_yaJlAnwMWZRO9x8Yds4m5cj6tHbQgUpfvL-3eVIzBEPKqiG1TNh";

NW_NetWorkStatus_Widget::NW_NetWorkStatus_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : RemoteCfg_Widget(dev, parent), m_dialog(qobject_cast<RemoteConfigSetting*>(parent)) {}

NW_NetWorkStatus_Widget::~NW_NetWorkStatus_Widget() = default;

QString NW_NetWorkStatus_Widget::appDownloadAddress() {
  return ClientConfig::getInstance()
      ->value("DEFAULT_CONFIG/AppDownloadAddress",
              QStringLiteral("http://app.kalmoracloud.com/download.html?package=com.kalmora.vision&source=8&login="))
      .toString();
}

QString NW_NetWorkStatus_Widget::cloudDomainSuffix() {
  return ClientConfig::getInstance()->value("DEFAULT_CONFIG/CloudDomainSuffix", QStringLiteral(".kalmoracloud.com"))
      .toString();
}

QString NW_NetWorkStatus_Widget::shownCloudId(const QString& id) {
  const QString suffix = cloudDomainSuffix();
  const int at = suffix.isEmpty() ? -1 : id.indexOf(suffix);
  return at >= 1 ? id.left(at) : id;
}

void NW_NetWorkStatus_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readByCommand(1026);
}

int NW_NetWorkStatus_Widget::setDeviceInfo(DeviceCapability* cap) { return keepCapability(m_capability, cap); }

void NW_NetWorkStatus_Widget::onShowUI(int ipcType) { m_devMType = ipcType; }

namespace {

// The root of a cloud host answer; null for any other answer.
QDomElement cloudHostRoot(const QString& xml, int code, QDomDocument* doc) {
  if (code != 315 || !doc->setContent(xml)) return QDomElement();
  const QDomElement root = doc->documentElement();
  return root.tagName() == QLatin1String("P2PConfig") ? root : QDomElement();
}

}  // namespace

bool NW_NetWorkStatus_Widget::acceptsAnswer(const QString& xml, int code) const {
  if (code != 315) return true;
  // The store takes the login switch only with its time switch; without
  // them it keeps whatever it held before, which is not this answer.
  QDomDocument doc;
  const QDomElement root = cloudHostRoot(xml, code, &doc);
  return !root.isNull() && !root.attribute(QStringLiteral("Enable")).isEmpty() &&
         root.hasAttribute(QStringLiteral("SyncTime"));
}

void NW_NetWorkStatus_Widget::initUI() {
  if (m_built) return;
  m_built = true;
  for (QLabel*& l : m_wiredValues) l = new QLabel(this);
  m_lblQrCode = new QLabel(QString(), this);
  m_lblQrCode->setFixedSize(150, 150);
  m_lblLoginStatus = new QLabel(QStringLiteral("0"), this);
  m_lblCloudId = new QLabel(QString(), this);
  m_lblCloudId->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* wiredGrid = new QGridLayout();
  wiredGrid->setVerticalSpacing(10);
  const QString wiredCaptions[8] = {tr("MAC Address"), tr("IP Type"), tr("IP Address"), tr("Gateway"),
                                    tr("Net Mask"),    tr("DNS1"),    tr("DNS2"),       tr("MTU")};
  for (int r = 0; r < 8; ++r) {
    wiredGrid->addWidget(new QLabel(wiredCaptions[r], this), r, 0);
    wiredGrid->addWidget(m_wiredValues[r], r, 1);
  }
  wiredGrid->addWidget(m_lblQrCode, 0, 2, 7, 2, Qt::AlignCenter);
  wiredGrid->setColumnMinimumWidth(1, 200);
  wiredGrid->setColumnStretch(3, 1);

  m_btnOpenCloud = makeButton(this, tr("Enable"));
  m_btnOpenCloud->hide();
  m_btnCopy = makeButton(this, tr("Copy"));
  connect(m_btnOpenCloud, &QPushButton::clicked, this, &NW_NetWorkStatus_Widget::onOpenCloudClicked);
  connect(m_btnCopy, &QPushButton::clicked, this, &NW_NetWorkStatus_Widget::onCopyBtnClicked);
  auto* cloudGrid = new QGridLayout();
  auto* spacer = new QLabel(QString(), this);
  cloudGrid->addWidget(new QLabel(tr("Login Status"), this), 0, 0);
  cloudGrid->addWidget(m_lblLoginStatus, 0, 1);
  cloudGrid->addWidget(m_btnOpenCloud, 0, 2);
  cloudGrid->addWidget(spacer, 0, 3);
  cloudGrid->addWidget(new QLabel(tr("Device Cloud ID"), this), 1, 0);
  cloudGrid->addWidget(m_lblCloudId, 1, 1);
  cloudGrid->addWidget(m_btnCopy, 1, 2);
  cloudGrid->addWidget(spacer, 1, 3);
  cloudGrid->setColumnMinimumWidth(1, 200);
  cloudGrid->setColumnStretch(3, 1);

  auto group = [this](const QString& title, QGridLayout* grid) {
    auto* g = new QGroupBox(title, this);
    g->setStyleSheet("QGroupBox::title{color:green;}");
    auto* v = new QVBoxLayout(g);
    v->addLayout(grid);
    v->addLayout(new QGridLayout());
    v->addStretch(1);
    return g;
  };
  m_grpWired = group(tr("Wired Net"), wiredGrid);
  m_grpCloud = group(tr("Cloud Login Status"), cloudGrid);
  initWirelessUI();

  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setContentsMargins(5, 5, 5, 5);
  verticalLayout->addWidget(m_grpWired);
  verticalLayout->addWidget(m_grpWireless);
  verticalLayout->addSpacing(20);
  verticalLayout->addWidget(m_grpCloud);
  verticalLayout->addWidget(new QWidget(this));
  verticalLayout->addSpacing(20);
  verticalLayout->addStretch();
  setButtonFixedSize(m_btnOpenCloud);
  setButtonFixedSize(m_btnCopy);
}

void NW_NetWorkStatus_Widget::initWirelessUI() {
  m_grpWireless = new QGroupBox(tr("Wireless Net"), this);
  m_grpWireless->setStyleSheet("QGroupBox::title{color:green;}");
  const QString captions[13] = {tr("MAC Address"),     tr("IP Address"),         tr("Gateway"),
                                tr("Net Mask"),        tr("ESSID"),              tr("Connection Mode"),
                                tr("Bit Rate"),        tr("Frequency"),          tr("Access Point"),
                                tr("Encryption Type"), tr("Connection Quality"), tr("Signal Intensity"),
                                tr("Signal Noise")};
  auto* grid = new QGridLayout();
  auto* spacer = new QLabel(QString(), this);
  for (int r = 0; r < 13; ++r) {
    m_wirelessValues[r] = new QLabel(this);
    grid->addWidget(new QLabel(captions[r], this), r, 0);
    grid->addWidget(m_wirelessValues[r], r, 1);
    grid->addWidget(spacer, r, 2, 1, 2);
  }
  grid->setColumnMinimumWidth(1, 200);
  grid->setColumnStretch(2, 1);
  auto* v = new QVBoxLayout(m_grpWireless);
  v->addLayout(grid);
  v->addLayout(new QGridLayout());
  v->addStretch(1);
  m_grpWireless->hide();
}

void NW_NetWorkStatus_Widget::onRefreshUI() {
  initUI();
  const RemoteCfgData* store = RemoteCfgData::getInstance();
  const RcLanConfig& lan = store->lanConfig;
  const RcCloudStatus& cloud = store->cloudStatus;
  const RcP2pConfig& p2p = store->p2pConfig;

  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  if (m_device && cache->contains(m_device)) {
    const DeviceCapability cap = cache->getCapability(m_device);
    if (!cap.no_qr_code) {
      const bool usable = !cloud.ID.empty() && (!cap.CLOUD_PASSWORD || !p2p.Passwd.empty());
      if (usable && m_devMType != 101) {
        m_lblQrCode->show();
        showCloudQRCode(cloud.ID.c_str(), p2p.Passwd.c_str());
      } else {
        m_lblQrCode->hide();
      }
    }
  }

  const std::string* wired[8] = {&lan.MacAddress, &lan.DHCP, &lan.IPAddress, &lan.Gateway,
                                 &lan.Netmask,    &lan.DNS1, &lan.DNS2,      &lan.MTU};
  for (int r = 0; r < 8; ++r) m_wiredValues[r]->setText(QString::fromStdString(*wired[r]));
  if (lan.DHCP == "STATIC") m_wiredValues[1]->setText(tr("Static IP"));

  const bool online = std::atoi(cloud.LoginStatus.c_str()) == 1;
  m_lblLoginStatus->setText(online ? tr("Online") : tr("Offline"));
  const QString id = QString::fromStdString(cloud.ID);
  m_lblCloudId->setText(shownCloudId(id));
  m_btnCopy->setVisible(!id.isEmpty());

  if ((cloud.present || online) && m_dialog && m_dialog->page(105) && m_dialog->isFiled(105))
    m_btnOpenCloud->setVisible(std::atoi(p2p.Enable.c_str()) == 0);

  const RcWirelessStatus& w = store->wirelessStatus;
  if (w.present) {
    m_grpWireless->show();
    const std::string* values[13] = {&w.MacAddress, &w.IPAddress,     &w.Gateway, &w.Netmask,   &w.ESSID,
                                     &w.OperationMode, &w.Bitrate,    &w.Frequency, &w.AccessPoint,
                                     &w.EncrptType, &w.LinkQuality,   &w.SignalLevel, &w.Noise};
    for (int r = 0; r < 13; ++r) {
      QString t = QString::fromStdString(*values[r]);
      if (r >= 11) t += QStringLiteral(" dB");
      m_wirelessValues[r]->setText(t);
    }
  }
}

int NW_NetWorkStatus_Widget::scrambleLoginText(const char* cloudId, const char* user, const char* password,
                                               QByteArray* out) {
  if (!out) return 0;
  char plain[512];
  std::snprintf(plain, sizeof plain, "%s:%s@%s", user ? user : "", password ? password : "", cloudId ? cloudId : "");
  const int n = static_cast<int>(std::strlen(plain));
  QByteArray text(6 + 2 * n, '\0');
  unsigned sum = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned char byte = static_cast<unsigned char>(plain[i]);
    sum += byte;
    const int mask = static_cast<int>(std::sin(i * kScrambleStep) * kScrambleScale) & 0xFF;
    const unsigned char s = static_cast<unsigned char>(((byte - i % kScrambleCycle) ^ mask) & 0xFF);
    text[6 + 2 * i] = kScrambleAlphabet[((s >> 6) << 4) | (sum & 0x0F)];
    text[6 + 2 * i + 1] = kScrambleAlphabet[s & 0x3F];
  }
  unsigned rest = sum;
  for (int k = 0; k < 6; ++k) {
    text[k] = kScrambleAlphabet[rest & 0x3F];
    rest >>= 6;
  }
  *out = text;
  return text.size();
}

void NW_NetWorkStatus_Widget::showCloudQRCode(const char* cloudId, const char* password) {
  if (!cloudId || !password) return;
  QByteArray scrambled;
  scrambleLoginText(cloudId, "admin", password, &scrambled);
  drawQRCode(appDownloadAddress() + QString::fromLatin1(scrambled));
}

void NW_NetWorkStatus_Widget::drawQRCode(const QString& text) {
  if (!m_lblQrCode) return;
  m_qrText = text;
  const QByteArray data = text.toUtf8();
  QRcode* code = QRcode_encodeString(data.constData(), 2, QR_ECLEVEL_Q, QR_MODE_8, 1);
  QImage picture(m_lblQrCode->size(), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  if (code) {
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int symbol = code->width < 1 ? 1 : code->width;
    const double mw = static_cast<double>(picture.width()) / symbol;
    const double mh = static_cast<double>(picture.height()) / symbol;
    for (int r = 0; r < code->width; ++r)
      for (int c = 0; c < code->width; ++c)
        if (code->data[r * code->width + c] & 1) p.drawRect(QRectF(c * mw, r * mh, mw, mh));
    QRcode_free(code);
  }
  // An encoder failure leaves a blank picture: no code is better than a
  // wrong one.
  m_lblQrCode->setPixmap(QPixmap::fromImage(picture));
  m_lblQrCode->show();
}

void NW_NetWorkStatus_Widget::onCopyBtnClicked() {
  const QString id = QString::fromStdString(RemoteCfgData::getInstance()->cloudStatus.ID);
  if (id.isEmpty()) return;
  QApplication::clipboard()->setText(shownCloudId(id));
  inform(this, QString(), tr("Cloud ID has been copied to clipboard."));
}

void NW_NetWorkStatus_Widget::onOpenCloudClicked() {
  if (!m_dialog) return;
  RemoteCfg_Widget* cloud = m_dialog->page(105);
  if (!cloud || !m_dialog->isFiled(105) || !m_dialog->pageStack() || !m_dialog->treeModel()) return;
  const int position = m_dialog->pageStack()->indexOf(cloud);
  QStandardItem* network = m_dialog->treeModel()->item(0);
  if (!network || !network->hasChildren() || position < 0) return;
  QStandardItem* entry = network->child(position);
  if (!entry) return;
  const QModelIndex index = entry->index();
  m_dialog->treeView()->setCurrentIndex(index);
  emit m_dialog->treeView()->clicked(index);
  m_dialog->setOpenCloudFlag(true);
}

void NW_NetWorkStatus_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnOpenCloud);
  setButtonFixedSize(m_btnCopy);
}
