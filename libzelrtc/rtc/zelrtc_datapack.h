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
// The sender keeps one message in flight; a new message is refused (16)
// until every segment is acknowledged, handed to the relay or given up.
// Choices of this implementation, beyond the wire format:
//  - The message is carried whatever its size up to kMaxMessage (the
//    receiver's limit); the configured send buffer is only the capacity kept
//    between messages (a larger message's buffer is handed to the host, which
//    may fill it again with a later message). Bookkeeping is per piece (index = segment number minus
//    the first segment number of the message), so an acknowledgement costs
//    O(1) per segment it names.
//  - A congestion window (segments) bounds what is unacknowledged on the
//    wire. It starts at kInitialWindow (the 200 segments that the default
//    send buffer of 262144 bytes lets a peer send in one go), grows with every acknowledged
//    segment and shrinks when a round trip loses more than a tenth of what
//    it sent, or on a time-out. It stays at or below kMaxWindow, about what
//    the peer's 4 MiB tunnel receive buffer holds: a larger window only
//    overflows that buffer whenever the receiving thread falls behind (on
//    loopback a quarter of a 64 MiB message was sent twice that way).
//  - A segment is taken as lost (and sent again at once) when segments sent
//    kDupThreshold or more sends after it are acknowledged; otherwise after
//    the retransmission time-out. The time-out follows RFC 6298: the
//    smoothed round trip and its variance measured on data acknowledgements
//    of segments sent once (Karn), RTO = SRTT + max(1, 4 x RTTVAR), at least
//    kMinTimeout; before the first sample it is 3 x the echo average on
//    public paths (20 ms inside a private network). Consecutive time-outs
//    without progress double it up to kMaxTimeout; after kMaxResends of them
//    the message is given up: handed to the relay when there is one, else
//    dropped, counted, logged and reported to the host (ReliableLost). A
//    hand-over that meets the relay's full send queue goes on where it
//    stopped on the next call (HandingOver), each segment handed once; the
//    tunnel sends nothing of the message meanwhile.
//  - Tail loss probe: once every segment of the message was sent, a silence
//    of max(2 x SRTT, kMinProbe) after the last progress resends the oldest
//    kTailProbes unacknowledged segments without touching the window (at
//    most kMaxProbes times in a row), so a lost tail costs about two round
//    trips instead of a time-out. NextDue tells the host when the next probe
//    or time-out is due, so that it need not wait for a coarse tick.
//  - Acknowledgements name only segments of the message in flight (their
//    message number is compared), so a late one of an earlier message
//    cannot free a segment whose 16-bit number came round again.
//  - The receiver checks everything it is given before it allocates or
//    copies: T at most kMaxMessage, K == ceil(T / 1280), O a multiple of
//    1280 below T, L the exact size of that piece, and every segment of a
//    message agreeing on K, T and the first segment number S - O / 1280.
//    A message is delivered only when each of its K pieces is present, so
//    no byte of an earlier message can leak into it.
//  - A segment of a later message than the one being reassembled means the
//    sender is done with the earlier one (one message in flight): what is
//    held of it is dropped and counted lost, and reassembly continues with
//    the later one. Segments of later messages are never acknowledged
//    before they are taken.
//  - The receiver acknowledges every second new segment, at once on a hole,
//    a duplicate or the last piece, and what is left on the next tick (a
//    message of one segment read from a tunnel in batched mode is delivered
//    first and acknowledged at the end of the read). In
//    batched mode (a tunnel whose reads end with EndBatch) the in-order
//    segments of one read are acknowledged together at its end, and within
//    a read every kBatchAckEvery of them. An
//    acknowledgement names what changed: the end of the complete prefix, the
//    holes filled since the previous one, and the new pieces since the one
//    before (each new piece twice); a duplicate is answered with a single
//    acknowledgement of its own.
//  - A message the host copied in with room before each piece of 1280
//    bytes (FillingBytes with a gap) has each segment's headers written
//    into that room, so that the datagrams of a run lie one after the other
//    in memory and reach the kernel as one piece (a run of 49 two-piece
//    datagrams cost the kernel about a third more to copy in). A room that
//    does not fit the link's headers (another transport meanwhile) is
//    skipped: the segment goes in two pieces, header and payload.
//  - The link is flushed once a message's first kFirstRun segments are
//    queued and again when its last new segment is: the receiver starts on
//    the first while the rest is queued, and the last one (which the final
//    acknowledgement waits for, and with it the next message) does not wait
//    for the rest of the engine's turn.
//  - A message can be handed over while the host is still copying it in
//    (FillingBytes): only segments whose bytes are all in are sent; when
//    the window would allow more, the sender waits for the host's next
//    piece (the host wakes the engine), so the copy and the wire overlap.
//    Segments go to the relay in a hand-over only once they are in as well.
//    Once the message is done the buffer is taken over like any other; a
//    message given up before the host finished only drops its reference.
//  - The reassembly buffer is sized to the message. One larger than
//    kKeptCapacity is kept for kKeepMs after the last message of that size (a further large
//    message is reassembled in it instead of in new memory, whose pages each
//    cost a fault), then released by ReleaseIdle.
//
// Engine thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "mem.h"
#include "zelrtc_filling_bytes.h"
#include "zelrtc_thread.h"

