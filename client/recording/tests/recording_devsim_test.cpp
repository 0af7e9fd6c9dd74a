// The engine recording devsim channels through the device layer, on a test
// clock: files of the strategy's length named from the clock, every one read
// by ffprobe and by the local record reader; the day index; the move into the
// new day's folder at midnight; a device that goes offline and comes back.
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/device_registry.h"
#include "core/record_folders.h"
#include "device/live/play_management.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "orvalink/orvalink_record.h"
#include "recording_test_support.h"
#include "../../../platform/quillmp4/tests/mp4_test_support.h"

#include <atomic>

namespace {

const char *kPassword = "sim-pass-71";

DevInfoPtr makeRecord(const std::string &id, int kind, int port, int channelNo = 0) {
  DevInfoPtr d = makeDevInfo();
  d->type = kind;
  fitText(d->key, ("127.0.0.1:" + std::to_string(port)).c_str());
  fitText(d->devId, id.c_str());
  fitText(d->devSn, id.c_str());
  fitText(d->user, "admin");
  fitText(d->password, kPassword);
  d->devPort = port;
  d->channelNo = channelNo;
  return d;
}

// What ffprobe says of a file: its container and the codec of its first video
// stream; empty when it cannot read it.
struct Probe {
  QString format;
  QString videoCodec;
  double duration = 0;
};
Probe ffprobe(const QString &path) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-show_entries", "format=format_name,duration:stream=codec_type,codec_name", "-of",
                      "default=noprint_wrappers=1", path});
  Probe out;
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return out;
  QString codec;
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    if (line.startsWith("format_name=")) out.format = line.mid(12);
    if (line.startsWith("duration=")) out.duration = line.mid(9).toDouble();
    if (line.startsWith("codec_name=")) codec = line.mid(11);
    if (line == "codec_type=video" && out.videoCodec.isEmpty()) out.videoCodec = codec;
    if (line.startsWith("codec_type=")) codec.clear();
  }
  return out;
}

// ffprobe prints codec_name before codec_type in each stream block; read
// both orders.
Probe probeFile(const QString &path) {
  Probe p = ffprobe(path);
  if (p.videoCodec.isEmpty()) {
    QProcess q;
    q.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name", "-of",
                        "csv=p=0", path});
    if (q.waitForFinished(30000) && q.exitCode() == 0) p.videoCodec = QString::fromUtf8(q.readAllStandardOutput()).trimmed();
  }
  return p;
}

QStringList mp4s(const QString &dayFolder) { return recfolder::recordFilesOfDay(dayFolder); }

class EngineDevsimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile(kPassword);
    ASSERT_TRUE(sim.start({"--device", "id=CAM1,type=camera,main=320x240,sub=256x144,password-file=" + pw, "--device",
                           "id=NVR1,type=nvr,channels=2,main=320x240,sub=256x144,password-file=" + pw, "--device",
                           "id=CAM3,type=camera,profile=high,main=256x144,sub=256x144,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&registry);
    cam = makeRecord("CAM1", DEV_KIND_LOCAL, sim.port("CAM1"));
    nvr = makeRecord("NVR1", DEV_KIND_LOCAL_NVR, sim.port("NVR1"));
    ch2 = makeRecord("NVR1", DEV_KIND_LOCAL_NVR, sim.port("NVR1"), 2);
    ASSERT_EQ(registry.addDevInfo(fieldText(cam->key), cam), 0);
    ASSERT_EQ(registry.addDevInfo(fieldText(nvr->key), nvr), 0);
    ASSERT_EQ(registry.addDevInfo(DeviceRegistry::channelMapKey(fieldText(nvr->key), 2), ch2), 0);
    ASSERT_EQ(vm.login(cam.get()), 0);
    ASSERT_EQ(vm.login(nvr.get()), 0);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }, 15000));
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 15000));
    ch2->loginHandle = nvr->loginHandle;
    cam->devIsOnline = ch2->devIsOnline = 1;
    root = tmp.path() + "/c";  // the drive
    ASSERT_TRUE(QDir().mkpath(root));
    engine.setRegistry(&registry);
    engine.setSchemeStore(&store);
    engine.setStreamControl(&streams);
    engine.setClock(clock.fn());
    engine.setTiming(rt::fastTiming());
    engine.setFreeSpaceProbe([](const QString &, qint64 *b) {
      *b = qint64(100) << 30;
      return true;
    });
    engine.install();
  }
  void TearDown() override {
    engine.stopAllRecordSchedules();
    DeviceHost::instance().setRecordEngine(nullptr);
    OL_Cleanup();
    PlayManagement::getInstance()->stopAll();
    DeviceHost::instance().setRegistry(nullptr);
  }
  QString dayFolder(const DevInfoPtr &d, const QDate &day) {
    return QString::fromStdString(RecordEngine::dayFolderPath(root.toUtf8().constData(), d.get(), QDateTime(day, QTime(12, 0))));
  }
  QString openFile(const DevInfoPtr &d) {
    char path[1024] = {};
    const int h = d->stream[0].iRecordHandle;
    if (h == 0 || OL_Loc_GetRecordStreamFile(h, path, sizeof path) != 0) return QString();
    return QString::fromUtf8(path);
  }
  // Every file plays: ffprobe reads it as MP4 with H.264 video, and the local
  // record reader opens it, gives its length and starts on a key frame.
  void expectPlayable(const QString &path) {
    SCOPED_TRACE(path.toStdString());
    const Probe p = probeFile(path);
    EXPECT_TRUE(p.format.contains("mp4")) << p.format.toStdString();
    EXPECT_EQ(p.videoCodec, "h264");
    EXPECT_GT(p.duration, 0.0);
    EXPECT_GE(OL_Loc_SearchHelper(path.toUtf8().constData()), 0);
    OL_STREAM_VIDEO_DESC v;
    OL_STREAM_AUDIO_DESC a;
    const int f = OL_Loc_OpenRecordFile(path.toUtf8().constData(), &v, &a);
    ASSERT_GT(f, 0);
    int type = -1, len = 0, key = 0;
    unsigned char *data = nullptr;
    int64_t ts = 0, dur = 0;
    ASSERT_EQ(OL_Loc_ReadRecordFrame(f, &type, &data, &len, &ts, &dur, &key), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(key, 1);
    OL_Free(data);
    OL_Loc_CloseRecordFile(f);
  }

  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  VideoManagementStreamControl streams{&vm};
  rt::MemorySchemeStore store;
  rt::ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(13, 7, 0))};
  RecordEngine engine;
  QTemporaryDir tmp;
  QString root;
  DevInfoPtr cam, nvr, ch2;
};

}  // namespace

