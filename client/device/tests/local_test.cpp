// Recordings on this PC: the local record search over the drive folders (day
// folders, record.idx, file names) and the local-file replay at every speed
// and control, on fixture MP4 files written by the MP4 layer.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "device/playback/local_record_drives.h"
#include "device_test_support.h"
#include "quillmp4/mp4_writer.h"

using namespace dt;

namespace {

// Writes an H.264 test pattern of `frames` frames at 25 fps (key frame every `gop`).
bool writeFixture(const QString &path, int frames, int gop = 25) {
  vidaplay::testsrc::TestVideoEncoder enc(vidaplay::VideoCodec::H264, 256, 144, 25, gop);
  if (!enc.ok()) return false;
  quillmp4::Mp4Writer w;
  vidaplay::VideoParams vp;
  vp.codec = vidaplay::VideoCodec::H264;
  vp.width = 256;
  vp.height = 144;
  vp.frameRate = 25;
  vidaplay::AudioParams ap;
  ap.codec = vidaplay::AudioCodec::None;
  if (!w.open(path.toStdString(), vp, ap)) return false;
  for (const auto &f : enc.encode(frames))
    if (w.writeVideo(f.data.data(), f.data.size(), f.ptsMs, f.key) == quillmp4::WriteResult::Error) return false;
  return w.close();
}

class LocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    g = Global::getInstance();
    g->setAppDir(root.path().toStdString());
    g->setRecordWnd(&page);
    g->setLocalVideoReplayWnd(&localPage);
    g->init();
    ASSERT_TRUE(startPlaybackModule(root.path().toStdString()));
    setLocalRecordDrives({{'D', root.path() + "/d"}, {'C', root.path() + "/c"}});
    day = QDate::currentDate().toString("yyyyMMdd");
    rec = makeRecord("CAMX", DEV_KIND_LOCAL, 9100, "pw");
    g->addDevice(rec.get());
    entry = g->findLocalDevice("CAMX");
    ASSERT_TRUE(entry);
    entry->currentDay = day.toStdString();
    entry->glView.store(&view);
    folder = QString::fromStdString(entry->getRecordFolderName());
  }
  void TearDown() override {
    if (entry) {
      entry->stopLocalReplay();
      entry->glView.store(nullptr);  // the view dies with this fixture
    }
    // The registries are process-wide: take out what this fixture put in.
    if (rec) g->delDevice(rec.get());
    g->shutdown();
    OrvalinkImpl::getInstance()->uninit();
    g->setRecordWnd(nullptr);
    g->setLocalVideoReplayWnd(nullptr);
    setLocalRecordDrives({});
    PlayManagement::getInstance()->stopAll();
  }
  QString dayDir(char drive) {
    const QString p = root.path() + "/" + QChar(drive).toLower() + "/record/" + folder + "/" + day;
    QDir().mkpath(p);
    return p;
  }
  int endNotices() { return static_cast<int>(std::count_if(localPage.answers.begin(), localPage.answers.end(),
                                                           [](const FakePage::Answer &a) { return a.type == 2104 && a.context == 3; })); }

  QTemporaryDir root;
  std::shared_ptr<Global> g;
  FakePage page, localPage;
  FakeView view;
  PlayerDevicePtr entry;
  DevInfoPtr rec;
  QString day, folder;
};

}  // namespace

