/*
 * Orvalink device layer: the OL_ functions through which the client reaches
 * its devices.
 *
 * Devices reached by address (kinds 0, 1, 4 and 8) are reached over our own
 * protocol (orvalink/wire.h) on TCP: one control connection per login, one
 * connection per live or replayed stream. tools/devsim speaks the device side.
 *
 * Choices this layer makes (the callers rely on them):
 *  - Handles. Login, stream, replay, file and watch handles all come from one
 *    process-wide counter. A handle is > 0, never 0 or negative, and is not
 *    handed out again while it is alive. 0 from a call that returns a handle
 *    means failure.
 *  - Login is asynchronous. OL_Loc_Login / OL_Loc_LoginEx return a handle at
 *    once and connect in the background; the outcome arrives as device events:
 *      1  reachable (the device answered)      4  logged in
 *      31 refused (bad credentials)            2  lost / unreachable
 *      50 channel count of an NVR ("16"; counts outside 0..256 are dropped)
 *      51 channel states of an NVR, one character a channel ('1' online,
 *         '0' offline, '2' not logged in; longer than 256 is dropped)
 *      6/7 talk-back opened / failed, 8/9 talk-back closed / close failed
 *    Order on success: 1, 4, then 50 and 51 for an NVR. On refusal: 1, 31
 *    (text: the status, "-301" password, "-104" locked, "-304" asleep); a
 *    password or lock refusal is tried again only after reconnect.refused_ms.
 *    After a loss: 2, then the layer reconnects with backoff and reports
 *    1, 4 (, 50, 51) again. A keep-alive ping runs on every login.
 *  - Threads. Every login has its own reader thread, and so does every
 *    stream. Device events and device messages of a login run on its thread,
 *    stream data on the stream's thread: a callback that blocks slows only
 *    its own connection (TCP flow control then slows the device).
 *  - Callback slots. Setting a callback (null included) returns only when no
 *    call of the previous one is running, except calls made by the setting
 *    thread itself. OL_Loc_StopRealPlay and a replay stop return only when
 *    that stream's callback is no longer running (same exception).
 *  - Answers. Commands, searches and configuration requests return 0 when the
 *    request went out (negative: not sent). The device's answer arrives later
 *    through the device-message callback as (loginHandle, packedCode, text):
 *    packedCode = (status << 24) | code, the status a signed byte, the text a
 *    RESPONSE_PARAM element.
 *  - Passwords never travel in the clear: the device sends a random nonce and
 *    the layer answers with HMAC-SHA256(password, nonce || user). No log line
 *    holds a password.
 *  - Settings (OL_SetSetting or the environment) choose time-outs and the LAN
 *    search targets, so that tests and the demo point everything at
 *    127.0.0.1.
 *
 * Records that cross the API keep the byte layout the callers know
 * (OL_MEDIA_HEADER and its parts, OL_SEARCH_DEV_INFO); records that hold
 * pointers are plain structs with named fields.
 */
#ifndef ORVALINK_ORVALINK_H
#define ORVALINK_ORVALINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- results ------------------------------------------------------------ */
#define OL_OK 0
#define OL_ERR_ARG (-1)          /* bad argument or unknown handle */
#define OL_ERR_NOT_LOGGED_IN (-2) /* the login is not (yet) up */
#define OL_ERR_UNREACHABLE (-3)   /* the device could not be reached */
#define OL_ERR_TIMEOUT (-4)       /* no answer in time */
#define OL_ERR_REFUSED (-5)       /* the device refused the request */
#define OL_ERR_IO (-6)            /* file or socket error */
#define OL_ERR_STATE (-7)         /* wrong state (e.g. already recording) */
/* Too many requests already wait to be sent to the device (a cloud device's
 * control session holds at most 256 until its login): this one was not taken
 * and will not be sent. */
#define OL_ERR_QUEUE_FULL (-11)

/* Login results a device reports (LOGIN_RESULT status, also the text of 31). */
#define OL_LOGIN_BAD_CREDENTIALS (-301)
#define OL_LOGIN_FACTORY_MODE (-305)

/* Device event codes (see above). */
#define OL_EVENT_ONLINE 1
#define OL_EVENT_OFFLINE 2
#define OL_EVENT_LOGGED_IN 4
#define OL_EVENT_LOGGED_OUT 5
#define OL_EVENT_TALK_OPENED 6
#define OL_EVENT_TALK_OPEN_FAILED 7
#define OL_EVENT_TALK_CLOSED 8
#define OL_EVENT_TALK_CLOSE_FAILED 9
#define OL_EVENT_FILE_SENT 14       /* a firmware or configuration upload was transferred */
#define OL_EVENT_FILE_SEND_FAILED 15
#define OL_EVENT_FILE_RECEIVED 16   /* a configuration download was written */
#define OL_EVENT_FILE_RECEIVE_FAILED 17
#define OL_EVENT_PTZ_ANSWER 21
#define OL_EVENT_REFUSED 31
#define OL_EVENT_CHANNEL_COUNT 50
#define OL_EVENT_CHANNEL_STATES 51
#define OL_EVENT_DOWNLOAD_PROGRESS 55 /* RESPONSE_PARAM DownloadPos (percent) and Timestamp (ms of the day) */
#define OL_EVENT_DOWNLOAD_END 80      /* the download is complete */
#define OL_ANSWER_DOWNLOAD 3013       /* a download that ended otherwise: the status says why */

