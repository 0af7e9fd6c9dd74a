// Key parsing, answer records and small text helpers of the by-ID half.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "cloud_devices.h"
#include "orvalink/wire.h"

namespace orvalink {
namespace cloud {

namespace {

// Cuts v to n - 1 bytes, so the zeroed field keeps its terminator. n must be at least 1, since n -
// 1 wraps around for 0.
void putText(char *dst, size_t n, const std::string &v) {
    std::memset(dst, 0, n);
    std::memcpy(dst, v.data(), std::min(v.size(), n - 1));
}

// A key counts only at the start of the text or right after a comma: in "samplebits=8,bits=16" the
// key "bits" skips the match at 6 and yields 16. A key that is there without a number yields 0,
// not the fallback.
int eventValue(const std::string &text, const char *key, int fallback) {
    const std::string k = std::string(key) + "=";
    size_t p = 0;
    while ((p = text.find(k, p)) != std::string::npos) {
        if (p == 0 || text[p - 1] == ',') return std::atoi(text.c_str() + p + k.size());
        p += k.size();
    }
    return fallback;
}

}  // namespace

// Splits a key into device and zero-based channel: "cam1-CH-3" gives base "cam1" and channel 2,
// while key keeps the whole text. Without a suffix or override the channel stays at Target's
// default. After false, out may be partly filled.
bool parseTarget(const char *key, int channelOverride, Target &out) {
    out = Target();
    if (!key || !*key) return false;
    const std::string k = key;
    // 31 characters plus the terminator fill the 32-byte key field of the records below; putText
    // would silently cut a longer key.
    if (k.size() > 31) return false;
    for (char c : k)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    out.key = k;
    out.base = k;
    const size_t p = k.find("-CH-");
    if (p != std::string::npos) {
        const std::string n = k.substr(p + 4);
        // At most three digits keep atoi from overflowing. A second suffix fails here too:
        // "a-CH-1-CH-2" leaves "1-CH-2", which is too long.
        if (p == 0 || n.empty() || n.size() > 3) return false;
        for (char c : n)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        const int ch = std::atoi(n.c_str());
        if (ch < 1 || ch > OL_MAX_CHANNELS) return false;
        out.base = k.substr(0, p);
        out.channel = ch - 1;
    }
    // The override is zero-based, unlike the suffix, and wins over it, but a bad suffix has
    // already been refused.
    if (channelOverride >= 0) {
        if (channelOverride >= OL_MAX_CHANNELS) return false;
        out.channel = channelOverride;
    }
    return true;
}

std::string xmlAttribute(const std::string &xml, const char *name, bool *found) {
    return wire::xmlAttribute(xml, name, found);
}

// Layout: key in bytes 0 to 31, result as a native 4-byte int at 32, text from 36, then a zero
// byte. The text "ok" makes 39 bytes.
std::vector<char> answerRecord(const std::string &key, int result, const std::string &text) {
    std::vector<char> rec(36 + text.size() + 1, 0);
    putText(rec.data(), 32, key);
    std::memcpy(rec.data() + 32, &result, 4);
    std::memcpy(rec.data() + 36, text.data(), text.size());
    return rec;
}

// Has the same head as answerRecord, but the text starts at 296; bytes 36 to 295 stay zero.
std::vector<char> slicesRecord(const std::string &key, int result, const std::string &text) {
    std::vector<char> rec(296 + text.size() + 1, 0);
    putText(rec.data(), 32, key);
    std::memcpy(rec.data() + 32, &result, 4);
    std::memcpy(rec.data() + 296, text.data(), text.size());
    return rec;
}

// A part the header lacks stays all zero. mediaKind adds 1 for video and 256 for audio, so 257
// means both.
OL_STREAM_START_INFO streamStartInfo(const std::string &key, int stream, const OL_MEDIA_HEADER &h) {
    OL_STREAM_START_INFO s;
    std::memset(&s, 0, sizeof s);
    putText(s.devId, sizeof s.devId, key);
    s.video.streamIndex = stream;
    if (h.videoPresent) {
        std::memcpy(s.video.codec, h.video.codec, sizeof s.video.codec);  // strncpy-like: no terminator added
        s.video.width = h.video.width;
        s.video.height = h.video.height;
        s.video.frameRate = h.video.frameRate;
        s.video.frameRateX4 = h.video.frameRate * 4;
        s.video.bitRate = h.video.bitRate;
        // A negative length would turn into a huge size_t in the copy: -5 becomes 0, and 300
        // becomes 256.
        const int n = h.video.codecDataLength < 0 ? 0 : std::min(h.video.codecDataLength, 256);
        std::memcpy(s.video.codecData, h.video.codecData, static_cast<size_t>(n));
        s.video.codecDataLength = n;
        s.mediaKind |= 1;
    }
    if (h.audioPresent) {
        std::memcpy(s.audio.codec, h.audio.codec, sizeof s.audio.codec);
        s.audio.sampleRate = h.audio.sampleRate;
        s.audio.bitsPerSample = h.audio.bitsPerSample;
        s.audio.channels = h.audio.channels;
        s.audio.bitRate = h.audio.bitRate;
        s.audio.frameSamples = h.audio.frameSamples;
        s.mediaKind |= 256;
    }
    return s;
}

OL_MEDIA_SOURCE_INFO mediaSourceInfo(const std::string &key, const OL_MEDIA_HEADER &h) {
    OL_MEDIA_SOURCE_INFO m;
    std::memset(&m, 0, sizeof m);
    putText(m.devId, sizeof m.devId, key);
    // Copies raw bytes by the size of the target field, which must not exceed OL_MEDIA_HEADER, or
    // the copy reads past h.
    std::memcpy(m.header, &h, sizeof m.header);
    return m;
}

// The audio format is filled in only for result 0 with an event text, otherwise it stays zero.
// "audiotype=1,samplerate=16000" gives AAC, 16000, and the defaults of 16 bits and 1 channel.
OL_TALK_ANSWER talkAnswer(const std::string &key, int result, const std::string &eventText) {
    OL_TALK_ANSWER t;
    std::memset(&t, 0, sizeof t);
    putText(t.devId, sizeof t.devId, key);
    t.result = result;
    if (result == 0 && !eventText.empty()) {
        const int type = eventValue(eventText, "audiotype", 0);
        putText(t.codec, sizeof t.codec, type == 1 ? "AAC" : "G711A");
        t.sampleRate = eventValue(eventText, "samplerate", 8000);
        t.bitsPerSample = eventValue(eventText, "bits", 16);
        t.channels = eventValue(eventText, "channels", 1);
    }
    return t;
}

// Takes 14 digits, the time of day in the last six; the first eight are not checked as a date.
// "20240101013005" gives 5405000, anything malformed -1.
long long msOfDay(const char *t) {
    if (!t || std::strlen(t) != 14) return -1;
    for (int i = 0; i < 14; ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return -1;
    auto num = [&](int at, int n) { return std::atoi(std::string(t + at, static_cast<size_t>(n)).c_str()); };
    const int hh = num(8, 2), mm = num(10, 2), ss = num(12, 2);
    // Hour 24 passes only as 24:00:00, giving 86400000, so a range can end at midnight without
    // wrapping to 0.
    if (hh > 24 || mm > 59 || ss > 59 || (hh == 24 && (mm || ss))) return -1;
    return (hh * 3600LL + mm * 60LL + ss) * 1000LL;
}

}  // namespace cloud
}  // namespace orvalink
