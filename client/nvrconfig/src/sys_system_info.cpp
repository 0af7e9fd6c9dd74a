#include "sys_system_info.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

#include <qrencode.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/client_config.h"
#include "core/dev_info.h"
#include "sys_page_host.h"
#include "sys_xml.h"

namespace {
QString setting(const char* key, const char* fallback) {
  return ClientConfig::getInstance()->value(QLatin1String(key), QString::fromLatin1(fallback)).toString();
}
}  // namespace

QSysCnfSystemInfo::QSysCnfSystemInfo(int pageIndex, QWidget* parent, NvrSysPageHost* host)
    : QWidget(parent), m_pageIndex(pageIndex), m_host(host) {
  setupUi();
  m_pClipboard = QApplication::clipboard();
  for (QLabel* l : {m_labelBaseInfo, m_labelMobilSurveillance, m_labelQRcodeTip}) {
    QFont f = l->font();
    f.setWeight(75);
    l->setFont(f);
  }
  m_labelQRcodeTip->hide();
  label->hide();
  const struct {
    QLabel* caption;
    QLineEdit* field;
  } rows[] = {{m_labelProductModel, m_lineEditProductModel},
              {m_labelCloudIDNum, m_lineEditCloudIDNum},
              {m_labelProductSerialNum, m_lineEditProductSerialNum},
              {m_labelSoftVersion, m_lineEditSoftVersion},
              {m_labelHardVersion, m_lineEditHardVersion},
              {m_labelTelnetPort, m_lineEditTelnetPort},
              {m_labelMoreData, m_lineEditMoreData},
              {m_labelWeChatKalmora, m_lineEditWeChatKalmora}};
  for (const auto& r : rows) {
    r.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    r.field->setReadOnly(true);
  }
  // The portal's address is a setting (NVR_INFO/PortalAddress in kalmora.ini).
  m_lineEditMoreData->setText(setting("NVR_INFO/PortalAddress", "http://www.kalmora.example"));
  m_lineEditMoreData->setCursorPosition(0);
  m_lineEditWeChatKalmora->setText(QStringLiteral("Kalmora"));
  for (const auto& r : rows) r.field->setEnabled(false);
}

QSysCnfSystemInfo::~QSysCnfSystemInfo() = default;

