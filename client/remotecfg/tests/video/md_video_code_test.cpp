// The video encode page: the capability list read into its table and boxes,
// the device's settings selected, the resolution handlers, Default, the
// checks and the SET 523 text of Save, and the two previews.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "md_test_support.h"
#include "md_video_code_widget.h"
#include "widgets/push_button.h"

using namespace mdt;

namespace {

// Second-format records: ignored, resolution, format, stream, default
// bitrate, range, default frame rate, range, ignored, default flag, default
// bitrate control, default I-frame interval.
const char* const kRecords[] = {
    "0,1920*1080,H264,0,2048,512,8192,25,1,25,0,1,CBR,50",  // k0 main, default
    "0,640*360,H264,1,512,64,2048,20,1,30,0,1,VBR,30",      // k1 sub, default
    "0,1280*720,H264,0,1024,256,4096,20,1,25,0,0,VBR,40",   // k2 main
    "0,1920*1080,H265,0,1536,256,6144,25,1,30,0,0,CVBR,60", // k3 main, same resolution, other format
    "0,1920*1080,H265+,0,1024,256,4096,25,1,30,0,0,CBR,80", // k4 main
    "0,352*288,H264,1,256,32,1024,15,1,15,0,0,CBR,20",      // k5 sub
};

// The newer list comes first. A null v2 leaves the CapListV2 attribute out altogether, while an
// empty string that is not null would still write it.
QString capAnswer(const QString& v2, const QString& v1 = QString()) {
  QString a = "<RESPONSE_PARAM><VideoCap CapList=\"" + v1 + "\"";
  if (!v2.isNull()) a += " CapListV2=\"" + v2 + "\"";
  return a + "/></RESPONSE_PARAM>";
}

// The position in the joined list is the slot number the page gives a record, so k0 to k5 land in
// slots 0 to 5.
QString records() {
  QStringList r;
  for (const char* k : kRecords) r << k;
  return r.join(';');
}

// Streams are numbered 1 and 2 here but 0 and 1 in the capability records. The main stream says
// H265 with H265plus 1, which the page shows as its separate H265+ item.
const char* const kSettings =
    R"(<Video><Encode><EncodeConfig Stream="1" Resolution="1920*1080" EncodeFormat="H265" BitRateControl="CBR" )"
    R"(Initquant="50" BitRate="3000" FrameRate="25"/><EncodeConfig Stream="2" Resolution="640*360" )"
    R"(EncodeFormat="H264" BitRateControl="VBR" Initquant="30" BitRate="400" FrameRate="20"/>)"
    R"(<AdvanceEncodeConfig WDRMode="3" WDRStartTime="08:30:00" WDREndTime="17:45:00" DisablePrivateData="1" )"
    R"(DefaultDPrivateData="" H265plus="1" H265subplus="0" IvpLowBitrate="0" IvpAdvanceIsp="1" )"
    R"(DefaultIvpAdvanceIsp="0"/></Encode></Video>)";

// What kSettings becomes when saved unchanged with all tokens on. H265+ goes back as H265 with
// H265plus 1, WDRMode is 2 because it is taken from the box's index and not from the answer's 3,
// and the two Default attributes are not sent.
const char* const kSaved = R"(<Encode>
<EncodeConfig
Stream="1"
Resolution="1920*1080"
EncodeFormat="H265"
BitRateControl="CBR"
Initquant="50"
BitRate="3000"
FrameRate="25"
ImageQuality="0"
MotionLevel="0"
NoiseLevel="0"
Mode="0" />
<EncodeConfig
Stream="2"
Resolution="640*360"
EncodeFormat="H264"
BitRateControl="VBR"
Initquant="30"
BitRate="400"
FrameRate="20"
ImageQuality="0"
MotionLevel="0"
NoiseLevel="0"
Mode="0" />
<AdvanceEncodeConfig
EncodeProfile=""
WDRMode="2"
WDRStartTime="08:30:00"
WDREndTime="17:45:00"
DisablePrivateData="1"
H265plus="1"
H265subplus="0"
IvpLowBitrate="0"
IvpAdvanceIsp="1" />
</Encode>)";

