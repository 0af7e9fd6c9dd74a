/*
 * Lets the user store, delete and call PTZ presets and choose the camera's watch position. A
 * device can vanish while a dialog is open, so handlers obtain it through deviceOrClose() just
 * before sending, and the dialog closes if it is gone. AddPresetDlg needs its device before
 * updateLayout(), which picks the name field or the number box; OK then compares the value with
 * the rows of the list model. WatchPresetDlg builds its rows in setPresetList() and asks for the
 * watch position, and the mark on a row moves when setWatchGuard() is given the reported preset.
 */
#include "ptz/preset_dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/dev_info.h"
#include "core/screen_utils.h"
#include "ptz/ptz_preset_widget.h"

namespace {
// Draws the title image over the top 27 pixels, stretched to the widget's width. If the skin has
// no such image, nothing is drawn and the background painted before it stays visible.
void paintTitleStrip(QWidget* w) {
  QPainter p(w);
  if (!p.isActive()) return;
  const QImage img(skinFolderPrefix(SKIN_MAINWINDOW) + QStringLiteral("drop_title.png"));
  if (!img.isNull()) p.drawImage(QRect(0, 0, w->width(), 27), img);
}

// Offers the numbers 1 to 255 and selects the first, so currentText() starts as "1" and a number
// dialog has a valid choice without the user touching the box.
void fillNumbers(QComboBox* box) {
  for (int n = 1; n <= 255; ++n) box->addItem(QString::number(n));
  box->setCurrentIndex(0);
}
}  // namespace

// ---------------------------------------------------------------------------
// PresetDialogBase

PresetDialogBase::PresetDialogBase(QWidget* parent) : DropShadowWidget(parent) {}

// The base paints first; in the other order its background would cover the title strip.
void PresetDialogBase::paintEvent(QPaintEvent* e) {
  DropShadowWidget::paintEvent(e);
  paintTitleStrip(this);
}

// Turns the stored weak reference into a shared one, which keeps the device alive for as long as
// the caller holds the result. On null the user has been told and the dialog rejected, so a caller
// just returns.
std::shared_ptr<ORV_DEV_INFO> PresetDialogBase::deviceOrClose() {
  DevInfoPtr dev = m_device.lock();
  if (!dev) {  // removed while the dialog was open
    ptzui::deviceGone();
    reject();
  }
  return dev;
}

// ---------------------------------------------------------------------------
// AddPresetDlg

AddPresetDlg::AddPresetDlg(QWidget* parent) : PresetDialogBase(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("AddPresetDlg"));
  resize(290, 145);
  setWindowTitle(QStringLiteral("Form"));
  m_lblTitle = new QLabel(tr("Add Preset Point"), this);
  m_lblTitle->setObjectName(QStringLiteral("m_lblTitle"));
  m_lblTitle->setAlignment(Qt::AlignCenter);
  m_lblTitle->setGeometry(30, 0, 231, 21);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setGeometry(270, 0, 20, 21);
  m_lblPreset = new QLabel(tr("Preset Point"), this);
  m_lblPreset->setObjectName(QStringLiteral("m_lblPreset"));
  m_lblPreset->setGeometry(23, 33, 81, 31);
  m_lineEditPreset = new QLineEdit(this);
  m_lineEditPreset->setObjectName(QStringLiteral("m_lineEditPreset"));
  m_lineEditPreset->setGeometry(100, 40, 91, 20);
  m_cbBoxPreset = new QComboBox(this);
  m_cbBoxPreset->setObjectName(QStringLiteral("m_cbBoxPreset"));
  m_cbBoxPreset->setGeometry(200, 40, 69, 22);
  m_lblTextInfo = new QLabel(this);
  m_lblTextInfo->setObjectName(QStringLiteral("m_lblTextInfo"));
  m_lblTextInfo->setGeometry(20, 70, 261, 20);
  m_btnOK = new QPushButton(tr("OK"), this);
  m_btnOK->setObjectName(QStringLiteral("m_btnOK"));
  m_btnOK->setGeometry(120, 110, 75, 23);
  m_btnCancle = new QPushButton(tr("Cancel"), this);
  m_btnCancle->setObjectName(QStringLiteral("m_btnCancle"));
  m_btnCancle->setGeometry(210, 110, 75, 23);
  setTabOrder(m_lineEditPreset, m_cbBoxPreset);
  setTabOrder(m_cbBoxPreset, m_btnOK);
  setTabOrder(m_btnOK, m_btnCancle);
  setTabOrder(m_btnCancle, m_btnClose);
  // Binds slots such as on_m_btnOK_clicked to the child whose object name is m_btnOK. It has to
  // run after the children exist and are named; changing an object name without its slot silently
  // drops the connection.
  QMetaObject::connectSlotsByName(this);

  setButtonStyleSheet(m_btnOK, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  setButtonStyleSheet(m_btnCancle, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, "mw_close.png", "mw_closeA.png", "mw_closeA.png", "", "");
  m_lineEditPreset->setMaxLength(12);
  // Refuses any character from U+4E00 to U+9FA5, the common Chinese ideographs. The star also
  // accepts an empty field, which is why the OK handler tests for emptiness itself.
  m_lineEditPreset->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\x{4e00}-\\x{9fa5}]*$")), this));
  fillNumbers(m_cbBoxPreset);
}

