#include "vovare_frames.h"

#include <cstring>

#include "zelrtc_utils.h"

namespace vovare {

void FrameItems::AddText(uint8_t tag, const std::string& text) {
  if (text.size() > kMaxItemValue) oversized_ = true;
  items_.push_back(Item{tag, true, text.substr(0, kMaxItemValue), 0});
  extLength_ += 2u + unsigned(text.size() > kMaxItemValue ? kMaxItemValue : text.size());
}

void FrameItems::AddByte(uint8_t tag, uint8_t value) {
  items_.push_back(Item{tag, false, std::string(), value});
  extLength_ += 3u;
}

void FrameItems::Write(unsigned char* buf) const {
  unsigned int pos = 0;
  for (const Item& it : items_) {
    if (it.isText)
      zelrtc::ExtHelper::Write(buf, pos, it.tag, it.text);
    else
      zelrtc::ExtHelper::Write(buf, pos, it.tag, it.byte);
  }
}

uint32_t FullFrameSize(const FrameItems& items, unsigned payloadLength) {
  if (!items.Fits()) return 0;
  const uint64_t n = uint64_t(kFullHeaderSize) + items.ExtLength() + payloadLength;
  if (n > UINT32_MAX) return 0;
  return uint32_t(n);
}

uint32_t WriteFullFrame(unsigned char* buf, uint8_t type, const FrameItems& items,
                        const char* data, unsigned length) {
  const unsigned payload = (data && length) ? length : 0;
  unsigned int pos = 0;
  zelrtc::FullHeader(buf, pos, type, uint8_t(items.ExtLength()), payload);
  items.Write(buf + pos);
  pos += items.ExtLength();
  if (payload) {
    memcpy(buf + pos, data, payload);
    pos += payload;
  }
  return pos;
}

bool EncodeFullFrame(std::vector<unsigned char>& out, uint8_t type, const FrameItems& items,
                     const char* data, unsigned length) {
  const uint32_t n = FullFrameSize(items, (data && length) ? length : 0);
  if (!n) return false;
  out.assign(n, 0);
  WriteFullFrame(out.data(), type, items, data, length);
  return true;
}

bool IsGturn(char gturn) { return gturn != 0 && gturn != '0'; }

FrameItems AppMessageItems(int kind, const std::string& deviceSn, const std::string& gatewayId,
                           const std::string& messageId, uint8_t option, uint8_t feedback) {
  FrameItems f;
  f.AddText(kTagDeviceSn, deviceSn);
  if (!gatewayId.empty()) f.AddText(kTagGateway, gatewayId);
  if (kind == 1 || kind == 2) f.AddByte(kTagKind, uint8_t(kind));
  if (feedback) f.AddByte(kTagFeedback, feedback);
  f.AddByte(kTagOption, option);
  if (!messageId.empty()) f.AddText(kTagMessageId, messageId);
  return f;
}

FrameItems DeviceMessageItems(const std::string& userId, const std::string& appGatewayId,
                              char gturn, const std::string& messageId) {
  FrameItems f;
  f.AddText(kTagUserId, userId);
  f.AddText(IsGturn(gturn) ? kTagGturnGateway : kTagGateway, appGatewayId);
  if (!messageId.empty()) f.AddText(kTagMessageId, messageId);
  return f;
}

FrameItems PeerMessageItems(const std::string& peerId, const std::string& gatewayId,
                            const std::string& messageId, uint8_t feedback) {
  FrameItems f;
  f.AddText(kTagUserId, peerId);
  if (!gatewayId.empty()) f.AddText(kTagGateway, gatewayId);
  if (feedback) f.AddByte(kTagFeedback, feedback);
  if (!messageId.empty()) f.AddText(kTagMessageId, messageId);
  return f;
}

namespace {
std::string Text(const unsigned char* v, uint8_t len) {
  return std::string(reinterpret_cast<const char*>(v), len);
}
bool Usable(const unsigned char* ext, unsigned extLength) { return ext && extLength >= 3; }
}  // namespace

bool ReadAppMessage(const unsigned char* ext, unsigned extLength, AppMessageFields& out,
                    bool* truncated) {
  out = AppMessageFields();
  if (!Usable(ext, extLength)) return false;
  const bool whole = ForEachItem(ext, extLength, [&](uint8_t tag, const unsigned char* v,
                                                     uint8_t len) {
    if (len == 0) return;
    if ((tag == kTagGturnGateway || tag == kTagGateway) && !out.hasGateway) {
      out.hasGateway = true;
      out.gatewayId = Text(v, len);
      out.gturn = tag == kTagGturnGateway;
    } else if (tag == kTagUserId && !out.hasUserId) {
      out.hasUserId = true;
      out.userId = Text(v, len);
    } else if (tag == kTagFeedback && len == 1 && !out.hasFeedback) {
      out.hasFeedback = true;
      out.feedback = v[0];
    }
  });
  if (truncated) *truncated = !whole;
  return true;
}

bool ReadDeviceMessage(const unsigned char* ext, unsigned extLength, DeviceMessageFields& out,
                       bool* truncated) {
  out = DeviceMessageFields();
  if (!Usable(ext, extLength)) return false;
  const bool whole = ForEachItem(ext, extLength, [&](uint8_t tag, const unsigned char* v,
                                                     uint8_t len) {
    if (tag == kTagDeviceSn && len > 0 && !out.hasDeviceSn) {
      out.hasDeviceSn = true;
      out.deviceSn = Text(v, len);
    } else if (tag == kTagFeedback && len == 1 && !out.hasFeedback) {
      out.hasFeedback = true;
      out.feedback = v[0];
    }
  });
  if (truncated) *truncated = !whole;
  return true;
}

bool ReadPeerMessage(const unsigned char* ext, unsigned extLength, PeerMessageFields& out,
                     bool* truncated) {
  out = PeerMessageFields();
  if (!Usable(ext, extLength)) return false;
  const bool whole = ForEachItem(ext, extLength, [&](uint8_t tag, const unsigned char* v,
                                                     uint8_t len) {
    if (len == 0) return;
    if (tag == kTagUserId && !out.hasPeerId) {
      out.hasPeerId = true;
      out.peerId = Text(v, len);
    } else if (tag == kTagGateway && !out.hasGateway) {
      out.hasGateway = true;
      out.gatewayId = Text(v, len);
    } else if (tag == kTagFeedback && len == 1 && !out.hasFeedback) {
      out.hasFeedback = true;
      out.feedback = v[0];
    }
  });
  if (truncated) *truncated = !whole;
  return true;
}

}  // namespace vovare
