// The add and edit user dialog and the rights dialog: the checks in their
// order, the password and e-mail rules, the requests and what reaches the
// list page.
#include <QCheckBox>
#include <QTableWidget>
#include <QValidator>

#include <gtest/gtest.h>

#include "sys_add_user_dlg.h"
#include "sys_authority_user_dlg.h"
#include "sys_test_support.h"
#include "sys_user_setting.h"

using namespace nvrsys;

namespace {

// Drives a real user list page and its dialogs against a fake host and a request recorder, so each
// test reads the exact text a click would send. The page starts with two accounts, admin at index
// 0 and viewer at index 1, and the tests address them by these indexes. A save runs in two steps:
// the click records a request, then answerSave plays the NVR's reply, and the page's list changes
// after that reply. The Rights fixture below reuses all of this for the second dialog.
class AddUser : public ::testing::Test {
 protected:
  // The page gets a pointer to host, and dlg belongs to the page, so both are set up here rather
  // than in the tests. Admin's password equals the client's own login password, which the "as
  // default" tests rely on. Viewer's rights alternate between 1 and 0, so a text that is shifted
  // or cut would show up in the comparisons.
  AddUser() : page(2, nullptr, &host), dlg(page.addUserDialog()) {
    page.parseUserConfig(
        "<U MaxUserNum=\"16\"><A Username=\"admin\" Password=\"Admin123\" LoginStat=\"3\" Status=\"1\"/>"
        "<A Username=\"viewer\" Password=\"View1234\" LoginStat=\"0\" Status=\"1\" Email=\"v@x.org\" "
        "LocalAuthority=\"101010101\" RemoteAuthority=\"0101010101\"/></U>");
  }
  QLineEdit* edit(const char* name) { return child<QLineEdit>(dlg, name); }
  QString line() { return child<QLabel>(dlg, "m_lblTextInfo")->text(); }
  // Reading takes the message: the box is hidden and its text emptied, so a second call returns an
  // empty string until the dialog reports again. Loops depend on this, as a message left over from
  // one case would otherwise be read in the next.
  QString box() {
    QNvrWebMessageBox* b = dlg->messageBox();
    const QString t = b->isVisible() ? b->text() : QString();
    b->hide();
    b->setText(QString());
    return t;
  }
  // Opens the dialog for a new account. The cleared record comes first and the mode second; mode 1
  // goes out as OperationType 1, and the edit tests use mode 3 in the same way.
  void openAdd() {
    TNVR_UserInfo empty;
    clearUserInfo(empty);
    dlg->setUserInfo(&empty, host.dev.get());
    dlg->setMode(1);
    dlg->show();
  }
  void fill(const char* name, const char* pw, const char* confirm, const char* email = "") {
    edit("m_lineEditUserName")->setText(name);
    edit("m_lineEditPassword")->setText(pw);
    edit("m_lineEditPswConfim")->setText(confirm);
    edit("m_lineEditEmail")->setText(email);
  }
  // Declaration order matters: host and requests are built before the page that uses them, and are
  // destroyed after it. dlg is a plain pointer obtained from page, so it must stay below page.
  FakeHost host;
  Requests requests;
  QSysCnfUserSetting page;
  QAddUserDlg* dlg;
};

}  // namespace

