// Times what the device registry does at login: read the owner's 1,024 device
// rows, then each device's channel names (16 per device). The same reads done
// straight on SQLite, without this layer's checks and decryption, are printed
// as the reference. Target: under 50 ms for the whole load. Then the check
// every open runs (the pages and every index against its table: PRAGMA
// integrity_check) on that database and on one sixteen times as large, with
// the page check alone (PRAGMA quick_check) as its reference, alone and as
// the whole open.
//
// The anchor: the same reads straight on SQLite (statements prepared once,
// rows copied out, no checks, no decryption) on the same file in the same
// run; the layer's load and the anchor's take turns, 15 times each, and the
// ratio is of their medians.
//
// Usage: bench_ostradb_load [folder]   (default: /dev/shm when present, else $TMPDIR or /tmp)
#include "ostradb/cms_db.h"
#include "test_hooks.h"

#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDevices = 1024;
constexpr int kChannels = 16;
constexpr int kRuns = 15;
const char* const kOwner = "admin";

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

template <size_t N>
void put(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::string devId(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "NVR%05d", i);
  return buf;
}

bool fill() {
  std::vector<DbDevInfo> rows(kDevices);
  for (int i = 0; i < kDevices; ++i) {
    DbDevInfo& r = rows[static_cast<size_t>(i)];
    std::memset(&r, 0, sizeof r);
    put(r.key, "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    put(r.name, "NVR " + std::to_string(i));
    put(r.devId, devId(i));
    put(r.groupName, "Default group");
    r.type = 1;
    put(r.user, "admin");
    put(r.password, "device-password-" + std::to_string(i));
    put(r.playStatusText, "03:1,0,0-2,1,0-3,2,1-");
    r.devPort = 555;
    r.rtspPort = 554;
  }
  if (cms_db_saveDevices(kOwner, rows.data(), kDevices, 0) != CMS_DB_OK) return false;
  for (int i = 0; i < kDevices; ++i) {
    for (int c = 1; c <= kChannels; ++c) {
      DbChannelName n;
      std::memset(&n, 0, sizeof n);
      put(n.owner, kOwner);
      put(n.devId, devId(i));
      n.channel = c;
      put(n.name, "Camera " + std::to_string(c) + " of NVR " + std::to_string(i));
      if (cms_db_saveNVRChannelName(&n) != CMS_DB_OK) return false;
    }
  }
  return true;
}

// One load as the registry does it; false when a read fails or comes short.
bool loadThroughLayer(std::vector<DbDevInfo>& rows, std::vector<DbChannelName>& names) {
  int count = kDevices;
  if (cms_db_getDevices(kOwner, rows.data(), &count, 0) != CMS_DB_OK || count != kDevices) return false;
  for (int i = 0; i < count; ++i) {
    int n = 128;
    if (cms_db_getNVRChannelName(kOwner, rows[static_cast<size_t>(i)].devId, names.data(), &n) != CMS_DB_OK ||
        n != kChannels) {
      return false;
    }
  }
  return true;
}

// The same reads straight on SQLite: prepared once, rows copied, nothing opened.
bool loadRaw(sqlite3* db, std::vector<DbDevInfo>& rows, std::vector<DbChannelName>& names) {
  static sqlite3_stmt* devs = nullptr;
  static sqlite3_stmt* chans = nullptr;
  if (!devs && sqlite3_prepare_v2(db, "SELECT id, row FROM devices WHERE owner=?1 ORDER BY id LIMIT 1024", -1,
                                  &devs, nullptr) != SQLITE_OK) {
    return false;
  }
  if (!chans && sqlite3_prepare_v2(db, "SELECT row FROM channel_names WHERE owner=?1 AND dev_id=?2 "
                                       "ORDER BY channel, id LIMIT 128", -1, &chans, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_bind_blob(devs, 1, kOwner, static_cast<int>(std::strlen(kOwner)), SQLITE_STATIC);
  int count = 0;
  while (sqlite3_step(devs) == SQLITE_ROW) {
    std::memcpy(&rows[static_cast<size_t>(count)], sqlite3_column_blob(devs, 1), sizeof(DbDevInfo));
    ++count;
  }
  sqlite3_reset(devs);
  for (int i = 0; i < count; ++i) {
    const char* id = rows[static_cast<size_t>(i)].devId;
    sqlite3_bind_blob(chans, 1, kOwner, static_cast<int>(std::strlen(kOwner)), SQLITE_STATIC);
    sqlite3_bind_blob(chans, 2, id, static_cast<int>(std::strlen(id)), SQLITE_STATIC);
    int n = 0;
    while (sqlite3_step(chans) == SQLITE_ROW) {
      std::memcpy(&names[static_cast<size_t>(n)], sqlite3_column_blob(chans, 0), sizeof(DbChannelName));
      ++n;
    }
    sqlite3_reset(chans);
    if (n != kChannels) return false;
  }
  return count == kDevices;
}

void removeTree(const std::string& dir) {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") ::unlink((dir + "/" + n).c_str());
    }
    ::closedir(d);
  }
  ::rmdir(dir.c_str());
}

struct Stats {
  double best, median;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2]};
}

double fileMb(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1024.0 * 1024.0) : 0.0;
}

// One check on a raw connection: true when it found the file sound.
bool runCheck(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  const bool ok = sqlite3_step(st) == SQLITE_ROW &&
                  std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
  sqlite3_finalize(st);
  return ok;
}

