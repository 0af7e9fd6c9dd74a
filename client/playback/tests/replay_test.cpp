// Playing generated recordings in the local playback window's OpenGL views:
// the play-state table, seeking on the time line, moving on at the end of a
// file, snapshots, and four views at once (with a picture of the window when
// KALMORA_SHOT names a file).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>

#include <functional>
#include <vector>

#include "device/playback/orvalink_impl.h"
#include "playback/local_video_replay_wnd.h"
#include "playback/my_calendar.h"
#include "playback/time_line.h"
#include "playback/video_wnd.h"
#include "playback_test_support.h"
#include "render/frame_slot.h"
#include "render/playback/video_widget.h"
#include "render/render_switches.h"
#include "testenv/file_size_limit.h"
#include "testenv/other_digits.h"
#include "widgets/message_box.h"
#include "clienttesting/device_records.h"

using namespace pbtest;

namespace {

class LocalReplay : public RecordTree {
 protected:
  void SetUp() override {
    RecordTree::SetUp();
    wnd = std::make_unique<LocalVideoReplayWnd>();
    wnd->setRestartDelayMs(10);
    wnd->setShowCaptureResult(false);
    wnd->resize(1280, 800);
    wnd->show();
  }
  void TearDown() override {
    wnd->stopAllReplay();
    wnd.reset();
    RecordTree::TearDown();
  }
  // Clicks the device in the tree and waits for its first record to play.
  bool playFirst(const char *id) {
    wnd->onTreeDeviceClicked(id);
    PlayerDevicePtr d = g->findLocalDevice(id);
    return d && waitUntil([&] { return wnd->tree()->isEnabled() && d->playState.load() == 0; });
  }
  VideoWidget *view(int i) { return qobject_cast<VideoWidget *>(wnd->viewWidget(i)); }
  // Clicks the device's row in the page's tree, as a user does.
  void clickInTree(const PlayerDevicePtr &cam) {
    QTreeWidgetItem *item = nullptr;
    for (QTreeWidgetItemIterator it(wnd->tree()); *it; ++it)
      if ((*it)->text(0) == cam->deviceName()) item = *it;
    ASSERT_TRUE(item) << cam->deviceName().toStdString() << " is not in the tree";
    wnd->tree()->scrollToItem(item);
    QTest::mouseClick(wnd->tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      wnd->tree()->visualItemRect(item).center());
  }

  std::unique_ptr<LocalVideoReplayWnd> wnd;
};

TEST_F(LocalReplay, PlayStatesSeekAndEndOfFile) {
  PlayerDevicePtr cam = addCamera("CAMP", 9301);
  ASSERT_TRUE(cam);
  ASSERT_FALSE(addRecording(cam, 'C', today, QTime(9, 0, 0), 50).isEmpty());   // 2 s
  ASSERT_FALSE(addRecording(cam, 'C', today, QTime(9, 10, 0), 50).isEmpty());  // 2 s
  ASSERT_TRUE(playFirst("CAMP"));
  EXPECT_EQ(cam->viewIndex.load(), 0);
  EXPECT_EQ(wnd->getViewDevice(0), cam);
  EXPECT_TRUE(wnd->button("btn_play")->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 0; })) << "pictures reach view 0";

  // Pause and play.
  wnd->onBtnPlayClicked(false);
  EXPECT_EQ(cam->playState.load(), 1);
  EXPECT_FALSE(wnd->button("btn_play")->isChecked());
  EXPECT_FALSE(wnd->button("btn_capture")->isEnabled());
  wnd->onBtnPlayClicked(true);
  EXPECT_EQ(cam->playState.load(), 0);
  EXPECT_EQ(wnd->button("btn_play")->toolTip(), "Pause");

  // A seek while paused resumes; the same record is not reopened.
  wnd->onBtnPlayClicked(false);
  const ArchiveRecordPtr first = cam->getCurrentRecord();
  ASSERT_TRUE(wnd->timeLine()->selectRecordAt(first->startTime + 1500));
  EXPECT_EQ(cam->playState.load(), 0);
  EXPECT_EQ(cam->getCurrentRecord(), first);
  EXPECT_EQ(wnd->timeLine()->currentTime(), first->startTime + 1500);

  // Speed: text on the button, speed kept by the device.
  wnd->slotMultipleItemClicked("4X", 4);
  EXPECT_EQ(wnd->button("btn_multiple")->text(), "4X");
  EXPECT_EQ(cam->speed.load(), 4);

  // End of the first file: the next record plays in the same view at the same speed.
  ASSERT_TRUE(waitUntil([&] { return cam->getCurrentRecord() != first && cam->playState.load() == 0; }, 10000));
  EXPECT_EQ(cam->viewIndex.load(), 0);
  EXPECT_EQ(cam->speed.load(), 4);
  // End of the last: paused with rendering stopped.
  ASSERT_TRUE(waitUntil([&] { return cam->playState.load() == 1; }, 10000));
  EXPECT_FALSE(wnd->button("btn_play")->isChecked());
  EXPECT_EQ(wnd->button("btn_play")->toolTip(), "Play");

  // Stop: play stays usable and starts the current record again.
  wnd->onBtnStopClicked();
  EXPECT_EQ(cam->playState.load(), 7);
  EXPECT_EQ(wnd->getViewDevice(0), nullptr);
  EXPECT_TRUE(wnd->button("btn_play")->isEnabled());
  wnd->onBtnPlayClicked(true);
  EXPECT_EQ(cam->playState.load(), 0);
}

