// Every camera configuration page the dialog files, against a devsim camera
// that refuses, garbles or never answers the page's read, or stays silent
// while another camera answers the same request: the wait page says that the
// settings could not be read (and why), Retry asks again, no save leaves and
// devsim's stored settings are the same afterwards. Every page the dialog
// files that offers Save (the pages taken from the dialog itself, so that a
// new page cannot escape the table) meets every fault of its save: refused,
// garbled, silent, or silent while another camera answers it; each is
// reported as a failure, with no restart, and changes nothing. The
// saves that are not SETs (an IoT document, a hardware board, a recovery
// command) and the parabola's SET meet every fault too: each is reported as a
// failure from the camera's own answer, and nothing follows it.
// Every request goes through the pages' own DeviceRequests: the answers come
// back by the answer router to the read or save that asked.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "device/device_request.h"
#include "device/remote_cfg_request.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "dialog_walk.h"
#include "devsim_suite.h"
#include "hub_fixture.h"  // client/mainwindow/tests
#include "remotecfg/rc_limits.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_cfg_widget.h"
#include "st_privacy_hide_widget.h"
#include "sy_account_widget.h"
#include "sy_clock_time_widget.h"
#include "sy_system_maintain_widget.h"
#include "widgets/push_button.h"

namespace {

using Answer = oltest::Devsim::Answer;

struct Read {
  const char* family;
  int code;
};

struct PageCase {
  const char* name;
  int page;
  const char* camera;         // the camera whose dialog files it
  std::vector<Read> reads;    // the read(s) that decide whether the page shows
  int set;                    // the save's code (0: the page does not save settings)
  int stored;                 // the stored group the save would replace (0: the first read's)
  const char* saveFamily = "set";  // how the save is sent
  bool factory = false;            // filed in factory mode only
};

// Every page of the camera's dialog that reads its settings (System Maintain
// reads nothing: its recovery meets the faults below).
const PageCase kPages[] = {
    // Its open-cloud button shows the cloud host answer's login switch.
    {"Network Status", 100, "CAMF", {{"cmd", 1026}, {"get", 315}}, 0, 0},
    {"Ethernet Setup", 101, "CAMF", {{"get", 305}}, 325, 0},
    {"Cloudhost Config", 105, "CAMF", {{"get", 315}}, 335, 0},
    {"MediaStream Setup", 108, "CAMF", {{"get", 600}}, 620, 0},
    {"GB28181 Setup", 111, "CAMF", {{"get", 316}}, 336, 0},
    {"IO Input Alarm", 200, "CAMF", {{"get", 800}}, 826, 0},
    {"Motion Alarm", 201, "CAMF", {{"get", 800}}, 822, 0},
    {"Humanoid detection (region and line)", 252, "CAMF", {{"get", 1402}}, 1403, 0},
    {"Face recognition", 253, "CAMF", {{"get", 1407}}, 1408, 0},
    {"License Plate Recognition", 254, "CAMF", {{"get", 1404}}, 1405, 0},
    {"Humanoid detection (shape)", 255, "CAMF", {{"get", 1417}}, 1416, 0},
    {"Humanoid detection (alarms)", 256, "CAMG", {{"iot", 1522}}, 1523, 1522, "iot"},
    {"High altitude parabola", 257, "CAMH", {{"get", 1429}}, 1430, 0},
    {"Vehicle shape detection", 258, "CAMF", {{"get", 1412}}, 1413, 0},
    {"Video Capture", 300, "CAMF", {{"get", 501}}, 524, 0},
    {"Time and Title", 301, "CAMF", {{"get", 500}}, 525, 0},
    // Its encoding list first: the settings are asked for once it was read.
    {"Video Encode", 302, "CAMF", {{"cmd", 1031}, {"get", 501}}, 523, 501},
    {"Picture Capture", 303, "CAMF", {{"get", 500}}, 526, 0},
    {"Audio Capture", 304, "CAMF", {{"get", 500}}, 527, 0},
    {"Audio Encode", 305, "CAMF", {{"get", 500}}, 522, 0},
    {"Light setting", 306, "CAMF", {{"get", 1300}}, 1301, 0},
    {"Privacy Mask", 307, "CAMF", {{"get", 500}}, 529, 500},
    {"Media Info", 308, "CAMF", {{"get", 500}}, 0, 0},
    {"Account manage", 500, "CAMF", {{"get", 203}}, 223, 0},
    {"Time Setup", 501, "CAMF", {{"get", 202}}, 222, 0},
    {"Devices Language", 502, "CAMF", {{"get", 205}}, 227, 0},
    {"Log Setup", 503, "CAMF", {{"get", 204}}, 224, 0},
    {"Regular Maintain", 505, "CAMF", {{"get", 206}}, 228, 0},
    // Its parts each show the page: every one fails.
    {"Device Info", 506, "CAMF", {{"cmd", 1012}, {"cmd", 1019}, {"cmd", 1700}, {"hw", 1201}}, 0, 0},
    {"Audio board input", 700, "CAMH", {{"hw", 1201}}, 1200, 0, "hw", true},
};

const char* otherCamera(const char* camera) { return std::string(camera) == "CAMF" ? "CAMG" : "CAMF"; }

const PageCase& pageCase(int page) {
  for (const PageCase& c : kPages)
    if (c.page == page) return c;
  return kPages[0];
}

class CameraFaultsDevsim : public rcwalk::DevsimSuite<CameraFaultsDevsim> {
 public:
  static constexpr const char* kPassword = "pw-fault";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    // Every capability the table's pages are filed by; the second camera
    // has the IoT humanoid alarms (which take the motion alarm's place), the
    // third the algorithm service (the parabola) and a hardware board.
    const std::string caps =
        "FaceAnalysis/audio_support/gpio_input/RegionDetection/CrossBoundaryDetection/VehicleAnalysis/"
        "HumanFormDet_V1/VehicleRegionDet/picture_capture/video_mask/log_support/LightBoard_DoublePWM_IPC/"
        "p2p_function_config/SUPPORT_GB28181";
    return {"--device", "id=CAMF,type=camera,remote-config=1,caps=" + caps + ",main=320x180,sub=256x144,password-file=" + pwFile,
            "--device", "id=CAMG,type=camera,remote-config=1,caps=" + caps + "/iot_humanoid_alarm,main=320x180,"
            "sub=256x144,password-file=" + pwFile,
            "--device", "id=CAMH,type=camera,remote-config=1,caps=" + caps + "/SupportAlgorithmService/HWCFG_INFO_IPC,"
            "main=320x180,sub=256x144,password-file=" + pwFile,
            // The saves of two writes: the new-form humanoid region page with
            // the IoT alarms it writes after its rules, and the light page
            // with the IoT light switch it writes after its board.
            "--device", "id=CAMI,type=camera,remote-config=1,caps=RegionDet_V1/CrossDet_V1/SUPPORT_IOALARM/"
            "LightBoard_DoublePWM_IPC/iot_light_control,main=320x180,sub=256x144,password-file=" + pwFile};
  }
  static constexpr bool kSkinDir = true;

