// Start-up after login, pages and tiles, the timers and the live-view
// restore, page switching, and closing with 0 and 777.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QDateTime>
#include <QTest>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QGuiApplication>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/app_start.h"
#include "app/client_config.h"
#include "clienttesting/refused_table.h"
#include "core/module_signal_ctrl.h"
#include "core/store_notices.h"
#include "core/sys_utils.h"
#include "hub_fixture.h"
#include "login/login_config.h"
#include "login/login_globals.h"
#include "mainwindow/mode_tips.h"
#include "mainwindow/translators.h"
#include <unistd.h>

#include "os/autostart.h"
#include "os/data_root.h"
#include "ostradb/cms_db.h"
#include "testenv/text_fit.h"
#include "ui_mainwindow.h"
#include "widgets/action_widget.h"
#include "widgets/tool_page.h"

namespace {

class Startup : public HubTest {
 protected:
  void SetUp() override {
    createPages_ = false;
    HubTest::SetUp();
  }
};

struct FakeLogin : LoginDialogIf {
  CallLog* log;
  bool autoOk, dialogOk;
  FakeLogin(CallLog* l, bool a, bool d) : log(l), autoOk(a), dialogOk(d) {}
  bool tryAutoLogin() override {
    log->add("tryAutoLogin");
    return autoOk;
  }
  void setLoginTypeOnly(bool cloud) override { log->add("setLoginTypeOnly", cloud ? "cloud" : "local"); }
  bool execLogin() override {
    log->add("execLogin");
    return dialogOk;
  }
};

// A cloud account's device list of one camera.
QByteArray cloudListOf(int id) {
  const QJsonObject device{{"devId", id},        {"devSn", QString("SN%1").arg(id)}, {"devName", "Cam"},
                           {"groupId", 7},       {"groupName", "Home"},              {"devIsOnline", 1},
                           {"isCorrectPassword", 1}, {"devType", 1}};
  return QJsonDocument(QJsonArray{device}).toJson(QJsonDocument::Compact);
}

// The login dialog of a cloud sign-in from the window; during() runs while
// it is open (an answer that comes meanwhile).
struct CloudSignIn : FakeLogin {
  using FakeLogin::FakeLogin;
  std::function<void()> during;
  bool execLogin() override {
    g_isCloudLogin = dialogOk;
    if (during) during();
    return FakeLogin::execLogin();
  }
};

// Pages 1-5 registered as plain widgets named "page<id>", the live view as
// the fake; order lists the factories' calls, starts the start hooks' runs.
void registerOrderedPages(QStringList* order, QStringList* starts, FakeLiveView** live, CallLog* log) {
  for (int id : {0, 1, 2, 3, 4, 5}) {
    MainWindow::registerPageFactory(id, [order, id, live, log](MainWindow*) -> QWidget* {
      order->append(QString::number(id));
      if (id == 0) return *live = new FakeLiveView(log);
      auto* page = new QWidget();
      page->setObjectName(QStringLiteral("page%1").arg(id));
      page->setFocusPolicy(Qt::StrongFocus);
      return page;
    });
    MainWindow::registerPageStart(id, [starts, id] { starts->append(QString::number(id)); });
  }
}

// Runs the deferred build's turns (each makes one page) until it is done;
// the number of turns, or -1 when it kept going.
int runDeferredBuild(MainWindow* w) {
  for (int turns = 0; turns < 20; ++turns) {
    if (w->deferredPagesTimerId() == 0) return turns;
    w->fireTimer(w->deferredPagesTimerId());
  }
  return -1;
}

// A cloud list sorts only the pages already made: the device playback page,
// made later, sorts its cloud groups itself when it is made.
TEST_F(Startup, TheDevicePlaybackPageMadeAfterTheLoginSortsItsCloudGroups) {
  MainWindow::setLoginDialogFactory([this]() { return std::unique_ptr<LoginDialogIf>(new FakeLogin(&log_, true, false)); });
  TUpgradeInfo none;
  QMetaObject::invokeMethod(w_.get(), "slotCheckUpgradeVersionResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(TUpgradeInfo, none));
  ASSERT_TRUE(w_->loggedIn());
  ASSERT_TRUE(w_->pagePending(PAGE_DEVICE_PLAYBACK));
  EXPECT_FALSE(log_.has("device.sortGroupItems"));
  ASSERT_NE(w_->page(PAGE_DEVICE_PLAYBACK), nullptr);
  EXPECT_EQ(log_.count("device.sortGroupItems"), 1);
  EXPECT_FALSE(log_.has("local.sortGroupItems")) << "only the page whose groups a list sorts";
}

TEST_F(Startup, TheFirstVersionAnswerLogsInWithTheLiveViewAndTheOtherPagesComeAfterItsFirstPicture) {
  QStringList order, starts;
  registerOrderedPages(&order, &starts, &live_, &log_);
  MainWindow::setLoginDialogFactory([this]() { return std::unique_ptr<LoginDialogIf>(new FakeLogin(&log_, true, false)); });
  TUpgradeInfo none;
  QMetaObject::invokeMethod(w_.get(), "slotCheckUpgradeVersionResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(TUpgradeInfo, none));
  EXPECT_TRUE(w_->loggedIn());
  EXPECT_TRUE(w_->isVisible());
  EXPECT_EQ(order, QStringList{"0"}) << "only the live view comes with the login";
  EXPECT_EQ(starts, (QStringList{"2", "3", "0", "1", "4", "5"})) << "every page's start hook runs with the login";
  EXPECT_TRUE(log_.has("tryAutoLogin"));
  EXPECT_FALSE(log_.has("execLogin")) << "an automatic login shows no dialog";
  EXPECT_NE(w_->loginTimerId(), 0);
  EXPECT_EQ(w_->currentPage(), PAGE_MAIN_VIEW);
  EXPECT_TRUE(w_->existingPage(PAGE_MAIN_VIEW)->isVisible());
  for (int id = 0; id < 6; ++id) {
    ASSERT_NE(w_->pageTile(id), nullptr) << "every page has its tile from the start: " << id;
    EXPECT_EQ(w_->pagePending(id), id != PAGE_MAIN_VIEW) << id;
  }
  ASSERT_NE(w_->deferredPagesTimerId(), 0);

  // The other pages wait for the devices' login pass, the restore and the
  // first picture, in that order.
  addRecord("127.0.0.1", DEV_KIND_LOCAL, 0);
  live_->picturePending = true;
  w_->fireTimer(w_->deferredPagesTimerId());
  EXPECT_EQ(order, QStringList{"0"}) << "the login pass is still to come";
  w_->fireTimer(w_->loginTimerId());
  ASSERT_NE(w_->restoreTimerId(), 0);
  w_->fireTimer(w_->deferredPagesTimerId());
  EXPECT_EQ(order, QStringList{"0"}) << "the restore is still to come";
  w_->restoreLiveView();
  ASSERT_EQ(w_->restoreTimerId(), 0);
  w_->fireTimer(w_->deferredPagesTimerId());
  EXPECT_EQ(order, QStringList{"0"}) << "the first picture is still to come";
  ASSERT_NE(w_->deferredPagesTimerId(), 0) << "it looks again";

  live_->picturePending = false;
  EXPECT_EQ(runDeferredBuild(w_.get()), 5) << "one page a turn";
  EXPECT_EQ(order, (QStringList{"0", "2", "3", "1", "4", "5"}));
  EXPECT_EQ(starts.size(), 6) << "a start hook runs once";
  const QRect area = w_->existingPage(PAGE_MAIN_VIEW)->geometry();
  for (int id = 1; id < 6; ++id) {
    QWidget* page = w_->existingPage(id);
    ASSERT_NE(page, nullptr) << id;
    EXPECT_FALSE(w_->pagePending(id));
    EXPECT_EQ(page->parentWidget(), w_.get());
    EXPECT_FALSE(page->isVisible()) << "made behind the live view: " << id;
    EXPECT_EQ(page->geometry(), area) << "in the place the live view has: " << id;
  }
  EXPECT_EQ(w_->currentPage(), PAGE_MAIN_VIEW);
  EXPECT_TRUE(w_->existingPage(PAGE_MAIN_VIEW)->isVisible());

  // A second answer logs in nothing again.
  QMetaObject::invokeMethod(w_.get(), "slotCheckUpgradeVersionResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(TUpgradeInfo, none));
  EXPECT_EQ(log_.count("tryAutoLogin"), 1);
  EXPECT_EQ(order.size(), 6);
}

// What the login's answers tell comes over the window, shown after the
// login: the notice of a partial device list (it waited for the pages) and
// the notice of what the loads could not read or store. Shown before the
// window, each was a window of its own that the main window covered.
TEST_F(Startup, TheLoginsNoticesAreShownOnceTheWindowIs) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  struct AnsweringLogin : LoginDialogIf {
    MainWindow* w;
    explicit AnsweringLogin(MainWindow* window) : w(window) {}
    bool tryAutoLogin() override {
      // The cloud login's list comes while it runs, before the pages.
      g_isCloudLogin = true;
      setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, "notices@example.com");
      w->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST_PARTIAL, R"([{"devId":1001,"devName":"Cam"}])"));
      noteStoreNotice(QStringLiteral("A row made at the start could not be stored."));
      return true;
    }
    void setLoginTypeOnly(bool) override {}
    bool execLogin() override { return false; }
  };
  MainWindow* window = w_.get();
  MainWindow::setLoginDialogFactory([window]() { return std::unique_ptr<LoginDialogIf>(new AnsweringLogin(window)); });
  struct Shows : QObject {
    MainWindow* w = nullptr;
    CallLog* log = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() != QEvent::Show) return false;
      if (o == w) log->add("window shown");
      if (o->objectName() == QLatin1String("unreadRowsNotice"))
        log->add("unread rows notice shown", w->isVisible() ? "over the window" : "window hidden");
      return false;
    }
  } shows;
  shows.w = window;
  shows.log = &log_;
  qApp->installEventFilter(&shows);
  TUpgradeInfo none;
  QMetaObject::invokeMethod(window, "slotCheckUpgradeVersionResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(TUpgradeInfo, none));
  qApp->removeEventFilter(&shows);
  clearStoreNotices();
  ASSERT_TRUE(w_->loggedIn());
  ASSERT_TRUE(w_->isVisible());
  const QString partial = "showHint:The device list could not be read whole; the devices not in it are kept";
  const int shown = log_.indexOf("window shown");
  ASSERT_GE(shown, 0);
  EXPECT_GT(log_.indexOf(partial), shown) << log_.calls.join(" | ").toStdString();
  EXPECT_EQ(log_.count(partial), 1);
  EXPECT_TRUE(log_.has("unread rows notice shown:over the window")) << log_.calls.join(" | ").toStdString();
  for (QMessageBox* box : w_->findChildren<QMessageBox*>(QStringLiteral("unreadRowsNotice"))) box->close();
  // Once the window is shown, a notice is shown when it is told.
  log_.calls.clear();
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST_FAILED, QByteArray()));
  EXPECT_TRUE(log_.has("showHint:The device list could not be refreshed; the devices shown are kept"));
  g_cloudUserName[0] = '\0';
}

