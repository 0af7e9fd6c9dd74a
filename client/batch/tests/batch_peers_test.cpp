// The batch dialog against the peers: an upgrade of three devsim cameras and
// an NVR from a file and from a folder with every status text, configuration
// upload and download, and the cloud check, download (resumed) and MD5 test
// against cloudsim.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "batch/batch_operation_dlg.h"
#include "cloudsim/testing/cloudsim_process.h"
#include "core/device_registry.h"
#include "devsim_process.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "device/sdk/sdk_calls.h"
#include "firmware_fixtures.h"
#include "function/client_types.h"

using namespace batchtest;

namespace {

// Hands the layer's events and answers to the dialog on the GUI thread, the
// way the main window does (it marks the record connected or not first).
struct Router {
  static BatchOperationDlg *dlg;
  static DeviceRegistry *registry;
  static int onEvent(int handle, int code, const void *, void *) {
    QMetaObject::invokeMethod(qApp, [handle, code] {
      if (!dlg) return;
      ORV_DEV_INFO *d = nullptr;
      if (registry->getDevInfoByHandle(handle, &d) == 0 && d) {
        if (code == 4) d->devIsOnline = 1;
        if (code == 2 || code == 5) d->devIsOnline = 0;
      }
      DeviceEventRecord r{handle, code, nullptr, 0};
      dlg->onDeviceEvent(&r);
    }, Qt::QueuedConnection);
    return 0;
  }
  static int onMessage(int handle, int packed, const char *text, void *) {
    QMetaObject::invokeMethod(qApp, [handle, packed, answer = QByteArray(text ? text : "")] {
      if (!dlg) return;
      // The requests awaiting this device's answer hear it (the answer router).
      AnswerRouter::instance().deliverDeviceAnswer(handle, packed, answer);
      TDevMessageInfo a;
      a.loginHandle = handle;
      a.code = packed;
      dlg->onDeviceAuxResponse(&a);
    }, Qt::QueuedConnection);
    return 0;
  }
};
BatchOperationDlg *Router::dlg = nullptr;
DeviceRegistry *Router::registry = nullptr;

class BatchPeersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oltest::fastSettings();
    // A device that reads an upload slowly (upload-ms) answers nothing else
    // on its login meanwhile, up to 600 ms for a one-chunk file: three missed
    // keepalives of 200 ms would take it for gone on a busy machine, and its
    // answer to the upload would be lost with the connection. Logins take the
    // budget as they log in.
    OL_SetSetting("keepalive.misses", "25");
    resetSdkCalls();
    pw = oltest::passwordFile("pw-batch");
    const std::string common = ",password-file=" + pw + ",main=256x144,sub=256x144,audio=none,restart-ms=200";
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,model=IPC-A1" + common, "--device", "id=CAM2,model=IPC-A1" + common,
                           "--device", "id=CAM3,model=IPC-A1" + common, "--device",
                           "id=NVR1,type=nvr,channels=4" + common}));
    for (const char *id : {"CAM1", "CAM2", "CAM3", "NVR1"}) sim.control(std::string("upgrade-check-ms ") + id + " 1300");
    DeviceHost::instance().setRegistry(&registry);
    Router::registry = &registry;
    OL_SetDevEventCallBack(&Router::onEvent, nullptr);
    OL_SetDevMessageCallBack(&Router::onMessage, nullptr);
    for (const char *id : {"CAM1", "CAM2", "CAM3", "NVR1"}) addDevice(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return OL_Loc_IsLoggedIn(handles["NVR1"]) && OL_Loc_IsLoggedIn(handles["CAM1"]) &&
                                             OL_Loc_IsLoggedIn(handles["CAM2"]) && OL_Loc_IsLoggedIn(handles["CAM3"]); },
                                10000));
    dlg = std::make_unique<BatchOperationDlg>();
    Router::dlg = dlg.get();
    dlg->setMessageHandlers([this](const QString &t) { informed << t; }, [](const QString &) { return true; });
    dlg->setCloudFirmwareDir(dir.filePath("cloudFirmware"));
    // Every text each device's status cell takes, in order.
    QAbstractItemModel *model = dlg->findChild<QTableView *>()->model();
    QObject::connect(model, &QAbstractItemModel::dataChanged, [this, model](const QModelIndex &a, const QModelIndex &b) {
      for (int r = a.row(); r <= b.row(); ++r) {
        if (a.column() > 6 || b.column() < 6) continue;
        const QString key = model->index(r, 1).data().toString();
        const QString text = model->index(r, 6).data().toString();
        if (seen[key].isEmpty() || seen[key].last() != text) seen[key] << text;
      }
    });
  }
  void TearDown() override {
    setDeviceAnswerDeadlineMs(0);
    Router::dlg = nullptr;
    dlg.reset();
    OL_Cleanup();
    sim.stop();
    DeviceHost::instance().setRegistry(nullptr);
  }
  void addDevice(const char *id) {
    DevInfoPtr d = makeDevInfo();
    const std::string key = "127.0.0.1:" + std::to_string(sim.port(id));
    std::strncpy(d->keyText, key.c_str(), sizeof d->keyText - 1);
    std::strncpy(d->devName, id, sizeof d->devName - 1);
    const bool nvr = std::string(id) == "NVR1";
    d->type = nvr ? 1 : 0;
    std::strncpy(d->fileSystemId, nvr ? "" : "IPC_A1_Z", sizeof d->fileSystemId - 1);
    std::strncpy(d->deviceIdentify, nvr ? "NVR-X" : "DEVID-A", sizeof d->deviceIdentify - 1);
    d->devIsOnline = 1;
    d->loginHandle = OL_Loc_LoginEx("127.0.0.1", sim.port(id), "admin", "pw-batch", 0, "", -1);
    handles[id] = d->loginHandle;
    keys[id] = QString::fromStdString(key);
    registry.addDevInfo(QString::fromStdString(key), d);
  }
  void tickAll() {
    for (int r = 0; r < dlg->rowCount(); ++r) dlg->setRowChecked(r, true);
  }
  // The row's text once the device's configuration file is written, naming
  // the file.
  QString downloadFinish(const QString &file) const {
    return "Download finish: " + QDir::toNativeSeparators(file);
  }
  bool downloadFinished(const char *id) {
    for (const QString &t : seen[keys[id]])
      if (t.startsWith("Download finish")) return true;
    return false;
  }
  // Waits until every device has come back after its upgrade.
  bool allRebooted() {
    for (const char *id : {"CAM1", "CAM2", "CAM3", "NVR1"})
      if (!seen[keys[id]].contains("Rebooting devices......")) return false;
    return true;
  }
  void expectEveryStatus(const char *id) {
    const QStringList s = seen[keys[id]];
    SCOPED_TRACE(std::string(id) + ": " + s.join(" | ").toStdString());
    auto at = [&](const char *t) { return s.indexOf(QString(t)); };
    ASSERT_GE(at("Firmware Uploading..."), 0);
    ASSERT_GE(at("Upload finish"), 0);
    ASSERT_GE(at("Rebooting devices......"), 0);
    EXPECT_LT(at("Firmware Uploading..."), at("Upload finish"));
    EXPECT_LT(at("Upload finish"), at("Rebooting devices......"));
    bool checking = false;
    for (const QString &t : s) checking = checking || t.startsWith("Checking file") ;
    EXPECT_TRUE(checking);
  }

  oltest::Devsim sim;
  std::string pw;
  QTemporaryDir dir;
  DeviceRegistry registry;
  std::unique_ptr<BatchOperationDlg> dlg;
  QMap<std::string, int> handles;
  QMap<std::string, QString> keys;
  QMap<QString, QStringList> seen;
  QStringList informed;
};

