#include "nw_pptp_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

using namespace nwpage;

NW_PPTP_Widget::NW_PPTP_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  auto* group = new QGroupBox(tr("PPTP Setup"), this);
  group->setMinimumSize(550, 200);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto edit = [this](const char* text, bool password) {
    auto* e = new QLineEdit(QString::fromLatin1(text), this);
    e->setMaxLength(31);
    e->setFixedWidth(200);
    if (password) e->setEchoMode(QLineEdit::Password);
    return e;
  };
  m_cbxLogin = new QComboBox(this);
  m_cbxLogin->setFixedWidth(200);
  m_cbxLogin->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Disable")));
  m_cbxLogin->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Enable")));
  m_lineEditServer = edit("", false);
  m_lineEditAccount = edit("", false);
  m_lineEditPassword = edit("", true);
  m_lineEditMtu = edit("1460", false);
  auto* grid = new QGridLayout();
  grid->setContentsMargins(20, 0, 100, 0);
  auto* empty = new QLabel(QString(), this);
  const QString labels[5] = {tr("Login Server"), tr("Server IP"), tr("Server Account"), tr("Server Password"),
                             tr("Maximum Transmission Unit")};
  QWidget* controls[5] = {m_cbxLogin, m_lineEditServer, m_lineEditAccount, m_lineEditPassword, m_lineEditMtu};
  for (int r = 0; r < 5; ++r) {
    grid->addWidget(new QLabel(labels[r], this), r, 0);
    grid->addWidget(controls[r], r, 1);
    grid->addWidget(empty, r, 2, 1, 2);
  }
  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &NW_PPTP_Widget::onSaveBtnClicked);
  placeForm(this, group, grid, m_btnSave);
  connect(m_cbxLogin, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_PPTP_Widget::onClickedComboBoxStartServer);
  const bool on = RemoteCfgData::getInstance()->pptpConfig.Enable != "0";
  m_cbxLogin->setCurrentIndex(on ? 1 : 0);  // "Enable" runs the slot
  setFieldsEnabled(on);
}

NW_PPTP_Widget::~NW_PPTP_Widget() = default;

void NW_PPTP_Widget::setFieldsEnabled(bool on) {
  for (QLineEdit* e : {m_lineEditServer, m_lineEditAccount, m_lineEditPassword, m_lineEditMtu}) e->setEnabled(on);
}

void NW_PPTP_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(314);
}

void NW_PPTP_Widget::onRefreshUI() {
  const RcPptpConfig& p = RemoteCfgData::getInstance()->pptpConfig;
  const bool on = p.Enable != "0";
  m_cbxLogin->setCurrentIndex(on ? 1 : 0);
  setFieldsEnabled(on);
  m_lineEditServer->setText(QString::fromStdString(p.Server));
  m_lineEditAccount->setText(QString::fromStdString(p.Username));
  m_lineEditPassword->setText(QString::fromStdString(p.Password));
  m_lineEditMtu->setText(QString::fromStdString(p.MTU));
}

void NW_PPTP_Widget::onClickedComboBoxStartServer(int index) {
  const QSignalBlocker block(m_cbxLogin);
  m_cbxLogin->setCurrentIndex(index != 0 ? 1 : 0);
  setFieldsEnabled(index != 0);
  m_enable = index != 0 ? "1" : "0";
}

void NW_PPTP_Widget::onSaveBtnClicked() {
  m_enable = m_cbxLogin->currentIndex() != 0 ? "1" : "0";
  m_server = m_lineEditServer->text();
  m_user = m_lineEditAccount->text();
  m_password = m_lineEditPassword->text();
  m_mtu = m_lineEditMtu->text();
  const QStringList lines = {"<PPTPConfig",           attr("Enable", m_enable),     attr("Server", m_server),
                             attr("Username", m_user), attr("Password", m_password), attr("MTU", m_mtu),
                             "/>"};
  // The device's answer to the SET decides what the page reports.
  m_io.saveSet(m_device, 314, m_channel, lines.join('\n').toUtf8(), {tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")});
}
