#pragma once
// PTZControl: sends PTZ and AUX command texts to a device or NVR channel.
//
// The callers build the XML; this adds the channel prefix
// "<channelid>%d</channelid>\n" (channel number - 1) where the device expects
// it and picks the SDK call by device kind. A text that does not fit the
// 511-byte command with its prefix is refused (-1), never cut.
//
// The two capability flags of a cloud NVR channel ("iot_ptz_control",
// "iot_ptz_232_support") are the record's capIotPtzControl / capIotPtz232.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "core/dev_info.h"

class PTZControl {
 public:
  static constexpr int kMaxText = 511;
  // -1 null record or text, or too long; else the SDK result.
  int sendCommand(ORV_DEV_INFO *dev, const char *xml);
  // As sendCommand; -2 for a multi-channel device on any channel but 2.
  int sendActionCommand(ORV_DEV_INFO *dev, const char *xml);

 private:
  int route(ORV_DEV_INFO *dev, bool prefix, const char *xml);
};

// Which channel a PTZ list answer belongs to.
//
// A device answers GetPresetList, GetWatchGuard, GetOrbitList, GetLocusList
// and GetLocateCfg in the order it was asked, on its one connection, but the
// answer names no channel: all channels of an NVR share its login. PTZControl
// notes every list request it sent (target, kind of answer, channel), and the
// receiver of an answer takes the oldest waiting request of that kind for the
// same target, so an answer asked for channel 2 is never shown for channel 3
// selected meanwhile. A request that got no answer within kMaxWaitMs is
// forgotten, so a lost request does not shift later answers for long.
class PtzRequestLog {
 public:
  enum class Kind { None, Preset, Orbit, Locus, Locate };
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr int kMaxWaitMs = 10000;
  static constexpr size_t kMaxWaiting = 32;

  static PtzRequestLog &instance();

  // The answer kind a sent text asks for (None: the command has no answer).
  static Kind requestKind(const char *xml);
  // The kind of an answer text, as the PTZ panel tells answers apart.
  static Kind answerKind(const char *text);
  // Targets: a device reached by address by its login handle, a cloud device
  // by its device ID without the channel part.
  static std::string localTarget(int loginHandle);
  static std::string cloudTarget(const char *devId);
  static std::string targetOf(const ORV_DEV_INFO *dev);

  void noteSent(const std::string &target, const char *xml, int channelNo);
  // The channel number (0: the device itself) of the request this answer
  // answers, or -1 when no request of its kind waits for that target.
  int takeChannel(const std::string &target, const char *answer);
  // The requests of that kind still waiting for an answer from target.
  int waitingCount(const std::string &target, Kind kind);
  // Forgets them: a request that went unanswered past its caller's deadline
  // (the device answers in order, so the older ones are unanswered too).
  void dropWaiting(const std::string &target, Kind kind);
  // Forgets every request of target: its connection was lost, and their
  // answers with it (they would claim the answers to requests sent after).
  void forgetTarget(const std::string &target);
  void clear();
  // Tests: another clock (null: the steady clock).
  void setClock(Clock clock);

 private:
  struct Waiting {
    int channelNo;
    std::chrono::steady_clock::time_point sent;
  };
  std::chrono::steady_clock::time_point now() const;
  void dropOld(std::deque<Waiting> &q, std::chrono::steady_clock::time_point at);

  std::mutex m_;
  std::map<std::pair<std::string, Kind>, std::deque<Waiting>> waiting_;
  Clock clock_;
};
