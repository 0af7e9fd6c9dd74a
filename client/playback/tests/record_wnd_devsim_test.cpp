// The device playback window against devsim: a channel's day and month are
// searched after the NVR's disk check and fill the time line and the
// calendar; four channels of one NVR replay together, follow a time line
// choice and a speed; the window as a user sees it.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItem>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "media.h"  // devsim's pictures (tools/devsim)
#include "download_files.h"
#include "page_answers.h"
#include "quillmp4/mp4_reader.h"
#include "testenv/file_size_limit.h"
#include "testenv/other_digits.h"
#include "testenv/other_drive.h"
#include "devicelist/device_tree.h"
#include "playback/batch_path_dlg.h"
#include "playback/video_wnd.h"
#include "render/playback/video_widget.h"
#include "render/render_switches.h"
#include "record_wnd_test_support.h"
#include "zone_scope.h"
#include "clienttesting/device_records.h"

using namespace rwtest;
using namespace downloadfiles;
using recordwnd::safeFolderName;

namespace {
// The views' clock, moved on by hand (ahead) from the wall clock, for the
// time a view waits for pictures; the wall clock again once it goes.
struct ViewClock {
  ViewClock() {
    wall.start();
    setRenderClock([this] { return 1000000 + wall.elapsed() + ahead; });
  }
  ~ViewClock() { setRenderClock(nullptr); }
  QElapsedTimer wall;
  qint64 ahead = 0;
};
}  // namespace

TEST_F(RecordWndDevsim, ChannelDayAndMonthAfterTheDiskCheckFillTimeLineAndCalendar) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(ch);
  wnd->clickDevice(ch);
  EXPECT_EQ(wnd->currentDevice(), ch);
  EXPECT_EQ(wnd->currentView(), 0);
  EXPECT_EQ(wnd->pendingQueryTimers(), 1);  // the 300 ms delay
  // The delay ends in the NVR's disk check; its answer (one disk) releases
  // the query. The check's wait is seen while it lasts, or is over already
  // when the answer came in the same turn of the event loop (under load).
  const auto seen = [&] {
    return "pending queries " + std::to_string(wnd->pendingQueries().size()) + ", query timers " +
           std::to_string(wnd->pendingQueryTimers()) + ", records on the time line " +
           std::to_string(wnd->timeLine()->records().size());
  };
  ASSERT_TRUE(waitUntil([&] { return wnd->pendingQueries().contains("NVR1-CH-2") ||
                                     (wnd->pendingQueryTimers() == 0 && !wnd->timeLine()->records().empty()); },
                        15000))
      << seen();
  ASSERT_TRUE(waitUntil([&] { return wnd->pendingQueries().isEmpty(); }, 15000)) << seen();

  // The day: devsim's default schedule, three recordings.
  ASSERT_TRUE(waitUntil([&] { return wnd->timeLine()->records().size() == 3u; }, 10000));
  EXPECT_EQ(wnd->timeLine()->records()[0]->startTime, todayAt(0, 0));
  // The replay starts at the first recording in view 0.
  ASSERT_TRUE(waitUntil([&] { return ch->playState.load() == 0 && ch->pictureShown.load(); }, 15000));
  EXPECT_EQ(wnd->viewDevice(0), ch);
  EXPECT_LT(std::llabs(ch->getPlayTime() - todayAt(0, 0)), 60000);
  EXPECT_TRUE(wnd->button("btn_play")->isEnabled());
  EXPECT_TRUE(wnd->button("btn_play")->isChecked());

  // The month: today carries its mark.
  const std::string month = QDate::currentDate().toString("yyyyMM").toStdString();
  ASSERT_TRUE(waitUntil([&] { return wnd->findChild<MyCalendar *>()->month() == month; }, 10000));
  EXPECT_TRUE(wnd->findChild<MyCalendar *>()->isMarked(QDate::currentDate()));
  const std::string flags = ch->getMonthRecordFlags(month.c_str());
  ASSERT_FALSE(flags.empty());

  // Another month is searched when shown, and the current one comes back
  // from the cache at once.
  const QDate prev = QDate::currentDate().addMonths(-1);
  const std::string prevKey = prev.toString("yyyyMM").toStdString();
  wnd->findChild<MyCalendar *>()->setCurrentPage(prev.year(), prev.month());
  EXPECT_TRUE(wnd->findChild<MyCalendar *>()->month().empty());
  ASSERT_TRUE(waitUntil([&] { return wnd->findChild<MyCalendar *>()->month() == prevKey; }, 10000));
  wnd->findChild<MyCalendar *>()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
  EXPECT_EQ(wnd->findChild<MyCalendar *>()->month(), month);
  EXPECT_EQ(wnd->findChild<MyCalendar *>()->dayFlags(), flags);

  // Another day of the calendar: the device is queried again for that day.
  const QDate yesterday = QDate::currentDate().addDays(-1);
  wnd->findChild<MyCalendar *>()->setSelectedDate(yesterday);
  wnd->onCalendarClicked(yesterday);
  ASSERT_TRUE(waitUntil([&] { return ch->currentDay == yesterday.toString("yyyyMMdd").toStdString() &&
                                   ch->playState.load() == 0 && ch->pictureShown.load(); },
                      15000));
  EXPECT_LT(std::llabs(ch->getPlayTime() - QDateTime(yesterday, QTime(0, 0)).toMSecsSinceEpoch()), 60000);
}

// QtGui's setter of QOpenGLContext::globalShareContext() (exported, declared
// in a private header), as the program's start uses it.
void qt_gl_set_global_share_context(QOpenGLContext *context);

// The page as the main window holds it: made while the window shows another
// page, laid out while hidden, and shown when the user opens its tab; in the
// OpenGL modes the program's OpenGL widgets share through the application's
// share context, which the start makes itself and publishes with
// Qt::AA_ShareOpenGLContexts set. The camera is the demo's (main stream
// 640x360, with sound).
// The replay's pictures are drawn in the view, not only decoded; the wait
// animation does not stay over them.
class RecordWndAsPageOfTheWindow : public RecordWndDevsim, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<std::string> devsimArgs(const std::string &pw) const override {
    return {"--device", "id=CAM1,type=camera,serial=SN1001,cloud-id=1001,remote-config=1,password-file=" + pw};
  }
  void SetUp() override {
    modeBefore = currentRenderMode();
    applyRenderMode(GetParam());
    shareAttributeBefore = QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts);
    if (GetParam() != 1) {
      if (!QOpenGLContext::globalShareContext()) {
        share = new QOpenGLContext;
        share->setFormat(QSurfaceFormat::defaultFormat());
        ASSERT_TRUE(share->create());
        qt_gl_set_global_share_context(share);
      }
      QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    }
    RecordWndDevsim::SetUp();
    if (HasFatalFailure()) return;
    wnd->stopAllReplay();
    wnd.reset();
    window = std::make_unique<QWidget>();
    window->resize(1600, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    page = new QWidget(window.get());
    page->hide();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    wnd = std::make_unique<RecordWnd>(page);
    layout->addWidget(wnd.get());
    wnd->timing().downloadWaitMs = 0;
    wnd->setConfirmHandler([](const QString &) { return true; });
    page->setGeometry(0, 70, 1600, 830);
    settle(200);
  }
  void TearDown() override {
    RecordWndDevsim::TearDown();
    window.reset();
    if (share) {
      qt_gl_set_global_share_context(nullptr);
      QPointer<QOpenGLContextGroup> group = share->shareGroup();
      delete share;
      if (group) QCoreApplication::sendPostedEvents(group, QEvent::DeferredDelete);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, shareAttributeBefore);
    applyRenderMode(modeBefore);
  }
  int64_t drawnInView(int index) const {
    if (auto *g = qobject_cast<VideoWidget *>(wnd->viewWidget(index))) return g->framesDrawn;
    if (auto *d = qobject_cast<VideoWidget_D3D *>(wnd->viewWidget(index))) return d->framesDrawn.load();
    return -1;
  }
  std::unique_ptr<QWidget> window;
  QWidget *page = nullptr;
  QOpenGLContext *share = nullptr;
  bool shareAttributeBefore = false;
  int modeBefore = 2;
};

TEST_P(RecordWndAsPageOfTheWindow, TheCamerasReplayIsDrawnInTheView) {
  const PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  page->show();  // the user opens the tab
  settle(100);
  ASSERT_TRUE(clickAndPlay(cam));
  EXPECT_TRUE(waitUntil([&] { return drawnInView(0) >= 10; }, 15000))
      << drawnInView(0) << " pictures drawn, the view " << (wnd->viewWidget(0)->isVisible() ? "shown" : "hidden");
  settle(200);
  QWidget *view = wnd->viewWidget(0);
  const QImage shot = window->grab().toImage();
  const QString out = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR", QDir::tempPath());
  shot.save(QDir(out).filePath(QString("record_wnd_page_camera_mode%1.png").arg(GetParam())));
  // devsim's picture: a chequered ground, never the black of an empty view.
  const QPoint centre = view->mapTo(window.get(), view->rect().center());
  int lit = 0;
  for (int dx = -40; dx <= 40; dx += 8)
    if (qGray(shot.pixel(centre + QPoint(dx, 0))) > 20) ++lit;
  EXPECT_GT(lit, 5) << "the view's centre is black";
  if (auto *gl = qobject_cast<VideoWidget *>(view)) {
    EXPECT_TRUE(gl->waitLabel->isHidden()) << "the wait animation is shown over the pictures";
  }
}

// The page shown again (another tab, then this one) while its view plays:
// the view goes on drawing. (Its OpenGL context was made anew at every show
// while the start shared through its own share context without
// Qt::AA_ShareOpenGLContexts, and the view refused every picture; the views
// now paint images and hold no context of their own.)
TEST_P(RecordWndAsPageOfTheWindow, TheViewGoesOnDrawingWhenThePageIsShownAgain) {
  const PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  page->show();
  settle(100);
  ASSERT_TRUE(clickAndPlay(cam));
  ASSERT_TRUE(waitUntil([&] { return drawnInView(0) >= 5; }, 15000)) << drawnInView(0) << " pictures drawn";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    page->hide();
    settle(50);
    page->show();
    const int64_t before = drawnInView(0);
    EXPECT_TRUE(waitUntil([&] { return drawnInView(0) >= before + 3; }, 15000))
        << drawnInView(0) - before << " pictures drawn since the show";
  }
}