#define OL_MAX_CHANNELS 256
/* The most LAN search results the layer keeps (one per device ID): answers
 * of further devices are dropped, with a log line once per search, until the
 * results are forgotten. */
#define OL_MAX_SEARCH_RESULTS 1024

/* Stream data types handed to the data callbacks. */
#define OL_DATA_VIDEO 0
#define OL_DATA_AUDIO 1
#define OL_DATA_MEDIA_HEADER 2
/* A live stream that had delivered frames stopped: data is an OL_STREAM_GAP.
 * The layer opens the stream again by itself; the next frames come after a
 * new media header. */
#define OL_DATA_STREAM_GAP 3
#define OL_GAP_SILENCE 1    /* no frame for the silence limit on an open connection */
#define OL_GAP_CONNECTION 2 /* the connection ended */
/* The device refused to open a live stream (the open itself was refused: a
 * channel offline or out of range, no encoder; or the stream connection's
 * login was refused for a reason other than its credentials: the device
 * busy, asleep, out of links; a refused password is the control
 * connection's to tell, as event 31): data is
 * an OL_STREAM_REFUSAL. The layer asks again with its reconnect backoff (up to
 * reconnect.max_ms); the refusal is told once, again when the device gives
 * another status, and again after frames came in between. */
#define OL_DATA_STREAM_REFUSED 4

/* Replay control codes of OL_Loc_ControlReplay. */
#define OL_REPLAY_RESUME 1
#define OL_REPLAY_PAUSE 2
#define OL_REPLAY_STOP 3
#define OL_REPLAY_FASTER 4
#define OL_REPLAY_SLOWER 5
#define OL_REPLAY_SEEK 6
#define OL_REPLAY_SINGLE_FRAME 7

/* Packed answer codes: low 24 bits the command, high 8 bits a signed status. */
#define OL_PACK_CODE(status, code) ((int)((((uint32_t)(status)&0xFFu) << 24) | ((uint32_t)(code)&0xFFFFFFu)))
#define OL_CODE_OF(packed) ((int)((uint32_t)(packed)&0xFFFFFFu))
#define OL_STATUS_OF(packed) ((int)(int8_t)(((uint32_t)(packed) >> 24) & 0xFFu))

/* ---- records ------------------------------------------------------------ */
#pragma pack(push, 1)
/* Video part of a media header (536 bytes). Codec names: "H264", "H265". */
typedef struct OL_STREAM_VIDEO_DESC {
    char codec[256];
    int32_t width;            /* 256 */
    int32_t height;           /* 260 */
    int32_t reserved264;      /* 264 */
    int32_t frameRate;        /* 268 */
    int32_t bitRate;          /* 272, bits per second */
    uint8_t codecData[256];   /* 276: Annex-B parameter sets (SPS/PPS, VPS) */
    int32_t codecDataLength;  /* 532: 0..256; a device that states more is refused */
} OL_STREAM_VIDEO_DESC;

/* Audio part of a media header (276 bytes). Codec names: "G711A", "G711U", "AAC". */
typedef struct OL_STREAM_AUDIO_DESC {
    char codec[256];
    int32_t sampleRate;     /* 256 */
    int32_t bitsPerSample;  /* 260 */
    int32_t channels;       /* 264 */
    int32_t frameSamples;   /* 268: samples per frame */
    int32_t bitRate;        /* 272 */
} OL_STREAM_AUDIO_DESC;

/* The 1360-byte media-header packet (data type 2). */
typedef struct OL_MEDIA_HEADER {
    uint8_t reserved0[24];
    int32_t reserved24;             /* 0 */
    int32_t reserved28;             /* 0 */
    int16_t videoPresent;           /* 32 */
    int16_t audioPresent;           /* 34 */
    OL_STREAM_VIDEO_DESC video;     /* 36 */
    OL_STREAM_AUDIO_DESC audio;     /* 572 */
    uint8_t reserved848[512];
} OL_MEDIA_HEADER;

/* LAN search answer (3504 bytes); texts are NUL-terminated within their field. */
typedef struct OL_SEARCH_DEV_INFO {
    char deviceId[32];          /* 0 */
    char model[2572];           /* 32: "IPC-...", "NVR-...", "ONVIF_IPNC" */
    int32_t rtspPort;           /* 2604 */
    int32_t reserved2608;
    int32_t devicePort;         /* 2612: the port our protocol listens on */
    int32_t reserved2616;
    uint8_t netReserved[32];    /* 2620: start of the network block */
    int32_t dhcp;               /* 2652 */
    char ip[64];                /* 2656 */
    char mask[64];              /* 2720 */
    char gateway[64];           /* 2784 */
    char dns1[64];              /* 2848 */
    char dns2[64];              /* 2912 */
    int32_t fullNetcomSupport;  /* 2976: 255 when supported */
    int32_t fullNetcomOn;       /* 2980 */
    uint8_t reserved2984[80];
    int32_t extMarker;          /* 3064: 0x01020304 when cloudId is valid */
    int32_t reserved3068;
    char cloudId[32];           /* 3072 */
    char channelNameHex[256];   /* 3104 */
    char fsVersion[72];         /* 3360 */
    uint32_t feature;           /* 3432: bit 0 several channels, bit 8 battery, bit 9 4G */
    uint32_t feature2;          /* 3436 */
    uint8_t paramBlock[64];     /* 3440: the device's change token, handed back to OL_ModifyNetParam */
} OL_SEARCH_DEV_INFO;
#pragma pack(pop)