// With devices to log in, their login pass runs with the login, before the
// window is shown (the devices answer while it is painted); without any it
// searches the LAN, and waits for the window's first turn (the zero timer of
// the case above).
TEST_F(Startup, WithDevicesTheLoginPassRunsBeforeTheWindowIsShown) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  MainWindow::setLoginDialogFactory([this]() { return std::unique_ptr<LoginDialogIf>(new FakeLogin(&log_, true, false)); });
  addRecord("127.0.0.1", DEV_KIND_LOCAL, 0);
  struct AtShow : QObject {
    MainWindow* w = nullptr;
    int shows = 0;
    bool deviceAdded = false, restoreArmed = false, passPending = true;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == w && e->type() == QEvent::Show && shows++ == 0) {
        deviceAdded = Global::getInstance()->findDevice("127.0.0.1") != nullptr;
        restoreArmed = w->restoreTimerId() != 0;
        passPending = w->loginTimerId() != 0;
      }
      return false;
    }
  } atShow;
  atShow.w = w_.get();
  w_->installEventFilter(&atShow);
  TUpgradeInfo none;
  QMetaObject::invokeMethod(w_.get(), "slotCheckUpgradeVersionResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(TUpgradeInfo, none));
  w_->removeEventFilter(&atShow);
  ASSERT_TRUE(w_->loggedIn());
  ASSERT_TRUE(w_->isVisible());
  ASSERT_EQ(atShow.shows, 1);
  EXPECT_TRUE(atShow.deviceAdded) << "the device was not logged in when the window was shown";
  EXPECT_TRUE(atShow.restoreArmed) << "the restore waits for the device's answer";
  EXPECT_FALSE(atShow.passPending);
  EXPECT_TRUE(log_.has("setTreeEnabled:0")) << "the tree waits for the restore";
  EXPECT_EQ(w_->loginTimerId(), 0);
}