// Results: 0 accepted, -1 too short, -2 fewer than two kinds of character, -3 the barred sequence
// in either case. The kinds are judged before the length: "1234567" has seven digits and gives -2,
// while "Ab12345", also seven long but mixed, gives -1. K9081727 passes because it differs from
// the barred text in its last digit.
TEST_F(AddUser, PasswordRule) {
  struct Case {
    const char* password;
    int result;
  } cases[] = {{"12345678", -2}, {"abcdefgh", -2}, {"ABCDEFGH", -2}, {"ABCD1234", 0}, {"abcD1234", 0}, {"abcdEFGH", 0},
               {"Ab12345", -1},  {"K9081726", -3}, {"k9081726", -3}, {"K9081727", 0}, {"", -2},        {"1234567", -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(dlg->checkPassword(c.password), c.result) << c.password;
    const QString shown = box();
    // Each refusal shows the same text whatever its code, so the codes can be told apart just by
    // the return value.
    EXPECT_EQ(shown.startsWith("The password length is 8-16 digits"), c.result != 0) << c.password;
  }
}

TEST_F(AddUser, EmailRule) {
  struct Case {
    const char* email;
    bool ok;
  } cases[] = {{"", true},      {"a@b.c", true},  {"a@.c", true},  {"ab@c.d.e", true}, {"abc", false},
               {"@b.c", false}, {"a.b@c", false}, {"a@b.", false}, {"a@b", false},     {"a@b.c.", true}};
  for (const Case& c : cases) EXPECT_EQ(QAddUserDlg::isValidEmail(c.email), c.ok) << c.email;
}

TEST_F(AddUser, TypedCharactersThatNeverReachTheRules) {
  struct Case {
    const char* field;
    QString text;
    bool accepted;
  } cases[] = {
      {"m_lineEditUserName", QString::fromUtf8("Jörg_Ωмир"), true},
      {"m_lineEditUserName", QString::fromUtf8("用户"), false},
      {"m_lineEditUserName", QString::fromUtf8("a\xF0\x9F\x98\x80"), false},  // beyond the basic plane
      {"m_lineEditEmail", QString::fromUtf8("ありがとう@x.org"), false},
      {"m_lineEditPassword", "Abc 1234", false},
      {"m_lineEditPassword", "Abc!1234", false},
      {"m_lineEditPswConfim", "Abc1234x", true},
  };
  for (const Case& c : cases) {
    // validate takes its text and position by non-const reference and may change them, hence the
    // copies.
    QString t = c.text;
    int pos = 0;
    // Intermediate counts as accepted here: QLineEdit blocks typed input just when the validator
    // returns Invalid.
    EXPECT_EQ(edit(c.field)->validator()->validate(t, pos) != QValidator::Invalid, c.accepted)
        << c.field << " " << c.text.toStdString();
  }
  EXPECT_EQ(edit("m_lineEditUserName")->maxLength(), 15);
  EXPECT_EQ(edit("m_lineEditPassword")->maxLength(), 16);
  EXPECT_EQ(edit("m_lineEditEmail")->maxLength(), 31);
}

// Each row breaks one rule and keeps what it can of the rest valid. Most refusals land in the
// dialog's text line, but a weak password is reported in the message box and leaves the line
// empty. The last row is 23 characters long and so passes the edit's limit of 31, yet its accented
// letters take two bytes each in UTF-8, which makes 40 bytes.
TEST_F(AddUser, ChecksInTheirOrder) {
  struct Case {
    const char* what;
    const char *name, *pw, *confirm, *email;
    QString line, box;
  } cases[] = {
      {"empty name", "", "Abcd1234", "Abcd1234", "", "The username cannot be empty", ""},
      {"existing name", "viewer", "Abcd1234", "Abcd1234", "",
       "Failed to create a new user, the user has been in existence!", ""},
      {"empty password", "Viewer", "", "Abcd1234", "", "The Password cannot be empty", ""},
      {"empty confirmation", "Viewer", "Abcd1234", "", "", "The Password cannot be empty", ""},
      {"weak password", "Viewer", "abcdefgh", "abcdefgh", "", "",
       "The password length is 8-16 digits, and contains at least two of uppercase, lowercase, and numbers. "
       "It cannot be k9081726 or K9081726, which is similar to consecutive numbers."},
      {"confirmation differs in case", "Viewer", "Abcd1234", "abcd1234", "", "Two input password is not the same!", ""},
      {"the client's login password", "Viewer", "Admin123", "Admin123", "", "Current password is as default", ""},
      {"bad address", "Viewer", "Abcd1234", "Abcd1234", "viewer.x.org",
       "Please enter a legitimate Email address, name@example.com", ""},
      {"address past the field", "Viewer", "Abcd1234", "Abcd1234",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9@x\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.org",
       "The Email address is too long", ""},
  };
  for (const Case& c : cases) {
    openAdd();
    fill(c.name, c.pw, c.confirm, c.email);
    click(dlg, "m_btnOK");
    EXPECT_EQ(line(), c.line) << c.what;
    EXPECT_EQ(box(), c.box) << c.what;
    EXPECT_TRUE(requests.sent.empty()) << c.what;
    EXPECT_TRUE(dlg->isVisible()) << c.what;
    // A refused OK must not wipe what was typed; the name is compared as UTF-16 text decoded from
    // the case's UTF-8.
    EXPECT_EQ(edit("m_lineEditUserName")->text(), QString::fromUtf8(c.name)) << c.what;
  }
}

// With a maximum of 16, an add is sent at 14 accounts and refused at 15, so the list reaches 15 at
// most through this dialog.
TEST_F(AddUser, LimitCountsOneAccountLessThanTheMaximum) {
  for (int users : {14, 15}) {
    // An answer without accounts empties the list, so each round counts its own users and not
    // those of the fixture or the round before.
    page.parseUserConfig("<U MaxUserNum=\"16\"/>");
    for (int i = 0; i < users; ++i) {
      TNVR_UserInfo u;
      clearUserInfo(u);
      setUserField(u.Username, QByteArray("u") + QByteArray::number(i));
      page.addUserInfo(u);
    }
    requests.sent.clear();
    openAdd();
    // Set after opening, so that the limit in force at the click is the 16 of this test.
    dlg->setMaxUsers(16);
    fill("newone", "Abcd1234", "Abcd1234");
    click(dlg, "m_btnOK");
    if (users == 15) {
      EXPECT_EQ(box(), "Failed to create a new user, has been to the maximum number of users!");
      EXPECT_TRUE(requests.sent.empty());
    } else {
      EXPECT_EQ(box(), "");
      EXPECT_EQ(requests.sent.size(), 1u);
      // Settles the pending save before the test ends or goes round again; OK stays disabled while
      // a request is open.
      answerSave(2530, Nvr::Takes);
    }
  }
}

TEST_F(AddUser, AddSendsTheAccountAndHandsItToThePageWhenTheNvrTookIt) {
  openAdd();
  fill("Admin", "Abcd1234", "Abcd1234", "ops@nvr.org");  // names compare case-sensitively
  // Index 1 of this box becomes Status 1 in the request and, once taken, in the stored record.
  child<QComboBox>(dlg, "m_cbxUsable")->setCurrentIndex(1);
  click(dlg, "m_btnOK");
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].code, 2530);
  EXPECT_EQ(requests.sent[0].channel, -1);
  // The whole text is compared, so attribute order counts too. A new account starts without
  // rights: both texts are nine zeros, although the rights dialog has ten remote boxes. LoginStat
  // is sent as 2.
  EXPECT_EQ(requests.sent[0].text,
            lines({"<UserConfig>", "<Account", "OperationType=\"1\"", "Username=\"Admin\"", "Password=\"Abcd1234\"",
                   "Status=\"1\"", "LoginStat=\"2\"", "Email=\"ops@nvr.org\"", "LocalAuthority=\"000000000\"",
                   "RemoteAuthority=\"000000000\"", "/>", "</UserConfig>"}));
  // Sent is not added: the dialog waits for the NVR, OK is not offered twice.
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_FALSE(child<QPushButton>(dlg, "m_btnOK")->isEnabled());
  // Still the two accounts of the fixture; the third appears after the answer below.
  EXPECT_EQ(page.userList().size(), 2u);
  answerSave(2530, Nvr::Takes);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(edit("m_lineEditUserName")->text(), "");
  ASSERT_EQ(page.userList().size(), 3u);
  EXPECT_EQ(userField(page.userList()[2]->Username), "Admin");
  EXPECT_EQ(userField(page.userList()[2]->Status), "1");
}

