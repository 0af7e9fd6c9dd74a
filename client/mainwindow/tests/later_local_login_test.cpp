// A local login made after the live view came back, with the program's own
// window, live view page, device tree and grid, against devsim and cloudsim:
// the start signed in to the cloud alone (the local account's automatic
// login not ticked), so the local devices' stored panes stayed empty; the
// local account signed in then from the device tree's login row plays them
// again, each once its device has logged in (an NVR's once it reported its
// channels).
#include <QAbstractProxyModel>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "cloudsim/testing/cloudsim_process.h"
#include "core/dev_info.h"
#include "devsim_process.h"
#include "function/client_types.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "liveview/play_status.h"
#include "login/login_globals.h"
#include "orvalink/orvalink.h"
#include "ostradb/cms_db.h"
#include "cloud_alone_sign_in.h"
#include "pages_window.h"

namespace {

constexpr const char* kPassword = "later-login-pass";
constexpr const char* kCloudUser = "later-local@example.com";
constexpr const char* kCloudPassword = "later-local-cloud-pass";

// The login the program shows at a start that signs in to the cloud by
// itself and not to the local account; asked later for the local account
// (the tree's login row), it logs in the local admin as the login dialog
// does: its devices' rows are read.
struct CloudAloneThenLocalLogin : LoginDialogIf {
  explicit CloudAloneThenLocalLogin(int* logins) : localLogins(logins) {}
  int* localLogins;  // the local logins made (of every dialog)
  bool localAsked = false;
  bool tryAutoLogin() override {
    return signInToTheCloudAlone(kCloudUser, kCloudPassword);
  }
  void setLoginTypeOnly(bool cloud) override { localAsked = !cloud; }
  bool execLogin() override {
    if (!localAsked) return false;
    ++*localLogins;
    setOwnerKey(g_localUserName, sizeof g_localUserName, "admin");
    g_isLocalLogin = true;
    if (g_clientFunction && g_clientFunction->m_pDeviceRegistry) g_clientFunction->m_pDeviceRegistry->load(false);
    return true;
  }
};

class LaterLocalLogin : public PagesWindow {
 protected:
  void SetUp() override {
    PagesWindow::SetUp();
    ASSERT_NO_FATAL_FAILURE(useOwnDataRoot());
    static std::atomic<int> run{0};
    const std::string tag = std::to_string(::getpid() % 10000) + "-" + std::to_string(run++);
    camera_ = "LLC" + tag;
    nvr_ = "LLN" + tag;
    const std::string pw = oltest::passwordFile(kPassword);
    const std::string streams = ",main=176x144,sub=176x144,fps=5,password-file=" + pw;
    ASSERT_TRUE(sim_.start({"--device", "id=" + camera_ + ",type=camera" + streams, "--device",
                            "id=" + nvr_ + ",type=nvr,channels=4" + streams}));

    const QJsonObject seed{
        {"accounts", QJsonArray{QJsonObject{{"userId", "30001"},
                                            {"userName", kCloudUser},
                                            {"password", kCloudPassword},
                                            {"nickName", "Later"},
                                            {"engineer", QJsonObject{{"identity", 0}, {"engineerStatus", 0}}}}}},
        {"tokenLifetime", 3600},
        {"groups", QJsonArray{QJsonObject{{"groupName", "Home"}, {"seq", 1}}}},
        {"devices", QJsonArray()},
        {"sharePermissions", QJsonArray()},
        {"maintenance", QJsonObject{{"forceUpgrade", 0}, {"downloadUrl", ""}}}};
    const QString seedPath = home_.path() + "/cloud-seed.json";
    QFile f(seedPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(seed).toJson());
    f.close();
    std::string error;
    ASSERT_TRUE(cloud_.Start(&error, {"--seed", seedPath.toStdString()})) << error;
    hadCloudUrl_ = qEnvironmentVariableIsSet("KALMORA_CLOUD_URL");
    oldCloudUrl_ = qgetenv("KALMORA_CLOUD_URL");
    qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud_.BaseUrl()));
  }
  void TearDown() override {
    PagesWindow::TearDown();
    g_cloudUserName[0] = '\0';
    hadCloudUrl_ ? qputenv("KALMORA_CLOUD_URL", oldCloudUrl_) : qunsetenv("KALMORA_CLOUD_URL");
    cloud_.Stop();
    sim_.stop();
  }

  QString keyOf(const std::string& id) { return QStringLiteral("127.0.0.1:%1").arg(sim_.port(id)); }
  // The device's row of the local account, as a session left it, with the
  // play state the grid saved.
  void storeDevice(const std::string& id, int kind, int playStatus, const QByteArray& playText) {
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    fitText(row.key, keyOf(id).toLatin1());
    fitText(row.devId, QByteArray::fromStdString(id));
    fitText(row.name, QByteArray::fromStdString(id));
    fitText(row.user, QByteArray("admin"));
    fitText(row.password, QByteArray(kPassword));
    row.type = kind;
    row.devPort = sim_.port(id);
    row.playStatus = playStatus;
    fitText(row.playStatusText, playText);
    ASSERT_EQ(cms_db_saveDevices("admin", &row, 1, 0), 0);
  }

  void openCloudAloneWindow() {
    w_ = std::make_unique<MainWindow>();
    MainWindow::setLoginDialogFactory(
        [this]() { return std::unique_ptr<LoginDialogIf>(new CloudAloneThenLocalLogin(&localLogins_)); });
    w_->runLoginSequence();
  }

  MainView* page() const { return w_ ? dynamic_cast<MainView*>(w_->existingPage(PAGE_MAIN_VIEW)) : nullptr; }
  MainviewVideoWidget* grid() const { return page() ? page()->m_videoWidget : nullptr; }
  ORV_DEV_INFO* record(const QString& key) const {
    DeviceRegistry* reg = registry();
    DevInfoPtr d = reg ? reg->devInfo(key) : nullptr;
    return d.get();
  }
  // What a pane plays: its record's key (an NVR channel's is its NVR's) and
  // channel, and whether it has shown pictures; empty when it plays none.
  QString playing(int pane) const {
    GridPane* p = grid() ? grid()->pane(pane) : nullptr;
    if (!p || !p->isRealPlay() || !p->device()) return QString();
    return QStringLiteral("%1 channel %2%3")
        .arg(fieldText(p->device()->key))
        .arg(p->device()->channelNo)
        .arg(p->isRenderingFrames() ? "" : " (no picture yet)");
  }
  static QString shown(const QString& key, int channel) { return QStringLiteral("%1 channel %2").arg(key).arg(channel); }
  std::string panes(int n) const {
    QStringList out;
    for (int i = 0; i < n; ++i) out << QStringLiteral("%1:%2").arg(i).arg(playing(i));
    return out.join(' ').toStdString();
  }
  // The device tree's login row of the local side, clicked as a user does.
  void clickTheLocalLoginRow() {
    MainviewDeviceList* list = deviceList();
    ASSERT_NE(list, nullptr);
    QStandardItem* root = list->localRoot();
    ASSERT_TRUE(root && root->rowCount() == 1 && root->child(0)->data(256).toString() == "LoginButton")
        << "the local side's login row";
    QTreeView* tree = list->treeView();
    QModelIndex index = root->child(0)->index();
    for (auto* proxy = qobject_cast<QAbstractProxyModel*>(tree->model()); proxy;
         proxy = qobject_cast<QAbstractProxyModel*>(proxy->sourceModel()))
      index = proxy->mapFromSource(index);
    ASSERT_TRUE(index.isValid());
    tree->scrollTo(index);
    const QRect row = tree->visualRect(index);
    ASSERT_TRUE(row.isValid()) << "the login row is shown";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_EQ(localLogins_, 1) << "the login row asked for the local login";
    ASSERT_TRUE(g_isLocalLogin);
  }

  void playTheLocalPanesAfterTheLocalLogin();

  oltest::Devsim sim_;
  cloudsim_testing::CloudSimProcess cloud_;
  std::string camera_, nvr_;
  int localLogins_ = 0;
  QByteArray oldCloudUrl_;
  bool hadCloudUrl_ = false;
};

