// The main window's construction, its wiring to the client core and the hub,
// its event handling and its close handling.
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "orvalink/orvalink_cloud.h"
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "app/client_config.h"
#include "core/login_state.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "testenv/wait_until.h"
#include "ui_mainwindow.h"

namespace {

// These windows are built with the program's own pages and login dialog. The
// window leaves the client core to the close handling; a test that did not
// close ends it here, and the factories its windows registered go with it.
class MainWindowTest : public ::testing::Test {
 protected:
  // The factories and the built-in pages switch are static on MainWindow and outlive a window, so
  // they are put in a known state before a test body builds one.
  void SetUp() override {
    MainWindow::clearFactories();
    MainWindow::setBuiltInPagesEnabled(true);
  }
  // A test whose close already ended the core leaves the pointer null, and deleting null does
  // nothing. The pointer is nulled because a new window reuses whatever core it finds there, and
  // the next test must not meet a deleted one.
  void TearDown() override {
    delete g_clientFunction;
    g_clientFunction = nullptr;
    MainWindow::clearFactories();
  }
};

// The event goes on the heap because Qt's queue owns and deletes it. The payload travels as a bare
// pointer, so it must be heap memory too, and the receiving window takes it over. Nothing is
// handled until the event loop runs.
void post(QObject* target, int type, void* payload, qint64 param2) {
  QCoreApplication::postEvent(target, new KalmoraEvent(type, payloadParam(payload), param2));
}

TEST_F(MainWindowTest, ConstructionBuildsTheFormAndTheCore) {
  MainWindow w;
  EXPECT_EQ(g_mainWindow, &w);
  // The fixture leaves no core behind, so the one found here was made while the window was built.
  ASSERT_NE(g_clientFunction, nullptr);
  EXPECT_FALSE(w.isVisible()) << "the login sequence shows it";
  EXPECT_EQ(w.windowTitle(), "Kalmora");
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w.size(), QSize(738, 406));
  Ui::MainWindowClass* ui = w.form();
  EXPECT_EQ(ui->m_lblImage->minimumSize(), QSize(230, 80));
  EXPECT_EQ(ui->m_lblImage->maximumSize(), QSize(230, 80));
  // A label that shows text has no pixmap and returns null here, so the pointer is asserted before
  // the next line reads through it.
  ASSERT_NE(ui->m_lblImage->pixmap(), nullptr);
  EXPECT_FALSE(ui->m_lblImage->pixmap()->isNull()) << "the logo replaces the text";
  EXPECT_NE(ui->m_hlayoutToolPage, nullptr);
  EXPECT_TRUE(ui->m_lbFactorymodetips->isHidden());
  EXPECT_EQ(ui->m_btnMenu->toolTip(), "More features");
  EXPECT_EQ(ui->m_btnMenu->styleSheet(), "border: none;");
  EXPECT_TRUE(ui->m_btnCloudUser->isFlat());
  for (QPushButton* b : {ui->m_btnClose, ui->m_btnMax, ui->m_btnMin}) {
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(b->styleSheet().contains("border-image:url(")) << b->objectName().toStdString();
  }
  EXPECT_TRUE(ui->m_btnClose->styleSheet().contains("mw_closA.png"));
  EXPECT_TRUE(QFile::exists(MainWindow::skinPath("mw_title.png")));
  EXPECT_TRUE(QFile::exists(MainWindow::skinPath("mw_close.png")));
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(235, 235, 235));
  // The watchdog timer runs from construction on, while the upgrade timer has no id yet. It gets
  // one when the first upgrade answer arrives, as the reuse test below checks.
  EXPECT_NE(w.watchdogTimerId(), 0);
  EXPECT_EQ(w.upgradeTimerId(), 0);
}

