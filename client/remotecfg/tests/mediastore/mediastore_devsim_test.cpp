// The media and storage pages against devsim: the dialog opened the way the
// program opens it for a devsim camera, a page selected as the user selects
// it, its fields filled from devsim's answers, a value changed and saved,
// and what the save wrote read back from devsim's parameter store over its
// control port.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "core/globals.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "dialog_support.h"
#include "hub_fixture.h"  // client/mainwindow/tests
#include "remotecfg/remote_cfg_data.h"
#include "st_audio_code_widget.h"
#include "st_audio_collect_widget.h"
#include "st_fill_light_widget.h"
#include "st_pic_capture_widget.h"
#include "st_privacy_hide_widget.h"
#include "st_store_set_widget.h"
#include "st_time_title_widget.h"
#include "st_time_video_widget.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

class MediaStoreDevsim : public HubTest {
 protected:
  static void SetUpTestSuite() {
    pw = new std::string(oltest::passwordFile("pw-ms"));
    sim = new oltest::Devsim();
    ASSERT_TRUE(sim->start({"--device", "id=CAMMS,type=camera,remote-config=1,audio=1,"
                                        "caps=audio_support/AudioCfg_V1/LightBoard_DoublePWM_IPC/"
                                        "LightBoard_LightCtrl_IPC/iot_light_control,"
                                        "main=320x180,sub=256x144,password-file=" + *pw}));
  }
  static void TearDownTestSuite() {
    delete sim;
    sim = nullptr;
    delete pw;
    pw = nullptr;
  }
  void SetUp() override {
    HubTest::SetUp();
    MainWindow::registerBuiltInPages();
    RemoteCfgData::getInstance()->clear();
    appDir = g_appDirPath;
    g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);  // the program's skin
  }
  void TearDown() override {
    g_appDirPath = appDir;
    for (int h : handles)
      if (h > 0) OL_Loc_Logout(h);
    RemoteConfigSetting::clearPageFactories();
    HubTest::TearDown();
  }
  DevInfoPtr camera() {
    const long long before = sim->stat("CAMMS", "logins_ok");
    const int h = OL_Loc_LoginEx("127.0.0.1", sim->port("CAMMS"), "admin", "pw-ms", 0, "", 0);
    EXPECT_GT(h, 0);
    EXPECT_TRUE(waitFor([&] { return sim->stat("CAMMS", "logins_ok") > before; }, 10000));
    handles.push_back(h);
    DeviceCapabilityCache::getInstance()->handleMap.remove(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMMS")), DEV_KIND_LOCAL, h);
  }
  // Opens the dialog as the device list does and runs step on it every 20 ms
  // until it returns true (the dialog is then closed) or 15 s pass.
  bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step) {
    bool done = false, ok = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dlg = qobject_cast<RemoteConfigSetting*>(QApplication::activeModalWidget());
      if (!dlg || done) return;
      ok = step(dlg);
      if (ok || clock.elapsed() > 15000) {
        done = true;
        dlg->onCloseBtnClick();
      }
    });
    poll.start();
    // devsim counts the login before the layer has taken its answer: until
    // then the request is refused as not logged in (-2) and nothing is sent.
    int sent = -1;
    EXPECT_TRUE(waitFor([&] { return (sent = RemoteCfgRequest::getInstance()->getConfig(dev, 300, nullptr, -1)) != -2; },
                        10000));
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(waitFor([&] { return done; }, 20000));
    return ok;
  }
  static bool selectOnce(RemoteConfigSetting* dlg, int id, bool* selected) {
    if (*selected) return true;
    if (!dlg->isFiled(105) || !dlg->isFiled(id)) return false;
    *selected = dlg->selectPage(id);
    return false;
  }
  // The message box a click shows ("title|text").
  static QString clickShows(QAbstractButton* b) {
    QString shown;
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->windowTitle() + "|" + box->text();
        box->accept();
      }
    });
    t.start();
    b->click();
    return shown;
  }
  // The camera's stored answer to code once it contains every part.
  static std::string storedWith(int code, std::initializer_list<const char*> parts) {
    std::string stored;
    oltest::waitUntil([&] {
      stored = sim->control("param CAMMS " + std::to_string(code));
      for (const char* p : parts)
        if (stored.find(p) == std::string::npos) return false;
      return true;
    }, 5000);
    return stored;
  }
  static void saveShot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name);
  }

  static std::string* pw;
  static oltest::Devsim* sim;
  std::vector<int> handles;
  QString appDir;
};
std::string* MediaStoreDevsim::pw = nullptr;
oltest::Devsim* MediaStoreDevsim::sim = nullptr;

}  // namespace