#define OL_FEATURE_MULTI_CHANNEL 0x1u
#define OL_FEATURE_BATTERY 0x100u
#define OL_FEATURE_4G 0x200u

/* Frame information of the stream callbacks. */
typedef struct OL_FRAME_INFO {
    int32_t frameType;  /* 1 key frame, 0 other frame (audio: 0) */
    double timeStamp;   /* ms: live = device clock; replay = ms since local midnight of the day */
    void *user;         /* the stream block's user value / the replay callback's user value */
    int32_t channel;    /* 0-based channel the packet belongs to */
} OL_FRAME_INFO;

/* The data of OL_DATA_STREAM_GAP. */
typedef struct OL_STREAM_GAP {
    int32_t reason;    /* OL_GAP_SILENCE or OL_GAP_CONNECTION */
    int32_t silentMs;  /* ms since the stream's last frame */
    double lastTimeStamp; /* the time stamp of the last frame before the gap (ms), 0 when none */
} OL_STREAM_GAP;

/* The data of OL_DATA_STREAM_REFUSED. */
typedef struct OL_STREAM_REFUSAL {
    int32_t status;   /* the device's status for the open (negative) */
    int32_t retryMs;  /* the wait before the next open */
} OL_STREAM_REFUSAL;

/* Frame information of the watch-data (cloud) callback. */
typedef struct OL_WATCH_FRAME_INFO {
    int32_t frameType;
    double timeStamp;
    int32_t channel;
} OL_WATCH_FRAME_INFO;

typedef struct OL_LOGIN_INFO {
    const char *address;   /* IPv4 address or host name, optionally "host:port" */
    int32_t port;          /* device port (used when the address holds none) */
    const char *user;
    const char *password;
    int32_t onvifOrRtsp;   /* 1 for ONVIF / RTSP kinds: same protocol, recorded only */
    int32_t reserved;
} OL_LOGIN_INFO;

/* Stream block of OL_Loc_RealPlay / OL_Loc_RealPlayEx.
 * streamCode: with bit 0x20000 set, an NVR channel: bits 0-7 the 0-based
 * channel, bits 8-15 the stream (0 main, 1 sub). Without it: the stream index,
 * and the channel is channelIndex (0-based) or the device itself (-1). */
typedef struct OL_REALPLAY_PARAM {
    int32_t rtspPort;
    int32_t reserved;      /* 1 */
    int32_t streamCode;
    void *user;            /* comes back in every OL_FRAME_INFO */
    int32_t channelIndex;
} OL_REALPLAY_PARAM;
#define OL_STREAM_CODE_NVR 0x20000

/* One encoded talk-back block, passed by value; data is read during the call only. */
typedef struct OL_TALK_FRAME {
    int32_t length;
    uint32_t timeStamp;   /* low 32 bits of the epoch in ms */
    uint16_t sequence16;
    uint16_t reserved;
    int32_t sequence;
    const unsigned char *data;
} OL_TALK_FRAME;

/* One adapter entry of OL_StartLanSearchEx. */
typedef struct OL_LAN_ADAPTER {
    const char *address;
    int32_t reserved;
} OL_LAN_ADAPTER;

/* ---- callbacks ----------------------------------------------------------- */
typedef void (*OL_LogCallBack)(int level, const char *text);
typedef int (*OL_DevEventCallBack)(int loginHandle, int eventCode, const void *data, void *user);
typedef int (*OL_DevMessageCallBack)(int loginHandle, int packedCode, const char *text, void *user);
typedef int (*OL_AuxResponseCallBack)(int type, const char *data, int length);
typedef int (*OL_SearchCallBack)(void *user, int resultIndex);
typedef int (*OL_RealDataCallBack)(int handle, int dataType, const void *data, int length, OL_FRAME_INFO *info);
typedef int (*OL_WatchDataCallBack)(const char *devId, int dataType, const void *data, int length,
                                    OL_WATCH_FRAME_INFO *info);

/* ---- start-up, settings, callbacks ---------------------------------------- */
/* Starts the layer (idempotent); every other call starts it on first use too. */
int OL_Init(void);
/* Logs every device out, stops every stream, replay, search and file and
 * forgets the search results (OL_GetSearchCount is 0 after it); the
 * callbacks and settings stay. */
