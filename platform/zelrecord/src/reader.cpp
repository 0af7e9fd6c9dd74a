#include "reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelrecord {

void ReadLoss::add(int channel, uint32_t fileNo, uint64_t offset, int32_t from, int32_t to) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (from > to) std::swap(from, to);
  from = std::max(from, m_begin);
  to = std::min(to, m_end);
  if (from > to) return;  // outside the reader's range
  // A place counts once, however often a seek reads it again.
  if (m_places.size() < kMaxPlaces && !m_places.insert(std::make_tuple(channel, fileNo, offset)).second) return;
  ++m_damaged;
  // Merged into the stretches already known.
  auto it = m_spans.upper_bound(from);
  if (it != m_spans.begin() && std::prev(it)->second >= from - 1) --it;
  while (it != m_spans.end() && it->first <= to + 1) {
    from = std::min(from, it->first);
    to = std::max(to, it->second);
    it = m_spans.erase(it);
  }
  m_spans.emplace(from, to);
}

RecReadLoss ReadLoss::report() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  RecReadLoss r{};
  r.damagedPlaces = int32_t(std::min<size_t>(m_damaged, 0x7FFFFFFF));
  for (const auto& span : m_spans) {
    if (r.spans == 0) r.firstMissing = span.first;
    r.lastMissing = span.second;
    r.missingSeconds += span.second - span.first + 1;
    ++r.spans;
  }
  return r;
}

// Walks one channel's segments frame by frame. All offsets and lengths come
// from the card and are checked against the file size before a read. What
// cannot be read (a damaged record, a frame whose data fails its check, a
// frame file that is missing or cut short) goes into the loss record, and the
// walk goes on at the next record that can be read.
class ChannelCursor {
 public:
  ChannelCursor(const std::vector<CardSegment>* segments, int end, ReadLoss* loss)
      : m_segments(segments), m_end(end), m_loss(loss) {}
  ~ChannelCursor() { closeFile(); }

  // Positions on the key frame at or before t (see zelrecord.h). False on a
  // read error.
  bool position(int t) {
    m_havePeek = false;
    m_done = false;
    m_error = false;
    m_segIndex = 0;
    m_resyncFrom = INT32_MIN;
    m_lastGood = INT32_MIN;
    m_target = t;
    closeFile();
    while (m_segIndex < m_segments->size() && (*m_segments)[m_segIndex].entry.last < t) ++m_segIndex;
    if (enterSegment(INT32_MAX, false)) return fill();
    if (m_error) return false;
    m_done = true;
    return true;
  }

  bool done() const { return m_done; }
  bool error() const { return m_error; }
  const FrameRecord& peek() const { return m_peek; }
  // The peeked frame's bytes: in the read window or in m_data, unchanged
  // until the next advance() or position().
  const uint8_t* peekData() const { return m_peekData; }

  // Moves past the peeked frame. False on a read error.
  bool advance() {
    m_havePeek = false;
    return fill();
  }

