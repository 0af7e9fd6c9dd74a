// The strategy record, its defaults, its round trip through the database and
// the list's look-ups.
#include "recording/record_scheme.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "core/dev_info.h"
#include "core/globals.h"
#include "refusing_database.h"


using namespace recscheme;
using rst::LockedDatabase;
using rst::RefusedSchemeTable;

namespace {

// A fresh database per test and a list whose defaults see no real disk.
class SchemeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cms_db_init(dir.filePath("Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
    list.setOwnerProvider([] { return QByteArray("alice"); });
    // The provider reads candidates at the moment of the call, so a test sets them before it asks
    // for a default. Left empty, they give strategies without a storage path.
    list.setStorageProvider([this] { return candidates; });
  }
  void TearDown() override { cms_db_uninit(); }

  // Reads the rows past the list, to compare what was really stored. count goes in as the room for
  // 16 rows and comes back as the number found. EXPECT is used because gtest's ASSERT macros
  // cannot return from a function that has a result.
  std::vector<RecordScheme> stored(const char *owner = "alice") {
    std::vector<RecordScheme> rows(16);
    int count = 16;
    EXPECT_EQ(cms_db_getRecordScheme(owner, rows.data(), &count), 0);
    rows.resize(static_cast<size_t>(count));
    return rows;
  }

  QTemporaryDir dir;
  RecordSchemeList list;
  std::vector<StorageCandidate> candidates;
};

// Everything but the name is zero: switched off, no spans, no paths, no devices. The name must fit
// its field with the terminating zero, as strcpy does not check.
RecordScheme named(const char *name) {
  RecordScheme s;
  std::memset(&s, 0, sizeof s);
  std::strcpy(s.schName, name);
  return s;
}

// Copies the bytes instead of casting the pointer, so the offset needs no alignment. It reads what
// lies in memory, independent of the field names.
uint32_t wordAt(const RecordScheme &s, size_t offset) {
  uint32_t w = 0;
  std::memcpy(&w, reinterpret_cast<const char *>(&s) + offset, 4);
  return w;
}

// Empty when both lists hold the same strategies byte for byte, in order.
std::string difference(const QList<RecordScheme> &got, const QList<RecordScheme> &expected) {
  // The names are compared first. This gives a readable message for a missing or reordered
  // strategy, and it ensures equal lengths before the loop indexes both lists.
  QStringList a, b;
  for (const RecordScheme &s : got) a << schemeName(s);
  for (const RecordScheme &s : expected) b << schemeName(s);
  if (a != b) return ("names " + a.join(",") + " instead of " + b.join(",")).toStdString();
  for (int i = 0; i < got.size(); ++i)
    if (std::memcmp(&got[i], &expected[i], sizeof got[i]) != 0) return "the record of " + a[i].toStdString();
  return std::string();
}

// Sets just the three fields by which a strategy's entry is matched to a device: id, kind and
// channel.
void makeDevice(ORV_DEV_INFO &d, const char *id, int kind, int channel) {
  std::strcpy(d.devId, id);
  d.type = kind;
  d.channelNo = channel;
}

}  // namespace

// The record is stored as raw bytes, so a field that moves would make rows already stored read
// wrongly. The offsets are therefore written out as numbers and not taken from the struct.
TEST_F(SchemeListTest, DefaultsLieAtTheirOffsetsAsLittleEndianWords) {
  candidates = {{"/rec/d", true, true, 100}};
  RecordScheme s;
  // A non-zero fill shows each byte that initRecordScheme leaves unset, which a zeroed record
  // would hide.
  std::memset(&s, 0xAB, sizeof s);
  ASSERT_EQ(list.initRecordScheme(&s), 0);
  EXPECT_EQ(wordAt(s, 40), 1u);      // iSchType
  EXPECT_EQ(wordAt(s, 44), 0u);      // iTurnOn
  EXPECT_EQ(wordAt(s, 52), 0u);      // iReserved1
  // The path texts start at 56 and take 32 fields of 256 bytes: 56 + 8192 = 8248, so the count
  // follows them directly.
  EXPECT_EQ(wordAt(s, 8248), 1u);    // iStoragePathCount
  EXPECT_EQ(wordAt(s, 8252), 10u);   // iTimeFile
  EXPECT_EQ(wordAt(s, 8256), 3u);    // iReserved2
  EXPECT_EQ(wordAt(s, 8260), 30u);   // iReserved3
  EXPECT_EQ(wordAt(s, 8264), 1u);    // iRecordAudio
  // Each day takes 36 bytes, a count word followed by its spans, so Sunday (day 6) starts at 8272
  // + 216 = 8488. A span is two 16-bit minutes with the start in the low half: 0x05A00000 is start
  // 0 and end 0x05A0 = 1440.
  for (int day = 0; day < 7; ++day) {
    EXPECT_EQ(wordAt(s, 8272 + 36 * day), 1u) << day;                // one span
    EXPECT_EQ(wordAt(s, 8272 + 36 * day + 4), 0x05A00000u) << day;   // 0 to 1440
  }
  EXPECT_STREQ(reinterpret_cast<const char *>(&s) + 56, "/rec/d");
  // The seven days end at 8272 + 252 = 8524, and 256 device entries of 44 bytes take 11264 more,
  // which gives 19788.
  EXPECT_EQ(wordAt(s, 19788), 0u);   // iDevCount
  // Everything else is zero: the bytes after the texts, the unused entries.
  EXPECT_EQ(s.reservedHead[0], 0);
  EXPECT_EQ(s.szStoragePath[1][0], 0);
  EXPECT_EQ(s.devs[255].streamType, 0);
  EXPECT_EQ(list.initRecordScheme(nullptr), -1);
}

