// The batch address change (ModifyAllIPDlg on ModifyIPThread) and the
// automatic address change (CAutoModifyIPDlg) with a fake prober: only the
// addresses of the test range 127.66.0.0/24 are "probed", no packet leaves.
// Progress ticks run on short test intervals; both dialogs are cancelled
// midway and must have ended their workers when exec() returns.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <set>

#include "devicemanage/auto_modify_ip_dlg.h"
#include "devicemanage/modify_all_ip_dlg.h"
#include "dm_test_support.h"
#include "fake_lan.h"

#include <arpa/inet.h>

using namespace dmt;

// Every device of the run as the dialog holds it once the run has ended:
// those that took a new address and those that kept theirs.
struct ModifyAllIPDlgTestAccess {
  static QList<SearchedDeviceInfo> devices(const ModifyAllIPDlg& dlg) { return dlg.m_devList; }
};

namespace {

struct Prober {
  std::mutex m;
  std::set<uint32_t> answering;  // host-order addresses that answer
  std::vector<uint32_t> probed;
  std::atomic<int> delayMs{0};
  bool outsideRange = false;
};

Prober& prober() {
  static Prober p;
  return p;
}

void installProber(std::set<uint32_t> answering, int delayMs = 0) {
  Prober& p = prober();
  {
    std::lock_guard<std::mutex> l(p.m);
    p.answering = std::move(answering);
    p.probed.clear();
    p.outsideRange = false;
  }
  p.delayMs = delayMs;
  setPingProber([](uint32_t netOrder) {
    Prober& p = prober();
    const uint32_t a = ntohl(netOrder);
    if (p.delayMs > 0) QThread::msleep(static_cast<unsigned long>(p.delayMs.load()));
    std::lock_guard<std::mutex> l(p.m);
    p.probed.push_back(a);
    if ((a & 0xFFFFFF00u) != 0x7F420000u) p.outsideRange = true;  // 127.66.0.x only
    return p.answering.count(a) ? 0 : 1;
  });
  setNeighbourLookup([](uint32_t) { return false; });
}

uint32_t host(const char* dotted) {
  in_addr a{};
  inet_aton(dotted, &a);
  return ntohl(a.s_addr);
}

QList<SearchedDeviceInfo> devices(int n) {
  QList<SearchedDeviceInfo> out;
  for (int i = 0; i < n; ++i) {
    SearchedDeviceInfo d;
    std::memset(&d, 0, sizeof d);
    d.info = answer(QStringLiteral("B%1").arg(i).toLatin1().constData(), "192.168.9.9");
    d.info.dhcp = 1;
    d.searchIndex = i;
    out.append(d);
  }
  return out;
}

}  // namespace

class BatchIp : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    FakeLan::install();
    adapters = {{"127.66.0.1", "255.255.255.0", "127.66.0.254", ""}};
  }
};

TEST_F(BatchIp, FreeAddressesGoToTheDevicesInOrder) {
  installProber({host("127.66.0.11"), host("127.66.0.13")});
  ModifyAllIPDlg dlg;
  dlg.setProgressInterval(5);
  dlg.setModifyDevices(devices(3));
  EXPECT_EQ(dlg.m_StartIPAddrlineEdit->text(), "127.66.0.11");
  EXPECT_EQ(dlg.m_GatewaylineEdit->text(), "127.66.0.254");
  QSignalSpy shortage(&dlg, &ModifyAllIPDlg::signalModifyIPCompleted);
  QTimer::singleShot(0, dlg.m_OKBtn, &QPushButton::click);
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(shortage.count(), 0);
  const QList<SearchedDeviceInfo> out = ModifyAllIPDlgTestAccess::devices(dlg);
  ASSERT_EQ(out.size(), 3);
  // .11 and .13 answer: the devices get .12, .14 and .15, DHCP off.
  EXPECT_STREQ(out[0].info.ip, "127.66.0.12");
  EXPECT_STREQ(out[1].info.ip, "127.66.0.14");
  EXPECT_STREQ(out[2].info.ip, "127.66.0.15");
  EXPECT_STREQ(out[2].info.gateway, "127.66.0.254");
  EXPECT_EQ(out[0].info.dhcp, 0);
  ASSERT_EQ(FakeLan::get().modifies.size(), 3u);
  EXPECT_EQ(FakeLan::get().modifies[1].first, 1);
  EXPECT_TRUE(dlg.m_lblTextInfo->text().endsWith("Total:3Finish:3")) << dlg.m_lblTextInfo->text().toStdString();
  EXPECT_FALSE(prober().outsideRange);
}