// The title bar's menus open below their buttons and leave the account name
// and the buttons in sight (the Log Out menu came up over the name).
TEST_F(MainWindowTest, TitleBarMenusOpenBelowTheirButtons) {
  MainWindow w;
  w.resize(1200, 700);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The login mode is a global that outlives this window, so its value is kept here and put back
  // at the end.
  const bool cloud = g_isCloudLogin;
  g_isCloudLogin = true;
  Ui::MainWindowClass* ui = w.form();
  // The name changes the button's width, so the text is set and the events are processed before
  // any position is measured.
  ui->m_btnCloudUser->setText("first@kalmora.test");
  QApplication::processEvents();
  for (QPushButton* b : {ui->m_btnCloudUser, ui->m_btnMenu}) {
    SCOPED_TRACE(b->objectName().toStdString());
    QTest::mouseClick(b, Qt::LeftButton);
    QMenu* menu = nullptr;
    // The lambda also assigns menu while it polls, so after a successful wait the pointer is the
    // open popup. A popup that is not a QMenu counts as none, and the wait ends after two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
    EXPECT_GE(menu->geometry().top(), button.bottom()) << "below the button";
    // QRect::bottom() is top + height - 1: a button at y 10 with height 20 has bottom 29. A menu
    // starting at 29 passes the check above yet covers the button's last pixel row, which only
    // this check catches.
    EXPECT_FALSE(menu->geometry().intersects(button));
    // The menu must be gone before the next turn, or activePopupWidget() would return this one for
    // the next button.
    menu->close();
    QApplication::processEvents();
  }
  g_isCloudLogin = cloud;
}

TEST_F(MainWindowTest, AnExistingCoreIsReusedAndItsAnswersReachTheWindow) {
  QWidget owner;
  // The core is made before the window, so the window has to adopt it. The answers emitted below
  // come from this same object and arrive only if the window also connects to a core it did not
  // make.
  auto* core = new KalmoraClientFunction(&owner);
  {
    MainWindow w;
    // This has to stand before the first upgrade answer, because that answer starts the login
    // sequence, which uses the factory.
    MainWindow::setLoginDialogFactory(nullptr);  // the stand-in login, no modal dialog
    EXPECT_EQ(g_clientFunction, core);
    TUpgradeInfo none;
    emit core->signalCheckUpgradeVersionResult(0, QString(), none);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.firstUpgradeAnswerSeen());
    EXPECT_TRUE(w.isVisible()) << "the first answer starts the login sequence";
    EXPECT_NE(w.upgradeTimerId(), 0);
    // The second answer carries a real offer. The version code 7 differs from the empty first
    // answer, so the check below cannot pass on what the first one left.
    TUpgradeInfo offer;
    offer.versionCode = 7;
    offer.downloadUrl = "http://127.0.0.1:1/setup.bin";
    emit core->signalCheckUpgradeVersionResult(0, QString(), offer);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.lastUpgradeOffer().versionCode, 7);

    QSignalSpy hub(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSetDevNameSynDevOSD);
    // The hub is sent the opposite of the present value, so the check cannot pass on a value that
    // already stood. No events are processed in between: the window must follow within the emit.
    // The last emit puts the old value back.
    const bool before = w.devNameSynOSD();
    emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(!before);
    EXPECT_EQ(w.devNameSynOSD(), !before);
    emit ModuleSignalCtrl::getInstance()->signalSetDevNameSynDevOSD(before);
  }
}