// The NVR already holds the account, or refuses it for its own reasons, or
// does not answer: nothing is added and the dialog keeps the input.
TEST_F(AddUser, RefusedOrUnansweredAddKeepsTheInputAndAddsNothing) {
  // Lives for the whole test, so that the Silent round runs out of time within the wait below.
  ShortDeadline deadline;
  for (Nvr nvr : {Nvr::Refuses, Nvr::Silent}) {
    requests.sent.clear();
    openAdd();
    fill("fresh", "Abcd1234", "Abcd1234");
    click(dlg, "m_btnOK");
    ASSERT_EQ(requests.sent.size(), 1u);
    answerSave(2530, nvr);
    // A refusal has been handled once answerSave returns, but silence becomes a failure after the
    // deadline, so the test has to wait for the box.
    if (nvr == Nvr::Silent) waitUntil([&] { return dlg->messageBox()->isVisible(); }, 3000);
    EXPECT_EQ(box(), nvr == Nvr::Silent ? silentFailure("Add User Fail") : QString("Add User Fail"));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(edit("m_lineEditUserName")->text(), "fresh");
    EXPECT_EQ(edit("m_lineEditPassword")->text(), "Abcd1234");
    EXPECT_EQ(page.userList().size(), 2u);
    EXPECT_TRUE(child<QPushButton>(dlg, "m_btnOK")->isEnabled()) << "the user may try again";
  }
}

