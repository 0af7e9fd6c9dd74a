#include "ch_add_dev_dlg.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "ch_dialog_util.h"
#include "ch_text.h"
#include "nvrconfig/ch_channel_manage_widget.h"

AddChannelDevDlg::AddChannelDevDlg(MainChannelManageWidget* owner)
    : ChannelCameraDlg(owner, "AddChannelDevDlg", QSize(400, 309), captions(), true), m_owner(owner) {
  chui::setIPv4Validator(m_IPAddrlineEdit);
  m_IPAddrlineEdit->setPlaceholderText(tr("set IP address"));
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

ChannelCameraDlg::Captions AddChannelDevDlg::captions() {
  return {tr("Designated DeviceLogin Settings"), tr("IPAddress"), tr("User Name"), tr("Password"), tr("Protocol"),
          tr("Port"), tr("main stream path"), tr("sub stream port"), tr("sub stream path"), tr("OK"), tr("Cancel")};
}

void AddChannelDevDlg::setTargetChannel(int channelIndex, bool rtspAddSupported) {
  if (channelIndex != m_targetChannel) m_lblTextInfo->clear();
  forgetWait();
  m_targetChannel = channelIndex;
  offerRtsp(rtspAddSupported);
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
  const QString port = defaultPort(protocol);
  if (port.isEmpty()) return;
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
    fillRtspDefaults();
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
  m_lblTextInfo->clear();
  if (m_owner) {
    // The dialog closes once the NVR took the binding.
    const quint64 wait = startWait();
    QPointer<AddChannelDevDlg> self(this);
    const int rc = m_owner->sendChannelInfo(record.get(), 1, [self, wait](int result) {
      if (self && self->isWaitFor(wait)) self->onBindingAnswered(result);
    });
    if (rc != 0) {
      endWait();
      m_lblTextInfo->setText(m_owner->saveFailureText(3804, MainChannelManageWidget::kNotSent));
    }
    return;
  }
  close();
  resetFields();
}

void AddChannelDevDlg::onBindingAnswered(int result) {
  endWait();
  if (result != 0) return m_lblTextInfo->setText(m_owner->saveFailureText(3804, result));
  close();
  m_lblTextInfo->clear();
  resetFields();
}

void AddChannelDevDlg::onbtnCancleClicked() {
  forgetWait();
  resetFields();
  m_lblTextInfo->clear();
  reject();
}

void AddChannelDevDlg::onbtnCloseclicked() {
  forgetWait();
  resetFields();
  m_lblTextInfo->clear();
  reject();
  close();
}
