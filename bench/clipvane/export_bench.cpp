// Export throughput: writes two 30-minute 4 Mbit/s H.264 cards into tmpfs, one
// with G.711 audio and one without, exports each with the tool's worker
// (record reader and MP4 writer overlapped) into tmpfs, and measures the
// anchors on the same frames in the same run, read from an MKV file:
// `ffmpeg -c:v copy -c:a aac -b:a 32k` for the card with audio, `ffmpeg -c copy` of the
// video alone for the card without. Prints MB/s of frame data and the ratio
// to each anchor.
//
// The export and the anchor take turns `runs` times on each card. ffmpeg's
// start-up (loading its libraries, probing the input, opening the output) is
// left out of its time: each turn also runs the same command on the first
// two seconds of the same MKV, and the anchor's steady time is the full run's
// minus the short run's, scaled to the whole length; both raw times are
// printed. The ratio is the median of the turns' ratios (each turn's is
// printed too), not the ratio of the medians.
//
//   clipvane_export_bench [minutes] [bit/s] [folder] [runs] [cards]
//   (defaults 30, 4000000, /dev/shm, 3, both; cards: both, audio or silent)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include <cstdio>

#include "export_worker.h"
#include "globals.h"
#include "my_event.h"
#include "zelrecord/test_card.h"
#include "zelrecord/zelrecord.h"

