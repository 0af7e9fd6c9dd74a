// The time and title, picture capture and audio pages: what they ask for,
// what an answer shows, which saves they refuse and the exact texts they send.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "dialog_support.h"
#include "ms_support.h"
#include "remotecfg/device_capability.h"
#include "st_audio_code_widget.h"
#include "st_audio_collect_widget.h"
#include "st_pic_capture_widget.h"
#include "st_time_title_widget.h"
#include "widgets/push_button.h"

using namespace mst;

namespace {

// Runs the time and title, picture capture, audio encode and audio capture pages against a
// recorder of requests, comparing control states, messages and sent texts. An answer is built by
// `media` from XML fragments, picture parts first and audio parts second, and handed to
// onRefreshUI. On the title and capture pages it counts only if setDevice has sent a request since
// the last one, hence the repeated pairs of calls. The encode page also reads its capability text
// from the shared RemoteCfgData store, which the tests that fill it clear at their end. `overlay`
// wraps the time and title attributes in an Overlay element whose Transparency is fixed at 2.
QString overlay(const QString& enable, const QString& time, const QString& title) {
  return "<Overlay Enable=\"" + enable + "\" Transparency=\"2\"><TimeOverlay " + time + "/><TitleOverlay " + title +
         "/></Overlay>";
}

}  // namespace

// ---------------------------------------------------------------------------
// Time and title

TEST(TimeTitlePage, ShowsOneAnswerPerRequestItSent) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_TimeTitle_Widget page(dev.get(), nullptr);
  const MediaConfigInfo info = media(overlay("1", R"(PosX="1" PosY="0" Format="yy/mm/dd hh:mm:ss")", R"(Title="4142")"));
  page.onRefreshUI(info);  // nothing asked for yet
  // The controls are created with the first accepted answer, so this has to be true before an
  // accessor such as titleEdit() is used.
  EXPECT_FALSE(page.isBuilt());
  // The channel is set before the device because setDevice sends the request at once, with the
  // channel known at that moment.
  page.setChannel(2);
  page.setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"get 500 ch2"}));
  page.onRefreshUI(info);
  // ASSERT stops the test here; the lines below use controls that exist only on a built page.
  ASSERT_TRUE(page.isBuilt());
  EXPECT_EQ(page.titleEdit()->text(), "AB");
  // The typed text serves as a marker: if the second answer were taken, "AB" would replace it.
  page.titleEdit()->setText("typed");
  page.onRefreshUI(info);  // a second answer without a request of its own
  EXPECT_EQ(page.titleEdit()->text(), "typed");

  // 500 is the code of this page's request, so the next setDevice fails to send and leaves the
  // page waiting for nothing.
  sent.getFails = 500;  // not sent: the next answer is not this page's
  page.setDevice(dev.get());
  page.onRefreshUI(info);
  EXPECT_EQ(page.titleEdit()->text(), "typed");
}

