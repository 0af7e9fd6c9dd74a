// The RecLib functions: one card per process, readers by handle.
#include <climits>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "card.h"
#include "reader.h"
#include "zelrecord/zelrecord.h"

using zelrecord::Card;
using zelrecord::Reader;

namespace {

// State shared by the RecLib calls, guarded by mutex. Handles count up from 1 and are not reused,
// so a released one is no longer found in readers. A failed load leaves its status here but no
// card.
struct Library {
  std::mutex mutex;
  std::shared_ptr<const Card> card;  // null before init
  int status = ZELREC_STATUS_UNINIT;
  uintptr_t nextHandle = 1;
  std::map<uintptr_t, std::shared_ptr<Reader>> readers;
};

Library& lib() {
  static Library* l = new Library;  // lives to the end of the process
  return *l;
}

// The returned shared_ptr keeps the reader alive after the lock is gone, even if another thread
// releases the handle meanwhile.
std::shared_ptr<Reader> takeReader(RecReaderHandle h, bool remove) {
  Library& L = lib();
  std::lock_guard<std::mutex> lock(L.mutex);
  auto it = L.readers.find(reinterpret_cast<uintptr_t>(h));
  if (it == L.readers.end()) return nullptr;
  std::shared_ptr<Reader> r = it->second;
  if (remove) L.readers.erase(it);
  return r;
}

void releaseAll() {
  std::map<uintptr_t, std::shared_ptr<Reader>> readers;
  {
    std::lock_guard<std::mutex> lock(lib().mutex);
    readers.swap(lib().readers);
  }
  // Done outside the lock: release() waits for a running callback, and a callback that calls into
  // the library needs the same mutex, so holding it here would deadlock.
  for (auto& r : readers) r.second->release();
}

// Local midnight of a date, or -1 for an invalid date.
bool localDay(int year, int month, int day, int64_t* start, int64_t* end) {
  if (year < 1970 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // -1 lets mktime decide whether daylight saving applies. The end gets its own mktime instead of
  // start plus 86399, as a day with a clock change can last 23 or 25 hours.
  tm.tm_isdst = -1;
  std::time_t s = std::mktime(&tm);
  if (s == -1 || tm.tm_mon != month - 1) return false;  // day beyond the month's end
  std::tm e{};
  e.tm_year = year - 1900;
  e.tm_mon = month - 1;
  e.tm_mday = day;
  e.tm_hour = 23;
  e.tm_min = 59;
  e.tm_sec = 59;
  e.tm_isdst = -1;
  std::time_t t = std::mktime(&e);
  *start = s;
  *end = t;
  return true;
}

}  // namespace

extern "C" {

int RecLibInit(const char* path, int flags) {
  (void)flags;
  // Readers of the previous card are released first; the new card is then loaded without holding
  // the mutex.
  RecLibUninit();
  if (!path || !*path) {
    std::lock_guard<std::mutex> lock(lib().mutex);
    lib().status = ZELREC_STATUS_NO_DATA;
    return -1;
  }
  std::shared_ptr<Card> card = zelrecord::loadCard(path);
  std::lock_guard<std::mutex> lock(lib().mutex);
  lib().status = card->status;
  lib().card = card->status == ZELREC_STATUS_READY ? std::shared_ptr<const Card>(card) : nullptr;
  return card->status == ZELREC_STATUS_READY ? 0 : -1;
}

int RecLibGetStatus(int* status, int* channels, int* segments, int* version) {
  std::lock_guard<std::mutex> lock(lib().mutex);
  const Card* c = lib().card.get();
  if (status) *status = lib().status;
  if (channels) *channels = c ? c->channels : 0;
  if (segments) *segments = c ? int(c->segmentCount()) : 0;
  if (version) *version = c ? c->version : 0;
  return 0;
}

int RecLibIsDualChannel(void) {
  std::lock_guard<std::mutex> lock(lib().mutex);
  return lib().card && lib().card->channels == 2 ? 1 : 0;
}

int RecLibUninit(void) {
  releaseAll();
  std::lock_guard<std::mutex> lock(lib().mutex);
  lib().card.reset();
  lib().status = ZELREC_STATUS_UNINIT;
  return 0;
}

int RecLibQueryMonth(int year, int month, int* mask) {
  if (mask) *mask = 0;
  if (!mask) return -1;
  std::shared_ptr<const Card> card;
  {
    std::lock_guard<std::mutex> lock(lib().mutex);
    card = lib().card;
  }
  if (!card) return -1;
  int64_t first, dummy;
  if (!localDay(year, month, 1, &first, &dummy)) return -1;
  uint32_t bits = 0;
  for (int d = 1; d <= 31; ++d) {
    int64_t s, e;
    // mktime turns 31 April into 1 May, which localDay rejects, so the loop ends after day 30.
    if (!localDay(year, month, d, &s, &e)) break;
    for (const auto& ch : card->segments) {
      for (const auto& seg : ch) {
        // Overlap of two inclusive ranges. A recording from 23:50 on the 3rd to 00:10 on the 4th
        // sets bits 2 and 3, a mask of 12.
        if (seg.entry.first <= e && seg.entry.last >= s) {
          bits |= 1u << (d - 1);
          break;
        }
      }
      if (bits & (1u << (d - 1))) break;
    }
  }
  *mask = int(bits);
  return 0;
}

int RecLibQueryDay(int channel, int year, int month, int day, int typeMask, RecSegInfo** head,
                   int* count) {
  if (head) *head = nullptr;
  if (count) *count = 0;
  if (!head || !count) return -1;
  std::shared_ptr<const Card> card;
  {
    std::lock_guard<std::mutex> lock(lib().mutex);
    card = lib().card;
  }
  if (!card || channel < 0 || channel >= card->channels) return -1;
  int64_t s, e;
  if (!localDay(year, month, day, &s, &e)) return -1;
  RecSegInfo* chain = nullptr;
  int n = 0;
  // Built oldest to newest by pushing at the front: the chain is newest first.
  for (const auto& seg : card->segments[size_t(channel)]) {
    if (seg.entry.first > e || seg.entry.last < s) continue;
    // -1 takes every type; otherwise one shared bit is enough, and a segment of type 0 is left
    // out.
    if (typeMask != -1 && (seg.entry.type & uint32_t(typeMask)) == 0) continue;
    RecSegInfo* node = new (std::nothrow) RecSegInfo;
    if (!node) break;
    // Clipped to the day. After the overlap test the result lies within the segment's own range,
    // so the 32-bit cast loses nothing.
    node->iStartTime = int32_t(seg.entry.first < s ? s : seg.entry.first);
    node->iEndTime = int32_t(seg.entry.last > e ? e : seg.entry.last);
    // Channel 0 uses the low 16 bits and channel 1 the high ones: type 2 on channel 1 becomes
    // 0x20000.
    node->iRecordType = uint32_t(seg.entry.type) << (16 * channel);
    node->pNext = chain;
    chain = node;
    ++n;
  }
  *head = chain;
  *count = n;
  return 0;
}

void RecLibFreeSegments(RecSegInfo* head) {
  while (head) {
    RecSegInfo* next = head->pNext;
    delete head;
    head = next;
  }
}

// Channel -1 reads all channels, merged by show time. Nothing is delivered until the first
// RecLibSeek or RecLibResume.
RecReaderHandle RecLibOpenReader(int begin, int end, int channel, RecFrameCallback callback) {
  if (!callback || begin > end) return nullptr;
  Library& L = lib();
  std::shared_ptr<Reader> reader;
  RecReaderHandle handle;
  {
    std::lock_guard<std::mutex> lock(L.mutex);
    if (!L.card || channel < -1 || channel >= L.card->channels) return nullptr;
    uintptr_t id = L.nextHandle++;
    handle = reinterpret_cast<RecReaderHandle>(id);
    reader = std::make_shared<Reader>(L.card, handle, begin, end, channel, callback);
    L.readers[id] = reader;
    // Started under the same lock that registered it, so no other call can find the reader before
    // its thread exists.
    reader->start();
  }
  return handle;
}

int RecLibGetStreamInfo(int channel, int time, int* videoCodec, int* audioCodec) {
  std::shared_ptr<const Card> card;
  {
    std::lock_guard<std::mutex> lock(lib().mutex);
    card = lib().card;
  }
  if (!card || channel < 0 || channel >= card->channels) return -1;
  for (const auto& seg : card->segments[size_t(channel)]) {
    // The first segment in list order that ends at or after time wins. In a gap that is the next
    // recording: with 100 to 200 and 300 to 400, time 250 gives the second.
    if (seg.entry.last < time) continue;
    if (videoCodec) *videoCodec = seg.entry.video;
    if (audioCodec) *audioCodec = seg.entry.audio;
    return 0;
  }
  return -1;
}

int RecLibGetReadLoss(RecReaderHandle handle, RecReadLoss* loss) {
  if (!loss) return -1;
  auto r = takeReader(handle, false);
  if (!r) return -1;
  *loss = r->readLoss();
  return 0;
}

int RecLibSeek(RecReaderHandle handle, int time) {
  auto r = takeReader(handle, false);
  if (!r) return -1;
  // The reader clamps time to its own range. The call waits for a running callback to end, unless
  // it is made from that callback.
  r->seek(time);
  return 0;
}

int RecLibPause(RecReaderHandle handle) {
  auto r = takeReader(handle, false);
  if (!r) return -1;
  r->pause();
  return 0;
}

int RecLibResume(RecReaderHandle handle) {
  auto r = takeReader(handle, false);
  if (!r) return -1;
  r->resume();
  return 0;
}

int RecLibReleaseReader(RecReaderHandle handle) {
  // Taken out of the map first, so a second release of the handle returns -1. release() then joins
  // the delivery thread, except when called from inside the callback.
  auto r = takeReader(handle, true);
  if (!r) return -1;
  r->release();
  return 0;
}

}  // extern "C"
