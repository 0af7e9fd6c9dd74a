// The recording engine's writer fed as a device feeds it: a media header
// (H.264 or H.265, with G.711, AAC or no audio), then video and audio frames
// through OL_Loc_InputRecordStream with the device's time stamps, which may
// jump either way, while the record clock moves on and cuts files; then the
// writer is stopped. Every file it made is removed after the run.
#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fuzz_media_input.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_record.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

int64_t g_nowMs = 0;
int64_t recordClock(void *) { return g_nowMs; }

void removeFiles(const std::string &folder) {
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') unlink((folder + e->d_name).c_str());
    closedir(d);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  av_log_set_level(AV_LOG_QUIET);
  OL_Loc_SetRecordClock(&recordClock, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string folder = fuzz::scratchDir() + "/record/";
  fuzz::Input in(data, size);
  const fuzz::MediaStream s = fuzz::readStream(in);
  OL_MEDIA_HEADER h;
  std::memset(&h, 0, sizeof h);
  h.videoPresent = 1;
  std::snprintf(h.video.codec, sizeof h.video.codec, "%s", s.h265 ? "H265" : "H264");
  h.video.width = 176;
  h.video.height = 144;
  h.video.frameRate = 25;
  if (s.audio) {
    static const char *names[] = {"", "G711A", "G711U", "AAC"};
    h.audioPresent = 1;
    std::snprintf(h.audio.codec, sizeof h.audio.codec, "%s", names[s.audio]);
    h.audio.sampleRate = s.sampleRate;
    h.audio.bitsPerSample = 16;
    h.audio.channels = 1;
  }
  g_nowMs = 1700000000000LL;
  const int w = OL_Loc_StartRecordStream(&h, folder.c_str(), 60, -1, 0, nullptr, nullptr);
  if (w > 0) {
    int64_t t = 1700000000000LL;
    fuzz::MediaFrame f;
    for (int n = 0; n < 400 && fuzz::readFrame(in, t, &f); ++n) {
      g_nowMs += f.wallStepMs;
      if (f.data.empty()) continue;
      OL_Loc_InputRecordStream(w, f.data.data(), static_cast<int>(f.data.size()), f.video ? 1 : 0, f.key ? 1 : 0,
                               static_cast<double>(f.timeMs));
    }
    OL_Loc_StopRecordStream(w);
  }
  removeFiles(folder);
  return 0;
}
