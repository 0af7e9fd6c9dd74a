#pragma once
// One stretch of recording of the day shown, shared by the main window, the
// preview, the control bar and the time line. Immutable once built.
#include <cstdint>
#include <memory>

struct ArchiveRecord {
  int startTime = 0;   // Unix seconds
  int duration = 0;    // seconds
  int color = 0x0000FF;
  int markStart = 0;
  int markLength = 0;
};
using ArchiveRecordPtr = std::shared_ptr<ArchiveRecord>;

// Colour of a record type word (16 bits per channel) for the selected channel.
inline int RecordTypeColor(uint32_t recordType, int channel) {
  uint32_t b = recordType >> (16 * (channel & 1));
  if (b & ((1u << 1) | (1u << 4) | (1u << 5))) return 0xFFFF00;
  if (b & (1u << 2)) return 0x008080;
  if (b & (1u << 3)) return 0x00FF00;
  if (b & (1u << 6)) return 0x008080;
  if (b & (1u << 7)) return 0xFF00FF;
  return 0x0000FF;
}

// Builds a record from a day-query segment.
inline ArchiveRecordPtr MakeArchiveRecord(int start, int end, uint32_t recordType, int channel) {
  auto r = std::make_shared<ArchiveRecord>();
  r->startTime = start;
  r->duration = end - start;
  r->color = RecordTypeColor(recordType, channel);
  r->markStart = start;
  r->markLength = end - start;
  return r;
}
