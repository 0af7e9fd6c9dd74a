// The playback device tree: rows and roles, the status pictures, the filter,
// sorting by the IPv4 number of the key, re-keying, removal and the right press.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>

#include "devicelist/device_tree.h"
#include "devicelist/mainview_device_list.h"
#include "devicelist/my_sort_filter_proxy_model.h"

namespace {

PlayerDevicePtr device(const std::string& id, const std::string& key, const std::string& group, int type = 0) {
  PlayerDevicePtr d = PlayerDevice::create();
  d->id = id;
  d->name = key;
  d->loginInfo.setKeyText(key);
  d->groupName = group;
  d->type = type;
  d->online = true;
  return d;
}

PlayerDevicePtr nvr(const std::string& id, const std::string& group, int channels) {
  PlayerDevicePtr d = device(id, id, group, 1);
  for (int c = 0; c < channels; ++c) {
    PlayerDevicePtr ch = device(PlayerDevice::makeChannelId(id.c_str(), c), id, group, 1);
    ch->channel = c;
    d->addChannel(ch);
  }
  return d;
}

QString icon(QStandardItem* item) { return item ? item->data(kIconNameRole).toString() : QString(); }

}  // namespace

TEST(PlaybackDeviceTree, RowsRolesAndLookups) {
  DeviceTree tree(nullptr, true);
  ASSERT_TRUE(tree.cloudRoot());
  EXPECT_EQ(tree.localRoot()->text(), "Local Device");
  tree.onAddGroupItem("Garage", 4, false);
  QStandardItem* g = tree.findGroupItem("Garage", false);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data(259).toInt(), 4);
  EXPECT_EQ(g->data(260).toInt(), 3);

  PlayerDevicePtr cam = device("CAM1", "192.168.1.10", "Garage");
  PlayerDevicePtr n = nvr("NVR1", "Yard", 4);
  tree.onUpdateItem(cam);
  tree.onUpdateItem(n);
  QStandardItem* camRow = tree.findItem("CAM1", false);
  ASSERT_TRUE(camRow);
  EXPECT_EQ(camRow->parent(), g);
  EXPECT_EQ(camRow->data(257).toULongLong(), reinterpret_cast<quintptr>(cam.get()));
  EXPECT_EQ(camRow->data(258).toUInt(), 3232235786u);
  QStandardItem* yard = tree.findGroupItem("Yard", false);
  ASSERT_TRUE(yard) << "made on the fly";
  EXPECT_FALSE(yard->data(259).isValid());
  QStandardItem* nvrRow = tree.findDeviceItem(n.get());
  ASSERT_TRUE(nvrRow);
  ASSERT_EQ(nvrRow->rowCount(), 4);
  EXPECT_EQ(nvrRow->child(2)->text(), "CH_03");
  EXPECT_EQ(icon(nvrRow), "icnNvrDev.png");
  EXPECT_TRUE(tree.findItem("NVR1-CH-3", false));
  EXPECT_EQ(tree.deviceData(tree.proxyModel()->mapFromSource(camRow->index())), cam.get());
  // A refresh adds nothing twice.
  tree.onUpdateItem(n);
  EXPECT_EQ(nvrRow->rowCount(), 4);
  // A cloud device goes to the cloud side; without one it is dropped.
  DeviceTree localOnly(nullptr, false);
  PlayerDevicePtr c = device("1001", "1001", "Home", 2);
  localOnly.onUpdateItem(c);
  EXPECT_FALSE(localOnly.findItem("1001", true));
  tree.onUpdateItem(c);
  EXPECT_EQ(tree.findItem("1001", true)->parent()->parent(), tree.cloudRoot());
}

