#include "ch_edit_dev_dlg.h"

#include <QPointer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "ch_dialog_util.h"
#include "core/dev_info.h"
#include "nvrconfig/ch_channel_manage_widget.h"

ChannelEditDevDlg::ChannelEditDevDlg(MainChannelManageWidget* parent)
    : ChannelCameraDlg(parent, "ChannelEditDevDlg", QSize(400, 283), captions(), false), m_manageWidget(parent) {
  std::memset(&m_deviceInfo, 0, sizeof m_deviceInfo);
  m_PortlineEdit->setText(QStringLiteral("8091"));
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  connect(m_OKBtn, SIGNAL(clicked()), this, SLOT(onbtnOkClicked()));
  connect(m_CancelBtn, SIGNAL(clicked()), this, SLOT(onbtnCancleClicked()));
  connect(m_ProtocolCmbBox, SIGNAL(currentIndexChanged(int)), this, SLOT(ProtocolCmbBoxValueChanged()));
  // The first item becomes current and applies its protocol once.
  m_ProtocolCmbBox->addItem(QStringLiteral("ZEL"), 0);
  m_ProtocolCmbBox->addItem(QStringLiteral("ONVIF"), 1);
  m_ProtocolCmbBox->setCurrentIndex(0);
  m_channelId = 0;
}

ChannelEditDevDlg::~ChannelEditDevDlg() = default;

ChannelCameraDlg::Captions ChannelEditDevDlg::captions() {
  return {tr("Login Setting"), QString(), tr("User Name"), tr("Password"), tr("Protocol"), tr("Port"),
          tr("main stream path"), tr("sub stream port"), tr("sub stream path"), tr("OK"), tr("Cancel")};
}

void ChannelEditDevDlg::setChannelDevice(const SearchDevInfo* device, ORV_DEV_INFO* nvr, int channelId) {
  if (device == nullptr || nvr == nullptr) return;
  forgetWait();
  m_lblTextInfo->clear();
  const bool rtsp = nvr->capRtspAdd;
  offerRtsp(rtsp);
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
  const QString port = defaultPort(protocol);
  if (port.isEmpty()) return;
  m_PortlineEdit->setText(port);
  if (protocol == 2) {
    m_lblPort->setText(tr("main stream port"));
    setRtspRowsVisible(true);
    fillRtspDefaults();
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
  // The channel list is polled while the dialog is open: a channel that
  // holds another camera now (or none), or another NVR in the window, is
  // not written with this camera's binding.
  if (m_manageWidget && !m_manageWidget->channelHolds(m_nvrInfo, m_channelId, chField(d.ipAddress)))
    return m_lblTextInfo->setText(tr("The camera of this channel changed while this window was open, nothing was sent"));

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
    // The searched camera takes the new login, and the dialog closes, once
    // the NVR took it.
    m_lblTextInfo->clear();
    const quint64 wait = startWait();
    QPointer<MainChannelManageWidget> owner(m_manageWidget);
    QPointer<ChannelEditDevDlg> self(this);
    const int rc = m_manageWidget->sendChannelInfo(record.get(), 1, [owner, self, wait, update](int result) {
      if (owner && result == 0) owner->updateSearchedCamera(&update);
      if (self && self->isWaitFor(wait)) self->onEditAnswered(result);
    });
    if (rc != 0) {
      endWait();
      m_lblTextInfo->setText(m_manageWidget->saveFailureText(3804, MainChannelManageWidget::kNotSent));
    }
    return;
  }
  close();
  m_lblTextInfo->clear();
}

void ChannelEditDevDlg::onEditAnswered(int result) {
  endWait();
  if (result != 0) return m_lblTextInfo->setText(m_manageWidget->saveFailureText(3804, result));
  close();
  m_lblTextInfo->clear();
}

void ChannelEditDevDlg::onbtnCancleClicked() {
  forgetWait();
  m_lblTextInfo->clear();
  reject();
}

void ChannelEditDevDlg::onbtnCloseclicked() {
  forgetWait();
  m_lblTextInfo->clear();
  reject();
  close();
}
