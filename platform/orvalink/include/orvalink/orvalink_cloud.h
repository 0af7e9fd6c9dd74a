/*
 * Orvalink cloud layer: the cloud account session, cloud HTTP requests and
 * the devices reached by cloud ID (kinds 2 and 3).
 *
 * Hosts. A host is either a bare name ("api.example.com"), reached over
 * HTTPS with certificate and host-name checks, or a full base URL
 * ("https://api.example.com:8443", "http://127.0.0.1:18080") taken as it
 * stands, so that tests and the demo point the layer at the local cloud.
 * Mode 0 (account service) uses ClientInfo.authHost, then authHostBackup;
 * mode 1 (business service) the business domain of OL_SetCloudSession, then
 * its backup; mode 3 (upgrade service) the host of OL_SetUpgradeHost. Mode 2
 * is not used. The backup host is tried when the first one gives no HTTP
 * answer (connection, TLS or time-out failure, or an answer without a body).
 *
 * OL_HttpRequest. Any HTTP answer with a body is handed back as the answer
 * text whatever its status: the JSON "code" decides. The call never returns
 * 0 without an answer: with *answer null its result is one of the negative
 * OL_HTTP_ERR_ codes. The answer is malloc'd, NUL-terminated and released
 * with OL_Free. Requests to modes 0 and 1 carry "Authorization: Bearer
 * <access token>" while a session is held; mode 3 never does. Time-outs are
 * bounded (settings below). No log line holds a token, a password or the
 * request parameters; only the method, the mode, the path, the HTTP status
 * and the time taken are logged.
 *
 * OL_EncodePassword writes the lower-case hexadecimal SHA-256 of the UTF-8
 * password: the cloud never sees the password itself.
 *
 * Session. OL_SetCloudSession holds the tokens and the business domains.
 * Before the access token expires the layer renews it with the refresh grant
 * (session.refresh_margin_s before it expires; a token that lives less than
 * twice that margin at half of its life; never sooner than
 * session.min_renew_gap_s after the last renewal was scheduled) and hands the token answer to the AUX-response callback as type 8272 (the
 * same JSON as the token endpoint's). An access token the cloud refuses
 * (HTTP 401 to a request that carried the session's token) is renewed at
 * once, at most once in 10 seconds. A renewal the cloud refuses (HTTP 401,
 * or a code that asks for a new sign-in) ends the renewal and is handed
 * over once as type 8240; one that gets no answer or another failure is
 * tried again later. From then on no request goes out with the refused
 * session's token (until the host ends the session or sets another): a
 * business request that would carry it is not sent (OL_HTTP_ERR_NO_HOST), an
 * account request goes without it. After OL_SetIotToken with an empty IoT token the layer
 * asks the cloud for one and hands it over as type 8275 (the token text).
 * OL_CloudLogout ends the session: tokens, user data, device connections
 * and the renewal stop.
 *
 * Devices by cloud ID. A device ID is the cloud's decimal device ID; a
 * channel record's key "ID-CH-n" names channel n (1-based) of device ID. The
 * layer asks the cloud's relay directory (mode 1, GET
 * /kalmora-relay/relay/device/address?devId=ID) where the device is reached
 * and with which credentials, then speaks the device protocol of
 * orvalink.h to it. What comes back:
 *  - OL_AddWatch: AUX 8196 (OL_STREAM_START_INFO) before the first frame of
 *    the stream, then the frames through the watch-data callbacks. A watch
 *    that cannot start gets an 8196 whose errorCode is not 0, also when the
 *    device refuses the stream (its status; once until a start succeeds,
 *    while the layer goes on asking).
 *  - OL_StartReplay: AUX 8227 (OL_CLOUD_ANSWER, the start result), 8218
 *    (OL_MEDIA_SOURCE_INFO) before the first frame, then the frames through
 *    the watch-data callbacks.
 *  - Day search: 8217 (minute map at byte 36); with seconds: 8249 (time
 *    slices at byte 296, OL_CLOUD_SLICES_ANSWER); month search: 8229
 *    ("yyyyMM:" and a '0'/'1' per day at byte 36).
 *  - Commands, configuration, PTZ: the AUX type is the command code (packed
 *    with the device's status, OL_PACK_CODE, when that is not 0), the text
 *    "<DevId>key</DevId>" followed by the device's RESPONSE_PARAM. A request
 *    left unanswered for control.answer_ms (OL_SetSetting, 20000), or
 *    dropped (login refused, device not reached, connection lost, logout),
 *    is answered so too, with OL_ERR_TIMEOUT, OL_ERR_REFUSED,
 *    OL_ERR_UNREACHABLE or OL_ERR_STATE as its status and no text after the
 *    key (a login the device refused because it sleeps: -304, its own
 *    status, so that its callers wake it and ask again). Such an answer names the request it answers: the text's NUL is
 *    followed by "RequestId=N" (N the decimal identity OL_LastControlId gave
 *    the request) and a second NUL, and the length handed over counts both;
 *    a reader of the text up to its NUL sees the same text as without it.
 *    An answer no request of this layer awaits carries none.
 *  - Talk-back: 8198 (start) and 8199 (stop) as OL_TALK_ANSWER.
 *  - Download: 8237 progress (RESPONSE_PARAM DownloadPos/Timestamp text at
 *    byte 36), 8236 result (0, or -10 when the range held no video, -8 when
 *    the device had no free download channel, the device's status when it
 *    failed part way, OL_ERR_IO when this side could not keep the file: the
 *    device's status may be that number too, and this side's own failure is
 *    told by OL_StopDownloadEx's localFailure alone). The device sends the
 *    range faster than real time; a device that stalls sends neither (the
 *    caller's time-out decides). A device's control answer of code 8236 or
 *    8237 (or 3013) is dropped: those are this layer's alone.
 *  The key text in every answer is the key the request named.
 *  OL_StopWatch stops both streams of a key; OL_StopWatchEx one of them.
 *
 * Online changes. The cloud's word that a device of the account came online
 * or went offline reaches the client as AUX 8202 (online) or 8205
 * (offline), the device's cloud ID as the text (with its NUL). The layer
 * holds no link of its own to the cloud but its HTTP requests (the push
 * WebSocket is the client's), so the session asks: every presence.poll_ms
 * its thread sends GET /kalmora-member-device/device/online/events?since=N
 * (mode 1, the session's token), and the answer {"code":200,"data":{"next":M,
 * "events":[{"devId":"1001","online":1},...]}} gives the changes after N and
 * the cursor M for the next request. The poll's first request carries no
 * cursor and its answer only places it (the device list read at the sign-in
 * gives the states then). In a session that follows another in the process
 * (after a restart of the cloud, a refused token, a sign-out, a new sign-in)
 * the account's whole state is read right after it, once the host handed
 * over the account's list (the device list's pages, each device's
 * "devIsOnline" told as below), so the host shows what the cloud says,
 * whatever changed while no session stood. The poll runs from
 * OL_SetCloudSession with another access token (or one not kept: ended, or
 * stopped by OL_Call198), or OL_Call154 after OL_Call198, until OL_Call198,
 * OL_CloudLogout, a renewal the cloud refuses (AUX 8240) or another session;
 * the layer's own renewal keeps it. An answer that comes after is dropped, and once
 * OL_CloudLogout returns (or AUX 8240 is handed over) no change of the
 * ended session follows. Bounds: an answer over
 * OL_MAX_PRESENCE_ANSWER_BYTES, with more than OL_MAX_PRESENCE_EVENTS
 * events, that is not such JSON or has no sound cursor is refused whole
 * (the cursor stays, asked again next time); an event without a device ID
 * the layer takes as a key for a whole device, or with online other than 0
 * or 1, is left out; an event for a device not in the account's list
 * (OL_SetCloudDeviceList) is ignored. A request that gets no answer ends at
 * the http time-outs and the poll goes on at its next turn. The poll runs on
 * a thread of its own (a poll that waits for a cloud that does not answer
 * delays no request of the user), and its outcome is the cloud's word as any
 * request's is: a poll that got no answer is told as AUX 8289 with the
 * OL_HTTP_ERR_ code as its decimal text ("-4"), and the first poll answered
 * after one that was not (or the session's first) as AUX 8289 "0". A cursor
 * the cloud hands back lower than the one asked with, or an answer whose
 * "epoch" (a text the cloud may give: its instance) differs from the last
 * one's, is a cloud that started anew: the cursor is taken as given, and the
 * account's whole state is read again (the device list's pages, each
 * device's "devIsOnline" 0 or 1 told as AUX 8202 / 8205 as above).
 *
 * Connections. GET requests reuse their connection: once no request runs
 * the layer keeps at most one connection to each host (in the cache of the
 * request that ended last; connections that parallel requests opened close
 * as those end), and a kept one that the cloud closed (its idle close) is
 * closed as soon as the cloud closed it, whether a request runs or not (a
 * thread of the layer waits on the kept connections). A POST goes out on a
 * connection of its own, closed after its answer, so a change is never sent
 * twice. OL_Cleanup closes the kept connections. libcurl is started by the layer's start on
 * the host's thread (OL_Init, OL_Start176, the session calls), and as the
 * process ends the layer's cloud threads are stopped (the transfers in
 * flight end as cancelled) before the libraries' own exit handlers run.
 *
 * Push link. OL_BuildPushUrl makes the notification link's URL: wss://
 * unless the layer is configured for plain ws:// (setting push.plain_ws,
 * for tests and the demo), with the token and client ID percent-encoded.
 *
 * Settings (OL_SetCloudSetting, or ORVALINK_CLOUD_<KEY> in the environment
 * with '.' as '_', upper case):
 *   http.connect_timeout_ms (5000), http.timeout_ms (15000),
 *   http.ca_file (""; empty: the system's trust store),
 *   session.refresh_margin_s (120), session.min_renew_gap_s (10),
 *   push.plain_ws (0), presence.poll_ms (5000; 0: not asked; else at least
 *   50; read at each turn).
 */
