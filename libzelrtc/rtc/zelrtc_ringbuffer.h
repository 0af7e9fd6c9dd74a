#pragma once
// The send queue of a connection: the host's threads put media frames and
// data messages in, the engine thread takes them out one at a time.
//
// One writer and one reader at a time, no lock between them (writers are
// serialised by the engine's connection lock). Entries are published with
// release stores of their valid flag and of the write position.
//
// count 1 selects the contiguous mode (one block of `size` bytes holding a
// header plus payload per record); any other count the list mode (a circle
// of `count` entries whose payload buffers start at `size` bytes). Nothing is
// allocated before the first put.

#include <re.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zelrtc_filling_bytes.h"

namespace zelrtc {

class RingBuffer {
 public:
  enum { kKindData = 5 };

  RingBuffer(unsigned int count, unsigned int size, unsigned int spaceThreshold);
  ~RingBuffer();
  RingBuffer(const RingBuffer&) = delete;
  RingBuffer& operator=(const RingBuffer&) = delete;

  // 0 queued, 1 full, -1 bad arguments.
  int Put(const unsigned char* data, unsigned int length, const char* dataStreamId, int kind,
          unsigned char messageType, unsigned short a, unsigned short b, unsigned int timestamp,
          const char* mediaStreamId);
  // List mode: queues an entry of length bytes that the caller copies in
  // after this returns (FillingBytes::Append), while the reader may take the
  // entry already: its buffer comes from the spares or is new. result: 0
  // queued, 1 full, -1 bad arguments or the contiguous mode (nullptr then).
  // pieceGap: bytes left free before each pieceSize bytes of the message
  // (FillingBytes).
  std::shared_ptr<FillingBytes> PutFilling(unsigned int length, const char* dataStreamId,
                                           int kind, unsigned char messageType, int& result,
                                           unsigned int pieceGap = 0, unsigned int pieceSize = 0);
  // Payload = prefix + data + suffix; a and b record the prefix and suffix lengths.
  int PutEx(const unsigned char* data, unsigned int length, const char* dataStreamId, int kind,
            unsigned char messageType, const unsigned char* prefix, unsigned short prefixLength,
            const unsigned char* suffix, unsigned short suffixLength, unsigned int timestamp,
            const char* mediaStreamId);
  // 1 when the read position moved on to a further entry, else 0. *buffer is
  // set only when an entry not yet taken was handed out; it stays valid until
  // that entry is written again or the ring is released. With bytes given,
  // the payload of an entry handed out is put there instead: in the list mode
  // the entry's own buffer is taken over (no copy; the entry gets the vector's
  // old one), in the contiguous mode it is copied. *buffer then gives only
  // the payload's length (pos and end), not its bytes. An entry put with
  // PutFilling is handed out through filling (bytes left empty); a reader
  // of a ring that has such entries passes it.
  int Get(struct mbuf** buffer, int& kind, unsigned char& messageType, unsigned short& a,
          unsigned short& b, unsigned int& timestamp, std::string& mediaStreamId,
          std::string& dataStreamId, std::vector<unsigned char>* bytes = nullptr,
          std::shared_ptr<FillingBytes>* filling = nullptr);
  // Get for a reader that wants the next entry now: the entry under the
  // read position may be one taken before (it stays there until a newer
  // one is put), and then the read position moves on and the entry behind
  // it is handed out in the same call, not on the reader's next turn.
  // buffer must not be null; its result is Get's.
  int Take(struct mbuf** buffer, int& kind, unsigned char& messageType, unsigned short& a,
           unsigned short& b, unsigned int& timestamp, std::string& mediaStreamId,
           std::string& dataStreamId, std::vector<unsigned char>* bytes = nullptr,
           std::shared_ptr<FillingBytes>* filling = nullptr);

  // A buffer of a large message (kSpareMinimum bytes or more: a message the
  // reliable sender does not copy) the reader took over with Get and is done
  // with: kept as a spare, which the list
  // mode's writer takes for a later entry of about that size instead of new
  // memory, so that copying a large message in costs no page fault per page
  // (and the reader frees no buffer per message). The newest kMaxSpares are
  // kept, and beyond the newest no more than kSpareBytes in all: a host that
  // queues several large messages at once finds a buffer for each. buffer is
  // left empty. Any thread.
  void GiveBack(std::vector<unsigned char>& buffer);
  static constexpr size_t kSpareMinimum = 256u << 10;
  static constexpr size_t kMaxSpares = 8;
  static constexpr size_t kSpareBytes = 16u << 20;
  // Frees the spares (the connection went idle). Any thread.
  void DropSpare();
  // Bytes held by the spares.
  size_t SpareCapacity() const;

  bool IsFull(unsigned int length) const;
  bool IsReadPending() const;
  unsigned int GetPendingLength() const;
  double CurrentCacheLevel() const;
  void Reset();
  void Skip(const char* mediaStreamId);
  void Skip(bool (*predicate)(int kind, void* arg), void* arg);
  void Release();

  unsigned int Allocated() const { return allocated_; }
  unsigned int Memory() const { return memory_.load(std::memory_order_relaxed); }

  // Size of the in-memory record header (contiguous mode).
  static unsigned int HeaderSize();

 private:
  friend struct RingBufferTestAccess;
  struct Header;
  void OnceInit();
  void AppendBuffer(unsigned int count, unsigned int size);
  void MarkTurnAround();
  // List mode: the entry to write next, or nullptr when the ring is full.
  Header* WritableEntry();
  void Publish(Header* w, unsigned int length, const char* dataStreamId, int kind,
               unsigned char messageType, unsigned short a, unsigned short b,
               unsigned int timestamp, const char* mediaStreamId);
  int PutImpl(const unsigned char* const* parts, const unsigned int* lengths, int nparts,
              const char* dataStreamId, int kind, unsigned char messageType, unsigned short a,
              unsigned short b, unsigned int timestamp, const char* mediaStreamId);
  static void FillHeader(Header* h, const char* dataStreamId, int kind, unsigned char messageType,
                         unsigned short a, unsigned short b, unsigned int timestamp,
                         const char* mediaStreamId);
  Header* At(int64_t off) const;
  // Contiguous mode: the record after r as Get would move (or -1).
  int64_t NextRecord(int64_t r) const;
  template <typename F>
  void ForWaiting(F f) const;

  unsigned int count_;
  unsigned int size_;
  unsigned int threshold_;
  bool contiguous_;
  unsigned int allocated_ = 0;
  std::atomic<unsigned int> memory_{0};  // the writer and the reader (a take-over) change it

  // list mode
  std::atomic<Header*> write_{nullptr};
  std::atomic<Header*> read_{nullptr};
  Header* first_ = nullptr;

  // The spare buffers (GiveBack), oldest first, counted in memory_ while
  // held here.
  mutable std::mutex spareLock_;
  std::vector<std::vector<unsigned char>> spares_;
  size_t spareBytes_ = 0;
  // Moves a spare into out when it holds length bytes without much to spare.
  bool TakeSpare(std::vector<unsigned char>& out, unsigned int length);

  // contiguous mode
  unsigned char* block_ = nullptr;
  std::atomic<int64_t> wpos_{0};
  std::atomic<int64_t> rpos_{-1};
};

}  // namespace zelrtc
