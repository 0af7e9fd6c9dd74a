#pragma once
// zelrtc::RtcConnectionManager: the one engine object of the library and the
// target of every exported ZELRTC_ function.
//
// It owns the engine thread "engineLoop" (the event loop of main.h runs
// there), the maps of peer and multicast connections, and a first-in
// first-out queue of calls that host threads hand to the engine thread.
//
// Seams for the other modules of the library:
//  - PushStack / RunOnEngine: work for the engine thread, in queue order.
//  - The loop (main.h) and timers (tmr.h): sockets and timers of connections.
//  - SetExtSignalingCallback: a second module (the IoT link) shares the
//    engine thread: OnHandle after every queue run, OnClose at shut-down,
//    OnEvent for NAT results and signalling failures. AsynSend runs the queue
//    handler without queuing anything; WakeupIO wakes a poll wait at once.
//  - NatDetector::SetFactory (zelrtc_rtc_nat.h): the NAT type test.
//  - The multicast map (zelrtc_live_connection.h).
//
// Handles. Peer and multicast handles are ids from one counter (1, 2, ...)
// that never repeats within the process; a closed handle never names a later
// connection. User timer handles come from a second counter above 2^40 and
// stay known only until their cancel. The maps compare handle values only.
//
// Lock order: the connection mutex may be held when the queue mutex is
// taken, never the reverse. Both are recursive.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tmr.h"
#include "zelrtc.h"
#include "zelrtc_asyn_params.h"
#include "zelrtc_config.h"
#include "zelrtc_mutex.h"
#include "zelrtc_signaling_exchange.h"
#include "zelrtc_thread.h"
#include "zelrtc_udp_client.h"

namespace zelrtc {

class RtcConnection;
struct FillingBytes;
class LiveConnectionBase;
class NatDetector;

class SignalingEvent {
 public:
  virtual void OnClose() = 0;
  virtual void OnHandle() = 0;
  virtual void OnEvent(void* connection, int event, int code, const unsigned char* data,
                       unsigned int length) = 0;

 protected:
  ~SignalingEvent() {}
};

class RtcConnectionManager : public SignalingSink {
 public:
  static RtcConnectionManager* Instance();

  // Life cycle.
  int Startup(const char* natTestServer, ZELRTC_LogHandler logHandler, void* logUser,
              int priorityMode, int priority);
  int AsynInitSignaling(ZELRTC_IncomingCallCb incoming, ZELRTC_SenderCb sender,
                        ZELRTC_ExtGetterCb getter, ZELRTC_ExtNotifierCb notifier, void* user);
  void AsynUninit();
  int EngineStopped() const;
  bool OnEngineThread() const;

  // User timers.
  void* PostAsynCall(void* timer, unsigned int delayMs, ZELRTC_TimerFn fn, void* arg);
  int CancelAsynCall(void* timer);

  // Queue.
  int PushStack(RtcAsynCallParams* params);
  RtcAsynCallParams* PopStack();
  void AsynSend();
  int RunOnEngine(std::function<void()> task);

  // Wake-up socket and the external signalling hook.
  int CreateWakeupFd();
  void WakeupIO();
  void SetExtSignalingCallback(SignalingEvent* event);
  void PostSignalingEvent(void* connection, int event, int code, const unsigned char* data,
                          unsigned int length) override;
  SignalingExchange* GetSignalingConnection() { return signaling_; }

