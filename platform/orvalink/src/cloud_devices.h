// Pieces of the by-ID device half that tests reach directly: key parsing,
// the answer records and the XML attribute reader.
#pragma once

#include <string>
#include <vector>

#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"

namespace orvalink {
namespace cloud {

// A key names a device ("1001") or one of its channels ("1001-CH-3").
struct Target {
    std::string key;   // as the caller named it
    std::string base;  // the device ID
    int channel = -1;  // 0-based channel; -1 the device itself
};
// False for an empty or over-long key, a bad channel suffix or characters
// outside [A-Za-z0-9_.-].
bool parseTarget(const char *key, int channelOverride, Target &out);

// The value of attribute name in the first element of xml (unescaped);
// found is false when it is absent (always for an empty or null name).
std::string xmlAttribute(const std::string &xml, const char *name, bool *found = nullptr);

// Answer records (see orvalink_cloud.h).
std::vector<char> answerRecord(const std::string &key, int result, const std::string &text);       // text at 36
std::vector<char> slicesRecord(const std::string &key, int result, const std::string &text);       // text at 296
OL_STREAM_START_INFO streamStartInfo(const std::string &key, int stream, const OL_MEDIA_HEADER &h);
OL_MEDIA_SOURCE_INFO mediaSourceInfo(const std::string &key, const OL_MEDIA_HEADER &h);
// From the talk event text "audiotype=0,samplerate=8000,bits=16,channels=1,".
OL_TALK_ANSWER talkAnswer(const std::string &key, int result, const std::string &eventText);

// Milliseconds of the day of "yyyyMMddHHmmss"; -1 when malformed.
long long msOfDay(const char *time14);

}  // namespace cloud
}  // namespace orvalink
