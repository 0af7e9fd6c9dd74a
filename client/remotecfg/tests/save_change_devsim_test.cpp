// The camera pages whose controls save without a Save button (a slider
// released, a box or a list chosen, a switch ticked), against devsim holding
// each answer back: every page the dialog files is walked and every control
// on it changed as a user changes it, so that the controls that save are
// found from the pages themselves; then each of them is changed twice while
// the first save waits. The camera must hold the second values, and the page
// tell one outcome, a success only once the camera took them.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "clienttesting/user_changes.h"
#include "core/globals.h"
#include "device/device_request.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "devsim_suite.h"
#include "testenv/wait_until.h"
#include "dialog_walk.h"
#include "hub_fixture.h"  // client/mainwindow/tests
#include "md_video_collect_widget.h"
#include "orvalink/orvalink.h"
#include "remotecfg/remote_cfg_widget.h"
#include "remotecfg/remote_config_setting.h"

namespace {

using clienttesting::changeableControls;
using clienttesting::userChanges;

class SaveOnChangeDevsim : public rcwalk::DevsimSuite<SaveOnChangeDevsim> {
 public:
  static constexpr const char* kPassword = "pw-change";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    // Every capability a page is filed by (as the fault suite's cameras):
    // the second camera has the IoT humanoid alarms, the third the
    // algorithm service and a hardware board (factory mode), the fourth is
    // a production model.
    const std::string caps =
        "FaceAnalysis/audio_support/gpio_input/RegionDetection/CrossBoundaryDetection/VehicleAnalysis/"
        "HumanFormDet_V1/VehicleRegionDet/picture_capture/video_mask/log_support/LightBoard_DoublePWM_IPC/"
        "p2p_function_config/SUPPORT_GB28181/ircut_setting/SoftRes_Delay_Time/video_rotation/video_defog/"
        "BASE_STARLIGHT_ADD/wdr_setting";
    return {"--device", "id=CAMS,type=camera,remote-config=1,caps=" + caps + ",main=320x180,sub=256x144,password-file=" + pwFile,
            "--device", "id=CAMT,type=camera,remote-config=1,caps=" + caps + "/iot_humanoid_alarm,main=320x180,"
            "sub=256x144,password-file=" + pwFile,
            "--device", "id=CAMU,type=camera,remote-config=1,caps=" + caps + "/SupportAlgorithmService/HWCFG_INFO_IPC,"
            "main=320x180,sub=256x144,password-file=" + pwFile,
            // A production model: the video capture page's own sliders.
            "--device", "id=CAMV,type=camera,remote-config=1,ipc-type=100,caps=" + caps +
            ",main=320x180,sub=256x144,password-file=" + pwFile,
            // The slider case's own camera: the walk over every control
            // leaves the cameras it walks as it changed them, in any order.
            "--device", "id=CAMW,type=camera,remote-config=1,caps=" + caps + ",main=320x180,sub=256x144,password-file=" +
                pwFile,
            // The order cases' own cameras (one of them loses its login).
            "--device", "id=CAMX,type=camera,remote-config=1,caps=" + caps + ",main=320x180,sub=256x144,password-file=" +
                pwFile,
            "--device", "id=CAMY,type=camera,remote-config=1,caps=" + caps + ",main=320x180,sub=256x144,password-file=" +
                pwFile,
            // The unanswered cases' own camera (one of them removes it from
            // the device list).
            "--device", "id=CAMZ,type=camera,remote-config=1,caps=" + caps + ",main=320x180,sub=256x144,password-file=" +
                pwFile};
  }
  static constexpr bool kSkinDir = true;

