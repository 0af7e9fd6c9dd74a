// The live device tree on its unhappy paths: editors whose rows go, group
// names with blanks, "Add group" beside a group of any name, online states
// the tree does not know, the order of local rows and the network bar.
#include "device_list_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "core/module_signal_ctrl.h"
#include "devicelist/device_tree_order.h"

using namespace dlt;

namespace {

QStringList childTexts(QStandardItem* parent) {
  QStringList out;
  for (int i = 0; parent && i < parent->rowCount(); ++i) out << parent->child(i)->text();
  return out;
}

QString iconOf(QStandardItem* item) { return item ? item->data(kIconNameRole).toString() : QString(); }

class DeviceListEdges : public DeviceListTest {
 protected:
  // The list shown in an active window, so that its editors take the focus
  // as they do for a user.
  void showActive() {
    list->resize(300, 600);
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
  }
  QLineEdit* editorOf(QStandardItem* row) {
    return row ? qobject_cast<QLineEdit*>(list->treeView()->indexWidget(row->index())) : nullptr;
  }
};

// An editor opened from the menu and typed into is cancelled when its row
// leaves the tree, by each road that takes rows away: the name typed is
// neither stored nor sent.
TEST_F(DeviceListEdges, AnEditorWhoseRowGoesSavesNothing) {
  struct Road {
    const char* name;
    std::function<void(MainviewDeviceList*, const QString& group, const DevInfoPtr&)> takeAway;
  } roads[] = {
      {"the device removed",
       [](MainviewDeviceList* l, const QString&, const DevInfoPtr& d) { l->removeDeviceRow(d.get()); }},
      {"its group removed", [](MainviewDeviceList* l, const QString& g, const DevInfoPtr&) { l->removeGroupRow(g, false); }},
      // As a cloud list re-sorts a group's rows: taken out and put back.
      {"its group re-sorted",
       [](MainviewDeviceList* l, const QString& g, const DevInfoPtr&) {
         sortChildrenByOrder(l->groupItem(g, false), cloudDeviceOrderLess);
       }},
  };
  showActive();
  int n = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const QString group = QStringLiteral("Yard%1").arg(++n);
    addGroup(group);
    const QByteArray key = "cam" + QByteArray::number(n);
    DevInfoPtr cam = addDevice(key.constData(), "Cam", DEV_KIND_LOCAL, group);
    addDevice(("other" + QByteArray::number(n)).constData(), "Other", DEV_KIND_LOCAL, group);
    ASSERT_TRUE(list->triggerMenuEntry(list->deviceItem(cam.get()), "Rename device"));
    QPointer<QLineEdit> edit = editorOf(list->deviceItem(cam.get()));
    ASSERT_TRUE(edit);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "Fro");
    sink.types.clear();
    road.takeAway(list.get(), group, cam);
    ASSERT_TRUE(waitUntil([&] {
      // The view lets the editor go with deleteLater, which a wait does not run.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return !edit;
    }, 5000)) << "the editor stayed";
    EXPECT_TRUE(sink.types.empty()) << "a rename was sent";
    for (const DbDevInfo& d : storedDevices()) EXPECT_STRNE(d.name, "Fro") << d.key;
    EXPECT_STREQ(cam->devName, "Cam");
    if (QStandardItem* row = list->deviceItem(cam.get())) {
      EXPECT_EQ(row->text(), "Cam");
    }
  }

  // The user's own Return still renames.
  addGroup("Porch");
  DevInfoPtr cam = addDevice("camZ", "Cam", DEV_KIND_LOCAL, "Porch");
  ASSERT_TRUE(list->triggerMenuEntry(list->deviceItem(cam.get()), "Rename device"));
  QLineEdit* edit = editorOf(list->deviceItem(cam.get()));
  ASSERT_TRUE(edit);
  QTest::keyClicks(edit, "Porch");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(list->deviceItem(cam.get())->text(), "Porch");
  EXPECT_STREQ(cam->devName, "Porch");
}

