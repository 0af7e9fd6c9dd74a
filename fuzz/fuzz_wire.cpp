// The device wire protocol as the layer reads it from a device: frame
// headers, HELLO / LOGIN_RESULT / EVENT / RESPONSE bodies (JSON fields),
// media headers and frames, talk data, and LAN search datagrams.
#include <cstring>

#include "core.h"
#include "fuzz_input.h"
#include "orvalink/wire.h"
#include "session.h"
#include "stream.h"

using namespace orvalink;
using namespace orvalink::wire;

namespace {

void jsonFields(const uint8_t *body, size_t n) {
  Json j = Json::parse(body, n);
  if (!j.valid()) return;
  // HELLO
  std::vector<uint8_t> nonce;
  (void)j.getInt("proto", 0);
  (void)fromHex(j.getString("nonce"), nonce);
  // LOGIN_RESULT
  (void)static_cast<int>(j.getInt("status", OL_ERR_REFUSED));
  (void)validChannelCount(j.getInt("channels", 0));
  (void)validChannelStates(j.getString("states"));
  (void)static_cast<unsigned>(j.getInt("features", 0));
  // EVENT / RESPONSE
  (void)j.getInt("code", -1);
  (void)j.getInt("packed", 0);
  (void)j.getString("text");
  (void)j.getBool("ok", false);
  (void)j.getDouble("t", 0);
  // MEDIA_HEADER description
  OL_MEDIA_HEADER h;
  std::string error;
  (void)buildMediaHeader(j, h, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.byte();
  const std::vector<uint8_t> bytes = in.rest();
  std::string error;
  switch (mode % 5) {
    case 0: {  // a stream of messages as a device sends them
      size_t pos = 0;
      while (bytes.size() - pos >= kHeaderSize) {
        Header h;
        if (!decodeHeader(bytes.data() + pos, kMaxMediaBody, h, error)) break;
        pos += kHeaderSize;
        const size_t n = std::min<size_t>(h.bodyLength, bytes.size() - pos);
        const uint8_t *body = bytes.data() + pos;
        if (h.type == MEDIA_FRAME) {
          MediaFrame f;
          if (decodeMediaFrame(body, n, f, error) && f.payloadLength) {
            volatile uint8_t last = f.payload[f.payloadLength - 1];
            (void)last;
          }
        } else if (h.type == TALK_DATA) {
          TalkData t;
          if (decodeTalkData(body, n, t, error) && t.payloadLength) {
            volatile uint8_t last = t.payload[t.payloadLength - 1];
            (void)last;
          }
        } else {
          jsonFields(body, n);
        }
        pos += n;
      }
      break;
    }
    case 1: {  // a LAN search datagram, checked as the search thread does
      if (bytes.size() < kHeaderSize) break;
      Header h;
      if (!decodeHeader(bytes.data(), kMaxControlBody, h, error) ||
          h.bodyLength != static_cast<uint32_t>(bytes.size() - kHeaderSize))
        break;
      OL_SEARCH_DEV_INFO r;
      (void)searchAnswerRecord(bytes.data() + kHeaderSize, h.bodyLength, r);
      break;
    }
    case 2: {
      MediaFrame f;
      (void)decodeMediaFrame(bytes.data(), bytes.size(), f, error);
      TalkData t;
      (void)decodeTalkData(bytes.data(), bytes.size(), t, error);
      break;
    }
    case 3:
      jsonFields(bytes.data(), bytes.size());
      break;
    default: {  // texts a device or a setting gives: hex, host:port
      const std::string text(bytes.begin(), bytes.end());
      std::vector<uint8_t> out;
      (void)fromHex(text, out);
      std::string host;
      int port = 0;
      (void)splitHostPort(text, host, port);
      break;
    }
  }
  return 0;
}