TEST_F(Startup, APageAskedForBeforeTheDeferredBuildIsMadeThereAndThen) {
  QStringList order, starts;
  registerOrderedPages(&order, &starts, &live_, &log_);
  w_->runLoginSequence();
  ASSERT_EQ(order, QStringList{"0"});
  const QRect area = w_->existingPage(PAGE_MAIN_VIEW)->geometry();

  // The user clicks the tile of the recording schedule.
  QTest::mouseClick(w_->pageTile(PAGE_RECORD_SCHEDULE), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(w_.get(), 0);
  QWidget* schedule = w_->existingPage(PAGE_RECORD_SCHEDULE);
  ASSERT_NE(schedule, nullptr);
  EXPECT_EQ(order, (QStringList{"0", "4"}));
  EXPECT_EQ(w_->currentPage(), PAGE_RECORD_SCHEDULE);
  EXPECT_TRUE(schedule->isVisible());
  EXPECT_FALSE(w_->existingPage(PAGE_MAIN_VIEW)->isVisible());
  EXPECT_EQ(schedule->geometry(), area);
  EXPECT_EQ(w_->focusWidget(), schedule) << "the page shown takes the keyboard focus, as the live view did";

  // Asked for by the window's own steps or a caller: made there and then, behind the current page.
  EXPECT_NE(w_->page(PAGE_SYS_SETTING), nullptr);
  EXPECT_EQ(w_->existingPage(PAGE_SYS_SETTING)->geometry(), area);
  EXPECT_FALSE(w_->existingPage(PAGE_SYS_SETTING)->isVisible());
  EXPECT_EQ(order, (QStringList{"0", "4", "5"}));

  // The deferred build makes the rest, each page once, and leaves the user's page shown.
  w_->setDeferredPagesMaxWaitMs(0);
  EXPECT_EQ(runDeferredBuild(w_.get()), 3);
  EXPECT_EQ(order, (QStringList{"0", "4", "5", "2", "3", "1"}));
  EXPECT_EQ(w_->currentPage(), PAGE_RECORD_SCHEDULE);
  EXPECT_TRUE(schedule->isVisible());
  for (int id : {1, 2, 3, 5}) EXPECT_FALSE(w_->existingPage(id)->isVisible()) << id;
  w_->switchPage(PAGE_MAIN_VIEW);
  EXPECT_TRUE(w_->existingPage(PAGE_MAIN_VIEW)->isVisible());
  EXPECT_FALSE(schedule->isVisible());
}

TEST_F(Startup, TheDeferredPagesWaitForTheFirstPictureOnlyForAWhile) {
  QStringList order, starts;
  registerOrderedPages(&order, &starts, &live_, &log_);
  w_->runLoginSequence();
  live_->picturePending = true;  // a camera that never sends a picture
  w_->fireTimer(w_->loginTimerId());
  w_->setDeferredPagesMaxWaitMs(0);
  EXPECT_EQ(runDeferredBuild(w_.get()), 5);
  EXPECT_EQ(order.size(), 6);
}

TEST_F(Startup, ClosingBeforeTheDeferredBuildMakesNoPageToEndIt) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  int made = 0;
  MainWindow::registerPageFactory(PAGE_LOCAL_PLAYBACK, [this, &made](MainWindow*) -> QWidget* {
    ++made;
    return local_ = new FakePlayback(&log_, "local");
  });
  MainWindow::registerPageFactory(PAGE_RECORD_SCHEDULE, [this, &made](MainWindow*) -> QWidget* {
    ++made;
    return schedule_ = new FakeRecordSchedule(&log_);
  });
  w_->runLoginSequence();
  addRecord("127.0.0.1", DEV_KIND_LOCAL, 0);  // the login pass and the restore come before the pages
  ASSERT_NE(w_->deferredPagesTimerId(), 0);
  QTimer::singleShot(0, [] { emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, QString()); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(made, 0) << "the close does not make the pages it would end";
  EXPECT_FALSE(log_.has("local.closeReplayWindow"));
  EXPECT_FALSE(log_.has("stopAllStrategies"));
  EXPECT_EQ(w_->deferredPagesTimerId(), 0);
}

TEST_F(Startup, PagesThatAreNotBuiltGetNoTileAndNoMenuEntry) {
  MainWindow::clearFactories();
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->runLoginSequence();  // the stand-in login: the local account
  EXPECT_TRUE(g_isLocalLogin);
  EXPECT_NE(w_->pageTile(PAGE_MAIN_VIEW), nullptr);
  for (int id = 1; id < 6; ++id) {
    EXPECT_EQ(w_->pageTile(id), nullptr) << id;
    EXPECT_EQ(w_->page(id), nullptr) << id;
  }
  w_->buildMainMenu();
  QStringList entries;
  for (QAction* a : w_->mainMenu()->actions())
    if (!a->isSeparator()) entries.append(a->text());
  for (const char* missing : {"About", "login local account"}) EXPECT_FALSE(entries.contains(missing)) << missing;
  // The password change is built in and offered to a local login.
  EXPECT_TRUE(entries.contains("modify local password"));
  EXPECT_TRUE(entries.contains("Boot Automatic"));
  EXPECT_TRUE(entries.contains("Change user"));
  EXPECT_FALSE(w_->form()->m_btnCloudUser->isEnabled()) << "without a login dialog the button only shows the state";
}

// Making the window rewrites no ini (each rewrite waits for the disk, which
// the first picture should not): the ini's alive stamp comes with the
// window's alive timer.
TEST_F(Startup, TheWindowStampsTheIniWithItsAliveTimerNotWhenItIsMade) {
  const QString ini = ClientConfig::getInstance()->iniPath();
  ASSERT_FALSE(ini.isEmpty());
  w_.reset();
  const QByteArray before = "; not rewritten\n[DataAcquision]\nAppAliveTime=2001-02-03 04:05:06\n";
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(before);
  }
  w_.reset(new MainWindow());
  MainWindow::setLoginDialogFactory(nullptr);
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "making the window rewrote the ini";
  }
  ASSERT_NE(w_->aliveTimerId(), 0);
  w_->fireTimer(w_->aliveTimerId());
  const QString stamp = ClientConfig::getInstance()->textValue("DataAcquision/AppAliveTime");
  const QDateTime at = QDateTime::fromString(stamp, QString::fromLatin1(ClientConfig::kDateTimePattern));
  ASSERT_TRUE(at.isValid()) << stamp.toStdString();
  EXPECT_LE(std::abs(at.secsTo(QDateTime::currentDateTime())), 60) << stamp.toStdString();
}

TEST_F(Startup, TheLoginStartsWithoutAVersionAnswer) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->startVersionCheck();
  ASSERT_NE(w_->loginFallbackTimerId(), 0);
  EXPECT_FALSE(w_->loggedIn());
  w_->fireTimer(w_->loginFallbackTimerId());
  EXPECT_TRUE(w_->loggedIn()) << "an unreachable upgrade service does not keep the client shut";
  EXPECT_EQ(w_->loginFallbackTimerId(), 0);
}

TEST_F(Startup, ACancelledLoginEndsTheClient) {
  MainWindow::setLoginDialogFactory([this]() { return std::unique_ptr<LoginDialogIf>(new FakeLogin(&log_, false, false)); });
  QSignalSpy close(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp);
  QObject::disconnect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, w_.get(), nullptr);
  w_->runLoginSequence();
  EXPECT_TRUE(log_.has("execLogin"));
  EXPECT_FALSE(w_->loggedIn());
  ASSERT_EQ(close.count(), 1);
  EXPECT_FALSE(close[0][0].toBool());
}

// The title bar's account button adds the kind of account not logged in yet.
// After a local login the pages that hold local data take it in: the added
// devices of device management and the local account's recording
// strategies; after a cloud login the data-plan refresh starts.
TEST_F(Startup, AddingTheOtherAccountRefreshesThePagesOfItsKind) {
  const struct {
    bool cloudLoggedIn;  // a cloud account is in: the dialog offers the local one
    bool accepted;
    const char* kind;
    QStringList expected;
    QStringList absent;
  } table[] = {
      {true, false, "local", {}, {"onAccountLoggedIn:local", "reloadStrategies", "refreshDevList", "updateLoginModeView"}},
      {false, false, "cloud", {}, {"onAccountLoggedIn:cloud", "updateLoginModeView"}},
      {true, true, "local",
       {"onAccountLoggedIn:local", "refreshDevList", "reloadStrategies", "updateLoginModeView"},
       {"onAccountLoggedIn:cloud"}},
      // Last: its data-plan timer stays.
      {false, true, "cloud",
       {"onAccountLoggedIn:cloud", "updateLoginModeView"},
       {"reloadStrategies", "refreshDevList"}},
  };
  w_->createPages();
  for (const auto& row : table) {
    SCOPED_TRACE(std::string(row.kind) + (row.accepted ? " accepted" : " rejected"));
    log_.calls.clear();
    g_isCloudLogin = row.cloudLoggedIn;
    g_isLocalLogin = !row.cloudLoggedIn;
    const bool ok = row.accepted;
    MainWindow::setLoginDialogFactory([this, ok]() { return std::unique_ptr<LoginDialogIf>(new FakeLogin(&log_, false, ok)); });
    w_->onLoginAnother();
    EXPECT_TRUE(log_.has(QStringLiteral("setLoginTypeOnly:") + row.kind)) << log_.calls.join(' ').toStdString();
    for (const QString& c : row.expected) EXPECT_TRUE(log_.has(c)) << c.toStdString();
    for (const QString& c : row.absent) EXPECT_FALSE(log_.has(c)) << c.toStdString();
    EXPECT_EQ(w_->dataPlanTimerId() != 0, row.accepted && !row.cloudLoggedIn) << "the data-plan refresh";
    MainWindow::setLoginDialogFactory(nullptr);
  }
}