INSTANTIATE_TEST_SUITE_P(RenderModes, RecordWndAsPageOfTheWindow, ::testing::Values(0, 1, 2));

namespace {

// A right click in the view as the user makes it: the view's context menu
// event. The menu that opens is read and the entry `choose` taken in it (with
// none of that text it is closed). The entries seen, in order; empty when no
// menu opened.
std::string rightClickMenu(QWidget *view, const QString &choose) {
  QStringList seen;
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
      if (waited.elapsed() > 10000) poll.stop();
      return;
    }
    poll.stop();
    QAction *pick = nullptr;
    for (QAction *a : menu->actions()) {
      seen << a->text() + (a->isEnabled() ? "" : " (off)");
      if (a->text() == choose && a->isEnabled()) pick = a;
    }
    if (!pick) {
      menu->close();
      return;
    }
    menu->setActiveAction(pick);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  poll.start();
  const QPoint at(view->width() / 2, view->height() / 2);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
  QApplication::sendEvent(view, &event);  // returns when the menu has closed
  poll.stop();
  return seen.join(", ").toStdString();
}

}  // namespace

// The menu of a view: a view without a replay has none; a replaying one
// offers the other display mode and a capture, and each does its work there.
TEST_F(RecordWndDevsim, TheContextMenuOfAReplayingViewSwitchesItsDisplayModeAndCaptures) {
  const PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  ASSERT_TRUE(clickAndPlay(cam));
  const int index = cam->viewIndex.load();
  auto *area = wnd->findChild<VideoWnd *>("m_videoWnd");
  ASSERT_TRUE(area);
  ASSERT_EQ(area->displayMode(index), 4);  // the picture keeps its aspect ratio

  EXPECT_EQ(rightClickMenu(wnd->viewWidget((index + 1) % 4), "Capture"), "")
      << "a view without a replay opens no menu";

  EXPECT_EQ(rightClickMenu(wnd->viewWidget(index), "Full screen display"),
            "Full screen display, Capture");
  EXPECT_EQ(area->displayMode(index), 3);
  EXPECT_EQ(rightClickMenu(wnd->viewWidget(index), "Standard display"), "Standard display, Capture");
  EXPECT_EQ(area->displayMode(index), 4);
  EXPECT_EQ(cam->playState.load(), 0) << "the replay goes on";

  const QDateTime when(QDate::currentDate(), QTime(11, 22, 33));
  wnd->setWallClock([when] { return when; });
  EXPECT_EQ(rightClickMenu(wnd->viewWidget(index), "Capture"), "Full screen display, Capture");
  BatchPathDlg *dlg = wnd->findChild<BatchPathDlg *>();
  ASSERT_TRUE(dlg);
  const QString name = when.toString("yyyyMMddHHmmss") + ".jpg";
  QStringList files;
  ASSERT_TRUE(waitUntil([&] {
    files.clear();
    for (QDirIterator it(dir.path(), {name}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
    return files.size() == 1 && dlg->isVisible();
  }, 10000)) << "snapshots: " << files.join(", ").toStdString() << "; list shown: " << dlg->isVisible();
  EXPECT_GT(QFileInfo(files[0]).size(), 0);
  EXPECT_TRUE(waitUntil([&] { return dlg->currentFile().endsWith(name); }, 5000))
      << "the list shows '" << dlg->currentFile().toStdString() << "'";
  dlg->close();
}

// Capture pressed twice in one second, the second press before the view's
// next picture answered the first: each request gets a file of its own, and
// the result list shows the second request's picture, not the first's in its
// place.
TEST_F(RecordWndDevsim, ASecondCaptureBeforeTheFirstIsAnsweredKeepsBothFilesAndListsItsOwn) {
  const PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  ASSERT_TRUE(clickAndPlay(cam));
  const QDateTime when(QDate::currentDate(), QTime(10, 20, 30));
  wnd->setWallClock([when] { return when; });
  wnd->onBtnCaptureClicked();
  wnd->onBtnCaptureClicked();  // the same turn: no picture was drawn between
  BatchPathDlg *dlg = wnd->findChild<BatchPathDlg *>();
  ASSERT_TRUE(dlg);
  const QString stem = when.toString("yyyyMMddHHmmss");
  QStringList files;
  ASSERT_TRUE(waitUntil([&] {
    files.clear();
    for (QDirIterator it(dir.path(), {stem + "*.jpg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << QFileInfo(it.next()).fileName();
    return files.size() >= 2 && dlg->isVisible();
  }, 10000)) << files.join(", ").toStdString() << "; list shown: " << dlg->isVisible();
  files.sort();
  EXPECT_EQ(files, QStringList({stem + ".jpg", stem + "_1.jpg"}));
  settle(200);
  EXPECT_EQ(dlg->count(), 1);
  EXPECT_TRUE(dlg->currentFile().endsWith(stem + "_1.jpg")) << dlg->currentFile().toStdString();
  dlg->close();
}

// A dangling link at the name a capture would take (a link another program
// put in the snapshot folder, to a file that is not there): the link stays
// as it is, nothing is written through it, and the picture is at a free
// name, which the list names. The link was taken for a free name and
// replaced by the picture.
TEST_F(RecordWndDevsim, ADanglingLinkAtTheCapturesNameStaysAndThePictureTakesAFreeName) {
  const PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  ASSERT_TRUE(clickAndPlay(cam));
  BatchPathDlg *dlg = wnd->findChild<BatchPathDlg *>();
  ASSERT_TRUE(dlg);
  // A first capture shows where the snapshots of the day go.
  const QDateTime first(QDate::currentDate(), QTime(8, 9, 10));
  wnd->setWallClock([first] { return first; });
  wnd->onBtnCaptureClicked();
  ASSERT_TRUE(waitUntil([&] { return dlg->isVisible() && !dlg->currentFile().isEmpty(); }, 10000))
      << "list shown: " << dlg->isVisible() << ", text: " << dlg->labelText().toStdString();
  const QString folder = QFileInfo(dlg->currentFile()).path();
  dlg->close();

  const QDateTime when(QDate::currentDate(), QTime(8, 9, 11));
  const QString stem = when.toString("yyyyMMddHHmmss");
  const QString link = folder + "/" + stem + ".jpg";
  const QString target = dir.path() + "/elsewhere/users-picture.jpg";
  ASSERT_TRUE(QFile::link(target, link));
  wnd->setWallClock([when] { return when; });
  wnd->onBtnCaptureClicked();
  ASSERT_TRUE(waitUntil([&] { return dlg->isVisible() && dlg->currentFile().contains(stem); }, 10000))
      << "list shown: " << dlg->isVisible() << ", text: " << dlg->labelText().toStdString();
  const QString told = dlg->currentFile();
  EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced";
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
  EXPECT_FALSE(QFileInfo::exists(target)) << "the picture was written through the link";
  EXPECT_NE(told.toStdString(), link.toStdString()) << "the list names the link, not the picture";
  EXPECT_FALSE(QFileInfo(told).isSymLink());
  EXPECT_FALSE(QImage(told).isNull()) << told.toStdString() << " is not the picture";
  EXPECT_TRUE(dlg->labelText().endsWith(told)) << dlg->labelText().toStdString();
  dlg->close();
}

// A link in place of the snapshot day folder, or of the device folder above
// it, to a user's folder: Capture writes nothing behind it, the user's
// folder holds what it held, and the list says the capture failed because
// the picture folder cannot be written to. The picture went into the
// user's folder.
TEST_F(RecordWndDevsim, ALinkInPlaceOfTheSnapshotFolderGetsNoPictureAndIsTold) {
  const PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  ASSERT_TRUE(clickAndPlay(cam));
  BatchPathDlg *dlg = wnd->findChild<BatchPathDlg *>();
  ASSERT_TRUE(dlg);
  const QDateTime first(QDate::currentDate(), QTime(8, 9, 10));
  wnd->setWallClock([first] { return first; });
  wnd->onBtnCaptureClicked();
  ASSERT_TRUE(waitUntil([&] { return dlg->isVisible() && !dlg->currentFile().isEmpty(); }, 10000))
      << "list shown: " << dlg->isVisible() << ", text: " << dlg->labelText().toStdString();
  const QString day = QFileInfo(dlg->currentFile()).path();
  dlg->close();
  const QString users = dir.path() + "/users-folder";
  struct Case {
    const char *what;
    QString linkAt;
  } cases[] = {{"day folder", day}, {"device folder", QFileInfo(day).path()}};
  int second = 11;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir(QFileInfo(day).path()).removeRecursively());
    QDir(users).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(users));
    {
      QFile f(users + "/letter.txt");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("dear");
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(c.linkAt).path()));
    ASSERT_TRUE(QFile::link(users, c.linkAt));
    const QDateTime when(QDate::currentDate(), QTime(8, 9, second++));
    wnd->setWallClock([when] { return when; });
    wnd->onBtnCaptureClicked();
    ASSERT_TRUE(waitUntil([&] { return dlg->isVisible() && dlg->labelText().contains("Capture failed"); }, 10000))
        << "list shown: " << dlg->isVisible() << ", text: " << dlg->labelText().toStdString();
    EXPECT_TRUE(dlg->labelText().contains("The picture folder cannot be written to."))
        << dlg->labelText().toStdString();
    EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(",").toStdString(),
              "letter.txt");
    EXPECT_TRUE(QFileInfo(c.linkAt).isSymLink());
    dlg->close();
  }
}

