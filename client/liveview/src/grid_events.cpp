/*
 * Decodes talk settings from a fixed-offset binary record or from a comma-separated text, and
 * checks decoded values against fixed lists of accepted audio formats.
 */
#include "liveview/grid_events.h"

#include <cstdint>
#include <cstring>

namespace {

int32_t readInt(const char* p) {
  int32_t v;
  // memcpy because p need not be aligned for an int32_t; the bytes are taken in host order.
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A text that fills its whole field has no terminator, so the field size bounds the scan.
QByteArray boundedText(const char* p, size_t field) { return QByteArray(p, static_cast<int>(strnlen(p, field))); }

}  // namespace

bool parseTalkAnswer(const char* data, int length, TalkAnswer* out) {
  if (data == nullptr || out == nullptr || length < kTalkAnswerRecordSize) return false;
  out->devId = boundedText(data, 32);
  out->result = readInt(data + 32);
  out->audioType = boundedText(data + 60, 32) == "AAC" ? 1 : 0;
  out->sampleRate = readInt(data + 92);
  out->bitsPerSample = readInt(data + 96);
  out->channels = readInt(data + 100);
  return true;
}

// Keys are searched in this order, and every value, the last included, must end in a comma:
// "audiotype=1,samplerate=8000,bits=16,channels=1," gives 1, 8000, 16, 1. A value that is no
// number becomes 0; out is written only on success.
int parseTalkParamText(const char* text, TalkParams* out) {
  if (text == nullptr) return -1;
  QByteArray rest(text);
  int values[4] = {0, 0, 0, 0};
  static const char* const keys[4] = {"audiotype", "samplerate", "bits", "channels"};
  for (int k = 0; k < 4; ++k) {
    const int at = rest.indexOf(keys[k]);
    if (at < 0) return -2;
    // The key and the one separator character after it.
    rest = rest.mid(at + static_cast<int>(std::strlen(keys[k])) + 1);
    const int comma = rest.indexOf(',');
    if (comma < 0) return -2;
    bool ok = false;
    values[k] = rest.left(comma).toInt(&ok);
    if (!ok) values[k] = 0;
    rest = rest.mid(comma + 1);
  }
  if (out) {
    out->audioType = values[0];
    out->sampleRate = values[1];
    out->bitsPerSample = values[2];
    out->channels = values[3];
  }
  return 0;
}

bool talkParamsUsable(const TalkParams& p) {
  const bool rate = p.sampleRate == 8000 || p.sampleRate == 16000 || p.sampleRate == 32000 ||
                    p.sampleRate == 44100 || p.sampleRate == 48000;
  const bool bits = p.bitsPerSample == 8 || p.bitsPerSample == 16;
  const bool channels = p.channels == 1 || p.channels == 2;
  const bool type = p.audioType == 0 || p.audioType == 1;
  return rate && bits && channels && type;
}
