// The record folder layout shared by the recording engine and the local
// record search: names, the day index, filters and the storage roots.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>
#include <QTemporaryDir>

#include <cstdlib>

#include "core/record_folders.h"
#include "testenv/other_digits.h"

using namespace recfolder;

TEST(RecordFolders, FileNamesRoundTripAndRejectOthers) {
  EXPECT_EQ(recordFileName(QTime(8, 30, 15), true, 0), "083015-av-0.mp4");
  EXPECT_EQ(recordFileName(QTime(23, 59, 59), false, 1), "235959-vv-1.mp4");

  struct Case {
    const char *name;
    bool ok;
    int h, m, s;
    bool audio;
    int stream;
  } cases[] = {
      {"083015-av-0.mp4", true, 8, 30, 15, true, 0},
      {"101500-vv-1.mp4", true, 10, 15, 0, false, 1},
      {"083015.mp4", false},          // one part
      {"083015-xx-0.mp4", false},     // neither av nor vv
      {"256000-av-0.mp4", false},     // no such time
      {"083015-av-0.MP4", false},     // case is never folded
      {"083015-av-0.mp4.tmp", false},
      {"", false},
  };
  for (const Case &c : cases) {
    RecordFileName r;
    EXPECT_EQ(parseRecordFileName(c.name, &r), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(r.start, QTime(c.h, c.m, c.s)) << c.name;
    EXPECT_EQ(r.audio, c.audio) << c.name;
    EXPECT_EQ(r.stream, c.stream) << c.name;
  }
}

TEST(RecordFolders, FiltersTable) {
  const RecordFileName avMain{QTime(1, 0), true, 0}, vvSub{QTime(1, 0), false, 1};
  struct Case {
    int media, stream;
    bool avMain, vvSub;
  } cases[] = {
      {kMediaAny, kStreamAll, true, true},      {kMediaAudioVideo, kStreamAll, true, false},
      {kMediaVideo, kStreamAll, false, true},   {kMediaAny, kStreamMain, true, false},
      {kMediaAny, kStreamSub, false, true},     {kMediaVideo, kStreamMain, false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(passesFilters(avMain, c.media, c.stream), c.avMain) << c.media << "/" << c.stream;
    EXPECT_EQ(passesFilters(vvSub, c.media, c.stream), c.vvSub) << c.media << "/" << c.stream;
  }
}

TEST(RecordFolders, FolderPathsAreExact) {
  EXPECT_EQ(deviceFolderName("CAM1", false, 3), "CAM1");
  EXPECT_EQ(deviceFolderName("NVR1", true, 2), "NVR1-CH-3");
  EXPECT_EQ(dayFolderPath("/d/", "K*[?]", QDate(2024, 5, 1)), "/d/record/K*[?]/20240501");
  for (const char *bad : {"", ".", "..", "a/b", "a\\b"}) EXPECT_FALSE(isSafeFolderName(bad)) << bad;
  EXPECT_TRUE(isSafeFolderName("ABC*?["));
}

TEST(RecordFolders, DayIndexReadAndMark) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString day = dir.path();
  // Missing: every minute 'C'.
  QVector<int> t = readMinuteTypes(day);
  ASSERT_EQ(t.size(), kIndexMinutes);
  EXPECT_EQ(t[0], 3);
  EXPECT_EQ(minuteTypeAt(t, 5000), 0);

  // Short file: padded with 'C'; letters mapped.
  {
    QFile f(day + "/record.idx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ABCIZ");
  }
  t = readMinuteTypes(day);
  ASSERT_EQ(t.size(), kIndexMinutes);
  EXPECT_EQ(t.mid(0, 6), QVector<int>({0, 1, 3, 4, 0, 3}));

  // Marking pads to 1440 bytes first and keeps what was there.
  ASSERT_TRUE(markIndexMinute(day, 600, kIndexTaken));
  EXPECT_EQ(QFile(day + "/record.idx").size(), kIndexMinutes);
  t = readMinuteTypes(day);
  EXPECT_EQ(t[1], 1);
  EXPECT_EQ(t[600], 0);
  EXPECT_EQ(t[601], 3);
  EXPECT_FALSE(markIndexMinute(day, kIndexMinutes, kIndexTaken));

  // Empty file: no types (type 0 everywhere).
  ASSERT_TRUE(QFile::resize(day + "/record.idx", 0));
  EXPECT_TRUE(readMinuteTypes(day).isEmpty());
}

TEST(RecordFolders, DayFilesExactSuffix) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char *n : {"100000-av-0.mp4", "090000-vv-0.mp4", "x.MP4", "record.idx"}) {
    QFile f(dir.path() + "/" + n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(recordFilesOfDay(dir.path()), QStringList({"090000-vv-0.mp4", "100000-av-0.mp4"}));
  EXPECT_TRUE(dayHasRecords(dir.path()));
  EXPECT_FALSE(dayHasRecords(dir.path() + "/none"));
}

TEST(RecordFolders, StorageRootsFromDrivesOverrideAndFallback) {
  setStorageRoots({});
  const char *old = std::getenv("KALMORA_DRIVES");
  const std::string saved = old ? old : "";
  setenv("KALMORA_DRIVES", "d=/mnt/d/;C=/data/c;bad;1=/x;E=", 1);
  auto roots = storageRoots("/fallback");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].letter, 'C');
  EXPECT_EQ(roots[0].path, "/data/c");
  EXPECT_EQ(roots[1].letter, 'D');
  EXPECT_EQ(roots[1].path, "/mnt/d");

  unsetenv("KALMORA_DRIVES");
  roots = storageRoots("/fallback");
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0].path, "/fallback");

  setStorageRoots({{'Z', "/z"}, {'A', "/a"}});
  roots = storageRoots("/fallback");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].letter, 'A');
  setStorageRoots({});
  if (old) setenv("KALMORA_DRIVES", saved.c_str(), 1);

  EXPECT_GT(freeBytes("/"), 0);
  EXPECT_EQ(freeBytes("/no/such/folder/here"), -1);
}

