/*
 * Builds and parses the message frames, and holds the payload cipher and the text helpers. A
 * sender calls one header writer first, because it sets pos outright, then appends extension items
 * and payload through the Write overloads, which advance pos. A receiver runs ParseFrame, hands
 * the extension area to ParseExtHeader and fetches values with Read. Frame views and items point
 * into the received buffer, so that buffer must outlive them. Encryption and decryption share one
 * routine, keyed by four words that MakePayloadKey fills.
 */
#include "zelrtc_utils.h"

#include <cstring>

#include "zelrtc_config.h"

namespace zelrtc {

namespace {
inline void put32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void magic(unsigned char* buf) { memcpy(buf, "$ZEL", 4); }
}  // namespace

void FullHeader(unsigned char* buf, unsigned int& pos, unsigned char type, unsigned char extLength,
                unsigned int payloadLength) {
  magic(buf);
  // The type sits above the two flag bits: type 6 with both parts gives 6 << 2 | 3 = 27. A type
  // above 63 would lose its top bits.
  buf[4] = uint8_t((type << 2) | kFlagExt | kFlagPayload);
  buf[5] = extLength;
  put32(buf + 6, payloadLength);
  pos = kHeaderFull;
}

void WithoutExtHeader(unsigned char* buf, unsigned int& pos, unsigned char type,
                      unsigned int payloadLength) {
  magic(buf);
  buf[4] = uint8_t((type << 2) | kFlagPayload);
  // Without the extension length byte the payload length moves up to offset 5, which is also where
  // ParseFrame looks for it.
  put32(buf + 5, payloadLength);
  pos = kHeaderPayloadOnly;
}

void WithoutPayloadHeader(unsigned char* buf, unsigned int& pos, unsigned char type,
                          unsigned char extLength) {
  magic(buf);
  buf[4] = uint8_t((type << 2) | kFlagExt);
  buf[5] = extLength;
  pos = kHeaderExtOnly;
}

void Header(unsigned char* buf, unsigned int& pos, unsigned char type) {
  magic(buf);
  buf[4] = uint8_t(type << 2);
  pos = kHeaderBare;
}

int ParseFrame(const unsigned char* data, size_t length, FrameView& out) {
  out = FrameView();
  // Too short to judge, so even a wrong magic is reported as "more bytes needed" until five bytes
  // are there.
  if (length < kHeaderBare) return 0;
  if (memcmp(data, "$ZEL", 4) != 0) return -1;
  const uint8_t flags = data[4];
  out.type = flags >> 2;
  out.hasExt = flags & kFlagExt;
  out.hasPayload = flags & kFlagPayload;
  // The two flags alone fix the header size, so it is known from byte 4 before the length fields
  // have arrived.
  out.headerSize = out.hasExt ? (out.hasPayload ? kHeaderFull : kHeaderExtOnly)
                              : (out.hasPayload ? kHeaderPayloadOnly : kHeaderBare);
  if (length < out.headerSize) return 0;
  out.extLength = out.hasExt ? data[5] : 0;
  out.payloadLength = out.hasPayload ? get32(data + (out.hasExt ? 6 : 5)) : 0;
  // Summed in 64 bits because a payload length near 2^32 would wrap a 32-bit sum and pass the test
  // below. With a 30-byte extension and a 100-byte payload the total is 10 + 30 + 100 = 140.
  out.totalSize = uint64_t(out.headerSize) + out.extLength + out.payloadLength;
  // The sizes stay filled in on this return, but ext and payload are still null.
  if (uint64_t(length) < out.totalSize) return 0;
  out.ext = out.extLength ? data + out.headerSize : nullptr;
  out.payload = out.payloadLength ? data + out.headerSize + out.extLength : nullptr;
  return 1;
}

void ExtHelper::Write(unsigned char* buf, unsigned int& pos, unsigned char tag,
                      const std::string& v) {
  buf[pos++] = tag;
  buf[pos++] = uint8_t(v.size());
  memcpy(buf + pos, v.data(), v.size());
  pos += unsigned(v.size());
}

// Writes an item that has no value. Read reports such an item as missing, so a receiver has to
// look for the tag in Items itself.
void ExtHelper::Write(unsigned char* buf, unsigned int& pos, unsigned char tag) {
  buf[pos++] = tag;
  buf[pos++] = 0;
}

void ExtHelper::Write(unsigned char* buf, unsigned int& pos, unsigned char tag, unsigned char v) {
  buf[pos++] = tag;
  buf[pos++] = 1;
  buf[pos++] = v;
}

void ExtHelper::Write(unsigned char* buf, unsigned int& pos, unsigned char tag, unsigned short v) {
  buf[pos++] = tag;
  buf[pos++] = 2;
  buf[pos++] = uint8_t(v >> 8);
  buf[pos++] = uint8_t(v);
}

void ExtHelper::Write(unsigned char* buf, unsigned int& pos, unsigned char tag, unsigned int v) {
  buf[pos++] = tag;
  buf[pos++] = 4;
  put32(buf + pos, v);
  pos += 4;
}

// Eight bytes, highest first, matching the order in which Read shifts them back in.
void ExtHelper::Write(unsigned char* buf, unsigned int& pos, unsigned char tag,
                      unsigned long long v) {
  buf[pos++] = tag;
  buf[pos++] = 8;
  for (int i = 7; i >= 0; --i) buf[pos++] = uint8_t(v >> (8 * i));
}

void ExtHelper::Write(unsigned char* buf, unsigned int& pos, unsigned char tag,
                      const unsigned char* data, unsigned int length) {
  buf[pos++] = tag;
  buf[pos++] = uint8_t(length);
  if (length) memcpy(buf + pos, data, length);
  pos += length;
}

// Appends raw bytes without tag or length; UdpTransport::SendData uses it for the payload behind
// the extension area.
void ExtHelper::Write(unsigned char* buf, unsigned int& pos, const unsigned char* data,
                      unsigned int length) {
  if (length) memcpy(buf + pos, data, length);
  pos += length;
}

// Walks the tag, length, value triples. The bytes 03 02 41 42 0A 01 01 yield tag 3 with two bytes,
// then tag 10 with one, as off goes 0, 4, 7. Items already in the map are kept, and a null area
// changes nothing.
void ExtHelper::ParseExtHeader(const unsigned char* area, unsigned int length, Items& items) {
  if (!area) return;
  unsigned int off = 0;
  while (off < length) {
    if (off + 2 > length) break;
    const unsigned char tag = area[off];
    const unsigned int vl = area[off + 1];
    // An item has to end within both the area and the first 254 bytes. The first one that does not
    // ends the walk, while the items before it stay valid.
    if (off + 2 + vl >= 255 || off + 2 + vl > length) break;
    // The first item with a given tag wins; later duplicates are skipped.
    if (items.find(tag) == items.end()) {
      ExtHeaderItem it;
      it.data = vl ? area + off + 2 : nullptr;
      it.length = uint8_t(vl);
      items.emplace(tag, it);
    }
    off += 2 + vl;
  }
}

namespace {
// Shared lookup of the Read overloads. A non-zero want demands that exact length, so a two-byte
// item cannot be read as a one-byte value; 0 accepts any length. Items without a value count as
// not found.
const ExtHelper::ExtHeaderItem* find(const ExtHelper::Items* items, unsigned char tag,
                                     unsigned int want) {
  if (!items) return nullptr;
  auto it = items->find(tag);
  if (it == items->end() || !it->second.data) return nullptr;
  if (want && it->second.length != want) return nullptr;
  return &it->second;
}
}  // namespace

// As in all Read overloads, v is written only on success, so callers can preset a default.
int ExtHelper::Read(const Items* items, unsigned char tag, unsigned char& v) {
  const ExtHeaderItem* it = find(items, tag, 1);
  if (!it) return -1;
  v = it->data[0];
  return 0;
}

int ExtHelper::Read(const Items* items, unsigned char tag, unsigned short& v) {
  const ExtHeaderItem* it = find(items, tag, 2);
  if (!it) return -1;
  v = uint16_t(it->data[0] << 8 | it->data[1]);
  return 0;
}

int ExtHelper::Read(const Items* items, unsigned char tag, unsigned int& v) {
  const ExtHeaderItem* it = find(items, tag, 4);
  if (!it) return -1;
  v = get32(it->data);
  return 0;
}

int ExtHelper::Read(const Items* items, unsigned char tag, unsigned long long& v) {
  const ExtHeaderItem* it = find(items, tag, 8);
  if (!it) return -1;
  unsigned long long r = 0;
  for (int i = 0; i < 8; ++i) r = r << 8 | it->data[i];
  v = r;
  return 0;
}

int ExtHelper::Read(const Items* items, unsigned char tag, std::string& v) {
  const ExtHeaderItem* it = find(items, tag, 0);
  if (!it || it->length < 1) return -1;
  v.assign(reinterpret_cast<const char*>(it->data), it->length);
  return 0;
}

// Null data or a length of 0 or less returns the start value unchanged.
uint32_t fnv1a_hash(const char* data, int length) {
  uint32_t h = 0x811C9DC5u;
  for (int i = 0; data && i < length; ++i) {
    // The sign extension makes byte 0x80 flip the upper 24 bits as well. Both ends derive key
    // words from this hash, so changing it would break decryption between them.
    h ^= uint32_t(int32_t(static_cast<signed char>(data[i])));
    h *= 16777619u;
  }
  return h;
}

namespace {
const uint32_t kDelta = 0x9E3779B9u;
// The XXTEA mixing step: y is the word after position p and z the one before it, both taken
// cyclically, while p and e select the key word.
inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, unsigned p, unsigned e,
                   const uint32_t k[4]) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}
}  // namespace

