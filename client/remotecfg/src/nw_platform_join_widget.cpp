#include "nw_platform_join_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include "device/device_host.h"
#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

using namespace nwpage;

NW_PlatformJoin_Widget::NW_PlatformJoin_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  auto* group = new QGroupBox(tr("Platform Setup"), this);
  group->setMinimumSize(450, 200);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto edit = [this](const QString& text, bool password) {
    auto* e = new QLineEdit(text, this);
    e->setMaxLength(31);
    e->setFixedWidth(200);
    if (password) e->setEchoMode(QLineEdit::Password);
    return e;
  };
  m_cbxLogin = new QComboBox(this);
  m_cbxLogin->setFixedWidth(200);
  m_cbxLogin->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Disable")));
  m_cbxLogin->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Enable")));
  connect(m_cbxLogin, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_PlatformJoin_Widget::onClickedComboBoxChangeAuth);
  m_lineEditServer = edit(QStringLiteral("192.168.0.1"), false);
  m_lineEditServer->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kIpv4Pattern)), m_lineEditServer));
  m_lineEditPort = edit(QStringLiteral("10001"), false);
  m_lineEditPort->setValidator(new QRegExpValidator(QRegExp(QString::fromLatin1(kNumberPattern)), m_lineEditPort));
  m_lineEditAccount = edit(QStringLiteral("user"), false);
  // The shipped account password is the client's default device password, a setting.
  m_lineEditPassword = edit(QString::fromStdString(defaultDevicePassword()), true);
  auto* grid = new QGridLayout();
  grid->setContentsMargins(20, 0, 100, 0);
  auto* empty = new QLabel(QString(), this);
  const QString labels[5] = {tr("Login Server"), tr("Server IP"), tr("Server Access Port(1-65535)"),
                             tr("Server Account"), tr("Server Password")};
  QWidget* controls[5] = {m_cbxLogin, m_lineEditServer, m_lineEditPort, m_lineEditAccount, m_lineEditPassword};
  for (int r = 0; r < 5; ++r) {
    grid->addWidget(new QLabel(labels[r], this), r, 0);
    grid->addWidget(controls[r], r, 1);
    grid->addWidget(empty, r, 2, 1, 2);
  }
  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &NW_PlatformJoin_Widget::onSaveBtnClicked);
  placeForm(this, group, grid, m_btnSave);
}

NW_PlatformJoin_Widget::~NW_PlatformJoin_Widget() = default;

void NW_PlatformJoin_Widget::setFieldsEnabled(bool on) {
  for (QLineEdit* e : {m_lineEditServer, m_lineEditPort, m_lineEditAccount, m_lineEditPassword}) e->setEnabled(on);
}

void NW_PlatformJoin_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(650);
}

void NW_PlatformJoin_Widget::onRefreshUI() {
  const RcPlatformConfig& p = RemoteCfgData::getInstance()->platformConfig;
  const bool on = p.Enable != "0";
  m_cbxLogin->setCurrentIndex(on ? 1 : 0);
  setFieldsEnabled(on);
  m_enable = on ? "1" : "0";
  m_lineEditServer->setText(QString::fromStdString(p.Server));
  m_lineEditPort->setText(QString::fromStdString(p.Port));
  m_lineEditAccount->setText(QString::fromStdString(p.Username));
  m_lineEditPassword->setText(QString::fromStdString(p.Password));
}

void NW_PlatformJoin_Widget::onClickedComboBoxChangeAuth(int index) {
  const QSignalBlocker block(m_cbxLogin);
  m_cbxLogin->setCurrentIndex(index != 0 ? 1 : 0);
  setFieldsEnabled(index != 0);
  m_enable = index != 0 ? "1" : "0";
}

void NW_PlatformJoin_Widget::onSaveBtnClicked() {
  m_enable = m_cbxLogin->currentIndex() != 0 ? "1" : "0";
  m_server = m_lineEditServer->text();
  m_port = m_lineEditPort->text();
  m_user = m_lineEditAccount->text();
  m_password = m_lineEditPassword->text();
  const QStringList lines = {"<PlatformConfig>",     "<OndrixConfig",          attr("Enable", m_enable),
                             attr("Server", m_server), attr("Port", m_port),     attr("Username", m_user),
                             attr("Password", m_password), "/></PlatformConfig>"};
  // The device's answer to the SET decides what the page reports.
  m_io.saveSet(m_device, 670, m_channel, lines.join('\n').toUtf8(), {tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")});
}
