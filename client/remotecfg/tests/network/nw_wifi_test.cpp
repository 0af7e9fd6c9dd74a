// The Wi-Fi page and its network search: construction, the encryption,
// DHCP and watchdog rules, the reload of answer 306, the SET text of each
// encryption and of Wi-Fi off, the key checks, the search table with its
// sorting, and taking an access point over.
#include <QComboBox>
#include <QLoggingCategory>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

#include "core/log_categories.h"
#include "nw_test_support.h"
#include "save_answer.h"
#include "nw_wifi_widget.h"
#include "remotecfg/rc_limits.h"
#include "widgets/push_button.h"

using namespace nwt;
using W = NW_WiFi_Widget;

namespace {

// The WEP and WPA keys differ, so a test can tell which one reached the page, the SET text or the
// log. DHCP is off, while encryption and watchdog are on, so the rows that depend on them are
// enabled after a reload.
const char* const kWifi =
    R"(<WIFIConfig Version="2.0" Enable="1" DHCP="0" IPAddress="192.168.5.20" Netmask="255.255.255.0" )"
    R"(Gateway="192.168.5.1" OperationMode="managed" MacAddress="00:12:34:56:79:01" ChannelNumber="6" Region="DE" )"
    R"(ESSID="home" BitRate="33" MacMode="9"><WirelessEncrypt Enable="1" EncryptType="wpa">)"
    R"(<WEPEncrypt AuthMode="OPEN" KeyIndex="3" EncryptType="WEP" KeyMode="HEX" KeyValue="0123456789"/>)"
    R"(<WPAEncrypt EncryptType="AES" AuthMode="WPA2PSK" KeyValue="wpa-secret"/></WirelessEncrypt>)"
    R"(<PingWatchConfig Enable="1" PingAddress="192.168.5.1" Interval="20" MaxFail="30"/></WIFIConfig>)";

QStringList items(QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

class WifiPage : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteCfgData::getInstance()->clear();
    dev = rct::record(0, 13, "CAM13");
    // Made after the store is cleared, so the page starts without the values of an earlier test.
    page = std::make_unique<W>(dev.get(), nullptr);
  }
  void TearDown() override { RemoteCfgData::getInstance()->clear(); }
  // The store is filled first because the page reads from it. The code tells the page which answer
  // came: 306 for the configuration, 1050 for a search.
  void reload(const char* xml = kWifi) {
    parse(xml, 306);
    page->onRefreshUI(306);
  }
  // The page reports only after the device's answer, so the answer is given inside the action,
  // while boxOf is still watching for the box. Without it the box would come too late to be
  // caught.
  QString save(Sent& sent) {
    return boxOf([&] {
      page->saveButton()->click();
      rcsave::answer(page.get());
    });
  }
  DevInfoPtr dev;
  std::unique_ptr<W> page;
};

}  // namespace