// Decides whether a preset is identified by typed text or by a number from the box. Without a
// device the answer is false, so the number box is used.
bool AddPresetDlg::usesName() const {
  const ORV_DEV_INFO* dev = m_device.get();
  return dev && (dev->channelProtocol == 1 || dev->channelProtocol == 2);
}

// Replaces the constructor's geometry. The name field and the number box share the rectangle at
// 135, 50, and exactly one of them is made visible, so this has to run again after the device
// changes.
void AddPresetDlg::updateLayout() {
  const int w = width();
  m_lblTitle->setGeometry(w / 2 - 48, 0, 96, 22);
  m_btnClose->setGeometry(w - 22, 0, 20, 20);
  m_lblPreset->setGeometry(40, 50, 80, 22);
  m_lineEditPreset->setGeometry(135, 50, 100, 22);
  m_cbBoxPreset->setGeometry(135, 50, 100, 22);
  m_lblTextInfo->setGeometry(40, 82, 180, 22);
  m_btnOK->setGeometry(120, 114, 75, 23);
  m_btnCancle->setGeometry(210, 114, 75, 23);
  const bool name = usesName();
  m_lineEditPreset->setVisible(name);
  m_cbBoxPreset->setVisible(!name);
}

// Checks for an empty value first, then for a vanished device, then for a preset already in the
// list. An empty value leaves the dialog open with the reason shown below the input, so the user
// can correct it.
void AddPresetDlg::on_m_btnOK_clicked() {
  if (!parentWidget()) return;
  const QString value = usesName() ? m_lineEditPreset->text() : m_cbBoxPreset->currentText();
  if (value.isEmpty()) {
    m_lblTextInfo->setText(tr("The Preset point can not be empty"));
    return;
  }
  const DevInfoPtr dev = deviceOrClose();
  if (!dev) {
    m_lblTextInfo->clear();
    return;
  }
  if (m_listModel) {
    // Each row keeps the entry it shows: a listed name holding ':' is compared whole.
    for (int r = 0; r < m_listModel->rowCount(); ++r) {
      const QStandardItem* item = m_listModel->item(r);
      const QString entry = item ? item->data(PTZPresetWidget::kEntryRole).toString() : QString();
      // Rows without an entry are passed over. The comparison covers the whole text, so a value of
      // "1" does not match a row that holds "12".
      if (entry.isEmpty() || entry != value) continue;
      // Yes overwrites the preset, requests the list again and closes the dialog. No leaves it
      // open with the value still in place, so another one can be chosen; either way the normal
      // store below is skipped.
      if (ptzui::question(tr("Tips"), tr("Whether to overwrite the previous preset point position"), tr("Yes"),
                          tr("No"))) {
        ptzsend::action(dev, ptztext::overwritePreset(value));
        ptzsend::command(dev, ptztext::request("GetPresetList"));
        reject();
      }
      return;
    }
  }
  // An owner that installed a store function takes over the sending and what follows from it.
  // Without one the preset is sent here, and the list is requested again if the send returned 0.
  // The dialog closes in both cases without waiting for the camera's answer.
  if (m_store)
    m_store(dev.get(), value);
  else if (ptzsend::action(dev, ptztext::setPreset(value)) == 0)
    ptzsend::command(dev, ptztext::request("GetPresetList"));
  m_lblTextInfo->clear();
  accept();
}

