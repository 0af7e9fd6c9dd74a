#pragma once
// Ostradb: the client's local database (devices, groups, users, recording
// strategies, NVR channel names, system configuration, JSON documents and the
// IoT token pair), reached through the cms_db_* functions below.
//
// Storage: one SQLite file (WAL mode, created with mode 0600), opened once per
// process with cms_db_init. The file is opened only as a plain file of one
// name (never through a link, nor with a link at its -wal or -shm name); a
// file others may read is narrowed to its owner only once it opened as this
// layer's database. Anything else at the name is left as it is, its mode
// included (CMS_DB_ERR_LINK, CMS_DB_ERR_LINKED, CMS_DB_ERR_NOT_DATABASE). Every call runs in one transaction: it is done
// whole or not at all, also when the process dies half-way. Rows keep the
// exact byte layout of the structs below; rows of one owner come back in the
// order they were first stored (a replaced row keeps its place).
//
// Owner keys: every row call names an owner first (the local user name for
// local rows, the cloud account name or the cloud owner text for cloud rows).
// Keys are compared byte for byte, case-sensitive. An owner key longer than
// CMS_DB_MAX_OWNER bytes is refused.
//
// Secrets: device passwords, account passwords, the IoT token and the JSON
// documents (they hold cloud tokens) are encrypted at rest (libsodium
// secretbox) under a key file created with mode 0600 beside the database
// ("<database name without extension>.key", so Kalmora.db uses Kalmora.key).
// Account passwords are also kept as an Argon2id hash, which
// cms_db_checkUser verifies. Values written in clear by an older file are
// still read, and are encrypted the next time cms_db_init opens the file.
// The environment variable OSTRADB_PWHASH_LIMITS selects the Argon2id cost:
// "interactive" (default), "moderate", or "min" (for tests only).
//
// Texts: every char[N] field is a NUL-terminated byte string (UTF-8 or the
// local 8-bit text) of at most N - 1 bytes. A row whose text field has no
// terminator inside its field is refused with CMS_DB_ERR_TOO_LONG, never cut.
//
// Results: 0 (CMS_DB_OK) on success, a negative CMS_DB_ERR_* code otherwise.
// A call that fails changes nothing in the database. No call reports success
// without having stored or read what it was asked to.
//
// Row reads take a capacity in and give a count out: on entry *count is the
// number of rows the buffer holds; on return it is the number of rows
// written (at most the capacity; further rows are not returned). On failure
// *count is set to 0.
//
// Threads: every function may be called from any thread; calls are
// serialised. Several processes may open the same file. A child made by
// fork() must call cms_db_init again before using the database.

#include <stdint.h>

#ifdef __cplusplus
#include <string>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- result codes ---------------------------------------------------- */
enum {
  CMS_DB_OK = 0,
  CMS_DB_ERR_PARAM = -1,      /* null pointer, bad count, mode or flag, empty key */
  CMS_DB_ERR_NOT_OPEN = -2,   /* cms_db_init has not succeeded in this process */
  CMS_DB_ERR_TOO_LONG = -3,   /* a text has no terminator inside its field or exceeds its limit */
  CMS_DB_ERR_NOT_FOUND = -4,  /* no stored row, document or file with that key */
  CMS_DB_ERR_DUPLICATE = -5,  /* a row with that key is already stored */
  CMS_DB_ERR_IO = -6,         /* the database file could not be read or written */
  CMS_DB_ERR_CRYPTO = -7,     /* key file or encryption failure */
  CMS_DB_ERR_MISMATCH = -8,   /* cms_db_checkUser: the password does not match */
  CMS_DB_ERR_FORMAT = -9,     /* the file is damaged or not a database of this layer */
  CMS_DB_ERR_OTHER_OPEN = -10,/* mode 0: another database is open in this process */
  CMS_DB_ERR_ABORTED = -11,   /* per-row status: the row was fine but its batch failed */
  /* cms_db_init only: why a file that is there could not be opened. */
  CMS_DB_ERR_BUSY = -12,      /* another program holds the file locked (past the busy wait) */
  CMS_DB_ERR_READ_ONLY = -13, /* the file or its folder cannot be written */
  CMS_DB_ERR_NEWER = -14,     /* the file was written by a newer version of this layer */
  CMS_DB_ERR_UNREAD = -15,    /* the stored row could not be read; it is kept until the user deletes or replaces it */
  /* cms_db_init only: what is at the file's name is not a database file of
     its own; it is left as it is, its mode included. */
  CMS_DB_ERR_LINK = -16,      /* the name, or its -wal or -shm name, is a symbolic link */
  CMS_DB_ERR_LINKED = -17,    /* the file, or its -wal or -shm file, has other names too (a hard link) */
  CMS_DB_ERR_NOT_DATABASE = -18 /* the file is not an SQLite database (or not a file) */
};

