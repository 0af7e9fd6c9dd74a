// The device language page: the GET it sends, the language an answer
// selects and the SET text a save builds.
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "dialog_support.h"
#include "sy_dev_language_widget.h"
#include "widgets/push_button.h"

using namespace rct;

// Each case runs on the same page after a known selection, so an answer that must be ignored shows
// as an unchanged index.
TEST(DevLanguagePage, AnswersSelectTheLanguage) {
  DevInfoPtr dev = record(0, 1, "CAM1");
  Requests rq;
  SY_DevLanguage_Widget page(dev.get(), nullptr);
  page.setChannel(2);
  page.setDevice(dev.get());
  EXPECT_EQ(rq.lines, QStringList({"get 205 ch2"}));
  const struct {
    const char* xml;
    int code;
    // 0 is zh_cn, 1 is zh_tw and 2 is en_us, so 1 means the selection was kept. That happens for
    // another letter case, an unknown language, another code, a missing attribute, another root
    // and an unclosed element.
    int index;  // after a first answer selected "Traditional Chinese"
  } cases[] = {
      {R"(<MiscConfig Language="en_us"/>)", 205, 2},     {R"(<MiscConfig Language="zh_cn"/>)", 205, 0},
      {R"(<MiscConfig Language="EN_US"/>)", 205, 1},     {R"(<MiscConfig Language="fr_fr"/>)", 205, 1},
      {R"(<MiscConfig Language="en_us"/>)", 206, 1},     {R"(<MiscConfig/>)", 205, 1},
      {R"(<LanguageConfig Language="en_us"/>)", 205, 1}, {R"(<MiscConfig Language="en_us")", 205, 1},
  };
  for (const auto& c : cases) {
    page.onRefreshUI(R"(<MiscConfig Language="zh_tw"/>)", 205);
    page.onRefreshUI(c.xml, c.code);
    EXPECT_EQ(page.languageBox()->currentIndex(), c.index) << c.xml;
  }
  SY_DevLanguage_Widget fresh(dev.get(), nullptr);
  // With nothing selected before, an unreadable answer leaves the first entry.
  fresh.onRefreshUI("", 205);
  EXPECT_EQ(fresh.languageBox()->currentText(), "Chinese");
}

TEST(DevLanguagePage, SaveSendsTheLanguageEveryTime) {
  DevInfoPtr dev = record(0, 1, "CAM1");
  QStringList texts;
  int result = 0;
  // The handler refers to local variables, so it has to be removed before the test returns.
  RemoteCfgRequest::sdk().localSet = [&](int, int code, const char* text, int ch) {
    texts << QString("%1 ch%2 ").arg(code).arg(ch) + QString::fromUtf8(text);
    return result;
  };
  SY_DevLanguage_Widget page(dev.get(), nullptr);
  page.onRefreshUI(R"(<MiscConfig Language="en_us"/>)", 205);
  page.languageBox()->setCurrentIndex(1);
  // The device's answer decides: taken, refused, or the send failed.
  auto save = [&](int answer) { return rcsave::messagesOf([&] { page.saveButton()->click(); }, &page, answer); };
  EXPECT_EQ(save(0), "Successe|Configuration successe");
  // The request went out here, and the refusal comes from the device's answer, which adds the
  // second line to the message.
  EXPECT_EQ(save(-1), "Error|Configuration failure\nThe device refused the settings (error -1).");
  result = -1;
  EXPECT_EQ(save(0), "Error|Configuration failure");
  // No channel was set on this page, hence ch-1.
  const QString sent = "227 ch-1 <MiscConfig\r\nLanguage=\"zh_tw\"\r\n/>";
  // Three equal texts show that a save sends again although the choice has not changed since the
  // last one, whether that was taken or refused.
  EXPECT_EQ(texts, QStringList({sent, sent, sent}));
  RemoteCfgRequest::resetSdk();
}