void AddPresetDlg::on_m_btnCancle_clicked() {
  m_lblTextInfo->clear();
  reject();
}

void AddPresetDlg::on_m_btnClose_clicked() {
  m_lblTextInfo->clear();
  reject();
}

// The focused child sees a key before the dialog does, so typing in the name field still works;
// what arrives here is what the child ignored.
void AddPresetDlg::keyPressEvent(QKeyEvent* e) {
  // Return and Enter are OK, Esc closes it as its close button does.
  if (e->key() == Qt::Key_Enter || e->key() == Qt::Key_Return)
    on_m_btnOK_clicked();
  else if (e->key() == Qt::Key_Escape)
    on_m_btnClose_clicked();
  e->accept();  // every other key is swallowed
}

// ---------------------------------------------------------------------------
// PresetNumberDlg, DelPresetDlg and RunPresetDlg

PresetNumberDlg::PresetNumberDlg(QWidget* parent, const QString& title, const QString& presetLabel, bool withInfo,
                                 const char* actionName, const QString& actionText)
    : PresetDialogBase(parent) {
  resize(290, 145);
  auto* v = new QVBoxLayout(this);
  v->setObjectName(QStringLiteral("verticalLayout"));
  v->setSpacing(6);
  // The -1 leaves the bottom margin to the widget style, while the zeros put the title row flush
  // against the dialog's edges.
  v->setContentsMargins(0, 0, 0, -1);
  auto* h1 = new QHBoxLayout();
  h1->setSpacing(6);
  m_lbTitle = new QLabel(title, this);
  m_lbTitle->setObjectName(QStringLiteral("m_lbTitle"));
  m_lbTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setMinimumSize(27, 27);
  m_btnClose->setMaximumSize(27, 27);
  h1->addWidget(m_lbTitle, 1);
  h1->addWidget(m_btnClose);
  auto* h2 = new QHBoxLayout();
  h2->setSpacing(6);
  h2->setContentsMargins(40, 20, 30, 0);
  m_lbPreset = new QLabel(presetLabel, this);
  m_lbPreset->setObjectName(QStringLiteral("m_lbPreset"));
  m_cbxPreset = new QComboBox(this);
  m_cbxPreset->setObjectName(QStringLiteral("m_cbxPreset"));
  h2->addWidget(m_lbPreset);
  h2->addWidget(m_cbxPreset);
  auto* h3 = new QHBoxLayout();
  h3->setSpacing(6);
  // The info label exists just for dialogs that ask for it. m_infoLabel may be used by a subclass
  // that passes true, as DelPresetDlg does.
  if (withInfo) {
    m_infoLabel = new QLabel(this);
    m_infoLabel->setObjectName(QStringLiteral("m_lbTextInfo"));
    h3->addWidget(m_infoLabel);
  }
  auto* h4 = new QHBoxLayout();
  h4->setSpacing(6);
  h4->setContentsMargins(-1, -1, 20, -1);
  h4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_actionButton = new QPushButton(actionText, this);
  // The name given by the subclass must match its slot: "m_btnDel" belongs to on_m_btnDel_clicked.
  // The subclass constructors do the connecting, because while this constructor runs the object's
  // meta-object is still the base's and their slots would not be found.
  m_actionButton->setObjectName(QString::fromLatin1(actionName));
  h4->addWidget(m_actionButton);
  v->addLayout(h1, 0);
  v->addLayout(h2, 1);
  v->addLayout(h3, 1);
  v->addLayout(h4, 1);
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, "mw_close.png", "mw_closeA.png", "mw_closeA.png", "", "");
  fillNumbers(m_cbxPreset);
}

// Shared by the delete and call dialogs, which differ in the function that builds the message. The
// dialog stays open after sending, so several presets can be handled in a row; it closes here if
// the device is gone.
void PresetNumberDlg::sendChosen(QByteArray (*command)(const QString& preset)) {
  const int n = m_cbxPreset->currentText().toInt();
  if (const DevInfoPtr dev = deviceOrClose()) ptzsend::action(dev, command(QString::number(n)));
}