TEST_F(LocalTest, DaySearchOverDrivesWithIndexTypesAndFilters) {
  const QString c = dayDir('C'), d = dayDir('D');
  ASSERT_TRUE(writeFixture(c + "/083015-av-0.mp4", 50));
  ASSERT_TRUE(writeFixture(d + "/101500-vv-1.mp4", 50));
  ASSERT_TRUE(writeFixture(c + "/083015.mp4", 10));  // one part: not a recording
  QFile idx(c + "/record.idx");
  ASSERT_TRUE(idx.open(QIODevice::WriteOnly));
  QByteArray minutes(1440, 'C');
  minutes[510] = 'B';
  idx.write(minutes);
  idx.close();

  entry->streamFilter = 2;  // no stream filter
  ASSERT_EQ(entry->searchLocalDayRecords(), 0);
  ASSERT_TRUE(waitUntil([&] { return localPage.countAnswers(2104) == 1; }));
  auto recs = entry->getDayRecords();
  ASSERT_EQ(recs.size(), 2u);
  const qint64 base = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
  EXPECT_EQ(recs[0]->startTime, base + (8 * 3600 + 30 * 60 + 15) * 1000LL);
  EXPECT_EQ(recs[0]->typeCode, "1");
  EXPECT_EQ(recs[0]->colour, 0x00FF00);
  EXPECT_GE(recs[0]->duration, 1000);
  EXPECT_EQ(recs[1]->typeCode, "3");  // no record.idx on D
  EXPECT_EQ(recs[1]->colour, 0x0000FF);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(recs[1]->path)));

  struct Case {
    int stream, channel;
    size_t count;
  } cases[] = {{1, 0, 1}, {0, 1, 1}, {0, 2, 0}, {2, 0, 2}, {2, 2, 1}};
  for (const Case &k : cases) {
    entry->streamFilter = k.stream;
    entry->channelFilter = k.channel;
    ASSERT_EQ(OrvalinkTask().scanLocalDay("CAMX", day.toUtf8().constData()), 0);
    EXPECT_EQ(entry->getDayRecords().size(), k.count) << k.stream << "/" << k.channel;
  }

  // An empty record.idx gives type 0.
  QFile::resize(c + "/record.idx", 0);
  entry->streamFilter = 0;
  entry->channelFilter = 0;
  OrvalinkTask().scanLocalDay("CAMX", day.toUtf8().constData());
  ASSERT_EQ(entry->getDayRecords().size(), 1u);
  EXPECT_EQ(entry->getDayRecords()[0]->typeCode, "0");
}

TEST_F(LocalTest, MonthFlagsAndKeysAreNeverPatterns) {
  ASSERT_TRUE(writeFixture(dayDir('C') + "/120000-av-0.mp4", 5));
  const QString first = QDate::currentDate().toString("yyyyMM") + "01";
  ASSERT_EQ(OrvalinkTask().searchLocalMonth("CAMX", first.toUtf8().constData()), 0);
  const std::string flags = entry->getMonthRecordFlags(QDate::currentDate().toString("yyyyMM").toUtf8().constData());
  ASSERT_EQ(static_cast<int>(flags.size()), QDate::currentDate().daysInMonth());
  EXPECT_EQ(flags[static_cast<size_t>(QDate::currentDate().day() - 1)], '1');
  EXPECT_EQ(std::count(flags.begin(), flags.end(), '1'), 1);

  // A device whose key holds pattern characters does not see other folders.
  DevInfoPtr rec = makeRecord("WILD", DEV_KIND_LOCAL, 0, "pw");
  fitText(rec->key, "127.0.0.1:*");
  g->addDevice(rec.get());
  PlayerDevicePtr wild = g->findLocalDevice("WILD");
  wild->currentDay = day.toStdString();
  ASSERT_EQ(OrvalinkTask().scanLocalDay("WILD", day.toUtf8().constData()), 0);
  EXPECT_TRUE(wild->getDayRecords().empty());
  DevInfoPtr evil = makeRecord("EVIL", DEV_KIND_LOCAL, 0, "pw");
  fitText(evil->key, "..");
  g->addDevice(evil.get());
  EXPECT_EQ(OrvalinkTask().scanLocalDay("EVIL", day.toUtf8().constData()), 0);
  EXPECT_TRUE(g->findLocalDevice("EVIL")->getDayRecords().empty());
}

