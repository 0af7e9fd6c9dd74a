// The channel management's command texts and answer readers.
#include <gtest/gtest.h>

#include <cstring>

#include "ch_text.h"

using namespace chtext;

namespace {

// Zeroes the whole record before filling it, so any field a test leaves alone (feature,
// devSubType, the RTSP ports and paths) reads as 0 or an empty string. The expected texts below
// depend on this: they spell out values such as DevSubType="0" that no test sets.
ChannelDevInfo channel(int id, int protocol, const char* ip, int port, const char* user, const char* pass) {
  ChannelDevInfo c;
  std::memset(&c, 0, sizeof c);
  c.channelId = id;
  c.protocol = protocol;
  c.ctrlPort = port;
  chCopyText(c.ipAddress, ip);
  chCopyText(c.username, user);
  chCopyText(c.password, pass);
  return c;
}

TEST(ChannelInfoText, ElementsPerProtocol) {
  struct Case {
    const char* name;
    ChannelDevInfo record;
    QByteArray expected;
  };
  ChannelDevInfo zel = channel(3, 0, "192.168.1.64", 8091, "admin", "");
  ChannelDevInfo onvif = channel(2, 1, "10.0.0.5", 80, "u", "p");
  // DevMode has no setter here because it follows from feature: feature 1 is expected to give
  // DevMode="1", while the records left at 0 give DevMode="0".
  onvif.feature = 1;
  onvif.devSubType = 7;
  // The address stays empty because this record is reached by domain name. The element must still
  // carry IPAddress="", and the sub stream fields go out as "0" and "" even though they are unset.
  ChannelDevInfo rtsp = channel(0, 2, "", 554, "admin", "x");
  chCopyText(rtsp.rtspDomain, "cam.example");
  rtsp.rtspMainResPort = 554;
  chCopyText(rtsp.rtspMainResPath, "mpeg4");
  // 7 is none of the protocols 0 (ZEL), 1 (ONVIF) and 2 (RTSP), so it exercises the fallback.
  ChannelDevInfo other = channel(1, 7, "1.2.3.4", 1, "a", "b");
  chCopyText(other.rtspMainResPath, "ignored");  // RTSP fields only go out for RTSP
  const Case cases[] = {
      {"zel", zel,
       "<ChannelInfo\nChannelId=\"3\"\nProtocol=\"ZEL\"\nDevMode=\"0\"\nIPAddress=\"192.168.1.64\"\nCtrlPort=\"8091\"\n"
       "Username=\"admin\"\nPassword=\"\"\nDevSubType=\"0\"\nFeature=\"0\"\n/>\n"},
      {"onvif, two lenses", onvif,
       "<ChannelInfo\nChannelId=\"2\"\nProtocol=\"ONVIF\"\nDevMode=\"1\"\nIPAddress=\"10.0.0.5\"\nCtrlPort=\"80\"\n"
       "Username=\"u\"\nPassword=\"p\"\nDevSubType=\"7\"\nFeature=\"1\"\n/>\n"},
      {"rtsp by name", rtsp,
       "<ChannelInfo\nChannelId=\"0\"\nProtocol=\"RTSP\"\nRtspDomain=\"cam.example\"\nRtspMainResPort=\"554\"\n"
       "RtspMainResPath=\"mpeg4\"\nRtspSubResPort=\"0\"\nRtspSubResPath=\"\"\nDevMode=\"0\"\nIPAddress=\"\"\n"
       "CtrlPort=\"554\"\nUsername=\"admin\"\nPassword=\"x\"\nDevSubType=\"0\"\nFeature=\"0\"\n/>\n"},
      {"unknown protocol as ZEL", other,
       "<ChannelInfo\nChannelId=\"1\"\nProtocol=\"ZEL\"\nDevMode=\"0\"\nIPAddress=\"1.2.3.4\"\nCtrlPort=\"1\"\n"
       "Username=\"a\"\nPassword=\"b\"\nDevSubType=\"0\"\nFeature=\"0\"\n/>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(channelInfoElement(c.record), c.expected) << c.name;
    // Lines must end in a bare newline, with no carriage return before it.
    EXPECT_FALSE(channelInfoElement(c.record).contains('\r')) << c.name;
  }
}

TEST(ChannelInfoText, FeatureKeepsAll64BitsAndTypedValuesCannotChangeTheXml) {
  ChannelDevInfo c = channel(0, 0, "1.1.1.1", 8091, "a\"b", "p&<q>");
  // 0x100000001 is 4294967296 + 1 = 4294967297. Cut to 32 bits it would go out as 1, so the exact
  // text below proves that the upper half survives.
  c.feature = 0x100000001LL;
  const QByteArray e = channelInfoElement(c);
  EXPECT_TRUE(e.contains("Feature=\"4294967297\"\n"));
  EXPECT_TRUE(e.contains("DevMode=\"1\"\n"));
  // The user name sits inside a quoted attribute, so an unescaped quote would end the value early
  // and turn the rest into markup.
  EXPECT_TRUE(e.contains("Username=\"a&quot;b\"\n"));
  EXPECT_TRUE(e.contains("Password=\"p&amp;&lt;q&gt;\"\n"));
}

TEST(ChannelInfoText, BatchesSplitAtWholeElementsUnderTheLimit) {
  ChannelDevInfo recs[3] = {channel(0, 0, "1.1.1.1", 1, "a", "b"), channel(1, 0, "1.1.1.2", 1, "a", "b"),
                            channel(2, 0, "1.1.1.3", 1, "a", "b")};
  const int one = channelInfoElement(recs[0]).size();
  // The three elements have equal length, as their ids and last address digits are all one
  // character. A limit of 2 * one + 1 therefore holds two of them with a byte to spare, and the
  // third has to open a second text.
  const QList<QByteArray> texts = channelInfoTexts(recs, 3, 2 * one + 1);
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0], channelInfoElement(recs[0]) + channelInfoElement(recs[1]));
  EXPECT_EQ(texts[1], channelInfoElement(recs[2]));
  // Nothing to send is one empty text; an element larger than a command is left out.
  EXPECT_EQ(channelInfoTexts(recs, 0), QList<QByteArray>{QByteArray()});
  EXPECT_EQ(channelInfoTexts(recs, 1, 10), QList<QByteArray>{QByteArray()});
}

