// The export worker over generated cards: file names, splits at the rule's
// boundary, codec changes, channels, failures; every MP4 checked with ffprobe.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <functional>
#include <thread>
#include <mutex>

#include "testenv/file_size_limit.h"
#include "cv_test_util.h"
#include "export_worker.h"
#include "globals.h"
#include "my_event.h"
#include "quillmp4/mp4_reader.h"

using zelrecord::localTime;

namespace {

const int32_t kT0 = localTime(2026, 6, 1, 8, 0, 0);

// Plays the main window's part: records the events and answers a split with
// the seek.
class Receiver : public QObject {
 public:
  ClipvaneThreadWorkFunc* worker = nullptr;
  std::vector<std::pair<int, int>> events;
  std::vector<int> firstParams;  // m_param1 of each event
  std::vector<int> exportIds;    // m_exportId of each event
  std::function<void(int, int)> onEvent;
  void customEvent(QEvent* e) override {
    auto* ev = static_cast<MyEvent*>(e);
    events.emplace_back(int(ev->m_eventType), ev->m_param2);
    firstParams.push_back(ev->m_param1);
    exportIds.push_back(ev->m_exportId);
    if (ev->m_eventType == MYEVENT_SPLIT) {
      const long t = ev->m_param2;
      QMetaObject::invokeMethod(worker, [w = worker, t] { w->OnExportSeek(t); }, Qt::QueuedConnection);
    }
    if (onEvent) onEvent(int(ev->m_eventType), ev->m_param2);
  }
  bool has(int type) const {
    for (auto& e : events)
      if (e.first == type) return true;
    return false;
  }
  int count(int type) const {
    int n = 0;
    for (auto& e : events) n += e.first == type;
    return n;
  }
  bool finished() const {
    for (auto& e : events)
      if (e.first >= MYEVENT_END && e.first != MYEVENT_SPLIT) return true;
    return false;
  }
};

zelrecord::TestSegment seg(int ch, int codec, int32_t start, int seconds, bool audio = true) {
  zelrecord::TestSegment s;
  s.channel = ch;
  s.codec = codec;
  s.start = start;
  s.seconds = seconds;
  s.audio = audio;
  return s;
}

class ExportWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    out = QDir(tmp.path()).filePath("out/");
    QDir().mkpath(out);
    thread.start();
    worker = new ClipvaneThreadWorkFunc;
    worker->moveToThread(&thread);
    receiver.worker = worker;
    g_mainWindow = &receiver;
  }
  void TearDown() override {
    stop();
    QMetaObject::invokeMethod(worker, [w = worker] { delete w; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    g_mainWindow = nullptr;
    SetMp4ApiForTest(nullptr);
    RecLibUninit();
  }
  void card(const zelrecord::TestCardPlan& cardPlan) {
    const QString dir = QDir(tmp.path()).filePath("card");
    cvtest::makeCard(dir, cardPlan);
    ASSERT_EQ(RecLibInit(dir.toUtf8().constData(), 0), 0);
  }
  static zelrecord::TestCardPlan cardPlan(int channels) {
    zelrecord::TestCardPlan s;
    s.channels = channels;
    s.width = 320;
    s.height = 180;
    s.fps = 10;
    s.gopSeconds = 1;
    s.distinctGops = 2;
    return s;
  }
  int exportNumber = 0;  // as the window numbers its exports
  void start(int32_t from, int32_t to, int split, int channel = 0, bool dual = false) {
    QString dir = out;
    const int number = ++exportNumber;
    QMetaObject::invokeMethod(worker, [=] { worker->OnStartExpor(dir, from, to, split, channel, dual, number); },
                              Qt::QueuedConnection);
  }
  void stop() { QMetaObject::invokeMethod(worker, [w = worker] { w->OnStopExpor(); }, Qt::BlockingQueuedConnection); }
  bool runToEnd() {
    bool ok = waitUntil([this] { return receiver.finished(); }, 60000);
    stop();
    return ok;
  }
  QStringList files() const { return QDir(out).entryList({"*.mp4"}, QDir::Files, QDir::Name); }
  static QString name(int32_t t, const QString& prefix = QString()) {
    return prefix + QDateTime::fromSecsSinceEpoch(t).toString("yyyyMMdd_hhmmss") + ".mp4";
  }
  QJsonObject stream(const QString& file, const QString& kind) {
    QJsonObject p = cvtest::probe(QDir(out).filePath(file));
    for (const auto& s : p["streams"].toArray())
      if (s.toObject()["codec_type"].toString() == kind) return s.toObject();
    return QJsonObject();
  }
  double duration(const QString& file) {
    return cvtest::probe(QDir(out).filePath(file))["format"].toObject()["duration"].toString().toDouble();
  }
  // Video frames of a file, checking that time never runs backwards and the
  // file starts with a key frame.
  int videoFrames(const QString& file) {
    quillmp4::Mp4Reader r;
    EXPECT_TRUE(r.open(QDir(out).filePath(file).toStdString())) << file.toStdString();
    quillmp4::Mp4Frame f;
    int n = 0;
    int64_t last = -1;
    while (r.readFrame(&f)) {
      if (!f.isVideo) continue;
      if (n == 0) EXPECT_TRUE(f.keyFrame) << file.toStdString();
      EXPECT_GT(f.timeMs, last) << file.toStdString();
      last = f.timeMs;
      ++n;
    }
    return n;
  }

  QTemporaryDir tmp;
  QString out;
  QThread thread;
  ClipvaneThreadWorkFunc* worker = nullptr;
  Receiver receiver;
};

}  // namespace

