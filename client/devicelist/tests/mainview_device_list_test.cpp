// The live device tree: rows and roles, status icons, search, the context
// menu with its actions, groups in the database, preview and recording into
// a fake grid, and status updates from other threads.
#include "device_list_fixture.h"

#include "clienttesting/refused_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "core/screen_utils.h"
#include "liveview/grid_services.h"
#include "liveview/main_view.h"
#include "ptz/mainview_ptz_widget.h"
#include "widgets/prompt_waiting_dlg.h"
#include "device/answer_router.h"
#include "devname/dev_name_management.h"
#include "device/device_request.h"
#include "device/video_sink.h"
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>
#include <thread>
#include <utility>

using namespace dlt;

namespace {

// Lists the texts of the direct children in row order, so comparing the result checks the names,
// their order and their count at once. A null parent gives an empty list, so a missing row shows
// up as a failed comparison.
QStringList childTexts(QStandardItem* parent) {
  QStringList out;
  for (int i = 0; parent && i < parent->rowCount(); ++i) out << parent->child(i)->text();
  return out;
}

// A null item gives an empty string, which matches none of the expected picture names. A lost row
// therefore fails the check instead of crashing the test.
QString iconOf(QStandardItem* item) { return item ? item->data(kIconNameRole).toString() : QString(); }

}  // namespace

// Builds a small tree and reads it back by three ways that must agree: the items themselves, the
// node record behind each item, and the lookup from a device record to its row.
TEST_F(DeviceListTest, RowsCarryTheirRolesAndNodeRecords) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("192.168.1.10", "192.168.1.10", DEV_KIND_LOCAL, "Default");
  DevInfoPtr nvr = addDevice("nvr1", "Garage NVR", DEV_KIND_LOCAL_NVR, "Default", 4);

  // The two top rows are the local and the cloud root. Both are there from the start, whether or
  // not a side has devices.
  EXPECT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(list->localRoot()->text(), "Local Device");
  EXPECT_EQ(list->nodeOf(list->localRoot())->nodeType, NODE_LOCAL_ROOT);
  EXPECT_EQ(list->nodeOf(list->cloudRoot())->nodeType, NODE_CLOUD_ROOT);
  // The cloud side shows its login row until a cloud login.
  ASSERT_EQ(list->cloudRoot()->rowCount(), 1);
  QStandardItem* login = list->cloudRoot()->child(0);
  // Role 256 serves two kinds of row: a login row holds this marker text in it, a device row a
  // number (see the checks on the camera and the NVR below).
  EXPECT_EQ(login->data(256).toString(), "LoginButton");
  EXPECT_FALSE(login->data(257).isValid());
  EXPECT_EQ(login->text(), "login cloud account\nmanage cloud devices");

  QStandardItem* group = list->groupItem("Default", false);
  ASSERT_TRUE(group);
  EXPECT_EQ(list->nodeOf(group)->nodeType, NODE_LOCAL_GROUP);
  EXPECT_EQ(childTexts(group), (QStringList{"192.168.1.10", "Garage NVR"}));

  QStandardItem* camRow = list->deviceItem(cam.get());
  ASSERT_TRUE(camRow);
  // The address packed into 32 bits, first part highest: 192*2^24 + 168*2^16 + 1*2^8 + 10 =
  // 3232235786. Read as a signed int it would be negative, hence toUInt and the unsigned literal.
  EXPECT_EQ(camRow->data(256).toUInt(), 3232235786u);
  // The free function and the list's own lookup must lead to the same node record, because either
  // may be used to get from a row to its device.
  EXPECT_EQ(deviceTreeNodeOf(camRow), list->nodeOf(camRow));
  EXPECT_EQ(list->nodeOf(camRow)->dev, cam.get());
  EXPECT_EQ(list->nodeOf(camRow)->nodeType, NODE_LOCAL_DEVICE);
  EXPECT_TRUE(camRow->isDragEnabled());
  EXPECT_FALSE(group->isDragEnabled());

  QStandardItem* nvrRow = list->deviceItem(nvr.get());
  ASSERT_TRUE(nvrRow);
  // The NVR was added under a text that is no dotted address, so the role holds the largest 32-bit
  // value, 2^32 - 1, instead of a packed address.
  EXPECT_EQ(nvrRow->data(256).toUInt(), 4294967295u);
  EXPECT_EQ(childTexts(nvrRow), (QStringList{"CH_01", "CH_02", "CH_03", "CH_04"}));
  // Child rows count from 0 and channels from 1, so child(1) is the row of channel 2.
  EXPECT_EQ(list->nodeOf(nvrRow->child(1))->dev, channel(nvr, 2));
  EXPECT_EQ(list->channelItemCount(nvr.get()), 4);
  // Not logged in yet: offline, as its channels (it showed the picture of an
  // online NVR).
  EXPECT_EQ(iconOf(nvrRow), "icnNvrDevOffline.png");

  // Adding again changes nothing; a device without a group row is refused.
  EXPECT_EQ(list->addDeviceRow(cam.get()), 0);
  // The return value 0 alone would not show a doubled row, so the count is checked too: still the
  // two devices added above.
  EXPECT_EQ(group->rowCount(), 2);
  // This record is built by hand and names a group that has no row. The refusal (-2) has a code of
  // its own, apart from that for a null record (-1).
  DevInfoPtr stray = makeDevInfo();
  fitText(stray->key, "stray");
  fitText(stray->groupName, "Nowhere");
  EXPECT_EQ(list->addDeviceRow(stray.get()), -2);
  EXPECT_EQ(list->addDeviceRow(nullptr), -1);
}

// The list finds rows through device records, so a removal has to drop the row and what leads to
// it, for the device and for its channels. An entry left behind would lead to a deleted item.
TEST_F(DeviceListTest, RemovingRowsLeavesNoIndexEntryBehind) {
  addGroup("Yard");
  DevInfoPtr nvr = addDevice("nvr1", "NVR", DEV_KIND_LOCAL_NVR, "Yard", 4);
  // The channel's record is fetched before the removal, because the checks below need its address
  // to ask for a row that is gone.
  ORV_DEV_INFO* ch2 = channel(nvr, 2);
  ASSERT_TRUE(list->deviceItem(ch2));
  EXPECT_EQ(list->removeGroupRow("Yard", false), 0);
  EXPECT_EQ(list->deviceItem(nvr.get()), nullptr);
  EXPECT_EQ(list->deviceItem(ch2), nullptr);
  EXPECT_EQ(list->groupItem("Yard", false), nullptr);
  // With the group row gone, each call reports the missing row by its own negative code: -2 for
  // the status of a channel, -3 for removing the device, -2 for removing the group a second time.
  EXPECT_EQ(list->updateDeviceStatus(ch2), -2);
  EXPECT_EQ(list->removeDeviceRow(nvr.get()), -3);
  EXPECT_EQ(list->removeGroupRow("Yard", false), -2);

  // A device re-added under another group leaves no row in the old one.
  addGroup("A");
  addGroup("B");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "A");
  // Only the record changes here; the row still sits under "A". Adding the device again has to
  // find that old row and take it away, or the camera would be listed twice.
  fitText(cam->groupName, "B");
  EXPECT_EQ(list->addDeviceRow(cam.get()), 0);
  EXPECT_EQ(list->groupItem("A", false)->rowCount(), 0);
  EXPECT_EQ(list->deviceItem(cam.get())->parent(), list->groupItem("B", false));
  // Removal finds the row by key, whatever the record's group says now.
  fitText(cam->groupName, "A");
  EXPECT_EQ(list->removeDeviceRow(cam.get()), 0);
  EXPECT_EQ(list->groupItem("B", false)->rowCount(), 0);
}