TEST(DeleteText, OneElementPerRow) {
  const int rows[] = {0, 3};
  // Rows are written unchanged as zero-based ChannelId values, so row 0 goes out as "0" and row 3
  // as "3". No rows still gives a list with one entry, the empty text.
  EXPECT_EQ(deleteChannelTexts(rows, 2),
            QList<QByteArray>{"<ChannelInfo\nChannelId=\"0\"\n/>\n<ChannelInfo\nChannelId=\"3\"\n/>\n"});
  EXPECT_EQ(deleteChannelTexts(rows, 0), QList<QByteArray>{QByteArray()});
}

TEST(ModifyIPText, SingleAndBatch) {
  ModifyIPFields f;
  f.protocol = "ONVIF";
  f.oldAddress = "192.168.1.64";
  f.newAddress = "192.168.1.70";
  f.username = "admin";
  f.password = "se\"cret";
  f.serial = "SN1";
  f.mac = "00:11";
  f.netmask = "255.255.255.0";
  f.gateway = "192.168.1.1";
  f.dns1 = "8.8.8.8";
  f.ctrlPort = 80;
  // dns2 was never set, yet DNS2="" is expected: an empty field keeps its attribute. The single
  // form is one REQUEST_PARAM with no newline after its end, unlike the batch form, which has a
  // ChannelInfo per camera and a newline after each.
  EXPECT_EQ(modifyIPText(f),
            QByteArray("<REQUEST_PARAM \nProtocol=\"ONVIF\"\nIPAddressOld=\"192.168.1.64\"\nIPAddressNew=\"192.168.1.70\"\n"
                       "Username=\"admin\"\nPassword=\"se&quot;cret\"\nSN=\"SN1\"\nMacAddress=\"00:11\"\n"
                       "Netmask=\"255.255.255.0\"\nGateway=\"192.168.1.1\"\nDNS1=\"8.8.8.8\"\nDNS2=\"\"\n"
                       "CtrlPort=\"80\"\n/>"));

  ChannelModifyIPInfo c[2];
  std::memset(c, 0, sizeof c);
  // Both ports are filled so that the protocol has to pick one: 0 takes zelPort, giving
  // CtrlPort="8091", not 80.
  c[0].protocol = 0;
  c[0].zelPort = 8091;
  c[0].onvifPort = 80;
  chCopyText(c[0].ipAddress, "10.0.0.9");
  chCopyText(c[0].newIPAddress, "10.0.0.200");
  chCopyText(c[0].password, "pw");
  c[1].protocol = 2;  // changed to RTSP by an edit: written as ONVIF with its ONVIF port
  c[1].zelPort = 8091;
  c[1].onvifPort = 81;
  const QList<QByteArray> texts = batchModifyIPTexts(c, 2);
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].startsWith("<ChannelInfo\nProtocol=\"ZEL\"\nIPAddressOld=\"10.0.0.9\"\n"
                                  "IPAddressNew=\"10.0.0.200\"\n"));
  EXPECT_TRUE(texts[0].contains("CtrlPort=\"8091\"\n/>\n<ChannelInfo\nProtocol=\"ONVIF\"\n"));
  EXPECT_TRUE(texts[0].endsWith("CtrlPort=\"81\"\n/>\n"));
  // The second record's password is empty from the memset and is still counted, so the mask looks
  // the same whether or not a password is set.
  EXPECT_EQ(maskPasswords(texts[0]).count("Password=\"******\""), 2);
  EXPECT_FALSE(maskPasswords(texts[0]).contains("\"pw\""));
}

