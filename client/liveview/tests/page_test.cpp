// The live view page with test panes: drops from the device tree, the
// floating window, full screen, the pane-drag flag, the console bar's buttons
// through the grid, the patrol toggle, one-click recording and the lists.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstring>
#include <QGridLayout>
#include <QLabel>
#include <QSortFilterProxyModel>

#include "core/kalmora_event.h"
#include "core/module_signal_ctrl.h"
#include "function/client_types.h"
#include "grid_test_support.h"
#include "core/globals.h"
#include "liveview/device_tree_node.h"
#include "liveview/floating_window.h"
#include "liveview/live_pane.h"
#include "render/render_switches.h"
#include "liveview/main_view.h"
#include "liveview/main_view_console_form.h"
#include "liveview/multiple_list_widget.h"
#include "liveview/simple_device_tree.h"
#include "ostradb/cms_db.h"
#include "widgets/message_box.h"
#include "widgets/split_screen_console_widget.h"

namespace {

// The grid's neighbours: test panes, the page's flags as the real page
// services forward them.
class PageServices : public FakeServices {
 public:
  bool isFullScreenMode() override { return page && page->isFullScreenMode(); }
  bool takeFullScreenSwitchFlag() override { return page && page->takeFullScreenSwitchFlag(); }
  void setDragging(bool d) override {
    if (page) page->setPaneDragging(d);
  }
  void updateSplitState(int n) override {
    if (page && page->m_consoleForm) page->m_consoleForm->setFloatingWindowButtonVisible(n);
  }
  MainView* page = nullptr;
};

// Closes the next modal box that opens, and counts it.
struct ModalCloser {
  ModalCloser() {
    QTimer::singleShot(0, [this] { poll(); });
  }
  void poll() {
    if (QWidget* w = QApplication::activeModalWidget()) {
      ++closed;
      w->close();
      return;
    }
    if (++tries < 200) QTimer::singleShot(5, [this] { poll(); });
  }
  int closed = 0;
  int tries = 0;
};

struct PageFixture {
  PageFixture() {
    window.resize(1300, 800);
    services = std::make_shared<PageServices>();
    page = new MainView(&window, &window, services);
    services->page = page;
    page->setGeometry(0, 0, 1300, 800);
    window.show();
    QApplication::processEvents();
    tree = dynamic_cast<SimpleDeviceTree*>(page->m_deviceList);
  }
  ~PageFixture() {
    delete page;
  }
  MainviewVideoWidget* grid() { return page->m_videoWidget; }
  MainViewConsoleForm* bar() { return page->m_consoleForm; }
  FakePane* pane(int i) { return static_cast<FakePane*>(grid()->pane(i)); }
  // The centre of a pane in page coordinates.
  QPoint paneCentre(int i) {
    QWidget* w = grid()->pane(i)->widget();
    return w->mapTo(page, w->rect().center());
  }
  void post(int type, qint64 p1) {
    QCoreApplication::postEvent(page, new KalmoraEvent(type, p1, 0));
    QCoreApplication::processEvents();
  }
  void select(ORV_DEV_INFO* dev) { tree->treeView()->setCurrentIndex(tree->itemOf(dev)->index()); }

  QWidget window;
  std::shared_ptr<PageServices> services;
  MainView* page = nullptr;
  SimpleDeviceTree* tree = nullptr;
};

}  // namespace

// ---- pure rules ---------------------------------------------------------------------

TEST(PageRules, PageCountsScalesAndPlaces) {
  const QList<QPair<int, int>> pages = {{1, 64}, {2, 32}, {4, 16}, {6, 11}, {9, 8}, {10, 7},
                                        {13, 5}, {16, 4}, {25, 3}, {36, 2}, {64, 1}};
  for (const auto& c : pages) EXPECT_EQ(MainViewConsoleForm::pageCountFor(c.first), c.second) << c.first;
  EXPECT_EQ(MainViewConsoleForm::sizeScale(2559), 1.0);
  EXPECT_EQ(MainViewConsoleForm::sizeScale(2560), 1.5);
  // A 1600 x 900 grid and a 320 x 100 popup.
  EXPECT_EQ(MainViewConsoleForm::splitPopupPos(QPoint(1600, 900), QSize(320, 100)), QPoint(1275, 795));
  EXPECT_EQ(MainViewConsoleForm::pagePopupPos(QPoint(725, 900), 100), QPoint(725, 795));
  bool valid = false;
  EXPECT_EQ(FloatingWindow::framePosition(QRect(1920, 0, 1920, 1080), &valid), QPoint(2850, 40));
  EXPECT_TRUE(valid);
  FloatingWindow::framePosition(QRect(), &valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(MainViewConsoleForm::schemeDialogGeometry(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)),
            QRect(480, 250, 960, 540));
  EXPECT_EQ(MainViewConsoleForm::schemeDialogGeometry(QRect(0, 0, 2560, 1440), QRect(0, 0, 2560, 1440)).size(),
            QSize(1500, 870));
  // A cursor on no screen: never a 0 x 0 dialog.
  EXPECT_FALSE(MainViewConsoleForm::schemeDialogGeometry(QRect(), QRect(0, 0, 1920, 1080)).isEmpty());
}