 protected:
  void SetUp() override {
    DevsimSuite::SetUp();
    RemoteConfigSetting::setFactoryModeReader([] { return false; });
    setDeviceAnswerDeadlineMs(800);  // the silent cases
    for (const char* id : {"CAMF", "CAMG", "CAMH", "CAMI"}) ASSERT_TRUE(sim->clearAnswerFaults(id));
  }
  void TearDown() override {
    for (const char* id : {"CAMF", "CAMG", "CAMH", "CAMI"}) sim->clearAnswerFaults(id);
    setDeviceAnswerDeadlineMs(0);
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    DevsimSuite::TearDown();
  }
  // The record of a logged-in camera (one login per camera and case).
  DevInfoPtr camera(const char* id) {
    auto it = cameras.find(id);
    if (it != cameras.end()) return it->second;
    const int h = rcwalk::loginCamera(*sim, id, "pw-fault");
    handles.push_back(h);
    DevInfoPtr d = addRecord(QString("127.0.0.1:%1").arg(sim->port(id)), DEV_KIND_LOCAL, h);
    cameras[id] = d;
    return d;
  }
  // The request of read r sent to camera dev by another road than the
  // page's (as another window would ask it).
  static void askDirectly(ORV_DEV_INFO* dev, const Read& r) {
    RemoteCfgRequest* rq = RemoteCfgRequest::getInstance();
    const std::string family = r.family;
    if (family == "get") rq->getConfig(dev, r.code, nullptr, -1);
    else if (family == "cmd") rq->sendCommand(dev, r.code, 0, "", -1);
    else if (family == "iot") rq->sendIotCommand(dev, r.code, 0, nullptr, -1);
    else if (family == "hw") rq->sendHardwareCommand(dev, r.code, 0, nullptr);
  }
  static int storedCode(const PageCase& c) { return c.stored ? c.stored : c.reads.front().code; }
  static void factoryMode(bool on) {
    RemoteConfigSetting::setFactoryModeReader([on] { return on; });
  }
  std::map<std::string, DevInfoPtr> cameras;
  // Fault `which` of the save table (refused, garbled, silent, another
  // camera answers) over every page of the table that saves.
  void everyPageMeets(int which);
  // The page's Save button (every page names it "Save").
  static QAbstractButton* saveButton(QWidget* page) {
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
      if (b->text() == QLatin1String("Save")) return b;
    return nullptr;
  }

};

}  // namespace