TEST_F(ExportWorker, SplitsOnTheFirstKeyFrameMoreThanSplitPlusFourSecondsIn) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 70));
  card(s);
  start(kT0, kT0 + 69, 20);
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(receiver.has(MYEVENT_END));
  // Key frames every second: +24 does not split (24 > 24 fails), +25 does and
  // the next file starts at the key frame 3 s earlier.
  EXPECT_EQ(files(), QStringList({name(kT0), name(kT0 + 22), name(kT0 + 44), name(kT0 + 66)}));
  std::vector<int> splits;
  for (auto& e : receiver.events)
    if (e.first == MYEVENT_SPLIT) splits.push_back(e.second);
  EXPECT_EQ(splits, (std::vector<int>{kT0 + 22, kT0 + 44, kT0 + 66}));
  for (int i = 0; i < 3; ++i) {
    const QString f = files()[i];
    EXPECT_NEAR(duration(f), 25.0, 0.3) << f.toStdString();
    EXPECT_EQ(videoFrames(f), 250) << f.toStdString();
  }
  EXPECT_NEAR(duration(files()[3]), 4.0, 0.3);
  QJsonObject v = stream(files()[0], "video");
  EXPECT_EQ(v["codec_name"].toString(), "h264");
  EXPECT_EQ(v["width"].toInt(), 320);  // the stream's size, not a fixed one
  EXPECT_EQ(v["height"].toInt(), 180);
  QJsonObject a = stream(files()[0], "audio");
  EXPECT_EQ(a["codec_name"].toString(), "aac");
  EXPECT_EQ(a["sample_rate"].toString(), "8000");
  EXPECT_NEAR(a["duration"].toString().toDouble(), 25.0, 0.5);
  // Progress at most once per recorded second, never for a later time first.
  int last = 0, progress = 0;
  for (auto& e : receiver.events)
    if (e.first == MYEVENT_PROGRESS) {
      EXPECT_NE(e.second, last);
      last = e.second;
      ++progress;
    }
  EXPECT_GE(progress, 70);
}

TEST_F(ExportWorker, CodecChangeStartsANewFileFromThatFrame) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 20));
  s.segments.push_back(seg(0, 2, kT0 + 20, 10));
  card(s);
  start(kT0, kT0 + 29, 1800);
  ASSERT_TRUE(runToEnd());
  ASSERT_EQ(files(), QStringList({name(kT0), name(kT0 + 20)}));
  EXPECT_EQ(stream(files()[0], "video")["codec_name"].toString(), "h264");
  EXPECT_EQ(stream(files()[1], "video")["codec_name"].toString(), "hevc");
  EXPECT_EQ(stream(files()[1], "video")["width"].toInt(), 320);
  EXPECT_NEAR(duration(files()[0]), 20.0, 0.3);
  EXPECT_NEAR(duration(files()[1]), 10.0, 0.3);
  EXPECT_EQ(videoFrames(files()[0]), 200);
  EXPECT_EQ(videoFrames(files()[1]), 100);
}

TEST_F(ExportWorker, DualChannelExportKeepsTheChannelFixedAtStart) {
  auto s = cardPlan(2);
  s.segments.push_back(seg(0, 1, kT0, 30, true));
  s.segments.push_back(seg(1, 1, kT0, 30, false));
  card(s);
  g_selectedChannel = 1;
  // A switch in the window during the export changes nothing.
  receiver.onEvent = [](int type, int) {
    if (type == MYEVENT_PROGRESS) g_selectedChannel = 0;
  };
  start(kT0, kT0 + 29, 1800, 1, true);
  ASSERT_TRUE(runToEnd());
  g_selectedChannel = 0;
  ASSERT_EQ(files(), QStringList({name(kT0, "Ball_Channel_")}));
  EXPECT_EQ(videoFrames(files()[0]), 300);
  EXPECT_TRUE(stream(files()[0], "audio").isEmpty());  // channel 1 records no sound
}

// A file that starts where the camera recorded no sound and runs on into
// sound keeps that sound: its sound track is there from the start (silent
// where nothing was recorded). Without the track the writer dropped every
// sound frame and the export was told a success.
TEST_F(ExportWorker, SoundThatBeginsPartWayThroughAFileIsKept) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 20, false));
  s.segments.push_back(seg(0, 1, kT0 + 20, 20, true));
  card(s);
  start(kT0, kT0 + 39, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(receiver.has(MYEVENT_END));
  ASSERT_EQ(files(), QStringList({name(kT0)}));
  EXPECT_EQ(videoFrames(files()[0]), 400);
  const QJsonObject a = stream(files()[0], "audio");
  ASSERT_FALSE(a.isEmpty()) << "the sound of the second segment is missing";
  EXPECT_NEAR(a["duration"].toString().toDouble(), 40.0, 0.5);

  // A range that holds no sound at all still gets no sound track.
  receiver.events.clear();
  ASSERT_TRUE(QFile::remove(QDir(out).filePath(files()[0])));
  start(kT0, kT0 + 15, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(receiver.has(MYEVENT_END));
  ASSERT_EQ(files().size(), 1);
  EXPECT_TRUE(stream(files()[0], "audio").isEmpty());
}

// Sound that begins in a later file of a split export is kept there.
TEST_F(ExportWorker, SoundThatBeginsInALaterFileIsKept) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 40, false));
  s.segments.push_back(seg(0, 1, kT0 + 40, 10, true));
  card(s);
  start(kT0, kT0 + 49, 10);
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(receiver.has(MYEVENT_END));
  // A file splits at the first key frame (one a second) more than 14 s after
  // its start; the next one starts 3 s before that key frame.
  ASSERT_EQ(files(), QStringList({name(kT0), name(kT0 + 12), name(kT0 + 24), name(kT0 + 36)}));
  EXPECT_FALSE(stream(files()[3], "audio").isEmpty()) << "the sound from 40 is missing";
}