TEST_F(BatchIp, TooFewAddressesAreReportedAndTheDialogStillCloses) {
  installProber({});
  ModifyAllIPDlg dlg;
  dlg.setProgressInterval(5);
  dlg.setModifyDevices(devices(10));
  dlg.m_StartIPAddrlineEdit->setText("127.66.0.250");
  dlg.m_NetmasklineEdit->setText("255.255.255.0");
  dlg.m_GatewaylineEdit->setText("127.66.0.1");
  QSignalSpy shortage(&dlg, &ModifyAllIPDlg::signalModifyIPCompleted);
  QTimer::singleShot(0, dlg.m_OKBtn, &QPushButton::click);
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  ASSERT_TRUE(waitUntil([&] { return shortage.count() == 1; }, 2000));
  // .250 to .254: five devices changed, the broadcast address never handed out.
  EXPECT_EQ(shortage.at(0).at(0).toInt(), 5);
  EXPECT_EQ(shortage.at(0).at(1).toInt(), 10);
  EXPECT_EQ(FakeLan::get().modifies.size(), 5u);
  for (const auto& m : FakeLan::get().modifies) EXPECT_STRNE(m.second.ip, "127.66.0.255");
}

TEST_F(BatchIp, CancelMidwayStopsTheWorkerBeforeExecReturns) {
  installProber({}, 15);  // each probe takes 15 ms
  ModifyAllIPDlg dlg;
  dlg.setProgressInterval(5);
  dlg.setModifyDevices(devices(200));
  dlg.m_StartIPAddrlineEdit->setText("127.66.0.2");
  dlg.m_NetmasklineEdit->setText("255.255.255.0");
  dlg.m_GatewaylineEdit->setText("127.66.0.1");
  QTimer::singleShot(0, dlg.m_OKBtn, &QPushButton::click);
  QTimer::singleShot(60, dlg.m_CancelBtn, &QPushButton::click);
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_FALSE(dlg.workerRunning());
  size_t probes = 0;
  {
    std::lock_guard<std::mutex> l(prober().m);
    probes = prober().probed.size();
  }
  EXPECT_LT(probes, 200u);  // the scan was cut short
  QThread::msleep(50);
  std::lock_guard<std::mutex> l(prober().m);
  EXPECT_EQ(prober().probed.size(), probes);  // and nothing runs after exec()
  EXPECT_TRUE(FakeLan::get().modifies.empty());
}

TEST_F(BatchIp, PageReadsTheChangedDevicesBack) {
  installProber({});
  FakeLan::get().results = {answer("B0", "192.168.9.9"), answer("B1", "192.168.9.10")};
  makePage();
  page->slotSDKSearchDeviceCallback(0);
  page->slotSDKSearchDeviceCallback(1);
  QList<SearchedDeviceInfo> changed;
  for (int r = 0; r < 2; ++r) changed.append(*page->searchRecordAt(r));
  setSearchText(changed[0].info.ip, "127.66.0.30");
  setSearchText(changed[0].info.deviceId, "b1");  // the device ID match is case-sensitive
  setSearchText(changed[1].info.ip, "127.66.0.31");
  page->applyModifiedSearchedDevices(changed);
  const int row = rowOf(page->searchModel(), 3, "B1");
  ASSERT_GE(row, 0);
  EXPECT_EQ(page->searchModel()->item(row, 0)->text(), "127.66.0.31:8091") << "shown with its port, as every row";
  EXPECT_EQ(page->searchModel()->item(row, 0)->data(Qt::UserRole).toUInt(), host("127.66.0.31"));
  EXPECT_EQ(rowOf(page->searchModel(), 0, "127.66.0.30:8091"), -1);
  page->slotModifyIPCompleted(3, 3);
  page->slotModifyIPCompleted(4, 3);
  EXPECT_EQ(askedCount("tell"), 0);
  page->slotModifyIPCompleted(2, 3);
  EXPECT_EQ(askedCount("tell"), 1);
}

