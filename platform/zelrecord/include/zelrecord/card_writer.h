#pragma once
// Writes a record card in the format described in zelrecord.h: the device
// simulator's cards and the test cards of the export tool.
//
// Use: open(), then per channel beginSegment / writeFrame... / endSegment, then
// close(). Frames of one channel must come in stream order with non-decreasing
// show times; the first frame of a segment should be a key frame. Tables and the
// root index are written to a temporary name and renamed, so a crash leaves the
// old table or the new one, never a torn one. Every call returns false with a
// message on failure.
//
// The card's folder is the one named (links on its way followed, as the user
// set them up); every folder and file below it is reached from its
// descriptor one name at a time, never through a link. Each file is made new
// at its name (O_EXCL, or published with a rename that replaces nothing): a
// name where anything else is (a user's file, a link, even a dangling one)
// makes the call fail and is left as it is. A file this writer made is
// rewritten or removed only while it is still that file (its identity) and
// a plain file of one name.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zelrecord {

struct WriterFrame {
  int frameType = 1;     // 1 H.264, 2 H.265, 3 audio
  int subType = 0;       // 1 key frame (H.264 and H.265), 2 H.265 CRA key frame, 0 other
  uint64_t timestamp90k = 0;
  int32_t showTime = 0;  // Unix seconds
  const uint8_t* data = nullptr;
  uint32_t length = 0;
};

class CardWriter {
 public:
  // `root` is created when missing. channelCount is 1 or 2.
  CardWriter(std::string root, int channelCount, std::string deviceId = "ZELSIM0001");
  ~CardWriter();
  CardWriter(const CardWriter&) = delete;
  CardWriter& operator=(const CardWriter&) = delete;

  bool open();
  // Starts a new segment of `channel`. videoCodec 1 H.264 or 2 H.265;
  // audioCodec 0 none or 1 G.711 u-law; recordType the channel-local type bits.
  bool beginSegment(int channel, int videoCodec, int audioCodec, uint16_t recordType);
  bool writeFrame(int channel, const WriterFrame& frame);
  bool endSegment(int channel);
  // Ends open segments, writes the tables and the root index with state 1.
  bool close();

  // Test and simulator hooks: rewrite the root index with another state value,
  // create or remove the formatting marker.
  bool setState(uint32_t state);
  bool setFormattingMarker(bool present);

  const std::string& error() const { return m_error; }
  const std::string& root() const { return m_root; }

 private:
  struct Segment {
    uint32_t fileNo = 0;
    int32_t first = 0, last = 0;
    uint16_t type = 0;
    uint8_t video = 1, audio = 0;
    uint32_t frames = 0, keys = 0;
    uint64_t bytes = 0;
    bool closed = false;
  };
  struct KeyEntry {
    int32_t showTime;
    uint32_t frameNo;
    uint64_t offset;
    uint64_t timestamp;
  };
  struct Channel {
    std::vector<Segment> segments;
    bool open = false;
    FILE* frameFile = nullptr;
    std::vector<KeyEntry> keys;
    uint32_t nextFrameNo = 1;
    int dirFd = -1;  // the channel's folder, reached from the card's
  };

  bool fail(const std::string& message);
  bool writeTable(int channel);
  bool writeRoot(uint32_t state);
  std::string channelDir(int channel) const;
  // The card's folder by descriptor (made when create and missing).
  bool openRoot(bool create);
  // bytes as the file name of the folder at (shown as path): made new, or
  // put in place of a file this writer made there.
  bool writeFile(int at, const std::string& path, const std::string& name, const std::vector<uint8_t>& data);
  // A file this writer made, removed while it is still that file.
  bool removeOwnFile(int at, const std::string& path, const std::string& name);

  // The files this writer made and may rewrite or remove, by path: their
  // device and inode, and a descriptor held on each (O_PATH), so that its
  // inode is not given to another file while the writer knows it by it.
  struct Made {
    dev_t dev = 0;
    ino_t ino = 0;
    int fd = -1;
  };
  // Remembers the file name of the folder at as path, when it is the file
  // of identity id (st_dev, st_ino) that was made.
  bool remember(int at, const std::string& path, const std::string& name, dev_t dev, ino_t ino);
  void forget(const std::string& path);
  std::map<std::string, Made> m_made;
  int m_rootFd = -1;

  std::string m_root;
  int m_channelCount;
  std::string m_deviceId;
  uint32_t m_nextFileNo = 1;
  bool m_open = false;
  std::vector<Channel> m_channels;
  std::string m_error;
};

}  // namespace zelrecord