#ifndef ORVALINK_ORVALINK_CLOUD_H
#define ORVALINK_ORVALINK_CLOUD_H

#include <stdint.h>

#include "orvalink.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- results of OL_HttpRequest without an answer ------------------------- */
#define OL_HTTP_ERR_ARG (-1)        /* bad method, mode, path or parameters */
#define OL_HTTP_ERR_NO_HOST (-2)    /* no host for the mode (no session for mode 1) */
#define OL_HTTP_ERR_CONNECT (-3)    /* no host could be reached */
#define OL_HTTP_ERR_TIMEOUT (-4)    /* no answer in time */
#define OL_HTTP_ERR_TLS (-8)        /* certificate or TLS failure */
#define OL_HTTP_ERR_EMPTY (-9)      /* an HTTP answer without a body */
#define OL_HTTP_ERR_CANCELLED (-10) /* stopped by OL_StopAll, OL_CloudLogout or OL_Cleanup */
#define OL_HTTP_ERR_TOO_LARGE (-11) /* answer over 16 MiB */
#define OL_HTTP_ERR_PLAIN_HOST (-12) /* a host the cloud handed over is plain http:// (OL_SetCloudSession) */
#define OL_HTTP_ERR_BAD_HOST (-13)   /* a host the cloud handed over is no address (OL_SetCloudSession) */