// The position on the time line when the user picks another day or device:
// a device picked in the tree starts at the time of day the last one was
// played at (its recording that holds that time); the query button and a
// click in the calendar start the day from its first recording. Each step
// begins with the selected device played at 10:00:04.
TEST_F(LocalReplay, ATreeSelectionKeepsTheTimeOfDayTheQueryAndTheCalendarStartTheDay) {
  std::vector<PlayerDevicePtr> cams;
  for (const char *id : {"CAMA", "CAMB", "CAMC"}) {
    cams.push_back(addCamera(id, 9320 + static_cast<int>(cams.size())));
    ASSERT_TRUE(cams.back()) << id;
    for (const QTime &t : {QTime(9, 0, 0), QTime(10, 0, 0)})
      ASSERT_FALSE(addRecording(cams.back(), 'C', today, t, 250).isEmpty()) << id;  // 10 s each
  }
  wnd->devDataChange();  // the device list as the page gets it
  const auto clickToday = [&] {
    auto *view = wnd->findChild<MyCalendar *>()->findChild<QTableView *>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    ASSERT_EQ(selected[0].data().toInt(), today.day());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(selected[0]).center());
  };
  // What the device plays: the start of its record and the time line's time.
  const auto playing = [&](const PlayerDevicePtr &cam) {
    const ArchiveRecordPtr rec = cam->getCurrentRecord();
    if (cam->playState.load() != 0 || !rec || !wnd->tree()->isEnabled() || !wnd->findChild<MyCalendar *>()->isEnabled())
      return QString("not playing (state %1)").arg(cam->playState.load());
    return QDateTime::fromMSecsSinceEpoch(rec->startTime).time().toString("HH:mm:ss");
  };

  clickInTree(cams[0]);
  ASSERT_TRUE(waitUntil([&] { return playing(cams[0]) == QLatin1String("09:00:00"); }))
      << "the first device plays the record of " << playing(cams[0]).toStdString();
  struct Step {
    const char *what;
    std::function<void()> act;
    PlayerDevicePtr plays;
    const char *recordAt;
  } steps[] = {
      {"another device picked in the tree", [&] { clickInTree(cams[1]); }, cams[1], "10:00:00"},
      {"the query button", [&] { wnd->button("btn_query")->click(); }, cams[1], "09:00:00"},
      {"a click in the calendar", clickToday, cams[1], "09:00:00"},
      {"a third device picked in the tree", [&] { clickInTree(cams[2]); }, cams[2], "10:00:00"},
  };
  const qint64 kept = at(today, QTime(10, 0, 4));
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(wnd->timeLine()->selectRecordAt(kept));
    ASSERT_TRUE(waitUntil([&] { return wnd->timeLine()->currentTime() >= kept; }))
        << "the selected device plays at 10:00:04: " << wnd->timeLine()->currentTime();
    s.act();
    EXPECT_TRUE(waitUntil([&] { return playing(s.plays) == QLatin1String(s.recordAt); }))
        << "plays the record of " << playing(s.plays).toStdString();
    const qint64 shown = wnd->timeLine()->currentTime();
    if (QLatin1String(s.recordAt) == QLatin1String("10:00:00"))
      EXPECT_TRUE(shown >= kept && shown < at(today, QTime(10, 0, 10)))
          << "the time line shows " << QDateTime::fromMSecsSinceEpoch(shown).toString().toStdString();
    else
      EXPECT_LT(shown, at(today, QTime(9, 0, 10)))
          << "the time line shows " << QDateTime::fromMSecsSinceEpoch(shown).toString().toStdString();
  }
}

// A device picked in the tree after another day was chosen in the calendar
// by keys (which starts no search): the day searched is that day, and the
// recording started is the one holding the time of day last played on it;
// where none of that day holds it, the day's first. The time of day was
// sought on the day it was played, which the day found does not hold.
TEST_F(LocalReplay, ATreeSelectionSeeksTheTimeOfDayOnTheDayChosenNotTheDayPlayed) {
  MyCalendar *calendar = wnd->findChild<MyCalendar *>();
  ASSERT_NE(calendar, nullptr);
  auto *view = calendar->findChild<QTableView *>("qt_calendar_calendarview");
  ASSERT_NE(view, nullptr);
  // The day before, or after on a month's first (the keys stay in the month).
  const bool back = today.day() > 1;
  const QDate other = back ? today.addDays(-1) : today.addDays(1);
  PlayerDevicePtr played = addCamera("CAMT", 9330);
  PlayerDevicePtr both = addCamera("CAMD", 9331);
  PlayerDevicePtr early = addCamera("CAME", 9332);
  ASSERT_TRUE(played && both && early);
  for (const QTime &t : {QTime(9, 0, 0), QTime(10, 0, 0)}) {
    ASSERT_FALSE(addRecording(played, 'C', today, t, 250).isEmpty());  // 10 s each
    ASSERT_FALSE(addRecording(both, 'C', other, t, 250).isEmpty());
  }
  ASSERT_FALSE(addRecording(early, 'C', other, QTime(8, 0, 0), 250).isEmpty());  // nothing at 10:00
  wnd->devDataChange();
  const auto playing = [&](const PlayerDevicePtr &cam) {
    const ArchiveRecordPtr rec = cam->getCurrentRecord();
    if (cam->playState.load() != 0 || !rec || !wnd->tree()->isEnabled()) return QString("not playing");
    return QDateTime::fromMSecsSinceEpoch(rec->startTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  };
  const auto name = [](const QDate &d, const QTime &t) {
    return QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  };
  const struct {
    const char *what;
    PlayerDevicePtr cam;
    QString recordAt;
    qint64 shownFrom, shownTo;
  } steps[] = {
      {"a recording of the day chosen holds 10:00:04", both, name(other, QTime(10, 0, 0)), at(other, QTime(10, 0, 4)),
       at(other, QTime(10, 0, 10))},
      {"none of the day chosen holds it: its first", early, name(other, QTime(8, 0, 0)), at(other, QTime(8, 0, 0)),
       at(other, QTime(8, 0, 10))},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.what);
    // Played today at 10:00:04, then another day chosen with the keys.
    view->setFocus();
    if (calendar->selectedDate() != today) QTest::keyClick(view, back ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(calendar->selectedDate(), today);
    clickInTree(played);
    ASSERT_TRUE(waitUntil([&] { return playing(played).startsWith(today.toString(QStringLiteral("yyyy-MM-dd"))); }))
        << "plays " << playing(played).toStdString();
    ASSERT_TRUE(wnd->timeLine()->selectRecordAt(at(today, QTime(10, 0, 4))));
    ASSERT_TRUE(waitUntil([&] { return wnd->timeLine()->currentTime() >= at(today, QTime(10, 0, 4)); }));
    QTest::keyClick(view, back ? Qt::Key_Left : Qt::Key_Right);
    ASSERT_EQ(calendar->selectedDate(), other);
    clickInTree(s.cam);
    EXPECT_TRUE(waitUntil([&] { return playing(s.cam) == s.recordAt; }))
        << "plays the record of " << playing(s.cam).toStdString();
    const qint64 shown = wnd->timeLine()->currentTime();
    EXPECT_TRUE(shown >= s.shownFrom && shown < s.shownTo)
        << "the time line shows " << QDateTime::fromMSecsSinceEpoch(shown).toString().toStdString();
  }
}

// Full screen: the button opens a window of its own whose view takes the
// pictures of the playing view, the page's view holding its last one; Esc
// there, or a double click in it, gives the pictures back to the page. In
// each kind of view: Direct3D (1) and OpenGL (2).
class LocalReplayFullScreen : public LocalReplay, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    modeBefore = currentRenderMode();
    applyRenderMode(GetParam());
    LocalReplay::SetUp();
  }
  void TearDown() override {
    LocalReplay::TearDown();
    applyRenderMode(modeBefore);
  }
  // The pictures a view of either kind has taken.
  static int64_t pictures(QWidget *w) {
    if (auto *g = qobject_cast<VideoWidget *>(w)) return g->framesReceived.load();
    if (auto *d = qobject_cast<VideoWidget_D3D *>(w)) return d->framesDrawn.load();
    return -1;
  }
  static bool handedOver(QWidget *w) {
    if (auto *g = qobject_cast<VideoWidget *>(w)) return g->isPlayPaused();
    if (auto *d = qobject_cast<VideoWidget_D3D *>(w)) return d->isPlayPaused();
    return false;
  }
  static const char *nameOf(const PlaybackView *v, QWidget *page, QWidget *full) {
    if (!v) return "no view";
    if (v == dynamic_cast<const PlaybackView *>(page)) return "the page's view";
    if (full && v == dynamic_cast<const PlaybackView *>(full)) return "the full-screen view";
    return "another view";
  }
  int modeBefore = 2;
};

