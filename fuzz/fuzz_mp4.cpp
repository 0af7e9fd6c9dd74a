// MP4 files through the reader (local record files, exports, files a user
// opens): open, every frame, a seek and a skip to the next key frame.
#include <string>

#include "fuzz_input.h"
#include "quillmp4/mp4_reader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("AV_LOG_FORCE_NOCOLOR", "1", 1);
  // As a program that reads MP4 files sets it at its start.
  quillmp4::limitAllocations();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string path = fuzz::scratchDir() + "/input.mp4";
  if (!fuzz::writeFile(path, data, size)) return 0;
  quillmp4::Mp4Reader r;
  if (!r.open(path)) return 0;
  quillmp4::Mp4Frame f;
  for (int i = 0; i < 2000 && r.readFrame(&f); ++i) {
  }
  if (r.seekToKeyFrame(r.durationMs() / 2)) (void)r.readFrame(&f);
  (void)r.skipToNextKeyFrame();
  return 0;
}
