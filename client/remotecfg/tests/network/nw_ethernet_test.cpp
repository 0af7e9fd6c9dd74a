// The Ethernet Setup page: its rows by capability, the answer in its fields,
// the SET text a save builds, every refusal, and the address checks.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "nw_ethernet_widget.h"
#include "nw_test_support.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

const char* const kLan =
    R"(<LANConfig MacAddress="00:11:22:33:44:55" DHCP="0" IPAddress="192.168.1.10" Netmask="255.255.255.0" )"
    R"(Gateway="192.168.1.1" DNS1="8.8.8.8" DNS2="8.8.4.4" MTU="1400" AllNetConnectEnable="1"/>)";

// RemoteCfgData is one shared store, so it is cleared before and after each test; otherwise an
// answer parsed in one would fill the page of the next. The page gets raw pointers to dev and cap,
// so it is declared after them and destroyed before them.
class EthernetPage : public ::testing::Test {
 protected:
  void SetUp() override { RemoteCfgData::getInstance()->clear(); }
  void TearDown() override { RemoteCfgData::getInstance()->clear(); }
  // A page for a device with these capability words, refreshed from answer.
  NW_Ethernet_Widget* open(const QString& caps, const char* answer = kLan) {
    dev = rct::record(0, 5, "CAM5");
    page = std::make_unique<NW_Ethernet_Widget>(dev.get(), nullptr);
    cap = capability(dev.get(), caps);
    // The capabilities go in before the refresh, because a page without them builds no rows. The
    // parsed answer must be in the store by then too, since the refresh fills the fields from
    // there.
    page->setDeviceInfo(&cap);
    parse(answer, 305);
    page->onRefreshUI();
    return page.get();
  }
  // Reads column 0 from top to bottom. Empty cells and cells holding something other than a label
  // are skipped, so the list holds just the row names in display order.
  QStringList rowLabels() const {
    QStringList out;
    QGridLayout* g = page->grid();
    for (int r = 0; r < g->rowCount(); ++r)
      if (QLayoutItem* it = g->itemAtPosition(r, 0))
        if (auto* l = qobject_cast<QLabel*>(it->widget())) out << l->text();
    return out;
  }
  // Clicks the real save button and returns the message box it raised as "title|text", or an empty
  // string when there was none.
  QString save() { return boxOf([this] { page->saveButton()->click(); }); }
  DevInfoPtr dev;
  DeviceCapability cap;
  std::unique_ptr<NW_Ethernet_Widget> page;
};

}  // namespace

TEST_F(EthernetPage, AsksForTheLanGroupAndBuildsOnlyWithCapabilities) {
  Sent sent;
  dev = rct::record(0, 5, "CAM5");
  NW_Ethernet_Widget p(dev.get(), nullptr);
  // The channel is set before the device because the read request carries it: 1 gives "ch1", while
  // a page from open(), which sets no channel, sends "ch-1".
  p.setChannel(1);
  p.setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"get 305 ch1"}));
  parse(kLan, 305);
  p.onRefreshUI();
  EXPECT_FALSE(p.isBuilt()) << "no capability copy yet";
  // A null capability pointer is refused with -1; the refresh after the real one is what builds
  // the page.
  EXPECT_EQ(p.setDeviceInfo(nullptr), -1);
  DeviceCapability c = capability(dev.get(), "");
  EXPECT_EQ(p.setDeviceInfo(&c), 0);
  p.onRefreshUI();
  EXPECT_TRUE(p.isBuilt());
  p.restartNetwork();
  EXPECT_EQ(sent.lines.last(), "cmd 1027 ch1");
}

// The order of the capability words does not matter: the third case names MTU first, yet "ALL NET
// Connect" still follows the MAC row and "MTU" comes last.
TEST_F(EthernetPage, RowsFollowTheCapabilities) {
  const struct {
    const char* caps;
    QStringList rows;
  } cases[] = {
      {"", {"MAC Address", "DHCP Function", "IP Address", "Gateway", "Net Mask", "DNS1", "DNS2"}},
      {"ALL_NET_CONNECT",
       {"MAC Address", "ALL NET Connect", "DHCP Function", "IP Address", "Gateway", "Net Mask", "DNS1", "DNS2"}},
      {"NETWORK_MTU_ADD;ALL_NET_CONNECT",
       {"MAC Address", "ALL NET Connect", "DHCP Function", "IP Address", "Gateway", "Net Mask", "DNS1", "DNS2",
        "MTU"}},
  };
  for (const auto& c : cases) {
    open(c.caps);
    EXPECT_EQ(rowLabels(), c.rows) << c.caps;
    // Without its capability the widget is never created and the accessor returns null, so code
    // using either one must check for that first.
    EXPECT_EQ(page->allNetBox() != nullptr, QString(c.caps).contains("ALL_NET")) << c.caps;
    EXPECT_EQ(page->mtuEdit() != nullptr, QString(c.caps).contains("MTU")) << c.caps;
  }
}