TEST(PageRules, DropNodeChecksAndStream) {
  struct Case {
    const char* name;
    int nodeType;
    int kind;
    int channel;
    bool multi;
    bool requested;
    int binder;
    const char* share;
    MainView::DropRefusal expected;
  };
  using R = MainView::DropRefusal;
  const Case cases[] = {
      {"root", NODE_LOCAL_ROOT, DEV_KIND_LOCAL, 0, false, false, 0, "", R::NotDevice},
      {"group", NODE_CLOUD_GROUP, DEV_KIND_CLOUD, 0, false, false, 0, "", R::NotDevice},
      {"camera", NODE_LOCAL_DEVICE, DEV_KIND_LOCAL, 0, false, false, 0, "", R::None},
      {"nvr itself", NODE_LOCAL_DEVICE, DEV_KIND_LOCAL_NVR, 0, false, false, 0, "", R::NoDevice},
      {"nvr channel", NODE_LOCAL_DEVICE, DEV_KIND_LOCAL_NVR, 2, false, false, 0, "", R::None},
      {"multi parent", NODE_LOCAL_DEVICE, DEV_KIND_LOCAL, 0, true, false, 0, "", R::MultiParent},
      {"playing", NODE_LOCAL_DEVICE, DEV_KIND_LOCAL, 0, false, true, 0, "", R::AlreadyPlaying},
      {"shared with preview", NODE_CLOUD_DEVICE, DEV_KIND_CLOUD, 0, false, false, 0, "001,002", R::None},
      {"shared joined codes", NODE_CLOUD_DEVICE, DEV_KIND_CLOUD, 0, false, false, 0, "002001", R::None},
      {"shared without preview", NODE_CLOUD_DEVICE, DEV_KIND_CLOUD, 0, false, false, 0, "003,005", R::NoPermission},
      // "100" + "102": holds "001" as a substring, but no such code.
      {"substring only", NODE_CLOUD_DEVICE, DEV_KIND_CLOUD, 0, false, false, 0, "100102", R::NoPermission},
      {"owned", NODE_CLOUD_DEVICE, DEV_KIND_CLOUD, 0, false, false, 1, "", R::None},
  };
  for (const Case& c : cases) {
    DevInfoPtr d = makeDevice("K1", c.kind, c.channel);
    if (c.multi) d->feature |= DEV_FEATURE_MULTI_CHANNEL;
    d->stream[1].bStarted = c.requested;
    d->isBinder = c.binder;
    fitText(d->sharePermission, c.share);
    DeviceTreeNode node;
    node.nodeType = c.nodeType;
    node.dev = d.get();
    EXPECT_EQ(MainView::checkDropNode(&node), c.expected) << c.name;
  }
  EXPECT_EQ(MainView::checkDropNode(nullptr), R::NoNode);
  // The client-wide share check compares whole codes as well.
  DevInfoPtr shared = makeDevice("S", DEV_KIND_CLOUD);
  for (const auto& c : QList<QPair<const char*, bool>>{{"100102", false}, {"001002", true}, {"002,001", true},
                                                        {"0010", false}, {"", false}}) {
    fitText(shared->sharePermission, c.first);
    EXPECT_EQ(hasSharePermission(shared.get(), "001"), c.second) << c.first;
  }
  DevInfoPtr local = makeDevice("L");
  DevInfoPtr cloud = makeDevice("C", DEV_KIND_CLOUD);
  EXPECT_EQ(MainView::dropStream(local.get(), 4), 0);
  EXPECT_EQ(MainView::dropStream(local.get(), 6), 1);
  EXPECT_EQ(MainView::dropStream(cloud.get(), 1), 1);
}

TEST(MultipleList, SpeedAndPageLists) {
  MultipleListWidget list;
  const QList<QPair<int, int>> modes = {{1, 6}, {2, 8}, {3, 9}};
  for (const auto& m : modes) {
    list.setSpeedMode(m.first);
    EXPECT_EQ(list.count(), m.second);
    EXPECT_EQ(list.popupHeight(), list.sizeHintForRow(0) * m.second + 2 * list.frameWidth());
  }
  list.setSpeedMode(2);
  EXPECT_EQ(list.item(0)->text(), "1/8X");
  EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), -8);
  list.setPageCount(16, 120);
  EXPECT_EQ(list.count(), 16);
  EXPECT_EQ(list.popupHeight(), list.frameWidth() + 8 * list.sizeHintForRow(0));
  list.setPageCount(3, 120);
  EXPECT_EQ(list.popupHeight(), list.frameWidth() + 3 * list.sizeHintForRow(0));
  list.show();
  QApplication::processEvents();
  QSignalSpy clicked(&list, &MultipleListWidget::signalMultipleItemClicked);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.at(0).at(0).toString(), "2");
  EXPECT_EQ(clicked.at(0).at(1).toInt(), 2);
}

// ---- drops from the tree ----------------------------------------------------------------

TEST(PageDrop, ChannelFromTheTreePlaysWhereDroppedAndTheTreeKeepsItsRows) {
  PageFixture f;
  ASSERT_NE(f.tree, nullptr);
  DevInfoPtr cam = makeDevice("CAM1");
  f.tree->addDeviceItem(cam.get());
  f.post(EVENT_SPLIT_SCREEN, 4);
  ASSERT_EQ(f.grid()->getPaneCount(), 4);
  const int rows = f.tree->model()->item(0)->rowCount();
  f.select(cam.get());
  EXPECT_EQ(f.page->handleTreeDrop(f.tree->treeView(), f.paneCentre(2)), MainView::DropRefusal::None);
  EXPECT_EQ(f.pane(2)->dev, cam.get());
  EXPECT_EQ(f.pane(2)->stream, 0);  // a local device in 4 panes: main stream
  EXPECT_TRUE(f.grid()->playStateChangedFlag());
  EXPECT_EQ(f.tree->model()->item(0)->rowCount(), rows);
  EXPECT_NE(f.tree->itemOf(cam.get()), nullptr);
}