TEST_F(SchemeListTest, DefaultStoragePathsTakeUsableRootsWithFiveGiBOrAnUnknownFigure) {
  struct Case {
    const char *what;
    std::vector<StorageCandidate> roots;
    QStringList expected;
  };
  // A candidate is a path, whether it can be used, whether its size figure is known, and that
  // figure in GiB. The figure counts only when it is known: "/f" with an unknown 0 is taken while
  // "/d" with a known 4 is not.
  const Case cases[] = {
      {"4 GiB too little, missing skipped, failed query kept",
       {{"/d", true, true, 4}, {"/e", false, false, 0}, {"/f", true, false, 0}},
       {"/f"}},
      {"exactly 5 GiB is taken", {{"/d", true, true, 5}}, {"/d"}},
      {"order kept", {{"/d", true, true, 50}, {"/e", true, true, 6}}, {"/d", "/e"}},
      {"nothing usable leaves no path", {{"/d", false, true, 500}}, {}},
  };
  for (const Case &c : cases) {
    candidates = c.roots;
    RecordScheme s;
    list.initRecordScheme(&s);
    EXPECT_EQ(storagePaths(s), c.expected) << c.what;
    EXPECT_EQ(s.iTimeFile, 10) << c.what;  // the other defaults stay in place
  }
}

TEST_F(SchemeListTest, FirstLoadOnAnEmptyDatabaseMakesAndStoresDefaultStrategyOnce) {
  ASSERT_EQ(list.loadRecordSchemes(), 0);
  ASSERT_EQ(list.size(), 1);
  RecordScheme d;
  ASSERT_EQ(list.getRecordScheme("Default Strategy", &d), 0);
  EXPECT_EQ(d.iTurnOn, 0);
  // A strategy filled by initRecordScheme alone has 1 here; the default strategy is the one that
  // gets 0.
  EXPECT_EQ(d.iSchType, 0);
  EXPECT_EQ(d.iDevCount, 0);
  EXPECT_EQ(d.iTimeFile, 10);
  EXPECT_EQ(d.iRecordAudio, 1);
  for (int day = 0; day < 7; ++day) {
    EXPECT_EQ(d.weekSchedule[day].iSpanCount, 1);
    // 1439 is the last minute of a day, so the default covers each day to its end.
    EXPECT_TRUE(schemeCovers(d, day, 1439));
  }
  std::vector<RecordScheme> rows = stored();
  ASSERT_EQ(rows.size(), 1u);
  // The list's copy and the stored row must agree in every byte, unused ones included.
  EXPECT_EQ(std::memcmp(&rows[0], &d, sizeof d), 0);

  // A second load replaces the list: the stored scheme once, no new default.
  ASSERT_EQ(list.loadRecordSchemes(), 0);
  EXPECT_EQ(list.getRecordSchemeNames(), QStringList{"Default Strategy"});
  EXPECT_EQ(stored().size(), 1u);
}

