// The batch dialog: the upgrade run's status texts with a scripted device
// layer and a test clock, and the busy, refusal and confirmation rules.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QItemSelectionModel>
#include <QPushButton>

#include "batch/batch_operation_dlg.h"
#include "batch/check_box_header.h"
#include "batch/cloud_firmware.h"
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_request.h"
#include "device/device_host.h"
#include "device/sdk/sdk_calls.h"
#include "firmware_fixtures.h"

#include <zlib.h>
#include "function/client_types.h"

using namespace batchtest;

namespace {

// A scripted device layer: progress per login handle, every call recorded.
struct FakeLayer {
  static FakeLayer *self;
  QMap<int, int> progress;
  QList<QPair<int, int>> commands;  // handle, code
  QStringList uploads;
  int refuseHandle = -1;
  static int upgrade(int h, const char *path) {
    if (h == self->refuseHandle) return -5;
    self->uploads << QString::number(h) + ":" + QString::fromUtf8(path);
    return 0;
  }
  static int getProgress(int h) { return self->progress.value(h, -2); }
  int busyHandle = -1;  // its layer still awaits the verdict on the last file
  static int uploadConfig(int h, const char *) {
    if (h == self->busyHandle) return OL_ERR_STATE;
    self->configs << h;
    return 0;
  }
  static int uploadConfigEx(int h, const char *, int) {
    self->configs << h;
    return 0;
  }
  QList<int> configs;
  static int command(int h, int code, int, const char *, int) {
    self->commands.append({h, code});
    return h == self->refuseHandle ? -5 : 0;
  }
};
FakeLayer *FakeLayer::self = nullptr;

class BatchDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeLayer::self = &layer;
    OrvalinkCalls calls{};
    calls.locUpgradeFirmware = &FakeLayer::upgrade;
    calls.locGetUpgradeProgress = &FakeLayer::getProgress;
    calls.locSendCommand = &FakeLayer::command;
    calls.locUploadConfigFile = &FakeLayer::uploadConfig;
    calls.locUploadConfigFileEx = &FakeLayer::uploadConfigEx;
    setOrvalinkCalls(calls);
    DeviceHost::instance().setRegistry(&registry);
    addDevice("10.0.0.1", 0, 11, "IPC_M1_A");
    addDevice("10.0.0.2", 0, 12, "IPC_M2_A");
    addDevice("10.0.0.3", 1, 13, "");
    makeDialog();
  }
  // A fresh dialog over the same devices and layer.
  void makeDialog() {
    dlg = std::make_unique<BatchOperationDlg>();
    dlg->setMessageHandlers([this](const QString &t) { informed << t; },
                            [this](const QString &t) {
                              asked << t;
                              return answer;
                            });
    dlg->setTickSource([this] { return tick; });
  }
  void TearDown() override {
    dlg.reset();
    DeviceHost::instance().setRegistry(nullptr);
    resetSdkCalls();
    setDeviceAnswerDeadlineMs(0);
  }
  void addDevice(const char *key, int type, int handle, const char *identify) {
    DevInfoPtr d = makeDevInfo();
    std::strncpy(d->keyText, key, sizeof d->keyText - 1);
    std::strncpy(d->devName, key, sizeof d->devName - 1);
    std::strncpy(d->fileSystemId, identify, sizeof d->fileSystemId - 1);
    d->type = type;
    d->loginHandle = handle;
    d->devIsOnline = 1;
    registry.addDevInfo(key, d);
  }
  QString status(const char *key) { return dlg->rowText(dlg->rowOfKey(key), 6); }
  void event(int handle, int code) {
    DeviceEventRecord r{handle, code, nullptr, 0};
    dlg->onDeviceEvent(&r);
  }
  void answerOf(int handle, int result, int code) {
    TDevMessageInfo a;
    a.loginHandle = handle;
    a.code = static_cast<int>((static_cast<uint32_t>(result & 0xFF) << 24) | (code & 0xFFFFFF));
    dlg->onDeviceAuxResponse(&a);
  }
  // The device's answer to a command, as the answer router hands it on.
  void commandAnswer(const char *key, int handle, int result, int code) {
    const int packed = static_cast<int>((static_cast<uint32_t>(result & 0xFF) << 24) | (code & 0xFFFFFF));
    AnswerRouter::instance().deliverDeviceAnswerOf(QString::fromLatin1(key), handle, packed,
                                                   QByteArray("<RESPONSE_PARAM Result=\"") +
                                                       QByteArray::number(result) + "\"/>");
  }
  void tickAll() {
    for (int r = 0; r < dlg->rowCount(); ++r) dlg->setRowChecked(r, true);
  }
  void upgradeWith(const QByteArray &file) {
    dlg->upgradeFileBox()->setEditText(writeFile(dir.filePath("fw.bin"), file));
    QMetaObject::invokeMethod(dlg.get(), "onOneUpgradeBtnClicked");
  }

  QTemporaryDir dir;
  FakeLayer layer;
  DeviceRegistry registry;
  std::unique_ptr<BatchOperationDlg> dlg;
  QStringList informed, asked;
  bool answer = true;
  quint32 tick = 1000;
};

