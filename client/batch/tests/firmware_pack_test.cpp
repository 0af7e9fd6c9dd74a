// The firmware packer writes the package at exactly the name it is given, as
// a new file: what is there already (a user's file, a link, a hard link) is
// left as it is, nothing is written behind a link, and the tool fails saying
// so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

const QString kPacker = QStringLiteral(KALMORA_BIN_DIR "/kalmora_firmware_pack");

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

TEST(FirmwarePackTool, WritesOnlyANewFileAtTheNameItIsGiven) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("fw.bin"), letter = dir.filePath("letter.txt");
  const QByteArray text = "Dear user, keep this.\n";
  struct Case {
    const char* name;
    std::function<void()> make;
    bool written;
  } cases[] = {
      {"a free name", [] {}, true},
      {"a user's file", [&] { ASSERT_TRUE(writeAll(out, text)); }, false},
      {"a link to a user's file", [&] { ASSERT_TRUE(QFile::link(letter, out)); }, false},
      {"a dangling link", [&] { ASSERT_TRUE(QFile::link(dir.filePath("behind.bin"), out)); }, false},
      {"a hard link of a user's file",
       [&] { ASSERT_EQ(::link(letter.toUtf8().constData(), out.toUtf8().constData()), 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& n : QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
      ASSERT_TRUE(QFile::remove(dir.filePath(n)));
    ASSERT_TRUE(writeAll(letter, text));
    c.make();
    struct stat before {};
    const bool there = ::lstat(out.toUtf8().constData(), &before) == 0;

    QProcess p;
    p.start(kPacker, {QStringLiteral("--version"), QStringLiteral("V2.0.0"), out});
    ASSERT_TRUE(p.waitForFinished(20000)) << "the packer did not end";
    const QByteArray said = p.readAllStandardOutput() + p.readAllStandardError();
    EXPECT_TRUE(readAll(letter) == text) << "the user's file was written";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("behind.bin"))) << "a file was made behind the link";
    // Nothing left beside it (no temporary file).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              there || c.written ? 2 : 1);
    if (c.written) {
      EXPECT_EQ(p.exitCode(), 0) << said.toStdString();
      EXPECT_TRUE(readAll(out).startsWith("ZELFMW22")) << said.toStdString();
      continue;
    }
    EXPECT_EQ(p.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("it is left as it is")) << said.toStdString();
    struct stat after {};
    ASSERT_EQ(::lstat(out.toUtf8().constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "what was at the name was replaced";
    if (S_ISREG(before.st_mode)) EXPECT_TRUE(readAll(out) == text) << "the file at the name was written";
  }
}