TEST(TimeTitlePage, AnswerFillsTheControls) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_TimeTitle_Widget page(dev.get(), nullptr);
  // Each case starts from the first answer: OSD on, Resolution and bitrate
  // overlay 2, time right top in "yy/mm/dd hh:mm:ss" with the weekday, title
  // left bottom "AB".
  const MediaConfigInfo first = media(
      overlay("1", R"(PosX="1" PosY="0" Format="yy/mm/dd hh:mm:ss" WeekDisplayEn="1")", R"(PosX="0" PosY="1" Title="4142")"));
  const struct {
    const char* time;
    const char* title;
    const char* enable;
    // Positions are box indexes: 0 left top, 1 right top, 2 left bottom, 3 right bottom, 4 hidden.
    // For the corners that is PosX + 2 * PosY, so PosX 0 and PosY 1 give 2; the pair 2 and 2 means
    // hidden.
    int timePos, titlePos;
    // A format that is missing or unknown leaves the box as the first answer set it, "yy/mm/dd
    // hh:mm:ss".
    const char* format;
    // A number other than 0 checks the box, as 5 does. A missing attribute unchecks it, unlike a
    // missing format, which changes nothing.
    bool week;
    // The title arrives as hexadecimal GBK bytes in either letter case: "4d" and "4D" both give M.
    // The byte 5e is the '^' that parts the lines of a title.
    const char* text;
  } cases[] = {
      {R"(PosX="0" PosY="0" Format="hh:mm:ss mm-dd-yyyy" WeekDisplayEn="0")", R"(PosX="1" PosY="1" Title="4d")", "1", 0,
       3, "hh:mm:ss mm-dd-yyyy", false, "M"},
      {R"(PosX="2" PosY="2" Format="yyyy-mm-dd hh:mm:ss" WeekDisplayEn="5")", R"(PosX="2" PosY="2" Title="4D")", "1", 4,
       4, "yyyy-mm-dd hh:mm:ss", true, "M"},
      // A pair outside the table and a format that is no item leave the boxes.
      {R"(PosX="2" PosY="0" Format="dd.mm.yyyy")", R"(PosX="1" PosY="2" Title="")", "1", 1, 2, "yy/mm/dd hh:mm:ss",
       false, ""},
      // A GBK title with two lines.
      {R"(PosX="0" PosY="1")", R"(PosX="1" PosY="0" Title="c9e3cff1bbfa5e4f6666696365")", "1", 2, 1,
       "yy/mm/dd hh:mm:ss", false, "摄像机^Office"},
  };
  for (const auto& c : cases) {
    // Each answer needs its own request. The first answer is loaded again for every case so that
    // "left as it was" refers to a known state and not to the case before.
    page.setDevice(dev.get());
    page.onRefreshUI(first);
    page.setDevice(dev.get());
    page.onRefreshUI(media(overlay(c.enable, c.time, c.title)));
    EXPECT_EQ(page.osdBox()->currentIndex(), 1) << c.time;
    // This is the Transparency of 2 that `overlay` writes into each answer.
    EXPECT_EQ(page.otherInfoBox()->currentIndex(), 2) << c.time;
    EXPECT_EQ(page.timePosBox()->currentIndex(), c.timePos) << c.time;
    EXPECT_EQ(page.titlePosBox()->currentIndex(), c.titlePos) << c.title;
    // The item's data is compared because it holds the device's format string, whatever text the
    // item shows.
    EXPECT_EQ(page.timeFormatBox()->currentData().toString(), c.format) << c.time;
    EXPECT_EQ(page.showWeekBox()->isChecked(), c.week) << c.time;
    EXPECT_EQ(page.titleEdit()->text(), QString::fromUtf8(c.text)) << c.title;
  }
}

TEST(TimeTitlePage, OsdOffDisablesTheOverlayControlsButNotShowWeek) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_TimeTitle_Widget page(dev.get(), nullptr);
  page.setDevice(dev.get());
  page.onRefreshUI(media(overlay("0", R"(PosX="0" PosY="0")", R"(PosX="1" PosY="1")")));
  EXPECT_EQ(page.osdBox()->currentText(), "Disable");
  // The list type is spelled out because the boxes and the edit have different classes, from which
  // a plain braced list could not deduce one element type.
  for (QWidget* w : std::initializer_list<QWidget*>{page.otherInfoBox(), page.timePosBox(), page.timeFormatBox(),
                                                    page.titlePosBox(), page.titleEdit()})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_TRUE(page.showWeekBox()->isEnabled());
  // Switching the box by hand enables the controls at once, without an answer or a save in
  // between.
  page.osdBox()->setCurrentIndex(1);
  EXPECT_TRUE(page.titleEdit()->isEnabled());
  EXPECT_TRUE(page.timePosBox()->isEnabled());
}

