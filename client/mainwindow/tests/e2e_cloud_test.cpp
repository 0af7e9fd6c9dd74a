// The main window against a running cloudsim: the login (local account and a
// cloud account), the cloud device list reaching the registry, the playback
// registry and the database, the online-status answer, and a later list.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdlib>
#include <mutex>

#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>

#include "cloudsim/testing/cloudsim_process.h"
#include "core/module_signal_ctrl.h"
#include "device/live/video_management.h"
#include "devicelist/device_tree.h"
#include "devicelist/my_sort_filter_proxy_model.h"
#include "hub_fixture.h"
#include "playback/record_wnd.h"
#include "ostradb/cms_db.h"
#include "ui_mainwindow.h"

namespace {

QJsonObject seed() {
  auto dev = [](int id, const char* name, int type, const char* group) {
    return QJsonObject{{"devId", id},          {"devSn", QString("SN%1").arg(id)}, {"devName", name},
                       {"devType", type},      {"devSubType", 0},                  {"devChannelCount", type == 200 ? 4 : 1},
                       {"devChannelStates", "1111"}, {"devIsOnline", 1}, {"isCorrectPassword", 1},           {"groupName", group},
                       {"supportPlatform", 1}, {"feature", 0},                     {"ownerId", "10001"},
                       {"groupId", 7}};
  };
  return QJsonObject{
      {"accounts", QJsonArray{QJsonObject{{"userId", "10001"},
                                          {"userName", "e2e@example.com"},
                                          {"password", "e2e-pass"},
                                          {"nickName", "E2E"},
                                          {"engineer", QJsonObject{{"identity", 0}, {"engineerStatus", 0}}}}}},
      {"tokenLifetime", 3600},
      {"groups", QJsonArray{QJsonObject{{"groupName", "Home"}, {"seq", 1}}}},
      {"devices", QJsonArray{dev(1001, "Front door", 1, "Home"), dev(1002, "Yard NVR", 200, "Home")}},
      {"sharePermissions", QJsonArray()},
      {"maintenance", QJsonObject{{"forceUpgrade", 0}, {"downloadUrl", ""}}}};
}

class CloudE2E : public HubTest {
 protected:
  void SetUp() override {
    QString seedPath = dir_.path() + "/seed.json";
    QFile f(seedPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(seed()).toJson());
    f.close();
    std::string error;
    ASSERT_TRUE(sim_.Start(&error, {"--seed", seedPath.toStdString()})) << error;
    oldUrl_ = qgetenv("KALMORA_CLOUD_URL");
    qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(sim_.BaseUrl()));
    QFile pass(dir_.path() + "/account.pass");
    ASSERT_TRUE(pass.open(QIODevice::WriteOnly));
    pass.write("e2e-pass");
    pass.close();
    qputenv("KALMORA_CLOUD_LOGIN_USER", "e2e@example.com");
    qputenv("KALMORA_CLOUD_LOGIN_PASSWORD_FILE", (dir_.path() + "/account.pass").toUtf8());
    createPages_ = false;
    HubTest::SetUp();
    // The stand-in login is this program's login: no login dialog.
    MainWindow::setLoginDialogFactory(nullptr);
  }
  void TearDown() override {
    HubTest::TearDown();
    qunsetenv("KALMORA_CLOUD_LOGIN_USER");
    qunsetenv("KALMORA_CLOUD_LOGIN_PASSWORD_FILE");
    qputenv("KALMORA_CLOUD_URL", oldUrl_);
    g_cloudUserName[0] = '\0';
    sim_.Stop();
  }
  QTemporaryDir dir_;
  cloudsim_testing::CloudSimProcess sim_;
  QByteArray oldUrl_;
};