TEST_F(MainWindowTest, PostedPayloadsAreTakenAndFreed) {
  MainWindow w;
  auto* groups = new QJsonArray();
  groups->append(QJsonObject{{"groupName", "Home"}, {"seq", 1}});
  post(&w, EVENT_CLOUD_GROUPS, groups, 1);
  // This event has no payload at all; its status is in the second parameter, so the handler has to
  // accept a null pointer.
  post(&w, EVENT_CLOUD_ONLINE_STATUS, nullptr, 0);
  // A session stands; the SDK renews it (its session is "a" / "r2" now) and
  // hands over the token answer, which brings the core the SDK's session.
  const QByteArray first = R"({"code":200,"msg":"ok","user_id":"1","access_token":"a0","refresh_token":"r",)"
                           R"("expires_in":3600,"bizDomain":"http://127.0.0.1:1"})";
  QString scratch;
  g_clientFunction->parseTokenResponse(first.constData(), scratch);
  ASSERT_EQ(OL_SetCloudSession("a", "r2", "http://127.0.0.1:1", "", "", 0), 0);
  const QByteArray token = R"({"code":200,"msg":"ok","user_id":"1","access_token":"a","refresh_token":"r2",)"
                           R"("expires_in":3600,"bizDomain":"http://127.0.0.1:1"})";
  TAuxResponseInfo* renewed = makeAuxResponseInfo(AUX_TOKEN_ANSWER, token.constData(), token.size());
  // The generation is read after parseTokenResponse() above, so the answer bears the stamp of the
  // session that stands and not of an earlier state.
  renewed->sessionGeneration = g_clientFunction->sessionGeneration();
  post(&w, EVENT_CLOUD_DEVICE_AUX_RESPONSE, renewed, 0);
  // The length 2 counts the two brackets without the terminating zero.
  post(&w, EVENT_CLOUD_DEVICE_AUX_RESPONSE, makeAuxResponseInfo(AUX_CLOUD_DEVICE_LIST, "[]", 2), 0);
  auto* message = new TDevMessageInfo();
  // The text is allocated with new[] and ends in its own zero. Nothing in this test frees it or
  // the structure, since both belong to the window once posted.
  message->text = new char[4]{'a', 'b', 'c', 0};
  post(&w, EVENT_DEVICE_AUX_RESPONSE, message, 0);
  auto* devEvent = new TDevEventInfo();
  // The empty parentheses zero the buffer, so a handler that reads it meets no indeterminate
  // bytes.
  devEvent->data = new char[168]();
  post(&w, EVENT_NVR_CHANNELS, devEvent, 0);
  // Posting only queues: this shows that no handler has run yet, so the changes checked after
  // processEvents() come from the posted events.
  EXPECT_FALSE(w.cloudOnlineStatusKnown());
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.cloudOnlineStatusKnown());
  EXPECT_EQ(w.cloudGroups().size(), 1);
  EXPECT_TRUE(g_clientFunction->hasCloudSession());
  char access[1024] = {};
  EXPECT_GT(OL_GetAccessToken(access), 0);
  EXPECT_STREQ(access, "a");
  // The core started with "r" from the first answer, so "r2" can only have come with the posted
  // one.
  EXPECT_EQ(g_clientFunction->refreshToken(), QStringLiteral("r2")) << "the token answer did not reach the core";
}

TEST_F(MainWindowTest, ChannelNamesRenameOnlyCloudRecordsWithinTheField) {
  MainWindow w;
  // The registry belongs to the core, which exists only once the window has been built, so the
  // records are added after it.
  DeviceRegistry* reg = g_clientFunction->m_pDeviceRegistry;
  DevInfoPtr cloud = makeDevInfo();
  cloud->type = DEV_KIND_CLOUD_NVR;
  fitText(cloud->key, "1002-CH-1");
  ASSERT_EQ(reg->addDevInfo("1002-CH-1", cloud), 0);
  DevInfoPtr local = makeDevInfo();
  local->type = DEV_KIND_LOCAL_NVR;
  fitText(local->key, "LOCAL-CH-1");
  fitText(local->devName, "Mine");
  ASSERT_EQ(reg->addDevInfo("LOCAL-CH-1", local), 0);

  // The name is meant to overrun the field. The stored text must be cut to the field size less one
  // byte for the terminating zero: a field of 64 bytes would keep 63 letters.
  const QString longName(400, QChar('n'));
  // The slot is found by name at run time, so a changed name or argument type is not a compile
  // error; the call just does not happen. The extra parentheses keep the macro from splitting the
  // list at its commas. The third entry matches no record and has to be passed over.
  QMetaObject::invokeMethod(&w, "slotGetNVRChannelNameResult",
                            Q_ARG(QList<TNVR_ChannelInfo>, (QList<TNVR_ChannelInfo>{{"1002-CH-1", longName, "", ""},
                                                                                   {"LOCAL-CH-1", "Forged", "", ""},
                                                                                   {"nowhere", "x", "", ""}})));
  EXPECT_EQ(fieldText(cloud->devName), longName.left(sizeof cloud->devName - 1));
  EXPECT_EQ(fieldText(local->devName), "Mine");
}

