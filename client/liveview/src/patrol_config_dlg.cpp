/*
 * Lets the user edit patrol schemes: a table of schemes on one side, and the chosen scheme's name,
 * interval, split layout and devices on the other. The store holds the truth; the dialog reads a
 * scheme from it, changes a copy, hands the copy back and reports the result. m_curSchemeId names
 * the scheme on display, and rows are found again by id because deletions move them. Device
 * changes are stored at once, whereas name, interval and layout wait for the save button. The
 * scheme with id "0" is the system preset and is mostly locked.
 */
#include "liveview/patrol_config_dlg.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QIntValidator>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QTextCodec>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "liveview/patrol_table_delegates.h"
#include "widgets/split_screen_console_widget.h"
#include "core/log_categories.h"

namespace {
// kIdRole carries a scheme's id in column 0 of the scheme table; kEntryRole carries a device's
// position in scheme.devices in the device table.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kEntryRole = Qt::UserRole;

// A channel record's on-screen name is 8-bit text of the project's legacy codec.
QString channelNameText(const char* bytes, size_t n) {
  // strnlen stops at the field's size, so a name that fills the field without a terminating zero
  // is still read within bounds.
  const QByteArray raw(bytes, static_cast<int>(strnlen(bytes, n)));
  QTextCodec* codec = QTextCodec::codecForName("GBK");
  return codec ? codec->toUnicode(raw) : QString::fromLocal8Bit(raw);
}
}  // namespace

// A null store selects the shared PatrolSchemeManager. The tables have to be set up before
// loadSchemes, which fills them and shows the enabled scheme.
PatrolConfigDlg::PatrolConfigDlg(QWidget* parent, PatrolSchemeManager* store)
    : DropShadowWidget(parent), m_store(store ? store : PatrolSchemeManager::getInstance()) {
  ui.setupUi(this);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setOffset(0, 0);
  shadow->setColor(Qt::black);
  shadow->setBlurRadius(5);
  setGraphicsEffect(shadow);
  setButtonStyleSheet(ui.m_btnClose, SKIN_MAINWINDOW, "mw_close.png", "mw_closA.png", "mw_closeA.png", "", "");
  setButtonStyleSheet(ui.m_btnAddScheme, SKIN_MAINWINDOW, "add.png", "addA.png", "addA.png", "", "");
  setButtonStyleSheet(ui.m_btnDelScheme, SKIN_MAINWINDOW, "del.png", "delA.png", "delA.png", "", "");
  connect(ui.m_btnClose, &QPushButton::clicked, this, &PatrolConfigDlg::onbtnCloseclicked);
  connect(ui.m_btnAddScheme, &QPushButton::clicked, this, &PatrolConfigDlg::onBtnAddSchemeClicked);
  connect(ui.m_btnDelScheme, &QPushButton::clicked, this, &PatrolConfigDlg::onBtnDelSchemeClicked);
  connect(ui.m_btnAddDevice, &QPushButton::clicked, this, &PatrolConfigDlg::onBtnAddDeviceClicked);
  connect(ui.m_btnDelDevice, &QPushButton::clicked, this, &PatrolConfigDlg::onBtnDelDeviceClicked);
  connect(ui.m_btnSaveScheme, &QPushButton::clicked, this, &PatrolConfigDlg::onBtnSaveSchemeClicked);
  m_splitScreenWidget = new SplitScreenConsoleWidget(this);
  connect(m_splitScreenWidget, &SplitScreenConsoleWidget::signalSwitchSplitScreen, this,
          &PatrolConfigDlg::slotSwitchSplitScreen, Qt::UniqueConnection);
  m_splitScreenWidget->hide();
  // The filter on the application sees presses anywhere in the client, which is how a press
  // outside the split popup closes it. The button and the device table also get a filter of their
  // own, so eventFilter can run twice for one of their events.
  qApp->installEventFilter(this);
  ui.m_btnSplitScreen->installEventFilter(this);
  // clicked fires for the user's action only, not for setChecked(), so code that loads a scheme
  // calls slotSwitchSplitScreen itself. Unticking the box starts again from layout 9.
  connect(ui.m_cbxFollwCurrentSplit, &QCheckBox::clicked, this, [this](bool checked) {
    ui.m_btnSplitScreen->setEnabled(!checked);
    slotSwitchSplitScreen(checked ? 0 : 9);
  });
  // The validator still lets unfinished input such as "5" stand in the field, so
  // onBtnSaveSchemeClicked checks the range again.
  ui.m_letIntervalTime->setValidator(new QIntValidator(10, 3600, this));
  initSchemeTable();
  initDeviceTable();
  loadSchemes();
}

