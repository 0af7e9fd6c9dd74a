// devsim serves an NVR whose 16 channels send 640x360 main streams at 25 fps
// with G.711 sound. The bench plays all 16 live (login, stream, decoder port,
// pane hand-off) for a while, then records all 16 at once with the recording
// engine (one strategy, 10-minute files into a temporary root) while they keep
// playing, and prints for each phase:
//  - the client's CPU per stream (process CPU time over wall time, 100% = one
//    core, divided by 16), and what recording adds per stream;
//  - the live pictures' delay: arrival at the pane minus the device's time
//    stamp of the frame (p50, p99, max), and the p99 difference;
//  - the time the record sink takes inside the live stream callback (the part
//    of the live path recording adds directly): p50, p99, max;
//  - the anchor: `ffmpeg -c:v copy -c:a aac -b:a 32k` (the rate the recording
//    engine gives 8 kHz mono sound) of one channel's frames of the
//    recording phase (from MKV), its steady CPU per second of stream, and
//    what recording adds per stream as a ratio of it. ffmpeg's start-up
//    (libraries, probing, opening the output: tens of ms, as much as
//    several seconds of the stream) is left out: the long run reads the MKV
//    ten times over (-stream_loop 9), the short one its first two seconds,
//    and the steady cost is the long run's CPU minus the short run's over
//    the seconds of stream between them. Both runs' CPU are printed. Turns
//    of the two commands, five each, the medians. For comparison (not the
//    goal's anchor) the same command runs as 16 copies at once in real time
//    (-re), as the engine meets its frames, start-up left out the same way.
//  - of what recording adds, the part of the engine's writer threads.
//
//   recording_bench [seconds per phase]     (default 10)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench_event_loop.h"
#include "core/device_registry.h"
#include "core/record_folders.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "device/live/video_management.h"
#include "device/video_sink.h"
#include "devsim_process.h"
#include "recording/record_engine.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStreams = 16;

struct Samples {
  std::mutex m;
  std::vector<double> v;
  bool on = false;
  void add(double x) {
    std::lock_guard<std::mutex> l(m);
    if (on) v.push_back(x);
  }
  void start() {
    std::lock_guard<std::mutex> l(m);
    v.clear();
    on = true;
  }
  std::vector<double> stop() {
    std::lock_guard<std::mutex> l(m);
    on = false;
    std::vector<double> out = v;
    std::sort(out.begin(), out.end());
    return out;
  }
};

double pct(const std::vector<double> &s, double p) {
  if (s.empty()) return 0;
  size_t i = static_cast<size_t>(p * (s.size() - 1));
  return s[i];
}

Samples g_delay;  // ms: pane arrival minus the frame's device time stamp
Samples g_sink;   // us: time in the record sink per frame

struct DelayPane : VideoSink {
  ~DelayPane() override { detachSink(); }
  int takePicture(const VideoPicture &p) override {
    const auto nowMs = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const int32_t delay = static_cast<int32_t>(nowMs - p.timeStamp);
    if (delay >= 0 && delay < 10000) g_delay.add(delay);
    return 0;
  }
};

// The frames of one stream while recording, for the ffmpeg anchor: its
// video (Annex B) and its G.711 A-law sound, as the record sink got them.
struct Capture {
  std::mutex m;
  const ORV_DEV_INFO *dev = nullptr;
  FILE *video = nullptr, *audio = nullptr;
  bool on = false;
  double firstMs = -1, lastMs = -1;  // the video's device time stamps
  void add(const ORV_DEV_INFO *d, int type, const void *data, int length, const OL_FRAME_INFO *info) {
    std::lock_guard<std::mutex> l(m);
    if (!on || d != dev || !data || length <= 0) return;
    if (type == 0) {
      // From the first key frame on, so that the file decodes from its start.
      if (firstMs < 0 && (!info || info->frameType == 0)) return;
      if (firstMs < 0) firstMs = info->timeStamp;
      if (info) lastMs = info->timeStamp;
      std::fwrite(data, 1, size_t(length), video);
    } else if (type == 1 && firstMs >= 0) {
      std::fwrite(data, 1, size_t(length), audio);
    }
  }
};
Capture g_capture;