// Capture pressed and the replay stopped before the view drew its next
// picture: the view answers the waiting snapshot as not taken, so the batch
// comes to its count and the list says the capture failed (it waited forever
// before, and the user was told nothing).
TEST_F(RecordWndDevsim, ACaptureWaitingWhenTheReplayStopsIsListedAsFailed) {
  const PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  ASSERT_TRUE(clickAndPlay(cam));
  const QDateTime when(QDate::currentDate(), QTime(11, 22, 33));
  wnd->setWallClock([when] { return when; });
  wnd->onBtnCaptureClicked();
  wnd->stopDeviceReplay(cam);  // the same turn: no picture was drawn between
  BatchPathDlg *dlg = wnd->findChild<BatchPathDlg *>();
  ASSERT_TRUE(dlg);
  ASSERT_TRUE(waitUntil([&] { return dlg->isVisible() && dlg->labelText() == QString("Capture failed. There is no picture to capture yet."); }, 10000))
      << "list shown: " << dlg->isVisible() << ", text: " << dlg->labelText().toStdString();
  EXPECT_EQ(dlg->count(), 1);
  EXPECT_TRUE(dlg->currentFile().isEmpty());
  const QString stem = when.toString("yyyyMMddHHmmss");
  QDirIterator it(dir.path(), {stem + "*"}, QDir::Files, QDirIterator::Subdirectories);
  EXPECT_FALSE(it.hasNext()) << "a snapshot was written: " << it.next().toStdString();
  dlg->close();
}

// A replay whose device stops sending (devsim holds the stream): the view
// shows the wait animation, and once it has waited its time the page starts
// the replay again where it was; when pictures come again they play on from
// there. The views' clock is moved on by hand; the stream is held for real.
TEST_F(RecordWndDevsim, ASilentReplayShowsTheWaitAndStartsAgainWhereItWas) {
  ViewClock clock;
  qint64 &ahead = clock.ahead;
  const PlayerDevicePtr cam = onlineCamera();
  ASSERT_TRUE(cam) << "CAM1 did not come online";
  ASSERT_TRUE(clickAndPlay(cam));
  auto *view = qobject_cast<VideoWidget *>(wnd->viewWidget(0));
  ASSERT_TRUE(view);
  QSignalSpy timeouts(view, &OpenglRender2::renderTimeout);
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  // No picture is drawn any more (a frame on its way may still come).
  ASSERT_TRUE(waitUntil([&] {
    const int64_t drawn = view->framesDrawn;
    settle(500);
    return view->framesDrawn == drawn;
  }, 10000)) << "pictures go on coming from a held replay stream";
  const qint64 where = cam->getPlayTime();
  const long long opened = sim.stat("CAM1", "streams_opened");
  ahead += 7000;
  ASSERT_TRUE(waitUntil([&] {
    view->update();
    return !view->waitLabel->isHidden();
  }, 5000)) << "no wait animation";
  EXPECT_EQ(cam->playState.load(), 0);
  EXPECT_EQ(timeouts.count(), 0) << "restarted before the view waited its time";
  ahead += 61000;
  ASSERT_TRUE(waitUntil([&] {
    view->update();
    return timeouts.count() > 0 && sim.stat("CAM1", "streams_opened") > opened && cam->playState.load() == 0;
  }, 15000)) << "timeouts " << timeouts.count() << ", streams opened " << sim.stat("CAM1", "streams_opened") - opened
             << ", state " << cam->playState.load();
  EXPECT_LT(std::llabs(cam->getPlayTime() - where), 3000) << "started again elsewhere";
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
  const int64_t drawn = view->framesDrawn;
  ASSERT_TRUE(waitUntil([&] {
    view->update();
    return view->framesDrawn > drawn + 5 && view->waitLabel->isHidden();
  }, 15000)) << "pictures " << view->framesDrawn - drawn;
  EXPECT_EQ(wnd->viewDevice(0), cam);
  EXPECT_GE(cam->getPlayTime(), where - 3000);
  EXPECT_LT(cam->getPlayTime() - where, 15000) << "it plays on from where it was";
}

// The rows of a tree root that show a device: each group's rows by their text.
static std::vector<QStandardItem *> rowsNamed(QStandardItem *root, const QString &text) {
  std::vector<QStandardItem *> rows;
  for (int g = 0; root && g < root->rowCount(); ++g)
    for (int r = 0; root->child(g) && r < root->child(g)->rowCount(); ++r)
      if (root->child(g)->child(r)->text().startsWith(text)) rows.push_back(root->child(g)->child(r));
  return rows;
}

// The first session: the NVR logged in, its status on its way to the tree,
// when its answer names its serial and the client re-keys it under that ID
// (both before the tree has heard either). The NVR is listed once, its four
// channels under it, and a channel under the new ID plays.
TEST_F(RecordWndDevsim, TheNvrIsListedOnceWithItsChannelsUnderItWhenItsIdBecomesItsSerial) {
  addNvr();
  PlayerDevicePtr n = g->findDevice("NVR1");
  ASSERT_TRUE(n);
  DeviceTree *tree = wnd->deviceTree();
  ASSERT_TRUE(waitUntil([&] { return rowsNamed(tree->localRoot(), "NVR1").size() == 1u; }))
      << rowsNamed(tree->localRoot(), "NVR1").size() << " rows";
  g->notifyDevStatusChange(n);
  g->updateDeviceId(records.back().get(), "SN-NVR1-7731");
  fitText(records.back()->devId, "SN-NVR1-7731");
  g->notifyDevStatusChange(n);
  QCoreApplication::sendPostedEvents();  // the queued notices reach the tree
  const std::vector<QStandardItem *> rows = rowsNamed(tree->localRoot(), "NVR1");
  ASSERT_EQ(rows.size(), 1u) << "the local NVR is listed once";
  EXPECT_EQ(rows[0]->rowCount(), 4) << "its channels stand under it";
  EXPECT_EQ(tree->findItem("SN-NVR1-7731", false), rows[0]);
  EXPECT_FALSE(tree->findItem("NVR1", false));
  QStandardItem *ch2 = tree->findItem("SN-NVR1-7731-CH-2", false);
  ASSERT_TRUE(ch2);
  EXPECT_EQ(ch2->parent(), rows[0]);
  PlayerDevicePtr c = g->findDevice("SN-NVR1-7731-CH-2");
  ASSERT_TRUE(c);
  ASSERT_TRUE(clickAndPlay(c)) << "the channel under the new ID plays";
  if (qEnvironmentVariableIsSet("GRAB_DIR")) {
    tree->expandAll();
    settle(500);
    wnd->grab().save(qEnvironmentVariable("GRAB_DIR") + "/device_playback_tree_local_nvr.png");
  }
  wnd->stopAllReplay();
  g->delDevice(records.back().get());  // no entry under the serial is left to later tests
}

TEST_F(RecordWndDevsim, FourChannelsReplayInStepThroughSeekAndSpeed) {
  addNvr();
  ASSERT_TRUE(turnSynchronousReplayOn());
  std::vector<PlayerDevicePtr> chans;
  for (int i = 1; i <= 4; ++i) {
    PlayerDevicePtr c = g->findDevice(("NVR1-CH-" + std::to_string(i)).c_str());
    ASSERT_TRUE(c);
    chans.push_back(c);
    ASSERT_TRUE(clickAndPlay(c)) << "channel " << i;
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(wnd->viewDevice(i), chans[static_cast<size_t>(i)]);
  // Each replay runs on its own handle of the one NVR login.
  std::set<int> handles;
  for (auto &c : chans) handles.insert(c->replayHandle.load());
  EXPECT_EQ(handles.size(), 4u);

  // A time on the time line moves every view there.
  const qint64 target = todayAt(10, 0);
  wnd->onTimeLineRecordSelected(nullptr, -1, target);
  for (auto &c : chans) EXPECT_TRUE(wnd->seekPending(c));
  ASSERT_TRUE(waitUntil(
      [&] {
        for (auto &c : chans)
          if (std::llabs(c->getPlayTime() - target) > 5000) return false;
        return true;
      },
      15000));
  // The refresh ends the follow-up of views that arrived.
  ASSERT_TRUE(waitUntil([&] {
    for (auto &c : chans)
      if (wnd->seekPending(c)) return false;
    return true;
  }));
  EXPECT_LE(std::llabs(wnd->selectedTime() - target), 5000);

  // One speed for all views; the device replays faster.
  const int controlsBefore = sim.stat("NVR1", "replay_controls");
  wnd->slotMultipleItemClicked("4X", 4);
  for (auto &c : chans) EXPECT_EQ(c->speed.load(), 4);
  EXPECT_EQ(wnd->button("btn_multiple")->text(), "4X");
  EXPECT_TRUE(waitUntil([&] { return sim.stat("NVR1", "replay_controls") >= controlsBefore + 4; }));
  const qint64 before = chans[0]->getPlayTime();
  settle(1500);
  EXPECT_GT(chans[0]->getPlayTime() - before, 2500);  // well above 1X

  // Pause returns every view to 1X first, then all stop moving.
  wnd->onBtnPlayClicked(false);
  for (auto &c : chans) {
    EXPECT_EQ(c->playState.load(), 1);
    EXPECT_EQ(c->speed.load(), 0);
  }
  wnd->onBtnPlayClicked(true);
  for (auto &c : chans) EXPECT_EQ(c->playState.load(), 0);

  // A view that joins later starts at the others' time of day.
  wnd->onBtnStopClicked();
  for (auto &c : chans) EXPECT_EQ(c->playState.load(), 7);
  EXPECT_FALSE(wnd->viewDevice(0));
}

// A picture of a replay can reach the device after its stop (the decoder
// was handing it over): it marks the device as showing a picture while it
// plays nothing. A click on the device plays it again all the same; it did
// nothing at all before (the replay that ended at the end of the day under
// load stayed stopped).
TEST_F(RecordWndDevsim, AStoppedReplayStartsAgainOnAClickAfterALatePictureOfIt) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-1");
  ASSERT_TRUE(ch);
  ASSERT_TRUE(clickAndPlay(ch));
  wnd->onBtnStopClicked();
  ASSERT_EQ(ch->playState.load(), 7);
  ch->pictureShown.store(true);  // the late picture's mark
  EXPECT_TRUE(clickAndPlay(ch));
}

