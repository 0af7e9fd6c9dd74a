// The Cloudhost Config page: the P2P answer in its boxes and edits, the
// login switch, the password rules, the SET texts, and the notice of a
// device without a cloud platform.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "save_answer.h"
#include "nw_ptz_widget.h"
#include "nw_test_support.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

// Each test begins and ends with the RemoteCfgData singleton cleared, since the parsed answer
// lives there and would otherwise reach the next test.
class CloudPage : public ::testing::Test {
 protected:
  void SetUp() override { RemoteCfgData::getInstance()->clear(); }
  void TearDown() override { RemoteCfgData::getInstance()->clear(); }
  // The order matters: the capabilities go in before the answer because they decide which controls
  // the page has, and onRefreshUI comes last because it carries the parsed values into those
  // controls. Code 315 is the one the page requests with; a save goes out as 335.
  NW_Ptz_Widget* open(const QString& caps, const char* answer) {
    dev = rct::record(0, 9, "CAM9");
    page = std::make_unique<NW_Ptz_Widget>(dev.get(), nullptr);
    page->show();
    cap = capability(dev.get(), caps);
    page->setDeviceInfo(&cap);
    parse(answer, 315);
    page->onRefreshUI();
    return page.get();
  }
  DevInfoPtr dev;
  DeviceCapability cap;
  // Declared last so that it is destroyed first, while the record and the capability whose raw
  // pointers it was given still exist.
  std::unique_ptr<NW_Ptz_Widget> page;
};

// Login on, sync off, and a password of exactly 8 characters with letters and digits, so it passes
// the password rules as it stands.
const char* const kOn = R"(<P2PConfig Enable="1" SyncTime="0" Passwd="abcd1234"/>)";

}  // namespace

TEST_F(CloudPage, AnswerFillsTheControls) {
  open("CLOUD_PASSWORD", kOn);
  EXPECT_EQ(page->loginBox()->currentIndex(), 1);
  EXPECT_EQ(page->syncBox()->currentIndex(), 0);
  EXPECT_EQ(page->passwordEdit()->text(), "abcd1234");
  EXPECT_EQ(page->confirmEdit()->text(), "abcd1234");
  EXPECT_EQ(page->passwordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page->hintLabel()->text(), NW_Ptz_Widget::ruleText());
  EXPECT_TRUE(page->passwordEdit()->isEnabled());
  EXPECT_TRUE(page->passwordGroupShown());
  EXPECT_FALSE(page->passwordGroup()->isHidden());

  // Login off: the edits are emptied and disabled.
  parse(R"(<P2PConfig Enable="0" SyncTime="1" Passwd="abcd1234"/>)", 315);
  page->onRefreshUI();
  EXPECT_EQ(page->loginBox()->currentIndex(), 0);
  EXPECT_EQ(page->syncBox()->currentIndex(), 1);
  // The answer still carries abcd1234, so the empty edit comes from Enable="0" and not from a
  // missing password.
  EXPECT_EQ(page->passwordEdit()->text(), "");
  EXPECT_FALSE(page->passwordEdit()->isEnabled());
  EXPECT_FALSE(page->passwordGroup()->isEnabled());

  // The user switching login on enables them; a password the device holds
  // beyond 16 characters is cut by the edit.
  page->loginBox()->setCurrentIndex(1);
  EXPECT_TRUE(page->confirmEdit()->isEnabled());
  parse(R"(<P2PConfig Enable="" SyncTime="" Passwd="abcdefgh12345678XYZ"/>)", 315);
  page->onRefreshUI();
  EXPECT_EQ(page->loginBox()->currentIndex(), 1) << "an empty Enable counts as on";
  // The answer holds 19 characters; the edit keeps the first 16 and drops XYZ.
  EXPECT_EQ(page->passwordEdit()->text(), "abcdefgh12345678");
}

TEST_F(CloudPage, PasswordRules) {
  open("CLOUD_PASSWORD", kOn);
  const struct {
    const char* password;
    const char* confirmation;
    const char* hint;  // null: accepted
  } cases[] = {
      {"abcd123", "abcd123", "The length is 8-16 characters"},
      {"abcd1234", "abcd1234", nullptr},
      {"abcdefgh12345678", "abcdefgh12345678", nullptr},
      {"abcdefghijkl", "abcdefghijkl", "Must contain numbers, letters \n(can not use special symbols)"},
      {"12345678", "12345678", "Must contain numbers, letters \n(can not use special symbols)"},
      {"abcd 1234", "abcd 1234", "Must contain numbers, letters \n(can not use special symbols)"},
      {"abcd123\xc3\xa9", "abcd123\xc3\xa9", "Must contain numbers, letters \n(can not use special symbols)"},
      {"abcd1234", "abcd12345", "The secret of the \ntwo inputs is inconsistent"},
      {"abcd1234", "", "Please enter your password"},
  };
  // Passwords go in as arguments, so the edits' own length limit plays no part. The rows also fix
  // which rule speaks: an empty confirmation asks for a password instead of reporting a mismatch,
  // although the two texts differ.
  for (const auto& c : cases) {
    // Emptied so that a hint left by the previous row cannot pass for this one's.
    page->hintLabel()->clear();
    EXPECT_EQ(page->checkPassword(c.password, c.confirmation), c.hint ? -1 : 0) << c.password;
    if (c.hint) EXPECT_EQ(page->hintLabel()->text(), c.hint) << c.password;
  }
  EXPECT_EQ(page->passwordEdit()->maxLength(), 16);
}