// Strategies that cannot be read (a damaged page of one of them) are no
// empty list: the default made for the run is not written over the stored
// default strategy, neither by the load nor by a change the user saves, and
// the list says that it is not the stored one.
TEST_F(SchemeListTest, AListThatCannotBeReadIsNotWrittenOverByTheDefault) {
  // These values differ from those of a freshly made default (off, 10, no devices), so an
  // overwritten row would be noticed at the end.
  RecordScheme def = named("Default Strategy");
  def.iTurnOn = 1;
  def.iTimeFile = 30;
  def.iDevCount = 1;
  std::strcpy(def.devs[0].devId, "CAM1");
  RecordScheme night = named("Night");
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &def, 1), 0);
  // The damage has to land on this second row: the last part of the test still reads the default
  // strategy's row whole.
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &night, 1), 0);
  ASSERT_EQ(list.loadRecordSchemes(), 0);
  EXPECT_EQ(list.unreadResult(), 0) << "read whole";
  ASSERT_EQ(cms_db_uninit(), 0);
  const std::string path = dir.filePath("Kalmora.db").toStdString();
  // Damaged once open (a disk that fails while the client runs): a file
  // damaged before is refused by the open itself.
  ASSERT_EQ(cms_db_init(path.c_str(), CMS_DB_MODE_CREATE), 0);
  ASSERT_TRUE(rst::damageLastSchemeRow(path));
  std::vector<RecordScheme> rows(16);
  int count = 16;
  // Proves the setup first. If the read still succeeded, the checks below would pass without
  // testing anything.
  ASSERT_NE(cms_db_getRecordScheme("alice", rows.data(), &count), 0) << "the damage did not reach the read";

  list.loadRecordSchemes();
  EXPECT_EQ(list.getRecordSchemeNames(), QStringList{"Default Strategy"}) << "the run still has a strategy";
  // The names alone look like a normal first start; only unreadResult shows that the stored list
  // was not read.
  EXPECT_NE(list.unreadResult(), 0) << "the pages cannot tell the run's default from the stored list";
  RecordScheme made;
  ASSERT_EQ(list.getRecordScheme("Default Strategy", &made), 0);

  // What the user does on the page with the run's default is refused, and
  // the list stays as the run made it.
  RecordScheme changed = made;
  changed.iTimeFile = 60;
  // An update changes just the list in memory and so succeeds. It is the save that is refused, and
  // it must then take this change back, which the memcmp below checks.
  ASSERT_EQ(list.updateRecordScheme(&changed), 0);
  EXPECT_EQ(list.saveRecordScheme(&changed), RecordSchemeList::kDbRefused);
  EXPECT_EQ(list.saveAllRecordSchemes(), RecordSchemeList::kDbRefused);
  EXPECT_EQ(list.saveCurrentRecordScheme(&made), RecordSchemeList::kDbRefused);
  // The list does not show "Night", but the database holds a row of that name, so adding it here
  // could overwrite a strategy the user cannot see.
  EXPECT_EQ(list.addRecordScheme("Night"), RecordSchemeList::kDbRefused);
  EXPECT_EQ(list.delRecordScheme("Default Strategy"), RecordSchemeList::kDbRefused);
  RecordScheme now;
  ASSERT_EQ(list.getRecordScheme("Default Strategy", &now), 0);
  EXPECT_EQ(std::memcmp(&now, &made, sizeof now), 0);
  EXPECT_EQ(list.getRecordSchemeNames(), QStringList{"Default Strategy"});

  ASSERT_EQ(cms_db_uninit(), 0);
  // Read with plain SQL once the client's database is closed. SQLite never treats a TEXT value as
  // equal to a BLOB, hence the casts on both names.
  const QByteArray stored = rst::queryBlob(path,
                                           "SELECT row FROM record_schemes WHERE owner=CAST('alice' AS BLOB) AND "
                                           "name=CAST('Default Strategy' AS BLOB)");
  ASSERT_EQ(stored.size(), static_cast<int>(sizeof(RecordScheme)));
  RecordScheme kept;
  std::memcpy(&kept, stored.constData(), sizeof kept);
  EXPECT_EQ(kept.iTurnOn, 1) << "the stored default strategy was written over";
  EXPECT_EQ(kept.iTimeFile, 30);
  EXPECT_EQ(kept.iDevCount, 1);
  EXPECT_STREQ(kept.devs[0].devId, "CAM1");
  // Two rows, as saved at the start: neither the run's default nor the refused add and delete
  // reached the table.
  EXPECT_EQ(rst::queryBlob(path, "SELECT CAST(COUNT(*) AS TEXT) FROM record_schemes"), QByteArray("2"))
      << "a strategy was added or deleted";
  // Opened again, the damaged file is refused at once.
  EXPECT_EQ(cms_db_init(path.c_str(), CMS_DB_MODE_CREATE), CMS_DB_ERR_FORMAT);
}

// More strategies than one read of the first size holds are all listed.
TEST_F(SchemeListTest, EveryStoredStrategyIsListed) {
  std::vector<RecordScheme> many;
  for (int i = 0; i < 300; ++i) many.push_back(named(("S" + std::to_string(i)).c_str()));
  ASSERT_EQ(cms_db_saveRecordScheme("alice", many.data(), static_cast<int>(many.size())), 0);
  ASSERT_EQ(list.loadRecordSchemes(), 0);
  EXPECT_EQ(list.size(), 300);
  EXPECT_TRUE(list.hasRecordScheme("S299"));
  EXPECT_EQ(list.unreadResult(), 0);
}

