/*
 * Keeps packet pointers in a growing ring where offset 0 is the next packet to hand out. Writing
 * places a packet by its 16-bit distance from last_seq, and reading compares the head with
 * expected_seq to decide between delivering, waiting and giving up on a gap. Packets that jump far
 * away wait in the separate pending array until a run confirms them. Insert and TakeFront keep
 * head and count in step, and the missing list, the loss ratio and the key frame searches only
 * look at the ring without removing packets.
 */
#include "zelrtc_rtp_queue.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dbg.h"

namespace zelrtc {

namespace {

const int kGrowth = 250;
const int kMaxQueued = 10000;
const int kGiveUpCount = 995;
// Compared with the distance less one: after 100, the numbers 101 to 1099 are appended directly.
const int kInOrderGap = 998;
// Up to this far behind expected_seq a packet counts as late; further behind, it is treated as a
// jump.
const int kLateWindow = 299;

// With capacity 250 and head 248, offset 3 is index 1. The capacity must not be zero, so Reserve
// has to run before the first use.
inline rtp_packet*& Slot(rtp_queue* q, int offset) {
  return q->items[(q->head + offset) % q->capacity];
}

void ReleasePending(rtp_queue* q) {
  for (int i = 0; i < q->pending_count; ++i) {
    if (q->free_packet) q->free_packet(q->free_param, q->pending[i]);
    q->pending[i] = nullptr;
  }
  q->pending_count = 0;
}

// Room for `extra` more packets; 0, -7 or -12.
int Reserve(rtp_queue* q, int extra) {
  while (q->count + extra > q->capacity) {
    if (q->count > kMaxQueued - 1) return -7;
    const int grown = q->capacity + kGrowth;
    rtp_packet** items =
        static_cast<rtp_packet**>(realloc(q->items, sizeof(rtp_packet*) * size_t(grown)));
    // A failed realloc leaves the old block valid, and q->items still points to it, so the queue
    // stays usable.
    if (!items) return -12;
    // For a full ring of 250 with head 200, the 50 entries from 200 on move to 450 and head
    // becomes 450. Offset 50 then still lands on index 0, as (450 + 50) % 500.
    if (q->head + q->count > q->capacity) {
      // The run wrapped: move the block from head to the old end to the new end.
      const int tail = q->capacity - q->head;
      memmove(items + q->head + kGrowth, items + q->head, sizeof(rtp_packet*) * size_t(tail));
      q->head += kGrowth;
    }
    q->items = items;
    q->capacity = grown;
  }
  return 0;
}

// Inserts at an offset from head (0..count).
int Insert(rtp_queue* q, int offset, rtp_packet* pkt) {
  if (q->count >= kMaxQueued) return -7;
  const int r = Reserve(q, 1);
  if (r) return r;
  // Shifts from the back so that no entry is overwritten before it is copied. Inserting at count
  // moves nothing, which keeps the usual append cheap.
  for (int i = q->count; i > offset; --i) Slot(q, i) = Slot(q, i - 1);
  Slot(q, offset) = pkt;
  ++q->count;
  return 1;
}

rtp_packet* TakeFront(rtp_queue* q) {
  rtp_packet* p = q->items[q->head];
  q->items[q->head] = nullptr;
  q->head = (q->head + 1) % q->capacity;
  --q->count;
  return p;
}

}  // namespace

rtp_queue* rtp_queue_create(int thresholdMs, int clockRate, rtp_queue_free freePacket,
                            void* freeParam) {
  rtp_queue* q = new (std::nothrow) rtp_queue;
  if (!q) return nullptr;
  q->threshold_ms = thresholdMs;
  q->clock_rate = clockRate > 0 ? clockRate : 90000;
  q->free_packet = freePacket;
  q->free_param = freeParam;
  return q;
}

int rtp_queue_destroy(rtp_queue* q) {
  if (!q) return 0;
  ReleasePending(q);
  while (q->count > 0) {
    rtp_packet* p = TakeFront(q);
    if (q->free_packet) q->free_packet(q->free_param, p);
  }
  free(q->items);
  delete q;
  return 0;
}

int rtp_queue_write(rtp_queue* q, rtp_packet* pkt) {
  if (!q || !pkt) return -1;
  const uint16_t seq = pkt->seq;
  if (q->awaiting_first) {
    const int r = Insert(q, q->count, pkt);
    if (r != 1) return r;
    q->awaiting_first = 0;
    // Expecting the first packet's own number makes it readable at once.
    q->last_seq = q->expected_seq = seq;
    return 1;
  }
  // Both distances survive the wrap: after 65535, number 0 has gap 0. A repeat of last_seq has gap
  // 65535 and so is not taken as in order.
  const uint16_t gap = uint16_t(seq - q->last_seq - 1);
  const int16_t diff = int16_t(uint16_t(seq - q->last_seq));
  if (gap <= kInOrderGap) {
    const int r = Insert(q, q->count, pkt);
    if (r != 1) return r;
    ReleasePending(q);
    q->last_seq = seq;
    return 1;
  }
  if (diff <= 0 && diff >= int16_t(uint16_t(q->expected_seq - q->last_seq))) {
    // Between expected and last: find its place, newest distance first.
    const uint16_t d = uint16_t(q->last_seq - seq);
    int lo = 0, hi = q->count;
    // Distances from last_seq shrink towards the back. With 100, 103 and 106 queued, 104 has
    // distance 2 against 6, 3 and 0, so the search ends at offset 2, before 106. An equal distance
    // is a duplicate.
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const uint16_t dv = uint16_t(q->last_seq - Slot(q, mid)->seq);
      if (dv > d)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < q->count && Slot(q, lo)->seq == seq) return -1;
    const int r = Insert(q, lo, pkt);
    if (r != 1) return r;
    ReleasePending(q);
    return 1;
  }
  if (uint16_t(q->expected_seq - seq) <= kLateWindow) return -1;
  // A jump: held until four consecutive packets confirm it.
  if (q->pending_count > 0 && seq == q->pending_next_seq) {
    if (q->pending_count == 3) {
      // Room for all four is secured before the first insert. A failure therefore leaves the three
      // held packets pending and the new one with the caller, never a half-moved run. After 100,
      // the run 5000 to 5003 is appended here; expected_seq stays, so the reader still has to get
      // over the gap.
      const int r = Reserve(q, 4);
      if (r) return r;
      if (q->count + 4 > kMaxQueued) return -7;
      for (int i = 0; i < 3; ++i) {
        Insert(q, q->count, q->pending[i]);
        q->pending[i] = nullptr;
      }
      Insert(q, q->count, pkt);
      q->pending_count = 0;
      q->last_seq = seq;
    } else {
      q->pending[q->pending_count++] = pkt;
    }
  } else {
    // Another jump target replaces the held run: 7000 arriving after 5000 releases 5000 and starts
    // again at one.
    ReleasePending(q);
    q->pending[0] = pkt;
    q->pending_count = 1;
  }
  q->pending_next_seq = uint16_t(seq + 1);
  return 1;
}