#define OL_HTTP_GET 0
#define OL_HTTP_POST 1
#define OL_MODE_ACCOUNT 0
#define OL_MODE_BUSINESS 1
#define OL_MODE_UPGRADE 3

/* ---- AUX response types produced by the cloud layer ------------------------ */
#define OL_AUX_STREAM_START 8196
/* A cloud device's PTZ answer (its event 21): "<DevId>id</DevId>" and the answer text. */
#define OL_AUX_PTZ_ANSWER 8197
#define OL_AUX_TALK_START 8198
#define OL_AUX_TALK_STOP 8199
#define OL_AUX_DAY_MINUTES 8217
#define OL_AUX_REPLAY_SOURCE 8218
#define OL_AUX_REPLAY_START 8227
#define OL_AUX_MONTH_RECORDS 8229
#define OL_AUX_DOWNLOAD_RESULT 8236
#define OL_AUX_DOWNLOAD_PROGRESS 8237
#define OL_AUX_DAY_SLICES 8249
#define OL_AUX_TOKEN 8272
/* The cloud refused the token renewal (the session can no longer be renewed;
 * a new sign-in is needed). Once a session; the text is empty. */
#define OL_AUX_SESSION_ENDED 8240
/* The longest access or refresh token a session takes. */
#define OL_MAX_TOKEN_BYTES 65536
#define OL_AUX_IOT_TOKEN 8275
/* A device of the account came online / went offline: its cloud ID. */
#define OL_AUX_DEVICE_ONLINE 8202
#define OL_AUX_DEVICE_OFFLINE 8205
/* The online poll's outcome: the OL_HTTP_ERR_ code of a poll without an
 * answer, or "0" for the first one answered again (see Online changes). */