TEST(TimeTitlePage, SaveRefusesCollidingPositionsAndLongLines) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_TimeTitle_Widget page(dev.get(), nullptr);
  page.setDevice(dev.get());
  page.onRefreshUI(media(overlay("1", R"(PosX="0" PosY="0")", R"(PosX="1" PosY="1")")));
  const QString positions = "Error|The time and the title is a must";
  const QString length = "Error|The length of a line is limited to 30 characters (15 Chinese characters)";
  const QString saved = "Successe|Configuration successe";
  const struct {
    // Two positions collide when both are at the top (0 and 1) or both at the bottom (2 and 3),
    // even at opposite sides. Hidden, index 4, collides with nothing, not even with another hidden
    // one.
    int time, title;
    // A wide character counts as two, so fifteen of them reach the limit of 30 and one more letter
    // makes 31. The count starts again after each '^'.
    const char* text;
    QString shown;
  } cases[] = {
      {0, 1, "A", positions},
      {2, 3, "A", positions},
      {1, 0, "A", positions},
      {0, 2, "A", saved},
      {4, 4, "A", saved},
      {4, 0, "A", saved},
      {0, 3, "", saved},
      {0, 3, "abcdefghijklmnopqrstuvwxyz0123", saved},                         // 30
      {0, 3, "abcdefghijklmnopqrstuvwxyz01234", length},                       // 31
      {0, 3, "一二三四五六七八九十一二三四五", saved},                         // 15 wide characters
      {0, 3, "一二三四五六七八九十一二三四五a", length},                       // 31
      {0, 3, "abcdefghijklmnopqrstuvwxyz0123^abcdefghijklmnopqrstuvwxyz0123", saved},  // each line alone
      {0, 3, "^abcdefghijklmnopqrstuvwxyz01234", length},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so the size checked below counts this save alone.
    sent.texts.clear();
    page.timePosBox()->setCurrentIndex(c.time);
    page.titlePosBox()->setCurrentIndex(c.title);
    page.titleEdit()->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(clickShows(page.saveButton()), c.shown) << c.time << " " << c.title << " " << c.text;
    // A refused save must send nothing, not just show its message.
    EXPECT_EQ(sent.texts.size(), c.shown == saved ? 1 : 0) << c.text;
  }
}

TEST(TimeTitlePage, DefaultThenSaveSendsTheOverlayText) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_TimeTitle_Widget page(dev.get(), nullptr);
  page.setChannel(1);
  page.setDevice(dev.get());
  // The answer differs from each default: overlay off, other positions, another format, no weekday
  // and another title. Every value in the text below therefore had to be set by Default.
  page.onRefreshUI(media(overlay("0", R"(PosX="1" PosY="0" Format="yy-mm-dd hh:mm:ss")", R"(PosX="2" PosY="2" Title="41")")));
  sent.lines.clear();
  page.defaultButton()->click();
  EXPECT_TRUE(sent.lines.isEmpty());  // Default only sets the controls
  EXPECT_EQ(clickShows(page.saveButton()), "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"set 525 ch1"}));
  EXPECT_EQ(sent.last(525),
            "<Overlay\nEnable=\"1\"\nTransparency=\"0\"\n>\n<TimeOverlay\nPosX=\"0\"\nPosY=\"0\"\n"
            "Format=\"yyyy-mm-dd hh:mm:ss\"\nWeekDisplayEn=\"1\" />\n<TitleOverlay\nPosX=\"1\"\nPosY=\"1\"\n"
            "Title=\"4844495043414d\" />\n</Overlay>");
  // Both positions hidden, no weekday, a title with markup characters: the
  // title goes as hexadecimal digits, so nothing typed reaches the XML.
  page.timePosBox()->setCurrentIndex(4);
  page.titlePosBox()->setCurrentIndex(4);
  page.showWeekBox()->setChecked(false);
  page.titleEdit()->setText("a\"<b");
  // The recorder reports failure but keeps the text, so what a failed save tried to send can still
  // be compared.
  sent.result = -1;
  EXPECT_EQ(clickShows(page.saveButton()), "Error|Configuration failure");
  // Five lines are skipped: the four of the opening Overlay tag and "<TimeOverlay". The next eight
  // cover the time and title attributes; index 4 goes out as the pair 2 and 2, the same pair an
  // answer uses for hidden.
  EXPECT_EQ(sent.last(525).split('\n').mid(5, 8),
            QStringList({"PosX=\"2\"", "PosY=\"2\"", "Format=\"yyyy-mm-dd hh:mm:ss\"", "WeekDisplayEn=\"0\" />",
                         "<TitleOverlay", "PosX=\"2\"", "PosY=\"2\"", "Title=\"61223c62\" />"}));
}

