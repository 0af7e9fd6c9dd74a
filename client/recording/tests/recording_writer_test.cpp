// The record writer the engine drives (OL_Loc_StartRecordStream and its
// calls): files cut at key frames by the record clock, named through the
// callback, and its refusals.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testenv/file_size_limit.h"
#include "orvalink/orvalink_record.h"
#include "recording_test_support.h"
#include "quillmp4/mp4_reader.h"
#include "vidaplay/test_source.h"

namespace {

std::atomic<int64_t> g_nowMs{0};
int64_t testClock(void *) { return g_nowMs.load(); }

struct Names {
  std::vector<std::string> given;  // what the callback hands out, in order
  int calls = 0;
  int result = 0;
  static int cb(int, char *name, int, void *user) {
    auto *n = static_cast<Names *>(user);
    const int i = n->calls++;
    if (i < static_cast<int>(n->given.size())) std::snprintf(name, OL_RECORD_NAME_SIZE, "%s", n->given[i].c_str());
    return n->result;
  }
};

OL_MEDIA_HEADER header() {
  OL_MEDIA_HEADER h;
  std::memset(&h, 0, sizeof h);
  h.videoPresent = 1;
  std::snprintf(h.video.codec, sizeof h.video.codec, "H264");
  h.video.width = 160;
  h.video.height = 96;
  h.video.frameRate = 25;
  return h;
}

class RecordWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nowMs = QDateTime(QDate(2026, 3, 2), QTime(10, 0)).toMSecsSinceEpoch();
    OL_Loc_SetRecordClock(&testClock, nullptr);
    ASSERT_TRUE(enc.ok()) << enc.error();
    folder = tmp.path().toStdString() + "/day/";
  }
  void TearDown() override { OL_Loc_SetRecordClock(nullptr, nullptr); }
  // Feeds n frames (one a second is a key frame); the results in order.
  std::vector<int> feed(int handle, int n) { return feed(enc, handle, n); }
  // From a fresh encoder: the first frame is a key frame.
  std::vector<int> feedNew(int handle, int n) {
    vidaplay::testsrc::TestVideoEncoder e(vidaplay::VideoCodec::H264, 160, 96, 25, 25);
    return feed(e, handle, n);
  }
  static std::vector<int> feed(vidaplay::testsrc::TestVideoEncoder &e, int handle, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      vidaplay::testsrc::EncodedFrame f;
      EXPECT_TRUE(e.encodeNext(&f));
      out.push_back(OL_Loc_InputRecordStream(handle, f.data.data(), static_cast<int>(f.data.size()), 1, f.key ? 1 : 0,
                                             static_cast<double>(f.ptsMs)));
    }
    return out;
  }
  QStringList files() { return QDir(QString::fromStdString(folder)).entryList({"*.mp4"}, QDir::Files, QDir::Name); }
  int64_t durationMs(const QString &name) {
    return quillmp4::Mp4Reader::probeDurationMs(folder + name.toStdString());
  }

  QTemporaryDir tmp;
  std::string folder;
  vidaplay::testsrc::TestVideoEncoder enc{vidaplay::VideoCodec::H264, 160, 96, 25, 25};
};

}  // namespace

TEST_F(RecordWriterTest, CutsFilesAtTheKeyFrameAfterTheirLength) {
  Names names;
  names.given = {"100000-vv-0", "100100-vv-0"};
  const OL_MEDIA_HEADER h = header();
  const int w = OL_Loc_StartRecordStream(&h, folder.c_str(), 60, -1, 0, &Names::cb, &names);
  ASSERT_GT(w, 0);
  feed(w, 50);  // two seconds of the first file
  EXPECT_EQ(names.calls, 1);
  g_nowMs += 59 * 1000;
  feed(w, 25);  // not yet its length
  EXPECT_EQ(names.calls, 1);
  g_nowMs += 1000;
  for (int r : feed(w, 50)) EXPECT_EQ(r, 0);
  EXPECT_EQ(names.calls, 2);
  char open[512] = {};
  ASSERT_EQ(OL_Loc_GetRecordStreamFile(w, open, sizeof open), 0);
  EXPECT_EQ(std::string(open), folder + "100100-vv-0.mp4");
  EXPECT_EQ(OL_Loc_StopRecordStream(w), 0);
  EXPECT_EQ(OL_Loc_InputRecordStream(w, "x", 1, 1, 1, 0), OL_ERR_ARG);  // the handle is gone
  EXPECT_EQ(files(), (QStringList{"100000-vv-0.mp4", "100100-vv-0.mp4"}));
  EXPECT_EQ(durationMs("100000-vv-0.mp4") / 1000, 3);  // 75 frames
  EXPECT_GT(durationMs("100100-vv-0.mp4"), 1500);
}

