// The Network Status page: the status answer in its labels, the wireless
// group, the cloud ID and its copy, the QR code's conditions and its text,
// and the scrambled login text.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "nw_network_status_widget.h"
#include "nw_test_support.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

// Carries the wired and cloud parts but no wireless one, so tests can also use it to check what an
// answer without that part leaves in place.
const char* const kStatus =
    R"(<RESPONSE_PARAM><WIRE_NETWORK MacAddress="00:12:34:56:78:01" IPType="STATIC" IPAddress="10.0.0.5" )"
    R"(Netmask="255.0.0.0" Gateway="10.0.0.1" Dns1="1.1.1.1" Dns2="9.9.9.9" MTU="1500"/>)"
    R"(<CLOUD LoginStatus="1" ID="ABC123.kalmoracloud.com"/></RESPONSE_PARAM>)";

// The scramble read back as the phone app reads it: the plain text, or ""
// when the checksum does not match.
QByteArray unscramble(const QByteArray& text) {
  const QByteArray alphabet(NW_NetWorkStatus_Widget::kScrambleAlphabet);
  // The text is six checksum characters followed by two characters for each plain byte, so a
  // shorter text or an odd remainder is refused.
  if (text.size() < 6 || (text.size() - 6) % 2) return QByteArray();
  unsigned sum = 0, stored = 0;
  // The checksum is stored with its lowest six bits first, so it is read from character 5 down to
  // 0. Alphabet positions 5, 1, 0, 0, 0, 0 give 1 * 64 + 5 = 69.
  for (int k = 5; k >= 0; --k) stored = (stored << 6) | static_cast<unsigned>(alphabet.indexOf(text[k]));
  QByteArray plain;
  for (int i = 0; 6 + 2 * i < text.size(); ++i) {
    const int a = alphabet.indexOf(text[6 + 2 * i]), b = alphabet.indexOf(text[7 + 2 * i]);
    // The first character of a pair holds the top two bits of the byte above four check bits, the
    // second the lower six. With a = 0x25 and b = 3 this is (2 << 6) | 3 = 131, and the check bits
    // are 5.
    const int s = ((a >> 4) << 6) | b;
    // The mask depends only on the position. At i = 0 the sine is 0 and so is the cycle offset, so
    // the first byte comes through unchanged. Step, scale and cycle come from the page's class,
    // which keeps both directions on the same numbers.
    const int mask =
        static_cast<int>(std::sin(i * NW_NetWorkStatus_Widget::kScrambleStep) * NW_NetWorkStatus_Widget::kScrambleScale) &
        0xFF;
    // The order matters: the mask is removed by XOR first, then the position's offset is added,
    // and the result wraps at 256.
    const unsigned char byte = static_cast<unsigned char>(((s ^ mask) + i % NW_NetWorkStatus_Widget::kScrambleCycle) & 0xFF);
    sum += byte;
    // The sum already includes this byte, so its low four bits check each byte in place; the
    // stored checksum then covers the whole text.
    if ((a & 0x0F) != static_cast<int>(sum & 0x0F)) return QByteArray();
    plain += static_cast<char>(byte);
  }
  return stored == (sum & 0xFFFFFF) ? plain : QByteArray();
}

class StatusPage : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteCfgData::getInstance()->clear();
    dev = rct::record(0, 8, "CAM8");
    page = std::make_unique<NW_NetWorkStatus_Widget>(dev.get(), nullptr);
    page->show();  // the dialog shows its pages; hidden-ness below is the page's own
  }
  void TearDown() override {
    RemoteCfgData::getInstance()->clear();
    // The cache is a singleton keyed by login handle, and 8 is the handle of this fixture's
    // record. A record left behind would decide the QR code of the next test.
    DeviceCapabilityCache::getInstance()->handleMap.remove(8);
  }
  void cache(const QString& caps) { DeviceCapabilityCache::getInstance()->update(dev.get(), rct::capAnswer(caps)); }
  // The page takes its values from the shared store, so the answer has to be parsed before the
  // page is refreshed.
  void refresh(const char* answer) {
    parse(answer, 1026);
    page->onRefreshUI();
  }
  DevInfoPtr dev;
  std::unique_ptr<NW_NetWorkStatus_Widget> page;
};

}  // namespace

TEST_F(StatusPage, AsksForTheStatusByCommand) {
  Sent sent;
  page->setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"cmd 1026 ch-1"}));
  EXPECT_EQ(page->deviceMainType(), 100);
  page->onShowUI(101);
  EXPECT_EQ(page->deviceMainType(), 101);
}

