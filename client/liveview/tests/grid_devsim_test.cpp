// The grid with its real panes (the Direct3D twins, which need no OpenGL
// context) against a devsim NVR: every pane plays its own channel on the
// stream its position calls for, a patrol step restarts them, stop-all ends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "device/live/play_management.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/recording_journal.h"
#include "function/client_types.h"
#include "device/device_host.h"
#include "device/live/video_management.h"
#include "devsim_process.h"
#include "liveview/combo_remind_widget.h"
#include "liveview/live_pane.h"
#include "liveview/main_view.h"
#include "liveview/main_view_console_form.h"
#include "liveview/video_form_d3d.h"
#include "liveview/video_record_status.h"
#include "orvalink/orvalink.h"
#include "os/data_root.h"
#include "os/time_text.h"
#include "render/render_switches.h"
#include "widgets/message_box.h"
#include "widgets/skin.h"
#include "grid_test_support.h"
#include "render_test_util.h"
#include "testenv/file_size_limit.h"
#include "testenv/no_file_override.h"
#include "testenv/other_drive.h"
#include "testenv/wait_until.h"

#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QtMath>

namespace {

// The recordings under `under` (its subfolders too) named like `pattern`,
// as absolute paths, sorted.
QStringList recordingsUnder(const QString& under, const QString& pattern = QStringLiteral("Record*.mp4")) {
  QStringList out;
  QDirIterator it(under, {pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QFileInfo(it.next()).absoluteFilePath();
  out.sort();
  return out;
}

// Whether `count` such recordings stand under `under`, each grown past its
// first 2000 bytes (pictures written, not a header alone).
bool recordingsGrown(const QString& under, int count, const QString& pattern = QStringLiteral("Record*.mp4")) {
  const QStringList f = recordingsUnder(under, pattern);
  if (f.size() != count) return false;
  for (const QString& p : f)
    if (QFileInfo(p).size() < 2000) return false;
  return true;
}

class RealPaneServices : public FakeServices {
 public:
  GridPane* createPane(MainviewVideoWidget* grid, int index, bool d3d) override {
    return GridServices::createPane(grid, index, d3d);
  }
  // The grid's own talk-back capture (its AudioInput on the default backend).
  bool realCapture = false;
  int startTalkCapture(AudioInput* input, const TalkAudioParam& p) override {
    return realCapture ? GridServices::startTalkCapture(input, p) : FakeServices::startTalkCapture(input, p);
  }
  void stopTalkCapture(AudioInput* input) override {
    if (realCapture) GridServices::stopTalkCapture(input);
    FakeServices::stopTalkCapture(input);
  }
};

// The device events of local devices handed to the grid on the GUI thread,
// with the record the main window would find for the handle.
struct GridEvents {
  static GridEvents& get() {
    static GridEvents e;
    return e;
  }
  MainviewVideoWidget* grid = nullptr;
  DeviceRegistry* registry = nullptr;
  std::vector<int> codes;
  static int onEvent(int handle, int code, const void* data, void*) {
    const QByteArray text(data ? static_cast<const char*>(data) : "");
    QMetaObject::invokeMethod(qApp, [handle, code, text] {
      GridEvents& e = get();
      e.codes.push_back(code);
      ORV_DEV_INFO* dev = nullptr;
      if (e.grid == nullptr || e.registry == nullptr || e.registry->getDevInfoByHandle(handle, &dev) != 0 || !dev) return;
      QByteArray copy = text;
      DeviceEventRecord rec{handle, code, copy.data(), 0};
      e.grid->onDeviceEvent(dev, &rec);
    }, Qt::QueuedConnection);
    return 0;
  }
};

class GridDevsim : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    g_appDirPath = home.path();
    applyRenderMode(1);
    oltest::fastSettings();
    const std::string pw = oltest::passwordFile("grid-pass-26");
    ASSERT_TRUE(sim.start({"--device", "id=NVR1,type=nvr,channels=16,main=320x240,sub=352x288,fps=10,password-file=" + pw}));
    DeviceHost::instance().setRegistry(&registry);
    LivePane::setServices(&vm, nullptr);
    nvr = makeDevInfo();
    nvr->type = DEV_KIND_LOCAL_NVR;
    fitText(nvr->key, ("127.0.0.1:" + std::to_string(sim.port("NVR1"))).c_str());
    fitText(nvr->devId, "NVR1");
    fitText(nvr->user, "admin");
    fitText(nvr->password, "grid-pass-26");
    nvr->devPort = sim.port("NVR1");
    nvr->channelCount = 16;
    nvr->devChannelStates = std::string(16, '1');
    ASSERT_EQ(registry.addDevInfo(fieldText(nvr->key), nvr), 0);
    ASSERT_EQ(vm.login(nvr.get()), 0);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 10000));
    nvr->devIsOnline = 1;
    registry.createChannelDevInfos(nvr.get());
    for (int c = 1; c <= 16; ++c) {
      ORV_DEV_INFO* ch = nullptr;
      registry.getDevInfoByDevIdAndChannel("NVR1", c, &ch);
      ASSERT_NE(ch, nullptr);
      ch->devIsOnline = 1;
      ch->loginHandle = nvr->loginHandle;
      chans.append(ch);
    }
    page.resize(800, 600);
    services = std::make_shared<RealPaneServices>();
    services->reg = &registry;
    grid = new MainviewVideoWidget(&page, services, true);
    grid->setGeometry(0, 0, 800, 600);
    page.show();
  }
  void TearDown() override {
    if (grid) grid->stopAllPreview(QString(), 1);
    delete grid;
    grid = nullptr;
    vm.logout(nvr.get());
    LivePane::setServices(nullptr, nullptr);
    DeviceHost::instance().setRegistry(nullptr);
    OL_Cleanup();
    g_appDirPath.clear();
  }

  QTemporaryDir home;
  oltest::Devsim sim;
  DeviceRegistry registry;
  VideoManagement vm;
  DevInfoPtr nvr;
  QVector<ORV_DEV_INFO*> chans;
  QWidget page;
  std::shared_ptr<RealPaneServices> services;
  MainviewVideoWidget* grid = nullptr;
};

TEST_F(GridDevsim, SixteenPanesPlayTheirOwnChannels) {
  ASSERT_NE(dynamic_cast<VideoForm_D3D*>(grid->pane(0)->widget()), nullptr);
  grid->setSplitScreen(16, false);
  for (ORV_DEV_INFO* ch : chans) EXPECT_EQ(grid->startPreview(ch), 0);
  ASSERT_TRUE(waitUntil([&] { return grid->getRenderingPaneCount() == 16; }, 60000))
      << grid->getRenderingPaneCount() << " panes show frames";
  for (int i = 0; i < 16; ++i) {
    GridPane* p = grid->pane(i);
    ASSERT_NE(p->device(), nullptr);
    EXPECT_EQ(p->device()->channelNo, i + 1);
    EXPECT_EQ(p->streamIndex(), 1);
    EXPECT_EQ(p->device()->stream[1].iStreamHandle != 0, true);
  }
  EXPECT_EQ(grid->getRealPlayCount(), 16);
  // A picture of the grid for a person to look at: each pane its own channel.
  const QString shots = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    waitUntil([] { return false; }, 500);
    QDir().mkpath(shots);
    // What the screen shows (the panes present into native windows).
    const QPoint at = grid->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, at.x(), at.y(), grid->width(), grid->height())
                    .save(shots + "/grid_16_panes.png"));
  }

  // A patrol in layout 4 takes four channels at a time on the main stream.
  grid->setSelectedPane(0);
  grid->startPatrol(chans, 4);
  ASSERT_TRUE(waitUntil([&] { return grid->getRenderingPaneCount() == 4; }, 60000));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(grid->pane(i)->device()->channelNo, i + 1);
    EXPECT_EQ(grid->pane(i)->streamIndex(), 0);
  }
  grid->patrolNext(chans);
  ASSERT_TRUE(waitUntil([&] { return grid->getRenderingPaneCount() == 4 && grid->pane(0)->device() &&
                                     grid->pane(0)->device()->channelNo == 5; }, 30000));
  grid->stopPatrol();
  grid->stopAllPreview(QString(), 1);
  EXPECT_EQ(grid->getRealPlayCount(), 0);
}

// Panes that are not shown (after going from sixteen panes to one) keep
// their stream sessions (on the sub stream) but decode and draw nothing; they
// play again when shown. Stop All leaves no pane playing.
TEST_F(GridDevsim, PanesNotShownDecodeNothingUntilShownAgain) {
  grid->setSplitScreen(16, false);
  for (ORV_DEV_INFO* ch : chans) EXPECT_EQ(grid->startPreview(ch), 0);
  ASSERT_TRUE(waitUntil([&] { return grid->getRenderingPaneCount() == 16; }, 60000));
  auto drawn = [&](int i) { return dynamic_cast<D3DRender*>(grid->pane(i)->widget())->framesDrawn.load(); };
  grid->setSelectedPane(0);
  grid->setSplitScreen(1, true);
  waitUntil([] { return false; }, 400);  // frames already queued drain
  QVector<int64_t> before;
  for (int i = 0; i < 16; ++i) before << drawn(i);
  waitUntil([] { return false; }, 1500);
  EXPECT_GT(drawn(0), before[0]) << "the pane shown plays on";
  for (int i = 1; i < 16; ++i) {
    EXPECT_EQ(drawn(i), before[i]) << "pane " << i << " is not shown";
    EXPECT_NE(grid->pane(i)->device()->stream[1].iStreamHandle, 0) << "its session stays";
  }
  grid->setSplitScreen(16, true);
  ASSERT_TRUE(waitUntil([&] {
    for (int i = 1; i < 16; ++i)
      if (drawn(i) <= before[i]) return false;
    return true;
  }, 20000)) << "shown again, every pane plays from its next key frame";
  EXPECT_GE(PlayManagement::getInstance()->portCount(), 16);
  grid->stopAllPreview(QString(), 1);
  EXPECT_EQ(grid->getRealPlayCount(), 0);
  // Stop All gives the decoders back: no play port is kept idle with its
  // decoder and pictures (they were kept for reuse, 16 of them).
  EXPECT_EQ(PlayManagement::getInstance()->idleCount(), 0);
  EXPECT_EQ(PlayManagement::getInstance()->portCount(), 0);
}