PatrolConfigDlg::~PatrolConfigDlg() {
  // qApp is null once the application object is gone.
  if (qApp) qApp->removeEventFilter(this);
}

void PatrolConfigDlg::initSchemeTable() {
  m_schemeModel = new QStandardItemModel(0, 2, this);
  m_schemeModel->setHorizontalHeaderLabels({tr("Scheme Name"), tr("Enabled Status")});
  ui.m_tableViewScheme->setModel(m_schemeModel);
  m_checkBoxHeader = new CheckBoxHeaderView(Qt::Horizontal, this);
  // Column widths are kept by the header view, so the new header has to be in place before the
  // widths are set below.
  ui.m_tableViewScheme->setHorizontalHeader(m_checkBoxHeader);
  connect(m_checkBoxHeader, &CheckBoxHeaderView::checkStateChanged, this, &PatrolConfigDlg::onHeaderCheckStateChanged);
  m_checkBoxDelegate = new CheckBoxDelegate(this);
  m_radioButtonDelegate = new RadioButtonDelegate(this);
  // A view does not take ownership of its delegates; the dialog, as their parent, deletes them.
  ui.m_tableViewScheme->setItemDelegateForColumn(0, m_checkBoxDelegate);
  ui.m_tableViewScheme->setItemDelegateForColumn(1, m_radioButtonDelegate);
  connect(m_radioButtonDelegate, &RadioButtonDelegate::radioButtonClicked, this, &PatrolConfigDlg::onRadioButtonClicked);
  connect(ui.m_tableViewScheme, &QTableView::clicked, this, &PatrolConfigDlg::onTableRowClicked);
  ui.m_tableViewScheme->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui.m_tableViewScheme->setSelectionMode(QAbstractItemView::SingleSelection);
  ui.m_tableViewScheme->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui.m_tableViewScheme->verticalHeader()->hide();
  m_checkBoxHeader->setStretchLastSection(true);
  // The columns are at least as wide as their headers need in the shown
  // language (the first one's text stands right of its check box), and the
  // table shows both whole: the layout gave the scheme group less than its
  // columns' width, and "Scheme Name" was cut.
  const QFontMetrics fm(m_checkBoxHeader->font());
  // 190 and 90 are lower limits: a header that needs 150 still gets a 190 wide column, while a
  // longer translation widens it.
  const int nameWidth = qMax(190, kHeaderTextIndent + fm.horizontalAdvance(tr("Scheme Name")) + 12);
  const int stateWidth = qMax(90, fm.horizontalAdvance(tr("Enabled Status")) + 16);
  ui.m_tableViewScheme->setColumnWidth(0, nameWidth);
  ui.m_tableViewScheme->setColumnWidth(1, stateWidth);
  // Room for the frame and a vertical scroll bar is included, so the columns stay whole when the
  // list grows long enough to scroll.
  ui.m_tableViewScheme->setMinimumWidth(nameWidth + stateWidth + 2 * ui.m_tableViewScheme->frameWidth() +
                                        ui.m_tableViewScheme->verticalScrollBar()->sizeHint().width());
}

void PatrolConfigDlg::initDeviceTable() {
  ui.m_tableDevice->verticalHeader()->hide();
  ui.m_tableDevice->horizontalHeader()->hide();
  ui.m_tableDevice->horizontalHeader()->setStretchLastSection(true);
  ui.m_tableDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui.m_tableDevice->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ui.m_tableDevice->setColumnCount(4);
  // The filter catches Resize events, on which the columns are fitted again.
  ui.m_tableDevice->installEventFilter(this);
}

// Sets three columns only; the stretched last one takes the rest, rounding included. A width of
// 403 gives three columns of 100 and leaves the remainder to the fourth.
void PatrolConfigDlg::fitDeviceColumns() {
  const int quarter = ui.m_tableDevice->width() / 4;
  for (int c = 0; c < 3; ++c) ui.m_tableDevice->setColumnWidth(c, quarter);
}

