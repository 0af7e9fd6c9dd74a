#pragma once
// MainWindow: the client's one top-level window and the hub to which every
// other thread hands its results.
//
// Its constructor builds the form (logo, page-tile strip, title-bar buttons),
// publishes the window as g_mainWindow, creates the client core, wires the
// core's and the signal hub's signals, skins the title bar and arms the
// one-minute watchdog start. main() then calls startVersionCheck(); the first
// upgrade-check answer (or, when none comes, a fallback timer) starts the
// login sequence, which builds the pages and shows the window.
//
// Pages. The six pages are made by factories registered per page id
// (registerPageFactory); each page widget implements the interface of its id
// (pageif/main_window_views.h). A page without a factory is absent: no tile, no
// steps that need it. The login makes the live view page at once and the
// others after the first live picture (or kDeferredPagesMaxWaitMs after the
// login at the latest), one per turn of the event loop; a page asked for
// before (page(), its accessor, its tile) is made there and then. Their tiles
// come with the login, and what a page starts for the whole program (its
// start hook, registerPageStart) runs with the login too. The login dialog and the remote configuration dialog
// come from factories too; without a login dialog the local account logs in
// directly (the stand-in login), so the client always reaches its pages.
//
// Events (customEvent). Payload ownership:
//  - posted 1006, 1010, 1018, 1023, 1025, 1026 and 1007: the hub frees the
//    payload on every path, also when it drops the event while closing;
//  - sent 1008 and 1009: the sender's records (value copies); the hub works
//    from their keys and never frees or keeps them;
//  - sent 1014: the sender's group name, never freed.
// The first parameter is read as a whole 64-bit value.
//
// Linux forms and choices (each mends a fault of the plain form):
//  - g_appDirPath stays the data root that main() set (ini, database, logs);
//    skin pictures load from the install folder (the executable's folder,
//    "Skin/Default/MainWinodw/") or, when missing there, from the compiled-in
//    resources;
//  - the watchdog is started by its absolute path (<executable folder>/
//    kalwatch, arguments "kalmora --pid <our PID>", so that it watches this
//    process only) and ended by the PID holding the data root's watchdog lock,
//    checked against that path, never by name;
//  - a full-screen start is kept on top with Qt's stay-on-top hint;
//  - the ini's alive stamp (DataAcquision/AppAliveTime) is written every 5 s,
//    which the watchdog's hang test reads (the first 5 s after the window is
//    made: the start's first picture does not wait for its disk sync);
//  - an installer handed to the close handling runs only after its size and
//    MD5 digest matched the upgrade offer; a file that fails is deleted;
//  - a channel name from the push link renames only cloud records, cut to the
//    record's field;
//  - the closing flag is raised at the start of the shutdown, so no queued
//    answer runs a handler (or opens a dialog) while the client shuts down;
//  - the login also starts without a version answer (kLoginFallbackMs);
//  - the cloud device list and share permissions are applied as soon as the
//    pages were made after the login (kept until then), also when the live
//    view page is not part of the program;
//  - the live-view restore waits for the cloud online status at most
//    kMaxRestoreRearms times 300 ms;
//  - the remote configuration counts as open only while its dialog runs, and
//    a device is told to reboot only after a successful factory reset;
//  - a later cloud list that is not a JSON array changes nothing;
//  - channel counts and channel numbers from devices and the cloud are
//    bounded by kMaxChannels;
//  - the channel-list re-requests after 3805/3811 wait on a timer, and the
//    battery wake calls run off the GUI thread.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QMainWindow>
#include <QMutex>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sys/types.h>

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/client_config.h"
#include "core/local_ip_info.h"
#include "core/recording_journal.h"
#include "device/answer_router.h"
#include "device/device_request.h"
#include "function/client_types.h"
#include "orvalink/orvalink.h"
#include "pageif/main_window_views.h"
#include "widgets/tool_page.h"

namespace Ui {
class MainWindowClass;
}

class QMenu;
class TWidgetAction;
class ToolPage;
class PlayerDevice;
namespace cloudlist {
struct Entry;
}

// The process-wide flags the constructor sets.
extern bool g_autoStartFlag;
extern bool g_installedFlag;