class VideoEncodePage : public ::testing::Test {
 protected:
  // The store is a single instance shared by all tests, so it is emptied before the page is made;
  // otherwise an earlier test's answers could be read here.
  void SetUp() override {
    RemoteCfgData::getInstance()->clear();
    dev = rct::record(0, 5, "CAM5");
    page = std::make_unique<MD_VideoCode_Widget>(dev.get(), nullptr);
    page->setChannel(-1);
  }
  // The page goes first, so none is left when the store is emptied. This runs before the members'
  // destructors, with the stream and request hooks still in place.
  void TearDown() override {
    page.reset();
    RemoteCfgData::getInstance()->clear();
  }
  // The dialog's order: capability record, 1031, its answer, 501, its answer.
  void open(const QString& tokens, const QString& list = capAnswer(records()), const QString& settings = kSettings) {
    cap = caps(tokens);
    // A failed ASSERT leaves only this helper, not the test that called it; the checks after open
    // would still run.
    ASSERT_EQ(page->setDeviceInfo(cap.get()), 0);
    page->setDevice(dev.get());
    answer(list, 1031);
    page->onRefreshCapability();
    answer(settings, 501);
    page->onRefreshUI();
  }
  // Ask for the controls anew each time: they belong to the current page, and some tests replace
  // the page halfway, which would leave a kept reference dangling.
  const MD_VideoCode_Widget::Controls& c() const { return page->controls(); }
  static QStringList items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // Only the two ends are read, so "1..30" does not prove that the rates between them are there.
  static QString span(QComboBox* box) {
    return box->count() ? box->itemText(0) + ".." + box->itemText(box->count() - 1) : QString("empty");
  }
  // Save pressed once the save before was answered (one save waits at a
  // time: a press while one waits sends nothing).
  QString save() {
    // Answering comes before the clearing, so a message from the earlier save is dropped and the
    // lists hold only what this press causes.
    rcsave::answer(page.get());
    sent.clear();
    messages.shown.clear();
    c().saveButton->click();
    // Gives a null string when the press sent nothing, so a refused save fails a comparison
    // instead of reading past the list's end.
    return sent.texts.value(0);
  }

  // The render switch and the recorders stand before the page so that they are set up before it is
  // made and are still there when it is destroyed.
  RenderMode d3d{1};
  Streams streams;
  Sent sent;
  Messages messages;
  DevInfoPtr dev;
  std::unique_ptr<DeviceCapability> cap;
  std::unique_ptr<MD_VideoCode_Widget> page;
};

// Turns on the WDR box and both Ivp switches. Without these tokens Save leaves the Ivp attributes
// out and passes the answer's WDR values on.
const char* const kAllTokens = "wdr_setting;Ivp_Low_Bitrate;Ivp_Advance_Isp";

}  // namespace

