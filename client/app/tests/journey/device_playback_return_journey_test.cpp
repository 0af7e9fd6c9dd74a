// The live view after the device playback page, in the real client against
// the journey's devsim and cloudsim: the panes of local and cloud devices
// play; a cloud camera is replayed on the device playback page, which stops
// the live view (the cloud's stream data go to the replay); back on the live
// view page the same panes play again, and a close and start again brings
// the layout and its panes back, after a close from the live view page as
// after one straight from the device playback page. An account signed in
// later, from the device tree's login row, brings its panes back too.
#include <algorithm>
#include <cstring>

#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QStandardItem>
#include <QTest>
#include <QTreeView>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "device/playback/global.h"
#include "devicelist/device_tree.h"
#include "devicelist/mainview_device_list.h"
#include "devicelist/my_sort_filter_proxy_model.h"
#include "function/kalmora_client_function.h"
#include "journey_fixture.h"
#include "journey_screen.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/main_view_console_form.h"
#include "liveview/mainview_video_widget.h"
#include "liveview/play_status.h"
#include "login/login_widget.h"
#include "mainwindow/main_window.h"
#include "ostradb/cms_db.h"
#include "playback/playback_pages.h"
#include "playback/record_wnd.h"
#include "ui_mainwindow.h"
#include "widgets/tool_page.h"

namespace journey {

namespace {

template <class T = QWidget>
T* child(QWidget* parent, const char* name) {
  return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
}

QString keyOf(const ORV_DEV_INFO* d) { return d ? fieldText(d->key) : QString(); }

// What a pane shows: its device's key (an NVR channel's is its NVR's) and
// channel; empty without a device.
QString shownBy(GridPane* p) {
  ORV_DEV_INFO* d = p ? p->device() : nullptr;
  return d ? QStringLiteral("%1 channel %2").arg(keyOf(d)).arg(d->channelNo) : QString();
}

// The record a pane's play state is stored on (an NVR channel's: its NVR's).
QString storedKeyOf(const QString& shown) { return shown.section(QStringLiteral(" channel "), 0, 0); }

constexpr int kPanes = 9;

}  // namespace

class DevicePlaybackReturnJourney : public FirstHourJourney {
 protected:
  // The cloud login from the cloud user button, with its automatic login
  // ticked, so that the next start signs in again by itself.
  void signInToTheCloudForNextStartsToo() {
    bool signedIn = false;
    whenModal("LoginWidget", [&](QWidget* dlg) { signedIn = signInToTheCloudIn(dlg, true); });
    click(window->form()->m_btnCloudUser);
    ASSERT_TRUE(modalHandled()) << "the cloud user button opened the login dialog";
    ASSERT_TRUE(signedIn);
    ASSERT_TRUE(waitUntil([&] { return record("1001") && treeItemOf(record("1001")); }, 20000))
        << "the account's camera in the tree";
  }

  // Nine panes, and the cloud camera "Front door" dragged onto the first
  // pane without a device.
  void playTheCloudCameraBesideTheLocalPanes() {
    click(console()->m_btn9);
    ASSERT_TRUE(waitUntil([&] { return grid()->getScreenNumber() == kPanes; }, 5000));
    QTreeView* view = deviceList()->treeView();
    ASSERT_TRUE(waitUntil([&] { return view->isEnabled() && window->liveViewRestored(); }, 15000));
    int free = -1;
    for (int i = 0; i < kPanes && free < 0; ++i)
      if (!pane(i)->device()) free = i;
    ASSERT_GE(free, 0) << "a pane without a device among the nine";
    ASSERT_TRUE(waitUntil([&] { return record("1001") && record("1001")->devIsOnline == 1; }, 15000))
        << "the cloud camera is online";
    ORV_DEV_INFO* camera = record("1001");
    QWidget* target = pane(free)->widget();
    bool dropped = false;
    for (int attempt = 0; attempt < 2 && !dropped; ++attempt) {
      QStandardItem* row = treeItemOf(camera);
      ASSERT_NE(row, nullptr);
      ASSERT_TRUE(mouseDrag(rowCentre(row), screenPos(target, target->rect().center()))) << "xdotool";
      dropped = waitUntil([&] { return pane(free)->device() && keyOf(pane(free)->device()) == "1001"; }, 5000);
    }
    ASSERT_TRUE(dropped) << "the cloud camera was dropped on pane " << free + 1
                         << (shot(QStringLiteral("drag-not-taken")), "");
    ASSERT_TRUE(waitUntil([&] { return pane(free)->isRenderingFrames(); }, 30000))
        << "the cloud camera plays in pane " << free + 1;
  }