TEST_F(WifiPage, ConstructionAndRules) {
  EXPECT_EQ(page->combo(W::Region)->count(), 74);
  EXPECT_EQ(page->combo(W::Rate)->itemText(16), "Auto");
  EXPECT_EQ(page->combo(W::MacMode)->itemText(9), "802.11b/g/n");
  EXPECT_EQ(page->edit(W::SecretKey)->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(page->edit(W::SecretKey)->text().isEmpty()) << "the shipped key text (a setting)";
  // The state before any answer: no encryption disables the four key rows, and a watchdog that is
  // off disables the three ping rows.
  for (int r : {W::KeyType, W::AuthMode, W::SecretKey, W::KeyIndex, W::PingAddress, W::PingInterval, W::MaxTimeout})
    EXPECT_FALSE(page->control(r)->isEnabled()) << r;

  // Encryption has index 0 for none, 1 for WPA and 2 for WEP. Each choice refills the key type and
  // authentication lists, so their indexes mean something only after it.
  page->combo(W::Encryption)->setCurrentIndex(1);
  EXPECT_EQ(items(page->combo(W::KeyType)), QStringList({"TKIP", "AES"}));
  EXPECT_EQ(items(page->combo(W::AuthMode)), QStringList({"WPA2PSK", "WPAPSK"}));
  EXPECT_TRUE(page->edit(W::SecretKey)->isEnabled());
  EXPECT_FALSE(page->combo(W::KeyIndex)->isEnabled());
  page->combo(W::Encryption)->setCurrentIndex(0);
  EXPECT_FALSE(page->edit(W::SecretKey)->isEnabled());

  // WEP selects the stored key index when it is 1 to 4.
  const struct {
    const char* stored;
    int index;
  } indexes[] = {{"3", 2}, {"0", 1}, {"7", 1}, {"x", 1}};
  for (const auto& c : indexes) {
    RemoteCfgData::getInstance()->wepEncrypt.KeyIndex = c.stored;
    // Sets a known index, so a stored value that is refused can be seen to leave it at 1. The
    // valid "3" counts from 1 and therefore selects index 2.
    page->combo(W::KeyIndex)->setCurrentIndex(1);
    // Going through 0 makes the next line a real change. Setting a combo box to the index it
    // already has emits no signal, and the WEP rule would not run again.
    page->combo(W::Encryption)->setCurrentIndex(0);
    page->combo(W::Encryption)->setCurrentIndex(2);
    EXPECT_EQ(items(page->combo(W::KeyType)), QStringList({"WEP"}));
    EXPECT_EQ(items(page->combo(W::AuthMode)), QStringList({"OPEN", "SHARED"}));
    EXPECT_EQ(page->combo(W::KeyIndex)->currentIndex(), c.index) << c.stored;
  }
  page->combo(W::Dhcp)->setCurrentIndex(1);
  EXPECT_FALSE(page->edit(W::Gateway)->isEnabled());
  page->combo(W::PingDog)->setCurrentIndex(1);
  EXPECT_TRUE(page->combo(W::MaxTimeout)->isEnabled());
}

TEST_F(WifiPage, ReloadShowsTheAnswer) {
  Sent sent;
  // Puts one entry into the list, so that finding it empty afterwards proves setDevice cleared it.
  RemoteCfgData::getInstance()->wifiApList.append(WifiApInfo());
  page->setDevice(dev.get());
  EXPECT_EQ(sent.lines, QStringList({"get 306 ch-1"}));
  EXPECT_TRUE(RemoteCfgData::getInstance()->wifiApList.isEmpty()) << "the search list starts empty";
  reload();
  EXPECT_EQ(page->combo(W::StartUp)->currentIndex(), 1);
  EXPECT_EQ(page->edit(W::Essid)->text(), "home");
  EXPECT_EQ(page->combo(W::MacMode)->currentIndex(), 9);
  EXPECT_EQ(page->combo(W::Region)->currentText(), "DE");
  // The answer's BitRate of 33 selects Auto at index 16, and a value of 16 further down selects
  // the same item. SaveTexts expects 33 to be sent back.
  EXPECT_EQ(page->combo(W::Rate)->currentText(), "Auto");
  EXPECT_EQ(page->combo(W::Encryption)->currentIndex(), 1) << "an encrypted link reloads as WPA";
  EXPECT_EQ(page->combo(W::KeyType)->currentText(), "TKIP") << "the stored family 'WPA' is no key type";
  EXPECT_EQ(page->combo(W::AuthMode)->currentText(), "WPA2PSK");
  EXPECT_EQ(page->edit(W::SecretKey)->text(), "0123456789") << "the WEP key value, as the device's page does";
  EXPECT_FALSE(page->combo(W::KeyIndex)->isEnabled());
  EXPECT_EQ(page->combo(W::Dhcp)->currentIndex(), 0);
  EXPECT_TRUE(page->edit(W::IpAddress)->isEnabled());
  EXPECT_EQ(page->combo(W::PingInterval)->currentText(), "20");
  EXPECT_EQ(page->combo(W::MaxTimeout)->currentText(), "30");
  EXPECT_TRUE(page->edit(W::PingAddress)->isEnabled());

  // Wi-Fi off: every control but Start-up disabled; switching it on re-applies the rules.
  reload(R"(<WIFIConfig Version="2.0" MacAddress="m" Enable="0" DHCP="1" BitRate="16"><WirelessEncrypt Enable="0"/>)"
         R"(<PingWatchConfig Enable="0"/></WIFIConfig>)");
  EXPECT_EQ(page->combo(W::StartUp)->currentIndex(), 0);
  for (int r = W::WorkMode; r < W::RowCount; ++r) EXPECT_FALSE(page->control(r)->isEnabled()) << r;
  EXPECT_EQ(page->combo(W::Rate)->currentIndex(), 16);
  page->combo(W::StartUp)->setCurrentIndex(1);
  EXPECT_TRUE(page->edit(W::Essid)->isEnabled());
  EXPECT_FALSE(page->edit(W::IpAddress)->isEnabled()) << "DHCP on";
  EXPECT_FALSE(page->edit(W::PingAddress)->isEnabled()) << "watchdog off";
  EXPECT_FALSE(page->edit(W::SecretKey)->isEnabled()) << "unencrypted";
  // An answer without MacAddress or Version changes nothing.
  reload(R"(<WIFIConfig Enable="1" ESSID="other"/>)");
  // The Wi-Fi-off answer before had no ESSID and emptied the field; had the incomplete answer been
  // taken, it would now say "other".
  EXPECT_EQ(page->edit(W::Essid)->text(), "");
}

TEST_F(WifiPage, SaveTexts) {
  reload();
  page->combo(W::KeyType)->setCurrentIndex(1);  // AES
  // The quotation mark must reach the XML as &quot;, or it would end the KeyValue attribute early.
  page->edit(W::SecretKey)->setText("new\"key");
  Sent sent;
  EXPECT_EQ(save(sent), "Success|Configuration success");
  EXPECT_EQ(sent.lines, QStringList({"set 326 ch-1"}));
  // With WPA chosen, the key field goes into WPAEncrypt only; WEPEncrypt keeps the key and index
  // from the store. The configuration is read with code 306 but set with 326.
  EXPECT_EQ(sent.texts.value(0),
            "<WIFIConfig\nEnable=\"1\"\nVersion=\"2.0\"\nDHCP=\"0\"\nIPAddress=\"192.168.5.20\"\nNetmask=\"255.255.255.0\"\n"
            "Gateway=\"192.168.5.1\"\nOperationMode=\"managed\"\nMacAddress=\"00:12:34:56:79:01\"\nRegion=\"DE\"\n"
            "ChannelNumber=\"6\"\nESSID=\"home\"\nBitRate=\"33\"\nMacMode=\"9\">\n<WirelessEncrypt\nEnable=\"1\"\n"
            "EncryptType=\"wpa\">\n<WEPEncrypt\nAuthMode=\"OPEN\"\nEncryptType=\"WEP\"\nKeyMode=\"HEX\"\n"
            "KeyValue=\"0123456789\"\nKeyIndex=\"3\" />\n<WPAEncrypt\nEncryptType=\"AES\"\nAuthMode=\"WPA2PSK\"\n"
            "KeyValue=\"new&quot;key\" />\n</WirelessEncrypt>\n<PingWatchConfig\nEnable=\"1\"\n"
            "PingAddress=\"192.168.5.1\"\nInterval=\"20\"\nMaxFail=\"30\" />\n</WIFIConfig>");

  // The key checks refuse and send nothing.
  const struct {
    int method;
    const char* key;
    const char* refusal;  // null: sent
  } keys[] = {{1, "", "The password can not be empty"},
              {2, "abcdef", "The WEP password can only be 5, 13, 16 ASCII characters, or 10, 26, 32 sixteen characters."},
              {2, "abcde", nullptr},
              {2, "0123456789", nullptr}};
  // "abcdef" has six characters, which is no allowed length; "abcde" passes as 5 ASCII characters
  // and "0123456789" as 10 hexadecimal digits.
  for (const auto& k : keys) {
    // Restores the stored record and the page each time, so no key or encryption from the previous
    // round is carried over. Choosing WEP then takes the stored key index 3, which the sent text
    // is checked for.
    reload();
    page->combo(W::Encryption)->setCurrentIndex(k.method);
    page->edit(W::SecretKey)->setText(k.key);
    sent.clear();
    const QString box = save(sent);
    if (k.refusal) {
      EXPECT_EQ(box, QString("Error|") + k.refusal) << k.key;
      EXPECT_TRUE(sent.lines.isEmpty());
    } else {
      EXPECT_TRUE(sent.texts.value(0).contains(QString("<WEPEncrypt\nAuthMode=\"OPEN\"\nEncryptType=\"WEP\"\n"
                                                       "KeyMode=\"HEX\"\nKeyValue=\"%1\"\nKeyIndex=\"3\"")
                                                   .arg(k.key)))
          << sent.texts.value(0).toStdString();
      // The outer WirelessEncrypt names the method in lower case, while the WEPEncrypt element
      // keeps the upper-case value.
      EXPECT_TRUE(sent.texts.value(0).contains("EncryptType=\"wep\""));
    }
  }
}

TEST_F(WifiPage, SaveWithWifiOffSendsTheStoredValues) {
  reload();
  page->combo(W::StartUp)->setCurrentIndex(0);
  page->edit(W::Essid)->setText("changed");
  Sent sent;
  // Makes the send itself fail, so the page reports the failure without an answer from the device.
  sent.result = -1;
  EXPECT_EQ(save(sent), "Error|Configuration failure");
  const QString t = sent.texts.value(0);
  EXPECT_TRUE(t.startsWith("<WIFIConfig\nEnable=\"0\"\nVersion=\"2.0\"\nDHCP=\"0\""));
  EXPECT_TRUE(t.contains("ESSID=\"home\"")) << "the controls are not read";
  // After the reload the key field shows the WEP key, so finding the WPA key here also proves that
  // the store was used and not the field.
  EXPECT_TRUE(t.contains("KeyValue=\"wpa-secret\""));
  // A failed save does not reload the page: what the user typed stays.
  EXPECT_EQ(page->edit(W::Essid)->text(), "changed");
}

TEST_F(WifiPage, TheDevicesAnswerDecidesTheSave) {
  reload();
  Sent sent;
  // One page runs through all the endings in turn, so each must leave it no longer saving, or the
  // next click would not start a fresh save.
  for (const SaveEnd& e : kSaveEnds) {
    sent.clear();
    EXPECT_EQ(saveEnding(page.get(), page->saveButton(), sent, 326, e),
              e.failure ? QString("Error|") + e.failure : QString("Success|Configuration success"))
        << e.name;
    // Sent notes a request before it returns its result, so the case whose send fails has its line
    // as well.
    EXPECT_EQ(sent.lines, QStringList({"set 326 ch-1"})) << e.name;
  }
}

TEST_F(WifiPage, KeysAreNotLogged) {
  // The page's debug lines (off by default) are where a key could leak.
  QLoggingCategory& category = const_cast<QLoggingCategory&>(lcRemoteCfg());
  // The accessor returns a const reference, but setEnabled is not const, hence the cast. The
  // category is shared by the process and is switched off again below.
  category.setEnabled(QtDebugMsg, true);
  reload();
  // A message handler is a plain function pointer, so its lambda can capture nothing; the list has
  // to be static. It is cleared because it would otherwise keep its lines when the test is
  // repeated in one process.
  static QStringList logged;
  logged.clear();
  const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    logged << m;
  });
  Sent sent;
  save(sent);
  qInstallMessageHandler(old);
  category.setEnabled(QtDebugMsg, false);
  const QString all = logged.join('\n');
  // Proves that the request line was logged at all; without it, the missing keys below would prove
  // nothing.
  EXPECT_TRUE(all.contains("wifiConfig req")) << all.toStdString();
  EXPECT_FALSE(all.contains("wpa-secret"));
  EXPECT_FALSE(all.contains("0123456789"));
  // Kept out where the request is made (the message as the page gives it,
  // before the log writer's mask): both keys show as ***.
  EXPECT_EQ(all.count(QStringLiteral("KeyValue=\\\"***\\\"")), 2) << all.toStdString();  // quoted by qDebug
}

