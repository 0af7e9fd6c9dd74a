#pragma once
// MainWindow: the client's one top-level window.
//
// Its constructor builds the form (logo, page-tile strip, title-bar buttons),
// publishes the window as g_mainWindow, creates the client core, wires the
// core's and the signal hub's signals, skins the title bar and arms the
// one-minute watchdog start. main() then calls startVersionCheck(); the first
// upgrade-check answer starts the login sequence, which shows the window.
//
// Linux forms and choices:
//  - g_appDirPath stays the data root that main() set (ini, database, logs);
//    skin pictures load from the install folder (the executable's folder,
//    "Skin/Default/MainWinodw/") or, when missing there, from the compiled-in
//    resources;
//  - the watchdog is started by its absolute path (<executable folder>/
//    kalwatch, argument "kalmora") and ended by the PID holding its
//    single-instance lock, checked against that path, never by name;
//  - a full-screen start is kept on top with Qt's stay-on-top hint;
//  - the ini's alive stamp (DataAcquision/AppAliveTime) is written every 5 s,
//    which the watchdog's hang test reads;
//  - an installer handed to the close handling runs only after its size and
//    MD5 digest matched the upgrade offer; a file that fails is deleted;
//  - a channel name from the push link renames only cloud records, cut to the
//    record's field.
#include <QJsonArray>
#include <QMainWindow>
#include <QMutex>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sys/types.h>

#include "app/client_config.h"
#include "function/client_types.h"

namespace Ui {
class MainWindowClass;
}

class CDeviceManagement;
class CLocalVideoPlayback;
class CDeviceVideoPlayback;
class CSystemConfig;
class MainView;
class QMenu;
class RecordSchedule;
class RemoteConfigSetting;
class TWidgetAction;
class ToolPage;

// The process-wide flags the constructor sets.
extern bool g_autoStartFlag;
extern bool g_installedFlag;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  void startVersionCheck();
  void applyScreenSizes(bool primaryScreen);

  // The skin picture of the main window: the install folder's, else the
  // compiled-in one.
  static QString skinPath(const QString& name);

  // Inspection (tests).
  Ui::MainWindowClass* form() const { return ui; }
  bool isClosing() const { return m_closing; }
  bool devNameSynOSD() const { return m_devNameSynOSD; }
  int watchdogTimerId() const { return m_watchdogTimerId; }
  int upgradeTimerId() const { return m_upgradeTimerId; }
  bool firstUpgradeAnswerSeen() const { return m_firstUpgradeAnswer; }
  bool cloudOnlineStatusKnown() const { return m_cloudOnlineStatusKnown; }
  const TUpgradeInfo& lastUpgradeOffer() const { return m_lastUpgradeInfo; }
  const QJsonArray& cloudGroups() const { return m_cloudGroups; }
  pid_t watchdogPid() const { return m_watchdogPid; }

  // Ends the process's watchdog (by the PID holding its lock); false when none ran.
  static bool endWatchdog();

 signals:
  void recordScheduleToStop(QString schName, int reason);

 public slots:
  void onLoginTimer(bool autoPlay);
  void onLoginTimer();
  void onLoginAnother();

 private slots:
  void onBtnCloseClicked();
  void onBtnMaxClicked();
  void onBtnMinClicked();
  void onBtnMenuClicked();
  void onBtnCloudUserClicked();
  void onActBootAutomatic();
  void onActLockScreen();
  void onActChangeUser();
  void onActModifyPassword();
  void onActAbout();
  void onClipvane();
  void onActLogoutCloud();
  void slotDevice4GPurchased(QString devSN, QString devID);
  void slotCheckUpgradeVersionResult(int code, QString msg, TUpgradeInfo upgradeVerInfo);
  void slotIgnoreUpgrateNewVer(TUpgradeInfo upgradeVerInfo);
  void slotCancleUpgrateNewVer(TUpgradeInfo upgradeVerInfo);
  void slotCloseApp(bool bRestartApp, QString upgradeFile);
  void slotGetNVRChannelNameResult(QList<TNVR_ChannelInfo> nvrChannelInfoList);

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
  void loadSettings();
  void initWindowFrame();
  void startWatchdogNow();
  void startLoginSequence();
  void setMenuButtonPicture(const QString& name);
  void setCloudUserButton(bool signedIn);
  void skinButton(class QPushButton* button, const QString& normal, const QString& pressed, const QString& hover);
  void killTimerId(int* id);

  // Page tiles and pages (created after login).
  ToolPage* m_toolPages[6] = {};
  CDeviceManagement* m_pDeviceManagement = nullptr;
  CLocalVideoPlayback* m_pLocalPlayback = nullptr;
  CDeviceVideoPlayback* m_pDevicePlayback = nullptr;
  RecordSchedule* m_pRecordSchedule = nullptr;
  CSystemConfig* m_pSystemConfig = nullptr;
  MainView* m_pMainView = nullptr;
  void* m_pFurther = nullptr;
  RemoteConfigSetting* m_pRemoteConfig = nullptr;
  bool m_stateA = false;
  bool m_mousePressed = false;
  int m_pressX = 0, m_pressY = 0;
  int m_hitRegion = 8;
  QMutex m_deviceMutex;
  QWidget* m_pages[6] = {};
  int m_currentPage = 0;
  bool m_maximized = true;
  bool m_stateB = false;
  bool m_patrolAfterAdd = false;
  int m_remoteConfigChannel = -1;
  QMenu* m_mainMenu = nullptr;
  QMenu* m_cloudUserMenu = nullptr;
  int m_cloudRefreshTimerId = 0, m_deviceLoginTimerId = 0, m_restoreTimerId = 0;
  bool m_stateC = false;
  int m_groupPreviewTimerId = 0;
  QString m_groupToPreview;
  int m_patrolTimerId = 0;
  bool m_stateD = false;
  QStringList m_workNames;
  QVector<QPair<qint64, qint64>> m_workItems;
  QList<QString> m_workListA, m_workListB;
  bool m_stateE = false;
  QString m_pendingDeviceListText;
  QJsonArray m_cloudGroups;
  QString m_pendingSharePermissionText;
  Ui::MainWindowClass* ui = nullptr;
  LoginConfigBlock m_loginConfig{};
  LiveViewConfig m_liveViewConfig{};
  int m_watchdogTimerId = 0;
  bool m_firstUpgradeAnswer = false;
  bool m_upgradePutOff = false;
  int m_upgradeTimerId = 0;
  void* m_pFurther2 = nullptr;
  TWidgetAction* m_bootAutomaticAction = nullptr;
  TUpgradeInfo m_lastUpgradeInfo;
  bool m_closing = false;
  bool m_devNameSynOSD = false;
  int m_devNameSyncTimerId = 0;
  QPixmap m_titlePixmap;

  bool m_cloudOnlineStatusKnown = false;
  int m_aliveTimerId = 0;
  static pid_t m_watchdogPid;
};