// The device SDK calls the hub makes, replaceable for tests.
struct HubSdk {
  std::function<int(int handle, int code, const char* text)> localCommand;
  std::function<int(int handle, int code)> localConfig;
  std::function<int(const char* devId, int code, const char* text)> cloudCommand;
  std::function<int(const char* devId, int code, const char* request, int channel0)> cloudConfig;
  std::function<int(const char* devId)> wakeLowPower;     // runs on a worker thread
  std::function<int(const char* devId)> releaseLowPower;
  std::function<int(const char* key)> delDevice;
  std::function<int(const char* json)> setCloudDeviceList;
  // A partial list: adds and updates the SDK's records, removes none.
  std::function<int(const char* json)> mergeCloudDeviceList;
  std::function<int(char* a, char* b, char* ownerText)> getCloudText;
  // The LAN search: start on the adapters' addresses, stop, read the answers.
  std::function<int(const QStringList& adapters)> startLanSearch;
  std::function<int()> stopLanSearch;
  std::function<int()> searchCount;
  std::function<int(int index, OL_SEARCH_DEV_INFO* out)> searchResult;
  std::function<void(QVector<TLocalIPInfo>* out)> localAdapters;
  // Who takes the cloud stream data (the live view's callback, or the
  // playback module's while a cloud device replays).
  std::function<int(OL_WatchDataCallBack cb)> setWatchDataCallBack;
};
HubSdk& hubSdk();
void resetHubSdk();

struct DbDevInfo;

class MainWindow : public QMainWindow, public PageHostIf {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // ---- page, dialog and login factories ----
  using PageFactory = std::function<QWidget*(MainWindow*)>;
  static void registerPageFactory(int pageId, PageFactory factory);
  static bool hasPageFactory(int pageId);
  // What a page starts for the whole program (not the page itself), run when
  // the pages are made after the login even where the page is made later.
  static void registerPageStart(int pageId, std::function<void()> start);
  using LoginFactory = std::function<std::unique_ptr<LoginDialogIf>()>;
  static void setLoginDialogFactory(LoginFactory factory);
  using RemoteConfigFactory = std::function<RemoteConfigDialogIf*(QWidget* parent, ORV_DEV_INFO* dev, int channel)>;
  static void setRemoteConfigFactory(RemoteConfigFactory factory);
  static void clearFactories();  // tests
  // Registers the factories of the pages this program is built with, for the
  // ids that have none yet (the constructor calls it; fakes registered
  // before it stay).
  static void registerBuiltInPages();
  // Whether the constructor registers the built-in pages and login dialog
  // (on unless turned off). Tests that host only their own fakes turn it off
  // for their windows and back on afterwards; clearFactories leaves it as is.
  static void setBuiltInPagesEnabled(bool enabled);
  static bool builtInPagesEnabled();

  // The name synchronisation coordinator's entry points (the built-in set
  // installs them): a cloud device list was applied, a device came online
  // (its key), a record is about to be removed, the client shuts down. They
  // run only while the window's copy of the switch is on (stopAll always).
  struct NameSyncHooks {
    std::function<void()> cloudListApplied;
    std::function<void(const QString& key)> deviceOnline;
    std::function<void(ORV_DEV_INFO* dev)> deviceRemoved;
    std::function<void()> stopAll;
  };
  static void setNameSyncHooks(NameSyncHooks hooks);
  // The about box (run modally with the pending offer, or an empty one) and
  // the upgrade prompt (run modally; it reports ignore or later through the
  // window's slots). Without them the menu has no About entry and a new
  // version is only marked.
  using AboutBox = std::function<void(MainWindow* window, const TUpgradeInfo& pending)>;
  static void setAboutBox(AboutBox box);
  using UpgradePrompt = std::function<void(MainWindow* window, QWidget* parent, const TUpgradeInfo& offer)>;
  static void setUpgradePrompt(UpgradePrompt prompt);

