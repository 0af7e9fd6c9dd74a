/*
 * Passes messages in order from one writer to one reader, each with its kind, stream ids and two
 * small numbers, on atomics alone; a lock guards only the pool of spare buffers. A count of one
 * stores records back to back in a single block, while other counts use a circle of entries that
 * each own a buffer. The first put allocates the storage; a put fills the slot at the write
 * position, marks it valid, then moves that position on. The reader marks a message taken and
 * steps forward only when a later one exists, so the read position rests on the last message
 * consumed. Skipping and resetting also just mark messages taken, and the writer reuses their
 * space later.
 */
#include "zelrtc_ringbuffer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "mem.h"

namespace zelrtc {

// In list mode the entries live until Release and are refilled in turn. In contiguous mode a
// header is constructed in place in front of each payload and its destructor is never run, which
// leaks nothing because store and filling stay empty there.
struct RingBuffer::Header {
  int kind = 0;
  uint8_t messageType = 0;
  uint16_t a = 0;
  uint16_t b = 0;
  uint32_t timestamp = 0;
  char media[36] = {0};
  uint32_t zero = 0;
  char data[24] = {0};
  struct mbuf mb {};
  std::vector<uint8_t> store;  // list mode: the payload buffer mb points into
  std::shared_ptr<FillingBytes> filling;  // list mode: the payload of a PutFilling entry
  uint32_t recSize = 0;  // contiguous mode: header + payload, aligned
  // A new header starts as taken and not valid, so a reader that meets one finds no message in it.
  // PutImpl relies on this for the marker that ends the tail of the block.
  std::atomic<uint8_t> taken{1};
  std::atomic<uint8_t> valid{0};
  Header* prev = nullptr;
  Header* next = nullptr;
};

namespace {
// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16. Headers and records sized this way
// keep every offset in the block a multiple of 8.
inline uint32_t align8(uint64_t v) { return uint32_t((v + 7u) & ~uint64_t(7u)); }
}  // namespace

unsigned int RingBuffer::HeaderSize() { return align8(sizeof(Header)); }

// Allocates nothing; OnceInit does that at the first put. A count of exactly 1 selects contiguous
// mode, where size is the whole block rather than the size of one entry.
RingBuffer::RingBuffer(unsigned int count, unsigned int size, unsigned int spaceThreshold)
    : count_(count), size_(size), threshold_(spaceThreshold), contiguous_(count == 1) {}

RingBuffer::~RingBuffer() { Release(); }

// Adds entries to the circle just before first_, in order, so that following next from first_
// visits them as they were created and the last one leads back to first_. A lone first entry
// points to itself both ways.
void RingBuffer::AppendBuffer(unsigned int count, unsigned int size) {
  Header* prevTail = nullptr;
  for (unsigned int i = 0; i < count; ++i) {
    Header* h = new Header;
    h->store.reserve(size);
    h->mb.buf = h->store.data();
    h->mb.size = h->store.capacity();
    if (!first_) {
      first_ = h;
      h->next = h->prev = h;
    } else {
      Header* tail = prevTail ? prevTail : first_->prev;
      h->prev = tail;
      h->next = first_;
      tail->next = h;
      first_->prev = h;
    }
    prevTail = h;
    ++allocated_;
    memory_ += unsigned(sizeof(Header)) + unsigned(h->mb.size);
  }
}

// Runs on the writer's side at each put and returns at once when storage exists. Release sets
// allocated_ back to zero, so a put after it builds the storage anew.
void RingBuffer::OnceInit() {
  if (allocated_) return;
  if (contiguous_) {
    // The block must hold at least two headers, because a record is only placed where another
    // header still fits behind it.
    const unsigned int need = size_ < HeaderSize() * 2 ? HeaderSize() * 2 : size_;
    block_ = new (std::nothrow) unsigned char[need];
    if (!block_) {
      fprintf(stderr, "Ringbuffer out of memory: %u\n", size_);
      // Without memory for the block the object turns into a list of ten entries of 1024 bytes and
      // stays one, even after Release.
      contiguous_ = false;
      count_ = 10;
      size_ = 1024;
    } else {
      size_ = need;
      allocated_ = 1;
      memory_ = need;
      wpos_.store(0, std::memory_order_release);
      rpos_.store(-1, std::memory_order_release);
      return;
    }
  }
  AppendBuffer(count_ < 2 ? 2 : count_, size_);
  write_.store(first_, std::memory_order_release);
  // A null read position means that nothing has been published yet; the first Publish sets it.
  read_.store(nullptr, std::memory_order_release);
}

RingBuffer::Header* RingBuffer::At(int64_t off) const {
  return reinterpret_cast<Header*>(block_ + off);
}

// Ids are cut to 35 and 23 characters. The arrays are zeroed first and strncpy stops one short of
// their size, so the terminating zero always remains.
void RingBuffer::FillHeader(Header* h, const char* dataStreamId, int kind,
                            unsigned char messageType, unsigned short a, unsigned short b,
                            unsigned int timestamp, const char* mediaStreamId) {
  h->kind = kind;
  h->messageType = messageType;
  h->a = a;
  h->b = b;
  h->timestamp = timestamp;
  memset(h->media, 0, sizeof h->media);
  memset(h->data, 0, sizeof h->data);
  h->zero = 0;
  if (mediaStreamId) strncpy(h->media, mediaStreamId, 35);
  if (dataStreamId) strncpy(h->data, dataStreamId, 23);
}

// Joins the parts into one message; a null part counts as empty. Returns 0 when stored, 1 when
// there is no room and the caller may try again later, and -1 for an empty message, one above
// 0x7fffffff bytes or missing storage.
int RingBuffer::PutImpl(const unsigned char* const* parts, const unsigned int* lengths, int nparts,
                        const char* dataStreamId, int kind, unsigned char messageType,
                        unsigned short a, unsigned short b, unsigned int timestamp,
                        const char* mediaStreamId) {
  uint64_t total = 0;
  for (int i = 0; i < nparts; ++i) total += parts[i] ? lengths[i] : 0;
  if (total == 0 || total > 0x7fffffffu) return -1;
  OnceInit();
  const unsigned int length = unsigned(total);

  if (!contiguous_) {
    Header* w = write_.load(std::memory_order_relaxed);
    if (!w) return -1;
    // The list is full when the entry after the write position is the one being read. The write
    // position therefore never reaches the read position, nor is the entry just before the read
    // position refilled, so an mbuf from Get keeps its entry until the reader moves on again.
    if (read_.load(std::memory_order_acquire) == w->next) return 1;
    // An entry passed over by Skip or Reset never went through Get and may still hold its filling;
    // this drops it.
    w->filling.reset();
    // The buffer may have been taken over (capacity 0) or be one handed
    // back by the reader.
    const size_t capacity = w->store.capacity();
    // The buffer is replaced when too small, or when it exceeds the message by more than
    // threshold_, so one huge message does not pin its memory. With a threshold of 1000 and a
    // capacity of 5000, a message of 4500 bytes reuses the buffer and one of 3000 gets another.
    if (capacity < length || capacity > uint64_t(length) + threshold_) {
      std::vector<uint8_t> fresh;
      if (length < kSpareMinimum || !TakeSpare(fresh, length)) {
        fresh.reserve(length);
        mem_advise_large(fresh.data(), fresh.capacity());
      }
      w->store.swap(fresh);
      memory_ -= unsigned(capacity);
      memory_ += unsigned(w->store.capacity());
    }
    // Capacity is now at least length, so the inserts below do not reallocate.
    w->store.clear();
    for (int i = 0; i < nparts; ++i) {
      if (!parts[i] || !lengths[i]) continue;
      w->store.insert(w->store.end(), parts[i], parts[i] + lengths[i]);
    }
    Publish(w, length, dataStreamId, kind, messageType, a, b, timestamp, mediaStreamId);
    return 0;
  }

  if (!block_) return -1;
  const uint32_t H = HeaderSize();
  const uint64_t need = align8(uint64_t(H) + length);
  const int64_t w = wpos_.load(std::memory_order_relaxed);
  const int64_t r = rpos_.load(std::memory_order_acquire);
  // Beyond the record itself there must be space for one more header, where MarkTurnAround can
  // later end the tail. If H were 200, a payload of 100 bytes would need 304, and at offset 1000
  // the block would have to reach 1504.
  auto tailFits = [&](int64_t at) { return uint64_t(at) + need + H <= size_; };
  int64_t at = -1;
  if (r < 0) {
    if (!tailFits(w)) return 1;
    at = w;
  } else if (r < w) {
    if (tailFits(w)) {
      at = w;
    } else if (int64_t(need) < r) {
      // The marker goes in while wpos_ still has its old value. Once wpos_ drops below the read
      // position, the reader looks at the header behind its record and must not find a stale valid
      // one from an earlier round.
      MarkTurnAround();
      at = 0;
    } else {
      return 1;
    }
  } else if (r > w) {
    if (w + int64_t(need) < r)
      at = w;
    else
      return 1;
  } else {
    return 1;
  }
  Header* h = new (block_ + at) Header;
  h->mb.buf = block_ + at + H;
  h->mb.size = length;
  size_t off = 0;
  for (int i = 0; i < nparts; ++i) {
    if (!parts[i] || !lengths[i]) continue;
    memcpy(h->mb.buf + off, parts[i], lengths[i]);
    off += lengths[i];
  }
  h->mb.pos = 0;
  h->mb.end = length;
  h->recSize = uint32_t(need);
  FillHeader(h, dataStreamId, kind, messageType, a, b, timestamp, mediaStreamId);
  h->taken.store(0, std::memory_order_relaxed);
  // Published last, with release order, so a reader that sees valid also sees the payload and the
  // other fields.
  h->valid.store(1, std::memory_order_release);
  wpos_.store(at + int64_t(need), std::memory_order_release);
  // Only the first record sets the read position; from then on it belongs to the reader.
  if (r < 0) rpos_.store(at, std::memory_order_release);
  return 0;
}

// Makes a filled list entry visible: fields first, then valid, then the write position. For
// PutFilling the store is empty, and mb.end carries only the length of the message, whose bytes
// live in the filling.
void RingBuffer::Publish(Header* w, unsigned int length, const char* dataStreamId, int kind,
                         unsigned char messageType, unsigned short a, unsigned short b,
                         unsigned int timestamp, const char* mediaStreamId) {
  w->mb.buf = w->store.data();
  w->mb.size = w->store.capacity();
  w->mb.pos = 0;
  w->mb.end = length;
  FillHeader(w, dataStreamId, kind, messageType, a, b, timestamp, mediaStreamId);
  w->taken.store(0, std::memory_order_relaxed);
  w->valid.store(1, std::memory_order_release);
  write_.store(w->next, std::memory_order_release);
  if (!read_.load(std::memory_order_acquire)) read_.store(w, std::memory_order_release);
}

// Queues a message before its bytes are there and returns the object they are to be written to.
// Works in list mode only. A null return comes with result 1 when the list is full and -1 when the
// request cannot be met.
std::shared_ptr<FillingBytes> RingBuffer::PutFilling(unsigned int length,
                                                     const char* dataStreamId, int kind,
                                                     unsigned char messageType, int& result,
                                                     unsigned int pieceGap,
                                                     unsigned int pieceSize) {
  result = -1;
  if (length == 0 || length > 0x7fffffffu) return nullptr;
  OnceInit();
  if (contiguous_) return nullptr;
  Header* w = write_.load(std::memory_order_relaxed);
  if (!w) return nullptr;
  result = 1;
  if (read_.load(std::memory_order_acquire) == w->next) return nullptr;
  // The entry's own buffer stays with it for later entries; the message's
  // bytes go to a spare of its size or to new memory.
  // With a gap before each piece the store is that much larger.
  const uint64_t pieces = pieceGap && pieceSize ? (uint64_t(length) + pieceSize - 1) / pieceSize : 0;
  const uint64_t stored = uint64_t(length) + pieces * pieceGap;
  if (stored > 0x7fffffffu) {
    result = -1;
    return nullptr;
  }
  std::vector<uint8_t> fresh;
  if (stored < kSpareMinimum || !TakeSpare(fresh, unsigned(stored))) {
    fresh.reserve(size_t(stored));
    mem_advise_large(fresh.data(), fresh.capacity());
  }
  auto filling = std::make_shared<FillingBytes>(std::move(fresh), length, pieces ? pieceGap : 0,
                                                pieces ? pieceSize : 1);
  w->filling = filling;
  w->store.clear();
  Publish(w, length, dataStreamId, kind, messageType, 0, 0, 0, nullptr);
  result = 0;
  return filling;
}

// Ends the tail of the block with a cleared header that is not valid, which sends the reader back
// to offset 0. Called by the writer just before it wraps.
void RingBuffer::MarkTurnAround() {
  if (!block_) return;
  const int64_t w = wpos_.load(std::memory_order_relaxed);
  const int64_t r = rpos_.load(std::memory_order_acquire);
  if (r >= 0 && r < w && uint64_t(w) + HeaderSize() <= size_) {
    memset(block_ + w, 0, size_ - size_t(w));
    new (block_ + w) Header;
  }
}

int RingBuffer::Put(const unsigned char* data, unsigned int length, const char* dataStreamId,
                    int kind, unsigned char messageType, unsigned short a, unsigned short b,
                    unsigned int timestamp, const char* mediaStreamId) {
  if (!data || !length) return -1;
  const unsigned char* parts[1] = {data};
  const unsigned int lens[1] = {length};
  return PutImpl(parts, lens, 1, dataStreamId, kind, messageType, a, b, timestamp, mediaStreamId);
}

// The message is prefix, data and suffix in a row. The prefix and suffix lengths travel as a and
// b, so the reader can split the payload again; a null part is recorded with length 0.
int RingBuffer::PutEx(const unsigned char* data, unsigned int length, const char* dataStreamId,
                      int kind, unsigned char messageType, const unsigned char* prefix,
                      unsigned short prefixLength, const unsigned char* suffix,
                      unsigned short suffixLength, unsigned int timestamp,
                      const char* mediaStreamId) {
  if (length == 0 && prefixLength == 0 && suffixLength == 0) return -1;
  if (!data && !prefix && !suffix) return -1;
  const unsigned char* parts[3] = {prefix, data, suffix};
  const unsigned int lens[3] = {prefix ? prefixLength : 0u, data ? length : 0u,
                                suffix ? suffixLength : 0u};
  return PutImpl(parts, lens, 3, dataStreamId, kind, messageType, prefix ? prefixLength : 0,
                 suffix ? suffixLength : 0, timestamp, mediaStreamId);
}

// Finds the offset of the record after r, or -1 if there is none yet. With r below the write
// position, records run without a break up to it. With r above it the writer has wrapped, so the
// next record is either further along the tail or, when a marker or the block's end is reached, at
// offset 0.
int64_t RingBuffer::NextRecord(int64_t r) const {
  const int64_t w = wpos_.load(std::memory_order_acquire);
  const Header* h = At(r);
  const int64_t next = r + h->recSize;
  if (r < w) return next < w ? next : -1;
  if (r > w) {
    if (uint64_t(next) + HeaderSize() <= size_ && At(next)->valid.load(std::memory_order_acquire))
      return next;
    if (w > 0 && At(0)->valid.load(std::memory_order_acquire)) return 0;
  }
  return -1;
}

// Hands out the message at the read position unless it is already taken, then tries to step
// forward. The result says whether the position moved, not whether a message was delivered: the
// last waiting message comes with 0, and a taken entry with a successor yields 1 and no message.
int RingBuffer::Get(struct mbuf** buffer, int& kind, unsigned char& messageType,
                    unsigned short& a, unsigned short& b, unsigned int& timestamp,
                    std::string& mediaStreamId, std::string& dataStreamId,
                    std::vector<unsigned char>* bytes, std::shared_ptr<FillingBytes>* filling) {
  Header* h = nullptr;
  int64_t r = -1;
  if (!contiguous_) {
    h = read_.load(std::memory_order_acquire);
  } else if (block_) {
    r = rpos_.load(std::memory_order_acquire);
    if (r >= 0) h = At(r);
  }
  if (!h || !h->valid.load(std::memory_order_acquire)) return 0;
  if (!h->taken.load(std::memory_order_acquire)) {
    h->taken.store(1, std::memory_order_release);
    if (buffer) *buffer = &h->mb;
    kind = h->kind;
    messageType = h->messageType;
    a = h->a;
    b = h->b;
    timestamp = h->timestamp;
    mediaStreamId = h->media;
    dataStreamId = h->data;
    if (filling) filling->reset();
    // A caller that passes no filling pointer loses such a message's bytes, since the entry lets
    // go of them either way.
    if (!contiguous_ && h->filling) {
      // Its bytes are being copied in: the reader follows them there.
      if (filling) *filling = std::move(h->filling);
      h->filling.reset();
      if (bytes) bytes->clear();
    } else if (bytes) {
      if (!contiguous_) {
        // The writer never touches the entry at the read position: its
        // buffer changes hands here, and the writer sizes whatever the
        // entry holds next time round.
        const size_t before = h->store.capacity();
        bytes->clear();
        // The payload leaves without a copy, and the entry receives the caller's old, emptied
        // buffer. From here on the payload is to be read from bytes, because the mbuf now points
        // at the exchanged buffer.
        h->store.swap(*bytes);
        h->store.clear();
        h->mb.buf = h->store.data();
        h->mb.size = h->store.capacity();
        memory_ -= unsigned(before);
        memory_ += unsigned(h->mb.size);
      } else {
        bytes->assign(h->mb.buf + h->mb.pos, h->mb.buf + h->mb.end);
      }
    }
  }
  if (!contiguous_) {
    Header* n = h->next;
    // The entry at the write position may be being filled, so the reader stops before it.
    if (n != write_.load(std::memory_order_acquire) && n->valid.load(std::memory_order_acquire)) {
      read_.store(n, std::memory_order_release);
      return 1;
    }
    return 0;
  }
  const int64_t n = NextRecord(r);
  if (n >= 0) {
    rpos_.store(n, std::memory_order_release);
    return 1;
  }
  return 0;
}

// Spares the caller the empty step over an entry consumed earlier. After A was read, the position
// rests on A; when B arrives, the first Get only moves to B and the second delivers it. If B was
// skipped, the result can be 1 with a null buffer, and the caller has to call again. buffer must
// not be null.
int RingBuffer::Take(struct mbuf** buffer, int& kind, unsigned char& messageType,
                     unsigned short& a, unsigned short& b, unsigned int& timestamp,
                     std::string& mediaStreamId, std::string& dataStreamId,
                     std::vector<unsigned char>* bytes,
                     std::shared_ptr<FillingBytes>* filling) {
  *buffer = nullptr;
  const int moved = Get(buffer, kind, messageType, a, b, timestamp, mediaStreamId, dataStreamId,
                        bytes, filling);
  if (*buffer || moved != 1) return moved;
  return Get(buffer, kind, messageType, a, b, timestamp, mediaStreamId, dataStreamId, bytes,
             filling);
}

// Asks in advance what PutImpl would find. Record sizes are not rounded up to 8 here, so the
// result of the put itself is what counts. Before the first message the answer is false for any
// length.
bool RingBuffer::IsFull(unsigned int length) const {
  if (!contiguous_) {
    Header* w = write_.load(std::memory_order_acquire);
    return w && read_.load(std::memory_order_acquire) == w->next;
  }
  if (!block_) return false;
  const int64_t w = wpos_.load(std::memory_order_acquire);
  const int64_t r = rpos_.load(std::memory_order_acquire);
  if (r < 0) return false;
  const uint64_t H = HeaderSize();
  if (w < r) return uint64_t(w) + H + length >= uint64_t(r);
  if (uint64_t(w) + length + 2 * H > size_) return H + length >= uint64_t(r);
  return false;
}

// Calls f for each entry from the read position to the newest, until f returns false. The first
// one may already be taken, so callers that care must check that flag.
template <typename F>
void RingBuffer::ForWaiting(F f) const {
  if (!contiguous_) {
    Header* r = read_.load(std::memory_order_acquire);
    Header* w = write_.load(std::memory_order_acquire);
    if (!r) return;
    for (Header* h = r; h != w; h = h->next) {
      if (!h->valid.load(std::memory_order_acquire)) break;
      if (!f(h)) break;
    }
    return;
  }
  if (!block_) return;
  int64_t r = rpos_.load(std::memory_order_acquire);
  // The guard bounds the walk by the block size, whatever the record sizes say.
  for (unsigned guard = 0; r >= 0 && guard < size_; ++guard) {
    Header* h = At(r);
    if (!h->valid.load(std::memory_order_acquire)) break;
    if (!f(h)) break;
    r = NextRecord(r);
  }
}

// True if the entry at the read position is untaken or another one follows it. A taken entry with
// nothing behind it is the normal resting state and counts as empty.
bool RingBuffer::IsReadPending() const {
  if (!contiguous_) {
    Header* r = read_.load(std::memory_order_acquire);
    if (!r) return false;
    return !r->taken.load(std::memory_order_acquire) ||
           write_.load(std::memory_order_acquire) != r->next;
  }
  if (!block_) return false;
  const int64_t r = rpos_.load(std::memory_order_acquire);
  if (r < 0) return false;
  const Header* h = At(r);
  return (h->valid.load() && !h->taken.load()) || NextRecord(r) >= 0;
}

// Gives the length of the entry at the read position, not the sum of all waiting messages.
unsigned int RingBuffer::GetPendingLength() const {
  if (!IsReadPending()) return 0;
  const Header* h = nullptr;
  if (!contiguous_)
    h = read_.load(std::memory_order_acquire);
  else
    h = At(rpos_.load(std::memory_order_acquire));
  if (!h) return 0;
  return h->mb.end > h->mb.pos ? unsigned(h->mb.end - h->mb.pos) : 0;
}

// The share in use between 0 and 1: entries in list mode, where 3 of 10 give 0.3, and record bytes
// including headers over the block size in contiguous mode.
double RingBuffer::CurrentCacheLevel() const {
  if (!IsReadPending()) return 0.0;
  if (!contiguous_) {
    unsigned n = 0;
    ForWaiting([&](Header*) { ++n; return true; });
    return allocated_ ? double(n) / double(allocated_) : 0.0;
  }
  uint64_t bytes = 0;
  ForWaiting([&](Header* h) { bytes += h->recSize; return true; });
  return size_ ? double(bytes) / double(size_) : 0.0;
}

// Discards what is waiting but frees no memory. It moves the read position to the newest entry, as
// if all had been read, so it belongs on the reader's side.
void RingBuffer::Reset() {
  if (!contiguous_) {
    Header* r = read_.load(std::memory_order_acquire);
    Header* w = write_.load(std::memory_order_acquire);
    if (!r) return;
    Header* last = r;
    for (Header* h = r; h != w; h = h->next) {
      h->taken.store(1, std::memory_order_release);
      last = h;
      if (h->next == w || !h->next->valid.load(std::memory_order_acquire)) break;
    }
    read_.store(last, std::memory_order_release);
    return;
  }
  if (!block_) return;
  int64_t r = rpos_.load(std::memory_order_acquire);
  int64_t last = r;
  for (unsigned guard = 0; r >= 0 && guard < size_; ++guard) {
    At(r)->taken.store(1, std::memory_order_release);
    last = r;
    r = NextRecord(r);
  }
  if (last >= 0) rpos_.store(last, std::memory_order_release);
}

// Marks waiting messages of one media stream as taken, without moving the read position; Get steps
// over them later. The id is cut to 35 characters like the stored ones, so long ids still match.
// Entries without a media id are left alone.
void RingBuffer::Skip(const char* mediaStreamId) {
  if (!mediaStreamId || !IsReadPending()) return;
  char id[36] = {0};
  strncpy(id, mediaStreamId, 35);
  ForWaiting([&](Header* h) {
    if (!h->taken.load(std::memory_order_acquire) && h->media[0] && strcmp(h->media, id) == 0)
      h->taken.store(1, std::memory_order_release);
    return true;
  });
}

void RingBuffer::Skip(bool (*predicate)(int kind, void* arg), void* arg) {
  if (!predicate || !IsReadPending()) return;
  ForWaiting([&](Header* h) {
    if (!h->taken.load(std::memory_order_acquire) && predicate(h->kind, arg))
      h->taken.store(1, std::memory_order_release);
    return true;
  });
}

// Takes a buffer back from the reader for reuse by later puts and leaves the caller's vector empty
// without capacity. Buffers below kSpareMinimum are simply freed.
void RingBuffer::GiveBack(std::vector<unsigned char>& buffer) {
  std::vector<std::vector<unsigned char>> dropped;  // freed outside the lock
  if (buffer.capacity() >= kSpareMinimum) {
    buffer.clear();
    std::lock_guard<std::mutex> g(spareLock_);
    memory_ += unsigned(buffer.capacity());
    spareBytes_ += buffer.capacity();
    spares_.emplace_back();
    spares_.back().swap(buffer);
    // The newest are kept: up to kMaxSpares, and beyond the first no more
    // than kSpareBytes in all.
    size_t drop = 0;
    // Spares are in order of return, so dropping from the front removes the oldest. The newest one
    // stays even if it alone exceeds kSpareBytes.
    while (spares_.size() - drop > kMaxSpares ||
           (spares_.size() - drop > 1 && spareBytes_ > kSpareBytes)) {
      memory_ -= unsigned(spares_[drop].capacity());
      spareBytes_ -= spares_[drop].capacity();
      ++drop;
    }
    for (size_t i = 0; i < drop; ++i) dropped.push_back(std::move(spares_[i]));
    spares_.erase(spares_.begin(), spares_.begin() + long(drop));
  }
  std::vector<unsigned char>().swap(buffer);
}

void RingBuffer::DropSpare() {
  // Declared before the lock guard and so destroyed after it: the memory is freed once the lock is
  // released.
  std::vector<std::vector<unsigned char>> old;
  std::lock_guard<std::mutex> g(spareLock_);
  memory_ -= unsigned(spareBytes_);
  spareBytes_ = 0;
  spares_.swap(old);
}

size_t RingBuffer::SpareCapacity() const {
  std::lock_guard<std::mutex> g(spareLock_);
  return spareBytes_;
}

bool RingBuffer::TakeSpare(std::vector<unsigned char>& out, unsigned int length) {
  std::lock_guard<std::mutex> g(spareLock_);
  // The smallest that holds it with up to a quarter more: a much larger
  // spare waits for its size.
  size_t best = spares_.size();
  for (size_t i = 0; i < spares_.size(); ++i) {
    const size_t c = spares_[i].capacity();
    // For a length of 1000, capacities from 1000 to 1250 qualify, and of 1100 and 1240 the smaller
    // wins. Testing c < length first keeps the unsigned subtraction from wrapping.
    if (c < length || c - length > length / 4) continue;
    if (best == spares_.size() || c < spares_[best].capacity()) best = i;
  }
  if (best == spares_.size()) return false;
  const size_t c = spares_[best].capacity();
  // The spare leaves the memory count here; PutImpl adds the capacity again when the buffer
  // becomes an entry's store.
  memory_ -= unsigned(c);
  spareBytes_ -= c;
  out.swap(spares_[best]);
  out.clear();
  spares_.erase(spares_.begin() + long(best));
  return true;
}

// Frees everything and returns to the state before the first put. Neither writer nor reader may be
// active, and mbuf pointers obtained from Get become invalid.
void RingBuffer::Release() {
  DropSpare();
  if (block_) {
    delete[] block_;
    block_ = nullptr;
  }
  if (first_) {
    Header* h = first_;
    do {
      Header* n = h->next;
      delete h;
      h = n;
    } while (h != first_);
    first_ = nullptr;
  }
  write_.store(nullptr, std::memory_order_release);
  read_.store(nullptr, std::memory_order_release);
  wpos_.store(0, std::memory_order_release);
  rpos_.store(-1, std::memory_order_release);
  allocated_ = 0;
  memory_ = 0;
}

}  // namespace zelrtc