TEST_P(LocalReplayFullScreen, TakesThePicturesOfThePlayingViewAndGivesThemBack) {
  PlayerDevicePtr cam = addCamera("CAMF", 9305);
  ASSERT_TRUE(cam);
  ASSERT_FALSE(addRecording(cam, 'C', today, QTime(8, 0, 0), 1500).isEmpty());  // 60 s
  ASSERT_TRUE(playFirst("CAMF"));
  QWidget *page = wnd->viewWidget(0);
  ASSERT_TRUE(waitUntil([&] { return pictures(page) > 0; })) << "pictures reach view 0";

  // Closed by Esc, then by a double click in its view; the page shows one
  // view before, and all four after.
  for (const bool byEsc : {true, false}) {
    SCOPED_TRACE(byEsc ? "closed by Esc" : "closed by a double click");
    QTest::mouseClick(wnd->button("btn_layout"), Qt::LeftButton);
    ASSERT_EQ(wnd->viewCount(), 1);
    QTest::mouseClick(wnd->button("btn_full_screen"), Qt::LeftButton);
    QPointer<VideoWnd> full = wnd->findChild<VideoWnd *>("local_full_screen");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->isWindow());
    EXPECT_TRUE(full->isVisible());
    EXPECT_EQ(full->singleRenderIndex(), 0) << "the one playing view is shown alone";
    QWidget *fullView = full->getRender(0);
    EXPECT_TRUE(handedOver(page)) << "the page's view holds its last picture";
    EXPECT_EQ(cam->view(), dynamic_cast<PlaybackView *>(fullView))
        << "the device draws into " << nameOf(cam->view(), page, fullView);
    ASSERT_TRUE(waitUntil([&] { return pictures(fullView) > 0; })) << "no picture in the full-screen view";
    EXPECT_EQ(cam->playState.load(), 0);

    if (byEsc)
      QTest::keyClick(full, Qt::Key_Escape);
    else
      QTest::mouseDClick(fullView, Qt::LeftButton, Qt::NoModifier, fullView->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !full; })) << "the window stays open";
    EXPECT_FALSE(handedOver(page));
    EXPECT_EQ(wnd->viewCount(), 4);
    EXPECT_EQ(cam->view(), dynamic_cast<PlaybackView *>(page))
        << "the device draws into " << nameOf(cam->view(), page, nullptr);
    const int64_t before = pictures(page);
    ASSERT_TRUE(waitUntil([&] { return pictures(page) > before; })) << "the page's view shows pictures again";
  }
}

INSTANTIATE_TEST_SUITE_P(RenderModes, LocalReplayFullScreen, ::testing::Values(1, 2));

TEST_F(LocalReplay, SingleFrameRenderTimeoutAndStartFailure) {
  PlayerDevicePtr cam = addCamera("CAMT", 9303);
  const QString file = addRecording(cam, 'C', today, QTime(12, 0, 0), 250);
  ASSERT_FALSE(file.isEmpty());
  ASSERT_TRUE(playFirst("CAMT"));

  // Single frames leave the state alone; a render timeout meanwhile is ignored.
  wnd->onBtnFrameSkipClicked();
  EXPECT_EQ(cam->playState.load(), 0);
  EXPECT_FALSE(wnd->button("btn_play")->isChecked());
  EXPECT_FALSE(wnd->button("btn_capture")->isEnabled());
  wnd->onRenderTimeout(0);
  EXPECT_EQ(wnd->getViewDevice(0), cam);
  EXPECT_EQ(cam->playState.load(), 0);
  wnd->onBtnPlayClicked(true);
  EXPECT_EQ(cam->playState.load(), 0);

  // A view without pictures restarts the replay where it was (7, then 0).
  ASSERT_TRUE(waitUntil([&] { return cam->position.load() > 0; }));
  wnd->onRenderTimeout(0);
  EXPECT_EQ(cam->playState.load(), 7);
  EXPECT_EQ(wnd->getViewDevice(0), cam) << "the view stays held for the restart";
  ASSERT_TRUE(waitUntil([&] { return cam->playState.load() == 0; }));
  EXPECT_EQ(cam->viewIndex.load(), 0);

  // A record whose file is gone fails to start: stopped, no view.
  wnd->onBtnStopClicked();
  ASSERT_TRUE(QFile::remove(file));
  wnd->onBtnPlayClicked(true);
  EXPECT_EQ(cam->playState.load(), 7);
  EXPECT_EQ(cam->viewIndex.load(), -1);
  EXPECT_EQ(wnd->getViewDevice(0), nullptr);
  EXPECT_TRUE(wnd->findChild<QWidget *>("local_play_failed")) << "the failure is shown";
  for (const char *n : {"btn_stop", "btn_capture", "btn_multiple"}) EXPECT_FALSE(wnd->button(n)->isEnabled()) << n;
}

