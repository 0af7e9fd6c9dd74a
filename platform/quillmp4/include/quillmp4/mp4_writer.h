// Quillmp4 MP4 writer: Annex B H.264/H.265 video and G.711/PCM/AAC audio into
// an .mp4 file (libavformat).
//
// Choices:
//  - Fragmented MP4 (a moov without samples at the start, then one moof+mdat
//    fragment per key frame or per second, whichever comes first, and an
//    mfra index at the end). Each fragment is handed to the kernel as soon as
//    it is complete, so a crash or power cut leaves a file that plays up to
//    the last complete fragment; a regular MP4 would keep its index only in
//    memory until close and be unplayable after a crash. The file is flushed
//    and fsync'ed on close.
//  - Video: Annex B in. The file starts with the first key frame; frames
//    before it are skipped (they cannot be decoded), reported as Skipped. The
//    parameter sets come from that key frame (or from earlier frames or the
//    header's codec data); width and height come from the SPS, never from the
//    header. Frames keep their in-band parameter sets. A frame is a key frame
//    when it holds a key picture, or when it is flagged as one and holds a
//    picture and complete parameter sets; parameter sets alone never start a
//    file. Parameter sets the decoder cannot read whole are refused (Error)
//    before the muxer sees them.
//  - Time: input time stamps are milliseconds. The file's time line starts at
//    0 with the first written frame. Video frames come in decoding order.
//    Streams with B-frames show a frame later than it is decoded, so the file
//    keeps both times. writeVideo(timeMs) takes the presentation time (what
//    a camera stamps) and derives the decoding times: frames are held back
//    up to six at a time, the decoding times are the presentation times in
//    sorted order moved back by the reordering delay seen at the start. The
//    form with ptsMs and dtsMs takes both as given. One file uses one form.
//    Decoding times never go backwards: a frame whose decoding time is not
//    after the previous one moves just after it, and a frame is never shown
//    before it is decoded. The file's times start with the first video
//    frame's decoding time at 0 (presentation later by the reordering delay,
//    audio moved with it), so no packet is ever before the file's start.
//    Audio times never go backwards either.
//  - Clock jumps: a track whose stamps move back by more than a second or
//    forward by more than ten seconds from its latest time is taken as a
//    source whose clock was set. The file goes on one frame after that
//    latest time, for both tracks, so it never claims time it holds no
//    frames for, and no frame is dropped.
//  - Audio: the mp4 container has no G.711 entry, so G.711 A-law, mu-law and
//    PCM s16 are decoded and encoded to AAC-LC (FFmpeg's native encoder) at
//    the stream's rate; AAC input (ADTS or raw) is written as it is. Audio
//    before the first video key frame is dropped. The audio track is declared
//    when the file starts, from the audio parameters given to open().
//  - The file is created new: an existing file is never overwritten (open
//    fails), so a finished recording cannot be lost to a name clash.
//  - Every call is thread-safe; close() while another thread writes is safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vidaplay/media_params.h"

namespace quillmp4 {

enum class WriteResult {
  Written,   // the frame is in the file
  Skipped,   // not written on purpose: no key frame yet, or audio without an audio track
  Error,     // bad frame or write failure
};

// A video frame made ready for the file on the caller's thread, so that the
// writer's thread (and its lock) only stores it: an H.264 frame as the file
// holds it (each unit after its size), an H.265 frame as it came (Annex B),
// and whether it holds a key picture.
struct PreparedVideo {
  std::vector<uint8_t> data;
  bool lengthPrefixed = false;
  bool keyPicture = false;
  vidaplay::VideoCodec codec = vidaplay::VideoCodec::H264;
  size_t sourceSize = 0;  // bytes of the frame as it came
};

class Mp4Writer {
 public:
  Mp4Writer();
  ~Mp4Writer();  // closes
  Mp4Writer(const Mp4Writer &) = delete;
  Mp4Writer &operator=(const Mp4Writer &) = delete;

  // audio.codec None: a file without an audio track. Fails when a file is
  // already open, the parameters are invalid or the path cannot be created.
  bool open(const std::string &path, const vidaplay::VideoParams &video, const vidaplay::AudioParams &audio);
  // The same in the folder folderFd (a descriptor the caller reached the
  // folder by; the writer keeps its own copy while the file is open): the
  // file made there at name (one name, made new, never through a link).
  // path names the file in errors and results.
  bool openAt(int folderFd, const std::string &name, const std::string &path, const vidaplay::VideoParams &video,
              const vidaplay::AudioParams &audio);
  bool isOpen() const;

  // timeMs is the presentation time. Written means the frame is taken: it
  // may be held until its decoding time is known (at the latest, close()).
  WriteResult writeVideo(const uint8_t *data, size_t size, int64_t timeMs, bool keyFrame);
  WriteResult writeVideo(const uint8_t *data, size_t size, int64_t ptsMs, int64_t dtsMs, bool keyFrame);
  WriteResult writeAudio(const uint8_t *data, size_t size, int64_t timeMs);

  // The presentation-time form for a frame made ready by prepareVideo: the
  // same rules and results as writeVideo(data, size, timeMs, keyFrame) on the
  // frame's Annex B bytes, and the same file. The writer takes frame->data
  // and leaves frame->data a buffer of a frame written before (its memory for
  // the caller's next frame).
  WriteResult writeVideo(PreparedVideo *frame, int64_t timeMs, bool keyFrame);
  // Makes a frame ready (any thread; out's storage is kept). The size is not
  // checked here; the write refuses what it would refuse in Annex B.
  static void prepareVideo(const uint8_t *data, size_t size, vidaplay::VideoCodec codec, PreparedVideo *out);
  // The prepared frame's units in Annex B (4-byte start codes) into out.
  static void preparedToAnnexB(const PreparedVideo &frame, std::vector<uint8_t> *out);

  // Finishes the file. True when the file was finished without error (or
  // nothing was open). A file that never got a key frame is removed.
  bool close();
  // True when the last file closed was left on disk: false while a file is
  // open, before any was, when close() removed it (it never got a key frame,
  // or a write error cut it back to its header) and when its name went
  // while it was written: removed from outside, or moved to another drive
  // (which of the two the system does not say; a copy made there holds what
  // was written until the move).
  bool keptFile() const;
  // Where that file was left, as the system named it at its close: the path
  // it was opened at, or where a rename of it or of a folder above it took
  // it while it was written (Linux); empty when it was not kept.
  std::string keptPath() const;
  // The file the last open made, by device and inode, as the descriptor
  // that made it (O_EXCL) gives them: never a later look at its path, where
  // another file may have been put meanwhile. False before any open made one.
  bool madeFile(uint64_t *dev, uint64_t *ino) const;

  // True once a write to the file failed (a full disk, an I/O error): every
  // later frame is refused (Error), and close() cuts the file back to its
  // last whole fragment, so that it plays to its end, and returns false.
  // lastError() names the cause.
  bool failed() const;
  const std::string &lastError() const;
  // The system error (errno, e.g. ENOSPC) behind the open or last file's
  // failure to be created or written; 0 when none was.
  int lastSystemError() const;
  // Statistics of the open (or last) file.
  int64_t videoFramesWritten() const;
  int64_t audioFramesWritten() const;  // input frames taken
  int64_t durationMs() const;          // latest presentation time of a video frame taken
  int width() const;
  int height() const;

 private:
  bool openLocked(int folderFd, const std::string &name, const std::string &path, const vidaplay::VideoParams &video,
                  const vidaplay::AudioParams &audio);
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace quillmp4
