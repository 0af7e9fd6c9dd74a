// A save the NVR took is read back: the page shows what the NVR holds now.
// devsim is told to store one value of the page's group its own way (as an
// NVR that rounds or clamps what it is sent); after the save the page shows
// the stored value, not the one the user sent.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "faults_support.h"
#include "sys_peripheral_setting.h"

using namespace nvrf;

namespace {

template <typename W>
W* find(QWidget* page, const char* name) {
  return page ? page->findChild<W*>(QLatin1String(name)) : nullptr;
}

QWidget* pageOf(CNVRConfig* w, int id) { return w->page(id) ? w->page(id)->pageWidget() : nullptr; }

struct ReloadCase {
  const char* name;
  int group, item, pageId;
  int storeCode;         // the group devsim stores its own way
  const char* attr;      // the value it keeps
  const char* stored;    // as this
  const char* getFamily; // and the read that brings it back
  int getCode;
  std::function<bool(QWidget*)> read;    // the page shows the NVR's settings
  std::function<void(QWidget*)> change;  // the user's change
  std::function<void(QWidget*)> save;
  std::function<bool(QWidget*)> showsStored;  // the page shows the stored value
  std::function<bool(QWidget*)> showsSent;    // the page shows what was sent
};

std::function<void(QWidget*)> click(const char* button) {
  return [button](QWidget* p) { find<QPushButton>(p, button)->click(); };
}

std::vector<ReloadCase> reloadCases() {
  std::vector<ReloadCase> c;
  c.push_back({"general", NVR_GROUP_GENERAL, 0, NVR_PAGE_GENERAL, 2500, "Transparency", "0", "get", 2500,
               [](QWidget* p) { return find<QLineEdit>(p, "m_lineEditDeviceID")->text() == "NVRA"; },
               [](QWidget* p) { find<QComboBox>(p, "m_cbxTransparency")->setCurrentIndex(2); }, click("m_btnSave"),
               [](QWidget* p) { return find<QComboBox>(p, "m_cbxTransparency")->currentIndex() == 0; },
               [](QWidget* p) { return find<QComboBox>(p, "m_cbxTransparency")->currentIndex() == 2; }});
  c.push_back({"time (clock adjustment)", NVR_GROUP_GENERAL, NVR_PAGE_TIME, NVR_PAGE_TIME, 2505, "OffSet", "45",
               "get", 2505, [](QWidget* p) { return find<QComboBox>(p, "m_cbxTimezoneSet")->currentIndex() == 13; },
               [](QWidget* p) {
                 find<QCheckBox>(p, "m_checkBoxDST")->setChecked(true);
                 find<QLineEdit>(p, "m_lineEditAdjust")->setText("30");
               },
               click("m_btnSave"), [](QWidget* p) { return find<QLineEdit>(p, "m_lineEditAdjust")->text() == "45"; },
               [](QWidget* p) { return find<QLineEdit>(p, "m_lineEditAdjust")->text() == "30"; }});
  c.push_back({"LAN (MTU)", NVR_GROUP_NETWORK, 0, NVR_PAGE_ETHERNET, 2005, "MTU", "1450", "get", 2005,
               [](QWidget* p) { return !find<QLineEdit>(p, "m_lineEditIPAddress")->text().isEmpty(); },
               [](QWidget* p) {
                 // As in the fault cases: a gateway and a second DNS the
                 // page takes, and the MTU.
                 auto* gw = find<QLineEdit>(p, "m_lineEditGateway");
                 gw->setText("127.0.0.254");
                 emit gw->editingFinished();
                 find<QLineEdit>(p, "m_lineEditSecondDNS")->setText("127.0.0.53");
                 find<QLineEdit>(p, "m_lineEditMTUSet")->setText("1400");
               },
               click("m_btnSave"),
               [](QWidget* p) { return find<QLineEdit>(p, "m_lineEditMTUSet")->text() == "1450"; },
               [](QWidget* p) { return find<QLineEdit>(p, "m_lineEditMTUSet")->text() == "1400"; }});
  c.push_back({"reboot schedule", NVR_GROUP_SYSTEM, NVR_PAGE_MAINTAIN, NVR_PAGE_MAINTAIN, 3020, "Day", "3", "cmd",
               3020, [](QWidget* p) { return find<QComboBox>(p, "m_cbxSetTimeReboot")->currentText() == "Sunday"; },
               [](QWidget* p) { find<QComboBox>(p, "m_cbxSetTimeReboot")->setCurrentIndex(1); }, click("m_btnSave"),
               [](QWidget* p) { return find<QComboBox>(p, "m_cbxSetTimeReboot")->currentIndex() == 3; },
               [](QWidget* p) { return find<QComboBox>(p, "m_cbxSetTimeReboot")->currentIndex() == 1; }});
  c.push_back({"storage policy", NVR_GROUP_PERIPHERALS, 0, NVR_PAGE_DISK, 3502, "StoragePolicy", "1", "get", 3502,
               [](QWidget* p) {
                 auto* disk = dynamic_cast<QSysCnfPeripheralSetting*>(p);
                 return disk && disk->guard()->isRead() && find<QComboBox>(p, "m_cbxHardDiskFull")->count() == 3;
               },
               [](QWidget*) {},
               // Choosing the policy is its save.
               [](QWidget* p) { find<QComboBox>(p, "m_cbxHardDiskFull")->setCurrentIndex(2); },
               [](QWidget* p) { return find<QComboBox>(p, "m_cbxHardDiskFull")->currentIndex() == 1; },
               [](QWidget* p) { return find<QComboBox>(p, "m_cbxHardDiskFull")->currentIndex() == 2; }});
  return c;
}

class NvrReloadAfterSave : public NvrDevsim {
 protected:
  void TearDown() override {
    sim->control("store-as NVRA clear");
    NvrDevsim::TearDown();
  }
};

}  // namespace

