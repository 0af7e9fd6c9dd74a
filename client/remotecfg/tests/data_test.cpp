// The configuration data store: dispatch by code, result codes, the parsers'
// conventions (absent attributes, gating attributes, resets) and the faults
// mended (decoding, bounds).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "devname/media_config_info.h"
#include "remotecfg/rc_limits.h"
#include "remotecfg/remote_cfg_data.h"

namespace {

// The store is one object shared by the whole process, so whatever a test parses into it outlives
// that test. The fixture empties it around each one; otherwise the assertions on start values and
// on kept values would depend on which tests ran before and in what order.
class Store : public ::testing::Test {
 protected:
  // Emptying before the test covers data left by code that does not use this fixture, and emptying
  // again in TearDown keeps this test's answers from reaching such code. Both are needed for tests
  // to run in any order or alone.
  void SetUp() override { d().clear(); }
  void TearDown() override { d().clear(); }
  // Hands back a reference to the object that run() also reaches through getInstance(), so a field
  // set through d() in a test body is the one the parsers overwrite and the checks read.
  static RemoteCfgData& d() { return *RemoteCfgData::getInstance(); }
  // The returned number is the parser's result code. A 0 does not prove that anything was stored:
  // several parsers return 0 after skipping an answer that lacks its key attributes, so tests here
  // also look at the fields.
  static int parse(const char* xml, int code) { return d().parseResponse(xml, code); }
};

// One step of a scripted sequence: the text is parsed under the code, the result compared, then
// the store inspected. Steps in a table build on each other, so moving or removing one can change
// what a later check should find.
struct Case {
  const char* what;
  int code;
  const char* xml;
  int result;
  // May be null when the result code is all there is to verify. It receives the store after the
  // parse, including whatever earlier steps of the same table left in it.
  std::function<void(RemoteCfgData&)> check;
};

// Plays the cases in order and does not clear the store between them. That is deliberate in
// effect: checks such as "keeps the list" need the previous step's data. EXPECT is used, so a
// failed step does not stop those after it.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Adds the case's description to a failure message raised in this round of the loop, including
    // those from inside the check, whose own position would not tell which table entry was
    // running.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RemoteCfgData::getInstance()->parseResponse(c.xml, c.code), c.result);
    // An empty std::function converts to false; calling it would throw std::bad_function_call, so
    // table entries with nullptr depend on this test. The parse above has to come first, since the
    // check looks at its effects.
    if (c.check) c.check(*RemoteCfgData::getInstance());
  }
}

}  // namespace

TEST_F(Store, StartValuesAndCodesWithoutParser) {
  // The start values are not uniform: the device type begins at 101 and 100, the two IoT defaults
  // at -1 and the plain light mode at 0. A clear() that merely zeroed the numbers would fail the
  // second IPC_Type comparison at the end.
  EXPECT_EQ(d().ipcType.IPC_Type, 101);
  EXPECT_EQ(d().ipcType.DevMType, 100);
  EXPECT_EQ(d().iotLightConfig.DefIotLightMode, -1);
  EXPECT_EQ(d().iotLightConfig.DefIotLightVal, -1);
  EXPECT_EQ(d().lightConfig.LightMode, 0);
  EXPECT_TRUE(d().lanConfig.IPAddress.empty());
  // Puts a known address into the store first. Without it the comparison after the loop would pass
  // on an empty field and say nothing about whether an unknown code touched the data.
  ASSERT_EQ(parse("<LANConfig MacAddress=\"m\" Gateway=\"g\" IPAddress=\"1.2.3.4\"/>", 305), 0);
  for (int code : {0, 500, 99999}) EXPECT_EQ(parse("<LANConfig MacAddress=\"x\" Gateway=\"y\"/>", code), -1) << code;
  EXPECT_EQ(d().lanConfig.IPAddress, "1.2.3.4") << "an unknown code touches nothing";
  d().clear();
  EXPECT_TRUE(d().lanConfig.IPAddress.empty());
  EXPECT_EQ(d().ipcType.IPC_Type, 101) << "clearing restores the start values";
}

TEST_F(Store, NullEmptyAndBrokenTexts) {
  // Codes 1201 and 1412 are left out because they answer null text differently: 1201 gives -2, as
  // checked below, and 1412 gives -3, as checked in VehicleShape. A code belongs in this list if
  // null, empty and cut text all give -1.
  const int codes[] = {202, 206, 300, 305, 306, 311, 314, 315, 316, 501, 600, 650, 700, 800, 1026, 1030, 1031, 1050, 1300, 1402, 1404, 1407, 1417, 1429, 1520, 1522};
  for (int code : codes) {
    EXPECT_EQ(parse(nullptr, code), -1) << code;
    EXPECT_EQ(parse("", code), -1) << code;
    // The text breaks off inside a start tag. For code 300 it is that answer's own root, so there
    // the -1 comes from the broken text and not from a root name that does not fit.
    EXPECT_EQ(parse("<NetworkConfig><LANConfig", code), -1) << code;
  }
  // The old value is planted so that the emptying becomes visible: after clear() the field would
  // be empty anyway. For 1201 a failed read therefore loses the earlier data, which is unlike the
  // other groups whose values survive a refusal.
  d().hardwareConfig.HWVersion = "old";
  EXPECT_EQ(parse(nullptr, 1201), -2);
  EXPECT_TRUE(d().hardwareConfig.HWVersion.empty()) << "the hardware group is emptied before the text is read";
  EXPECT_EQ(parse("not xml", 1201), -2);
  // A root of another answer is refused whole.
  EXPECT_EQ(parse("<RESPONSE_PARAM MacAddress=\"m\" Gateway=\"g\"/>", 305), -1);
  // MacAddress and Gateway are both in the refused text, so the key attribute rule of 305 would
  // have let it through. The field stays empty because the root name is judged before any
  // attribute is taken.
  EXPECT_TRUE(d().lanConfig.MacAddress.empty());
}

TEST_F(Store, NetworkConfiguration) {
  // The third case fills the groups and the fourth sends a smaller answer over them. Together they
  // show two levels of absence: a missing element leaves its whole group alone, while a missing
  // attribute of an element that did come empties that field.
  run({
      {"case of the root matters", 300, "<networkconfig><LANConfig IPAddress=\"1\"/></networkconfig>", -1, nullptr},
      {"an empty root", 300, "<NetworkConfig/>", -2, nullptr},
      {"every group", 300,
       "<NetworkConfig><LANConfig MacAddress=\"AA\" DHCP=\"0\" IPAddress=\"10.0.0.5\" Netmask=\"255.0.0.0\" "
       "Gateway=\"10.0.0.1\" DNS1=\"8.8.8.8\" DNS2=\"1.1.1.1\" MTU=\"1500\" AllNetConnectEnable=\"1\"/>"
       "<WIFIConfig Version=\"2\" Enable=\"1\" ESSID=\"home\"><WirelessEncrypt Enable=\"1\" EncryptType=\"3\">"
       "<WEPEncrypt KeyIndex=\"1\" KeyValue=\"wepkey\"/><WPAEncrypt KeyValue=\"wpakey\"/></WirelessEncrypt>"
       "<PingWatchConfig Enable=\"1\"/></WIFIConfig>"
       "<ADSLConfig Enable=\"1\" Username=\"u\" Password=\"p\"/><DDNSConfig Domain=\"cam.example\"/>"
       "<UPNPConfig Enable=\"1\"/><G3Config APN=\"apn\"/><PPTPConfig Server=\"vpn\"/>"
       "<P2PConfig Enable=\"1\" SyncTime=\"0\" Passwd=\"ignored\"/><Unknown/></NetworkConfig>",
       0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.lanConfig.Gateway, "10.0.0.1");
         EXPECT_EQ(d.lanConfig.AllNetConnectEnable, "1");
         EXPECT_EQ(d.wifiConfig.ESSID, "home");
         EXPECT_EQ(d.wirelessEncrypt.EncryptType, "3");
         EXPECT_EQ(d.wepEncrypt.KeyValue, "wepkey");
         EXPECT_EQ(d.wpaEncrypt.KeyValue, "wpakey");
         // The text does hold a PingWatchConfig inside WIFIConfig, yet under 300 it is passed
         // over. The same child is read when the Wi-Fi group comes alone under 306, as the next
         // test shows.
         EXPECT_TRUE(d.pingWatch.Enable.empty()) << "the ping watchdog is not part of this answer";
         EXPECT_EQ(d.adslConfig.Password, "p");
         EXPECT_EQ(d.ddnsConfig.Domain, "cam.example");
         EXPECT_EQ(d.upnpConfig.Enable, "1");
         EXPECT_EQ(d.g3Config.APN, "apn");
         EXPECT_EQ(d.pptpConfig.Server, "vpn");
         EXPECT_EQ(d.p2pConfig.Enable, "1");
         EXPECT_TRUE(d.p2pConfig.Passwd.empty()) << "the cloud password comes with answer 315 only";
       }},
      {"absent groups keep their values, absent attributes empty theirs", 300,
       "<NetworkConfig><LANConfig MacAddress=\"BB\" Gateway=\"10.0.0.9\"/>"
       "<WIFIConfig><WirelessEncrypt><WPAEncrypt KeyValue=\"new\"/></WirelessEncrypt></WIFIConfig></NetworkConfig>",
       0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.lanConfig.MacAddress, "BB");
         EXPECT_TRUE(d.lanConfig.DNS2.empty());
         // No DDNSConfig came this time, so the domain from the previous answer is still there. A
         // reader of the store cannot tell from the field which answer it stems from.
         EXPECT_EQ(d.ddnsConfig.Domain, "cam.example");
         EXPECT_EQ(d.wepEncrypt.KeyValue, "wepkey") << "no WEPEncrypt element: the WEP group keeps its values";
         // WPAEncrypt is read although neither WIFIConfig nor WirelessEncrypt carries an attribute
         // here. Under 300 the nested groups do not hang on key attributes of their parents, in
         // contrast to 306.
         EXPECT_EQ(d.wpaEncrypt.KeyValue, "new");
       }},
  });
}

TEST_F(Store, LanAndWifiAnswersNeedTheirKeyAttributes) {
  // Code 305 stores the group if MacAddress and Gateway are both there, 306 if MacAddress and
  // Version are. An answer without them still gives 0, so a caller cannot learn from the result
  // that nothing was stored. The refused form runs first in each pair, while the fields are still
  // empty.
  run({
      {"LAN without Gateway changes nothing", 305, "<LANConfig MacAddress=\"m\" IPAddress=\"1.1.1.1\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_TRUE(d.lanConfig.IPAddress.empty()); }},
      {"LAN with both", 305, "<LANConfig MacAddress=\"m\" Gateway=\"g\" IPAddress=\"1.1.1.1\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.lanConfig.IPAddress, "1.1.1.1"); }},
      {"Wi-Fi without Version reads nothing, children neither", 306,
       "<WIFIConfig MacAddress=\"m\" ESSID=\"x\"><PingWatchConfig Enable=\"1\"/></WIFIConfig>", 0,
       [](RemoteCfgData& d) {
         // The text has MacAddress and ESSID but no Version. The key attributes guard the children
         // as well: PingWatchConfig is complete, yet its Enable stays empty because the parser
         // does not descend.
         EXPECT_TRUE(d.wifiConfig.ESSID.empty());
         EXPECT_TRUE(d.pingWatch.Enable.empty());
       }},
      {"Wi-Fi with both", 306,
       "<WIFIConfig MacAddress=\"m\" Version=\"1\" ESSID=\"x\"><PingWatchConfig Enable=\"1\" MaxFail=\"3\"/>"
       "<WirelessEncrypt EncryptType=\"2\"/></WIFIConfig>",
       0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.wifiConfig.ESSID, "x");
         // MaxFail reaches the store here and not under 300, so the ping watchdog's fields can be
         // filled by a 306 answer alone among the two network answers tested.
         EXPECT_EQ(d.pingWatch.MaxFail, "3");
         EXPECT_EQ(d.wirelessEncrypt.EncryptType, "2");
       }},
  });
}