TEST_F(BatchPeersTest, ThreeCamerasAndAnNvrFromOneFile) {
  ASSERT_EQ(dlg->rowCount(), 4);
  // Each device reads its upload over 600 ms, so that the upload's progress
  // is there to be shown however busy the machine is.
  for (const char *id : {"CAM1", "CAM2", "CAM3", "NVR1"})
    ASSERT_NE(sim.control(std::string("upload-ms ") + id + " 600").find("\"ok\":true"), std::string::npos) << id;
  tickAll();
  dlg->upgradeFileBox()->setEditText(writeFile(dir.filePath("fw.bin"), zelPackage("IPC_A1_Z", "V9.1.0", 3 << 20)));
  QMetaObject::invokeMethod(dlg.get(), "onOneUpgradeBtnClicked");
  ASSERT_TRUE(dlg->isUpgrading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return allRebooted(); }, 30000));
  for (const char *id : {"CAM1", "CAM2", "CAM3", "NVR1"}) expectEveryStatus(id);
  // The upload's own progress is shown while it runs.
  bool progress = false;
  for (const QStringList &s : seen)
    for (const QString &t : s) progress = progress || t == "Upgrading..." || t.startsWith("Firmware Uploading(");
  EXPECT_TRUE(progress);
  // Each device restarts with the new version and is listed again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->rowCount() == 4; }, 10000));
  for (const char *id : {"CAM1", "CAM2", "CAM3", "NVR1"})
    EXPECT_NE(sim.control(std::string("upgrade ") + id).find("V9.1.0"), std::string::npos) << id;
}

