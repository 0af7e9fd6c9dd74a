#pragma once
// The first hour of a new user, end to end, under the X server of the test
// run: the device simulator (a camera, an NVR with four channels, a battery
// camera), the local cloud seeded with an account that owns those devices,
// and the real client in this process, built as main() builds it (the main
// window with its built-in pages and login dialog) on an empty data root.
//
// The fixture holds the peers and the running client; the journey is a list
// of steps, each a method here that drives the real widgets as a person
// would (QTest clicks and keys, real mouse drags with xdotool), then checks
// the program's state and a screenshot of the whole screen (kept under
// <build>/journey-shots/<language>/). Steps run in order and each builds on
// the one before; a later area adds its step as one more method and one more
// line in the journey's list.
//
// Modal windows (the login dialog, the lock screen) run their own event
// loop; a step hands the work to be done inside it to whenModal(), which runs
// it as soon as such a window is shown.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QMenu;
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <ostream>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "cloudsim/testing/cloudsim_process.h"
#include "core/dev_info.h"
#include "devsim_process.h"
#include "testenv/wait_until.h"

class MainWindow;
class MainView;
class MainviewDeviceList;
class MainViewConsoleForm;
class MainviewVideoWidget;
class GridPane;
class QCheckBox;
class QProcess;
class QStandardItem;
class QWidget;

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace journey {

// The language a run uses: 1 English (chosen by the installer's ini keys),
// 0 the client's default (Chinese, nothing chosen).
struct Language {
  const char* name;
  int language;
};
inline void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }

// Runs the event loop for ms (only where a user waits, e.g. a held button).
void pumpFor(int ms);

// Runs a fixture's start (start) on the X server without a window manager
// when the case's name says "NoWindowManager" (KALMORA_E2E_NO_WM), with a
// window manager otherwise; the setting is as it was afterwards.
void startWithWindowManagerOfCase(const Language& language, const std::function<void()>& start);