void xxtea_encrypt(uint32_t* v, unsigned int n, const uint32_t key[4]) {
  if (!v || n < 2) return;
  // Short blocks get more rounds: 32 for two words, 7 for 52 and 6 from 53 on. Decryption must use
  // the same formula.
  unsigned rounds = 6 + 52 / n;
  uint32_t sum = 0, z = v[n - 1], y;
  do {
    sum += kDelta;
    const unsigned e = (sum >> 2) & 3;
    // Declared outside the loop because the last word's step needs the value it ends with, n - 1.
    unsigned p;
    for (p = 0; p < n - 1; ++p) {
      y = v[p + 1];
      // z takes the freshly enciphered word, which chains each word into the next.
      z = v[p] += mx(sum, y, z, p, e, key);
    }
    y = v[0];
    z = v[n - 1] += mx(sum, y, z, p, e, key);
  } while (--rounds);
}

void xxtea_decrypt(uint32_t* v, unsigned int n, const uint32_t key[4]) {
  if (!v || n < 2) return;
  unsigned rounds = 6 + 52 / n;
  // Starts from the sum encryption ended with and counts down, undoing the rounds in reverse.
  uint32_t sum = rounds * kDelta, y = v[0], z;
  do {
    const unsigned e = (sum >> 2) & 3;
    unsigned p;
    // Runs from the last word to the second, the reverse of encryption, and leaves p at 0 for the
    // step on v[0].
    for (p = n - 1; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= mx(sum, y, z, p, e, key);
    }
    z = v[n - 1];
    y = v[0] -= mx(sum, y, z, p, e, key);
    sum -= kDelta;
  } while (--rounds);
}

