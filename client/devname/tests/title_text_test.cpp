// The title text rules as tables: cut to 16 characters, cut to a width with
// CJK ideographs counting 2, the "^" lines of a written title, the GBK hex
// both ways (never ending inside a character) and the overlay answer parser.
#include <QTextCodec>

#include <gtest/gtest.h>

#include "devname/osd_overlay.h"
#include "devname/title_text.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(TitleText, CutTitleTakesSixteenWholeCharacters) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"", ""},
      {"Gate", "Gate"},
      {"0123456789abcdef", "0123456789abcdef"},
      {"0123456789abcdefXYZ", "0123456789abcdef"},
      {"大门摄像机一号二号三号四号五号六号七", "大门摄像机一号二号三号四号五号六"},
      // A character outside the BMP is one character, never half of one.
      {"0123456789abcde😀Z", "0123456789abcde😀"},
      {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"},
  };
  for (const Case& c : cases) EXPECT_EQ(cutTitle(u(c.in)), u(c.out)) << c.in;
}

TEST(TitleText, WidthCountsIdeographsTwice) {
  struct Case {
    const char* in;
    int width;
    int max;
    const char* cut;
  } cases[] = {
      {"abc", 3, 30, "abc"},
      {"大门", 4, 3, "大"},  // the ideograph that would pass the limit ends the text
      {"a大b", 4, 4, "a大b"},
      {"a大b", 4, 2, "a"},
      {"ｱ", 1, 1, "ｱ"},  // outside U+4E00..U+9FFF counts 1
      {"😀x", 2, 1, "😀"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textWidth(u(c.in)), c.width) << c.in;
    EXPECT_EQ(cutToWidth(u(c.in), c.max), u(c.cut)) << c.in;
  }
}

TEST(TitleText, OsdTitleCutsEveryLineAndDropsAnEmptyFirstLine) {
  const QString longLine = QString(40, QLatin1Char('x'));
  const QString ideographs = QString(20, QChar(0x5927));  // width 40
  struct Case {
    QString in, out;
  } cases[] = {
      {u("Door"), u("Door")},
      {longLine, QString(30, QLatin1Char('x'))},
      {u("a^") + longLine, u("a^") + QString(30, QLatin1Char('x'))},
      {ideographs, QString(15, QChar(0x5927))},
      {u("^b"), u("b")},            // an empty first line is dropped
      {u("a^^b"), u("a^^b")},       // inner empty lines stay
      {u("a^"), u("a^")},
  };
  for (const Case& c : cases) EXPECT_EQ(toOsdTitle(c.in), c.out) << c.in.toStdString();
}

TEST(TitleText, HexIsGbkWhateverTheLocale) {
  QTextCodec* before = QTextCodec::codecForLocale();
  QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
  struct Case {
    const char *text, *hex;
  } cases[] = {
      {"", ""},
      {"Gate 1", "4761746520 31"},
      {"大门", "b4f3c3c5"},
  };
  for (const Case& c : cases) {
    QString hex = QString::fromLatin1(c.hex).remove(QLatin1Char(' '));
    EXPECT_EQ(titleToHex(u(c.text)), hex) << c.text;
    bool ok = false;
    EXPECT_EQ(titleFromHex(hex.toLatin1(), 1023, &ok), u(c.text));
    EXPECT_TRUE(ok);
    EXPECT_EQ(titleFromHex(hex.toUpper().toLatin1(), 1023), u(c.text)) << "either case";
  }
  QTextCodec::setCodecForLocale(before);
}

TEST(TitleText, DecodingEndsOnAWholeCharacterAndRefusesBadDigits) {
  struct Case {
    const char* hex;
    int maxBytes;
    const char* out;
    bool ok;
  } cases[] = {
      {"b4f3c3c5", 3, "大", true},    // the second ideograph's trail byte is cut: it goes
      {"41b4f3", 2, "A", true},
      {"41b4f3", 3, "A大", true},
      {"4100b4f3", 1023, "A", true},  // decoding stops at a zero byte
      {"414", 1023, "", false},       // odd count
      {"41zz", 1023, "", false},
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(titleFromHex(QByteArray(c.hex), c.maxBytes, &ok), u(c.out)) << c.hex;
    EXPECT_EQ(ok, c.ok) << c.hex;
  }
}

TEST(OverlayParser, ReadsChannelAndFieldsFromEitherForm) {
  const char* nvr =
      "<Overlay ChannelId=\"3\" Enable=\"1\" Transparency=\"20\">\n"
      "<TimeOverlay PosX=\"11\" PosY=\"12\" Format=\"YYYY\" WeekDisplayEn=\"1\"/>\n"
      "<TitleOverlay PosX=\"13\" PosY=\"14\" OsdTitle=\"4142\" DefaultOsdTitle=\"4344\"/></Overlay>";
  EXPECT_EQ(parseOverlayConfig(nvr, nullptr), 3);
  OsdOverlayInfo r;
  ASSERT_EQ(parseOverlayConfig(nvr, &r), 3);
  EXPECT_EQ(r.channelId, 3);
  EXPECT_EQ(r.enable, 1);
  EXPECT_EQ(r.transparency, 20);
  EXPECT_EQ(r.timePosX, 11);
  EXPECT_EQ(r.weekDisplay, 1);
  EXPECT_STREQ(r.timeFormat, "YYYY");
  EXPECT_EQ(r.titlePosY, 14);
  EXPECT_STREQ(r.title, "4142");
  EXPECT_STREQ(r.defaultTitle, "4344");

  const char* cloud = "<Video ChannelId=\"0xff\"><Overlay Enable=\"0\"><TitleOverlay Title=\"41\"/></Overlay></Video>";
  OsdOverlayInfo c;
  EXPECT_EQ(parseOverlayConfig(cloud, &c), 255);
  EXPECT_STREQ(c.title, "41");

  EXPECT_EQ(parseOverlayConfig(nullptr, nullptr), -1);
  EXPECT_EQ(parseOverlayConfig("<Overlay Enable=\"1\"/>", nullptr), -1);  // names no channel
  EXPECT_EQ(parseOverlayConfig("<Overlay", nullptr), -1);
  // A title longer than its field is cut to it, terminated.
  const std::string longTitle = "<Overlay ChanID=\"0\"><TitleOverlay OsdTitle=\"" + std::string(600, 'a') + "\"/></Overlay>";
  OsdOverlayInfo l;
  EXPECT_EQ(parseOverlayConfig(longTitle.c_str(), &l), 0);
  EXPECT_EQ(strnlen(l.title, sizeof l.title), sizeof l.title - 1);
}

}  // namespace