void QSysCnfSystemInfo::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QSysCnfSystemInfo"));
  resize(651, 466);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  auto edit = [this](const char* name, int row, int col, int rs, int cs) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    gridLayout->addWidget(e, row, col, rs, cs);
    return e;
  };
  auto lab = [this](const char* name, int row, int col, int rs, int cs) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    gridLayout->addWidget(l, row, col, rs, cs);
    return l;
  };
  auto button = [this](const char* name, int row, int col) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    gridLayout->addWidget(b, row, col, 1, 1);
    return b;
  };
  auto hline = [this](const char* name, int row, int col, int rs, int cs) {
    auto* f = new QFrame(this);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(f, row, col, rs, cs);
    return f;
  };
  m_lineEditMoreData = edit("m_lineEditMoreData", 9, 2, 1, 2);
  m_labelBaseInfo = lab("m_labelBaseInfo", 1, 1, 1, 1);
  m_lineEditWeChatKalmora = edit("m_lineEditWeChatKalmora", 10, 2, 1, 2);
  m_labelProductSerialNum = lab("m_labelProductSerialNum", 5, 1, 1, 1);
  m_labelProductModel = lab("m_labelProductModel", 3, 1, 1, 1);
  m_lineEditProductSerialNum = edit("m_lineEditProductSerialNum", 5, 2, 1, 2);
  gridLayout->addItem(new QSpacerItem(73, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 8, 5, 1, 1);
  m_btnSoftVersion = button("m_btnSoftVersion", 6, 4);
  line_2 = hline("line_2", 2, 1, 1, 4);
  m_lineEditCloudIDNum = edit("m_lineEditCloudIDNum", 4, 2, 1, 2);
  gridLayout->addItem(new QSpacerItem(74, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 10, 0, 1, 1);
  m_btnSnCopy = button("m_btnSnCopy", 5, 4);
  m_labelSoftVersion = lab("m_labelSoftVersion", 6, 1, 1, 1);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 15, 1, 1, 4);
  m_btnCloudIdCopy = button("m_btnCloudIdCopy", 4, 4);
  m_lineEditProductModel = edit("m_lineEditProductModel", 3, 2, 1, 2);
  m_labelWeChatKalmora = lab("m_labelWeChatKalmora", 10, 1, 1, 1);
  m_labelMoreData = lab("m_labelMoreData", 9, 0, 1, 2);
  m_lineEditTelnetPort = edit("m_lineEditTelnetPort", 8, 2, 1, 2);
  m_labelMobilSurveillance = lab("m_labelMobilSurveillance", 12, 1, 1, 1);
  m_lineEditSoftVersion = edit("m_lineEditSoftVersion", 6, 2, 1, 2);
  m_labelTelnetPort = lab("m_labelTelnetPort", 8, 1, 1, 1);
  m_labelHardVersion = lab("m_labelHardVersion", 7, 1, 1, 1);
  m_btnTelnetPort = button("m_btnTelnetPort", 8, 4);
  m_labelCloudIDNum = lab("m_labelCloudIDNum", 4, 1, 1, 1);
  m_lineEditHardVersion = edit("m_lineEditHardVersion", 7, 2, 1, 2);
  line = hline("line", 13, 1, 1, 4);
  m_labelQRcodeTip = lab("m_labelQRcodeTip", 14, 1, 1, 1);
  label = lab("label", 14, 2, 1, 2);
  label->setMinimumSize(120, 120);
  label->setMaximumSize(120, 120);
  const int stretch[6] = {1, 1, 1, 2, 1, 1};
  for (int c = 0; c < 6; ++c) gridLayout->setColumnStretch(c, stretch[c]);
  setTabOrder(m_lineEditProductModel, m_lineEditCloudIDNum);
  setTabOrder(m_lineEditCloudIDNum, m_lineEditProductSerialNum);
  setTabOrder(m_lineEditProductSerialNum, m_lineEditSoftVersion);
  setTabOrder(m_lineEditSoftVersion, m_lineEditHardVersion);
  setTabOrder(m_lineEditHardVersion, m_lineEditMoreData);
  setTabOrder(m_lineEditMoreData, m_lineEditWeChatKalmora);

  setWindowTitle(tr("QSysCnfSystemInfo"));
  m_labelBaseInfo->setText(tr("Basic Infomation"));
  m_labelProductSerialNum->setText(tr("Serial Number"));
  m_labelProductModel->setText(tr("Product Model"));
  m_btnSoftVersion->setText(tr("copy"));
  m_btnSnCopy->setText(tr("copy"));
  m_labelSoftVersion->setText(tr("Sofware Version"));
  m_btnCloudIdCopy->setText(tr("copy"));
  m_labelWeChatKalmora->setText(tr("Follow the Public WeChat"));
  m_labelMoreData->setText(tr("Get more Information"));
  m_labelMobilSurveillance->setText(tr("Phone Monitoring"));
  m_labelTelnetPort->setText(tr("Telnet Port"));
  m_labelHardVersion->setText(tr("Hardware Version"));
  m_btnTelnetPort->setText(tr("copy"));
  m_labelCloudIDNum->setText(tr("Cloud ID"));
  m_labelQRcodeTip->setText(tr("QR Tip"));
  label->setText(QString());
}

void QSysCnfSystemInfo::initPage() {
  m_labelQRcodeTip->setText(tr("Scan QR code Download APP,\nget the device ID"));
  if (m_connected) return;
  m_connected = true;
  connect(m_btnCloudIdCopy, SIGNAL(clicked()), this, SLOT(onbtnCloudIdCopyClicked()));
  connect(m_btnSnCopy, SIGNAL(clicked()), this, SLOT(onBtnSnCopyClicked()));
  connect(m_btnSoftVersion, SIGNAL(clicked()), this, SLOT(onBtnSoftVersionClicked()));
  connect(m_btnTelnetPort, SIGNAL(clicked()), this, SLOT(onBtnTelnetPortClicked()));
}

void QSysCnfSystemInfo::resetForDevice() {
  // The previous NVR's identity and its QR code (which carries its
  // password) are not shown for the next one.
  for (QLineEdit* e : {m_lineEditProductModel, m_lineEditCloudIDNum, m_lineEditProductSerialNum, m_lineEditSoftVersion,
                       m_lineEditHardVersion, m_lineEditTelnetPort})
    e->clear();
  m_labelQRcodeTip->hide();
  label->hide();
  label->clear();
  m_lastQrText.clear();
}

