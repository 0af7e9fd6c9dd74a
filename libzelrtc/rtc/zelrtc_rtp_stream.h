#pragma once
// zelrtc::RtpStream: one media channel (one streamId) of a peer connection or
// a live multicast connection.
//
// A pushing channel (direction 1) turns the host's frames into RTP with one
// RtpMuxer per medium, paces its video (it is itself the PacedSender) and
// keeps sent packets for retransmission. A pulling channel (direction 0)
// feeds received RTP to one RtpDemuxer per medium, withholds video until the
// first key frame, delivers whole frames to the host, watches the stream's
// health and asks for key frames. The loss-recovery half (NACK / ACK
// feedback, statistics report, quality record) is in this class too.
//
// How an owning connection uses it (engine thread only):
//   - derive from ConnectionContext and RtpStream::StreamChannel;
//   - open: new RtpStream(this, this, record, retain) then Start();
//     an existing stream id: CompareMetadata / SetMediaMetadata;
//     close: IsRetain() ? Stop() : delete;
//   - host frames (types 1-3 video, 4 audio): EncodeMediaPacket(type, frame,
//     length, headerLength, tailLength, timestamp); each RTP packet comes
//     back through StreamChannel::RtpPacket (parameter_set marks packets the
//     owner may encipher), feedback through StreamChannel::RtpFeedback;
//   - received RTP: DecodeRtpPacket(packet, length, retransmitted); received
//     NACK / ACK bodies: ParseRtpFeedback(kind, body, length, payloadType);
//     the peer's report text: ParseReport(text, viaP2P);
//   - periodically: CheckStreamHealth() (-1: unhealthy, a key frame was
//     requested); StatLossRate(text) then ResetDemuxerStat() for the report;
//     UpdateRTT(avg, sample) when the round trip is measured;
//   - host commands: MediaControl(0 restart, 1 stop, 2 pause, 3 resume,
//     4 arm health checks);
//   - senders are held back while IsPacerRunning() && PacerQueueFull().
// Frames, key-frame requests and channel events reach the host through
// ConnectionContext::NotifyReceiveData with the types below.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "zelrtc.h"
#include "zelrtc_jitter_calculator.h"
#include "zelrtc_paced_sender.h"

namespace zelrtc {

class RtpMuxer;
class RtpDemuxer;

// Notification types raised through NotifyReceiveData.
enum {
  kNotifyFrame = 0,
  kNotifyKeyFrameNeeded = 3,
  kNotifyReport = 4,
  kNotifySsrcChanged = 5,
  kNotifyQoS = 6,
  kNotifyVideoStarted = 7,
};

class ConnectionContext {
 public:
  explicit ConnectionContext(uint32_t connectionId = 0) : connection_id(connectionId) {}
  virtual ~ConnectionContext() {}
  // false: new muxers keep no packets for retransmission.
  virtual bool EnableRtpCache() { return true; }
  virtual void NotifyReceiveData(const unsigned char* data, uint32_t length, int type,
                                 const char* streamId) {}
  // After each key frame the channel delivers.
  virtual void FeedbackConnectionState() {}
  // After each parsed quality report.
  virtual void FeedbackQoS() {}

  uint32_t connection_id;
};

class RtpStream : public PacedSender {
 public:
  class StreamChannel {
   public:
    virtual ~StreamChannel() {}
    virtual void RtpPacket(const std::string& streamId, const unsigned char* packet, int length,
                           uint32_t timestamp, int retransmitted, bool parameterSet) = 0;
    // kind 0 NACK, 1 ACK.
    virtual void RtpFeedback(int kind, const std::string& streamId, const unsigned char* message,
                             int length, int payloadType) = 0;
  };

  struct frameContext {
    uint32_t timestamp;
    bool stalled;
  };

  enum { kRunning = 0, kStopped = 1, kPaused = 2 };

  RtpStream(ConnectionContext* context, StreamChannel* channel,
            const ZELRTC_MediaMetadata& metadata, bool retain);
  ~RtpStream() override;

  int Start();
  void Stop();
  int MediaControl(uint8_t command);
  void SetMediaMetadata(const ZELRTC_MediaMetadata& metadata);
  const ZELRTC_MediaMetadata& GetMediaMetadata() const { return metadata_; }
  int CompareMetadata(const ZELRTC_MediaMetadata& metadata) const;
  StreamChannel* GetStreamChannel() const { return channel_; }
  bool IsPullingStream() const { return metadata_.direction == 0 && state_ == kRunning; }
  bool IsPushingStream() const { return metadata_.direction == 1 && state_ == kRunning; }
  bool IsRetain() const { return retain_; }
  int GetState() const { return state_; }
  std::string StreamId() const;

  int EncodeMediaPacket(int frameType, const unsigned char* frame, uint32_t length,
                        uint16_t headerLength, uint16_t tailLength, uint32_t timestamp);
  int DecodeRtpPacket(const unsigned char* packet, uint32_t length, uint8_t retransmitted);
  int CheckStreamHealth();
  void UpdateRTT(uint32_t rttAvg, uint32_t rttSample);
  void ResetDemuxerTiming() { first_packet_ms_ = 0; }
  void ResetDemuxerStat();
  int CloseMuxer(int index);
  int CloseDemuxer(int index);
  int CreateMuxer();
  int CreateDemuxer(bool videoOnly);
  int RestartStream();
  int ResetStreamStat();
  int ResetStreamTimer();
  void RequestKeyframe(uint64_t now);
  static const char* GetAudioEncodingName(int codec);
  static const char* GetVideoEncodingName(int codec);
  void AddLossSeq(uint16_t seq, uint8_t payloadType);