// The default is made for an empty table only. A stored strategy of another name is enough to
// prevent it, so a default strategy the user deleted does not come back while others exist.
TEST_F(SchemeListTest, AnyStoredSchemeMeansNoDefaultIsMade) {
  RecordScheme night = named("Night");
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &night, 1), 0);
  list.loadRecordSchemes();
  EXPECT_EQ(list.getRecordSchemeNames(), QStringList{"Night"});
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(SchemeListTest, ChangedSchemeReadsBackByteForByteAfterReload) {
  list.loadRecordSchemes();
  ASSERT_EQ(list.addRecordScheme("Garage"), 0);
  RecordScheme g;
  ASSERT_EQ(list.getRecordScheme("Garage", &g), 0);
  // A different non-zero value in each reserved byte shows that bytes without a known use survive
  // the round trip as well.
  for (size_t i = 0; i < sizeof g.reservedHead; ++i) g.reservedHead[i] = static_cast<uint8_t>(0xF0 + i);
  // The second path ends in a character of two UTF-8 bytes, so the text must come back unchanged
  // as UTF-8.
  ASSERT_TRUE(setStoragePaths(&g, {"/mnt/a", QString::fromUtf8("/mnt/b\xC3\xA9")}));
  g.iDiskFullPolicy = 1;
  g.iTimeFile = 60;
  g.weekSchedule[6].iSpanCount = 2;
  // Minutes of the day: 480 is 08:00 and 1080 is 18:00. Index 6 is Sunday, the last day of the
  // array.
  g.weekSchedule[6].spans[1] = RecordTimeSpan{480, 1080};
  ORV_DEV_INFO cam;
  makeDevice(cam, "NVR0042", DEV_KIND_LOCAL_NVR, 3);
  ASSERT_TRUE(appendDevice(&g, &cam));
  g.devs[0].streamType = 1;
  ASSERT_EQ(list.updateRecordScheme(&g), 0);
  ASSERT_EQ(list.saveRecordScheme(&g), 0);

  // A second list on the same database stands for a restart. It has no storage candidates, so the
  // two paths of "Garage" can only come from the stored row.
  RecordSchemeList again;
  again.setOwnerProvider([] { return QByteArray("alice"); });
  again.setStorageProvider([] { return std::vector<StorageCandidate>(); });
  again.loadRecordSchemes();
  EXPECT_EQ(again.getRecordSchemeNames(), (QStringList{"Default Strategy", "Garage"}));
  RecordScheme back;
  ASSERT_EQ(again.getRecordScheme("Garage", &back), 0);
  EXPECT_EQ(std::memcmp(&back, &g, sizeof g), 0);

  // Another owner sees none of it.
  EXPECT_TRUE(stored("bob").empty());

  // Deleting through one list removes the row from the database as well; only the default
  // strategy's row remains.
  ASSERT_EQ(again.delRecordScheme("Garage"), 0);
  EXPECT_EQ(stored().size(), 1u);
  // An unknown name gives -1 on delete, whereas get and update answer -2 for it.
  EXPECT_EQ(again.delRecordScheme("Garage"), -1);
}

TEST_F(SchemeListTest, LookUpsActOnTheFirstExactNameAndLeaveOutputAlone) {
  RecordScheme a = named("Twin");
  a.iTimeFile = 5;
  RecordScheme b = named("Twin");
  b.iTimeFile = 20;
  list.loadRecordSchemes();
  // An update never adds: an unknown name is answered with -2 and the list keeps its size.
  EXPECT_EQ(list.updateRecordScheme(&a), -2);
  EXPECT_EQ(list.size(), 1);
  // Two rows of one name, as only a bypassed check or an odd database gives.
  ASSERT_EQ(cms_db_saveRecordScheme("alice", &a, 1), 0);
  list.loadRecordSchemes();
  // addRecordScheme does not refuse a name that is already listed. Callers that want unique names
  // have to ask hasRecordScheme first.
  list.addRecordScheme("Twin");
  ASSERT_EQ(list.getRecordSchemeNames(), (QStringList{"Default Strategy", "Twin", "Twin"}));

  RecordScheme out;
  // The pattern makes any write to the output visible, so the failed look-ups below can be shown
  // to leave it untouched.
  std::memset(&out, 0x5A, sizeof out);
  const RecordScheme before = out;
  EXPECT_EQ(list.getRecordScheme("Twin", nullptr), -1);
  // Names are compared exactly: letter case counts, and so does the trailing space in "Twin "
  // below.
  EXPECT_EQ(list.getRecordScheme("twin", &out), -2);
  EXPECT_EQ(list.getRecordScheme("default strategy", &out), -2);
  EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
  EXPECT_FALSE(list.hasRecordScheme("Twin "));

  ASSERT_EQ(list.getRecordScheme("Twin", &out), 0);
  EXPECT_EQ(out.iTimeFile, 5);  // the first one
  // The update finds its target by name and so reaches the first twin, whose value goes from 5 to
  // 20. The second twin keeps its own record.
  EXPECT_EQ(list.updateRecordScheme(&b), 0);
  ASSERT_EQ(list.getRecordScheme("Twin", &out), 0);
  EXPECT_EQ(out.iTimeFile, 20);
  EXPECT_EQ(list.delRecordScheme("Twin"), 0);
  EXPECT_EQ(list.size(), 2);  // only the first went
  EXPECT_TRUE(list.hasRecordScheme("Twin"));
}