  // What plays where once every pane with a device shows pictures (at most
  // 20 s), and once the grid's save stored it (each record, or an NVR
  // channel's NVR, carries a play state).
  QMap<int, QString> playingPanes() {
    QMap<int, QString> playing;
    QStringList waiting;
    waitUntil(
        [&] {
          playing.clear();
          waiting.clear();
          for (int i = 0; i < grid()->getScreenNumber(); ++i) {
            if (!pane(i)->device()) continue;
            if (pane(i)->isRenderingFrames())
              playing[i] = shownBy(pane(i));
            else
              waiting << QStringLiteral("pane %1 (%2)").arg(i + 1).arg(keyOf(pane(i)->device()));
          }
          return waiting.isEmpty();
        },
        20000);
    EXPECT_TRUE(waitUntil(
        [&] {
          for (const QString& shown : playing) {
            ORV_DEV_INFO* stored = record(storedKeyOf(shown));
            if (!stored || stored->playStatus == 0) return false;
          }
          return true;
        },
        10000))
        << "the grid saved what plays";
    return playing;
  }

  // The cloud camera "Front door" chosen in the device playback page's tree,
  // as a user clicks its row, until its day plays.
  void replayTheCloudCameraInDevicePlayback() {
    auto* page = dynamic_cast<CDeviceVideoPlayback*>(window->page(PAGE_DEVICE_PLAYBACK));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return window->pageTile(PAGE_DEVICE_PLAYBACK)->isVisible(); }, 15000))
        << "the device playback tile";
    ASSERT_TRUE(openPage(PAGE_DEVICE_PLAYBACK, [&] { return page->isVisible(); }));
    RecordWnd* wnd = page->replayWindow();
    ASSERT_NE(wnd, nullptr);
    PlayerDevicePtr camera;
    QStandardItem* row = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
          camera = Global::getInstance()->findDevice("1001", true);
          row = camera ? wnd->deviceTree()->findDeviceItem(camera.get()) : nullptr;
          return row != nullptr;
        },
        15000))
        << "the cloud camera's row in the device playback tree";
    DeviceTree* tree = wnd->deviceTree();
    const QModelIndex index = tree->proxyModel()->mapFromSource(row->index());
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree->expand(up);
    tree->scrollTo(index);
    const QRect rect = tree->visualRect(index);
    ASSERT_TRUE(rect.isValid()) << "the row is shown";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_TRUE(waitUntil([&] { return camera->playState.load() == 0 && camera->pictureShown.load(); }, 30000))
        << "the cloud camera's day plays" << (shot(QStringLiteral("cloud-replay-not-playing")), "");
    const QImage img = shot(QStringLiteral("cloud-camera-replayed"));
    expectPicture(img, wnd->viewWidget(camera->viewIndex.load()), QStringLiteral("the cloud camera's replay"));
    // The live view was stopped for it.
    for (int i = 0; i < kPanes; ++i) EXPECT_FALSE(pane(i)->isRealPlay()) << "pane " << i + 1 << " still plays";
    // The user watches the replay a while: the grid's save check (each
    // second) has seen the stopped panes by then.
    pumpFor(2500);
    EXPECT_TRUE(waitUntil([&] { return grid()->playStateChangedFlag() == 0; }, 5000))
        << "the grid's save check ran while the replay played";
  }

  // Each pane plays what it played before, with pictures on the screen.
  void expectThePanesPlay(const QMap<int, QString>& playing, const QString& when) {
    SCOPED_TRACE(when.toStdString());
    ASSERT_TRUE(waitUntil([&] { return grid() && grid()->getScreenNumber() == kPanes; }, 15000))
        << "the layout of " << kPanes << " panes (it has " << (grid() ? grid()->getScreenNumber() : 0) << ")";
    const auto plays = [&](int i, const QString& shown) {
      return shownBy(pane(i)) == shown && pane(i)->isRenderingFrames();
    };
    // Every pane within one deadline (the devices log in and wake meanwhile).
    waitUntil(
        [&] {
          for (auto it = playing.begin(); it != playing.end(); ++it)
            if (!plays(it.key(), it.value())) return false;
          return true;
        },
        45000);
    bool all = true;
    for (auto it = playing.begin(); it != playing.end(); ++it) {
      const int i = it.key();
      GridPane* p = pane(i);
      ORV_DEV_INFO* stored = record(storedKeyOf(it.value()));
      const bool ok = plays(i, it.value());
      all = all && ok;
      EXPECT_TRUE(ok) << "pane " << i + 1 << " plays " << it.value().toStdString() << " again: "
                      << QStringLiteral("the pane has %1 (real play %2, frames %3); the stored record has play state %4 \"%5\"")
                             .arg(p && p->device() ? shownBy(p) : QStringLiteral("no device"))
                             .arg(p && p->isRealPlay() ? "yes" : "no")
                             .arg(p && p->isRenderingFrames() ? "yes" : "no")
                             .arg(stored ? stored->playStatus : -1)
                             .arg(stored ? QString::fromStdString(stored->playStatusText) : QString())
                             .toStdString();
    }
    if (!all) {
      shot(when + QStringLiteral("-not-playing"));
      FAIL() << "the panes that played before do not play " << when.toStdString();
    }
    for (auto it = playing.begin(); it != playing.end(); ++it) {
      QWidget* w = pane(it.key())->widget();
      waitUntil([&] { return looksLikePicture(grabScreen(QString(), QString()), screenRect(w)); }, 10000);
    }
    const QImage img = shot(when);
    for (auto it = playing.begin(); it != playing.end(); ++it)
      expectPicture(img, pane(it.key())->widget(), QStringLiteral("pane %1 %2").arg(it.key() + 1).arg(when));
  }

  // The first start's local login, without its automatic login: the next
  // start signs in to the cloud alone (its automatic login is ticked later).
  void startOnEmptyDataRootWithoutLocalAutoLogin() {
    whenModal("LoginWidget", [&](QWidget* dlg) {
      auto* autoLogin = child<QCheckBox>(dlg, "m_AutoLoginChk");
      ASSERT_NE(autoLogin, nullptr);
      EXPECT_FALSE(autoLogin->isChecked());
      click(child(dlg, "m_LoginBtn"));
      waitUntil([&] { return !dlg->isVisible(); }, 5000);
    });
    startClient();
    ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000))
        << "the local login opened the main window";
    ASSERT_TRUE(g_isLocalLogin);
  }

  // A click on the device tree's login row of one side, as a user signs in
  // to the account it lacks; signIn runs in the login dialog it opens and
  // says whether the login was accepted.
  void signInFromTheTreesLoginRow(bool cloud, const std::function<bool(QWidget*)>& signIn) {
    QStandardItem* root = deviceList() ? (cloud ? deviceList()->cloudRoot() : deviceList()->localRoot()) : nullptr;
    ASSERT_TRUE(root && root->rowCount() == 1 && root->child(0)->data(256).toString() == "LoginButton")
        << "the login row of the " << (cloud ? "cloud" : "local") << " side";
    bool accepted = false;
    whenModal("LoginWidget", [&](QWidget* dlg) { accepted = signIn(dlg); });
    QTreeView* tree = deviceList()->treeView();
    tree->scrollTo(root->child(0)->index());
    const QRect loginRow = tree->visualRect(root->child(0)->index());
    ASSERT_TRUE(loginRow.isValid()) << "the login row is shown";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, loginRow.center());
    ASSERT_TRUE(modalHandled()) << "the tree's login row opened the login dialog";
    ASSERT_TRUE(accepted) << "the login was accepted";
    ASSERT_TRUE(cloud ? g_isCloudLogin : g_isLocalLogin);
  }

  // The local account, with its password typed in.
  void logInLocallyFromTheTreesLoginRow() {
    signInFromTheTreesLoginRow(false, [&](QWidget* dlg) {
      auto* password = child<QLineEdit>(dlg, "m_PasswordlineEdit");
      EXPECT_NE(password, nullptr);
      if (!password) return false;
      password->clear();
      QTest::keyClicks(password, LoginWidget::adminInitialPassword());
      click(child(dlg, "m_LoginBtn"));
      return waitUntil([&] { return !dlg->isVisible(); }, 10000);
    });
  }

  // The cloud account, its automatic login left as it is.
  void signInToTheCloudFromTheTreesLoginRow() {
    signInFromTheTreesLoginRow(true, [&](QWidget* dlg) { return signInToTheCloudIn(dlg, false); });
  }

  // A session that played the local panes and the cloud camera beside them
  // (the cloud signed in from the tree's login row, its automatic login not
  // ticked); then a start with the local account alone, its panes playing.
  // What played where, and the local panes of it.
  void startWithTheLocalAccountAloneAfterACloudSession(QMap<int, QString>* playing, QMap<int, QString>* localPanes) {
    ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRoot());
    ASSERT_NO_FATAL_FAILURE(seeLocalDevicesFoundOnTheLan());
    ASSERT_NO_FATAL_FAILURE(signInToTheCloudFromTheTreesLoginRow());
    ASSERT_TRUE(waitUntil([&] { return record("1001") && treeItemOf(record("1001")); }, 20000))
        << "the account's camera in the tree";
    ASSERT_NO_FATAL_FAILURE(playTheCloudCameraBesideTheLocalPanes());
    *playing = playingPanes();
    for (auto it = playing->begin(); it != playing->end(); ++it)
      if (it.value().startsWith("127.0.0.1:")) localPanes->insert(it.key(), it.value());
    ASSERT_FALSE(localPanes->isEmpty()) << "a local pane plays";
    ASSERT_LT(localPanes->size(), playing->size()) << "a cloud pane plays";

    closeClient();
    startClient();
    ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000))
        << "the automatic local login opened the window";
    ASSERT_FALSE(g_isCloudLogin) << "the cloud account is not signed in by itself";
    ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(*localPanes, QStringLiteral("started-again-with-the-local-account-alone")));
  }

  void TearDown() override {
    cloud.Delete("/_control/script");
    stallTheCamera(false);
    FirstHourJourney::TearDown();
  }

  // The devsim camera CAM1 holds its logins (it takes the connection and
  // does not answer), or answers them again.
  void stallTheCamera(bool stall) {
    if (!stall && !m_cameraStalled) return;
    const std::string answer = devsim.control(std::string("login-stall CAM1 ") + (stall ? "on" : "off"));
    ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << answer;
    m_cameraStalled = stall;
  }

  // The panes the stored row of a device names, read where the client
  // stores it (-1 when there is no row).
  static QList<int> storedPanesOf(const QByteArray& owner, const QString& key) {
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    if (cms_db_getDeviceByKey(owner.constData(), key.toUtf8().constData(), &row) != 0) return {-1};
    return play_status::savedPanes(row.playStatus,
                                   QByteArray(row.playStatusText, int(strnlen(row.playStatusText, sizeof row.playStatusText))));
  }
  static QList<int> storedPanesOf(const ORV_DEV_INFO* d) {
    return storedPanesOf(QByteArray(isCloudDevice(d) ? g_cloudUserName : g_localUserName), keyOf(d));
  }

  // A session that played the local and the cloud panes; a start with the
  // cloud account alone; once its panes came back, the local account signed
  // in from the tree's login row while the camera CAM1 holds its logins:
  // every other pane plays, the camera's is still to be played. What played
  // where, and the camera's panes.
  void logInLocallyLaterWithTheCameraStalled(QMap<int, QString>* playing, QList<int>* cameraPanes) {
    ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRootWithoutLocalAutoLogin());
    ASSERT_NO_FATAL_FAILURE(seeLocalDevicesFoundOnTheLan());
    ASSERT_NO_FATAL_FAILURE(signInToTheCloudForNextStartsToo());
    ASSERT_NO_FATAL_FAILURE(playTheCloudCameraBesideTheLocalPanes());
    *playing = playingPanes();
    const QString camera = keyOf(localRecord("CAM1"));
    QMap<int, QString> others;
    for (auto it = playing->begin(); it != playing->end(); ++it) {
      if (storedKeyOf(it.value()) == camera)
        cameraPanes->append(it.key());
      else
        others.insert(it.key(), it.value());
    }
    ASSERT_FALSE(cameraPanes->isEmpty()) << "the local camera plays";

    closeClient();
    ASSERT_NO_FATAL_FAILURE(startAgain());
    ASSERT_FALSE(g_isLocalLogin);
    // (A local login before the cloud's panes came back has its panes played
    // by the start's restore.)
    ASSERT_TRUE(waitUntil([&] { return window->liveViewRestored(); }, 20000));
    ASSERT_NO_FATAL_FAILURE(stallTheCamera(true));
    ASSERT_NO_FATAL_FAILURE(logInLocallyFromTheTreesLoginRow());
    ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(others, QStringLiteral("local-login-with-the-camera-stalled")));
    ASSERT_NE(localRecord("CAM1")->devIsOnline, 1) << "the camera has not answered its login";
    for (int i = 0; i < kPanes; ++i) ASSERT_NE(keyOf(pane(i)->device()), camera) << "pane " << i + 1 << " plays the camera";
  }

  // The user drags an online device (or channel) that plays nowhere onto the
  // pane, until it plays there; what the pane shows then.
  void dropAnotherDeviceOn(int index, QString* shown) {
    ORV_DEV_INFO* chosen = nullptr;
    for (bool cloud : {false, true}) {
      DeviceRegistry::DevInfoMap map;
      if (g_clientFunction && g_clientFunction->m_pDeviceRegistry)
        g_clientFunction->m_pDeviceRegistry->getDevInfoMap(&map, cloud);
      for (ORV_DEV_INFO* d : map) {
        if (chosen || !d || d->devIsOnline != 1 || !treeItemOf(d)) continue;
        if (keyOf(d) == keyOf(localRecord("CAM1")) || keyOf(d) == keyOf(localRecord("BAT1"))) continue;
        if (d->channelNo == 0 && (isNVRDevice(d) || isMultiChannelDevice(d))) continue;
        bool plays = false;
        for (int i = 0; i < grid()->getScreenNumber(); ++i) plays = plays || pane(i)->device() == d;
        if (!plays) chosen = d;
      }
    }
    ASSERT_NE(chosen, nullptr) << "an online device that plays nowhere";
    QWidget* target = pane(index)->widget();
    bool dropped = false;
    for (int attempt = 0; attempt < 2 && !dropped; ++attempt) {
      ASSERT_TRUE(mouseDrag(rowCentre(treeItemOf(chosen)), screenPos(target, target->rect().center()))) << "xdotool";
      dropped = waitUntil([&] { return pane(index)->device() == chosen && pane(index)->isRenderingFrames(); }, 15000);
    }
    ASSERT_TRUE(dropped) << keyOf(chosen).toStdString() << " plays in pane " << index + 1
                         << (shot(QStringLiteral("drop-not-taken")), "");
    *shown = shownBy(pane(index));
  }

  // The grid's save of the change (its check each second) has run.
  void waitForTheGridsSave() {
    ASSERT_TRUE(waitUntil([&] { return grid()->playStateChangedFlag() == 0; }, 10000));
    grid()->waitForSave();
  }

  bool m_cameraStalled = false;

  void startAgain() {
    startClient();
    ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000))
        << "the automatic login opened the window";
    ASSERT_TRUE(waitUntil([&] { return g_isCloudLogin; }, 15000)) << "the cloud account signed in again";
  }
};

