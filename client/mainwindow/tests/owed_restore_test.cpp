// The live view's saves while the main window still owes devices the play of
// their stored panes, with the program's own window, live view page and grid
// against devsim: a close while the start waits for a device's login, a save
// while a device that missed the restore has not answered yet, and a pane of
// such a device that the user gave to another device meanwhile. The stored
// panes come back on the next start (and as soon as the device answers), but
// never over the user's own choice.
#include <QAbstractProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "app/client_config.h"
#include "core/dev_info.h"
#include "devsim_process.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "liveview/play_status.h"
#include "orvalink/orvalink.h"
#include "ostradb/cms_db.h"
#include "pages_window.h"
#include "ui_mainwindow.h"

namespace {

constexpr const char* kPassword = "owed-restore-pass";
constexpr int kScreen = 4;  // the stored layout: four panes

class OwedRestore : public PagesWindow {
 protected:
  void SetUp() override {
    PagesWindow::SetUp();
    ASSERT_NO_FATAL_FAILURE(useOwnDataRoot());
    static std::atomic<int> run{0};
    const std::string tag = std::to_string(::getpid() % 10000) + "-" + std::to_string(run++);
    late_ = "OWL" + tag;
    other_ = "OWO" + tag;
    const std::string pw = oltest::passwordFile(kPassword);
    const std::string streams = ",type=camera,main=176x144,sub=176x144,fps=5,password-file=" + pw;
    ASSERT_TRUE(sim_.start({"--device", "id=" + late_ + streams, "--device", "id=" + other_ + streams}));
    // A login whose answer did not come is tried again within a second (a
    // stalled one is answered as soon as the device is released).
    OL_SetSetting("reconnect.max_ms", "1000");
  }
  void TearDown() override {
    PagesWindow::TearDown();
    OL_SetSetting("reconnect.max_ms", "10000");
    sim_.stop();
  }

  QByteArray keyOf(const std::string& id) { return QByteArray("127.0.0.1:") + QByteArray::number(sim_.port(id)); }
  // The camera's row of the local account, as a last session left it: the
  // pane it played in on four panes (sub stream), or none (-1).
  void storeCamera(const std::string& id, int pane) {
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    fitText(row.key, keyOf(id));
    fitText(row.devId, QByteArray::fromStdString(id));
    fitText(row.name, QByteArray::fromStdString(id));
    fitText(row.user, QByteArray("admin"));
    fitText(row.password, QByteArray(kPassword));
    row.type = DEV_KIND_LOCAL;
    row.devPort = sim_.port(id);
    if (pane >= 0) {
      row.playStatus = play_status::singleState(pane, 1);
      fitText(row.playStatusText, QByteArray::number(kScreen));
    }
    ASSERT_EQ(cms_db_saveDevices("admin", &row, 1, 0), 0);
  }
  // The stored play state of the camera's row: "<playStatus> <text>".
  std::string stored(const std::string& id) {
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    if (cms_db_getDeviceByKey("admin", keyOf(id).constData(), &row) != 0) return "no row";
    return std::to_string(row.playStatus) + " " + std::string(row.playStatusText, strnlen(row.playStatusText, sizeof row.playStatusText));
  }
  static std::string storedPane(int pane) {
    return std::to_string(play_status::singleState(pane, 1)) + " " + std::to_string(kScreen);
  }
  // The panes the camera's stored row names (whatever its stream).
  QList<int> storedPanes(const std::string& id) {
    DbDevInfo row;
    std::memset(&row, 0, sizeof row);
    if (cms_db_getDeviceByKey("admin", keyOf(id).constData(), &row) != 0) return {-1};
    return play_status::savedPanes(row.playStatus, QByteArray(row.playStatusText, strnlen(row.playStatusText, sizeof row.playStatusText)));
  }

