// Our Orvalink device protocol, shared by the layer and by tools/devsim.
//
// Every message, on TCP and in UDP datagrams, is a 16-byte header followed
// by a body (all integers little-endian):
//   u32 magic "ORVL", u16 version (1), u16 type, u32 requestId, u32 bodyLength
// Control bodies are UTF-8 JSON objects. MEDIA_FRAME and TALK_DATA bodies are
// binary (see below). A reader checks the magic, the version, the body length
// against the limit of the connection and every length inside a binary body;
// anything else closes the connection.
//
// Session (device port, TCP):
//   device -> HELLO {proto, nonce(hex 16 bytes), deviceId, serial, model, type}
//   client -> LOGIN {user, mac: hex HMAC-SHA256(key=password, nonce||user),
//                    purpose: "control"|"stream", channelArg, onvif}
//   device -> LOGIN_RESULT {status (0, -301, -305), channels, states, features}
// A control session then carries PING/PONG, COMMAND/RESPONSE, EVENT, PTZ,
// TIME_SYNC, SEARCH_*, KEYFRAME, TALK_*, REBOOT, RESTORE. A stream session
// sends one OPEN_STREAM {kind "live"|"replay", channel0, stream, time, flags}
// and gets STREAM_OPENED {status, answer}, MEDIA_HEADER, MEDIA_FRAMEs,
// STREAM_END {status, answer}; the client may send REPLAY_CONTROL and
// KEYFRAME on it.
// LAN search (UDP): PROBE -> PROBE_ANSWER; MODIFY_NET -> MODIFY_ACK;
// RESTORE_SEARCHED -> RESTORE_ACK. A change carries the answer's token and
// a proof of the device password (searchChangeMac), not the token alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvalink::wire {

constexpr uint32_t kMagic = 0x4C56524F;  // "ORVL" read little-endian
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 16;
constexpr uint32_t kMaxControlBody = 1u << 20;  // 1 MiB
constexpr uint32_t kMaxMediaBody = 8u << 20;    // 8 MiB
constexpr size_t kNonceSize = 16;
constexpr size_t kMaxCodecData = 256;

enum MsgType : uint16_t {
    HELLO = 1,
    LOGIN = 2,
    LOGIN_RESULT = 3,
    EVENT = 4,
    PING = 5,
    PONG = 6,
    COMMAND = 7,
    RESPONSE = 8,
    PTZ = 9,
    TIME_SYNC = 10,
    SEARCH_DAY = 11,
    SEARCH_MONTH = 12,
    OPEN_STREAM = 13,
    STREAM_OPENED = 14,
    MEDIA_HEADER = 15,
    MEDIA_FRAME = 16,
    REPLAY_CONTROL = 17,
    KEYFRAME = 18,
    TALK_START = 19,
    TALK_STOP = 20,
    TALK_DATA = 21,
    REBOOT = 22,
    RESTORE = 23,
    STREAM_END = 24,
    PROBE = 30,
    PROBE_ANSWER = 31,
    MODIFY_NET = 32,
    MODIFY_ACK = 33,
    RESTORE_SEARCHED = 34,
    RESTORE_ACK = 35,
    UPLOAD_BEGIN = 40,
    UPLOAD_DATA = 41,
    UPLOAD_END = 42,
    UPLOAD_STATUS = 43,
    CONFIG_REQUEST = 44,
    CONFIG_FILE = 45,
};

// Firmware and configuration upload (control session):
//   client -> UPLOAD_BEGIN {kind "firmware"|"config"|"config-tgz", size,
//                           sha256 (hex of the whole file), lock (config-tgz)}
//   client -> UPLOAD_DATA {offset, data (hex, at most kMaxUploadChunk bytes)}, in order
//   client -> UPLOAD_END {}
//   device -> UPLOAD_STATUS {kind, progress 0..100, status, text}: as the
//             bytes arrive, then once more with the outcome (status 0 done;
//             -1 bad request or order, -2 not a file of that kind, -3 busy,
//             -4 digest mismatch, or the device's own failure). A firmware
//             file starts with the line "KALMORA-FW <model or *> <version>";
//             once taken the device restarts with that version.
//   client -> CONFIG_REQUEST {} ; device -> CONFIG_FILE {data (hex), sha256}
// A configuration file is XML: <DeviceConfig><Param code="N">answer XML
// </Param>...</DeviceConfig>, the device's parameter store.
constexpr size_t kMaxUploadChunk = 64 * 1024;
constexpr size_t kMaxFirmwareBytes = 64u << 20;
constexpr size_t kMaxConfigBytes = 1u << 20;

struct Header {
    uint16_t type = 0;
    uint32_t requestId = 0;
    uint32_t bodyLength = 0;
};

void encodeHeader(uint8_t *out, const Header &h);
// false when the magic or the version is wrong or the body exceeds maxBody.
bool decodeHeader(const uint8_t *in, uint32_t maxBody, Header &h, std::string &error);
std::vector<uint8_t> buildMessage(uint16_t type, uint32_t requestId, const void *body, size_t length);
std::vector<uint8_t> buildMessage(uint16_t type, uint32_t requestId, const std::string &jsonBody);

// MEDIA_FRAME body: u8 dataType (0 video, 1 audio), u8 keyFlag, u16 channel0,
// u32 frameType, f64 timeStampMs, u32 payloadLength, payload.
constexpr size_t kMediaFrameHead = 20;
struct MediaFrame {
    uint8_t dataType = 0;
    uint8_t keyFlag = 0;
    uint16_t channel = 0;
    uint32_t frameType = 0;
    double timeStamp = 0;
    const uint8_t *payload = nullptr;
    uint32_t payloadLength = 0;
};
void encodeMediaFrameHead(uint8_t *out, const MediaFrame &f);
bool decodeMediaFrame(const uint8_t *body, size_t bodyLength, MediaFrame &f, std::string &error);