TEST(PageDrop, RefusalsInOrder) {
  PageFixture f;
  DevInfoPtr off = makeDevice("OFF1");
  off->devIsOnline = 0;
  f.tree->addDeviceItem(off.get());
  DevInfoPtr shared = makeDevice("SHR1", DEV_KIND_CLOUD);
  fitText(shared->sharePermission, "003");
  f.tree->addDeviceItem(shared.get());
  f.post(EVENT_SPLIT_SCREEN, 9);

  // A tree that is not the page's own.
  QTreeView other;
  QStandardItemModel model;
  other.setModel(&model);
  EXPECT_EQ(f.page->handleTreeDrop(&other, f.paneCentre(0)), MainView::DropRefusal::NotFromTree);
  EXPECT_EQ(f.page->handleTreeDrop(nullptr, f.paneCentre(0)), MainView::DropRefusal::NotFromTree);
  // The root row.
  f.tree->treeView()->setCurrentIndex(f.tree->model()->item(0)->index());
  EXPECT_EQ(f.page->handleTreeDrop(f.tree->treeView(), f.paneCentre(0)), MainView::DropRefusal::NotDevice);
  // Offline: refused only once a pane is found.
  f.select(off.get());
  EXPECT_EQ(f.page->handleTreeDrop(f.tree->treeView(), QPoint(-50, -50)), MainView::DropRefusal::NoPane);
  EXPECT_EQ(f.page->handleTreeDrop(f.tree->treeView(), f.paneCentre(0)), MainView::DropRefusal::Offline);
  EXPECT_FALSE(f.pane(0)->realPlay);
  EXPECT_EQ(f.grid()->messageBox()->text(), "The device is offline and cannot be previewed");
  // No preview right: the box shows even outside every pane.
  f.select(shared.get());
  ModalCloser closer;
  EXPECT_EQ(f.page->handleTreeDrop(f.tree->treeView(), QPoint(-50, -50)), MainView::DropRefusal::NoPermission);
  EXPECT_EQ(closer.closed, 1);
}

// A channel that already plays, dropped onto a pane that plays another: the
// pane keeps what it plays and the page says why.
// A channel dropped onto a pane that says the cloud is not signed in plays
// there, and the note goes; the other noted panes keep theirs until the
// cloud is signed in.
TEST(PageDrop, AChannelDroppedOnASignInNotePlaysAndTheNoteGoes) {
  PageFixture f;
  DevInfoPtr cam = makeDevice("CAM1");
  f.tree->addDeviceItem(cam.get());
  f.post(EVENT_SPLIT_SCREEN, 4);
  QTemporaryDir home;
  ASSERT_EQ(cms_db_init((home.path() + "/Kalmora.db").toUtf8().constData(), CMS_DB_MODE_CREATE), 0);
  DbDevInfo row;
  std::memset(&row, 0, sizeof row);
  fitText(row.key, "1002");
  fitText(row.devId, "1002");
  row.type = DEV_KIND_CLOUD_NVR;
  row.playStatus = 4;
  fitText(row.playStatusText, "02:1,0,0-2,1,0-");
  ASSERT_EQ(cms_db_saveDevices("first@kalmora.test", &row, 1, 0), 0);
  f.page->showCloudSignInNotes({"first@kalmora.test"});
  cms_db_uninit();
  const QString note = "Sign in to the cloud to play this channel";
  ASSERT_EQ(f.pane(0)->message, note);
  ASSERT_EQ(f.pane(1)->message, note);
  f.select(cam.get());
  ASSERT_EQ(f.page->handleTreeDrop(f.tree->treeView(), f.paneCentre(0)), MainView::DropRefusal::None);
  EXPECT_EQ(f.pane(0)->dev, cam.get());
  EXPECT_EQ(f.pane(0)->message, "");
  EXPECT_EQ(f.pane(1)->message, note);
  // The cloud signed in from the menu: the note that is left goes too.
  f.page->onAccountLoggedIn(true);
  EXPECT_EQ(f.pane(1)->message, "");
}

TEST(PageDrop, APlayingChannelOnABusyPaneIsRefusedInWords) {
  PageFixture f;
  DevInfoPtr cam = makeDevice("CAM1"), door = makeDevice("CAM2");
  f.tree->addDeviceItem(cam.get());
  f.tree->addDeviceItem(door.get());
  f.post(EVENT_SPLIT_SCREEN, 4);
  f.select(cam.get());
  ASSERT_EQ(f.page->handleTreeDrop(f.tree->treeView(), f.paneCentre(0)), MainView::DropRefusal::None);
  f.select(door.get());
  ASSERT_EQ(f.page->handleTreeDrop(f.tree->treeView(), f.paneCentre(1)), MainView::DropRefusal::None);
  cam->stream[0].bStarted = true;  // what the device layer marks once it plays
  f.select(cam.get());
  EXPECT_EQ(f.page->handleTreeDrop(f.tree->treeView(), f.paneCentre(1)), MainView::DropRefusal::AlreadyPlaying);
  EXPECT_EQ(f.pane(1)->dev, door.get()) << "the busy pane keeps its channel";
  EXPECT_EQ(f.pane(0)->dev, cam.get());
  EXPECT_EQ(f.grid()->messageBox()->text(),
            "This channel is already being previewed in another window; drag that window to move it");
  EXPECT_TRUE(f.grid()->messageBox()->isVisible());
  f.grid()->messageBox()->hide();
  cam->stream[0].bStarted = false;
}