  // The device holds its login answers (it takes the connection and says
  // nothing more), or answers them again.
  bool stall(const std::string& id) { return sim_.control("login-stall " + id + " on").find("\"ok\":true") != std::string::npos; }
  bool release(const std::string& id) {
    return sim_.control("login-stall " + id + " off").find("\"ok\":true") != std::string::npos;
  }

  MainView* page() const { return w_ ? dynamic_cast<MainView*>(w_->existingPage(PAGE_MAIN_VIEW)) : nullptr; }
  MainviewVideoWidget* grid() const { return page() ? page()->m_videoWidget : nullptr; }
  ORV_DEV_INFO* record(const std::string& id) {
    DeviceRegistry* reg = registry();
    DevInfoPtr d = reg ? reg->devInfo(QString::fromLatin1(keyOf(id))) : nullptr;
    return d.get();
  }
  // The key of the device a pane plays (empty when it plays none).
  QString playing(int pane) const {
    GridPane* p = grid() ? grid()->pane(pane) : nullptr;
    return p && p->isRealPlay() && p->device() ? fieldText(p->device()->key) : QString();
  }
  // Pane and what it plays, for failures.
  std::string panes() const {
    QStringList out;
    for (int i = 0; i < kScreen; ++i) out << QStringLiteral("%1:%2").arg(i).arg(playing(i));
    return out.join(' ').toStdString();
  }
  bool plays(int pane, const std::string& id) {
    return playing(pane) == QString::fromLatin1(keyOf(id)) && record(id) && record(id)->devIsOnline == 1;
  }
  // The user drops the device's tree row onto the pane, as a drag from the
  // tree ends.
  void dropOnPane(const std::string& id, int pane) {
    MainviewDeviceList* list = deviceList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return record(id) && record(id)->devIsOnline == 1 && list->deviceItem(record(id)); },
                          20000))
        << id << " is online in the tree";
    QTreeView* tree = list->treeView();
    QModelIndex index = list->deviceItem(record(id))->index();
    for (auto* proxy = qobject_cast<QAbstractProxyModel*>(tree->model()); proxy;
         proxy = qobject_cast<QAbstractProxyModel*>(proxy->sourceModel()))
      index = proxy->mapFromSource(index);
    tree->setCurrentIndex(index);
    QWidget* target = grid()->pane(pane)->widget();
    const QPoint at = target->mapTo(page(), target->rect().center());
    ASSERT_EQ(page()->handleTreeDrop(tree, at), MainView::DropRefusal::None);
    ASSERT_TRUE(waitUntil([&] { return plays(pane, id); }, 10000)) << panes();
  }
  // The grid's own save of a change (its check each second) has run.
  void waitForTheSave() {
    ASSERT_TRUE(waitUntil([&] { return grid()->playStateChangedFlag() == 0; }, 10000));
    grid()->waitForSave();
  }
  void closeByTheTitleBar() {
    QTest::mouseClick(w_->form()->m_btnClose, Qt::LeftButton);
    ASSERT_TRUE(w_->isClosing());
    closeWindow();
  }
  // The late camera played in pane 2, the other camera nowhere; the late
  // one holds its login past the restore's deadline, which plays its pane
  // without it.
  void startWithTheLateCameraStalled() {
    storeCamera(late_, 2);
    storeCamera(other_, -1);
    ASSERT_TRUE(stall(late_));
    openWindow(300);
    ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 20000));
  }
  void startAgain() {
    openWindow(600000);
    ASSERT_TRUE(waitUntil([&] { return w_->liveViewRestored(); }, 30000)) << "the devices answered their logins";
  }

  oltest::Devsim sim_;
  std::string late_, other_;
};