 protected:
  void SetUp() override {
    DevsimSuite::SetUp();
    RemoteConfigSetting::setFactoryModeReader([] { return false; });
    for (const char* id : {"CAMS", "CAMT", "CAMU", "CAMV", "CAMW", "CAMX", "CAMY", "CAMZ"}) {
      ASSERT_TRUE(sim->clearAnswerFaults(id));
      ASSERT_NE(sim->control(std::string("delay ") + id + " 0").find("\"ok\":true"), std::string::npos);
    }
  }
  void TearDown() override {
    for (const char* id : {"CAMS", "CAMT", "CAMU", "CAMV", "CAMW", "CAMX", "CAMY", "CAMZ"})
      sim->control(std::string("delay ") + id + " 0");
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    setDeviceAnswerDeadlineMs(0);
    DevsimSuite::TearDown();
  }
  DevInfoPtr camera(const char* id) {
    auto it = cameras.find(id);
    if (it != cameras.end()) return it->second;
    const int h = rcwalk::loginCamera(*sim, id, kPassword);
    handles.push_back(h);
    DevInfoPtr d = addRecord(QString("127.0.0.1:%1").arg(sim->port(id)), DEV_KIND_LOCAL, h);
    cameras[id] = d;
    return d;
  }
  // devsim holds each of the camera's answers back for ms (0: at once); the
  // command itself is carried out when it comes.
  void holdAnswers(const char* id, int ms) {
    ASSERT_NE(sim->control(std::string("delay ") + id + " " + std::to_string(ms)).find("\"ok\":true"),
              std::string::npos);
  }
  std::map<std::string, DevInfoPtr> cameras;
};

// Any save of the page (or of a page within it) waiting for its answer.
bool anySaving(QWidget* page) {
  if (auto* p = qobject_cast<RemoteCfg_Widget*>(page); p && p->saving()) return true;
  for (RemoteCfg_Widget* w : page->findChildren<RemoteCfg_Widget*>())
    if (w->saving()) return true;
  return false;
}

QList<int> savingCodes(QWidget* page) {
  QList<int> codes;
  if (auto* p = qobject_cast<RemoteCfg_Widget*>(page)) codes += p->savingCodes();
  for (RemoteCfg_Widget* w : page->findChildren<RemoteCfg_Widget*>()) codes += w->savingCodes();
  return codes;
}

// Whether the dialog shows the video capture page (page, selected once) with
// its save button.
bool captureShown(RemoteConfigSetting* dlg, MD_VideoCollect_Widget* page, bool* selected) {
  return rcwalk::selectOnce(dlg, 300, selected) && page && dlg->shownPage() == page && page->controls().saveButton;
}

// The slider released by the user at value, as a drag of it ends.
void releaseAt(QSlider* slider, int value) {
  slider->setSliderDown(true);
  slider->setValue(value);
  slider->setSliderDown(false);
}

// A value the slider does not show: wanted, or the one after it when it
// shows wanted.
int otherThan(const QSlider* slider, int wanted) { return slider->value() == wanted ? wanted + 1 : wanted; }

// How long nothing has waited: the milliseconds since the call that first
// found `waits` false (that call moves *phase on from `from` and starts
// *since); -1 while `waits` holds.
qint64 quietFor(bool waits, int from, int* phase, QElapsedTimer* since) {
  if (waits) return -1;
  if (*phase == from) {
    since->start();
    *phase = from + 1;
  }
  return since->elapsed();
}

// A control that saves on change, as the walk found it.
struct Saver {
  std::string camera;
  bool factory = false;
  int page = 0;
  int index = 0;  // in changeableControls(page)
  QString name;
  QList<int> codes;
};

// Closes a window a page opens by itself while a control is changed (a
// message box: its text kept), so that the walk goes on.
struct BoxCloser {
  QStringList seen;
  QTimer timer;
  BoxCloser() {
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || qobject_cast<RemoteConfigSetting*>(modal)) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        seen << box->text();
      else
        seen << QString::fromLatin1(modal->metaObject()->className()) + ": " + modal->windowTitle();
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    });
    timer.start();
  }
};

}  // namespace

