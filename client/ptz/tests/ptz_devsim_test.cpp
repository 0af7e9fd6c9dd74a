// The PTZ panel against devsim: the texts a camera and an NVR channel get,
// and how the camera's PTZ state follows them; the preset, cruise and track
// answers (device event 21) read back into the pages.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

#include "device/live/ptz_control.h"
#include "device/live/video_management.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "function/client_types.h"
#include "orvalink/orvalink.h"
#include "ptz/mainview_ptz_widget.h"
#include "ptz/preset_dialogs.h"
#include "ptz/ptz_locate_widget.h"
#include "ptz/ptz_preset_widget.h"
#include "ptz/ptz_route_widgets.h"
#include "ptz_support_test.h"
#include "widgets/message_box.h"

namespace {

// One device answer kept for the test. The text is a copy, so it does not depend on the buffer
// handed to the callback.
struct Answer {
  int handle, code;
  std::string text;
};
// Guards g_answers, which the device callback fills and the test empties, so the two may run on
// different threads.
std::mutex g_m;
std::vector<Answer> g_answers;

// Only stores the answer and leaves the panel alone, since widgets may be touched on the GUI
// thread only. pump() does the handing over later. A null text is kept as an empty one.
int onDevEvent(int handle, int code, const void* data, void*) {
  if (code != 21) return 0;
  std::lock_guard<std::mutex> l(g_m);
  g_answers.push_back({handle, code, data ? static_cast<const char*>(data) : ""});
  return 0;
}

// Runs the real panel against a simulated camera and a four-channel recorder. A test chooses the
// device through current, works the panel's buttons, and then compares two views: what the
// simulator reports through state() and what the panel shows. Answers collect in g_answers until
// pump() hands them on, so a test decides when the panel learns of them.
class PtzDevsim : public ::testing::Test {
 public:  // the cases of a table reach the fixture through it
  void SetUp() override {
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile("ptz-pass-33");
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,ptz=1,main=320x240,sub=176x144,fps=5,password-file=" + pw,
                           "--device", "id=CAM2,type=camera,ptz=1,main=320x240,sub=176x144,fps=5,password-file=" + pw,
                           "--device", "id=NVR1,type=nvr,channels=4,main=320x240,sub=176x144,fps=5,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&reg);
    // Set before the logins, so that an answer arriving early is already collected.
    OL_SetDevEventCallBack(&onDevEvent, nullptr);
    // The request log is a single shared instance, so entries left by an earlier test would
    // otherwise count in this one.
    PtzRequestLog::instance().clear();
    boxes.install();
    cam = login("CAM1", DEV_KIND_LOCAL);
    nvr = login("NVR1", DEV_KIND_LOCAL_NVR);
    nvr->channelCount = 4;
    reg.createChannelDevInfos(nvr.get());
    // The registry counts channels from 1 and the device from 0: ch3 is channel 2 in the commands
    // and in state("NVR1", 2).
    reg.getDevInfoByDevIdAndChannel("NVR1", 3, &ch3);
    ASSERT_NE(ch3, nullptr);
    // A channel has no login of its own here; its commands go out over the recorder's handle.
    ch3->loginHandle = nvr->loginHandle;
    panel = new MainviewPTZWidget();
    panel->setDeviceLookup([this] { return current; });
    panel->resize(229, 405);
    panel->show();
  }
  // The panel goes first, while the devices its lookup can return still exist. The deadline, the
  // boxes and the collected answers belong to the process and not to the fixture, so they are
  // reset for the next test.
  void TearDown() override {
    delete panel;
    vm.logout(cam.get());
    vm.logout(nvr.get());
    OL_SetDevEventCallBack(nullptr, nullptr);
    ptztest::Boxes::uninstall();
    PtzChangeWait::setDeadlineMs(0);
    DeviceHost::instance().setRegistry(nullptr);
    OL_Cleanup();
    std::lock_guard<std::mutex> l(g_m);
    g_answers.clear();
  }

  // Uses EXPECT and not ASSERT because a function that returns a value cannot use the ASSERT
  // macros. A failed login is therefore reported, but the test goes on.
  DevInfoPtr login(const char* id, int kind) {
    DevInfoPtr d = makeDevInfo();
    d->type = kind;
    const int port = sim.port(id);
    fitText(d->key, ("127.0.0.1:" + std::to_string(port)).c_str());
    fitText(d->devId, id);
    fitText(d->user, "admin");
    fitText(d->password, "ptz-pass-33");
    d->devPort = port;
    EXPECT_EQ(reg.addDevInfo(fieldText(d->key), d), 0);
    EXPECT_EQ(vm.login(d.get()), 0);
    EXPECT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(d->loginHandle) == 1; }, 10000));
    // Set by hand, as nothing in this fixture follows the online state of the device.
    d->devIsOnline = 1;
    return d;
  }

  // Asks the simulator itself over its control connection. This is independent of the answers the
  // client received, so it shows what the device really holds. Channels count from 0.
  orvalink::wire::Json state(const char* dev, int channel = 0) {
    const std::string s = sim.control(std::string("ptz ") + dev + " " + std::to_string(channel));
    return orvalink::wire::Json::parse(s.data(), s.size());
  }
  // Waits until devsim has taken n more commands on that channel.
  bool waitCommands(const char* dev, int channel, long long n) {
    // n is compared with the channel's running total, so callers pass the earlier total plus the
    // commands they expect. A missing count reads as -1 and keeps the wait going.
    return waitUntil([&] { return state(dev, channel).getInt("commands", -1) >= n; }, 5000);
  }
  // Hands the answers that arrived to the panel, as the main window does.
  void pump() {
    std::vector<Answer> a;
    {
      // The answers are swapped out under the lock and delivered after it is released, so the
      // callback is not held up while the panel works on them.
      std::lock_guard<std::mutex> l(g_m);
      a.swap(g_answers);
    }
    for (Answer& x : a) {
      TDevMessageInfo m;
      m.loginHandle = x.handle;
      m.code = x.code;
      // Points into the local copy, so it is valid only while the panel handles this one answer.
      m.text = &x.text[0];
      panel->onPTZResponse(&m, false);
    }
  }
  // Waits until pred holds, handing the device's answers to the panel meanwhile.
  bool pumpUntil(const std::function<bool()>& pred) {
    // A plain waitUntil() would leave the answers in g_answers. Conditions on what the panel shows
    // need this version; conditions on the simulator's state do not.
    return waitUntil([&] {
      pump();
      return pred();
    }, 5000);
  }
  QPushButton* button(const char* name) { return panel->findChild<QPushButton*>(QString::fromLatin1(name)); }
  // devsim's faults of one PTZ command by name (refuse, garble, silent, off).
  void fault(const char* command, const char* kind) {
    // Applies to CAM1 only and stays in force until "ptz-fail CAM1 clear". The ASSERT below ends
    // this helper, not the calling test.
    const std::string r = sim.control(std::string("ptz-fail CAM1 ") + command + " " + kind);
    ASSERT_NE(r.find("\"ok\":true"), std::string::npos) << r;
  }
  // Waits for the page's change to end, handing the answers on.
  bool settled(const std::function<bool()>& pending) {
    // The 15 seconds exceed the deadlines the tests set for a change, 3 or 5 seconds, so a change
    // that ends because the camera stayed silent still settles in time.
    return waitUntil([&] {
      pump();
      return !pending();
    }, 15000);
  }
  // Stores preset n (1..255) through the add dialog.
  void addPreset(int n) {
    // Starts the change and returns at once; callers wait with settled() before they look at the
    // result or start another one.
    QTest::mouseClick(panel->presetPage()->m_btnPresetEdit, Qt::LeftButton);
    panel->presetPage()->addDialog()->m_cbBoxPreset->setCurrentIndex(n - 1);
    QTest::mouseClick(panel->presetPage()->addDialog()->m_btnOK, Qt::LeftButton);
  }

  oltest::Devsim sim;
  DeviceRegistry reg;
  VideoManagement vm;
  ptztest::Boxes boxes;
  DevInfoPtr cam, nvr;
  ORV_DEV_INFO* ch3 = nullptr;
  // What the panel's device lookup returns; null stands for no device selected. Changing it does
  // not tell the panel, so most tests call resetForCurrentDevice() after it.
  ORV_DEV_INFO* current = nullptr;
  MainviewPTZWidget* panel = nullptr;
};

