// The steps of the first hour, in the order a new user takes them.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QAbstractItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <atomic>
#include <cstring>
#include <memory>

#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "core/text_utils.h"
#include "device/playback/global.h"
#include "device/playback/player_device.h"
#include "playback/batch_path_dlg.h"
#include "devicelist/mainview_device_list.h"
#include "batch/batch_operation_dlg.h"
#include "devicemanage/device_management.h"
#include "devname/dev_name_management.h"
#include "devname/title_text.h"
#include "settings/sys_basic_config.h"
#include "settings/system_config.h"
#include "devicemanage/device_manage_widget.h"
#include "device/lan_search.h"
#include "widgets/message_box.h"
#include "function/kalmora_client_function.h"
#include "journey_fixture.h"
#include "journey_screen.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/main_view_console_form.h"
#include "liveview/mainview_video_widget.h"
#include "login/login_widget.h"
#include "login/qr_code_widget.h"
#include "mainwindow/main_window.h"
#include "playback/local_video_replay_wnd.h"
#include "playback/my_calendar.h"
#include "playback/playback_pages.h"
#include "playback/record_wnd.h"
#include "playback/time_line.h"
#include "ptz/mainview_ptz_widget.h"
#include "quillmp4/mp4_reader.h"
#include "orvalink/orvalink.h"
#include "recording/record_schedule.h"
#include <QStyle>

#include "recording/record_scheme.h"
#include "recording/recording_service.h"
#include "core/record_folders.h"
#include "ui_mainwindow.h"
#include "testenv/text_fit.h"
#include "widgets/message_box.h"
#include "widgets/tool_page.h"

namespace journey {

namespace {

template <class T = QWidget>
T* child(QWidget* parent, const char* name) {
  return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
}

// Files under a folder whose names match a pattern, newest last.
QFileInfoList filesUnder(const QString& folder, const QString& pattern) {
  QFileInfoList out;
  QDirIterator it(folder, QStringList{pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    out << it.fileInfo();
  }
  std::sort(out.begin(), out.end(),
            [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
  return out;
}

QString keyOf(const ORV_DEV_INFO* d) { return d ? fieldText(d->key) : QString(); }

// A look that is due at most every ms (the first at once): for a condition
// that reads a file being written whole.
class LookEvery {
 public:
  explicit LookEvery(int ms) : ms_(ms) {}
  bool due() {
    if (last_.isValid() && last_.elapsed() < ms_) return false;
    last_.start();
    return true;
  }

 private:
  int ms_;
  QElapsedTimer last_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Start and local login

void FirstHourJourney::startOnEmptyDataRoot() {
  EXPECT_FALSE(isConfigLoadedFromDatabase()) << "the data root holds no stored configuration yet";
  loadAppTitle();
  bool sawDialog = false;
  whenModal("LoginWidget", [&](QWidget* dlg) {
    sawDialog = true;
    auto* user = child<QComboBox>(dlg, "m_UserNameCmbBox");
    auto* password = child<QLineEdit>(dlg, "m_PasswordlineEdit");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(user->currentText(), QStringLiteral("admin")) << "the first run offers the built-in account";
    EXPECT_FALSE(password->text().isEmpty()) << "with its initial password filled in";
    const QImage img = shot(QStringLiteral("first-run-login"));
    expectDrawn(img, dlg, QStringLiteral("the login dialog"));
    expectDrawn(img, child(dlg, "m_LoginBtn"), QStringLiteral("the Login button"));
    EXPECT_FALSE(child<QPushButton>(dlg, "m_LoginBtn")->text().isEmpty());
    // The user also asks to be logged in automatically next time.
    tick(child<QCheckBox>(dlg, "m_AutoLoginChk"));
    click(child(dlg, "m_LoginBtn"));
    waitUntil([&] { return !dlg->isVisible(); }, 5000);
  });
  startClient();
  ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000))
      << "the login dialog came after the version check and the local login opened the main window"
      << (shot(QStringLiteral("no-main-window")), "") << " (window " << (window ? "made" : "gone") << ", version "
      << (window && window->firstUpgradeAnswerSeen() ? "answered" : "not answered") << ")";
  EXPECT_TRUE(sawDialog);
}

void FirstHourJourney::logInLocalAdmin() {
  ASSERT_TRUE(window);
  EXPECT_TRUE(g_isLocalLogin);
  EXPECT_FALSE(g_isCloudLogin);
  EXPECT_STREQ(g_localUserName, "admin");
  ASSERT_NE(liveView(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return liveView()->isVisible(); }, 5000)) << "the live view is the first page";
  for (int id : {PAGE_MAIN_VIEW, PAGE_LOCAL_PLAYBACK}) {
    ToolPage* tile = window->pageTile(id);
    ASSERT_NE(tile, nullptr) << "page tile " << id;
    EXPECT_TRUE(tile->isVisible());
  }
  EXPECT_FALSE(window->form()->m_btnCloudUser->text().isEmpty());
  const QImage img = shot(QStringLiteral("local-login"));
  expectDrawn(img, window->pageTile(PAGE_MAIN_VIEW), QStringLiteral("the live view tile"));
  expectDrawn(img, deviceList(), QStringLiteral("the device list"));
}

void FirstHourJourney::seeLocalDevicesFoundOnTheLan() {
  // With no device yet and no cloud account, the client searches the LAN and
  // adds what answers: the simulator's three devices.
  ASSERT_TRUE(waitUntil([&] { return localRecord("CAM1") && localRecord("NVR1") && localRecord("BAT1"); }, 20000))
      << "the LAN search added the simulator's devices (" << lanAddState().toStdString() << ")";
  ORV_DEV_INFO* nvr = localRecord("NVR1");
  ORV_DEV_INFO* cam = localRecord("CAM1");
  EXPECT_EQ(nvr->type, DEV_KIND_LOCAL_NVR);
  EXPECT_EQ(cam->type, DEV_KIND_LOCAL);
  EXPECT_EQ(keyOf(nvr), QStringLiteral("127.0.0.1:%1").arg(devsimPort("NVR1")))
      << "reached on the port the device answered with";
  ASSERT_TRUE(waitUntil([&] { return cam->devIsOnline == 1 && nvr->devIsOnline == 1; }, 20000))
      << "the local camera and NVR logged in (" << [&] {
           QStringList seen;
           for (ORV_DEV_INFO* d : {cam, nvr})
             seen << QStringLiteral("%1: online %2, login %3, logged in %4")
                         .arg(keyOf(d))
                         .arg(d->devIsOnline)
                         .arg(d->loginHandle)
                         .arg(d->loginHandle > 0 && OL_Loc_IsLoggedIn(d->loginHandle) ? "yes" : "no");
           return seen.join(QStringLiteral("; ")).toStdString();
         }() << ")";
  ASSERT_TRUE(waitUntil([&] { return localChannel("NVR1", 4) != nullptr; }, 15000)) << "the NVR's channels";
  ASSERT_TRUE(waitUntil([&] { return treeItemOf(localChannel("NVR1", 4)) != nullptr; }, 5000));
  // The new devices' group opens in the grid.
  ASSERT_TRUE(waitUntil([&] { return pane(0) && pane(0)->device() && pane(0)->isRenderingFrames(); }, 20000))
      << "the group of the added devices plays";
  const QImage img = shot(QStringLiteral("lan-devices-added"));
  expectDrawn(img, deviceList()->treeView(), QStringLiteral("the device tree"));
  expectPicture(img, pane(0)->widget(), QStringLiteral("pane 1 after the LAN add"));
}

// ---------------------------------------------------------------------------
// Cloud logins

void FirstHourJourney::logInCloudByPassword() {
  bool loggedIn = false;
  whenModal("LoginWidget", [&](QWidget* dlg) {
    EXPECT_FALSE(child(dlg, "m_LoginTypeLocalBtn")->isVisible()) << "only the cloud login is offered";
    loggedIn = signInToTheCloudIn(dlg, false, [&] {
      const QImage img = shot(QStringLiteral("cloud-password-login"));
      expectDrawn(img, dlg, QStringLiteral("the cloud login dialog"));
    });
  });
  click(window->form()->m_btnCloudUser);
  ASSERT_TRUE(modalHandled()) << "the cloud user button opened the login dialog";
  ASSERT_TRUE(loggedIn);
  EXPECT_TRUE(g_isCloudLogin);
  EXPECT_EQ(window->form()->m_btnCloudUser->text(), QString::fromStdString(cloudUser()));
  ASSERT_TRUE(waitUntil([&] { return record("1002-CH-4") && record("1001") && record("1003"); }, 20000))
      << "the account's devices reached the registry";
  shot(QStringLiteral("cloud-password-logged-in"));
}

void FirstHourJourney::logInCloudByQrCode() {
  // Log out of the account first: the cloud user button's menu.
  QMenu* menu = openCloudUserMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* logout = menu->actions().first();
  EXPECT_FALSE(logout->text().isEmpty());
  shot(QStringLiteral("cloud-user-menu"));
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(logout).center());
  ASSERT_TRUE(waitUntil([&] { return !g_isCloudLogin; }, 10000)) << "logged out";
  // The account's records stay in the registry; the tree lets go of them.
  ASSERT_TRUE(waitUntil([&] { return treeItemOf(record("1001")) == nullptr; }, 10000)) << "the cloud rows left";
  EXPECT_FALSE(window->form()->m_btnCloudUser->text().isEmpty());
  shot(QStringLiteral("cloud-logged-out"));

  bool loggedIn = false;
  whenModal("LoginWidget", [&](QWidget* dlg) {
    auto* stack = child<QStackedWidget>(dlg, "stackedWidget");
    auto* qr = child<QRCodeWidget>(dlg, "qrCodeWt");
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(qr, nullptr);
    if (stack->currentIndex() != 0) QTest::mousePress(child(dlg, "scanCodeModeLb"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stack->currentIndex() == 0 && qr->status() == 2; }, 10000))
        << "the QR code came from the cloud (status " << qr->status() << ")";
    tick(child<QCheckBox>(dlg, "scanAutoLoginBox"));
    QImage img = shot(QStringLiteral("qr-code"));
    expectDrawn(img, qr, QStringLiteral("the QR code"));
    EXPECT_GE(colourCount(img, screenRect(qr)), 2);
    // The phone scans the code ...
    EXPECT_EQ(cloud.Post("/_control/scan", R"({"status":2})").status, 200);
    EXPECT_TRUE(waitUntil([&] { return qr->status() == 3; }, 10000)) << "scanned (status " << qr->status() << ")";
    shot(QStringLiteral("qr-code-scanned"));
    // ... and confirms the login.
    EXPECT_EQ(cloud.Post("/_control/scan", R"({"status":3})").status, 200);
    loggedIn = waitUntil([&] { return !dlg->isVisible(); }, 20000);
    if (!loggedIn) ADD_FAILURE() << "QR login: " << child<QLabel>(dlg, "m_lblTextInfo")->text().toStdString();
  });
  // This time from the device tree: the cloud side's login row, back since
  // the logout.
  QStandardItem* cloudRoot = deviceList() ? deviceList()->cloudRoot() : nullptr;
  ASSERT_TRUE(cloudRoot && cloudRoot->rowCount() == 1 && cloudRoot->child(0)->data(256).toString() == "LoginButton")
      << "the cloud side's login row";
  QTreeView* tree = deviceList()->treeView();
  const QRect loginRow = tree->visualRect(cloudRoot->child(0)->index());
  ASSERT_TRUE(loginRow.isValid()) << "the login row is shown";
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, loginRow.center());
  ASSERT_TRUE(modalHandled()) << "the tree's login row opened the login dialog";
  ASSERT_TRUE(loggedIn);
  EXPECT_TRUE(g_isCloudLogin);
  EXPECT_EQ(window->form()->m_btnCloudUser->text(), QString::fromStdString(cloudUser()));
  ASSERT_TRUE(waitUntil([&] { return treeItemOf(record("1002-CH-4")) != nullptr; }, 20000))
      << "the account's devices are back in the tree";
}

