#include "nw_gb28181_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>

#include "core/text_utils.h"
#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/ip_address_edit.h"
#include "widgets/push_button.h"

using namespace nwpage;

NW_GB28181_Widget::NW_GB28181_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

NW_GB28181_Widget::~NW_GB28181_Widget() = default;

void NW_GB28181_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(316, QByteArray(), -1);
}

int NW_GB28181_Widget::setDeviceInfo(DeviceCapability* cap) { return keepCapability(m_capability, cap); }

QList<QWidget*> NW_GB28181_Widget::fields() const {
  return {m_lineEditLocalPort, m_lineEditServerId, m_lineEditServerDomain, m_editServerIp,
          m_lineEditServerPort, m_lineEditUserName, m_lineEditId, m_lineEditPassword,
          m_lineEditPasswordAgain, m_lineEditExpires, m_lineEditHeartbeat, m_lineEditHeartbeatTimes,
          m_cbxStream, m_lineEditAlarmId};
}

bool NW_GB28181_Widget::initUI() {
  const QRegExp digits(QStringLiteral("[0-9]+$"));
  auto edit = [&](int maxLength, bool digitsOnly, bool password = false) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(maxLength);
    if (digitsOnly) e->setValidator(new QRegExpValidator(digits, e));
    if (password) e->setEchoMode(QLineEdit::Password);
    e->setMinimumWidth(240);  // a 20-digit ID shows whole
    return e;
  };
  m_chkBoxEnable = new QCheckBox(tr("Enable"), this);
  m_lineEditLocalPort = edit(5, true);
  m_lineEditServerId = edit(20, true);
  m_lineEditServerDomain = edit(127, true);
  m_editServerIp = new QCtmIPAddressEdit(this);
  m_editServerIp->setMinimumWidth(240);
  m_lineEditServerPort = edit(5, true);
  m_lineEditUserName = edit(32, false);
  m_lineEditId = edit(20, true);
  m_lineEditPassword = edit(31, false, true);
  m_lineEditPasswordAgain = edit(31, false, true);
  m_lineEditExpires = edit(6, true);
  m_lineEditHeartbeat = edit(4, true);
  m_lineEditHeartbeatTimes = edit(3, true);
  m_cbxStream = new QComboBox(this);
  m_cbxStream->addItem(tr("main stream"));
  m_cbxStream->addItem(tr("sub stream"));
  m_lineEditAlarmId = edit(32, true);
  m_btnSave = makeButton(this, tr("Save"));
  gridLayout = new QGridLayout(this);
  m_grpGb = new QGroupBox(tr("GB28181 Setup"), this);
  formLayout = new QFormLayout();
  horizontalLayout = new QHBoxLayout();
  for (QWidget* w : fields())
    if (!w) return false;
  if (!m_chkBoxEnable || !m_btnSave || !gridLayout || !m_grpGb || !formLayout || !horizontalLayout) return false;

  connect(m_chkBoxEnable, &QCheckBox::stateChanged, this, &NW_GB28181_Widget::on_28181Enable_stateChanged);
  connect(m_btnSave, &QPushButton::clicked, this, &NW_GB28181_Widget::on_btnSave_clicked);

  const QString labels[] = {tr("Local Port"),      tr("Server ID"),           tr("Server Domain"),
                            tr("Server IP"),       tr("Server Port"),         tr("User Name"),
                            tr("ID"),              tr("Password"),            tr("Password Again"),
                            tr("Registration Period"), tr("Heartbeat Cycle"), tr("Max Heartbeat Times"),
                            tr("Code Stream Index"), tr("Alarm ID")};
  formLayout->addRow(new QLabel(tr("28181Enable"), this), m_chkBoxEnable);
  const QList<QWidget*> f = fields();
  for (int i = 0; i < f.size(); ++i) formLayout->addRow(new QLabel(labels[i], this), f[i]);
  formLayout->setContentsMargins(10, 10, 50, 10);
  formLayout->setSpacing(10);
  m_chkBoxEnable->setChecked(true);
  setFieldsEnabled(true);

  horizontalLayout->addWidget(m_btnSave);
  horizontalLayout->addStretch(1);
  m_grpGb->setStyleSheet("QGroupBox::title{color:green;}");
  m_grpGb->setLayout(formLayout);
  gridLayout->addWidget(m_grpGb, 0, 0);
  gridLayout->addLayout(horizontalLayout, 1, 0);
  gridLayout->setRowStretch(2, 1);
  gridLayout->setColumnStretch(1, 1);
  gridLayout->setSpacing(5);
  return true;
}

