// render_viewer: shows a live stream in the live renderers of one render mode.
//
//   render_viewer [--mode 0|1|2] [--panes N] [--devsim] [--screenshot FILE]
//                 [--after MS] [--seconds S]
//
// --devsim starts the device simulator next to this program (one camera with a
// random password in a 0600 file) and plays its sub stream in every pane the
// way the client does: a device record in the registry, VideoManagement's
// login and live stream, its decoder port and its hand-off to the panes.
// Without it, frames come from the synthetic H.264 source, decoded by a
// Vidaplay port of this program and handed to every pane.
// Pane 1 shows a region, pane 2 the motion grid, pane 3 a privacy mask.
// --screenshot saves what is on the screen after --after ms and quits.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "render/frame_slot.h"
#include "render/live/d3d_render.h"
#include "render/live/opengl_render.h"
#include "render/render_switches.h"
#include "vidaplay/test_source.h"
#include "vidaplay/vidaplay.h"

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/live/play_management.h"
#include "device/live/video_management.h"
#include "device/video_sink.h"
#include "orvalink/orvalink.h"

namespace {

struct Panes {
  std::mutex mutex;
  std::vector<OpenglRender*> gl;
  std::vector<D3DRender*> d3d;
};
Panes g_panes;
std::atomic<int> g_port{0};

int decoded(int, YuvFrameInfo* frame, void*) {
  if (!frame || frame->mediaKind != VP_MEDIA_VIDEO) return 0;
  std::lock_guard<std::mutex> lock(g_panes.mutex);
  const int style = yuvStyleOf(frame);
  for (auto* p : g_panes.gl) p->DisplayYuvBuffer(frame, style);
  for (auto* p : g_panes.d3d) p->DisplayYuvBuffer(frame, style);
  return 0;
}

// A renderer as the sink the device layer hands a live stream's pictures to.
template <class Renderer>
class RendererSink : public VideoSink {
 public:
  explicit RendererSink(Renderer* renderer) : m_renderer(renderer) {}
  ~RendererSink() override { detachSink(); }
  int takePicture(const VideoPicture& picture) override {
    m_renderer->DisplayYuvBuffer(picture.frame, picture.format);
    return 0;
  }