// The notice is posted through a zero timer because showTips blocks until it is closed; called
// directly, it would hold up the show itself.
void PatrolConfigDlg::showEvent(QShowEvent* event) {
  fitDeviceColumns();
  DropShadowWidget::showEvent(event);
  // Schemes the store found damaged are listed repaired; the user hears of it
  // once, over the dialog that shows them.
  if (m_store->takeDamageNotice())
    QTimer::singleShot(0, this, [this] { showTips(PatrolSchemeManager::damageText()); });
}

void PatrolConfigDlg::appendSchemeRow(const PatrolScheme& scheme, bool enabled) {
  auto* name = new QStandardItem(scheme.name);
  name->setToolTip(scheme.name);
  name->setData(scheme.id, kIdRole);
  // The check box marks a scheme for deletion, so the preset gets none and can be marked neither
  // by hand nor from the header.
  name->setCheckable(scheme.id != QLatin1String("0"));
  if (name->isCheckable()) name->setCheckState(Qt::Unchecked);
  auto* state = new QStandardItem();
  state->setCheckable(true);
  state->setCheckState(enabled ? Qt::Checked : Qt::Unchecked);
  state->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  m_schemeModel->appendRow({name, state});
}

void PatrolConfigDlg::loadSchemes() {
  m_schemeModel->removeRows(0, m_schemeModel->rowCount());
  const QString enabled = m_store->getEnabledSchemeId();
  // Row 0 is selected when no listed scheme has the enabled id.
  int select = 0;
  for (const PatrolScheme& s : m_store->getSchemes()) {
    appendSchemeRow(s, s.id == enabled);
    if (s.id == enabled) select = m_schemeModel->rowCount() - 1;
  }
  const PatrolScheme e = m_store->getScheme(enabled);
  ui.m_cbxFollwCurrentSplit->setChecked(e.splitScreen == 0);
  slotSwitchSplitScreen(e.splitScreen);
  const QModelIndex index = m_schemeModel->index(select, 0);
  ui.m_tableViewScheme->scrollTo(index);
  ui.m_tableViewScheme->setCurrentIndex(index);
  // setCurrentIndex() does not emit clicked, so the details are loaded by an explicit call.
  onTableRowClicked(index);
}

// Returns -1 when no row has the id. QStandardItemModel::item() gives null for row -1, which
// callers that pass the result on must check.
int PatrolConfigDlg::rowOfScheme(const QString& id) const {
  for (int r = 0; r < m_schemeModel->rowCount(); ++r) {
    QStandardItem* item = m_schemeModel->item(r, 0);
    if (item && item->data(kIdRole).toString() == id) return r;
  }
  return -1;
}

void PatrolConfigDlg::onTableRowClicked(QModelIndex index) {
  if (!index.isValid()) return;
  m_curRow = index.row();
  QStandardItem* item = m_schemeModel->item(index.row(), 0);
  if (item == nullptr) return;
  showScheme(m_store->getScheme(item->data(kIdRole).toString()));
}

void PatrolConfigDlg::showScheme(const PatrolScheme& scheme) {
  // A second click on the shown scheme changes nothing, so unsaved input stays.
  // reloadCurrentScheme clears m_curSchemeId to get past this check.
  if (scheme.id == m_curSchemeId) return;
  m_curSchemeId = scheme.id;
  ui.m_letSchemeName->setText(scheme.name);
  ui.m_letIntervalTime->setText(QString::number(scheme.intervalTime));
  ui.m_cbxFollwCurrentSplit->setChecked(scheme.splitScreen == 0);
  // Sets the button's picture and its "data" property, from which the save takes the layout.
  slotSwitchSplitScreen(scheme.splitScreen);
  const bool editable = scheme.id != QLatin1String("0");
  // The interval field is not in this list, so it can be changed for the preset too.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.m_btnSplitScreen, ui.m_letSchemeName, ui.m_cbxFollwCurrentSplit,
                                                    ui.m_btnAddDevice, ui.m_btnDelDevice}) {
    w->setEnabled(editable);
  }
  ui.label_4->setText(editable ? tr("Patrol Devices:")
                               : tr("Patrol Devices:The system preset plan will patrol all devices in rotation"));
  fillDeviceTable(scheme);
  // The timer is tied to this, so the delayed repaint is dropped if the dialog is destroyed first.
  QTimer::singleShot(100, this, [this] {
    ui.m_letSchemeName->repaint();
    ui.m_letIntervalTime->repaint();
    ui.m_cbxFollwCurrentSplit->repaint();
  });
}