// Two cameras upgraded at once: the first takes its file and restarts while
// the second still uploads. The second's upload is still followed: its check
// is shown and, since that camera never gives a verdict, ends in the check's
// time-out; until then the run is busy.
TEST_F(BatchPeersTest, ACameraDoneFirstLeavesTheOthersUpgradeFollowed) {
  // The first camera judges its file at once; the second reads its upload
  // slowly (a file larger than the link's buffers, so that its sending ends
  // only as the camera reads it) and never judges it.
  ASSERT_NE(sim.control("upgrade-check-ms CAM1 0").find("\"ok\":true"), std::string::npos);
  ASSERT_NE(sim.control("upload-ms CAM2 6000").find("\"ok\":true"), std::string::npos);
  ASSERT_NE(sim.control("upgrade-stall CAM2 on").find("\"ok\":true"), std::string::npos);
  quint32 tick = 5000;
  dlg->setTickSource([&] { return tick; });
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM2"]), true);
  dlg->upgradeFileBox()->setEditText(writeFile(dir.filePath("fw.bin"), zelPackage("IPC_A1_Z", "V9.2.0", 8 << 20)));
  QMetaObject::invokeMethod(dlg.get(), "onOneUpgradeBtnClicked");
  ASSERT_TRUE(dlg->isUpgrading());
  const QStringList &first = seen[keys["CAM1"]], &second = seen[keys["CAM2"]];
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.contains("Rebooting devices......"); }, 15000))
      << first.join(" | ").toStdString();
  EXPECT_FALSE(second.contains("Upload finish")) << "the second camera was to be still uploading";
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.contains("Upload finish") && first.contains("Upgrade success"); },
                              15000))
      << first.join(" | ").toStdString() << " / " << second.join(" | ").toStdString();
  EXPECT_TRUE(dlg->isUpgrading()) << "the second camera checks its file";
  dlg->checkUpgradeTimeouts();
  EXPECT_EQ(dlg->rowText(dlg->rowOfKey(keys["CAM2"]), 6), QString("Checking file0(s)"));
  tick += 260000;
  dlg->checkUpgradeTimeouts();
  EXPECT_EQ(dlg->rowText(dlg->rowOfKey(keys["CAM2"]), 6), QString("Checking file timeout, upgrade failed"));
  EXPECT_FALSE(dlg->isUpgrading());
  EXPECT_NE(sim.control("upgrade CAM1").find("V9.2.0"), std::string::npos);
}

TEST_F(BatchPeersTest, CamerasFromAFolderAndTheNvrLeftOut) {
  QDir(dir.path()).mkpath("fw");
  writeFile(dir.filePath("fw/X_A1_V9.2.0.0_a.bin"), zelPackage("IPC_A1_Z", "V9.2.0", 8 << 20));
  writeFile(dir.filePath("fw/X_A1_V9.1.0.0_a.bin"), zelPackage("IPC_A1_Z", "V9.1.0"));
  dlg->takeFirmwareFolder(dir.filePath("fw"));
  tickAll();
  QMetaObject::invokeMethod(dlg.get(), "onUpgradeBtnClicked");
  EXPECT_EQ(dlg->rowText(dlg->rowOfKey(keys["NVR1"]), 6), QString("NVR does not support batch upgrades"));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const char *id : {"CAM1", "CAM2", "CAM3"})
      if (!seen[keys[id]].contains("Rebooting devices......")) return false;
    return true;
  }, 30000));
  for (const char *id : {"CAM1", "CAM2", "CAM3"}) expectEveryStatus(id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->rowCount() == 4; }, 10000));
  EXPECT_NE(sim.control("upgrade CAM2").find("V9.2.0"), std::string::npos);
}

TEST_F(BatchPeersTest, ConfigurationUploadAndDownload) {
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  dlg->setRowChecked(dlg->rowOfKey(keys["NVR1"]), true);
  const QString cfg = writeFile(dir.filePath("cfg.xml"),
                                "<DeviceConfig>\n<Param code=\"700\">&lt;RESPONSE_PARAM A=\"7\"/&gt;</Param>\n</DeviceConfig>\n");
  dlg->uploadFileBox()->setEditText(cfg);
  QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
  EXPECT_TRUE(dlg->isUploading());
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return seen[keys["CAM1"]].contains("Config file upload success") &&
           seen[keys["NVR1"]].contains("Config file upload success");
  }, 10000));
  EXPECT_EQ(seen[keys["CAM1"]], (QStringList{"Config file upload...", "Upload finish", "Config file upload success"}));
  EXPECT_FALSE(dlg->isUploading());

  QDir(dir.path()).mkpath("out");
  dlg->downloadPathBox()->setEditText(dir.filePath("out"));
  QMetaObject::invokeMethod(dlg.get(), "onDownloadBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return downloadFinished("CAM1"); }, 10000));
  EXPECT_EQ(seen[keys["CAM1"]].last().toStdString(),
            downloadFinish(dir.filePath("out/" + keys["CAM1"] + ".xml")).toStdString());
  QFile xml(dir.filePath("out/" + keys["CAM1"] + ".xml"));
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  EXPECT_TRUE(xml.readAll().contains("A=&quot;7&quot;"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->isDownloading(); }, 10000));
  // A file that names the recorder kind goes to the NVR only.
  seen.clear();
  dlg->uploadFileBox()->setEditText(writeFile(
      dir.filePath("nvr.xml"),
      "<DeviceConfig DeviceType=\"NVR\">\n<Param code=\"700\">&lt;RESPONSE_PARAM A=\"8\"/&gt;</Param>\n</DeviceConfig>\n"));
  QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen[keys["NVR1"]].contains("Config file upload success"); }, 10000));
  EXPECT_EQ(seen[keys["CAM1"]], QStringList{"The configuration file is for another kind of device"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->isUploading(); }, 10000));
  // The compressed form.
  dlg->fileTypeBox()->setCurrentIndex(1);
  QMetaObject::invokeMethod(dlg.get(), "onDownloadBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dir.filePath("out/" + keys["NVR1"] + ".tgz")); }, 10000));
  // A missing file is refused before anything is sent.
  informed.clear();
  dlg->uploadFileBox()->setEditText(dir.filePath("missing.xml"));
  QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
  EXPECT_EQ(informed.value(0), QString("The configuration file path is abnormal, Please check!"));
}

