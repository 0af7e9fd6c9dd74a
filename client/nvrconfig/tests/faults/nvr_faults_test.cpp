// Each NVR page family against devsim (the settings pages, adding, editing
// and deleting an account, a disk format) when the NVR refuses the page's
// save, garbles or withholds the page's read, never answers the save, or
// another NVR answers the request the page awaits: the page
// shows the failure in its own words, keeps what the user typed, sends no
// save built from values it did not read, and the NVR's stored settings are
// unchanged afterwards.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include <set>
#include <vector>

#include "faults_support.h"
#include "net_ethernet_setting.h"
#include "net_gb28181_setting.h"
#include "sys_add_user_dlg.h"
#include "sys_general_setting.h"
#include "sys_maintain_setting.h"
#include "sys_peripheral_setting.h"
#include "sys_time_setting.h"
#include "sys_user_setting.h"
#include "video_preview_setting.h"
#include "video_stream_setting.h"
#include "widgets/save_waiting.h"

using namespace nvrf;

namespace {

template <typename W>
W* find(QWidget* page, const char* name) {
  return page ? page->findChild<W*>(QLatin1String(name)) : nullptr;
}

// One page of a family: how it is reached, which of its requests devsim is
// made to fail, what the user changes and how the page saves.
struct PageCase {
  const char* family;  // the family the page belongs to
  const char* name;
  int group, item;
  const char* readFamily;  // devsim's family of the page's read (get, set, cmd)
  int readCode;
  const char* saveFamily;  // and of its save
  int saveCode;
  int storeCode;                            // the stored text that must not change
  std::function<bool(CNVRConfig*)> read;    // the page shows the NVR's settings
  std::function<void(CNVRConfig*)> change;  // the user's change
  std::function<bool(CNVRConfig*)> kept;    // the change is still on the page
  std::function<void(CNVRConfig*)> save;    // the user's save
  QString failure;                          // the page's own failure text
  // Where the page tells the user (the window's box unless said otherwise).
  std::function<QString(CNVRConfig*)> told;
  // What the page tells when its save is tried after a failed read, when
  // that is not the guard's text (a page with no rows read has nothing to
  // select).
  QString notReadTold = QString();
};


// devsim's store key of a group kept per channel (channel from 0).
int channelKey(int code, int channel) { return (channel + 1) * 100000 + code; }

QWidget* pageOf(CNVRConfig* w, int id) { return w->page(id) ? w->page(id)->pageWidget() : nullptr; }

QString boxOf(CNVRConfig* w) { return w->messageBox()->isVisible() ? w->messageBox()->text() : QString(); }

QString userDialogBox(CNVRConfig* w) {
  auto* users = dynamic_cast<QSysCnfUserSetting*>(pageOf(w, NVR_PAGE_USER));
  QNvrWebMessageBox* b = users ? users->addUserDialog()->messageBox() : nullptr;
  if (b && b->isVisible()) return b->text();
  return boxOf(w);
}

// A channel page tells a failed read on its own line, and a refused save in
// the window's box.
QString lineOrBox(CNVRConfig* w, int id) {
  const QString shown = boxOf(w);
  if (!shown.isEmpty()) return shown;
  auto* line = find<QLabel>(pageOf(w, id), "m_lblTextInfo");
  return line ? line->text() : QString();
}

// The row of the NVR's second account (guest), selected as the mouse does.
void selectGuest(CNVRConfig* w) {
  auto* table = find<QTableWidget>(pageOf(w, NVR_PAGE_USER), "m_TableWidget");
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 1) && table->item(r, 1)->text() == "guest") table->selectRow(r);
}