// Intercom on an NVR channel with the device's own answers: with a
// microphone its sound reaches the NVR's talk-back sink; without one the
// pane does not show a talk that carries nothing: the talk is closed on the
// NVR and the grid says the microphone could not be opened.
TEST_F(GridDevsim, IntercomWithoutAMicrophoneIsClosedAndSaysSo) {
  for (const bool microphone : {true, false}) {
    SCOPED_TRACE(microphone ? "with a microphone" : "without a microphone");
    rt::FakeBackend backend;
    backend.inputDevice = microphone;
    AudioBackend::setDefaultBackend(&backend);
    // A grid whose capture uses that backend.
    grid->stopAllPreview(QString(), 1);
    delete grid;
    grid = new MainviewVideoWidget(&page, services, true);
    grid->setGeometry(0, 0, 800, 600);
    services->realCapture = true;
    GridEvents::get().grid = grid;
    GridEvents::get().registry = &registry;
    GridEvents::get().codes.clear();
    OL_SetDevEventCallBack(&GridEvents::onEvent, nullptr);
    const long framesBefore = sim.stat("NVR1", "talk_frames");
    const long stopsBefore = sim.stat("NVR1", "talk_stops");

    ORV_DEV_INFO* ch = chans[0];
    auto* pane = dynamic_cast<VideoForm_D3D*>(grid->pane(0)->widget());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->startRealPlay(ch, 1), 0);
    ASSERT_EQ(pane->startTalk(), 0);
    EXPECT_EQ(ch->talkState, 2);
    const auto& codes = GridEvents::get().codes;
    ASSERT_TRUE(waitUntil([&] { return std::count(codes.begin(), codes.end(), OL_EVENT_TALK_OPENED) == 1; }, 10000))
        << "the NVR's talk answer did not come; events seen: " << codes.size();
    if (microphone) {
      EXPECT_EQ(ch->talkState, 3);
      std::vector<int16_t> tone(16000);
      for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * qSin(2 * M_PI * 1000.0 * static_cast<double>(i) / 8000.0));
      const QByteArray bytes = rt::pcmBytes(tone);
      for (int off = 0; off < bytes.size(); off += 3200) backend.mic.push(bytes.mid(off, 3200));
      EXPECT_TRUE(waitUntil([&] { return sim.stat("NVR1", "talk_frames") >= framesBefore + 15; }, 10000))
          << sim.control("stats NVR1");
      grid->stopAllTalk();
      EXPECT_TRUE(waitUntil([&] { return ch->talkState == 0; }, 10000)) << "state " << ch->talkState;
    } else {
      EXPECT_TRUE(waitUntil([&] { return ch->talkState == 0; }, 5000)) << "the pane shows talk in state " << ch->talkState;
      EXPECT_TRUE(pane->recordStatus()->m_lbStatus_Talk->isHidden()) << "the pane's talk mark is on";
      EXPECT_EQ(grid->messageBox()->text(), "The microphone could not be opened; the talkback was closed.");
      EXPECT_TRUE(waitUntil([&] { return sim.stat("NVR1", "talk_stops") == stopsBefore + 1; }, 10000))
          << "the NVR was left talking: " << sim.control("stats NVR1");
      EXPECT_EQ(sim.stat("NVR1", "talk_frames"), framesBefore);
      EXPECT_FALSE(grid->isAnyTalking());
    }
    EXPECT_EQ(ch->talkState, 0);
    OL_SetDevEventCallBack(nullptr, nullptr);
    GridEvents::get().grid = nullptr;
    services->realCapture = false;
    grid->stopAllPreview(QString(), 1);
    delete grid;
    grid = new MainviewVideoWidget(&page, services, true);
    grid->setGeometry(0, 0, 800, 600);
    AudioBackend::setDefaultBackend(nullptr);
  }
}

// The NVR's connection drops while a pane talks to one of its channels, or
// waits for its talk to open: the talk ends with the connection (no answer
// and no close can come over it), the capture stops and the grid says why.
TEST_F(GridDevsim, ATalkCutByALostConnectionEndsAndSaysSo) {
  GridEvents::get().grid = grid;
  GridEvents::get().registry = &registry;
  OL_SetDevEventCallBack(&GridEvents::onEvent, nullptr);
  struct Case {
    const char* name;
    int answerDelayMs;  // the NVR's talk answers come this late
    int stateBeforeLoss;
  };
  for (const Case& c : {Case{"talking", 0, 3}, Case{"waiting for the talk to open", 60000, 2}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(sim.control("talk-delay NVR1 " + std::to_string(c.answerDelayMs)).find("true"), std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 10000));
    GridEvents::get().codes.clear();
    ORV_DEV_INFO* ch = chans[0];
    auto* pane = dynamic_cast<VideoForm_D3D*>(grid->pane(0)->widget());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->startRealPlay(ch, 1), 0);
    ASSERT_EQ(pane->startTalk(), 0);
    ASSERT_TRUE(waitUntil([&] { return ch->talkState == c.stateBeforeLoss; }, 10000)) << "state " << ch->talkState;
    grid->messageBox()->setText(QString());
    const int stops = services->captureStops;
    ASSERT_NE(sim.control("drop NVR1").find("true"), std::string::npos);
    const auto& codes = GridEvents::get().codes;
    ASSERT_TRUE(waitUntil([&] { return std::count(codes.begin(), codes.end(), OL_EVENT_OFFLINE) >= 1; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ch->talkState, 0);
    EXPECT_FALSE(grid->isAnyTalking());
    EXPECT_TRUE(pane->recordStatus()->m_lbStatus_Talk->isHidden()) << "the pane's talk mark is on";
    EXPECT_EQ(grid->messageBox()->text(), "The connection to the device was lost; the talkback ended.");
    EXPECT_EQ(services->captureStops, stops + (c.stateBeforeLoss == 3 ? 1 : 0));
    EXPECT_FALSE(pane->talkTimer()->isActive());
    grid->stopAllPreview(QString(), 1);
  }
  OL_SetDevEventCallBack(nullptr, nullptr);
  GridEvents::get().grid = nullptr;
}

}  // namespace

// The live view page with its console bar over the real panes.
class PageRecordDevsim : public GridDevsim {
 protected:
  void SetUp() override {
    GridDevsim::SetUp();
    if (HasFatalFailure()) return;
    delete grid;  // the page brings its own
    grid = nullptr;
    window = std::make_unique<QWidget>();
    view = new MainView(window.get(), window.get(), services);
    window->resize(1300, 800);
    view->setGeometry(0, 0, 1300, 800);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (view) view->stopAllPreview(QString(), 1);
    window.reset();
    LivePane::setClock(nullptr);
    GridDevsim::TearDown();
  }
  // The page records at once (no result window, no guard) on the clock
  // "now", which the case moves; the first count panes of a grid of split
  // panes play their channels, until each renders frames.
  void playPanes(int count, int split, std::vector<VideoForm_D3D*>* panes) {
    MainviewVideoWidget* g = view->m_videoWidget;
    g->setResultWindowMs(0);
    view->m_consoleForm->setRecordGuardMs(0);
    now = QDateTime::currentMSecsSinceEpoch();
    LivePane::setClock([this] { return now; });
    QCoreApplication::postEvent(view, new KalmoraEvent(EVENT_SPLIT_SCREEN, split, 0));
    QApplication::processEvents();
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(g->pane(i)->startRealPlay(chans[i], 0), 0);
      panes->push_back(dynamic_cast<VideoForm_D3D*>(g->pane(i)->widget()));
      ASSERT_NE(panes->back(), nullptr);
    }
    ASSERT_TRUE(waitUntil([&] { return everyPane(count, [&](int i) { return g->pane(i)->isRenderingFrames(); }); },
                          30000));
  }
  // The panes start recording, by the console's one-click button or each
  // by its own (manual) recording, until a file of each has grown under
  // videos.
  void recordEveryPane(bool oneClick, const std::vector<VideoForm_D3D*>& panes, const QString& videos) {
    MainViewConsoleForm* bar = view->m_consoleForm;
    if (oneClick) {
      bar->m_btnRecord->click();
      ASSERT_TRUE(bar->m_btnRecord->isChecked());
    } else {
      for (VideoForm_D3D* p : panes) ASSERT_EQ(p->toggleManualRecord(), 0);
    }
    const int n = int(panes.size());
    ASSERT_EQ(view->m_videoWidget->getManualRecordCount(), n);
    ASSERT_TRUE(waitUntil([&] { return recordingsGrown(videos, n); }, 20000))
        << recordingsUnder(videos).join(' ').toStdString();
  }
  // f holds for each of the first count panes.
  static bool everyPane(int count, const std::function<bool(int)>& f) {
    for (int i = 0; i < count; ++i)
      if (!f(i)) return false;
    return true;
  }
  std::unique_ptr<QWidget> window;
  MainView* view = nullptr;
  qint64 now = 0;
};