TEST_F(BatchDialogTest, ListsConnectedDevicesInKeyOrderAndTicksAllFromTheHeader) {
  ASSERT_EQ(dlg->rowCount(), 3);
  EXPECT_EQ(dlg->rowText(0, 1), QString("10.0.0.1"));
  EXPECT_EQ(dlg->rowText(2, 2), QString("NVR"));
  EXPECT_EQ(dlg->rowText(0, 3), QString("ZEL"));
  EXPECT_EQ(dlg->rowText(0, 6), QString("Undetected"));
  dlg->header()->resize(600, 30);
  const QPoint box = dlg->header()->boxRect().center();
  QTest::mouseClick(dlg->header()->viewport(), Qt::LeftButton, {}, box);
  EXPECT_EQ(dlg->getCheckedDevices().size(), 3);
  QTest::mouseClick(dlg->header()->viewport(), Qt::LeftButton, {}, box);
  EXPECT_TRUE(dlg->getCheckedDevices().isEmpty());
  // A device that goes away leaves the table; the record is looked up by key.
  registry.delDevInfo("10.0.0.2");
  tickAll();
  EXPECT_EQ(dlg->getCheckedDevices().size(), 2);
}

TEST_F(BatchDialogTest, SortsByTheAddressAsANumberAndAlternatesTheOrder) {
  addDevice("10.0.0.20", 0, 14, "");
  addDevice("cam-by-name", 0, 15, "");
  dlg->loadDevices();
  QMetaObject::invokeMethod(dlg.get(), "onDevTableViewSort", Q_ARG(int, 1));
  QStringList keys;
  for (int r = 0; r < dlg->rowCount(); ++r) keys << dlg->rowText(r, 1);
  EXPECT_EQ(keys, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.20", "cam-by-name"}));
  QMetaObject::invokeMethod(dlg.get(), "onDevTableViewSort", Q_ARG(int, 2));  // descending now, by kind
  EXPECT_EQ(dlg->rowText(0, 2), QString("NVR"));
  // The status column has no sort key: the rows keep their order.
  keys.clear();
  for (int r = 0; r < dlg->rowCount(); ++r) keys << dlg->rowText(r, 1);
  QMetaObject::invokeMethod(dlg.get(), "onDevTableViewSort", Q_ARG(int, 6));
  QStringList after;
  for (int r = 0; r < dlg->rowCount(); ++r) after << dlg->rowText(r, 1);
  EXPECT_EQ(after, keys);
}

TEST_F(BatchDialogTest, FileUpgradeFollowsProgressCheckingAndVerdict) {
  tickAll();
  upgradeWith(zelPackage("IPC_M1_A"));
  ASSERT_EQ(asked.size(), 1);  // one question for the batch
  EXPECT_TRUE(asked[0].contains("3"));
  EXPECT_EQ(status("10.0.0.1"), QString("Firmware Uploading..."));
  EXPECT_EQ(status("10.0.0.2"), QString("Upgrade file match failed(-8), Stop upgrad"));
  EXPECT_EQ(status("10.0.0.3"), QString("Firmware Uploading..."));  // an NVR gets the file unchecked
  EXPECT_EQ(layer.uploads.size(), 2);
  EXPECT_TRUE(dlg->isUpgrading());
  EXPECT_TRUE(dlg->progressTimerRunning());

  struct Step {
    int progress;
    const char *text;
  } steps[] = {{0, "Firmware Uploading"}, {37, "Firmware Uploading(37%)"}, {-2, "Firmware Uploading(37%)"},
               {100, "Upgrading..."}};
  for (const Step &s : steps) {
    layer.progress[11] = s.progress;
    dlg->pollUpgradeProgress();
    EXPECT_EQ(status("10.0.0.1"), QString(s.text));
  }
  layer.progress[13] = -1;
  dlg->pollUpgradeProgress();
  EXPECT_EQ(status("10.0.0.3"), QString("Upload failed!"));

  event(11, 14);
  EXPECT_EQ(status("10.0.0.1"), QString("Upload finish"));
  tick += 12500;
  dlg->checkUpgradeTimeouts();
  EXPECT_EQ(status("10.0.0.1"), QString("Checking file12(s)"));
  answerOf(11, 0, 1009);
  EXPECT_EQ(status("10.0.0.1"), QString("Rebooting devices......"));
  EXPECT_EQ(dlg->upgradeStateList().value(0).state, int(UPGRADE_REBOOTING));
  EXPECT_FALSE(dlg->isUpgrading());
  EXPECT_TRUE(dlg->isRestarting());
  event(11, 2);  // restarts: the row goes
  EXPECT_EQ(dlg->rowOfKey("10.0.0.1"), -1);
  event(11, 4);  // back in its place, with the outcome; the entry is uploading again
  EXPECT_EQ(dlg->rowOfKey("10.0.0.1"), 0);
  EXPECT_EQ(status("10.0.0.1"), QString("Upgrade success"));
  EXPECT_EQ(dlg->upgradeStateList().value(0).state, int(UPGRADE_REBOOTING)) << "back, it is no upload of a run";
  EXPECT_FALSE(dlg->isRestarting());
}

// A restart takes the device away and brings it back: its row comes back in
// its place with the highlight the user gave it, and says the restart worked.
TEST_F(BatchDialogTest, ARestartedDeviceKeepsItsRowAndHighlightAndReportsSuccess) {
  dlg->resize(1000, 600);
  dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  QTableView *table = dlg->findChild<QTableView *>();
  ASSERT_NE(table, nullptr);
  const int row = dlg->rowOfKey("10.0.0.2");
  ASSERT_EQ(row, 1);
  dlg->setRowChecked(row, true);
  const QRect cell = table->visualRect(table->model()->index(row, 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(table->selectionModel()->isRowSelected(row, QModelIndex()));
  QPushButton *restart = nullptr;
  for (QPushButton *b : dlg->findChildren<QPushButton *>())
    if (b->text() == "Restart") restart = b;
  ASSERT_NE(restart, nullptr);
  QTest::mouseClick(restart, Qt::LeftButton);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(status("10.0.0.2"), QString("Device restart..."));
  event(12, 2);  // gone while it restarts
  EXPECT_EQ(dlg->rowOfKey("10.0.0.2"), -1);
  event(12, 4);  // back
  EXPECT_EQ(dlg->rowOfKey("10.0.0.2"), row) << "the rows keep their order";
  EXPECT_EQ(dlg->rowText(0, 1), QString("10.0.0.1"));
  EXPECT_EQ(dlg->rowText(2, 1), QString("10.0.0.3"));
  EXPECT_TRUE(table->selectionModel()->isRowSelected(row, QModelIndex())) << "the highlight stays on the device";
  EXPECT_EQ(status("10.0.0.2"), QString("Restart success"));
  // A device that comes back on its own reports nothing.
  event(13, 2);
  event(13, 4);
  EXPECT_EQ(status("10.0.0.3"), QString("Undetected"));
}

TEST_F(BatchDialogTest, CheckingPhaseTimesOutOnTheTestClockAcrossTheWrap) {
  tick = 0xFFFFF000u;  // 4096 ms before the counter wraps
  dlg->setRowChecked(0, true);
  upgradeWith(zelPackage("IPC_M1_A"));
  event(11, 14);
  tick += 259999;
  dlg->checkUpgradeTimeouts();
  EXPECT_EQ(status("10.0.0.1"), QString("Checking file259(s)"));
  tick += 1;
  dlg->checkUpgradeTimeouts();
  EXPECT_EQ(status("10.0.0.1"), QString("Checking file timeout, upgrade failed"));
  EXPECT_EQ(dlg->upgradeStateList().value(0).state, int(UPGRADE_CHECK_TIMEOUT));
  tick += 5000;
  dlg->checkUpgradeTimeouts();  // the row is left alone now
  EXPECT_EQ(status("10.0.0.1"), QString("Checking file timeout, upgrade failed"));
  // A refusal ends a check too.
  answerOf(11, -1, 1009);
  EXPECT_EQ(status("10.0.0.1"), QString("The file can not upgrade"));
}

TEST_F(BatchDialogTest, RefusalsBusyStatesAndConfirmation) {
  // Path first, then the selection.
  upgradeWith(zelPackage("IPC_M1_A"));
  EXPECT_EQ(informed.value(0), QString("Please select the device for this operation"));
  dlg->upgradeFileBox()->setEditText(dir.filePath("none.bin"));
  QMetaObject::invokeMethod(dlg.get(), "onOneUpgradeBtnClicked");
  EXPECT_EQ(informed.value(1), QString("The upgrade file path is abnormal, Please check!"));
  // Declined: nothing is sent.
  tickAll();
  answer = false;
  upgradeWith(zelPackage("IPC_M1_A"));
  EXPECT_TRUE(layer.uploads.isEmpty());
  EXPECT_FALSE(dlg->isUpgrading());
  QMetaObject::invokeMethod(dlg.get(), "OnbtnRestartClicked");
  EXPECT_TRUE(layer.commands.isEmpty());
  // Accepted: the reset sends recovery then restart per kind.
  answer = true;
  layer.refuseHandle = 12;
  QMetaObject::invokeMethod(dlg.get(), "OnbtnResetClicked");
  EXPECT_EQ(layer.commands, (QList<QPair<int, int>>{{11, 1096}, {12, 1096}, {13, 3022}}));
  EXPECT_EQ(status("10.0.0.1"), QString("Device reset.."));
  EXPECT_EQ(status("10.0.0.2"), QString("Device reset failed"));
  EXPECT_TRUE(dlg->isRestarting());
  // The restart follows each recovery the device took.
  commandAnswer("10.0.0.1", 11, 0, 1096);
  commandAnswer("10.0.0.3", 13, 0, 3022);
  EXPECT_EQ(layer.commands, (QList<QPair<int, int>>{{11, 1096}, {12, 1096}, {13, 3022}, {11, 1007}, {13, 3010}}));
  EXPECT_EQ(status("10.0.0.1"), QString("Device reset.."));
  // Restarting: the commands wait; an upgrade is not held up by it.
  informed.clear();
  QMetaObject::invokeMethod(dlg.get(), "OnbtnSynTimeClicked");
  EXPECT_EQ(informed.value(0), QString("Device restart..."));
  event(11, 4);
  EXPECT_FALSE(dlg->isRestarting());
  layer.commands.clear();
  QMetaObject::invokeMethod(dlg.get(), "OnbtnSynTimeClicked");
  EXPECT_EQ(status("10.0.0.2"), QString("Synchronization system time failed"));
  EXPECT_EQ(layer.commands.size(), 3);
  // A success once the device answered it.
  EXPECT_EQ(status("10.0.0.1"), QString("Synchronizing system time..."));
  commandAnswer("10.0.0.1", 11, 0, 1005);
  EXPECT_EQ(status("10.0.0.1"), QString("Successful synchronization time"));
  // An upgrade running refuses a second one and keeps its own state.
  upgradeWith(zelPackage("IPC_M1_A"));
  ASSERT_TRUE(dlg->isUpgrading());
  const int entries = dlg->upgradeStateList().size();
  informed.clear();
  upgradeWith(zelPackage("IPC_M1_A"));
  EXPECT_EQ(informed.value(0), QString("Upgrading..."));
  EXPECT_EQ(dlg->upgradeStateList().size(), entries);
}

// Each maintenance command's row tells the device's answer to it: its own
// answer (taken or refused), none by the deadline, or another device's
// answer to the same command, which is no answer to it. A reset restarts the
// device only once it took the recovery; a restart it refused ends the
// restarting state.
TEST_F(BatchDialogTest, MaintenanceRowsTellTheDevicesOwnAnswer) {
  enum Answer { Took, Refused, Silent, Other };
  const struct {
    const char *slot;
    int code;
    Answer answer;
    const char *shown;          // once the answer (or none) came
    const char *afterDeadline;  // once the deadline passed
    bool restarting;            // the dialog still awaits the device's return
  } cases[] = {
      {"OnbtnSynTimeClicked", 1005, Took, "Successful synchronization time", "Successful synchronization time", false},
      {"OnbtnSynTimeClicked", 1005, Refused, "Synchronization system time failed",
       "Synchronization system time failed", false},
      {"OnbtnSynTimeClicked", 1005, Silent, "Synchronizing system time...", "Synchronization system time failed", false},
      {"OnbtnSynTimeClicked", 1005, Other, "Synchronizing system time...", "Synchronization system time failed", false},
      {"OnbtnRestartClicked", 1007, Took, "Device restart...", "Device restart...", true},
      {"OnbtnRestartClicked", 1007, Refused, "Device restart failed", "Device restart failed", false},
      // A device that says nothing may be restarting: its return tells.
      {"OnbtnRestartClicked", 1007, Silent, "Device restart...", "Device restart...", true},
      {"OnbtnResetClicked", 1096, Took, "Device reset..", "Device reset..", true},
      {"OnbtnResetClicked", 1096, Refused, "Device reset failed", "Device reset failed", false},
      {"OnbtnResetClicked", 1096, Silent, "Device reset..", "Device reset failed", false},
      {"OnbtnResetClicked", 1096, Other, "Device reset..", "Device reset failed", false},
  };
  setDeviceAnswerDeadlineMs(100);
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.slot) + " / answer " + std::to_string(c.answer));
    makeDialog();
    layer.commands.clear();
    dlg->setRowChecked(0, true);  // the camera 10.0.0.1 (handle 11) only
    QMetaObject::invokeMethod(dlg.get(), c.slot);
    ASSERT_EQ(layer.commands.value(0), qMakePair(11, c.code));
    switch (c.answer) {
      case Took: commandAnswer("10.0.0.1", 11, 0, c.code); break;
      case Refused: commandAnswer("10.0.0.1", 11, -3, c.code); break;
      case Silent: break;
      case Other: commandAnswer("10.0.0.2", 12, 0, c.code); break;
    }
    EXPECT_EQ(status("10.0.0.1"), QString(c.shown));
    EXPECT_TRUE(QTest::qWaitFor([] { return DeviceRequest::awaitingCount() == 0; }, 10000))
        << DeviceRequest::awaitingCount() << " requests still await their answers";
    EXPECT_EQ(status("10.0.0.1"), QString(c.afterDeadline));
    EXPECT_EQ(dlg->isRestarting(), c.restarting);
    // The reset's restart left only after the device took the recovery.
    const bool restartSent = layer.commands.contains(qMakePair(11, 1007));
    EXPECT_EQ(restartSent, std::string(c.slot) == "OnbtnRestartClicked" ||
                               (std::string(c.slot) == "OnbtnResetClicked" && c.answer == Took));
  }
}