#define OL_AUX_CLOUD_POLL 8289
/* Bounds of one online-events answer, and of the pages of the device list
 * read when the cloud started anew. */
#define OL_MAX_PRESENCE_LIST_PAGES 100
#define OL_MAX_PRESENCE_ANSWER_BYTES 65536
#define OL_MAX_PRESENCE_EVENTS 256

/* ---- records ------------------------------------------------------------- */
#pragma pack(push, 1)
/* The client description (448 bytes); every field a NUL-terminated UTF-8 text. */
typedef struct OL_CLIENT_INFO {
    char platform[32];       /* 0 */
    char language[32];       /* 32 */
    char osName[32];         /* 64 */
    char osVersion[32];      /* 96 */
    char appType[32];        /* 128 */
    char appVersion[32];     /* 160 */
    char clientId[64];       /* 192 */
    char authHost[64];       /* 256 */
    char authHostBackup[64]; /* 320 */
    char reserved[64];       /* 384 */
} OL_CLIENT_INFO;

/* The decoder's video stream header (316 bytes). */
typedef struct OL_VIDEO_STREAM_HEADER {
    int32_t streamIndex;    /* 0: 0 main, 1 sub (in a stream start answer) */
    char codec[32];         /* 4: not necessarily NUL-terminated */
    int32_t width;          /* 36 */
    int32_t height;         /* 40 */
    int32_t frameRate;      /* 44 */
    int32_t frameRateX4;    /* 48 */
    int32_t bitRate;        /* 52 */
    uint8_t codecData[256]; /* 56 */
    int32_t codecDataLength; /* 312 */
} OL_VIDEO_STREAM_HEADER;

/* The decoder's audio stream header (56 bytes). */
typedef struct OL_AUDIO_STREAM_HEADER {
    int32_t reserved0;      /* 0 */
    char codec[32];         /* 4 */
    int32_t sampleRate;     /* 36 */
    int32_t bitsPerSample;  /* 40 */
    int32_t channels;       /* 44 */
    int32_t bitRate;        /* 48 */
    int32_t frameSamples;   /* 52 */
} OL_AUDIO_STREAM_HEADER;

/* AUX 8196: a cloud stream started (or failed to). 448 bytes. */
typedef struct OL_STREAM_START_INFO {
    char devId[32];                 /* 0: the key the watch was added with */
    int32_t errorCode;              /* 32: 0 started */
    uint8_t reserved36[16];
    int32_t mediaKind;              /* 52: 1 video, 256 audio, 257 both */
    uint8_t reserved56[20];
    OL_VIDEO_STREAM_HEADER video;   /* 76 */
    OL_AUDIO_STREAM_HEADER audio;   /* 392 */
} OL_STREAM_START_INFO;

/* AUX 8218: the media of a cloud replay (1884 bytes). header holds the first
 * 848 bytes of an OL_MEDIA_HEADER (up to and including its audio part). */
typedef struct OL_MEDIA_SOURCE_INFO {
    char devId[32];         /* 0 */
    char path[1004];        /* 32: empty for a cloud replay */
    uint8_t header[848];    /* 1036 */
} OL_MEDIA_SOURCE_INFO;

/* AUX 8217, 8227, 8229, 8236, 8237: the key, a result and (8217, 8229,
 * 8236, 8237) a NUL-terminated text at byte 36. */
typedef struct OL_CLOUD_ANSWER {
    char devId[32];
    int32_t result;
    char text[1];           /* 36: variable length */
} OL_CLOUD_ANSWER;