TEST(VideoEncodeNumbers, CapabilityRecordsAndNumbers) {
  MdVideoCapEntry e;
  // The first format has 11 fields, the flag asking for the second being false. The 9 before the
  // last field is skipped, and the closing 1 is the default flag. One field fewer is refused.
  EXPECT_TRUE(MD_VideoCode_Widget::parseCapEntry("D1,H264,0,2048,512,8192,25,1,30,9,1", false, &e));
  EXPECT_EQ(e.resolution, "D1");
  EXPECT_EQ(e.encodeFormat, "H264");
  EXPECT_EQ(e.stream, 0);
  EXPECT_EQ(e.bitrateMax, 8192);
  EXPECT_EQ(e.frameRateMax, 30);
  EXPECT_EQ(e.defaultFlag, 1);
  EXPECT_FALSE(e.hasDefaults);
  EXPECT_FALSE(MD_VideoCode_Widget::parseCapEntry("D1,H264,0,2048,512,8192,25,1,30,9", false, &e));
  // The second format has 14 fields: an ignored one in front, then the same 11, then bitrate
  // control, I-frame interval and so hasDefaults. The same entry is filled again, so a parse must
  // overwrite what the last one left.
  EXPECT_TRUE(MD_VideoCode_Widget::parseCapEntry(kRecords[1], true, &e));
  EXPECT_EQ(e.resolution, "640*360");
  EXPECT_EQ(e.stream, 1);
  EXPECT_EQ(e.defaultBitrateControl, "VBR");
  EXPECT_EQ(e.defaultIFrameInterval, 30);
  EXPECT_TRUE(e.hasDefaults);
  EXPECT_FALSE(MD_VideoCode_Widget::parseCapEntry("0,640*360,H264,1,512,64,2048,20,1,30,0,1,VBR", true, &e));
  // Texts hold at most 63 characters.
  EXPECT_TRUE(MD_VideoCode_Widget::parseCapEntry(QString(80, 'r') + ",H264,0,1,1,1,1,1,1,0,0", false, &e));
  EXPECT_EQ(e.resolution, QString(63, 'r'));
  const struct {
    const char* text;
    int leading, whole;
  } numbers[] = {{"25", 25, 25},   {" 25fps", 25, 0}, {"-3", -3, -3}, {"+7", 7, 7}, {"fps25", 0, 0},
                 {"", 0, 0},       {"12.5", 12, 0},   {"99999999999", 2147483647, 0}};
  // leadingInt reads digits until the first other character and holds at the largest int, while
  // wholeInt gives 0 unless the entire text is a number that fits. So " 25fps" reads as 25 and 0,
  // and "99999999999" as 2147483647 and 0.
  for (const auto& n : numbers) {
    EXPECT_EQ(MD_VideoCode_Widget::leadingInt(n.text), n.leading) << n.text;
    EXPECT_EQ(MD_VideoCode_Widget::wholeInt(n.text), n.whole) << n.text;
  }
}

TEST_F(VideoEncodePage, AsksForTheCapabilitiesThenTheSettings) {
  page->setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"cmd 1031 ch-1"}));
  EXPECT_EQ(sent.texts, QStringList({""}));
  page->onRefreshCapability();
  page->onRefreshUI();
  EXPECT_EQ(c().saveButton, nullptr) << "no capability copy: nothing is built or asked";
  EXPECT_EQ(sent.lines.size(), 1);
  EXPECT_EQ(page->setDeviceInfo(nullptr), -1);
  // A record with no flags set is enough: the page needs a copy to exist, not any particular
  // capability, before it builds.
  cap = caps("");
  ASSERT_EQ(page->setDeviceInfo(cap.get()), 0);
  answer(capAnswer(records()), 1031);
  page->onRefreshCapability();
  // The settings request leaves from onRefreshCapability, not from setDevice, so 501 never goes
  // out here before the 1031 answer was handled.
  EXPECT_EQ(sent.lines, QStringList({"cmd 1031 ch-1", "get 501 ch-1"}));
  ASSERT_NE(c().saveButton, nullptr);
  EXPECT_EQ(c().defaultButton->size(), QSize(105, 23));
  EXPECT_EQ(page->ipcType(), 101);
}

TEST_F(VideoEncodePage, CapabilityListFillsTheTableAndBoxes) {
  open("");
  // The entries appear in the order of their first record, without repeats. H264 comes from k0,
  // H265 from k3 and H265+ from k4; k2 adds no new format.
  EXPECT_EQ(items(c().main.format), QStringList({"H264", "H265", "H265+"}));
  EXPECT_EQ(items(c().main.resolution), QStringList({"1920*1080", "1280*720"})) << "each resolution once";
  EXPECT_EQ(items(c().sub.format), QStringList({"H264"}));
  EXPECT_EQ(items(c().sub.resolution), QStringList({"640*360", "352*288"}));
  for (int k = 0; k < 6; ++k) EXPECT_NE(page->slot(k), nullptr) << k;
  EXPECT_EQ(page->slot(6), nullptr);

  // A short record keeps its slot empty; the numbering goes on.
  QStringList list;
  for (const char* r : kRecords) list << r;
  list[2] = "0,1280*720,H264,0,1024,256,4096,20,1,25,0,0,VBR";
  answer(capAnswer(list.join(';')), 1031);
  page->onRefreshCapability();
  // The record lost its last field and has 13 instead of 14. Had the later ones moved up, slot 2
  // would hold the H265 entry. Only k2 offered 1280*720, so that resolution leaves the box as
  // well.
  EXPECT_EQ(page->slot(2), nullptr);
  ASSERT_NE(page->slot(3), nullptr);
  EXPECT_EQ(page->slot(3)->encodeFormat, "H265");
  EXPECT_EQ(items(c().main.resolution), QStringList({"1920*1080"}));

  // 70 records: slots 0 to 63.
  QStringList many;
  for (int i = 0; i < 70; ++i) many << QString("0,%1*10,H264,0,100,10,200,5,1,10,0,0,CBR,5").arg(i);
  answer(capAnswer(many.join(';')), 1031);
  page->onRefreshCapability();
  // The table has 64 places, so the records numbered 64 to 69 are dropped without disturbing the
  // ones already read.
  ASSERT_NE(page->slot(63), nullptr);
  EXPECT_EQ(page->slot(63)->resolution, "63*10");
  EXPECT_EQ(c().main.resolution->count(), 64);
  EXPECT_EQ(c().main.resolution->findText("64*10"), -1);
}