// The names a configuration download would take are the user's where
// anything is at them: a file at the device's own name, a link (even one
// that leads nowhere) at it, and links at the names of the temporary file
// ("<name>.part") the download used to write through. None of them is written to or
// replaced: each device's file goes to the next free name, and its row names
// that file.
TEST_F(BatchPeersTest, AConfigurationDownloadLeavesWhatIsAtItsNames) {
  QDir(dir.path()).mkpath("out");
  QDir(dir.path()).mkpath("elsewhere");
  const QString out = dir.filePath("out/"), elsewhere = dir.filePath("elsewhere/");
  const QString camName = out + keys["CAM1"] + ".xml", nvrName = out + keys["NVR1"] + ".xml";
  const QByteArray notes = "the user's own notes\n";
  writeFile(camName, notes);
  writeFile(elsewhere + "target.txt", notes);
  ASSERT_TRUE(QFile::link(elsewhere + "target.txt", camName + ".part"));
  const QString camNext = out + keys["CAM1"] + "_2.xml";
  ASSERT_TRUE(QFile::link(elsewhere + "target.txt", camNext + ".part"));
  ASSERT_TRUE(QFile::link(elsewhere + "nothing-yet.xml", nvrName));  // leads nowhere
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  dlg->setRowChecked(dlg->rowOfKey(keys["NVR1"]), true);
  dlg->downloadPathBox()->setEditText(dir.filePath("out"));
  QMetaObject::invokeMethod(dlg.get(), "onDownloadBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->isDownloading(); }, 10000))
      << seen[keys["CAM1"]].join(" | ").toStdString() << " / " << seen[keys["NVR1"]].join(" | ").toStdString();
  const auto readAll = [](const QString &path) {
    QFile f(path);
    return (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)")).toStdString();
  };
  EXPECT_EQ(readAll(camName), notes.toStdString());
  EXPECT_EQ(readAll(elsewhere + "target.txt"), notes.toStdString());
  EXPECT_TRUE(QFileInfo(camName + ".part").isSymLink());
  EXPECT_TRUE(QFileInfo(camNext + ".part").isSymLink());
  EXPECT_TRUE(QFileInfo(nvrName).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(elsewhere + "nothing-yet.xml")) << "written through the link";
  for (const char *id : {"CAM1", "NVR1"}) {
    SCOPED_TRACE(id);
    const QString written = out + keys[id] + "_2.xml";
    EXPECT_EQ(dlg->rowText(dlg->rowOfKey(keys[id]), 6).toStdString(), downloadFinish(written).toStdString());
    EXPECT_FALSE(QFileInfo(written).isSymLink());
    EXPECT_NE(readAll(written).find("<DeviceConfig"), std::string::npos) << readAll(written);
  }
  // Nothing else is left in the folder: no temporary file.
  QStringList names = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  names.sort();
  QStringList want{keys["CAM1"] + ".xml", keys["CAM1"] + ".xml.part", keys["CAM1"] + "_2.xml",
                   keys["CAM1"] + "_2.xml.part", keys["NVR1"] + ".xml", keys["NVR1"] + "_2.xml"};
  want.sort();
  EXPECT_EQ(names.join(' ').toStdString(), want.join(' ').toStdString());
}

// A device that never sends its configuration file (devsim's config-fail
// stall) ends its download at the device answer deadline, saying so: the
// dialog was busy ("Config file download...") for as long as it stayed open.
TEST_F(BatchPeersTest, ADownloadTheDeviceNeverSendsEndsAtItsDeadline) {
  setDeviceAnswerDeadlineMs(1500);
  ASSERT_NE(sim.control("config-fail NVR1 stall").find("\"ok\":true"), std::string::npos);
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  dlg->setRowChecked(dlg->rowOfKey(keys["NVR1"]), true);
  QDir(dir.path()).mkpath("out");
  dlg->downloadPathBox()->setEditText(dir.filePath("out"));
  QMetaObject::invokeMethod(dlg.get(), "onDownloadBtnClicked");
  ASSERT_TRUE(dlg->isDownloading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return downloadFinished("CAM1"); }, 10000))
      << seen[keys["CAM1"]].join(" | ").toStdString();
  EXPECT_TRUE(dlg->isDownloading()) << "the NVR's file has not come";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->isDownloading(); }, 10000))
      << "the NVR's row: " << dlg->rowText(dlg->rowOfKey(keys["NVR1"]), 6).toStdString();
  EXPECT_EQ(dlg->rowText(dlg->rowOfKey(keys["NVR1"]), 6), QString("The device did not send its configuration file"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/" + keys["NVR1"] + ".xml")));
  informed.clear();
  EXPECT_TRUE(dlg->canStartOperation()) << informed.join("|").toStdString();
}

// A run of configuration uploads is busy until every device of it has ended
// its own: the first device's answer does not free the dialog while the NVR
// still takes its file.
TEST_F(BatchPeersTest, AConfigurationRunIsBusyUntilEveryDeviceEndedItsUpload) {
  ASSERT_NE(sim.control("upload-ms NVR1 600").find("\"ok\":true"), std::string::npos);
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  dlg->setRowChecked(dlg->rowOfKey(keys["NVR1"]), true);
  dlg->uploadFileBox()->setEditText(writeFile(
      dir.filePath("cfg.xml"), "<DeviceConfig>\n<Param code=\"700\">&lt;RESPONSE_PARAM A=\"7\"/&gt;</Param>\n</DeviceConfig>\n"));
  QMetaObject::invokeMethod(dlg.get(), "onUploadBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen[keys["CAM1"]].contains("Config file upload success"); }, 10000));
  ASSERT_FALSE(seen[keys["NVR1"]].contains("Config file upload success")) << "the NVR was not slower";
  EXPECT_TRUE(dlg->isUploading()) << "the run shown ended while the NVR still took its file: "
                                  << seen[keys["NVR1"]].join(" | ").toStdString();
  // Another transfer waits for the run.
  QDir(dir.path()).mkpath("out");
  dlg->downloadPathBox()->setEditText(dir.filePath("out"));
  informed.clear();
  QMetaObject::invokeMethod(dlg.get(), "onDownloadBtnClicked");
  EXPECT_EQ(informed.value(0), QString("Config file upload..."));
  EXPECT_FALSE(dlg->isDownloading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen[keys["NVR1"]].contains("Config file upload success"); }, 10000))
      << seen[keys["NVR1"]].join(" | ").toStdString() << "; the NVR's uploads: " << sim.control("upgrade NVR1");
  EXPECT_FALSE(dlg->isUploading());
  // Then the download of both runs, and ends with the last of them.
  QMetaObject::invokeMethod(dlg.get(), "onDownloadBtnClicked");
  EXPECT_TRUE(dlg->isDownloading());
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return downloadFinished("CAM1") && downloadFinished("NVR1");
  }, 10000));
  EXPECT_FALSE(dlg->isDownloading());

}

