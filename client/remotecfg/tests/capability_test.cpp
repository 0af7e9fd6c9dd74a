// The capability record from a SystemConfigString and an algorithm list, and
// the per-device cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"

namespace {

// Escaping keeps quotes, ampersands and angle brackets in a capability text from ending the
// attribute early.
QString answer(const QString& caps) {
  return "<RESPONSE_PARAM SystemConfigString=\"" + caps.toHtmlEscaped() + "\"/>";
}

// Parses into a fresh record without a device, so the result depends on the text and the start
// values alone.
DeviceCapability parsed(const QString& caps) {
  DeviceCapability c;
  c.parseSystemConfigString(nullptr, answer(caps));
  return c;
}

// Sets just what the cache needs to tell devices apart: kind, login handle and ID. The other
// fields keep what makeDevInfo() gives, and tests fill them where they matter.
DevInfoPtr device(int kind, int handle, const char* id) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  d->loginHandle = handle;
  fitText(d->devId, id);
  return d;
}

}  // namespace

TEST(DeviceCapabilityParse, TokensSetTheirFlags) {
  // The way devsim and cameras list them: separators vary, the test is a substring.
  const DeviceCapability c =
      parsed("dev_type=camera;audio_support;p2p_function_config,video_mask gpio_input;RegionDet_V1;SUPPORT_GB28181;"
             "timezone_halfhour;HWCFG_INFO_IPC;iot_light_control");
  EXPECT_TRUE(c.audio_support);
  EXPECT_TRUE(c.p2p_function_config);
  EXPECT_TRUE(c.video_mask);
  EXPECT_TRUE(c.gpio_input);
  EXPECT_TRUE(c.RegionDet_V1);
  EXPECT_FALSE(c.RegionDetection) << "RegionDet_V1 does not contain RegionDetection";
  EXPECT_TRUE(c.SUPPORT_GB28181);
  EXPECT_TRUE(c.timezone_halfhour);
  EXPECT_TRUE(c.HWCFG_INFO_IPC);
  EXPECT_TRUE(c.iot_light_control);
  // A flag whose token is not in the list stays off.
  EXPECT_FALSE(c.ptz_control);
  EXPECT_FALSE(c.FaceAnalysis);
}

TEST(DeviceCapabilityParse, SpecialTokens) {
  // The order of tokens must not matter. "no_picture_capture" contains "picture_capture", so the
  // negative form has to win over the substring match, also when both are listed. The super
  // starlight token gives level 2 and is not lowered to 1 by the base token before or after it.
  struct Case {
    const char* caps;
    bool picture;
    int starlight;
    // Logging is on from the start and only "no_log" turns it off.
    bool log;
  } cases[] = {
      {"no_picture_capture", false, 0, true},
      {"picture_capture;no_picture_capture", false, 0, true},
      {"picture_capture", true, 0, true},
      {"SUPER_STARLIGHT_ADD", false, 2, true},
      {"BASE_STARLIGHT_ADD;SUPER_STARLIGHT_ADD", false, 2, true},
      {"SUPER_STARLIGHT_ADD;BASE_STARLIGHT_ADD", false, 2, true},
      {"BASE_STARLIGHT_ADD", false, 1, true},
      {"no_log", false, 0, false},
  };
  for (const Case& k : cases) {
    const DeviceCapability c = parsed(k.caps);
    EXPECT_EQ(c.picture_capture, k.picture) << k.caps;
    EXPECT_EQ(c.starlightLevel, k.starlight) << k.caps;
    EXPECT_EQ(c.log_support, k.log) << k.caps;
  }
  // The first two tokens each set a pair of flags, while "no_ddns" and "no_record" each clear one
  // flag that starts on.
  const DeviceCapability both = parsed("EXPSOURE_SEMIAUTO_MODE;CLOUD_PASSWORD;no_ddns;no_record");
  EXPECT_TRUE(both.EXPSOURE_SEMIAUTO_MODE && both.EXPSOURE_SEMIAUTO_MODE_2);
  EXPECT_TRUE(both.CLOUD_PASSWORD && both.CLOUD_PASSWORD_2);
  EXPECT_FALSE(both.ddns_support);
  EXPECT_FALSE(both.record_support);
  EXPECT_TRUE(both.adsl_support && both.platform_support && both.log_support);
}

