/*
 * Writes a card whose root index is marked ready as the last step. open() makes the folders, then
 * writes the root index with state 3 and an empty table per channel. Frames go straight into the
 * segment's frame file while key-frame positions collect in memory; endSegment() writes those as
 * the index and then the channel's table, and close() sets state 1. Folders are held as
 * descriptors and files are reached by name from them. m_made keeps the identity of files made
 * here, which writeFile() and removeOwnFile() consult before they touch an existing name.
 */
#include "zelrecord/card_writer.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "format.h"
#include "os/data_root.h"
#include "os/own_files.h"
#include "zelrecord/zelrecord.h"

namespace zelrecord {

namespace {

namespace own = os::ownfiles;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The one name asked, never another.
own::NameFor exactly(const std::string& name) {
  const QString n = q(name);
  return [n](int i) { return i == 1 ? n : QString(); };
}

// The folder name of the folder at: never through a link, never into another
// mount; made (0755: the tools that scan a card read it) when create and
// missing. -1 and *why on failure.
int folderIn(int at, const std::string& name, bool create, std::string* why) {
  int error = 0;
  own::Fd fd = own::openFolderIn(at, q(name), &error);
  if (!fd.ok() && error == ENOENT && create) {
    // EEXIST is accepted because the folder may have appeared since the first try; the second
    // openFolderIn decides whether what is there can be used.
    if (::mkdirat(at, name.c_str(), 0755) != 0 && errno != EEXIST) {
      *why = own::errorText(errno).toStdString();
      return -1;
    }
    fd = own::openFolderIn(at, q(name), &error);
  }
  if (!fd.ok()) {
    *why = own::errorText(error).toStdString();
    return -1;
  }
  return ::dup(fd.get());
}

// What is at a name that the writer did not make, for its message.
std::string takenBy(int at, const std::string& name) {
  struct stat st {};
  if (!own::statIn(at, q(name), &st)) return std::string();
  return "a " + own::kindOf(st.st_mode).toStdString() + " that is not this writer's is at its name; it is left as it is";
}

}  // namespace

bool CardWriter::openRoot(bool create) {
  if (m_rootFd >= 0) return true;
  if (create && !os::makePath(m_root, 0755)) return fail("cannot create " + m_root);
  int error = 0;
  own::Fd root = own::openFolder(q(m_root), &error);
  if (!root.ok()) return fail("cannot open " + m_root + ": " + own::errorText(error).toStdString());
  m_rootFd = ::dup(root.get());
  if (m_rootFd < 0) return fail("cannot open " + m_root + ": " + own::errorText(errno).toStdString());
  return true;
}

bool CardWriter::remember(int at, const std::string& path, const std::string& name, dev_t dev, ino_t ino) {
  // Closes the descriptor of an earlier entry, which overwriting the map value would leak. After a
  // failure below, the path therefore counts as not made by this writer.
  forget(path);
  // O_PATH with O_NOFOLLOW opens a link itself rather than its target, so S_ISREG turns it down.
  // Comparing the identity through the held descriptor leaves no gap between the check and the
  // hold.
  const int fd = ::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != dev || st.st_ino != ino) {
    if (fd >= 0) ::close(fd);
    return fail("cannot write " + path + ": the file it made is no longer at its name");
  }
  m_made[path] = Made{dev, ino, fd};
  return true;
}

void CardWriter::forget(const std::string& path) {
  auto made = m_made.find(path);
  if (made == m_made.end()) return;
  if (made->second.fd >= 0) ::close(made->second.fd);
  m_made.erase(made);
}

bool CardWriter::writeFile(int at, const std::string& path, const std::string& name, const std::vector<uint8_t>& data) {
  const QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
  QString why;
  struct stat st {};
  auto made = m_made.find(path);
  // The first write of a path needs a free name. Later writes, such as the table after each
  // segment, take the replacing route below.
  if (made == m_made.end()) {
    struct stat id {};
    if (own::publishNew(at, exactly(name), bytes, &why, &id).isEmpty()) {
      const std::string taken = takenBy(at, name);
      return fail("cannot write " + path + ": " + (taken.empty() ? why.toStdString() : taken));
    }
    return remember(at, path, name, id.st_dev, id.st_ino);
  }
  // A file this writer made: replaced only while it is still that file.
  if (!own::statIn(at, q(name), &st) || !S_ISREG(st.st_mode) || st.st_dev != made->second.dev ||
      st.st_ino != made->second.ino)
    return fail("cannot write " + path + ": it is no longer the file this writer made; what is there is left as it is");
  if (!own::replacePlainFile(at, q(name), q("." + name + ".tmp"), bytes, &why))
    return fail("cannot write " + path + ": " + why.toStdString());
  // The replacement is a new file with its own inode, so the identity is read again. With the old
  // one kept, the next rewrite would refuse the writer's own file.
  if (!own::statIn(at, q(name), &st)) return fail("cannot write " + path + ": it is gone");
  return remember(at, path, name, st.st_dev, st.st_ino);
}

