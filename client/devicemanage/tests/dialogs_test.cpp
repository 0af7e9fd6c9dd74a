// The dialogs' validators, checks and texts as tables: the network settings
// dialog of one device, the batch dialog's OK checks and start values, the
// add and edit dialogs' forms and protocol switches, the count-down.
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "devicemanage/add_client_dev_dlg.h"
#include "devicemanage/count_down_dlg.h"
#include "devicemanage/edit_client_dev_dlg.h"
#include "devicemanage/modify_all_ip_dlg.h"
#include "devicemanage/modify_net_info_dlg.h"
#include "dm_test_support.h"
#include "fake_lan.h"

using namespace dmt;

namespace {

// One row of a refusal table: the texts put into a network form and the message the dialog must
// then show. Two tests share it; the batch dialog's rows leave dns1 and dns2 empty, and its loop
// does not read them.
struct NetCase {
  const char *ip, *mask, *gw, *dns1, *dns2, *message;
};

// Asks the editor's validator about a whole text without entering it, so the editor is left empty
// and its maxLength plays no part. Only Acceptable counts as true: a text the validator rates
// Intermediate, one the user could still go on typing, gives false. An editor without a validator
// takes everything.
bool typed(QLineEdit* e, const QString& text) {
  e->clear();
  // validate() takes text and position by non-const reference and may rewrite both, so it gets a
  // copy.
  QString t = text;
  int pos = 0;
  return !e->validator() || e->validator()->validate(t, pos) == QValidator::Acceptable;
}

// The stored record of the known device E1 ("Door" in "Hall") that the
// edit dialog is opened on.
void fillDoorRecord(ORV_DEV_INFO& rec, const char* password) {
  fitText(rec.key, "127.0.0.80");
  fitText(rec.devId, "E1");
  fitText(rec.devName, "Door");
  fitText(rec.user, "admin");
  fitText(rec.password, password);
  fitText(rec.groupName, "Hall");
  // Differs from the 554 that the add dialog starts with, so a test can tell the record's own port
  // from a default.
  rec.rtspPort = 600;
}

}  // namespace

// Fixture of the dialog tests: the page fixture plus a fake LAN installed anew for each test, so
// the changes counted in one test do not include those of another.
class Dialogs : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    FakeLan::install();
  }
};