// A device list that waited for the login is applied once, for the account
// signed in then: a cloud sign-in made later from the window applies only its
// own list. Here the list that waited at the start is that of a cloud sign-in
// the user left for the local login (no cloud account came in).
TEST_F(Startup, ALaterCloudSignInAppliesOnlyItsOwnList) {
  const auto list = cloudListOf;
  MainWindow::setLoginDialogFactory([this]() { return std::unique_ptr<LoginDialogIf>(new FakeLogin(&log_, true, false)); });
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, list(1001)));
  ASSERT_FALSE(w_->pendingCloudDevList().isEmpty()) << "the list waits for the pages";
  w_->runLoginSequence();
  ASSERT_TRUE(w_->loggedIn());
  EXPECT_TRUE(w_->pendingCloudDevList().isEmpty());
  EXPECT_FALSE(reg_->devInfo("1001")) << "a list with no cloud account signed in was applied";

  setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, "later@example.com");
  MainWindow::setLoginDialogFactory([this]() { return std::unique_ptr<LoginDialogIf>(new CloudSignIn(&log_, false, true)); });
  w_->onLoginAnother();
  ASSERT_TRUE(g_isCloudLogin);
  EXPECT_FALSE(reg_->devInfo("1001")) << "the sign-in applied the list that waited at the start";
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, list(2002)));
  EXPECT_TRUE(reg_->devInfo("2002")) << "the sign-in's own list";
  EXPECT_FALSE(reg_->devInfo("1001"));
  MainWindow::setLoginDialogFactory(nullptr);
}

// A cloud sign-in from the window after the live view came back (a start
// with the local account alone): the account's panes play once its list and
// the cloud's online states are in, in whichever order they come, and once.
TEST_F(Startup, ALaterCloudSignInPlaysTheAccountsPanesOnceItsDevicesAreIn) {
  enum Order { StatusThenList, StatusThenListDuringTheDialog, ListThenStatus };
  for (Order order : {StatusThenList, StatusThenListDuringTheDialog, ListThenStatus}) {
    SCOPED_TRACE(order);
    TearDown();
    HubTest::SetUp();
    MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
    w_->createPages();
    g_isLocalLogin = true;
    g_isCloudLogin = false;
    w_->restoreLiveView();
    ASSERT_TRUE(w_->liveViewRestored());
    const QByteArray list = cloudListOf(1001);
    if (order != ListThenStatus) post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
    setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, "later@example.com");
    MainWindow::setLoginDialogFactory([&]() {
      auto* dlg = new CloudSignIn(&log_, false, true);
      if (order == StatusThenListDuringTheDialog)
        dlg->during = [&] { w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, list)); };
      return std::unique_ptr<LoginDialogIf>(dlg);
    });
    log_.calls.clear();
    w_->onLoginAnother();
    ASSERT_TRUE(g_isCloudLogin);
    if (order != StatusThenListDuringTheDialog) {
      EXPECT_FALSE(log_.has("restoreDevicePlayStatus:1001")) << "before the account's devices are in";
      w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, list));
    }
    if (order == ListThenStatus) post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
    ASSERT_TRUE(reg_->devInfo("1001"));
    EXPECT_EQ(log_.count("restoreDevicePlayStatus:1001"), 1) << log_.calls.join(' ').toStdString();
    // A later list or status (the periodic refresh) is no restore.
    w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, list));
    post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
    EXPECT_EQ(log_.count("restoreDevicePlayStatus:1001"), 1);
    MainWindow::setLoginDialogFactory(nullptr);
  }
  // While the device playback page holds the cloud's streams nothing plays;
  // the return to the live view plays the panes, once.
  post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
  w_->suspendLiveViewForPlayback(0);
  QMetaObject::invokeMethod(w_.get(), "onActLogoutCloud");
  ASSERT_FALSE(g_isCloudLogin);
  QCoreApplication::processEvents();  // the sign-out's mark on the answers still queued
  MainWindow::setLoginDialogFactory([&]() { return std::unique_ptr<LoginDialogIf>(new CloudSignIn(&log_, false, true)); });
  log_.calls.clear();
  w_->onLoginAnother();
  w_->onCloudDeviceAuxResponse(cloudAnswer(AUX_CLOUD_DEVICE_LIST, cloudListOf(1001)));
  post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
  ASSERT_TRUE(reg_->devInfo("1001"));
  EXPECT_FALSE(log_.has("restoreDevicePlayStatus:1001")) << "played while the live view is suspended";
  w_->switchPage(PAGE_MAIN_VIEW);
  EXPECT_TRUE(log_.has("restoreCloudPlayStatus:1"));
  post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
  EXPECT_FALSE(log_.has("restoreDevicePlayStatus:1001")) << "played again after the return's restore";
  MainWindow::setLoginDialogFactory(nullptr);
}

TEST_F(Startup, TheLoginPassLogsInDevicesAndStartsTheRestore) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->createPages();
  DevInfoPtr dual = addRecord("127.0.0.1", DEV_KIND_LOCAL, 0, 2, DEV_FEATURE_MULTI_CHANNEL);
  dual->devPort = 1;
  DevInfoPtr channel = addRecord("127.0.0.1-CH-9", DEV_KIND_LOCAL_NVR);
  channel->channelNo = 9;
  w_->onLoginTimer(true);
  EXPECT_NE(reg_->devInfo("127.0.0.1-CH-2"), nullptr) << "a multi-channel device gets its channel records";
  EXPECT_TRUE(log_.has("addChannelItems:127.0.0.1"));
  EXPECT_TRUE(log_.has("setTreeEnabled:0"));
  EXPECT_NE(w_->restoreTimerId(), 0);
  EXPECT_NE(Global::getInstance()->findDevice("127.0.0.1"), nullptr);
}

TEST_F(Startup, TheRestoreWaitsForTheCloudStatusOnlyForAWhile) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->createPages();
  g_isCloudLogin = true;
  for (int i = 0; i < MainWindow::kMaxRestoreRearms; ++i) {
    w_->restoreLiveView();
    ASSERT_FALSE(w_->liveViewRestored()) << i;
    ASSERT_NE(w_->restoreTimerId(), 0);
  }
  w_->restoreLiveView();
  EXPECT_TRUE(w_->liveViewRestored()) << "no 1025 event: the restore goes ahead after the bounded wait";
  EXPECT_EQ(w_->restoreTimerId(), 0);
  EXPECT_LT(log_.indexOf("restoreCloudPlayStatus:0"), log_.indexOf("restoreLocalPlayStatus:0"));
  EXPECT_TRUE(log_.has("setTreeEnabled:1"));
}