namespace zelrtc {

// The tunnel a sender or receiver writes to (a P2P transport).
class ReliableLink {
 public:
  virtual ~ReliableLink() {}
  // Sends bytes as P2P message type 3; 0 or an error.
  virtual int SendReliable(const unsigned char* data, unsigned length) = 0;
  // The same for one segment given as its header and its payload; a link
  // that can queue the two pieces as one datagram does so without joining
  // them first.
  virtual int SendSegment(const unsigned char* header, unsigned headerLength,
                          const unsigned char* payload, unsigned payloadLength);
  // The same, the payload lent: a link that queues its sends may read it
  // only when they go to the network; until the host's ReliableFlushLent the
  // caller keeps those bytes as they are.
  virtual int SendSegmentLent(const unsigned char* header, unsigned headerLength,
                              const unsigned char* payload, unsigned payloadLength) {
    return SendSegment(header, headerLength, payload, payloadLength);
  }
  // The same for a segment whose payload follows room in memory, with
  // roomLength bytes there left free for the headers: a link whose headers
  // take exactly that room writes them there and queues the datagram as one
  // piece of memory, lent as above (placed true); otherwise it sends
  // nothing (placed false).
  virtual int SendSegmentInPlace(const unsigned char* /*header*/, unsigned /*headerLength*/,
                                 unsigned char* /*room*/, unsigned /*roomLength*/,
                                 unsigned /*payloadLength*/, bool& placed) {
    placed = false;
    return 0;
  }
  // Hands what was sent so far to the network now (an acknowledgement must
  // not wait for the end of a long read).
  virtual void Flush() {}
};

// What the sender and the receiver need of their P2P connection.
class ReliableHost {
 public:
  virtual ~ReliableHost() {}
  virtual unsigned ReliableConnId() const = 0;
  // The active tunnel runs inside one private network.
  virtual bool ReliableIsPNP() const = 0;
  // Hands one segment to the relay (marker 1): 0 handed, 16 the relay's
  // send queue is full (the segment was not taken; later), -1 no relay.
  virtual int ReliableHandOver(const unsigned char* segment, unsigned length) = 0;
  // A whole message for the host.
  virtual void ReliableDeliver(const unsigned char* data, unsigned length) = 0;
  // A message of this length was given up without a relay.
  virtual void ReliableLost(uint32_t /*message*/, unsigned /*length*/) {}
  // The sender is done with the buffer of a message larger than its send
  // buffer: the host may take it over (swap) for a later message; what is
  // left in bytes is freed.
  virtual void ReliableBufferDone(std::vector<unsigned char>& /*bytes*/) {}
  // Sends queued with lent payloads go to the network now: the sender is
  // about to let go of (or hand back) the bytes they read.
  virtual void ReliableFlushLent() {}
};

enum : unsigned {
  kSegmentHeader = 19,
  kSegmentPayload = 1280,
};

class DataPack {
 public:
  // What a peer with the default send buffer puts on the wire at once (a
  // whole message of up to 200 segments, without a window).
  static constexpr unsigned kInitialWindow = 200;
  static constexpr unsigned kMinWindow = 8;
  static constexpr unsigned kMaxWindow = 3072;
  static constexpr unsigned kDupThreshold = 3;
  static constexpr unsigned kTailProbes = 16;
  static constexpr unsigned kMaxProbes = 3;
  static constexpr uint64_t kMinProbe = 4;
  static constexpr unsigned kMaxResends = 12;
  static constexpr uint64_t kMinTimeout = 20;
  static constexpr uint64_t kMaxTimeout = 1000;
  static constexpr uint32_t kMaxMessage = 64u * 1024u * 1024u;
  // The segments of a message that go to the network (the link's Flush)
  // before the rest of it is queued, so that the receiver starts on them.
  static constexpr uint32_t kFirstRun = 32;
  // A message of more segments than this (more than goes in one window's
  // burst at first) is sent, and reassembled, holding the engine thread's
  // default time slice (SliceHold).
  static constexpr uint32_t kBulkSegments = kInitialWindow;