TEST_F(MediaStoreDevsim, TimeAndTitleSavesTheOverlay) {
  DevInfoPtr cam = camera();
  bool selected = false, saved = false;
  QString box;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return true;
    if (!selectOnce(dlg, 301, &selected)) return false;
    auto* page = qobject_cast<MD_TimeTitle_Widget*>(dlg->page(301));
    if (!page || dlg->shownPage() != page || !page->isBuilt()) return false;
    // devsim's overlay: on, time top left, title bottom right.
    EXPECT_EQ(page->osdBox()->currentText(), "Enable");
    EXPECT_EQ(page->titlePosBox()->currentIndex(), 3);
    page->titleEdit()->setText("Gate^Yard");
    page->showWeekBox()->setChecked(true);
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_time_title.png");
    box = clickShows(page->saveButton());
    saved = true;
    return false;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(box, "Successe|Configuration successe");
  // The title model took the title; the media configuration shows the whole overlay.
  EXPECT_NE(sim->control("titles CAMMS").find("476174655e59617264"), std::string::npos);
  const std::string stored = storedWith(500, {"476174655e59617264"});
  EXPECT_NE(stored.find("WeekDisplayEn=\\\"1\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("JpegConfig"), std::string::npos) << "the rest of the media configuration stays";
}

TEST_F(MediaStoreDevsim, AudioCaptureAndPictureCaptureSave) {
  DevInfoPtr cam = camera();
  bool selected = false, audioSaved = false, pictureSelected = false, pictureSaved = false;
  QString audioBox, pictureBox;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!audioSaved) {
      if (!selectOnce(dlg, 304, &selected)) return false;
      auto* page = qobject_cast<MD_AudioCollect_Widget*>(dlg->page(304));
      if (!page || dlg->shownPage() != page || !page->isBuilt()) return false;
      EXPECT_EQ(page->captureEdit()->text(), "5");
      EXPECT_FALSE(page->playSlider()->isHidden());
      page->captureSlider()->setValue(77);
      page->playEdit()->setText("30");
      dlg->resize(1100, 760);
      saveShot(dlg, "remote_config_audio_capture.png");
      audioBox = clickShows(page->saveButton());
      audioSaved = true;
      return false;
    }
    if (!pictureSaved) {
      if (!selectOnce(dlg, 303, &pictureSelected)) return false;
      auto* page = qobject_cast<MD_PicCapture_Widget*>(dlg->page(303));
      if (!page || dlg->shownPage() != page || !page->isBuilt()) return false;
      EXPECT_EQ(page->qualityEdit()->text(), "80");
      page->qualityEdit()->setText("65");
      page->sourceBox()->setCurrentIndex(1);
      saveShot(dlg, "remote_config_picture_capture.png");
      pictureBox = clickShows(page->saveButton());
      pictureSaved = true;
      return false;
    }
    return true;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(audioBox, "Successe|Configuration successe");
  EXPECT_EQ(pictureBox, "Successe|Configuration successe");
  const std::string stored = storedWith(500, {"Quality=\\\"65\\\"", "Capture Volume=\\\"77\\\""});
  EXPECT_NE(stored.find("Play Volume=\\\"30\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("Stream=\\\"2\\\" Quality"), std::string::npos) << stored;
}

TEST_F(MediaStoreDevsim, FillLightSavesBothForms) {
  DevInfoPtr cam = camera();
  bool selected = false, saved = false;
  QString box;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return true;
    if (!selectOnce(dlg, 306, &selected)) return false;
    auto* page = qobject_cast<MD_FillLight_Widget*>(dlg->page(306));
    if (!page || dlg->shownPage() != page || !page->isBuilt() || !page->iotGroup()) return false;
    if (page->offTimeEdit()->time().toString("hh:mm:ss") != "06:00:00") return false;  // the 1520 answer
    EXPECT_EQ(page->lightTypeBox()->count(), 3);
    EXPECT_EQ(page->brightnessValue()->text(), "50");
    page->brightnessSlider()->setValue(80);
    page->lightTypeBox()->setCurrentIndex(2);
    page->switchBox()->setCurrentIndex(1);
    page->onTimeEdit()->setTime(QTime(19, 0));
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_fill_light.png");
    box = clickShows(page->saveButton());
    saved = true;
    return false;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(box, "Successe|Configuration successe");
  const std::string light = storedWith(1300, {"LightVal=\\\"80\\\""});
  EXPECT_NE(light.find("LightMode=\\\"2\\\""), std::string::npos) << light;
  EXPECT_NE(light.find("LightModeRange=\\\"0,1,2\\\""), std::string::npos) << "kept by the merge: " << light;
  const std::string iot = storedWith(1520, {"IotLightMode=\\\"1\\\""});
  EXPECT_NE(iot.find("IotTimingStart=\\\"19:00:00\\\""), std::string::npos) << iot;
}

TEST_F(MediaStoreDevsim, StoragePagesWriteTheRecordingConfiguration) {
  // Motion detection armed on Fridays from 21:00: a Friday span up to 20:30
  // passes, one into the arming times is refused.
  ASSERT_NE(sim->control("set-param CAMMS 800 <AlarmConfig><MotionDetectAlarm Enable=\"1\"><EnableTimeList>"
                         "<Workday Day=\"5\"><TimeSpan StartTime=\"21:00:00\" EndTime=\"23:00:00\"/></Workday>"
                         "</EnableTimeList></MotionDetectAlarm></AlarmConfig>")
                .find("\"ok\":true"),
            std::string::npos);
  DevInfoPtr cam = camera();
  ST_StoreSet_Widget* storeSet = nullptr;
  ST_TimeVideo_Widget* schedule = nullptr;
  int step = 0;
  QString storeBox, refusedBox, addBox, scheduleBox;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    RemoteCfgData* store = RemoteCfgData::getInstance();
    switch (step) {
      case 0:
        if (!dlg->isFiled(105)) return false;
        // The storage pages live beside the dialog, which parses their answers.
        storeSet = new ST_StoreSet_Widget(cam.get(), dlg);
        schedule = new ST_TimeVideo_Widget(cam.get(), dlg);
        storeSet->setDevice(cam.get());
        step = 1;
        return false;
      case 1:
        if (store->recordConfig.m_StorageSequence_rc.empty() || store->alarmConfig.m_Enable_ac_mda != "1") return false;
        storeSet->refresh();
        EXPECT_EQ(storeSet->mediaBox()->currentText(), "SD1,SD2,USB storage");
        EXPECT_EQ(storeSet->strategyBox()->currentText(), "Overlay Write");
        storeSet->mediaBox()->setCurrentIndex(6);
        storeSet->fileTimeBox()->setCurrentIndex(2);
        storeSet->resize(700, 300);
        saveShot(storeSet, "remote_config_storage_setting.png");
        storeBox = clickShows(storeSet->saveButton());
        schedule->refresh();
        EXPECT_EQ(schedule->tableModel()->rowCount(), 1);
        schedule->weekdayBox()->setCurrentIndex(5);
        schedule->startEdit()->setTime(QTime(20, 0));
        schedule->endEdit()->setTime(QTime(22, 30));
        refusedBox = clickShows(schedule->addButton());
        schedule->endEdit()->setTime(QTime(20, 30));
        addBox = clickShows(schedule->addButton());
        schedule->resize(760, 720);
        saveShot(schedule, "remote_config_schedule_record.png");
        scheduleBox = clickShows(schedule->saveButton());
        step = 2;
        return true;
    }
    return true;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(storeBox, "|Configuration successful");
  EXPECT_TRUE(refusedBox.contains(QString::fromUtf8("移动侦测设防时间"))) << refusedBox.toStdString();
  EXPECT_EQ(addBox, "");
  EXPECT_EQ(scheduleBox, "|Configuration successful");
  const std::string stored = storedWith(700, {"StorageSequence=\\\"321\\\"", "Day=\\\"5\\\""});
  EXPECT_NE(stored.find("RecordFileSize=\\\"30\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("StartTime=\\\"20:00:00\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("LinkdownCapture"), std::string::npos) << stored;
}

TEST_F(MediaStoreDevsim, AudioEncodeAndPrivacyMaskClear) {
  DevInfoPtr cam = camera();
  bool audioSelected = false, audioSaved = false, maskSelected = false, cleared = false;
  QString audioBox, clearBox = "none";
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!audioSaved) {
      if (!selectOnce(dlg, 305, &audioSelected)) return false;
      auto* page = qobject_cast<MD_AudioCode_Widget*>(dlg->page(305));
      if (!page || dlg->shownPage() != page || !page->isBuilt()) return false;
      // devsim's list is one short entry: the camera's own values alone.
      EXPECT_EQ(page->typeBox()->currentText(), "G711A");
      EXPECT_EQ(page->sampleRateBox()->currentText(), "8000");
      page->enableBox()->setCurrentIndex(0);
      dlg->resize(1100, 760);
      saveShot(dlg, "remote_config_audio_encode.png");
      audioBox = clickShows(page->saveButton());
      audioSaved = true;
      return false;
    }
    if (!cleared) {
      if (!selectOnce(dlg, 307, &maskSelected)) return false;
      auto* page = qobject_cast<MD_PrivacyHide_Widget*>(dlg->page(307));
      if (!page || dlg->shownPage() != page || !page->isBuilt()) return false;
      saveShot(dlg, "remote_config_privacy_mask.png");
      clearBox = clickShows(page->clearButton());
      cleared = true;
      return false;
    }
    return true;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(audioBox, "Successe|Configuration successe");
  EXPECT_EQ(clearBox, "");  // Clear shows nothing
  const std::string stored = storedWith(500, {"SubStream", "Encode Enable=\\\"0\\\""});
  EXPECT_NE(stored.find("<SubStream Area1PosX=\\\"0\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("EncodeType=\\\"G711A\\\""), std::string::npos) << stored;
}
