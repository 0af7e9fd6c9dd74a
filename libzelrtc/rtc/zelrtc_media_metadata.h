#pragma once
// ZELRTC_MediaMetadata records in JSON (offers, answers, metadata messages,
// publish and subscribe).
//
// The reader keeps unsigned 32-bit values (SSRC, frequency) whole: values
// from 2^31 on are read from the JSON number, not clamped to INT_MAX, so a
// random SSRC survives the round trip.

#include <cjson/cJSON.h>

#include <string>

#include "zelrtc.h"

static_assert(sizeof(ZELRTC_MediaMetadata) == 68, "ZELRTC_MediaMetadata is 68 packed bytes");
static_assert(sizeof(ZELRTC_ConnectOptions) == 11, "ZELRTC_ConnectOptions is 11 packed bytes");

namespace zelrtc {

class MediaMetadata {
 public:
  // Appends one object to array (a new array when null); null on failure.
  static cJSON* MediaMetadataToJson(const ZELRTC_MediaMetadata* record, cJSON* array);
  // 0 when every key is present; the record is then filled.
  static int JsonToMediaMetadata(const cJSON* object, ZELRTC_MediaMetadata* record);
  // The "meta" array of a whole offer or answer: a new[] array (delete[] it)
  // and its count, or null (count untouched).
  static ZELRTC_MediaMetadata* JsonToMediaMetadataArray(const cJSON* object, int& count);
  // The record as compact text (audio, video, then the top-level keys).
  static std::string MediaMetadataToString(const ZELRTC_MediaMetadata* record);
  // The records wrapped as a "meta" document.
  static std::string MediaMetadataToString(const ZELRTC_MediaMetadata* records, int count);
};

}  // namespace zelrtc
