// The exported ZELRTC_ functions: thin forwarders to the engine.
#include "zelrtc.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "dbg.h"
#include "ntop.h"
#include "tmr.h"
#include "zelrtc_config.h"
#include "zelrtc_connection_manager.h"
#include "zelrtc_dns_cache.h"
#include "zelrtc_ip_mapping.h"
#include "zelrtc_media_metadata.h"

using zelrtc::Config;
using zelrtc::RtcConnectionManager;

namespace zelrtc {
extern const char* const kZelrtcVersion;
}

namespace {
RtcConnectionManager* M() { return RtcConnectionManager::Instance(); }
}  // namespace

extern "C" {

ZELRTC_API int ZELRTC_Startup(const char* natTestServer, ZELRTC_LogHandler logHandler,
                              void* logUser, int priorityMode, int priority) {
  return M()->Startup(natTestServer, logHandler, logUser, priorityMode, priority);
}

ZELRTC_API int ZELRTC_Init(ZELRTC_IncomingCallCb incoming, ZELRTC_SenderCb sender,
                           ZELRTC_ExtGetterCb extGetter, ZELRTC_ExtNotifierCb extNotifier,
                           void* user) {
  return M()->AsynInitSignaling(incoming, sender, extGetter, extNotifier, user);
}

ZELRTC_API void ZELRTC_Cleanup(void) { M()->AsynUninit(); }

ZELRTC_API int ZELRTC_EngineStopped(void) { return M()->EngineStopped(); }

ZELRTC_API int ZELRTC_SetProperties(unsigned int property, const char* value) {
  M();  // the engine installs its hooks into the configuration
  return Config::Instance().SetProperty(property, value);
}

ZELRTC_API const char* ZELRTC_GetVersion(void) { return zelrtc::kZelrtcVersion; }

ZELRTC_API unsigned long long ZELRTC_GetTimestamp(void) { return zelrtc::tmr_unix_timestamp(); }

ZELRTC_API void ZELRTC_WriteLog(unsigned int level, const char* format, ...) {
  if (!format) return;
  const int lv = (level >= 1 && level <= 5) ? int(level) : 3;
  va_list ap;
  va_start(ap, format);
  zelrtc::dbg_console(lv, format, ap);
  va_end(ap);
  va_start(ap, format);
  zelrtc::dbg_file(lv, format, ap);
  va_end(ap);
}

ZELRTC_API void ZELRTC_ParseErrorCode(unsigned int code, unsigned short* high,
                                      unsigned short* low) {
  if (high) *high = static_cast<unsigned short>(code >> 16);
  if (low) *low = static_cast<unsigned short>(code & 0xffffu);
}

ZELRTC_API void* ZELRTC_PostAsynCall(void* timer, unsigned int delayMs, ZELRTC_TimerFn fn,
                                     void* arg) {
  return M()->PostAsynCall(timer, delayMs, fn, arg);
}

ZELRTC_API int ZELRTC_CancelAsynCall(void* timer) { return M()->CancelAsynCall(timer); }

ZELRTC_API int ZELRTC_DomainResolv(const char* host, char* ipv4, char* ipv6, int size) {
  if (!host || !ipv4 || !ipv6 || size < 40) return -1;
  return zelrtc::sa_domain_resolv(host, nullptr, ipv4, ipv6, size);
}

ZELRTC_API void ZELRTC_IterateDNSCache(ZELRTC_DnsVisitor visitor, void* user) {
  zelrtc::DnsCache::Instance()->Iterate(visitor, user);
}

ZELRTC_API void ZELRTC_CacheDomainResolution(const char* domain, const char* ip) {
  zelrtc::DnsCache::Instance()->Cache(domain ? domain : "", ip ? ip : "");
}

ZELRTC_API void ZELRTC_CacheBgpMapping(const char* bgpIp, const char* carrier1,
                                       const char* carrier2, const char* carrier3) {
  zelrtc::IpMapping::Instance()->Cache(bgpIp ? bgpIp : "", carrier1 ? carrier1 : "",
                                       carrier2 ? carrier2 : "", carrier3 ? carrier3 : "");
}

ZELRTC_API void ZELRTC_SetPayloadKeyWords(unsigned int word0, unsigned int word1) {
  Config::Instance().SetPayloadKeyWords(word0, word1);
}

ZELRTC_API void* ZELRTC_ConnectPeer(const char* peerId, const char* userRouting,
                                    ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                                    const char* relayList, const char* relayToken,
                                    int relayKeyIndex, void* user,
                                    const ZELRTC_MediaMetadata* local, int count,
                                    const ZELRTC_ConnectOptions* opts) {
  if (!opts) return nullptr;
  return M()->ConnectPeer(opts->networkMode, opts->remoteNetworkOperator, peerId, userRouting,
                          eventCb, dataCb, relayList, relayToken, relayKeyIndex, user, local,
                          count, opts->connectRelaysWithOffer != 0, opts->alwaysUseTcp != 0,
                          opts->useIspMappingRelay != 0);
}

ZELRTC_API void* ZELRTC_AnswerPeer(ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb, void* user,
                                   const ZELRTC_MediaMetadata* local, int count) {
  return M()->AnswerPeer(eventCb, dataCb, user, local, count);
}

ZELRTC_API int ZELRTC_DisconnectPeer(void* handle) { return M()->DisconnectPeer(handle); }

ZELRTC_API int ZELRTC_ParseOffer(void* handle, const char* text, int length,
                                 const char* userRouting, unsigned char useDomain) {
  if (!text || length <= 0) return -1;
  return M()->AsynParseOffer(handle, text, unsigned(length), userRouting, useDomain);
}

ZELRTC_API int ZELRTC_ParseAnswer(void* handle, const char* text, int length) {
  if (!text || length <= 0) return -1;
  return M()->AsynParseAnswer(handle, text, unsigned(length));
}

ZELRTC_API int ZELRTC_ParseCandidates(void* handle, const char* text, int length) {
  if (!text || length <= 0) return -1;
  return M()->AsynParseCandidates(handle, text, unsigned(length));
}

ZELRTC_API int ZELRTC_ParseTURN(void* handle, const char* text, int length,
                                unsigned char useDomain) {
  if (!text || length <= 0) return -1;
  return M()->AsynParseTURN(handle, text, unsigned(length), useDomain);
}

ZELRTC_API int ZELRTC_FindConnection(void* handle) {
  if (M()->FindConnection(handle)) return 1;
  if (M()->FindMulticast(handle)) return 2;
  return 0;
}

ZELRTC_API int ZELRTC_FindFirstConnection(const char* peerId) {
  if (!peerId) return 0;
  return M()->FindConnection(std::string(peerId));
}

ZELRTC_API int ZELRTC_GetCurrentNetworkMode(void* handle) {
  return M()->GetCurrentNetworkMode(handle);
}

ZELRTC_API int ZELRTC_GetNatType(void* handle, int* peerNat) {
  return M()->GetPeerNatType(handle, peerNat);
}

ZELRTC_API int ZELRTC_IsPNP(void* handle) { return M()->IsPNP(handle); }

ZELRTC_API int ZELRTC_ChangeRelayConnection(void* handle, unsigned char mode) {
  return M()->AsynChangeRelayConnection(handle, mode);
}

ZELRTC_API int ZELRTC_SetRelayMediaTransport(void* handle, unsigned char transport,
                                             unsigned char flag) {
  return M()->AsynSetRelayMediaTransport(handle, transport, flag);
}

ZELRTC_API int ZELRTC_UpdateRelayServers(void* handle, const char* list, const char* token,
                                         int keyIndex) {
  return M()->AsynUpdateRelayServers(handle, list, token, keyIndex);
}

ZELRTC_API int ZELRTC_GetRelayServer(void* handle, char* host, unsigned int hostSize,
                                     unsigned short* port, int* network) {
  unsigned short p = 0;
  int n = 0;
  const int r = M()->GetRelayServer(handle, host, hostSize, p, n);
  if (r == 0) {
    if (port) *port = p;
    if (network) *network = n;
  }
  return r;
}

ZELRTC_API int ZELRTC_OpenMediaChannel(void* handle, const ZELRTC_MediaMetadata* channels,
                                       int count, ZELRTC_ChannelResultCb cb, void* user) {
  return M()->AsynOpenMediaChannel(handle, channels, count, cb, user);
}

ZELRTC_API int ZELRTC_CloseMediaChannel(void* handle, const char* streamId) {
  return M()->AsynCloseMediaChannel(handle, streamId);
}

ZELRTC_API int ZELRTC_MediaMetadataChanged(void* handle, const ZELRTC_MediaMetadata* channel) {
  return M()->AsynMediaMetadataChanged(handle, channel);
}

ZELRTC_API int ZELRTC_GetMediaMetadata(void* handle, ZELRTC_RtpDirection direction,
                                       ZELRTC_MetadataCb cb, void* user) {
  return M()->AsynGetMediaMetadata(handle, direction, cb, user);
}

ZELRTC_API int ZELRTC_MediaControl(void* handle, const char* streamId, unsigned char command) {
  if (!streamId) return -1;
  return M()->AsynMediaControl(handle, streamId, command) < 0 ? -1 : 0;
}

ZELRTC_API int ZELRTC_SendData(void* handle, const unsigned char* data, int length,
                               unsigned char sendClass, const char* channelName) {
  if (!data || length <= 0) {
    if (!M()->FindConnection(handle)) return 13;
    return -1;
  }
  return M()->AsynSendData(handle, data, unsigned(length), sendClass, channelName, 0);
}

ZELRTC_API int ZELRTC_SendMediaPacket(void* handle, const char* streamId,
                                      const unsigned char* packet, unsigned int length,
                                      unsigned short headerLength, unsigned short trailerLength,
                                      int frameType, unsigned int timestamp) {
  if (frameType > 4) return -1;
  return M()->SendMediaPacket(handle, streamId, packet, length, headerLength, trailerLength,
                              frameType, timestamp, 0);
}

ZELRTC_API int ZELRTC_SendMediaPacketEx(void* handle, const char* streamId,
                                        const unsigned char* payload, unsigned int payloadLength,
                                        const unsigned char* header, unsigned short headerLength,
                                        const unsigned char* trailer, unsigned short trailerLength,
                                        int frameType, unsigned int timestamp) {
  if (frameType > 4) return -1;
  return M()->SendMediaPacket(handle, streamId, payload, payloadLength, header, headerLength,
                              trailer, trailerLength, frameType, timestamp, 0);
}

ZELRTC_API int ZELRTC_IsBufferFull(void* handle) { return M()->IsBufferFull(handle, 0); }

// ---- multicast ---------------------------------------------------------------

ZELRTC_API void* ZELRTC_OpenMulticast(const char* server, unsigned short port, const char* token,
                                      int keyIndex, ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                                      void* user, unsigned char alwaysTcp,
                                      unsigned char useIpMapping) {
  return M()->OpenMulticast(server, port, token, keyIndex, eventCb, dataCb, user, alwaysTcp != 0,
                            useIpMapping != 0);
}

ZELRTC_API int ZELRTC_CloseMulticast(void* handle) {
  if (!M()->FindMulticast(handle)) return 0;
  return M()->CloseMulticast(handle);
}

ZELRTC_API int ZELRTC_RedirectMulticast(void* handle, const char* server, unsigned short port,
                                        const char* token, int keyIndex, unsigned char alwaysTcp,
                                        unsigned char useIpMapping) {
  return M()->AsynRedirectMulticast(handle, server, port, token, keyIndex, alwaysTcp != 0,
                                    useIpMapping != 0);
}

ZELRTC_API int ZELRTC_Publish(void* handle, const ZELRTC_MediaMetadata* channel,
                              const char* userName, const char* password, const char* profile) {
  return M()->AsynPublish(handle, channel, userName, password, profile);
}

ZELRTC_API int ZELRTC_Unpublish(void* handle, const char* streamId) {
  return M()->AsynUnpublish(handle, streamId);
}

ZELRTC_API void* ZELRTC_Subscribe(void* unused, const char* url, ZELRTC_EventCb eventCb,
                                  ZELRTC_DataCb dataCb, void* user) {
  return M()->AsynSubscribe(unused, url, eventCb, dataCb, user);
}

ZELRTC_API int ZELRTC_Unsubscribe(void* handle, const char* streamId) {
  return M()->AsynUnsubscribe(handle, streamId);
}

ZELRTC_API int ZELRTC_MulticastSendData(void* handle, const unsigned char* data, int length,
                                        unsigned char sendClass, const char* channelName) {
  if (!data || length <= 0) return M()->FindMulticast(handle) ? -1 : 13;
  return M()->AsynSendData(handle, data, unsigned(length), sendClass, channelName, 1);
}

ZELRTC_API int ZELRTC_MulticastSendMediaPacket(void* handle, const char* streamId,
                                               const unsigned char* packet, unsigned int length,
                                               unsigned short headerLength,
                                               unsigned short trailerLength, int frameType,
                                               unsigned int timestamp) {
  if (frameType > 4) return -1;
  return M()->SendMediaPacket(handle, streamId, packet, length, headerLength, trailerLength,
                              frameType, timestamp, 1);
}

ZELRTC_API int ZELRTC_MulticastSendMediaPacketEx(
    void* handle, const char* streamId, const unsigned char* payload, unsigned int payloadLength,
    const unsigned char* header, unsigned short headerLength, const unsigned char* trailer,
    unsigned short trailerLength, int frameType, unsigned int timestamp) {
  if (frameType > 4) return -1;
  return M()->SendMediaPacket(handle, streamId, payload, payloadLength, header, headerLength,
                              trailer, trailerLength, frameType, timestamp, 1);
}

ZELRTC_API int ZELRTC_MulticastIsBufferFull(void* handle) { return M()->IsBufferFull(handle, 1); }

}  // extern "C"
