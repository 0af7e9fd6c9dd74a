// The NVR channel OSD page: requests per channel, answers into the fields,
// the checks and the exact SET texts of Apply with its copies, the channel
// refusals, and the copy dialog's marks.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/text_utils.h"
#include "devname/channel_selector.h"
#include "devname/osd_overlay.h"
#include "frame_support.h"
#include "video_preview_setting.h"
#include "widgets/message_box.h"

using namespace nvrt;

namespace {

// Requests with their texts and channel arguments, and a chosen result.
struct SetLog {
  // The hooks capture this, so they may run only while the log lives. Local and cloud calls differ
  // in their first argument, which is dropped, and share the words "set" and "get": a line tells
  // which call was used, not which kind of NVR it went to.
  SetLog() {
    auto& s = RemoteCfgRequest::sdk();
    s.localSet = [this](int, int code, const char* t, int ch) { return note("set", code, t, ch); };
    s.localGet = [this](int, int code, const char* t, int ch) { return note("get", code, t, ch); };
    s.cloudSet = [this](const char*, int code, const char* t, int ch) { return note("set", code, t, ch); };
    s.cloudGet = [this](const char*, int code, const char* t, int ch) { return note("get", code, t, ch); };
  }
  // The SDK hooks outlive a single test, so they are reset before the log they point to is gone.
  ~SetLog() { RemoteCfgRequest::resetSdk(); }
  // A line reads like "set 2550 ch0", with the channel argument as passed, -1 included. Both lists
  // grow by one per request, so equal indexes belong together as long as a test clears both or
  // neither. The result is read at call time: changing it affects the next request.
  int note(const char* kind, int code, const char* t, int ch) {
    lines << QString("%1 %2 ch%3").arg(kind).arg(code).arg(ch);
    texts << QString::fromUtf8(t ? t : "");
    return result;
  }
  // The first text sent, empty when nothing was sent.
  QString first() const { return texts.value(0); }
  QStringList lines, texts;
  // Handed back to the page as the outcome of the send itself: 0 is a send that worked, -1 one
  // that failed. What the NVR says later comes separately, through nvrHears.
  int result = 0;
};

// Builds an overlay answer in the form the page reads. The title goes in as hex of its GBK bytes,
// the default title as plain text.
QString answer(int channel, int enable, int transparency, int tx, int ty, const QString& format, int week, int nx,
               int ny, const QString& title, const QString& defaultTitle = "CH") {
  // Each arg call fills the lowest-numbered marker still left, so the calls must follow the order
  // of the markers. The last two texts share one call, so neither is searched for markers after it
  // is inserted.
  return QString("<Video><Overlay ChannelId=\"%1\" Enable=\"%2\" Transparency=\"%3\">"
                 "<TimeOverlay PosX=\"%4\" PosY=\"%5\" Format=\"%6\" WeekDisplayEn=\"%7\"/>"
                 "<TitleOverlay PosX=\"%8\" PosY=\"%9\" OsdTitle=\"%10\" DefaultOsdTitle=\"%11\"/></Overlay></Video>")
      .arg(channel).arg(enable).arg(transparency).arg(tx).arg(ty).arg(format).arg(week).arg(nx).arg(ny)
      .arg(toGbkHexString(title), defaultTitle);
}

class PreviewPageTest : public ::testing::Test {
 protected:
  PreviewPageTest() {
    window = std::make_unique<CNVRConfig>(nullptr);
    page = new QSysCnfPreviewSetting(NVR_PAGE_PREVIEW, window.get());
    nvr = nvrRecord(1, "10.0.0.9", 4);
    // An unknown key gives null, and the page still sends requests for such a channel. Tests that
    // register no channels therefore work with channels that can be set.
    QSysCnfPreviewSetting::setChannelLookup([this](const QString& key) -> ORV_DEV_INFO* {
      auto it = channels.find(key);
      return it == channels.end() ? nullptr : it->second.get();
    });
  }
  ~PreviewPageTest() override {
    // This body runs before the members are destroyed, so the lookup is taken away while the map
    // it captured still exists.
    QSysCnfPreviewSetting::setChannelLookup(nullptr);
  }
  // The channel counts from 1 here, while requests, answers and the channel box count from 0:
  // open(3) asks for ChannelId 2.
  void open(int channel = 1) {
    page->setDeviceChannel(nvr.get(), channel);
  }
  // The page gets a pointer into a temporary byte array, which lives until the call returns.
  void feed(const QString& text) { page->onNvrAnswer(2550, text.toUtf8().constData()); }
  // A channel record in the registry (online, protocol).
  void channelState(int number, int online, int protocol) {
    DevInfoPtr c = makeDevInfo();
    c->devIsOnline = online;
    c->channelProtocol = protocol;
    // The key counts from 1 as well: channelState(2, ...) describes the channel at index 1 of the
    // box. A second call for the same number replaces the record.
    channels[QString("10.0.0.9-CH-%1").arg(number)] = c;
  }
  // Takes an index from 0. The map holds pointers to the page's own records, so a test can read
  // marks through the result and also set them. An index without a record gives null, which
  // callers do not expect.
  OsdOverlayInfo* record(int i) {
    QMap<int, OsdOverlayInfo*> map;
    page->getOsdInfoMap(map);
    return map.value(i);
  }