TEST_P(DevicePlaybackReturnJourney, TheLiveViewPlaysItsPanesAgainAfterACloudReplay) {
  ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRoot());
  ASSERT_NO_FATAL_FAILURE(logInLocalAdmin());
  ASSERT_NO_FATAL_FAILURE(seeLocalDevicesFoundOnTheLan());
  ASSERT_NO_FATAL_FAILURE(signInToTheCloudForNextStartsToo());
  ASSERT_NO_FATAL_FAILURE(playTheCloudCameraBesideTheLocalPanes());
  const QMap<int, QString> playing = playingPanes();
  ASSERT_TRUE(std::any_of(playing.begin(), playing.end(), [](const QString& k) { return k.startsWith("1001 "); }))
      << "a cloud pane plays";
  ASSERT_TRUE(std::any_of(playing.begin(), playing.end(), [](const QString& k) { return k.startsWith("127.0.0.1:"); }))
      << "a local pane plays";
  shot(QStringLiteral("live-view-before-device-playback"));

  // To the device playback page and back.
  ASSERT_NO_FATAL_FAILURE(replayTheCloudCameraInDevicePlayback());
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("back-from-device-playback")));

  // Closed on the live view page and started again.
  closeClient();
  ASSERT_NO_FATAL_FAILURE(startAgain());
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("started-again-after-the-return")));

  // Closed straight from the device playback page and started again.
  ASSERT_NO_FATAL_FAILURE(replayTheCloudCameraInDevicePlayback());
  closeClient();
  ASSERT_NO_FATAL_FAILURE(startAgain());
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("started-again-after-a-close-in-device-playback")));
}