// Time synchronisation and restart against devsim, each answer handed to
// its request by the answer router: a device that refuses the time or never
// answers it is not reported synchronised, one that takes it is; a restart
// the NVR refuses says so and leaves the dialog free.
TEST_F(BatchPeersTest, MaintenanceCommandsReportTheDevicesOwnAnswers) {
  setDeviceAnswerDeadlineMs(1500);
  ASSERT_NE(sim.control("command-fail CAM2 1005 -3").find("true"), std::string::npos);
  ASSERT_NE(sim.control("command-fail CAM3 1005 stall").find("true"), std::string::npos);
  tickAll();
  QMetaObject::invokeMethod(dlg.get(), "OnbtnSynTimeClicked");
  const QString ok = "Successful synchronization time", failed = "Synchronization system time failed";
  auto statusOf = [&](const char *id) { return dlg->rowText(dlg->rowOfKey(keys[id]), 6); };
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return statusOf("CAM1") == ok && statusOf("NVR1") == ok && statusOf("CAM2") == failed && statusOf("CAM3") == failed;
  }, 10000)) << statusOf("CAM1").toStdString() << " | " << statusOf("NVR1").toStdString() << " | "
             << statusOf("CAM2").toStdString() << " | " << statusOf("CAM3").toStdString();
  for (const char *id : {"CAM2", "CAM3"})
    EXPECT_EQ(seen[keys[id]], (QStringList{"Synchronizing system time...", failed})) << id;

  ASSERT_NE(sim.control("command-fail NVR1 3010 -2").find("true"), std::string::npos);
  for (int r = 0; r < dlg->rowCount(); ++r) dlg->setRowChecked(r, false);
  dlg->setRowChecked(dlg->rowOfKey(keys["NVR1"]), true);
  QMetaObject::invokeMethod(dlg.get(), "OnbtnRestartClicked");
  EXPECT_TRUE(dlg->isRestarting());
  EXPECT_TRUE(QTest::qWaitFor([&] { return statusOf("NVR1") == "Device restart failed"; }, 10000))
      << statusOf("NVR1").toStdString();
  EXPECT_FALSE(dlg->isRestarting());
}

// A reset to the recovery settings is told as a reset once the camera is
// back from the restart that follows it, never as a plain restart; a camera
// that refuses the recovery keeps running and is told it failed.
TEST_F(BatchPeersTest, AResetIsToldAsAResetAndARefusedOneAsFailed) {
  setDeviceAnswerDeadlineMs(3000);
  ASSERT_NE(sim.control("command-fail CAM2 1096 -3").find("true"), std::string::npos);
  // CAM3 never answers the recovery, and its connection drops and comes
  // back meanwhile: a return without the recovery taken is no reset.
  ASSERT_NE(sim.control("command-fail CAM3 1096 stall").find("true"), std::string::npos);
  auto statusOf = [&](const char *id) { return dlg->rowOfKey(keys[id]) < 0 ? QString() : dlg->rowText(dlg->rowOfKey(keys[id]), 6); };
  for (int r = 0; r < dlg->rowCount(); ++r) dlg->setRowChecked(r, false);
  for (const char *id : {"CAM1", "CAM2", "CAM3"}) dlg->setRowChecked(dlg->rowOfKey(keys[id]), true);
  QMetaObject::invokeMethod(dlg.get(), "OnbtnResetClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen[keys["CAM3"]].contains("Device reset.."); }, 5000));
  sim.control("drop CAM3");
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return statusOf("CAM1") == "Reset success" && statusOf("CAM2") == "Device reset failed" &&
           statusOf("CAM3") == "Device reset failed";
  }, 15000)) << statusOf("CAM1").toStdString() << " | " << statusOf("CAM2").toStdString() << " | "
             << seen[keys["CAM3"]].join(" | ").toStdString();
  EXPECT_FALSE(seen[keys["CAM3"]].contains("Reset success")) << seen[keys["CAM3"]].join(" | ").toStdString();
  EXPECT_EQ(seen[keys["CAM1"]].first(), QString("Device reset..")) << seen[keys["CAM1"]].join(" | ").toStdString();
  EXPECT_FALSE(seen[keys["CAM1"]].contains("Restart success")) << seen[keys["CAM1"]].join(" | ").toStdString();
  EXPECT_EQ(seen[keys["CAM2"]], (QStringList{"Device reset..", "Device reset failed"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->isRestarting(); }, 5000));
}

