// The device records follow what the devices report of themselves: system
// information, capability lists, network mode and super-low-power reports,
// heard from the answer router before any page; a refused or damaged answer
// changes nothing.
#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>

#include "answer_test_support.h"
#include "testenv/wait_until.h"
#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device_host_scope.h"
#include "device/device_record_answers.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"

namespace {


// The fields the answers write, as one comparable text.
std::string fieldsOf(const ORV_DEV_INFO* d) {
  // Flags go in the fixed order of the calls below and only when set, so an expected text must
  // list them in this order. A record with only audio and ptz set and nothing else told reads
  // "audio ptz v= fs= id= net=-1 limit=0".
  std::string s;
  auto flag = [&s](const char* name, bool on) {
    if (on) s += std::string(name) + ' ';
  };
  flag("audio", d->capAudioSupport);
  flag("restore", d->capMaintainRestore);
  flag("gbNvr", d->capGb28181Nvr);
  flag("gbAlarm", d->capGb28181AlarmInput);
  flag("rtsp", d->capRtspAdd);
  flag("multiIp", d->capMultipleIP);
  flag("aging", d->capAgingDataReset);
  flag("date2", d->capDateFormatV2);
  flag("driveAway", d->capIotDriveAway);
  flag("orbit", d->capPtzOrbitLocusLocate);
  flag("ptz", d->capIotPtzControl);
  flag("ptz232", d->capIotPtz232);
  flag("digScale", d->capIotPtzDigScale);
  flag("simpleRestore", d->capDistributorSimpleRestore);
  // The feature field is a bit mask, so this one flag is a masked bit turned into a bool; the
  // other bits, such as DEV_FEATURE_MULTI_CHANNEL, do not show in the text.
  flag("superLow", d->feature & DEV_FEATURE_SUPER_LOW_POWER);
  // These fields are written even when empty. A mode of -1 means no network answer has come yet,
  // which keeps it apart from an answer that reads as 0.
  s += "v=" + fieldText(d->versionText).toStdString() + " fs=" + fieldText(d->fileSystemId).toStdString() +
       " id=" + fieldText(d->deviceIdentify).toStdString() + " net=" + std::to_string(d->NetWorkMode) +
       " limit=" + std::to_string(d->FunctionLimt);
  return s;
}

// Each test gets new records and a new registry, but the keeper, the answer router, DeviceHost and
// Global are shared by the whole process, so what SetUp puts into them TearDown must take out
// again. Local answers find their record by login handle, cloud answers by the DevId at the head
// of their text.
class DeviceRecordAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.emplace(&registry_);
    // Commands are noted instead of sent, as "id code", for example "C300 1800". The function
    // holds this, so TearDown has to clear it before the fixture goes.
    keeper().setCloudCommand([this](const char* id, int code, const char*) {
      sent_.append(QStringLiteral("%1 %2").arg(QString::fromUtf8(id)).arg(code));
      return 0;
    });
    keeper().start();
    camera_ = add("127.0.0.1:7101", DEV_KIND_LOCAL, 21);
    nvr_ = add("127.0.0.1:7102", DEV_KIND_LOCAL_NVR, 22);
    onvif_ = add("127.0.0.1:7103", DEV_KIND_ONVIF, 23);
    // A device of two channels and the record of one of them. The channel has no login handle of
    // its own (0), so an answer to handle 24 reaches it only by way of its device.
    dual_ = add("127.0.0.1:7104", DEV_KIND_LOCAL, 24, 2, DEV_FEATURE_MULTI_CHANNEL);
    dualCh1_ = add("127.0.0.1:7104-CH-1", DEV_KIND_LOCAL, 0);
    dualCh1_->channelNo = 1;
    cloud_ = add("C300", DEV_KIND_CLOUD, 0, 2, DEV_FEATURE_MULTI_CHANNEL);
    cloudCh2_ = add("C300-CH-2", DEV_KIND_CLOUD, 0);
    cloudCh2_->channelNo = 2;
    // Of the cloud devices only C300 is made known to the playback module. C301 stays in the
    // registry alone, and the tests of unknown devices rest on that.
    Global::getInstance()->addDevice(cloud_.get());
    unknownToPlayback_ = add("C301", DEV_KIND_CLOUD, 0);
  }
  void TearDown() override {
    // Answers still queued are run first, while the records, the keeper and the registry are all
    // in place. The playback list was filled from a raw pointer to cloud_, so it is emptied before
    // the members are destroyed, and the earlier registry comes back last.
    QCoreApplication::processEvents();
    keeper().stop();
    keeper().setCloudCommand(nullptr);
    Global::getInstance()->removeAllDevices(true);
    host_.reset();
  }
  static DeviceRecordAnswers& keeper() { return DeviceRecordAnswers::instance(); }
  // The key serves as the device ID too, so a channel's ID carries its "-CH-n" ending. The
  // returned pointer lets a test read the record even after the registry has dropped it.
  DevInfoPtr add(const char* key, int kind, int handle, int channels = 0, uint64_t feature = 0) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    fitText(d->key, key);
    fitText(d->devId, key);
    d->loginHandle = handle;
    d->channelCount = channels;
    d->feature = feature;
    EXPECT_EQ(registry_.addDevInfo(key, d), 0);
    return d;
  }
  // The answer is delivered within the call, not queued, so a test can check the records on its
  // next line. A result other than 0, packed in with the code, makes the answer a refusal.
  void local(int handle, int code, const QByteArray& text, int result = 0) {
    AnswerRouter::instance().deliverDeviceAnswer(handle, packedAnswer(code, result), text);
  }
  // There is no handle on this road: without a DevId in the text the answer belongs to no device.
  void cloud(int code, const QByteArray& text, int result = 0) {
    AnswerRouter::instance().deliverCloudAnswer(packedAnswer(code, result), text);
  }

  // Declared before host_, so that it is destroyed after it: the host scope still has this
  // registry installed until it ends.
  DeviceRegistry registry_;
  std::optional<DeviceHostScope> host_;

 public:
  QObject context_;  // the connections of a case end with it
  QStringList sent_;
  // Public because the table of cases takes the address of these members by the fixture's name,
  // and each test body is in a class derived from the fixture, where C++ refuses that for a
  // protected member.
  DevInfoPtr camera_, nvr_, onvif_, dual_, dualCh1_, cloud_, cloudCh2_, unknownToPlayback_;
};

