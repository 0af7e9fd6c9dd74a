// The analysis pages against devsim: the dialog opened as the program opens
// it for a devsim camera with every analysis, each page selected as the user
// selects it and filled from devsim's answer, one value changed, saved, and
// the camera's stored answer read back over devsim's control port (the SET
// merged into what the next GET answers).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "al_item_widget_factory.h"
#include "an_face_rec_widget.h"
#include "an_high_parabola_widget.h"
#include "an_human_detection_widget.h"
#include "an_humanoid_alarm_widget.h"
#include "an_license_plate_widget.h"
#include "an_region_cross_widget.h"
#include "an_support.h"
#include "an_vehicle_widget.h"
#include "core/globals.h"
#include "device/device_request.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "hub_fixture.h"     // client/mainwindow/tests
#include "dialog_walk.h"
#include "mainwindow/translators.h"
#include "testenv/other_digits.h"
#include "devsim_suite.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

class AnalysisPagesDevsim : public rcwalk::DevsimSuite<AnalysisPagesDevsim> {
 public:
  static constexpr const char* kPassword = "pw-an";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device", "id=CAMAN,type=camera,remote-config=1,main=320x180,sub=256x144,"
                                        "caps=FaceAnalysis/VehicleAnalysis/HumanFormDet_V1/VehicleRegionDet/"
                                        "VehicleCrossDet/SupportAlgorithmService/iot_humanoid_alarm/SUPPORT_IOALARM/"
                                        "LightBoard_DoublePWM_IPC,password-file=" + pwFile,
            // The new-form humanoid region page with the IoT alarms it saves with it.
            "--device", "id=CAMRG,type=camera,remote-config=1,main=320x180,sub=256x144,"
                        "caps=RegionDet_V1/CrossDet_V1/SUPPORT_IOALARM,password-file=" + pwFile,
            // The old form of both tabs, which saves its rules only.
            "--device", "id=CAMRO,type=camera,remote-config=1,main=320x180,sub=256x144,"
                        "caps=RegionDetection/CrossBoundaryDetection/SUPPORT_IOALARM,password-file=" + pwFile};
  }

 protected:
  void SetUp() override {
    DevsimSuite::SetUp();
    m_renderMode = g_renderMode.load();
    g_renderMode = 1;  // the software previews
  }
  void TearDown() override {
    g_renderMode = m_renderMode;
    DevsimSuite::TearDown();
  }
  DevInfoPtr camera() {
    const int h = rcwalk::loginCamera(*sim, "CAMAN", "pw-an");
    handles.push_back(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMAN")), DEV_KIND_LOCAL, h);
  }
  // Opens the dialog as the device list does and runs step every 20 ms until
  // it returns true (the dialog is then closed) or 40 s pass.
  bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step) {
    return rcwalk::openAndRun(dev, step, 40000);
  }

  static std::string param(int code) { return sim->control("param CAMAN " + std::to_string(code)); }
  static bool stored(int code, const std::string& part) {
    return waitUntil([&] { return param(code).find(part) != std::string::npos; }, 5000);
  }

  int m_renderMode = 0;
};

void saveShot(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  // The layouts settle first (a resize posts their new pass), and a preview
  // shown has drawn a picture (at most 3 s).
  QElapsedTimer clock;
  clock.start();
  auto drawn = [w] {
    for (auto* v : w->findChildren<ZEL_VideoView_RmCfg_D3D*>())
      if (v->isVisible() && v->framesDrawn.load() == 0) return false;
    return true;
  };
  do QApplication::processEvents();
  while (!drawn() && clock.elapsed() < 3000);
  QDir().mkpath(dir);
  w->grab().save(dir + "/" + name);
}

// One page of the walk: shown and filled (ready), changed and saved (act).
struct Step {
  int id;
  const char* shot;
  std::function<bool(RemoteCfg_Widget*)> ready;
  std::function<void(RemoteCfg_Widget*)> act;
};

template <class P>
P* as(RemoteCfg_Widget* w) {
  return qobject_cast<P*>(w);
}

}  // namespace

