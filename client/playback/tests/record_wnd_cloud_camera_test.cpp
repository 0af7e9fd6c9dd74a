// A cloud camera on the device playback page as the program meets it: its
// right to download is what the camera's own capability list says, and its
// month is read from the cloud's month answer.
#include "download_files.h"
#include "record_wnd_cloud_fixture.h"
#include "playback/my_calendar.h"
#include "playback/record_wnd.h"
#include "playback/time_line.h"

#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace dt;
using namespace downloadfiles;

namespace {

// The camera offers the download of its recordings in its capability list
// (devsim's replay-down=1), and is awake and online once set up.
class RecordWndCloudCamera : public pbtest::RecordWndCloud {
 protected:
  void SetUp() override {
    RecordWndCloud::SetUp();
    if (HasFatalFailure()) return;
    g->addDevice(rec.get());
    cam = g->findDevice("1001");
    ASSERT_TRUE(cam);
    cam->isBinder = 1;
    ASSERT_NE(sim.control("wake BAT1").find("\"ok\":true"), std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return power() == "awake"; }, 10000));
    cam->online = true;  // the cloud's status poll
  }
  std::string deviceKeys() const override { return ",replay-down=1"; }
  QPushButton *startButton() const { return wnd->findChild<QPushButton *>("btn_Start_Download"); }
  MyCalendar *calendar() const { return wnd->findChild<MyCalendar *>(); }
  QMessageBox *monthFailBox() const {
    for (QMessageBox *box : wnd->findChildren<QMessageBox *>("record_month_failed"))
      if (box->isVisible()) return box;
    return nullptr;
  }

  PlayerDevicePtr cam;
};

}  // namespace

// The camera says in its capability list that it downloads: chosen on the
// page, "Start Download" is offered once its list came, and the user's
// downloads of it run to their ends: a camera that wakes before it sends
// the first picture (the wait is no stall), one that stalls for good (told
// with what is missing), and one that sends no end after its last
// recording (finished where its recordings end). "Start Download" stayed
// disabled: nothing asked the camera for its list.
TEST_F(RecordWndCloudCamera, ItsDownloadIsOfferedFromItsOwnListAndRunsToItsEnd) {
  wnd->setConfirmHandler([](const QString &) { return true; });
  wnd->timing().stallCheckMs = 1200;  // a loaded machine's pause in the stream is no stall
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return cam->playState.load() == 0 && cam->pictureShown.load(); }, 20000))
      << "the camera's day did not play";
  ASSERT_TRUE(waitUntil([&] { return startButton()->isEnabled(); }, 10000))
      << "Start Download stays disabled; the camera's list: '" << cam->capabilityText() << "'";
  EXPECT_NE(cam->capabilityText().find("iot_support_replay_down"), std::string::npos) << cam->capabilityText();
  EXPECT_TRUE(wnd->downloadStartEdit()->isEnabled());

  const struct {
    const char *what;
    std::vector<std::string> faults;
    QTime from, to;
    bool stalls;  // given up at 01:29:30, else whole to 01:30
  } cases[] = {
      {"a camera that wakes first", {"download-first-after BAT1 4000"}, QTime(1, 28), QTime(1, 30), false},
      {"a camera that stalls", {"download-no-end BAT1 1", "download-stall-at BAT1 012930"}, QTime(1, 28),
       QTime(1, 40), true},
      {"past the last recording", {"download-no-end BAT1 1"}, QTime(1, 28), QTime(1, 40), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (const char *clear : {"download-first-after BAT1 0", "download-no-end BAT1 0", "download-stall-at BAT1 0"})
      sim.control(clear);
    for (const std::string &f : c.faults) ASSERT_EQ(sim.control(f), "{\"ok\":true}") << f;
    const int startedBefore = downloadCount("started");
    wnd->hideHint();
    wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), c.from));
    wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), c.to));
    ASSERT_TRUE(startButton()->isEnabled());
    startButton()->click();
    ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000))
        << progress().toStdString() << ", " << wnd->stallRestarts() << " restarts";
    const int started = downloadCount("started") - startedBefore;
    if (c.stalls) {
      ASSERT_NO_FATAL_FAILURE(expectGivenUpAtTheStall(wnd.get(), started));
    } else {
      QString file;
      ASSERT_NO_FATAL_FAILURE(expectFinishedInOneFile(wnd.get(), &file));
      EXPECT_EQ(checkParts({file}, msOfDay(1, 28), msOfDay(1, 30)), "");
      EXPECT_EQ(wnd->stallRestarts(), 0);
      EXPECT_EQ(started, 1);
    }
    EXPECT_TRUE(waitUntil([&] { return downloadCount("active") == 0; }, 10000)) << sim.control("download-state BAT1");
    // The next case's folder holds its own files alone.
    for (const QString &f : wnd->downloadFiles()) QFile::remove(f);
  }
}