 private:
  void closeFile() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_winLength = 0;
    m_winSize = kMinWindow;
    m_keys.clear();
    m_keysLoaded = false;
  }

  // Opens the first readable segment from m_segIndex that starts at or
  // before `until`, on its key frame at or before the walk's target (else its
  // first key frame). A walk that goes on into a segment starting after its
  // target (`walking`) reads it from its start, its first frame being its
  // first key frame: damage there is found and reported like anywhere else.
  // False when there is none (m_error tells a read error).
  bool enterSegment(int32_t until, bool walking) {
    for (; m_segIndex < m_segments->size(); ++m_segIndex) {
      const CardSegment& seg = (*m_segments)[m_segIndex];
      if (seg.entry.first > until) return false;
      if (seg.entry.last < m_target) continue;
      if (openSegment()) {
        uint64_t offset = kFileHeaderSize;
        const std::vector<KeyEntry>* keys = (walking && seg.entry.first > m_target) ? nullptr : &keyList();
        if (keys && !keys->empty()) {
          // Last key at or before the target, else the first key after it.
          auto it = std::upper_bound(keys->begin(), keys->end(), m_target,
                                     [](int v, const KeyEntry& k) { return v < k.showTime; });
          offset = (it == keys->begin()) ? keys->front().offset : std::prev(it)->offset;
        }
        m_offset = offset;
        m_lastGood = INT32_MIN;
        return true;
      }
      if (m_error) return false;
      segmentLost();
    }
    return false;
  }

  // The whole current segment could not be read.
  void segmentLost() {
    const CardSegment& seg = (*m_segments)[m_segIndex];
    m_loss->add(seg.channel, seg.entry.fileNo, 0, seg.entry.first, seg.entry.last);
  }

  // The next offset after `from` where a whole record starts, or 0 when none
  // is left in the file. A record is taken only when its magic, its header
  // check and its length all hold.
  uint64_t nextRecord(uint64_t from) {
    static const uint8_t magic[4] = {uint8_t(kFrameRecordMagic), uint8_t(kFrameRecordMagic >> 8),
                                     uint8_t(kFrameRecordMagic >> 16), uint8_t(kFrameRecordMagic >> 24)};
    std::vector<uint8_t> chunk(64 * 1024);
    uint64_t pos = from;
    while (pos + kFrameRecordSize <= m_fileSize) {
      const size_t want = size_t(std::min<uint64_t>(chunk.size(), m_fileSize - pos));
      if (!readAt(pos, chunk.data(), want)) return 0;
      for (size_t i = 0; i + 4 <= want; ++i) {
        if (std::memcmp(chunk.data() + i, magic, 4) != 0) continue;
        FrameRecord rec;
        if (readRecord(pos + i, &rec)) return pos + i;
        if (m_error) return 0;
      }
      if (want < 4) break;
      pos += want - 3;  // a magic across the chunk's edge is found in the next
    }
    return 0;
  }

  bool openSegment() {
    closeFile();
    const CardSegment& seg = (*m_segments)[m_segIndex];
    m_fd = ::open(seg.framePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return false;  // a missing frame file loses its segment only
    struct stat st {};
    uint8_t header[kFileHeaderSize];
    uint32_t version, ch, fileNo, r1, r2;
    if (::fstat(m_fd, &st) != 0 || !readAt(0, header, sizeof header) ||
        !decodeFileHeader(header, sizeof header, kFrameFileMagic, &version, &ch, &fileNo, &r1, &r2) ||
        version != kVersion || fileNo != seg.entry.fileNo || int(ch) != seg.channel) {
      closeFile();
      return false;
    }
    m_fileSize = uint64_t(st.st_size);
    return true;
  }

  bool readAt(uint64_t offset, void* buf, size_t length) {
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(m_fd, static_cast<uint8_t*>(buf) + done, length - done, off_t(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        m_error = true;
        return false;
      }
      if (n == 0) return false;
      done += size_t(n);
    }
    return true;
  }

  // [offset, offset + length) of the file through the read window, which the
  // walk refills in large sequential reads (growing from kMinWindow after a
  // seek to kMaxWindow while it reads on). Null when the file has fewer
  // bytes there, on a read error (m_error) or when the piece is larger than
  // the window.
  const uint8_t* view(uint64_t offset, size_t length) {
    if (offset >= m_winStart && offset - m_winStart <= m_winLength && length <= m_winLength - (offset - m_winStart))
      return m_window.data() + (offset - m_winStart);
    if (length > kMaxWindow || offset >= m_fileSize) return nullptr;
    // Reading on from the window's end is the walk going on: the window grows.
    if (m_winLength > 0 && offset >= m_winStart && offset <= m_winStart + m_winLength)
      m_winSize = std::min(kMaxWindow, m_winSize * 2);
    const size_t want = size_t(std::min<uint64_t>(std::max(m_winSize, length), m_fileSize - offset));
    if (m_window.size() < want) m_window.resize(want);
    m_winStart = offset;
    m_winLength = 0;
    while (m_winLength < want) {
      ssize_t n = ::pread(m_fd, m_window.data() + m_winLength, want - m_winLength, off_t(offset + m_winLength));
      if (n < 0) {
        if (errno == EINTR) continue;
        m_error = true;
        m_winLength = 0;
        return nullptr;
      }
      if (n == 0) break;
      m_winLength += size_t(n);
    }
    return length <= m_winLength ? m_window.data() : nullptr;
  }

  // Reads the frame record at `offset` into m_peek; false when none is there.
  // The walk (`sequential`) reads through the window; checks at scattered
  // places (the key list, a scan past damage) read just the record.
  bool readRecord(uint64_t offset, FrameRecord* rec, bool sequential = false) {
    if (offset < kFileHeaderSize || offset > m_fileSize || m_fileSize - offset < kFrameRecordSize)
      return false;
    uint8_t raw[kFrameRecordSize];
    if (sequential) {
      const uint8_t* p = view(offset, sizeof raw);
      if (!p) return false;
      std::memcpy(raw, p, sizeof raw);
    } else if (!readAt(offset, raw, sizeof raw)) {
      return false;
    }
    if (!decodeFrameRecord(raw, sizeof raw, rec)) return false;
    if (rec->type < 1 || rec->type > 3) return false;
    if (m_fileSize - offset - kFrameRecordSize < rec->length) return false;
    return true;
  }

  // True when the file ends in the record at `offset`: its header is cut, or
  // it is whole and its data runs past the file's end.
  bool recordBeingWritten(uint64_t offset) {
    const uint64_t left = m_fileSize - offset;
    if (left < kFrameRecordSize) return true;
    uint8_t raw[kFrameRecordSize];
    FrameRecord rec;
    return readAt(offset, raw, sizeof raw) && decodeFrameRecord(raw, sizeof raw, &rec) && rec.type >= 1 &&
           rec.type <= 3 && left - kFrameRecordSize < rec.length;
  }

  const std::vector<KeyEntry>& keyList() {
    if (m_keysLoaded) return m_keys;
    m_keysLoaded = true;
    const CardSegment& seg = (*m_segments)[m_segIndex];
    std::vector<uint8_t> bytes;
    bool ok = false;
    if (readWholeFile(seg.keyPath, kFileHeaderSize + size_t(seg.entry.frames + 1) * kKeyEntrySize,
                      &bytes)) {
      uint32_t version, fileNo, count, entrySize, r;
      if (decodeFileHeader(bytes.data(), bytes.size(), kKeyIndexMagic, &version, &fileNo, &count,
                           &entrySize, &r) &&
          version == kVersion && fileNo == seg.entry.fileNo && entrySize == kKeyEntrySize &&
          count <= (bytes.size() - kFileHeaderSize) / kKeyEntrySize) {
        ok = true;
        m_keys.resize(count);
        for (uint32_t i = 0; i < count && ok; ++i) {
          decodeKeyEntry(bytes.data() + kFileHeaderSize + size_t(i) * kKeyEntrySize, &m_keys[i]);
          FrameRecord rec;
          // Every entry must name a key frame record inside the file, in order.
          if (m_keys[i].offset >= m_fileSize || (i > 0 && m_keys[i].showTime < m_keys[i - 1].showTime))
            ok = false;
          else if (!readRecord(m_keys[i].offset, &rec) || !isKeyFrame(rec.type, rec.subType) ||
                   rec.showTime != m_keys[i].showTime)
            ok = false;
        }
      }
    }
    if (!ok) rebuildKeys();
    return m_keys;
  }

  // Scans the frame file for its key frames (index missing or damaged).
  void rebuildKeys() {
    m_keys.clear();
    uint64_t off = kFileHeaderSize;
    FrameRecord rec;
    for (;;) {
      if (!readRecord(off, &rec)) {
        if (m_error || off >= m_fileSize) return;
        off = nextRecord(off + 1);  // past a damaged record
        if (off == 0) return;
        continue;
      }
      if (isKeyFrame(rec.type, rec.subType) && (m_keys.empty() || rec.showTime >= m_keys.back().showTime))
        m_keys.push_back({rec.showTime, rec.frameNo, off, rec.timestamp});
      off += kFrameRecordSize + rec.length;
    }
  }

  // Loads the frame at m_offset, moving to later segments as needed.
  bool fill() {
    while (!m_done) {
      if (m_fd >= 0) {
        const CardSegment& seg = (*m_segments)[m_segIndex];
        FrameRecord rec;
        if (readRecord(m_offset, &rec, true)) {
          // The frame's bytes stay in the window where they were read; one
          // larger than the window is read on its own.
          const uint8_t* data = rec.length ? view(m_offset + kFrameRecordSize, rec.length) : m_data.data();
          if (!data) {
            if (m_error) return false;
            m_data.resize(rec.length);
            if (!readAt(m_offset + kFrameRecordSize, m_data.data(), rec.length)) return false;
            data = m_data.data();
          }
          const uint64_t at = m_offset;
          m_offset += kFrameRecordSize + rec.length;
          if (crc32(data, rec.length) != rec.dataCrc) {
            // Damaged data: this frame is lost, the next one follows.
            m_loss->add(seg.channel, seg.entry.fileNo, at, rec.showTime, rec.showTime);
            continue;
          }
          if (m_resyncFrom != INT32_MIN) {
            // The first record read past damage: what lay between is lost.
            m_loss->add(seg.channel, seg.entry.fileNo, m_resyncAt, m_resyncFrom, rec.showTime);
            m_resyncFrom = INT32_MIN;
          }
          if (rec.showTime > m_end) {
            closeFile();
            // A later segment that starts within the range is a second
            // recording of a stretch (the camera's clock was set back): it is
            // read too, from where the walk began.
            ++m_segIndex;
            if (enterSegment(m_end, true)) continue;
            if (m_error) return false;
            m_done = true;
            return true;
          }
          m_lastGood = rec.showTime;
          m_peek = rec;
          m_peekData = data;
          m_havePeek = true;
          return true;
        }
        if (m_error) return false;
        if (m_offset < m_fileSize && !seg.entry.closed && m_resyncFrom == INT32_MIN && recordBeingWritten(m_offset)) {
          // The live end of a segment still being written: the record the
          // camera is writing. No damage, nothing lost; the walk ends here.
          m_offset = m_fileSize;
        }
        if (m_offset < m_fileSize) {
          // A damaged record: the walk resumes at the next whole one.
          const uint64_t next = nextRecord(m_offset + 1);
          if (m_error) return false;
          if (m_resyncFrom == INT32_MIN) {
            m_resyncFrom = m_lastGood != INT32_MIN ? m_lastGood : seg.entry.first;
            m_resyncAt = m_offset;
          }
          if (next != 0) {
            m_offset = next;
            continue;
          }
        }
        // The end of the file. A closed segment that ends before its last
        // recorded frame was cut short.
        if (m_resyncFrom != INT32_MIN)
          m_loss->add(seg.channel, seg.entry.fileNo, m_resyncAt, m_resyncFrom, seg.entry.last);
        else if (seg.entry.closed && m_lastGood != INT32_MIN && m_lastGood < seg.entry.last)
          m_loss->add(seg.channel, seg.entry.fileNo, m_fileSize, m_lastGood + 1, seg.entry.last);
        m_resyncFrom = INT32_MIN;
        closeFile();
        ++m_segIndex;
      }
      // On into the next segment that starts within the range, the same way
      // as at the range's end above: a second recording of a stretch is read
      // from its key frame at or before the walk's target, not from its start.
      if (enterSegment(m_end, true)) continue;
      if (m_error) return false;
      m_done = true;
      return true;
    }
    return true;
  }

  const std::vector<CardSegment>* m_segments;
  int m_end;
  ReadLoss* m_loss;
  int32_t m_target = 0;              // the time the walk was positioned at
  int32_t m_lastGood = INT32_MIN;    // show time of the last good frame of this segment
  int32_t m_resyncFrom = INT32_MIN;  // set while damage is being skipped: the loss starts here
  uint64_t m_resyncAt = 0;           // where that damage starts
  size_t m_segIndex = 0;
  int m_fd = -1;
  uint64_t m_fileSize = 0;
  uint64_t m_offset = 0;
  bool m_keysLoaded = false;
  std::vector<KeyEntry> m_keys;
  bool m_havePeek = false;
  bool m_done = true;
  bool m_error = false;
  FrameRecord m_peek;
  const uint8_t* m_peekData = nullptr;
  std::vector<uint8_t> m_data;  // a frame larger than the window
  // The read window: m_winLength bytes of the file from m_winStart.
  static constexpr size_t kMinWindow = 256 * 1024;
  static constexpr size_t kMaxWindow = 4 * 1024 * 1024;
  std::vector<uint8_t> m_window;
  uint64_t m_winStart = 0;
  size_t m_winLength = 0;
  size_t m_winSize = kMinWindow;
};

