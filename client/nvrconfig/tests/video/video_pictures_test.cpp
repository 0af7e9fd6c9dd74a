// Pictures of the NVR window on each video page, as a user sees them after
// the NVR answered (saved to $KALMORA_SHOT_DIR when it is set), and the
// checks a look at them asks for: no text cut off in the pages' buttons.
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/text_utils.h"
#include "frame_support.h"
#include "video_preview_setting.h"
#include "video_stream_setting.h"

using namespace nvrt;

namespace {

// Drives one CNVRConfig window through its stream, OSD and record plan pages, handing prepared NVR
// answers straight to the first two so that no device is needed. After each step the event queue
// is drained and the window grabbed, and the buttons of the page are measured against their texts.
// The install path, the screen reader and the page factories are shared by the whole process, so
// the test sets them up before the window is built and puts them back after it is destroyed.
void save(QWidget* w, const QString& name) {
  const QPixmap shot = w->grab();
  ASSERT_FALSE(shot.isNull());
  const QString dir = qEnvironmentVariable("KALMORA_SHOT_DIR");
  if (!dir.isEmpty()) shot.save(QDir(dir).filePath(name));
}

// findChildren walks the whole tree below the page, so buttons in nested containers are measured
// too. A button counts as visible only when its ancestors are shown, which is why the window must
// be shown first.
void expectButtonsFit(QWidget* page) {
  for (QPushButton* b : page->findChildren<QPushButton*>()) {
    if (!b->isVisible() || b->text().isEmpty()) continue;
    // The advance is measured in the button's own font. EXPECT lets the loop go on after a
    // failure, so one run names each button that is too narrow.
    EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->objectName().toStdString();
  }
}

TEST(NvrVideoPictures, EachVideoPageInTheWindow) {
  QStringList log;
  Requests requests(&log);
  registerNvrVideoPages();
  // The program's skin pictures (title bands, close buttons), as installed.
  const QString install = g_installDirPath;
  g_installDirPath = QStringLiteral(KALMORA_BIN_DIR);
  // A fixed screen of 1920x1080 with 1040 rows available keeps the layout, and so the pictures,
  // independent of the machine running the test.
  CNVRConfig::setScreenReader([](QRect* f, QRect* a) {
    *f = QRect(0, 0, 1920, 1080);
    *a = QRect(0, 0, 1920, 1040);
  });
  {
    CNVRConfig window(nullptr);
    window.updateLayout();
    DevInfoPtr nvr = nvrRecord(1, "10.0.0.9", 8);
    window.prepareOpen(nvr.get(), 1, NVR_GROUP_CHANNEL);
    window.show();
    auto* stream = dynamic_cast<QSysCnfStreamSetting*>(window.page(NVR_PAGE_STREAM));
    ASSERT_NE(stream, nullptr);
    // The capability answer goes in before the encoding answer: its list holds 1920x1080 and
    // 704x576, the two resolutions the encoding then selects.
    stream->onNvrAnswer(2561,
                        "<ChannelInfo>ChannelId=\"0\";<VideoCap CapList=\"1920x1080,H.264,0,4096,1024,8192,25,1,25,0,1;"
                        "1920x1080,H.265,0,2048,256,4096,25,1,25,0,0;704x576,H.264,1,512,64,1024,25,1,25,0,1\"/></ChannelInfo>");
    stream->onNvrAnswer(2560,
                        "<Encode ChannelId=\"0\" LockPara=\"0\"><EncodeConfig Stream=\"1\" Resolution=\"1920x1080\" "
                        "EncodeFormat=\"H.264\" BitRateControl=\"CBR\" Initquant=\"50\" BitRate=\"4096\" FrameRate=\"25\"/>"
                        "<EncodeConfig Stream=\"2\" Resolution=\"704x576\" EncodeFormat=\"H.264\" BitRateControl=\"VBR\" "
                        "Initquant=\"50\" BitRate=\"512\" FrameRate=\"25\"/></Encode>");
    QCoreApplication::processEvents();
    save(&window, "nvr_stream_page.png");
    expectButtonsFit(stream);

    window.selectGroup(NVR_GROUP_GENERAL);
    window.setCurrentGroupIndex(-1);
    window.selectGroup(NVR_GROUP_CHANNEL);
    // postEvent takes ownership of the event and only queues it; processEvents on the next line
    // delivers it, before the preview page is looked up.
    QCoreApplication::postEvent(&window, new KalmoraEvent(1013, NVR_PAGE_PREVIEW, 0));
    QCoreApplication::processEvents();
    auto* osd = dynamic_cast<QSysCnfPreviewSetting*>(window.page(NVR_PAGE_PREVIEW));
    ASSERT_NE(osd, nullptr);
    const QString hex = toGbkHexString(QString::fromUtf8("Front gate 大门"));
    osd->onNvrAnswer(2550, QString("<Overlay ChannelId=\"0\" Enable=\"1\" Transparency=\"1\"><TimeOverlay PosX=\"0\" "
                                   "PosY=\"0\" Format=\"yyyy-mm-dd hh:mm:ss\" WeekDisplayEn=\"1\"/><TitleOverlay "
                                   "PosX=\"1\" PosY=\"1\" OsdTitle=\"%1\" DefaultOsdTitle=\"CH1\"/></Overlay>")
                               .arg(hex)
                               .toUtf8());
    QCoreApplication::processEvents();
    save(&window, "nvr_osd_page.png");
    expectButtonsFit(osd);
    // The copy button opens the channel dialog, which is grabbed by itself because it is a widget
    // of its own.
    osd->m_btnChannelNameCopy->click();
    QCoreApplication::processEvents();
    save(osd->channelSelDlg(), "nvr_channel_select.png");
    osd->channelSelDlg()->hide();

    window.setCurrentGroupIndex(-1);
    window.selectGroup(NVR_GROUP_RECORD);
    QCoreApplication::processEvents();
    save(&window, "nvr_record_plan_page.png");
    expectButtonsFit(window.currentPageWidget());
  }
  g_installDirPath = install;
  CNVRConfig::setScreenReader(nullptr);
  CNVRConfig::clearPageFactories();
}

}  // namespace
