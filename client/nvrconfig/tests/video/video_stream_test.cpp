// The NVR stream settings page: the capability and encoding requests, the
// capability list into the lists, the encoding answer into the fields, the
// format/resolution rule, the defaults, the save checks and the exact SET
// with its copies.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "devname/channel_selector.h"
#include "frame_support.h"
#include "video_stream_setting.h"
#include "widgets/message_box.h"

using namespace nvrt;

// The page's channel records and whether a copy selection is open.
struct QSysCnfStreamSettingTestAccess {
  static ChannelEncodeInfo* record(const QSysCnfStreamSetting* page, int i) { return page->m_mapChannelEncode.value(i); }
  static bool copying(const QSysCnfStreamSetting* page) { return page->m_bCopying; }
};

namespace {

struct SetLog {
  SetLog() {
    RemoteCfgRequest::sdk().localSet = [this](int, int code, const char* t, int ch) {
      lines << QString("set %1 ch%2").arg(code).arg(ch);
      texts << QString::fromUtf8(t ? t : "");
      return result;
    };
  }
  ~SetLog() { RemoteCfgRequest::resetSdk(); }
  QString last() const { return texts.value(texts.size() - 1); }
  QStringList lines, texts;
  int result = 0;
};

QString req(const QString& id) { return "<REQUEST_PARAM\r\nChannelId=\"" + id + "\"\r\n/>"; }

// Main: H.264 1080P / 720P and H.265 1080P; sub: H.264 D1.
const QString kCaps =
    "1920x1080,H.264,0,4096,1024,8192,25,1,25,0,1;"
    "1280x720,H.264,0,2048,512,4096,30,5,30,0,0;"
    "1920x1080,H.265,0,2048,256,4096,20,1,20,0,0;"
    "704x576,H.264,1,512,64,1024,15,1,25,0,1";

QString channelInfo(int channel, const QString& caps, const QString& best = QString()) {
  QString t = QString("<ChannelInfo>ChannelId=\"%1\";<VideoCap CapList=\"%2\"/><AudioCap CapList=\"x\"/>").arg(channel).arg(caps);
  if (!best.isEmpty()) t += QString("<VideoBestParameter CapList=\"%1\"/>").arg(best);
  return t + "</ChannelInfo>";
}

QString encode(int channel, int lock, const QString& mainRes, const QString& mainFmt, const QString& ctl, int iq, int br,
               int fr) {
  return QString("<Encode ChannelId=\"%1\" LockPara=\"%2\">"
                 "<EncodeConfig Stream=\"1\" Resolution=\"%3\" EncodeFormat=\"%4\" BitRateControl=\"%5\" Initquant=\"%6\" BitRate=\"%7\" FrameRate=\"%8\"/>"
                 "<EncodeConfig Stream=\"2\" Resolution=\"704x576\" EncodeFormat=\"H.264\" BitRateControl=\"VBR\" Initquant=\"50\" BitRate=\"512\" FrameRate=\"15\"/>"
                 "</Encode>")
      .arg(channel).arg(lock).arg(mainRes, mainFmt, ctl).arg(iq).arg(br).arg(fr);
}

class StreamPageTest : public ::testing::Test {
 protected:
  StreamPageTest() {
    window = std::make_unique<CNVRConfig>(nullptr);
    page = new QSysCnfStreamSetting(NVR_PAGE_STREAM, window.get());
    nvr = nvrRecord(1, "10.0.0.9", 4);
    QSysCnfStreamSetting::setChannelLookup([this](const QString& key) -> ORV_DEV_INFO* {
      auto it = channels.find(key);
      return it == channels.end() ? nullptr : it->second.get();
    });
  }
  ~StreamPageTest() override {
    QSysCnfStreamSetting::setChannelLookup(nullptr);
  }
  void answer(int code, const QString& text) { page->onNvrAnswer(code, text.toUtf8().constData()); }
  // Shows channel index i with the capabilities and an encode answer.
  void showChannel(int i, const QString& enc) {
    page->m_cbxIPChannel->setCurrentIndex(i);
    answer(2561, channelInfo(i, kCaps));
    answer(2560, enc);
  }
  ChannelEncodeInfo* record(int i) {
    return QSysCnfStreamSettingTestAccess::record(page, i);
  }