// A start that signed in to the cloud alone (the local account's automatic
// login not ticked) plays the cloud's panes; the local account signed in then
// from the device tree's login row brings the local panes back, in the panes
// they played in, once their devices are logged in.
TEST_P(DevicePlaybackReturnJourney, TheLocalPanesPlayAgainAfterALaterLocalLogin) {
  ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRootWithoutLocalAutoLogin());
  ASSERT_NO_FATAL_FAILURE(seeLocalDevicesFoundOnTheLan());
  ASSERT_NO_FATAL_FAILURE(signInToTheCloudForNextStartsToo());
  ASSERT_NO_FATAL_FAILURE(playTheCloudCameraBesideTheLocalPanes());
  const QMap<int, QString> playing = playingPanes();
  QMap<int, QString> cloudPanes;
  for (auto it = playing.begin(); it != playing.end(); ++it)
    if (!it.value().startsWith("127.0.0.1:")) cloudPanes.insert(it.key(), it.value());
  ASSERT_FALSE(cloudPanes.isEmpty()) << "a cloud pane plays";
  ASSERT_LT(cloudPanes.size(), playing.size()) << "a local pane plays";

  closeClient();
  ASSERT_NO_FATAL_FAILURE(startAgain());
  EXPECT_FALSE(g_isLocalLogin) << "the local account is not signed in by itself";
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(cloudPanes, QStringLiteral("started-again-with-the-cloud-alone")));

  ASSERT_NO_FATAL_FAILURE(logInLocallyFromTheTreesLoginRow());
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("after-the-local-login")));
}

