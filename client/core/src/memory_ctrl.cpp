#include "core/memory_ctrl.h"

#include "core/log_writer.h"

#include <QMutexLocker>
#include <cstdlib>
#include <cstring>
#include <exception>

CMemoryCtrl::CMemoryCtrl() = default;

CMemoryCtrl::~CMemoryCtrl() {
  QMutexLocker lock(&m_mutex);
  for (auto& b : m_blocks) std::free(b.first);
  m_blocks.clear();
  m_free.clear();
}

CMemoryCtrl* CMemoryCtrl::getInstance() {
  // Kept until exit on purpose: log lines written from static destructors must
  // still find their pool.
  static CMemoryCtrl* instance = new CMemoryCtrl;
  return instance;
}

int64_t CMemoryCtrl::roundedSize(int64_t len) {
  if (len < 0) return -1;
  if (len % 64 == 0) return len;
  return (len / 64 + 1) * 64;
}

char* CMemoryCtrl::allocMem(int len) {
  char* block = takeBlock(len);
  if (block && len > 0) std::memset(block, 0, static_cast<size_t>(len));
  return block;
}

char* CMemoryCtrl::allocMemUncleared(int len) { return takeBlock(len); }

char* CMemoryCtrl::takeBlock(int len) {
  const int64_t size = roundedSize(len);
  if (size < 0 || size > m_maxBlockSize.load(std::memory_order_relaxed)) {
    writeLog(0, "allocMem refused length %d", len);
    return nullptr;
  }

  char* block = nullptr;
  {
    QMutexLocker lock(&m_mutex);
    auto it = m_free.lower_bound(size);
    if (it != m_free.end() && it->first <= 2 * size) {
      block = it->second;
      m_freeBytes -= it->first;
      m_free.erase(it);
      auto b = m_blocks.find(block);
      if (b != m_blocks.end()) {
        b->second.free = false;
        b->second.freeIt = m_free.end();
      }
    }
  }
  if (block) return block;

  block = static_cast<char*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
  if (!block) {
    int total;
    {
      QMutexLocker lock(&m_mutex);
      total = static_cast<int>(m_totalMemSize);
    }
    writeLog(0, "malloc error %d,totalMemSize=%d", static_cast<int>(size), total);
    return nullptr;
  }
  const char* failure = nullptr;
  int total = 0;
  {
    QMutexLocker lock(&m_mutex);
    m_totalMemSize += size;
    // The system gave this address out again: it is a live block of ours now.
    m_retired.erase(block);
    try {
      Block info;
      info.size = size;
      info.freeIt = m_free.end();
      m_blocks.emplace(block, info);
      m_bytesHeld += size;
    } catch (const std::exception& e) {
      failure = e.what();
      total = static_cast<int>(m_totalMemSize);
    }
  }
  if (failure) writeLog(0, "malloc error:exception=%s,totalMemSize=%d", failure, total);
  return block;
}

void CMemoryCtrl::trimFreeListLocked(int64_t incoming, std::multimap<int64_t, char*>* released) {
  while (!m_free.empty() && m_freeBytes + incoming > m_freeListCap) {
    auto last = std::prev(m_free.end());  // the largest free block
    char* p = last->second;
    m_freeBytes -= last->first;
    m_bytesHeld -= last->first;
    released->emplace(last->first, p);
    m_free.erase(last);
    m_blocks.erase(p);
  }
}

void CMemoryCtrl::retireLocked(const std::multimap<int64_t, char*>& released) {
  for (const auto& r : released) {
    if (!m_retired.insert(r.second).second) continue;
    m_retiredOrder.push_back(r.second);
  }
  while (m_retiredOrder.size() > kRetiredCap) {
    m_retired.erase(m_retiredOrder.front());
    m_retiredOrder.pop_front();
  }
}

void CMemoryCtrl::freeMem(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p);
  bool doubleFree = false;
  std::multimap<int64_t, char*> released;
  {
    QMutexLocker lock(&m_mutex);
    auto it = m_blocks.find(block);
    if (it == m_blocks.end()) {
      if (m_retired.count(block)) {
        doubleFree = true;
      } else {
        lock.unlock();
        std::free(block);
        return;
      }
    } else {
      Block& b = it->second;
      if (b.free) {
        doubleFree = true;
      } else if (b.size > m_freeListCap) {
        // Larger than the whole free list may hold: back to the system at once.
        m_bytesHeld -= b.size;
        released.emplace(b.size, block);
        m_blocks.erase(it);
      } else {
        const int64_t size = b.size;
        trimFreeListLocked(size, &released);
        auto again = m_blocks.find(block);
        again->second.free = true;
        again->second.freeIt = m_free.emplace(size, block);
        m_freeBytes += size;
      }
    }
    retireLocked(released);
  }
  for (auto& r : released) std::free(r.second);
  if (doubleFree) writeLog(0, "freeMem: block %p is already free, ignored", p);
}

char* CMemoryCtrl::reallocMem(char* p, int len) {
  if (!p) return allocMem(len);
  int64_t recorded = 0;
  bool known = false;
  bool isFree = false;
  {
    QMutexLocker lock(&m_mutex);
    auto it = m_blocks.find(p);
    if (it != m_blocks.end()) {
      known = true;
      isFree = it->second.free;
      recorded = it->second.size;
    } else if (m_retired.count(p)) {
      isFree = known = true;
    }
  }
  if (len < 0) return nullptr;
  if (!known) return static_cast<char*>(std::realloc(p, static_cast<size_t>(len)));
  if (isFree) {
    writeLog(0, "reallocMem: block %p is free, refused", static_cast<void*>(p));
    return nullptr;
  }
  if (recorded >= len) return p;
  char* q = allocMem(len);
  if (q) std::memcpy(q, p, static_cast<size_t>(recorded));
  freeMem(p);
  return q;
}

int64_t CMemoryCtrl::bytesHeld() const {
  QMutexLocker lock(&m_mutex);
  return m_bytesHeld;
}
int64_t CMemoryCtrl::freeBytes() const {
  QMutexLocker lock(&m_mutex);
  return m_freeBytes;
}
int CMemoryCtrl::freeBlockCount() const {
  QMutexLocker lock(&m_mutex);
  return static_cast<int>(m_free.size());
}
int64_t CMemoryCtrl::freeListCap() const {
  QMutexLocker lock(&m_mutex);
  return m_freeListCap;
}
void CMemoryCtrl::setFreeListCap(int64_t bytes) {
  std::multimap<int64_t, char*> released;
  {
    QMutexLocker lock(&m_mutex);
    m_freeListCap = bytes < 0 ? 0 : bytes;
    trimFreeListLocked(0, &released);
    retireLocked(released);
  }
  for (auto& r : released) std::free(r.second);
}
int64_t CMemoryCtrl::releaseFreeBlocks() {
  std::multimap<int64_t, char*> released;
  int64_t bytes = 0;
  {
    QMutexLocker lock(&m_mutex);
    bytes = m_freeBytes;
    const int64_t cap = m_freeListCap;
    m_freeListCap = 0;
    trimFreeListLocked(0, &released);
    m_freeListCap = cap;
    retireLocked(released);
  }
  for (auto& r : released) std::free(r.second);
  return bytes;
}

void CMemoryCtrl::setMaxBlockSize(int64_t bytes) { m_maxBlockSize.store(bytes); }
int64_t CMemoryCtrl::blockSize(const void* p) const {
  QMutexLocker lock(&m_mutex);
  auto it = m_blocks.find(const_cast<char*>(static_cast<const char*>(p)));
  return it == m_blocks.end() ? 0 : it->second.size;
}
