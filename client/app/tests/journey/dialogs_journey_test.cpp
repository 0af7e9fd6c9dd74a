// A second walk of the first hour, for the windows a new user meets on the
// way and what went wrong in them: no question about another network segment
// for devices on this host, the demo cloud's camera plays on a double click,
// the patrol dialog shows its scheme table whole, the device playback's
// calendar marks the day it shows, the NVR window opens from the tree's menu
// and keeps its width, every dialog, once closed, leaves the main window
// taking clicks, the cloud account signed in there finds its devices stored
// under its name, and the cloud's Log Out stops the account's panes. The walk runs with openbox and without a window manager.
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "journey_fixture.h"
#include "journey_screen.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "devicelist/mainview_device_list.h"
#include "function/kalmora_client_function.h"
#include "liveview/grid_pane.h"
#include "liveview/main_view.h"
#include "liveview/main_view_console_form.h"
#include "liveview/mainview_video_widget.h"
#include "liveview/patrol_config_dlg.h"
#include "liveview/patrol_table_delegates.h"
#include "liveview/ui_patrol_config_dlg.h"
#include "mainwindow/main_window.h"
#include "nvrconfig/nvr_config.h"
#include "ostradb/cms_db.h"
#include "device/playback/global.h"
#include "playback/my_calendar.h"
#include "playback/playback_pages.h"
#include "playback/record_wnd.h"
#include "widgets/sys_config_label.h"
#include "widgets/tool_page.h"
#include "ui_mainwindow.h"

namespace journey {

namespace {

template <class T = QWidget>
T* named(QWidget* parent, const char* name) {
  return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
}

// The real pointer (xdotool): moved to p, then the clicks given ("1" left,
// "3" right; repeat for a double click).
bool pointer(QPoint p, const QStringList& clicks = {}, int repeat = 1) {
  QProcess xdo;
  QStringList args = {"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.2"};
  for (const QString& button : clicks) {
    args << "click";
    if (repeat > 1) args << "--repeat" << QString::number(repeat) << "--delay" << "80";
    args << button;
  }
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForStarted(5000)) return false;
  waitUntil([&] { return xdo.state() == QProcess::NotRunning; }, 10000);
  return xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
}

QPoint centreOf(const QWidget* w) { return screenPos(w, w->rect().center()); }

// A click on a window's close button, and another (at most three in all)
// when the window is still open after a moment, as a person clicks again
// when the first click did not take (a window the window manager was still
// placing, a pointer tool that failed under load). Empty when the window
// went, else what was seen, for the failure message.
std::string clickToClose(QWidget* window, QWidget* button) {
  QPointer<QWidget> guard(window);
  std::string seen;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!guard || !guard->isVisible()) return {};
    if (!button) return "no close button";
    const QPoint at = centreOf(button);
    const bool clicked = pointer(at, {"1"});
    if (waitUntil([&] { return !guard || !guard->isVisible(); }, 3000)) return {};
    const QPoint place = screenPos(guard);
    const QPoint qtPlace = guard->mapToGlobal(QPoint(0, 0));
    seen += "click " + std::to_string(attempt + 1) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()) +
            (clicked ? "" : " (xdotool failed)") + " on a window at " + std::to_string(place.x()) + "," +
            std::to_string(place.y()) + " (Qt: " + std::to_string(qtPlace.x()) + "," +
            std::to_string(qtPlace.y()) + ")" + (QApplication::activeWindow() == guard ? " (active); " : " (not active); ");
  }
  return seen;
}

}  // namespace

class DialogsJourney : public FirstHourJourney {
 protected:
  void SetUp() override {
    startWithWindowManagerOfCase(GetParam(), [this] { FirstHourJourney::SetUp(); });
    // The simulated devices answer from 127.0.0.1, an address of this host:
    // never in another network segment, so the question must not come (the
    // guard fails the step when it does).
    m_knownPrompts.erase(std::remove_if(m_knownPrompts.begin(), m_knownPrompts.end(),
                                        [](const QPair<QString, int>& p) { return p.first.contains("network segment"); }),
                         m_knownPrompts.end());
  }