  static constexpr int kPageCount = 6;
  static constexpr int kMaxChannels = 256;
  static constexpr int kMaxRestoreRearms = 20;
  // The longest the restore after the login pass waits for the devices'
  // login answers (a device that never answers holds it no longer).
  static constexpr int kRestoreDeadlineMs = 2500;
  void setRestoreDeadlineMs(int ms) { m_restoreDeadlineMs = ms; }
  // The longest the start's restore waits for the cloud's share permissions
  // (an answer that never comes holds the cloud's panes no longer: they come
  // back with the permissions known, and the answer, when it comes, stops a
  // pane the account may not see).
  static constexpr int kShareWaitMs = 4000;
  void setShareWaitMs(int ms) { m_shareWaitMs = ms; }
  static constexpr int kLoginFallbackMs = 15000;
  // The longest the pages other than the live view wait for its first picture.
  static constexpr int kDeferredPagesMaxWaitMs = 3000;
  void setDeferredPagesMaxWaitMs(int ms) { m_deferredPagesMaxWaitMs = ms; }
  static constexpr int kTitleHeight = 80;

  // ---- start-up (main and the login sequence) ----
  void startVersionCheck();
  void runLoginSequence();
  void initAfterLogin();
  // Every page at once (in the order local playback, device playback, live
  // view, device management, recording schedule, settings).
  void createPages();
  // The live view page now and the others noted for later (their start hooks
  // run now); the login's way.
  void createStartPages();
  // Makes a page noted for later now; the page (null when there is none).
  QWidget* buildPage(int id);
  bool pagePending(int id) const { return id >= 0 && id < kPageCount && m_pagePending[id]; }
  int deferredPagesTimerId() const { return m_deferredPagesTimerId; }
  void layoutPages(bool usePrimaryScreen);
  void layoutPageTiles(bool hide);
  void refreshPageTiles();
  void showCurrentPage();
  void loadClientSettings();
  // True when the lock screen can be ended by a password (defined with the built-in pages).
  static bool lockScreenAvailable();
  void applyScreenSizes(bool primaryScreen) { layoutPages(primaryScreen); }

  // ---- pages ----
  // A page noted for later is made when asked for here.
  QWidget* page(int id) { return buildPage(id); }
  // The page as it is (null while it is not made yet).
  QWidget* existingPage(int id) const { return (id >= 0 && id < kPageCount) ? m_pages[id] : nullptr; }
  LiveViewPageIf* liveView() const;
  DeviceManagePageIf* deviceManage();
  PlaybackPageIf* devicePlayback();
  RecordSchedulePageIf* recordSchedule();
  SystemConfigPageIf* systemConfig();
  ToolPage* pageTile(int id) const { return (id >= 0 && id < kPageCount) ? m_pageTiles[id] : nullptr; }
  int currentPage() const { return m_currentPage; }
  int switchPage(int page);
  void suspendLiveViewForPlayback(int mayRelease);
  // PageHostIf: set by suspendLiveViewForPlayback, cleared by switchPage
  // once the live view page played its panes again.
  bool liveRestorePending() const override { return m_liveViewSuspended; }
  // PageHostIf: the start's restore still to come (its login pass or its
  // restore timer armed), the record's login on m_lateRestore, or a cloud
  // record while m_cloudPanesDue.
  bool restoreAwaited(const ORV_DEV_INFO* dev) const override;

  // ---- device events ----
  int onDevicesAdded(ORV_DEV_INFO* records, int count);
  // A record built for the registry (a cloud list's) registered itself, not
  // a copy of it, and shown and logged in as onDevicesAdded does; returns as
  // DeviceRegistry::addOwnDevInfo.
  int registerOwnDevice(const DevInfoPtr& record);
  void deviceRegistered(ORV_DEV_INFO* dev, const TimeSyncConfig& t, LiveViewPageIf* lv);
  int onDevicesRemoved(ORV_DEV_INFO* records, int count);
  int onDevicesChanged(ORV_DEV_INFO* records, int count);
  int onClearFuncCodeResult(int loginHandle, int result);
  int onNvrChannelsEvent(TDevEventInfo* event);
  int onCloudOnlineStatus(QJsonArray* list);
  int onCloudGroupList(QJsonArray groups);
  int onPlayerEvent(TPlayerEventInfo* event);
  int addChannelRecords(ORV_DEV_INFO* dev);
  int refreshChannelStates(ORV_DEV_INFO* dev);
  void setDevOnlineStatus(const char* key, int state, bool fromDevice);
  void applyDevOnlineStatus(const char* key, int state);
  void applyNvrOnlineStatus(const char* key, int state);
  void noteLoginAnswer(int loginHandle, int code);
  // The restore the last login answer made due, at the end of its event.
  void runDueRestore();
  // True for a LAN NVR whose channel records are not made yet (its channels
  // are known only once it reported them).
  bool channelsUnknown(ORV_DEV_INFO* dev);
  // The same for a record the caller already found by its key k.
  void setRecordOnlineStatus(const DevInfoPtr& dev, const QString& k, int state, bool fromDevice);
  void applyDevOnlineStatus(const DevInfoPtr& dev, const QString& k, int state);
  void applyNvrOnlineStatus(const DevInfoPtr& dev, const char* key, int state);
  // A record (under key in the registry: a channel's own key) became
  // online, from previousState, on whichever road told it: with the names
  // following the devices' titles, it is asked for its titles now. A cloud
  // list asks every device once it is applied, so a state it applies waits
  // for that.
  void nameSyncOnOnline(const ORV_DEV_INFO* dev, const QString& key, int previousState);

