// The view container and the time line as the device playback page uses
// them, against devsim: four channels of one NVR replay in the four views,
// the time line shows the day and follows the first one, a manual recording
// of one view is written to its day folder, and a screenshot shows it all
// (written to the test's folder, or to $KALMORA_SCREENSHOT_DIR).
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

#include "device_test_support.h"  // client/device/tests
#include "playback/time_line.h"
#include "playback/video_wnd.h"
#include "render/playback/video_widget.h"
#include "render/render_switches.h"

using namespace dt;

namespace {

class VideoWndPlayTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    oldMode = currentRenderMode();
    applyRenderMode(GetParam());
    fastOrvalink();
    ASSERT_TRUE(sim.start({"--device", "id=NVR7,type=nvr,channels=4,sub=352x288,main=352x288,audio=none,"
                                       "password-file=" + pwFile()}));
    ASSERT_TRUE(dir.isValid());
    g = Global::getInstance();
    g->setAppDir(dir.path().toStdString());
    ASSERT_EQ(cms_db_init(g->dbPath().c_str(), CMS_DB_MODE_CREATE), 0);
    g->setRecordWnd(&answers);
    g->setLocalVideoReplayWnd(&localAnswers);
    g->init();
    ASSERT_EQ(OrvalinkImpl::getInstance()->init(), 0);
    DeviceHost::instance().setRegistry(&registry);
    today = QDate::currentDate().toString("yyyyMMdd").toStdString();
    rec = makeRecord("NVR7", DEV_KIND_LOCAL_NVR, sim.port("NVR7"), devsimPassword());
    registry.addDevInfo(fieldText(rec->key), rec);
    vm.login(rec.get());
    g->addDevice(rec.get());
    ASSERT_TRUE(waitUntil([&] { return g->findDevice("NVR7-CH-4") != nullptr && g->findDevice("NVR7")->online; }));
    for (int i = 0; i < 4; ++i) ch[i] = g->findDevice(("NVR7-CH-" + std::to_string(i + 1)).c_str());
  }
  void TearDown() override {
    for (auto &c : ch)
      if (c) {
        c->stopReplay();
        c->glView.store(nullptr);
        c->d3dView.store(nullptr);
      }
    // A set-up that stopped early (devsim did not start) got no Global.
    if (g) {
      g->shutdown();
      OrvalinkImpl::getInstance()->uninit();
      g->setRecordWnd(nullptr);
      g->setLocalVideoReplayWnd(nullptr);
    }
    OL_Cleanup();
    PlayManagement::getInstance()->stopAll();
    DeviceHost::instance().setRegistry(nullptr);
    applyRenderMode(oldMode);
  }

  int oldMode = 2;
  oltest::Devsim sim;
  QTemporaryDir dir;
  std::shared_ptr<Global> g;
  FakePage answers, localAnswers;
  DeviceRegistry registry;
  VideoManagement vm;
  DevInfoPtr rec;
  std::string today;
  PlayerDevicePtr ch[4];
};

// A picture region is video when it holds many distinct grey levels (the
// container's background and an empty view are flat).
int distinctLevels(const QImage &img, const QRect &r) {
  std::set<int> levels;
  for (int y = r.top(); y < r.bottom(); y += 3)
    for (int x = r.left(); x < r.right(); x += 3) levels.insert(qGray(img.pixel(x, y)));
  return static_cast<int>(levels.size());
}

