// The entries of plain cloud cameras handed to the playback registry while
// no playback page is open are made when first asked for: what they hold
// then, after later records, removals and look-ups from other threads, is
// what the entries made at once would hold.
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "device/playback/global.h"
#include "device_test_support.h"

using namespace dt;

namespace {

DevInfoPtr camera(const std::string& id, const char* name, const char* group, int64_t seq) {
  DevInfoPtr d = makeDevInfo();
  d->type = DEV_KIND_CLOUD;
  fitText(d->key, id.c_str());
  fitText(d->devId, id.c_str());
  fitText(d->devSn, ("SN" + id).c_str());
  fitText(d->user, "admin");
  fitText(d->password, "pw1");
  fitText(d->devName, name);
  fitText(d->groupName, group);
  d->seq = seq;
  d->groupId = 7;
  d->devIsOnline = 1;
  d->devChannelStates = "1";
  d->lastHeartTime = 1700000000000LL;
  return d;
}

// Every field an entry takes from a record, as one text to compare.
std::string describe(const PlayerDevicePtr& e) {
  if (!e) return "none";
  std::ostringstream o;
  o << e->id << '|' << e->type << '|' << e->name << '|' << e->serial << '|' << e->groupName << '|' << e->user << '|'
    << e->password << '|' << e->online << '|' << e->passwordCorrect << '|' << e->feature << '|' << e->lastHeartTime
    << '|' << e->seq << '|' << e->isTop << '|' << e->groupId << '|' << e->isBinder << '|' << e->channel << '|'
    << e->sharePermission.toStdString() << '|' << e->cloudId << '|' << e->loginInfo.keyText() << '|'
    << e->loginInfo.user() << '|' << e->loginInfo.devicePort() << '|' << e->loginHandle.load() << '|'
    << e->borrowedLogin.load() << '|' << e->localSource.load() << '|' << e->remind << '|' << e->channelStates << '|'
    << e->sleepTimeMs() << '|' << e->devSubType << '|' << e->isBindVersion << '|' << e->getChannels().size();
  return o.str();
}

class PendingEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    g = Global::getInstance();
    g->setRecordWnd(nullptr);
    g->setLocalVideoReplayWnd(nullptr);
  }
  void TearDown() override {
    g->setRecordWnd(nullptr);
    g->setLocalVideoReplayWnd(nullptr);
    for (const DevInfoPtr& r : made) g->delDevice(r.get());
  }
  DevInfoPtr add(const std::string& id, const char* name, const char* group, int64_t seq) {
    DevInfoPtr r = camera(id, name, group, seq);
    made.push_back(r);
    g->addDevice(r.get());
    return r;
  }
  // With a page open the entries are made at once: what the pending ones
  // are held against.
  void openPage(bool open) { g->setRecordWnd(open ? &page : nullptr); }

  std::shared_ptr<Global> g;
  FakePage page;
  std::vector<DevInfoPtr> made;
};

TEST_F(PendingEntries, LaterRecordsReachTheEntriesAsIfTheyWereMadeAtOnce) {
  std::string seen[2][2];
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open ? "made at once" : "made on first use");
    openPage(open != 0);
    const std::string id = open ? "900101" : "900201";
    DevInfoPtr r = add(id, "Porch", "Home", 3);
    openPage(false);
    // A later list: new name, order, state and group; then a second group move.
    fitText(r->devName, "Porch gate");
    r->seq = 9;
    r->devIsOnline = 0;
    fitText(r->sharePermission, "1,2");
    g->updateDeviceInfo(r.get());
    fitText(r->groupName, "Garden");
    g->updateDeviceGroup(r.get());
    const std::vector<std::string> ids = g->deviceIds(true);
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end());
    PlayerDevicePtr d = g->findDevice(id.c_str());
    PlayerDevicePtr t = g->findLocalDevice(id.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(d->name, "Porch gate");
    EXPECT_EQ(d->groupName, "Garden");
    EXPECT_EQ(t->groupName, "Garden");
    // The entries name their own ID; the rest must match across the two ways.
    std::string dt = describe(d), tt = describe(t);
    for (std::string* s : {&dt, &tt})
      for (size_t at = s->find(id); at != std::string::npos; at = s->find(id, at)) s->replace(at, id.size(), "ID");
    seen[open][0] = dt;
    seen[open][1] = tt;
  }
  EXPECT_EQ(seen[0][0], seen[1][0]) << "the device entry";
  EXPECT_EQ(seen[0][1], seen[1][1]) << "the local-replay twin";
}

