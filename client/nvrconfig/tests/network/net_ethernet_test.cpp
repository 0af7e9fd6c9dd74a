// The NVR LAN page: the answer in its fields and records, the second LAN in
// multiple-IP mode, the DHCP and conflict boxes, every refusal of Apply, the
// exact SET text and the result messages.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "net_cloud_pw_set.h"
#include "net_test_support.h"

using namespace nett;

namespace {

const char* const kLan =
    R"(<LANConfig DHCP="0" IPAddress="192.168.1.10" Netmask="255.255.255.0" Gateway="192.168.1.1" )"
    R"(MacAddress="00:11:22:33:44:55" DNS1="8.8.8.8" DNS2="8.8.4.4" Login="1" CloundID="CLD9" MTU="1400" )"
    R"(ConflictSelfAda="1"/>)"
    R"(<NetworkLanMode Mode="1" DefaultGateWayIndex="1"/>)"
    R"(<LAN1Config DHCP="1" IPAddress="10.0.0.10" Netmask="255.0.0.0" Gateway="10.0.0.1" )"
    R"(MacAddress="00:11:22:33:44:66" ConflictSelfAda="0"/>)";

const char* const kSingle =
    R"(<LANConfig DHCP="0" IPAddress="192.168.1.10" Netmask="255.255.255.0" Gateway="192.168.1.1" )"
    R"(MacAddress="00:11:22:33:44:55" DNS1="8.8.8.8" DNS2="8.8.4.4" Login="0" CloundID="CLD9" MTU="1500" )"
    R"(ConflictSelfAda="0"/><NetworkLanMode Mode="0" DefaultGateWayIndex="0"/>)"
    R"(<LAN1Config DHCP="0" IPAddress="10.0.0.10" Netmask="255.0.0.0" Gateway="10.0.0.1" MacAddress="m2"/>)";

class NvrLanPage : public ::testing::Test {
 public:  // the refusal table's steps reach the page through the fixture
  NvrLanPage() : dev(nvr()), w(dev.get()), lan(w.lan) {}
  void answer(const char* xml) { w.readAnswer(NVR_PAGE_ETHERNET, 2005, xml); }
  // Types into a field and leaves it, as a user does.
  void type(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->editingFinished();
  }
  // Apply, and the NVR's answer to the SET when one was sent (0: taken).
  QString apply(int nvrResult = 0) {
    w.hideBox();
    lan->m_btnSave->click();
    if (lan->guard()->saving()) w.nvrAnswers(2025, nvrResult);
    return w.box();
  }
  DevInfoPtr dev;
  Window w;
  QSysCnfEthernetSetting* lan;
};

}  // namespace

TEST_F(NvrLanPage, WindowRoutesTheAnswersToThePage) {
  ASSERT_NE(lan, nullptr);
  answer(kLan);
  EXPECT_EQ(lan->m_lineEditIPAddress->text(), "192.168.1.10");
  EXPECT_EQ(lan->m_lineEditCloudState->text(), "Online");
  EXPECT_EQ(lan->m_lineEditCloudID->text(), "CLD9");
  // The cloud password answer reaches the page's dialog, which stores it in the window.
  w.readAnswer(NVR_PAGE_SYSTEM_INFO, 2515, R"(<CloudConfig Passwd="abcd1234"/>)");
  EXPECT_EQ(w.window->cloudPassword(), "abcd1234");
  EXPECT_TRUE(lan->m_btnCloudPwSet->isHidden());
}