TEST_F(LocalTest, ReplayPacesByDeadlinesAtEverySpeed) {
  const QString file = dayDir('C') + "/090000-av-0.mp4";
  ASSERT_TRUE(writeFixture(file, 75, 25));  // 3 s, key frames at 0, 1 and 2 s
  entry->localSource.store(true);
  // The decoder may hold the last picture of the file (threaded decoding).
  struct Case {
    int speed;
    int pictures;   // pictures shown, at least
    double spanMs;  // first to last picture of those
  } cases[] = {{0, 73, 72 * 40}, {2, 73, 72 * 20}, {-2, 73, 72 * 80}, {8, 2, 0}};
  for (const Case &k : cases) {
    {
      std::lock_guard<std::mutex> l(view.m);
      view.pictures = 0;
      view.times.clear();
      view.numbers.clear();
    }
    const int notices = endNotices();
    entry->setPlaySpeed(k.speed);
    ASSERT_EQ(entry->startRecordReplay(file.toUtf8().constData()), 0) << k.speed;
    EXPECT_GT(entry->replayPort.load(), 0) << k.speed;
    ASSERT_TRUE(waitUntil([&] { return endNotices() > notices; }, 15000)) << k.speed;
    ASSERT_TRUE(waitUntil([&] { return view.count() >= k.pictures; }, 3000)) << k.speed;
    settle(100);
    EXPECT_LE(view.count(), k.speed > 4 ? 4 : 76) << k.speed;
    auto t = view.arrivalTimes();
    t.resize(static_cast<size_t>(k.pictures));
    if (k.spanMs > 0) {
      // Deadline pacing: no drift beyond a frame or two over the whole file.
      const double span = static_cast<double>(t.back() - t.front());
      EXPECT_GT(span, k.spanMs * 0.85) << k.speed;
      EXPECT_LT(span, k.spanMs * 1.1 + 80) << k.speed;
    } else {
      // Key frames only (the first picture may be the previous pass's last,
      // which the decoder held back until this file's first frame came).
      const auto n = view.frameNumbers();
      for (size_t i = 1; i < n.size(); ++i) EXPECT_EQ(n[i] % 25, 0) << n[i];
    }
    EXPECT_TRUE(entry->isRunning());  // the thread waits for the next file
  }
  entry->setPlaySpeed(0);
}

TEST_F(LocalTest, PauseSingleFramesResumeSeekAndStop) {
  const QString file = dayDir('C') + "/091000-av-0.mp4";
  ASSERT_TRUE(writeFixture(file, 150, 25));  // 6 s
  entry->localSource.store(true);
  ASSERT_EQ(entry->startLocalReplay(file.toUtf8().constData()), 0);
  ASSERT_TRUE(waitUntil([&] { return view.count() >= 10; }));
  ASSERT_EQ(entry->controlReplay(1, 0), 0);
  settle(200);
  const int paused = view.count();
  settle(300);
  EXPECT_EQ(view.count(), paused);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(entry->controlReplay(6, 0), 0);
    ASSERT_TRUE(waitUntil([&] { return view.count() >= paused + i; }, 3000));
    settle(120);
    EXPECT_EQ(view.count(), paused + i);
  }
  ASSERT_EQ(entry->controlReplay(2, 0), 0);
  ASSERT_TRUE(waitUntil([&] { return view.count() >= paused + 13; }));
  // Seek back to the start: the frame numbers start again near 0.
  ASSERT_EQ(entry->controlReplay(5, 0), 0);
  const int seekAt = view.count();
  ASSERT_TRUE(waitUntil([&] { return view.count() >= seekAt + 5; }));
  {
    const auto n = view.frameNumbers();
    EXPECT_LT(*std::min_element(n.begin() + seekAt, n.end()), 10);
  }
  // Stop while paused returns at once and closes the file.
  entry->controlReplay(1, 0);
  settle(100);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(entry->stopLocalReplay(), 0);
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_FALSE(entry->isRunning());
  EXPECT_EQ(entry->fileHandle.load(), 0);
  EXPECT_EQ(entry->replayPort.load(), -1);
  EXPECT_EQ(entry->localReplayState.load(), 7);
}

TEST_F(LocalTest, EndOfRecordingNoticeIsPostedOnce) {
  auto rec = std::make_shared<ArchiveRecord>();
  rec->duration = 60000;
  entry->localSource.store(true);
  entry->setCurrentRecord(rec, 0);
  entry->playState.store(0);
  entry->onFrameTime(57500);
  EXPECT_TRUE(entry->aboutToFinish.load());
  for (int i = 0; i < 5; ++i) entry->onFrameTime(60000 + i * 40);
  settle(50);
  EXPECT_EQ(endNotices(), 1);
  entry->onFrameTime(0);  // nothing
  EXPECT_EQ(entry->position.load(), 60160);
  entry->onFrameTime(1000);  // a new pass through the recording
  entry->onFrameTime(61000);
  settle(50);
  EXPECT_EQ(endNotices(), 2);
  // A device entry refuses a file path instead of sending it as a time.
  PlayerDevicePtr d = g->findDevice("CAMX");
  EXPECT_EQ(d->startRecordReplay("/tmp/x.mp4"), -1);
}
