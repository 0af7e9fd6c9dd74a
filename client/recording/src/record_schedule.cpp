/*
 * Runs the page on which the user edits recording strategies: the strategy tree, the devices of
 * the shown strategy, its week table and its start and stop. currentScheme is the copy on show; an
 * edit works on a copy of it, is saved to the database through the strategy list, and reaches the
 * engine and the page after the save succeeded. A refused save puts the stored strategy back on
 * the page and tells the user. Which strategies run is marked in runningSchemes, while the engine
 * does the recording and reports storage trouble back through queued signals. The group functions
 * near the end apply the same steps to the devices of one group.
 */
#include "recording/record_schedule.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "core/sys_utils.h"
#include "device/device_host.h"
#include "recording/add_strategy_dlg.h"
#include "recording/record_add_devices_dlg.h"
#include "recording/record_advance_config_dlg.h"
#include "recording/record_engine.h"
#include "recording/record_scheme.h"
#include "recording/recording_service.h"
#include "widgets/skin.h"
#include "widgets/time_range_ctrl.h"
#include "core/log_categories.h"

using namespace recscheme;

namespace {

// One listener is shared by the whole program, not kept per page, and it is made at first use. It
// is empty until setStrategyStateListener fills it, so a caller has to test it first.
RecordSchedule::StrategyStateListener &stateListener() {
  static RecordSchedule::StrategyStateListener listener;
  return listener;
}

// A modal notice without parent: the information icon and OK, or OK and Cancel.
void notice(const QString &text, bool withCancel) {
  // The answer is not returned, so Cancel merely closes the box, as OK does. A question whose
  // answer counts goes through confirm.
  QMessageBox box(QMessageBox::Information, RecordSchedule::tr("Hint"), text,
                  withCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(RecordSchedule::tr("OK"));
  if (withCancel) box.button(QMessageBox::Cancel)->setText(RecordSchedule::tr("Cancel"));
  box.exec();
}

bool confirm(const QString &text) {
  QMessageBox box(QMessageBox::Question, RecordSchedule::tr("Hint"), text, QMessageBox::Ok | QMessageBox::Cancel);
  box.button(QMessageBox::Ok)->setText(RecordSchedule::tr("OK"));
  box.button(QMessageBox::Cancel)->setText(RecordSchedule::tr("Cancel"));
  return box.exec() == QMessageBox::Ok;
}

// Reads a fixed-size char field. strnlen stops at the field's end, so a field filled to its last
// byte without a terminating zero is read no further than its n bytes.
QString text8(const char *s, size_t n) { return QString::fromUtf8(s, static_cast<int>(strnlen(s, n))); }

// A strategy's name as the tree shows it.
QString shownName(const QString &name) {
  // For display alone: lookups, comparisons and the database use the stored name, which does not
  // change with the language.
  return name == QLatin1String(kDefaultStrategyName) ? RecordSchedule::tr("Default Strategy") : name;
}

// What the user is told when the database refused a change (locked by
// another program, read-only, its disk full): nothing of it was kept.
void tellSaveRefused(const QStringList &names) {
  if (names.isEmpty()) return;
  if (names.size() == 1) {
    notice(RecordSchedule::tr("The recording strategy \"%1\" could not be saved: the database refused it.")
               .arg(shownName(names[0])),
           false);
    return;
  }
  QStringList shown;
  for (const QString &n : names) shown << shownName(n);
  notice(RecordSchedule::tr("These recording strategies could not be saved: the database refused it: %1")
             .arg(shown.join(QStringLiteral(", "))),
         false);
}

// Strategies are cleared with memset and copied with memcpy in this code, so RecordScheme must
// stay a plain struct. A QString or a vector in it would be broken by both.
RecordScheme zeroScheme() {
  RecordScheme s;
  std::memset(&s, 0, sizeof s);
  return s;
}

// Devices of these kinds are passed over when the default strategy is filled and when the devices
// of a group are gathered.
bool isSearchOnlyKind(int kind) {
  return kind == DEV_KIND_VIDEO_SERVER || kind == DEV_KIND_DECODER || kind == DEV_KIND_MULTI_DECODER;
}

// A picture of the skin, or a small drawing of it when the skin has none.
QPixmap skinPicture(const char *folder, const QString &name) {
  skin::ensureResources();
  QPixmap pm(skin::file(g_appDirPath, QString::fromLatin1(folder), name));
  // Without a skin picture the file name picks the drawing. A name other than the two tested below
  // gets the calendar page, so the caller has something to paint in every case.
  if (!pm.isNull()) return pm;
  if (name == "DevManage.png") {
    pm = QPixmap(200, 30);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 30);
    g.setColorAt(0, QColor(250, 250, 250));
    g.setColorAt(1, QColor(214, 218, 224));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(180, 184, 190));
    p.drawLine(0, 29, 199, 29);
    return pm;
  }
  pm = QPixmap(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (name == "icnService.png") {
    p.setBrush(QColor(90, 90, 90));
    p.setPen(QColor(60, 60, 60));
    p.drawRect(3, 2, 10, 12);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(5, 5, 11, 5);
    p.drawLine(5, 8, 11, 8);
  } else {  // a strategy: a small calendar page
    p.setBrush(QColor(255, 255, 255));
    p.setPen(QColor(70, 110, 170));
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(70, 110, 170));
    p.setPen(QColor(70, 110, 170));
    // Gives six dots, at x 4, 7 and 10 and y 8 and 11, below the coloured strip.
    for (int x = 4; x <= 11; x += 3)
      for (int y = 8; y <= 11; y += 3) p.drawPoint(x, y);
  }
  return pm;
}

}  // namespace

// Replaces the listener set before. An empty one switches the reports off.
void RecordSchedule::setStrategyStateListener(StrategyStateListener listener) { stateListener() = std::move(listener); }

// ---- construction ------------------------------------------------------------------

RecordSchedule::RecordSchedule(QWidget *parent) : QWidget(parent) {
  // Must come before setupUi: that calls retranslateUi and through it updateStorageHint, which
  // reads the name and the path count of currentScheme. With zeros there, no hint is shown.
  std::memset(&currentScheme, 0, sizeof currentScheme);
  setupUi();
  allStarted = 0;
  m_treeRecordSchedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
  currentName = QString::fromLatin1(kDefaultStrategyName);
  // Sender and receiver are the same object, so the slot runs inside the emit. deviceRemoved
  // counts on this: the strategies have been dealt with when its emit returns.
  connect(this, &RecordSchedule::delDevice, this, &RecordSchedule::onDelDevice);
  connect(m_treeRecordSchedule, &QWidget::customContextMenuRequested, this,
          &RecordSchedule::onCustomContextMenuRequested);
  // A schedule thread that gives up for lack of disk space asks for the stop
  // from its own thread: the page handles it on the GUI thread.
  connect(&engine(), &RecordEngine::recordScheduleToStop, this, &RecordSchedule::onRecordScheduleToStop,
          Qt::QueuedConnection);
  connect(&engine(), &RecordEngine::storageRootChanged, this, &RecordSchedule::onStorageRootChanged,
          Qt::QueuedConnection);
  connect(&engine(), &RecordEngine::recordFolderLeft, this, &RecordSchedule::onRecordFolderLeft,
          Qt::QueuedConnection);
  connect(&engine(), &RecordEngine::recordFolderRefused, this, &RecordSchedule::onRecordFolderRefused,
          Qt::QueuedConnection);

  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(235, 235, 235)));
  setPalette(pal);
  setAutoFillBackground(true);

  for (QPushButton *b : {m_btnAddSchedule, m_btnDelSchedule, m_btnAddDevices, m_btnDelDevices, m_btnAdvance, m_btnSave,
                         m_btnOn}) {
    setButtonStyleSheet(b, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
    // The skin's picture has a rim: the text keeps clear of it.
    b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton{padding: 3px 12px;}"));
  }
  headerPixmap = skinPicture(skin::kMainWindow, "DevManage.png");

  QFont f = m_lblSchTime->font();
  f.setPointSize(11);
  m_lblSchTime->setFont(f);
  m_lblSchDevice->setFont(f);

  m_tableDevice->verticalHeader()->setVisible(false);
  m_tableDevice->horizontalHeader()->setVisible(false);
  m_tableDevice->horizontalHeader()->setStretchLastSection(true);
  m_tableDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tableDevice->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_tableDevice->setColumnCount(kDevicesPerRow);

  // The day controls and the tree must exist before loadSchemes runs, since it fills both. It also
  // starts the strategies that are switched on, so the engine's signals are connected further up,
  // before it.
  buildTimeTable();
  initStrategyTree();
  // The page is made after a local login; the list is loaded then unless the
  // login step has done it.
  if (schemes().size() == 0) schemes().loadRecordSchemes();
  loadSchemes();
  // The button stays hidden, but its slot is still in use: on_m_btnAdvance_clicked calls it after
  // the configuration dialog was accepted.
  m_btnSave->setVisible(false);
}