// The rows follow the order of the checks, and the first failing one names the message. Empty
// fields come first, from address to DNS2, then address equal to gateway, then address in use,
// then the subnet. The first row leaves all five empty and still gets only the address message.
TEST_F(Dialogs, NetworkSettingsOfOneDeviceRefuseInOrder) {
  FakeLan::get().results = {answer("S1", "127.0.0.8"), answer("S2", "127.0.0.9")};
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  page->slotSDKSearchDeviceCallback(1);
  ORV_DEV_INFO named;
  fitText(named.key, "127.0.0.70");
  fitText(named.devName, "192.168.1.44");  // a device named by an address
  page->addAddedDevRow(&named, true);
  const NetCase cases[] = {
      {"", "", "", "", "", "The IP address can not be empty"},
      {"192.168.1.10", "", "", "", "", "The Subnet mask can not be empty"},
      {"192.168.1.10", "255.255.255.0", "", "", "", "The Gateway can not be empty"},
      {"192.168.1.10", "255.255.255.0", "192.168.1.1", "", "", "The DNS1 can not be empty"},
      {"192.168.1.10", "255.255.255.0", "192.168.1.1", "8.8.8.8", "", "The DNS2 can not be empty"},
      {"192.168.1.1", "255.255.255.0", "192.168.1.1", "a", "b", "The IP address is the same as the gateway"},
      {"127.0.0.9", "255.0.0.0", "127.0.0.1", "a", "b", "The input IP address has been assigned to the device"},
      {"192.168.1.44", "255.255.255.0", "192.168.1.1", "a", "b",
       "The input IP address has been assigned to the device"},
      {"127.0.0.70", "255.0.0.0", "127.0.0.1", "a", "b", "The device did not take the new settings"},
      {"192.168.1.10", "255.255.255.0", "192.168.2.1", "a", "b",
       "IP and Subnet mask is inconsistent,now use old settings!"},
      {"abc", "255.255.255.0", "192.168.1.1", "a", "b", "IP and Subnet mask is inconsistent,now use old settings!"},
      {"192.168.1.0", "255.255.255.0", "192.168.1.1", "a", "b", "IP address is invalid"},
      {"192.168.1.255", "255.255.255.0", "192.168.1.1", "a", "b", "IP address is invalid"},
  };
  // The dialog gets a pointer to this local copy and writes accepted settings into it, so the
  // page's own search record is not what the comparisons below look at.
  ORV_SEARCH_DEV_INFO record = page->searchRecordAt(0)->info;
  const ORV_SEARCH_DEV_INFO original = record;
  ModifyNetInfoDlg dlg(page.get());
  dlg.setDeviceInfo(&record, 0);
  EXPECT_EQ(dlg.m_lblTextTitle->text(), "Modify IP-127.0.0.8");
  EXPECT_EQ(dlg.m_IPAddrlineEdit->text(), "127.0.0.8");
  FakeLan::get().modifyAnswers = {-1};  // only the one case that reaches the device
  for (const NetCase& c : cases) {
    // setText() does not go through the validator, so the table can put in texts such as "abc"
    // that test the checks made on OK.
    dlg.m_IPAddrlineEdit->setText(c.ip);
    dlg.m_NetmasklineEdit->setText(c.mask);
    dlg.m_GatewaylineEdit->setText(c.gw);
    dlg.m_DNS1lineEdit->setText(c.dns1);
    dlg.m_DNS2lineEdit->setText(c.dns2);
    dlg.m_OKBtn->click();
    EXPECT_EQ(dlg.m_lblTextInfo->text(), QString::fromUtf8(c.message)) << c.ip;
    // The whole struct is compared, so no refusal may touch any field. That includes the row where
    // the device was asked and said no: the record is written only after the device has agreed.
    EXPECT_EQ(std::memcmp(&record, &original, sizeof record), 0) << c.ip;
  }
  // The fake also records a change it refuses. One entry for thirteen rows means that twelve were
  // stopped before anything was sent.
  EXPECT_EQ(FakeLan::get().modifies.size(), 1u);
  // A good change: the record takes the settings with DHCP off, the dialog accepts.
  record.dhcp = 1;
  dlg.m_IPAddrlineEdit->setText("127.0.0.71");
  dlg.m_NetmasklineEdit->setText("255.0.0.0");
  dlg.m_GatewaylineEdit->setText("127.0.0.1");
  dlg.m_DNS1lineEdit->setText("127.0.0.53");
  // The DNS fields only have to be non-empty: this text is no address, yet it must arrive in the
  // record as typed.
  dlg.m_DNS2lineEdit->setText("not-checked");
  dlg.m_OKBtn->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_STREQ(record.ip, "127.0.0.71");
  EXPECT_STREQ(record.dns2, "not-checked");
  // The field was set to 1 just before the change, so the 0 can only come from the dialog.
  EXPECT_EQ(record.dhcp, 0);
  ASSERT_EQ(FakeLan::get().modifies.size(), 2u);
  // Entry 0 is the refused attempt from the table; entry 1 is the good change.
  EXPECT_STREQ(FakeLan::get().modifies[1].second.dns1, "127.0.0.53");
  // Chinese characters cannot be typed into the editors.
  EXPECT_FALSE(typed(dlg.m_DNS1lineEdit, QString::fromUtf8("\xe4\xb8\xad")));
  // A host name passes too: the DNS validator does not insist on a dotted address.
  EXPECT_TRUE(typed(dlg.m_DNS1lineEdit, "dns.example"));
}