// A group's new name is taken as "Add group" takes one: without the blanks
// around it; a blank name keeps the old one; padding never makes a second
// group of a name that exists.
TEST_F(DeviceListEdges, AGroupRenameTakesTheNameWithoutItsBlanks) {
  addGroup("Garage");
  addGroup("Yard");
  struct Case {
    const char* typed;
    int result;
    QStringList groups;  // stored after the rename
  } cases[] = {
      {"   ", -1, {"Garage", "Yard"}},
      {" Yard ", -2, {"Garage", "Yard"}},
      {"\tGarage ", -1, {"Garage", "Yard"}},
      {"  Barn  ", 0, {"Barn", "Yard"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QStandardItem* g = list->groupItem("Garage", false);
    ASSERT_TRUE(g);
    EXPECT_EQ(list->renameGroup(g, c.typed), c.result);
    QStringList stored = storedGroups();
    stored.sort();
    EXPECT_EQ(stored, c.groups);
  }
  EXPECT_TRUE(list->groupItem("Barn", false));
  EXPECT_FALSE(list->groupItem("  Barn  ", false));

  // Through the editor: a blank name leaves the row its old name.
  showActive();
  QStandardItem* barn = list->groupItem("Barn", false);
  ASSERT_TRUE(list->triggerMenuEntry(barn, "Rename the group"));
  QLineEdit* edit = editorOf(barn);
  ASSERT_TRUE(edit);
  edit->selectAll();
  QTest::keyClicks(edit, "   ");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(barn->text(), "Barn");
  EXPECT_TRUE(list->groupItem("Barn", false));
}

// "Add group" opens one new group at a time, whatever the groups are named
// (a group may be renamed "NewGroupName").
TEST_F(DeviceListEdges, AddGroupWorksBesideAGroupOfAnyName) {
  addGroup("Garage");
  ASSERT_EQ(list->renameGroup(list->groupItem("Garage", false), "NewGroupName"), 0);
  showActive();
  QStandardItem* root = list->localRoot();
  const int before = root->rowCount();
  ASSERT_TRUE(list->triggerMenuEntry(root, "Add group"));
  ASSERT_EQ(root->rowCount(), before + 1) << "no new row: " << childTexts(root).join(',').toStdString();
  QStandardItem* added = root->child(root->rowCount() - 1);
  // A second "Add group" while this one is open adds nothing.
  ASSERT_TRUE(list->triggerMenuEntry(root, "Add group"));
  EXPECT_EQ(root->rowCount(), before + 1);
  QLineEdit* edit = editorOf(added);
  ASSERT_TRUE(edit);
  edit->selectAll();
  QTest::keyClicks(edit, "Shed");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(list->groupItem("Shed", false));
  EXPECT_TRUE(list->groupItem("NewGroupName", false));
  EXPECT_TRUE(storedGroups().contains("Shed"));
  // Once it ended, the next "Add group" opens again.
  ASSERT_TRUE(list->triggerMenuEntry(root, "Add group"));
  EXPECT_EQ(root->rowCount(), before + 2);
}

// A state other than offline (0), online (1) and wrong password (2) leaves
// the rows as they were: an NVR at 7 keeps its channels' states, a camera
// at -1 its icon.
TEST_F(DeviceListEdges, AnUnknownOnlineStateLeavesTheRows) {
  addGroup("Yard");
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Yard", 4);
  DevInfoPtr dual = addDevice("dual", "Dual", DEV_KIND_LOCAL, "Yard", 2, true);
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Yard");
  for (const DevInfoPtr& parent : {nvr, dual}) {
    parent->devIsOnline = 1;
    parent->devChannelStates.assign(static_cast<size_t>(parent->channelCount), '1');
    for (int c = 1; c <= parent->channelCount; ++c) channel(parent, c)->devIsOnline = 1;
    list->updateDeviceStatus(parent.get());
  }
  cam->devIsOnline = 1;
  list->updateDeviceStatus(cam.get());
  auto icons = [&] {
    QStringList out;
    for (QStandardItem* r : {list->deviceItem(nvr.get()), list->deviceItem(channel(nvr, 1)),
                             list->deviceItem(channel(nvr, 4)), list->deviceItem(dual.get()),
                             list->deviceItem(channel(dual, 1)), list->deviceItem(channel(dual, 2)),
                             list->deviceItem(cam.get())})
      out << iconOf(r);
    return out;
  };
  const QStringList online = icons();
  ASSERT_EQ(online[1], "icnOnline.png");
  for (int state : {7, -1, 3}) {
    SCOPED_TRACE(state);
    for (ORV_DEV_INFO* d : {nvr.get(), dual.get(), cam.get(), channel(nvr, 2)}) {
      d->devIsOnline = state;
      EXPECT_EQ(list->updateDeviceStatus(d), 0);
    }
    EXPECT_EQ(icons(), online);
    EXPECT_EQ(nvr->devChannelStates, "1111");
    EXPECT_EQ(dual->devChannelStates, "11");
    EXPECT_EQ(channel(nvr, 1)->devIsOnline, 1);
    EXPECT_EQ(channel(dual, 1)->devIsOnline, 1);
    EXPECT_EQ(iconOf(list->deviceItem(channel(nvr, 2))), "icnOnline.png");
    channel(nvr, 2)->devIsOnline = 1;
  }
  // Offline still takes the channels along.
  nvr->devIsOnline = 0;
  list->updateDeviceStatus(nvr.get());
  EXPECT_EQ(nvr->devChannelStates, "0000");
  EXPECT_EQ(iconOf(list->deviceItem(channel(nvr, 1))), "icnOffline.png");
}

// Local device rows stand in key order however they came: the order the
// rows of a later start are loaded in.
TEST_F(DeviceListEdges, LocalDeviceRowsStandInKeyOrderHoweverTheyCame) {
  addGroup("Yard");
  addGroup("Barn");
  for (const char* key : {"192.168.1.30", "192.168.1.4", "192.168.1.200", "10.0.0.9"})
    addDevice(key, key, DEV_KIND_LOCAL, "Yard");
  const QStringList sorted{"10.0.0.9", "192.168.1.200", "192.168.1.30", "192.168.1.4"};
  EXPECT_EQ(childTexts(list->groupItem("Yard", false)), sorted);
  // A device switched in from another group takes its place by key too.
  DevInfoPtr moved = addDevice("192.168.1.25", "192.168.1.25", DEV_KIND_LOCAL, "Barn");
  ASSERT_EQ(list->switchDeviceGroup(moved.get(), "Yard"), 0);
  EXPECT_EQ(childTexts(list->groupItem("Yard", false)),
            (QStringList{"10.0.0.9", "192.168.1.200", "192.168.1.25", "192.168.1.30", "192.168.1.4"}));
  // A fresh tree over the same registry (a restart) shows the same order.
  makeList(0);
  EXPECT_EQ(childTexts(list->groupItem("Yard", false)),
            (QStringList{"10.0.0.9", "192.168.1.200", "192.168.1.25", "192.168.1.30", "192.168.1.4"}));
}

// The bar above the tree follows the client core's network check.
TEST_F(DeviceListEdges, TheNetworkBarFollowsTheNetworkCheck) {
  showActive();
  EXPECT_FALSE(list->networkStatusBar()->isVisible());
  emit ModuleSignalCtrl::getInstance()->signalPingUserCenterDomainResult(false);
  EXPECT_TRUE(list->networkStatusBar()->isVisible());
  emit ModuleSignalCtrl::getInstance()->signalPingUserCenterDomainResult(true);
  EXPECT_FALSE(list->networkStatusBar()->isVisible());
}

}  // namespace