TEST_F(LocalReplay, CaptureIntoThePictureFolderTwiceInOneSecond) {
  PlayerDevicePtr cam = addCamera("CAMC", 9302);
  ASSERT_FALSE(addRecording(cam, 'C', today, QTime(11, 0, 0), 250).isEmpty());
  ASSERT_TRUE(playFirst("CAMC"));
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 2; }));
  wnd->captureView(cam);
  ASSERT_TRUE(waitUntil([&] { return !wnd->lastCapture().isEmpty(); }));
  const QString one = wnd->lastCapture();
  wnd->captureView(cam);
  ASSERT_TRUE(waitUntil([&] { return wnd->lastCapture() != one; }));
  const QString two = wnd->lastCapture();
  const QString folder = QString::fromStdString(g->pictureFolder());
  for (const QString &p : {one, two}) {
    EXPECT_TRUE(p.startsWith(QFileInfo(folder).absoluteFilePath()) || p.startsWith(folder)) << p.toStdString();
    EXPECT_TRUE(p.contains("/CAMC/")) << p.toStdString();
    EXPECT_GT(QFileInfo(p).size(), 0);
  }
  EXPECT_TRUE(wnd->hintText().isEmpty());
}

// A link in place of the device's snapshot folder to a user's folder, there
// when Capture is pressed or put there before the picture is written: no
// picture goes behind it, the user's folder holds what it held, and the
// page says the picture folder cannot be written to. The picture went into
// the user's folder.
TEST_F(LocalReplay, ALinkInPlaceOfTheDeviceFolderGetsNoSnapshotAndIsTold) {
  PlayerDevicePtr cam = addCamera("CAMK", 9305);
  ASSERT_FALSE(addRecording(cam, 'C', today, QTime(11, 0, 0), 250).isEmpty());
  ASSERT_TRUE(playFirst("CAMK"));
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 2; }));
  const QString pictures = QString::fromStdString(g->pictureFolder());
  const QString device = pictures + "/CAMK";
  const QString users = root.path() + "/users-folder";
  for (const bool sinceTheAsk : {false, true}) {
    SCOPED_TRACE(sinceTheAsk ? "put there before the write" : "there at the ask");
    for (QNvrWebMessageBox *box : wnd->findChildren<QNvrWebMessageBox *>()) box->hide();
    QDir(device).removeRecursively();
    QFile::remove(device);
    QDir(users).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(users));
    {
      QFile f(users + "/letter.txt");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("dear");
    }
    ASSERT_TRUE(QDir().mkpath(pictures));
    if (sinceTheAsk) {
      std::vector<uint8_t> luma(32 * 32, 128), chroma(16 * 16, 128);
      YuvFrameInfo frame{};
      frame.width = frame.height = 32;
      frame.pitch[0] = 32;
      frame.pitch[1] = frame.pitch[2] = 16;
      frame.plane[0] = luma.data();
      frame.plane[1] = frame.plane[2] = chroma.data();
      frame.yuvStyle = 1;
      const FrameBufferPtr picture = makeFrameBuffer(&frame, 1);
      ASSERT_TRUE(picture);
      ASSERT_TRUE(QFile::link(users, device));
      wnd->onCaptured(device + "/20240501123045.jpg", picture, 0);
    } else {
      ASSERT_TRUE(QFile::link(users, device));
      wnd->captureView(cam);
    }
    ASSERT_TRUE(waitUntil([&] { return !wnd->hintText().isEmpty(); })) << "nothing was told";
    EXPECT_EQ(wnd->hintText().toStdString(), "Capture failed. The picture folder cannot be written to.");
    EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(",").toStdString(),
              "letter.txt");
    EXPECT_TRUE(QFileInfo(device).isSymLink());
    EXPECT_TRUE(wnd->lastCapture().isEmpty()) << wnd->lastCapture().toStdString();
  }
}

// A snapshot asked of a view that stops before it draws its next picture is
// told as failed (it went unanswered before, and the user heard nothing).
TEST_F(LocalReplay, ASnapshotWaitingWhenTheReplayStopsIsToldAsFailed) {
  PlayerDevicePtr cam = addCamera("CAMF", 9304);
  ASSERT_FALSE(addRecording(cam, 'C', today, QTime(11, 0, 0), 250).isEmpty());
  ASSERT_TRUE(playFirst("CAMF"));
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 2; }));
  wnd->captureView(cam);
  wnd->onBtnStopClicked();  // the same turn: no picture was drawn between
  ASSERT_TRUE(waitUntil([&] { return wnd->hintText() == "Capture failed. There is no picture to capture yet."; }))
      << "hint '" << wnd->hintText().toStdString() << "'";
  EXPECT_TRUE(wnd->lastCapture().isEmpty());
}

// A snapshot the disk cannot take (a file size limit stands in for a full
// one) says so: it said "Failed to create file directory" of a folder that
// was there.
TEST_F(LocalReplay, ASnapshotTheDiskCannotTakeSaysTheDiskIsFull) {
  std::vector<uint8_t> luma(32 * 32, 128), chroma(16 * 16, 128);
  YuvFrameInfo frame{};
  frame.width = frame.height = 32;
  frame.pitch[0] = 32;
  frame.pitch[1] = frame.pitch[2] = 16;
  frame.plane[0] = luma.data();
  frame.plane[1] = frame.plane[2] = chroma.data();
  frame.yuvStyle = 1;
  const FrameBufferPtr picture = makeFrameBuffer(&frame, 1);
  ASSERT_TRUE(picture);
  const QString path = QString::fromStdString(g->pictureFolder()) + "/20240501123045.jpg";
  {
    testenv::FileSizeLimit full(16);
    ASSERT_TRUE(full.active());
    wnd->onCaptured(path, picture, 0);
  }
  EXPECT_EQ(wnd->hintText().toStdString(), "Capture failed. The disk is full.");
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(wnd->lastCapture().isEmpty());
}