TEST_F(CameraFaultsDevsim, AnUnreadPageShowsTheFailureOffersRetryAndSendsNothing) {
  enum Fault { Refused, Garbled, Silent, AnotherDevice };
  const struct {
    Fault fault;
    Answer how;  // of the page's camera
    const char* says;
  } faults[] = {{Refused, Answer::Refuse, "error -1"},
                {Garbled, Answer::Garble, "could not be understood"},
                {Silent, Answer::Silent, "did not answer"},
                {AnotherDevice, Answer::Silent, "did not answer"}};
  for (const PageCase& c : kPages) {
    DevInfoPtr cam = camera(c.camera);
    DevInfoPtr other = camera(otherCamera(c.camera));
    for (const auto& f : faults) {
      SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.page) + "), " + (f.fault == AnotherDevice ? "another camera answers: " : "") + f.says);
      const std::string before = sim->param(c.camera, storedCode(c));
      factoryMode(c.factory);
      for (const Read& r : c.reads) ASSERT_TRUE(sim->failAnswer(c.camera, r.family, r.code, f.how));
      ASSERT_TRUE(sim->clearReceived(c.camera));
      ASSERT_TRUE(sim->clearReceived(otherCamera(c.camera)));
      bool selected = false, retried = false, askedOther = false;
      QString seen;
      const bool ok = rcwalk::openAndRun(
          cam.get(),
          [&](RemoteConfigSetting* dlg) {
            if (!rcwalk::selectOnce(dlg, c.page, &selected)) return false;
            ZEL_Wait_Widge* wait = dlg->waitPage();
            EXPECT_NE(dlg->shownPage(), dlg->page(c.page)) << "a page shown with settings it did not read";
            if (f.fault == AnotherDevice && !askedOther && dlg->shownPage() == wait && !wait->failureShown()) {
              // The other camera answers the same request while this one is silent.
              askedOther = true;
              for (const Read& r : c.reads) askDirectly(other.get(), r);
            }
            if (dlg->shownPage() != wait || !wait->failureShown()) return false;
            seen = wait->waitText();
            if (!retried && f.fault != AnotherDevice) {
              // Retry asks again; the camera still fails, so the failure comes back.
              retried = true;
              wait->retryButton()->click();
              EXPECT_FALSE(wait->failureShown());
              return false;
            }
            return true;
          },
          15000);
      EXPECT_TRUE(ok) << seen.toStdString();
      EXPECT_TRUE(seen.contains("could not be read")) << seen.toStdString();
      EXPECT_TRUE(seen.contains(f.says)) << seen.toStdString();
      const Read& first = c.reads.front();
      EXPECT_GE(sim->received(c.camera, first.family, first.code), f.fault == AnotherDevice ? 1 : 2)
          << "read, then read again on Retry";
      if (f.fault == AnotherDevice)
        EXPECT_GE(sim->received(otherCamera(c.camera), first.family, first.code), 1) << "the other camera was asked";
      EXPECT_EQ(sim->setsReceived(c.camera), 0) << "no SET built from values that were not read";
      if (c.set) EXPECT_EQ(sim->received(c.camera, c.saveFamily, c.set), 0) << "no save built from values that were not read";
      EXPECT_EQ(sim->param(c.camera, storedCode(c)), before);
      ASSERT_TRUE(sim->clearAnswerFaults(c.camera));
    }
  }
}

// What the user does on a page before its Save sends anything: a user to
// add on the account page, a mask area on the privacy page.
void prepareSave(int pageId, RemoteCfg_Widget* page) {
  if (auto* account = qobject_cast<SY_Account_Widget*>(page)) {
    account->addButton()->click();
    account->userField()->setText("keeper");
    account->passwordField()->setText("Keep1234");
    account->confirmField()->setText("Keep1234");
  }
  (void)pageId;
}

// Every page the dialog files for the suite's cameras that shows a Save once
// read has its save in the table: a page added to the dialog fails here until
// the table knows how it saves.
TEST_F(CameraFaultsDevsim, EveryPageThatSavesIsInTheFaultTable) {
  const struct {
    const char* camera;
    bool factory;
  } cameras[] = {{"CAMF", false}, {"CAMG", false}, {"CAMH", true}};
  std::map<int, std::set<std::string>> saving;  // page id -> the cameras that show its Save
  for (const auto& k : cameras) {
    SCOPED_TRACE(k.camera);
    DevInfoPtr cam = camera(k.camera);
    factoryMode(k.factory);
    rcwalk::FiledPageWalk walk;
    int settled = 0;
    QElapsedTimer shownAt;
    bool selected = false;
    QStringList unread;
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          if (!walk.started(dlg)) return false;
          while (walk.at < walk.pages.size()) {
            const int id = walk.pages[walk.at];
            if (!selected) {
              selected = true;
              settled = 0;
              // A page filed without a row (the hardware group outside
              // factory mode) is out of the user's reach.
              if (!dlg->selectPage(id)) {
                ++walk.at;
                selected = false;
                continue;
              }
              return false;
            }
            RemoteCfg_Widget* page = dlg->page(id);
            ZEL_Wait_Widge* wait = dlg->waitPage();
            const bool shown = page && dlg->shownPage() == page;
            const bool failed = dlg->shownPage() == wait && wait->failureShown();
            if (!shown && !failed) return false;
            // A page may build its buttons a moment after it shows.
            if (shown && !saveButton(page)) {
              if (!settled++) shownAt.start();
              if (shownAt.elapsed() < 3000) return false;
            }
            if (failed) unread << QString::number(id) + ": " + wait->waitText();
            if (shown && saveButton(page)) saving[id].insert(k.camera);
            ++walk.at;
            selected = false;
          }
          return walk.finished(dlg);
        },
        200000);
    EXPECT_TRUE(ok) << walk.walked();
    EXPECT_TRUE(unread.isEmpty()) << unread.join(" | ").toStdString();
  }
  EXPECT_GE(saving.size(), 20u) << "the walk found too few pages that save";
  for (const auto& s : saving) {
    bool known = false;
    for (const PageCase& c : kPages)
      if (c.page == s.first && c.set && s.second.count(c.camera)) known = true;
    EXPECT_TRUE(known) << "page " << s.first << " offers Save but the fault table has no save for it";
  }
  for (const PageCase& c : kPages)
    if (c.set && c.saveFamily == std::string("set"))
      EXPECT_TRUE(saving.count(c.page)) << c.name << ": in the table, but no Save was found on it";
}

