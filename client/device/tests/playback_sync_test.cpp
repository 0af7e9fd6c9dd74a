// The playback module against devsim for the device playback page: four
// channels of one NVR replayed together and kept together by seek and speed,
// a record download whose progress, end and failure reach the page as device
// events and answers, a manual recording of one channel's replay, and the
// disk check's disk count.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "device_test_support.h"
#include "playback_core_fixture.h"
#include "ostradb/cms_db.h"

using namespace dt;

namespace {

class PlaybackSyncTest : public PlaybackCoreFixture<> {
 protected:
  void SetUp() override {
    fastOrvalink();
    const std::string pw = pwFile();
    ASSERT_TRUE(sim.start({"--device", "id=NVR1,type=nvr,channels=4,sub=256x144,main=256x144,audio=none,disks=2,"
                                       "password-file=" + pw}));
    ASSERT_NO_FATAL_FAILURE(startPlaybackCore());
    rec = makeRecord("NVR1", DEV_KIND_LOCAL_NVR, sim.port("NVR1"), devsimPassword());
    registry.addDevInfo(fieldText(rec->key), rec);
    vm.login(rec.get());
    g->addDevice(rec.get());
    ASSERT_TRUE(waitUntil([&] { return g->findDevice("NVR1-CH-4") != nullptr && g->findDevice("NVR1")->online; }));
    for (int i = 0; i < 4; ++i) ch[i] = g->findDevice(("NVR1-CH-" + std::to_string(i + 1)).c_str());
  }
  void TearDown() override {
    for (auto &c : ch)
      if (c) {
        c->stopReplay();
        c->glView.store(nullptr);
      }
    stopPlaybackCore();
  }
  qint64 at(int h, int m, int s = 0) { return QDateTime(QDate::currentDate(), QTime(h, m, s)).toMSecsSinceEpoch(); }
  // The answers of one kind and code the page got.
  std::vector<FakePage::Answer> answers(int type, int code) {
    std::vector<FakePage::Answer> out;
    for (auto &a : page.answers)
      if (a.type == type && (a.param2 & 0xFFFFFF) == code) out.push_back(a);
    return out;
  }

  oltest::Devsim sim;
  VideoManagement vm;
  DevInfoPtr rec;
  PlayerDevicePtr ch[4];
  FakeView views[4];  // outlive the entries' streams
};

TEST_F(PlaybackSyncTest, FourChannelsReplayTogetherAndFollowOneSeekAndSpeed) {
  const std::string start = today + "084000";
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ch[i]) << i;
    ch[i]->glView.store(&views[i]);
    ch[i]->currentDay = today;
    ch[i]->dayStartTime = at(0, 0);
    ASSERT_EQ(ch[i]->startReplay(start.c_str()), 0) << i;
  }
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(waitUntil([&] { return views[i].count() >= 10; })) << i;
  std::set<int> handles;
  for (auto &c : ch) handles.insert(c->replayHandle.load());
  EXPECT_EQ(handles.size(), 4u);  // one replay each on the NVR's one login

  // One time line choice moves every view: each reaches the target within the 5 s tolerance.
  const std::string seek = today + "100000";
  for (auto &c : ch) ASSERT_EQ(c->seekReplayTo(seek.c_str()), 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(waitUntil([&] { return std::llabs(ch[i]->getPlayTime() - at(10, 0)) < 5000; })) << i;

  // One speed for all: they run faster and stay together.
  for (auto &c : ch) {
    c->setPlaySpeed(4);
    ASSERT_EQ(c->controlReplay(3, 4), 0);
  }
  settle(400);
  qint64 before[4];
  for (int i = 0; i < 4; ++i) before[i] = ch[i]->getPlayTime();
  settle(1500);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(ch[i]->getPlayTime() - before[i], 3000) << i << ": 1.5 s at 4X";
    EXPECT_LT(std::llabs(ch[i]->getPlayTime() - ch[0]->getPlayTime()), 5000) << i;
  }
  // Four seeks and four speeds, counted by the device once it has read them.
  EXPECT_TRUE(waitUntil([&] { return sim.stat("NVR1", "replay_controls") >= 8; }))
      << sim.stat("NVR1", "replay_controls") << " replay controls";
}