TEST_F(LocalReplay, FourViewsPlayAtOnce) {
  const char *ids[] = {"CAM1", "CAM2", "CAM3", "CAM4"};
  std::vector<PlayerDevicePtr> cams;
  for (int i = 0; i < 4; ++i) {
    cams.push_back(addCamera(ids[i], 9310 + i));
    ASSERT_FALSE(addRecording(cams.back(), 'C', today, QTime(8 + 2 * i, 0, 0), 250).isEmpty());
  }
  for (int i = 0; i < 4; ++i) {
    wnd->selectView(i);
    ASSERT_TRUE(playFirst(ids[i])) << ids[i];
    EXPECT_EQ(cams[static_cast<size_t>(i)]->viewIndex.load(), i);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wnd->getViewDevice(i), cams[static_cast<size_t>(i)]);
    ASSERT_TRUE(waitUntil([&] { return view(i)->framesReceived.load() > 3; })) << i;
  }
  EXPECT_TRUE(wnd->findChild<MyCalendar *>()->isMarked(today) ||
              waitUntil([&] { return wnd->findChild<MyCalendar *>()->isMarked(today); }));
  const QByteArray shot = qgetenv("KALMORA_SHOT");
  if (!shot.isEmpty()) {
    waitUntil([] { return false; }, 600);  // a few refreshes
    wnd->grab().save(QString::fromUtf8(shot));
  }
  // One view: only the selected one shows.
  wnd->setViewCount(1);
  EXPECT_TRUE(wnd->viewWidget(3)->isVisible());
  EXPECT_FALSE(wnd->viewWidget(0)->isVisible());
  wnd->setViewCount(4);
  // Removing a device frees its view.
  wnd->removeDevice(cams[1]);
  EXPECT_EQ(wnd->getViewDevice(1), nullptr);
  EXPECT_EQ(cams[1]->playState.load(), 7);
}

}  // namespace

// A day folder filled by hand, as a user copies recordings in
// (record/<device>/<day>/): a whole recording, one cut short, an empty one,
// one of random bytes, and a damaged record.idx beside them. The device is
// chosen in the tree as a user does: "Current Device:" names it, the damaged
// files are skipped with a note, and the others play.
TEST_F(LocalReplay, AHandFilledDayFolderPlaysWhatCanBePlayed) {
  PlayerDevicePtr cam = addCamera("CAMH", 9311);
  ASSERT_TRUE(cam);
  const QString whole = addRecording(cam, 'C', today, QTime(10, 0, 0), 75, false, 0, 0);  // 3 s
  ASSERT_FALSE(whole.isEmpty());
  const QString dayPath = QFileInfo(whole).absolutePath();
  // Cut: the first half of a whole recording.
  const QString cutSource = addRecording(cam, 'C', today, QTime(11, 0, 0), 75, false, 0, 0);
  {
    QFile f(cutSource);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
  }
  QFile empty(dayPath + "/" + recfolder::recordFileName(QTime(12, 0, 0), false, 0));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  QFile random(dayPath + "/" + recfolder::recordFileName(QTime(13, 0, 0), false, 0));
  ASSERT_TRUE(random.open(QIODevice::WriteOnly));
  QByteArray noise(50000, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) & 0xFF);
  random.write(noise);
  random.close();
  QFile idx(dayPath + "/record.idx");
  ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
  idx.write(QByteArray("\x01\xff\x00garbage", 10));
  idx.close();

  wnd->devDataChange();  // the device list as the page gets it
  QTreeWidgetItem *item = nullptr;
  for (QTreeWidgetItemIterator it(wnd->tree()); *it; ++it)
    if ((*it)->text(0) == cam->deviceName()) item = *it;
  ASSERT_TRUE(item) << "the device is not in the tree";
  emit wnd->tree()->itemClicked(item, 0);
  EXPECT_EQ(wnd->findChild<QLabel *>("lbl_device")->text(), cam->deviceName());
  ASSERT_TRUE(waitUntil([&] { return wnd->tree()->isEnabled() && cam->playState.load() == 0; }))
      << "records " << wnd->timeLine()->records().size();
  // The whole file and the readable part of the cut one; the others skipped.
  EXPECT_GE(wnd->timeLine()->records().size(), 1u);
  EXPECT_LE(wnd->timeLine()->records().size(), 2u);
  EXPECT_EQ(wnd->timeLine()->records().front()->startTime, at(today, QTime(10, 0, 0)));
  EXPECT_TRUE(wnd->hintText().contains("could not be read")) << wnd->hintText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 0; })) << "pictures reach view 0";
}