  DataPack(ReliableHost* host, uint32_t bufferSize);
  virtual ~DataPack();
  DataPack(const DataPack&) = delete;
  DataPack& operator=(const DataPack&) = delete;

  // 0 sent; -1 empty input or larger than kMaxMessage; 16 busy.
  int Input(const unsigned char* data, unsigned length, ReliableLink* transport);
  // The same, taking the bytes over (no copy) when it returns 0; otherwise
  // they are left as they were.
  int Input(std::vector<unsigned char>& bytes, ReliableLink* transport);
  // The same for a message the host is still copying in: taken (the
  // reference moved from bytes) when it returns 0.
  int Input(std::shared_ptr<FillingBytes>& bytes, ReliableLink* transport);
  void Feedback(const unsigned char* ack, unsigned length);
  // Resends what is lost or due and sends what the window allows.
  void Retransmit(ReliableLink* transport);
  // The oldest outstanding segment, sent `elapsed` ms ago (or since the
  // last time-out), is due: the time-out of the rounds timed out so far.
  bool MaybeRetransmitImmediately(uint64_t elapsed) const;
  // Milliseconds from now until a probe or time-out is due (at least 1), or
  // 0 when nothing is outstanding.
  uint64_t NextDue(uint64_t now) const;
  uint64_t Probes() const { return probesSent_; }
  // The echo average: the time-out base until data acknowledgements measured one.
  void UpdateRTT(uint32_t average);
  bool IsFinished() const { return !busy_; }
  // Hands what is not acknowledged to the relay: 0 all of it (the sender is
  // free), 16 the relay's queue is full (the rest goes on the next call),
  // -1 no relay (nothing more went).
  int TaskHandover();
  // A hand-over stopped by a full relay queue waits to go on.
  bool HandingOver() const { return busy_ && handingOver_; }
  // Goes on with it (the message is lost when the relay is gone by then).
  void ContinueHandover();

  // Tests and statistics.
  uint64_t Resends() const { return resends_; }
  uint64_t LostMessages() const { return lost_; }
  size_t Pending() const { return busy_ ? size_t(count_ - acked_) : 0; }
  unsigned Window() const { return unsigned(cwnd_); }
  unsigned InFlight() const { return inflight_; }
  double SmoothedRtt() const { return srtt_; }
  double RttVariance() const { return rttvar_; }
  // The time-out of a segment after n time-outs in a row.
  uint64_t TimeoutFor(unsigned resends) const;