// A start without the cloud: the live view's restore names the cloud
// accounts of the last logins (password and QR code), once each, so that
// their panes say why they stay empty; with the cloud signed in it names none.
TEST_F(Startup, TheRestoreWithoutTheCloudNamesTheLastCloudAccounts) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->createPages();
  LoginSettings before;
  loadLoginSettings(&before);
  LoginSettings s = before;
  s.cloudLastUser = "first@kalmora.test";
  s.scanLastUser = "first@kalmora.test";
  ASSERT_TRUE(saveLoginSettings(s));
  g_isLocalLogin = true;
  g_isCloudLogin = false;
  w_->restoreLiveView();
  EXPECT_TRUE(log_.has("showCloudSignInNotes:first@kalmora.test")) << log_.calls.join(' ').toStdString();

  s.scanLastUser = "scan@kalmora.test";
  ASSERT_TRUE(saveLoginSettings(s));
  w_->restoreLiveView();
  EXPECT_TRUE(log_.has("showCloudSignInNotes:first@kalmora.test,scan@kalmora.test"));

  log_.calls.clear();
  g_isCloudLogin = true;
  post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
  w_->restoreLiveView();
  EXPECT_FALSE(log_.calls.join(' ').contains("showCloudSignInNotes")) << log_.calls.join(' ').toStdString();
  saveLoginSettings(before);
}

TEST_F(Startup, TheRestoreRunsAtOnceOnceTheStatusCame) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->createPages();
  g_isCloudLogin = true;
  post(EVENT_CLOUD_ONLINE_STATUS, 0, 0);
  w_->restoreLiveView();
  EXPECT_TRUE(w_->liveViewRestored());
  EXPECT_EQ(w_->restoreRearms(), 0);
}

TEST_F(Startup, SwitchingPagesStopsThePlaybackOfTheOthers) {
  createPages_ = true;
  TearDown();
  HubTest::SetUp();
  w_->switchPage(PAGE_DEVICE_PLAYBACK);
  EXPECT_TRUE(log_.has("local.stopAllPlayback"));
  device_->downloading = true;
  log_.calls.clear();
  w_->switchPage(PAGE_DEVICE_MANAGE);
  EXPECT_EQ(w_->currentPage(), PAGE_DEVICE_MANAGE) << "leaving for page 1 asks nothing";
  EXPECT_FALSE(log_.has("device.stopAllPlayback"));
  device_->downloading = false;
  w_->suspendLiveViewForPlayback(0);
  live_->patrolling = true;
  w_->switchPage(PAGE_MAIN_VIEW);
  EXPECT_EQ(log_.count("restoreLocalPlayStatus:1"), 1) << "the suspended live view is restored once";
  w_->switchPage(PAGE_MAIN_VIEW);
  EXPECT_EQ(log_.count("restoreLocalPlayStatus:1"), 1);
}

TEST_F(Startup, ChangeOfUserTurnsAutomaticLoginOffAndRestarts) {
  cms_db_saveJsonData("SystemConfig",
                      R"({"LoginConfig":{"LocalUser":{"AutoLogin":true,"Name":"admin"},"CloudUser":{"AutoLogin":true}}})");
  QSignalSpy close(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp);
  QObject::disconnect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, w_.get(), nullptr);
  QMetaObject::invokeMethod(w_.get(), "onActChangeUser");
  ASSERT_EQ(close.count(), 1);
  EXPECT_TRUE(close[0][0].toBool());
  std::string stored;
  ASSERT_EQ(cms_db_loadJsonData("SystemConfig", stored), 0);
  const QJsonObject login =
      QJsonDocument::fromJson(QByteArray::fromStdString(stored)).object().value("LoginConfig").toObject();
  for (const char* who : {"LocalUser", "CloudUser", "ScanCodeUser"})
    EXPECT_FALSE(login.value(who).toObject().value("AutoLogin").toBool(true)) << who;
  EXPECT_EQ(login.value("LocalUser").toObject().value("Name").toString(), "admin") << "other keys are kept";
}

TEST_F(Startup, CloudLogoutKeepsTheLocalLogin) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->createPages();
  cms_db_saveJsonData("SystemConfig",
                      R"({"LoginConfig":{"LocalUser":{"AutoLogin":true},"CloudUser":{"AutoLogin":true}}})");
  g_isCloudLogin = true;
  QMetaObject::invokeMethod(w_.get(), "onActLogoutCloud");
  EXPECT_FALSE(g_isCloudLogin);
  EXPECT_TRUE(log_.has("resetCloudSection"));
  EXPECT_EQ(w_->form()->m_btnCloudUser->text(), "Not Logged In");
  std::string stored;
  ASSERT_EQ(cms_db_loadJsonData("SystemConfig", stored), 0);
  const QJsonObject login =
      QJsonDocument::fromJson(QByteArray::fromStdString(stored)).object().value("LoginConfig").toObject();
  EXPECT_TRUE(login.value("LocalUser").toObject().value("AutoLogin").toBool());
  EXPECT_FALSE(login.value("CloudUser").toObject().value("AutoLogin").toBool(true));
}

// A change of user or a cloud logout whose switch-off of the automatic
// login the database refuses (the file locked by another program, a full
// disk) says so: the next start would log in again.
TEST_F(Startup, ARefusedSwitchOffOfTheAutomaticLoginIsTold) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->createPages();
  QObject::disconnect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, w_.get(), nullptr);
  const QString told = "box:The automatic login could not be turned off, so the next start may log in again.";
  for (const char* action : {"onActChangeUser", "onActLogoutCloud"}) {
    SCOPED_TRACE(action);
    ASSERT_EQ(cms_db_saveJsonData("SystemConfig", R"({"LoginConfig":{"CloudUser":{"AutoLogin":true}}})"), 0);
    log_.calls.clear();
    g_isLocalLogin = true;
    g_isCloudLogin = true;
    {
      clienttesting::RefusedTable refused(ClientConfig::getInstance()->databasePath(), "json_data");
      ASSERT_TRUE(refused.ok());
      QMetaObject::invokeMethod(w_.get(), action);
    }
    EXPECT_TRUE(log_.has(told)) << log_.calls.join(" | ").toStdString();
    // With room the switch-off is stored and nothing is said.
    log_.calls.clear();
    g_isCloudLogin = true;
    QMetaObject::invokeMethod(w_.get(), action);
    EXPECT_FALSE(log_.has(told));
    std::string stored;
    ASSERT_EQ(cms_db_loadJsonData("SystemConfig", stored), 0);
    EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(stored))
                     .object().value("LoginConfig").toObject().value("CloudUser").toObject().value("AutoLogin")
                     .toBool(true));
  }
}

TEST_F(Startup, CloseEndsTheEventLoopWithZeroOrTheRestartCode) {
  for (bool restart : {false, true}) {
    if (!w_) HubTest::SetUp();
    QTimer::singleShot(0, [restart]() { emit ModuleSignalCtrl::getInstance()->signalCloseApp(restart, QString()); });
    const int code = QCoreApplication::exec();
    EXPECT_EQ(code, restart ? kRestartExitCode : 0);
    EXPECT_TRUE(w_->isClosing());
    EXPECT_EQ(g_clientFunction, nullptr);
    TearDown();
  }
}