// Around a change of the page's layout the grid suspends its Direct3D panes:
// meanwhile a pane paints nothing and draws none of the pictures its stream
// hands it (none is drawn at the old geometry); resumed, it draws the next
// ones, as after the page's own change of layout.
TEST_F(PageRecordDevsim, SuspendedDirect3DPanesDrawNoPictureUntilResumed) {
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(2, 4, &panes));
  MainviewVideoWidget* g = view->m_videoWidget;
  ASSERT_TRUE(g->isD3D());
  const auto handedOver = [&](const std::vector<int64_t>& since, int more) {
    for (size_t i = 0; i < panes.size(); ++i)
      if (panes[i]->framesReceived.load() < since[i] + more) return false;
    return true;
  };
  const auto counts = [&](bool drawn) {
    std::vector<int64_t> n;
    for (VideoForm_D3D* p : panes) n.push_back(drawn ? p->framesDrawn.load() : p->framesReceived.load());
    return n;
  };
  g->setD3DUpdatesSuspended(true);
  for (VideoForm_D3D* p : panes) EXPECT_FALSE(p->updatesEnabled());
  // A picture being drawn as the flag went up may still end: counted after
  // the next one came.
  ASSERT_TRUE(waitUntil([&, since = counts(false)] { return handedOver(since, 1); }, 10000));
  const std::vector<int64_t> drawnBefore = counts(true);
  ASSERT_TRUE(waitUntil([&, since = counts(false)] { return handedOver(since, 10); }, 10000))
      << "the streams go on while the panes are suspended";
  EXPECT_EQ(counts(true), drawnBefore) << "a suspended pane drew a picture";
  g->setD3DUpdatesSuspended(false);
  for (VideoForm_D3D* p : panes) EXPECT_TRUE(p->updatesEnabled());
  EXPECT_TRUE(waitUntil(
      [&] {
        const std::vector<int64_t> now = counts(true);
        for (size_t i = 0; i < now.size(); ++i)
          if (now[i] < drawnBefore[i] + 3) return false;
        return true;
      },
      10000))
      << "the panes draw again once resumed";
  // The page's change of layout suspends and resumes them itself.
  QCoreApplication::postEvent(view, new KalmoraEvent(EVENT_SPLIT_SCREEN, 9, 0));
  QApplication::processEvents();
  ASSERT_EQ(g->getScreenNumber(), 9);
  const std::vector<int64_t> afterLayout = counts(true);
  for (VideoForm_D3D* p : panes) EXPECT_FALSE(p->presentSuspended.load());
  EXPECT_TRUE(waitUntil([&] { return counts(true)[0] > afterLayout[0] + 2 && counts(true)[1] > afterLayout[1] + 2; },
                        10000))
      << "the panes draw at the new layout";
}

// A full disk stops every pane's one-click recording by itself (the file
// size limit stands in for the disk), at the start or once the files grew:
// the console's record button goes off with the last of them, and the next
// press records again.
TEST_F(PageRecordDevsim, AFullDiskThatStopsEveryOneClickRecordingTurnsTheButtonOff) {
  MainviewVideoWidget* g = view->m_videoWidget;
  MainViewConsoleForm* bar = view->m_consoleForm;
  QCoreApplication::postEvent(view, new KalmoraEvent(EVENT_SPLIT_SCREEN, 4, 0));
  QApplication::processEvents();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(g->pane(i)->startRealPlay(chans[i], 0), 0);
  ASSERT_TRUE(waitUntil([&] { return g->pane(0)->isRenderingFrames() && g->pane(1)->isRenderingFrames(); }, 15000));
  const QString videos = home.path() + "/Video";
  const auto largestFile = [&] {
    qint64 n = 0;
    QDirIterator it(videos, {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) n = std::max(n, QFileInfo(it.next()).size());
    return n;
  };
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "full at the start" : "full once the files grew");
    std::unique_ptr<testenv::FileSizeLimit> full;
    if (atStart) full = std::make_unique<testenv::FileSizeLimit>(16);
    bar->m_btnRecord->click();
    EXPECT_TRUE(bar->m_btnRecord->isChecked()) << "no pane started";
    if (!atStart) {
      ASSERT_TRUE(waitUntil([&] { return largestFile() > 20000; }, 15000)) << largestFile() << " bytes written";
      full = std::make_unique<testenv::FileSizeLimit>(static_cast<rlim_t>(largestFile() + 4096));
    }
    ASSERT_TRUE(full->active());
    const bool stopped = waitUntil([&] { return g->getManualRecordCount() == 0; }, 20000);
    full->lift();
    ASSERT_TRUE(stopped) << g->getManualRecordCount() << " panes still record onto a full disk";
    QApplication::processEvents();
    EXPECT_FALSE(bar->m_btnRecord->isChecked()) << "the button shows a recording nothing writes";
    EXPECT_EQ(bar->m_btnRecord->toolTip().toStdString(), "One click start recording");
  }
}

// What a one-click recording keeps in the journal of running recordings
// while it runs (what a kill leaves for the next start): each pane's file,
// with when its recording began, and each pane's preview as the picture
// written, which is what the next start holds the file at its name to. The
// stop takes them out again.
TEST_F(PageRecordDevsim, AOneClickRecordingKeepsEachFileAndItsWrittenPreviewInTheJournal) {
  MainViewConsoleForm* bar = view->m_consoleForm;
  constexpr int kPanes = 2;
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(kPanes, 4, &panes));
  const QString root = QString::fromStdString(os::dataRoot());
  ASSERT_FALSE(root.isEmpty());
  const QString videos = home.path() + "/Video";
  const auto journalText = [&] {
    QFile j(recjournal::journalPath(root));
    return j.open(QIODevice::ReadOnly) ? j.readAll() : QByteArray();
  };
  // This case's entries: those of files under its folder.
  const auto entries = [&](const char* key) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(journalText()).object().value(key).toArray())
      if (v.toObject().value("path").toString().startsWith(home.path() + "/")) out << v.toObject();
    return out;
  };
  const qint64 started = QDateTime::currentMSecsSinceEpoch();
  ASSERT_NO_FATAL_FAILURE(recordEveryPane(true, panes, videos));
  const qint64 grown = QDateTime::currentMSecsSinceEpoch();
  ASSERT_TRUE(waitUntil([&] {
    const QList<QJsonObject> p = entries("previews");
    return p.size() == kPanes && std::all_of(p.begin(), p.end(), [](const QJsonObject& o) { return o.contains("sha256"); });
  }, 10000)) << "the journal does not keep each preview written: " << journalText().toStdString();

  for (const QJsonObject& o : entries("previews")) {
    const QString path = o.value("path").toString();
    SCOPED_TRACE(path.toStdString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(o.value("size").toDouble(), static_cast<double>(st.st_size));
    EXPECT_EQ(o.value("ino").toString(), QString::number(static_cast<quint64>(st.st_ino)));
    EXPECT_EQ(o.value("mtime").toString(),
              QString::number(static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec));
    EXPECT_EQ(o.value("sha256").toString(),
              QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
  }
  QStringList named;
  for (const QJsonObject& o : entries("files")) {
    named << QFileInfo(o.value("path").toString()).absoluteFilePath();
    const double since = o.value("since").toDouble();
    EXPECT_TRUE(since >= started && since <= grown) << o.value("path").toString().toStdString() << " since " << since;
  }
  named.sort();
  EXPECT_EQ(named, recordingsUnder(videos)) << journalText().toStdString();

  now += 11000;
  bar->m_btnRecord->click();
  ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 1; }, 5000)) << services->dialogs.size();
  EXPECT_TRUE(waitUntil([&] { return entries("files").isEmpty() && entries("previews").isEmpty(); }, 5000))
      << "named to the user and still in the journal: " << journalText().toStdString();
}

