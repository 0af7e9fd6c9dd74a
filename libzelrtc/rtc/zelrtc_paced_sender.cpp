#include "zelrtc_paced_sender.h"

#include "dbg.h"
#include "zelrtc_config.h"
#include "zelrtc_peer_limits.h"
#include "zelrtc_rtp_muxer.h"

namespace zelrtc {

namespace {
const uint64_t kTickMs = 5;
}

PacedSender::PacedSender()
    : bitrate_kbps_(uint32_t(Config::Instance().GetInitialVideoBitrate() * 1.25)) {
  tmr_init(&timer_);
}

PacedSender::~PacedSender() {
  tmr_cancel(&timer_);
  Release();
  dbg_printf(DBG_LV_INFO, "PACER: Destructor ended");
}

void PacedSender::SetBitrate(uint32_t kbps) {
  if (kbps == 0) return;
  bitrate_kbps_ = kbps;
  dbg_printf(DBG_LV_INFO, "PACER: Bitrate changed to %u kbps", kbps);
  if (Config::Instance().EnableRtpPacer() && !IsPacerRunning())
    tmr_start(&timer_, kTickMs, &PacedSender::TimeoutHandler, this, "TimeoutHandler");
}

bool PacedSender::IsPacerRunning() const { return tmr_is_pending(&timer_) == 1; }

bool PacedSender::PacerQueueFull() const {
  return double(queue_size_) > double(Config::Instance().GetRtpPacerQueueThreshold()) * 0.9;
}

void PacedSender::QueueFront(Packet* p) {
  queue_.push_front(p);
  ++queue_size_;
}

void PacedSender::QueueBack(Packet* p) {
  queue_.push_back(p);
  ++queue_size_;
}

void PacedSender::RemovePacket(uint8_t pt, uint16_t seq, bool update, uint32_t& newest) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    Packet* p = *it;
    if (p->length < 12) continue;
    if ((p->data[1] & 0x7f) != pt || uint16_t((p->data[2] << 8) | p->data[3]) != seq) continue;
    if (update) {
      const uint32_t ts = (uint32_t(p->data[4]) << 24) | (uint32_t(p->data[5]) << 16) |
                          (uint32_t(p->data[6]) << 8) | p->data[7];
      if (ts > newest) newest = ts;
    }
    queue_.erase(it);
    --queue_size_;
    delete p;
    return;
  }
}

void PacedSender::Release() {
  for (Packet* p : queue_) delete p;
  queue_.clear();
  queue_size_ = 0;
  delay_samples_.clear();
  nack_records_.clear();
  nack_record_count_ = 0;
  nacked_total_ = 0;
  retransmitted_total_ = 0;
}

void PacedSender::TimeoutHandler(void* arg) {
  PacedSender* self = static_cast<PacedSender*>(arg);
  self->SenderHandler();
  tmr_start(&self->timer_, kTickMs, &PacedSender::TimeoutHandler, self, "TimeoutHandler");
}

void PacedSender::SenderHandler() {
  const uint64_t now = tmr_jiffies();
  PruneNackRecords(now);
  if (queue_.empty()) {
    last_send_ms_ = now;
    return;
  }
  const Config& c = Config::Instance();
  uint32_t rate;
  double factor;
  if (c.GetExplicitBandwidth() != 0) {
    rate = c.GetExplicitBandwidth();
    factor = 1.25;
  } else {
    if (last_estimation_ms_ == 0) last_estimation_ms_ = now;
    if (now - last_estimation_ms_ > 999) {
      BandwidthEstimation();
      last_estimation_ms_ = now;
    }
    rate = bitrate_kbps_;
    if (rate > c.GetMaxVideoBitrate()) rate = c.GetMaxVideoBitrate();
    if (rate < c.GetMinVideoBitrate()) rate = c.GetMinVideoBitrate();
    factor = 1.0;
  }
  const uint64_t elapsed = now > last_send_ms_ ? now - last_send_ms_ : 0;
  int64_t budget = int64_t(double(uint64_t(rate) * 1024u * elapsed) * factor / 8000.0);
  if (budget == 0) {
    last_send_ms_ = now;
    return;
  }
  bool sent = false;
  while (!queue_.empty()) {
    Packet* p = queue_.front();
    if (p->length > budget) {
      if (sent) last_send_ms_ = now;
      return;
    }
    queue_.pop_front();
    --queue_size_;
    budget -= p->length;
    sent = true;
    if (PacedSend(p) != 0) delete p;
    if (budget == 0) {
      last_send_ms_ = now;
      return;
    }
  }
  last_send_ms_ = now;
}