TEST_F(Startup, UpgradeOffersAreMarkedAndIgnoredVersionsCleared) {
  TUpgradeInfo offer;
  offer.versionCode = 57;
  offer.version = "1.0.57";
  offer.downloadUrl = "http://127.0.0.1:1/setup";
  QMetaObject::invokeMethod(w_.get(), "slotCheckUpgradeVersionResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(TUpgradeInfo, offer));
  EXPECT_TRUE(w_->newVersionAvailable());
  QMetaObject::invokeMethod(w_.get(), "slotIgnoreUpgrateNewVer", Q_ARG(TUpgradeInfo, offer));
  EXPECT_EQ(ClientConfig::getInstance()->getIgnoreVersion(), 57);
  EXPECT_FALSE(w_->newVersionAvailable());
  QMetaObject::invokeMethod(w_.get(), "slotCheckUpgradeVersionResult", Q_ARG(int, 0), Q_ARG(QString, QString()),
                            Q_ARG(TUpgradeInfo, offer));
  EXPECT_FALSE(w_->newVersionAvailable()) << "an ignored version is not offered again";
  ClientConfig::getInstance()->setIgnoreVersion(0);
}

TEST_F(Startup, RepairModePromptGeometryAndChoices) {
  ModeTips tips(2);
  EXPECT_EQ(tips.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
  const int w = tips.width(), h = tips.height();
  EXPECT_EQ(tips.repairButton()->geometry(), QRect(w / 5, 9 * (h / 10) - 5, w / 4, h / 10));
  EXPECT_EQ(tips.ordinaryButton()->geometry(), QRect(3 * (w / 5), 9 * (h / 10) - 5, w / 4, h / 10));
  int flags = 0x0F;
  setConfigItem(CFG_ITEM_RUN_MODE, &flags);
  tips.remindBox()->setChecked(true);
  tips.repairButton()->click();
  getConfigItem(CFG_ITEM_RUN_MODE, &flags);
  EXPECT_EQ(flags, 0x1F);
  ModeTips back(2);
  back.ordinaryButton()->click();
  getConfigItem(CFG_ITEM_RUN_MODE, &flags);
  EXPECT_EQ(flags, 0);
}

// At the window's least width (1024, as a user can drag it) every page tile
// shows its caption whole in every language ("Device Video Playback" was cut
// at the tiles' 120 pixels), and the tiles stay inside the window.
TEST_F(Startup, ThePageTilesShowTheirCaptionsWholeAtTheLeastWidth) {
  for (int id = 0; id < 6; ++id) MainWindow::registerPageFactory(id, [](MainWindow*) { return new QWidget(); });
  for (const char* lang : {"zh", "en", "turkey", "ru"}) {
    SCOPED_TRACE(lang);
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    QCoreApplication::installTranslator(&t);
    w_.reset(new MainWindow());
    g_isLocalLogin = true;
    w_->createPages();
    w_->layoutPageTiles(false);
    w_->resize(1024, 768);
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_.get()));
    QApplication::processEvents();
    for (int id = 0; id < 6; ++id) {
      ToolPage* tile = w_->pageTile(id);
      ASSERT_NE(tile, nullptr) << id;
      const QStringList cut = testenv::cutTexts(tile);
      EXPECT_TRUE(cut.isEmpty()) << w_->width() << " px wide: " << cut.join('\n').toStdString();
      EXPECT_LE(tile->mapTo(w_.get(), QPoint(tile->width(), 0)).x(), w_->width()) << tile->getText().toStdString();
    }
    if (qEnvironmentVariableIsSet("GRAB_DIR"))
      w_->grab(QRect(0, 0, w_->width(), 90)).save(qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/page_tiles_%1.png").arg(lang));
    w_.reset();
    QCoreApplication::removeTranslator(&t);
  }
}

TEST_F(Startup, TheLayoutFollowsTheScreenAndTheWindowState) {
  MainWindow::registerPageFactory(PAGE_MAIN_VIEW, [this](MainWindow*) { return live_ = new FakeLiveView(&log_); });
  w_->createPages();
  w_->resize(1500, 900);
  w_->layoutPages(true);
  EXPECT_EQ(w_->page(PAGE_MAIN_VIEW)->geometry(), QRect(1, 82, 1498, 818)) << "maximized: (1, 82, w - 2, h - 82)";
  EXPECT_TRUE(log_.has("liveUpdateLayout"));
  const int s = std::max(QGuiApplication::primaryScreen()->geometry().width() / 100, 15);
  EXPECT_EQ(w_->form()->m_btnClose->size(), QSize(s, s));
  EXPECT_EQ(w_->form()->m_lbFactorymodetips->height(), 80 - s);
}

}  // namespace