TEST_F(BatchPeersTest, CloudCheckDownloadWithResumeAndMd5) {
  const QByteArray fw = zelPackage("IPC_A1_Z", "V9.5.0", 1 << 20);
  QJsonObject seed{{"firmware", QJsonArray{QJsonObject{{"deviceIdentify", "DEVID-A"},
                                                       {"targetIdentify", "../FW-A"},
                                                       {"contentBase64", QString::fromLatin1(fw.toBase64())},
                                                       {"file", "fw/a.bin"}},
                                           QJsonObject{{"deviceIdentify", "NVR-X"},
                                                       {"targetIdentify", "FW-N"},
                                                       {"content", "nvr image"},
                                                       {"md5", "00000000000000000000000000000000"},
                                                       {"file", "fw/n.bin"}}}}};
  const QString seedPath = writeFile(dir.filePath("seed.json"), QJsonDocument(seed).toJson());
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath.toStdString()})) << error;
  qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud.BaseUrl()));

  // The check writes each device's answer.
  tickAll();
  QMetaObject::invokeMethod(dlg.get(), "onCloudCheckBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->latestVersionMap().size() == 2; }, 10000));
  EXPECT_EQ(dlg->rowText(dlg->rowOfKey(keys["CAM1"]), 6), QString("../FW-A"));
  EXPECT_EQ(dlg->rowText(dlg->rowOfKey(keys["NVR1"]), 6), QString("FW-N"));

  // A partial file of an earlier attempt is continued; the MD5 passes and the
  // cameras are upgraded once each; the NVR's file fails its MD5 and is gone.
  const QString target = dir.filePath("cloudFirmware/" + safeFirmwareFileName("../FW-A"));
  EXPECT_FALSE(safeFirmwareFileName("../FW-A").contains('/'));
  QDir().mkpath(dir.filePath("cloudFirmware"));
  writeFile(target, fw.left(fw.size() / 2));
  cloud.Delete("/_control/requests");
  QMetaObject::invokeMethod(dlg.get(), "onCloudUpgradeBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return seen[keys["NVR1"]].contains("MD5 verification failed") && seen[keys["CAM3"]].contains("Firmware Uploading...");
  }, 20000));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("cloudFirmware/" + safeFirmwareFileName("FW-N"))));
  QFile got(target);
  ASSERT_TRUE(got.open(QIODevice::ReadOnly));
  EXPECT_EQ(got.readAll(), fw);
  const std::string log = cloud.Get("/_control/requests?path=/files/fw/a.bin").body;
  EXPECT_NE(log.find("bytes=" + std::to_string(fw.size() / 2) + "-"), std::string::npos) << log;
  bool sawPercent = false;
  for (const QString &t : seen[keys["CAM1"]]) sawPercent = sawPercent || t.startsWith("Cloud firmware download(");
  EXPECT_TRUE(sawPercent) << seen[keys["CAM1"]].join(" | ").toStdString();
  for (const char *id : {"CAM1", "CAM2", "CAM3"}) EXPECT_EQ(seen[keys[id]].count("Firmware Uploading..."), 1) << id;
  qunsetenv("KALMORA_CLOUD_URL");
}