void QSysCnfSystemInfo::onNvrAnswer(int code, const char* xml) {
  if (code == 3000)
    onSystemInfoResponse(xml);
  else if (code == 3030)
    onCloudSystemInfoResponse(xml);
}

void QSysCnfSystemInfo::decideQr(const QByteArray& deviceId) {
  QString password = m_host ? m_host->nvrCloudPassword() : QString();
  ORV_DEV_INFO* dev = m_host ? m_host->nvrDevice() : nullptr;
  if (password.isEmpty() && dev) password = fieldText(dev->password);
  if (password.isEmpty()) {
    m_labelQRcodeTip->hide();
    label->hide();
    return;
  }
  m_labelQRcodeTip->show();
  label->show();
  showAppQrCode(deviceId.constData(), password.toUtf8().constData());
}

void QSysCnfSystemInfo::onSystemInfoResponse(const char* text) {
  if (!m_host || !m_host->nvrDevice()) return;
  nvrxml::Answer answer(text);
  TiXmlElement* root = answer.element();
  if (!root || nvrxml::hasChildNodes(root)) return;
  for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
    const char* name = a->Name();
    const QString value = QString::fromUtf8(a->Value());
    if (std::strcmp(name, "ProductModel") == 0) {
      m_lineEditProductModel->setText(value);
    } else if (std::strcmp(name, "CloudID") == 0) {
      m_lineEditCloudIDNum->setText(value);
      // The QR routine takes at most 63 bytes of the ID (the field shows it whole).
      QByteArray id = QByteArray(a->Value()).left(63);
      decideQr(id);
    } else if (std::strcmp(name, "SerialNumber") == 0) {
      m_lineEditProductSerialNum->setText(value);
    } else if (std::strcmp(name, "SoftwareVersion") == 0) {
      m_lineEditSoftVersion->setText(value);
    } else if (std::strcmp(name, "HardwareVersion") == 0) {
      m_lineEditHardVersion->setText(value);
    } else if (std::strcmp(name, "TelnetPort") == 0) {
      m_lineEditTelnetPort->setText(value);
    }
  }
}

void QSysCnfSystemInfo::onCloudSystemInfoResponse(const char* text) {
  ORV_DEV_INFO* dev = m_host ? m_host->nvrDevice() : nullptr;
  if (!dev || !text) return;
  const char* start = std::strstr(text, "<RESPONSE_PARAM");
  if (!start) return;
  nvrxml::Answer answer(start);
  TiXmlElement* root = answer.element();
  if (!root || nvrxml::hasChildNodes(root)) return;
  QByteArray model, cloudId, serial, software, hardware, telnet, identity;
  for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
    const char* name = a->Name();
    QByteArray* target = nullptr;
    if (std::strcmp(name, "ProductModel") == 0)
      target = &model;
    else if (std::strcmp(name, "CloudID") == 0)
      target = &cloudId;
    else if (std::strcmp(name, "SerialNumber") == 0)
      target = &serial;
    else if (std::strcmp(name, "SoftwareVersion") == 0)
      target = &software;
    else if (std::strcmp(name, "HardwareVersion") == 0)
      target = &hardware;
    else if (std::strcmp(name, "TelnetPort") == 0)
      target = &telnet;
    else if (std::strcmp(name, "DeviceIdentify") == 0)
      target = &identity;
    if (target) *target = a->Value();
  }
  if (model.isEmpty() && !identity.isEmpty()) {
    const int dash = identity.indexOf('-');
    model = dash < 0 ? identity : identity.left(dash);
  }
  if (software.isEmpty() && !identity.isEmpty()) software = identity;
  if (cloudId.isEmpty() && isCloudDevice(dev)) cloudId = fieldBytes(dev->key);
  if (serial.isEmpty()) serial = fieldBytes(dev->devSn);
  m_lineEditProductModel->setText(QString::fromUtf8(model));
  m_lineEditCloudIDNum->setText(QString::fromUtf8(cloudId));
  if (!cloudId.isEmpty()) decideQr(cloudId.left(63));
  m_lineEditProductSerialNum->setText(QString::fromUtf8(serial));
  m_lineEditSoftVersion->setText(QString::fromUtf8(software));
  m_lineEditHardVersion->setText(QString::fromUtf8(hardware));
  m_lineEditTelnetPort->setText(QString::fromUtf8(telnet));
}