TEST(PlaybackDeviceTree, StatusPicturesFirstMatchWins) {
  DeviceTree tree(nullptr, true);
  PlayerDevicePtr d = device("C", "C", "G");
  tree.onUpdateItem(d);
  QStandardItem* row = tree.findItem("C", false);
  struct Case {
    const char* what;
    bool password, online, live;
    const char* icon;
  } cases[] = {
      {"wrong password", false, true, true, "icnErrPwCamera.png"},
      {"offline", true, false, false, "icnOffline.png"},
      {"playing", true, true, true, "icnPlay.png"},
      {"online", true, true, false, "icnOnline.png"},
  };
  for (const Case& c : cases) {
    d->passwordCorrect = c.password;
    d->online = c.online;
    d->isLive = c.live;
    tree.onUpdateItem(d);
    EXPECT_EQ(icon(row), c.icon) << c.what;
  }
  // The 4G data-plan block of a cloud battery camera.
  PlayerDevicePtr b = device("B", "B", "H", 2);
  b->online4g = true;
  b->devSubType = 3;
  b->comboType = 1;
  tree.onUpdateItem(b);
  EXPECT_EQ(icon(tree.findItem("B", true)), "icn4gDormancy.png");
  // NVR channels follow their device first.
  PlayerDevicePtr n = nvr("N", "G", 2);
  n->passwordCorrect = false;
  tree.onUpdateItem(n);
  EXPECT_EQ(icon(tree.findItem("N", false)), "icnErrPwNvrDev.png");
  EXPECT_EQ(icon(tree.findItem("N-CH-1", false)), "icnErrPwCamera.png");
  n->passwordCorrect = true;
  n->online = false;
  tree.onStatusChange();
  EXPECT_EQ(icon(tree.findItem("N-CH-2", false)), "icnOffline.png");
  // An offline NVR and an offline dual-lens camera look offline themselves
  // (they kept the picture of an online one), and come back.
  EXPECT_EQ(icon(tree.findItem("N", false)), "icnNvrDevOffline.png");
  PlayerDevicePtr dual = device("D", "D", "G", 2);
  dual->feature = 1;
  dual->online = false;
  tree.onUpdateItem(dual);
  EXPECT_EQ(icon(tree.findItem("D", true)), "icnGunBallOffline.png");
  dual->online = true;
  tree.onUpdateItem(dual);
  EXPECT_EQ(icon(tree.findItem("D", true)), "icnGunBall.png");
  n->online = true;
  tree.onStatusChange();
  EXPECT_EQ(icon(tree.findItem("N", false)), "icnNvrDev.png");
}

TEST(PlaybackDeviceTree, FilterSortAndRemoval) {
  DeviceTree tree(nullptr, false);
  tree.onUpdateItem(device("A", "192.168.1.10", "G"));
  tree.onUpdateItem(device("B", "192.168.1.9", "G"));
  tree.onUpdateItem(device("C", "Garage", "G"));
  QStandardItem* g = tree.findGroupItem("G", false);
  tree.setCurrentIndex(tree.proxyModel()->mapFromSource(g->index()));
  tree.onGroupAscOrder();
  EXPECT_EQ(g->child(0)->text(), "192.168.1.9");
  EXPECT_EQ(g->child(1)->text(), "192.168.1.10");
  EXPECT_EQ(g->child(2)->text(), "Garage");

  tree.setFilterText("Gar");
  const QModelIndex pg = tree.proxyModel()->mapFromSource(g->index());
  EXPECT_EQ(tree.proxyModel()->rowCount(pg), 1);
  tree.setFilterText("");
  EXPECT_EQ(tree.proxyModel()->rowCount(pg), 3);

  tree.onRemoveItem("garage");  // ignoring case
  EXPECT_FALSE(tree.findItem("C", false));
  EXPECT_EQ(g->rowCount(), 2);
  tree.onDelGroupItem("G", false);
  EXPECT_FALSE(tree.findItem("A", false)) << "no map entry outlives its row";
  EXPECT_FALSE(tree.findGroupItem("G", false));
  tree.onRemoveItem("Local Device");
  EXPECT_TRUE(tree.localRoot()->index().isValid()) << "a root is never removed";
}

TEST(PlaybackDeviceTree, ReKeyingIsExact) {
  DeviceTree tree(nullptr, false);
  PlayerDevicePtr a = nvr("A1", "G", 2);
  PlayerDevicePtr other = nvr("BA1", "G", 2);
  tree.onUpdateItem(a);
  tree.onUpdateItem(other);
  QStandardItem* otherCh = tree.findItem("BA1-CH-1", false);
  a->id = "Z9";
  tree.onUpdateItemSN("A1", a);
  EXPECT_TRUE(tree.findItem("Z9", false));
  EXPECT_TRUE(tree.findItem("Z9-CH-2", false));
  EXPECT_FALSE(tree.findItem("A1-CH-1", false));
  EXPECT_EQ(tree.findItem("BA1-CH-1", false), otherCh) << "a key that merely contains the old ID stays";
}

