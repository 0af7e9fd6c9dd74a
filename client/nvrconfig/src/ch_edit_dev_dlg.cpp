#include "ch_edit_dev_dlg.h"

#include <QPointer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "ch_dialog_util.h"
#include "core/dev_info.h"
#include "nvrconfig/ch_channel_manage_widget.h"

ChannelEditDevDlg::ChannelEditDevDlg(MainChannelManageWidget* parent)
    : DropShadowWidget(parent), m_manageWidget(parent) {
  std::memset(&m_deviceInfo, 0, sizeof m_deviceInfo);
  setupUi();
  chui::styleCloseButton(m_btnClose);
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  connect(m_OKBtn, SIGNAL(clicked()), this, SLOT(onbtnOkClicked()));
  connect(m_CancelBtn, SIGNAL(clicked()), this, SLOT(onbtnCancleClicked()));
  connect(m_ProtocolCmbBox, SIGNAL(currentIndexChanged(int)), this, SLOT(ProtocolCmbBoxValueChanged()));
  m_PassWdlineEdit->setEchoMode(QLineEdit::Password);
  // The first item becomes current and applies its protocol once.
  m_ProtocolCmbBox->addItem(QStringLiteral("ZEL"), 0);
  m_ProtocolCmbBox->addItem(QStringLiteral("ONVIF"), 1);
  m_ProtocolCmbBox->setCurrentIndex(0);
  m_channelId = 0;
  chui::setPortValidator(m_PortlineEdit);
  chui::setLoginTextValidator(m_UserNamelineEdit);
  chui::setLoginTextValidator(m_PassWdlineEdit);
  chui::styleMessageLine(m_lblTextInfo);
}

ChannelEditDevDlg::~ChannelEditDevDlg() = default;

