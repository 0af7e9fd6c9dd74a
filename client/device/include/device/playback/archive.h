#pragma once
// ArchiveRecord: one recording slice of the playback time line; and
// ArchiveQuery: the record-file search of a device reached by login handle
// (command 1021 with a REQUEST_PARAM text, answered page by page).
//
// Paging. The page asks for the next page after every answer that listed
// files. A device that keeps answering without files (-2) ends the search;
// beyond that, nextPage() also ends it after an answer that is not a
// RESPONSE_PARAM (-1), after kMaxPages pages, and when a page repeats the
// previous page's answer word for word, so a faulty device cannot keep the
// client asking for ever.
#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <string>

class PlayerDevice;
using PlayerDevicePtr = std::shared_ptr<PlayerDevice>;

class ArchiveRecord {
 public:
  ArchiveRecord() = default;
  bool contains(int64_t t) const { return startTime <= t && t < startTime + duration; }
  int64_t getDuration() const { return duration; }
  int64_t getStartTime() const { return startTime; }
  int64_t getMarkStartTime() const { return markStart; }
  int64_t getMarkEndTime() const { return markStart + markLength; }

  int64_t duration = 0;   // ms
  int64_t startTime = 0;  // ms since the epoch (local time)
  int colour = 255;       // 0xRRGGBB
  int64_t markStart = 0;
  int64_t markLength = 0;
  std::string path;
  std::string deviceId;
  std::string typeCode;
};
using ArchiveRecordPtr = std::shared_ptr<ArchiveRecord>;

struct RecordFileEntry {
  std::string filePath;
  std::string fileLength;
  std::string fileCount;
  int durationMs = 0;
};

class ArchiveQuery {
 public:
  static constexpr int kMaxPages = 200;
  static constexpr int kMaxAnswerBytes = 4 * 1024 * 1024;

  ArchiveQuery();

  QByteArray RecordMode = "ALL";
  QByteArray StartTime;
  QByteArray EndTime;
  QByteArray MediaType = "AUDIOVIDEO";
  int StreamIndex = 0;
  int MinSize = -1;
  int MaxSize = -1;
  int Page = 0;
  QVector<RecordFileEntry> results;

  // The ten-line REQUEST_PARAM text.
  QByteArray requestText() const;
  // Sends command 1021 to the device; -1 without a device.
  int send(PlayerDevicePtr device);
  void clearResults() { results.clear(); }
  // 0 read (entries appended), -1 root not RESPONSE_PARAM (or too large), -2 no file.
  int parseResponse(const char *answer);

  // After an answer with parse result r (the answer text beside it): true when
  // the next page should be asked for (Page has then been advanced).
  bool nextPage(int parseResult, const QByteArray &answer);
  // Starts a new search: page 0 and no answer history.
  void restartPaging();

 private:
  QByteArray m_lastAnswer;
  int m_pagesAnswered = 0;
};