namespace {

TEST(Translators, LanguageChoiceAndCatalogues) {
  struct Case {
    bool install, stored;
    int storedLanguage, installerLanguage, expectLanguage, expectFiles;
  } cases[] = {
      {true, true, 3, 2, 2, 2},    // first start after an installation: the installer's language
      {false, true, 3, 2, 3, 3},   // later starts: the stored item 15
      {false, false, 3, 2, 0, 0},  // nothing stored: the default language and its files
  };
  for (const Case& c : cases) {
    const LanguageChoice l = chooseLanguage(c.install, c.stored, c.storedLanguage, c.installerLanguage, 0);
    EXPECT_EQ(l.language, c.expectLanguage);
    EXPECT_EQ(l.files, c.expectFiles);
  }
  EXPECT_EQ(translationFilesFor(0), (QStringList{"kalmora_zh", "qt_zh_CN"}));
  EXPECT_EQ(translationFilesFor(2), (QStringList{"kalmora_turkey", "qt_tr"}));
  EXPECT_EQ(translationFilesFor(3), (QStringList{"kalmora_ru", "qt_ru"}));
  EXPECT_EQ(translationFilesFor(1), QStringList{"kalmora_en"});
  EXPECT_TRUE(translationFilesFor(4).isEmpty());
}

// Qt's own texts in a translated language: the standard buttons of a question
// come from Qt's catalogue of that language, and Qt's calendars take the
// language's day names.
TEST(Translators, QtsOwnButtonsAndCalendarsSpeakTheLanguage) {
  const struct {
    int language;
    const char* yes;  // what the Yes button says, without its mnemonic
    const char* monday;
  } cases[] = {{0, "\u662f", "\u5468\u4e00"}, {2, "Evet", "Pzt"}, {3, "\u0414\u0430", "\u043f\u043d"}};
  for (const auto& c : cases) {
    const QStringList files = translationFilesFor(c.language);
    ASSERT_EQ(files.size(), 2) << c.language;
    QTranslator qt;
    ASSERT_TRUE(qt.load(files.at(1), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        << files.at(1).toStdString() << ": Qt's catalogues (qttranslations5-l10n, scripts/install-deps.sh)";
    QCoreApplication::installTranslator(&qt);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    const QString yes = box.button(QMessageBox::Yes)->text().remove('&');
    const QString no = box.button(QMessageBox::No)->text().remove('&');
    QCoreApplication::removeTranslator(&qt);
    EXPECT_TRUE(yes.contains(QString::fromUtf8(c.yes))) << c.language << " " << yes.toStdString();
    EXPECT_FALSE(no.contains("No")) << c.language << " " << no.toStdString();
    const QLocale locale = localeFor(c.language);
    EXPECT_TRUE(locale.dayName(1, QLocale::ShortFormat).startsWith(QString::fromUtf8(c.monday), Qt::CaseInsensitive))
        << c.language << " " << locale.dayName(1, QLocale::ShortFormat).toStdString();
  }
}

}  // namespace

namespace {

// The main menu follows the login: a local login offers the password change
// (and the export tool when it is installed), a cloud-only login the local
// login; About stands after a separator. Each entry is drawn by its own
// widget, and a click on it runs the entry and closes the menu.
TEST_F(Startup, TheMainMenuFollowsTheLoginAndItsEntriesRunWhenClicked) {
  int aboutOpened = 0;
  MainWindow::setAboutBox([&aboutOpened](MainWindow*, const TUpgradeInfo&) { ++aboutOpened; });
  MainWindow::setLoginDialogFactory([this]() { return std::unique_ptr<LoginDialogIf>(new FakeLogin(&log_, false, false)); });
  setLoginPassword(g_localUserPassword, "local-pw");  // the lock can be ended
  const struct {
    bool local;
    QStringList entries;  // "-" a separator
  } table[] = {
      {false, {"Boot Automatic", "Lock screen", "Change user", "login local account", "-", "About"}},
      {true, {"Boot Automatic", "Lock screen", "Change user", "modify local password", "-", "About"}},
  };
  for (const auto& row : table) {
    g_isLocalLogin = row.local;
    g_isCloudLogin = !row.local;
    w_->buildMainMenu();
    QStringList entries;
    for (QAction* a : w_->mainMenu()->actions()) {
      if (a->text() == "Clipvane") continue;  // only where it is installed
      entries.append(a->isSeparator() ? "-" : a->text());
      if (!a->isSeparator()) {
        EXPECT_NE(qobject_cast<TWidgetAction*>(a), nullptr) << a->text().toStdString();
      }
    }
    EXPECT_EQ(entries, row.entries) << (row.local ? "local" : "cloud");
  }
  setLoginPassword(g_localUserPassword, "");

  w_->show();
  w_->buildMainMenu();
  QMenu* menu = w_->mainMenu();
  menu->popup(w_->mapToGlobal(QPoint(100, 100)));
  ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
  TWidgetAction* about = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "About") about = qobject_cast<TWidgetAction*>(a);
  ASSERT_NE(about, nullptr);
  QWidget* label = about->actionWidget()->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(aboutOpened, 1) << "the entry runs its slot";
  EXPECT_TRUE(waitUntil([menu] { return !menu->isVisible(); })) << "and the menu closes";
}

TEST_F(Startup, TitleBarButtonsAsAUserPressesThem) {
  QSignalSpy close(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp);
  QObject::disconnect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, w_.get(), nullptr);
  w_->show();
  QTest::mouseClick(w_->form()->m_btnClose, Qt::LeftButton);
  ASSERT_EQ(close.count(), 1) << "the close button ends the client";
  EXPECT_FALSE(close[0][0].toBool());

  QTest::mouseClick(w_->form()->m_btnMenu, Qt::LeftButton);
  ASSERT_NE(w_->mainMenu(), nullptr);
  EXPECT_TRUE(waitUntil([this] { return w_->mainMenu()->isVisible(); }));
  QStringList entries;
  for (QAction* a : w_->mainMenu()->actions()) entries.append(a->text());
  EXPECT_EQ(entries.first(), "Boot Automatic");
  EXPECT_TRUE(w_->mainMenu()->actions().first()->isCheckable());
  w_->mainMenu()->hide();
}

// "Boot Automatic" marks the choice only once the desktop's autostart entry
// was written or removed; an entry that cannot be written (the config folder
// is a file here) leaves the mark as it was and says so.
TEST_F(Startup, BootAutomaticFollowsTheAutostartEntryAsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
  const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  struct RestoreXdg {
    QByteArray value;
    bool had;
    ~RestoreXdg() { had ? qputenv("XDG_CONFIG_HOME", value) : qunsetenv("XDG_CONFIG_HOME"); }
  } restore{savedXdg, hadXdg};
  QStringList told;
  MainWindow::setInfoBox([&](QWidget*, const QString&, const QString& text) { told << text; });
  const bool before = g_autoStartFlag;
  struct RestoreFlag {
    bool value;
    ~RestoreFlag() { g_autoStartFlag = value; }
  } restoreFlag{before};

  auto entry = [this]() -> QAction* {
    w_->buildMainMenu();
    for (QAction* a : w_->mainMenu()->actions())
      if (a->text() == "Boot Automatic") return a;
    return nullptr;
  };
  const QString desktopFile = dir.path() + "/cfg/autostart/Kalmora.desktop";

  struct Case {
    const char* what;
    bool writable;   // the config folder can be made
    bool start;      // the flag before the click
    bool after;      // the flag and the mark after it
    bool toldUser;
    bool fileAfter;  // the desktop entry exists afterwards
  };
  const Case cases[] = {
      {"turned on", true, false, true, false, true},
      {"turned off", true, true, false, false, false},
      {"cannot be written", false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    const QString cfg = dir.path() + "/cfg";
    if (c.writable) {
      QDir().mkpath(cfg);
    } else {
      QFile f(cfg);  // a plain file where the folder would be made
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_CONFIG_HOME", cfg.toUtf8());
    if (c.start && c.writable) {
      ASSERT_TRUE(setAutoStart());
    }
    g_autoStartFlag = c.start;

    QAction* a = entry();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->isChecked(), c.start);
    a->trigger();
    EXPECT_EQ(g_autoStartFlag, c.after);
    QAction* again = entry();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->isChecked(), c.after) << "the mark";
    EXPECT_EQ(QFileInfo::exists(desktopFile), c.fileAfter) << desktopFile.toStdString();
    EXPECT_EQ(!told.isEmpty(), c.toldUser) << told.join(" | ").toStdString();
  }
}

// "Boot Automatic" writes the program's entry in a folder the user keeps his
// own files in: a file or a link at a name the entry might take on its way,
// and a link or a file hard-linked from elsewhere at the entry's own name,
// stay as they are. An earlier entry of the program's is replaced, and one
// that cannot be written or removed for the user's file at its name is told.
TEST_F(Startup, BootAutomaticLeavesTheUsersFilesInTheAutostartFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  struct RestoreXdg {
    QByteArray value;
    bool had;
    ~RestoreXdg() { had ? qputenv("XDG_CONFIG_HOME", value) : qunsetenv("XDG_CONFIG_HOME"); }
  } restore{qgetenv("XDG_CONFIG_HOME"), hadXdg};
  QStringList told;
  MainWindow::setInfoBox([&](QWidget*, const QString&, const QString& text) { told << text; });
  struct RestoreFlag {
    bool value;
    ~RestoreFlag() { g_autoStartFlag = value; }
  } restoreFlag{g_autoStartFlag};
  auto trigger = [this]() {
    w_->buildMainMenu();
    for (QAction* a : w_->mainMenu()->actions())
      if (a->text() == "Boot Automatic") return a->trigger(), true;
    return false;
  };
  auto bytesOf = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
  };
  const QByteArray users = "the user's own text\n";
  const QString cfg = dir.path() + "/cfg";
  const QString folder = cfg + "/autostart";
  const QString entryFile = folder + "/Kalmora.desktop";
  const QString elsewhere = dir.path() + "/notes.txt";