TEST(TimeTitlePage, TitleHexBothWays) {
  EXPECT_EQ(MD_TimeTitle_Widget::titleToGbkHex("AB"), "4142");
  EXPECT_EQ(MD_TimeTitle_Widget::titleToGbkHex(""), "");
  // Each of the three wide characters takes two GBK bytes, giving twelve digits, followed by 5e
  // for '^' and 31 for '1'.
  EXPECT_EQ(MD_TimeTitle_Widget::titleToGbkHex(QString::fromUtf8("摄像机^1")), "c9e3cff1bbfa5e31");
  EXPECT_EQ(MD_TimeTitle_Widget::titleFromHex("4142"), "AB");
  EXPECT_EQ(MD_TimeTitle_Widget::titleFromHex("41004243"), "A");  // up to the first zero byte
  EXPECT_EQ(MD_TimeTitle_Widget::titleFromHex(""), "");
  EXPECT_EQ(MD_TimeTitle_Widget::titleFromHex("414"), "");  // odd: no title rather than half a byte
  // Text that is not hexadecimal gives an empty title, not an error.
  EXPECT_EQ(MD_TimeTitle_Widget::titleFromHex("zz"), "");
}

// ---------------------------------------------------------------------------
// Picture capture

TEST(PicCapturePage, AnswerFillsTheControls) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_PicCapture_Widget page(dev.get(), nullptr);
  page.setChannel(0);
  page.setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"get 500 ch0"}));
  const struct {
    // Enable counts as on for other numbers than 1 too, as 7 shows. Stream 1 is the main stream,
    // while 0 and 2 both show the sub stream. Missing numbers appear as 0.
    const char* jpeg;
    const char* enable;
    const char* source;
    const char* quality;
    const char* speed;
  } cases[] = {
      {R"(<JpegConfig Enable="1" Stream="1" Quality="80" Framerate="1"/>)", "Enable", "Main Stream", "80", "1"},
      {R"(<JpegConfig Enable="0" Stream="0" Quality="0" Framerate="2"/>)", "Disable", "Sub Stream", "0", "2"},
      {R"(<JpegConfig Enable="7" Stream="2"/>)", "Enable", "Sub Stream", "0", "0"},
  };
  for (const auto& c : cases) {
    page.setDevice(dev.get());
    page.onRefreshUI(media(c.jpeg));
    EXPECT_EQ(page.enableBox()->currentText(), c.enable) << c.jpeg;
    EXPECT_EQ(page.sourceBox()->currentText(), c.source) << c.jpeg;
    EXPECT_EQ(page.qualityEdit()->text(), c.quality) << c.jpeg;
    EXPECT_EQ(page.speedEdit()->text(), c.speed) << c.jpeg;
    const bool on = QString(c.enable) == "Enable";
    // The three value controls follow the enable state that the answer brought.
    EXPECT_EQ(page.sourceBox()->isEnabled(), on);
    EXPECT_EQ(page.qualityEdit()->isEnabled(), on);
    EXPECT_EQ(page.speedEdit()->isEnabled(), on);
  }
  page.onRefreshUI(media(R"(<JpegConfig Enable="1" Stream="1" Quality="99" Framerate="1"/>)"));  // not asked for
  // The 0 is left from the last case, which had no Quality; 99 would show that an answer nobody
  // asked for had been taken.
  EXPECT_EQ(page.qualityEdit()->text(), "0");
}