int OL_Cleanup(void);
/* Settings (also read from the environment as ORVALINK_<KEY> with '.' as '_',
 * upper case, at start-up):
 *   keepalive.ms (2000), keepalive.misses (3), connect.timeout_ms (3000),
 *   reconnect.min_ms (500), reconnect.max_ms (10000), answer.timeout_ms (3000),
 *   reconnect.refused_ms (300000: the wait after a refused password, -301, or
 *   a locked account, -104, so that retries do not lock the account),
 *   search.targets ("127.0.0.1:9610", comma-separated host:port list),
 *   search.interval_ms (1000), search.duration_ms (10000),
 *   stream.silence_ms (5000: a live stream that gets no video frame for this
 *   long, or for three frame periods when that is longer, is closed and
 *   opened again, and its data callback gets OL_DATA_STREAM_GAP),
 *   config.answer_ms (20000: how long a configuration download waits for
 *   the device's file before it ends with event 17),
 *   talk.answer_ms (10000) and upload.verdict_ms (120000): how long a
 *   talk-back start or stop by address, and the device's verdict on an
 *   upload, are awaited. Their answers name no request, so while one is
 *   awaited the next of its kind is refused; past its time (when
 *   keepalive.ms is the longer, up to keepalive.ms after the request) a
 *   talk request is answered failed (event 7 or 9, text "no answer") and
 *   the control connection is logged in again: event 2 tells the loss,
 *   which ends what else awaited an answer on that connection, and the
 *   next request is sent on the new one. While a file is being sent, or a verdict or a
 *   configuration file is awaited within its own time, on that connection,
 *   the renewal waits for it to end (the request stays held; an answer
 *   that comes meanwhile is not told, its caller having heard it failed);
 *   so it does for a command, read or save out when the renewal fell due,
 *   until the device answers it or control.answer_ms (20000) after its send
 *   passed: its answer comes on the connection it went on.
 *   0 ok, -1 unknown key. */
int OL_SetSetting(const char *key, const char *value);
/* The value of a setting held as a number (all above but search.targets)
 * into *value: 0 ok, -1 unknown key. Callers that wait for the layer's
 * answers read its times here rather than keep their own. */
int OL_GetSetting(const char *key, int *value);
/* Log lines at or below level (0 error .. 3 debug) reach cb; null clears. */
int OL_SetLogCallBack(OL_LogCallBack cb, int level);
int OL_SetDevEventCallBack(OL_DevEventCallBack cb, void *user);
int OL_SetDevMessageCallBack(OL_DevMessageCallBack cb, void *user);
int OL_SetAuxResponseCallBack(OL_AuxResponseCallBack cb);
int OL_SetSearchCallBack(OL_SearchCallBack cb, void *user);
/* Cloud watch data; delivered by the cloud half of the layer. */
int OL_SetWatchDataCallBack(OL_WatchDataCallBack cb);
/* Replay data: handle is the replay handle (OL_Loc_StartReplayEx) or, for a
 * replay started with OL_Loc_StartReplay, the login handle. info->user = user. */
int OL_SetReplayDataCallBack(OL_RealDataCallBack cb, void *user);
/* Frees what the layer allocated for the caller (record file frames). */
void OL_Free(void *data);

/* ---- login ---------------------------------------------------------------- */
int OL_Loc_Login(const OL_LOGIN_INFO *info);
int OL_Loc_LoginEx(const char *address, int port, const char *user, const char *password, int reserved,
                   const char *reservedText, int channelArg);
/* Closes the login and every stream and replay of it; no event follows. */
int OL_Loc_Logout(int loginHandle);
/* Logs out every device (the local account logs out). */
int OL_Loc_Exit(void);
/* 1 logged in, 0 not (yet), -1 unknown handle. */
int OL_Loc_IsLoggedIn(int loginHandle);

/* ---- live streams ---------------------------------------------------------- */
int OL_Loc_RealPlay(int loginHandle, OL_RealDataCallBack cb, const OL_REALPLAY_PARAM *param);
/* url: "zel://<address>" or the address text; user/password: accepted for
 * the callers' shape, the login's credentials are used. */
int OL_Loc_RealPlayEx(int loginHandle, const char *url, const char *user, const char *password,
                      OL_RealDataCallBack cb, const OL_REALPLAY_PARAM *param, const char *reserved);
/* 0 stopped; -1 for 0 or an unknown handle (harmless). */
int OL_Loc_StopRealPlay(int streamHandle);
/* Writes the stream to an MP4 file from its next key frame. maxSeconds ends
 * the file after that length (0: no limit); reserved is kept, not read. */
int OL_Loc_StartRecord(int streamHandle, const char *pathUtf8, int maxSeconds, int reserved);
/* The same into the folder of folderFd (a descriptor its caller reached the
 * folder by; the layer keeps a copy of its own until the recording ends):
 * pathUtf8 names the file in that folder (its last name is the one made
 * there) and in results; every file of the recording, the parts after a gap
 * too, is made in that very folder (new, never through a link), never in
 * what the folder's path leads to later. OL_ERR_ARG for a bad descriptor. */
int OL_Loc_StartRecordAt(int streamHandle, int folderFd, const char *pathUtf8, int maxSeconds, int reserved);
int OL_Loc_StopRecord(int streamHandle);
/* State of the stream's recording: 1 recording, 0 not recording, OL_ERR_IO
 * when it stopped by itself because the file could not be written (a full
 * or failing disk; the file ends at its last whole fragment and plays to
 * it), with the cause in reason (UTF-8, cut to size), until the next
 * OL_Loc_StartRecord or OL_Loc_StopRecord; OL_ERR_ARG for an unknown handle. */
