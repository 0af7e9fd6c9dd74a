// The four camera dialogs of the channel management: their checks and
// messages, what they fill in, and what they hand to the window or send.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ch_add_dev_dlg.h"
#include "ch_edit_dev_dlg.h"
#include "ch_modify_all_ip_dlg.h"
#include "ch_modify_ip_dlg.h"
#include "ch_test_support.h"
#include "device/device_host.h"

using namespace chtest;

namespace {

// Drives the add, edit, single-address and batch-address dialogs through their own fields and
// buttons, the way a user would. A click on OK either leaves a message in the dialog or puts a
// request into sdk, where sdk.of(code) lists what was sent and sdk.result sets what the next sends
// return. The NVR's side is played by answer(code, result, text), so waiting, refusal, late
// answers and failed sends can each be staged in order. The dialogs belong to the channel window
// and live for a whole test, so fields and pending requests carry over from one step or table row
// to the next unless a step resets them.
class DialogsTest : public ChannelTest {
 protected:
  // The base fixture is set up before open(); the accessors below dereference widget, so it has to
  // exist once this returns.
  void SetUp() override {
    ChannelTest::SetUp();
    open();
  }
  // These four hand out the window's own dialog, the same object on each call within a test, so
  // text set through one call is still there at the next.
  AddChannelDevDlg* add() { return widget->addDevDialog(); }
  ChannelEditDevDlg* edit() { return widget->editDevDialog(); }
  ChannelModifyIPDlg* modify() { return widget->modifyIPDialog(); }
  ChannelModifyAllIPDlg* batch() { return widget->modifyAllIPDialog(); }
  // Chooses by the entry's data (0 ZEL, 1 ONVIF, 2 RTSP), not by its position. findData gives -1
  // for a missing entry and would leave nothing selected, so a test that wants RTSP must first
  // have it offered through setTargetChannel(channel, true).
  static void setProtocol(QComboBox* box, int value) { box->setCurrentIndex(box->findData(value)); }
};

// ---- add ----------------------------------------------------------------------

TEST_F(DialogsTest, AddStartsWithTheDefaults) {
  // RTSP is not among the entries until setTargetChannel offers it, hence two here and three in
  // the next test.
  EXPECT_EQ(add()->m_ProtocolCmbBox->count(), 2);
  EXPECT_EQ(add()->m_ProtocolCmbBox->currentText(), "ZEL");
  EXPECT_EQ(add()->m_PortlineEdit->text(), "8091");
  EXPECT_EQ(add()->m_UserNamelineEdit->text(), "admin");
  EXPECT_EQ(add()->m_PassWdlineEdit->text().toStdString(), defaultDevicePassword());
  EXPECT_EQ(add()->m_PassWdlineEdit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(add()->m_IPAddrlineEdit->placeholderText(), "set IP address");
  // isHidden and not isVisible: the dialog is not shown here, so isVisible would be false for its
  // other rows too and prove nothing.
  EXPECT_TRUE(add()->m_mainStreamPathEdit->isHidden());
  EXPECT_EQ(add()->m_UserNamelineEdit->maxLength(), 31);
}

TEST_F(DialogsTest, AddProtocolChoiceSetsPortsAndRtspRows) {
  // The second argument decides whether RTSP is offered; the list grows from two entries to three.
  add()->setTargetChannel(2, true);
  ASSERT_EQ(add()->m_ProtocolCmbBox->count(), 3);
  // An address is typed first so that the empty field after the protocol change shows it was
  // cleared, not merely never filled.
  add()->m_IPAddrlineEdit->setText("1.2.3.4");
  setProtocol(add()->m_ProtocolCmbBox, 1);
  EXPECT_EQ(add()->m_PortlineEdit->text(), "80");
  EXPECT_EQ(add()->m_IPAddrlineEdit->text(), "");
  setProtocol(add()->m_ProtocolCmbBox, 2);
  EXPECT_EQ(add()->m_PortlineEdit->text(), "554");
  // RTSP brings its own rows and defaults: a main path, and a port and path for the sub stream.
  // The ordinary port field then serves as the main stream's port.
  EXPECT_FALSE(add()->m_mainStreamPathEdit->isHidden());
  EXPECT_EQ(add()->m_mainStreamPathEdit->text(), "mpeg4");
  EXPECT_EQ(add()->m_subStreamPortEdit->text(), "554");
  EXPECT_EQ(add()->m_subStreamPathEdit->text(), "mpeg4cif");
  EXPECT_EQ(add()->m_lblPort->text(), "main stream port");
  EXPECT_EQ(add()->m_lblIPAddr->text(), "device Address");
  // An RTSP source may be given by host name, such as "cam.host", which an IP address validator
  // would not let the user type.
  EXPECT_EQ(add()->m_IPAddrlineEdit->validator(), nullptr);
  // "RTSP" taken away while chosen: another entry's protocol applies.
  add()->setTargetChannel(2, false);
  // Removing the chosen entry moves the selection, and the form has to follow it: the RTSP rows go
  // and the address validator returns. Otherwise an ordinary camera could be entered under RTSP's
  // looser rules.
  EXPECT_EQ(add()->m_ProtocolCmbBox->count(), 2);
  EXPECT_TRUE(add()->m_mainStreamPathEdit->isHidden());
  EXPECT_NE(add()->m_IPAddrlineEdit->validator(), nullptr);
}

TEST_F(DialogsTest, AddRefusesWithTheFirstFailingCheck) {
  struct Case {
    int protocol;
    const char *address, *user, *password, *port, *mainPath, *subPort, *subPath;
    const char* message;
  };
  // Each row breaks one rule and is in order otherwise, so the message names the check that
  // stopped it. "192.168.1" has three parts and is refused for ZEL, while "cam.host" passes as an
  // RTSP address. The last two rows fill one half of the sub stream each, port without path and
  // path without port; both halves or neither would pass.
  const Case cases[] = {
      {0, "", "admin", "pw", "8091", "", "", "", "The IP address can not be empty"},
      {0, "1.2.3.4", "", "pw", "8091", "", "", "", "The username cannot be empty"},
      {0, "1.2.3.4", "admin", "", "8091", "", "", "", "The password cannot be empty"},
      {0, "1.2.3.4", "admin", "pw", "", "", "", "", "The port cannot be empty"},
      {0, "192.168.1", "admin", "pw", "8091", "", "", "", "IP address is not legal"},
      {2, "cam.host", "admin", "pw", "554", "", "554", "x", "The main stream path cannot be empty"},
      {2, "cam.host", "admin", "pw", "554", "m", "554", "", "The sub stream config of rtsp should be all empty or all not empty"},
      {2, "cam.host", "admin", "pw", "554", "m", "", "x", "The sub stream config of rtsp should be all empty or all not empty"},
  };
  // RTSP is offered for the whole table because the last three rows need it.
  add()->setTargetChannel(1, true);
  for (const Case& c : cases) {
    setProtocol(add()->m_ProtocolCmbBox, c.protocol);
    // The dialog's fields as typed (the validator would refuse some of them as keys).
    add()->m_IPAddrlineEdit->setValidator(nullptr);
    add()->m_IPAddrlineEdit->setText(c.address);
    add()->m_UserNamelineEdit->setText(c.user);
    add()->m_PassWdlineEdit->setText(c.password);
    add()->m_PortlineEdit->setText(c.port);
    add()->m_mainStreamPathEdit->setText(c.mainPath);
    add()->m_subStreamPortEdit->setText(c.subPort);
    add()->m_subStreamPathEdit->setText(c.subPath);
    add()->m_OKBtn->click();
    EXPECT_EQ(add()->m_lblTextInfo->text(), c.message) << c.message;
    // A refusal must leave the typed address in place, so that the user corrects one field instead
    // of starting again.
    EXPECT_EQ(add()->m_IPAddrlineEdit->text(), c.address) << "fields kept: " << c.message;
  }
  // Checked once after the loop: a 3804, the request that binds a camera to a channel, from any of
  // the rows would show up here.
  EXPECT_TRUE(sdk.of(3804).empty());
}

TEST_F(DialogsTest, AddSendsOneRecordAndResets) {
  struct Case {
    int protocol;
    const char *address, *port, *subPort, *subPath;
    const char* expected;
  };
  // The address is sent as typed, leading zeros included. For RTSP a host name goes into
  // RtspDomain with IPAddress empty, and a numeric address the other way round; the main port is
  // repeated as CtrlPort. An empty sub stream is sent as port 0 with an empty path. In the last
  // row "abc" counts as a filled port, so the pair passes the both-or-neither check, but it has no
  // numeric value and is sent as 0.
  const Case cases[] = {
      {0, "192.168.001.010", "8091", "", "",
       "<ChannelInfo\nChannelId=\"4\"\nProtocol=\"ZEL\"\nDevMode=\"0\"\nIPAddress=\"192.168.001.010\"\n"
       "CtrlPort=\"8091\"\nUsername=\"admin\"\nPassword=\"pw\"\nDevSubType=\"0\"\nFeature=\"0\"\n/>\n"},
      {2, "cam.host", "556", "", "",
       "<ChannelInfo\nChannelId=\"4\"\nProtocol=\"RTSP\"\nRtspDomain=\"cam.host\"\nRtspMainResPort=\"556\"\n"
       "RtspMainResPath=\"mpeg4\"\nRtspSubResPort=\"0\"\nRtspSubResPath=\"\"\nDevMode=\"0\"\nIPAddress=\"\"\n"
       "CtrlPort=\"556\"\nUsername=\"admin\"\nPassword=\"pw\"\nDevSubType=\"0\"\nFeature=\"0\"\n/>\n"},
      {2, "10.0.0.8", "554", "abc", "sub",
       "<ChannelInfo\nChannelId=\"4\"\nProtocol=\"RTSP\"\nRtspDomain=\"\"\nRtspMainResPort=\"554\"\n"
       "RtspMainResPath=\"mpeg4\"\nRtspSubResPort=\"0\"\nRtspSubResPath=\"sub\"\nDevMode=\"0\"\nIPAddress=\"10.0.0.8\"\n"
       "CtrlPort=\"554\"\nUsername=\"admin\"\nPassword=\"pw\"\nDevSubType=\"0\"\nFeature=\"0\"\n/>\n"},
  };
  for (const Case& c : cases) {
    // Requests of earlier rows are dropped, so the count of one below speaks for this row alone.
    sdk.requests.clear();
    add()->setTargetChannel(4, true);
    add()->show();
    // The protocol has to be set before the fields, because changing it clears the address and
    // loads that protocol's port. The main path is left untouched here, so the "mpeg4" in the
    // expected records is the default loaded by this choice.
    setProtocol(add()->m_ProtocolCmbBox, c.protocol);
    add()->m_IPAddrlineEdit->setText(c.address);
    add()->m_PassWdlineEdit->setText("pw");
    add()->m_PortlineEdit->setText(c.port);
    add()->m_subStreamPortEdit->setText(c.subPort);
    add()->m_subStreamPathEdit->setText(c.subPath);
    add()->m_OKBtn->click();
    ASSERT_EQ(sdk.of(3804).size(), 1u) << c.address;
    EXPECT_EQ(sdk.of(3804)[0].text, c.expected) << c.address;
    EXPECT_TRUE(add()->isVisible()) << c.address << ": it waits for the NVR";
    // OK stays disabled until the answer, which keeps a second click from sending the same binding
    // twice.
    EXPECT_FALSE(add()->m_OKBtn->isEnabled()) << c.address;
    // Result 0 means the NVR took the binding. Only then does the dialog close and return to its
    // defaults, so the next camera does not start with this one's address or protocol.
    answer(3804, 0);
    EXPECT_FALSE(add()->isVisible());
    EXPECT_TRUE(add()->m_OKBtn->isEnabled());
    EXPECT_EQ(add()->m_ProtocolCmbBox->currentText(), "ZEL");
    EXPECT_EQ(add()->m_IPAddrlineEdit->text(), "");
    EXPECT_EQ(add()->m_PortlineEdit->text(), "8091");
  }
}

// A binding the NVR did not take, or that could not be sent, is told in
// the add dialog, which stays with the camera as typed; a late answer to a
// binding cancelled meanwhile closes nothing.
TEST_F(DialogsTest, AddTellsABindingTheNvrDidNotTakeAndKeepsTheFields) {
  struct Case {
    const char* name;
    int sendResult;
    int result;  // the NVR's answer (when sent)
    std::string message;
  } cases[] = {
      {"refused", 0, -2, "The NVR did not bind the camera. It answered with error -2."},
      {"not sent", -1, 0, "The NVR did not bind the camera. The request could not be sent."},
  };
  for (const Case& c : cases) {
    add()->setTargetChannel(3, false);
    add()->show();
    add()->m_IPAddrlineEdit->setText("192.168.1.77");
    add()->m_PassWdlineEdit->setText("secret");
    // A nonzero value makes the send itself fail, so the dialog has to recover within the click:
    // no answer will ever arrive to enable OK again.
    sdk.result = c.sendResult;
    add()->m_OKBtn->click();
    // Put back at once, since the next row and the steps after the loop need sends that succeed.
    sdk.result = 0;
    // Only a request that left can be answered. The refused row is decided here, the unsent one
    // already in the click above.
    if (c.sendResult == 0) answer(3804, c.result);
    EXPECT_TRUE(add()->isVisible()) << c.name;
    EXPECT_TRUE(add()->m_OKBtn->isEnabled()) << c.name;
    EXPECT_EQ(add()->m_lblTextInfo->text().toStdString(), c.message) << c.name;
    EXPECT_EQ(add()->m_IPAddrlineEdit->text(), "192.168.1.77") << c.name;
    EXPECT_EQ(add()->m_PassWdlineEdit->text(), "secret") << c.name;
  }
  // The fields still hold the last row's camera, so this click sends a complete binding. Cancel
  // then abandons it while its answer is outstanding, and the dialog is opened again for another
  // channel.
  add()->m_OKBtn->click();
  add()->m_CancelBtn->click();
  add()->setTargetChannel(5, false);
  add()->show();
  // Cancelling has to end the wait as well; with OK still disabled the reopened dialog would be of
  // no use.
  EXPECT_TRUE(add()->m_OKBtn->isEnabled());
  answer(3804, 0);
  EXPECT_TRUE(add()->isVisible()) << "the cancelled binding's answer closed the dialog opened next";
  add()->hide();
}

TEST_F(DialogsTest, AddRefusesACameraAlreadyOnAChannel) {
  // The channel list is loaded first, as it is what the dialog's duplicate check finds the address
  // in.
  answerChannels({{2, "192.168.1.64"}});
  add()->setTargetChannel(0, false);
  add()->show();
  add()->m_IPAddrlineEdit->setText("192.168.1.64");
  add()->m_OKBtn->click();
  EXPECT_EQ(add()->m_lblTextInfo->text(), "The device has already existed");
  EXPECT_TRUE(add()->isVisible());
  EXPECT_TRUE(sdk.of(3804).empty());
  setProtocol(add()->m_ProtocolCmbBox, 1);  // the same address under another protocol goes out
  // Typed again because the protocol change cleared it. The duplicate check looks at address and
  // protocol together, so the same address under ONVIF counts as a different camera.
  add()->m_IPAddrlineEdit->setText("192.168.1.64");
  add()->m_OKBtn->click();
  EXPECT_EQ(sdk.of(3804).size(), 1u);
  add()->hide();
}

TEST_F(DialogsTest, LoginFieldsRefuseCjkText) {
  // One login field from each of three dialogs stands for the rule they share.
  for (QLineEdit* e : {add()->m_UserNamelineEdit, edit()->m_PassWdlineEdit, modify()->m_UserNamelineEdit}) {
    // U+4E2D, a CJK ideograph. validate() takes the text and the position by non-const reference,
    // so both need named variables.
    QString cjk = QString::fromUtf8("\xE4\xB8\xAD");
    int pos = 0;
    EXPECT_EQ(e->validator()->validate(cjk, pos), QValidator::Invalid);
    // U+0416 and U+00E9: the validator refuses neither Cyrillic nor accented Latin letters, so the
    // rule is not "ASCII only".
    QString cyrillic = QString::fromUtf8("\xD0\x96\xC3\xA9");  // below U+04BB
    EXPECT_EQ(e->validator()->validate(cyrillic, pos), QValidator::Acceptable);
  }
}

// ---- edit ---------------------------------------------------------------------

SearchDevInfo camera(int protocol, int zel, int onvif) {
  SearchDevInfo s;
  // Zeroing comes first, so every text not set below reads as empty and every number as 0;
  // rtspDomain, for one, must be empty unless a test fills it.
  std::memset(&s, 0, sizeof s);
  s.protocol = protocol;
  chCopyText(s.ipAddress, "192.168.1.64");
  chCopyText(s.netmask, "255.255.255.0");
  chCopyText(s.gateway, "192.168.1.1");
  chCopyText(s.username, "admin");
  chCopyText(s.password, "pw");
  // Which port counts depends on the protocol: zelPort for 0, onvifPort for 1. A 0 stands for a
  // port not known, and the edit dialog then shows the protocol's default.
  s.zelPort = zel;
  s.onvifPort = onvif;
  return s;
}

TEST_F(DialogsTest, EditLoadsEachProtocolWithItsDefaults) {
  struct Case {
    int protocol;
    bool rtspFlag;
    const char* port;
    const char* current;
  };
  // The last row is an RTSP camera on an NVR that does not offer RTSP: the list has no entry for
  // it and falls back to ZEL, while the port field still shows RTSP's 554.
  const Case cases[] = {{0, false, "8091", "ZEL"}, {1, false, "80", "ONVIF"}, {2, true, "554", "RTSP"},
                        {2, false, "554", "ZEL"}};
  for (const Case& c : cases) {
    // Set before setChannelDevice, which builds the protocol list from this flag on each call:
    // three entries with it, two without.
    nvr.capRtspAdd = c.rtspFlag;
    // Both ports are 0, so the numbers expected below are the defaults and not values read from
    // the camera.
    SearchDevInfo s = camera(c.protocol, 0, 0);
    edit()->setChannelDevice(&s, &nvr, 3);
    EXPECT_EQ(edit()->m_PortlineEdit->text(), c.port) << c.protocol << c.rtspFlag;
    EXPECT_EQ(edit()->m_ProtocolCmbBox->currentText(), c.current) << c.protocol << c.rtspFlag;
    EXPECT_EQ(edit()->m_ProtocolCmbBox->count(), c.rtspFlag ? 3 : 2);
    EXPECT_EQ(edit()->m_lblTextTitle->text(), "192.168.1.64-Login Set");
  }
  nvr.capRtspAdd = true;
  SearchDevInfo s = camera(2, 0, 0);
  edit()->setChannelDevice(&s, &nvr, 3);
  EXPECT_EQ(edit()->m_mainStreamPathEdit->text(), "mpeg4");
  EXPECT_EQ(edit()->m_subStreamPortEdit->text(), "554");
  EXPECT_EQ(edit()->m_subStreamPathEdit->text(), "mpeg4cif");
  // Without an address the camera is named by its domain, so the title still tells which one is
  // being edited.
  std::memset(s.ipAddress, 0, sizeof s.ipAddress);
  chCopyText(s.rtspDomain, "cam.host");
  edit()->setChannelDevice(&s, &nvr, 3);
  EXPECT_EQ(edit()->m_lblTextTitle->text(), "cam.host-Login Set");
}

TEST_F(DialogsTest, EditSendsTheChangeAndMirrorsItIntoTheSearchList) {
  // Puts the camera into the search list too; this is the record that must follow the edit.
  search({searchAnswer("192.168.1.64", "ONVIF")});
  // The channel list counts from 1, the dialog and the ChannelId it sends from 0: channel 6 here
  // is the 5 given to setChannelDevice below.
  widget->onChannelListResponse(&nvr, channelInfo(6, "192.168.1.64", "ONVIF"));  // the channel edited
  SearchDevInfo s = camera(1, 0, 80);
  edit()->setChannelDevice(&s, &nvr, 5);
  edit()->show();
  // An empty field is refused before anything is sent, which is why a single 3804 is expected
  // after the corrected click.
  edit()->m_UserNamelineEdit->setText("");
  edit()->m_OKBtn->click();
  EXPECT_EQ(edit()->m_lblTextInfo->text(), "The username cannot be empty");
  edit()->m_UserNamelineEdit->setText("root");
  edit()->m_PortlineEdit->setText("81");
  edit()->m_OKBtn->click();
  ASSERT_EQ(sdk.of(3804).size(), 1u);
  EXPECT_NE(sdk.of(3804)[0].text.find("ChannelId=\"5\"\nProtocol=\"ONVIF\"\nDevMode=\"0\"\nIPAddress=\"192.168.1.64\"\n"
                                      "CtrlPort=\"81\"\nUsername=\"root\""),
            std::string::npos);
  EXPECT_TRUE(edit()->isVisible()) << "it waits for the NVR";
  EXPECT_FALSE(edit()->m_OKBtn->isEnabled());
  // The pointer is kept across both answers, so the checks below watch one and the same record
  // being changed in place.
  const SearchDevInfo* r = widget->searchRecords().first();
  EXPECT_STREQ(r->username, "admin") << "the search list follows once the NVR took the change";
  answer(3804, -2);
  EXPECT_STREQ(r->username, "admin") << "nor after a refusal";
  EXPECT_TRUE(edit()->isVisible());
  EXPECT_EQ(edit()->m_lblTextInfo->text(), "The NVR did not bind the camera. It answered with error -2.");
  EXPECT_EQ(edit()->m_UserNamelineEdit->text(), "root");
  // Clicked again without retyping: the refusal kept the fields and enabled OK, so the same change
  // goes out as the second request.
  edit()->m_OKBtn->click();
  ASSERT_EQ(sdk.of(3804).size(), 2u);
  answer(3804, 0);
  EXPECT_FALSE(edit()->isVisible());
  EXPECT_STREQ(r->username, "root");
  // The new port lands in onvifPort because the protocol is 1; the search list has to match what
  // the NVR now uses for this camera.
  EXPECT_EQ(r->onvifPort, 81);
  EXPECT_EQ(r->protocol, 1);
}

TEST_F(DialogsTest, EditWithNothingChangedSendsNothingForTheMakersProtocol) {
  widget->onChannelListResponse(&nvr, channelInfo(1, "192.168.1.64"));  // the channel edited
  // User, password and port 8091 are what the dialog loads, so an immediate OK finds no difference
  // and sends nothing.
  SearchDevInfo s = camera(0, 8091, 0);
  edit()->setChannelDevice(&s, &nvr, 0);
  edit()->show();
  edit()->m_OKBtn->click();
  EXPECT_TRUE(sdk.of(3804).empty());
  // With nothing sent there is no answer to wait for, and the dialog simply stays open.
  EXPECT_TRUE(edit()->isVisible());
  edit()->m_UserNamelineEdit->setText("Admin");  // letter case counts
  edit()->m_OKBtn->click();
  EXPECT_EQ(sdk.of(3804).size(), 1u);
  // Ends the pending binding, so the dialog is free for the failing send that follows.
  answer(3804, 0);
  // A send that fails says so, stays and leaves the search list alone.
  search({searchAnswer("192.168.1.64")});
  // The send's own return value is not quoted in the message, unlike an error code answered by the
  // NVR.
  sdk.result = -3;
  edit()->setChannelDevice(&s, &nvr, 0);
  edit()->show();
  edit()->m_PassWdlineEdit->setText("other");
  edit()->m_OKBtn->click();
  EXPECT_TRUE(edit()->isVisible());
  EXPECT_EQ(edit()->m_lblTextInfo->text(), "The NVR did not bind the camera. The request could not be sent.");
  // The record keeps the old password: a change that never left must not appear in the list as if
  // it had been made.
  EXPECT_STREQ(widget->searchRecords().first()->password, "pw");
  edit()->hide();
}

// ---- single address change ------------------------------------------------------

TEST_F(DialogsTest, ModifyFillsByProtocol) {
  // The NVR's subnet mask is read at byte 100 of netParam and its gateway at byte 164. Each copy
  // is 12 bytes, 11 characters and the terminating zero.
  std::memcpy(nvr.netParam + 100, "255.255.0.0", 12);
  std::memcpy(nvr.netParam + 164, "192.168.0.1", 12);
  SearchDevInfo zel = camera(0, 8091, 0);
  modify()->setIpcSearchInfo(&zel, &nvr);
  EXPECT_EQ(modify()->m_lblTextTitle->text(), "Modify IP-192.168.1.64");
  EXPECT_EQ(modify()->m_NetmasklineEdit->text(), "255.255.255.0");
  EXPECT_FALSE(modify()->m_UserNamelineEdit->isEnabled());
  SearchDevInfo onvif = camera(1, 0, 80);
  modify()->setIpcSearchInfo(&onvif, &nvr);
  // For an ONVIF camera mask and gateway come from the NVR. The camera record holds different
  // values, so a mix-up of the two sources would fail here.
  EXPECT_EQ(modify()->m_NetmasklineEdit->text(), "255.255.0.0");
  EXPECT_EQ(modify()->m_GatewaylineEdit->text(), "192.168.0.1");
  EXPECT_TRUE(modify()->m_PassWdlineEdit->isEnabled());
  // A null camera is ignored: the ONVIF one loaded before stays, as its protocol 1 shows.
  modify()->setIpcSearchInfo(nullptr, &nvr);
  EXPECT_EQ(modify()->cameraInfo().protocol, 1);
}

TEST_F(DialogsTest, ModifyRefusesWithTheFirstFailingCheck) {
  // The occupied check draws on two lists: .64 and .65 come from the search, .77 from the bound
  // channels.
  search({searchAnswer("192.168.1.64"), searchAnswer("192.168.1.65")});
  answerChannels({{1, "192.168.1.77"}});
  struct Case {
    const char *address, *mask, *gateway, *user, *password;
    const char* message;
  };
  const Case cases[] = {
      {"", "255.255.255.0", "192.168.1.1", "a", "p", "The IP address can not be empty"},
      {"192.168.1.70", "", "192.168.1.1", "a", "p", "The Subnet mask can not be empty"},
      {"192.168.1.70", "255.255.255.0", "", "a", "p", "The Gateway can not be empty"},
      {"x", "255.255.255.0", "x", "a", "p", "The IP address is the same as the gateway"},
      {"192.168.1.70", "255.255.255.0", "192.168.1.1", "", "p", "The username cannot be empty"},
      {"192.168.1.70", "255.255.255.0", "192.168.1.1", "a", "", "The password cannot be empty"},
      {"192.168.1", "255.255.255.0", "192.168.1.1", "a", "p", "Input is not legal"},
      {"192.168.1.70", "255.255.255", "192.168.1.1", "a", "p", "Input is not legal"},
      {"192.168.1.64", "255.255.255.0", "192.168.1.1", "a", "p", "Modify the IP failure, please re-enter IP!"},
      {"192.168.2.20", "255.255.255.0", "192.168.1.1", "a", "p",
       "IP and Subnet mask is inconsistent,now use old settings!"},
      {"192.168.1.70", "255.255.255.255", "192.168.1.1", "a", "p",
       "IP and Subnet mask is inconsistent,now use old settings!"},
      {"192.168.1.0", "255.255.255.0", "192.168.1.1", "a", "p", "IP address is invalid"},
      {"192.168.1.255", "255.255.255.0", "192.168.1.1", "a", "p", "IP address is invalid"},
      {"192.168.1.65", "255.255.255.0", "192.168.1.1", "a", "p", "The IP address is occupied"},
      {"192.168.1.077", "255.255.255.0", "192.168.1.1", "a", "p", "The IP address is occupied"},
  };
  // ONVIF, because the rows with an empty user or password need a protocol whose login is asked
  // for.
  SearchDevInfo s = camera(1, 0, 80);
  modify()->setIpcSearchInfo(&s, &nvr);
  for (const Case& c : cases) {
    // The rows hold incomplete text such as "192.168.1"; without validators the dialog's own
    // checks alone decide.
    for (QLineEdit* e : {modify()->m_IPAddrlineEdit, modify()->m_NetmasklineEdit, modify()->m_GatewaylineEdit})
      e->setValidator(nullptr);
    modify()->m_IPAddrlineEdit->setText(c.address);
    modify()->m_NetmasklineEdit->setText(c.mask);
    modify()->m_GatewaylineEdit->setText(c.gateway);
    modify()->m_UserNamelineEdit->setText(c.user);
    modify()->m_PassWdlineEdit->setText(c.password);
    modify()->onbtnOkClicked();
    EXPECT_EQ(modify()->m_lblTextInfo->text(), c.message) << c.address << " " << c.mask;
  }
  EXPECT_TRUE(sdk.of(3809).empty());
}

// The address dialog closes once the NVR confirmed the change.
TEST_F(DialogsTest, ModifySendsTheChangeAndClosesOnceTheNvrConfirmedIt) {
  SearchDevInfo s = camera(0, 8091, 0);
  chCopyText(s.serialNumber, "SN9");
  chCopyText(s.macAddress, "00:AA");
  modify()->setIpcSearchInfo(&s, &nvr);
  modify()->show();
  modify()->m_IPAddrlineEdit->setText("192.168.1.010");  // read as .8 by the subnet tests, sent as typed
  modify()->onbtnOkClicked();
  ASSERT_EQ(sdk.of(3809).size(), 1u);
  EXPECT_EQ(sdk.of(3809)[0].text,
            "<REQUEST_PARAM \nProtocol=\"ZEL\"\nIPAddressOld=\"192.168.1.64\"\nIPAddressNew=\"192.168.1.010\"\n"
            "Username=\"admin\"\nPassword=\"pw\"\nSN=\"SN9\"\nMacAddress=\"00:AA\"\nNetmask=\"255.255.255.0\"\n"
            "Gateway=\"192.168.1.1\"\nDNS1=\"\"\nDNS2=\"\"\nCtrlPort=\"8091\"\n/>");
  // The request is addressed to no single channel: the camera is named in the text by its old
  // address, serial number and MAC address.
  EXPECT_EQ(sdk.of(3809)[0].channel, -1);
  // Nothing is known until the NVR confirms it: the dialog waits.
  EXPECT_TRUE(modify()->isVisible());
  EXPECT_FALSE(modify()->m_OKBtn->isEnabled());
  // IsChangIP="1" is what confirms the change. Result 0 is not enough, as the next answer shows:
  // it has result 0 as well, but IsChangIP="0".
  answer(3809, 0,
         "<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"192.168.1.64\" IPAddressNew=\"192.168.1.010\" "
         "Netmask=\"255.255.255.0\" Gateway=\"192.168.1.1\"/>");
  EXPECT_FALSE(modify()->isVisible());
  EXPECT_TRUE(modify()->m_OKBtn->isEnabled());
  // The dialog's record takes over the new address, while s still holds .64; loading s again below
  // therefore starts from the old address.
  EXPECT_STREQ(modify()->cameraInfo().ipAddress, "192.168.1.010");
  // The NVR did not change it: the dialog says so and keeps what was typed.
  modify()->setIpcSearchInfo(&s, &nvr);
  modify()->show();
  modify()->m_IPAddrlineEdit->setText("192.168.1.91");
  modify()->onbtnOkClicked();
  answer(3809, 0,
         "<REQUEST_PARAM IsChangIP=\"0\" IPAddressOld=\"192.168.1.64\" IPAddressNew=\"192.168.1.91\"/>");
  EXPECT_TRUE(modify()->isVisible());
  EXPECT_TRUE(modify()->m_OKBtn->isEnabled());
  EXPECT_EQ(modify()->m_lblTextInfo->text(), "The NVR did not confirm the new address of 192.168.1.64.");
  EXPECT_EQ(modify()->m_IPAddrlineEdit->text(), "192.168.1.91");
  EXPECT_STREQ(modify()->cameraInfo().ipAddress, "192.168.1.64");
  // Cancelled while it waits: a late answer no longer closes the dialog opened next.
  modify()->onbtnOkClicked();
  modify()->onbtnCancleClicked();
  modify()->setIpcSearchInfo(&s, &nvr);
  modify()->show();
  EXPECT_TRUE(modify()->m_OKBtn->isEnabled());
  answer(3809, 0,
         "<REQUEST_PARAM IsChangIP=\"1\" IPAddressOld=\"192.168.1.64\" IPAddressNew=\"192.168.1.91\" "
         "Netmask=\"255.255.255.0\" Gateway=\"192.168.1.1\"/>");
  EXPECT_TRUE(modify()->isVisible());
  // A request that cannot leave: the dialog stays and says so.
  sdk.result = -1;
  modify()->m_IPAddrlineEdit->setText("192.168.1.90");
  modify()->onbtnOkClicked();
  EXPECT_TRUE(modify()->isVisible());
  EXPECT_TRUE(modify()->m_OKBtn->isEnabled());
  // The usual refusal with the reason added, so that a request that never left can be told from
  // one the NVR did not carry out.
  EXPECT_EQ(modify()->m_lblTextInfo->text(),
            "The NVR did not confirm the new address of 192.168.1.64. The request could not be sent.");
  modify()->onbtnCancleClicked();
  EXPECT_FALSE(modify()->isVisible());
}

// ---- batch address change -------------------------------------------------------

TEST_F(DialogsTest, BatchProposesFromTheNvrKey) {
  batch()->setDevice(&nvr);
  // The proposed start address is derived from the NVR's key, while the mask is left for the user
  // to fill in.
  EXPECT_EQ(batch()->m_StartIPAddrlineEdit->text(), "192.168.1.11");
  EXPECT_EQ(batch()->m_NetmasklineEdit->text(), "");
  ORV_DEV_INFO cloud;
  // A key that is not an IP address offers nothing to derive from, and the proposal of the NVR
  // before it must not remain in the field.
  setKey(&cloud, "CLOUDID42");
  batch()->setDevice(&cloud);
  EXPECT_EQ(batch()->m_StartIPAddrlineEdit->text(), "");
}

TEST_F(DialogsTest, BatchRefusesWithTheFirstFailingCheckThenHandsOver) {
  search({searchAnswer("192.168.1.64"), searchAnswer("192.168.1.65")});
  struct Case {
    const char *start, *mask, *gateway;
    const char* message;
  };
  // The subnet test runs before the legality check here, the reverse of the single change:
  // "192.168.1" is "not legal" there and "inconsistent" here. Mask "0" puts every address into one
  // subnet, so it passes the subnet test and is stopped only by the legality check.
  const Case cases[] = {
      {"", "255.255.255.0", "192.168.1.1", "The IP address can not be null"},
      {"192.168.1.20", "", "192.168.1.1", "The Subnet mask can not be null"},
      {"192.168.1.20", "255.255.255.0", "", "The Gateway can not be null"},
      {"192.168.1.1", "255.255.255.0", "192.168.1.1", "The IP address is the same as the gateway"},
      {"192.168.2.20", "255.255.255.0", "192.168.1.1", "IP and Subnet mask is inconsistent,now use old settings!"},
      {"192.168.1.0", "255.255.255.0", "192.168.1.1", "IP address is invalid"},
      {"192.168.1", "255.255.255.0", "192.168.1.1",  // read as 192.168.0.1 by the subnet test
       "IP and Subnet mask is inconsistent,now use old settings!"},
      {"192.168.1.20", "0", "192.168.1.1", "Input is not legal"},
      {"192.168.1.65", "255.255.255.0", "192.168.1.1", "The IP address is occupied"},
  };
  batch()->show();
  for (const Case& c : cases) {
    for (QLineEdit* e : {batch()->m_StartIPAddrlineEdit, batch()->m_NetmasklineEdit, batch()->m_GatewaylineEdit})
      e->setValidator(nullptr);
    batch()->m_StartIPAddrlineEdit->setText(c.start);
    batch()->m_NetmasklineEdit->setText(c.mask);
    batch()->m_GatewaylineEdit->setText(c.gateway);
    batch()->onbtnOkClicked();
    EXPECT_EQ(batch()->m_lblTextInfo->text(), c.message) << c.start;
    EXPECT_TRUE(batch()->isVisible());
  }
  EXPECT_TRUE(sdk.of(3810).empty());
  // Two cameras are ticked, since the batch covers the ticked ones and a single one would not show
  // how addresses are handed out.
  check(0);
  check(1);
  // Only the start address is replaced; mask and gateway still hold the last row's valid values.
  batch()->m_StartIPAddrlineEdit->setText("192.168.1.20");
  batch()->onbtnOkClicked();
  // Unlike the single address change, the batch dialog closes on handing over and does not wait
  // for the NVR's answer.
  EXPECT_FALSE(batch()->isVisible());
  EXPECT_EQ(batch()->m_lblTextInfo->text(), "");
  ASSERT_EQ(sdk.of(3810).size(), 1u);
  // One 3810 carries both cameras, with addresses counted up from the start: .20 for the first and
  // .21 for the second.
  EXPECT_NE(sdk.of(3810)[0].text.find("IPAddressNew=\"192.168.1.21\""), std::string::npos);
}

}  // namespace
