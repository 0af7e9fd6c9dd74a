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

TEST_F(GeneralPage, ApplyBeforeAnyAnswer) {
  click(&page, "m_btnSave");
  EXPECT_EQ(host.takeMessage(), "Config Success");
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].kind, "set");
  EXPECT_EQ(requests.sent[0].code, 2520);
  EXPECT_EQ(requests.sent[0].channel, -1);
  EXPECT_EQ(requests.sent[0].text, QByteArray("<GeneralConfig\r\nLanguage=\"\"\r\nTransparency=\"0\"\r\nDevID=\"0\"\r\n"
                                              "Resolution=\"1024*768\"\r\nGuideEnable=\"0\"\n/>"));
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
      {"Transparency=\"\" GuideEnable=\"yes\"", 2, "1024*768", 0},
      {"Transparency=\"9\" Resolution=\"1920*1080\"", 2, "1920*1080", 0},
      {"Resolution=\"1919*1080\"", 0, "1024*768", 0},                     // not in the list: selection stays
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
      {"Resolution=\"1920*1080\" ResolutionList=\"1280*720,\"", {"1280*720"}, "1280*720"},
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
  // An empty list sends an empty resolution.
  page.parseGeneralConfig("<G ResolutionList=\"\"/>");
  EXPECT_TRUE(page.requestText().contains("\r\nResolution=\"\"\r\n"));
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

TEST_F(GeneralPage, ApplyRefusalsAndFailure) {
  struct Case {
    const char* what;
    bool device;
    int handle, result;
    QString message;
    size_t sent;
  } cases[] = {{"no NVR", false, 7, 0, "Please Login Device First!", 0},
               {"not logged in", true, 0, 0, "Please Login Device First!", 0},
               {"refused", true, 7, -2, "Config Fail", 1},
               {"accepted", true, 7, 0, "Config Success", 1}};
  for (const Case& c : cases) {
    requests.sent.clear();
    host.hasDevice = c.device;
    host.dev->loginHandle = c.handle;
    requests.result = c.result;
    click(&page, "m_btnSave");
    EXPECT_EQ(host.takeMessage(), c.message) << c.what;
    EXPECT_EQ(requests.sent.size(), c.sent) << c.what;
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