int OL_Loc_GetRecordState(int streamHandle, char *reason, int size);
/* Why a recording stopped by itself, for the one who started it. */
#define OL_RECORD_STOP_NONE 0         /* it did not */
#define OL_RECORD_STOP_DISK_FULL 1    /* the disk is full (or the file may not grow: a quota, a size limit) */
#define OL_RECORD_STOP_WRITE_FAILED 2 /* the file could not be created or written otherwise */
#define OL_RECORD_STOP_FOLDER_GONE 3  /* the file's folder was moved or removed while it was written: keptPath names
                                       * where the file is now (fileKept 1), or none is left (fileKept 0) */
typedef struct OL_RECORD_STOP {
    int32_t cause;     /* OL_RECORD_STOP_ */
    int32_t fileKept;  /* 1: the recording left a file that plays to where it stopped; 0: none was written */
    char reason[256];  /* the cause in words (UTF-8), for the log */
    char keptPath[4096]; /* the first file the recording left (UTF-8): the one it began in, or the first part
                          * after a gap when that one held nothing, named where it is (a rename of its folder
                          * while it was written moved it); empty when none */
    int32_t err;       /* the system error (errno) behind the cause; 0 when there was none or it is not known */
} OL_RECORD_STOP;
/* OL_Loc_GetRecordState with the cause given as a value: the same result;
 * stop (zeroed first) holds the cause while the result is OL_ERR_IO, and
 * keptPath on any result from the recording's first kept file on (also after
 * OL_Loc_StopRecord) until the next OL_Loc_StartRecord. An OL_Loc_StartRecord
 * refused with OL_ERR_IO (its file could not be made: the name is taken
 * (err EEXIST), the folder takes no new file, the disk is full, no
 * descriptor is left) leaves its cause here the same way, fileKept 0, until
 * the next start or stop. */
int OL_Loc_GetRecordStop(int streamHandle, OL_RECORD_STOP *stop);
/* 1 when the system error err (errno) says a file or folder may not grow or
 * be made for want of room: the disk is full, or a quota or the file's size
 * limit is reached (all OL_RECORD_STOP_DISK_FULL to the user); else 0. The
 * one rule of the recordings, downloads and their callers' own folders. */
int OL_IsDiskFullError(int err);
/* The files of the stream's manual recording (the one running, or the last
 * one until the next OL_Loc_StartRecord), in the order begun: the file it was
 * started in, then each "<name>_<n>.mp4" it went on in after a gap of the
 * stream (OL_DATA_STREAM_GAP). Returns their number (>= 0), OL_ERR_ARG for an
 * unknown handle. path (size bytes) is emptied first; for an index (0 first)
 * below that number it gets the file's name (left empty when it does not fit)
 * and *state (when given) 0 while the file is written, 1 once it is closed
 * and kept (it plays; path names where it is now: a rename of its folder
 * while it was written moved it, or one that stopped the recording while it
 * waited for pictures after a gap), -1 once it is closed with nothing kept
 * (no picture came for it, or its name went with its folder: moved to
 * another drive or removed). A continuation that waited for pictures when
 * its folder went began no file and is not counted. */
int OL_Loc_GetRecordPart(int streamHandle, int index, char *path, int size, int *state);
/* Asks the device for a key frame on (stream, 1-based channel). */
int OL_Loc_RecordKeyFrame(int loginHandle, int stream, int channel1);
int OL_Loc_MakeKeyFrame(int loginHandle, int stream, int channel0, int reserved);

/* ---- commands and configuration ---------------------------------------------- */
int OL_Loc_SendCommand(int loginHandle, int code, int arg, const char *text, int channel);

/* ---- firmware and configuration files ------------------------------------
 * Each starts a transfer that goes on after the call returns (one per login
 * at a time; OL_ERR_STATE while one runs, and while the device's verdict on
 * the last upload is awaited on the same control connection: the verdict
 * names no upload, so it would be taken for the next one's; a lost
 * connection ends that wait). Paths are UTF-8. The outcome comes
 * as device events and answers of the login:
 *  - the file was sent: event 14, else event 15 (and a failed progress);
 *  - then the device's verdict as an answer: code 1009 for firmware, 1001
 *    for a configuration, result 0 (taken) or -1 (refused); a device that
 *    takes a firmware restarts (events 2, then 4 when it is back);
 *  - a download: event 16 once the target file is written (whole, to a new
 *    file of its folder renamed to the target's name; a name that is taken,
 *    a link among them, is never replaced nor written through: the caller
 *    picks a free one), else event 17, also when the device sent no file within
 *    config.answer_ms, or at once when the control connection is lost (before
 *    its event 2). A new download of the login replaces one still out;
 *    the file the device sends for the replaced request is not taken;
 *  - after OL_Loc_Logout has been called no event or answer of the login's
 *    transfers comes.
 * OL_Loc_GetUpgradeProgress: 0..100 percent of the running or last upload,
 * -1 when it failed, -2 when nothing was uploaded on this login. */