// ---------------------------------------------------------------------------
// Live view

void FirstHourJourney::seeDeviceTreeWithLocalAndCloudDevices() {
  MainviewDeviceList* dl = deviceList();
  ASSERT_NE(dl, nullptr);
  ASSERT_TRUE(waitUntil([&] { return treeItemOf(record("1002-CH-4")) != nullptr; }, 15000))
      << "the cloud NVR's channels in the tree";
  // The cloud's device lists rebuild the rows (the records too): rows are
  // looked up afresh after every turn of the event loop.
  const auto cloudNvr = [&] { return treeItemOf(record("1002")); };
  const auto localNvr = [&] { return treeItemOf(localRecord("NVR1")); };
  const auto channelName = [&](int row) {
    QStandardItem* nvr = cloudNvr();
    QStandardItem* ch = nvr ? nvr->child(row) : nullptr;
    return ch ? ch->text() : QString();
  };
  ASSERT_NE(cloudNvr(), nullptr);
  ASSERT_NE(localNvr(), nullptr);
  EXPECT_EQ(cloudNvr()->rowCount(), 4);
  EXPECT_EQ(localNvr()->rowCount(), 4);
  EXPECT_TRUE(waitUntil([&] { return channelName(1) == QLatin1String("Drive"); }, 10000))
      << "the channel names of the account, not " << channelName(1).toStdString();
  ASSERT_TRUE(waitUntil([&] { return record("1001") && record("1001")->devIsOnline == 1; }, 15000))
      << "the cloud camera is online";
  QTreeView* view = dl->treeView();
  ASSERT_TRUE(cloudNvr() && localNvr() && cloudNvr()->child(3));
  view->expand(cloudNvr()->index());
  view->expand(localNvr()->index());
  rowCentre(cloudNvr()->child(3));
  const QImage img = shot(QStringLiteral("device-tree"));
  expectDrawn(img, view, QStringLiteral("the device tree"));
  ASSERT_TRUE(cloudNvr() && cloudNvr()->child(3));
  EXPECT_FALSE(view->visualRect(cloudNvr()->child(3)->index()).isEmpty()) << "the cloud NVR's last channel is shown";
}

void FirstHourJourney::dragChannelOntoPaneAndSeeItPlay() {
  MainViewConsoleForm* bar = console();
  ASSERT_NE(bar, nullptr);
  click(bar->m_btn4);
  ASSERT_TRUE(waitUntil([&] { return grid()->getScreenNumber() == 4; }, 5000));
  // The tree takes drags once the restore after the login has run.
  QTreeView* view = deviceList()->treeView();
  ASSERT_TRUE(waitUntil([&] { return view->isEnabled() && window->liveViewRestored(); }, 15000));
  // The record and its row as they are now (the cloud's lists rebuild both).
  ORV_DEV_INFO* channel = record("1002-CH-2");
  ASSERT_NE(channel, nullptr);
  ASSERT_NE(treeItemOf(channel), nullptr);
  QWidget* target = pane(3)->widget();
  // A drag the window did not take (the pointer was too quick for it) is
  // made again, as a user would.
  bool dropped = false;
  for (int attempt = 0; attempt < 2 && !dropped; ++attempt) {
    QStandardItem* row = treeItemOf(channel);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(mouseDrag(rowCentre(row), screenPos(target, target->rect().center()))) << "xdotool";
    dropped = waitUntil([&] { return pane(3)->device() == channel; }, 5000);
  }
  ASSERT_TRUE(dropped) << "the channel was dropped on pane 4" << (shot(QStringLiteral("drag-not-taken")), "");
  ASSERT_TRUE(waitUntil([&] { return pane(3)->isRenderingFrames(); }, 30000))
      << "the cloud NVR's channel 2 plays in pane 4";
  EXPECT_NE(treeItemOf(channel), nullptr) << "the row stays in the tree";
  pumpFor(500);
  const QImage img = shot(QStringLiteral("channel-dragged-onto-pane"));
  expectPicture(img, pane(3)->widget(), QStringLiteral("pane 4 with the dragged channel"));
}

