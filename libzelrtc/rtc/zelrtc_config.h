#pragma once
// zelrtc::Config: the process-wide settings of the library.
//
// The host sets most values with the numbered properties 0..56
// (SetProperty, exported as ZELRTC_SetProperties); the engine, the NAT
// detector and the signalling exchange write the discovered ones. Any thread
// may read and write: scalars are atomics, and texts and lists sit behind one
// lock with getters that return copies.
//
// Actions that reach the engine (NAT test start, queued relay assignment,
// feature update, signalling events, services text) go through hooks that
// the connection manager installs; without them (a Config on its own, as in
// tests) those actions do nothing and the relay list is parsed at once.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zelrtc {

struct RelayNode {
  std::string host;
  uint16_t port = 0;
  uint16_t network = 1;
  // The address a peer gave for a host name (its "domain" hint): dialled for
  // this node only, never put into the shared DNS cache.
  std::string address;
  // Named by the peer (its offer, TURN message or relay change), not given by
  // the host: dialled only where a P2P check may go.
  bool peerNamed = false;
  bool operator==(const RelayNode& o) const {
    return host == o.host && port == o.port && network == o.network;
  }
};

// One local interface address (filled by GatherNicList).
struct LocalNIC {
  std::string name;
  std::string address;
  uint16_t family = 0;
};

struct ConfigHooks {
  // StartNatTest(queued); returns 0.
  int (*startNatTest)(bool queued) = nullptr;
  // AsynAssignRelayServers(text): queued while the engine runs, else parsed.
  int (*assignRelays)(const std::string& text) = nullptr;
  // AsynUpdateFeature(): the feature text changed.
  void (*updateFeature)() = nullptr;
  // PostSignalingEvent(connection, event, code, data, length).
  void (*postSignalingEvent)(void* conn, int event, int code, const unsigned char* data,
                             unsigned int length) = nullptr;
  // UpdateServices(text).
  int (*updateServices)(const std::string& text) = nullptr;
};

class Config {
 public:
  static Config& Instance();

  // The longest user or peer id accepted: ids travel in one-byte TLV lengths.
  static const size_t kMaxIdLength = 64;
  static const unsigned kPropertyCount = 57;

  void SetHooks(const ConfigHooks& hooks);

  // ZELRTC_SetProperties: -1 for a null value or a number above 56.
  int SetProperty(unsigned int property, const char* value);

  // Identity and logging.
  int SetUserId(const std::string& id);
  bool HasUserId() const;
  std::string GetUserId() const;
  int SetLogLevel(const std::string& name);
  int GetLogLevel() const { return logLevel_.load(); }
  int SetLogPath(const std::string& dir);
  std::string GetLogPath() const;

  // NAT.
  int SetNatTestServer(const std::string& text, bool onlyStore);
  std::string GetNatTestServer() const;
  int SetNatTraversalServer(const std::string& text);
  std::string GetNatTraversalIP() const;
  uint16_t GetNatTraversalPort() const { return natTraversalPort_.load(); }
  void SetNatType(int type);
  int GetNatType() const { return natType_.load(); }
  bool UnknowNatType() const {
    const int t = natType_.load();
    return t == 0 || t == 5;
  }
  void NotifyNatChanged();
  void SetNicList(const std::vector<LocalNIC>& list);
  std::vector<LocalNIC> GetNicList() const;
  bool NotEnumNetworkAdapters() const;
  void SetSecondWanIP(const std::string& ip);
  std::string GetSecondWanIP() const;
  // Property 56, allow-loopback-peers (off by default): the peers of this
  // endpoint may run on this host, so an address of this host that a peer
  // names as a candidate is checked, and a relay it names there is dialled:
  // a loopback one (127.0.0.0/8), one the kernel routes the datagram or
  // connection to this host as it will leave (HostAddresses: its interface
  // addresses, local and anycast routes, policy rules on its protocol,
  // ports, source, mark, interface and type of service) or one of the
  // interface list (GetNicList). Off,
  // no hole-punch check, port-prediction probe, answer to a request or
  // connect to a relay the peer named ever goes to one, whatever the peer's
  // messages say (as ICE leaves loopback out of its candidates, RFC 8445
  // 5.1.1.1): it would reach this host's own services. The host's own relays
  // are dialled as they are. For tests and demos whose peers all run on one
  // host.
  bool AllowLoopbackPeers() const { return loopbackPeers_.load(); }