// A file runs past its split length to the next key frame, and a gap between
// key frames later in the recording can be longer than any before it: sound
// that begins in such a tail is the file's own and must get its track.
TEST_F(ExportWorker, SoundInAFilesTailPastALongKeyFrameGapIsKept) {
  auto s = cardPlan(1);
  s.gopSeconds = 4;  // key frames 4 s apart within a segment
  // Silence up to 27 (its last key frame at 24), nothing recorded up to 31,
  // then sound whose first key frame is damaged: the next one is at 35.
  s.segments.push_back(seg(0, 1, kT0, 27, false));
  s.segments.push_back(seg(0, 1, kT0 + 31, 12, true));
  card(s);
  RecLibUninit();
  const QString cardDir = QDir(tmp.path()).filePath("card");
  {
    QFile f(cardDir + "/REC/CH0/00000002.ZFR");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 data = 32 + 40;  // the first record's data: the key frame's
    ASSERT_TRUE(f.seek(data + 3));
    char b = 0;
    ASSERT_TRUE(f.getChar(&b));
    ASSERT_TRUE(f.seek(data + 3));
    ASSERT_TRUE(f.putChar(char(~b)));
  }
  ASSERT_EQ(RecLibInit(cardDir.toUtf8().constData(), 0), 0);
  start(kT0, kT0 + 42, 10);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(receiver.count(MYEVENT_END_INCOMPLETE), 1) << "the damaged key frame is missing";
  // The second file starts at 12 and runs to the key frame at 35, past the
  // 4 s gaps seen before it; the sound from 31 is in its tail.
  ASSERT_EQ(files(), QStringList({name(kT0), name(kT0 + 12), name(kT0 + 35)}));
  const QJsonObject a = stream(files()[1], "audio");
  ASSERT_FALSE(a.isEmpty()) << "the sound from 31 to 35 was dropped";
  EXPECT_FALSE(stream(files()[2], "audio").isEmpty());
}

TEST_F(ExportWorker, SecondExportOfTheSameRangeGetsNumberedNames) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 12));
  card(s);
  start(kT0, kT0 + 11, 1800);
  ASSERT_TRUE(runToEnd());
  receiver.events.clear();
  start(kT0, kT0 + 11, 1800);
  ASSERT_TRUE(runToEnd());
  receiver.events.clear();
  start(kT0, kT0 + 11, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(files(), QStringList({name(kT0).replace(".mp4", "(1).mp4"), name(kT0).replace(".mp4", "(2).mp4"), name(kT0)}));
}

// A name is taken by a file, or by the part file of an export writing it; the
// numbers always start again from the name asked for.
TEST_F(ExportWorker, AFreeNameSkipsFilesAndPartFiles) {
  const QDir d(out);
  for (const char* taken : {"a.mp4", "b.mp4.part", "c.mp4", "c(1).mp4.part", "d(1).mp4"}) {
    QFile f(d.filePath(taken));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << taken;
  }
  ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(d.filePath("e.mp4")).constData()), 0);
  const struct {
    const char *wanted, *result;
  } cases[] = {
      {"fresh.mp4", "fresh.mp4"}, {"a.mp4", "a(1).mp4"}, {"b.mp4", "b(1).mp4"}, {"c.mp4", "c(2).mp4"},
      {"d(1).mp4", "d(1)(1).mp4"}, {"e.mp4", "e(1).mp4"},  // a link to nothing is a name taken too
  };
  for (const auto& c : cases) {
    QString r;
    ClipvaneThreadWorkFunc::GetUniqueFileName(d.filePath(c.wanted), r);
    EXPECT_EQ(r.toStdString(), d.filePath(c.result).toStdString());
  }
}

TEST_F(ExportWorker, NothingToExportIsReportedAsNoDataNotSuccess) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 10));
  card(s);
  start(kT0 + 100, kT0 + 200, 1800);  // after the last frame
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(receiver.has(MYEVENT_NO_DATA));
  EXPECT_FALSE(receiver.has(MYEVENT_END));
  EXPECT_TRUE(files().isEmpty());
}