void FirstHourJourney::switchToFourAndNinePanesAndPage() {
  MainViewConsoleForm* bar = console();
  QSignalSpy pages(grid(), &MainviewVideoWidget::signalUpdatePageInfo);
  click(bar->m_btn9);
  ASSERT_TRUE(waitUntil([&] { return grid()->getScreenNumber() == 9; }, 5000));
  ASSERT_TRUE(waitUntil([&] { return pane(3)->isRenderingFrames(); }, 10000));
  QImage img = shot(QStringLiteral("nine-panes"));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(pane(i)->widget()->isVisible()) << "pane " << i + 1;
  expectPicture(img, pane(3)->widget(), QStringLiteral("pane 4 of nine"));
  const QString firstPage = bar->m_btnPageInfo->text();
  EXPECT_FALSE(firstPage.isEmpty());

  click(bar->m_btnNextPage);
  ASSERT_TRUE(waitUntil([&] { return bar->m_btnPageInfo->text() != firstPage; }, 5000)) << "the next page";
  EXPECT_FALSE(pane(3)->widget()->isVisible()) << "the first page's panes are hidden";
  img = shot(QStringLiteral("nine-panes-page-2"));
  expectDrawn(img, grid(), QStringLiteral("the grid on page 2"));
  click(bar->m_btnPreviousPage);
  ASSERT_TRUE(waitUntil([&] { return bar->m_btnPageInfo->text() == firstPage; }, 5000)) << "back to page 1";
  EXPECT_GE(pages.count(), 2);

  click(bar->m_btn4);
  ASSERT_TRUE(waitUntil([&] { return grid()->getScreenNumber() == 4; }, 5000));
  ASSERT_TRUE(waitUntil([&] { return pane(0)->isRenderingFrames() && pane(3)->isRenderingFrames(); }, 15000));
  pumpFor(500);
  img = shot(QStringLiteral("four-panes"));
  for (int i = 0; i < 4; ++i)
    if (pane(i)->isRenderingFrames()) expectPicture(img, pane(i)->widget(), QStringLiteral("pane %1 of four").arg(i + 1));
}

// The result browser the client shows after a snapshot or a recording: it
// names each saved file under the folder, steps through them one at a time
// and closes with the space key.
void FirstHourJourney::expectResultList(const QString& shotName, const QString& folder) {
  // The list shows beside the live view without blocking it (no modal
  // window), and Esc closes it, also without a window manager.
  m_resultListClosed = false;
  auto* timer = new QTimer;
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  QObject::connect(timer, &QTimer::timeout, [this, timer, since, shotName, folder]() {
    BatchPathDlg* dlg = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<BatchPathDlg*>(w); d && d->isVisible() && d->count() > 0) dlg = d;
    if (!dlg) {
      if (since->elapsed() > 20000) {
        timer->stop();
        timer->deleteLater();
      }
      return;
    }
    timer->stop();
    timer->deleteLater();
    waitUntil([dlg] { return dlg->windowTitle().endsWith(QStringLiteral("[1/%1]").arg(dlg->count())); }, 3000);
    pumpFor(150);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the list blocks the window";
    EXPECT_TRUE(window && window->isEnabled() && !window->isHidden());
    auto* next = dlg->findChild<QPushButton*>(QStringLiteral("nextDirBtn"));
    auto* label = dlg->findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(label, nullptr);
    for (int i = 0; i < dlg->count(); ++i) {
      if (i > 0) click(next);
      const QString place = QStringLiteral("[%1/%2]").arg(i + 1).arg(dlg->count());
      ASSERT_TRUE(waitUntil([&] { return dlg->windowTitle().endsWith(place); }, 3000))
          << dlg->windowTitle().toStdString() << " for entry " << i + 1;
      EXPECT_TRUE(dlg->labelText().contains(folder)) << dlg->labelText().toStdString();
      EXPECT_TRUE(dlg->openEnabled());
      EXPECT_TRUE(QFileInfo::exists(dlg->currentFile())) << dlg->currentFile().toStdString();
      EXPECT_TRUE(waitUntil([&] { return label->height() >= label->heightForWidth(label->width()); }, 2000))
          << "the whole path is readable";
      if (i == 0) shot(shotName);
    }
    // Esc, as a user without a window manager closes it.
    dlg->activateWindow();
    QTest::keyClick(dlg, Qt::Key_Escape);
    waitUntil([&] { return !dlg->isVisible(); }, 3000);
    m_resultListClosed = !dlg->isVisible();
  });
  timer->start(20);
}

void FirstHourJourney::takeSnapshot() {
  const QString folder = home.filePath(QStringLiteral("picture"));
  const int before = filesUnder(folder, QStringLiteral("Capture*")).size();
  expectResultList(QStringLiteral("snapshot-result"), folder);
  click(console()->m_btnCapture);
  ASSERT_TRUE(waitUntil([&] { return filesUnder(folder, QStringLiteral("Capture*")).size() > before; }, 10000))
      << "a snapshot file under " << folder.toStdString();
  QFileInfo newest = filesUnder(folder, QStringLiteral("Capture*")).last();
  ASSERT_TRUE(waitUntil([&] { return QImage(newest.filePath()).width() > 0; }, 5000));
  const QImage picture(newest.filePath());
  m_snapshotFile = newest.filePath();
  EXPECT_TRUE(looksLikePicture(picture, picture.rect())) << "the snapshot shows the picture";
  ASSERT_TRUE(waitUntil([&] { return m_resultListClosed; }, 10000)) << "the list of the saved snapshots came and closed";
  shot(QStringLiteral("snapshot-taken"));
}

void FirstHourJourney::recordTwelveSeconds() {
  MainViewConsoleForm* bar = console();
  const QString folder = home.filePath(QStringLiteral("video"));
  ORV_DEV_INFO* channel = record("1002-CH-2");
  ASSERT_TRUE(pane(3)->isRenderingFrames());
  click(bar->m_btnRecord);
  ASSERT_TRUE(bar->m_btnRecord->isChecked()) << "recording started";
  QElapsedTimer since;
  since.start();
  ASSERT_TRUE(waitUntil([&] { return channel->recordStartTime != 0; }, 5000));
  shot(QStringLiteral("recording"));
  // The dragged cloud channel's file, as it is written: recorded until it
  // holds twelve seconds of video (what a loaded machine's stream brought,
  // not the time that went by).
  const auto cloudChannelFile = [&] {
    for (const QFileInfo& f : filesUnder(folder, QStringLiteral("Record*.mp4")))
      if (f.filePath().contains(QStringLiteral("/1002/"))) return f.filePath();
    return QString();
  };
  int64_t heldMs = -1;
  LookEvery look(200);  // the file is read whole at each look
  ASSERT_TRUE(waitUntil(
      [&] {
        if (!look.due()) return false;
        const QString f = cloudChannelFile();
        heldMs = f.isEmpty() ? -1 : quillmp4::Mp4Reader::probeDurationMs(f.toStdString());
        return heldMs >= 12000;
      },
      90000))
      << "the cloud NVR channel's recording holds " << heldMs << " ms of video";
  ASSERT_TRUE(waitUntil([&] { return bar->recordStopAllowed(); }, 10000));
  expectResultList(QStringLiteral("recording-result"), folder);
  click(bar->m_btnRecord);
  ASSERT_TRUE(waitUntil([&] { return channel->recordStartTime == 0; }, 10000)) << "recording stopped";
  const qint64 ranMs = since.elapsed();
  ASSERT_TRUE(waitUntil([&] { return m_resultListClosed; }, 10000)) << "the list of the recordings came and closed";
  const QFileInfoList files = filesUnder(folder, QStringLiteral("Record*.mp4"));
  ASSERT_FALSE(files.isEmpty()) << "recordings under " << folder.toStdString();
  for (const QFileInfo& f : files) EXPECT_GT(f.size(), 20000) << f.filePath().toStdString();
  m_recordFile = cloudChannelFile();
  ASSERT_FALSE(m_recordFile.isEmpty()) << "the cloud NVR channel's recording";
  // Twelve seconds at least, and no more video than the time it ran (its
  // first key frame may come from a second before the start).
  const int64_t ms = quillmp4::Mp4Reader::probeDurationMs(m_recordFile.toStdString());
  EXPECT_GE(ms, 12000) << m_recordFile.toStdString();
  EXPECT_LE(ms, ranMs + 1000) << m_recordFile.toStdString();
  shot(QStringLiteral("recording-stopped"));
}

