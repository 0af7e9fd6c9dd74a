// The account page: the list an answer fills, the rows a click copies into
// the fields, the refusals of add, delete and modify, and the whole
// UserConfig document each change sends.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "dialog_support.h"
#include "mainwindow/translators.h"
#include "remotecfg/sy_pages.h"
#include "sy_account_widget.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

const char* const kList =
    R"(<UserConfig><Account Username="admin" Password="a1" Group="Administrator" Status="Enable"/>)"
    R"(<Account Username="op" Password="o1" Group="Operator" Status="Disable"/>)"
    R"(<Account Username="Bob" Password="b1" Group="Guest" Status="enable"/></UserConfig>)";

QString acc(const char* u, const char* p, const char* g, const char* s) {
  return QString("\r\n<Account\r\nUsername=\"%1\"\r\nPassword=\"%2\"\r\nGroup=\"%3\"\r\nStatus=\"%4\"\r\n/>")
      .arg(u, p, g, s);
}

class AccountPage : public ::testing::Test {
 protected:
  void SetUp() override {
    dev = record(0, 3, "CAM3");
    page = std::make_unique<SY_Account_Widget>(dev.get(), nullptr);
    auto& s = RemoteCfgRequest::sdk();
    s.localSet = [this](int, int code, const char* text, int ch) {
      sent << QString("set %1 ch%2").arg(code).arg(ch);
      texts << QString::fromUtf8(text);
      return result;
    };
    page->onRefreshUI(kList, 206);
  }
  void TearDown() override { RemoteCfgRequest::resetSdk(); }
  // Clicks Save, answers the save as the device would (result), and returns
  // what the page showed.
  QString save(int result = 0) {
    return rcsave::messagesOf([this] { page->saveButton()->click(); }, page.get(), result);
  }
  int rowOf(const QString& user) const {
    for (int r = 0; r < page->model()->rowCount(); ++r)
      if (page->model()->item(r, 0)->text() == user) return r;
    return -1;
  }
  void clickRow(int row) { page->on_DevtableView_Clicked(page->model()->index(row, 1)); }
  void fill(const char* user, const char* pw, const char* confirm, int group, int status) {
    page->userField()->setText(user);
    page->passwordField()->setText(pw);
    page->confirmField()->setText(confirm);
    page->groupBox()->setCurrentIndex(group);
    page->statusBox()->setCurrentIndex(status);
  }
  QStringList rows() const {
    QStringList out;
    for (int r = 0; r < page->model()->rowCount(); ++r)
      out << page->model()->item(r, 0)->text() + "/" + page->model()->item(r, 1)->text() + "/" +
                 page->model()->item(r, 2)->text();
    return out;
  }
  DevInfoPtr dev;
  std::unique_ptr<SY_Account_Widget> page;
  QStringList sent, texts;
  int result = 0;
};

}  // namespace

TEST_F(AccountPage, AnswerFillsTableAndList) {
  EXPECT_EQ(rows(), QStringList({"admin/Administrator/Enable", "op/Operator/Disable", "Bob//Disable"}));
  EXPECT_EQ(page->accounts().keys(), QStringList({"Bob", "admin", "op"}));
  EXPECT_EQ(page->accounts().value("Bob").group, "Guest");
  // Another root, or no XML, leaves both empty.
  for (const char* bad : {"<Users/>", "<UserConfig><Account"}) {
    page->onRefreshUI(kList, 206);
    page->onRefreshUI(bad, 206);
    EXPECT_EQ(page->model()->rowCount(), 0) << bad;
    EXPECT_TRUE(page->accounts().isEmpty()) << bad;
  }
  Requests rq;
  page->setChannel(4);
  page->setDevice(dev.get());
  EXPECT_EQ(rq.lines, QStringList({"get 203 ch4"}));
}