 private:
  struct Piece {
    uint64_t lastSend = 0;
    uint32_t sendNo = 0;  // number of its latest send
    uint32_t firstSendNo = 0;
    uint8_t state = 0;    // 0 not sent, 1 on the wire, 2 acknowledged
    uint8_t resent = 0;
  };
  int Check(unsigned length) const;
  void Start(uint32_t length, ReliableLink* transport);
  // A piece's bytes are all in (always, unless the host is still copying).
  bool PieceReady(uint32_t index);
  unsigned BuildSegment(uint32_t index);
  // The 19-byte header of a piece into out; its payload length.
  unsigned SegmentHeader(uint32_t index, unsigned char* out) const;
  // now: the send time recorded for the piece.
  int SendPiece(ReliableLink* t, uint32_t index, bool resend, uint64_t now);
  static constexpr unsigned kClockEvery = 32;
  // Rooms of pieces this many sends ahead are fetched for writing.
  static constexpr uint32_t kWriteAhead = 8;
  void Ack(uint16_t segment, uint64_t now);
  void Sample(uint64_t rtt);
  void EndRound();
  void Finish();
  // Before the message's bytes are let go: the sends that read them leave.
  void ReturnLent();
  // The message's bytes lie one piece after the other from bytes.
  void Plain(const unsigned char* bytes);
  bool lent_ = false;  // sends with lent payloads may still be queued
  SliceHold bulk_;     // while a message of more than kBulkSegments is in flight
  void GiveUp();
  // The message is dropped, counted and reported lost.
  void Drop();

  ReliableHost* host_;
  std::vector<unsigned char> data_;     // the message in flight ...
  std::shared_ptr<FillingBytes> filling_;  // ... or the one being copied in
  uint32_t readyKnown_ = 0;                // stored bytes of it last seen in
  const unsigned char* base_ = nullptr;    // its bytes
  // Where piece i lies: base_ + i * stride_ + gap_ (the gap_ bytes before it
  // are free for the datagram's headers when gap_ is not 0).
  uint32_t stride_ = kSegmentPayload;
  uint32_t gap_ = 0;
  unsigned char* room_ = nullptr;  // base_, writable (gap_ not 0)
  const ReliableLink* placedLink_ = nullptr;  // the link the headers in place were written for
  const unsigned char* Payload(uint32_t i) const {
    return base_ + size_t(i) * stride_ + gap_;
  }
  std::vector<Piece> pieces_;
  std::vector<unsigned char> scratch_;  // one segment as handed to the relay
  struct Sent {
    uint32_t sendNo;
    uint32_t index;
  };
  std::vector<Sent> order_;  // sends in order, a ring from orderHead_
  size_t orderHead_ = 0;
  bool busy_ = false;
  bool handingOver_ = false;
  uint32_t length_ = 0;
  uint32_t count_ = 0;
  uint32_t acked_ = 0;
  uint32_t nextNew_ = 0;
  uint32_t inflight_ = 0;
  uint16_t firstSegment_ = 0;
  uint16_t segmentSeq_ = 0;
  uint32_t messageSeq_ = 0;
  uint32_t bufferSize_;
  uint32_t rtt_ = 10;
  double srtt_ = -1;
  double rttvar_ = 0;
  uint64_t rto_ = 0;  // 0: none measured yet
  unsigned timeouts_ = 0;
  uint32_t rtoSendNo_ = 0;       // sends before the last time-out ...
  uint32_t oldOutstanding_ = 0;  // ... still on the wire: not counted in the window
  uint64_t lastTimeout_ = 0;
  uint32_t sendNo_ = 0;
  uint32_t highestAcked_ = 0;
  bool anyAcked_ = false;
  double cwnd_ = kInitialWindow;
  double ssthresh_ = kMaxWindow;
  uint32_t roundEnd_ = 0;
  uint32_t roundSent_ = 0;
  uint32_t roundLost_ = 0;
  uint64_t resends_ = 0;
  uint64_t lost_ = 0;
  uint64_t lastProgress_ = 0;  // last acknowledgement that freed a segment, or probe
  unsigned probes_ = 0;        // probes since then
  uint64_t probesSent_ = 0;
  uint64_t ProbeDelay() const;
  // The oldest segment on the wire (skipping stale entries of the send
  // order), or nullptr.
  const Piece* Oldest() const;
};

class DataUnPack {
 public:
  static constexpr uint32_t kMaxMessage = DataPack::kMaxMessage;
  static constexpr uint32_t kKeptCapacity = 1024u * 1024u;
  static constexpr uint64_t kKeepMs = 5000;
  static constexpr unsigned kMaxAckBytes = 1024;

