// The pages the dialog does not create: DDNS, ADSL (and the FTP and SMTP
// placeholders), PPTP and platform access. Each from the store's values to
// its controls, and its SET text, refusals and result boxes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "device/device_host.h"
#include "nw_adsl_widget.h"
#include "nw_ddns_widget.h"
#include "nw_platform_join_widget.h"
#include "nw_pptp_widget.h"
#include "nw_test_support.h"
#include "save_answer.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

// Supplies just a device record and an empty store. The tests build the pages themselves, because
// these pages read the store in their constructor and the moment of the parse decides what a new
// page shows.
class MorePages : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteCfgData::getInstance()->clear();
    dev = rct::record(0, 12, "CAM12");
  }
  void TearDown() override { RemoteCfgData::getInstance()->clear(); }
  DevInfoPtr dev;
};

// Providers are separated by semicolons and their fields by commas, with the server in the fourth
// field. The Server attribute names the second provider, which lets the tests tell the stored
// server from the first one in the list.
const char* const kDdns =
    R"(<DDNSConfig Enable="1" Server="members.two.example" Domain="cam.example" Username="u1" Password="p1" )"
    R"(FreshInterval="659" DdnsTypeList="One,x,y,one.example;Two,x,y,members.two.example;Three,x,y,z"/>)";

}  // namespace

TEST_F(MorePages, DdnsFromTheStore) {
  parse(kDdns, 311);
  // Built after the parse and not refreshed, so the checks that follow show what the constructor
  // alone takes from the store.
  NW_DDNS_Widget page(dev.get(), nullptr);
  EXPECT_EQ(page.startBox()->currentIndex(), 1);
  EXPECT_EQ(page.providerBox()->count(), 2) << "only the first two entries";
  EXPECT_EQ(page.serverEdit()->text(), "one.example") << "the server field starts with provider 1's";
  EXPECT_EQ(page.domainEdit()->text(), "cam.example");
  EXPECT_EQ(page.intervalBox()->currentText(), "10 minutes") << "659 / 60 is 10";
  EXPECT_EQ(page.passwordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page.confirmEdit()->text(), "p1");
  for (QWidget* w : page.followers()) EXPECT_TRUE(w->isEnabled());
  // A refresh lists the providers once and shows the one whose server the device uses.
  page.onRefreshUI();
  EXPECT_EQ(page.providerBox()->count(), 2);
  // "Two" is selected because its server, members.two.example, equals the stored Server.
  EXPECT_EQ(page.providerBox()->currentText(), "Two");
  // Choosing a provider by hand can switch DDNS on or off, so a refresh that moves the selection
  // must not set off that rule.
  EXPECT_EQ(page.startBox()->currentIndex(), 1) << "the refresh is not a provider choice";

  // The stored seconds become whole minutes: 1800 / 60 is 30 and selects item 3, 7200 / 60 is 120
  // and selects item 7. Less than a minute, or text that is no number, falls to the first item.
  const struct {
    const char* interval;
    int index;
  } intervals[] = {{"61", 0}, {"0", 0}, {"59", 0}, {"x", 0}, {"7200", 7}, {"1800", 3}};
  for (const auto& c : intervals) {
    parse(QString(R"(<DDNSConfig Domain="d" FreshInterval="%1"/>)").arg(c.interval).toUtf8().constData(), 311);
    // A new page for each value, since the constructor is what turns the stored interval into a
    // selection.
    NW_DDNS_Widget p(dev.get(), nullptr);
    EXPECT_EQ(p.intervalBox()->currentIndex(), c.index) << c.interval;
  }
}

TEST_F(MorePages, DdnsProvidersAndStartUp) {
  // The first entry has three fields: the second becomes provider 2 and the server starts empty.
  parse(R"(<DDNSConfig Enable="0" Domain="d" FreshInterval="60" DdnsTypeList="A,b,c;Bee,x,y,bee.example"/>)", 311);
  NW_DDNS_Widget page(dev.get(), nullptr);
  // "A,b,c" has no fourth field and so no server. It is left out of the list, and Bee is the sole
  // choice.
  EXPECT_EQ(page.providerBox()->count(), 1);
  EXPECT_EQ(page.serverEdit()->text(), "");
  EXPECT_EQ(page.startBox()->currentIndex(), 0);
  for (QWidget* w : page.followers()) EXPECT_FALSE(w->isEnabled());
  // The start box governs its followers directly, with no refresh in between.
  page.startBox()->setCurrentIndex(1);
  for (QWidget* w : page.followers()) EXPECT_TRUE(w->isEnabled());

  parse(kDdns, 311);
  NW_DDNS_Widget two(dev.get(), nullptr);
  // Picking a provider by hand copies its server into the server edit.
  two.providerBox()->setCurrentIndex(1);
  EXPECT_EQ(two.serverEdit()->text(), "members.two.example");
  EXPECT_EQ(two.startBox()->currentIndex(), 1);
  two.providerBox()->setCurrentIndex(0);  // the first provider switches DDNS off
  EXPECT_EQ(two.serverEdit()->text(), "one.example");
  EXPECT_EQ(two.startBox()->currentIndex(), 0);
  // Switching off through the provider choice also disables the fields, just as the start box
  // does.
  EXPECT_FALSE(two.domainEdit()->isEnabled());
}