rtp_packet* rtp_queue_read(rtp_queue* q) {
  if (!q || q->count == 0) return nullptr;
  rtp_packet* front = q->items[q->head];
  if (front->seq == q->expected_seq) {
    TakeFront(q);
    ++q->expected_seq;
    return front;
  }
  const rtp_packet* newest = Slot(q, q->count - 1);
  // The signed difference handles a timestamp wrap. At clock rate 90000, 18000 ticks are 200 ms,
  // so a threshold of 200 ends the wait. A lone packet spans 0 ms.
  int32_t d = int32_t(newest->timestamp - front->timestamp);
  const uint64_t span = uint64_t(d < 0 ? -int64_t(d) : int64_t(d));
  const uint32_t ms = uint32_t(span * 1000u / uint64_t(q->clock_rate));
  if (ms >= uint32_t(q->threshold_ms) || q->count >= kGiveUpCount) {
    dbg_printf(DBG_LV_DEBUG, "Rtp-queue: Dropout seq: %u", unsigned(q->expected_seq));
    TakeFront(q);
    // The numbers up to this packet are given up; if they arrive later, write rejects those within
    // the late window.
    q->expected_seq = uint16_t(front->seq + 1);
    return front;
  }
  return nullptr;
}

rtp_packet* rtp_queue_pop(rtp_queue* q) {
  if (!q || q->count == 0) return nullptr;
  rtp_packet* p = TakeFront(q);
  q->expected_seq = uint16_t(p->seq + 1);
  return p;
}

