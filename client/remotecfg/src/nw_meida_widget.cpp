#include "nw_meida_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

using namespace nwpage;

NW_Meida_Widget::NW_Meida_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

NW_Meida_Widget::~NW_Meida_Widget() = default;

void NW_Meida_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(600);
}

int NW_Meida_Widget::setDeviceInfo(DeviceCapability* cap) { return keepCapability(m_capability, cap); }

bool NW_Meida_Widget::hasRtpRow() const {
  return m_capability && m_capability->RTP_PACKET_SIZE_ADD && m_lineEditRtpSize;
}

void NW_Meida_Widget::initUI() {
  if (m_built) return;
  const QRegExp number(QString::fromLatin1(kNumberPattern));
  auto numberEdit = [&](const char* text) {
    auto* e = new QLineEdit(QString::fromLatin1(text), this);
    e->setMaxLength(31);
    e->setFixedWidth(200);
    e->setValidator(new QRegExpValidator(number, e));
    return e;
  };
  m_cbxAuth = new QComboBox(this);
  m_cbxAuth->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Disable")));
  m_cbxAuth->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Enable")));
  m_cbxAuth->setFixedWidth(200);
  connect(m_cbxAuth, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_Meida_Widget::onClickedComboBoxChangeAuth);
  m_lineEditMediaPort = numberEdit("554");
  m_cbxProtocol = new QComboBox(this);
  m_cbxProtocol->addItem(item(QT_TRANSLATE_NOOP("QWidget", "TCP")));
  m_cbxProtocol->setFixedWidth(200);
  m_lineEditPtzPort = numberEdit("8091");
  m_lineEditWebPort = numberEdit("80");
  const bool rtp = m_capability && m_capability->RTP_PACKET_SIZE_ADD;
  if (rtp) m_lineEditRtpSize = numberEdit("8192");

  auto* empty = new QLabel(QString(), this);
  m_gridLayout = new QGridLayout();
  m_gridLayout->setContentsMargins(10, 0, 60, 0);
  const QString labels[] = {tr("Authentication"), tr("Media Access Port(554,1000-65535)"), tr("Media Access Protocol"),
                            tr("PTZ Control Port(801,1000-65535)"), tr("Web Access Port(80,1000-65535)"),
                            tr("RTP pack size")};
  QWidget* fields[] = {m_cbxAuth, m_lineEditMediaPort, m_cbxProtocol, m_lineEditPtzPort, m_lineEditWebPort,
                       m_lineEditRtpSize};
  for (int r = 0; r < (rtp ? 6 : 5); ++r) {
    m_gridLayout->addWidget(new QLabel(labels[r], this), r, 0);
    m_gridLayout->addWidget(fields[r], r, 1);
    m_gridLayout->addWidget(empty, r, 2, 1, r >= 4 ? 3 : 2);
  }
  m_gridLayout->setColumnStretch(2, 1);

  m_btnDefault = makeButton(this, tr("Default"));
  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnDefault, &QPushButton::clicked, this, &NW_Meida_Widget::onDefaultParameterBtnClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &NW_Meida_Widget::onSaveBtnClicked);
  auto* buttonRow = new QWidget(this);
  auto* buttons = new QHBoxLayout(buttonRow);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addWidget(m_btnDefault);
  buttons->addWidget(m_btnSave);
  buttons->addStretch();

  auto* group = new QGroupBox(tr("MediaStream Setup"), this);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addLayout(m_gridLayout);
  groupLayout->addLayout(new QGridLayout());
  groupLayout->addStretch(1);

  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setContentsMargins(5, 5, 5, 5);
  verticalLayout->addWidget(group);
  verticalLayout->addWidget(buttonRow);
  verticalLayout->addWidget(new QWidget(this));
  verticalLayout->addStretch();
  setButtonFixedSize(m_btnDefault);
  setButtonFixedSize(m_btnSave);
  m_built = true;
}

void NW_Meida_Widget::onRefreshUI() {
  const RcMediaStreamConfig& g = RemoteCfgData::getInstance()->mediaStreamConfig;
  initUI();
  {
    const QSignalBlocker block(m_cbxAuth);
    m_cbxAuth->setCurrentIndex(g.Auth == "0" ? 0 : 1);
  }
  setAccessFieldsEnabled(g.Auth != "0");
  m_lineEditMediaPort->setText(QString::fromStdString(g.VideoPort));
  // One item only: any value but "1" leaves the box without a current item.
  m_cbxProtocol->setCurrentIndex(g.RTPOverRTSP == "1" ? 0 : -1);
  m_lineEditPtzPort->setText(QString::fromStdString(g.PTZPort));
  m_lineEditWebPort->setText(QString::fromStdString(g.WEBPort));
  if (hasRtpRow()) m_lineEditRtpSize->setText(QString::fromStdString(g.RTPPacketSize));
}

void NW_Meida_Widget::setAccessFieldsEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_lineEditMediaPort, m_cbxProtocol, m_lineEditPtzPort, m_lineEditWebPort})
    if (w) w->setEnabled(on);
}

void NW_Meida_Widget::onClickedComboBoxChangeAuth(int index) {
  if (!m_cbxAuth) return;
  const QSignalBlocker block(m_cbxAuth);
  m_cbxAuth->setCurrentIndex(index == 0 ? 0 : 1);
  setAccessFieldsEnabled(index != 0);
  m_auth = index == 0 ? "0" : "1";
}

void NW_Meida_Widget::onDefaultParameterBtnClicked() {
  if (!m_built) return;
  m_cbxAuth->setCurrentIndex(1);
  m_lineEditMediaPort->setText("554");
  m_cbxProtocol->setCurrentIndex(0);
  m_lineEditPtzPort->setText("8091");
  m_lineEditWebPort->setText("80");
  if (hasRtpRow()) m_lineEditRtpSize->setText("8192");
  onSaveBtnClicked();
}

void NW_Meida_Widget::onSaveBtnClicked() {
  if (!m_built) return;
  m_auth = m_cbxAuth->currentIndex() == 1 ? "1" : "0";
  m_videoPort = m_lineEditMediaPort->text().toStdString();
  m_rtpOverRtsp = m_cbxProtocol->currentIndex() == 0 ? "1" : "0";
  m_ptzPort = m_lineEditPtzPort->text().toStdString();
  m_webPort = m_lineEditWebPort->text().toStdString();
  const bool rtp = hasRtpRow();
  if (rtp) {
    m_rtpSize = m_lineEditRtpSize->text().toStdString();
    const long size = leadingNumber(m_lineEditRtpSize->text());
    if (size > 65536) {
      m_rtpSize = "65536";
      m_lineEditRtpSize->setText("65536");
    }
    if (size < 576) {
      m_rtpSize = "576";
      m_lineEditRtpSize->setText("576");
    }
  }
  QStringList lines = {"<MediaStreamConfig>", "<StreamAccess", attr("Auth", m_auth), attr("VideoPort", m_videoPort),
                       attr("RTPOverRTSP", m_rtpOverRtsp), attr("PTZPort", m_ptzPort), attr("WEBPort", m_webPort)};
  if (rtp) lines << attr("RTPPacketSize", m_rtpSize);
  lines << "/></MediaStreamConfig>";
  // The device's answer decides; a save it takes is followed by the network restart.
  m_io.saveSet(m_device, 620, m_channel, lines.join('\n').toUtf8(),
           {tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")});
}

void NW_Meida_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnDefault);
  setButtonFixedSize(m_btnSave);
}