namespace {
// The length does not change, so both directions compute the same n. A 31-byte packet has 19 bytes
// after the header: four words are processed and three bytes stay as they are. CSRC entries or an
// RTP header extension lie past byte 12 and are enciphered too.
bool payload_cipher(unsigned char* packet, unsigned int length, const uint32_t key[4], bool enc) {
  if (!packet || length < 12) return false;
  const unsigned int n = (length - 12) / 4;
  if (n < 2) return false;
  std::vector<uint32_t> w(n);
  unsigned char* p = packet + 12;
  // Words are assembled byte by byte, so neither the host's byte order nor the packet's alignment
  // matters.
  for (unsigned i = 0; i < n; ++i)
    w[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16 |
           uint32_t(p[4 * i + 3]) << 24;
  if (enc)
    xxtea_encrypt(w.data(), n, key);
  else
    xxtea_decrypt(w.data(), n, key);
  for (unsigned i = 0; i < n; ++i)
    for (int b = 0; b < 4; ++b) p[4 * i + b] = uint8_t(w[i] >> (8 * b));
  return true;
}
}  // namespace

bool PayloadEncrypt(unsigned char* packet, unsigned int length, const uint32_t key[4]) {
  return payload_cipher(packet, length, key, true);
}
bool PayloadDecrypt(unsigned char* packet, unsigned int length, const uint32_t key[4]) {
  return payload_cipher(packet, length, key, false);
}

// The order of the ids matters: swapping them swaps words 2 and 3, so both ends must pass the same
// caller and the same called id.
void MakePayloadKey(const std::string& callerId, const std::string& calledId, uint32_t key[4]) {
  const Config& c = Config::Instance();
  key[0] = c.GetPayloadKeyWord0();
  key[1] = c.GetPayloadKeyWord1();
  key[2] = fnv1a_hash(callerId.data(), int(callerId.size()));
  key[3] = fnv1a_hash(calledId.data(), int(calledId.size()));
}

// Empty pieces are dropped: ",a,,b," split at "," gives "a" and "b". An empty text or separator
// gives an empty list.
std::vector<std::string> String::Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  if (text.empty() || separator.empty()) return out;
  size_t pos = text.find_first_not_of(separator);
  if (pos == std::string::npos) return out;
  for (;;) {
    const size_t at = text.find(separator, pos);
    if (at == std::string::npos) {
      if (pos < text.size()) out.push_back(text.substr(pos));
      break;
    }
    // Two adjacent separators make at equal to pos, and nothing is added.
    if (at > pos) out.push_back(text.substr(pos, at - pos));
    pos = at + separator.size();
  }
  return out;
}