std::vector<PageCase> pageCases() {
  std::vector<PageCase> c;
  // ---- network ----
  c.push_back({"network", "LAN", NVR_GROUP_NETWORK, 0, "get", 2005, "set", 2025, 2005,
               [](CNVRConfig* w) { return !find<QLineEdit>(pageOf(w, 8), "m_lineEditIPAddress")->text().isEmpty(); },
               [](CNVRConfig* w) {
                 auto* p = pageOf(w, 8);
                 auto* gw = find<QLineEdit>(p, "m_lineEditGateway");
                 gw->setText("127.0.0.254");
                 emit gw->editingFinished();
                 find<QLineEdit>(p, "m_lineEditSecondDNS")->setText("127.0.0.53");
                 find<QLineEdit>(p, "m_lineEditMTUSet")->setText("1400");
               },
               [](CNVRConfig* w) { return find<QLineEdit>(pageOf(w, 8), "m_lineEditMTUSet")->text() == "1400"; },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 8), "m_btnSave")->click(); }, "Config Fail", boxOf});
  c.push_back({"network", "GB28181", NVR_GROUP_NETWORK, NVR_PAGE_GB28181, "get", 2015, "set", 2035, 2015,
               [](CNVRConfig* w) { return find<QTableWidget>(pageOf(w, 9), "m_TableWidgetChn")->rowCount() == 4; },
               [](CNVRConfig* w) {
                 find<QCheckBox>(pageOf(w, 9), "m_EnableChkBox")->click();
                 find<QLineEdit>(pageOf(w, 9), "m_lineEditAuthPass")->setText("sip&pass");
               },
               [](CNVRConfig* w) { return find<QLineEdit>(pageOf(w, 9), "m_lineEditAuthPass")->text() == "sip&pass"; },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 9), "m_btnSave")->click(); }, "Config Fail", boxOf});
  // ---- users ----
  c.push_back({"users", "add user", NVR_GROUP_GENERAL, NVR_PAGE_USER, "get", 2510, "set", 2530, 2510,
               [](CNVRConfig* w) { return find<QTableWidget>(pageOf(w, 2), "m_TableWidget")->rowCount() == 2; },
               [](CNVRConfig* w) {
                 auto* users = dynamic_cast<QSysCnfUserSetting*>(pageOf(w, 2));
                 find<QPushButton>(users, "m_btnAddUser")->click();
                 QAddUserDlg* d = users->addUserDialog();
                 if (!d->isVisible()) return;  // not offered
                 find<QLineEdit>(d, "m_lineEditUserName")->setText("keeper");
                 find<QLineEdit>(d, "m_lineEditPassword")->setText("Keep1234");
                 find<QLineEdit>(d, "m_lineEditPswConfim")->setText("Keep1234");
               },
               [](CNVRConfig* w) {
                 auto* users = dynamic_cast<QSysCnfUserSetting*>(pageOf(w, 2));
                 QAddUserDlg* d = users->addUserDialog();
                 return d->isVisible() && find<QLineEdit>(d, "m_lineEditUserName")->text() == "keeper" &&
                        find<QTableWidget>(users, "m_TableWidget")->rowCount() == 2;
               },
               [](CNVRConfig* w) {
                 auto* users = dynamic_cast<QSysCnfUserSetting*>(pageOf(w, 2));
                 find<QPushButton>(users->addUserDialog(), "m_btnOK")->click();
               },
               "Add User Fail", userDialogBox});
  c.push_back({"users", "edit user", NVR_GROUP_GENERAL, NVR_PAGE_USER, "get", 2510, "set", 2530, 2510,
               [](CNVRConfig* w) { return find<QTableWidget>(pageOf(w, 2), "m_TableWidget")->rowCount() == 2; },
               [](CNVRConfig* w) {
                 auto* users = dynamic_cast<QSysCnfUserSetting*>(pageOf(w, 2));
                 selectGuest(w);
                 find<QPushButton>(users, "m_btnEditUser")->click();
                 QAddUserDlg* d = users->addUserDialog();
                 if (!d->isVisible()) return;  // not offered
                 find<QLineEdit>(d, "m_lineEditEmail")->setText("guest@kept.example");
               },
               [](CNVRConfig* w) {
                 QAddUserDlg* d = dynamic_cast<QSysCnfUserSetting*>(pageOf(w, 2))->addUserDialog();
                 return d->isVisible() && find<QLineEdit>(d, "m_lineEditEmail")->text() == "guest@kept.example";
               },
               [](CNVRConfig* w) {
                 auto* users = dynamic_cast<QSysCnfUserSetting*>(pageOf(w, 2));
                 find<QPushButton>(users->addUserDialog(), "m_btnOK")->click();
               },
               "Edit User Fail", userDialogBox});
  c.push_back({"users", "delete user", NVR_GROUP_GENERAL, NVR_PAGE_USER, "get", 2510, "set", 2530, 2510,
               [](CNVRConfig* w) { return find<QTableWidget>(pageOf(w, 2), "m_TableWidget")->rowCount() == 2; },
               selectGuest,
               // The account's row stays until the NVR deleted it.
               [](CNVRConfig* w) { return find<QTableWidget>(pageOf(w, 2), "m_TableWidget")->rowCount() == 2; },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 2), "m_btnDeleteUser")->click(); }, "Delete User Fail",
               boxOf, "Please select a user first!"});
  // ---- system ----
  c.push_back({"system", "general", NVR_GROUP_GENERAL, 0, "get", 2500, "set", 2520, 2500,
               [](CNVRConfig* w) { return find<QLineEdit>(pageOf(w, 1), "m_lineEditDeviceID")->text() != "0"; },
               [](CNVRConfig* w) { find<QComboBox>(pageOf(w, 1), "m_cbxTransparency")->setCurrentIndex(2); },
               [](CNVRConfig* w) { return find<QComboBox>(pageOf(w, 1), "m_cbxTransparency")->currentIndex() == 2; },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 1), "m_btnSave")->click(); }, "Config Fail", boxOf});
  c.push_back({"system", "time", NVR_GROUP_GENERAL, NVR_PAGE_TIME, "get", 2505, "set", 2525, 2505,
               [](CNVRConfig* w) { return find<QComboBox>(pageOf(w, 3), "m_cbxTimezoneSet")->currentIndex() == 13; },
               [](CNVRConfig* w) { find<QCheckBox>(pageOf(w, 3), "m_checkBoxDST")->setChecked(true); },
               [](CNVRConfig* w) { return find<QCheckBox>(pageOf(w, 3), "m_checkBoxDST")->isChecked(); },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 3), "m_btnSave")->click(); }, "Config Fail", boxOf});
  c.push_back({"system", "reboot schedule", NVR_GROUP_SYSTEM, NVR_PAGE_MAINTAIN, "cmd", 3020, "cmd", 3025, 3020,
               [](CNVRConfig* w) {
                 return find<QComboBox>(pageOf(w, 14), "m_cbxSetTimeReboot")->currentText() == "Sunday";
               },
               [](CNVRConfig* w) { find<QComboBox>(pageOf(w, 14), "m_cbxSetTimeReboot")->setCurrentIndex(1); },
               [](CNVRConfig* w) { return find<QComboBox>(pageOf(w, 14), "m_cbxSetTimeReboot")->currentIndex() == 1; },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 14), "m_btnSave")->click(); }, "Config fail", boxOf});
  c.push_back({"system", "storage policy", NVR_GROUP_PERIPHERALS, 0, "get", 3502, "set", 3503, 3502,
               [](CNVRConfig* w) {
                 auto* disk = dynamic_cast<QSysCnfPeripheralSetting*>(pageOf(w, 16));
                 return disk->guard()->isRead() && find<QComboBox>(disk, "m_cbxHardDiskFull")->count() == 3;
               },
               [](CNVRConfig*) {},
               // A policy the NVR did not take is not shown as its policy.
               [](CNVRConfig* w) { return find<QComboBox>(pageOf(w, 16), "m_cbxHardDiskFull")->currentIndex() <= 0; },
               [](CNVRConfig* w) { find<QComboBox>(pageOf(w, 16), "m_cbxHardDiskFull")->setCurrentIndex(2); },
               "Config Fail", boxOf});
  c.push_back({"system", "disk format", NVR_GROUP_PERIPHERALS, 0, "cmd", 3500, "cmd", 3501, 3502,
               [](CNVRConfig* w) { return find<QTableWidget>(pageOf(w, 16), "m_TableWidget")->rowCount() == 1; },
               [](CNVRConfig* w) {
                 auto* disk = dynamic_cast<QSysCnfPeripheralSetting*>(pageOf(w, 16));
                 disk->setConfirm([] { return true; });  // the user confirms the format
                 auto* table = find<QTableWidget>(disk, "m_TableWidget");
                 if (table->rowCount() > 0 && table->item(0, 0)) table->item(0, 0)->setCheckState(Qt::Checked);
               },
               [](CNVRConfig* w) { return find<QTableWidget>(pageOf(w, 16), "m_TableWidget")->rowCount() == 1; },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 16), "m_btnFormat")->click(); }, "Config Fail", boxOf,
               // No disk list read: none to format, and Format says why.
               "The NVR's disk list could not be read. Open the page again to retry."});
  // ---- channels (stream and on-screen title pages) ----
  c.push_back({"channels", "stream", NVR_GROUP_CHANNEL, 0, "set", 2560, "set", 2565, channelKey(2560, 0),
               [](CNVRConfig* w) { return find<QLineEdit>(pageOf(w, 5), "m_lineEditMainBitRate")->text() == "2048"; },
               [](CNVRConfig* w) { find<QLineEdit>(pageOf(w, 5), "m_lineEditMainBitRate")->setText("3000"); },
               [](CNVRConfig* w) { return find<QLineEdit>(pageOf(w, 5), "m_lineEditMainBitRate")->text() == "3000"; },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 5), "m_btnSave")->click(); }, "Config Fail",
               [](CNVRConfig* w) { return lineOrBox(w, 5); }});
  c.push_back({"channels", "on-screen title", NVR_GROUP_CHANNEL, NVR_PAGE_PREVIEW, "set", 2550, "set", 2555, 0,
               [](CNVRConfig* w) { return find<QLineEdit>(pageOf(w, 6), "m_lineEditChannelName")->text() == "CH1"; },
               [](CNVRConfig* w) { find<QLineEdit>(pageOf(w, 6), "m_lineEditChannelName")->setText("Gate"); },
               [](CNVRConfig* w) { return find<QLineEdit>(pageOf(w, 6), "m_lineEditChannelName")->text() == "Gate"; },
               [](CNVRConfig* w) { find<QPushButton>(pageOf(w, 6), "m_btnSave")->click(); }, "Config Fail",
               [](CNVRConfig* w) { return lineOrBox(w, 6); }});
  return c;
}

