/*
 * Vidaplay: the player layer of Kalmora.
 *
 * One decoder per "port". Compressed frames go in (VP_InputVideoData /
 * VP_InputAudioData), decoded pictures and PCM blocks come back through the
 * decode callback on the port's own decode thread. Built on FFmpeg
 * (libavcodec, libswscale, libswresample).
 *
 * Port life cycle:
 *   VP_GetPort -> VP_OpenStream (video, kind 0; then audio, kind 1)
 *   -> VP_SetDecodeCallBack / VP_SetPlayEventCallBack -> options
 *   -> VP_Play -> VP_InputVideoData / VP_InputAudioData ...
 *   -> (VP_ResetPort for reuse) -> VP_Stop -> VP_FreePort.
 *
 * Choices made here:
 *  - Ports are numbered from 1 and never reused within a process.
 *  - Every call returns 0 (or a count) on success and a negative VP_ERR_ code
 *    on failure; none reports success with nothing done.
 *  - Headers: VP_OpenStream takes the 316-byte VideoStreamHeader or the
 *    536-byte VideoMediaHeader for video, and the 56-byte AudioStreamHeader or
 *    the 276-byte AudioMediaHeader for audio (see vidaplay/stream_headers.h);
 *    the length tells them apart. The width and height in a header are hints:
 *    the real size comes from the stream. Absurd values (negative sizes,
 *    sizes above 16384, codec data longer than its field) are refused.
 *  - The fifth VP_OpenStream argument is the capacity, in frames, of the
 *    port's input queue for that stream kind (values below 1 mean 40).
 *    A full queue makes the input call return VP_ERR_QUEUE_FULL (-33) so that
 *    the caller can back off and retry.
 *  - frameType of VP_InputVideoData: non-zero marks a key frame. Key frames are
 *    also recognised from the stream itself (IDR / IRAP NAL units), so a caller
 *    whose frame types mean something else still works. After an open or a
 *    VP_ResetPort, video is dropped until the first key frame.
 *  - VP_InputVideoData(port, NULL, 0, 0, 0) marks the end of a stream: the
 *    decoder hands out every picture it still holds (a decoder with several
 *    threads keeps some back), then takes new frames as usual.
 *  - Time stamps are passed through unchanged: each decoded picture or PCM
 *    block carries the time stamp given with its input frame.
 *  - Output: I420 (three planes, V pitch non-zero). With VP_SetHwAccel(port, 1)
 *    pictures come out as NV12 (luma plus one interleaved U/V plane, V pitch 0).
 *    There is no hardware decoder here; NV12 is produced by conversion so that
 *    the renderers' NV12 path is the one exercised. Other decoder formats
 *    (10-bit HEVC, 4:2:2 or full-range MJPEG) are converted to 8-bit 4:2:0.
 *    Audio comes out as interleaved signed 16-bit PCM at the stream's rate.
 *  - VP_SetPlayMode: every mode hands pictures out as soon as they are decoded;
 *    pacing is the callers' business. The value is kept (VP_GetPlayMode).
 *  - Event VP_EVENT_DECODE_FAILED (9) is raised only when decoding really failed:
 *    the decoder cannot be opened for a key frame, 100 packets in a row fail
 *    to decode, or the decode thread hit an internal error. Tests cause it with
 *    VP_InjectDecodeFault or with the environment variable VP_FAULT_EVENT9=<n>
 *    (every port then fails after n video packets).
 *  - Clearing a callback (null) returns only when no call of the old callback
 *    is running, and the old callback is never called afterwards. Called from
 *    inside the port's own callback it does not wait.
 *  - VP_Init is optional (the library starts itself on first use);
 *    VP_Cleanup stops and frees every port and encoder.
 */
#ifndef VIDAPLAY_VIDAPLAY_H
#define VIDAPLAY_VIDAPLAY_H

#include <stdint.h>

#include "vidaplay/stream_headers.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results. */
#define VP_OK 0
#define VP_ERR_PARAM (-1)      /* unknown port, null pointer, bad length or value */
#define VP_ERR_NOT_OPEN (-2)   /* that stream kind is not open on the port */
#define VP_ERR_HEADER (-3)     /* unknown codec or a header with absurd values */
#define VP_ERR_STATE (-4)      /* the call does not fit the port's state */
#define VP_ERR_NOMEM (-5)
#define VP_ERR_CODEC (-6)      /* the codec library refused (encoder/converter) */
#define VP_ERR_QUEUE_FULL (-33) /* input queue full: back off and retry */

/* Stream kinds for VP_OpenStream. */
#define VP_STREAM_VIDEO 0
#define VP_STREAM_AUDIO 1

/* Media kinds in YuvFrameInfo.mediaKind. */
#define VP_MEDIA_AUDIO 0
#define VP_MEDIA_VIDEO 1

/* Player events. */
#define VP_EVENT_DECODE_FAILED 9

/* Hardware acceleration modes (VP_SetHwAccel). */
#define VP_HWACCEL_ON 1  /* NV12 output */
#define VP_HWACCEL_OFF 2 /* I420 output (any value other than 1 means this) */

/* G.711 laws (VP_EncodeG711Ex). */
#define VP_G711_ALAW 0
#define VP_G711_ULAW 1

/* Log levels of the log callback. */
#define VP_LOG_ERROR 0
#define VP_LOG_WARNING 1
#define VP_LOG_INFO 2
#define VP_LOG_DEBUG 3

/*
 * A decoded picture or PCM block, valid only during the decode callback.
 *
 * The integer fields keep the offsets of the player record the callers were
 * written against (0 to 40). The plane pointers are real pointers: on 64 bits
 * they start at offset 48, not 44, so readers use the field names, never byte
 * offsets. This record never crosses a process or file boundary.
 *
 * Video: plane[0] luma, plane[1] U (I420) or interleaved U/V (NV12),
 *        plane[2] V (I420) or null (NV12); pitch[2] is 0 for NV12.
 * Audio: plane[0] holds pcmLength bytes of interleaved s16 PCM.
 */