// What "Upgrade now" leads to once the download is checked: the client quits
// only for an installer that passes the check against the offer and really
// starts; otherwise it keeps running and tells the user (with the path of a
// checked file that cannot run here).
TEST_F(MainWindowTest, ADownloadedInstallerQuitsTheClientOnlyWhenItStarts) {
  QTemporaryDir dir;
  // The script does nothing but create this file, so its existence proves that the script ran. The
  // marker is not removed between cases; the one case that starts the installer stands last, so no
  // earlier start can have left it.
  const QString marker = dir.path() + "/ran";
  const QByteArray script = "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n";
  TUpgradeInfo offer;
  offer.versionCode = 7;
  offer.downloadUrl = "http://127.0.0.1:1/setup";
  // Size and MD5 are taken from the script as it is first written. A changed case appends a line
  // to the file, so both differ from the offer.
  offer.fileSize = script.size();
  offer.fileMd5 = QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Md5).toHex());
  const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;
  // Deleted means the file is gone and the message says so. KeptAndShown and UsersFileKept both
  // leave the file and name its path; they differ in why: the file matches but is not started, or
  // it has changed but has a second hard link.
  enum Outcome { Deleted, KeptAndShown, Started, UsersFileKept };
  const struct {
    const char* name;
    const char* file;
    QFile::Permissions mode;
    bool allowed;  // UI_CONFIG/RunDownloadedInstaller
    bool changed;  // the file no longer matches the offer
    Outcome outcome;
  } cases[] = {
      {"changed after the check", "setup.sh", runnable, true, true, Deleted},
      {"changed, and a user's file hard-linked at the name", "setup.sh", runnable, true, true, UsersFileKept},
      {"starting installers is off (the default)", "setup.sh", runnable, false, false, KeptAndShown},
      {"a Windows installer with mode 0644", "setup.exe", plain, true, false, KeptAndShown},
      {"a Windows installer even when executable", "setup.exe", runnable, true, false, KeptAndShown},
      {"not executable", "setup.sh", plain, true, false, KeptAndShown},
      {"allowed and executable", "setup.sh", runnable, true, false, Started},
  };
  ClientConfig* config = ClientConfig::getInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.path() + "/" + c.file;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(script);
    if (c.changed) f.write("# changed\n");
    f.close();
    // The mode is set in every turn, because setup.sh may remain from an earlier case and
    // truncating a file keeps its old mode. Both modes let the owner write, so the next turn can
    // open it again.
    f.setPermissions(c.mode);
    const QString users = dir.path() + "/users-copy";
    // The old link has to go first: link() fails on an existing name, and a leftover link would
    // still give the download a second name in the later cases.
    QFile::remove(users);
    if (c.outcome == UsersFileKept)
      ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(users).constData()), 0);
    config->setValue(QStringLiteral("UI_CONFIG/RunDownloadedInstaller"), c.allowed ? 1 : 0);
    QStringList told;
    // The message is collected in place of a message box, so no modal dialog holds up the test and
    // the messages can be counted.
    MainWindow::setInfoBox([&](QWidget*, const QString&, const QString& text) { told << text; });
    {
      MainWindow w;
      // The window gets the offer before the close signal, since the file named there is checked
      // against the offer's values.
      QMetaObject::invokeMethod(&w, "slotCancleUpgrateNewVer", Q_ARG(TUpgradeInfo, offer));
      // The window decides within this emit; the checks follow without processing events.
      emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, path);
      if (c.outcome == Started) {
        EXPECT_TRUE(w.isClosing());
        EXPECT_EQ(g_clientFunction, nullptr);
        EXPECT_TRUE(told.isEmpty());
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(marker); }, 5000)) << "the installer ran";
      } else {
        EXPECT_FALSE(w.isClosing()) << "the client keeps running";
        EXPECT_NE(g_clientFunction, nullptr);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("keeps running")) << told[0].toStdString();
        EXPECT_EQ(QFile::exists(path), c.outcome == KeptAndShown || c.outcome == UsersFileKept);
        EXPECT_EQ(told[0].contains("deleted"), c.outcome == Deleted) << told[0].toStdString();
        if (c.outcome == KeptAndShown || c.outcome == UsersFileKept)
          EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path))) << told[0].toStdString();
        EXPECT_TRUE(w.newVersionAvailable()) << "the offer stays pending";
      }
    }
    // After a started installer the core is already gone and this does nothing. In the other cases
    // the client kept running, so its core is ended here and the next turn's window builds its
    // own.
    delete g_clientFunction;
    g_clientFunction = nullptr;
  }
  // The configuration is a singleton, so the last case's 1 would otherwise stay for the tests that
  // follow.
  config->setValue(QStringLiteral("UI_CONFIG/RunDownloadedInstaller"), QVariant());
  EXPECT_FALSE(MainWindow::endWatchdog()) << "no watchdog runs here";
}

}  // namespace