// Builds the label in steps and falls back when a record is missing. An unknown device shows its
// raw id, and a single-channel device its name. For a recorder, channel 3 of key ABC is looked up
// as "ABC-CH-3" and shown as the device's name, an underscore and the channel's name; without a
// channel record the label ends in "_CH_3".
QString PatrolConfigDlg::deviceText(const PatrolDevice& entry) const {
  DeviceRegistry* reg = m_store->deviceRegistry();
  ORV_DEV_INFO* dev = nullptr;
  if (reg) {
    if (entry.isCloud) reg->getDevInfo(entry.id, &dev);
    else reg->getDevInfoByDevIdAndChannel(entry.id.toUtf8().constData(), 0, &dev);
  }
  if (dev == nullptr) return entry.id;
  const QString name = fieldText(dev->devName);
  if (dev->type != DEV_KIND_LOCAL_NVR && dev->type != DEV_KIND_CLOUD_NVR && !isMultiChannelDevice(dev)) return name;
  ORV_DEV_INFO* ch = nullptr;
  // reg cannot be null here, because dev is found only through it.
  reg->getDevInfo(QStringLiteral("%1-CH-%2").arg(fieldText(dev->key)).arg(entry.channel), &ch);
  if (ch == nullptr) return QStringLiteral("%1_CH_%2").arg(name).arg(entry.channel);
  return QStringLiteral("%1_%2").arg(name, channelNameText(ch->devName, sizeof ch->devName));
}

void PatrolConfigDlg::fillDeviceTable(const PatrolScheme& scheme) {
  while (ui.m_tableDevice->rowCount() > 0) ui.m_tableDevice->removeRow(0);
  // Four devices stand in a row and the division rounds up: 5 devices give (5 + 3) / 4 = 2 rows,
  // with the fifth at row 1, column 0. The cells after it hold no item.
  ui.m_tableDevice->setRowCount((scheme.devices.size() + 3) / 4);
  for (int k = 0; k < scheme.devices.size(); ++k) {
    const QString text = deviceText(scheme.devices[k]);
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The position in scheme.devices is kept with the cell, so a deletion need not work it out
    // from row and column.
    item->setData(kEntryRole, k);
    ui.m_tableDevice->setItem(k / 4, k % 4, item);
  }
  QTimer::singleShot(100, this, [this] {
    ui.m_tableDevice->viewport()->repaint();
    ui.label_saveDevTips->repaint();
  });
}

// Takes the layout chosen in the popup, by the check box or from a scheme; 0 means following the
// current split. A known value picks its pictures, so 16 gives mvc_16.png and mvc_16A.png. An
// unknown value keeps the old picture but is stored all the same.
void PatrolConfigDlg::slotSwitchSplitScreen(int n) {
  if (m_splitScreenWidget) m_splitScreenWidget->hide();
  static const QList<int> known{0, 1, 2, 3, 4, 6, 8, 9, 10, 13, 16, 25, 36, 49, 64};
  if (known.contains(n)) {
    QString normal;
    QString pressed;
    if (n == 0) {
      normal = "mvc_more.png";
      pressed = "mvc_moreA.png";
    } else if (n == 3) {
      normal = "mvc_2_lr.png";
      pressed = "mvc_2A_lr.png";
    } else {
      normal = QStringLiteral("mvc_%1.png").arg(n);
      pressed = QStringLiteral("mvc_%1A.png").arg(n);
    }
    setButtonStyleSheet(ui.m_btnSplitScreen, SKIN_MAINWINDOW, normal, pressed, pressed, "", "");
  }
  // onBtnSaveSchemeClicked reads this property when the follow box is not ticked.
  ui.m_btnSplitScreen->setProperty("data", n);
  QTimer::singleShot(100, this, [this] { ui.m_btnSplitScreen->repaint(); });
}