TEST_F(VideoEncodePage, ShortSecondListReadsTheFirstFormat) {
  // The second-format list has a single record of 6 fields, which is unusable, so the page turns
  // to the first-format list. Its entries carry no default bitrate control or interval.
  open("", capAnswer("0,1,2,3,4,5", "D1,H264,0,2048,512,8192,25,1,25,0,1;CIF,H264,1,400,50,2000,25,1,25,0,1"));
  EXPECT_EQ(items(c().main.resolution), QStringList({"D1"}));
  EXPECT_EQ(items(c().sub.resolution), QStringList({"CIF"}));
  EXPECT_FALSE(page->slot(0)->hasDefaults);
  // A list without usable records: empty boxes, the handlers change nothing.
  answer(capAnswer("0,1,2,3,4,5,6,7,8,9,10,11,12", "nothing"), 1031);
  // The second-format record has 13 fields, one short, and the first list holds no record at all,
  // so neither gives an entry. The boxes must also lose the items of the answer before.
  page->onRefreshCapability();
  EXPECT_EQ(c().main.resolution->count(), 0);
  EXPECT_EQ(c().sub.format->count(), 0);
}

TEST_F(VideoEncodePage, FrameRatesAndRanges) {
  open("");
  // The boxes and labels end with the last entry of each stream.
  answer(capAnswer(records()), 1031);
  // No 501 answer follows, so the boxes are seen as the capability list leaves them, before any
  // device setting selects an entry.
  page->onRefreshCapability();
  // The last main record is k4, with rates 1 to 30 and 256 to 4096 kbps; the last sub record is
  // k5, with 1 to 15 and 32 to 1024.
  EXPECT_EQ(span(c().main.frameRate), "1..30");
  EXPECT_EQ(c().main.range->text(), "(256-4096)kbps");
  EXPECT_EQ(span(c().sub.frameRate), "1..15");
  EXPECT_EQ(c().sub.range->text(), "(32-1024)kbps");
  // A sub stream allowing 1 to 30 while the main box ends at 25: 1 to 25.
  answer(capAnswer("0,D1,H264,0,2048,512,8192,25,1,25,0,1,CBR,50;0,CIF,H264,1,400,50,2000,25,1,30,0,1,VBR,30"), 1031);
  page->onRefreshCapability();
  EXPECT_EQ(span(c().sub.frameRate), "1..25");
  // A device's absurd range lists no more than 256 rates.
  answer(capAnswer("0,D1,H264,0,2048,512,8192,25,1,2000000000,0,1,CBR,50"), 1031);
  // One item per rate up to 2000000000 would exhaust memory and time, so the count is bounded
  // whatever the device claims.
  page->onRefreshCapability();
  EXPECT_EQ(c().main.frameRate->count(), MD_VideoCode_Widget::kMaxFrameRates);
  EXPECT_EQ(span(c().main.frameRate), "1..256");
}

