#pragma once
// zelrecord: the record files a camera writes to its SD card or disk, and the
// reader the export tool plays and exports them with.
//
// ---------------------------------------------------------------------------
// Card layout (format version 1). All integers are little-endian. Every file
// starts with an 8-byte magic, and every fixed header and table entry carries a
// CRC-32 (IEEE, as zlib computes it) of its own bytes, so a torn or damaged
// write is recognised instead of being believed.
//
//   <root>/record.zel               root index (the file the tool looks for)
//   <root>/FORMAT.FLG               status marker: present while the card is
//                                   being formatted (status 3)
//   <root>/REC/CH<n>/SEGMENTS.ZST   segment table of channel n (0 or 1)
//   <root>/REC/CH<n>/<fileNo>.ZFR   frame file of one segment (%08u)
//   <root>/REC/CH<n>/<fileNo>.ZKI   key-frame index of that segment
//   <root>/IPC_Log/                 the camera's own logs; never read
//
// record.zel, 64 bytes:
//   0  char[8] "ZELCARD1"        8  u32 version (1)
//   12 u32 state: 1 ready, 3 formatting, 4 damaged (any other value: abnormal)
//   16 u32 channel count (1 or 2)    20 u32 flags (0)
//   24 i64 creation time (Unix s)    32 char[24] device id, zero padded
//   56 u32 reserved                  60 u32 CRC-32 of bytes 0..59
//
// SEGMENTS.ZST: a 32-byte header, then `count` entries of 48 bytes.
//   header: 0 "ZELSEGT1", 8 u32 version, 12 u32 channel, 16 u32 count,
//           20 u32 entry size (48), 24 u32 reserved, 28 u32 CRC-32 of 0..27
//   entry:  0 u32 file number, 4 i32 first frame time, 8 i32 last frame time
//           (Unix s), 12 u16 record type (channel-local bits: 0 timed,
//           1 motion alarm, 2 alarm input, 3 manual, 4 humanoid, 5 vehicle,
//           6 face, 7 line crossing), 14 u8 video codec (1 H.264, 2 H.265),
//           15 u8 audio codec (0 none, 1 G.711 u-law 8 kHz mono),
//           16 u32 frame count, 20 u32 key-frame count, 24 u64 frame file size,
//           32 u32 closed (1) or still being written (0), 36 u32[2] reserved,
//           44 u32 CRC-32 of bytes 0..43
//   Entries are in recording order; a damaged entry is skipped.
//
// <fileNo>.ZFR: a 32-byte header, then frame records of 40 bytes + data.
//   header: 0 "ZELFRAM1", 8 u32 version, 12 u32 channel, 16 u32 file number,
//           20 u32[2] reserved, 28 u32 CRC-32 of 0..27
//   record: 0 u32 'ZFRM' (0x4D52465A), 4 u8 frame type (1 H.264, 2 H.265,
//           3 audio), 5 u8 sub-type (key frame: 1 for H.264, 1 or 2 for H.265),
//           6 i8 channel, 7 u8 reserved, 8 u32 frame number, 12 u32 data length
//           (at most ZELREC_MAX_FRAME_BYTES), 16 u64 timestamp (90 kHz clock of
//           the wall time: Unix ms x 90), 24 i32 show time (Unix s), 28 u32 CRC-32
//           of the data, 32 u32 reserved, 36 u32 CRC-32 of bytes 0..35
//   Video data is an Annex B access unit; a key frame carries its parameter sets
//   (SPS/PPS, and VPS for H.265). Audio data is G.711 u-law bytes.
//
// <fileNo>.ZKI: a 32-byte header, then one 24-byte entry per key frame.
//   header: 0 "ZELKIDX1", 8 u32 version, 12 u32 file number, 16 u32 count,
//           20 u32 entry size (24), 24 u32 reserved, 28 u32 CRC-32 of 0..27
//   entry:  0 i32 show time, 4 u32 frame number, 8 u64 offset of the frame
//           record in the .ZFR, 16 u64 timestamp
//   A missing or damaged index is rebuilt by scanning the frame file.
//
// Every count, length and offset read from a card is checked against the file
// it refers to before use; a damaged frame record is skipped up to the next
// whole record (found by its magic and header check), a damaged
// table entry is skipped, a damaged root index or table header makes the card
// abnormal (status 4).
// ---------------------------------------------------------------------------
//
// Threads. RecLibInit may run on any thread; the queries and the reader calls
// are meant for one controlling thread at a time (the tool's GUI or worker
// threads) and are serialised inside. Each reader delivers its frames on a
// thread of its own.
//
// Guarantees of the reader:
//  - A new reader delivers nothing until its first RecLibSeek (or RecLibResume,
//    which starts at the range's begin).
//  - RecLibSeek(t) positions every channel on the key frame at or before t
//    (t is first clamped into the reader's range); when t lies in a gap or
//    before a channel's first frame, on the first key frame after t. Frames
//    read before the seek and not yet delivered are discarded: once
//    RecLibSeek returns, the next frame delivered is the seek's landing frame.
//  - Once RecLibPause or RecLibReleaseReader returns, no callback of that
//    reader is running and none will run (until RecLibResume or a seek for a
//    paused reader). Called from inside the reader's own callback they do not
//    wait (that would deadlock); the callback in progress is the last one.
//  - Frames of all selected channels are delivered merged in time order
//    (show time, then timestamp, then channel), each channel in stream order.
//    A stretch a channel recorded twice (its clock set back) comes twice: the
//    later segment follows the earlier one, from its key frame at or before
//    the seek's time, up to the range's end.
//  - After the last frame whose show time is at or before the range's end the
//    callback gets status 1 once; a seek that finds no frame in the range gives
//    status 3; a read error gives status 2 (a missing or damaged frame file loses
//    only its own segment, a frame with damaged data only itself, a damaged
//    record only the stretch up to the next whole record). Whatever was lost
//    is reported by RecLibGetReadLoss before the status that ends delivery. After any
//    non-zero status the reader waits for a seek or its release.
//  - A handle value is never reused within a process; calls with a released or
//    unknown handle fail with -1 and do nothing.
#include <cstdint>