TEST_F(Dialogs, BatchDialogChecksAndStartValues) {
  const NetCase cases[] = {
      {"", "255.255.255.0", "192.168.1.1", "", "", "The IP address can not be null"},
      {"192.168.1.10", "", "192.168.1.1", "", "", "The Subnet mask can not be null"},
      {"192.168.1.10", "255.255.255.0", "", "", "", "The Gateway can not be null"},
      {"192.168.1.1", "255.255.255.0", "192.168.1.1", "", "", "The IP address is the same as the gateway"},
      {"192.168.2.10", "255.255.255.0", "192.168.1.1", "", "",
       "IP and Subnet mask is inconsistent,now use old settings!"},
      {"192.168.1.0", "255.255.255.0", "192.168.1.1", "", "", "IP address is invalid"},
      {"192.168.1.300", "255.255.255.0", "192.168.1.1", "", "",
       "IP and Subnet mask is inconsistent,now use old settings!"},
      {"192.168.1", "255.255.0.0", "192.168.1.1", "", "", "Input is not legal"},
  };
  // One dialog serves all rows and is given no devices: each refusal has to come from the form
  // alone.
  ModifyAllIPDlg dlg;
  for (const NetCase& c : cases) {
    dlg.m_StartIPAddrlineEdit->setText(c.ip);
    dlg.m_NetmasklineEdit->setText(c.mask);
    dlg.m_GatewaylineEdit->setText(c.gw);
    dlg.m_OKBtn->click();
    EXPECT_EQ(dlg.m_lblTextInfo->text(), QString::fromUtf8(c.message)) << c.ip;
    // The checks run before the worker is started, so a refused form leaves no thread behind.
    EXPECT_FALSE(dlg.workerRunning());
  }
  QString start, mask, gw;
  ModifyAllIPDlg::prefillFromAdapters({{"10.0.0.5", "255.0.0.0", "0.0.0.0", ""},
                                       {"192.168.1.23", "255.255.255.0", "192.168.1.1", ""}},
                                      &start, &mask, &gw);
  EXPECT_EQ(QStringList({start, mask, gw}), QStringList({"192.168.1.11", "255.255.255.0", "192.168.1.1"}));
  ModifyAllIPDlg::prefillFromAdapters({{"10.0.0.5", "255.0.0.0", "0.0.0.0", ""}}, &start, &mask, &gw);
  EXPECT_EQ(QStringList({start, mask, gw}), QStringList({"10.0.0.11", "255.0.0.0", "0.0.0.0"}));
  // The three strings still hold the values of the call before, so this also proves that an empty
  // adapter list clears them.
  ModifyAllIPDlg::prefillFromAdapters({}, &start, &mask, &gw);
  EXPECT_TRUE(start.isEmpty() && mask.isEmpty() && gw.isEmpty());
}

