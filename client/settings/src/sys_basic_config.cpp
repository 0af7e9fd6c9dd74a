/*
 * Builds the form, fills it from a stored record and writes it back, while the refresh interval
 * goes through ClientConfig on its own path. The constructor lays out the controls, then fills the
 * lists, and connects a list's change slot only after that list has its entries. loadConfig turns
 * stored numbers into list positions and OnSaveBtnClicked turns positions back into numbers, so
 * the order of most entries is tied to the stored values. Two callbacks shared by all instances
 * restart the patrol and answer the hang-up question. The login flags decide which rows show, but
 * a save also reads the hidden ones.
 */
#include "settings/sys_basic_config.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cstring>

#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "widgets/message_box.h"

namespace {
// Function-local static, so it is constructed on first use and can be set before any page exists.
// It starts empty, and callers must test it before the call.
CSysBasicConfig::PatrolRestarter& patrolRestarter() {
  static CSysBasicConfig::PatrolRestarter r;
  return r;
}
// Empty means that runConfirmBox asks the question; setting an empty hook brings that default
// back.
CSysBasicConfig::ConfirmHook& confirmHook() {
  static CSysBasicConfig::ConfirmHook h;
  return h;
}

// Blocks in exec() until the user answers. Only the Ok button gives true, so any other way of
// closing the box counts as a refusal.
bool runConfirmBox(const QString& text) {
  QMessageBox box(QMessageBox::Information, CSysBasicConfig::tr("Hint"), text, QMessageBox::Ok | QMessageBox::No,
                  nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // The texts are replaced because the standard buttons would otherwise carry Qt's own captions,
  // here "No" where "Cancel" is wanted. The button codes stay the same, so the result is still
  // compared with Ok.
  box.setButtonText(QMessageBox::Ok, CSysBasicConfig::tr("OK"));
  box.setButtonText(QMessageBox::No, CSysBasicConfig::tr("Cancel"));
  return box.exec() == QMessageBox::Ok;
}

QLabel* rowLabel(QWidget* parent, const char* name, const QString& text, bool rightAligned = true) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  if (rightAligned) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QLabel* noteLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

QComboBox* rowCombo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  c->setMinimumWidth(160);
  // Wide enough for its longest entry ("Direct3D9 GPU Render").
  c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return c;
}
}  // namespace

void CSysBasicConfig::setPatrolRestarter(PatrolRestarter restarter) { patrolRestarter() = std::move(restarter); }
void CSysBasicConfig::setConfirmHook(ConfirmHook hook) { confirmHook() = std::move(hook); }

