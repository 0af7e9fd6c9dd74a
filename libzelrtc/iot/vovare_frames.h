#pragma once
// The frames of the IoT signalling link: "$ZEL" frames whose extension area
// holds tag-length-value items with one-byte lengths.
//
// Writers compose the items of a message in a FrameItems list, which checks
// that every text fits its length byte and that the whole area fits the
// one-byte extension length; a message that does not fit is refused rather
// than sent with a wrapped length. Readers walk the items bounded by the
// area: an item whose declared length runs past the end stops the walk, and
// every text taken out is copied into its own string.

#include <cstdint>
#include <string>
#include <vector>

namespace vovare {

enum FrameType : uint8_t {
  kFrameLogin = 1,
  kFrameHeartbeat = 2,
  kFrameAppMessage = 3,
  kFrameDeviceMessage = 4,
  kFrameServerMessage = 5,
  kFrameReport = 6,
  kFrameReportFlagged = 7,
  kFramePeerMessage = 8,
};

enum ItemTag : uint8_t {
  kTagGturnGateway = 1,  // app gateway id in its GTURN form
  kTagGateway = 2,
  kTagDeviceSn = 3,
  kTagUserId = 4,        // user id, or peer id in peer messages
  kTagKind = 5,
  kTagOption = 6,
  kTagMessageId = 7,
  kTagFeedback = 8,
};

const unsigned kMaxExtLength = 255;
const unsigned kMaxItemValue = 255;
const unsigned kFullHeaderSize = 10;

class FrameItems {
 public:
  void AddText(uint8_t tag, const std::string& text);
  void AddByte(uint8_t tag, uint8_t value);
  // False when a text is longer than 255 bytes or the area would pass 255.
  bool Fits() const { return !oversized_ && extLength_ <= kMaxExtLength; }
  unsigned ExtLength() const { return extLength_; }
  // Writes the items at buf (ExtLength() bytes).
  void Write(unsigned char* buf) const;

 private:
  struct Item {
    uint8_t tag;
    bool isText;
    std::string text;
    uint8_t byte;
  };
  std::vector<Item> items_;
  unsigned extLength_ = 0;
  bool oversized_ = false;
};

// Size of a frame with the ten-byte header; 0 when the items do not fit or
// the size would pass 32 bits.
uint32_t FullFrameSize(const FrameItems& items, unsigned payloadLength);
// Writes header, items and payload (when data is not null and length > 0);
// buf holds FullFrameSize bytes. Returns the bytes written.
uint32_t WriteFullFrame(unsigned char* buf, uint8_t type, const FrameItems& items,
                        const char* data, unsigned length);
// The same into a vector (tests and tools); false when the items do not fit.
bool EncodeFullFrame(std::vector<unsigned char>& out, uint8_t type, const FrameItems& items,
                     const char* data, unsigned length);

// Items of the three message writers, in wire order.
FrameItems AppMessageItems(int kind, const std::string& deviceSn, const std::string& gatewayId,
                           const std::string& messageId, uint8_t option, uint8_t feedback);
FrameItems DeviceMessageItems(const std::string& userId, const std::string& appGatewayId,
                              char gturn, const std::string& messageId);
FrameItems PeerMessageItems(const std::string& peerId, const std::string& gatewayId,
                            const std::string& messageId, uint8_t feedback);
bool IsGturn(char gturn);

// Calls fn(tag, value, length) for each whole item from the start of the
// area. Returns false when an item ran past the area (the walk stops there).
template <class Fn>
bool ForEachItem(const unsigned char* ext, unsigned extLength, Fn fn) {
  unsigned off = 0;
  while (ext && off < extLength) {
    if (extLength - off < 2) return false;
    const uint8_t tag = ext[off];
    const unsigned len = ext[off + 1];
    if (len > extLength - off - 2) return false;
    fn(tag, ext + off + 2, uint8_t(len));
    off += 2 + len;
  }
  return true;
}

// App message as read by a device (frame type 3).
struct AppMessageFields {
  bool hasUserId = false;
  std::string userId;
  bool hasGateway = false;
  std::string gatewayId;
  bool gturn = false;
  bool hasFeedback = false;
  uint8_t feedback = 0;
};
// Device message as read by an app (frame type 4).
struct DeviceMessageFields {
  bool hasDeviceSn = false;
  std::string deviceSn;
  bool hasFeedback = false;
  uint8_t feedback = 0;
};
// Peer message (frame type 8).
struct PeerMessageFields {
  bool hasPeerId = false;
  std::string peerId;
  bool hasGateway = false;
  std::string gatewayId;
  bool hasFeedback = false;
  uint8_t feedback = 0;
};

// Each returns false when the frame is to be ignored outright (no extension
// area, or one shorter than 3 bytes). truncated is set when an item ran past
// the area; the items before it are kept.
bool ReadAppMessage(const unsigned char* ext, unsigned extLength, AppMessageFields& out,
                    bool* truncated = nullptr);
bool ReadDeviceMessage(const unsigned char* ext, unsigned extLength, DeviceMessageFields& out,
                       bool* truncated = nullptr);
bool ReadPeerMessage(const unsigned char* ext, unsigned extLength, PeerMessageFields& out,
                     bool* truncated = nullptr);

// A payload shown in a log line: at most this many bytes, printed with "%.*s".
const int kLogPayloadMax = 256;
inline int LogLength(unsigned length) {
  return length > unsigned(kLogPayloadMax) ? kLogPayloadMax : int(length);
}

}  // namespace vovare
