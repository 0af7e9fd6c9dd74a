// The device trees of the program's own pages as the main window fills them:
// against cloudsim, the cloud groups' order after each group list and a
// rename that a cloud list overtakes while the user types; against devsim,
// the local tree's order at the first start (the LAN search's add) and after
// a restart on the same data root.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/client_config.h"
#include "cloudsim/testing/cloudsim_process.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "device/playback/global.h"
#include "devicelist/device_tree.h"
#include "devicelist/mainview_device_list.h"
#include "devsim_process.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "pages_window.h"
#include "orvalink/orvalink.h"
#include "testenv/wait_until.h"

namespace {

QStringList rowTexts(const QStandardItem* parent) {
  QStringList out;
  for (int i = 0; parent && i < parent->rowCount(); ++i) out << parent->child(i)->text();
  return out;
}

// ---------------------------------------------------------------------------
// The cloud side

QJsonObject cloudDevice(int id, const char* name, const char* group, int groupId) {
  return QJsonObject{{"devId", id},          {"devSn", QString("SN%1").arg(id)}, {"devName", name},
                     {"devType", 1},         {"devSubType", 0},                  {"devChannelCount", 1},
                     {"devIsOnline", 0},     {"isCorrectPassword", 1},           {"groupName", group},
                     {"groupId", groupId},   {"supportPlatform", 1},             {"feature", 0},
                     {"ownerId", "10001"}};
}

QJsonArray groups(std::initializer_list<std::pair<const char*, int>> list) {
  QJsonArray out;
  for (const auto& g : list) out.append(QJsonObject{{"groupName", g.first}, {"seq", g.second}});
  return out;
}

class CloudTreeRoad : public PagesWindow {
 protected:
  void SetUp() override {
    PagesWindow::SetUp();
    ASSERT_TRUE(dir_.isValid());
    static int n = 0;
    user_ = QString("tree%1-%2@example.com").arg(::getpid()).arg(++n);
    // The account's groups arrive out of their order.
    const QJsonObject seed{
        {"accounts", QJsonArray{QJsonObject{{"userId", "10001"},
                                            {"userName", user_},
                                            {"password", "tree-pass"},
                                            {"nickName", "Tree"},
                                            {"engineer", QJsonObject{{"identity", 0}, {"engineerStatus", 0}}}}}},
        {"tokenLifetime", 3600},
        {"groups", groups({{"Garden", 3}, {"Home", 1}, {"Yard", 2}, {"Attic", 2}})},
        {"devices", QJsonArray{cloudDevice(1001, "Door", "Home", 1), cloudDevice(1002, "Porch", "Home", 1),
                               cloudDevice(1003, "Shed", "Garden", 3)}},
        {"sharePermissions", QJsonArray()},
        {"maintenance", QJsonObject{{"forceUpgrade", 0}, {"downloadUrl", ""}}}};
    QFile f(dir_.path() + "/seed.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(seed).toJson());
    f.close();
    std::string error;
    ASSERT_TRUE(sim_.Start(&error, {"--seed", (dir_.path() + "/seed.json").toStdString()})) << error;
    oldUrl_ = qgetenv("KALMORA_CLOUD_URL");
    qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(sim_.BaseUrl()));
    QFile pass(dir_.path() + "/account.pass");
    ASSERT_TRUE(pass.open(QIODevice::WriteOnly));
    pass.write("tree-pass");
    pass.close();
    qputenv("KALMORA_CLOUD_LOGIN_USER", user_.toUtf8());
    qputenv("KALMORA_CLOUD_LOGIN_PASSWORD_FILE", (dir_.path() + "/account.pass").toUtf8());
    openWindow();
    ASSERT_TRUE(g_isCloudLogin) << "the account of the environment logged in";
    list_ = deviceList();
    ASSERT_NE(list_, nullptr);
    ASSERT_TRUE(waitUntil([this] { return rowOf("1001") && rowOf("1002") && rowOf("1003"); }, 20000))
        << "the cloud devices never reached the tree: " << rowTexts(list_->cloudRoot()).join(',').toStdString();
  }
  void TearDown() override {
    PagesWindow::TearDown();
    qunsetenv("KALMORA_CLOUD_LOGIN_USER");
    qunsetenv("KALMORA_CLOUD_LOGIN_PASSWORD_FILE");
    qputenv("KALMORA_CLOUD_URL", oldUrl_);
    g_cloudUserName[0] = '\0';
    sim_.Stop();
  }
  QStandardItem* rowOf(const char* id) const {
    DeviceRegistry* reg = registry();
    DevInfoPtr d = reg ? reg->devInfo(QString::fromLatin1(id)) : nullptr;
    return d ? list_->deviceItem(d.get()) : nullptr;
  }
  // The cloud's requests of a path so far, in their order.
  QJsonArray requests(const char* path) const {
    const auto r = sim_.Get(std::string("/_control/requests?path=") + path);
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object().value("requests").toArray();
  }
  void setCloudGroups(const QJsonArray& g) {
    QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(sim_.Get("/_control/state").body)).object();
    data["groups"] = g;
    ASSERT_EQ(sim_.Put("/_control/state", QJsonDocument(data).toJson(QJsonDocument::Compact).toStdString()).status,
              200);
  }
  // "Refresh list" on the cloud root, as the user asks for it; true once the
  // cloud was asked for the groups and the devices again.
  bool refreshFromTheTree() {
    const int before = requests("/kalmora-member-device/device/list").size();
    if (!list_->triggerMenuEntry(list_->cloudRoot(), "Refresh list")) return false;
    return waitUntil([&] { return requests("/kalmora-member-device/device/list").size() > before; }, 15000);
  }

