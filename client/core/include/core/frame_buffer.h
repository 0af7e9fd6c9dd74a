#pragma once
// FrameBuffer: one decoded picture copied out of the player's frame record into
// a block of the buffer pool, so that it outlives the decode callback; and its
// conversion to an RGB image.
//
// Layout of the block (what every reader expects): the luma plane at offset 0
// with rows of width bytes; for format 0 the interleaved U/V plane at offset
// width x height; for the other formats V at width x height and U at
// width x height x 5 / 4.
//
// Sizes come from the decoder and are checked in 64 bits: a picture with a
// negative size, a missing plane or more than kMaxPictureBytes is not copied,
// and toImage() returns a null image unless the bytes it would read were
// actually written (a short, unpacked or odd-sized picture).
#include <QImage>
#include <QMetaType>

#include <cstdint>
#include <memory>

#include "vidaplay/vidaplay.h"

struct FrameBuffer {
  static constexpr int64_t kMaxPictureBytes = 256LL * 1024 * 1024;

  FrameBuffer() = default;
  ~FrameBuffer();
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;

  // Copies the picture of a decode callback (format 0: luma + interleaved chroma;
  // any other value: three planes, stored luma, V, U). With step > 1 only every
  // step-th pixel of every step-th row is kept (a pane that shows the picture
  // at a fraction of its size): width and height are then the kept size
  // (rounded down to even), pictureWidth and pictureHeight the decoder's.
  void copyFrame(const YuvFrameInfo* frame, int format, int step = 1);
  // Gives the block back to the pool; nothing when there is none.
  void releaseData();
  // The stored picture as an RGB888 image over a pooled pixel block returned in
  // *rgbOut (the caller gives it to CMemoryCtrl::freeMem when done with the
  // image). fixedPoint selects the painting formula, else the snapshot formula.
  QImage toImage(char** rgbOut, bool fixedPoint) const;

  // Bytes of the stored block that toImage reads for this picture; -1 when the
  // picture has no valid size.
  int64_t bytesNeededForImage() const;

  // Storage of at least total bytes (the old block when large enough).
  bool reserve(int64_t total);
  void copyStepped(const uint8_t* y, const uint8_t* p1, const uint8_t* p2, int n, int64_t sw, int64_t sh);

  int32_t format = -1;
  int32_t width = -1;
  int32_t height = -1;
  int32_t pitch[4] = {0, 0, 0, 0};
  int32_t pictureWidth = -1;   // the decoded picture's size (width x height
  int32_t pictureHeight = -1;  // unless it was copied with a step)
  int32_t step = 1;
  char* data = nullptr;
  int32_t capacity = 0;
  int32_t used = 0;
};

using FrameBufferPtr = std::shared_ptr<FrameBuffer>;
Q_DECLARE_METATYPE(FrameBufferPtr)

// Registers FrameBufferPtr with the meta-type system under "FrameBufferPtr".
void registerFrameBufferMetaType();

// out[x] = row[x * n] for count bytes (a picture kept at a step). The caller
// sees to it that (count - 1) * n < rowBytes; no byte at or after rowBytes is
// read.
void pickEveryNth(uint8_t* out, const uint8_t* row, int64_t rowBytes, int n, int64_t count);
// The same for rows of a plane: out row j (outPitch apart) from in row j * n
// (inPitch apart, each read up to inPitch bytes), count bytes each.
void pickEveryNthRows(uint8_t* out, int64_t outPitch, const uint8_t* in, int64_t inPitch, int n, int64_t count,
                      int64_t rows);

// The two YUV to RGB formulas, one pixel (exposed for tests).
void yuvToRgbFixed(int y, int u, int v, uint8_t* rgb);
void yuvToRgbFloat(int y, int u, int v, uint8_t* rgb);