namespace {

// The window of a client whose local account logs in at start (no login
// dialog, as an automatic login).
struct LoggedInWindow {
  MainWindow w;
  // The member w is fully built before this body runs. That is early enough, because the factory
  // is asked for only by the login sequence started on the next line.
  LoggedInWindow() {
    MainWindow::setLoginDialogFactory(nullptr);
    w.runLoginSequence();
  }
  // The user clicks the page's tile.
  void open(int id) {
    QTest::mouseClick(w.pageTile(id), Qt::LeftButton);
    // Only events already posted to the window are delivered. Timers do not fire here, so the
    // deferred build cannot slip in between the click and the checks, and a page found afterwards
    // was made by the click.
    QCoreApplication::sendPostedEvents(&w, 0);
  }
};

}  // namespace

// The program's own pages other than the live view are made after the first
// picture: each one opened right after the start, before that build ran or
// after it, is made once, shown in the page area with the keyboard focus, and
// answers as its page does.
TEST_F(MainWindowTest, EachPageOpensWhole_BeforeOrAfterTheBuildAfterTheFirstPicture) {
  const struct {
    int id;
    const char* className;
    std::function<void(QWidget*)> works;
  } pages[] = {
      {PAGE_DEVICE_MANAGE, "CDeviceManagement",
       [](QWidget* p) {
         // The page interface is not a base of QWidget, so only a dynamic_cast can cross from one
         // to the other; it gives null if the page does not implement it. A failed ASSERT leaves
         // just this lambda.
         auto* dm = dynamic_cast<DeviceManagePageIf*>(p);
         ASSERT_NE(dm, nullptr);
         dm->refreshDevList();
         EXPECT_NE(p->findChild<QTableView*>(QStringLiteral("m_AddDevTableView")), nullptr);
       }},
      {PAGE_LOCAL_PLAYBACK, "CLocalVideoPlayback",
       [](QWidget* p) {
         auto* pb = dynamic_cast<PlaybackPageIf*>(p);
         ASSERT_NE(pb, nullptr);
         EXPECT_FALSE(pb->isDownloading());
         pb->stopAllPlayback();
       }},
      {PAGE_DEVICE_PLAYBACK, "CDeviceVideoPlayback",
       [](QWidget* p) {
         auto* pb = dynamic_cast<PlaybackPageIf*>(p);
         ASSERT_NE(pb, nullptr);
         EXPECT_FALSE(pb->isDownloading());
         pb->stopAllPlayback();
       }},
      {PAGE_RECORD_SCHEDULE, "RecordSchedule",
       [](QWidget* p) {
         auto* rs = dynamic_cast<RecordSchedulePageIf*>(p);
         ASSERT_NE(rs, nullptr);
         EXPECT_FALSE(rs->recordSchemeNames().isEmpty()) << "the strategies are loaded";
       }},
      {PAGE_SYS_SETTING, "CSystemConfig",
       [](QWidget* p) {
         auto* sc = dynamic_cast<SystemConfigPageIf*>(p);
         ASSERT_NE(sc, nullptr);
         sc->updateLoginModeView();
       }},
  };
  // Each pass starts with a new window, so the pages are unmade again at the top of both.
  for (bool afterBuild : {false, true}) {
    SCOPED_TRACE(afterBuild ? "after the deferred build" : "before the deferred build");
    LoggedInWindow start;
    MainWindow& w = start.w;
    ASSERT_TRUE(w.loggedIn());
    QWidget* live = w.existingPage(PAGE_MAIN_VIEW);
    ASSERT_NE(live, nullptr);
    for (const auto& p : pages) {
      // existingPage() only looks a page up and does not make it, so asking here does not disturb
      // the order being tested.
      EXPECT_EQ(w.existingPage(p.id), nullptr) << p.className << " waits for the first picture";
      EXPECT_NE(w.pageTile(p.id), nullptr) << p.className << "'s tile is there from the start";
    }
    if (afterBuild) {
      w.setDeferredPagesMaxWaitMs(0);
      // The timer is fired by hand instead of waiting for it. Its id is read anew each turn and
      // becomes 0 when the build is done; the limit of ten turns makes a build that never ends
      // fail below instead of hanging.
      for (int turn = 0; turn < 10 && w.deferredPagesTimerId() != 0; ++turn) w.fireTimer(w.deferredPagesTimerId());
      EXPECT_EQ(w.deferredPagesTimerId(), 0);
      for (const auto& p : pages) {
        ASSERT_NE(w.existingPage(p.id), nullptr) << p.className;
        EXPECT_FALSE(w.existingPage(p.id)->isVisible()) << p.className << " is made behind the live view";
      }
    }
    for (const auto& p : pages) {
      SCOPED_TRACE(p.className);
      start.open(p.id);
      QWidget* page = w.existingPage(p.id);
      ASSERT_NE(page, nullptr);
      // The class name comes from the object itself, so a placeholder widget in the page's place
      // would not pass.
      EXPECT_EQ(QString::fromLatin1(page->metaObject()->className()), QLatin1String(p.className));
      EXPECT_EQ(w.currentPage(), p.id);
      EXPECT_TRUE(page->isVisible());
      EXPECT_FALSE(live->isVisible());
      EXPECT_EQ(page->geometry(), live->geometry()) << "the page area";
      // focusWidget() tells which child of the window holds its focus even when the window is not
      // the active one. If there is none it is null, and isAncestorOf() then returns false, so the
      // check fails.
      QWidget* focus = w.focusWidget();
      EXPECT_TRUE(focus == page || page->isAncestorOf(focus)) << "the shown page has the keyboard focus";
      p.works(page);
    }
    start.open(PAGE_MAIN_VIEW);
    EXPECT_TRUE(live->isVisible());
    for (const auto& p : pages) {
      // Pages are direct children of the window, so a second copy would show up in this list,
      // while widgets nested inside a page are not counted.
      const QList<QWidget*> made = w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      const auto sameClass = [&](QWidget* c) { return QLatin1String(c->metaObject()->className()) == p.className; };
      EXPECT_EQ(std::count_if(made.begin(), made.end(), sameClass), 1) << p.className << " is made once";
    }
    // What is left is made by the deferred build without a second copy.
    w.setDeferredPagesMaxWaitMs(0);
    for (int turn = 0; turn < 10 && w.deferredPagesTimerId() != 0; ++turn) w.fireTimer(w.deferredPagesTimerId());
    // A page opened by a click must also have left the list of those still to be made, or the
    // deferred build would make it again.
    for (const auto& p : pages) EXPECT_FALSE(w.pagePending(p.id)) << p.className;
  }
}
