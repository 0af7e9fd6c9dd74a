// A battery camera reached by address (found by the LAN search and logged in
// as the program does it) that falls asleep: its login answers "asleep"
// (-304), and the road it is reached by cannot wake it. The program's own
// pages tell it as the sleeping camera it is, in the low-power text, and
// never as a device that refused the request or is offline; once it wakes by
// itself (the camera's own button, here devsim's control port) the user's
// next choice replays its day.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStandardItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "devicelist/device_tree.h"
#include "devsim_process.h"
#include "orvalink/orvalink.h"
#include "battery_camera_window.h"
#include "pages_window.h"
#include "playback/record_wnd.h"

namespace {

class LocalBatteryCamera : public BatteryCameraWindow {
 protected:
  void SetUp() override {
    PagesWindow::SetUp();
    ASSERT_NO_FATAL_FAILURE(startBatteryCamera("LBAT", "battery-road-pass",
                                               "sleep-after=3600000,wake-delay=200,remote-config=1,replay-down=1,"
                                               "record-days=1,main=176x144,sub=176x144,fps=5,audio=none"));
  }
  void TearDown() override { stopBatteryCamera(); }
  std::string power() {
    const std::string s = sim_.control("power " + id_);
    return orvalink::wire::Json::parse(s.data(), s.size()).getString("state");
  }
  // What the device playback page shows: its labels (the views' notices
  // among them) and the boxes told.
  QStringList pageTexts(RecordWnd* wnd) const {
    QStringList out = told_;
    for (QLabel* l : wnd->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().isEmpty()) out << l->text();
    if (!wnd->hintText().isEmpty()) out << wnd->hintText();
    return out;
  }
  static bool anyHas(const QStringList& texts, const char* what) {
    for (const QString& t : texts)
      if (t.contains(QLatin1String(what))) return true;
    return false;
  }

};

TEST_F(LocalBatteryCamera, AsleepItIsToldAsleepByItsRemoteConfigurationAndDevicePlaybackAndPlaysOnceAwake) {
  openWindow();
  ASSERT_TRUE(waitUntil([&] { return record() && record()->devIsOnline == 1; }, 30000))
      << "the camera was not added and logged in; boxes: " << boxes.join("; ").toStdString();
  ASSERT_EQ(sim_.control("sleep " + id_), "{\"ok\":true}");
  ASSERT_EQ(power(), "asleep");
  // Its login is refused asleep now: the tree shows it away.
  ASSERT_TRUE(waitUntil([&] { return record()->devIsOnline == 0; }, 15000)) << "still online";
  // Its login is answered asleep: the program knows it sleeps.
  ASSERT_TRUE(waitUntil([&] { return (record()->feature & DEV_FEATURE_SUPER_LOW_POWER) != 0; }, 15000))
      << "the login's answer \"asleep\" was not taken";

  // The device list's remote configuration.
  MainviewDeviceList* list = deviceList();
  ASSERT_NE(list, nullptr);
  told_.clear();
  ASSERT_TRUE(list->triggerMenuEntry(list->deviceItem(record().get()), "Remote configuration"));
  ASSERT_TRUE(waitUntil([&] { return !told_.isEmpty(); }, 10000)) << "nothing told";
  EXPECT_TRUE(anyHas(told_, "has entered a low power state")) << told_.join(" | ").toStdString();
  EXPECT_FALSE(anyHas(told_, "did not take the request")) << told_.join(" | ").toStdString();

  // Device Video Playback: the camera chosen in its tree.
  QWidget* page = openPage(PAGE_DEVICE_PLAYBACK);
  ASSERT_NE(page, nullptr);
  auto* wnd = page->findChild<RecordWnd*>();
  ASSERT_NE(wnd, nullptr);
  PlayerDevicePtr cam;
  ASSERT_TRUE(waitUntil([&] { return (cam = Global::getInstance()->findDevice(id_.c_str(), false)) != nullptr; },
                        10000));
  told_.clear();
  wnd->clickDevice(cam);
  const bool toldAsleep = waitUntil([&] { return anyHas(pageTexts(wnd), "has entered a low power state"); }, 15000);
  const QStringList shown = pageTexts(wnd);
  EXPECT_TRUE(toldAsleep) << shown.join(" | ").toStdString();
  EXPECT_FALSE(anyHas(shown, "Device Offline")) << shown.join(" | ").toStdString();
  EXPECT_FALSE(anyHas(shown, "User or password error")) << shown.join(" | ").toStdString();

  // Woken by itself: its login comes back, and the next choice plays its day.
  ASSERT_NE(sim_.control("wake " + id_).find("\"ok\":true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return record()->devIsOnline == 1 && cam->online; }, 30000))
      << "not back: record " << record()->devIsOnline << ", entry " << cam->online;
  told_.clear();
  const long long streams = sim_.stat(id_, "streams_opened");
  wnd->clickDevice(cam);
  // (This program's views draw no pictures without a display of their own:
  // the replay the camera serves is what is seen.)
  EXPECT_TRUE(waitUntil([&] { return cam->playState.load() == 0 && sim_.stat(id_, "streams_opened") > streams; },
                        30000))
      << "the day did not play: " << pageTexts(wnd).join(" | ").toStdString();
  EXPECT_FALSE(anyHas(pageTexts(wnd), "has entered a low power state")) << pageTexts(wnd).join(" | ").toStdString();

  // Asleep again during the replay, which it ends saying so: the page tells
  // it asleep, not a replay that failed for unknown reasons.
  ASSERT_EQ(sim_.control("sleep-ends-replays " + id_ + " -304"), "{\"ok\":true}");
  ASSERT_EQ(sim_.control("sleep " + id_), "{\"ok\":true}");
  EXPECT_TRUE(waitUntil([&] { return anyHas(pageTexts(wnd), "has entered a low power state"); }, 15000))
      << pageTexts(wnd).join(" | ").toStdString();
  EXPECT_FALSE(anyHas(pageTexts(wnd), "unknown reasons")) << pageTexts(wnd).join(" | ").toStdString();
  EXPECT_FALSE(anyHas(pageTexts(wnd), "Device Offline")) << pageTexts(wnd).join(" | ").toStdString();
}

}  // namespace
