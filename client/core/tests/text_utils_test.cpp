/*
 * Checks the text helpers by comparing their results with literal values: hex decoding, Chinese
 * code pages, XML attribute escaping, durations, build dates, the application title and folder
 * names. Most are plain conversions from input to output. The title case differs, as it goes
 * through the installed CoreConfig and the globals g_appTitle and g_productName, so it installs a
 * stub and removes it again.
 */
#include "core/text_utils.h"

#include "core/core_config.h"
#include "core/dev_info.h"
#include "core/globals.h"

#include <QDate>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TextUtils, HexDecoding) {
  char out[8];
  // Filled with 'x' so that the comparison below holds only if the decoder writes the ending zero
  // itself: 4a and 4B give 'J' and 'K', then the zero.
  std::memset(out, 'x', sizeof(out));
  EXPECT_EQ(hexStringToBytes("4a4B", out, sizeof(out)), 0);
  EXPECT_STREQ(out, "JK");
  EXPECT_EQ(hexStringToBytes("41004200", out, sizeof(out)), 0);
  EXPECT_STREQ(out, "A");  // a decoded zero ends the text

  // In order: empty text, an odd digit count, a character that is not hex, seven bytes with no
  // room for the ending zero, and one byte with the same problem. A refusal must leave the buffer
  // unchanged.
  struct { const char* in; size_t cap; } refused[] = {
      {"", 8}, {"414", 8}, {"4g41", 8}, {"41424344454647", 7}, {"41", 1}};
  for (const auto& c : refused) {
    std::strcpy(out, "keep");
    EXPECT_EQ(hexStringToBytes(c.in, out, c.cap), -1) << c.in;
    EXPECT_STREQ(out, "keep");
  }
  EXPECT_EQ(hexStringToBytes(nullptr, out, sizeof(out)), -1);
  EXPECT_EQ(hexStringToBytes("41424344454647", out, 8), 0);  // exactly fits
  EXPECT_STREQ(out, "ABCDEFG");

  EXPECT_EQ(hexCharToValue('a'), 10);
  EXPECT_EQ(hexCharToValue('F'), 15);
  EXPECT_EQ(hexCharToValue('7'), 7);
  // The result is no validity check: a zero character simply gives 0 - 48 = -48.
  EXPECT_EQ(hexCharToValue('\0'), -48);
}

TEST(TextUtils, ChineseCodePages) {
  ASSERT_NE(QTextCodec::codecForName("GBK"), nullptr);
  ASSERT_NE(QTextCodec::codecForName("GB2312"), nullptr);
  EXPECT_EQ(toGbkHexString("AB"), "4142");
  const QString zhong = QString::fromUtf8("\xE4\xB8\xAD");  // U+4E2D
  EXPECT_EQ(toGbkHexString(zhong), "d6d0");
  EXPECT_EQ(toGbk(zhong), QByteArray("\xD6\xD0"));
  EXPECT_EQ(fromGb2312("\xD6\xD0"), zhong);
  // A name round trip as the devices do it: GBK hex out, bytes back, decoded.
  char bytes[16];
  // The three GBK bytes travel as "d6d031", and the decoder's ending zero lets the buffer be read
  // as a C string.
  ASSERT_EQ(hexStringToBytes(toGbkHexString(zhong + "1").toLatin1().constData(), bytes, sizeof(bytes)), 0);
  EXPECT_EQ(fromGb2312(bytes), zhong + "1");
}

TEST(TextUtils, EscapeAttributeValues) {
  EXPECT_EQ(escapeXmlAttributeValues("<a>text & more</a>"), "<a>text & more</a>");
  EXPECT_EQ(escapeXmlAttributeValues("<a name=\"a&b\"/>"), "<a name=\"a&amp;b\"/>");
  // The input counts as raw text, so an entity already in it is escaped again rather than
  // recognised.
  EXPECT_EQ(escapeXmlAttributeValues("<a name=\"x&amp;y\"/>"), "<a name=\"x&amp;amp;y\"/>");
  EXPECT_EQ(escapeXmlAttributeValues("<a v=\"<1>\" w=\"\"/>"), "<a v=\"&lt;1&gt;\" w=\"\"/>");
  // Two attributes whose raw text equals the other's escaped text: each escaped once.
  EXPECT_EQ(escapeXmlAttributeValues("<a x=\"&\" y=\"&amp;\"/>"), "<a x=\"&amp;\" y=\"&amp;amp;\"/>");
}

TEST(TextUtils, DurationsAndDates) {
  // The hours part appears from 3600 seconds on and may grow past two digits: 360000 / 3600 = 100.
  struct { int s; const char* t; } d[] = {{0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"},
                                          {360000, "100:00:00"}, {3661, "01:01:01"}};
  for (const auto& c : d) EXPECT_EQ(formatDuration(c.s), QString(c.t));
  char buf[1024];
  // The compiler's date form pads a one-digit day with a blank, which has to become a zero.
  formatBuildDate("Mar  5 2026", buf, sizeof(buf));
  EXPECT_STREQ(buf, "2026-03-05");
  formatBuildDate("Dec 25 2025", buf, sizeof(buf));
  EXPECT_STREQ(buf, "2025-12-25");
  formatBuildDate("Xyz  5 2026", buf, sizeof(buf));
  // An unknown month name leaves the text as it came.
  EXPECT_STREQ(buf, "Xyz  5 2026");
  char small[6];
  formatBuildDate("Mar  5 2026", small, sizeof(small));
  // Six bytes hold five characters and the ending zero.
  EXPECT_STREQ(small, "2026-");  // bounded by len
  getBuildDate(buf, sizeof(buf));
  EXPECT_EQ(std::strlen(buf), 10u);
  // Nothing to compare: the call only has to return when given no buffer.
  getBuildDate(nullptr, 10);
}

// A CoreConfig whose title the test can change while it is installed.
class Paths : public CoreConfig {
 public:
  QString video;
  QString title;
  QString defaultGroupName() override { return "Default"; }
  QString appTitle() override { return title; }
  int configItemInt(int, int* out) override { return -1; }
  QString videoPath() override { return video; }
  int logLevel() override { return 0; }
};

TEST(TextUtils, AppTitle) {
  Paths cfg;
  setCoreConfig(&cfg);
  EXPECT_EQ(g_appTitle, "Kalmora");
  loadAppTitle();
  // An empty configured title leaves the built-in one in place.
  EXPECT_EQ(g_appTitle, "Kalmora");
  cfg.title = "My Client";
  loadAppTitle();
  EXPECT_EQ(g_appTitle, "My Client");
  EXPECT_EQ(g_productName, "My Client");
  // The installed pointer refers to a local object, so it is cleared before that object is
  // destroyed.
  setCoreConfig(nullptr);
}

TEST(TextUtils, SafeFolderName) {
  EXPECT_EQ(safeFolderName(""), "_");
  EXPECT_EQ(safeFolderName("."), "_");
  EXPECT_EQ(safeFolderName("192.168.1.20"), "192.168.1.20");
  // The replacement works by character, not by byte: the two UTF-8 bytes of the accented letter
  // become one underscore.
  EXPECT_EQ(safeFolderName(QString::fromUtf8("caf\xC3\xA9")), "caf_");
}

}  // namespace
