#pragma once
// The device answers the main window hands to the video grid.
#include <QByteArray>
#include <QString>

#include "function/client_types.h"  // the KalmoraEvent types (EVENT_FULL_SCREEN, EVENT_PATROL_TICK, ...)

// The talk answer record of a cloud device (answers 8198 and 8199), read from
// the answer's bytes with its length checked.
struct TalkAnswer {
  QByteArray devId;
  int result = -1;
  int audioType = 0;  // 1 AAC, 0 G.711
  int sampleRate = 0;
  int bitsPerSample = 0;
  int channels = 0;
};

// Bytes the talk answer record takes.
constexpr int kTalkAnswerRecordSize = 104;

// Reads a talk answer record: false when fewer than kTalkAnswerRecordSize
// bytes are given. The two texts (device ID at 0, codec name at 60) are read
// within their 32-byte fields even when they carry no terminator.
bool parseTalkAnswer(const char* data, int length, TalkAnswer* out);

// The audio parameters of a talk-opened device event: the keys "audiotype",
// "samplerate", "bits" and "channels" in this order, each followed by one
// separator character, a decimal number and ",". 0 read; -1 no text; -2 a
// missing key or comma.
struct TalkParams {
  int audioType = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int channels = 0;
};
int parseTalkParamText(const char* text, TalkParams* out);
// True for parameters talk-back capture can run with (8/16/32/44.1/48 kHz,
// 8 or 16 bits, 1 or 2 channels, G.711 or AAC).
bool talkParamsUsable(const TalkParams& p);