  // Peer connections (host threads).
  void* ConnectPeer(int networkMode, int remoteNetworkOperator, const char* peerId,
                    const char* userRouting, ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                    const char* relayList, const char* relayToken, int relayKeyIndex, void* user,
                    const ZELRTC_MediaMetadata* local, int count, bool connectRelaysWithOffer,
                    bool alwaysTcp, bool ispMapping);
  void* AnswerPeer(ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb, void* user,
                   const ZELRTC_MediaMetadata* local, int count);
  int DisconnectPeer(void* handle);
  RtcConnection* FindConnection(void* handle);
  int FindConnection(const std::string& peerId);
  bool FindMulticast(void* handle);
  int GetCurrentNetworkMode(void* handle);
  int GetPeerNatType(void* handle, int* peerNat);
  int IsPNP(void* handle);
  int SendMediaPacket(void* handle, const char* streamId, const unsigned char* packet,
                      unsigned int length, unsigned short headerLength,
                      unsigned short trailerLength, int frameType, unsigned int timestamp,
                      unsigned char multicast);
  int SendMediaPacket(void* handle, const char* streamId, const unsigned char* payload,
                      unsigned int payloadLength, const unsigned char* header,
                      unsigned short headerLength, const unsigned char* trailer,
                      unsigned short trailerLength, int frameType, unsigned int timestamp,
                      unsigned char multicast);
  int IsBufferFull(void* handle, unsigned char multicast);
  int AsynSendData(void* handle, const unsigned char* data, unsigned int length,
                   unsigned char sendClass, const char* channelName, unsigned char multicast);
  int GetRelayServer(void* handle, char* host, unsigned int hostSize, unsigned short& port,
                     int& network);
  int AsynParseOffer(void* handle, const char* text, unsigned int length,
                     const char* userRouting, unsigned char useDomain);
  int AsynParseAnswer(void* handle, const char* text, unsigned int length);
  int AsynParseCandidates(void* handle, const char* text, unsigned int length);
  int AsynParseTURN(void* handle, const char* text, unsigned int length, unsigned char useDomain);
  int AsynOpenMediaChannel(void* handle, const ZELRTC_MediaMetadata* records, int count,
                           ZELRTC_ChannelResultCb cb, void* user);
  int AsynCloseMediaChannel(void* handle, const char* streamId);
  int AsynMediaMetadataChanged(void* handle, const ZELRTC_MediaMetadata* record);
  int AsynGetMediaMetadata(void* handle, ZELRTC_RtpDirection direction, ZELRTC_MetadataCb cb,
                           void* user);
  int AsynMediaControl(void* handle, const char* streamId, unsigned char command);
  int AsynChangeRelayConnection(void* handle, unsigned char mode);
  int AsynSetRelayMediaTransport(void* handle, unsigned char transport, unsigned char flag);
  int AsynAssignRelayServers(const char* relayList);
  int AsynUpdateRelayServers(void* handle, const char* relayList, const char* token, int keyIndex);
  void AsynUpdateFeature();
  int StartNatTest(bool queued);
  int UpdateServices(const std::string& services);

  // Engine thread: the signalling parser's operations (SignalingSink).
  int IncomingHandshake(const std::string& userId, const std::string& peerId,
                        const std::string& userRouting, const std::string& callerRelayId,
                        const std::string& calledRelayId, const std::string& type,
                        const std::string& sdp, int peerNetworkOperator, int peerNatType,
                        int alwaysUseTcp, int reliableTransport, int encryptStream,
                        int disableP2P, std::vector<RelayNode>* relays,
                        const std::string& relayToken, int relayKeyIndex,
                        ZELRTC_MediaMetadata* remote, int count) override;
  int SetEndpointInfo(unsigned int connectionId, const std::string& callerRelayId,
                      const std::string& calledRelayId) override;
  int AddCandidates(const std::string& userId, const std::string& peerId,
                    const std::string& type, const std::string& candidates) override;
  int UpdateTURN(const std::string& userId, const std::string& peerId, const std::string& type,
                 std::vector<RelayNode>* relays, const std::string& token, int keyIndex) override;
  void CloseNatTest();

