#include "export_worker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "globals.h"
#include "log.h"
#include "my_event.h"
#include "vidaplay/annexb.h"

namespace {

const Mp4Api kRealMp4 = {&Mp4WriterCreate, &Mp4WriterWriteFrame, &Mp4WriterClose};
const Mp4Api* g_mp4 = &kRealMp4;

// State of the running export; one export at a time. Guarded by g_stateMutex,
// which the frame callback holds while it works.
struct ExportState {
  bool active = false;        // between a successful start and the stop
  bool finished = false;      // the end or a failure was reported: later frames are ignored
  QString saveDir;
  QString prefix;             // "Gun_Channel_" / "Ball_Channel_" on two-channel cards
  int channel = 0;
  int splitTime = 1800;
  int splitStartTime = 0;
  bool mp4Created = false;
  int lastVideoFrameType = 0;
  int writeFailedCount = 0;
  int lastProgressTime = 0;
  bool anyFile = false;
  // After a split: the splitting frame and the start of the file it closed.
  bool awaitingSeek = false;
  int splitShowTime = 0;
  uint64_t splitTimestamp = 0;
  int previousFileStart = 0;
};

std::mutex g_stateMutex;
ExportState g_state;

void post(int type, int param2) {
  if (g_mainWindow) QCoreApplication::postEvent(g_mainWindow, new MyEvent(type, 0, param2), 0);
}

// Ends the export with one event; the window stops it in answer.
void finish(int type) {
  g_state.finished = true;
  post(type, 0);
}

}  // namespace

void SetMp4ApiForTest(const Mp4Api* api) { g_mp4 = api ? api : &kRealMp4; }

ClipvaneThreadWorkFunc::ClipvaneThreadWorkFunc() = default;

ClipvaneThreadWorkFunc::~ClipvaneThreadWorkFunc() {
  if (m_exporHandle) {
    {
      std::lock_guard<std::mutex> lock(g_stateMutex);
      g_state.active = false;
    }
    RecLibReleaseReader(m_exporHandle);
    m_exporHandle = nullptr;
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_mp4->close();
  }
}

bool ClipvaneThreadWorkFunc::IsKeyFrame(const RecFrameInfo* f) {
  return (f->iFrameType == 1 && f->iFrameSubType == 1) ||
         (f->iFrameType == 2 && (f->iFrameSubType == 1 || f->iFrameSubType == 2));
}

void ClipvaneThreadWorkFunc::GetUniqueFileName(QString path, QString& result) {
  if (!QFile::exists(path)) {
    result = path;
    return;
  }
  const int dot = path.lastIndexOf('.');
  const QString base = dot >= 0 ? path.left(dot) : path;
  for (int n = 1;; ++n) {
    QString candidate = base + QString("(%1)").arg(n) + ".mp4";
    if (!QFile::exists(candidate)) {
      result = candidate;
      return;
    }
  }
}

void ClipvaneThreadWorkFunc::BuildMp4Headers(VideoMediaHeader& video, AudioMediaHeader& audio,
                                             const RecFrameInfo* frame) {
  std::memset(&video, 0, sizeof video);
  std::memset(&audio, 0, sizeof audio);
  std::strcpy(video.codec, frame->iFrameType == 2 ? "H265" : "H264");
  // The picture size of the stream itself, not a fixed one.
  int w = 0, h = 0;
  if (frame->pFrameData && frame->iFrameLen > 0 &&
      vidaplay::pictureSizeFromAnnexB(frame->pFrameData, size_t(frame->iFrameLen),
                                      frame->iFrameType == 2 ? vidaplay::VideoCodec::H265
                                                             : vidaplay::VideoCodec::H264,
                                      &w, &h)) {
    video.width = w;
    video.height = h;
  } else {
    video.width = 2304;
    video.height = 1296;
  }
  video.reserved = 8;
  video.frameRate = 15;
  video.bitRate = 2000;
  if (frame->pFrameData && frame->iFrameLen > 0)
    std::memcpy(video.codecData, frame->pFrameData, size_t(std::min(frame->iFrameLen, 256)));
  video.codecDataLength = 0;
  std::strcpy(audio.codec, "G711U");
  audio.sampleRate = 8000;
  audio.bitsPerSample = 16;
  audio.channels = 1;
  audio.extra = 8;
  audio.bitRate = 64000;
}

