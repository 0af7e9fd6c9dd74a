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
#include "device/device_request.h"
#include "ms_devsim_fixture.h"
#include "remotecfg/remote_cfg_data.h"
#include "st_audio_code_widget.h"
#include "st_audio_collect_widget.h"
#include "st_fill_light_widget.h"
#include "st_pic_capture_widget.h"
#include "st_privacy_hide_widget.h"
#include "st_store_set_widget.h"
#include "st_time_title_widget.h"
#include "st_time_video_widget.h"
#include "testenv/other_digits.h"
#include "widgets/push_button.h"

using mst::MediaStoreDevsim;

namespace {
// devsim's command arming the camera's motion detection on Fridays from 21:00 to 23:00.
const char kMotionArmedOnFridayEvenings[] =
    "set-param CAMMS 800 <AlarmConfig><MotionDetectAlarm Enable=\"1\"><EnableTimeList>"
    "<Workday Day=\"5\"><TimeSpan StartTime=\"21:00:00\" EndTime=\"23:00:00\"/></Workday>"
    "</EnableTimeList></MotionDetectAlarm></AlarmConfig>";
}  // namespace

// Walks one page through its whole round trip. The step runs again every 20 ms, so returning false
// means "not yet, call again" and returning true ends the run and closes the dialog.
TEST_F(MediaStoreDevsim, TimeAndTitleSavesTheOverlay) {
  DevInfoPtr cam = camera();
  // These flags live outside the step because it starts afresh on each call: selected carries the
  // selection over, and saved keeps the Save click from being repeated.
  bool selected = false, saved = false;
  QString box;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return true;
    if (!selectOnce(dlg, 301, &selected)) return false;
    auto* page = qobject_cast<MD_TimeTitle_Widget*>(dlg->page(301));
    // A page may be missing, not yet on show or not yet built when the step runs, so all three are
    // checked before any field is touched, and the step simply waits for a later call.
    if (!page || dlg->shownPage() != page || !page->isBuilt()) return false;
    // devsim's overlay: on, time top left, title bottom right.
    EXPECT_EQ(page->osdBox()->currentText(), "Enable");
    EXPECT_EQ(page->titlePosBox()->currentIndex(), 3);
    page->titleEdit()->setText("Gate^Yard");
    page->showWeekBox()->setChecked(true);
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_time_title.png");
    // clickShows returns only once the page has stopped saving or 5 s have passed, so box holds
    // the outcome before saved is set.
    box = clickShows(page->saveButton());
    saved = true;
    return false;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(box, "Successe|Configuration successe");
  // The title model took the title; the media configuration shows the whole overlay.
  EXPECT_NE(sim->control("titles CAMMS").find("476174655e59617264"), std::string::npos);
  // storedWith polls for up to 5 s and returns the last answer read whether or not the parts came.
  // It does not fail by itself, which is why the checks after it print the stored text.
  const std::string stored = storedWith(500, {"476174655e59617264"});
  // The control port's reply carries the XML with its quotes escaped, so each pattern looks for a
  // backslash in front of the quote.
  EXPECT_NE(stored.find("WeekDisplayEn=\\\"1\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("JpegConfig"), std::string::npos) << "the rest of the media configuration stays";
}

// Two pages saved one after the other in the same dialog, both into configuration 500. The second
// save must not put back what the first one changed, so the audio and picture values are looked
// for together at the end.
TEST_F(MediaStoreDevsim, AudioCaptureAndPictureCaptureSave) {
  DevInfoPtr cam = camera();
  bool selected = false, audioSaved = false, pictureSelected = false, pictureSaved = false;
  QString audioBox, pictureBox;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    // Works as a stage: until the audio save is done each call stays in this block, and the
    // picture block is reached only afterwards, with its own selection flag.
    if (!audioSaved) {
      if (!selectOnce(dlg, 304, &selected)) return false;
      auto* page = qobject_cast<MD_AudioCollect_Widget*>(dlg->page(304));
      if (!page || dlg->shownPage() != page || !page->isBuilt()) return false;
      EXPECT_EQ(page->captureEdit()->text(), "5");
      EXPECT_FALSE(page->playSlider()->isHidden());
      // The two volumes go in by different controls, capture by its slider and play by its text
      // field, so both ways of entry have to reach the save.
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
      // The stored number is not the list index: index 1 is expected back as Stream="2".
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
  // Stream and Quality are matched as neighbours, which ties the stream number to the picture
  // settings and not to some other element with a Stream attribute.
  EXPECT_NE(stored.find("Stream=\\\"2\\\" Quality"), std::string::npos) << stored;
}

// One click on Save has to write two separate configurations, the light board's (1300) and the IoT
// light's (1520), so each is read back on its own.
TEST_F(MediaStoreDevsim, FillLightSavesBothForms) {
  DevInfoPtr cam = camera();
  bool selected = false, saved = false;
  QString box;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return true;
    if (!selectOnce(dlg, 306, &selected)) return false;
    auto* page = qobject_cast<MD_FillLight_Widget*>(dlg->page(306));
    if (!page || dlg->shownPage() != page || !page->isBuilt() || !page->iotGroup()) return false;
    // Holds the edits back until the off time is the one devsim answers with, so that they are
    // made on a form already filled from the camera.
    if (page->offTimeEdit()->time().toString("hh:mm:ss") != "06:00:00") return false;  // the 1520 answer
    EXPECT_EQ(page->lightTypeBox()->count(), 3);
    EXPECT_EQ(page->brightnessValue()->text(), "50");
    page->brightnessSlider()->setValue(80);
    // Here the index and the stored value agree: index 2 is expected as LightMode="2", within the
    // range "0,1,2" that gives the box its three entries.
    page->lightTypeBox()->setCurrentIndex(2);
    page->switchBox()->setCurrentIndex(1);
    // Only the hour and minute are given; the stored start is expected with seconds, as 19:00:00.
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
  ASSERT_NE(sim->control(kMotionArmedOnFridayEvenings).find("\"ok\":true"), std::string::npos);
  DevInfoPtr cam = camera();
  // Made in step 0 and used in step 1, which are different calls of the same step function, so the
  // pointers are kept outside it.
  ST_StoreSet_Widget* storeSet = nullptr;
  ST_TimeVideo_Widget* schedule = nullptr;
  int step = 0;
  QString storeBox, refusedBox, addBox, scheduleBox;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    RemoteCfgData* store = RemoteCfgData::getInstance();
    switch (step) {
      case 0:
        // Nothing is created until the dialog reports 105 as filed; until then step stays 0 and
        // the case is tried again.
        if (!dlg->isFiled(105)) return false;
        // The storage pages live beside the dialog, which parses their answers.
        storeSet = new ST_StoreSet_Widget(cam.get(), dlg);
        schedule = new ST_TimeVideo_Widget(cam.get(), dlg);
        storeSet->setDevice(cam.get());
        step = 1;
        return false;
      case 1:
        // Both answers must be in. The recording configuration fills the pages, and the alarm
        // configuration is what a new span is checked against: without the arming times the
        // overlapping span below would have nothing to clash with.
        if (store->recordConfig.m_StorageSequence_rc.empty() || store->alarmConfig.m_Enable_ac_mda != "1") return false;
        storeSet->refresh();
        EXPECT_EQ(storeSet->mediaBox()->currentText(), "SD1,SD2,USB storage");
        EXPECT_EQ(storeSet->strategyBox()->currentText(), "Overlay Write");
        // Index 6 is expected in the store as StorageSequence="321", and index 2 of the file time
        // box as RecordFileSize="30".
        storeSet->mediaBox()->setCurrentIndex(6);
        storeSet->fileTimeBox()->setCurrentIndex(2);
        storeSet->resize(700, 300);
        saveShot(storeSet, "remote_config_storage_setting.png");
        storeBox = clickShows(storeSet->saveButton());
        schedule->refresh();
        // The schedule starts with one span from the camera, so the span added below joins an
        // existing list.
        EXPECT_EQ(schedule->tableModel()->rowCount(), 1);
        schedule->weekdayBox()->setCurrentIndex(5);
        schedule->startEdit()->setTime(QTime(20, 0));
        // 20:00 to 22:30 on day 5 runs into the arming time of 21:00 to 23:00, overlapping from
        // 21:00 to 22:30, so Add has to refuse it.
        schedule->endEdit()->setTime(QTime(22, 30));
        refusedBox = clickShows(schedule->addButton());
        // Only the end moves. 20:00 to 20:30 is over half an hour before arming begins, so the
        // same Add now goes through.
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
  // Only the phrase for the motion detection arming times is matched, so the rest of the refusal
  // may change its wording. fromUtf8 keeps the Chinese text independent of the local encoding.
  EXPECT_TRUE(refusedBox.contains(QString::fromUtf8("移动侦测设防时间"))) << refusedBox.toStdString();
  EXPECT_EQ(addBox, "");
  EXPECT_EQ(scheduleBox, "|Configuration successful");
  // Both pages write configuration 700. Waiting for the storage order and the Friday span in one
  // answer shows that the later schedule save kept what the storage page had saved.
  const std::string stored = storedWith(700, {"StorageSequence=\\\"321\\\"", "Day=\\\"5\\\""});
  EXPECT_NE(stored.find("RecordFileSize=\\\"30\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("StartTime=\\\"20:00:00\\\""), std::string::npos) << stored;
  // Neither page edits this entry here; its presence shows that the saves keep the parts of the
  // recording configuration they do not change.
  EXPECT_NE(stored.find("LinkdownCapture"), std::string::npos) << stored;
}

// The record schedule saved under a system locale of other digits (run by
// the case after it): the span's times reach the camera in ASCII digits, as
// its parameter store holds them. They were made through that locale
// ("٢٠:٠٠:٠٠"), which the camera cannot read.
TEST_F(MediaStoreDevsim, TheRecordScheduleSavedUnderALocaleOfOtherDigitsReachesTheCameraInAsciiDigitsChild) {
  // Stands ahead of the login and the dialog, so that nothing in this body turns a time into text
  // before it has run.
  KALMORA_UNDER_OTHER_DIGITS();
  // Motion detection armed on Fridays from 21:00 only: the span saved meets it not.
  ASSERT_NE(sim->control(kMotionArmedOnFridayEvenings).find("\"ok\":true"), std::string::npos);
  DevInfoPtr cam = camera();
  ST_TimeVideo_Widget* schedule = nullptr;
  int step = 0;
  QString addBox, scheduleBox;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    RemoteCfgData* store = RemoteCfgData::getInstance();
    switch (step) {
      case 0:
        if (!dlg->isFiled(105)) return false;
        schedule = new ST_TimeVideo_Widget(cam.get(), dlg);
        schedule->setDevice(cam.get());  // the page asks for the recording configuration
        step = 1;
        return false;
      case 1:
        // The span added here does not clash, but the alarm configuration is still waited for, so
        // that Add judges it against the real arming times and not against an empty record.
        if (store->recordConfig.m_StorageSequence_rc.empty() || store->alarmConfig.m_Enable_ac_mda != "1") return false;
        schedule->refresh();
        schedule->weekdayBox()->setCurrentIndex(5);
        schedule->startEdit()->setTime(QTime(20, 0));
        schedule->endEdit()->setTime(QTime(20, 30));
        addBox = clickShows(schedule->addButton());
        scheduleBox = clickShows(schedule->saveButton());
        step = 2;
        return true;
    }
    return true;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(addBox, "");
  EXPECT_EQ(scheduleBox, "|Configuration successful");
  // The patterns are plain ASCII, so a time written in any other digits would not match and the
  // check on the end time below would fail.
  const std::string stored = storedWith(700, {"Day=\\\"5\\\"", "StartTime=\\\"20:00:00\\\""});
  EXPECT_NE(stored.find("EndTime=\\\"20:30:00\\\""), std::string::npos) << stored;
}

TEST(MediaStoreLocale, TheRecordScheduleReachesTheCameraInAsciiDigitsUnderEverySystemLocale) {
  // The case is found by this text, fixture name and test name joined by a dot. Renaming the case
  // above means changing it here too.
  EXPECT_TRUE(testenv::passesUnderOtherDigits(
      "MediaStoreDevsim.TheRecordScheduleSavedUnderALocaleOfOtherDigitsReachesTheCameraInAsciiDigitsChild"));
}

// Switches audio encoding off and then clears the privacy masks, both kept in configuration 500,
// and checks that each change stands beside the other.
TEST_F(MediaStoreDevsim, AudioEncodeAndPrivacyMaskClear) {
  DevInfoPtr cam = camera();
  bool audioSelected = false, audioSaved = false, maskSelected = false, cleared = false;
  // clearBox starts as "none" so that a Clear that was never clicked cannot pass for one that
  // showed no message.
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
  // The sub stream's first mask area is expected at position 0 after the Clear.
  EXPECT_NE(stored.find("<SubStream Area1PosX=\\\"0\\\""), std::string::npos) << stored;
  // Switching the encoder off must not lose its type: G711A stays stored beside Enable="0".
  EXPECT_NE(stored.find("EncodeType=\\\"G711A\\\""), std::string::npos) << stored;
}

// A Clear the camera refuses or leaves unanswered says so, and the camera
// keeps its masks (a refused Clear went unnoticed).
TEST_F(MediaStoreDevsim, APrivacyMaskClearTheCameraRefusesOrLeavesUnansweredSaysSo) {
  // Each case pairs the fault devsim is told to play with the words the message must then contain.
  struct Case {
    const char* fault;
    const char* shown;
  } cases[] = {{"refuse", "refused"}, {"silent", "did not answer"}};
  const int deadline = deviceAnswerDeadlineMs();
  // Shorter than the 5 s that clickShows waits for an outcome and the 15 s the dialog run may
  // take, so the unanswered case reports its failure while the test is still watching.
  setDeviceAnswerDeadlineMs(1500);
  DevInfoPtr cam = camera();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Read before the fault is set and again for each case, so the comparison at the end covers
    // this Clear alone.
    const std::string before = sim->control("param CAMMS 500");
    ASSERT_NE(sim->control(std::string("answer-fail CAMMS set 529 ") + c.fault).find("true"), std::string::npos);
    bool selected = false, cleared = false;
    QString box = "none";
    const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
      if (cleared) return true;
      if (!selectOnce(dlg, 307, &selected)) return false;
      auto* page = qobject_cast<MD_PrivacyHide_Widget*>(dlg->page(307));
      if (!page || dlg->shownPage() != page || !page->isBuilt()) return false;
      box = clickShows(page->clearButton());
      cleared = true;
      return true;
    });
    // Lifted before the results are checked, so the next case starts with a camera that answers
    // normally even if a check fails.
    sim->control("answer-fail CAMMS clear");
    EXPECT_TRUE(ok);
    // Either title is accepted; it is the text that must tell a refusal from a missing answer.
    EXPECT_TRUE(box.startsWith("Error|") || box.startsWith("Config Fail|")) << box.toStdString();
    EXPECT_TRUE(box.contains(c.shown)) << box.toStdString();
    // The whole answer is compared, so a change anywhere in configuration 500 fails the case, not
    // just one in the masks.
    EXPECT_EQ(sim->control("param CAMMS 500"), before) << "the camera kept its masks";
  }
  setDeviceAnswerDeadlineMs(deadline);
}

TEST_F(MediaStoreDevsim, TheFillLightPageIsNotShownWhileItsIotLightIsUnread) {
  // The fill light page reads the light board (1300) and the IoT light
  // switch (IoT 1520) and saves both: with the IoT read refused, garbled or
  // never answered, the page is not shown (its switch would be saved from
  // values never read) and nothing is written.
  using Answer = oltest::Devsim::Answer;
  const int deadline = deviceAnswerDeadlineMs();
  // Bounds the silent case: the read is given up after 800 ms, well inside the 15 s of the dialog
  // run.
  setDeviceAnswerDeadlineMs(800);
  DevInfoPtr cam = camera();
  // Read once for all three faults, since none of them may change it.
  const std::string before = sim->param("CAMMS", 1520);
  const struct {
    Answer how;
    const char* says;
  } faults[] = {{Answer::Refuse, "error -1"}, {Answer::Garble, "could not be understood"}, {Answer::Silent, "did not answer"}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.says);
    ASSERT_TRUE(sim->clearAnswerFaults("CAMMS"));
    // Emptied for each fault, so the count of 1521 requests checked below belongs to this run
    // only.
    ASSERT_TRUE(sim->clearReceived("CAMMS"));
    // Only the IoT read of 1520 is made to fail; no fault is set on the light board's 1300, so the
    // page has one half of its values and must still stay hidden.
    ASSERT_TRUE(sim->failAnswer("CAMMS", "iot", 1520, f.how));
    bool selected = false;
    QString seen;
    const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
      if (!selectOnce(dlg, 306, &selected)) return false;
      ZEL_Wait_Widge* wait = dlg->waitPage();
      auto* page = qobject_cast<MD_FillLight_Widget*>(dlg->page(306));
      // The failing path. Save is clicked on purpose so that the unwanted write really happens and
      // the checks below can report it, and seen then holds a text that none of the expected words
      // match.
      if (page && dlg->shownPage() == page && page->isBuilt()) {
        // Shown: a save writes the switch it never read.
        clickShows(page->saveButton());
        seen = "the page was shown";
        return true;
      }
      // The wait page is on show during an ordinary load too, so the step goes on until that page
      // also reports a failure, and only then reads its text.
      if (dlg->shownPage() != wait || !wait->failureShown()) return false;
      seen = wait->waitText();
      return true;
    });
    EXPECT_TRUE(ok) << seen.toStdString();
    EXPECT_TRUE(seen.contains(f.says)) << seen.toStdString();
    // Two checks on the same promise: no 1521 request reached the camera, and its stored 1520
    // values are unchanged.
    EXPECT_EQ(sim->received("CAMMS", "iot", 1521), 0);
    EXPECT_EQ(sim->param("CAMMS", 1520), before);
  }
  // The suite shares one devsim camera, so the last fault is lifted and the answer deadline put
  // back for the cases that run after this one.
  sim->clearAnswerFaults("CAMMS");
  setDeviceAnswerDeadlineMs(deadline);
}
