#pragma once
/*
 * libzelrtc: real-time connectivity between peers, a flat C interface.
 *
 * One engine thread ("engineLoop") runs every socket, timer and connection of
 * the library. The host may call any function from any thread; functions that
 * change connection state queue their work for the engine thread and return
 * at once, their outcome arrives later through the callbacks. All callbacks of
 * connections, timers and queued work run on the engine thread (the log
 * handler runs on whichever thread logs).
 *
 * Calling order: ZELRTC_SetProperties (user id first; log settings before
 * Startup) -> ZELRTC_Startup -> ZELRTC_Init -> connections, signalling texts,
 * media and data -> ZELRTC_DisconnectPeer / ZELRTC_CloseMulticast (wait for
 * event 15) -> ZELRTC_Cleanup.
 *
 * Handles. Connection and timer handles are opaque values made from counters
 * that never repeat within a process; they are not addresses. A handle whose
 * connection has been closed never names another connection later. Peer and
 * multicast handles stay below 2^31, so ZELRTC_FindFirstConnection can return
 * one in an int without loss: cast it back with (void*)(intptr_t)value.
 *
 * Result codes: 0 success, -1 refused arguments, 13 handle not found,
 * 16 send queue full. Status codes in events are kind << 16 | reason
 * (ZELRTC_ParseErrorCode splits them).
 */

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define ZELRTC_API __attribute__((visibility("default")))
#else
#define ZELRTC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Public records and values ------------------------------------------ */

#pragma pack(push, 1)
/* Description of one media channel: packed, little-endian, 68 bytes. */
typedef struct ZELRTC_MediaMetadata {
  int32_t audioCodec;      /* 1 PCMA, 2 PCMU, 3 AAC ("mpeg4-generic"); other: none */
  int32_t audioBitrate;
  uint32_t audioFreq;
  uint8_t audioChannels;
  uint8_t audioPt;
  int8_t audioEnable;
  int32_t videoCodec;      /* 1 H264, 2 H265; other: none */
  int32_t videoBitrate;
  uint8_t videoPt;
  int8_t videoEnable;
  uint32_t ssrc;
  uint8_t direction;       /* a ZELRTC_RtpDirection value */
  char streamId[36];       /* zero-terminated; the channel's name and key */
  int8_t streamChannel;
  uint8_t streamType;      /* carried unchanged; 255 is treated apart */
} ZELRTC_MediaMetadata;

/* Last argument of ZELRTC_ConnectPeer. */
typedef struct ZELRTC_ConnectOptions {
  int32_t networkMode;            /* 0 automatic (P2P with relay), 1 P2P only, 2 relay only */
  int32_t remoteNetworkOperator;  /* the peer's operator code (1..3 carriers, 4 BGP, 127 unknown) */
  uint8_t connectRelaysWithOffer; /* connect the relays named in the offer at once */
  uint8_t alwaysUseTcp;           /* relay media over TCP */
  uint8_t useIspMappingRelay;     /* relay addresses may be mapped to a carrier's */
} ZELRTC_ConnectOptions;
#pragma pack(pop)

typedef enum ZELRTC_RtpDirection {
  ZELRTC_RTP_RECV = 0, /* a channel this side receives */
  ZELRTC_RTP_SEND = 1  /* a channel this side sends */
} ZELRTC_RtpDirection;

typedef enum ZELRTC_NatType {
  ZELRTC_NAT_UNKNOWN = 0,         /* not detected yet */
  ZELRTC_NAT_FULL_CONE = 1,       /* also an open address without firewall */
  ZELRTC_NAT_RESTRICTED = 2,
  ZELRTC_NAT_PORT_RESTRICTED = 3,
  ZELRTC_NAT_SYMMETRIC = 4,       /* also an open address behind a firewall */
  ZELRTC_NAT_UDP_BLOCKED = 5
} ZELRTC_NatType;

