// The playback module takes its application folder without touching the
// mode of what is at the database's name: the database layer narrows the
// file once it opened as its database, and a user's file there (plain, a
// link's target, hard-linked) keeps its mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "device/playback/global.h"

namespace {

unsigned modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 01000u;
}

TEST(DatabaseMode, WhatIsAtTheDatabasesNameKeepsItsMode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string root = dir.path().toStdString();
  std::shared_ptr<Global> g = Global::getInstance();
  const std::string before = g->dbPath();
  struct Restore {
    std::shared_ptr<Global> g;
    std::string dir;
    ~Restore() { g->setAppDir(dir); }
  } restore{g, before.substr(0, before.rfind('/'))};

  const std::string db = root + "/kalmora.db";
  const std::string users = root + "/photo.jpg";
  enum Thing { OwnFile, Link, HardLink };
  const struct {
    const char* what;
    Thing thing;
    unsigned after;  // the mode of the file at (or behind) the name afterwards
  } cases[] = {
      {"a user's file that is no database", OwnFile, 0644u},
      {"a link to a user's file", Link, 0644u},
      {"a user's file hard-linked at the name", HardLink, 0644u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(db.c_str());
    ::unlink(users.c_str());
    const std::string made = c.thing == OwnFile ? db : users;
    std::ofstream(made) << "bytes";
    ASSERT_EQ(::chmod(made.c_str(), 0644), 0);
    if (c.thing == Link) ASSERT_EQ(::symlink(users.c_str(), db.c_str()), 0);
    if (c.thing == HardLink) ASSERT_EQ(::link(users.c_str(), db.c_str()), 0);
    g->setAppDir(root);
    EXPECT_EQ(g->dbPath(), db);
    EXPECT_EQ(modeOf(made), c.after);
  }
}

}  // namespace
