#include "ch_modify_all_ip_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ch_dialog_util.h"
#include "ch_text.h"
#include "core/dev_info.h"
#include "nvrconfig/ch_channel_manage_widget.h"

ChannelModifyAllIPDlg::ChannelModifyAllIPDlg(QWidget* parent)
    : DropShadowWidget(parent), m_owner(qobject_cast<MainChannelManageWidget*>(parent)) {
  setupUi();
  chui::styleCloseButton(m_btnClose);
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  connect(m_OKBtn, SIGNAL(clicked()), this, SLOT(onbtnOkClicked()));
  connect(m_CancelBtn, SIGNAL(clicked()), this, SLOT(onbtnCancleClicked()));
  chui::setIPv4Validator(m_StartIPAddrlineEdit);
  chui::setIPv4Validator(m_NetmasklineEdit);
  chui::setIPv4Validator(m_GatewaylineEdit);
  chui::styleMessageLine(m_lblTextInfo);
}

ChannelModifyAllIPDlg::~ChannelModifyAllIPDlg() = default;

void ChannelModifyAllIPDlg::setupUi() {
  setObjectName(QStringLiteral("ChannelModifyAllIPDlg"));
  setFixedSize(452, 212);
  setWindowTitle(tr("ChannelModifyAllIPDlg"));
  m_lblTextTitle = new QLabel(tr("Batch Modify IP"), this);
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  m_lblTextTitle->setGeometry(60, 2, 332, 23);
  m_btnClose = new QPushButton(this);
  m_btnClose->setGeometry(452 - 21 - 4, 2, 21, 23);
  m_OKBtn = new QPushButton(tr("OK"), this);
  m_OKBtn->setGeometry(452 - 20 - 51 - 10 - 51, 212 - 23 - 12, 51, 23);
  m_StartIPAddrlineEdit = new QLineEdit(this);
  m_StartIPAddrlineEdit->setGeometry(132, 42, 241, 23);
  m_GatewaylineEdit = new QLineEdit(this);
  m_GatewaylineEdit->setGeometry(132, 122, 241, 23);
  m_lblStartIPAddr = new QLabel(tr("IPAddress"), this);
  m_lblStartIPAddr->setGeometry(8, 42, 120, 23);
  m_CancelBtn = new QPushButton(tr("Quit"), this);
  m_CancelBtn->setGeometry(452 - 20 - 51, 212 - 23 - 12, 51, 23);
  m_NetmasklineEdit = new QLineEdit(this);
  m_NetmasklineEdit->setGeometry(132, 82, 241, 23);
  m_lblNetmask = new QLabel(tr("Subnet Mask"), this);
  m_lblNetmask->setGeometry(8, 82, 120, 23);
  m_lblGateway = new QLabel(tr("Gateway"), this);
  m_lblGateway->setGeometry(8, 122, 120, 23);
  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setGeometry(30, 150, 391, 22);
  m_lblTextInfo->setAlignment(Qt::AlignCenter);
}

void ChannelModifyAllIPDlg::setDevice(ORV_DEV_INFO* nvr) {
  if (nvr == nullptr) return;
  m_device = nvr;
  const QString key = QString::fromUtf8(nvr->key, static_cast<int>(strnlen(nvr->key, sizeof nvr->key)));
  const int dot = key.lastIndexOf(QLatin1Char('.'));
  m_StartIPAddrlineEdit->setText(dot < 0 ? QString() : key.left(dot + 1) + QStringLiteral("11"));
  m_NetmasklineEdit->setText(chui::nvrLanMask(nvr));
  m_GatewaylineEdit->setText(chui::nvrLanGateway(nvr));
}

bool ChannelModifyAllIPDlg::checkIPAddress(const QString& text) {
  if (chtext::isIPv4Address(text)) return true;
  m_lblTextInfo->setText(tr("Input is not legal"));
  return false;
}

void ChannelModifyAllIPDlg::onbtnOkClicked() {
  const QString start = m_StartIPAddrlineEdit->text().left(63);
  const QString mask = m_NetmasklineEdit->text().left(63);
  const QString gateway = m_GatewaylineEdit->text().left(63);
  if (start.isEmpty()) return m_lblTextInfo->setText(tr("The IP address can not be null"));
  if (mask.isEmpty()) return m_lblTextInfo->setText(tr("The Subnet mask can not be null"));
  if (gateway.isEmpty()) return m_lblTextInfo->setText(tr("The Gateway can not be null"));
  if (start == gateway) return m_lblTextInfo->setText(tr("The IP address is the same as the gateway"));
  switch (chui::subnetCheck(start, mask, gateway)) {
    case chui::SUBNET_INCONSISTENT:
      return m_lblTextInfo->setText(tr("IP and Subnet mask is inconsistent,now use old settings!"));
    case chui::SUBNET_INVALID_HOST: return m_lblTextInfo->setText(tr("IP address is invalid"));
    default: break;
  }
  if (!checkIPAddress(start) || !checkIPAddress(mask) || !checkIPAddress(gateway)) return;
  if (m_owner) {
    char out[64] = {};
    if (m_owner->checkIPAvailable(out, start.toUtf8().constData()) != 0)
      return m_lblTextInfo->setText(tr("The IP address is occupied"));
    m_owner->batchModifyIP(start, mask, gateway);
  }
  m_lblTextInfo->clear();
  close();
}

void ChannelModifyAllIPDlg::onbtnCancleClicked() {
  m_lblTextInfo->clear();
  reject();
  close();
}

void ChannelModifyAllIPDlg::onbtnCloseclicked() {
  m_lblTextInfo->clear();
  reject();
  close();
}

void ChannelModifyAllIPDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  chui::paintTitleStrip(this);
}