TEST(DeviceCapabilityParse, EmptyAndMissingTexts) {
  DeviceCapability c;
  // An empty text is the one input refused here. Text that is not valid XML still returns 0, as
  // the loop below shows.
  EXPECT_EQ(c.parseSystemConfigString(nullptr, QString()), -1);
  // Not empty, whatever it holds: 0, with the start flags only.
  for (const QString& t : {QString("<RESPONSE_PARAM/>"), QString("<OTHER SystemConfigString=\"audio_support\"/>"),
                           QString("broken <"), answer("")}) {
    DeviceCapability k;
    EXPECT_EQ(k.parseSystemConfigString(nullptr, t), 0) << t.toStdString();
    EXPECT_FALSE(k.audio_support) << t.toStdString();
    // These five flags are on in a new record, so a device that answers nothing useful keeps the
    // pages that depend on them.
    EXPECT_TRUE(k.ddns_support && k.adsl_support && k.platform_support && k.record_support && k.log_support);
  }
  // Several elements add up.
  DeviceCapability sum;
  // Two root elements in a row are not one well-formed XML document, yet both lists must count.
  sum.parseSystemConfigString(nullptr, answer("audio_support") + answer("video_mask"));
  EXPECT_TRUE(sum.audio_support && sum.video_mask);
}

TEST(DeviceCapabilityParse, AlgorithmList) {
  // HA counts as installed only with the ID in capitals and an install value of 1. When an entry
  // has two install elements the last one decides, so 1 followed by 0 gives false. An entry for
  // another algorithm before it does not end the search.
  struct Case {
    const char* text;
    bool ha;
  } cases[] = {
      {"<Algorithms><ls><algorithmId>HA</algorithmId><install>1</install></ls></Algorithms>", true},
      {"<Algorithms><ls><algorithmId>HA</algorithmId><install>0</install></ls></Algorithms>", false},
      {"<Algorithms><ls><algorithmId>ha</algorithmId><install>1</install></ls></Algorithms>", false},
      {"<Algorithms><ls><algorithmId>HA</algorithmId><install>1</install><install>0</install></ls></Algorithms>", false},
      {"<Algorithms><ls><algorithmId>FD</algorithmId><install>1</install></ls>"
       "<ls><algorithmId>HA</algorithmId><install>1</install></ls></Algorithms>",
       true},
  };
  for (const Case& k : cases) {
    DeviceCapability c;
    // The return value tells that there was text to read, not that HA was found.
    EXPECT_EQ(c.parseAlgorithmList(nullptr, k.text), 0);
    EXPECT_EQ(c.algorithmHA, k.ha) << k.text;
  }
  DeviceCapability c;
  EXPECT_EQ(c.parseAlgorithmList(nullptr, ""), -1);
}

TEST(DeviceCapabilityParse, AlgorithmServiceAsksForTheList) {
  std::vector<std::string> gets;
  // The SDK call is replaced by a recorder, so the request can be checked without a device. It
  // captures gets by reference and so must not outlive this test.
  RemoteCfgRequest::sdk().localGet = [&gets](int h, int code, const char* t, int ch) {
    // A null text is written as "null", since adding a null char pointer to a std::string is
    // undefined.
    gets.push_back(std::to_string(h) + " " + std::to_string(code) + " " + (t ? t : "null") + " " + std::to_string(ch));
    return 0;
  };
  DevInfoPtr d = device(0, 41, "");
  DeviceCapability c;
  c.parseSystemConfigString(d.get(), answer("SupportAlgorithmService"));
  // This list lacks the service token, so it must not send a second request; the single entry
  // expected below proves it.
  c.parseSystemConfigString(d.get(), answer("audio_support"));
  // Done before the checks, so that no later test calls a recorder whose vector is gone.
  RemoteCfgRequest::resetSdk();
  EXPECT_EQ(gets, (std::vector<std::string>{"41 1428 null -1"}));
  // The record keeps the plain pointer it was given and does not own the device.
  EXPECT_EQ(c.device, d.get());
}