TEST_F(AnalysisPagesDevsim, EachPageSavesIntoTheCamerasStore) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);  // the program's skin
  const std::vector<Step> steps = {
      {253, "an_face.png",
       [](RemoteCfg_Widget* w) {
         auto* p = as<AL_FaceRec_Widget>(w)->panel();
         return p && p->m_enableCombo->currentIndex() == 1 && p->m_alarmDurationSlider->value() == 10;
       },
       [](RemoteCfg_Widget* w) { as<AL_FaceRec_Widget>(w)->panel()->m_alarmDurationSlider->setValue(33); }},
      {254, "an_plate.png",
       [](RemoteCfg_Widget* w) {
         auto* p = as<AL_LicensePlate_Widget>(w)->panel();
         return p && p->m_strongLightSlider->value() == 40;
       },
       [](RemoteCfg_Widget* w) { as<AL_LicensePlate_Widget>(w)->panel()->m_detectModeCombo->setCurrentIndex(1); }},
      {255, "an_human_detection.png",
       [](RemoteCfg_Widget* w) {
         auto* p = as<AL_HumanDetection_Widget>(w)->panel();
         return p && p->m_lightDurationSlider->value() == 20 && p->m_alarmPushCheck && p->m_alarmPushCheck->isChecked();
       },
       [](RemoteCfg_Widget* w) { as<AL_HumanDetection_Widget>(w)->panel()->m_audioAlarmCombo->setCurrentIndex(1); }},
      {256, "an_iot_humanoid_alarm.png",
       [](RemoteCfg_Widget* w) {
         auto* p = as<AL_HumanoidAlarm_Widget>(w)->panel();
         return p && p->m_audioTimesSlider->value() == 3;
       },
       [](RemoteCfg_Widget* w) { as<AL_HumanoidAlarm_Widget>(w)->panel()->m_iotRedBlueCombo->setCurrentIndex(1); }},
      {258, "an_vehicle.png",
       [](RemoteCfg_Widget* w) {
         auto* p = as<AL_VehicleDetRegionCoss_Widget>(w)->regionPanel();
         return p && p->m_lightDurationSlider->value() == 15;
       },
       [](RemoteCfg_Widget* w) {
         as<AL_VehicleDetRegionCoss_Widget>(w)->regionPanel()->m_directionCombo->setCurrentIndex(2);
       }},
      {252, "an_region_cross.png",
       [](RemoteCfg_Widget* w) {
         auto* p = as<AL_HumanDetRegionCross_Widget>(w)->regionPanel();
         return p && p->m_enableCombo->currentIndex() == 1 && p->m_alarmDurationSlider->value() == 10;
       },
       [](RemoteCfg_Widget* w) { as<AL_HumanDetRegionCross_Widget>(w)->regionPanel()->m_showLineCheck->setChecked(false); }},
      {257, "an_parabola.png",
       [](RemoteCfg_Widget* w) {
         auto* p = as<AL_HighParabola_Widget>(w)->panel();
         return p && p->m_enableCombo->currentIndex() == 1 && p->m_showBoxCheck->isChecked();
       },
       [](RemoteCfg_Widget* w) { as<AL_HighParabola_Widget>(w)->panel()->m_showLineCheck->setChecked(true); }},
  };
  size_t at = 0;
  bool selected = false;
  QStringList boxes;
  QString state;
  int waitingFor = -1;  // the outcomes seen before the last save
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (waitingFor >= 0) {
      // The save's outcome comes with the camera's answer.
      if (rcwalk::outcomes().size() <= waitingFor) return false;
      boxes << QString::number(steps[at - 1].id) + " " + rcwalk::outcomes().last();
      waitingFor = -1;
    }
    if (at >= steps.size()) return true;
    const Step& s = steps[at];
    state = QString("filed %1 selected %2 HA %3 algorithms %4 shown %5")
                .arg(dlg->isFiled(s.id))
                .arg(selected)
                .arg(dlg->capability().algorithmHA)
                .arg(dlg->capability().SupportAlgorithmService)
                .arg(dlg->page(s.id) && dlg->shownPage() == dlg->page(s.id));
    if (!selected) {
      if (!dlg->isFiled(s.id)) {
        // The parabola page is filed once the algorithm list has named HA.
        return false;
      }
      selected = dlg->selectPage(s.id);
      return false;
    }
    RemoteCfg_Widget* page = dlg->page(s.id);
    if (!page || dlg->shownPage() != page || !s.ready(page)) return false;
    s.act(page);
    dlg->resize(1200, 820);
    saveShot(dlg, s.shot);
    waitingFor = rcwalk::outcomes().size();
    const QString box = ant::answerBox([page] {
      QMetaObject::invokeMethod(page, "onSaveBtnClicked", Qt::DirectConnection);
    });
    if (!box.isEmpty()) boxes << QString::number(s.id) + " " + box;
    ++at;
    selected = false;
    return false;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok) << "stopped at page " << (at < steps.size() ? steps[at].id : 0) << ": " << state.toStdString();
  EXPECT_EQ(boxes, QStringList({"253 Successe|Configuration successe", "254 Successe|Configuration successe",
                                "255 Successe|Configuration successe", "256 Successe|Configuration successe",
                                "258 Successe|Configuration successe", "252 Successe|Configuration successe",
                                "257 Successe|Configuration successe"}));
  // What each save wrote is what the camera answers now; the attributes a
  // save does not write (defaults, ranges) are kept.
  EXPECT_TRUE(stored(1407, "AlarmTime=\\\"33\\\"")) << param(1407);
  EXPECT_TRUE(stored(1407, "DefDetectionSens=\\\"80\\\"")) << param(1407);
  EXPECT_TRUE(stored(1404, "VirtualLoopEnable=\\\"1\\\"")) << param(1404);
  EXPECT_TRUE(stored(1404, "StrongLightSupprSensRange=\\\"1,100\\\"")) << param(1404);
  EXPECT_TRUE(stored(1417, "AudioAlarmEnable=\\\"1\\\"")) << param(1417);
  EXPECT_TRUE(stored(1417, "DefLightdurationRange=\\\"1,60\\\"")) << param(1417);
  EXPECT_TRUE(stored(1522, "<IoAlarm Enable=\\\"1\\\"")) << param(1522);
  EXPECT_TRUE(stored(1412, "<VehicleRegion Enable=\\\"1\\\" DetectionAttr=\\\"2\\\"")) << param(1412);
  EXPECT_TRUE(stored(1412, "LineCoordinates=\\\"[200,200],[1400,200],[800,850],\\\"")) << param(1412);
  EXPECT_TRUE(stored(1402, "ShowAlarmLine=\\\"0\\\"")) << param(1402);
  EXPECT_TRUE(stored(1402, "LineCoordinates=\\\"[100,100],[1500,100],[1500,800],[100,800],\\\"")) << param(1402);
  EXPECT_TRUE(stored(1429, "ShowAlarmLine=\\\"1\\\"")) << param(1429);
  EXPECT_TRUE(stored(1430, " <config algorithmId=\\\"HA\\\">")) << param(1430);
}