Reader::Reader(std::shared_ptr<const Card> card, RecReaderHandle handle, int begin, int end,
               int channel, RecFrameCallback callback)
    : m_card(std::move(card)), m_handle(handle), m_begin(begin), m_end(end), m_callback(callback), m_loss(begin, end) {
  for (int c = 0; c < m_card->channels; ++c)
    if (channel < 0 || channel == c)
      m_cursors.push_back(std::make_unique<ChannelCursor>(&m_card->segments[size_t(c)], end, &m_loss));
}

RecReadLoss Reader::readLoss() const { return m_loss.report(); }

Reader::~Reader() {
  if (m_thread.joinable()) {
    if (std::this_thread::get_id() == m_thread.get_id())
      m_thread.detach();
    else
      m_thread.join();
  }
}

void Reader::start() {
  auto self = shared_from_this();
  std::lock_guard<std::mutex> lock(m_mutex);
  // The thread holds the reader alive, so a release from inside the callback
  // can return while the thread winds down on its own.
  m_thread = std::thread([self] { self->run(); });
  m_threadId = m_thread.get_id();
}

bool Reader::onDeliveryThread() const { return std::this_thread::get_id() == m_threadId; }

void Reader::waitIdleCallback(std::unique_lock<std::mutex>& lock) {
  if (onDeliveryThread()) return;
  m_cv.wait(lock, [this] { return !m_inCallback; });
}