// The cases run in order on the same records, so each expected text includes what earlier cases
// left; moving or adding one changes those after it. A new first list replaces the old flags: the
// NVR's "rtsp driveAway ptz" gives way to "gbNvr gbAlarm multiIp aging date2". The second list
// only adds simpleRestore and leaves the others standing.
TEST_F(DeviceRecordAnswersTest, EachAnswerWritesItsRecordsFields) {
  // One list for three kinds of device, each taking only its own flags from it. "xiot_drive_awayx"
  // still sets driveAway, so a name is found inside a longer word, and "support_maintian_restore"
  // has to keep this spelling to be matched.
  const QByteArray caps =
      "<RESPONSE_PARAM SystemConfigString=\"audio_support,xiot_drive_awayx,GB28181_ALARM_INPUT,SupportRtspAdd,"
      "iot_ptz_control,support_maintian_restore\"/>";
  struct Case {
    const char* what;
    bool cloudRoad;
    // Read only on the local road; cloud cases put 0 here.
    int handle;
    int code;
    QByteArray text;
    // The record to check, which need not be the one addressed: an answer to handle 24 is checked
    // on dualCh1_, and one for C300 on cloudCh2_, to see what is passed on to a channel.
    DevInfoPtr DeviceRecordAnswersTest::*record;
    const char* fields;
  } cases[] = {
      {"camera caps", false, 21, 1020, caps, &DeviceRecordAnswersTest::camera_,
       "audio restore driveAway ptz v= fs= id= net=-1 limit=0"},
      {"nvr caps: no alarm input without GB28181_NVR", false, 22, 1020, caps, &DeviceRecordAnswersTest::nvr_,
       "rtsp driveAway ptz v= fs= id= net=-1 limit=0"},
      {"nvr caps with GB28181", false, 22, 1020,
       "<RESPONSE_PARAM SystemConfigString=\"GB28181_NVR,GB28181_ALARM_INPUT,Multiple_IP,AgingData_Reset,"
       "DateFormat_V2\"/>",
       &DeviceRecordAnswersTest::nvr_, "gbNvr gbAlarm multiIp aging date2 v= fs= id= net=-1 limit=0"},
      {"onvif caps: the five common flags only", false, 23, 1020, caps, &DeviceRecordAnswersTest::onvif_,
       "driveAway ptz v= fs= id= net=-1 limit=0"},
      {"channel gets the device's flags", false, 24, 1020, caps, &DeviceRecordAnswersTest::dualCh1_,
       "audio restore driveAway ptz v= fs= id= net=-1 limit=0"},
      {"second list", false, 24, 1800, "<RESPONSE_PARAM CapabilityV2List=\"distributor_simple_restore\"/>",
       &DeviceRecordAnswersTest::dualCh1_, "audio restore driveAway ptz simpleRestore v= fs= id= net=-1 limit=0"},
      {"version needs the kernel version", false, 21, 1012,
       "<RESPONSE_PARAM FileSystemVersion=\"V2\" DeviceIdentify=\"ID\"/>", &DeviceRecordAnswersTest::camera_,
       "audio restore driveAway ptz v= fs= id=ID net=-1 limit=0"},
      {"version", false, 21, 1012,
       "<RESPONSE_PARAM KernelVersion=\"K\" FileSystemVersion=\"V2\" FileSystemIdentify=\"FS\"/>",
       &DeviceRecordAnswersTest::camera_, "audio restore driveAway ptz v=V2 fs=FS id=ID net=-1 limit=0"},
      {"nvr version", false, 22, 1012, "<SystemInfo ProductModel=\"N8\" SoftwareVersion=\"V1.2build3\"/>",
       &DeviceRecordAnswersTest::nvr_,
       "gbNvr gbAlarm multiIp aging date2 v=N8 V1.2build3 fs= id=N8-1.23 net=-1 limit=0"},
      {"cloud caps", true, 0, 1020,
       "<DevId>C300</DevId><RESPONSE_PARAM SystemConfigString=\"iot_ptz_control,Ptz_Orbit_Locus_Locate,"
       "iot_ptz_dig_scale,audio_support\"/>",
       &DeviceRecordAnswersTest::cloud_, "orbit ptz digScale v= fs= id= net=-1 limit=0"},
      {"cloud channel: all but the orbit flag", true, 0, 1020,
       "<DevId>C300</DevId><RESPONSE_PARAM SystemConfigString=\"iot_ptz_control,Ptz_Orbit_Locus_Locate\"/>",
       &DeviceRecordAnswersTest::cloudCh2_, "ptz v= fs= id= net=-1 limit=0"},
      {"cloud system information", true, 0, 1012,
       "<DevId>C300</DevId><RESPONSE_PARAM KernelVersion=\"K\" FileSystemVersion=\"C9\"/>",
       &DeviceRecordAnswersTest::cloud_, "orbit ptz v=C9 fs= id= net=-1 limit=0"},
      {"network mode", true, 0, 1112, "<DevId>C300</DevId><RESPONSE_PARAM NetWorkMode=\"2\" FunctionLimt=\"5\"/>",
       &DeviceRecordAnswersTest::cloud_, "orbit ptz v=C9 fs= id= net=2 limit=5"},
      {"network mode missing reads 0", true, 0, 1112, "<DevId>C300</DevId><RESPONSE_PARAM/>",
       &DeviceRecordAnswersTest::cloud_, "orbit ptz v=C9 fs= id= net=0 limit=0"},
      {"super low power", true, 0, 3902, "<DevId>C300</DevId><LOWER_REPORT_PARAM superlowpower=\"1\"/>",
       &DeviceRecordAnswersTest::cloud_, "orbit ptz superLow v=C9 fs= id= net=0 limit=0"},
      {"awake again", true, 0, 3902, "<DevId>C300</DevId><LOWER_REPORT_PARAM superlowpower=\"0\"/>",
       &DeviceRecordAnswersTest::cloud_, "orbit ptz v=C9 fs= id= net=0 limit=0"},
      {"cloud second list", true, 0, 1800,
       "<DevId>C300</DevId><RESPONSE_PARAM CapabilityV2List=\"distributor_simple_restore\"/>",
       &DeviceRecordAnswersTest::cloudCh2_, "ptz simpleRestore v= fs= id= net=-1 limit=0"},
  };
  for (const Case& c : cases) {
    if (c.cloudRoad)
      cloud(c.code, c.text);
    else
      local(c.handle, c.code, c.text);
    // Two results are easy to misread. The NVR's identity is made from its model and version, "N8"
    // and "V1.2build3" giving "N8-1.23" with the letters gone. A version answer without
    // KernelVersion still writes the identity, and the next one, which has none, leaves "ID" in
    // place.
    EXPECT_EQ(fieldsOf((this->*c.record).get()), c.fields) << c.what;
  }
  EXPECT_FALSE(nvr_->capAudioSupport) << "the NVR's flags by kind";
  EXPECT_FALSE(dualCh1_->capGb28181Nvr);
  // The playback module's entry keeps the second list as text, beside the flags in the records.
  EXPECT_EQ(Global::getInstance()->findDevice("C300")->capabilityText(), "distributor_simple_restore");
  // The last power report said awake, and the time is still set after it.
  EXPECT_NE(cloud_->lastHeartTime, 0) << "the time of the super-low-power report";
}