// An entry matches only when id, kind and channel all agree. Channel 2 of the same recorder and a
// device of another kind with the same id are both strangers to these strategies.
TEST_F(SchemeListTest, DeviceLookUpsMatchIdKindAndChannel) {
  list.loadRecordSchemes();
  list.addRecordScheme("A");
  list.addRecordScheme("B");
  ORV_DEV_INFO ch1, ch2, other;
  makeDevice(ch1, "NVR1", DEV_KIND_LOCAL_NVR, 1);
  makeDevice(ch2, "NVR1", DEV_KIND_LOCAL_NVR, 2);
  makeDevice(other, "NVR1", DEV_KIND_CLOUD_NVR, 1);
  for (const char *name : {"A", "B"}) {
    RecordScheme s;
    list.getRecordScheme(name, &s);
    ASSERT_TRUE(appendDevice(&s, &ch1));
    list.updateRecordScheme(&s);
  }
  // The look-up appends to the list it is given and does not clear it, so "before" stays in front.
  QStringList names{"before"};
  EXPECT_TRUE(list.getDeviceSchemeNames(&ch1, names));
  EXPECT_EQ(names, (QStringList{"before", "A", "B"}));
  QStringList none;
  EXPECT_FALSE(list.getDeviceSchemeNames(&ch2, none));
  EXPECT_FALSE(list.getDeviceSchemeNames(&other, none));
  EXPECT_TRUE(none.isEmpty());
  QList<RecordScheme> copies;
  EXPECT_TRUE(list.getDeviceSchemes(&ch1, copies));
  EXPECT_EQ(copies.size(), 2);
}

TEST_F(SchemeListTest, NamesThatDoNotFitTheFieldAreRefusedNotCut) {
  list.loadRecordSchemes();
  // Ten characters of four UTF-8 bytes each: 40 bytes, beyond the 31 the field keeps.
  QString tenEmoji;
  for (int i = 0; i < 10; ++i) tenEmoji += QString::fromUtf8("\xF0\x9F\x8E\xA5");
  const QString prefixOfIt = QString::fromUtf8(utf8Prefix(tenEmoji, 31));
  EXPECT_EQ(prefixOfIt.toUtf8().size(), 28);  // seven whole characters, none split
  // The cut form is added as a strategy of its own, so a name that was silently shortened would
  // collide with it.
  list.addRecordScheme(prefixOfIt);

  EXPECT_EQ(list.addRecordScheme(tenEmoji), -1);
  EXPECT_EQ(list.size(), 2);  // it did not become a second scheme under the cut name
  EXPECT_EQ(stored().size(), 2u);
  // The look-up must not shorten its argument either, or the long name would match the strategy
  // added above.
  EXPECT_FALSE(list.hasRecordScheme(tenEmoji));
  EXPECT_EQ(list.addRecordScheme(""), -1);

  struct Case {
    QString name;
    NameCheck expected;
  };
  // Two limits apply: ten characters and 31 bytes of UTF-8. Outer blanks do not count, so three
  // blanks are an empty name. Characters are whole code points: ten emoji take 20 units in a
  // QString but pass as ten characters and fail only on their 40 bytes.
  const Case cases[] = {
      {"   ", NameCheck::Empty},
      {"Garage", NameCheck::Ok},
      {" Garage ", NameCheck::Ok},
      {"0123456789", NameCheck::Ok},
      {"0123456789A", NameCheck::TooManyChars},
      {QString::fromUtf8("\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3"
                         "\xE9\x97\xA8\xE5\x8F\xA3\xE9\x97\xA8\xE5\x8F\xA3"),  // 10 x 3 bytes = 30
       NameCheck::Ok},
      {tenEmoji, NameCheck::TooManyBytes},
  };
  for (const Case &c : cases) EXPECT_EQ(checkName(c.name), c.expected) << c.name.toStdString();
}