void String::Replace(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty() || text.empty() || from == to) return;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Continues behind the inserted text, so a replacement that contains the search text does not
    // loop: "a" to "aa" turns "aba" into "aabaa".
    pos += to.size();
  }
}

// Cuts the text from the left: scheme, user part, host and port, path, query. "u:p@h:80/a?x=1"
// after the scheme gives user u, password p, host h, port 80, path /a and query x = 1. Fields
// whose part is absent mostly keep their old content, so pass a fresh URLInfo.
int String::ParseURL(const std::string& url, URLInfo& info, const std::string& scheme) {
  std::string rest;
  if (!scheme.empty()) {
    if (url.empty() || url.size() < scheme.size()) return -1;
    // The scheme may stand anywhere in the text; what precedes it is discarded.
    const size_t at = url.find(scheme);
    if (at == std::string::npos) return -1;
    rest = url.substr(at + scheme.size());
  } else {
    rest = url;
  }
  const size_t atSign = rest.find('@');
  if (atSign != std::string::npos) {
    const std::string ui = rest.substr(0, atSign);
    const size_t c = ui.find(':');
    if (c != std::string::npos) {
      info.user = ui.substr(0, c);
      info.password = ui.substr(c + 1);
    } else {
      info.user = ui;
    }
    rest = rest.substr(atSign + 1);
  }
  std::string hostPart, pathPart;
  bool hasPath = false;
  const size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    hostPart = rest.substr(0, slash);
    // The slash stays at the front of the path.
    pathPart = rest.substr(slash);
    hasPath = true;
  } else {
    hostPart = rest;
  }
  const size_t colon = hostPart.find(':');
  if (colon != std::string::npos) {
    info.host = hostPart.substr(0, colon);
    info.port = hostPart.substr(colon + 1);
  } else {
    info.host = hostPart;
    // The port is kept as text, and "0" marks that none was given.
    info.port = "0";
  }
  if (hasPath) {
    const size_t q = pathPart.find('?');
    if (q == std::string::npos) {
      info.path = pathPart;
    } else {
      info.path = pathPart.substr(0, q);
      const std::string query = pathPart.substr(q + 1);
      size_t pos = 0;
      while (pos < query.size()) {
        const size_t eq = query.find('=', pos);
        if (eq == std::string::npos) break;
        const std::string name = query.substr(pos, eq - pos);
        // Nothing follows the equals sign, so this is the last pair and the scan ends.
        if (eq + 1 >= query.size()) {
          info.query[name] = "";
          break;
        }
        const size_t amp = query.find('&', eq + 1);
        if (amp == std::string::npos) {
          info.query[name] = query.substr(eq + 1);
          break;
        }
        // For "x=1&y=2", eq is 1 and amp is 3, so the value is one character long and the next
        // name starts at 4. A repeated name overwrites the earlier value.
        info.query[name] = query.substr(eq + 1, amp - eq - 1);
        pos = amp + 1;
      }
    }
  }
  return 0;
}

}  // namespace zelrtc