// The camera's reports while it sleeps: the time it fell asleep is the
// first report's, which a later one keeps (each report moved it, and the
// pages told the camera asleep since its last report); awake and asleep
// again, the new sleep's.
TEST_F(DeviceRecordAnswersTest, ALaterLowPowerReportKeepsTheTimeItFellAsleep) {
  const auto report = [&](bool low) {
    cloud(3902, low ? "<DevId>C300</DevId><LOWER_REPORT_PARAM superlowpower=\"1\"/>"
                    : "<DevId>C300</DevId><LOWER_REPORT_PARAM superlowpower=\"0\"/>");
  };
  // Waits until the clock is at least a millisecond past t. Otherwise a report that wrongly wrote
  // the time anew could write the same value and go unnoticed, and the new sleep's time might not
  // be greater.
  const auto clockPassed = [](qint64 t) {
    return waitUntil([t] { return QDateTime::currentMSecsSinceEpoch() > t; }, 5000);
  };
  // Starting from awake makes the next report a true change to asleep, the one that sets the time.
  report(false);
  report(true);
  const qint64 fell = cloud_->lastHeartTime;
  ASSERT_NE(fell, 0);
  ASSERT_TRUE(clockPassed(fell));
  report(true);
  EXPECT_EQ(cloud_->lastHeartTime, fell) << "a later report moved the time it fell asleep";
  EXPECT_NE(cloud_->feature & DEV_FEATURE_SUPER_LOW_POWER, 0u);
  report(false);
  report(true);
  EXPECT_GT(cloud_->lastHeartTime, fell) << "asleep again: the new sleep's time";
}