  // Declared first, so the hooks are in place before the page is built and are removed only after
  // the window is destroyed.
  SetLog log;
  std::unique_ptr<CNVRConfig> window;
  QSysCnfPreviewSetting* page = nullptr;
  DevInfoPtr nvr;
  std::map<QString, DevInfoPtr> channels;
};

const QString kGet0 = "<REQUEST_PARAM\r\nChannelId=\"0\"\r\n/>";

TEST_F(PreviewPageTest, ShowingTheGivenChannelRequestsItsOsdAndShowsOnlyItsAnswer) {
  open(1);
  EXPECT_EQ(log.lines, (QStringList{"set 2550 ch0"}));
  EXPECT_EQ(log.texts, (QStringList{kGet0}));
  EXPECT_EQ(page->m_cbxIPChannel->count(), 4);

  log.lines.clear();
  open(3);
  // Refilling the channel list lands on its first entry, which sends a request of its own before
  // the wanted channel is selected. Opening channel 3 thus logs ch0 and then ch2.
  EXPECT_EQ(log.lines, (QStringList{"set 2550 ch0", "set 2550 ch2"}));
  EXPECT_EQ(log.texts.last(), "<REQUEST_PARAM\r\nChannelId=\"2\"\r\n/>");
  // This answers the request for index 0 while index 2 is on screen, so its title must not appear
  // in the field.
  feed(answer(0, 1, 1, 0, 0, "yy-mm-dd hh:mm:ss", 0, 1, 1, "Zero"));
  EXPECT_TRUE(page->m_lineEditChannelName->text().isEmpty());
  feed(answer(2, 1, 1, 0, 0, "yy-mm-dd hh:mm:ss", 0, 1, 1, "Two"));
  EXPECT_EQ(page->m_lineEditChannelName->text(), "Two");
  EXPECT_FALSE(page->waitingForAnswer());
  // Answers that come while none is awaited change nothing.
  feed(answer(2, 1, 1, 0, 0, "yy-mm-dd hh:mm:ss", 0, 1, 1, "Late"));
  EXPECT_EQ(page->m_lineEditChannelName->text(), "Two");

  // A cloud NVR asks with 501 through the GET call.
  DevInfoPtr cloud = nvrRecord(3, "CLOUD0001", 2);
  log.lines.clear();
  page->setDeviceChannel(cloud.get(), 1);
  EXPECT_EQ(log.lines, (QStringList{"get 501 ch-1"}));
}

TEST_F(PreviewPageTest, AnAnswerFillsTheControls) {
  struct Case {
    QString text;
    // Expected box indexes. A position pair of zeros and ones maps to 2 * PosX + PosY, so 1,0
    // gives 2 (Right-Top) and 1,1 gives 3 (Right-Bott); the pair 2,2 gives 4 (None).
    int osd, info, timePos, titlePos;
    QString format;
    bool week;
    QString title;
    bool overlayEnabled;
  };
  const std::vector<Case> cases = {
      {answer(0, 1, 3, 1, 1, "hh:mm:ss dd/mm/yyyy", 1, 0, 0, QString::fromUtf8("大门 Gate")), 1, 3, 3, 0,
       "hh:mm:ss dd/mm/yyyy", true, QString::fromUtf8("大门 Gate"), true},
      {answer(0, 0, 0, 2, 2, "yyyy/mm/dd hh:mm:ss", 0, 0, 1, "Yard"), 0, 0, 4, 1, "yyyy/mm/dd hh:mm:ss", false, "Yard",
       false},
      // A pair outside the list and a format outside the list keep the boxes.
      {answer(0, 1, 2, 2, 0, "dd.mm.yyyy", 0, 1, 0, "X"), 1, 2, 4, 2, "yyyy/mm/dd hh:mm:ss", false, "X", true},
  };
  open(1);
  // The rows build on each other: the third expects time position 4 and the format yyyy/mm/dd
  // hh:mm:ss, which are left over from the second. Reordering them changes what is expected.
  for (const Case& c : cases) {
    // An answer is taken only while one is awaited, so each row asks again before it feeds its
    // text.
    page->GetOneChannlOsdInfo(0);
    feed(c.text);
    EXPECT_EQ(page->m_cbxOsdDisplay->currentIndex(), c.osd) << c.text.toStdString();
    EXPECT_EQ(page->m_cbxOverlyingInfo->currentIndex(), c.info);
    EXPECT_EQ(page->m_cbxTimePosition->currentIndex(), c.timePos);
    EXPECT_EQ(page->m_cbxTitlePosition->currentIndex(), c.titlePos);
    EXPECT_EQ(page->m_cbxTimeFormat->currentText(), c.format);
    EXPECT_EQ(page->m_ShowWeekChkBox->isChecked(), c.week);
    EXPECT_EQ(page->m_lineEditChannelName->text(), c.title);
    // With Enable 0, as in the second row, the time format box is greyed out.
    EXPECT_EQ(page->m_cbxTimeFormat->isEnabled(), c.overlayEnabled);
  }
  // Broken answer text: nothing changes, no crash.
  page->GetOneChannlOsdInfo(0);
  // A truncated element first, then text that is no XML at all. The request above makes sure the
  // page is waiting, so the first text is not dropped merely for being unasked.
  feed("<Video><Overlay ChannelId=\"9\"");
  feed("garbage");
  EXPECT_EQ(page->m_lineEditChannelName->text(), "X");
}

TEST_F(PreviewPageTest, ApplyWritesTheChannelOnScreenAsOneSet) {
  // Channel 2 is index 1, hence ChannelId 1 in the expected text. The SET itself goes out with
  // channel argument -1, as the blocks name their channels.
  open(2);
  feed(answer(1, 1, 2, 1, 1, "yy/mm/dd hh:mm:ss", 1, 0, 0, QString::fromUtf8("门")));
  log.lines.clear();
  log.texts.clear();
  page->m_btnSave->click();
  const QString gbk = toGbkHexString(QString::fromUtf8("门"));
  const QString expected =
      "ChannelCount=1\r\n<Overlay\r\nChannelId=\"1\"\r\nEnable=\"1\"\r\nTransparency=\"2\"\r\n>"
      "\r\n<TimeOverlay\r\nPosX=\"1\"\r\nPosY=\"1\"\r\nFormat=\"yy/mm/dd hh:mm:ss\"\r\nWeekDisplayEn=\"1\"\r\n/>"
      "\r\n<TitleOverlay\r\nPosX=\"0\"\r\nPosY=\"0\"\r\nOsdTitle=\"" + gbk + "\"\r\n/>\r\n</Overlay>\r\n";
  ASSERT_EQ(log.lines, (QStringList{"set 2555 ch-1"}));
  EXPECT_EQ(log.first(), expected);
  EXPECT_FALSE(window->messageBox()->isVisible()) << "nothing is told before the NVR answers";
  // The send only starts the save; success is told when the NVR's answer to 2555 arrives.
  nvrHears(nvr.get(), 2555, 0, "<RESPONSE_PARAM/>");
  EXPECT_EQ(window->messageBox()->text(), "Config Success");
  window->messageBox()->hide();

  // The same Apply on a cloud NVR: no count line, Title, the channel index.
  DevInfoPtr cloud = nvrRecord(3, "CLOUD0001", 4);
  page->setDeviceChannel(cloud.get(), 2);
  page->onNvrAnswer(501, answer(1, 1, 2, 1, 1, "yy/mm/dd hh:mm:ss", 1, 0, 0, QString::fromUtf8("门")).toUtf8());
  log.lines.clear();
  log.texts.clear();
  page->m_btnSave->click();
  ASSERT_EQ(log.lines, (QStringList{"set 525 ch1"}));
  // The cloud text is derived from the local one: the count goes but the line break after it stays
  // in front, the final line break is cut, and the title attribute is renamed. The channel travels
  // as the call's argument, 1.
  QString cloudText = expected.mid(QString("ChannelCount=1").size());
  cloudText.chop(2);
  cloudText.replace("OsdTitle", "Title");
  EXPECT_EQ(log.first(), cloudText);
}

TEST_F(PreviewPageTest, ApplyRefusesOverlaysOnOneRowAndTitlesOverTheirByteLimit) {
  open(1);
  feed(answer(0, 1, 0, 0, 0, "yyyy-mm-dd hh:mm:ss", 0, 1, 1, "Front"));
  struct Case {
    int timePos, titlePos;
    QString title;
    QString message;  // empty: sent
  };
  const QString rowMsg = "The time and title must be in a different horizontal position!";
  const QString lenMsg = "Maximum support input Two hundred and fifty-five bytes,\none chinese character is two bytes.";
  // Indexes 0 and 2 are the top row, 1 and 3 the bottom row, and 4 shows nothing, so it clashes
  // with neither. A title of 127 Chinese characters plus one letter is 127 * 2 + 1 = 255 bytes and
  // is refused, while 254 bytes still pass.
  const std::vector<Case> cases = {
      {0, 2, "t", rowMsg},                                   // Left-Top, Right-Top
      {1, 3, "t", rowMsg},                                   // both at the bottom
      {0, 1, "t", ""},                                       // Left-Top, Left-Bott
      {4, 0, "t", ""},                                       // None
      {0, 4, "t", ""},
      {0, 3, QString(254, 'a'), ""},                         // 254 bytes
      {0, 3, QString(127, QChar(0x95e8)) + "a", lenMsg},     // 255 bytes
  };
  for (const Case& c : cases) {
    log.lines.clear();
    // Cleared so that a refusal left by the previous row cannot pass for this one's.
    page->m_lblTextInfo->clear();
    page->m_cbxOsdDisplay->setCurrentIndex(1);
    page->m_cbxTimePosition->setCurrentIndex(c.timePos);
    page->m_cbxTitlePosition->setCurrentIndex(c.titlePos);
    // setText cuts at the field's maximum length; raising it lets the long titles reach the byte
    // check in Apply.
    page->m_lineEditChannelName->setMaxLength(1000);
    page->m_lineEditChannelName->setText(c.title);
    page->m_btnSave->click();
    EXPECT_EQ(page->m_lblTextInfo->text(), c.message) << c.timePos << "/" << c.titlePos;
    EXPECT_EQ(log.lines.size(), c.message.isEmpty() ? 1 : 0) << c.timePos << "/" << c.titlePos;
    // A sent row leaves the page waiting; the answer ends the save so that the next row can send.
    if (page->saving()) nvrHears(nvr.get(), 2555, 0, "<RESPONSE_PARAM/>");
    window->messageBox()->hide();
  }
}

TEST_F(PreviewPageTest, CopiesGoInTheSameSetAndAreClearedOnlyBySuccess) {
  open(1);
  // The user looks at channels 2 and 3 first, so their records hold answers.
  page->m_cbxIPChannel->setCurrentIndex(1);
  feed(answer(1, 1, 0, 1, 1, "yy-mm-dd hh:mm:ss", 0, 0, 0, "B"));
  page->m_cbxIPChannel->setCurrentIndex(2);
  feed(answer(2, 0, 1, 0, 1, "yy/mm/dd hh:mm:ss", 1, 1, 0, "C"));
  page->m_cbxIPChannel->setCurrentIndex(0);
  feed(answer(0, 1, 3, 0, 0, "yyyy-mm-dd hh:mm:ss", 1, 1, 1, "Front"));

  // Title copy to channels 2 and 3, settings copy to channel 4 (never read).
  page->m_btnChannelNameCopy->click();
  QSysCnfChannelSel* dlg = page->channelSelDlg();
  ASSERT_TRUE(dlg->isVisible());
  EXPECT_TRUE(page->copyMode());
  dlg->channelBox(1)->setChecked(true);
  dlg->channelBox(2)->setChecked(true);
  dlg->onbtnOkClicked();
  page->m_btnChannelAllCopy->click();
  dlg->channelBox(0)->setChecked(false);
  dlg->channelBox(3)->setChecked(true);
  dlg->onbtnOkClicked();
  // copyMark is the title copy and copyMark2 the settings copy. Index 1 is channel 2 and index 3
  // is channel 4.
  EXPECT_EQ(record(1)->copyMark, 1);
  EXPECT_EQ(record(3)->copyMark2, 1);

  // The send itself fails here, so no NVR answer is needed for the failure message.
  log.result = -1;
  log.texts.clear();
  page->m_btnSave->click();
  ASSERT_EQ(log.texts.size(), 1);
  const QString failed = log.first();
  // Channel 4 never answered: a settings copy would write its title empty,
  // so it is left out.
  EXPECT_TRUE(failed.startsWith("ChannelCount=3\r\n")) << failed.toStdString();
  // Blocks in the order 0, 1, 2: the channel on screen, then the copies.
  QList<int> order;
  // The part before the first block holds only the count line, so mid(1) drops it. Taking one
  // character as the channel index is enough with four channels.
  for (const QString& part : failed.split("<Overlay\r\nChannelId=\"").mid(1)) order << part.left(1).toInt();
  EXPECT_EQ(order, (QList<int>{0, 1, 2}));
  // Title copy: the target keeps its own settings and takes the title.
  const QString block2 = failed.split("<Overlay").at(3);
  EXPECT_TRUE(block2.contains("Enable=\"0\"\r\nTransparency=\"1\"")) << block2.toStdString();
  EXPECT_TRUE(block2.contains("OsdTitle=\"" + toGbkHexString("Front") + "\"")) << block2.toStdString();
  EXPECT_EQ(window->messageBox()->text(), "Config Fail");
  EXPECT_EQ(record(1)->copyMark, 1);

  // Neither a send that failed nor one the NVR refused clears the copies;
  // the one the NVR took does.
  log.result = 0;
  log.texts.clear();
  page->m_btnSave->click();
  EXPECT_EQ(log.first(), failed);
  // This time the send worked and the NVR refused, so the marks stay and the next Apply must
  // repeat the same text.
  nvrHears(nvr.get(), 2555, -1, "<RESPONSE_PARAM Result=\"-1\"/>");
  EXPECT_EQ(window->messageBox()->text(), "Config Fail");
  EXPECT_EQ(record(1)->copyMark, 1);
  log.texts.clear();
  page->m_btnSave->click();
  EXPECT_EQ(log.first(), failed);
  nvrHears(nvr.get(), 2555, 0, "<RESPONSE_PARAM Result=\"0\"/>");
  EXPECT_EQ(window->messageBox()->text(), "Config Success");
  EXPECT_EQ(record(1)->copyMark, 0);
  EXPECT_EQ(record(3)->copyMark2, 0);
  log.texts.clear();
  // With the marks gone, only the channel on screen is written.
  page->m_btnSave->click();
  EXPECT_TRUE(log.first().startsWith("ChannelCount=1\r\n"));
  window->messageBox()->hide();
}

// A title copy writes the target's own position and format settings along with the new title.
// Channel 4 never answered, so there are none to write, and only the channel on screen goes out.
TEST_F(PreviewPageTest, ATitleCopyToAChannelNeverReadIsLeftOut) {
  open(1);
  feed(answer(0, 1, 0, 0, 0, "yyyy-mm-dd hh:mm:ss", 0, 1, 1, "Front"));
  page->m_btnChannelNameCopy->click();
  page->channelSelDlg()->channelBox(3)->setChecked(true);
  page->channelSelDlg()->onbtnOkClicked();
  log.texts.clear();
  page->m_btnSave->click();
  EXPECT_TRUE(log.first().startsWith("ChannelCount=1\r\n")) << log.first().toStdString();
  window->messageBox()->hide();
}

// A channel whose overlay answer lacks a part or holds a garbled number is
// no channel read: a save would write its display settings back as zeros and
// blanks. On screen it is said to be unread and not saved; as a title copy's
// target it is left out.
TEST_F(PreviewPageTest, AnOverlayReadPartlyOrGarbledIsNotWrittenBack) {
  const QString whole = answer(0, 1, 0, 0, 0, "yyyy-mm-dd hh:mm:ss", 0, 1, 1, "Front");
  QString noTime = whole;
  // Removes the whole TimeOverlay element and leaves well-formed XML, so it is the absent part
  // that is tested and not a parse error.
  noTime.remove(QRegularExpression("<TimeOverlay[^>]*/>"));
  // "0x" is a prefix without digits: the attribute is present but its text is no number.
  const QString garbled = QString(whole).replace("Transparency=\"0\"", "Transparency=\"0x\"");
  // The channel on screen.
  for (const QString& bad : {noTime, garbled}) {
    SCOPED_TRACE(bad.toStdString());
    open(1);
    feed(bad);
    // A partial answer still ends the wait; it is the later save that is held back.
    EXPECT_FALSE(page->waitingForAnswer());
    log.texts.clear();
    page->m_btnSave->click();
    EXPECT_TRUE(log.texts.isEmpty()) << log.first().toStdString();
    window->messageBox()->hide();
  }
  // A title copy's target.
  open(1);
  feed(whole);
  page->m_btnChannelNameCopy->click();
  page->channelSelDlg()->channelBox(2)->setChecked(true);
  page->channelSelDlg()->onbtnOkClicked();
  feed(QString(noTime).replace("ChannelId=\"0\"", "ChannelId=\"1\""));
  log.texts.clear();
  page->m_btnSave->click();
  EXPECT_TRUE(log.first().startsWith("ChannelCount=1\r\n")) << log.first().toStdString();
  window->messageBox()->hide();
}

TEST_F(PreviewPageTest, ChannelsThatCannotBeSetAreRefusedAndLeftOutOfCopies) {
  struct Case {
    int online, protocol;
    QString message;
  };
  const std::vector<Case> cases = {
      {0, 0, "The device is not online"},
      {1, 1, "Onvif protocol access devices do not support channel setting functions"},
      {1, 2, "Rtsp protocol access devices do not support channel setting functions"},
  };
  for (const Case& c : cases) {
    // Each row replaces channel 2's record before the page is opened again, so the page meets the
    // new state when it moves to index 1.
    channelState(2, c.online, c.protocol);
    open(1);
    log.lines.clear();
    page->m_cbxIPChannel->setCurrentIndex(1);
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_EQ(page->m_lblTextInfo->text(), c.message);
    EXPECT_FALSE(page->m_btnSave->isEnabled());
    // The channel box stays usable, or the user could not leave a channel that is refused.
    EXPECT_TRUE(page->m_cbxIPChannel->isEnabled());
    // Back on channel 1, a settings copy to channel 2 leaves it out.
    page->m_cbxIPChannel->setCurrentIndex(0);
    feed(answer(0, 1, 0, 0, 0, "yyyy-mm-dd hh:mm:ss", 0, 1, 1, "Front"));
    EXPECT_TRUE(page->m_btnSave->isEnabled());
    // Set directly on the page's record, without the dialog, so that only the filter in Apply can
    // keep channel 2 out.
    record(1)->copyMark2 = 1;
    // Title at Right-Bott and time at Left-Top are on different rows, so the position rule cannot
    // stop this Apply.
    page->m_cbxTitlePosition->setCurrentIndex(3);
    log.texts.clear();
    page->m_btnSave->click();
    EXPECT_TRUE(log.first().startsWith("ChannelCount=1\r\n"));
    nvrHears(nvr.get(), 2555, 0, "<RESPONSE_PARAM/>");
    window->messageBox()->hide();
  }
  // Online, ZEL: requested as usual.
  channelState(2, 1, 0);
  log.lines.clear();
  page->m_cbxIPChannel->setCurrentIndex(1);
  EXPECT_EQ(log.lines, (QStringList{"set 2550 ch1"}));
}

TEST_F(PreviewPageTest, DefaultFillsTheUsualValuesAndSendsNothing) {
  open(1);
  // The overlay starts switched off, with other positions and another format, so the defaults have
  // something to change. The last argument is the default title, which the button puts in place of
  // "Cam".
  feed(answer(0, 0, 2, 1, 1, "yy/mm/dd hh:mm:ss", 1, 0, 0, "Cam", "IPC-3"));
  log.lines.clear();
  page->m_btnDefault->click();
  EXPECT_EQ(page->m_cbxOsdDisplay->currentText(), "Enable");
  EXPECT_EQ(page->m_cbxOverlyingInfo->currentText(), "No overlying");
  EXPECT_EQ(page->m_cbxTimePosition->currentText(), "Left-Top");
  EXPECT_EQ(page->m_cbxTitlePosition->currentText(), "Right-Bott");
  EXPECT_EQ(page->m_cbxTimeFormat->currentText(), "yyyy-mm-dd hh:mm:ss");
  EXPECT_EQ(page->m_lineEditChannelName->text(), "IPC-3");
  EXPECT_TRUE(page->m_ShowWeekChkBox->isChecked());
  EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(PreviewPageTest, TheCopyDialogsAllBoxAsksForEveryChannelAndCancelDropsTheMarks) {
  open(1);
  feed(answer(0, 1, 0, 0, 0, "yyyy-mm-dd hh:mm:ss", 0, 1, 1, "Front"));
  page->m_btnChannelAllCopy->click();
  QSysCnfChannelSel* dlg = page->channelSelDlg();
  log.lines.clear();
  log.texts.clear();
  // Ticking All sends one request with the id 0xff instead of one per channel.
  dlg->allBox()->setChecked(true);
  EXPECT_EQ(log.texts, (QStringList{"<REQUEST_PARAM\r\nChannelId=\"0xff\"\r\n/>"}));
  // While the dialog is open, answers fill records without being shown.
  feed(answer(0, 0, 0, 0, 0, "yyyy-mm-dd hh:mm:ss", 0, 1, 1, "Other"));
  EXPECT_EQ(page->m_lineEditChannelName->text(), "Front");
  dlg->onbtnOkClicked();
  EXPECT_EQ(record(2)->copyMark2, 1);
  page->m_btnChannelAllCopy->click();
  // Cancel drops more than this opening's choice: the mark that OK set on index 2 the first time
  // goes too.
  dlg->onbtnCancleClicked();
  EXPECT_EQ(record(2)->copyMark2, 0);
  EXPECT_FALSE(dlg->isVisible());
}

// The page is declared after its window and so is destroyed before it. With no device a request
// returns -1, and the copy button leaves the dialog closed although channelSelDlg can already be
// called.
TEST(PreviewPageWithoutDevice, NothingIsSentAndNoButtonActs) {
  SetLog log;
  CNVRConfig window(nullptr);
  QSysCnfPreviewSetting page(NVR_PAGE_PREVIEW, &window);
  EXPECT_EQ(page.GetOneChannlOsdInfo(0), -1);
  page.setDeviceChannel(nullptr, 1);
  page.m_btnSave->click();
  page.m_btnChannelNameCopy->click();
  EXPECT_FALSE(page.channelSelDlg()->isVisible());
  EXPECT_TRUE(log.lines.isEmpty());
}

}  // namespace