// A one-click start against the writer of the recording layer, which makes
// each file with an exclusive create, with a pane asked to play whose
// channel gives no picture yet: the grid's one message names each pane that
// did not start and why (a folder that takes no new file, in the system's
// words; a stream not playing yet), those panes show no recording, and the
// others record, one past a dangling link at its name (taken as taken, the
// link left as it was). Each was left out or refused with nothing said, and
// the link's pane too. With no pane showing a picture yet the press says
// so, and the button stays off.
TEST_F(PageRecordDevsim, AOneClickStartTellsEachPaneThatDidNotStartAndWhy) {
  MainviewVideoWidget* g = view->m_videoWidget;
  MainViewConsoleForm* bar = view->m_consoleForm;
  const char* const names[] = {"Gate", "Drive", "Garage"};
  for (int i = 0; i < 3; ++i) fitText(chans[i]->devName, names[i]);
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(2, 4, &panes));
  const QString videos = home.path() + "/Video";
  // A first recording shows each pane's folder.
  ASSERT_NO_FATAL_FAILURE(recordEveryPane(true, panes, videos));
  now += 11000;
  bar->m_btnRecord->click();
  ASSERT_FALSE(bar->m_btnRecord->isChecked());
  ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 1; }, 5000)) << services->dialogs.size();
  QString folders[2];
  for (int i = 0; i < 2; ++i) {
    const QStringList f = recordingsUnder(videos, QString("Record%1_*.mp4").arg(i + 1));
    ASSERT_EQ(f.size(), 1) << f.join(' ').toStdString();
    folders[i] = QFileInfo(f[0]).path() + "/";
  }
  ASSERT_NE(folders[0], folders[1]);
  // The third pane's channel gives no picture yet.
  for (const char* stream : {" 0", " 1"})
    ASSERT_NE(sim.control(std::string("pause-stream NVR1 2") + stream).find("true"), std::string::npos);
  ASSERT_EQ(g->pane(2)->startRealPlay(chans[2], 0), 0);
  ASSERT_TRUE(g->pane(2)->isRealPlay());
  ASSERT_FALSE(g->pane(2)->isRenderingFrames());

  now += 1000;
  const QString stem = folders[0] + "Record1_" + os::timeText(QDateTime::fromMSecsSinceEpoch(now), "yyyyMMddHHmmss");
  const QByteArray target = QFile::encodeName(home.path() + "/nowhere/user-file.mp4");
  ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(stem + ".mp4").constData()), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folders[1]).constData(), 0555), 0);
  testenv::NoFileOverride modesHold;
  ASSERT_TRUE(modesHold.active());
  g->messageBox()->hide();
  bar->m_btnRecord->click();
  modesHold.lift();
  ::chmod(QFile::encodeName(folders[1]).constData(), 0755);
  EXPECT_TRUE(bar->m_btnRecord->isChecked()) << "the pane that could record did not";
  EXPECT_EQ(g->getManualRecordCount(), 1);
  EXPECT_TRUE(chans[0]->stream[0].bManualRecord);
  for (int i : {1, 2}) {
    SCOPED_TRACE(names[i]);
    EXPECT_FALSE(chans[i]->stream[0].bManualRecord || chans[i]->stream[1].bManualRecord);
    EXPECT_FALSE(g->pane(i)->isManualRecording());
  }
  EXPECT_TRUE(panes[1]->recordStatus()->m_lbStatus_Record->isHidden()) << "the refused pane shows a recording";
  EXPECT_TRUE(g->messageBox()->isVisible()) << "the panes that did not start were not told";
  EXPECT_EQ(g->messageBox()->text().toStdString(),
            std::string("Recording could not start (Drive): the file could not be created (") + std::strerror(EACCES) +
                "). No file was written.\n"
                "Recording could not start (Garage): its stream is not playing yet. No file was written.");
  EXPECT_TRUE(waitUntil([&] { return QFileInfo(stem + "_1.mp4").size() > 2000; }, 20000))
      << recordingsUnder(videos).join(' ').toStdString();
  EXPECT_EQ(recordingsUnder(folders[1]).size(), 1) << recordingsUnder(folders[1]).join(' ').toStdString();
  EXPECT_TRUE(QFileInfo(stem + ".mp4").isSymLink());
  EXPECT_EQ(QFile::encodeName(QFileInfo(stem + ".mp4").symLinkTarget()), target);
  EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(target))) << "written through the link";
  now += 11000;
  bar->m_btnRecord->click();
  EXPECT_FALSE(bar->m_btnRecord->isChecked());
  ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 2; }, 5000)) << services->dialogs.size();
  QStringList listed;
  for (const BatchPathInfo& info : services->dialogs[1].second) listed << info.filePath;
  EXPECT_EQ(listed, QStringList{stem + "_1.mp4"});

  // Only the pane whose picture has not come is left.
  for (int i : {0, 1}) ASSERT_EQ(g->pane(i)->stopRealPlay(1), 0);
  QApplication::processEvents();
  g->messageBox()->hide();
  bar->m_btnRecord->click();
  EXPECT_FALSE(bar->m_btnRecord->isChecked());
  EXPECT_EQ(g->getManualRecordCount(), 0);
  EXPECT_TRUE(g->messageBox()->isVisible()) << "a press that records nothing said nothing";
  EXPECT_EQ(g->messageBox()->text().toStdString(),
            "Recording could not start (Garage): its stream is not playing yet. No file was written.");
}

// One-click recording of six panes whose device goes away (devsim ends at
// once) and comes back on the same port: each pane says its recording was
// cut, the console's button stays on while the panes wait and record again
// (a press then stops them, it does not "start" what runs), and the results
// list every file of every pane, those before the outage and those after.
TEST_F(PageRecordDevsim, OneClickRecordingCutByAnOutageListsEveryPartAndKeepsTheButtonOn) {
  MainviewVideoWidget* g = view->m_videoWidget;
  MainViewConsoleForm* bar = view->m_consoleForm;
  constexpr int kPanes = 6;
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(kPanes, 9, &panes));
  const auto all = [&](const std::function<bool(int)>& f) { return everyPane(kPanes, f); };
  const QString videos = home.path() + "/Video";
  const auto files = [&] { return recordingsUnder(videos); };
  const auto grown = [&](int count) { return recordingsGrown(videos, count); };
  bar->m_btnRecord->click();
  ASSERT_TRUE(bar->m_btnRecord->isChecked());
  ASSERT_EQ(g->getManualRecordCount(), kPanes);
  ASSERT_TRUE(waitUntil([&] { return grown(kPanes); }, 20000)) << files().join(' ').toStdString();

  // The NVR goes away: the device list marks it and its channels offline.
  const int port = sim.port("NVR1");
  sim.crash();
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) != 1; }, 15000));
  nvr->devIsOnline = 0;
  for (ORV_DEV_INFO* ch : chans) ch->devIsOnline = 0;
  ASSERT_TRUE(waitUntil([&] {
    for (VideoForm_D3D* p : panes) p->update();
    return all([&](int i) { return panes[i]->manualRecordResumes(); });
  }, 15000)) << "the panes did not take their recordings as cut";
  waitUntil([&] {
    for (VideoForm_D3D* p : panes) p->update();
    return all([&](int i) { return panes[i]->comboRemind()->remindText().contains("Recording interrupted"); });
  }, 5000);
  for (int i = 0; i < kPanes; ++i) {
    SCOPED_TRACE(i);
    const QString told = panes[i]->comboRemind()->remindText();
    EXPECT_TRUE(told.contains("Recording interrupted")) << "the pane does not say its recording was cut: "
                                                        << told.toStdString();
    EXPECT_EQ(g->recordParts(i).size(), 1);
  }
  EXPECT_TRUE(bar->m_btnRecord->isChecked()) << "the button went idle while every pane waits to record";
  EXPECT_EQ(g->getManualRecordCount(), kPanes);
  EXPECT_TRUE(services->dialogs.isEmpty());

  // Back on the same port: the panes play and record again by themselves.
  const std::string pw = oltest::passwordFile("grid-pass-26");
  ASSERT_TRUE(sim.start({"--device", "id=NVR1,type=nvr,channels=16,main=320x240,sub=352x288,fps=10,port=" +
                                         std::to_string(port) + ",password-file=" + pw}));
  ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 20000));
  nvr->devIsOnline = 1;
  for (ORV_DEV_INFO* ch : chans) ch->devIsOnline = 1;
  ASSERT_TRUE(waitUntil([&] {
    for (VideoForm_D3D* p : panes) p->update();
    return all([&](int i) { return chans[i]->stream[0].bManualRecord; });
  }, 30000)) << "the recordings did not go on";
  ASSERT_TRUE(waitUntil([&] { return grown(2 * kPanes); }, 20000)) << files().join(' ').toStdString();
  QApplication::processEvents();
  for (int i = 0; i < kPanes; ++i)
    EXPECT_TRUE(panes[i]->comboRemind()->isHidden() ||
                !panes[i]->comboRemind()->remindText().contains("Recording interrupted"))
        << i;
  EXPECT_TRUE(bar->m_btnRecord->isChecked()) << "the button is idle while the panes record";

  // The next press stops all six, and the list holds all twelve files.
  now += 11000;
  bar->m_btnRecord->click();
  EXPECT_FALSE(bar->m_btnRecord->isChecked());
  EXPECT_EQ(g->getManualRecordCount(), 0);
  ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 1; }, 5000)) << services->dialogs.size();
  const QList<BatchPathInfo>& listed = services->dialogs[0].second;
  EXPECT_EQ(services->dialogs[0].first, 1);
  QStringList listedFiles;
  for (const BatchPathInfo& info : listed) {
    EXPECT_TRUE(info.errorText.isEmpty()) << info.errorText.toStdString();
    listedFiles << QFileInfo(info.filePath).absoluteFilePath();
  }
  listedFiles.sort();
  EXPECT_EQ(listedFiles, files()) << listedFiles.join(' ').toStdString();
  for (int i = 0; i < kPanes; ++i)
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const BatchPathInfo& b) { return b.viewIndex == i; }), 2)
        << "pane " << i;
}

