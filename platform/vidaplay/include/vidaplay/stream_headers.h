/*
 * The stream headers that VP_OpenStream and the MP4 writer take.
 *
 * Fixed little-endian layouts (they are copied into and out of wire and
 * record buffers), checked by static_assert. Integers are 32-bit.
 *
 *  VideoStreamHeader (316 bytes) and AudioStreamHeader (56 bytes): the client's
 *    decoder-port headers, built from the parts of a media header.
 *  VideoMediaHeader (536 bytes) and AudioMediaHeader (276 bytes): the video and
 *    audio parts of a media header as devices and the record tools describe a
 *    stream (the same layout as a stream's video/audio description).
 *
 * Codec names (case does not matter): video "H264" (also "AVC"), "H265"
 * (also "HEVC"), "MJPEG" (also "JPEG"); audio "G711A" (also "PCMA", "ALAW"),
 * "G711U" (also "PCMU", "ULAW", "MULAW"), "AAC", "PCM" (s16le).
 */
#ifndef VIDAPLAY_STREAM_HEADERS_H
#define VIDAPLAY_STREAM_HEADERS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

typedef struct VideoStreamHeader {
  int32_t streamIndex;      /* 0 */
  char codec[32];           /* 4: codec name, not necessarily terminated */
  int32_t width;            /* 36 */
  int32_t height;           /* 40 */
  int32_t frameRate;        /* 44 */
  int32_t frameRateX4;      /* 48: frame rate times 4 as the client fills it */
  int32_t bitRate;          /* 52 */
  uint8_t codecData[256];   /* 56: parameter sets (Annex B) or zeros */
  int32_t codecDataLength;  /* 312 */
} VideoStreamHeader;

typedef struct AudioStreamHeader {
  int32_t reserved;         /* 0 */
  char codec[32];           /* 4 */
  int32_t sampleRate;       /* 36 */
  int32_t bitsPerSample;    /* 40 */
  int32_t channels;         /* 44 */
  int32_t bitRate;          /* 48: the media header's word at 272 */
  int32_t extra;            /* 52: the media header's word at 268 */
} AudioStreamHeader;

typedef struct VideoMediaHeader {
  char codec[256];          /* 0: zero-terminated codec name */
  int32_t width;            /* 256 */
  int32_t height;           /* 260 */
  int32_t reserved;         /* 264 */
  int32_t frameRate;        /* 268 */
  int32_t bitRate;          /* 272 */
  uint8_t codecData[256];   /* 276 */
  int32_t codecDataLength;  /* 532: bytes of codecData that are parameter sets; 0 = none */
} VideoMediaHeader;

typedef struct AudioMediaHeader {
  char codec[256];          /* 0 */
  int32_t sampleRate;       /* 256 */
  int32_t bitsPerSample;    /* 260 */
  int32_t channels;         /* 264 */
  int32_t extra;            /* 268 */
  int32_t bitRate;          /* 272 */
} AudioMediaHeader;

#pragma pack(pop)

#ifdef __cplusplus
}
static_assert(sizeof(VideoStreamHeader) == 316, "VideoStreamHeader layout");
static_assert(sizeof(AudioStreamHeader) == 56, "AudioStreamHeader layout");
static_assert(sizeof(VideoMediaHeader) == 536, "VideoMediaHeader layout");
static_assert(sizeof(AudioMediaHeader) == 276, "AudioMediaHeader layout");
#endif

#endif