TEST_F(EngineDevsimTest, RecordsTwoChannelsForThreeFileLengths) {
  RecordScheme s = rt::makeScheme("S", {root.toStdString()}, 5);
  rt::addEntry(s, cam.get());
  rt::addEntry(s, ch2.get());
  store.put(s);
  // A weekday left from an earlier recording of the camera (a Friday) makes no
  // extra day switch: the writer's day is the date of its own folder.
  cam->stream[0].iRecordWeekday = 5;
  ASSERT_EQ(engine.startRecordSchedule("S"), 0);
  const QDate day(2026, 3, 2);
  const QString camDay = dayFolder(cam, day), chDay = dayFolder(ch2, day);
  EXPECT_TRUE(camDay.endsWith("/record/127.0.0.1:" + QString::number(sim.port("CAM1")) + "/20260302/"));
  EXPECT_TRUE(chDay.contains("-CH-2/20260302/"));
  ASSERT_TRUE(waitUntil([&] { return mp4s(camDay).size() == 1 && mp4s(chDay).size() == 1; }, 20000));
  EXPECT_TRUE(cam->stream[0].bEngineRecord);

  // Three file lengths on the test clock: each one ends at the next key frame.
  for (int i = 1; i <= 3; ++i) {
    clock.advanceSecs(5 * 60);
    ASSERT_TRUE(waitUntil([&] { return mp4s(camDay).size() == i + 1 && mp4s(chDay).size() == i + 1; }, 20000)) << i;
  }
  // A file still being written already plays up to its last complete fragment.
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 20000; }, 20000));
  const QString copy = tmp.path() + "/open-copy.mp4";
  ASSERT_TRUE(QFile::copy(openFile(cam), copy));
  const Probe open = probeFile(copy);
  EXPECT_TRUE(open.format.contains("mp4"));
  EXPECT_EQ(open.videoCodec, "h264");

  ASSERT_EQ(engine.stopRecordSchedule("S"), 0);
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
  EXPECT_FALSE(cam->stream[0].bEngineRecord);
  EXPECT_EQ(cam->stream[0].iRecordHandle, 0);

  for (const QString &folder : {camDay, chDay}) {
    SCOPED_TRACE(folder.toStdString());
    const QStringList files = mp4s(folder);
    ASSERT_EQ(files.size(), 4);
    const QStringList starts{"130700", "131200", "131700", "132200"};
    for (int i = 0; i < files.size(); ++i) {
      recfolder::RecordFileName parsed;
      ASSERT_TRUE(recfolder::parseRecordFileName(files[i], &parsed)) << files[i].toStdString();
      EXPECT_EQ(files[i].left(6), starts[i]);
      EXPECT_EQ(parsed.stream, 0);
      expectPlayable(folder + files[i]);
    }
    // The minutes recorded are marked, the others are not.
    const QByteArray idx = [&] {
      QFile f(folder + "record.idx");
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_EQ(idx.size(), 1440);
    for (int m : {787, 792, 797, 802}) EXPECT_EQ(idx.at(m), 'A') << m;
    EXPECT_EQ(idx.at(786), 'C');
    EXPECT_EQ(idx.count('A'), 4);
    // The local record reader finds the day.
    EXPECT_TRUE(recfolder::dayHasRecords(folder));
  }
  // With audio recorded the camera's files say so.
  EXPECT_TRUE(mp4s(camDay).first().contains("-av-"));
}