TEST_F(RecordWndDevsim, TheWindowWithFourChannelsAsAUserSeesIt) {
  addNvr();
  wnd->resize(1600, 900);
  ASSERT_TRUE(turnSynchronousReplayOn());
  std::vector<PlayerDevicePtr> chans;
  for (int i = 1; i <= 4; ++i) {
    PlayerDevicePtr c = g->findDevice(("NVR1-CH-" + std::to_string(i)).c_str());
    ASSERT_TRUE(c);
    chans.push_back(c);
    ASSERT_TRUE(clickAndPlay(c)) << "channel " << i;
  }
  wnd->onTimeLineRecordSelected(nullptr, -1, todayAt(9, 0));
  wnd->selectView(1);
  ASSERT_TRUE(waitUntil([&] { return std::llabs(chans[1]->getPlayTime() - todayAt(9, 0)) < 5000; }, 15000));
  // A few refreshes: pictures, and the cursor at the selected view's time.
  settle(2000);
  EXPECT_TRUE(waitUntil([&] { return wnd->timeLine()->currentTime() > todayAt(8, 59); }, 5000));
  EXPECT_EQ(wnd->timeLine()->records().size(), 3u);
  const QString out = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR", QDir::tempPath());
  const QImage shot = wnd->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QDir(out).filePath("record_wnd_four_channels.png")));
  // The selected view's bars beside the picture are black (they came out in
  // the green of its selection frame), the frame itself one pixel.
  if (auto *sel = qobject_cast<VideoWidget *>(wnd->viewWidget(1))) {
    const QPoint at = sel->mapTo(wnd.get(), QPoint(0, 0));
    if (sel->viewRect.x() >= 4) {
      const QRgb bar = shot.pixel(at.x() + sel->viewRect.x() / 2 + 1, at.y() + sel->height() / 2);
      EXPECT_TRUE(qRed(bar) < 40 && qGreen(bar) < 40 && qBlue(bar) < 40) << std::hex << bar;
    }
    EXPECT_GT(qGreen(shot.pixel(at.x() + sel->width() / 2, at.y())), 150);
  }
  // The four views hold pictures, not their empty background.
  for (int i = 0; i < 4; ++i) {
    QWidget *v = wnd->viewWidget(i);
    ASSERT_TRUE(v);
    const QPoint c = v->mapTo(wnd.get(), v->rect().center());
    const QColor px = shot.pixelColor(c);
    EXPECT_NE(px, QColor(75, 75, 75)) << "view " << i;
    EXPECT_NE(px, QColor(0, 0, 0)) << "view " << i;
  }
}

TEST_F(RecordWndDevsim, ARenderTimeoutRestartsTheReplayWhereItWas) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-3");
  ASSERT_TRUE(clickAndPlay(ch));
  wnd->onTimeLineRecordSelected(nullptr, -1, todayAt(12, 0));
  ASSERT_TRUE(waitUntil([&] { return std::llabs(ch->getPlayTime() - todayAt(12, 0)) < 5000; }, 15000));
  const int handleBefore = ch->replayHandle.load();
  const qint64 at = ch->getPlayTime();
  wnd->onRenderTimeout(0);
  EXPECT_EQ(ch->playState.load(), 7);  // stopped, restarted after the pause
  ASSERT_TRUE(waitUntil([&] { return ch->playState.load() == 0 && ch->pictureShown.load(); }, 15000));
  EXPECT_EQ(wnd->viewDevice(0), ch);
  EXPECT_TRUE(waitUntil([&] { return std::llabs(ch->getPlayTime() - at) < 10000; }, 5000)) << ch->getPlayTime() - at;
  EXPECT_NE(ch->replayHandle.load(), handleBefore);  // a new replay
}

// A device that ends every replay with a failure as soon as it has sent a
// picture: the view asks for the replay again a few times (once for each
// failure, not once for each of its readers), then stops, says why and asks
// no more. Once the device plays again, the next query plays.
struct FailingReplay {
  int status;
  const char *hint;
};

class RecordWndFailingReplay : public RecordWndDevsim, public ::testing::WithParamInterface<FailingReplay> {};

TEST_P(RecordWndFailingReplay, IsStartedAgainAFewTimesThenStopsAndSaysWhy) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(ch);
  sim.control("replay-fail NVR1 " + std::to_string(GetParam().status));
  const long long before = sim.stat("NVR1", "streams_opened");
  wnd->clickDevice(ch);
  ASSERT_TRUE(waitUntil([&] { return wnd->hintText() == QString::fromUtf8(GetParam().hint); }, 15000))
      << "hint \"" << wnd->hintText().toStdString() << "\", replays opened "
      << sim.stat("NVR1", "streams_opened") - before;
  EXPECT_FALSE(ch->isReplay.load());
  EXPECT_NE(ch->playState.load(), 0);
  EXPECT_EQ(sim.stat("NVR1", "streams_opened") - before, 4);  // the first and three more
  settle(500);
  EXPECT_EQ(sim.stat("NVR1", "streams_opened") - before, 4) << "asked again after the view stopped";

  sim.control("replay-fail NVR1 0");
  wnd->hideHint();
  wnd->onBtnQueryClicked();
  ASSERT_TRUE(waitUntil([&] { return ch->playState.load() == 0 && ch->pictureShown.load(); }, 15000));
  settle(300);
  EXPECT_TRUE(ch->isReplay.load());
  EXPECT_TRUE(wnd->hintText().isEmpty()) << wnd->hintText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Statuses, RecordWndFailingReplay,
                         ::testing::Values(FailingReplay{-1, "Replay failed, unknown reasons"},
                                           FailingReplay{-8, "The device support simultaneous playback channels "
                                                             "number is full"}));

// A replay's start answer (3002) or end (3010) the device sends on its login
// that no request of ours asked for (a failure, or a plain end) while a
// channel replays: the replay goes on, its stream the one it had. (The page
// took any 3010 for the layer's end of a replay and started it again, or
// ended it at the end of the day; any failed 3002 stopped the replay and told
// "Replay failed, unknown reasons".)

struct UnaskedReplayAnswer {
  int code;
  int status;  // as the device sends it (one byte): 255 is -1, 248 is -8
};

class RecordWndUnaskedReplayAnswer : public RecordWndDevsim,
                                     public ::testing::WithParamInterface<UnaskedReplayAnswer> {};

TEST_P(RecordWndUnaskedReplayAnswer, EndsNoReplay) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(ch);
  ASSERT_TRUE(clickAndPlay(ch));
  const int handle = ch->replayHandle.load();
  const long long opened = sim.stat("NVR1", "streams_opened");
  // The device responses the page takes, by code and login, each seen as
  // the page is about to take it (every earlier one has been handled by then).
  std::set<std::pair<int, long long>> seen;
  pbtest::PageAnswers answers(wnd.get());
  answers.hook = [&seen](QOrvalinkEvent *ev) {
    if (static_cast<int>(ev->type()) == QOrvalinkEvent::kDeviceResponse)
      seen.insert({OL_CODE_OF(static_cast<int>(ev->param2)), static_cast<long long>(ev->param1)});
    return false;
  };
  ASSERT_EQ(sim.control("answer-flood NVR1 " + std::to_string(GetParam().code) + " 5 " +
                        std::to_string(GetParam().status) +
                        " <RESPONSE_PARAM Result=\"0\" ChannelId=\"1\"/>"),
            "{\"ok\":true,\"sent\":5}");
  ASSERT_EQ(sim.control("answer-flood NVR1 7777 1 0 <RESPONSE_PARAM/>"), "{\"ok\":true,\"sent\":1}");
  const auto markSeen = [&] {
    for (const auto &a : seen)
      if (a.first == 7777 && OrvalinkImpl::getInstance()->getDeviceByLoginHandle(static_cast<int>(a.second)))
        return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(markSeen, 20000)) << "the answer behind them never reached the page (" << seen.size()
                                          << " answers seen)";
  EXPECT_TRUE(ch->isReplay.load());
  EXPECT_EQ(ch->playState.load(), 0);
  EXPECT_EQ(ch->replayHandle.load(), handle) << "the replay was started again";
  EXPECT_EQ(sim.stat("NVR1", "streams_opened"), opened) << "the replay was started again";
  EXPECT_TRUE(wnd->hintText().isEmpty()) << wnd->hintText().toStdString();
  // It plays on: pictures keep coming on its stream.
  const qint64 at = ch->getPlayTime();
  EXPECT_TRUE(waitUntil([&] { return ch->getPlayTime() > at + 1000; }, 15000))
      << "the play time stayed at " << at << " (now " << ch->getPlayTime() << ")";
}

INSTANTIATE_TEST_SUITE_P(Answers, RecordWndUnaskedReplayAnswer,
                         ::testing::Values(UnaskedReplayAnswer{3010, 255}, UnaskedReplayAnswer{3010, 0},
                                           UnaskedReplayAnswer{3002, 255}, UnaskedReplayAnswer{3002, 248}));

// Download's range is pre-filled from the recordings where the view plays,
// and that first try downloads; a range in a gap of the day (devsim records
// nothing from 01:30 to 08:00) is said to hold no video while the replay and
// the time line stay.
TEST_F(RecordWndDevsim, TheDownloadRangeHoldsRecordingsAndAnEmptyOneSaysSo) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-1");
  ASSERT_TRUE(clickAndPlay(ch));
  const QDateTime s = wnd->downloadStartEdit()->dateTime(), e = wnd->downloadEndEdit()->dateTime();
  EXPECT_EQ(s.date(), QDate::currentDate());
  EXPECT_GT(e, s);
  bool inside = false;
  for (const ArchiveRecordPtr &r : wnd->timeLine()->records())
    inside = inside || (r->contains(s.toMSecsSinceEpoch()) && e.toMSecsSinceEpoch() <= r->startTime + r->duration);
  EXPECT_TRUE(inside) << s.toString().toStdString() << " - " << e.toString().toStdString();

  int asked = 0;
  wnd->setConfirmHandler([&](const QString &) {
    ++asked;
    return true;
  });
  wnd->downloadStartEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(3, 0)));
  wnd->downloadEndEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(3, 5)));
  wnd->onBtnStartDownloadClicked();
  EXPECT_FALSE(wnd->downloading());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(wnd->hintText(), "There is no video in this time period.");
  EXPECT_EQ(ch->playState.load(), 0);
  EXPECT_EQ(wnd->timeLine()->records().size(), 3u);

  // The pre-filled range, as the user finds it: downloaded whole.
  wnd->hideHint();
  wnd->downloadStartEdit()->setDateTime(s);
  wnd->downloadEndEdit()->setDateTime(e);
  wnd->onBtnStartDownloadClicked();
  EXPECT_EQ(asked, 1);  // the replay stops for the download
  ASSERT_TRUE(wnd->downloading());
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000));
  EXPECT_EQ(wnd->downloadProgressLabel()->text(), "Download finished...100%");
  EXPECT_EQ(wnd->hintText(), "Download success!");
  EXPECT_GT(QFileInfo(wnd->downloadPath()).size(), 1000);
}

