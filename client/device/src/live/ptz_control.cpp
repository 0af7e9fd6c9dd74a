/*
 * Sends PTZ XML to a device by the SDK call that fits its kind, and remembers which channel asked
 * for a list. PTZControl::route() notes each accepted list request in PtzRequestLog, in a queue
 * per target and kind of request. When an answer comes, takeChannel() works out its kind from the
 * text and gives it to the request that has waited longest. The queues are shared and guarded by
 * m_.
 */
#include "device/live/ptz_control.h"

#include <cstdio>
#include <cstring>

#include "device/sdk/sdk_calls.h"

namespace {

bool has(const char *text, const char *part) { return std::strstr(text, part) != nullptr; }

}  // namespace

// Never deleted, so a thread still running while the process exits finds it intact.
PtzRequestLog &PtzRequestLog::instance() {
  static PtzRequestLog *log = new PtzRequestLog;
  return *log;
}

// Preset and watch guard requests share one kind, and so one queue; their answers are matched
// purely by order.
PtzRequestLog::Kind PtzRequestLog::requestKind(const char *xml) {
  if (!xml) return Kind::None;
  if (has(xml, "<cmd>GetPresetList</cmd>") || has(xml, "<cmd>GetWatchGuard</cmd>")) return Kind::Preset;
  if (has(xml, "<cmd>GetOrbitList</cmd>")) return Kind::Orbit;
  if (has(xml, "<cmd>GetLocusList</cmd>")) return Kind::Locus;
  if (has(xml, "<cmd>GetLocateCfg</cmd>")) return Kind::Locate;
  return Kind::None;
}

PtzRequestLog::Kind PtzRequestLog::answerKind(const char *text) {
  if (!text) return Kind::None;
  if (has(text, "<GetLocateCfg")) return Kind::Locate;
  if (has(text, "GetLocusList")) return Kind::Locus;
  if (has(text, "<GetOrbitList")) return Kind::Orbit;
  // A change command's result ("<setpreset Result="-1"/>") answers no list request.
  if (has(text, " Result=\"") && !has(text, "<GetPresetList") && !has(text, "<GetWatchGuard")) return Kind::None;
  // The fallback: a text with none of the names above counts as a preset answer, as long as it has
  // no Result attribute.
  return Kind::Preset;
}

// The letter keeps the two sorts of target apart: login handle 5 gives "L5", which no cloud id can
// produce.
std::string PtzRequestLog::localTarget(int loginHandle) { return "L" + std::to_string(loginHandle); }

std::string PtzRequestLog::cloudTarget(const char *devId) {
  return "C" + getDevIdWithoutChannel(devId ? devId : "").toStdString();
}

std::string PtzRequestLog::targetOf(const ORV_DEV_INFO *dev) {
  if (!dev) return std::string();
  return isCloudDevice(dev) ? cloudTarget(dev->devId) : localTarget(dev->loginHandle);
}

// Call with m_ held, since setClock() replaces clock_ under it.
std::chrono::steady_clock::time_point PtzRequestLog::now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

// Entries stand in the order they were sent, so the expired ones are all at the front. Call with
// m_ held.
void PtzRequestLog::dropOld(std::deque<Waiting> &q, std::chrono::steady_clock::time_point at) {
  while (!q.empty() && at - q.front().sent > std::chrono::milliseconds(kMaxWaitMs)) q.pop_front();
}

void PtzRequestLog::noteSent(const std::string &target, const char *xml, int channelNo) {
  const Kind kind = requestKind(xml);
  if (kind == Kind::None || target.empty()) return;
  std::lock_guard<std::mutex> l(m_);
  const auto at = now();
  auto &q = waiting_[{target, kind}];
  dropOld(q, at);
  q.push_back({channelNo, at});
  while (q.size() > kMaxWaiting) q.pop_front();
}

