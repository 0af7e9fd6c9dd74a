#pragma once
// The main window's page "Record Schedule": the recording strategies in a
// tree on the left; on the right the shown strategy's channels (five to a row)
// and its week table (seven day rows, Monday first) with the modes "All day",
// "Workday" and "Custom"; buttons add and delete strategies and channels,
// open the advanced settings and switch the strategy on or off.
//
// The strategies live in the recording service's list (RecordSchemeList) and
// run in its engine (RecordEngine). The page edits a copy (currentScheme) and
// hands every change back in the order save -> notify: the list takes a
// change once the database has stored it. A change that only switches a
// strategy on or off is stored and then starts or stops it instead of
// notifying. runningSchemes is the page's own view of what it started.
//
// Strategies that could not be read are said so above the tree (the list
// then shows the default strategy of this run and stores no change).
//
// A change the database refuses (locked, read-only, disk full) is not made:
// the page tells the user with a notice and shows the strategy as stored
// again (a strategy that could not be stored switched on is not started, one
// that could not be stored off keeps recording, a refused new strategy is not
// listed, a refused deletion leaves it listed).
//
// Week table conversion: a stored span start..end (minutes) shows as the range
// dayStart + start*60 .. dayStart + end*60 - 1; a range saves as
// (start - dayStart)/60 .. (end - dayStart)/60 + 1, at most 1440, at most 8 a day.
//
// The page also answers the main window (RecordSchedulePageIf): group
// recording (event 1014), the removal of a device, a forced stop for lack of
// disk space, a new login and the shutdown.
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <functional>

#include "pageif/main_window_views.h"
#include "ostradb/cms_db.h"

class DeviceRegistry;
class QLabel;
class QMenu;
class QMessageBox;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QStandardItem;
class QStandardItemModel;
class QTableWidget;
class QTableWidgetItem;
class QTreeView;
class RecordEngine;
class RecordSchemeList;
class TimeRangeCtrl;
struct ORV_DEV_INFO;

class RecordSchedule : public QWidget, public RecordSchedulePageIf {
  Q_OBJECT
 public:
  static constexpr int kDays = 7;
  static constexpr int kDevicesPerRow = 5;
  static constexpr int kMaxStrategyDevices = 20;
  static constexpr QRgb kPresetColour = 0xFFB9CC88;

  // Who is told that a strategy was started or stopped by the user (the
  // device list clears its group-recording marks on a stop).
  using StrategyStateListener = std::function<void(const QString &strategy, bool started)>;
  static void setStrategyStateListener(StrategyStateListener listener);

  explicit RecordSchedule(QWidget *parent = nullptr);
  ~RecordSchedule() override;

  // ---- operations the page and the main window use --------------------------
  // Fills the tree from the list and starts the switched-on strategies that
  // have channels and a storage root with 1 GiB free; shows currentName.
  void loadSchemes();
  int showScheme(const RecordScheme *scheme);
  int showSchemeByName(const QString &name);
  int stopScheme(const RecordScheme *scheme);
  QStandardItem *addSchemeItem(const QString &name);
  // Keeps every entry no element of removed names by device ID and channel.
  int removeSchemeDevices(RecordScheme *scheme, const QList<RecordSchemeDevice> &removed);
  // Fills the empty default strategy with the free online channels and
  // stores it; false when the database refused that (scheme then differs
  // from the stored copy, which the page shows).
  bool fillDefaultStrategy(RecordScheme *scheme);
  // Stops every strategy without switching any off (shutdown).
  void stopAllSchemes();

  // Group recording: the group's recordable units (online channels and
  // single cameras of the local map, in key order).
  QList<ORV_DEV_INFO *> groupRecordDevices(const QString &groupName);
  int countGroupConflicts(const QString &groupName, const QString &schName);
  bool removeGroupFromOtherSchemes(const QString &groupName, const QString &schName);
  bool selectScheme(const QString &schName);
  // Appends the group's free units to the shown strategy and starts it:
  // (units added, units of the group); (0, 0) when the database refused the
  // strategy with them (the page has told the user).
  QPair<int, int> addGroupDevices(const QString &groupName);
  void clearCurrentSchemeDevices();