namespace {
// The requests the device was sent, as devsim heard them, one a line.
QStringList heardBy(oltest::Devsim &sim, const std::string &id) {
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(sim.control("heard " + id))).object();
  return o.value("heard").toString().split('\n', Qt::SkipEmptyParts);
}
}  // namespace

// A channel's day and month searches, its replay and a download under a
// system locale of other digits (run by the case after it): every request
// reaches the NVR in ASCII digits, and the download's file is named in them.
// The day and month keys and the times were made through that locale
// ("٢٠٢٦١٢"), which no device reads.
TEST_F(RecordWndDevsim, SearchesAReplayAndADownloadReachTheDeviceInAsciiDigitsUnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-1");
  ASSERT_TRUE(clickAndPlay(ch));
  const QDateTime s = wnd->downloadStartEdit()->dateTime(), e = wnd->downloadEndEdit()->dateTime();
  ASSERT_EQ(s.date(), QDate::currentDate());
  wnd->onBtnStartDownloadClicked();
  ASSERT_TRUE(wnd->downloading()) << wnd->hintText().toStdString();
  ASSERT_TRUE(waitUntil([&] { return !wnd->downloading(); }, 60000));
  EXPECT_EQ(wnd->hintText(), "Download success!");
  EXPECT_TRUE(QRegularExpression("/[0-9]{14}\\.mp4$").match(wnd->downloadPath()).hasMatch())
      << wnd->downloadPath().toStdString();

  const QString day = QString::asprintf("%04d%02d%02d", s.date().year(), s.date().month(), s.date().day());
  const QStringList heard = heardBy(sim, "NVR1");
  const auto heardOne = [&](const QString &pattern) {
    const QRegularExpression re(pattern);
    for (const QString &h : heard)
      if (re.match(h).hasMatch()) return true;
    return false;
  };
  EXPECT_TRUE(heardOne("\"month\":\"" + day.left(6) + "\"")) << "no month search of " << day.left(6).toStdString();
  EXPECT_TRUE(heardOne("\"day\":\"" + day)) << "no day search of " << day.toStdString();
  EXPECT_TRUE(heardOne("\"kind\":\"replay\".*\"time\":\"" + day + "[0-9]{6}\"")) << "no replay of the day";
  const QString from =
      QString::asprintf("%s%02d%02d%02d", qPrintable(day), s.time().hour(), s.time().minute(), s.time().second());
  EXPECT_TRUE(heardOne("\"kind\":\"download\".*\"time\":\"" + from + "\".*\"end\":\"[0-9]{14}\""))
      << "no download from " << from.toStdString() << " to " << e.toString(Qt::ISODate).toStdString();
  for (const QString &h : heard)
    EXPECT_FALSE(QRegularExpression("[^\\x{20}-\\x{7e}]|\\\\u").match(h).hasMatch()) << h.toStdString();
}

TEST(RecordWndLocale, SearchesReplaysAndDownloadsReachTheDeviceInAsciiDigitsUnderEverySystemLocale) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits(
      "RecordWndDevsim.SearchesAReplayAndADownloadReachTheDeviceInAsciiDigitsUnderALocaleOfOtherDigitsChild"));
}

TEST_F(RecordWndDevsim, AnNvrWithoutDiskStopsTheChannelAndSaysSo) {
  addNvr();
  sim.control("disks NVR1 0");
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-1");
  wnd->clickDevice(ch);
  ASSERT_TRUE(waitUntil([&] { return wnd->hintText() == "The device is not connected to a hard disk"; }, 10000));
  EXPECT_TRUE(wnd->pendingQueries().isEmpty());
  EXPECT_TRUE(wnd->timeLine()->records().empty());
  EXPECT_NE(ch->playState.load(), 0);
  // With two disks the next query goes on to the day.
  sim.control("disks NVR1 2");
  wnd->hideHint();
  wnd->onBtnQueryClicked();
  ASSERT_TRUE(waitUntil([&] { return ch->playState.load() == 0 && ch->pictureShown.load(); }, 15000));
  EXPECT_EQ(wnd->timeLine()->records().size(), 3u);
}

// A cloud camera with the ID of the LAN camera comes with the cloud's list:
// the LAN camera chosen on the page is the one searched and replayed (the
// page's look-ups by ID took the cloud camera in its place), and the cloud
// camera's removal leaves it playing.
TEST_F(RecordWndDevsim, TheLanCameraPlaysBesideACloudCameraOfTheSameId) {
  const PlayerDevicePtr lan = onlineCamera();
  ASSERT_TRUE(lan) << "CAM1 did not come online";
  DevInfoPtr cloud = clienttesting::onlineCloudCamera("CAM1", "cloud camera");
  g->addDevice(cloud.get());
  ASSERT_TRUE(g->findDevice("CAM1", true));
  ASSERT_EQ(g->findDevice("CAM1", false), lan);
  ASSERT_TRUE(clickAndPlay(lan)) << "the page's device " << (wnd->currentDevice() == lan ? "is" : "is not")
                                 << " the LAN camera";
  EXPECT_EQ(wnd->currentDevice(), lan);
  EXPECT_EQ(wnd->viewDevice(0), lan);
  EXPECT_EQ(wnd->timeLine()->records().size(), 3u);
  g->delDevice(cloud.get());
  EXPECT_FALSE(g->findDevice("CAM1", true));
  const int64_t drawn = lan->playState.load();
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(wnd->viewDevice(0), lan);
}

// The NVR refuses the disk check: the channel's search is told as failed
// when the refusal comes, long before the search's deadline; Retry once the
// NVR answers it plays the day.
TEST_F(RecordWndDevsim, ARefusedDiskCheckIsToldWhenTheRefusalComes) {
  addNvr();
  wnd->timing().searchAnswerMs = 600000;  // far beyond the wait below: only the refusal can end it
  ASSERT_EQ(sim.control("answer-fail NVR1 cmd 3500 refuse"), "{\"ok\":true}");
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-3");
  ASSERT_TRUE(ch);
  wnd->clickDevice(ch);
  QMessageBox *box = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (QMessageBox *b : wnd->findChildren<QMessageBox *>("record_search_failed"))
      if (b->isVisible()) box = b;
    return box != nullptr;
  }, 15000)) << "pending queries " << wnd->pendingQueries().size();
  EXPECT_TRUE(wnd->pendingQueries().isEmpty());
  EXPECT_TRUE(wnd->timeLine()->records().empty());
  ASSERT_EQ(sim.control("answer-fail NVR1 clear"), "{\"ok\":true}");
  box->button(QMessageBox::Retry)->click();
  ASSERT_TRUE(waitUntil([&] { return ch->playState.load() == 0 && ch->pictureShown.load(); }, 15000));
  EXPECT_EQ(wnd->timeLine()->records().size(), 3u);
}

TEST_F(RecordWndDevsim, AReplayIsRecordedByHandIntoItsDayFolder) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(clickAndPlay(ch));
  EXPECT_TRUE(wnd->button("btn_manual_record")->isEnabled());
  wnd->onBtnManualRecordClicked();
  ASSERT_TRUE(wnd->isRecording(ch));
  settle(2000);
  wnd->onBtnManualRecordClicked();
  EXPECT_FALSE(wnd->isRecording(ch));
  ASSERT_EQ(wnd->recordedFiles().size(), 1);
  const BatchPathInfo &r = wnd->recordedFiles().front();
  EXPECT_EQ(r.viewIndex, 0);
  ASSERT_FALSE(r.filePath.isEmpty()) << r.errorText.toStdString();
  EXPECT_TRUE(QFileInfo(r.filePath).size() > 1000);
  EXPECT_TRUE(r.filePath.contains("/" + QDate::currentDate().toString("yyyyMMdd") + "/CH_02/")) << r.filePath.toStdString();
  // A slow speed ends a recording.
  wnd->onBtnManualRecordClicked();
  ASSERT_TRUE(wnd->isRecording(ch));
  wnd->slotMultipleItemClicked("1/2X", -2);
  EXPECT_FALSE(wnd->isRecording(ch));
  EXPECT_FALSE(wnd->button("btn_manual_record")->isEnabled());
}

// A replay recording whose file the disk could not take (a file size limit
// stands in for a full one) has stopped in the recording layer, and the user
// stops it before the view noticed: the stop finds nothing recording, the
// list says the recording failed, and the view no longer shows REC. It went
// on showing REC and its clock for good.
TEST_F(RecordWndDevsim, AReplayRecordingTheDiskCouldNotTakeEndsWithoutRec) {
  addNvr();
  wnd->timing().recordWatchMs = 600000;  // only the user's stop ends it here
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(clickAndPlay(ch));
  auto *vw = wnd->findChild<VideoWnd *>();
  ASSERT_TRUE(vw);
  {
    testenv::FileSizeLimit full(16);
    ASSERT_TRUE(full.active());
    wnd->onBtnManualRecordClicked();
    ASSERT_TRUE(wnd->isRecording(ch));
    EXPECT_TRUE(vw->renderManualRecord(0));
    settle(1500);  // past the next key frame, where the file's start is written
  }
  wnd->onBtnManualRecordClicked();
  EXPECT_FALSE(wnd->isRecording(ch));
  ASSERT_EQ(wnd->recordedFiles().size(), 1);
  EXPECT_TRUE(wnd->recordedFiles().front().filePath.isEmpty());
  EXPECT_EQ(wnd->recordedFiles().front().errorText, "Recording failed");
  EXPECT_FALSE(vw->renderManualRecord(0)) << "REC is shown of a recording that ended";
}