/* ---- cms_db_init modes ----------------------------------------------- */
enum {
  /* Use the database already open when the path names the same file;
     otherwise open an existing file (it is not created). Never switches
     away from another open database (CMS_DB_ERR_OTHER_OPEN). */
  CMS_DB_MODE_ATTACH = 0,
  /* Open the file, creating it (mode 0600) when it does not exist. When
     another database is open, it is closed once the new one is open. */
  CMS_DB_MODE_CREATE = 1
};

#define CMS_DB_MAX_OWNER 255        /* bytes of an owner key */
#define CMS_DB_MAX_JSON_KEY 255     /* bytes of a JSON document key */
#define CMS_DB_MAX_UNREAD 256       /* rows left out on a load that are kept by name */
#define CMS_DB_MAX_JSON (16 * 1024 * 1024) /* bytes of one JSON document */

#pragma pack(push, 1)

/* ---- device row: 1648 bytes -------------------------------------------
   Stored per owner; found by (key, devId). `password` is encrypted at rest
   and returned in clear. */
typedef struct DbDevInfo {
  int32_t id;                 /*    0 row id; 0 in a new row, the database gives it */
  int32_t status;             /*    4 save status written by cms_db_saveDevices; negative: refused */
  char key[32];               /*    8 key text (a local device's address, a cloud device's ID) */
  char name[64];              /*   40 display name */
  char devId[32];             /*  104 device ID */
  char groupName[128];        /*  136 group name; empty means the default group */
  int32_t type;               /*  264 device kind */
  char user[32];              /*  268 login user name */
  char password[32];          /*  300 login password */
  int32_t playStatus;         /*  332 recently played state */
  uint8_t reserved336[4];     /*  336 zero */
  char playStatusText[1280];  /*  340 recently played text */
  int32_t devPort;            /* 1620 device port */
  int32_t rtspPort;           /* 1624 RTSP port */
  int32_t channelMode;        /* 1628 1 single channel, 2 dual channel, 0 other kinds */
  uint8_t reserved1632[16];   /* 1632 zero */
} DbDevInfo;

/* ---- device group row: 144 bytes --------------------------------------
   Stored per owner; found by name. The two leading words are carried as
   stored. (The device tree's node record shares the size but keeps a
   pointer at 136; that record is the tree's own and is never stored.) */
typedef struct DevGroupInfo {
  int32_t nodeType;           /*   0 reserved word, 0 in rows the client writes */
  int32_t seq;                /*   4 reserved word, 0 in rows the client writes */
  char name[128];             /*   8 group name, unique per owner */
  int32_t isAllRecording;     /* 136 1 while the whole group is recorded */
  int32_t isAllPreviewing;    /* 140 1 while the whole group is previewed */
} DevGroupInfo;

/* ---- NVR channel name row: 772 bytes ----------------------------------
   Found by (owner, devId, channel); returned in channel order. */
typedef struct DbChannelName {
  char owner[256];            /*   0 owner key */
  char devId[256];            /* 256 device ID of the NVR */
  int32_t channel;            /* 512 channel number, from 1 */
  char name[256];             /* 516 channel name */
} DbChannelName;

/* ---- account row: 88 bytes --------------------------------------------
   Found by id, or by name (unique). `password` is encrypted at rest,
   returned in clear, and kept as an Argon2id hash for cms_db_checkUser. */
typedef struct DbUserInfo {
  int32_t id;                 /*  0 row id; 0 = not stored yet */
  uint8_t reserved4[4];       /*  4 carried as stored */
  char name[32];              /*  8 account name (UTF-8) */
  char password[32];          /* 40 password (UTF-8) */
  uint8_t reserved72[8];      /* 72 carried as stored */
  int32_t loginMode;          /* 80 0 local, 1 cloud by password, 2 cloud by QR scan */
  int32_t rememberPassword;   /* 84 0 or 1 */
} DbUserInfo;