TEST_F(RecordWriterTest, NamesAndRefusals) {
  struct Case {
    const char *what;
    const char *given;  // null: the callback leaves the buffer empty
    int result;
    const char *file;  // null: no file
    bool keyTaken;
  } cases[] = {
      {"the callback's name", "101010-av-1", 0, "101010-av-1.mp4", true},
      {"no name: the writer's own", nullptr, 0, "100000-vv-1.mp4", true},
      {"a name with a path in it", "../../escape", 0, "100000-vv-1.mp4", true},
      {"the callback refuses", "101010-av-1", -1, nullptr, false},
  };
  const OL_MEDIA_HEADER h = header();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QDir(QString::fromStdString(folder)).removeRecursively();
    Names names;
    if (c.given) names.given = {c.given};
    names.result = c.result;
    const int w = OL_Loc_StartRecordStream(&h, folder.c_str(), 600, -1, 1, &Names::cb, &names);
    ASSERT_GT(w, 0);
    const std::vector<int> r = feedNew(w, 3);
    EXPECT_EQ(r[0] == 0, c.keyTaken);  // the first frame is a key frame
    OL_Loc_StopRecordStream(w);
    EXPECT_EQ(files(), c.file ? QStringList{c.file} : QStringList{});
    EXPECT_FALSE(QFile::exists(tmp.path() + "/escape.mp4"));
  }
  // A file of that name already there is never overwritten: the key frame is refused.
  QDir().mkpath(QString::fromStdString(folder));
  QFile old(QString::fromStdString(folder) + "101010-av-1.mp4");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("keep");
  old.close();
  Names names;
  names.given = {"101010-av-1"};
  const int w = OL_Loc_StartRecordStream(&h, folder.c_str(), 600, -1, 1, &Names::cb, &names);
  EXPECT_NE(feedNew(w, 1)[0], 0);
  OL_Loc_StopRecordStream(w);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("keep"));
}

TEST_F(RecordWriterTest, BadStartArguments) {
  Names names;
  OL_MEDIA_HEADER h = header();
  EXPECT_EQ(OL_Loc_StartRecordStream(nullptr, folder.c_str(), 60, -1, 0, &Names::cb, &names), 0);
  EXPECT_EQ(OL_Loc_StartRecordStream(&h, "", 60, -1, 0, &Names::cb, &names), 0);
  EXPECT_EQ(OL_Loc_StartRecordStream(&h, folder.c_str(), 0, -1, 0, &Names::cb, &names), 0);
  std::memset(h.video.codec, 0, sizeof h.video.codec);
  EXPECT_EQ(OL_Loc_StartRecordStream(&h, folder.c_str(), 60, -1, 0, &Names::cb, &names), 0);
  EXPECT_EQ(OL_Loc_StopRecordStream(0), OL_ERR_ARG);
  EXPECT_EQ(OL_Loc_InputRecordStream(0, "x", 1, 1, 1, 0), OL_ERR_ARG);
}

namespace {

// ffmpeg's complaints when it decodes the whole file (empty: none).
QString decodeComplaints(const std::string &path) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("ffmpeg", {"-nostdin", "-v", "error", "-i", QString::fromStdString(path), "-f", "null", "-"});
  if (!p.waitForFinished(60000)) return "ffmpeg did not run";
  return QString::fromUtf8(p.readAll());
}

}  // namespace