// The recording layer stops a replay recording whose file the disk could
// not take: the view ends it by itself, without the user's stop. REC goes
// off and the window says which recording stopped and why; the next press
// starts a new recording. REC and its clock ran on until the user's stop.
TEST_F(RecordWndDevsim, AReplayRecordingTheLayerStoppedOnAFullDiskEndsAndSaysWhy) {
  addNvr();
  wnd->timing().recordWatchMs = 100;
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(clickAndPlay(ch));
  auto *vw = wnd->findChild<VideoWnd *>();
  ASSERT_TRUE(vw);
  {
    testenv::FileSizeLimit full(16);
    ASSERT_TRUE(full.active());
    wnd->onBtnManualRecordClicked();
    ASSERT_TRUE(wnd->isRecording(ch));
    EXPECT_TRUE(vw->renderManualRecord(0));
    // Past the next key frame, where the file's start is written and refused.
    const bool ended = waitUntil([&] { return !wnd->isRecording(ch); }, 15000);
    full.lift();
    ASSERT_TRUE(ended) << "still recording; REC " << (vw->renderManualRecord(0) ? "shown" : "off") << ", hint '"
                       << wnd->hintText().toStdString() << "'";
  }
  EXPECT_FALSE(vw->renderManualRecord(0)) << "REC is shown of a recording the layer stopped";
  EXPECT_EQ(wnd->hintText().toStdString(),
            "Recording of " + ch->name + " could not start: the disk is full. No file was written.");
  EXPECT_TRUE(wnd->recordedFiles().isEmpty());
  // The next press is a start, not the stop of a recording that ended.
  wnd->onBtnManualRecordClicked();
  EXPECT_TRUE(wnd->isRecording(ch));
  EXPECT_TRUE(vw->renderManualRecord(0));
  wnd->onBtnManualRecordClicked();
  EXPECT_FALSE(wnd->isRecording(ch));
}

// The folder a replay recording writes into (its day folder) is renamed,
// moved to another drive (mv: a copy, then a removal) or removed while it
// records: the layer stops the recording, REC goes off, and the window says
// the folder went and where the file is now (it plays there), or, when no
// name on its drive leads to the folder any more, that it went to another
// drive or was removed with the file (the system does not say which); the
// list shown names the moved file. It said "the file could not be written",
// and the file was listed nowhere; a move to another drive was told as a
// removal.
TEST_F(RecordWndDevsim, AReplayRecordingWhoseFolderIsMovedOrRemovedSaysWhereItsFileIs) {
  addNvr();
  wnd->timing().recordWatchMs = 100;
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(clickAndPlay(ch));
  auto *vw = wnd->findChild<VideoWnd *>();
  ASSERT_TRUE(vw);
  const auto newestFile = [&] {
    QString found;
    QDateTime at;
    QDirIterator it(dir.path(), {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo f(it.next());
      if (f.size() > 2000 && (found.isEmpty() || f.lastModified() > at)) {
        found = f.absoluteFilePath();
        at = f.lastModified();
      }
    }
    return found;
  };
  testenv::OtherDrive other(dir.path());
  if (!other.ok()) GTEST_SKIP() << other.reason().toStdString();
  enum How { Renamed, ToAnotherDrive, Removed };
  int n = 0;
  for (const How how : {Renamed, ToAnotherDrive, Removed}) {
    SCOPED_TRACE(how == Renamed ? "renamed" : how == Removed ? "removed" : "to another drive");
    wnd->hideHint();
    wnd->onBtnManualRecordClicked();
    ASSERT_TRUE(wnd->isRecording(ch));
    QString file;
    ASSERT_TRUE(waitUntil([&] { return !(file = newestFile()).isEmpty(); }, 15000)) << "nothing was written";
    const QString folder = QFileInfo(file).absolutePath();
    QString movedTo = folder + QString(".moved%1").arg(++n);
    if (how == Removed)
      ASSERT_TRUE(QDir(folder).removeRecursively());
    else if (how == ToAnotherDrive)
      ASSERT_TRUE(other.moveHere(folder, &movedTo));
    else
      ASSERT_TRUE(QDir().rename(folder, movedTo));
    ASSERT_TRUE(waitUntil([&] { return !wnd->isRecording(ch); }, 15000))
        << "still recording into a folder that is not where it was";
    EXPECT_FALSE(vw->renderManualRecord(0));
    const std::string told = wnd->hintText().toStdString();
    if (how != Renamed) {
      EXPECT_EQ(told, "Recording of " + ch->name +
                          " stopped: its folder was moved to another drive or removed while it was written, with the "
                          "file written so far.");
      if (how == ToAnotherDrive) {
        const QString there = movedTo + "/" + QFileInfo(file).fileName();
        OL_STREAM_VIDEO_DESC v{};
        OL_STREAM_AUDIO_DESC a{};
        const int fh = OL_Loc_OpenRecordFile(there.toUtf8().constData(), &v, &a);
        EXPECT_GT(fh, 0) << there.toStdString() << ": the copy on the other drive does not play";
        if (fh > 0) OL_Loc_CloseRecordFile(fh);
      }
    } else {
      const QString now = movedTo + "/" + QFileInfo(file).fileName();
      EXPECT_EQ(told, "Recording of " + ch->name + " stopped: its folder was moved or removed. The file is now at " +
                          QDir::toNativeSeparators(now).toStdString() + " and plays up to that moment.");
      OL_STREAM_VIDEO_DESC v{};
      OL_STREAM_AUDIO_DESC a{};
      const int fh = OL_Loc_OpenRecordFile(now.toUtf8().constData(), &v, &a);
      EXPECT_GT(fh, 0) << "the file does not play where it is";
      if (fh > 0) OL_Loc_CloseRecordFile(fh);
      // The results shown name it where it is now.
      ASSERT_EQ(wnd->recordedFiles().size(), 1);
      EXPECT_EQ(QFileInfo(wnd->recordedFiles().front().filePath).absoluteFilePath(), QFileInfo(now).absoluteFilePath());
      EXPECT_TRUE(wnd->findChild<BatchPathDlg *>()->isVisible()) << "the file is not in the list shown";
      ASSERT_TRUE(QDir(movedTo).removeRecursively());
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder was made again at its old place";
  }
}

// A day search the NVR refuses, answers with bytes that cannot be read, or
// never answers (and every answer damaged, the disk check's too): the window
// says "The recordings could not be read" with Retry, the query and the
// calendar stay usable, and Retry once the device answers again plays the day.
TEST_F(RecordWndDevsim, ARecordSearchThatCannotBeReadSaysSoAndRetryPlaysTheDay) {
  addNvr();
  wnd->timing().searchAnswerMs = 2500;
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(ch);
  const struct {
    std::vector<std::string> on, off;
  } cases[] = {
      {{"corrupt-answers NVR1 on"}, {"corrupt-answers NVR1 off"}},
      {{"answer-fail NVR1 search 3001 refuse", "answer-fail NVR1 search 3017 refuse"}, {"answer-fail NVR1 clear"}},
      {{"answer-fail NVR1 search 3001 garble", "answer-fail NVR1 search 3017 garble"}, {"answer-fail NVR1 clear"}},
      {{"answer-fail NVR1 search 3001 silent", "answer-fail NVR1 search 3017 silent"}, {"answer-fail NVR1 clear"}},
  };
  bool first = true;
  auto failBox = [&]() -> QMessageBox * {
    for (QMessageBox *box : wnd->findChildren<QMessageBox *>("record_search_failed"))
      if (box->isVisible()) return box;
    return static_cast<QMessageBox *>(nullptr);
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.on.front());
    for (const std::string &cmd : c.on) sim.control(cmd);
    if (first)
      wnd->clickDevice(ch);
    else
      wnd->onBtnQueryClicked();
    ASSERT_TRUE(waitUntil([&] { return failBox() != nullptr; }, 15000))
        << "no word; hint '" << wnd->hintText().toStdString() << "', records " << wnd->timeLine()->records().size();
    QMessageBox *box = failBox();
    EXPECT_EQ(box->text(), "The recordings could not be read");
    ASSERT_TRUE(box->button(QMessageBox::Retry));
    EXPECT_TRUE(wnd->button("btn_query")->isEnabled());
    EXPECT_TRUE(wnd->findChild<MyCalendar *>()->isEnabled());
    EXPECT_TRUE(wnd->timeLine()->records().empty());
    EXPECT_NE(ch->playState.load(), 0);
    EXPECT_TRUE(wnd->pendingQueries().isEmpty());
    if (first) {
      const QString out = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR", QDir::tempPath());
      box->grab().save(QDir(out).filePath("record_wnd_search_failed.png"));
    }
    first = false;
    for (const std::string &cmd : c.off) sim.control(cmd);
    box->button(QMessageBox::Retry)->click();
    ASSERT_TRUE(waitUntil([&] { return ch->playState.load() == 0 && ch->pictureShown.load(); }, 15000));
    EXPECT_EQ(wnd->timeLine()->records().size(), 3u);
    EXPECT_FALSE(failBox());
  }
}

// A month search the NVR refuses (its answer names no channel) or answers
// with bytes that cannot be read: the calendar shows no marks, the window
// says "The recordings of this month could not be read" with Retry, and
// Retry once the device answers again marks the month shown. The calendar
// stayed blank without a word before.
TEST_F(RecordWndDevsim, AMonthSearchThatFailsSaysSoAndRetryMarksTheMonth) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(ch);
  auto failBox = [&]() -> QMessageBox * {
    for (QMessageBox *box : wnd->findChildren<QMessageBox *>("record_month_failed"))
      if (box->isVisible()) return box;
    return static_cast<QMessageBox *>(nullptr);
  };
  const QDate today = QDate::currentDate(), prev = today.addMonths(-1);
  const struct {
    const char *fault;
    QDate month;  // the month shown when it fails
  } cases[] = {{"answer-fail NVR1 search 3016 refuse", today},
               {"answer-fail NVR1 search 3016 garble", prev},
               // Never answered: it ends at the search deadline.
               {"answer-fail NVR1 search 3016 silent", today.addMonths(-2)}};
  wnd->timing().searchAnswerMs = 2500;
  bool first = true;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fault);
    sim.control(c.fault);
    if (first)
      wnd->clickDevice(ch);
    else
      wnd->findChild<MyCalendar *>()->setCurrentPage(c.month.year(), c.month.month());  // a month not searched yet
    first = false;
    ASSERT_TRUE(waitUntil([&] { return failBox() != nullptr; }, 15000))
        << "no word; calendar month '" << wnd->findChild<MyCalendar *>()->month() << "'";
    QMessageBox *box = failBox();
    EXPECT_EQ(box->text(), "The recordings of this month could not be read");
    EXPECT_TRUE(wnd->findChild<MyCalendar *>()->month().empty()) << wnd->findChild<MyCalendar *>()->month();
    EXPECT_TRUE(wnd->findChild<MyCalendar *>()->isEnabled());
    ASSERT_TRUE(box->button(QMessageBox::Retry));
    sim.control("answer-fail NVR1 clear");
    box->button(QMessageBox::Retry)->click();
    const std::string key = c.month.toString("yyyyMM").toStdString();
    ASSERT_TRUE(waitUntil([&] { return wnd->findChild<MyCalendar *>()->month() == key; }, 15000))
        << "calendar month '" << wnd->findChild<MyCalendar *>()->month() << "'";
    if (c.month == today) EXPECT_TRUE(wnd->findChild<MyCalendar *>()->isMarked(today));
    EXPECT_FALSE(failBox());
  }
}