class FirstHourJourney : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ---- the steps, in journey order ----
  void startOnEmptyDataRoot();
  void logInLocalAdmin();
  void seeLocalDevicesFoundOnTheLan();
  void logInCloudByPassword();
  void logInCloudByQrCode();
  void seeDeviceTreeWithLocalAndCloudDevices();
  void dragChannelOntoPaneAndSeeItPlay();
  void switchToFourAndNinePanesAndPage();
  void takeSnapshot();
  void recordTwelveSeconds();
  void recordChannelByStrategyForTwoFileLengths();
  void playRecordingInLocalPlayback();
  void playNvrChannelInDevicePlayback();
  void steerPtz();
  void addDeviceFoundByLanSearchInDeviceManagement();
  void renameChannelAndSeeTheDeviceTitleFollow();
  void chooseDirect3DRenderModeForTheNextStart();
  void upgradeCameraFirmwareInBatchMaintenance();
  void lockAndUnlockScreen();
  void closeAndStartAgainWithLayoutRestored();

  // ---- the client ----
  // Builds the window as main() does and starts its version check (the login
  // follows the cloud's answer).
  void startClient();
  // The title bar's close button: the program's own shutdown, then the
  // window goes as at the end of main().
  void closeClient();
  MainView* liveView() const;
  MainviewDeviceList* deviceList() const;
  MainViewConsoleForm* console() const;
  MainviewVideoWidget* grid() const;
  GridPane* pane(int index) const;
  QStandardItem* treeItemOf(const ORV_DEV_INFO* dev) const;
  // The registry's record of a key (null when none).
  ORV_DEV_INFO* record(const QString& key) const;
  // The local record of a devsim device (key "127.0.0.1:port").
  // The ID the client knows a simulated device by (its serial), for its devsim ID.
  static std::string serialOf(const std::string& devsimId);
  ORV_DEV_INFO* localRecord(const std::string& devsimId) const;
  ORV_DEV_INFO* localChannel(const std::string& devsimId, int channel) const;
  // What the automatic LAN add had to go on, for a step that waited for it
  // in vain: the logins, the search's answers and the registry's records.
  QString lanAddState() const;

  // ---- driving ----
  // Runs action inside the next modal window of class className (or any
  // modal window when null) as soon as it is shown; false when none came
  // within ms. The action must end the window (accept it) or the step fails
  // and the window is closed.
  void whenModal(const char* className, std::function<void(QWidget*)> action, int ms = 20000);
  // Until window's place on the screen has stayed the same for 200 ms (the
  // window manager may move a window again after mapping it), at most ms.
  void waitForSteadyPlace(QWidget* window, int ms = 3000);
  bool modalHandled() const { return m_modalHandled; }
  // A modal window nobody asked for (a message box) fails the step: it is
  // shot, its texts reported and closed, so the journey does not hang.
  void watchForUnexpectedModals();
  // Expects the list of saved files after a snapshot or recording, with
  // every entry in folder; looks at it and closes it.
  void expectResultList(const QString& shotName, const QString& folder);
  // A real mouse drag on the screen (xdotool), through Qt's drag and drop.
  bool mouseDrag(QPoint from, QPoint to);
  void click(QWidget* w);
  // A click on the title bar's cloud user button while a cloud account is
  // signed in; its menu once shown (null, with a failure, when none came).
  QMenu* openCloudUserMenu();
  // In the login dialog dlg: the cloud account's name and password typed as
  // a user types them, its automatic login ticked when autoLogin, then
  // beforeLogin (when given, e.g. a screenshot) and a click on Login. True
  // once the dialog closed; otherwise a failure with the dialog's message.
  bool signInToTheCloudIn(QWidget* dlg, bool autoLogin, const std::function<void()>& beforeLogin = {});
  // Ticks a check box as a person does, on its box (the middle of the
  // widget may lie past a short label, where a click does nothing), and
  // fails unless it is ticked then.
  void tick(QCheckBox* box);
  // Presses the page's tile in the title bar, as a user does; true once the
  // window shows that page (and shown(), when given, holds).
  bool openPage(int pageId, const std::function<bool()>& shown = {});
  // The tree row's centre in screen coordinates (scrolled into view).
  QPoint rowCentre(QStandardItem* item);

  // ---- what the user sees ----
  // A screenshot for the step, kept as <shot dir>/<NN>-<name>.png; the texts
  // of the visible windows are checked with it.
  QImage shot(const QString& name);
  void expectPicture(const QImage& img, QWidget* area, const QString& what);
  void expectDrawn(const QImage& img, QWidget* w, const QString& what);
  QString shotDir() const { return m_shotDir; }

  // ---- peers ----
  void startPeers();
  std::string devicePassword() const { return "journey-dev-pass"; }
  std::string cloudUser() const { return "first@kalmora.test"; }
  std::string cloudPassword() const { return "first-hour-7"; }
  int devsimPort(const std::string& id) { return devsim.port(id); }
  // The run's device and account passwords and the cloud's tokens; with
  // KALMORA_JOURNEY_LOG_DIR set (journey_log_check), they and copies of the
  // data root's log are left there for the check of the journey's logs.
  QStringList secretsOfTheRun() const;
  void leaveLogsForTheCheck(const QStringList& secrets);

  // The peers serve every journey of the process (started by the first);
  // each journey has a data root of its own.
  static oltest::Devsim& sharedDevsim();
  static cloudsim_testing::CloudSimProcess& sharedCloud();
  static QTemporaryDir& peersDir();
  oltest::Devsim& devsim = sharedDevsim();
  cloudsim_testing::CloudSimProcess& cloud = sharedCloud();
  QTemporaryDir home;  // the client's data root
  QString m_shotDir;
  int m_shotNumber = 0;
  QPointer<MainWindow> window;
  std::unique_ptr<QProcess> wm;
  std::vector<QTranslator*> translators;
  bool m_modalHandled = false;
  bool m_resultListClosed = false;  // the snapshot or recording list came and was closed
  bool m_modalArmed = false;
  // Message boxes answered as a user would (a text they hold, the button).
  QList<QPair<QString, int>> m_knownPrompts;
  std::unique_ptr<QTimer> m_modalGuard;
  QString m_recordFolder;
  QString m_recordFile;
  // The channel the recording strategy recorded (its record key) and files.
  QString m_strategyChannelKey;
  // The day the journey began: a run may cross midnight.
  QDate m_startDay;
  QStringList m_strategyFiles;
  QString m_snapshotFile;
  // What played where before the restart (pane index -> record key).
  QMap<int, QString> m_playingBeforeRestart;
  int m_screenNumberBeforeRestart = 0;
  // The render mode saved for the next start (-1 none chosen).
  int m_renderModeAfterRestart = -1;
  QStringList m_latinTexts;
};

}  // namespace journey