TEST_F(WifiPage, SearchTableSortAndChoose) {
  reload();
  Sent sent;
  page->searchButton()->click();
  EXPECT_EQ(sent.lines, QStringList({"cmd 1050 ch-1"}));
  parse(R"(<RESPONSE_PARAM><WifiAp Ssid="cafe" WirelessMode="802.11g" AuthMode="WPAPSK" EncryptType="tkip" )"
        R"(Quality="90" SignalLevel="-50" NoiseLevel="-90"/><WifiAp Ssid="open" WirelessMode="802.11b" AuthMode="" )"
        R"(EncryptType="none" Quality="abc" SignalLevel="-70"/><WifiAp Ssid="lab" WirelessMode="802.11b/g/n" )"
        R"(AuthMode="SHARED" EncryptType="WPA2" Quality="100" SignalLevel="-40"/></RESPONSE_PARAM>)",
        1050);
  page->onRefreshUI(1050);
  QStandardItemModel* m = page->searchModel();
  ASSERT_EQ(m->rowCount(), 3);
  // Quality "abc" is not a number and is shown as 0.
  EXPECT_EQ(m->item(1, 1)->text(), "0");
  // Column 1 sorts as text: "100" before "90"; a second click reverses.
  page->onWifiSearchSort(1);
  // In text order the column reads 0, 100, 90, so the rows are now open, lab, cafe.
  EXPECT_EQ(m->item(0, 1)->text(), "0");
  EXPECT_EQ(m->item(1, 1)->text(), "100");
  page->onWifiSearchSort(1);
  EXPECT_EQ(m->item(0, 1)->text(), "90");
  page->onWifiSearchSort(0);  // its own toggle: ascending first
  EXPECT_EQ(m->item(0, 0)->text(), "cafe");
  // This column only takes the sort indicator away; the clicks below still find the rows in order
  // of name.
  page->onWifiSearchSort(7);
  EXPECT_FALSE(page->searchTable()->horizontalHeader()->isSortIndicatorShown());

  // After sorting, a click takes the access point shown in that row.
  page->onTableViewClicked(m->index(0, 2));  // cafe, tkip
  EXPECT_EQ(page->edit(W::Essid)->text(), "cafe");
  EXPECT_EQ(page->combo(W::MacMode)->currentText(), "802.11g");
  // The answer says "tkip" in lower case, so the type is matched without regard to case.
  EXPECT_EQ(page->combo(W::Encryption)->currentIndex(), 1);
  EXPECT_EQ(page->combo(W::AuthMode)->currentText(), "WPAPSK");
  // The rows now read cafe, lab, open, while the store still holds cafe, open, lab. Row 2 must
  // therefore lead to record 1; using the row number directly would take lab.
  page->onTableViewClicked(m->index(2, 0));  // open, none
  EXPECT_EQ(page->combo(W::Encryption)->currentIndex(), 0);
  EXPECT_FALSE(page->edit(W::SecretKey)->isEnabled());
  page->onTableViewClicked(m->index(1, 0));  // lab, WPA2: neither AES/TKIP nor NONE
  EXPECT_EQ(page->combo(W::Encryption)->currentIndex(), 2);
  // SHARED exists only in the WEP list, so the encryption has to be selected before the
  // authentication mode is looked up.
  EXPECT_EQ(page->combo(W::AuthMode)->currentText(), "SHARED");

  // With Wi-Fi off the choice fills the fields and leaves the rows disabled.
  page->combo(W::StartUp)->setCurrentIndex(0);
  page->onTableViewClicked(m->index(0, 0));
  EXPECT_EQ(page->edit(W::Essid)->text(), "cafe");
  EXPECT_FALSE(page->edit(W::Essid)->isEnabled());
  // A row whose record the store no longer holds does nothing.
  RemoteCfgData::getInstance()->wifiApList.clear();
  // The table still has its three rows, but the store's list is empty, so the row leads to no
  // record. Taking lab over would have changed the name from cafe.
  page->onTableViewClicked(m->index(1, 0));
  EXPECT_EQ(page->edit(W::Essid)->text(), "cafe");
  // An answer without children keeps the list; a search right after setDevice shows none.
  page->setDevice(dev.get());
  // No answer has come yet, and setDevice emptied the list, so the rows of the earlier search must
  // not come back.
  page->onSearchWifiBtnClicked();
  EXPECT_EQ(m->rowCount(), 0);
}

