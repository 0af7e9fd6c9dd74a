#pragma once
// Packer and unpacker classes behind the flat interface of rtp_payload.h.

#include <cstdint>
#include <vector>

#include "rtppayload/rtp_packet.h"
#include "rtppayload/rtp_payload.h"

namespace rtppayload {

class Encoder {
 public:
  Encoder(rtp_payload_kind kind, int pt, uint16_t seq, uint32_t ssrc,
          const rtp_payload_handler& handler, void* param, int maxSize)
      : kind_(kind), pt_(pt), seq_(seq), ssrc_(ssrc), handler_(handler), param_(param),
        max_(maxSize) {}
  virtual ~Encoder() {}
  virtual int Input(const uint8_t* data, int bytes, uint32_t ts, int tail) = 0;

  rtp_payload_kind kind_;
  int pt_;
  uint16_t seq_;
  uint32_t ssrc_;
  uint32_t ts_ = 0;
  rtp_payload_handler handler_;
  void* param_;
  int max_;

 protected:
  // One packet: header, then `prefix` bytes, then `len` bytes of data.
  int Emit(int marker, const uint8_t* prefix, int prefixLen, const uint8_t* data, int len);
};

class Decoder {
 public:
  Decoder(rtp_payload_kind kind, int pt, const rtp_payload_handler& handler, void* param)
      : kind_(kind), pt_(pt), handler_(handler), param_(param) {}
  virtual ~Decoder() {}
  int Input(const uint8_t* data, int bytes);

  rtp_payload_kind kind_;
  int pt_;

 protected:
  // One parsed packet of this payload type, in order; gap tells that
  // sequence numbers were missing before it.
  virtual int Packet(const rtp_packet& pkt, bool gap) = 0;
  // Hands one unit out; adds the pending loss flag.
  int Unit(const uint8_t* data, int len, uint32_t ts, int flags);

  rtp_payload_handler handler_;
  void* param_;
  bool started_ = false;
  uint16_t lastSeq_ = 0;
  bool pendingLost_ = false;
};

// A fragment run being reassembled (FU-A, H.265 FU, AAC fragments).
struct Reassembly {
  bool active = false;
  bool damaged = false;
  uint32_t ts = 0;
  uint32_t expectedSize = 0;  // AAC: the AU size of the run
  std::vector<uint8_t> data;
  void Start(uint32_t t) {
    active = true;
    damaged = false;
    ts = t;
    expectedSize = 0;
    data.clear();
  }
  void Clear() {
    active = false;
    damaged = false;
    data.clear();
  }
};

Encoder* NewH264Encoder(int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
                        void* param, int maxSize);
Encoder* NewH265Encoder(int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
                        void* param, int maxSize);
Encoder* NewAacEncoder(int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
                       void* param, int maxSize);
Encoder* NewPlainEncoder(int pt, uint16_t seq, uint32_t ssrc, const rtp_payload_handler& h,
                         void* param, int maxSize);
Decoder* NewH264Decoder(int pt, const rtp_payload_handler& h, void* param);
Decoder* NewH265Decoder(int pt, const rtp_payload_handler& h, void* param);
Decoder* NewAacDecoder(int pt, const rtp_payload_handler& h, void* param);
Decoder* NewPlainDecoder(int pt, const rtp_payload_handler& h, void* param);

// Annex B units of a frame (start codes removed), honouring the protected tail.
struct NalUnit {
  const uint8_t* data;
  int length;
};
void SplitAnnexB(const uint8_t* data, int bytes, int tail, std::vector<NalUnit>& out);

}  // namespace rtppayload