TEST_P(VideoWndPlayTest, FourNvrChannelsPlayInTheViewsUnderTheTimeLine) {
  QWidget page;
  page.resize(1280, 860);
  auto *layout = new QVBoxLayout(&page);
  auto *wnd = new VideoWnd(&page, 1, 4);
  auto *timeLine = new TimeLine(&page);
  timeLine->setCursorColor(qRgb(255, 0, 0));
  layout->addWidget(wnd, 20);
  layout->addWidget(timeLine, 2);
  wnd->setRenderChecked(0, true);
  page.show();

  // The day's records of channel 1 on the time line.
  ch[0]->currentDay = today;
  ASSERT_EQ(ch[0]->searchRemoteDayRecords(), 0);
  ASSERT_TRUE(waitUntil([&] { return !ch[0]->getDayRecords().empty(); }));
  timeLine->setDate(QDateTime::currentMSecsSinceEpoch());
  timeLine->setRecords(ch[0]->getDayRecords());

  for (int i = 0; i < 4; ++i) {
    ch[i]->currentDay = today;
    ch[i]->dayStartTime = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
    ch[i]->viewIndex.store(i);
    if (wnd->isDirect3D())
      ch[i]->d3dView.store(wnd->playbackView(i));
    else
      ch[i]->glView.store(wnd->playbackView(i));
    wnd->setRenderDevId(i, QString::fromStdString(ch[i]->id));
    ASSERT_EQ(ch[i]->startReplay((today + "084000").c_str()), 0) << i;
    wnd->setRenderOsdText(i, QString("CH_%1").arg(i + 1, 2, 10, QChar('0')));
  }
  // The page's 40 ms refresh: the views repaint through the container, the time line follows view 0.
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    wnd->update();
    timeLine->setCurrentTime(ch[0]->getPlayTime());
    timeLine->update();
  });
  refresh.start(40);
  for (int i = 0; i < 4; ++i) {
    if (VideoWidget *v = wnd->glRender(i))
      EXPECT_TRUE(waitUntil([&] { return v->framesDrawn >= 10; }, 15000)) << "view " << i;
    else
      EXPECT_TRUE(waitUntil([&] { return wnd->d3dRender(i)->lastFrameMs.load() != 0; }, 15000)) << "view " << i;
  }
  EXPECT_TRUE(wnd->isRenderPlaying(0));

  // A manual recording of view 1 into its day folder under the video path.
  const QString videoBase = viewcapture::videoBase("", dir.path());
  viewcapture::RecordToggle t =
      viewcapture::toggleReplayRecording(ch[1], false, 0, videoBase, QDate::currentDate());
  ASSERT_TRUE(t.started) << t.result;
  EXPECT_EQ(t.folder, videoBase + "/127.0.0.1_" + QString::number(sim.port("NVR7")) + "/" +
                          QString::fromStdString(today) + "/CH_02/");
  wnd->setRenderManualRecord(1, true);
  settle(2500);  // past the time line's 2 s cursor hold

  const QImage shot = page.grab().toImage();
  const QString out = qEnvironmentVariableIsSet("KALMORA_SCREENSHOT_DIR")
                          ? qEnvironmentVariable("KALMORA_SCREENSHOT_DIR") + QString("/playback_four_views_mode%1.png").arg(GetParam())
                          : dir.path() + "/playback_four_views.png";
  shot.save(out);
  for (int i = 0; i < 4; ++i) {
    QWidget *v = wnd->getRender(i);
    const QRect r(v->mapTo(&page, QPoint(0, 0)), v->size());
    EXPECT_GT(distinctLevels(shot, r.adjusted(20, 20, -20, -20)), 8) << "view " << i << " shows video";
  }
  // The cursor (red) lies on the time line at the play time of view 0.
  const QRect tl(timeLine->mapTo(&page, QPoint(0, 0)), timeLine->size());
  const int cx = tl.left() + timeLine->cursorX() + 1;
  EXPECT_EQ(shot.pixelColor(cx, tl.top() + tl.height() - 4), QColor(255, 0, 0));

  viewcapture::RecordToggle stop =
      viewcapture::toggleReplayRecording(ch[1], true, 0, videoBase, QDate::currentDate());
  EXPECT_TRUE(stop.stopped);
  wnd->setRenderManualRecord(1, false);
  EXPECT_EQ(QDir(t.folder).entryList({"*.mp4"}, QDir::Files).size(), 1);

  refresh.stop();
  wnd->resetRenders();
  for (auto &c : ch) {
    c->stopReplay();
    c->glView.store(nullptr);
    c->d3dView.store(nullptr);
  }
}

// Render modes: 0 OpenGL shader views, 1 Direct3D views, 2 OpenGL views painting images.
INSTANTIATE_TEST_SUITE_P(RenderModes, VideoWndPlayTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int> &i) { return "Mode" + std::to_string(i.param); });

TEST(ViewCaptureRecordToggle, SlowSpeedNoDeviceAndAFolderThatCannotBeMade) {
  const QDate day(2026, 3, 7);
  EXPECT_EQ(viewcapture::toggleReplayRecording(nullptr, false, 0, "/tmp", day).result, -1);
  PlayerDevicePtr d = PlayerDevice::create();
  d->type = 0;
  d->loginInfo.setKeyText("10.1.2.3");
  viewcapture::RecordToggle slow = viewcapture::toggleReplayRecording(d, false, -4, "/tmp", day);
  EXPECT_FALSE(slow.started);
  EXPECT_EQ(slow.result, -1);
  EXPECT_TRUE(slow.errorText.isEmpty());
  // A plain file where the base folder should be: nothing can be made below it.
  QTemporaryDir tmp;
  QFile blocker(tmp.path() + "/video");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  viewcapture::RecordToggle bad = viewcapture::toggleReplayRecording(d, false, 0, tmp.path() + "/video", day);
  EXPECT_FALSE(bad.started);
  EXPECT_EQ(bad.errorText, "Failed to create file directory");
  // The stop of a running recording needs no folder: it is asked of the SDK whatever the folder.
  viewcapture::RecordToggle stop = viewcapture::toggleReplayRecording(d, true, 0, tmp.path() + "/video", day);
  EXPECT_TRUE(stop.errorText.isEmpty());
  EXPECT_FALSE(stop.stopped);  // nothing was recording
  EXPECT_FALSE(QDir(tmp.path() + "/video/10.1.2.3").exists());
}

}  // namespace