void Reader::seek(int time) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_seekTarget = std::min(std::max(time, m_begin), m_end);
  m_seekPending = true;
  m_cv.notify_all();
  waitIdleCallback(lock);
}

void Reader::pause() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_paused = true;
  m_cv.notify_all();
  waitIdleCallback(lock);
}

void Reader::resume() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_paused = false;
  if (!m_positioned && !m_seekPending) {
    // Never positioned yet: start at the range's begin.
    m_seekTarget = m_begin;
    m_seekPending = true;
  }
  m_cv.notify_all();
}

void Reader::release() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_released = true;
  m_cv.notify_all();
  if (onDeliveryThread()) return;
  waitIdleCallback(lock);
  lock.unlock();
  if (m_thread.joinable()) m_thread.join();
}

void Reader::position(int t) {
  for (auto& c : m_cursors) c->position(t);
}

int Reader::next(RecFrameInfo* info, ChannelCursor** from) {
  ChannelCursor* best = nullptr;
  for (auto& c : m_cursors) {
    if (c->error()) return ZELREC_CB_READ_ERROR;
    if (c->done()) continue;
    if (!best) {
      best = c.get();
      continue;
    }
    const FrameRecord& a = c->peek();
    const FrameRecord& b = best->peek();
    if (a.showTime < b.showTime || (a.showTime == b.showTime && a.timestamp < b.timestamp)) best = c.get();
  }
  if (!best) return m_deliveredSinceSeek ? ZELREC_CB_END : ZELREC_CB_NO_DATA;
  const FrameRecord& r = best->peek();
  info->iFrameType = int8_t(r.type);
  info->iFrameSubType = r.subType;
  info->iFrameChnid = r.channel;
  info->reserved = 0;
  info->iFrameNo = int32_t(r.frameNo);
  info->iFrameLen = int32_t(r.length);
  info->iTimeStamp = r.timestamp;
  info->iShowTime = r.showTime;
  info->pFrameData = best->peekData();
  *from = best;
  return ZELREC_CB_FRAME;
}

