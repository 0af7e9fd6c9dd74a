// The video pages against devsim, on an X server of their own (the previews
// draw with OpenGL): the dialog opened the way the program opens it for a
// devsim camera, a page selected as the user selects it, its fields filled
// from devsim's answers, the camera's live picture in the page's preview, a
// value changed and saved, and the camera's parameter store read back over
// devsim's control port.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>

#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/globals.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "hub_fixture.h"     // client/mainwindow/tests
#include "dialog_walk.h"
#include "mainwindow/translators.h"
#include "testenv/other_digits.h"
#include "devsim_suite.h"
#include "md_media_status_widget.h"
#include "md_test_support.h"
#include "md_video_code_widget.h"
#include "md_video_collect_widget.h"
#include "render/live/opengl_render.h"
#include "widgets/push_button.h"

using namespace mdt;

namespace {

class VideoPagesDevsim : public rcwalk::DevsimSuite<VideoPagesDevsim> {
 public:
  static constexpr const char* kPassword = "pw-md";
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device", "id=CAMMD,type=camera,remote-config=1,main=320x180,sub=256x144,"
                                        "caps=ircut_setting/SoftRes_Delay_Time/video_rotation/video_defog/"
                                        "BASE_STARLIGHT_ADD/wdr_setting/Ivp_Low_Bitrate,password-file=" + pwFile};
  }

 protected:
  void SetUp() override {
    DevsimSuite::SetUp();
    g_renderMode = 0;  // the OpenGL previews
  }
  DevInfoPtr camera() {
    const int h = rcwalk::loginCamera(*sim, "CAMMD", "pw-md");
    handles.push_back(h);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port("CAMMD")), DEV_KIND_LOCAL, h);
  }
  // Opens the dialog as the device list does and runs step every 20 ms until
  // it returns true (the dialog is then closed) or 20 s pass.
  bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step) {
    return rcwalk::openAndRun(dev, step, 20000);
  }

  static bool selectOnce(RemoteConfigSetting* dlg, int id, bool* selected) {
    return rcwalk::selectOnce(dlg, id, selected);
  }

  static std::string param(int code) { return sim->control("param CAMMD " + std::to_string(code)); }
  static bool stored(int code, const std::string& part, std::string* out) {
    return waitUntil([&] {
      *out = param(code);
      return out->find(part) != std::string::npos;
    }, 5000);
  }

};

void saveShot(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w->grab().save(dir + "/" + name);
}

// Frames drawn by an OpenGL preview (0 for no view).
int64_t drawn(QWidget* view) {
  auto* r = dynamic_cast<OpenglRender*>(view);
  return r ? r->framesDrawn : 0;
}

}  // namespace

// One dialog, as a user goes through it: the Video Capture preview shows the
// camera and a released slider is saved; the Video Encode sub-stream preview
// shows it too and a save changes the encoding; Media Info then shows the
// new encoding.
TEST_F(VideoPagesDevsim, VideoPagesShowTheCameraAndSaveIntoItsStore) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  Messages messages;
  int phase = 0;
  bool captureSelected = false, encodeSelected = false, infoSelected = false;
  int64_t framesAtRelease = 0;
  QString capture, encode, info;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (phase == 0) {
      if (!selectOnce(dlg, 300, &captureSelected)) return false;
      auto* page = qobject_cast<MD_VideoCollect_Widget*>(dlg->page(300));
      if (!page || dlg->shownPage() != page || !page->controls().saveButton) return false;
      const auto& c = page->controls();
      dlg->resize(1500, 900);
      // devsim's seed: the picture at its middle values, the passive IR-cut
      // mode, the advanced layout.
      capture = c.value[0]->text() + "|" + c.ircutMode->currentText() + "|" + c.tvSystem->currentText() + "|" +
                (c.advancedGroup ? "advanced" : "plain");
      if (!page->previewPlaying() || drawn(page->previewView()) < 3) return false;
      saveShot(dlg, "remote_config_video_capture.png");
      framesAtRelease = drawn(page->previewView());
      c.slider[0]->setValue(77);
      emit c.slider[0]->sliderReleased();
      phase = 1;
      return false;
    }
    if (phase == 1) {
      // The picture goes on after the save.
      auto* page = qobject_cast<MD_VideoCollect_Widget*>(dlg->page(300));
      if (drawn(page->previewView()) <= framesAtRelease + 3) return false;
      phase = 2;
      return false;
    }
    if (phase == 2) {
      if (!selectOnce(dlg, 302, &encodeSelected)) return false;
      auto* page = qobject_cast<MD_VideoCode_Widget*>(dlg->page(302));
      if (!page || dlg->shownPage() != page || !page->controls().saveButton) return false;
      const auto& c = page->controls();
      if (c.sub.bitrate->text().isEmpty() || !page->subPlaying() || drawn(page->subView()) < 3) return false;
      // "Main Stream" ticked: the main stream shows beside the sub stream.
      if (!c.mainStream->isChecked()) c.mainStream->click();
      if (!page->mainPlaying() || drawn(page->mainView()) < 3) return false;
      encode = c.main.resolution->currentText() + "|" + c.main.bitrateControl->currentData().toString() + "|" +
               c.sub.resolution->currentText() + "|" + c.sub.bitrate->text() + "|" + c.sub.range->text();
      dlg->resize(1300, 900);
      saveShot(dlg, "remote_config_video_encode.png");
      c.sub.bitrate->setText("777");
      c.main.bitrateControl->setCurrentIndex(c.main.bitrateControl->findData("VBR"));
      c.saveButton->click();
      phase = 3;
      return false;
    }
    if (!selectOnce(dlg, 308, &infoSelected)) return false;
    auto* status = qobject_cast<MD_MediaStatus_Widget*>(dlg->page(308));
    if (!status || dlg->shownPage() != status || !status->valueLabel(1, 5)) return false;
    info = status->valueLabel(0, 1)->text() + "|" + status->valueLabel(0, 3)->text() + "|" +
           status->valueLabel(1, 5)->text();
    saveShot(dlg, "remote_config_media_info.png");
    return true;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok) << phase << " " << capture.toStdString() << " / " << encode.toStdString();
  EXPECT_EQ(capture, "128|passive|50HZ|advanced");
  EXPECT_EQ(encode, "320*180|CBR|256*144|512|(64-2048)kbps");
  EXPECT_EQ(messages.shown, QStringList({"Success|Configuration success", "Successe|Configuration successe"}));
  EXPECT_EQ(info, "320*180|VBR|777");
  // The camera's video configuration carries the new brightness and the new
  // encoding, each written without losing the other; GET 500 the encoding.
  std::string text;
  EXPECT_TRUE(stored(501, "Brightness=\\\"77\\\"", &text)) << text;
  EXPECT_TRUE(stored(501, "BitRate=\\\"777\\\"", &text)) << text;
  EXPECT_NE(text.find("<DefogConfig"), std::string::npos) << text;
  EXPECT_TRUE(stored(500, "BitRate=\\\"777\\\"", &text)) << text;
  EXPECT_NE(text.find("<Overlay"), std::string::npos) << text;
}