// A run ends with its last device: after a broken upload or a check that
// timed out the dialog takes the next operation instead of answering
// "Upgrading..." until it is reopened.
TEST_F(BatchDialogTest, AFailedUpgradeRunEndsItsState) {
  enum End { ProgressFailed, UploadFailedEvent, CheckTimedOut };
  const struct {
    const char *name;
    End end;
  } cases[] = {{"progress -1", ProgressFailed}, {"upload-failed event", UploadFailedEvent}, {"check time-out", CheckTimedOut}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    makeDialog();
    layer.progress.clear();
    dlg->setRowChecked(0, true);  // a camera
    dlg->setRowChecked(2, true);  // an NVR, still uploading while the camera fails
    upgradeWith(zelPackage("IPC_M1_A"));
    ASSERT_TRUE(dlg->isUpgrading());
    const auto endOf = [&](int handle) {
      switch (c.end) {
        case ProgressFailed:
          layer.progress[handle] = -1;
          dlg->pollUpgradeProgress();
          break;
        case UploadFailedEvent: event(handle, 15); break;
        case CheckTimedOut:
          event(handle, 14);
          tick += 260000;
          dlg->checkUpgradeTimeouts();
          break;
      }
    };
    endOf(11);
    EXPECT_TRUE(dlg->isUpgrading()) << "the NVR's upload still runs";
    endOf(13);
    EXPECT_FALSE(dlg->isUpgrading());
    EXPECT_FALSE(dlg->progressTimerRunning());
    informed.clear();
    layer.commands.clear();
    QMetaObject::invokeMethod(dlg.get(), "OnbtnRestartClicked");
    EXPECT_FALSE(informed.contains("Upgrading..."));
    EXPECT_EQ(layer.commands.size(), 2);
    // And the next upgrade starts (the NVR takes the file unchecked).
    layer.uploads.clear();
    upgradeWith(zelPackage("IPC_M1_A"));
    EXPECT_EQ(status("10.0.0.3"), QString("Firmware Uploading..."));
    EXPECT_FALSE(layer.uploads.isEmpty());
    EXPECT_TRUE(dlg->isUpgrading());
  }
}

