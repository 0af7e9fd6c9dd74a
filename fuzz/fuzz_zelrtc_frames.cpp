// libzelrtc's link frames from a peer or a relay: the frame header, its
// extension items read as every item type, the reliable-transfer segments
// (P2P message type 3) with their acknowledgements, the media payload
// cipher, and server URLs.
#include <cstring>
#include <string>
#include <vector>

#include "dbg.h"
#include "fuzz_input.h"
#include "zelrtc_datapack.h"
#include "zelrtc_utils.h"

using namespace zelrtc;

namespace {

void quiet(int, const char *, int, void *) {}

struct Host : ReliableHost {
  unsigned ReliableConnId() const override { return 7; }
  bool ReliableIsPNP() const override { return false; }
  int ReliableHandOver(const unsigned char *, unsigned) override { return 0; }
  void ReliableDeliver(const unsigned char *data, unsigned length) override {
    if (length) {
      volatile unsigned char last = data[length - 1];
      (void)last;
    }
  }
};
struct Link : ReliableLink {
  int SendReliable(const unsigned char *, unsigned) override { return 0; }
};

// Reads each parsed item as all five value types, whatever its real size, so the Read overloads
// also meet items too short or too long for them.
void readItems(const unsigned char *ext, unsigned length) {
  ExtHelper::Items items;
  ExtHelper::ParseExtHeader(ext, length, items);
  for (const auto &kv : items) {
    unsigned char b;
    unsigned short s;
    unsigned int i;
    unsigned long long l;
    std::string t;
    (void)ExtHelper::Read(&items, kv.first, b);
    (void)ExtHelper::Read(&items, kv.first, s);
    (void)ExtHelper::Read(&items, kv.first, i);
    (void)ExtHelper::Read(&items, kv.first, l);
    (void)ExtHelper::Read(&items, kv.first, t);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  dbg_handler_set(quiet, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  std::vector<uint8_t> bytes = in.rest();
  switch (mode % 4) {
    case 0: {  // a stream of frames as a connection reads them
      size_t pos = 0;
      while (pos < bytes.size()) {
        FrameView f;
        if (ParseFrame(bytes.data() + pos, bytes.size() - pos, f) != 1) break;
        if (f.hasExt) readItems(f.ext, f.extLength);
        if (f.hasPayload && f.payloadLength) {
          volatile unsigned char last = f.payload[f.payloadLength - 1];
          (void)last;
        }
        // A zero size would leave pos in place and parse the same frame for ever; a size beyond
        // the remaining bytes would carry pos past the end. With 20 bytes and pos at 12, a
        // totalSize of 8 is taken and ends the loop, while 9 breaks here.
        if (f.totalSize == 0 || f.totalSize > bytes.size() - pos) break;
        pos += size_t(f.totalSize);
      }
      break;
    }
    case 1: {  // reliable-transfer segments, each with a 2-byte length prefix
      Host host;
      Link link;
      // One unpacker takes the whole run, so each segment meets the state left by those before it.
      DataUnPack unpack(&host);
      fuzz::Input seg(bytes.data(), bytes.size());
      while (seg.left() > 0) {
        // A separate vector per segment keeps an overread from running unnoticed into the next
        // segment's bytes.
        std::vector<uint8_t> s = seg.chunk();
        (void)unpack.Input(s.data(), unsigned(s.size()), &link);
      }
      unpack.FlushAck(&link);
      break;
    }
    case 2: {
      const uint32_t key[4] = {1, 2, 3, 4};
      (void)PayloadDecrypt(bytes.data(), unsigned(bytes.size()), key);
      readItems(bytes.data(), unsigned(bytes.size()));
      break;
    }
    default: {
      const std::string text(bytes.begin(), bytes.end());
      URLInfo info;
      (void)String::ParseURL(text, info, "udp");
      (void)String::ParseURL(text, info, "");
      // Masking works on a copy, so Split below still gets the unmasked text.
      std::string masked = text;  // the log's mask of secrets
      (void)dbg_mask_secrets(masked);
      (void)String::Split(text, ",");
      break;
    }
  }
  return 0;
}