int ClipvaneThreadWorkFunc::ExporCallBackFunc(RecReaderHandle hDataPopper, const RecFrameInfo* f, int status) {
  if (!hDataPopper) {
    LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), hDataPopper is NULL");
    return 0;
  }
  std::unique_lock<std::mutex> lock(g_stateMutex);
  ExportState& s = g_state;
  if (!s.active || s.finished) return 0;
  if (status == ZELREC_CB_END) {
    // While a split waits for its seek the reader may run to the range's end
    // first; the seek delivers the rest again.
    if (s.awaitingSeek) return 0;
    LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), Spit frame end");
    finish(s.anyFile ? MYEVENT_END : MYEVENT_NO_DATA);
    return 0;
  }
  if (status != ZELREC_CB_FRAME || !f) {
    if (!s.anyFile) {
      LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), No frame Data");
      finish(MYEVENT_NO_DATA);
    } else {
      LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), Spit frame error");
      finish(MYEVENT_DATA_ERROR);
    }
    return 0;
  }
  if (f->iFrameChnid != s.channel) return 0;
  const bool isVideo = f->iFrameType == 1 || f->iFrameType == 2;
  const bool key = IsKeyFrame(f);

  if (s.awaitingSeek) {
    // Frames read before the seek come after the splitting frame; the seek's
    // answer starts at a key frame at or before it. The previous file's start
    // is never reopened, so every split moves on.
    const bool atOrBeforeSplit = f->iShowTime < s.splitShowTime ||
                                 (f->iShowTime == s.splitShowTime && f->iTimeStamp <= s.splitTimestamp);
    if (!(isVideo && key && atOrBeforeSplit && f->iShowTime > s.previousFileStart)) return 0;
    s.awaitingSeek = false;
  }

  if (isVideo && (s.lastVideoFrameType == 1 || s.lastVideoFrameType == 2) &&
      f->iFrameType != s.lastVideoFrameType && s.mp4Created) {
    g_mp4->close();
    s.mp4Created = false;
    LogPrint(LOG_LEVEL_ALLLOG,
             "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), Video frame data type changes, s_lastVideoFrameType = "
             "%d, pFrameInfo->iFrameType = %d",
             s.lastVideoFrameType, int(f->iFrameType));
  }

  bool write = true;
  if (!s.mp4Created) {
    if (!isVideo || !key) {
      write = false;  // a file starts with a key frame
    } else {
      LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), Initialize mp4 parameters");
      VideoMediaHeader video;
      AudioMediaHeader audio;
      BuildMp4Headers(video, audio, f);
      int vcodec = 0, acodec = 0;
      if (RecLibGetStreamInfo(s.channel, f->iShowTime, &vcodec, &acodec) == 0 && acodec == 0)
        audio.codec[0] = 0;  // a segment without sound gets no audio track
      QString name = s.saveDir + s.prefix +
                     QDateTime::fromSecsSinceEpoch(f->iShowTime).toString("yyyyMMdd_hhmmss") + ".mp4";
      QString path;
      GetUniqueFileName(name, path);
      if (g_mp4->create(path.toUtf8().constData(), video, audio) < 0) {
        LogPrint(LOG_LEVEL_ALLLOG, "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), MP4 create failed");
        finish(MYEVENT_CREATE_FAILED);
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return 0;
      }
      s.mp4Created = true;
      s.anyFile = true;
      s.lastVideoFrameType = f->iFrameType;
      s.splitStartTime = f->iShowTime;
    }
  } else if (isVideo && key && f->iShowTime - s.splitStartTime > s.splitTime + 4) {
    g_mp4->close();
    s.mp4Created = false;
    s.awaitingSeek = true;
    s.splitShowTime = f->iShowTime;
    s.splitTimestamp = f->iTimeStamp;
    s.previousFileStart = s.splitStartTime;
    post(MYEVENT_SPLIT, f->iShowTime - 3);
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
  }

  if (write && s.mp4Created && (isVideo || f->iFrameType == 3)) {
    const long long ms = (long long)(f->iTimeStamp / 90);
    int r = g_mp4->write(f->pFrameData, f->iFrameLen, isVideo ? 1 : 0, ms, isVideo ? (key ? 1 : 0) : 1);
    if (r == 1) {
      s.writeFailedCount = 0;
    } else if (++s.writeFailedCount > 250) {
      LogPrint(LOG_LEVEL_ALLLOG,
               "ClipvaneThreadWorkFunc:: ExporCallBackFunc(), MP4 write failed, s_writeFailedCount = %d",
               s.writeFailedCount);
      finish(MYEVENT_WRITE_FAILED);
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return 0;
    }
  }

  if (f->iShowTime != s.lastProgressTime) {
    s.lastProgressTime = f->iShowTime;
    post(MYEVENT_PROGRESS, f->iShowTime);
  }
  return 0;
}

void ClipvaneThreadWorkFunc::OnStartExpor(QString strPath, long start, long end, long splitTime, int channel,
                                          bool dualChannel) {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: OnStartExpor()");
  if (m_exporHandle) OnStopExpor();
  {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_state = ExportState();
    g_state.saveDir = strPath;
    g_state.channel = channel;
    if (dualChannel)
      g_state.prefix = channel == 1 ? tr("Ball_Channel_") : tr("Gun_Channel_");
    g_state.splitTime = splitTime > 0 ? int(splitTime) : 1800;
    g_state.splitStartTime = int(start);
  }
  if (CreateExporHandle(start, end, channel) != 0) {
    LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: OnStartExpor(), ret = %d", -1);
    post(MYEVENT_NO_DATA, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_state.active = true;
  }
  RecLibSeek(m_exporHandle, int(start - 3));
}

int ClipvaneThreadWorkFunc::CreateExporHandle(long start, long end, int channel) {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: CreateExporHandle()");
  m_exporHandle = RecLibOpenReader(int(start - 3), int(end + 1), channel, &ExporCallBackFunc);
  if (!m_exporHandle) {
    LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: CreateExporHandle(), handle creation failed");
    return -1;
  }
  return 0;
}

void ClipvaneThreadWorkFunc::OnExportSeek(long time) {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: OnExportSeek()");
  if (!m_exporHandle) {
    LogPrint(LOG_LEVEL_ERROR, "ClipvaneThreadWorkFunc:: OnExportSeek(), m_exporHandle is NULL");
    return;
  }
  RecLibSeek(m_exporHandle, int(time));
}

void ClipvaneThreadWorkFunc::OnStopExpor() {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: OnStopExpor()");
  {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_state.active = false;
  }
  // Once the pause returns no frame callback runs, so the close below never
  // meets a write in progress.
  if (m_exporHandle) RecLibPause(m_exporHandle);
  {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    g_mp4->close();
  }
  ReleaseExporHandle();
  std::lock_guard<std::mutex> lock(g_stateMutex);
  g_state = ExportState();
}

void ClipvaneThreadWorkFunc::ReleaseExporHandle() {
  LogPrint(LOG_LEVEL_DEBUG, "ClipvaneThreadWorkFunc:: ReleaseExporHandle()");
  if (m_exporHandle) {
    RecLibReleaseReader(m_exporHandle);
    m_exporHandle = nullptr;
  }
}