TEST_F(MorePages, DdnsSave) {
  parse(kDdns, 311);
  NW_DDNS_Widget page(dev.get(), nullptr);
  // Item 7 stands for 120 minutes and must go out as 7200 seconds.
  page.intervalBox()->setCurrentIndex(7);
  page.accountEdit()->setText("a\"b");
  page.confirmEdit()->setText("other");  // not compared
  // Set up before setDevice(), so entry 0 of the texts belongs to the read and the first save is
  // entry 1.
  Sent sent;
  page.setDevice(dev.get());
  // The device's answer is given inside boxOf(), as the success box is shown only when it arrives.
  EXPECT_EQ(boxOf([&] {
    page.saveButton()->click();
    rcsave::answer(&page);
  }),
            "success|Configuration success");
  EXPECT_EQ(sent.lines, QStringList({"get 311 ch-1", "set 331 ch-1"}));
  // The server is provider 1's and not the stored one, because this page was not refreshed after
  // construction. The provider list goes back whole, including the third entry that the page does
  // not offer.
  EXPECT_EQ(sent.texts.value(1),
            "<DDNSConfig\nEnable=\"1\"\nServer=\"one.example\"\nDomain=\"cam.example\"\nUsername=\"a&quot;b\"\n"
            "Password=\"p1\"\nFreshInterval=\"7200\"\n"
            "DdnsTypeList=\"One,x,y,one.example;Two,x,y,members.two.example;Three,x,y,z\"\n/>");
  // From here the send fails at once, so the failure box comes with the click and no answer is
  // needed.
  sent.result = -1;
  page.startBox()->setCurrentIndex(0);
  EXPECT_EQ(boxOf([&] { page.saveButton()->click(); }), "Error|Configuration failure");
  EXPECT_TRUE(sent.texts.value(2).startsWith("<DDNSConfig\nEnable=\"0\"\n"));
}

TEST_F(MorePages, AdslFromTheNetworkAnswerAndSave) {
  // The account settings are nested in the larger network answer here, under code 300. Further
  // down the same element arrives as a root of its own under 310.
  parse(R"(<NetworkConfig><ADSLConfig Enable="0" Username="dsl" Password="pw"/></NetworkConfig>)", 300);
  NW_ADSL_Widget page(dev.get(), nullptr);
  EXPECT_EQ(page.startBox()->currentIndex(), 0);
  EXPECT_FALSE(page.accountEdit()->isEnabled());
  EXPECT_EQ(page.accountEdit()->text(), "dsl");
  EXPECT_EQ(page.confirmEdit()->text(), "pw");
  EXPECT_EQ(page.passwordEdit()->maxLength(), 31);
  page.startBox()->setCurrentIndex(1);
  EXPECT_TRUE(page.passwordEdit()->isEnabled());

  Sent sent;
  page.setDevice(dev.get());
  // One letter differs from the stored "pw", which is enough for the page to refuse.
  page.confirmEdit()->setText("px");
  EXPECT_EQ(boxOf([&] { page.saveButton()->click(); }), "Error|Two cipher inconsistencies");
  EXPECT_EQ(sent.lines, QStringList({"get 310 ch-1"})) << "nothing sent";
  // Two empty passwords are equal, so the check lets them pass and an empty Password is sent.
  page.passwordEdit()->clear();
  page.confirmEdit()->clear();
  EXPECT_EQ(boxOf([&] {
    page.saveButton()->click();
    rcsave::answer(&page);
  }),
            "Success|Configuration success");
  // The refused attempt left no entry, so this save is entry 1, right after the read.
  EXPECT_EQ(sent.texts.value(1), "<ADSLConfig\nEnable=\"1\"\nUsername=\"dsl\"\nPassword=\"\"\n/>");
  // The page's own answer (310) fills the store as the network answer does;
  // another root changes nothing.
  parse(R"(<ADSLConfig Enable="0" Username="own" Password="o"/>)", 310);
  // The root is LANConfig, so neither its Enable="1" nor its user name may reach the page. The
  // refresh still shows "own" and off.
  parse(R"(<LANConfig Enable="1" Username="lan"/>)", 310);
  page.onRefreshUI();
  EXPECT_EQ(page.accountEdit()->text(), "own");
  EXPECT_EQ(page.startBox()->currentIndex(), 0);
  // The refresh follows the store.
  parse(R"(<NetworkConfig><ADSLConfig Enable="1" Username="x&amp;y" Password="q"/></NetworkConfig>)", 300);
  page.onRefreshUI();
  // The stored entity is shown as a plain ampersand, and the save below escapes it again.
  EXPECT_EQ(page.accountEdit()->text(), "x&y");
  sent.result = -1;
  EXPECT_EQ(boxOf([&] { page.saveButton()->click(); }), "Error|Configuration failure");
  EXPECT_EQ(sent.texts.value(2), "<ADSLConfig\nEnable=\"1\"\nUsername=\"x&amp;y\"\nPassword=\"q\"\n/>");

  NW_FTP_Widget ftp(dev.get(), nullptr);
  NW_SMTP_Widget smtp(dev.get(), nullptr);
  // These two pages show nothing but a label with their class name.
  EXPECT_EQ(ftp.findChild<QLabel*>()->text(), "NW_FTP_Widget");
  EXPECT_EQ(smtp.findChild<QLabel*>()->text(), "NW_SMTP_Widget");
}

