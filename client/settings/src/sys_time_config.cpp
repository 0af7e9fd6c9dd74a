/*
 * Edits the time synchronisation settings, stores them and passes them on to the devices.
 * loadConfig fills the fields from a record, and OnSaveBtnClicked turns them back into one, checks
 * the lower bounds, stores it as CFG_ITEM_TIME_SYNC and then calls setTimeSync for the devices the
 * registry returns. The order matters: a refused value or a failed store returns before any device
 * is told, so devices do not get settings that the client failed to keep.
 */
#include "settings/sys_time_config.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

#include "core/device_registry.h"
#include "device/live/video_management.h"
#include "function/kalmora_client_function.h"
#include "widgets/message_box.h"

CSysTimeConfig::CSysTimeConfig(QWidget* parent) : QWidget(parent) {
  setupUi();
  // The validators act on typing; setText from code passes them by. They let 0 and 1 through,
  // which OnSaveBtnClicked then refuses.
  m_leSynInterval->setValidator(new QIntValidator(0, 86400, this));
  m_leMaxTimeError->setValidator(new QIntValidator(0, 300, this));
  connect(m_btnOK, &QPushButton::clicked, this, &CSysTimeConfig::OnSaveBtnClicked);
  m_msgBox = new QNvrWebMessageBox(this);
}

CSysTimeConfig::~CSysTimeConfig() {
  delete m_msgBox;
  m_msgBox = nullptr;
}

// Same frame as a centred form: expanding spacers left and right of the inner grid, and one below
// that pushes it to the top.
void CSysTimeConfig::setupUi() {
  setObjectName(QStringLiteral("CSysTimeConfig"));
  resize(904, 649);
  setWindowTitle(tr("CSysTimeConfig"));
  auto* grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(10);
  grid->setContentsMargins(9, 130, 11, 11);
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
  auto* inner = new QGridLayout();
  inner->setObjectName(QStringLiteral("gridLayout_2"));
  inner->setSpacing(6);
  inner->setHorizontalSpacing(12);
  inner->setVerticalSpacing(20);

  auto* label3 = new QLabel(tr("Synchronization interval"), this);
  label3->setObjectName(QStringLiteral("label_3"));
  m_leSynInterval = new QLineEdit(this);
  m_leSynInterval->setObjectName(QStringLiteral("m_leSynInterval"));
  m_leSynInterval->setMinimumSize(0, 0);
  m_leSynInterval->setMaximumWidth(100);
  auto* label4 = new QLabel(tr("(2-86400)s"), this);
  label4->setObjectName(QStringLiteral("label_4"));
  inner->addWidget(label3, 0, 0);
  inner->addWidget(m_leSynInterval, 0, 1);
  inner->addWidget(label4, 0, 2);

  auto* label = new QLabel(tr("Maximum time error permitted"), this);
  label->setObjectName(QStringLiteral("label"));
  m_leMaxTimeError = new QLineEdit(this);
  m_leMaxTimeError->setObjectName(QStringLiteral("m_leMaxTimeError"));
  m_leMaxTimeError->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_leMaxTimeError->setMinimumSize(0, 0);
  m_leMaxTimeError->setMaximumWidth(100);
  auto* label2 = new QLabel(tr("(2-300)s"), this);
  label2->setObjectName(QStringLiteral("label_2"));
  inner->addWidget(label, 1, 0);
  inner->addWidget(m_leMaxTimeError, 1, 1);
  inner->addWidget(label2, 1, 2);
  // The spacers in columns 3 and 4 take up spare width in both input rows, while the edits stay at
  // 100 pixels or less.
  for (int row = 0; row < 2; ++row) {
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 3);
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 4);
  }

  m_cbxSynTime = new QCheckBox(tr("Synchronization system time"), this);
  m_cbxSynTime->setObjectName(QStringLiteral("m_cbxSynTime"));
  inner->addWidget(m_cbxSynTime, 2, 0);

  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  buttons->setSpacing(6);
  buttons->setContentsMargins(0, 20, 0, 0);
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_btnOK = new QPushButton(tr("OK"), this);
  m_btnOK->setObjectName(QStringLiteral("m_btnOK"));
  buttons->addWidget(m_btnOK);
  // Spans columns 0 to 2, with the spacer pushing OK to the right end of that span.
  inner->addLayout(buttons, 3, 0, 1, 3);

  grid->addLayout(inner, 0, 1);
  grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
  grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
}

// A null record changes nothing. Values are shown as stored, without a range check, so a stored
// interval of 0 appears as "0" and is refused at the next save.
void CSysTimeConfig::loadConfig(const TimeSyncConfig* record) {
  if (!record) return;
  m_cbxSynTime->setChecked(record->enable);
  m_leSynInterval->setText(QString::number(record->syncInterval));
  m_leMaxTimeError->setText(QString::number(record->maxTimeError));
}

void CSysTimeConfig::showMessage(const QString& text) {
  m_msgBox->setTitle(tr("Hint"));
  m_msgBox->setText(text);
  m_msgBox->show();
}

// The interval is checked first, so when both numbers are bad the user sees the message about the
// interval.
void CSysTimeConfig::OnSaveBtnClicked() {
  TimeSyncConfig cfg{};
  cfg.enable = m_cbxSynTime->isChecked();
  bool ok = false;
  cfg.syncInterval = m_leSynInterval->text().toInt(&ok, 10);
  // An empty or non-numeric text counts as 0. That falls under the bound of 2 below, so unreadable
  // and too small input share one message.
  if (!ok) cfg.syncInterval = 0;
  cfg.maxTimeError = m_leMaxTimeError->text().toInt(&ok, 10);
  if (!ok) cfg.maxTimeError = 0;
  if (cfg.syncInterval < 2) {
    showMessage(tr("The sync interval input is incorrect. Please enter a correct value."));
    return;
  }
  if (cfg.maxTimeError < 2) {
    showMessage(tr("The Maximum time error permitted input is incorrect. Please enter a correct value."));
    return;
  }
  if (setConfigItem(CFG_ITEM_TIME_SYNC, &cfg) != 0) {
    showMessage(tr("Save failure"));
    return;
  }
  // Without the client core or one of its two managers the settings are still stored and the save
  // counts as successful; just the push is left out.
  if (g_clientFunction && g_clientFunction->m_pDeviceRegistry && g_clientFunction->m_pVideoManagement) {
    DeviceRegistry::DevInfoMap map;
    g_clientFunction->m_pDeviceRegistry->getDevInfoMap(&map, false);
    // Null entries of the map are skipped. setTimeSync takes the permitted error before the
    // interval, the reverse of the order on the page; both are plain numbers, so a swap would go
    // unnoticed by the compiler.
    for (ORV_DEV_INFO* dev : map)
      if (dev) g_clientFunction->m_pVideoManagement->setTimeSync(dev, cfg.enable, cfg.maxTimeError, cfg.syncInterval);
  }
  showMessage(tr("Save successfully"));
}