// Runs one table of states over a plain camera and over the second channel of a multi-channel
// device, since the same state has a different picture for each. Parents and NVRs follow after the
// table.
TEST_F(DeviceListTest, StatusIconsFollowTheDeviceState) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  DevInfoPtr dual = addDevice("dual", "Dual", DEV_KIND_LOCAL, "Default", 2, true);
  // A sink that ignores its pictures. Only its presence in the stream's window list counts, which
  // is what makes a stream shown.
  struct : VideoSink {
    int takePicture(const VideoPicture&) override { return 0; }
  } pane;
  // One state of the first stream with the pictures expected for it. The last two fields have
  // defaults, so the rows without a recording engine can leave them out.
  struct Case {
    const char* what;
    int online;
    bool shown, playing, recording;
    const char* camera;
    const char* ball;
    bool red;
    // The recording engine: holds the stream (shown through its hold) and
    // whether its writer gets frames.
    bool engineHeld = false, engineWriting = false;
  } cases[] = {
      {"offline", 0, false, false, false, "icnOffline.png", "icnBallOffline.png", false},
      {"online idle", 1, false, false, false, "icnOnline.png", "icnBallOnline.png", false},
      {"playing", 1, true, true, false, "icnPlay.png", "icnBallPlay.png", false},
      {"recording", 1, true, false, true, "icnRecord.png", "icnBallRecord.png", true},
      {"playing and recording", 1, true, true, true, "icnPlayRecord.png", "icnBallPlayRecord.png", true},
      {"recording not shown", 1, false, false, true, "icnOnline.png", "icnBallOnline.png", false},
      {"wrong password", 2, false, false, false, "icnErrPwCamera.png", "icnBallErrPw.png", false},
      {"engine writing", 1, true, false, false, "icnRecord.png", "icnBallRecord.png", true, true, true},
      {"engine held, stream silent", 1, true, false, false, "icnOnline.png", "icnBallOnline.png", false, true, false},
      {"playing, engine silent", 1, true, true, false, "icnPlay.png", "icnBallPlay.png", false, true, false},
  };
  // Channel 2 has the "Ball" pictures, while channel 1 of the same device has the "Gun" ones, as
  // the check after the loop shows.
  ORV_DEV_INFO* ball = channel(dual, 2);
  ASSERT_TRUE(ball);
  for (const Case& c : cases) {
    for (ORV_DEV_INFO* d : {cam.get(), ball}) {
      d->devIsOnline = c.online;
      // The window list is emptied on each turn, because the records are reused and a pane from
      // the turn before would still count as showing the stream.
      d->stream[0].lstStreamWnd.clear();
      if (c.shown) d->stream[0].lstStreamWnd.append(&pane);
      d->stream[0].bPreviewing = c.playing;
      d->stream[0].bManualRecord = c.recording;
      d->stream[0].bEngineRecord = c.engineHeld;
      d->stream[0].bEngineWriting = c.engineWriting;
    }
    // The parent has to go along with the case: updating an offline parent sets its channels
    // offline and would overwrite the state just given to the channel. The value 2 stays with the
    // camera and the channel; the parent is then simply online.
    dual->devIsOnline = c.online == 2 ? 1 : c.online;
    EXPECT_EQ(list->updateDeviceStatus(cam.get()), 0);
    EXPECT_EQ(list->updateDeviceStatus(dual.get()), 0);
    QStandardItem* camRow = list->deviceItem(cam.get());
    EXPECT_EQ(iconOf(camRow), c.camera) << c.what;
    // The row is red exactly while a recording is shown as running. An engine that holds the
    // stream without writing does not count, so that case expects no red.
    EXPECT_EQ(camRow->foreground().color() == QColor(Qt::red), c.red) << c.what;
    if (c.online != 2) EXPECT_EQ(iconOf(list->deviceItem(ball)), c.ball) << c.what;
  }
  // The multi-channel parent itself; an offline parent takes its channels along.
  dual->devIsOnline = 1;
  list->updateDeviceStatus(dual.get());
  EXPECT_EQ(iconOf(list->deviceItem(dual.get())), "icnGunBall.png");
  dual->devIsOnline = 0;
  list->updateDeviceStatus(dual.get());
  // The update of the parent writes into the channel's record and not just into its row: nobody
  // set this field to 0 in the test.
  EXPECT_EQ(channel(dual, 1)->devIsOnline, 0);
  EXPECT_EQ(iconOf(list->deviceItem(channel(dual, 1))), "icnGunOffline.png");
  EXPECT_EQ(iconOf(list->deviceItem(dual.get())), "icnGunBallOffline.png") << "the parent looks offline too";
  // An NVR: offline, its own picture and its channels'; online again.
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Default", 2);
  nvr->devIsOnline = 0;
  list->updateDeviceStatus(nvr.get());
  EXPECT_EQ(iconOf(list->deviceItem(nvr.get())), "icnNvrDevOffline.png");
  EXPECT_EQ(iconOf(list->deviceItem(channel(nvr, 2))), "icnOffline.png");
  nvr->devIsOnline = 1;
  list->updateDeviceStatus(nvr.get());
  EXPECT_EQ(iconOf(list->deviceItem(nvr.get())), "icnNvrDev.png");
  EXPECT_EQ(list->updateDeviceStatus(nullptr), -1);
}

// Four threads ask for 50 updates each. A worker's call may not touch the model itself; the change
// has to wait until the GUI thread handles its events.
TEST_F(DeviceListTest, StatusFromOtherThreadsArrivesOnTheGuiThread) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  cam->devIsOnline = 1;
  QStandardItem* row = list->deviceItem(cam.get());
  EXPECT_EQ(iconOf(row), "icnOffline.png");
  // The model records which thread changed it.
  std::atomic<bool> offThread{false};
  // The connection names no receiver object, so the lambda runs at once in the thread that emits
  // the signal. That is what lets it see a change made by a worker. The flag is atomic because
  // several workers could set it together.
  QObject::connect(list->model(), &QStandardItemModel::dataChanged, [&] {
    if (QThread::currentThread() != qApp->thread()) offThread = true;
  });
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([&] {
      for (int k = 0; k < 50; ++k) list->updateDeviceStatus(cam.get());
    });
  // join blocks the GUI thread without handling events. After it the 200 calls are made but none
  // of them can have reached the model, so the old picture must still be there.
  for (auto& t : workers) t.join();
  EXPECT_EQ(iconOf(row), "icnOffline.png") << "nothing changed off the GUI thread";
  // Waiting lets the event loop run, which delivers the queued updates and brings the row to the
  // online picture.
  EXPECT_TRUE(waitUntil([&] { return iconOf(row) == "icnOnline.png"; }));
  EXPECT_FALSE(offThread.load());
  // A device gone before the queued update runs is skipped.
  std::thread([&] { list->updateDeviceStatus(cam.get()); }).join();
  // The order matters: the update is queued by the finished thread, then row and record go, and
  // only then are events handled. Nothing is compared at the end; the late update just has to pass
  // without using the removed row.
  list->removeDeviceRow(cam.get());
  registry.delDevInfo("cam");
  QCoreApplication::processEvents();
}

// Shows that a search moves the current row and expands parents, and that it filters nothing away:
// the last line checks that the four channel rows are still visible.
TEST_F(DeviceListTest, SearchRevealsOneMatchPerGroupAndHidesNothing) {
  addGroup("A");
  addGroup("B");
  // The lambda, called on the spot, returns a zeroed record with its name copied in; the name is a
  // char array, which cannot be assigned from a literal.
  registry.addGroup([] { DevGroupInfo g{}; std::strcpy(g.name, "A"); return g; }(), false);
  registry.addGroup([] { DevGroupInfo g{}; std::strcpy(g.name, "B"); return g; }(), false);
  DevInfoPtr cam = addDevice("cam", "FrontCam", DEV_KIND_LOCAL, "A");
  DevInfoPtr nvr = addDevice("nvr", "Recorder", DEV_KIND_LOCAL_NVR, "B", 4);
  fitText(channel(nvr, 3)->devName, "Hall");
  // Changing the record does not change the tree by itself. This call brings the new name into the
  // channel's row.
  list->updateDeviceNameRow(channel(nvr, 3));
  QTreeView* tree = list->treeView();

  // The match is a channel, two levels below the root, so its NVR has to be expanded or the
  // current row would stay out of sight.
  list->searchFilter("Hall");
  EXPECT_EQ(tree->currentIndex(), list->deviceItem(channel(nvr, 3))->index());
  EXPECT_TRUE(tree->isExpanded(list->deviceItem(nvr.get())->index()));
  // Part of a name is enough: "Cam" is found inside "FrontCam".
  list->searchFilter("Cam");
  EXPECT_EQ(tree->currentIndex(), list->deviceItem(cam.get())->index());
  const QModelIndex before = tree->currentIndex();
  // The device's key is "cam", and still nothing is found: the search looks at the shown name and
  // not at the key.
  list->searchFilter("cam");  // case-sensitive: no match, nothing moves
  EXPECT_EQ(tree->currentIndex(), before);
  // An empty text is contained in every name. It must not count as a match, or clearing the search
  // box would move the selection.
  list->searchFilter("");
  EXPECT_EQ(tree->currentIndex(), before);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(tree->isRowHidden(i, list->deviceItem(nvr.get())->index()));
}

