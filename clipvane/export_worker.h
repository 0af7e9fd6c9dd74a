#pragma once
// The export worker: lives on the export thread, opens a record reader over
// the chosen range and writes the frames it receives into MP4 files split by
// the configured length. Progress, the end and failures reach the main window
// as posted MyEvents (types 1001 to 1007).
//
// What it guarantees beyond the plain flow:
//  - The channel and the two-channel naming are fixed when the export starts,
//    so a channel switch in the window never mixes channels in one file.
//  - A file opens only on a key frame of the selected channel. After a split
//    the worker drops every frame until the reader's answer to the seek
//    arrives: the first key frame at or before the splitting frame that lies
//    after the previous file's start. Time therefore never runs backwards in
//    a file, and every split makes progress.
//  - Reading and writing overlap: the reader's callback copies each frame (a
//    video frame made ready for the file) into a bounded queue and a writer thread of the export turns the queue into
//    files, progress and the end or failure events, in the reader's order.
//  - Stop makes the queue refuse frames, pauses the reader (which returns only
//    when no frame callback runs), joins the writer (after at most the frame
//    it is writing), then closes the file and releases the reader. A failure
//    refuses further frames at once and the reader rests until the stop.
//  - One failure event per export; an end of range without any file written
//    reports "no data" (1005), never success.
//  - A reader that cannot be opened reports 1005, so the window leaves its
//    exporting state.
//  - A file is written as <name>.mp4.part, created exclusively, and renamed
//    without replacing once closed (a hard link and an unlink where the file
//    system has no such rename). A name taken by a file or by another
//    export's part file (another Clipvane exporting into the folder) moves
//    the file to the next number of GetUniqueFileName, at the create and at
//    the rename alike; a file that cannot take its name fails the export.
//  - While an export writes its part file it holds an exclusive flock on it
//    (the kernel lets it go with the process, however that ends), so a part
//    file left by an export that did not end (a crash, a kill, a power cut)
//    is told from one still written: LeftoverPartFiles. Such a file is never
//    removed nor renamed by an export: it holds the video up to where that
//    export stopped (its fragments up to the last whole one play), and is
//    maybe the only copy of it; its name stays taken, and the window tells
//    the user about it when the next export into the folder starts.
#include <QObject>
#include <QString>
#include <QStringList>

#include <thread>

#include "quillmp4/quillmp4.h"
#include "zelrecord/zelrecord.h"

// The MP4 writer calls, replaceable by tests.
struct Mp4Api {
  int (*create)(const char* path, VideoMediaHeader video, AudioMediaHeader audio);
  int (*write)(const unsigned char* data, int length, int isVideo, long long timestampMs, int isKeyFrame);
  int (*close)();
  // Video frames made ready on the reader's thread; null: every frame goes
  // to write as it came.
  int (*writeVideo)(quillmp4::PreparedVideo* frame, long long timestampMs, int isKeyFrame);
};
void SetMp4ApiForTest(const Mp4Api* api);  // null restores the real writer

// The calls that give a closed file its name, replaceable by tests: the
// rename that never replaces, and on file systems that refuse it a hard link
// (the part name then taken away), or where links are refused too a new file
// made at the name (O_EXCL, never through a link: an open descriptor, or -1
// with errno) that the part's bytes are copied into.
struct PublishCalls {
  int (*renameNoReplace)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*createNew)(const char* to);
};
void SetPublishCallsForTest(const PublishCalls* calls);  // null restores the real calls

class ClipvaneThreadWorkFunc : public QObject {
  Q_OBJECT
 public:
  ClipvaneThreadWorkFunc();
  ~ClipvaneThreadWorkFunc() override;

  static int ExporCallBackFunc(RecReaderHandle hDataPopper, const RecFrameInfo* pFrameInfo, int status);
  static void GetUniqueFileName(QString path, QString& result);
  static void BuildMp4Headers(VideoMediaHeader& video, AudioMediaHeader& audio, const RecFrameInfo* frame);
  static bool IsKeyFrame(const RecFrameInfo* frame);
  // The names of the part files in folder ("<name>.mp4.part") that no export
  // writes: none holds its lock and it has not changed for quietSeconds (a
  // part file just made is locked an instant after its create).
  static constexpr int kLeftoverQuietSeconds = 10;
  static QStringList LeftoverPartFiles(const QString& folder, int quietSeconds = kLeftoverQuietSeconds);

 public slots:
  // channel and dualChannel are the selection at the moment the export starts;
  // exportNumber is the window's number of this export, which its events carry.
  void OnStartExpor(QString strPath, long tStartSeekTime, long tEndSeekTime, long splitTime, int channel,
                    bool dualChannel, int exportNumber);
  void OnStopExpor();
  void OnExportSeek(long time);

 private:
  int CreateExporHandle(long start, long end, int channel);
  void ReleaseExporHandle();
  // The writer thread: takes queued frames until StopWriter.
  static void WriterLoop();
  static void WriteFrame(const RecFrameInfo* frame, int status, quillmp4::PreparedVideo* prepared);
  void StopWriter();

  RecReaderHandle m_exporHandle = nullptr;
  std::thread m_writer;
};