// The device's ID becomes its serial once it reports one (the main window
// re-keys the device then), after the page has built its tree. The user picks
// the device by its name; the day folder lies where the recording engine
// writes it, under the device's address and port. A folder named after the
// device's name, as a user may copy one, is not where recordings are looked
// for.
TEST_F(LocalReplay, TheRecordingEnginesDayFolderIsFoundAfterTheDeviceIdBecomesItsSerial) {
  PlayerDevicePtr cam = addCamera("CAMS", 9312);
  ASSERT_TRUE(cam);
  wnd->devDataChange();  // the tree as the page built it at the start
  ORV_DEV_INFO *rec = records.back().get();
  g->updateDeviceId(rec, "SN-OF-CAMS");
  fitText(rec->devId, "SN-OF-CAMS");
  ASSERT_EQ(g->findLocalDevice("CAMS"), nullptr);
  ASSERT_EQ(g->findLocalDevice("SN-OF-CAMS"), cam);

  // record/<address:port>/<yyyyMMdd>/HHmmss-vv-0.mp4, as the engine lays it out.
  const QString engineDay = recfolder::dayFolderPath(root.path() + "/c", "127.0.0.1:9312", today);
  ASSERT_TRUE(QDir().mkpath(engineDay));
  ASSERT_TRUE(writeRecording(engineDay + "/100000-vv-0.mp4", 75));
  recfolder::markIndexMinute(engineDay, 600, 'A');
  const QString byName = recfolder::dayFolderPath(root.path() + "/c", "CAMS", today);
  ASSERT_TRUE(QDir().mkpath(byName));
  ASSERT_TRUE(writeRecording(byName + "/110000-vv-0.mp4", 75));

  QTreeWidgetItem *item = nullptr;
  for (QTreeWidgetItemIterator it(wnd->tree()); *it; ++it)
    if ((*it)->text(0) == "CAMS") item = *it;
  ASSERT_TRUE(item) << "the device is not in the tree";
  wnd->tree()->scrollToItem(item);
  QTest::mouseClick(wnd->tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    wnd->tree()->visualItemRect(item).center());
  EXPECT_EQ(wnd->findChild<QLabel *>("lbl_device")->text(), "CAMS");
  ASSERT_TRUE(waitUntil([&] { return wnd->tree()->isEnabled() && cam->playState.load() == 0; }))
      << "records " << wnd->timeLine()->records().size() << ", hint: " << wnd->hintText().toStdString();
  ASSERT_EQ(wnd->timeLine()->records().size(), 1u);
  EXPECT_EQ(wnd->timeLine()->records().front()->startTime, at(today, QTime(10, 0, 0)));
  EXPECT_TRUE(QString::fromStdString(wnd->timeLine()->records().front()->path).startsWith(engineDay));
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 3; })) << "pictures reach view 0";
  if (qEnvironmentVariableIsSet("GRAB_DIR")) {
    waitUntil([] { return false; }, 600);  // a few refreshes
    wnd->grab().save(qEnvironmentVariable("GRAB_DIR") + "/local_playback_engine_folder.png");
  }
}

// The user picks the device in the tree, as a person clicks it; true once its
// first record plays.
bool clickDeviceAndPlay(LocalVideoReplayWnd *wnd, const PlayerDevicePtr &cam, const QString &name) {
  wnd->devDataChange();
  QTreeWidgetItem *item = nullptr;
  for (QTreeWidgetItemIterator it(wnd->tree()); *it; ++it)
    if ((*it)->text(0) == name) item = *it;
  if (!item) return false;
  wnd->tree()->scrollToItem(item);
  QTest::mouseClick(wnd->tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    wnd->tree()->visualItemRect(item).center());
  return waitUntil([&] { return wnd->tree()->isEnabled() && cam->playState.load() == 0; });
}

// A text in the Arabic-Indic digits a run under such a locale named with.
QString inArabicDigits(QString text) {
  for (QChar &c : text)
    if (c >= '0' && c <= '9') c = QChar(0x0660 + (c.unicode() - '0'));
  return text;
}

// Today's recording where the schedule writes it, played under a system
// locale of other digits (run by the case after the next): the day the page
// asked for was made through that locale ("٢٠٢٦١٢٣١"), and the device's day
// of records never was the day the page looked at ("No record!").
TEST_F(LocalReplay, TheSchedulesRecordingOfTheDayPlaysUnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  PlayerDevicePtr cam = addCamera("CAML", 9314);
  ASSERT_TRUE(cam);
  const QString file = addRecording(cam, 'C', today, QTime(10, 0, 0), 75);
  ASSERT_FALSE(file.isEmpty());
  wnd->findChild<MyCalendar *>()->setSelectedDate(today);
  ASSERT_TRUE(clickDeviceAndPlay(wnd.get(), cam, "CAML"))
      << "records " << wnd->timeLine()->records().size() << ", hint: " << wnd->hintText().toStdString()
      << ", day asked: " << cam->currentDay;
  EXPECT_EQ(cam->currentDay, recfolder::dayFolderName(today).toStdString());
  ASSERT_EQ(wnd->timeLine()->records().size(), 1u);
  EXPECT_EQ(wnd->timeLine()->records().front()->path, file.toStdString());
  EXPECT_EQ(wnd->timeLine()->records().front()->startTime, at(today, QTime(10, 0, 0)));
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 3; })) << "pictures reach view 0";
}

// A day folder and a recording an earlier run named in Arabic-Indic digits,
// beside today's folder of ASCII digits on another drive: both recordings
// are the day's, found and played.
TEST_F(LocalReplay, ADayFolderAndRecordingAnEarlierRunNamedInArabicDigitsAreFoundAndPlay) {
  PlayerDevicePtr cam = addCamera("CAMA", 9315);
  ASSERT_TRUE(cam);
  const QString folder = QString::fromStdString(cam->getRecordFolderName());
  const QString earlierDay =
      recfolder::deviceFolderPath(root.path() + "/d", folder) + "/" + inArabicDigits(recfolder::dayFolderName(today));
  ASSERT_TRUE(QDir().mkpath(earlierDay));
  const QString earlier = earlierDay + "/" + inArabicDigits("090000") + "-vv-0.mp4";
  ASSERT_TRUE(writeRecording(earlier, 75));
  const QString now = addRecording(cam, 'C', today, QTime(10, 0, 0), 75);
  ASSERT_FALSE(now.isEmpty());
  wnd->findChild<MyCalendar *>()->setSelectedDate(today);
  ASSERT_TRUE(clickDeviceAndPlay(wnd.get(), cam, "CAMA"))
      << "records " << wnd->timeLine()->records().size() << ", hint: " << wnd->hintText().toStdString();
  ASSERT_EQ(wnd->timeLine()->records().size(), 2u) << wnd->hintText().toStdString();
  EXPECT_EQ(wnd->timeLine()->records().front()->path, earlier.toStdString());
  EXPECT_EQ(wnd->timeLine()->records().front()->startTime, at(today, QTime(9, 0, 0)));
  EXPECT_EQ(wnd->timeLine()->records().back()->path, now.toStdString());
  EXPECT_EQ(wnd->hintText().toStdString(), "") << "nothing is unreadable";
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 3; })) << "the earlier run's file plays";
}

TEST(LocalReplayLocale, TheDaysRecordingsAreFoundAndPlayUnderEverySystemLocale) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits(
      "LocalReplay.TheSchedulesRecordingOfTheDayPlaysUnderALocaleOfOtherDigitsChild:"
      "LocalReplay.ADayFolderAndRecordingAnEarlierRunNamedInArabicDigitsAreFoundAndPlay"));
}