namespace {

// A privacy mask drawn on the picture, should a page's preview run, for as
// long as it is held.
struct DrawnMask {
  DrawnMask() {
    MD_PrivacyHide_Widget::viewAccess().readMasks = [](QWidget*, char* out, int size) {
      std::snprintf(out, static_cast<size_t>(size), "10,10,50,50;");
      return 0;
    };
  }
  ~DrawnMask() { MD_PrivacyHide_Widget::viewAccess().readMasks = nullptr; }
};

}  // namespace

// Every fault of a page's save over every page that saves: refused,
// garbled, silent, and silent while another camera answers the same save
// (a case per fault, each over the whole table). The failure is reported
// once, from this camera's answer, with no network restart, and the
// camera's settings stay as they were.
namespace {
enum class SaveFault { Refused, Garbled, Silent, AnotherDevice };
}  // namespace

void CameraFaultsDevsim::everyPageMeets(int which) {
  const SaveFault fault = static_cast<SaveFault>(which);
  const struct {
    SaveFault fault;
    Answer how;
    const char* says;
  } faults[] = {{SaveFault::Refused, Answer::Refuse, "refused the settings (error -1)"},
                {SaveFault::Garbled, Answer::Garble, "refused the settings (error -1)"},
                {SaveFault::Silent, Answer::Silent, "did not answer"},
                {SaveFault::AnotherDevice, Answer::Silent, "did not answer"}};
  const auto& f = faults[static_cast<int>(fault)];

  const DrawnMask mask;
  for (const PageCase& c : kPages) {
    if (!c.set) continue;
    DevInfoPtr cam = camera(c.camera);
    DevInfoPtr other = camera(otherCamera(c.camera));
    {
      SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.page) + "), " +
                   (f.fault == SaveFault::AnotherDevice ? "another camera answers: "
                    : f.fault == SaveFault::Garbled     ? "garbled: "
                                                        : "") +
                   f.says);
      const std::string before = sim->param(c.camera, storedCode(c));
      factoryMode(c.factory);
      ASSERT_TRUE(sim->failAnswer(c.camera, c.saveFamily, c.set, f.how));
      ASSERT_TRUE(sim->clearReceived(c.camera));
      bool selected = false, saved = false, askedOther = false;
      QString restartText;
      const bool ok = rcwalk::openAndRun(
          cam.get(),
          [&](RemoteConfigSetting* dlg) {
            if (saved) {
              if (f.fault == SaveFault::AnotherDevice && !askedOther && sim->received(c.camera, c.saveFamily, c.set) > 0) {
                // The other camera answers the same save while this one is silent.
                askedOther = true;
                askDirectly(other.get(), Read{c.saveFamily, c.set});
              }
              if (rcwalk::outcomes().isEmpty()) return false;
              restartText = dlg->waitPage()->waitText();
              return true;
            }
            if (!rcwalk::selectOnce(dlg, c.page, &selected)) return false;
            RemoteCfg_Widget* page = dlg->page(c.page);
            if (!page || dlg->shownPage() != page) return false;
            QAbstractButton* save = saveButton(page);
            if (!save) return false;
            prepareSave(c.page, page);
            saved = true;
            save->click();
            return false;
          },
          15000);
      EXPECT_TRUE(ok) << (saved ? "no outcome reported" : "the page or its Save button never showed");
      EXPECT_EQ(rcwalk::outcomes().size(), 1) << rcwalk::outcomes().join(" | ").toStdString();
      const QString told = rcwalk::outcomes().value(0);
      EXPECT_TRUE(told.startsWith("Error|")) << told.toStdString();
      EXPECT_TRUE(told.contains(f.says)) << told.toStdString();
      EXPECT_NE(restartText, "Restarting the network, please wait...") << "no restart after a failed save";
      EXPECT_GE(sim->received(c.camera, c.saveFamily, c.set), 1);
      EXPECT_EQ(sim->param(c.camera, storedCode(c)), before);
      ASSERT_TRUE(sim->clearAnswerFaults(c.camera));
    }
  }
}

TEST_F(CameraFaultsDevsim, EveryPageSaveRefusedIsReportedAndChangesNothing) { everyPageMeets(0); }
TEST_F(CameraFaultsDevsim, EveryPageSaveGarbledIsReportedAndChangesNothing) { everyPageMeets(1); }
TEST_F(CameraFaultsDevsim, EveryPageSaveUnansweredIsReportedAndChangesNothing) { everyPageMeets(2); }
TEST_F(CameraFaultsDevsim, EveryPageSaveAnsweredByAnotherCameraIsUnansweredAndChangesNothing) { everyPageMeets(3); }