// After midnight the frames go on into the old file until the next key frame,
// which opens a file in the new date's folder; the old day's index gets no
// marks for minutes of the new day.
TEST_F(EngineDevsimTest, DayChangesAtTheNextKeyFrame) {
  clock.set(QDateTime(QDate(2026, 3, 8), QTime(23, 59, 58)));  // a Sunday
  RecordScheme s = rt::makeScheme("N", {root.toStdString()}, 10);
  s.iRecordAudio = 0;
  rt::addEntry(s, cam.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("N"), 0);
  const QString oldDay = dayFolder(cam, QDate(2026, 3, 8)), newDay = dayFolder(cam, QDate(2026, 3, 9));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  clock.set(QDateTime(QDate(2026, 3, 9), QTime(0, 0, 1)));
  ASSERT_TRUE(waitUntil([&] { return mp4s(newDay).size() == 1; }, 20000));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(newDay + "record.idx"); }, 20000));
  ASSERT_EQ(engine.stopRecordSchedule("N"), 0);

  ASSERT_EQ(mp4s(oldDay), QStringList{"235958-vv-0.mp4"});
  ASSERT_EQ(mp4s(newDay), QStringList{"000001-vv-0.mp4"});
  expectPlayable(oldDay + "235958-vv-0.mp4");
  expectPlayable(newDay + "000001-vv-0.mp4");
  QFile o(oldDay + "record.idx"), n(newDay + "record.idx");
  ASSERT_TRUE(o.open(QIODevice::ReadOnly));
  ASSERT_TRUE(n.open(QIODevice::ReadOnly));
  const QByteArray oi = o.readAll(), ni = n.readAll();
  EXPECT_EQ(oi.at(1439), 'A');
  EXPECT_EQ(oi.count('A'), 1);  // nothing of the new day in the old index
  EXPECT_EQ(ni.at(0), 'A');
  EXPECT_EQ(ni.count('A'), 1);
}

// A device that goes offline keeps its recording state; when it is back the
// engine opens its stream again and the recording goes on in a new file.
TEST_F(EngineDevsimTest, OfflineDeviceResumesWhenItIsBack) {
  RecordScheme s = rt::makeScheme("O", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("O"), 0);
  const QString day = dayFolder(cam, QDate(2026, 3, 2));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  const QString first = openFile(cam);

  // The device goes away (as the main window marks it) and its link drops.
  cam->devIsOnline = 0;
  sim.control("drop CAM1");
  clock.advanceSecs(60);
  // The device thread has seen the outage; the link comes back by itself.
  ASSERT_TRUE(waitUntil([&] {
    DeviceRecordJob *job = RecordEngineTestAccess::job(engine, cam.get());
    return job && job->lastStatus == 0;
  }, 15000));
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(cam->loginHandle) == 1; }, 20000));
  cam->devIsOnline = 1;
  ASSERT_TRUE(waitUntil([&] { return mp4s(day).size() == 2; }, 20000));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  EXPECT_NE(openFile(cam), first);
  ASSERT_EQ(engine.stopRecordSchedule("O"), 0);
  const QStringList files = mp4s(day);
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[0].left(6), "130700");
  EXPECT_EQ(files[1].left(6), "130800");
  for (const QString &f : files) expectPlayable(day + f);
}

// A stream that goes silent on a connection that stays up is opened again by
// the device layer; the engine closes the file that ends at the gap, writes
// nothing meanwhile, and goes on in a new file once the frames are back. On
// the time line the first file ends before the second starts.
TEST_F(EngineDevsimTest, ASilentStreamEndsItsFileAndResumesInANewOne) {
  RecordScheme s = rt::makeScheme("P", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("P"), 0);
  const QString day = dayFolder(cam, QDate(2026, 3, 2));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  const QString first = openFile(cam);
  const long long sessions = sim.stat("CAM1", "streams_opened");
  QElapsedTimer paused;
  paused.start();
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  // The gap closes the file (the layer notices within its silence limit).
  ASSERT_TRUE(waitUntil([&] { return cam->stream[0].iRecordHandle == 0; }, 15000))
      << "open file: " << openFile(cam).toStdString();
  const qint64 closedSize = QFileInfo(first).size();
  clock.advanceSecs(20);
  // The layer opens the silent stream again, and again, for the 20 s pause.
  ASSERT_TRUE(waitUntil([&] { return paused.elapsed() >= 20000 && sim.stat("CAM1", "streams_opened") >= sessions + 2; },
                        40000))
      << "stream sessions " << sim.stat("CAM1", "streams_opened") << " from " << sessions;
  EXPECT_EQ(mp4s(day).size(), 1);
  EXPECT_EQ(QFileInfo(first).size(), closedSize);  // nothing written into the gap
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
  // A new file within 10 s of the first frame after it.
  ASSERT_TRUE(waitUntil([&] { return mp4s(day).size() == 2 && QFileInfo(openFile(cam)).size() > 5000; }, 10000))
      << mp4s(day).join(' ').toStdString();
  EXPECT_NE(openFile(cam), first);
  ASSERT_EQ(engine.stopRecordSchedule("P"), 0);
  const QStringList files = mp4s(day);
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[0].left(6), "130700");
  EXPECT_EQ(files[1].left(6), "130720");
  for (const QString &f : files) expectPlayable(day + f);
  const int firstSeconds = OL_Loc_SearchHelper((day + files[0]).toUtf8().constData());
  EXPECT_LT(firstSeconds, 20) << "the first file reaches into the gap";
}

