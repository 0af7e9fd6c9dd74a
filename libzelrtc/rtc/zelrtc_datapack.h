#pragma once
// Reliable data over a P2P tunnel: zelrtc::DataPack (sender) and
// zelrtc::DataUnPack (receiver), the payload of P2P message type 3.
//
// Data segment (big-endian): 0 kind (upper five bits 1: 13 only segment, 12
// first, 8 middle, 15 last), 1 payload length L (1..1280), 3 offset O,
// 7 segment count K, 9 total length T, 13 message number M, 17 segment
// number S, 19 payload. Acknowledgement (upper five bits 2, byte 0 = 23):
// the bitmap form lists entries of a base segment number and a 32-bit map of
// the 32 numbers after it; the single form (bytes 1 and 2 zero) names one
// segment at offset 17.
//
// The sender keeps one message in flight in one preallocated buffer; a new
// message is refused (16) until every segment is acknowledged or handed to
// the relay. Choices of this implementation, beyond the wire format:
//  - At most kWindow segments are unacknowledged on the wire at a time; the
//    rest go out as acknowledgements arrive.
//  - A segment is sent again after its time-out: max(20 ms, 3 x rtt) on
//    public paths once rtt > 7 ms, else 20 ms; the time-out doubles with
//    every resend up to 1000 ms. After kMaxResends resends of one segment the
//    message is given up: handed to the relay when there is one, else
//    dropped, and the loss is counted and logged.
//  - The receiver checks everything it is given before it allocates or
//    copies: T at most kMaxMessage, K == ceil(T / 1280), O a multiple of
//    1280 below T, L the exact size of that piece, and every segment of a
//    message agreeing on K, T and the first segment number S - O / 1280.
//    A message is delivered only when each of its K pieces is present, so
//    no byte of an earlier message can leak into it.
//
// Engine thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace zelrtc {

// The tunnel a sender or receiver writes to (a P2P transport).
class ReliableLink {
 public:
  virtual ~ReliableLink() {}
  // Sends bytes as P2P message type 3; 0 or an error.
  virtual int SendReliable(const unsigned char* data, unsigned length) = 0;
};

// What the sender and the receiver need of their P2P connection.
class ReliableHost {
 public:
  virtual ~ReliableHost() {}
  virtual unsigned ReliableConnId() const = 0;
  // The active tunnel runs inside one private network.
  virtual bool ReliableIsPNP() const = 0;
  // Hands one segment to the relay (marker 1); false when there is no relay.
  virtual bool ReliableHandOver(const unsigned char* segment, unsigned length) = 0;
  // A whole message for the host.
  virtual void ReliableDeliver(const unsigned char* data, unsigned length) = 0;
};

enum : unsigned {
  kSegmentHeader = 19,
  kSegmentPayload = 1280,
  kSegmentRecord = kSegmentHeader + kSegmentPayload + 8,  // 1307: send time + segment
};

class DataPack {
 public:
  static constexpr unsigned kWindow = 128;
  static constexpr unsigned kMaxResends = 12;
  static constexpr uint64_t kMaxTimeout = 1000;

  DataPack(ReliableHost* host, uint32_t bufferSize);
  virtual ~DataPack();
  DataPack(const DataPack&) = delete;
  DataPack& operator=(const DataPack&) = delete;

  // 0 sent; -1 empty input; 16 busy or no room.
  int Input(const unsigned char* data, unsigned length, ReliableLink* transport);
  void Feedback(const unsigned char* ack, unsigned length);
  void Remove(uint16_t segment);
  // Resends what is due and sends what the window allows.
  void Retransmit(ReliableLink* transport);
  bool MaybeRetransmitImmediately(uint64_t elapsed) const;
  void UpdateRTT(uint32_t average);
  bool IsFinished() const { return pending_.empty(); }
  void TaskHandover();

  // Tests and statistics.
  uint32_t Rtt() const { return rtt_; }
  uint64_t Resends() const { return resends_; }
  uint64_t LostMessages() const { return lost_; }
  size_t Pending() const { return pending_.size(); }
  uint32_t BufferSize() const { return bufferSize_; }
  uint32_t NextMessage() const { return messageSeq_; }
  // The time-out of a segment sent n times before.
  uint64_t TimeoutFor(unsigned resends) const;

 private:
  struct Entry {
    unsigned position = 0;
    unsigned length = 0;  // segment bytes (header + payload)
    uint64_t lastSend = 0;
    unsigned resends = 0;
    bool sent = false;
  };
  int SendSegment(ReliableLink* t, Entry& e);
  void GiveUp();

  ReliableHost* host_;
  unsigned char* buffer_ = nullptr;
  uint16_t segmentSeq_ = 0;
  uint32_t messageSeq_ = 0;
  uint32_t bufferSize_;
  uint32_t rtt_ = 10;
  std::map<uint16_t, Entry> pending_;
  std::vector<uint16_t> order_;  // segment numbers of the message in flight, in order
  uint64_t resends_ = 0;
  uint64_t lost_ = 0;
};

class DataUnPack {
 public:
  static constexpr uint32_t kMaxMessage = 64u * 1024u * 1024u;

  explicit DataUnPack(ReliableHost* host);
  virtual ~DataUnPack();
  DataUnPack(const DataUnPack&) = delete;
  DataUnPack& operator=(const DataUnPack&) = delete;

  // 0 taken (or acknowledged again), -1 refused.
  int Input(const unsigned char* segment, unsigned length, ReliableLink* transport);
  void MakeACK(uint32_t message, ReliableLink* transport);
  unsigned char* AllocBuffer(uint32_t size);
  void ClearBuffer();

  uint32_t ExpectedMessage() const { return expected_; }
  uint32_t Capacity() const { return capacity_; }
  size_t Held() const { return received_.size(); }
  uint64_t Refused() const { return refused_; }

 private:
  void SingleAck(uint32_t message, uint16_t segment, ReliableLink* transport);

  ReliableHost* host_;
  uint32_t capacity_ = 0;
  unsigned char* buffer_ = nullptr;
  uint32_t expected_ = 0;
  std::set<uint16_t> received_;  // segment numbers held of the expected message
  std::set<uint16_t> pieces_;    // piece indexes (O / 1280) held
  bool shaped_ = false;          // K, T and the first segment number are known
  uint16_t firstSegment_ = 0;
  uint16_t count_ = 0;
  uint32_t total_ = 0;
  uint64_t refused_ = 0;
};

}  // namespace zelrtc
