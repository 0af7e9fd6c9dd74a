// The GB28181 Setup page: the answer in its fields, the enable box, the SET
// texts (enabled and disabled), every check, and values that would change
// the document.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "save_answer.h"
#include "core/text_utils.h"
#include "nw_gb28181_widget.h"
#include "nw_test_support.h"
#include "widgets/ip_address_edit.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

// The password carries a bare ampersand. The page shows it as p&w, and kFullText expects it back
// as p&amp;w, so reading tolerates the raw character while saving escapes it.
const char* const kGb =
    R"(<GB28181 Enable="1" DevPort="5060" ServerID="34020000002000000001" ServerName="3402000000" )"
    R"(ServerIP="192.168.1.100" ServerPort="5060" DevName="cam" DevID="34020000001320000001" Passwd="p&w" )"
    R"(Expires="3600" KeepAlive="60" KeepAliveNum="3" StreamIdx="1" AlarmID="34020000001340000001"/>)";

// What a save sends when the page still holds kGb untouched: the same attributes in the same
// order, one per CRLF-ended line, with an empty line before the closing mark.
const char* const kFullText =
    "<GB28181\r\nEnable=\"1\"\r\nDevPort=\"5060\"\r\nServerID=\"34020000002000000001\"\r\nServerName=\"3402000000\"\r\n"
    "ServerIP=\"192.168.1.100\"\r\nServerPort=\"5060\"\r\nDevName=\"cam\"\r\nDevID=\"34020000001320000001\"\r\n"
    "Passwd=\"p&amp;w\"\r\nExpires=\"3600\"\r\nKeepAlive=\"60\"\r\nKeepAliveNum=\"3\"\r\nStreamIdx=\"1\"\r\n"
    "AlarmID=\"34020000001340000001\"\r\n\r\n/>";

// Gives every test a page that already shows kGb. An answer reaches the page in two steps: parse()
// puts it in the shared RemoteCfgData store, and onRefreshUI() copies it from there into the
// controls. The store is a singleton, so it is cleared before and after each test to keep values
// from leaking into the next one.
class Gb28181Page : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteCfgData::getInstance()->clear();
    dev = rct::record(0, 7, "CAM7");
    page = std::make_unique<NW_GB28181_Widget>(dev.get(), nullptr);
    cap = capability(dev.get(), "SUPPORT_GB28181");
    page->setDeviceInfo(&cap);
    // Must come before the refresh, which takes its values from the store and not from the answer
    // text.
    parse(kGb, 316);
    page->onRefreshUI();
  }
  void TearDown() override { RemoteCfgData::getInstance()->clear(); }
  // Clicks Save and returns the message box as "title|text", or "" when no box appeared. A save
  // that went out and still waits for the device also gives "".
  QString save() { return boxOf([this] { page->saveButton()->click(); }); }
  // The page is handed raw pointers to dev and cap. Members are destroyed in reverse order, so
  // declaring the page last makes it go first, while both are still alive.
  DevInfoPtr dev;
  DeviceCapability cap;
  std::unique_ptr<NW_GB28181_Widget> page;
};

}  // namespace

// Channel 1 is chosen, yet the read and the write go out with channel -1. The restart command
// alone carries ch1.
TEST_F(Gb28181Page, AddressesTheDeviceItselfButRestartsOnTheChannel) {
  Sent sent;
  page->setChannel(1);
  // setDevice() sends the read, which is why "get 316" heads the expected list.
  page->setDevice(dev.get());
  save();
  page->restartNetwork();
  EXPECT_EQ(sent.lines, QStringList({"get 316 ch-1", "set 336 ch-1", "cmd 1027 ch1"}));
}