// Compares whole entry lists, so a missing, extra or misplaced entry fails. What a node offers
// depends on its place in the tree and on the device's kind, such as no remote configuration for
// the ONVIF device.
TEST_F(DeviceListTest, MenuEntriesByNodeAndKind) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Default", 4);
  DevInfoPtr onvif = addDevice("onvif", "Onvif", DEV_KIND_ONVIF, "Default");
  DevInfoPtr dual = addDevice("dual", "Dual", DEV_KIND_LOCAL, "Default", 2, true);
  // The multi-channel device and its channels share the work: the parent has the device-wide
  // entries, and remote configuration sits on the channel, since it is asked for per channel.
  struct Case {
    const char* what;
    QStandardItem* row;
    QStringList entries;
  } cases[] = {
      {"local root", list->localRoot(), {"Add group"}},
      {"local group",
       list->groupItem("Default", false),
       {"Open all video preview", "Close all video preview", "Open all video record", "Close all video record",
        "Rename the group", "Delete the group", "Ascending sort", "Descending sort"}},
      {"camera",
       list->deviceItem(cam.get()),
       {"Rename device", "Delete device", "Remote configuration", "Switch groups", "Reboot device", "Restore factory"}},
      {"onvif", list->deviceItem(onvif.get()), {"Rename device", "Delete device", "Switch groups", "Reboot device"}},
      {"nvr",
       list->deviceItem(nvr.get()),
       {"Rename device", "Delete device", "Remote configuration", "Switch groups", "Reboot device", "Restore factory",
        "Video Manage"}},
      {"nvr channel", list->deviceItem(channel(nvr, 1)), {"Rename NVR channel"}},
      {"multi-channel", list->deviceItem(dual.get()),
       {"Rename device", "Delete device", "Switch groups", "Reboot device", "Restore factory"}},
      {"multi-channel channel", list->deviceItem(channel(dual, 2)), {"Rename NVR channel", "Remote configuration"}},
  };
  for (const Case& c : cases) EXPECT_EQ(list->menuEntries(c.row), c.entries) << c.what;
  EXPECT_TRUE(list->menuEntries(nullptr).isEmpty());
  EXPECT_EQ(list->menuEntries(list->cloudRoot()), QStringList{"Refresh list"});
  EXPECT_TRUE(list->menuEntries(list->cloudRoot()->child(0)).isEmpty()) << "a login row has no menu";

  // Repair mode with the run-mode flags adds the maintenance entries.
  makeList(2, 1);
  // The new list starts without the earlier rows, so the group and the devices are added again and
  // the two variables now point to the new records. Row pointers from the table above must not be
  // used after this.
  addGroup("Default");
  cam = addDevice("cam2", "Cam", DEV_KIND_LOCAL, "Default");
  nvr = addDevice("nvr2", "NVR", DEV_KIND_LOCAL_NVR, "Default", 4);
  EXPECT_EQ(list->menuEntries(list->deviceItem(cam.get())),
            (QStringList{"Rename device", "Delete device", "Remote configuration", "Switch groups", "Reboot device",
                         "Restore factory", "HWDefRecovery", "Reset the aging time"}));
  // The NVR had seven entries before, so two have been added.
  EXPECT_EQ(list->menuEntries(list->deviceItem(nvr.get())).size(), 9);
  EXPECT_TRUE(list->menuEntries(list->cloudRoot()).contains("Refresh list"));
}

// The entry does two things in turn: it requests the channel list at once and opens the channel
// manager after a delay. The test checks the state in between as well as the end.
TEST_F(DeviceListTest, VideoManageOpensTheChannelManagerAfterTheChannelList) {
  makeList(2, 1);
  addGroup("Default");
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Default", 4);
  // The log is shared and may hold commands from the set-up, so it is emptied right before the
  // action. Otherwise calls()[0] might not be the request meant here.
  CommandLog::calls().clear();
  ASSERT_TRUE(list->triggerMenuEntry(list->deviceItem(nvr.get()), "Video Manage"));
  ASSERT_FALSE(CommandLog::calls().empty());
  EXPECT_EQ(CommandLog::calls()[0].code, 3803);
  EXPECT_TRUE(grid->channelManagers.empty());  // a moment later, not at once
  EXPECT_TRUE(waitUntil([&] { return !grid->channelManagers.empty(); }, 2000));
  // Comparing the whole vector also shows that the manager was opened just once and for this NVR.
  EXPECT_EQ(grid->channelManagers, std::vector<ORV_DEV_INFO*>{nvr.get()});
}

// Runs each entry twice, first answering no and then yes. Code, text and login handle are compared
// for the first command, the names for all of them in order.
TEST_F(DeviceListTest, MaintenanceEntriesSendTheirCommandsOnlyAfterYes) {
  makeList(2, 1);
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Default", 4);
  nvr->funCodeList = QStringList{"1", "2"};
  const int h = cam->loginHandle;
  // calls lists the expected functions in the order sent. A factory restore, for example, is
  // followed by a reboot, while the hardware recovery stops after two commands here because its
  // reboot waits for the device's answers.
  struct Case {
    const char* entry;
    bool onNvr;
    std::vector<std::string> calls;
    int code;
    std::string text;
  } cases[] = {
      {"Reboot device", false, {"locReboot"}, 0, ""},
      {"Restore factory", false, {"locRestoreFactory", "locReboot"}, 0, ""},
      {"HWDefRecovery", false, {"locSendCommand", "locSendCommand"}, 1002, ""},
      {"Reset the aging time", false, {"locSendIotCommand", "locGetConfig"}, 1205,
       "<REQUEST_PARAM\r\nMaxUptimeConfig=\"2\"\r\n/>"},
      {"Clear Function Code", true, {"locSendIotCommand"}, 1549, ""},
      {"Remote configuration", false, {"locGetConfig"}, 300, ""},
      {"Video Manage", true, {"locGetConfig"}, 3803, ""},
  };
  for (const Case& c : cases) {
    QStandardItem* row = list->deviceItem(c.onNvr ? nvr.get() : cam.get());
    // No: nothing is sent.
    CommandLog::calls().clear();
    prompts->answer = false;
    ASSERT_TRUE(list->triggerMenuEntry(row, c.entry)) << c.entry;
    // These two entries ask no question, so they send their request whatever the prepared answer
    // is.
    if (std::string(c.entry) != "Remote configuration" && std::string(c.entry) != "Video Manage")
      EXPECT_TRUE(CommandLog::calls().empty()) << c.entry;
    // Yes: the commands, the delayed ones a moment later.
    CommandLog::calls().clear();
    prompts->answer = true;
    prompts->infos.clear();
    ASSERT_TRUE(list->triggerMenuEntry(row, c.entry)) << c.entry;
    // Waits until enough commands are logged and then compares the full list. A wrong order fails,
    // and so does an extra command logged by then.
    EXPECT_TRUE(waitUntil([&] { return CommandLog::calls().size() >= c.calls.size(); }, 2000)) << c.entry;
    EXPECT_EQ(commandNames(), c.calls) << c.entry;
    ASSERT_FALSE(CommandLog::calls().empty());
    // The handle tells which device the command went to; with two devices logged in, the right
    // command to the wrong one would otherwise pass.
    EXPECT_EQ(CommandLog::calls()[0].handle, c.onNvr ? nvr->loginHandle : h) << c.entry;
    EXPECT_EQ(CommandLog::calls()[0].code, c.code) << c.entry;
    EXPECT_EQ(CommandLog::calls()[0].text, c.text) << c.entry;
  }
}

// The hardware recovery sends the full recovery and the hardware defaults;
// the reboot goes only once the device took both (sent at once, it could
// come before the defaults were stored). Any other outcome says so and
// reboots nothing.
TEST_F(DeviceListTest, HardwareRecoveryRebootsOnlyOnceTheDeviceTookBoth) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  DevInfoPtr other = addDevice("other", "Other", DEV_KIND_LOCAL, "Default");
  prompts->answer = true;
  // A short deadline, so that the cases in which answers stay out end after about 0.3 seconds and
  // well within the 5 seconds waited below.
  setDeviceAnswerDeadlineMs(300);
  enum Answer { kTaken, kRefused, kSilent, kOtherDevice };
  struct Case {
    const char* name;
    Answer first, second;
    bool rebooted;
  } cases[] = {
      {"both taken", kTaken, kTaken, true},
      {"defaults refused", kTaken, kRefused, false},
      {"recovery refused", kRefused, kTaken, false},
      {"defaults unanswered", kTaken, kSilent, false},
      {"another camera's answers", kOtherDevice, kOtherDevice, false},
  };
  // Stands in for the device: it delivers one answer under the key and handle of the camera that
  // answers. Answers from the other camera carry the right codes, so only the sender tells them
  // apart, and the recovery has to go on waiting.
  auto answer = [&](int code, Answer a) {
    // A refusal is marked by 0xFF in the top byte, with the command's code kept below it. For
    // 1100, which is 0x44C, the refused answer carries 0xFF00044C.
    const int refused = int(0xFFu << 24);
    if (a == kSilent) return;
    const ORV_DEV_INFO* to = a == kOtherDevice ? other.get() : cam.get();
    AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(to), to->loginHandle,
                                                   a == kRefused ? (code | refused) : code, "<RESPONSE_PARAM/>");
  };
  for (const Case& c : cases) {
    CommandLog::calls().clear();
    prompts->infos.clear();
    // The 0 means only that both commands went out. Success or failure comes later as a message,
    // once the answers are in.
    ASSERT_EQ(list->hardwareRestore(cam.get()), 0) << c.name;
    ASSERT_EQ(commandNames(), (std::vector<std::string>{"locSendCommand", "locSendCommand"})) << c.name;
    EXPECT_EQ(CommandLog::calls()[1].code, 1100) << c.name;
    ASSERT_FALSE(prompts->infos.isEmpty());
    // The first message appears before any answer, so it must not sound like a result.
    EXPECT_FALSE(prompts->infos.last().contains("sent", Qt::CaseInsensitive)) << "nothing is done yet";
    answer(1002, c.first);
    answer(1100, c.second);
    // Decided: the reboot with its notice, or the failure.
    ASSERT_TRUE(waitUntil([&] { return prompts->infos.size() >= 2; }, 5000))
        << c.name << ": " << prompts->infos.join(" / ").toStdString();
    // The second message marks the decision. By then the reboot is either logged as the third
    // command or it must be absent.
    if (c.rebooted) {
      ASSERT_EQ(CommandLog::calls().size(), 3u) << c.name;
      EXPECT_EQ(CommandLog::calls()[2].code, 1007) << c.name;
      EXPECT_TRUE(prompts->infos.last().startsWith("Hint|")) << prompts->infos.last().toStdString();
    } else {
      EXPECT_EQ(CommandLog::calls().size(), 2u) << c.name << ": no reboot";
      EXPECT_TRUE(prompts->infos.last().startsWith("Error|")) << c.name << ": " << prompts->infos.last().toStdString();
    }
  }
  // The deadline is set by a free function and not on the list, so the short value would otherwise
  // stay in force for the tests that follow.
  setDeviceAnswerDeadlineMs(0);
}

