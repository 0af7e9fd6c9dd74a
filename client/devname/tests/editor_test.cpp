// The NVR channel name editor with its requests recorded: which channels it
// asks for, how answers fill the name field (and stay quiet during Copy),
// the exact save texts for NVRs reached by address and through the cloud,
// and the byte limit of a name.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "core/device_registry.h"
#include "device/answer_router.h"
#include "device/device_request.h"
#include "devname/channel_selector.h"
#include "devname/edit_channel_name_dlg.h"
#include "devname/title_text.h"
#include "devname_test_support.h"
#include "testenv/wait_until.h"
#include "function/kalmora_client_function.h"

using namespace dnt;

namespace {

std::string osdAnswer(int ch, const char* titleUtf8, int x = 10) {
  return "<Overlay ChannelId=\"" + std::to_string(ch) + "\" Enable=\"1\" Transparency=\"5\">" +
         "<TimeOverlay PosX=\"" + std::to_string(x) + "\" PosY=\"20\" Format=\"YYYY\" WeekDisplayEn=\"1\"/>" +
         "<TitleOverlay PosX=\"30\" PosY=\"40\" OsdTitle=\"" + titleToHex(QString::fromUtf8(titleUtf8)).toStdString() +
         "\"/></Overlay>";
}

std::string block(int ch, const std::string& hex, int x = 10) {
  return "\r\n<Overlay\r\nChannelId=\"" + std::to_string(ch) +
         "\"\r\nEnable=\"1\"\r\nTransparency=\"5\"\r\n>\r\n<TimeOverlay\r\nPosX=\"" + std::to_string(x) +
         "\"\r\nPosY=\"20\"\r\nFormat=\"YYYY\"\r\n/>\r\n<TitleOverlay\r\nPosX=\"30\"\r\nPosY=\"40\"\r\nOsdTitle=\"" + hex +
         "\"\r\n/>\r\n</Overlay>";
}

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    sink = new HubSink();
    core = new KalmoraClientFunction(sink);
    nvr = makeDevInfo();
    nvr->type = 1;
    fitText(nvr->key, "10.1.1.1");
    fitText(nvr->devId, "NVRX");
    nvr->loginHandle = 51;
    nvr->channelCount = 8;
    core->m_pDeviceRegistry->addDevInfo(QStringLiteral("10.1.1.1"), nvr);
    for (int c = 1; c <= 8; ++c) {
      DevInfoPtr ch = makeDevInfo();
      ch->type = 1;
      fitText(ch->key, "10.1.1.1");
      ch->channelNo = c;
      ch->devIsOnline = c == 7 ? 0 : 1;      // channel 7 offline
      ch->channelProtocol = c == 8 ? 1 : 0;  // channel 8 by ONVIF
      core->m_pDeviceRegistry->addDevInfo(DeviceRegistry::channelMapKey(QStringLiteral("10.1.1.1"), c), ch);
      channels.push_back(ch);
    }
  }
  void TearDown() override {
    delete core;
    delete sink;
  }
  HubSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
  DevInfoPtr nvr;
  std::vector<DevInfoPtr> channels;
};

TEST_F(Editor, OpeningAsksForChannelOneThenTheChosenOne) {
  struct Case {
    int index;
    std::vector<std::string> texts;
  } cases[] = {
      {4, {"<REQUEST_PARAM\r\nChannelId=\"0\"\r\n/>", "<REQUEST_PARAM\r\nChannelId=\"4\"\r\n/>"}},
      {0, {"<REQUEST_PARAM\r\nChannelId=\"0\"\r\n/>"}},
  };
  for (const Case& c : cases) {
    RequestRecorder rec;
    EditChannelNameDlg dlg;
    dlg.setDevice(nvr.get(), c.index);
    ASSERT_EQ(rec.requests.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_TRUE(rec.requests[i].set);  // an NVR by address is asked with the SET call
      EXPECT_EQ(rec.requests[i].code, 2550);
      EXPECT_EQ(rec.requests[i].channel, -1);
      EXPECT_EQ(rec.requests[i].text, c.texts[i]);
    }
    EXPECT_FALSE(dlg.m_OKBtn->isEnabled());  // nothing to save before the answer
  }
}

TEST_F(Editor, OfflineAndOnvifChannelsCannotBeEdited) {
  RequestRecorder rec;
  EditChannelNameDlg dlg;
  dlg.setDevice(nvr.get(), 0);
  rec.requests.clear();
  dlg.m_cbxIPChannel->setCurrentIndex(6);
  EXPECT_EQ(dlg.m_lblTextInfo->text(), QStringLiteral("The device is not online"));
  EXPECT_FALSE(dlg.m_lineEditChannelName->isEnabled());
  EXPECT_FALSE(dlg.m_OKBtn->isEnabled());
  dlg.m_cbxIPChannel->setCurrentIndex(7);
  EXPECT_EQ(dlg.m_lblTextInfo->text(),
            QStringLiteral("Onvif protocol access devices do not support channel setting functions"));
  EXPECT_TRUE(rec.requests.empty());
  dlg.m_cbxIPChannel->setCurrentIndex(1);
  EXPECT_TRUE(dlg.m_lblTextInfo->text().isEmpty());
  EXPECT_TRUE(dlg.m_lineEditChannelName->isEnabled());
  EXPECT_EQ(rec.requests.size(), 1u);
}