// One device's end of its upgrade (its verdict, its restart, its going
// offline, an NVR's refusal or its version once back) is no end of the
// others': the device still uploading is followed through its check to its
// own outcome, here the check's time-out, and other operations wait for it.
TEST_F(BatchDialogTest, OneDevicesEndOfItsUpgradeLeavesTheOthersFollowed) {
  ORV_DEV_INFO *nvr = nullptr, *camera = nullptr;
  ASSERT_EQ(registry.findDevInfo("10.0.0.3", &nvr, false), 0);
  ASSERT_EQ(registry.findDevInfo("10.0.0.1", &camera, false), 0);
  const struct {
    const char *name;
    int first;  // the device that ends first (the other one: still uploading)
    std::function<void()> end;
  } cases[] = {
      {"the camera takes the file", 11, [&] { event(11, 14); answerOf(11, 0, 1009); }},
      {"the camera refuses the file", 11, [&] { event(11, 14); answerOf(11, -1, 1009); }},
      {"the camera takes it and restarts", 11, [&] { event(11, 14); answerOf(11, 0, 1009); event(11, 2); event(11, 4); }},
      {"the camera goes offline while uploading", 11, [&] { event(11, 2); }},
      {"the camera restarts without a verdict", 11, [&] { event(11, 14); event(11, 2); event(11, 4); }},
      {"the NVR refuses the file", 13, [&] { event(13, 14); answerOf(13, -1, 1022); }},
      {"the NVR tells its version once back", 13, [&] { event(13, 14); dlg->updateDevVersion(nvr); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The camera's upload-finished event of an earlier case emptied its
    // version texts, as it does for a camera that takes a file.
    std::strncpy(camera->fileSystemId, "IPC_M1_A", sizeof camera->fileSystemId - 1);
    makeDialog();
    dlg->setRowChecked(0, true);  // the camera, handle 11
    dlg->setRowChecked(2, true);  // the NVR, handle 13
    upgradeWith(zelPackage("IPC_M1_A"));
    ASSERT_TRUE(dlg->isUpgrading());
    const int other = c.first == 11 ? 13 : 11;
    const char *otherKey = other == 11 ? "10.0.0.1" : "10.0.0.3";
    c.end();
    EXPECT_TRUE(dlg->isUpgrading()) << "the other device still uploads";
    informed.clear();
    QMetaObject::invokeMethod(dlg.get(), "OnbtnRestartClicked");
    EXPECT_EQ(informed.value(0), QString("Upgrading..."));

    event(other, 14);
    EXPECT_EQ(status(otherKey), QString("Upload finish"));
    tick += 3000;
    dlg->checkUpgradeTimeouts();
    EXPECT_EQ(status(otherKey), QString("Checking file3(s)"));
    EXPECT_TRUE(dlg->checkTimerRunning());
    tick += 260000;
    dlg->checkUpgradeTimeouts();
    EXPECT_EQ(status(otherKey), QString("Checking file timeout, upgrade failed"));
    EXPECT_FALSE(dlg->isUpgrading()) << "the run ended with its last device";
    EXPECT_FALSE(dlg->progressTimerRunning());
  }
}

// The update server's answer to one device's check that names another
// device's identify text in its req_identify is still the asked device's: it
// does not replace the other device's own offer, which that device's cloud
// upgrade then uses.
TEST_F(BatchDialogTest, ACloudAnswerNamingAnotherDeviceKeepsToTheAskedOne) {
  ORV_DEV_INFO *camera = nullptr, *nvr = nullptr;
  ASSERT_EQ(registry.findDevInfo("10.0.0.1", &camera, false), 0);
  ASSERT_EQ(registry.findDevInfo("10.0.0.3", &nvr, false), 0);
  std::strncpy(camera->deviceIdentify, "DEVID-A", sizeof camera->deviceIdentify - 1);
  std::strncpy(nvr->deviceIdentify, "NVR-X", sizeof nvr->deviceIdentify - 1);
  const QByteArray fw = zelPackage("IPC_M1_A");
  const QString folder = dir.filePath("cloudFirmware");
  QDir().mkpath(folder);
  writeFile(folder + "/FW-A.bin", fw);
  dlg->setCloudFirmwareDir(folder);
  const QString md5 = QString::fromLatin1(QCryptographicHash::hash(fw, QCryptographicHash::Md5).toHex());
  auto offer = [](const char *req, const char *device, const QString &sum) {
    return QString("<r><ret>0</ret><update><param req_identify=\"%1\" device_identify=\"%2\" "
                   "file_url=\"http://127.0.0.1:1/%2.bin\" file_md5=\"%3\"/></update></r>")
        .arg(req, device, sum);
  };
  dlg->handleLatestVersionInfo(parseLatestVersionInfo(offer("DEVID-A", "FW-A", md5), "DEVID-A"), false);
  // The answer to the NVR's check names the camera's text.
  dlg->handleLatestVersionInfo(parseLatestVersionInfo(offer("DEVID-A", "FW-N", QString(32, '0')), "NVR-X"), false);
  ASSERT_TRUE(dlg->latestVersionMap().contains("DEVID-A"));
  EXPECT_EQ(dlg->latestVersionMap().value("DEVID-A").device_identify, QString("FW-A"));
  EXPECT_EQ(dlg->latestVersionMap().value("DEVID-A").identities, QStringList{"DEVID-A"});
  EXPECT_EQ(dlg->latestVersionMap().value("NVR-X").device_identify, QString("FW-N"));

  dlg->setRowChecked(0, true);  // the camera
  QMetaObject::invokeMethod(dlg.get(), "onCloudUpgradeBtnClicked");
  EXPECT_EQ(status("10.0.0.1"), QString("Firmware Uploading..."));
  ASSERT_EQ(layer.uploads.size(), 1);
  EXPECT_TRUE(layer.uploads[0].startsWith("11:")) << layer.uploads[0].toStdString();
  informed.clear();
  EXPECT_FALSE(dlg->canStartOperation()) << "the camera's upload runs";
  EXPECT_EQ(informed.value(0), QString("Upgrading..."));
}

QByteArray gzipped(const QByteArray &plain) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  QByteArray out(static_cast<int>(deflateBound(&z, static_cast<uLong>(plain.size()))) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef *>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.truncate(static_cast<int>(z.total_out));
  deflateEnd(&z);
  return out;
}

// A configuration upload replaces the settings of every ticked device: it is
// asked first, and a file that names its device kind goes only to devices of
// that kind (cameras 10.0.0.1 and .2, handles 11 and 12; the NVR .3, 13).
TEST_F(BatchDialogTest, ConfigurationUploadAsksFirstAndKeepsToTheFilesKind) {
  const QByteArray body = "<Param code=\"700\">&lt;RESPONSE_PARAM A=\"7\"/&gt;</Param>\n</DeviceConfig>\n";
  const struct {
    const char *name;
    bool compressed;
    QByteArray bytes;
    bool answer;
    QList<int> sent;
  } cases[] = {
      {"declined", false, "<DeviceConfig>\n" + body, false, {}},
      {"no kind named", false, "<DeviceConfig>\n" + body, true, {11, 12, 13}},
      {"a recorder's file", false, "<DeviceConfig DeviceType=\"NVR\">\n" + body, true, {13}},
      {"a camera's file", false, "<?xml version=\"1.0\"?>\n<DeviceConfig DeviceType=\"ipc\">\n" + body, true, {11, 12}},
      {"a compressed recorder's file", true, gzipped("<DeviceConfig DeviceType=\"NVR\">\n" + body), true, {13}},
      {"not XML at all", false, "garbage", true, {11, 12, 13}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    makeDialog();
    layer.configs.clear();
    asked.clear();
    answer = c.answer;
    tickAll();
    dlg->fileTypeBox()->setCurrentIndex(c.compressed ? 1 : 0);
    dlg->uploadFileBox()->setEditText(writeFile(dir.filePath(c.compressed ? "cfg.tgz" : "cfg.xml"), c.bytes));
    QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("3")) << asked[0].toStdString();
    EXPECT_EQ(layer.configs, c.sent);
    EXPECT_EQ(dlg->isUploading(), !c.sent.isEmpty());
    for (const auto &[key, handle] : {std::pair<const char *, int>{"10.0.0.1", 11}, {"10.0.0.2", 12}, {"10.0.0.3", 13}}) {
      if (!c.answer) break;
      EXPECT_EQ(status(key), c.sent.contains(handle) ? QString("Config file upload...")
                                                     : QString("The configuration file is for another kind of device"))
          << key;
    }
  }
  answer = true;
}

// A run of uploads ends with the last device's own ending: its answer, a
// failed transfer, its going, or no answer by the deadline after its file
// left (its row says so); the first device's answer does not end it.
TEST_F(BatchDialogTest, AConfigurationRunEndsWithItsLastDevice) {
  setDeviceAnswerDeadlineMs(100);
  tickAll();
  dlg->uploadFileBox()->setEditText(writeFile(dir.filePath("cfg.xml"), "<DeviceConfig/>\n"));
  QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
  ASSERT_EQ(layer.configs, (QList<int>{11, 12, 13}));
  ASSERT_TRUE(dlg->isUploading());
  for (int h : {11, 12, 13}) event(h, 14);  // every file has left
  answerOf(11, 0, 1001);
  EXPECT_EQ(status("10.0.0.1"), "Config file upload success");
  EXPECT_TRUE(dlg->isUploading()) << "the first answer ended the run";
  answerOf(12, -1, 1001);
  EXPECT_EQ(status("10.0.0.2"), "Config file upload failed");
  EXPECT_TRUE(dlg->isUploading());
  // Another transfer waits meanwhile.
  informed.clear();
  QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
  EXPECT_EQ(informed.value(0), "Config file upload...");
  EXPECT_EQ(layer.configs, (QList<int>{11, 12, 13}));
  // The recorder never answers: its deadline ends the run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->isUploading(); }, 5000));
  EXPECT_EQ(status("10.0.0.3"), "The device did not confirm the configuration file");
  EXPECT_EQ(status("10.0.0.1"), "Config file upload success");

  // A device that goes ends its own part; a transfer that broke off too.
  layer.configs.clear();
  QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
  ASSERT_EQ(layer.configs, (QList<int>{11, 12, 13}));
  event(11, 15);
  event(12, 2);
  EXPECT_TRUE(dlg->isUploading());
  answerOf(13, 0, 1001);
  EXPECT_FALSE(dlg->isUploading());
  EXPECT_EQ(status("10.0.0.1"), "Upload failed");
}

// A device whose verdict on the last file has not come (its upload timed out
// here) takes no new file: its row says why; the others are sent as usual.
TEST_F(BatchDialogTest, AnUploadHeldBackForAnAwaitedVerdictSaysWhy) {
  layer.busyHandle = 12;
  tickAll();
  dlg->uploadFileBox()->setEditText(writeFile(dir.filePath("cfg.xml"), "<DeviceConfig/>\n"));
  QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
  EXPECT_EQ(layer.configs, (QList<int>{11, 13}));
  EXPECT_EQ(status("10.0.0.2"), "The device has not answered the last configuration file yet; please try again later");
  EXPECT_EQ(status("10.0.0.1"), "Config file upload...");
  EXPECT_TRUE(dlg->isUploading());
}

// A package whose body is cut short never reaches the device: its row says
// the file does not match, with the check's code.
TEST_F(BatchDialogTest, ACutPackageIsRefusedAndNotSent) {
  dlg->setRowChecked(0, true);
  const struct {
    const char *name;
    QByteArray bytes;
    const char *status;
  } cases[] = {
      {"FIRMWARE88", firmware88("IPC_M1_A").left(kFirmwarePackHeaderSize + 1),
       "Upgrade file match failed(-9), Stop upgrad"},
      {"maker's package", zelPackage("IPC_M1_A").left(zelPackage("IPC_M1_A").size() * 6 / 10),
       "Upgrade file match failed(-3), Stop upgrad"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    upgradeWith(c.bytes);
    EXPECT_EQ(status("10.0.0.1"), QString(c.status));
    EXPECT_TRUE(layer.uploads.isEmpty());
    EXPECT_FALSE(dlg->isUpgrading());
  }
}

TEST_F(BatchDialogTest, FolderUpgradeMatchesFilesAndSkipsNvrs) {
  QDir(dir.path()).mkpath("fw");
  writeFile(dir.filePath("fw/A_M1_V9.0.0.0_a.bin"), zelPackage("IPC_M1_A"));
  writeFile(dir.filePath("fw/A_M1_V8.0.0.0_a.bin"), zelPackage("IPC_M1_A"));
  writeFile(dir.filePath("fw/B_M3_V1.0.0.0_b.bin"), firmware88("OTHER"));
  dlg->takeFirmwareFolder(dir.filePath("fw"));
  EXPECT_EQ(dlg->firmwareFileList().size(), 2);  // the older M1 file is left out
  EXPECT_EQ(dlg->upgradeFolderBox()->currentText(), dir.filePath("fw"));
  tickAll();
  QMetaObject::invokeMethod(dlg.get(), "onUpgradeBtnClicked");
  EXPECT_EQ(status("10.0.0.1"), QString("Firmware Uploading..."));
  EXPECT_EQ(status("10.0.0.2"), QString("Failure to match firmware files with devices"));
  EXPECT_EQ(status("10.0.0.3"), QString("NVR does not support batch upgrades"));
  ASSERT_EQ(layer.uploads.size(), 1);
  EXPECT_TRUE(layer.uploads[0].endsWith("A_M1_V9.0.0.0_a.bin"));
  // A root folder is refused by the chooser.
  dlg->takeFirmwareFolder("/");
  EXPECT_EQ(dlg->errorLabel()->text(), QString("Disable selection of hard disk root directory"));
  EXPECT_TRUE(dlg->firmwareFileList().isEmpty());
}

}  // namespace