/* ---- system configuration row: 1344 bytes -----------------------------
   Stored per user name (the client keeps one, under "admin"). */
typedef struct DbSystemConfig {
  int32_t autoStart;          /*    0 */
  int32_t autoLogin;          /*    4 */
  int32_t fullScreen;         /*    8 */
  int32_t pathsReserved;      /*   12 */
  int32_t reserved16;         /*   16 */
  int32_t timeSyncEnable;     /*   20 */
  int32_t timeSyncWord;       /*   24 bits 0-11 maxTimeError, 12-31 syncInterval */
  uint8_t reserved28[8];      /*   28 */
  char picturePath[300];      /*   36 */
  char videoPath[300];        /*  336 */
  char recordPath[300];       /*  636 */
  int32_t reserved936;        /*  936 */
  char lastUser[32];          /*  940 */
  int32_t patrolOn;           /*  972 */
  int32_t customDisplay;      /*  976 */
  int32_t reservedValue;      /*  980 */
  int32_t language;           /*  984 0 Chinese, 1 English, 2 Turkish, 3 Russian */
  uint8_t reserved988[312];   /*  988 */
  int32_t runModeFlags;       /* 1300 */
  int32_t hwaccel;            /* 1304 */
  int32_t renderMode;         /* 1308 */
  int32_t netSegmentAdapt;    /* 1312 */
  int32_t multiThreadDecode;  /* 1316 */
  int32_t playMode;           /* 1320 */
  int32_t nvrFastFrame;       /* 1324 */
  int32_t hangUpReminder;     /* 1328 1 off, 2 on, 0 reads as on */
  int32_t synchronousReplay;  /* 1332 */
  int32_t devNameSynOSD;      /* 1336 */
  int32_t reserved1340;       /* 1340 */
} DbSystemConfig;

/* ---- recording strategy row: 19792 bytes ------------------------------
   Stored per owner; found by schName. */
typedef struct RecordTimeSpan {
  int16_t startMinute;        /* 0 minutes since midnight, 0..1440 */
  int16_t endMinute;          /* 2 */
} RecordTimeSpan;

typedef struct RecordDaySchedule {
  int32_t iSpanCount;         /* 0 valid spans, 0..8 */
  RecordTimeSpan spans[8];    /* 4 */
} RecordDaySchedule;

typedef struct RecordSchemeDevice {
  char devId[32];             /*  0 */
  int32_t devType;            /* 32 device kind */
  int32_t channel;            /* 36 0 the device itself, else the channel from 1 */
  int32_t streamType;         /* 40 0 main, 1 sub */
} RecordSchemeDevice;

typedef struct RecordScheme {
  uint8_t reservedHead[8];        /*     0 carried as stored */
  char schName[32];               /*     8 strategy name, the key */
  int32_t iSchType;               /*    40 */
  int32_t iTurnOn;                /*    44 */
  int32_t iDiskFullPolicy;        /*    48 0 delete oldest, 1 stop */
  int32_t iReserved1;             /*    52 */
  char szStoragePath[32][256];    /*    56 */
  int32_t iStoragePathCount;      /*  8248 0..32 */
  int32_t iTimeFile;              /*  8252 minutes per file */
  int32_t iReserved2;             /*  8256 */
  int32_t iReserved3;             /*  8260 */
  int32_t iRecordAudio;           /*  8264 */
  int32_t iReserved4;             /*  8268 */
  RecordDaySchedule weekSchedule[7]; /* 8272 Monday first */
  RecordSchemeDevice devs[256];   /*  8524 */
  int32_t iDevCount;              /* 19788 0..256 */
} RecordScheme;

/* ---- IoT token pair ---------------------------------------------------
   What cms_db_getSiotTokenInfo fills and what the texts of
   cms_db_loadSiotTokenInfo point into. */
typedef struct DbSiotTokenInfo {
  char token[4096];           /* IoT token, at most 4095 bytes; encrypted at rest */
  char clientId[64];          /* IoT client ID, at most 63 bytes */
} DbSiotTokenInfo;