// A recording strategy on the recording schedule page records the local
// NVR's channel 1. The strategy's files are five minutes long on the
// engine's clock; the clock is moved on so that two files are cut within
// seconds, then the strategy is switched off.
void FirstHourJourney::recordChannelByStrategyForTwoFileLengths() {
  ORV_DEV_INFO* channel = localChannel("NVR1", 1);
  ASSERT_NE(channel, nullptr);
  ASSERT_TRUE(waitUntil([&] { return channel->devIsOnline == 1; }, 10000)) << "the NVR's channel 1 is online";
  RecordEngine& engine = RecordingService::instance().engine();
  auto offsetMs = std::make_shared<std::atomic<qint64>>(0);
  engine.setClock([offsetMs] { return QDateTime::currentDateTime().addMSecs(offsetMs->load()); });
  struct ClockBack {
    RecordEngine& e;
    ~ClockBack() { e.setClock([] { return QDateTime::currentDateTime(); }); }
  } clockBack{engine};
  // The strategy stops on a disk with 2 GiB or less free, and the machine's
  // disk is not what the journey walks (a build machine's may be that
  // short): the engine reads the root as having room.
  engine.setFreeSpaceProbe([](const QString&, qint64* bytes) {
    *bytes = qint64(64) << 30;
    return true;
  });
  struct ProbeBack {
    RecordEngine& e;
    ~ProbeBack() { e.setFreeSpaceProbe(nullptr); }
  } probeBack{engine};

  // The strategy: the channel, every minute of every day, five-minute files
  // on the storage roots the list picks.
  RecordSchemeList& list = RecordingService::instance().schemes();
  const QString name = QStringLiteral("Journey yard");
  // Made afresh: the list outlives the window in this process, and a copy from
  // an earlier run would record to that run's data root (gone with it).
  if (list.hasRecordScheme(name)) {
    ASSERT_EQ(list.delRecordScheme(name), 0);
  }
  ASSERT_EQ(list.addRecordScheme(name), 0);
  RecordScheme scheme;
  ASSERT_EQ(list.getRecordScheme(name, &scheme), 0);
  // A storage root of its own, whatever the disk holds: the list gives a new
  // strategy only drives with more than 5 GiB free, which a small disk or a
  // container may not have. The client's first usable root (the data root
  // here) is the one local playback reads again.
  QString strategyRoot;
  for (const recscheme::StorageCandidate& c : recscheme::examineStorageRoots())
    if (c.usable && strategyRoot.isEmpty()) strategyRoot = c.path;
  ASSERT_FALSE(strategyRoot.isEmpty()) << "a usable storage root";
  ASSERT_TRUE(recscheme::setStoragePaths(&scheme, {strategyRoot}));
  ASSERT_TRUE(recscheme::appendDevice(&scheme, channel));
  scheme.iTimeFile = 5;
  ASSERT_EQ(list.updateRecordScheme(&scheme), 0);
  list.saveRecordScheme(&scheme);

  ToolPage* tile = window->pageTile(PAGE_RECORD_SCHEDULE);
  ASSERT_NE(tile, nullptr) << "the recording schedule tile";
  QTest::mousePress(tile, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return window->currentPage() == PAGE_RECORD_SCHEDULE; }, 5000));
  auto* page = dynamic_cast<RecordSchedule*>(window->page(PAGE_RECORD_SCHEDULE));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }, 5000));
  page->reloadStrategies();
  QStandardItem* row = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        QStandardItem* root = page->rootItem();
        for (int r = 0; root && r < root->rowCount(); ++r)
          if (root->child(r)->text() == name) row = root->child(r);
        return row != nullptr;
      },
      5000))
      << "the strategy in the page's tree";
  QTreeView* tree = page->strategyTree();
  tree->scrollTo(row->index());
  QApplication::processEvents();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row->index()).center());
  ASSERT_TRUE(waitUntil([&] { return page->deviceTable()->rowCount() >= 1; }, 5000))
      << "the strategy's channel in the table";
  click(page->onButton());
  ASSERT_TRUE(waitUntil([&] { return engine.isRecordScheduleRunning(name); }, 5000)) << "the strategy runs";

  // The first file, then two file lengths on the engine's clock: each cut
  // comes at the next key frame. The clock moves ten minutes on, so a run
  // late in the evening records into the next day's folder as well: the
  // strategy's files are those of every day folder the engine wrote to.
  QStringList days;
  const auto strategyFiles = [&] {
    const QString now = engine.currentDayFolder(channel);
    if (!now.isEmpty() && !days.contains(now)) days << now;
    QStringList paths;
    for (const QString& d : days)
      for (const QString& f : recfolder::recordFilesOfDay(d)) paths << QDir(d).filePath(f);
    return paths;
  };
  ASSERT_TRUE(waitUntil([&] { return strategyFiles().size() == 1; }, 20000)) << "the strategy's first file";
  QImage img = shot(QStringLiteral("strategy-recording"));
  expectDrawn(img, page->deviceTable(), QStringLiteral("the strategy's channel table"));
  for (int cut = 1; cut <= 2; ++cut) {
    // A few seconds of pictures in the file before it is cut.
    int64_t heldMs = -1;
    LookEvery look(200);
    ASSERT_TRUE(waitUntil(
        [&] {
          if (!look.due()) return false;
          const QStringList now = strategyFiles();
          heldMs = now.size() == cut ? quillmp4::Mp4Reader::probeDurationMs(now.back().toStdString()) : -1;
          return heldMs >= 2500;
        },
        60000))
        << "file " << cut << " holds " << heldMs << " ms of video; files: "
        << strategyFiles().join(QStringLiteral(", ")).toStdString();
    offsetMs->fetch_add(5 * 60 * 1000);
    ASSERT_TRUE(waitUntil([&] { return strategyFiles().size() == cut + 1; }, 20000))
        << "file " << cut << " cut after its length; files: " << strategyFiles().join(QStringLiteral(", ")).toStdString();
  }
  click(page->onButton());
  ASSERT_TRUE(waitUntil([&] { return !engine.isRecordScheduleRunning(name) && !engine.isDeviceRecording(channel); },
                        10000))
      << "the strategy stopped";
  img = shot(QStringLiteral("strategy-stopped"));
  expectDrawn(img, page->strategyTree(), QStringLiteral("the strategy tree"));
  const QStringList files = strategyFiles();
  ASSERT_GE(files.size(), 3);
  m_strategyFiles.clear();
  for (int i = 0; i < files.size(); ++i) {
    const QString& path = files[i];
    // The files that were cut hold their seconds of video; the last one
    // ended with the strategy.
    const int64_t ms = quillmp4::Mp4Reader::probeDurationMs(path.toStdString());
    if (i + 1 < files.size())
      EXPECT_GT(ms, 1500) << path.toStdString() << " holds its seconds of video";
    else
      EXPECT_GE(ms, 0) << path.toStdString() << " is a finished file";
    m_strategyFiles << path;
  }
  m_strategyChannelKey = keyOf(channel);
}

// ---------------------------------------------------------------------------
// Playback

