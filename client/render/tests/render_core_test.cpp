// Placement, the picture slot, snapshots and the render switches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "testenv/file_size_limit.h"
#include "render/frame_slot.h"
#include "render/placement.h"
#include "render/render_switches.h"
#include "render_test_util.h"

namespace {

TEST(Placement, OpenGlModes) {
  struct Case {
    int mode, W, H, w, h;
    float zoom;
    int ox, oy;
    Placement expect;
  } cases[] = {
      // The playback example: 1280 x 720 view (kept as 1279 x 719), 704 x 576 picture.
      {4, 1279, 719, 704, 576, 1.0f, 0, 0, {true, 200, 0, 878, 719}},
      {4, 1279, 719, 704, 576, 0.5f, 10, 20, {true, 210, 20, 439, 359}},
      {1, 1279, 719, 704, 576, 1.0f, 0, 0, {true, 201, 1, 876, 717}},
      {1, 400, 719, 704, 576, 1.0f, 0, 0, {true, 1, 196, 398, 325}},
      {3, 639, 479, 352, 288, 1.0f, 0, 0, {true, 0, 0, 639, 479}},
      {0, 639, 479, 352, 288, 1.0f, 0, 0, {true, 143, 95, 352, 288}},  // natural size, centred
      {2, 300, 200, 352, 288, 1.0f, 0, 0, {true, 0, 0, 300, 200}},     // larger than the view: cut
      {5, 300, 200, 352, 288, 1.0f, 0, 0, {false, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Placement p = placePicture(c.mode, c.W, c.H, c.w, c.h, c.zoom, c.ox, c.oy);
    EXPECT_EQ(c.expect.placed, p.placed) << "mode " << c.mode;
    if (!p.placed) continue;
    EXPECT_EQ(c.expect.rect(), p.rect()) << "mode " << c.mode << " W " << c.W;
  }
}

TEST(Placement, BackBufferModes) {
  // A 640 x 360 window over a 352 x 288 picture: fitted, the picture keeps its
  // look after the back buffer is stretched over the window.
  const BackBufferRect fit = placeInBackBuffer(1, 640, 360, 352, 288);
  ASSERT_TRUE(fit.placed);
  const double rx = 640.0 / 352, ry = 360.0 / 288, s = std::min(rx, ry);
  EXPECT_EQ(static_cast<long>((640 - 352 * s) / rx / 2), fit.left);
  EXPECT_EQ(0, fit.top);
  // On screen the placed part is as wide as the picture scaled by s.
  EXPECT_NEAR(352 * s, (fit.right - fit.left) * rx, rx + 1);
  const BackBufferRect paved = placeInBackBuffer(3, 640, 360, 352, 288);
  EXPECT_EQ(0, paved.left);
  EXPECT_EQ(352, paved.right);
  EXPECT_EQ(288, paved.bottom);
  const BackBufferRect half = placeInBackBuffer(4, 640, 360, 352, 288, 0.5f);
  EXPECT_EQ(fit.left, half.left);
  EXPECT_NEAR((fit.right - fit.left) / 2.0, half.right - half.left, 1);
  EXPECT_FALSE(placeInBackBuffer(7, 640, 360, 352, 288).placed);
}

TEST(PictureStep, KeepsWhatTheAreaCanShow) {
  struct Case {
    int pw, ph, aw, ah, step;
  };
  const Case cases[] = {
      {1920, 1080, 175, 98, 4},   // 64 panes: capped at 4
      {1920, 1080, 640, 360, 3},  // 640 x 360 kept
      {1920, 1080, 960, 540, 2},
      {1920, 1080, 961, 540, 1},  // not under half the picture
      {1280, 720, 0, 0, 1},       // area not known yet
      {1282, 722, 600, 360, 1},   // 641 x 361 is odd: whole
      {704, 576, 170, 140, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pictureStep(c.pw, c.ph, c.aw, c.ah), c.step) << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah;
}

TEST(FrameSlot, NewestWinsAndTheOlderIsFreed) {
  rt::TestPicture a(32, 16, false, rt::kRed, rt::kRed), b(32, 16, false, rt::kBlue, rt::kBlue);
  FrameSlot slot;
  FrameBufferPtr first = makeFrameBuffer(a.frame(), 1);
  ASSERT_TRUE(first);
  std::weak_ptr<FrameBuffer> watch = first;
  slot.put(std::move(first));
  slot.put(makeFrameBuffer(b.frame(), 1));
  EXPECT_TRUE(watch.expired()) << "a picture never drawn is freed when replaced";
  bool isNew = false;
  FrameBufferPtr got = slot.take(&isNew);
  EXPECT_TRUE(isNew);
  ASSERT_TRUE(got);
  EXPECT_EQ(static_cast<char>(rt::kBlue.y), got->data[0]);
  slot.take(&isNew);
  EXPECT_FALSE(isNew) << "a repaint without a new picture draws none";
  EXPECT_TRUE(slot.current()) << "the picture stays for the mask editor";
}

TEST(FrameSlot, TheCopyOwnsItsPixels) {
  // A paused pane keeps showing what it copied, whatever the decoder does
  // with its buffers afterwards.
  rt::TestPicture pic(32, 16, true, rt::kRed, rt::kBlue);
  FrameBufferPtr copy = makeFrameBuffer(pic.frame(), 0);
  ASSERT_TRUE(copy);
  pic.scribble();
  EXPECT_EQ(static_cast<char>(rt::kRed.y), copy->data[0]);
  EXPECT_EQ(1, yuvStyleOf(rt::TestPicture(8, 8, false, rt::kRed, rt::kRed).frame()));
  EXPECT_EQ(0, yuvStyleOf(pic.frame()));
}

TEST(Snapshot, OnlyTheYuvSuffixMakesARawDump) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath("yuval"));
  rt::TestPicture pic(32, 16, false, rt::kRed, rt::kBlue);
  FrameBufferPtr copy = makeFrameBuffer(pic.frame(), 1);
  ASSERT_TRUE(copy);

  // A folder whose name holds "yuv" still gets a picture.
  const QString png = dir.path() + "/yuval/shot.png";
  bool raw = true;
  EXPECT_TRUE(saveSnapshot(*copy, png, &raw));
  EXPECT_FALSE(raw);
  QImage img(png);
  ASSERT_FALSE(img.isNull());
  EXPECT_TRUE(rt::isRedish(img.pixel(2, 2)));
  EXPECT_TRUE(rt::isBlueish(img.pixel(30, 2)));

  // ".yuv" (any case) writes the planes; an older file of the name stays
  // as it was and the dump takes the next free name.
  const QString dump = dir.path() + "/frame.YUV";
  {
    QFile old(dump);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
  }
  SavedFile saved;
  EXPECT_TRUE(saveSnapshot(*copy, dump, &raw, nullptr, &saved));
  EXPECT_TRUE(raw);
  EXPECT_EQ(100000, QFileInfo(dump).size());
  EXPECT_EQ(saved.path, dir.path() + "/frame_2.YUV");
  EXPECT_EQ(32 * 16 * 3 / 2, QFileInfo(saved.path).size());
  EXPECT_FALSE(saveSnapshot(*copy, dir.path() + "/no/such/folder/x.png", &raw));
}

// A snapshot asked with its folder's descriptor is written into that very
// folder: a link put at the folder's path since the ask (to a user's
// folder) gets nothing.
TEST(Snapshot, ASnapshotAskedWithItsFolderIsWrittenThereWhateverItsPathLeadsTo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath("day"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("users"));
  rt::TestPicture pic(32, 16, false, rt::kRed, rt::kBlue);
  FrameBufferPtr copy = makeFrameBuffer(pic.frame(), 1);
  ASSERT_TRUE(copy);
  int error = 0;
  SnapshotRequests requests;
  for (const char *name : {"shot.jpg", "frame.yuv"})
    requests.ask(dir.path() + "/day/" + name,
                 std::make_shared<const os::ownfiles::Fd>(os::ownfiles::openFolder(dir.path() + "/day", &error)));
  ASSERT_TRUE(QDir(dir.path()).rename("day", "day-aside"));
  ASSERT_TRUE(QFile::link(dir.path() + "/users", dir.path() + "/day"));
  const QList<SnapshotRequests::Request> taken = requests.takeRequests();
  ASSERT_EQ(taken.size(), 2);
  for (const SnapshotRequests::Request &r : taken) {
    SCOPED_TRACE(r.path.toStdString());
    ASSERT_TRUE(r.folder && r.folder->ok());
    SavedFile saved;
    EXPECT_TRUE(saveSnapshot(*copy, r.path, nullptr, nullptr, &saved, r.folder->get()));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/day-aside/" + QFileInfo(r.path).fileName()));
  }
  EXPECT_TRUE(QDir(dir.path() + "/users").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
      << QDir(dir.path() + "/users").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(",").toStdString();
}

// A disk that cannot take the picture (a file size limit stands in for a
// full one): the snapshot is reported failed and leaves no file, not an
// empty or cut one; an older file of that name stays as it was.
TEST(Snapshot, AFullDiskLeavesNoFileAndReportsTheFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  rt::TestPicture pic(320, 180, false, rt::kRed, rt::kBlue);
  FrameBufferPtr copy = makeFrameBuffer(pic.frame(), 1);
  ASSERT_TRUE(copy);
  const QString kept = dir.path() + "/kept.png";
  ASSERT_TRUE(saveSnapshot(*copy, kept, nullptr));
  const QByteArray keptBytes = [&] {
    QFile f(kept);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  testenv::FileSizeLimit small(64);  // less than any picture or plane dump
  ASSERT_TRUE(small.active());
  bool raw = false;
  SnapshotFailure why[4] = {};
  const bool png = saveSnapshot(*copy, dir.path() + "/Capture1_x.png", &raw, &why[0]);
  const bool jpg = saveSnapshot(*copy, dir.path() + "/Capture1_y.jpg", &raw, &why[1]);
  const bool yuv = saveSnapshot(*copy, dir.path() + "/Capture1_z.yuv", &raw, &why[2]);
  const bool over = saveSnapshot(*copy, kept, &raw, &why[3]);
  small.lift();
  EXPECT_FALSE(png);
  EXPECT_FALSE(jpg);
  EXPECT_FALSE(yuv);
  EXPECT_FALSE(over);
  for (SnapshotFailure w : why) EXPECT_EQ(w, SnapshotFailure::DiskFull) << "told as: " << snapshotFailureText(w).toStdString();
  const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left, QStringList{"kept.png"}) << left.join(' ').toStdString();
  QFile f(kept);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), keptBytes);
}

// A snapshot that cannot be written says why, in words the user reads: the
// folder is gone (or a file stands where it should be), it may not be
// written to, or there is no picture.
TEST(Snapshot, AFailedSnapshotSaysWhy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  rt::TestPicture pic(32, 16, false, rt::kRed, rt::kBlue);
  FrameBufferPtr copy = makeFrameBuffer(pic.frame(), 1);
  ASSERT_TRUE(copy);
  ASSERT_TRUE(QDir(dir.path()).mkpath("locked"));
  QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
  {
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const FrameBuffer empty;
  struct Case {
    const char* name;
    const FrameBuffer& picture;
    QString path;
    SnapshotFailure expected;
    const char* told;
  } cases[] = {
      {"folder gone", *copy, dir.filePath("gone/x.jpg"), SnapshotFailure::FolderMissing,
       "The picture folder does not exist."},
      {"file for a folder", *copy, dir.filePath("plain/x.yuv"), SnapshotFailure::FolderMissing,
       "The picture folder does not exist."},
      {"locked folder", *copy, dir.filePath("locked/x.png"), SnapshotFailure::NotWritable,
       "The picture folder cannot be written to."},
      {"no picture", empty, dir.filePath("x.jpg"), SnapshotFailure::NoPicture, "There is no picture to capture yet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Root writes into any folder: the locked one says nothing then.
    if (c.expected == SnapshotFailure::NotWritable && ::geteuid() == 0) continue;
    SnapshotFailure why = SnapshotFailure::Unknown;
    EXPECT_FALSE(saveSnapshot(c.picture, c.path, nullptr, &why));
    EXPECT_EQ(why, c.expected);
    EXPECT_EQ(snapshotFailureText(why).toStdString(), c.told);
    EXPECT_FALSE(QFileInfo::exists(c.path));
  }
  QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(RenderSwitches, FromTheRenderMode) {
  applyRenderMode(0);
  EXPECT_FALSE(renderWithDirect3D);
  EXPECT_FALSE(renderFrameImage);
  applyRenderMode(1);
  EXPECT_TRUE(renderWithDirect3D);
  EXPECT_FALSE(renderFrameImage);
  applyRenderMode(7);
  EXPECT_EQ(2, currentRenderMode());
  applyRenderMode(2);
}

}  // namespace