TEST_F(EthernetPage, AnswerFillsTheFields) {
  open("ALL_NET_CONNECT;NETWORK_MTU_ADD");
  EXPECT_EQ(page->macEdit()->text(), "00:11:22:33:44:55");
  EXPECT_EQ(page->ipEdit()->text(), "192.168.1.10");
  EXPECT_EQ(page->maskEdit()->text(), "255.255.255.0");
  EXPECT_EQ(page->gatewayEdit()->text(), "192.168.1.1");
  EXPECT_EQ(page->dns1Edit()->text(), "8.8.8.8");
  EXPECT_EQ(page->dns2Edit()->text(), "8.8.4.4");
  EXPECT_EQ(page->mtuEdit()->text(), "1400");
  EXPECT_EQ(page->allNetBox()->currentIndex(), 1);
  EXPECT_EQ(page->dhcpBox()->currentIndex(), 0);
  EXPECT_TRUE(page->ipEdit()->isEnabled());

  // DHCP on: the five address fields are disabled; the user switching it
  // off enables them again.
  parse(R"(<LANConfig MacAddress="00:11:22:33:44:55" DHCP="1" Gateway="10.0.0.1" AllNetConnectEnable="0"/>)", 305);
  page->onRefreshUI();
  EXPECT_EQ(page->dhcpBox()->currentIndex(), 1);
  EXPECT_EQ(page->allNetBox()->currentIndex(), 0);
  for (QLineEdit* e : {page->ipEdit(), page->maskEdit(), page->gatewayEdit(), page->dns1Edit(), page->dns2Edit()})
    EXPECT_FALSE(e->isEnabled());
  EXPECT_TRUE(page->macEdit()->isEnabled());
  // No refresh follows here: the change of the box alone has to enable the address fields again.
  page->dhcpBox()->setCurrentIndex(0);
  EXPECT_TRUE(page->gatewayEdit()->isEnabled());

  // An answer without MacAddress or Gateway leaves the store, and the page, as they were.
  parse(R"(<LANConfig MacAddress="aa:aa:aa:aa:aa:aa" IPAddress="1.1.1.1"/>)", 305);
  page->onRefreshUI();
  // The answer just parsed has a MacAddress but no Gateway, so it is dropped and the gateway of
  // the answer before it remains.
  EXPECT_EQ(page->gatewayEdit()->text(), "10.0.0.1");
}

// The whole text is compared, so line order and line breaks count. AllNetConnectEnable and MTU sit
// between DHCP and IPAddress, unlike the rows on the page, where MTU is last. Without the
// capability the attribute is left out, even though the answer carried it.
TEST_F(EthernetPage, SaveSendsTheGroupInItsLineOrder) {
  const struct {
    const char* caps;
    const char* text;
  } cases[] = {
      {"",
       "<LANConfig\nMacAddress=\"00:11:22:33:44:55\"\nDHCP=\"0\"\nIPAddress=\"192.168.1.10\"\nNetmask=\"255.255.255.0\"\n"
       "Gateway=\"192.168.1.1\"\nDNS1=\"8.8.8.8\"\nDNS2=\"8.8.4.4\"\n/>"},
      {"ALL_NET_CONNECT;NETWORK_MTU_ADD",
       "<LANConfig\nMacAddress=\"00:11:22:33:44:55\"\nDHCP=\"0\"\nAllNetConnectEnable=\"1\"\nMTU=\"1400\"\n"
       "IPAddress=\"192.168.1.10\"\nNetmask=\"255.255.255.0\"\nGateway=\"192.168.1.1\"\nDNS1=\"8.8.8.8\"\n"
       "DNS2=\"8.8.4.4\"\n/>"},
  };
  for (const auto& c : cases) {
    open(c.caps);
    Sent sent;
    EXPECT_EQ(save(), "") << "the dialog reacts to the answer, the page shows nothing";
    EXPECT_EQ(sent.lines, QStringList({"set 325 ch-1"})) << c.caps;
    // value(0) yields an empty string when nothing was sent, so a missing request fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(sent.texts.value(0), c.text) << c.caps;
  }
  // DHCP on and all-net off: the disabled address fields are still checked and sent.
  open("ALL_NET_CONNECT");
  page->dhcpBox()->setCurrentIndex(1);
  page->allNetBox()->setCurrentIndex(0);
  Sent sent;
  save();
  EXPECT_TRUE(sent.texts.value(0).startsWith(
      "<LANConfig\nMacAddress=\"00:11:22:33:44:55\"\nDHCP=\"1\"\nAllNetConnectEnable=\"0\"\nIPAddress=\"192.168.1.10\""))
      << sent.texts.value(0).toStdString();
}