// The same for the cloud: a start that signed in to the local account alone
// (the cloud's automatic login not ticked) plays the local panes; the cloud
// account signed in then from the tree's login row brings its panes back.
TEST_P(DevicePlaybackReturnJourney, TheCloudPanesPlayAgainAfterALaterCloudLogin) {
  QMap<int, QString> playing, localPanes;
  ASSERT_NO_FATAL_FAILURE(startWithTheLocalAccountAloneAfterACloudSession(&playing, &localPanes));

  ASSERT_NO_FATAL_FAILURE(signInToTheCloudFromTheTreesLoginRow());
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("after-the-cloud-login")));

  // Logged out of the cloud (its panes stop) and signed in again: they play
  // again.
  QMenu* menu = openCloudUserMenu();
  ASSERT_NE(menu, nullptr);
  QAction* logOut = menu->actions().value(0);
  ASSERT_NE(logOut, nullptr);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(logOut).center());
  ASSERT_TRUE(waitUntil([&] { return !g_isCloudLogin && !record("1001"); }, 10000)) << "signed out of the cloud";
  ASSERT_NO_FATAL_FAILURE(signInToTheCloudFromTheTreesLoginRow());
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("after-the-cloud-login-again")));
}

// A later cloud sign-in whose devices are listed while the cloud's online
// states are still to come (their panes wait for them): a close then keeps
// the account's panes, and the next sign-in plays them.
TEST_P(DevicePlaybackReturnJourney, ACloudAccountsPanesOutliveACloseBeforeTheyPlayed) {
  QMap<int, QString> playing, localPanes;
  ASSERT_NO_FATAL_FAILURE(startWithTheLocalAccountAloneAfterACloudSession(&playing, &localPanes));
  QList<int> cameraPanes;
  for (auto it = playing.begin(); it != playing.end(); ++it)
    if (storedKeyOf(it.value()) == "1001") cameraPanes << it.key();
  ASSERT_FALSE(cameraPanes.isEmpty()) << "the cloud camera plays";
  ASSERT_FALSE(window->cloudOnlineStatusKnown());
  // The cloud's answer of the battery camera's online state comes late.
  ASSERT_EQ(cloud.Post("/_control/script", R"({"method":"GET","path":"/kalmora-member-device/device/low/power/online/status","action":"delay","delayMs":5000})")
                .status,
            200);
  ASSERT_NO_FATAL_FAILURE(signInToTheCloudFromTheTreesLoginRow());
  ASSERT_TRUE(waitUntil([&] { return record("1001") != nullptr; }, 20000)) << "the account's devices are listed";
  ASSERT_FALSE(window->cloudOnlineStatusKnown()) << "the online states came before the close";
  for (int i : cameraPanes) ASSERT_EQ(pane(i)->device(), nullptr) << "pane " << i + 1 << " plays already";
  const QByteArray owner(g_cloudUserName);
  closeClient();
  EXPECT_EQ(storedPanesOf(owner, "1001"), cameraPanes) << "the close forgot the cloud camera's pane";

  startClient();
  ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000));
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(localPanes, QStringLiteral("started-again-with-the-local-account-alone")));
  ASSERT_NO_FATAL_FAILURE(signInToTheCloudFromTheTreesLoginRow());
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("signed-in-again-after-the-close")));
}