RecordSchedule::~RecordSchedule() = default;

void RecordSchedule::setupUi() {
  if (objectName().isEmpty()) setObjectName("RecordSchedule");
  resize(980, 809);
  // Column 0 holds the strategy tree over rows 0 to 4. Columns 1 to 4 hold, from the top, the
  // device heading (rows 0 and 1), the device buttons (2), the device and week tables (3), the
  // strategy buttons (4) and the storage hint (5).
  auto *gridLayout = new QGridLayout(this);
  gridLayout->setObjectName("gridLayout");

  auto *horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName("horizontalLayout_2");
  m_btnAdvance = new QPushButton(this);
  m_btnAdvance->setObjectName("m_btnAdvance");
  horizontalLayout_2->addWidget(m_btnAdvance);
  m_btnSave = new QPushButton(this);
  m_btnSave->setObjectName("m_btnSave");
  horizontalLayout_2->addWidget(m_btnSave);
  m_btnOn = new QPushButton(this);
  m_btnOn->setObjectName("m_btnOn");
  horizontalLayout_2->addWidget(m_btnOn);
  horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout->addLayout(horizontalLayout_2, 4, 1, 1, 4);
  m_lblNoStorage = new QLabel(this);
  m_lblNoStorage->setObjectName("m_lblNoStorage");
  m_lblNoStorage->setWordWrap(true);
  m_lblNoStorage->setStyleSheet(QStringLiteral("color: #d43030;"));
  m_lblNoStorage->hide();
  gridLayout->addWidget(m_lblNoStorage, 5, 1, 1, 4);

  auto *horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName("horizontalLayout");
  m_btnAddDevices = new QPushButton(this);
  m_btnAddDevices->setObjectName("m_btnAddDevices");
  horizontalLayout->addWidget(m_btnAddDevices);
  m_btnDelDevices = new QPushButton(this);
  m_btnDelDevices->setObjectName("m_btnDelDevices");
  horizontalLayout->addWidget(m_btnDelDevices);
  horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout->addLayout(horizontalLayout, 2, 1, 1, 4);

  auto *verticalLayout = new QVBoxLayout();
  verticalLayout->setObjectName("verticalLayout");
  verticalLayout->setContentsMargins(-1, 0, -1, -1);
  m_tableDevice = new QTableWidget(this);
  m_tableDevice->setObjectName("m_tableDevice");
  verticalLayout->addWidget(m_tableDevice);
  m_lblSchTime = new QLabel(this);
  m_lblSchTime->setObjectName("m_lblSchTime");
  m_lblSchTime->setMinimumSize(0, 30);
  m_lblSchTime->setStyleSheet(QString());
  m_lblSchTime->setIndent(6);
  verticalLayout->addWidget(m_lblSchTime);
  m_tableTime = new QWidget(this);
  m_tableTime->setObjectName("m_tableTime");
  verticalLayout->addWidget(m_tableTime);
  // Items 0 and 2 are the device table and the week table, which share the spare height 3 to 2.
  // Item 1, the bar between them, gets no stretch.
  verticalLayout->setStretch(0, 3);
  verticalLayout->setStretch(2, 2);
  gridLayout->addLayout(verticalLayout, 3, 1, 1, 4);

  m_lblSchDevice = new QLabel(this);
  m_lblSchDevice->setObjectName("m_lblSchDevice");
  m_lblSchDevice->setMinimumSize(0, 30);
  m_lblSchDevice->setStyleSheet(QString());
  m_lblSchDevice->setIndent(6);
  gridLayout->addWidget(m_lblSchDevice, 0, 1, 2, 4);

  widget = new QWidget(this);
  widget->setObjectName("widget");
  auto *verticalLayout_2 = new QVBoxLayout(widget);
  verticalLayout_2->setObjectName("verticalLayout_2");
  verticalLayout_2->setContentsMargins(0, 0, 0, 0);
  auto *horizontalLayout_3 = new QHBoxLayout();
  horizontalLayout_3->setObjectName("horizontalLayout_3");
  m_btnAddSchedule = new QPushButton(widget);
  m_btnAddSchedule->setObjectName("m_btnAddSchedule");
  horizontalLayout_3->addWidget(m_btnAddSchedule);
  m_btnDelSchedule = new QPushButton(widget);
  m_btnDelSchedule->setObjectName("m_btnDelSchedule");
  horizontalLayout_3->addWidget(m_btnDelSchedule);
  verticalLayout_2->addLayout(horizontalLayout_3);
  m_lblUnread = new QLabel(widget);
  m_lblUnread->setObjectName("m_lblUnread");
  m_lblUnread->setWordWrap(true);
  m_lblUnread->setStyleSheet(QStringLiteral("color: #d43030;"));
  m_lblUnread->hide();
  verticalLayout_2->addWidget(m_lblUnread);
  m_treeRecordSchedule = new QTreeView(widget);
  m_treeRecordSchedule->setObjectName("m_treeRecordSchedule");
  verticalLayout_2->addWidget(m_treeRecordSchedule);
  gridLayout->addWidget(widget, 0, 0, 5, 1);

  retranslateUi();
  // Connects slots named on_<object name>_<signal>, such as on_m_btnOn_clicked, by looking up the
  // children's object names. It has to come after the widgets are made and named, and a widget
  // given another object name loses its slot.
  QMetaObject::connectSlotsByName(this);
}

// Runs from setupUi, before buildTimeTable has made the week table's widgets, so it must not touch
// them. They get their texts where they are made.
void RecordSchedule::retranslateUi() {
  setWindowTitle(tr("Form"));
  m_btnAdvance->setText(tr("Configuration"));
  m_btnSave->setText(tr("Save"));
  m_btnOn->setText(tr("Enable"));
  m_btnAddDevices->setText(tr("Add"));
  m_btnDelDevices->setText(tr("Delete"));
  m_lblSchDevice->setText(tr("  Record Device"));
  m_btnAddSchedule->setText(tr("Add Strategy"));
  m_btnDelSchedule->setText(tr("Delete Strategy"));
  updateStorageHint();
}

// Called on each load of the list, so the hint goes away again once a reload could read the
// strategies.
void RecordSchedule::updateUnreadHint() {
  const int rc = schemes().unreadResult();
  m_lblUnread->setVisible(rc != 0);
  if (rc == 0) return;
  m_lblUnread->setText(tr("The stored recording strategies could not be read (error %1). They are kept as they are. "
                          "The list shows a default strategy for this session only, and no change of the strategies "
                          "can be saved until they can be read again.")
                           .arg(rc));
}

// Two reasons why a strategy does not record, of which at most one is shown: it has no path at
// all, or loadSchemes held it back. The second needs the strategy to be switched on and not
// running in the engine, so the hint disappears when it was started in some other way.
void RecordSchedule::updateStorageHint() {
  const QByteArray name = schemeNameBytes(currentScheme);
  // The name test keeps the hint away while currentScheme is still zeroed and no strategy is
  // shown.
  const bool noPath = currentScheme.iStoragePathCount <= 0 && name.size() > 0;
  const bool heldBack = !noPath && currentScheme.iTurnOn != 0 && m_heldBack.contains(name) &&
                        !engine().isRecordScheduleRunning(QString::fromUtf8(name));
  if (noPath)
    m_lblNoStorage->setText(
        tr("This strategy has no video save path, so it records nothing: no drive had more than %1 GB free when it "
           "was made. Click \"Configuration\" to add a folder to record to.")
            .arg(kMinDefaultFreeGB));
  else if (heldBack)
    m_lblNoStorage->setText(
        tr("This strategy is switched on but was not started when the program started: none of its video save paths "
           "was there with at least %1 GB free. Free some space or click \"Configuration\" to choose another path, "
           "then click \"Start\".")
            .arg(kMinStartFreeGB));
  m_lblNoStorage->setVisible(noPath || heldBack);
}

