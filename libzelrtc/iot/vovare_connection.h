#pragma once
// vovare::IotConnection: the framed TCP client of an IoT link, shared by the
// app and device roles.
//
// On top of zelrtc::TcpClient it keeps the token that the next login sends,
// logs in after every TCP connection, handles the login answer, heartbeats,
// receive time-outs, disconnections and the no-token cycle, and reads and
// writes the messages both roles handle alike (server messages, reports,
// peer messages). Engine thread only.

#include <cstdint>
#include <string>

#include "zelrtc_tcp_client.h"

struct cJSON;

namespace vovare {

class IotPlatform;

class IotConnection : public zelrtc::TcpClient {
 public:
  static const unsigned long long kHeartbeatMs = 15000;
  static const unsigned kTokenNullLimit = 4;  // the fifth empty try asks the host

  // name: the role's log prefix ("IotApp", "IotTcpDevice").
  IotConnection(IotPlatform* owner, const std::string& host, unsigned short port,
                const std::string& token, int keyIndex, unsigned long long heartbeatMs,
                const char* name);
  ~IotConnection() override;

  // zelrtc::TcpClient.
  int PreConnect() override;
  void OnTcpConnectionEstablished() override;
  void OnTcpConnectionClosed() override;
  void OnTcpSendHeartbeat(unsigned char forced) override;
  void OnTcpConnectionTimeout() override;
  int OnTcpConnectionPacketReceived(unsigned short type, const unsigned char* ext,
                                    unsigned int extLength, const unsigned char* payload,
                                    unsigned int payloadLength) override;

  // Role operations.
  // Sends the role's login text (frame type 1), logged with the token hidden;
  // -1 when the text cannot be built.
  int Login();
  // The role's login text; masked hides the token's value (for the log).
  // Empty when it cannot be built.
  virtual std::string LoginJson(bool masked) const = 0;
  // Report: frame type 7 when flag is 1, else 6.
  virtual int Write(const char* data, unsigned len, int flag);
  // Peer message (frame type 8).
  virtual int Write(const std::string& peerId, const std::string& gatewayId, const char* data,
                    unsigned len, const std::string& messageId, unsigned char feedback);

  // App message (frame type 3) and device message (frame type 4) writers.
  int AppWrite(unsigned char kind, const std::string& deviceSn, const std::string& deviceGatewayId,
               const char* data, unsigned len, const std::string& messageId, unsigned char option,
               unsigned char feedback);
  int DeviceWrite(const std::string& userId, const std::string& appGatewayId, char gturn,
                  const char* data, unsigned len, const std::string& messageId);

  void UpdateToken(const std::string& token, int keyIndex);
  // The login answer (frame type 1): 0 success, -1 failure (the link closes).
  int OnHandshake(const unsigned char* payload, unsigned len);
  void OnServerMsg(const unsigned char* payload, unsigned len);
  void OnPeerMsg(const unsigned char* ext, unsigned extLength, const unsigned char* payload,
                 unsigned payloadLength);

  // Sends a ready frame; a frame kept whole in the retransmission queue
  // counts as sent (0).
  int SendFrame(const unsigned char* frame, unsigned length);

  bool LoggedIn() const { return GetState() == zelrtc::Ready; }
  bool Up() const { return GetState() == zelrtc::Connected || GetState() == zelrtc::Ready; }
  bool NoDelay() const { return noDelay_; }
  const char* Name() const { return name_; }

  // Diagnostics and tests.
  unsigned TokenNullCount() const { return tokenNullCount_; }
  bool TokenRejected() const { return tokenRejected_; }
  bool TokenUpdated() const { return tokenUpdated_; }

 protected:
  // The role's own message type (app: 4, device: 3).
  virtual void OnRoleMessage(unsigned short type, const unsigned char* ext, unsigned extLength,
                             const unsigned char* payload, unsigned payloadLength) = 0;
  // App role: a successful answer's "sessionId" becomes the engine's user id.
  virtual bool TakesSessionId() const { return false; }
  // The unformatted text of root, which it deletes; empty when root is null
  // or cannot be printed.
  static std::string PrintAndDelete(cJSON* root);
  // A scratch buffer for an outgoing frame; null (and the error log) when refused.
  unsigned char* TakeBuffer(uint64_t size);

  IotPlatform* owner_;
  const char* name_;
  unsigned tokenNullCount_ = 0;
  std::string token_;
  int keyIndex_ = 0;
  bool tokenRejected_ = false;
  bool tokenUpdated_ = false;

 private:
  void Disconnected();
};

}  // namespace vovare