// The dialog closed and opened again: the Video Capture preview shows the
// camera again (its stream gets the decoder the first one left idle).
TEST_F(VideoPagesDevsim, PreviewShowsTheCameraAgainInADialogOpenedAgain) {
  DevInfoPtr cam = camera();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    bool selected = false;
    int64_t frames = 0;
    const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
      if (!selectOnce(dlg, 300, &selected)) return false;
      auto* page = qobject_cast<MD_VideoCollect_Widget*>(dlg->page(300));
      if (!page || dlg->shownPage() != page || !page->previewPlaying()) return false;
      frames = drawn(page->previewView());
      return frames >= 3;
    });
    EXPECT_TRUE(ok) << "frames drawn: " << frames;
  }
}

TEST_F(VideoPagesDevsim, CameraRefusesWhatIsNoVideoDocument) {
  // Straight to the camera: a SET that is not the group's document stores nothing.
  DevInfoPtr cam = camera();
  const std::string before = param(501);
  EXPECT_TRUE(waitUntil([&] { return RemoteCfgRequest::getInstance()->setConfig(cam.get(), 524, "<Video>", -1) != -2; },
                      5000));
  RemoteCfgRequest::getInstance()->setConfig(cam.get(), 523, "<Encode><broken", -1);
  RemoteCfgRequest::getInstance()->sendCommand(cam.get(), 1046, 0, "<REQUEST_PARAM Mode=\"Dusk\" />", -1);
  RemoteCfgRequest::getInstance()->sendCommand(cam.get(), 1046, 0, "<REQUEST_PARAM Mode=\"NightMode\" />", -1);
  std::string mode;
  EXPECT_TRUE(stored(1046, "NightMode", &mode)) << mode;
  EXPECT_EQ(param(501), before);
}

