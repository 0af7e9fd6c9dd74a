// The NVR general page: the answer 2500 into the boxes, the resolution list,
// and the GeneralConfig text that Apply sends.
#include <gtest/gtest.h>

#include "sys_general_setting.h"
#include "sys_test_support.h"

using namespace nvrsys;

namespace {
class GeneralPage : public ::testing::Test {
 protected:
  GeneralPage() : page(1, nullptr, &host) {}
  QComboBox* combo(const char* name) { return child<QComboBox>(&page, name); }
  QStringList items(const char* name) {
    QStringList out;
    for (int i = 0; i < combo(name)->count(); ++i) out << combo(name)->itemText(i);
    return out;
  }
  FakeHost host;
  Requests requests;
  QSysCnfGeneralSetting page;
};
}  // namespace

// Apply writes every field: it is offered only once the NVR's answer was
// read whole, never on defaults or on a half-read answer.
TEST_F(GeneralPage, ApplyOnlyAfterTheAnswerWasReadWhole) {
  struct Case {
    const char* what;
    const char* answer;  // null: none yet
    bool offered;
    QString message;
  } cases[] = {
      {"no answer yet", nullptr, false, ""},
      {"cut answer", "<GeneralConfig Language=\"en_us\" Transparency=\"1", false,
       NvrPageGuard::notReadText()},
      {"answer and garbage", "<GeneralConfig Transparency=\"1\"/>\xff<&", false, NvrPageGuard::notReadText()},
      {"whole answer", "<GeneralConfig Language=\"en_us\" Transparency=\"1\"/>", true, ""},
      // Values the page does not offer were shown as "Transparent" and
      // "Disable", and Apply wrote those back.
      {"a transparency past the list", "<GeneralConfig Transparency=\"9\"/>", false, NvrPageGuard::notReadText()},
      {"a wizard switch that is a word", "<GeneralConfig Transparency=\"1\" GuideEnable=\"yes\"/>", false,
       NvrPageGuard::notReadText()},
  };
  for (const Case& c : cases) {
    QSysCnfGeneralSetting fresh(1, nullptr, &host);
    if (c.answer) fresh.parseGeneralConfig(c.answer);
    EXPECT_EQ(host.takeMessage(), c.message) << c.what;
    auto* apply = child<QPushButton>(&fresh, "m_btnSave");
    EXPECT_EQ(apply->isEnabled(), c.offered) << c.what;
    requests.sent.clear();
    apply->click();
    EXPECT_EQ(requests.sent.size(), c.offered ? 1u : 0u) << c.what;
    host.takeMessage();
  }
}

TEST_F(GeneralPage, AnswerSelectsTheValues) {
  struct Case {
    const char* attrs;
    int transparency;
    QString resolution;
    int wizard;
  } cases[] = {
      {"Transparency=\"0\" GuideEnable=\"1\"", 0, "1024*768", 1},
      {"Transparency=\"1\" GuideEnable=\"0\"", 1, "1024*768", 0},
      {"Transparency=\"2\" GuideEnable=\"\"", 2, "1024*768", 0},
      {"Transparency=\"\" GuideEnable=\"\"", 2, "1024*768", 0},
      {"Transparency=\"2\" Resolution=\"1920*1080\"", 2, "1920*1080", 0},
      {"Resolution=\"1919*1080\"", 0, "1919*1080", 0},                    // not in the list: an entry of its own
      {"transparency=\"1\" RESOLUTION=\"1920*1080\"", 0, "1024*768", 0},  // other letter cases are ignored
  };
  for (const Case& c : cases) {
    QSysCnfGeneralSetting fresh(1, nullptr, &host);
    fresh.parseGeneralConfig((std::string("<GeneralConfig ") + c.attrs + "/>").c_str());
    EXPECT_EQ(child<QComboBox>(&fresh, "m_cbxTransparency")->currentIndex(), c.transparency) << c.attrs;
    EXPECT_EQ(child<QComboBox>(&fresh, "m_cbxResolution")->currentText(), c.resolution) << c.attrs;
    EXPECT_EQ(child<QComboBox>(&fresh, "m_cbxBootWizard")->currentIndex(), c.wizard) << c.attrs;
  }
}

TEST_F(GeneralPage, ResolutionList) {
  struct Case {
    const char* attrs;
    QStringList items;
    QString selected;
  } cases[] = {
      {"ResolutionList=\"1280*720,1920*1080,\"", {"1280*720", "1920*1080"}, "1280*720"},
      {"ResolutionList=\"1280*720,1920*1080\"", {"1280*720"}, "1280*720"},
      {"ResolutionList=\",1280*720,\"", {}, ""},
      {"ResolutionList=\"\"", {}, ""},
      {"ResolutionList=\"1280*720,,1920*1080,\"", {"1280*720"}, "1280*720"},
      {"Resolution=\"1920*1080\" ResolutionList=\"1280*720,1920*1080,\"", {"1280*720", "1920*1080"}, "1920*1080"},
      {"ResolutionList=\"1280*720,1920*1080,\" Resolution=\"1920*1080\"", {"1280*720", "1920*1080"}, "1920*1080"},
      // A resolution the NVR does not list is still its own: Apply writes
      // it back (it wrote the list's first entry, or none).
      {"Resolution=\"1920*1080\" ResolutionList=\"1280*720,\"", {"1280*720", "1920*1080"}, "1920*1080"},
      {"ResolutionList=\"1280*720,\" Resolution=\"1920*1080\"", {"1280*720", "1920*1080"}, "1920*1080"},
      {"Resolution=\"1920*1080\" ResolutionList=\"\"", {"1920*1080"}, "1920*1080"},
  };
  for (const Case& c : cases) {
    QSysCnfGeneralSetting fresh(1, nullptr, &host);
    fresh.parseGeneralConfig((std::string("<G ") + c.attrs + "/>").c_str());
    QStringList got;
    QComboBox* box = child<QComboBox>(&fresh, "m_cbxResolution");
    for (int i = 0; i < box->count(); ++i) got << box->itemText(i);
    EXPECT_EQ(got, c.items) << c.attrs;
    EXPECT_EQ(box->currentText(), c.selected) << c.attrs;
  }
  // An empty list and no resolution send an empty resolution.
  page.parseGeneralConfig("<G ResolutionList=\"\"/>");
  EXPECT_TRUE(page.requestText().contains("\r\nResolution=\"\"\r\n"));

  // The next NVR is offered the page's first resolutions until its own list
  // comes, not the list of the NVR left.
  page.parseGeneralConfig("<G Resolution=\"800*600\" ResolutionList=\"800*600,2560*1440,\"/>");
  page.resetForDevice();
  page.parseGeneralConfig("<G Resolution=\"1366*768\"/>");
  EXPECT_EQ(items("m_cbxResolution"), QStringList({"1024*768", "1280*800", "1280*1024", "1366*768", "1440*900",
                                                   "1920*1080", "3840*2160"}));
  EXPECT_EQ(combo("m_cbxResolution")->currentText(), "1366*768");
}