/* Events of the event callback (code 0 and no data unless stated). */
enum {
  ZELRTC_EVENT_SETUP = 0,           /* first event of a connection */
  ZELRTC_EVENT_CONNECTED = 1,       /* media can flow; once until event 6 */
  ZELRTC_EVENT_TIMEOUT = 2,         /* open time-out */
  ZELRTC_EVENT_SHUTDOWN = 3,        /* the connection shuts itself down; once */
  ZELRTC_EVENT_P2P_PUNCHED = 4,
  ZELRTC_EVENT_RELAY_CONNECTING = 5,
  ZELRTC_EVENT_RELAY_LOST = 6,      /* code: kind 3 code or 0 */
  ZELRTC_EVENT_RELAY_TCP_UP = 7,
  ZELRTC_EVENT_LOGIN_OK = 8,
  ZELRTC_EVENT_LOGIN_FAILED = 9,    /* code: the server's code, 0x30006 or 0x30012 */
  ZELRTC_EVENT_TRANSPORT_CHANGED = 10,
  ZELRTC_EVENT_TO_P2P = 11,
  ZELRTC_EVENT_TO_RELAY = 12,
  ZELRTC_EVENT_MEDIA_TCP = 13,
  ZELRTC_EVENT_MEDIA_UDP = 14,
  ZELRTC_EVENT_DESTROYED = 15,      /* last event; the handle is dead afterwards */
  ZELRTC_EVENT_STATE = 16,          /* data: state JSON text */
  ZELRTC_EVENT_SERVER_UNREACHED = 17, /* data: "host:port" */
  ZELRTC_EVENT_LOGIN_UNANSWERED = 18, /* data: "host:port" */
  ZELRTC_EVENT_PEER_NAT = 19,       /* data: 4 bytes, the new ZELRTC_NatType */
  ZELRTC_EVENT_CONNECT_FAILED = 20, /* code 0x30000 | errno; data "host:port" */
  ZELRTC_EVENT_PUBLISH = 21,        /* multicast; data: stream id */
  ZELRTC_EVENT_SUBSCRIBE = 22,      /* multicast; data: stream id */
  ZELRTC_EVENT_DATA_LOST = 23       /* reliable data over P2P given up without a relay;
                                       code: the message's length; data: none */
};

/* Kinds of the data callback. */
enum {
  ZELRTC_DATA_FRAME = 0,          /* received data or media frame */
  ZELRTC_DATA_CHANNEL = 1,        /* channel announced by the peer (one record) */
  ZELRTC_DATA_MEDIA_CONTROL = 2,  /* media control JSON from the peer */
  ZELRTC_DATA_KEYFRAME = 3,       /* key frame wanted (at most every 2000 ms) */
  ZELRTC_DATA_STATISTICS = 4,     /* statistics JSON */
  ZELRTC_DATA_SSRC = 5,           /* new SSRC, 4 bytes */
  ZELRTC_DATA_QOS = 6,            /* QoS record, 64 bytes */
  ZELRTC_DATA_FIRST_VIDEO = 7     /* first video RTP packet of a channel */
};

/* Numbered properties of ZELRTC_SetProperties that have a name here. */
enum {
  ZELRTC_PROP_ALLOW_LOOPBACK_PEERS = 56 /* allow-loopback-peers, see ZELRTC_SetProperties */
};

/* Function results. */
enum {
  ZELRTC_OK = 0,
  ZELRTC_REFUSED = -1,
  ZELRTC_NOT_FOUND = 13,
  ZELRTC_BUSY = 16
};

/* ---- Callbacks ----------------------------------------------------------- */

typedef void (*ZELRTC_EventCb)(void* handle, int event, int code, const unsigned char* data,
                               unsigned int length, void* user);
typedef void (*ZELRTC_DataCb)(void* handle, const char* streamId, int kind,
                              const unsigned char* data, unsigned int length, void* user);
/* Incoming offer: accept by returning ZELRTC_AnswerPeer(...), reject with NULL. */
typedef void* (*ZELRTC_IncomingCallCb)(const char* peerId, const char* routing, void* user);
/* Deliver a signalling text to the peer: type 1 offer, 2 answer, 3 candidates,
 * 4 TURN. The text is released when the callback returns; copy it. */
typedef void (*ZELRTC_SenderCb)(unsigned char type, const char* text, unsigned int length,
                                const char* peerId, const char* routing, void* user);
/* This side's extension text for an offer (1) or answer (2): fill buffer
 * (size 1024, zero-filled) and return 0 to send it. */