void FirstHourJourney::playRecordingInLocalPlayback() {
  ToolPage* tile = window->pageTile(PAGE_LOCAL_PLAYBACK);
  ASSERT_NE(tile, nullptr);
  QTest::mousePress(tile, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return window->currentPage() == PAGE_LOCAL_PLAYBACK; }, 5000));
  auto* page = dynamic_cast<CLocalVideoPlayback*>(window->page(PAGE_LOCAL_PLAYBACK));
  ASSERT_NE(page, nullptr);
  LocalVideoReplayWnd* wnd = page->replayWindow();
  ASSERT_NE(wnd, nullptr);
  ASSERT_TRUE(waitUntil([&] { return wnd->isVisible(); }, 5000));
  QTreeWidget* tree = wnd->tree();
  // The local NVR's channel 1 was recorded by the strategy. (The manual
  // recording of the live view is an MP4 in the video folder, which the
  // local playback does not list: it plays what the recording engine wrote.)
  ORV_DEV_INFO* channel = localChannel("NVR1", 1);
  ASSERT_NE(channel, nullptr);
  ASSERT_FALSE(m_strategyFiles.isEmpty()) << "the strategy's files";
  // Its playback entry: channel 0 (counted from 0) of the NVR's entry.
  const QStringList wantedIds{QString::fromStdString(PlayerDevice::makeChannelId(channel->devId, 0)),
                              QString::fromStdString(PlayerDevice::makeChannelId(localRecord("NVR1")->key, 0)),
                              m_strategyChannelKey};
  const QString wanted = wantedIds.join(QStringLiteral(" or "));
  // The tree is filled again whenever the device list changes, which frees
  // its items: an item is looked up afresh after every turn of the event loop.
  const auto findItem = [&]() -> QTreeWidgetItem* {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if (wantedIds.contains((*it)->data(0, Qt::UserRole + 1).toString())) return *it;
    return nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return findItem() != nullptr; }, 10000))
      << "the recorded channel " << wanted.toStdString() << " in the playback tree, which holds: " << [&] {
           shot(QStringLiteral("local-playback-tree"));
           QStringList rows;
           for (QTreeWidgetItemIterator it(tree); *it; ++it)
             rows << (*it)->text(0) + QStringLiteral(" [") + (*it)->data(0, Qt::UserRole + 1).toString() + "]";
           return rows.join(QStringLiteral(", ")).toStdString();
         }();
  tree->scrollToItem(findItem());
  QApplication::processEvents();
  QTreeWidgetItem* item = findItem();
  ASSERT_NE(item, nullptr) << "the recorded channel is still in the playback tree";
  const QString id = item->data(0, Qt::UserRole + 1).toString();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
  // The day's search runs off the GUI thread; the tree is enabled again when
  // it answered.
  waitUntil([&] { return tree->isEnabled(); }, 10000);
  // The calendar shows today; a run that crossed midnight recorded on the
  // day before, which the user picks in the calendar.
  const QDate recorded = QDate::fromString(QFileInfo(m_strategyFiles.first()).dir().dirName(), QStringLiteral("yyyyMMdd"));
  if (recorded.isValid() && wnd->findChild<MyCalendar *>() && wnd->findChild<MyCalendar *>()->selectedDate() != recorded) {
    // The page's day held nothing, which it said; the user closes the hint.
    EXPECT_EQ(wnd->hintText(), QCoreApplication::translate("LocalVideoReplayWnd", "No record!"));
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QNvrWebMessageBox*>(w); b && b->isVisible()) click(child(b, "m_btnOK"));
    waitUntil([&] { return wnd->hintText().isEmpty(); }, 3000);
    wnd->findChild<MyCalendar *>()->setSelectedDate(recorded);
    emit wnd->findChild<MyCalendar *>()->clicked(recorded);
    waitUntil([&] { return tree->isEnabled(); }, 10000);
  }
  PlayerDevicePtr entry = Global::getInstance()->findLocalDevice(id.toUtf8().constData());
  ASSERT_TRUE(entry) << "the playback entry of " << id.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !entry->getDayRecords().empty(); }, 10000))
      << "today's recordings of the strategy's channel" << (shot(QStringLiteral("local-playback-no-records")), "");
  ASSERT_TRUE(waitUntil([&] { return wnd->getViewDevice(0) != nullptr; }, 15000))
      << "a recording plays in view 1" << (shot(QStringLiteral("local-playback-nothing-plays")), "");
  QWidget* view = wnd->viewWidget(0);
  ASSERT_NE(view, nullptr);
  QImage img;
  ASSERT_TRUE(waitUntil(
      [&] {
        img = grabScreen(QString(), QString());
        return looksLikePicture(img, screenRect(view));
      },
      15000))
      << "the replayed picture in view 1";
  img = shot(QStringLiteral("local-playback"));
  expectPicture(img, view, QStringLiteral("the local replay"));
}

void FirstHourJourney::playNvrChannelInDevicePlayback() {
  auto* page = dynamic_cast<CDeviceVideoPlayback*>(window->page(PAGE_DEVICE_PLAYBACK));
  if (!page || !window->pageTile(PAGE_DEVICE_PLAYBACK)) {
    // The device playback page is not part of this build.
    std::printf("[ journey ] device playback: the page is not built in; step left out\n");
    return;
  }
  ASSERT_TRUE(openPage(PAGE_DEVICE_PLAYBACK, [&] { return page->isVisible(); }));
  RecordWnd* wnd = page->replayWindow();
  ASSERT_NE(wnd, nullptr);
  // The local NVR's channel 2: its card holds today's recordings.
  PlayerDevicePtr ch = Global::getInstance()->findDevice((serialOf("NVR1") + "-CH-2").c_str());
  ASSERT_TRUE(ch) << "the local NVR's channel in the device playback";
  wnd->clickDevice(ch);
  ASSERT_TRUE(waitUntil([&] { return !wnd->timeLine()->records().empty(); }, 15000))
      << "the day's recordings of the card" << (shot(QStringLiteral("device-playback-no-records")), "");
  ASSERT_TRUE(waitUntil([&] { return wnd->viewDevice(0) == ch && ch->pictureShown.load(); }, 20000))
      << "the replay shows its pictures in view 1" << (shot(QStringLiteral("device-playback-not-playing")), "");
  QWidget* view = wnd->viewWidget(0);
  QImage img;
  EXPECT_TRUE(waitUntil(
      [&] {
        img = grabScreen(QString(), QString());
        return looksLikePicture(img, screenRect(view));
      },
      10000));
  img = shot(QStringLiteral("device-playback"));
  expectPicture(img, view, QStringLiteral("the device replay"));

  // Download while the channel plays asks first: the question shows whole
  // (its text and both buttons inside the box, the style's margins clear;
  // the buttons met its bottom edge, under the frame) and Cancel leaves the
  // replay playing.
  QPushButton* start = wnd->button("btn_Start_Download");
  ASSERT_NE(start, nullptr);
  bool asked = false;
  whenModal("QNvrWebMessageBox", [&](QWidget* box) {
    asked = true;
    waitForSteadyPlace(box);
    auto* question = qobject_cast<QNvrWebMessageBox*>(box);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QCoreApplication::translate("RecordWnd", "Stop playback and start downloading videos?"));
    QStyle* st = box->style();
    const QRect room = box->rect().marginsRemoved(
        QMargins(st->pixelMetric(QStyle::PM_LayoutLeftMargin), st->pixelMetric(QStyle::PM_LayoutTopMargin),
                 st->pixelMetric(QStyle::PM_LayoutRightMargin), st->pixelMetric(QStyle::PM_LayoutBottomMargin)));
    QStringList outside;
    for (QWidget* c : box->findChildren<QWidget*>())
      if (c->isVisibleTo(box) && !room.contains(c->geometry()))
        outside << QStringLiteral("%1 at %2,%3 %4x%5")
                       .arg(testenv::widgetName(c))
                       .arg(c->x())
                       .arg(c->y())
                       .arg(c->width())
                       .arg(c->height());
    EXPECT_TRUE(outside.isEmpty()) << "the box is " << box->width() << "x" << box->height() << "; not clear of its edge: "
                                   << outside.join("; ").toStdString();
    const QStringList cut = testenv::cutTexts(box);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("; ").toStdString();
    shot(QStringLiteral("device-playback-download-question"));
    auto* cancel = box->findChild<QPushButton*>(QStringLiteral("m_btnCancel"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isVisible());
    // Its own click signal: the pointer's click on a window the window
    // manager is still placing can go unanswered.
    cancel->click();
    EXPECT_FALSE(box->isVisible()) << "Cancel ends the question";
  });
  click(start);
  ASSERT_TRUE(waitUntil([&] { return asked && QApplication::activeModalWidget() == nullptr; }, 15000))
      << "the download question came and went";
  EXPECT_FALSE(wnd->downloading()) << "Cancel started a download";
  EXPECT_EQ(ch->playState.load(), 0) << "Cancel stopped the replay";
}