  // Loss recovery and statistics.
  static void OnRtpFeedback(int kind, const unsigned char* data, int length, int payloadType,
                            void* user);
  int MakeNACK(const unsigned char* list, int length, int payloadType, unsigned char* out,
               int outSize);
  void ParseRtpFeedback(int kind, const unsigned char* body, uint32_t length,
                        uint8_t payloadType);
  void ParseReport(const char* text, bool viaP2P);
  int StatLossRate(std::string& text);
  void VideoRtpJitterAnalyzer(uint32_t rtpTimestamp);
  void VideoRtpJitterReset();
  void VideoSmoothnessAnalyzer(uint32_t timestamp);

  // Muxer and demuxer callbacks.
  static void OnRtpPacket(const unsigned char* packet, int length, uint32_t timestamp,
                          int retransmitted, void* user, RtpMuxer* muxer, Packet* cached);
  static void OnFrame(const unsigned char* frame, int length, uint32_t timestamp, int flags,
                      uint8_t key, uint8_t isVideo, void* user);
  int PacedSend(Packet* packet) override;

  // Read access for the owner and for tests.
  RtpMuxer* VideoMuxer() const { return video_muxer_; }
  RtpDemuxer* VideoDemuxer() const { return video_demuxer_; }
  uint32_t ErrorCount() const { return error_count_; }
  bool KeyFrameReceived() const { return key_frame_received_; }
  uint64_t FirstPacketMs() const { return first_packet_ms_; }
  double MeanIntervalMs() const { return mean_interval_ms_; }
  double IntervalStdMs() const { return interval_std_ms_; }
  uint64_t StallTotalMs() const { return stall_total_ms_; }
  int StalledFrames() const { return stalled_frames_; }
  size_t FrameWindowSize() const { return frame_window_.size(); }

  // The window of the rolling jitter monitor in milliseconds (30 s).
  static const int kRollingJitterWindowMs = 30000;

 private:
  void OnRtpPacketImpl(const unsigned char* packet, int length, uint32_t timestamp,
                       int retransmitted, RtpMuxer* muxer, Packet* cached);
  void OnFrameImpl(const unsigned char* frame, int length, uint32_t timestamp, int flags,
                   uint8_t key, uint8_t isVideo);
  void DestroyMuxers();
  void DestroyDemuxers();
  // One medium's muxer (starting at the stream's SSRC) or demuxer, made and
  // initialised; null, logged, when the medium cannot be set up.
  RtpMuxer* NewMuxer(const char* medium, int codec, uint8_t pt, const char* encoding,
                     uint32_t cachePackets, int maxSize);
  RtpDemuxer* NewDemuxer(const char* medium, int codec, uint8_t pt, const char* encoding,
                         uint8_t isVideo, int delay);
  void ClearStatistics(bool all);
  uint32_t ConnId() const { return context_ ? context_->connection_id : 0; }

  ConnectionContext* context_;
  StreamChannel* channel_;
  RtpMuxer* video_muxer_ = nullptr;
  RtpMuxer* audio_muxer_ = nullptr;
  RtpDemuxer* video_demuxer_ = nullptr;
  RtpDemuxer* audio_demuxer_ = nullptr;
  ZELRTC_MediaMetadata metadata_;
  int state_ = kStopped;
  bool retain_;
  uint32_t error_count_ = 0;
  uint64_t key_wait_start_ms_ = 0;
  uint64_t first_packet_ms_ = 0;
  uint64_t last_unpack_ms_ = 0;
  uint64_t last_key_request_ms_ = 0;
  uint64_t first_packet_wait_ms_ = 0;
  uint32_t last_video_timestamp_ = 0;
  unsigned char feedback_buffer_[1024];
  std::vector<unsigned char> scratch_;
  bool key_frame_received_ = false;
  bool health_armed_ = false;
  uint32_t rtt_avg_ms_ = 0;
  uint32_t rtt_max_ms_ = 0;
  uint32_t rtt_min_ms_ = 0;

  // Statistics.
  std::deque<uint64_t> frame_intervals_;
  uint32_t interval_window_ = 50;
  uint64_t interval_sum_ms_ = 0;
  uint64_t interval_sumsq_ms_ = 0;  // sum of the squared intervals in the window
  uint64_t last_frame_ms_ = 0;
  uint32_t max_interval_ms_ = 0;
  uint32_t min_interval_ms_ = 0;
  double mean_interval_ms_ = 0;
  double interval_std_ms_ = 0;
  uint64_t smooth_start_ms_ = 0;
  uint64_t run_time_ms_ = 0;
  uint64_t stall_total_ms_ = 0;
  double stalling_rate_ = 0;
  std::deque<frameContext> frame_window_;
  int stalled_frames_ = 0;
  JitterCalculatorRFC3550 rfc_jitter_;
  StatisticalJitterCalculator stat_jitter_{60};
  RollingJitterMonitor rolling_jitter_{kRollingJitterWindowMs};
  uint16_t last_jitter_seq_ = 0;
};

}  // namespace zelrtc