namespace {

// A stream is taken as silent after 800 ms without a frame (5 s otherwise)
// while this lives.
struct ShortSilence {
  ShortSilence() { OL_SetSetting("stream.silence_ms", "800"); }
  ~ShortSilence() { OL_SetSetting("stream.silence_ms", "5000"); }
};

// A road of a pane recording cut by what it depends on: how the user started
// it, what the screen shows while it is cut, and what cuts it.
struct CutRoad {
  const char* name;
  bool oneClick;  // the console's one-click button; else each pane's own recording (its menu)
  int shown;      // 0 the panes are drawn; 1 another page is shown (the live view hidden, as "Device
                  // Manage" hides it); 2 the grid is turned to its next page
  bool silence;   // the streams fall silent (devsim pause-stream), else the device goes away (kill -9)
                  // and comes back on its port
  int back = -1;  // what the screen shows when the device is back (as shown, -1, or another)
};
void PrintTo(const CutRoad& r, std::ostream* os) { *os << r.name; }

}  // namespace

class PaneRecordingCut : public PageRecordDevsim, public ::testing::WithParamInterface<CutRoad> {};

// Two panes record; their device goes away and comes back, or their streams
// fall silent and send again, while the panes are drawn, while another page
// is shown, or while the grid shows its next page. Whatever the screen
// shows, the cut is told ("Recording interrupted…": in the pane that is
// drawn, by the grid for panes that are not), the recording goes on in a new
// file, and the results list every file written, those before the cut and
// those after; no picture is left that the user did not take (the preview of
// a recording that started again replaced the one before and left it in the
// picture folder). Not drawn, the cut was told nowhere and the results named
// the first files only; a silence was told as a weak network only, and
// listed one file of two.
TEST_P(PaneRecordingCut, EveryFileIsListedAndTheCutIsTold) {
  const CutRoad road = GetParam();
  std::unique_ptr<ShortSilence> shortSilence;
  if (road.silence) shortSilence = std::make_unique<ShortSilence>();
  MainviewVideoWidget* g = view->m_videoWidget;
  MainViewConsoleForm* bar = view->m_consoleForm;
  constexpr int kPanes = 2;
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(kPanes, 4, &panes));
  const auto all = [&](const std::function<bool(int)>& f) { return everyPane(kPanes, f); };
  const QString videos = home.path() + "/Video";
  const auto files = [&] { return recordingsUnder(videos); };
  const auto grown = [&](int count) { return recordingsGrown(videos, count); };
  ASSERT_NO_FATAL_FAILURE(recordEveryPane(road.oneClick, panes, videos));

  // What the screen shows: the panes drawn (0), another page (1), the
  // grid's next page (2).
  int screen = 0;
  const auto showScreen = [&](int want) {
    if (screen == 1) view->show();
    if (screen == 2) g->onPreviousPage();
    if (want == 1) view->hide();
    if (want == 2) g->onNextPage();
    screen = want;
    QApplication::processEvents();
  };
  const int back = road.back < 0 ? road.shown : road.back;
  // What the drawn panes' paints would do meanwhile (the grid repaints them).
  const auto paint = [&] {
    if (screen == 0)
      for (VideoForm_D3D* p : panes) p->update();
  };
  showScreen(road.shown);
  for (VideoForm_D3D* p : panes) ASSERT_EQ(p->isVisible(), road.shown == 0);
  g->messageBox()->hide();

  // The cut.
  const int port = sim.port("NVR1");
  if (road.silence) {
    for (int i = 0; i < kPanes; ++i)
      ASSERT_NE(sim.control("pause-stream NVR1 " + std::to_string(i) + " 0").find("true"), std::string::npos);
  } else {
    sim.crash();
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) != 1; }, 15000));
    // The device list marks it and its channels offline.
    nvr->devIsOnline = 0;
    for (ORV_DEV_INFO* ch : chans) ch->devIsOnline = 0;
  }
  const auto paneTells = [&](int i) {
    return panes[i]->comboRemind()->remindText().contains("Recording interrupted") ||
           panes[i]->monitorMessageLabel()->text().contains("Recording interrupted");
  };
  const auto gridTells = [&] {
    return g->messageBox()->isVisible() && g->messageBox()->text().startsWith("Recording interrupted");
  };
  // Drawn, a pane's paint sees the device offline and stops the stream and
  // the recording, which starts again when the device is back; it says so
  // under the reason. Not drawn, and for a silence, the device layer goes on
  // in a new file at the stream's next picture.
  const auto remindTells = [&](int i) {
    return panes[i]->comboRemind()->remindText().contains("Recording interrupted: the device is offline");
  };
  const bool told = waitUntil([&] {
    paint();
    if (road.shown != 0) return gridTells();
    return road.silence ? all(paneTells) : all(remindTells);
  }, 15000);
  if (road.shown == 0) {
    for (int i = 0; i < kPanes; ++i)
      EXPECT_TRUE(paneTells(i)) << "pane " << i << " does not say its recording was cut: "
                                << panes[i]->comboRemind()->remindText().toStdString() << " | "
                                << panes[i]->monitorMessageLabel()->text().toStdString();
    if (road.silence)
      for (int i = 0; i < kPanes; ++i)
        EXPECT_TRUE(panes[i]->monitorMessageLabel()->text().contains("no picture comes from the device"))
            << panes[i]->monitorMessageLabel()->text().toStdString();
  } else {
    EXPECT_TRUE(told) << "no pane is drawn and nothing says the recordings were cut: "
                      << (g->messageBox()->isVisible() ? g->messageBox()->text().toStdString() : "(no message)");
    const QString text = g->messageBox()->text();
    EXPECT_TRUE(text.contains(road.silence ? "no picture comes from the device"
                                           : "the connection to the device was lost"))
        << text.toStdString();
  }
  EXPECT_TRUE(waitUntil([&] {
    paint();
    return all([&](int i) { return g->recordParts(i).size() == 1; });
  }, 10000)) << "the files written before the cut are not kept for the results";
  EXPECT_TRUE(services->dialogs.isEmpty());
  EXPECT_EQ(g->getManualRecordCount(), kPanes) << "the recordings go on: none has ended";

  // The screen changes while the device is away: a pane drawn now takes
  // the cut as its paint sees it (the device offline), one not drawn now
  // goes on by itself all the same.
  if (back != road.shown) {
    showScreen(back);
    if (back == 0) {
      ASSERT_TRUE(waitUntil([&] {
        paint();
        return all([&](int i) { return panes[i]->comboRemind()->remindText().contains("Recording interrupted"); });
      }, 10000)) << "drawn, the panes do not say their recordings were cut";
    }
  }

  // Back: the recordings go on in new files by themselves.
  if (road.silence) {
    for (int i = 0; i < kPanes; ++i)
      ASSERT_NE(sim.control("resume-stream NVR1 " + std::to_string(i) + " 0").find("true"), std::string::npos);
  } else {
    const std::string pw = oltest::passwordFile("grid-pass-26");
    ASSERT_TRUE(sim.start({"--device", "id=NVR1,type=nvr,channels=16,main=320x240,sub=352x288,fps=10,port=" +
                                           std::to_string(port) + ",password-file=" + pw}));
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(nvr->loginHandle) == 1; }, 20000));
    nvr->devIsOnline = 1;
    for (ORV_DEV_INFO* ch : chans) ch->devIsOnline = 1;
  }
  ASSERT_TRUE(waitUntil([&] {
    paint();
    return grown(2 * kPanes) && all([&](int i) { return chans[i]->stream[0].bManualRecord; });
  }, 30000)) << "the recordings did not go on: " << files().join(' ').toStdString() << " (pane 0: waits "
               << panes[0]->manualRecordResumes() << ", stopped "
               << panes[0]->renderStopped() << ", real play " << panes[0]->isRealPlay() << ", stream "
               << chans[0]->stream[0].iStreamHandle << ")";
  QApplication::processEvents();
  // Going on, the panes no longer say it is cut.
  for (int i = 0; i < kPanes; ++i)
    EXPECT_FALSE(panes[i]->monitorMessageLabel()->text().contains("Recording interrupted") ||
                 (panes[i]->comboRemind()->isVisible() &&
                  panes[i]->comboRemind()->remindText().contains("Recording interrupted")))
        << "pane " << i;

  // The live view shown again (its first page), the recordings stop: the
  // list holds every file of every pane.
  showScreen(0);
  ASSERT_TRUE(waitUntil([&] { return all([&](int i) { return g->pane(i)->isRenderingFrames(); }); }, 15000));
  now += 11000;
  if (road.oneClick) {
    bar->m_btnRecord->click();
    EXPECT_FALSE(bar->m_btnRecord->isChecked());
    ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 1; }, 5000)) << services->dialogs.size();
  } else {
    for (VideoForm_D3D* p : panes) ASSERT_EQ(p->toggleManualRecord(), 0);
    ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == size_t(kPanes); }, 5000))
        << services->dialogs.size();
  }
  EXPECT_EQ(g->getManualRecordCount(), 0);
  QList<BatchPathInfo> listed;
  for (const auto& d : services->dialogs) {
    EXPECT_EQ(d.first, 1);
    listed += d.second;
  }
  QStringList listedFiles;
  for (const BatchPathInfo& info : listed) {
    EXPECT_TRUE(info.errorText.isEmpty()) << info.errorText.toStdString();
    listedFiles << QFileInfo(info.filePath).absoluteFilePath();
  }
  listedFiles.sort();
  EXPECT_EQ(listedFiles, files()) << "listed: " << listedFiles.join(' ').toStdString();
  for (int i = 0; i < kPanes; ++i)
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const BatchPathInfo& b) { return b.viewIndex == i; }), 2)
        << "pane " << i;

  // No picture was taken by the user: none is left.
  QApplication::processEvents();
  QStringList pictures;
  QDirIterator it(home.path() + "/picture", QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) pictures << it.next();
  EXPECT_TRUE(pictures.isEmpty()) << "pictures nobody took: " << pictures.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, PaneRecordingCut,
    ::testing::Values(CutRoad{"OneClickDrawnOutage", true, 0, false}, CutRoad{"ManualDrawnOutage", false, 0, false},
                      CutRoad{"OneClickOtherPageOutage", true, 1, false},
                      CutRoad{"ManualOtherPageOutage", false, 1, false},
                      CutRoad{"OneClickGridPageOutage", true, 2, false},
                      CutRoad{"ManualGridPageOutage", false, 2, false},
                      CutRoad{"OneClickDrawnSilence", true, 0, true}, CutRoad{"ManualDrawnSilence", false, 0, true},
                      CutRoad{"OneClickOtherPageSilence", true, 1, true},
                      CutRoad{"ManualOtherPageSilence", false, 1, true},
                      CutRoad{"OneClickGridPageSilence", true, 2, true},
                      CutRoad{"ManualGridPageSilence", false, 2, true},
                      // The screen changes while the device is away.
                      CutRoad{"OneClickDrawnThenOtherPageOutage", true, 0, false, 1},
                      CutRoad{"ManualDrawnThenGridPageOutage", false, 0, false, 2},
                      CutRoad{"OneClickOtherPageThenDrawnOutage", true, 1, false, 0},
                      CutRoad{"ManualGridPageThenDrawnOutage", false, 2, false, 0}),
    [](const ::testing::TestParamInfo<CutRoad>& info) { return std::string(info.param.name); });

