#pragma once
/*
 * libzelrtc: the IoT signalling link, a flat C interface.
 *
 * The link connects this process, in one of two roles, to the access server
 * of an IoT platform over one framed TCP connection:
 *   role 1 (device): logs in with its serial number, receives messages from
 *                    apps (event 9) and sends messages to apps;
 *   role 2 (app):    logs in with its client id, sends messages to devices
 *                    and receives their messages (event 10).
 * Both roles exchange peer messages (event 16), receive platform messages
 * (event 11) and send reports.
 *
 * Calling order: ZELRTC_SetProperties / VOVARE_SetProperties (access address,
 * ids, token, key index) -> ZELRTC_Startup -> VOVARE_Connect -> events 1, 3,
 * 4 -> sends -> VOVARE_Close -> ZELRTC_Cleanup.
 *
 * Threads. Every export may be called from any thread. All exports except
 * VOVARE_SetProperties only check their arguments, copy them (the caller may
 * free its texts and data at once) and queue the work for the engine thread,
 * where it runs in the order it was queued; its outcome reaches the host only
 * through events. The event callback runs on the engine thread (the one
 * exception: event 2 with VOVARE_ERR_DEVICE_SN_MISSING runs inside
 * VOVARE_Connect on the caller's thread). The callback may call the exports;
 * it must not block. Pointers in event data are valid only during the call.
 *
 * At most one link exists at a time. A handle is an opaque value that never
 * names a later link once its own link is gone. Calls naming a handle that is
 * not the current link do nothing.
 *
 * Texts are NUL-terminated. A null text given to a queued export counts as
 * an empty text. Item texts (serial numbers, ids, gateway ids, message ids)
 * travel with one-byte lengths: a message whose texts do not fit (a text over
 * 255 bytes, or all items of a message over 255 bytes) is not sent and event
 * 18 reports it.
 *
 * Error values carry a category in the high 16 bits and a code in the low 16
 * bits (ZELRTC_ParseErrorCode splits them); the link's own category is 1.
 */

#include <stdbool.h>
#include <stdint.h>

#include "zelrtc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Roles and protocols of VOVARE_Connect. */
enum { VOVARE_ROLE_DEVICE = 1, VOVARE_ROLE_APP = 2 };
enum { VOVARE_PROTOCOL_1 = 1, VOVARE_PROTOCOL_2 = 2 };

/* Properties of VOVARE_SetProperties. */
enum {
  VOVARE_PROP_ACCESS_ADDR = 0,        /* "host:port", split at the last colon */
  VOVARE_PROP_ACCESS_PROTOCOL = 1,    /* 1 or 2 (stored; the link runs over TCP) */
  VOVARE_PROP_CLIENT_ID = 2,          /* app login user id */
  VOVARE_PROP_DEVICE_SN = 3,          /* device login serial number */
  VOVARE_PROP_TOKEN = 4,              /* login token */
  VOVARE_PROP_KEY_INDEX = 5,          /* key index >= 0 ("keyVersion") */
  VOVARE_PROP_SIGNALING_ACCESS_ID = 6, /* app login access id */
  VOVARE_PROP_RECONNECT_THRESHOLD = 7, /* ms >= 0, default 10000 */
  VOVARE_PROP_FIRMWARE_VERSION = 8,   /* device login firmware version */
  VOVARE_PROP_HEARTBEAT_INTERVAL = 9  /* ms >= 0; > 0 overrides the server's */
};

/* Events of the event callback (code 0 and no data unless stated). */
enum {
  VOVARE_EVENT_DISCONNECTED = 0,      /* code 0, VOVARE_ERR_TOKEN_INVALID or VOVARE_ERR_TOKEN_MISSING */
  VOVARE_EVENT_CREATED = 1,           /* the first connection attempt starts */
  VOVARE_EVENT_CONNECT_FAILED = 2,    /* code 0x10000 + socket error, data "host:port";
                                         VOVARE_ERR_LINK_EXISTS; VOVARE_ERR_DEVICE_SN_MISSING */
  VOVARE_EVENT_CONNECTED = 3,         /* TCP up; the login follows */
  VOVARE_EVENT_LOGGED_IN = 4,
  VOVARE_EVENT_LOGIN_FAILED = 5,      /* code: the server's "error", VOVARE_ERR_NO_ERROR_CODE or
                                         VOVARE_ERR_ILLEGAL_HANDSHAKE_JSON */
  VOVARE_EVENT_OFFER_RESULT = 6,      /* engine signalling events, passed on unchanged */
  VOVARE_EVENT_ANSWER_RESULT = 7,
  VOVARE_EVENT_CANDIDATES_RESULT = 8,
  VOVARE_EVENT_APP_MESSAGE = 9,       /* device role: IotAppMessage, len = payload length */
  VOVARE_EVENT_DEVICE_MESSAGE = 10,   /* app role: IotDeviceMessage, len = payload length */
  VOVARE_EVENT_SERVER_MESSAGE = 11,   /* payload bytes (not terminated), len */
  VOVARE_EVENT_REDIRECT_NEEDED = 12,  /* VOVARE_ERR_RECONNECT_THRESHOLD or VOVARE_ERR_CONNECTION;
                                         the link keeps retrying */
  VOVARE_EVENT_SESSION_ID = 13,       /* app role: session id text, now the engine's user id */
  VOVARE_EVENT_NAT_TYPE = 14,         /* engine: 4 bytes, the NAT type */
  VOVARE_EVENT_RELAY_RESULT = 15,     /* engine */
  VOVARE_EVENT_PEER_MESSAGE = 16,     /* IotPeerMessage, len = payload length */
  VOVARE_EVENT_NAT_TRAVERSAL = 17,    /* engine: the NAT traversal list */
  VOVARE_EVENT_SEND_FAILED = 18       /* a queued send was not sent: IotSendFailure, code
                                         VOVARE_ERR_NOT_LOGGED_IN, VOVARE_ERR_SEND_REFUSED or
                                         VOVARE_ERR_SEND_FAILED */
};