typedef int (*ZELRTC_ExtGetterCb)(unsigned char type, const char* peerId, char* buffer,
                                  unsigned int size, void* user);
/* The peer's extension data from an offer (1) or answer (2); routing is NULL
 * for an answer, extension NULL when absent. */
typedef void (*ZELRTC_ExtNotifierCb)(unsigned char type, const char* peerId, const char* routing,
                                     unsigned char supported, const char* extension, void* user);
typedef void (*ZELRTC_ChannelResultCb)(const char* streamId, int result, void* user);
/* records are valid only during the call */
typedef void (*ZELRTC_MetadataCb)(const ZELRTC_MediaMetadata* records, int count, void* user);
typedef void (*ZELRTC_TimerFn)(void* arg);
/* Any thread. A handler that logs through the library is not re-entered:
 * lines logged from inside the handler are dropped. */
typedef void (*ZELRTC_LogHandler)(int level, const char* text, int length, void* user);
typedef void (*ZELRTC_DnsVisitor)(const char* domain, const char* address, bool last, void* user);

/* ---- Life cycle and utilities ------------------------------------------ */

/* Starts the engine thread; blocks until its loop is up (at most 10 s).
 * priorityMode 1: highest priority; else priority > 0: above normal. Raising
 * the priority is best effort. 0, or -1 when already running or the engine
 * could not start. */
ZELRTC_API int ZELRTC_Startup(const char* natTestServer, ZELRTC_LogHandler logHandler,
                              void* logUser, int priorityMode, int priority);
/* Queued (type 1). -1 when the engine does not run or no user id is set. */
ZELRTC_API int ZELRTC_Init(ZELRTC_IncomingCallCb incoming, ZELRTC_SenderCb sender,
                           ZELRTC_ExtGetterCb extGetter, ZELRTC_ExtNotifierCb extNotifier,
                           void* user);
/* Stops everything and waits for the engine thread to end. Called on the
 * engine thread (inside a callback) it logs an error and returns at once. */
ZELRTC_API void ZELRTC_Cleanup(void);
/* 1 while the engine thread runs (the name is historical), else 0. */
ZELRTC_API int ZELRTC_EngineStopped(void);
/* Property 0..56; -1 for a null value or a number above 56.
 * 56 (ZELRTC_PROP_ALLOW_LOOPBACK_PEERS), allow-loopback-peers: "1" on, "0"
 * off (the default). On, the peers may run on this host: an address of this
 * host a peer names (loopback, 127.0.0.0/8, any address this host's
 * interfaces hold or a local route gives this host when it is named) is
 * checked for P2P, and a relay the
 * peer names there (in its offer, its TURN message or a relay change) is
 * dialled. Off, no check goes to one and no such relay is dialled, whatever
 * the peer's messages say (they would reach this host's own services); the
 * relays the host gives are dialled as they are. For tests and demos whose
 * peers all run on one host. */
