// The alarm pages against devsim: the dialog opened as the program opens it
// for a devsim camera, the page selected as the user selects it, its fields
// filled from devsim's alarm configuration, a change saved, and devsim's
// stored answer 800 read back over its control port (each page's SET
// replaces only its own part of it).
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "al_io_input_widget.h"
#include "al_move_detect_widget.h"
#include "al_devsim_fixture.h"
#include "al_support.h"
#include "core/globals.h"
#include "dialog_support.h"
#include "mainwindow/translators.h"
#include "testenv/other_digits.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

// Drives the real dialog against devsim and checks both what the pages show and what devsim then
// stores. Most tests pass openAndRun a callback that is called again and again: it returns false
// until the page is ready, edits and saves once, then returns true when an outcome has been
// reported. The flags that carry this state live in the test body, outside the callback. One test
// skips the dialog and sends parts through RemoteCfgRequest. After a save, stored800 is polled for
// a value the seed does not hold.
class AlarmPagesDevsim : public alt::AlarmDevsimFixture {};

}  // namespace

// The page's starting values are joined into one string before any edit, so a single comparison
// covers devsim's seed. The edits then touch sensitivity, schedule and duration, and the stored
// text is searched for each of them.
TEST_F(AlarmPagesDevsim, MotionAlarmSavesItsPartOfTheAlarmConfiguration) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);  // the program's skin
  alt::MessageCatcher boxes;
  bool selected = false, saved = false;
  QString shown;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    // Once the save is clicked, later calls only wait for its outcome. Without this branch the
    // edits would be made again on every call.
    if (saved) return !rcwalk::outcomes().isEmpty();
    if (!selectOnce(dlg, 201, &selected)) return false;
    auto* page = qobject_cast<AL_MoveDetect_Widget*>(dlg->page(201));
    // The controls may be used only after the page is built and shown, which happens once an
    // answer 800 has been parsed. Until then the callback asks to be called again.
    if (!page || dlg->shownPage() != page || !page->uiBuilt()) return false;
    // Events still queued for the page are delivered first, so the fields are read after any work
    // waiting there.
    QCoreApplication::sendPostedEvents(page);
    shown = page->m_cbxStartUp->currentText() + "|" + page->m_ledSensitivity->text() + "|" +
            page->m_cbxBlockCount->currentText() + "|" + QString::number(page->m_cbxBlockCount->count()) + "|" +
            page->m_dteNightStartTime->text() + "|" + QString::number(page->m_timeModel->rowCount()) + "|" +
            page->m_ledDuration->text() + "|" + (page->m_grpAlarmOutput->isHidden() ? "hidden" : "shown");
    // The user raises the sensitivity, replaces the all-week span by a
    // Tuesday morning and sets the output duration.
    page->m_sldSensitivity->setValue(77);
    // The seed has one span, so row 0 is the everyday one. The delete button works on the chosen
    // row, and the later check that no Day="7" is stored depends on this removal.
    page->m_timeTable->setCurrentIndex(page->m_timeModel->index(0, 0));
    page->m_btnDelete->click();
    // The weekday list starts with Sunday at 0, so index 2 is Tuesday and is stored as Day="2".
    page->m_cbxWeekday->setCurrentIndex(2);
    page->m_dteStartTime->setTime(QTime(8, 0, 0));
    page->m_dteEndTime->setTime(QTime(9, 30, 0));
    page->m_btnAdd->click();
    page->m_ledDuration->setText("25");
    dlg->resize(1100, 800);
    saveShot(dlg, "remote_config_motion_alarm.png");
    // Set before the click, so a call of the callback that comes while the click is still being
    // handled already takes the waiting branch.
    saved = true;
    page->m_btnSave->click();
    return false;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, "Enable|50|4*4|7|20:00:00|1|10|shown") << "devsim's seed";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  std::string stored;
  // The outcome and devsim's stored text are read by different ways, so the text is polled for up
  // to five seconds. 77 serves as the mark because the seed holds 50.
  ASSERT_TRUE(waitUntil([&] {
    stored = stored800();
    return stored.find("Sensitivity=\"77\"") != std::string::npos;
  }, 5000)) << stored;
  EXPECT_NE(stored.find("<Workday Day=\"2\">\n<TimeSpan StartTime=\"08:00:00\"\nEndTime=\"09:30:00\"/>"),
            std::string::npos)
      << stored;
  EXPECT_EQ(stored.find("Day=\"7\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("Duration=\"25\""), std::string::npos) << stored;
  // 262148 is 4 * 65536 + 4, the 4*4 grid the page showed, so a save that leaves the grid alone
  // keeps its size.
  EXPECT_NE(stored.find("BlockCount=\"262148\""), std::string::npos) << stored;
  // The input alarm part is untouched.
  const std::string now = alarmConfig();
  // Compares from the input part to the end of the text. The motion part comes before it and is
  // left out, since that part was meant to change.
  EXPECT_EQ(now.substr(now.find("<InputAlarm>")), seed->substr(seed->find("<InputAlarm>"))) << stored;
}