void RecordSchedule::buildTimeTable() {
  // The label gets no text of its own. It serves as a bar that carries the heading, the three
  // choices and the save button, and paintEvent draws the heading picture behind it.
  auto *bar = new QHBoxLayout(m_lblSchTime);
  bar->setContentsMargins(0, 0, 0, 0);
  m_lblRecordTime = new QLabel(tr("  Record time"), this);
  m_lblRecordTime->setFont(m_lblSchTime->font());
  bar->addWidget(m_lblRecordTime);
  bar->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  m_btnEveryDay = new QRadioButton(tr("All day"), this);
  m_btnEveryDay->setObjectName("btn_every_day");
  m_btnWorkDay = new QRadioButton(tr("Workday"), this);
  m_btnWorkDay->setObjectName("btn_work_day");
  m_btnCustom = new QRadioButton(tr("Custom"), this);
  m_btnCustom->setObjectName("btn_custom");
  for (QRadioButton *r : {m_btnEveryDay, m_btnWorkDay, m_btnCustom}) bar->addWidget(r);
  bar->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  m_btnSaveTime = new QPushButton(tr("Save"), this);
  bar->addWidget(m_btnSaveTime);
  bar->addStretch();
  connect(m_btnEveryDay, &QRadioButton::clicked, this, &RecordSchedule::onBtnEveryDayClicked);
  connect(m_btnWorkDay, &QRadioButton::clicked, this, &RecordSchedule::onBtnWorkDayClicked);
  connect(m_btnCustom, &QRadioButton::clicked, this, &RecordSchedule::onBtnCustomClicked);
  connect(m_btnSaveTime, &QPushButton::clicked, this, &RecordSchedule::onBtnSaveTimeClicked);

  m_tableTime->setStyleSheet("#m_tableTime{border:1px solid rgb(130,135,144)}");
  auto *grid = new QGridLayout(m_tableTime);
  const QString names[kDays] = {tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"),
                                tr("Friday"), tr("Saturday"), tr("Sunday")};
  // The index is the day in weekSchedule too: 0 is Monday and 6 is Sunday. showScheme and
  // onBtnWorkDayClicked take 0 to 4 as the weekdays, so the order of the names must not change.
  for (int i = 0; i < kDays; ++i) {
    auto *ctrl = new TimeRangeCtrl(this);
    dayCtrls[i] = ctrl;
    ctrl->setIdentify(i);
    ctrl->setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(160, 160, 160)));
    ctrl->setPalette(pal);
    ctrl->setToolTip(tr("Drag up the time period for removal"));
    ctrl->setRangeLimit(kMaxSpans);
    connect(ctrl, &TimeRangeCtrl::timeRangeChanged, this, &RecordSchedule::onTimeRangeChanged);
    m_dayLabels[i] = new QLabel(names[i], this);
    grid->addWidget(m_dayLabels[i], i, 0);
    grid->addWidget(ctrl, i, 1, 1, 20);
  }
}

void RecordSchedule::initStrategyTree() {
  m_treeRecordSchedule->setContextMenuPolicy(Qt::CustomContextMenu);
  m_treeRecordSchedule->setHeaderHidden(true);
  strategyModel = new QStandardItemModel(m_treeRecordSchedule);
  strategyModel->setHorizontalHeaderLabels({tr("Record strategy")});
  m_treeRecordSchedule->setModel(strategyModel);
  // The strategies are children of this one item. The click and delete handlers tell a strategy
  // from the root by its having a parent.
  strategyRoot = new QStandardItem(QIcon(skinPicture(skin::kPlayback, "icnService.png")), tr("Record strategy"));
  strategyRoot->setEditable(false);
  strategyModel->appendRow(strategyRoot);
  strategyIcon = QIcon(skinPicture(skin::kPlayback, "icnGroup.png"));
}

// ---- plumbing ----------------------------------------------------------------------

RecordSchemeList &RecordSchedule::schemes() const { return RecordingService::instance().schemes(); }
RecordEngine &RecordSchedule::engine() const { return RecordingService::instance().engine(); }
DeviceRegistry *RecordSchedule::registry() const { return DeviceHost::instance().registry(); }

// The page's own mark, keyed by the stored name in UTF-8. It returns a reference, so asking for an
// unknown strategy adds an entry set to false; isMarkedRunning reads without adding one. The
// engine keeps its own state, and showScheme copies that into the mark.
bool &RecordSchedule::running(const RecordScheme &scheme) { return runningSchemes[schemeNameBytes(scheme)]; }

bool RecordSchedule::isMarkedRunning(const QString &name) const { return runningSchemes.value(name.toUtf8(), false); }

// Called after the mark and the engine have taken the new state, so a listener that asks the page
// back gets the same answer.
void RecordSchedule::tellStrategyState(const QString &name, bool started) {
  if (stateListener()) stateListener()(name, started);
}

// For a change of contents such as devices or times: the engine is told once the database has it,
// and hears nothing of a refused change. Switching on or off uses storeSchemeState instead, since
// the caller then starts or stops the strategy itself.
bool RecordSchedule::storeScheme(const RecordScheme *scheme) {
  if (!storeSchemeState(scheme)) return false;
  engine().notifyRecordSchemeChanged(scheme);
  return true;
}

bool RecordSchedule::storeSchemeState(const RecordScheme *scheme) {
  // The list takes the copy only once the database has it.
  return schemes().saveRecordScheme(scheme) == 0;
}

// Does nothing for a strategy that is not on show. For the shown one the refused edit is dropped,
// including the devices collected for removal; left there, they would be removed along with the
// next selection.
void RecordSchedule::showStoredAfterRefusal(const RecordScheme &scheme) {
  if (schemeNameBytes(currentScheme) != schemeNameBytes(scheme)) return;
  changedWhileRunning = false;
  pendingRemoval.clear();
  showSchemeByName(schemeName(scheme));
}

// The page is put right before the notice, because the notice blocks until the user closes it and
// the page stays visible behind it.
void RecordSchedule::saveRefused(const RecordScheme &scheme) {
  showStoredAfterRefusal(scheme);
  tellSaveRefused({schemeName(scheme)});
}

namespace {
// The stored name of a strategy's tree item; the item shows the default
// strategy's name translated.
constexpr int kSchemeNameRole = Qt::UserRole + 1;
// The root item carries no stored name, so its text is returned instead.
QString schemeNameOf(const QStandardItem *item) {
  if (!item) return QString();
  const QVariant stored = item->data(kSchemeNameRole);
  return stored.isValid() ? stored.toString() : item->text();
}
}  // namespace

// Compares stored names, so the default strategy is found by its stored name in every language.
// Returns null when the tree has no such strategy.
QStandardItem *RecordSchedule::itemOfScheme(const QString &name) const {
  for (int r = 0; r < strategyRoot->rowCount(); ++r)
    for (int c = 0; c < strategyRoot->columnCount(); ++c) {
      QStandardItem *it = strategyRoot->child(r, c);
      if (it && schemeNameOf(it) == name) return it;
    }
  return nullptr;
}

QStringList RecordSchedule::recordSchemeNames() { return schemes().getRecordSchemeNames(); }

// ---- the tree and the shown strategy ------------------------------------------------

QStandardItem *RecordSchedule::addSchemeItem(const QString &name) {
  if (name.isEmpty()) return nullptr;
  auto *item = new QStandardItem(strategyIcon, shownName(name));
  item->setData(name, kSchemeNameRole);
  item->setEditable(false);
  strategyRoot->appendRow(item);
  return item;
}

// Rebuilds the tree, starts the strategies that are switched on and shows the current one. The
// running marks are reset on the way without stopping anything, so recordings of an earlier load
// must be stopped first, as reloadStrategies does.
void RecordSchedule::loadSchemes() {
  QList<RecordScheme> list;
  schemes().getRecordSchemeList(list);
  updateUnreadHint();
  strategyRoot->removeRows(0, strategyRoot->rowCount());  // a second load shows each strategy once
  for (const RecordScheme &s : list) addSchemeItem(schemeName(s));
  m_treeRecordSchedule->expandAll();
  if (strategyRoot->rowCount() == 0) return;
  // The tree's current item is the strategy shown on the right, so that
  // "Delete Strategy" acts on what the user sees; when the shown name is not
  // in the list (the default strategy was deleted), the first one is shown
  // rather than an empty page under a selected item.
  QStandardItem *current = itemOfScheme(currentName);
  if (!current) {
    current = strategyRoot->child(0);
    currentName = schemeNameOf(current);
  }
  m_treeRecordSchedule->setCurrentIndex(current->index());

  m_heldBack.clear();
  for (const RecordScheme &s : list) {
    running(s) = false;
    if (!s.iTurnOn) continue;
    RecordScheme fresh = zeroScheme();
    schemes().getRecordScheme(schemeName(s), &fresh);
    // A strategy without devices or paths is not started and does not count as held back either;
    // for the missing path updateStorageHint has a text of its own.
    if (fresh.iDevCount <= 0 || fresh.iStoragePathCount <= 0) continue;
    bool usable = false;
    for (const QString &path : storagePaths(fresh)) {
      // A save path that is not there (an unmounted drive) is never made here.
      if (!QFileInfo(path).isDir()) continue;
      // One path with enough room is sufficient, whichever it is. A drive whose free space cannot
      // be read counts as 0 GB: with two paths, the first unreadable and the second at
      // kMinStartFreeGB, the strategy starts.
      qint64 gb = 0;
      if (!getDiskFreeSpaceGB(path, &gb)) gb = 0;
      if (gb >= kMinStartFreeGB) {
        usable = true;
        break;
      }
    }
    // Nothing is stored here: the strategy stays switched on in the database, so the next load
    // tries it again. The mark lets updateStorageHint say why it does not record.
    if (!usable) {
      m_heldBack.insert(schemeNameBytes(s));
      continue;
    }
    running(s) = true;
    engine().startRecordSchedule(schemeName(s));
  }
  changedWhileRunning = false;
  // Shown after the starts, since showScheme asks the engine whether the strategy runs and labels
  // the button by the answer.
  showSchemeByName(currentName);
}

