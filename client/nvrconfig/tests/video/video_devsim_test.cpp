// The NVR video pages against devsim: the window opened on an NVR as the
// device list opens it, the pages' requests answered by devsim's NVR, the
// answers handed to the window the way the main window hands them on, a
// value changed and applied, and what devsim stored read back.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include "device/answer_router.h"
#include "core/kalmora_event.h"
#include "core/text_utils.h"
#include "suite_devsim.h"  // platform/orvalink/tests
#include "frame_support.h"
#include "orvalink/orvalink.h"
#include "video_preview_setting.h"
#include "video_stream_setting.h"
#include "widgets/message_box.h"

using namespace nvrt;

namespace {

class NvrVideoDevsim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(sim.start("pw-nvrv", [](const std::string& pw) {
      return std::vector<std::string>{"--device", "id=NVRV,type=nvr,channels=4,remote-config=1,main=320x180,"
                                                  "sub=256x144,audio=none,password-file=" + pw};
    }));
    oltest::Recorder::instance().install();
  }
  static void TearDownTestSuite() {
    OL_SetDevMessageCallBack(nullptr, nullptr);
    sim.stop();
  }
  void SetUp() override {
    registerNvrVideoPages();
    window = std::make_unique<CNVRConfig>(nullptr);
    window->updateLayout();
    const long long before = sim->stat("NVRV", "logins_ok");
    handle = OL_Loc_LoginEx("127.0.0.1", sim->port("NVRV"), "admin", "pw-nvrv", 0, "", 0);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitUntil([&] { return sim->stat("NVRV", "logins_ok") > before; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(handle) == 1; }, 10000));
    nvr = nvrRecord(1, "127.0.0.1:nvrv", 4);
    nvr->loginHandle = handle;
    oltest::Recorder::instance().clear();
  }
  void TearDown() override {
    window.reset();
    if (handle > 0) OL_Loc_Logout(handle);
    CNVRConfig::clearPageFactories();
  }
  // Hands the NVR's answers to the window, as the main window does, until
  // pred holds or the deadline passes.
  bool pump(const std::function<bool()>& pred, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      const std::vector<oltest::Message> all = oltest::Recorder::instance().messages(handle);
      for (size_t i = handed; i < all.size(); ++i) {
        // As the answer router hands it on: the request it answers takes it.
        AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(nvr.get()), nvr->loginHandle,
                                                       all[i].packed, QByteArray(all[i].text.c_str()));
      }
      handed = all.size();
      QCoreApplication::processEvents();
      if (pred()) return true;
      QThread::msleep(10);
    }
    return pred();
  }

  static inline oltest::SuiteDevsim sim;
  std::unique_ptr<CNVRConfig> window;
  DevInfoPtr nvr;
  int handle = 0;
  size_t handed = 0;  // the recorder's messages already handed to the window
};

TEST_F(NvrVideoDevsim, AChannelTitleIsReadChangedAndWrittenBack) {
  sim->control("title NVRV 2 " + toGbkHexString("Gate").toStdString());
  window->prepareOpen(nvr.get(), 3, NVR_GROUP_CHANNEL);
  QCoreApplication::postEvent(window.get(), new KalmoraEvent(1013, NVR_PAGE_PREVIEW, 0));
  auto* page = dynamic_cast<QSysCnfPreviewSetting*>(window->page(NVR_PAGE_PREVIEW));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(pump([&] { return page->m_lineEditChannelName->text() == "Gate"; }));
  EXPECT_EQ(page->m_cbxIPChannel->currentIndex(), 2);

  page->m_lineEditChannelName->setText(QString::fromUtf8("Gate 东"));
  page->m_cbxTimePosition->setCurrentIndex(0);
  page->m_cbxTitlePosition->setCurrentIndex(3);
  page->m_btnSave->click();
  // The NVR's answer to the SET decides.
  EXPECT_TRUE(pump([&] { return window->messageBox()->isVisible(); }));
  EXPECT_EQ(window->messageBox()->text(), "Config Success");
  window->messageBox()->hide();
  const std::string hex = toGbkHexString(QString::fromUtf8("Gate 东")).toStdString();
  ASSERT_TRUE(waitUntil([&] { return sim->control("titles NVRV").find("\"2\":\"" + hex + "\"") != std::string::npos; }))
      << sim->control("titles NVRV");
  // A second read shows what devsim now holds.
  page->m_lineEditChannelName->clear();
  page->GetOneChannlOsdInfo(2);
  EXPECT_TRUE(pump([&] { return page->m_lineEditChannelName->text() == QString::fromUtf8("Gate 东"); }));
}

TEST_F(NvrVideoDevsim, AChannelsEncodingIsReadChangedAndWrittenBack) {
  window->prepareOpen(nvr.get(), 2, NVR_GROUP_CHANNEL);
  auto* page = dynamic_cast<QSysCnfStreamSetting*>(window->page(NVR_PAGE_STREAM));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(pump([&] { return page->m_lineEditMainBitRate->text() == "2048"; }));
  EXPECT_EQ(page->m_cbxIPChannel->currentIndex(), 1);
  EXPECT_EQ(page->m_cbxMainResolution->currentText(), "320x180");
  EXPECT_EQ(page->m_cbxSubResolution->currentText(), "256x144");
  EXPECT_EQ(page->mainBitRateMax(), 4096);

  page->m_lineEditMainBitRate->setText("3000");
  page->m_lineEditMainInitquant->setText("75");
  page->m_btnSave->click();
  // The NVR's answer to the SET decides.
  EXPECT_TRUE(pump([&] { return window->messageBox()->isVisible(); }));
  EXPECT_EQ(window->messageBox()->text(), "Config Success");
  window->messageBox()->hide();
  // Read again: devsim answers what it stored.
  page->m_lineEditMainBitRate->clear();
  page->GetMediaCodeEncode(1);
  EXPECT_TRUE(pump([&] { return page->m_lineEditMainBitRate->text() == "3000"; }));
  EXPECT_EQ(page->m_lineEditMainInitquant->text(), "75");
  // Another channel still has its own values.
  page->GetMediaCodeEncode(0);
  page->m_cbxIPChannel->setCurrentIndex(0);
  EXPECT_TRUE(pump([&] { return page->m_lineEditMainBitRate->text() == "2048"; }));
}

}  // namespace