// ---------------------------------------------------------------------------
// Device management

// The battery camera is deleted on the device management page (asked first),
// found again by the page's LAN search and added by a double click on its
// row; it logs in.
void FirstHourJourney::addDeviceFoundByLanSearchInDeviceManagement() {
  ASSERT_TRUE(openPage(PAGE_DEVICE_MANAGE));
  auto* page = dynamic_cast<CDeviceManagement*>(window->page(PAGE_DEVICE_MANAGE));
  ASSERT_NE(page, nullptr);
  QWidget* dm = page->widget();
  ASSERT_NE(dm, nullptr);
  ASSERT_TRUE(waitUntil([&] { return dm->isVisible(); }, 5000));
  auto* added = child<QTableView>(dm, "m_AddDevTableView");
  auto* found = child<QTableView>(dm, "m_SearchDevTableView");
  ASSERT_NE(added, nullptr);
  ASSERT_NE(found, nullptr);
  const QString batteryKey = keyOf(localRecord("BAT1"));
  ASSERT_FALSE(batteryKey.isEmpty());
  const auto addedRow = [&]() -> int {
    QAbstractItemModel* m = added->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
      if (m->index(r, 1).data().toString() == batteryKey) return r;
    return -1;
  };
  ASSERT_TRUE(waitUntil([&] { return addedRow() >= 0; }, 5000)) << "the battery camera among the added devices";

  // Delete it: its tick, Delete, and yes to the question.
  const QModelIndex tick = added->model()->index(addedRow(), 0);
  added->scrollTo(tick);
  ASSERT_TRUE(added->model()->setData(tick, Qt::Checked, Qt::CheckStateRole));
  bool asked = false;
  whenModal("QNvrWebMessageBox", [&](QWidget* box) {
    asked = true;
    shot(QStringLiteral("device-delete-question"));
    click(child(box, "m_btnOK"));
    waitUntil([&] { return !box->isVisible(); }, 3000);
  });
  click(child(dm, "m_DelDevBtn"));
  ASSERT_TRUE(waitUntil([&] { return modalHandled() && !QApplication::activeModalWidget(); }, 5000));
  EXPECT_TRUE(asked) << "the page asked before deleting";
  ASSERT_TRUE(waitUntil([&] { return addedRow() < 0 && !localRecord("BAT1"); }, 10000)) << "the device was deleted";

  // The LAN search finds it again.
  click(child(dm, "m_SearchDevBtn"));
  const auto foundRow = [&]() -> int {
    QAbstractItemModel* m = found->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
      if (m->index(r, 3).data().toString() == QString::fromStdString(serialOf("BAT1"))) return r;
    return -1;
  };
  ASSERT_TRUE(waitUntil([&] { return foundRow() >= 0; }, 15000))
      << "the LAN search lists the battery camera (search count " << OL_GetSearchCount() << ", rows "
      << found->model()->rowCount() << ")" << (shot(QStringLiteral("lan-search-without-device")), "");
  // The address column shows where the client logs in: address and port.
  EXPECT_EQ(found->model()->index(foundRow(), 0).data().toString(), batteryKey);
  auto* count = child<QLabel>(dm, "m_lbSearchDevNum");
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(waitUntil([&] { return count->text().contains(QString::number(found->model()->rowCount())); }, 5000))
      << "the count label: " << count->text().toStdString();
  QImage img = shot(QStringLiteral("device-management-search"));
  expectDrawn(img, found, QStringLiteral("the search table"));

  // A double click adds it (the question about the network segment is
  // answered No, as for every loopback device).
  const QModelIndex cell = found->model()->index(foundRow(), 3);
  found->scrollTo(cell);
  QApplication::processEvents();
  const QPoint at = found->visualRect(cell).center();
  // A press before the double click, as a real mouse gives the view.
  QTest::mouseClick(found->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(found->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QNvrWebMessageBox* hint = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (auto* b : dm->findChildren<QNvrWebMessageBox*>())
          if (b->isVisible()) hint = b;
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* b = qobject_cast<QNvrWebMessageBox*>(w); b && b->isVisible()) hint = b;
        return hint != nullptr;
      },
      10000))
      << "the hint after the add" << (shot(QStringLiteral("device-add-no-hint")), "");
  EXPECT_EQ(hint->text(), QCoreApplication::translate("DeviceManageWidget", "Add device success"));
  ASSERT_TRUE(waitUntil([&] { return addedRow() >= 0; }, 10000)) << "the device is among the added ones again";
  const QString connected = QCoreApplication::translate("DeviceManageWidget", "connection succeed");
  ASSERT_TRUE(waitUntil([&] { return added->model()->index(addedRow(), 5).data().toString() == connected; }, 20000))
      << "connect state: " << added->model()->index(addedRow(), 5).data().toString().toStdString();
  ASSERT_NE(localRecord("BAT1"), nullptr);
  EXPECT_TRUE(waitUntil([&] { return localRecord("BAT1") && localRecord("BAT1")->devIsOnline == 1; }, 10000));
  img = shot(QStringLiteral("device-management-added"));
  expectDrawn(img, added, QStringLiteral("the added devices table"));
  expectDrawn(img, hint, QStringLiteral("the add hint"));
  if (hint->isVisible()) click(child(hint, "m_btnOK"));
  // The search ends with the user's Stop.
  click(child(dm, "m_SearchDevBtn"));
  EXPECT_TRUE(waitUntil([&] { return !lan::isSearching(); }, 5000)) << "the search stopped";
}

// ---------------------------------------------------------------------------
// Names

// With "Device name synchronization OSD" enabled in the settings, a channel
// renamed in the client sends its new name to the NVR as the channel's title.
void FirstHourJourney::renameChannelAndSeeTheDeviceTitleFollow() {
  ASSERT_TRUE(openPage(PAGE_SYS_SETTING));
  auto* page = dynamic_cast<CSystemConfig*>(window->page(PAGE_SYS_SETTING));
  ASSERT_NE(page, nullptr);
  QWidget* basic = page->basicPage();
  ASSERT_NE(basic, nullptr);
  ASSERT_TRUE(waitUntil([&] { return basic->isVisible(); }, 5000)) << "the basic settings";
  auto* sync = child<QComboBox>(basic, "m_cbxm_lbDevNameSysDevOSD");
  ASSERT_NE(sync, nullptr);
  ASSERT_TRUE(sync->isVisible()) << "the name synchronisation row";
  const int enable = sync->findData(true, Qt::UserRole);
  ASSERT_GE(enable, 0);
  sync->setCurrentIndex(enable);
  click(child(basic, "m_btnSave"));
  BasicConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  ASSERT_TRUE(waitUntil([&] { return getConfigItem(CFG_ITEM_BASIC, &cfg) == 0 && cfg.devNameSynOSD; }, 5000))
      << "the setting was saved";
  QImage img = shot(QStringLiteral("name-sync-enabled"));
  expectDrawn(img, sync, QStringLiteral("the name synchronisation choice"));
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QNvrWebMessageBox*>(w); b && b->isVisible()) click(child(b, "m_btnOK"));
  for (auto* b : basic->findChildren<QNvrWebMessageBox*>())
    if (b->isVisible()) click(child(b, "m_btnOK"));

  // Channel 3 of the local NVR gets a name of its own.
  ORV_DEV_INFO* channel = localChannel("NVR1", 3);
  ASSERT_NE(channel, nullptr);
  const QString name = QStringLiteral("Porch %1").arg(GetParam().language);
  DevNameManagement::getInstance()->renameChannel(channel, name);
  const QString hex = titleToHex(name);
  QString titles;
  EXPECT_TRUE(waitUntil(
      [&] {
        titles = QString::fromStdString(devsim.control("titles NVR1"));
        const QJsonObject o = QJsonDocument::fromJson(titles.toUtf8()).object();
        return o.value("titles").toObject().value(QStringLiteral("2")).toString().compare(hex, Qt::CaseInsensitive) == 0;
      },
      6000))
      << "the NVR's title of channel 3 is " << hex.toStdString() << ": " << titles.toStdString();
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  EXPECT_TRUE(waitUntil([&] { return treeItemOf(channel) && treeItemOf(channel)->text().contains(name); }, 5000))
      << "the tree shows the new name";
  if (QStandardItem* row = treeItemOf(channel)) rowCentre(row);
  img = shot(QStringLiteral("channel-renamed"));
  expectDrawn(img, deviceList()->treeView(), QStringLiteral("the device tree with the renamed channel"));
}