// The month of a cloud camera: its answer, which comes well within the
// deadline, marks the month and no box says it could not be read (the
// answer was kept but not taken for the search, and "The recordings of this
// month could not be read" came at the deadline); a month the camera refuses
// is told at once, and Retry reads it.
TEST_F(RecordWndCloudCamera, AMonthThatIsReadIsNoFailureAndARefusedOneIsToldAtOnce) {
  const QDate today = QDate::currentDate();
  const std::string month = today.toString("yyyyMM").toStdString();
  wnd->timing().searchAnswerMs = 5000;  // well past a loaded machine's answer
  QElapsedTimer since;
  since.start();
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return calendar()->month() == month; }, 15000))
      << "the month was not marked; calendar month '" << calendar()->month() << "'";
  EXPECT_TRUE(calendar()->isMarked(today));
  // Past the deadline of every month search the choice sent.
  std::string wrong;
  waitUntil(
      [&] {
        if (QMessageBox *box = monthFailBox()) wrong = box->text().toStdString();
        return !wrong.empty();
      },
      2 * wnd->timing().searchAnswerMs + 1000);
  EXPECT_EQ(wrong, "") << "a box after " << since.elapsed() << " ms";
  EXPECT_EQ(calendar()->month(), month);

  // Refused: told long before the deadline, and Retry reads the month.
  wnd->timing().searchAnswerMs = 600000;
  ASSERT_EQ(sim.control("answer-fail BAT1 search 3016 refuse"), "{\"ok\":true}");
  const QDate prev = today.addMonths(-1);
  calendar()->setCurrentPage(prev.year(), prev.month());  // a month not read yet
  ASSERT_TRUE(waitUntil([&] { return monthFailBox() != nullptr; }, 15000))
      << "no word; calendar month '" << calendar()->month() << "'";
  EXPECT_EQ(monthFailBox()->text(), "The recordings of this month could not be read");
  sim.control("answer-fail BAT1 clear");
  monthFailBox()->button(QMessageBox::Retry)->click();
  const std::string prevKey = prev.toString("yyyyMM").toStdString();
  ASSERT_TRUE(waitUntil([&] { return calendar()->month() == prevKey; }, 15000))
      << "calendar month '" << calendar()->month() << "'";
  EXPECT_FALSE(monthFailBox());
}

// A month search of the camera that the camera leaves unanswered is told at
// the page's deadline; the user asks again (Retry) of a camera now slow to
// answer. The cloud's own answer to the first search (its refusal when the
// camera stayed silent, which names no month) comes before the camera's
// answer to the second: it is the first search's, told already, so no
// second box comes, and the second answer marks the month and is that
// search's (no box at its deadline either).
TEST_F(RecordWndCloudCamera, TheLateAnswerOfASearchToldAtItsDeadlineIsNotTakenForTheNextOne) {
  struct AnswerTime {  // the cloud layer's wait for a camera's answer, set back at the end
    AnswerTime() {
      OL_GetSetting("control.answer_ms", &before);
      OL_SetSetting("control.answer_ms", "6000");
    }
    ~AnswerTime() { OL_SetSetting("control.answer_ms", std::to_string(before).c_str()); }
    int before = 20000;
  } answerTime;
  const std::string month = QDate::currentDate().toString("yyyyMM").toStdString();
  wnd->timing().searchAnswerMs = 1000;
  ASSERT_EQ(sim.control("answer-fail BAT1 search 3016 silent"), "{\"ok\":true}");
  QElapsedTimer sinceAsked;
  sinceAsked.start();
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return monthFailBox() != nullptr; }, 10000)) << "the silence was not told";
  // The camera answers again, 4.5 s late: the first search's refusal by the
  // cloud (at 6 s) comes before the answer to the second (asked at 3 s).
  wnd->timing().searchAnswerMs = 9000;  // the second search's deadline: 12 s
  ASSERT_EQ(sim.control("answer-fail BAT1 clear"), "{\"ok\":true}");
  ASSERT_EQ(sim.control("delay BAT1 4500"), "{\"ok\":true}");
  waitUntil([] { return false; }, std::max<qint64>(0, 3000 - sinceAsked.elapsed()));
  monthFailBox()->button(QMessageBox::Retry)->click();
  std::string wrong;
  const bool marked = waitUntil(
      [&] {
        if (monthFailBox()) wrong = "a box after " + std::to_string(sinceAsked.elapsed()) + " ms";
        return calendar()->month() == month;
      },
      15000);
  EXPECT_EQ(wrong, "");
  EXPECT_TRUE(marked) << "calendar month '" << calendar()->month() << "'";
  EXPECT_GT(sinceAsked.elapsed(), 6000) << "the month was marked before the first search's answer came";
  // Past the second search's deadline.
  waitUntil(
      [&] {
        if (monthFailBox()) wrong = "a box after " + std::to_string(sinceAsked.elapsed()) + " ms";
        return !wrong.empty();
      },
      std::max<qint64>(0, 13000 - sinceAsked.elapsed()));
  EXPECT_EQ(wrong, "");
  sim.control("delay BAT1 0");
}