TEST(DeviceCapabilityCacheTest, IdentityPortsAndKeys) {
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  // Kinds 1 and 3 get port 555, the others in the table 8091. The RTSP port is 554 for all of
  // them.
  struct Case {
    int kind;
    int port;
  } kinds[] = {{0, 8091}, {1, 555}, {2, 8091}, {3, 555}, {4, 8091}, {8, 8091}};
  // The cache is a singleton and keeps its entries after a test, so each row takes a handle of its
  // own, from 9101 on.
  int handle = 9100;
  for (const Case& k : kinds) {
    ++handle;
    DevInfoPtr d = device(k.kind, handle, ("CID-" + std::to_string(handle)).c_str());
    d->channelCount = 4;
    d->channelNo = 2;
    d->feature = 9;
    const DeviceCapability c = cache->update(d.get(), answer("video_mask"));
    EXPECT_EQ(c.devicePort, k.port) << k.kind;
    EXPECT_EQ(c.rtspPort, 554);
    EXPECT_EQ(c.deviceType, k.kind);
    EXPECT_EQ(c.channelCount, 4);
    EXPECT_EQ(c.channelNumber, 2);
    EXPECT_EQ(c.deviceFlags, 9u);
    EXPECT_TRUE(cache->contains(d.get()));
    EXPECT_TRUE(cache->getCapability(d.get()).video_mask);
    // Kinds 2 and 3 are stored under their cloud ID, the others, 4 and 8 included, under the login
    // handle. Looking in the maps themselves catches an entry put under the wrong key, which
    // contains() alone might not show.
    if (k.kind == 2 || k.kind == 3)
      EXPECT_TRUE(cache->cloudMap.contains(QString::fromStdString("CID-" + std::to_string(handle))));
    else
      EXPECT_TRUE(cache->handleMap.contains(handle));
  }
  // No name: the cloud ID; no group: the client's default group name.
  DevInfoPtr anon = device(2, 0, "CLOUD-ANON");
  const DeviceCapability a = cache->update(anon.get(), answer(""));
  EXPECT_STREQ(a.displayName, "CLOUD-ANON");
  EXPECT_FALSE(QString::fromUtf8(a.groupName).isEmpty());
  // A device never updated: start values, and no entry made.
  DevInfoPtr unknown = device(0, 9999, "");
  EXPECT_FALSE(cache->contains(unknown.get()));
  EXPECT_TRUE(cache->getCapability(unknown.get()).log_support);
  // Asked again after the read: getCapability() must not create an entry, as operator[] on a map
  // would.
  EXPECT_FALSE(cache->contains(unknown.get()));
  EXPECT_FALSE(cache->contains(nullptr));
  EXPECT_TRUE(cache->update(nullptr, answer("audio_support")).log_support);
  // Without a device the text is not read at all; the caller gets a record with the start values.
  EXPECT_FALSE(cache->update(nullptr, answer("audio_support")).audio_support);
}

TEST(DeviceCapabilityCacheTest, ANewAnswerReplacesTheRecordWhole) {
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  DevInfoPtr d = device(0, 9201, "");
  cache->update(d.get(), answer("SupportAlgorithmService;audio_support"));
  // find() gives a pointer to the stored record, so this changes the cache in place, and the next
  // getCapability() sees the installed algorithm.
  cache->find(d.get())->parseAlgorithmList(d.get(), "<Algorithms><ls><algorithmId>HA</algorithmId><install>1</install></ls></Algorithms>");
  EXPECT_TRUE(cache->getCapability(d.get()).parabolaAvailable());
  // The same service token comes again, so the loss of algorithmHA below is due to the replaced
  // record and not to a missing capability.
  cache->update(d.get(), answer("SupportAlgorithmService"));
  const DeviceCapability c = cache->getCapability(d.get());
  EXPECT_FALSE(c.algorithmHA) << "the parabola flag waits for the next algorithm list";
  EXPECT_FALSE(c.audio_support);
}

