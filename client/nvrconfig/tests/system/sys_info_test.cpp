// The NVR system information page: the answers 3000 and 3030 into the
// fields, when the QR code shows, the copy buttons, and the app-download
// payload with its QR picture.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <qrencode.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "sys_system_info.h"
#include "sys_test_support.h"

using namespace nvrsys;

namespace {
class InfoPage : public ::testing::Test {
 protected:
  InfoPage() : page(13, nullptr, &host) { page.show(); }
  QString field(const char* name) { return child<QLineEdit>(&page, name)->text(); }
  QStringList fields() {
    return {field("m_lineEditProductModel"), field("m_lineEditCloudIDNum"),  field("m_lineEditProductSerialNum"),
            field("m_lineEditSoftVersion"),  field("m_lineEditHardVersion"), field("m_lineEditTelnetPort")};
  }
  bool qrShown() { return child<QLabel>(&page, "label")->isVisible(); }
  FakeHost host;
  QSysCnfSystemInfo page;
};

// Undoes the scrambling with the same alphabet and keystream: the reader's
// side, which the phone app runs.
QByteArray unscramble(const char* text, double step) {
  const QByteArray alphabet = qrPayloadAlphabet();
  const int len = static_cast<int>(std::strlen(text));
  QByteArray out;
  for (int i = 0; 6 + 2 * i + 1 < len; ++i) {
    const int hi = alphabet.indexOf(text[6 + 2 * i]), lo = alphabet.indexOf(text[6 + 2 * i + 1]);
    const unsigned c = (static_cast<unsigned>(hi & 0x30) << 2) | static_cast<unsigned>(lo);
    const int k = static_cast<int>(std::sin(i * step) * 255.0);
    out += static_cast<char>(((c ^ static_cast<unsigned>(k)) + static_cast<unsigned>(i % 5)) & 0xFF);
  }
  return out;
}
}  // namespace

TEST_F(InfoPage, FormFixedTextsAndReadOnlyFields) {
  EXPECT_EQ(page.objectName(), "QSysCnfSystemInfo");
  EXPECT_EQ(field("m_lineEditWeChatKalmora"), "Kalmora");
  EXPECT_TRUE(field("m_lineEditMoreData").startsWith("http://"));
  for (const char* name : {"m_lineEditProductModel", "m_lineEditTelnetPort", "m_lineEditMoreData"}) {
    EXPECT_TRUE(child<QLineEdit>(&page, name)->isReadOnly()) << name;
    EXPECT_FALSE(child<QLineEdit>(&page, name)->isEnabled()) << name;
  }
  EXPECT_FALSE(qrShown());
  EXPECT_FALSE(child<QLabel>(&page, "m_labelQRcodeTip")->isVisible());
}

TEST_F(InfoPage, AnswerByAddress) {
  page.onSystemInfoResponse(
      "<RESPONSE_PARAM ProductModel=\"N8\" CloudID=\"C1\" SerialNumber=\"S1\" "
      "SoftwareVersion=\"V1\" HardwareVersion=\"H1\" TelnetPort=\"23\"/>");
  EXPECT_EQ(fields(), QStringList({"N8", "C1", "S1", "V1", "H1", "23"}));
  page.onSystemInfoResponse("<SystemInfo ProductModel=\"N9\" productmodel=\"x\"/>");
  EXPECT_EQ(fields(), QStringList({"N9", "C1", "S1", "V1", "H1", "23"}));
  page.onSystemInfoResponse("<RESPONSE_PARAM ProductModel=\"N10\"><Nested/></RESPONSE_PARAM>");
  page.onSystemInfoResponse("<RESPONSE_PARAM ProductModel=\"N10\">text</RESPONSE_PARAM>");
  EXPECT_EQ(field("m_lineEditProductModel"), "N9");
  host.hasDevice = false;
  page.onSystemInfoResponse("<RESPONSE_PARAM ProductModel=\"N11\"/>");
  EXPECT_EQ(field("m_lineEditProductModel"), "N9");
}