bool CardWriter::removeOwnFile(int at, const std::string& path, const std::string& name) {
  auto made = m_made.find(path);
  if (made == m_made.end()) return fail("cannot remove " + path + ": this writer did not make it");
  const own::OwnAct act = own::actOnOwnFile(at, q(name), made->second.dev, made->second.ino);
  // Must come after actOnOwnFile: it erases the entry behind made and closes the descriptor that
  // keeps the inode number from being reused. The entry goes even when the removal failed, so a
  // second try is refused as a file the writer did not make.
  forget(path);
  if (act.result == own::OwnAct::Done || act.result == own::OwnAct::Absent) return true;
  return fail("cannot remove " + path + ": " + act.why.toStdString());
}

CardWriter::CardWriter(std::string root, int channelCount, std::string deviceId)
    : m_root(std::move(root)), m_channelCount(channelCount), m_deviceId(std::move(deviceId)) {
  while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
}

// Does not call close(): a card abandoned midway keeps the root state last written, which is 3
// after open(), and its open segment gets no table entry.
CardWriter::~CardWriter() {
  for (auto& c : m_channels) {
    if (c.frameFile) std::fclose(c.frameFile);
    if (c.dirFd >= 0) ::close(c.dirFd);
  }
  if (m_rootFd >= 0) ::close(m_rootFd);
  for (auto& made : m_made)
    if (made.second.fd >= 0) ::close(made.second.fd);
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
  if (!openRoot(true)) return false;
  for (auto& c : m_channels)
    if (c.dirFd >= 0) ::close(c.dirFd);
  // On a second open() the channels and their frame numbers start afresh, but m_nextFileNo runs
  // on, so new segments do not meet the file names of earlier ones.
  m_channels.assign(size_t(m_channelCount), Channel());
  for (int c = 0; c < m_channelCount; ++c) {
    // "REC/CH0": each name from the folder above it.
    std::string why;
    // A copy, because the loop closes at on each step and m_rootFd must survive.
    int at = ::dup(m_rootFd);
    const std::string rel = channelDirName(c);
    size_t from = 0;
    while (at >= 0 && from <= rel.size()) {
      // For "REC/CH0": from 0 the slash is found at 3 and the name is "REC"; from 4 there is none,
      // the name is "CH0" and the loop ends.
      const size_t slash = rel.find('/', from);
      const std::string name = rel.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      const int next = folderIn(at, name, true, &why);
      ::close(at);
      at = next;
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    if (at < 0) return fail("cannot create " + channelDir(c) + ": " + why);
    m_channels[size_t(c)].dirFd = at;
  }
  std::string why;
  const int log = folderIn(m_rootFd, "IPC_Log", true, &why);
  if (log >= 0) ::close(log);
  m_open = true;
  // The root index says "formatting" until the first close, so a half-written
  // card is never taken for a ready one.
  if (!writeRoot(3)) return false;
  // A channel that records nothing still needs its table, since loadCard treats a missing one as
  // damage.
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
  // One counter serves both channels: channel 0 may get 1 and 3 while channel 1 gets 2. A number
  // is spent even if creating its file fails.
  s.fileNo = m_nextFileNo++;
  s.type = recordType;
  s.video = uint8_t(videoCodec);
  s.audio = uint8_t(audioCodec);
  const std::string name = frameFileName(s.fileNo);
  std::string path = channelDir(channel) + "/" + name;
  own::NewFile made = own::createFree(ch.dirFd, exactly(name), 0644, 1);
  if (!made.fd.ok()) {
    const std::string taken = takenBy(ch.dirFd, name);
    return fail("cannot create " + path + ": " + (taken.empty() ? made.why.toStdString() : taken));
  }
  if (!remember(ch.dirFd, path, name, made.st.st_dev, made.st.st_ino)) return false;
  const int fd = ::dup(made.fd.get());
  ch.frameFile = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!ch.frameFile) {
    if (fd >= 0) ::close(fd);
    return fail("cannot create " + path);
  }
  uint8_t header[kFileHeaderSize];
  encodeFileHeader(kFrameFileMagic, uint32_t(channel), s.fileNo, 0, 0, header);
  if (std::fwrite(header, 1, sizeof header, ch.frameFile) != sizeof header)
    return fail("cannot write " + path);
  s.bytes = kFileHeaderSize;
  ch.keys.clear();
  // Added only after the header is written, so a failure above leaves no entry for the table.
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
  // Equal times pass. The check stays within one segment, so recording on after a clock is set
  // back takes a new segment.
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
  // Taken before bytes grows, so it points at the record, not at its data. The first record of a
  // file sits at 32; with 1000 bytes of data the next one is at 32 + 40 + 1000 = 1072.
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
  // Counts as success, so close() can call this for each channel.
  if (!ch.open) return true;
  Segment& s = ch.segments.back();
  // A full disk may show only when the buffered data is flushed or closed, so both results count.
  // fclose stands before && so that it runs even after a failed flush.
  bool ok = std::fflush(ch.frameFile) == 0;
  ok = std::fclose(ch.frameFile) == 0 && ok;
  ch.frameFile = nullptr;
  ch.open = false;
  if (!ok) return fail("cannot close frame file");
  std::vector<uint8_t> idx(kFileHeaderSize + ch.keys.size() * kKeyEntrySize);
  encodeFileHeader(kKeyIndexMagic, s.fileNo, uint32_t(ch.keys.size()), uint32_t(kKeyEntrySize), 0,
                   idx.data());
  for (size_t i = 0; i < ch.keys.size(); ++i) {
    // Qualified because inside CardWriter the plain name means its own nested struct.
    zelrecord::KeyEntry k{ch.keys[i].showTime, ch.keys[i].frameNo, ch.keys[i].offset,
                          ch.keys[i].timestamp};
    encodeKeyEntry(k, idx.data() + kFileHeaderSize + i * kKeyEntrySize);
  }
  const std::string keyPath = channelDir(channel) + "/" + keyIndexName(s.fileNo);
  // The index goes out before the table, so a failure here returns before the table is rewritten
  // to list the segment.
  if (!writeFile(ch.dirFd, keyPath, keyIndexName(s.fileNo), idx)) return false;
  s.closed = true;
  if (s.frames == 0) {
    // An empty segment is dropped with its files.
    if (!removeOwnFile(ch.dirFd, channelDir(channel) + "/" + frameFileName(s.fileNo), frameFileName(s.fileNo)) ||
        !removeOwnFile(ch.dirFd, keyPath, keyIndexName(s.fileNo)))
      return false;
    ch.segments.pop_back();
  } else {
    // A closed segment's files are not touched again.
    forget(channelDir(channel) + "/" + frameFileName(s.fileNo));
    forget(keyPath);
  }
  return writeTable(channel);
}

