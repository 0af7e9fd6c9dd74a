// The NVR cloud password dialog: the answer's password in the fields and
// the window, the input rules, OK's request and messages, and Cancel.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "net_cloud_pw_set.h"
#include "net_test_support.h"

using namespace nett;

namespace {

// Two copies of the password are kept apart here: the one the window stores and the one in the
// dialog's two fields. A 2515 answer, handed to the LAN page, sets both; OK sends the fields as
// SET 2535 and changes neither; Cancel empties only the fields. The outcome of OK arrives later
// through nvrAnswers, unless the request itself fails, which is reported at the click. GoogleTest
// builds a new fixture for each test, so the stored password starts out empty.
class NvrCloudPassword : public ::testing::Test {
 protected:
  NvrCloudPassword() : dev(nvr()), w(dev.get()), dlg(w.lan->cloudPasswordDialog()) {}
  // The NVR's cloud-password answer, as the LAN page takes it from a read
  // (the window's, or its own when the dialog opens).
  void answer(const char* xml) { w.lan->onNvrAnswer(2515, xml); }
  // A hidden box gives a null QString, which compares equal to "". The box keeps its text while
  // hidden, so the tests hide it between steps to keep an earlier message from passing for a new
  // one.
  QString shownBox() const {
    QNvrWebMessageBox* b = dlg->messageBox();
    return b->isVisible() ? b->windowTitle() + "|" + b->text() : QString();
  }
  void enter(const QString& password, const QString& confirm) {
    dlg->m_lineEditPassword->setText(password);
    dlg->m_lineEditPasswordComfirm->setText(confirm);
  }
  // Declaration order matters: the window is built on dev and dlg is fetched from the window's LAN
  // page, and destruction runs the other way.
  DevInfoPtr dev;
  Window w;
  QEthernetCloudPwSet* dlg;
};

}  // namespace

TEST_F(NvrCloudPassword, AnswerChoosesTheAttribute) {
  const struct {
    const char* xml;
    const char* shown;  // null: nothing changes
  } cases[] = {
      {R"(<CloudConfig Passwd="plain123"/>)", "plain123"},
      {R"(<CloudConfig PasswdEncode="0" Passwd="zero1234" CloudPasswd="enc"/>)", "zero1234"},
      {R"(<CloudConfig PasswdEncode="x" Passwd="nonnum12"/>)", "nonnum12"},
      {R"(<CloudConfig PasswdEncode="1" Passwd="p" CloudPasswd="Q2xvdWQ="/>)", "Q2xvdWQ="},
      {R"(<CloudConfig PasswdEncode="1" Passwd="only1234"/>)", nullptr},
      {R"(<CloudConfig PasswdEncode="2" Passwd="two12345"/>)", nullptr},
      {R"(<Other><CloudConfig Passwd="nested12"/></Other>)", nullptr},
      {R"(<CloudConfig Passwd="broken)", nullptr},
      {R"(<CloudConfig Passwd=""/>)", ""},
  };
  for (const auto& c : cases) {
    // A known password goes in before each case, so "nothing changes" can be told from "emptied"
    // and from the previous case's value.
    answer(R"(<CloudConfig Passwd="before12"/>)");
    answer(c.xml);
    // This tests the pointer, not the text: the last case's "" is not null and so expects empty
    // fields, while PasswdEncode="2" has null and expects before12 to stay.
    const QString expected = c.shown ? c.shown : "before12";
    EXPECT_EQ(w.window->cloudPassword(), expected) << c.xml;
    EXPECT_EQ(dlg->m_lineEditPassword->text(), expected) << c.xml;
    EXPECT_EQ(dlg->m_lineEditPasswordComfirm->text(), expected) << c.xml;
  }
  // Beyond 16 characters: the fields keep 16, the window all of it.
  answer(R"(<CloudConfig Passwd="abcdefgh12345678XYZ"/>)");
  EXPECT_EQ(dlg->m_lineEditPassword->text(), "abcdefgh12345678");
  EXPECT_EQ(w.window->cloudPassword(), "abcdefgh12345678XYZ");
  EXPECT_EQ(dlg->m_lineEditPassword->echoMode(), QLineEdit::Password);
}