// Closed while the start waits for a device's login answer (before its
// panes came back): the next start plays the same layout and panes.
TEST_F(OwedRestore, ACloseWhileTheStartWaitsForALoginKeepsTheLayoutForTheNextStart) {
  storeCamera(late_, 2);
  storeCamera(other_, 0);
  // The panes' custom display mode was on.
  LiveViewConfig view{};
  ASSERT_EQ(getConfigItem(5, &view), 0);
  view.customDisplay = 1;
  ASSERT_EQ(setConfigItem(5, &view), 0);
  ASSERT_TRUE(stall(late_));
  openWindow(600000);
  ASSERT_TRUE(waitUntil([&] { return record(other_) && record(other_)->devIsOnline == 1; }, 20000));
  ASSERT_FALSE(w_->liveViewRestored()) << "the restore waits for the stalled login";
  closeByTheTitleBar();
  EXPECT_EQ(stored(late_), storedPane(2)) << "the close forgot the stalled camera's pane";
  EXPECT_EQ(stored(other_), storedPane(0)) << "the close forgot the other camera's pane";
  ASSERT_EQ(getConfigItem(5, &view), 0);
  EXPECT_EQ(view.customDisplay, 1) << "the close turned the display mode off before the restore applied it";

  ASSERT_TRUE(release(late_));
  ASSERT_NO_FATAL_FAILURE(startAgain());
  EXPECT_EQ(grid()->getScreenNumber(), kScreen);
  EXPECT_TRUE(waitUntil([&] { return plays(2, late_) && plays(0, other_); }, 20000)) << panes();
}

// A device that had not answered when the panes came back (its pane was
// started without it): a save meanwhile (the user plays another device in a
// free pane) keeps its stored pane; it plays there once it answers, and both
// come back on the next start.
TEST_F(OwedRestore, ALateDevicesPaneOutlivesASaveAndPlaysOnceItAnswers) {
  ASSERT_NO_FATAL_FAILURE(startWithTheLateCameraStalled());
  ASSERT_NE(record(late_)->devIsOnline, 1);
  ASSERT_NO_FATAL_FAILURE(dropOnPane(other_, 1));
  ASSERT_NO_FATAL_FAILURE(waitForTheSave());
  EXPECT_EQ(storedPanes(other_), QList<int>{1});
  EXPECT_EQ(storedPanes(late_), QList<int>{2}) << "the save forgot the late camera's pane";

  ASSERT_TRUE(release(late_));
  EXPECT_TRUE(waitUntil([&] { return plays(2, late_); }, 20000)) << "the late camera plays in its pane: " << panes();
  EXPECT_TRUE(plays(1, other_)) << panes();

  closeByTheTitleBar();
  ASSERT_NO_FATAL_FAILURE(startAgain());
  EXPECT_TRUE(waitUntil([&] { return plays(2, late_) && plays(1, other_); }, 20000)) << panes();
}

// The user gives the late device's pane to another device: the pane stays
// the user's, once the late device answers and on the next start.
TEST_F(OwedRestore, ALateDevicesPaneTheUserGaveAwayStaysWithTheUsersChoice) {
  ASSERT_NO_FATAL_FAILURE(startWithTheLateCameraStalled());
  ASSERT_NO_FATAL_FAILURE(dropOnPane(other_, 2));
  ASSERT_NO_FATAL_FAILURE(waitForTheSave());
  EXPECT_EQ(storedPanes(other_), QList<int>{2});
  EXPECT_EQ(stored(late_), "0 ") << "the late camera's item for the pane the user took stayed";

  ASSERT_TRUE(release(late_));
  ASSERT_TRUE(waitUntil([&] { return record(late_)->devIsOnline == 1; }, 20000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(plays(2, other_)) << "the late camera took the user's pane back: " << panes();
  for (int i = 0; i < kScreen; ++i)
    if (i != 2) EXPECT_NE(playing(i), QString::fromLatin1(keyOf(late_))) << panes();

  closeByTheTitleBar();
  ASSERT_NO_FATAL_FAILURE(startAgain());
  EXPECT_TRUE(waitUntil([&] { return plays(2, other_); }, 20000)) << panes();
  for (int i = 0; i < kScreen; ++i) EXPECT_NE(playing(i), QString::fromLatin1(keyOf(late_))) << panes();
}

}  // namespace