// Names of days and recordings are ASCII digits whatever the system locale:
// Qt 5 formats a date or time with a format through the system locale, so
// under one whose digits are others (Arabic, Persian) the day folders and
// files were named in those digits, which nothing reading the folders takes
// for a day or a recording. Run as a program of its own by the case below,
// under such a locale.
TEST(RecordFolderNames, UnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  EXPECT_EQ(dayFolderName(QDate(2026, 12, 30)), "20261230");
  EXPECT_EQ(dayFolderName(QDate()), "");
  EXPECT_TRUE(dayFolderPath("/r", "dev", QDate(2026, 3, 9)).endsWith("/20260309"))
      << dayFolderPath("/r", "dev", QDate(2026, 3, 9)).toStdString();
  EXPECT_EQ(recordFileName(QTime(23, 16, 59), true, 0), "231659-av-0.mp4");
}

TEST(RecordFolderNames, AreAsciiDigitsUnderEverySystemLocale) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits("RecordFolderNames.UnderALocaleOfOtherDigitsChild"));
}

// Day folders and recordings an earlier run named in the digits of its
// system locale are the same days and recordings: listed under their day's
// name beside the ASCII folder, read with their times.
TEST(RecordFolderNames, NamesAnEarlierRunMadeInOtherDigitsReadAsTheSame) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString device = deviceFolderPath(root.path(), "cam");
  for (const QString &day : {QStringLiteral("20261231"), QStringLiteral("٢٠٢٦١٢٣١"), QStringLiteral("۲۰۲۶۱۲۳۰"),
                             QStringLiteral("٢٠٢٦١٣٣١"), QStringLiteral("notaday")})
    ASSERT_TRUE(QDir().mkpath(device + "/" + day));
  const QHash<QString, QStringList> days = dayFolders(root.path(), "cam");
  EXPECT_EQ(days.value("20261231"), QStringList({device + "/20261231", device + QStringLiteral("/٢٠٢٦١٢٣١")}));
  EXPECT_EQ(days.value("20261230"), QStringList{device + QStringLiteral("/۲۰۲۶۱۲۳۰")});
  EXPECT_EQ(days.size(), 2) << "a 13th month and a word are no days";
  EXPECT_TRUE(dayFolders(root.path(), "nodevice").isEmpty());

  EXPECT_TRUE(isDayFolderName(QStringLiteral("٢٠٢٦١٢٣١")));
  EXPECT_FALSE(isDayFolderName(QStringLiteral("٢٠٢٦١٣٣١")));
  RecordFileName parsed;
  ASSERT_TRUE(parseRecordFileName(QStringLiteral("٠٢٣٦٣٥-vv-٠.mp4"), &parsed));
  EXPECT_EQ(parsed.start, QTime(2, 36, 35));
  EXPECT_FALSE(parsed.audio);
  EXPECT_EQ(parsed.stream, 0);
  ASSERT_TRUE(parseRecordFileName(QStringLiteral("۲۳۱۶۵۹-av-۱.mp4"), &parsed));
  EXPECT_EQ(parsed.start, QTime(23, 16, 59));
  EXPECT_EQ(parsed.stream, 1);
  EXPECT_FALSE(parseRecordFileName(QStringLiteral("٢٥٠٠٠٠-vv-0.mp4"), nullptr)) << "no 25th hour";
}
