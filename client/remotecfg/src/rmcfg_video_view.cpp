#include "remotecfg/rmcfg_video_view.h"

#include "device/live/video_management.h"
#include "function/kalmora_client_function.h"

namespace {
VideoManagement* manager() { return g_clientFunction ? g_clientFunction->m_pVideoManagement : nullptr; }

RmCfgPreviewStreams defaults() {
  RmCfgPreviewStreams s;
  s.startVideo = [](ORV_DEV_INFO* dev, VideoSink* view, int stream) {
    VideoManagement* vm = manager();
    return vm ? vm->startVideo(dev, view, stream) : -1;
  };
  s.stopVideo = [](ORV_DEV_INFO* dev, VideoSink* view, int stream, bool mayRelease) {
    VideoManagement* vm = manager();
    return vm ? vm->stopVideo(dev, view, stream, mayRelease) : -1;
  };
  s.switchAllStream = [](ORV_DEV_INFO* dev, int stream) {
    VideoManagement* vm = manager();
    return vm ? vm->switchAllStream(dev, stream) : -1;
  };
  return s;
}
}  // namespace

RmCfgPreviewStreams& RmCfgPreviewStreams::get() {
  static RmCfgPreviewStreams s = defaults();
  return s;
}

void RmCfgPreviewStreams::reset() { get() = defaults(); }

// Both twins are built here, so that each compiles with the library.
template class RmCfgPreview<OpenglRender>;
template class RmCfgPreview<D3DRender>;