// A refusal, an answer cut short or damaged (as a failing device sends
// them), one of another root element and one of a device nobody holds leave
// every record as it was.
TEST_F(DeviceRecordAnswersTest, RefusedOrDamagedAnswersChangeNothing) {
  // Each field gets a value that the bad answers below would alter if they were taken: version V1
  // against V9, mode 2 against 0, asleep against awake. On untouched records some wrong writes
  // would leave no trace.
  local(21, 1020, "<RESPONSE_PARAM SystemConfigString=\"audio_support,iot_ptz_control\"/>");
  local(21, 1012, "<RESPONSE_PARAM KernelVersion=\"K\" FileSystemVersion=\"V1\" DeviceIdentify=\"ID\"/>");
  cloud(1020, "<DevId>C300</DevId><RESPONSE_PARAM SystemConfigString=\"iot_ptz_control\"/>");
  cloud(1112, "<DevId>C300</DevId><RESPONSE_PARAM NetWorkMode=\"2\" FunctionLimt=\"1\"/>");
  cloud(3902, "<DevId>C300</DevId><LOWER_REPORT_PARAM superlowpower=\"1\"/>");
  const std::string camera = fieldsOf(camera_.get());
  const std::string cloudDevice = fieldsOf(cloud_.get());
  const std::string channel = fieldsOf(cloudCh2_.get());
  // From here on, a noted command can only come from a bad answer.
  sent_.clear();
  // A refusal comes in two forms: a result packed with the code, or, with a packed result of 0, a
  // Result="-2" inside the cloud text. The damaged texts break off in bytes that are not valid
  // XML.
  struct Case {
    bool cloudRoad;
    int code;
    QByteArray text;
    int result;
  } cases[] = {
      {false, 1020, "<RESPONSE_PARAM SystemConfigString=\"\"/>", -1},
      {false, 1020, "", 0},
      {false, 1020, "<RESPONSE_PARAM SystemConfig\xff\xfe<&\x01", 0},
      {false, 1020, "<OTHER SystemConfigString=\"\"/>", 0},
      {false, 1800, "<RESPONSE_PARAM CapabilityV2Li\xff\xfe<&\x01", 0},
      {false, 1012, "<RESPONSE_PARAM KernelVersion=\"K\" FileSystemVersion=\"V9\"/>", -3},
      {false, 1012, "<RESPONSE_PARAM KernelVer\xff\xfe<&\x01", 0},
      {true, 1020, "<DevId>C300</DevId><RESPONSE_PARAM SystemConfigString=\"\"/>", -1},
      {true, 1020, "<DevId>C300</DevId><RESPONSE_PARAM Result=\"-2\" SystemConfigString=\"\"/>", 0},
      {true, 1020, "<DevId>C300</DevId><RESPONSE_PARAM SystemConfigStr\xff\xfe<&\x01", 0},
      {true, 1020, "<RESPONSE_PARAM SystemConfigString=\"capability_v2\"/>", 0},  // no DevId
      {true, 1112, "<DevId>C300</DevId><RESPONSE_PARAM NetWorkMode=\"0\"/>", -1},
      {true, 1112, "<DevId>C300</DevId><OTHER NetWorkMode=\"0\"/>", 0},
      {true, 1112, "<DevId>C300</DevId><RESPONSE_PARAM NetWork\xff\xfe<&\x01", 0},
      {true, 3902, "<DevId>C300</DevId><LOWER_REPORT_PARAM superlowpower=\"0\"/>", -1},
      {true, 3902, "<DevId>C300</DevId><LOWER_REPORT_PAR\xff\xfe<&\x01", 0},
      {true, 1112, "<DevId>C999</DevId><RESPONSE_PARAM NetWorkMode=\"0\"/>", 0},
  };
  for (const Case& c : cases) {
    if (c.cloudRoad)
      cloud(c.code, c.text, c.result);
    else
      local(21, c.code, c.text, c.result);
    // All three records are compared after each case, not just the one addressed, so an answer
    // written to the wrong device or passed on to a channel shows too.
    EXPECT_EQ(fieldsOf(camera_.get()), camera) << c.code << " " << c.text.toStdString();
    EXPECT_EQ(fieldsOf(cloud_.get()), cloudDevice) << c.code << " " << c.text.toStdString();
    EXPECT_EQ(fieldsOf(cloudCh2_.get()), channel) << c.code << " " << c.text.toStdString();
  }
  local(99, 1020, "<RESPONSE_PARAM SystemConfigString=\"audio_support\"/>");  // no device has the handle
  // One of the refused texts names capability_v2 but no device; it must not lead to a request for
  // the second list either.
  EXPECT_TRUE(sent_.isEmpty());
}

