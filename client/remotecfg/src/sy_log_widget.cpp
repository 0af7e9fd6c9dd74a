#include "sy_log_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/globals.h"
#include "device/remote_cfg_request.h"
#include "widgets/push_button.h"
#include "core/log_categories.h"

namespace {

const char* const kTypeWords[7] = {"DEBUG", "RUN", "ERROR", "OPERATION", "ALARM", "STAT", "COMMON"};

QString item(const char* text) { return QCoreApplication::translate("QWidget", text); }

}  // namespace

SY_Log_Widget::SY_Log_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

SY_Log_Widget::~SY_Log_Widget() = default;

void SY_Log_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(204);
}

void SY_Log_Widget::initUI() {
  if (m_built) return;
  m_built = true;
  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setContentsMargins(5, 5, 5, 5);
  m_grpLog = new QGroupBox(tr("System Log Setup"), this);
  // At least 550 x 250, wider where the fonts need it (a fixed box cut the
  // type names).
  m_grpLog->setMinimumSize(550, 250);
  m_grpLog->setStyleSheet("QGroupBox::title{color:green;}");

  const QString typeTexts[7] = {tr("Debug"), tr("Run"),       tr("Error"), tr("Operation"),
                                tr("Alarm"), tr("Statistic"), tr("Common")};
  auto* gridTypes = new QGridLayout();
  for (int i = 0; i < 7; ++i) {
    m_chkTypes[i] = new QCheckBox(typeTexts[i], this);
    gridTypes->addWidget(m_chkTypes[i], i / 4, (i % 4) * 2);
  }
  m_chkAll = new QCheckBox(tr("All Type"), this);
  gridTypes->addWidget(m_chkAll, 1, 6);
  for (int c : {1, 3, 5}) gridTypes->setColumnMinimumWidth(c, 10);
  connect(m_chkAll, &QCheckBox::toggled, this, &SY_Log_Widget::onCheckBoxAllInfoClicked);
  auto* horizontalLayout = new QHBoxLayout();
  horizontalLayout->addWidget(new QLabel(tr("Output Log Type"), this));
  horizontalLayout->addWidget(new QLabel(this));
  horizontalLayout->addLayout(gridTypes);

  auto combo = [this](std::initializer_list<const char*> texts) {
    auto* box = new QComboBox(this);
    for (const char* t : texts) box->addItem(item(t));
    box->setMinimumWidth(120);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
  };
  m_lineEditDays = new QLineEdit(this);
  m_lineEditDays->setFixedWidth(120);
  m_cbxMedia = combo({QT_TRANSLATE_NOOP("QWidget", "FLASH")});
  m_cbxStrategy = combo({QT_TRANSLATE_NOOP("QWidget", "Stop When Full"), QT_TRANSLATE_NOOP("QWidget", "Overwrite When Full")});
  m_cbxAutoBackup = combo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  m_cbxBackupType = combo({QT_TRANSLATE_NOOP("QWidget", "Upload to FTP"), QT_TRANSLATE_NOOP("QWidget", "Send to Email")});
  connect(m_cbxAutoBackup, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &SY_Log_Widget::onClickedComboBoxAutoBackup);
  auto* gridLayout = new QGridLayout();
  gridLayout->setContentsMargins(0, 0, 0, 0);
  const QString labels[] = {tr("Save Days(7-30)"), tr("Storage Media"), tr("Storage Strategy"), tr("Auto Backup"),
                            tr("Backup Type")};
  QWidget* controls[] = {m_lineEditDays, m_cbxMedia, m_cbxStrategy, m_cbxAutoBackup, m_cbxBackupType};
  for (int i = 0; i < 5; ++i) {
    gridLayout->addWidget(new QLabel(labels[i], this), i + 1, 0);
    gridLayout->addWidget(controls[i], i + 1, 2);
  }
  gridLayout->setColumnMinimumWidth(1, 10);
  gridLayout->setColumnStretch(3, 1);

  auto* groupLayout = new QVBoxLayout(m_grpLog);
  groupLayout->addLayout(horizontalLayout);
  groupLayout->addLayout(gridLayout);
  groupLayout->addLayout(new QGridLayout());
  groupLayout->addStretch(1);
  // The explicit least size stands for the layout's own: it must hold what
  // the rows need.
  m_grpLog->setMinimumSize(m_grpLog->minimumSizeHint().expandedTo(QSize(550, 250)));

  auto button = [this](QWidget* parent, const QString& text) {
    auto* b = new PushButton(parent);
    b->setText(text);
    b->setImageName(g_appDirPath + "/Skin/Default/MainWinodw/mw_button");
    fitButtonSize(b, 75, 23);
    return b;
  };
  auto* bar = new QWidget(this);
  bar->setFixedSize(200, 50);
  auto* barLayout = new QHBoxLayout(bar);
  m_btnDefault = button(bar, tr("Default"));
  m_btnSave = button(bar, tr("Save"));
  barLayout->addStretch(1);
  barLayout->addWidget(m_btnDefault);
  barLayout->addStretch(1);
  barLayout->addWidget(m_btnSave);
  barLayout->addStretch(16);
  // 200 pixels, or what the two buttons need.
  bar->setFixedSize(qMax(200, barLayout->minimumSize().width()), 50);
  connect(m_btnDefault, &QPushButton::clicked, this, &SY_Log_Widget::onDefaultParameterBtnClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &SY_Log_Widget::onSaveBtnClicked);
  verticalLayout->addWidget(m_grpLog);
  verticalLayout->addWidget(bar);
  verticalLayout->addWidget(new QWidget(this));
  verticalLayout->addSpacing(20);
  verticalLayout->addStretch();
  setButtonFixedSize(m_btnSave);
}