TEST_F(Dialogs, AddDialogFormAndSwitches) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  // The group has to be registered before the dialog is built: its list already shows "Hall" right
  // after construction.
  registry->addGroup(g, false);
  AddClientDevDlg dlg;
  EXPECT_EQ(dlg.m_VideoPortlineEdit->text(), "554");
  EXPECT_EQ(dlg.m_UserNamelineEdit->text(), "admin");
  EXPECT_EQ(dlg.m_DevTypeCmbBox->currentText(), "IPC");
  EXPECT_EQ(dlg.m_ProtocolCmbBox->currentText(), "ZEL");
  EXPECT_EQ(dlg.m_ChannelTypeCmbBox->currentText(), "Single Channel");
  EXPECT_EQ(dlg.m_GroupCmbBox->currentText(), "Hall");
  EXPECT_EQ(dlg.m_PassWdlineEdit->echoMode(), QLineEdit::Password);
  ASSERT_NE(dlg.m_PassWdlineEdit->getEyeButton(), nullptr);  // the password can be shown
  // Index 1 is ONVIF. The switch overwrites the port field with 80, and going back to index 0 puts
  // 554 in again.
  dlg.m_ProtocolCmbBox->setCurrentIndex(1);
  EXPECT_EQ(dlg.m_lblVideoPort->text(), "Port");
  EXPECT_EQ(dlg.m_VideoPortlineEdit->text(), "80");
  EXPECT_FALSE(dlg.m_ChannelTypeCmbBox->isEnabled());
  dlg.m_ProtocolCmbBox->setCurrentIndex(0);
  EXPECT_EQ(dlg.m_VideoPortlineEdit->text(), "554");
  EXPECT_TRUE(dlg.m_ChannelTypeCmbBox->isEnabled());
  // isVisible() is false for every child of a hidden window, and positions are settled only once
  // the layout has run, so the dialog is shown and its events handled before measuring.
  dlg.show();
  QApplication::processEvents();
  // Choosing NVR hides two rows; nothing below them moves under the pointer.
  const QPoint groupAt = dlg.m_GroupCmbBox->mapTo(&dlg, QPoint(0, 0));
  const QPoint okAt = dlg.m_OKBtn->mapTo(&dlg, QPoint(0, 0));
  dlg.m_DevTypeCmbBox->setCurrentIndex(1);
  // Lets the layout react to the hidden rows. Without it the positions compared below could be the
  // old ones, and the test would pass without proving anything.
  QApplication::processEvents();
  EXPECT_FALSE(dlg.m_ProtocolCmbBox->isVisible());
  EXPECT_FALSE(dlg.m_ChannelTypeCmbBox->isVisible());
  EXPECT_EQ(dlg.m_GroupCmbBox->mapTo(&dlg, QPoint(0, 0)), groupAt);
  EXPECT_EQ(dlg.m_OKBtn->mapTo(&dlg, QPoint(0, 0)), okAt);
  dlg.m_DevTypeCmbBox->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(dlg.m_ProtocolCmbBox->isVisible());
  EXPECT_EQ(dlg.m_GroupCmbBox->mapTo(&dlg, QPoint(0, 0)), groupAt);
  // Validators: address pattern, user and password without CJK and at most 31 characters, port 0 to 65535.
  const struct {
    QLineEdit* edit;
    QString text;
    // False covers Intermediate as well: 65536 is not accepted here, although the port field lets
    // a number of that size be typed.
    bool accepted;
  } inputs[] = {
      {dlg.m_IPlineEdit, "010.001.001.001", true},  {dlg.m_IPlineEdit, "256.1.1.1", false},
      {dlg.m_IPlineEdit, "1.2.3.4.5", false},       {dlg.m_IPlineEdit, "127.0.0.1:47016", true},
      {dlg.m_IPlineEdit, "127.0.0.1:123456", false}, {dlg.m_IPlineEdit, "127.0.0.1:port", false},       {dlg.m_UserNamelineEdit, QString::fromUtf8("\xe4\xb8\xad"), false},
      {dlg.m_VideoPortlineEdit, "65535", true},     {dlg.m_VideoPortlineEdit, "65536", false},
  };
  for (const auto& in : inputs) EXPECT_EQ(typed(in.edit, in.text), in.accepted) << in.text.toStdString();
  EXPECT_EQ(dlg.m_PassWdlineEdit->maxLength(), 31);
  EXPECT_EQ(AddClientDevDlg::devKindFromTypeName("Mdecode"), 7);
  // A type name the function does not know falls back to 0.
  EXPECT_EQ(AddClientDevDlg::devKindFromTypeName("other"), 0);
  // Incomplete input is refused with the message, in red.
  dlg.m_DevNamelineEdit->clear();
  dlg.m_OKBtn->click();
  EXPECT_EQ(dlg.m_lblTextInfo->text(), "The Device information is incomplete, please confirm");
  // Everything but the address is filled in properly from here on, so the refusals below can only
  // be about the address.
  dlg.m_DevNamelineEdit->setText("Cam");
  dlg.m_UserNamelineEdit->setText("admin");
  dlg.m_VideoPortlineEdit->setText("554");
  dlg.m_PassWdlineEdit->setText("pw");
  for (const char* refused : {"1.2.3", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536"}) {
    // All rows expect the same message, so the label is emptied first; otherwise the text left by
    // the row before would satisfy the check.
    dlg.m_lblTextInfo->clear();
    dlg.m_IPlineEdit->setText(refused);
    dlg.m_OKBtn->click();
    EXPECT_EQ(dlg.m_lblTextInfo->text(), "Input is not legal") << refused;
  }
}

