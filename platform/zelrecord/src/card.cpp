/*
 * Builds the in-memory Card from a card's folder. loadCard looks at which files exist, then
 * decodes the root index, then runs loadTable for each channel, returning early with a status as
 * soon as one step settles it. readWholeFile feeds both decoders under a size cap set by the
 * caller. A damaged table entry costs only its own segment, while a bad table header makes the
 * entire card abnormal.
 */
#include "card.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "zelrecord/zelrecord.h"

namespace zelrecord {

size_t Card::segmentCount() const {
  size_t n = 0;
  for (const auto& c : segments) n += c.size();
  return n;
}

// Refusing anything but a regular file keeps fopen from blocking on a pipe. The length comes from
// stat, so a file that shrinks before the read gives false, with *out already resized. An empty
// file gives true and an empty vector.
bool readWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (uint64_t(st.st_size) > maxBytes) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->resize(size_t(st.st_size));
  size_t got = out->empty() ? 0 : std::fread(out->data(), 1, out->size(), f);
  std::fclose(f);
  if (got != out->size()) return false;
  return true;
}

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// False when the table header is damaged; damaged entries are skipped.
bool loadTable(const std::string& dir, int channel, std::vector<CardSegment>* out) {
  std::vector<uint8_t> bytes;
  const size_t maxBytes = kFileHeaderSize + size_t(ZELREC_MAX_SEGMENTS) * kSegmentEntrySize;
  if (!readWholeFile(dir + "/" + kTableName, maxBytes, &bytes)) return false;
  uint32_t version, ch, count, entrySize, reserved;
  if (!decodeFileHeader(bytes.data(), bytes.size(), kTableMagic, &version, &ch, &count, &entrySize,
                        &reserved))
    return false;
  if (version != kVersion || ch != uint32_t(channel) || entrySize != kSegmentEntrySize) return false;
  // Dividing the bytes present avoids a product that could overflow: a 128-byte table has room for
  // (128 - 32) / 48 = 2 entries, so a count of 3 is refused.
  if (count > ZELREC_MAX_SEGMENTS || count > (bytes.size() - kFileHeaderSize) / kSegmentEntrySize)
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    CardSegment s;
    if (!decodeSegment(bytes.data() + kFileHeaderSize + size_t(i) * kSegmentEntrySize,
                       kSegmentEntrySize, &s.entry))
      continue;
    if (s.entry.frames == 0) continue;
    s.channel = channel;
    s.framePath = dir + "/" + frameFileName(s.entry.fileNo);
    s.keyPath = dir + "/" + keyIndexName(s.entry.fileNo);
    out->push_back(std::move(s));
  }
  // The table is in recording order, which a clock set back can put out of time order. The stable
  // sort keeps entries with equal first times in recording order.
  std::stable_sort(out->begin(), out->end(), [](const CardSegment& a, const CardSegment& b) {
    return a.entry.first < b.entry.first;
  });
  return true;
}

}  // namespace

std::shared_ptr<Card> loadCard(const std::string& rootIn) {
  auto card = std::make_shared<Card>();
  std::string root = rootIn;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  card->root = root;
  std::vector<uint8_t> bytes;
  const std::string rootPath = root + "/" + kRootName;
  if (!exists(rootPath)) {
    card->status = exists(root + "/" + kFormatMarkerName) ? ZELREC_STATUS_FORMATTING
                                                          : ZELREC_STATUS_NO_DATA;
    return card;
  }
  // The marker wins over whatever the root index says, even a ready state.
  if (exists(root + "/" + kFormatMarkerName)) {
    card->status = ZELREC_STATUS_FORMATTING;
    return card;
  }
  RootIndex ri;
  if (!readWholeFile(rootPath, 4096, &bytes) || !decodeRoot(bytes.data(), bytes.size(), &ri)) {
    card->status = ZELREC_STATUS_ABNORMAL;
    return card;
  }
  card->version = int(ri.version);
  // Tested before the version, so a card of an unknown version that is being formatted is reported
  // as formatting, not abnormal.
  if (ri.state == 3) {
    card->status = ZELREC_STATUS_FORMATTING;
    return card;
  }
  if (ri.version != kVersion || ri.state != 1 || ri.channels < 1 || ri.channels > 2) {
    card->status = ZELREC_STATUS_ABNORMAL;
    return card;
  }
  card->channels = int(ri.channels);
  card->segments.resize(ri.channels);
  for (int c = 0; c < card->channels; ++c) {
    if (!loadTable(root + "/" + channelDirName(c), c, &card->segments[size_t(c)])) {
      // No half-loaded card: when channel 1's table is bad, channel 0's segments are dropped too.
      card->status = ZELREC_STATUS_ABNORMAL;
      card->segments.clear();
      card->channels = 0;
      return card;
    }
  }
  card->status = ZELREC_STATUS_READY;
  return card;
}

}  // namespace zelrecord