// What a page tells when it has not read the NVR's settings.
bool toldNotRead(const PageCase& c, const QString& told) {
  if (told.startsWith(NvrPageGuard::notReadText()) || told == NvrPageGuard::notReadYetText()) return true;
  return !c.notReadTold.isEmpty() && told == c.notReadTold;
}

class NvrPageFaults : public NvrDevsim {
 protected:
  // The window's box and the add-user dialog closed for the next case.
  void closeMessages() {
    hideBox();
    if (auto* users = dynamic_cast<QSysCnfUserSetting*>(pageOf(window.get(), NVR_PAGE_USER)))
      users->addUserDialog()->hide();
  }
  // What devsim holds for the page: its stored text, or the channel titles.
  std::string stored(const PageCase& c) {
    return c.storeCode ? sim->param("NVRA", c.storeCode) : sim->control("titles NVRA");
  }
};

}  // namespace

// The page a case opens (its item, or its group's first).
int pageIdOf(CNVRConfig* w, const PageCase& c) {
  if (c.item) return c.item;
  const QList<NvrNavItem> items = w->groupItems(c.group);
  return items.isEmpty() ? 0 : items.first().id;
}

// Every page of the window's navigation lists that offers a save (controls
// its guard enables once read, or a Save the page enables) is in the table
// of cases: a page added to the window fails here until its faults are.
TEST_F(NvrPageFaults, EveryPageThatSavesIsInTheFaultTable) {
  std::set<int> cased;
  for (const PageCase& c : pageCases()) cased.insert(pageIdOf(window.get(), c));
  std::vector<int> saving;
  ASSERT_NO_FATAL_FAILURE(forEachListedPage([&](int, const NvrNavItem& item, QWidget* page) {
    auto offersSave = [&] {
      for (NvrPageGuard* g : page->findChildren<NvrPageGuard*>())
        if (g->hasSaveControls() && g->isRead()) return true;
      auto* save = page->findChild<QPushButton*>(QStringLiteral("m_btnSave"));
      return save && save->isEnabled();
    };
    // A page whose save stays disabled once read (nothing of it reaches
    // the NVR) is no page that saves.
    if (pump(offersSave, 3000)) saving.push_back(item.id);
    hideBox();
  }));
  EXPECT_GE(saving.size(), 6u) << "the walk found too few pages that save";
  for (int id : saving) EXPECT_TRUE(cased.count(id)) << "page " << id << " saves but has no case in the fault table";
}