TEST(PageDrop, ProxyModelRowsAreReadInTheItemModel) {
  PageFixture f;
  DevInfoPtr cam = makeDevice("CAM2");
  f.tree->addDeviceItem(cam.get());
  f.post(EVENT_SPLIT_SCREEN, 9);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(f.tree->model());
  f.tree->treeView()->setModel(&proxy);
  f.tree->treeView()->setCurrentIndex(proxy.mapFromSource(f.tree->itemOf(cam.get())->index()));
  EXPECT_EQ(f.page->handleTreeDrop(f.tree->treeView(), f.paneCentre(4)), MainView::DropRefusal::None);
  EXPECT_EQ(f.pane(4)->dev, cam.get());
  EXPECT_EQ(f.pane(4)->stream, 1);  // 9 panes: sub stream
  f.tree->treeView()->setModel(f.tree->model());
}

// ---- floating window and full screen -------------------------------------------------

TEST(PageFloating, DetachRestoreDetachAgainAndDestroyWhileDetached) {
  auto f = std::make_unique<PageFixture>();
  f->post(EVENT_SPLIT_SCREEN, 4);
  f->page->doFloatingWindow();
  FloatingWindow* first = f->page->floatingWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(f->grid()->parentWidget(), first);
  EXPECT_FALSE(f->window.isVisible());
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowTitle(), "Kalmora - Floating Window");
  EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(first->size(), QSize(840, 448));

  // Closing hands the grid back.
  first->close();
  QApplication::processEvents();
  EXPECT_EQ(f->grid()->parentWidget(), f->page);
  EXPECT_GE(f->page->gridLayout_video->indexOf(f->grid()), 0);
  EXPECT_TRUE(f->window.isVisible());

  // The main window shown by other means while the grid floats, then a new
  // request: the grid survives the old window.
  f->page->doFloatingWindow();
  f->window.show();
  f->page->doFloatingWindow();
  ASSERT_NE(f->page->floatingWindow(), nullptr);
  EXPECT_EQ(f->grid()->parentWidget(), f->page->floatingWindow());
  f->post(EVENT_SPLIT_SCREEN, 9);
  EXPECT_EQ(f->grid()->getScreenNumber(), 9);

  // Full screen starts from the docked grid.
  f->page->setFullScreen(true);
  EXPECT_EQ(f->grid()->parentWidget(), f->page);
  EXPECT_TRUE(f->grid()->isWindow());
  f->page->setFullScreen(false);
  EXPECT_FALSE(f->grid()->isWindow());

  // Destroyed while floating: the page and its window go without a crash.
  f->page->doFloatingWindow();
  QPointer<FloatingWindow> last = f->page->floatingWindow();
  f.reset();
  EXPECT_TRUE(last.isNull());
}