TEST_F(Dialogs, EditDialogProtocolSwitchAndSave) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  addKnownDevice("127.0.0.80", "E1");
  addKnownDevice("127.0.0.81", "E2");
  // How a record's kind decides the form it opens with. Kinds 0 and 8 show the protocol choice, as
  // ZEL and ONVIF; kinds 4 and 1 hide it, and so does kind 0 with the multi flag, which goes into
  // the record's feature field.
  const struct {
    int kind;
    bool multi;
    bool protocolShown;
    const char* caption;
    const char* protocol;
  } opening[] = {
      {0, false, true, "Video Port", "ZEL"}, {8, false, true, "Port", "ONVIF"}, {4, false, false, "Port", "ONVIF"},
      {1, false, false, "Video Port", "ZEL"}, {0, true, false, "Video Port", "ZEL"},
  };
  for (const auto& o : opening) {
    ORV_DEV_INFO rec;
    fitText(rec.key, "127.0.0.80");
    rec.type = o.kind;
    rec.feature = o.multi ? 1 : 0;
    rec.rtspPort = 600;
    EditClientDevDlg dlg;
    // Shown before the record is set, because the visibility check below would be false for any
    // child of a hidden dialog.
    dlg.show();
    dlg.setDevInfo(&rec);
    EXPECT_EQ(dlg.m_ProtocolCmbBox->isVisible(), o.protocolShown) << o.kind;
    EXPECT_EQ(dlg.m_lblVideoPort->text(), o.caption) << o.kind;
    EXPECT_EQ(dlg.m_ProtocolCmbBox->currentText(), o.protocol) << o.kind;
    EXPECT_EQ(dlg.m_PassWdlineEdit->echoMode(), QLineEdit::Password);
  }
  // A kind-0 device: ONVIF gives port 80, ZEL gives the record's port back.
  // The fields say where the device's own port goes (address:port), as the
  // add dialog's do.
  ORV_DEV_INFO rec;
  fillDoorRecord(rec, "old");
  EditClientDevDlg dlg;
  dlg.setDevInfo(&rec);
  EXPECT_EQ(dlg.m_IPlineEdit->placeholderText(), "address or address:port");
  EXPECT_TRUE(dlg.m_IPlineEdit->toolTip().contains("address:port")) << dlg.m_IPlineEdit->toolTip().toStdString();
  EXPECT_TRUE(dlg.m_VideoPortlineEdit->toolTip().startsWith("The port of the video stream (RTSP)."));
  dlg.m_ProtocolCmbBox->setCurrentIndex(1);
  EXPECT_EQ(dlg.m_VideoPortlineEdit->text(), "80");
  EXPECT_TRUE(dlg.m_VideoPortlineEdit->toolTip().startsWith("The device's ONVIF port."));
  // Going back restores 600 from the record, not the 554 that the add dialog would put in.
  dlg.m_ProtocolCmbBox->setCurrentIndex(0);
  EXPECT_EQ(dlg.m_VideoPortlineEdit->text(), "600");
  EXPECT_TRUE(dlg.m_VideoPortlineEdit->toolTip().startsWith("The port of the video stream (RTSP)."));
  // Another device's address is refused; a free one is saved as a new address.
  dlg.m_IPlineEdit->setText("127.0.0.81");
  dlg.m_OKBtn->click();
  EXPECT_EQ(dlg.m_lblTextInfo->text(), "The device has exist, please comfirm!");
  // The address is still that of E2, yet the message changes to the one for incomplete input:
  // completeness is checked before the search for a duplicate.
  dlg.m_PassWdlineEdit->clear();
  dlg.m_OKBtn->click();
  EXPECT_EQ(dlg.m_lblTextInfo->text(), "The Device information is incomplete, please confirm");
  dlg.m_PassWdlineEdit->setText("new");
  dlg.m_IPlineEdit->setText("127.0.0.82");
  dlg.m_ProtocolCmbBox->setCurrentIndex(1);
  dlg.m_OKBtn->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // The record keeps its old key after a change of address. The new one stands beside it in
  // newAddress, marked by addressChanged, while the database row is already stored under the new
  // key, as the loop below checks.
  EXPECT_STREQ(rec.key, "127.0.0.80");
  EXPECT_TRUE(rec.addressChanged);
  EXPECT_STREQ(rec.newAddress, "127.0.0.82");
  // The kind follows the protocol: a kind-0 device saved as ONVIF becomes kind 8, the kind that
  // opens as ONVIF in the table above.
  EXPECT_EQ(rec.type, 8);
  EXPECT_EQ(rec.devPort, 80);
  EXPECT_STREQ(rec.password, "new");
  // Without this flag the test would pass with no E1 row at all, since the checks in the loop
  // would not run. The row is looked up by device ID because its key is what changed.
  bool found = false;
  for (const DbDevInfo& r : storedRows())
    if (std::string(r.devId) == "E1") {
      found = true;
      EXPECT_STREQ(r.key, "127.0.0.82");
      EXPECT_STREQ(r.password, "new");
      EXPECT_EQ(r.type, 8);
    }
  EXPECT_TRUE(found);
}