// A recording cut by a silence goes on in a new file beside the first; then
// its folder is renamed, moved to another drive (mv: a copy, then a removal)
// or removed while it records. The recording stops and says so, and the
// results list both files where they are now (the first one, listed at the
// cut, went with the folder too), or say each is no longer there, its folder
// moved to another drive or removed (the system does not say which): never
// a file as saved where nothing is, nor as lost when it is whole elsewhere.
TEST_F(PageRecordDevsim, ARecordingCutAndGoneOnWhoseFolderGoesListsEachFileWhereItIs) {
  ShortSilence shortSilence;
  MainviewVideoWidget* g = view->m_videoWidget;
  MainViewConsoleForm* bar = view->m_consoleForm;
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(1, 4, &panes));
  VideoForm_D3D* pane = panes[0];
  testenv::OtherDrive other(home.path());
  if (!other.ok()) GTEST_SKIP() << other.reason().toStdString();
  enum How { Renamed, ToAnotherDrive, Removed };
  int n = 0;
  for (const bool oneClick : {true, false}) {
    for (const How how : {Renamed, ToAnotherDrive, Removed}) {
      const bool gone = how != Renamed;  // no name on the drive leads to the folder
      SCOPED_TRACE(std::string(oneClick ? "one-click" : "manual") +
                   (how == Renamed ? ", renamed" : how == Removed ? ", removed" : ", to another drive"));
      services->dialogs.clear();
      g->messageBox()->hide();
      pane->messageBox()->hide();
      if (oneClick)
        bar->m_btnRecord->click();
      else
        ASSERT_EQ(pane->toggleManualRecord(), 0);
      ASSERT_TRUE(chans[0]->stream[0].bManualRecord);
      const QString folder = QFileInfo(home.path() + "/Video").absoluteFilePath();
      const auto files = [](const QString& under) { return recordingsUnder(under, "Record1_*.mp4"); };
      const auto grown = [&](int count) { return recordingsGrown(folder, count, "Record1_*.mp4"); };
      ASSERT_TRUE(waitUntil([&] { return grown(1); }, 20000)) << files(folder).join(' ').toStdString();
      ASSERT_NE(sim.control("pause-stream NVR1 0 0").find("true"), std::string::npos);
      ASSERT_TRUE(waitUntil([&] { return g->recordParts(0).size() == 1; }, 15000));
      ASSERT_NE(sim.control("resume-stream NVR1 0 0").find("true"), std::string::npos);
      ASSERT_TRUE(waitUntil([&] { return grown(2); }, 20000)) << files(folder).join(' ').toStdString();
      const QStringList written = files(folder);
      const QString day = QFileInfo(written[0]).path();
      QString movedTo = day + QString(".moved%1").arg(++n);
      if (how == Removed)
        ASSERT_TRUE(QDir(day).removeRecursively());
      else if (how == ToAnotherDrive)
        ASSERT_TRUE(other.moveHere(day, &movedTo));
      else
        ASSERT_TRUE(QDir().rename(day, movedTo));
      ASSERT_TRUE(waitUntil([&] { return !chans[0]->stream[0].bManualRecord; }, 15000))
          << "still recording into a folder that is not where it was";
      ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 1; }, 5000)) << services->dialogs.size();
      const QList<BatchPathInfo>& listed = services->dialogs[0].second;
      ASSERT_EQ(listed.size(), 2) << "both files of the recording are listed";
      for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        if (gone) {
          EXPECT_TRUE(listed[i].filePath.isEmpty()) << listed[i].filePath.toStdString();
          EXPECT_TRUE(listed[i].errorText.startsWith(QDir::toNativeSeparators(written[i]) + " is no longer there"))
              << listed[i].errorText.toStdString();
          EXPECT_FALSE(listed[i].errorText.contains("lost")) << listed[i].errorText.toStdString();
        } else {
          const QString now = movedTo + "/" + QFileInfo(written[i]).fileName();
          EXPECT_EQ(QFileInfo(listed[i].filePath).absoluteFilePath(), now);
          EXPECT_TRUE(listed[i].errorText.isEmpty()) << listed[i].errorText.toStdString();
          EXPECT_GT(QFileInfo(now).size(), 2000);
        }
      }
      // The stop was told.
      const QString told = oneClick ? g->messageBox()->text() : pane->messageBox()->text();
      EXPECT_TRUE(oneClick ? g->messageBox()->isVisible() : pane->messageBox()->isVisible()) << "the stop was not told";
      EXPECT_TRUE(told.contains(gone ? "its folder was moved to another drive or removed while it was written"
                                     : "its folder was moved or removed. The"))
          << told.toStdString();
      if (how == ToAnotherDrive) {
        // The files are whole where the folder went; the notice said only
        // what is known.
        for (const QString& f : written) {
          const QString there = movedTo + "/" + QFileInfo(f).fileName();
          OL_STREAM_VIDEO_DESC v{};
          OL_STREAM_AUDIO_DESC a{};
          const int fh = OL_Loc_OpenRecordFile(there.toUtf8().constData(), &v, &a);
          EXPECT_GT(fh, 0) << there.toStdString();
          if (fh > 0) OL_Loc_CloseRecordFile(fh);
        }
      }
      if (how != Removed) ASSERT_TRUE(QDir(movedTo).removeRecursively());
      EXPECT_FALSE(bar->m_btnRecord->isChecked());
      now += 2000;
    }
  }
}

namespace {

// A road of a pane recording whose device folder is moved while its stream
// is silent: how the user started it (the console's one-click button, else
// each pane's own recording), what the screen shows meanwhile (0 the
// panes are drawn, 1 another page, 2 the grid's next page), and where the
// folder goes (another folder on the same disk, else another drive).
struct SilentMoveRoad {
  const char* name;
  bool oneClick;
  int shown;
  bool otherDrive = false;
};
void PrintTo(const SilentMoveRoad& r, std::ostream* os) { *os << r.name; }

}  // namespace

class SilentFolderMove : public PageRecordDevsim, public ::testing::WithParamInterface<SilentMoveRoad> {};