/* AUX 8249: the key, the device's result and the time slices at byte 296. */
typedef struct OL_CLOUD_SLICES_ANSWER {
    char devId[32];
    int32_t result;
    uint8_t reserved36[260];
    char text[1];           /* 296: variable length */
} OL_CLOUD_SLICES_ANSWER;

/* AUX 8198 / 8199: talk-back opened or closed (104 bytes). */
typedef struct OL_TALK_ANSWER {
    char devId[32];
    int32_t result;         /* 32: 0 success */
    uint8_t reserved36[24];
    char codec[32];         /* 60: "G711A", "G711U", "AAC" */
    int32_t sampleRate;     /* 92 */
    int32_t bitsPerSample;  /* 96 */
    int32_t channels;       /* 100 */
} OL_TALK_ANSWER;
#pragma pack(pop)

/* Watch data with the stream it belongs to (0 main, 1 sub, 2 replay,
 * 3 download); called beside the plain watch-data callback of orvalink.h. */
typedef int (*OL_WatchStreamCallBack)(const char *devId, int stream, int dataType, const void *data, int length,
                                      const OL_WATCH_FRAME_INFO *info, void *user);

/* ---- start-up and settings ------------------------------------------------- */
/* Starts the cloud layer (idempotent). */
int OL_Start176(void);
/* 0 ok, -1 unknown key or bad value. */
int OL_SetCloudSetting(const char *key, const char *value);
/* The http.ca_file setting, for the client's own TLS links (the push
 * WebSocket) to trust what the layer trusts: its length (0: the system's
 * trust store), -1 for a null or too small buffer. */
int OL_GetCloudCaFile(char *out, int size);
/* Takes the client description (the auth hosts among it); the two texts are
 * accepted for the callers' shape. -1 for a null record. */
int OL_SetClientInfo(const OL_CLIENT_INFO *info, const char *reserved1, const char *reserved2);
int OL_SetUpgradeHost(const char *host);
/* 0 keeps the normal log; non-zero also logs each answer's size. */
int OL_SetOption106(int value);

/* ---- cloud requests ------------------------------------------------------------ */
/* method 0 GET / 1 POST; params: the query without "?" (GET) or the body (POST). */
int OL_HttpRequest(int method, int mode, const char *path, const char *params, char **answer);
/* OL_HttpRequest whose modes 0 and 1 carry accessToken instead of the
 * session's (an empty one: no Authorization header), whatever session the
 * layer holds when the request leaves: a request made for one session never
 * goes out with the token of the next. OL_HTTP_ERR_ARG for a null token, one
 * longer than OL_MAX_TOKEN_BYTES or one holding a line break. */
int OL_HttpRequestWithToken(int method, int mode, const char *path, const char *params, const char *accessToken,
                            char **answer);
/* out: at least 1024 bytes, receives a NUL-terminated text. 0 ok, -1 bad arguments. */
int OL_EncodePassword(const char *password, char *out);
/* Percent-encodes text (every byte but A-Z a-z 0-9 - . _ ~) into out; returns
 * the length written, or -1 when out (size bytes with the NUL) is too small. */
int OL_UrlEncode(const char *text, char *out, int size);

/* ---- account session ------------------------------------------------------------ */
/* 0 accepted; -1 a missing access token or a token longer than
 * OL_MAX_TOKEN_BYTES; OL_HTTP_ERR_BAD_HOST a business domain that is no
 * address (spaces in it, no host, another scheme, "//host:port" without one);
 * OL_HTTP_ERR_PLAIN_HOST a business domain of plain http:// (business requests carry the bearer
 * token: https:// only; a cloud reached over https never moves the session
 * to plain http. Plain http:// to this machine is taken only while every
 * authentication host of OL_SetClientInfo is plain http:// on this machine
 * too, a local cloud without TLS). A token answer the layer renews itself
 * keeps the business domains held when it names one refused so. */
int OL_SetCloudSession(const char *accessToken, const char *refreshToken, const char *bizDomain,
                       const char *bizDomainBackup, const char *reserved, int expiresAt);
/* A text handed over whole: its bytes and their count (a NUL among them is
 * part of it). A null data or a length of 0 or less is the empty text. */