TEST_F(ExportWorker, AReaderThatCannotOpenEndsTheExportWithAnEvent) {
  RecLibUninit();  // no card
  start(kT0, kT0 + 100, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(receiver.events, (std::vector<std::pair<int, int>>{{MYEVENT_NO_DATA, 0}}));
}

namespace {
std::atomic<int> g_creates{0}, g_writes{0}, g_closes{0}, g_failWrites{0};
std::atomic<bool> g_open{false}, g_writeWhileClosed{false};
// Makes the file, exclusively, as the real writer does.
int fakeCreate(const char* path, VideoMediaHeader, AudioMediaHeader) {
  ++g_creates;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  ::close(fd);
  g_open = true;
  return 0;
}
int failingCreate(const char*, VideoMediaHeader, AudioMediaHeader) {
  ++g_creates;
  return -2;
}
int fakeWrite(const unsigned char*, int, int, long long, int) {
  if (!g_open) g_writeWhileClosed = true;
  int n = ++g_writes;
  std::this_thread::sleep_for(std::chrono::microseconds(300));
  if (!g_open) g_writeWhileClosed = true;
  return n <= g_failWrites ? 0 : 1;
}
int fakeClose() {
  ++g_closes;
  g_open = false;
  return 0;
}
void resetFake() {
  g_creates = g_writes = g_closes = g_failWrites = 0;
  g_open = false;
  g_writeWhileClosed = false;
}
}  // namespace

TEST_F(ExportWorker, CreateFailureIsReportedOnce) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 10));
  card(s);
  resetFake();
  static const Mp4Api api = {&failingCreate, &fakeWrite, &fakeClose, nullptr};
  SetMp4ApiForTest(&api);
  start(kT0, kT0 + 9, 1800);
  ASSERT_TRUE(waitUntil([this] { return receiver.has(MYEVENT_CREATE_FAILED); }, 20000));
  QThread::msleep(200);
  QCoreApplication::sendPostedEvents();
  stop();
  EXPECT_EQ(receiver.count(MYEVENT_CREATE_FAILED), 1);
  EXPECT_EQ(g_creates.load(), 1);
  EXPECT_EQ(g_writes.load(), 0);
}

TEST_F(ExportWorker, RefusedFramesAreToleratedUpTo250InARowButNeverCalledSuccess) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 20));
  card(s);
  static const Mp4Api api = {&fakeCreate, &fakeWrite, &fakeClose, nullptr};
  SetMp4ApiForTest(&api);

  resetFake();
  g_failWrites = 250;  // then good ones: the export goes on, but is no success
  start(kT0, kT0 + 19, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_FALSE(receiver.has(MYEVENT_END));
  EXPECT_FALSE(receiver.has(MYEVENT_WRITE_FAILED));
  ASSERT_EQ(receiver.count(MYEVENT_END_INCOMPLETE), 1);
  for (auto& e : receiver.events)
    if (e.first == MYEVENT_END_INCOMPLETE) EXPECT_GE(e.second, kT0) << "names the last second refused";

  receiver.events.clear();
  resetFake();
  g_failWrites = 1 << 30;  // every write fails: the 251st reports, once
  start(kT0, kT0 + 19, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(receiver.count(MYEVENT_WRITE_FAILED), 1);
  EXPECT_EQ(g_writes.load(), 251);
}

TEST_F(ExportWorker, StopNeverClosesTheFileUnderARunningWrite) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 60));
  card(s);
  static const Mp4Api api = {&fakeCreate, &fakeWrite, &fakeClose, nullptr};
  SetMp4ApiForTest(&api);
  for (int round = 0; round < 5; ++round) {
    resetFake();
    receiver.events.clear();
    start(kT0, kT0 + 59, 1800);
    ASSERT_TRUE(waitUntil([] { return g_writes > 20 + 7 * 0; }, 20000));
    stop();
    const int writes = g_writes;
    QThread::msleep(20);
    EXPECT_EQ(g_writes.load(), writes);  // nothing after the stop returned
    EXPECT_FALSE(g_writeWhileClosed.load());
    EXPECT_GE(g_closes.load(), 1);
  }
  stop();  // a second stop only resets
}

// The real writer behind counters: a fault can be put into creates or writes
// part of the way through an export, and every file written stays checkable.
namespace {
std::atomic<int> g_realCreates{0}, g_realWrites{0}, g_failCreateFrom{1 << 30}, g_failWriteFrom{1 << 30};
std::atomic<int> g_writeDelayUs{0};
std::atomic<bool> g_realOpen{false}, g_realWriteWhileClosed{false};
int countedCreate(const char* path, VideoMediaHeader v, AudioMediaHeader a) {
  if (++g_realCreates >= g_failCreateFrom) return -2;
  const int r = Mp4WriterCreate(path, v, a);
  g_realOpen = r >= 0;
  return r;
}
int countedWrite(const unsigned char* data, int length, int isVideo, long long ms, int key) {
  if (!g_realOpen) g_realWriteWhileClosed = true;
  if (g_writeDelayUs) std::this_thread::sleep_for(std::chrono::microseconds(g_writeDelayUs.load()));
  if (++g_realWrites >= g_failWriteFrom) return 0;
  return Mp4WriterWriteFrame(data, length, isVideo, ms, key);
}
// Video as the real writer takes it: made ready on the reader's thread.
int countedWriteVideo(quillmp4::PreparedVideo* frame, long long ms, int key) {
  if (!g_realOpen) g_realWriteWhileClosed = true;
  if (g_writeDelayUs) std::this_thread::sleep_for(std::chrono::microseconds(g_writeDelayUs.load()));
  if (++g_realWrites >= g_failWriteFrom) return 0;
  return Mp4WriterWritePreparedVideo(frame, ms, key);
}
int countedClose() {
  g_realOpen = false;
  return Mp4WriterClose();
}
void resetCounted() {
  g_realCreates = g_realWrites = 0;
  g_failCreateFrom = g_failWriteFrom = 1 << 30;
  g_writeDelayUs = 0;
  g_realOpen = false;
  g_realWriteWhileClosed = false;
}
const Mp4Api kCountedApi = {&countedCreate, &countedWrite, &countedClose, &countedWriteVideo};
}  // namespace