// The order matters: the strategies are stopped while the old list still names them, since one
// missing from the new list could no longer be found. loadSchemes then starts those that are
// switched on.
void RecordSchedule::reloadStrategies() {
  stopAllSchemes();
  schemes().loadRecordSchemes();
  pendingRemoval.clear();
  loadSchemes();
}

// Stored spans are minutes with an exclusive end, while the controls take seconds with an
// inclusive end. The span 480 to 1080 becomes 08:00:00 to 17:59:59, and readWeekTable turns it
// back into the same minutes.
void RecordSchedule::fillDayControls(const RecordScheme &scheme) {
  for (int d = 0; d < kDays; ++d) {
    TimeRangeCtrl *ctrl = dayCtrls[d];
    ctrl->clearTimeRanges();
    const RecordDaySchedule &day = scheme.weekSchedule[d];
    // The count comes from stored data, so it is held between 0 and the size of the spans array
    // before it is used as a loop limit.
    const int n = std::min(std::max(day.iSpanCount, 0), kMaxSpans);
    const qint64 dayStart = ctrl->dayStartSecs();
    for (int i = 0; i < n; ++i) {
      auto r = std::make_shared<_TimeRangeRecord>();
      r->start = static_cast<uint64_t>(dayStart + 60 * qint64(day.spans[i].startMinute));
      r->end = static_cast<uint64_t>(dayStart + 60 * qint64(day.spans[i].endMinute) - 1);
      ctrl->addTimeRange(r);
    }
  }
}

void RecordSchedule::setDayControlsEnabled(bool enabled) {
  for (TimeRangeCtrl *c : dayCtrls) c->setEnabled(enabled);
}

// Makes the given strategy the shown one: currentScheme becomes a copy of it, and later edits
// start from that copy. Whether it runs is taken from the engine and overwrites the page's mark.
// Nothing is stored. Returns -1 for null and leaves the page as it was.
int RecordSchedule::showScheme(const RecordScheme *scheme) {
  if (!scheme) return -1;
  std::memcpy(&currentScheme, scheme, sizeof currentScheme);
  const bool runs = engine().isRecordScheduleRunning(&currentScheme);
  running(currentScheme) = runs;
  m_btnOn->setText(runs ? tr("Stop") : tr("Start"));

  // "All day" needs one span from 0 to kDayMinutes on each of the seven days. "Workday" needs one
  // span on each weekday lying between minutes 480 and 1080, and none at the weekend; 540 to 1020
  // from Monday to Friday therefore counts as well.
  bool allDay = true, workday = true;
  for (int d = 0; d < kDays; ++d) {
    const RecordDaySchedule &day = currentScheme.weekSchedule[d];
    const bool weekday = d <= 4;
    if (day.iSpanCount <= 0) {
      allDay = false;
      if (weekday) workday = false;
      continue;
    }
    if (day.iSpanCount != 1) {
      allDay = false;
      if (weekday) workday = false;
    }
    const int n = std::min(day.iSpanCount, kMaxSpans);
    for (int i = 0; i < n; ++i) {
      const RecordTimeSpan &sp = day.spans[i];
      if (!(sp.startMinute == 0 && sp.endMinute == kDayMinutes)) allDay = false;
      if ((sp.startMinute < 480 || sp.endMinute > 1080) && weekday) workday = false;
    }
  }
  if (currentScheme.weekSchedule[5].iSpanCount != 0 || currentScheme.weekSchedule[6].iSpanCount != 0) workday = false;
  fillDayControls(currentScheme);
  m_btnEveryDay->setChecked(allDay);
  m_btnWorkDay->setChecked(workday);
  // Under a preset the day controls are locked. The user picks "Custom" to draw ranges.
  if (allDay || workday) {
    setDayControlsEnabled(false);
  } else {
    m_btnCustom->setChecked(true);
    setDayControlsEnabled(true);
  }

  m_tableDevice->setRowCount(0);
  const int count = std::min(std::max(currentScheme.iDevCount, 0), kMaxDevices);
  if (count > 0) {
    // Rounds up, so that a last row that is partly filled is counted: at 4 per row, 5 devices give
    // (5 + 3) / 4 = 2 rows.
    m_tableDevice->setRowCount((count + kDevicesPerRow - 1) / kDevicesPerRow);
    for (int k = 0; k < count; ++k) {
      auto *item = new QTableWidgetItem(deviceCellText(currentScheme.devs[k]));
      item->setTextAlignment(Qt::AlignCenter);
      // The cell remembers its index in devs, and selectedSchemeDevices finds the entry by it.
      // Whoever changes the devices of currentScheme must therefore fill the table again through
      // showScheme, or a selection would point at other entries.
      item->setData(Qt::UserRole, k);
      m_tableDevice->setItem(k / kDevicesPerRow, k % kDevicesPerRow, item);
    }
  }
  updateStorageHint();
  return 0;
}

// Returns -1 when the list does not give the strategy, and the page then stays as it is.
int RecordSchedule::showSchemeByName(const QString &name) {
  RecordScheme s = zeroScheme();
  if (schemes().getRecordScheme(name, &s) != 0) return -1;
  return showScheme(&s);
}

// The cell text depends on what the registry knows. For channel 3 it is "id_CH_3" when the device
// is unknown, "name_channel name" for a recorder whose channel is known, "name_CH_3" when that
// channel is not, and the plain device name for a device with a single channel.
QString RecordSchedule::deviceCellText(const RecordSchemeDevice &entry) const {
  const QString id = text8(entry.devId, sizeof entry.devId);
  DeviceRegistry *reg = registry();
  ORV_DEV_INFO *dev = nullptr;
  // Channel 0 asks for the device itself; the channel is looked up afterwards by a key made from
  // the device's key and the channel number.
  if (reg) reg->getDevInfoByDevIdAndChannel(entry.devId, 0, &dev);
  if (!dev) {
    qCDebug(lcRecording, "not found device by id, id=%s,ch=%d", id.toUtf8().constData(), entry.channel);
    return QString("%1_CH_%2").arg(id).arg(entry.channel);
  }
  const QString name = text8(dev->devName, sizeof dev->devName);
  if (isNVRDevice(dev) || isMultiChannelDevice(dev)) {
    ORV_DEV_INFO *ch = nullptr;
    reg->getDevInfo(DeviceRegistry::channelMapKey(text8(dev->key, sizeof dev->key), entry.channel), &ch);
    if (ch) return QString("%1_%2").arg(name, text8(ch->devName, sizeof ch->devName));
    return QString("%1_CH_%2").arg(name).arg(entry.channel);
  }
  return name;
}

// Stops the recording without storing anything: iTurnOn keeps its value. A strategy switched on is
// thus started again by the next load, or when devices are added to it.
int RecordSchedule::stopScheme(const RecordScheme *scheme) {
  if (!scheme) return 0;
  running(*scheme) = false;
  engine().stopRecordSchedule(schemeName(*scheme));
  m_btnOn->setText(tr("Start"));
  return 0;
}

void RecordSchedule::on_m_treeRecordSchedule_clicked(const QModelIndex &index) {
  QStandardItem *item = strategyModel->itemFromIndex(index);
  if (!item || !item->parent()) return;
  // A click on the strategy already shown changes nothing, so ranges drawn in the week table but
  // not saved yet are kept.
  if (schemeNameOf(item) == currentName) return;
  currentName = schemeNameOf(item);
  changedWhileRunning = false;
  pendingRemoval.clear();
  // Cleared before the lookup: if that fails, no data of the strategy shown before is left in
  // currentScheme to be edited under the new name.
  std::memset(&currentScheme, 0, sizeof currentScheme);
  showSchemeByName(currentName);
}

// ---- starting and stopping ------------------------------------------------------------