TEST_F(NvrLanPage, AnswerFillsTheFieldsAndRecords) {
  answer(kLan);
  EXPECT_FALSE(lan->m_AutoGetIPChkBox->isChecked());
  EXPECT_TRUE(lan->m_ConflictSelfAdaChkBox->isChecked());
  EXPECT_EQ(lan->m_lineEditMacAddress->text(), "00:11:22:33:44:55");
  EXPECT_FALSE(lan->m_lineEditMacAddress->isEnabled());
  EXPECT_EQ(lan->m_lineEditMTUSet->text(), "1400");
  EXPECT_TRUE(lan->m_MultipleIPChkBox->isChecked());
  EXPECT_FALSE(lan->m_cbxLanMode->isHidden());
  EXPECT_FALSE(lan->m_cbxDefaultRoute->isHidden());
  EXPECT_EQ(lan->m_cbxDefaultRoute->currentIndex(), 1);
  EXPECT_STREQ(lan->lanInfo(1).ipAddress, "10.0.0.10");
  EXPECT_EQ(lan->lanInfo(1).dhcp, 1);
  EXPECT_EQ(lan->lanInfo(0).mtu, 1400);

  // Choosing LAN2 shows the second record; its DHCP box can be seen, not changed.
  lan->m_cbxLanMode->setCurrentIndex(1);
  EXPECT_EQ(lan->m_lineEditIPAddress->text(), "10.0.0.10");
  EXPECT_EQ(lan->m_lineEditMacAddress->text(), "00:11:22:33:44:66");
  EXPECT_TRUE(lan->m_AutoGetIPChkBox->isChecked());
  EXPECT_FALSE(lan->m_AutoGetIPChkBox->isEnabled());
  EXPECT_FALSE(lan->m_lineEditIPAddress->isEnabled()) << "the address fields follow its DHCP";
  EXPECT_EQ(lan->m_labelConflictSelfAda->text(), "ConflictSelf-adaption-LAN2");
  EXPECT_EQ(lan->m_lineEditMTUSet->text(), "1400");
  EXPECT_EQ(lan->m_lineEditFirstDNS->text(), "8.8.8.8");
  // Unchecking the multiple-IP box hides the choice; the fields still show LAN2.
  lan->m_MultipleIPChkBox->click();
  EXPECT_TRUE(lan->m_cbxLanMode->isHidden());
  EXPECT_EQ(lan->m_lineEditIPAddress->text(), "10.0.0.10");

  // Mode 0 hides the choice and the route; Login 2 keeps the cloud state; a
  // LANConfig without Login shows Offline.
  answer(R"(<NetworkLanMode Mode="0" DefaultGateWayIndex="5"/><LANConfig Login="2"/>)");
  EXPECT_TRUE(lan->m_labelDefaultRoute->isHidden());
  EXPECT_EQ(lan->m_cbxDefaultRoute->currentIndex(), -1);
  EXPECT_EQ(lan->m_lineEditCloudState->text(), "Online");
  answer(R"(<LANConfig DHCP="1"/>)");
  EXPECT_EQ(lan->m_lineEditCloudState->text(), "Offline");
  EXPECT_TRUE(lan->m_AutoGetIPChkBox->isChecked());
  EXPECT_FALSE(lan->m_lineEditFirstDNS->isEnabled());
  EXPECT_FALSE(lan->m_ConflictSelfAdaChkBox->isEnabled());
  // Bad XML changes nothing but the info label.
  lan->m_lblTextInfo->setText("old");
  answer("<LANConfig IPAddress=\"1.2.3.4\"");
  EXPECT_EQ(lan->m_lblTextInfo->text(), "");
  EXPECT_EQ(lan->m_lineEditIPAddress->text(), "");
}

TEST_F(NvrLanPage, OverlongAnswerValuesAreCutToTheRecord) {
  const QString longIp(200, QLatin1Char('1'));
  answer(QString(R"(<LANConfig IPAddress="%1" MacAddress="%2"/>)").arg(longIp, QString(100, 'a')).toUtf8().constData());
  EXPECT_EQ(std::strlen(lan->lanInfo(0).ipAddress), 63u);
  EXPECT_EQ(std::strlen(lan->lanInfo(0).macAddress), 31u);
}

TEST_F(NvrLanPage, ApplySendsTheThreeElements) {
  answer(kLan);
  type(lan->m_lineEditGateway, "192.168.1.254");
  lan->m_ConflictSelfAdaChkBox->click();  // off for LAN1
  Sent sent;
  EXPECT_EQ(apply(), "Hint|Config Success");
  // The save the NVR took, then its read again (the page shows what it holds).
  EXPECT_EQ(sent.lines, QStringList({"set 2025 ch-1", "get 2005 ch-1"}));
  EXPECT_EQ(sent.texts.value(0),
            "<LANConfig\r\nDHCP=\"0\"\r\nIPAddress=\"192.168.1.10\"\r\nNetmask=\"255.255.255.0\"\r\n"
            "Gateway=\"192.168.1.254\"\r\nMacAddress=\"00:11:22:33:44:55\"\r\nDNS1=\"8.8.8.8\"\r\nDNS2=\"8.8.4.4\"\r\n"
            "Login=\"1\"\r\nCloundID=\"CLD9\"\r\nMTU=\"1400\"\r\nConflictSelfAda=\"0\"\r\n/>\r\n"
            "<NetworkLanMode\r\nMode=\"1\"\r\nDefaultGateWayIndex=\"1\"\r\n/>\r\n"
            "<LAN1Config\r\nDHCP=\"1\"\r\nIPAddress=\"10.0.0.10\"\r\nNetmask=\"255.0.0.0\"\r\nGateway=\"10.0.0.1\"\r\n"
            "MacAddress=\"00:11:22:33:44:66\"\r\nConflictSelfAda=\"0\"\r\n/>");
  EXPECT_EQ(lan->m_lblTextInfo->text(), "");

  // With DHCP on, empty DNS fields go out empty; a failure says so and keeps the state.
  answer(kSingle);
  lan->m_AutoGetIPChkBox->click();
  lan->m_lineEditFirstDNS->clear();
  lan->m_lineEditSecondDNS->clear();
  sent.clear();
  EXPECT_EQ(apply(-1), "Hint|Config Fail") << "the NVR refused";
  EXPECT_TRUE(lan->m_AutoGetIPChkBox->isChecked()) << "the input stays";
  sent.clear();
  sent.result = -1;
  EXPECT_EQ(apply(), "Hint|Config Fail");
  EXPECT_TRUE(sent.texts.value(0).contains("DHCP=\"1\"\r\nIPAddress=\"192.168.1.10\""));
  EXPECT_TRUE(sent.texts.value(0).contains("DNS1=\"\"\r\nDNS2=\"\"\r\nLogin=\"0\""));
  EXPECT_TRUE(sent.texts.value(0).contains("<NetworkLanMode\r\nMode=\"0\"\r\nDefaultGateWayIndex=\"0\""));
}

