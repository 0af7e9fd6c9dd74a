// A new file published where every name is taken leaves nothing behind; a
// file of a fixed name is replaced only while what is at the name is a plain
// file of one name, also when a link or a second name of a user's file comes
// there between the look and the replace.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "os/own_files.h"
#include "testenv/temp_path.h"

namespace {

namespace fs = std::filesystem;

std::string textOf(const fs::path &path) {
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  return s;
}

class OwnFilesPublish : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = testenv::tempPath("own-files-publish-XXXXXX");
    ASSERT_NE(::mkdtemp(&t[0]), nullptr);
    dir = t;
    int error = 0;
    at = os::ownfiles::openFolder(QString::fromStdString(t), &error);
    ASSERT_TRUE(at.ok()) << error;
  }
  void TearDown() override {
    os::ownfiles::ownFileHooks().beforePlacing = nullptr;
    fs::remove_all(dir);
  }
  // The names of the folder that are not the ones named.
  std::string others(std::initializer_list<std::string> known) const {
    std::string left;
    for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) left += name + " ";
    }
    return left;
  }
  fs::path dir;
  os::ownfiles::Fd at;
};

TEST_F(OwnFilesPublish, EveryNameTakenLeavesNoTemporaryFileBehind) {
  std::ofstream((dir / "taken.xml").string()) << "the user's";
  QString why;
  struct stat id {};
  const QString name = os::ownfiles::publishNew(
      at.get(), [](int) { return QStringLiteral("taken.xml"); }, QByteArrayLiteral("new"), &why, &id);
  EXPECT_TRUE(name.isEmpty()) << name.toStdString();
  EXPECT_NE(why.indexOf(QStringLiteral("names in use")), -1) << why.toStdString();
  EXPECT_EQ(textOf(dir / "taken.xml"), "the user's");
  EXPECT_EQ(others({"taken.xml"}), "") << "left behind";
}

// What comes at the name between replacePlainFile's look and its placing
// (the hook), each a user's, stays at the name as it was; the user's file is
// unchanged; the call fails and leaves no new file. A plain file of one name
// of the program's own is replaced.
TEST_F(OwnFilesPublish, ALinkOrASecondNameComingBeforeTheReplaceStays) {
  struct Case {
    const char *what;
    std::function<void(const fs::path &name, const fs::path &users)> put;
    bool link;
  };
  const Case cases[] = {
      {"a link to a user's file", [](const fs::path &n, const fs::path &u) { fs::create_symlink(u, n); }, true},
      {"a dangling link", [](const fs::path &n, const fs::path &u) { fs::create_symlink(u.string() + ".none", n); },
       true},
      {"a second name of a user's file", [](const fs::path &n, const fs::path &u) { fs::create_hard_link(u, n); },
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool wasThere : {false, true}) {
      SCOPED_TRACE(wasThere ? "the program's index was at the name" : "the name was free");
      const fs::path index = dir / "record.idx", users = dir / "notes.txt";
      fs::remove(index);
      fs::remove(users);
      std::ofstream(users.string()) << "the user's";
      if (wasThere) std::ofstream(index.string()) << "old index";
      os::ownfiles::ownFileHooks().beforePlacing = [&](int, const QString &name) {
        if (name != QLatin1String("record.idx")) return;
        fs::remove(index);
        c.put(index, users);
      };
      QString why;
      EXPECT_FALSE(os::ownfiles::replacePlainFile(at.get(), QStringLiteral("record.idx"),
                                                  QStringLiteral(".record.idx.new"), QByteArrayLiteral("new index"),
                                                  &why));
      os::ownfiles::ownFileHooks().beforePlacing = nullptr;
      EXPECT_NE(why.indexOf(QStringLiteral("left as it is")), -1) << why.toStdString();
      struct stat st {};
      ASSERT_EQ(::lstat(index.c_str(), &st), 0) << "nothing is at the name";
      EXPECT_EQ(S_ISLNK(st.st_mode), c.link) << "what was put at the name was replaced";
      if (!c.link) {
        EXPECT_EQ(st.st_nlink, 2u);
      }
      EXPECT_EQ(textOf(users), "the user's");
      EXPECT_EQ(others({"record.idx", "notes.txt"}), "") << "left behind";
    }
  }
  // The program's own index, nothing coming meanwhile: replaced.
  fs::remove(dir / "record.idx");
  std::ofstream((dir / "record.idx").string()) << "old index";
  QString why;
  EXPECT_TRUE(os::ownfiles::replacePlainFile(at.get(), QStringLiteral("record.idx"), QStringLiteral(".record.idx.new"),
                                             QByteArrayLiteral("new index"), &why))
      << why.toStdString();
  EXPECT_EQ(textOf(dir / "record.idx"), "new index");
  EXPECT_EQ(others({"record.idx", "notes.txt"}), "") << "left behind";
}

}  // namespace