TEST(PicCapturePage, SaveChecksTheRangesThenSendsTheJpegText) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_PicCapture_Widget page(dev.get(), nullptr);
  page.setDevice(dev.get());
  page.onRefreshUI(media(R"(<JpegConfig Enable="0" Stream="2" Quality="0" Framerate="0"/>)"));
  const QString quality = "Error|The value of the image quality must be between the integers of the [20-100]";
  const QString speed = "Error|The value of the snap speed must be between the integers of [1-2]";
  const QString ok = "Successe|Configuration successe";
  const struct {
    // Both ends of each range are accepted. A refused case has just one bad field, so the message
    // must name that field and not the other.
    const char *q, *s;
    QString shown;
  } cases[] = {
      {"0", "1", quality},  {"19", "1", quality}, {"101", "1", quality}, {"", "1", quality},
      {"20", "0", speed},   {"20", "3", speed},   {"20", "", speed},     {"20", "1", ok},
      {"100", "2", ok},
  };
  for (const auto& c : cases) {
    sent.texts.clear();
    page.qualityEdit()->setText(c.q);  // the boxes are disabled: the checks still run
    page.speedEdit()->setText(c.s);
    EXPECT_EQ(clickShows(page.saveButton()), c.shown) << c.q << "/" << c.s;
    EXPECT_EQ(sent.texts.size(), c.shown == ok ? 1 : 0);
  }
  // These are the values of the last accepted case. Stream goes out as 2 for the sub stream;
  // choosing source item 0 further down sends 1 for the main stream.
  EXPECT_EQ(sent.last(526), "<JpegConfig\nEnable=\"0\"\nStream=\"2\"\nQuality=\"100\"\nFramerate=\"2\"\n/>");
  page.enableBox()->setCurrentIndex(1);
  page.sourceBox()->setCurrentIndex(0);
  page.qualityEdit()->setText("80");
  page.speedEdit()->setText("1");
  // From here the recorder answers with a failure, yet it still keeps the text for the comparison
  // below.
  sent.result = -1;
  EXPECT_EQ(clickShows(page.saveButton()), "Error|Configuration failure");
  EXPECT_EQ(sent.last(526), "<JpegConfig\nEnable=\"1\"\nStream=\"1\"\nQuality=\"80\"\nFramerate=\"1\"\n/>");
}

TEST(PicCapturePage, TypingTakesDigitsOnly) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_PicCapture_Widget page(dev.get(), nullptr);
  page.setDevice(dev.get());
  page.onRefreshUI(media(R"(<JpegConfig Enable="1" Stream="1" Quality="80" Framerate="1"/>)"));
  // The field is emptied first, since keys typed behind the "80" would be judged together with it.
  page.qualityEdit()->clear();
  // Real key presses are needed because setText does not consult a validator. The letter and the
  // quote are dropped, and so is the leading 0, which leaves "95".
  QTest::keyClicks(page.qualityEdit(), "0a9\"5");
  EXPECT_EQ(page.qualityEdit()->text(), "95");
}

// ---------------------------------------------------------------------------
// Audio encode

