#pragma once
// The live previews of the configuration pages: a renderer that joins one of
// the configured device's live streams and hands the page's mouse to the
// renderer's overlay editors (privacy masks, motion grid, shapes).
//
// ZEL_VideoView_RmCfg draws with OpenGL, ZEL_VideoView_RmCfg_D3D with the
// Direct3D layer; the pages choose by the client's render mode. Both tell
// their page by KalmoraEvent: 1016 when the mouse enters (param1 1) or leaves
// (0) the view, 1017 when a double click has taken the view out of full
// screen. A double click enters or leaves full screen unless a detection
// shape or the motion grid is shown.
//
// Mouse events reach the editors only while a preview plays on an open
// stream and the view is not full screen, as Windows-style messages (512
// move, 513/514 left button down/up, 516/517 right button down/up; the
// right button drives only the motion grid) with the position packed as
// (y << 16) + x.
//
// A cloud device's preview joins the stream that is already open (the sub
// stream first); asking for the main stream while only the sub stream is
// open first moves every view of the device to the main stream.
//
// GUI thread only.
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include <functional>

#include "core/dev_info.h"
#include "core/kalmora_event.h"
#include "device/video_sink.h"
#include "render/live/d3d_render.h"
#include "render/live/opengl_render.h"

// The live-stream manager's calls the previews make (the client core's
// manager; tests replace them).
struct RmCfgPreviewStreams {
  std::function<int(ORV_DEV_INFO* dev, VideoSink* view, int stream)> startVideo;
  std::function<int(ORV_DEV_INFO* dev, VideoSink* view, int stream, bool mayRelease)> stopVideo;
  std::function<int(ORV_DEV_INFO* dev, int stream)> switchAllStream;
  static RmCfgPreviewStreams& get();
  static void reset();
};

// The preview is the sink of the stream it joins: the stream's pictures come
// to its renderer.
template <class Renderer>
class RmCfgPreview : public Renderer, public VideoSink {
 public:
  enum { EventHover = 1016, EventLeftFullScreen = 1017 };

  RmCfgPreview(QWidget* page, void* /*unused*/) : Renderer(page), m_ownerPage(page) {}
  ~RmCfgPreview() override {
    detachSink();  // no decoder thread draws into this view from here on
    if (m_previewDevice) {
      RmCfgPreviewStreams& s = RmCfgPreviewStreams::get();
      if (s.stopVideo) {
        s.stopVideo(m_previewDevice, this, 0, false);
        s.stopVideo(m_previewDevice, this, 1, false);
      }
    }
  }

  // Decoder thread: the picture goes to the renderer.
  int takePicture(const VideoPicture& picture) override {
    this->DisplayYuvBuffer(picture.frame, picture.format);
    return 0;
  }

  int startPlay(ORV_DEV_INFO* dev, void* context, int stream) {
    if (!dev) return -1;
    m_playing = true;
    this->setStopRender(false);
    RmCfgPreviewStreams& s = RmCfgPreviewStreams::get();
    int chosen = stream;
    if (isCloudDevice(dev)) {
      chosen = openStream(dev, stream);
      if (stream == 0 && chosen == 1) {
        if (s.switchAllStream) s.switchAllStream(dev, 0);
        chosen = 0;
      }
    }
    if (s.startVideo) s.startVideo(dev, this, chosen);
    m_streamIndex = chosen;
    m_streamHandle = dev->stream[chosen].iStreamHandle;
    m_previewDevice = dev;
    m_context = context;
    return 0;
  }

  int stopPlay(ORV_DEV_INFO* dev, int stream) {
    this->setStopRender(true);
    if (!dev) return -1;
    const int chosen = isCloudDevice(dev) ? openStream(dev, stream) : stream;
    RmCfgPreviewStreams& s = RmCfgPreviewStreams::get();
    if (s.stopVideo) s.stopVideo(dev, this, chosen, false);
    m_playing = false;
    return 0;
  }

  bool isPlaying() const { return m_playing; }
  bool isFullScreenView() const { return m_fullScreen; }
  int streamIndex() const { return m_streamIndex; }
  void* context() const { return m_context; }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    Renderer::mousePressEvent(e);
    if (!editing()) return;
    if (e->button() == Qt::LeftButton) {
      this->handleMaskMouse(513, 0, packed(e));
      this->handleGridMouse(513, 0, packed(e));
    } else if (e->button() == Qt::RightButton) {
      this->handleGridMouse(516, 0, packed(e));
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QWidget::mouseReleaseEvent(e);
    if (!editing()) return;
    if (e->button() == Qt::LeftButton) {
      this->handleMaskMouse(514, 0, packed(e));
      this->handleGridMouse(514, 0, packed(e));
    } else if (e->button() == Qt::RightButton) {
      this->handleGridMouse(517, 0, packed(e));
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QWidget::mouseMoveEvent(e);
    if (!editing()) return;
    this->handleMaskMouse(512, 0, packed(e));
    this->handleGridMouse(512, 0, packed(e));
    this->trackOverlayMouse(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    Renderer::mouseDoubleClickEvent(e);
    if (this->regionVisible || this->crossLineVisible || this->motionGridEnabled || this->faceAreaVisible ||
        this->plateAreaVisible)
      return;
    if (m_fullScreen) {
      m_fullScreen = false;
      this->setWindowFlags(Qt::SubWindow);
      this->showNormal();
      post(EventLeftFullScreen, 0);
    } else {
      m_fullScreen = true;
      this->setWindowFlags(Qt::Dialog);
      this->showFullScreen();
      this->setMaskEditMode(0);
    }
    Renderer::mouseDoubleClickEvent(e);
  }
  void enterEvent(QEvent* e) override {
    Renderer::enterEvent(e);
    post(EventHover, 1);
  }
  void leaveEvent(QEvent* e) override {
    Renderer::leaveEvent(e);
    if (editing()) {
      // A mask dragged out of the picture ends where the mouse left it.
      this->onMouseLeave(nullptr);
      this->handleMaskMouse(kWmMouseLeave, 0, 0);
    }
    post(EventHover, 0);
  }

 private:
  // The stream a cloud device shows already: sub before main, else the one asked for.
  static int openStream(const ORV_DEV_INFO* dev, int asked) {
    if (dev->stream[1].iStreamHandle != 0) return 1;
    if (dev->stream[0].iStreamHandle != 0) return 0;
    return asked;
  }
  bool editing() const { return m_playing && m_streamHandle != 0 && !m_fullScreen; }
  static int packed(const QMouseEvent* e) { return (e->pos().y() << 16) + e->pos().x(); }
  void post(int type, qint64 param1) {
    if (m_ownerPage) QCoreApplication::postEvent(m_ownerPage, new KalmoraEvent(type, param1, 0));
  }

  void* m_context = nullptr;
  ORV_DEV_INFO* m_previewDevice = nullptr;
  QPointer<QObject> m_ownerPage;
  int m_streamHandle = 0;
  bool m_playing = false;
  int m_streamIndex = 0;
  bool m_fullScreen = false;
};

class ZEL_VideoView_RmCfg : public RmCfgPreview<OpenglRender> {
 public:
  ZEL_VideoView_RmCfg(QWidget* page, void* unused = nullptr) : RmCfgPreview<OpenglRender>(page, unused) {}
};

class ZEL_VideoView_RmCfg_D3D : public RmCfgPreview<D3DRender> {
 public:
  ZEL_VideoView_RmCfg_D3D(QWidget* page, void* unused = nullptr) : RmCfgPreview<D3DRender>(page, unused) {}
};