// An edit of the password keeps the account's rights and the login state
// the NVR reported; the request carries the rights it read.
TEST_F(AddUser, EditKeepsTheAccountsRights) {
  // The record is handed over before the mode, as in openAdd. Viewer is not the account the client
  // logs in with, so its usable box stays enabled.
  dlg->setUserInfo(page.userList()[1].get(), host.dev.get());
  dlg->setMode(3);
  dlg->show();
  EXPECT_TRUE(child<QComboBox>(dlg, "m_cbxUsable")->isEnabled());
  edit("m_lineEditPassword")->setText("NewPass99");
  edit("m_lineEditPswConfim")->setText("NewPass99");
  click(dlg, "m_btnOK");
  ASSERT_EQ(requests.sent.size(), 1u);
  EXPECT_EQ(requests.sent[0].text,
            lines({"<UserConfig>", "<Account", "OperationType=\"3\"", "Username=\"viewer\"", "Password=\"NewPass99\"",
                   "Status=\"1\"", "LoginStat=\"2\"", "Email=\"v@x.org\"", "LocalAuthority=\"101010101\"",
                   "RemoteAuthority=\"0101010101\"", "/>", "</UserConfig>"}));
  EXPECT_EQ(userField(page.userList()[1]->Password), "View1234") << "changed before the NVR took it";
  answerSave(2530, Nvr::Takes);
  const TNVR_UserInfo& stored = *page.userList()[1];
  EXPECT_EQ(userField(stored.Password), "NewPass99");
  EXPECT_EQ(userField(stored.LocalAuthority), "101010101");
  EXPECT_EQ(userField(stored.RemoteAuthority), "0101010101");
  // The request carried LoginStat 2, but the stored record keeps the 0 the NVR reported; copying
  // the sent value back would change the state the page shows.
  EXPECT_EQ(userField(stored.LoginStat), "0");
}

// The client's own account keeps showing "Locate" after an edit, so the page
// still refuses to delete it.
TEST_F(AddUser, EditOfTheLoginAccountKeepsItOnline) {
  // Gives the client another login password. Otherwise admin's unchanged Admin123 would match it
  // and OK would stop at "Current password is as default", as in the next test.
  fitText(host.dev->password, "Other999");
  dlg->setUserInfo(page.userList()[0].get(), host.dev.get());
  dlg->setMode(3);
  edit("m_lineEditEmail")->setText("me@nvr.org");
  click(dlg, "m_btnOK");
  answerSave(2530, Nvr::Takes);
  EXPECT_EQ(userField(page.userList()[0]->Email), "me@nvr.org");
  // Neither the 3 of the fixture's answer nor the 2 seen in the requests above: 5 is the state
  // that the table shows as "Locate".
  EXPECT_EQ(userField(page.userList()[0]->LoginStat), "5");
  auto* table = child<QTableWidget>(&page, "m_TableWidget");
  EXPECT_EQ(table->item(0, 2)->text(), "Locate");
  table->selectRow(0);
  // Drops the save recorded above, so the final check speaks of the deletion alone.
  requests.sent.clear();
  // Enabled by hand so that the click reaches the page's own refusal instead of being swallowed by
  // a disabled button.
  child<QPushButton>(&page, "m_btnDeleteUser")->setEnabled(true);
  click(&page, "m_btnDeleteUser");
  EXPECT_EQ(host.takeMessage(), "Cannot delete online users!");
  EXPECT_TRUE(requests.sent.empty());
}

TEST_F(AddUser, EditOfTheLoginAccount) {
  dlg->setUserInfo(page.userList()[0].get(), host.dev.get());
  dlg->setMode(3);
  EXPECT_FALSE(child<QComboBox>(dlg, "m_cbxUsable")->isEnabled());
  EXPECT_FALSE(edit("m_lineEditUserName")->isEnabled());
  click(dlg, "m_btnOK");  // the unchanged password is the one the client logs in with
  EXPECT_EQ(line(), "Current password is as default");
  EXPECT_TRUE(requests.sent.empty());
}

