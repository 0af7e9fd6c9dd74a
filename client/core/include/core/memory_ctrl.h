#pragma once
// CMemoryCtrl: the process-wide pool of raw memory blocks for large, short-lived
// buffers (decoded pictures, snapshot pictures, log lines).
//
// Blocks are rounded up to multiples of 64 bytes. A freed block goes to a free
// list keyed by size and is handed out again to a later request of at least half
// its size (the smallest free block that is large enough; among equal sizes the
// one freed first).
//
// Beyond the plain pool:
// - a length below 0, or one whose rounded size exceeds maxBlockSize(), is
//   refused with a null result (and a log line);
// - giving a block back that is already free is ignored (logged), so a double
//   free can never hand one block out twice;
// - the free list holds at most freeListCap() bytes: when a freed block would
//   exceed that, free blocks are returned to the system, largest first, so a
//   change of picture size does not strand memory for the life of the process;
// - a block returned to the system (too large for the free list, or trimmed
//   from it) is remembered as retired until the system hands that address to
//   this pool again: giving it back a second time is ignored (logged) instead
//   of reaching the system's free twice, and reallocMem refuses it. The most
//   recent kRetiredCap addresses are remembered.
#include <QMutex>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_set>

class CMemoryCtrl : public QObject {
  Q_OBJECT
 public:
  static constexpr int64_t kDefaultFreeListCap = 256LL * 1024 * 1024;
  static constexpr int64_t kMaxBlockSize = 1LL << 30;
  static constexpr size_t kRetiredCap = 65536;

  CMemoryCtrl();
  ~CMemoryCtrl() override;

  // The process-wide pool, created on first use (thread-safe) and kept until exit.
  static CMemoryCtrl* getInstance();

  // A block of at least len bytes whose first len bytes are zero; null when len is
  // out of range or the system allocator fails.
  char* allocMem(int len);
  // The same block without clearing: its contents are whatever it held before.
  // For callers that write every byte they later read (a picture copied over
  // a block the size of the picture need not be zeroed first).
  char* allocMemUncleared(int len);
  // Gives a block back; null is ignored; a block that did not come from this
  // pool goes to the system's free; a block that is already free is ignored.
  void freeMem(void* p);
  // A block of at least len bytes holding the old contents; see the header notes.
  char* reallocMem(char* p, int len);

  // The rounded size for a request: a multiple of 64; -1 when len is out of range.
  static int64_t roundedSize(int64_t len);

  // Statistics and limits.
  int64_t bytesHeld() const;      // bytes of the blocks held now (in use and free)
  int64_t freeBytes() const;      // bytes on the free list
  int freeBlockCount() const;
  int64_t freeListCap() const;
  void setFreeListCap(int64_t bytes);
  // Returns every free block to the system (the blocks in use stay); the
  // bytes given back. For a moment when the buffers will not be wanted again
  // soon, as when every live stream stopped.
  int64_t releaseFreeBlocks();
  void setMaxBlockSize(int64_t bytes);
  // The recorded (rounded) size of a block of this pool, 0 for another pointer.
  int64_t blockSize(const void* p) const;

 private:
  friend struct CMemoryCtrlTestAccess;
  char* takeBlock(int len);

  struct Block {
    int64_t size = 0;
    bool free = false;
    std::multimap<int64_t, char*>::iterator freeIt;
  };

  void trimFreeListLocked(int64_t incoming, std::multimap<int64_t, char*>* released);
  // Records blocks about to go back to the system (under the lock).
  void retireLocked(const std::multimap<int64_t, char*>& released);

  mutable QMutex m_mutex;
  int64_t m_totalMemSize = 0;
  int64_t m_bytesHeld = 0;
  int64_t m_freeBytes = 0;
  int64_t m_freeListCap = kDefaultFreeListCap;
  std::atomic<int64_t> m_maxBlockSize{kMaxBlockSize};
  std::map<char*, Block> m_blocks;
  std::multimap<int64_t, char*> m_free;
  std::unordered_set<const char*> m_retired;
  std::deque<const char*> m_retiredOrder;
};