TEST_F(NvrReloadAfterSave, ASaveTheNvrTookShowsWhatTheNvrStored) {
  for (const ReloadCase& c : reloadCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(sim->control("store-as NVRA clear").find("true"), std::string::npos);
    open(a.get(), c.group, c.item);
    QWidget* p = pageOf(window.get(), c.pageId);
    ASSERT_TRUE(pump([&] { return c.read(p); })) << "the page did not show the NVR's settings";
    hideBox();
    ASSERT_NE(sim->control("store-as NVRA " + std::to_string(c.storeCode) + " " + c.attr + " " + c.stored).find("true"),
              std::string::npos);
    const long long reads = sim->received("NVRA", c.getFamily, c.getCode);
    c.change(p);
    c.save(p);
    // The page's own success text (the maintain page writes it its way).
    const QString success = c.pageId == NVR_PAGE_MAINTAIN ? "Config success" : "Config Success";
    ASSERT_TRUE(pump([&] { return box() == success; })) << "told: " << box().toStdString();
    EXPECT_TRUE(pump([&] { return c.showsStored(p); })) << "the page does not show what the NVR stored";
    EXPECT_GT(sim->received("NVRA", c.getFamily, c.getCode), reads) << "the page was not read again";
    EXPECT_FALSE(c.showsSent(p));
    hideBox();
  }
}

// A save the NVR refused is not read back: the user's input stays for
// another try (a read would put the NVR's values over it).
TEST_F(NvrReloadAfterSave, ARefusedSaveIsNotReadBack) {
  const ReloadCase c = reloadCases().front();
  open(a.get(), c.group, c.item);
  QWidget* p = pageOf(window.get(), c.pageId);
  ASSERT_TRUE(pump([&] { return c.read(p); }));
  hideBox();
  ASSERT_TRUE(sim->failAnswer("NVRA", "set", 2520, oltest::Devsim::Answer::Refuse));
  const long long reads = sim->received("NVRA", c.getFamily, c.getCode);
  c.change(p);
  c.save(p);
  ASSERT_TRUE(pump([&] { return box() == "Config Fail"; })) << "told: " << box().toStdString();
  settle(300);
  EXPECT_EQ(sim->received("NVRA", c.getFamily, c.getCode), reads);
  EXPECT_TRUE(c.showsSent(p));
}