TEST_F(PlaybackSyncTest, DownloadProgressEndAndFailureReachThePage) {
  PlayerDevicePtr c = ch[1];
  const QString path = dataDir.path() + "/CH_02.mp4";
  const QByteArray p = path.toUtf8();
  ASSERT_EQ(OrvalinkImpl::getInstance()->startDownload(c, (today + "080000").c_str(), (today + "080010").c_str(),
                                                        p.constData()),
            0);
  ASSERT_TRUE(waitUntil([&] { return !answers(2100, OL_EVENT_DOWNLOAD_END).empty(); }, 15000));
  const auto progress = answers(2100, OL_EVENT_DOWNLOAD_PROGRESS);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_NE(progress.front().text.indexOf("Timestamp=\""), -1);
  EXPECT_EQ(progress.back().text, "<RESPONSE_PARAM DownloadPos=\"100\"/>");
  EXPECT_EQ(progress.back().param1, c->parentDevice->loginHandle.load());  // the login it belongs to
  EXPECT_GT(QFile(path).size(), 1000);
  EXPECT_EQ(OrvalinkImpl::getInstance()->stopDownload(c), 0);

  // A range without video: answer 3013 with -15 and no file.
  const QString none = dataDir.path() + "/none.mp4";
  const QByteArray n = none.toUtf8();
  ASSERT_EQ(OrvalinkImpl::getInstance()->startDownload(c, (today + "013000").c_str(), (today + "013100").c_str(),
                                                        n.constData()),
            0);
  ASSERT_TRUE(waitUntil([&] { return !answers(2102, OL_ANSWER_DOWNLOAD).empty(); }, 15000));
  EXPECT_EQ(OL_STATUS_OF(static_cast<int>(answers(2102, OL_ANSWER_DOWNLOAD)[0].param2)), -15);
  EXPECT_FALSE(QFile::exists(none));
}

TEST_F(PlaybackSyncTest, ManualRecordingOfOneChannelWhileOthersReplay) {
  for (int i = 0; i < 2; ++i) {
    ch[i]->glView.store(&views[i]);
    ASSERT_EQ(ch[i]->startReplay((today + "084000").c_str()), 0);
  }
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(waitUntil([&] { return views[i].count() >= 5; }));
  const QString folder = dataDir.path() + "/video/NVR1/" + QString::fromStdString(today) + "/CH_02";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QByteArray f = folder.toUtf8();
  ASSERT_EQ(OrvalinkImpl::getInstance()->startReplayRecord(ch[1], f.constData()), 0);
  const int at = views[1].count();
  ASSERT_TRUE(waitUntil([&] { return views[1].count() >= at + 40; }));
  EXPECT_EQ(OrvalinkImpl::getInstance()->stopReplayRecord(ch[1]), 0);
  EXPECT_NE(OrvalinkImpl::getInstance()->stopReplayRecord(ch[1]), 0);  // nothing left to stop
  const QStringList files = QDir(folder).entryList({"*.mp4"}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_GT(QFile(folder + "/" + files[0]).size(), 1000);
  EXPECT_NE(OrvalinkImpl::getInstance()->stopReplayRecord(ch[0]), 0);  // the other channel recorded nothing
}

TEST_F(PlaybackSyncTest, DiskCheckAnswersTheDiskCount) {
  struct Case {
    const char *control;
    const char *disks;
  } cases[] = {{nullptr, "DiskNum=\"2\""}, {"disks NVR1 0", "DiskNum=\"0\""}};
  size_t seen = 0;
  for (const Case &c : cases) {
    if (c.control) ASSERT_EQ(sim.control(c.control), "{\"ok\":true}");
    quint32 id = 0;
    ASSERT_EQ(ch[2]->sendRequest3500(&id), 0);
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(waitUntil([&] { return answers(2102, 3500).size() > seen; }));
    EXPECT_NE(answers(2102, 3500)[seen].text.indexOf(c.disks), -1) << c.disks;
    EXPECT_EQ(answers(2102, 3500)[seen].param3, id);
    ++seen;
  }
}

// A refused disk check carries no disk count; it reaches the page naming the
// check it refuses (its status and the identity the check was sent with), so
// the page can tell it from an answer to another 3500 request on the login.
TEST_F(PlaybackSyncTest, ARefusedDiskCheckNamesTheCheckItRefuses) {
  ASSERT_EQ(sim.control("answer-fail NVR1 cmd 3500 refuse"), "{\"ok\":true}");
  quint32 first = 0, second = 0;
  ASSERT_EQ(ch[1]->sendRequest3500(&first), 0);
  ASSERT_EQ(ch[2]->sendRequest3500(&second), 0);
  ASSERT_TRUE(waitUntil([&] { return answers(2102, 3500).size() >= 2; })) << answers(2102, 3500).size();
  const auto got = answers(2102, 3500);
  EXPECT_NE(first, second);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_LT(OL_STATUS_OF(static_cast<int>(got[i].param2)), 0) << i;
    EXPECT_EQ(got[i].text.indexOf("DiskNum"), -1) << got[i].text.toStdString();
  }
  EXPECT_EQ((std::set<qint64>{got[0].param3, got[1].param3}), (std::set<qint64>{first, second}));
}

}  // namespace