// In every language of the program's catalogues the list names the groups
// and states as the boxes below it do (the Chinese screens showed
// "Administrator" above a box saying 管理员).
TEST_F(AccountPage, TheListSpeaksTheLanguageOfTheBoxesBelowIt) {
  for (int language = 0; !translationFilesFor(language).isEmpty(); ++language) {
    const QString catalogue = translationFilesFor(language).first();
    SCOPED_TRACE(catalogue.toStdString());
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(KALMORA_BIN_DIR "/translations/") + catalogue + ".qm"));
    QCoreApplication::installTranslator(&translator);
    SY_Account_Widget translated(dev.get(), nullptr);
    translated.onRefreshUI(kList, 206);
    ASSERT_EQ(translated.model()->rowCount(), 3);
    const struct {
      const char* user;
      int group, status;  // the boxes' entries the row shows
    } rows[] = {{"admin", 0, 1}, {"op", 1, 0}};
    for (const auto& r : rows) {
      int row = -1;
      for (int i = 0; i < translated.model()->rowCount(); ++i)
        if (translated.model()->item(i, 0)->text() == r.user) row = i;
      ASSERT_GE(row, 0) << r.user;
      EXPECT_EQ(translated.model()->item(row, 1)->text(), translated.groupBox()->itemText(r.group)) << r.user;
      EXPECT_EQ(translated.model()->item(row, 2)->text(), translated.statusBox()->itemText(r.status)) << r.user;
    }
    const QString shots = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
      translated.resize(700, 560);
      translated.grab().save(shots + QStringLiteral("/account_page_%1.png").arg(catalogue));
    }
    if (catalogue == "kalmora_zh") {
      EXPECT_EQ(translated.model()->item(0, 1)->text() + translated.model()->item(1, 1)->text(),
                QString::fromUtf8("管理员操作员"));
      EXPECT_EQ(translated.model()->item(0, 2)->text(), QString::fromUtf8("启用"));
    }
    QCoreApplication::removeTranslator(&translator);
  }
}

TEST_F(AccountPage, RowClicksFillTheFieldsInDeleteAndModifyMode) {
  clickRow(1);
  EXPECT_EQ(page->userField()->text(), "") << "add mode fills nothing";
  page->deleteButton()->click();
  EXPECT_FALSE(page->userField()->isEnabled());
  EXPECT_FALSE(page->statusBox()->isEnabled());
  clickRow(1);
  EXPECT_EQ(page->userField()->text(), "op");
  EXPECT_EQ(page->passwordField()->text(), "o1");
  EXPECT_EQ(page->confirmField()->text(), "o1");
  EXPECT_EQ(page->groupBox()->currentText(), "Operator");
  EXPECT_EQ(page->statusBox()->currentText(), "Disable");
  page->modifyButton()->click();
  EXPECT_FALSE(page->userField()->isEnabled());
  EXPECT_TRUE(page->passwordField()->isEnabled());
  clickRow(0);
  EXPECT_EQ(page->userField()->text(), "admin");
  EXPECT_EQ(page->groupBox()->currentIndex(), 0);
  page->addButton()->click();
  EXPECT_TRUE(page->userField()->isEnabled());
  EXPECT_EQ(page->userField()->text(), "");
  EXPECT_EQ(page->passwordField()->text(), "");
}