// The same later local login with the camera's login stalled (the device
// takes the connection and does not answer): a save meanwhile (the user plays
// another device in a free pane) keeps the camera's pane, which plays once
// the camera answers; both come back on the next start.
TEST_P(DevicePlaybackReturnJourney, ALateLocalCamerasPaneOutlivesASaveAndPlaysOnceItAnswers) {
  QMap<int, QString> playing;
  QList<int> cameraPanes;
  ASSERT_NO_FATAL_FAILURE(logInLocallyLaterWithTheCameraStalled(&playing, &cameraPanes));
  int free = -1;
  for (int i = 0; i < kPanes && free < 0; ++i)
    if (!playing.contains(i) && !pane(i)->device()) free = i;
  ASSERT_GE(free, 0) << "a free pane among the nine";
  QString other;
  ASSERT_NO_FATAL_FAILURE(dropAnotherDeviceOn(free, &other));
  ASSERT_NO_FATAL_FAILURE(waitForTheGridsSave());
  EXPECT_EQ(storedPanesOf(localRecord("CAM1")), cameraPanes) << "the save forgot the late camera's pane";

  stallTheCamera(false);
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("the-late-camera-answered")));
  EXPECT_EQ(shownBy(pane(free)), other) << "the user's pane";
  playing.insert(free, other);
  closeClient();
  ASSERT_NO_FATAL_FAILURE(startAgain());
  // (The local login from the tree is remembered: this start logs in by itself.)
  if (!g_isLocalLogin) ASSERT_NO_FATAL_FAILURE(logInLocallyFromTheTreesLoginRow());
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(playing, QStringLiteral("started-again-with-the-late-camera")));
}