// Devices reached by address are kept by login handle; one that is not logged
// in (handle 0) shared the entry of every other such device, so it showed
// their pages. It is not stored and reads the start values.
TEST(DeviceCapabilityCacheTest, NoEntryForADeviceWithoutLogin) {
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  // Two kinds, 0 and 1, both kept by login handle and both with handle 0, so they would meet in
  // one entry.
  DevInfoPtr a = device(0, 0, "A"), b = device(1, 0, "B");
  cache->update(a.get(), answer("audio_support;video_mask"));
  EXPECT_FALSE(cache->contains(b.get()));
  EXPECT_FALSE(cache->getCapability(b.get()).audio_support);
  EXPECT_FALSE(cache->handleMap.contains(0));
}

// Every text field of the record is bounded: long names are cut at the
// field's size, never in the middle of a UTF-8 character.
TEST(DeviceCapabilityCacheTest, IdentityCopiesAreBounded) {
  DevInfoPtr d = device(0, 9301, "");
  const QString longName = QString(100, QChar(0x5bb6));  // 300 bytes of UTF-8
  fitText(d->devName, longName);
  fitText(d->user, QString(70, 'u'));
  fitText(d->groupName, QString(127, 'g'));
  const DeviceCapability c = DeviceCapabilityCache::getInstance()->update(d.get(), answer("x"));
  // The character takes three bytes, so 21 of them fill 63 bytes and leave one for the terminating
  // zero in a field of 64. The user name below, one byte per character, ends at the same 63.
  EXPECT_EQ(QString::fromUtf8(c.displayName), QString(21, QChar(0x5bb6)));
  EXPECT_EQ(std::string(c.userName), std::string(63, 'u'));
  // A name of 127 bytes passes uncut, so the group field is larger than the other two.
  EXPECT_EQ(std::string(c.groupName), std::string(127, 'g'));
}

// ---------------------------------------------------------------------------
// The clock page's time-zone tables, chosen by timezone_halfhour.

#include "remotecfg/time_zone_tables.h"

TEST(TimeZoneTables, ChosenByCapabilityAndMatchedByExactText) {
  DeviceCapability whole, half;
  half.timezone_halfhour = true;
  const TimeZoneEntry* h = timezones::tableFor(half);
  const TimeZoneEntry* w = timezones::tableFor(whole);
  // The addresses are compared: tableFor() returns one of the two static tables, not a copy.
  EXPECT_EQ(h, TimeZoneTableHalfHour);
  EXPECT_EQ(w, TimeZoneTableWholeHour);
  // Expected rows in the half-hour and the whole-hour table, with -1 for no match. "720" is row 14
  // in one and row 12 in the other, so a row number means nothing without its table. "450" is in
  // the half-hour table only.
  struct Case {
    const char* value;
    int halfRow, wholeRow;
  } cases[] = {{"0", 0, 0},     {"720", 14, 12},  {"450", 8, -1},  {"1500", 33, -1}, {"1065", 23, -1},
               {"1440", 32, 24}, {"0720", -1, -1}, {"+720", -1, -1}, {"-1", -1, -1},   {"", -1, -1}};
  for (const Case& c : cases) {
    // The value is matched as text, so "0720" and "+720" find nothing although they equal 720 as
    // numbers. "-1" finds nothing either: the end mark holds that value, and the search must stop
    // before it.
    EXPECT_EQ(timezones::rowForValue(h, c.value), c.halfRow) << c.value;
    EXPECT_EQ(timezones::rowForValue(w, c.value), c.wholeRow) << c.value;
  }
  EXPECT_EQ(timezones::valueForRow(h, 23), "1065");
  EXPECT_EQ(timezones::valueForRow(w, 24), "1440");
  EXPECT_TRUE(timezones::valueForRow(w, 25).isEmpty()) << "the end mark is no zone";
  // The table is passed as a bare pointer without a length, so a row beyond the end mark has to be
  // refused by finding the mark first.
  EXPECT_TRUE(timezones::valueForRow(w, 40).isEmpty());
  EXPECT_TRUE(timezones::valueForRow(h, -1).isEmpty());
  // The half-hour zones take rows 0 to 33, and the end mark follows them.
  EXPECT_EQ(TimeZoneTableHalfHour[34].value, -1);
  EXPECT_EQ(TimeZoneTableWholeHour[8].label, "(GMT-04:00)The Atlantic time (Canada), La Paz");
}