void rtp_queue_skip(rtp_queue* q) {
  // Makes the next read return the head without waiting for the gap in front of it.
  if (q && q->count > 0) q->expected_seq = q->items[q->head]->seq;
}

int rtp_queue_missing(rtp_queue* q, uint8_t* buffer, int length, rtp_queue_filter filter,
                      void* filterParam) {
  if (!q || !buffer || length < 2 || q->count < 2) return 0;
  int written = 0;
  bool full = false;
  auto emit = [&](uint16_t s) {
    if (filter && filter(s, filterParam) != 0) return;
    buffer[written] = uint8_t(s >> 8);
    buffer[written + 1] = uint8_t(s);
    written += 2;
    if (written >= length - 1) full = true;
  };
  const uint16_t h = Slot(q, 0)->seq;
  // With 10 expected and 13 at the head, 10, 11 and 12 are missing. The signed test skips a head
  // that lies behind the expected number.
  if (int16_t(uint16_t(h - q->expected_seq)) > 0)
    for (uint16_t s = q->expected_seq; s != h && !full; ++s) emit(s);
  for (int i = 0; i + 1 < q->count && !full; ++i) {
    const uint16_t b = Slot(q, i)->seq, c = Slot(q, i + 1)->seq;
    if (uint16_t(c - b) > 1)
      for (uint16_t s = uint16_t(b + 1); s != c && !full; ++s) emit(s);
  }
  return written;
}

float rtp_queue_stats(rtp_queue* q, uint16_t lost) {
  if (!q || q->count == 0) return 0.0f;
  const uint16_t span = uint16_t(Slot(q, q->count - 1)->seq - q->stats_base_seq);
  // 5 lost in a span of 100 gives 0.05. A span of zero also fails this test, which prevents a
  // division by zero.
  if (lost < span) return float(lost) / float(span);
  return 0.0f;
}

void rtp_queue_reset_stats(rtp_queue* q) {
  if (q) q->stats_base_seq = q->expected_seq;
}

namespace {

int FirstByte(const rtp_packet* p) { return p->payload_length > 0 ? p->payload[0] : -1; }

// From the packet after `from` on: a marked packet with the timestamp
// completes the frame; every other packet must be followed by its successor.
bool Complete(rtp_queue* q, int from, uint32_t ts) {
  for (int k = from; k < q->count; ++k) {
    const rtp_packet* p = Slot(q, k);
    if (p->marker && p->timestamp == ts) return true;
    if (k + 1 >= q->count) return false;
    if (uint32_t(p->seq) + 1 != uint32_t(Slot(q, k + 1)->seq)) return false;
  }
  return false;
}

int Find(rtp_queue* q, int from, int mask, int value) {
  for (int i = from; i < q->count; ++i) {
    const int b = FirstByte(Slot(q, i));
    if (b >= 0 && (b & mask) == value) return i;
  }
  return -1;
}

}  // namespace

int rtp_find_keyframe_h264(rtp_queue* q) {
  if (!q) return -1;
  const int sps = Find(q, 0, 0x1f, 7);
  if (sps < 0) return -1;
  const int pps = Find(q, sps + 1, 0x1f, 8);
  if (pps < 0) return -1;
  const uint32_t ts = Slot(q, sps)->timestamp;
  // A PPS with another timestamp yields its own offset, without the completeness check.
  if (Slot(q, pps)->timestamp != ts) return pps;
  return Complete(q, pps + 1, ts) ? sps : -1;
}

int rtp_find_keyframe_hevc(rtp_queue* q) {
  if (!q) return -1;
  // The H.265 type sits in bits 1 to 6, so 0x40, 0x42 and 0x44 are types 32, 33 and 34: VPS, SPS
  // and PPS.
  const int vps = Find(q, 0, 0x7e, 0x40);
  if (vps < 0) return -1;
  const int sps = Find(q, vps + 1, 0x7e, 0x42);
  if (sps < 0) return -1;
  const uint32_t ts = Slot(q, vps)->timestamp;
  if (Slot(q, sps)->timestamp != ts) return sps;
  const int pps = Find(q, sps + 1, 0x7e, 0x44);
  if (pps < 0) return -1;
  if (Slot(q, pps)->timestamp != Slot(q, sps)->timestamp) return pps;
  return Complete(q, pps + 1, ts) ? vps : -1;
}

}  // namespace zelrtc