// First the command table refuses everything, then the user declines the second question. The
// return codes keep the two apart: -2 for a command that failed, -1 for a no.
TEST_F(DeviceListTest, FailedCommandsSayErrorAndFunctionCodesWaitForTheUser) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  // The fake command table returns this value for each call from here on, until it is set back
  // below.
  CommandLog::result() = -1;
  EXPECT_EQ(list->rebootDevice(cam.get()), -2);
  EXPECT_TRUE(prompts->infos.last().startsWith("Error|"));
  EXPECT_EQ(list->hardwareRestore(cam.get()), -2);
  EXPECT_EQ(CommandLog::calls().back().code, 1002) << "stops at the first refused command";
  EXPECT_TRUE(prompts->infos.last().startsWith("Error|"));
  CommandLog::result() = 0;

  // A device with the face function code asks again, and sends nothing on no.
  cam->funCodeList = QStringList{"4"};
  CommandLog::calls().clear();
  // Says yes to the first question and no to later ones. The base method is still called, because
  // it records the questions that are counted below.
  struct AskOnce : FakePrompts {
    int n = 0;
    bool ask(const QString& t, const QString& x) override {
      FakePrompts::ask(t, x);
      return ++n == 1;
    }
  };
  auto once = std::make_shared<AskOnce>();
  MainviewDeviceList::Services s;
  s.registry = &registry;
  s.grid = grid;
  s.prompts = once;
  s.commands = &CommandLog::table();
  s.eventTarget = &sink;
  s.runModeFlags = 1;
  // A second list with its own prompts, on the same registry and command log. The other list keeps
  // its prompts, so the count of questions belongs to this call alone.
  MainviewDeviceList other(nullptr, s);
  EXPECT_EQ(other.hardwareRestore(cam.get()), -1);
  EXPECT_EQ(once->asked.size(), 2);
  EXPECT_TRUE(CommandLog::calls().empty());
}

// Follows one group through its life and checks the places that have to agree after each step: the
// database, the tree, the device records and the events sent.
TEST_F(DeviceListTest, GroupsAreCreatedRenamedAndDeletedWithTheirRows) {
  addGroup("Default");
  // The blanks around the name are cut off before it is stored, so the group is found as "Garage"
  // and a second "Garage" is a duplicate.
  EXPECT_EQ(list->finishAddGroup("  Garage "), 0);
  EXPECT_TRUE(list->groupItem("Garage", false));
  EXPECT_EQ(storedGroups(), (QStringList{"Default", "Garage"}));
  EXPECT_EQ(list->finishAddGroup("Garage"), -2);
  EXPECT_TRUE(prompts->infos.last().contains("The group has been added!"));
  // -1 is for a name that cannot be used, here this placeholder or nothing but blanks; -2 above is
  // for a name already taken. Neither writes anything, as the count below shows.
  EXPECT_EQ(list->finishAddGroup("NewGroupName"), -1);
  EXPECT_EQ(list->finishAddGroup("   "), -1);
  EXPECT_EQ(storedGroups().size(), 2);

  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Garage");
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Garage", 2);
  // Rename: one transaction; the devices keep their recently played state.
  EXPECT_EQ(list->renameGroup(list->groupItem("Garage", false), "Yard"), 0);
  EXPECT_EQ(storedGroups(), (QStringList{"Default", "Yard"}));
  for (const DbDevInfo& d : storedDevices()) {
    if (std::string(d.key) == "Default") continue;
    EXPECT_STREQ(d.groupName, "Yard") << d.key;
    // This text comes from the stored device row. A rename that wrote the rows anew from the
    // records in memory could lose it.
    EXPECT_STREQ(d.playStatusText, "01:1,0,0-") << d.key;
  }
  EXPECT_FALSE(list->groupItem("Garage", false));
  ASSERT_TRUE(list->groupItem("Yard", false));
  EXPECT_EQ(list->deviceItem(cam.get())->parent(), list->groupItem("Yard", false));
  // The NVR's channel rows have to move along with the device to the renamed group.
  EXPECT_EQ(list->channelItemCount(nvr.get()), 2);
  EXPECT_EQ(QString(cam->groupName), "Yard");
  EXPECT_TRUE(sink.groups.contains("Yard"));
  // The same two codes as when adding: -2 when another group has the name, -1 when the name would
  // not change.
  EXPECT_EQ(list->renameGroup(list->groupItem("Yard", false), "Default"), -2);
  EXPECT_EQ(list->renameGroup(list->groupItem("Yard", false), "Yard"), -1);

  // Delete asks first; on no nothing changes.
  prompts->answer = false;
  // The second argument makes the call ask before it deletes.
  EXPECT_EQ(list->deleteGroup(list->groupItem("Yard", false), true), -1);
  EXPECT_EQ(storedDevices().size(), 2u);
  prompts->answer = true;
  EXPECT_EQ(list->deleteGroup(list->groupItem("Yard", false), true), 0);
  EXPECT_TRUE(storedDevices().empty());
  EXPECT_EQ(storedGroups(), QStringList{"Default"});
  EXPECT_FALSE(list->groupItem("Yard", false));
  EXPECT_EQ(list->deviceItem(cam.get()), nullptr);
  EXPECT_TRUE(sink.keys.contains("cam"));
  // The default group is emptied, never deleted; removing an absent group succeeds.
  EXPECT_EQ(list->deleteGroup(list->groupItem("Default", false), false), 0);
  EXPECT_TRUE(list->groupItem("Default", false));
  EXPECT_EQ(cms_db_removeDeviceGroup(g_localUserName, "Nowhere"), 0);
}

// The order of work matters here: the devices go from the database first, and only if that
// succeeds do the rows go and the removal event leave. Otherwise devices would vanish from the
// tree and be back at the next start.
TEST_F(DeviceListTest, AGroupWhoseDevicesCannotBeDeletedStays) {
  addGroup("Garage");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Garage");
  cms_db_uninit();  // every database call now fails
  EXPECT_EQ(list->deleteGroup(list->groupItem("Garage", false), false), -2);
  EXPECT_TRUE(list->groupItem("Garage", false));
  EXPECT_TRUE(list->deviceItem(cam.get()));
  EXPECT_TRUE(prompts->infos.last().startsWith("Error|"));
  EXPECT_TRUE(sink.types.empty()) << "no removal event";
  // Opens the same file again, since the check below reads from it. Finding "Garage" shows that
  // the failed deletion left the stored group alone.
  ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
  EXPECT_EQ(storedGroups(), QStringList{"Garage"});
}

TEST_F(DeviceListTest, GroupNamesAreCutAtACharacterBoundary) {
  addGroup("Default");
  // 42 four-byte characters: 168 bytes, cut to 124 (31 whole characters).
  QString name;
  // Each of these characters takes 4 bytes in UTF-8 and two QChars in a QString. The two ways of
  // counting explain the different numbers checked below.
  for (int i = 0; i < 42; ++i) name += QString::fromUtf8("\xF0\x9F\x90\xB1");
  EXPECT_EQ(list->finishAddGroup(name), 0);
  const QStringList stored = storedGroups();
  ASSERT_EQ(stored.size(), 2);
  // 31 * 4 = 124 bytes fit; a 32nd character would need 128. In QChars the same cut is 31 * 2 =
  // 62, hence left(62).
  EXPECT_EQ(stored[1].toUtf8().size(), 124);
  EXPECT_EQ(stored[1], name.left(62));
  EXPECT_TRUE(list->groupItem(stored[1], false)) << "the stored name is the tree's key";
  QByteArray valid = stored[1].toUtf8();
  // Decoding bytes that end within a character puts a replacement character there, and encoding
  // again would give other bytes. An unchanged round trip shows the cut fell between characters.
  EXPECT_EQ(QString::fromUtf8(valid).toUtf8(), valid);
}

// Moving and renaming change one field of the stored row. Password and play status are checked
// because a row rebuilt from partial data would lose them.
TEST_F(DeviceListTest, SwitchAndRenameDeviceKeepTheRestOfTheRow) {
  addGroup("Default");
  addGroup("Yard");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  EXPECT_EQ(list->switchDeviceGroup(cam.get(), "Yard"), 0);
  ASSERT_EQ(storedDevices().size(), 1u);
  EXPECT_STREQ(storedDevices()[0].groupName, "Yard");
  EXPECT_STREQ(storedDevices()[0].password, "pw");
  EXPECT_STREQ(storedDevices()[0].playStatusText, "01:1,0,0-");
  EXPECT_EQ(list->deviceItem(cam.get())->parent(), list->groupItem("Yard", false));
  EXPECT_EQ(list->renameDevice(cam.get(), "Porch"), 0);
  EXPECT_STREQ(storedDevices()[0].name, "Porch");
  EXPECT_EQ(list->deviceItem(cam.get())->text(), "Porch");
  // Through the menu: the chooser offers the local groups.
  prompts->choice = "Default";
  ASSERT_TRUE(list->triggerMenuEntry(list->deviceItem(cam.get()), "Switch groups"));
  // The device's present group, "Yard", is offered as well; the list is not narrowed to the other
  // groups.
  EXPECT_EQ(prompts->offered, (QStringList{"Default", "Yard"}));
  EXPECT_STREQ(storedDevices()[0].groupName, "Default");
}

