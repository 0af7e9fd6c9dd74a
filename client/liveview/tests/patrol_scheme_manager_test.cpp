// The patrol scheme store on a real local database.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/device_registry.h"
#include "liveview/patrol_scheme_manager.h"
#include "ostradb/cms_db.h"

namespace {

// Runs a PatrolSchemeManager against a newly created database and checks both its answers and the
// JSON kept under the key "PatrolScheme". SetUp creates the database in a temporary directory
// before a test body runs, and TearDown closes it afterwards. Tests reach the manager through
// open(), while stored() and store() go around it to read or plant the raw document. A second
// open() within a test stands for a restart, since the new manager knows only what was saved.
class SchemeStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(cms_db_init((dir.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
  }
  void TearDown() override { cms_db_uninit(); }

  std::unique_ptr<PatrolSchemeManager> open() {
    // The callable captures the fixture, so a manager must not outlive it. The tests hold theirs
    // in locals, which are gone before TearDown closes the database.
    return std::make_unique<PatrolSchemeManager>([this] { return &registry; });
  }
  // A missing document and text that is not a JSON object both come back as an empty object, so a
  // test that must tell them apart loads the text itself.
  static QJsonObject stored() {
    std::string text;
    if (cms_db_loadJsonData("PatrolScheme", text) != 0) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  }
  // A failed ASSERT here returns only from this helper; the calling test records the failure and
  // runs on.
  static void store(const QByteArray& text) { ASSERT_EQ(cms_db_saveJsonData("PatrolScheme", text.toStdString()), 0); }

  // Members are destroyed after TearDown, so the database is closed before its directory is
  // removed.
  QTemporaryDir dir;
  DeviceRegistry registry;
};

TEST_F(SchemeStore, FreshStoreHoldsTheDefaultSchemeAndWritesNothing) {
  auto m = open();
  ASSERT_EQ(m->getSchemes().size(), 1);
  const PatrolScheme d = m->getSchemes().first();
  EXPECT_EQ(d.id, "0");
  EXPECT_EQ(d.name, "default");
  EXPECT_EQ(d.splitScreen, 0);
  EXPECT_EQ(d.intervalTime, 20);
  EXPECT_TRUE(m->isDefaultSchemeEnabled());
  std::string text;
  // NOT_FOUND proves that loading the defaults saved nothing; an empty result from stored() could
  // not show that.
  EXPECT_EQ(cms_db_loadJsonData("PatrolScheme", text), CMS_DB_ERR_NOT_FOUND);
}

TEST_F(SchemeStore, AddNamesFillGapsAndTheDocumentIsWritten) {
  auto m = open();
  const PatrolScheme s1 = m->addScheme();
  EXPECT_EQ(s1.name, "scheme-1");
  EXPECT_EQ(s1.id.size(), 38);
  EXPECT_EQ(s1.splitScreen, 9);
  EXPECT_EQ(s1.intervalTime, 20);
  const QJsonObject doc = stored();
  EXPECT_EQ(doc.value("Description").toString(), "PatrolScheme");
  EXPECT_EQ(doc.value("EnableSchemeID").toString(), "0");
  // The first add also writes the default scheme, which until then existed only in memory, and
  // keeps it at index 0.
  const QJsonArray data = doc.value("data").toArray();
  ASSERT_EQ(data.size(), 2);
  EXPECT_EQ(data[0].toObject().value("SchemeId").toString(), "0");
  EXPECT_EQ(data[1].toObject().value("SchemeName").toString(), "scheme-1");
  EXPECT_EQ(data[1].toObject().value("SplitScreen").toInt(), 9);
  // The written text is Qt's indented form of exactly that object.
  std::string text;
  cms_db_loadJsonData("PatrolScheme", text);
  EXPECT_EQ(QByteArray::fromStdString(text), m->documentText());

  const PatrolScheme s2 = m->addScheme();
  const PatrolScheme s3 = m->addScheme();
  // Leaves scheme-1 and scheme-3. The next add takes the lowest free number, 2, and the one after
  // it gets 4 because 1 to 3 are taken.
  m->removeScheme(s2.id);
  EXPECT_EQ(m->addScheme().name, "scheme-2");
  EXPECT_EQ(m->addScheme().name, "scheme-4");
  (void)s3;
}

TEST_F(SchemeStore, EnableAndUpdateSignals) {
  auto m = open();
  const PatrolScheme s = m->addScheme();
  // Attached after the add, so the counts below cover only the updates and enables that follow.
  QSignalSpy spy(m.get(), &PatrolSchemeManager::updateEnableScheme);
  PatrolScheme changed = s;
  changed.intervalTime = 30;
  EXPECT_EQ(m->updateScheme(changed), 0);
  EXPECT_EQ(spy.count(), 0);  // not the enabled one
  m->setEnabledScheme(s.id);
  m->setEnabledScheme(s.id);  // again: saved and emitted again
  EXPECT_EQ(spy.count(), 2);
  changed.name = "Front door";
  m->updateScheme(changed);
  // Two signals came from the enables; the third comes from this update, because the changed
  // scheme is now the enabled one.
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.last().at(0).toString(), s.id);
  EXPECT_EQ(m->getEnabledSchemeName(), "Front door");
  EXPECT_EQ(m->getEnabledSchemeInterval(), 30);
  EXPECT_EQ(m->getEnabledSchemeSplitScreen(), 9);
  // After the enabled scheme is removed the getters fall back.
  m->removeScheme(s.id);
  // The removed scheme had interval 30, so 20 shows that the getter no longer reads it.
  EXPECT_EQ(m->getEnabledSchemeName(), "");
  EXPECT_EQ(m->getEnabledSchemeInterval(), 20);
  EXPECT_EQ(m->getEnabledSchemeSplitScreen(), 9);
  // Removing the enabled scheme does not switch to "0" in the running manager; that happens on the
  // next load.
  EXPECT_FALSE(m->isDefaultSchemeEnabled());
  // Reloaded, the store enables the default scheme again.
  auto again = open();
  EXPECT_TRUE(again->isDefaultSchemeEnabled());
}

TEST_F(SchemeStore, NamesAreComparedExactly) {
  auto m = open();
  PatrolScheme s = m->addScheme();
  // The second argument is the id of a scheme to leave out of the search, so a scheme keeping its
  // own name does not clash with itself.
  EXPECT_TRUE(m->isSchemeNameExists("scheme-1", "other"));
  EXPECT_FALSE(m->isSchemeNameExists("Scheme-1", "other"));
  EXPECT_FALSE(m->isSchemeNameExists("scheme-1", s.id));
}

TEST_F(SchemeStore, DamagedDocumentsAreRepaired) {
  // In turn: no JSON at all, an array as the root, an object without "data", and a list that lacks
  // scheme "0". Each load must still put "0" first and enable it.
  const QList<QByteArray> damaged = {"not json", "[1,2]", "{\"EnableSchemeID\":\"{x}\"}",
                                     "{\"EnableSchemeID\":\"0\",\"data\":[5,{\"SchemeId\":\"{a}\",\"SchemeName\":\"A\"}]}"};
  for (const QByteArray& text : damaged) {
    store(text);
    auto m = open();
    ASSERT_FALSE(m->getSchemes().isEmpty()) << text.constData();
    EXPECT_EQ(m->getSchemes().first().id, "0") << text.constData();
    EXPECT_TRUE(m->isDefaultSchemeEnabled()) << text.constData();
  }
  // A stored name of the default scheme reads as "default".
  store("{\"EnableSchemeID\":\"0\",\"data\":[{\"SchemeId\":\"0\",\"SchemeName\":\"old\"}]}");
  auto m = open();
  ASSERT_EQ(m->getSchemes().size(), 1);
  EXPECT_EQ(m->getSchemes()[0].name, "default");
  // Replacing the stored name "old" does not count as damage.
  EXPECT_FALSE(m->takeDamageNotice());
}

// A damaged store: elements that are no scheme (not an object, no id) are left
// out, an enabled id that names no kept scheme falls back to the default
// scheme "0", and the store says so once. What is left is exactly the schemes
// that were stored whole, and the first save writes them so.
TEST_F(SchemeStore, DamagedEntriesAreLeftOutAndTheDefaultSchemeIsEnabled) {
  // Has no "SplitScreen" or "devices", yet the last case below expects a store holding it to load
  // as undamaged: absent optional fields are no damage.
  const QByteArray a = "{\"SchemeId\":\"{a}\",\"SchemeName\":\"A\",\"IntervalTime\":30}";
  const QByteArray zero = "{\"SchemeId\":\"0\",\"SchemeName\":\"default\",\"IntervalTime\":20}";
  struct Case {
    const char* what;
    QByteArray text;
    QString enabled;      // after the load
    QStringList ids;      // the schemes kept, in order
    bool damaged;
  } cases[] = {
      {"a number among the schemes, no enabled id", "{\"data\":[7," + a + "]}", "0", {"0", "{a}"}, true},
      {"an empty enabled id and a scheme without id",
       "{\"EnableSchemeID\":\"\",\"data\":[" + zero + ",{\"SchemeName\":\"B\"}," + a + "]}", "0", {"0", "{a}"}, true},
      {"an id that is no text", "{\"EnableSchemeID\":\"{a}\",\"data\":[" + zero + ",{\"SchemeId\":5}," + a + "]}",
       "{a}", {"0", "{a}"}, true},
      {"an enabled id naming no scheme", "{\"EnableSchemeID\":\"{gone}\",\"data\":[" + zero + "," + a + "]}", "0",
       {"0", "{a}"}, true},
      {"a device entry that is no object",
       "{\"EnableSchemeID\":\"{a}\",\"data\":[" + zero +
           ",{\"SchemeId\":\"{a}\",\"devices\":[3,{\"id\":\"CAM1\"},{\"channel\":2}]}]}",
       "{a}", {"0", "{a}"}, true},
      {"a whole store", "{\"EnableSchemeID\":\"{a}\",\"data\":[" + zero + "," + a + "]}", "{a}", {"0", "{a}"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store(c.text);
    auto m = open();
    QStringList ids;
    for (const PatrolScheme& s : m->getSchemes()) ids << s.id;
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(m->getEnabledSchemeId(), c.enabled);
    EXPECT_EQ(m->isDefaultSchemeEnabled(), c.enabled == "0");
    // In the device case 3 and {"channel":2} must be gone, while the scheme that held them stays.
    for (const PatrolScheme& s : m->getSchemes())
      for (const PatrolDevice& d : s.devices) EXPECT_FALSE(d.id.isEmpty()) << "a device entry naming nothing kept";
    // Told once.
    EXPECT_EQ(m->takeDamageNotice(), c.damaged);
    // Reading the notice clears it, so a second call on the same manager returns false.
    EXPECT_FALSE(m->takeDamageNotice());
  }
  // The repaired store is what the next save writes.
  store("{\"data\":[7," + a + "]}");
  auto m = open();
  // "0" is already enabled after the load; the call is made for its save, which happens even when
  // the enabled id stays the same.
  ASSERT_EQ(m->setEnabledScheme("0"), 0);
  const QJsonArray data = stored().value("data").toArray();
  ASSERT_EQ(data.size(), 2);
  EXPECT_EQ(data[0].toObject().value("SchemeId").toString(), "0");
  EXPECT_EQ(data[1].toObject().value("SchemeId").toString(), "{a}");
  EXPECT_EQ(stored().value("EnableSchemeID").toString(), "0");
  // A fresh load of the rewritten document finds nothing to repair, so the notice does not return
  // at every start.
  EXPECT_FALSE(open()->takeDamageNotice());
}

TEST_F(SchemeStore, EnabledDevicesAreLookedUpByKindOfEntry) {
  DevInfoPtr cam = makeDevInfo();
  cam->type = DEV_KIND_LOCAL;
  // The registry key "cam1" and the device id "CAM1" differ on purpose: scheme entries name the
  // device id.
  fitText(cam->key, "cam1");
  fitText(cam->devId, "CAM1");
  registry.addDevInfo("cam1", cam);
  DevInfoPtr cloudCh = makeDevInfo();
  cloudCh->type = DEV_KIND_CLOUD_NVR;
  fitText(cloudCh->key, "C9-CH-3");
  fitText(cloudCh->devId, "C9");
  cloudCh->channelNo = 3;
  registry.addDevInfo("C9-CH-3", cloudCh);

  auto m = open();
  PatrolScheme s = m->addScheme();
  // Four entries give three devices: "CAM1" finds the camera, "C9" with channel 3 finds the cloud
  // channel, "GONE" is skipped, and the repeated "CAM1" is kept as a second stop in the same
  // order.
  s.devices = {{"CAM1", false, 0}, {"C9", true, 3}, {"GONE", false, 0}, {"CAM1", false, 0}};
  m->updateScheme(s);
  m->setEnabledScheme(s.id);
  const QVector<ORV_DEV_INFO*> devices = m->getEnabledSchemeDevices();
  ASSERT_EQ(devices.size(), 3);
  // Compared by address: the result points at the registered records themselves, not at copies.
  EXPECT_EQ(devices[0], cam.get());
  EXPECT_EQ(devices[1], cloudCh.get());
  EXPECT_EQ(devices[2], cam.get());
  EXPECT_TRUE(m->containsDevice(cloudCh.get(), s.id));  // isCloud plays no part
  EXPECT_FALSE(m->containsDevice(cloudCh.get(), "0"));
}

}  // namespace
