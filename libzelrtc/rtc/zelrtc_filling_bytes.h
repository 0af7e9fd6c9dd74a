#pragma once
// zelrtc::FillingBytes: the bytes of one large data message that a host
// thread is still copying in while the engine thread already sends what is
// there, so that the copy (into memory whose pages may each cost a fault)
// and the wire run side by side instead of one after the other.
//
// One writer (the host thread that handed the message over) appends the
// bytes in pieces and publishes how many are in; readers (the engine thread)
// read only below that count, through base, which stays where it is: the
// store's capacity is reserved for the whole message before the first byte,
// so appending never moves it. Nothing but the writer touches the store
// until Complete() is seen; after that a reader may take it over (swap).
// Both sides hold the object by shared_ptr: a reader that gives the message
// up early (a lost tunnel, a closed connection) only drops its reference,
// and the memory stays valid until the writer is done with it too.
//
// A reader that has sent everything that is in calls Wait: the writer's
// next Append tells (TakeWake) that the reader has to be woken.
//
// With a gap, the message is stored in pieces of piece bytes, each behind
// gap bytes that the writer leaves alone: a reader may write into the gap of
// a piece once the piece is in (the reliable sender puts a datagram's
// headers there, so that a run of datagrams lies in one stretch of memory).
// Counts (Ready, Wait) are then in stored bytes; StoredOffset maps a byte of
// the message to its place. Compact moves the pieces together again (a
// reader that needs the plain message, once it is complete).

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zelrtc {

struct FillingBytes {
  // reserved: a buffer to fill (what it holds is not read; grown to total
  // when it is smaller).
  FillingBytes(std::vector<unsigned char> reserved, uint32_t total, uint32_t pieceGap = 0,
               uint32_t pieceSize = 1)
      : gap(pieceSize ? pieceGap : 0),
        piece(pieceSize ? pieceSize : 1),
        stored(StoredLength(total, gap, piece)),
        store(Reserve(std::move(reserved), stored)),
        base(store.data()),
        length(total) {}
  FillingBytes(const FillingBytes&) = delete;
  FillingBytes& operator=(const FillingBytes&) = delete;

  // Bytes that may be read (from base), in stored bytes.
  uint32_t Ready() const { return filled.load(std::memory_order_acquire); }
  bool Complete() const { return Ready() >= stored; }
  // Where byte off of the message lies in the store.
  uint32_t StoredOffset(uint32_t off) const {
    return gap ? (off / piece) * (piece + gap) + gap + off % piece : off;
  }

  // Writer: the next n bytes of the message (at most length in all). True
  // when a reader waits for them and has to be woken.
  bool Append(const unsigned char* p, uint32_t n) {
    if (n > length - written) n = length - written;
    while (n) {
      const uint32_t within = written % piece;
      if (gap && within == 0) store.resize(store.size() + gap);
      const uint32_t take = gap && piece - within < n ? piece - within : n;
      store.insert(store.end(), p, p + take);
      written += take;
      p += take;
      n -= take;
    }
    filled.store(uint32_t(store.size()), std::memory_order_seq_cst);
    return waiting.load(std::memory_order_seq_cst) &&
           waiting.exchange(false, std::memory_order_seq_cst);
  }
  // Once complete, and only by the one reader that holds the store: the
  // pieces moved together, the store then holding the plain message.
  void Compact() {
    if (!gap || store.size() != stored) return;
    for (uint32_t off = 0; off < length; off += piece) {
      const uint32_t n = length - off < piece ? length - off : piece;
      memmove(store.data() + off, store.data() + StoredOffset(off), n);
    }
    store.resize(length);
  }
  // Reader: it needs need bytes in to go on. False when they are not in yet
  // (the writer wakes it once more are); true when they arrived meanwhile.
  bool Wait(uint32_t need) {
    waiting.store(true, std::memory_order_seq_cst);
    return filled.load(std::memory_order_seq_cst) >= need;
  }

  const uint32_t gap;     // bytes left before each piece (0: none)
  const uint32_t piece;   // with a gap, the message bytes of a piece
  const uint32_t stored;  // the store's size once complete
  std::vector<unsigned char> store;
  unsigned char* const base;
  const uint32_t length;

 private:
  static uint32_t StoredLength(uint32_t total, uint32_t gap, uint32_t piece) {
    if (!gap) return total;
    const uint64_t pieces = (uint64_t(total) + piece - 1) / piece;
    const uint64_t n = uint64_t(total) + pieces * gap;
    return n > 0xffffffffu ? 0xffffffffu : uint32_t(n);
  }
  static std::vector<unsigned char> Reserve(std::vector<unsigned char> v, uint32_t n) {
    v.clear();
    if (v.capacity() < n) v.reserve(n);
    return v;
  }
  uint32_t written = 0;  // message bytes appended (the writer's)
  std::atomic<uint32_t> filled{0};
  std::atomic<bool> waiting{false};
};

}  // namespace zelrtc