TEST_F(Editor, SaveWritesTheCurrentChannelFirstThenTheCopiedOnes) {
  RequestRecorder rec;
  EditChannelNameDlg dlg;
  dlg.show();
  dlg.setDevice(nvr.get(), 2);
  dlg.onChannelOsdResponse(osdAnswer(2, "Lobby").c_str());
  EXPECT_EQ(dlg.m_lineEditChannelName->text(), QStringLiteral("Lobby"));
  EXPECT_TRUE(dlg.m_OKBtn->isEnabled());

  // Copy: every channel that can be set is asked for quietly; answers fill
  // the records but leave the typed name alone.
  dlg.m_lineEditChannelName->setText(QString::fromUtf8("大堂"));
  rec.requests.clear();
  dlg.onbtnChannelNameCopyClicked();
  EXPECT_EQ(rec.requests.size(), 6u);  // 8 channels less the offline and the ONVIF one
  for (int ch : {0, 1, 2, 3, 4, 5}) dlg.onChannelOsdResponse(osdAnswer(ch, "x", 10 + ch).c_str());
  EXPECT_EQ(dlg.m_lineEditChannelName->text(), QString::fromUtf8("大堂"));
  QSysCnfChannelSel* sel = dlg.channelSelector();
  EXPECT_EQ(sel->copyMode(), 5);
  EXPECT_TRUE(sel->channelBox(2)->isChecked());
  for (int ch : {5, 0, 6}) sel->channelBox(ch)->setChecked(true);  // 6 is offline: left out
  sel->onbtnOkClicked();

  rec.requests.clear();
  dlg.onbtnOkClicked();
  ASSERT_EQ(rec.requests.size(), 1u);
  const std::string hex = titleToHex(QString::fromUtf8("大堂")).toStdString();
  EXPECT_EQ(rec.requests[0].code, 2555);
  EXPECT_TRUE(rec.requests[0].set);
  EXPECT_EQ(rec.requests[0].channel, -1);
  EXPECT_EQ(rec.requests[0].text,
            "ChannelCount=3" + block(2, hex, 12) + block(0, hex, 10) + block(5, hex, 15) + "\r\n");
  EXPECT_TRUE(dlg.isVisible()) << "closed before the NVR took the titles";
  AnswerRouter::instance().deliverDeviceAnswerOf(QStringLiteral("10.1.1.1"), 51, packed(2555), "<RESPONSE_PARAM/>");
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(dlg.m_lblTextInfo->text().isEmpty());
}

TEST_F(Editor, NameLimitIs254GbkBytes) {
  struct Case {
    QString name;
    bool sent;
  } cases[] = {
      {QString(254, QLatin1Char('a')), true},
      {QString(127, QChar(0x5927)), true},
      {QString(127, QChar(0x5927)) + QLatin1Char('a'), false},
      {QString(), true},
  };
  for (const Case& c : cases) {
    RequestRecorder rec;
    EditChannelNameDlg dlg;
    dlg.setDevice(nvr.get(), 0);
    dlg.onChannelOsdResponse(osdAnswer(0, "x").c_str());
    dlg.m_lineEditChannelName->setMaxLength(1000);
    dlg.m_lineEditChannelName->setText(c.name);
    rec.requests.clear();
    dlg.onbtnSaveClicked();
    EXPECT_EQ(rec.requests.size(), c.sent ? 1u : 0u) << c.name.size();
    if (!c.sent)
      EXPECT_EQ(dlg.m_lblTextInfo->text(),
                QStringLiteral("Maximum support input Two hundred and fifty-five bytes,\none chinese character is two bytes."));
  }
}

TEST_F(Editor, CloudNvrUsesTitleAndTheChannelArgument) {
  RequestRecorder rec;
  DevInfoPtr cloud = makeDevInfo();
  cloud->type = 3;
  fitText(cloud->key, "2002");
  fitText(cloud->devId, "2002");
  cloud->channelCount = 4;
  EditChannelNameDlg dlg;
  dlg.setDevice(cloud.get(), 1);
  ASSERT_EQ(rec.requests.size(), 2u);
  EXPECT_TRUE(rec.requests[1].cloud);
  EXPECT_FALSE(rec.requests[1].set);
  EXPECT_EQ(rec.requests[1].code, 501);
  dlg.onChannelOsdResponse(osdAnswer(1, "Gate").c_str());
  dlg.m_lineEditChannelName->setText(QStringLiteral("Road"));
  rec.requests.clear();
  dlg.onbtnSaveClicked();
  ASSERT_EQ(rec.requests.size(), 1u);
  EXPECT_EQ(rec.requests[0].code, 525);
  EXPECT_EQ(rec.requests[0].channel, 1);
  std::string expected = block(1, titleToHex(QStringLiteral("Road")).toStdString());
  expected.replace(expected.find("OsdTitle"), 8, "Title");
  EXPECT_EQ(rec.requests[0].text, expected);
}