QMenu *RecordSchedule::contextMenuAt(const QPoint &pos) {
  // A point beside the items gives an invalid index, whose parent is invalid too, so the menu
  // appears there as well as on the root. The caller owns the menu and has to delete it.
  const QModelIndex index = m_treeRecordSchedule->indexAt(pos);
  if (index.parent().isValid()) return nullptr;  // a strategy item has no menu
  auto *menu = new QMenu();
  if (allStarted)
    menu->addAction(tr("Stop record"), this, &RecordSchedule::onStopAllSchedule);
  else
    menu->addAction(tr("Start record"), this, &RecordSchedule::onStartAllSchedule);
  return menu;
}

void RecordSchedule::onCustomContextMenuRequested(const QPoint &pos) {
  QMenu *menu = contextMenuAt(pos);
  if (!menu) return;
  menu->exec(QCursor::pos());
  // exec returns after the chosen action has run, so the menu can go now. It has no parent that
  // would delete it.
  delete menu;
}

// Puts online devices that are in no strategy yet into the given one. False means that the
// database refused the result; having found nothing to add is also true, so the caller must look
// at iDevCount again. After a refusal the caller's copy still holds the added devices and must not
// be used.
bool RecordSchedule::fillDefaultStrategy(RecordScheme *scheme) {
  DeviceRegistry *reg = registry();
  if (!scheme || !reg) return true;
  DeviceRegistry::DevInfoMap map;
  reg->getDevInfoMap(&map, false);
  bool added = false;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    if (scheme->iDevCount >= kMaxStrategyDevices) break;
    ORV_DEV_INFO *dev = it.value();
    if (!dev || dev->channelNo == 0 || it.key().isEmpty() || isSearchOnlyKind(dev->type) || dev->devIsOnline != 1)
      continue;
    QStringList names;
    // A device that some strategy already holds stays there, and is not put into a second one.
    if (schemes().getDeviceSchemeNames(dev, names)) continue;
    if (appendDevice(scheme, dev)) added = true;
  }
  if (!added) return true;
  if (!storeScheme(scheme)) {
    showStoredAfterRefusal(*scheme);
    return false;
  }
  if (schemeName(*scheme) == currentName) showScheme(scheme);
  return true;
}

void RecordSchedule::onStartAllSchedule() {
  allStarted = 1;
  QList<RecordScheme> list;
  schemes().getRecordSchemeList(list);
  QStringList refused;
  bool started = false;
  for (RecordScheme &s : list) {
    // An empty strategy is skipped, except the default one, which is first filled with the free
    // devices. It is skipped as well when none were found.
    if (s.iDevCount < 1) {
      if (schemeNameBytes(s) != kDefaultStrategyName) continue;
      if (!fillDefaultStrategy(&s)) {
        refused << schemeName(s);
        continue;
      }
      if (s.iDevCount < 1) continue;
    }
    if (s.iStoragePathCount < 1) continue;
    if (running(s)) continue;
    // Started only once it is stored switched on: a strategy the database
    // refused stays off, as a restart would find it.
    s.iTurnOn = 1;
    const QString name = schemeName(s);
    if (!storeSchemeState(&s)) {
      refused << name;
      continue;
    }
    running(s) = true;
    started = true;
    engine().startRecordSchedule(name);
    // The shown copy must follow the stored switch. Otherwise the next save of the page would
    // write the old value of iTurnOn back.
    if (name == currentName) {
      m_btnOn->setText(tr("Stop"));
      currentScheme.iTurnOn = 1;
    }
    tellStrategyState(name, true);
  }
  if (!started && !refused.isEmpty()) allStarted = 0;  // nothing started: the menu offers it again
  tellSaveRefused(refused);
}

// Goes by the page's marks: strategies not marked as running are neither stored nor stopped. A
// refused one keeps both its mark and its recording, and is named in one notice after the loop.
void RecordSchedule::onStopAllSchedule() {
  allStarted = 0;
  QList<RecordScheme> list;
  schemes().getRecordSchemeList(list);
  QStringList refused;
  for (RecordScheme &s : list) {
    if (!running(s)) continue;
    // A strategy stored switched on would start again with the program: it
    // keeps recording until its stop can be stored.
    s.iTurnOn = 0;
    const QString name = schemeName(s);
    if (!storeSchemeState(&s)) {
      refused << name;
      continue;
    }
    running(s) = false;
    engine().stopRecordSchedule(name);
    if (name == currentName) {
      m_btnOn->setText(tr("Start"));
      currentScheme.iTurnOn = 0;
    }
    tellStrategyState(name, false);
  }
  if (!refused.isEmpty()) allStarted = 1;  // some still record: the menu offers the stop again
  tellSaveRefused(refused);
}

// Toggles the strategy as it is stored, read afresh from the list. Edits in currentScheme that
// were not saved have no part in it and are replaced by the stored copy at the end.
void RecordSchedule::on_m_btnOn_clicked() {
  RecordScheme s = zeroScheme();
  schemes().getRecordScheme(currentName, &s);
  if (s.iDevCount <= 0) {
    notice(tr("Please add at least one device"), false);
    return;
  }
  if (s.iStoragePathCount <= 0) {
    notice(tr("Please add at least one video save path"), false);
    return;
  }
  bool usable = false;
  // An existing folder is enough when the user starts by hand. The free space is tested in
  // loadSchemes, for the starts made without the user.
  for (const QString &path : storagePaths(s)) {
    if (QFileInfo(path).isDir()) {
      usable = true;
      break;
    }
  }
  if (!usable) {
    notice(tr("No available disk, please configure the disk"), false);
    return;
  }
  // Stored first: the strategy is started or stopped only when the database
  // took the switch, so that the page never shows what a restart would undo.
  const bool started = !running(s);
  s.iTurnOn = started ? 1 : 0;
  if (!storeSchemeState(&s)) {
    saveRefused(s);
    return;
  }
  running(s) = started;
  if (started) {
    engine().startRecordSchedule(currentName);
    m_btnOn->setText(tr("Stop"));
  } else {
    engine().stopRecordSchedule(currentName);
    m_btnOn->setText(tr("Start"));
  }
  tellStrategyState(currentName, started);
  std::memcpy(&currentScheme, &s, sizeof s);
  // The user has now decided by hand, so the hint about the start that was held back no longer
  // applies.
  m_heldBack.remove(schemeNameBytes(s));
  updateStorageHint();
}

void RecordSchedule::onRecordScheduleToStop(const QString &schName, int reason) {
  RecordScheme s = zeroScheme();
  // The signal is queued, so the strategy may have been deleted before it arrives here.
  if (schemes().getRecordScheme(schName, &s) != 0) return;
  running(s) = false;
  s.iTurnOn = 0;
  // It stops whatever the database says (there is no room to record); a
  // switch-off the database refused leaves it stored on, so that it starts
  // again with the program, which is what the list keeps too.
  storeSchemeState(&s);
  engine().stopRecordSchedule(schName);
  if (schName == currentName) {
    m_btnOn->setText(tr("Start"));
    currentScheme.iTurnOn = 0;  // a later save of the shown copy must not switch it on again
  }
  // The notice comes last: it blocks until it is closed, and by then the recording, the mark and
  // the button are already right. Reasons other than 1 and 2 stop the strategy without a word.
  if (reason == 1)
    notice(tr("There is not enough storage space to save the video file."), true);
  else if (reason == 2)
    notice(tr("There is not enough disk space, the video will stop."), true);
}

// A root that comes back is not announced; the call then just clears the mark. A root that went
// away is announced once, either here or by onRecordFolderLeft.
void RecordSchedule::onStorageRootChanged(const QString &schName, const QString &root, bool available) {
  // Told as moved or removed already, with where its files are.
  const bool told = m_rootLeftTold.remove(schName);
  if (available || told || !engine().isRecordScheduleRunning(schName)) return;
  tellStorage(tr("The video save path %1 of the strategy \"%2\" is not available. Its recording stops until the path "
                 "is back.")
                  .arg(QDir::toNativeSeparators(root), schName));
}