TEST(AudioCodePage, CapabilityTextEntries) {
  const struct {
    const char* text;
    // The name is the first field, the rates are the fourth and fifth; the second and third play
    // no part and a sixth is ignored. Numbers are read from their start, so " 8k" gives 8 and
    // "+16" gives 16, while "x" gives 0. A name is cut to 31 characters.
    QStringList items;  // name/kHz/kbit
  } cases[] = {
      {"G711A,1,2,8,64,0;AAC,1,2,16,32", {"G711A/8/64", "AAC/16/32"}},
      {"G711A,1,2,8;;x;,1,2,8,64;G726,0,0, 8k,+16,3", {"G726/8/16"}},  // 4 fields, empty, 1 char, no name
      {"LONGNAME_0123456789012345678901234567,1,1,8,8", {"LONGNAME_0123456789012345678901/8/8"}},
      {"PCM,a,b,x,y", {"PCM/0/0"}},
  };
  for (const auto& c : cases) {
    QStringList got;
    for (const AudioCapItem& i : MD_AudioCode_Widget::parseCapList(c.text))
      got << QString("%1/%2/%3").arg(i.name).arg(i.sampleRate).arg(i.bitRate);
    EXPECT_EQ(got, c.items) << c.text;
  }
  QStringList many;
  // One entry more than the list takes: T0 to T31 are kept and T32 is dropped, so the end is cut
  // and not the start.
  for (int i = 0; i < 33; ++i) many << QString("T%1,0,0,%2,%3").arg(i).arg(i + 1).arg(i + 1);
  const QList<AudioCapItem> items = MD_AudioCode_Widget::parseCapList(many.join(';'));
  ASSERT_EQ(items.size(), 32);
  EXPECT_EQ(items.last().name, "T31");
}

TEST(AudioCodePage, RefreshOffersTheCapabilityValues) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  RemoteCfgData* store = RemoteCfgData::getInstance();
  MD_AudioCode_Widget page(dev.get(), nullptr);
  page.setChannel(3);
  page.setDevice(dev.get());
  // The capability request goes out before the configuration request, and the comparison fixes
  // that order.
  EXPECT_EQ(sent.lines, QStringList({"cmd 1031 ch3", "get 500 ch3"}));
  auto items = [](QComboBox* b) {
    QStringList s;
    for (int i = 0; i < b->count(); ++i) s << b->itemText(i);
    return s;
  };
  const struct {
    const char* caps;
    const char* encode;
    // Capability numbers are in thousands and the boxes show full values: 8 becomes 8000 and 64
    // becomes 64000. Each box drops its repeats on its own, so four entries can give three types,
    // three sample rates and three bit rates.
    QStringList types, rates, bitRates;
    const char *type, *rate, *bitRate;
    // Enable is compared as text and not as a number: "0" disables the page, while "00" leaves it
    // on.
    bool enabled;
  } cases[] = {
      // Ten characters or fewer: the device's own values alone.
      {"G711A,,,8,", R"(Enable="1" EncodeType="G711A" SampleRate="8000" BitRate="64000")", {"G711A"}, {"8000"},
       {"64000"}, "G711A", "8000", "64000", true},
      {"", R"(Enable="0")", {""}, {""}, {""}, "", "", "", false},
      // Eleven and more: distinct values in order of first appearance.
      {"G711A,1,1,8,64;G711U,1,1,8,64;AAC,1,1,16,32;AAC,1,1,48,128",
       R"(Enable="00" EncodeType="AAC" SampleRate="48000" BitRate="32000")",
       {"G711A", "G711U", "AAC"}, {"8000", "16000", "48000"}, {"64000", "32000", "128000"}, "AAC", "48000", "32000", true},
      // A device value that is not offered: the first item stays selected.
      {"G711A,1,1,8,64;AAC,1,1,16,32", R"(Enable="" EncodeType="OPUS" SampleRate="44100" BitRate="64000")",
       {"G711A", "AAC"}, {"8000", "16000"}, {"64000", "32000"}, "G711A", "8000", "64000", true},
      // Long but nothing usable: empty lists.
      {"xxxxxxxxxxxxxxxx;;;", R"(Enable="1" EncodeType="G711A")", {}, {}, {}, "", "", "", true},
  };
  for (const auto& c : cases) {
    // Written straight into the store, before the refresh that fills the boxes from it; the answer
    // itself brings just the device's current values.
    store->audioCap.CapList = c.caps;
    page.setDevice(dev.get());
    page.onRefreshUI(media(QString(), QString("<Encode ") + c.encode + "/>"));
    EXPECT_EQ(items(page.typeBox()), c.types) << c.caps;
    EXPECT_EQ(items(page.sampleRateBox()), c.rates) << c.caps;
    EXPECT_EQ(items(page.bitRateBox()), c.bitRates) << c.caps;
    // On an empty box currentText is an empty string, which is what the case without a usable
    // entry expects.
    EXPECT_EQ(page.typeBox()->currentText(), c.type) << c.caps;
    EXPECT_EQ(page.sampleRateBox()->currentText(), c.rate) << c.caps;
    EXPECT_EQ(page.bitRateBox()->currentText(), c.bitRate) << c.caps;
    EXPECT_EQ(page.enableBox()->currentIndex(), c.enabled ? 1 : 0) << c.encode;
    EXPECT_EQ(page.typeBox()->isEnabled(), c.enabled);
    EXPECT_EQ(page.bitRateBox()->isEnabled(), c.enabled);
  }
  // The store is shared by the whole test program, so a capability text left here would be offered
  // by the next page that is refreshed.
  store->clear();
}