#pragma pack(pop)

/* ---- opening ----------------------------------------------------------- */

/* Opens the database file at dbPath (see the CMS_DB_MODE_* values). Calling
   it again with the same file is harmless and returns 0. When no file has
   exactly that name but one file in the folder matches it apart from letter
   case, that file is used. The folder must exist. */
int cms_db_init(const char *dbPath, int mode);

/* 0 when this process has the file at dbPath open (the same file, however
   it is spelled); CMS_DB_ERR_NOT_OPEN otherwise. Opens nothing. */
int cms_db_isOpen(const char *dbPath);

/* Closes the database (the next call of any other function returns
   CMS_DB_ERR_NOT_OPEN until cms_db_init). Returns 0. */
int cms_db_uninit(void);

/* ---- system configuration --------------------------------------------- */

/* 0 and the whole record when one is stored for user; CMS_DB_ERR_NOT_FOUND
   and out untouched otherwise. */
int cms_db_getSystemConfig(const char *user, DbSystemConfig *out);
/* The stored record as it is, for a caller that repairs it: 0 and the record
   when it passes the row check; CMS_DB_ERR_TOO_LONG and the record as
   stored when a text field lacks its terminator; CMS_DB_ERR_NOT_FOUND or
   CMS_DB_ERR_FORMAT (a row of another size) with out untouched. */
int cms_db_getSystemConfigAsStored(const char *user, DbSystemConfig *out);
/* Stores the whole record for user, replacing a stored one. */
int cms_db_saveSystemConfig(const char *user, const DbSystemConfig *in);

/* ---- rows that could not be read ---------------------------------------
   A device row or strategy row that fails its check on a load is left out
   of the answer and kept here by table ("devices", "record_schemes"), owner
   and name (the key or strategy name as far as it reads, printable bytes
   only) while the database is open. A save that would write over such a
   strategy is refused with CMS_DB_ERR_UNREAD; deleting the row
   (cms_db_delRecordScheme, cms_db_delDevices) or cms_db_forgetUnreadRow (the
   user replaces it) ends that. (The system configuration row is read as
   stored and repaired by its owner: cms_db_getSystemConfigAsStored.) */
typedef struct DbUnreadRow {
  char table[32];
  char owner[256];
  char name[64];
} DbUnreadRow;
/* The rows kept now, in the order they were found (capacity in, count out). */
int cms_db_getUnreadRows(DbUnreadRow *rows, int *count);
int cms_db_forgetUnreadRow(const char *table, const char *owner, const char *name);

/* ---- devices ---------------------------------------------------------- */

/* Reads the owner's device rows in stored order (capacity in, count out).
   `reserved` must be 0. */
int cms_db_getDevices(const char *owner, DbDevInfo *rows, int *count, int reserved);

/* The owner's first device row of that key in stored order (rows that a
   read would leave out as damaged are passed over), read as cms_db_getDevices
   reads it; CMS_DB_ERR_NOT_FOUND when there is none, with out untouched. */
int cms_db_getDeviceByKey(const char *owner, const char *key, DbDevInfo *out);

/* The number of device rows stored for the owner (those a read would leave
   out as damaged included): the capacity a read of them all needs, less one. */
int cms_db_countDevices(const char *owner, int *count);

/* Adds count rows to the owner's devices in one transaction; `reserved` must
   be 0. Every row's `status` is written: 0 stored (its `id` then holds the
   new row id), CMS_DB_ERR_DUPLICATE when the owner already has a row of the
   same key and device ID (or an earlier row of the batch has). A call with a
   malformed row (unterminated text, empty key) stores nothing and returns
   the error; that row's status holds the reason, the others
   CMS_DB_ERR_ABORTED. count 0 returns 0. */
int cms_db_saveDevices(const char *owner, DbDevInfo *rows, int count, int reserved);

/* Replaces the owner's row found by storedRow's key and device ID with
   newRow (the row keeps its id and place). CMS_DB_ERR_NOT_FOUND when there
   is no such row, CMS_DB_ERR_DUPLICATE when newRow's key and device ID name
   another stored row. `reserved` must be 0. */
int cms_db_modifyDevice(const char *owner, const DbDevInfo *storedRow, const DbDevInfo *newRow,
                        int reserved);