  SetLog log;
  std::unique_ptr<CNVRConfig> window;
  QSysCnfStreamSetting* page = nullptr;
  DevInfoPtr nvr;
  std::map<QString, DevInfoPtr> channels;
};

TEST_F(StreamPageTest, ShowingAChannelAsksForItsCapabilityThenItsEncoding) {
  page->setDevice(nvr.get(), 3);
  EXPECT_EQ(log.lines, (QStringList{"set 2561 ch-1", "set 2561 ch-1"}));
  EXPECT_EQ(log.texts, (QStringList{req("0"), req("2")}));
  log.lines.clear();
  log.texts.clear();
  answer(2561, channelInfo(2, kCaps));
  EXPECT_EQ(log.lines, (QStringList{"set 2560 ch-1"}));
  EXPECT_EQ(log.texts, (QStringList{req("2")}));
  // The all-channels forms.
  log.texts.clear();
  page->GetMediaCodeCapability(255);
  page->GetMediaCodeEncode(255);
  EXPECT_EQ(log.texts, (QStringList{req("ff"), req("0xff")}));
  // An empty list changes nothing and asks for nothing.
  log.lines.clear();
  answer(2561, channelInfo(2, ""));
  EXPECT_TRUE(log.lines.isEmpty());
  EXPECT_EQ(page->m_cbxMainResolution->count(), 2);
}

TEST_F(StreamPageTest, TheCapabilityListFillsTheListsAndRanges) {
  page->setDevice(nvr.get(), 1);
  QString caps = kCaps + ";short,1,2;";  // a part of 3 fields and an empty one
  for (int i = 0; i < 70; ++i) caps += ";";
  answer(2561, channelInfo(0, caps, "0,H.264,1920x1080,CBR,50,4096,25"));
  EXPECT_EQ(page->m_cbxMainEncodeFormat->count(), 2);
  EXPECT_EQ(page->m_cbxMainEncodeFormat->itemText(1), "H.265");
  EXPECT_EQ(page->m_cbxMainResolution->count(), 2);
  EXPECT_EQ(page->m_cbxSubResolution->itemText(0), "704x576");
  EXPECT_NE(page->capability(3), nullptr);
  EXPECT_EQ(page->capability(4), nullptr);
  EXPECT_EQ(page->bestParameter(), "0,H.264,1920x1080,CBR,50,4096,25");
  // Range labels after the list: main (min-max), sub [min~max], from the last entry.
  EXPECT_EQ(page->m_labelMainBitRateInfo->text(), "(256-4096)");
  EXPECT_EQ(page->m_labelSubBitRateInfo->text(), "[64~1024]");
  EXPECT_EQ(page->m_cbxSubFrameRate->count(), 25);
  // Wrong roots.
  EXPECT_EQ(page->parseChannelInfo("<Other/>"), -1);
  EXPECT_EQ(page->parseChannelInfo("<ChannelInfo/>"), -2);
  EXPECT_EQ(page->parseChannelInfo("not xml"), -1);
}

TEST_F(StreamPageTest, AnEncodeAnswerFillsTheFieldsAndTheFormatRuleFollowsTheLists) {
  page->setDevice(nvr.get(), 1);
  showChannel(0, encode(0, 1, "1280x720", "H.264", "VBR", 60, 2048, 30));
  EXPECT_EQ(page->m_cbxMainResolution->currentText(), "1280x720");
  EXPECT_EQ(page->m_cbxMainBitrateControl->currentData().toString(), "VBR");
  EXPECT_EQ(page->m_lineEditMainInitquant->text(), "60");
  EXPECT_EQ(page->m_lineEditMainBitRate->text(), "2048");
  EXPECT_EQ(page->m_cbxMainFrameRate->currentText(), "30");
  EXPECT_EQ(page->m_labelMainBitRateInfo->text(), "[512~4096]");
  EXPECT_EQ(page->m_cbxLockedConfig->currentText(), "Disable");
  EXPECT_EQ(page->m_lineEditSubBitRate->text(), "512");
  // H.265 at 1080P exists: its range and default frame rate follow.
  page->m_cbxMainResolution->setCurrentText("1920x1080");
  page->m_cbxMainEncodeFormat->setCurrentText("H.265");
  EXPECT_EQ(page->m_labelMainBitRateInfo->text(), "[256~4096]");
  EXPECT_EQ(page->m_cbxMainFrameRate->currentText(), "20");
  EXPECT_EQ(page->m_cbxMainFrameRate->count(), 20);
  // H.265 at 720P does not: nothing changes.
  page->m_cbxMainResolution->setCurrentText("1280x720");
  EXPECT_EQ(page->m_labelMainBitRateInfo->text(), "[256~4096]");
  EXPECT_EQ(page->m_lineEditMainBitRate->text(), "2048");
  // Lock default: Enable, nothing sent.
  log.lines.clear();
  page->m_btnLockDefault->click();
  EXPECT_EQ(page->m_cbxLockedConfig->currentText(), "Enable");
  EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(StreamPageTest, AnEncodeAnswerOfAnotherChannelIsKeptButNotShown) {
  page->setDevice(nvr.get(), 2);
  answer(2561, channelInfo(1, kCaps));
  answer(2560, encode(1, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  // The first channel's answer, asked for when the list was filled, comes last.
  answer(2560, encode(0, 1, "1920x1080", "H.265", "CBR", 10, 300, 5));
  EXPECT_EQ(page->m_lineEditMainBitRate->text(), "2048");
  EXPECT_EQ(page->m_cbxLockedConfig->currentText(), "Enable");
  EXPECT_EQ(record(0)->mainStream.bitRate, 300);
}

TEST_F(StreamPageTest, DefaultUsesTheBestParametersOrElseTheDefaultEntries) {
  page->setDevice(nvr.get(), 1);
  showChannel(0, encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  page->m_btnDefault->click();  // no best parameters: the entries marked default
  EXPECT_EQ(page->m_cbxMainResolution->currentText(), "1920x1080");
  EXPECT_EQ(page->m_lineEditMainBitRate->text(), "4096");
  EXPECT_EQ(page->m_cbxMainFrameRate->currentText(), "25");
  EXPECT_EQ(page->m_labelMainBitRateInfo->text(), "(1024-8192)kbps");
  EXPECT_EQ(page->m_labelSubBitRateInfo->text(), "(64-1024)kbps");
  EXPECT_EQ(page->m_lineEditMainInitquant->text(), "60");  // kept

  answer(2561, channelInfo(0, kCaps, "0,H.265,1920x1080,CVBR,90,3000,18;1,H.264,704x576,CBR;0,x,y,z,1,2,3,4"));
  answer(2560, encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  page->m_btnDefault->click();
  EXPECT_EQ(page->m_cbxMainEncodeFormat->currentText(), "H.265");
  EXPECT_EQ(page->m_cbxMainBitrateControl->currentData().toString(), "CVBR");
  EXPECT_EQ(page->m_lineEditMainInitquant->text(), "90");
  EXPECT_EQ(page->m_lineEditMainBitRate->text(), "3000");
  EXPECT_EQ(page->m_cbxMainFrameRate->currentText(), "18");
  EXPECT_EQ(page->m_lineEditSubBitRate->text(), "512");  // parts of 4 and 8 fields skipped
}

TEST_F(StreamPageTest, ApplyChecksTheIntervalsAndBitRates) {
  page->setDevice(nvr.get(), 1);
  // Before the channel's capability and encoding were read nothing is sent
  // (the bounds would still be 0 and the fields defaults).
  page->m_lineEditMainInitquant->setText("50");
  page->m_lineEditSubInitquant->setText("50");
  page->m_lineEditMainBitRate->setText("1000");
  page->m_lineEditSubBitRate->setText("500");
  log.lines.clear();
  page->m_btnSave->click();
  EXPECT_EQ(window->messageBox()->text(), NvrPageGuard::notReadYetText());
  EXPECT_TRUE(log.lines.isEmpty());
  window->messageBox()->hide();

  showChannel(0, encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  struct Case {
    QString mainIq, mainBr, subIq, subBr;
    bool sent;
  };
  const std::vector<Case> cases = {
      {"1", "512", "200", "64", true},   {"200", "4096", "1", "1024", true}, {"0", "2048", "50", "512", false},
      {"201", "2048", "50", "512", false}, {"", "2048", "50", "512", false}, {"50", "511", "50", "512", false},
      {"50", "4097", "50", "512", false}, {"50", "2048", "50", "63", false}, {"50", "2048", "0", "512", false},
  };
  for (const Case& c : cases) {
    log.lines.clear();
    page->m_lblTextInfo->clear();
    page->m_lineEditMainInitquant->setText(c.mainIq);
    page->m_lineEditMainBitRate->setText(c.mainBr);
    page->m_lineEditSubInitquant->setText(c.subIq);
    page->m_lineEditSubBitRate->setText(c.subBr);
    page->m_btnSave->click();
    EXPECT_EQ(log.lines.size(), c.sent ? 1 : 0) << c.mainIq.toStdString() << "/" << c.mainBr.toStdString();
    EXPECT_EQ(page->m_lblTextInfo->text().isEmpty(), c.sent);
    if (page->saving()) nvrHears(nvr.get(), 2565, 0, "<RESPONSE_PARAM/>");
    window->messageBox()->hide();
  }
}

TEST_F(StreamPageTest, ApplySendsTheShownChannelAndItsCopiesAsOneSet) {
  page->setDevice(nvr.get(), 1);
  showChannel(1, encode(1, 1, "1920x1080", "H.265", "CBR", 80, 3000, 20));
  showChannel(0, encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  // Settings copy to index 1, lock copy to index 2 (its answer never came),
  // both to index 3 through two openings.
  page->m_btnChannelAllCopy->click();
  QSysCnfChannelSel* dlg = page->channelSelDlg();
  EXPECT_TRUE(QSysCnfStreamSettingTestAccess::copying(page));
  dlg->channelBox(1)->setChecked(true);
  dlg->channelBox(3)->setChecked(true);
  dlg->onbtnOkClicked();
  page->m_btnLockChannelAllCopy->click();
  dlg->channelBox(2)->setChecked(true);
  dlg->channelBox(3)->setChecked(true);
  dlg->onbtnOkClicked();
  log.texts.clear();
  log.result = -1;
  page->m_btnSave->click();
  const QString shownMain =
      "<EncodeConfig\r\nStream=\"1\"\r\nResolution=\"1280x720\"\r\nEncodeFormat=\"H.264\"\r\nBitRateControl=\"VBR\"\r\n"
      "Initquant=\"60\"\r\nBitRate=\"2048\"\r\nFrameRate=\"30\"\r\n/>";
  const QString shownSub =
      "<EncodeConfig\r\nStream=\"2\"\r\nResolution=\"704x576\"\r\nEncodeFormat=\"H.264\"\r\nBitRateControl=\"VBR\"\r\n"
      "Initquant=\"50\"\r\nBitRate=\"512\"\r\nFrameRate=\"15\"\r\n/>";
  const QString zeroMain =
      "<EncodeConfig\r\nStream=\"1\"\r\nResolution=\"\"\r\nEncodeFormat=\"\"\r\nBitRateControl=\"\"\r\n"
      "Initquant=\"0\"\r\nBitRate=\"0\"\r\nFrameRate=\"0\"\r\n/>";
  QString zeroSub = zeroMain;
  zeroSub.replace("Stream=\"1\"", "Stream=\"2\"");
  auto block = [](int ch, int lock, const QString& m, const QString& s) {
    return QString("\r\n<Encode\r\nChannelId=\"%1\"\r\nLockPara=\"%2\"\r\n>\r\n").arg(ch).arg(lock) + m + "\r\n" + s +
           "\r\n</Encode>";
  };
  // Index 1 (settings copy) keeps its own lock 1; index 2 (lock copy, never
  // answered) is left out, as its streams would go out empty; index 3
  // (both) takes everything shown.
  const QString withLock = "ChannelCount=3" + block(0, 0, shownMain, shownSub) + block(1, 1, shownMain, shownSub) +
                           block(3, 0, shownMain, shownSub) + "\r\n";
  EXPECT_EQ(log.last(), withLock);
  EXPECT_FALSE(log.last().contains(zeroMain));
  EXPECT_FALSE(log.last().contains(zeroSub));
  EXPECT_EQ(log.lines.last(), "set 2565 ch-1");
  EXPECT_EQ(window->messageBox()->text(), "Config Fail");
  // The NVR's refusal keeps the marks; the NVR taking it clears them: the
  // next Apply carries the shown channel only.
  log.result = 0;
  page->m_btnSave->click();
  EXPECT_EQ(log.last(), withLock);
  nvrHears(nvr.get(), 2565, -1, "<RESPONSE_PARAM Result=\"-1\"/>");
  EXPECT_EQ(window->messageBox()->text(), "Config Fail");
  page->m_btnSave->click();
  EXPECT_EQ(log.last(), withLock);
  EXPECT_FALSE(page->m_btnSave->isEnabled()) << "no second Apply while one waits";
  nvrHears(nvr.get(), 2565, 0, "<RESPONSE_PARAM Result=\"0\"/>");
  EXPECT_EQ(window->messageBox()->text(), "Config Success");
  page->m_btnSave->click();
  EXPECT_EQ(log.last(), "ChannelCount=1" + block(0, 0, shownMain, shownSub) + "\r\n");
  window->messageBox()->hide();
}

// Showing channel 2 also asks for channel 1 (the list's first entry): its
// capability answer arriving last never fills channel 2's lists.
TEST_F(StreamPageTest, ACapabilityAnswerFillsOnlyItsOwnChannel) {
  page->setDevice(nvr.get(), 2);
  const QString other = "3840x2160,H.265,0,8192,1024,16384,25,1,25,0,1;640x360,H.265,1,256,64,512,25,1,25,0,1";
  answer(2561, channelInfo(1, kCaps));
  answer(2560, encode(1, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  answer(2561, channelInfo(0, other));
  QStringList resolutions;
  for (int i = 0; i < page->m_cbxMainResolution->count(); ++i) resolutions << page->m_cbxMainResolution->itemText(i);
  EXPECT_EQ(resolutions, (QStringList{"1920x1080", "1280x720"}));
  EXPECT_EQ(page->capabilityChannel(), 1);
  EXPECT_EQ(page->mainBitRateMax(), 4096);  // its 720P H.264 entry
  // An unchanged Apply writes channel 2's own resolution.
  log.texts.clear();
  page->m_btnSave->click();
  EXPECT_TRUE(log.last().contains("ChannelId=\"1\"\r\nLockPara=\"0\"\r\n>\r\n<EncodeConfig\r\nStream=\"1\"\r\n"
                                  "Resolution=\"1280x720\""))
      << log.last().toStdString();
  EXPECT_FALSE(log.last().contains("3840x2160"));
  window->messageBox()->hide();
}

TEST_F(StreamPageTest, TheNvrsTextsCannotChangeTheSetAndItsRangesStayBounded) {
  page->setDevice(nvr.get(), 1);
  // A resolution text with markup and a frame-rate range of two billion.
  answer(2561, channelInfo(0, "1&quot;/&gt;&lt;X a=&quot;,H.264,0,2048,256,4096,25,1,2000000000,0,1;"
                              "704x576,H.264,1,512,64,1024,15,1,25,0,1"));
  EXPECT_LE(page->m_cbxMainFrameRate->count(), 241);
  answer(2560, encode(0, 0, "1&quot;/&gt;&lt;X a=&quot;", "H.264", "CBR", 50, 2048, 25));
  ASSERT_EQ(page->m_cbxMainResolution->currentText(), "1\"/><X a=\"");
  log.texts.clear();
  page->m_btnSave->click();
  EXPECT_TRUE(log.last().contains("Resolution=\"1&quot;/&gt;&lt;X a=&quot;\"")) << log.last().toStdString();
  EXPECT_FALSE(log.last().contains("<X")) << log.last().toStdString();
  window->messageBox()->hide();
}

TEST_F(StreamPageTest, ChannelsThatCannotBeSetAreRefusedAndLeftOut) {
  DevInfoPtr off = makeDevInfo();
  off->devIsOnline = 0;
  channels["10.0.0.9-CH-2"] = off;
  page->setDevice(nvr.get(), 1);
  showChannel(0, encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  log.lines.clear();
  page->m_cbxIPChannel->setCurrentIndex(1);
  EXPECT_TRUE(log.lines.isEmpty());
  EXPECT_EQ(page->m_lblTextInfo->text(), "The device is not online");
  EXPECT_EQ(page->m_cbxMainResolution->count(), 0);
  EXPECT_FALSE(page->m_btnSave->isEnabled());
  // While copying, an unavailable channel changes nothing on the page.
  page->m_cbxIPChannel->setCurrentIndex(0);
  answer(2561, channelInfo(0, kCaps));
  answer(2560, encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  page->m_btnChannelAllCopy->click();
  page->channelSelDlg()->channelBox(1)->setChecked(true);
  page->channelSelDlg()->onbtnOkClicked();
  EXPECT_EQ(page->GetMediaCodeCapability(1), -1);
  EXPECT_TRUE(page->m_lblTextInfo->text().isEmpty());
  log.texts.clear();
  page->m_btnSave->click();
  EXPECT_TRUE(log.last().startsWith("ChannelCount=1\r\n")) << log.last().toStdString();
  window->messageBox()->hide();
}

TEST_F(StreamPageTest, TheSelectorFetchesTickedChannelsAndCancelWipesTheRecords) {
  page->setDevice(nvr.get(), 1);
  showChannel(0, encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  page->m_btnChannelAllCopy->click();
  QSysCnfChannelSel* dlg = page->channelSelDlg();
  log.texts.clear();
  dlg->channelBox(2)->click();
  dlg->allBox()->setChecked(true);
  EXPECT_EQ(log.texts, (QStringList{req("2"), req("0xff")}));
  // While copying, an encode answer fills only its record.
  answer(2560, encode(0, 1, "1920x1080", "H.265", "CBR", 10, 300, 5));
  EXPECT_EQ(page->m_lineEditMainBitRate->text(), "2048");
  EXPECT_EQ(record(0)->mainStream.bitRate, 300);
  dlg->onbtnOkClicked();
  EXPECT_EQ(record(2)->settingsCopy, 1);
  page->m_btnChannelAllCopy->click();
  dlg->onbtnCancleClicked();
  EXPECT_EQ(record(2)->settingsCopy, 0);
  EXPECT_EQ(record(0)->mainStream.bitRate, 0);
}

}  // namespace

namespace {

// "All" follows the channel boxes: ticking every shown box ticks it, taking
// one away clears it (and leaves the other boxes as they are).
TEST_F(StreamPageTest, TheSelectorsAllBoxFollowsTheChannelBoxes) {
  page->setDevice(nvr.get(), 1);
  // Copy is offered only once the shown channel was read.
  showChannel(0, encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30));
  ASSERT_TRUE(page->m_btnChannelAllCopy->isEnabled());
  page->m_btnChannelAllCopy->click();
  QSysCnfChannelSel* dlg = page->channelSelDlg();
  ASSERT_TRUE(QSysCnfStreamSettingTestAccess::copying(page));
  EXPECT_FALSE(dlg->allBox()->isChecked());
  for (int i = 1; i < 4; ++i) dlg->channelBox(i)->click();
  EXPECT_TRUE(dlg->allBox()->isChecked());
  dlg->channelBox(2)->click();
  EXPECT_FALSE(dlg->allBox()->isChecked());
  int ticked = 0;
  for (int i = 0; i < 4; ++i) ticked += dlg->channelBox(i)->isChecked() ? 1 : 0;
  EXPECT_EQ(ticked, 3);
  dlg->channelBox(2)->click();
  EXPECT_TRUE(dlg->allBox()->isChecked());
  dlg->allBox()->click();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(dlg->channelBox(i)->isChecked()) << i;
  dlg->onbtnCloseclicked();
}

}  // namespace

// A number of a channel's encoding the NVR garbled is no 0: shown as one,
// Apply (or a lock copy of the channel) would write it back. The channel is
// not read: nothing of the answer is shown, the page says it could not be
// read, and it is not saved; an empty or absent field reads as before.
TEST_F(StreamPageTest, AGarbledNumberIsNotReadAndTheChannelIsNotSaved) {
  const QString good = encode(0, 0, "1280x720", "H.264", "VBR", 60, 2048, 30);
  auto with = [&good](const char* from, const char* to) {
    QString s = good;
    EXPECT_TRUE(s.contains(from)) << from;
    return s.replace(QString::fromUtf8(from), QString::fromUtf8(to));
  };
  const struct {
    const char* name;
    QString answer;
    bool read;
  } cases[] = {
      {"an interval with a letter O", with("Initquant=\"60\"", "Initquant=\"6O\""), false},
      {"a bit rate in exponent form", with("BitRate=\"2048\"", "BitRate=\"2e3\""), false},
      {"a frame rate past int", with("FrameRate=\"30\"", "FrameRate=\"4294967326\""), false},
      {"a lock that is a word", with("LockPara=\"0\"", "LockPara=\"off\""), false},
      {"the sub stream's bit rate", with("BitRate=\"512\"", "BitRate=\"512k\""), false},
      {"well-formed", good, true},
      {"no lock", with(" LockPara=\"0\"", ""), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page->setDevice(nvr.get(), 2);
    showChannel(0, c.answer);
    EXPECT_EQ(page->m_lineEditMainInitquant->text(), c.read ? "60" : "");
    EXPECT_EQ(page->m_lblTextInfo->text(), c.read ? QString() : NvrPageGuard::notReadText());
    log.lines.clear();
    log.texts.clear();
    page->m_btnSave->click();
    EXPECT_EQ(log.lines.contains("set 2565 ch-1"), c.read) << log.texts.join(" | ").left(300).toStdString();
    if (c.read) nvrHears(nvr.get(), 2565, 0, "<RESPONSE_PARAM Result=\"0\"/>");
    window->messageBox()->hide();
    // Another channel garbled: a lock copy to it leaves it out, as one
    // that never answered.
    if (!c.read) continue;
    answer(2560, QString(c.answer).replace("ChannelId=\"0\"", "ChannelId=\"1\"").replace("Initquant=\"60\"", "Initquant=\"x\""));
    EXPECT_EQ(page->m_lblTextInfo->text(), QString()) << "another channel's answer tells nothing on this one";
    page->m_btnLockChannelAllCopy->click();
    page->channelSelDlg()->channelBox(1)->setChecked(true);
    page->channelSelDlg()->onbtnOkClicked();
    log.texts.clear();
    page->m_btnSave->click();
    EXPECT_TRUE(log.last().startsWith("ChannelCount=1")) << log.last().left(300).toStdString();
    nvrHears(nvr.get(), 2565, 0, "<RESPONSE_PARAM Result=\"0\"/>");
    window->messageBox()->hide();
  }
}