TEST(AudioCodePage, SaveSendsTheShownTexts) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  RemoteCfgData* store = RemoteCfgData::getInstance();
  store->audioCap.CapList = "G711A,1,1,8,64;AAC,1,1,16,32";
  MD_AudioCode_Widget page(dev.get(), nullptr);
  page.setDevice(dev.get());
  page.onRefreshUI(media(QString(), R"(<Encode Enable="0" EncodeType="AAC" SampleRate="16000" BitRate="32000"/>)"));
  EXPECT_EQ(clickShows(page.saveButton()), "Successe|Configuration successe");
  // Enable is 0 and the boxes are disabled, but their texts are sent all the same, as shown and in
  // full units.
  EXPECT_EQ(sent.last(522),
            "<Audio>\n<Encode\nEnable=\"0\"\nSampleRate=\"16000\"\nEncodeType=\"AAC\"\nBitRate=\"32000\"/>\n</Audio>");
  // A name the device offers with markup characters stays inside its value.
  store->audioCap.CapList = "A\"<&B,1,1,8,64;";
  // A new request and answer make the page fill its boxes from the replaced capability text. The
  // answer names no type, so the first item, the one with markup characters, is selected.
  page.setDevice(dev.get());
  page.onRefreshUI(media(QString(), R"(<Encode Enable="1"/>)"));
  // A negative result other than -1 leads to the same failure message.
  sent.result = -5;
  EXPECT_EQ(clickShows(page.saveButton()), "Error|Configuration failure");
  // The name goes out as readable text, not as hexadecimal like a title, so its quote, '<' and '&'
  // have to be escaped to keep the attribute whole.
  EXPECT_EQ(sent.last(522),
            "<Audio>\n<Encode\nEnable=\"1\"\nSampleRate=\"8000\"\nEncodeType=\"A&quot;&lt;&amp;B\"\nBitRate=\"64000\"/>"
            "\n</Audio>");
  store->clear();
}

// ---------------------------------------------------------------------------
// Audio capture

TEST(AudioCollectPage, PlayRowFollowsTheCapability) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  for (bool v1 : {false, true}) {
    MD_AudioCollect_Widget page(dev.get(), nullptr);
    // A null capability is refused with -1 and does not spoil the page: the call with a real one
    // right after it must return 0.
    EXPECT_EQ(page.setDeviceInfo(nullptr), -1);
    DeviceCapability cap;
    cap.AudioCfg_V1 = v1;
    ASSERT_EQ(page.setDeviceInfo(&cap), 0);
    page.setDevice(dev.get());
    page.onRefreshUI(media(QString(), R"(<Capture Volume="40"/><Play Volume="60"/>)"));
    // The play row is hidden or shown by AudioCfg_V1 alone; the answer holds a play volume in both
    // passes.
    EXPECT_EQ(page.playSlider()->isHidden(), !v1);
    EXPECT_EQ(page.playLabel()->isHidden(), !v1);
    EXPECT_EQ(page.captureSlider()->value(), 40);
    EXPECT_EQ(page.playEdit()->text(), "60");  // filled while hidden too
    sent.texts.clear();
    EXPECT_EQ(clickShows(page.saveButton()), "Successe|Configuration successe");
    // A hidden play row is left out of the text although its field holds 60. The text opens with a
    // line break and has no enclosing element.
    EXPECT_EQ(sent.last(527), v1 ? "\n<Capture\nVolume=\"40\"/>\n<Play\nVolume=\"60\"/>" : "\n<Capture\nVolume=\"40\"/>");
  }
}

