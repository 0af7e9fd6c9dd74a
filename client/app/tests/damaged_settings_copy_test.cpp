// The copy of a damaged settings file kept beside it: made at the first free
// name, where a name taken by anything (a dangling link too, one put there
// at any moment) is passed over and left as it is.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "app/start_problems.h"
#include "test_util.h"

namespace {

const QByteArray kDamaged = QByteArray("[UI_CONFIG]\nAppTitle=Site North\n[DataAcq\xff\xfe torn\nRecordApp") +
                            QByteArray(300, '\0');

class DamagedSettingsCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    // The notice's box is shown and put away at once (no case waits on it).
    qputenv("KALMORA_TEST_START_ANSWER", "ok");
    ASSERT_TRUE(writeFileBytes(ini(), kDamaged));
  }
  void TearDown() override { qunsetenv("KALMORA_TEST_START_ANSWER"); }
  QString ini() const { return home.qpath() + "/kalmora.ini"; }
  // The copy's first name for a start at that second.
  static QString firstName(const QDateTime& at) {
    return "kalmora.ini.damaged-" + at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  }
  // The plain files named as copies, by name.
  QStringList copies() const {
    QStringList out;
    for (const QFileInfo& f : QDir(home.qpath()).entryInfoList({"kalmora.ini.damaged-*"}, QDir::Files | QDir::System))
      if (!f.isSymLink()) out << f.fileName();
    return out;
  }
  static bool isLinkTo(const QString& path, const QByteArray& target) {
    char buf[512];
    const ssize_t n = ::readlink(path.toUtf8().constData(), buf, sizeof buf);
    return n > 0 && QByteArray(buf, static_cast<int>(n)) == target;
  }

  TempDir home;
};

// Dangling links at the first two names of every second the check may run
// in: the copy is made at the third, the links stay as they were.
TEST_F(DamagedSettingsCopy, ADanglingLinkAtTheFirstNamesIsPassedOverAndLeftAsItIs) {
  const QByteArray nowhere = (home.qpath() + "/nowhere").toUtf8();
  const QDateTime from = QDateTime::currentDateTime().addSecs(-1);
  QStringList links;
  for (int s = 0; s < 600; ++s)
    for (const QString& suffix : {QString(), QStringLiteral("-2")}) {
      const QString name = firstName(from.addSecs(s)) + suffix;
      ASSERT_EQ(::symlink(nowhere.constData(), (home.qpath() + "/" + name).toUtf8().constData()), 0);
      links << name;
    }

  checkSettingsFile(ini());

  const QStringList made = copies();
  ASSERT_EQ(made.size(), 1) << "copies: " << made.join(' ').toStdString();
  EXPECT_TRUE(made[0].endsWith("-3") && links.contains(made[0].chopped(2)))
      << "the copy is at " << made[0].toStdString() << ", not at the first free name of a second prepared";
  EXPECT_TRUE(readFileBytes(home.qpath() + "/" + made[0]) == kDamaged) << "the copy is not the damaged file";
  for (const QString& name : links)
    EXPECT_TRUE(isLinkTo(home.qpath() + "/" + name, nowhere)) << name.toStdString() << " was changed";
  EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(nowhere))) << "a file was written through a link";
}

// A link put at the first name while the check runs (another program at the
// same moment): the name is passed over, a copy is made at the next one.
// (The copy was refused as "File exists" when the link came between a look
// for a free name and the create.)
TEST_F(DamagedSettingsCopy, ALinkPutAtTheFirstNameMeanwhileStillLeavesACopy) {
  const QByteArray nowhere = (home.qpath() + "/nowhere").toUtf8();
  std::atomic<bool> done{false};
  std::atomic<long> linked{0};
  std::thread other([&] {
    while (!done.load()) {
      const QDateTime now = QDateTime::currentDateTime();
      for (const QDateTime& at : {now, now.addSecs(1)}) {
        const QByteArray path = (home.qpath() + "/" + firstName(at)).toUtf8();
        // Only its own link goes again; a copy made at the name is never touched.
        if (::symlink(nowhere.constData(), path.constData()) == 0) {
          ++linked;
          ::unlink(path.constData());
        }
      }
    }
  });
  constexpr int kRuns = 150;
  int missing = 0;
  for (int run = 0; run < kRuns; ++run) {
    checkSettingsFile(ini());
    const QStringList made = copies();
    if (made.size() != 1) ++missing;
    for (const QString& name : made) EXPECT_EQ(::unlink((home.qpath() + "/" + name).toUtf8().constData()), 0);
  }
  done.store(true);
  other.join();
  EXPECT_GT(linked.load(), 0) << "the other program never put its link";
  EXPECT_EQ(missing, 0) << missing << " of " << kRuns << " checks kept no copy (or more than one)";
  EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(nowhere))) << "a file was written through a link";
}

}  // namespace