// ---------------------------------------------------------------------------
// PTZ, lock screen

// A firmware package upgrades the local camera from the batch maintenance
// dialog of device management, through every status of the run.
void FirstHourJourney::upgradeCameraFirmwareInBatchMaintenance() {
  const QString fw = QDir(home.path()).filePath(QStringLiteral("journey-firmware.bin"));
  QProcess pack;
  pack.start(QStringLiteral(KALMORA_BIN_DIR "/kalmora_firmware_pack"), {QStringLiteral("--version"), QStringLiteral("V2.0.0"), fw});
  ASSERT_TRUE(pack.waitForFinished(20000));
  ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();
  devsim.control("upgrade-check-ms CAM1 1500");

  ASSERT_TRUE(openPage(PAGE_DEVICE_MANAGE));
  auto* page = dynamic_cast<CDeviceManagement*>(window->page(PAGE_DEVICE_MANAGE));
  ASSERT_NE(page, nullptr);
  QWidget* dm = page->widget();
  ASSERT_NE(dm, nullptr);
  const QString camKey = keyOf(localRecord("CAM1"));
  ASSERT_FALSE(camKey.isEmpty());

  const auto text = [](const char* source) { return QCoreApplication::translate("BatchOperationDlg", source); };
  QStringList statuses;
  bool shown = false, checkingShot = false;
  whenModal("BatchOperationDlg", [&](QWidget* w) {
    auto* dlg = qobject_cast<BatchOperationDlg*>(w);
    if (!dlg) return;
    shown = true;
    dlg->setMessageHandlers([](const QString&) {}, [](const QString&) { return true; });
    ASSERT_TRUE(waitUntil([&] { return dlg->rowOfKey(camKey) >= 0; }, 5000)) << "the camera's row";
    dlg->setRowChecked(dlg->rowOfKey(camKey), true);
    dlg->upgradeFileBox()->setEditText(fw);
    // Every status the camera's row shows, as it is set: a short one (the
    // reboot, just before the restarted device's row comes back) would slip
    // between two polls on a busy machine.
    const auto note = [&] {
      const int row = dlg->rowOfKey(camKey);
      const QString t = row >= 0 ? dlg->rowText(row, 6) : QString();
      if (!t.isEmpty() && (statuses.isEmpty() || statuses.last() != t)) statuses << t;
    };
    auto* model = dlg->findChild<QStandardItemModel*>();
    ASSERT_NE(model, nullptr);
    const QMetaObject::Connection watch = QObject::connect(model, &QStandardItemModel::dataChanged, dlg, note);
    QMetaObject::invokeMethod(dlg, "onOneUpgradeBtnClicked");
    waitUntil(
        [&] {
          note();
          if (!checkingShot && !statuses.isEmpty() && statuses.last().startsWith(text("Checking file"))) {
            checkingShot = true;
            shot(QStringLiteral("batch-upgrade-checking"));
          }
          return statuses.contains(text("Rebooting devices......"));
        },
        30000);
    QObject::disconnect(watch);
    shot(QStringLiteral("batch-upgrade-rebooting"));
    dlg->reject();
  });
  click(child(dm, "m_BatchUpgradeBtn"));
  ASSERT_TRUE(waitUntil([&] { return modalHandled() && !QApplication::activeModalWidget(); }, 40000));
  ASSERT_TRUE(shown) << "the batch dialog opened";
  const QString seen = statuses.join(QStringLiteral(" | "));
  EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(),
                          [&](const QString& s) { return s.startsWith(text("Firmware Uploading")); }))
      << seen.toStdString();
  EXPECT_TRUE(statuses.contains(text("Upload finish"))) << seen.toStdString();
  EXPECT_TRUE(checkingShot) << seen.toStdString();
  EXPECT_TRUE(statuses.contains(text("Rebooting devices......"))) << seen.toStdString();
  EXPECT_TRUE(waitUntil([&] { return devsim.control("upgrade CAM1").find("V2.0.0") != std::string::npos; }, 15000))
      << devsim.control("upgrade CAM1");
}

void FirstHourJourney::steerPtz() {
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  // The local camera plays in one of the panes since the LAN add.
  ORV_DEV_INFO* cam = localRecord("CAM1");
  int index = -1;
  ASSERT_TRUE(waitUntil([&] { return grid()->findPaneOfDevice(cam, &index) && pane(index)->isRenderingFrames(); },
                        15000))
      << "the local camera plays";
  if (index >= grid()->getScreenNumber()) {
    click(console()->m_btn9);
    ASSERT_TRUE(waitUntil([&] { return grid()->getScreenNumber() == 9; }, 5000));
  }
  QWidget* p = pane(index)->widget();
  QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, p->rect().center());
  MainviewDeviceList* dl = deviceList();
  click(dl->ptzButton());
  MainviewPTZWidget* ptz = dl->ptzWidget();
  ASSERT_TRUE(waitUntil([&] { return ptz->isVisible() && ptz->isEnabled(); }, 5000)) << "the PTZ panel";
  auto* up = child<QPushButton>(ptz, "m_btnUp");
  ASSERT_NE(up, nullptr);
  const auto state = [&] {
    const std::string s = devsim.control("ptz CAM1");
    return QJsonDocument::fromJson(QByteArray::fromStdString(s)).object();
  };
  const QJsonObject before = state();
  QTest::mousePress(up, Qt::LeftButton);
  EXPECT_TRUE(waitUntil([&] { return state().value("motion").toString() == QLatin1String("up"); }, 5000))
      << devsim.control("ptz CAM1");
  const QImage img = shot(QStringLiteral("ptz-up-held"));
  expectDrawn(img, ptz, QStringLiteral("the PTZ panel"));
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_TRUE(waitUntil([&] { return state().value("motion").toString().isEmpty(); }, 5000)) << "stopped";
  EXPECT_NE(state().value("tilt").toInt(), before.value("tilt").toInt()) << "the camera moved";
}

void FirstHourJourney::lockAndUnlockScreen() {
  bool unlocked = false;
  whenModal("LockScreenWidget", [&](QWidget* lock) {
    const QImage img = shot(QStringLiteral("screen-locked"));
    expectDrawn(img, lock, QStringLiteral("the lock screen"));
    auto* edit = lock->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QPushButton* ok = nullptr;
    for (QPushButton* b : lock->findChildren<QPushButton*>())
      if (b->isVisible() && !b->text().isEmpty()) ok = b;
    ASSERT_NE(ok, nullptr) << "the unlock button";
    QTest::keyClicks(edit, QStringLiteral("wrong-password"));
    click(ok);
    pumpFor(300);
    EXPECT_TRUE(lock->isVisible()) << "a wrong password keeps the lock";
    edit->clear();
    QTest::keyClicks(edit, LoginWidget::adminInitialPassword());
    click(ok);
    unlocked = waitUntil([&] { return !lock->isVisible(); }, 5000);
  });
  click(window->form()->m_btnMenu);
  QMenu* menu = window->mainMenu();
  ASSERT_TRUE(waitUntil([&] { return menu && menu->isVisible(); }, 3000)) << "the main menu";
  shot(QStringLiteral("main-menu"));
  QAction* lockEntry = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == QObject::tr("Lock screen") || a->text() == QCoreApplication::translate("MainWindow", "Lock screen"))
      lockEntry = a;
  ASSERT_NE(lockEntry, nullptr) << "the Lock screen entry";
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(lockEntry).center());
  ASSERT_TRUE(waitUntil([&] { return modalHandled(); }, 5000)) << "the lock screen came";
  waitUntil([&] { return unlocked; }, 5000);
  ASSERT_TRUE(unlocked);
  EXPECT_TRUE(window->isVisible());
  shot(QStringLiteral("unlocked"));
}

