#include "ch_add_dev_dlg.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "ch_dialog_util.h"
#include "ch_text.h"
#include "nvrconfig/ch_channel_manage_widget.h"

AddChannelDevDlg::AddChannelDevDlg(MainChannelManageWidget* owner) : DropShadowWidget(owner), m_owner(owner) {
  setupUi();
  chui::styleCloseButton(m_btnClose);
  chui::styleMessageLine(m_lblTextInfo);
  m_PassWdlineEdit->setEchoMode(QLineEdit::Password);
  chui::setLoginTextValidator(m_UserNamelineEdit);
  chui::setLoginTextValidator(m_PassWdlineEdit);
  chui::setPortValidator(m_PortlineEdit);
  chui::setIPv4Validator(m_IPAddrlineEdit);
  m_ProtocolCmbBox->addItem(QStringLiteral("ZEL"), 0);
  m_ProtocolCmbBox->addItem(QStringLiteral("ONVIF"), 1);
  connect(m_ProtocolCmbBox, SIGNAL(currentIndexChanged(int)), this, SLOT(ProtocolCmbBoxValueChanged()));
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  connect(m_OKBtn, SIGNAL(clicked()), this, SLOT(onbtnOkClicked()));
  connect(m_CancelBtn, SIGNAL(clicked()), this, SLOT(onbtnCancleClicked()));
  setRtspRowsVisible(false);
  resetFields();
}

AddChannelDevDlg::~AddChannelDevDlg() = default;