bool PatrolConfigDlg::eventFilter(QObject* watched, QEvent* event) {
  // The device table keeps its first three columns at a quarter of its width
  // also when the layout gives it its width after the show.
  if (watched == ui.m_tableDevice && event->type() == QEvent::Resize) fitDeviceColumns();
  if (event->type() == QEvent::MouseButtonPress && m_splitScreenWidget) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (watched == ui.m_btnSplitScreen) {
      if (ui.m_btnSplitScreen->isEnabled() && m_splitScreenWidget->isHidden()) {
        // The popup opens 5 pixels below the button's lower left corner.
        const QPoint global = ui.m_btnSplitScreen->mapToGlobal(QPoint(0, ui.m_btnSplitScreen->height() + 5));
        QWidget* parent = m_splitScreenWidget->parentWidget();
        // move() takes screen coordinates for a window and parent coordinates for a child widget,
        // so the point is mapped only in the second case.
        m_splitScreenWidget->move(direct3DViews() || parent == nullptr ? global : parent->mapFromGlobal(global));
        m_splitScreenWidget->show();
        m_splitScreenWidget->raise();
      }
    } else if (m_splitScreenWidget->isVisible()) {
      // The popup's area is built in screen coordinates to match globalPos(), since the press may
      // belong to any widget.
      const QRect popup(m_splitScreenWidget->mapToGlobal(QPoint(0, 0)), m_splitScreenWidget->size());
      if (!popup.contains(me->globalPos())) m_splitScreenWidget->hide();
    }
  }
  // The press is not consumed here, so the click that closes the popup can still reach its target.
  return DropShadowWidget::eventFilter(watched, event);
}

void PatrolConfigDlg::onHeaderCheckStateChanged(bool checked) {
  for (int r = 0; r < m_schemeModel->rowCount(); ++r) {
    QStandardItem* item = m_schemeModel->item(r, 0);
    if (item && item->isCheckable()) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

// Each status cell is an independent check item, so exclusiveness comes from here: the row of the
// store's enabled scheme is set and the others are cleared.
void PatrolConfigDlg::markEnabledRow() {
  const int row = rowOfScheme(m_store->getEnabledSchemeId());
  for (int r = 0; r < m_schemeModel->rowCount(); ++r) {
    if (QStandardItem* item = m_schemeModel->item(r, 1)) item->setCheckState(r == row ? Qt::Checked : Qt::Unchecked);
  }
}

void PatrolConfigDlg::onRadioButtonClicked(int row) {
  QStandardItem* name = m_schemeModel->item(row, 0);
  if (name == nullptr) return;
  // The radio marks what the store holds once the database took it.
  const long rc = m_store->setEnabledScheme(name->data(kIdRole).toString());
  // Runs before the result is checked, so after a failure the mark returns to the scheme that is
  // still enabled.
  markEnabledRow();
  if (rc != 0) {
    showTips(tr("The scheme could not be enabled; the enabled scheme stays as it was."));
    return;
  }
  qCDebug(lcLiveView) << "Enabled scheme changed to:" << name->text() << "(row:" << row << ")";
}

void PatrolConfigDlg::onBtnAddSchemeClicked() {
  const PatrolScheme s = m_store->addScheme();
  // An empty id is the store's sign that nothing was saved; no row is added then.
  if (s.id.isEmpty()) {
    showTips(tr("The new scheme could not be saved."));
    return;
  }
  appendSchemeRow(s, false);
  const QModelIndex index = m_schemeModel->index(m_schemeModel->rowCount() - 1, 0);
  ui.m_tableViewScheme->scrollTo(index);
  ui.m_tableViewScheme->setCurrentIndex(index);
  onTableRowClicked(index);
}

void PatrolConfigDlg::onBtnDelSchemeClicked() {
  // Rows and ids are collected first, because removing rows during the scan would shift those not
  // yet visited.
  QList<QPair<int, QString>> marked;
  for (int r = 0; r < m_schemeModel->rowCount(); ++r) {
    QStandardItem* item = m_schemeModel->item(r, 0);
    if (item && item->checkState() == Qt::Checked) marked.append(qMakePair(r, item->data(kIdRole).toString()));
  }
  if (marked.isEmpty()) {
    showTips(tr("Please check the scheme you want to delete first"));
    return;
  }
  bool shownRemoved = false;
  bool refused = false;
  // Going from the bottom up keeps the remaining row numbers valid: with rows 1 and 3 marked,
  // removing 3 leaves row 1 where it was.
  for (int i = marked.size() - 1; i >= 0; --i) {
    // A row goes only with its stored scheme.
    if (m_store->removeScheme(marked[i].second) != 0) {
      // A refusal does not end the loop; the other marked schemes are still tried, and one message
      // covers all refusals.
      refused = true;
      continue;
    }
    m_schemeModel->removeRow(marked[i].first);
    if (marked[i].second == m_curSchemeId) shownRemoved = true;
  }
  if (refused) showTips(tr("The scheme could not be deleted; it stays in the list."));
  // If the shown scheme was deleted, the first row takes its place on display; otherwise only its
  // row number may have changed.
  if (shownRemoved) {
    const QModelIndex index = m_schemeModel->index(0, 0);
    ui.m_tableViewScheme->scrollTo(index);
    ui.m_tableViewScheme->setCurrentIndex(index);
    onTableRowClicked(index);
  } else {
    m_curRow = rowOfScheme(m_curSchemeId);
  }
  // No mark left means the enabled scheme was deleted. The first row is then enabled through
  // onRadioButtonClicked, which also stores the choice and marks the row by the store's answer.
  bool anyEnabled = false;
  for (int r = 0; r < m_schemeModel->rowCount(); ++r) {
    QStandardItem* item = m_schemeModel->item(r, 1);
    if (item && item->checkState() == Qt::Checked) anyEnabled = true;
  }
  if (!anyEnabled && m_schemeModel->rowCount() > 0) {
    if (QStandardItem* item = m_schemeModel->item(0, 1)) item->setCheckState(Qt::Checked);
    onRadioButtonClicked(0);
  }
}

void PatrolConfigDlg::flashSavedDevices(bool saved) {
  ui.label_saveDevTips->setText(saved ? tr("Patrol devices saved successfully")
                                      : tr("The patrol devices could not be saved; the list stays as it was."));
  // Refilled from the store in both cases, so after a failure the table shows the list that is
  // still stored.
  fillDeviceTable(m_store->getScheme(m_curSchemeId));
  QTimer::singleShot(2000, this, [this] { ui.label_saveDevTips->clear(); });
}

void PatrolConfigDlg::onBtnAddDeviceClicked() {
  // The picker stores the devices it adds; the store knows whether that took.
  if (pickDevices(m_curSchemeId)) flashSavedDevices(m_store->lastSaveResult() == 0);
}

// Returns positions in scheme.devices, not cell numbers. The order follows the selected ranges, so
// it need not be ascending; selected cells without an item are skipped.
QList<int> PatrolConfigDlg::getSelectedDeviceIndexes() const {
  QList<int> out;
  for (const QTableWidgetSelectionRange& range : ui.m_tableDevice->selectedRanges()) {
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
      for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
        if (QTableWidgetItem* item = ui.m_tableDevice->item(r, c)) out.append(item->data(kEntryRole).toInt());
      }
    }
  }
  return out;
}