// The NVR refuses the save, garbles its answer, or never answers it: the
// page's failure in its own words, the input kept, the NVR's settings
// unchanged.
TEST_F(NvrPageFaults, ARefusedGarbledOrUnansweredSaveShowsTheFailureAndKeepsTheInput) {
  for (oltest::Devsim::Answer how :
       {oltest::Devsim::Answer::Refuse, oltest::Devsim::Answer::Garble, oltest::Devsim::Answer::Silent}) {
    const bool silent = how == oltest::Devsim::Answer::Silent;
    for (const PageCase& c : pageCases()) {
      SCOPED_TRACE(std::string(c.family) + " / " + c.name +
                   (silent                                    ? " / no answer"
                    : how == oltest::Devsim::Answer::Garble ? " / garbled"
                                                              : " / refused"));
      ASSERT_TRUE(sim->clearAnswerFaults("NVRA"));
      open(a.get(), c.group, c.item);
      ASSERT_TRUE(pump([&] { return c.read(window.get()); })) << "the page did not show the NVR's settings";
      hideBox();
      const std::string before = stored(c);
      ASSERT_TRUE(sim->failAnswer("NVRA", c.saveFamily, c.saveCode, how));
      const long long sent = sim->received("NVRA", c.saveFamily, c.saveCode);
      c.change(window.get());
      c.save(window.get());
      EXPECT_TRUE(waitUntil([&] { return sim->received("NVRA", c.saveFamily, c.saveCode) > sent; }))
          << "the save never left";
      const QString expected = silent ? c.failure + "\n" + NvrPageGuard::noAnswerText() : c.failure;
      EXPECT_TRUE(pump([&] { return c.told(window.get()) == expected; }, silent ? kDeadlineMs + 5000 : 10000))
          << "told: " << c.told(window.get()).toStdString();
      EXPECT_TRUE(c.kept(window.get()));
      EXPECT_EQ(stored(c), before);
      closeMessages();
    }
  }
}