// The device list shows a channel as recording only while its writer gets
// frames: a stream held for the engine but silent turns to "not writing"
// within the layer's gap time (the hold stays, so the stream is opened again),
// and back to writing when the frames are back. The list hears of each change.
TEST_F(EngineDevsimTest, ASilentStreamIsNotShownAsWriting) {
  // What the device list would draw, as of its last refresh (GUI thread).
  std::atomic<int> shown{-1};
  std::atomic<int> refreshes{0};
  DeviceHost::instance().setDeviceStatusUpdater([&](ORV_DEV_INFO *d) {
    if (d != cam.get()) return;
    shown = d->stream[0].bEngineWriting ? 1 : 0;
    ++refreshes;
  });
  struct Unhook {
    ~Unhook() { DeviceHost::instance().setDeviceStatusUpdater(nullptr); }
  } unhook;
  RecordScheme s = rt::makeScheme("W", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  store.put(s);
  rt::StopsAtEnd stopper{engine};
  ASSERT_EQ(engine.startRecordSchedule("W"), 0);
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000 && shown == 1; }, 20000))
      << "shown " << shown << " after " << refreshes << " refreshes";
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  QElapsedTimer paused;
  paused.start();
  // Within the silence limit of the layer (5 s), with a margin for a loaded machine.
  ASSERT_TRUE(waitUntil([&] { return shown == 0; }, 8000))
      << "shown " << shown << " " << paused.elapsed() << " ms after the pause";
  EXPECT_FALSE(cam->stream[0].bEngineWriting);
  EXPECT_TRUE(cam->stream[0].bEngineRecord) << "the stream is still held for the engine";
  EXPECT_TRUE(engine.isDeviceRecording(cam.get()));
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return shown == 1; }, 15000)) << "shown " << shown << " after the resume";
  ASSERT_EQ(engine.stopRecordSchedule("W"), 0);
  ASSERT_TRUE(waitUntil([&] { return shown == 0; }, 5000)) << "shown " << shown << " after the stop";
}

// A B-frame camera restarted while it is recorded: the file of before ends at
// the lost connection, and the file after it has increasing decoding times
// from its first frame, every frame decoded before it is shown (the muxer
// once saw one decoding time twice in the first file after a reconnect).
TEST_F(EngineDevsimTest, AfterADeviceRestartTheNewFileHasIncreasingDecodingTimes) {
  DevInfoPtr high = makeRecord("CAM3", DEV_KIND_LOCAL, sim.port("CAM3"));
  ASSERT_EQ(registry.addDevInfo(fieldText(high->key), high), 0);
  ASSERT_EQ(vm.login(high.get()), 0);
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(high->loginHandle) == 1; }, 15000));
  high->devIsOnline = 1;
  RecordScheme s = rt::makeScheme("R", {root.toStdString()}, 10);
  s.iRecordAudio = 0;
  rt::addEntry(s, high.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("R"), 0);
  const QString day = dayFolder(high, QDate(2026, 3, 2));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(high)).size() > 10000; }, 20000));
  const long long opened = sim.stat("CAM3", "streams_opened");
  clock.advanceSecs(30);
  ASSERT_NE(sim.control("restart CAM3").find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return sim.stat("CAM3", "streams_opened") > opened; }, 20000));
  ASSERT_TRUE(waitUntil([&] { return mp4s(day).size() == 2 && QFileInfo(openFile(high)).size() > 30000; }, 20000))
      << mp4s(day).join(' ').toStdString();
  ASSERT_EQ(engine.stopRecordSchedule("R"), 0);
  const QStringList files = mp4s(day);
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files[1].left(6), "130730");
  for (const QString &f : files) {
    SCOPED_TRACE(f.toStdString());
    expectPlayable(day + f);
    std::vector<mp4test::Packet> v;
    if (!mp4test::probePackets((day + f).toStdString(), "v:0", v)) GTEST_SKIP() << "ffprobe missing";
    ASSERT_GT(v.size(), 20u);
    EXPECT_EQ(v[0].dts, 0);
    for (size_t k = 0; k < v.size(); ++k) {
      EXPECT_GE(v[k].pts, v[k].dts) << k;
      if (k) EXPECT_GT(v[k].dts, v[k - 1].dts) << k;
    }
    EXPECT_EQ(mp4test::decodeComplaints((day + f).toStdString()), "");
  }
}