typedef struct OL_TEXT {
    const char *data;
    int length;
} OL_TEXT;
/* OL_SetCloudSession with each text handed over whole, as the cloud's
 * answer held it (a null pointer: empty). An empty business domain, or a
 * business domain (or backup) that holds a NUL, is refused with
 * OL_HTTP_ERR_BAD_HOST: a text cut at its NUL would be another address, so
 * the session is not taken (an empty backup is none); a token that holds a
 * NUL is refused with -1. OL_SetCloudSession is this call with the texts up
 * to their NULs (an empty or null business domain refused alike). */
int OL_SetCloudSessionTexts(const OL_TEXT *accessToken, const OL_TEXT *refreshToken, const OL_TEXT *bizDomain,
                            const OL_TEXT *bizDomainBackup, int expiresAt);
int OL_SetIotToken(const char *instanceId, const char *iotToken);
/* dataJson: the user-info "data" object. 0 accepted, -1 not a JSON object. */
int OL_SetUserInfo(const char *dataJson);
/* buf: 1024 bytes. The token's length, or -1 when no session is held (or
 * the token does not fit: see OL_GetAccessTokenSized). */
int OL_GetAccessToken(char *buf);
/* The access token's length, or -1 when no session is held; a buf of size
 * greater than that length receives the token and its NUL, a smaller one
 * nothing (size 0 and a null buf ask for the length). Tokens are at most
 * OL_MAX_TOKEN_BYTES long: OL_SetCloudSession refuses longer ones. */
int OL_GetAccessTokenSized(char *buf, int size);
/* The session the layer holds now, its own renewals included, as the JSON
 * object {"access_token":"..","refresh_token":"..","bizDomain":"..",
 * "bizDomainBackup":"..","expiresAt":N} (N: seconds since 1970, 0 when the
 * cloud gave no lifetime): a host that keeps the session too keeps this
 * one, never one it reads again from a token answer (8272), whose business
 * domains the layer may have refused. The text's length, or -1 when no
 * session is held; a buf of size greater than that length receives the text
 * and its NUL, a smaller one nothing (size 0 and a null buf ask for the
 * length). */
int OL_GetCloudSession(char *buf, int size);
/* 0 and {"connect_type":"..."} in buf for a device the layer has reached; else non-zero. */
int OL_GetConnectInfo(const char *devKey, char *buf, int size);
/* Three 256-byte buffers: user name, user ID, owner key of the account. 0 with a session and user info. */
int OL_GetCloudText(char *userName, char *userId, char *ownerKey);
/* Starts the session keeper (token renewal) after a login; a session whose
 * renewal the cloud refused (AUX 8240) is not kept again. */
int OL_Call154(void);
/* Stops the device connections and the session keeper before a logout. */
int OL_Call198(void);
int OL_CloudLogout(void);
/* Stops every stream: cloud watches, replays, downloads and records, and the
 * live streams and replays of devices reached by address. */
int OL_StopAll(void);
/* The account's device records (a JSON array, the cloud list's records). */
int OL_SetCloudDeviceList(const char *json);
/* Records of a list that came partial: added and updated, none removed. */
int OL_MergeCloudDeviceList(const char *json);
/* Asks the cloud to wake or release a battery device; the request runs in the
 * background, the result is not reported. 0 queued, -1 bad ID. */
int OL_WakeLowPowerDevice(const char *devId);
int OL_ReleaseLowPowerDevice(const char *devId);
/* The push link's URL: "wss://host:port?token=..&clientId=.." (ws:// with
 * push.plain_ws). Returns the length, -1 bad arguments or too small. */
int OL_BuildPushUrl(const char *host, int port, const char *token, const char *clientId, char *out, int size);

