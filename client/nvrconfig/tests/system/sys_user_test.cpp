// The NVR user page: the account list answer into the table and the records,
// row protection, deleting, and the UserConfig texts.
#include <QCheckBox>
#include <QDomDocument>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "sys_add_user_dlg.h"
#include "sys_authority_user_dlg.h"
#include "sys_test_support.h"
#include "sys_user_setting.h"

using namespace nvrsys;

namespace {

// Each test feeds account answers as XML text into a real user page and checks both what it shows
// and what it sends. The fixture builds a fresh page, fake host and request recorder per test, so
// nothing carries over except between rounds of a loop. parseUserConfig fills the table and the
// record list, which are expected to match row for row. Button clicks then put requests into
// requests.sent, answerSave plays the NVR's reply, and the host collects the messages the user
// would see.
class UserPage : public ::testing::Test {
 protected:
  UserPage() : page(2, nullptr, &host) {}
  QTableWidget* table() { return child<QTableWidget>(&page, "m_TableWidget"); }
  QString cell(int row, int col) {
    QTableWidgetItem* i = table()->item(row, col);
    return i ? i->text() : QStringLiteral("<none>");
  }
  QStringList rowTexts(int row) { return {cell(row, 0), cell(row, 1), cell(row, 2), cell(row, 3)}; }
  void select(int row) {
    table()->clearSelection();
    table()->selectRow(row);
  }
  // Must stay declared before page: members are built in this order and destroyed in reverse, and
  // page is given the address of host.
  FakeHost host;
  Requests requests;
  QSysCnfUserSetting page;
};

// The login states matter to the delete tests: 3 and 4 make rows 0 and 1 count as online, while
// ann's 0 leaves row 2 deletable. The nine ones in admin's LocalAuthority are what the rights
// dialog test counts.
const char* const kThreeUsers =
    "<UserConfig MaxUserNum=\"16\">"
    "<Account Username=\"admin\" Password=\"Admin123\" LoginStat=\"3\" Status=\"1\" Email=\"\" "
    "LocalAuthority=\"111111111\" RemoteAuthority=\"1111111111\"/>"
    "<Account Username=\"tom\" Password=\"Tom12345\" LoginStat=\"4\" Status=\"0\" Email=\"t@x.org\"/>"
    "<Account Username=\"ann\" Password=\"Ann12345\" LoginStat=\"0\" Status=\"1\" Email=\"a@x.org\"/>"
    "</UserConfig>";

}  // namespace

TEST_F(UserPage, FormHasItsColumnsAndHidesTheRightsButton) {
  EXPECT_EQ(page.objectName(), "QSysCnfUserSetting");
  QStringList headers;
  for (int c = 0; c < table()->columnCount(); ++c) headers << table()->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers, QStringList({"Serial Number", "User Name", "Status", "Usable"}));
  // A child of a window that is not shown is never visible, so without this the hidden-button
  // checks would pass whatever the page did.
  page.show();
  EXPECT_FALSE(child<QPushButton>(&page, "m_btnSetAuthority")->isVisible());
  page.setButtonsEnabled(true);
  EXPECT_FALSE(child<QPushButton>(&page, "m_btnSetAuthority")->isVisible());
  EXPECT_TRUE(child<QPushButton>(&page, "m_btnAddUser")->isVisible());
}

TEST_F(UserPage, AnswerFillsTableAndRecords) {
  page.parseUserConfig(kThreeUsers);
  ASSERT_EQ(table()->rowCount(), 3);
  // admin is the account the client logs in with.
  EXPECT_EQ(rowTexts(0), QStringList({"1", "admin", "Locate", "Enable"}));
  EXPECT_EQ(rowTexts(1), QStringList({"2", "tom", "NVR Locate", "Disable"}));
  EXPECT_EQ(rowTexts(2), QStringList({"3", "ann", "", "Enable"}));
  ASSERT_EQ(page.userList().size(), 3u);
  // The answer carried 3 for admin, but the record holds 5, the state that a rebuild of the table
  // shows as "Locate".
  EXPECT_EQ(userField(page.userList()[0]->LoginStat), "5");
  EXPECT_EQ(userField(page.userList()[0]->RemoteAuthority), "1111111111");
  EXPECT_EQ(userField(page.userList()[1]->Email), "t@x.org");
}