// ---------------------------------------------------------------------------
// The end of a day's recordings

namespace {

const char *const kEndOfDay = "The playback data has ended";

struct EndOfDaySpeed {
  const char *name;
  int speed;
};
const EndOfDaySpeed kEndOfDaySpeeds[] = {{"1/8X", -8}, {"1/4X", -4}, {"1/2X", -2}, {"1X", 0},  {"2X", 2},
                                         {"4X", 4},    {"8X", 8},    {"16X", 16},  {"32X", 32}};

// Render mode 1 (Direct3D views) and 2 (OpenGL views painting images) and 0 (the shader).
class RecordWndEndOfDay : public RecordWndDevsim, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    modeBefore = currentRenderMode();
    applyRenderMode(GetParam());
    RecordWndDevsim::SetUp();
  }
  void TearDown() override {
    RecordWndDevsim::TearDown();
    applyRenderMode(modeBefore);
  }
  int modeBefore = 2;
};

}  // namespace

// Seeked shortly before the end of the day's last recording (devsim records
// until 24:00) at each speed: the device ends the replay's stream after its
// last picture, and the view stops with the notice, its time line kept; the
// client lives on through the next refreshes of the stopped view.
TEST_P(RecordWndEndOfDay, EverySpeedStopsWithTheNoticeAtTheEndOfTheDay) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-1");
  ASSERT_TRUE(ch);
  const qint64 dayEnd = QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
  bool shot = false;
  for (const EndOfDaySpeed &s : kEndOfDaySpeeds) {
    SCOPED_TRACE(s.name);
    wnd->hideHint();
    if (ch->playState.load() != 0) ASSERT_TRUE(clickAndPlay(ch));
    ASSERT_EQ(wnd->timeLine()->records().size(), 3u);
    // About three seconds of the user's time before the end (two seconds of
    // recording at the slow speeds).
    const qint64 before = s.speed > 0 ? 3000LL * s.speed : 2000;
    wnd->onTimeLineRecordSelected(nullptr, -1, dayEnd - before);
    ASSERT_TRUE(waitUntil([&] { return ch->getPlayTime() > dayEnd - before - 3000 && !wnd->seekPending(ch); }, 15000))
        << "seek: at " << (dayEnd - ch->getPlayTime()) << " ms before the end";
    wnd->slotMultipleItemClicked(s.name, s.speed);
    EXPECT_EQ(ch->speed.load(), s.speed);
    ASSERT_TRUE(waitUntil([&] { return wnd->hintText().startsWith(kEndOfDay); }, 40000))
        << "no notice; " << (dayEnd - ch->getPlayTime()) << " ms before the end, state " << ch->playState.load()
        << ", hint '" << wnd->hintText().toStdString() << "'";
    EXPECT_NE(ch->playState.load(), 0);
    EXPECT_FALSE(ch->isReplay.load());
    EXPECT_EQ(ch->speed.load(), 0);
    EXPECT_FALSE(wnd->button("btn_play")->isChecked());
    EXPECT_EQ(wnd->button("btn_multiple")->text(), "1X");
    EXPECT_EQ(wnd->timeLine()->records().size(), 3u) << "the day's time line stays";
    settle(300);  // a few refreshes of the stopped view
    if (!shot) {
      const QString out = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR", QDir::tempPath());
      wnd->grab().save(QDir(out).filePath(QString("record_wnd_end_of_day_mode%1.png").arg(GetParam())));
      // The notice is a window of its own over the page.
      for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->parentWidget() == wnd.get())
          w->grab().save(QDir(out).filePath(QString("record_wnd_end_of_day_notice%1.png").arg(GetParam())));
      shot = true;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RenderModes, RecordWndEndOfDay, ::testing::Values(0, 1, 2));

// A recorded replay paused with the play button, in each kind of view: the
// counter of its recording stands while the picture stands, and runs on once
// it plays again. It went on counting through the pause.
class RecordWndPausedRecording : public RecordWndEndOfDay {};

TEST_P(RecordWndPausedRecording, TheRecordingsCounterStandsWhileTheReplayIsPaused) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-2");
  ASSERT_TRUE(clickAndPlay(ch));
  wnd->onBtnManualRecordClicked();
  ASSERT_TRUE(wnd->isRecording(ch));
  auto *view = dynamic_cast<QWidget *>(ch->view());
  ASSERT_TRUE(view);
  auto *strip = view->findChild<PlaybackRecordStrip *>();
  ASSERT_TRUE(strip);
  auto *ticker = strip->findChild<QTimer *>();
  ASSERT_TRUE(ticker);
  // Waits for n more ticks of the counter's clock (two a second).
  const auto ticks = [&](int n) {
    QSignalSpy spy(ticker, &QTimer::timeout);
    return waitUntil([&] { return spy.count() >= n; }, 15000);
  };
  ASSERT_TRUE(ticks(3));
  QPushButton *play = wnd->button("btn_play");
  ASSERT_TRUE(play->isChecked());
  play->click();
  ASSERT_EQ(ch->playState.load(), 1) << "paused";
  const int atPause = strip->elapsedSeconds();
  ASSERT_TRUE(ticks(5));
  EXPECT_EQ(strip->elapsedSeconds(), atPause) << "the counter ran through the pause";
  play->click();
  ASSERT_EQ(ch->playState.load(), 0) << "playing again";
  ASSERT_TRUE(ticks(5));
  EXPECT_GT(strip->elapsedSeconds(), atPause) << "the counter stood after the pause";
  wnd->onBtnManualRecordClicked();
  EXPECT_FALSE(wnd->isRecording(ch));
}

INSTANTIATE_TEST_SUITE_P(RenderModes, RecordWndPausedRecording, ::testing::Values(1, 2));

// Searches and their answers on a slow device (every answer 1.5 s late):
// which day, month and device an answer is taken for.
class RecordWndSlowAnswers : public RecordWndDevsim {
 protected:
  // CAM1 logged in and shown, its day and this month searched.
  PlayerDevicePtr showCamera() { return onlineCamera(); }
  void slow(const char *dev) { ASSERT_NE(sim.control(std::string("delay ") + dev + " 1500").find("\"ok\":true"), std::string::npos); }
  static QString dayOf(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).date().toString("yyyyMMdd"); }
};

TEST_F(RecordWndSlowAnswers, TheAnswerForTheDayAskedBeforeIsNotTakenForTheDayAskedNow) {
  PlayerDevicePtr cam = showCamera();
  ASSERT_TRUE(cam);
  slow("CAM1");
  wnd->clickDevice(cam);
  // Today's search goes out at the end of the query delay; its answer is
  // still on its way when the user picks yesterday.
  ASSERT_TRUE(waitUntil([&] { return wnd->pendingQueryTimers() == 0; })) << wnd->pendingQueryTimers() << " timers";
  const QDate yesterday = QDate::currentDate().addDays(-1);
  const QString want = yesterday.toString("yyyyMMdd");
  wnd->findChild<MyCalendar *>()->setSelectedDate(yesterday);
  wnd->onCalendarClicked(yesterday);
  ASSERT_EQ(cam->currentDay, want.toStdString());
  // Until yesterday plays, nothing of another day is listed, drawn or played.
  QString wrong;
  const bool played = waitUntil(
      [&] {
        for (const ArchiveRecordPtr &r : cam->getDayRecords())
          if (dayOf(r->startTime) != want) wrong = "the day list holds a recording of " + dayOf(r->startTime);
        for (const ArchiveRecordPtr &r : wnd->timeLine()->records())
          if (dayOf(r->startTime) != want) wrong = "the time line shows a recording of " + dayOf(r->startTime);
        if (ArchiveRecordPtr r = cam->getCurrentRecord())
          if (dayOf(r->startTime) != want) wrong = "the replay's recording is of " + dayOf(r->startTime);
        return cam->playState.load() == 0 && cam->pictureShown.load() && dayOf(cam->getPlayTime()) == want;
      },
      20000);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.toStdString();
  ASSERT_TRUE(played) << "play time " << dayOf(cam->getPlayTime()).toStdString() << ", state " << cam->playState.load();
  EXPECT_EQ(wnd->timeLine()->records().size(), 3u);
  EXPECT_FALSE(wnd->findChild<QMessageBox *>("record_search_failed"));
}

TEST_F(RecordWndSlowAnswers, AMonthAnsweredAfterThePageMovedOnLeavesTheShownMonthsMarks) {
  PlayerDevicePtr cam = showCamera();
  ASSERT_TRUE(cam);
  ASSERT_TRUE(clickAndPlay(cam));
  const QDate today = QDate::currentDate();
  const std::string month = today.toString("yyyyMM").toStdString();
  ASSERT_TRUE(waitUntil([&] { return wnd->findChild<MyCalendar *>()->month() == month; })) << wnd->findChild<MyCalendar *>()->month();
  slow("CAM1");
  // Last month is asked for; the user is back on this month (from the cache)
  // before its answer comes.
  const QDate prev = today.addMonths(-1);
  const std::string prevKey = prev.toString("yyyyMM").toStdString();
  wnd->findChild<MyCalendar *>()->setCurrentPage(prev.year(), prev.month());
  wnd->findChild<MyCalendar *>()->setCurrentPage(today.year(), today.month());
  ASSERT_EQ(wnd->findChild<MyCalendar *>()->month(), month);
  ASSERT_TRUE(waitUntil([&] { return !cam->getMonthRecordFlags(prevKey.c_str()).empty(); }, 10000))
      << "last month was never answered";
  settle(50);
  EXPECT_EQ(wnd->findChild<MyCalendar *>()->month(), month);
  EXPECT_TRUE(wnd->findChild<MyCalendar *>()->isMarked(today));
  // Shown again, last month comes from what was kept of its answer.
  wnd->findChild<MyCalendar *>()->setCurrentPage(prev.year(), prev.month());
  EXPECT_EQ(wnd->findChild<MyCalendar *>()->month(), prevKey);
}