TEST(AudioCollectPage, SaveChecksEachSentVolume) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_AudioCollect_Widget page(dev.get(), nullptr);
  DeviceCapability cap;
  cap.AudioCfg_V1 = true;
  page.setDeviceInfo(&cap);
  page.setDevice(dev.get());
  page.onRefreshUI(media(QString(), R"(<Play Volume="5"/>)"));  // no capture volume
  EXPECT_EQ(page.captureEdit()->text(), "");
  // Without a capture volume the slider rests at 1 while the field stays empty. The field is what
  // Save checks, so the first case below is refused although the slider shows a volume.
  EXPECT_EQ(page.captureSlider()->value(), 1);
  const QString bad = "Error|The volume value must be between 1-100 integers";
  const QString ok = "Successe|Configuration successe";
  const struct {
    // setText goes past the validator, which is how 120 and 101 get into the fields. Either field
    // alone can stop the save, so neither volume is sent when one is bad.
    const char *capture, *play;
    QString shown;
  } cases[] = {
      {"", "5", bad}, {"120", "5", bad}, {"100", "", bad}, {"100", "101", bad},
      {"100", "1", ok}, {"0", "0", ok},  // below 1 only from the device: sent as it is
  };
  for (const auto& c : cases) {
    sent.texts.clear();
    page.captureEdit()->setText(c.capture);
    page.playEdit()->setText(c.play);
    EXPECT_EQ(clickShows(page.saveButton()), c.shown) << c.capture << "/" << c.play;
    EXPECT_EQ(sent.texts.size(), c.shown == ok ? 1 : 0);
  }
  EXPECT_EQ(sent.last(527), "\n<Capture\nVolume=\"0\"/>\n<Play\nVolume=\"0\"/>");
  sent.result = -1;
  EXPECT_EQ(clickShows(page.saveButton()), "Error|Configuration failure");
}

TEST(AudioCollectPage, SliderAndFieldKeepInStep) {
  DevInfoPtr dev = rct::record(0, 7, "CAM1");
  Sent sent;
  MD_AudioCollect_Widget page(dev.get(), nullptr);
  DeviceCapability cap;
  // AudioCfg_V1 is not switched on here, so this covers the capture row of a page set up without
  // asking for the play row.
  page.setDeviceInfo(&cap);
  page.setDevice(dev.get());
  page.onRefreshUI(media(QString(), R"(<Capture Volume="10"/>)"));
  // Checks the way from slider to field; the typed keys below check the way back.
  page.captureSlider()->setValue(37);
  EXPECT_EQ(page.captureEdit()->text(), "37");
  // Emptied first because 5 typed behind "37" would make 375, which is no volume.
  page.captureEdit()->clear();
  QTest::keyClicks(page.captureEdit(), "5");
  EXPECT_EQ(page.captureSlider()->value(), 5);
  QTest::keyClicks(page.captureEdit(), "00");  // 500 is no volume: the validator keeps "50"
  EXPECT_EQ(page.captureEdit()->text(), "50");
  // The slider follows the text that was accepted, 50, and not the refused third key.
  EXPECT_EQ(page.captureSlider()->value(), 50);
}