  // ---- answers ----
  int onDeviceAuxResponse(TDevMessageInfo* answer);
  int onCloudDeviceAuxResponse(TAuxResponseInfo* answer);
  // The remote configuration opens on the device's answer to the request for
  // its network configuration (300) that a menu sent: the device tree's and
  // the pane's menus send the request, then tell the window in
  // EVENT_REMOTE_CONFIG_CHANNEL (sent, never posted: param1 the channel, -1
  // the device itself; param2 payloadParam of the record the request went
  // to, 0 when it did not leave). The window holds that one request: a new
  // one replaces it, and the earlier device's answer, whenever it comes,
  // opens nothing. A device that does not answer by the device answer
  // deadline, refuses, or sends no network configuration gets its word.
  void askRemoteConfig(ORV_DEV_INFO* dev, int channel);
  void onRemoteConfigOutcome(const QString& device, int channel, const RequestOutcome& outcome);
  // The views that show a device's state follow its record as the device
  // layer brings it in step with the device's answers.
  void listenForDeviceRecords();
  void onDataPlanServiceAnswer(const TAuxResponseInfo* answer);
  void saveIotToken(const TAuxResponseInfo* answer);
  void openRemoteConfig(ORV_DEV_INFO* dev, int channel);
  void refreshDeviceStatusViews(ORV_DEV_INFO* dev);
  void refreshDataPlanViews(ORV_DEV_INFO* dev);
  void propagateDeviceState(ORV_DEV_INFO* dev);

  // ---- cloud device list ----
  void onCloudDeviceList(const TAuxResponseInfo* answer);
  void playDueCloudPanes();
  void onCloudSharePermission(const TAuxResponseInfo* answer);
  DevInfoPtr createCloudDevInfo(const QJsonObject& obj);
  DevInfoPtr addCloudDevice(DevInfoPtr record, QStringList& serials4G);
  // A device the account no longer lists leaves the database, then the
  // views; false, and the device stays, when the database refused (the next
  // whole list tries again).
  bool removeCloudDevice(const QString& key);
  void handCloudListToSdk(const QByteArray& text, bool whole);
  void notePartialCloudList();
  // A notice in the live view's message line. While the start's login runs
  // the main window is not shown yet, and a message shown then is a window
  // that the main window, shown after it, covers: the notices told then
  // wait and are shown together, one line each, once the window is.
  void tellInLiveView(const QString& text);
  void showHeldNotices();
  // After a partial first list (a sign-in): the account's stored devices
  // that list did not name are shown from their rows, as they were stored
  // (offline until a list or the push link says otherwise). listed: the
  // IDs the list named, sorted. Returns the kept devices as list entries
  // for the SDK (their credentials), a JSON array.
  QByteArray keepUnlistedStoredDevices(const std::vector<int>& listed);
  // The lists' device rows the database's writer has not stored yet (their
  // outcome has not come back to the window).
  int pendingCloudRowWrites() const { return m_cloudRowWritesPending; }