TEST_F(UserPage, AccountsThatAreLeftOut) {
  struct Case {
    const char* what;
    const char* answer;
    QStringList names;
  } cases[] = {
      {"a Default value drops the account, the next takes its number",
       "<U><A Username=\"a\"/><A Username=\"b\" Email=\"Default\"/><A Username=\"c\"/></U>",
       {"1 a", "2 c"}},
      {"a Default name", "<U><A Username=\"Default\"/><A Username=\"c\"/></U>", {"1 c"}},
      {"an account with text inside", "<U><A Username=\"a\">x</A><A Username=\"c\"/></U>", {"1 c"}},
      {"an account with an element inside", "<U><A Username=\"a\"><B/></A><A Username=\"c\"/></U>", {"1 c"}},
      {"blank text inside is no content", "<U><A Username=\"a\">  \n </A></U>", {"1 a"}},
      {"a name longer than the record holds",
       "<U><A Username=\"abcdefghijabcdefghijabcdefghij123\"/><A Username=\"c\"/></U>",
       {"1 c"}},
      {"no element at all", "", {}},
      {"not XML", "\xff\xfe<<", {}},
  };
  for (const Case& c : cases) {
    // Loading three accounts first makes each case prove that the old rows are replaced. Even the
    // empty and the non-XML answer must leave no row behind.
    page.parseUserConfig(kThreeUsers);
    page.parseUserConfig(c.answer);
    QStringList got;
    for (int r = 0; r < table()->rowCount(); ++r) got << cell(r, 0) + " " + cell(r, 1);
    EXPECT_EQ(got, c.names) << c.what;
    // The list must shrink together with the table. With a, b and c sent and b dropped, both hold
    // two entries and c is numbered 2.
    EXPECT_EQ(static_cast<int>(page.userList().size()), c.names.size()) << c.what;
  }
}

TEST_F(UserPage, MaxUserNumKeepsTheLastPositiveValue) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {{"0", 16}, {"-3", 16}, {"abc", 16}, {"24", 24}, {"0", 24}, {" 20x", 20}};
  // The cases share one page, so their order counts. "0" first leaves the initial 16, but after
  // "24" has been taken the same "0" leaves 24. " 20x" gives 20: leading blanks and trailing text
  // are tolerated as long as a positive number is found.
  for (const Case& c : cases) {
    page.parseUserConfig((std::string("<U MaxUserNum=\"") + c.value + "\"/>").c_str());
    EXPECT_EQ(page.maxUserNum(), c.expected) << c.value;
  }
}

TEST_F(UserPage, AnswerWithoutDeviceIsIgnored) {
  page.parseUserConfig(kThreeUsers);
  host.hasDevice = false;
  // This answer holds no account and a different limit, so handling any part of it would empty the
  // table or change 16 to 30.
  page.parseUserConfig("<U MaxUserNum=\"30\"/>");
  EXPECT_EQ(table()->rowCount(), 3);
  EXPECT_EQ(page.maxUserNum(), 16);
}

TEST_F(UserPage, NvrSentLoginStateFiveShowsOnlyAfterARebuild) {
  // While parsing, a received 5 gives an empty status, although the record keeps the 5.
  page.parseUserConfig("<U><A Username=\"x\" LoginStat=\"5\"/><A Username=\"y\" LoginStat=\"\"/></U>");
  EXPECT_EQ(cell(0, 2), "");
  EXPECT_EQ(cell(1, 2), "");
  TNVR_UserInfo more;
  clearUserInfo(more);
  setUserField(more.Username, "z");
  // Adding an account redraws the existing rows from their records too, which is when the stored 5
  // of row 0 turns into "Locate".
  page.addUserInfo(more);
  EXPECT_EQ(cell(0, 2), "Locate");
  EXPECT_EQ(cell(2, 0), "3");
}

TEST_F(UserPage, FirstRowCannotBeDeleted) {
  page.parseUserConfig(kThreeUsers);
  auto* del = child<QPushButton>(&page, "m_btnDeleteUser");
  auto* edit = child<QPushButton>(&page, "m_btnEditUser");
  // The signal is emitted by hand because selecting a row in code does not emit itemClicked.
  emit table()->itemClicked(table()->item(0, 2));
  EXPECT_FALSE(del->isEnabled());
  EXPECT_TRUE(edit->isEnabled());
  emit table()->itemClicked(table()->item(2, 1));
  EXPECT_TRUE(del->isEnabled());
  EXPECT_TRUE(edit->isEnabled());
  page.setButtonsEnabled(false);
  EXPECT_FALSE(del->isEnabled());
  EXPECT_FALSE(child<QPushButton>(&page, "m_btnAddUser")->isEnabled());
}