// A device whose stored row is not found (its row went from the database
// meanwhile) is neither renamed nor moved, and the user is told so.
TEST_F(DeviceListTest, ARenameOrSwitchWithoutTheStoredRowIsTold) {
  addGroup("Default");
  addGroup("Yard");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  // The row is loaded and then deleted directly in the database, past the list. Tree and registry
  // still know the camera, which is the state to be tested.
  std::vector<DbDevInfo> rows = storedDevices();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(cms_db_delDevices(g_localUserName, rows.data(), 1), 0);
  struct Case {
    const char* name;
    std::function<int()> run;
    const char* told;
  } cases[] = {
      {"rename", [&] { return list->renameDevice(cam.get(), "Porch"); }, "Error|The name could not be saved."},
      {"switch", [&] { return list->switchDeviceGroup(cam.get(), "Yard"); }, "Error|The device could not be moved."},
  };
  for (const Case& c : cases) {
    prompts->infos.clear();
    EXPECT_LT(c.run(), 0) << c.name;
    // Comparing the whole list means exactly one message with this text. No message fails, and so
    // does a second one.
    EXPECT_EQ(prompts->infos, QStringList{c.told}) << c.name << ": failed without a word";
  }
  // The tree must show what is stored, so a rename or move that was not saved may not appear in
  // it, and no event may announce it.
  EXPECT_EQ(list->deviceItem(cam.get())->text(), "Cam");
  EXPECT_EQ(list->deviceItem(cam.get())->parent(), list->groupItem("Default", false));
  EXPECT_TRUE(sink.types.empty());
}

// A rename taken over by the name synchronisation is told as failed when
// the device did not take it; the row keeps its name.
TEST_F(DeviceListTest, ARenameTheDeviceDidNotTakeIsToldAndTheRowKeepsItsName) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  // The handler is static and refers to a local variable of this test. The destructor removes it
  // also when an ASSERT leaves the test early; left in place it would be called with a dead
  // reference.
  struct HandlerReset {
    ~HandlerReset() { MainviewDeviceList::setRenameHandler(nullptr); }
  } handlerReset;
  ORV_DEV_INFO* asked = nullptr;
  MainviewDeviceList::setRenameHandler([&](ORV_DEV_INFO* dev, const QString&) {
    asked = dev;
    // True means the handler takes the rename over. The list then neither writes the name nor
    // reports anything, and returns 1 to say that the result is still open.
    return true;
  });
  EXPECT_EQ(list->renameDevice(cam.get(), "Porch"), 1);
  EXPECT_EQ(asked, cam.get());
  EXPECT_TRUE(prompts->infos.isEmpty());
  // An empty reason makes the list use its own text with the name asked for. A reason given by the
  // peer, as in the second signal, replaces that text entirely.
  emit DevNameManagement::getInstance()->signalRenameFailed(QStringLiteral("Porch"), QString());
  ASSERT_EQ(prompts->infos.size(), 1) << "a rename the device did not take ended without a word";
  EXPECT_EQ(prompts->infos[0], QStringLiteral("Error|The device did not take the new name \"Porch\"."));
  // The peer's own reason, when it gave one.
  emit DevNameManagement::getInstance()->signalRenameFailed(QStringLiteral("Porch"), QStringLiteral("No right"));
  ASSERT_EQ(prompts->infos.size(), 2);
  EXPECT_EQ(prompts->infos[1], QStringLiteral("Error|No right"));
  // The new name was never put into the row or the database ahead of the answer, so nothing has to
  // be taken back on failure.
  EXPECT_EQ(list->deviceItem(cam.get())->text(), "Cam");
  EXPECT_STREQ(storedDevices()[0].name, "Cam");
}

TEST_F(DeviceListTest, DeleteDeviceAsksAndSendsNoPassword) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  prompts->answer = false;
  EXPECT_EQ(list->deleteDevice(cam.get()), -1);
  EXPECT_EQ(storedDevices().size(), 1u);
  prompts->answer = true;
  EXPECT_EQ(list->deleteDevice(cam.get()), 0);
  EXPECT_TRUE(storedDevices().empty());
  // One event in all: the refused attempt before it sent none.
  EXPECT_EQ(sink.types, std::vector<int>{EVENT_DEVICES_REMOVED});
  EXPECT_EQ(list->deviceItem(cam.get()), nullptr);
}

// Takes the tree's actions in turn and looks at what reaches the fake grid. The group's flags are
// checked along the way, because they decide which state the group is remembered in.
TEST_F(DeviceListTest, PreviewAndRecordingFromTheTree) {
  addGroup("Default");
  std::vector<DevInfoPtr> cams;
  for (int i = 0; i < 6; ++i) {
    cams.push_back(addDevice(("cam" + std::to_string(i)).c_str(), "Cam", DEV_KIND_LOCAL, "Default"));
    cams.back()->devIsOnline = i == 2 ? 0 : 1;  // one offline camera uses no pane
  }
  QStandardItem* group = list->groupItem("Default", false);
  // Open all: only as many as there are idle panes.
  grid->idle = 3;
  list->groupPreview(group, true);
  ASSERT_EQ(grid->previews.size(), 3u);
  // With three idle panes and camera 2 offline, cameras 0, 1 and 3 play, so the third preview is
  // cams[3]. Had the offline camera used up a pane, it would be cams[2].
  EXPECT_EQ(grid->previews[2], cams[3].get());
  EXPECT_EQ(list->nodeOf(group)->isAllPreviewing, 1);
  list->groupPreview(group, false);
  EXPECT_EQ(grid->stopped, QStringList{"Default"});
  EXPECT_EQ(grid->cleared, QStringList{"Default"});
  EXPECT_EQ(list->nodeOf(group)->isAllPreviewing, 0);

  // Recording: the flag follows the main window's answer.
  sink.cancelRecord = true;
  list->groupRecord(group, true);
  EXPECT_EQ(list->nodeOf(group)->isAllRecording, 0);
  sink.cancelRecord = false;
  list->groupRecord(group, true);
  EXPECT_EQ(list->nodeOf(group)->isAllRecording, 1);
  std::vector<DevGroupInfo> rows(4);
  // Goes in as the room in the array and comes back as the number of groups loaded.
  int n = 4;
  ASSERT_EQ(cms_db_loadDeviceGroup(g_localUserName, rows.data(), &n), 0);
  // The flag has to be in the database too and not only in the tree's node.
  EXPECT_EQ(rows[0].isAllRecording, 1);
  list->groupRecord(group, false);
  EXPECT_EQ(list->nodeOf(group)->isAllRecording, 0);

  // Double click: a camera plays; an NVR row does not, its channel does.
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Default", 16);
  // The channels are set online so that the double click and the open-all below have something to
  // play.
  for (int c = 1; c <= 16; ++c) channel(nvr, c)->devIsOnline = 1;
  grid->previews.clear();
  // Emitting the view's signal does what a double click would do, without needing a visible window
  // or a mouse position.
  emit list->treeView()->doubleClicked(list->deviceItem(nvr.get())->index());
  EXPECT_TRUE(grid->previews.empty());
  emit list->treeView()->doubleClicked(list->deviceItem(channel(nvr, 2))->index());
  ASSERT_EQ(grid->previews.size(), 1u);
  EXPECT_EQ(grid->previews[0], channel(nvr, 2));
  emit list->treeView()->clicked(list->deviceItem(cams[0].get())->index());
  EXPECT_EQ(grid->selected, cams[0].get());

  // The NVR's open-all picks the split and fills the panes in channel order.
  grid->panes = 16;
  list->deviceOpenAll(nvr.get());
  EXPECT_EQ(grid->split, 16);
  ASSERT_EQ(grid->inPane.size(), 16u);
  // Pane numbers start at 0 and channels at 1, so pane 5 holds channel 6.
  EXPECT_EQ(grid->inPane[5].first, channel(nvr, 6));
  EXPECT_EQ(grid->inPane[5].second, 5);
  // A channel count takes the smallest of these layouts that holds it: 3 channels go to 4 panes,
  // 10 do not fit 9 and get 16. No channels still give one pane, and 128 stay at the largest
  // layout, 64.
  struct Split {
    int channels, panes;
  } splits[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 6}, {7, 9}, {10, 16}, {17, 25}, {26, 36}, {37, 49}, {50, 64}, {128, 64}};
  for (const Split& s : splits) EXPECT_EQ(MainviewDeviceList::splitForChannels(s.channels), s.panes) << s.channels;
}