TEST_F(VideoEncodePage, SettingsSelectTheDevicesValues) {
  open(kAllTokens);
  EXPECT_EQ(c().main.format->currentText(), "H265+") << "H265 with H265plus 1";
  EXPECT_EQ(c().main.resolution->currentText(), "1920*1080");
  EXPECT_EQ(c().main.bitrateControl->currentData().toString(), "CBR");
  EXPECT_EQ(c().main.iFrameInterval->text(), "50");
  EXPECT_EQ(c().main.bitrate->text(), "3000");
  EXPECT_EQ(c().main.frameRate->currentText(), "25");
  // Resolution alone does not pick the entry: k0, k3 and k4 all offer 1920*1080. The shown format
  // decides, and k3 would have given 256 to 6144.
  EXPECT_EQ(c().main.range->text(), "(256-4096)kbps") << "the H265+ entry";
  EXPECT_EQ(c().sub.format->currentText(), "H264");
  EXPECT_EQ(c().sub.bitrateControl->currentData().toString(), "VBR");
  // The sub entry k1 allows 1 to 30, and the main box also ends at 30 here, so nothing is cut off.
  EXPECT_EQ(span(c().sub.frameRate), "1..30");
  EXPECT_EQ(c().sub.frameRate->currentText(), "20");
  EXPECT_EQ(c().wdr->currentText(), "Enabled by time") << "WDRMode 3";
  EXPECT_TRUE(c().wdrStart->isEnabled());
  EXPECT_EQ(c().wdrStart->text(), "08:30:00");
  EXPECT_EQ(c().privateData->currentText(), "Disable");
  EXPECT_EQ(c().zzip->currentText(), "Disable");
  EXPECT_EQ(c().zpic->currentText(), "Enable");
  EXPECT_TRUE(c().zzip->isEnabled());

  const struct {
    const char* format;
    const char* plus;
    const char* shown;
  } plus[] = {{"H265", "1", "H265+"}, {"H265", "0", "H265"}, {"H265", "", "H265"}, {"H264", "1", "H264"}};
  for (const auto& p : plus) {
    QString xml = kSettings;
    // Only the main stream's element has H265 as its format, so the replacement leaves the sub
    // stream as it was.
    xml.replace(R"(EncodeFormat="H265")", QString(R"(EncodeFormat="%1")").arg(p.format))
        .replace(R"(H265plus="1")", QString(R"(H265plus="%1")").arg(p.plus));
    answer(xml, 501);
    page->onRefreshUI();
    EXPECT_EQ(c().main.format->currentText(), p.shown) << p.format << " " << p.plus;
  }

  QString xml = kSettings;
  xml.replace(R"(WDRMode="3")", R"(WDRMode="1")").replace(R"(IvpLowBitrate="0")", R"(IvpLowBitrate="")");
  answer(xml, 501);
  page->onRefreshUI();
  // Mode 1 is plain on, so the time fields are disabled. They are enabled only for the item at
  // index 2, which the answer's mode 3 selects and which is chosen by hand further down.
  EXPECT_EQ(c().wdr->currentText(), "Enable");
  EXPECT_FALSE(c().wdrStart->isEnabled());
  EXPECT_FALSE(c().wdrEnd->isEnabled());
  EXPECT_FALSE(c().zzip->isEnabled()) << "no IvpLowBitrate in the answer";
  EXPECT_TRUE(save().contains("IvpLowBitrate=\"0\"")) << "still sent from the shown index";
  c().wdr->setCurrentIndex(2);
  EXPECT_TRUE(c().wdrEnd->isEnabled());
}

TEST_F(VideoEncodePage, ResolutionChoiceTakesTheShownFormatsEntry) {
  open("");
  c().main.format->setCurrentText("H265");  // no handler: nothing changes yet
  EXPECT_EQ(c().main.bitrate->text(), "3000");
  // The handler looks for an entry with this resolution and the shown format. H265 exists only at
  // 1920*1080, so the device's 3000 stays until that resolution is chosen again and k3's 1536
  // comes in.
  c().main.resolution->setCurrentText("1280*720");
  EXPECT_EQ(c().main.bitrate->text(), "3000") << "no H265 entry at 1280*720";
  c().main.resolution->setCurrentText("1920*1080");
  EXPECT_EQ(c().main.bitrate->text(), "1536") << "the H265 entry, not the H264 one";
  EXPECT_EQ(c().main.range->text(), "(256-6144)kbps");
  EXPECT_EQ(c().main.frameRate->currentText(), "25");
  c().sub.resolution->setCurrentText("352*288");
  EXPECT_EQ(c().sub.bitrate->text(), "256");
  EXPECT_EQ(span(c().sub.frameRate), "1..15");
}