TEST_F(UserPage, DeleteRefusals) {
  page.parseUserConfig(kThreeUsers);
  struct Case {
    const char* what;
    int row;  // -1: nothing selected
    int handle;
    int result;
    QString message;
  } cases[] = {
      {"no row selected", -1, 7, 0, "Please select a user first!"},
      {"not logged in", 2, 0, 0, "Please Login Device First!"},
      {"failed login", 2, -5, 0, "Please Login Device First!"},
      {"the client's own account", 0, 7, 0, "Cannot delete online users!"},
      {"an account logged in at the NVR", 1, 7, 0, "Cannot delete online users!"},
      {"the NVR refuses", 2, 7, -1, "Delete User Fail"},
  };
  // Each round sets the result, login handle and selection anew, since all three outlast the
  // previous case.
  for (const Case& c : cases) {
    requests.sent.clear();
    requests.result = c.result;
    host.dev->loginHandle = c.handle;
    if (c.row < 0)
      table()->clearSelection();
    else
      select(c.row);
    click(&page, "m_btnDeleteUser");
    EXPECT_EQ(host.takeMessage(), c.message) << c.what;
    EXPECT_EQ(table()->rowCount(), 3) << c.what;
    // Only the case with a negative result gets past the page's own checks and reaches the request
    // layer; the others must be refused before anything is sent.
    EXPECT_EQ(requests.sent.size(), c.result < 0 ? 1u : 0u) << c.what;
  }
}

TEST_F(UserPage, DeleteSendsTheAccountAndTheNvrsAnswerDecides) {
  ShortDeadline deadline;
  struct Case {
    Nvr nvr;
    QString message;
    int rows;
  } cases[] = {{Nvr::Refuses, "Delete User Fail", 3},
               {Nvr::Silent, silentFailure("Delete User Fail"), 3},
               {Nvr::Takes, "", 2}};
  for (const Case& c : cases) {
    requests.sent.clear();
    // Reloaded every round so that each starts from three rows. The entities decode to the name
    // b&"q, which the request has to escape again.
    page.parseUserConfig(
        "<U><A Username=\"admin\"/><A Username=\"b&amp;&quot;q\" LoginStat=\"0\"/><A Username=\"c\"/></U>");
    select(1);
    click(&page, "m_btnDeleteUser");
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].kind, "set");
    EXPECT_EQ(requests.sent[0].code, 2530);
    EXPECT_EQ(requests.sent[0].channel, -1);
    EXPECT_EQ(requests.sent[0].text, lines({"<UserConfig>", "<Account", "OperationType=\"2\"",
                                            "Username=\"b&amp;&quot;q\"", "/>", "</UserConfig>"}));
    EXPECT_EQ(table()->rowCount(), 3) << "the row stays until the NVR has deleted the account";
    answerSave(2530, c.nvr);
    EXPECT_EQ(outcome(host, c.nvr), c.message);
    ASSERT_EQ(table()->rowCount(), c.rows);
    // The last row is c in every outcome: "3 c" when the account stays, "2 c" once it is deleted
    // and the rows are renumbered.
    EXPECT_EQ(cell(c.rows - 1, 0) + " " + cell(c.rows - 1, 1), QString::number(c.rows) + " c");
  }
}

TEST_F(UserPage, ChangeRequestEscapesEveryValue) {
  TNVR_UserInfo u;
  clearUserInfo(u);
  setUserField(u.Username, "a\"b<c>&");
  setUserField(u.Password, "Pw12345678");
  setUserField(u.Status, "1");
  setUserField(u.LoginStat, "2");
  // Written raw, this value would close the attribute and start a second element.
  setUserField(u.Email, "x\"/><Evil a=\"");
  const QByteArray text = QSysCnfUserSetting::changeRequest(1, u);
  EXPECT_EQ(text, lines({"<UserConfig>", "<Account", "OperationType=\"1\"", "Username=\"a&quot;b&lt;c&gt;&amp;\"",
                         "Password=\"Pw12345678\"", "Status=\"1\"", "LoginStat=\"2\"",
                         "Email=\"x&quot;/&gt;&lt;Evil a=&quot;\"", "LocalAuthority=\"\"", "RemoteAuthority=\"\"", "/>",
                         "</UserConfig>"}));
  // Parsing the text back shows that the escaping loses nothing: both values return unchanged and
  // Account has no child element.
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(text));
  const QDomElement acc = doc.documentElement().firstChildElement("Account");
  EXPECT_EQ(acc.attribute("Username"), "a\"b<c>&");
  EXPECT_EQ(acc.attribute("Email"), "x\"/><Evil a=\"");
  EXPECT_TRUE(acc.firstChildElement().isNull());
}