  struct Case {
    const char* what;
    bool start;         // the flag before the click
    const char* name;   // the name of the autostart folder the user's thing is at
    enum { File, Link, HardLink, OldEntry } thing;
    bool after;         // the flag after the click
    bool entryWritten;  // the entry holds the program's Exec line afterwards
  };
  const Case cases[] = {
      {"a user's file at the old working name", false, "Kalmora.desktop.tmp", Case::File, true, true},
      {"a link at the old working name", false, "Kalmora.desktop.tmp", Case::Link, true, true},
      {"a user's file at the entry's working name", false, ".Kalmora.desktop.new", Case::File, true, true},
      {"an earlier entry is replaced", false, "Kalmora.desktop", Case::OldEntry, true, true},
      {"a link at the entry's name, turned on", false, "Kalmora.desktop", Case::Link, false, false},
      {"a link at the entry's name, turned off", true, "Kalmora.desktop", Case::Link, true, false},
      {"a hard-linked file at the entry's name, turned off", true, "Kalmora.desktop", Case::HardLink, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    qputenv("XDG_CONFIG_HOME", cfg.toUtf8());
    {
      QFile f(elsewhere);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(users) == users.size());
    }
    const QString at = folder + "/" + c.name;
    switch (c.thing) {
      case Case::File:
        ASSERT_TRUE(QFile::copy(elsewhere, at));
        break;
      case Case::Link:
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(at).constData()), 0);
        break;
      case Case::HardLink:
        ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(at).constData()), 0);
        break;
      case Case::OldEntry: {
        QFile f(at);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("[Desktop Entry]\nExec=/old/kalmora\n") > 0);
        break;
      }
    }
    g_autoStartFlag = c.start;
    ASSERT_TRUE(trigger());
    EXPECT_EQ(g_autoStartFlag, c.after);
    EXPECT_EQ(!told.isEmpty(), c.after == c.start) << told.join(" | ").toStdString();
    EXPECT_EQ(bytesOf(elsewhere), users) << "the user's file elsewhere";
    if (c.thing == Case::OldEntry) {
      EXPECT_FALSE(bytesOf(entryFile).contains("/old/kalmora"));
    } else {
      QFileInfo left(at);
      EXPECT_TRUE(left.exists() || left.isSymLink()) << "the user's thing at " << c.name;
      if (c.thing == Case::File) EXPECT_EQ(bytesOf(at), users);
      if (c.thing == Case::Link) EXPECT_EQ(left.symLinkTarget(), elsewhere);
    }
    const QString exec = "Exec=" + QString::fromStdString(os::desktopExecQuote(os::executablePath()));
    EXPECT_EQ(QFileInfo(entryFile).isSymLink() ? false : bytesOf(entryFile).contains(exec.toUtf8()), c.entryWritten)
        << bytesOf(entryFile).toStdString();
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_LE(names.size(), 2) << names.join(" ").toStdString();  // nothing of the program's left on its way
  }
}

// The Clipvane entry runs the program beside the client's; one that cannot
// be started (gone since the menu was built) is said so.
TEST_F(Startup, AClipvaneThatCannotStartIsTold) {
  const QString exe = QString::fromStdString(os::executableDir()) + "/clipvane";
  if (QFileInfo::exists(exe)) GTEST_SKIP() << "a clipvane lies beside the test program: " << exe.toStdString();
  QMetaObject::invokeMethod(w_.get(), "onClipvane");
  EXPECT_TRUE(log_.has("box:Clipvane could not be started (" + QDir::toNativeSeparators(exe) + ")."))
      << log_.calls.join(" | ").toStdString();
}

// The Clipvane entry starts the program beside the client's with the
// client's language ("--language" and its code): started without it,
// Clipvane speaks the language of its own setting, not the client's. Run by
// the case below as a link of this program in a folder of its own, beside
// a clipvane that writes down how it was started.
constexpr char kClipvaneArgs[] = "KALMORA_TEST_CLIPVANE_ARGS";

TEST_F(Startup, TheClipvaneEntryGivesTheClientsLanguageChild) {
  const QString argsFile = qEnvironmentVariable(kClipvaneArgs);
  if (argsFile.isEmpty()) GTEST_SKIP() << "run by its parent case beside a clipvane of its own";
  const QString exe = QString::fromStdString(os::executableDir()) + "/clipvane";
  ASSERT_TRUE(QFileInfo(exe).isExecutable()) << exe.toStdString();
  QMetaObject::invokeMethod(w_.get(), "onClipvane");
  ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(argsFile); }, 20000))
      << "the clipvane beside the client was not started; " << log_.calls.join(" | ").toStdString();
  QFile f(argsFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  // The client's languages and the codes Clipvane knows them by.
  const char* const codes[] = {"zh", "en", "tr", "ru"};
  const int language = languageOfTexts();
  ASSERT_TRUE(language >= 0 && language < 4) << language;
  EXPECT_EQ(args.join(' ').toStdString(), std::string("--language ") + codes[language]);
  EXPECT_FALSE(log_.has("box:Clipvane could not be started (" + QDir::toNativeSeparators(exe) + ")."));
}

TEST(StartupClipvane, TheClipvaneEntryGivesTheClientsLanguage) {
  // The folder beside this program (one file system: a hard link of it).
  QTemporaryDir dir(QString::fromStdString(os::executableDir()) + "/clipvane-entry-XXXXXX");
  ASSERT_TRUE(dir.isValid());
  const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  const QString prog = dir.path() + "/" + QFileInfo(self).fileName();
  ASSERT_EQ(::link(self.toLocal8Bit().constData(), prog.toLocal8Bit().constData()), 0)
      << "no link of " << self.toStdString() << " in " << dir.path().toStdString() << ": " << strerror(errno);
  {
    QFile script(dir.path() + "/clipvane");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "printf '%s\\n' \"$@\" > \"$KALMORA_TEST_CLIPVANE_ARGS.part\" && "
                 "mv \"$KALMORA_TEST_CLIPVANE_ARGS.part\" \"$KALMORA_TEST_CLIPVANE_ARGS\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  }
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(kClipvaneArgs), dir.path() + "/args");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(prog, {QStringLiteral("--gtest_filter=Startup.TheClipvaneEntryGivesTheClientsLanguageChild")});
  ASSERT_TRUE(child.waitForStarted(20000)) << child.errorString().toStdString();
  if (!child.waitForFinished(120000)) {
    child.kill();
    child.waitForFinished(5000);
    FAIL() << "the case did not end within 120 s:\n" << child.readAll().toStdString();
  }
  const QString out = QString::fromUtf8(child.readAll());
  EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
              out.contains("[  PASSED  ] 1 test") && !out.contains("[  SKIPPED ]"))
      << out.toStdString();
}

}  // namespace

namespace {

TEST_F(Startup, DataPlanQueriesAreSpacedByState) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  struct Case {
    const char* sn;
    int kind, subType, networkMode, online, remind;
    qint64 lastAgoMs;  // -1: never queried
    bool queried;
  } cases[] = {
      {"SNA", DEV_KIND_CLOUD, 3, 2, 1, 3, -1, true},         // never queried: at the first tick
      {"SNB", DEV_KIND_CLOUD, 3, 2, 1, 3, 60000, false},     // reminder 3: every 2 minutes
      {"SNC", DEV_KIND_CLOUD, 3, 2, 1, 3, 121000, true},
      {"SND", DEV_KIND_CLOUD, 6, 2, 1, 0, 600000, false},    // reminder 0: every hour
      {"SNE", DEV_KIND_CLOUD, 6, 0, 0, 0, 61000, true},      // offline: every minute
      {"SNF", DEV_KIND_CLOUD, 3, 2, 1, 6, -1, false},        // reminder 6 while online: never
      {"SNG", DEV_KIND_CLOUD_NVR, 3, 2, 1, 1, -1, false},    // a cloud NVR: never
      {"DV_H", DEV_KIND_CLOUD, 3, 2, 1, 1, -1, false},       // not a cloud serial number
      {"SNI", DEV_KIND_CLOUD, 1, 2, 1, 1, -1, false},        // not a 4G model
  };
  int n = 0;
  std::vector<DevInfoPtr> devs;
  for (const Case& c : cases) {
    DevInfoPtr d = addRecord(QString::number(5000 + n++), c.kind);
    fitText(d->devSn, c.sn);
    d->devSubType = c.subType;
    d->NetWorkMode = c.networkMode;
    d->devIsOnline = c.online;
    d->remind = c.remind;
    d->serviceQueryTime = c.lastAgoMs < 0 ? 0 : now - c.lastAgoMs;
    devs.push_back(d);
  }
  w_->refreshDataPlanStates();
  for (size_t i = 0; i < devs.size(); ++i) {
    const bool queried = devs[i]->serviceQueryTime >= now;
    EXPECT_EQ(queried, cases[i].queried) << cases[i].sn;
  }
}

}  // namespace