TEST_F(AccountPage, RefusalsSendNothing) {
  struct Case {
    int mode;  // 0 add, 1 delete, 2 modify
    const char *user, *pw, *confirm;
    int group, status;
    const char* text;
  } cases[] = {
      {0, "new", "", "", 0, 0, "The information added to the user is incomplete, please confirm!"},
      {0, "new", "x1", "x2", 0, 0, "The input user password is not consistent, please confirm!"},
      {0, "op", "x1", "x1", 0, 0, "The added user has already existed, please confirm!"},
      {1, "ghost", "", "", 0, 0, "Please select the user to delete!"},
      {1, "admin", "", "", 0, 0, "Cannot delete your own user, please confirm!"},
      {2, "", "x", "x", 0, 1, "Please select the user to edit!"},
      {2, "op", "", "x", 0, 1, "The information modifyed to the user is incomplete, please confirm!"},
      {2, "op", "x", "y", 0, 1, "The input user password is not consistent, please confirm!"},
      {2, "OP", "x", "x", 0, 1, "User does not exist, please confirm!"},
      {2, "admin", "x", "x", 1, 1, "Can't modify user [User Group] and [User Status], please confirm!"},
      {2, "admin", "x", "x", 0, 0, "Can't modify user [User Group] and [User Status], please confirm!"},
  };
  for (const Case& c : cases) {
    page->onRefreshUI(kList, 206);
    QRadioButton* mode[] = {page->addButton(), page->deleteButton(), page->modifyButton()};
    mode[c.mode]->click();
    fill(c.user, c.pw, c.confirm, c.group, c.status);
    EXPECT_EQ(save(), QString("Error|") + c.text) << c.text;
    EXPECT_TRUE(sent.isEmpty()) << c.text;
    EXPECT_EQ(page->userField()->text(), c.user) << "the fields stay";
  }
  // A password of 16 characters whose UTF-8 form does not fit the device's
  // 31-byte field.
  page->addButton()->click();
  const QString longPw = QString::fromUtf8("\xe5\xaf\x86\xe7\xa0\x81").repeated(8);  // 16 characters, 48 bytes
  fill("new", "", "", 0, 0);
  page->passwordField()->setText(longPw);
  page->confirmField()->setText(longPw);
  EXPECT_EQ(save(), "Error|The user name or password is too long, please confirm!");
  EXPECT_TRUE(sent.isEmpty());
}

TEST_F(AccountPage, ChangesSendTheWholeList) {
  const QString head = "<UserConfig>", tail = "\r\n</UserConfig>";
  // Add: the list in key order, then the new account; a name that differs
  // only in case is a new user.
  fill("ADMIN", "p\"w&<", "p\"w&<", 2, 1);
  EXPECT_EQ(save(), "Success|Configuration successe");
  EXPECT_EQ(sent, QStringList({"set 223 ch-1"}));
  EXPECT_EQ(texts.value(0), head + acc("Bob", "b1", "Guest", "enable") + acc("admin", "a1", "Administrator", "Enable") +
                                acc("op", "o1", "Operator", "Disable") +
                                acc("ADMIN", "p&quot;w&amp;&lt;", "Viewer", "Enable") + tail);
  EXPECT_FALSE(page->accounts().contains("ADMIN")) << "the list is the device's: read again after the save";
  page->onRefreshUI(texts.value(0), 206);  // the list the device now holds
  ASSERT_TRUE(page->accounts().contains("ADMIN"));
  // Delete: the list without the account; the table waits for the device.
  page->deleteButton()->click();
  clickRow(rowOf("op"));
  EXPECT_EQ(save(), "Success|Configuration successe");
  EXPECT_EQ(texts.value(1), head + acc("ADMIN", "p&quot;w&amp;&lt;", "Viewer", "Enable") + acc("Bob", "b1", "Guest", "enable") +
                                acc("admin", "a1", "Administrator", "Enable") + tail);
  EXPECT_EQ(page->model()->rowCount(), 4);
  // Modify admin with its own group, enabled: the whole list with the change.
  page->modifyButton()->click();
  clickRow(rowOf("admin"));
  page->passwordField()->setText("n2");
  page->confirmField()->setText("n2");
  result = -1;  // not sent
  EXPECT_EQ(save(), "Error|Configuration failure");
  EXPECT_TRUE(texts.value(2).contains(acc("admin", "n2", "Administrator", "Enable"))) << texts.value(2).toStdString();
  EXPECT_EQ(page->accounts().value("admin").password, "a1") << "a failed change leaves the list as read";
  // Sent, but refused by the device: reported as its refusal, nothing changes.
  result = 0;
  EXPECT_EQ(save(-1), "Error|Configuration failure\nThe device refused the settings (error -1).");
  EXPECT_EQ(page->accounts().value("admin").password, "a1");
  // An add that fails does not extend the list.
  page->addButton()->click();
  fill("late", "l1", "l1", 1, 1);
  result = -1;
  EXPECT_EQ(save(), "Error|Configuration failure");
  EXPECT_FALSE(page->accounts().contains("late"));
  // An empty list: an add sends the new account alone.
  result = 0;
  page->onRefreshUI("<UserConfig/>", 206);
  fill("solo", "s1", "s1", 0, 1);
  EXPECT_EQ(save(), "Success|Configuration successe");
  EXPECT_EQ(texts.last(), head + acc("solo", "s1", "Administrator", "Enable") + tail);
}