void AddChannelDevDlg::setupUi() {
  setObjectName(QStringLiteral("AddChannelDevDlg"));
  resize(400, 309);
  setWindowTitle(tr("AddChannelDevDlg"));
  auto* v = new QVBoxLayout(this);
  v->setSpacing(6);
  auto* title = new QHBoxLayout;
  m_lblTextTitle = new QLabel(tr("Designated DeviceLogin Settings"), this);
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
  row(0, m_lblIPAddr, tr("IPAddress"), m_IPAddrlineEdit);
  row(1, m_lblUserName, tr("User Name"), m_UserNamelineEdit);
  row(2, m_lblPassWd, tr("Password"), m_PassWdlineEdit);
  m_lblProtocol = new QLabel(tr("Protocol"), this);
  m_ProtocolCmbBox = new QComboBox(this);
  m_ProtocolCmbBox->setFixedWidth(200);
  grid->addWidget(m_lblProtocol, 3, 0);
  grid->addWidget(m_ProtocolCmbBox, 3, 1);
  row(4, m_lblPort, tr("Port"), m_PortlineEdit);
  row(5, m_lblMainStreamPath, tr("main stream path"), m_mainStreamPathEdit);
  row(6, m_lblSubStreamPort, tr("sub stream port"), m_subStreamPortEdit);
  row(7, m_lblSubStreamPath, tr("sub stream path"), m_subStreamPathEdit);
  m_IPAddrlineEdit->setPlaceholderText(tr("set IP address"));
  middle->addStretch();
  middle->addLayout(grid, 1);
  middle->addStretch();
  v->addLayout(middle);

  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setAlignment(Qt::AlignCenter);
  m_lblTextInfo->setWordWrap(true);
  v->addWidget(m_lblTextInfo);
  auto* buttons = new QHBoxLayout;
  m_OKBtn = new QPushButton(tr("OK"), this);
  m_CancelBtn = new QPushButton(tr("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(m_OKBtn);
  buttons->addWidget(m_CancelBtn);
  v->addLayout(buttons);
  v->addStretch();
}

void AddChannelDevDlg::setRtspRowsVisible(bool visible) {
  for (QWidget* w : {static_cast<QWidget*>(m_lblMainStreamPath), static_cast<QWidget*>(m_mainStreamPathEdit),
                     static_cast<QWidget*>(m_lblSubStreamPort), static_cast<QWidget*>(m_subStreamPortEdit),
                     static_cast<QWidget*>(m_lblSubStreamPath), static_cast<QWidget*>(m_subStreamPathEdit)})
    w->setVisible(visible);
}

void AddChannelDevDlg::setTargetChannel(int channelIndex, bool rtspAddSupported) {
  m_targetChannel = channelIndex;
  const int at = m_ProtocolCmbBox->findData(2);
  if (rtspAddSupported && at < 0)
    m_ProtocolCmbBox->addItem(QStringLiteral("RTSP"), 2);
  else if (!rtspAddSupported && at >= 0)
    m_ProtocolCmbBox->removeItem(at);
}

bool AddChannelDevDlg::isIPv4Address(const QString& text) { return chtext::isIPv4Address(text); }

void AddChannelDevDlg::resetFields() {
  m_IPAddrlineEdit->clear();
  m_UserNamelineEdit->setText(QStringLiteral("admin"));
  m_PassWdlineEdit->setText(chui::defaultDevicePasswordText());
  m_PortlineEdit->setText(QStringLiteral("8091"));
  m_ProtocolCmbBox->setCurrentIndex(0);
}

void AddChannelDevDlg::ProtocolCmbBoxValueChanged() {
  const int protocol = m_ProtocolCmbBox->currentData().toInt();
  QString port;
  switch (protocol) {
    case 0: port = QStringLiteral("8091"); break;
    case 1: port = QStringLiteral("80"); break;
    case 2: port = QStringLiteral("554"); break;
    default: return;
  }
  m_IPAddrlineEdit->clear();
  m_PortlineEdit->setText(port);
  if (protocol == 2) {
    m_lblPort->setText(tr("main stream port"));
    m_lblIPAddr->setText(tr("device Address"));
    m_IPAddrlineEdit->setPlaceholderText(tr("set IP address or domain name"));
    // Wide enough for its hint.
    const QFontMetrics fm = m_IPAddrlineEdit->fontMetrics();
    m_IPAddrlineEdit->setFixedWidth(std::max(200, fm.horizontalAdvance(m_IPAddrlineEdit->placeholderText()) + 16));
    m_IPAddrlineEdit->setValidator(nullptr);
    setRtspRowsVisible(true);
    m_subStreamPortEdit->setText(QStringLiteral("554"));
    m_mainStreamPathEdit->setText(QStringLiteral("mpeg4"));
    m_subStreamPathEdit->setText(QStringLiteral("mpeg4cif"));
  } else {
    m_lblPort->setText(tr("Port"));
    m_lblIPAddr->setText(tr("IPAddress"));
    m_IPAddrlineEdit->setPlaceholderText(tr("set IP address"));
    m_IPAddrlineEdit->setFixedWidth(200);
    chui::setIPv4Validator(m_IPAddrlineEdit);
    setRtspRowsVisible(false);
  }
  m_lblTextInfo->clear();
}

void AddChannelDevDlg::onbtnOkClicked() {
  const QString address = m_IPAddrlineEdit->text();
  const QString user = m_UserNamelineEdit->text();
  const QString password = m_PassWdlineEdit->text();
  const QString port = m_PortlineEdit->text();
  const QString mainPath = m_mainStreamPathEdit->text();
  const QString subPort = m_subStreamPortEdit->text();
  const QString subPath = m_subStreamPathEdit->text();
  if (address.isEmpty()) return m_lblTextInfo->setText(tr("The IP address can not be empty"));
  if (user.isEmpty()) return m_lblTextInfo->setText(tr("The username cannot be empty"));
  if (password.isEmpty()) return m_lblTextInfo->setText(tr("The password cannot be empty"));
  if (port.isEmpty()) return m_lblTextInfo->setText(tr("The port cannot be empty"));
  const int protocol = m_ProtocolCmbBox->currentData().toInt();
  if (protocol == 2) {
    if (mainPath.isEmpty()) return m_lblTextInfo->setText(tr("The main stream path cannot be empty"));
    if (subPort.isEmpty() != subPath.isEmpty())
      return m_lblTextInfo->setText(tr("The sub stream config of rtsp should be all empty or all not empty"));
  } else if (!isIPv4Address(address)) {
    return m_lblTextInfo->setText(tr("IP address is not legal"));
  }
  auto record = std::make_unique<ChannelDevInfo>();
  std::memset(record.get(), 0, sizeof *record);
  record->channelId = m_targetChannel;
  record->protocol = protocol;
  record->ctrlPort = port.toInt();
  record->rtspMainResPort = record->ctrlPort;
  chCopyText(record->username, user);
  chCopyText(record->password, password);
  record->rtspSubResPort = subPort.toInt();
  chCopyText(record->rtspMainResPath, mainPath);
  chCopyText(record->rtspSubResPath, subPath);
  if (isIPv4Address(address))
    chCopyText(record->ipAddress, address);
  else
    chCopyText(record->rtspDomain, address);
  if (m_owner && m_owner->isChannelDeviceAdded(record.get()))
    return m_lblTextInfo->setText(tr("The device has already existed"));
  if (m_owner) m_owner->sendChannelInfo(record.get(), 1);
  record.reset();
  close();
  m_lblTextInfo->clear();
  resetFields();
}

void AddChannelDevDlg::onbtnCancleClicked() {
  resetFields();
  m_lblTextInfo->clear();
  reject();
}

void AddChannelDevDlg::onbtnCloseclicked() {
  resetFields();
  m_lblTextInfo->clear();
  reject();
  close();
}

void AddChannelDevDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  chui::paintTitleStrip(this);
}