// One button with the text it must send, given without the channel prefix. An empty motion marks
// focus and iris, for which the simulator reports none.
struct MoveCase {
  const char* button;
  QByteArray text;
  const char* motion;  // devsim's motion while held
};

// The 5 in the direction texts is the speed the panel sends when nobody has changed it.
TEST_F(PtzDevsim, EachButtonReachesTheCameraAndMovesIt) {
  current = cam.get();
  const MoveCase cases[] = {
      {"m_btnUp", ptztext::direction("up", 5), "up"},
      {"m_btnDown", ptztext::direction("down", 5), "down"},
      {"m_btnLeft", ptztext::direction("left", 5), "left"},
      {"m_btnRight", ptztext::direction("right", 5), "right"},
      {"m_btnLeftUp", ptztext::direction("left_up", 5), "left_up"},
      {"m_btnRightUp", ptztext::direction("right_up", 5), "right_up"},
      {"m_btnLeftDown", ptztext::direction("left_down", 5), "left_down"},
      {"m_btnRightDown", ptztext::direction("right_down", 5), "right_down"},
      {"m_btnLightAdd", ptztext::zoom(DEV_KIND_LOCAL, true), "zoomtele"},
      {"m_btnLightSub", ptztext::zoom(DEV_KIND_LOCAL, false), "zoomwide"},
      {"m_btnFocusAdd", ptztext::focus(true), ""},
      {"m_btnFocusSub", ptztext::focus(false), ""},
      {"m_btnRangeAdd", ptztext::iris(true), ""},
      {"m_btnRangeSub", ptztext::iris(false), ""},
  };
  // A camera that is its own device is addressed as channel -1, whereas a recorder's channel
  // carries its number.
  const std::string prefix = "<channelid>-1</channelid>\n";
  // Running total of commands. Press and release count one each, so the 14 cases raise it by 28
  // before the Auto clicks add two more.
  long long n = state("CAM1").getInt("commands", 0);
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.button);
    const orvalink::wire::Json before = state("CAM1");
    QTest::mousePress(button(c.button), Qt::LeftButton);
    ASSERT_TRUE(waitCommands("CAM1", 0, ++n));
    const orvalink::wire::Json held = state("CAM1");
    EXPECT_EQ(held.getString("last_text"), prefix + c.text.toStdString());
    EXPECT_EQ(held.getString("motion"), c.motion);
    // rfind(..., 0) finds "zoom" at the very start only, so this selects the eight directions:
    // zoom leaves pan and tilt alone, and focus and iris have an empty motion.
    if (*c.motion && std::string(c.motion).rfind("zoom", 0) != 0)
      EXPECT_TRUE(held.getInt("pan") != before.getInt("pan") || held.getInt("tilt") != before.getInt("tilt"));
    QTest::mouseRelease(button(c.button), Qt::LeftButton);
    ASSERT_TRUE(waitCommands("CAM1", 0, ++n));
    EXPECT_EQ(state("CAM1").getString("last_text"), prefix + "<xml><cmd>stop</cmd></xml>");
    EXPECT_EQ(state("CAM1").getString("motion"), "");
  }
  EXPECT_EQ(state("CAM1").getInt("zoom"), 1);  // in once, out once
  // Auto is a switch: the first click starts the automatic motion and the second one stops it.
  QTest::mouseClick(button("m_btnAuto"), Qt::LeftButton);
  ASSERT_TRUE(waitCommands("CAM1", 0, ++n));
  EXPECT_EQ(state("CAM1").getString("motion"), "auto");
  QTest::mouseClick(button("m_btnAuto"), Qt::LeftButton);
  ASSERT_TRUE(waitCommands("CAM1", 0, ++n));
  EXPECT_EQ(state("CAM1").getString("motion"), "");
}

// Checks the addressing: ch3 must reach channel 2 of the recorder, and channel 0 must see no
// command.
TEST_F(PtzDevsim, NvrChannelCommandsCarryTheChannelPrefix) {
  current = ch3;
  QTest::mousePress(button("m_btnUp"), Qt::LeftButton);
  ASSERT_TRUE(waitCommands("NVR1", 2, 1));
  EXPECT_EQ(state("NVR1", 2).getString("last_text"),
            "<channelid>2</channelid>\n" + ptztext::direction("up", 5).toStdString());
  EXPECT_EQ(state("NVR1", 2).getString("motion"), "up");
  EXPECT_EQ(state("NVR1", 0).getInt("commands"), 0);
  QTest::mouseRelease(button("m_btnUp"), Qt::LeftButton);
  ASSERT_TRUE(waitCommands("NVR1", 2, 2));
  // The local NVR zooms the other way round.
  QTest::mousePress(button("m_btnLightAdd"), Qt::LeftButton);
  ASSERT_TRUE(waitCommands("NVR1", 2, 3));
  // For kind 1 ptztext::zoom() returns zoomwide for plus, so the same button that gives zoomtele
  // on the camera gives zoomwide here.
  EXPECT_EQ(state("NVR1", 2).getString("motion"), "zoomwide");
  QTest::mouseRelease(button("m_btnLightAdd"), Qt::LeftButton);
}

// Both channels share the recorder's login handle, so the handle alone cannot tell whose list an
// answer is. The test lets channel 2's answer arrive after the user has moved to channel 3.
TEST_F(PtzDevsim, AnNvrChannelsListReachesThatChannelOnly) {
  ORV_DEV_INFO* ch2 = nullptr;
  reg.getDevInfoByDevIdAndChannel("NVR1", 2, &ch2);
  ASSERT_NE(ch2, nullptr);
  ch2->loginHandle = nvr->loginHandle;
  // Channel 3 keeps presets 5 and 6, channel 2 only 1.
  ASSERT_EQ(ptzsend::command(ch2, ptztext::setPreset("1")), 0);
  for (const char* p : {"5", "6"}) ASSERT_EQ(ptzsend::command(ch3, ptztext::setPreset(p)), 0);
  ASSERT_TRUE(waitUntil([&] { return state("NVR1", 2).getString("presets") == "5,6"; }, 5000))
      << sim.control("ptz NVR1 2");

  // Channel 2 asks; the user has moved on to channel 3 when the list comes.
  current = ch2;
  panel->resetForCurrentDevice();
  ASSERT_EQ(ptzsend::command(ch2, ptztext::request("GetPresetList")), 0);
  // Waits without pumping on purpose: the answer has to stay undelivered until channel 3 is
  // selected.
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard<std::mutex> l(g_m);
    return !g_answers.empty();
  }, 5000));
  current = ch3;
  panel->resetForCurrentDevice();
  pump();
  EXPECT_TRUE(panel->presets().isEmpty()) << "channel 2's list shown for channel 3";
  ASSERT_EQ(ptzsend::command(ch3, ptztext::request("GetPresetList")), 0);
  // The size of 2 can only come from channel 3's own list of 5 and 6, since channel 2 holds one
  // preset.
  ASSERT_TRUE(pumpUntil([&] { return panel->presets().size() == 2; }));
  EXPECT_EQ(panel->presetPage()->model()->item(0)->text(), "Preset point:5");
}

