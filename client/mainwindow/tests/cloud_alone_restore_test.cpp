// A start signed in to the cloud alone whose share permissions never come,
// with the program's own window, live view page and grid, against cloudsim
// (the permissions' request is held without an answer): the stored panes of
// the account's own devices come back once the wait for the permissions
// ended, a save of the grid before that leaves the stored panes as they
// were, and the shared device's pane, held back for want of its rights,
// plays once they come; rights taken away later stop it with the reason.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cloudsim/testing/cloudsim_process.h"
#include "core/dev_info.h"
#include "function/client_types.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "liveview/play_status.h"
#include "login/login_globals.h"
#include "ostradb/cms_db.h"
#include "cloud_alone_sign_in.h"
#include "pages_window.h"

namespace {

constexpr const char* kCloudUser = "cloud-alone@example.com";
constexpr const char* kCloudPassword = "cloud-alone-pass";
constexpr const char* kSharePath = "/kalmora-member-device/device/share/permission";
constexpr int kScreen = 4;
constexpr int kShareWaitMs = 5000;

// The start's login: the cloud account signs in by itself, the local one
// does not (it is not ticked); as the login dialog does, the permissions
// are asked for right after the sign-in.
struct CloudAloneLogin : LoginDialogIf {
  bool tryAutoLogin() override {
    return signInToTheCloudAlone(kCloudUser, kCloudPassword);
  }
  void setLoginTypeOnly(bool) override {}
  bool execLogin() override { return false; }
};

class CloudAloneRestore : public PagesWindow {
 protected:
  void SetUp() override {
    PagesWindow::SetUp();
    ASSERT_NO_FATAL_FAILURE(useOwnDataRoot());
    auto camera = [](int id, const char* name, int binder) {
      return QJsonObject{{"devId", id},          {"devSn", QString("SN%1").arg(id)},
                         {"devName", name},      {"devType", 1},
                         {"devSubType", 0},      {"devChannelCount", 1},
                         {"devIsOnline", 1},     {"isCorrectPassword", 1},
                         {"isBinder", binder},   {"groupName", "Home"},
                         {"supportPlatform", 1}, {"feature", 0},
                         {"ownerId", "40001"},   {"groupId", 7}};
    };
    const QJsonObject seed{
        {"accounts", QJsonArray{QJsonObject{{"userId", "40001"},
                                            {"userName", kCloudUser},
                                            {"password", kCloudPassword},
                                            {"nickName", "Alone"},
                                            {"engineer", QJsonObject{{"identity", 0}, {"engineerStatus", 0}}}}}},
        {"tokenLifetime", 3600},
        {"groups", QJsonArray{QJsonObject{{"groupName", "Home"}, {"seq", 1}}}},
        {"devices", QJsonArray{camera(1001, "Porch", 1), camera(1002, "Neighbour", 0)}},
        {"sharePermissions", QJsonArray{QJsonObject{{"devId", 1002}, {"sharePermission", "001"}}}},
        {"maintenance", QJsonObject{{"forceUpgrade", 0}, {"downloadUrl", ""}}}};
    const QString seedPath = home_.path() + "/cloud-seed.json";
    QFile f(seedPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(seed).toJson());
    f.close();
    std::string error;
    ASSERT_TRUE(cloud_.Start(&error, {"--seed", seedPath.toStdString()})) << error;
    // Every request for the permissions is held: no answer ever comes.
    const cloudsim_testing::Reply held = cloud_.Post(
        "/_control/script", std::string(R"({"path":")") + kSharePath + R"(","action":"hang","times":-1})");
    ASSERT_EQ(held.status, 200) << held.body << held.error;
    hadCloudUrl_ = qEnvironmentVariableIsSet("KALMORA_CLOUD_URL");
    oldCloudUrl_ = qgetenv("KALMORA_CLOUD_URL");
    qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud_.BaseUrl()));
    setOwnerKey(owner_, sizeof owner_, kCloudUser);
  }
  void TearDown() override {
    // The held request ends with the cloud, not at the client's time-out.
    cloud_.Stop();
    PagesWindow::TearDown();
    g_cloudUserName[0] = '\0';
    hadCloudUrl_ ? qputenv("KALMORA_CLOUD_URL", oldCloudUrl_) : qunsetenv("KALMORA_CLOUD_URL");
  }

  // The account's row of a camera as the last session left it: played in
  // pane on kScreen panes (sub stream).
  void storeCamera(int id, int pane) {
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    const QByteArray key = QByteArray::number(id);
    fitText(row.key, key);
    fitText(row.devId, key);
    fitText(row.name, key);
    row.type = DEV_KIND_CLOUD;
    row.playStatus = play_status::singleState(pane, 1);
    fitText(row.playStatusText, QByteArray::number(kScreen));
    ASSERT_EQ(cms_db_saveDevices(owner_, &row, 1, 0), 0);
  }
  // The panes a camera's stored row names.
  QList<int> storedPanes(int id) {
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    if (cms_db_getDeviceByKey(owner_, QByteArray::number(id).constData(), &row) != 0) return {-1};
    return play_status::savedPanes(row.playStatus,
                                   QByteArray(row.playStatusText, strnlen(row.playStatusText, sizeof row.playStatusText)));
  }

