// The privacy mask page: which of the device's areas it loads into the
// preview's editor once frames have arrived, the texts Save and Clear send,
// the reload after them, and the hint over the preview.
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "core/globals.h"
#include "testenv/wait_until.h"
#include "core/kalmora_event.h"
#include "dialog_support.h"
#include "function/client_types.h"
#include "ms_support.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/rmcfg_video_view.h"
#include "st_privacy_hide_widget.h"
#include "widgets/push_button.h"

using namespace mst;

namespace {

struct PrivacyMask : ::testing::Test {
  void SetUp() override {
    mode = g_renderMode.load();
    g_renderMode = 1;  // the Direct3D stand-in draws without a GL context
    RmCfgPreviewStreams::get().startVideo = [](ORV_DEV_INFO*, VideoSink*, int) { return 0; };
    RmCfgPreviewStreams::get().stopVideo = [](ORV_DEV_INFO*, VideoSink*, int, bool) { return 0; };
    MD_PrivacyHide_Widget::viewAccess().frameSize = [this](QWidget*, int* w, int* h) {
      *w = frameW;
      *h = frameH;
      return true;
    };
    MD_PrivacyHide_Widget::viewAccess().readMasks = [this](QWidget*, char* out, int size) {
      if (drawn.isEmpty()) return -1;
      qstrncpy(out, drawn.toLatin1().constData(), size);
      return 0;
    };
    dev->stream[0].iStreamHandle = 11;
    page = std::make_unique<MD_PrivacyHide_Widget>(dev.get(), nullptr);
    DeviceCapability cap;
    cap.entries[0].value = 42;
    ASSERT_EQ(page->setDeviceInfo(&cap), 0);
    EXPECT_EQ(page->setDeviceInfo(nullptr), -1);
  }
  void TearDown() override {
    page.reset();
    MD_PrivacyHide_Widget::viewAccess() = {};
    RmCfgPreviewStreams::reset();
    g_renderMode = mode;
  }
  // An answer with the 16 main-stream values, shown on a 400 x 300 view of
  // 800 x 600 frames (both scale factors 0.5).
  void answer(const QString& areas) {
    page->setDevice(dev.get());
    page->onRefreshUI(media("<Mask><MainStream " + areas + "/><SubStream Area1PosX=\"9\"/></Mask>"));
    ASSERT_TRUE(page->view());
    page->view()->resize(400, 300);
  }
  static QString areas(std::initializer_list<int> v) {
    static const char* const parts[4] = {"PosX", "PosY", "Width", "Height"};
    QString s;
    int i = 0;
    for (int x : v) {
      s += QString("Area%1%2=\"%3\" ").arg(i / 4 + 1).arg(parts[i % 4]).arg(x);
      ++i;
    }
    return s;
  }
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  std::unique_ptr<MD_PrivacyHide_Widget> page;
  int mode = 0;
  int frameW = 800, frameH = 600;
  QString drawn;
};

}  // namespace

TEST_F(PrivacyMask, LoadsTheDevicesAreasInOrder) {
  const struct {
    std::initializer_list<int> values;
    const char* text;
    int count;
  } cases[] = {
      {{100, 100, 200, 100, 300, 300, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0}, "100,100,200,100;300,300,100,100;", 2},
      {{0, 0, 0, 0, 300, 300, 100, 100}, "", 0},                          // area 1 empty: nothing drawn
      {{100, 100, 200, 100, 0, 300, 100, 100, 50, 50, 20, 20}, "100,100,200,100;", 1},  // left 0 stops the walk
      {{100, 100, 200, 100, 600, 100, 200, 100}, "100,100,200,100;", 1},   // right edge reaches the view's width
      {{100, 100, 200, 100, 300, 200, 100, 400, 10, 10, 10, 10}, "100,100,200,100;", 1},  // bottom reaches its height
      {{2, 2, 4, 4, 10, 10, 10, 10, 20, 20, 10, 10, 30, 30, 10, 10}, "2,2,4,4;10,10,10,10;20,20,10,10;30,30,10,10;", 4},
      // Values from a device far outside the picture (and int when scaled).
      {{100, 100, 200, 100, 2147483647, 2147483647, 2147483647, 2147483647}, "100,100,200,100;", 1},
      {{-2147483647, 100, 200, 100}, "", 0},
  };
  for (const auto& c : cases) {
    answer(areas(c.values));
    KalmoraEvent check(EVENT_RMCFG_CHECK_MASK, 0, 0);
    QCoreApplication::sendEvent(page.get(), &check);
    EXPECT_EQ(page->loadedMaskText(), c.text);
    EXPECT_EQ(page->loadedMaskCount(), c.count) << c.text;
  }
}

