#pragma once
// The queued-call family: one object per call that a host thread hands to
// the engine thread (RtcConnectionManager::PushStack). The queue owns each
// object from the moment it is appended; the engine thread deletes it right
// after the call has run (or Uninit deletes it unrun).

#include <cstring>
#include <functional>
#include <string>

#include "tmr.h"
#include "zelrtc.h"

namespace zelrtc {

enum RtcCallType {
  kCallInitSignaling = 1,
  kCallOpenRtcConnection = 2,
  kCallCloseRtcConnection = 3,
  kCallUninit = 4,
  kCallNatTestStart = 5,
  kCallRestartP2P = 6,
  kCallOpenMediaChannel = 7,
  kCallCloseMediaChannel = 8,
  kCallAssignRelay = 9,
  kCallUpdateRelayServers = 10,
  kCallSendData = 11,
  kCallChangeRelay = 12,
  kCallSetRelayMediaTransport = 13,
  kCallParseOffer = 14,
  kCallParseAnswer = 15,
  kCallParseCandidates = 16,
  kCallParseTURN = 17,
  kCallMediaControl = 18,
  kCallMetadataChanged = 19,
  kCallGetMediaMetadata = 20,
  kCallUserTimer = 21,
  kCallOpenMulticast = 22,
  kCallCloseMulticast = 23,
  kCallRedirectMulticast = 24,
  kCallPublish = 25,
  kCallUnpublish = 26,
  kCallSubscribe = 27,
  kCallUnsubscribe = 28,
  kCallUpdateFeature = 29,
  // The engine's own work that must run on its thread (never a host call).
  kCallEngineTask = 1000,
};

struct RtcAsynCallParams {
  RtcAsynCallParams(int t, void* h) : type(t), handle(h) {}
  virtual ~RtcAsynCallParams() {}
  int type;
  void* handle;
};

struct RtcAsynInitSignaling : RtcAsynCallParams {
  RtcAsynInitSignaling() : RtcAsynCallParams(kCallInitSignaling, nullptr) {}
  ZELRTC_IncomingCallCb incoming = nullptr;
  ZELRTC_SenderCb sender = nullptr;
  ZELRTC_ExtGetterCb getter = nullptr;
  ZELRTC_ExtNotifierCb notifier = nullptr;
  void* user = nullptr;
};

struct RtcAuthParams {
  std::string userName;
  std::string password;
  std::string profile;
};

// An owned copy of the caller's bytes.
struct MessageBuffer {
  unsigned char* buf = nullptr;
  size_t size = 0;
  size_t pos = 0;
  size_t end = 0;
  void Assign(const void* data, size_t n) {
    delete[] buf;
    buf = nullptr;
    size = pos = end = 0;
    if (!data || !n) return;
    buf = new unsigned char[n];
    memcpy(buf, data, n);
    size = end = n;
  }
  ~MessageBuffer() { delete[] buf; }
};

struct RtcAsynMessage : RtcAsynCallParams {
  RtcAsynMessage(int t, void* h) : RtcAsynCallParams(t, h) {}
  MessageBuffer message;
  RtcAuthParams auth;
  std::string userRouting;
  uint8_t flag = 0;
};

struct RtcAsynSendMsg : RtcAsynMessage {
  explicit RtcAsynSendMsg(void* h) : RtcAsynMessage(kCallSendData, h) {}
  uint8_t multicast = 0;
  uint8_t sendClass = 0;
  std::string channelName;
};

struct RtcAsynOpenMediaChannel : RtcAsynMessage {
  explicit RtcAsynOpenMediaChannel(void* h) : RtcAsynMessage(kCallOpenMediaChannel, h) {}
  int count = 0;
  ZELRTC_ChannelResultCb cb = nullptr;
  void* user = nullptr;
};

struct RtcAsynCloseMediaChannel : RtcAsynCallParams {
  explicit RtcAsynCloseMediaChannel(void* h) : RtcAsynCallParams(kCallCloseMediaChannel, h) {}
  std::string streamId;
};

struct RtcAsynAssignRelay : RtcAsynCallParams {
  RtcAsynAssignRelay() : RtcAsynCallParams(kCallAssignRelay, nullptr) {}
  std::string relayList;
};

struct RtcAsynUpdateTURN : RtcAsynCallParams {
  explicit RtcAsynUpdateTURN(void* h) : RtcAsynCallParams(kCallUpdateRelayServers, h) {}
  std::string relayList;
  std::string token;
  int keyIndex = 0;
};

struct RtcAsynChangeRelay : RtcAsynCallParams {
  explicit RtcAsynChangeRelay(void* h) : RtcAsynCallParams(kCallChangeRelay, h) {}
  uint8_t mode = 0;
};

struct RtcAsynChangeProtocol : RtcAsynCallParams {
  explicit RtcAsynChangeProtocol(void* h) : RtcAsynCallParams(kCallSetRelayMediaTransport, h) {}
  uint8_t transport = 0;
  uint8_t flag = 0;
};

// The close a multicast connection's last unsubscribe queues: it is dropped
// when a subscribe or publish on the connection ran in between (the host was
// handed this connection again).
struct RtcAsynIdleCloseMulticast : RtcAsynCallParams {
  explicit RtcAsynIdleCloseMulticast(void* h) : RtcAsynCallParams(kCallCloseMulticast, h) {}
};

struct RtcAsynMediaControl : RtcAsynCallParams {
  RtcAsynMediaControl(int t, void* h) : RtcAsynCallParams(t, h) {}
  std::string streamId;
  uint8_t command = 0;
  std::string userName;
  std::string password;
};

struct RtcAsynGetMediaMetadata : RtcAsynCallParams {
  explicit RtcAsynGetMediaMetadata(void* h) : RtcAsynCallParams(kCallGetMediaMetadata, h) {}
  ZELRTC_RtpDirection direction = ZELRTC_RTP_RECV;
  ZELRTC_MetadataCb cb = nullptr;
  void* user = nullptr;
};

struct RtcAsynTimer : RtcAsynCallParams {
  explicit RtcAsynTimer(tmr* record) : RtcAsynCallParams(kCallUserTimer, record) {}
  uint32_t delay = 0;
  ZELRTC_TimerFn fn = nullptr;
  void* arg = nullptr;
  bool start = true;
};

struct RtcAsynMulticast : RtcAsynCallParams {
  explicit RtcAsynMulticast(void* h) : RtcAsynCallParams(kCallRedirectMulticast, h) {}
  std::string server;
  uint16_t port = 0;
  std::string token;
  int keyIndex = 0;
  bool alwaysTcp = false;
  bool useIpMapping = false;
};

struct RtcAsynEngineTask : RtcAsynCallParams {
  explicit RtcAsynEngineTask(std::function<void()> f)
      : RtcAsynCallParams(kCallEngineTask, nullptr), task(std::move(f)) {}
  std::function<void()> task;
};

}  // namespace zelrtc