 private:
  Renderer* m_renderer;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int mode = 2, panes = 4, afterMs = 3000, seconds = 0;
  bool useDevsim = false;
  QString screenshot;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == "--mode") mode = next().toInt();
    else if (a == "--panes") panes = std::max(1, std::min(64, next().toInt()));
    else if (a == "--devsim") useDevsim = true;
    else if (a == "--screenshot") screenshot = next();
    else if (a == "--after") afterMs = next().toInt();
    else if (a == "--seconds") seconds = next().toInt();
    else {
      std::fprintf(stderr, "usage: render_viewer [--mode 0|1|2] [--panes N] [--devsim] [--screenshot FILE] "
                           "[--after MS] [--seconds S]\n");
      return 2;
    }
  }
  applyRenderMode(mode);

  QWidget window;
  const char* names[] = {"OpenGL shader", "Direct3D (software)", "Frame image"};
  window.setWindowTitle(QString("render_viewer - mode %1: %2").arg(currentRenderMode()).arg(names[currentRenderMode()]));
  auto* grid = new QGridLayout(&window);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(panes))));
  std::vector<QWidget*> widgets;
  for (int i = 0; i < panes; ++i) {
    QWidget* w;
    OverlayEditors* editors;
    if (renderWithDirect3D) {
      auto* p = new D3DRender(&window);
      p->displayMode = 3;
      p->setStopRender(false);
      g_panes.d3d.push_back(p);
      w = p;
      editors = p;
      p->setChecked(i == 0);
    } else {
      auto* p = new OpenglRender(&window);
      p->displayMode = 3;
      g_panes.gl.push_back(p);
      w = p;
      editors = p;
      p->setChecked(i == 0);
    }
    widgets.push_back(w);
    grid->addWidget(w, i / cols, i % cols);
    if (i == 1) {
      editors->setRegionVisible(1);
      editors->setRegionMaxPoints(4);
      editors->regionPoints[0] = QPoint(40, 30);
      editors->regionPoints[1] = QPoint(300, 50);
      editors->regionPoints[2] = QPoint(280, 220);
      editors->regionPoints[3] = QPoint(60, 200);
    } else if (i == 2) {
      editors->setMotionGridEnabled(1);
      editors->setMotionGrid(4, 3, "100101100011");
    } else if (i == 3) {
      editors->setMaskEditMode(1);
      editors->setMaskAreas("40,40,120,80;", 1);
    }
  }
  window.resize(cols * 352, ((panes + cols - 1) / cols) * 288);
  window.show();
  // OpenGL panes take pictures once their GL program exists.
  QTimer::singleShot(200, [] {
    for (auto* p : g_panes.gl) p->setStopRender(false);
  });

  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, [] {
    for (auto* p : g_panes.gl) p->update();
  });
  repaint.start(40);

  std::unique_ptr<vidaplay::testsrc::TestVideoEncoder> encoder;
  QTimer feed;
  QProcess devsim;
  QTemporaryDir tmp;
  DeviceRegistry registry;
  VideoManagement videoManagement;
  DevInfoPtr camera;
  std::vector<std::unique_ptr<VideoSink>> playing;
  if (useDevsim) {
    std::random_device rd;
    const QString password = QString::number(rd(), 16) + QString::number(rd(), 16);
    const QString pwFile = tmp.path() + "/pw";
    QFile f(pwFile);
    f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(password.toUtf8());
    f.close();
    devsim.setProgram(QCoreApplication::applicationDirPath() + "/devsim");
    devsim.setArguments({"--device", "id=VIEW1,type=camera,user=admin,sub=352x288,audio=none,password-file=" + pwFile,
                         "--search-port", "0", "--control-port", "0"});
    devsim.start();
    int port = 0;
    QElapsedTimer t;
    t.start();
    while (port == 0 && t.elapsed() < 15000 && devsim.waitForReadyRead(1000)) {
      while (devsim.canReadLine()) {
        const QByteArray line = devsim.readLine();
        const int at = line.indexOf("\"port\":");
        if (line.contains("\"event\":\"device\"") && at >= 0) port = line.mid(at + 7).split(',').first().toInt();
      }
    }
    if (port == 0) {
      std::fprintf(stderr, "render_viewer: devsim did not start\n");
      return 1;
    }
    // One device record, as the client's device list holds it.
    camera = makeDevInfo();
    camera->type = DEV_KIND_LOCAL;
    const QByteArray key = QByteArray("127.0.0.1:") + QByteArray::number(port);
    std::snprintf(camera->key, sizeof camera->key, "%s", key.constData());
    std::snprintf(camera->devId, sizeof camera->devId, "VIEW1");
    std::snprintf(camera->devName, sizeof camera->devName, "VIEW1");
    std::snprintf(camera->user, sizeof camera->user, "admin");
    std::snprintf(camera->password, sizeof camera->password, "%s", password.toUtf8().constData());
    camera->devPort = port;
    registry.addDevInfo(QString::fromLatin1(key), camera);
    DeviceHost::instance().setRegistry(&registry);
    videoManagement.login(camera.get());
    t.restart();
    while (OL_Loc_IsLoggedIn(camera->loginHandle) != 1 && t.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (auto* p : g_panes.gl) playing.push_back(std::make_unique<RendererSink<OpenglRender>>(p));
    for (auto* p : g_panes.d3d) playing.push_back(std::make_unique<RendererSink<D3DRender>>(p));
    int started = 0;
    for (const auto& sink : playing)
      if (videoManagement.startVideo(camera.get(), sink.get(), 1) == 0) ++started;
    std::printf("render_viewer: devsim on port %d, login %d, %d panes playing\n", port, camera->loginHandle, started);
    if (camera->loginHandle <= 0 || started == 0) return 1;
  } else {
    using namespace vidaplay;
    encoder = std::make_unique<testsrc::TestVideoEncoder>(VideoCodec::H264, 352, 288, 25);
    if (!encoder->ok()) {
      std::fprintf(stderr, "render_viewer: %s\n", encoder->error().c_str());
      return 1;
    }
    testsrc::EncodedFrame first;
    encoder->encodeNext(&first);
    const VideoStreamHeader header = testsrc::makeVideoStreamHeader(VideoCodec::H264, 352, 288, 25, &first);
    const int port = VP_GetPort();
    VP_SetDecodeCallBack(port, decoded, nullptr);
    VP_OpenStream(port, &header, sizeof header, VP_STREAM_VIDEO, 40);
    VP_Play(port, nullptr);
    g_port = port;
    VP_InputVideoData(port, first.data.data(), static_cast<int>(first.data.size()), first.key, 0);
    QObject::connect(&feed, &QTimer::timeout, [&] {
      testsrc::EncodedFrame f;
      if (encoder->encodeNext(&f))
        VP_InputVideoData(g_port, f.data.data(), static_cast<int>(f.data.size()), f.key,
                          static_cast<uint32_t>(f.ptsMs));
    });
    feed.start(40);
  }

  if (!screenshot.isEmpty()) {
    QTimer::singleShot(afterMs, [&] {
      QScreen* screen = window.screen();
      const QPixmap shot = screen->grabWindow(window.winId());
      const bool ok = shot.save(screenshot);
      std::printf("render_viewer: screenshot %s %s\n", qPrintable(screenshot), ok ? "saved" : "FAILED");
      app.quit();
    });
  } else if (seconds > 0) {
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  }
  const int rc = app.exec();
  if (camera) {
    for (const auto& sink : playing) videoManagement.stopVideo(camera.get(), sink.get(), 1, false);
    playing.clear();
    videoManagement.logout(camera.get());
    PlayManagement::getInstance()->stopAll();
    DeviceHost::instance().setRegistry(nullptr);
  }
  if (g_port > 0) {
    VP_SetDecodeCallBack(g_port, nullptr, nullptr);
    VP_FreePort(g_port);
  }
  {
    std::lock_guard<std::mutex> lock(g_panes.mutex);
    g_panes.gl.clear();
    g_panes.d3d.clear();
  }
  if (devsim.state() != QProcess::NotRunning) {
    devsim.terminate();
    devsim.waitForFinished(3000);
  }
  return rc;
}