// Four channels of the NVR record; their streams (main and sub) fall silent,
// the device layer cuts each file at the gap and waits for pictures to go on
// in a new one; then the NVR's folder (Video/127.0.0.1_<port>) is moved to
// another folder on the same disk, or to another drive. Within moments,
// without a picture coming back, every recording stops and says so with
// where its file is now (moved to another drive, no name on the disk leads
// to it: that it went there or was removed, which the system does not say),
// and the results list each file at its new place (or as no longer there);
// when the streams send again, nothing records into the folder made again at
// the old place. The
// recordings waited for pictures with nothing watching their folder: nothing
// was told until pictures came back, then each file was told as removed
// "and the file written so far with it" and listed as "no longer there".
TEST_P(SilentFolderMove, EachRecordingStopsAndSaysWhereItsFileIsNow) {
  const SilentMoveRoad road = GetParam();
  ShortSilence shortSilence;
  MainviewVideoWidget* g = view->m_videoWidget;
  MainViewConsoleForm* bar = view->m_consoleForm;
  constexpr int kPanes = 4;
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(kPanes, 4, &panes));
  const auto all = [&](const std::function<bool(int)>& f) { return everyPane(kPanes, f); };
  const QString videos = QFileInfo(home.path() + "/Video").absoluteFilePath();
  const auto files = [](const QString& under) { return recordingsUnder(under); };
  ASSERT_NO_FATAL_FAILURE(recordEveryPane(road.oneClick, panes, videos));
  const QStringList written = files(videos);

  if (road.shown == 1) view->hide();
  if (road.shown == 2) g->onNextPage();
  QApplication::processEvents();
  for (VideoForm_D3D* p : panes) ASSERT_EQ(p->isVisible(), road.shown == 0);
  g->messageBox()->hide();

  // Silent, main and sub stream: each file is cut at the gap, and the
  // recording waits for pictures.
  for (int i = 0; i < kPanes; ++i)
    for (const char* stream : {" 0", " 1"})
      ASSERT_NE(sim.control("pause-stream NVR1 " + std::to_string(i) + stream).find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return all([&](int i) { return g->recordParts(i).size() == 1; }); }, 15000))
      << "the streams' gaps did not cut the files";
  const long long sent = sim.stat("NVR1", "frames_sent");

  // The NVR's folder moved on the same disk.
  const QStringList devices = QDir(videos).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(devices.size(), 1) << devices.join(' ').toStdString();
  const QString device = videos + "/" + devices[0];
  ASSERT_EQ(devices[0].toStdString(), "127.0.0.1_" + std::to_string(sim.port("NVR1")));
  testenv::OtherDrive other(home.path());
  if (road.otherDrive && !other.ok()) GTEST_SKIP() << other.reason().toStdString();
  const QString elsewhere =
      road.otherDrive ? other.path() : QFileInfo(home.path() + "/elsewhere").absoluteFilePath();
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  const QString movedTo = elsewhere + "/" + devices[0];
  if (road.otherDrive)
    ASSERT_TRUE(other.moveHere(device));
  else
    ASSERT_TRUE(QDir().rename(device, movedTo));
  QStringList now;  // where each file is now
  for (const QString& f : written) now << movedTo + f.mid(device.size());

  QElapsedTimer t;
  t.start();
  const bool stopped = waitUntil([&] { return all([&](int i) { return !chans[i]->stream[0].bManualRecord; }); }, 15000);
  ASSERT_TRUE(stopped) << "still recording, " << t.elapsed() << " ms after the folder was moved";
  EXPECT_EQ(sim.stat("NVR1", "frames_sent"), sent) << "told only once pictures came";
  QApplication::processEvents();
  if (road.oneClick) {
    ASSERT_TRUE(g->messageBox()->isVisible()) << "the stop was not told";
    const QString told = g->messageBox()->text();
    EXPECT_TRUE(told.startsWith("Recording stopped (")) << told.toStdString();
    EXPECT_TRUE(told.endsWith(road.otherDrive ? "its folder was moved to another drive or removed while it was "
                                                "written, with the files written so far."
                                              : "its folder was moved or removed. The results say where each file "
                                                "is now."))
        << told.toStdString();
    EXPECT_EQ(told.count('\n'), 0) << told.toStdString();
    EXPECT_FALSE(bar->m_btnRecord->isChecked());
  } else {
    for (int i = 0; i < kPanes; ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(panes[i]->messageBox()->isVisible()) << "the stop was not told";
      const QString file = QDir::toNativeSeparators(now[i]);
      EXPECT_EQ(panes[i]->messageBox()->text().toStdString(),
                "Recording of " + fieldText(chans[i]->devName).toStdString() +
                    (road.otherDrive ? std::string(" stopped: its folder was moved to another drive or removed while "
                                                   "it was written, with the file written so far.")
                                     : " stopped: its folder was moved or removed. The file is now at " +
                                           file.toStdString() + " and plays up to that moment."));
    }
  }
  for (int i = 0; i < kPanes; ++i)
    EXPECT_FALSE(panes[i]->monitorMessageLabel()->text().contains("Recording interrupted"))
        << "pane " << i << " still says its recording goes on";

  // The results, once the live view is shown: each file where it is now.
  if (road.shown == 1) view->show();
  if (road.shown == 2) g->onPreviousPage();
  QApplication::processEvents();
  ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == size_t(road.oneClick ? 1 : kPanes); }, 5000))
      << services->dialogs.size();
  QStringList listed;
  for (const auto& d : services->dialogs) {
    EXPECT_EQ(d.first, 1);
    for (const BatchPathInfo& info : d.second) {
      if (road.otherDrive) {
        // Named as no longer there, by its old path; never as saved, nor lost.
        EXPECT_TRUE(info.filePath.isEmpty()) << info.filePath.toStdString();
        const int at = info.errorText.indexOf(" is no longer there: its folder was moved");
        EXPECT_GT(at, 0) << info.errorText.toStdString();
        listed << QFileInfo(info.errorText.left(at)).absoluteFilePath();
        continue;
      }
      EXPECT_TRUE(info.errorText.isEmpty()) << info.errorText.toStdString();
      listed << QFileInfo(info.filePath).absoluteFilePath();
    }
  }
  listed.sort();
  EXPECT_EQ(listed, road.otherDrive ? written : now) << listed.join(' ').toStdString();
  for (const QString& f : now) {
    OL_STREAM_VIDEO_DESC v{};
    OL_STREAM_AUDIO_DESC a{};
    const int fh = OL_Loc_OpenRecordFile(f.toUtf8().constData(), &v, &a);
    EXPECT_GT(fh, 0) << f.toStdString() << " does not play where it is said to be";
    if (fh > 0) OL_Loc_CloseRecordFile(fh);
  }

  // Pictures again: nothing records, nothing is made at the old place.
  for (int i = 0; i < kPanes; ++i)
    for (const char* stream : {" 0", " 1"})
      ASSERT_NE(sim.control("resume-stream NVR1 " + std::to_string(i) + stream).find("true"), std::string::npos);
  ASSERT_TRUE(waitUntil([&] { return all([&](int i) { return g->pane(i)->isRenderingFrames(); }); }, 15000));
  const long long resumed = sim.stat("NVR1", "frames_sent");
  ASSERT_TRUE(waitUntil([&] { return sim.stat("NVR1", "frames_sent") > resumed + 40; }, 15000));
  QApplication::processEvents();
  EXPECT_EQ(g->getManualRecordCount(), 0);
  EXPECT_EQ(files(videos), QStringList{}) << "recorded again where the user no longer looks";
  EXPECT_EQ(files(movedTo), now);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, SilentFolderMove,
    ::testing::Values(SilentMoveRoad{"OneClickDrawn", true, 0}, SilentMoveRoad{"ManualDrawn", false, 0},
                      SilentMoveRoad{"OneClickOtherPage", true, 1}, SilentMoveRoad{"ManualOtherPage", false, 1},
                      SilentMoveRoad{"OneClickGridPage", true, 2}, SilentMoveRoad{"ManualGridPage", false, 2},
                      SilentMoveRoad{"OneClickDrawnToAnotherDrive", true, 0, true},
                      SilentMoveRoad{"ManualOtherPageToAnotherDrive", false, 1, true}),
    [](const ::testing::TestParamInfo<SilentMoveRoad>& info) { return std::string(info.param.name); });

namespace {

// A picture of the user's, as a JPEG of one colour.
QByteArray usersPicture(const QColor& colour) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Whether the results show the no-image picture for an entry.
bool showsNoImage(const BatchPathInfo& info) {
  const QImage none(skin::file(g_appDirPath, skin::kMainWindow, QStringLiteral("no_image.png")));
  return !none.isNull() && info.preview.toImage().convertToFormat(QImage::Format_RGB32) ==
                               none.convertToFormat(QImage::Format_RGB32);
}

// What another program does to the picture folder while a one-click
// recording runs.
struct PreviewTamper {
  const char* name;
  bool dayFolderLink;  // the day folder replaced by a link to a user's folder; else a file put at pane 0's preview's name
};
void PrintTo(const PreviewTamper& t, std::ostream* os) { *os << t.name; }

}  // namespace

class OneClickStopBesideAnotherProgram : public PageRecordDevsim,
                                         public ::testing::WithParamInterface<PreviewTamper> {};