TEST_F(RecordWndSlowAnswers, TheCalendarShowsNoMarksOfThePreviousDeviceForTheNextOne) {
  PlayerDevicePtr cam = showCamera();
  ASSERT_TRUE(cam);
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-1");
  ASSERT_TRUE(ch);
  ASSERT_TRUE(clickAndPlay(cam));
  const std::string month = QDate::currentDate().toString("yyyyMM").toStdString();
  ASSERT_TRUE(waitUntil([&] { return wnd->findChild<MyCalendar *>()->month() == month; })) << wnd->findChild<MyCalendar *>()->month();
  slow("NVR1");
  wnd->clickDevice(ch);
  ASSERT_EQ(wnd->currentDevice(), ch);
  EXPECT_TRUE(wnd->findChild<MyCalendar *>()->month().empty()) << "the camera's marks stand for the channel";
  // The channel's own month comes with its answer.
  EXPECT_TRUE(waitUntil([&] { return wnd->findChild<MyCalendar *>()->month() == month && !ch->getMonthRecordFlags(month.c_str()).empty(); },
                        15000))
      << wnd->findChild<MyCalendar *>()->month();
}

// A replay the device refuses at its start: the view is freed and the page
// says why (it went black without a word unless the device's answer had a
// text of its own).
class RecordWndRefusedReplay : public RecordWndDevsim, public ::testing::WithParamInterface<FailingReplay> {};

TEST_P(RecordWndRefusedReplay, TheViewIsFreedAndThePageSaysWhy) {
  addNvr();
  PlayerDevicePtr ch = g->findDevice("NVR1-CH-3");
  ASSERT_TRUE(ch);
  ASSERT_NE(sim.control("replay-refuse NVR1 " + std::to_string(GetParam().status)).find("\"ok\":true"),
            std::string::npos);
  wnd->clickDevice(ch);
  ASSERT_TRUE(waitUntil([&] { return wnd->hintText() == QString::fromUtf8(GetParam().hint); }, 15000))
      << "hint \"" << wnd->hintText().toStdString() << "\", state " << ch->playState.load() << ", time line "
      << wnd->timeLine()->records().size();
  EXPECT_EQ(ch->playState.load(), 7);
  EXPECT_FALSE(wnd->viewDevice(0));
  EXPECT_FALSE(wnd->button("btn_play")->isChecked());
  EXPECT_TRUE(wnd->button("btn_query")->isEnabled());

  ASSERT_NE(sim.control("replay-refuse NVR1 0").find("\"ok\":true"), std::string::npos);
  wnd->hideHint();
  wnd->onBtnQueryClicked();
  ASSERT_TRUE(waitUntil([&] { return ch->playState.load() == 0 && ch->pictureShown.load(); }, 15000))
      << "state " << ch->playState.load() << ", view 0 "
      << (wnd->viewDevice(0) ? wnd->viewDevice(0)->id : std::string("none")) << ", hint "
      << wnd->hintText().toStdString() << ", time line " << wnd->timeLine()->records().size();
  EXPECT_TRUE(wnd->hintText().isEmpty()) << wnd->hintText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Statuses, RecordWndRefusedReplay,
                         ::testing::Values(FailingReplay{-1, "Replay failed, unknown reasons"},
                                           FailingReplay{-20, "Replay failed, unknown reasons"},
                                           FailingReplay{-8, "The device support simultaneous playback channels "
                                                             "number is full"}));

// A replay recording whose replay is cut, in each kind of view: the window
// says the recording was interrupted and goes on in a new file, the file
// goes on (<first>_1.mp4 beside the first), and the user's stop lists every
// part, each of which plays. A cut that cannot be mended (the device gone)
// ends the recording with where its file is, and the list names every part.
// The recording ended without a word (a silence) or went on with REC shown
// and nothing written (a lost stream), and its first part was listed nowhere.
class RecordWndRecordingCut : public RecordWndEndOfDay {
 protected:
  // The camera's replay recorded from its first picture on.
  void startRecording() {
    cam = onlineCamera();
    ASSERT_TRUE(cam) << "CAM1 did not come online";
    ASSERT_TRUE(clickAndPlay(cam));
    vw = wnd->findChild<VideoWnd *>();
    ASSERT_TRUE(vw);
    wnd->onBtnManualRecordClicked();
    ASSERT_TRUE(wnd->isRecording(cam));
    ASSERT_TRUE(waitUntil([&] { return files().size() == 1 && QFileInfo(files().front()).size() > 2000; }, 15000))
        << files().join(' ').toStdString();
    first = files().front();
  }
  // The recordings written, by name.
  QStringList files() const {
    QStringList out;
    QDirIterator it(dir.path(), {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QFileInfo(it.next()).absoluteFilePath();
    out.sort();
    return out;
  }
  QString next() const { return QFileInfo(first).absolutePath() + "/" + QFileInfo(first).completeBaseName() + "_1.mp4"; }
  // The part after the cut grows.
  ::testing::AssertionResult goesOn() {
    if (waitUntil([&] { return QFileInfo(next()).size() > 2000; }, 20000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nothing written after the cut: " << files().join(' ').toStdString()
                                         << ", recording " << wnd->isRecording(cam) << ", hint '"
                                         << wnd->hintText().toStdString() << "'";
  }
  // The list the user is shown names every file written, each of which plays.
  void expectEveryPartListed() {
    auto *dlg = wnd->findChild<BatchPathDlg *>();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible()) << "the files are not shown";
    QStringList listed;
    for (const BatchPathInfo &b : wnd->recordedFiles()) {
      EXPECT_TRUE(b.errorText.isEmpty()) << b.errorText.toStdString();
      listed << QFileInfo(b.filePath).absoluteFilePath();
    }
    listed.sort();
    EXPECT_EQ(listed, files()) << listed.join(' ').toStdString();
    EXPECT_EQ(listed, (QStringList{first, next()}));
    for (const QString &f : listed) {
      OL_STREAM_VIDEO_DESC v{};
      OL_STREAM_AUDIO_DESC a{};
      const int fh = OL_Loc_OpenRecordFile(f.toUtf8().constData(), &v, &a);
      EXPECT_GT(fh, 0) << f.toStdString() << " does not play";
      if (fh > 0) OL_Loc_CloseRecordFile(fh);
    }
  }
  std::string interrupted() const {
    return "Recording of " + cam->name +
           " interrupted: its replay stopped. The file so far is saved; recording goes on in a new file when the "
           "replay plays again.";
  }
  PlayerDevicePtr cam;
  VideoWnd *vw = nullptr;
  QString first;
};

TEST_P(RecordWndRecordingCut, ASilentReplayCutsTheRecordingWhichGoesOnInANewFile) {
  ViewClock clock;
  qint64 &ahead = clock.ahead;
  startRecording();
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] {
    const qint64 at = cam->getPlayTime();
    settle(500);
    return cam->getPlayTime() == at;
  }, 10000)) << "pictures go on coming from a held replay stream";
  auto *view = dynamic_cast<QWidget *>(cam->view());
  ASSERT_TRUE(view);
  ahead += 7000;
  settle(300);
  ahead += 61000;
  if (GetParam() == 1) {
    // The Direct3D view waits without starting the replay again: the
    // recording is not cut, and its file goes on after the silence.
    settle(2500);
    EXPECT_TRUE(wnd->isRecording(cam));
    EXPECT_TRUE(vw->renderManualRecord(0));
    const qint64 before = QFileInfo(first).size();
    ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(first).size() > before + 2000; }, 20000));
    wnd->onBtnManualRecordClicked();
    ASSERT_EQ(wnd->recordedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(wnd->recordedFiles().front().filePath).absoluteFilePath(), first);
    EXPECT_EQ(files(), QStringList{first});
    return;
  }
  ASSERT_TRUE(waitUntil([&] {
    view->update();
    return wnd->hintText().toStdString() == interrupted();
  }, 15000)) << "hint '" << wnd->hintText().toStdString() << "', recording " << wnd->isRecording(cam);
  EXPECT_TRUE(wnd->isRecording(cam));
  EXPECT_TRUE(vw->renderManualRecord(0)) << "REC is off of a recording that goes on";
  EXPECT_FALSE(wnd->findChild<BatchPathDlg *>()->isVisible());
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
  ASSERT_TRUE(goesOn());
  wnd->onBtnManualRecordClicked();
  EXPECT_FALSE(wnd->isRecording(cam));
  EXPECT_FALSE(vw->renderManualRecord(0));
  expectEveryPartListed();
}

TEST_P(RecordWndRecordingCut, ALostStreamGoesOnInANewFileAndAnOutageEndsItSayingWhereItsFileIs) {
  startRecording();
  // The connection drops; the replay is started again at once.
  ASSERT_NE(sim.control("drop CAM1").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return wnd->hintText().toStdString() == interrupted(); }, 15000))
      << "hint '" << wnd->hintText().toStdString() << "'";
  ASSERT_TRUE(goesOn());
  EXPECT_TRUE(wnd->isRecording(cam));
  EXPECT_TRUE(vw->renderManualRecord(0));
  // The device loses its power: the replay cannot be started again.
  sim.crash();
  ASSERT_TRUE(waitUntil([&] { return !wnd->isRecording(cam); }, 20000))
      << "still recording with nothing to record; hint '" << wnd->hintText().toStdString() << "'";
  EXPECT_FALSE(vw->renderManualRecord(0)) << "REC is shown of a recording that ended";
  EXPECT_TRUE(wnd->hintText().endsWith(QString::fromStdString("Recording of " + cam->name +
                                                              " stopped: its replay did not start again. The file "
                                                              "written so far is at ") +
                                       QDir::toNativeSeparators(next()) + "."))
      << wnd->hintText().toStdString();
  EXPECT_EQ(wnd->viewDevice(0), nullptr) << "the view waits on a replay that is not there";
  expectEveryPartListed();
}

INSTANTIATE_TEST_SUITE_P(RenderModes, RecordWndRecordingCut, ::testing::Values(0, 1, 2));