// The account's camera chosen in "Device Video Playback" replays in place of
// the live view: the live panes stop, a running patrol ends and local
// playback stops; shown again, the live view starts its panes again. (The
// live panes kept their streams and the patrol went on.)
TEST_F(CloudE2E, ACloudCameraChosenForPlaybackSuspendsTheLiveViewUntilItIsShownAgain) {
  MainWindow::registerPageFactory(PAGE_DEVICE_PLAYBACK,
                                  [](MainWindow* w) -> QWidget* { return new CDeviceVideoPlayback(w); });
  w_->runLoginSequence();
  ASSERT_TRUE(g_isCloudLogin);
  ASSERT_TRUE(waitUntil([] { return Global::getInstance()->findDevice("1001", true) != nullptr; }, 15000));
  ASSERT_NE(w_->page(PAGE_LOCAL_PLAYBACK), nullptr);
  live_->patrolling = true;
  QTest::mouseClick(w_->pageTile(PAGE_DEVICE_PLAYBACK), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(w_.get(), 0);
  ASSERT_EQ(w_->currentPage(), PAGE_DEVICE_PLAYBACK);
  QWidget* page = w_->existingPage(PAGE_DEVICE_PLAYBACK);
  ASSERT_NE(page, nullptr);
  auto* wnd = page->findChild<RecordWnd*>();
  ASSERT_NE(wnd, nullptr);
  DeviceTree* tree = wnd->deviceTree();
  QStandardItem* item = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        PlayerDevicePtr cam = Global::getInstance()->findDevice("1001", true);
        item = cam ? tree->findDeviceItem(cam.get()) : nullptr;
        return item != nullptr;
      },
      15000))
      << "the tree lists the camera";
  const QModelIndex row = tree->proxyModel()->mapFromSource(item->index());
  ASSERT_TRUE(row.isValid());
  tree->expand(row.parent());
  tree->scrollTo(row);
  const QRect at = tree->visualRect(row);
  ASSERT_FALSE(at.isEmpty());
  ASSERT_FALSE(log_.has("stopAllPreview:0"));
  log_.calls.clear();

  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
  EXPECT_EQ(wnd->currentDeviceId(), "1001") << "the click chose the camera";
  EXPECT_TRUE(log_.has("stopAllPreview:0")) << log_.calls.join(" ").toStdString();
  EXPECT_TRUE(log_.has("togglePatrol"));
  EXPECT_FALSE(live_->patrolling) << "the patrol ended";
  EXPECT_TRUE(log_.has("local.stopAllPlayback"));

  log_.calls.clear();
  std::vector<OL_WatchDataCallBack> watchers;
  hubSdk().setWatchDataCallBack = [&watchers](OL_WatchDataCallBack cb) {
    watchers.push_back(cb);
    return OL_SetWatchDataCallBack(cb);
  };
  QTest::mouseClick(w_->pageTile(PAGE_MAIN_VIEW), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(w_.get(), 0);
  ASSERT_EQ(w_->currentPage(), PAGE_MAIN_VIEW);
  EXPECT_TRUE(log_.has("restoreLocalPlayStatus:1")) << log_.calls.join(" ").toStdString();
  EXPECT_TRUE(log_.has("restoreCloudPlayStatus:1"));
  ASSERT_FALSE(watchers.empty()) << "the cloud streams stayed with the playback module";
  EXPECT_EQ(watchers.back(), &VideoManagement::funWatchDataCallBack) << "the live panes take the cloud streams again";
  // Once given back, the live view is not started again by a later return.
  log_.calls.clear();
  QTest::mouseClick(w_->pageTile(PAGE_DEVICE_PLAYBACK), Qt::LeftButton);
  QTest::mouseClick(w_->pageTile(PAGE_MAIN_VIEW), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(w_.get(), 0);
  EXPECT_FALSE(log_.has("restoreCloudPlayStatus:1")) << log_.calls.join(" ").toStdString();
}

TEST_F(CloudE2E, LoginBringsTheCloudDevicesIn) {
  w_->runLoginSequence();
  ASSERT_TRUE(w_->loggedIn());
  EXPECT_TRUE(g_isLocalLogin);
  ASSERT_TRUE(g_isCloudLogin) << "the account of the environment logged in";
  EXPECT_EQ(w_->form()->m_btnCloudUser->text(), "e2e@example.com");
  EXPECT_NE(w_->dataPlanTimerId(), 0);
  ASSERT_TRUE(waitUntil([this] { return reg_->devInfo("1002-CH-4") != nullptr; }, 15000))
      << "the list reaches the registry, with the NVR's channels";
  DevInfoPtr cam = reg_->devInfo("1001");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->type, DEV_KIND_CLOUD);
  EXPECT_EQ(fieldText(cam->devName), "Front door");
  EXPECT_EQ(reg_->devInfo("1002")->type, DEV_KIND_CLOUD_NVR);
  EXPECT_NE(Global::getInstance()->findDevice("1002"), nullptr);
  std::vector<DbDevInfo> rows(16);
  int count = 16;
  ASSERT_EQ(cms_db_getDevices(g_cloudUserName, rows.data(), &count, 0), 0);
  EXPECT_EQ(count, 2) << "one row per device under the account";
  EXPECT_EQ(fieldText(cam->groupName), "Home");

  // The cloud changes: the camera moves to another group, the NVR goes.
  const auto state = sim_.Get("/_control/state");
  QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(state.body)).object();
  QJsonArray devices;
  for (const QJsonValue& v : data.value("devices").toArray()) {
    QJsonObject d = v.toObject();
    if (d.value("devId").toInt() == 1002) continue;
    d["groupId"] = 8;
    d["groupName"] = "Garden";
    devices.append(d);
  }
  data["devices"] = devices;
  ASSERT_EQ(sim_.Put("/_control/state", QJsonDocument(data).toJson(QJsonDocument::Compact).toStdString()).status, 200);
  // The refresh the core's worker makes on its timer, made here at once.
  g_clientFunction->refreshCloudDevices();
  ASSERT_TRUE(waitUntil([this] { return reg_->devInfo("1002") == nullptr; }, 15000)) << "the later list is merged";
  EXPECT_EQ(reg_->devInfo("1002-CH-1"), nullptr) << "its channels went with it";
  EXPECT_EQ(fieldText(reg_->devInfo("1001")->groupName), "Garden");
  EXPECT_TRUE(log_.has("addDeviceItem:1001"));
  count = 16;
  ASSERT_EQ(cms_db_getDevices(g_cloudUserName, rows.data(), &count, 0), 0);
  EXPECT_EQ(count, 1);
}