// The reader runs ahead of a slow writer and waits on a full queue; a stop
// then still returns, nothing is written after it, the file is closed whole
// and neither success nor failure is reported.
TEST_F(ExportWorker, StopMidwayWithTheReaderAheadLeavesAWholeFile) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 120));
  card(s);
  resetCounted();
  g_writeDelayUs = 500;
  SetMp4ApiForTest(&kCountedApi);
  start(kT0, kT0 + 119, 1800);
  ASSERT_TRUE(waitUntil([] { return g_realWrites > 400; }, 20000));
  const int writesBeforeStop = g_realWrites;
  stop();
  const int writes = g_realWrites;
  // The stop lands at once: the writer finishes the frame it is writing and
  // does not go on with the frames queued behind it (the queue holds 256; a
  // few may still be written before the stop reaches the export thread).
  EXPECT_LT(writes - writesBeforeStop, 128);
  QThread::msleep(20);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(g_realWrites.load(), writes);
  EXPECT_FALSE(g_realWriteWhileClosed.load());
  EXPECT_FALSE(receiver.finished());
  ASSERT_EQ(files(), QStringList({name(kT0)}));
  const int frames = videoFrames(files()[0]);
  EXPECT_GT(frames, 100);
  EXPECT_LT(frames, 1200);
  EXPECT_EQ(cvtest::probe(QDir(out).filePath(files()[0]))["streams"].toArray().size(), 2);
}

// A fault part of the way through: one failure event, no success, nothing
// written once the failure is reported, and every file written is whole.
TEST_F(ExportWorker, AFailureMidwayEndsTheExportOnceAndKeepsFilesWhole) {
  struct Case {
    const char* what;
    int failCreateFrom, failWriteFrom, event;
    int filesLeft;
  };
  const Case cases[] = {
      {"the second file cannot be created", 2, 1 << 30, MYEVENT_CREATE_FAILED, 1},
      {"writes fail from the 300th on", 1 << 30, 300, MYEVENT_WRITE_FAILED, 1},
  };
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 70));
  card(s);
  SetMp4ApiForTest(&kCountedApi);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    receiver.events.clear();
    resetCounted();
    g_failCreateFrom = c.failCreateFrom;
    g_failWriteFrom = c.failWriteFrom;
    start(kT0, kT0 + 69, 20);
    ASSERT_TRUE(waitUntil([this] { return receiver.finished(); }, 60000));
    const int writes = g_realWrites;
    QThread::msleep(50);  // frames the reader still holds are refused, not written
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(g_realWrites.load(), writes);
    stop();
    EXPECT_EQ(receiver.count(c.event), 1);
    EXPECT_FALSE(receiver.has(MYEVENT_END));
    EXPECT_FALSE(g_realWriteWhileClosed.load());
    ASSERT_EQ(files().size(), c.filesLeft);
    for (const QString& f : files()) EXPECT_GT(videoFrames(f), 0) << f.toStdString();
  }
}


// The writer reports a file it could not write (-1), or the close at the end
// fails: the export fails with 1007 at once, never with success.
namespace {
std::atomic<int> g_hardFailAt{1 << 30};
std::atomic<bool> g_closeFails{false};
int hardFailWrite(const unsigned char*, int, int, long long, int) {
  ++g_writes;
  return g_writes >= g_hardFailAt ? -1 : 1;
}
int maybeFailingClose() {
  ++g_closes;
  g_open = false;
  return g_closeFails ? -1 : 0;
}
}  // namespace

TEST_F(ExportWorker, AFailedWriteOrCloseIsNeverSuccess) {
  struct Case {
    const char* what;
    int hardFailAt;
    bool closeFails;
    int split;
    int writesAfterwards;  // at most
  } cases[] = {
      {"the 100th write cannot reach the disk", 100, false, 1800, 100},
      {"the final close fails", 1 << 30, true, 1800, 1 << 30},
      {"the close at a split fails", 1 << 30, true, 5, 1 << 30},
  };
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 20));
  card(s);
  static const Mp4Api api = {&fakeCreate, &hardFailWrite, &maybeFailingClose, nullptr};
  SetMp4ApiForTest(&api);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    receiver.events.clear();
    resetFake();
    g_hardFailAt = c.hardFailAt;
    g_closeFails = c.closeFails;
    start(kT0, kT0 + 19, c.split);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(receiver.count(MYEVENT_WRITE_FAILED), 1);
    EXPECT_FALSE(receiver.has(MYEVENT_END));
    EXPECT_FALSE(receiver.has(MYEVENT_END_INCOMPLETE));
    EXPECT_LE(g_writes.load(), c.writesAfterwards) << "no write after the file failed";
    if (c.split < 1800) {
      EXPECT_FALSE(receiver.has(MYEVENT_SPLIT)) << "a split whose file failed goes no further";
    }
  }
  g_closeFails = false;
}