// Takes one preset through its whole life, from storing and calling to the watch position and
// deletion. Each step is checked on the camera, and most also on the page.
TEST_F(PtzDevsim, AddCallDeleteAndGuardPresets) {
  cam->capIotPtzControl = true;  // devsim's ptz=1 camera lists it: it has a watch position
  current = cam.get();
  panel->resetForCurrentDevice();
  PTZPresetWidget* page = panel->presetPage();
  // Move, store preset 5, then the device's own list replaces the page's rows.
  QTest::mousePress(button("m_btnRight"), Qt::LeftButton);
  QTest::mouseRelease(button("m_btnRight"), Qt::LeftButton);
  QTest::mouseClick(page->m_btnPresetEdit, Qt::LeftButton);
  AddPresetDlg* add = page->addDialog();
  // The box lists the presets from 1, so index 4 is preset 5.
  add->m_cbBoxPreset->setCurrentIndex(4);
  QTest::mouseClick(add->m_btnOK, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getString("presets") == "5"; }, 5000));
  ASSERT_TRUE(pumpUntil([&] { return panel->presets().size() == 1; }));
  EXPECT_EQ(page->model()->rowCount(), 1);
  EXPECT_EQ(page->model()->item(0)->text(), "Preset point:5");
  // The pan value at which preset 5 was stored; the call below must bring the camera back to it.
  const long long pan5 = state("CAM1").getInt("pan");

  // Move away, call preset 5: back where it was stored.
  QTest::mousePress(button("m_btnLeft"), Qt::LeftButton);
  QTest::mouseRelease(button("m_btnLeft"), Qt::LeftButton);
  // Needed before the call: if the camera had not left the position yet, the wait for pan5 would
  // succeed without the preset doing anything.
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getInt("pan") != pan5; }, 5000));
  page->listView()->setCurrentIndex(page->model()->index(0, 0));
  QTest::mouseClick(page->m_btnPresetRun, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getInt("pan") == pan5; }, 5000));

  // The watch position: set to 5, read back through the guard answer.
  QTest::mouseClick(page->m_btnPresetWatch, Qt::LeftButton);
  WatchPresetDlg* watch = page->watchDialog();
  watch->m_listview->setCurrentIndex(watch->model()->index(0, 0));
  QTest::mouseClick(watch->m_btnSet, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getInt("guard_preset") == 5; }, 5000));
  QTest::mouseClick(watch->m_btnGet, Qt::LeftButton);
  // The mark is compared with the label exactly as the dialog writes it, spelling included.
  ASSERT_TRUE(pumpUntil([&] { return watch->model()->item(0)->text().endsWith("(watch postion)"); }));

  // Delete: the device forgets it; the row goes with the list that comes back empty.
  page->listView()->setCurrentIndex(page->model()->index(0, 0));
  QTest::mouseClick(page->m_btnPresetDelte, Qt::LeftButton);
  // No answer has been pumped since the click, so the row must still be there: the page removes it
  // when the camera's list says so, not when the button is pressed.
  EXPECT_EQ(page->model()->rowCount(), 1);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getString("presets").empty(); }, 5000));
  ASSERT_TRUE(pumpUntil([&] { return panel->presets().isEmpty(); }));
  EXPECT_EQ(page->model()->rowCount(), 0);
  EXPECT_FALSE(page->changePending());
  EXPECT_FALSE(page->hintBox()->isVisible());
}

// Edits a route, then runs and stops it. The presets come first because the editor offers only
// stored ones as stops.
TEST_F(PtzDevsim, CruiseRouteEditedRunAndStopped) {
  current = cam.get();
  panel->resetForCurrentDevice();
  // Two presets to visit, each stored once the camera listed the one before.
  for (int n : {1, 2}) {
    addPreset(n);
    ASSERT_TRUE(settled([&] { return panel->presetPage()->changePending(); }));
  }
  ASSERT_TRUE(pumpUntil([&] { return panel->presets().size() == 2; }));
  ptzsend::command(cam.get(), ptztext::request("GetOrbitList"));
  ASSERT_TRUE(pumpUntil([&] { return panel->cruiseInfo().normal_line_max == 8; }));
  EXPECT_EQ(panel->cruiseInfo().track_line_max, 4);
  EXPECT_EQ(panel->cruiseInfo().track_time_step, 1);
  panel->switchToPage(3);
  PTZCruiseWidget* page = panel->cruisePage();
  // 12 rows are the 8 normal routes and the 4 track routes the camera announced.
  ASSERT_EQ(page->model()->rowCount(), 12);

  QTest::mouseClick(page->m_btnCruiseEdit, Qt::LeftButton);
  PTZCruiseEditWidget* ed = page->editor();
  // Index 1 is the second stored preset, so the point read back below must name preset 2 and the
  // time of 12.
  ed->m_cbbAddPreset->setCurrentIndex(1);
  ed->m_leStayTime->setText("12");
  QTest::mouseClick(ed->m_btnAdd, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getInt("orbits") == 1; }, 5000));
  ASSERT_TRUE(settled([&] { return ed->changePending(); }));
  EXPECT_EQ(ed->pointModel()->rowCount(), 1);
  EXPECT_FALSE(ed->hintBox()->isVisible());
  // The device's list now holds the point of route 1.
  ASSERT_TRUE(pumpUntil([&] { return panel->normalLineData().size() == 1; }))
      << sim.control("ptz CAM1 0") << " points " << panel->normalLineData().size();
  // The panel's own copy of the route, filled from the camera's answer and not from the editor's
  // input.
  EXPECT_EQ(panel->normalLineData()[0].orbit_id, 1);
  EXPECT_EQ(panel->normalLineData()[0].preset_id, 2);
  EXPECT_EQ(panel->normalLineData()[0].time, 12);

  // Row 0 is route 1, the one that has just received its point.
  page->listView()->setCurrentIndex(page->model()->index(0, 0));
  QTest::mouseClick(page->m_btnCruiseRun, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getBool("orbiting"); }, 5000));
  QTest::mouseClick(page->m_btnCruiseStop, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !state("CAM1").getBool("orbiting"); }, 5000));
}

// Records a track, then runs and stops it. The camera announces 4 tracks, hence the 4 rows.
TEST_F(PtzDevsim, TrackRecordedRunAndStopped) {
  current = cam.get();
  ptzsend::command(cam.get(), ptztext::request("GetLocusList"));
  ASSERT_TRUE(pumpUntil([&] { return panel->locusLineMax() == 4; }));
  panel->switchToPage(2);
  PTZOrbitWidget* page = panel->orbitPage();
  ASSERT_EQ(page->model()->rowCount(), 4);
  QTest::mouseClick(page->m_btnOrbitEdit, Qt::LeftButton);
  PTZOrbitEditWidget* ed = page->editor();
  // The same button starts and stops the recording; which of the two it does depends on the state
  // the editor holds.
  QTest::mouseClick(ed->m_btnRecord, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getBool("locus_recording"); }, 5000));
  // The camera may already be recording while the editor still waits for confirmation, so
  // isRecording() is checked only after the change has settled.
  ASSERT_TRUE(settled([&] { return ed->changePending(); }));
  EXPECT_TRUE(ed->isRecording());
  QTest::mousePress(button("m_btnRight"), Qt::LeftButton);
  QTest::mouseRelease(button("m_btnRight"), Qt::LeftButton);
  QTest::mouseClick(ed->m_btnRecord, Qt::LeftButton);
  // The stored track shows up once the recording has stopped; the pan in between gave it something
  // to record.
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getInt("loci") == 1; }, 5000));
  EXPECT_FALSE(state("CAM1").getBool("locus_recording"));
  ASSERT_TRUE(settled([&] { return ed->changePending(); }));
  EXPECT_FALSE(ed->isRecording());

  page->listView()->setCurrentIndex(page->model()->index(0, 0));
  QTest::mouseClick(page->m_btnOrbitRun, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getBool("locus_running"); }, 5000));
  QTest::mouseClick(page->m_btnOrbitStop, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !state("CAM1").getBool("locus_running"); }, 5000));
}