DelPresetDlg::DelPresetDlg(QWidget* parent)
    : PresetNumberDlg(parent, tr("Delete Preset Point"), tr("Preset Point"), true, "m_btnDel", tr("Del")) {
  m_lbTextInfo = m_infoLabel;
  m_btnDel = m_actionButton;
  if (objectName().isEmpty()) setObjectName(QStringLiteral("DelPresetDlg"));
  setWindowTitle(tr("DelPresetDlg"));
  // Runs in this constructor and not in the base's, since the slots of DelPresetDlg become visible
  // to the meta-object system here.
  QMetaObject::connectSlotsByName(this);
}

void DelPresetDlg::on_m_btnDel_clicked() { sendChosen(&ptztext::clearPreset); }

void DelPresetDlg::on_m_btnClose_clicked() {
  m_lbTextInfo->setText(QString());
  reject();
}

RunPresetDlg::RunPresetDlg(QWidget* parent)
    : PresetNumberDlg(parent, tr("Call Preset Point"), tr("Preset Point"), false, "m_btnRun", tr("Call")) {
  m_btnRun = m_actionButton;
  if (objectName().isEmpty()) setObjectName(QStringLiteral("RunPresetDlg"));
  setWindowTitle(tr("RunPresetDlg"));
  QMetaObject::connectSlotsByName(this);
}

void RunPresetDlg::on_m_btnRun_clicked() { sendChosen(&ptztext::callPreset); }

void RunPresetDlg::on_m_btnClose_clicked() { reject(); }

// ---------------------------------------------------------------------------
// WatchPresetDlg

WatchPresetDlg::WatchPresetDlg(QWidget* parent) : QDialog(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("WatchPresetDlg"));
  resize(289, 212);
  auto button = [this](const char* name, const QString& text, int x) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 160, 60, 23);
    return b;
  };
  m_btnSet = button("m_btnSet", tr("Set"), 150);
  m_btnDelete = button("m_btnDelete", tr("Delete"), 220);
  m_btnGet = button("m_btnGet", tr("Get"), 10);
  m_btnCall = button("m_btnCall", tr("Call"), 80);
  m_listview = new QListView(this);
  m_listview->setObjectName(QStringLiteral("m_listview"));
  m_listview->setGeometry(10, 10, 271, 141);
  m_lblNote = new QLabel(this);
  m_lblNote->setObjectName(QStringLiteral("m_lblNote"));
  m_lblNote->setGeometry(10, 188, 271, 20);
  m_lblNote->setTextFormat(Qt::PlainText);
  m_lblNote->hide();
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  // These slot names do not follow the on_<object>_<signal> pattern, so each button is connected
  // by hand.
  connect(m_btnGet, &QPushButton::clicked, this, &WatchPresetDlg::on_GetBtnClicked);
  connect(m_btnCall, &QPushButton::clicked, this, &WatchPresetDlg::on_CallBtnClicked);
  connect(m_btnSet, &QPushButton::clicked, this, &WatchPresetDlg::on_SetBtnClicked);
  connect(m_btnDelete, &QPushButton::clicked, this, &WatchPresetDlg::on_DeleteBtnClicked);
  setWindowTitle(tr("preset set"));
  m_model = new QStandardItemModel(this);
  m_listview->setModel(m_model);
  m_listview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_listview->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the rows for a device and asks it for its watch position. No row is marked until the
// answer arrives through setWatchGuard().
void WatchPresetDlg::setPresetList(ORV_DEV_INFO* dev, const VEC_PTZPRESET& presets) {
  // The marked item belongs to the model and is deleted with its row below, so the pointer has to
  // be dropped before clearWatchMark() could use it again.
  m_watchItem = nullptr;
  if (!dev) return;
  m_device.set(dev);
  m_presets = presets;
  m_model->removeRows(0, m_model->rowCount());
  for (const PTZPRESET_INFO& p : m_presets) {
    const QString entry = p.text();
    if (!PTZPresetWidget::isShownEntry(entry)) continue;
    auto* row = new QStandardItem(tr("Preset point") + QLatin1Char(':') + entry);
    // The bare entry is stored beside the displayed text. The prefix and the watch mark change
    // what is shown, while commands and comparisons read this role.
    row->setData(entry, PTZPresetWidget::kEntryRole);
    m_model->appendRow(row);
  }
  m_lblNote->hide();
  ptzsend::action(m_device.get(), ptztext::request("GetWatchGuard"));
}

