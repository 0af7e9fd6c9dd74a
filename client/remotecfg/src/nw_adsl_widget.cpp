#include "nw_adsl_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

using namespace nwpage;

NW_ADSL_Widget::NW_ADSL_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  const RcAdslConfig& a = RemoteCfgData::getInstance()->adslConfig;
  auto* group = new QGroupBox(tr("ADSL Setup"), this);
  group->setMinimumSize(550, 180);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto edit = [this](bool password) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(31);
    e->setFixedWidth(200);  // wide enough for 31 characters to be read back
    if (password) e->setEchoMode(QLineEdit::Password);
    return e;
  };
  m_lineEditAccount = edit(false);
  m_cbxStart = new QComboBox(this);
  m_cbxStart->setMinimumWidth(120);
  m_cbxStart->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Disable")));
  m_cbxStart->addItem(item(QT_TRANSLATE_NOOP("QWidget", "Enable")));
  m_lineEditPassword = edit(true);
  m_lineEditConfirm = edit(true);
  auto* grid = new QGridLayout();
  auto* empty = new QLabel(QString(), this);
  const QString labels[4] = {tr("User account"), tr("Start-up ADSL"), tr("User password"), tr("Confirm the password")};
  QWidget* controls[4] = {m_lineEditAccount, m_cbxStart, m_lineEditPassword, m_lineEditConfirm};
  for (int r = 0; r < 4; ++r) {
    grid->addWidget(new QLabel(labels[r], this), r, 0);
    grid->addWidget(controls[r], r, 1);
    grid->addWidget(empty, r, 2, 1, r == 3 ? 3 : 2);
  }
  connect(m_cbxStart, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &NW_ADSL_Widget::onClickedComboBoxStartADSL);
  m_lineEditAccount->setText(QString::fromStdString(a.Username));
  m_lineEditPassword->setText(QString::fromStdString(a.Password));
  m_lineEditConfirm->setText(QString::fromStdString(a.Password));
  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &NW_ADSL_Widget::onSaveBtnClicked);
  placeForm(this, group, grid, m_btnSave);
  if (a.Enable == "0") {
    m_cbxStart->setCurrentIndex(0);
    setFieldsEnabled(false);
    m_enable = "0";
  } else {
    m_cbxStart->setCurrentIndex(1);  // runs the Start-up reaction
    setFieldsEnabled(true);
  }
}

NW_ADSL_Widget::~NW_ADSL_Widget() = default;

void NW_ADSL_Widget::setFieldsEnabled(bool on) {
  for (QLineEdit* e : {m_lineEditAccount, m_lineEditPassword, m_lineEditConfirm}) e->setEnabled(on);
}

void NW_ADSL_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(310);
}

void NW_ADSL_Widget::onRefreshUI() {
  const RcAdslConfig& a = RemoteCfgData::getInstance()->adslConfig;
  const bool on = a.Enable != "0";
  m_cbxStart->setCurrentIndex(on ? 1 : 0);
  setFieldsEnabled(on);
  m_lineEditAccount->setText(QString::fromStdString(a.Username));
  m_lineEditPassword->setText(QString::fromStdString(a.Password));
  m_lineEditConfirm->setText(QString::fromStdString(a.Password));
}

void NW_ADSL_Widget::onClickedComboBoxStartADSL(int index) {
  const QSignalBlocker block(m_cbxStart);
  m_cbxStart->setCurrentIndex(index != 0 ? 1 : 0);
  setFieldsEnabled(index != 0);
  m_enable = index != 0 ? "1" : "0";
}

void NW_ADSL_Widget::onSaveBtnClicked() {
  if (m_lineEditPassword->text() != m_lineEditConfirm->text())
    return inform(this, tr("Error"), tr("Two cipher inconsistencies"));
  m_enable = m_cbxStart->currentIndex() == 1 ? "1" : "0";
  const QStringList lines = {"<ADSLConfig", attr("Enable", m_enable), attr("Username", m_lineEditAccount->text()),
                             attr("Password", m_lineEditPassword->text()), "/>"};
  // The device's answer to the SET decides what the page reports.
  m_io.saveSet(m_device, 330, m_channel, lines.join('\n').toUtf8(), {tr("Error"), tr("Configuration failure"), tr("Success"), tr("Configuration success")});
}

namespace {
void placeholder(QWidget* page, const char* name) {
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(new QLabel(QLatin1String(name), page));
  layout->addStretch();
}
}  // namespace

NW_FTP_Widget::NW_FTP_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  placeholder(this, "NW_FTP_Widget");
}

NW_SMTP_Widget::NW_SMTP_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  placeholder(this, "NW_SMTP_Widget");
}