TEST_F(PendingEntries, RemovalsHoldForEntriesNotMadeYet) {
  struct Case {
    const char* name;
    bool removeAll;  // all cloud devices go (a logout): the twins stay
  };
  for (const Case& c : {Case{"one removed", false}, Case{"all cloud devices removed", true}}) {
    SCOPED_TRACE(c.name);
    const std::string id = c.removeAll ? "900301" : "900302";
    DevInfoPtr r = add(id, "Yard", "Home", 1);
    if (c.removeAll)
      g->removeAllDevices(true);
    else
      g->delDevice(r.get());
    const std::vector<std::string> ids = g->deviceIds(true);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end());
    EXPECT_EQ(g->findDevice(id.c_str()), nullptr) << "a removed device's entry came back";
    PlayerDevicePtr t = g->findLocalDevice(id.c_str());
    if (c.removeAll) {
      ASSERT_NE(t, nullptr) << "the twin stays, as the twins of entries made at once do";
      EXPECT_EQ(t->name, "Yard");
    } else {
      EXPECT_EQ(t, nullptr);
    }
    // Listed again, the device has both entries.
    g->addDevice(r.get());
    EXPECT_NE(g->findDevice(id.c_str()), nullptr);
    EXPECT_NE(g->findLocalDevice(id.c_str()), nullptr);
  }
}

// A camera removed while others wait gives its place to the next one: that
// one's entries hold its own fields only, as if made at once.
TEST_F(PendingEntries, ACameraInThePlaceOfARemovedOneHoldsOnlyItsOwnFields) {
  auto described = [&](const std::string& id) {
    std::string s = describe(g->findDevice(id.c_str())) + " / " + describe(g->findLocalDevice(id.c_str()));
    for (size_t at = s.find(id); at != std::string::npos; at = s.find(id, at)) s.replace(at, id.size(), "ID");
    return s;
  };
  openPage(true);
  add("900611", "Drive", "Home", 4);
  const std::string atOnce = described("900611");
  openPage(false);
  DevInfoPtr gone = add("900601", "Porch", "Garden", 9);
  fitText(gone->sharePermission, "1,2");
  g->updateDeviceInfo(gone.get());
  add("900602", "Shed", "Home", 1);  // still waiting
  g->delDevice(gone.get());
  add("900603", "Drive", "Home", 4);
  EXPECT_EQ(described("900603"), atOnce);
  EXPECT_EQ(g->findDevice("900601"), nullptr);
  EXPECT_NE(g->findDevice("900602"), nullptr);
}

TEST_F(PendingEntries, APageThatOpensFindsEveryCamera) {
  add("900401", "A", "Home", 1);
  add("900402", "B", "Home", 2);
  openPage(true);
  const Global::DeviceMap shown = g->getDevices(true);
  EXPECT_EQ(shown.count("900401"), 1u);
  EXPECT_EQ(shown.count("900402"), 1u);
  EXPECT_EQ(g->getLocalDevices(true).count("900402"), 1u);
}

TEST_F(PendingEntries, AnEntryAskedForOnAnotherThreadBelongsToTheGuiThread) {
  add("900501", "Side", "Home", 1);
  PlayerDevicePtr d, t;
  std::thread([&] {
    d = Global::getInstance()->findDevice("900501");
    t = Global::getInstance()->findLocalDevice("900501");
  }).join();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(d->thread(), QCoreApplication::instance()->thread());
  EXPECT_EQ(t->thread(), QCoreApplication::instance()->thread());
}

}  // namespace