// The account's devices leave with its sign-out: the panes that show them
// stop and the registry no longer holds them (they stayed, frozen on their
// last picture, and were still there for the next account that signed in).
TEST_F(CloudE2E, SignOutStopsTheAccountsPanesAndDropsItsDevices) {
  w_->runLoginSequence();
  ASSERT_TRUE(g_isCloudLogin);
  ASSERT_TRUE(waitUntil([this] { return reg_->devInfo("1002-CH-4") != nullptr && reg_->devInfo("1001") != nullptr; },
                        15000))
      << "the first list";
  ASSERT_NE(live_, nullptr);
  live_->panes[0] = "1001";
  live_->panes[1] = "1002-CH-2";
  const int signOutAt = log_.calls.size();
  QMetaObject::invokeMethod(w_.get(), "onActLogoutCloud");
  ASSERT_FALSE(g_isCloudLogin);
  const QStringList after = log_.calls.mid(signOutAt);
  EXPECT_TRUE(live_->panes.isEmpty()) << "still shown: " << QStringList(live_->panes.values()).join(' ').toStdString()
                                      << "; calls: " << after.join(' ').toStdString();
  DeviceRegistry::DevInfoPtrMap cloud;
  reg_->getDevInfoPtrMap(&cloud, true);
  EXPECT_TRUE(cloud.isEmpty()) << "kept: " << QStringList(cloud.keys()).join(' ').toStdString();
  EXPECT_EQ(Global::getInstance()->findDevice("1001"), nullptr);
  // The rows stay for the account's next sign-in.
  std::vector<DbDevInfo> rows(16);
  int count = 16;
  ASSERT_EQ(cms_db_getDevices(g_cloudUserName, rows.data(), &count, 0), 0);
  EXPECT_EQ(count, 2);
}

// The stand-in login, then the window's sign-out with the cloud answering
// late: signed out at once
// (the button, the session), the logout request made by the core's worker,
// and the late answer leaves the session ended.
TEST_F(CloudE2E, SignOutAsksTheCloudOffTheGuiThread) {
  std::mutex m;
  QStringList onGui, offGui;
  KalmoraClientFunction::setRequestObserver([&](const char* p) {
    std::lock_guard<std::mutex> l(m);
    (QThread::currentThread() == qApp->thread() ? onGui : offGui) << QString::fromUtf8(p);
  });
  struct ObserverOff {
    ~ObserverOff() { KalmoraClientFunction::setRequestObserver(nullptr); }
  } observerOff;
  // The stand-in login too asks the cloud off the GUI thread.
  w_->runLoginSequence();
  ASSERT_TRUE(g_isCloudLogin);
  ASSERT_NE(g_clientFunction, nullptr);
  const std::string path = "/kalmora-member-auth/logout";
  ASSERT_EQ(sim_.Post("/_control/script", "{\"method\":\"POST\",\"path\":\"" + path +
                                              "\",\"action\":\"delay\",\"delayMs\":1500,\"times\":1}")
                .status,
            200);
  sim_.Delete("/_control/requests");
  int answers = 0;
  QObject::connect(g_clientFunction, &KalmoraClientFunction::signalSignOutAnswered, w_.get(),
                   [&](int result, const QString&) { answers += result == 0 ? 1 : 100; });
  QMetaObject::invokeMethod(w_.get(), "onActLogoutCloud");
  EXPECT_FALSE(g_isCloudLogin);
  EXPECT_FALSE(g_clientFunction->hasCloudSession());
  EXPECT_EQ(w_->form()->m_btnCloudUser->text(), "Not Logged In");
  auto sent = [&] {
    std::lock_guard<std::mutex> l(m);
    return offGui.count(QString::fromStdString(path));
  };
  const bool asked = waitUntil([&] { return answers > 0; }, 15000);
  KalmoraClientFunction::setRequestObserver(nullptr);
  ASSERT_TRUE(asked) << "the worker did not tell the cloud: " << sent() << " sent";
  std::lock_guard<std::mutex> l(m);
  EXPECT_EQ(answers, 1) << "the cloud's answer: 1 for a success";
  EXPECT_EQ(offGui.count(QString::fromStdString(path)), 1);
  EXPECT_TRUE(onGui.isEmpty()) << "on the GUI thread: " << onGui.join(' ').toStdString();
  EXPECT_FALSE(g_clientFunction->hasCloudSession()) << "the late answer revived the session";
  EXPECT_FALSE(g_isCloudLogin);
}