TEST_F(InfoPage, CloudAnswerFillsGaps) {
  host.dev->type = DEV_KIND_CLOUD_NVR;
  fitText(host.dev->key, "CLOUD77");
  fitText(host.dev->devSn, "SN-REC");
  struct Case {
    const char* text;
    QStringList shown;
  } cases[] = {
      {"<DevId>x</DevId><RESPONSE_PARAM DeviceIdentify=\"NVR16-2.1.3\" CloudID=\"C9\" TelnetPort=\"2323\"/>",
       {"NVR16", "C9", "SN-REC", "NVR16-2.1.3", "", "2323"}},
      {"<RESPONSE_PARAM DeviceIdentify=\"A-B-C\" ProductModel=\"P\" SoftwareVersion=\"S\"/>",
       {"P", "CLOUD77", "SN-REC", "S", "", ""}},
      {"<RESPONSE_PARAM DeviceIdentify=\"-lead\"/>", {"", "CLOUD77", "SN-REC", "-lead", "", ""}},
      {"<RESPONSE_PARAM DeviceIdentify=\"M1-X-Y\" SerialNumber=\"SN9\"/>", {"M1", "CLOUD77", "SN9", "M1-X-Y", "", ""}},
  };
  for (const Case& c : cases) {
    page.onCloudSystemInfoResponse(c.text);
    EXPECT_EQ(fields(), c.shown) << c.text;
  }
  const QStringList before = fields();
  for (const char* ignored :
       {"<Other ProductModel=\"Q\"/>", "<RESPONSE_PARAM ProductModel=\"Q\"><x/></RESPONSE_PARAM>"}) {
    page.onCloudSystemInfoResponse(ignored);
    EXPECT_EQ(fields(), before) << ignored;
  }
}

TEST_F(InfoPage, QrCodeNeedsAPassword) {
  // The window's cloud password first, else the record's, else no code.
  struct Case {
    const char *cloud, *record;
    bool shown;
  } cases[] = {{"Cloud1", "", true}, {"", "Rec1", true}, {"", "", false}, {"Cloud1", "Rec1", true}};
  for (const Case& c : cases) {
    host.cloudPassword = c.cloud;
    fitText(host.dev->password, c.record);
    page.onSystemInfoResponse("<RESPONSE_PARAM CloudID=\"ID42\"/>");
    EXPECT_EQ(qrShown(), c.shown) << c.cloud << "/" << c.record;
    EXPECT_EQ(child<QLabel>(&page, "m_labelQRcodeTip")->isVisible(), c.shown);
  }
  // The code carries the window's password when it has one.
  host.cloudPassword = "Cloud1";
  page.onSystemInfoResponse("<RESPONSE_PARAM CloudID=\"ID42\"/>");
  const QString address = page.lastQrText();
  const QString scrambled = address.mid(address.indexOf("q.php?s=") + 8);
  EXPECT_EQ(unscramble(scrambled.toLatin1().constData(), 0.7853981633974483 * 0.5), "admin:Cloud1@ID42");
  // An answer without CloudID makes no decision: the code stays.
  fitText(host.dev->password, "");
  host.cloudPassword.clear();
  page.onSystemInfoResponse("<RESPONSE_PARAM ProductModel=\"M\"/>");
  EXPECT_TRUE(qrShown());
  // An empty CloudID decides, with an empty device ID.
  host.cloudPassword = "pw";
  page.onSystemInfoResponse("<RESPONSE_PARAM CloudID=\"\"/>");
  EXPECT_TRUE(qrShown());
}

TEST_F(InfoPage, CopyButtonsRunOnceAfterManyLayouts) {
  page.onSystemInfoResponse("<R CloudID=\"CID\" SerialNumber=\"SER\" SoftwareVersion=\"SV\"/>");
  QClipboard* cb = QApplication::clipboard();
  cb->setText("before");
  click(&page, "m_btnCloudIdCopy");
  EXPECT_EQ(cb->text(), "before");  // not connected until the first layout
  for (int i = 0; i < 5; ++i) page.initPage();
  EXPECT_EQ(child<QLabel>(&page, "m_labelQRcodeTip")->text(), "Scan QR code Download APP,\nget the device ID");
  int changes = 0;
  // Ends with the page: a later run of the case counts only its own changes.
  QObject::connect(cb, &QClipboard::dataChanged, &page, [&] { ++changes; });
  struct Case {
    const char* button;
    QString copied;
  } cases[] = {
      {"m_btnCloudIdCopy", "CID"}, {"m_btnSnCopy", "SER"}, {"m_btnSoftVersion", "SV"}, {"m_btnTelnetPort", ""}};
  for (const Case& c : cases) {
    changes = 0;
    click(&page, c.button);
    EXPECT_EQ(cb->text(), c.copied) << c.button;
    EXPECT_EQ(changes, 1) << c.button;
  }
}