// A group flag the database refuses is told; the tree keeps what was done
// (the live view's end stores the flags again) and the stored row is as it was.
TEST_F(DeviceListTest, AGroupFlagTheDatabaseRefusesIsTold) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  cam->devIsOnline = 1;
  QStandardItem* group = list->groupItem("Default", false);
  ASSERT_NE(group, nullptr);
  // Reads both flags back from the database. The test has a single group, so the first row is the
  // right one.
  auto storedFlags = [] {
    std::vector<DevGroupInfo> rows(4);
    int n = 4;
    EXPECT_EQ(cms_db_loadDeviceGroup(g_localUserName, rows.data(), &n), 0);
    EXPECT_EQ(n, 1);
    return std::make_pair(rows[0].isAllPreviewing, rows[0].isAllRecording);
  };
  // The cases build on each other: each closing one needs the state left by the opening one before
  // it. Their order must be kept.
  struct Case {
    const char* name;
    std::function<void()> act;
    int previewing, recording;  // the tree's flags afterwards
    const char* told;
  } cases[] = {
      {"open all previews", [&] { list->groupPreview(group, true); }, 1, 0, "preview state"},
      {"close all previews", [&] { list->groupPreview(group, false); }, 0, 0, "preview state"},
      {"open all recording", [&] { list->groupRecord(group, true); }, 0, 1, "recording state"},
      {"close all recording", [&] { list->groupRecord(group, false); }, 0, 0, "recording state"},
  };
  for (const Case& c : cases) {
    const auto before = storedFlags();
    prompts->infos.clear();
    {
      // While this object lives the database refuses changes to the table. The inner block ends
      // its life before the flags are read again and before the action is repeated.
      clienttesting::RefusedTable refused((dir.path() + "/Kalmora.db").toStdString(), "device_groups");
      ASSERT_TRUE(refused.ok()) << c.name;
      c.act();
    }
    ASSERT_EQ(prompts->infos.size(), 1) << c.name << ": the refusal was not told";
    EXPECT_TRUE(prompts->infos.last().startsWith("Error|")) << prompts->infos.last().toStdString();
    EXPECT_TRUE(prompts->infos.last().contains(c.told)) << prompts->infos.last().toStdString();
    // The action itself was carried out and only storing the flag failed, so the tree already
    // shows the new state while the stored row still has the old one.
    EXPECT_EQ(list->nodeOf(group)->isAllPreviewing, c.previewing) << c.name;
    EXPECT_EQ(list->nodeOf(group)->isAllRecording, c.recording) << c.name;
    EXPECT_EQ(storedFlags(), before) << c.name;
    // Taken, nothing is told.
    prompts->infos.clear();
    // The same action again, now with a writable table: the flag reaches the database and no
    // message appears.
    c.act();
    EXPECT_TRUE(prompts->infos.isEmpty()) << c.name << ": " << prompts->infos.join("; ").toStdString();
    EXPECT_EQ(storedFlags(), std::make_pair(c.previewing, c.recording)) << c.name;
  }
}

// Rights come as text and must be compared code by code. A plain search for the text would find
// "001" inside "1001" and grant a right that was not given.
TEST_F(DeviceListTest, CloudRightsAreWholeCodes) {
  DevInfoPtr d = makeDevInfo();
  d->type = DEV_KIND_CLOUD;
  struct Case {
    const char* list;
    const char* code;
    bool granted;
  } cases[] = {
      {"001,003", "001", true}, {"1001,0015", "001", false}, {"0015", "005", false},
      {"", "001", false},       {"005", "005", true},         {"[\"001\",\"005\"]", "005", true},
  };
  for (const Case& c : cases) {
    fitText(d->sharePermission, c.list);
    EXPECT_EQ(MainviewDeviceList::hasRight(d.get(), c.code), c.granted) << c.list << " " << c.code;
  }
  d->isBinder = 1;
  EXPECT_TRUE(MainviewDeviceList::hasRight(d.get(), "005"));
  d->isBinder = 0;
  d->type = DEV_KIND_LOCAL;
  // A local device is not bound to shared rights, whatever its permission text says.
  EXPECT_TRUE(MainviewDeviceList::hasRight(d.get(), "005"));

  // A shared cloud NVR channel without the PTZ right gets no PTZ.
  DevInfoPtr ch = makeDevInfo();
  ch->type = DEV_KIND_CLOUD_NVR;
  ch->channelNo = 2;
  // "0050" contains "005" but is another code, so the button stays off until the exact code is in
  // the list.
  fitText(ch->sharePermission, "001,0050");
  list->updatePtzPanel(ch.get(), true);
  EXPECT_FALSE(list->ptzButton()->property("ptzEnabled").toBool());
  fitText(ch->sharePermission, "001,005");
  list->updatePtzPanel(ch.get(), true);
  EXPECT_TRUE(list->ptzButton()->property("ptzEnabled").toBool());
}

// Grey PTZ controls say why they are grey; usable ones say nothing.
TEST_F(DeviceListTest, GreyPtzControlsSayWhy) {
  makeList(0);
  MainviewPTZWidget* panel = list->ptzWidget();
  ASSERT_NE(panel, nullptr);
  DevInfoPtr cam = makeDevInfo();
  // One state of the camera and the reason expected for it. The first case has PTZ and the right
  // and still reports the missing playback, since without a playing window there is nothing to
  // control.
  struct Case {
    const char* what;
    int kind;
    bool playing, ptz;
    const char* rights;
    const char* reason;
  } cases[] = {
      {"nothing plays", DEV_KIND_CLOUD, false, true, "005", "Select a playing window to control its PTZ"},
      {"a cloud camera without PTZ", DEV_KIND_CLOUD, true, false, "005", "This camera does not support PTZ"},
      {"a shared cloud camera without the right", DEV_KIND_CLOUD, true, true, "001",
       "No PTZ control permission"},
      {"a local camera without PTZ", DEV_KIND_LOCAL, true, false, "", "This camera does not support PTZ"},
      {"a cloud camera with PTZ and the right", DEV_KIND_CLOUD, true, true, "005", ""},
  };
  for (const Case& c : cases) {
    cam->type = c.kind;
    cam->isBinder = 0;
    cam->capIotPtzControl = c.ptz;
    fitText(cam->sharePermission, c.rights);
    list->updatePtzPanel(cam.get(), c.playing);
    // An empty reason and usable controls go together, so the expected state follows from the text
    // and needs no column of its own.
    const bool enabled = *c.reason == 0;
    EXPECT_EQ(list->ptzButton()->property("ptzEnabled").toBool(), enabled) << c.what;
    EXPECT_EQ(panel->disabledReason(), c.reason) << c.what;
    EXPECT_EQ(panel->toolTip(), c.reason) << c.what;
    // The label and the button are found by their object names. Renaming them in the panel makes
    // these lookups return null.
    auto* label = panel->findChild<QLabel*>("m_lblDisabledReason");
    ASSERT_NE(label, nullptr);
    // isVisibleTo answers whether the label would show together with its panel. isVisible would be
    // false throughout as long as the panel itself is not on screen.
    EXPECT_EQ(label->isVisibleTo(panel), !enabled) << c.what;
    // In Qt a disabled widget disables its children. The controls therefore have to be disabled
    // one by one and not through the whole panel, or the reason would turn grey with them.
    EXPECT_TRUE(label->isEnabled()) << "the reason itself is not greyed: " << c.what;
    auto* up = panel->findChild<QPushButton*>("m_btnUp");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->isEnabled(), enabled) << c.what;
  }
}

TEST_F(DeviceListTest, LoginRowsAndCloudSection) {
  // The local side starts with its login row; the login puts the groups there.
  makeList(0);
  // A list of its own in its first state, before anything is added. Grid and command table are
  // left at their defaults, as nothing here plays or sends.
  MainviewDeviceList fresh(nullptr, [&] {
    MainviewDeviceList::Services s;
    s.registry = &registry;
    s.prompts = prompts;
    s.eventTarget = &sink;
    return s;
  }());
  ASSERT_EQ(fresh.localRoot()->rowCount(), 1);
  EXPECT_EQ(fresh.localRoot()->child(0)->data(256).toString(), "LoginButton");
  int logins = 0;
  // Counts the requests for a login. Adding, sorting and removing rows must not raise any, which
  // is checked further down.
  QObject::connect(&fresh, &MainviewDeviceList::sigLoginAnother, [&] { ++logins; });
  fresh.removeLoginRow(true);
  EXPECT_EQ(fresh.cloudRoot()->rowCount(), 0);
  fresh.addGroupRow("Cloud A", 2, true);
  fresh.addGroupRow("Cloud B", 1, true);
  fresh.sortGroupRows(true);
  // The number given with each group decides the order: B has 1 and A has 2, so B comes first
  // although A leads by name.
  EXPECT_EQ(childTexts(fresh.cloudRoot()), (QStringList{"Cloud B", "Cloud A"}));
  // Bringing the login row back also clears the cloud groups, so the section holds either the
  // login row or groups and not both.
  fresh.restoreCloudLoginRow();
  ASSERT_EQ(fresh.cloudRoot()->rowCount(), 1);
  EXPECT_EQ(fresh.cloudRoot()->child(0)->data(256).toString(), "LoginButton");
  EXPECT_TRUE(fresh.groupNames(true).isEmpty());
  EXPECT_EQ(logins, 0);
  // Groups arrive only for a signed-in side: the first takes the login row away.
  fresh.addGroupRow("Cloud C", 1, true);
  EXPECT_EQ(childTexts(fresh.cloudRoot()), QStringList{"Cloud C"});
}