// The user gives the late camera's pane to another device before the camera
// answered: the pane stays the user's, when the camera answers and on the
// next start.
TEST_P(DevicePlaybackReturnJourney, ALateLocalCamerasPaneTheUserGaveAwayStaysTheUsers) {
  QMap<int, QString> playing;
  QList<int> cameraPanes;
  ASSERT_NO_FATAL_FAILURE(logInLocallyLaterWithTheCameraStalled(&playing, &cameraPanes));
  const int taken = cameraPanes.first();
  QString other;
  ASSERT_NO_FATAL_FAILURE(dropAnotherDeviceOn(taken, &other));
  ASSERT_NO_FATAL_FAILURE(waitForTheGridsSave());
  EXPECT_EQ(storedPanesOf(localRecord("CAM1")), QList<int>()) << "the camera still names the pane the user took";

  stallTheCamera(false);
  ASSERT_TRUE(waitUntil([&] { return localRecord("CAM1")->devIsOnline == 1; }, 30000)) << "the camera answered";
  pumpFor(500);
  EXPECT_EQ(shownBy(pane(taken)), other) << "the camera took the user's pane back";
  const QString camera = keyOf(localRecord("CAM1"));
  for (int i = 0; i < kPanes; ++i) EXPECT_NE(keyOf(pane(i)->device()), camera) << "pane " << i + 1;

  QMap<int, QString> expected = playing;
  for (int i : cameraPanes) expected.remove(i);
  expected.insert(taken, other);
  closeClient();
  ASSERT_NO_FATAL_FAILURE(startAgain());
  if (!g_isLocalLogin) ASSERT_NO_FATAL_FAILURE(logInLocallyFromTheTreesLoginRow());
  ASSERT_NO_FATAL_FAILURE(expectThePanesPlay(expected, QStringLiteral("started-again-with-the-users-pane")));
  for (int i = 0; i < kPanes; ++i) EXPECT_NE(keyOf(pane(i)->device()), camera) << "pane " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Languages, DevicePlaybackReturnJourney, ::testing::Values(Language{"English", 1}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace journey