TEST(PageFullScreen, InAndOutWithTheSwitchFlagTakenOnce) {
  PageFixture f;
  f.post(EVENT_FULL_SCREEN, 1);
  EXPECT_TRUE(f.page->isFullScreenMode());
  EXPECT_TRUE(f.grid()->isWindow());
  EXPECT_EQ(f.grid()->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
  // The grid's relayout took the flag; nothing is left for a second one.
  EXPECT_FALSE(f.page->takeFullScreenSwitchFlag());
  // Escape on the grid posts the way back.
  QTest::keyClick(f.grid(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(f.page->isFullScreenMode());
  EXPECT_FALSE(f.grid()->isWindow());
  // Off while not in full screen changes nothing.
  f.page->setFullScreen(false);
  EXPECT_FALSE(f.page->isFullScreenMode());
}

// The main window makes its other pages once a started pane shows a picture.
TEST(PageRules, TheFirstPictureIsPendingWhileStartedPanesShowNone) {
  PageFixture f;
  EXPECT_FALSE(f.page->firstPicturePending()) << "nothing was started";
  DevInfoPtr a = makeDevice("CAM1"), b = makeDevice("CAM2");
  f.pane(0)->startRealPlay(a.get(), 0);
  f.pane(9)->startRealPlay(b.get(), 1);  // on a page not shown
  EXPECT_TRUE(f.page->firstPicturePending());
  f.pane(9)->frames = true;
  EXPECT_FALSE(f.page->firstPicturePending()) << "a picture anywhere is the first picture";
  f.pane(9)->frames = false;
  f.pane(9)->stopRealPlay(0);
  f.pane(0)->stopRealPlay(0);
  EXPECT_FALSE(f.page->firstPicturePending()) << "nothing plays any more";
}

TEST(PageEvents, SplitNumbersOutsideTheLayoutsAreIgnored) {
  PageFixture f;
  f.post(EVENT_SPLIT_SCREEN, 16);
  ASSERT_EQ(f.grid()->getScreenNumber(), 16);
  for (qint64 bad : {0LL, 5LL, 65LL, -1LL, (1LL << 32) + 5}) {
    f.post(EVENT_SPLIT_SCREEN, bad);
    EXPECT_EQ(f.grid()->getScreenNumber(), 16) << bad;
  }
}

// ---- pane drags --------------------------------------------------------------------------

TEST(PanePaneDrag, StaleFlagNeverExchanges) {
  PageFixture f;
  f.post(EVENT_SPLIT_SCREEN, 4);
  DevInfoPtr cam = makeDevice("CAM3");
  f.pane(0)->startRealPlay(cam.get(), 0);
  // A press on a pane sets the flag; full screen in and out clears it.
  f.page->setPaneDragging(true);
  f.page->setFullScreen(true);
  f.page->setFullScreen(false);
  f.page->handlePaneRelease(Qt::LeftButton, f.paneCentre(3));
  EXPECT_TRUE(f.page->exchangeEnabled());  // nothing was moved, no lock
  // So does the floating window and its return.
  f.page->setPaneDragging(true);
  f.page->doFloatingWindow();
  f.page->floatingWindow()->close();
  QApplication::processEvents();
  f.page->handlePaneRelease(Qt::LeftButton, f.paneCentre(3));
  EXPECT_TRUE(f.page->exchangeEnabled());
  // A press in the gap (reaching the page) clears it as well.
  f.page->setPaneDragging(true);
  QTest::mousePress(f.page, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(f.page->paneDragging());
  // Only a left release ends a drag; a right one clears the flag.
  f.page->setPaneDragging(true);
  f.page->handlePaneRelease(Qt::RightButton, f.paneCentre(3));
  EXPECT_FALSE(f.page->paneDragging());
  EXPECT_TRUE(f.page->exchangeEnabled());
}

// ---- pane drags with the real panes ------------------------------------------------------

namespace {
class RealPanes : public PageServices {
 public:
  GridPane* createPane(MainviewVideoWidget* grid, int index, bool d3d) override {
    return GridServices::createPane(grid, index, d3d);
  }
};
}  // namespace

TEST(PanePaneDrag, ReleaseOnAnIdlePaneMovesTheStreamThere) {
  applyRenderMode(1);
  QWidget window;
  window.resize(1300, 800);
  auto services = std::make_shared<RealPanes>();
  auto* page = new MainView(&window, &window, services);
  services->page = page;
  page->setGeometry(0, 0, 1300, 800);
  window.show();
  QApplication::processEvents();
  MainviewVideoWidget* grid = page->m_videoWidget;
  QCoreApplication::postEvent(page, new KalmoraEvent(EVENT_SPLIT_SCREEN, 4, 0));
  QApplication::processEvents();
  auto* source = dynamic_cast<LivePane*>(grid->pane(0)->widget());
  auto* target = dynamic_cast<LivePane*>(grid->pane(3)->widget());
  ASSERT_NE(source, nullptr);
  DevInfoPtr cam = makeDevice("MOVE1");
  source->setDevice(cam.get());
  source->setStreamIndex(0);
  source->setRealPlay(true);
  grid->setSelectedPane(0);
  // A left press on the pane arms the drag; the release lands on pane 3.
  QWidget* w0 = grid->pane(0)->widget();
  QTest::mousePress(w0, Qt::LeftButton, {}, w0->rect().center());
  EXPECT_TRUE(page->paneDragging());
  QWidget* w3 = grid->pane(3)->widget();
  page->handlePaneRelease(Qt::LeftButton, w3->mapTo(page, w3->rect().center()));
  EXPECT_EQ(target->device(), cam.get());
  EXPECT_TRUE(target->isRealPlay());
  EXPECT_EQ(target->streamIndex(), 0);
  EXPECT_EQ(source->device(), nullptr);
  EXPECT_FALSE(source->isRealPlay());
  EXPECT_TRUE(source->logoPath().endsWith("video_logo.png"));
  EXPECT_TRUE(grid->playStateChangedFlag());
  // The next drag within the second is refused, and clears the flag.
  EXPECT_FALSE(page->exchangeEnabled());
  page->setPaneDragging(true);
  page->handlePaneRelease(Qt::LeftButton, w0->mapTo(page, w0->rect().center()));
  EXPECT_FALSE(page->paneDragging());
  EXPECT_EQ(target->device(), cam.get());
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->exchangeEnabled(); }, 3000));
  target->setRealPlay(false);
  target->setDevice(nullptr);
  delete page;
  applyRenderMode(0);
}

// ---- console bar through the grid -------------------------------------------------------

TEST(ConsoleBar, ButtonsReachTheGrid) {
  PageFixture f;
  f.bar()->m_btn4->click();
  QApplication::processEvents();
  EXPECT_EQ(f.grid()->getScreenNumber(), 4);
  EXPECT_EQ(f.bar()->m_btnPageInfo->text(), "1/16");
  EXPECT_TRUE(f.bar()->m_btnFloatingWindow->isVisibleTo(f.bar()));
  f.bar()->m_btnNextPage->click();
  QApplication::processEvents();
  EXPECT_EQ(f.bar()->m_btnPageInfo->text(), "2/16");
  f.bar()->m_btnPreviousPage->click();
  QApplication::processEvents();
  EXPECT_EQ(f.bar()->m_btnPageInfo->text(), "1/16");
  f.bar()->m_btn16->click();
  QApplication::processEvents();
  EXPECT_EQ(f.grid()->getScreenNumber(), 16);
  EXPECT_FALSE(f.bar()->m_btnFloatingWindow->isVisibleTo(f.bar()));
  f.bar()->m_btn1->click();
  QApplication::processEvents();
  EXPECT_EQ(f.grid()->getPaneCount(), 1);
  // A two-pane layout from the popup switches to custom display first.
  ASSERT_FALSE(f.bar()->isCustomDisplay());
  f.bar()->slotSwitchSplitScreen(2);
  QApplication::processEvents();
  EXPECT_EQ(f.grid()->getScreenNumber(), 2);
  EXPECT_TRUE(f.bar()->isCustomDisplay());
  EXPECT_TRUE(f.grid()->customDisplay());
  EXPECT_EQ(f.bar()->m_btnDisplayMode->toolTip(), "Paved display");
  f.bar()->m_btnDisplayMode->click();
  EXPECT_FALSE(f.grid()->customDisplay());
  EXPECT_EQ(f.pane(0)->displayMode, 3);
  // Full screen from the bar.
  f.bar()->m_btnFull->click();
  QApplication::processEvents();
  EXPECT_TRUE(f.page->isFullScreenMode());
  f.page->setFullScreen(false);
  // Stop all stops every pane.
  DevInfoPtr cam = makeDevice("CAM4");
  f.pane(0)->startRealPlay(cam.get(), 0);
  f.bar()->m_btnStop->click();
  EXPECT_FALSE(f.pane(0)->realPlay);
}

TEST(ConsoleBar, ElectronicZoomSwitchesEveryPaneAndThePlaybackPages) {
  struct Case {
    int renderMode;
    bool buttonShown;
    bool panesZoom;  // only Direct3D panes have a digital zoom
  };
  const Case cases[] = {{1, true, true}, {0, false, false}};
  const int oldMode = g_renderMode.load();
  for (const Case& c : cases) {
    g_renderMode = c.renderMode;
    QList<bool> pages;
    MainViewConsoleForm::setPlaybackZoomHook([&pages](bool on) { pages << on; });
    {
      PageFixture f;
      EXPECT_EQ(f.bar()->m_btnZoom->isVisibleTo(f.bar()), c.buttonShown) << c.renderMode;
      EXPECT_EQ(f.bar()->m_btnZoom->toolTip(), "Start Elect Zoom");
      f.bar()->m_btnZoom->click();
      EXPECT_TRUE(f.bar()->isZooming());
      EXPECT_EQ(f.bar()->m_btnZoom->toolTip(), "Stop Elect Zoom");
      EXPECT_EQ(f.pane(0)->digitalZoom, c.panesZoom);
      EXPECT_EQ(f.pane(63)->digitalZoom, c.panesZoom) << "panes of other pages too";
      f.bar()->m_btnZoom->click();
      EXPECT_FALSE(f.bar()->isZooming());
      EXPECT_EQ(f.bar()->m_btnZoom->toolTip(), "Start Elect Zoom");
      EXPECT_FALSE(f.pane(0)->digitalZoom);
    }
    EXPECT_EQ(pages, (QList<bool>{true, false})) << "the playback pages follow each switch";
  }
  MainViewConsoleForm::setPlaybackZoomHook(nullptr);
  g_renderMode = oldMode;
}

TEST(ConsoleBar, PatrolToggleAndItsTooltips) {
  PageFixture f;
  DevInfoPtr a = makeDevice("PA1");
  DevInfoPtr b = makeDevice("PA2");
  f.tree->addDeviceItem(a.get());
  f.tree->addDeviceItem(b.get());
  const QString suffix = MainViewConsoleForm::schemeSuffix();
  EXPECT_TRUE(suffix.startsWith("\nCurrent scheme:"));
  EXPECT_EQ(f.bar()->m_btnPatrol->toolTip(), "Start Patrol" + suffix);
  f.bar()->m_btnPatrol->click();
  EXPECT_TRUE(f.grid()->isPatrolling());
  EXPECT_TRUE(f.bar()->m_patrolling);
  EXPECT_FALSE(f.bar()->m_labPatrol->isHidden());
  EXPECT_EQ(f.bar()->m_labPatrol->text(), "Patroling...");
  EXPECT_FALSE(f.bar()->m_widgetPageBackground->isEnabled());
  EXPECT_FALSE(f.bar()->m_btnPatrolConfig->isEnabled());
  EXPECT_EQ(f.bar()->m_btnPatrol->toolTip(), "Stop Patrol" + suffix);
  f.bar()->m_btnPatrol->click();
  EXPECT_FALSE(f.grid()->isPatrolling());
  EXPECT_TRUE(f.bar()->m_labPatrol->isHidden());
  EXPECT_TRUE(f.bar()->m_widgetPageBackground->isEnabled());
  EXPECT_EQ(f.bar()->m_btnPatrol->toolTip(), "Start Patrol" + suffix);
  // stopPatrol is idempotent and also ends a patrol only the grid runs.
  f.grid()->startPatrol({a.get(), b.get()}, 4);
  f.bar()->stopPatrol();
  EXPECT_FALSE(f.grid()->isPatrolling());
}

TEST(ConsoleBar, DecoderFailureKeepsAPatrolRunning) {
  PageFixture f;
  DevInfoPtr a = makeDevice("PB1");
  f.tree->addDeviceItem(a.get());
  f.bar()->m_btnPatrol->click();
  ASSERT_TRUE(f.grid()->isPatrolling());
  f.page->onDecoderFailure(9);
  EXPECT_TRUE(f.grid()->isPatrolling());
  EXPECT_NE(f.grid()->patrolTimerId(), 0);
  EXPECT_NE(f.grid()->saveCheckTimerId(), 0);
  EXPECT_TRUE(f.bar()->m_patrolling);
  ASSERT_NE(f.page->hintBox(), nullptr);
  EXPECT_TRUE(f.page->hintBox()->isVisible());
  EXPECT_FALSE(f.page->hintBox()->isModal());
  // A second failure while the hint shows only logs.
  f.grid()->stopPatrol();
  f.page->onDecoderFailure(9);
  EXPECT_FALSE(f.grid()->isPatrolling());
  f.page->hintBox()->hide();
  // Other player events do nothing.
  f.page->onDecoderFailure(3);
  EXPECT_FALSE(f.page->hintBox()->isVisible());
}

TEST(ConsoleBar, OneClickRecordingRules) {
  PageFixture f;
  f.post(EVENT_SPLIT_SCREEN, 4);
  QSignalSpy record(f.bar(), &MainViewConsoleForm::sigOneClickRecord);
  // Nothing renders: the button stays unchecked.
  f.bar()->m_btnRecord->click();
  EXPECT_FALSE(f.bar()->m_btnRecord->isChecked());
  EXPECT_EQ(record.count(), 0);
  // Only a pane of another page renders: nothing would be recorded.
  DevInfoPtr hidden = makeDevice("HID1");
  f.pane(10)->startRealPlay(hidden.get(), 1);
  f.pane(10)->frames = true;
  f.bar()->m_btnRecord->click();
  EXPECT_FALSE(f.bar()->m_btnRecord->isChecked());
  EXPECT_EQ(record.count(), 0);
  // A shown pane renders: recording starts.
  DevInfoPtr cam = makeDevice("REC1");
  f.pane(0)->startRealPlay(cam.get(), 0);
  f.pane(0)->frames = true;
  f.bar()->m_btnRecord->click();
  EXPECT_TRUE(f.bar()->m_btnRecord->isChecked());
  ASSERT_EQ(record.count(), 1);
  EXPECT_TRUE(record.at(0).at(0).toBool());
  EXPECT_TRUE(cam->stream[0].bManualRecord);
  // A stop within the guard is refused with a box; the button stays checked.
  {
    ModalCloser closer;
    f.bar()->m_btnRecord->click();
    EXPECT_EQ(closer.closed, 1);
  }
  EXPECT_TRUE(f.bar()->m_btnRecord->isChecked());
  EXPECT_EQ(record.count(), 1);
  // The recordings end by themselves: the button resets.
  cam->stream[0].bManualRecord = false;
  emit ModuleSignalCtrl::getInstance()->signalStopManualRecord();
  EXPECT_FALSE(f.bar()->m_btnRecord->isChecked());
  // A start within the guard of the last start is not refused.
  ASSERT_FALSE(f.bar()->recordStopAllowed());
  f.bar()->m_btnRecord->click();
  EXPECT_TRUE(f.bar()->m_btnRecord->isChecked());
  EXPECT_EQ(record.count(), 2);
}

// A one-click start that no pane could begin (their folder cannot be made)
// leaves the button as it was: it showed a recording that nothing wrote.
// When one pane of several starts, the button shows its recording.
TEST(ConsoleBar, OneClickRecordingThatStartsNowhereLeavesTheButtonOff) {
  PageFixture f;
  f.post(EVENT_SPLIT_SCREEN, 4);
  DevInfoPtr a = makeDevice("REC1");
  DevInfoPtr b = makeDevice("REC2");
  f.pane(0)->startRealPlay(a.get(), 0);
  f.pane(1)->startRealPlay(b.get(), 0);
  f.pane(0)->frames = f.pane(1)->frames = true;
  f.pane(0)->refuseRecord = f.pane(1)->refuseRecord = true;
  QSignalSpy record(f.bar(), &MainViewConsoleForm::sigOneClickRecord);
  f.bar()->m_btnRecord->click();
  EXPECT_EQ(record.count(), 1);
  EXPECT_FALSE(f.bar()->m_btnRecord->isChecked());
  EXPECT_EQ(f.bar()->m_btnRecord->toolTip().toStdString(), "One click start recording");
  f.pane(1)->refuseRecord = false;
  f.bar()->m_btnRecord->click();
  EXPECT_EQ(record.count(), 2);
  EXPECT_TRUE(f.bar()->m_btnRecord->isChecked());
  EXPECT_TRUE(b->stream[0].bManualRecord);
  EXPECT_FALSE(a->stream[0].bManualRecord);
}

TEST(ConsoleBar, PopupsOpenOnTheirButtonsAndCloseOnAnyOtherPress) {
  PageFixture f;
  f.post(EVENT_SPLIT_SCREEN, 4);
  MainViewConsoleForm* bar = f.bar();
  QWidget* split = bar->m_splitWidget;
  QTest::mousePress(bar->m_btnMore, Qt::LeftButton);
  ASSERT_TRUE(split->isVisible());
  // Inside the grid's bottom-right corner, 5 px off both edges.
  const QPoint corner = f.grid()->mapTo(f.page, QPoint(f.grid()->width(), f.grid()->height()));
  EXPECT_EQ(split->pos(), corner - QPoint(bar->m_splitWidget->getPopupWidth() + 5, bar->m_splitWidget->getPopupHeight() + 5));
  // The page list closes the split popup and opens centred above the grid's bottom.
  QTest::mousePress(bar->m_btnPageInfo, Qt::LeftButton);
  EXPECT_FALSE(split->isVisible());
  ASSERT_TRUE(bar->m_pageListWidget->isVisible());
  EXPECT_EQ(bar->m_pageListWidget->count(), 16);
  // A press anywhere else closes it.
  QTest::mousePress(f.grid()->pane(0)->widget(), Qt::LeftButton);
  EXPECT_FALSE(bar->m_pageListWidget->isVisible());
  // No page list while a patrol runs (the paging area is disabled).
  bar->m_btnPatrol->click();
  QTest::mousePress(bar->m_btnPageInfo, Qt::LeftButton);
  EXPECT_FALSE(bar->m_pageListWidget->isVisible());
  bar->m_btnPatrol->click();
}

// The capture message comes with the results, and says what was taken.
TEST(ConsoleBar, CaptureMessage) {
  PageFixture f;
  f.bar()->setCaptureMessageMs(20);
  QSignalSpy capture(f.bar(), &MainViewConsoleForm::sigOneClickCapture);
  f.bar()->m_btnCapture->click();
  EXPECT_EQ(capture.count(), 1);
  EXPECT_NE(f.bar()->m_labPatrol->text(), "The snap has been executed") << "said before any picture was written";
  struct Case {
    int taken, failed;
    const char* text;
  } cases[] = {
      {2, 0, "The snap has been executed"},
      {1, 1, "1 of 2 snapshots were taken; the others could not be written"},
      {0, 3, "No snapshot was taken: the pictures could not be written"},
      {0, 0, "No snapshot was taken: no window is playing"},
  };
  for (const Case& c : cases) {
    emit f.grid()->oneClickCaptureFinished(c.taken, c.failed);
    EXPECT_EQ(f.bar()->m_labPatrol->text(), c.text);
    EXPECT_FALSE(f.bar()->m_labPatrol->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.bar()->m_labPatrol->isHidden(); }, 2000));
  }
}