// One answer with good and odd entries is applied to a four-channel NVR, first with the names the
// device sends and then without them.
TEST_F(DeviceListTest, NvrChannelAnswersSetProtocolsAndNames) {
  addGroup("Default");
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Default", 4);
  // Only channel 4 gets a stored name. The second pass uses this to tell a stored name from the
  // default one.
  DbChannelName stored;
  std::memset(&stored, 0, sizeof stored);
  std::strcpy(stored.owner, "admin");
  std::strcpy(stored.devId, "NVR");
  stored.channel = 4;
  std::strcpy(stored.name, "Back door");
  ASSERT_EQ(cms_db_saveNVRChannelName(&stored), 0);
  const QString xml =
      "<ChannelInfo ChannelId=\"1\" Protocol=\"ONVIF\" ChannnelName=\"48616C6C\"/>"
      "<Other/>"
      "<ChannelInfo ChannelId=\"2\" Protocol=\"RTSP\" ChannnelName=\"\"/>"
      "<ChannelInfo ChannelId=\"03\" Protocol=\"ZEL\" ChannnelName=\"4142\"/>"
      "<ChannelInfo ChannelId=\"4\" Protocol=\"zel\" ChannnelName=\"41zz42\"/>"
      "<ChannelInfo ChannelId=\"9\" Protocol=\"ONVIF\" ChannnelName=\"4142\"/>";
  // Set beforehand to a value that can be recognised: channel 4 sends "zel" in lower case, which
  // is not known, and the 1 must then remain.
  channel(nvr, 4)->channelProtocol = 1;
  EXPECT_EQ(list->onLocalNvrChannelInfo(nvr->loginHandle, xml, true), 0);
  struct Case {
    int n;
    const char* name;
    int protocol;
  } cases[] = {{1, "Hall", 1}, {2, "CH_02", 2}, {3, "CH_03", 0}, {4, "A", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(list->deviceItem(channel(nvr, c.n))->text(), c.name) << c.n;
    EXPECT_EQ(channel(nvr, c.n)->channelProtocol, c.protocol) << c.n;
  }
  // Without the devices' names: the stored name of that channel number.
  EXPECT_EQ(list->onLocalNvrChannelInfo(nvr->loginHandle, xml, false), 0);
  // The name "Hall" from the first pass must not linger: channel 1 has no stored name and goes
  // back to its default.
  EXPECT_EQ(list->deviceItem(channel(nvr, 1))->text(), "CH_01");
  EXPECT_EQ(list->deviceItem(channel(nvr, 4))->text(), "Back door");
  // The answer is matched to a device by its login handle, and no device has this one.
  EXPECT_EQ(list->onLocalNvrChannelInfo(9999, xml, true), -1);
  // 600 digits would make 300 bytes; the result is held to 254. In the next line the single digit
  // left at the end of "414" makes no byte and is dropped.
  EXPECT_EQ(MainviewDeviceList::decodeHexName(QString(600, 'A')).size(), 254);
  EXPECT_EQ(MainviewDeviceList::decodeHexName("414"), QByteArray("A"));
  EXPECT_EQ(list->onCloudNvrChannelInfo("<DevId></DevId>"), -1);
}

// An NVR writes its channel names in its legacy code page (GBK): the tree
// shows them as text, cut to the record's 263 bytes at a character's end.
TEST_F(DeviceListTest, NvrChannelNamesInTheLegacyCodePageShowAsText) {
  addGroup("Default");
  DevInfoPtr nvr = addDevice("nvr", "NVR", DEV_KIND_LOCAL_NVR, "Default", 3);
  // 127 characters: the 254 GBK bytes a name may have, 381 bytes in UTF-8.
  const QString longName(127, QChar(0x95E8));
  const QString xml = "<ChannelInfo ChannelId=\"1\" ChannnelName=\"b4f3ccfc\"/>"
                      "<ChannelInfo ChannelId=\"2\" ChannnelName=\"" +
                      QString(QByteArray("\xc3\xc5").repeated(127).toHex()) +
                      "\"/>"
                      "<ChannelInfo ChannelId=\"3\" ChannnelName=\"48616C6C\"/>";
  ASSERT_EQ(list->onLocalNvrChannelInfo(nvr->loginHandle, xml, true), 0);
  struct Case {
    int n;
    QString name;
  } cases[] = {{1, QString::fromUtf8("\xe5\xa4\xa7\xe5\x8e\x85")}, {2, longName.left(87)}, {3, "Hall"}};
  for (const Case& c : cases) {
    EXPECT_EQ(list->deviceItem(channel(nvr, c.n))->text(), c.name) << c.n;
    EXPECT_EQ(QString::fromUtf8(fieldBytes(channel(nvr, c.n)->devName)), c.name) << c.n;
  }
}

// The button asks the grid which device plays in the selected pane, and that answer decides
// whether the panel opens. A second click closes it again.
TEST_F(DeviceListTest, PtzButtonOpensThePanelForAPlayingDeviceWithTheRight) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  // Without this capability a playing camera would have no PTZ to offer and the panel would stay
  // closed.
  cam->capIotPtzControl = true;
  list->ptzButton()->click();
  EXPECT_FALSE(list->ptzShown()) << "no playing pane selected";
  grid->playing = cam.get();
  list->ptzButton()->click();
  EXPECT_TRUE(list->ptzShown());
  ASSERT_TRUE(list->ptzWidget());
  EXPECT_FALSE(list->ptzWidget()->isHidden());
  EXPECT_TRUE(list->ptzButton()->styleSheet().contains("/PTZ/dl_btnDown.png")) << "the bar of the open panel";
  list->ptzButton()->click();
  EXPECT_FALSE(list->ptzShown());
  EXPECT_TRUE(list->ptzWidget()->isHidden());
  EXPECT_TRUE(list->ptzButton()->styleSheet().contains("/PTZ/dl_btnUp.png")) << "the bar of the closed panel";
  // A shared cloud device without the PTZ right: an error, the panel stays shut.
  DevInfoPtr shared = makeDevInfo();
  shared->type = DEV_KIND_CLOUD;
  fitText(shared->sharePermission, "001");
  // The shared device takes the camera's place as the playing one; its list has "001" but not
  // "005", the PTZ right.
  grid->playing = shared.get();
  list->ptzButton()->click();
  EXPECT_FALSE(list->ptzShown());
  EXPECT_TRUE(prompts->infos.last().contains("No PTZ control permission"));
}

// The main window awaits the answer to the configuration request and opens
// the dialog on it: it is told, once the request left, which record it went
// to and on which channel; a request that did not leave names none.
TEST_F(DeviceListTest, RemoteConfigurationNamesItsRequestToTheMainWindow) {
  addGroup("Default");
  DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
  DevInfoPtr dual = addDevice("dual", "Dual", DEV_KIND_LOCAL, "Default", 2, true);
  const struct Case {
    const char* name;
    ORV_DEV_INFO* dev;
    int sendResult;
    // Counted from 0 in the event, so channel 2 gives 1. A device asked as a whole gives -1.
    int channel;
    bool named;
  } cases[] = {
      {"camera", cam.get(), 0, -1, true},
      {"channel of a multi-channel device", channel(dual, 2), 0, 1, true},
      {"request not sent", cam.get(), -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.dev);
    CommandLog::calls().clear();
    // Makes the fake command table report success or failure for the request of this case.
    CommandLog::result() = c.sendResult;
    sink.seen.clear();
    prompts->infos.clear();
    EXPECT_EQ(list->remoteConfig(c.dev), c.named ? 0 : -2);
    ASSERT_EQ(commandNames(), std::vector<std::string>{"locGetConfig"});
    EXPECT_EQ(CommandLog::calls()[0].code, 300);
    // An event is sent even when the request failed. Its second parameter is then 0, which tells
    // the receiver that no answer is to be awaited.
    ASSERT_EQ(sink.seen.size(), 1u);
    const EventSink::Seen& e = sink.seen[0];
    EXPECT_EQ(e.type, EVENT_REMOTE_CONFIG_CHANNEL);
    // The sink notes how many commands were logged when the event came. One means that the request
    // had already left.
    EXPECT_EQ(e.commandsBefore, 1u) << "told before the request left";
    EXPECT_EQ(e.param1, c.channel);
    EXPECT_EQ(e.param2, c.named ? payloadParam(c.dev) : 0);
    EXPECT_EQ(prompts->infos.contains("Error|The device did not take the request."), !c.named);
  }
}