TEST_F(PrivacyMask, WaitsForFramesAtMostTenChecks) {
  answer(areas({100, 100, 200, 100}));
  frameW = 0;
  frameH = 0;
  KalmoraEvent check(EVENT_RMCFG_CHECK_MASK, 0, 0);
  QCoreApplication::sendEvent(page.get(), &check);
  EXPECT_EQ(page->checkCount(), 1);
  EXPECT_TRUE(page->checkTimer()->isActive());
  EXPECT_EQ(page->checkTimer()->interval(), 100);
  // The timer running out, 100 ms apart.
  auto fire = [&] {
    page->checkTimer()->stop();
    QMetaObject::invokeMethod(page->checkTimer(), "timeout", Qt::DirectConnection);
  };
  for (int i = 2; i <= 10; ++i) fire();
  EXPECT_EQ(page->checkCount(), 10);
  EXPECT_FALSE(page->checkTimer()->isActive());
  EXPECT_EQ(page->loadedMaskText(), "");
  // A small frame still counts as none; the next refresh starts the count again.
  frameW = 99;
  frameH = 600;
  answer(areas({100, 100, 200, 100}));
  EXPECT_EQ(page->checkCount(), 0);
  fire();
  EXPECT_EQ(page->checkCount(), 1);
  frameW = 800;
  fire();
  EXPECT_EQ(page->loadedMaskText(), "100,100,200,100;");
}

TEST_F(PrivacyMask, SaveSendsTheDrawnRectanglesForBothStreamsAndReloads) {
  answer(areas({}));
  page->startPreview();
  ASSERT_TRUE(page->previewRunning());
  drawn = "10,20,30,40;50,60,70,80;";
  sent.lines.clear();
  EXPECT_EQ(clickShows(page->saveButton()), "");  // no success message
  const QString main =
      "Area1PosX=\"10\"\nArea1PosY=\"20\"\nArea1Width=\"30\"\nArea1Height=\"40\"\nArea2PosX=\"50\"\nArea2PosY=\"60\"\n"
      "Area2Width=\"70\"\nArea2Height=\"80\"\nArea3PosX=\"0\"\nArea3PosY=\"0\"\nArea3Width=\"0\"\nArea3Height=\"0\"\n"
      "Area4PosX=\"0\"\nArea4PosY=\"0\"\nArea4Width=\"0\"\nArea4Height=\"0\"/>";
  EXPECT_EQ(sent.last(529), "<Mask>\n<MainStream\n" + main + "\n<SubStream\n" + main + "\n</Mask>");
  EXPECT_EQ(sent.last(529).count('\n'), 35);
  // Reloads from the device a moment later, without blocking the window.
  EXPECT_EQ(sent.lines, QStringList({"set 529 ch-1"}));
  EXPECT_TRUE(waitUntil([&] { return sent.lines.size() == 2; }, 5000));
  EXPECT_EQ(sent.lines, QStringList({"set 529 ch-1", "get 500 ch-1"}));

  // Nothing drawn while the preview runs: nothing sent, and the page says why.
  drawn.clear();
  sent.lines.clear();
  EXPECT_EQ(clickShows(page->saveButton()),
            "Error|No mask area is drawn on the picture, so nothing was saved. Draw an area first; Clear removes every "
            "mask.");
  EXPECT_TRUE(sent.lines.isEmpty());

  sent.result = -1;
  drawn = "1,2,3,4;";
  EXPECT_EQ(clickShows(page->saveButton()), "Error|Configuration failure");
}

// Without a picture to draw on, Save writes the areas read from the device
// (never zeros in their place, which would wipe every mask); only Clear
// sends zeros.
TEST_F(PrivacyMask, WithoutARunningPreviewSaveKeepsTheAreasReadAndClearSendsZeros) {
  answer(areas({100, 100, 200, 100}));
  EXPECT_FALSE(page->previewRunning());
  drawn = "10,20,30,40;";
  const int zeros[16] = {};
  const int read[16] = {100, 100, 200, 100};
  sent.lines.clear();
  EXPECT_EQ(clickShows(page->saveButton()), "");
  EXPECT_EQ(sent.last(529), MD_PrivacyHide_Widget::maskText(read));
  EXPECT_EQ(sent.lines, QStringList({"set 529 ch-1"}));  // no reload without a preview
  EXPECT_EQ(sent.last(529).count("=\"0\""), 24);
  // Clear while the preview runs: zeros and a reload; no message when the
  // device takes it.
  page->startPreview();
  sent.lines.clear();
  EXPECT_EQ(clickShows(page->clearButton()), "");
  EXPECT_EQ(sent.last(529), MD_PrivacyHide_Widget::maskText(zeros));
  EXPECT_EQ(sent.lines, QStringList({"set 529 ch-1", "get 500 ch-1"}));
}

// A Clear that does not reach the device, or that the device refuses, says
// so: the masks are still on the device (it went unnoticed).
TEST_F(PrivacyMask, AClearThatFailsOrIsRefusedSaysSo) {
  answer(areas({100, 100, 200, 100}));
  sent.result = -1;
  EXPECT_EQ(clickShows(page->clearButton()), "Error|Configuration failure");
  sent.result = 0;
  const QString shown = boxShownBy([&] {
    page->clearButton()->click();
    EXPECT_TRUE(rcsave::answerSave(page.get(), 529, -1)) << "the Clear waits for the device's answer";
  });
  EXPECT_TRUE(shown.startsWith("Error|")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("refused")) << shown.toStdString();
}