TEST_F(VideoEncodePage, DefaultSelectsTheDefaultEntriesWithoutSending) {
  open(kAllTokens);
  sent.clear();
  // The entries whose default flag is 1 are k0 for the main stream and k1 for the sub stream.
  // Their values only go into the controls; the device learns nothing until Save.
  c().defaultButton->click();
  EXPECT_TRUE(sent.lines.isEmpty());
  EXPECT_TRUE(messages.shown.isEmpty());
  EXPECT_EQ(c().main.format->currentText(), "H264");
  EXPECT_EQ(c().main.resolution->currentText(), "1920*1080");
  EXPECT_EQ(span(c().main.frameRate), "1..25");
  EXPECT_EQ(c().main.frameRate->currentText(), "25");
  EXPECT_EQ(c().main.bitrate->text(), "2048");
  EXPECT_EQ(c().main.range->text(), "(512-8192)kbps");
  EXPECT_EQ(c().main.iFrameInterval->text(), "50");
  EXPECT_EQ(c().main.bitrateControl->currentData().toString(), "CBR");
  EXPECT_EQ(c().sub.resolution->currentText(), "640*360");
  // k1 itself allows rates up to 30, but k0 has just made the main box end at 25.
  EXPECT_EQ(span(c().sub.frameRate), "1..25") << "ends at the main stream's last rate";
  EXPECT_EQ(c().sub.bitrate->text(), "512");
  EXPECT_EQ(c().sub.iFrameInterval->text(), "30");
  EXPECT_EQ(c().privateData->currentText(), "Enable") << "DefaultDPrivateData empty";
  EXPECT_EQ(c().zzip->currentText(), "Disable");
  EXPECT_EQ(c().zpic->currentText(), "Disable") << "DefaultIvpAdvanceIsp 0";
  EXPECT_EQ(c().wdr->currentText(), "Enabled by time") << "WDR is not touched";
}

TEST_F(VideoEncodePage, SaveSendsBothStreamsAndTheSwitches) {
  open(kAllTokens);
  EXPECT_EQ(save(), kSaved);
  EXPECT_EQ(sent.lines, QStringList({"set 523 ch-1"}));
  rcsave::answerAll();  // the device takes the save
  EXPECT_EQ(messages.shown, QStringList({"Successe|Configuration successe"}));
  // The recorder now answers each call with -1, so the page reports a failure and leaves the
  // entered values in place for another try.
  sent.result = -1;
  save();
  rcsave::answerAll();  // the device takes the save
  EXPECT_EQ(messages.shown, QStringList({"Error|Configuration failure"}));
  EXPECT_EQ(c().main.bitrate->text(), "3000");

  // Without the flags: no WDR from the box, no Ivp attributes.
  page = std::make_unique<MD_VideoCode_Widget>(dev.get(), nullptr);
  // Set back before open, as the new page's own requests would otherwise be answered with -1 too.
  sent.result = 0;
  open("");
  const QString plain = save();
  // Checking the end of the text shows that nothing follows H265subplus. With the WDR token the
  // mode would be 2, the box's index; without it the answer's 3 is sent.
  EXPECT_TRUE(plain.endsWith("H265plus=\"1\"\nH265subplus=\"0\" />\n</Encode>")) << plain.toStdString();
  EXPECT_TRUE(plain.contains("WDRMode=\"3\"\nWDRStartTime=\"08:30:00\"")) << "the answer's values pass through";
  EXPECT_FALSE(plain.contains("Ivp"));
}

