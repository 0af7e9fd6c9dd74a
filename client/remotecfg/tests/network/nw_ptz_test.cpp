// The PTZ configuration record's parser and the two PTZ pages: the serial
// settings selected from the record, the advanced function table in
// groups of 15, and buttons that send nothing.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "nw_ptz_pages.h"
#include "nw_test_support.h"
#include "remotecfg/ptz_config.h"
#include "widgets/push_button.h"

using namespace nwt;

namespace {

// Builds a record with n entries of one name, and PresetNumber runs from 1 to n, so the number
// read from a table row tells which entry landed there. With n = 0 the AdvanceConfig element is
// still present but empty, which the parser takes as an empty list.
QString functions(int n, const char* name = "ScanOn") {
  QString s = "<PTZConfig Protocol=\"PELCO_D\"><AdvanceConfig>";
  for (int i = 0; i < n; ++i) s += QString("<FunctionConfig FunctionName=\"%1\" PresetNumber=\"%2\"/>").arg(name).arg(i + 1);
  return s + "</AdvanceConfig></PTZConfig>";
}

// Returns "(none)" both for an empty cell and for a cell that holds something other than a QLabel.
// A label without text returns "" instead, and the check of the unknown function name relies on
// that difference.
QString labelAt(QGridLayout* g, int row, int col) {
  QLayoutItem* it = g->itemAtPosition(row, col);
  auto* l = it ? qobject_cast<QLabel*>(it->widget()) : nullptr;
  return l ? l->text() : QStringLiteral("(none)");
}

}  // namespace

TEST(PtzConfigParser, FieldsAndFunctionList) {
  PtzConfig c;
  parsePtzConfig(R"(<PTZConfig Protocol="PELCO_D" ComPort="3" BaudRate="9600" Verify="ODD"><AdvanceConfig>)"
                 R"(<FunctionConfig FunctionName="ScanOn" PresetNumber="7" Function="x"/><Other/>)"
                 R"(<FunctionConfig FunctionName="Menu"/></AdvanceConfig></PTZConfig>)",
                 &c);
  EXPECT_EQ(c.Protocol, "PELCO_D");
  EXPECT_EQ(c.ComPort, "3");
  EXPECT_EQ(c.Verify, "ODD");
  // The Other element between the two entries is skipped without ending the list, so Menu becomes
  // entry 1.
  ASSERT_EQ(c.functions.size(), 2);
  EXPECT_EQ(c.functions[0].PresetNumber, "7");
  EXPECT_EQ(c.functions[1].FunctionName, "Menu");
  // Each entry starts empty: the missing attribute does not take over the 7 of the entry before
  // it.
  EXPECT_EQ(c.functions[1].PresetNumber, "");
  // Absent attributes keep their fields; a first child other than
  // AdvanceConfig keeps the list; another root or broken XML changes nothing.
  parsePtzConfig(R"(<PTZConfig BaudRate="2400"><Other/><AdvanceConfig/></PTZConfig>)", &c);
  EXPECT_EQ(c.Protocol, "PELCO_D");
  EXPECT_EQ(c.BaudRate, "2400");
  EXPECT_EQ(c.functions.size(), 2);
  parsePtzConfig(R"(<PTZ Protocol="X"/>)", &c);
  // The start tag never closes, so Y must not reach the record although its attribute is complete.
  // One check of Protocol after the null call covers all three calls.
  parsePtzConfig(R"(<PTZConfig Protocol="Y")", &c);
  parsePtzConfig(nullptr, &c);
  EXPECT_EQ(c.Protocol, "PELCO_D");
  // Here AdvanceConfig is the first child and empty, so it replaces the two entries by none; as
  // second child, further up, it left them alone.
  parsePtzConfig(R"(<PTZConfig><AdvanceConfig/></PTZConfig>)", &c);
  EXPECT_TRUE(c.functions.isEmpty());
}

TEST(PtzSerialPage, SelectsFromTheRecord) {
  DevInfoPtr dev = rct::record(0, 14, "CAM14");
  PTZ_CFG_Widget page(dev.get(), nullptr);
  using P = PTZ_CFG_Widget;
  // Joins every row into one string, so a row changed by accident fails the comparison too.
  // Address is the one row with a line edit, hence the branch.
  auto shown = [&] {
    QStringList s;
    for (int r = 0; r < P::RowCount; ++r) s << (r == P::Address ? page.addressEdit()->text() : page.combo(r)->currentText());
    return s.join('|');
  };
  // The choices a new page has before any record arrives; the empty part between the two bars is
  // the address.
  EXPECT_EQ(shown(), "PELCO_P||2400|5|1|NONE|NONE|No Action");
  PtzConfig c;
  c.Protocol = "SANTA_P";
  c.ComPort = "12";
  c.BaudRate = "9600";
  c.DataBits = "8";
  c.StopBits = "1.5";
  c.Verify = "ODD";
  c.FlowControl = "SOFTWARE";
  c.BootAction = "1";
  page.onRefreshUI(c);
  EXPECT_EQ(shown(), "SANTA_P|12|9600|8|1.5|Odd|Software Control|Call Preset 1");
  // Values that match no item leave their boxes; only exact upper-case codes count.
  PtzConfig other;
  // Fields not set here are empty strings. The combo boxes find no such item and stay, while the
  // address is a plain text and is emptied: "12" becomes "".
  other.BaudRate = "115200";
  other.Verify = "Odd";
  other.FlowControl = "hardware";
  other.BootAction = "2";
  page.onRefreshUI(other);
  EXPECT_EQ(shown(), "SANTA_P||9600|8|1.5|Odd|Software Control|Call Preset 1");
  // The buttons change nothing and send nothing.
  Sent sent;
  // Sent has to exist before this call to record its request. That single line is then the whole
  // list, which shows that the two clicks added nothing.
  page.setDevice(dev.get());
  page.defaultButton()->click();
  page.saveButton()->click();
  EXPECT_EQ(sent.lines, QStringList({"get 201 ch-1"}));
  EXPECT_EQ(shown(), "SANTA_P||9600|8|1.5|Odd|Software Control|Call Preset 1");
}

