#pragma once
// Measurements of live previews, playbacks and record downloads for the usage
// analytics.
//
// PlayStatistics times a view from its start to its first frame, counts gaps
// of more than 200 ms between displayed frames and closes the measurement
// when the view stops; DownloadStatistics times a record download and
// collects its progress, target file size and failure text. Both take their
// times from DataAcquisionCtrl::monotonicMs(), a 64-bit monotonic clock, so a
// long uptime never makes a duration negative.
//
// PlayStatistics::onFrame runs on decoder threads and the other operations on
// the GUI thread; a mutex guards the fields. DownloadStatistics is GUI-only.
#include <QMutex>
#include <QString>

#include <cstdint>
#include <string>

struct ORV_DEV_INFO;

class PlayStatistics {
 public:
  PlayStatistics();
  ~PlayStatistics() = default;

  void start(bool wakeEntered);
  void onFrame(bool suspended);
  void finishRealPlay(ORV_DEV_INFO* device, int stream);
  void finishPlayBack(const std::string& devId, const QString& failReason);

  // Read by the reporter (and tests).
  bool running() const;
  int firstFrameTime() const;
  int longGapCount() const;
  int longestGap() const;
  bool wakeEntered() const;
  int64_t duration() const;

  static constexpr int kLongGapMs = 200;
  static constexpr int kMinReportSeconds = 5;

 private:
  // Steps 1 to 3 of a finish; false when nothing is to be reported.
  bool close();
  void reset();

  mutable QMutex m_mutex;
  int64_t m_startTick = -1;
  int m_firstFrameTime = -1;
  int64_t m_lastFrameTick = 0;
  int m_longGapCount = 0;
  int m_longestGap = 0;
  bool m_lastSuspended = false;
  bool m_wakeEntered = false;
  int64_t m_duration = 0;
};

class DownloadStatistics {
 public:
  DownloadStatistics();
  ~DownloadStatistics() = default;

  void start(const QString& devId, int spanMs, const QString& filePath);
  void setProgress(double percent);
  void setFailReason(const QString& text);
  bool isTargetReadable() const;
  void finish();

  bool running() const { return m_startTick >= 0; }
  int span() const { return m_span; }
  double progress() const { return m_progress; }
  int64_t duration() const { return m_duration; }
  QString failReason() const { return m_failReason; }
  int fileSize() const { return m_fileSize; }
  QString deviceId() const { return m_deviceId; }

 private:
  void reset();

  int64_t m_startTick = -1;
  int m_span = -1;
  double m_progress = -1.0;
  int64_t m_duration = -1;
  QString m_targetPath;
  QString m_failReason;
  int m_fileSize = -1;
  QString m_deviceId;
};

// The failure text of a live preview that showed no frame.
QString deviceErrorText(ORV_DEV_INFO* device, int stream);
