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

#include <atomic>
#include <cstdint>
#include <vector>

namespace zelrtc {

struct FillingBytes {
  // reserved: a buffer to fill (what it holds is not read; grown to total
  // when it is smaller).
  FillingBytes(std::vector<unsigned char> reserved, uint32_t total)
      : store(Reserve(std::move(reserved), total)), base(store.data()), length(total) {}
  FillingBytes(const FillingBytes&) = delete;
  FillingBytes& operator=(const FillingBytes&) = delete;

  // Bytes that may be read (from base).
  uint32_t Ready() const { return filled.load(std::memory_order_acquire); }
  bool Complete() const { return Ready() >= length; }

  // Writer: the next n bytes (at most length in all). True when a reader waits
  // for them and has to be woken.
  bool Append(const unsigned char* p, uint32_t n) {
    if (n > length - store.size()) n = uint32_t(length - store.size());
    store.insert(store.end(), p, p + n);
    filled.store(uint32_t(store.size()), std::memory_order_seq_cst);
    return waiting.load(std::memory_order_seq_cst) &&
           waiting.exchange(false, std::memory_order_seq_cst);
  }
  // Reader: it needs need bytes in to go on. False when they are not in yet
  // (the writer wakes it once more are); true when they arrived meanwhile.
  bool Wait(uint32_t need) {
    waiting.store(true, std::memory_order_seq_cst);
    return filled.load(std::memory_order_seq_cst) >= need;
  }

  std::vector<unsigned char> store;
  const unsigned char* const base;
  const uint32_t length;

 private:
  static std::vector<unsigned char> Reserve(std::vector<unsigned char> v, uint32_t n) {
    v.clear();
    if (v.capacity() < n) v.reserve(n);
    return v;
  }
  std::atomic<uint32_t> filled{0};
  std::atomic<bool> waiting{false};
};

}  // namespace zelrtc