TEST_F(MorePages, PptpFromTheStoreAndSave) {
  {
    // Scoped on its own so that it sees the empty store. It shows the defaults, with login on and
    // an MTU of 1460.
    NW_PPTP_Widget fresh(dev.get(), nullptr);  // nothing parsed yet: on
    EXPECT_EQ(fresh.loginBox()->currentIndex(), 1);
    EXPECT_TRUE(fresh.serverEdit()->isEnabled());
    EXPECT_EQ(fresh.mtuEdit()->text(), "1460");
    EXPECT_EQ(fresh.serverEdit()->text(), "");
  }
  parse(R"(<PPTPConfig Enable="0" Server="vpn.example" Username="v" Password="w" MTU="1400"/>)", 314);
  NW_PPTP_Widget page(dev.get(), nullptr);
  EXPECT_EQ(page.loginBox()->currentIndex(), 0);
  EXPECT_FALSE(page.mtuEdit()->isEnabled());
  page.onRefreshUI();
  EXPECT_EQ(page.serverEdit()->text(), "vpn.example");
  EXPECT_EQ(page.mtuEdit()->text(), "1400");
  // Without Server or MTU the store keeps the values.
  parse(R"(<PPTPConfig Enable="1" Server="other"/>)", 314);
  page.onRefreshUI();
  // The last answer had no MTU, so its Enable="1" was ignored along with its server, and login
  // stays off.
  EXPECT_EQ(page.loginBox()->currentIndex(), 0);
  Sent sent;
  page.setDevice(dev.get());
  page.mtuEdit()->setText("abc");  // goes out as typed, even from a disabled edit
  EXPECT_EQ(boxOf([&] {
    page.saveButton()->click();
    rcsave::answer(&page);
  }),
            "Successe|Configuration successe");
  // The save the camera took is read back, so the page shows what it holds.
  EXPECT_EQ(sent.lines, QStringList({"get 314 ch-1", "set 314 ch-1", "get 314 ch-1"}));
  EXPECT_EQ(sent.texts.value(1),
            "<PPTPConfig\nEnable=\"0\"\nServer=\"vpn.example\"\nUsername=\"v\"\nPassword=\"w\"\nMTU=\"abc\"\n/>");
}