void Reader::run() {
  // A delivered frame's bytes are the cursor's own: it moves past them only
  // after the callback has returned (the advance at the top of the loop).
  ChannelCursor* pending = nullptr;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_cv.wait(lock, [this] { return m_released || m_seekPending || (m_running && !m_paused); });
    if (m_released) break;
    bool doSeek = m_seekPending;
    int target = m_seekTarget;
    m_seekPending = false;
    lock.unlock();

    if (doSeek) {
      position(target);
      m_deliveredSinceSeek = false;
      pending = nullptr;
    } else if (pending) {
      pending->advance();
      pending = nullptr;
    }
    RecFrameInfo info{};
    ChannelCursor* from = nullptr;
    int status = next(&info, &from);

    lock.lock();
    if (doSeek) {
      m_running = true;
      m_positioned = true;
    }
    // A seek, pause or release that arrived while the frame was read wins: the
    // frame is not delivered now (a seek flushes what was read before it; a
    // paused reader delivers it after the resume, as the cursor still holds it).
    if (m_released) break;
    if (m_seekPending || m_paused) continue;
    pending = from;
    m_inCallback = true;
    lock.unlock();
    m_callback(m_handle, status == ZELREC_CB_FRAME ? &info : nullptr, status);
    lock.lock();
    m_inCallback = false;
    m_cv.notify_all();
    if (status == ZELREC_CB_FRAME) {
      m_deliveredSinceSeek = true;
    } else {
      m_running = false;  // wait for a seek or the release
      pending = nullptr;
    }
  }
  m_running = false;
}

}  // namespace zelrecord