  // A click on a console button changes the grid: the main window takes
  // clicks (no dialog left it blocked).
  void expectMainWindowTakesClicks(const char* after) {
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 5000))
        << "a modal window is left after " << after;
    ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); })) << after;
    const int now = grid()->getScreenNumber();
    QPushButton* other = now == 4 ? console()->m_btn9 : console()->m_btn4;
    const int wanted = now == 4 ? 9 : 4;
    ASSERT_TRUE(pointer(centreOf(other), {"1"}));
    EXPECT_TRUE(waitUntil([&] { return grid()->getScreenNumber() == wanted; }, 5000))
        << "the console button took no click after " << after;
  }

  void playDemoCloudCameraByDoubleClick();
  void readPatrolSchemeTableWhole();
  void seeTheShownDayInTheDevicePlaybackCalendar();
  void readNvrSystemInformation();
  void logOutOfTheCloudAndSeeItsPaneStop();
  void findTheAccountsDevicesStoredUnderItsName();
};

// "Front door", the account's own camera, plays on a double click on its row
// (the demo seed gave it no preview right: "No video preview permission").
void DialogsJourney::playDemoCloudCameraByDoubleClick() {
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  ASSERT_TRUE(waitUntil([&] { return record("1001") && record("1001")->devIsOnline == 1 && treeItemOf(record("1001")); },
                        20000))
      << "the cloud camera is in the tree and online";
  QTreeView* view = deviceList()->treeView();
  ASSERT_TRUE(waitUntil([&] { return view->isEnabled() && window->liveViewRestored(); }, 15000));
  ORV_DEV_INFO* cam = record("1001");
  ASSERT_TRUE(pointer(rowCentre(treeItemOf(cam)), {"1"}, 2)) << "xdotool";
  const auto playing = [&] {
    for (int i = 0; i < 64; ++i)
      if (GridPane* p = pane(i); p && p->device() && fieldText(p->device()->devId) == QLatin1String("1001") &&
                                 p->isRenderingFrames())
        return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(playing, 30000)) << "Front door plays" << (shot(QStringLiteral("cloud-camera-not-playing")), "");
  shot(QStringLiteral("cloud-camera-plays"));
}