TEST_F(VideoEncodePage, SaveChecks) {
  open(kAllTokens);
  const struct {
    const char* field;  // mi, mb, si, sb, mf, sf, range
    const char* value;
    const char* refusal;  // "" when accepted
  } cases[] = {
      {"mi", "0", "Error|I frame interval between 1-200"},
      {"mi", "201", "Error|I frame interval between 1-200"},
      {"mi", "1", ""},
      {"mi", "200", ""},
      {"mi", "abc", "Error|I frame interval between 1-200"},
      {"mb", "255", "Error|Main stream bitrate between [256-4096]"},
      {"mb", "256", ""},
      {"mb", "4096", ""},
      {"mb", "4097", "Error|Main stream bitrate between [256-4096]"},
      {"si", "201", "Error|I frame interval between 1-200"},
      {"sb", "63", "Error|Sub stream bitrate between [64-2048]"},
      {"sb", "2048", ""},
      {"range", "kbps", "Error|Main stream bitrate between [500-8000]"},
      {"range", "(x-9000)kbps", "Error|Main stream bitrate between [500-9000]"},
      {"sf", "26", "Error|Sub stream framerate can not greater than main stream framerate"},
      {"sf", "25", ""},
  };
  for (const auto& k : cases) {
    // Opened again for each case, so that a value set for one check does not spill into the next.
    // The limits are those of the H265+ entry, 256 to 4096, and of k1, 64 to 2048.
    open(kAllTokens);
    const QString f = k.field;
    if (f == "mi") c().main.iFrameInterval->setText(k.value);
    if (f == "si") c().sub.iFrameInterval->setText(k.value);
    if (f == "mb") c().main.bitrate->setText(k.value);
    if (f == "sb") c().sub.bitrate->setText(k.value);
    if (f == "range") {
      // The limits are read from the label's text, and a missing number falls back to 500 or 8000:
      // "kbps" gives 500-8000, "(x-9000)kbps" gives 500-9000. The bitrate of 300 lies within the
      // entry's own 256 to 4096, so a refusal shows that the label was used.
      c().main.range->setText(k.value);
      c().main.bitrate->setText("300");
    }
    // The main stream runs at 25 while the sub box offers up to 30, so 26 can be chosen and only
    // Save refuses it. An equal rate is accepted.
    if (f == "sf") c().sub.frameRate->setCurrentText(k.value);
    save();
    if (*k.refusal) {
      EXPECT_EQ(messages.shown, QStringList({k.refusal})) << k.field << " " << k.value;
      EXPECT_TRUE(sent.lines.isEmpty()) << k.field << " " << k.value;
    } else {
      EXPECT_EQ(sent.lines, QStringList({"set 523 ch-1"})) << k.field << " " << k.value;
    }
  }
  // The main checks come first.
  open(kAllTokens);
  // Both values are wrong, yet one message is expected: the checks stop at the first failure.
  c().sub.iFrameInterval->setText("0");
  c().main.bitrate->setText("1");
  save();
  EXPECT_EQ(messages.shown, QStringList({"Error|Main stream bitrate between [256-4096]"}));
  // What the user types never changes the document.
  open(kAllTokens);
  // The text starts with 9, which passes the 1-200 check, and is sent as typed rather than as the
  // number. The quote and the angle bracket must therefore be escaped to keep the attribute whole.
  c().main.iFrameInterval->setText("9\"<");
  EXPECT_TRUE(save().contains("Initquant=\"9&quot;&lt;\"\n"));
}

TEST_F(VideoEncodePage, WdrWithoutTimeWindow) {
  open("wdr_setting;wdr_notime_setting");
  EXPECT_EQ(c().wdr->count(), 2);
  EXPECT_EQ(c().wdr->currentIndex(), 0) << "WDRMode 3 has no item here: the box is left as it was";
  EXPECT_TRUE(c().wdrStart->isHidden());
  // Index 1 is sent as mode 1. The hidden time fields do not drop the times; the answer's values
  // are still sent.
  c().wdr->setCurrentIndex(1);
  const QString text = save();
  EXPECT_TRUE(text.contains("WDRMode=\"1\"\nWDRStartTime=\"08:30:00\"\nWDREndTime=\"17:45:00\"")) << text.toStdString();
}