TEST(ChannelListAnswer, ReadsChannelsAndToleratesWhatNvrsSend) {
  // This input is not well-formed XML: it has several top-level elements, a bare ampersand in a
  // password and closing tags that were never opened. The reader must still return both channels
  // and skip the foreign element between them.
  const QVector<ChannelListEntry> e = parseChannelList(
      "<ChannelInfo ChannelId=\"3\" IpAddr=\"192.168.1.20\" Protocol=\"ONVIF\" ChannnelName=\"4142\" Status=\"2\" "
      "Username=\"admin\" Password=\"a&b\" CtrlPort=\"80\"/>"
      "<Other ChannelId=\"9\"/>"
      "<ChannelInfo ChannelId=\"4\" IpAddr=\"\" Protocol=\"RTSP\" RtspDomain=\"cam.local\" RtspMainResPort=\"554\" "
      "RtspMainResPath=\"p&amp;q\" Status=\"15\"/>"
      "</RESPONSE_PARAM></MESSAGE_BODY>");  // a cloud answer's closing tags
  ASSERT_EQ(e.size(), 2);
  EXPECT_EQ(e[0].channelId, 3);
  EXPECT_EQ(e[0].ipAddr, "192.168.1.20");
  EXPECT_EQ(e[0].protocol, 1);
  // Names arrive as hex pairs: 41 and 42 are the bytes of "AB".
  EXPECT_EQ(e[0].nameBytes, QByteArray("AB"));
  EXPECT_EQ(e[0].password, "a&b");
  EXPECT_EQ(e[0].ctrlPort, 80);
  // IpAddr was empty here, so the RTSP domain takes its place as the address.
  EXPECT_EQ(e[1].ipAddr, "cam.local");
  EXPECT_EQ(e[1].protocol, 2);
  // The entity comes back as it was sent, not decoded to a plain ampersand.
  EXPECT_EQ(e[1].rtspMainResPath, "p&amp;q");
  // 14 still has a text below, while 15 and -1 lie outside the known states and must not index
  // past them.
  EXPECT_STREQ(channelStateText(e[1].status), "unknown");
  EXPECT_STREQ(channelStateText(-1), "unknown");
  EXPECT_STREQ(channelStateText(2), "connection succeed");
  EXPECT_STREQ(channelStateText(14), "sub stream disconnect");
  EXPECT_TRUE(parseChannelList("not xml at all <<<").isEmpty());
}

TEST(ChannelListAnswer, LongNamesAreCutAt254Bytes) {
  // 300 hex pairs decode to 300 bytes, which is 46 more than are kept.
  const QString hex = QString("41").repeated(300);
  const QVector<ChannelListEntry> e = parseChannelList("<ChannelInfo ChannelId=\"1\" ChannnelName=\"" + hex + "\"/>");
  ASSERT_EQ(e.size(), 1);
  EXPECT_EQ(e[0].nameBytes.size(), 254);
}