TEST_F(NvrLanPage, ApplyRefusals) {
  struct Case {
    const char* what;
    std::function<void(NvrLanPage*)> change;
    const char* message;
  };
  const Case cases[] = {
      {"mtu 499", [](NvrLanPage* t) { t->lan->m_lineEditMTUSet->setText("499"); }, "The setting value is out of scope"},
      {"mtu 1501", [](NvrLanPage* t) { t->lan->m_lineEditMTUSet->setText("1501"); }, "The setting value is out of scope"},
      {"mtu empty", [](NvrLanPage* t) { t->lan->m_lineEditMTUSet->clear(); }, "The setting value is out of scope"},
      {"mtu 500", [](NvrLanPage* t) { t->lan->m_lineEditMTUSet->setText("500"); }, nullptr},
      {"ip empty", [](NvrLanPage* t) { t->lan->m_lineEditIPAddress->clear(); }, "The IP address can not be empty"},
      {"mask empty", [](NvrLanPage* t) { t->lan->m_lineEditSubnetMask->clear(); }, "The Subnet mask can not be empty"},
      {"gateway empty", [](NvrLanPage* t) { t->lan->m_lineEditGateway->clear(); }, "The Gateway can not be empty"},
      {"ip is gateway", [](NvrLanPage* t) { t->lan->m_lineEditGateway->setText("192.168.1.10"); },
       "The IP address is the same as the gateway"},
      {"bad mask", [](NvrLanPage* t) { t->lan->m_lineEditSubnetMask->setText("255.255.255.256"); }, "Input is not legal"},
      {"dns1 empty", [](NvrLanPage* t) { t->lan->m_lineEditFirstDNS->clear(); }, "The Primary DNS can not be empty"},
      {"dns2 empty is none", [](NvrLanPage* t) { t->lan->m_lineEditSecondDNS->clear(); }, nullptr},
      {"dns2 bad", [](NvrLanPage* t) { t->lan->m_lineEditSecondDNS->setText("8.8.4"); }, "Input is not legal"},
      {"gateway outside", [](NvrLanPage* t) { t->type(t->lan->m_lineEditGateway, "192.168.2.1"); },
       "LAN1  IP and Subnet mask is inconsistent,now use old settings!"},
      {"network address", [](NvrLanPage* t) { t->type(t->lan->m_lineEditIPAddress, "192.168.1.0"); },
       "LAN1 IP address is invalid"},
      {"broadcast address", [](NvrLanPage* t) { t->type(t->lan->m_lineEditIPAddress, "192.168.1.255"); },
       "LAN1 IP address is invalid"},
  };
  for (const Case& c : cases) {
    answer(kSingle);
    c.change(this);
    Sent sent;
    const QString box = apply();
    if (c.message) {
      EXPECT_EQ(lan->m_lblTextInfo->text(), c.message) << c.what;
      EXPECT_TRUE(sent.lines.isEmpty()) << c.what;
      EXPECT_EQ(box, "") << c.what;
    } else {
      EXPECT_EQ(box, "Hint|Config Success") << c.what;
      EXPECT_EQ(sent.texts.value(0).contains("DNS2=\"\"\r\n"), lan->m_lineEditSecondDNS->text().isEmpty()) << c.what;
    }
  }
  // The two LANs may not share an address, whatever the mode.
  answer(R"(<LANConfig DHCP="0" IPAddress="10.0.0.10" Netmask="255.0.0.0" Gateway="10.0.0.1" DNS1="1.1.1.1" )"
         R"(DNS2="1.0.0.1" MTU="1500"/><LAN1Config IPAddress="10.0.0.10"/>)");
  Sent sent;
  apply();
  EXPECT_EQ(lan->m_lblTextInfo->text(), "The LAN1 IP address is the same as LAN2 IP address");
  EXPECT_TRUE(sent.lines.isEmpty());
  // In multiple-IP mode the second LAN is held to the subnet rule too.
  answer(R"(<LANConfig DHCP="0" IPAddress="192.168.1.10" Netmask="255.255.255.0" Gateway="192.168.1.1" )"
         R"(DNS1="8.8.8.8" DNS2="8.8.4.4" MTU="1500"/><NetworkLanMode Mode="1"/>)"
         R"(<LAN1Config IPAddress="10.0.0.20" Netmask="255.0.0.0" Gateway="11.0.0.1"/>)");
  apply();
  EXPECT_EQ(lan->m_lblTextInfo->text(), "LAN2 IP and Subnet mask is inconsistent,now use old settings!");
}