// ---------------------------------------------------------------------------
// The stores follow every device's answers

#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device_host_scope.h"

#include <optional>
#include "device/playback/global.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_cfg_store_answers.h"

namespace {

// Runs the router, the stores and the playback module's device list together for one camera by
// address and two cloud cameras. The stores are process-wide singletons, so SetUp and TearDown
// both clean them, and a test leaves nothing behind for the next.
class StoreAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.emplace(&registry_);
    // Remembered so that TearDown stops the store answers only if this fixture started them.
    wasStarted_ = RemoteCfgStoreAnswers::started();
    RemoteCfgStoreAnswers::start();
    cam_ = add("10.12.0.1", DEV_KIND_LOCAL, 90);
    cloud_ = add("1201", DEV_KIND_CLOUD, 0);
    Global::getInstance()->addDevice(cloud_.get());
    stranger_ = add("1202", DEV_KIND_CLOUD, 0);  // not known to the playback module
    clearCaches();
    RemoteCfgData::getInstance()->clear();
  }
  void TearDown() override {
    // Ends a hold that a test may have left under this fixture's address.
    RemoteCfgStoreAnswers::release(this);
    clearCaches();
    RemoteCfgData::getInstance()->clear();
    if (!wasStarted_) RemoteCfgStoreAnswers::stop();
    // The playback module was given a raw pointer to the cloud camera, so its list is emptied
    // before the fixture's devices go.
    Global::getInstance()->removeAllDevices(true);
    host_.reset();
  }
  // Removes just the entries of the three fixture devices. The handle and the IDs must match those
  // in SetUp.
  static void clearCaches() {
    DeviceCapabilityCache::getInstance()->handleMap.remove(90);
    DeviceCapabilityCache::getInstance()->cloudMap.remove("1201");
    DeviceCapabilityCache::getInstance()->cloudMap.remove("1202");
  }
  DevInfoPtr add(const char* key, int kind, int handle) {
    DevInfoPtr d = device(kind, handle, key);
    fitText(d->key, key);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_EQ(registry_.addDevInfo(key, d), 0);
    return d;
  }
  // Declared before host_, which holds its address, so it is destroyed after it.
  DeviceRegistry registry_;
  std::optional<DeviceHostScope> host_;
  bool wasStarted_ = false;
  DevInfoPtr cam_, cloud_, stranger_;
};