  // Host threads: a send pump run for what was just queued on a live connection.
  void RequestMulticastPump(void* handle, LiveConnectionBase* connection);
  // Host threads: the same for a peer connection.
  void RequestPeerPump(void* handle, RtcConnection* connection);
  // Host thread: copies a queued large message in, piece by piece, waking
  // the engine when it waits for the next piece.
  static constexpr uint32_t kFillFirstPiece = 64u << 10;
  static constexpr uint32_t kFillPiece = 512u << 10;
  void FillIn(void* handle, RtcConnection* connection, FillingBytes& filling,
              const unsigned char* data);
  // Multicast operations (zelrtc_connection_manager_multicast.cpp).
  void* OpenMulticast(const char* host, unsigned short port, const char* token, int keyIndex,
                      ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb, void* user, bool alwaysTcp,
                      bool useIpMapping);
  int CloseMulticast(void* handle);
  int AsynRedirectMulticast(void* handle, const char* host, unsigned short port,
                            const char* token, int keyIndex, bool alwaysTcp, bool useIpMapping);
  int AsynPublish(void* handle, const ZELRTC_MediaMetadata* channel, const char* userName,
                  const char* password, const char* profile);
  int AsynUnpublish(void* handle, const char* streamId);
  void* AsynSubscribe(void* unused, const char* url, ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                      void* user);
  int AsynUnsubscribe(void* handle, const char* streamId);
  // The connection lock: live connections take it around their send queue's release.
  Mutex& ConnectionMutex() { return connMutex_; }

  // Handles.
  static void* HandleOf(uint32_t id) { return reinterpret_cast<void*>(uintptr_t(id)); }
  static uint64_t IdOf(void* handle) { return uint64_t(reinterpret_cast<uintptr_t>(handle)); }

 private:
  friend struct RtcConnectionManagerTestAccess;
  RtcConnectionManager();
  ~RtcConnectionManager();

  static bool EngineThreadProc(void* self);
  static void InitApp(void* self);
  static void NetworkInitialized(void* self);
  static void EventHandler(void* self);
  static void NatTimerProc(void* self);
  void AsynCallImpl(RtcAsynCallParams* params);
  int InitSignaling(RtcAsynInitSignaling* p);
  void Uninit();
  void UserTimer(RtcAsynTimer* p);
  bool NatTestMayStart() const;
  void CreateAndStartDetector();
  int OpenRtcConnection(void* handle);
  int CloseRtcConnection(void* handle);
  int OpenMediaChannel(RtcAsynOpenMediaChannel* p);
  void SendData(RtcAsynSendMsg* p);
  int UpdateRelayServers(void* handle, const std::string& list, const std::string& token,
                         int keyIndex);
  int RtcConnectionUpdate(RtcConnection* c, const std::string& list, const std::string& token,
                          int keyIndex);
  void RestartP2P();
  RtcConnection* Lookup(void* handle);  // connection mutex held by the caller
  int MulticastCall(RtcAsynCallParams* params);  // queued calls 22 to 29
  uint32_t NextConnectionId();

  // Loop-ready event.
  std::mutex readyLock_;
  std::condition_variable readyCv_;
  bool ready_ = false;

  tmr natRetryTimer_{};
  UdpConnection wakeup_;
  std::atomic<bool> wakeupOpen_{false};
  Thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> appInitialised_{false};
  ZELRTC_IncomingCallCb incoming_ = nullptr;
  void* incomingUser_ = nullptr;
  SignalingExchange* signaling_ = nullptr;
  std::atomic<SignalingEvent*> extSignal_{nullptr};
  NatDetector* natDetector_ = nullptr;
  std::map<void*, RtcConnection*> peers_;
  std::map<void*, LiveConnectionBase*> multicasts_;
  std::deque<RtcAsynCallParams*> queue_;
  Mutex queueMutex_;
  // Bytes of data messages sent ahead of the queue that wait for the engine.
  std::atomic<uint64_t> queuedDataBytes_{0};
  static constexpr uint64_t kMaxQueuedDataBytes = 64ull * 1024 * 1024;
  // The engine thread's time slice: it runs for tens of microseconds on each
  // wake-up (a datagram, an acknowledgement, a tick).
  static constexpr unsigned long long kEngineSliceNs = 100000;
  Mutex connMutex_;
  uint32_t idCounter_ = 0;
  std::string pendingServices_;
  std::mutex servicesLock_;

  // Live user timers: handle value -> record.
  std::mutex timerLock_;
  std::map<uint64_t, tmr*> userTimers_;
  uint64_t timerCounter_ = 0;
};

}  // namespace zelrtc