// An answer that is no UserConfig list (a refusal, a damaged text) is no
// list: Add, Edit and Delete send nothing, so the device keeps its accounts.
TEST_F(AccountPage, NoChangeWithoutAListRead) {
  // A camera keeps one account per name: a list naming one twice is garbled
  // (the page's list, by name, would drop one of the two on the next save).
  const char* const twice =
      R"(<UserConfig><Account Username="admin" Password="a1" Group="Administrator" Status="Enable"/>)"
      R"(<Account Username="op" Password="o1" Group="Operator" Status="Enable"/>)"
      R"(<Account Username="op" Password="o2" Group="Viewer" Status="Disable"/></UserConfig>)";
  for (const char* answer : {"<RESPONSE_PARAM Result=\"-1\"/>", "<UserConfig><Account Username=\"adm", "", twice}) {
    page->onRefreshUI(answer, 206);
    EXPECT_FALSE(page->listRead()) << answer;
    EXPECT_FALSE(page->acceptsAnswer(answer, 206)) << answer;
    for (QRadioButton* mode : {page->addButton(), page->deleteButton(), page->modifyButton()}) {
      mode->click();
      fill("guest2", "g2", "g2", 1, 1);
      sent.clear();
      EXPECT_EQ(save(), "Error|The account list has not been read from the device, so nothing was changed.");
      EXPECT_TRUE(sent.isEmpty()) << answer;
    }
  }
  EXPECT_TRUE(page->acceptsAnswer(kList, 206));
  // Names differing in letter case are two users.
  const char* const cases = R"(<UserConfig><Account Username="op" Password="o1" Group="Operator" Status="Enable"/>)"
                            R"(<Account Username="Op" Password="o2" Group="Viewer" Status="Enable"/></UserConfig>)";
  EXPECT_TRUE(page->acceptsAnswer(cases, 206));
  page->onRefreshUI(cases, 206);
  EXPECT_TRUE(page->listRead());
  EXPECT_EQ(page->accounts().size(), 2);
}

// In the dialog: a change's outcome (SET 223) makes it ask for the list again.
TEST(AccountPageInDialog, AfterAChangeTheListIsAskedAgain) {
  RemoteConfigSetting::setFactoryModeReader([] { return false; });
  DevInfoPtr d = record(0, 21, "CAM21");
  DeviceCapabilityCache::getInstance()->update(d.get(), capAnswer(""));
  registerSystemConfigPages();
  {
    Requests rq;
    RemoteConfigSetting dlg(nullptr, d.get(), -1);
    dlg.init(d.get(), -1);
    auto* page = qobject_cast<SY_Account_Widget*>(dlg.page(500));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(dlg.selectPage(500));
    dlg.onDeviceResponse(d.get(), kList, packed(203));
    EXPECT_EQ(dlg.shownPage(), page);
    EXPECT_EQ(page->model()->rowCount(), 3);
    rq.lines.clear();
    page->onSaveOutcome(223, true);
    EXPECT_EQ(rq.lines, QStringList({"get 203 ch-1"}));
    // The list read again names a user twice: the page is not shown with
    // it, the wait page says the settings could not be read.
    dlg.onDeviceResponse(d.get(),
                         R"(<UserConfig><Account Username="admin" Password="a1" Group="Administrator" Status="Enable"/>)"
                         R"(<Account Username="admin" Password="x" Group="Viewer" Status="Enable"/></UserConfig>)",
                         packed(203));
    EXPECT_NE(dlg.shownPage(), page);
    ASSERT_NE(dlg.waitPage(), nullptr);
    EXPECT_TRUE(dlg.waitPage()->failureShown());
    EXPECT_TRUE(dlg.waitPage()->waitText().contains("could not be understood")) << dlg.waitPage()->waitText().toStdString();
  }
  RemoteConfigSetting::clearPageFactories();
  RemoteConfigSetting::setFactoryModeReader(nullptr);
  DeviceCapabilityCache::getInstance()->handleMap.clear();
}
