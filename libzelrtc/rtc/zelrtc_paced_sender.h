#pragma once
// zelrtc::PacedSender: spreads the video packets of a pushing media channel
// over time under a byte budget (a 5 ms tick of the engine loop) and adapts
// the target rate once a second from acknowledgement delays, NACK activity
// and reported loss. Base class of RtpStream; pacing as a whole is switched
// by Config::EnableRtpPacer. Engine thread only.

#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "tmr.h"

namespace zelrtc {

struct Packet;

// The 64-byte quality record of a sending channel (host notification type 6).
#pragma pack(push, 1)
struct StreamQoS {
  uint32_t send_delay_ms = 0;
  uint32_t reserved0 = 0;
  double path_loss = 0;
  double path_jitter = 0;
  uint32_t relay_delay_ms = 0;
  uint32_t reserved1 = 0;
  double receiver_loss = 0;
  double receiver_jitter = 0;
  double stalling_rate = 0;
  double stalling_freq = 0;
};
#pragma pack(pop)
static_assert(sizeof(StreamQoS) == 64, "StreamQoS is 64 bytes");

class PacedSender {
 public:
  struct NackRecord {
    uint64_t time_ms;
    uint32_t nacked;
    uint32_t retransmitted;
  };

  PacedSender();
  virtual ~PacedSender();
  PacedSender(const PacedSender&) = delete;
  PacedSender& operator=(const PacedSender&) = delete;

  // Sends one packet now: 0 when the packet's ownership was taken over, any
  // other value when the pacer must delete it.
  virtual int PacedSend(Packet* packet) = 0;

  void SetBitrate(uint32_t kbps);
  bool IsPacerRunning() const;
  bool PacerQueueFull() const;
  // Removes (and deletes) the first queued packet with this payload type and
  // sequence number; with update its timestamp first raises newest.
  void RemovePacket(uint8_t payloadType, uint16_t seq, bool update, uint32_t& newest);
  void Release();
  static void TimeoutHandler(void* arg);
  void SenderHandler();
  void BandwidthEstimation();

  // Queueing (the channel).
  void QueueFront(Packet* p);
  void QueueBack(Packet* p);

  uint32_t GetBitrate() const { return bitrate_kbps_; }
  uint32_t QueueSize() const { return queue_size_; }
  const StreamQoS& GetQoS() const { return qos_; }
  uint64_t LastSendMs() const { return last_send_ms_; }
  const std::deque<uint32_t>& DelaySamples() const { return delay_samples_; }
  uint32_t NackRecordCount() const { return nack_record_count_; }
  int64_t NackedTotal() const { return nacked_total_; }
  int64_t RetransmittedTotal() const { return retransmitted_total_; }
  // NACK records are kept for this long (the bandwidth estimate's window).
  static constexpr uint64_t kNackWindowMs = 1000;

 protected:
  // Feedback bookkeeping of the channel (loss recovery).
  void AddDelaySample(uint32_t ms);
  void AddNackRecord(uint64_t now, uint32_t nacked);
  void PruneNackRecords(uint64_t now);
  void AddRetransmitted(uint32_t n);

  tmr timer_{};
  uint64_t last_send_ms_ = 0;
  uint64_t last_estimation_ms_ = 0;
  uint32_t bitrate_kbps_;
  std::list<Packet*> queue_;
  uint32_t queue_size_ = 0;
  StreamQoS qos_;
  std::deque<uint32_t> delay_samples_;
  std::vector<int> delay_gradients_;
  uint32_t delay_window_ = 10;
  std::list<NackRecord> nack_records_;
  uint32_t nack_record_count_ = 0;
  int64_t nacked_total_ = 0;
  int64_t retransmitted_total_ = 0;
};

}  // namespace zelrtc