  // The tree's context menu for a point of its viewport (null on a strategy
  // item); the caller runs and deletes it.
  QMenu *contextMenuAt(const QPoint &pos);

  // ---- RecordSchedulePageIf -------------------------------------------------
  QStringList recordSchemeNames() override;
  void stopGroupStrategies(const QString &group) override;
  int countInOtherStrategies(const QString &group, const QString &strategy) override {
    return countGroupConflicts(group, strategy);
  }
  void removeFromOtherStrategies(const QString &group, const QString &strategy) override {
    removeGroupFromOtherSchemes(group, strategy);
  }
  void selectStrategy(const QString &strategy) override { selectScheme(strategy); }
  QPair<int, int> addGroupToStrategy(const QString &group) override { return addGroupDevices(group); }
  // A new local login: stops what the page started, loads the user's
  // strategies and shows them again.
  void reloadStrategies() override;
  void stopAllStrategies() override { stopAllSchemes(); }
  // A record about to be destroyed: out of every strategy, and no recording
  // of it left running (whatever the strategies held).
  void deviceRemoved(ORV_DEV_INFO *dev) override;

  // ---- state, for the main window and tests -----------------------------------
  const RecordScheme &currentSchemeRecord() const { return currentScheme; }
  QString currentSchemeName() const { return currentName; }
  bool isMarkedRunning(const QString &name) const;
  TimeRangeCtrl *dayControl(int day) const { return (day >= 0 && day < kDays) ? dayCtrls[day] : nullptr; }
  QTreeView *strategyTree() const { return m_treeRecordSchedule; }
  QTableWidget *deviceTable() const { return m_tableDevice; }
  QPushButton *onButton() const { return m_btnOn; }
  // Says why the shown strategy cannot record when it has no storage path.
  QLabel *storageHint() const { return m_lblNoStorage; }
  // Says, above the tree, that the stored strategies could not be read.
  QLabel *unreadHint() const { return m_lblUnread; }
  QPushButton *timeSaveButton() const { return m_btnSaveTime; }
  QStandardItem *rootItem() const { return strategyRoot; }

 signals:
  void delDevice(ORV_DEV_INFO *dev);

 public slots:
  void onRecordScheduleToStop(const QString &schName, int reason) override;
  // The engine's word that a strategy's storage root has gone (its channels
  // stopped until it is back) or is back: a notice when it has gone.
  void onStorageRootChanged(const QString &schName, const QString &root, bool available);
  // The engine's word that a folder a running strategy recorded into was
  // moved or removed while it recorded (RecordEngine::recordFolderLeft): a
  // notice of where the files recorded in it are now, or that they went
  // with it to another drive or were removed, and whether recording goes on.
  void onRecordFolderLeft(const QString &schName, const QString &folder, const QString &movedTo, bool gone,
                          bool goesOn);
  // The engine's word that a channel's folder is not a folder of its own
  // (RecordEngine::recordFolderRefused): a notice that nothing is recorded there.
  void onRecordFolderRefused(const QString &schName, const QString &folder, const QString &why);
  void onDelDevice(ORV_DEV_INFO *dev);

 private slots:
  void on_m_treeRecordSchedule_clicked(const QModelIndex &index);
  void onCustomContextMenuRequested(const QPoint &pos);
  void onStartAllSchedule();
  void onStopAllSchedule();
  void on_m_btnAddSchedule_clicked();
  void on_m_btnDelSchedule_clicked();
  void on_m_btnAddDevices_clicked();
  void on_m_btnDelDevices_clicked();
  void on_m_btnAdvance_clicked();
  void on_m_btnSave_clicked();
  void on_m_btnOn_clicked();
  void onBtnEveryDayClicked(bool);
  void onBtnWorkDayClicked(bool);
  void onBtnCustomClicked(bool);
  void onBtnSaveTimeClicked(bool);
  // The shown strategy with the week table as it stands, stored; false (and the
  // user told) when the database refused it.
  bool saveWeekTable();
  void onTimeRangeChanged(int);

