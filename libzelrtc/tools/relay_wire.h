#pragma once
// "$ZEL" frames for the test servers and tests, without the library: build
// a frame from tagged items and a payload, parse one from bytes.
//
// Frame: "$ZEL", flags (type << 2 | 2 when items | 1 when payload), the
// item area length (1 byte) when items, the payload length (4 bytes,
// big-endian) when payload, the items (tag, length, value), the payload.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zrtc_wire {

struct Item {
  unsigned char tag;
  std::string value;
};

inline std::string u16(uint16_t v) {
  std::string s(2, '\0');
  s[0] = char(v >> 8);
  s[1] = char(v);
  return s;
}
inline std::string u32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(v >> (24 - 8 * i));
  return s;
}
inline uint16_t get16(const std::string& s) {
  return s.size() >= 2 ? uint16_t((uint8_t(s[0]) << 8) | uint8_t(s[1])) : 0;
}
inline uint32_t get32(const std::string& s) {
  if (s.size() < 4) return 0;
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

inline std::string Build(unsigned type, const std::vector<Item>& items, const std::string& payload,
                         bool forcePayload = false) {
  std::string ext;
  for (const Item& it : items) {
    ext.push_back(char(it.tag));
    ext.push_back(char(it.value.size()));
    ext += it.value;
  }
  const bool hasExt = !ext.empty();
  const bool hasPayload = !payload.empty() || forcePayload;
  std::string f = "$ZEL";
  f.push_back(char((type << 2) | (hasExt ? 2 : 0) | (hasPayload ? 1 : 0)));
  if (hasExt) f.push_back(char(ext.size()));
  if (hasPayload) f += u32(uint32_t(payload.size()));
  f += ext;
  f += payload;
  return f;
}

struct Frame {
  unsigned type = 0;
  std::vector<Item> items;
  std::string payload;
  size_t size = 0;  // bytes taken from the input

  bool Has(unsigned char tag) const {
    for (const Item& i : items)
      if (i.tag == tag) return true;
    return false;
  }
  std::string Get(unsigned char tag) const {
    for (const Item& i : items)
      if (i.tag == tag) return i.value;
    return std::string();
  }
  void Drop(unsigned char tag) {
    for (size_t i = 0; i < items.size();)
      if (items[i].tag == tag)
        items.erase(items.begin() + long(i));
      else
        ++i;
  }
};

// 1 a frame was parsed, 0 more bytes needed, -1 not a frame.
inline int Parse(const unsigned char* d, size_t n, Frame& out) {
  out = Frame();
  if (n < 5) return 0;
  if (memcmp(d, "$ZEL", 4) != 0) return -1;
  const unsigned flags = d[4];
  const bool hasExt = flags & 2, hasPayload = flags & 1;
  size_t pos = 5;
  unsigned extLen = 0;
  uint32_t payLen = 0;
  if (hasExt) {
    if (n < pos + 1) return 0;
    extLen = d[pos++];
  }
  if (hasPayload) {
    if (n < pos + 4) return 0;
    payLen = uint32_t(d[pos]) << 24 | uint32_t(d[pos + 1]) << 16 | uint32_t(d[pos + 2]) << 8 |
             d[pos + 3];
    pos += 4;
  }
  if (payLen > 64u * 1024u * 1024u) return -1;
  if (n < pos + extLen + payLen) return 0;
  out.type = flags >> 2;
  size_t e = 0;
  while (e + 2 <= extLen) {
    const unsigned char tag = d[pos + e];
    const unsigned len = d[pos + e + 1];
    if (e + 2 + len > extLen) break;
    out.items.push_back(Item{tag, std::string(reinterpret_cast<const char*>(d + pos + e + 2), len)});
    e += 2 + len;
  }
  out.payload.assign(reinterpret_cast<const char*>(d + pos + extLen), payLen);
  out.size = pos + extLen + payLen;
  return 1;
}

}  // namespace zrtc_wire