/* Deletes the owner's rows found by each row's key and device ID. 0 when
   afterwards none of them is stored (rows already absent count as deleted). */
int cms_db_delDevices(const char *owner, const DbDevInfo *rows, int count);

/* ---- play-state columns of device rows ---------------------------------
   The recently played state alone, without touching any other column (the
   password, name, group and ports stay as stored). */
typedef struct DbPlayStatus {
  char key[32];               /* key text of the row */
  char devId[32];             /* device ID of the row */
  int32_t playStatus;         /* new play status */
  char playStatusText[1280];  /* new status text */
  int32_t status;             /* out: 0 written, CMS_DB_ERR_NOT_FOUND no such row */
} DbPlayStatus;

/* Writes playStatus and playStatusText of the owner's rows found by each
   entry's key and device ID, all in one transaction. A row that is not
   stored is skipped (its status CMS_DB_ERR_NOT_FOUND) and does not fail the
   batch. A malformed entry (unterminated text) refuses the whole batch before
   anything is written. count 0 returns 0. */
int cms_db_setDevicePlayStatus(const char *owner, DbPlayStatus *rows, int count);

/* ---- device groups ---------------------------------------------------- */

int cms_db_loadDeviceGroup(const char *owner, DevGroupInfo *rows, int *count);
/* Stores count rows: a row whose name the owner already has replaces it
   (keeping its place), other rows are added. */
int cms_db_saveDeviceGroup(const char *owner, const DevGroupInfo *rows, int count);
/* Deletes the owner's group of that name; 0 also when none was stored. */
int cms_db_removeDeviceGroup(const char *owner, const char *groupName);
/* Renames the owner's group oldName to newName in one transaction: the new
   group row (with the old row's flags), the group field of every device row
   of oldName (no other column changes), then the old group row is deleted,
   or, with keepOldGroup, kept as an empty group without flags. Nothing
   changes on failure. CMS_DB_ERR_DUPLICATE when newName is stored already;
   CMS_DB_ERR_PARAM when the names are equal. */
int cms_db_renameDeviceGroup(const char *owner, const char *oldName, const char *newName, int keepOldGroup);

/* ---- NVR channel names ------------------------------------------------ */

/* Reads the rows of (owner, devId) in channel order (capacity in, count out). */
int cms_db_getNVRChannelName(const char *owner, const char *devId, DbChannelName *rows,
                             int *count);
/* Stores one row under its own owner, device ID and channel (>= 1),
   replacing a stored name of that channel. */
int cms_db_saveNVRChannelName(const DbChannelName *row);

/* ---- accounts --------------------------------------------------------- */

/* Reads every account row in stored order (capacity in, count out), the
   passwords in clear. */
int cms_db_loadUser(DbUserInfo *rows, int *count);
/* Stores count rows. A row with id 0 is added, or replaces the row of the
   same name; a row with the id of a stored row replaces that row
   (CMS_DB_ERR_NOT_FOUND for an unknown id, CMS_DB_ERR_DUPLICATE when its new
   name belongs to another row). */
int cms_db_saveUser(const DbUserInfo *rows, int count);
/* Deletes the account of that name; 0 also when none was stored. */
int cms_db_delUser(const char *name);
/* 0 exactly when an account of that name is stored with that password;
   CMS_DB_ERR_NOT_FOUND for an unknown name, CMS_DB_ERR_MISMATCH for a wrong
   password (also one longer than the row field). */
int cms_db_checkUser(const char *name, const char *password);

/* ---- recording strategies --------------------------------------------- */

int cms_db_getRecordScheme(const char *owner, RecordScheme *rows, int *count);
/* Stores count rows under their schName, replacing a stored row of that name. */
int cms_db_saveRecordScheme(const char *owner, const RecordScheme *rows, int count);
/* Deletes the owner's strategies named by the rows' schName; 0 also when
   they were not stored. */
int cms_db_delRecordScheme(const char *owner, const RecordScheme *rows, int count);

/* ---- IoT token pair --------------------------------------------------- */

/* Stores the token (at most 4095 bytes), replacing the stored one. */
int cms_db_saveSiotToken(const char *token);
/* Stores the client ID (at most 63 bytes), replacing the stored one. */
int cms_db_saveSiotClientId(const char *clientId);
/* Points *token and *clientId (either may be null) at the stored texts, ""
   for one not stored. The texts belong to the library and stay valid until
   the next call of this function on the same thread. 0 when at least one of
   the two is stored, CMS_DB_ERR_NOT_FOUND when neither is. */