TEST_F(VideoEncodePage, PreviewsFollowTheSettingsAndTheCheckBox) {
  open("");
  ASSERT_NE(page->subView(), nullptr);
  EXPECT_EQ(page->subView()->size(), QSize(400, 300));
  // The views are 16:9 within the group's frame: as high as it is inside,
  // or half as wide less 8 pixels where that is less, so both fit beside
  // each other.
  auto expected = [this] {
    // Read when called, after the group got its size. With 1000 by 288 inside, full height would
    // need a width of 512, more than the half of 492, so the view is 492 by 276. With 1600 inside,
    // 512 is below 792 and the view is 512 by 288.
    const QRect in = c().previewGroup->contentsRect();
    const int half = in.width() / 2 - 8;
    return 16 * in.height() / 9 > half ? QSize(half, 9 * half / 16) : QSize(16 * in.height() / 9, in.height());
  };
  QSize wide, narrow;
  for (int w : {1000, 1600}) {
    page = std::make_unique<MD_VideoCode_Widget>(dev.get(), nullptr);
    // Cleared after the old page is gone, so a stop it may cause on its way out is not counted for
    // the new page.
    streams.calls.clear();
    open("");
    c().previewGroup->setGeometry(0, 0, w, 300);
    page->startPreview();
    const QSize size = expected();
    (w == 1000 ? narrow : wide) = size;
    EXPECT_EQ(page->subView()->size(), size) << w;
    EXPECT_EQ(page->mainView()->size(), size) << w;
    EXPECT_LE(2 * size.width() + 16, c().previewGroup->contentsRect().width()) << w;
    EXPECT_LE(size.height(), c().previewGroup->contentsRect().height()) << w;
    // One start is expected for open and startPreview together, since a playing stream is not
    // started twice. The main stream waits for its check box.
    EXPECT_EQ(streams.calls, QStringList({"start 1"}));
  }
  EXPECT_LT(narrow.width(), wide.width());
  EXPECT_EQ(wide.height(), c().previewGroup->contentsRect().height()) << "the wide group's views are as high as it";
  // A second refresh neither restarts nor resizes the playing sub stream.
  c().previewGroup->setGeometry(0, 0, 1000, 300);
  page->onRefreshUI();
  page->startPreview();
  EXPECT_EQ(streams.calls, QStringList({"start 1"}));
  // The sub view is playing and keeps the size from the 1600 wide group, while the idle main view
  // takes the size for 1000.
  EXPECT_EQ(page->subView()->size(), wide);
  EXPECT_EQ(page->mainView()->size(), narrow);
  EXPECT_TRUE(c().mainHint->isVisibleTo(page.get())) << "the main stream's view says how to see it";
  // The main stream follows the check box.
  c().mainStream->setChecked(true);
  EXPECT_EQ(streams.calls, QStringList({"start 1", "start 0"}));
  EXPECT_FALSE(c().mainHint->isVisibleTo(page.get()));
  c().mainStream->setChecked(false);
  // Setting an unchecked box to unchecked changes nothing and QCheckBox emits no toggle, so a
  // single stop is recorded.
  c().mainStream->setChecked(false);
  EXPECT_EQ(streams.calls, QStringList({"start 1", "start 0", "stop 0"}));
  // A new capability answer unchecks it.
  c().mainStream->setChecked(true);
  answer(capAnswer(records()), 1031);
  page->onRefreshCapability();
  EXPECT_FALSE(c().mainStream->isChecked());
  EXPECT_FALSE(page->mainPlaying());
  // The three calls checked above are skipped; what remains is the start from the check box and
  // the stop from the new answer.
  EXPECT_EQ(streams.calls.mid(3), QStringList({"start 0", "stop 0"}));
  streams.calls.clear();
  page->stopPreview();
  EXPECT_EQ(streams.calls, QStringList({"stop 1"}));
  EXPECT_FALSE(page->subPlaying());
  // A new capability record stops both.
  page->startPreview();
  c().mainStream->setChecked(true);
  streams.calls.clear();
  page->setDeviceInfo(cap.get());
  // Both streams are playing at this point, and the main one is stopped before the sub one.
  EXPECT_EQ(streams.calls, QStringList({"stop 0", "stop 1"}));
}
