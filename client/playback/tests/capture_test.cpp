// Snapshot names and folders, and writing them: a safe folder from the name a
// device reports, the format by extension, truncation, no overwrite.
#include <functional>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "playback/capture_files.h"

using namespace capturefiles;

// The rows fix the order of the rules. In "../../etc" the slashes become '_', giving ".._.._etc",
// and the leading dots then go, leaving "_.._etc". A name of dots alone has nothing left and
// becomes "unknown"; 100 characters are cut to 60.
TEST(CaptureFiles, SafeFolderNameTable) {
  struct Case {
    QString in, out;
  } cases[] = {
      {"CAM1", "CAM1"},
      {"Front door 2", "Front door 2"},
      {"../../etc", "_.._etc"},
      {"..", "unknown"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {QString("x") + QChar(1) + "y", "x_y"},
      {"  .hidden", "hidden"},
      {"", "unknown"},
      {QString(100, 'n'), QString(60, 'n')},
      {QString::fromUtf8("摄像机"), QString::fromUtf8("摄像机")},
  };
  for (const Case &c : cases) EXPECT_EQ(safeFolderName(c.in), c.out) << c.in.toStdString();
}

TEST(CaptureFiles, FolderAndNameExamples) {
  const QDateTime when(QDate(2024, 5, 1), QTime(12, 30, 45));
  // The expected paths hold only while no such file exists under /pic, since a taken name gets a
  // number.
  EXPECT_EQ(captureFilePath(captureFolder("/pic/", "CAM1", false, 0), when, kJpeg), "/pic/CAM1/20240501123045.jpg");
  // The channel index counts from 0 and the folder from 1 with two digits, so 2 gives CH_03. The
  // base may come with or without its closing slash.
  EXPECT_EQ(captureFilePath(captureFolder("/pic", "NVR1", true, 2), when, kJpeg),
            "/pic/NVR1/CH_03/20240501123045.jpg");
  EXPECT_EQ(extensionOf(kBmp), ".bmp");
  EXPECT_EQ(extensionOf(kRawYuv), ".yuv");
  EXPECT_EQ(extensionOf(7), "");
  // A hostile name stays inside the picture folder.
  EXPECT_EQ(captureFolder("/pic/", "../../home", false, 0), "/pic/_.._home/");
}

TEST(CaptureFiles, TwoInOneSecondDoNotOverwrite) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/";
  const QDateTime when(QDate(2024, 5, 1), QTime(12, 30, 45));
  const QString first = captureFilePath(folder, when, kJpeg);
  // This write is what makes the name taken: the second call, for the same second, finds the file
  // there and adds _1.
  ASSERT_TRUE(writeRawFile(first, "x", 1));
  const QString second = captureFilePath(folder, when, kJpeg);
  EXPECT_NE(first, second);
  EXPECT_EQ(second, folder + "20240501123045_1.jpg");
}

// Anything at the name (as lstat sees it) makes the name taken: a dangling
// link too, which a look that follows links takes for free.
TEST(CaptureFiles, ANameWhereAnythingIsGetsTheNextNumber) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/";
  const QDateTime when(QDate(2024, 5, 1), QTime(12, 30, 45));
  const QString name = folder + "20240501123045.jpg";
  struct Case {
    const char *what;
    std::function<bool()> put;
    const char *expected;
  } cases[] = {
      {"nothing", [] { return true; }, "20240501123045.jpg"},
      {"a dangling link", [&] { return QFile::link(dir.path() + "/gone.jpg", name); }, "20240501123045_1.jpg"},
      {"a link to a file", [&] { return QFile::link(dir.path() + "/users.txt", name); }, "20240501123045_1.jpg"},
      {"a folder", [&] { return QDir().mkdir(name); }, "20240501123045_1.jpg"},
  };
  {
    // The file has to exist before the rows run, or "a link to a file" would be one more dangling
    // link. The block closes it again.
    QFile users(dir.path() + "/users.txt");
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the row before put there: remove() takes a link without touching its target,
    // rmdir() takes the folder. The call that does not fit fails, which is expected, so neither
    // result is checked.
    QFile::remove(name);
    QDir().rmdir(name);
    ASSERT_TRUE(c.put());
    EXPECT_EQ(captureFilePath(folder, when, kJpeg).toStdString(), (folder + c.expected).toStdString());
  }
}

TEST(CaptureFiles, RawChosenByExtensionOnly) {
  EXPECT_TRUE(isRawCapture("/pic/CAM/20240501123045.yuv"));
  // "yuv" in a folder name or, in the next line, as the base name does not count.
  EXPECT_FALSE(isRawCapture("/pic/yuvcam/20240501123045.jpg"));
  EXPECT_FALSE(isRawCapture("/pic/CAM/yuv.bmp"));
}

TEST(CaptureFiles, WritesTruncateAndReportFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString raw = dir.path() + "/a.yuv";
  ASSERT_TRUE(writeRawFile(raw, "0123456789", 10));
  // A second write to the name keeps the first file and takes the next name.
  SavedFile second;
  ASSERT_TRUE(writeRawFile(raw, "ab", 2, nullptr, &second));
  // Success does not mean the requested name was used, so a caller has to read the path from
  // SavedFile. Numbering here starts at _2, while captureFilePath() starts at _1.
  EXPECT_EQ(second.path, dir.path() + "/a_2.yuv");
  // The marker text keeps a file that cannot be opened apart from an empty one.
  const auto bytesOf = [](const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
  };
  EXPECT_EQ(bytesOf(raw), QByteArray("0123456789"));
  EXPECT_EQ(bytesOf(second.path), QByteArray("ab"));
  // A missing folder is an error and is not created by the write.
  EXPECT_FALSE(writeRawFile(dir.path() + "/none/a.yuv", "ab", 2));
  EXPECT_FALSE(writeRawFile(raw, nullptr, 2));

  QImage img(16, 8, QImage::Format_RGB888);
  img.fill(Qt::green);
  EXPECT_TRUE(writeImageFile(dir.path() + "/a.jpg", img));
  // Only the size is compared, because JPEG does not keep exact colours; unequal sides would
  // reveal swapped ones.
  EXPECT_EQ(QImage(dir.path() + "/a.jpg").size(), QSize(16, 8));
  EXPECT_TRUE(writeImageFile(dir.path() + "/a.bmp", img));
  EXPECT_FALSE(writeImageFile(dir.path() + "/none/a.jpg", img));
  // The folder took a.jpg just before, so the refusal comes from the null image.
  EXPECT_FALSE(writeImageFile(dir.path() + "/b.jpg", QImage()));
  EXPECT_FALSE(QFile::exists(dir.path() + "/b.jpg")) << "no empty file left behind";
}
