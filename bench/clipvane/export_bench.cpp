// Export throughput: writes a 30-minute 4 Mbit/s H.264 card with G.711 audio
// into tmpfs, exports it with the tool's worker (record reader + MP4 writer)
// into tmpfs, and remuxes the same frames with `ffmpeg -c copy` in the same
// run. Prints MB/s of frame data for both.
//
//   clipvane_export_bench [minutes] [bit/s] [folder]   (defaults 30, 4000000, /dev/shm)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int minutes = argc > 1 ? std::atoi(argv[1]) : 30;
  const int bitrate = argc > 2 ? std::atoi(argv[2]) : 4000000;
  const QString base = argc > 3 ? argv[3] : "/dev/shm";
  QTemporaryDir tmp(base + "/clipvane-bench-XXXXXX");
  if (!tmp.isValid()) {
    std::fprintf(stderr, "cannot create a folder under %s\n", base.toUtf8().constData());
    return 1;
  }
  const QString card = tmp.path() + "/card", out = tmp.path() + "/out/";
  QDir().mkpath(out);

  zelrecord::TestCardSpec cardSpec;
  cardSpec.width = 1280;
  cardSpec.height = 720;
  cardSpec.fps = 25;
  cardSpec.gopSeconds = 2;
  cardSpec.bitrate = bitrate;
  cardSpec.distinctGops = 4;
  cardSpec.noise = true;
  zelrecord::TestSegment seg;
  seg.start = zelrecord::localTime(2026, 1, 15, 8, 0, 0);
  seg.seconds = minutes * 60;
  cardSpec.segments.push_back(seg);
  QElapsedTimer t;
  t.start();
  std::string err;
  if (!zelrecord::makeTestCard(card.toStdString(), cardSpec, &err)) {
    std::fprintf(stderr, "card: %s\n", err.c_str());
    return 1;
  }
  std::printf("card: %d min, %d bit/s target, written in %.1f s\n", minutes, bitrate, seconds(t));
  if (RecLibInit(card.toUtf8().constData(), 0) != 0) return 1;

  // The same frames as elementary streams for ffmpeg (and the byte count).
  g_dump.video = std::fopen((tmp.path() + "/frames.h264").toUtf8().constData(), "wb");
  g_dump.audio = std::fopen((tmp.path() + "/frames.ulaw").toUtf8().constData(), "wb");
  RecReaderHandle h = RecLibOpenReader(seg.start, seg.start + seg.seconds, 0, &dumpCallback);
  RecLibSeek(h, seg.start);
  while (!g_dumpDone) QThread::msleep(5);
  RecLibReleaseReader(h);
  std::fclose(g_dump.video);
  std::fclose(g_dump.audio);
  const double mb = g_dump.bytes / 1e6;
  std::printf("frame data: %.1f MB (%.2f Mbit/s)\n", mb, g_dump.bytes * 8.0 / seg.seconds / 1e6);

  // The tool's export: one file per 30 minutes, as the default setting.
  ClipvaneThreadWorkFunc worker;
  Receiver receiver;
  receiver.worker = &worker;
  g_mainWindow = &receiver;
  t.restart();
  worker.OnStartExpor(out, seg.start, seg.start + seg.seconds - 1, 1800, 0, false);
  receiver.loop.exec();
  worker.OnStopExpor();
  const double ours = seconds(t);
  if (receiver.result != MYEVENT_END) {
    std::fprintf(stderr, "export ended with event %d\n", receiver.result);
    return 1;
  }
  qint64 outBytes = 0;
  for (const QFileInfo& fi : QDir(out).entryInfoList({"*.mp4"})) outBytes += fi.size();

  const QString v = tmp.path() + "/frames.h264", a = tmp.path() + "/frames.ulaw";
  const double copyVideo =
      runFfmpeg({"-v", "error", "-y", "-framerate", "25", "-f", "h264", "-i", v, "-c", "copy", tmp.path() + "/ff1.mp4"});
  const double copyBoth = runFfmpeg({"-v", "error", "-y", "-framerate", "25", "-f", "h264", "-i", v, "-f", "mulaw",
                                     "-ar", "8000", "-ac", "1", "-i", a, "-c:v", "copy", "-c:a", "aac",
                                     tmp.path() + "/ff2.mp4"});
  std::printf("\n%-44s %8s %10s\n", "", "seconds", "MB/s");
  std::printf("%-44s %8.2f %10.1f   (%.1f MB of MP4)\n", "clipvane export (reader + writer, AAC audio)", ours,
              mb / ours, outBytes / 1e6);
  if (copyBoth > 0)
    std::printf("%-44s %8.2f %10.1f\n", "ffmpeg -c:v copy -c:a aac (same frames)", copyBoth, mb / copyBoth);
  if (copyVideo > 0) std::printf("%-44s %8.2f %10.1f\n", "ffmpeg -c copy, video only", copyVideo, mb / copyVideo);
  RecLibUninit();
  g_mainWindow = nullptr;
  return 0;
}