/* ---- devices by cloud ID ------------------------------------------------------------ */
int OL_SetWatchStreamCallBack(OL_WatchStreamCallBack cb, void *user);
/* stream 0 main, 1 sub. 0: the watch is being started (8196 follows). */
int OL_AddWatch(const char *devId, int stream, int option, int reserved);
int OL_StopWatch(const char *devId);
int OL_StopWatchEx(const char *devId, int stream);
/* time "yyyyMMddHHmmss". 0 started, else the device's refusal or an OL_ERR_. */
int OL_StartReplay(const char *devId, const char *time, int typeFlags, int reserved);
/* code as OL_Loc_ControlReplay; seekTime "yyyyMMddHHmmss" for OL_REPLAY_SEEK, else null. */
int OL_ControlReplay(const char *devId, int code, int param, const char *seekTime);
int OL_SearchDayRecords(const char *devId, const char *day);
int OL_SearchDayRecordsSec(const char *devId, const char *day);
/* month "yyyyMM" (or a day "yyyyMMdd", whose month is searched). */
int OL_SearchMonthRecords(const char *devId, const char *month);
/* Commands: 0 when queued or sent; negative when not (OL_ERR_QUEUE_FULL: too
 * many wait for the device's login already). channel0 -1: the device. */
int OL_SendCommand(const char *devId, int code, const char *text);
int OL_SendCommandByChannel(const char *devId, int code, const char *text, int channel0);
int OL_SendIotCommand(const char *devId, int code, const char *data);
int OL_SendIotCommandByChannel(const char *devId, int code, const char *data, int channel0);
int OL_GetConfig(const char *devId, int code, const char *request, int channel0);
int OL_SetConfig(const char *devId, int code, const char *xml, int channel0);
int OL_SendPTZXml(const char *devId, const char *text);
int OL_SendPTZXmlByChannel(const char *devId, const char *text, int channel0);
/* Talk-back: answered by AUX 8198 (start) or 8199 (stop). These answers name
 * no request nor channel, so one start and one stop of a device at a time are
 * out (a second: OL_ERR_STATE) until answered or the device's session ends;
 * one unanswered for talk.answer_ms (OL_SetSetting) has the session logged in
 * again, and its caller hears it failed (result -1). */
int OL_StartSpeak(const char *devId, int arg);
int OL_StopSpeak(const char *devId, int arg);
int OL_SendTalkData(const char *devId, OL_TALK_FRAME frame);
/* The identity of the calling thread's last control call: OL_SendCommand*,
 * OL_SendIotCommand*, OL_GetConfig, OL_SetConfig, OL_SendPTZXml*, the
 * searches, OL_StartSpeak and OL_StopSpeak. Never 0 after a call that
 * returned 0 (its request sent or queued for the device's login), 0 after
 * one that did not. The layer gives it when it takes the request, so it is
 * the same whether the request leaves at once or after the login (it is not
 * the device protocol's request ID). The answer to the request, and the
 * failure the layer answers it with, carry it (see above). */
unsigned OL_LastControlId(void);
int OL_MakeKeyFrame(const char *devId, int stream);
/* Records the key's running stream (replay, else main, else sub) to an MP4
 * file: path is the file, or a folder (existing, or ending in '/') that gets
 * "<key>_<yyyyMMddHHmmss>.mp4" (then "_1", "_2", ... before ".mp4": a name
 * where anything is, a link too, counts as taken, and the exclusive create
 * decides). reserved is kept, not read. */
int OL_StartRecord(const char *devId, const char *path, int reserved);
/* The same into the folder of folderFd (reached by the caller; the layer
 * keeps a copy while the recording runs): path ends in '/' for that folder
 * (the file named as above), else names the file in it; the file is made in
 * that very folder (new, never through a link). */
int OL_StartRecordAt(const char *devId, int folderFd, const char *path, int reserved);
int OL_StopRecord(const char *devId);
/* The key's manual recording as OL_Loc_GetRecordStop gives a live stream's:
 * 1 recording; 0 not; OL_ERR_IO when it stopped by itself (a full disk, a
 * write error, its folder moved or removed while it was written), with the
 * cause in stop until the next OL_StartRecord or OL_StopRecord; keptPath on
 * any result names the recording's file where it is now (also after
 * OL_StopRecord) until the next OL_StartRecord. An OL_StartRecord refused
 * with OL_ERR_IO (its file could not be made) leaves its cause the same way.
 * The stream that holds the recording is the one OL_StartRecord chose;
 * OL_ERR_ARG for a bad key. */