// The video capture page as the user meets it: brightness released, then,
// while the camera has not answered that save yet, contrast released. The
// camera takes the second set once it answered the first: it holds both
// values and the page tells one success. A camera that refuses the second
// set holds the first one's brightness only, and the page's failure says
// that the settings saved before are in force and the last change is not.
TEST_F(SaveOnChangeDevsim, VideoCaptureSliderReleasedWhileTheSaveBeforeWaitsReachesTheCamera) {
  const struct {
    const char* name;
    bool secondRefused;
  } cases[] = {{"the camera takes both", false}, {"the camera refuses the second", true}};
  DevInfoPtr cam = camera("CAMW");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(sim->clearAnswerFaults("CAMW"));
    bool selected = false;
    int phase = 0;
    QElapsedTimer since;
    QString brightness, contrast;
    long long setsWhileWaiting = -1;
    const std::string before = sim->param("CAMW", 501);
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          auto* page = qobject_cast<MD_VideoCollect_Widget*>(dlg->page(300));
          if (phase == 0) {
            if (!captureShown(dlg, page, &selected)) return false;
            const auto& c = page->controls();
            holdAnswers("CAMW", 1200);
            EXPECT_TRUE(sim->clearReceived("CAMW"));
            brightness = QString::number(otherThan(c.slider[0], 40));
            contrast = QString::number(otherThan(c.slider[1], 60));
            releaseAt(c.slider[0], brightness.toInt());
            since.start();
            phase = 1;
            return false;
          }
          if (phase == 1) {
            // The first save left and waits for its answer.
            if (since.elapsed() < 300) return false;
            EXPECT_TRUE(page->saving());
            EXPECT_TRUE(rcwalk::outcomes().isEmpty());
            EXPECT_EQ(sim->received("CAMW", "set", 524), 1);
            // The camera carried the first out; it refuses what comes next.
            if (k.secondRefused) EXPECT_TRUE(sim->failAnswer("CAMW", "set", 524, oltest::Devsim::Answer::Refuse));
            const auto& c = page->controls();
            releaseAt(c.slider[1], contrast.toInt());
            setsWhileWaiting = sim->received("CAMW", "set", 524);
            phase = 2;
            return false;
          }
          // Told once no save waits any more; the read back shows what the
          // camera holds, and nothing more is told.
          return quietFor(rcwalk::outcomes().isEmpty() || page->saving(), 2, &phase, &since) > 2000 &&
                 page->readingCodes().isEmpty();
        },
        20000);
    holdAnswers("CAMW", 0);
    EXPECT_TRUE(ok) << "phase " << phase;
    EXPECT_EQ(setsWhileWaiting, 1) << "a second save left before the camera answered the first";
    EXPECT_EQ(sim->received("CAMW", "set", 524), 2) << "the second release never reached the camera";
    const std::string stored = sim->param("CAMW", 501);
    const std::string contrastAttr = "Contrast=\"" + contrast.toStdString() + "\"";
    EXPECT_NE(stored.find("Brightness=\"" + brightness.toStdString() + "\""), std::string::npos) << stored;
    ASSERT_EQ(rcwalk::outcomes().size(), 1) << rcwalk::outcomes().join(" | ").toStdString();
    const QString told = rcwalk::outcomes()[0];
    if (!k.secondRefused) {
      EXPECT_NE(stored.find(contrastAttr), std::string::npos) << "the camera does not hold the second slider's value: " << stored;
      EXPECT_EQ(told, "Success|Configuration success");
    } else {
      EXPECT_EQ(stored.find(contrastAttr), std::string::npos) << "a refused set was stored: " << stored;
      EXPECT_TRUE(told.startsWith("Error|Configuration failure")) << told.toStdString();
      EXPECT_TRUE(told.contains("The settings saved before are in force; the device did not take the last change."))
          << "what is in force is not told: " << told.toStdString();
    }
    // The next case starts from the camera's first settings.
    ASSERT_TRUE(sim->clearAnswerFaults("CAMW"));
    ASSERT_EQ(before.find('\n'), std::string::npos) << "a control line holds no line break";
    ASSERT_NE(sim->control("set-param CAMW 501 " + before).find("\"ok\":true"), std::string::npos);
    ASSERT_EQ(sim->param("CAMW", 501), before);
  }
}