// The camera refusing, garbling and ignoring the PTZ commands: what the page
// shows is what the camera holds, and the page says why a change did not show.
struct PresetFault {
  const char* command;  // the command devsim faults
  const char* kind;
  bool storedOnCamera;  // the camera holds preset 5 afterwards
  const char* hint;
};

// The first three cases fault the store command, so the camera ends without preset 5. The last
// three fault only the list read back: the camera holds the preset, but the page cannot know it.
// In all six the page must show no row and explain itself in the hint.
TEST_F(PtzDevsim, AStoredPresetShowsOnlyWhenTheCameraListsIt) {
  // Keeps the silent cases short, as they end only when the wait runs out.
  PtzChangeWait::setDeadlineMs(3000);
  const PresetFault cases[] = {
      {"setpreset", "refuse", false, "The camera did not store preset point 5."},
      {"setpreset", "garble", false, "The camera's answer could not be read; the change is not confirmed."},
      {"setpreset", "silent", false, "The camera did not store preset point 5."},  // its list lacks it
      {"GetPresetList", "refuse", true, "The camera did not send its settings back; the change is not confirmed."},
      {"GetPresetList", "garble", true, "The camera's answer could not be read; the change is not confirmed."},
      {"GetPresetList", "silent", true, "The camera did not answer; the change is not confirmed."},
  };
  current = cam.get();
  panel->resetForCurrentDevice();
  PTZPresetWidget* page = panel->presetPage();
  for (const PresetFault& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.kind);
    // Lifted before the preset is cleared, so that a fault from the previous round cannot disturb
    // the preparation of this one.
    sim.control("ptz-fail CAM1 clear");
    ptzsend::action(cam.get(), ptztext::clearPreset("5"));
    ASSERT_TRUE(waitUntil([&] { return state("CAM1").getString("presets").empty(); }, 5000));
    // A hint left over from the round before would satisfy the visibility check below.
    page->hintBox()->hide();
    fault(c.command, c.kind);
    addPreset(5);
    ASSERT_TRUE(settled([&] { return page->changePending(); }));
    EXPECT_EQ(state("CAM1").getString("presets"), c.storedOnCamera ? "5" : "");
    // Zero rows even where the camera stored the preset, because its list never arrived in
    // readable form.
    EXPECT_EQ(page->model()->rowCount(), 0) << "a row shown that the camera did not confirm";
    EXPECT_TRUE(page->hintBox()->isVisible());
    EXPECT_EQ(page->hintBox()->text().toStdString(), c.hint);
  }
  // Without a fault the row comes with the list read back, and no hint.
  sim.control("ptz-fail CAM1 clear");
  page->hintBox()->hide();
  addPreset(6);
  // This list is the first the page can read since the faults, so it also brings preset 5, stored
  // in the GetPresetList rounds.
  ASSERT_TRUE(settled([&] { return page->changePending(); }));
  ASSERT_EQ(page->model()->rowCount(), 2);  // 5 from the last case, which the camera kept
  EXPECT_EQ(page->model()->item(1)->text(), "Preset point:6");
  EXPECT_FALSE(page->hintBox()->isVisible());
}

// Two rules are tested: a failed delete leaves the row in place, and a preset that a route visits
// is deleted only after the user agrees.
TEST_F(PtzDevsim, ADeletedPresetGoesOnlyWhenTheCameraForgotItAndARouteUsingItAsksFirst) {
  current = cam.get();
  panel->resetForCurrentDevice();
  PTZPresetWidget* page = panel->presetPage();
  addPreset(3);
  ASSERT_TRUE(settled([&] { return page->changePending(); }));
  ASSERT_EQ(page->model()->rowCount(), 1);
  for (const char* kind : {"refuse", "garble"}) {
    SCOPED_TRACE(kind);
    page->hintBox()->hide();
    fault("clearpreset", kind);
    // Selected anew in each round, since the list read back may have replaced the rows and dropped
    // the selection.
    page->listView()->setCurrentIndex(page->model()->index(0, 0));
    QTest::mouseClick(page->m_btnPresetDelte, Qt::LeftButton);
    ASSERT_TRUE(settled([&] { return page->changePending(); }));
    EXPECT_EQ(state("CAM1").getString("presets"), "3");
    EXPECT_EQ(page->model()->rowCount(), 1);
    EXPECT_TRUE(page->hintBox()->isVisible());
    EXPECT_EQ(page->hintBox()->text().toStdString(),
              std::string(kind) == "refuse" ? "The camera did not delete preset point 3."
                                            : "The camera's answer could not be read; the change is not confirmed.");
  }
  sim.control("ptz-fail CAM1 clear");
  // Cruise route 1 visits preset 3: the delete asks; No keeps everything.
  ptzsend::action(cam.get(), ptztext::addOrbit(1, 1, 3, 10));
  ptzsend::command(cam.get(), ptztext::request("GetOrbitList"));
  // The route must have reached the panel first, because the question is built from what the panel
  // knows of the routes.
  ASSERT_TRUE(pumpUntil([&] { return panel->normalLineData().size() == 1; }));
  boxes.answerYes = false;
  page->listView()->setCurrentIndex(page->model()->index(0, 0));
  QTest::mouseClick(page->m_btnPresetDelte, Qt::LeftButton);
  ASSERT_EQ(boxes.questions.size(), 1u);
  EXPECT_EQ(boxes.questions[0].toStdString(), "Preset point 3 is used by Cruise route:1. Delete it all the same?");
  // After No there must be no change under way, and preset 3 must still be on the camera.
  EXPECT_FALSE(page->changePending());
  EXPECT_EQ(state("CAM1").getString("presets"), "3");
  boxes.answerYes = true;
  // The selection still stands after the refusal, so the second click acts on the same preset and
  // this time goes through.
  QTest::mouseClick(page->m_btnPresetDelte, Qt::LeftButton);
  ASSERT_TRUE(settled([&] { return page->changePending(); }));
  EXPECT_EQ(state("CAM1").getString("presets"), "");
  EXPECT_EQ(page->model()->rowCount(), 0);
}

// One faulted command while a point is added to or removed from route 1, with the hint the editor
// must then show.
struct RouteFault {
  const char* command;
  const char* kind;
  bool add;  // AddOrbit, else ClearOrbit of the one point
  const char* hint;
};