int cms_db_loadSiotTokenInfo(const char **token, const char **clientId);
/* The same pair copied into a caller's record. */
int cms_db_getSiotTokenInfo(DbSiotTokenInfo *out);

#ifdef __cplusplus
}  /* extern "C" */

/* ---- JSON documents (C++) ---------------------------------------------
   Text documents stored by key ("SystemConfig", "DefaultConfig",
   "PatrolScheme", ...); encrypted at rest. */

/* 0 and the stored text in json; CMS_DB_ERR_NOT_FOUND (json untouched) when
   nothing is stored under key. */
long cms_db_loadJsonData(const std::string &key, std::string &json);
/* Stores json under key, replacing what was stored. */
long cms_db_saveJsonData(const std::string &key, const std::string &json);

/* ---- queued device saves (C++) ---------------------------------------
   A save the caller does not wait for: it runs on the layer's own writer
   thread, as cms_db_saveDevices (one transaction, every row's status and id
   written), and its outcome is handed to `done` there, exactly once: the
   result and the rows as that call left them. `done` runs on the writer
   thread and must not wait for a thread that may be waiting for writes.

   Order: any other cms_db_ call, from any thread, made after the save was
   queued runs after it (a read sees the written rows, a delete removes
   them). cms_db_uninit, cms_db_init and the process's exit finish the
   queued saves first; none is dropped or cut short. */
#include <functional>
#include <vector>

namespace ostradb {

using DevicesSaved = std::function<void(int result, std::vector<DbDevInfo> &rows)>;
void saveDevicesQueued(const char *owner, std::vector<DbDevInfo> rows, DevicesSaved done);
/* The same with the rows made on the writer thread by `makeRows` (from what
   the caller packed into it), right before they are saved. */
using DeviceRowsMaker = std::function<std::vector<DbDevInfo>()>;
void saveDevicesQueued(const char *owner, DeviceRowsMaker makeRows, DevicesSaved done);

/* Returns once every save queued before it is done and its `done` has
   returned. */
void waitForQueuedWrites();

}  // namespace ostradb

/* ---- layout checks ---------------------------------------------------- */
#include <cstddef>
#define CMS_DB_CHECK(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f " offset")
static_assert(sizeof(DbDevInfo) == 1648, "DbDevInfo size");
CMS_DB_CHECK(DbDevInfo, status, 4);
CMS_DB_CHECK(DbDevInfo, key, 8);
CMS_DB_CHECK(DbDevInfo, name, 40);
CMS_DB_CHECK(DbDevInfo, devId, 104);
CMS_DB_CHECK(DbDevInfo, groupName, 136);
CMS_DB_CHECK(DbDevInfo, type, 264);
CMS_DB_CHECK(DbDevInfo, user, 268);
CMS_DB_CHECK(DbDevInfo, password, 300);
CMS_DB_CHECK(DbDevInfo, playStatus, 332);
CMS_DB_CHECK(DbDevInfo, playStatusText, 340);
CMS_DB_CHECK(DbDevInfo, devPort, 1620);
CMS_DB_CHECK(DbDevInfo, rtspPort, 1624);
CMS_DB_CHECK(DbDevInfo, channelMode, 1628);
CMS_DB_CHECK(DbDevInfo, reserved1632, 1632);

static_assert(sizeof(DevGroupInfo) == 144, "DevGroupInfo size");
CMS_DB_CHECK(DevGroupInfo, seq, 4);
CMS_DB_CHECK(DevGroupInfo, name, 8);
CMS_DB_CHECK(DevGroupInfo, isAllRecording, 136);
CMS_DB_CHECK(DevGroupInfo, isAllPreviewing, 140);

static_assert(sizeof(DbChannelName) == 772, "DbChannelName size");
CMS_DB_CHECK(DbChannelName, devId, 256);
CMS_DB_CHECK(DbChannelName, channel, 512);
CMS_DB_CHECK(DbChannelName, name, 516);