// The video capture page's sliders against a camera that carries each set
// out at once and holds its answer back past the deadline (devsim's delay):
// a change that left and got no answer may or may not be in force, and the
// failure says so and no more, also when the connection drops or the
// device is removed from the device list while the answer is out, or when
// the change after it was refused. The camera holds what it carried out, which the page could not
// know.
TEST_F(SaveOnChangeDevsim, AChangeThatWentUnansweredIsToldAsMaybeInForce) {
  // A first set the camera takes is answered late enough for the second
  // slider to be released while it waits, and within the deadline; devsim
  // takes the hold in force as each set comes.
  constexpr int kDeadlineMs = 2500, kTakenMs = 1200, kLateMs = 3500;
  enum class Second { None, Late, LateConnectionDropped, LateDeviceRemoved, Refused };
  const struct {
    const char* name;
    int firstHold;  // devsim's hold on the first set's answer
    Second second;  // the contrast slider released while the first waits
    bool contrastHeld;
    QStringList told;  // the lines of the one outcome (after "Error|Configuration failure")
  } cases[] = {
      {"one change, its answer late", kLateMs, Second::None, false,
       {"The device did not answer.", "The change may or may not be in force."}},
      {"the first taken, the last one's answer late", kTakenMs, Second::Late, true,
       {"The device took the settings saved before; the last change went unanswered and may or may not be in force.",
        "The device did not answer."}},
      {"the first's answer late, the last refused", kLateMs, Second::Refused, false,
       {"A change saved before went unanswered and may or may not be in force; the device did not take the last "
        "change.",
        "The device refused the settings (error -1)."}},
      {"the first taken, the connection dropped while the last answer is out", kTakenMs,
       Second::LateConnectionDropped, true,
       {"The device took the settings saved before; the last change went unanswered and may or may not be in force.",
        "The connection to the device was lost before it answered."}},
      // Last: the camera leaves the device list (and its login with it).
      {"the first taken, the device removed while the last answer is out", kTakenMs, Second::LateDeviceRemoved, true,
       {"The device took the settings saved before; the last change went unanswered and may or may not be in force.",
        "The device did not answer."}},
  };
  setDeviceAnswerDeadlineMs(kDeadlineMs);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    DevInfoPtr cam = camera("CAMZ");
    ASSERT_TRUE(sim->clearAnswerFaults("CAMZ"));
    const std::string before = sim->param("CAMZ", 501);
    ASSERT_EQ(before.find('\n'), std::string::npos) << "a control line holds no line break";
    bool selected = false, removed = false;
    int phase = 0;
    QElapsedTimer since;
    QString brightness, contrast;
    long long setsWhileWaiting = -1;
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          auto* page = qobject_cast<MD_VideoCollect_Widget*>(dlg->page(300));
          if (phase == 0) {
            if (!captureShown(dlg, page, &selected)) return false;
            const auto& c = page->controls();
            holdAnswers("CAMZ", k.firstHold);
            EXPECT_TRUE(sim->clearReceived("CAMZ"));
            brightness = QString::number(otherThan(c.slider[0], 40));
            contrast = QString::number(otherThan(c.slider[1], 60));
            releaseAt(c.slider[0], brightness.toInt());
            phase = 1;
            return false;
          }
          if (phase == 1) {
            // The camera has the first set (and carried it out).
            if (sim->received("CAMZ", "set", 524) < 1) return false;
            if (k.second != Second::None) {
              if (k.second == Second::Refused) {
                holdAnswers("CAMZ", 0);
                EXPECT_TRUE(sim->failAnswer("CAMZ", "set", 524, oltest::Devsim::Answer::Refuse));
              } else {
                holdAnswers("CAMZ", kLateMs);
              }
              EXPECT_TRUE(page->saving());
              const auto& c = page->controls();
              releaseAt(c.slider[1], contrast.toInt());
              setsWhileWaiting = sim->received("CAMZ", "set", 524);
            }
            phase = 2;
            return false;
          }
          if (phase == 2) {
            // The connection drops, or the device list lets go of the
            // camera, once the last set is out.
            if (k.second == Second::LateConnectionDropped || k.second == Second::LateDeviceRemoved) {
              if (sim->received("CAMZ", "set", 524) < 2) return false;
              EXPECT_TRUE(page->saving());
              if (k.second == Second::LateConnectionDropped) {
                EXPECT_NE(sim->control("drop CAMZ").find("\"ok\":true"), std::string::npos);
              } else {
                send(EVENT_DEVICES_REMOVED, payloadParam(cam.get()), 1);
                removed = true;
              }
            }
            phase = 3;
            return false;
          }
          // Told once no save waits any more; then the late answers come
          // and nothing more is told.
          return quietFor(rcwalk::outcomes().isEmpty() || page->saving(), 3, &phase, &since) >
                 kLateMs - kDeadlineMs + 500;
        },
        20000);
    holdAnswers("CAMZ", 0);
    EXPECT_TRUE(ok) << "phase " << phase;
    if (k.second != Second::None) {
      EXPECT_EQ(setsWhileWaiting, 1) << "a second save left before the first ended";
      EXPECT_EQ(sim->received("CAMZ", "set", 524), 2) << "the second release never reached the camera";
    }
    if (k.second == Second::LateDeviceRemoved) {
      EXPECT_TRUE(removed);
      // The dialog of a device no longer in the list is not kept once it
      // closed: its preview would reach the record when it went later.
      const QWidgetList widgets = QApplication::allWidgets();
      EXPECT_FALSE(std::any_of(widgets.begin(), widgets.end(),
                               [](QWidget* w) { return qobject_cast<RemoteConfigSetting*>(w) != nullptr; }))
          << "the closed dialog of the removed device is kept";
    }
    // What the camera holds: each set it carried out.
    const std::string stored = sim->param("CAMZ", 501);
    EXPECT_NE(stored.find("Brightness=\"" + brightness.toStdString() + "\""), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Contrast=\"" + contrast.toStdString() + "\"") != std::string::npos, k.contrastHeld)
        << stored;
    ASSERT_EQ(rcwalk::outcomes().size(), 1) << rcwalk::outcomes().join(" | ").toStdString();
    EXPECT_EQ(rcwalk::outcomes()[0].toStdString(),
              (QStringList("Error|Configuration failure") + k.told).join('\n').toStdString());
    // The next case starts from the camera's first settings, logged in
    // again after it was removed.
    ASSERT_TRUE(sim->clearAnswerFaults("CAMZ"));
    ASSERT_NE(sim->control("set-param CAMZ 501 " + before).find("\"ok\":true"), std::string::npos);
    if (removed) {
      handles.erase(std::remove(handles.begin(), handles.end(), cam->loginHandle), handles.end());
      OL_Loc_Logout(cam->loginHandle);
      cameras.erase("CAMZ");
    }
  }
}