int OL_Loc_UpgradeFirmware(int loginHandle, const char *path);
int OL_Loc_GetUpgradeProgress(int loginHandle);
int OL_Loc_UploadConfigFile(int loginHandle, const char *path);
int OL_Loc_UploadConfigFileEx(int loginHandle, const char *path, int lock);
int OL_Loc_DownloadConfigFile(int loginHandle, const char *target);
int OL_Loc_SendIotCommand(int loginHandle, int code, int arg, const char *data, int channel);
int OL_Loc_SendHardwareCommand(int loginHandle, int code, int arg, const char *param);
int OL_Loc_GetConfig(int loginHandle, int code, int arg, const char *request, int requestLength, int *answerInt,
                     int channel);
int OL_Loc_SetConfig(int loginHandle, int code, int arg, const char *xml, int xmlLength, int channel);
/* The request ID the calling thread's last command, IoT or hardware command,
 * GET or SET by address carried (0 when that call sent nothing). The device
 * echoes it in its answer; IDs are not reused while the layer runs, whatever
 * the login. */
unsigned OL_Loc_LastControlId(void);
/* Inside the device-message callback: the request ID the device echoed in
 * the answer being handed over (0 when it named none, or for a message that
 * answers no request, such as a replay's start and end); 0 outside it. */
unsigned OL_Loc_AnswerRequestId(void);
/* Inside the device-message callback: the replay handle of the replay whose
 * start (3002) or end (3010) this layer tells in the message being handed
 * over (its own word on that replay's stream, whichever form started it); 0
 * for an answer the device sent on the login (a 3010 of its own among them)
 * and outside the callback. */
int OL_Loc_MessageReplay(void);
/* PTZ XML, at most 511 bytes. */
int OL_Loc_SendPTZXml(int loginHandle, const char *text);
int OL_Loc_SetTimeSync(int loginHandle, int enable, int maxTimeError, int syncInterval);
int OL_Loc_Reboot(int loginHandle);
int OL_Loc_RestoreFactory(int loginHandle);

/* ---- talk-back ------------------------------------------------------------ */
/* Asks the device to open talk-back; event 6 (text "audiotype=0,samplerate=8000,
 * bits=16,channels=1,") or 7 follows. The stop is answered by event 8 or 9.
 * These answers name no request, so while a start (or a stop) awaits its
 * answer a second one is refused with OL_ERR_STATE, until the answer comes
 * or the control connection is lost (event 2). One unanswered within
 * talk.answer_ms is answered event 7 or 9 with the text "no answer" then,
 * and the layer logs in again (event 2 follows; after a transfer under way
 * on the connection has ended): a late answer is never taken for a later
 * request's. */
int OL_Loc_StartSpeak(int loginHandle, int arg);
int OL_Loc_StopSpeak(int loginHandle, int arg);
int OL_Loc_SendTalkData(int loginHandle, OL_TALK_FRAME frame);

/* ---- device records and replay ------------------------------------------------ */
/* channel1: 1-based channel (0 the device itself); day "yyyyMMdd".
 * Answers: 3001 (ChannelId, Time, Stream: 1440 letters), 3017 (TimeSliceInfo
 * "hhmmss-hhmmss-X,..."), 3016 (Time "yyyyMM", RecordData: a '0'/'1' per day). */
int OL_Loc_SearchDayRecords(int loginHandle, int channel1, const char *day, int channelArg);
int OL_Loc_SearchDayRecordsSec(int loginHandle, int channel1, const char *day, int channelArg);
int OL_Loc_SearchMonthRecords(int loginHandle, int channel1, const char *month, int channelArg);
/* Starts a replay at "yyyyMMddHHmmss" and waits for the device's answer
 * (answer.timeout_ms). 0 started, else the device's status or an OL_ERR_.
 * The replay's packets go to the replay data callback with the replay handle
 * (Ex) or the login handle (plain form) as the first argument; the device's
 * 3002 answer also arrives as a device message, and an interrupted replay
 * as 3010 with a non-zero status (both named by OL_Loc_MessageReplay). Several replays of one login (one per
 * channel) run at once. */
int OL_Loc_StartReplayEx(int loginHandle, int channel1, const char *time, int typeFlags, int channelArg,
                         int *replayHandle);
int OL_Loc_StartReplay(int loginHandle, int channel1, const char *time, int typeFlags, int channelArg);
/* The replay of (login, channel1, channelArg). param: the speed for faster and
 * slower (negative as 0); seekTime: "yyyyMMddHHmmss" for OL_REPLAY_SEEK (the
 * time is text, never a pointer in an int). Stop returns when the replay's
 * callback is no longer running. */
int OL_Loc_ControlReplay(int loginHandle, int channel1, int code, int param, int fastFrame, const char *seekTime,
                         int channelArg);