void PatrolConfigDlg::onBtnDelDeviceClicked() {
  QList<int> indexes = getSelectedDeviceIndexes();
  if (indexes.isEmpty()) {
    showTips(tr("Please select the device you want to delete first"));
    return;
  }
  PatrolScheme scheme = m_store->getScheme(m_curSchemeId);
  // Sorted, without duplicates and removed from the back, each position still points at the
  // intended device: for 1 and 3, device 3 goes first and 1 keeps its place. A duplicate would
  // take out a neighbour as well.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (int i = indexes.size() - 1; i >= 0; --i) {
    // The scheme was just read again from the store, so a position from the table is checked
    // against its present length.
    if (indexes[i] >= 0 && indexes[i] < scheme.devices.size()) scheme.devices.removeAt(indexes[i]);
  }
  flashSavedDevices(m_store->updateScheme(scheme) == 0);
}

void PatrolConfigDlg::onBtnSaveSchemeClicked() {
  // Starting from the stored scheme keeps its device list, which this form does not supply.
  PatrolScheme scheme = m_store->getScheme(m_curSchemeId);
  scheme.name = ui.m_letSchemeName->text();
  bool ok = false;
  scheme.intervalTime = ui.m_letIntervalTime->text().toInt(&ok, 10);
  // Text that is no number becomes 0 and is refused by the lower limit below. 10 and 3600 are
  // accepted, 9 and 3601 are not.
  if (!ok) scheme.intervalTime = 0;
  if (scheme.name.isEmpty()) {
    showTips(tr("Please enter the name of the scheme!"));
    return;
  }
  if (m_store->isSchemeNameExists(scheme.name, m_curSchemeId)) {
    showTips(tr("The scheme name already exists, please check!"));
    return;
  }
  if (scheme.intervalTime < 10) {
    showTips(tr("Please enter the patrol interval time (More than 10 seconds)"));
    return;
  }
  if (scheme.intervalTime > 3600) {
    showTips(tr("Please enter a patrol interval time of at most 3600 seconds"));
    return;
  }
  scheme.id = m_curSchemeId;
  scheme.splitScreen = ui.m_cbxFollwCurrentSplit->isChecked() ? 0 : ui.m_btnSplitScreen->property("data").toInt();
  if (m_store->updateScheme(scheme) != 0) {
    showTips(tr("The scheme could not be saved; it stays as it was."));
    return;
  }
  // The row that holds this scheme now, whatever was deleted above it.
  m_curRow = rowOfScheme(m_curSchemeId);
  // The row is only relabelled after the store took the change, so the list does not show a name
  // that was not saved.
  if (QStandardItem* item = m_schemeModel->item(m_curRow, 0)) {
    item->setText(scheme.name);
    item->setToolTip(scheme.name);
  }
  showTips(tr("Saved successfully"));
}