TEST_F(BatchIp, AutomaticChangeWritesTheRecordsAndStopsOnClose) {
  installProber({host("127.66.0.253")});
  auto records = std::make_unique<ORV_DEV_INFO[]>(3);
  for (int i = 0; i < 3; ++i) fitText(records[i].devId, QStringLiteral("B%1").arg(i).toUtf8());
  {
    CAutoModifyIPDlg dlg;
    dlg.setTickInterval(5);
    dlg.setPauseMs(1);
    dlg.setTitleText("modify conflict ip devices");
    dlg.setModifyDevices(devices(3), records.get(), 3);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.changedCount(), 3);
    EXPECT_EQ(dlg.m_lblFinshInfo->text(), "Total:3Finish:3");
  }
  // From the top of the adapter's subnet down, .253 answers.
  EXPECT_STREQ(records[0].key, "127.66.0.254");
  EXPECT_STREQ(records[1].key, "127.66.0.252");
  EXPECT_STREQ(records[2].devName, "127.66.0.251");
  ASSERT_EQ(FakeLan::get().modifies.size(), 3u);
  EXPECT_STREQ(FakeLan::get().modifies[0].second.gateway, "127.66.0.1");  // the scan's gateway
  EXPECT_FALSE(prober().outsideRange);

  // Closing during the pause after the first device: no further device.
  FakeLan::install();
  auto more = std::make_unique<ORV_DEV_INFO[]>(3);
  for (int i = 0; i < 3; ++i) fitText(more[i].devId, QStringLiteral("B%1").arg(i).toUtf8());
  CAutoModifyIPDlg dlg;
  dlg.setTickInterval(5);
  dlg.setPauseMs(60000);
  dlg.setModifyDevices(devices(3), more.get(), 3);
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (!FakeLan::get().modifies.empty()) dlg.m_btnClose->click();
  });
  closer.start(5);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_LT(t.elapsed(), 10000);  // the pause was cut short
  EXPECT_EQ(FakeLan::get().modifies.size(), 1u);
  EXPECT_STREQ(more[0].key, "127.66.0.254");
  EXPECT_STREQ(more[1].key, "");
}

// A device that refuses its new address keeps its record as it was, the
// progress counts only the devices that took theirs, and the dialogs name
// the devices that kept their address (refused, or no free address left).
TEST_F(BatchIp, RefusedOrUnservedDevicesKeepTheirAddressAndAreNamed) {
  installProber({});
  {
    ModifyAllIPDlg dlg;
    dlg.setProgressInterval(5);
    dlg.setModifyDevices(devices(4));
    dlg.m_StartIPAddrlineEdit->setText("127.66.0.252");  // .252 to .254: three free addresses
    dlg.m_NetmasklineEdit->setText("255.255.255.0");
    dlg.m_GatewaylineEdit->setText("127.66.0.1");
    FakeLan::get().modifyAnswers = {0, -1, 0};  // B1 refuses
    QTimer::singleShot(0, dlg.m_OKBtn, &QPushButton::click);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.changedCount(), 2);
    EXPECT_EQ(dlg.keptDevices(), QStringList({"B1 (192.168.9.9)", "B3 (192.168.9.9)"}));
    EXPECT_TRUE(dlg.m_lblTextInfo->text().endsWith("Total:4Finish:2")) << dlg.m_lblTextInfo->text().toStdString();
    const QList<SearchedDeviceInfo> out = ModifyAllIPDlgTestAccess::devices(dlg);
    ASSERT_EQ(out.size(), 4);
    EXPECT_STREQ(out[0].info.ip, "127.66.0.252");
    EXPECT_STREQ(out[1].info.ip, "192.168.9.9") << "a refused change is no change";
    EXPECT_EQ(out[1].info.dhcp, 1);
    EXPECT_STREQ(out[2].info.ip, "127.66.0.254");
    EXPECT_STREQ(out[3].info.ip, "192.168.9.9");
  }
  FakeLan::install();
  installProber({});
  auto records = std::make_unique<ORV_DEV_INFO[]>(3);
  for (int i = 0; i < 2; ++i) fitText(records[i].devId, QStringLiteral("B%1").arg(i).toUtf8());
  fitText(records[0].key, QByteArray("192.168.9.9"));
  fitText(records[1].key, QByteArray("192.168.9.9"));
  FakeLan::get().modifyAnswers = {-1, 0};  // B0 refuses; B2 has no record
  CAutoModifyIPDlg dlg;
  dlg.setTickInterval(5);
  dlg.setPauseMs(1);
  dlg.setModifyDevices(devices(3), records.get(), 2);
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(dlg.changedCount(), 1);
  EXPECT_EQ(dlg.m_lblFinshInfo->text(), "Total:3Finish:1");
  EXPECT_EQ(dlg.keptDevices(), QStringList({"B0 (192.168.9.9)", "B2 (192.168.9.9)"}));
  EXPECT_STREQ(records[0].key, "192.168.9.9");
  EXPECT_STRNE(records[1].key, "192.168.9.9");
}