void ChannelEditDevDlg::setupUi() {
  setObjectName(QStringLiteral("ChannelEditDevDlg"));
  resize(400, 283);
  setWindowTitle(tr("ChannelEditDevDlg"));
  auto* v = new QVBoxLayout(this);
  v->setSpacing(6);
  auto* title = new QHBoxLayout;
  title->setSpacing(6);
  m_lblTextTitle = new QLabel(tr("Login Setting"), this);
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setFixedSize(20, 20);
  title->addStretch();
  title->addWidget(m_lblTextTitle);
  title->addStretch();
  title->addWidget(m_btnClose);
  v->addLayout(title);
  auto* middle = new QHBoxLayout;
  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  grid->setColumnMinimumWidth(0, 100);  // captions at least 100 wide, wider for longer texts
  auto row = [this, grid](int r, QLabel*& label, const QString& caption, QLineEdit*& edit) {
    label = new QLabel(caption, this);
    edit = new QLineEdit(this);
    edit->setFixedWidth(200);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
  };
  row(0, m_lblUserName, tr("User Name"), m_UserNamelineEdit);
  row(1, m_lblPassWd, tr("Password"), m_PassWdlineEdit);
  m_lblProtocol = new QLabel(tr("Protocol"), this);
  m_ProtocolCmbBox = new QComboBox(this);
  m_ProtocolCmbBox->setFixedWidth(200);
  grid->addWidget(m_lblProtocol, 2, 0);
  grid->addWidget(m_ProtocolCmbBox, 2, 1);
  row(3, m_lblPort, tr("Port"), m_PortlineEdit);
  row(4, m_lblMainStreamPath, tr("main stream path"), m_mainStreamPathEdit);
  row(5, m_lblSubStreamPort, tr("sub stream port"), m_subStreamPortEdit);
  row(6, m_lblSubStreamPath, tr("sub stream path"), m_subStreamPathEdit);
  m_PortlineEdit->setText(QStringLiteral("8091"));
  middle->addStretch();
  middle->addLayout(grid, 1);
  middle->addStretch();
  v->addLayout(middle);
  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setAlignment(Qt::AlignCenter);
  m_lblTextInfo->setWordWrap(true);
  v->addWidget(m_lblTextInfo);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  m_OKBtn = new QPushButton(tr("OK"), this);
  m_CancelBtn = new QPushButton(tr("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(m_OKBtn);
  buttons->addWidget(m_CancelBtn);
  v->addLayout(buttons);
  v->addStretch();
}

void ChannelEditDevDlg::setRtspRowsVisible(bool visible) {
  for (QWidget* w : {static_cast<QWidget*>(m_lblMainStreamPath), static_cast<QWidget*>(m_mainStreamPathEdit),
                     static_cast<QWidget*>(m_lblSubStreamPort), static_cast<QWidget*>(m_subStreamPortEdit),
                     static_cast<QWidget*>(m_lblSubStreamPath), static_cast<QWidget*>(m_subStreamPathEdit)})
    w->setVisible(visible);
}

void ChannelEditDevDlg::setChannelDevice(const SearchDevInfo* device, ORV_DEV_INFO* nvr, int channelId) {
  if (device == nullptr || nvr == nullptr) return;
  const bool rtsp = nvr->capRtspAdd;
  const int at = m_ProtocolCmbBox->findData(2);
  if (at >= 0 && !rtsp)
    m_ProtocolCmbBox->removeItem(at);
  else if (at < 0 && rtsp)
    m_ProtocolCmbBox->addItem(QStringLiteral("RTSP"), 2);
  m_channelId = channelId;
  m_nvrInfo = nvr;
  m_deviceInfo = *device;
  const SearchDevInfo& d = m_deviceInfo;
  const QString address = d.ipAddress[0] ? chFieldText(d.ipAddress) : chFieldText(d.rtspDomain);
  m_lblTextTitle->setText(address + tr("-Login Set"));
  m_UserNamelineEdit->setText(chFieldText(d.username));
  m_PassWdlineEdit->setText(chFieldText(d.password));
  QString port;
  switch (d.protocol) {
    case 0:
      m_ProtocolCmbBox->setCurrentIndex(0);
      port = d.zelPort ? QString::number(d.zelPort) : QStringLiteral("8091");
      break;
    case 1:
      m_ProtocolCmbBox->setCurrentIndex(1);
      port = d.onvifPort ? QString::number(d.onvifPort) : QStringLiteral("80");
      break;
    case 2:
      m_ProtocolCmbBox->setCurrentIndex(2);
      port = d.rtspMainResPort ? QString::number(d.rtspMainResPort) : QStringLiteral("554");
      m_mainStreamPathEdit->setText(d.rtspMainResPath[0] ? chFieldText(d.rtspMainResPath) : QStringLiteral("mpeg4"));
      m_subStreamPortEdit->setText(d.rtspSubResPort ? QString::number(d.rtspSubResPort) : QStringLiteral("554"));
      m_subStreamPathEdit->setText(d.rtspSubResPath[0] ? chFieldText(d.rtspSubResPath)
                                                       : QStringLiteral("mpeg4cif"));
      if (!rtsp) m_ProtocolCmbBox->setCurrentIndex(0);
      break;
    default:
      break;
  }
  m_PortlineEdit->setText(port);
}

void ChannelEditDevDlg::ProtocolCmbBoxValueChanged() {
  const int protocol = m_ProtocolCmbBox->currentIndex() < 0 ? 0 : m_ProtocolCmbBox->currentData().toInt();
  QString port;
  switch (protocol) {
    case 0: port = QStringLiteral("8091"); break;
    case 1: port = QStringLiteral("80"); break;
    case 2: port = QStringLiteral("554"); break;
    default: return;
  }
  m_PortlineEdit->setText(port);
  if (protocol == 2) {
    m_lblPort->setText(tr("main stream port"));
    setRtspRowsVisible(true);
    m_subStreamPortEdit->setText(QStringLiteral("554"));
    m_mainStreamPathEdit->setText(QStringLiteral("mpeg4"));
    m_subStreamPathEdit->setText(QStringLiteral("mpeg4cif"));
  } else {
    m_lblPort->setText(tr("Port"));
    setRtspRowsVisible(false);
  }
  m_lblTextInfo->clear();
}

void ChannelEditDevDlg::onbtnOkClicked() {
  const QString user = m_UserNamelineEdit->text();
  const QString password = m_PassWdlineEdit->text();
  const QString portText = m_PortlineEdit->text();
  const QString mainPath = m_mainStreamPathEdit->text();
  const QString subPort = m_subStreamPortEdit->text();
  const QString subPath = m_subStreamPathEdit->text();
  const int protocol = m_ProtocolCmbBox->currentData().toInt();
  if (user.isEmpty()) return m_lblTextInfo->setText(tr("The username cannot be empty"));
  if (password.isEmpty()) return m_lblTextInfo->setText(tr("The password cannot be empty"));
  if (portText.isEmpty()) return m_lblTextInfo->setText(tr("The port cannot be empty"));
  if (protocol == 2) {
    if (mainPath.isEmpty()) return m_lblTextInfo->setText(tr("The main stream path cannot be empty"));
    if (subPort.isEmpty() != subPath.isEmpty())
      return m_lblTextInfo->setText(tr("The sub stream config of rtsp should be all empty or all not empty"));
  }
  const int port = portText.toInt();
  const SearchDevInfo& d = m_deviceInfo;
  if (user.toUtf8() == chField(d.username) && password.toUtf8() == chField(d.password) && port == d.zelPort &&
      protocol == d.protocol)
    return;  // nothing changed

  auto record = std::make_unique<ChannelDevInfo>();
  std::memset(record.get(), 0, sizeof *record);
  record->channelId = m_channelId;
  record->protocol = protocol;
  record->ctrlPort = port;
  chCopyText(record->ipAddress, chField(d.ipAddress));
  chCopyText(record->username, user);
  chCopyText(record->password, password);
  chCopyText(record->osdName, chField(d.osdName));
  chCopyText(record->rtspDomain, chField(d.rtspDomain));
  record->rtspMainResPort = port;
  chCopyText(record->rtspMainResPath, mainPath);
  record->rtspSubResPort = subPort.toInt();
  chCopyText(record->rtspSubResPath, subPath);

  if (m_manageWidget) {
    ChannelModifyIPInfo update;
    std::memset(&update, 0, sizeof update);
    update.protocol = protocol;
    chCopyText(update.ipAddress, chField(d.ipAddress));
    chCopyText(update.newIPAddress, chField(d.ipAddress));
    chCopyText(update.netmask, chField(d.netmask));
    chCopyText(update.gateway, chField(d.gateway));
    chCopyText(update.username, chField(record->username));
    chCopyText(update.password, chField(record->password));
    chCopyText(update.rtspDomain, chField(record->rtspDomain));
    update.zelPort = protocol == 0 ? port : d.zelPort;
    update.onvifPort = protocol == 1 ? port : d.onvifPort;
    if (protocol == 2) {
      update.rtspMainResPort = record->rtspMainResPort;
      chCopyText(update.rtspMainResPath, chField(record->rtspMainResPath));
      update.rtspSubResPort = record->rtspSubResPort;
      chCopyText(update.rtspSubResPath, chField(record->rtspSubResPath));
    } else {
      update.rtspMainResPort = d.rtspMainResPort;
      chCopyText(update.rtspMainResPath, chField(d.rtspMainResPath));
      update.rtspSubResPort = d.rtspSubResPort;
      chCopyText(update.rtspSubResPath, chField(d.rtspSubResPath));
    }
    // The searched camera takes the new login once the NVR took it.
    QPointer<MainChannelManageWidget> owner(m_manageWidget);
    m_manageWidget->sendChannelInfo(record.get(), 1, [owner, update](int result) {
      if (owner && result == 0) owner->updateSearchedCamera(&update);
    });
  }
  record.reset();
  close();
  m_lblTextInfo->clear();
}

void ChannelEditDevDlg::onbtnCancleClicked() {
  m_lblTextInfo->clear();
  reject();
}

void ChannelEditDevDlg::onbtnCloseclicked() {
  m_lblTextInfo->clear();
  reject();
  close();
}

void ChannelEditDevDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  chui::paintTitleStrip(this);
}