// The same rule for routes: the editor's table may change only after the camera has listed the
// change. Each case starts from a known route, sets one fault, makes one change and then compares
// the camera, the table and the hint.
TEST_F(PtzDevsim, CruisePointsChangeOnlyWhenTheCameraListsTheChange) {
  PtzChangeWait::setDeadlineMs(3000);
  current = cam.get();
  panel->resetForCurrentDevice();
  addPreset(1);
  ASSERT_TRUE(settled([&] { return panel->presetPage()->changePending(); }));
  ptzsend::command(cam.get(), ptztext::request("GetOrbitList"));
  ASSERT_TRUE(pumpUntil([&] { return panel->cruiseInfo().normal_line_max == 8; }));
  panel->switchToPage(3);
  PTZCruiseWidget* page = panel->cruisePage();
  QTest::mouseClick(page->m_btnCruiseEdit, Qt::LeftButton);
  PTZCruiseEditWidget* ed = page->editor();
  ed->m_leStayTime->setText("12");
  const RouteFault cases[] = {
      {"AddOrbit", "refuse", true, "The camera did not add preset 1 to the route."},
      {"AddOrbit", "silent", true, "The camera did not add preset 1 to the route."},
      {"GetOrbitList", "garble", true, "The camera's answer could not be read; the change is not confirmed."},
      {"ClearOrbit", "refuse", false, "The camera did not remove preset 1 from the route."},
      {"ClearOrbit", "garble", false, "The camera's answer could not be read; the change is not confirmed."},
      {"GetOrbitList", "silent", false, "The camera did not answer; the change is not confirmed."},
  };
  for (const RouteFault& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.kind);
    sim.control("ptz-fail CAM1 clear");
    // The route before the change: empty to add to, one point to remove.
    const int camPoints = c.add ? 0 : 1;
    // Puts the route right by direct commands, past the editor, and only if needed. The garbled
    // GetOrbitList case leaves one point on the camera, which is just what the ClearOrbit case
    // after it requires.
    if (state("CAM1").getInt("orbits") != camPoints) {
      // Index 0 is the only point there is; the added point visits preset 1 for 12 seconds.
      ptzsend::action(cam.get(), c.add ? ptztext::clearOrbit(1, 1, 0) : ptztext::addOrbit(1, 1, 1, 12));
      ASSERT_TRUE(waitUntil([&] { return state("CAM1").getInt("orbits") == camPoints; }, 5000));
    }
    QTest::mouseClick(page->m_btnCruiseEdit, Qt::LeftButton);  // the editor reads the panel's routes
    ptzsend::command(cam.get(), ptztext::request("GetOrbitList"));
    // Its answer is in before the fault is set (the panel may hold the count
    // already from the case before).
    ASSERT_TRUE(pumpUntil([&] {
      // The count alone is not enough, as it may be right from before. No orbit request may be
      // outstanding either, or a late answer would meet the fault set below.
      return panel->normalLineData().size() == camPoints &&
             PtzRequestLog::instance().waitingCount("L" + std::to_string(cam->loginHandle),
                                                    PtzRequestLog::Kind::Orbit) == 0;
    }));
    // A second click after the answer is in, so that the editor starts from the fresh route.
    QTest::mouseClick(page->m_btnCruiseEdit, Qt::LeftButton);
    ed->m_leStayTime->setText("12");
    // A precondition of the round: had the table been wrong before the change, the comparison
    // after it would mean nothing.
    ASSERT_EQ(ed->pointModel()->rowCount(), camPoints);
    ed->hintBox()->hide();
    fault(c.command, c.kind);
    if (c.add) {
      QTest::mouseClick(ed->m_btnAdd, Qt::LeftButton);
    } else {
      // The delete acts on the selected row, and the route has a single one.
      ed->m_tbvCruisePreset->selectRow(0);
      QTest::mouseClick(ed->m_btnDelete, Qt::LeftButton);
    }
    ASSERT_TRUE(settled([&] { return ed->changePending(); }));
    const bool changed = std::string(c.command) == "GetOrbitList";  // only the answer was faulted
    // 1 - camPoints is the other state: an add turns 0 into 1 and a removal turns 1 into 0. Faults
    // on the change itself leave the camera as it was.
    EXPECT_EQ(state("CAM1").getInt("orbits"), changed ? 1 - camPoints : camPoints);
    EXPECT_EQ(ed->pointModel()->rowCount(), camPoints) << "the table changed without the camera's word";
    EXPECT_TRUE(ed->hintBox()->isVisible());
    EXPECT_EQ(ed->hintBox()->text().toStdString(), c.hint);
  }
}

// One faulted command while a recording is started or stopped.
struct TrackFault {
  const char* command;
  const char* kind;
  bool start;           // Start record, else Stop record while recording
  bool recordingAfter;  // what the camera does afterwards, and the dialog shows
  const char* hint;
};

// The dialog must show the recording state the camera reports and not the one the user asked for.
// After the cases, the test also checks that the dialog cannot be closed during a recording.
TEST_F(PtzDevsim, TheTrackRecordStateFollowsTheCamera) {
  PtzChangeWait::setDeadlineMs(3000);
  current = cam.get();
  ptzsend::command(cam.get(), ptztext::request("GetLocusList"));
  ASSERT_TRUE(pumpUntil([&] { return panel->locusLineMax() == 4; }));
  panel->switchToPage(2);
  PTZOrbitWidget* page = panel->orbitPage();
  QTest::mouseClick(page->m_btnOrbitEdit, Qt::LeftButton);
  PTZOrbitEditWidget* ed = page->editor();
  // The list asked for by the Edit click must be in before the first round, or its answer could be
  // mixed up with the one that follows a change.
  ASSERT_TRUE(pumpUntil([&] { return PtzRequestLog::instance().waitingCount("L" + std::to_string(cam->loginHandle),
                                                                             PtzRequestLog::Kind::Locus) == 0; }));
  const TrackFault cases[] = {
      {"RecordLocus", "refuse", true, false, "The camera did not start recording the track."},
      {"RecordLocus", "silent", true, false, "The camera did not start recording the track."},
      {"GetLocusList", "garble", true, true, "The camera's answer could not be read; the change is not confirmed."},
      {"StopRecordLocus", "refuse", false, true, "The camera did not stop recording the track."},
      {"StopRecordLocus", "garble", false, true,
       "The camera's answer could not be read; the change is not confirmed."},
  };
  for (const TrackFault& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.kind);
    sim.control("ptz-fail CAM1 clear");
    // The camera's state before: idle to start, recording track 1 to stop;
    // the editor learns it from the list its Edit click asks for.
    const bool before = !c.start;
    // Brought about by direct commands, past the editor. After the garbled GetLocusList case the
    // camera is already recording, so the StopRecordLocus case needs no preparation.
    if (state("CAM1").getBool("locus_recording") != before) {
      ptzsend::action(cam.get(), before ? ptztext::recordLocus(1) : ptztext::stopRecordLocus(1));
      ASSERT_TRUE(waitUntil([&] { return state("CAM1").getBool("locus_recording") == before; }, 5000));
    }
    QTest::mouseClick(page->m_btnOrbitEdit, Qt::LeftButton);
    // The list the click asked for is in before the fault is set: on a loaded
    // machine it could still be on its way, be garbled and be taken for the
    // answer of the change below.
    ASSERT_TRUE(pumpUntil([&] {
      return ed->isRecording() == before &&
             PtzRequestLog::instance().waitingCount("L" + std::to_string(cam->loginHandle),
                                                    PtzRequestLog::Kind::Locus) == 0;
    }));
    ed->hintBox()->hide();
    fault(c.command, c.kind);
    QTest::mouseClick(ed->m_btnRecord, Qt::LeftButton);
    ASSERT_TRUE(settled([&] { return ed->changePending(); }));
    // In the garbled GetLocusList case the two views part: the camera does record, while the
    // editor still shows the idle state it last read.
    EXPECT_EQ(state("CAM1").getBool("locus_recording"), c.recordingAfter);
    // A garbled list leaves the last state the camera reported.
    EXPECT_EQ(ed->isRecording(), std::string(c.kind) == "garble" ? before : c.recordingAfter);
    // The label has to agree with the state the editor holds, because it tells the user what the
    // next click will do.
    EXPECT_EQ(ed->m_btnRecord->text().toStdString(), ed->isRecording() ? "Stop record" : "Start record");
    EXPECT_TRUE(ed->hintBox()->isVisible());
    EXPECT_EQ(ed->hintBox()->text().toStdString(), c.hint);
  }
  // Recording track 1: the close guard holds while the camera records.
  sim.control("ptz-fail CAM1 clear");
  QTest::mouseClick(page->m_btnOrbitEdit, Qt::LeftButton);
  // The camera is still recording here, since both StopRecordLocus cases failed to stop it.
  ASSERT_TRUE(pumpUntil([&] { return ed->isRecording(); }));
  // The click must have no effect: the dialog stays open until the recording has been stopped,
  // after which the same button closes it.
  QTest::mouseClick(ed->m_btnClose, Qt::LeftButton);
  EXPECT_TRUE(ed->isVisible());
  QTest::mouseClick(ed->m_btnRecord, Qt::LeftButton);
  ASSERT_TRUE(settled([&] { return ed->changePending(); }));
  EXPECT_FALSE(ed->isRecording());
  EXPECT_FALSE(state("CAM1").getBool("locus_recording"));
  QTest::mouseClick(ed->m_btnClose, Qt::LeftButton);
  EXPECT_FALSE(ed->isVisible());
}