TEST_F(NvrCloudPassword, InputRules) {
  // Several rows break more than one rule and so fix the order of the checks: "ab!d123" has 7
  // characters, a symbol and a different confirmation, yet the length is reported. The é literal
  // is split because "\xa9" would otherwise take the following 1234 into its hex escape.
  const struct {
    const char *password, *confirm, *tip;  // tip null: accepted
  } cases[] = {
      {"", "", "Please enter your password"},
      {"abcd1234", "", "Please enter your password"},
      {"ab!d123", "abcd1234", "The length is 8-16 characters"},
      {"abcdefgh", "abcdefgh", "Must contain numbers, letters(can not use special symbols)"},
      {"12345678", "12345678", "Must contain numbers, letters(can not use special symbols)"},
      {"abcd_123", "abcd1234", "Must contain numbers, letters(can not use special symbols)"},
      {"abcd1234", "abcd 123", "Must contain numbers, letters(can not use special symbols)"},
      {"abc\xc3\xa9" "1234", "abc\xc3\xa9" "1234", "Must contain numbers, letters(can not use special symbols)"},
      {"abcd1234", "ABCD1234", "The secret of the two inputs is inconsistent"},
      {"1abcdefg", "1abcdefg", nullptr},
      {"abcdefg1", "abcdefg1", nullptr},
  };
  for (const auto& c : cases) {
    // The marker text shows that an accepted input leaves the label alone.
    dlg->m_labelTip->setText("tip");
    EXPECT_EQ(dlg->checkInput(QString::fromUtf8(c.password), QString::fromUtf8(c.confirm)), c.tip ? -1 : 0) << c.password;
    EXPECT_EQ(dlg->m_labelTip->text(), c.tip ? c.tip : "tip") << c.password;
  }
  // Called directly, since checkInput would stop a single character at the length rule.
  EXPECT_FALSE(QEthernetCloudPwSet::hasLettersAndDigits("a"));
}

TEST_F(NvrCloudPassword, OkSendsThePasswordAndReports) {
  dlg->show();
  enter("newpass12", "newpass12");
  Sent sent;
  dlg->m_btnOK->click();
  EXPECT_EQ(sent.lines, QStringList({"set 2535 ch-1"}));
  EXPECT_EQ(sent.texts.value(0), "<CloudConfig\r\nPasswd=\"newpass12\"\r\n/>");
  EXPECT_EQ(shownBox(), "") << "nothing is told before the NVR answers";
  w.nvrAnswers(2535, -1);
  EXPECT_EQ(shownBox(), "Hint|Config Fail");
  EXPECT_TRUE(dlg->isVisible()) << "a refusal keeps the dialog open";
  dlg->messageBox()->hide();
  dlg->m_btnOK->click();
  w.nvrAnswers(2535, 0);
  EXPECT_EQ(shownBox(), "Hint|Config Success");
  EXPECT_FALSE(dlg->isVisible()) << "closed on success";
  EXPECT_EQ(dlg->m_lineEditPassword->text(), "newpass12") << "the fields are not cleared";
  EXPECT_EQ(w.window->cloudPassword(), "") << "only the next 2515 answer changes it";

  dlg->messageBox()->hide();
  dlg->show();
  sent.clear();
  // Now the request itself fails, so the message must appear without any nvrAnswers call.
  sent.result = -1;
  dlg->m_btnOK->click();
  EXPECT_EQ(shownBox(), "Hint|Config Fail");
  EXPECT_TRUE(dlg->isVisible()) << "a failure keeps the dialog open";

  // A refused input sends nothing; no login sends nothing and says nothing.
  dlg->messageBox()->hide();
  sent.clear();
  enter("short", "short");
  dlg->m_btnOK->click();
  EXPECT_TRUE(sent.lines.isEmpty());
  EXPECT_EQ(dlg->m_labelTip->text(), "The length is 8-16 characters");
  // The input entered below is valid, so only the login handle can stop the request: 0 does it
  // silently, while -3 brings up the login message.
  dev->loginHandle = 0;
  dlg->m_labelTip->setText("tip");
  enter("newpass12", "newpass12");
  dlg->m_btnOK->click();
  EXPECT_TRUE(sent.lines.isEmpty());
  EXPECT_EQ(dlg->m_labelTip->text(), "tip");
  dev->loginHandle = -3;
  dlg->m_btnOK->click();
  EXPECT_EQ(shownBox(), "Hint|Please Login Device First!");
  EXPECT_TRUE(sent.lines.isEmpty());
  dlg->hide();
}

TEST_F(NvrCloudPassword, CancelEmptiesTheFields) {
  answer(R"(<CloudConfig Passwd="abcd1234"/>)");
  dlg->show();
  // The label is given a text to show that Cancel clears the fields but not the tip.
  dlg->setTipText("rule");
  dlg->m_btnCancel->click();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->m_lineEditPassword->text(), "");
  EXPECT_EQ(dlg->m_lineEditPasswordComfirm->text(), "");
  EXPECT_EQ(dlg->m_labelTip->text(), "rule");
  EXPECT_EQ(w.window->cloudPassword(), "abcd1234");
}
