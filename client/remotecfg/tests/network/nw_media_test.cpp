// The MediaStream Setup page: the answer in its fields, the authentication
// switch, the SET text of Save and Default, the RTP packet size bounds and
// the result boxes.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "nw_meida_widget.h"
#include "nw_test_support.h"
#include "save_answer.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

// Builds an answer from the three values the tests vary. The fixed ports 1554, 6000 and 8080
// differ from the 554, 8091 and 80 that Default sends, so a test can tell which set it sees.
QByteArray streamAnswer(const char* auth, const char* overRtsp, const char* size = "1400") {
  return QString(R"(<MediaStreamConfig><StreamAccess Auth="%1" VideoPort="1554" RTPOverRTSP="%2" PTZPort="6000" )"
                 R"(WEBPort="8080" RTPPacketSize="%3"/></MediaStreamConfig>)")
      .arg(auth, overRtsp, size)
      .toUtf8();
}

// Pages are made by open() and not in SetUp, because the tests need different capabilities and
// answers, some of them several in a row.
class MediaPage : public ::testing::Test {
 protected:
  void SetUp() override { RemoteCfgData::getInstance()->clear(); }
  void TearDown() override { RemoteCfgData::getInstance()->clear(); }
  // Builds a new page and brings it to the state after its first answer. The capability is set
  // before the refresh, and the answer is in the store by then, so the page is filled in one go.
  NW_Meida_Widget* open(const QString& caps, const QByteArray& answer) {
    dev = rct::record(0, 6, "CAM6");
    page = std::make_unique<NW_Meida_Widget>(dev.get(), nullptr);
    cap = capability(dev.get(), caps);
    page->setDeviceInfo(&cap);
    parse(answer.constData(), 600);
    page->onRefreshUI();
    return page.get();
  }
  DevInfoPtr dev;
  DeviceCapability cap;
  std::unique_ptr<NW_Meida_Widget> page;
};

}  // namespace

// With channel 0 set, both the read and the restart carry ch0. In the save tests no channel is
// set, and the request shows ch-1 instead.
TEST_F(MediaPage, AsksForTheStreamGroupAndRestartsOnItsChannel) {
  Sent sent;
  dev = rct::record(0, 6, "CAM6");
  NW_Meida_Widget p(dev.get(), nullptr);
  p.setChannel(0);
  p.setDevice(dev.get());
  p.restartNetwork();
  EXPECT_EQ(sent.lines, QStringList({"get 600 ch0", "cmd 1027 ch0"}));
}

TEST_F(MediaPage, AnswerFillsTheFields) {
  open("RTP_PACKET_SIZE_ADD", streamAnswer("1", "1", "70000"));
  EXPECT_EQ(page->authBox()->currentIndex(), 1);
  EXPECT_EQ(page->mediaPortEdit()->text(), "1554");
  EXPECT_EQ(page->protocolBox()->currentIndex(), 0);
  EXPECT_EQ(page->ptzPortEdit()->text(), "6000");
  EXPECT_EQ(page->webPortEdit()->text(), "8080");
  EXPECT_EQ(page->rtpSizeEdit()->text(), "65536") << "the store keeps the size within 576 to 65536";
  for (QWidget* w : std::initializer_list<QWidget*>{page->mediaPortEdit(), page->protocolBox(), page->ptzPortEdit(),
                                                     page->webPortEdit()})
    EXPECT_TRUE(w->isEnabled());

  // Auth off disables the four access fields; RTP over RTSP off leaves the
  // one-item protocol box without a current item.
  parse(streamAnswer("0", "0").constData(), 600);
  page->onRefreshUI();
  EXPECT_EQ(page->authBox()->currentIndex(), 0);
  EXPECT_EQ(page->protocolBox()->currentIndex(), -1);
  for (QWidget* w : std::initializer_list<QWidget*>{page->mediaPortEdit(), page->protocolBox(), page->ptzPortEdit(),
                                                     page->webPortEdit()})
    EXPECT_FALSE(w->isEnabled());
  // Switching authentication on by hand frees the fields at once, with no new answer or refresh.
  page->authBox()->setCurrentIndex(1);
  EXPECT_TRUE(page->webPortEdit()->isEnabled());

  // A wrong root or no child leaves the values as they were.
  parse(R"(<StreamAccess Auth="1" VideoPort="9"/>)", 600);
  parse(R"(<MediaStreamConfig/>)", 600);
  page->onRefreshUI();
  // Had the answer with the wrong root been taken, the port would now read 9.
  EXPECT_EQ(page->mediaPortEdit()->text(), "1554");
}