TEST_F(DeviceListTest, RemoteConfigurationWaitsForASleepingCameraToWake) {
  makeList(0, 0, 900);
  addGroup("Cloud", true);
  // These settings together make a sleeping camera: battery powered, reachable over its 4G status
  // and not online. Without the battery feature it would be no candidate for waking.
  auto sleeping = [&](const char* key) {
    DevInfoPtr d = addDevice(key, "Battery", DEV_KIND_CLOUD, "Cloud");
    d->feature |= DEV_FEATURE_BATTERY;
    d->onlineStatus4g = 1;
    d->devIsOnline = 0;
    return d;
  };
  const char* kWaitText = "The device is being awakened from sleep mode, \nPlease wait.";

  // Wakes while the dialog waits: the request follows the wake.
  DevInfoPtr cam = sleeping("2001");
  // remoteConfig does not return while it waits, but its dialog keeps the event loop running, so
  // this timer fires inside the call below.
  QTimer::singleShot(400, [&] { cam->devIsOnline = 1; });
  EXPECT_EQ(list->remoteConfig(cam.get()), 0);
  ASSERT_TRUE(list->wakeWaitDialog());
  EXPECT_EQ(list->wakeWaitDialog()->text(), kWaitText);
  // Both commands carry the camera's key, and their order shows that the configuration was asked
  // for only after the wake.
  EXPECT_EQ(commandNames(), (std::vector<std::string>{"wake:2001", "getConfig:2001"}));
  EXPECT_EQ(CommandLog::calls().back().code, 300);

  struct Case {
    const char* name;
    const char* key;
    std::function<void(DevInfoPtr&)> meanwhile;  // run while the dialog waits
  } cases[] = {
      {"never wakes", "2002", [](DevInfoPtr&) {}},
      {"removed while waiting", "2003",
       [&](DevInfoPtr& d) { registry.delDevInfo(QString::fromUtf8(fieldBytes(d->key))); }},
      {"the user closes the dialog", "2004", [&](DevInfoPtr&) { list->wakeWaitDialog()->reject(); }},
  };
  for (Case& c : cases) {
    DevInfoPtr d = sleeping(c.key);
    CommandLog::calls().clear();
    prompts->infos.clear();
    // The timer has to be started before the call, which blocks until the waiting ends. The lambda
    // may refer to locals of this turn because it runs within that call.
    QTimer::singleShot(100, [&] { c.meanwhile(d); });
    // The three ways to end without a wake share one code, -3, and the configuration request is
    // not sent in any of them.
    EXPECT_EQ(list->remoteConfig(d.get()), -3) << c.name;
    EXPECT_EQ(commandNames().size(), 1u) << c.name << ": only the wake";
    EXPECT_TRUE(prompts->infos.isEmpty()) << c.name << ": no message of its own";
  }

  // An awake battery camera is asked at once.
  CommandLog::calls().clear();
  cam->devIsOnline = 1;
  EXPECT_EQ(list->remoteConfig(cam.get()), 0);
  // A camera that is already online gets no wake command and no waiting dialog.
  EXPECT_EQ(commandNames(), (std::vector<std::string>{"getConfig:2001"}));
}

// Leaving the live view stores every group's flags, and "Stop all" clears
// the open-all flag of every group in the database.
TEST_F(DeviceListTest, TheGroupFlagsOfEveryGroupAreStored) {
  addGroup("Gate");
  addGroup("Hall");
  addGroup("Yard");
  for (const char* name : {"Gate", "Hall", "Yard"}) {
    QStandardItem* g = list->groupItem(name, false);
    ASSERT_NE(g, nullptr) << name;
    // The flags are set in the tree's nodes only. Nothing has reached the database until
    // saveGroupFlags writes them.
    list->nodeOf(g)->isAllPreviewing = 1;
    list->nodeOf(g)->isAllRecording = std::strcmp(name, "Hall") == 0 ? 1 : 0;
  }
  // Turns the stored flags into one text, name:preview and recording, so "Hall:11" has both set.
  // Sorting makes the result independent of the order in which the database returns the groups.
  auto storedFlags = [] {
    std::vector<DevGroupInfo> rows(8);
    int n = 8;
    EXPECT_EQ(cms_db_loadDeviceGroup(g_localUserName, rows.data(), &n), 0);
    QStringList out;
    for (int i = 0; i < n; ++i)
      out << QString("%1:%2%3").arg(QString::fromUtf8(rows[i].name)).arg(rows[i].isAllPreviewing).arg(rows[i].isAllRecording);
    out.sort();
    return out.join(' ').toStdString();
  };
  list->saveGroupFlags();
  EXPECT_EQ(storedFlags(), "Gate:10 Hall:11 Yard:10");
  list->clearGroupPreviewFlags();
  // Only the first digit drops to 0. Hall keeps its recording flag, since clearing previews has
  // nothing to do with recordings.
  EXPECT_EQ(storedFlags(), "Gate:00 Hall:01 Yard:00");
  for (const char* name : {"Gate", "Hall", "Yard"}) {
    EXPECT_EQ(list->nodeOf(list->groupItem(name, false))->isAllPreviewing, 0) << name;
  }
}

// A maintenance question runs its own event loop, in which the device may go
// (deleted, or made again under its key with another channel layout): the
// action then sends nothing, to the old login handle or the new record, and
// says why.
TEST_F(DeviceListTest, AMaintenanceActionWhoseDeviceWentDuringItsQuestionSendsNothing) {
  addGroup("Default");
  struct Case {
    const char* name;
    std::function<int(MainviewDeviceList*, ORV_DEV_INFO*)> run;
  } cases[] = {
      {"reboot", [](MainviewDeviceList* l, ORV_DEV_INFO* d) { return l->rebootDevice(d); }},
      {"factory restore", [](MainviewDeviceList* l, ORV_DEV_INFO* d) { return l->restoreFactory(d); }},
      {"hardware recovery", [](MainviewDeviceList* l, ORV_DEV_INFO* d) { return l->hardwareRestore(d); }},
      {"aging time", [](MainviewDeviceList* l, ORV_DEV_INFO* d) { return l->resetAgingTime(d); }},
      {"function code", [](MainviewDeviceList* l, ORV_DEV_INFO* d) { return l->clearFunctionCode(d); }},
      {"delete", [](MainviewDeviceList* l, ORV_DEV_INFO* d) { return l->deleteDevice(d); }},
  };
  // The second round puts a new record under the same key. Looking the device up by key alone
  // would find it, so the action has to see that it is not the record it asked about.
  for (bool madeAgain : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (madeAgain ? ", made again" : ", deleted"));
      DevInfoPtr cam = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
      // Gives the camera a function code, so that there is something to clear in the case that
      // clears it.
      cam->funCodeList = QStringList{"1"};
      DevInfoPtr again;
      bool gone = false;
      prompts->whileAsking = [&] {
        if (gone) return;  // the second question of a recovery
        gone = true;
        // As the main window lets a device go: its row, then its record.
        list->removeDeviceRow(cam.get());
        // The test's own cam still holds the old record, so the pointer handed to the action can
        // be read although the registry has let it go.
        registry.delDevInfo(QStringLiteral("cam"));
        if (madeAgain) again = addDevice("cam", "Cam", DEV_KIND_LOCAL, "Default");
      };
      CommandLog::calls().clear();
      sink.types.clear();
      prompts->infos.clear();
      EXPECT_LT(c.run(list.get(), cam.get()), 0);
      // The hook refers to variables of this turn. It has to go before they do, or the next
      // question would use them after their end.
      prompts->whileAsking = nullptr;
      // The text after << is built only when the check fails. The list of commands is not empty
      // then, so front() has something to return.
      EXPECT_TRUE(commandNames().empty()) << "sent: " << commandNames().front() << " to handle "
                                          << CommandLog::calls().front().handle;
      EXPECT_TRUE(sink.types.empty());
      ASSERT_FALSE(prompts->infos.isEmpty());
      EXPECT_EQ(prompts->infos.last().toStdString(), "Hint|The device is no longer in the device list.");
      // Clean for the next case.
      if (again) {
        list->removeDeviceRow(again.get());
        registry.delDevInfo(QStringLiteral("cam"));
      }
      // The hook removed the tree's row and the registry's record but not the stored row. It is
      // deleted here, so that the next turn starts without it.
      DbDevInfo row;
      std::memset(&row, 0, sizeof row);
      fitText(row.key, "cam");
      fitText(row.devId, "CAM");
      cms_db_delDevices(g_localUserName, &row, 1);
    }
  }
}

namespace {

// The page's grid without panes: the page's layout is what is looked at.
class PagelessPanes : public GridServices {
 public:
  GridPane* createPane(MainviewVideoWidget*, int, bool) override { return nullptr; }
};

}  // namespace

// The live view page lays out its device list's PTZ bar whenever it shows or
// hides the list: the picture of the closed panel and the height of a
// screen narrower than 2560 pixels, also after something else restyled it.
TEST(DeviceListOnTheLiveViewPage, ThePageLaysOutThePtzBarWhenItShowsOrHidesTheList) {
  installMainviewDeviceList();
  // The factory is set for the whole process. The destructor clears it even when an ASSERT ends
  // the test, and since it is declared before the window, it runs after the page is gone.
  struct Restore {
    ~Restore() { setLiveViewDeviceListFactory({}); }
  } restore;
  QWidget window;
  // The window is the page's parent and deletes it, so there is no delete here.
  auto* page = new MainView(&window, &window, std::make_shared<PagelessPanes>());
  // The page knows its list by a more general type. A null result means the installed factory was
  // not the one used.
  auto* list = dynamic_cast<MainviewDeviceList*>(page->m_deviceList);
  ASSERT_NE(list, nullptr);
  // A condition of the test and not a result: the height of 34 checked below holds for screens
  // narrower than this.
  ASSERT_LT(getMainWindowScreenWidth(), 2560);
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    EXPECT_TRUE(list->ptzButton()->styleSheet().contains("/PTZ/dl_btnUp.png")) << list->ptzButton()->styleSheet().toStdString();
    EXPECT_EQ(list->ptzButton()->minimumHeight(), 34);
    EXPECT_EQ(list->ptzButton()->maximumHeight(), 34);
    EXPECT_TRUE(list->ptzWidget()->isHidden());
    // Spoils picture and height on purpose. The next turn can then pass only if the click below
    // made the page lay out the bar again.
    list->ptzButton()->setStyleSheet(QString());
    list->ptzButton()->setFixedHeight(20);
    page->m_btnLeftShow->click();  // the list hidden, then shown again
  }
}