void QSysCnfSystemInfo::onbtnCloudIdCopyClicked() { m_pClipboard->setText(m_lineEditCloudIDNum->text()); }
void QSysCnfSystemInfo::onBtnSnCopyClicked() { m_pClipboard->setText(m_lineEditProductSerialNum->text()); }
void QSysCnfSystemInfo::onBtnSoftVersionClicked() { m_pClipboard->setText(m_lineEditSoftVersion->text()); }
void QSysCnfSystemInfo::onBtnTelnetPortClicked() { m_pClipboard->setText(m_lineEditTelnetPort->text()); }

// ---- the app-download QR code ----

const char* qrPayloadAlphabet() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"; }

int scrambleQrPayload(const char* deviceId, const char* user, const char* password, char* out) {
  // Radians by which the keystream's sine advances per payload byte.
  static const double kKeystreamStep = 0.7853981633974483 * 0.5;
  std::memset(out, 0, 1024);
  const size_t need = std::strlen(user) + std::strlen(password) + std::strlen(deviceId) + 2;
  // The payload must fit its 512-byte buffer and its scrambled text the
  // 1024 bytes of out (6 + 2 L characters and the terminator).
  if (need > 508) return 0;
  char payload[512] = {};
  std::snprintf(payload, sizeof payload, "%s:%s@%s", user, password, deviceId);
  const int length = static_cast<int>(std::strlen(payload));
  const char* alphabet = qrPayloadAlphabet();
  int32_t sum = 0;
  char* w = out + 6;
  for (int i = 0; i < length; ++i) {
    const unsigned p = static_cast<unsigned char>(payload[i]);
    sum += static_cast<int32_t>(p);
    const int k = static_cast<int>(std::sin(static_cast<double>(i) * kKeystreamStep) * 255.0);
    const unsigned c = ((p - static_cast<unsigned>(i % 5)) ^ static_cast<unsigned>(k)) & 0xFFu;
    *w++ = alphabet[((c >> 2) & 0x30u) | (static_cast<unsigned>(sum) & 0x0Fu)];
    *w++ = alphabet[c & 0x3Fu];
  }
  *w = '\0';
  uint32_t s = static_cast<uint32_t>(sum);
  for (int j = 0; j < 6; ++j) {
    out[j] = alphabet[s & 0x3Fu];
    s >>= 6;
  }
  return static_cast<int>(std::strlen(out));
}

QString appDownloadAddress(const char* scrambled) {
  // Host and package of the maker's app are settings (NVR_INFO/AppDownloadHost,
  // NVR_INFO/AppPackage in kalmora.ini).
  const QString host = setting("NVR_INFO/AppDownloadHost", "app.kalmora.example");
  const QString package = setting("NVR_INFO/AppPackage", "com.kalmora.mobile");
  return QStringLiteral("http://") + host + QStringLiteral("/client/goappurl.php?pkgname=") + package +
         QStringLiteral("&g_f=991653&q.php?s=") + QString::fromLatin1(scrambled);
}

void QSysCnfSystemInfo::showAppQrCode(const char* deviceId, const char* password) {
  if (!deviceId || !password) return;
  char scrambled[1024];
  if (scrambleQrPayload(deviceId, "admin", password, scrambled) <= 0) return;
  const QString address = appDownloadAddress(scrambled);
  if (address.toUtf8().size() > 1023) return;
  drawQrCode(address);
}

void QSysCnfSystemInfo::drawQrCode(QString text) {
  const QByteArray bytes = text.toUtf8();
  QRcode* code = QRcode_encodeString(bytes.constData(), 2, QR_ECLEVEL_Q, QR_MODE_8, 1);
  if (!code) return;
  const int w = label->width(), h = label->height();
  const int n = code->width > 0 ? code->width : 1;
  const double mw = static_cast<double>(w) / n, mh = static_cast<double>(h) / n;
  QImage image(w, h, QImage::Format_ARGB32);
  {
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, w, h);
    painter.setBrush(Qt::black);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (code->data[y * n + x] & 1) painter.drawRect(QRectF(x * mw, y * mh, mw, mh));
  }
  label->setPixmap(QPixmap::fromImage(image));
  label->show();
  m_lastQrText = text;
  QRcode_free(code);
}