// The saves that are not a page's SET, and the parabola's, against every
// fault of the camera's answer: the failure is reported once, from this
// camera's answer (an answer of another camera to the same save is not it),
// the stored settings stay, and nothing follows (the recovery's reboot).
TEST_F(CameraFaultsDevsim, EveryFaultOfASaveIsReportedAndNothingFollows) {
  enum Fault { Refused, Garbled, Silent, AnotherDevice };
  const struct {
    Fault fault;
    Answer how;
    const char* says;
  } faults[] = {{Refused, Answer::Refuse, "refused the settings (error -1)"},
                {Garbled, Answer::Garble, "refused the settings (error -1)"},
                {Silent, Answer::Silent, "did not answer"},
                {AnotherDevice, Answer::Silent, "did not answer"}};
  struct SaveCase {
    const char* name;
    PageCase page;
    std::function<void(RemoteCfg_Widget*)> save;
  };
  auto clickSave = [](RemoteCfg_Widget* page) {
    if (QAbstractButton* b = saveButton(page)) b->click();
  };
  const SaveCase saves[] = {
      {"the IoT humanoid alarms' document", pageCase(256), clickSave},
      {"the parabola's SET", pageCase(257), clickSave},
      {"the audio board (factory mode)", pageCase(700), clickSave},
      {"System Maintain's simple recovery", {"System Maintain", 504, "CAMF", {}, 1096, 1096, "cmd"},
       [](RemoteCfg_Widget* page) {
         SY_SystemMaintain_Widget::setConfirm([](QWidget*, const QString&) { return true; });  // the user says yes
         QMetaObject::invokeMethod(page, "onSimpleRecoveryBtnClicked", Qt::DirectConnection);
         SY_SystemMaintain_Widget::setConfirm(nullptr);
       }},
  };
  for (const SaveCase& s : saves) {
    const PageCase& c = s.page;
    DevInfoPtr cam = camera(c.camera);
    DevInfoPtr other = camera(otherCamera(c.camera));
    for (const auto& f : faults) {
      SCOPED_TRACE(std::string(s.name) + ", " + (f.fault == AnotherDevice ? "another camera answers: " : "") + f.says);
      factoryMode(c.factory);
      const std::string before = sim->param(c.camera, c.stored ? c.stored : c.set);
      const long long reboots = sim->stat(c.camera, "reboots"), restores = sim->stat(c.camera, "restores");
      ASSERT_TRUE(sim->failAnswer(c.camera, c.saveFamily, c.set, f.how));
      ASSERT_TRUE(sim->clearReceived(c.camera));
      bool selected = false, saved = false, askedOther = false;
      const bool ok = rcwalk::openAndRun(
          cam.get(),
          [&](RemoteConfigSetting* dlg) {
            if (saved) {
              if (f.fault == AnotherDevice && !askedOther) {
                // The other camera answers the same save while this one is silent.
                askedOther = true;
                askDirectly(other.get(), Read{c.saveFamily, c.set});
              }
              return !rcwalk::outcomes().isEmpty();
            }
            if (!rcwalk::selectOnce(dlg, c.page, &selected)) return false;
            RemoteCfg_Widget* page = dlg->page(c.page);
            if (!page || dlg->shownPage() != page) return false;
            if (c.page != 504 && !saveButton(page)) return false;
            saved = true;
            s.save(page);
            return false;
          },
          15000);
      EXPECT_TRUE(ok) << (saved ? "no outcome reported" : "the page or its Save button never showed");
      ASSERT_EQ(rcwalk::outcomes().size(), 1) << rcwalk::outcomes().join(" | ").toStdString();
      EXPECT_TRUE(rcwalk::outcomes()[0].startsWith("Error|")) << rcwalk::outcomes()[0].toStdString();
      EXPECT_TRUE(rcwalk::outcomes()[0].contains(f.says)) << rcwalk::outcomes()[0].toStdString();
      EXPECT_EQ(sim->received(c.camera, c.saveFamily, c.set), 1);
      EXPECT_EQ(sim->received(c.camera, "cmd", 1007), 0) << "a reboot followed a recovery not taken";
      EXPECT_EQ(sim->stat(c.camera, "reboots"), reboots);
      EXPECT_EQ(sim->stat(c.camera, "restores"), restores);
      EXPECT_EQ(sim->param(c.camera, c.stored ? c.stored : c.set), before);
      ASSERT_TRUE(sim->clearAnswerFaults(c.camera));
    }
  }
}

