// The export tool's process-wide writer functions over one Mp4Writer.
#include "quillmp4/quillmp4.h"

#include <cstring>
#include <mutex>
#include <string>

#include "quillmp4/mp4_writer.h"

namespace {

std::mutex g_mutex;  // serialises create/close against writes

quillmp4::Mp4Writer &writer() {
  static quillmp4::Mp4Writer *w = new quillmp4::Mp4Writer;  // outlives exit-time writes
  return *w;
}

std::string fieldText(const char *text, size_t size) {
  size_t n = 0;
  while (n < size && text[n] != '\0') ++n;
  return std::string(text, n);
}

}  // namespace

extern "C" int Mp4WriterCreate(const char *path, VideoMediaHeader video, AudioMediaHeader audio) {
  if (!path || !*path) return -1;
  vidaplay::VideoParams vp;
  vp.codec = vidaplay::videoCodecFromName(fieldText(video.codec, sizeof(video.codec)));
  if (vp.codec != vidaplay::VideoCodec::H264 && vp.codec != vidaplay::VideoCodec::H265) return -1;
  // The size fields are placeholders in the tool's headers; the SPS decides.
  vp.frameRate = (video.frameRate > 0 && video.frameRate <= 240) ? video.frameRate : 0;
  if (video.codecDataLength > 0 && video.codecDataLength <= 256)
    vp.codecData.assign(video.codecData, video.codecData + video.codecDataLength);
  vidaplay::AudioParams ap;
  const std::string audioName = fieldText(audio.codec, sizeof(audio.codec));
  if (!audioName.empty()) {
    ap.codec = vidaplay::audioCodecFromName(audioName);
    if (ap.codec == vidaplay::AudioCodec::None) return -1;
    ap.sampleRate = audio.sampleRate;
    ap.bitsPerSample = audio.bitsPerSample;
    ap.channels = audio.channels;
    ap.bitRate = audio.bitRate;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  writer().close();
  return writer().open(path, vp, ap) ? 0 : -2;
}

extern "C" int Mp4WriterWriteFrame(const unsigned char *data, int length, int isVideo, long long timestampMs,
                                   int isKeyFrame) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!writer().isOpen()) return -1;
  if (!data || length <= 0) return 0;
  quillmp4::WriteResult r = isVideo
                                ? writer().writeVideo(data, static_cast<size_t>(length), timestampMs, isKeyFrame != 0)
                                : writer().writeAudio(data, static_cast<size_t>(length), timestampMs);
  // -1: the file could not be written (a full disk, an I/O error) and takes no
  // more frames; 0: this frame was refused, the file goes on.
  if (r == quillmp4::WriteResult::Error) return writer().failed() ? -1 : 0;
  return 1;
}

int Mp4WriterWritePreparedVideo(quillmp4::PreparedVideo *frame, long long timestampMs, int isKeyFrame) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!writer().isOpen()) return -1;
  if (!frame || frame->sourceSize == 0) return 0;
  const quillmp4::WriteResult r = writer().writeVideo(frame, timestampMs, isKeyFrame != 0);
  if (r == quillmp4::WriteResult::Error) return writer().failed() ? -1 : 0;
  return 1;
}

extern "C" int Mp4WriterClose(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return writer().close() ? 0 : -1;
}