// The page's read is refused, garbled or never answered: the page says it
// could not read the NVR's settings, sends no save, and the NVR's settings
// stay as they are.
TEST_F(NvrPageFaults, AFailedReadOffersNoSave) {
  for (oltest::Devsim::Answer how :
       {oltest::Devsim::Answer::Refuse, oltest::Devsim::Answer::Garble, oltest::Devsim::Answer::Silent}) {
    for (const PageCase& c : pageCases()) {
      SCOPED_TRACE(std::string(c.family) + " / " + c.name + " / read " +
                   (how == oltest::Devsim::Answer::Refuse   ? "refused"
                    : how == oltest::Devsim::Answer::Garble ? "garbled"
                                                            : "unanswered"));
      ASSERT_TRUE(sim->clearAnswerFaults("NVRA"));
      ASSERT_TRUE(sim->failAnswer("NVRA", c.readFamily, c.readCode, how));
      const std::string before = stored(c);
      const long long sent = sim->received("NVRA", c.saveFamily, c.saveCode);
      open(a.get(), c.group, c.item);
      // Told at once for a refused or garbled read, at the deadline for a
      // silent one (the channel pages when the user tries to save).
      settle(how == oltest::Devsim::Answer::Silent ? kDeadlineMs + 500 : 500);
      c.change(window.get());
      c.save(window.get());
      settle(300);
      const QString told = c.told(window.get());
      EXPECT_TRUE(toldNotRead(c, told)) << "told: " << told.toStdString();
      EXPECT_EQ(sim->received("NVRA", c.saveFamily, c.saveCode), sent) << "a save built from values never read";
      EXPECT_EQ(stored(c), before);
      hideBox();
    }
  }
  sim->clearAnswerFaults("NVRA");
}