TEST_F(Store, WifiSearchList) {
  // The list is replaced by an answer, not appended to, and the two ways of finding no access
  // point differ: a root without children gives -2 and keeps the old list, while a root whose
  // children have other names gives 0 and leaves the list empty.
  run({
      {"first list", 1050,
       "<RESPONSE_PARAM><WifiAp Ssid=\"a\" Quality=\"80\" SignalLevel=\"-40\"/><WifiAp Ssid=\"a\" Quality=\"x\"/>"
       "</RESPONSE_PARAM>",
       0,
       [](RemoteCfgData& d) {
         // ASSERT_EQ leaves the lambda if the list is not two long, so the indexing below does not
         // run past the end. It returns from this check alone; run() goes on with the next case.
         ASSERT_EQ(d.wifiApList.size(), 2) << "two entries of one name stay two";
         EXPECT_EQ(d.wifiApList[0].Quality, 80);
         EXPECT_EQ(d.wifiApList[0].SignalLevel, -40);
         // Here the text "x" is taken as 0 and the answer still succeeds. Settings that pages
         // write back follow a stricter rule, where such a text refuses the answer; see
         // GarbledNumberSettingsAreNotRead.
         EXPECT_EQ(d.wifiApList[1].Quality, 0) << "a value that is no number reads 0";
       }},
      {"an empty root keeps the list", 1050, "<RESPONSE_PARAM/>", -2,
       [](RemoteCfgData& d) { EXPECT_EQ(d.wifiApList.size(), 2); }},
      {"children of other names empty it", 1050, "<RESPONSE_PARAM><Other/></RESPONSE_PARAM>", 0,
       [](RemoteCfgData& d) { EXPECT_TRUE(d.wifiApList.isEmpty()); }},
  });
}

TEST_F(Store, NetworkStatus) {
  // The wired part of 1026 lands in lanConfig, the same group that 300 and 305 fill, under other
  // attribute names: IPType goes to DHCP and Dns1 to DNS1. A status answer thus overwrites what a
  // configuration answer stored there.
  run({
      {"all three parts", 1026,
       "<RESPONSE_PARAM><WIRE_NETWORK MacAddress=\"m\" IPType=\"STATIC\" IPAddress=\"10.1.1.1\" Dns1=\"8.8.8.8\" "
       "DNS2=\"wrong name\"/><WIRELESS_NETWORK ESSID=\"ap\" EncryptType=\"wrong name\" SignalLevel=\"-50\"/>"
       "<CLOUD LoginStatus=\"1\" ID=\"CID\"/></RESPONSE_PARAM>",
       0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.lanConfig.DHCP, "STATIC");
         EXPECT_EQ(d.lanConfig.DNS1, "8.8.8.8");
         EXPECT_TRUE(d.lanConfig.DNS2.empty()) << "the status answer names it Dns2";
         EXPECT_TRUE(d.wirelessStatus.present);
         EXPECT_EQ(d.wirelessStatus.ESSID, "ap");
         // The field and the attribute it is read from are spelled EncrptType. The text sends
         // EncryptType, which matches nothing, so the field stays empty; correcting the spelling
         // on one side alone would stop the value from arriving.
         EXPECT_TRUE(d.wirelessStatus.EncrptType.empty());
         EXPECT_TRUE(d.cloudStatus.present);
         EXPECT_EQ(d.cloudStatus.ID, "CID");
       }},
      {"wired only: wireless emptied, cloud kept but not present", 1026,
       "<RESPONSE_PARAM><WIRE_NETWORK IPAddress=\"10.1.1.2\"/></RESPONSE_PARAM>", 0,
       [](RemoteCfgData& d) {
         // Both parts are absent from this answer but are treated differently. The wireless group
         // loses its flag and its texts, while the cloud group loses just its flag and goes on
         // holding the ID from the first case. Code that reads the cloud texts has to look at
         // present first.
         EXPECT_FALSE(d.wirelessStatus.present);
         EXPECT_TRUE(d.wirelessStatus.ESSID.empty());
         EXPECT_FALSE(d.cloudStatus.present);
         EXPECT_EQ(d.cloudStatus.ID, "CID");
       }},
      {"a wrong root still clears the wireless part", 1026, "<NetworkConfig/>", -1,
       [](RemoteCfgData& d) { EXPECT_EQ(d.lanConfig.IPAddress, "10.1.1.2"); }},
      {"an empty root", 1026, "<RESPONSE_PARAM/>", -2, nullptr},
      {"cloud without ID empties it", 1026, "<RESPONSE_PARAM><CLOUD LoginStatus=\"0\"/></RESPONSE_PARAM>", 0,
       [](RemoteCfgData& d) {
         // The element came, so present is true again, and the CID kept through the earlier
         // answers is now emptied, because a CLOUD element without ID replaces the field.
         EXPECT_TRUE(d.cloudStatus.present);
         EXPECT_TRUE(d.cloudStatus.ID.empty());
       }},
  });
}