TEST_F(MediaPage, SaveSendsTheGroup) {
  // Without the capability the text has no RTPPacketSize at all. With it the size is forced into
  // range: 70000 goes out as 65536, while 100 and an empty edit both go out as 576.
  const struct {
    const char* caps;
    QByteArray answer;
    const char* rtpTyped;  // null: leave the field
    const char* text;
  } cases[] = {
      {"", streamAnswer("0", "0"), nullptr,
       "<MediaStreamConfig>\n<StreamAccess\nAuth=\"0\"\nVideoPort=\"1554\"\nRTPOverRTSP=\"0\"\nPTZPort=\"6000\"\n"
       "WEBPort=\"8080\"\n/></MediaStreamConfig>"},
      {"RTP_PACKET_SIZE_ADD", streamAnswer("1", "1"), "70000",
       "<MediaStreamConfig>\n<StreamAccess\nAuth=\"1\"\nVideoPort=\"1554\"\nRTPOverRTSP=\"1\"\nPTZPort=\"6000\"\n"
       "WEBPort=\"8080\"\nRTPPacketSize=\"65536\"\n/></MediaStreamConfig>"},
      {"RTP_PACKET_SIZE_ADD", streamAnswer("1", "1"), "100", nullptr},
      {"RTP_PACKET_SIZE_ADD", streamAnswer("1", "1"), "", nullptr},
  };
  for (const auto& c : cases) {
    open(c.caps, c.answer);
    if (c.rtpTyped) page->rtpSizeEdit()->setText(c.rtpTyped);
    // Created after open(), so the list holds nothing but what this save sends.
    Sent sent;
    // The device's answer, not the send, decides what the page reports.
    EXPECT_EQ(boxOf([&] { page->saveButton()->click(); }), "");
    EXPECT_EQ(sent.lines, QStringList({"set 620 ch-1"}));
    // The code must be the save's own, 620, and not the 600 used for reading. The return value
    // tells whether the page took the answer.
    EXPECT_EQ(boxOf([&] { EXPECT_TRUE(rcsave::answerSave(page.get(), 620, 0)); }), "Successe|Configuration successe");
    if (c.text) EXPECT_EQ(sent.texts.value(0), c.text);
    // The 70000 case is covered by its full text above, so this block handles the two sizes below
    // the lower bound.
    if (c.rtpTyped && QString(c.rtpTyped) != "70000") {
      EXPECT_TRUE(sent.texts.value(0).contains("RTPPacketSize=\"576\"")) << c.rtpTyped;
      EXPECT_EQ(page->rtpSizeEdit()->text(), "576") << "the edit shows the bound sent";
    }
  }
}

TEST_F(MediaPage, ARefusedSaveIsAFailure) {
  open("", streamAnswer("0", "0"));
  Sent sent;
  EXPECT_EQ(boxOf([&] { page->saveButton()->click(); }), "");
  // An answer with a foreign code must leave the save waiting, so that the right answer below can
  // still end it.
  EXPECT_FALSE(rcsave::answerSave(page.get(), 325, -1)) << "another code's answer is not this save's";
  const QString box = boxOf([&] { EXPECT_TRUE(rcsave::answerSave(page.get(), 620, -1)); });
  EXPECT_TRUE(box.startsWith("Error|Configuration failure")) << box.toStdString();
  EXPECT_TRUE(box.contains("refused")) << box.toStdString();
  // After a refusal the page is free for another attempt.
  EXPECT_FALSE(page->saving());
}

TEST_F(MediaPage, DefaultRestoresAndSaves) {
  open("RTP_PACKET_SIZE_ADD", streamAnswer("0", "0", "1000"));
  Sent sent;
  // Makes the send itself fail. The failure box then appears during the click, without any answer
  // from the device.
  sent.result = -1;
  EXPECT_EQ(boxOf([&] { page->defaultButton()->click(); }), "Error|Configuration failure");
  // Default both resets the controls and saves. Each value differs from the opened answer, for
  // example Auth 0 becomes 1 and the packet size 1000 becomes 8192.
  EXPECT_EQ(sent.texts.value(0),
            "<MediaStreamConfig>\n<StreamAccess\nAuth=\"1\"\nVideoPort=\"554\"\nRTPOverRTSP=\"1\"\nPTZPort=\"8091\"\n"
            "WEBPort=\"80\"\nRTPPacketSize=\"8192\"\n/></MediaStreamConfig>");
  EXPECT_EQ(page->ptzPortEdit()->text(), "8091") << "a failure keeps the values on the page";
}

TEST_F(MediaPage, RowsFollowTheCapability) {
  for (bool rtp : {false, true}) {
    open(rtp ? "RTP_PACKET_SIZE_ADD" : "", streamAnswer("1", "1"));
    QStringList labels;
    // A grid position can be empty, so the item is tested first. The cast is used unchecked, which
    // relies on column 0 holding labels and nothing else.
    for (int r = 0; r < page->grid()->rowCount(); ++r)
      if (QLayoutItem* it = page->grid()->itemAtPosition(r, 0))
        labels << qobject_cast<QLabel*>(it->widget())->text();
    // The capability adds one row, and it is the last: six labels instead of five.
    EXPECT_EQ(labels.size(), rtp ? 6 : 5);
    EXPECT_EQ(labels.last(), rtp ? "RTP pack size" : "Web Access Port(80,1000-65535)");
  }
}