  void openWindow() {
    w_ = std::make_unique<MainWindow>();
    MainWindow::setLoginDialogFactory([]() { return std::unique_ptr<LoginDialogIf>(new CloudAloneLogin); });
    w_->setShareWaitMs(kShareWaitMs);
    w_->runLoginSequence();
  }

  MainView* page() const { return w_ ? dynamic_cast<MainView*>(w_->existingPage(PAGE_MAIN_VIEW)) : nullptr; }
  MainviewVideoWidget* grid() const { return page() ? page()->m_videoWidget : nullptr; }
  ORV_DEV_INFO* record(int id) const {
    DeviceRegistry* reg = registry();
    DevInfoPtr d = reg ? reg->devInfo(QString::number(id)) : nullptr;
    return d.get();
  }
  // The key of the device a pane plays; empty when it plays none.
  std::string playing(int pane) const {
    GridPane* p = grid() ? grid()->pane(pane) : nullptr;
    if (!p || !p->isRealPlay() || !p->device()) return std::string();
    return fieldText(p->device()->key).toStdString();
  }
  std::string panes() const {
    std::string out;
    for (int i = 0; i < kScreen; ++i) out += std::to_string(i) + ":" + playing(i) + " ";
    return out;
  }
  void answerPermissions(const QByteArray& text) {
    w_->onCloudDeviceAuxResponse(makeAuxResponseInfo(AUX_SHARE_PERMISSION, text.constData(), text.size()));
  }

  cloudsim_testing::CloudSimProcess cloud_;
  char owner_[sizeof g_cloudUserName] = {0};
  QByteArray oldCloudUrl_;
  bool hadCloudUrl_ = false;
};

TEST_F(CloudAloneRestore, ThePanesComeBackWithoutThePermissionsAndNoSaveReplacesThemBefore) {
  ASSERT_NO_FATAL_FAILURE(storeCamera(1001, 0));
  ASSERT_NO_FATAL_FAILURE(storeCamera(1002, 1));
  ASSERT_NO_FATAL_FAILURE(openWindow());
  ASSERT_TRUE(w_->loggedIn());
  ASSERT_TRUE(g_isCloudLogin);
  ASSERT_FALSE(g_isLocalLogin);

  // The account's devices are listed while the permissions are still asked
  // for; the grid's save then (the one the shutdown makes) keeps the stored
  // panes: none of them was restored yet.
  ASSERT_TRUE(waitUntil([&] { return record(1001) && record(1002) && w_->pendingCloudRowWrites() == 0; }, 20000))
      << "the cloud's device list and its rows: " << (record(1001) ? "listed" : "not listed") << ", "
      << w_->pendingCloudRowWrites() << " row writes pending";
  ASSERT_FALSE(w_->liveViewRestored()) << "the restore ran before the wait for the permissions ended";
  grid()->SaveRecentlyPlayStatus(true);
  EXPECT_EQ(storedPanes(1001), QList<int>{0}) << "a save before the restore replaced the stored pane";
  EXPECT_EQ(storedPanes(1002), QList<int>{1}) << "a save before the restore replaced the stored pane";

  ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, kShareWaitMs + 30000))
      << "the live view did not come back without the permissions; panes " << panes() << ", permissions "
      << (w_->sharePermissionsKnown() ? "known" : "unknown") << ", online states "
      << (w_->cloudOnlineStatusKnown() ? "known" : "unknown");
  EXPECT_FALSE(w_->sharePermissionsKnown()) << "the held request answered";
  EXPECT_EQ(grid()->getScreenNumber(), kScreen);
  EXPECT_EQ(playing(0), "1001") << panes();
  EXPECT_EQ(playing(1), "") << "a shared device played before its rights were known: " << panes();
  // Its stored pane is owed still: a save keeps it.
  grid()->SaveRecentlyPlayStatus(true);
  EXPECT_EQ(storedPanes(1002), QList<int>{1}) << "the shared device's pane, not restored, was saved away";
  EXPECT_EQ(storedPanes(1001), QList<int>{0});

  // The rights come late: the shared device plays in its pane.
  answerPermissions(R"([{"devId":1002,"sharePermission":"001,003"}])");
  EXPECT_TRUE(w_->sharePermissionsKnown());
  EXPECT_EQ(playing(1), "1002") << panes();
  EXPECT_EQ(playing(0), "1001") << panes();
  EXPECT_FALSE(grid()->hasRightNote(1));

  // Its preview right taken away: the pane stops and says why.
  answerPermissions(R"([{"devId":1002,"sharePermission":"003"}])");
  EXPECT_EQ(playing(1), "") << panes();
  EXPECT_TRUE(grid()->hasRightNote(1));
  EXPECT_EQ(playing(0), "1001") << "the account's own device keeps playing: " << panes();
  EXPECT_FALSE(grid()->hasRightNote(0));
}

}  // namespace