  // Network, relays.
  int GetP2pNetworkMode() const { return p2pNetworkMode_.load(); }
  int SetNetworkOperator(int op);
  int GetNetworkOperator() const { return networkOperator_.load(); }
  int SetRelayAccessToken(const std::string& token);
  std::string GetRelayAccessToken() const;
  int SetRelayAccessKeyIndex(unsigned int index);
  int GetRelayAccessKeyIndex() const { return relayKeyIndex_.load(); }
  int GetAutoTransportRule() const { return autoTransportRule_.load(); }
  int GetAutoTransportThreshold() const { return autoTransportThreshold_.load(); }
  bool PreferredUdpTransport() const { return preferUdp_.load(); }
  bool AssignedRelayServer() const { return relayAssigned_.load(); }
  // Parses a relay list text into list; the Config's own list when list is null.
  int AssignRelayServer(const std::string& text, std::vector<RelayNode>* list);
  std::vector<RelayNode> GetRelayList() const;
  void SetRelayList(const std::vector<RelayNode>& list);
  bool BgpRelayActived() const { return bgpRelay_.load(); }
  bool EnableUseIspIpMapping() const { return ispMapping_.load(); }
  void SetServices(const std::string& text);

  // Transport switches.
  bool EnableNackByTCP() const { return nackTcp_.load(); }
  bool EnableAckByTCP() const { return ackTcp_.load(); }
  bool EnableRetransmitByTCP() const { return retransmitTcp_.load(); }
  bool EnableAlwaysUseTcpTransport() const { return alwaysTcp_.load(); }
  bool EnableRtpPacer() const { return pacer_.load(); }
  bool EnableVideoEncryption() const { return videoEncryption_.load(); }
  bool EnableDelayedP2P() const { return delayedP2P_.load(); }
  bool EnableStatRtpLossrate() const { return statLoss_.load(); }

  // RTP tunables.
  uint32_t GetRtpFeedbackInterval() const { return rtpFeedbackInterval_.load(); }
  uint32_t GetRtpNackInterval() const { return rtpNackInterval_.load(); }
  uint32_t GetRtpNackMaxCount() const { return rtpNackMax_.load(); }
  uint32_t GetAudioRtpCachePackets() const { return audioCache_.load(); }
  uint32_t GetVideoRtpCachePackets() const { return videoCache_.load(); }
  uint32_t GetRtpDemuxerJitterBufferDelay() const { return jitterDelay_.load(); }
  uint32_t GetMaxsizePerRtpPacket() const { return maxRtpPacket_.load(); }
  uint32_t GetRtpPacerQueueThreshold() const { return pacerThreshold_.load(); }
  uint32_t GetRtpPreCacheMaxSize() const { return preCacheMax_.load(); }
  uint32_t GetRtpTimebase() const { return rtpTimebase_.load(); }
  uint32_t GetStallingSensitivity() const { return stalling_.load(); }
  uint32_t GetExplicitBandwidth() const { return explicitBandwidth_.load(); }
  uint32_t GetMinVideoBitrate() const { return minBitrate_.load(); }
  uint32_t GetMaxVideoBitrate() const { return maxBitrate_.load(); }
  uint32_t GetInitialVideoBitrate() const { return initBitrate_.load(); }
  int SetVideoBitrateRange(const std::string& text);