TEST(PlaybackDeviceTree, RightPressTogglesTheTraceAndSwallowsEmptyRows) {
  DeviceTree tree(nullptr, false);
  PlayerDevicePtr d = device("C", "Cam", "G");
  tree.onUpdateItem(d);
  tree.resize(300, 300);
  tree.expandAll();
  tree.show();
  const QRect r = tree.visualRect(tree.proxyModel()->mapFromSource(tree.findItem("C", false)->index()));
  ASSERT_TRUE(r.isValid());
  QTest::mousePress(tree.viewport(), Qt::RightButton, {}, r.center());
  EXPECT_EQ(d->traceFlag.load(), 1);
  QTest::mousePress(tree.viewport(), Qt::RightButton, {}, r.center());
  EXPECT_EQ(d->traceFlag.load(), 0) << "the second press ends the trace";
  QTest::mousePress(tree.viewport(), Qt::RightButton, {}, QPoint(5, 290));
  EXPECT_EQ(d->traceFlag.load(), 0);
}

// A device can go (its last owner lets it go) before the tree hears of it.
// Ordering its group reads nothing of the freed device (the sanitizer build
// reports such a read) and the row keeps its place in the group.
TEST(PlaybackDeviceTree, OrderingAGroupWhoseDeviceIsGoneReadsNothingOfIt) {
  DeviceTree tree(nullptr, true);
  tree.onAddGroupItem("Home", 1, true);
  PlayerDevicePtr pinned = device("1001", "Porch", "Home", 2);
  pinned->isTop = true;
  PlayerDevicePtr other = device("1003", "Shed", "Home", 2);
  PlayerDevicePtr gone = device("1002", "Gate", "Home", 2);
  gone->isTop = true;
  for (const PlayerDevicePtr& d : {pinned, other, gone}) tree.onUpdateItem(d);
  gone.reset();
  tree.sortGroupChildren(true);
  QStandardItem* g = tree.findGroupItem("Home", true);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->rowCount(), 3);
  EXPECT_NE(tree.findItem("1002", true), nullptr) << "the row stays until its removal is heard";
  EXPECT_EQ(tree.deviceData(tree.proxyModel()->mapFromSource(tree.findItem("1002", true)->index())), nullptr);
}

// The first session's orders of notices: a channel's status before its NVR's
// row (a cloud NVR: the channels stood beside "Yard NVR"), and a status under
// the device's ID after its login before the re-keying reaches the tree (the
// local NVR was listed twice). Each device is one row, its channels under it.
TEST(PlaybackDeviceTree, FirstSessionOrdersGiveOneRowWithItsChannelsUnderIt) {
  for (int type : {1, 3}) {  // a local NVR, a cloud NVR
    SCOPED_TRACE(type);
    DeviceTree tree(nullptr, true);
    PlayerDevicePtr n = nvr("KEY-127.0.0.1", "Yard", 3);
    n->type = type;
    n->name = "Yard NVR";
    for (const auto& c : n->getChannels()) c.second->type = type;
    const bool cloud = type == 3;
    // A channel first, then the NVR.
    tree.onUpdateItem(n->getChannels()[1].second);
    tree.onUpdateItem(n);
    QStandardItem* row = tree.findDeviceItem(n.get());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->rowCount(), 3);
    QStandardItem* group = tree.findGroupItem("Yard", cloud);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->rowCount(), 1) << "the channels stand under the NVR, not beside it";
    // The login gives the NVR its ID; a status under it comes before the re-keying.
    const std::string oldId = n->id;
    n->id = "NVR-SN-1";
    for (auto& c : n->getChannels()) c.second->id = PlayerDevice::makeChannelId(n->id.c_str(), c.second->channel);
    tree.onUpdateItem(n);
    tree.onUpdateItemSN(QString::fromStdString(oldId), n);
    tree.onUpdateItem(n);
    EXPECT_EQ(group->rowCount(), 1) << "listed once";
    EXPECT_EQ(tree.findDeviceItem(n.get()), row);
    EXPECT_EQ(row->rowCount(), 3);
    EXPECT_EQ(tree.findItem("NVR-SN-1", cloud), row);
    EXPECT_TRUE(tree.findItem("NVR-SN-1-CH-2", cloud));
    EXPECT_FALSE(tree.findItem(QString::fromStdString(oldId), cloud));
  }
}