TEST_F(AnalysisPagesDevsim, RefusedSetChangesNothing) {
  // A SET that is not XML is refused by the camera and its stored answer stays.
  const std::string before = param(1404);
  DevInfoPtr cam = camera();
  int ret = -2;
  EXPECT_TRUE(waitUntil([&] { return (ret = RemoteCfgRequest::getInstance()->setConfig(cam.get(), 1405, "<VehicleAnalysis Enable=", -1)) != -2; },
                      10000));
  EXPECT_EQ(ret, 0);
  // A good SET sent after it is stored: by then the refused one was handled.
  ASSERT_GE(RemoteCfgRequest::getInstance()->setConfig(cam.get(), 1408, "<HumanFaceRecognition ShowFaceBox=\"0\"/>", -1), 0);
  EXPECT_TRUE(stored(1407, "ShowFaceBox=\\\"0\\\""));
  EXPECT_EQ(param(1404), before);
  EXPECT_EQ(param(1405).find("<VehicleAnalysis Enable="), std::string::npos) << "the refused text is not kept";
}

TEST_F(AnalysisPagesDevsim, TheRegionPageIsNotShownWhileItsIotAlarmsAreUnread) {
  // The region page reads the IoT alarm document beside its rules and a save
  // writes that document back: with the document refused, garbled or never
  // answered, the page is not shown (its IoT alarms would be saved from
  // values never read), and nothing is written.
  using Answer = oltest::Devsim::Answer;
  const int h = rcwalk::loginCamera(*sim, "CAMRG", "pw-an");
  handles.push_back(h);
  DevInfoPtr cam = addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMRG")), DEV_KIND_LOCAL, h);
  setDeviceAnswerDeadlineMs(800);
  const std::string before = sim->param("CAMRG", 1522);
  const struct {
    Answer how;
    const char* says;
  } faults[] = {{Answer::Refuse, "error -1"}, {Answer::Garble, "could not be understood"}, {Answer::Silent, "did not answer"}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.says);
    ASSERT_TRUE(sim->clearAnswerFaults("CAMRG"));
    ASSERT_TRUE(sim->clearReceived("CAMRG"));
    ASSERT_TRUE(sim->failAnswer("CAMRG", "iot", 1522, f.how));
    bool selected = false;
    QString seen;
    const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
      if (!rcwalk::selectOnce(dlg, 252, &selected)) return false;
      ZEL_Wait_Widge* wait = dlg->waitPage();
      if (dlg->shownPage() == dlg->page(252)) {
        // Shown: a save writes the IoT alarms it never read.
        QMetaObject::invokeMethod(dlg->page(252), "onSaveBtnClicked", Qt::DirectConnection);
        seen = "the page was shown";
        return true;
      }
      if (dlg->shownPage() != wait || !wait->failureShown()) return false;
      seen = wait->waitText();
      return true;
    });
    EXPECT_TRUE(ok) << seen.toStdString();
    EXPECT_TRUE(seen.contains(f.says)) << seen.toStdString();
    EXPECT_EQ(sim->received("CAMRG", "iot", 1523), 0);
    EXPECT_EQ(sim->param("CAMRG", 1522), before);
  }
  sim->clearAnswerFaults("CAMRG");
  setDeviceAnswerDeadlineMs(0);
}

