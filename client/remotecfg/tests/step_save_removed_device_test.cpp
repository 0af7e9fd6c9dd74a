// The pages whose save sends a second request once the device took the
// first (region and line crossing, fill light, the clock in either mode, the
// hardware default recovery): the device removed from the list while the
// first waited, its answer handed on afterwards by its key. The second
// request reaches neither the removed device nor a later record made at its
// place, and the page is told what it may know.
#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "an_region_cross_widget.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "device/answer_router.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "device/remote_cfg_request.h"
#include "dialog_support.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_config_setting.h"
#include "st_fill_light_widget.h"
#include "sy_clock_time_widget.h"
#include "sy_system_maintain_widget.h"
#include "testenv/freed_place.h"
#include "widgets/push_button.h"

namespace {

constexpr int kHandle = 31;       // the removed device's login
constexpr int kLaterHandle = 32;  // the later record's, at the same place
const char* const kKey = "127.0.0.1:7031";

// A region rule of the new form with a region of four points.
QString regionAnswer() {
  const QString rule = QStringLiteral(
      "<%1 Enable=\"1\" DetectionAttr=\"2\" DetectionSens=\"9\" LightAlarmEnable=\"1\" AudioAlarmEnable=\"1\" "
      "AlarmTime=\"20\" LightAudioAlarmStartTime=\"8:5:3\" LightAudioAlarmEndTime=\"20:00:00\" ShowAlarmCount=\"1\" "
      "ShowAlarmLine=\"0\" Lightduration=\"12\" LightScheduleMode=\"2\" AudioAlarmTimes=\"4\" AudioScheduleMode=\"1\" "
      "LightAlarmPeriodNum=\"1\" LightAlarmPeriod=\"[18:00:00-22:00:00],\" AudioAlarmPeriodNum=\"0\" %2/>");
  return "<SmartConfig>" +
         rule.arg("RegionDetection", "MaxCoordinateCapability=\"8\" LineCoordinatesNum=\"4\" "
                                     "LineCoordinates=\"[100,200],[300,200],[300,400],[100,400],\"") +
         rule.arg("CrossBoundaryDetection", QString()) + "</SmartConfig>";
}

QString clockAnswer(const char* mode) {
  return QString(R"(<TimeConfig TimeMode="%1" TimeZone="1200"><NTPConfig ServerIP="ntp.example" ServerPort="123" )"
                 R"(RefreshInterval="60"/><DST Enable="0" Delta="60"/></TimeConfig>)")
      .arg(mode);
}

// One page ready to save and the hands that built it (a dialog, a
// capability record the page reads from).
struct Built {
  std::unique_ptr<RemoteConfigSetting> dialog;
  std::unique_ptr<DeviceCapability> cap = std::make_unique<DeviceCapability>();
  std::unique_ptr<RemoteCfg_Widget> page;
};

struct Case {
  const char* name;
  std::function<void(ORV_DEV_INFO*, Built&)> build;
  std::function<void(RemoteCfg_Widget*)> save;
  const char *first, *second;  // "kind code" of each request
  bool toldGone;               // the outcome names the removal (else the first answer decided it)
};

class StepSaveRemovedDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    renderMode = g_renderMode.load();
    g_renderMode = 1;  // the previews' Direct3D twins, which work offscreen
    runMode = g_runMode;
    g_runMode = 0;
    before = DeviceHost::instance().registry();
    DeviceHost::instance().setRegistry(&registry);
    RemoteCfgData::getInstance()->clear();
    auto& s = RemoteCfgRequest::sdk();
    s.localGet = [this](int h, int code, const char*, int) { return note("get", code, h); };
    s.localSet = [this](int h, int code, const char*, int) { return note("set", code, h); };
    s.localCommand = [this](int h, int code, int, const char*, int) { return note("cmd", code, h); };
    s.localIot = [this](int h, int code, int, const char*, int) { return note("iot", code, h); };
    s.localHardware = [this](int h, int code, int, const char*) { return note("hw", code, h); };
    RemoteCfg_Widget::setNotifier([this](QWidget*, const QString& t, const QString& x) { told << t + "|" + x; });
    SY_SystemMaintain_Widget::setConfirm([](QWidget*, const QString&) { return true; });
  }
  void TearDown() override {
    RemoteCfg_Widget::setNotifier(nullptr);
    SY_SystemMaintain_Widget::setConfirm(nullptr);
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    RemoteConfigSetting::clearPageFactories();
    RemoteCfgRequest::resetSdk();
    QCoreApplication::processEvents();
    RemoteCfgData::getInstance()->clear();
    DeviceHost::instance().setRegistry(before);
    g_runMode = runMode;
    g_renderMode = renderMode;
    EXPECT_EQ(DeviceRequest::awaitingCount(), 0) << "a request outlived its page";
  }
  int note(const char* kind, int code, int handle) {
    sent << QString("%1 %2 h%3").arg(kind).arg(code).arg(handle);
    return 0;
  }
  DevInfoPtr device(const char* key, int handle) {
    DevInfoPtr d = rct::record(DEV_KIND_LOCAL, handle, key);
    EXPECT_EQ(registry.addDevInfo(key, d), 0);
    return d;
  }

  DeviceRegistry registry;
  DeviceRegistry* before = nullptr;
  QStringList sent, told;
  int renderMode = 0, runMode = 0;
};

}  // namespace