// A month search of the camera answered late, past the page's deadline:
// "The recordings of this month could not be read" is told at the deadline,
// and the late answer, which reads the month shown, marks it and takes the
// box back.
TEST_F(RecordWndCloudCamera, ALateAnswerThatReadsTheMonthShownClosesTheBoxToldAtItsDeadline) {
  const std::string month = QDate::currentDate().toString("yyyyMM").toStdString();
  wnd->timing().searchAnswerMs = 1000;
  ASSERT_EQ(sim.control("delay BAT1 3500"), "{\"ok\":true}");
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return monthFailBox() != nullptr; }, 10000)) << "the deadline was not told";
  EXPECT_NE(calendar()->month(), month);
  ASSERT_TRUE(waitUntil([&] { return calendar()->month() == month; }, 15000))
      << "the late answer did not mark the month; calendar month '" << calendar()->month() << "'";
  EXPECT_TRUE(waitUntil([&] { return monthFailBox() == nullptr; }, 2000)) << "the box told at the deadline stays";
  sim.control("delay BAT1 0");
}

// Two searches of the month shown out at once: the later one's answer
// reads it, and then the camera's refusal of the earlier one comes. The
// month is read: no box says it could not be read.
TEST_F(RecordWndCloudCamera, ARefusalOfAMonthAnotherAnswerReadShowsNoBox) {
  const QDate today = QDate::currentDate();
  const std::string month = today.toString("yyyyMM").toStdString();
  wnd->timing().searchAnswerMs = 60000;  // no deadline in this case
  const auto monthSearches = [&] {
    const std::string s = sim.control("received BAT1");
    return orvalink::wire::Json::parse(s.data(), s.size()).child("received").child("search").getInt("3016");
  };
  const long long before = monthSearches();
  // The first search is refused, 3 s late.
  ASSERT_EQ(sim.control("answer-fail BAT1 search 3016 refuse"), "{\"ok\":true}");
  ASSERT_EQ(sim.control("delay BAT1 3000"), "{\"ok\":true}");
  QElapsedTimer sinceAsked;
  sinceAsked.start();
  wnd->clickDevice(cam);
  ASSERT_TRUE(waitUntil([&] { return monthSearches() > before; }, 10000)) << "no month search reached the camera";
  const qint64 firstAt = sinceAsked.elapsed();
  sim.control("answer-fail BAT1 clear");
  sim.control("delay BAT1 0");
  // The month is asked again (another page and back), and read at once.
  const QDate prev = today.addMonths(-1);
  calendar()->setCurrentPage(prev.year(), prev.month());
  calendar()->setCurrentPage(today.year(), today.month());
  ASSERT_TRUE(waitUntil([&] { return calendar()->month() == month; }, 10000))
      << "calendar month '" << calendar()->month() << "'";
  ASSERT_LT(sinceAsked.elapsed(), firstAt + 3000) << "read after the refusal came: the case did not happen";
  // Past the refusal's coming.
  std::string wrong;
  waitUntil(
      [&] {
        if (QMessageBox *box = monthFailBox()) wrong = box->text().toStdString();
        return !wrong.empty();
      },
      std::max<qint64>(0, firstAt + 5000 - sinceAsked.elapsed()));
  EXPECT_EQ(wrong, "") << "a box after " << sinceAsked.elapsed() << " ms";
  EXPECT_TRUE(calendar()->isMarked(today));
}