TEST_F(WifiPage, ASearchAnswerLongerThanTheTableIsShownCutAndSaysSo) {
  // A camera can answer a search with as many access points as fit its
  // answer; the table holds the first ones and says that there were more.
  auto answer = [](int aps) {
    // Each name and quality carries the entry's position, so the rows show which entries were kept
    // and in what order.
    QString xml = "<RESPONSE_PARAM>";
    for (int i = 0; i < aps; ++i)
      xml += QString(R"(<WifiAp Ssid="ap%1" WirelessMode="802.11g" AuthMode="WPAPSK" EncryptType="AES" Quality="%1"/>)")
                 .arg(i);
    return (xml + "</RESPONSE_PARAM>").toUtf8();
  };
  // isVisible is true only when the parents are shown as well, so without this the checks for the
  // "more" label could not succeed.
  page->show();
  reload();
  // Exactly the limit is not "more", one above it is. The case with two comes after one that was
  // cut, so the label must also disappear again.
  const struct {
    int aps;
    int rows;
    bool more;
  } cases[] = {{kRcMaxWifiAps, kRcMaxWifiAps, false}, {kRcMaxWifiAps + 1, kRcMaxWifiAps, true}, {5000, kRcMaxWifiAps, true},
               {2, 2, false}};
  for (const auto& c : cases) {
    // A cut answer still counts as parsed and returns 0. The byte array is a temporary that lives
    // until the end of this statement, so its pointer must not be kept.
    ASSERT_EQ(RemoteCfgData::getInstance()->parseResponse(answer(c.aps).constData(), 1050), 0) << c.aps;
    page->onRefreshUI(1050);
    EXPECT_EQ(page->searchModel()->rowCount(), c.rows) << c.aps;
    // The cut is made in the store itself, not only in the table, so a row never stands for a
    // record beyond the limit.
    EXPECT_EQ(RemoteCfgData::getInstance()->wifiApList.size(), c.rows) << c.aps;
    EXPECT_EQ(page->moreLabel()->isVisible(), c.more) << c.aps;
  }
  // The first ones, in the answer's order.
  ASSERT_EQ(RemoteCfgData::getInstance()->parseResponse(answer(100).constData(), 1050), 0);
  page->onRefreshUI(1050);
  EXPECT_EQ(page->searchModel()->item(0, 0)->text(), "ap0");
  // This needs a limit of at most 100, the number of entries sent; with a higher one the row would
  // not exist and item would return null.
  EXPECT_EQ(page->searchModel()->item(kRcMaxWifiAps - 1, 0)->text(), QString("ap%1").arg(kRcMaxWifiAps - 1));
  // Another device: nothing of the last search is said.
  page->setDevice(dev.get());
  // Refreshes without a new answer: the label goes because setDevice dropped what was remembered
  // of the last search.
  page->onRefreshUI(1050);
  EXPECT_FALSE(page->moreLabel()->isVisible());
}