TEST_F(StatusPage, WiredAndCloudValues) {
  refresh(kStatus);
  // The order is that of the page's rows, where the gateway comes before the netmask, unlike in
  // the answer. Only the type is reworded, STATIC to "Static IP".
  const QStringList wired = {"00:12:34:56:78:01", "Static IP", "10.0.0.5", "10.0.0.1",
                             "255.0.0.0",         "1.1.1.1",   "9.9.9.9",  "1500"};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(page->wiredValue(r)->text(), wired[r]) << r;
  EXPECT_EQ(page->loginStatusValue()->text(), "Online");
  EXPECT_EQ(page->cloudIdValue()->text(), "ABC123") << "the cloud domain suffix is not shown";
  EXPECT_FALSE(page->copyButton()->isHidden());
  EXPECT_TRUE(page->wirelessGroup()->isHidden());

  const struct {
    const char* ipType;
    const char* login;
    const char* id;
    const char* shownType;
    const char* shownLogin;
    const char* shownId;
  } cases[] = {
      {"static", "0", ".kalmoracloud.comX", "static", "Offline", ".kalmoracloud.comX"},  // suffix at position 0
      {"DHCP", "2", "PLAINID", "DHCP", "Offline", "PLAINID"},
      {"", "", "", "", "Offline", ""},
  };
  // The same page goes through all cases, so the last one also shows that empty attributes blank
  // the values of the case before. Lower-case "static" is shown as it came, and a login status of
  // 2 counts as offline.
  for (const auto& c : cases) {
    refresh(QString(R"(<RESPONSE_PARAM><WIRE_NETWORK IPType="%1"/><CLOUD LoginStatus="%2" ID="%3"/></RESPONSE_PARAM>)")
                .arg(c.ipType, c.login, c.id)
                .toUtf8()
                .constData());
    EXPECT_EQ(page->wiredValue(1)->text(), c.shownType);
    EXPECT_EQ(page->loginStatusValue()->text(), c.shownLogin);
    EXPECT_EQ(page->cloudIdValue()->text(), c.shownId);
    EXPECT_EQ(page->copyButton()->isHidden(), QString(c.id).isEmpty()) << c.id;
  }
  // An answer without CLOUD keeps the last login status and ID.
  refresh(kStatus);
  // The full answer before this one put Online and ABC123 back after the loop had emptied them;
  // otherwise there would be nothing to keep.
  refresh(R"(<RESPONSE_PARAM><WIRE_NETWORK IPType="DHCP"/></RESPONSE_PARAM>)");
  EXPECT_EQ(page->loginStatusValue()->text(), "Online");
  EXPECT_EQ(page->cloudIdValue()->text(), "ABC123");
}

TEST_F(StatusPage, WirelessGroupShowsWhenReported) {
  refresh(R"(<RESPONSE_PARAM><WIRELESS_NETWORK MacAddress="m" IPAddress="i" Gateway="g" Netmask="n" ESSID="home" )"
          R"(OperationMode="o" AccessPoint="ap" Bitrate="54" Frequency="2.4" EncrptType="WPA" LinkQuality="70" )"
          R"(SignalLevel="-40"/></RESPONSE_PARAM>)");
  EXPECT_FALSE(page->wirelessGroup()->isHidden());
  // Again the order of the rows: the bit rate and frequency come before the access point. The last
  // row has no value in this answer and shows its unit alone.
  const QStringList shown = {"m", "i", "g", "n", "home", "o", "54", "2.4", "ap", "WPA", "70", "-40 dB", " dB"};
  for (int r = 0; r < 13; ++r) EXPECT_EQ(page->wirelessValue(r)->text(), shown[r]) << r;
  // A later answer without it leaves the group and its texts.
  refresh(kStatus);
  EXPECT_FALSE(page->wirelessGroup()->isHidden());
  EXPECT_EQ(page->wirelessValue(4)->text(), "home");
}