void PacedSender::BandwidthEstimation() {
  const Config& c = Config::Instance();
  int s = 0;
  for (int g : delay_gradients_) s += g;
  const int m = s < 0 ? -s : s;
  const uint32_t n = nack_record_count_;
  const uint32_t d = qos_.send_delay_ms;
  const double l = qos_.path_loss;
  const int64_t q = nacked_total_, r = retransmitted_total_;
  enum { kDecrease, kIncrease, kHold } out;
  const bool holdBand = d >= 1 && d <= 1000;
  if (delay_gradients_.empty()) {
    out = n > 10 && l > 20 ? kDecrease : kIncrease;
  } else if (m > 80 && n > 10) {
    if (d >= 2000)
      out = l > 20 ? kDecrease : kIncrease;
    else if (r < q)
      out = kDecrease;
    else if (m > 300)
      out = l > 10 ? kDecrease : holdBand ? kHold : kIncrease;
    else
      out = l > 20 ? kDecrease : holdBand ? kHold : kIncrease;
  } else {
    if (n > 10 && l > 20)
      out = kDecrease;
    else if (n <= 1 || s == 0)
      out = kIncrease;
    else
      out = holdBand ? kHold : kIncrease;
  }
  const uint32_t b = bitrate_kbps_;
  if (out == kDecrease) {
    const uint32_t v = uint32_t(b * 0.85);
    bitrate_kbps_ = v > c.GetMinVideoBitrate() ? v : c.GetMinVideoBitrate();
  } else if (out == kIncrease) {
    const uint32_t v = uint32_t(b * 1.05);
    bitrate_kbps_ = c.GetMaxVideoBitrate() > v ? v : c.GetMaxVideoBitrate();
  }
  dbg_printf(DBG_LV_DEBUG, "PACER: Bandwidth estimation: %u kbps", bitrate_kbps_);
}

void PacedSender::AddDelaySample(uint32_t ms) {
  delay_samples_.push_back(ms);
  while (delay_samples_.size() > delay_window_) delay_samples_.pop_front();
  delay_gradients_.clear();
  if (delay_samples_.size() >= 3) {
    for (size_t i = delay_samples_.size() - 1; i >= 1; --i)
      delay_gradients_.push_back(int(delay_samples_[i]) - int(delay_samples_[i - 1]));
  }
}

void PacedSender::PruneNackRecords(uint64_t now) {
  while (!nack_records_.empty() && (nack_records_.front().time_ms + kNackWindowMs < now ||
                                    nack_record_count_ > limits::kMaxNackRecords)) {
    const NackRecord& r = nack_records_.front();
    nacked_total_ -= int64_t(r.nacked);
    retransmitted_total_ -= int64_t(r.retransmitted);
    nack_records_.pop_front();
    --nack_record_count_;
  }
}

void PacedSender::AddNackRecord(uint64_t now, uint32_t nacked) {
  // The peer decides how often NACKs come, also while nothing waits to be
  // sent: the records are kept by age and count as they are added.
  nack_records_.push_back(NackRecord{now, nacked, 0});
  ++nack_record_count_;
  nacked_total_ += int64_t(nacked);
  PruneNackRecords(now);
}

void PacedSender::AddRetransmitted(uint32_t n) {
  if (nack_records_.empty()) return;
  nack_records_.back().retransmitted += n;
  retransmitted_total_ += int(n);
}

}  // namespace zelrtc