// The camera played in pane 1, the NVR's channels 1 and 3 in panes 3 and 4.
void LaterLocalLogin::playTheLocalPanesAfterTheLocalLogin() {
  constexpr int kScreen = 9;
  ASSERT_NO_FATAL_FAILURE(
      storeDevice(camera_, DEV_KIND_LOCAL, play_status::singleState(0, 1), QByteArray::number(kScreen)));
  ASSERT_NO_FATAL_FAILURE(storeDevice(nvr_, DEV_KIND_LOCAL_NVR, kScreen, "02:1,2,1-3,3,1-"));
  ASSERT_NO_FATAL_FAILURE(openCloudAloneWindow());
  ASSERT_TRUE(w_->loggedIn());
  ASSERT_TRUE(g_isCloudLogin);
  ASSERT_FALSE(g_isLocalLogin) << "the local account is not signed in by itself";
  ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 30000)) << "the cloud's panes came back";
  ASSERT_EQ(grid()->getScreenNumber(), kScreen);
  ASSERT_EQ(record(keyOf(camera_)), nullptr) << "no local device before the local login";
  for (int i = 0; i < kScreen; ++i) ASSERT_TRUE(playing(i).isEmpty()) << panes(kScreen);

  ASSERT_NO_FATAL_FAILURE(clickTheLocalLoginRow());
  const QString camera = keyOf(camera_), nvr = keyOf(nvr_);
  EXPECT_TRUE(waitUntil(
      [&] { return playing(0) == shown(camera, 0) && playing(2) == shown(nvr, 1) && playing(3) == shown(nvr, 3); },
      45000))
      << "the stored panes play again after the local login: " << panes(kScreen) << "; camera online "
      << (record(camera) ? record(camera)->devIsOnline : -1) << ", NVR online "
      << (record(nvr) ? record(nvr)->devIsOnline : -1) << ", NVR channel records "
      << (record(DeviceRegistry::channelMapKey(nvr, 1)) ? "made" : "not made");
  for (int i : {1, 4, 5, 6, 7, 8}) EXPECT_TRUE(playing(i).isEmpty()) << panes(kScreen);
}

TEST_F(LaterLocalLogin, TheLocalPanesPlayAgainOnceTheirDevicesLoggedIn) { playTheLocalPanesAfterTheLocalLogin(); }

// The start's request for the cloud's share permissions is held and never
// answered: the live view comes back all the same, and the local login
// plays its panes.
TEST_F(LaterLocalLogin, TheLocalPanesPlayAgainWhenTheCloudsRightsNeverCame) {
  const cloudsim_testing::Reply held = cloud_.Post(
      "/_control/script", R"({"path":"/kalmora-member-device/device/share/permission","action":"hang","times":-1})");
  ASSERT_EQ(held.status, 200) << held.body << held.error;
  playTheLocalPanesAfterTheLocalLogin();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(w_->sharePermissionsKnown()) << "the held request answered";
  // The held request ends with the cloud, not at the client's time-out.
  cloud_.Stop();
}

}  // namespace