// The cloud refuses the session: the access token it handed out has expired
// and it refuses the renewal too. While the user is asked to sign in again
// (and after), the account button says that the sign-in is no longer valid,
// with a tool tip that says what to do; it named the account before.
TEST_F(CloudE2E, ASessionTheCloudRefusedIsToldOnTheAccountButton) {
  QSignalSpy close(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp);
  QObject::disconnect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalCloseApp, w_.get(), nullptr);
  w_->runLoginSequence();
  ASSERT_TRUE(g_isCloudLogin);
  QPushButton* button = w_->form()->m_btnCloudUser;
  const QString user = QString::fromUtf8(g_cloudUserName);
  ASSERT_EQ(button->text(), user);
  ASSERT_TRUE(button->toolTip().isEmpty());
  int asked = 0;
  QString text, tip;  // the button's while the user is asked
  MainWindow::setInvalidLoginBox([&](QWidget*) {
    ++asked;
    text = button->text();
    tip = button->toolTip();
    return false;  // not "Login again": the client ends
  });
  struct BoxBack {
    ~BoxBack() { MainWindow::setInvalidLoginBox(nullptr); }
  } boxBack;
  ASSERT_EQ(sim_.Post("/_control/script", R"({"method":"POST","path":"/kalmora-member-auth/oauth/token","times":-1,)"
                                          R"("json":{"code":401,"msg":"refresh token invalid"}})")
                .status,
            200);
  ASSERT_EQ(sim_.Post("/_control/tokens/expire", "{}").status, 200);
  ASSERT_TRUE(waitUntil([&] { return asked > 0; }, 40000))
      << "the session did not end; the button says " << button->text().toStdString();
  EXPECT_EQ(text.toStdString(), (user + " (sign-in no longer valid)").toStdString());
  EXPECT_EQ(tip.toStdString(), "The cloud no longer accepts this sign-in. Please sign in again.");
  QCoreApplication::processEvents();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(button->text(), text) << "after the question";
  ASSERT_EQ(close.count(), 1);
  EXPECT_FALSE(close.takeFirst()[0].toBool());
}

// The cloud's answer to a refresh asked before the sign-out comes after it
// (the cloud answers late): the signed-out account's groups and devices stay
// out of the tree and the playback registry.
class LateAnswerAfterSignOut : public CloudE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(LateAnswerAfterSignOut, LeavesTheSignedOutAccountOut) {
  const std::string path = GetParam();
  w_->runLoginSequence();
  ASSERT_TRUE(g_isCloudLogin);
  ASSERT_TRUE(waitUntil([this] { return Global::getInstance()->findDevice("1002") != nullptr; }, 15000))
      << "the first list";
  ASSERT_EQ(sim_.Post("/_control/script", "{\"method\":\"GET\",\"path\":\"" + path +
                                              "\",\"action\":\"delay\",\"delayMs\":1500,\"times\":1}")
                .status,
            200);
  sim_.Delete("/_control/requests");
  int signedOut = 0;
  QObject::connect(g_clientFunction, &KalmoraClientFunction::signalSignOutAnswered, w_.get(),
                   [&](int, const QString&) { ++signedOut; });
  g_clientFunction->refreshCloudDataNow();
  auto asked = [&] {
    const auto r = sim_.Get("/_control/requests?path=" + path);
    return !QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object().value("requests").toArray().isEmpty();
  };
  ASSERT_TRUE(waitUntil(asked, 15000)) << "the refresh never asked " << path;
  QMetaObject::invokeMethod(w_.get(), "onActLogoutCloud");
  ASSERT_FALSE(g_isCloudLogin);
  const int signOutAt = log_.calls.size();
  // The worker tells the cloud of the sign-out after the refresh step that
  // waited for the late answer: by then that answer has been posted.
  ASSERT_TRUE(waitUntil([&] { return signedOut > 0; }, 15000)) << "no sign-out answered";
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const QStringList after = log_.calls.mid(signOutAt);
  EXPECT_FALSE(after.contains("addDeviceItem:1001")) << after.join(' ').toStdString();
  EXPECT_FALSE(after.contains("addGroupItem:Home/1/cloud")) << after.join(' ').toStdString();
  EXPECT_EQ(Global::getInstance()->findDevice("1001"), nullptr);
  EXPECT_EQ(Global::getInstance()->findDevice("1002"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(CloudE2E, LateAnswerAfterSignOut,
                         ::testing::Values("/kalmora-member-device/device/group/list",
                                           "/kalmora-member-device/device/list"));

}  // namespace