// A disk that fills during the export (a file size limit stands in for it):
// 1007, no success, and the file left is whole to its last fragment.
TEST_F(ExportWorker, ADiskThatFillsEndsTheExportWithAWriteFailureAndAWholeFile) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 70));
  card(s);
  start(kT0, kT0 + 69, 1800);
  ASSERT_TRUE(runToEnd());
  ASSERT_TRUE(receiver.has(MYEVENT_END));
  ASSERT_EQ(files().size(), 1);
  const qint64 whole = QFileInfo(QDir(out).filePath(files()[0])).size();
  const int wholeFrames = videoFrames(files()[0]);
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  receiver.events.clear();

  const rlim_t limit = rlim_t(whole * 2 / 3);
  testenv::FileSizeLimit small(limit);
  ASSERT_TRUE(small.active());
  start(kT0, kT0 + 69, 1800);
  const bool ended = waitUntil([this] { return receiver.finished(); }, 60000);
  stop();
  small.lift();
  ASSERT_TRUE(ended);
  EXPECT_EQ(receiver.count(MYEVENT_WRITE_FAILED), 1);
  EXPECT_FALSE(receiver.has(MYEVENT_END));
  EXPECT_FALSE(receiver.has(MYEVENT_END_INCOMPLETE));
  ASSERT_EQ(files().size(), 1);
  const QString f = files()[0];
  EXPECT_LE(QFileInfo(QDir(out).filePath(f)).size(), qint64(limit));
  const int frames = videoFrames(f);  // readable to its end, time running forwards
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, wholeFrames);
  EXPECT_FALSE(cvtest::probe(QDir(out).filePath(f)).isEmpty()) << "ffprobe takes the cut file";
}

// A damaged card: the export goes past the damage and ends with a warning that
// names the missing time; a card with nothing readable ends with "Data error".
TEST_F(ExportWorker, DamageOnTheCardEndsWithTheMissingTimeNotSuccess) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 60));
  s.segments.push_back(seg(0, 1, kT0 + 60, 60));
  card(s);
  RecLibUninit();
  const QString cardDir = QDir(tmp.path()).filePath("card");
  // The first segment's frame file goes: its minute is missing.
  ASSERT_TRUE(QFile::remove(cardDir + "/REC/CH0/00000001.ZFR"));
  ASSERT_EQ(RecLibInit(cardDir.toUtf8().constData(), 0), 0);
  start(kT0, kT0 + 119, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_FALSE(receiver.has(MYEVENT_END));
  ASSERT_EQ(receiver.count(MYEVENT_END_INCOMPLETE), 1);
  for (size_t i = 0; i < receiver.events.size(); ++i)
    if (receiver.events[i].first == MYEVENT_END_INCOMPLETE) {
      EXPECT_EQ(receiver.firstParams[i], kT0);
      EXPECT_EQ(receiver.events[i].second, kT0 + 59);
    }
  ASSERT_EQ(files().size(), 1);
  EXPECT_EQ(videoFrames(files()[0]), 600);  // the second minute, whole

  // Nothing readable in the range: "Data error", no file.
  RecLibUninit();
  ASSERT_TRUE(QFile::remove(cardDir + "/REC/CH0/00000002.ZFR"));
  ASSERT_EQ(RecLibInit(cardDir.toUtf8().constData(), 0), 0);
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  receiver.events.clear();
  start(kT0, kT0 + 119, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(receiver.count(MYEVENT_DATA_ERROR), 1);
  EXPECT_FALSE(receiver.has(MYEVENT_END));
  EXPECT_FALSE(receiver.has(MYEVENT_NO_DATA));
  EXPECT_TRUE(files().isEmpty());
}

// What a crash or a pulled cable at any moment leaves: a file under an
// export's own name is a finished one. The file being written has another
// name until it is closed; a leftover of an earlier, broken export is left
// alone and its name is not reused.
TEST_F(ExportWorker, AFileTakesItsNameOnlyOnceItIsClosed) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 120));
  card(s);
  const QString leftover = QDir(out).filePath(name(kT0) + ".part");
  {
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("torn");
  }
  resetCounted();
  g_writeDelayUs = 200;
  SetMp4ApiForTest(&kCountedApi);
  start(kT0, kT0 + 119, 1800);
  ASSERT_TRUE(waitUntil([] { return g_realWrites > 300; }, 20000));
  EXPECT_TRUE(files().isEmpty()) << "an unfinished file under an export name: " << files().join(", ").toStdString();
  // The part file being written is this export's (it holds its lock); the
  // earlier one is left over, however young.
  EXPECT_EQ(QDir(out).entryList({"*.part"}, QDir::Files).size(), 2);
  EXPECT_EQ(ClipvaneThreadWorkFunc::LeftoverPartFiles(out, 0), QStringList({name(kT0) + ".part"}));
  g_writeDelayUs = 0;
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(receiver.has(MYEVENT_END));
  const QString numbered = name(kT0).replace(".mp4", "(1).mp4");
  EXPECT_EQ(files(), QStringList({numbered}));
  EXPECT_EQ(videoFrames(numbered), 1200);
  EXPECT_EQ(QDir(out).entryList({"*.part"}, QDir::Files), QStringList({name(kT0) + ".part"}));
  QFile f(leftover);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("torn"));
}