// A root that goes away mid-recording (an unmounted drive) is not made again:
// the channel stops, nothing is written anywhere else, and recording goes on
// in a new file when the root is back.
TEST_F(EngineDevsimTest, ARemovedRootStopsAndResumesWhenItIsBack) {
  std::atomic<int> gone{0}, back{0};
  rt::RootReports reports(engine, [&](QString, QString, bool available) { ++(available ? back : gone); });
  RecordScheme s = rt::makeScheme("G", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("G"), 0);
  const QString day = dayFolder(cam, QDate(2026, 3, 2));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));

  ASSERT_TRUE(QDir(root).removeRecursively());
  ASSERT_TRUE(waitUntil([&] { return gone == 1 && !engine.isDeviceRecording(cam.get()); }, 20000));
  EXPECT_EQ(cam->stream[0].iRecordHandle, 0);
  EXPECT_FALSE(QFileInfo::exists(root)) << "the root was made again";
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
  EXPECT_EQ(engine.scheduleState("G"), RecordEngine::ScheduleState::Running);

  clock.advanceSecs(60);
  ASSERT_TRUE(QDir().mkpath(root));
  ASSERT_TRUE(waitUntil([&] { return back == 1 && QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  ASSERT_EQ(engine.stopRecordSchedule("G"), 0);
  const QStringList files = mp4s(day);
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0].left(6), "130800");
  expectPlayable(day + files[0]);
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"c"});
}

// The record folder renamed on the same volume while it is written to: the
// engine tells it by its device and inode, closes the open file (it plays to
// its end where it was moved), says where the folder is now (and that
// recording goes on, not that it stops), and goes on in the root's own
// record folder, where playback looks.
TEST_F(EngineDevsimTest, ARecordFolderMovedAwayIsLeftAndRecordingGoesOnInTheRoot) {
  std::atomic<int> gone{0}, back{0};
  rt::RootReports reports(engine, [&](QString, QString, bool available) { ++(available ? back : gone); });
  rt::FolderReports left(engine);
  RecordScheme s = rt::makeScheme("M", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("M"), 0);
  const QString day = dayFolder(cam, QDate(2026, 3, 2));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  const QString first = QFileInfo(openFile(cam)).fileName();

  ASSERT_TRUE(QDir(root).rename("record", "record.away"));
  const QString awayDay = QString(day).replace("/record/", "/record.away/");
  ASSERT_TRUE(QFileInfo::exists(awayDay + first));
  clock.advanceSecs(60);
  ASSERT_TRUE(waitUntil(
      [&] { return left.count() == 1 && mp4s(day).size() == 1 && QFileInfo(openFile(cam)).size() > 5000; }, 20000))
      << "told " << left.count() << ", open " << openFile(cam).toStdString();
  EXPECT_TRUE(openFile(cam).startsWith(day)) << openFile(cam).toStdString();
  const qint64 awaySize = QFileInfo(awayDay + first).size();
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 20000; }, 20000));
  EXPECT_EQ(QFileInfo(awayDay + first).size(), awaySize) << "still written where it was moved";
  ASSERT_EQ(engine.stopRecordSchedule("M"), 0);
  EXPECT_EQ(gone, 0) << "the root was there all along: not told as not available";
  const std::vector<rt::FolderLeft> told = left.all();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].schName, "M");
  EXPECT_EQ(told[0].folder, root + "/record");
  EXPECT_EQ(told[0].movedTo, root + "/record.away");
  EXPECT_FALSE(told[0].gone);
  EXPECT_TRUE(told[0].goesOn);
  EXPECT_EQ(mp4s(day), QStringList{"130800-av-0.mp4"});
  expectPlayable(day + "130800-av-0.mp4");
  expectPlayable(awayDay + first);
  QFile idx(day + "record.idx");
  ASSERT_TRUE(idx.open(QIODevice::ReadOnly)) << "the day index is kept in the root's record folder";
  EXPECT_EQ(idx.readAll().at(13 * 60 + 8), 'A');
}