 protected:
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

 private:
  friend class RecordScheduleTestAccess;
  void setupUi();
  void retranslateUi();
  void updateStorageHint();
  void updateUnreadHint();
  void buildTimeTable();
  void initStrategyTree();
  void setDeviceColumnWidths();
  void fillDayControls(const RecordScheme &scheme);
  void setDayControlsEnabled(bool enabled);
  QString deviceCellText(const RecordSchemeDevice &entry) const;
  // Save, then notify the engine; false (nothing changed) when the database refused it.
  bool storeScheme(const RecordScheme *scheme);
  bool storeSchemeState(const RecordScheme *scheme);  // save only
  // After a refused save of scheme: the stored copy is shown again when it is
  // the shown strategy (saveRefused also tells the user).
  void showStoredAfterRefusal(const RecordScheme &scheme);
  void saveRefused(const RecordScheme &scheme);
  // The week table's ranges into scheme's days.
  void readWeekTable(RecordScheme *scheme) const;
  void selectedDeviceItems(QList<QTableWidgetItem *> &items) const;
  void selectedSchemeDevices(const QList<QTableWidgetItem *> &items, QList<RecordSchemeDevice> &out) const;
  bool &running(const RecordScheme &scheme);
  void tellStrategyState(const QString &name, bool started);
  QStandardItem *itemOfScheme(const QString &name) const;
  RecordSchemeList &schemes() const;
  RecordEngine &engine() const;
  DeviceRegistry *registry() const;

  // ---- members ---------------------------------------------------------------
  QPixmap headerPixmap;
  QStandardItemModel *strategyModel = nullptr;
  QStandardItem *strategyRoot = nullptr;
  QString currentName;
  QIcon strategyIcon;
  TimeRangeCtrl *dayCtrls[kDays] = {};
  RecordScheme currentScheme;
  QList<RecordSchemeDevice> pendingRemoval;
  bool changedWhileRunning = false;
  QMap<QByteArray, bool> runningSchemes;
  int allStarted = 0;

  // ---- the form --------------------------------------------------------------
  QPushButton *m_btnAdvance = nullptr;
  QPushButton *m_btnSave = nullptr;
  QPushButton *m_btnOn = nullptr;
  QPushButton *m_btnAddDevices = nullptr;
  QPushButton *m_btnDelDevices = nullptr;
  QTableWidget *m_tableDevice = nullptr;
  QLabel *m_lblSchTime = nullptr;
  QLabel *m_lblNoStorage = nullptr;
  // Strategies switched on that the page's building did not start (no save
  // path there with room): the hint says so while one of them is shown.
  QSet<QByteArray> m_heldBack;
  // Strategies whose root was told as moved or removed: the word that it is
  // not available, which follows, adds nothing.
  QSet<QString> m_rootLeftTold;
  // The open notice of the storage roots and folders: later word is added
  // to it while it is open, not shown in a box of its own.
  QMessageBox *m_storageNotice = nullptr;
  void tellStorage(const QString &text);
  QLabel *m_lblUnread = nullptr;
  QWidget *m_tableTime = nullptr;
  QLabel *m_lblSchDevice = nullptr;
  QWidget *widget = nullptr;
  QPushButton *m_btnAddSchedule = nullptr;
  QPushButton *m_btnDelSchedule = nullptr;
  QTreeView *m_treeRecordSchedule = nullptr;
  QLabel *m_lblRecordTime = nullptr;
  QRadioButton *m_btnEveryDay = nullptr;
  QRadioButton *m_btnWorkDay = nullptr;
  QRadioButton *m_btnCustom = nullptr;
  QPushButton *m_btnSaveTime = nullptr;
  QLabel *m_dayLabels[kDays] = {};
};
