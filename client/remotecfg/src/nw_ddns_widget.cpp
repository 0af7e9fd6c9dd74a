#include "nw_ddns_widget.h"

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

namespace {
const char* const kIntervals[8] = {
    QT_TRANSLATE_NOOP("QWidget", "1 minutes"),  QT_TRANSLATE_NOOP("QWidget", "10 minutes"),
    QT_TRANSLATE_NOOP("QWidget", "20 minutes"), QT_TRANSLATE_NOOP("QWidget", "30 minutes"),
    QT_TRANSLATE_NOOP("QWidget", "40 minutes"), QT_TRANSLATE_NOOP("QWidget", "50 minutes"),
    QT_TRANSLATE_NOOP("QWidget", "60 minutes"), QT_TRANSLATE_NOOP("QWidget", "120 minutes")};
const int kMinutes[8] = {1, 10, 20, 30, 40, 50, 60, 120};
}  // namespace

NW_DDNS_Widget::NW_DDNS_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  const RcDdnsConfig& d = RemoteCfgData::getInstance()->ddnsConfig;
  auto* group = new QGroupBox(tr("DDNS Setup"), this);
  // At least 550 x 300, wider where a translation needs it.
  group->setMinimumSize(550, 300);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto* grid = new QGridLayout();
  grid->setContentsMargins(20, 0, 100, 0);
  auto combo = [this] {
    auto* c = new QComboBox(this);
    c->setFixedWidth(200);
    return c;
  };
  auto edit = [this](bool password) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(31);
    e->setFixedWidth(200);
    if (password) e->setEchoMode(QLineEdit::Password);
    return e;
  };
  m_cbxStart = combo();
  m_cbxStart->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Disable")));
  m_cbxStart->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Enable")));
  m_cbxProvider = combo();
  m_lineEditServer = edit(false);
  m_lineEditDomain = edit(false);
  m_cbxInterval = combo();
  for (const char* t : kIntervals) m_cbxInterval->addItem(item(t));
  m_lineEditAccount = edit(false);
  m_lineEditPassword = edit(true);
  m_lineEditConfirm = edit(true);
  const QString labels[8] = {tr("Start-up DDNS"), tr("DDNS"),         tr("DDNS server"),   tr("DDNS domain name"),
                             tr("Update time"),   tr("User account"), tr("User password"), tr("Confirm password")};
  QWidget* controls[8] = {m_cbxStart,    m_cbxProvider,    m_lineEditServer,   m_lineEditDomain,
                          m_cbxInterval, m_lineEditAccount, m_lineEditPassword, m_lineEditConfirm};
  auto* empty = new QLabel(QString(), this);
  for (int r = 0; r < 8; ++r) {
    grid->addWidget(new QLabel(labels[r], this), r, 0);
    grid->addWidget(controls[r], r, 1);
    grid->addWidget(empty, r, 2, 1, r == 7 ? 3 : 2);
  }
  m_cbxStart->setCurrentIndex(d.Enable == "0" ? 0 : 1);
  m_enable = d.Enable == "0" ? "0" : "1";
  connect(m_cbxStart, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_DDNS_Widget::onClickedComboBoxStartDDNS);
  fillProviders(QString::fromStdString(d.DdnsTypeList));
  connect(m_cbxProvider, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_DDNS_Widget::onClickedComboBoxChangeDDNS);
  m_lineEditServer->setText(m_provider[0].present ? m_provider[0].server : QString());
  m_lineEditServer->setCursorPosition(0);  // a long address shows from its start
  m_lineEditDomain->setText(QString::fromStdString(d.Domain));
  m_lineEditAccount->setText(QString::fromStdString(d.Username));
  m_lineEditPassword->setText(QString::fromStdString(d.Password));
  m_lineEditConfirm->setText(QString::fromStdString(d.Password));
  selectInterval(QString::fromStdString(d.FreshInterval));
  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &NW_DDNS_Widget::onSaveBtnClicked);
  placeForm(this, group, grid, m_btnSave);
  setFollowersEnabled(d.Enable != "0");
}

NW_DDNS_Widget::~NW_DDNS_Widget() = default;

QList<QWidget*> NW_DDNS_Widget::followers() const {
  return {m_cbxProvider,    m_lineEditServer,   m_lineEditDomain, m_cbxInterval,
          m_lineEditAccount, m_lineEditPassword, m_lineEditConfirm};
}