// The same for a channel of a local NVR: the engine writes each channel into
// a folder of its own (address:port, "-CH-", the channel from 1), and the
// caption names the NVR with the channel after it.
TEST_F(LocalReplay, AnNvrChannelsDayFolderIsFoundAfterTheNvrIdBecomesItsSerial) {
  DevInfoPtr d = makeDevInfo();
  d->type = DEV_KIND_LOCAL_NVR;
  fitText(d->key, "127.0.0.1:9313");
  fitText(d->devId, "NVRS");
  fitText(d->devSn, "NVRS");
  fitText(d->user, "admin");
  fitText(d->password, "pw");
  fitText(d->devName, "Shed NVR");
  d->devPort = 9313;
  d->channelCount = 4;
  g->addDevice(d.get());
  records.push_back(d);
  for (int c = 0; c < 4; ++c) g->addChannel(d.get(), c);
  ASSERT_TRUE(g->findLocalDevice("NVRS-CH-2"));
  wnd->devDataChange();
  g->updateDeviceId(d.get(), "SN-OF-NVRS");
  fitText(d->devId, "SN-OF-NVRS");
  PlayerDevicePtr ch = g->findLocalDevice("SN-OF-NVRS-CH-2");
  ASSERT_TRUE(ch);

  const QString engineDay = recfolder::dayFolderPath(root.path() + "/c", "127.0.0.1:9313-CH-2", today);
  ASSERT_TRUE(QDir().mkpath(engineDay));
  ASSERT_TRUE(writeRecording(engineDay + "/093000-vv-0.mp4", 75));

  QTreeWidgetItem *item = nullptr;
  for (QTreeWidgetItemIterator it(wnd->tree()); *it; ++it)
    if ((*it)->text(0) == "CH_02" && (*it)->parent() && (*it)->parent()->text(0) == "Shed NVR") item = *it;
  ASSERT_TRUE(item) << "channel 2 under its NVR in the tree";
  wnd->tree()->scrollToItem(item);
  QTest::mouseClick(wnd->tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    wnd->tree()->visualItemRect(item).center());
  EXPECT_EQ(wnd->findChild<QLabel *>("lbl_device")->toolTip(), "Shed NVR(CH_02)");
  ASSERT_TRUE(waitUntil([&] { return wnd->tree()->isEnabled() && ch->playState.load() == 0; }))
      << "records " << wnd->timeLine()->records().size() << ", hint: " << wnd->hintText().toStdString();
  ASSERT_EQ(wnd->timeLine()->records().size(), 1u);
  EXPECT_EQ(wnd->timeLine()->records().front()->startTime, at(today, QTime(9, 30, 0)));
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 3; })) << "pictures reach view 0";
  if (qEnvironmentVariableIsSet("GRAB_DIR")) {
    waitUntil([] { return false; }, 600);  // a few refreshes
    wnd->grab().save(qEnvironmentVariable("GRAB_DIR") + "/local_playback_nvr_channel.png");
  }
}

namespace {

// The local scan's answer as the playback module delivers it, naming its day.
void deliverDayAnswer(QObject *to, const std::string &devId, const QString &day) {
  QOrvalinkEvent e(QOrvalinkEvent::kPlaybackRequest);
  e.context = 2;
  e.param2 = 0;
  e.data1 = day;
  e.attributes["devId"] = QString::fromStdString(devId);
  QCoreApplication::sendEvent(to, &e);
}

}  // namespace

// Yesterday asked, then today before yesterday's scan was answered: the
// scan of yesterday is not taken for today (today's list, still being read,
// was shown as the whole day, or "No record!" while today has recordings).
TEST_F(LocalReplay, TheScanOfTheDayAskedBeforeIsNotTakenForTheDayAskedNow) {
  PlayerDevicePtr cam = addCamera("CAMD", 9304);
  ASSERT_TRUE(cam);
  ASSERT_FALSE(addRecording(cam, 'C', today, QTime(8, 0, 0), 50).isEmpty());
  wnd->findChild<MyCalendar *>()->setSelectedDate(today);
  wnd->onTreeDeviceClicked("CAMD");  // today's scan is asked for
  ASSERT_EQ(cam->currentDay, today.toString("yyyyMMdd").toStdString());
  // Yesterday's answer, late, before today's (which is not handled before
  // the event loop runs again).
  deliverDayAnswer(wnd.get(), "CAMD", today.addDays(-1).toString("yyyyMMdd"));
  EXPECT_EQ(wnd->hintText().toStdString(), "") << "nothing is said of today from yesterday's scan";
  EXPECT_FALSE(wnd->tree()->isEnabled()) << "the controls wait for today's answer";
  // Today's own answer plays today's recording.
  ASSERT_TRUE(waitUntil([&] { return wnd->tree()->isEnabled() && cam->playState.load() == 0; }))
      << "state " << cam->playState.load();
  ASSERT_TRUE(cam->getCurrentRecord());
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(cam->getCurrentRecord()->startTime).date(), today);
  EXPECT_EQ(wnd->timeLine()->records().size(), 1u);
  EXPECT_EQ(wnd->hintText().toStdString(), "");
}