TEST_F(StepSaveRemovedDevice, TheSecondRequestReachesNoDeviceAndThePageIsTold) {
  auto click = [](PushButton* b) { if (b) b->click(); };
  const Case cases[] = {
      {"region and line crossing: the rules, then their IoT alarms",
       [](ORV_DEV_INFO* dev, Built& b) {
         *b.cap = DeviceCapability();
         b.cap->parseSystemConfigString(nullptr, rct::capAnswer("RegionDet_V1;CrossDet_V1"));
         auto* p = new AL_HumanDetRegionCross_Widget(dev, nullptr);
         b.page.reset(p);
         p->setDevMType(100);
         p->setDeviceInfo(b.cap.get());
         p->setChannel(-1);
         p->setDevice(dev);
         RemoteCfgData::getInstance()->parseResponse(regionAnswer().toUtf8().constData(), 1402);
         p->onRefreshUI(0);
         p->onRefreshUI(1);
       },
       [](RemoteCfg_Widget* p) { static_cast<AL_HumanDetRegionCross_Widget*>(p)->onSaveBtnClicked(); },
       "set 1403", "iot 1523", true},
      {"fill light: the light board, then the IoT light switch",
       [](ORV_DEV_INFO* dev, Built& b) {
         b.cap->LightBoard_DoublePWM_IPC = true;
         b.cap->iot_light_control = true;
         auto* p = new MD_FillLight_Widget(dev, nullptr);
         b.page.reset(p);
         p->setDeviceInfo(b.cap.get());
         p->setDevice(dev);
         p->onRefreshUI();
         p->onRefreshCapability();
       },
       [click](RemoteCfg_Widget* p) { click(static_cast<MD_FillLight_Widget*>(p)->saveButton()); }, "set 1301",
       "iot 1521", true},
      {"clock, manual: the clock, then the time settings",
       [](ORV_DEV_INFO* dev, Built& b) {
         auto* p = new SY_ClockTime_Widget(dev, nullptr, b.cap.get());
         b.page.reset(p);
         p->setChannel(-1);
         p->onRefreshUI(clockAnswer("MANUAL"), 202);
       },
       [click](RemoteCfg_Widget* p) { click(static_cast<SY_ClockTime_Widget*>(p)->saveButton()); }, "cmd 1005",
       "set 222", true},
      // The settings taken decide the save; the zone-only clock that follows
      // them has no device to go to.
      {"clock, from a server: the time settings, then the zone-only clock",
       [](ORV_DEV_INFO* dev, Built& b) {
         auto* p = new SY_ClockTime_Widget(dev, nullptr, b.cap.get());
         b.page.reset(p);
         p->setChannel(-1);
         p->onRefreshUI(clockAnswer("NTP"), 202);
       },
       [click](RemoteCfg_Widget* p) { click(static_cast<SY_ClockTime_Widget*>(p)->saveButton()); }, "set 222",
       "cmd 1005", false},
      {"hardware default recovery: the full recovery, then the hardware defaults",
       [](ORV_DEV_INFO* dev, Built& b) {
         RemoteConfigSetting::setFactoryModeReader([] { return true; });
         b.dialog = std::make_unique<RemoteConfigSetting>(nullptr, dev, -1);
         auto* p = new SY_SystemMaintain_Widget(dev, b.dialog.get());
         b.page.reset(p);
         p->setChannel(-1);
         p->setDeviceInfo(b.cap.get());
       },
       [click](RemoteCfg_Widget* p) { click(static_cast<SY_SystemMaintain_Widget*>(p)->hardwareButton()); },
       "cmd 1002", "cmd 1100", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    told.clear();
    Built built;
    const ORV_DEV_INFO* place = nullptr;
    {
      // Only the list holds the record: removed, it is freed.
      ORV_DEV_INFO* dev = device(kKey, kHandle).get();
      place = dev;
      c.build(dev, built);
    }
    ASSERT_NE(built.page, nullptr);
    sent.clear();
    c.save(built.page.get());
    const QString first = QString("%1 h%2").arg(c.first).arg(kHandle);
    ASSERT_EQ(sent, QStringList(first)) << "the save did not start with its first request alone";
    ASSERT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();

    registry.delDevInfo(kKey);
    // A device added afterwards: a step that kept the record's address (not
    // its life, which would keep the place) finds this record there.
    std::vector<DevInfoPtr> others;
    const DevInfoPtr later = testenv::madeAtFreedPlace(place, &others);
    if (later) {
      later->type = DEV_KIND_LOCAL;
      later->loginHandle = kLaterHandle;
      fitText(later->key, "127.0.0.1:7032");
      fitText(later->devId, "127.0.0.1:7032");
      ASSERT_EQ(registry.addDevInfo("127.0.0.1:7032", later), 0);
    }

    // The removed device's answer to the first request, handed on by its key.
    const int code = QString(c.first).section(' ', 1).toInt();
    AnswerRouter::instance().deliverDeviceAnswerOf(kKey, kHandle, rct::packed(code, 0), QByteArray());
    QCoreApplication::processEvents();

    EXPECT_EQ(sent, QStringList(first)) << "the second request went to a device: " << sent.join(" | ").toStdString();
    EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    const QString outcome = told.value(0);
    if (c.toldGone) {
      EXPECT_TRUE(outcome.startsWith("Error|")) << outcome.toStdString();
      EXPECT_TRUE(outcome.contains(RequestOutcome::deviceGoneText())) << outcome.toStdString();
    } else {
      EXPECT_TRUE(outcome.startsWith("Successe|")) << outcome.toStdString();
    }
    built.page.reset();
    built.dialog.reset();
    if (later) registry.delDevInfo("127.0.0.1:7032");
  }
}