// The patrol dialog from the console's button: both headers of the scheme
// table show whole, the delete-scheme button has its picture; the close
// button ends it and the main window takes clicks again.
void DialogsJourney::readPatrolSchemeTableWhole() {
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  bool seen = false;
  whenModal("PatrolConfigDlg", [&](QWidget* w) {
    auto* dlg = qobject_cast<PatrolConfigDlg*>(w);
    ASSERT_NE(dlg, nullptr);
    seen = true;
    QHeaderView* header = dlg->form()->m_tableViewScheme->horizontalHeader();
    const QFontMetrics fm(header->font());
    for (int section = 0; section < 2; ++section) {
      const QString text = dlg->schemeModel()->headerData(section, Qt::Horizontal).toString();
      SCOPED_TRACE(text.toStdString());
      EXPECT_GE(header->sectionSize(section), (section == 0 ? kHeaderTextIndent : 4) + fm.horizontalAdvance(text));
      EXPECT_LE(header->sectionViewportPosition(section) + header->sectionSize(section), header->viewport()->width());
    }
    const QImage img = shot(QStringLiteral("patrol-dialog"));
    expectDrawn(img, dlg->form()->m_btnDelScheme, QStringLiteral("the delete-scheme button"));
    expectDrawn(img, header, QStringLiteral("the scheme table's header"));
    ASSERT_EQ(clickToClose(dlg, dlg->form()->m_btnClose), "") << "the close button ends the patrol dialog";
  });
  ASSERT_TRUE(pointer(centreOf(console()->m_btnPatrolConfig), {"1"}));
  ASSERT_TRUE(waitUntil([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 15000))
      << "the patrol dialog opened and closed";
  expectMainWindowTakesClicks("the patrol dialog");
}

// The device playback's calendar marks the day whose recordings it shows
// (it marked the day before on the first opening).
void DialogsJourney::seeTheShownDayInTheDevicePlaybackCalendar() {
  auto* page = dynamic_cast<CDeviceVideoPlayback*>(window->page(PAGE_DEVICE_PLAYBACK));
  if (!page || !window->pageTile(PAGE_DEVICE_PLAYBACK)) {
    std::printf("[ journey ] device playback: the page is not built in; step left out\n");
    return;
  }
  // The page lists the NVR's channels once the device layer handed them over.
  ASSERT_TRUE(openPage(PAGE_DEVICE_PLAYBACK, [&] { return page->isVisible(); }));
  ASSERT_TRUE(waitUntil([] { return Global::getInstance()->findDevice((serialOf("NVR1") + "-CH-2").c_str()) != nullptr; }, 20000))
      << "the local NVR's channel in the device playback";
  ASSERT_NO_FATAL_FAILURE(playNvrChannelInDevicePlayback());
  RecordWnd* wnd = page->replayWindow();
  ASSERT_NE(wnd, nullptr);
  ASSERT_NE(wnd->findChild<MyCalendar *>(), nullptr);
  // Today: the day the page was built, which is the journey's first day or,
  // when the run crossed midnight, the next.
  const QDate marked = wnd->findChild<MyCalendar *>()->selectedDate();
  EXPECT_TRUE(marked >= m_startDay && marked <= QDate::currentDate())
      << "the calendar marks today, not " << marked.toString(Qt::ISODate).toStdString();

  expectMainWindowTakesClicks("the device playback");
}

// The NVR's "Remote configuration" from the tree's menu (a right click on
// its row): System > Information is shown in a window that keeps its width;
// the close button ends it and the main window takes clicks again.
void DialogsJourney::readNvrSystemInformation() {
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  ORV_DEV_INFO* nvr = localRecord("NVR1");
  ASSERT_NE(nvr, nullptr);
  ASSERT_NE(treeItemOf(nvr), nullptr);
  bool filled = false;
  whenModal(
      "CNVRConfig",
      [&](QWidget* w) {
        const int openWidth = w->width();
        auto* system = named<QSysConfigLabel>(w, "m_systemGroup");
        ASSERT_NE(system, nullptr);
        ASSERT_TRUE(pointer(centreOf(system)));  // the groups open on hover
        QSysConfigLabel* info = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
              for (auto* l : w->findChildren<QSysConfigLabel*>())
                if (l->isVisible() && l->objectName().startsWith("m_itemLabel") &&
                    l->getId() == NVR_PAGE_SYSTEM_INFO)
                  info = l;
              return info != nullptr;
            },
            5000))
            << "the System group lists Information";
        ASSERT_TRUE(pointer(centreOf(info), {"1"}));
        // The journey's NVR answers no remote configuration (the demo's
        // does, remote-config=1): the page is shown, its fields are not
        // looked at here (the NVR window's own tests read them from a
        // remote-config NVR).
        ASSERT_TRUE(waitUntil([&] { auto* e = named<QLineEdit>(w, "m_lineEditProductModel"); return e && e->isVisible(); },
                              10000))
            << "System > Information is shown";
        filled = true;
        EXPECT_EQ(w->width(), openWidth) << "the window keeps its width from page to page";
        const QImage img = shot(QStringLiteral("nvr-system-information"));
        expectDrawn(img, named(w, "m_lineEditProductModel"), QStringLiteral("the NVR's model"));
        ASSERT_EQ(clickToClose(w, named(w, "m_closeBtn")), "") << "the close button ends the NVR window";
      },
      30000);
  // The menu runs its own loop: its entry is chosen from a timer, once it
  // shows.
  bool offered = false, menuSeen = false;
  QTimer menuWatch;
  menuWatch.setInterval(50);
  QObject::connect(&menuWatch, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    menuWatch.stop();
    menuSeen = true;
    QAction* remote = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == QCoreApplication::translate("MainviewDeviceList", "Remote configuration")) remote = a;
    offered = remote != nullptr;
    if (!remote) {
      menu->close();
      return;
    }
    pointer(screenPos(menu, menu->actionGeometry(remote).center()), {"1"});
  });
  menuWatch.start();
  ASSERT_TRUE(pointer(rowCentre(treeItemOf(nvr)), {"3"}));
  ASSERT_TRUE(waitUntil([&] { return menuSeen; }, 5000)) << "the tree's menu opened";
  ASSERT_TRUE(offered) << "the menu offers Remote configuration";
  ASSERT_TRUE(waitUntil([&] { return modalHandled() && QApplication::activeModalWidget() == nullptr; }, 40000))
      << "the NVR window opened and closed";
  EXPECT_TRUE(filled);
  expectMainWindowTakesClicks("the NVR window");
}

// The cloud account signed in from the running window: the rows made for
// its devices are stored under its name (they were stored under the name the
// client held before the dialog named the account: none in a new data root,
// or the account signed in before), so that its next sign-in finds them.
void DialogsJourney::findTheAccountsDevicesStoredUnderItsName() {
  const auto keys = [](const char* owner) {
    std::vector<DbDevInfo> rows(64);
    int count = static_cast<int>(rows.size());
    QStringList out;
    if (cms_db_getDevices(owner, rows.data(), &count, 0) != 0) return QStringList{"(unread)"};
    for (int i = 0; i < count; ++i) out << QString::fromUtf8(rows[i].key, static_cast<int>(strnlen(rows[i].key, sizeof rows[i].key)));
    out.sort();
    return out;
  };
  const QByteArray account = QByteArray::fromStdString(cloudUser());
  ASSERT_TRUE(waitUntil([&] { return keys(account.constData()).size() >= 3; }, 10000))
      << "stored under " << cloudUser() << ": " << keys(account.constData()).join(' ').toStdString()
      << "; under no name: " << keys("").join(' ').toStdString();
  EXPECT_EQ(keys(account.constData()), (QStringList{"1001", "1002", "1003"}));
  EXPECT_TRUE(keys("").isEmpty()) << keys("").join(' ').toStdString();
}