// Sets preset 1 as the watch position, then tries preset 2 while the camera refuses. The mark must
// stay on preset 1, where the camera still has it.
TEST_F(PtzDevsim, TheWatchMarkFollowsTheWatchPositionTheCameraReports) {
  cam->capIotPtzControl = true;
  current = cam.get();
  panel->resetForCurrentDevice();
  PTZPresetWidget* page = panel->presetPage();
  for (int n : {1, 2}) {
    addPreset(n);
    ASSERT_TRUE(settled([&] { return page->changePending(); }));
  }
  ASSERT_EQ(page->model()->rowCount(), 2);
  QTest::mouseClick(page->m_btnPresetWatch, Qt::LeftButton);
  WatchPresetDlg* watch = page->watchDialog();
  // The request log files the camera's requests under "L" and its login handle.
  const std::string target = "L" + std::to_string(cam->loginHandle);
  auto answered = [&] {
    // Done when no preset list request is waiting any more. This relies on the click having logged
    // its request by the time it returns; otherwise the count would be 0 at once.
    return settled([&] { return PtzRequestLog::instance().waitingCount(target, PtzRequestLog::Kind::Preset) > 0; });
  };
  watch->m_listview->setCurrentIndex(watch->model()->index(0, 0));
  QTest::mouseClick(watch->m_btnSet, Qt::LeftButton);
  ASSERT_TRUE(answered());
  EXPECT_EQ(state("CAM1").getInt("guard_preset"), 1);
  EXPECT_EQ(watch->model()->item(0)->text(), "Preset point:1(watch postion)");
  // The camera refuses the new position: the mark stays where the camera has it.
  fault("SetWatchGuard", "refuse");
  // Both commands are refused, so neither setting nor deleting can alter the position the camera
  // holds.
  fault("DeleteWatchGuard", "refuse");
  watch->m_listview->setCurrentIndex(watch->model()->index(1, 0));
  QTest::mouseClick(watch->m_btnSet, Qt::LeftButton);
  ASSERT_TRUE(answered());
  // Checked on the camera first: with position 1 unchanged there, a mark on item 1 would be the
  // panel's own invention.
  EXPECT_EQ(state("CAM1").getInt("guard_preset"), 1);
  EXPECT_EQ(watch->model()->item(0)->text(), "Preset point:1(watch postion)");
  EXPECT_EQ(watch->model()->item(1)->text(), "Preset point:2");
}

// The Auto switch has to be remembered per device. With a single shared state, the click on the
// channel would count as the second one and stop instead of start.
TEST_F(PtzDevsim, AutoOnOneCameraIsNotStoppedByAutoOnAnother) {
  ORV_DEV_INFO* ch2 = nullptr;
  reg.getDevInfoByDevIdAndChannel("NVR1", 2, &ch2);
  ASSERT_NE(ch2, nullptr);
  ch2->loginHandle = nvr->loginHandle;
  current = cam.get();
  QTest::mouseClick(button("m_btnAuto"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getString("motion") == "auto"; }, 5000));
  // The NVR channel selected: Auto starts it and leaves the camera panning.
  current = ch2;
  QTest::mouseClick(button("m_btnAuto"), Qt::LeftButton);
  // The registry's channel 2 is channel 1 in the simulator.
  ASSERT_TRUE(waitUntil([&] { return state("NVR1", 1).getString("motion") == "auto"; }, 5000))
      << sim.control("ptz NVR1 1");
  // Starting the channel must not have sent the camera a stop.
  EXPECT_EQ(state("CAM1").getString("motion"), "auto");
  // Back on the camera: Auto stops the camera, the channel keeps going.
  current = cam.get();
  QTest::mouseClick(button("m_btnAuto"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getString("motion").empty(); }, 5000));
  // The opposite direction: stopping the camera leaves the channel in motion.
  EXPECT_EQ(state("NVR1", 1).getString("motion"), "auto");
  current = ch2;
  QTest::mouseClick(button("m_btnAuto"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return state("NVR1", 1).getString("motion").empty(); }, 5000));
}

// One save of the locate settings. A null command stands for the round without a fault, which is
// the only one that may report success.
struct LocateCase {
  const char* command;  // the faulted command, or none
  const char* kind;
  bool stored;          // the camera holds the new settings afterwards
  const char* text;     // what the page says
};

// Success may be reported only after the settings have been read back from the camera. Where the
// camera took them but the reading back failed, the page says that they are not confirmed.
TEST_F(PtzDevsim, ALocateSaveIsReportedOnlyOnceTheCameraHoldsIt) {
  PtzChangeWait::setDeadlineMs(3000);
  current = cam.get();
  panel->resetForCurrentDevice();
  const LocateCase cases[] = {
      {nullptr, nullptr, true, "Successfully saved"},
      {"SetLocateCfg", "refuse", false, "The camera did not take the locate settings."},
      {"SetLocateCfg", "silent", false, "The camera did not take the locate settings."},
      {"GetLocateCfg", "refuse", true, "The camera did not send its settings back; the change is not confirmed."},
      {"GetLocateCfg", "garble", true, "The camera's answer could not be read; the change is not confirmed."},
      {"GetLocateCfg", "silent", true, "The camera did not answer; the change is not confirmed."},
  };
  for (const LocateCase& c : cases) {
    // The null checks are needed because a std::string cannot be built from a null pointer.
    SCOPED_TRACE(std::string(c.command ? c.command : "no fault") + " " + (c.kind ? c.kind : ""));
    sim.control("ptz-fail CAM1 clear");
    // Each round flips the status the camera has at that moment, so a save always asks for a real
    // change, whatever the round before left behind.
    const int before = state("CAM1").getInt("locate_status", -1);
    // 1 - before is a valid status only if before is 0 or 1; the default of -1 would give 2.
    ASSERT_TRUE(before == 0 || before == 1);
    const int wanted = 1 - before;
    // The page shows what the camera holds now.
    ptzsend::command(cam.get(), ptztext::request("GetLocateCfg"));
    ASSERT_TRUE(pumpUntil([&] {
      // The step of 5 shows that the camera's list has been read at all, and the status shows that
      // it is the current one. With no request outstanding, the fault below can hit only the
      // reading back after the save.
      return panel->locateInfo().time_step == 5 && panel->locateInfo().status == before &&
             PtzRequestLog::instance().waitingCount("L" + std::to_string(cam->loginHandle),
                                                    PtzRequestLog::Kind::Locate) == 0;
    }));
    panel->switchToPage(4);
    PTZLocateWidget* page = panel->locatePage();
    ASSERT_EQ(page->m_cbbLocateStatus->currentIndex(), before);
    page->m_cbbLocateStatus->setCurrentIndex(wanted);
    page->messageBox()->hide();
    if (c.command) fault(c.command, c.kind);
    QTest::mouseClick(page->m_btnSave, Qt::LeftButton);
    // Nothing has been pumped since the click, so a message at this point would not rest on any
    // answer from the camera.
    EXPECT_FALSE(page->messageBox()->isVisible()) << "reported before the camera's word";
    ASSERT_TRUE(settled([&] { return page->changePending(); }));
    // Reads the camera itself: in the GetLocateCfg cases it holds the new status although the page
    // could not confirm it.
    EXPECT_EQ(state("CAM1").getInt("locate_status", -1), c.stored ? wanted : before);
    EXPECT_TRUE(page->messageBox()->isVisible());
    EXPECT_EQ(page->messageBox()->text().toStdString(), c.text);
    const bool took = c.command == nullptr;
    // The client's own copy follows confirmed saves only, so in the GetLocateCfg cases it stays
    // behind the camera.
    EXPECT_EQ(cam->locateStatus, took ? wanted : before) << "the panel's state ran ahead of the camera";
  }
  sim.control("ptz-fail CAM1 clear");
}