int OL_Loc_ControlReplayEx(int replayHandle, int code, int param, int fastFrame, const char *seekTime);
/* Records the replayed stream into an MP4 file from its next key frame:
 * folder is a folder (existing, or ending in '/') that gets
 * "<yyyyMMddHHmmss>.mp4" (then "_1", "_2", ... before ".mp4": a name where
 * anything is, a link, even a dangling one, counts as taken, and the
 * exclusive create decides), or the file itself (made exclusively: a name
 * taken is refused with err EEXIST). The plain form records the
 * login's replay when exactly one runs (several: OL_ERR_STATE, use the Ex
 * form with the replay handle); the stop of the plain form stops every
 * recording of the login's replays. 0 ok; OL_ERR_IO when its file could not
 * be made (the cause in OL_Loc_GetReplayRecordStop, fileKept 0, until the
 * next start or stop). A replay stop ends its recording. */
int OL_Loc_StartReplayRecord(int loginHandle, const char *folder);
int OL_Loc_StartReplayRecordEx(int replayHandle, const char *folder);
/* The same into the folder of folderFd (reached by the caller; a copy is
 * kept while the recording runs): folder is its path ending in '/' (the file
 * gets the names above), or the file's path in it; the names are looked up
 * and the file made in that very folder, never through a link. */
int OL_Loc_StartReplayRecordAt(int loginHandle, int folderFd, const char *folder);
int OL_Loc_StartReplayRecordExAt(int replayHandle, int folderFd, const char *folder);
int OL_Loc_StopReplayRecord(int loginHandle);
int OL_Loc_StopReplayRecordEx(int replayHandle);
/* The replay recording's state, as OL_Loc_GetRecordStop gives a live
 * stream's: 1 recording, 0 not, OL_ERR_IO when it stopped by itself because
 * its file could not be written (the cause in stop, zeroed first), until the
 * next start or stop; OL_ERR_ARG for an unknown replay handle. */
int OL_Loc_GetReplayRecordStop(int replayHandle, OL_RECORD_STOP *stop);
/* The file of a manual recording as the writer that made it knows it (the
 * running recording's, or the last one's until the next start): its name
 * (the one the layer picked when the start gave a folder) and, once it is
 * created, its identity from the descriptor that made it. A result names
 * the recording by this, never by a look at its folder. */
typedef struct OL_RECORD_FILE {
    int32_t state;     /* 0 being written (or waiting for its first picture); 1 closed and kept (path: where it is
                        * now, a rename of its folder while it was written moved it); -1 closed with nothing kept */
    int32_t made;      /* 1: the writer created the file (O_EXCL); dev and ino are its identity */
    uint64_t dev;
    uint64_t ino;
    char path[4096];   /* its name (UTF-8); empty when it does not fit */
} OL_RECORD_FILE;
/* 1 with the replay recording's file in file (zeroed first); 0 when no
 * recording was started on the replay, or its last start was refused;
 * OL_ERR_ARG for an unknown replay handle. */
int OL_Loc_GetReplayRecordFile(int replayHandle, OL_RECORD_FILE *file);

/* ---- record downloads -------------------------------------------------------------- */
/* Downloads the recordings of (login, channel1, channelArg) between start and
 * end ("yyyyMMddHHmmss", one day, start before end) into the MP4 file path.
 * 0: the device is sending; progress then arrives as device event 55
 * ("<RESPONSE_PARAM DownloadPos=\"37\" Timestamp=\"<ms of the day>\"/>",
 * at most five a second), the end as event 55 with DownloadPos "100" and
 * event 80. A download the device refuses or ends otherwise is answered 3013
 * with its status: -14 no free download channel, -15 no video in the range
 * (the empty file is removed), another status a failure (a lost connection
 * -1; the part written stays). A file that could not be written further
 * ends the download with OL_ERR_IO and "<RESPONSE_PARAM Result=\"-6\"
 * DiskFull=\"1\"/>" when the disk is full (or the file size limit is
 * reached), DiskFull "0" for another write error. That answer's status and
 * text are no proof of it (a device may end a download with the same number,
 * or send such a text): the layer's own finding is the stop's
 * OL_DOWNLOAD_CLOSED.localFailure. A device that stops sending keeps the
 * download open (the caller's stall check decides). OL_ERR_ARG bad
 * arguments; OL_ERR_UNREACHABLE / OL_ERR_TIMEOUT the device was not reached
 * (nothing follows); OL_ERR_IO the file cannot be written. One download per
 * (login, channel): a new one replaces the old. A logout stops them. */
int OL_Loc_StartDownload(int loginHandle, int channel1, const char *start, const char *end, const char *path,
                         int channelArg);
/* Stops it; nothing more is reported; the part written stays. */
int OL_Loc_StopDownload(int loginHandle, int channel1, int channelArg);
/* What a download's file holds once the layer closed it, taken from the
 * writer itself (never from a later look at the path, where another file may
 * have been put meanwhile). */