// ---------------------------------------------------------------------------
// Render mode

// "Video Output" set to Direct3D9 and saved: the grid is built for it at the
// next start (checked after the restart).
void FirstHourJourney::chooseDirect3DRenderModeForTheNextStart() {
  ASSERT_TRUE(openPage(PAGE_SYS_SETTING));
  auto* page = dynamic_cast<CSystemConfig*>(window->page(PAGE_SYS_SETTING));
  ASSERT_NE(page, nullptr);
  QWidget* basic = page->basicPage();
  ASSERT_TRUE(waitUntil([&] { return basic && basic->isVisible(); }, 5000)) << "the basic settings";
  auto* output = child<QComboBox>(basic, "m_cbxVideoOutput");
  ASSERT_NE(output, nullptr);
  const int d3d = output->findData(1);
  ASSERT_GE(d3d, 0);
  output->setCurrentIndex(d3d);
  click(child(basic, "m_btnSave"));
  BasicConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  ASSERT_TRUE(waitUntil([&] { return getConfigItem(CFG_ITEM_BASIC, &cfg) == 0 && cfg.renderMode == 1; }, 5000))
      << "the render mode was saved";
  m_renderModeAfterRestart = 1;
  const QImage img = shot(QStringLiteral("render-mode-direct3d"));
  expectDrawn(img, output, QStringLiteral("the video output choice"));
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QNvrWebMessageBox*>(w); b && b->isVisible()) click(child(b, "m_btnOK"));
  for (auto* b : basic->findChildren<QNvrWebMessageBox*>())
    if (b->isVisible()) click(child(b, "m_btnOK"));
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
}

// ---------------------------------------------------------------------------
// Close and start again

void FirstHourJourney::closeAndStartAgainWithLayoutRestored() {
  m_screenNumberBeforeRestart = grid()->getScreenNumber();
  // Back from the settings (the render mode changed there), the panes start
  // their pictures again: the layout to restore is what plays once every pane
  // with a channel shows pictures (or, at the deadline, what plays then).
  QStringList waiting;
  const auto playingNow = [&] {
    m_playingBeforeRestart.clear();
    waiting.clear();
    for (int i = 0; i < m_screenNumberBeforeRestart; ++i) {
      if (!pane(i)->device()) continue;
      if (pane(i)->isRenderingFrames())
        m_playingBeforeRestart[i] = keyOf(pane(i)->device());
      else
        waiting << QStringLiteral("pane %1 (%2)").arg(i + 1).arg(keyOf(pane(i)->device()));
    }
    return waiting.isEmpty() && !m_playingBeforeRestart.isEmpty();
  };
  waitUntil(playingNow, 20000);
  ASSERT_FALSE(m_playingBeforeRestart.isEmpty())
      << "no pane shows pictures before the restart; without pictures: " << waiting.join(", ").toStdString();
  closeClient();
  EXPECT_FALSE(window) << "the window went";

  // The next start logs in by itself (the automatic logins chosen before).
  startClient();
  ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000))
      << "the automatic login opened the window";
  EXPECT_TRUE(g_isLocalLogin);
  EXPECT_TRUE(waitUntil([&] { return g_isCloudLogin; }, 10000)) << "the QR login's account came back";
  ASSERT_TRUE(waitUntil([&] { return grid() && grid()->getScreenNumber() == m_screenNumberBeforeRestart; }, 15000))
      << "the layout of " << m_screenNumberBeforeRestart << " panes";
  for (auto it = m_playingBeforeRestart.begin(); it != m_playingBeforeRestart.end(); ++it) {
    const int i = it.key();
    // What the pane and the record it should play were at the deadline.
    const auto seen = [&] {
      GridPane* p = pane(i);
      ORV_DEV_INFO* shown = p ? p->device() : nullptr;
      ORV_DEV_INFO* wanted = record(it.value());
      return QStringLiteral("the pane has %1 (real play %2, frames %3); the record %4: %5")
          .arg(shown ? keyOf(shown) : QStringLiteral("no device"))
          .arg(p && p->isRealPlay() ? "yes" : "no")
          .arg(p && p->isRenderingFrames() ? "yes" : "no")
          .arg(it.value())
          .arg(wanted ? QStringLiteral("online %1, login %2, logged in %3, play status %4 \"%5\"")
                            .arg(wanted->devIsOnline)
                            .arg(wanted->loginHandle)
                            .arg(wanted->loginHandle > 0 && OL_Loc_IsLoggedIn(wanted->loginHandle) ? "yes" : "no")
                            .arg(wanted->playStatus)
                            .arg(QString::fromStdString(wanted->playStatusText))
                      : QStringLiteral("not in the registry"))
          .toStdString();
    };
    EXPECT_TRUE(waitUntil([&] { return pane(i)->device() && keyOf(pane(i)->device()) == it.value() &&
                                       pane(i)->isRenderingFrames(); },
                          30000))
        << "pane " << i + 1 << " plays " << it.value().toStdString() << " again: " << seen();
  }
  if (m_renderModeAfterRestart == 1) {
    EXPECT_EQ(g_renderMode, 1) << "the saved render mode was applied at the start";
    for (auto it = m_playingBeforeRestart.begin(); it != m_playingBeforeRestart.end(); ++it)
      EXPECT_TRUE(pane(it.key())->widget()->inherits("VideoForm_D3D"))
          << "pane " << it.key() + 1 << " is a " << pane(it.key())->widget()->metaObject()->className();
  }
  // Every restored pane shows its picture on the screen.
  for (auto it = m_playingBeforeRestart.begin(); it != m_playingBeforeRestart.end(); ++it) {
    QWidget* w = pane(it.key())->widget();
    waitUntil([&] { return looksLikePicture(grabScreen(QString(), QString()), screenRect(w)); }, 10000);
  }
  const QImage img = shot(QStringLiteral("restored-after-restart"));
  for (auto it = m_playingBeforeRestart.begin(); it != m_playingBeforeRestart.end(); ++it)
    expectPicture(img, pane(it.key())->widget(), QStringLiteral("restored pane %1").arg(it.key() + 1));
  if (m_renderModeAfterRestart == 1) {
    // The console's electronic zoom switches the Direct3D panes and the
    // device playback page's views together, on and off again.
    auto* page = dynamic_cast<CDeviceVideoPlayback*>(window->page(PAGE_DEVICE_PLAYBACK));
    ASSERT_TRUE(page && page->replayWindow()) << "the device playback page";
    RecordWnd* wnd = page->replayWindow();
    for (const bool on : {true, false}) {
      click(console()->m_btnZoom);
      EXPECT_EQ(console()->isZooming(), on);
      const Qt::CursorShape shape = on ? Qt::CrossCursor : Qt::ArrowCursor;
      EXPECT_EQ(pane(m_playingBeforeRestart.firstKey())->widget()->cursor().shape(), shape) << "zoom " << on;
      for (int v = 0; v < 4; ++v)
        EXPECT_EQ(wnd->viewWidget(v)->cursor().shape(), shape) << "device playback view " << v + 1 << ", zoom " << on;
    }
  }
}

}  // namespace journey