// The record folder removed while it is written to (rm -rf): told as
// removed with the files in it (never as a root that is not available), and
// recording goes on in a record folder made again at its place.
TEST_F(EngineDevsimTest, ARecordFolderRemovedIsToldLostAndRecordingGoesOn) {
  std::atomic<int> gone{0};
  rt::RootReports reports(engine, [&](QString, QString, bool available) { gone += available ? 0 : 1; });
  rt::FolderReports left(engine);
  RecordScheme s = rt::makeScheme("R", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  rt::addEntry(s, ch2.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("R"), 0);
  const QString day = dayFolder(cam, QDate(2026, 3, 2)), day2 = dayFolder(ch2, QDate(2026, 3, 2));
  ASSERT_TRUE(waitUntil(
      [&] { return QFileInfo(openFile(cam)).size() > 5000 && QFileInfo(openFile(ch2)).size() > 5000; }, 20000));
  ASSERT_TRUE(rt::removeWhileWritten(root + "/record"));
  clock.advanceSecs(60);
  ASSERT_TRUE(waitUntil([&] { return left.count() >= 1 && mp4s(day).size() == 1 && mp4s(day2).size() == 1; }, 20000))
      << "told " << left.count();
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  ASSERT_EQ(engine.stopRecordSchedule("R"), 0);
  const std::vector<rt::FolderLeft> told = left.all();
  ASSERT_EQ(told.size(), 1u) << "one word for the record folder, none for each channel's";
  EXPECT_EQ(told[0].folder, root + "/record");
  EXPECT_TRUE(told[0].movedTo.isEmpty());
  EXPECT_TRUE(told[0].gone);
  EXPECT_TRUE(told[0].goesOn);
  EXPECT_EQ(gone, 0);
  EXPECT_EQ(mp4s(day), QStringList{"130800-av-0.mp4"});
  expectPlayable(day + "130800-av-0.mp4");
}

// The rest of the folders a channel is recorded into: its device folder
// moved, then its day folder removed, each while written to. Each is told
// for that channel alone (where it is now, or that it went with its files),
// the open file is closed there, and the channel goes on in the folder made
// again; the other channel's file is never cut.
TEST_F(EngineDevsimTest, AChannelsFolderMovedOrRemovedIsToldAndItsRecordingGoesOn) {
  rt::FolderReports left(engine);
  RecordScheme s = rt::makeScheme("C", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  rt::addEntry(s, ch2.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("C"), 0);
  const QString day = dayFolder(cam, QDate(2026, 3, 2));
  const QString device = QString::fromStdString(RecordEngine::deviceFolderPath(root.toUtf8().constData(), cam.get()));
  ASSERT_TRUE(waitUntil(
      [&] { return QFileInfo(openFile(cam)).size() > 5000 && QFileInfo(openFile(ch2)).size() > 5000; }, 20000));
  const QString other = openFile(ch2);
  const QString first = QFileInfo(openFile(cam)).fileName();
  const QString deviceClean = QDir::cleanPath(device);

  ASSERT_TRUE(QDir().rename(deviceClean, deviceClean + ".away"));
  clock.advanceSecs(60);
  ASSERT_TRUE(waitUntil(
      [&] { return left.count() == 1 && mp4s(day).size() == 1 && QFileInfo(openFile(cam)).size() > 5000; }, 20000))
      << "told " << left.count() << ", open " << openFile(cam).toStdString();
  std::vector<rt::FolderLeft> told = left.all();
  EXPECT_EQ(told[0].folder, deviceClean);
  EXPECT_EQ(told[0].movedTo, deviceClean + ".away");
  EXPECT_FALSE(told[0].gone);
  EXPECT_TRUE(told[0].goesOn);
  const QString awayFile = deviceClean + ".away/" + QFileInfo(QDir::cleanPath(day)).fileName() + "/" + first;
  const qint64 awaySize = QFileInfo(awayFile).size();
  EXPECT_GT(awaySize, 5000);

  const QString second = openFile(cam);
  ASSERT_TRUE(rt::removeWhileWritten(day));
  clock.advanceSecs(60);
  ASSERT_TRUE(waitUntil(
      [&] { return left.count() == 2 && mp4s(day).size() == 1 && QFileInfo(openFile(cam)).size() > 5000; }, 20000))
      << "told " << left.count() << ", open " << openFile(cam).toStdString();
  told = left.all();
  EXPECT_EQ(told[1].folder, QDir::cleanPath(day));
  EXPECT_TRUE(told[1].movedTo.isEmpty());
  EXPECT_TRUE(told[1].gone);
  EXPECT_TRUE(told[1].goesOn);
  EXPECT_NE(openFile(cam), second);
  EXPECT_EQ(openFile(ch2), other) << "the other channel's file goes on";
  ASSERT_EQ(engine.stopRecordSchedule("C"), 0);
  EXPECT_EQ(QFileInfo(awayFile).size(), awaySize) << "nothing more was written where it was moved";
  expectPlayable(awayFile);
  EXPECT_EQ(mp4s(day), QStringList{"130900-av-0.mp4"});
  expectPlayable(day + "130900-av-0.mp4");
  expectPlayable(other);
  QFile idx(day + "record.idx");
  ASSERT_TRUE(idx.open(QIODevice::ReadOnly));
  const QByteArray marks = idx.readAll();
  EXPECT_NE(marks.at(13 * 60 + 7), 'A') << "the minutes whose files left are not marked in the folder made again";
  EXPECT_NE(marks.at(13 * 60 + 8), 'A');
  EXPECT_EQ(marks.at(13 * 60 + 9), 'A');
}

// A link in place of today's record folder, or of the device folder above
// it, to a user's folder: the channel records nothing behind it (the user's
// folder holds what it held, and no day folder is made in it), the engine
// tells the page once, and the other channel records on. The schedule
// recorded into the user's folder, and rotation refused the device folder
// the writer wrote through.
TEST_F(EngineDevsimTest, ALinkInPlaceOfAChannelsFolderGetsNothingRecordedAndIsTold) {
  const QString users = tmp.path() + "/users-folder";
  const QString device =
      QDir::cleanPath(QString::fromStdString(RecordEngine::deviceFolderPath(root.toUtf8().constData(), cam.get())));
  const QString day = QDir::cleanPath(dayFolder(cam, QDate(2026, 3, 2)));
  struct Case {
    const char *what;
    QString linkAt;
  } cases[] = {{"today's folder", day}, {"the device folder", device}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QDir(root + "/record").removeRecursively();
    QDir(users).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(users));
    {
      QFile f(users + "/letter.txt");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("dear");
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(c.linkAt).path()));
    ASSERT_TRUE(QFile::link(users, c.linkAt));
    QMutex m;
    QStringList refused;
    const QMetaObject::Connection told = QObject::connect(
        &engine, &RecordEngine::recordFolderRefused, &engine,
        [&](QString, QString folder, QString) {
          QMutexLocker l(&m);
          refused << QDir::cleanPath(folder);
        },
        Qt::DirectConnection);
    const auto toldNow = [&] {
      QMutexLocker l(&m);
      return refused;
    };
    RecordScheme s = rt::makeScheme("L", {root.toStdString()}, 10);
    rt::addEntry(s, cam.get());
    rt::addEntry(s, ch2.get());
    store.put(s);
    ASSERT_EQ(engine.startRecordSchedule("L"), 0);
    // The other channel's file grows: the channel behind the link has had
    // its passes meanwhile.
    ASSERT_TRUE(waitUntil([&] { return !toldNow().isEmpty() && QFileInfo(openFile(ch2)).size() > 5000; }, 20000))
        << "told " << toldNow().join(", ").toStdString() << ", other channel " << openFile(ch2).toStdString();
    const qint64 grown = QFileInfo(openFile(ch2)).size();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(ch2)).size() > grown + 5000; }, 20000));
    ASSERT_EQ(engine.stopRecordSchedule("L"), 0);
    QObject::disconnect(told);
    EXPECT_EQ(toldNow().join(",").toStdString(), day.toStdString()) << "told once, of the channel's folder";
    EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(",").toStdString(),
              "letter.txt");
    EXPECT_TRUE(QFileInfo(c.linkAt).isSymLink());
    EXPECT_EQ(cam->stream[0].iRecordHandle, 0);
  }
}