// The engine behind a stopwatch: the time the live callback spends in it.
class TimedSink : public RecordStreamSink {
 public:
  explicit TimedSink(RecordEngine *e) : m_engine(e) {}
  void inputRealStreamData(ORV_DEV_INFO *dev, int type, const void *data, int length,
                           const OL_FRAME_INFO *info) override {
    const auto t0 = Clock::now();
    m_engine->inputRealStreamData(dev, type, data, length, info);
    g_sink.add(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    g_capture.add(dev, type, data, length, info);
  }

 private:
  RecordEngine *m_engine;
};

// Runs a command; its CPU seconds (user + system), or -1 when it failed.
double runForCpu(const std::vector<std::string> &args) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Runs `count` copies of a command at once; their CPU seconds together and
// the wall time, or -1 when one failed.
double runManyForCpu(const std::vector<std::string> &args, int count, double *wall) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = Clock::now();
  std::vector<pid_t> pids;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      execvp(argv[0], argv.data());
      _exit(127);
    }
    if (pid > 0) pids.push_back(pid);
  }
  double cpu = 0;
  bool ok = int(pids.size()) == count;
  for (pid_t pid : pids) {
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    cpu += ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  }
  *wall = std::chrono::duration<double>(Clock::now() - t0).count();
  return ok ? cpu : -1;
}

class Store : public RecordSchemeStore {
 public:
  int getRecordScheme(const QString &name, RecordScheme *out) override {
    if (!out) return -1;
    QMutexLocker l(&m);
    if (name != fieldText(s.schName)) return -2;
    std::memcpy(out, &s, sizeof s);
    return 0;
  }
  int updateRecordScheme(const RecordScheme *x) override {
    QMutexLocker l(&m);
    std::memcpy(&s, x, sizeof s);
    return 0;
  }
  int saveRecordScheme(const RecordScheme *) override { return 0; }
  QMutex m;
  RecordScheme s{};
};

double cpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void pump(double seconds) { bench::runEventLoopFor(int(seconds * 1000)); }

// CPU seconds of this process's threads named `name` (user + system).
double threadCpuSeconds(const char *name) {
  double total = 0;
  const long tick = sysconf(_SC_CLK_TCK);
  for (const QString &t : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm("/proc/self/task/" + t + "/comm"), stat("/proc/self/task/" + t + "/stat");
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name || !stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (f.size() > 12) total += (f[11].toDouble() + f[12].toDouble()) / double(tick);
  }
  return total;
}

struct Phase {
  double cpuPerStream = 0;  // % of one core
  double writerPerStream = 0;  // of it, the engine's device (writer) threads
  std::vector<double> delay, sink;
};