// A first list that names capability_v2 makes the keeper ask for the second one with code 1800,
// but only for a device the playback module has an entry for.
TEST_F(DeviceRecordAnswersTest, ACloudListAsksForTheSecondListOnlyWhenAnnouncedAndKnownToPlayback) {
  int read = 0;
  QObject::connect(&keeper(), &DeviceRecordAnswers::cloudCapabilitiesRead, &context_, [&read] { ++read; });
  cloud(1020, "<DevId>C300</DevId><RESPONSE_PARAM SystemConfigString=\"iot_drive_away,capability_v2\"/>");
  EXPECT_EQ(sent_, QStringList{"C300 1800"});
  EXPECT_EQ(Global::getInstance()->findDevice("C300")->systemConfigText(), "iot_drive_away,capability_v2");
  EXPECT_EQ(read, 1);
  // This list neither announces a second one nor names the drive-away flag: no command is added to
  // the one already noted, and the flag set by the list before is cleared.
  cloud(1020, "<DevId>C300</DevId><RESPONSE_PARAM SystemConfigString=\"x\"/>");
  EXPECT_EQ(sent_.size(), 1);
  EXPECT_FALSE(cloud_->capIotDriveAway);
  // A device the playback module does not know yet keeps its flags.
  cloud(1020, "<DevId>C301</DevId><RESPONSE_PARAM SystemConfigString=\"iot_drive_away,capability_v2\"/>");
  EXPECT_FALSE(unknownToPlayback_->capIotDriveAway);
  EXPECT_EQ(sent_.size(), 1);
}