  // Queues, buffers.
  uint32_t GetSendQueueSize() const { return sendQueueSize_.load(); }
  uint32_t GetSendQueueParticleSize() const { return particleSize_.load(); }
  uint32_t GetSendQueueParticleSpaceThreshold() const { return particleThreshold_.load(); }
  uint32_t GetNoReadableDataDurationThreshold() const { return noReadable_.load(); }
  uint32_t GetTcpRecvBufferSize() const { return tcpRecvBuffer_.load(); }
  uint32_t GetTcpSocketSndBufSize() const { return tcpSndBuf_.load(); }
  uint32_t GetTcpSocketRcvBufSize() const { return tcpRcvBuf_.load(); }
  uint32_t GetUdpSocketSndBufSize() const { return udpSndBuf_.load(); }
  uint32_t GetUdpSocketRcvBufSize() const { return udpRcvBuf_.load(); }
  uint32_t GetReliableTransmissionSndBufSize() const { return reliableSndBuf_.load(); }
  uint32_t GetMempoolMaxBytes() const { return mempoolMax_.load(); }
  uint32_t GetMempoolScalableThreshold() const { return mempoolThreshold_.load(); }

  // Time-outs (ms).
  uint64_t GetIceGatherTimeout() const { return iceGather_.load(); }
  uint64_t GetRtcOpenTimeout() const { return rtcOpen_.load(); }
  uint64_t GetP2PTimeout() const { return p2pTimeout_.load(); }
  uint64_t GetP2PDataTimeout() const { return p2pDataTimeout_.load(); }
  uint64_t GetRelayUdpDataTimeout() const { return relayUdpData_.load(); }

  // Port prediction.
  uint32_t GetCollisionSampleSize() const { return collisionSample_.load(); }
  uint32_t GetCollisionThreshold() const { return collisionThreshold_.load(); }
  uint32_t GetCollisionSockets() const { return collisionSockets_.load(); }

  // Feature text.
  int SetFeature(const std::string& text);
  std::string GetFeature() const;

  // The two fixed words of the media payload key (settings; same defaults everywhere).
  void SetPayloadKeyWords(uint32_t w0, uint32_t w1);
  uint32_t GetPayloadKeyWord0() const { return keyWord0_.load(); }
  uint32_t GetPayloadKeyWord1() const { return keyWord1_.load(); }

  // Back to the defaults (tests only).
  void ResetForTests();

 private:
  Config();
  ~Config();
  void Defaults();

  mutable std::mutex textLock_;
  ConfigHooks hooks_;
  bool hasUserId_ = false;
  std::string userId_;
  std::string logPath_;
  std::string natTestServer_;
  std::string natTraversalIp_;
  std::string secondWanIp_;
  std::string relayToken_;
  std::string feature_;
  std::vector<RelayNode> relayList_;
  std::vector<LocalNIC> nicList_;

  std::atomic<int> logLevel_;
  std::atomic<uint16_t> natTraversalPort_;
  std::atomic<int> natType_;
  std::atomic<int> p2pNetworkMode_;
  std::atomic<int> networkOperator_;
  std::atomic<int> relayKeyIndex_;
  std::atomic<int> autoTransportRule_;
  std::atomic<int> autoTransportThreshold_;
  std::atomic<bool> preferUdp_, relayAssigned_, bgpRelay_, ispMapping_, nackTcp_, ackTcp_,
      retransmitTcp_, alwaysTcp_, pacer_, videoEncryption_, delayedP2P_, statLoss_, loopbackPeers_;
  std::atomic<uint32_t> rtpFeedbackInterval_, rtpNackInterval_, rtpNackMax_, audioCache_,
      videoCache_, sendQueueSize_, particleSize_, particleThreshold_, noReadable_,
      tcpRecvBuffer_, tcpSndBuf_, tcpRcvBuf_, udpSndBuf_, udpRcvBuf_, reliableSndBuf_,
      collisionSample_, collisionThreshold_, collisionSockets_, jitterDelay_, maxRtpPacket_,
      pacerThreshold_, preCacheMax_, rtpTimebase_, stalling_, explicitBandwidth_, minBitrate_,
      maxBitrate_, initBitrate_, mempoolMax_, mempoolThreshold_;
  std::atomic<uint64_t> iceGather_, rtcOpen_, p2pTimeout_, p2pDataTimeout_, relayUdpData_;
  std::atomic<uint32_t> keyWord0_, keyWord1_;
};

}  // namespace zelrtc