// The text follows from two questions: does recording go on, and what became of the folder (gone
// from its drive, moved to a known place, or not known). When recording stops and nothing is
// known, nothing is said here.
void RecordSchedule::onRecordFolderLeft(const QString &schName, const QString &folder, const QString &movedTo,
                                        bool gone, bool goesOn) {
  // Marked before the test below, so the mark is set even when the strategy no longer runs.
  // onStorageRootChanged then does not announce the same loss a second time.
  if (!goesOn && (gone || !movedTo.isEmpty())) m_rootLeftTold.insert(schName);
  if (!engine().isRecordScheduleRunning(schName)) return;
  const QString f = QDir::toNativeSeparators(folder), to = QDir::toNativeSeparators(movedTo);
  // A folder no name on its drive leads to was moved to another drive or
  // removed: the system does not say which, so neither is claimed.
  QString text;
  if (goesOn) {
    if (gone)
      text = tr("The folder %1 that the strategy \"%2\" records into was moved to another drive or removed while it "
                "recorded, with the files recorded in it. Recording goes on in %1.")
                 .arg(f, schName);
    else if (!movedTo.isEmpty())
      text = tr("The folder %1 that the strategy \"%2\" records into was moved to %3 while it recorded: the files "
                "recorded in it until then are there now. Recording goes on in %1.")
                 .arg(f, schName, to);
    else
      text = tr("The folder %1 that the strategy \"%2\" records into was moved or removed while it recorded; where "
                "the files recorded in it are now is not known. Recording goes on in %1.")
                 .arg(f, schName);
  } else if (gone) {
    text = tr("The video save path %1 of the strategy \"%2\" was moved to another drive or removed while it "
              "recorded, with the files recorded in it. Its recording stops until the path is back.")
               .arg(f, schName);
  } else if (!movedTo.isEmpty()) {
    text = tr("The video save path %1 of the strategy \"%2\" was moved to %3 while it recorded: the files recorded "
              "in it until then are there now. Its recording stops until the path is back.")
               .arg(f, schName, to);
  } else {
    return;  // a drive that went away: told as not available
  }
  tellStorage(text);
}

void RecordSchedule::onRecordFolderRefused(const QString &schName, const QString &folder, const QString &) {
  // The signal is queued, so the strategy may have been stopped in the meantime. A warning about
  // its folder would then be out of date.
  if (!engine().isRecordScheduleRunning(schName)) return;
  tellStorage(tr("The folder %1 that the strategy \"%2\" records into is not a folder of its own (a link, another "
                 "drive or a file is in its place): nothing is recorded there until it is a folder again.")
                  .arg(QDir::toNativeSeparators(folder), schName));
}

void RecordSchedule::tellStorage(const QString &text) {
  // Word that comes while the notice is open (several channels' folders,
  // several strategies on one root) is added to it.
  if (m_storageNotice) {
    m_storageNotice->setText(m_storageNotice->text() + QStringLiteral("\n\n") + text);
    return;
  }
  QMessageBox box(QMessageBox::Information, tr("Hint"), text, QMessageBox::Ok);
  box.button(QMessageBox::Ok)->setText(tr("OK"));
  // exec runs an event loop, so further storage signals can enter this function while the box is
  // open and find it through this pointer. The box lives on the stack, so the pointer must be
  // cleared as soon as exec returns.
  m_storageNotice = &box;
  const QPointer<RecordSchedule> self(this);  // the page may go while the box is open
  box.exec();
  // When the page was destroyed in the meantime its members are gone too, and even this assignment
  // would write into freed memory.
  if (self) m_storageNotice = nullptr;
}

// Leaves the stored switches alone, so the strategies that are switched on start again with the
// next loadSchemes. A strategy that can no longer be read from the list is passed over.
void RecordSchedule::stopAllSchemes() {
  QList<RecordScheme> list;
  schemes().getRecordSchemeList(list);
  for (const RecordScheme &s : list) {
    RecordScheme fresh = zeroScheme();
    if (schemes().getRecordScheme(schemeName(s), &fresh) == 0) stopScheme(&fresh);
  }
}

// ---- the week table ------------------------------------------------------------------

void RecordSchedule::onBtnEveryDayClicked(bool) {
  // Changes the controls alone. The strategy gets the new times when the user saves, and until
  // then showing it again brings the stored ones back.
  for (TimeRangeCtrl *c : dayCtrls) {
    c->clearTimeRanges();
    c->addWholeDayRange(0, kPresetColour);
    c->setEnabled(false);
  }
}

void RecordSchedule::onBtnWorkDayClicked(bool) {
  for (int d = 0; d < kDays; ++d) {
    TimeRangeCtrl *c = dayCtrls[d];
    c->clearTimeRanges();
    c->setEnabled(false);
    // Saturday and Sunday were cleared above and stay empty, as showScheme expects of a workday
    // table.
    if (d > 4) continue;
    auto r = std::make_shared<_TimeRangeRecord>();
    r->start = static_cast<uint64_t>(c->timeToSecs(8, 0, 0));
    // The end is inclusive: 17:59:59 is second 64799, minute 1079, and readWeekTable adds one to
    // get 1080, the limit showScheme tests for.
    r->end = static_cast<uint64_t>(c->timeToSecs(17, 59, 59));
    r->fillColor = kPresetColour;
    c->addTimeRange(r);
  }
}

void RecordSchedule::onBtnCustomClicked(bool) {
  // Goes back to the times of currentScheme, so ranges put there by a preset that was not saved
  // disappear.
  fillDayControls(currentScheme);
  m_btnCustom->setChecked(true);
  setDayControlsEnabled(true);
}

// Turns the ranges of the controls into minutes and replaces the spans of each day. Parts of a
// minute are widened outwards: 08:00:20 to 08:30:10 becomes 480 to 511.
void RecordSchedule::readWeekTable(RecordScheme *scheme) const {
  for (int d = 0; d < kDays; ++d) {
    TimeRangeCtrl *c = dayCtrls[d];
    RecordDaySchedule &day = scheme->weekSchedule[d];
    const std::vector<TimeRangePtr> ranges = c->timeRanges();
    const qint64 dayStart = c->dayStartSecs();
    int n = 0;
    for (const TimeRangePtr &r : ranges) {
      if (n >= kMaxSpans) break;  // a day holds 8 spans, never more
      qint64 start = (static_cast<qint64>(r->start) - dayStart) / 60;
      // The inclusive last second becomes an exclusive minute. A range up to 23:59:59 gives 86399
      // / 60 + 1 = 1440, the end of the day.
      qint64 end = (static_cast<qint64>(r->end) - dayStart) / 60 + 1;
      start = std::min<qint64>(std::max<qint64>(start, 0), kDayMinutes);
      // The end is held at or above the start that was just limited, so a span cannot run
      // backwards or leave the day.
      end = std::min<qint64>(std::max<qint64>(end, start), kDayMinutes);
      day.spans[n].startMinute = static_cast<int16_t>(start);
      day.spans[n].endMinute = static_cast<int16_t>(end);
      ++n;
    }
    // Spans after the first n keep their old values, so a reader must go by the count.
    day.iSpanCount = n;
  }
}

void RecordSchedule::onBtnSaveTimeClicked(bool) { saveWeekTable(); }

// Stores the whole shown strategy with the times from the controls, so other changes waiting in
// currentScheme are saved with them. It works on a copy: currentScheme takes the times once the
// database has them. False means refused, and the user has been told by then.
bool RecordSchedule::saveWeekTable() {
  RecordScheme copy = currentScheme;
  readWeekTable(&copy);
  if (!storeScheme(&copy)) {
    saveRefused(copy);  // a running strategy keeps running as stored
    return false;
  }
  currentScheme = copy;
  return true;
}

void RecordSchedule::onTimeRangeChanged(int) {}

// ---- editing strategies and their devices ----------------------------------------------

void RecordSchedule::on_m_btnAddSchedule_clicked() {
  QString name;
  AddstrategyDlg dlg(&name, this);
  if (dlg.exec() != QDialog::Accepted) return;
  name = name.trimmed();
  // A blank name or one already in the list ends the action without a message.
  if (name.isEmpty() || schemes().hasRecordScheme(name)) return;
  if (checkName(name) != NameCheck::Ok) {
    notice(tr("The strategy name is too long to be stored, please use a shorter one"), false);
    return;
  }
  // Of the possible failures the refusal by the database is explained to the user. The others end
  // here quietly, with the tree unchanged.
  const int added = schemes().addRecordScheme(name);
  if (added == RecordSchemeList::kDbRefused)
    notice(tr("The recording strategy \"%1\" could not be added: the database refused it.").arg(name), false);
  if (added != 0) return;
  m_btnEveryDay->setChecked(true);
  QStandardItem *item = addSchemeItem(name);
  currentName = name;
  changedWhileRunning = false;
  pendingRemoval.clear();
  showSchemeByName(name);
  // Setting the current item emits no clicked signal, so the page had to be switched to the new
  // strategy by the lines above.
  if (item) m_treeRecordSchedule->setCurrentIndex(item->index());
  m_treeRecordSchedule->setFocus(Qt::OtherFocusReason);
}