  explicit DataUnPack(ReliableHost* host);
  virtual ~DataUnPack();
  DataUnPack(const DataUnPack&) = delete;
  DataUnPack& operator=(const DataUnPack&) = delete;

  // 0 taken (or acknowledged again), -1 refused.
  int Input(const unsigned char* segment, unsigned length, ReliableLink* transport);
  // Sends the bitmap acknowledgement of what is held of the message.
  void MakeACK(uint32_t message, ReliableLink* transport);
  // Sends an acknowledgement still owed (the tick).
  void FlushAck(ReliableLink* transport);
  // Batched mode: in-order segments are acknowledged at the end of a read.
  void SetBatched(bool batched) { batched_ = batched; }
  // The end of a read: acknowledges when two or more segments are owed.
  void EndBatch(ReliableLink* transport);
  // Within a long read, an acknowledgement every kBatchAckEvery in-order
  // segments (3 a full window of kMaxWindow: the sender keeps two thirds of
  // it on the wire meanwhile). Each one crosses the path as a packet of its
  // own and wakes a sender that waits; at 64 there was one for about every
  // GSO run of data (49 segments), and at 256 a 1 MiB message read at once
  // woke its waiting sender three times, which on a shared core took the
  // core from the receiver each time.
  static constexpr unsigned kBatchAckEvery = 1024;
  unsigned char* AllocBuffer(uint32_t size);
  void ClearBuffer();
  // The tick: a buffer above kKeptCapacity is released once no message
  // above kKeptCapacity was delivered for kKeepMs (and none is being
  // reassembled).
  void ReleaseIdle(uint64_t now);

  uint32_t ExpectedMessage() const { return expected_; }
  uint64_t Refused() const { return refused_; }
  uint64_t Skipped() const { return skipped_; }

 private:
  friend struct DataUnPackTestAccess;
  void SingleAck(uint32_t message, uint16_t segment, ReliableLink* transport);
  // Sends the acknowledgement of a delivered one-segment message still owed
  // (through transport; nothing when null).
  void SendFinalAck(ReliableLink* transport);
  bool finalOwed_ = false;
  // The link it came on, only compared with the one whose read ends.
  const ReliableLink* finalLink_ = nullptr;
  uint32_t finalMessage_ = 0;
  uint16_t finalSegment_ = 0;
  bool Has(uint32_t index) const { return (bits_[index >> 6] >> (index & 63)) & 1u; }
  // The first piece held at or after i, or end.
  uint32_t NextHeld(uint32_t i, uint32_t end) const;
  uint32_t Bits32After(uint32_t i) const;
  void Reset();

  ReliableHost* host_;
  uint32_t capacity_ = 0;
  unsigned char* buffer_ = nullptr;
  PageFaulter faulter_;  // a new large buffer's pages, ahead of the segments
  void FreeBuffer();
  uint32_t expected_ = 0;
  std::vector<uint64_t> bits_;  // pieces held of the expected message
  SliceHold bulk_;              // while a message of more than kBulkSegments is reassembled
  uint32_t held_ = 0;
  uint32_t prefix_ = 0;   // pieces 0..prefix_-1 are all held
  uint32_t highest_ = 0;  // highest piece held + 1
  unsigned owed_ = 0;     // new pieces not acknowledged yet
  bool batched_ = false;
  uint32_t rangeFrom_ = 0;   // start of the new pieces the next acknowledgement names
  uint32_t reportedTo_ = 0;  // highest_ when the previous one was sent
  static constexpr unsigned kFills = 32;
  uint32_t fillList_[kFills] = {};  // holes filled since the previous acknowledgement
  unsigned fills_ = 0;
  bool fillOverflow_ = false;
  bool shaped_ = false;   // K, T and the first segment number are known
  uint16_t firstSegment_ = 0;
  uint16_t count_ = 0;
  uint32_t total_ = 0;
  uint64_t refused_ = 0;
  uint64_t skipped_ = 0;
  uint64_t lastLarge_ = 0;  // delivery of the last message above kKeptCapacity
  std::vector<unsigned char> ack_;
};

}  // namespace zelrtc
