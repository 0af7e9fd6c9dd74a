// Annex B byte streams of H.264 and H.265: NAL unit walking, key-frame
// detection, parameter sets and the picture size from a sequence parameter
// set. All functions take outside bytes and bounds-check every read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vidaplay/media_params.h"

namespace vidaplay {

struct NalUnit {
  const uint8_t *data = nullptr;  // first byte of the NAL header (after the start code)
  size_t size = 0;                // bytes up to the next start code (trailing zeros removed)
  int type = -1;                  // nal_unit_type
};

// Splits an Annex B buffer into its NAL units. Bytes before the first start
// code are ignored; a buffer without a start code gives no units.
std::vector<NalUnit> splitAnnexB(const uint8_t *data, size_t size, VideoCodec codec);

// NAL type helpers.
bool isParameterSetNal(VideoCodec codec, int type);  // H.264 SPS/PPS; H.265 VPS/SPS/PPS
bool isKeyPictureNal(VideoCodec codec, int type);    // H.264 IDR; H.265 IRAP (BLA/IDR/CRA)
bool isSpsNal(VideoCodec codec, int type);

// True when the buffer holds a key picture (IDR / IRAP slice). MJPEG: always true.
bool isKeyFrame(const uint8_t *data, size_t size, VideoCodec codec);

// The parameter-set NAL units of the buffer, each with a 4-byte start code,
// in stream order; for H.265 those of the base layer only. Empty when there
// are none.
std::vector<uint8_t> extractParameterSets(const uint8_t *data, size_t size, VideoCodec codec);

// True when the parameter sets in the buffer are complete for the codec
// (H.264: SPS and PPS; H.265: VPS, SPS and PPS).
bool hasCompleteParameterSets(const uint8_t *data, size_t size, VideoCodec codec);

// The codec a buffer's data is in when that is not `opened`, the codec its
// stream was opened for: the buffer opens (after an access unit delimiter)
// with a parameter set of the other of H.264 and H.265, holds that codec's
// complete parameter sets with a readable SPS, and no SPS of `opened` that
// reads. VideoCodec::None otherwise, and for any other codec. Reads only the
// first units' headers unless the buffer opens that way.
VideoCodec codecChangeOf(const uint8_t *data, size_t size, VideoCodec opened);

// Picture size (after cropping) from the first SPS in an Annex B buffer.
// False when there is no SPS or it is malformed or out of range.
bool pictureSizeFromAnnexB(const uint8_t *data, size_t size, VideoCodec codec, int *width, int *height);

// Picture size from one SPS NAL unit (header included, emulation prevention not removed).
bool parseH264SpsSize(const uint8_t *nal, size_t size, int *width, int *height);
bool parseH265SpsSize(const uint8_t *nal, size_t size, int *width, int *height);

// The NAL units of an Annex B buffer as MP4 samples hold them: each unit
// (trailing zeros removed) after its size as 4 bytes big-endian, written
// into out in one pass (out's old contents are replaced, its storage kept).
// Bytes before the first start code are left out. The number of units.
size_t annexBToLengthPrefixed(const uint8_t *data, size_t size, VideoCodec codec, std::vector<uint8_t> *out);

// The H.264 decoder configuration record (the avcC box's contents) for the
// SPS, PPS and SPS extension units of an Annex B buffer, in their order.
// False without an SPS and a PPS, with a unit larger than 65535 bytes, more
// than 31 SPS, 255 PPS or 255 extensions, or (High profiles) an SPS whose
// chroma format and bit depths cannot be read.
bool h264DecoderConfiguration(const uint8_t *data, size_t size, std::vector<uint8_t> *out);

}  // namespace vidaplay
