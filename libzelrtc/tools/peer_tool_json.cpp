/*
 * Turns cJSON objects into single text lines and maps signalling types and channel options onto
 * libzelrtc calls and structs. The functions don't call each other, and only the stdout mutex
 * outlives a call.
 */
#include "peer_tool_json.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zrtc_tools {

void print_json_line(cJSON* o) {
  static std::mutex out;
  char* t = cJSON_PrintUnformatted(o);
  {
    std::lock_guard<std::mutex> g(out);
    // A failed print still yields one line, "{}".
    fprintf(stdout, "%s\n", t ? t : "{}");
    fflush(stdout);
  }
  cJSON_free(t);
  cJSON_Delete(o);
}

std::string broker_message(int type, const char* to, const char* routing, const std::string& text) {
  cJSON* m = cJSON_CreateObject();
  cJSON_AddNumberToObject(m, "type", type);
  cJSON_AddStringToObject(m, "to", to ? to : "");
  cJSON_AddStringToObject(m, "routing", routing ? routing : "");
  cJSON_AddStringToObject(m, "text", text.c_str());
  char* t = cJSON_PrintUnformatted(m);
  std::string line = t ? t : "";
  cJSON_free(t);
  cJSON_Delete(m);
  return line;
}

int parse_signal(int type, const char* text, const char* routing) {
  // text must not be null: strlen reads it before the type is checked.
  const int len = int(strlen(text));
  switch (type) {
    case 1: return ZELRTC_ParseOffer(nullptr, text, len, routing ? routing : "", 0);
    case 2: return ZELRTC_ParseAnswer(nullptr, text, len);
    case 3: return ZELRTC_ParseCandidates(nullptr, text, len);
    case 4: return ZELRTC_ParseTURN(nullptr, text, len, 0);
  }
  return -1;
}

ZELRTC_MediaMetadata channel_from_option(const std::string& option) {
  // Splits at the last colon: "a:b:0" gives id "a:b", direction 0. "cam" is taken whole with
  // direction 1, but "cam:" gives 0, since atoi finds no digits.
  const size_t c = option.rfind(':');
  ZELRTC_MediaMetadata m;
  memset(&m, 0, sizeof m);
  // Ids are cut to 35 bytes.
  strncpy(m.streamId, option.substr(0, c).c_str(), 35);
  m.direction = uint8_t(c == std::string::npos ? 1 : atoi(option.c_str() + c + 1));
  m.videoCodec = 1;
  m.videoPt = 96;
  m.videoEnable = 1;
  m.audioCodec = 1;
  m.audioPt = 8;
  m.audioFreq = 8000;
  m.audioChannels = 1;
  m.audioEnable = 1;
  return m;
}

}  // namespace zrtc_tools
