// The device playback page's snapshot and recording folders, the writing of a
// captured picture, the request bookkeeping, the views an operation acts on,
// the seek watch and the surface update's reading of the views.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include "core/memory_ctrl.h"
#include "playback/video_wnd.h"

namespace {

using viewcapture::DeviceFolderInfo;

// ---- folders ------------------------------------------------------------------

TEST(ViewCaptureFolders, DayFolderByDeviceKind) {
  const QDate day(2026, 3, 7);
  struct Case {
    const char *what;
    DeviceFolderInfo dev;
    QString base;
    QString expected;
  } cases[] = {
      {"camera by address", {0, "cam1", "192.168.1.20", -1, false}, "/pics", "/pics/192.168.1.20/20260307/"},
      {"NVR channel 3", {1, "nvr-CH-3", "10.0.0.5:9000", 2, false}, "/pics/", "/pics/10.0.0.5_9000/20260307/CH_03/"},
      {"several-channel camera", {0, "multi", "10.0.0.6", 1, true}, "/pics", "/pics/10.0.0.6/20260307/CH_02/"},
      {"cloud camera", {2, "778812", "", -1, false}, "/pics", "/pics/778812/20260307/"},
      {"cloud NVR channel", {3, "778899-CH-12", "", 11, false}, "/pics", "/pics/778899/20260307/CH_12/"},
      {"backslash base", {0, "c", "h", -1, false}, "C:\\pics\\", "C:\\pics\\h/20260307/"},
      // An address or id is one folder inside the base, never a path.
      {"address with separators", {0, "x", "../../etc/cron.d", -1, false}, "/pics", "/pics/_.._etc_cron.d/20260307/"},
      {"IPv6 address", {8, "x", "fe80::1", -1, false}, "/pics", "/pics/fe80__1/20260307/"},
      {"dot-dot id", {2, "..", "", -1, false}, "/pics", "/pics/unknown/20260307/"},
  };
  for (const Case &c : cases) EXPECT_EQ(viewcapture::dayFolder(c.base, c.dev, day), c.expected) << c.what;
}

TEST(ViewCaptureFolders, BasesFallBackToTheApplicationFolder) {
  EXPECT_EQ(viewcapture::pictureBase("", "/app"), "/app/picture");
  EXPECT_EQ(viewcapture::pictureBase("/data/p", "/app"), "/data/p");
  EXPECT_EQ(viewcapture::videoBase("", "/app"), "/app/video");
  EXPECT_EQ(viewcapture::videoBase("/data/v", "/app"), "/data/v");
}

TEST(ViewCaptureFolders, SnapshotNameByFormatAndNoOverwrite) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/";
  const QDateTime when(QDate(2026, 3, 7), QTime(9, 8, 7));
  struct Case {
    int format;
    QString name;
  } cases[] = {{0, "20260307090807.jpg"}, {1, "20260307090807.bmp"}, {2, "20260307090807.yuv"}, {5, "20260307090807"}};
  for (const Case &c : cases) EXPECT_EQ(viewcapture::snapshotPath(folder, when, c.format), folder + c.name);
  // Two snapshots in one second keep both files.
  QFile f(folder + "20260307090807.jpg");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(viewcapture::snapshotPath(folder, when, 0), folder + "20260307090807_1.jpg");
  // Names handed out to snapshots not written yet count as taken too.
  EXPECT_EQ(viewcapture::snapshotPath(folder, when, 0, {folder + "20260307090807_1.jpg"}),
            folder + "20260307090807_2.jpg");
  EXPECT_EQ(viewcapture::snapshotPath(folder, when, 1, {folder + "20260307090807.bmp"}),
            folder + "20260307090807_1.bmp");
}

// ---- writing a picture ------------------------------------------------------------

// A 4 x 2 three-plane picture in a pool block.
std::shared_ptr<FrameBuffer> smallPicture() {
  auto fb = std::make_shared<FrameBuffer>();
  fb->format = 1;
  fb->width = 4;
  fb->height = 2;
  fb->pitch[0] = 4;
  fb->pitch[1] = 2;
  fb->pitch[2] = 2;
  fb->capacity = 12;
  fb->used = 12;
  fb->data = CMemoryCtrl::getInstance()->allocMem(12);
  for (int i = 0; i < 8; ++i) fb->data[i] = static_cast<char>(200);
  for (int i = 8; i < 12; ++i) fb->data[i] = static_cast<char>(128);
  return fb;
}