TEST_F(AnalysisPagesDevsim, TheOldFormRegionPageDoesNotWaitForTheIotAlarmsItDoesNotSave) {
  // The old form of the region page reads the IoT alarm document too, but
  // neither shows nor saves it: a refused IoT read leaves the page shown,
  // and its save writes the rules alone.
  const int h = rcwalk::loginCamera(*sim, "CAMRO", "pw-an");
  handles.push_back(h);
  DevInfoPtr cam = addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMRO")), DEV_KIND_LOCAL, h);
  ASSERT_TRUE(sim->clearAnswerFaults("CAMRO"));
  ASSERT_TRUE(sim->clearReceived("CAMRO"));
  ASSERT_TRUE(sim->failAnswer("CAMRO", "iot", 1522, oltest::Devsim::Answer::Refuse));
  bool selected = false, saved = false;
  QString seen;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!rcwalk::selectOnce(dlg, 252, &selected)) return false;
    if (saved) return !dlg->page(252)->saving();
    if (dlg->waitPage()->failureShown()) {
      seen = dlg->waitPage()->waitText();
      return true;
    }
    if (dlg->shownPage() != dlg->page(252)) return false;
    QMetaObject::invokeMethod(dlg->page(252), "onSaveBtnClicked", Qt::DirectConnection);
    saved = true;
    return false;
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(saved) << seen.toStdString();
  EXPECT_GE(sim->received("CAMRO", "iot", 1522), 1) << "the IoT document was asked for";
  EXPECT_EQ(sim->received("CAMRO", "set", 1403), 1);
  EXPECT_EQ(sim->received("CAMRO", "iot", 1523), 0);
  sim->clearAnswerFaults("CAMRO");
}

// A stored language outside the program's four leaves Qt's times on the
// system's locale (localeFor), and under one of other digits the region
// page's alarm times show in them ("٠٦:٠٧:٠٨"): the camera gets the values
// in ASCII digits (they went out as shown, which it took for no time).
TEST_F(AnalysisPagesDevsim, TheRegionPagesAlarmTimesReachTheCameraInAsciiDigitsUnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  QLocale::setDefault(localeFor(4));
  const int h = rcwalk::loginCamera(*sim, "CAMRO", "pw-an");
  handles.push_back(h);
  DevInfoPtr cam = addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMRO")), DEV_KIND_LOCAL, h);
  bool selected = false, saved = false;
  QStringList shown;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!rcwalk::selectOnce(dlg, 252, &selected)) return false;
    if (saved) return !dlg->page(252)->saving();
    if (dlg->shownPage() != dlg->page(252)) return false;
    QList<QTimeEdit*> edits = dlg->page(252)->findChildren<QTimeEdit*>();
    if (edits.isEmpty()) return false;
    for (QTimeEdit* e : edits) {
      e->setTime(QTime(6, 7, 8));
      shown << e->text();
    }
    QMetaObject::invokeMethod(dlg->page(252), "onSaveBtnClicked", Qt::DirectConnection);
    saved = true;
    return false;
  });
  ASSERT_TRUE(ok);
  ASSERT_TRUE(saved);
  ASSERT_FALSE(shown.contains("06:07:08")) << "the edits show ASCII digits: the case shows nothing";
  const auto has = [&](const char* part) {
    return waitUntil([&] { return sim->param("CAMRO", 1402).find(part) != std::string::npos; }, 5000);
  };
  EXPECT_TRUE(has("LightAudioAlarmStartTime=\"06:07:08\"")) << sim->param("CAMRO", 1402);
  EXPECT_TRUE(has("LightAudioAlarmEndTime=\"06:07:08\"")) << sim->param("CAMRO", 1402);
}

TEST(AnalysisPagesLocale, TheRegionPagesAlarmTimesReachTheCameraInAsciiDigitsUnderEverySystemLocale) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits(
      "AnalysisPagesDevsim.TheRegionPagesAlarmTimesReachTheCameraInAsciiDigitsUnderALocaleOfOtherDigitsChild"));
}
