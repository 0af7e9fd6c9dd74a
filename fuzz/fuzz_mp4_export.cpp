// The export tool's MP4 writer as an export from a card record drives it:
// Mp4WriterCreate with the record's video and audio headers (codec names,
// rates, the header's codec data), frames through Mp4WriterWriteFrame with
// the record's time stamps (which may jump either way), then Mp4WriterClose.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_media_input.h"
#include "quillmp4/quillmp4.h"

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  av_log_set_level(AV_LOG_QUIET);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = fuzz::scratchDir() + "/export.mp4";
  fuzz::Input in(data, size);
  const fuzz::MediaStream s = fuzz::readStream(in);
  VideoMediaHeader vh;
  std::memset(&vh, 0, sizeof vh);
  std::snprintf(vh.codec, sizeof vh.codec, "%s", s.h265 ? "H265" : "H264");
  vh.frameRate = in.byte();
  const std::vector<uint8_t> codecData = in.chunk();
  const size_t n = std::min(codecData.size(), sizeof vh.codecData);
  if (n) std::memcpy(vh.codecData, codecData.data(), n);
  vh.codecDataLength = static_cast<int32_t>(n);
  AudioMediaHeader ah;
  std::memset(&ah, 0, sizeof ah);
  if (s.audio) {
    static const char *names[] = {"", "G711A", "G711U", "AAC"};
    std::snprintf(ah.codec, sizeof ah.codec, "%s", names[s.audio]);
    ah.sampleRate = s.sampleRate;
    ah.bitsPerSample = 16;
    ah.channels = 1;
  }
  unlink(path.c_str());
  if (Mp4WriterCreate(path.c_str(), vh, ah) == 0) {
    int64_t t = 1704067200000LL;
    fuzz::MediaFrame f;
    for (int k = 0; k < 400 && fuzz::readFrame(in, t, &f); ++k)
      Mp4WriterWriteFrame(f.data.data(), static_cast<int>(f.data.size()), f.video ? 1 : 0, f.timeMs, f.key ? 1 : 0);
    Mp4WriterClose();
  }
  unlink(path.c_str());
  return 0;
}