TEST_F(GeneralPage, RequestCarriesTheAnswersValuesEscaped) {
  page.parseGeneralConfig(
      "<GeneralConfig Language=\"en_us\" Transparency=\"0\" DevID=\"NVR&quot;7\" "
      "Resolution=\"1920*1080\" GuideEnable=\"1\"/>");
  EXPECT_EQ(child<QLineEdit>(&page, "m_lineEditDeviceID")->text(), "NVR\"7");
  EXPECT_EQ(page.requestText(),
            QByteArray("<GeneralConfig\r\nLanguage=\"en_us\"\r\nTransparency=\"0\"\r\n"
                       "DevID=\"NVR&quot;7\"\r\nResolution=\"1920*1080\"\r\nGuideEnable=\"1\"\n/>"));
  // A later answer without Language keeps it; a language too long for the
  // NVR's field keeps the stored one too.
  page.parseGeneralConfig("<G Transparency=\"1\"/>");
  EXPECT_EQ(page.language(), "en_us");
  page.parseGeneralConfig("<G Language=\"a-language-name-too-long\"/>");
  EXPECT_EQ(page.language(), "en_us");
  page.parseGeneralConfig("<G Language=\"&lt;x&gt;\"/>");
  EXPECT_TRUE(page.requestText().contains("Language=\"&lt;x&gt;\""));
}

TEST_F(GeneralPage, AnswersThatChangeNothing) {
  page.parseGeneralConfig("<G Transparency=\"1\" Language=\"fr\"/>");
  const QByteArray before = page.requestText();
  for (const char* answer :
       {"<G Transparency=\"2\">text</G>", "<G Transparency=\"2\"><C/></G>", "", "garbage", "<!-- only a comment -->"}) {
    page.parseGeneralConfig(answer);
    EXPECT_EQ(page.requestText(), before) << answer;
  }
  host.hasDevice = false;
  page.parseGeneralConfig("<G Transparency=\"2\"/>");
  host.hasDevice = true;
  EXPECT_EQ(page.requestText(), before);
}

TEST_F(GeneralPage, ApplyRefusalsAndTheNvrsAnswer) {
  ShortDeadline deadline;
  struct Case {
    const char* what;
    bool device;
    int handle, sendResult;
    Nvr nvr;
    QString message;
    size_t sent;
  } cases[] = {{"no NVR", false, 7, 0, Nvr::Takes, "Please Login Device First!", 0},
               {"not logged in", true, 0, 0, Nvr::Takes, "Please Login Device First!", 0},
               {"not sent", true, 7, -2, Nvr::Takes, "Config Fail", 1},
               {"NVR refuses", true, 7, 0, Nvr::Refuses, "Config Fail", 1},
               {"NVR silent", true, 7, 0, Nvr::Silent, silentFailure("Config Fail"), 1},
               {"NVR takes", true, 7, 0, Nvr::Takes, "Config Success", 1}};
  page.parseGeneralConfig("<GeneralConfig Language=\"en_us\" Transparency=\"1\"/>");
  for (const Case& c : cases) {
    requests.sent.clear();
    host.hasDevice = c.device;
    host.dev->loginHandle = c.handle;
    requests.result = c.sendResult;
    click(&page, "m_btnSave");
    if (c.sent && c.sendResult >= 0) {
      EXPECT_FALSE(host.box->isVisible()) << c.what << ": success shown before the NVR answered";
      EXPECT_FALSE(child<QPushButton>(&page, "m_btnSave")->isEnabled()) << c.what;
      answerSave(2520, c.nvr);
    }
    EXPECT_EQ(outcome(host, c.nvr), c.message) << c.what;
    EXPECT_EQ(requests.sent.size(), c.sent) << c.what;
    EXPECT_TRUE(child<QPushButton>(&page, "m_btnSave")->isEnabled()) << c.what;
  }
}

TEST_F(GeneralPage, WindowRoutesItsAnswer) {
  NvrConfigPage* p = &page;
  p->onNvrAnswer(2505, "<G Transparency=\"2\"/>");
  EXPECT_EQ(combo("m_cbxTransparency")->currentIndex(), 0);
  p->onNvrAnswer(2500, "<G Transparency=\"2\"/>");
  EXPECT_EQ(combo("m_cbxTransparency")->currentIndex(), 2);
  EXPECT_EQ(p->pageWidget(), &page);
}