TEST(RecordSchemeTexts, DeviceIdsAndPathsThatDoNotFitAreRefused) {
  RecordSchemeDevice e;
  std::memset(&e, 0, sizeof e);
  // 34 bytes. The field keeps 31 and a terminating zero, which is why the 31-byte id below is the
  // longest one accepted. A shortened id could name another device, so it is refused and not cut.
  EXPECT_FALSE(setDeviceEntry(&e, "0123456789012345678901234567890123", 0, 0, 0));
  EXPECT_FALSE(setDeviceEntry(&e, "", 0, 0, 0));
  EXPECT_TRUE(setDeviceEntry(&e, "0123456789012345678901234567890", 1, 2, 1));  // 31 bytes
  EXPECT_EQ(e.channel, 2);
  RecordScheme s;
  std::memset(&s, 0, sizeof s);
  // A path field has 256 bytes including the terminating zero: 256 characters are refused and 255
  // fit.
  EXPECT_FALSE(setStoragePaths(&s, {QString(256, 'x')}));
  EXPECT_FALSE(setStoragePaths(&s, {""}));
  EXPECT_TRUE(setStoragePaths(&s, {QString(255, 'x')}));
  EXPECT_EQ(s.iStoragePathCount, 1);
}

TEST(RecordSchemeDevices, RemovalKeepsOrderAndZeroesTheRest) {
  RecordScheme s;
  std::memset(&s, 0, sizeof s);
  const char *ids[] = {"A", "B", "A", "C"};
  const int channels[] = {1, 1, 2, 0};
  // The last three arguments are kind, channel and stream. The entries are A on channel 1, B on 1,
  // A on 2 and C on 0, all with stream 1.
  for (int i = 0; i < 4; ++i) setDeviceEntry(&s.devs[i], ids[i], DEV_KIND_LOCAL_NVR, channels[i], 1);
  s.iDevCount = 4;
  RecordSchemeDevice gone;
  setDeviceEntry(&gone, "A", DEV_KIND_CLOUD_NVR, 1, 0);  // the kind does not count here
  // Id and channel decide. A on channel 1 goes, while A on channel 2 stays and moves up from index
  // 2 to 1.
  EXPECT_EQ(removeDevices(&s, {gone}), 1);
  ASSERT_EQ(s.iDevCount, 3);
  EXPECT_STREQ(s.devs[0].devId, "B");
  EXPECT_STREQ(s.devs[1].devId, "A");
  EXPECT_EQ(s.devs[1].channel, 2);
  EXPECT_STREQ(s.devs[2].devId, "C");
  RecordSchemeDevice zero;
  std::memset(&zero, 0, sizeof zero);
  // The entry freed at the end is cleared, so no removed device remains in the stored bytes and
  // equal strategies still compare equal with memcmp.
  EXPECT_EQ(std::memcmp(&s.devs[3], &zero, sizeof zero), 0);

  // A new entry takes entry 0's stream.
  ORV_DEV_INFO d;
  makeDevice(d, "D", DEV_KIND_LOCAL_NVR, 4);
  ASSERT_TRUE(appendDevice(&s, &d));
  // Entry 0 is now B with stream 1, so the added channel gets 1 as well and not the zero of a
  // cleared entry.
  EXPECT_EQ(s.devs[3].streamType, 1);
  EXPECT_EQ(findDeviceEntry(s, &d), 3);
}

TEST(RecordSchemeTimes, SpansIncludeBothEndsAndWeekdaysStartOnMonday) {
  RecordDaySchedule day;
  std::memset(&day, 0, sizeof day);
  day.iSpanCount = 1;
  day.spans[0] = RecordTimeSpan{480, 1080};
  struct Case {
    int minute;
    bool in;
  };
  // Both ends belong to the span: 480 and 1080 are in, and their outer neighbours 479 and 1081 are
  // out.
  for (const Case &c : {Case{479, false}, Case{480, true}, Case{1080, true}, Case{1081, false}})
    EXPECT_EQ(dayCovers(day, c.minute), c.in) << c.minute;
  // spans[0] still holds 480 to 1080 and 600 lies within it, so this shows that the count decides
  // which spans are read.
  day.iSpanCount = 0;
  EXPECT_FALSE(dayCovers(day, 600));
  // Index 0 is Monday, matching weekSchedule. Qt's dayOfWeek runs from 1 for Monday to 7 for
  // Sunday, one higher.
  EXPECT_EQ(dayIndex(QDate(2026, 12, 14)), 0);  // a Monday
  EXPECT_EQ(dayIndex(QDate(2026, 12, 20)), 6);  // a Sunday
}