TEST_F(CameraFaultsDevsim, AListNotWholeIsNotReadAndTheFailureSaysWhy) {
  // The analysis pages write their schedules and points back with their
  // counts, the alarm pages their time spans whole: an answer whose list is
  // shorter than its count, or longer than the client takes, leaves the page
  // unread, says why (and the limit), and no save can leave.
  // (one day of bare spans: the control line holds no more)
  QString spans = "<Workday Day=\"1\">";
  for (int i = 0; i <= kRcMaxTimeSpans; ++i) spans += "<TimeSpan/>";
  spans += "</Workday>";
  const struct {
    int page;
    int code;
    std::string text;
    const char* says;
  } cases[] = {
      {252, 1402,
       "<SmartConfig><RegionDetection Enable=\"1\" MaxCoordinateCapability=\"4\" LineCoordinatesNum=\"4\" "
       "LineCoordinates=\"[100,100],[1500,100],[1500,800],\"/></SmartConfig>",
       "fewer entries than its count"},
      {255, 1417,
       "<SmartConfig><HumanFormDetection Enable=\"1\" LightAlarmPeriodNum=\"3\" "
       "LightAlarmPeriod=\"[18:00:00-23:00:00],[01:00:00-02:00:00],\"/></SmartConfig>",
       "fewer entries than its count"},
      {255, 1417,
       "<SmartConfig><HumanFormDetection Enable=\"1\" LightAlarmPeriodNum=\"2x\" "
       "LightAlarmPeriod=\"[18:00:00-23:00:00],[01:00:00-02:00:00],\"/></SmartConfig>",
       "count of a list in its answer is not a number"},
      {201, 800,
       ("<AlarmConfig><MotionDetectAlarm Enable=\"1\" BlockCount=\"0\"><EnableTimeList>" + spans +
        "</EnableTimeList></MotionDetectAlarm></AlarmConfig>")
           .toStdString(),
       "holds more than 256 spans"},
  };
  DevInfoPtr cam = camera("CAMF");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string before = sim->param("CAMF", c.code);
    ASSERT_NE(sim->control("set-param CAMF " + std::to_string(c.code) + " " + c.text).find("\"ok\":true"),
              std::string::npos);
    ASSERT_TRUE(sim->clearReceived("CAMF"));
    bool selected = false;
    QString seen;
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          if (!rcwalk::selectOnce(dlg, c.page, &selected)) return false;
          ZEL_Wait_Widge* wait = dlg->waitPage();
          EXPECT_NE(dlg->shownPage(), dlg->page(c.page)) << "a page shown with a list that is not whole";
          if (dlg->shownPage() != wait || !wait->failureShown()) return false;
          seen = wait->waitText();
          return true;
        },
        15000);
    EXPECT_TRUE(ok) << seen.toStdString();
    EXPECT_TRUE(seen.contains("could not be read")) << seen.toStdString();
    EXPECT_TRUE(seen.contains(c.says)) << seen.toStdString();
    EXPECT_EQ(sim->setsReceived("CAMF"), 0);
    ASSERT_NE(sim->control("set-param CAMF " + std::to_string(c.code) + " " + before).find("\"ok\":true"),
              std::string::npos);
  }
}

TEST_F(CameraFaultsDevsim, AGarbledNumberIsNotReadAndRetryReadsTheWholeAnswer) {
  // A switch, sensitivity or duration the page shows and writes back, which
  // the camera sent as something that is no number: the page is not shown
  // with 0 in its place (a save would have written the 0 back); the wait
  // page says why, and Retry, once the camera answers whole, shows the page.
  const struct {
    const char* name;
    int page;
    const char* camera;
    int code;
    const char* sent;     // in the camera's answer
    const char* garbled;  // in its place
  } cases[] = {
      {"motion sensitivity", 201, "CAMF", 800, "Sensitivity=\"50\"", "Sensitivity=\"5O\""},
      {"region sensitivity", 252, "CAMF", 1402, "DetectionSens=\"65\"", "DetectionSens=\"6 5\""},
      {"vehicle alarm push switch", 258, "CAMF", 1412, "OfflinePush=\"1\"", "OfflinePush=\"yes\""},
      {"humanoid light duration", 256, "CAMG", 1522, "duration=\"20\"", "duration=\"20s\""},
      {"image brightness", 300, "CAMF", 501, "Brightness=\"128\"", "Brightness=\"1e2\""},
      {"wide dynamic range mode", 302, "CAMF", 501, "WDRMode=\"0\"", "WDRMode=\"off\""},
      {"GB28181 switch", 111, "CAMF", 316, "Enable=\"0\"", "Enable=\"no\""},
      {"picture quality", 303, "CAMF", 500, "Quality=\"80\"", "Quality=\"80x\""},
      {"summer time offset", 501, "CAMF", 202, "Delta=\"60\"", "Delta=\"1h\""},
      {"maintenance day", 505, "CAMF", 206, "Day=\"7\"", "Day=\"Sun\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DevInfoPtr cam = camera(c.camera);
    const std::string before = sim->param(c.camera, c.code);
    const size_t at = before.find(c.sent);
    ASSERT_NE(at, std::string::npos) << before;
    std::string garbled = before;
    garbled.replace(at, std::string(c.sent).size(), c.garbled);
    const std::string setParam = "set-param " + std::string(c.camera) + " " + std::to_string(c.code) + " ";
    ASSERT_NE(sim->control(setParam + garbled).find("\"ok\":true"), std::string::npos);
    ASSERT_TRUE(sim->clearReceived(c.camera));
    bool selected = false, retried = false;
    QString seen;
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          if (!rcwalk::selectOnce(dlg, c.page, &selected)) return false;
          ZEL_Wait_Widge* wait = dlg->waitPage();
          if (!retried) {
            EXPECT_NE(dlg->shownPage(), dlg->page(c.page)) << "a page shown with a number it did not read";
            if (dlg->shownPage() != wait || !wait->failureShown()) return false;
            seen = wait->waitText();
            EXPECT_NE(sim->control(setParam + before).find("\"ok\":true"), std::string::npos);
            retried = true;
            wait->retryButton()->click();
            return false;
          }
          if (dlg->shownPage() == wait && wait->failureShown()) {
            ADD_FAILURE() << "Retry of a whole answer failed: " << wait->waitText().toStdString();
            return true;
          }
          return dlg->shownPage() == dlg->page(c.page);
        },
        15000);
    EXPECT_TRUE(ok) << "seen: " << seen.toStdString() << (retried ? " (retried)" : "");
    EXPECT_TRUE(seen.contains("could not be read")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("should be a number")) << seen.toStdString();
    EXPECT_EQ(sim->setsReceived(c.camera), 0);
    EXPECT_EQ(sim->param(c.camera, c.code), before);
    ASSERT_NE(sim->control(setParam + before).find("\"ok\":true"), std::string::npos);
  }
}