// The cloud firmware at its name is complete but fails its digest, and is a
// user's file hard-linked there: it is not the download's own file and stays
// (the user's file keeps its name, its content and its other name).
TEST_F(BatchPeersTest, ACloudFirmwareFailingItsDigestHardLinkedFromAUsersFileStays) {
  QJsonObject seed{{"firmware", QJsonArray{QJsonObject{{"deviceIdentify", "NVR-X"},
                                                       {"targetIdentify", "FW-N"},
                                                       {"content", "nvr image"},
                                                       {"md5", "00000000000000000000000000000000"},
                                                       {"file", "fw/n.bin"}}}}};
  const QString seedPath = writeFile(dir.filePath("seed.json"), QJsonDocument(seed).toJson());
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath.toStdString()})) << error;
  qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud.BaseUrl()));
  tickAll();
  QMetaObject::invokeMethod(dlg.get(), "onCloudCheckBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->rowText(dlg->rowOfKey(keys["NVR1"]), 6) == "FW-N"; }, 10000))
      << dlg->rowText(dlg->rowOfKey(keys["NVR1"]), 6).toStdString();
  // The user's own copy, of the firmware's size, with a second name at the
  // download's: the download finds it complete and goes straight to the digest.
  const QString users = writeFile(dir.filePath("my-nvr-image.bin"), "nvr image");
  QDir().mkpath(dir.filePath("cloudFirmware"));
  const QString target = dir.filePath("cloudFirmware/" + safeFirmwareFileName("FW-N"));
  ASSERT_EQ(::link(QFile::encodeName(users).constData(), QFile::encodeName(target).constData()), 0);
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(users).constData(), &before), 0);
  QMetaObject::invokeMethod(dlg.get(), "onCloudUpgradeBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen[keys["NVR1"]].contains("MD5 verification failed"); }, 20000))
      << seen[keys["NVR1"]].join(" | ").toStdString();
  struct stat at {}, now {};
  ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &at), 0) << "the user's file's second name was removed";
  ASSERT_EQ(::stat(QFile::encodeName(users).constData(), &now), 0);
  EXPECT_EQ(at.st_ino, before.st_ino);
  EXPECT_EQ(now.st_nlink, 2u);
  QFile f(users);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("nvr image"));
  qunsetenv("KALMORA_CLOUD_URL");
}

TEST_F(BatchPeersTest, CloudPassEndsWhenItsLastCheckFails) {
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  ASSERT_TRUE(cloud.Start(&error)) << error;
  qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud.BaseUrl()));
  cloud.Post("/_control/script", R"({"path":"/update/firmware","status":500,"body":"down","times":-1})");
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  QMetaObject::invokeMethod(dlg.get(), "onCloudUpgradeBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->rowText(dlg->rowOfKey(keys["CAM1"]), 6) != "Undetected"; }, 15000));
  informed.clear();
  EXPECT_TRUE(dlg->canStartOperation()) << informed.join("|").toStdString();
  qunsetenv("KALMORA_CLOUD_URL");
}

TEST_F(BatchPeersTest, CloudDownloadThatStallsTimesOutAndRedirectsAreFollowed) {
  const QByteArray fw = zelPackage("IPC_A1_Z", "V9.6.0");
  QJsonObject seed{{"firmware", QJsonArray{QJsonObject{{"deviceIdentify", "DEVID-A"},
                                                       {"targetIdentify", "FW-B"},
                                                       {"contentBase64", QString::fromLatin1(fw.toBase64())},
                                                       {"file", "fw/b.bin"}}}}};
  const QString seedPath = writeFile(dir.filePath("seed.json"), QJsonDocument(seed).toJson());
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath.toStdString()})) << error;
  qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud.BaseUrl()));
  dlg->setCloudTimeouts(10000, 1500);
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  // Every transfer of the file hangs: the download's time-out ends the pass.
  cloud.Post("/_control/script", R"({"path":"/files/fw/b.bin","action":"hang","times":-1})");
  QMetaObject::invokeMethod(dlg.get(), "onCloudUpgradeBtnClicked");
  // (after the probe's own 30 s time-out, then the transfer's)
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen[keys["CAM1"]].contains("Download File Time Out"); }, 45000));
  informed.clear();
  EXPECT_TRUE(dlg->canStartOperation());
  // The next pass is sent on by a redirect and completes.
  cloud.Delete("/_control/script");
  const std::string location = cloud.Url("/files/fw/b.bin");
  cloud.Post("/_control/script", R"({"path":"/moved","status":302,"times":-1,"headers":{"Location":")" + location + R"("}})");
  LatestFirmwareVersionInfo info = dlg->latestVersionMap().value("DEVID-A");
  info.file_url = QString::fromStdString(cloud.Url("/moved"));
  dlg->downloadCloudFirmware(info, dir.filePath("cloudFirmware/redirected.bin"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(dir.filePath("cloudFirmware/redirected.bin")).size() == fw.size(); },
                              10000));
  qunsetenv("KALMORA_CLOUD_URL");
}

}  // namespace

namespace {

// The dialog as a user sees it during an upgrade of the four devices; the
// picture goes to $KALMORA_SHOT_DIR/batch_upgrade.png when that is set.
TEST_F(BatchPeersTest, ShownDuringAnUpgrade) {
  dlg->setFixedSize(1152, 810);
  dlg->prepareForOpen();
  dlg->show();
  tickAll();
  dlg->upgradeFileBox()->setEditText(writeFile(dir.filePath("fw.bin"), zelPackage("IPC_A1_Z", "V9.3.0", 6 << 20)));
  QMetaObject::invokeMethod(dlg.get(), "onOneUpgradeBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] {
    int checking = 0;
    for (int r = 0; r < dlg->rowCount(); ++r) checking += dlg->rowText(r, 6).startsWith("Checking file") ? 1 : 0;
    return checking >= 3;
  }, 20000));
  QTest::qWait(50);
  const QPixmap shot = dlg->grab();
  EXPECT_FALSE(shot.isNull());
  const QByteArray folder = qgetenv("KALMORA_SHOT_DIR");
  if (!folder.isEmpty()) shot.save(QString::fromLocal8Bit(folder) + "/batch_upgrade.png");
}

}  // namespace

