#pragma once
// vovare::IotMain: the process-wide object behind the VOVARE_ exports.
//
// Each export becomes a call object in a first-in first-out queue (guarded by
// the mutex); the engine thread runs the queue from OnHandle, one call at a
// time in queue order, so every socket, timer and callback of the IoT link
// stays on the engine thread. IotMain is the engine's external signalling
// handler: it forwards the engine's signalling events to the current link
// and closes the link at the engine's clean-up.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vovare.h"
#include "zelrtc_connection_manager.h"

namespace vovare {

class IotPlatform;
struct CallbackGate;

enum IotCallType {
  kIotCallConnect = 1,
  kIotCallClose = 2,
  kIotCallRedirect = 3,
  kIotCallReconnect = 4,
  kIotCallAppSend = 5,
  kIotCallDeviceSend = 6,
  kIotCallReport = 7,
  kIotCallPeerSend = 8,
  kIotCallEngineEvent = 9,  // an engine event raised off the engine thread
  kIotCallTask = 10,        // a function to run on the engine thread, in queue order
};

struct IotAsynCallParams {
  IotAsynCallParams(int t, void* h);
  virtual ~IotAsynCallParams();
  int type;
  void* handle;
  static std::atomic<long> live;  // objects alive (tests: no call object leaks)
};

struct IotAsynConnect : IotAsynCallParams {
  explicit IotAsynConnect(IotPlatform* l);
  ~IotAsynConnect() override;  // deletes a link that never ran
  IotPlatform* link;
};

struct IotAsynRedirect : IotAsynCallParams {
  IotAsynRedirect(void* h) : IotAsynCallParams(kIotCallRedirect, h) {}
  std::string address;
  std::string token;
  int keyIndex = 0;
};

struct IotAsynAppSend : IotAsynCallParams {
  IotAsynAppSend(void* h) : IotAsynCallParams(kIotCallAppSend, h) {}
  int kind = 0;
  std::string deviceSn;
  std::string deviceGatewayId;
  std::string messageId;
  uint8_t option = 0;
  uint8_t feedback = 0;
  std::vector<char> data;  // empty: no payload
};

struct IotAsynDeviceSend : IotAsynCallParams {
  IotAsynDeviceSend(void* h) : IotAsynCallParams(kIotCallDeviceSend, h) {}
  std::string userId;
  std::string appGatewayId;
  std::string messageId;
  char gturn = 0;
  std::vector<char> data;
};

struct IotAsynReport : IotAsynCallParams {
  IotAsynReport(void* h) : IotAsynCallParams(kIotCallReport, h) {}
  int flag = 0;
  std::vector<char> data;
};

struct IotAsynPeerSend : IotAsynCallParams {
  IotAsynPeerSend(void* h) : IotAsynCallParams(kIotCallPeerSend, h) {}
  std::string peerId;
  std::string gatewayId;
  std::string messageId;
  uint8_t feedback = 0;
  std::vector<char> data;
};

struct IotAsynEngineEvent : IotAsynCallParams {
  IotAsynEngineEvent() : IotAsynCallParams(kIotCallEngineEvent, nullptr) {}
  int event = 0;
  int code = 0;
  bool hasData = false;
  std::vector<unsigned char> data;
};

struct IotAsynTask : IotAsynCallParams {
  explicit IotAsynTask(std::function<void()> f)
      : IotAsynCallParams(kIotCallTask, nullptr), fn(std::move(f)) {}
  std::function<void()> fn;
};

class IotMain : public zelrtc::SignalingEvent {
 public:
  static IotMain* Instance();

  // The export bodies (any thread).
  void* AsynConnectPlatform(int role, int protocol, int deviceType, IotEventCallback callback,
                            void* user);
  int AsynClosePlatform(void* handle);
  int AsynRedirectAccess(void* handle, const char* address, const char* token, int keyIndex);
  int AsynReconnectImmediately(void* handle);
  int AsynSend(void* handle, int kind, const char* deviceSn, const char* deviceGatewayId,
               const char* data, int size, const char* messageId, int option,
               unsigned int feedback);
  int AsynSend(void* handle, const char* userId, const char* appGatewayId, char gturn,
               const char* data, int size, const char* messageId);
  int AsynSend(void* handle, const char* data, int len, int flag);
  int AsynSend(void* handle, const char* peerId, const char* gatewayId, const char* data,
               int size, const char* messageId, unsigned int feedback);

  // Runs fn on the engine thread after every IoT call queued before it.
  int RunTask(std::function<void()> fn);

  int PushStack(IotAsynCallParams* params);
  IotAsynCallParams* PopStack();

  // zelrtc::SignalingEvent (engine thread).
  void OnClose() override;
  void OnHandle() override;
  void OnEvent(void* connection, int event, int code, const unsigned char* data,
               unsigned int length) override;

  // A link object is gone: its callback gate is no longer found by handle.
  static void ForgetGate(void* handle);

  // Diagnostics and tests.
  IotPlatform* Current() const { return current_.load(); }
  size_t QueueLength();

 private:
  IotMain();
  ~IotMain();
  void Attach();
  void Run(IotAsynCallParams* p);
  void ConnectPlatform(IotAsynConnect* p);
  void ClosePlatform(IotAsynCallParams* p);
  void RedirectAccess(IotAsynRedirect* p);
  void ReconnectImmediately(IotAsynCallParams* p);
  void Send(IotAsynAppSend* p);
  void Send(IotAsynDeviceSend* p);
  void Send(IotAsynReport* p);
  void Send(IotAsynPeerSend* p);
  // A queued send that was not sent: event 18 on the current link.
  void SendFailed(int call, const std::string& messageId, int result, int stateBefore,
                  bool needsLogin);
  IotPlatform* Named(void* handle) const;

  std::deque<IotAsynCallParams*> queue_;
  std::mutex mutex_;  // the queue and the gates
  // The callback gate of every link object that exists, by handle.
  std::map<void*, std::shared_ptr<CallbackGate>> gates_;
  std::atomic<IotPlatform*> current_{nullptr};
  // Registered with the engine; cleared by the engine's clean-up (OnClose),
  // after which the next export registers again.
  std::atomic<bool> attached_{false};
};

}  // namespace vovare