void SY_Log_Widget::onRefreshUI(const QString& xml, int code) {
  initUI();
  QDomDocument doc;
  if (!doc.setContent(xml)) return;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("SystemLogConfig") || code != 204) return;
  // Unticking "All Type" unticks every box, then the level ticks its own.
  m_chkAll->setChecked(false);
  for (QCheckBox* b : m_chkTypes) b->setChecked(false);
  if (root.hasAttribute("LogLevel")) {
    const QString level = root.attribute("LogLevel");
    int found = 0;
    for (int i = 0; i < 7; ++i)
      if (level.contains(QLatin1String(kTypeWords[i]))) {
        m_chkTypes[i]->setChecked(true);
        ++found;
      }
    if (found == 7) m_chkAll->setChecked(true);
  }
  if (root.hasAttribute("MaxDay")) m_lineEditDays->setText(root.attribute("MaxDay"));
  if (root.hasAttribute("StoreMedia") && root.attribute("StoreMedia") == QLatin1String("FLASH"))
    m_cbxMedia->setCurrentIndex(0);
  if (root.hasAttribute("StorePolicy"))
    m_cbxStrategy->setCurrentIndex(root.attribute("StorePolicy") == QLatin1String("OVERWRITE") ? 1 : 0);
  if (root.hasAttribute("AutoBackup")) {
    const bool on = root.attribute("AutoBackup") != QLatin1String("0");
    m_cbxAutoBackup->setCurrentIndex(on ? 1 : 0);
    m_cbxBackupType->setEnabled(on);
  }
  if (root.hasAttribute("BackupWay")) {
    const QString way = root.attribute("BackupWay");
    if (way == QLatin1String("EMAIL"))
      m_cbxBackupType->setCurrentIndex(1);
    else if (way == QLatin1String("FTP"))
      m_cbxBackupType->setCurrentIndex(0);
  }
}

void SY_Log_Widget::onCheckBoxAllInfoClicked(bool bclicked) {
  if (!m_built) return;
  for (QCheckBox* b : m_chkTypes) b->setChecked(bclicked);
  m_chkAll->setChecked(bclicked);
}

void SY_Log_Widget::onClickedComboBoxAutoBackup(int index) {
  if (m_built) m_cbxBackupType->setEnabled(index != 0);
}

void SY_Log_Widget::onDefaultParameterBtnClicked() {
  if (!m_built) return;
  onCheckBoxAllInfoClicked(true);
  m_lineEditDays->setText("30");
  m_cbxMedia->setCurrentIndex(0);
  m_cbxStrategy->setCurrentIndex(1);
  m_cbxAutoBackup->setCurrentIndex(0);
  m_cbxBackupType->setCurrentIndex(1);
  m_cbxBackupType->setEnabled(false);
}

void SY_Log_Widget::onSaveBtnClicked() {
  if (!m_built) return;
  qCDebug(lcRemoteCfg) << "SY_Log_Widget::onSaveBtnClicked";
  QString level;
  for (int i = 0; i < 7; ++i)
    if (m_chkTypes[i]->isChecked()) level += QLatin1Char('+') + QLatin1String(kTypeWords[i]);
  const QString crlf = QStringLiteral("\r\n");
  auto line = [&](const char* name, const QString& value) {
    return crlf + QLatin1String(name) + "=\"" + value + "\"";
  };
  const QString text =
      QStringLiteral("<SystemLogConfig") + line("LogLevel", level) +
      line("MaxDay", m_lineEditDays->text().toHtmlEscaped()) +  // typed text, kept inside its attribute
      line("StoreMedia", m_cbxMedia->currentIndex() == 0 ? QStringLiteral("FLASH") : QString()) +
      line("StorePolicy", m_cbxStrategy->currentIndex() == 1 ? QStringLiteral("OVERWRITE") : QStringLiteral("FULLSTOP")) +
      line("AutoBackup", QString::number(m_cbxAutoBackup->currentIndex())) +
      line("BackupWay", m_cbxBackupType->currentIndex() == 1 ? QStringLiteral("EMAIL") : QStringLiteral("FTP")) + crlf +
      "/>";
  // The device's answer to the SET decides what is reported.
  m_io.saveSet(m_device, 224, m_channel, text.toUtf8(), {tr("Error"), tr("Configuration failed"), QString(), tr("Configuration successful")});
}

void SY_Log_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnSave);
}