// TALK_DATA body: i32 sequence, u32 timeStamp, u16 sequence16, u16 reserved,
// u32 payloadLength, payload.
constexpr size_t kTalkHead = 16;
struct TalkData {
    int32_t sequence = 0;
    uint32_t timeStamp = 0;
    uint16_t sequence16 = 0;
    const uint8_t *payload = nullptr;
    uint32_t payloadLength = 0;
};
std::vector<uint8_t> encodeTalkBody(const TalkData &t);
bool decodeTalkData(const uint8_t *body, size_t bodyLength, TalkData &t, std::string &error);

// HMAC-SHA256(key = password, message = nonce || user), lower-case hex.
std::string loginMac(const std::string &password, const uint8_t *nonce, size_t nonceLength, const std::string &user);
bool constantTimeEqual(const std::string &a, const std::string &b);
// Proof of the device password on a LAN-search change (MODIFY_NET,
// RESTORE_SEARCHED carry it as "mac"): HMAC-SHA256(key = password,
// message = token hex || "\n" || what), lower-case hex. The token is the one
// of the device's last search answer; the device takes a new one after each
// change, so a proof is good once. `what` names the change: netChangeText or
// restoreText.
std::string searchChangeMac(const std::string &password, const std::string &tokenHex, const std::string &what);
// fullNetcom: the Full Netcom switch a change sets (0 off, 1 on), or -1 for a
// change that leaves it alone (the text then carries no line for it).
std::string netChangeText(const std::string &deviceId, bool dhcp, const std::string &ip, const std::string &mask,
                          const std::string &gateway, const std::string &dns1, const std::string &dns2,
                          int fullNetcom = -1);
std::string restoreText(const std::string &deviceId);
// The value of attribute name of the first element of an XML answer
// (entities resolved, TinyXML); found is false when it is absent, always for
// an empty or null name. A damaged answer is read from its first tag alone.
std::string xmlAttribute(const std::string &xml, const char *name, bool *found = nullptr);
// Well-formed UTF-8 (no stray, cut or overlong sequences, no surrogates).
// TinyXML steps over a UTF-8 sequence by its lead byte's length, also past
// the end of a text whose last sequence is cut: parse other texts with
// TIXML_ENCODING_LEGACY (byte by byte).
bool validUtf8(const std::string &text);
// SHA-256 of data, lower-case hex.
std::string sha256Hex(const void *data, size_t length);
std::string toHex(const uint8_t *data, size_t length);
bool fromHex(const std::string &hex, std::vector<uint8_t> &out);
void randomBytes(uint8_t *out, size_t length);

// ---- blocking socket helpers (POSIX file descriptors) ----
// Connects to host:port within timeoutMs; returns the fd or -1.
int connectTcp(const std::string &host, int port, int timeoutMs, std::string &error);
// Binds a listening socket on 127.0.0.1 (or host); port 0 picks a free one.
int listenTcp(const std::string &host, int port, int &boundPort, std::string &error);
int bindUdp(const std::string &host, int port, int &boundPort, std::string &error);
void setSendTimeout(int fd, int timeoutMs);
// 0 clears the time-out.
void setRecvTimeout(int fd, int timeoutMs);
void setNoDelay(int fd);
bool sendAll(int fd, const void *data, size_t length);
// Waits up to timeoutMs (-1 forever) for the fd to be readable. 1 ready, 0 timeout, -1 error.
int waitReadable(int fd, int timeoutMs);
// Reads exactly length bytes; false on EOF or error.
bool recvAll(int fd, void *data, size_t length);
// Reads one message. false (with error) on EOF, a socket error or a
// malformed header.
bool readMessage(int fd, uint32_t maxBody, Header &h, std::vector<uint8_t> &body, std::string &error);
void closeFd(int &fd);
// Wakes a thread blocked on fd (shutdown both directions) without closing it.
void shutdownFd(int fd);
bool splitHostPort(const std::string &text, std::string &host, int &port);

// A small owning wrapper around a cJSON object, for the control bodies.
class Json {
public:
    Json();  // an empty object
    ~Json();
    Json(Json &&o) noexcept;
    Json &operator=(Json &&o) noexcept;
    Json(const Json &) = delete;
    Json &operator=(const Json &) = delete;
    // An object parsed from text; valid() is false when it is not a JSON object.
    static Json parse(const void *data, size_t length);
    bool valid() const { return p_ != nullptr; }
    bool has(const char *key) const;
    long long getInt(const char *key, long long fallback = 0) const;
    // A status or code that must be one int: fallback when absent, invalid
    // when it is there but no whole number within 32 signed bits (2^32 is no
    // 0, 0.5 no 0, "0" no number).
    int getInt32(const char *key, int fallback, int invalid) const;
    double getDouble(const char *key, double fallback = 0) const;
    // true for a JSON true or a non-zero number.
    bool getBool(const char *key, bool fallback = false) const;
    std::string getString(const char *key, const std::string &fallback = std::string()) const;
    Json &set(const char *key, long long value);
    Json &set(const char *key, int value) { return set(key, static_cast<long long>(value)); }
    Json &set(const char *key, double value);
    Json &set(const char *key, bool value);
    Json &set(const char *key, const std::string &value);
    Json &set(const char *key, const char *value) { return set(key, std::string(value ? value : "")); }
    Json &setObject(const char *key, Json &&child);
    // A child object (invalid when absent).
    Json child(const char *key) const;
    std::string dump() const;

private:
    explicit Json(void *p) : p_(p) {}
    void *p_ = nullptr;
};

}  // namespace orvalink::wire