TEST_F(DeviceRecordAnswersTest, TheViewsHearOfAChangeOnlyOnceTheRecordHoldsIt) {
  QStringList mode, power, version;
  QObject::connect(&keeper(), &DeviceRecordAnswers::networkModeRead, &context_,
                   [&mode](const QString& key, bool changed) { mode << key + (changed ? "/changed" : "/same"); });
  QObject::connect(&keeper(), &DeviceRecordAnswers::lowPowerReported, &context_,
                   [&power](const QString& key, bool low) { power << key + (low ? "/low" : "/awake"); });
  QObject::connect(&keeper(), &DeviceRecordAnswers::versionRead, &context_,
                   [&version](const QString& key) { version << key; });
  // A page that subscribed before the keeper started still reads the new
  // flags: the records are kept first.
  keeper().stop();
  bool flagSeen = false;
  // The handler reads the record while the answer is being delivered. Were subscribers simply
  // served in the order they came, this one, older than the restarted keeper, would still find the
  // flag unset.
  AnswerSubscription page = AnswerRouter::instance().subscribe(
      camera_.get(), {1020}, [this, &flagSeen](const DeviceAnswer&) { flagSeen = camera_->capIotPtzControl; });
  keeper().start();
  local(21, 1020, "<RESPONSE_PARAM SystemConfigString=\"iot_ptz_control\"/>");
  EXPECT_TRUE(flagSeen);

  // The first answer takes the mode from -1 to 2, the second from 2 to 2: the signal comes both
  // times, and only its second argument tells them apart.
  cloud(1112, "<DevId>C300</DevId><RESPONSE_PARAM NetWorkMode=\"2\"/>");
  cloud(1112, "<DevId>C300</DevId><RESPONSE_PARAM NetWorkMode=\"2\"/>");
  EXPECT_EQ(mode, (QStringList{"C300/changed", "C300/same"})) << "the same mode again is no change";
  cloud(3902, "<DevId>C300</DevId><LOWER_REPORT_PARAM superlowpower=\"1\"/>");
  EXPECT_EQ(power, QStringList{"C300/low"});
  local(22, 1012, "<SystemInfo ProductModel=\"N8\" SoftwareVersion=\"V1\"/>");
  // The signal names the device by its registry key, not by the handle 22 the answer came on.
  EXPECT_EQ(version, QStringList{"127.0.0.1:7102"});
}