int OL_GetRecordStop(const char *devId, OL_RECORD_STOP *stop);
/* The file of the key's manual recording as OL_Loc_GetReplayRecordFile
 * gives a replay's (the stream OL_StartRecord chose, else the one it last
 * ran on): 1 known, 0 none; OL_ERR_ARG for a bad key. */
int OL_GetRecordFile(const char *devId, OL_RECORD_FILE *file);
/* Copies the recordings between start and end ("yyyyMMddHHmmss", one day)
 * into the MP4 file path. 0 started (8237 progress and 8236 follow). */
int OL_StartDownload(const char *devId, const char *start, const char *end, const char *path);
int OL_StopDownload(const char *devId);
/* OL_StopDownload that also says what the download's file holds, as
 * OL_Loc_StopDownloadEx does (closed zeroed first). */
int OL_StopDownloadEx(const char *devId, OL_DOWNLOAD_CLOSED *closed);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(OL_CLIENT_INFO) == 448, "client info layout");
static_assert(sizeof(OL_VIDEO_STREAM_HEADER) == 316, "video stream header layout");
static_assert(sizeof(OL_AUDIO_STREAM_HEADER) == 56, "audio stream header layout");
static_assert(sizeof(OL_STREAM_START_INFO) == 448, "stream start layout");
static_assert(sizeof(OL_MEDIA_SOURCE_INFO) == 1884, "media source layout");
static_assert(sizeof(OL_TALK_ANSWER) == 104, "talk answer layout");

#include <string>

namespace orvalink {
namespace cloud {

// The paging rule for the cloud device list (pages of a fixed size asked).
// The server's "pages" alone is not trusted. With a "total" the pager asks
// on, page after page, until the records held reach it or a page comes back
// empty: a cloud may page by fewer records than asked, so the total says
// nothing of how many pages there are. A page that answers holds a record,
// so total + 1 pages bound it, and maxPages bounds every list. Without a
// total the cloud's "pages" ends the paging (and an empty page does). A
// failed page does not end the paging (the later pages are still asked), but
// past it the pager asks no further than the cloud's page count, and the
// list is then not whole.
class DeviceListPager {
public:
    explicit DeviceListPager(int maxPages = 1000) : max_(maxPages) {}
    int page() const { return page_; }
    // The records of the pages answered, and the last total given (-1: none).
    long long held() const { return held_; }
    long long counted() const { return total_; }
    // Reports the current page's answer; ok is false for a page that gave no
    // records because it failed. Returns true when another page is to be asked.
    bool next(bool ok, long long pages, long long total, bool haveTotal, int records) {
        if (ok) {
            answered_ = true;
            pages_ = pages;
            if (haveTotal && total >= 0) total_ = total;
            if (records > 0) held_ += records;
            if (records <= 0) {
                done_ = true;
                // Empty before the records or the pages the cloud counted.
                if (total_ >= 0 ? held_ < total_ : page_ < pages_) short_ = true;
            } else if (total_ < 0 && pages_ < page_) {
                // Records on a page beyond the count given: the count is none.
                short_ = true;
            }
        } else {
            failed_ = true;
        }
        ++page_;
        if (done_ || !answered_) return false;
        if (total_ >= 0) {
            if (held_ >= total_) return false;
            // Short of the total: asked on while a page of one record could
            // still be missing, and past a failure only within the pages.
            if (page_ - 1 > total_ || (failed_ && page_ > pages_)) {
                short_ = true;
                return false;
            }
        } else if (page_ > pages_) {
            return false;
        }
        if (page_ > max_) {
            short_ = true;
            return false;
        }
        return true;
    }
    // True once paging ended with every page answered and, when the cloud
    // gave a total, that many records held: only such a list may stand for
    // the account's whole list.
    bool whole() const { return answered_ && !failed_ && !short_; }

private:
    int max_;
    int page_ = 1;
    long long pages_ = -1;
    long long total_ = -1;
    long long held_ = 0;
    bool done_ = false;
    bool answered_ = false;
    bool failed_ = false;
    bool short_ = false;
};

// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~).
inline std::string percentEncode(const std::string &in) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(in.size() * 3);
    for (unsigned char c : in) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace cloud
}  // namespace orvalink
#endif

#endif