TEST(PtzAdvancedPage, FunctionTableInGroupsOfFifteen) {
  DevInfoPtr dev = rct::record(0, 14, "CAM14");
  PTZ_ADV_Widget page(dev.get(), nullptr);
  const struct {
    int entries;
    int columns;  // 4 per group
  } cases[] = {{0, 0}, {15, 4}, {16, 8}, {31, 12}};
  for (const auto& c : cases) {
    PtzConfig cfg;
    parsePtzConfig(functions(c.entries).toLatin1().constData(), &cfg);
    page.onRefreshUI(cfg);
    QGridLayout* g = page.commandGrid();
    // Each group has four heading cells and each entry four cells of its own: 16 entries give 8 +
    // 64 = 72, and 31 give 12 + 124 = 136. Without entries there are no headings either.
    EXPECT_EQ(g->count(), c.columns == 0 ? 0 : (c.columns + 4 * c.entries)) << c.entries;
    if (c.entries == 16) {
      EXPECT_EQ(labelAt(g, 0, 4), "Command");
      // Row 0 holds the headings and rows 1 to 15 the entries. Entry 16 has index 15, and 15 / 15
      // = 1 puts it in the group starting at column 4, with remainder 0, thus row 1.
      EXPECT_EQ(labelAt(g, 1, 4), "Scan On") << "the sixteenth entry opens the second group";
      EXPECT_EQ(labelAt(g, 2, 4), "(none)");
      auto* preset = qobject_cast<QLineEdit*>(g->itemAtPosition(1, 5)->widget());
      ASSERT_NE(preset, nullptr);
      EXPECT_EQ(preset->text(), "16");
      auto* action = qobject_cast<QComboBox*>(g->itemAtPosition(1, 6)->widget());
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->currentText(), "Set Preset");
    }
  }
  // A name that differs in letter case keeps its row without a label.
  PtzConfig cfg;
  parsePtzConfig(functions(1, "scanon").toLatin1().constData(), &cfg);
  page.onRefreshUI(cfg);
  EXPECT_EQ(labelAt(page.commandGrid(), 1, 0), "");
  EXPECT_NE(page.commandGrid()->itemAtPosition(1, 1), nullptr);
  EXPECT_EQ(page.commandGrid()->count(), 8) << "a shorter list leaves only its own rows";
  // Counts the page's children, not the grid's cells, so an old edit that was only taken out of
  // the layout, or still waits for deleteLater, would be found.
  EXPECT_EQ(page.findChildren<QLineEdit*>().size(), 1) << "the old controls are gone";
  EXPECT_EQ(PTZ_ADV_Widget::functionLabel("BLCOff"), "Black/White");
  EXPECT_EQ(PTZ_ADV_Widget::functionLabel("CamReset"), "Camer Reset");
}

#include <QDir>

#include "nw_adsl_widget.h"
#include "nw_ddns_widget.h"
#include "nw_platform_join_widget.h"
#include "nw_pptp_widget.h"
#include "nw_wifi_widget.h"

// The pages the dialog does not create, as a host would show them
// (pictures only when KALMORA_SCREENSHOT_DIR is set).
TEST(ExtraPagesLook, Pictures) {
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "no screenshot folder";
  QDir().mkpath(dir);
  DevInfoPtr dev = rct::record(0, 15, "CAM15");
  // The store is shared by the whole process: cleared here so the pictures show only the DDNS
  // record parsed next, and again at the end for the tests that follow.
  RemoteCfgData::getInstance()->clear();
  parse(R"(<DDNSConfig Enable="1" Domain="cam.example" FreshInterval="600" Username="u" Password="p" )"
        R"(DdnsTypeList="DynDns,a,b,members.dyndns.example;NoIp,a,b,dynupdate.no-ip.example"/>)",
        311);
  PtzConfig ptz;
  parsePtzConfig(functions(20).toLatin1().constData(), &ptz);
  auto shoot = [&](QWidget* w, const char* name, QSize size) {
    w->resize(size);
    w->show();
    // Lets the events queued by resize and show, layout among them, run before the widget is
    // grabbed.
    QCoreApplication::processEvents();
    w->grab().save(dir + "/" + name);
    w->hide();
  };
  NW_DDNS_Widget ddns(dev.get(), nullptr);
  shoot(&ddns, "remote_config_ddns.png", QSize(800, 450));
  NW_ADSL_Widget adsl(dev.get(), nullptr);
  shoot(&adsl, "remote_config_adsl.png", QSize(800, 300));
  NW_PPTP_Widget pptp(dev.get(), nullptr);
  shoot(&pptp, "remote_config_pptp.png", QSize(800, 300));
  NW_PlatformJoin_Widget platform(dev.get(), nullptr);
  shoot(&platform, "remote_config_platform.png", QSize(800, 300));
  NW_WiFi_Widget wifi(dev.get(), nullptr);
  shoot(&wifi, "remote_config_wifi.png", QSize(900, 700));
  PTZ_CFG_Widget serial(dev.get(), nullptr);
  shoot(&serial, "remote_config_ptz_serial.png", QSize(600, 400));
  PTZ_ADV_Widget advanced(dev.get(), nullptr);
  // 20 entries fill the first group and put five in the second, so the picture shows both.
  advanced.onRefreshUI(ptz);
  shoot(&advanced, "remote_config_ptz_advanced.png", QSize(1000, 600));
  RemoteCfgData::getInstance()->clear();
}