void NW_GB28181_Widget::onRefreshUI() {
  if (!m_capability) return;
  if (!m_built) {
    if (!initUI()) return;
    m_built = true;
  }
  const RcSipPlatformConfig& g = RemoteCfgData::getInstance()->sipPlatformConfig;
  m_chkBoxEnable->setChecked(g.Enable.toInt() != 0);
  m_lineEditLocalPort->setText(g.DevPort);
  m_lineEditServerId->setText(g.ServerID);
  m_lineEditServerDomain->setText(g.ServerName);
  static const QRegExp dotted(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
  if (dotted.exactMatch(g.ServerIP)) {
    bool fits = true;
    for (int i = 1; i <= 4; ++i) fits = fits && dotted.cap(i).toInt() <= 255;
    if (fits) m_editServerIp->setText(g.ServerIP);
  }
  m_lineEditServerPort->setText(g.ServerPort);
  m_lineEditUserName->setText(g.DevName);
  m_lineEditId->setText(g.DevID);
  m_lineEditPassword->setText(g.Passwd);
  m_lineEditPasswordAgain->setText(g.Passwd);
  m_lineEditExpires->setText(g.Expires);
  m_lineEditHeartbeat->setText(g.KeepAlive);
  m_lineEditHeartbeatTimes->setText(g.KeepAliveNum);
  m_cbxStream->setCurrentIndex(g.StreamIdx.toInt());
  m_lineEditAlarmId->setText(g.AlarmID);
}

void NW_GB28181_Widget::setFieldsEnabled(bool on) {
  for (QWidget* w : fields())
    if (w) w->setEnabled(on);
}

void NW_GB28181_Widget::on_28181Enable_stateChanged(int iState) { setFieldsEnabled(iState != Qt::Unchecked); }

void NW_GB28181_Widget::on_btnSave_clicked() {
  if (!m_built) return;
  const QString crlf = QStringLiteral("\r\n");
  auto send = [&](const QStringList& lines) {
    m_io.saveSet(m_device, 336, -1, toGbk(lines.join(crlf)), {tr("Error"), tr("Configuration failure"), QString(), QString()});
  };
  if (!m_chkBoxEnable->isChecked()) {
    send({"<GB28181", attr("Enable", QStringLiteral("0")), QString(), "/>"});
    return;
  }
  const QString localPort = m_lineEditLocalPort->text(), serverId = m_lineEditServerId->text(),
                domain = m_lineEditServerDomain->text(), serverIp = m_editServerIp->text(),
                serverPort = m_lineEditServerPort->text(), userName = m_lineEditUserName->text(),
                id = m_lineEditId->text(), password = m_lineEditPassword->text(),
                again = m_lineEditPasswordAgain->text(), expires = m_lineEditExpires->text(),
                heartbeat = m_lineEditHeartbeat->text(), times = m_lineEditHeartbeatTimes->text(),
                stream = QString::number(m_cbxStream->currentIndex()), alarmId = m_lineEditAlarmId->text();
  auto inRange = [](const QString& t, int low, int high) {
    const int v = t.toInt();  // not a number: 0
    return v >= low && v <= high;
  };
  static const QRegExp ipv4(QString::fromLatin1(kIpv4Pattern));
  const struct {
    bool ok;
    QString message;
  } checks[] = {
      {inRange(localPort, 1025, 65535), tr("Please enter a valid:Local SIP port")},
      {serverId.size() == 20, tr("Please enter a valid:SIP Server ID")},
      {!domain.isEmpty(), tr("Please enter a valid:SIP Server Domain")},
      {!m_editServerIp->isPartial() && ipv4.exactMatch(serverIp), tr("Please enter a valid:SIP Server IP Address")},
      {inRange(serverPort, 1, 65535), tr("Please enter a valid:SIP Server port")},
      {id.size() == 20, tr("Please enter a valid:SIP User Auth ID")},
      {!password.isEmpty(), tr("Please enter a valid:SIP User Auth Password")},
      {password == again, tr("Please enter a valid:Two passwords are different")},
      {inRange(expires, 100, 100000), tr("Please enter a valid:Regist Expires Date")},
      {inRange(heartbeat, 5, 3600), tr("Please enter a valid:Heart beating cycle")},
      {inRange(times, 3, 255), tr("Please enter a valid:Max heartbeat timeout times")},
  };
  for (const auto& c : checks)
    if (!c.ok) return inform(this, tr("Error"), c.message);
  send({"<GB28181", attr("Enable", QStringLiteral("1")), attr("DevPort", localPort), attr("ServerID", serverId),
        attr("ServerName", domain), attr("ServerIP", serverIp), attr("ServerPort", serverPort),
        attr("DevName", userName), attr("DevID", id), attr("Passwd", password), attr("Expires", expires),
        attr("KeepAlive", heartbeat), attr("KeepAliveNum", times), attr("StreamIdx", stream),
        attr("AlarmID", alarmId), QString(), "/>"});
}