// The save is judged by the NVR's answer to it: only a taken one closes the
// dialog and hands the names on; a save that did not leave, a refusal, no
// answer by the deadline or another NVR's answer keep the dialog and the
// name typed, and the line says why.
TEST_F(Editor, TheNvrsAnswerToTheSaveDecides) {
  const QString refused = "The NVR did not take the new name.";
  struct Case {
    const char* name;
    int sent;             // the request layer's result for the SET
    const char* answers;  // who answers: "" none, "nvr" this NVR, "other" another one
    int result;           // the NVR's result byte
    bool closes;
    QString line;
  } cases[] = {
      {"taken", 0, "nvr", 0, true, ""},
      {"not sent", -3, "", 0, false, refused},
      {"refused", 0, "nvr", -1, false, refused},
      {"silent", 0, "", 0, false, refused + "\nThe NVR did not answer."},
      {"another NVR's answer", 0, "other", 0, false, refused + "\nThe NVR did not answer."},
  };
  setDeviceAnswerDeadlineMs(60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestRecorder rec;
    EditChannelNameDlg dlg;
    dlg.show();
    dlg.setDevice(nvr.get(), 0);
    dlg.onChannelOsdResponse(osdAnswer(0, "x").c_str());
    dlg.m_lineEditChannelName->setText(QStringLiteral("Gate"));
    rec.setResult(c.sent);
    dlg.onbtnSaveClicked();
    if (c.sent == 0) EXPECT_FALSE(dlg.m_OKBtn->isEnabled()) << "OK waits for the answer";
    const std::string who = c.answers;
    if (!who.empty())
      AnswerRouter::instance().deliverDeviceAnswerOf(who == "nvr" ? QStringLiteral("10.1.1.1") : QStringLiteral("10.9.9.9"),
                                                     51, packed(2555, c.result), "<RESPONSE_PARAM/>");
    if (c.closes) {
      EXPECT_FALSE(dlg.isVisible());
      continue;
    }
    EXPECT_TRUE(waitUntil([&] { return dlg.m_lblTextInfo->text() == c.line; }, 3000))
        << dlg.m_lblTextInfo->text().toStdString();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.m_lineEditChannelName->text(), QStringLiteral("Gate"));
    EXPECT_TRUE(dlg.m_OKBtn->isEnabled());
  }
  setDeviceAnswerDeadlineMs(0);
}

// A read of the channel on screen that the NVR refuses leaves OK off and
// says so; another NVR's answer to it fills nothing.
TEST_F(Editor, TheChannelOnScreenIsFilledOnlyByItsOwnAnswer) {
  RequestRecorder rec;
  EditChannelNameDlg dlg;
  dlg.show();
  dlg.setDevice(nvr.get(), 0);
  AnswerRouter::instance().deliverDeviceAnswerOf(QStringLiteral("10.9.9.9"), 52, packed(2550),
                                                 QByteArray(osdAnswer(0, "Other").c_str()));
  EXPECT_TRUE(dlg.m_lineEditChannelName->text().isEmpty());
  EXPECT_FALSE(dlg.m_OKBtn->isEnabled());
  AnswerRouter::instance().deliverDeviceAnswerOf(QStringLiteral("10.1.1.1"), 51, packed(2550, -1), QByteArray());
  EXPECT_EQ(dlg.m_lblTextInfo->text(), "The channel name could not be read from the NVR.");
  EXPECT_FALSE(dlg.m_OKBtn->isEnabled());
  dlg.CmbBoxIPChannelChanged();  // asked again
  AnswerRouter::instance().deliverDeviceAnswerOf(QStringLiteral("10.1.1.1"), 51, packed(2550),
                                                 QByteArray(osdAnswer(0, "Lobby").c_str()));
  EXPECT_EQ(dlg.m_lineEditChannelName->text(), QStringLiteral("Lobby"));
  EXPECT_TRUE(dlg.m_OKBtn->isEnabled());
  // An answer without the channel's time overlay is no read of it: a save
  // would write its time position and format back as zeros and blanks.
  dlg.CmbBoxIPChannelChanged();
  std::string partial = osdAnswer(0, "Porch");
  partial.erase(partial.find("<TimeOverlay"), partial.find("<TitleOverlay") - partial.find("<TimeOverlay"));
  AnswerRouter::instance().deliverDeviceAnswerOf(QStringLiteral("10.1.1.1"), 51, packed(2550), QByteArray(partial.c_str()));
  EXPECT_EQ(dlg.m_lblTextInfo->text(), "The channel name could not be read from the NVR.");
  EXPECT_FALSE(dlg.m_OKBtn->isEnabled());
  const size_t sent = rec.requests.size();
  dlg.onbtnOkClicked();
  EXPECT_EQ(rec.requests.size(), sent) << "a channel not read whole was written";
}

}  // namespace