TEST_F(UserPage, ModifyAndAddChangeTheList) {
  page.parseUserConfig(kThreeUsers);
  TNVR_UserInfo u;
  clearUserInfo(u);
  setUserField(u.Username, "nobody");
  setUserField(u.Status, "0");
  // Accounts are matched by name, so an unknown name changes no record. The table is not redrawn
  // either.
  page.modifyUserInfo(u);
  EXPECT_EQ(cell(2, 3), "Enable");  // nothing changed, not even the table
  EXPECT_EQ(cell(0, 2), "Locate");

  // An edit writes LoginStat 2: the row's status becomes empty, also for
  // the client's own account.
  setUserField(u.Username, "admin");
  setUserField(u.LoginStat, "2");
  page.modifyUserInfo(u);
  EXPECT_EQ(rowTexts(0), QStringList({"1", "admin", "", "Disable"}));

  // The same u is used again, so Status "0" and LoginStat "2" carry over and explain the "Disable"
  // and the empty status of the new row.
  setUserField(u.Username, "ann");
  setUserField(u.Email, "second@x.org");
  // A name already in the list is accepted here, which gives two records called ann.
  page.addUserInfo(u);
  ASSERT_EQ(page.userList().size(), 4u);
  EXPECT_EQ(rowTexts(3), QStringList({"4", "ann", "", "Disable"}));
  // Delete acts on the first of the two, edit opens the dialog for each.
  select(3);
  click(&page, "m_btnDeleteUser");
  answerSave(2530, Nvr::Takes);
  ASSERT_EQ(page.userList().size(), 3u);
  // Row 3 was selected, yet the record that went is the first ann at index 2, so the second one
  // moves up into its place.
  EXPECT_EQ(userField(page.userList()[2]->Email), "second@x.org");
}

TEST_F(UserPage, EditAndAddOpenTheDialog) {
  page.parseUserConfig(kThreeUsers);
  // Edit and add share this one dialog, so opening it for one must undo what the other left
  // behind, such as the locked name field.
  QAddUserDlg* dlg = page.addUserDialog();
  select(1);
  click(&page, "m_btnEditUser");
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->mode(), 3);
  EXPECT_EQ(child<QLineEdit>(dlg, "m_lineEditUserName")->text(), "tom");
  EXPECT_FALSE(child<QLineEdit>(dlg, "m_lineEditUserName")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(dlg, "m_lineEditPassword")->echoMode(), QLineEdit::Password);
  // The confirmation is filled from the record as well, so both password fields start out equal
  // when an account is edited.
  EXPECT_EQ(child<QLineEdit>(dlg, "m_lineEditPswConfim")->text(), "Tom12345");
  dlg->hide();
  // Changes the limit after the dialog has already been used; the add that follows must pass on 8,
  // not the earlier 16.
  page.parseUserConfig("<U MaxUserNum=\"8\"/>");
  click(&page, "m_btnAddUser");
  EXPECT_EQ(dlg->mode(), 1);
  EXPECT_EQ(dlg->maxUsers(), 8);
  EXPECT_EQ(child<QLineEdit>(dlg, "m_lineEditUserName")->text(), "");
  EXPECT_TRUE(child<QLineEdit>(dlg, "m_lineEditUserName")->isEnabled());
  EXPECT_EQ(child<QComboBox>(dlg, "m_cbxUsable")->currentText(), "Disable");
  dlg->hide();
}

TEST_F(UserPage, RightsDialogKeepsItsRecordAcrossANewAnswer) {
  page.parseUserConfig(kThreeUsers);
  QAuthorityUserDlg* dlg = page.authorityDialog();
  dlg->setUserInfo(page.userList()[0]);
  page.parseUserConfig("<U/>");  // the list is gone, the dialog's record is not
  // Reads the record only after the page has dropped its list, so the dialog must not depend on
  // the page to keep the record alive.
  dlg->loadAuthority();
  int checked = 0;
  for (QCheckBox* b : dlg->localBoxes()) checked += b->isChecked();
  // One box for each 1 in admin's LocalAuthority "111111111".
  EXPECT_EQ(checked, 9);
}