TEST_F(NvrLanPage, LoginCheckGuardsApplyAndTheCloudButton) {
  answer(kSingle);
  dev->loginHandle = 0;
  Sent sent;
  EXPECT_EQ(apply(), "Hint|Please Login Device First!");
  w.hideBox();
  lan->onCloudPwSetBtnClicked();
  EXPECT_EQ(w.box(), "Hint|Please Login Device First!");
  EXPECT_TRUE(sent.lines.isEmpty());
  dev->loginHandle = 7;
  w.hideBox();
  lan->onCloudPwSetBtnClicked();
  EXPECT_EQ(sent.lines, QStringList({"get 2515 ch-1"}));
  EXPECT_TRUE(lan->cloudPasswordDialog()->isVisible());
  lan->cloudPasswordDialog()->hide();
}

// Apply writes the address mode, the conflict switch, the MTU, the LAN mode
// and the default route back: one the NVR garbled is no 0 (DHCP="on" read
// as 0 would have set the NVR to a fixed address). Such an answer is not
// read and nothing can be applied; an absent or empty one reads as before.
TEST_F(NvrLanPage, AGarbledNumberIsNotReadAndNothingIsApplied) {
  const QString notRead =
      "Hint|The NVR's settings could not be read, so nothing can be applied. Open the page again to retry.";
  auto with = [](const char* from, const char* to) {
    QString s = QString::fromUtf8(kLan);
    EXPECT_TRUE(s.contains(from)) << from;
    return s.replace(QString::fromUtf8(from), QString::fromUtf8(to)).toUtf8();
  };
  const struct {
    const char* name;
    QByteArray xml;
    bool read;
  } cases[] = {
      {"an address mode that is a word", with(R"(DHCP="0" IPAddress="192)", R"(DHCP="on" IPAddress="192)"), false},
      {"an MTU past int", with(R"(MTU="1400")", R"(MTU="99999999999")"), false},
      {"a conflict switch with a suffix", with(R"(ConflictSelfAda="1")", R"(ConflictSelfAda="1;")"), false},
      {"a LAN mode that is no number", with(R"(Mode="1")", R"(Mode="multi")"), false},
      {"a default route in exponent form", with(R"(DefaultGateWayIndex="1")", R"(DefaultGateWayIndex="1e0")"), false},
      {"the second LAN's address mode", with(R"(DHCP="1" IPAddress="10)", R"(DHCP="x" IPAddress="10)"), false},
      {"well-formed", kLan, true},
      {"an empty MTU and default route", with(R"(DefaultGateWayIndex="1")", R"(DefaultGateWayIndex="")"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.hideBox();
    answer(c.xml.constData());
    EXPECT_EQ(lan->m_btnSave->isEnabled(), c.read);
    EXPECT_EQ(w.box(), c.read ? QString() : notRead);
    Sent sent;
    const QString told = apply();
    if (c.read)
      EXPECT_TRUE(sent.texts.value(0).contains("DHCP=\"0\"\r\nIPAddress=\"192.168.1.10\"")) << told.toStdString();
    else
      EXPECT_TRUE(sent.lines.isEmpty()) << sent.texts.value(0).left(200).toStdString();
  }
}