  // ---- automatic adding of LAN devices ----
  bool autoAddLanDevices(int* addedCount);
  int collectSearchedDevices(ORV_DEV_INFO** records, int* count);
  // Writes one row per record in one call; each record then holds its row's
  // id, or in dbState why it has none (negative: refused, or stored already).
  int saveDevicesToDatabase(ORV_DEV_INFO* records, int count);
  // The search's wait (true when it ran to its end) and the choice from a
  // list (group, recording strategy; true with the chosen text); tests
  // replace them.
  using SearchWait = std::function<bool(QWidget* parent)>;
  static void setSearchWait(SearchWait wait);
  using ListChoice = std::function<bool(const QString& title, const QStringList& items, QString* chosen)>;
  static void setListChoice(ListChoice choice);
  struct SearchedAnswer {
    OL_SEARCH_DEV_INFO info;
    int position = 0;     // the record built from it
    int searchIndex = 0;  // the SDK's result index (the address change names the device by it)
  };
  // The automatic address change: gives the listed devices free addresses
  // of the PC's networks and writes each new address into the record of the
  // same device ID; returns when the dialog has closed (its worker ended).
  // The Yes/No question before it (true for Yes). Tests replace both.
  using AutoModifyIP = std::function<void(QWidget* parent, const QString& title, const QList<SearchedAnswer>& devices,
                                          ORV_DEV_INFO* records, int count)>;
  static void setAutoModifyIP(AutoModifyIP run);
  // The one the client runs: CAutoModifyIPDlg, 2.5 s after each device.
  static void autoModifyIPDialog(QWidget* parent, const QString& title, const QList<SearchedAnswer>& devices,
                                 ORV_DEV_INFO* records, int count, int pauseMs = 2500, int tickMs = 1000);
  using YesNoBox = std::function<bool(QWidget* parent, const QString& text)>;
  static void setYesNoBox(YesNoBox box);
  void runAutoModifyIP(const QString& title, const QList<SearchedAnswer>& devices, ORV_DEV_INFO* records, int count);
  const QList<SearchedAnswer>& otherSegmentDevices() const { return m_otherSegmentDevices; }
  const QList<SearchedAnswer>& conflictDevices() const { return m_conflictDevices; }
  const QString& groupPreviewName() const { return m_groupPreviewName; }
  int groupPreviewTimerId() const { return m_groupPreviewTimerId; }
  int autoPatrolTimerId() const { return m_autoPatrolTimerId; }
  bool autoPatrol() const { return m_autoPatrol; }

  // ---- timers ----
  void restoreLiveView();
  // A cloud account signed in before the start's restore: the restore waits
  // for its share permissions, up to m_shareWaitMs from now.
  void startShareWait();
  void refreshDataPlanStates();
  void onAutoAddDevicesEvent();

  // The skin picture of the main window: the install folder's, else the
  // compiled-in one.
  static QString skinPath(const QString& name);

  // ---- inspection (tests) ----
  Ui::MainWindowClass* form() const { return ui; }
  bool isClosing() const { return m_closing; }
  bool devNameSynOSD() const { return m_devNameSynOsd; }
  int watchdogTimerId() const { return m_watchdogTimerId; }
  int upgradeTimerId() const { return m_upgradeCheckTimerId; }
  int loginTimerId() const { return m_loginTimerId; }
  int restoreTimerId() const { return m_restoreTimerId; }
  int restoreWaitCount() const { return m_restoreWait.size(); }
  int dataPlanTimerId() const { return m_dataPlanTimerId; }
  int loginFallbackTimerId() const { return m_loginFallbackTimerId; }
  int devNameSyncTimerId() const { return m_devNameSyncTimerId; }
  int aliveTimerId() const { return m_aliveTimerId; }
  bool firstUpgradeAnswerSeen() const { return m_versionAnswered; }
  bool loggedIn() const { return m_loggedIn; }
  bool cloudOnlineStatusKnown() const { return m_cloudOnlineStatusReceived; }
  bool sharePermissionsKnown() const { return m_sharePermissionsKnown; }
  bool liveViewRestored() const { return m_liveViewRestored; }
  int restoreRearms() const { return m_restoreRearms; }
  bool remoteConfigOpen() const { return m_remoteConfigOpen; }
  int remoteConfigChannel() const { return m_remoteConfigChannel; }
  // Channel names follow the devices' on-screen titles (the name sync setting).
  bool devNameSyncOsd() const { return m_devNameSynOsd; }
  bool newVersionAvailable() const { return m_newVersionAvailable; }
  const TUpgradeInfo& lastUpgradeOffer() const { return m_pendingUpgradeInfo; }
  const QJsonArray& cloudGroups() const { return m_cloudGroups; }
  const QStringList& staleCloudGroups() const { return m_staleCloudGroups; }
  const QString& pendingCloudDevList() const { return m_pendingCloudDevList; }
  const QString& pendingSharePermission() const { return m_pendingSharePermission; }
  QMenu* mainMenu() const { return m_mainMenu; }
  void buildMainMenu();
  // Runs the handler of a timer id at once (tests).
  void fireTimer(int id);
  // Rewrites the heartbeat file the watchdog reads (os/heartbeat.h).
  void beatHeartbeat();