TEST_F(Dialogs, EditDialogStaysOpenWhenTheDatabaseRefuses) {
  ORV_DEV_INFO rec;  // a device the database does not hold
  fitText(rec.key, "127.0.0.90");
  fitText(rec.devId, "NOT-STORED");
  fitText(rec.devName, "X");
  fitText(rec.user, "admin");
  fitText(rec.password, "pw");
  EditClientDevDlg dlg;
  // No group is registered in this test, so the list gets one by hand and the form has a group to
  // save.
  dlg.m_GroupCmbBox->addItem("Hall");
  dlg.setDevInfo(&rec);
  dlg.m_DevNamelineEdit->setText("Renamed");
  dlg.m_OKBtn->click();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(dlg.m_lblTextInfo->text().isEmpty());
  // The record is written only after the database has taken the change: the typed "Renamed" must
  // not show up in it.
  EXPECT_STREQ(rec.devName, "X");
}

TEST_F(Dialogs, CountDownTicksToZeroAndAccepts) {
  CCountDownDlg dlg;
  EXPECT_EQ(dlg.m_lblTextInfo->text(), QString());
  // Set before exec(), so the count runs in milliseconds.
  dlg.setTickInterval(5);
  QStringList seen;
  // Slots run in the order they were connected. The dialog connected its own first, so this one
  // reads the text already updated for the tick: the first entry is 9, not the empty label from
  // before the start.
  QObject::connect(dlg.timer(), &QTimer::timeout, [&] { seen << dlg.m_lblTextInfo->text(); });
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  // Ten ticks show 9 down to 0, and the dialog accepts with the one that shows 0.
  ASSERT_EQ(seen.size(), 10);
  EXPECT_EQ(seen.first(), "Searching devices, please wait.....9");
  EXPECT_EQ(seen.last(), "Searching devices, please wait.....0");
  EXPECT_FALSE(dlg.timer()->isActive());
  CCountDownDlg closed;
  // The click waits for the event loop that exec() starts. Closing before the count has ended must
  // give Rejected, not Accepted.
  QTimer::singleShot(20, closed.m_btnClose, &QPushButton::click);
  EXPECT_EQ(closed.exec(), QDialog::Rejected);
}

// Pictures of the dialogs for looking at them (GRAB_DIR set), not a check.
TEST_F(Dialogs, PicturesWhenAsked) {
  if (!qEnvironmentVariableIsSet("GRAB_DIR")) GTEST_SKIP() << "GRAB_DIR not set";
  // The directory has to exist already: save() does not create it.
  const QString out = qEnvironmentVariable("GRAB_DIR");
  DevGroupInfo g{};
  std::strcpy(g.name, "Default");
  registry->addGroup(g, false);
  AddClientDevDlg add;
  add.show();
  add.grab().save(out + "/add_dialog.png");
  ORV_DEV_INFO rec;
  fitText(rec.key, "127.0.0.80");
  fitText(rec.devName, "Front door");
  fitText(rec.user, "admin");
  fitText(rec.password, "secret");
  EditClientDevDlg edit;
  edit.setDevInfo(&rec);
  edit.show();
  edit.grab().save(out + "/edit_dialog.png");
  ORV_SEARCH_DEV_INFO r = answer("S1", "127.0.0.8");
  ModifyNetInfoDlg net;
  net.setDeviceInfo(&r, 0);
  // Clicked before the picture is taken, so it shows the dialog as it looks after OK.
  net.m_OKBtn->click();
  net.show();
  net.grab().save(out + "/net_dialog.png");
  ModifyAllIPDlg batch;
  batch.setModifyDevices({});
  batch.show();
  batch.grab().save(out + "/batch_dialog.png");
}