int PtzRequestLog::waitingCount(const std::string &target, Kind kind) {
  std::lock_guard<std::mutex> l(m_);
  auto it = waiting_.find({target, kind});
  if (it == waiting_.end()) return 0;
  dropOld(it->second, now());
  return static_cast<int>(it->second.size());
}

void PtzRequestLog::dropWaiting(const std::string &target, Kind kind) {
  std::lock_guard<std::mutex> l(m_);
  waiting_.erase({target, kind});
}

// Each answer uses up one request. If channel 3 and then channel 1 ask for presets, the first
// answer gives 3, the second 1 and a third -1.
int PtzRequestLog::takeChannel(const std::string &target, const char *answer) {
  const Kind kind = answerKind(answer);
  if (kind == Kind::None) return -1;
  std::lock_guard<std::mutex> l(m_);
  auto it = waiting_.find({target, kind});
  if (it == waiting_.end()) return -1;
  dropOld(it->second, now());
  if (it->second.empty()) {
    waiting_.erase(it);
    return -1;
  }
  const int channel = it->second.front().channelNo;
  it->second.pop_front();
  if (it->second.empty()) waiting_.erase(it);
  return channel;
}

void PtzRequestLog::forgetTarget(const std::string &target) {
  std::lock_guard<std::mutex> l(m_);
  for (auto it = waiting_.begin(); it != waiting_.end();)
    it = it->first.first == target ? waiting_.erase(it) : std::next(it);
}

void PtzRequestLog::clear() {
  std::lock_guard<std::mutex> l(m_);
  waiting_.clear();
}

void PtzRequestLog::setClock(Clock clock) {
  std::lock_guard<std::mutex> l(m_);
  clock_ = std::move(clock);
}

int PTZControl::route(ORV_DEV_INFO *dev, bool prefix, const char *xml) {
  // One byte more than the longest text, all zero, so the copied text always ends in a terminator.
  char text[kMaxText + 1] = {};
  int used = 0;
  // channelNo counts from 1 and the tag from 0: channel 3 is sent as <channelid>2</channelid>.
  if (prefix) used = std::snprintf(text, sizeof text, "<channelid>%d</channelid>\n", dev->channelNo - 1);
  const size_t len = std::strlen(xml);
  // A text that does not fit is refused whole, as a cut one would be broken XML.
  if (used < 0 || static_cast<size_t>(used) + len > static_cast<size_t>(kMaxText)) return -1;
  std::memcpy(text + used, xml, len);
  int rc;
  if (!isCloudDevice(dev))
    rc = ol().locSendPTZXml(dev->loginHandle, text);
  else if (dev->type == DEV_KIND_CLOUD_NVR && (dev->capIotPtzControl || dev->capIotPtz232))
    rc = ol().sendPTZXmlByChannel(dev->key, text, dev->channelNo - 1);
  else
    rc = ol().sendPTZXml(dev->key, text);
  // A request the SDK turned down is not noted; it would otherwise take the answer meant for a
  // later one.
  if (rc >= 0) PtzRequestLog::instance().noteSent(PtzRequestLog::targetOf(dev), xml, dev->channelNo);
  return rc;
}

int PTZControl::sendCommand(ORV_DEV_INFO *dev, const char *xml) {
  if (!dev || !xml) return -1;
  return route(dev, dev->type != DEV_KIND_CLOUD, xml);
}

int PTZControl::sendActionCommand(ORV_DEV_INFO *dev, const char *xml) {
  if (!dev || !xml) return -1;
  // On a multi-channel device only channel 2 takes action commands; for another channel nothing is
  // sent and -2 tells this apart from a bad argument.
  if (isMultiChannelDevice(dev) && dev->channelNo != 2) return -2;
  // Unlike in sendCommand(), only the two NVR kinds get the channel tag here.
  return route(dev, dev->type == DEV_KIND_LOCAL_NVR || dev->type == DEV_KIND_CLOUD_NVR, xml);
}