// The video capture page's saves made while its first one waits for the
// camera (devsim holds each answer back): a slider released, then the Day
// mode switch, then another slider released. The second capture save waits
// behind the day mode save made before it, and the outcomes are told in the
// order the saves left. When the camera's login goes while the first one
// waits, the day mode save cannot leave: it is told after the first, which
// ends unanswered. (The page's buttons wait with its save, so the day mode
// save is asked of the page as its button asks it.)
TEST_F(SaveOnChangeDevsim, SavesMadeWhileOneWaitsLeaveAndAreToldInTheOrderMade) {
  const struct {
    const char* name;
    const char* camera;
    bool loginGoes;                // the camera's login ends while the first save waits
    QList<int> secondArrives;      // what the camera receives after the first save
    QList<int> toldCodes;          // the outcomes' codes, in the order told
  } cases[] = {
      {"a newer capture save waits behind the day mode save", "CAMX", false, {1046, 524}, {1046, 524}},
      {"a day mode save that cannot leave is told after the save it waited for", "CAMY", true, {}, {524, 1046}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    DevInfoPtr cam = camera(k.camera);
    const int login = cam->loginHandle;
    bool selected = false;
    int phase = 0;
    QElapsedTimer since;
    QList<int> arrived, told;
    long long sets = 0, commands = 0;
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          auto* page = qobject_cast<MD_VideoCollect_Widget*>(dlg->page(300));
          if (phase == 0) {
            if (!captureShown(dlg, page, &selected)) return false;
            const auto prior = page->onSaveOutcome;
            page->onSaveOutcome = [&told, prior](int code, bool taken) {
              told << code;
              if (prior) prior(code, taken);
            };
            holdAnswers(k.camera, k.loginGoes ? 60000 : 1200);
            if (k.loginGoes) setDeviceAnswerDeadlineMs(2500);
            EXPECT_TRUE(sim->clearReceived(k.camera));
            const auto& c = page->controls();
            releaseAt(c.slider[0], otherThan(c.slider[0], 40));
            EXPECT_TRUE(page->saving());
            EXPECT_TRUE(QMetaObject::invokeMethod(page, "onBtnDayModelClicked"));
            if (!k.loginGoes) {
              releaseAt(c.slider[1], otherThan(c.slider[1], 60));
            }
            EXPECT_TRUE(waitUntil([&] { return sim->received(k.camera, "set", 524) == 1; }, 5000))
                << "the camera received " << sim->received(k.camera, "set", 524) << " capture saves";
            EXPECT_EQ(sim->received(k.camera, "cmd", 1046), 0) << "a save left before the camera answered the first";
            if (k.loginGoes) OL_Loc_Logout(login);
            sets = 1;
            phase = 1;
            return false;
          }
          // What reaches the camera after the first save, in its order (each
          // answer is held back long enough to see one at a time).
          const long long s = sim->received(k.camera, "set", 524), m = sim->received(k.camera, "cmd", 1046);
          for (; sets < s; ++sets) arrived << 524;
          for (; commands < m; ++commands) arrived << 1046;
          // Nothing more is told after the last.
          return quietFor(page && page->saving(), 1, &phase, &since) > 1000;
        },
        30000);
    holdAnswers(k.camera, 0);
    setDeviceAnswerDeadlineMs(0);
    EXPECT_TRUE(ok) << "phase " << phase;
    std::printf("%s: told %s\n", k.name, qPrintable(rcwalk::outcomes().join(" | ").replace('\n', ' ')));
    EXPECT_EQ(arrived, k.secondArrives) << "the camera received the saves in another order";
    EXPECT_EQ(told, k.toldCodes) << rcwalk::outcomes().join(" | ").toStdString();
    ASSERT_EQ(rcwalk::outcomes().size(), k.toldCodes.size()) << rcwalk::outcomes().join(" | ").toStdString();
    for (const QString& o : rcwalk::outcomes())
      EXPECT_EQ(o.startsWith("Success|"), !k.loginGoes) << o.toStdString();
    if (k.loginGoes) {
      // The first one ended unanswered, the second one was never sent.
      EXPECT_NE(rcwalk::outcomes()[0], rcwalk::outcomes()[1]);
      EXPECT_EQ(rcwalk::outcomes()[1], "Error|Configuration failure") << rcwalk::outcomes()[1].toStdString();
      handles.erase(std::remove(handles.begin(), handles.end(), login), handles.end());
      cameras.erase(k.camera);
    }
  }
}