TEST_F(EthernetPage, RefusalsSendNothing) {
  const struct {
    // A pointer to the accessor lets one table edit any field; it is resolved on the page that
    // each case opens afresh.
    QLineEdit* (NW_Ethernet_Widget::*field)() const;
    const char* value;
    const char* message;
  } cases[] = {
      {&NW_Ethernet_Widget::macEdit, "00-11-22-33-44-55", "Illegal mac address"},
      {&NW_Ethernet_Widget::ipEdit, "192.168.1.0", "Illegal IP address"},
      {&NW_Ethernet_Widget::maskEdit, "0.255.255.0", "Illegal subnet mask"},
      {&NW_Ethernet_Widget::gatewayEdit, "192.168.1", "Illegal gateway address"},
      {&NW_Ethernet_Widget::gatewayEdit, "192.168.2.1", "IP, Gateway and Subnet mask is inconsistent"},
      {&NW_Ethernet_Widget::dns1Edit, "", "Illegal dns1"},
      {&NW_Ethernet_Widget::dns2Edit, "8.8.8.256", "Illegal dns2"},
      {&NW_Ethernet_Widget::mtuEdit, "575", "MTU can only be between 576 and 1500"},
      {&NW_Ethernet_Widget::mtuEdit, "1501", "MTU can only be between 576 and 1500"},
      {&NW_Ethernet_Widget::mtuEdit, "", "MTU can only be between 576 and 1500"},
  };
  for (const auto& c : cases) {
    open("NETWORK_MTU_ADD");
    (page.get()->*c.field)()->setText(c.value);
    Sent sent;
    EXPECT_EQ(save(), QString("Error|") + c.message) << c.value;
    EXPECT_TRUE(sent.lines.isEmpty()) << c.value;
    EXPECT_EQ((page.get()->*c.field)()->text(), c.value) << "the input is kept";
  }
  // No second DNS (empty, or 0.0.0.0 as many cameras report it) is saved as it stands.
  for (const char* none : {"", "0.0.0.0"}) {
    open("");
    page->dns2Edit()->setText(none);
    Sent sent;
    // Only the second DNS may be absent; an empty first DNS is refused in the table above.
    EXPECT_EQ(save(), "") << none;
    EXPECT_TRUE(sent.texts.value(0).contains(QString("DNS2=\"%1\"").arg(none))) << sent.texts.value(0).toStdString();
  }
  // The MTU bounds themselves pass.
  for (const char* mtu : {"576", "1500"}) {
    open("NETWORK_MTU_ADD");
    page->mtuEdit()->setText(mtu);
    Sent sent;
    EXPECT_EQ(save(), "");
    EXPECT_TRUE(sent.texts.value(0).contains(QString("MTU=\"%1\"").arg(mtu))) << mtu;
  }
}

// The text must have 17 characters. Hex digits in the colon places pass, but a dash does not, nor
// does a colon in a digit's place, as at index 1 of "0:011:22:33:44:55".
TEST(EthernetChecks, MacAddress) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"00:11:22:33:44:55", true},  {"aA:bB:cC:dD:eE:fF", true}, {"00112233445566778", true},  // 17 digits, no colon
      {"00-11-22-33-44-55", false}, {"0:011:22:33:44:55", false}, {"00:11:22:33:44:5", false},
      {"00:11:22:33:44:5g", false}, {"", false},                  {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(NW_Ethernet_Widget::isValidMac(c.text), c.ok) << (c.text ? c.text : "null");
}

TEST(EthernetChecks, AddressAndMask) {
  const struct {
    const char* text;
    bool asIp, asMask;
  } cases[] = {
      {"192.168.1.10", true, true},   {"255.255.255.0", false, true}, {"192.168.1.0", false, true},
      {"0.1.2.3", false, false},      {"1.2.3.256", false, false},    {"1.2.3", false, false},  // 5 characters
      {"10.20.30", false, true},      // three numbers, 8 characters: the fourth reads as 0
      {"192.168.100.1000", false, false},  // 16 characters
      {"a.b.c.d", false, false},      {nullptr, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NW_Ethernet_Widget::isValidIp(c.text, false), c.asIp) << (c.text ? c.text : "null");
    EXPECT_EQ(NW_Ethernet_Widget::isValidIp(c.text, true), c.asMask) << (c.text ? c.text : "null");
  }
  EXPECT_TRUE(NW_Ethernet_Widget::isSubnetInconsistent("192.168.1.10", "192.168.2.1", "255.255.255.0"));
  EXPECT_FALSE(NW_Ethernet_Widget::isSubnetInconsistent("192.168.1.10", "192.168.2.1", "255.255.0.0"));
  EXPECT_FALSE(NW_Ethernet_Widget::isSubnetInconsistent("10.1.2.3", "10.1.2.254", "255.255.255.0"));
}