ZELRTC_API int ZELRTC_SetProperties(unsigned int property, const char* value);
ZELRTC_API const char* ZELRTC_GetVersion(void);
/* Wall clock, milliseconds since 1970-01-01 UTC. */
ZELRTC_API unsigned long long ZELRTC_GetTimestamp(void);
/* Levels 1..5 kept; any other level is written as 3. */
ZELRTC_API void ZELRTC_WriteLog(unsigned int level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
ZELRTC_API void ZELRTC_ParseErrorCode(unsigned int code, unsigned short* high, unsigned short* low);
/* Queued (type 21). Runs fn(arg) once on the engine thread after delayMs.
 * timer NULL makes a new handle; posting a handle again restarts it; only a
 * cancel frees it. Unknown (cancelled or made-up) handles are ignored: NULL. */
ZELRTC_API void* ZELRTC_PostAsynCall(void* timer, unsigned int delayMs, ZELRTC_TimerFn fn,
                                     void* arg);
/* Queued (type 21). 0; -1 for NULL or a handle that is not live. */
ZELRTC_API int ZELRTC_CancelAsynCall(void* timer);
/* -1 for a null pointer or size < 40; 0; 101 when the name did not resolve.
 * Blocks the calling thread for the lookup. */
ZELRTC_API int ZELRTC_DomainResolv(const char* host, char* ipv4, char* ipv6, int size);
ZELRTC_API void ZELRTC_IterateDNSCache(ZELRTC_DnsVisitor visitor, void* user);
ZELRTC_API void ZELRTC_CacheDomainResolution(const char* domain, const char* ip);
ZELRTC_API void ZELRTC_CacheBgpMapping(const char* bgpIp, const char* carrier1,
                                       const char* carrier2, const char* carrier3);
/* Extension of this library, beside the functions of the interface (a host
 * written for the interface never needs it): the two fixed words of the media
 * payload key (default 0x5A454C31, 0x52544331). Every end that must talk to
 * another uses the same pair. The payload cipher hides parameter sets from a
 * casual look only; it is no secrecy against an observer of the path. */
ZELRTC_API void ZELRTC_SetPayloadKeyWords(unsigned int word0, unsigned int word1);

/* ---- Peer connections ---------------------------------------------------- */

/* Handle at once, start queued (type 2). NULL when no user id is set, the
 * peer id is null, empty or longer than 64 bytes, or opts is null. */
ZELRTC_API void* ZELRTC_ConnectPeer(const char* peerId, const char* userRouting,
                                    ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                                    const char* relayList, const char* relayToken,
                                    int relayKeyIndex, void* user,
                                    const ZELRTC_MediaMetadata* local, int count,
                                    const ZELRTC_ConnectOptions* opts);
/* Inside the incoming-call callback. NULL when no user id is set. */
ZELRTC_API void* ZELRTC_AnswerPeer(ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb, void* user,
                                   const ZELRTC_MediaMetadata* local, int count);
ZELRTC_API int ZELRTC_DisconnectPeer(void* handle);                                  /* Q3 */
/* The four parse functions: queued (14..17); -1 for a null text or length 0.
 * The handle is only handed back with failure events. */
ZELRTC_API int ZELRTC_ParseOffer(void* handle, const char* text, int length,
                                 const char* userRouting, unsigned char useDomain);
ZELRTC_API int ZELRTC_ParseAnswer(void* handle, const char* text, int length);
ZELRTC_API int ZELRTC_ParseCandidates(void* handle, const char* text, int length);
ZELRTC_API int ZELRTC_ParseTURN(void* handle, const char* text, int length,
                                unsigned char useDomain);
/* 1 live peer connection, 2 live multicast connection, 0 neither. */
ZELRTC_API int ZELRTC_FindConnection(void* handle);
/* The first peer connection (oldest first) with this peer id, as an int; 0 none. */
ZELRTC_API int ZELRTC_FindFirstConnection(const char* peerId);
/* 1 P2P; 2 relay; -1 not on P2P while the network mode is 1; 13 not found. */
ZELRTC_API int ZELRTC_GetCurrentNetworkMode(void* handle);
/* The local NAT type; with a handle *peerNat receives the peer's (0 when not found). */
ZELRTC_API int ZELRTC_GetNatType(void* handle, int* peerNat);
ZELRTC_API int ZELRTC_IsPNP(void* handle);
ZELRTC_API int ZELRTC_ChangeRelayConnection(void* handle, unsigned char mode);       /* Q12 */
ZELRTC_API int ZELRTC_SetRelayMediaTransport(void* handle, unsigned char transport,
                                             unsigned char flag);                    /* Q13 */
/* Q10. With NULL the library-wide list, token and key index are set at once.
 * -1 for a null list or token, or when ZELRTC_Init has not run yet. */
ZELRTC_API int ZELRTC_UpdateRelayServers(void* handle, const char* list, const char* token,
                                         int keyIndex);
/* 0, or 13 when not found or there is no active relay. */
ZELRTC_API int ZELRTC_GetRelayServer(void* handle, char* host, unsigned int hostSize,
                                     unsigned short* port, int* network);

/* ---- Media channels and sending ------------------------------------------ */

ZELRTC_API int ZELRTC_OpenMediaChannel(void* handle, const ZELRTC_MediaMetadata* channels,
                                       int count, ZELRTC_ChannelResultCb cb, void* user); /* Q7 */
ZELRTC_API int ZELRTC_CloseMediaChannel(void* handle, const char* streamId);          /* Q8 */
ZELRTC_API int ZELRTC_MediaMetadataChanged(void* handle, const ZELRTC_MediaMetadata* channel); /* Q19 */
ZELRTC_API int ZELRTC_GetMediaMetadata(void* handle, ZELRTC_RtpDirection direction,
                                       ZELRTC_MetadataCb cb, void* user);             /* Q20 */
/* Commands: 0 start, 1 stop, 2 pause, 3 resume, 4 stamp timing. Q18. */
ZELRTC_API int ZELRTC_MediaControl(void* handle, const char* streamId, unsigned char command);
/* sendClass 0/1: into the send queue (0, 16 full, -1 no data or longer than
 * 64 MiB, 13 not found or the pending error); above 1: copied and queued ahead
 * (type 11): 0, 13 not found, -1 longer than 64 MiB, 16 while 64 such messages
 * of the connection (or 64 MiB of all connections) wait to be sent. A message
 * up to 64 MiB goes over P2P and over the relay alike. Nothing accepted is
 * dropped later, except when its connection closes. */
ZELRTC_API int ZELRTC_SendData(void* handle, const unsigned char* data, int length,
                               unsigned char sendClass, const char* channelName);
/* frameType 0 non-frame, 1-3 video, 4 audio; above 4 gives -1. */
ZELRTC_API int ZELRTC_SendMediaPacket(void* handle, const char* streamId,
                                      const unsigned char* packet, unsigned int length,
                                      unsigned short headerLength, unsigned short trailerLength,
                                      int frameType, unsigned int timestamp);
ZELRTC_API int ZELRTC_SendMediaPacketEx(void* handle, const char* streamId,
                                        const unsigned char* payload, unsigned int payloadLength,
                                        const unsigned char* header, unsigned short headerLength,
                                        const unsigned char* trailer, unsigned short trailerLength,
                                        int frameType, unsigned int timestamp);
ZELRTC_API int ZELRTC_IsBufferFull(void* handle);

/* ---- Multicast ---- */

ZELRTC_API void* ZELRTC_OpenMulticast(const char* server, unsigned short port, const char* token,
                                      int keyIndex, ZELRTC_EventCb eventCb, ZELRTC_DataCb dataCb,
                                      void* user, unsigned char alwaysTcp,
                                      unsigned char useIpMapping);
ZELRTC_API int ZELRTC_CloseMulticast(void* handle);
ZELRTC_API int ZELRTC_RedirectMulticast(void* handle, const char* server, unsigned short port,
                                        const char* token, int keyIndex, unsigned char alwaysTcp,
                                        unsigned char useIpMapping);
ZELRTC_API int ZELRTC_Publish(void* handle, const ZELRTC_MediaMetadata* channel,
                              const char* userName, const char* password, const char* profile);
ZELRTC_API int ZELRTC_Unpublish(void* handle, const char* streamId);
/* url: zrtc://[user[:pwd]@]host:port[/path]?token=..&key=..&streamId=..[&transport=tcp][&bgp=1] */
ZELRTC_API void* ZELRTC_Subscribe(void* unused, const char* url, ZELRTC_EventCb eventCb,
                                  ZELRTC_DataCb dataCb, void* user);
ZELRTC_API int ZELRTC_Unsubscribe(void* handle, const char* streamId);
ZELRTC_API int ZELRTC_MulticastSendData(void* handle, const unsigned char* data, int length,
                                        unsigned char sendClass, const char* channelName);
ZELRTC_API int ZELRTC_MulticastSendMediaPacket(void* handle, const char* streamId,
                                               const unsigned char* packet, unsigned int length,
                                               unsigned short headerLength,
                                               unsigned short trailerLength, int frameType,
                                               unsigned int timestamp);
ZELRTC_API int ZELRTC_MulticastSendMediaPacketEx(
    void* handle, const char* streamId, const unsigned char* payload, unsigned int payloadLength,
    const unsigned char* header, unsigned short headerLength, const unsigned char* trailer,
    unsigned short trailerLength, int frameType, unsigned int timestamp);
ZELRTC_API int ZELRTC_MulticastIsBufferFull(void* handle);

#ifdef __cplusplus
}
#endif