// An answer still queued when its device goes (or the layer stops hearing)
// writes into no record.
TEST_F(DeviceRecordAnswersTest, ADeviceGoneWhileItsAnswerIsQueuedGetsNothing) {
  // Posted, not delivered: both answers wait in the event queue until processEvents(), which
  // leaves room to remove their devices first.
  AnswerRouter::instance().postDeviceAnswer(21, 1020, "<RESPONSE_PARAM SystemConfigString=\"audio_support\"/>");
  AnswerRouter::instance().postCloudAnswer(1112, "<DevId>C300</DevId><RESPONSE_PARAM NetWorkMode=\"2\"/>");
  registry_.delDevInfo("127.0.0.1:7101");
  registry_.delDevInfo("C300");
  QCoreApplication::processEvents();
  EXPECT_FALSE(camera_->capAudioSupport);
  EXPECT_EQ(cloud_->NetWorkMode, -1);

  AnswerRouter::instance().postDeviceAnswer(22, 1020, "<RESPONSE_PARAM SystemConfigString=\"SupportRtspAdd\"/>");
  // The NVR stays registered this time, so only the stop can keep the answer out. TearDown stops
  // the keeper again, so stop() must bear being called twice.
  keeper().stop();
  QCoreApplication::processEvents();
  EXPECT_FALSE(nvr_->capRtspAdd);
}

}  // namespace

// A LAN camera with the ID of a cloud camera the playback module does not
// know yet: the cloud camera's lists are not taken for the LAN camera's
// (nor asked for on their strength).
TEST_F(DeviceRecordAnswersTest, ACloudAnswerLeavesTheLanCameraOfItsIdAlone) {
  // This record goes into the playback module but not into the registry, where C301 is the cloud
  // camera.
  DevInfoPtr lan = makeDevInfo();
  lan->type = DEV_KIND_LOCAL;
  fitText(lan->key, "127.0.0.1:7105");
  fitText(lan->devId, "C301");
  Global::getInstance()->addDevice(lan.get());
  // The second argument tells the two apart: with false the LAN camera's entry is found, with
  // true, for a cloud camera, nothing. Without both checks the test could pass with no entry there
  // to be mistaken.
  const PlayerDevicePtr entry = Global::getInstance()->findDevice("C301", false);
  ASSERT_TRUE(entry);
  ASSERT_FALSE(Global::getInstance()->findDevice("C301", true));
  // The list announces a second one, so taking the LAN entry for the cloud camera's would show as
  // a noted "C301 1800" as well as in the entry's text.
  cloud(1020, "<DevId>C301</DevId><RESPONSE_PARAM SystemConfigString=\"iot_drive_away,capability_v2\"/>");
  cloud(1800, "<DevId>C301</DevId><RESPONSE_PARAM CapabilityV2List=\"distributor_simple_restore\"/>");
  EXPECT_EQ(entry->systemConfigText(), "");
  EXPECT_EQ(entry->capabilityText(), "");
  EXPECT_TRUE(sent_.isEmpty()) << sent_.join(", ").toStdString();
  EXPECT_FALSE(unknownToPlayback_->capIotDriveAway);
  EXPECT_FALSE(unknownToPlayback_->capDistributorSimpleRestore);
  // The record dies with this test body, before TearDown empties the playback list, so it is taken
  // out here.
  Global::getInstance()->delDevice(lan.get());
}