  QTemporaryDir dir_;
  cloudsim_testing::CloudSimProcess sim_;
  QByteArray oldUrl_;
  QString user_;
  MainviewDeviceList* list_ = nullptr;
};

// The cloud groups stand in the account's order (ascending seq; equal seq by
// descending name) in the live tree and the playback tree after the first
// group list and after each later one, each group open.
TEST_F(CloudTreeRoad, TheCloudGroupsFollowTheAccountsOrderAfterEveryGroupList) {
  const QStringList first{"Home", "Yard", "Attic", "Garden"};
  ASSERT_TRUE(waitUntil([&] { return rowTexts(list_->cloudRoot()) == first; }, 10000))
      << rowTexts(list_->cloudRoot()).join(',').toStdString();
  for (int i = 0; i < list_->cloudRoot()->rowCount(); ++i)
    EXPECT_TRUE(list_->treeView()->isExpanded(list_->cloudRoot()->child(i)->index())) << i;

  // The device playback page, opened by the user, has the groups that hold
  // devices in that order too.
  QWidget* page = openPage(PAGE_DEVICE_PLAYBACK);
  ASSERT_NE(page, nullptr);
  DeviceTree* playbackTree = page->findChild<DeviceTree*>();
  ASSERT_NE(playbackTree, nullptr);
  ASSERT_TRUE(waitUntil([&] { return rowTexts(playbackTree->cloudRoot()) == QStringList({"Home", "Garden"}); }, 10000))
      << rowTexts(playbackTree->cloudRoot()).join(',').toStdString();
  openPage(PAGE_MAIN_VIEW);

  // The account reorders its groups; the next group list reorders both trees.
  setCloudGroups(groups({{"Garden", 1}, {"Home", 3}, {"Yard", 2}, {"Attic", 2}}));
  ASSERT_TRUE(refreshFromTheTree());
  const QStringList second{"Garden", "Yard", "Attic", "Home"};
  EXPECT_TRUE(waitUntil([&] { return rowTexts(list_->cloudRoot()) == second; }, 10000))
      << rowTexts(list_->cloudRoot()).join(',').toStdString();
  EXPECT_TRUE(waitUntil([&] { return rowTexts(playbackTree->cloudRoot()) == second; }, 10000))
      << rowTexts(playbackTree->cloudRoot()).join(',').toStdString();
  for (int i = 0; i < list_->cloudRoot()->rowCount(); ++i)
    EXPECT_TRUE(list_->treeView()->isExpanded(list_->cloudRoot()->child(i)->index())) << i;
  EXPECT_TRUE(rowOf("1001") && rowOf("1003")) << "the devices stay under their groups";
}

// A cloud device's name typed halfway is not the account's when a cloud list
// re-sorts the tree under the editor: the editor goes, the cloud hears
// nothing; the name the user ends with Return is the one renamed.
TEST_F(CloudTreeRoad, AHalfTypedRenameThatACloudListOvertakesIsNotSent) {
  w_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
  QTreeView* tree = list_->treeView();
  auto openEditor = [&](QStandardItem* row) -> QLineEdit* {
    if (!row || !list_->triggerMenuEntry(row, "Rename device")) return nullptr;
    return qobject_cast<QLineEdit*>(tree->indexWidget(row->index()));
  };
  QPointer<QLineEdit> edit = openEditor(rowOf("1001"));
  ASSERT_TRUE(edit) << list_->menuEntries(rowOf("1001")).join(',').toStdString();
  EXPECT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, "Fro");
  ASSERT_TRUE(refreshFromTheTree());
  // The list's re-sort takes the rows out and back: the editor goes with it.
  ASSERT_TRUE(waitUntil([&] {
      // The view lets the editor go with deleteLater, which a wait does not run.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return !edit;
    }, 10000)) << "the editor stayed";
  EXPECT_EQ(rowOf("1001")->text(), "Door");

  // Return ends an edit: that name reaches the account, alone.
  edit = openEditor(rowOf("1001"));
  ASSERT_TRUE(edit);
  QTest::keyClicks(edit, "Gate");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return rowOf("1001") && rowOf("1001")->text() == "Gate"; }, 15000))
      << rowOf("1001")->text().toStdString() << "; boxes: " << boxes.join("; ").toStdString();
  const QJsonArray renames = requests("/kalmora-member-device/device/modify/name");
  ASSERT_EQ(renames.size(), 1) << QJsonDocument(renames).toJson().toStdString();
  const QJsonObject body = QJsonDocument::fromJson(renames[0].toObject().value("body").toString().toUtf8()).object();
  EXPECT_EQ(body.value("name").toString(), "Gate");
  EXPECT_EQ(body.value("devId").toString(), "1001");
}