TEST_F(AddUser, EditOfAVanishedAccountSendsNothing) {
  TNVR_UserInfo gone;
  clearUserInfo(gone);
  setUserField(gone.Username, "gone");
  // A valid password that is not the client's own, so the missing name is what ends the save.
  setUserField(gone.Password, "Abcd1234");
  dlg->setUserInfo(&gone, host.dev.get());
  dlg->setMode(3);
  click(dlg, "m_btnOK");
  // The dialog gives up without a word: no line, no box and no request.
  EXPECT_EQ(line(), "");
  EXPECT_EQ(box(), "");
  EXPECT_TRUE(requests.sent.empty());
}

// A login handle of 0 or below counts as not logged in and stops before any request. The sent
// column counts attempts: a send that returns -1 is still recorded once, then reported as a
// failure.
TEST_F(AddUser, LoginAndSendOutcomes) {
  struct Case {
    const char* what;
    int handle, result;
    QString box;
    size_t sent;
    bool open;
  } cases[] = {
      // Logged out (the NVR went offline while the dialog was open): told so.
      {"not logged in", 0, 0, "Please Login Device First!", 0, true},
      {"failed login", -3, 0, "Please Login Device First!", 0, true},
      {"not sent", 7, -1, "Add User Fail", 1, true},
      {"sent and taken", 7, 0, "", 1, false},
  };
  for (const Case& c : cases) {
    requests.sent.clear();
    requests.result = c.result;
    host.dev->loginHandle = c.handle;
    openAdd();
    fill("fresh", "Abcd1234", "Abcd1234");
    click(dlg, "m_btnOK");
    // Just a request that was accepted for sending gets an answer; the other cases must be
    // finished without one.
    if (c.sent && c.result >= 0) answerSave(2530, Nvr::Takes);
    EXPECT_EQ(box(), c.box) << c.what;
    EXPECT_EQ(requests.sent.size(), c.sent) << c.what;
    EXPECT_EQ(dlg->isVisible(), c.open) << c.what;
    if (c.open) EXPECT_EQ(edit("m_lineEditPassword")->text(), "Abcd1234") << c.what;
    // Resets the list so that "fresh", once added, cannot be taken for an existing name in a later
    // case.
    page.parseUserConfig("<U><A Username=\"admin\"/></U>");
  }
}

TEST_F(AddUser, CloseAndCancelClearTheInput) {
  // Both buttons must leave the same state behind, since the dialog object is reused for the next
  // opening.
  for (const char* button : {"m_btnClose", "m_btnCancel"}) {
    openAdd();
    fill("someone", "Abcd1234", "Abcd1234", "a@b.c");
    click(dlg, button);
    EXPECT_FALSE(dlg->isVisible()) << button;
    EXPECT_EQ(edit("m_lineEditUserName")->text(), "") << button;
    EXPECT_EQ(edit("m_lineEditEmail")->text(), "") << button;
    EXPECT_EQ(child<QComboBox>(dlg, "m_cbxUsable")->currentIndex(), 0) << button;
  }
  EXPECT_TRUE(requests.sent.empty());
}

// ---- the rights dialog ----

namespace {
// Inherits the page, accounts and recorder of AddUser, and reaches the rights dialog through the
// same page.
class Rights : public AddUser {
 protected:
  QAuthorityUserDlg* rights() { return page.authorityDialog(); }
  // Writes the boxes in list order as 1 and 0, the form the authority attributes use, so box i can
  // be compared with character i.
  QString boxes(const QList<QCheckBox*>& list) {
    QString s;
    for (QCheckBox* b : list) s += b->isChecked() ? '1' : '0';
    return s;
  }
  // Hides the base fixture's version, because this dialog has a message box of its own. The text
  // is not emptied here; being hidden is enough for the next call to return an empty string.
  QString box() {
    QNvrWebMessageBox* b = rights()->messageBox();
    const QString t = b->isVisible() ? b->text() : QString();
    b->hide();
    return t;
  }
};
}  // namespace