// The remote configuration files its pages from the capability cache and
// shows the network configuration of the dialog about to open: both are kept
// whether or not a dialog is open.
TEST_F(StoreAnswers, CapabilityListsAndNetworkConfigurationsReachTheStores) {
  AnswerRouter& router = AnswerRouter::instance();
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  router.deliverDeviceAnswer(90, 1020, "<RESPONSE_PARAM SystemConfigString=\"video_mask,wifi_ap\"/>");
  ASSERT_TRUE(cache->contains(cam_.get()));
  EXPECT_TRUE(cache->getCapability(cam_.get()).video_mask);
  // A later list replaces the record whole; a refused one leaves it.
  router.deliverDeviceAnswer(90, 1020, "<RESPONSE_PARAM SystemConfigString=\"pptp_support\"/>");
  EXPECT_FALSE(cache->getCapability(cam_.get()).video_mask);
  EXPECT_TRUE(cache->getCapability(cam_.get()).pptp_support);
  // The code with its top byte set is the refused form of 1020. Its list is empty, so if it were
  // taken as an answer it would wipe pptp_support.
  router.deliverDeviceAnswer(90, static_cast<int>(0xFF000000u | 1020u), "<RESPONSE_PARAM SystemConfigString=\"\"/>");
  EXPECT_TRUE(cache->getCapability(cam_.get()).pptp_support);

  router.deliverCloudAnswer(1020, "<DevId>1201</DevId><RESPONSE_PARAM SystemConfigString=\"wifi_ap\"/>");
  ASSERT_TRUE(cache->contains(cloud_.get()));
  EXPECT_TRUE(cache->getCapability(cloud_.get()).wifi_ap);
  router.deliverCloudAnswer(1020, "<DevId>1202</DevId><RESPONSE_PARAM SystemConfigString=\"wifi_ap\"/>");
  EXPECT_FALSE(cache->contains(stranger_.get())) << "the playback module knows the device first";
  // Nor does a LAN camera of its ID stand for it.
  DevInfoPtr lanTwin = device(DEV_KIND_LOCAL, 0, "10.12.0.2");
  fitText(lanTwin->key, "10.12.0.2");
  fitText(lanTwin->devId, "1202");
  Global::getInstance()->addDevice(lanTwin.get());
  // Makes sure that a lookup by the bare ID now does find a device; otherwise the next check would
  // pass for the same reason as the one before it.
  ASSERT_TRUE(Global::getInstance()->findDevice("1202", false));
  router.deliverCloudAnswer(1020, "<DevId>1202</DevId><RESPONSE_PARAM SystemConfigString=\"wifi_ap\"/>");
  EXPECT_FALSE(cache->contains(stranger_.get())) << "the LAN camera of its ID is another device";
  // The playback module must drop its pointer before lanTwin is released at the end of the test.
  Global::getInstance()->delDevice(lanTwin.get());

  RemoteCfgData* store = RemoteCfgData::getInstance();
  router.deliverDeviceAnswer(
      90, 300, "<NetworkConfig><LANConfig IPAddress=\"10.12.0.1\" Netmask=\"255.255.0.0\"/></NetworkConfig>");
  EXPECT_EQ(store->lanConfig.IPAddress, "10.12.0.1");
  // Emptied between the deliveries, so that each check sees the value of its own answer and not
  // one left from before.
  store->clear();
  router.deliverCloudAnswer(300, "<DevId>1201</DevId><NetworkConfig><LANConfig IPAddress=\"10.12.0.9\"/></NetworkConfig>");
  EXPECT_EQ(store->lanConfig.IPAddress, "10.12.0.9");
  store->clear();
  router.deliverCloudAnswer(300, "<NetworkConfig><LANConfig IPAddress=\"10.12.0.7\"/></NetworkConfig>");
  EXPECT_EQ(store->lanConfig.IPAddress, "") << "a cloud answer that names no device";
}