TEST(QrPayload, ScrambledText) {
  const char* a = qrPayloadAlphabet();
  ASSERT_EQ(std::strlen(a), 64u);
  for (int i = 0; i < 64; ++i) {
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(a[i])) || std::strchr("-._~", a[i])) << a[i];
    EXPECT_EQ(std::strchr(a, a[i]), a + i) << "duplicate " << a[i];
  }
  char out[1024];
  // "admin:@" : 7 bytes summing to 643.
  EXPECT_EQ(scrambleQrPayload("", "admin", "", out), 20);
  EXPECT_EQ(QByteArray(out, 6), QByteArray() + a[3] + a[10] + a[0] + a[0] + a[0] + a[0]);
  EXPECT_EQ(out[6], a[17]);
  EXPECT_EQ(out[7], a[33]);
  EXPECT_EQ(scrambleQrPayload("123456789012345", "admin", "Abcd1234", out), 66);
  EXPECT_EQ(out[6], a[17]);
  EXPECT_EQ(out[7], a[33]);
  char again[1024];
  scrambleQrPayload("123456789012345", "admin", "Abcd1234", again);
  EXPECT_STREQ(out, again);
  EXPECT_EQ(unscramble(out, 0.7853981633974483 * 0.5), "admin:Abcd1234@123456789012345");
  // Bytes above 127 count as themselves in the sum: "admin:\xc3\xa9@" sums to 643 + 195 + 169.
  scrambleQrPayload("", "admin", "\xc3\xa9", out);
  const int sum = 643 + 195 + 169;
  EXPECT_EQ(out[0], a[sum & 63]);
  EXPECT_EQ(out[1], a[(sum >> 6) & 63]);
  // A payload past its buffer gives nothing rather than a cut one.
  const std::string longId(600, '9');
  EXPECT_EQ(scrambleQrPayload(longId.c_str(), "admin", "pw", out), 0);
  EXPECT_STREQ(out, "");
}

TEST(QrPayload, AddressKeepsItsTwoQuestionMarks) {
  char out[1024];
  scrambleQrPayload("DEV1", "admin", "pw", out);
  const QString address = appDownloadAddress(out);
  EXPECT_TRUE(address.startsWith("http://"));
  EXPECT_EQ(address.count('?'), 2);
  EXPECT_EQ(address.count('&'), 2);
  EXPECT_FALSE(address.contains('%'));
  EXPECT_TRUE(address.endsWith(QString("&g_f=991653&q.php?s=") + out));
}

TEST_F(InfoPage, QrPictureIsBlackAndWhiteAndFillsTheLabel) {
  host.cloudPassword = "Abcd1234";
  page.onSystemInfoResponse("<RESPONSE_PARAM CloudID=\"123456789012345\"/>");
  QLabel* label = child<QLabel>(&page, "label");
  ASSERT_TRUE(label->pixmap());
  const QImage image = label->pixmap()->toImage();
  EXPECT_EQ(image.size(), QSize(120, 120));
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const bool black = qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
      const bool white = qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
      EXPECT_TRUE(black || white) << x << "," << y;
      dark += black;
      if (!black && !white) return;
    }
  EXPECT_GT(dark, 120 * 120 / 4);
  // The top-left finder pattern starts at the corner: no quiet zone.
  EXPECT_EQ(qRed(image.pixel(0, 0)), 0);
  const QPixmap before = *label->pixmap();
  page.drawQrCode(page.lastQrText());
  EXPECT_EQ(label->pixmap()->toImage(), before.toImage());
  saveShot(&page, "nvr_system_info.png");
}

TEST_F(InfoPage, NullTextsLeaveTheCode) {
  page.showAppQrCode(nullptr, "pw");
  page.showAppQrCode("id", nullptr);
  EXPECT_FALSE(qrShown());
  EXPECT_TRUE(page.lastQrText().isEmpty());
}