// There are nine local and ten remote boxes. A text that is too short leaves the remaining boxes
// off, a character other than 1 counts as off ("1x1" gives 101000000), and eleven ones fill just
// the ten boxes. The same dialog serves each case, so loading must also clear boxes that the
// previous record had ticked.
TEST_F(Rights, LoadsTheRecordsTexts) {
  struct Case {
    const char *local, *remote;
    QString localBoxes, remoteBoxes;
  } cases[] = {{"101010101", "0101010101", "101010101", "0101010101"},
               {"", "010101010", "000000000", "0101010100"},
               {"1x1", "11111111111", "101000000", "1111111111"}};
  for (const Case& c : cases) {
    auto u = std::make_shared<TNVR_UserInfo>();
    clearUserInfo(*u);
    setUserField(u->LocalAuthority, c.local);
    setUserField(u->RemoteAuthority, c.remote);
    rights()->setUserInfo(u);
    rights()->loadAuthority();
    EXPECT_EQ(boxes(rights()->localBoxes()), c.localBoxes) << c.local;
    EXPECT_EQ(boxes(rights()->remoteBoxes()), c.remoteBoxes) << c.remote;
  }
}

TEST_F(Rights, OkSendsTheWholeAccountAndUpdatesTheFirstMatch) {
  // A copy of viewer under the same name, appended at index 2 with no local rights. It shows which
  // of two equal names the answer updates.
  TNVR_UserInfo twin = *page.userList()[1];
  setUserField(twin.LocalAuthority, "000000000");
  page.addUserInfo(twin);
  rights()->setUserInfo(page.userList()[1]);
  rights()->loadAuthority();
  rights()->show();
  // Turns the second character on: 101010101 becomes 111010101.
  rights()->localBoxes()[1]->setChecked(true);
  // This box is already on in viewer's 0101010101, so the remote text in the request stays the
  // same.
  rights()->remoteBoxes()[9]->setChecked(true);
  click(rights(), "m_btnOK");
  ASSERT_EQ(requests.sent.size(), 1u);
  // Unlike the add and edit dialog, this one sends the record's own LoginStat, 0, and the password
  // it already holds.
  EXPECT_EQ(requests.sent[0].text,
            lines({"<UserConfig>", "<Account", "OperationType=\"3\"", "Username=\"viewer\"", "Password=\"View1234\"",
                   "Status=\"1\"", "LoginStat=\"0\"", "Email=\"v@x.org\"", "LocalAuthority=\"111010101\"",
                   "RemoteAuthority=\"0101010101\"", "/>", "</UserConfig>"}));
  EXPECT_EQ(userField(page.userList()[1]->LocalAuthority), "101010101") << "changed before the NVR took it";
  answerSave(2530, Nvr::Takes);
  EXPECT_FALSE(rights()->isVisible());
  EXPECT_EQ(userField(page.userList()[1]->LocalAuthority), "111010101");
  // The twin keeps its zeros: the update stops at the first account with that name.
  EXPECT_EQ(userField(page.userList()[2]->LocalAuthority), "000000000");
}

// A refused send and a refusal by the NVR end in the same message; without a login nothing is sent
// at all.
TEST_F(Rights, FailuresKeepTheDialogAndTheRecord) {
  struct Case {
    const char* what;
    int handle, result;
    QString box;
    size_t sent;
  } cases[] = {{"not logged in", 0, 0, "Please Load Device First!", 0},
               {"failed login", -1, 0, "Please Load Device First!", 0},
               {"not sent", 7, -1, "Authority change failure!", 1},
               {"NVR refuses", 7, 0, "Authority change failure!", 1}};
  for (const Case& c : cases) {
    requests.sent.clear();
    requests.result = c.result;
    host.dev->loginHandle = c.handle;
    rights()->setUserInfo(page.userList()[1]);
    // Reloading ticks box 8 again from the unchanged record, so each case starts from 101010101
    // and makes the same change.
    rights()->loadAuthority();
    rights()->show();
    rights()->localBoxes()[8]->setChecked(false);
    click(rights(), "m_btnOK");
    if (c.sent && c.result >= 0) answerSave(2530, Nvr::Refuses);
    EXPECT_EQ(box(), c.box) << c.what;
    EXPECT_EQ(requests.sent.size(), c.sent) << c.what;
    EXPECT_TRUE(rights()->isVisible()) << c.what;
    EXPECT_FALSE(rights()->localBoxes()[8]->isChecked()) << c.what;
    EXPECT_EQ(userField(page.userList()[1]->LocalAuthority), "101010101") << c.what;
  }
  // Closing forgets the unsaved choice: the next opening shows the record.
  click(rights(), "m_btnClose");
  // No setUserInfo before this: the dialog still has its record after closing, and loading it
  // brings back the ninth 1 that was unticked above.
  rights()->loadAuthority();
  EXPECT_TRUE(rights()->localBoxes()[8]->isChecked());
}