static_assert(sizeof(DbUserInfo) == 88, "DbUserInfo size");
CMS_DB_CHECK(DbUserInfo, name, 8);
CMS_DB_CHECK(DbUserInfo, password, 40);
CMS_DB_CHECK(DbUserInfo, reserved72, 72);
CMS_DB_CHECK(DbUserInfo, loginMode, 80);
CMS_DB_CHECK(DbUserInfo, rememberPassword, 84);

static_assert(sizeof(DbSystemConfig) == 1344, "DbSystemConfig size");
CMS_DB_CHECK(DbSystemConfig, timeSyncEnable, 20);
CMS_DB_CHECK(DbSystemConfig, timeSyncWord, 24);
CMS_DB_CHECK(DbSystemConfig, picturePath, 36);
CMS_DB_CHECK(DbSystemConfig, videoPath, 336);
CMS_DB_CHECK(DbSystemConfig, recordPath, 636);
CMS_DB_CHECK(DbSystemConfig, lastUser, 940);
CMS_DB_CHECK(DbSystemConfig, patrolOn, 972);
CMS_DB_CHECK(DbSystemConfig, customDisplay, 976);
CMS_DB_CHECK(DbSystemConfig, reservedValue, 980);
CMS_DB_CHECK(DbSystemConfig, language, 984);
CMS_DB_CHECK(DbSystemConfig, runModeFlags, 1300);
CMS_DB_CHECK(DbSystemConfig, hwaccel, 1304);
CMS_DB_CHECK(DbSystemConfig, renderMode, 1308);
CMS_DB_CHECK(DbSystemConfig, netSegmentAdapt, 1312);
CMS_DB_CHECK(DbSystemConfig, multiThreadDecode, 1316);
CMS_DB_CHECK(DbSystemConfig, playMode, 1320);
CMS_DB_CHECK(DbSystemConfig, nvrFastFrame, 1324);
CMS_DB_CHECK(DbSystemConfig, hangUpReminder, 1328);
CMS_DB_CHECK(DbSystemConfig, synchronousReplay, 1332);
CMS_DB_CHECK(DbSystemConfig, devNameSynOSD, 1336);
CMS_DB_CHECK(DbSystemConfig, reserved1340, 1340);

static_assert(sizeof(RecordTimeSpan) == 4, "RecordTimeSpan size");
static_assert(sizeof(RecordDaySchedule) == 36, "RecordDaySchedule size");
static_assert(sizeof(RecordSchemeDevice) == 44, "RecordSchemeDevice size");
static_assert(sizeof(RecordScheme) == 19792, "RecordScheme size");
CMS_DB_CHECK(RecordScheme, schName, 8);
CMS_DB_CHECK(RecordScheme, iSchType, 40);
CMS_DB_CHECK(RecordScheme, iTurnOn, 44);
CMS_DB_CHECK(RecordScheme, iDiskFullPolicy, 48);
CMS_DB_CHECK(RecordScheme, iReserved1, 52);
CMS_DB_CHECK(RecordScheme, szStoragePath, 56);
CMS_DB_CHECK(RecordScheme, iStoragePathCount, 8248);
CMS_DB_CHECK(RecordScheme, iTimeFile, 8252);
CMS_DB_CHECK(RecordScheme, iReserved2, 8256);
CMS_DB_CHECK(RecordScheme, iReserved3, 8260);
CMS_DB_CHECK(RecordScheme, iRecordAudio, 8264);
CMS_DB_CHECK(RecordScheme, iReserved4, 8268);
CMS_DB_CHECK(RecordScheme, weekSchedule, 8272);
CMS_DB_CHECK(RecordScheme, devs, 8524);
CMS_DB_CHECK(RecordScheme, iDevCount, 19788);
#undef CMS_DB_CHECK

#else  /* C */
_Static_assert(sizeof(DbDevInfo) == 1648, "DbDevInfo size");
_Static_assert(sizeof(DevGroupInfo) == 144, "DevGroupInfo size");
_Static_assert(sizeof(DbChannelName) == 772, "DbChannelName size");
_Static_assert(sizeof(DbUserInfo) == 88, "DbUserInfo size");
_Static_assert(sizeof(DbSystemConfig) == 1344, "DbSystemConfig size");
_Static_assert(sizeof(RecordScheme) == 19792, "RecordScheme size");
#endif