// ---------------------------------------------------------------------------
// The local side

class LocalTreeRoad : public PagesWindow {
 protected:
  void SetUp() override {
    PagesWindow::SetUp();
    ASSERT_NO_FATAL_FAILURE(useOwnDataRoot());
    const std::string pw = oltest::passwordFile("tree-order-pass");
    std::vector<std::string> args;
    for (int i = 1; i <= kCameras; ++i) {
      args.push_back("--device");
      args.push_back("id=TORD" + std::to_string(::getpid() % 10000) + "-" + std::to_string(i) +
                     ",type=camera,main=176x144,sub=176x144,fps=2,password-file=" + pw);
    }
    ASSERT_TRUE(sim_.start(args));
    setDefaultDeviceCredentials("admin", "tree-order-pass");
    OL_SetSetting("search.targets", ("127.0.0.1:" + std::to_string(sim_.searchPort)).c_str());
    OL_SetSetting("search.interval_ms", "100");
    OL_SetSetting("search.duration_ms", "600000");
    MainWindow::setSearchWait([](QWidget*) { return waitUntil([] { return OL_GetSearchCount() >= kCameras; }, 20000); });
    MainWindow::setAutoModifyIP(
        [](QWidget*, const QString&, const QList<MainWindow::SearchedAnswer>&, ORV_DEV_INFO*, int) {});
  }
  void TearDown() override {
    PagesWindow::TearDown();
    OL_SetSetting("search.targets", "");
    setDefaultDeviceCredentials("admin", "907315");
    sim_.stop();
  }
  // The device rows of the live tree's default group.
  QStringList localRows() const {
    MainviewDeviceList* list = deviceList();
    return list ? rowTexts(list->groupItem(ClientConfig::getInstance()->getDefaultGroupName(), false)) : QStringList();
  }

  static constexpr int kCameras = 6;
  oltest::Devsim sim_;
};

// The first start adds the devices the LAN search found; the tree shows them
// in the order every later start shows them, in the live view and in the
// playback pages.
TEST_F(LocalTreeRoad, TheFirstStartShowsTheLocalDevicesInTheOrderOfEveryLaterStart) {
  openWindow();
  ASSERT_TRUE(waitUntil([&] { return localRows().size() == kCameras; }, 30000))
      << localRows().join(',').toStdString() << "; boxes: " << boxes.join("; ").toStdString();
  const QStringList firstStart = localRows();
  QWidget* page = openPage(PAGE_DEVICE_PLAYBACK);
  ASSERT_NE(page, nullptr);
  DeviceTree* playback = page->findChild<DeviceTree*>();
  ASSERT_NE(playback, nullptr);
  auto playbackRows = [&] {
    QStandardItem* g = playback->findGroupItem(ClientConfig::getInstance()->getDefaultGroupName(), false);
    return rowTexts(g);
  };
  ASSERT_TRUE(waitUntil([&] { return playbackRows().size() == kCameras; }, 10000))
      << playbackRows().join(',').toStdString();
  const QStringList firstPlayback = playbackRows();

  closeWindow();
  openWindow();
  ASSERT_TRUE(waitUntil([&] { return localRows().size() == kCameras; }, 20000)) << localRows().join(',').toStdString();
  EXPECT_EQ(localRows(), firstStart);
  page = openPage(PAGE_DEVICE_PLAYBACK);
  ASSERT_NE(page, nullptr);
  playback = page->findChild<DeviceTree*>();
  ASSERT_NE(playback, nullptr);
  ASSERT_TRUE(waitUntil([&] { return playbackRows().size() == kCameras; }, 10000))
      << playbackRows().join(',').toStdString();
  EXPECT_EQ(playbackRows(), firstPlayback);
}

}  // namespace
