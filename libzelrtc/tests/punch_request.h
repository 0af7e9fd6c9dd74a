#pragma once
// A hole-punch request of the peer as it arrives at a transport, for the
// tests and fuzz targets that play the peer's side of a hole punch.
#include <cstdint>
#include <string>
#include <vector>

#include "zelrtc_p2p_transport.h"

namespace zelrtc_test {

// Valid for the credential `key`, to `target` ("ip:port", our address),
// with the sequence number `seq` and the nonce `nonce`.
inline std::vector<unsigned char> PunchRequest(const std::string& key, uint16_t seq, const std::string& target,
                                               const std::string& nonce) {
  using zelrtc::P2PTransport;
  const std::string session = "peer-session";
  unsigned char mac[P2PTransport::kMacLength];
  P2PTransport::PunchMac(key, 49, seq, session, "", nonce, target, mac);
  std::vector<unsigned char> ext = {161, 2, uint8_t(seq >> 8), uint8_t(seq), 166, uint8_t(session.size())};
  ext.insert(ext.end(), session.begin(), session.end());
  ext.insert(ext.end(), {P2PTransport::kTagMac, uint8_t(P2PTransport::kMacLength)});
  ext.insert(ext.end(), mac, mac + P2PTransport::kMacLength);
  ext.insert(ext.end(), {P2PTransport::kTagNonce, uint8_t(nonce.size())});
  ext.insert(ext.end(), nonce.begin(), nonce.end());
  ext.insert(ext.end(), {P2PTransport::kTagTarget, uint8_t(target.size())});
  ext.insert(ext.end(), target.begin(), target.end());
  return ext;
}

}  // namespace zelrtc_test