typedef struct YuvFrameInfo {
  int32_t width;        /* 0: picture width in pixels (0 for audio) */
  int32_t height;       /* 4: picture height in pixels (0 for audio) */
  uint32_t timeStamp;   /* 8: the time stamp given with the input frame */
  int32_t frameNumber;  /* 12: count of pictures (or PCM blocks) handed out on this port, from 1 */
  int32_t frameRate;    /* 16: frame rate from the stream header (0 when unknown) */
  int32_t mediaKind;    /* 20: VP_MEDIA_AUDIO (0) or VP_MEDIA_VIDEO (1) */
  union {
    int32_t pitch[4];   /* 24: line pitch in bytes of planes 0 to 3 */
    int32_t lineSize[4];
  };
  int32_t pcmLength;    /* 40: PCM bytes in plane[0] (audio) */
  union {
    uint8_t *plane[4];  /* planes 0 to 3; unused planes are null */
    uint8_t *data[4];
  };
  /* Additions of this implementation, after the original fields. */
  int32_t yuvStyle;      /* video: 1 three planes (I420), 0 luma + interleaved chroma (NV12) */
  int32_t sampleRate;    /* audio: Hz */
  int32_t channels;      /* audio: channel count */
  int32_t bitsPerSample; /* audio: 16 */
} YuvFrameInfo;

typedef int (*VP_DecodeCallBack)(int port, YuvFrameInfo *frame, void *user);
typedef int (*VP_PlayEventCallBack)(int port, int event, int value1, int value2, void *user);
typedef void (*VP_LogCallBack)(int level, const char *message, void *user);

/* Library. */
int VP_Init(void);
int VP_Cleanup(void);
/* Receives this layer's messages and FFmpeg's warnings and errors. Null restores stderr. */
int VP_SetLogCallBack(VP_LogCallBack callback, void *user);

/* Ports. */
int VP_GetPort(void);                 /* >= 1, or a negative error */
int VP_ResetPort(int port);           /* empties the queues, flushes the decoders, waits for a key frame */
int VP_FreePort(int port);            /* stops the port and forgets it */
int VP_OpenStream(int port, const void *header, int length, int kind, int bufferFrames);
int VP_SetDecodeCallBack(int port, VP_DecodeCallBack callback, void *user);
int VP_SetDecCallBack(int port, VP_DecodeCallBack callback, void *user); /* same as VP_SetDecodeCallBack */
int VP_SetPlayEventCallBack(int port, VP_PlayEventCallBack callback, void *user);
int VP_SetHwAccel(int port, int mode);
int VP_SetDecodeThreads(int port, int threads); /* 1 to 16 */
int VP_SetPlayMode(int port, int mode);         /* 0 or more; kept, see above */
int VP_GetPlayMode(int port);                   /* the mode, or a negative error */
int VP_Play(int port, void *window);            /* window is not used; starting twice is harmless */
int VP_Stop(int port);                          /* ends the decode thread; VP_Play starts it again */
int VP_InputVideoData(int port, const void *data, int length, int frameType, uint32_t timeStamp);
int VP_InputAudioData(int port, const void *data, int length, uint32_t timeStamp);
/* Frames waiting in the port's video and audio input queues (for tests and statistics). */
int VP_GetQueuedFrames(int port, int kind);

/* Test hook: the port's decoder fails (event 9) after afterPackets further
 * video packets. A negative value cancels. */
int VP_InjectDecodeFault(int port, int afterPackets);

/* Converters: rgb receives width * height * 3 bytes (R, G, B per pixel, rows
 * of width * 3 bytes, no padding); bits 32 writes R, G, B, 255 per pixel.
 * Results: 0, or a negative error.
 * VP_ConvertToRGB24: yuv holds width * height luma bytes, then the interleaved
 *   U/V plane (NV12), both packed.
 * VP_ConvertToRGBEx: yuv holds plane 0 (lineSize[0] * height bytes), then plane
 *   2 (V, lineSize[2] * height / 2), then plane 1 (U, lineSize[1] * height / 2).
 *   lineSize[2] == 0 means plane 1 is an interleaved U/V plane right after
 *   plane 0. bits is 24 or 32. */
int VP_ConvertToRGB24(int width, int height, const void *yuv, void *rgb);
int VP_ConvertToRGBEx(int width, int height, const int *lineSize, const void *yuv, void *rgb, int bits);

/* Talk-back encoders.
 * VP_InitAACEncode: AAC-LC for 16-bit PCM; encoderPort 0 to 1023. Initialising
 *   a slot that is in use replaces its encoder.
 * VP_EncodeAAC: takes inLength bytes of interleaved s16 PCM and writes the
 *   AAC frames completed so far into out as ADTS frames (7-byte header each).
 *   Returns the bytes written; 0 when no frame is complete yet (the first
 *   call, because of the encoder's look-ahead), negative on error. out must
 *   hold at least inLength + 1024 bytes. Samples not yet encoded are kept for
 *   the next call.
 * VP_EncodeG711: A-law; writes inLength / 2 bytes and returns that count. */
int VP_InitAACEncode(int sampleRate, int bitsPerSample, int channels, int encoderPort);
int VP_EncodeAAC(void *out, const void *in, int inLength, int encoderPort);
int VP_FreeAACEncode(int encoderPort);
int VP_EncodeG711(void *out, const void *in, int inLength);
int VP_EncodeG711Ex(void *out, const void *in, int inLength, int law);

#ifdef __cplusplus
}
#endif

#endif