// ---- answers from the router -----------------------------------------------------

#include "device/answer_router.h"

namespace {

// A tree that records the answers the page hands it.
class AnswerTree : public SimpleDeviceTree {
 public:
  explicit AnswerTree(QWidget* parent, QStringList* heard) : SimpleDeviceTree(parent), m_heard(heard) {}
  int onLocalNvrChannelInfo(int handle, const QString& text, bool names) override {
    m_heard->append(QStringLiteral("local %1 %2 %3").arg(handle).arg(text).arg(names ? "names" : "own"));
    return 0;
  }
  int onCloudNvrChannelInfo(const QString& text) override {
    m_heard->append(QStringLiteral("cloud ") + text);
    return 0;
  }
  void onPtzResponse(const TDevMessageInfo* m, bool cloud) override {
    m_heard->append(QStringLiteral("ptz %1 %2 %3").arg(m->code).arg(m->text).arg(cloud ? "cloud" : "local"));
  }
  QStringList* m_heard;
};

struct AnswerTreeFactory {
  explicit AnswerTreeFactory(QStringList* heard) {
    setLiveViewDeviceListFactory([heard](QWidget* page) -> LiveViewDeviceList* { return new AnswerTree(page, heard); });
  }
  ~AnswerTreeFactory() { setLiveViewDeviceListFactory(nullptr); }
};

}  // namespace