  // Ends the process's watchdog (by the PID holding its lock); false when none ran.
  static bool endWatchdog();

  // The information box the hub shows (tests replace it; default QMessageBox).
  using InfoBox = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
  static void setInfoBox(InfoBox box);
  // The box of an invalid cloud login: true when it ended with "Login again".
  using InvalidLoginBox = std::function<bool(QWidget* parent)>;
  static void setInvalidLoginBox(InvalidLoginBox box);

 signals:
  void recordScheduleToStop(QString schName, int reason);

 public slots:
  void onLoginTimer(bool autoPlay);
  void onLoginTimer();
  void onLoginAnother();

 private slots:
  // The device playback page chose a cloud device (its signal
  // cloudPlaybackChosen()): the live view is suspended for its replay.
  void onCloudPlaybackChosen() { suspendLiveViewForPlayback(0); }
  void onBtnCloseClicked();
  void onBtnMaxClicked();
  void onBtnMinClicked();
  void onBtnMenuClicked();
  void onBtnCloudUserClicked();
  void onActBootAutomatic();
  void onActChangeUser();
  // The lock screen and the local password change (defined with the built-in pages).
  void onActLockScreen();
  void onActModifyPassword();
  void onActAbout();
  void onClipvane();
  void onActLogoutCloud();
  void slotDevice4GPurchased(QString devSN, QString devID);
  void slotCheckUpgradeVersionResult(int code, QString msg, TUpgradeInfo upgradeVerInfo);
  void slotIgnoreUpgrateNewVer(TUpgradeInfo upgradeVerInfo);
  void slotCancleUpgrateNewVer(TUpgradeInfo upgradeVerInfo);
  // With an upgradeFile: quits only when the verified installer started; where
  // it cannot run here the client keeps running and tells where the file is.
  void slotCloseApp(bool bRestartApp, QString upgradeFile);
  // The upgrade prompt or the about box downloads offer: it is the pending
  // offer, and no version-check answer replaces or clears it until the end.
  void slotUpgradeDownloadStarted(TUpgradeInfo offer);
  void slotUpgradeDownloadEnded();
  void slotGetNVRChannelNameResult(QList<TNVR_ChannelInfo> nvrChannelInfoList);
  // The cloud stopped or started answering: the account button and the live
  // view's message line say so (the cloud devices stay as they are).
  void slotCloudReachChanged(bool reachable);

 protected:
  void timerEvent(QTimerEvent* event) override;
  void customEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class MainWindowTestAccess;
  void setupFrame();
  void startWatchdogNow();
  void shutdown();
  void offerUpgrade(const TUpgradeInfo& info);
  void clearNewVersionMark();
  void showNewVersionMark();
  void setMenuButtonPicture(const QString& name);
  void setCloudUserButton(bool signedIn);
  static QString cloudUnreachableText();
  void skinButton(class QPushButton* button, const QString& normal, const QString& pressed, const QString& hover);
  void killTimerId(int* id);
  // False when nothing was done (no page, or the user cancelled).
  bool groupRecordFlow(const QString& group, qint64 selector);
  void patrolStep();
  bool standInLogin();
  void applyPendingCloudAnswers();
  void applyPendingCloudList();
  void fetchCloudOwnerText();
  void handleDevAnswerForward(TDevMessageInfo* answer, int command);
  void requestChannelListAgain(ORV_DEV_INFO* dev);
  void requestChannelListAgainCloud(const QString& devId);
  void requestConfig(ORV_DEV_INFO* dev, int code, const char* request);
  DevInfoPtr createCloudDevInfo(const cloudlist::Entry& entry);
  // whole: the list holds every page, so a known device it does not name is
  // removed; a partial list only adds and updates.
  void parseCloudDeviceList(const std::vector<cloudlist::Entry>& list, const std::vector<std::string>& knownIds,
                            bool whole);
  // While a later list is merged, the status views of the devices it
  // touches are refreshed once at its end instead of at every change.
  struct StatusViewBatch;
  bool deferStatusView(ORV_DEV_INFO* dev);
  void removeDeviceByKey(const QString& key, bool cloud);
  void dropCloudDevices();
  // The device layer's status refresh of a record (from any thread).
  static void showDeviceLayerStatus(ORV_DEV_INFO* dev);
  ORV_DEV_INFO* remoteConfigRecordFor(ORV_DEV_INFO* dev);
  void infoBox(const QString& title, const QString& text);
  // The box saying the automatic login stays on (its switch-off was refused).
  void tellAutoLoginKept();
  bool chooseFromList(const QString& title, const QString& prompt, const QStringList& items, QString* chosen);
  class DeviceMutexGuard;