// A save that waits on a silent camera, on every page of the table that
// saves: from the press on, the page says that its save waits (the button
// pressed reads "Saving…" and is disabled, as every push button of the
// page), a second press sends nothing, and when the deadline ends the wait
// the page is itself again before the one failure is told.
TEST_F(CameraFaultsDevsim, ASaveThatWaitsSaysSoAndASecondPressSendsNothing) {
  setDeviceAnswerDeadlineMs(2500);
  const DrawnMask mask;
  for (const PageCase& c : kPages) {
    if (!c.set) continue;
    SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.page) + ")");
    DevInfoPtr cam = camera(c.camera);
    factoryMode(c.factory);
    ASSERT_TRUE(sim->failAnswer(c.camera, c.saveFamily, c.set, Answer::Silent));
    ASSERT_TRUE(sim->clearReceived(c.camera));
    bool selected = false, saved = false;
    QPointer<QAbstractButton> save;
    QString pressedText, waitingText, toldText;
    bool waitingEnabled = true, othersEnabled = false, toldEnabled = false;
    long long sentAtOutcome = -1;
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          RemoteCfg_Widget* page = dlg->page(c.page);
          if (saved) {
            if (rcwalk::outcomes().isEmpty()) return false;
            // The outcome is told: the page is itself again.
            toldText = save ? save->text() : QString();
            toldEnabled = save && save->isEnabled();
            sentAtOutcome = sim->received(c.camera, c.saveFamily, c.set);
            return true;
          }
          if (!rcwalk::selectOnce(dlg, c.page, &selected)) return false;
          if (!page || dlg->shownPage() != page) return false;
          save = saveButton(page);
          if (!save) return false;
          prepareSave(c.page, page);
          pressedText = save->text();
          saved = true;
          save->click();
          // At once, while the camera has not answered.
          waitingText = save->text();
          waitingEnabled = save->isEnabled();
          for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->isVisibleTo(page) && b->isEnabled()) othersEnabled = true;
          // The user presses again, and again.
          save->click();
          save->click();
          return false;
        },
        15000);
    EXPECT_TRUE(ok) << (saved ? "no outcome reported" : "the page or its Save button never showed");
    EXPECT_EQ(pressedText, "Save");
    EXPECT_EQ(waitingText, QCoreApplication::translate("SaveWaiting", "Saving\u2026")) << "the page does not say that its save waits";
    EXPECT_FALSE(waitingEnabled) << "Save stays active while the save waits";
    EXPECT_FALSE(othersEnabled) << "a button of the page stayed active while the save waited";
    EXPECT_EQ(sentAtOutcome, 1) << "the save was sent again while it waited";
    EXPECT_EQ(rcwalk::outcomes().size(), 1) << rcwalk::outcomes().join(" | ").toStdString();
    EXPECT_TRUE(rcwalk::outcomes().value(0).contains("did not answer")) << rcwalk::outcomes().value(0).toStdString();
    EXPECT_EQ(toldText, "Save") << "the button still says the save waits when its outcome is told";
    EXPECT_TRUE(toldEnabled);
    EXPECT_EQ(sim->received(c.camera, c.saveFamily, c.set), 1);
    ASSERT_TRUE(sim->clearAnswerFaults(c.camera));
  }
  setDeviceAnswerDeadlineMs(800);
}

namespace {

// A Save that sends two writes, the second of which must go only once the
// camera took the first, as the user makes it.
struct TwoWrites {
  const char* name;
  int page;
  bool factory;
  Read first, second;  // each write: devsim's family and code
  int secondStored;    // the stored group the second write would change (0: none to compare)
  const char* partly;  // what the page tells when only the first was taken
  const char* partlyUnanswered;  // ... and the second went unanswered
  std::function<void(RemoteCfg_Widget*)> save;
};

}  // namespace