// The Video Encode page fits its dialog in every language, at the size the
// device list opens the dialog with and at the least size it opens with: no
// horizontal scroll bar, both previews inside their group, and the main
// stream's view tells how to see it until "Main Stream" is ticked.
TEST_F(VideoPagesDevsim, EncodePageFitsItsDialogInEveryLanguage) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  Messages messages;
  for (const char* lang : {"zh", "en", "turkey", "ru"}) {
    SCOPED_TRACE(lang);
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(KALMORA_BIN_DIR "/translations/kalmora_%1.qm").arg(lang)));
    QCoreApplication::installTranslator(&t);
    bool selected = false;
    int sizeIndex = 0;
    QStringList seen;
    const QSize least(950, 710);
    const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
      if (!selectOnce(dlg, 302, &selected)) return false;
      auto* page = qobject_cast<MD_VideoCode_Widget*>(dlg->page(302));
      if (!page || dlg->shownPage() != page || !page->controls().saveButton || !page->subPlaying()) return false;
      if (sizeIndex == 1 && dlg->size() != least) {
        dlg->resize(least);
        return false;
      }
      auto* area = dlg->findChild<QScrollArea*>();
      const auto& c = page->controls();
      const QRect group = c.previewGroup->rect();
      const bool fits = area && area->widget()->width() <= area->viewport()->width() &&
                        !area->horizontalScrollBar()->isVisible() &&
                        group.contains(page->mainView()->geometry()) && group.contains(page->subView()->geometry());
      // The layout settles within a few passes of the event loop.
      const QString now = QString("%1x%2 page %3 viewport %4 group %5 views %6 %7")
                              .arg(dlg->width()).arg(dlg->height())
                              .arg(area ? area->widget()->width() : -1).arg(area ? area->viewport()->width() : -1)
                              .arg(group.width())
                              .arg(page->mainView()->geometry().right()).arg(page->subView()->geometry().right());
      if (!fits) {
        if (seen.isEmpty() || seen.last() != now) seen << now;
        return false;
      }
      EXPECT_TRUE(c.mainHint->isVisible());
      EXPECT_FALSE(c.mainHint->text().isEmpty());
      saveShot(dlg, QString("remote_config_video_encode_%1_%2.png").arg(lang).arg(sizeIndex));
      saveShot(page, QString("remote_config_video_encode_page_%1_%2.png").arg(lang).arg(sizeIndex));
      seen.clear();
      return ++sizeIndex == 2;
    });
    QCoreApplication::removeTranslator(&t);
    EXPECT_TRUE(ok) << sizeIndex << ": " << seen.join(" / ").toStdString();
  }
  g_appDirPath = appDir;
}

// A stored language outside the program's four leaves Qt's times on the
// system's locale (localeFor), and under one of other digits the encode
// page's WDR times show in them: the camera gets them in ASCII digits (they
// went out as shown).
TEST_F(VideoPagesDevsim, TheWdrTimesReachTheCameraInAsciiDigitsUnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  QLocale::setDefault(localeFor(4));
  DevInfoPtr cam = camera();
  Messages messages;
  bool selected = false, saved = false;
  QString shown;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return !messages.shown.isEmpty();
    if (!selectOnce(dlg, 302, &selected)) return false;
    auto* page = qobject_cast<MD_VideoCode_Widget*>(dlg->page(302));
    if (!page || dlg->shownPage() != page || !page->controls().saveButton) return false;
    const auto& c = page->controls();
    if (c.sub.bitrate->text().isEmpty() || !c.wdr || c.wdr->count() < 3) return false;
    c.wdr->setCurrentIndex(2);  // by time
    c.wdrStart->setTime(QTime(6, 7, 8));
    c.wdrEnd->setTime(QTime(19, 20, 21));
    shown = c.wdrStart->text();
    saved = true;
    c.saveButton->click();
    return false;
  });
  EXPECT_TRUE(ok);
  EXPECT_FALSE(shown.isEmpty() || shown.contains(QLatin1Char('6')))
      << "the edit shows ASCII digits: the case shows nothing (" << shown.toStdString() << ")";
  std::string text;
  EXPECT_TRUE(stored(500, "WDRStartTime=\\\"06:07:08\\\"", &text)) << messages.shown.join(" | ").toStdString() << text;
  EXPECT_TRUE(stored(500, "WDREndTime=\\\"19:20:21\\\"", &text)) << text;
}

// The same for the capture page's IR-cut night times.
TEST_F(VideoPagesDevsim, TheNightTimesReachTheCameraInAsciiDigitsUnderALocaleOfOtherDigitsChild) {
  KALMORA_UNDER_OTHER_DIGITS();
  QLocale::setDefault(localeFor(4));
  DevInfoPtr cam = camera();
  Messages messages;
  bool selected = false, saved = false;
  QString shown;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return !messages.shown.isEmpty();
    if (!selectOnce(dlg, 300, &selected)) return false;
    auto* page = qobject_cast<MD_VideoCollect_Widget*>(dlg->page(300));
    if (!page || dlg->shownPage() != page || !page->controls().saveButton) return false;
    const auto& c = page->controls();
    c.nightStart->setTime(QTime(21, 15, 0));
    c.nightEnd->setTime(QTime(5, 45, 30));
    shown = c.nightStart->text();
    saved = true;
    c.saveButton->click();
    return false;
  });
  EXPECT_TRUE(ok);
  EXPECT_FALSE(shown.isEmpty() || shown.contains(QLatin1Char('1')))
      << "the edit shows ASCII digits: the case shows nothing (" << shown.toStdString() << ")";
  std::string text;
  EXPECT_TRUE(stored(501, "IrcutNightStartTime=\\\"21:15:00\\\"", &text)) << messages.shown.join(" | ").toStdString() << text;
  EXPECT_TRUE(stored(501, "IrcutNightEndTime=\\\"05:45:30\\\"", &text)) << text;
}

TEST(VideoPagesLocale, TheWdrAndNightTimesReachTheCameraInAsciiDigitsUnderEverySystemLocale) {
  EXPECT_TRUE(testenv::passesUnderOtherDigits(
      "VideoPagesDevsim.TheWdrTimesReachTheCameraInAsciiDigitsUnderALocaleOfOtherDigitsChild:"
      "VideoPagesDevsim.TheNightTimesReachTheCameraInAsciiDigitsUnderALocaleOfOtherDigitsChild"));
}