TEST_F(Store, CloudAndPlatformAccess) {
  run({
      {"cloud host with password", 315, "<P2PConfig Enable=\"1\" SyncTime=\"1\" Passwd=\"abc123\"/>", 0,
       [](RemoteCfgData& d) {
         // The answer has a single Passwd attribute, and the parser puts it in both fields. The
         // later cases hold this pairing too: when Passwd is absent from an accepted answer, the
         // confirmation is emptied along with it.
         EXPECT_EQ(d.p2pConfig.Passwd, "abc123");
         EXPECT_EQ(d.p2pConfig.PasswdConfirm, "abc123");
       }},
      {"without SyncTime nothing changes", 315, "<P2PConfig Enable=\"0\" Passwd=\"zzz\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.p2pConfig.Passwd, "abc123"); }},
      {"without Passwd both copies empty", 315, "<P2PConfig Enable=\"1\" SyncTime=\"1\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_TRUE(d.p2pConfig.PasswdConfirm.empty()); }},
      {"DDNS without FreshInterval", 311, "<DDNSConfig Domain=\"d\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_TRUE(d.ddnsConfig.Domain.empty()); }},
      {"DDNS with both, no Password", 311, "<DDNSConfig Domain=\"d\" FreshInterval=\"60\"/>", 0,
       [](RemoteCfgData& d) {
         // The same Domain was ignored one case earlier, when FreshInterval was absent. Password
         // is no key attribute: the group is stored without it and the field is left empty.
         EXPECT_EQ(d.ddnsConfig.Domain, "d");
         EXPECT_TRUE(d.ddnsConfig.Password.empty());
       }},
      {"PPTP", 314, "<PPTPConfig Server=\"s\" MTU=\"1400\" Password=\"pw\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.pptpConfig.Password, "pw"); }},
      {"GB28181 with bare ampersand and an entity", 316,
       "<GB28181 Enable=\"1\" ServerName=\"a&b\" DevName=\"x&amp;y\" Passwd=\"<p>\"/>", 0,
       [](RemoteCfgData& d) {
         // A bare ampersand is not well-formed XML, nor is the < in Passwd's attribute value. That
         // both values come back unchanged shows that the text is escaped before the XML reader
         // sees it.
         EXPECT_EQ(d.sipPlatformConfig.ServerName, QString("a&b"));
         // Traced: the ampersand of x&amp;y is escaped to x&amp;amp;y, and the XML reader turns
         // that back into x&amp;y. The entity therefore survives as five literal characters and
         // does not become a plain ampersand, unlike in the answers that are not escaped first.
         EXPECT_EQ(d.sipPlatformConfig.DevName, QString("x&amp;y")) << "a value already escaped is escaped again";
         EXPECT_EQ(d.sipPlatformConfig.Passwd, QString("<p>"));
         EXPECT_TRUE(d.sipPlatformConfig.AlarmID.isEmpty());
       }},
      {"GB28181 without Enable keeps the group", 316, "<GB28181 ServerName=\"other\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.sipPlatformConfig.ServerName, QString("a&b")); }},
      {"platform: the last entry wins", 650,
       "<PlatformConfig><OndrixConfig Server=\"one\"/><OndrixConfig Server=\"two\" Port=\"9000\"/></PlatformConfig>", 0,
       [](RemoteCfgData& d) {
         // Both entries write to the same group, so the second overwrites "one" with "two". An
         // answer with children but no entry of this name gives 0 and, as the next case shows,
         // leaves "two" in place.
         EXPECT_EQ(d.platformConfig.Server, "two");
         EXPECT_EQ(d.platformConfig.Port, "9000");
       }},
      {"platform without entries", 650, "<PlatformConfig><Other Server=\"x\"/></PlatformConfig>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.platformConfig.Server, "two"); }},
      {"platform empty", 650, "<PlatformConfig/>", -2, nullptr},
  });
}

TEST_F(Store, MediaStreamLightHardwareAndDeviceType) {
  // For the packet size the bounds are 576 and 65536, both ends stored as text: 70000 becomes
  // 65536, 100 becomes 576 and 1400 passes. An absent size is bounded as well, so a later entry
  // without one turns an earlier 1400 into 576.
  run({
      {"packet size over the bound", 600, "<MediaStreamConfig><StreamAccess RTPPacketSize=\"70000\" VideoPort=\"554\"/></MediaStreamConfig>", 0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.mediaStreamConfig.RTPPacketSize, "65536");
         EXPECT_EQ(d.mediaStreamConfig.VideoPort, "554");
       }},
      {"under the bound", 600, "<MediaStreamConfig><StreamAccess RTPPacketSize=\"100\"/></MediaStreamConfig>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.mediaStreamConfig.RTPPacketSize, "576"); }},
      {"in range, then missing: the later entry wins and is bounded", 600,
       "<MediaStreamConfig><StreamAccess RTPPacketSize=\"1400\"/><StreamAccess Auth=\"1\"/></MediaStreamConfig>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.mediaStreamConfig.RTPPacketSize, "576"); }},
      {"in range", 600, "<MediaStreamConfig><StreamAccess RTPPacketSize=\"1400\"/></MediaStreamConfig>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.mediaStreamConfig.RTPPacketSize, "1400"); }},
      {"no stream entry", 600, "<MediaStreamConfig/>", -2, nullptr},
      {"light without LightMode", 1300, "<LightConfig LightVal=\"9\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.lightConfig.LightVal, 0); }},
      {"light", 1300, "<LightConfig LightMode=\"2\" LightModeRange=\"1,2\"/>", 0,
       [](RemoteCfgData& d) {
         // LightVal was not sent and reads 0. In the case before, LightVal 9 came without
         // LightMode and was ignored, so LightMode is what decides whether the group is read.
         EXPECT_EQ(d.lightConfig.LightMode, 2);
         EXPECT_EQ(d.lightConfig.LightVal, 0);
         EXPECT_EQ(d.lightConfig.LightModeRange, "1,2");
       }},
      {"IoT light: only the value default", 1520, "<RESPONSE_PARAM IotLightMode=\"1\" IotTimingStart=\"18:00:00\" DefIotLightVal=\"60\"/>", 0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.iotLightConfig.IotLightMode, 1);
         EXPECT_EQ(d.iotLightConfig.IotTimingStart, "18:00:00");
         // The defaults use -1 for "not sent", whereas other absent numbers read 0. A page can so
         // tell a default of 0 from no default at all; changing the start value or the fallback
         // would remove that difference.
         EXPECT_EQ(d.iotLightConfig.DefIotLightMode, -1);
         EXPECT_EQ(d.iotLightConfig.DefIotLightVal, 60);
       }},
      {"IoT light: no defaults", 1520, "<RESPONSE_PARAM DefIotLightMode=\"2\"/>", 0,
       [](RemoteCfgData& d) {
         // The two defaults are set by each answer apart from the rest: DefIotLightVal falls from
         // 60 back to -1 because it is absent now, while IotLightMode keeps its 1 because the
         // settings need that attribute to be read at all.
         EXPECT_EQ(d.iotLightConfig.DefIotLightMode, 2);
         EXPECT_EQ(d.iotLightConfig.DefIotLightVal, -1);
         EXPECT_EQ(d.iotLightConfig.IotLightMode, 1) << "without IotLightMode the settings stay";
       }},
      {"hardware", 1201, "<HardwareConfig AudioInputType=\"1\" LightMode=\"255\" HWVersion=\"H2\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.hardwareConfig.LightMode, "255"); }},
      {"hardware of another root empties it", 1201, "<RESPONSE_PARAM HWVersion=\"x\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_TRUE(d.hardwareConfig.HWVersion.empty()); }},
      {"device type without IPC_Type", 1030, "<RESPONSE_PARAM DevMType=\"7\"/>", -2,
       [](RemoteCfgData& d) { EXPECT_EQ(d.ipcType.DevMType, 100); }},
      {"device type without DevMType", 1030, "<RESPONSE_PARAM IPC_Type=\"102\" DefaultIP=\"192.168.1.88\"/>", 0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.ipcType.IPC_Type, 102);
         // 100 is the start value, kept in the previous case because the answer without IPC_Type
         // was refused. Here the answer is accepted, so the absent DevMType is stored as 0 and the
         // start value does not come back.
         EXPECT_EQ(d.ipcType.DevMType, 0);
         EXPECT_EQ(d.ipcType.DefaultIP, "192.168.1.88");
       }},
  });
}

TEST_F(Store, EncodeCapabilities) {
  run({
      {"both forms", 1031, "<RESPONSE_PARAM><VideoCap CapList=\"v1\" CapListV2=\"v2\"/><AudioCap CapList=\"a\"/></RESPONSE_PARAM>", 0,
       [](RemoteCfgData& d) {
         // The flag records whether the CapListV2 attribute was there, which the text alone could
         // not tell from an empty one. It is judged anew by an answer with a VideoCap: the next
         // case has none of the attribute and the flag drops to false.
         EXPECT_TRUE(d.videoCap.hasCapListV2);
         EXPECT_EQ(d.videoCap.CapListV2, "v2");
         EXPECT_EQ(d.audioCap.CapList, "a");
       }},
      {"no second form", 1031, "<RESPONSE_PARAM><VideoCap/></RESPONSE_PARAM>", 0,
       [](RemoteCfgData& d) {
         EXPECT_FALSE(d.videoCap.hasCapListV2);
         // VideoCap came without CapList, so the v1 of the first case is replaced by empty text.
         // Only an answer that leaves out the whole element may keep the earlier list.
         EXPECT_TRUE(d.videoCap.CapList.empty());
       }},
      {"audio only keeps the video list", 1031, "<RESPONSE_PARAM><AudioCap CapList=\"b\"/></RESPONSE_PARAM>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.audioCap.CapList, "b"); }},
      {"empty", 1031, "<RESPONSE_PARAM/>", -2, [](RemoteCfgData& d) { EXPECT_FALSE(d.videoCap.hasCapListV2); }},
  });
}

TEST_F(Store, MediaConfigurationIntoTheCallersRecord) {
  // This parser fills a record the caller owns and passes in, not a group of the store. The same
  // record is used for all calls in the test, so each step shows what a later answer leaves
  // standing from an earlier one.
  MediaConfigInfo m;
  const char* full =
      "<MediaConfig><Video><Encode><EncodeConfig Stream=\"1\" Resolution=\"1920*1080\" BitRate=\"4096\"/>"
      "<EncodeConfig Stream=\"2\" Resolution=\"640*360\"/><EncodeConfig Stream=\"3\" Resolution=\"ignored\"/>"
      "<AdvanceEncodeConfig H265plus=\"1\"/></Encode><JpegConfig Enable=\"1\" Quality=\"80\"/>"
      "<Mask><MainStream Area1PosX=\"10\" Area4Height=\"44\"/></Mask>"
      "<Overlay Enable=\"1\" Transparency=\"2\"><TimeOverlay PosX=\"1\" Format=\"yyyy-mm-dd hh:mm:ss\"/>"
      "<TitleOverlay PosY=\"2\" Title=\"414243\"/></Overlay></Video>"
      "<Audio><Capture Volume=\"5\"/><Encode Enable=\"1\" SampleRate=\"8000\"/><Play Volume=\"6\"/></Audio></MediaConfig>";
  // ASSERT because the comparisons below, and the later steps that expect kept values, mean
  // nothing if this first answer was not read.
  ASSERT_EQ(d().dealMediaPrivateHideConfigXml(full, &m), 0);
  // Stream picks the target: 1 fills the m_m fields, 2 the m_s fields, and the entry with Stream 3
  // fills neither, so its Resolution "ignored" appears nowhere.
  EXPECT_EQ(m.m_mResolution, QByteArray("1920*1080"));
  EXPECT_EQ(m.m_sResolution, QByteArray("640*360"));
  EXPECT_EQ(m.m_H265plus, QByteArray("1"));
  // The record mixes types: this field is an int converted from the text 80, while the volume and
  // the resolution stay as bytes. The int fields are the ones that a text which is no number can
  // make unreadable.
  EXPECT_EQ(m.m_Quality_jpegc, 80);
  EXPECT_EQ(m.m_mArea1PosX, 10);
  EXPECT_EQ(m.m_mArea4Height, 44);
  EXPECT_EQ(m.m_Transparency, 2);
  EXPECT_EQ(m.m_Title, QByteArray("414243")) << "the title stays hexadecimal text";
  EXPECT_EQ(m.m_Volume_play, QByteArray("6"));
  // Audio only: the video fields keep the earlier answer's values.
  ASSERT_EQ(d().dealMediaPrivateHideConfigXml("<MediaConfig><Audio><Capture Volume=\"9\"/></Audio><Encode/></MediaConfig>", &m), 0);
  EXPECT_EQ(m.m_Volume_capture, QByteArray("9"));
  // No Video element came, so the picture fields are untouched although the audio field next to
  // them changed from 5 to 9. The stray Encode directly under the root is passed over.
  EXPECT_EQ(m.m_mResolution, QByteArray("1920*1080"));
  // Two MainStream entries: the later wins; another child name fills nothing.
  ASSERT_EQ(d().dealMediaPrivateHideConfigXml(
                "<MediaConfig><Video><Mask><SubStream Area1PosX=\"7\"/><MainStream Area1PosX=\"1\"/>"
                "<MainStream Area1PosX=\"2\"/></Mask><Overlay Enable=\"0\" Transparency=\"3\"/></Video></MediaConfig>",
                &m),
            0);
  // Traced over the three entries: SubStream with 7 is not read, the first MainStream stores 1,
  // the second replaces it with 2.
  EXPECT_EQ(m.m_mArea1PosX, 2);
  // Area4Height was 44 after the first answer. The later MainStream does not name it, so it is
  // stored as 0: a mask entry replaces all its areas, even those it leaves out.
  EXPECT_EQ(m.m_mArea4Height, 0);
  EXPECT_EQ(m.m_Transparency, 3) << "an overlay without children still sets its own values";
  // The three ways to fail keep their own codes: -1 for another root or null text, -2 for the
  // right root without children. They run last so that the comparison after them can show the
  // record still holding 2.
  EXPECT_EQ(d().dealMediaPrivateHideConfigXml("<RESPONSE_PARAM/>", &m), -1);
  EXPECT_EQ(d().dealMediaPrivateHideConfigXml("<MediaConfig/>", &m), -2);
  EXPECT_EQ(d().dealMediaPrivateHideConfigXml(nullptr, &m), -1);
  EXPECT_EQ(m.m_mArea1PosX, 2) << "failures leave the record";
}

// The devices answer in UTF-8; reading the bytes one by one garbled every
// non-ASCII value ("café" became "cafÃ©") and a page writing it back sent it
// doubly encoded. Text that is not UTF-8 still reads byte for byte.
TEST_F(Store, AnswersAreReadAsUtf8WithAnEightBitFallback) {
  // The bytes c3 a9 are é and e5 ae b6 is a three-byte character. Read byte by byte they would
  // give five characters where two are meant, so both a two-byte and a three-byte sequence are
  // tried.
  ASSERT_EQ(parse("<NetworkConfig><WIFIConfig ESSID=\"caf\xc3\xa9 \xe5\xae\xb6\"/></NetworkConfig>", 300), 0);
  EXPECT_EQ(d().wifiConfig.ESSID, "caf\xc3\xa9 \xe5\xae\xb6");
  EXPECT_EQ(QString::fromStdString(d().wifiConfig.ESSID), QString::fromUtf8("caf\xc3\xa9 \xe5\xae\xb6"));
  // A lone e9 opens a three-byte sequence in UTF-8, but a quote follows, so the text is not valid
  // UTF-8 and the fallback applies. As an eight-bit character e9 is é, which the store then holds
  // as c3 a9, the same as for a UTF-8 answer.
  ASSERT_EQ(parse("<NetworkConfig><WIFIConfig ESSID=\"caf\xe9\"/></NetworkConfig>", 300), 0);
  EXPECT_EQ(QString::fromStdString(d().wifiConfig.ESSID), QString::fromUtf8("caf\xc3\xa9"));
  // Null must come back as an empty string and not be dereferenced. QString compares null and
  // empty as equal, so this line does not fix which of the two is returned.
  EXPECT_EQ(RemoteCfgData::decodeAnswer(nullptr), QString());
}

TEST_F(Store, RecordConfiguration) {
  run({
      {"wrong root", 700, "<AlarmConfig><Common LocalEnable=\"1\" StorageSequence=\"1\"/></AlarmConfig>", -1, nullptr},
      {"empty root", 700, "<RecordConfig/>", -2, nullptr},
      {"blocks with and without their keys", 700,
       "<RecordConfig><Common LocalEnable=\"1\"/>"
       "<ScheduleRecord FileFormat=\"mp4\" MediaType=\"AV\" Stream=\"0\"><EnableTimeList>"
       "<Workday Day=\"3\"><TimeSpan StartTime=\"08:00:00\" EndTime=\"12:00:00\"/><TimeSpan StartTime=\"13:00:00\"/></Workday>"
       "<Workday Day=\"7\"/></EnableTimeList></ScheduleRecord>"
       "<MotionDetectRecord PreRecordTime=\"5\" MediaType=\"V\"/><InputAlarmRecord PreRecordTime=\"4\" MediaType=\"V\"/>"
       "<LinkdownCapture PreTakeTime=\"1\" TotalTakeTime=\"0\"/></RecordConfig>",
       0,
       [](RemoteCfgData& d) {
         const RcRecordConfig& r = d.recordConfig;
         // The answer has LocalEnable but no StorageSequence, and the block is skipped. Each block
         // has its own keys, so one may be skipped while its neighbours in the same answer are
         // stored and the result is still 0.
         EXPECT_TRUE(r.m_LocalEnable_rc.empty()) << "Common needs StorageSequence too";
         EXPECT_EQ(r.m_MediaType_rc_sr, "AV");
         // A span is stored as day;start;end. The second one has no EndTime and becomes
         // "3;13:00:00;": the separators stay even when a part is absent, so splitting at the
         // semicolons still gives three parts.
         EXPECT_EQ(r.m_EnableTimeList_rc_sr, QStringList({"3;08:00:00;12:00:00", "3;13:00:00;"}));
         // The single day field is overwritten by each Workday in turn, 3 and then 7, whereas the
         // list carries the day with each span. Day 7 has no span and leaves no trace in the list.
         EXPECT_EQ(r.m_Day_rc_sr, "7") << "a Workday without spans still sets the day";
         EXPECT_TRUE(r.m_PreRecordTime_rc_mdr.empty()) << "motion recording needs RecordTime";
         // The input alarm block sends the same two attributes as the motion block but is accepted
         // without RecordTime, which is stored empty. The key attributes differ between blocks
         // that look alike and cannot be shared.
         EXPECT_EQ(r.m_PreRecordTime_rc_iar, "4");
         EXPECT_TRUE(r.m_RecordTime_rc_iar.empty());
         EXPECT_EQ(r.m_TotalTakeTime_rc_lc, "0");
       }},
      {"a schedule without its keys keeps the list", 700,
       "<RecordConfig><ScheduleRecord FileFormat=\"mp4\"><EnableTimeList/></ScheduleRecord></RecordConfig>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.recordConfig.m_EnableTimeList_rc_sr.size(), 2); }},
      {"two lists: the second", 700,
       "<RecordConfig><ScheduleRecord FileFormat=\"f\" MediaType=\"m\"><EnableTimeList><Workday Day=\"1\">"
       "<TimeSpan StartTime=\"a\" EndTime=\"b\"/></Workday></EnableTimeList><EnableTimeList/></ScheduleRecord></RecordConfig>",
       0, [](RemoteCfgData& d) { EXPECT_TRUE(d.recordConfig.m_EnableTimeList_rc_sr.isEmpty()); }},
  });
}

TEST_F(Store, AlarmConfiguration) {
  // The root passes as AlarmConfig and, with the input alarm, as AlarmConfig1, while alarmconfig
  // is refused. Letter case counts, even though more than one root name is taken.
  run({
      {"lower-case root", 800, "<alarmconfig><MotionDetectAlarm Enable=\"1\"/></alarmconfig>", -1, nullptr},
      {"empty root", 800, "<AlarmConfig/>", -2, nullptr},
      {"input alarm with its actions", 800,
       "<AlarmConfig1><InputAlarm><AlarmChannel PortIndex=\"0\" ChannelType=\"\" TriggerType=\"HIGH-LOW\" Enable=\"1\">"
       "<EnableTimeList><Workday Day=\"1\"><TimeSpan StartTime=\"00:00:00\" EndTime=\"23:59:59\"/>"
       "<TimeSpan StartTime=\"x\" EndTime=\"y\"/></Workday><Workday Day=\"2\"><TimeSpan StartTime=\"08:00:00\"/>"
       "<TimeSpan/></Workday></EnableTimeList>"
       "<AlarmAction><AlarmOutputAction Enable=\"1\" Duration=\"10\"/><PTZAction Enable=\"1\" ActionType=\"2\">"
       "<PresetPosition Interval=\"5\"><PTZPosition PositionIndex=\"3\"/><PTZPosition PositionIndex=\"4\"/>"
       "</PresetPosition></PTZAction></AlarmAction></AlarmChannel></InputAlarm></AlarmConfig1>",
       0,
       [](RemoteCfgData& d) {
         const RcAlarmConfig& a = d.alarmConfig;
         EXPECT_EQ(a.m_TriggerType_ac_ia_ac, "HIGH-LOW");
         // Four TimeSpan elements give four entries in document order, each with the day of its
         // own Workday. The last one has neither time and is kept as "2;;", so an incomplete span
         // still takes up a place in the list.
         EXPECT_EQ(a.m_EnableTimeList_ac_ia_ac,
                   QStringList({"1;00:00:00;23:59:59", "1;x;y", "2;08:00:00;", "2;;"}));
         EXPECT_EQ(a.m_Duration_ac_aa_aoa, "10");
         // Interval sits on PresetPosition, one level below PTZAction, but is stored among the PTZ
         // action's fields. Duration is empty there because PTZAction did not send it; the 10
         // belongs to the output action and has its own field.
         EXPECT_EQ(a.m_Interval_ac_aa_ptz, "5");
         EXPECT_TRUE(a.m_Duration_ac_aa_ptz.empty());
         // There is one field for the position, so of the two PTZPosition elements with 3 and 4
         // the later one remains.
         EXPECT_EQ(a.m_PositionIndex1_ac_aa_ptz, "4");
         // Alarm and recording schedules share this day field. Parsing an 800 answer changes
         // recordConfig as a side effect, so a page that relies on the recording day must not
         // parse an alarm answer in between.
         EXPECT_EQ(d.recordConfig.m_Day_rc_sr, "2") << "the alarm answer's days land in the record group too";
       }},
      {"a channel without ChannelType is skipped whole", 800,
       "<AlarmConfig><InputAlarm><AlarmChannel PortIndex=\"5\" Enable=\"0\"><EnableTimeList/></AlarmChannel></InputAlarm>"
       "<MotionDetectAlarm Enable=\"1\" BlockCount=\"1441810\" Sensitivity=\"3\"><EnableTimeList><Workday Day=\"7\">"
       "<TimeSpan StartTime=\"00:00:00\" EndTime=\"23:59:59\"/></Workday></EnableTimeList><AlarmAction>"
       "<AlarmOutputAction Enable=\"1\" TriggerType=\"LOW\"/><PTZAction Enable=\"1\"/></AlarmAction></MotionDetectAlarm>"
       "</AlarmConfig>",
       0,
       [](RemoteCfgData& d) {
         const RcAlarmConfig& a = d.alarmConfig;
         // The channel sent PortIndex 5 without ChannelType, so the 0 of the previous answer
         // stays. Its empty time list is not applied either, which is why four entries are still
         // counted.
         EXPECT_EQ(a.m_PortIndex_ac_ia_ac, "0");
         EXPECT_EQ(a.m_EnableTimeList_ac_ia_ac.size(), 4);
         EXPECT_EQ(a.m_BlockCount_ac_mda, "1441810");
         EXPECT_TRUE(a.m_BlockConfig_ac_mda.empty());
         EXPECT_EQ(a.m_EnableTimeList_ac_mda, QStringList({"7;00:00:00;23:59:59"}));
         // The motion alarm's output action has fields of its own, so LOW does not overwrite what
         // the input alarm's action stored.
         EXPECT_EQ(a.m_TriggerType_ac_mda_aoa, "LOW");
         EXPECT_EQ(a.m_Enable_ac_aa_ptz, "1") << "the motion alarm's PTZ action is not kept";
       }},
  });
}

TEST_F(Store, CaptureConfiguration) {
  run({
      {"both forms offered: the first", 501,
       "<Video><Encode><EncodeConfig Stream=\"1\" Resolution=\"1920*1080\" EncodeFormat=\"H265\"/>"
       "<EncodeConfig Stream=\" 1\" Resolution=\"wrong\"/><EncodeConfig Resolution=\"none\"/>"
       "<EncodeConfig Stream=\"2\" Resolution=\"640*360\"/><AdvanceEncodeConfig H265plus=\"1\" IvpLowBitrate=\"1\"/></Encode>"
       "<Capture BackLight=\"1\" DayNight=\"2\" VideoFormat=\"PAL\" SaturationCb=\"5\" Brightness=\"\" "
       "IrcutLumaList=\"1,2,3\" IrcutNightStartTime=\"18:00:00\"/>"
       "<AdvacedMediaConfig><ExposureConfig ExposureMode=\"2\" ExposureTime=\"40\"/><LDCConfig enable=\"1\" ratio=\"7\"/>"
       "<DRCConfig Mode=\"1\" DRCStartTime=\"06:00:00\"/><DoubleLight WeightCoefficient=\"3\"/></AdvacedMediaConfig></Video>",
       0,
       [](RemoteCfgData& d) {
         // Of the four entries, the one with Stream " 1" and the one without Stream fill nothing:
         // the stream number is compared as exact text. If the blank were trimmed, "wrong" would
         // have replaced this resolution.
         EXPECT_EQ(d.mainEncode.Resolution, "1920*1080");
         EXPECT_EQ(d.subEncode.Resolution, "640*360");
         EXPECT_EQ(d.advanceEncode.H265plus, "1");
         EXPECT_EQ(d.advanceEncode.IvpLowBitrate, "1");
         // BackLight and DayNight mark the first form of Capture, VideoFormat and SaturationCb the
         // second. This element has all four, and the first form wins.
         EXPECT_EQ(d.capture.DayNight, 2);
         EXPECT_EQ(d.capture.Brightness, 0) << "an empty number gives 0";
         EXPECT_EQ(d.capture.IrcutLumaList, "1,2,3");
         // PAL was sent in the same element but is not stored, since one Capture fills one of the
         // two groups and never both.
         EXPECT_TRUE(d.videoFormatCapture.VideoFormat.empty());
         EXPECT_EQ(d.exposureConfig.ExposureTime, 40);
         EXPECT_EQ(d.ldcConfig.ratio, 7);
         EXPECT_EQ(d.drcConfig.DRCStartTime, "06:00:00");
         EXPECT_EQ(d.doubleLight.WeightCoefficient, 3);
       }},
      {"second form; reset groups; encoding kept", 501,
       "<Video><Capture VideoFormat=\"NTSC\" SaturationCb=\"9\" XOffset=\"4\"/>"
       "<AdvancedMediaConfig><AEConfig AEStep=\"5\"/></AdvancedMediaConfig></Video>",
       0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.videoFormatCapture.VideoFormat, "NTSC");
         EXPECT_EQ(d.videoFormatCapture.XOffset, 4);
         // The ratio was 7 after the first answer. This one holds no LDCConfig, and the group is
         // back at 0 instead of keeping its value, which sets it apart from the encoding and image
         // groups compared below.
         EXPECT_EQ(d.ldcConfig.ratio, 0) << "lens correction is reset by every answer";
         EXPECT_EQ(d.aeConfig.AEStep, 0) << "only the devices' spelling AdvacedMediaConfig is read";
         // No Encode element came, and the Capture was of the second form, so neither mainEncode
         // nor capture was written. Their values are still those of the first answer.
         EXPECT_EQ(d.mainEncode.Resolution, "1920*1080");
         EXPECT_EQ(d.capture.DayNight, 2);
       }},
      {"neither form", 501, "<Video><Capture BackLight=\"1\"/></Video>", 0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.capture.BackLight, 1) << "kept from the first answer";
         // NTSC from the case before is gone, though this answer had no second form to replace it.
         // The video format group is emptied when an answer is read, while the image group is left
         // standing.
         EXPECT_TRUE(d.videoFormatCapture.VideoFormat.empty());
       }},
      {"wrong case of the root", 501, "<video/>", -1, nullptr},
      {"empty", 501, "<Video/>", -2, nullptr},
  });
}

TEST_F(Store, FaceRecognitionAndParabola) {
  run({
      {"face without Enable", 1407, "<HumanFaceRecognition DetectionSens=\"50\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_TRUE(d.humanFaceRecognition.DetectionSens.isEmpty()); }},
      {"face", 1407,
       "<HumanFaceRecognition Enable=\"1\" DefDetectionSens=\"60\" LineCoordinatesNum=\"2\" "
       "LineCoordinates=\"[0,0],[1600,900]\" AnalysisPeriod=\"[0:0:0-23:59:59]\"/>",
       0,
       [](RemoteCfgData& d) {
         // The default sensitivity and the current one are separate fields. The answer sends just
         // the default, 60, and the current one stays empty instead of falling back to it.
         EXPECT_EQ(d.humanFaceRecognition.DefDetectionSens, QString("60"));
         EXPECT_EQ(d.humanFaceRecognition.LineCoordinates, QString("[0,0],[1600,900]"));
         EXPECT_TRUE(d.humanFaceRecognition.DetectionSens.isEmpty());
       }},
      {"face: only Enable empties the rest", 1407, "<HumanFaceRecognition Enable=\"0\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_TRUE(d.humanFaceRecognition.AnalysisPeriod.isEmpty()); }},
      {"face of another root", 1407, "<config Enable=\"1\"/>", -1, nullptr},
      {"parabola: the second element wins", 1429,
       "<config algorithmId=\"HA\"><highAltitudeParabolic Enable=\"1\" DetectionSens=\"3\"/>"
       "<highAltitudeParabolic Enable=\"2\" DetectionSens=\"\" LineCoordinatesNum=\"4\" "
       "LineCoordinates=\"[1,2],[3,4],[5,6],[7,8],\"/></config>",
       0,
       [](RemoteCfgData& d) {
         // Both elements write to one group, the second over the first. Its empty DetectionSens
         // turns the earlier 3 into 0: a later element replaces the whole group and does not fill
         // gaps from the one before.
         EXPECT_EQ(d.highAltitudeParabolic.Enable, 2);
         EXPECT_EQ(d.highAltitudeParabolic.DetectionSens, 0);
         // The point list is kept as sent, trailing comma included. A reader that splits it has to
         // expect an empty piece at the end.
         EXPECT_EQ(d.highAltitudeParabolic.LineCoordinates, QString("[1,2],[3,4],[5,6],[7,8],"));
       }},
      {"parabola with an empty algorithm", 1429, "<config algorithmId=\"\"><highAltitudeParabolic Enable=\"5\"/></config>",
       -1, [](RemoteCfgData& d) { EXPECT_EQ(d.highAltitudeParabolic.Enable, 2); }},
      {"parabola without children", 1429, "<config algorithmId=\"HA\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_EQ(d.highAltitudeParabolic.LineCoordinatesNum, 4); }},
  });
}

TEST_F(Store, RegionDetectionAndVehicleAnalysis) {
  run({
      {"cross boundary only", 1402,
       "<SmartConfig><CrossBoundaryDetection Enable=\"1\" LineCoordinatesNum=\"2\" LineCoordinates=\"[1,1],[2,2]\"/>"
       "</SmartConfig>",
       0,
       [](RemoteCfgData& d) {
         // Counts are stored as text in this group, whereas the parabola group holds the same kind
         // of count as a number.
         EXPECT_EQ(d.crossBoundaryDetection.LineCoordinatesNum, "2");
         EXPECT_EQ(d.crossBoundaryDetection.LineCoordinates, "[1,1],[2,2]");
         EXPECT_TRUE(d.regionDetection.Enable.empty());
       }},
      {"both, each its own values", 1402,
       "<SmartConfig><RegionDetection Enable=\"0\" DetectionSens=\"10\" DefAudioScheduleMode=\"2\"/>"
       "<CrossBoundaryDetection DetectionSens=\"90\"/></SmartConfig>",
       0,
       [](RemoteCfgData& d) {
         // The sensitivities 10 and 90 use the same attribute name in sibling elements, and each
         // must reach its own group; a search by attribute name over the whole answer would mix
         // them up.
         EXPECT_EQ(d.regionDetection.DetectionSens, "10");
         EXPECT_EQ(d.regionDetection.DefAudioScheduleMode, "2");
         EXPECT_EQ(d.crossBoundaryDetection.DetectionSens, "90");
         // The earlier answer had set this switch to 1. The element now comes without Enable and
         // is read all the same, which empties the field. For the vehicle analysis below, an
         // absent Enable stops the reading instead.
         EXPECT_TRUE(d.crossBoundaryDetection.Enable.empty());
       }},
      {"empty", 1402, "<SmartConfig/>", -2, nullptr},
      {"another root", 1402, "<RecordConfig><RegionDetection/></RecordConfig>", -1, nullptr},
      {"vehicle without Enable", 1404, "<VehicleAnalysis VirtualLoopEnable=\"1\"/>", 0,
       [](RemoteCfgData& d) { EXPECT_TRUE(d.vehicleAnalysis.VirtualLoopEnable.isEmpty()); }},
      {"vehicle, children not read", 1404,
       "<VehicleAnalysis Enable=\"1\" StrongLightSupprSensRange=\"0,100\"><x AlarmTime=\"5\"/></VehicleAnalysis>", 0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.vehicleAnalysis.Enable, QString("1"));
         EXPECT_EQ(d.vehicleAnalysis.StrongLightSupprSensRange, QString("0,100"));
         // AlarmTime was sent on a child element, not on the root. Just the root's own attributes
         // are taken, so the field stays empty.
         EXPECT_TRUE(d.vehicleAnalysis.AlarmTime.isEmpty());
       }},
  });
}

TEST_F(Store, VehicleShape) {
  // Null text has a code of its own here, -3, where the parsers listed in NullEmptyAndBrokenTexts
  // give -1. A caller that looks for -1 alone would not recognise it.
  EXPECT_EQ(parse(nullptr, 1412), -3);
  run({
      {"push time first, then the rules", 1412,
       "<SmartConfig><VehicleShapeAlarmPushTime OfflinePush=\"1\" AlarmStartTime=\"08:00:00\"/>"
       "<VehicleRegion Enable=\"1\" LineCoordinatesNum=\"0\"/><VehicleCrossBoundary Enable=\"0\" "
       "LineCoordinates=\"(0,0),(9,9)\"/></SmartConfig>",
       0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.vehicleShapePushTime.OfflinePush, QString("1"));
         EXPECT_EQ(d.vehicleRegion.LineCoordinatesNum, "0");
         EXPECT_TRUE(d.vehicleRegion.LineCoordinates.empty());
         // The coordinates are written with round brackets and without a count, and they are
         // stored as they come. The list is measured against its count, so with no count there is
         // nothing it can fall short of.
         EXPECT_EQ(d.vehicleCrossBoundary.LineCoordinates, "(0,0),(9,9)");
       }},
      {"region only: cross rule kept, push time emptied", 1412,
       "<SmartConfig><VehicleRegion Enable=\"0\"/></SmartConfig>", 0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.vehicleCrossBoundary.LineCoordinates, "(0,0),(9,9)");
         // The push time is reset by an answer that does not hold it, while the crossing rule
         // beside it is kept. The following case shows that a root without children gives -2
         // before either happens.
         EXPECT_TRUE(d.vehicleShapePushTime.OfflinePush.isEmpty());
       }},
      {"empty root keeps everything", 1412, "<SmartConfig/>", -2, nullptr},
      {"lower case", 1412, "<smartconfig><VehicleRegion/></smartconfig>", -1, nullptr},
  });
}

TEST_F(Store, HumanFormDetectionAndHumanoidAlarm) {
  run({
      {"detection with push time", 1417,
       "<SmartConfig><HumanFormDetection Enable=\"1\" LightAlarmPeriod=\"[8:0:0-18:0:0]\" AudioAlarmFileSize=\"12\"/>"
       "<HumanDetectAlarmPushTime OfflinePush=\"1\" AlarmStartTime=\"01:00:00\"/></SmartConfig>",
       0,
       [](RemoteCfgData& d) {
         EXPECT_EQ(d.humanFormDetection.LightAlarmPeriod, "[8:0:0-18:0:0]");
         EXPECT_TRUE(d.humanFormDetection.ShowAlarmCount.empty());
         // This flag tells whether the latest answer held the push time element. The texts cannot
         // tell that, because they are not emptied when the element is absent, as the next case
         // shows.
         EXPECT_TRUE(d.humanDetectAlarmPushTime.present);
         EXPECT_EQ(d.humanDetectAlarmPushTime.AlarmStartTime, QString("01:00:00"));
       }},
      {"detection only: push time not present, its texts kept", 1417,
       "<SmartConfig><HumanFormDetection Enable=\"0\"/></SmartConfig>", 0,
       [](RemoteCfgData& d) {
         EXPECT_FALSE(d.humanDetectAlarmPushTime.present);
         EXPECT_EQ(d.humanDetectAlarmPushTime.OfflinePush, QString("1"));
       }},
      {"another root clears the flag only", 1417, "<HumanAlarmConfig/>", -1, nullptr},
      {"humanoid alarm", 1522,
       "<HumanAlarmConfig><HumanAlarm Enable=\"\" DetectionSens=\"3\"/><LightAlarm Enable=\"1\" duration=\"30\" "
       "AlarmStartTime=\"wrong name\" AlarmEndTime0=\"06:00:00\"/><TrackAlarm Enable=\"1\" CenterMode=\"2\" "
       "AlarmStartTime0=\"wrong name\" AlarmEndTime3=\"23:00:00\"/><IoAlarm Enable=\"1\" AlarmStartTime0=\"02:00:00\"/>"
       "<AlarmPushTime ScheduleMode=\"2\" AlarmStartTime=\"03:00:00\"/><AudioAlarm AlarmTimes=\"5\"/></HumanAlarmConfig>",
       0,
       [](RemoteCfgData& d) {
         // Enable was sent as empty text and reads 0, the same as an absent number. The groups of
         // this answer hold ints, so the two cannot be told apart afterwards.
         EXPECT_EQ(d.humanAlarm.Enable, 0);
         EXPECT_EQ(d.humanAlarm.DetectionSens, 3);
         EXPECT_EQ(d.lightAlarm.duration, 30);
         // The start and end times are numbered, and the naming differs per group: the light
         // alarm's first start is AlarmStartTime0, the tracking alarm's is AlarmStartTime without
         // a digit. The answer sends each under the other's name, and both must stay empty.
         EXPECT_TRUE(d.lightAlarm.AlarmStartTime0.isEmpty());
         EXPECT_EQ(d.lightAlarm.AlarmEndTime0, QString("06:00:00"));
         EXPECT_TRUE(d.trackAlarm.hasCenterMode);
         EXPECT_EQ(d.trackAlarm.CenterMode, 2);
         EXPECT_TRUE(d.trackAlarm.AlarmStartTime.isEmpty());
         EXPECT_EQ(d.trackAlarm.AlarmEndTime3, QString("23:00:00"));
         EXPECT_EQ(d.ioAlarm.AlarmStartTime0, QString("02:00:00"));
         EXPECT_EQ(d.alarmPushTime.ScheduleMode, 2);
         EXPECT_EQ(d.audioAlarm.AlarmTimes, 5);
       }},
      {"tracking without CenterMode", 1522, "<HumanAlarmConfig><TrackAlarm Enable=\"0\"/></HumanAlarmConfig>", 0,
       [](RemoteCfgData& d) {
         // CenterMode 0 alone would be ambiguous, so the flag says whether the attribute was sent.
         // The 2 from the case before is replaced by 0 because TrackAlarm itself did come.
         EXPECT_FALSE(d.trackAlarm.hasCenterMode);
         EXPECT_EQ(d.trackAlarm.CenterMode, 0);
         EXPECT_EQ(d.lightAlarm.duration, 30) << "groups without their element keep their values";
       }},
      {"empty root", 1522, "<HumanAlarmConfig/>", 0, nullptr},
      {"another root", 1522, "<SmartConfig/>", -1, nullptr},
  });
  // An empty root of 1417 returns 0 too.
  EXPECT_EQ(parse("<SmartConfig/>", 1417), 0);
}

// Damaged answers, as a device or link may deliver them (cut anywhere, bytes
// that are neither XML nor UTF-8): every parser returns a result code, and a
// cut answer is never taken for a good one.
TEST_F(Store, EveryParserSurvivesDamagedAnswers) {
  // Each sample has to be an answer its parser accepts with 0, with the key attributes it asks
  // for. A sample that was refused even when whole would make the cuts below prove nothing.
  const std::pair<int, const char*> samples[] = {
      {202, "<TimeConfig Timezone=\"8\"><DST Enable=\"1\" Delta=\"60\"/></TimeConfig>"},
      {206, "<MaintainConfig Enable=\"1\" Day=\"7\"/>"},
      {300, "<NetworkConfig><LANConfig IPAddress=\"1.2.3.4\"/><P2PConfig Enable=\"1\"/></NetworkConfig>"},
      {305, "<LANConfig MacAddress=\"m\" Gateway=\"g\"/>"},
      {306, "<WIFIConfig MacAddress=\"m\" Version=\"1\"><PingWatchConfig/></WIFIConfig>"},
      {315, "<P2PConfig Enable=\"1\" SyncTime=\"1\" Passwd=\"x\"/>"},
      {316, "<GB28181 Enable=\"1\" ServerName=\"a&b\"/>"},
      {501, "<Video><Encode><EncodeConfig Stream=\"1\"/></Encode><Capture BackLight=\"1\" DayNight=\"1\"/></Video>"},
      {600, "<MediaStreamConfig><StreamAccess RTPPacketSize=\"1400\"/></MediaStreamConfig>"},
      {700, "<RecordConfig><ScheduleRecord FileFormat=\"f\" MediaType=\"m\"><EnableTimeList><Workday Day=\"1\">"
            "<TimeSpan StartTime=\"a\" EndTime=\"b\"/></Workday></EnableTimeList></ScheduleRecord></RecordConfig>"},
      {800, "<AlarmConfig><MotionDetectAlarm Enable=\"1\"><EnableTimeList><Workday Day=\"2\"><TimeSpan/></Workday>"
            "</EnableTimeList></MotionDetectAlarm></AlarmConfig>"},
      {1026, "<RESPONSE_PARAM><WIRE_NETWORK IPType=\"STATIC\"/><CLOUD ID=\"c\"/></RESPONSE_PARAM>"},
      {1050, "<RESPONSE_PARAM><WifiAp Ssid=\"s\" Quality=\"9\"/></RESPONSE_PARAM>"},
      {1201, "<HardwareConfig LightMode=\"1\"/>"},
      {1402, "<SmartConfig><RegionDetection Enable=\"1\"/></SmartConfig>"},
      {1412, "<SmartConfig><VehicleRegion Enable=\"1\"/><VehicleShapeAlarmPushTime/></SmartConfig>"},
      {1417, "<SmartConfig><HumanFormDetection Enable=\"1\"/></SmartConfig>"},
      {1429, "<config algorithmId=\"HA\"><highAltitudeParabolic Enable=\"1\"/></config>"},
      {1522, "<HumanAlarmConfig><TrackAlarm CenterMode=\"1\"/></HumanAlarmConfig>"},
  };
  for (const auto& s : samples) {
    const std::string full = s.second;
    // Checks that the uncut text gives 0 before it is cut up. The store is not cleared between the
    // rounds; just the result codes are judged here, not the fields.
    ASSERT_EQ(parse(full.c_str(), s.first), 0) << s.first;
    // Runs over each proper prefix: a cut of 0 gives the empty text, the last one drops just the
    // final >. The whole text is not among them, so none of these pieces may give 0.
    for (size_t cut = 0; cut < full.size(); ++cut) {
      const std::string part = full.substr(0, cut);
      const int r = parse(part.c_str(), s.first);
      // Either code is right because it depends on the parser: 1201 gives -2 for text that cannot
      // be read, where others give -1.
      EXPECT_TRUE(r == -1 || r == -2) << s.first << " cut at " << cut << " gave " << r;
      // The tail adds what XML does not allow: the bytes ff and fe, which do not occur in UTF-8,
      // an opening < and a bare ampersand without their rest, and the control character 01.
      const std::string damaged = part + "\xff\xfe<&\x01";
      const int d = parse(damaged.c_str(), s.first);
      EXPECT_TRUE(d == -1 || d == -2) << s.first << " damaged at " << cut << " gave " << d;
    }
  }
}

// The analysis pages write each schedule and point list back with its count,
// and the record and alarm pages their time span lists whole: an answer
// whose list holds fewer entries than its count names, or more than a page
// holds, is not read, and the store keeps what it had.
TEST_F(Store, ListsNotWholeAreNotRead) {
  // Puts the attributes under test on the region and adds a crossing line whose count of 2 matches
  // its two points. The outcome then depends on the region's lists alone.
  auto region = [](const QString& attrs) {
    return "<SmartConfig><RegionDetection Enable=\"1\" " + attrs +
           "/><CrossBoundaryDetection Enable=\"0\" LineCoordinatesNum=\"2\" LineCoordinates=\"[799,0],[799,899],\"/>"
           "</SmartConfig>";
  };
  const QString four = "LineCoordinatesNum=\"4\" LineCoordinates=\"[1,1],[9,1],[9,9],[1,9],\"";
  // Gives n points with a comma after each, so points(2) is "[1,1],[2,2],". This is the trailing
  // comma form that the comparisons elsewhere in this file accept as whole.
  auto points = [](int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QString("[%1,%1],").arg(i + 1);
    return s;
  };
  // Puts n spans into a single Workday. The hour is i % 24 padded to two digits, so span 24 starts
  // at 00:00:00 again and the list can grow past 24 with well-formed times; arg() fills both
  // places marked %1.
  auto spans = [](int n) {
    QString s;
    for (int i = 0; i < n; ++i)
      s += QString("<TimeSpan StartTime=\"%1:00:00\" EndTime=\"%1:30:00\"/>").arg(i % 24, 2, 10, QChar('0'));
    return "<EnableTimeList><Workday Day=\"1\">" + s + "</Workday></EnableTimeList>";
  };
  // Count and list are compared one way: a count of 1 with two points is read, a count of 4 with
  // three is not. Each list also has its own upper limit, so three points for a line or five for
  // the parabola are refused even though count and list agree. Time spans carry no count and are
  // bounded by kRcMaxTimeSpans alone.
  const struct {
    const char* what;
    int code;
    QString xml;
    int result;
  } cases[] = {
      // Whole lists.
      {"region of four corners, two light slots", 1402,
       region(four + " LightAlarmPeriodNum=\"2\" LightAlarmPeriod=\"[08:00:00-12:00:00],[13:00:00-18:00:00]\""), 0},
      {"a point list longer than its count, as the pages write it", 1402,
       region("LineCoordinatesNum=\"1\" LineCoordinates=\"[800,225],[0,0],\""), 0},
      {"no points, no slots", 1402, region("LineCoordinatesNum=\"0\" LineCoordinates=\"\" LightAlarmPeriodNum=\"0\""), 0},
      {"eight corners", 1402, region("LineCoordinatesNum=\"8\" LineCoordinates=\"" + points(8) + "\""), 0},
      {"four slots", 1417,
       "<SmartConfig><HumanFormDetection Enable=\"1\" AudioAlarmPeriodNum=\"4\" AudioAlarmPeriod=\"[1:0:0-2:0:0],"
       "[3:0:0-4:0:0],[5:0:0-6:0:0],[7:0:0-8:0:0],\"/></SmartConfig>",
       0},
      {"24 time spans", 800, "<AlarmConfig><MotionDetectAlarm Enable=\"1\">" + spans(24) + "</MotionDetectAlarm></AlarmConfig>", 0},
      // The pages add no more than 24 by hand, but show and save a device's
      // longer list whole.
      {"30 motion time spans", 800,
       "<AlarmConfig><MotionDetectAlarm Enable=\"1\">" + spans(30) + "</MotionDetectAlarm></AlarmConfig>", 0},
      {"as many time spans as the client takes", 800,
       "<AlarmConfig><MotionDetectAlarm Enable=\"1\">" + spans(kRcMaxTimeSpans) + "</MotionDetectAlarm></AlarmConfig>", 0},
      // Fewer entries than the count names.
      {"four corners counted, three sent", 1402,
       region("LineCoordinatesNum=\"4\" LineCoordinates=\"[1,1],[9,1],[9,9],\""), kRcListNotWhole},
      {"corners that are no points", 1402, region("LineCoordinatesNum=\"2\" LineCoordinates=\"(1,1),(2,2)\""),
       kRcListNotWhole},
      {"two light slots counted, one sent", 1402,
       region(four + " LightAlarmPeriodNum=\"2\" LightAlarmPeriod=\"[08:00:00-18:00:00],\""), kRcListNotWhole},
      {"a slot without its end", 1402, region(four + " AudioAlarmPeriodNum=\"1\" AudioAlarmPeriod=\"[08:00:00],\""),
       kRcListNotWhole},
      {"a line of three points", 1402,
       "<SmartConfig><CrossBoundaryDetection Enable=\"1\" LineCoordinatesNum=\"3\" "
       "LineCoordinates=\"[1,1],[2,2],[3,3],\"/></SmartConfig>",
       kRcListNotWhole},
      {"licence plate schedule", 1404,
       "<VehicleAnalysis Enable=\"1\" LineCoordinatesNum=\"2\" LineCoordinates=\"[1,1],[9,9]\" AnalysisPeriodNum=\"2\" "
       "AnalysisPeriod=\"[00:00:00-23:59:59],\"/>",
       kRcListNotWhole},
      {"face area of one corner", 1407,
       "<HumanFaceRecognition Enable=\"1\" LineCoordinatesNum=\"2\" LineCoordinates=\"[1,1]\"/>", kRcListNotWhole},
      {"vehicle region", 1412,
       "<SmartConfig><VehicleRegion Enable=\"1\" LineCoordinatesNum=\"3\" LineCoordinates=\"[1,1],[2,2],\"/></SmartConfig>",
       kRcListNotWhole},
      {"humanoid light slots", 1417,
       "<SmartConfig><HumanFormDetection Enable=\"1\" LightAlarmPeriodNum=\"3\" "
       "LightAlarmPeriod=\"[1:0:0-2:0:0],[3:0:0-4:0:0],\"/></SmartConfig>",
       kRcListNotWhole},
      {"parabola area", 1429,
       "<config algorithmId=\"HA\"><highAltitudeParabolic Enable=\"1\" LineCoordinatesNum=\"4\" "
       "LineCoordinates=\"[1,1],[2,2],[3,3],\"/></config>",
       kRcListNotWhole},
      // A count that is no number names no list.
      {"a light slot count that is no number", 1402,
       region(four + " LightAlarmPeriodNum=\"2x\" LightAlarmPeriod=\"[08:00:00-12:00:00],[13:00:00-18:00:00]\""),
       kRcCountUnreadable},
      {"a corner count that is no number", 1402,
       region("LineCoordinatesNum=\"four\" LineCoordinates=\"[1,1],[9,1],[9,9],[1,9],\""), kRcCountUnreadable},
      {"humanoid audio slot count", 1417,
       "<SmartConfig><HumanFormDetection Enable=\"1\" AudioAlarmPeriodNum=\"1.0\" AudioAlarmPeriod=\"[1:0:0-2:0:0],\"/>"
       "</SmartConfig>",
       kRcCountUnreadable},
      {"parabola corner count", 1429,
       "<config algorithmId=\"HA\"><highAltitudeParabolic Enable=\"1\" LineCoordinatesNum=\"4;\" "
       "LineCoordinates=\"[1,1],[2,2],[3,3],[4,4],\"/></config>",
       kRcCountUnreadable},
      // More than a page holds.
      {"nine corners", 1402, region("LineCoordinatesNum=\"9\" LineCoordinates=\"" + points(9) + "\""), kRcListNotWhole},
      {"five slots", 1417,
       "<SmartConfig><HumanFormDetection Enable=\"1\" AudioAlarmPeriodNum=\"5\" AudioAlarmPeriod=\"[1:0:0-2:0:0],"
       "[3:0:0-4:0:0],[5:0:0-6:0:0],[7:0:0-8:0:0],[9:0:0-10:0:0],\"/></SmartConfig>",
       kRcListNotWhole},
      {"a parabola area of five points", 1429,
       "<config algorithmId=\"HA\"><highAltitudeParabolic Enable=\"1\" LineCoordinatesNum=\"5\" LineCoordinates=\"" +
           points(5) + "\"/></config>",
       kRcListNotWhole},
      {"motion time spans past the bound", 800,
       "<AlarmConfig><MotionDetectAlarm Enable=\"1\">" + spans(kRcMaxTimeSpans + 1) + "</MotionDetectAlarm></AlarmConfig>", kRcListTooLong},
      {"input alarm time spans past the bound", 800,
       "<AlarmConfig><InputAlarm><AlarmChannel PortIndex=\"0\" ChannelType=\"0\">" + spans(kRcMaxTimeSpans + 1) +
           "</AlarmChannel></InputAlarm></AlarmConfig>",
       kRcListTooLong},
      {"recording time spans past the bound", 700,
       "<RecordConfig><ScheduleRecord FileFormat=\"0\" MediaType=\"0\" Stream=\"1\">" + spans(kRcMaxTimeSpans + 1) +
           "</ScheduleRecord></RecordConfig>",
       kRcListTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Unlike run(), this loop starts each case from an emptied store, so the cases are independent
    // and may be reordered. The markers have to be set after it, or they would be wiped.
    d().clear();
    // What an earlier answer brought stays when this one is not read.
    d().regionDetection.LineCoordinates = d().humanFormDetection.LightAlarmPeriod = "kept";
    d().vehicleAnalysis.AnalysisPeriod = d().humanFaceRecognition.LineCoordinates = QStringLiteral("kept");
    d().vehicleRegion.LineCoordinates = "kept";
    d().highAltitudeParabolic.LineCoordinates = QStringLiteral("kept");
    d().alarmConfig.m_Enable_ac_mda = d().recordConfig.m_Stream_rc_sr = "kept";
    // The byte array made by toUtf8() lives until the end of this statement, which is as long as
    // the parser needs the pointer. Keeping the pointer in a variable and parsing in a later
    // statement would read freed memory.
    const int result = parse(c.xml.toUtf8().constData(), c.code);
    EXPECT_EQ(result, c.result);
    // An answer that was read has replaced one of the markers, so the checks below hold for
    // refused ones alone. This relies on the refusal codes being negative.
    if (result >= 0) continue;
    // The markers of all groups are compared after each refusal, not just those of the code under
    // test, so a parser that wrote into a foreign group would show up too.
    EXPECT_EQ(d().regionDetection.LineCoordinates, "kept");
    EXPECT_EQ(d().humanFormDetection.LightAlarmPeriod, "kept");
    EXPECT_EQ(d().vehicleAnalysis.AnalysisPeriod, QStringLiteral("kept"));
    EXPECT_EQ(d().humanFaceRecognition.LineCoordinates, QStringLiteral("kept"));
    EXPECT_EQ(d().vehicleRegion.LineCoordinates, "kept");
    EXPECT_EQ(d().highAltitudeParabolic.LineCoordinates, QStringLiteral("kept"));
    EXPECT_EQ(d().alarmConfig.m_Enable_ac_mda, "kept");
    EXPECT_EQ(d().recordConfig.m_Stream_rc_sr, "kept");
    // clear() left this list empty, and it must still be so: when the spans exceed the bound, the
    // ones up to it are not stored either. A shortened list would look whole to a page, which
    // would write it back.
    EXPECT_TRUE(d().alarmConfig.m_EnableTimeList_ac_mda.isEmpty());
  }
}

TEST_F(Store, GarbledNumberSettingsAreNotRead) {
  // The analysis, humanoid alarm, motion, video and GB28181 pages show these
  // settings on their combos and sliders and write them all back: a number the device
  // garbled is not taken as 0. A field a model lacks (absent or empty) still
  // reads as before, and a well-formed number is read as sent.
  using Field = std::function<QString(RemoteCfgData&)>;
  // Each of these picks the one field a case watches and turns it into a QString, whether the
  // store holds it as std::string, QString or int. That lets one table compare them all.
  const Field regionSens = [](RemoteCfgData& s) { return QString::fromStdString(s.regionDetection.DetectionSens); };
  const Field crossEnable = [](RemoteCfgData& s) { return QString::fromStdString(s.crossBoundaryDetection.Enable); };
  const Field plateSens = [](RemoteCfgData& s) { return s.vehicleAnalysis.StrongLightSupprSens; };
  const Field faceTime = [](RemoteCfgData& s) { return s.humanFaceRecognition.AlarmTime; };
  const Field vehicleLight = [](RemoteCfgData& s) { return QString::fromStdString(s.vehicleRegion.LightAlarmEnable); };
  const Field vehiclePush = [](RemoteCfgData& s) { return s.vehicleShapePushTime.OfflinePush; };
  const Field formAudio = [](RemoteCfgData& s) { return QString::fromStdString(s.humanFormDetection.AudioScheduleMode); };
  // A number field cannot hold the word "kept", so for those the marker is 77 and the comparison
  // uses the text "77".
  const Field parabolaSens = [](RemoteCfgData& s) { return QString::number(s.highAltitudeParabolic.DetectionSens); };
  const Field lightDuration = [](RemoteCfgData& s) { return QString::number(s.lightAlarm.duration); };
  const Field trackCenter = [](RemoteCfgData& s) { return QString::number(s.trackAlarm.CenterMode); };
  const Field motionSens = [](RemoteCfgData& s) { return QString::fromStdString(s.alarmConfig.m_Sensitivity_ac_mda); };
  const Field motionNight = [](RemoteCfgData& s) {
    return QString::fromStdString(s.alarmConfig.m_NightAlarmThreshold_ac_mda);
  };
  auto region = [](const QString& attrs) { return "<SmartConfig><RegionDetection " + attrs + "/></SmartConfig>"; };
  auto form = [](const QString& attrs) { return "<SmartConfig><HumanFormDetection Enable=\"1\" " + attrs + "/></SmartConfig>"; };
  auto parabola = [](const QString& attrs) {
    return "<config algorithmId=\"HA\"><highAltitudeParabolic " + attrs + "/></config>";
  };
  auto motion = [](const QString& attrs) {
    return "<AlarmConfig><MotionDetectAlarm Enable=\"1\" " + attrs + "/></AlarmConfig>";
  };
  auto video = [](const QString& parts) { return "<Video>" + parts + "</Video>"; };
  const Field brightness = [](RemoteCfgData& s) { return QString::number(s.capture.Brightness); };
  const Field exposure = [](RemoteCfgData& s) { return QString::number(s.exposureConfig.ExposureTime); };
  // Used with a garbled WDRMode: the main stream's resolution comes earlier in the same answer and
  // is fine by itself, yet it must not be stored. The numbers have to be judged before the first
  // field is written.
  const Field resolution = [](RemoteCfgData& s) { return QString::fromStdString(s.mainEncode.Resolution); };
  const Field lightVal = [](RemoteCfgData& s) { return QString::number(s.lightConfig.LightVal); };
  const Field iotOn = [](RemoteCfgData& s) { return QString::number(s.iotLightConfig.IotLightOnSensitivity); };
  // Watches the port while the switch or the stream number is garbled. The 5060 sent beside them
  // is well-formed, so finding "kept" shows that the whole group was refused and not just the bad
  // field.
  const Field gbPort = [](RemoteCfgData& s) { return s.sipPlatformConfig.DevPort; };
  const QString kept = "kept";  // an earlier answer's value, or 77 for a number field
  // The rule in numbers: 2147483647 is read, while -2147483649 and 4294967296 lie outside int and
  // are refused; " 40 " gives 40, but "5 0", "1.5", "0x10" and "1e9" do not count as numbers.
  // Empty or blank text is no error and gives 0, or empty text in a text field.
  const struct {
    const char* what;
    int code;
    QString xml;
    Field field;
    QString read;  // the field after the answer; kept (or 77) when the answer is not read
  } cases[] = {
      // Garbled: the answer is not read, what an earlier one brought stays.
      {"region sensitivity with a suffix", 1402, region("Enable=\"1\" DetectionSens=\"2x\""), regionSens, kept},
      {"line switch as a word", 1402,
       "<SmartConfig><CrossBoundaryDetection Enable=\"abc\" LineCoordinatesNum=\"2\" "
       "LineCoordinates=\"[1,1],[2,2],\"/></SmartConfig>",
       crossEnable, kept},
      {"licence plate sensitivity in exponent form", 1404,
       "<VehicleAnalysis Enable=\"1\" StrongLightSupprSens=\"1e9\"/>", plateSens, kept},
      {"face alarm time past int", 1407, "<HumanFaceRecognition Enable=\"1\" AlarmTime=\"4294967296\"/>", faceTime,
       kept},
      {"vehicle light switch", 1412,
       "<SmartConfig><VehicleRegion Enable=\"1\" LightAlarmEnable=\"on\"/></SmartConfig>", vehicleLight, kept},
      {"vehicle push switch", 1412,
       "<SmartConfig><VehicleShapeAlarmPushTime OfflinePush=\"1;\" ScheduleMode=\"0\"/></SmartConfig>", vehiclePush,
       kept},
      {"human form audio mode", 1417, form("AudioScheduleMode=\"1.5\""), formAudio, kept},
      {"human form push mode", 1417,
       "<SmartConfig><HumanFormDetection Enable=\"1\" AudioScheduleMode=\"2\"/>"
       "<HumanDetectAlarmPushTime OfflinePush=\"1\" ScheduleMode=\"x\"/></SmartConfig>",
       formAudio, kept},
      {"parabola sensitivity", 1429, parabola("Enable=\"1\" DetectionSens=\"5 0\""), parabolaSens, "77"},
      {"humanoid light duration", 1522, "<HumanAlarmConfig><LightAlarm Enable=\"1\" duration=\"ten\"/></HumanAlarmConfig>",
       lightDuration, "77"},
      {"humanoid track centre mode", 1522,
       "<HumanAlarmConfig><TrackAlarm Enable=\"1\" CenterMode=\"-\"/></HumanAlarmConfig>", trackCenter, "77"},
      {"image brightness with a suffix", 501, video("<Capture BackLight=\"1\" DayNight=\"2\" Brightness=\"50x\"/>"),
       brightness, "77"},
      {"exposure time past int", 501,
       video("<AdvacedMediaConfig><ExposureConfig ExposureMode=\"1\" ExposureTime=\"-2147483649\"/></AdvacedMediaConfig>"),
       exposure, "77"},
      {"wide dynamic range mode", 501,
       video("<Encode><EncodeConfig Stream=\"1\" Resolution=\"1920*1080\"/><AdvanceEncodeConfig WDRMode=\"auto\"/>"
             "</Encode>"),
       resolution, kept},
      {"motion sensitivity", 800, motion("Sensitivity=\"0x10\""), motionSens, kept},
      {"light value with a unit", 1300, "<LightConfig LightMode=\"1\" LightCtrl=\"0\" LightVal=\"50%\"/>", lightVal, "77"},
      {"IoT light sensitivity", 1520,
       "<RESPONSE_PARAM IotLightMode=\"2\" IotLightOnSensitivity=\"high\" IotLightOffSensitivity=\"3\"/>", iotOn,
       "77"},
      {"GB28181 switch", 316, "<GB28181 Enable=\"true\" DevPort=\"5060\" StreamIdx=\"0\"/>", gbPort, kept},
      {"GB28181 stream", 316, "<GB28181 Enable=\"1\" DevPort=\"5060\" StreamIdx=\"main\"/>", gbPort, kept},
      {"motion night threshold", 800, motion("Sensitivity=\"3\" NightAlarmThreshold=\"99999999999\""), motionNight,
       kept},
      // Well-formed: read as sent (a sign and surrounding blanks as before).
      {"region sensitivity", 1402, region("Enable=\"1\" DetectionSens=\"50\""), regionSens, "50"},
      {"licence plate sensitivity", 1404, "<VehicleAnalysis Enable=\"1\" StrongLightSupprSens=\"-3\"/>", plateSens,
       "-3"},
      {"face alarm time", 1407, "<HumanFaceRecognition Enable=\"1\" AlarmTime=\"2147483647\"/>", faceTime,
       "2147483647"},
      {"vehicle push switch", 1412,
       "<SmartConfig><VehicleShapeAlarmPushTime OfflinePush=\"1\" ScheduleMode=\"0\"/></SmartConfig>", vehiclePush,
       "1"},
      {"parabola sensitivity", 1429, parabola("Enable=\"1\" DetectionSens=\" 40 \""), parabolaSens, "40"},
      {"humanoid light duration", 1522, "<HumanAlarmConfig><LightAlarm Enable=\"1\" duration=\"10\"/></HumanAlarmConfig>",
       lightDuration, "10"},
      {"motion sensitivity", 800, motion("Sensitivity=\"4\""), motionSens, "4"},
      {"light value", 1300, "<LightConfig LightMode=\"1\" LightCtrl=\"0\" LightVal=\"50\"/>", lightVal, "50"},
      {"IoT light sensitivity", 1520,
       "<RESPONSE_PARAM IotLightMode=\"2\" IotLightOnSensitivity=\"4\" IotLightOffSensitivity=\"3\"/>", iotOn, "4"},
      {"GB28181 with a port", 316, "<GB28181 Enable=\"1\" DevPort=\"5060\" StreamIdx=\"1\"/>", gbPort, "5060"},
      {"GB28181 without a stream", 316, "<GB28181 Enable=\"0\" DevPort=\"5061\"/>", gbPort, "5061"},
      {"image brightness", 501, video("<Capture BackLight=\"1\" DayNight=\"2\" Brightness=\"50\"/>"), brightness,
       "50"},
      {"main stream with its wide dynamic range mode", 501,
       video("<Encode><EncodeConfig Stream=\"1\" Resolution=\"1920*1080\"/><AdvanceEncodeConfig WDRMode=\"2\"/>"
             "</Encode>"),
       resolution, "1920*1080"},
      // Absent or empty: as before (the empty text, or 0).
      {"region sensitivity absent", 1402, region("Enable=\"1\""), regionSens, ""},
      {"human form audio mode empty", 1417, form("AudioScheduleMode=\"\""), formAudio, ""},
      {"parabola sensitivity blank", 1429, parabola("Enable=\"1\" DetectionSens=\"  \""), parabolaSens, "0"},
      {"humanoid track centre mode absent", 1522, "<HumanAlarmConfig><TrackAlarm Enable=\"1\"/></HumanAlarmConfig>",
       trackCenter, "0"},
      {"motion night threshold absent", 800, motion("Sensitivity=\"3\""), motionNight, ""},
      {"exposure time empty", 501,
       video("<AdvacedMediaConfig><ExposureConfig ExposureMode=\"1\" ExposureTime=\"\"/></AdvacedMediaConfig>"),
       exposure, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    d().clear();
    // Each field a case may watch gets its marker before each parse, whichever code is tested. A
    // new watched field needs its marker here, or a refused answer would leave it at its start
    // value and the comparison would fail.
    d().regionDetection.DetectionSens = d().crossBoundaryDetection.Enable = "kept";
    d().vehicleAnalysis.StrongLightSupprSens = d().humanFaceRecognition.AlarmTime = kept;
    d().vehicleRegion.LightAlarmEnable = d().humanFormDetection.AudioScheduleMode = "kept";
    d().vehicleShapePushTime.OfflinePush = kept;
    d().highAltitudeParabolic.DetectionSens = d().lightAlarm.duration = d().trackAlarm.CenterMode = 77;
    d().alarmConfig.m_Sensitivity_ac_mda = d().alarmConfig.m_NightAlarmThreshold_ac_mda = "kept";
    d().capture.Brightness = d().exposureConfig.ExposureTime = 77;
    d().mainEncode.Resolution = "kept";
    d().sipPlatformConfig.DevPort = kept;
    d().lightConfig.LightVal = d().iotLightConfig.IotLightOnSensitivity = 77;
    // The expected result is derived from the expected field: a marker means refused, anything
    // else means read. A well-formed case must therefore not send 77 or "kept" as its value, or it
    // would be taken for a garbled one.
    const bool garbled = c.read == kept || c.read == "77";
    EXPECT_EQ(parse(c.xml.toUtf8().constData(), c.code), garbled ? kRcNumberUnreadable : 0);
    EXPECT_EQ(c.field(d()), c.read);
  }
  // The media answer goes into the caller's record: whole, or not at all.
  const struct {
    const char* what;
    const char* xml;
    int result;
    // In the second and third case the picture quality of 90 is well-formed and comes before the
    // garbled number. The 80 must remain even so, which shows that nothing is copied into the
    // record until the whole answer has been judged.
    int quality;  // the record's after the answer (80 kept)
  } media[] = {
      {"picture quality with a suffix", "<MediaConfig><Video><JpegConfig Enable=\"1\" Quality=\"90x\"/></Video></MediaConfig>",
       kRcNumberUnreadable, 80},
      {"a mask area past int",
       "<MediaConfig><Video><JpegConfig Quality=\"90\"/><Mask><MainStream Area2Width=\"2147483648\"/></Mask></Video>"
       "</MediaConfig>",
       kRcNumberUnreadable, 80},
      {"a title position that is a word",
       "<MediaConfig><Video><JpegConfig Quality=\"90\"/><Overlay Enable=\"1\"><TitleOverlay PosX=\"left\"/></Overlay>"
       "</Video></MediaConfig>",
       kRcNumberUnreadable, 80},
      {"well-formed", "<MediaConfig><Video><JpegConfig Enable=\"1\" Quality=\"90\"/></Video></MediaConfig>", 0, 90},
      {"an empty quality", "<MediaConfig><Video><JpegConfig Enable=\"1\" Quality=\"\"/></Video></MediaConfig>", 0, 0},
  };
  for (const auto& c : media) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case, with two markers: one field that the answers send and one that
    // the well-formed answers leave out. An empty quality overwrites the 80 with 0, so empty text
    // counts as a value here.
    MediaConfigInfo m;
    m.m_Quality_jpegc = 80;
    m.m_Title = "kept";
    EXPECT_EQ(d().dealMediaPrivateHideConfigXml(c.xml, &m), c.result);
    EXPECT_EQ(m.m_Quality_jpegc, c.quality);
    // Holds for the accepted answers as well, since they bring no title overlay. The record keeps
    // what an answer does not mention.
    EXPECT_EQ(m.m_Title, QByteArray("kept"));
  }
  // The video answer's numbers are judged where it reads them: a Capture by
  // the form it has, each group only under its own parent.
  const struct {
    const char* what;
    int code;
    const char* xml;
    int result;
  } judged[] = {
      {"video format saturation", 501, "<Video><Capture VideoFormat=\"PAL\" SaturationCb=\"12a\"/></Video>",
       kRcNumberUnreadable},
      {"video format offset", 501, "<Video><Capture VideoFormat=\"PAL\" SaturationCb=\"12\" XOffset=\"-\"/></Video>",
       kRcNumberUnreadable},
      {"image form without the video format's fields", 501,
       "<Video><Capture BackLight=\"1\" DayNight=\"0\" SaturationCb=\"x\" XOffset=\"x\"/></Video>", 0},
      {"a Capture of neither form", 501, "<Video><Capture Brightness=\"x\"/></Video>", 0},
      {"a group under another parent", 501, "<Video><AEConfig AEStep=\"x\"/></Video>", 0},
      {"a Capture below the answer's root", 501,
       "<Video><Video><Capture BackLight=\"1\" DayNight=\"0\" Brightness=\"x\"/></Video></Video>", 0},
      {"denoise strength", 501,
       "<Video><AdvacedMediaConfig><DenoiseConfig DenoiseDayStrenth=\"5%\"/></AdvacedMediaConfig></Video>",
       kRcNumberUnreadable},
      // The time pages read their answers themselves: the store judges only
      // the numbers they write back.
      {"summer time offset as a word", 202, "<TimeConfig><DST Enable=\"1\"/><DST Delta=\"1h\"/></TimeConfig>",
       kRcNumberUnreadable},
      {"summer time offset", 202, "<TimeConfig><DST Enable=\"1\" Delta=\" 60 \"/></TimeConfig>", 0},
      {"summer time without an offset", 202, "<TimeConfig Timezone=\"8\"><DST Enable=\"1\"/></TimeConfig>", 0},
      {"another root", 202, "<MaintainConfig Day=\"Sun\"/>", 0},
      {"maintenance day as a word", 206, "<MaintainConfig Enable=\"1\" Day=\"Sun\"/>", kRcNumberUnreadable},
      {"maintenance switch past int", 206, "<MaintainConfig Enable=\"2147483648\" Day=\"7\"/>", kRcNumberUnreadable},
      {"maintenance", 206, "<MaintainConfig Enable=\"1\" Day=\"\"/>", 0},
  };
  for (const auto& c : judged) {
    SCOPED_TRACE(c.what);
    // The store is not cleared between these cases; the result depends on the text alone. For 202
    // and 206 a 0 means that no number was found unreadable, which is why another root, with
    // nothing to judge, gives 0 as well.
    EXPECT_EQ(parse(c.xml, c.code), c.result);
  }
}