// The disk fills up while a stream is recorded (the file size limit stands in
// for it: writes past it fail as on a full disk). The frame whose write failed
// is refused, the recording stops there: every later frame is refused too, no
// file stays open, and the file plays to its end.
TEST_F(RecordWriterTest, AWriteErrorStopsTheRecordingAtOnce) {
  Names names;
  names.given = {"100000-vv-0"};
  const OL_MEDIA_HEADER h = header();
  const int w = OL_Loc_StartRecordStream(&h, folder.c_str(), 600, -1, 0, &Names::cb, &names);
  ASSERT_GT(w, 0);
  for (int r : feed(w, 50)) ASSERT_EQ(r, 0);
  const std::string path = folder + "100000-vv-0.mp4";
  struct stat st {};
  ASSERT_EQ(0, stat(path.c_str(), &st));

  testenv::FileSizeLimit full(static_cast<rlim_t>(st.st_size + 2000));  // room for about one more fragment
  ASSERT_TRUE(full.active());
  std::vector<int> results = feed(w, 100);
  char open[512] = {};
  OL_Loc_GetRecordStreamFile(w, open, sizeof open);
  full.lift();

  const auto firstRefused = std::find(results.begin(), results.end(), OL_ERR_IO);
  ASSERT_NE(firstRefused, results.end()) << "the limit was never reached";
  EXPECT_TRUE(std::all_of(firstRefused, results.end(), [](int r) { return r == OL_ERR_IO; }));
  EXPECT_EQ(std::string(open), "");  // the file is closed already
  for (int r : feed(w, 30)) EXPECT_EQ(r, OL_ERR_IO);  // also after the disk has room again
  EXPECT_EQ(names.calls, 1);                          // and no new file is begun
  OL_Loc_StopRecordStream(w);
  EXPECT_GE(durationMs("100000-vv-0.mp4"), 960);  // at least the fragment on the disk before it filled
  EXPECT_EQ(decodeComplaints(path), "");
}

// The camera's clock is set while it is recorded (an hour back, two forward,
// an hour back; a year forward): no frame is refused, and the file lasts as
// long as the video it holds.
TEST_F(RecordWriterTest, ClockJumpsOfTheCameraKeepTheFileAsLongAsItsVideo) {
  const int64_t hour = 3600 * 1000LL;
  struct Case {
    const char *what;
    std::vector<int64_t> jumps;  // after every 50 frames
  } cases[] = {{"-1 h, +2 h, -1 h", {-hour, 2 * hour, -hour}}, {"+1 year", {365 * 24 * hour, 0, 0}}};
  const OL_MEDIA_HEADER h = header();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QDir(QString::fromStdString(folder)).removeRecursively();
    Names names;
    names.given = {"100000-vv-0"};
    const int w = OL_Loc_StartRecordStream(&h, folder.c_str(), 600, -1, 0, &Names::cb, &names);
    ASSERT_GT(w, 0);
    vidaplay::testsrc::TestVideoEncoder e(vidaplay::VideoCodec::H264, 160, 96, 25, 25);
    int64_t offset = 0;
    for (int i = 0; i < 200; ++i) {
      if (i > 0 && i % 50 == 0) offset += c.jumps[i / 50 - 1];
      vidaplay::testsrc::EncodedFrame f;
      ASSERT_TRUE(e.encodeNext(&f));
      g_nowMs += 40;
      ASSERT_EQ(0, OL_Loc_InputRecordStream(w, f.data.data(), static_cast<int>(f.data.size()), 1, f.key ? 1 : 0,
                                            static_cast<double>(1700000000000LL + offset + f.ptsMs)))
          << i;
    }
    EXPECT_EQ(OL_Loc_StopRecordStream(w), 0);
    ASSERT_EQ(files(), QStringList{"100000-vv-0.mp4"});
    EXPECT_NEAR(static_cast<double>(durationMs("100000-vv-0.mp4")), 199 * 40.0, 200.0);
  }
}