// Two panes record by the one-click button; meanwhile another program puts
// a file of the user's at pane 0's preview's name (the preview moved
// aside), or replaces the day folder of the previews by a link to a folder
// of the user's that holds files of the previews' names. The stop removes
// only the previews it wrote, where they still are: the user's files stay
// as they were, and the results show the no-image picture for a preview
// that is not there (never the user's picture as the recording's). The
// stop removed the user's file at the name, and the file of that name in
// the user's folder behind the link, by name.
TEST_P(OneClickStopBesideAnotherProgram, OnlyThePreviewsWrittenGoAndTheUsersFilesStay) {
  const PreviewTamper tamper = GetParam();
  MainviewVideoWidget* g = view->m_videoWidget;
  MainViewConsoleForm* bar = view->m_consoleForm;
  constexpr int kPanes = 2;
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(kPanes, 4, &panes));
  const QString videos = home.path() + "/Video";
  ASSERT_NO_FATAL_FAILURE(recordEveryPane(true, panes, videos));
  ASSERT_TRUE(waitUntil([&] {
    const auto shots = g->recordSnapshots();
    if (shots.size() != kPanes) return false;
    for (const RecordPreview& p : shots)
      if (p.ino == 0 || !QFileInfo(p.path).isFile()) return false;
    return true;
  }, 10000)) << "the previews were not written";
  const QString preview0 = g->recordSnapshots().value(0).path;
  const QString preview1 = g->recordSnapshots().value(1).path;
  SCOPED_TRACE(preview0.toStdString());

  // The user's files, by path, and what each holds.
  QMap<QString, QByteArray> users;
  QString dayLink;
  if (!tamper.dayFolderLink) {
    ASSERT_TRUE(QFile::rename(preview0, preview0 + ".moved"));
    users[preview0] = usersPicture(Qt::red);
  } else {
    // .../picture/NVR1/<day>/CH_01/<preview>: the day folder goes aside and
    // a link to the user's folder takes its place.
    const QDir channel = QFileInfo(preview0).dir();
    dayLink = QFileInfo(channel.absolutePath()).path();
    ASSERT_EQ(QFileInfo(preview1).dir().absolutePath().section('/', 0, -2), dayLink);
    const QString usersFolder = home.path() + "/users-pictures";
    ASSERT_TRUE(QDir().rename(dayLink, dayLink + ".moved"));
    for (const QString& p : {preview0, preview1}) {
      const QString inUsers = usersFolder + p.mid(dayLink.size());
      ASSERT_TRUE(QDir().mkpath(QFileInfo(inUsers).path()));
      users[inUsers] = usersPicture(p == preview0 ? Qt::red : Qt::blue);
    }
    ASSERT_TRUE(QFile::link(usersFolder, dayLink));
  }
  for (auto it = users.begin(); it != users.end(); ++it) ASSERT_TRUE(writeFile(it.key(), it.value()));

  now += 11000;
  bar->m_btnRecord->click();
  ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 1; }, 10000)) << services->dialogs.size();
  QApplication::processEvents();
  for (auto it = users.begin(); it != users.end(); ++it) {
    const QByteArray now = bytesOf(it.key());
    EXPECT_TRUE(now == it.value()) << it.key().toStdString() << ": the user's file was removed or changed ("
                                   << (QFileInfo::exists(it.key()) ? std::to_string(now.size()) + " bytes" : "gone")
                                   << ")";
  }
  if (tamper.dayFolderLink) {
    EXPECT_TRUE(QFileInfo(dayLink).isSymLink()) << "the link was removed";
  } else {
    EXPECT_FALSE(QFileInfo::exists(preview1)) << "the preview written and still there was left behind";
  }
  const QList<BatchPathInfo>& listed = services->dialogs[0].second;
  ASSERT_EQ(listed.size(), kPanes);
  for (const BatchPathInfo& info : listed) {
    SCOPED_TRACE(info.viewIndex);
    EXPECT_TRUE(info.errorText.isEmpty()) << info.errorText.toStdString();
    const bool gone = info.viewIndex == 0 || tamper.dayFolderLink;
    EXPECT_EQ(showsNoImage(info), gone) << "a preview not at its place is shown as the user's picture, or the "
                                           "preview there is not shown";
    if (!gone) EXPECT_NE(info.preview.size(), QSize(64, 48)) << "the preview shown is not the one written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tampers, OneClickStopBesideAnotherProgram,
    ::testing::Values(PreviewTamper{"AUsersFileAtThePreviewsName", false},
                      PreviewTamper{"TheDayFolderALinkToAUsersFolder", true}),
    [](const ::testing::TestParamInfo<PreviewTamper>& info) { return std::string(info.param.name); });

namespace {
// How a snapshot is asked for: the pane's own (its result shown at once),
// or the console's one-click capture (collected).
struct SnapshotRoad {
  const char* name;
  bool oneClick;
};
void PrintTo(const SnapshotRoad& r, std::ostream* os) { *os << r.name; }

// Calls the writer's hook before the publish once: a file of the user's is
// made at the name the snapshot is about to take.
struct FileAtTheNameBeforeThePublish {
  explicit FileAtTheNameBeforeThePublish(QByteArray bytes) : bytes(std::move(bytes)) {
    snapshotBeforePublish() = [this](const QString& path) {
      if (made.exchange(true)) return;
      QFile f(path);
      if (f.open(QIODevice::NewOnly) && f.write(this->bytes) == this->bytes.size()) at = path;
    };
  }
  ~FileAtTheNameBeforeThePublish() { snapshotBeforePublish() = nullptr; }
  QByteArray bytes;
  std::atomic<bool> made{false};
  QString at;  // read once the snapshot is answered (the answer is queued after the hook)
};
}  // namespace

class SnapshotBesideAnotherProgram : public PageRecordDevsim, public ::testing::WithParamInterface<SnapshotRoad> {};

// A snapshot whose name is taken, after every check, by a file another
// program makes right before the picture gets its name: the user's file
// stays as it was, the picture is at the next free name, and the results
// name that file. The picture was renamed over the user's file, and the
// results named the name asked.
TEST_P(SnapshotBesideAnotherProgram, TheUsersFileStaysAndTheResultsNameThePictureWritten) {
  const SnapshotRoad road = GetParam();
  MainviewVideoWidget* g = view->m_videoWidget;
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(1, 4, &panes));
  g->setResultWindowMs(10000);  // the collection waits for the answer
  const QByteArray users = usersPicture(Qt::green);
  FileAtTheNameBeforeThePublish hook(users);
  if (road.oneClick) {
    view->m_consoleForm->m_btnCapture->click();
  } else {
    ASSERT_EQ(panes[0]->snapShot(true), 1);
  }
  ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 1; }, 10000)) << "no results shown";
  ASSERT_TRUE(hook.made.load()) << "the snapshot was not given a name";
  ASSERT_FALSE(hook.at.isEmpty()) << "the file could not be made at the name";
  EXPECT_TRUE(bytesOf(hook.at) == users) << hook.at.toStdString() << ": the user's file was replaced ("
                                         << bytesOf(hook.at).size() << " bytes now, " << users.size() << " before)";
  const QList<BatchPathInfo>& listed = services->dialogs[0].second;
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(services->dialogs[0].first, 0);
  const QString told = listed[0].filePath;
  EXPECT_TRUE(listed[0].errorText.isEmpty()) << listed[0].errorText.toStdString();
  const QFileInfo asked(hook.at);
  EXPECT_EQ(told.toStdString(), asked.dir().filePath(asked.completeBaseName() + "_2." + asked.suffix()).toStdString())
      << "the results do not name the file written";
  const QImage written(told);
  EXPECT_FALSE(written.isNull()) << told.toStdString() << " is no picture";
  EXPECT_NE(bytesOf(told), users) << told.toStdString() << " is the user's file, not the snapshot";
}

INSTANTIATE_TEST_SUITE_P(Roads, SnapshotBesideAnotherProgram,
                         ::testing::Values(SnapshotRoad{"ThePanesOwn", false}, SnapshotRoad{"OneClick", true}),
                         [](const ::testing::TestParamInfo<SnapshotRoad>& info) { return std::string(info.param.name); });

// A recording's preview whose name another program takes right before the
// picture gets it: the preview is written under the next free name, which
// the journal of running recordings names (with what it is), and the stop
// removes that one and leaves the other program's file. The preview at the
// other name was left behind, and the journal named the other program's
// file at the name asked.
TEST_F(PageRecordDevsim, APreviewWhoseNameIsTakenBeforeItGetsItIsKeptAndRemovedByTheNameItGot) {
  MainviewVideoWidget* g = view->m_videoWidget;
  std::vector<VideoForm_D3D*> panes;
  ASSERT_NO_FATAL_FAILURE(playPanes(1, 4, &panes));
  const QByteArray users = usersPicture(Qt::yellow);
  FileAtTheNameBeforeThePublish hook(users);
  const QString videos = home.path() + "/Video";
  ASSERT_NO_FATAL_FAILURE(recordEveryPane(true, panes, videos));
  ASSERT_TRUE(waitUntil([&] { return g->recordSnapshots().value(0).ino != 0; }, 10000)) << "no preview written";
  ASSERT_FALSE(hook.at.isEmpty()) << "the file could not be made at the name";
  const QString preview = g->recordSnapshots().value(0).path;
  const QFileInfo asked(hook.at);
  EXPECT_EQ(preview.toStdString(), asked.dir().filePath(asked.completeBaseName() + "_2." + asked.suffix()).toStdString());
  const QString root = QString::fromStdString(os::dataRoot());
  const auto journalNames = [&](const QString& path) {
    QFile j(recjournal::journalPath(root));
    if (!j.open(QIODevice::ReadOnly)) return false;
    for (const QJsonValue& v : QJsonDocument::fromJson(j.readAll()).object().value("previews").toArray())
      if (v.toObject().value("path").toString() == path && v.toObject().contains("sha256")) return true;
    return false;
  };
  EXPECT_TRUE(waitUntil([&] { return journalNames(preview); }, 5000)) << "the journal does not name the preview written";
  EXPECT_FALSE(journalNames(hook.at)) << "the journal names the other program's file as the preview";

  now += 11000;
  view->m_consoleForm->m_btnRecord->click();
  ASSERT_TRUE(waitUntil([&] { return services->dialogs.size() == 1; }, 10000)) << services->dialogs.size();
  EXPECT_TRUE(bytesOf(hook.at) == users) << hook.at.toStdString() << ": the other program's file was removed or changed";
  EXPECT_FALSE(QFileInfo::exists(preview)) << preview.toStdString() << ": the preview was left behind";
  const QList<BatchPathInfo>& listed = services->dialogs[0].second;
  ASSERT_EQ(listed.size(), 1);
  EXPECT_FALSE(showsNoImage(listed[0])) << "the preview written is not shown";
}