void NW_DDNS_Widget::setFollowersEnabled(bool on) {
  for (QWidget* w : followers()) w->setEnabled(on);
}

void NW_DDNS_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(311);
}

// The first two entries with at least four fields: field 1 the name, 4 the server.
void NW_DDNS_Widget::fillProviders(const QString& list) {
  const QSignalBlocker block(m_cbxProvider);  // filling is not the user's choice
  m_cbxProvider->clear();
  m_provider[0] = m_provider[1] = Provider();
  const QStringList entries = list.split(';');
  for (int i = 0; i < 2 && i < entries.size(); ++i) {
    const QStringList f = entries[i].split(',');
    if (f.size() < 4) continue;
    m_provider[i] = {f[0], f[3], true};
    m_cbxProvider->addItem(f[0]);
  }
}

void NW_DDNS_Widget::selectInterval(const QString& stored) {
  bool ok = false;
  const int minutes = stored.toInt(&ok) / 60;
  if (!ok) return;
  for (int i = 0; i < 8; ++i)
    if (kMinutes[i] == minutes) m_cbxInterval->setCurrentIndex(i);
}

void NW_DDNS_Widget::onRefreshUI() {
  const RcDdnsConfig& d = RemoteCfgData::getInstance()->ddnsConfig;
  const bool on = d.Enable != "0";
  {
    const QSignalBlocker block(m_cbxStart);
    m_cbxStart->setCurrentIndex(on ? 1 : 0);
  }
  m_enable = on ? "1" : "0";
  setFollowersEnabled(on);
  fillProviders(QString::fromStdString(d.DdnsTypeList));
  // The provider whose server the device uses is the one shown, with its server.
  const QString server = QString::fromStdString(d.Server);
  for (const Provider& p : m_provider) {
    if (!p.present || server.isEmpty() || server != p.server) continue;
    const QSignalBlocker block(m_cbxProvider);
    m_cbxProvider->setCurrentIndex(m_cbxProvider->findText(p.name));
    m_lineEditServer->setText(p.server);
    m_lineEditServer->setCursorPosition(0);
  }
  selectInterval(QString::fromStdString(d.FreshInterval));
  m_lineEditDomain->setText(QString::fromStdString(d.Domain));
  m_lineEditAccount->setText(QString::fromStdString(d.Username));
  m_lineEditPassword->setText(QString::fromStdString(d.Password));
  m_lineEditConfirm->setText(QString::fromStdString(d.Password));
}

void NW_DDNS_Widget::onClickedComboBoxStartDDNS(int index) { setFollowersEnabled(index != 0); }

void NW_DDNS_Widget::onClickedComboBoxChangeDDNS(int index) {
  const QString name = m_cbxProvider->itemText(index);
  if (m_provider[0].present && name == m_provider[0].name)
    m_lineEditServer->setText(m_provider[0].server);
  else if (m_provider[1].present && name == m_provider[1].name)
    m_lineEditServer->setText(m_provider[1].server);
  m_lineEditServer->setCursorPosition(0);
  const QSignalBlocker block(m_cbxStart);
  m_cbxStart->setCurrentIndex(index == 0 ? 0 : 1);
  setFollowersEnabled(index != 0);
  m_enable = index == 0 ? "0" : "1";
}

void NW_DDNS_Widget::onSaveBtnClicked() {
  m_enable = m_cbxStart->currentIndex() == 1 ? "1" : "0";
  const int i = m_cbxInterval->currentIndex();
  const QString interval = QString::number(i >= 0 && i < 8 ? kMinutes[i] * 60 : 60);
  const QStringList lines = {"<DDNSConfig",
                             attr("Enable", m_enable),
                             attr("Server", m_lineEditServer->text()),
                             attr("Domain", m_lineEditDomain->text()),
                             attr("Username", m_lineEditAccount->text()),
                             attr("Password", m_lineEditPassword->text()),
                             attr("FreshInterval", interval),
                             attr("DdnsTypeList", RemoteCfgData::getInstance()->ddnsConfig.DdnsTypeList),
                             "/>"};
  // The device's answer to the SET decides what the page reports.
  m_io.saveSet(m_device, 331, m_channel, lines.join('\n').toUtf8(), {tr("Error"), tr("Configuration failure"), tr("success"), tr("Configuration success")});
}