namespace {

// The search layer's change call with one device's answer held: the
// holdAt-th change (from 0) waits until released, and its device answers
// (it took the change) a moment after that, as a device still answering
// when the user cancels.
struct HeldChange {
  static inline std::atomic<int> calls{0};
  static inline std::atomic<int> holdAt{-1};
  static inline std::atomic<bool> waiting{false};
  static inline std::atomic<bool> released{false};
  static inline int (*inner)(int, const OL_SEARCH_DEV_INFO*, const void*) = nullptr;

  static void install(int at) {
    calls = 0;
    holdAt = at;
    waiting = false;
    released = false;
    LanSearchCalls c = lanSearchCalls();
    inner = c.modifyNetParam;
    c.modifyNetParam = &change;
    setLanSearchCalls(c);
  }
  static int change(int index, const OL_SEARCH_DEV_INFO* record, const void* block) {
    if (calls++ == holdAt) {
      waiting = true;
      QElapsedTimer t;
      t.start();
      while (!released && t.elapsed() < 10000) QThread::msleep(1);
      QThread::msleep(300);  // the answer comes after the cancel
    }
    return inner(index, record, block);
  }
};

}  // namespace

// A batch change cancelled while a device is still answering: the devices
// that took their new address (the one answering included) show it in the
// search table and their records hold it; the device never asked keeps what
// it showed.
TEST_F(BatchIp, ACancelledBatchShowsTheAddressesTheDevicesTook) {
  installProber({});
  FakeLan::get().results = {answer("C0", "192.168.9.10"), answer("C1", "192.168.9.11"), answer("C2", "192.168.9.12"),
                            answer("C3", "192.168.9.13")};
  makePage();
  for (int i = 0; i < 4; ++i) page->slotSDKSearchDeviceCallback(i);
  QStandardItemModel* m = page->searchModel();
  ASSERT_EQ(m->rowCount(), 4);
  const auto shown = [m](const char* id) {
    const int r = rowOf(m, 3, id);
    return r < 0 ? std::string("(no row)") : m->item(r, 0)->text().toStdString();
  };
  const std::string lastBefore = shown("C3");
  for (int r = 0; r < 4; ++r) m->item(r, 0)->setCheckState(Qt::Checked);
  HeldChange::install(2);
  whenModal([](QWidget* w) {
    auto* dlg = qobject_cast<ModifyAllIPDlg*>(w);
    if (!dlg) {
      ADD_FAILURE() << "another dialog: " << w->metaObject()->className();
      w->close();
      return;
    }
    dlg->m_StartIPAddrlineEdit->setText("127.66.0.20");
    dlg->m_NetmasklineEdit->setText("255.255.255.0");
    dlg->m_GatewaylineEdit->setText("127.66.0.1");
    dlg->m_OKBtn->click();
    // Cancel while the third device is answering.
    auto* t = new QTimer(dlg);
    QObject::connect(t, &QTimer::timeout, [t, dlg] {
      if (!HeldChange::waiting) return;
      t->stop();
      HeldChange::released = true;
      dlg->m_CancelBtn->click();
    });
    t->start(5);
  });
  page->onModifyAllIPBtnClicked();
  ASSERT_EQ(HeldChange::calls, 3) << "the cancel did not come while the third device answered";
  EXPECT_EQ(shown("C0"), "127.66.0.20:8091");
  EXPECT_EQ(shown("C1"), "127.66.0.21:8091");
  EXPECT_EQ(shown("C2"), "127.66.0.22:8091") << "the device answering at the cancel took its address";
  EXPECT_EQ(shown("C3"), lastBefore);
  const int r1 = rowOf(m, 3, "C1");
  ASSERT_GE(r1, 0);
  EXPECT_STREQ(page->searchRecordAt(r1)->info.ip, "127.66.0.21");
  EXPECT_EQ(page->searchRecordAt(r1)->info.dhcp, 0);
  const int r3 = rowOf(m, 3, "C3");
  ASSERT_GE(r3, 0);
  EXPECT_STREQ(page->searchRecordAt(r3)->info.ip, "192.168.9.13");
  EXPECT_EQ(askedCount("tell"), 0) << "a cancelled run names no kept devices";
}