// A channel's folder moved while its stream is silent: told at once, on the
// engine's own clock, though no frame comes; once the frames are back the
// channel goes on in the folder made again.
TEST_F(EngineDevsimTest, AFolderMovedWhileTheStreamIsSilentIsToldWithoutAFrame) {
  rt::FolderReports left(engine);
  RecordScheme s = rt::makeScheme("S", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("S"), 0);
  const QString day = QDir::cleanPath(dayFolder(cam, QDate(2026, 3, 2)));
  const QString device =
      QDir::cleanPath(QString::fromStdString(RecordEngine::deviceFolderPath(root.toUtf8().constData(), cam.get())));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  const QString first = QFileInfo(openFile(cam)).fileName();
  ASSERT_NE(sim.control("pause-stream CAM1 0 0").find("true"), std::string::npos);
  // Silent: the gap has closed the file.
  ASSERT_TRUE(waitUntil([&] { return cam->stream[0].iRecordHandle == 0; }, 15000));
  const long long videoBefore = sim.stat("CAM1", "frames_sent");
  ASSERT_TRUE(QDir().rename(device, device + ".away"));
  QElapsedTimer t;
  t.start();
  ASSERT_TRUE(waitUntil([&] { return left.count() == 1; }, 5000)) << "not told while the stream is silent";
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_EQ(sim.stat("CAM1", "frames_sent"), videoBefore) << "told with no frame sent";
  const std::vector<rt::FolderLeft> told = left.all();
  EXPECT_EQ(told[0].folder, device);
  EXPECT_EQ(told[0].movedTo, device + ".away");
  EXPECT_TRUE(told[0].goesOn);
  EXPECT_FALSE(QFileInfo::exists(device)) << "nothing made again while nothing is written";
  ASSERT_NE(sim.control("resume-stream CAM1 0 0").find("true"), std::string::npos);
  clock.advanceSecs(60);
  ASSERT_TRUE(waitUntil([&] { return mp4s(day + "/").size() == 1 && QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  ASSERT_EQ(engine.stopRecordSchedule("S"), 0);
  EXPECT_EQ(left.count(), 1u);
  expectPlayable(device + ".away/" + QFileInfo(day).fileName() + "/" + first);
}

// The storage root itself moved while it is recorded into: told with its
// new place and the files in it (not as a drive that went away), once; its
// channels stop, and it is never made again at its old place.
TEST_F(EngineDevsimTest, ARootMovedAwayIsToldWithItsNewPlaceAndNotMadeAgain) {
  std::atomic<int> gone{0}, back{0};
  rt::RootReports reports(engine, [&](QString, QString, bool available) { ++(available ? back : gone); });
  rt::FolderReports left(engine);
  RecordScheme s = rt::makeScheme("V", {root.toStdString()}, 10);
  rt::addEntry(s, cam.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("V"), 0);
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  ASSERT_TRUE(QDir().rename(root, root + ".moved"));
  ASSERT_TRUE(waitUntil([&] { return gone == 1 && !engine.isDeviceRecording(cam.get()); }, 20000));
  const std::vector<rt::FolderLeft> told = left.all();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].folder, root);
  EXPECT_EQ(told[0].movedTo, root + ".moved");
  EXPECT_FALSE(told[0].gone);
  EXPECT_FALSE(told[0].goesOn);
  QThread::msleep(300);  // a few more looks of the schedule thread
  EXPECT_FALSE(QFileInfo::exists(root)) << "the root was made again";
  EXPECT_EQ(engine.scheduleState("V"), RecordEngine::ScheduleState::Running);
  ASSERT_EQ(engine.stopRecordSchedule("V"), 0);
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(left.count(), 1u);
}

// A nearly full root whose only day is today: the oldest closed file goes to
// make room and the open file and the day stay; when only files too small to
// make room are left, nothing is deleted, the strategy gives up and says so,
// and every file plays to its end.
TEST_F(EngineDevsimTest, ANearlyFullRootKeepsTheOpenFileAndTheDay) {
  std::atomic<qint64> capacity{qint64(1) << 50};
  auto used = [this] {
    qint64 n = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      n += it.fileInfo().size();
    }
    return n;
  };
  engine.setFreeSpaceProbe([&](const QString &, qint64 *b) {
    *b = capacity - used();
    return true;
  });
  std::atomic<int> stopReason{0};
  QObject::connect(&engine, &RecordEngine::recordScheduleToStop, &engine,
                   [&](QString, int reason) { stopReason = reason; }, Qt::DirectConnection);
  const rt::StopsAtEnd stops(engine);  // the probe and the handler use this case's locals
  RecordScheme s = rt::makeScheme("F", {root.toStdString()}, 5);
  rt::addEntry(s, cam.get());
  store.put(s);
  ASSERT_EQ(engine.startRecordSchedule("F"), 0);
  const QString day = dayFolder(cam, QDate(2026, 3, 2));
  ASSERT_TRUE(waitUntil([&] { return mp4s(day).size() == 1; }, 20000));
  clock.advanceSecs(5 * 60);
  ASSERT_TRUE(waitUntil([&] { return mp4s(day).size() == 2 && QFileInfo(openFile(cam)).size() > 5000; }, 20000));
  {
    QFile big(day + "120000-vv-0.mp4");  // an earlier recording of the day, 2 GiB (sparse)
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(qint64(2) << 30));
  }
  const QString open = openFile(cam);
  ASSERT_TRUE(open.endsWith("131200-av-0.mp4")) << open.toStdString();
  const qint64 gib = qint64(1) << 30;
  auto diskCheck = [&] {
    clock.advanceSecs(11);
    engine.notifyRecordSchemeChanged(&s);
  };

  capacity = used() + gib + gib / 2;  // 1.5 GiB free
  diskCheck();
  ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(day + "120000-vv-0.mp4"); }, 20000));
  EXPECT_EQ(mp4s(day), (QStringList{"130700-av-0.mp4", "131200-av-0.mp4"}));
  EXPECT_EQ(openFile(cam), open);
  const qint64 before = QFileInfo(open).size();
  ASSERT_TRUE(waitUntil([&] { return QFileInfo(open).size() > before; }, 20000)) << "recording goes on";
  EXPECT_EQ(stopReason, 0);

  capacity = used() + gib + gib / 2;  // full again, and only small files to delete
  diskCheck();
  ASSERT_TRUE(waitUntil([&] { return engine.scheduleState("F") == RecordEngine::ScheduleState::EndedItself; },
                          20000));
  EXPECT_EQ(stopReason, int(RecordEngine::kStopNoSpaceAfterDelete));
  EXPECT_FALSE(engine.isDeviceRecording(cam.get()));
  ASSERT_EQ(mp4s(day), (QStringList{"130700-av-0.mp4", "131200-av-0.mp4"}));
  for (const QString &f : mp4s(day)) expectPlayable(day + f);
  EXPECT_TRUE(QFileInfo::exists(day + "record.idx"));
}