void WatchPresetDlg::onWatchReadRefused() {
  m_lblNote->setText(tr("The camera did not report its watch position."));
  m_lblNote->show();
}

// Takes the old mark away before looking for the new row, so at most one row is marked. If the
// reported preset is not in the list, no row is.
void WatchPresetDlg::setWatchGuard(int preset) {
  clearWatchMark();
  m_lblNote->hide();
  // The row of that preset alone (2 is not 12, 0 is not 10, nor "Gate:1" 1).
  const QString number = QString::number(preset);
  for (int r = 0; r < m_model->rowCount(); ++r) {
    if (m_model->item(r)->data(PTZPresetWidget::kEntryRole).toString() == number) {
      markWatchRow(m_model->index(r, 0));
      return;
    }
  }
}

// Remembers the row's item, which the model keeps owning, so that clearWatchMark() can find it.
// The test for '(' keeps the mark from being appended twice.
void WatchPresetDlg::markWatchRow(const QModelIndex& index) {
  m_watchItem = m_model->itemFromIndex(index);
  if (!m_watchItem || m_watchItem->text().contains(QLatin1Char('('))) return;
  m_watchItem->setText(m_watchItem->text() + QLatin1Char('(') + tr("watch postion") + QLatin1Char(')'));
}

// Cuts the text at the first '(': "Preset point:5(watch postion)" becomes "Preset point:5" again.
void WatchPresetDlg::clearWatchMark() {
  if (!m_watchItem) return;
  const QString t = m_watchItem->text();
  const int b = t.indexOf(QLatin1Char('('));
  if (b >= 0) m_watchItem->setText(t.left(b));
}

// Unlike the version in PresetDialogBase, a hidden dialog returns null without a message, as there
// is nothing on screen to explain or close.
DevInfoPtr WatchPresetDlg::deviceOrClose() {
  DevInfoPtr dev = m_device.lock();
  if (dev) return dev;
  if (isVisible()) {  // tell once, then the dialog goes
    ptzui::deviceGone();
    reject();
  }
  return nullptr;
}

void WatchPresetDlg::on_GetBtnClicked() {
  if (const DevInfoPtr dev = deviceOrClose()) ptzsend::action(dev, ptztext::request("GetWatchGuard"));
}

void WatchPresetDlg::on_CallBtnClicked() {
  if (const DevInfoPtr dev = deviceOrClose()) ptzsend::action(dev, ptztext::request("CallWatchGuard"));
}

// The mark follows the camera: it moves with the watch position the camera
// reports (GetWatchGuard, answered through the panel's setGuardPreset), never
// with what was only sent.
bool WatchPresetDlg::sendDelete(const DevInfoPtr& dev) {
  return ptzsend::action(dev, ptztext::request("DeleteWatchGuard")) == 0;
}

void WatchPresetDlg::on_DeleteBtnClicked() {
  const DevInfoPtr dev = deviceOrClose();
  if (!dev) return;
  // Reading the position back is what moves or removes the mark, so it is requested only when the
  // delete could be sent.
  if (sendDelete(dev)) ptzsend::action(dev, ptztext::request("GetWatchGuard"));
}

void WatchPresetDlg::on_SetBtnClicked() {
  const QModelIndexList rows = m_listview->selectionModel()->selectedRows(0);
  if (rows.isEmpty()) {
    ptzui::warning(tr("Hint"), tr("please select a preset point"));
    return;
  }
  const DevInfoPtr dev = deviceOrClose();
  if (!dev) return;
  // The row's own entry: neither the mark nor a ':' in a name is read as the preset.
  const QString guard = rows.first().data(PTZPresetWidget::kEntryRole).toString();
  if (guard.isEmpty()) return;
  // The old position is deleted before the new one is set, and the set is sent whatever the delete
  // returned. The read has to come last, so that the mark follows the outcome of both.
  sendDelete(dev);
  ptzsend::action(dev, ptztext::setWatchGuard(guard));
  ptzsend::action(dev, ptztext::request("GetWatchGuard"));
}