namespace {

// An update host setting naming https:// is reached over TLS (the local
// cloud's certificate made at test time, trusted for the test).
TEST_F(BatchPeersTest, CloudCheckOverHttpsWhenTheHostSaysSo) {
  cloudsim_testing::TestCertificate cert;
  std::string error;
  ASSERT_TRUE(cert.make(&error)) << error;
  QJsonObject seed{{"firmware", QJsonArray{QJsonObject{{"deviceIdentify", "DEVID-A"}, {"targetIdentify", "FW-TLS"},
                                                       {"content", "x"}, {"file", "fw/t.bin"}}}}};
  const QString seedPath = writeFile(dir.filePath("seed.json"), QJsonDocument(seed).toJson());
  cloudsim_testing::CloudSimProcess cloud;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath.toStdString(), "--tls-cert", cert.cert, "--tls-key", cert.key}))
      << error;
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  const QSslConfiguration saved = ssl;
  ssl.setCaCertificates(ssl.caCertificates() + QSslCertificate::fromPath(QString::fromStdString(cert.cert)));
  QSslConfiguration::setDefaultConfiguration(ssl);
  qputenv("KALMORA_CLOUD_URL", QByteArray("https://127.0.0.1:") + QByteArray::number(cloud.tlsPort()));
  cloud.Delete("/_control/requests");
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  QMetaObject::invokeMethod(dlg.get(), "onCloudCheckBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->rowText(dlg->rowOfKey(keys["CAM1"]), 6) == "FW-TLS"; }, 10000))
      << dlg->rowText(dlg->rowOfKey(keys["CAM1"]), 6).toStdString();
  qunsetenv("KALMORA_CLOUD_URL");
  QSslConfiguration::setDefaultConfiguration(saved);
}

// An offered address of another scheme is never fetched; the pass ends.
TEST_F(BatchPeersTest, CloudOfferWithAForeignSchemeIsRefused) {
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  ASSERT_TRUE(cloud.Start(&error)) << error;
  qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud.BaseUrl()));
  cloud.Post("/_control/script",
             R"({"path":"/update/firmware","status":200,"times":-1,"body":"<r><ret>0</ret><update><param req_identify=\"DEVID-A\" device_identify=\"FW-F\" file_url=\"file:///etc/passwd\" file_md5=\"00\"/></update></r>"})");
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  QMetaObject::invokeMethod(dlg.get(), "onCloudUpgradeBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen[keys["CAM1"]].join("|").contains("Download File Error("); }, 10000))
      << seen[keys["CAM1"]].join(" | ").toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("cloudFirmware/FW-F.bin")));
  informed.clear();
  EXPECT_TRUE(dlg->canStartOperation());
  qunsetenv("KALMORA_CLOUD_URL");
}

// A device started from a file already in the folder is not handed the file
// again by the continuation that a device without an answer sets off.
TEST_F(BatchPeersTest, CloudContinuationUploadsNoFileTwice) {
  const QByteArray fw = zelPackage("IPC_A1_Z", "V9.7.0");
  QJsonObject seed{{"firmware", QJsonArray{QJsonObject{{"deviceIdentify", "DEVID-A"}, {"targetIdentify", "FW-C"},
                                                       {"contentBase64", QString::fromLatin1(fw.toBase64())},
                                                       {"file", "fw/c.bin"}}}}};
  const QString seedPath = writeFile(dir.filePath("seed.json"), QJsonDocument(seed).toJson());
  cloudsim_testing::CloudSimProcess cloud;
  std::string error;
  ASSERT_TRUE(cloud.Start(&error, {"--seed", seedPath.toStdString()})) << error;
  qputenv("KALMORA_CLOUD_URL", QByteArray::fromStdString(cloud.BaseUrl()));
  // First a check of CAM1 alone, and the firmware already in the folder.
  dlg->setRowChecked(dlg->rowOfKey(keys["CAM1"]), true);
  QMetaObject::invokeMethod(dlg.get(), "onCloudCheckBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->latestVersionMap().contains("DEVID-A"); }, 10000));
  QDir().mkpath(dir.filePath("cloudFirmware"));
  writeFile(dir.filePath("cloudFirmware/any-name.bin"), fw);
  // Then the upgrade of CAM1 (stored answer) and the NVR (no answer yet).
  dlg->setRowChecked(dlg->rowOfKey(keys["NVR1"]), true);
  seen.clear();
  QMetaObject::invokeMethod(dlg.get(), "onCloudUpgradeBtnClicked");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->latestVersionMap().size() == 2; }, 10000));
  QTest::qWait(300);
  EXPECT_EQ(seen[keys["CAM1"]].count("Firmware Uploading..."), 1) << seen[keys["CAM1"]].join(" | ").toStdString();
  EXPECT_FALSE(seen[keys["CAM1"]].contains("Upload failed"));
  int entries = 0;
  for (const UpgradeStateInfo &e : dlg->upgradeStateList()) entries += e.loginHandle == handles["CAM1"] ? 1 : 0;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(seen[keys["NVR1"]].value(0), QString("Latest Version"));
  qunsetenv("KALMORA_CLOUD_URL");
}

}  // namespace