// Every page that sends two writes for one Save, against a camera that
// refuses, garbles or never answers the first write, or refuses the second:
// the second write never leaves before the camera took the first, so a
// failed first write leaves the camera as it was and is told as the
// failure it is; a second write refused after the first was taken is told
// with what is in force. One outcome each time.
TEST_F(CameraFaultsDevsim, ASaveOfTwoWritesSendsTheSecondOnlyAfterTheFirstWasTaken) {
  auto clickSave = [](RemoteCfg_Widget* page) {
    if (QAbstractButton* b = saveButton(page)) b->click();
  };
  const TwoWrites saves[] = {
      {"humanoid region (new form) and its IoT alarms", 252, false, {"set", 1403}, {"iot", 1523}, 1522,
       "The detection rules were saved; the alarm settings were not.",
       "The detection rules were saved; the alarm settings went unanswered and may or may not be in force.", clickSave},
      {"light board and the IoT light switch", 306, false, {"set", 1301}, {"iot", 1521}, 1520,
       "The light board settings were saved; the light switch settings were not.",
       "The light board settings were saved; the light switch settings went unanswered and may or may not be in force.",
       clickSave},
      {"clock and time settings (manual mode)", 501, false, {"cmd", 1005}, {"set", 222}, 202,
       "The clock was set; the time settings were not saved.",
       "The clock was set; the time settings went unanswered and may or may not be in force.",
       [](RemoteCfg_Widget* page) {
         auto* clock = qobject_cast<SY_ClockTime_Widget*>(page);
         if (!clock) return;
         clock->modeBox()->setCurrentIndex(0);  // Manual
         clock->saveButton()->click();
       }},
      {"full recovery and hardware defaults (factory mode)", 504, true, {"cmd", 1002}, {"cmd", 1100}, 0,
       "The parameters were restored to the factory settings; the hardware defaults were not.",
       "The parameters were restored to the factory settings; the hardware defaults went unanswered and may or may not "
       "have been restored.",
       [](RemoteCfg_Widget* page) {
         if (auto* maintain = qobject_cast<SY_SystemMaintain_Widget*>(page)) maintain->hardwareButton()->click();
       }},
  };
  enum Fault { FirstRefused, FirstGarbled, FirstSilent, SecondRefused, SecondSilent };
  const struct {
    Fault fault;
    const char* says;
  } faults[] = {{FirstRefused, "refused the settings (error -1)"},
                {FirstGarbled, "refused the settings (error -1)"},
                {FirstSilent, "did not answer"},
                {SecondRefused, "refused the settings (error -1)"},
                {SecondSilent, "did not answer"}};
  DevInfoPtr cam = camera("CAMI");
  for (const TwoWrites& s : saves) {
    for (const auto& f : faults) {
      SCOPED_TRACE(std::string(s.name) + ", " +
                   (f.fault == FirstRefused   ? "first refused"
                    : f.fault == FirstGarbled ? "first garbled"
                    : f.fault == FirstSilent  ? "first unanswered"
                    : f.fault == SecondRefused ? "second refused"
                                               : "second unanswered"));
      factoryMode(s.factory);
      ASSERT_TRUE(sim->clearAnswerFaults("CAMI"));
      if (f.fault == SecondRefused || f.fault == SecondSilent)
        ASSERT_TRUE(sim->failAnswer("CAMI", s.second.family, s.second.code,
                                    f.fault == SecondRefused ? Answer::Refuse : Answer::Silent));
      else
        ASSERT_TRUE(sim->failAnswer("CAMI", s.first.family, s.first.code,
                                    f.fault == FirstRefused   ? Answer::Refuse
                                    : f.fault == FirstGarbled ? Answer::Garble
                                                              : Answer::Silent));
      // A reboot after the recovery would end the camera's login: never taken here.
      ASSERT_TRUE(sim->failAnswer("CAMI", "cmd", 1007, Answer::Refuse));
      const std::string before = s.secondStored ? sim->param("CAMI", s.secondStored) : std::string();
      ASSERT_TRUE(sim->clearReceived("CAMI"));
      bool selected = false, saved = false;
      long long secondWhileFirstWaited = -1;
      const bool ok = rcwalk::openAndRun(
          cam.get(),
          [&](RemoteConfigSetting* dlg) {
            RemoteCfg_Widget* page = dlg->page(s.page);
            if (saved) {
              // The first write left and is not answered yet: nothing else has.
              if (secondWhileFirstWaited < 0 && sim->received("CAMI", s.first.family, s.first.code) > 0 &&
                  f.fault == FirstSilent)
                secondWhileFirstWaited = sim->received("CAMI", s.second.family, s.second.code);
              return !rcwalk::outcomes().isEmpty();
            }
            if (!rcwalk::selectOnce(dlg, s.page, &selected)) return false;
            if (!page || dlg->shownPage() != page) return false;
            if (s.page != 504 && !saveButton(page)) return false;
            saved = true;
            s.save(page);
            return false;
          },
          15000);
      EXPECT_TRUE(ok) << (saved ? "no outcome reported" : "the page never showed");
      ASSERT_EQ(rcwalk::outcomes().size(), 1) << rcwalk::outcomes().join(" | ").toStdString();
      const QString told = rcwalk::outcomes()[0];
      EXPECT_TRUE(told.startsWith("Error|")) << told.toStdString();
      EXPECT_TRUE(told.contains(f.says)) << told.toStdString();
      EXPECT_EQ(sim->received("CAMI", s.first.family, s.first.code), 1);
      if (f.fault == SecondRefused) {
        EXPECT_EQ(sim->received("CAMI", s.second.family, s.second.code), 1);
        EXPECT_TRUE(told.contains(s.partly)) << "what is in force is not told: " << told.toStdString();
      } else if (f.fault == SecondSilent) {
        // Sent and not answered: the second write may or may not be in force.
        EXPECT_EQ(sim->received("CAMI", s.second.family, s.second.code), 1);
        EXPECT_TRUE(told.contains(s.partlyUnanswered)) << "what may be in force is not told: " << told.toStdString();
        EXPECT_FALSE(told.contains(s.partly)) << told.toStdString();
      } else {
        EXPECT_EQ(sim->received("CAMI", s.second.family, s.second.code), 0)
            << "the second write went although the camera did not take the first";
        EXPECT_FALSE(told.contains(s.partly)) << told.toStdString();
      }
      if (f.fault == FirstSilent) EXPECT_EQ(secondWhileFirstWaited, 0);
      if (s.secondStored) EXPECT_EQ(sim->param("CAMI", s.secondStored), before) << "the second write was applied";
      EXPECT_EQ(sim->received("CAMI", "cmd", 1007), 0) << "a reboot followed a save not taken whole";
    }
  }
  ASSERT_TRUE(sim->clearAnswerFaults("CAMI"));
}
