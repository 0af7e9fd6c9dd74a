/*
 * Tests the small dialogs and the password edit: their form, the results they return and the state
 * they leave behind for the next use. Modal dialogs are driven by zero timers set before exec(),
 * which fire once its event loop runs. The waiting prompt is mostly polled by direct calls to its
 * slot, with a fake registry supplying the device state, so those tests need no real waiting.
 * Several tests use one dialog more than once, since leftovers from an earlier round are what they
 * look for.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopWidget>
#include <QElapsedTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <map>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "test_util.h"
#include "widgets/line_edit_password.h"
#include "widgets/list_selector_dialog.h"
#include "widgets/message_box.h"
#include "widgets/prompt_waiting_dlg.h"
#include "widgets/view_help_dlg.h"

using namespace wtest;

// Clicks a child button of the active modal dialog once the event loop runs.
static void clickLater(QDialog* dlg, const char* button) {
  QTimer::singleShot(0, dlg, [dlg, button] {
    if (auto* b = dlg->findChild<QPushButton*>(button)) QTest::mouseClick(b, Qt::LeftButton);
  });
}

// ---- QLineEditPassword -----------------------------------------------------------

TEST(QLineEditPassword, EyeShowsAndMasksEachEditOnItsOwn) {
  // The second edit is there to show that toggling one eye leaves the other edit masked.
  QLineEditPassword a, b;
  a.setText("secret");
  EXPECT_EQ(a.echoMode(), QLineEdit::Password);
  ASSERT_NE(a.getEyeButton(), nullptr);
  EXPECT_TRUE(a.getEyeButton()->isCheckable());
  EXPECT_EQ(a.getEyeButton()->parent(), &a);
  EXPECT_EQ(a.getEyeButton()->cursor().shape(), Qt::PointingHandCursor);
  a.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
  QTest::mouseClick(a.getEyeButton(), Qt::LeftButton);
  EXPECT_EQ(a.echoMode(), QLineEdit::Normal);
  EXPECT_EQ(b.echoMode(), QLineEdit::Password);
  QTest::mouseClick(a.getEyeButton(), Qt::LeftButton);
  EXPECT_EQ(a.echoMode(), QLineEdit::Password);
  // Changing the echo mode from outside leaves the eye alone.
  a.setEchoMode(QLineEdit::Normal);
  EXPECT_FALSE(a.getEyeButton()->isChecked());
}

TEST(QLineEditPassword, LeavesTheWorkingDirectoryAlone) {
  const QString before = QDir::currentPath();
  const QString elsewhere = QDir::tempPath();
  // The working directory belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  ASSERT_TRUE(QDir::setCurrent(elsewhere));
  {
    QLineEditPassword edit;
    // The canonical path is compared because the temporary directory may be reached through a
    // symbolic link.
    EXPECT_EQ(QDir::currentPath(), QDir(elsewhere).canonicalPath());
    // Its style sheet still loads, by absolute or resource path.
    EXPECT_TRUE(edit.styleSheet().contains("eyeButton"));
    EXPECT_TRUE(QFileInfo::exists(QLineEditPassword::styleSheetFile()));
  }
  QDir::setCurrent(before);
}

// ---- QNvrWebMessageBox -----------------------------------------------------------

TEST(QNvrWebMessageBox, OkAcceptsCancelRejectsAndCloseResets) {
  QNvrWebMessageBox box;
  EXPECT_EQ(box.size(), QSize(188, 50));
  EXPECT_FALSE(box.windowFlags() & Qt::WindowContextHelpButtonHint);
  // isVisibleTo tells whether the button would show along with the box. isVisible would be false
  // for every child here, as the box itself is not shown yet.
  EXPECT_FALSE(box.findChild<QPushButton*>("m_btnCancel")->isVisibleTo(&box));
  EXPECT_EQ(box.findChild<QPushButton*>("m_btnOK")->text(), "OK");

  box.setTitle("Tip");
  box.setText("Delete the device?");
  box.setCancelVisible(true);
  bool cancelShown = false;
  // Runs inside exec(). Visibility is noted here because the box is hidden and has reset itself by
  // the time exec() returns.
  QTimer::singleShot(0, &box, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::qWait(20);  // let the window system report the shown geometry
    cancelShown = box.findChild<QPushButton*>("m_btnCancel")->isVisible();
    QTest::mouseClick(box.findChild<QPushButton*>("m_btnCancel"), Qt::LeftButton);
  });
  // exec() returns 0 for rejected and 1 for accepted.
  EXPECT_EQ(box.exec(), 0);
  EXPECT_TRUE(cancelShown);
  EXPECT_EQ(box.windowTitle(), "Tip");
  // Leaving the box takes back the request for Cancel and the size, so one box can serve for many
  // messages.
  EXPECT_FALSE(box.isCancelVisible());
  EXPECT_EQ(box.size(), QSize(188, 50));

  // The second use did not ask for Cancel: only OK shows.
  box.setText("A much longer message that makes the box grow wider than its compact default size");
  // Makes the box larger than its compact 188 x 50, so that the size check after exec() proves a
  // reset.
  box.setMinimumSize(400, 80);
  QTimer::singleShot(0, &box, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::qWait(20);
    cancelShown = box.findChild<QPushButton*>("m_btnCancel")->isVisible();
    // Centred on the cursor's screen.
    const QRect area = QApplication::desktop()->availableGeometry(QCursor::pos());
    // The window's position (its frame) centres the dialog's size in the area.
    EXPECT_EQ(box.x(), area.left() + (area.width() - box.width()) / 2);
    EXPECT_EQ(box.y(), area.top() + (area.height() - box.height()) / 2);
    EXPECT_GT(box.width(), 188);
    QTest::mouseClick(box.findChild<QPushButton*>("m_btnOK"), Qt::LeftButton);
  });
  EXPECT_EQ(box.exec(), 1);
  EXPECT_FALSE(cancelShown);
  EXPECT_EQ(box.size(), QSize(188, 50));
  EXPECT_EQ(box.minimumSize(), QSize(0, 0));

  // Closing by the title bar rejects.
  QTimer::singleShot(0, &box, [&] { box.close(); });
  EXPECT_EQ(box.exec(), 0);
}

// Esc rejects without passing closeEvent: the box still puts itself back, so
// the next information box shows OK alone.
TEST(QNvrWebMessageBox, EscResetsLikeEveryOtherWayOut) {
  QNvrWebMessageBox box;
  QSignalSpy rejected(&box, &QDialog::rejected);
  box.setCancelVisible(true);
  box.setMinimumSize(400, 80);
  // Shown without exec(), so that the test can press Esc itself and look at the box directly
  // afterwards.
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  ASSERT_TRUE(box.findChild<QPushButton*>("m_btnCancel")->isVisible());
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_EQ(rejected.count(), 1);
  EXPECT_FALSE(box.isVisible());
  EXPECT_FALSE(box.isCancelVisible());
  EXPECT_FALSE(box.findChild<QPushButton*>("m_btnCancel")->isVisibleTo(&box));
  EXPECT_EQ(box.minimumSize(), QSize(0, 0));
  EXPECT_EQ(box.size(), QSize(188, 50));
  // Showing it again proves that the reset reaches the buttons and not just the flag.
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  EXPECT_FALSE(box.findChild<QPushButton*>("m_btnCancel")->isVisible());
  EXPECT_TRUE(box.findChild<QPushButton*>("m_btnOK")->isVisible());
}

// ---- PromptWaiting_Dlg ------------------------------------------------------------

namespace {
// A stand-in for the device registry: devices by key, removable at any time.
struct FakeRegistry {
  std::map<QString, int> online;  // key -> devIsOnline
  int lookups = 0;
  PromptWaiting_Dlg::OnlineLookup lookup() {
    return [this](const QString& key) {
      // Counted so that a test can prove that polling has stopped or that a tick asked just once.
      ++lookups;
      auto it = online.find(key);
      // An unknown key gives kDeviceGone, which is different from 0 for a known device that is
      // offline.
      return it == online.end() ? PromptWaiting_Dlg::kDeviceGone : it->second;
    };
  }
};
}  // namespace

TEST(PromptWaiting_Dlg, Form) {
  PromptWaiting_Dlg dlg;
  EXPECT_EQ(dlg.size(), QSize(312, 112));
  // Equal minimum and maximum sizes mean that the user cannot resize the prompt.
  EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
  EXPECT_EQ(dlg.windowTitle(), "Waiting window");
  EXPECT_EQ(dlg.text(), "Uploading data, please wait...");
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_TRUE(dlg.isModal());
  // The animation the user sees turning beside the text.
  auto* gif = dlg.findChild<QLabel*>("lb_gif");
  ASSERT_NE(gif, nullptr);
  QMovie* movie = gif->movie();
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(movie->isValid());
  EXPECT_GT(movie->frameCount(), 1);
  EXPECT_EQ(movie->state(), QMovie::Running);
  EXPECT_EQ(dlg.findChild<QLabel*>("lb_text")->font().weight(), 75);
  dlg.setText("Waking the device from sleep mode,\nplease wait...");
  EXPECT_EQ(dlg.text(), "Waking the device from sleep mode,\nplease wait...");
}

// Calls the poll slot by hand, so nothing depends on the clock. The limits checked in these tests
// fit one poll per 300 ms of budget, rounded down: 900 gives 3, 650 gives 2 and 30000 gives 100.
TEST(PromptWaiting_Dlg, PollsUntilOnlineOrBudget) {
  FakeRegistry reg;
  reg.online["cam-1"] = 0;
  PromptWaiting_Dlg dlg;
  dlg.setOnlineLookup(reg.lookup());
  dlg.startCheck(QStringLiteral("cam-1"), 900);
  EXPECT_EQ(dlg.pollLimit(), 3);
  EXPECT_TRUE(dlg.isChecking());
  dlg.show();
  dlg.slotCheckTimeout();
  dlg.slotCheckTimeout();
  EXPECT_TRUE(dlg.isVisible());
  // Online on the very poll that reaches the limit: still accepted.
  reg.online["cam-1"] = 1;
  // The third of three polls: the online state has to be judged before the limit, or this device
  // would be rejected.
  dlg.slotCheckTimeout();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(dlg.isChecking());

  // Reuse: count and limit start again; offline to the end rejects.
  reg.online["cam-1"] = 2;  // online with a wrong password is not online
  dlg.startCheck(QStringLiteral("cam-1"), 650);
  // Without a fresh count the three polls of the first round would already exceed the new limit of
  // 2.
  EXPECT_EQ(dlg.pollCount(), 0);
  EXPECT_EQ(dlg.pollLimit(), 2);
  dlg.show();
  dlg.slotCheckTimeout();
  dlg.slotCheckTimeout();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  // Once ended, no poll reads the device any more.
  const int lookups = reg.lookups;
  // A late tick after the end must not ask for the device again, as the unchanged count shows.
  dlg.slotCheckTimeout();
  EXPECT_EQ(reg.lookups, lookups);
}

TEST(PromptWaiting_Dlg, DeviceRemovedWhileWaitingEndsTheWait) {
  FakeRegistry reg;
  reg.online["nvr-7"] = 0;
  PromptWaiting_Dlg dlg;
  dlg.setOnlineLookup(reg.lookup());
  // A plain record, so that the test can delete it during the wait. The prompt may keep the key
  // but not the pointer, which would be left dangling.
  auto* record = new ORV_DEV_INFO;
  fitText(record->key, QStringLiteral("nvr-7"));
  dlg.startCheck(record, 30000);
  EXPECT_EQ(dlg.deviceKey(), "nvr-7");
  EXPECT_EQ(dlg.pollLimit(), 100);
  // The owner deletes the record and takes it out of the registry.
  delete record;
  reg.online.erase("nvr-7");
  dlg.show();
  dlg.slotCheckTimeout();
  // A device that is gone ends the wait on the first poll, long before the limit of 100.
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_FALSE(dlg.isChecking());
}

TEST(PromptWaiting_Dlg, AsksTheDeviceRegistryByKey) {
  DeviceRegistry registry;
  DevInfoPtr dev = makeDevInfo();
  fitText(dev->key, QStringLiteral("192.168.1.20"));
  ASSERT_EQ(registry.addDevInfo(QStringLiteral("192.168.1.20"), dev), 0);
  PromptWaiting_Dlg dlg;
  // Uses the real registry in place of the fake one, so the lookup by key is covered as well.
  dlg.setOnlineLookup(PromptWaiting_Dlg::registryLookup(&registry));
  dlg.startCheck(dev.get(), 3000);
  dlg.show();
  dlg.slotCheckTimeout();
  // The device is known but not online, so the poll is counted and the wait goes on.
  EXPECT_TRUE(dlg.isChecking());
  EXPECT_EQ(dlg.pollCount(), 1);
  // Removed from the registry (and released by everyone) while the prompt waits.
  registry.delDevInfo(QStringLiteral("192.168.1.20"));
  dev.reset();
  dlg.slotCheckTimeout();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);

  DevInfoPtr again = makeDevInfo();
  fitText(again->key, QStringLiteral("cam"));
  again->devIsOnline = 1;
  ASSERT_EQ(registry.addDevInfo(QStringLiteral("cam"), again), 0);
  // The same dialog starts again after a rejection and must take its result from the new device.
  dlg.startCheck(again.get(), 3000);
  dlg.show();
  dlg.slotCheckTimeout();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(PromptWaiting_Dlg, NullRecordStartsNothingAndTimerRunsTheCheck) {
  FakeRegistry reg;
  reg.online["cam-2"] = 1;
  PromptWaiting_Dlg dlg;
  dlg.setOnlineLookup(reg.lookup());
  // The cast names the overload that takes a record; a null record must not start a wait.
  dlg.startCheck(static_cast<const ORV_DEV_INFO*>(nullptr), 900);
  EXPECT_FALSE(dlg.isChecking());
  // Starting twice connects the poll once: the first tick accepts after one lookup.
  dlg.startCheck(QStringLiteral("cam-2"), 900);
  // If the second start connected the timer again, one tick would cause two lookups and the count
  // below would be 2.
  dlg.startCheck(QStringLiteral("cam-2"), 900);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  // The bound lies a little under one 300 ms interval, because timers may fire slightly early and
  // the clock starts after the timer.
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_EQ(reg.lookups, 1);
}

TEST(PromptWaiting_Dlg, EscapeStopsThePolling) {
  FakeRegistry reg;
  reg.online["cam-3"] = 0;
  PromptWaiting_Dlg dlg;
  dlg.setOnlineLookup(reg.lookup());
  // The budget is far longer than the test, so Esc is what ends the wait, not the poll limit.
  dlg.startCheck(QStringLiteral("cam-3"), 30000);
  QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_FALSE(dlg.isChecking());
}

// ---- UniversalListSelectorDialog ----------------------------------------------------

TEST(UniversalListSelectorDialog, ChoosesAnEntry) {
  UniversalListSelectorDialog dlg;
  EXPECT_EQ(dlg.windowTitle(), "Strategy Choice");
  EXPECT_EQ(dlg.findChild<QLabel*>("label_description")->text(), "Please select a strategy:");
  EXPECT_EQ(dlg.size(), QSize(400, 144));
  auto* combo = dlg.findChild<QComboBox*>("comboBox_List");
  ASSERT_NE(combo, nullptr);
  // The drop-down has to be a QListView, not merely some item view.
  EXPECT_NE(qobject_cast<QListView*>(combo->view()), nullptr);
  EXPECT_FALSE(dlg.windowIcon().isNull());

  // With an empty list OK still accepts.
  clickLater(&dlg, "pushButton_ok");
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_TRUE(dlg.getCurrentText().isEmpty());

  dlg.setTitleAndPrompt("Group Choice", "Please select a group:");
  dlg.setItems({"old"});
  // The second call replaces the first list: "old" is gone and the count is 3, not 4.
  dlg.setItems({"Default", "Office", "Home"});
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(dlg.getCurrentText(), "Default");
  // A text that is not in the list leaves the selection unchanged.
  dlg.setCurrentText("Garage");
  EXPECT_EQ(dlg.getCurrentText(), "Default");
  dlg.setCurrentText("Home");
  clickLater(&dlg, "pushButton_ok");
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(dlg.getCurrentText(), "Home");
  EXPECT_EQ(dlg.windowTitle(), "Group Choice");

  clickLater(&dlg, "pushButton_cancel");
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  // Closing the window gives the same result as Cancel.
  QTimer::singleShot(0, &dlg, [&] { dlg.close(); });
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

// ---- ViewHelpDlg ------------------------------------------------------------------

TEST(ViewHelpDlg, ListsTheThreeAccountKindsAndCloses) {
  QWidget parent;
  // The parent's position and size are fixed here, so the centred position can be worked out: x is
  // 100 + 213 = 313 and y is 100 + 160 = 260, the odd half pixel being dropped.
  parent.setGeometry(100, 100, 800, 600);
  ViewHelpDlg dlg(&parent);
  EXPECT_EQ(dlg.size(), QSize(374, 279));
  EXPECT_EQ(dlg.pos(), QPoint(100 + (800 - 374) / 2, 100 + (600 - 279) / 2));
  EXPECT_EQ(int(dlg.windowFlags()), 0x803);
  EXPECT_EQ(dlg.findChild<QLabel*>("lb_Title")->text(), "Cloud platform registration account");
  EXPECT_EQ(dlg.findChild<QGroupBox*>("groupBox")->title(), "Account registered through Kalmora APP:");
  ASSERT_EQ(dlg.model()->rowCount(), 3);
  EXPECT_TRUE(dlg.model()->item(0)->text().startsWith("1. Mobile phone number registration"));
  EXPECT_EQ(dlg.model()->item(1)->text(), "2. Email registration (enter email);");
  EXPECT_TRUE(dlg.model()->item(2)->text().startsWith("3. WeChat registration"));
  auto* list = dlg.findChild<QListView*>("listView");
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list->wordWrap());
  auto* close = dlg.findChild<QPushButton*>("btn_Close");
  EXPECT_TRUE(close->styleSheet().contains("mw_closeA.png"));

  clickLater(&dlg, "btn_Close");
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

TEST(ViewHelpDlg, TitleStripStretchesWithTheDialog) {
  ViewHelpDlg dlg;
  // Wider than the dialog's initial 374, so a strip drawn at that width would miss the sample at x
  // 590. grab() renders the dialog without showing it.
  dlg.resize(600, 300);
  const QImage img = dlg.grab().toImage();
  // The strip ends in a green rule at y 25-26, across the whole width.
  EXPECT_EQ(img.pixelColor(5, 26), QColor(28, 169, 54));
  EXPECT_EQ(img.pixelColor(590, 26), QColor(28, 169, 54));
  // Below the strip the dialog's own grey must show; at y 40 the point is also above the group
  // box.
  EXPECT_EQ(img.pixelColor(590, 40), QColor(235, 235, 235));
}
