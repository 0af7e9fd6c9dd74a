#include "zelrecord/card_writer.h"

#include <cstring>
#include <ctime>
#include <unistd.h>

#include "format.h"
#include "os/data_root.h"
#include "zelrecord/zelrecord.h"

namespace zelrecord {

namespace {

// A card's folders are readable by the tools that scan it.
bool makeDirs(const std::string& path) { return os::makePath(path, 0755); }

// Writes `data` to `path` through a temporary file and a rename.
bool writeAtomically(const std::string& path, const std::vector<uint8_t>& data) {
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

CardWriter::CardWriter(std::string root, int channelCount, std::string deviceId)
    : m_root(std::move(root)), m_channelCount(channelCount), m_deviceId(std::move(deviceId)) {
  while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
}

CardWriter::~CardWriter() {
  for (auto& c : m_channels)
    if (c.frameFile) std::fclose(c.frameFile);
}

bool CardWriter::fail(const std::string& message) {
  m_error = message;
  return false;
}

std::string CardWriter::channelDir(int channel) const {
  return m_root + "/" + channelDirName(channel);
}

bool CardWriter::open() {
  if (m_channelCount != 1 && m_channelCount != 2) return fail("channel count must be 1 or 2");
  if (!makeDirs(m_root)) return fail("cannot create " + m_root);
  m_channels.assign(size_t(m_channelCount), Channel());
  for (int c = 0; c < m_channelCount; ++c)
    if (!makeDirs(channelDir(c))) return fail("cannot create " + channelDir(c));
  makeDirs(m_root + "/IPC_Log");
  m_open = true;
  // The root index says "formatting" until the first close, so a half-written
  // card is never taken for a ready one.
  if (!writeRoot(3)) return false;
  for (int c = 0; c < m_channelCount; ++c)
    if (!writeTable(c)) return false;
  return true;
}

bool CardWriter::beginSegment(int channel, int videoCodec, int audioCodec, uint16_t recordType) {
  if (!m_open) return fail("writer not open");
  if (channel < 0 || channel >= m_channelCount) return fail("no such channel");
  if (videoCodec != 1 && videoCodec != 2) return fail("video codec must be 1 or 2");
  Channel& ch = m_channels[size_t(channel)];
  if (ch.open && !endSegment(channel)) return false;
  Segment s;
  s.fileNo = m_nextFileNo++;
  s.type = recordType;
  s.video = uint8_t(videoCodec);
  s.audio = uint8_t(audioCodec);
  std::string path = channelDir(channel) + "/" + frameFileName(s.fileNo);
  ch.frameFile = std::fopen(path.c_str(), "wb");
  if (!ch.frameFile) return fail("cannot create " + path);
  uint8_t header[kFileHeaderSize];
  encodeFileHeader(kFrameFileMagic, uint32_t(channel), s.fileNo, 0, 0, header);
  if (std::fwrite(header, 1, sizeof header, ch.frameFile) != sizeof header)
    return fail("cannot write " + path);
  s.bytes = kFileHeaderSize;
  ch.keys.clear();
  ch.segments.push_back(s);
  ch.open = true;
  return true;
}

bool CardWriter::writeFrame(int channel, const WriterFrame& frame) {
  if (!m_open) return fail("writer not open");
  if (channel < 0 || channel >= m_channelCount) return fail("no such channel");
  Channel& ch = m_channels[size_t(channel)];
  if (!ch.open) return fail("no segment open");
  if (frame.length > ZELREC_MAX_FRAME_BYTES) return fail("frame too large");
  if (frame.frameType < 1 || frame.frameType > 3) return fail("bad frame type");
  Segment& s = ch.segments.back();
  if (s.frames > 0 && frame.showTime < s.last) return fail("show time runs backwards");
  FrameRecord r;
  r.type = uint8_t(frame.frameType);
  r.subType = uint8_t(frame.subType);
  r.channel = int8_t(channel);
  r.frameNo = ch.nextFrameNo++;
  r.length = frame.length;
  r.timestamp = frame.timestamp90k;
  r.showTime = frame.showTime;
  r.dataCrc = crc32(frame.data, frame.length);
  uint8_t rec[kFrameRecordSize];
  encodeFrameRecord(r, rec);
  uint64_t offset = s.bytes;
  if (std::fwrite(rec, 1, sizeof rec, ch.frameFile) != sizeof rec ||
      (frame.length && std::fwrite(frame.data, 1, frame.length, ch.frameFile) != frame.length))
    return fail("cannot write frame");
  s.bytes += kFrameRecordSize + frame.length;
  if (s.frames == 0) s.first = frame.showTime;
  s.last = frame.showTime;
  ++s.frames;
  if (isKeyFrame(frame.frameType, frame.subType)) {
    ++s.keys;
    ch.keys.push_back({frame.showTime, r.frameNo, offset, frame.timestamp90k});
  }
  return true;
}

bool CardWriter::endSegment(int channel) {
  if (channel < 0 || channel >= m_channelCount) return fail("no such channel");
  Channel& ch = m_channels[size_t(channel)];
  if (!ch.open) return true;
  Segment& s = ch.segments.back();
  bool ok = std::fflush(ch.frameFile) == 0;
  ok = std::fclose(ch.frameFile) == 0 && ok;
  ch.frameFile = nullptr;
  ch.open = false;
  if (!ok) return fail("cannot close frame file");
  std::vector<uint8_t> idx(kFileHeaderSize + ch.keys.size() * kKeyEntrySize);
  encodeFileHeader(kKeyIndexMagic, s.fileNo, uint32_t(ch.keys.size()), uint32_t(kKeyEntrySize), 0,
                   idx.data());
  for (size_t i = 0; i < ch.keys.size(); ++i) {
    zelrecord::KeyEntry k{ch.keys[i].showTime, ch.keys[i].frameNo, ch.keys[i].offset,
                          ch.keys[i].timestamp};
    encodeKeyEntry(k, idx.data() + kFileHeaderSize + i * kKeyEntrySize);
  }
  if (!writeAtomically(channelDir(channel) + "/" + keyIndexName(s.fileNo), idx))
    return fail("cannot write key index");
  s.closed = true;
  if (s.frames == 0) {
    // An empty segment is dropped with its files.
    std::remove((channelDir(channel) + "/" + frameFileName(s.fileNo)).c_str());
    std::remove((channelDir(channel) + "/" + keyIndexName(s.fileNo)).c_str());
    ch.segments.pop_back();
  }
  return writeTable(channel);
}

bool CardWriter::writeTable(int channel) {
  const Channel& ch = m_channels[size_t(channel)];
  std::vector<uint8_t> t(kFileHeaderSize + ch.segments.size() * kSegmentEntrySize);
  encodeFileHeader(kTableMagic, uint32_t(channel), uint32_t(ch.segments.size()),
                   uint32_t(kSegmentEntrySize), 0, t.data());
  for (size_t i = 0; i < ch.segments.size(); ++i) {
    const Segment& s = ch.segments[i];
    SegmentEntry e;
    e.fileNo = s.fileNo;
    e.first = s.first;
    e.last = s.last;
    e.type = s.type;
    e.video = s.video;
    e.audio = s.audio;
    e.frames = s.frames;
    e.keys = s.keys;
    e.fileBytes = s.bytes;
    e.closed = s.closed ? 1 : 0;
    encodeSegment(e, t.data() + kFileHeaderSize + i * kSegmentEntrySize);
  }
  if (!writeAtomically(channelDir(channel) + "/" + kTableName, t))
    return fail("cannot write segment table");
  return true;
}

bool CardWriter::writeRoot(uint32_t state) {
  RootIndex r;
  r.state = state;
  r.channels = uint32_t(m_channelCount);
  r.created = int64_t(std::time(nullptr));
  std::strncpy(r.deviceId, m_deviceId.c_str(), sizeof(r.deviceId) - 1);
  std::vector<uint8_t> b(kRootSize);
  encodeRoot(r, b.data());
  if (!writeAtomically(m_root + "/" + kRootName, b)) return fail("cannot write root index");
  return true;
}

bool CardWriter::close() {
  if (!m_open) return fail("writer not open");
  for (int c = 0; c < m_channelCount; ++c)
    if (!endSegment(c)) return false;
  if (!writeRoot(1)) return false;
  m_open = false;
  return true;
}

bool CardWriter::setState(uint32_t state) {
  if (m_channels.empty()) m_channels.assign(size_t(m_channelCount), Channel());
  return writeRoot(state);
}

bool CardWriter::setFormattingMarker(bool present) {
  std::string path = m_root + "/" + kFormatMarkerName;
  if (!present) {
    std::remove(path.c_str());
    return true;
  }
  if (!writeAtomically(path, {})) return fail("cannot write formatting marker");
  return true;
}

}  // namespace zelrecord