TEST(ViewCaptureWrite, RawPictureIsWrittenWholeWithoutAStaleTail) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/shot.yuv";
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(100, 'x'));  // an older, longer file of the same name
  old.close();
  auto fb = smallPicture();
  ASSERT_TRUE(viewcapture::writeSnapshot(path, *fb));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(bytes, QByteArray(fb->data, fb->used));
}

TEST(ViewCaptureWrite, FormatComesFromTheSuffixNotFromFolderNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/yuval/Pictures"));
  const QString path = dir.path() + "/yuval/Pictures/shot.jpg";
  auto fb = smallPicture();
  ASSERT_TRUE(viewcapture::writeSnapshot(path, *fb));
  QImage img(path);
  ASSERT_FALSE(img.isNull()) << "a JPEG, not raw bytes";
  EXPECT_EQ(img.size(), QSize(4, 2));
}

TEST(ViewCaptureWrite, FailuresReportedNotSilent) {
  QTemporaryDir dir;
  FrameBuffer empty;
  EXPECT_FALSE(viewcapture::writeSnapshot(dir.path() + "/a.yuv", empty));
  EXPECT_FALSE(viewcapture::writeSnapshot(dir.path() + "/a.jpg", empty));
  auto fb = smallPicture();
  EXPECT_FALSE(viewcapture::writeSnapshot(dir.path() + "/missing/folder/a.jpg", *fb));
  EXPECT_FALSE(QFile::exists(dir.path() + "/a.yuv"));
}

TEST(ViewCaptureWrite, FrameImageOwnsItsPixels) {
  auto fb = smallPicture();
  const int64_t before = CMemoryCtrl::getInstance()->freeBytes();
  QImage img = viewcapture::frameImage(*fb);
  ASSERT_FALSE(img.isNull());
  // The conversion's pool block went back at once; the image is its own copy.
  EXPECT_GE(CMemoryCtrl::getInstance()->freeBytes(), before);
  fb.reset();
  EXPECT_EQ(img.width(), 4);
  EXPECT_EQ(img.pixel(0, 0), img.copy().pixel(0, 0));
}

// ---- request bookkeeping ------------------------------------------------------------

TEST(ViewCaptureBatch, CompleteExactlyAtTheExpectedCount) {
  viewcapture::CaptureBatch b;
  b.begin(4);
  std::vector<bool> completes;
  for (int v = 0; v < 4; ++v) {
    BatchPathInfo i;
    i.viewIndex = v;
    i.filePath = QString("/p/%1.jpg").arg(v);
    completes.push_back(v == 2 ? b.addFailure(v, "Failed to create file directory") : b.add(i));
  }
  EXPECT_EQ(completes, (std::vector<bool>{false, false, false, true}));
  ASSERT_EQ(b.results().size(), 4);
  EXPECT_TRUE(b.results()[2].filePath.isEmpty());
  EXPECT_EQ(b.results()[2].errorText, "Failed to create file directory");
  // A late result of the same request does not complete it again.
  EXPECT_FALSE(b.addFailure(3, "x"));
  b.begin(1);
  EXPECT_TRUE(b.results().isEmpty());
  EXPECT_TRUE(b.addFailure(0, "x"));
}

TEST(ViewCapturePreview, FirstPictureOfAStartedRecordingIsItsPreview) {
  viewcapture::PreviewStore s;
  QImage red(2, 2, QImage::Format_RGB888);
  red.fill(Qt::red);
  EXPECT_FALSE(s.offer(0, red)) << "no recording asked for one";
  s.setWanted(true);
  EXPECT_FALSE(s.offer(0, red)) << "none pending";
  s.expect(0);
  s.expect(1);
  struct Step {
    int view;
    bool kept;
  } steps[] = {{0, true}, {0, false}, {4, false}, {-1, false}, {1, true}, {2, false}};
  for (const Step &st : steps) EXPECT_EQ(s.offer(st.view, red), st.kept) << st.view;
  EXPECT_TRUE(s.has(0));
  EXPECT_FALSE(s.preview(1).isNull());
  // A new recording click drops the old preview.
  s.expect(0);
  EXPECT_FALSE(s.has(0));
  s.setWanted(false);
  EXPECT_FALSE(s.offer(0, red)) << "a plain capture after the recording is saved";
}

// ---- target sets ------------------------------------------------------------

