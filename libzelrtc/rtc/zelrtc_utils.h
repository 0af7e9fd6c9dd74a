#pragma once
// The "$ZEL" message frame, its TLV extension items, the media payload
// cipher and small string helpers.
//
// Frame (all integers big-endian):
//   0..3  "$ZEL"
//   4     flags: bits 7..2 message type (0..63), bit 1 extension, bit 0 payload
//   5     extension length (u8)                 when bit 1 is set
//   5|6   payload length (u32), at 6 with bit 1 when bit 0 is set
// then the extension area, then the payload.
//
// The writers check no bounds: the caller sizes the buffer, keeps each item
// value at 255 bytes or less and the extension area within 254 bytes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelrtc {

enum {
  kFrameMagicSize = 4,
  kHeaderBare = 5,
  kHeaderExtOnly = 6,
  kHeaderPayloadOnly = 9,
  kHeaderFull = 10,
  kFlagPayload = 0x01,
  kFlagExt = 0x02,
};

// TLV tags.
enum : uint8_t {
  kTagSessionId = 2,
  kTagStreamId = 3,
  kTagRetransmit = 4,
  kTagFeedbackPt = 5,
  kTagPeerRelayId = 6,
  kTagRoutingFlag = 8,
  kTagProxyMarker = 9,
  kTagEnciphered = 10,
  kTagSubject = 11,
  kTagHeartbeatStamp = 12,
  kTagSequence = 161,
  kTagNatOtherIf = 162,
  kTagNatOtherPort = 163,
  kTagAddress = 164,
  kTagPort = 165,
  kTagRequesterSession = 166,
  kTagRelayPeerId = 167,
};

void FullHeader(unsigned char* buf, unsigned int& pos, unsigned char type, unsigned char extLength,
                unsigned int payloadLength);
void WithoutExtHeader(unsigned char* buf, unsigned int& pos, unsigned char type,
                      unsigned int payloadLength);
void WithoutPayloadHeader(unsigned char* buf, unsigned int& pos, unsigned char type,
                          unsigned char extLength);
void Header(unsigned char* buf, unsigned int& pos, unsigned char type);

// One frame found at the start of a buffer.
struct FrameView {
  unsigned int type = 0;
  unsigned int headerSize = 0;
  const unsigned char* ext = nullptr;  // null when absent or empty
  unsigned int extLength = 0;
  const unsigned char* payload = nullptr;  // null when absent or empty
  unsigned int payloadLength = 0;
  uint64_t totalSize = 0;  // header + extension + payload, without wrapping
  bool hasExt = false;
  bool hasPayload = false;
};
// Reads the header at data. Returns 1 when a whole frame is present, 0 when
// more bytes are needed (totalSize is set once the header is complete), -1
// for a bad magic.
int ParseFrame(const unsigned char* data, size_t length, FrameView& out);

class ExtHelper {
 public:
  struct ExtHeaderItem {
    const unsigned char* data = nullptr;  // null when the value length is 0
    uint8_t length = 0;
  };
  typedef std::map<unsigned char, ExtHeaderItem> Items;

  static void Write(unsigned char* buf, unsigned int& pos, unsigned char tag, const std::string& v);
  static void Write(unsigned char* buf, unsigned int& pos, unsigned char tag);
  static void Write(unsigned char* buf, unsigned int& pos, unsigned char tag, unsigned char v);
  static void Write(unsigned char* buf, unsigned int& pos, unsigned char tag, unsigned short v);
  static void Write(unsigned char* buf, unsigned int& pos, unsigned char tag, unsigned int v);
  static void Write(unsigned char* buf, unsigned int& pos, unsigned char tag, unsigned long long v);
  static void Write(unsigned char* buf, unsigned int& pos, unsigned char tag,
                    const unsigned char* data, unsigned int length);
  static void Write(unsigned char* buf, unsigned int& pos, const unsigned char* data,
                    unsigned int length);

  static void ParseExtHeader(const unsigned char* area, unsigned int length, Items& items);

  static int Read(const Items* items, unsigned char tag, unsigned char& v);
  static int Read(const Items* items, unsigned char tag, unsigned short& v);
  static int Read(const Items* items, unsigned char tag, unsigned int& v);
  static int Read(const Items* items, unsigned char tag, unsigned long long& v);
  static int Read(const Items* items, unsigned char tag, std::string& v);
};

// FNV-1a over sign-extended bytes (bytes 0x80..0xFF differ from the published
// FNV-1a; ASCII input gives the published result).
uint32_t fnv1a_hash(const char* data, int length);
void xxtea_encrypt(uint32_t* v, unsigned int n, const uint32_t key[4]);
void xxtea_decrypt(uint32_t* v, unsigned int n, const uint32_t key[4]);

// Media payload cipher: the first 12 bytes (RTP header) stay in clear; the
// floor(n/4) whole little-endian words after them are enciphered with XXTEA
// in place and the 0..3 trailing bytes are left as they are, so the packet
// keeps its length and no byte is lost. Returns false when nothing was
// enciphered (fewer than 8 payload bytes: XXTEA needs two words).
bool PayloadEncrypt(unsigned char* packet, unsigned int length, const uint32_t key[4]);
bool PayloadDecrypt(unsigned char* packet, unsigned int length, const uint32_t key[4]);
// Key words 2 and 3 from the two ends' ids; words 0 and 1 from the Config.
void MakePayloadKey(const std::string& callerId, const std::string& calledId, uint32_t key[4]);

struct URLInfo {
  std::string user;
  std::string password;
  std::string host;
  std::string port;
  std::string path;
  std::map<std::string, std::string> query;
};

class String {
 public:
  static std::vector<std::string> Split(const std::string& text, const std::string& separator);
  static void Replace(std::string& text, const std::string& from, const std::string& to);
  static int ParseURL(const std::string& url, URLInfo& info, const std::string& scheme);
};

}  // namespace zelrtc