TEST_F(CloudPage, SaveSendsTheGroup) {
  open("CLOUD_PASSWORD", kOn);
  page->passwordEdit()->setText("newpass99");
  page->confirmEdit()->setText("newpass99");
  Sent sent;
  EXPECT_EQ(boxOf([&] { page->saveButton()->click(); }), "") << "the dialog reacts to the answer";
  // The group goes out in one SET, and the click alone sends it, before any device answer.
  EXPECT_EQ(sent.lines, QStringList({"set 335 ch-1"}));
  EXPECT_EQ(sent.texts.value(0), "<P2PConfig\nEnable=\"1\"\nSyncTime=\"0\"\nUser=\"admin\"\nPasswd=\"newpass99\"\n/>");
  EXPECT_EQ(RemoteCfgData::getInstance()->p2pConfig.Enable, "1");
  std::string typed;
  page->copyPasswordText(typed);
  EXPECT_EQ(typed, "newpass99");

  // A refused password sends nothing and says why.
  page->confirmEdit()->setText("newpass98");
  // Texts are read by position below: the refused save adds none, so the login-off save's text is
  // again at index 0.
  sent.clear();
  rcsave::answerAll();  // the save before was answered: one save waits at a time
  page->saveButton()->click();
  EXPECT_TRUE(sent.lines.isEmpty());
  EXPECT_EQ(page->hintLabel()->text(), "The secret of the \ntwo inputs is inconsistent");

  // Login off: no check, the emptied password, the store's Enable "0".
  page->loginBox()->setCurrentIndex(0);
  page->syncBox()->setCurrentIndex(1);
  rcsave::answerAll();  // the save before was answered: one save waits at a time
  page->saveButton()->click();
  EXPECT_EQ(sent.texts.value(0), "<P2PConfig\nEnable=\"0\"\nSyncTime=\"1\"\nUser=\"admin\"\nPasswd=\"\"\n/>");
  EXPECT_EQ(RemoteCfgData::getInstance()->p2pConfig.Enable, "0");
}

TEST_F(CloudPage, WithoutCloudPasswordNoPasswordLines) {
  open("", R"(<P2PConfig Enable="1" SyncTime="1"/>)");
  EXPECT_FALSE(page->passwordGroupShown());
  EXPECT_TRUE(page->passwordGroup()->isHidden());
  Sent sent;
  rcsave::answerAll();  // the save before was answered: one save waits at a time
  page->saveButton()->click();
  // Without the capability both User and Passwd are left out, not sent empty as they are with
  // login off.
  EXPECT_EQ(sent.texts.value(0), "<P2PConfig\nEnable=\"1\"\nSyncTime=\"1\"\n/>");
  EXPECT_EQ(RemoteCfgData::getInstance()->p2pConfig.Enable, "1") << "left as the answer gave it";
}

TEST_F(CloudPage, NoCloudPlatformShowsOnlyTheNotice) {
  // Both capabilities are given, to show that NoCloudPlat wins over CLOUD_PASSWORD.
  open("NoCloudPlat;CLOUD_PASSWORD", kOn);
  ASSERT_NE(page->noticeLabel(), nullptr);
  EXPECT_EQ(page->noticeLabel()->text(), "The device does not support cloud platform Settings");
  // The controls are null here, not hidden, so code using these accessors has to check them first.
  EXPECT_EQ(page->saveButton(), nullptr);
  EXPECT_EQ(page->loginBox(), nullptr);
}

TEST_F(CloudPage, RequestsAndRestart) {
  Sent sent;
  dev = rct::record(0, 9, "CAM9");
  NW_Ptz_Widget p(dev.get(), nullptr);
  // Set before setDevice, which sends the read request at once; that is why the request carries
  // ch2, while pages without a channel send ch-1.
  p.setChannel(2);
  p.setDevice(dev.get());
  p.restartNetwork();
  EXPECT_EQ(sent.lines, QStringList({"get 315 ch2", "cmd 1027 ch2"}));
  DeviceCapability c = capability(dev.get(), "CLOUD_PASSWORD");
  c.entries[0].value = 5;
  c.entries[1].value = 6;
  // A null capability is refused with -1, and the same page still accepts a real one afterwards.
  EXPECT_EQ(p.setDeviceInfo(nullptr), -1);
  EXPECT_EQ(p.setDeviceInfo(&c), 0);
}