// setupUi must come first: it creates every control that the rest of the constructor fills or
// connects.
CSysBasicConfig::CSysBasicConfig(QWidget* parent) : QWidget(parent) {
  setupUi();
  m_lbLanguage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_lbHint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // Rows 0, 1, 2, 3, 4, 7, 8, 9, 6 (entries in value order).
  m_cbxLanguage->addItem(QStringLiteral("简体中文"), 0);
  m_cbxLanguage->addItem(QStringLiteral("English"), 1);
  m_cbxLanguage->addItem(QStringLiteral("Türkçe"), 2);
  m_cbxVideoOutput->addItem(tr("OpenGL GPU Render"), 0);
  m_cbxVideoOutput->addItem(tr("Direct3D9 GPU Render"), 1);
  m_cbxVideoOutput->addItem(tr("Frame Image Render"), 2);
  // Position shown until loadConfig applies a stored renderMode; without this line the first
  // entry, OpenGL, would be preselected.
  m_cbxVideoOutput->setCurrentIndex(2);
  m_cbxPlayMode->addItem(tr("Delay"), 0);
  m_cbxPlayMode->addItem(tr("A Little Delay"), 1);
  m_cbxPlayMode->addItem(tr("Real Time"), 2);
  m_cbxHwaccelMode->addItem(tr("Disable"), 0);
  // Connected after the entry is added, because adding the first entry to an empty combo box moves
  // its index from -1 to 0 and emits the signal.
  connect(m_cbxHwaccelMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &CSysBasicConfig::onHardwareAccel_currentIndexChanged);
  m_cbxMultiThreadDecode->addItem(tr("Disable"), 0);
  m_cbxMultiThreadDecode->addItem(tr("Enable"), 1);
  // Matches what onHardwareAccel_currentIndexChanged sets for index 0, the position the decoding
  // list already has here.
  m_cbxMultiThreadDecode->setCurrentIndex(1);
  m_cbxNVRFastFrameType->addItem(tr("All Frame"), 0);
  m_cbxNVRFastFrameType->addItem(tr("Only I Frame"), 1);
  m_cbxm_lbNetworkAdaption->addItem(tr("Disable"), 0);
  m_cbxm_lbNetworkAdaption->addItem(tr("Enable"), 1);
  // The switches carry a bool as item data, which the save reads; loadConfig selects by position
  // instead. Both agree only while false is entry 0 and true is entry 1.
  m_cbxm_lbDevNameSysDevOSD->addItem(tr("Disable"), false);
  m_cbxm_lbDevNameSysDevOSD->addItem(tr("Enable"), true);
  m_cbxHangupReminder->addItem(tr("Disable"), false);
  m_cbxHangupReminder->addItem(tr("Enable"), true);

  m_msgBox = new QNvrWebMessageBox(this);
  connect(m_btnSave, &QPushButton::clicked, this, &CSysBasicConfig::OnSaveBtnClicked);
  // Connected only once both entries exist. Adding "Disable" selects index 0, and with the slot
  // already attached the page would ask for confirmation while it is being built.
  connect(m_cbxHangupReminder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &CSysBasicConfig::onHangupReminder_currentIndexChanged);
  m_lbNetAdaptionTips->setTextFormat(Qt::RichText);
  // Appends to the note text set in setupUi. The rich text format makes the span show as red bold
  // text instead of literal tags.
  m_lbNetAdaptionTips->setText(m_lbNetAdaptionTips->text() + QStringLiteral("(") +
                               QStringLiteral("<span style='color: red; font-weight: bold;'>") +
                               tr("Only valid for ZEL protocol") + QStringLiteral("</span>") + QStringLiteral(")"));
  // Has to follow the appended text above, since the longer note may wrap onto more lines. The 520
  // must equal the fixed width given to these notes in setupUi, or the height is computed for a
  // different wrapping.
  for (QLabel* note : {m_lbDevNameSynDevOSDTips, m_lbNetAdaptionTips, m_lbHangupReminderTips})
    note->setMinimumHeight(note->heightForWidth(520));
}

CSysBasicConfig::~CSysBasicConfig() = default;