TEST_F(Gb28181Page, AnswerFillsTheFields) {
  EXPECT_TRUE(page->enableBox()->isChecked());
  EXPECT_EQ(page->localPortEdit()->text(), "5060");
  EXPECT_EQ(page->serverIdEdit()->text(), "34020000002000000001");
  EXPECT_EQ(page->serverDomainEdit()->text(), "3402000000");
  EXPECT_EQ(page->serverIpEdit()->text(), "192.168.1.100");
  EXPECT_EQ(page->userNameEdit()->text(), "cam");
  EXPECT_EQ(page->passwordEdit()->text(), "p&w");
  // The answer has a single Passwd. Filling both edits from it lets an untouched page pass the
  // check that the two passwords match.
  EXPECT_EQ(page->passwordAgainEdit()->text(), "p&w");
  EXPECT_EQ(page->passwordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page->streamBox()->currentText(), "sub stream");
  EXPECT_EQ(page->alarmIdEdit()->text(), "34020000001340000001");
  for (QWidget* w : page->fields()) EXPECT_TRUE(w->isEnabled());

  // Disabled: every field off. A server address that is not a dotted quad
  // leaves the editor as it was.
  parse(R"(<GB28181 Enable="0" ServerIP="example.org" StreamIdx="0"/>)", 316);
  page->onRefreshUI();
  EXPECT_FALSE(page->enableBox()->isChecked());
  // Enable="0" has to switch the fields off even though the previous answer had switched them on.
  for (QWidget* w : page->fields()) EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(page->serverIpEdit()->text(), "192.168.1.100");
  EXPECT_EQ(page->streamBox()->currentIndex(), 0);
  // Without Enable the answer changes nothing.
  parse(R"(<GB28181 DevPort="1"/>)", 316);
  page->onRefreshUI();
  // The empty text comes from the answer before, which had no DevPort. Had the last answer been
  // taken, the edit would show 1.
  EXPECT_EQ(page->localPortEdit()->text(), "");
}

TEST_F(Gb28181Page, SaveSendsTheGroup) {
  Sent sent;
  // No box yet: the text has been sent, but the device's answer is still outstanding.
  EXPECT_EQ(save(), "");
  ASSERT_EQ(sent.texts.size(), 1);
  EXPECT_EQ(sent.texts[0], kFullText);
  // Disabled: Enable="0" alone, whatever the fields hold.
  page->enableBox()->setChecked(false);
  // Port 1 is below the lowest accepted value, 1025, so the send that follows also shows that a
  // disabled page skips the field checks.
  page->localPortEdit()->setText("1");
  rcsave::answerAll();  // the save before was answered: one save waits at a time
  save();
  EXPECT_EQ(sent.texts.value(1), "<GB28181\r\nEnable=\"0\"\r\n\r\n/>");
}

TEST_F(Gb28181Page, TypedTextsNeverChangeTheDocument) {
  // The user name takes any text: a quote or an angle bracket stays inside
  // its attribute, and the text goes out in the legacy 8-bit code page.
  page->userNameEdit()->setText(QString::fromUtf8("a\"b<c>\xe6\x91\x84"));
  page->passwordEdit()->setText("x\"y");
  // The two password edits must hold the same text, or the save would be refused before anything
  // is sent.
  page->passwordAgainEdit()->setText("x\"y");
  Sent sent;
  save();
  // raw keeps the bytes as sent, which is what a check of the code page needs. The three UTF-8
  // bytes e6 91 84 must arrive converted by toGbk().
  ASSERT_EQ(sent.raw.size(), 1);
  EXPECT_TRUE(sent.raw[0].contains(toGbk(QString::fromUtf8("DevName=\"a&quot;b&lt;c&gt;\xe6\x91\x84\""))));
  EXPECT_TRUE(sent.raw[0].contains("Passwd=\"x&quot;y\""));
}