void PatrolConfigDlg::onbtnCloseclicked() { reject(); }

// Reads the shown scheme from the store again and drops unsaved input. The id is copied first,
// because clearing m_curSchemeId is what makes showScheme load the same scheme once more.
void PatrolConfigDlg::reloadCurrentScheme() {
  const QString id = m_curSchemeId;
  m_curSchemeId.clear();
  showScheme(m_store->getScheme(id));
}

void PatrolConfigDlg::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  // The 5 pixel margin is left unpainted for the shadow, whose blur radius is also 5.
  painter.fillRect(rect().adjusted(5, 5, -5, -5), QColor(235, 235, 235));
  const QPixmap title(g_appDirPath + "/Skin/Default/MainWinodw/drop_title.png");
  if (!title.isNull()) painter.drawPixmap(QRect(5, 5, width() - 10, 27), title);
}

// Blocks until the user closes the box, so the caller's next step waits for that.
void PatrolConfigDlg::showTips(const QString& text) {
  QMessageBox::information(this, tr("Tips"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

namespace {
// One factory serves all dialogs. As a local static it is created on first use, whatever order
// other globals are set up in.
PatrolConfigDlg::DevicePickerFactory& pickerFactory() {
  static PatrolConfigDlg::DevicePickerFactory f;
  return f;
}
}  // namespace

void PatrolConfigDlg::setDevicePickerFactory(DevicePickerFactory factory) { pickerFactory() = std::move(factory); }

// Returns true only when the picker closes with a non-zero result. With no factory set, or one
// that returns null, it returns false and the caller shows nothing.
bool PatrolConfigDlg::pickDevices(const QString& schemeId) {
  if (!pickerFactory()) return false;
  // The factory hands over ownership: the picker is deleted when this method returns, so it must
  // come from new.
  std::unique_ptr<QDialog> picker(pickerFactory()(schemeId, m_store, this));
  if (!picker) return false;
  // Centred on the screen under the mouse pointer: two fifths of its width
  // and half its height, or 1400 x 770 on screens 2560 pixels wide or more.
  const int screenW = getCursorScreenWidth();
  const int screenH = getCursorScreenHeight();
  // A 1920 x 1080 screen gives 1920 * 2 / 5 = 768 by 540.
  const QSize size = screenW >= 2560 ? QSize(1400, 770) : QSize(screenW * 2 / 5, screenH / 2);
  // screenAt() returns null when the pointer is on no screen; the measured size from the origin
  // then stands in.
  const QRect avail = QApplication::screenAt(QCursor::pos()) ? QApplication::screenAt(QCursor::pos())->availableGeometry()
                                                              : QRect(0, 0, screenW, screenH);
  // Centres within the area left free by task bars: a 768 x 540 picker on a free area of 1920 x
  // 1040 starting at 0, 0 lands at left 576, top 250.
  picker->setGeometry(avail.left() + (avail.width() - size.width()) / 2, avail.top() + (avail.height() - size.height()) / 2,
                      size.width(), size.height());
  return picker->exec() != 0;
}