// Fills the panel from the first camera, then selects a second one that stays silent. Whatever the
// panel shows after that can only be left over from the first, so all of it must be empty.
TEST_F(PtzDevsim, AnotherCameraShowsNoneOfThePreviousCamerasRoutesTracksOrLocateSettings) {
  cam->capPtzOrbitLocusLocate = true;
  current = cam.get();
  panel->resetForCurrentDevice();
  for (const char* list : {"GetOrbitList", "GetLocusList", "GetLocateCfg"})
    ptzsend::command(cam.get(), ptztext::request(list));
  ASSERT_TRUE(pumpUntil([&] {
    return panel->cruiseInfo().normal_line_max == 8 && panel->locusLineMax() == 4 && panel->locateInfo().time_step == 5;
  }));

  // The user selects the second camera; it does not answer its lists.
  DevInfoPtr cam2 = login("CAM2", DEV_KIND_LOCAL);
  // Set by hand, like the flag of the first camera above.
  cam2->capPtzOrbitLocusLocate = true;
  for (const char* list : {"GetOrbitList", "GetLocusList", "GetLocateCfg"}) {
    // fault() addresses CAM1 only, so the simulator is told directly here. The faults must be set
    // before the requests below go out.
    const std::string r = sim.control(std::string("ptz-fail CAM2 ") + list + " silent");
    ASSERT_NE(r.find("\"ok\":true"), std::string::npos) << r;
  }
  current = cam2.get();
  panel->resetForCurrentDevice();
  for (const char* list : {"GetOrbitList", "GetLocusList", "GetLocateCfg"})
    ptzsend::command(cam2.get(), ptztext::request(list));
  // Three commands mean that the camera has received all three requests, so their silence is the
  // fault at work and not a delay.
  ASSERT_TRUE(waitUntil([&] { return state("CAM2").getInt("commands", -1) >= 3; }, 5000)) << sim.control("ptz CAM2 0");
  pump();
  EXPECT_EQ(panel->cruiseInfo().normal_line_max, 0);
  EXPECT_EQ(panel->locusLineMax(), 0);
  panel->switchToPage(3);
  EXPECT_EQ(panel->cruisePage()->model()->rowCount(), 0) << "the first camera's cruise routes shown for the second";
  panel->switchToPage(2);
  EXPECT_EQ(panel->orbitPage()->model()->rowCount(), 0) << "the first camera's tracks shown for the second";
  panel->switchToPage(4);
  PTZLocateWidget* locate = panel->locatePage();
  // Index -1 is a box with nothing chosen, which is how the page shows an unknown status.
  EXPECT_EQ(locate->m_cbbLocateStatus->currentIndex(), -1);
  EXPECT_EQ(locate->m_cbbTrackTime->count(), 0) << "the first camera's track times offered for the second";
  // A save with nothing known sends nothing and says why.
  const long long before = state("CAM2").getInt("commands", -1);
  QTest::mouseClick(locate->m_btnSave, Qt::LeftButton);
  EXPECT_FALSE(locate->changePending());
  EXPECT_TRUE(locate->messageBox()->isVisible());
  EXPECT_EQ(locate->messageBox()->text().toStdString(), "The camera's locate settings are not known yet.");
  EXPECT_EQ(state("CAM2").getInt("commands", -1), before);

  // Once the second camera lists its own, they show; selecting it again
  // (its pane's state changed) keeps them.
  sim.control("ptz-fail CAM2 clear");
  for (const char* list : {"GetOrbitList", "GetLocusList", "GetLocateCfg"})
    ptzsend::command(cam2.get(), ptztext::request(list));
  ASSERT_TRUE(pumpUntil([&] {
    return panel->cruiseInfo().normal_line_max == 8 && panel->locusLineMax() == 4 && panel->locateInfo().time_step == 5;
  }));
  // Selecting the same device again must not empty the panel; only a change of device does.
  panel->resetForCurrentDevice();
  EXPECT_EQ(panel->cruiseInfo().normal_line_max, 8);
  panel->switchToPage(3);
  EXPECT_EQ(panel->cruisePage()->model()->rowCount(), 12);
  panel->switchToPage(4);
  EXPECT_GT(locate->m_cbbTrackTime->count(), 0);
  // Logged out here because TearDown() knows only the camera and the recorder.
  vm.logout(cam2.get());
}

// The user opens a page before the camera's list has come (a slow camera):
// the page shows the list once it arrives, and acts on it, without another
// page switch. Every page of the panel's stack that the camera lists for.
struct LatePage {
  const char* button;   // the page button the user clicks
  const char* request;  // the list the device list asked for
  std::function<bool(MainviewPTZWidget*)> shown;  // the page shows the list
  std::function<void(PtzDevsim*)> use;             // and the user acts on it
};