// A camera whose motion schedule holds more spans than the user may add by
// hand (24): the page opens, shows every span and a save writes them all
// back; the spans are never cut to what the page would let the user add.
TEST_F(AlarmPagesDevsim, AMotionScheduleLongerThanTheHandLimitIsShownAndSavedWhole) {
  constexpr int kSpans = 30;
  QString spans;
  // Day is i % 7 and hour is i / 7 + 1, so no two spans share both. Entry 0 is day 0 from 01:00 to
  // 01:30, and entry 29 is day 1 from 05:00 to 05:30.
  for (int i = 0; i < kSpans; ++i)
    spans += QString("<Workday Day=\"%1\"><TimeSpan StartTime=\"%2:00:00\" EndTime=\"%2:30:00\"/></Workday>")
                 .arg(i % 7)
                 .arg(i / 7 + 1, 2, 10, QChar('0'));
  std::string text = *seed;
  const std::string list = "<Workday Day=\"7\"><TimeSpan StartTime=\"00:00:00\" EndTime=\"23:59:59\"/></Workday>";
  // The replacement needs the seed to hold this exact text. If the seed is reworded the test stops
  // here, before replace is given a position that does not exist.
  ASSERT_NE(text.find(list), std::string::npos);
  text.replace(text.find(list), list.size(), spans.toStdString());
  // The long schedule is stored before the dialog opens, so the page receives it in its first
  // answer.
  ASSERT_NE(sim->control("set-param CAMAL 800 " + text).find("\"ok\":true"), std::string::npos);
  DevInfoPtr cam = camera();
  alt::MessageCatcher boxes;
  bool selected = false, saved = false;
  // Stays -1 if the page never became ready, which the failure message below then shows.
  int rows = -1;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return !rcwalk::outcomes().isEmpty();
    if (!selectOnce(dlg, 201, &selected)) return false;
    auto* page = qobject_cast<AL_MoveDetect_Widget*>(dlg->page(201));
    if (!page || dlg->shownPage() != page || !page->uiBuilt()) return false;
    rows = page->m_timeModel->rowCount();
    // A small change that marks the new answer: once 66 is stored, the schedule beside it is the
    // one the page wrote.
    page->m_sldSensitivity->setValue(66);
    saved = true;
    page->m_btnSave->click();
    return false;
  });
  EXPECT_TRUE(ok) << "the page never showed, or its save told nothing; rows " << rows;
  EXPECT_EQ(rows, kSpans);
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  std::string stored;
  ASSERT_TRUE(waitUntil([&] {
    stored = stored800();
    return stored.find("Sensitivity=\"66\"") != std::string::npos;
  }, 5000)) << stored;
  // The input part has TimeSpan elements of its own, so the text is cut before it and only motion
  // spans are counted.
  const std::string motion = stored.substr(0, stored.find("<InputAlarm>"));
  int written = 0;
  for (size_t at = motion.find("<TimeSpan"); at != std::string::npos; at = motion.find("<TimeSpan", at + 1)) ++written;
  EXPECT_EQ(written, kSpans) << stored;
}