// The edit dialog takes an address with a port as the add dialog does (one
// check, one stored form): typed through its validator it stays whole, a
// device already held under another spelling of its address is found, and
// what is no address is refused with a word.
TEST_F(Dialogs, EditDialogTakesAddressAndPortAsTheAddDialogDoes) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  addKnownDevice("127.0.0.80", "E1");
  addKnownDevice("127.0.0.81", "E2");
  struct Case {
    const char* typed;
    const char* message;  // empty: saved
    const char* stored;
    // Zero in the rows that are refused; it also switches off the check that the typed text stayed
    // whole.
    int devPort;
  } cases[] = {
      {"127.0.0.1:99999", "Input is not legal", "", 0},
      {"127.0.0.1:0", "Input is not legal", "", 0},
      {"127.000.000.081", "The device has exist, please comfirm!", "", 0},
      {"127.0.0.1:38379", "", "127.0.0.1:38379", 38379},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Record and dialog are made anew for each row, so neither a result nor a set addressChanged
    // can carry over from the row before.
    ORV_DEV_INFO rec;
    fillDoorRecord(rec, "pw");
    EditClientDevDlg dlg;
    dlg.show();
    dlg.setDevInfo(&rec);
    dlg.m_IPlineEdit->clear();
    dlg.m_IPlineEdit->setFocus();
    QTest::keyClicks(dlg.m_IPlineEdit, QString::fromLatin1(c.typed));
    if (c.devPort) EXPECT_EQ(dlg.m_IPlineEdit->text(), c.typed) << "the validator cut the address";
    dlg.m_OKBtn->click();
    if (*c.message) {
      EXPECT_NE(dlg.result(), QDialog::Accepted);
      EXPECT_EQ(dlg.m_lblTextInfo->text(), c.message);
      EXPECT_FALSE(rec.addressChanged);
      continue;
    }
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << dlg.m_lblTextInfo->text().toStdString();
    EXPECT_STREQ(rec.newAddress, c.stored);
    EXPECT_EQ(rec.devPort, c.devPort);
    for (const DbDevInfo& r : storedRows())
      if (std::string(r.devId) == "E1") {
        EXPECT_STREQ(r.key, c.stored);
        EXPECT_EQ(r.devPort, c.devPort);
      }
  }
}

// A port over 65535 can be typed (the field's number check lets it through
// while typing): both dialogs refuse it with a word and store nothing.
TEST_F(Dialogs, APortOverTheTopIsRefusedByTheAddAndTheEditDialog) {
  DevGroupInfo g{};
  std::strcpy(g.name, "Hall");
  registry->addGroup(g, false);
  addKnownDevice("127.0.0.80", "E1");
  // Taken before either dialog is used and compared at the end, so a row added by the add dialog
  // would show as a different count.
  const std::vector<DbDevInfo> before = storedRows();
  {
    AddClientDevDlg dlg;
    dlg.show();
    dlg.m_DevNamelineEdit->setText("Door");
    dlg.m_IPlineEdit->setText("127.0.0.90");
    dlg.m_PassWdlineEdit->setText("secret");
    // The field opens with a default port, which has to go before the keys are typed.
    dlg.m_VideoPortlineEdit->clear();
    dlg.m_VideoPortlineEdit->setFocus();
    QTest::keyClicks(dlg.m_VideoPortlineEdit, "70000");
    // Precondition of the test: if the validator stopped the number while it was typed, the click
    // on OK would prove nothing about the check behind it.
    ASSERT_EQ(dlg.m_VideoPortlineEdit->text(), "70000");
    dlg.m_OKBtn->click();
    // A refused form must not get as far as contacting the device, so no check may be under way
    // after the click.
    EXPECT_FALSE(dlg.isChecking()) << "the device is checked with a port the form refuses";
    EXPECT_EQ(dlg.m_lblTextInfo->text().toStdString(), "Input is not legal");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
  }
  {
    ORV_DEV_INFO rec;
    fillDoorRecord(rec, "pw");
    EditClientDevDlg dlg;
    dlg.show();
    dlg.setDevInfo(&rec);
    dlg.m_VideoPortlineEdit->clear();
    dlg.m_VideoPortlineEdit->setFocus();
    QTest::keyClicks(dlg.m_VideoPortlineEdit, "70000");
    ASSERT_EQ(dlg.m_VideoPortlineEdit->text(), "70000");
    dlg.m_OKBtn->click();
    EXPECT_EQ(dlg.m_lblTextInfo->text().toStdString(), "Input is not legal");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The refused number must not reach the record either: it still holds the port from
    // fillDoorRecord.
    EXPECT_EQ(rec.rtspPort, 600);
  }
  const std::vector<DbDevInfo> after = storedRows();
  // Ends the test on a mismatch before the rows are indexed. E1 is the one device stored, so row 0
  // is its row both times.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0].rtspPort, before[0].rtspPort);
}