  // Pages and tiles (created after login).
  QWidget* m_pages[kPageCount] = {};
  bool m_pagePending[kPageCount] = {};
  int m_deferredPagesTimerId = 0;
  int m_deferredPagesMaxWaitMs = kDeferredPagesMaxWaitMs;
  QElapsedTimer m_deferredPagesClock;  // started when the login noted them
  bool m_pagesLaidOut = false;         // the login gave the pages their place and showed the current one
  QRect pageArea() const;
  void placePage(int id, QWidget* p);
  // The 12-pixel texts of the widgets under root in points on a wide screen.
  void applyScreenFonts(QWidget* root);
  void buildDeferredPages();
  // The pages as they are: a page not made yet has nothing to update and
  // reads the state when it is made.
  template <class T>
  T* builtPage(int id) const {
    return dynamic_cast<T*>(m_pages[id]);
  }
  ToolPage* m_pageTiles[kPageCount] = {};
  int m_currentPage = 0;

  Ui::MainWindowClass* ui = nullptr;
  LoginConfigBlock m_loginConfig{};
  LiveViewConfig m_liveViewConfig{};
  QMutex m_deviceMutex;
  bool m_deviceMutexHeld = false;

  bool m_closing = false;
  bool m_cloudSignInOpen = false;  // the dialog of a cloud sign-in from the window runs
  bool m_closeRequested = false;
  bool m_loggedIn = false;
  void showUnreadRowsNotice();
  // The recordings of the run before that ended with its process, named once,
  // when the check of what it left is done.
  void showRecordingsLeftNotice();
  void tellRecordingsLeft(const recjournal::Left& left);
  std::unique_ptr<recjournal::LeftCheck> m_leftCheck;
  bool m_versionAnswered = false;
  bool m_newVersionAvailable = false;
  TUpgradeInfo m_pendingUpgradeInfo;
  bool m_upgradeDownloadRunning = false;
  // Verifies and starts a downloaded installer; false (the user told why)
  // when it failed its check, cannot run here or did not start.
  bool startDownloadedInstaller(const QString& file);
  bool m_maximized = true;
  bool m_mousePressed = false;
  int m_resizeRegion = 8;
  QPoint m_dragOffset;
  bool m_devNameSynOsd = false;
  bool m_cloudOnlineStatusReceived = false;
  bool m_liveViewSuspended = false;
  bool m_liveViewRestored = false;
  int m_restoreRearms = 0;
  // Login handles the restore waits for, each with the offline reports seen.
  QHash<int, int> m_restoreWait;
  bool m_restoreDue = false;  // every login answered: the restore runs with the event
  // Logins that had not answered when the panes came back at the deadline:
  // their panes start again once they log in. A LAN NVR stays here until it
  // reported its channels (its panes can start only then), which may come
  // after its login answered and the panes came back.
  QSet<int> m_lateRestore;
  // A cloud account signed in after the live view came back: its stored
  // panes play once its devices are listed (playDueCloudPanes).
  bool m_cloudPanesDue = false;
  int m_restoreDeadlineMs = kRestoreDeadlineMs;
  // The cloud's share permissions answered (for the account signed in now).
  bool m_sharePermissionsKnown = false;
  // Until when the start's restore waits for them (expired: it waits no more).
  QDeadlineTimer m_shareWaitUntil;
  bool m_shareWaited = false;  // the start's restore waits for them (until it says it waited in vain)
  int m_shareWaitMs = kShareWaitMs;
  bool m_autoPatrol = false;
  int m_remoteConfigChannel = -1;
  // The request whose answer opens the remote configuration.
  std::unique_ptr<DeviceRequest> m_remoteConfigAsk;
  RemoteConfigDialogIf* m_remoteConfigDlg = nullptr;
  bool m_remoteConfigOpen = false;
  QJsonArray m_cloudGroups;
  // Sign-outs whose mark has not come through the event queue yet: the cloud
  // answers queued before it are the signed-out session's and are dropped.
  int m_signOutMarks = 0;
  QStringList m_staleCloudGroups;
  QString m_pendingCloudDevList;
  bool m_pendingCloudDevListWhole = true;
  StatusViewBatch* m_statusViewBatch = nullptr;
  // What the cloud lists applied to each listed plain camera, by its cloud
  // number: the record, a hash of its list entry and one of the record's
  // state after the list was applied. A later list whose entry and record
  // are both as they were leaves the device, its status and its views alone.
  struct CloudListApplied {
    int number = 0;
    std::weak_ptr<ORV_DEV_INFO> record;
    uint64_t entry = 0;
    uint64_t state = 0;
    uint32_t pass = 0;  // the last list that named the device (0: none)
  };
  // Sorted by number (lists keep their order from one to the next, so a
  // look-up mostly finds the device right after the one before).
  std::vector<CloudListApplied> m_cloudListApplied;
  size_t m_cloudListSorted = 0;  // the sorted front of m_cloudListApplied
  CloudListApplied* findCloudListApplied(int number, size_t* hint);
  void settleCloudListApplied(uint32_t pass);
  uint32_t m_cloudListPass = 0;
  uint64_t m_cloudListRegistryVersion = 0;  // the registry's version when the last list was applied
  void noteCloudListApplied(int number, const DevInfoPtr& dev, uint64_t entry, uint32_t pass);
  // The lists' device rows are written by the database's writer; their
  // outcome comes back to the window through this link, cut when it goes.
  struct CloudRowWrites;
 public:
  struct CloudRowSource;  // a row as a list collects it
  struct CloudRows;       // the rows a list collects
 private:
  struct CloudRowWriteLink {
    std::shared_ptr<CloudRowWrites> writes;
    ~CloudRowWriteLink();
  };
  CloudRowWriteLink m_cloudRowWrites;
  int m_cloudRowWritesPending = 0;
  void storeCloudRows(CloudRows rows, std::vector<std::weak_ptr<ORV_DEV_INFO>> records);
  void cloudRowsStored(int result, std::vector<DbDevInfo>& rows,
                       const std::vector<std::weak_ptr<ORV_DEV_INFO>>& records);
  QString m_pendingSharePermission;
  // The notices told before the start showed the window (tellInLiveView).
  bool m_holdNotices = false;
  // The client core's session the cloud refused (its generation; 0: none):
  // while it stands, the account button says the sign-in is no longer valid.
  uint64_t m_refusedSession = 0;
  QStringList m_heldNotices;
  QString m_groupPreviewName;
  QList<SearchedAnswer> m_otherSegmentDevices;
  QList<SearchedAnswer> m_conflictDevices;
  QMenu* m_mainMenu = nullptr;
  QMenu* m_cloudUserMenu = nullptr;
  TWidgetAction* m_aboutEntry = nullptr;
  TWidgetAction* m_actBootAutomatic = nullptr;

  int m_watchdogTimerId = 0;
  int m_loginTimerId = 0;
  int m_dataPlanTimerId = 0;
  int m_restoreTimerId = 0;
  int m_groupPreviewTimerId = 0;
  int m_autoPatrolTimerId = 0;
  int m_upgradeCheckTimerId = 0;
  int m_devNameSyncTimerId = 0;
  int m_aliveTimerId = 0;
  int m_loginFallbackTimerId = 0;
  QPixmap m_titlePixmap;
  static pid_t m_watchdogPid;
};