namespace {

class Receiver : public QObject {
 public:
  ClipvaneThreadWorkFunc* worker = nullptr;
  QEventLoop loop;
  int result = 0;
  void customEvent(QEvent* e) override {
    auto* ev = static_cast<MyEvent*>(e);
    if (ev->m_eventType == MYEVENT_SPLIT) {
      worker->OnExportSeek(ev->m_param2);
    } else if (ev->m_eventType != MYEVENT_PROGRESS) {
      result = int(ev->m_eventType);
      loop.quit();
    }
  }
};

// The card's frames of channel 0 as an Annex B stream and raw u-law audio.
struct Dump {
  FILE* video = nullptr;
  FILE* audio = nullptr;
  uint64_t bytes = 0;
};
Dump g_dump;
std::atomic<bool> g_dumpDone{false};

int dumpCallback(RecReaderHandle, const RecFrameInfo* f, int status) {
  if (status != 0 || !f) {
    g_dumpDone = true;
    return 0;
  }
  g_dump.bytes += uint64_t(f->iFrameLen);
  std::fwrite(f->pFrameData, 1, size_t(f->iFrameLen), f->iFrameType == 3 ? g_dump.audio : g_dump.video);
  return 0;
}

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

double cpuOf(int who) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

double runFfmpeg(const QStringList& args) {
  QElapsedTimer t;
  t.start();
  QProcess p;
  p.start("ffmpeg", args);
  if (!p.waitForFinished(-1) || p.exitCode() != 0) {
    std::fprintf(stderr, "ffmpeg failed: %s\n", p.readAllStandardError().right(400).constData());
    return -1;
  }
  return seconds(t);
}


struct Measured {
  double mb = 0;        // frame data of channel 0
  double ours = -1;     // seconds of the tool's export
  double outMb = 0;     // MP4 written
  double anchor = -1;   // seconds of ffmpeg on the same frames, start-up left out
  double ratio = -1;    // median of the turns' ratios
  double lowest = -1, highest = -1;
};

bool measureCard(const QString& root, bool audio, int minutes, int bitrate, int runs, Measured* m) {
  const QString tag = audio ? "audio" : "silent";
  const QString card = root + "/card-" + tag, out = root + "/out-" + tag + "/";
  QDir().mkpath(out);
  zelrecord::TestCardPlan cardPlan;
  cardPlan.width = 1280;
  cardPlan.height = 720;
  cardPlan.fps = 25;
  cardPlan.gopSeconds = 2;
  cardPlan.bitrate = bitrate;
  cardPlan.distinctGops = 4;
  cardPlan.noise = true;
  zelrecord::TestSegment seg;
  seg.start = zelrecord::localTime(2026, 1, 15, 8, 0, 0);
  seg.seconds = minutes * 60;
  seg.audio = audio;
  cardPlan.segments.push_back(seg);
  QElapsedTimer t;
  t.start();
  std::string err;
  if (!zelrecord::makeTestCard(card.toStdString(), cardPlan, &err)) {
    std::fprintf(stderr, "card: %s\n", err.c_str());
    return false;
  }
  std::printf("card %s: %d min, %d bit/s target, written in %.1f s\n", audio ? "with audio" : "without audio",
              minutes, bitrate, seconds(t));
  if (RecLibInit(card.toUtf8().constData(), 0) != 0) return false;

  // The same frames as elementary streams for ffmpeg (and the byte count).
  const QString v = root + "/frames-" + tag + ".h264", a = root + "/frames-" + tag + ".ulaw";
  g_dump = Dump();
  g_dumpDone = false;
  g_dump.video = std::fopen(v.toUtf8().constData(), "wb");
  g_dump.audio = std::fopen(a.toUtf8().constData(), "wb");
  RecReaderHandle h = RecLibOpenReader(seg.start, seg.start + seg.seconds, 0, &dumpCallback);
  RecLibSeek(h, seg.start);
  while (!g_dumpDone) QThread::msleep(5);
  RecLibReleaseReader(h);
  std::fclose(g_dump.video);
  std::fclose(g_dump.audio);
  m->mb = g_dump.bytes / 1e6;
  std::printf("  frame data: %.1f MB (%.2f Mbit/s)\n", m->mb, g_dump.bytes * 8.0 / seg.seconds / 1e6);

  // The anchor reads the same frames from a container (MKV, made here and
  // not timed): from raw elementary streams ffmpeg parses and times every
  // frame itself and is several times slower than from a file that has them.
  const QString mkv = root + "/frames-" + tag + ".mkv";
  QStringList mux{"-v", "error", "-y", "-fflags", "+genpts", "-framerate", "25", "-f", "h264", "-i", v};
  if (audio) mux << "-f" << "mulaw" << "-ar" << "8000" << "-ac" << "1" << "-i" << a;
  mux << "-c" << "copy" << mkv;
  const bool muxed = runFfmpeg(mux) > 0;
  QFile::remove(v);
  QFile::remove(a);
  if (!muxed) return false;
  // The first two seconds, for ffmpeg's start-up: the same command on them
  // does the same probing and opening with almost none of the frames.
  const double shortSeconds = 2.0;
  const QString shortMkv = root + "/frames-" + tag + "-short.mkv";
  if (runFfmpeg({"-v", "error", "-y", "-i", mkv, "-t", QString::number(shortSeconds), "-c", "copy", shortMkv}) <= 0)
    return false;
  const QString ffOut = root + "/ff-" + tag + ".mp4";
  // The sound is encoded at the rate the export's writer gives 8 kHz mono
  // (32 kbit/s): at its own default rate ffmpeg's encoder works about four
  // times as hard on the same sound.
  auto anchorArgs = [&](const QString& in) {
    return audio ? QStringList{"-v", "error", "-y", "-i", in, "-c:v", "copy", "-c:a", "aac", "-b:a", "32k", ffOut}
                 : QStringList{"-v", "error", "-y", "-i", in, "-c", "copy", ffOut};
  };
  const double total = seg.seconds;

  // The tool's export (one file per 30 minutes, as the default setting) and
  // the anchor take turns, `runs` times each; each side's median counts.
  std::vector<double> ours, anchors, ratios;
  // Turn 0 warms both up (the first ffmpeg of a run is slower than the
  // others, its output's pages new) and is printed but not counted.
  for (int run = 0; run <= runs; ++run) {
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    ClipvaneThreadWorkFunc worker;
    Receiver receiver;
    receiver.worker = &worker;
    g_mainWindow = &receiver;
    const double cpu0 = cpuOf(RUSAGE_SELF);
    t.restart();
    worker.OnStartExpor(out, seg.start, seg.start + seg.seconds - 1, 1800, 0, false, run + 1);
    receiver.loop.exec();
    worker.OnStopExpor();
    ours.push_back(seconds(t));
    const double ourCpu = cpuOf(RUSAGE_SELF) - cpu0;
    g_mainWindow = nullptr;
    if (receiver.result != MYEVENT_END) {
      std::fprintf(stderr, "export ended with event %d\n", receiver.result);
      return false;
    }
    qint64 outBytes = 0;
    for (const QFileInfo& fi : QDir(out).entryInfoList({"*.mp4"})) outBytes += fi.size();
    m->outMb = outBytes / 1e6;
    QFile::remove(ffOut);
    double childCpu0 = cpuOf(RUSAGE_CHILDREN);
    const double full = runFfmpeg(anchorArgs(mkv));
    const double fullCpu = cpuOf(RUSAGE_CHILDREN) - childCpu0;
    QFile::remove(ffOut);
    childCpu0 = cpuOf(RUSAGE_CHILDREN);
    const double brief = runFfmpeg(anchorArgs(shortMkv));
    const double briefCpu = cpuOf(RUSAGE_CHILDREN) - childCpu0;
    if (full <= 0 || brief <= 0) return false;
    // The steady time of the whole length: what the full run took beyond the
    // short one, over the seconds of stream beyond the short one's.
    const double anchor = std::max(1e-3, (full - brief) * total / (total - shortSeconds));
    anchors.push_back(anchor);
    ratios.push_back(anchor / ours.back());
    if (run == 0) {
      std::printf("  warm-up: clipvane %.2f s, ffmpeg %.2f s, on %.0f s of it %.2f s (not counted)\n", ours.back(), full,
                  shortSeconds, brief);
      ours.clear();
      anchors.clear();
      ratios.clear();
      continue;
    }
    std::printf("  run %d: clipvane %.2f s (CPU %.2f s); ffmpeg %.2f s (CPU %.2f s), on %.0f s of it %.2f s (CPU %.2f s), "
                "steady %.2f s: %.2fx\n",
                run, ours.back(), ourCpu, full, fullCpu, shortSeconds, brief, briefCpu, anchor, ratios.back());
  }
  RecLibUninit();
  m->ours = median(ours);
  m->anchor = median(anchors);
  m->ratio = median(ratios);
  m->lowest = *std::min_element(ratios.begin(), ratios.end());
  m->highest = *std::max_element(ratios.begin(), ratios.end());
  // Only this card's files stay while the next one is measured.
  QFile::remove(mkv);
  QFile::remove(shortMkv);
  QDir(card).removeRecursively();
  QDir(out).removeRecursively();
  QFile::remove(ffOut);
  return m->anchor > 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int minutes = argc > 1 ? std::atoi(argv[1]) : 30;
  const int bitrate = argc > 2 ? std::atoi(argv[2]) : 4000000;
  const QString base = argc > 3 ? argv[3] : "/dev/shm";
  const int runs = std::max(1, argc > 4 ? std::atoi(argv[4]) : 3);
  QTemporaryDir tmp(base + "/clipvane-bench-XXXXXX");
  if (!tmp.isValid()) {
    std::fprintf(stderr, "cannot create a folder under %s\n", base.toUtf8().constData());
    return 1;
  }
  const QString cards = argc > 5 ? argv[5] : "both";
  if (cards != "both" && cards != "audio" && cards != "silent") {
    std::fprintf(stderr, "cards: both, audio or silent\n");
    return 1;
  }
  const bool doAudio = cards != "silent", doSilent = cards != "audio";
  Measured withAudio, silent;
  if (doAudio && !measureCard(tmp.path(), true, minutes, bitrate, runs, &withAudio)) return 1;
  if (doSilent && !measureCard(tmp.path(), false, minutes, bitrate, runs, &silent)) return 1;

  std::printf("\n%-52s %8s %10s %8s   (medians of %d turns; the ratio is the median of the turns' ratios)\n", "",
              "seconds", "MB/s", "ratio", runs);
  auto row = [](const char* what, double mb, double secs, const Measured* m) {
    if (m)
      std::printf("%-52s %8.2f %10.1f %7.2fx  (turns %.2f-%.2fx)\n", what, secs, mb / secs, m->ratio, m->lowest,
                  m->highest);
    else
      std::printf("%-52s %8.2f %10.1f %8s\n", what, secs, mb / secs, "anchor");
  };
  if (doAudio) {
    std::printf("card with audio (G.711 -> AAC)\n");
    row("  clipvane export", withAudio.mb, withAudio.ours, &withAudio);
    row("  ffmpeg -c:v copy -c:a aac -b:a 32k (MKV, steady)", withAudio.mb, withAudio.anchor, nullptr);
    std::printf("goal: at least 1.0x of copy + AAC with audio (%s)\n", withAudio.ratio >= 1.0 ? "met" : "NOT met");
  }
  if (doSilent) {
    std::printf("card without audio\n");
    row("  clipvane export", silent.mb, silent.ours, &silent);
    row("  ffmpeg -c copy, video only (MKV, steady)", silent.mb, silent.anchor, nullptr);
    std::printf("goal: at least 1.0x of the video copy without audio (%s)\n", silent.ratio >= 1.0 ? "met" : "NOT met");
  }
  return 0;
}