TEST(ViewEventsTargets, SurfaceAndSelectionTargets) {
  auto a = PlayerDevice::create(), b = PlayerDevice::create(), c = PlayerDevice::create();
  const viewevents::ViewDevices views{{0, a}, {1, b}};
  struct Case {
    const char *what;
    bool sync;
    int curIndex;
    PlayerDevicePtr cur;
    std::vector<int> surface, selection;
  } cases[] = {
      {"single view", false, 1, b, {1}, {1}},
      {"synchronous", true, 1, b, {0, 1}, {0, 1}},
      {"synchronous, selected view not playing", true, 3, c, {0, 1}, {0, 1, 3}},
      {"single, no view selected", false, -1, nullptr, {-1}, {}},
  };
  for (const Case &cs : cases) {
    std::vector<int> s, sel;
    for (const auto &e : viewevents::surfaceTargets(cs.sync, views, cs.curIndex, cs.cur)) s.push_back(e.first);
    for (const auto &e : viewevents::selectionTargets(cs.sync, views, cs.curIndex, cs.cur)) sel.push_back(e.first);
    EXPECT_EQ(s, cs.surface) << cs.what;
    EXPECT_EQ(sel, cs.selection) << cs.what;
  }
}

// ---- seek watch ---------------------------------------------------------------

TEST(ViewEventsSeekWatch, FollowUpEveryFiveSecondsUntilReachedOrGivenUp) {
  const qint64 target = 1'000'000'000;
  struct Case {
    const char *what;
    qint64 playTime;
    int speed;
    quint32 now;  // the watch was started at 10000
    bool pending, reseek;
    qint64 newTarget;
    bool stillActive;
  } cases[] = {
      {"reached (within 5 s)", target + 4999, 0, 11000, false, false, 0, false},
      {"not yet, too early to seek again", target + 60000, 0, 15000, true, false, 0, true},
      {"seek again at 1X", target + 60000, 0, 16000, true, true, target + 6000, true},
      {"seek again at 4X", target - 60000, 4, 16000, true, true, target + 24000, true},
      {"seek again at 1/2X", target - 60000, -2, 16000, true, true, target + 3000, true},
  };
  for (const Case &c : cases) {
    viewevents::SeekWatch w;
    w.start(10000, target);
    const viewevents::SeekCheck r = viewevents::checkSeekProgress(w, c.playTime, c.speed, c.now);
    EXPECT_EQ(r.pending, c.pending) << c.what;
    EXPECT_EQ(r.reseek, c.reseek) << c.what;
    if (c.reseek) EXPECT_EQ(r.target, c.newTarget) << c.what;
    EXPECT_EQ(w.active(), c.stillActive) << c.what;
  }
  // A device that never gets there is sought again three times, then left.
  viewevents::SeekWatch w;
  w.start(10000, target);
  int reseeks = 0;
  quint32 now = 10000;
  for (int i = 0; i < 10 && w.active(); ++i) {
    now += 5001;
    if (viewevents::checkSeekProgress(w, target - 600000, 0, now).reseek) ++reseeks;
  }
  EXPECT_EQ(reseeks, 3);
  EXPECT_FALSE(w.active());
  viewevents::SeekWatch idle;
  EXPECT_FALSE(viewevents::checkSeekProgress(idle, 0, 0, 99999).pending);
}

// ---- surface update -------------------------------------------------------------

TEST(ViewEventsSurface, PlayTimesAndRecordingAlignment) {
  using S = viewevents::SurfaceSample;
  struct Case {
    const char *what;
    std::vector<S> samples;
    bool sync, seekPending;
    int shown;
    qint64 earliest, current;
    std::vector<int> start;
  } cases[] = {
      {"view 0 records, view 1 not", {{0, true, true, true, 500}, {1, true, false, false, 400}}, true, false, 2, 400, 500,
       {1}},
      {"both record", {{0, true, true, true, 500}, {1, true, true, false, 400}}, true, false, 2, 400, 500, {}},
      {"neither records", {{0, true, false, true, 500}, {1, true, false, false, 400}}, true, false, 2, 400, 500, {}},
      {"seek pending", {{0, true, true, true, 500}, {1, true, false, false, 400}}, true, true, 2, 400, 500, {}},
      {"not synchronous", {{0, true, true, true, 500}, {1, true, false, false, 400}}, false, false, 2, 400, 500, {}},
      {"no picture yet", {{2, false, false, true, 900}, {3, true, true, false, 700}}, true, false, 1, 700, 0, {}},
      {"nothing shown", {{0, false, false, true, 1}}, true, false, 0, 0, 0, {}},
  };
  for (const Case &c : cases) {
    const viewevents::SurfaceResult r = viewevents::surfaceUpdate(c.samples, c.sync, c.seekPending);
    EXPECT_EQ(r.shown, c.shown) << c.what;
    EXPECT_EQ(r.earliest, c.earliest) << c.what;
    EXPECT_EQ(r.current, c.current) << c.what;
    EXPECT_EQ(r.startRecording, c.start) << c.what;
  }
}

}  // namespace