typedef struct OL_DOWNLOAD_CLOSED {
    int32_t closed;          /* 1: the file is closed and the rest is known */
    int32_t fileMade;        /* 1: the writer made the file (O_EXCL) */
    uint64_t fileDev;        /* its device and inode, from the descriptor that made it */
    uint64_t fileIno;
    int32_t kept;            /* 1: the closed file is on disk, at keptPath */
    int32_t complete;        /* 1: the device ended the download whole and the file is kept */
    int64_t lastPictureMs;   /* the time of the day (ms, as the device stamps it) of the last picture the
                              * closed file holds; -1 when it holds none or that is not known */
    char keptPath[4096];     /* where the closed file is now (UTF-8): its path, or where a rename of it or
                              * of its folder took it while it was written; empty when none is kept */
    int32_t localFailure;    /* 0, or OL_DOWNLOAD_LOCAL_*: the download ended because this side could not
                              * keep its file (the writer's own finding, never a device's word) */
} OL_DOWNLOAD_CLOSED;
/* Why the layer itself ended a download (OL_DOWNLOAD_CLOSED.localFailure).
 * A device's status never sets these: a device that ends a download with any
 * status, OL_ERR_IO's number too, leaves localFailure 0. */
#define OL_DOWNLOAD_LOCAL_WRITE_FAILED 1 /* the file could not be written further */
#define OL_DOWNLOAD_LOCAL_DISK_FULL 2    /* the disk is full (or a quota, or the file size limit) */
#define OL_DOWNLOAD_LOCAL_FOLDER_GONE 3  /* its folder was moved or removed while it was written: keptPath names
                                          * where the file went (empty: it went to another drive, or is lost) */
#define OL_DOWNLOAD_LOCAL_FILE_GONE 4    /* the device sent the range whole, but the file was removed meanwhile */
/* OL_Loc_StopDownload that also says what the download's file holds
 * (closed, zeroed first): the file is closed before this returns, or was
 * closed already by the download's own end, whose facts are given then (a
 * download that ended whole is complete, whether or not its end was read
 * yet). The progress reports say File="1" FileDev="<device>" FileIno="<inode>"
 * once the writer made the file. OL_ERR_ARG when no such download is known. */
int OL_Loc_StopDownloadEx(int loginHandle, int channel1, int channelArg, OL_DOWNLOAD_CLOSED *closed);

/* ---- local record files (MP4 files on this PC) --------------------------------- */
int OL_Loc_OpenRecordFile(const char *path, OL_STREAM_VIDEO_DESC *video, OL_STREAM_AUDIO_DESC *audio);
/* 0 and a frame (data freed with OL_Free), non-zero at the end or on error.
 * frameType 0 audio, 1 video; timeStamp ms from the start of the file;
 * duration ms until the next frame of the same kind. */
int OL_Loc_ReadRecordFrame(int fileHandle, int *frameType, unsigned char **data, int *length, int64_t *timeStamp,
                           int64_t *duration, int *keyFlag);
/* Reading goes on from the last video key frame at or before seconds.
 * OL_ERR_ARG when the file holds no picture there or after it (past what a
 * file cut short holds): reading then goes on from the key frame at or
 * before the last picture read (the file's start before the first read), so
 * the frames read since that key frame, up to one key frame interval, come
 * again; OL_ERR_IO when the file cannot be sought. */
int OL_Loc_SeekRecordFile(int fileHandle, int seconds);
/* The next frame read is the next video key frame (frames before it are
 * skipped); before the first read it does nothing. */
int OL_Loc_FileNextKeyFrame(int fileHandle);
/* Reading goes on frame by frame (a skip already made stays made). */
int OL_Loc_ResetRecordFile(int fileHandle);
int OL_Loc_CloseRecordFile(int fileHandle);
/* Length of the file in whole seconds, negative on failure. */
int OL_Loc_SearchHelper(const char *path);

/* ---- LAN search ------------------------------------------------------------ */
int OL_StartLanSearch(void);
int OL_StartLanSearchEx(const OL_LAN_ADAPTER *adapters, int count, int reserved1, int reserved2);
int OL_StopLanSearch(void);
/* 1 while a search runs. */
unsigned char OL_IsSearching(void);
int OL_GetSearchCount(void);
int OL_GetSearchResult(int index, OL_SEARCH_DEV_INFO *out);
/* Sends the address, mask, gateway and DHCP flag of record to the device of
 * result index; paramBlock must be the record's own block (the device's change
 * token). 0 when the device confirmed. */
int OL_ModifyNetParam(int index, const OL_SEARCH_DEV_INFO *record, const void *paramBlock);
int OL_RestoreSearchedDevice(int index, const OL_SEARCH_DEV_INFO *record);
/* The password a network change or restore of a searched device proves
 * (HMAC over the request with the answer's token, see wire.h): the token of a
 * search answer alone changes nothing. Without a password for the device
 * OL_ModifyNetParam and OL_RestoreSearchedDevice send nothing and return
 * OL_ERR_REFUSED. Null or "" removes it. 0 ok, OL_ERR_ARG bad id. */
int OL_SetSearchCredential(const char *deviceId, const char *password);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(OL_STREAM_VIDEO_DESC) == 536, "video desc layout");
static_assert(sizeof(OL_STREAM_AUDIO_DESC) == 276, "audio desc layout");
static_assert(sizeof(OL_MEDIA_HEADER) == 1360, "media header layout");
static_assert(sizeof(OL_SEARCH_DEV_INFO) == 3504, "search record layout");
#endif

/* The cloud half: account session, cloud requests, devices by cloud ID. */
#include "orvalink_cloud.h"

#endif