// The page hears the NVR channel lists and the PTZ results itself; the
// name sync setting is asked of its owner when a list arrives.
TEST(PageAnswers, ChannelListsAndPtzResultsReachTheTree) {
  QStringList heard;
  AnswerTreeFactory factory(&heard);
  PageFixture f;
  bool names = false;
  f.page->setNameSyncSource([&names] { return names; });
  AnswerRouter& router = AnswerRouter::instance();
  router.deliverDeviceAnswer(41, 3803, "<ChannelInfo/>");
  names = true;
  router.deliverDeviceAnswer(41, 3803, "<ChannelInfo/>");
  router.deliverCloudAnswer(3803, "<DevId>N9</DevId><ChannelInfo/>");
  router.deliverCloudAnswer(8197, "<DevId>C9</DevId><PTZ/>");
  router.deliverDeviceAnswer(41, 8197, "<PTZ/>");  // not a cloud answer: not the panel's
  router.deliverDeviceEvent(41, 21, "<PTZ_RESULT/>");
  router.deliverDeviceAnswer(41, 21, "<PTZ_RESULT/>");  // an answer is no PTZ event
  EXPECT_EQ(heard, (QStringList{"local 41 <ChannelInfo/> own", "local 41 <ChannelInfo/> names",
                                "cloud <DevId>N9</DevId><ChannelInfo/>", "ptz 8197 <DevId>C9</DevId><PTZ/> cloud",
                                "ptz 21 <PTZ_RESULT/> local"}));
}

// A page that goes while an answer for it is queued hears nothing of it.
TEST(PageAnswers, APageGoneBeforeItsAnswerArrivesHearsNothing) {
  QStringList heard;
  AnswerTreeFactory factory(&heard);
  auto* f = new PageFixture;
  AnswerRouter::instance().postDeviceAnswer(42, 3803, "<ChannelInfo/>");
  AnswerRouter::instance().postCloudAnswer(8198, QByteArray(104, '\0'));
  AnswerRouter::instance().postDeviceEvent(42, 21, "<PTZ_RESULT/>");
  delete f;
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard.isEmpty());
}