// Which part files count as left over: those no export holds the lock of
// (the lock goes with the process that held it, however it ended) and that
// have been quiet for a while; nothing else in the folder.
TEST_F(ExportWorker, LeftoverPartFilesAreThoseNoExportWrites) {
  const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
  auto make = [&](const QString& name, bool old) {
    const QString path = QDir(out).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write("x");
    f.flush();
    if (old) EXPECT_TRUE(f.setFileTime(hourAgo, QFileDevice::FileModificationTime)) << name.toStdString();
    return QFile::encodeName(path);
  };
  make("crashed.mp4.part", true);
  make("fresh.mp4.part", false);
  make("notes.part", true);
  make("finished.mp4", true);
  ASSERT_TRUE(QDir(out).mkdir("folder.mp4.part"));
  ASSERT_EQ(::symlink(QFile::encodeName(QDir(out).filePath("crashed.mp4.part")).constData(),
                      QFile::encodeName(QDir(out).filePath("link.mp4.part")).constData()),
            0);
  // Written by a running export: its lock is held (here by this process).
  const QByteArray writing = make("writing.mp4.part", true);
  const int held = ::open(writing.constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  // Written by an export whose process ended without letting it go.
  const QByteArray killed = make("killed.mp4.part", true);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(killed.constData(), O_RDONLY | O_CLOEXEC);
    ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(ClipvaneThreadWorkFunc::LeftoverPartFiles(out), QStringList({"crashed.mp4.part", "killed.mp4.part"}));
  ::close(held);
  EXPECT_EQ(ClipvaneThreadWorkFunc::LeftoverPartFiles(out),
            QStringList({"crashed.mp4.part", "killed.mp4.part", "writing.mp4.part"}));
  EXPECT_EQ(ClipvaneThreadWorkFunc::LeftoverPartFiles(QDir(out).filePath("missing")), QStringList());
}

// Another Clipvane exporting the same range into the same folder at the same
// moment: it takes a name between this export's choice and its exclusive
// create, or its finished file takes the name before this one is closed. This
// export then goes on under the next number; the other's file is untouched.
namespace {
std::function<void(const char* path)> g_beforeCreate;
std::function<void()> g_afterClose;
int racedCreate(const char* path, VideoMediaHeader v, AudioMediaHeader a) {
  if (g_beforeCreate) g_beforeCreate(path);
  return countedCreate(path, v, a);
}
int racedClose() {
  const int r = countedClose();
  if (g_afterClose) g_afterClose();  // before the file is given its name
  return r;
}
const Mp4Api kRacedApi = {&racedCreate, &countedWrite, &racedClose, &countedWriteVideo};
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
  f.write(bytes);
}
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
}  // namespace

TEST_F(ExportWorker, AnotherExportTakingTheNameAtTheSameMomentMovesThisOneToTheNextNumber) {
  struct Case {
    const char* what;
    QStringList takenAtCreate;  // the other export's part files, made just before this one's create
    QString takenAtClose;       // the other export's finished file, made just before this one is named
    QString ours;
  };
  const QString x = name(kT0), x1 = name(kT0).replace(".mp4", "(1).mp4"), x2 = name(kT0).replace(".mp4", "(2).mp4");
  const Case cases[] = {
      {"the other's part file comes first", {x + ".part"}, QString(), x1},
      {"the other two take the name and the next one", {x + ".part", x1 + ".part"}, QString(), x2},
      {"the other's file is finished first", {}, x, x1},
  };
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 12));
  card(s);
  SetMp4ApiForTest(&kRacedApi);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    receiver.events.clear();
    resetCounted();
    int creates = 0;
    g_beforeCreate = [&](const char*) {
      if (creates < c.takenAtCreate.size()) writeFile(QDir(out).filePath(c.takenAtCreate[creates]), "theirs");
      ++creates;
    };
    g_afterClose = [&] {
      if (!c.takenAtClose.isEmpty() && !QFile::exists(QDir(out).filePath(c.takenAtClose)))
        writeFile(QDir(out).filePath(c.takenAtClose), "theirs");
    };
    start(kT0, kT0 + 11, 1800);
    const bool ended = runToEnd();
    g_beforeCreate = nullptr;
    g_afterClose = nullptr;
    ASSERT_TRUE(ended);
    EXPECT_FALSE(receiver.has(MYEVENT_CREATE_FAILED));
    EXPECT_TRUE(receiver.has(MYEVENT_END));
    EXPECT_EQ(videoFrames(c.ours), 120);
    for (const QString& theirs : c.takenAtCreate + QStringList(c.takenAtClose))
      if (!theirs.isEmpty()) EXPECT_EQ(contents(QDir(out).filePath(theirs)), "theirs") << theirs.toStdString();
    QStringList expected = QStringList(c.ours);
    if (!c.takenAtClose.isEmpty()) expected << c.takenAtClose;
    expected.sort();
    EXPECT_EQ(files(), expected);
  }
}

// A file system without the rename that never replaces: the file still never
// takes a name that another export's file took after the refusal, just before
// the name is given. Where hard links are refused as well, its bytes go into
// a new file made at a free name, the same way never over another's file.
namespace {
std::function<void(const char* to)> g_beforeNaming;
int refusedRenameNoReplace(const char*, const char*) {
  errno = EINVAL;
  return -1;
}
int watchedLink(const char* from, const char* to) {
  if (g_beforeNaming) g_beforeNaming(to);
  return ::link(from, to);
}
int refusedLink(const char*, const char*) {
  errno = EPERM;
  return -1;
}
int watchedCreate(const char* to) {
  if (g_beforeNaming) g_beforeNaming(to);
  return ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}
const PublishCalls kNoRenameNoReplace = {&refusedRenameNoReplace, &watchedLink, &watchedCreate};
const PublishCalls kNoRenameNoReplaceNorLinks = {&refusedRenameNoReplace, &refusedLink, &watchedCreate};
}  // namespace

