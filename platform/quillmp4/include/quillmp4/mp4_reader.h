// Quillmp4 MP4 reader: frames of an .mp4 file (as the writer makes them, or
// any MP4 with H.264/H.265 video and AAC/G.711 audio) for local playback.
//
//  - Video frames come out as Annex B, with the parameter sets in front of
//    every key frame; AAC frames come out with an ADTS header each; G.711 as
//    stored.
//  - Times are milliseconds from the start of the file (the first frame is 0).
//  - seekToKeyFrame(t) positions on the last video key frame at or before t
//    (the first key frame when t is before it); reading then goes on from
//    there, audio of the same time included.
//  - Files cut short by a crash are read up to their last complete fragment.
//  - An open or read that runs out of memory says "not enough memory" in
//    lastError(), never that the file is damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vidaplay/media_params.h"

namespace quillmp4 {

// The largest single allocation libav* may make in a process that reads MP4
// files. The demuxer sizes its tables from counts in the file; the reader's
// box check refuses the counts it knows to be more than their boxes hold,
// and this bounds whatever it does not know of (a decoded 8K picture is
// about 50 MB, a day's sample tables a few).
constexpr size_t kAllocationLimit = size_t(256) << 20;

// Sets that limit (av_max_alloc, which holds for the whole process and every
// libav* user in it). A program that reads MP4 files calls it once at its
// start, before any thread of it uses libav*; the reader never sets it.
void limitAllocations();

struct Mp4Frame {
  bool isVideo = false;
  bool keyFrame = false;
  int64_t timeMs = 0;      // from the start of the file
  int64_t durationMs = 0;  // how long the frame lasts (0 when unknown)
  std::vector<uint8_t> data;
};

class Mp4Reader {
 public:
  Mp4Reader();
  ~Mp4Reader();
  Mp4Reader(const Mp4Reader &) = delete;
  Mp4Reader &operator=(const Mp4Reader &) = delete;

  bool open(const std::string &path);
  void close();
  bool isOpen() const;

  // Stream descriptions (codec None when the file has no such track).
  // Video: codec, size, frame rate, parameter sets as codecData (Annex B).
  const vidaplay::VideoParams &video() const;
  const vidaplay::AudioParams &audio() const;
  int64_t durationMs() const;

  // Next frame in file order. False at the end of the file or on a read error
  // (atEnd() tells them apart).
  bool readFrame(Mp4Frame *frame);
  bool atEnd() const;

  // Last key frame at or before timeMs; false on error.
  bool seekToKeyFrame(int64_t timeMs);
  // Skips forward to the next video key frame after the current position; the
  // next readFrame returns it. False when there is none.
  bool skipToNextKeyFrame();

  const std::string &lastError() const;

  // Duration of a file in milliseconds without keeping it open; negative when
  // the file cannot be read as MP4.
  static int64_t probeDurationMs(const std::string &path);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace quillmp4
