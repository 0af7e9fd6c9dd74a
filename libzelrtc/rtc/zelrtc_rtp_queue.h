#pragma once
// The RTP reorder queue of a receive stream: takes parsed packets in arrival
// order, keeps them sorted by sequence number (modulo 65536), hands them out
// strictly in order and waits for a missing packet only while the queued
// media spans less than a time threshold and fewer than 995 packets wait.
// Around that: sequence jumps confirmed by four consecutive packets, the list
// of missing sequence numbers (for NACKs), a loss ratio and the search for a
// complete H.264 / H.265 key frame.
//
// Results: 1 accepted, -1 rejected (duplicate or late), -7 too many queued
// packets, -12 no memory. A packet the queue accepts belongs to it until a
// read or pop hands it back or free_packet discards it; a rejected packet
// stays with the caller. Engine thread only.

#include <cstdint>

#include "rtppayload/rtp_packet.h"

namespace zelrtc {

typedef void (*rtp_queue_free)(void* param, rtp_packet* packet);
typedef int (*rtp_queue_filter)(uint16_t seq, void* param);

struct rtp_queue {
  rtp_packet** items = nullptr;
  int capacity = 0;
  int count = 0;
  int head = 0;
  int awaiting_first = 1;
  uint16_t last_seq = 0;
  uint16_t expected_seq = 0;
  int pending_count = 0;
  uint16_t pending_next_seq = 0;
  rtp_packet* pending[4] = {};
  int threshold_ms = 0;
  int clock_rate = 0;
  rtp_queue_free free_packet = nullptr;
  void* free_param = nullptr;
  uint16_t stats_base_seq = 0;
};

rtp_queue* rtp_queue_create(int thresholdMs, int clockRate, rtp_queue_free freePacket,
                            void* freeParam);
int rtp_queue_destroy(rtp_queue* q);
int rtp_queue_write(rtp_queue* q, rtp_packet* pkt);
rtp_packet* rtp_queue_read(rtp_queue* q);
rtp_packet* rtp_queue_pop(rtp_queue* q);
void rtp_queue_skip(rtp_queue* q);
// Bytes written: missing sequence numbers, 2 bytes each, big-endian.
int rtp_queue_missing(rtp_queue* q, uint8_t* buffer, int length, rtp_queue_filter filter,
                      void* filterParam);
float rtp_queue_stats(rtp_queue* q, uint16_t lost);
void rtp_queue_reset_stats(rtp_queue* q);
int rtp_find_keyframe_h264(rtp_queue* q);
int rtp_find_keyframe_hevc(rtp_queue* q);


}  // namespace zelrtc
