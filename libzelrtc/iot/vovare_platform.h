#pragma once
// vovare::IotPlatform: one IoT link, the object behind a VOVARE_ handle.
//
// It owns the role client (vovare::IotApp or vovare::IotTcpDevice), listens
// to its TcpClient (reconnect threshold, failed connection starts) and hands
// every happening to the host's callback. Engine thread only, apart from its
// construction inside VOVARE_Connect.

#include <memory>
#include <mutex>
#include <string>

#include "vovare.h"
#include "zelrtc_tcp_client.h"

namespace vovare {

class IotConnection;

// What stands between a link and the host's callback. Once the host has
// called VOVARE_Close no callback of the link runs any more, and a close made
// on a host thread waits for a callback under way to return, so the host may
// free what its callback uses as soon as VOVARE_Close returns. (A callback
// may itself close the link: the lock is taken again on the same thread.)
struct CallbackGate {
  std::recursive_mutex lock;
  bool closed = false;
};

class IotPlatform : public zelrtc::TcpClient::ConnectionImpl {
 public:
  IotPlatform(int role, int protocol, int deviceType, IotEventCallback callback, void* user);
  ~IotPlatform() override;

  int OnReconnectThreshold(int reason) override;
  int OnConnectFailed(const std::string& host, unsigned short port, int error) override;

  int ConnectAccessServer(const std::string& host, unsigned short port, const std::string& token,
                          int keyIndex, int heartbeatMs);
  void PostEvent(int event, int code, const unsigned char* data, unsigned len);
  void Close();

  // App message (needs the login).
  int Send(int kind, const std::string& deviceSn, const std::string& deviceGatewayId,
           const char* data, unsigned len, const std::string& messageId, unsigned char option,
           unsigned char feedback);
  // Device message (needs the login).
  int Send(const std::string& userId, const std::string& appGatewayId, char gturn,
           const char* data, unsigned len, const std::string& messageId);
  // Report (needs a connection).
  int Send(const char* data, unsigned len, int flag);
  // Peer message (needs a connection).
  int Send(const std::string& peerId, const std::string& gatewayId, const char* data,
           unsigned len, const std::string& messageId, unsigned char feedback);

  int RedirectAccess(const std::string& host, unsigned short port);
  void ReconnectImmediately();

  // The handle the host sees: a value from a counter, never an address, so a
  // stale handle never names a later link.
  void* Handle() const { return handle_; }
  int Protocol() const { return protocol_; }
  int DeviceType() const { return deviceType_; }
  const std::shared_ptr<CallbackGate>& Gate() const { return gate_; }
  // -1 without a client, else the TcpClient state.
  int ClientState() const;

 private:
  friend struct IotPlatformTestAccess;
  int role_;
  int protocol_;
  int deviceType_;
  IotEventCallback callback_;
  void* user_;
  IotConnection* client_ = nullptr;
  void* handle_;
  std::shared_ptr<CallbackGate> gate_ = std::make_shared<CallbackGate>();
};

}  // namespace vovare
