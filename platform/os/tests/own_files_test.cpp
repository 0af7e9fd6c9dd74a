// A file the program made, removed or renamed while another program
// exchanges it with its own file at full rate (RENAME_EXCHANGE): the other
// program's file is never removed or renamed, whatever instant the act
// falls on; the program's file is acted on only when it is the one taken.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "os/own_files.h"
#include "testenv/temp_path.h"

namespace {

namespace fs = std::filesystem;

// Where the file of that inode is below folder (its path), or empty.
std::string pathOfInode(const fs::path &folder, ino_t ino) {
  for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) == 0 && st.st_ino == ino) return e.path().string();
  }
  return std::string();
}

std::string textOf(const std::string &path) {
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  return s;
}

}  // namespace

TEST(OwnFiles, AnExchangerRacingTheActNeverTouchesTheOtherFile) {
  std::string t = testenv::tempPath("own-files-XXXXXX");
  ASSERT_NE(::mkdtemp(&t[0]), nullptr);
  const fs::path dir(t);
  int error = 0;
  const os::ownfiles::Fd at = os::ownfiles::openFolder(QString::fromStdString(t), &error);
  ASSERT_TRUE(at.ok()) << error;
  int done = 0, left = 0;
  for (const bool rename : {false, true}) {
    for (int i = 0; i < 300; ++i) {
      std::ofstream((dir / "made.mp4").string()) << "the program's";
      std::ofstream((dir / "users.mp4").string()) << "the user's";
      struct stat made {}, users {};
      ASSERT_EQ(::lstat((dir / "made.mp4").c_str(), &made), 0);
      ASSERT_EQ(::lstat((dir / "users.mp4").c_str(), &users), 0);
      std::atomic<bool> stop{false};
      std::thread exchanger([&] {
        while (!stop.load(std::memory_order_relaxed))
          ::renameat2(at.get(), "made.mp4", at.get(), "users.mp4", RENAME_EXCHANGE);
      });
      const os::ownfiles::OwnAct act = os::ownfiles::actOnOwnFile(
          at.get(), QStringLiteral("made.mp4"), made.st_dev, made.st_ino,
          rename ? QStringList{QStringLiteral("made_incomplete.mp4")} : QStringList());
      stop = true;
      exchanger.join();
      const std::string userNow = pathOfInode(dir, users.st_ino);
      ASSERT_FALSE(userNow.empty()) << "the user's file was removed (" << i << ")";
      EXPECT_EQ(textOf(userNow), "the user's");
      EXPECT_NE(fs::path(userNow).filename(), "made_incomplete.mp4") << "the user's file was renamed";
      const std::string madeNow = pathOfInode(dir, made.st_ino);
      if (act.result == os::ownfiles::OwnAct::Done) {
        ++done;
        if (rename)
          EXPECT_EQ(fs::path(madeNow).filename(), "made_incomplete.mp4");
        else
          EXPECT_TRUE(madeNow.empty()) << madeNow;
      } else {
        ++left;
        EXPECT_FALSE(madeNow.empty()) << "a file not acted on is gone";
      }
      for (const fs::directory_entry &e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    }
  }
  fs::remove_all(dir);
  std::cout << done << " acts done, " << left << " files left as the exchanger moved them\n";
}
