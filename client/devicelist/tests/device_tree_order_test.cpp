// The comparators of both trees, the re-insertion order and the playback filter.
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include <memory>
#include <vector>

#include "core/dev_info.h"
#include "devicelist/device_tree_order.h"
#include "devicelist/my_sort_filter_proxy_model.h"
#include "liveview/device_tree_node.h"

namespace {

QStringList childTexts(QStandardItem* parent) {
  QStringList out;
  for (int i = 0; i < parent->rowCount(); ++i) out << parent->child(i)->text();
  return out;
}

}  // namespace

TEST(DeviceTreeOrder, Ipv4KeyNumbers) {
  struct Case {
    const char* text;
    quint32 number;
  } cases[] = {
      {"192.168.1.10", 3232235786u}, {"192.168.1.9", 3232235785u}, {"Garage", 4294967295u},
      {"", 4294967295u},             {"10.0.0.1", 167772161u},
  };
  for (const Case& c : cases) EXPECT_EQ(ipv4KeyNumber(c.text), c.number) << c.text;
  EXPECT_LT(ipv4KeyNumber("192.168.1.9"), ipv4KeyNumber("192.168.1.10"));
}

TEST(DeviceTreeOrder, LiveGroupsAndCloudDevicesTakeTheDocumentedOrder) {
  struct Dev {
    const char* name;
    bool top;
    qint64 seq;
  };
  struct Case {
    const char* what;
    bool devices;
    std::vector<Dev> rows;
    QStringList expected;
  } cases[] = {
      {"groups by seq", false, {{"G3", false, 3}, {"G1", false, 1}, {"G2", false, 2}}, {"G1", "G2", "G3"}},
      {"equal seq, descending text", false, {{"A", false, 2}, {"B", false, 1}, {"C", false, 2}}, {"B", "C", "A"}},
      {"pinned first, then seq",
       true,
       {{"A", false, 2}, {"B", true, 5}, {"C", false, 1}, {"D", true, 3}},
       {"D", "B", "C", "A"}},
      {"equal keys, descending text", true, {{"Cam1", false, 0}, {"Cam2", false, 0}}, {"Cam2", "Cam1"}},
  };
  for (const Case& c : cases) {
    QStandardItemModel model;
    QStandardItem* parent = new QStandardItem("p");
    model.appendRow(parent);
    std::vector<std::unique_ptr<DeviceTreeNode>> nodes;
    std::vector<DevInfoPtr> devs;
    for (const Dev& d : c.rows) {
      auto* it = new QStandardItem(d.name);
      auto node = std::make_unique<DeviceTreeNode>();
      if (c.devices) {
        DevInfoPtr rec = makeDevInfo();
        rec->isTop = d.top;
        rec->seq = d.seq;
        node->dev = rec.get();
        devs.push_back(rec);
      } else {
        node->seq = static_cast<int>(d.seq);
      }
      setDeviceTreeNode(it, node.get());
      nodes.push_back(std::move(node));
      parent->appendRow(it);
    }
    sortChildrenByOrder(parent, c.devices ? ItemLess(cloudDeviceOrderLess) : ItemLess(groupOrderLess));
    EXPECT_EQ(childTexts(parent), c.expected) << c.what;
  }
}

TEST(DeviceTreeOrder, PlaybackGroupsSortByRole259) {
  QStandardItemModel model;
  QStandardItem* root = new QStandardItem("root");
  model.appendRow(root);
  for (auto [name, seq] : std::vector<std::pair<const char*, int>>{{"A", 2}, {"B", 1}, {"C", 2}}) {
    auto* g = new QStandardItem(name);
    g->setData(seq, 259);
    root->appendRow(g);
  }
  sortChildrenByOrder(root, playbackGroupOrderLess);
  EXPECT_EQ(childTexts(root), (QStringList{"B", "C", "A"}));
}

TEST(PlaybackFilter, LeavesAreFilteredRowsWithChildrenStay) {
  QStandardItemModel model;
  QStandardItem* root = new QStandardItem("Local Device");
  model.appendRow(root);
  QStandardItem* group = new QStandardItem("Garage");
  QStandardItem* empty = new QStandardItem("Empty");
  root->appendRow(group);
  root->appendRow(empty);
  QStandardItem* cam = new QStandardItem("FrontCam");
  QStandardItem* nvr = new QStandardItem("NVR");
  group->appendRow(cam);
  group->appendRow(nvr);
  nvr->appendRow(new QStandardItem("CH_01"));
  nvr->appendRow(new QStandardItem("Hall"));
  MySortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  EXPECT_EQ(proxy.sortRole(), 258);

  struct Case {
    const char* filter;
    int groupRows;   // devices shown under Garage
    int nvrRows;     // channels shown under NVR
    int rootRows;    // groups shown
  } cases[] = {
      {"", 2, 2, 2},
      {"Cam", 2, 0, 1},    // FrontCam stays; NVR stays for its children; Empty goes
      {"cam", 1, 0, 1},    // case-sensitive: only the NVR (it has children)
      {"Hall", 1, 1, 1},
      {"zzz", 1, 0, 1},
  };
  for (const Case& c : cases) {
    proxy.setFilterFixedString(c.filter);
    const QModelIndex r = proxy.index(0, 0);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(proxy.rowCount(r), c.rootRows) << c.filter;
    const QModelIndex g = proxy.index(0, 0, r);
    EXPECT_EQ(proxy.rowCount(g), c.groupRows) << c.filter;
    QModelIndex n;
    for (int i = 0; i < proxy.rowCount(g); ++i)
      if (proxy.index(i, 0, g).data().toString() == "NVR") n = proxy.index(i, 0, g);
    ASSERT_TRUE(n.isValid()) << c.filter;
    EXPECT_EQ(proxy.rowCount(n), c.nvrRows) << c.filter;
  }
}