// Frames from a broken source: parameter sets alone flagged as a key frame
// (the muxer's header never returned on these, and stop() waited on it for
// ever) and time stamps that are not numbers. Each is refused or skipped at
// once, stop() returns, and no file is left without a picture.
TEST_F(RecordWriterTest, BrokenFramesAreRefusedAndStopReturns) {
  static const uint8_t kParameterSetsOnly[] = {
      0x00, 0x00, 0x00, 0x01, 0x40, 0x01, 0x0c, 0x01, 0xff, 0xff, 0x01, 0x60, 0x00, 0x00, 0x03, 0x00, 0x90, 0x00,
      0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x1e, 0xba, 0x02, 0x40, 0x00, 0x00, 0x00, 0x01, 0x42, 0x01, 0x01, 0x01,
      0x60, 0x00, 0x00, 0x03, 0x00, 0x90, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x1e, 0xa0, 0x14, 0x20, 0x61,
      0x65, 0xba, 0x4a, 0x4c, 0x0e, 0x68, 0x08, 0x00, 0x00, 0x03, 0x00, 0x08, 0x00, 0x00, 0x03, 0x00, 0xc8, 0x40,
      0x00, 0x00, 0x00, 0x01, 0x44, 0x01, 0xc0, 0x71, 0x83, 0x12};
  OL_MEDIA_HEADER h = header();
  std::snprintf(h.video.codec, sizeof h.video.codec, "H265");
  Names names;
  const int w = OL_Loc_StartRecordStream(&h, folder.c_str(), 600, -1, 0, &Names::cb, &names);
  ASSERT_GT(w, 0);
  EXPECT_EQ(0, OL_Loc_InputRecordStream(w, kParameterSetsOnly, sizeof kParameterSetsOnly, 1, 1, 1000.0));
  EXPECT_EQ(OL_ERR_ARG, OL_Loc_InputRecordStream(w, kParameterSetsOnly, sizeof kParameterSetsOnly, 1, 1,
                                                 std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(OL_ERR_ARG, OL_Loc_InputRecordStream(w, kParameterSetsOnly, sizeof kParameterSetsOnly, 1, 1,
                                                 std::numeric_limits<double>::infinity()));
  EXPECT_EQ(OL_Loc_StopRecordStream(w), 0);
  EXPECT_EQ(files(), QStringList{});
}

// A write that does not come back (here: the file-name callback of a new file
// blocks; a stuck disk or muxer looks the same to the caller) never keeps
// stop() waiting: it returns within seconds, and the write's own thread
// finishes the file when it comes back.
TEST_F(RecordWriterTest, StopReturnsWhileAWriteIsStuck) {
  struct Blocking {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false;
    static int cb(int, char *name, int, void *user) {
      auto *b = static_cast<Blocking *>(user);
      std::snprintf(name, OL_RECORD_NAME_SIZE, "%s", "100000-vv-0");
      std::unique_lock<std::mutex> l(b->m);
      b->entered = true;
      b->cv.notify_all();
      b->cv.wait_for(l, std::chrono::seconds(30), [b] { return b->released; });
      return 0;
    }
    void release() {
      std::lock_guard<std::mutex> l(m);
      released = true;
      cv.notify_all();
    }
  } blocking;
  const OL_MEDIA_HEADER h = header();
  const int w = OL_Loc_StartRecordStream(&h, folder.c_str(), 600, -1, 0, &Blocking::cb, &blocking);
  ASSERT_GT(w, 0);
  vidaplay::testsrc::EncodedFrame key;
  ASSERT_TRUE(enc.encodeNext(&key));
  ASSERT_TRUE(key.key);
  std::thread writer([&] {
    OL_Loc_InputRecordStream(w, key.data.data(), static_cast<int>(key.data.size()), 1, 1, 0.0);
  });
  {
    std::unique_lock<std::mutex> l(blocking.m);
    ASSERT_TRUE(blocking.cv.wait_for(l, std::chrono::seconds(10), [&] { return blocking.entered; }));
  }
  auto stopped = std::async(std::launch::async, [w] { return OL_Loc_StopRecordStream(w); });
  const bool returned = stopped.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  blocking.release();
  writer.join();
  ASSERT_TRUE(returned) << "stop() waited for the stuck write";
  EXPECT_EQ(stopped.get(), 0);
  // The write finished the file it began once it came back.
  ASSERT_TRUE(waitUntil([&] { return files() == QStringList{"100000-vv-0.mp4"}; }, 10000));
  EXPECT_GE(durationMs("100000-vv-0.mp4"), 0);
}