Phase measure(double seconds) {
  g_delay.start();
  g_sink.start();
  const double c0 = cpuSeconds(), w0 = threadCpuSeconds("RecordDevThread");
  const auto t0 = Clock::now();
  pump(seconds);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  Phase p;
  p.cpuPerStream = 100.0 * (cpuSeconds() - c0) / wall / kStreams;
  p.writerPerStream = 100.0 * (threadCpuSeconds("RecordDevThread") - w0) / wall / kStreams;
  p.delay = g_delay.stop();
  p.sink = g_sink.stop();
  return p;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type != QtDebugMsg && type != QtInfoMsg) std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
  });
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  oltest::fastSettings();
  const std::string pw = oltest::passwordFile("bench-pass-1");
  oltest::Devsim sim;
  if (!sim.start({"--device", "id=NVR16,type=nvr,channels=16,main=640x360,sub=352x288,fps=25,audio=g711a,password-file=" +
                                  pw})) {
    std::fprintf(stderr, "devsim did not start\n");
    return 1;
  }
  const int port = sim.port("NVR16");
  DeviceRegistry registry;
  DeviceHost::instance().setRegistry(&registry);
  VideoManagement vm;
  auto makeRec = [&](int channel) {
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL_NVR;
    fitText(d->key, ("127.0.0.1:" + std::to_string(port)).c_str());
    fitText(d->devId, "NVR16");
    fitText(d->user, "admin");
    fitText(d->password, "bench-pass-1");
    d->devPort = port;
    d->channelNo = channel;
    return d;
  };
  DevInfoPtr nvr = makeRec(0);
  registry.addDevInfo(fieldText(nvr->key), nvr);
  vm.login(nvr.get());
  if (!waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 10000)) {
    std::fprintf(stderr, "login failed\n");
    return 1;
  }
  std::vector<DevInfoPtr> channels;
  DelayPane panes[kStreams];
  for (int c = 1; c <= kStreams; ++c) {
    DevInfoPtr d = makeRec(c);
    d->loginHandle = nvr->loginHandle;
    d->devIsOnline = 1;
    registry.addDevInfo(DeviceRegistry::channelMapKey(fieldText(nvr->key), c), d);
    channels.push_back(d);
    vm.startVideo(d.get(), &panes[c - 1], 0);
  }

  QTemporaryDir tmp;
  Store store;
  fitText(store.s.schName, "Bench");
  store.s.iTimeFile = 10;
  store.s.iRecordAudio = 1;
  store.s.iStoragePathCount = 1;
  fitText(store.s.szStoragePath[0], tmp.path().toUtf8());
  for (RecordDaySchedule &day : store.s.weekSchedule) {
    day.iSpanCount = 1;
    day.spans[0] = {0, 1440};
  }
  for (const DevInfoPtr &d : channels) {
    RecordSchemeDevice &e = store.s.devs[store.s.iDevCount++];
    fitText(e.devId, "NVR16");
    e.devType = DEV_KIND_LOCAL_NVR;
    e.channel = d->channelNo;
    e.streamType = 0;
  }
  RecordEngine engine;
  VideoManagementStreamControl streams(&vm);
  engine.setRegistry(&registry);
  engine.setSchemeStore(&store);
  engine.setStreamControl(&streams);
  TimedSink sink(&engine);
  DeviceHost::instance().setRecordEngine(&sink);

  pump(3.0);  // streams settle
  const Phase live = measure(seconds);

  engine.startRecordSchedule("Bench");
  const bool recording = bench::runEventLoopUntil(
      [&] {
        for (const DevInfoPtr &d : channels)
          if (d->stream[0].iRecordHandle == 0) return false;
        return true;
      },
      20000);
  pump(2.0);
  const std::string capV = tmp.path().toStdString() + "/anchor.h264";
  const std::string capA = tmp.path().toStdString() + "/anchor.alaw";
  {
    std::lock_guard<std::mutex> l(g_capture.m);
    g_capture.dev = channels[0].get();
    g_capture.video = std::fopen(capV.c_str(), "wb");
    g_capture.audio = std::fopen(capA.c_str(), "wb");
    g_capture.on = g_capture.video && g_capture.audio;
  }
  const Phase rec = measure(seconds);
  {
    std::lock_guard<std::mutex> l(g_capture.m);
    g_capture.on = false;
    if (g_capture.video) std::fclose(g_capture.video);
    if (g_capture.audio) std::fclose(g_capture.audio);
  }
  engine.stopRecordSchedule("Bench");
  long long bytes = 0;
  int files = 0;
  for (const DevInfoPtr &d : channels) {
    const QString dir = QString::fromStdString(RecordEngine::deviceFolderPath(tmp.path().toUtf8().constData(), d.get()));
    for (const QString &day : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QFileInfo &f : QDir(dir + day).entryInfoList({"*.mp4"}, QDir::Files)) {
        ++files;
        bytes += f.size();
      }
  }

  std::printf("16 devsim NVR channels, 640x360 H.264 main streams at 25 fps with G.711 sound, %.0f s per phase\n",
              seconds);
  std::printf("%-22s %14s %12s %12s %12s %10s\n", "phase", "cpu/stream %", "delay p50", "delay p99", "delay max",
              "pictures");
  for (auto *p : {&live, &rec})
    std::printf("%-22s %14.2f %10.1f ms %10.1f ms %10.1f ms %10zu\n", p == &live ? "live only" : "live + recording",
                p->cpuPerStream, pct(p->delay, 0.5), pct(p->delay, 0.99), p->delay.empty() ? 0 : p->delay.back(),
                p->delay.size());
  std::printf("recording adds per stream: %.2f %% of a core (the writer threads %.2f %%, the rest on the live side); live "
              "delay p99 difference: %+.1f ms (goal: <= 5 ms)\n",
              rec.cpuPerStream - live.cpuPerStream, rec.writerPerStream, pct(rec.delay, 0.99) - pct(live.delay, 0.99));
  std::printf("record sink inside the live callback: p50 %.1f us, p99 %.1f us, max %.1f us over %zu frames\n",
              pct(rec.sink, 0.5), pct(rec.sink, 0.99), rec.sink.empty() ? 0 : rec.sink.back(), rec.sink.size());
  std::printf("recording %s: %d files, %.1f MB written\n", recording ? "ran on all 16" : "did NOT start on all 16",
              files, bytes / 1e6);
  // The anchor: ffmpeg writing the same stream (one channel's frames of the
  // recording phase, from an MKV file made here) to MP4 with the sound in
  // AAC, its steady CPU per second of stream, right after the recording
  // phase of the same run (see the header).
  {
    const std::string mkv = tmp.path().toStdString() + "/anchor.mkv";
    const double streamSeconds = (g_capture.lastMs - g_capture.firstMs) / 1000.0;
    const bool muxed = streamSeconds > 1 &&
                       runForCpu({"ffmpeg", "-v", "error", "-y", "-fflags", "+genpts", "-framerate", "25", "-f", "h264",
                                  "-i", capV, "-f", "alaw", "-ar", "8000", "-ac", "1", "-i", capA, "-c", "copy", mkv}) >= 0;
    const double shortSeconds = 2.0;
    const std::string shortMkv = tmp.path().toStdString() + "/anchor-short.mkv";
    const bool cut = muxed && streamSeconds > 2 * shortSeconds &&
                     runForCpu({"ffmpeg", "-v", "error", "-y", "-i", mkv, "-t", std::to_string(shortSeconds), "-c",
                                "copy", shortMkv}) >= 0;
    constexpr int kLoops = 10;
    auto anchorRun = [&](const std::string &in, int loops) {
      return runForCpu({"ffmpeg", "-v", "error", "-y", "-threads", "1", "-stream_loop", std::to_string(loops - 1), "-i",
                        in, "-c:v", "copy", "-c:a", "aac", "-b:a", "32k", tmp.path().toStdString() + "/anchor.mp4"});
    };
    std::vector<double> full, brief;
    for (int i = 0; cut && i < 5; ++i) {
      const double f = anchorRun(mkv, kLoops), b = anchorRun(shortMkv, 1);
      if (f >= 0 && b >= 0) {
        full.push_back(f);
        brief.push_back(b);
      }
    }
    std::sort(full.begin(), full.end());
    std::sort(brief.begin(), brief.end());
    if (full.empty()) {
      std::printf("ffmpeg anchor: could not be run\n");
    } else {
      const double fullCpu = full[full.size() / 2], briefCpu = brief[brief.size() / 2];
      const double anchor = 100.0 * std::max(0.0, fullCpu - briefCpu) / (kLoops * streamSeconds - shortSeconds);
      const double adds = rec.cpuPerStream - live.cpuPerStream;
      std::printf("ffmpeg -threads 1 -c:v copy -c:a aac -b:a 32k of the same stream (from MKV), CPU medians of %zu turns: "
                  "%d x %.1f s of it %.3f s, the first %.0f s %.3f s (start-up)\n",
                  full.size(), kLoops, streamSeconds, fullCpu, shortSeconds, briefCpu);
      std::printf("ffmpeg steady: %.2f %% of a core per stream; recording adds %.2fx of it (goal: <= 1.0x)\n", anchor,
                  anchor > 0 ? adds / anchor : 0.0);
      // For comparison, not the goal's anchor: 16 copies at once in real
      // time (-re), as the engine meets its frames (a few at a time, with
      // other streams' work between), start-up left out the same way.
      auto realTime = [&](double secs, double *wall) {
        return runManyForCpu({"ffmpeg", "-v", "error", "-nostdin", "-threads", "1", "-re", "-stream_loop", "-1", "-i",
                              mkv, "-t", std::to_string(secs), "-c:v", "copy", "-c:a", "aac", "-b:a", "32k", "-f", "mp4",
                              "-y", "/dev/null"},
                             kStreams, wall);
      };
      double longWall = 0, shortWall = 0;
      const double longCpu = realTime(seconds, &longWall), shortCpu = realTime(shortSeconds, &shortWall);
      if (longCpu >= 0 && shortCpu >= 0 && longWall > shortWall) {
        const double rt = 100.0 * std::max(0.0, longCpu - shortCpu) / (longWall - shortWall) / kStreams;
        std::printf("for comparison, 16 of the same ffmpeg at once in real time (-re), steady: %.2f %% of a core per "
                    "stream; recording adds %.2fx of it\n",
                    rt, rt > 0 ? adds / rt : 0.0);
      }
    }
  }
  DeviceHost::instance().setRecordEngine(nullptr);
  OL_Cleanup();
  PlayManagement::getInstance()->stopAll();
  DeviceHost::instance().setRegistry(nullptr);
  return recording ? 0 : 1;
}