// Doubles the device and channel-name rows (copies under new device IDs).
bool doubleRows(sqlite3* db, int round) {
  char sql[512];
  std::snprintf(sql, sizeof sql,
                "BEGIN; INSERT INTO devices(owner, dkey, dev_id, row, secret) SELECT owner, dkey || '/%d', "
                "dev_id || '/%d', row, secret FROM devices; INSERT INTO channel_names(owner, dev_id, channel, row) "
                "SELECT owner, dev_id || '/%d', channel, row FROM channel_names; COMMIT",
                round, round, round);
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The check every open runs (the pages, and every index against its table:
// PRAGMA integrity_check) on the loaded database and on one sixteen times as
// large. The anchor, from the same run: the page check alone (PRAGMA
// quick_check, what the open ran before indexes were checked), alone on a
// raw connection and as the whole open (cms_db_init with the test hook that
// makes it check the pages only). Each pair takes turns, the one that goes
// first alternating; the ratios are of the medians.
bool benchOpenCheck(const std::string& path) {
  for (int size = 1; size <= 16; size *= 16) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (int round = 0; size == 16 && round < 4 && ok; ++round) ok = doubleRows(db, round);
    std::vector<double> pages, whole;
    for (int run = 0; run < kRuns && ok; ++run) {
      for (int turn = 0; turn < 2 && ok; ++turn) {
        const bool full = (turn + run) % 2 == 1;
        const auto t0 = Clock::now();
        ok = runCheck(db, full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
        (full ? whole : pages).push_back(msSince(t0));
      }
    }
    sqlite3_close_v2(db);
    std::vector<double> openPages, openWhole;
    for (int run = 0; run < 7 && ok; ++run) {
      for (int turn = 0; turn < 2 && ok; ++turn) {
        const bool full = (turn + run) % 2 == 1;
        ostradb::testing::checkPagesOnlyAtOpen(!full);
        const auto t0 = Clock::now();
        ok = cms_db_init(path.c_str(), CMS_DB_MODE_CREATE) == CMS_DB_OK;
        (full ? openWhole : openPages).push_back(msSince(t0));
        cms_db_uninit();
      }
    }
    ostradb::testing::checkPagesOnlyAtOpen(false);
    if (!ok) return false;
    const Stats p = stats(pages), w = stats(whole), op = stats(openPages), ow = stats(openWhole);
    const double mb = fileMb(path);
    std::printf("%2dx rows, %6.1f MB:\n", size, mb);
    std::printf("  check alone:  pages and indexes (integrity_check) median %8.2f ms (%.2f ms per MB); "
                "anchor, pages only (quick_check) %8.2f ms; ratio %.2f\n",
                w.median, w.median / mb, p.median, w.median / p.median);
    std::printf("  whole open:   with the index check median %8.2f ms; anchor, pages only %8.2f ms; "
                "ratio %.2f; the index check adds %.2f ms\n",
                ow.median, op.median, ow.median / op.median, ow.median - op.median);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string base;
  if (argc > 1) {
    base = argv[1];
  } else {
    struct stat st {};
    const char* tmp = std::getenv("TMPDIR");
    base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
  }
  std::string templ = base + "/ostradb_bench_XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = buf.data();
  const std::string path = dir + "/Kalmora.db";

  auto t0 = Clock::now();
  if (cms_db_init(path.c_str(), CMS_DB_MODE_CREATE) != CMS_DB_OK || !fill()) {
    std::fprintf(stderr, "could not build the test database in %s\n", dir.c_str());
    removeTree(dir);
    return 1;
  }
  std::printf("filled %d devices x %d channel names in %.1f ms (%s)\n", kDevices, kChannels, msSince(t0),
              dir.c_str());

  std::vector<DbDevInfo> rows(kDevices);
  std::vector<DbChannelName> names(128);
  std::vector<double> open, layer, raw;
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  // The two loads take turns within each run, the one that goes first
  // alternating, so both see the same machine and the same page cache.
  for (int run = 0; run < kRuns && ok; ++run) {
    auto layerLoad = [&] {
      cms_db_uninit();
      t0 = Clock::now();
      ok = ok && cms_db_init(path.c_str(), CMS_DB_MODE_CREATE) == CMS_DB_OK;
      open.push_back(msSince(t0));
      t0 = Clock::now();
      ok = ok && loadThroughLayer(rows, names);
      layer.push_back(msSince(t0));
    };
    auto rawLoad = [&] {
      t0 = Clock::now();
      ok = ok && loadRaw(db, rows, names);
      raw.push_back(msSince(t0));
    };
    if (run % 2) {
      rawLoad();
      layerLoad();
    } else {
      layerLoad();
      rawLoad();
    }
  }
  if (db) sqlite3_close_v2(db);
  cms_db_uninit();
  if (ok && !benchOpenCheck(path)) {
    std::fprintf(stderr, "the check at open failed\n");
    ok = false;
  }
  removeTree(dir);
  if (!ok) {
    std::fprintf(stderr, "a load failed\n");
    return 1;
  }

  Stats o = stats(open), l = stats(layer), r = stats(raw);
  std::printf("open (cms_db_init):                      best %7.2f ms  median %7.2f ms\n", o.best, o.median);
  std::printf("load 1024 devices + 16384 channel names: best %7.2f ms  median %7.2f ms  (target < 50 ms)\n",
              l.best, l.median);
  std::printf("reference, same reads on raw SQLite:     best %7.2f ms  median %7.2f ms  (ratio %.2f)\n", r.best,
              r.median, l.median / r.median);
  std::printf("%s\n", l.median < 50.0 ? "PASS" : "OVER TARGET");
  return l.median < 50.0 ? 0 : 2;
}