// While a dialog holds the data store, the network configuration of any
// other device (a late answer to a request the user gave up on) stays out of
// it: it would show on the open dialog's pages and be saved to its device.
TEST_F(StoreAnswers, AHeldStoreTakesTheNetworkConfigurationOfItsDeviceOnly) {
  DevInfoPtr other = add("10.12.0.2", DEV_KIND_LOCAL, 91);
  AnswerRouter& router = AnswerRouter::instance();
  RemoteCfgData* store = RemoteCfgData::getInstance();
  // Only its address is used, as the identity of a second holder.
  const int otherHolder = 0;
  // A dialog of the cloud camera's second channel.
  DevInfoPtr channel2 = device(DEV_KIND_CLOUD, 0, "1201-CH-2");
  fitText(channel2->key, "1201-CH-2");
  // The order matters: the values index devIds below, and everything from Cloud1201 on is
  // delivered as a cloud answer.
  enum Road { Address90, Address91, Cloud1201, Cloud1201Ch1, Cloud1201Ch2 };
  // A hold admits answers of its own device only. For a held cloud channel, an answer naming
  // another channel is refused, while one naming the device without a channel is taken.
  const struct Case {
    const char* name;
    const ORV_DEV_INFO* held;  // null: no dialog holds the store
    Road from;
    bool taken;
  } cases[] = {
      {"nothing held, a camera by address", nullptr, Address91, true},
      {"nothing held, a cloud camera", nullptr, Cloud1201, true},
      {"held, its camera", cam_.get(), Address90, true},
      {"held, another camera by address", cam_.get(), Address91, false},
      {"held, a cloud camera", cam_.get(), Cloud1201, false},
      {"held by a cloud camera, itself", cloud_.get(), Cloud1201, true},
      {"held by a cloud camera, a camera by address", cloud_.get(), Address90, false},
      {"held by a cloud channel, itself", channel2.get(), Cloud1201Ch2, true},
      {"held by a cloud channel, another channel", channel2.get(), Cloud1201Ch1, false},
      {"held by a cloud channel, its device naming no channel", channel2.get(), Cloud1201, true},
  };
  const QByteArray devIds[] = {"", "", "1201", "1201-CH-1", "1201-CH-2"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->clear();
    // Consecutive rows hold different devices without a release between them, so a new hold by the
    // same holder has to replace its old one.
    if (c.held)
      RemoteCfgStoreAnswers::hold(this, c.held);
    else
      RemoteCfgStoreAnswers::release(this);
    // Two elements, so that a refused answer is seen to be left out as a whole and a taken one to
    // be stored as a whole.
    const QByteArray config = "<NetworkConfig><LANConfig IPAddress=\"10.12.9.9\"/><P2PConfig Enable=\"0\"/></NetworkConfig>";
    if (c.from >= Cloud1201)
      router.deliverCloudAnswer(300, "<DevId>" + devIds[c.from] + "</DevId>" + config);
    else
      router.deliverDeviceAnswer(c.from == Address90 ? 90 : 91, 300, config);
    EXPECT_EQ(store->lanConfig.IPAddress, c.taken ? "10.12.9.9" : "");
    EXPECT_EQ(store->p2pConfig.Enable, c.taken ? "0" : "");
  }

  // Another dialog's release leaves the hold; the holder's own ends it.
  RemoteCfgStoreAnswers::hold(this, cam_.get());
  EXPECT_EQ(RemoteCfgStoreAnswers::heldDevice(), AnswerRouter::deviceKey(cam_.get()));
  // The release comes from someone who holds nothing, so it must have no effect.
  RemoteCfgStoreAnswers::release(&otherHolder);
  store->clear();
  router.deliverDeviceAnswer(91, 300, "<NetworkConfig><LANConfig IPAddress=\"10.12.0.2\"/></NetworkConfig>");
  EXPECT_EQ(store->lanConfig.IPAddress, "") << "still held for the first camera";
  RemoteCfgStoreAnswers::release(this);
  EXPECT_TRUE(RemoteCfgStoreAnswers::heldDevice().isEmpty());
  router.deliverDeviceAnswer(91, 300, "<NetworkConfig><LANConfig IPAddress=\"10.12.0.2\"/></NetworkConfig>");
  EXPECT_EQ(store->lanConfig.IPAddress, "10.12.0.2");
}

// The window that opens the dialog on a network configuration hears it after
// the store took it, whenever it subscribed.
TEST_F(StoreAnswers, TheStoreTakesTheNetworkConfigurationBeforeAnyWindowHearsIt) {
  // Stopped first, so that the window subscribes before the store does. If answers went out in
  // plain order of subscription, the window would read the store too early.
  RemoteCfgStoreAnswers::stop();
  std::string seen = "none";
  AnswerSubscription window = AnswerRouter::instance().subscribe(
      QString(), {300}, [&seen](const DeviceAnswer&) { seen = RemoteCfgData::getInstance()->lanConfig.IPAddress; });
  RemoteCfgStoreAnswers::start();
  AnswerRouter::instance().deliverDeviceAnswer(90, 300, "<NetworkConfig><LANConfig IPAddress=\"10.12.0.5\"/></NetworkConfig>");
  // The value tells the failures apart: "none" would mean the window was never called, an empty
  // text that it was called before the store was filled.
  EXPECT_EQ(seen, "10.12.0.5");
}

}  // namespace