// Every control of every page the dialog files, for each camera, changed as
// a user changes it: those that send a save are the family. Each of them is
// then changed twice while devsim holds the first answer back: the second
// change leaves once the first was answered, one outcome is told, a
// success, and the camera holds what the page sends for its values now.
TEST_F(SaveOnChangeDevsim, EveryControlThatSavesOnChangeSendsItsNewestValueWhenChangedTwice) {
  const struct {
    const char* camera;
    bool factory;
  } cams[] = {{"CAMS", false}, {"CAMT", false}, {"CAMU", true}, {"CAMV", false}};
  std::vector<Saver> savers;
  QStringList boxes;
  for (const auto& k : cams) {
    SCOPED_TRACE(k.camera);
    DevInfoPtr cam = camera(k.camera);
    RemoteConfigSetting::setFactoryModeReader([f = k.factory] { return f; });
    rcwalk::FiledPageWalk walk;
    int control = 0;
    bool selected = false, waiting = false;
    QElapsedTimer shownAt;
    BoxCloser closer;
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          if (!walk.started(dlg)) return false;
          while (walk.at < walk.pages.size()) {
            const int id = walk.pages[walk.at];
            if (!selected) {
              if (!dlg->selectPage(id)) {
                ++walk.at;
                continue;
              }
              selected = true;
              control = 0;
              shownAt.start();
              return false;
            }
            RemoteCfg_Widget* page = dlg->page(id);
            if (!page || dlg->shownPage() != page) {
              if (shownAt.elapsed() < 5000) return false;
              ++walk.at;  // not read: the fault suite's concern
              selected = false;
              continue;
            }
            if (waiting) {
              if (anySaving(page)) return false;
              waiting = false;
            }
            const QList<QWidget*> controls = changeableControls(page);
            while (control < controls.size()) {
              QWidget* w = controls[control];
              const QString name = clienttesting::controlName(page, w);
              const int index = control++;
              if (!userChanges(page, w, 1)) continue;
              if (!anySaving(page)) continue;
              savers.push_back(Saver{k.camera, k.factory, id, index, name, savingCodes(page)});
              waiting = true;
              return false;
            }
            ++walk.at;
            selected = false;
          }
          return walk.finished(dlg);
        },
        240000);
    EXPECT_TRUE(ok) << walk.walked();
    boxes << closer.seen;
  }
  // The family: the video capture sliders at least.
  std::set<int> pagesFound;
  for (const Saver& s : savers) pagesFound.insert(s.page);
  for (const Saver& s : savers)
    std::printf("saves on change: %s page %d %s codes %s\n", s.camera.c_str(), s.page, qPrintable(s.name),
                qPrintable([&] {
                  QStringList l;
                  for (int c : s.codes) l << QString::number(c);
                  return l.join(',');
                }()));
  EXPECT_TRUE(pagesFound.count(300)) << "the video capture sliders were not found to save";
  EXPECT_TRUE(std::any_of(savers.begin(), savers.end(), [](const Saver& s) { return s.camera == "CAMV"; }))
      << "the production model's sliders were not found to save";
  if (!boxes.isEmpty()) std::printf("boxes the pages opened: %s\n", qPrintable(boxes.join(" | ")));

  // Each control that saves, changed twice quickly (on the first camera
  // that showed it: the others file the same page).
  std::set<std::pair<int, QString>> driven;
  for (const Saver& s : savers) {
    if (!driven.insert({s.page, s.name + (s.camera == "CAMV" ? " production" : "")}).second) continue;
    SCOPED_TRACE(s.camera + " page " + std::to_string(s.page) + " " + s.name.toStdString());
    DevInfoPtr cam = camera(s.camera.c_str());
    RemoteConfigSetting::setFactoryModeReader([f = s.factory] { return f; });
    ASSERT_TRUE(sim->clearReceived(s.camera));
    bool selected = false;
    int phase = 0;
    QElapsedTimer since;
    long long sentWhileWaiting = -1;
    QByteArray pageText;
    const int code = s.codes.value(0);
    const bool ok = rcwalk::openAndRun(
        cam.get(),
        [&](RemoteConfigSetting* dlg) {
          RemoteCfg_Widget* page = dlg->page(s.page);
          if (phase == 0) {
            if (!rcwalk::selectOnce(dlg, s.page, &selected)) return false;
            if (!page || dlg->shownPage() != page) return false;
            QWidget* w = changeableControls(page).value(s.index);
            if (!w) return false;
            holdAnswers(s.camera.c_str(), 1000);
            EXPECT_TRUE(sim->clearReceived(s.camera));
            EXPECT_TRUE(userChanges(page, w, 1));
            EXPECT_TRUE(anySaving(page));
            since.start();
            phase = 1;
            return false;
          }
          if (phase == 1) {
            if (since.elapsed() < 250) return false;
            QWidget* w = changeableControls(page).value(s.index);
            EXPECT_TRUE(userChanges(page, w, 2));
            sentWhileWaiting = sim->received(s.camera, "set", code);
            if (auto* capture = qobject_cast<MD_VideoCollect_Widget*>(page)) pageText = capture->captureText();
            phase = 2;
            return false;
          }
          return quietFor(rcwalk::outcomes().isEmpty() || anySaving(page), 2, &phase, &since) > 1500;
        },
        20000);
    holdAnswers(s.camera.c_str(), 0);
    EXPECT_TRUE(ok) << "phase " << phase;
    EXPECT_EQ(sentWhileWaiting, 1) << "a save left before the camera answered the one before";
    EXPECT_EQ(sim->received(s.camera, "set", code), 2) << "the second change never reached the camera";
    if (!pageText.isEmpty())
      EXPECT_EQ(sim->param(s.camera, code), pageText.toStdString()) << "the camera holds other values than the page's";
    EXPECT_EQ(rcwalk::outcomes().size(), 1) << rcwalk::outcomes().join(" | ").toStdString();
    EXPECT_TRUE(rcwalk::outcomes().value(0).startsWith("Success|")) << rcwalk::outcomes().join(" | ").toStdString();
  }
}