TEST_F(ExportWorker, WithoutTheNoReplaceRenameAFileNeverTakesANameTakenMeanwhile) {
  struct Case {
    const char* what;
    const PublishCalls* calls;
    bool raced;    // the other export's file comes just before the name is given
    QString ours;
  };
  const QString x = name(kT0), x1 = name(kT0).replace(".mp4", "(1).mp4");
  const Case cases[] = {
      {"hard links: the other's file comes first", &kNoRenameNoReplace, true, x1},
      {"hard links: the name is free", &kNoRenameNoReplace, false, x},
      {"neither: the name is free", &kNoRenameNoReplaceNorLinks, false, x},
      {"neither: the other's file comes first", &kNoRenameNoReplaceNorLinks, true, x1},
  };
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 12));
  card(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    receiver.events.clear();
    bool raced = false;
    g_beforeNaming = [&](const char* to) {
      if (!c.raced || raced) return;
      raced = true;
      writeFile(QFile::decodeName(to), "theirs");
    };
    SetPublishCallsForTest(c.calls);
    start(kT0, kT0 + 11, 1800);
    const bool ended = runToEnd();
    SetPublishCallsForTest(nullptr);
    g_beforeNaming = nullptr;
    ASSERT_TRUE(ended);
    EXPECT_TRUE(receiver.has(MYEVENT_END));
    EXPECT_EQ(videoFrames(c.ours), 120);
    QStringList expected{c.ours};
    if (c.raced) {
      EXPECT_EQ(contents(QDir(out).filePath(x)), "theirs");
      expected << x;
    }
    expected.sort();
    EXPECT_EQ(files(), expected);
    EXPECT_TRUE(QDir(out).entryList({"*.part"}, QDir::Files).isEmpty());
  }
}

// The export folder is removed while its file is written (the user deletes
// it, a share goes away): the file is gone with it, and the export is no
// success.
TEST_F(ExportWorker, AnExportFolderRemovedUnderTheExportIsNoSuccess) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 12));
  card(s);
  resetCounted();
  SetMp4ApiForTest(&kRacedApi);
  g_afterClose = [&] { QDir(out).removeRecursively(); };
  start(kT0, kT0 + 11, 1800);
  const bool ended = runToEnd();
  g_afterClose = nullptr;
  ASSERT_TRUE(ended);
  EXPECT_FALSE(receiver.has(MYEVENT_END));
  EXPECT_EQ(receiver.count(MYEVENT_WRITE_FAILED), 1);
}

// A file that cannot take its name (the folder refuses the rename) keeps its
// part name: the export fails, it is not shown as a success.
TEST_F(ExportWorker, AFileThatCannotTakeItsNameIsNoSuccess) {
  const QByteArray folder = QFile::encodeName(QDir(out).absolutePath());
  const auto setImmutable = [&](bool on) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  };
  if (!setImmutable(true) || !setImmutable(false))
    GTEST_SKIP() << "the folder cannot be made immutable here (needs root on a file system that has the flag)";
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 12));
  card(s);
  resetCounted();
  SetMp4ApiForTest(&kRacedApi);
  g_afterClose = [&] { setImmutable(true); };
  start(kT0, kT0 + 11, 1800);
  const bool ended = runToEnd();
  g_afterClose = nullptr;
  ASSERT_TRUE(setImmutable(false));
  ASSERT_TRUE(ended);
  EXPECT_EQ(receiver.count(MYEVENT_WRITE_FAILED), 1);
  EXPECT_FALSE(receiver.has(MYEVENT_END));
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(QDir(out).entryList({"*.part"}, QDir::Files), QStringList({name(kT0) + ".part"}));
}

// Every event names its export: the first export's events carry 1, the next
// one's 2, also for a start whose reader cannot open.
TEST_F(ExportWorker, EventsCarryTheNumberOfTheirExport) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 12));
  card(s);
  for (int n = 1; n <= 2; ++n) {
    receiver.events.clear();
    receiver.exportIds.clear();
    start(kT0, kT0 + 11, 1800);
    ASSERT_TRUE(runToEnd());
    EXPECT_TRUE(receiver.has(MYEVENT_END));
    EXPECT_EQ(receiver.exportIds, std::vector<int>(receiver.events.size(), n));
  }
  RecLibUninit();
  receiver.events.clear();
  receiver.exportIds.clear();
  start(kT0, kT0 + 11, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_EQ(receiver.events, (std::vector<std::pair<int, int>>{{MYEVENT_NO_DATA, 0}}));
  EXPECT_EQ(receiver.exportIds, std::vector<int>{3});
}

// The camera's clock set back 30 s: two recordings of 08:00:30 - 08:01:00.
// An export of a clip from that stretch holds both (the second after the
// first); it held only the first and was told a success.
TEST_F(ExportWorker, AClipOfAStretchRecordedTwiceHoldsBothRecordings) {
  auto s = cardPlan(1);
  s.segments.push_back(seg(0, 1, kT0, 60, false));
  s.segments.push_back(seg(0, 1, kT0 + 30, 60, false));
  card(s);
  start(kT0 + 40, kT0 + 55, 1800);
  ASSERT_TRUE(runToEnd());
  EXPECT_TRUE(receiver.has(MYEVENT_END));
  ASSERT_EQ(files().size(), 1);
  // 37..56 of each (the reader's range reaches 3 s before and 1 s after).
  EXPECT_EQ(videoFrames(files()[0]), 400);
}