// Each page is opened while its list is still unknown, then the list arrives, and then the page is
// used. Showing the rows is not enough: the action proves that the page can also work with them.
TEST_F(PtzDevsim, APageOpenedBeforeItsListCameShowsTheListWhenItArrives) {
  PtzChangeWait::setDeadlineMs(5000);
  // Stored first so that the preset page has one row to wait for; the other lists are filled
  // without any preparation.
  ASSERT_EQ(ptzsend::action(cam.get(), ptztext::setPreset("7")), 0);
  ASSERT_TRUE(waitUntil([&] { return state("CAM1").getString("presets") == "7"; }, 5000));
  cam->capPtzOrbitLocusLocate = true;
  current = cam.get();
  const LatePage pages[] = {
      {"m_btnOrbit", "GetLocusList", [](MainviewPTZWidget* p) { return p->orbitPage()->model()->rowCount() == 4; },
       [](PtzDevsim* t) {
         PTZOrbitWidget* page = t->panel->orbitPage();
         // Row 0 is track 1, hence startLocus(1) in the text the camera must receive.
         page->listView()->setCurrentIndex(page->model()->index(0, 0));
         const long long before = t->state("CAM1").getInt("commands", 0);
         QTest::mouseClick(page->m_btnOrbitRun, Qt::LeftButton);
         EXPECT_FALSE(page->hintBox()->isVisible()) << page->hintBox()->text().toStdString();
         EXPECT_TRUE(t->waitCommands("CAM1", 0, before + 1));
         // Searched for and not compared as a whole, because the channel prefix stands in front of
         // the command.
         EXPECT_NE(t->state("CAM1").getString("last_text").find(ptztext::startLocus(1).toStdString()),
                   std::string::npos)
             << t->state("CAM1").getString("last_text");
       }},
      {"m_btnCruise", "GetOrbitList", [](MainviewPTZWidget* p) { return p->cruisePage()->model()->rowCount() == 12; },
       [](PtzDevsim* t) {
         PTZCruiseWidget* page = t->panel->cruisePage();
         page->listView()->setCurrentIndex(page->model()->index(0, 0));
         const long long before = t->state("CAM1").getInt("commands", 0);
         QTest::mouseClick(page->m_btnCruiseRun, Qt::LeftButton);
         EXPECT_FALSE(page->hintBox()->isVisible()) << page->hintBox()->text().toStdString();
         EXPECT_TRUE(t->waitCommands("CAM1", 0, before + 1));
         // The first row is route 1 of type 1, so the run must send autoOrbit(1, 1).
         EXPECT_NE(t->state("CAM1").getString("last_text").find(ptztext::autoOrbit(1, 1).toStdString()),
                   std::string::npos)
             << t->state("CAM1").getString("last_text");
       }},
      {"m_btnAdvanced", "GetLocateCfg",
       [](MainviewPTZWidget* p) {
         // Both boxes are needed: the status for the change made below, and the track times
         // because the save depends on known settings.
         return p->locatePage()->m_cbbLocateStatus->currentIndex() >= 0 && p->locatePage()->m_cbbTrackTime->count() > 0;
       },
       [](PtzDevsim* t) {
         PTZLocateWidget* page = t->panel->locatePage();
         // Switches between 0 and 1. The index cannot be -1 here, since the shown condition
         // already asked for 0 or more.
         page->m_cbbLocateStatus->setCurrentIndex(1 - page->m_cbbLocateStatus->currentIndex());
         QTest::mouseClick(page->m_btnSave, Qt::LeftButton);
         EXPECT_TRUE(t->settled([&] { return page->changePending(); }));
         EXPECT_EQ(page->messageBox()->text().toStdString(), "Successfully saved");
       }},
      {"m_btnPreset", "GetPresetList", [](MainviewPTZWidget* p) { return p->presetPage()->model()->rowCount() == 1; },
       [](PtzDevsim* t) {
         PTZPresetWidget* page = t->panel->presetPage();
         page->listView()->setCurrentIndex(page->model()->index(0, 0));
         const long long before = t->state("CAM1").getInt("commands", 0);
         QTest::mouseClick(page->m_btnPresetRun, Qt::LeftButton);
         EXPECT_FALSE(page->hintBox()->isVisible()) << page->hintBox()->text().toStdString();
         // The call itself has to reach the camera; an additional command is proof enough, so its
         // text is not compared.
         EXPECT_TRUE(t->waitCommands("CAM1", 0, before + 1));
       }},
  };
  for (const LatePage& c : pages) {
    SCOPED_TRACE(c.button);
    // Another camera was shown before: nothing of this one is known yet.
    current = nullptr;
    // Selecting no device makes the panel forget the camera. Without this step the next selection
    // would be the same device again, and its lists would be kept from the round before.
    panel->resetForCurrentDevice();
    current = cam.get();
    panel->resetForCurrentDevice();
    QTest::mouseClick(button(c.button), Qt::LeftButton);
    // Guards the test itself: a page already filled at this point would pass the wait below
    // without any list arriving.
    ASSERT_FALSE(c.shown(panel)) << "the list was there before it came";
    ASSERT_EQ(ptzsend::command(cam.get(), ptztext::request(c.request)), 0);
    ASSERT_TRUE(pumpUntil([&] { return c.shown(panel); })) << "the page in front stayed empty";
    // Runs on the page as it stands, with no further page switch, which is the point of the test.
    c.use(this);
  }
}

// One attempt to turn humanoid tracking off for track 1.
struct HumanoidFault {
  const char* kind;  // of SetLocus; "off": no fault
  bool onAfter;      // what the camera holds afterwards, and the box shows
  const char* hint;  // empty: none
};

// The check box must end up showing what the camera holds. After a refused or unanswered change it
// returns to checked and the hint gives the reason; after a successful one it stays clear without
// a hint.
TEST_F(PtzDevsim, HumanoidTrackingShowsWhatTheCameraHolds) {
  PtzChangeWait::setDeadlineMs(3000);
  current = cam.get();
  panel->resetForCurrentDevice();
  panel->switchToPage(2);
  PTZOrbitWidget* page = panel->orbitPage();
  PTZOrbitEditWidget* ed = page->editor();
  // Type of a track in the panel's own list, or 0 if the track is not listed. Waiting on it shows
  // that the camera's answer has reached the panel.
  auto listedType = [&](int id) {
    for (const PTZLOCUS_POINT& p : panel->locusLineData())
      if (p.locus_id == id) return p.locus_type;
    return 0;
  };
  const HumanoidFault cases[] = {
      {"off", false, ""},
      {"refuse", true, "The camera did not turn humanoid tracking off for the track."},
      {"silent", true, "The camera did not turn humanoid tracking off for the track."},
  };
  for (const HumanoidFault& c : cases) {
    SCOPED_TRACE(c.kind);
    sim.control("ptz-fail CAM1 clear");
    // Track 1 with humanoid tracking on, as the camera lists it.
    ptzsend::action(cam.get(), ptztext::setLocus(1, 2));
    ptzsend::command(cam.get(), ptztext::request("GetLocusList"));
    ASSERT_TRUE(pumpUntil([&] { return listedType(1) == 2; }));
    QTest::mouseClick(page->m_btnOrbitEdit, Qt::LeftButton);
    // The Edit click may ask for the list again; that answer must be in before the fault is set,
    // or it could be taken for the answer to the change.
    ASSERT_TRUE(pumpUntil([&] { return PtzRequestLog::instance().waitingCount("L" + std::to_string(cam->loginHandle),
                                                                               PtzRequestLog::Kind::Locus) == 0; }));
    ASSERT_TRUE(ed->m_ckbTrack->isVisible());
    ASSERT_TRUE(ed->m_ckbTrack->isChecked());
    ed->hintBox()->hide();
    // "off" is used here only as the table's mark for no fault, and is not sent to the simulator.
    if (std::string(c.kind) != "off") fault("SetLocus", c.kind);
    QTest::mouseClick(ed->m_ckbTrack, Qt::LeftButton);
    // The switch saves as it is clicked: until the camera's word is in, it
    // cannot be moved, and a second click changes nothing.
    EXPECT_FALSE(ed->m_ckbTrack->isEnabled()) << "the switch stays active while its change waits";
    // Were this click accepted, it would switch the box back and the result below would no longer
    // follow from the first click alone.
    QTest::mouseClick(ed->m_ckbTrack, Qt::LeftButton);
    ASSERT_TRUE(settled([&] { return ed->changePending(); }));
    EXPECT_EQ(ed->m_ckbTrack->isChecked(), c.onAfter);
    // Checks both directions: a hint must appear where the case names one, and none may appear
    // where its text is empty.
    EXPECT_EQ(ed->hintBox()->isVisible(), *c.hint != 0);
    if (*c.hint) EXPECT_EQ(ed->hintBox()->text().toStdString(), c.hint);
    // Closed so that the Edit click of the next round opens the editor again with the newly listed
    // state.
    ed->close();
  }
}

}  // namespace