// Creates the controls and places them, without list entries or connections. The inner layouts are
// made without a parent and pass to the outer ones through addLayout, while the controls belong to
// the page from the start.
void CSysBasicConfig::setupUi() {
  setObjectName(QStringLiteral("CSysBasicConfig"));
  resize(1053, 851);
  setWindowTitle(tr("CSysBasicConfig"));
  auto* vbox = new QVBoxLayout(this);
  vbox->setObjectName(QStringLiteral("verticalLayout"));
  vbox->setSpacing(6);
  vbox->setContentsMargins(11, 130, 11, 11);
  auto* hbox = new QHBoxLayout();
  hbox->setObjectName(QStringLiteral("horizontalLayout_2"));
  hbox->setSpacing(6);
  // This spacer and its twin after the grid share the spare width, which keeps the form centred
  // horizontally.
  hbox->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout = new QGridLayout();
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setHorizontalSpacing(12);
  gridLayout->setVerticalSpacing(22);

  m_lbLanguage = rowLabel(this, "m_lbLanguage", tr("System Language"));
  m_cbxLanguage = rowCombo(this, "m_cbxLanguage");
  m_lbHint = noteLabel(this, "m_lbHint", tr("【Restart to take effect】"));
  m_lbVideoOutput = rowLabel(this, "m_lbVideoOutput", tr("Video Output"));
  m_cbxVideoOutput = rowCombo(this, "m_cbxVideoOutput");
  m_lbHint_2 = noteLabel(this, "m_lbHint_2", tr("【Restart to take effect】"));
  m_lbPlayMode = rowLabel(this, "m_lbPlayMode", tr("Play Mode"));
  m_cbxPlayMode = rowCombo(this, "m_cbxPlayMode");
  m_lbHint_3 = noteLabel(this, "m_lbHint_3", tr("【Replay takes effect】"));
  m_lbHwaccelMode = rowLabel(this, "m_lbHwaccelMode", tr("Hwaccel Mode"));
  m_cbxHwaccelMode = rowCombo(this, "m_cbxHwaccelMode");
  m_lbHint_4 = noteLabel(this, "m_lbHint_4", tr("【Replay takes effect】"));
  m_lbMultiThreadDecode = rowLabel(this, "m_lbMultiThreadDecode", tr("MultiThread Decode"));
  m_cbxMultiThreadDecode = rowCombo(this, "m_cbxMultiThreadDecode");
  m_lbHint_5 = noteLabel(this, "m_lbHint_5", tr("【Replay takes effect】"));
  m_lbVideoRefreshInterval = rowLabel(this, "m_lbVideoRefreshInterval", tr("Video refresh time(ms)"));
  m_edtVideoRefreshInterval = new QLineEdit(this);
  m_edtVideoRefreshInterval->setObjectName(QStringLiteral("m_edtVideoRefreshInterval"));
  m_edtVideoRefreshInterval->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Same minimum width and size policy as rowCombo, so the field lines up with the lists in its
  // column.
  m_edtVideoRefreshInterval->setMinimumWidth(160);
  m_lbHint_6 = noteLabel(this, "m_lbHint_6", tr("【Restart to take effect】"));
  m_lbHangupReminder = rowLabel(this, "m_lbHangupReminder", tr("Hang up reminder"));
  m_lbHangupReminder->setToolTip(tr("Long hang up preview alerts for 4G devices and low power devices"));
  m_cbxHangupReminder = rowCombo(this, "m_cbxHangupReminder");
  m_lbHangupReminderTips = noteLabel(
      this, "m_lbHangupReminderTips",
      tr("When enabled, an on-hook detection prompt will be performed on low-power or 4G devices, \nto avoid 4G "
         "traffic consumption and shortened device life,Only effective for cloud devices"));
  m_lbNVRFastFrameType = rowLabel(this, "m_lbNVRFastFrameType", tr("NVR Fast Frame Type"));
  m_cbxNVRFastFrameType = rowCombo(this, "m_cbxNVRFastFrameType");
  m_lbNetworkAdaption = rowLabel(this, "m_lbNetworkAdaption", tr("Network segment adaptation"));
  m_cbxm_lbNetworkAdaption = rowCombo(this, "m_cbxm_lbNetworkAdaption");
  m_lbNetAdaptionTips = noteLabel(this, "m_lbNetAdaptionTips",
                                  tr("When you add a device after you start, the device IP is automatically modified"));
  m_lbDevNameSynDevOSD = rowLabel(this, "m_lbDevNameSynDevOSD", tr("Device name synchronization OSD"), false);
  m_cbxm_lbDevNameSysDevOSD = rowCombo(this, "m_cbxm_lbDevNameSysDevOSD");
  m_lbDevNameSynDevOSDTips = noteLabel(
      this, "m_lbDevNameSynDevOSDTips",
      tr("After activating this feature, when you modify the device name, it will synchronize to the video OSD. When "
         "you modify the video OSD, it will synchronize to the device name."));
  // Long notes wrap within a readable width instead of widening the page,
  // and keep the height their wrapped lines need.
  for (QLabel* note : {m_lbDevNameSynDevOSDTips, m_lbNetAdaptionTips, m_lbHangupReminderTips}) {
    note->setWordWrap(true);
    note->setFixedWidth(520);
  }

  // The array position is the grid position: first index row, second index column (label, control,
  // note). A nullptr leaves its cell empty, as in row 7, which has no note.
  QWidget* rows[10][3] = {
      {m_lbLanguage, m_cbxLanguage, m_lbHint},
      {m_lbVideoOutput, m_cbxVideoOutput, m_lbHint_2},
      {m_lbPlayMode, m_cbxPlayMode, m_lbHint_3},
      {m_lbHwaccelMode, m_cbxHwaccelMode, m_lbHint_4},
      {m_lbMultiThreadDecode, m_cbxMultiThreadDecode, m_lbHint_5},
      {m_lbVideoRefreshInterval, m_edtVideoRefreshInterval, m_lbHint_6},
      {m_lbHangupReminder, m_cbxHangupReminder, m_lbHangupReminderTips},
      {m_lbNVRFastFrameType, m_cbxNVRFastFrameType, nullptr},
      {m_lbNetworkAdaption, m_cbxm_lbNetworkAdaption, m_lbNetAdaptionTips},
      {m_lbDevNameSynDevOSD, m_cbxm_lbDevNameSysDevOSD, m_lbDevNameSynDevOSDTips},
  };
  // The bound 10 follows the array size. Another row needs both changed, and the Save button,
  // placed in grid row 10 just below the last row (9), moved down.
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 3; ++c)
      if (rows[r][c]) gridLayout->addWidget(rows[r][c], r, c);
  // The row label of the name synchronisation keeps the default alignment,
  // but stands vertically centred beside its (wrapped) note.
  gridLayout->setAlignment(m_lbDevNameSynDevOSD, Qt::AlignVCenter);

  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout"));
  m_btnSave = new QPushButton(tr("Save"), this);
  m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
  buttons->addWidget(m_btnSave);
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout->addLayout(buttons, 10, 2);

  hbox->addLayout(gridLayout);
  hbox->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  vbox->addLayout(hbox);
  // Takes up the spare height below the form, so the rows stay at the top under the 130-pixel
  // margin instead of spreading out.
  vbox->addItem(new QSpacerItem(20, 256, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Looks the language up by item data, not by position. With entries 0, 1 and 2, a stored 7 is not
// found, so an entry "7" is added at index 3 with data 7, and a save reads back 7. The added entry
// stays in the list, so loading 7 again finds it and adds no duplicate.
void CSysBasicConfig::selectLanguage(int language) {
  int index = m_cbxLanguage->findData(language);
  if (index < 0) {
    // A language the list does not offer (Russian, 3): shown by its own name
    // and kept, so saving the page does not lose it.
    const QString name = language == 3 ? QStringLiteral("Русский") : QString::number(language);
    m_cbxLanguage->addItem(name, language);
    index = m_cbxLanguage->count() - 1;
  }
  m_cbxLanguage->setCurrentIndex(index);
}

// A null record leaves the controls as they are. For the lists set directly by number, the stored
// value is the position: renderMode 1 selects the second entry, "Direct3D9 GPU Render".
void CSysBasicConfig::loadConfig(const BasicConfig* record) {
  if (!record) return;
  selectLanguage(record->language);
  m_cbxVideoOutput->setCurrentIndex(record->renderMode);
  m_cbxPlayMode->setCurrentIndex(record->playMode);
  // The list offers only "Disable": a stored 1 (hardware decoding) shows as
  // that entry instead of no selection, which a save would store as -1.
  m_cbxHwaccelMode->setCurrentIndex(record->hwaccel >= 0 && record->hwaccel < m_cbxHwaccelMode->count() ? record->hwaccel : 0);
  // Set after the decoding list, because a change of that list's index runs a slot that overwrites
  // this choice.
  m_cbxMultiThreadDecode->setCurrentIndex(record->multiThreadDecode);
  m_cbxNVRFastFrameType->setCurrentIndex(record->nvrFastFrame);
  m_cbxm_lbNetworkAdaption->setCurrentIndex(record->netSegmentAdapt);
  m_cbxHangupReminder->setCurrentIndex(record->hangUpReminder ? 1 : 0);
  m_cbxm_lbDevNameSysDevOSD->setCurrentIndex(record->devNameSynOSD ? 1 : 0);
  // The interval is not part of the record, so it is read from ClientConfig even when the caller
  // passes a record of its own.
  m_edtVideoRefreshInterval->setText(QString::number(ClientConfig::getInstance()->getUpdateIntervalTime()));
}

void CSysBasicConfig::showMessage(const QString& text) {
  m_msgBox->setTitle(tr("Hint"));
  m_msgBox->setText(text);
  m_msgBox->show();
}

// Reads the stored record, overwrites the fields this page edits and stores the whole again. The
// interval is checked before anything is stored.
void CSysBasicConfig::OnSaveBtnClicked() {
  BasicConfig cfg;
  // Gives every field a defined value before the read, so none holds leftover stack contents.
  std::memset(&cfg, 0, sizeof cfg);
  // Starting from the stored record keeps any field that the page does not edit.
  getConfigItem(CFG_ITEM_BASIC, &cfg);
  // Taken from the item data, because an extra language entry can sit at a position that differs
  // from its value.
  cfg.language = m_cbxLanguage->currentData().toInt();
  bool ok = false;
  // Surrounding blanks are accepted, so " 40 " gives 40. Empty text, "12.5" or a number too large
  // for an int clears ok and is treated as 0.
  int interval = m_edtVideoRefreshInterval->text().trimmed().toInt(&ok, 10);
  if (!ok) interval = 0;
  // Zero, negative and unreadable intervals end the save here: neither the lists nor the interval
  // are stored, no signal is sent and the patrol is not restarted.
  if (interval <= 0) {
    showMessage(tr("Save failure"));
    return;
  }
  // Stores positions, the counterpart of the setCurrentIndex calls in loadConfig. Reordering the
  // entries of these lists would change the meaning of records already stored.
  cfg.renderMode = m_cbxVideoOutput->currentIndex();
  cfg.playMode = m_cbxPlayMode->currentIndex();
  cfg.hwaccel = m_cbxHwaccelMode->currentIndex();
  cfg.multiThreadDecode = m_cbxMultiThreadDecode->currentIndex();
  cfg.nvrFastFrame = m_cbxNVRFastFrameType->currentIndex();
  cfg.netSegmentAdapt = m_cbxm_lbNetworkAdaption->currentIndex();
  cfg.hangUpReminder = m_cbxHangupReminder->currentData(Qt::UserRole).toBool();
  cfg.devNameSynOSD = m_cbxm_lbDevNameSysDevOSD->currentData(Qt::UserRole).toBool();
  // The lists live in the database, the refresh interval in the ini file (a
  // full data root leaves it unwritten): each is stored on its own, and the
  // message says which of them reached the disk.
  const bool listsStored = setConfigItem(CFG_ITEM_BASIC, &cfg) == 0;
  // Kept in its own variable rather than joined to the call above with &&, which would skip this
  // store whenever the first one failed.
  const bool intervalStored = ClientConfig::getInstance()->setUpdateIntervalTime(interval);
  if (listsStored && intervalStored)
    showMessage(tr("Save successfully"));
  else if (listsStored)
    showMessage(tr("The settings were saved, but the video refresh interval could not be saved."));
  else if (intervalStored)
    showMessage(tr("The video refresh interval was saved, but the other settings could not be saved."));
  else
    showMessage(tr("Save failure"));
  // isVisibleTo(this) asks whether the list would show if the page did, so the result does not
  // depend on the page itself being on screen. The switch is announced only once the record
  // holding it was stored.
  if (listsStored && m_cbxm_lbDevNameSysDevOSD->isVisibleTo(this))
    emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(cfg.devNameSynOSD);
  // Reached by each save that passes the interval check, whatever the two stores returned. The
  // test is needed because calling an empty std::function throws.
  if (patrolRestarter()) patrolRestarter()();
}

// Ties multi-thread decoding to the decoding list: index 0 selects "Enable" and leaves the row
// usable, any other index selects "Disable" and greys the row out.
void CSysBasicConfig::onHardwareAccel_currentIndexChanged(int index) {
  m_cbxMultiThreadDecode->setCurrentIndex(index == 0 ? 1 : 0);
  m_lbMultiThreadDecode->setEnabled(index == 0);
  m_cbxMultiThreadDecode->setEnabled(index == 0);
}

// Asks only when the list moves to "Disable" (index 0). Nothing is stored here; the choice takes
// effect with the next save.
void CSysBasicConfig::onHangupReminder_currentIndexChanged(int index) {
  if (index != 0) return;
  const QString text =
      tr("After shutting down,4G devices and low-power devices will no longer receive preview hang up reminders,"
         "                 \nwhich may lead to a lot of 4G traffic consumption and reduced device life. Are you sure "
         "to shut down?");
  const bool goOn = confirmHook() ? confirmHook()(text) : runConfirmBox(text);
  // A refusal puts "Enable" back. That change enters this slot again with index 1, which returns
  // at the first line, so the question is not repeated.
  if (!goOn) m_cbxHangupReminder->setCurrentIndex(1);
}

// Reads the login flags at the moment of the call, so it must be called again after they change.
// Hiding a row does not reset its control: the value it holds still goes into the next save.
void CSysBasicConfig::updateLoginModeView() {
  // The casts give the braced list one element type; labels and combo boxes mixed would not
  // deduce.
  for (QWidget* w : {static_cast<QWidget*>(m_lbNVRFastFrameType), static_cast<QWidget*>(m_cbxNVRFastFrameType),
                     static_cast<QWidget*>(m_lbNetworkAdaption), static_cast<QWidget*>(m_cbxm_lbNetworkAdaption),
                     static_cast<QWidget*>(m_lbNetAdaptionTips)})
    w->setVisible(g_isLocalLogin);
  for (QWidget* w : {static_cast<QWidget*>(m_lbHangupReminder), static_cast<QWidget*>(m_cbxHangupReminder),
                     static_cast<QWidget*>(m_lbHangupReminderTips)})
    w->setVisible(g_isCloudLogin);
}

// Works without the user: it corrects the list shown and rewrites the stored record, with no
// message, signal or patrol restart.
void CSysBasicConfig::disableHardwareAccel() {
  m_cbxHwaccelMode->setCurrentIndex(0);
  BasicConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  // Read from the store rather than from the controls, so that the other fields go back as they
  // were stored.
  getConfigItem(CFG_ITEM_BASIC, &cfg);
  // Only the decoding changes: what the lists show besides may be a choice
  // the user has not saved (or the page's defaults, before a load), and the
  // fallback is no save of the page.
  cfg.hwaccel = m_cbxHwaccelMode->currentIndex();
  setConfigItem(CFG_ITEM_BASIC, &cfg);
}