// Rewrites the whole table in recording order; two segments take 32 + 2 * 48 = 128 bytes. Sorting
// by time is left to loadTable.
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
  return writeFile(ch.dirFd, channelDir(channel) + "/" + kTableName, kTableName, t);
}

bool CardWriter::writeRoot(uint32_t state) {
  RootIndex r;
  r.state = state;
  r.channels = uint32_t(m_channelCount);
  r.created = int64_t(std::time(nullptr));
  std::strncpy(r.deviceId, m_deviceId.c_str(), sizeof(r.deviceId) - 1);
  std::vector<uint8_t> b(kRootSize);
  encodeRoot(r, b.data());
  if (!openRoot(false)) return false;
  return writeFile(m_rootFd, m_root + "/" + kRootName, kRootName, b);
}

bool CardWriter::close() {
  if (!m_open) return fail("writer not open");
  // Open segments must be ended before state 1 is written; an error returns first, so close() does
  // not mark the card ready.
  for (int c = 0; c < m_channelCount; ++c)
    if (!endSegment(c)) return false;
  if (!writeRoot(1)) return false;
  m_open = false;
  return true;
}

// Needs the card's folder to exist, but not an open writer, so it also works after close(). The
// index is rewritten if this writer made it; where another file holds the name, the call fails.
bool CardWriter::setState(uint32_t state) {
  if (m_channels.empty()) m_channels.assign(size_t(m_channelCount), Channel());
  return writeRoot(state);
}

bool CardWriter::setFormattingMarker(bool present) {
  if (!openRoot(false)) return false;
  const std::string path = m_root + "/" + kFormatMarkerName;
  // Removing a marker that is absent succeeds; one that this writer did not make is left in place
  // and reported as an error.
  if (!present) {
    if (m_made.count(path)) return removeOwnFile(m_rootFd, path, kFormatMarkerName);
    const std::string taken = takenBy(m_rootFd, kFormatMarkerName);
    return taken.empty() || fail("cannot remove " + path + ": " + taken);
  }
  // Empty content is enough, as loadCard looks only at whether the marker exists.
  return writeFile(m_rootFd, path, kFormatMarkerName, {});
}

}  // namespace zelrecord