// "Log Out" of the cloud account (the local account stays): the pane that
// played the account's camera stops (it stayed on its last picture, then said
// the network was weak), and the client no longer holds the account's
// devices (the next account that signed in still had them).
void DialogsJourney::logOutOfTheCloudAndSeeItsPaneStop() {
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW, [&] { return liveView()->isVisible(); }));
  const auto cloudPane = [&]() -> GridPane* {
    for (int i = 0; i < 64; ++i)
      if (GridPane* p = pane(i); p && p->isRealPlay() && p->device() && isCloudDevice(p->device())) return p;
    return nullptr;
  };
  if (!cloudPane()) ASSERT_NO_FATAL_FAILURE(playDemoCloudCameraByDoubleClick());
  ASSERT_NE(cloudPane(), nullptr) << "a pane plays the account's camera";
  const QString logOut = QCoreApplication::translate("MainWindow", "Log Out");
  bool offered = false, menuSeen = false;
  QTimer menuWatch;
  menuWatch.setInterval(50);
  QObject::connect(&menuWatch, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    menuWatch.stop();
    menuSeen = true;
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == logOut) entry = a;
    offered = entry != nullptr;
    if (!entry) {
      menu->close();
      return;
    }
    pointer(screenPos(menu, menu->actionGeometry(entry).center()), {"1"});
  });
  menuWatch.start();
  ASSERT_TRUE(pointer(centreOf(window->form()->m_btnCloudUser), {"1"}));
  ASSERT_TRUE(waitUntil([&] { return menuSeen; }, 5000)) << "the cloud user's menu opened";
  ASSERT_TRUE(offered) << "the menu offers Log Out";
  ASSERT_TRUE(waitUntil([&] { return !g_isCloudLogin; }, 10000)) << "signed out of the cloud";
  EXPECT_TRUE(g_isLocalLogin) << "the local account stays";
  GridPane* still = cloudPane();
  EXPECT_EQ(still, nullptr) << "a pane still plays the signed-out account's "
                            << (still ? fieldText(still->device()->devName).toStdString() : std::string())
                            << (shot(QStringLiteral("cloud-logout-pane-kept")), "");
  DeviceRegistry::DevInfoPtrMap cloud;
  if (g_clientFunction && g_clientFunction->m_pDeviceRegistry)
    g_clientFunction->m_pDeviceRegistry->getDevInfoPtrMap(&cloud, true);
  EXPECT_TRUE(cloud.isEmpty()) << "the client keeps the account's devices: "
                               << QStringList(cloud.keys()).join(' ').toStdString();
  EXPECT_NE(localRecord("CAM1"), nullptr) << "the local devices stay";
  shot(QStringLiteral("cloud-logged-out"));
}

TEST_P(DialogsJourney, WindowsOfTheFirstHourShowWholeAndLeaveTheMainWindowUsable) {
  ASSERT_NO_FATAL_FAILURE(startOnEmptyDataRoot());
  ASSERT_NO_FATAL_FAILURE(logInLocalAdmin());
  ASSERT_NO_FATAL_FAILURE(seeLocalDevicesFoundOnTheLan());
  ASSERT_NO_FATAL_FAILURE(logInCloudByPassword());
  ASSERT_NO_FATAL_FAILURE(findTheAccountsDevicesStoredUnderItsName());
  ASSERT_NO_FATAL_FAILURE(playDemoCloudCameraByDoubleClick());
  ASSERT_NO_FATAL_FAILURE(readPatrolSchemeTableWhole());
  ASSERT_NO_FATAL_FAILURE(seeTheShownDayInTheDevicePlaybackCalendar());
  ASSERT_NO_FATAL_FAILURE(readNvrSystemInformation());
  ASSERT_NO_FATAL_FAILURE(logOutOfTheCloudAndSeeItsPaneStop());
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DialogsJourney,
                         ::testing::Values(Language{"English", 1}, Language{"EnglishNoWindowManager", 1}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace journey
