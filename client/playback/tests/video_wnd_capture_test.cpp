// The device playback page's snapshot and recording folders and the writing
// of a captured picture.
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
  // A single-digit month and day, so the expected 20260307 also shows that both are padded to two
  // digits.
  const QDate day(2026, 3, 7);
  struct Case {
    const char *what;
    DeviceFolderInfo dev;
    QString base;
    // Each expected path ends in a slash, so a file name can be appended to it directly.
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

// An empty setting selects a subfolder of the application folder; a configured path comes back
// unchanged.
TEST(ViewCaptureFolders, BasesFallBackToTheApplicationFolder) {
  EXPECT_EQ(viewcapture::pictureBase("", "/app"), "/app/picture");
  EXPECT_EQ(viewcapture::pictureBase("/data/p", "/app"), "/data/p");
  EXPECT_EQ(viewcapture::videoBase("", "/app"), "/app/video");
  EXPECT_EQ(viewcapture::videoBase("/data/v", "/app"), "/data/v");
}

TEST(ViewCaptureFolders, SnapshotNameByFormatAndNoOverwrite) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The trailing slash matters: the expected paths are this folder and the file name simply
  // joined.
  const QString folder = dir.path() + "/";
  const QDateTime when(QDate(2026, 3, 7), QTime(9, 8, 7));
  struct Case {
    int format;
    QString name;
  } cases[] = {{0, "20260307090807.jpg"}, {1, "20260307090807.bmp"}, {2, "20260307090807.yuv"}, {5, "20260307090807"}};
  // Format 5 is outside the known 0 to 2 and yields the bare timestamp with no suffix. Asking for
  // a path creates no file, so these calls do not disturb the collision checks below.
  for (const Case &c : cases) EXPECT_EQ(viewcapture::snapshotPath(folder, when, c.format), folder + c.name);
  // Two snapshots in one second keep both files.
  QFile f(folder + "20260307090807.jpg");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The number goes before the suffix, so the file type stays readable from the name.
  EXPECT_EQ(viewcapture::snapshotPath(folder, when, 0), folder + "20260307090807_1.jpg");
  // Names handed out to snapshots not written yet count as taken too.
  EXPECT_EQ(viewcapture::snapshotPath(folder, when, 0, {folder + "20260307090807_1.jpg"}),
            folder + "20260307090807_2.jpg");
  // No .bmp exists on disk here; the reserved name alone is enough to move on to _1.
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
  // 4 x 2 luma bytes plus two chroma planes of 2 x 1 bytes: 8 + 2 + 2 = 12.
  fb->capacity = 12;
  fb->used = 12;
  fb->data = CMemoryCtrl::getInstance()->allocMem(12);
  // Luma 200 with neutral chroma 128 is a plain light grey. The cast is needed because 200 does
  // not fit a signed char.
  for (int i = 0; i < 8; ++i) fb->data[i] = static_cast<char>(200);
  for (int i = 8; i < 12; ++i) fb->data[i] = static_cast<char>(128);
  return fb;
}

TEST(ViewCaptureWrite, RawPictureIsWrittenWholeBesideAnOlderFileOfItsName) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/shot.yuv";
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(100, 'x'));  // an older, longer file of the same name
  // Closing flushes the 100 bytes, so the older file is complete on disk before the snapshot is
  // written.
  old.close();
  auto fb = smallPicture();
  SavedFile saved;
  ASSERT_TRUE(viewcapture::writeSnapshot(path, *fb, nullptr, &saved));
  // The writer resolves a clash itself and counts from _2, whereas snapshotPath starts at _1. The
  // real location is known only from the SavedFile, not from the path passed in.
  EXPECT_EQ(saved.path, dir.path() + "/shot_2.yuv");
  QFile f(saved.path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A .yuv file is the 12 buffer bytes as they are, with no header.
  EXPECT_EQ(f.readAll(), QByteArray(fb->data, fb->used));
  EXPECT_EQ(QFileInfo(path).size(), 100) << "the older file was written over";
}

TEST(ViewCaptureWrite, FormatComesFromTheSuffixNotFromFolderNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/yuval/Pictures"));
  // The folder name contains "yuv" on purpose: a search for it in the whole path would choose the
  // raw format.
  const QString path = dir.path() + "/yuval/Pictures/shot.jpg";
  auto fb = smallPicture();
  ASSERT_TRUE(viewcapture::writeSnapshot(path, *fb));
  QImage img(path);
  ASSERT_FALSE(img.isNull()) << "a JPEG, not raw bytes";
  EXPECT_EQ(img.size(), QSize(4, 2));
}

TEST(ViewCaptureWrite, FailuresReportedNotSilent) {
  QTemporaryDir dir;
  // A default FrameBuffer holds no picture, so both the raw and the encoded branch must refuse it.
  FrameBuffer empty;
  EXPECT_FALSE(viewcapture::writeSnapshot(dir.path() + "/a.yuv", empty));
  EXPECT_FALSE(viewcapture::writeSnapshot(dir.path() + "/a.jpg", empty));
  // A valid picture, which leaves the missing folder as the one reason to fail: writeSnapshot does
  // not create folders.
  auto fb = smallPicture();
  EXPECT_FALSE(viewcapture::writeSnapshot(dir.path() + "/missing/folder/a.jpg", *fb));
  // A refused raw write must not leave an empty file behind.
  EXPECT_FALSE(QFile::exists(dir.path() + "/a.yuv"));
}

TEST(ViewCaptureWrite, FrameImageOwnsItsPixels) {
  auto fb = smallPicture();
  // Read after the picture took its own block, so only memory kept by the conversion could lower
  // the later figure.
  const int64_t before = CMemoryCtrl::getInstance()->freeBytes();
  QImage img = viewcapture::frameImage(*fb);
  ASSERT_FALSE(img.isNull());
  // The conversion's pool block went back at once; the image is its own copy.
  EXPECT_GE(CMemoryCtrl::getInstance()->freeBytes(), before);
  // Drops the last reference to the frame, so the pixel reads below depend on the image's own
  // memory.
  fb.reset();
  EXPECT_EQ(img.width(), 4);
  EXPECT_EQ(img.pixel(0, 0), img.copy().pixel(0, 0));
}

}  // namespace