// A cloud camera with the ID of a LAN camera: the row chosen in the tree is
// the camera searched and played, on either side (the page and the search
// looked the ID up again, which gives the LAN camera), and the other twin
// plays on in its own view.
TEST_F(LocalReplay, TheChosenTwinOfOneIdIsTheOneSearchedAndPlayed) {
  PlayerDevicePtr lan = addCamera("CAMT", 9313);
  ASSERT_TRUE(lan);
  DevInfoPtr rec = clienttesting::onlineCloudCamera("CAMT", "cloud camera");
  g->addDevice(rec.get());
  records.push_back(rec);
  PlayerDevicePtr cloud = g->findLocalDevice("CAMT", true);
  ASSERT_TRUE(cloud);
  ASSERT_NE(cloud, lan);
  ASSERT_EQ(g->findLocalDevice("CAMT"), lan);
  // Each twin records into a folder of its own.
  ASSERT_FALSE(addRecording(lan, 'C', today, QTime(9, 0, 0), 50).isEmpty());
  ASSERT_FALSE(addRecording(cloud, 'C', today, QTime(11, 0, 0), 50).isEmpty());
  wnd->findChild<MyCalendar *>()->setSelectedDate(today);
  wnd->devDataChange();
  const QByteArray dayText = today.toString("yyyyMMdd").toUtf8();

  struct Case {
    const char *row;
    PlayerDevicePtr want;
    QTime start;
  } cases[] = {{"cloud camera", cloud, QTime(11, 0, 0)}, {"CAMT", lan, QTime(9, 0, 0)}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    QTreeWidgetItem *item = nullptr;
    for (QTreeWidgetItemIterator it(wnd->tree()); *it; ++it)
      if ((*it)->text(0) == c.row) item = *it;
    ASSERT_TRUE(item) << "the row is not in the tree";
    emit wnd->tree()->itemClicked(item, 0);
    ASSERT_TRUE(waitUntil([&] { return wnd->tree()->isEnabled() && c.want->playState.load() == 0; }))
        << "state " << c.want->playState.load() << ", records "
        << wnd->timeLine()->records().size() << ", hint: " << wnd->hintText().toStdString();
    EXPECT_EQ(wnd->currentDevice(), c.want);
    EXPECT_EQ(wnd->getViewDevice(c.want->viewIndex.load()), c.want);
    ASSERT_EQ(wnd->timeLine()->records().size(), 1u);
    EXPECT_EQ(wnd->timeLine()->records().front()->startTime, at(today, c.start));
    ASSERT_TRUE(c.want->getCurrentRecord());
    EXPECT_EQ(c.want->getCurrentRecord()->startTime, at(today, c.start));
    if (c.want == cloud) EXPECT_TRUE(lan->getDayRecords(dayText.constData()).empty()) << "the LAN camera was searched";
  }
  // Both play, each in a view of its own.
  EXPECT_NE(lan->viewIndex.load(), cloud->viewIndex.load());
  EXPECT_EQ(cloud->playState.load(), 0);
}

// A seek to a moment the file holds no picture for (it was cut short after
// it was listed): the replay plays on from where it is, the page says so,
// and neither the time line nor the play position claims the moment asked
// for. They showed it (and the replay ended there) with no picture of it.
TEST_F(LocalReplay, ASeekPastWhatTheFileHoldsLeavesTheReplayWhereItIs) {
  PlayerDevicePtr cam = addCamera("CAMS", 9311);
  const QString file = addRecording(cam, 'C', today, QTime(10, 0, 0), 250);  // 10 s
  ASSERT_FALSE(file.isEmpty());
  ASSERT_TRUE(playFirst("CAMS"));
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > 2; }));
  const ArchiveRecordPtr rec = cam->getCurrentRecord();
  ASSERT_TRUE(rec);
  ASSERT_EQ(rec->duration, 10000u);
  {
    QFile f(file);
    ASSERT_TRUE(f.resize(f.size() / 3));  // about the first 3 s are left
  }
  ASSERT_TRUE(wnd->timeLine()->selectRecordAt(rec->startTime + 8000));
  EXPECT_EQ(wnd->hintText().toStdString(),
            "The replay could not move to the chosen time; it plays on from where it is.");
  EXPECT_LT(wnd->timeLine()->currentTime() - rec->startTime, 4000);
  const long long drawn = view(0)->framesReceived.load();
  ASSERT_TRUE(waitUntil([&] { return view(0)->framesReceived.load() > drawn + 5; }))
      << "the replay stopped; state " << cam->playState.load();
  EXPECT_EQ(cam->playState.load(), 0);
  EXPECT_LT(cam->position.load(), 4000.0) << "the position claims a moment the file has no picture of";
}

// The month marks follow the folders: a day recorded after the page read its
// month is marked once the user shows the month or picks the day again,
// without a restart (they were read once per start: the day played when
// picked and stayed unmarked), in the month of today and in one before it.
TEST_F(LocalReplay, ADayRecordedAfterTheMarksWereReadIsMarked) {
  PlayerDevicePtr cam = addCamera("CAMM", 9313);
  ASSERT_TRUE(cam);
  ASSERT_FALSE(addRecording(cam, 'C', today, QTime(8, 0, 0), 50).isEmpty());
  ASSERT_TRUE(playFirst("CAMM"));
  auto *calendar = wnd->findChild<MyCalendar *>();
  ASSERT_TRUE(waitUntil([&] { return calendar->isMarked(today); })) << "today is not marked";
  const QDate earlierMonth = today.addMonths(-1);
  struct Case {
    const char *what;
    QDate day;
  } cases[] = {
      {"another day of this month", QDate(today.year(), today.month(), today.day() == 1 ? 2 : 1)},
      {"a day of the month before", QDate(earlierMonth.year(), earlierMonth.month(), 10)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The month is shown and its marks read, with nothing on the day yet.
    calendar->setCurrentPage(c.day.year(), c.day.month());
    const std::string key = c.day.toString("yyyyMM").toStdString();
    ASSERT_TRUE(waitUntil([&] { return calendar->month() == key && !calendar->dayFlags().empty(); }))
        << "the month's marks were not read: '" << calendar->month() << "'";
    ASSERT_FALSE(calendar->isMarked(c.day));
    // Recorded since; the user picks the day, as with a click in the calendar.
    ASSERT_FALSE(addRecording(cam, 'C', c.day, QTime(9, 0, 0), 50).isEmpty());
    calendar->setSelectedDate(c.day);
    emit calendar->clicked(c.day);
    ASSERT_TRUE(waitUntil([&] { return wnd->tree()->isEnabled() && cam->playState.load() == 0; }))
        << "the day does not play";
    EXPECT_TRUE(waitUntil([&] { return calendar->isMarked(c.day); }))
        << "not marked; the marks: " << calendar->month() << " " << calendar->dayFlags();
    // Shown again later, the month keeps it marked.
    calendar->setCurrentPage(today.year(), today.month());
    calendar->setCurrentPage(c.day.year(), c.day.month());
    EXPECT_TRUE(waitUntil([&] { return calendar->isMarked(c.day); }));
  }
}