TEST_F(StatusPage, CopiesTheShownCloudId) {
  refresh(kStatus);
  QApplication::clipboard()->clear();
  // The message box is modal, so the click returns only because boxOf closes the box from a timer.
  // Nothing stands before the bar because the box has no title.
  EXPECT_EQ(boxOf([&] { page->copyButton()->click(); }), "|Cloud ID has been copied to clipboard.");
  EXPECT_EQ(QApplication::clipboard()->text(), "ABC123");
  refresh(R"(<RESPONSE_PARAM><CLOUD LoginStatus="0" ID=""/></RESPONSE_PARAM>)");
  QApplication::clipboard()->setText("kept");
  // The slot is called directly because the button is hidden while the ID is empty. The text
  // "kept" tells an untouched clipboard from one overwritten with "".
  EXPECT_EQ(boxOf([&] { page->onCopyBtnClicked(); }), "") << "an empty ID copies nothing";
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST_F(StatusPage, QrCodeConditions) {
  const struct {
    bool cached;
    const char* caps;
    const char* password;
    int mainType;
    const char* id;
    int shown;  // 1 shown, 0 hidden, -1 left as it was (still the first display's empty label)
  } cases[] = {
      {true, "", "", 100, "ABC123.kalmoracloud.com", 1},
      {true, "CLOUD_PASSWORD", "", 100, "ABC123.kalmoracloud.com", 0},
      {true, "CLOUD_PASSWORD", "abc12345", 100, "ABC123.kalmoracloud.com", 1},
      {true, "", "", 101, "ABC123.kalmoracloud.com", 0},
      {true, "", "", 100, "", 0},
      {true, "no_qr_code", "", 100, "ABC123.kalmoracloud.com", -1},
      {false, "", "", 100, "ABC123.kalmoracloud.com", -1},
  };
  for (const auto& c : cases) {
    RemoteCfgData::getInstance()->clear();
    DeviceCapabilityCache::getInstance()->handleMap.remove(8);
    // A new page for each case: the -1 rows expect the label of a page that has drawn no code,
    // which a page reused after a shown or hidden case would not have.
    page = std::make_unique<NW_NetWorkStatus_Widget>(dev.get(), nullptr);
    page->show();
    if (c.cached) cache(c.caps);
    // The password, the capability record and the main type must all be in place before refresh,
    // since that is where the page decides about the code.
    RemoteCfgData::getInstance()->p2pConfig.Passwd = c.password;
    page->onShowUI(c.mainType);
    refresh(QString(R"(<RESPONSE_PARAM><CLOUD LoginStatus="1" ID="%1"/></RESPONSE_PARAM>)").arg(c.id).toUtf8().constData());
    const QString what = QString("%1 %2 %3 %4").arg(c.caps).arg(c.password).arg(c.mainType).arg(c.id);
    if (c.shown < 0) {
      EXPECT_FALSE(page->qrLabel()->isHidden()) << what.toStdString();
      EXPECT_TRUE(page->lastQrText().isEmpty()) << what.toStdString();
    } else {
      EXPECT_EQ(!page->qrLabel()->isHidden(), c.shown == 1) << what.toStdString();
      EXPECT_EQ(!page->lastQrText().isEmpty(), c.shown == 1) << what.toStdString();
    }
  }
}

TEST_F(StatusPage, QrTextCarriesTheScrambledLogin) {
  cache("CLOUD_PASSWORD");
  RemoteCfgData::getInstance()->p2pConfig.Passwd = "abc12345";
  refresh(kStatus);
  const QString address = NW_NetWorkStatus_Widget::appDownloadAddress();
  ASSERT_TRUE(page->lastQrText().startsWith(address));
  // What follows the download address is the scrambled login alone, so cutting off the address
  // leaves exactly what unscramble expects.
  const QByteArray scrambled = page->lastQrText().mid(address.size()).toLatin1();
  EXPECT_EQ(unscramble(scrambled), "admin:abc12345@ABC123.kalmoracloud.com") << "the whole ID, suffix included";
  EXPECT_FALSE(page->qrLabel()->pixmap()->isNull());
  EXPECT_EQ(page->qrLabel()->pixmap()->size(), QSize(150, 150));
  // Dark modules were drawn: the picture is not all white.
  const QImage img = page->qrLabel()->pixmap()->toImage();
  int dark = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
  // The picture has 150 * 150 = 22500 pixels, so the limit is below 5 percent: enough to rule out
  // a blank picture without fixing the code's pattern.
  EXPECT_GT(dark, 1000);
}

TEST(StatusScramble, LengthAndRoundTrip) {
  const struct {
    const char* id;
    const char* password;
  } cases[] = {{"ID1", ""}, {"ABC123.kalmoracloud.com", "p@ss:w0rd"}, {"", "x"}};
  for (const auto& c : cases) {
    QByteArray out;
    const int n = NW_NetWorkStatus_Widget::scrambleLoginText(c.id, "admin", c.password, &out);
    const QByteArray plain = QByteArray("admin:") + c.password + "@" + c.id;
    // For ID1 without a password the plain text is "admin:@ID1", 10 bytes, which gives 6 + 20 = 26
    // characters.
    EXPECT_EQ(n, 6 + 2 * plain.size());
    EXPECT_EQ(out.size(), n);
    for (char ch : out) EXPECT_TRUE(QByteArray(NW_NetWorkStatus_Widget::kScrambleAlphabet).contains(ch));
    EXPECT_EQ(unscramble(out), plain);
  }
  // A plain text beyond 511 bytes is cut there.
  QByteArray out;
  const std::string longId(600, 'Z');
  // The plain text would be 9 + 600 = 609 bytes; cut to 511 it gives 6 + 1022 = 1028 characters.
  EXPECT_EQ(NW_NetWorkStatus_Widget::scrambleLoginText(longId.c_str(), "admin", "pw", &out), 6 + 2 * 511);
}
