#pragma once
// QOrvalinkEvent and OrvalinkTask: the playback module's requests and device
// answers travel as events to a task on the GUI thread, which does the work
// (parses answers, updates entries, scans the PC's recordings) and posts a
// copy with the result to its receiver page.
//
// Event types: 2100 device event, 2101 (unused), 2102 device answer, 2103
// (unused), 2104 playback request (kind in context: 1 configuration change,
// 2 local record search, 3 end of a local recording), 2105 cloud answer.
// A 2102 answer carries in param3 the request ID the device echoed in it (0
// when it named none).
// A 2104 request names its device only by the "devId" attribute (a copy),
// never by a pointer into the entry.
//
// Choices beyond the plain task:
//  - device channel counts (event 50) and channel-state texts (event 51) above
//    kMaxChannels are ignored;
//  - cloud answer records are checked against their length before use;
//  - the local search finds device and day folders by exact name (no name
//    filters, so a key with '*', '?' or '[' cannot match another device).
#include <QEvent>
#include <QMap>
#include <QObject>
#include <QThreadPool>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "device/playback/player_device.h"

class QOrvalinkEvent : public QEvent {
 public:
  static constexpr int kDeviceEvent = 2100;
  static constexpr int kUnused2101 = 2101;
  static constexpr int kDeviceResponse = 2102;
  static constexpr int kUnused2103 = 2103;
  static constexpr int kPlaybackRequest = 2104;
  static constexpr int kCloudResponse = 2105;
  // A device response's attribute: the replay handle of the replay whose
  // start or end the layer itself tells (absent for a device's own answer).
  static constexpr char kOwnReplay[] = "ownReplay";
  // A cloud replay start's answer (8227): the order of the start it answers
  // (PlayerDevice::cloudStartOrder), given while that start was on its way;
  // absent for one no start of ours was on its way for.
  static constexpr char kOwnStart[] = "ownStart";

  explicit QOrvalinkEvent(int type) : QEvent(static_cast<QEvent::Type>(type)) {}
  // A full copy of another event with the same type.
  QOrvalinkEvent *clone() const;

  qint64 context = 0;
  qint64 result = 0;
  qint64 param1 = 0;
  qint64 param2 = 0;
  qint64 param3 = 0;
  QVariant data1;
  QVariant data2;
  QMap<QString, QVariant> attributes;
};

class OrvalinkTask : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxChannels = 256;
  // The result of a day answer that is for another day than the entry shows
  // (a search asked before the day was changed): nothing was stored.
  static constexpr int kAnswerForAnotherDay = -3;
  // The result of a day answer that carries the device's refusal (or a
  // request the layer gave up: not reached, no answer in time): the search
  // failed, nothing was stored. It is not a day without recordings.
  static constexpr int kDaySearchRefused = -4;
  // The results of a cloud day answer for a copy with a list of its own (a
  // download's): read into the copy's list, or not readable; the entry's
  // list is left alone either way.
  static constexpr int kAnswerForCopy = -5;
  static constexpr int kCopyAnswerUnread = -6;
  enum ConfigKind { SystemConfig, Capability };

  OrvalinkTask();
  // Stops and waits for a local record search still running.
  ~OrvalinkTask() override;

  // Requests (0 always; nothing is posted while stopped).
  int postDeviceEvent(int loginHandle, int eventCode, const char *text);
  // The answer's event carries the layer's replay handle (replay, 0 for an
  // answer the device sent) as its attribute kOwnReplay.
  int postDeviceResponse(int loginHandle, int packedCode, const char *xml, quint32 requestId = 0, int replay = 0);
  int postPlaybackRequest(int kind, const char *devId, int param2, int param3, const char *text);
  // ownStart: the cloud replay start the answer belongs to (kOwnStart), 0 for none.
  int postCloudResponse(int responseType, const void *record, int length, quint64 ownStart = 0);

  void setReceiver(QObject *receiver) { m_receiver.store(receiver); }
  QObject *receiver() const { return m_receiver.load(); }
  void resume() { m_stopped.store(false); }
  void stop() { m_stopped.store(true); }
  bool stopped() const { return m_stopped.load(); }

  // Handlers (GUI thread; public for tests).
  int handleDeviceEvent(int loginHandle, int eventCode, const char *text);
  int handleDeviceResponse(int loginHandle, int packedCode, const char *xml);
  int handleCloudResponse(int responseType, const char *data, int length);
  int handlePlaybackRequest(int kind, const char *devId, int param2, int param3, const char *text);
  int storeDeviceConfig(int loginHandle, const char *xml, ConfigKind kind);
  // A cloud device's answer to 1020 / 1800: "<DevId>key</DevId>" and the
  // RESPONSE_PARAM element, length bytes (a NUL inside ends it). The entry is
  // the one of key; a channel's 1020 answer also fills its NVR's empty
  // system text (the day search of a cloud NVR channel reads the NVR's).
  int storeCloudConfig(const char *record, int length, ConfigKind kind);
  int storeRecordFiles(int loginHandle, const char *xml);
  int parseDayMinuteMap(int loginHandle, const char *xml);
  int parseDaySlices(int loginHandle, const char *xml);
  int parseCloudDayMinuteMap(const char *record, int length);
  int parseCloudDaySlices(const char *record, int length);
  static int parseTimeSlice(const QString &day, const QString &slice, qint64 *start, qint64 *length);
  // side: which entry of that ID is searched (Global::LocalSide; 0, not
  // said: the LAN side's first).
  int searchLocalDay(const char *devId, const char *day = nullptr, int side = 0);
  int scanLocalDay(const char *devId, const char *day, int side = 0);
  int searchLocalMonth(const char *devId, const char *firstDay, int side = 0);

  // Record types of the time line: type number, colour and filter switch of a
  // letter ('C' and unknown letters: see the table in the source).
  struct RecordType {
    int type;
    int colour;
    int filterIndex;
  };
  static RecordType recordTypeOf(char letter);

 protected:
  void customEvent(QEvent *e) override;

 private:
  PlayerDevicePtr entryForDayAnswer(int loginHandle, const QByteArray &xml, QMap<QString, QString> *attrs);
  int applyMinuteMap(PlayerDevicePtr entry, const QByteArray &map, qint64 base);
  int applySlices(PlayerDevicePtr entry, const QString &day, const QString &text);
  void buildChannelEntries(PlayerDevicePtr parent, int count, int variant, const std::string &states);

  // The local record search (kind 2 requests) walks the storage roots and
  // opens every file for its length: it runs on this one worker, in request
  // order, and its answer is posted when it is done.
  void startLocalSearch(const QOrvalinkEvent &request);

  std::atomic<QObject *> m_receiver{nullptr};
  std::atomic<bool> m_stopped{false};
  QThreadPool m_searchPool;
};

// Builds and fills the channel entries of an NVR or multi-channel entry
// (from a device record: variant "add"); 0.
int createChannelDevices(PlayerDevicePtr dev, int count);

// The playback module's debug datagram: "[Kalmora]:MM-dd hh:mm:ss,<text>\n"
// to 127.0.0.1 at the log port of the client's log writer (3000 by default).
void sendDebugDatagram(int level, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
