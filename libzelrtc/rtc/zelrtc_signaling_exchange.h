#pragma once
// zelrtc::SignalingExchange: the offer, answer, candidates and TURN texts
// (compact JSON) that the host carries to the peer, and the parsing of the
// texts the host hands back (a peer's message or the signalling server's
// reply to ours). Engine thread only.
//
// What a parsed message asks for goes to a SignalingSink: the connection
// manager in the library, a recorder in tests.

#include <cjson/cJSON.h>

#include <string>
#include <vector>

#include "zelrtc.h"
#include "zelrtc_config.h"

namespace zelrtc {

class SignalingSink {
 public:
  virtual ~SignalingSink() {}
  virtual int IncomingHandshake(const std::string& userId, const std::string& peerId,
                                const std::string& userRouting, const std::string& callerRelayId,
                                const std::string& calledRelayId, const std::string& type,
                                const std::string& sdp, int peerNetworkOperator, int peerNatType,
                                int alwaysUseTcp, int reliableTransport, int encryptStream,
                                int disableP2P, std::vector<RelayNode>* relays,
                                const std::string& relayToken, int relayKeyIndex,
                                ZELRTC_MediaMetadata* remote, int count) = 0;
  virtual int SetEndpointInfo(unsigned int connectionId, const std::string& callerRelayId,
                              const std::string& calledRelayId) = 0;
  virtual int AddCandidates(const std::string& userId, const std::string& peerId,
                            const std::string& type, const std::string& candidates) = 0;
  virtual int UpdateTURN(const std::string& userId, const std::string& peerId,
                         const std::string& type, std::vector<RelayNode>* relays,
                         const std::string& token, int keyIndex) = 0;
  virtual void PostSignalingEvent(void* connection, int event, int code,
                                  const unsigned char* data, unsigned int length) = 0;
};

class SignalingExchange {
 public:
  enum { kOffer = 1, kAnswer = 2, kCandidates = 3, kTurn = 4 };

  explicit SignalingExchange(SignalingSink* sink);
  virtual ~SignalingExchange();

  void SetExternalSender(ZELRTC_SenderCb sender, ZELRTC_ExtGetterCb getter,
                         ZELRTC_ExtNotifierCb notifier, void* user);

  int SendOffer(unsigned int receipt, const std::string& peerId, const std::string& userRouting,
                const std::string& callerRelayId, const std::string& calledRelayId,
                const std::string& sdp, int peerNetworkOperator,
                const std::vector<RelayNode>* relays, const std::string& relayToken,
                int relayKeyIndex, const ZELRTC_MediaMetadata* meta, int count, bool p2pDisabled,
                bool alwaysTcp, std::vector<RelayNode>* sentRelays);
  int SendAnswer(const std::string& peerId, const std::string& userRouting,
                 const std::string& callerRelayId, const std::string& calledRelayId,
                 const std::string& sdp, const std::vector<RelayNode>* relays,
                 const ZELRTC_MediaMetadata* meta, int count);
  int SendCandidates(const std::string& peerId, const std::string& userRouting,
                     const std::string& candidates);
  int SendTURN(const std::string& peerId, const std::string& userRouting, int peerNetworkOperator,
               std::vector<RelayNode>* relays, const std::string& relayToken, int relayKeyIndex);
  int Post(unsigned char type, const char* text, unsigned int length, const std::string& peerId,
           const std::string& userRouting);

  int OnOffer(const char* text, unsigned int length, const std::string& userRouting,
              unsigned char useDomain, void* handle);
  int OnAnswer(const char* text, unsigned int length, void* handle);
  int OnCandidate(const char* text, unsigned int length, void* handle);
  int OnTURN(const char* text, unsigned int length, unsigned char useDomain, void* handle);
  int OnConfig(const std::string& services);
  int UpdateRelayList(const cJSON* item);
  int UpdateNatTraversalList(const cJSON* item);

  // Building blocks (public for tests).
  static void AddRelay(cJSON* array, const RelayNode& node);
  static void AddRelayList(const std::vector<RelayNode>& list, cJSON* object,
                           int peerNetworkOperator);
  static void AddRelayList(const std::vector<RelayNode>& list, cJSON* object);
  static void GetRelayList(const cJSON* object, std::vector<RelayNode>& list, bool log,
                           bool useDomain);
  static int AddMediaMetadata(cJSON* object, const ZELRTC_MediaMetadata* meta, int count);

 private:
  // Adds "extension" when the getter gives a text ("support_extension" is
  // added by the callers at its place in the key order).
  void AddExtension(cJSON* o, unsigned char type, const std::string& peerId);
  int Emit(cJSON* o, unsigned char type, const char* what, const std::string& peerId,
           const std::string& userRouting);
  // Common part of the four parsers; kind 4..7, event 6/7/8/15.
  int Parse(const char* text, unsigned int length, int kind, void* handle, cJSON** out,
            std::string* copy);

  SignalingSink* sink_;
  ZELRTC_SenderCb sender_ = nullptr;
  ZELRTC_ExtGetterCb getter_ = nullptr;
  ZELRTC_ExtNotifierCb notifier_ = nullptr;
  void* user_ = nullptr;
};

}  // namespace zelrtc