TEST_F(PrivacyMask, HintAndReloadEventsOfThePreview) {
  answer(areas({}));
  KalmoraEvent enter(EVENT_RMCFG_VIEW_HOVER, 1, 0), leave(EVENT_RMCFG_VIEW_HOVER, 0, 0),
      back(EVENT_RMCFG_VIEW_DOUBLE_CLICK, 0, 0);
  QCoreApplication::sendEvent(page.get(), &enter);
  EXPECT_TRUE(page->hintLabel()->text().startsWith("Left-click and drag to draw the occlusion area, (up to 4 areas) \n"));
  QCoreApplication::sendEvent(page.get(), &leave);
  EXPECT_EQ(page->hintLabel()->text(), "");
  sent.lines.clear();
  QCoreApplication::sendEvent(page.get(), &back);  // out of full screen: reload
  EXPECT_EQ(sent.lines, QStringList({"get 500 ch-1"}));
}

TEST_F(PrivacyMask, SplitsTheEditorsText) {
  EXPECT_EQ(MD_PrivacyHide_Widget::splitMaskText("1,2,3,4;12345678,6,7,8;"),
            QStringList({"1", "2", "3", "4", "1234567", "6", "7", "8"}));
  EXPECT_TRUE(MD_PrivacyHide_Widget::splitMaskText("").isEmpty());
}

// The page with the preview's own renderer (no stand-ins): the device's
// areas go into the renderer's editor once a frame has been shown, and Save
// sends what the editor holds, back in video pixels.
TEST(PrivacyMaskRenderer, AreasRoundTripThroughTheEditor) {
  const int mode = g_renderMode.load();
  g_renderMode = 1;
  RmCfgPreviewStreams::get().startVideo = [](ORV_DEV_INFO*, VideoSink*, int) { return 0; };
  RmCfgPreviewStreams::get().stopVideo = [](ORV_DEV_INFO*, VideoSink*, int, bool) { return 0; };
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  dev->stream[0].iStreamHandle = 11;
  Sent sent;
  {
    MD_PrivacyHide_Widget page(dev.get(), nullptr);
    DeviceCapability cap;
    page.setDeviceInfo(&cap);
    page.setDevice(dev.get());
    page.onRefreshUI(media("<Mask><MainStream " +
                           QString("Area1PosX=\"40\" Area1PosY=\"20\" Area1Width=\"80\" Area1Height=\"60\" "
                                   "Area2PosX=\"160\" Area2PosY=\"100\" Area2Width=\"100\" Area2Height=\"40\"") +
                           "/></Mask>"));
    page.resize(800, 600);
    page.show();
    page.startPreview();
    auto* view = dynamic_cast<ZEL_VideoView_RmCfg_D3D*>(page.view());
    ASSERT_TRUE(view);
    view->setFixedSize(640, 360);  // twice the picture's size
    // One 320 x 180 picture, as the decoder hands it over.
    std::vector<uint8_t> y(320 * 180, 128), u(160 * 90, 128), v(160 * 90, 128);
    YuvFrameInfo frame{};
    frame.width = 320;
    frame.height = 180;
    frame.mediaKind = 1;
    frame.pitch[0] = 320;
    frame.pitch[1] = frame.pitch[2] = 160;
    frame.plane[0] = y.data();
    frame.plane[1] = u.data();
    frame.plane[2] = v.data();
    frame.yuvStyle = 1;
    view->DisplayYuvBuffer(&frame, 1);
    ASSERT_EQ(view->presenter.surfaceWidth(), 320);
    KalmoraEvent check(EVENT_RMCFG_CHECK_MASK, 0, 0);
    QCoreApplication::sendEvent(&page, &check);
    EXPECT_EQ(page.loadedMaskText(), "40,20,80,60;160,100,100,40;");
    clickShows(page.saveButton());
    EXPECT_TRUE(sent.last(529).startsWith("<Mask>\n<MainStream\nArea1PosX=\"40\"\nArea1PosY=\"20\"\nArea1Width=\"80\"\n"
                                          "Area1Height=\"60\"\nArea2PosX=\"160\"\nArea2PosY=\"100\"\nArea2Width=\"100\"\n"
                                          "Area2Height=\"40\"\nArea3PosX=\"0\""))
        << sent.last(529).toStdString();
    // A third area dragged by the user out of the picture, the button still
    // held: it ends where the mouse left the preview, and Save sends it.
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
      QMouseEvent e(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
      QCoreApplication::sendEvent(view, &e);
    };
    mouse(QEvent::MouseButtonPress, QPoint(20, 250), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(120, 300), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(220, 350), Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    clickShows(page.saveButton());
    EXPECT_TRUE(sent.last(529).contains("Area2PosX=\"160\"\nArea2PosY=\"100\"\nArea2Width=\"100\"\nArea2Height=\"40\"\n"
                                           "Area3PosX=\"10\"\nArea3PosY=\"125\"\nArea3Width=\"100\"\nArea3Height=\"50\""))
        << sent.last(529).toStdString();
  }
  RmCfgPreviewStreams::reset();
  g_renderMode = mode;
}