// The NVR the window works on (A) stays silent while another NVR (B)
// answers the very request the page awaits: B's answer is no answer to it.
// A read answered only by B fills nothing and offers no save; a save
// answered only by B is reported as unanswered; A's settings are unchanged.
TEST_F(NvrPageFaults, AnotherNvrsAnswerIsNoAnswerToThePage) {
  for (const bool save : {false, true}) {
    for (const PageCase& c : pageCases()) {
      SCOPED_TRACE(std::string(c.family) + " / " + c.name + (save ? " / save" : " / read"));
      ASSERT_TRUE(sim->clearAnswerFaults("NVRA"));
      RemoteCfgRequest::resetSdk();
      std::string before = stored(c);
      if (!save) {
        ASSERT_TRUE(sim->failAnswer("NVRA", c.readFamily, c.readCode, oltest::Devsim::Answer::Silent));
        mirrorToB(c.readFamily, c.readCode);
        const size_t heard = answersOfB(c.readCode);
        open(a.get(), c.group, c.item);
        ASSERT_TRUE(pump([&] { return answersOfB(c.readCode) > heard; })) << "B did not answer";
        settle(200);
        EXPECT_FALSE(c.read(window.get())) << "the page shows B's settings";
        settle(kDeadlineMs + 300);
        const long long sent = sim->received("NVRA", c.saveFamily, c.saveCode);
        c.change(window.get());
        c.save(window.get());
        settle(300);
        const QString told = c.told(window.get());
        EXPECT_TRUE(toldNotRead(c, told)) << "told: " << told.toStdString();
        EXPECT_EQ(sim->received("NVRA", c.saveFamily, c.saveCode), sent) << "a save built from values never read";
      } else {
        open(a.get(), c.group, c.item);
        ASSERT_TRUE(pump([&] { return c.read(window.get()); })) << "the page did not show the NVR's settings";
        hideBox();
        before = stored(c);
        ASSERT_TRUE(sim->failAnswer("NVRA", c.saveFamily, c.saveCode, oltest::Devsim::Answer::Silent));
        mirrorToB(c.saveFamily, c.saveCode);
        const size_t heard = answersOfB(c.saveCode);
        c.change(window.get());
        c.save(window.get());
        ASSERT_TRUE(pump([&] { return answersOfB(c.saveCode) > heard; })) << "B did not answer";
        settle(200);
        EXPECT_EQ(c.told(window.get()), QString()) << "B's answer judged A's save";
        EXPECT_TRUE(pump([&] { return c.told(window.get()) == c.failure + "\n" + NvrPageGuard::noAnswerText(); },
                         kDeadlineMs + 5000))
            << "told: " << c.told(window.get()).toStdString();
        EXPECT_TRUE(c.kept(window.get()));
      }
      EXPECT_EQ(stored(c), before);
      closeMessages();
    }
  }
  RemoteCfgRequest::resetSdk();
  sim->clearAnswerFaults("NVRA");
}

// The NVR never answers the save: while the page waits it says so (the
// button of the save reads "Saving…" and is disabled, Format reads
// "Formatting…"; a save made by a list has the list disabled), a second try
// sends nothing, and at the deadline the page is itself again and the
// failure is told once.
TEST_F(NvrPageFaults, ASaveThatWaitsSaysSoAndASecondTrySendsNothing) {
  auto waitingButtons = [&] {
    QStringList found;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
      if ((b->text() == SaveWaitingShow::savingText() || b->text() == QSysCnfPeripheralSetting::formatWaitingText()) &&
          b->isVisibleTo(window.get()))
        found << b->objectName() + (b->isEnabled() ? " (enabled)" : "");
    return found;
  };
  for (const PageCase& c : pageCases()) {
    SCOPED_TRACE(std::string(c.family) + " / " + c.name);
    ASSERT_TRUE(sim->clearAnswerFaults("NVRA"));
    open(a.get(), c.group, c.item);
    ASSERT_TRUE(pump([&] { return c.read(window.get()); })) << "the page did not show the NVR's settings";
    hideBox();
    ASSERT_TRUE(sim->failAnswer("NVRA", c.saveFamily, c.saveCode, oltest::Devsim::Answer::Silent));
    const long long sent = sim->received("NVRA", c.saveFamily, c.saveCode);
    c.change(window.get());
    c.save(window.get());
    ASSERT_TRUE(waitUntil([&] { return sim->received("NVRA", c.saveFamily, c.saveCode) > sent; }))
        << "the save never left";
    const bool byList = c.saveCode == 3503;  // the storage policy saves as its list is changed
    if (byList) {
      EXPECT_FALSE(find<QComboBox>(pageOf(window.get(), 16), "m_cbxHardDiskFull")->isEnabled())
          << "the list stays active while its save waits";
    } else {
      const QStringList waiting = waitingButtons();
      EXPECT_EQ(waiting.size(), 1) << "the page does not say that its save waits: " << waiting.join(", ").toStdString();
      EXPECT_FALSE(waiting.join(",").contains("(enabled)")) << "its button stays active";
    }
    // The user tries again while the NVR has not answered.
    c.save(window.get());
    settle(300);
    EXPECT_EQ(sim->received("NVRA", c.saveFamily, c.saveCode), sent + 1) << "the save was sent again while it waited";
    const QString expected = c.failure + "\n" + NvrPageGuard::noAnswerText();
    EXPECT_TRUE(pump([&] { return c.told(window.get()) == expected; }, kDeadlineMs + 5000))
        << "told: " << c.told(window.get()).toStdString();
    EXPECT_TRUE(waitingButtons().isEmpty()) << "still says it saves: " << waitingButtons().join(", ").toStdString();
    closeMessages();
  }
}