TEST(SearchAnswer, FieldsAndRefusals) {
  SearchDevInfo s;
  EXPECT_EQ(parseSearchAnswer("<IPCINFO Protocol=\"ZEL\" IPAddress=\"10.0.0.9\" SN=\"S1\" OsdName=\"4361\" "
                              "Username=\"admin\" Password=\"pw\" CtrlPort=\"8091\" MacAddress=\"m\" Netmask=\"n\" "
                              "Gateway=\"g\" DNS1=\"d1\" DNS2=\"d2\" IpcVer=\"V1\" DevSubType=\"3\" "
                              "Feature=\"8589934593\"/>",
                              &s),
            1);
  EXPECT_EQ(s.protocol, 0);
  EXPECT_STREQ(s.ipAddress, "10.0.0.9");
  EXPECT_STREQ(s.osdName, "Ca");
  // The one CtrlPort attribute is stored in the port field that matches the protocol, and the
  // other port stays 0.
  EXPECT_EQ(s.zelPort, 8091);
  EXPECT_EQ(s.onvifPort, 0);
  EXPECT_EQ(s.devSubType, 3);
  // 8589934593 is 2 * 4294967296 + 1, so it only survives in a 64-bit field.
  EXPECT_EQ(s.feature, 8589934593LL);
  EXPECT_STREQ(s.dns2, "d2");
  // Only the exact spelling "ZEL" reads as 0. Lower case "zel" and even "RTSP" become 1 here,
  // whereas the channel list reads RTSP as 2.
  for (const char* p : {"zel", "ONVIF", "RTSP"}) {
    const QByteArray xml = QByteArray("<IPCINFO Protocol=\"") + p + "\" IPAddress=\"1.1.1.1\" CtrlPort=\"80\"/>";
    ASSERT_EQ(parseSearchAnswer(xml.constData(), &s), 1) << p;
    EXPECT_EQ(s.protocol, 1) << p;
    EXPECT_EQ(s.onvifPort, 80) << p;
  }
  // The result separates two refusals: 0 for an IPCINFO element without a protocol, -1 for another
  // element, unreadable text or null.
  EXPECT_EQ(parseSearchAnswer("<IPCINFO IPAddress=\"1.1.1.1\"/>", &s), 0);
  EXPECT_EQ(parseSearchAnswer("<OTHER Protocol=\"ZEL\"/>", &s), -1);
  EXPECT_EQ(parseSearchAnswer("garbage", &s), -1);
  EXPECT_EQ(parseSearchAnswer(nullptr, &s), -1);
  // A value longer than its field is cut, never past the field.
  ASSERT_EQ(parseSearchAnswer("<IPCINFO Protocol=\"ZEL\" IPAddress=\"1234567890123456789\"/>", &s), 1);
  EXPECT_EQ(std::strlen(s.ipAddress), 15u);
}

TEST(ModifyAnswers, SingleAndBatch) {
  ModifyAnswer a;
  ASSERT_TRUE(parseModifyAnswer("<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"a\" IPAddressNew=\"b\" Netmask=\"m\" "
                                "Gateway=\"g\"/>",
                                &a));
  EXPECT_EQ(a.isChangIP, "1");
  EXPECT_EQ(a.oldAddress, "a");
  EXPECT_EQ(a.newAddress, "b");
  EXPECT_FALSE(parseModifyAnswer("<RESPONSE_PARAM/>", &a));
  EXPECT_FALSE(parseModifyAnswer("<<", &a));
  const QVector<ModifyAnswer> b = parseBatchModifyAnswer(
      "<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"a\"/><X/><REQUEST_PARAM IsChangIP=\"0\" IPAddressOld=\"c\"/>");
  // The foreign element is skipped, but the entry with IsChangIP="0" is kept, so a caller has to
  // look at isChangIP itself.
  ASSERT_EQ(b.size(), 2);
  EXPECT_EQ(b[1].oldAddress, "c");
  EXPECT_TRUE(parseBatchModifyAnswer(nullptr).isEmpty());
}

TEST(Addresses, PatternAndInetAddr) {
  struct Case {
    const char* text;
    bool dotted;
    uint32_t value;
  };
  const Case cases[] = {
      {"192.168.1.10", true, 0xC0A8010A},  {"010.001.000.255", true, 0x080100FF},
      {"192.168.1.010", true, 0xC0A80108}, {"192.168.1", false, 0xC0A80001},
      {"256.1.1.1", false, 0xFFFFFFFF},    {"host.name", false, 0xFFFFFFFF},
      {"", false, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isIPv4Address(c.text), c.dotted) << c.text;
    EXPECT_EQ(inetAddr(c.text), c.value) << c.text;
  }
  EXPECT_LT(addressSortValue("10.0.0.9"), addressSortValue("10.0.0.10"));
}

TEST(Records, CopiesCutAtTheFieldAndNeverSplitACharacter) {
  char field[8];
  chCopyText(field, QByteArray("abcdefghij"));
  EXPECT_STREQ(field, "abcdefg");
  // The last character takes two UTF-8 bytes, at offsets 6 and 7, but offset 7 is needed for the
  // terminator. Keeping only its first byte would leave invalid UTF-8, so the whole character is
  // dropped.
  chCopyText(field, QString::fromUtf8("abcdef\xC3\xA9"));  // é would straddle the end
  EXPECT_STREQ(field, "abcdef");
  // The cast selects the overload for C strings. Null must clear the field, which still holds
  // "abcdef" from the copy before.
  chCopyText(field, static_cast<const char*>(nullptr));
  EXPECT_STREQ(field, "");
}

}  // namespace