void RecordSchedule::on_m_btnDelSchedule_clicked() {
  QStandardItem *item = strategyModel->itemFromIndex(m_treeRecordSchedule->currentIndex());
  if (!item || !item->parent()) return;
  const QString name = schemeNameOf(item);
  // The default strategy cannot be deleted.
  if (name == QLatin1String(kDefaultStrategyName)) return;
  RecordScheme s = zeroScheme();
  if (schemes().getRecordScheme(name, &s) != 0) return;
  const bool recording = s.iTurnOn && running(s);
  if (!confirm(recording ? tr("The strategy is in the record, are you sure you want to delete it?")
                         : tr("Are you sure you want to delete this strategy?")))
    return;
  // Deleted from the database first: one it refused stays, and keeps recording.
  const int deleted = schemes().delRecordScheme(name);
  if (deleted == RecordSchemeList::kDbRefused)
    notice(tr("The recording strategy \"%1\" could not be deleted: the database refused it.").arg(shownName(name)),
           false);
  if (deleted != 0) return;
  engine().stopRecordSchedule(name);
  m_btnOn->setText(tr("Enable"));
  strategyRoot->removeRow(item->row());
  // The view picks another current item when the row goes, but emits no clicked signal for it. The
  // handler is called directly to show that strategy; it ignores an invalid index.
  on_m_treeRecordSchedule_clicked(m_treeRecordSchedule->currentIndex());
}

void RecordSchedule::on_m_btnAddDevices_clicked() {
  // The dialog works on a copy, so cancelling leaves currentScheme as it was.
  RecordScheme copy = currentScheme;
  recordAddDevicesDlg dlg(&copy, this);
  const QPoint cursor = QCursor::pos();
  QScreen *screen = QGuiApplication::screenAt(cursor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect g = screen->geometry();
    const QRect avail = screen->availableGeometry();
    // Two fifths of the width and half the height: 768 by 540 on a screen of 1920 by 1080. From a
    // width of 2560 on the size is fixed.
    int w = g.width() * 2 / 5, h = g.height() / 2;
    if (g.width() >= 2560) {
      w = 1500;
      h = 870;
    }
    if (dlg.layout()) dlg.layout()->activate();  // its minimum size is known before it is placed
    dlg.resize(w, h);  // at least that minimum on a small screen
    // Centred in the area that panels and docks leave free, using the size the dialog really got,
    // which may be larger than the one asked for.
    dlg.move(avail.left() + (avail.width() - dlg.width()) / 2, avail.top() + (avail.height() - dlg.height()) / 2);
  }
  if (dlg.exec() != QDialog::Accepted) return;
  if (!storeScheme(&copy)) {
    saveRefused(copy);  // the table shows the channels that are stored
    return;
  }
  showScheme(&copy);
  // A strategy can be switched on and yet stand still, for instance after its last device was
  // removed. It starts again now that it has been given devices.
  if (currentScheme.iTurnOn && !running(currentScheme)) {
    running(currentScheme) = true;
    engine().startRecordSchedule(currentName);
    m_btnOn->setText(tr("Stop"));
  }
}

// Cells without an item, such as those after the last device in its row, are left out.
void RecordSchedule::selectedDeviceItems(QList<QTableWidgetItem *> &items) const {
  for (const QTableWidgetSelectionRange &r : m_tableDevice->selectedRanges())
    for (int row = r.topRow(); row <= r.bottomRow(); ++row)
      for (int col = r.leftColumn(); col <= r.rightColumn(); ++col)
        if (QTableWidgetItem *it = m_tableDevice->item(row, col)) items.append(it);
}

// Adds to out without clearing it, so the list must be empty beforehand. An index outside the
// current device count or the size of the array is dropped.
void RecordSchedule::selectedSchemeDevices(const QList<QTableWidgetItem *> &items,
                                           QList<RecordSchemeDevice> &out) const {
  for (QTableWidgetItem *it : items) {
    if (!it || it->text().isEmpty()) continue;
    bool ok = false;
    const uint k = it->data(Qt::UserRole).toUInt(&ok);
    if (ok && k < static_cast<uint>(std::max(currentScheme.iDevCount, 0)) && k < static_cast<uint>(kMaxDevices))
      out.append(currentScheme.devs[k]);
  }
}

int RecordSchedule::removeSchemeDevices(RecordScheme *scheme, const QList<RecordSchemeDevice> &removed) {
  removeDevices(scheme, removed);
  return 0;
}

void RecordSchedule::on_m_btnDelDevices_clicked() {
  QList<QTableWidgetItem *> items;
  selectedDeviceItems(items);
  if (items.isEmpty()) {
    notice(tr("Please select the device you want to delete!"), true);
    return;
  }
  RecordScheme copy = currentScheme;
  selectedSchemeDevices(items, pendingRemoval);
  if (pendingRemoval.isEmpty()) {
    notice(tr("Please select the device you want to delete!"), true);
    return;
  }
  removeSchemeDevices(&copy, pendingRemoval);
  if (!storeScheme(&copy)) {
    saveRefused(copy);  // the channels stay, and keep recording
    return;
  }
  // Stopped after the store, since a refused removal must leave the channels recording. The
  // pointers lead into pendingRemoval, so the list is cleared after the loop.
  for (const RecordSchemeDevice &e : pendingRemoval) engine().stopScheduleDeviceRecord(&copy, &e);
  pendingRemoval.clear();
  showScheme(&copy);
  // A strategy without devices has nothing to record. It is stopped but stays switched on, so
  // adding a device starts it again.
  if (copy.iDevCount <= 0 && running(copy)) stopScheme(&copy);
  currentScheme = copy;
}

void RecordSchedule::on_m_btnAdvance_clicked() {
  RecordScheme copy = currentScheme;
  recordAdvanceConfigDlg dlg(&copy, this);
  if (dlg.exec() != QDialog::Accepted) return;
  // Remembered for on_m_btnSave_clicked, which restarts a running strategy when the dialog changed
  // something. A strategy that is not running needs no restart.
  if (running(currentScheme)) changedWhileRunning = dlg.m_bModified;
  // Taken over before the save, because saveWeekTable stores what is in currentScheme.
  currentScheme = copy;
  updateStorageHint();
  on_m_btnSave_clicked();
}

void RecordSchedule::on_m_btnSave_clicked() {
  if (currentScheme.iDevCount <= 0) {
    notice(tr("Please add at least one device"), true);
    return;
  }
  if (currentScheme.iStoragePathCount <= 0) {
    notice(tr("Please add at least one video save path"), true);
    return;
  }
  if (!saveWeekTable()) return;
  if (changedWhileRunning && running(currentScheme)) {
    changedWhileRunning = false;
    // The stop is needed for the next line to work: on_m_btnOn_clicked toggles by the running
    // mark, and stopScheme has cleared it, so the toggle starts the strategy with the new
    // settings. With the mark still set it would switch the strategy off.
    stopScheme(&currentScheme);
    on_m_btnOn_clicked();
  }
}

// ---- a removed device -------------------------------------------------------------------

void RecordSchedule::deviceRemoved(ORV_DEV_INFO *dev) {
  // onDelDevice runs inside this emit, so the strategies have been gone through before the
  // device's recordings are stopped in the engine.
  emit delDevice(dev);
  if (dev && !isCloudDevice(dev)) engine().stopDeviceRecord(dev);
}

void RecordSchedule::onDelDevice(ORV_DEV_INFO *dev) {
  if (!dev || isCloudDevice(dev)) return;
  QList<RecordScheme> list;
  schemes().getRecordSchemeList(list);
  QStringList refused;
  for (RecordScheme &s : list) {
    QList<RecordSchemeDevice> collected;
    const int n = std::min(std::max(s.iDevCount, 0), kMaxDevices);
    for (int i = 0; i < n; ++i) {
      const RecordSchemeDevice &e = s.devs[i];
      // Matches by id and type without the channel, so the entries for all channels of the removed
      // device are collected.
      if (strncmp(e.devId, dev->devId, sizeof e.devId) == 0 && e.devType == dev->type) collected.append(e);
    }
    if (collected.isEmpty()) continue;
    removeSchemeDevices(&s, collected);
    const bool kept = storeScheme(&s);
    // The record goes whatever the database says: its recordings stop.
    for (const RecordSchemeDevice &e : collected) engine().stopScheduleDeviceRecord(&s, &e);
    if (!kept) {
      showStoredAfterRefusal(s);  // the strategy still lists it, as stored
      refused << schemeName(s);
      continue;
    }
    if (s.iDevCount < 1) stopScheme(&s);
    if (schemeNameBytes(s) == schemeNameBytes(currentScheme)) {
      currentScheme = s;
      showScheme(&s);
    }
  }
  tellSaveRefused(refused);
}

// ---- group recording -----------------------------------------------------------------------