// Follows the page from its built-in values, through its first save and its input rules, to
// answers that replace those values.
TEST_F(MorePages, PlatformAccess) {
  NW_PlatformJoin_Widget page(dev.get(), nullptr);
  EXPECT_EQ(page.loginBox()->currentIndex(), 0);
  EXPECT_TRUE(page.serverEdit()->isEnabled()) << "a new page shows Disable with every field on";
  // The page has no Enable value of its own yet, but the save below sends 0, as the login box
  // shows.
  EXPECT_EQ(page.enableValue(), "");
  EXPECT_EQ(page.passwordEdit()->text(), QString::fromStdString(defaultDevicePassword()));
  EXPECT_EQ(page.passwordEdit()->echoMode(), QLineEdit::Password);
  Sent sent;
  page.setDevice(dev.get());
  EXPECT_EQ(boxOf([&] {
    page.saveButton()->click();
    rcsave::answer(&page);
  }),
            "Successe|Configuration successe");
  EXPECT_EQ(sent.lines, QStringList({"get 650 ch-1", "set 670 ch-1"}));
  // The password is taken from defaultDevicePassword() and not spelled out, so the expected text
  // follows whatever that function returns.
  EXPECT_EQ(sent.texts.value(1),
            QString("<PlatformConfig>\n<OndrixConfig\nEnable=\"0\"\nServer=\"192.168.0.1\"\nPort=\"10001\"\n"
                    "Username=\"user\"\nPassword=\"%1\"\n/></PlatformConfig>")
                .arg(QString::fromStdString(defaultDevicePassword())));

  // The validators keep letters out of the address and port; the label's range is not enforced.
  int pos = 0;
  // validate() takes the text and position by reference, so both have to be variables. Invalid
  // means that the edit rejects the input as it is typed.
  QString typed = "1a";
  EXPECT_EQ(page.portEdit()->validator()->validate(typed, pos), QValidator::Invalid);
  typed = "0123";
  // A leading zero is rejected at once.
  EXPECT_EQ(page.portEdit()->validator()->validate(typed, pos), QValidator::Invalid);
  typed = "99999";
  // 99999 is accepted although it is above 65535, the highest port there is: the validator looks
  // at the form of the number and not at its size.
  EXPECT_EQ(page.portEdit()->validator()->validate(typed, pos), QValidator::Acceptable);
  typed = "192.168.x";
  EXPECT_EQ(page.serverEdit()->validator()->validate(typed, pos), QValidator::Invalid);

  // The last OndrixConfig wins; an empty Enable counts as on.
  parse(R"(<PlatformConfig><OndrixConfig Enable="0" Server="1.1.1.1"/><OndrixConfig Server="not-an-ip" Port="7" )"
        R"(Username="p" Password="s"/></PlatformConfig>)",
        650);
  page.onRefreshUI();
  // Enable is missing from the second entry and counts as on; the 0 of the first entry does not
  // carry over.
  EXPECT_EQ(page.loginBox()->currentIndex(), 1);
  // A validator restrains typing but not setText(), so an address from the device appears even
  // when a user could not enter it.
  EXPECT_EQ(page.serverEdit()->text(), "not-an-ip");
  // Drops the earlier entries, so the next save is found at index 0.
  sent.clear();
  sent.result = -1;
  EXPECT_EQ(boxOf([&] { page.saveButton()->click(); }), "Error|Configuration failure");
  EXPECT_TRUE(sent.texts.value(0).contains("Enable=\"1\"\nServer=\"not-an-ip\"\nPort=\"7\""));
  parse(R"(<PlatformConfig><OndrixConfig Enable="0" Server="2.2.2.2"/></PlatformConfig>)", 650);
  page.onRefreshUI();
  EXPECT_EQ(page.loginBox()->currentIndex(), 0);
  // Disable from an answer switches the fields off, unlike the new page above, which showed
  // Disable with its fields on.
  EXPECT_FALSE(page.portEdit()->isEnabled());
}

// Each page's save is judged by the device's answer to its SET: success
// only once the device took it, a refusal or no answer is a failure.
TEST_F(MorePages, TheDevicesAnswerDecidesTheSave) {
  // Gives the DDNS page stored settings to save. The other three pages start from their own
  // defaults.
  parse(kDdns, 311);
  NW_DDNS_Widget ddns(dev.get(), nullptr);
  NW_ADSL_Widget adsl(dev.get(), nullptr);
  NW_PPTP_Widget pptp(dev.get(), nullptr);
  NW_PlatformJoin_Widget platform(dev.get(), nullptr);
  // The success texts differ in title and spelling from page to page, so each row carries its own.
  const struct {
    RemoteCfg_Widget* page;
    QAbstractButton* save;
    int code;
    const char* success;
    bool readThrough;  // the page read its settings through its exchange: a taken save reads them back
  } pages[] = {{&ddns, ddns.saveButton(), 331, "success|Configuration success", false},
               {&adsl, adsl.saveButton(), 330, "Success|Configuration success", false},
               {&pptp, pptp.saveButton(), 314, "Successe|Configuration successe", true},
               {&platform, platform.saveButton(), 670, "Successe|Configuration successe", false}};
  for (const auto& p : pages) {
    Sent sent;
    // Sends a read whose entry is cleared before each round, so the lists compared below hold only
    // what the save causes.
    p.page->setDevice(dev.get());
    // Takes the save through each ending in kSaveEnds. An entry without a failure text is the
    // successful one, and there the page's own success box is expected.
    for (const SaveEnd& e : kSaveEnds) {
      sent.clear();
      EXPECT_EQ(saveEnding(p.page, p.save, sent, p.code, e),
                e.failure ? QString("Error|") + e.failure : QString(p.success))
          << p.code << " " << e.name;
      QStringList want{QString("set %1 ch-1").arg(p.code)};
      // A save the camera took is followed by a read with the same code, as on the PPTP page: "set
      // 314", then "get 314".
      if (p.readThrough && !e.failure) want << QString("get %1 ch-1").arg(p.code);  // refused: nothing read back
      EXPECT_EQ(sent.lines, want) << p.code << " " << e.name;
    }
  }
}