// The same course as the motion test, for page 200 and its own part. The new span is on a day the
// seed does not use, so it is accepted without deleting anything.
TEST_F(AlarmPagesDevsim, AlarmInputSavesItsPartAndTheNextAnswerShowsIt) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  alt::MessageCatcher boxes;
  bool selected = false, saved = false;
  QString shown;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return !rcwalk::outcomes().isEmpty();
    if (!selectOnce(dlg, 200, &selected)) return false;
    auto* page = qobject_cast<AL_IOInput_Widget*>(dlg->page(200));
    if (!page || dlg->shownPage() != page || !page->uiBuilt()) return false;
    shown = page->m_cbxInputEnable->currentText() + "|" + page->m_cbxTriggerType->currentText() + "|" +
            QString::number(page->m_timeModel->rowCount()) + "|" + page->m_cbxOutputEnable->currentText() + "|" +
            page->m_cbxOutputType->currentText() + "|" + page->m_ledDuration->text();
    page->m_cbxTriggerType->setCurrentIndex(1);
    page->m_ledDuration->setText("30");
    page->m_cbxWeekday->setCurrentIndex(0);
    page->m_dteStartTime->setTime(QTime(9, 0, 0));
    page->m_dteEndTime->setTime(QTime(12, 0, 0));
    page->m_btnAdd->click();
    dlg->resize(1100, 800);
    saveShot(dlg, "remote_config_io_input_alarm.png");
    saved = true;
    page->m_btnSave->click();
    return false;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, "Enable|Normally Closed|2|Enable|High|15") << "devsim's seed";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  std::string stored;
  // The seed shows Normally Closed, so LOW-HIGH can be found only after the save has been stored.
  ASSERT_TRUE(waitUntil([&] {
    stored = stored800();
    return stored.find("TriggerType=\"LOW-HIGH\"") != std::string::npos;
  }, 5000)) << stored;
  EXPECT_NE(stored.find("<Workday\nDay=\"0\" >\n<TimeSpan\nStartTime=\"09:00:00\"\nEndTime=\"12:00:00\" />"),
            std::string::npos)
      << stored;
  EXPECT_NE(stored.find("Duration=\"30\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("<MotionDetectAlarm "), std::string::npos) << "the motion part stays";
  // The client's store parses devsim's new answer back into the same values.
  RemoteCfgData* data = RemoteCfgData::getInstance();
  // The page wrote its edits into this same shared store. Clearing it first makes sure that the
  // values checked below come from parsing devsim's text.
  data->clear();
  ASSERT_EQ(data->parseResponse(alarmConfig().c_str(), 800), 0) << stored;
  EXPECT_EQ(data->alarmConfig.m_TriggerType_ac_ia_ac, "LOW-HIGH");
  EXPECT_EQ(data->alarmConfig.m_Duration_ac_aa_aoa, "30");
  // The added Sunday span comes first because the save writes spans grouped by day, from 0
  // upwards, and not in the order they were added.
  EXPECT_EQ(data->alarmConfig.m_EnableTimeList_ac_ia_ac,
            QStringList({"0;09:00:00;12:00:00", "1;08:00:00;18:00:00", "5;08:00:00;17:00:00"}));
}

// Sends two malformed parts and then a good one straight through setConfig, with no dialog. The
// stored text from before is kept to show that the motion part did not change.
TEST_F(AlarmPagesDevsim, APartThatIsNotOneElementIsRefused) {
  DevInfoPtr cam = camera();
  const std::string before = stored800();
  alt::MessageCatcher boxes;
  int sent = -1;
  EXPECT_TRUE(waitUntil([&] {
    // A result of -2 means the request was not taken, so it is repeated for up to ten seconds
    // until another result comes back.
    return (sent = RemoteCfgRequest::getInstance()->setConfig(cam.get(), 826, "<Other/>", -1)) != -2;
  }, 10000));
  // This text opens and closes with the right tag name, but its first element already ends at the
  // inner closing tag and another element follows. A check of only the two ends would accept it.
  RemoteCfgRequest::getInstance()->setConfig(cam.get(), 822, "<MotionDetectAlarm Enable=\"1\"/>"
                                                             "</MotionDetectAlarm><X/></MotionDetectAlarm>", -1);
  // A well-formed part after them shows both were handled in order.
  RemoteCfgRequest::getInstance()->setConfig(cam.get(), 826,
                                             "<InputAlarm><AlarmChannel PortIndex=\"1\" ChannelType=\"a\" "
                                             "Enable=\"0\"/></InputAlarm>", -1);
  std::string after;
  ASSERT_TRUE(waitUntil([&] {
    after = stored800();
    return after.find("ChannelType=\"a\"") != std::string::npos;
  }, 5000)) << after;
  EXPECT_EQ(after.find("<Other"), std::string::npos);
  EXPECT_EQ(after.find("<X/>"), std::string::npos);
  EXPECT_EQ(after.substr(0, after.find("<InputAlarm>")), before.substr(0, before.find("<InputAlarm>")));
}

// A stored language outside the program's four leaves Qt's times on the
// system's locale (localeFor), and under one of other digits the alarm
// pages' time edits show in them: the spans the user adds, and the motion
// page's night times, reach the camera in ASCII digits (the input page sent
// the spans as shown; the motion page read them as no time and refused).
TEST_F(AlarmPagesDevsim, TheAlarmPagesTimesReachTheCameraInAsciiDigitsUnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  // Set before the dialog is created, because a new default locale does not reach QLocale objects
  // that already exist.
  QLocale::setDefault(localeFor(4));
  // Up to two texts are expected per page; nullptr fills the unused place and is skipped in the
  // loop below.
  struct Case {
    int page;
    const char* stored[2];
  } cases[] = {
      {200, {"StartTime=\"09:00:00\"\nEndTime=\"12:00:00\"", nullptr}},
      {201, {"StartTime=\"08:00:00\"\nEndTime=\"09:30:00\"", "NightStartTime=\"21:15:00\""}},
  };
  DevInfoPtr cam = camera();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // Puts the seed back for each case, so nothing saved through page 200 is left when page 201 is
    // checked.
    ASSERT_NE(sim->control("set-param CAMAL 800 " + *seed).find("\"ok\":true"), std::string::npos);
    alt::MessageCatcher boxes;
    bool selected = false, saved = false;
    QString shown;
    const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
      if (saved) return !rcwalk::outcomes().isEmpty();
      if (!selectOnce(dlg, c.page, &selected)) return false;
      if (c.page == 200) {
        auto* page = qobject_cast<AL_IOInput_Widget*>(dlg->page(200));
        if (!page || dlg->shownPage() != page || !page->uiBuilt()) return false;
        page->m_cbxWeekday->setCurrentIndex(0);
        page->m_dteStartTime->setTime(QTime(9, 0, 0));
        page->m_dteEndTime->setTime(QTime(12, 0, 0));
        shown = page->m_dteStartTime->text();
        page->m_btnAdd->click();
        saved = true;
        page->m_btnSave->click();
      } else {
        auto* motion = qobject_cast<AL_MoveDetect_Widget*>(dlg->page(201));
        if (!motion || dlg->shownPage() != motion || !motion->uiBuilt()) return false;
        QCoreApplication::sendPostedEvents(motion);
        motion->m_timeTable->setCurrentIndex(motion->m_timeModel->index(0, 0));
        motion->m_btnDelete->click();
        motion->m_cbxWeekday->setCurrentIndex(2);
        motion->m_dteStartTime->setTime(QTime(8, 0, 0));
        motion->m_dteEndTime->setTime(QTime(9, 30, 0));
        // The night start is a field of the page itself, so unlike the span it needs no Add before
        // Save.
        motion->m_dteNightStartTime->setTime(QTime(21, 15, 0));
        shown = motion->m_dteStartTime->text();
        motion->m_btnAdd->click();
        saved = true;
        motion->m_btnSave->click();
      }
      return false;
    });
    EXPECT_TRUE(ok);
    // Both start times, 09:00:00 and 08:00:00, contain zeros. An ASCII 0 in the shown text
    // therefore means the locale did not take effect and the case would prove nothing.
    EXPECT_FALSE(shown.isEmpty() || shown.contains(QLatin1Char('0')))
        << "the edits show ASCII digits: the case shows nothing (" << shown.toStdString() << ")";
    EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"})) << boxes.shown.join(" | ").toStdString();
    for (const char* part : c.stored) {
      if (!part) continue;
      std::string stored;
      EXPECT_TRUE(waitUntil([&] {
        stored = stored800();
        return stored.find(part) != std::string::npos;
      }, 5000)) << part << " not in:\n" << stored;
    }
  }
}

// Runs the test above by its full name, given as a string, so renaming that test or its fixture
// means changing this text too.
TEST(AlarmPagesLocale, TheAlarmPagesTimesReachTheCameraInAsciiDigitsUnderEverySystemLocale) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits(
      "AlarmPagesDevsim.TheAlarmPagesTimesReachTheCameraInAsciiDigitsUnderALocaleOfOtherDigitsChild"));
}