/* Error values (category 1). */
#define VOVARE_ERR_TOKEN_MISSING 0x10003u          /* five attempts in a row found no token */
#define VOVARE_ERR_RECONNECT_THRESHOLD 0x10004u    /* the back-off reached the threshold */
#define VOVARE_ERR_CONNECTION 0x10006u             /* unusable address; answer without "error" */
#define VOVARE_ERR_NO_ERROR_CODE 0x10006u
#define VOVARE_ERR_LINK_EXISTS 0x10011u            /* another link is current */
#define VOVARE_ERR_ILLEGAL_HANDSHAKE_JSON 0x10012u /* the login answer is not JSON */
#define VOVARE_ERR_TOKEN_INVALID 0x10017u          /* the server refused the token; it was cleared */
#define VOVARE_ERR_DEVICE_SN_MISSING 0x10023u      /* device role without a serial number */
#define VOVARE_ERR_NOT_LOGGED_IN 0x10024u          /* send while not logged in (or not connected) */
#define VOVARE_ERR_SEND_REFUSED 0x10025u           /* empty required text, texts too long, no memory */
#define VOVARE_ERR_SEND_FAILED 0x10026u            /* the socket refused the frame */

/* Event records. Texts are NUL-terminated; a missing text is NULL. */
typedef struct IotAppMessage {
  const char* userId;       /* the sending app's user id */
  const char* appGatewayId; /* the app's gateway id */
  bool gturn;               /* the gateway id came in its GTURN form */
  const unsigned char* data;
  uint32_t len;
  uint8_t feedback;         /* 0 = none */
} IotAppMessage;

typedef struct IotDeviceMessage {
  const char* deviceSN;     /* the sending device's serial number */
  const unsigned char* data;
  uint32_t len;
  uint8_t feedback;
} IotDeviceMessage;

typedef struct IotPeerMessage {
  const char* peerId;
  const char* gatewayId;
  const unsigned char* data;
  uint32_t len;
  uint8_t feedback;
} IotPeerMessage;

/* Event 18. */
typedef struct IotSendFailure {
  int call;              /* 5 VOVARE_AppSend, 6 VOVARE_DeviceSend, 7 VOVARE_Report, 8 VOVARE_PeerSend */
  const char* messageId; /* NULL when the message had none */
  int result;            /* -1, or the socket layer's error number */
} IotSendFailure;

typedef void (*IotEventCallback)(void* handle, int event, int code, const unsigned char* data,
                                 unsigned int len, void* user);

/* Creates the link and queues its first connection. NULL for a role other than
 * 1 and 2, a protocol other than 1 and 2, or role 1 without a device serial
 * number (then event 2 with VOVARE_ERR_DEVICE_SN_MISSING and a NULL handle
 * first). Role 2 always runs with protocol 2. callback may be NULL. */
ZELRTC_API void* VOVARE_Connect(int role, int protocol, int deviceType, IotEventCallback callback,
                                void* user);
/* Closes and releases the link; no event follows. 0. No callback of the
 * link runs once this has returned (called on another thread while one is
 * under way, it waits for that callback to return), so the host may free
 * what its callback uses right after it. */
ZELRTC_API int VOVARE_Close(void* handle);
/* Moves the link to another access server ("host:port") with a new token; a
 * negative key index or an empty token keeps the old one. 0. */
ZELRTC_API int VOVARE_RedirectAccess(void* handle, const char* address, const char* token,
                                     int keyIndex);
/* An idle or still connecting link tries again at once. */
ZELRTC_API void VOVARE_ReconnectImmediately(void* handle);
/* App message to a device. kind is sent only when 1 or 2, option always,
 * feedback only when not 0. data may be NULL or size <= 0 (no payload). 0. */
ZELRTC_API int VOVARE_AppSend(void* handle, int kind, const char* deviceSN,
                              const char* deviceGatewayId, const char* data, int size,
                              const char* messageId, int option, unsigned int feedback);
/* Device message to an app; gturn other than 0 and '0' sends the gateway id
 * in its GTURN form. data may be NULL or size <= 0. 0. */
ZELRTC_API int VOVARE_DeviceSend(void* handle, const char* userId, const char* appGatewayId,
                                 char gturn, const char* data, int size, const char* messageId);
/* Report frame (type 7 when flag is 1, else 6). -1 for NULL data or len <= 0. */
ZELRTC_API int VOVARE_Report(void* handle, const char* data, int len, int flag);
/* Peer message. -1 for NULL data or size <= 0. */
ZELRTC_API int VOVARE_PeerSend(void* handle, const char* peerId, const char* gatewayId,
                               const char* data, int size, const char* messageId,
                               unsigned int feedback);
/* Synchronous. 0, or -1 for a NULL text, an unknown id or a refused value
 * (which keeps the old one). Values are read when the link connects,
 * reconnects, logs in or is redirected. */
ZELRTC_API int VOVARE_SetProperties(unsigned int id, const char* text);

#ifdef __cplusplus
}
#endif
