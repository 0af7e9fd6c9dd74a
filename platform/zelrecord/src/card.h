#pragma once
// The loaded model of one card: its root index and segment tables, checked and
// immutable once built. Readers share it, so a reader outlives RecLibUninit
// safely until it has been released.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "format.h"

namespace zelrecord {

struct CardSegment {
  SegmentEntry entry;
  int channel = 0;
  std::string framePath;
  std::string keyPath;
};

struct Card {
  std::string root;
  int status = 0;  // ZELREC_STATUS_
  int channels = 0;
  int version = 0;
  std::vector<std::vector<CardSegment>> segments;  // per channel, by first frame time
  size_t segmentCount() const;
};

// Reads the card at root; never fails by exception: the result's status says
// what was found.
std::shared_ptr<Card> loadCard(const std::string& root);

// Reads a whole small file (at most maxBytes); false when it cannot be read or
// is larger.
bool readWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* out);

}  // namespace zelrecord