// Schedule threads copy a strategy while the page changes it. One thread here keeps replacing the
// record while the other copies it, and each copy must come from a single update.
TEST_F(SchemeListTest, CopiesOutAreNeverTornByConcurrentUpdates) {
  list.loadRecordSchemes();
  RecordScheme base;
  list.getRecordScheme("Default Strategy", &base);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread writer([&] {
    RecordScheme s = base;
    for (int i = 0; !stop; ++i) {
      // Each round writes one letter over all the path bytes except the final zero, and the same
      // value into iTimeFile. Round 0 uses 'a' (97) and round 25 'z' (122), so a copy mixed from
      // two rounds disagrees with itself.
      std::memset(s.szStoragePath, 'a' + i % 26, sizeof s.szStoragePath - 1);
      s.iTimeFile = 'a' + i % 26;
      list.updateRecordScheme(&s);
    }
  });
  for (int n = 0; n < 2000; ++n) {
    RecordScheme got;
    list.getRecordScheme("Default Strategy", &got);
    // The value 10 marks a copy taken before the first update; its paths hold no such letter, so
    // it is skipped. Otherwise the first and the last path byte written, which lie far apart in
    // the record, must both equal iTimeFile.
    if (got.iTimeFile != 10 && (got.szStoragePath[0][0] != got.iTimeFile || got.szStoragePath[31][254] != got.iTimeFile))
      ++torn;
  }
  stop = true;
  // Joined before the locals that the thread uses by reference go out of scope.
  writer.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST_F(SchemeListTest, ALateStorageOrderWriteBackKeepsNewerChanges) {
  list.loadRecordSchemes();
  RecordScheme base;
  list.getRecordScheme("Default Strategy", &base);
  ASSERT_TRUE(setStoragePaths(&base, {"/a", "/b"}));
  list.updateRecordScheme(&base);

  // A schedule thread copied the strategy, then the page removed its channels
  // and switched it on; the thread now stores its copy with the roots reordered.
  RecordScheme threadCopy = base;
  ASSERT_TRUE(setStoragePaths(&threadCopy, {"/b", "/a"}));
  RecordScheme page = base;
  page.iTurnOn = 1;
  page.iTimeFile = 60;
  list.updateRecordScheme(&page);
  list.saveRecordScheme(&page);
  // Takes just the order of the roots from the copy. Its other fields are out of date: it still
  // has the strategy switched off and iTimeFile at 10.
  ASSERT_EQ(list.updateStorageOrder(&threadCopy), 0);
  // The argument serves to name the strategy; what gets stored is the list's current record.
  // Storing threadCopy itself would undo the page's change to 1 and 60.
  ASSERT_EQ(list.saveCurrentRecordScheme(&threadCopy), 0);

  RecordScheme now;
  list.getRecordScheme("Default Strategy", &now);
  EXPECT_EQ(now.iTurnOn, 1);
  EXPECT_EQ(now.iTimeFile, 60);
  EXPECT_EQ(storagePaths(now), (QStringList{"/b", "/a"})) << "the new order is taken";
  EXPECT_EQ(std::memcmp(&stored()[0], &now, sizeof now), 0) << "the database holds the newest copy";

  // Roots changed meanwhile: the thread's order of the old roots is not applied.
  ASSERT_TRUE(setStoragePaths(&page, {"/c"}));
  list.updateRecordScheme(&page);
  // The copy holds "/b" and "/a" while the strategy now has "/c". An order applies only to the
  // same set of roots, so the user's new choice stays.
  list.updateStorageOrder(&threadCopy);
  list.getRecordScheme("Default Strategy", &now);
  EXPECT_EQ(storagePaths(now), QStringList{"/c"});
  RecordScheme unknown = named("Nobody");
  EXPECT_EQ(list.updateStorageOrder(&unknown), -2);
}

// Against a database that refuses its writes (another program holds the file
// locked, or the disk is full), every write of the list says so and leaves
// the list as the database holds it: what a restart loads again.
TEST_F(SchemeListTest, ARefusedWriteIsReportedAndTheListStaysAsStored) {
  // Table makes the writes to the strategies' table fail; Lock holds the whole file as another
  // program would.
  enum class Refusal { Table, Lock };
  // A strategy's copy as the page changes it before a save.
  auto changed = [](RecordSchemeList &l, const char *name) {
    RecordScheme s;
    EXPECT_EQ(l.getRecordScheme(name, &s), 0);
    s.iTurnOn = 1;
    s.iTimeFile = 60;
    return s;
  };
  struct Case {
    const char *what;
    Refusal how;
    std::function<int(RecordSchemeList &)> op;
  };
  const Case cases[] = {
      {"add", Refusal::Table, [](RecordSchemeList &l) { return l.addRecordScheme("Porch"); }},
      {"update, then save", Refusal::Table,
       [&](RecordSchemeList &l) {
         RecordScheme s = changed(l, "Garage");
         EXPECT_EQ(l.updateRecordScheme(&s), 0);
         return l.saveRecordScheme(&s);
       }},
      {"save without an update", Refusal::Table,
       [&](RecordSchemeList &l) {
         RecordScheme s = changed(l, "Garage");
         return l.saveRecordScheme(&s);
       }},
      {"update, then save, the file locked by another program", Refusal::Lock,
       [&](RecordSchemeList &l) {
         RecordScheme s = changed(l, "Garage");
         EXPECT_EQ(l.updateRecordScheme(&s), 0);
         return l.saveRecordScheme(&s);
       }},
      {"delete", Refusal::Table, [](RecordSchemeList &l) { return l.delRecordScheme("Garage"); }},
      {"save all", Refusal::Table,
       [&](RecordSchemeList &l) {
         // Both strategies are changed, so the refused save has to take back each one and not just
         // the first.
         for (const char *name : {"Default Strategy", "Garage"}) {
           RecordScheme s = changed(l, name);
           EXPECT_EQ(l.updateRecordScheme(&s), 0);
         }
         return l.saveAllRecordSchemes();
       }},
      {"the schedule thread's storage order", Refusal::Table,
       [](RecordSchemeList &l) {
         RecordScheme s;
         EXPECT_EQ(l.getRecordScheme("Garage", &s), 0);
         EXPECT_TRUE(setStoragePaths(&s, {"/b", "/a"}));
         // The new order is already in the list when the save is refused, so this case too has
         // something to take back.
         EXPECT_EQ(l.updateStorageOrder(&s), 0);
         return l.saveCurrentRecordScheme(&s);
       }},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A data root of its own: the default strategy and "Garage" with two roots.
    cms_db_uninit();
    // A new file for each case keeps one case's rows out of the next. The load that follows
    // replaces what the list still holds from the case before.
    const std::string db = dir.filePath(QString("case%1.db").arg(n++)).toStdString();
    ASSERT_EQ(cms_db_init(db.c_str(), CMS_DB_MODE_CREATE), 0);
    ASSERT_EQ(list.loadRecordSchemes(), 0);
    ASSERT_EQ(list.addRecordScheme("Garage"), 0);
    RecordScheme g;
    ASSERT_EQ(list.getRecordScheme("Garage", &g), 0);
    ASSERT_TRUE(setStoragePaths(&g, {"/a", "/b"}));
    // Saved without an update first: a successful save also puts the copy into the list, which the
    // check of before[1] relies on. Index 0 is the default strategy.
    ASSERT_EQ(list.saveRecordScheme(&g), 0);
    QList<RecordScheme> before;
    list.getRecordSchemeList(before);
    ASSERT_EQ(storagePaths(before[1]), (QStringList{"/a", "/b"})) << "a stored copy is the list's";

    int rc = 0;
    {
      // Only one of the two is created. Both live in this block, so the refusal covers just the
      // operation and not the reload that follows.
      std::unique_ptr<RefusedSchemeTable> table;
      std::unique_ptr<LockedDatabase> lock;
      if (c.how == Refusal::Table) {
        table = std::make_unique<RefusedSchemeTable>(db);
        ASSERT_TRUE(table->ok());
      } else {
        lock = std::make_unique<LockedDatabase>(db);
        ASSERT_TRUE(lock->ok());
      }
      rc = c.op(list);
    }
    EXPECT_EQ(rc, RecordSchemeList::kDbRefused);
    QList<RecordScheme> after;
    list.getRecordSchemeList(after);
    // Compared twice: with the list before the operation, and further down with what a new list
    // loads from the same file. The second would catch a write that was reported as refused but
    // reached the database.
    EXPECT_EQ(difference(after, before), "") << "the list changed";
    RecordSchemeList restarted;
    restarted.setOwnerProvider([] { return QByteArray("alice"); });
    ASSERT_EQ(restarted.loadRecordSchemes(), 0);
    QList<RecordScheme> reloaded;
    restarted.getRecordSchemeList(reloaded);
    EXPECT_EQ(difference(after, reloaded), "") << "the list is not what the database holds";
  }
}

// The default strategy a first load makes on a refusing database is still
// listed (every start makes it again), and a refused change of it goes back
// to that default.
TEST_F(SchemeListTest, TheDefaultMadeWhileTheDatabaseRefusesIsKeptAsEveryStartMakesIt) {
  RefusedSchemeTable table(dir.filePath("Kalmora.db").toStdString());
  ASSERT_TRUE(table.ok());
  // The load reports success although its default could not be stored; a refused write there does
  // not leave the run without a strategy.
  ASSERT_EQ(list.loadRecordSchemes(), 0);
  RecordScheme made;
  ASSERT_EQ(list.getRecordScheme("Default Strategy", &made), 0);
  EXPECT_TRUE(stored().empty());
  RecordScheme on = made;
  on.iTurnOn = 1;
  ASSERT_EQ(list.updateRecordScheme(&on), 0);
  // No stored row exists to go back to, so the list returns to the default as the load made it,
  // switched off again.
  EXPECT_EQ(list.saveRecordScheme(&on), RecordSchemeList::kDbRefused);
  RecordScheme now;
  ASSERT_EQ(list.getRecordScheme("Default Strategy", &now), 0);
  EXPECT_EQ(std::memcmp(&now, &made, sizeof now), 0);
}