QList<ORV_DEV_INFO *> RecordSchedule::groupRecordDevices(const QString &groupName) {
  QList<ORV_DEV_INFO *> out;
  DeviceRegistry *reg = registry();
  if (!reg) return out;
  DeviceRegistry::DevInfoMap map;
  reg->getDevInfoMap(&map, false);
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    ORV_DEV_INFO *dev = it.value();
    if (!dev) continue;
    // Channel 0 of a recorder or multi-channel device stands for the device as a whole and is left
    // out, while its channels are taken one by one. A device with a single channel has channel 0
    // too and is kept.
    if (dev->channelNo == 0 && (isNVRDevice(dev) || isMultiChannelDevice(dev))) continue;
    if (text8(dev->groupName, sizeof dev->groupName) != groupName) continue;
    if (it.key().isEmpty() || isSearchOnlyKind(dev->type) || dev->devIsOnline != 1) continue;
    out.append(dev);
  }
  return out;
}

// Counts the group's devices that sit in some strategy other than schName. For schName A, a device
// held by B counts, and so does one held by both A and B; one held by A alone or by none does not.
int RecordSchedule::countGroupConflicts(const QString &groupName, const QString &schName) {
  int count = 0;
  for (ORV_DEV_INFO *dev : groupRecordDevices(groupName)) {
    QStringList names;
    schemes().getDeviceSchemeNames(dev, names);
    if (names.size() > 1 || (names.size() == 1 && names[0] != schName)) ++count;
  }
  return count;
}

// Takes the group's devices out of the strategies other than schName, so that addGroupDevices can
// add them. False means that the group has no recordable device; a refused save still gives true
// and is reported in a notice.
bool RecordSchedule::removeGroupFromOtherSchemes(const QString &groupName, const QString &schName) {
  const QList<ORV_DEV_INFO *> units = groupRecordDevices(groupName);
  if (units.isEmpty()) return false;
  QList<RecordScheme> list;
  schemes().getRecordSchemeList(list);
  QStringList refused;
  for (RecordScheme &s : list) {
    if (schemeName(s) == schName) continue;
    QList<RecordSchemeDevice> collected;
    const int n = std::min(std::max(s.iDevCount, 0), kMaxDevices);
    for (int i = 0; i < n; ++i)
      for (ORV_DEV_INFO *u : units)
        if (strncmp(s.devs[i].devId, u->devId, sizeof s.devs[i].devId) == 0 && s.devs[i].devType == u->type)
          collected.append(s.devs[i]);
    if (collected.isEmpty()) continue;
    removeSchemeDevices(&s, collected);
    if (!storeScheme(&s)) {
      showStoredAfterRefusal(s);  // they stay in that strategy, and the group's adding skips them
      refused << schemeName(s);
      continue;
    }
    for (const RecordSchemeDevice &e : collected) engine().stopScheduleDeviceRecord(&s, &e);
    if (s.iDevCount < 1) stopScheme(&s);
    if (schemeNameBytes(s) == schemeNameBytes(currentScheme)) showScheme(&s);
  }
  tellSaveRefused(refused);
  return true;
}

// Besides showing the strategy this removes its devices, so that a group can be put into it
// afresh. True means that the strategy was found, not that its devices could be removed.
// addGroupDevices works on the shown strategy, so this has to come first.
bool RecordSchedule::selectScheme(const QString &schName) {
  QStandardItem *item = itemOfScheme(schName);
  if (!item || !item->index().isValid()) return false;
  m_treeRecordSchedule->setCurrentIndex(item->index());
  on_m_treeRecordSchedule_clicked(item->index());
  clearCurrentSchemeDevices();
  return true;
}

void RecordSchedule::clearCurrentSchemeDevices() {
  // The whole table is selected for a moment to collect the items in the same way as a deletion by
  // the user does. The selection is taken back before anything is stored.
  m_tableDevice->selectAll();
  QList<QTableWidgetItem *> items;
  selectedDeviceItems(items);
  m_tableDevice->clearSelection();
  if (items.isEmpty()) return;
  RecordScheme copy = currentScheme;
  selectedSchemeDevices(items, pendingRemoval);
  if (pendingRemoval.isEmpty()) return;
  removeSchemeDevices(&copy, pendingRemoval);
  if (!storeScheme(&copy)) {
    saveRefused(copy);
    return;
  }
  for (const RecordSchemeDevice &e : pendingRemoval) engine().stopScheduleDeviceRecord(&copy, &e);
  pendingRemoval.clear();
  showScheme(&copy);
  if (copy.iDevCount < 1 && running(copy)) stopScheme(&copy);
  currentScheme = copy;
}

// Returns how many devices were added and how many the group has. Of 10 devices, with 2 held by
// another strategy and 3 already in this one, the result is 5 and 10.
QPair<int, int> RecordSchedule::addGroupDevices(const QString &groupName) {
  RecordScheme copy = currentScheme;
  const QList<ORV_DEV_INFO *> units = groupRecordDevices(groupName);
  const QString own = schemeName(copy);
  int added = 0;
  bool changed = false;
  for (ORV_DEV_INFO *u : units) {
    if (copy.iDevCount >= kMaxStrategyDevices || added > kMaxStrategyDevices) break;
    QStringList names;
    // A device held by other strategies alone is skipped. removeGroupFromOtherSchemes has to run
    // before this if such devices are to be moved here.
    if (schemes().getDeviceSchemeNames(u, names) && !names.contains(own)) continue;
    if (findDeviceEntry(copy, u) >= 0) continue;  // already in it
    if (!appendDevice(&copy, u)) continue;
    ++added;
    changed = true;
  }
  if (changed) {
    if (!storeScheme(&copy)) {
      saveRefused(copy);
      return qMakePair(0, 0);  // nothing added, and the user was told why
    }
    showScheme(&copy);
  }
  // on_m_btnOn_clicked is a toggle, so the strategy must be stopped at this point for the call to
  // start it. clearCurrentSchemeDevices stops a running one that it has emptied.
  if (copy.iDevCount >= 1) on_m_btnOn_clicked();
  return qMakePair(added, units.size());
}

// Stops whole strategies, not single devices: one that holds a device of the group also stops for
// its devices outside the group.
void RecordSchedule::stopGroupStrategies(const QString &group) {
  QStringList refused;
  for (ORV_DEV_INFO *u : groupRecordDevices(group)) {
    QList<RecordScheme> holding;
    schemes().getDeviceSchemes(u, holding);
    for (RecordScheme &s : holding) {
      // Several devices of the group can share a strategy. It is stopped at the first one and
      // skipped at the next, because its mark is cleared by then.
      if (!running(s)) continue;
      s.iTurnOn = 0;
      const QString name = schemeName(s);
      if (!storeSchemeState(&s)) {  // kept recording, as stored
        // A refused strategy keeps its mark and is tried again for the next device that shares it,
        // so its name is added once.
        if (!refused.contains(name)) refused << name;
        continue;
      }
      running(s) = false;
      engine().stopRecordSchedule(name);
      tellStrategyState(name, false);
      if (name == currentName) {
        m_btnOn->setText(tr("Start"));
        currentScheme.iTurnOn = 0;
      }
    }
  }
  tellSaveRefused(refused);
}

// ---- painting and sizes ------------------------------------------------------------------

void RecordSchedule::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (!p.isActive()) return;
  // Stretched to the size of the heading. The page paints before its child widgets, so the
  // heading's text and buttons appear on top of the picture.
  p.drawPixmap(m_lblSchDevice->geometry(), headerPixmap, headerPixmap.rect());
  p.drawPixmap(m_lblSchTime->geometry(), headerPixmap, headerPixmap.rect());
}

void RecordSchedule::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  // 230 (460 on a screen of 2560 or more), or what the two strategy buttons
  // need when their texts are wider (a translation, a large font).
  const int wanted = getMainWindowScreenWidth() >= 2560 ? 460 : 230;
  const int buttons = m_btnAddSchedule->sizeHint().width() + m_btnDelSchedule->sizeHint().width() + 12;
  widget->setFixedWidth(std::max(wanted, buttons));
  // The table gets its new width when the layout has run, which may be after this event, so the
  // columns are set a little later. With this as the context the call is dropped if the page is
  // destroyed first.
  QTimer::singleShot(100, this, [this] { setDeviceColumnWidths(); });
}

void RecordSchedule::setDeviceColumnWidths() {
  const int w = m_tableDevice->width() / kDevicesPerRow;
  // The last column is left out because it stretches, and so takes what the division leaves over:
  // 1000 pixels at 3 per row give 333, 333 and the rest.
  for (int c = 0; c < kDevicesPerRow - 1; ++c) m_tableDevice->setColumnWidth(c, w);
}