extern "C" {

// Record statuses (RecLibGetStatus).
enum {
  ZELREC_STATUS_UNINIT = 0,      // no card initialised
  ZELREC_STATUS_READY = 1,       // record data loaded
  ZELREC_STATUS_NO_DATA = 2,     // the folder holds no record data
  ZELREC_STATUS_FORMATTING = 3,  // the card is being formatted
  ZELREC_STATUS_ABNORMAL = 4,    // the record data is damaged or of an unknown version
};

// Frame callback statuses.
enum {
  ZELREC_CB_FRAME = 0,
  ZELREC_CB_END = 1,
  ZELREC_CB_READ_ERROR = 2,
  ZELREC_CB_NO_DATA = 3,
};

// Frame types.
enum { ZELREC_FRAME_H264 = 1, ZELREC_FRAME_H265 = 2, ZELREC_FRAME_AUDIO = 3 };

#define ZELREC_MAX_FRAME_BYTES (16u * 1024u * 1024u)
#define ZELREC_MAX_SEGMENTS 1000000u

// One frame as the reader hands it to the callback. The data pointer is valid
// only during the callback.
struct RecFrameInfo {
  int8_t iFrameType;       // 1 H.264, 2 H.265, 3 audio
  uint8_t iFrameSubType;   // key frame: 1 (H.264), 1 or 2 (H.265)
  int8_t iFrameChnid;      // channel, 0 (gun) or 1 (ball)
  uint8_t reserved;
  int32_t iFrameNo;
  int32_t iFrameLen;       // bytes at pFrameData
  uint64_t iTimeStamp;     // 90 kHz units
  int32_t iShowTime;       // Unix seconds
  const uint8_t* pFrameData;
};

// One stretch of recording of one channel (RecLibQueryDay). The record type
// holds 16 bits per channel: channel 0 in bits 0..15, channel 1 in bits 16..31.
struct RecSegInfo {
  int32_t iStartTime;  // Unix seconds
  int32_t iEndTime;    // Unix seconds
  uint32_t iRecordType;
  RecSegInfo* pNext;
};

typedef struct RecReader* RecReaderHandle;
typedef int (*RecFrameCallback)(RecReaderHandle hDataPopper, const RecFrameInfo* pFrameInfo, int status);

// Opens the card at `path` (any length; UTF-8 on Linux). `flags` is 0. Returns 0
// when the card is ready, else -1; the status tells why. A card initialised
// before is closed first (its readers are released).
int RecLibInit(const char* path, int flags);

// status: a ZELREC_STATUS_ value; channels: channel count of a ready card;
// segments: number of segments; version: the card's format version. Any output
// may be null. Returns 0.
int RecLibGetStatus(int* status, int* channels, int* segments, int* version);

// 1 when the ready card holds two channels, else 0.
int RecLibIsDualChannel(void);

// Closes the card; releases every reader still open. Returns 0.
int RecLibUninit(void);

// Days of a month (local time) on which any channel holds recordings: bit i
// set for day i + 1. Returns 0, or -1 without a ready card or with a bad month.
int RecLibQueryMonth(int year, int month, int* mask);

// Segments of one channel overlapping one local day, clipped to 00:00:00 ..
// 23:59:59 of that day, newest first. `typeMask` -1 takes every segment;
// otherwise only segments whose channel-local record type has one of its bits.
// *head gets the chain (null when none), *count its length; free it with
// RecLibFreeSegments. Returns 0, or -1 without a ready card or with bad
// arguments (then *head is null and *count 0).
int RecLibQueryDay(int channel, int year, int month, int day, int typeMask, RecSegInfo** head,
                   int* count);

void RecLibFreeSegments(RecSegInfo* head);

// A reader over begin..end (Unix s). `channel` -1 delivers every channel,
// otherwise only that one. Null without a ready card, with begin > end, a
// channel the card does not hold, or a null callback.
RecReaderHandle RecLibOpenReader(int begin, int end, int channel, RecFrameCallback callback);

// The codecs of the channel's segment that holds `time` (or the first one
// after it): videoCodec 1 H.264 or 2 H.265, audioCodec 0 none or 1 G.711 u-law.
// Returns 0, or -1 without a ready card or such a segment.
int RecLibGetStreamInfo(int channel, int time, int* videoCodec, int* audioCodec);

// What a reader could not read so far: damaged records, frames whose data
// fails its check, frame files missing or cut short. The missing time is kept
// as stretches of whole seconds within the reader's range; a place read again
// after a seek counts once.
struct RecReadLoss {
  int32_t damagedPlaces;   // damaged records, frames and files met
  int32_t spans;           // separate stretches of missing time
  int32_t firstMissing;    // first missing second (Unix s), when spans > 0
  int32_t lastMissing;     // last missing second
  int32_t missingSeconds;  // seconds in all stretches together
};

// Fills *loss (all zero while nothing was lost). Returns 0, or -1 for an
// unknown handle or a null loss.
int RecLibGetReadLoss(RecReaderHandle handle, RecReadLoss* loss);

int RecLibSeek(RecReaderHandle handle, int time);
int RecLibPause(RecReaderHandle handle);
int RecLibResume(RecReaderHandle handle);
int RecLibReleaseReader(RecReaderHandle handle);

}  // extern "C"
