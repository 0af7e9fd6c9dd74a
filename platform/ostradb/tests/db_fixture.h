/*
 * Gives each test an open database in a temporary folder of its own and builds the rows to store
 * in it. DbTest makes the folder and opens the database before the test, then closes it and
 * deletes the folder afterwards. The builders clear a whole struct before they fill it, which is
 * what lets tests compare rows byte by byte. The read helpers pass a capacity to the C calls and
 * shrink the result to the count that comes back.
 */
#pragma once
// A database in a fresh temporary folder per test, and row builders.
#include "ostradb/cms_db.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dbtest {

// Text of N or more characters fills the field with no terminator: "abcd" in a char[4] leaves no
// room for one.
template <size_t N>
inline void put(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// id and status stay 0, as for a row the database has not seen yet.
inline DbDevInfo device(const std::string& key, const std::string& devId, const std::string& name = "cam",
                        const std::string& password = "pw") {
  DbDevInfo r;
  std::memset(&r, 0, sizeof r);
  put(r.key, key);
  put(r.devId, devId);
  put(r.name, name);
  put(r.groupName, "Default");
  r.type = 0;
  put(r.user, "admin");
  put(r.password, password);
  r.playStatus = 0x20003;
  put(r.playStatusText, "01:1,0,0-");
  r.devPort = 8091;
  r.rtspPort = 554;
  r.channelMode = 1;
  return r;
}

inline DevGroupInfo group(const std::string& name, int recording = 0, int previewing = 0) {
  DevGroupInfo g;
  std::memset(&g, 0, sizeof g);
  put(g.name, name);
  g.isAllRecording = recording;
  g.isAllPreviewing = previewing;
  return g;
}

inline DbChannelName channelName(const std::string& owner, const std::string& devId, int channel,
                                 const std::string& name) {
  DbChannelName c;
  std::memset(&c, 0, sizeof c);
  put(c.owner, owner);
  put(c.devId, devId);
  c.channel = channel;
  put(c.name, name);
  return c;
}

// The id stays 0, so saving such a row finds an existing user by name.
inline DbUserInfo user(const std::string& name, const std::string& password, int mode = 0, int remember = 1) {
  DbUserInfo u;
  std::memset(&u, 0, sizeof u);
  put(u.name, name);
  put(u.password, password);
  u.loginMode = mode;
  u.rememberPassword = remember;
  return u;
}

// A strategy with a recognisable byte pattern in every area of the row.
inline RecordScheme scheme(const std::string& name, int seed = 1) {
  RecordScheme r;
  std::memset(&r, 0, sizeof r);
  for (size_t i = 0; i < sizeof r.reservedHead; ++i) r.reservedHead[i] = static_cast<uint8_t>(seed + i);
  put(r.schName, name);
  r.iSchType = 1;
  // Odd seeds turn the scheme on, even ones off.
  r.iTurnOn = seed & 1;
  r.iDiskFullPolicy = 1;
  r.iStoragePathCount = 2;
  put(r.szStoragePath[0], "/var/rec/a" + std::to_string(seed));
  put(r.szStoragePath[1], "/var/rec/b");
  r.iTimeFile = 10 + seed;
  r.iReserved2 = 3;
  r.iReserved3 = 30;
  r.iRecordAudio = 1;
  for (int d = 0; d < 7; ++d) {
    r.weekSchedule[d].iSpanCount = 2;
    r.weekSchedule[d].spans[0] = {0, 600};
    // The start differs per day, 700 to 706, so days stored in the wrong order are noticed.
    r.weekSchedule[d].spans[1] = {static_cast<int16_t>(700 + d), 1440};
  }
  r.iDevCount = 3;
  // Sets all 256 slots, although iDevCount is 3, so a round trip that kept only the counted
  // devices would fail.
  for (int i = 0; i < 256; ++i) r.devs[i].streamType = 1;
  for (int i = 0; i < 3; ++i) {
    put(r.devs[i].devId, "DV_" + std::to_string(seed * 10 + i));
    r.devs[i].devType = i;
    r.devs[i].channel = i + 1;
  }
  return r;
}

// A file that cannot be opened reads as an empty string.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline mode_t fileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("OSTRADB_PWHASH_LIMITS", "min", 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/ostradb_test_XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable, terminated
    // copy.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    ASSERT_NE(::mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    dbPath_ = dir_ + "/Kalmora.db";
    ASSERT_EQ(cms_db_init(dbPath_.c_str(), CMS_DB_MODE_CREATE), CMS_DB_OK);
  }

  // Runs after a failed SetUp too. The database is closed before its files are deleted.
  void TearDown() override {
    cms_db_uninit();
    removeDir(dir_);
  }

  static void removeDir(const std::string& dir) {
    if (DIR* d = ::opendir(dir.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string p = dir + "/" + n;
        struct stat st {};
        // lstat does not follow links, so a link to a folder is unlinked and the folder behind it
        // is left alone.
        if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
          removeDir(p);
        } else {
          ::unlink(p.c_str());
        }
      }
      ::closedir(d);
    }
    ::rmdir(dir.c_str());
  }

  // Every byte the database has on disk: the file, its WAL and the key file's
  // neighbours that belong to it.
  std::string allDatabaseBytes() const {
    return readFile(dbPath_) + readFile(dbPath_ + "-wal") + readFile(dbPath_ + "-shm");
  }

  // A result as long as the capacity may have been cut, so tests with many rows pass a larger one.
  // EXPECT is used because a fatal ASSERT cannot return from a function with a result.
  std::vector<DbDevInfo> devices(const char* owner, int capacity = 2048) {
    std::vector<DbDevInfo> rows(static_cast<size_t>(capacity));
    int count = capacity;
    EXPECT_EQ(cms_db_getDevices(owner, rows.data(), &count, 0), CMS_DB_OK);
    rows.resize(static_cast<size_t>(count));
    return rows;
  }

  std::vector<DevGroupInfo> groups(const char* owner) {
    std::vector<DevGroupInfo> rows(1024);
    int count = 1024;
    EXPECT_EQ(cms_db_loadDeviceGroup(owner, rows.data(), &count), CMS_DB_OK);
    rows.resize(static_cast<size_t>(count));
    return rows;
  }

  std::vector<DbUserInfo> users() {
    std::vector<DbUserInfo> rows(1024);
    int count = 1024;
    EXPECT_EQ(cms_db_loadUser(rows.data(), &count), CMS_DB_OK);
    rows.resize(static_cast<size_t>(count));
    return rows;
  }

  std::vector<DbChannelName> channelNames(const char* owner, const char* devId) {
    std::vector<DbChannelName> rows(128);
    int count = 128;
    EXPECT_EQ(cms_db_getNVRChannelName(owner, devId, rows.data(), &count), CMS_DB_OK);
    rows.resize(static_cast<size_t>(count));
    return rows;
  }

  std::vector<RecordScheme> schemes(const char* owner) {
    std::vector<RecordScheme> rows(16);
    int count = 16;
    EXPECT_EQ(cms_db_getRecordScheme(owner, rows.data(), &count), CMS_DB_OK);
    rows.resize(static_cast<size_t>(count));
    return rows;
  }

  // Folder of the running test; dbPath_ lies in it and lets a test close the database and open it
  // again.
  std::string dir_;
  std::string dbPath_;
};

}  // namespace dbtest