// Runs one changed field at a time against an otherwise valid page, mostly at the edges of its
// range. For the local port 1024 is refused and 1025 accepted; the two IDs are refused at 19
// digits where kGb has 20.
TEST_F(Gb28181Page, ChecksRefuseAndSendNothing) {
  // The field is a pointer to a getter, so a single loop can drive any edit of the page. For the
  // empty password both password rules are broken, since the repeat still holds p&w, and the
  // message expected is the one for the password itself.
  const struct {
    QLineEdit* (NW_GB28181_Widget::*field)() const;
    const char* value;
    const char* message;  // null: accepted
  } cases[] = {
      {&NW_GB28181_Widget::localPortEdit, "1024", "Local SIP port"},
      {&NW_GB28181_Widget::localPortEdit, "1025", nullptr},
      {&NW_GB28181_Widget::localPortEdit, "65536", "Local SIP port"},
      {&NW_GB28181_Widget::serverIdEdit, "3402000000200000000", "SIP Server ID"},
      {&NW_GB28181_Widget::serverDomainEdit, "", "SIP Server Domain"},
      {&NW_GB28181_Widget::serverPortEdit, "0", "SIP Server port"},
      {&NW_GB28181_Widget::serverPortEdit, "1", nullptr},
      {&NW_GB28181_Widget::serverPortEdit, "65535", nullptr},
      {&NW_GB28181_Widget::serverPortEdit, "65536", "SIP Server port"},
      {&NW_GB28181_Widget::idEdit, "3402000000132000000", "SIP User Auth ID"},
      {&NW_GB28181_Widget::passwordEdit, "", "SIP User Auth Password"},
      {&NW_GB28181_Widget::passwordAgainEdit, "P&w", "Two passwords are different"},
      {&NW_GB28181_Widget::expiresEdit, "99", "Regist Expires Date"},
      {&NW_GB28181_Widget::expiresEdit, "100", nullptr},
      {&NW_GB28181_Widget::expiresEdit, "100000", nullptr},
      {&NW_GB28181_Widget::heartbeatEdit, "4", "Heart beating cycle"},
      {&NW_GB28181_Widget::heartbeatEdit, "3601", "Heart beating cycle"},
      {&NW_GB28181_Widget::heartbeatTimesEdit, "2", "Max heartbeat timeout times"},
      {&NW_GB28181_Widget::heartbeatTimesEdit, "3", nullptr},
      {&NW_GB28181_Widget::heartbeatTimesEdit, "255", nullptr},
      {&NW_GB28181_Widget::heartbeatTimesEdit, "256", "Max heartbeat timeout times"},
  };
  for (const auto& c : cases) {
    // Reloading the valid answer removes the value typed by the previous case, so a refusal can
    // come only from the field under test.
    parse(kGb, 316);
    page->onRefreshUI();
    (page.get()->*c.field)()->setText(c.value);
    Sent sent;
    rcsave::answerAll();  // the save before was answered: one save waits at a time
    const QString shown = save();
    if (c.message) {
      EXPECT_EQ(shown, QString("Error|Please enter a valid:") + c.message) << c.value;
      EXPECT_TRUE(sent.lines.isEmpty()) << c.value;
      // A refused value stays in its edit, where the user can correct it.
      EXPECT_EQ((page.get()->*c.field)()->text(), c.value);
    } else {
      // An accepted value gives no box here, because the result is reported only after the device
      // answers.
      EXPECT_EQ(shown, "") << c.value;
      EXPECT_EQ(sent.lines, QStringList({"set 336 ch-1"})) << c.value;
    }
  }
}

TEST_F(Gb28181Page, EmptyServerAddressReadsAsZeros) {
  NW_GB28181_Widget fresh(dev.get(), nullptr);
  fresh.setDeviceInfo(&cap);
  // DevName and AlarmID are absent as well, and the save still goes out, so neither of them is
  // required.
  parse(R"(<GB28181 Enable="1" DevPort="5060" ServerID="34020000002000000001" ServerName="3402000000" ServerIP="" )"
        R"(ServerPort="5060" DevID="34020000001320000001" Passwd="pw" Expires="3600" KeepAlive="60" )"
        R"(KeepAliveNum="3" StreamIdx="0"/>)",
        316);
  fresh.onRefreshUI();
  Sent sent;
  EXPECT_EQ(boxOf([&] { fresh.saveButton()->click(); }), "");
  EXPECT_TRUE(sent.texts.value(0).contains("ServerIP=\"0.0.0.0\"")) << sent.texts.value(0).toStdString();
}
