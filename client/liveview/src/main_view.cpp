/*
 * Builds the live-view page, with the device tree on the left and the video grid above a console
 * row, and carries requests between them. Posted events change the split or full screen, routed
 * device answers go on to the tree, the PTZ panel or the grid, and mouse drags start a preview or
 * move one between panes. The one grid widget is docked in the page, held by the floating window
 * or shown as a full-screen window, so each mode is left before another is entered. The parts are
 * torn down one by one, which is why the forwarding methods test their pointer first.
 */
#include "liveview/main_view.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include "app/client_config.h"
#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/log_writer.h"
#include "core/login_state.h"
#include "core/screen_utils.h"
#include "device/device_host.h"
#include "function/client_types.h"
#include "liveview/device_tree_node.h"
#include "liveview/floating_window.h"
#include "liveview/patrol_scheme_manager.h"
#include "liveview/grid_layout.h"
#include "liveview/grid_pane.h"
#include "liveview/grid_services.h"
#include "liveview/live_pane.h"
#include "liveview/live_view_device_list.h"
#include "liveview/main_view_console_form.h"
#include "liveview/mainview_video_widget.h"
#include "render/live/d3d_render.h"
#include "render/live/opengl_render.h"
#include "widgets/message_box.h"

namespace {

// The grid's neighbours as the page provides them.
class PageGridServices : public GridServices {
 public:
  // The grid shares ownership of this object and may hold it longer than the page lives. The page
  // is therefore kept in a QPointer, and each call tests it.
  explicit PageGridServices(MainView* page) : m_page(page) {}
  void updatePtzPanel(ORV_DEV_INFO* dev, bool selected) override {
    if (list()) list()->updatePtzPanel(dev, selected);
  }
  void selectDeviceItem(ORV_DEV_INFO* dev) override {
    if (list()) list()->selectDeviceItem(dev);
  }
  void requestPtzLists(ORV_DEV_INFO* dev) override {
    if (list()) list()->requestPtzLists(dev);
  }
  void updateDeviceStatus(ORV_DEV_INFO* dev) override {
    if (list()) list()->updateDeviceStatus(dev);
  }
  void updateSplitState(int n) override {
    if (m_page && m_page->m_consoleForm) m_page->m_consoleForm->setFloatingWindowButtonVisible(n);
  }
  bool isFullScreenMode() override { return m_page && m_page->isFullScreenMode(); }
  bool takeFullScreenSwitchFlag() override { return m_page && m_page->takeFullScreenSwitchFlag(); }
  void setDragging(bool dragging) override {
    if (m_page) m_page->setPaneDragging(dragging);
  }

 private:
  // Looked up on each call and not stored, because the page's destructor clears m_deviceList
  // before it deletes the list's widget; a call made during that delete then finds null.
  LiveViewDeviceList* list() const { return m_page ? m_page->m_deviceList : nullptr; }
  QPointer<MainView> m_page;
};

LivePane* livePane(GridPane* p) { return p ? dynamic_cast<LivePane*>(p->widget()) : nullptr; }

// A widget that is neither renderer counts as not waiting, so exchangePanes has no waiting display
// to carry over for it.
bool paneWaitHidden(QWidget* w) {
  if (auto* gl = dynamic_cast<OpenglRender*>(w)) return gl->isWaitHidden();
  if (auto* d3d = dynamic_cast<D3DRender*>(w)) return d3d->isWaitHidden();
  return true;
}

void paneStartWaiting(QWidget* w) {
  if (auto* gl = dynamic_cast<OpenglRender*>(w)) gl->startWaiting();
  else if (auto* d3d = dynamic_cast<D3DRender*>(w)) d3d->startWaiting();
}

// Cuts the directories off, as setLogo is given a bare file name: a/b/video_logo.png becomes
// video_logo.png, and a path without a slash is returned as it is.
QString logoName(const LivePane* p) {
  const QString path = p->logoPath();
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash >= 0 ? path.mid(slash + 1) : path;
}

}  // namespace

MainView::MainView(QWidget* mainWindow, QWidget* parent, std::shared_ptr<GridServices> services)
    : QWidget(parent), m_mainWindow(mainWindow) {
  setupUi();
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(235, 235, 235));
  setPalette(pal);
  setAutoFillBackground(true);
  setAcceptDrops(true);

  // Needs setupUi to have run, as the layouts and the console's host widget come from there. The
  // grid follows the list, and the console form follows the grid, which it reads.
  m_deviceList = makeLiveViewDeviceList(this);
  // The device list's login rows reach the main window through the page.
  if (QWidget* list = m_deviceList->widget(); list->metaObject()->indexOfSignal("sigLoginAnother()") >= 0)
    connect(list, SIGNAL(sigLoginAnother()), this, SIGNAL(sigLoginAnother()));
  if (!services) services = std::make_shared<PageGridServices>(this);
  m_videoWidget = new MainviewVideoWidget(this, std::move(services));
  // The handlers capture this, so the subscriptions are held in members and must not outlast the
  // page. Code 21 is subscribed separately because it arrives as an event and not as an answer to
  // a request.
  m_answers = AnswerRouter::instance().subscribe(QString(), {3803, 8197, 8198, 8199},
                                                 [this](const DeviceAnswer& a) { onRoutedAnswer(a); });
  m_events = AnswerRouter::instance().subscribeEvents(QString(), {21}, [this](const DeviceAnswer& a) { onRoutedAnswer(a); });
  m_consoleForm = new MainViewConsoleForm(this, widget);
  gridLayout_deviceList->addWidget(m_deviceList->widget(), 0, 0);
  gridLayout_video->addWidget(m_videoWidget, 0, 0);
  gridLayout_ConsoleForm->addWidget(m_consoleForm, 0, 0);

  connect(m_consoleForm, &MainViewConsoleForm::sigFloatingWindow, this, &MainView::doFloatingWindow);
  connect(m_consoleForm, &MainViewConsoleForm::sigOneClickCapture, this, &MainView::doOneClickCapture);
  connect(m_videoWidget, &MainviewVideoWidget::oneClickCaptureFinished, m_consoleForm,
          &MainViewConsoleForm::onOneClickCaptureFinished);
  connect(m_consoleForm, &MainViewConsoleForm::sigOneClickRecord, this, &MainView::doOneClickRecord);
  connect(m_videoWidget, &MainviewVideoWidget::sig_stop_all_preview, this, &MainView::on_stop_all_preview);
  connect(m_consoleForm, &MainViewConsoleForm::sigPreviousPage, m_videoWidget, &MainviewVideoWidget::onPreviousPage);
  connect(m_consoleForm, &MainViewConsoleForm::sigNextPage, m_videoWidget, &MainviewVideoWidget::onNextPage);
  connect(m_consoleForm, &MainViewConsoleForm::sigSkipPage, m_videoWidget, &MainviewVideoWidget::onSkipPage);
  // Connected before the first refreshLayout below; otherwise the page text of the starting layout
  // would reach nobody.
  connect(m_videoWidget, &MainviewVideoWidget::signalUpdatePageInfo, m_consoleForm,
          &MainViewConsoleForm::onUpdatePageInfo);
  // The page text of the layout the grid starts with.
  m_videoWidget->refreshLayout(true);
  refreshPageLayout();
}

MainView::~MainView() {
  // The grid is taken out of a floating window before the window goes.
  if (m_floatingWindow) {
    // A window deletes its child widgets, so a grid left inside would be deleted here and then a
    // second time further down.
    if (m_videoWidget && m_videoWidget->parentWidget() == m_floatingWindow) m_videoWidget->setParent(this);
    delete m_floatingWindow;
    m_floatingWindow = nullptr;
  }
  if (m_deviceList) {
    QWidget* w = m_deviceList->widget();
    // Cleared before the delete, so that whatever calls back into the page while the widget is
    // going finds no list.
    m_deviceList = nullptr;
    delete w;
  }
  delete m_consoleForm;  // before the grid: it reads the grid
  m_consoleForm = nullptr;
  delete m_videoWidget;
  m_videoWidget = nullptr;
  // The hint box is created without a parent, so nothing else deletes it.
  delete m_hintBox;
}

void MainView::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("MainView"));
  resize(1059, 756);
  gridLayout_4 = new QGridLayout(this);
  gridLayout_4->setHorizontalSpacing(0);
  gridLayout_4->setVerticalSpacing(6);
  // A margin of -1 leaves that side to the style's default; only the left one is fixed.
  gridLayout_4->setContentsMargins(4, -1, -1, -1);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setSpacing(0);
  m_btnLeftShow = new QPushButton(this);
  m_btnLeftShow->setObjectName(QStringLiteral("m_btnLeftShow"));
  m_btnLeftShow->setMaximumSize(8, 16777215);
  horizontalLayout->addWidget(m_btnLeftShow);
  gridLayout_video = new QGridLayout();
  horizontalLayout->addLayout(gridLayout_video);
  // Only the video cell takes extra width; the button beside it keeps to its 8 pixels.
  horizontalLayout->setStretch(1, 1);
  gridLayout_4->addLayout(horizontalLayout, 0, 1);
  widget = new QWidget(this);
  widget->setObjectName(QStringLiteral("widget"));
  widget->setMaximumSize(16777215, 40);
  gridLayout_5 = new QGridLayout(widget);
  gridLayout_5->setContentsMargins(0, 0, 0, 0);
  gridLayout_ConsoleForm = new QGridLayout();
  gridLayout_ConsoleForm->setContentsMargins(8, -1, -1, -1);
  gridLayout_5->addLayout(gridLayout_ConsoleForm, 0, 0);
  gridLayout_4->addWidget(widget, 1, 1);
  widget_2 = new QWidget(this);
  widget_2->setObjectName(QStringLiteral("widget_2"));
  gridLayout_6 = new QGridLayout(widget_2);
  gridLayout_6->setContentsMargins(0, 0, 0, 0);
  gridLayout_deviceList = new QGridLayout();
  gridLayout_6->addLayout(gridLayout_deviceList, 0, 0);
  gridLayout_4->addWidget(widget_2, 0, 0, 2, 1);
  setWindowTitle(tr("Form"));
  m_btnLeftShow->setText(tr("<"));
  // Connected by hand. Adding connectSlotsByName could connect the handler again through its name,
  // and two toggles per click would cancel each other out.
  connect(m_btnLeftShow, &QPushButton::clicked, this, &MainView::on_m_btnLeftShow_clicked);
}

// ---- layout -----------------------------------------------------------------------------

void MainView::refreshPageLayout() {
  QString image;
  if (m_leftShown) {
    // The fixed sizes double from a screen width of 2560 on: the tree goes from 230 to 460 and the
    // console row below from 40 to 80.
    widget_2->setFixedWidth(getMainWindowScreenWidth() >= 2560 ? 460 : 230);
    widget_2->show();
    if (m_deviceList) m_deviceList->widget()->show();
    image = QStringLiteral("mv_leftShow.png");
  } else {
    widget_2->hide();
    if (m_deviceList) m_deviceList->widget()->hide();
    image = QStringLiteral("mv_leftHide.png");
  }
  setButtonStyleSheet(m_btnLeftShow, SKIN_MAINWINDOW, image, image, image, QString(), QString());
  widget->setFixedHeight(getMainWindowScreenWidth() >= 2560 ? 80 : 40);
  if (m_deviceList) m_deviceList->refreshPtzPanelLayout();
  if (m_videoWidget) m_videoWidget->refreshLayout(true);
  if (m_consoleForm) m_consoleForm->adjustControlSizes();
  // The sizes set above take effect when Qt activates the layouts from the event loop, so the grid
  // is laid out once more shortly afterwards. With the page as its context, the timer does not
  // fire after the page is gone.
  QTimer::singleShot(2, this, [this] {
    if (m_videoWidget) m_videoWidget->refreshLayout(true);
  });
}

void MainView::on_m_btnLeftShow_clicked() {
  m_leftShown = !m_leftShown;
  m_btnLeftShow->setText(QString());
  refreshPageLayout();
  QTimer::singleShot(2, this, [this] {
    if (m_videoWidget) m_videoWidget->refreshLayout(true);
  });
}

// Reading the flag clears it, so one switch is reported to one asker only. setFullScreen raises it
// both on entering and on leaving.
bool MainView::takeFullScreenSwitchFlag() {
  const bool was = m_fullScreenSwitching;
  m_fullScreenSwitching = false;
  return was;
}

void MainView::updateOverlays() {
  for (int i = 0; m_videoWidget && i < MainviewVideoWidget::kPaneCount; ++i) {
    if (LivePane* p = livePane(m_videoWidget->existingPane(i))) p->updateOverlays();
  }
}

// Channels have their own registry entries, named after the parent's key and numbered from 1: a
// device A1 with four channels has A1-CH-1 to A1-CH-4. The parent's three fields are copied into
// each one found, and a channel not registered yet is skipped.
void MainView::updateChannelDevInfos(ORV_DEV_INFO* dev) {
  if (!isMultiChannelDevice(dev) || !m_videoWidget) return;
  DeviceRegistry* reg = m_videoWidget->services()->registry();
  if (!reg) return;
  for (int n = 1; n <= dev->channelCount; ++n) {
    ORV_DEV_INFO* ch = nullptr;
    const QString key = QStringLiteral("%1-CH-%2").arg(QString::fromUtf8(fieldBytes(dev->key))).arg(n);
    if (reg->getDevInfo(key, &ch) != 0 || !ch) continue;
    ch->NetWorkMode = dev->NetWorkMode;
    ch->FunctionLimt = dev->FunctionLimt;
    ch->feature = dev->feature;
  }
}

void MainView::repaintDevicePane(const QString& key) {
  if (m_videoWidget) m_videoWidget->repaintPaneOfDevice(key.toUtf8().constData());
}

void MainView::repaintDevicePanes(ORV_DEV_INFO* dev) {
  if (!dev) return;
  for (LiveStreamSession& slot : dev->stream) {
    // A copy taken under the slot's lock: decoder threads read the list.
    QList<VideoSinkRef> panes;
    {
      // The lock covers the copy alone. repaint() paints before it returns, and holding the lock
      // through that would keep the decoder threads waiting.
      QMutexLocker lock(&slot.mtxStreamWnd);
      panes = slot.lstStreamWnd;
    }
    for (const VideoSinkRef& entry : panes) {
      if (!entry.sink) return;
      for (int i = 0; m_videoWidget && i < MainviewVideoWidget::kPaneCount; ++i) {
        GridPane* p = m_videoWidget->existingPane(i);
        LivePane* live = p ? livePane(p) : nullptr;
        // Panes are matched by their stream window and not by device, so only those fed by this
        // stream are repainted.
        if (live && VideoSinkRef(live->streamWindow()) == entry) p->widget()->repaint();
      }
    }
  }
}

// ---- events -----------------------------------------------------------------------------

void MainView::customEvent(QEvent* event) {
  auto* e = dynamic_cast<KalmoraEvent*>(event);
  if (!e || !m_videoWidget) return;
  switch (static_cast<int>(e->eventType())) {
    case EVENT_SPLIT_SCREEN: {
      const int n = static_cast<int>(e->param1());
      if (!grid_layout::isValidScreenNumber(n)) return;
      // D3D updates stay suspended until the panes and their overlays have their new places.
      // Nothing between the two calls may return early, or updates would remain off.
      m_videoWidget->setD3DUpdatesSuspended(true);
      m_videoWidget->setSplitScreen(n, true);
      m_videoWidget->relayoutPaneOverlays();
      m_videoWidget->setD3DUpdatesSuspended(false);
      m_videoWidget->markPageChanged();
      m_videoWidget->markPlayStateChanged();
      break;
    }
    case EVENT_FULL_SCREEN:
      // A first parameter of 0 leaves full screen, which is what a double-click in full screen
      // posts; another value enters it.
      setFullScreen(e->param1() != 0);
      m_videoWidget->markPlayStateChanged();
      break;
    case EVENT_CALL_PRESET:
      if (m_deviceList) m_deviceList->callPresetOnAllDevices(static_cast<int>(e->param1()));
      break;
    default:
      break;
  }
}

void MainView::setFullScreen(bool on) {
  if (!m_videoWidget) return;
  m_paneDragging = false;
  if (on) {
    // Full screen starts from the docked grid.
    if (isFloating()) {
      m_floatingWindow->hide();
      returnFromFloating();
    }
    // Both flags are set before the window calls, because those can deliver resize and show events
    // at once, and handlers that ask for the mode must already see the new one.
    m_fullScreenSwitching = true;
    m_fullScreen = true;
    // Changing the flags turns the grid into a window of its own and hides it, so it must be shown
    // again explicitly. It is moved first, so that it fills the screen the pointer is on.
    m_videoWidget->setWindowFlags(Qt::Dialog);
    moveToCursorScreen(m_videoWidget);
    m_videoWidget->showFullScreen();
    m_videoWidget->refreshLayout(true);
    return;
  }
  // A request to leave when not in full screen changes nothing, so the switch flag is not raised
  // for it.
  if (!m_fullScreen) return;
  m_fullScreenSwitching = true;
  m_fullScreen = false;
  m_videoWidget->setWindowFlags(Qt::SubWindow);
  m_videoWidget->showNormal();
  refreshPageLayout();
}

void MainView::stopLiveView() {
  if (!m_videoWidget) return;
  // The order matters: the timers stop first so that no later periodic save records an emptied
  // grid, then the playing state is saved, and only then are the previews stopped. The restore
  // calls depend on that saved state.
  m_videoWidget->stopSaveTimers();
  m_videoWidget->SaveRecentlyPlayStatus(true);
  if (m_deviceList) m_deviceList->saveGroupFlags();
  m_videoWidget->stopAllPreview(QString(), 1);
}

void MainView::onDecoderFailure(int event) {
  if (event != 9) return;
  writeLog(0, "funcEventCallBack() EVENT_PLAYER_VIDEO_DECODE_THREAD_ABNORMAL nPort=%d,", event);
  // While the hint is still on screen, further failures are dropped, so several panes failing
  // together cause one restart and not several.
  if (m_hintBox && !m_hintBox->isHidden()) return;
  if (!m_videoWidget) return;
  // Taken before stopLiveView, since stopping the previews may end the patrol and it could not be
  // told afterwards.
  const bool patrolling = m_videoWidget->isPatrolling() || (m_consoleForm && m_consoleForm->m_patrolling);
  stopLiveView();
  setTreeEnabled(false);
  m_videoWidget->restoreLocalPlayStatus(false);
  if (g_isCloudLogin) m_videoWidget->restoreCloudPlayStatus(false);
  setTreeEnabled(true);
  // stopLiveView stopped the save timers; without this the playing state would no longer be saved
  // after a restart.
  m_videoWidget->startSaveTimer();
  if (m_consoleForm) {
    // The patrol goes on with its scheme rather than freezing.
    if (patrolling) {
      m_consoleForm->m_patrolling = false;
      m_consoleForm->startPatrol();
    } else if (m_consoleForm->m_patrolling) {
      // No patrol ran before the restart, yet the flag is on now, so a patrol that began during
      // the restore is stopped.
      m_consoleForm->stopPatrol();
    }
  }
  LiveViewConfig cfg{};
  // The result is tested before the setting is used; if the configuration cannot be read, the grid
  // stays docked.
  if (getConfigItem(5, &cfg) == 0 && cfg.fullScreen == 1) setFullScreen(true);
  if (!m_hintBox) m_hintBox = new QNvrWebMessageBox(nullptr);
  m_hintBox->setTitle(tr("Hint"));
  m_hintBox->setText(tr("The current graphics card performance may be too low, hardware acceleration has been disabled"));
  m_hintBox->setModal(false);
  m_hintBox->show();
}

// ---- floating window --------------------------------------------------------------------

bool MainView::isFloating() const {
  // The grid's parent decides, not the window's existence: after returnFromFloating the empty
  // window is kept until the next doFloatingWindow or the destructor.
  return m_floatingWindow && m_videoWidget && m_videoWidget->parentWidget() == m_floatingWindow;
}

QWidget* mainWindowOf(QWidget* mainWindow, QWidget* page) { return mainWindow ? mainWindow : page->window(); }

void MainView::doFloatingWindow() {
  if (!m_videoWidget) return;
  if (m_fullScreen) setFullScreen(false);
  if (m_floatingWindow) {
    // Never deleted with the grid inside.
    if (isFloating()) returnFromFloating();
    delete m_floatingWindow;
    m_floatingWindow = nullptr;
  }
  m_paneDragging = false;
  m_floatingWindow = new FloatingWindow(m_videoWidget, nullptr);
  connect(m_floatingWindow, &FloatingWindow::sigShowNormal, this, &MainView::returnFromFloating);
  QWidget* mw = mainWindowOf(m_mainWindow, this);
  if (mw && mw != m_floatingWindow) mw->setVisible(false);
  // Adding the grid to this layout makes the window its parent, and from here on isFloating() is
  // true.
  m_floatingWindow->layout()->addWidget(m_videoWidget);
  m_videoWidget->show();
  m_floatingWindow->setMinimumSize(504, 268);
  m_floatingWindow->show();
  if (m_videoWidget->isD3D()) m_videoWidget->setOverlaysOnTop(true);
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  bool valid = false;
  // Without a screen under the pointer an empty rectangle is passed. When no valid position comes
  // back, the window is left where the system puts it.
  const QPoint pos = FloatingWindow::framePosition(screen ? screen->geometry() : QRect(), &valid);
  if (valid) m_floatingWindow->move(pos);
  m_floatingWindow->resize(840, 448);
}

// The floating window is not deleted here: this runs from its own sigShowNormal signal, and it
// must still exist when the signal returns. A second call finds the grid docked and does nothing.
void MainView::returnFromFloating() {
  if (!m_videoWidget || !isFloating()) return;
  m_paneDragging = false;
  // setParent takes the grid out of the window and hides it, hence the show() after it is back in
  // its cell.
  m_videoWidget->setParent(this);
  gridLayout_video->addWidget(m_videoWidget, 0, 0);
  m_videoWidget->show();
  QWidget* mw = mainWindowOf(m_mainWindow, this);
  if (mw) mw->setVisible(true);
  if (m_videoWidget->isD3D()) {
    QTimer::singleShot(50, this, [this] {
      if (m_videoWidget) m_videoWidget->setOverlaysOnTop(false);
    });
  }
  m_videoWidget->refreshLayout(false);
}

void MainView::doOneClickCapture() {
  if (m_videoWidget) m_videoWidget->oneClickCapture();
}

void MainView::doOneClickRecord(bool isRecord) {
  if (m_videoWidget) m_videoWidget->oneClickRecord(isRecord);
}

void MainView::on_stop_all_preview() {
  if (m_consoleForm) m_consoleForm->on_m_btnStop_clicked();
}

// ---- dropping channels ------------------------------------------------------------------


MainView::DropRefusal MainView::checkDropNode(const DeviceTreeNode* node) {
  // The first refusal wins, and the order protects the reads: the node is tested before its type,
  // and the device before its fields.
  if (!node) return DropRefusal::NoNode;
  if (node->nodeType != NODE_CLOUD_DEVICE && node->nodeType != NODE_LOCAL_DEVICE) return DropRefusal::NotDevice;
  const ORV_DEV_INFO* dev = node->dev;
  // Channels count from 1, so channelNo 0 is the device itself, which has no single picture to
  // show. An NVR is told apart from other multi-channel parents by its own result.
  if (!dev || (isNVRDevice(dev) && dev->channelNo == 0)) return DropRefusal::NoDevice;
  if (isMultiChannelDevice(dev) && dev->channelNo == 0) return DropRefusal::MultiParent;
  if (dev->stream[0].bStarted || dev->stream[1].bStarted) return DropRefusal::AlreadyPlaying;
  if (isCloudDevice(dev) && dev->isBinder == 0 && !hasSharePermission(dev, QStringLiteral("001")))
    return DropRefusal::NoPermission;
  return DropRefusal::None;
}

// Stream 0, the main one, is used only for a local device in a grid of up to four panes. A local
// device among 4 panes gets 0, among 9 it gets 1, and a cloud device gets 1 even in a single pane.
int MainView::dropStream(const ORV_DEV_INFO* dev, int paneCount) {
  return (!isCloudDevice(dev) && paneCount <= 4) ? 0 : 1;
}

// Only compares addresses and does not read through dev, because a tree row may still hold a
// pointer to a device that was removed. Both the local and the cloud maps are searched.
bool MainView::isRegistered(const ORV_DEV_INFO* dev) const {
  DeviceRegistry* reg = m_videoWidget ? m_videoWidget->services()->registry() : nullptr;
  if (!reg) return true;  // no registry to ask (a host without a client core)
  for (bool cloud : {false, true}) {
    DeviceRegistry::DevInfoPtrMap map;
    reg->getDevInfoPtrMap(&map, cloud);
    for (const auto& d : map) {
      if (d.get() == dev) return true;
    }
  }
  return false;
}

MainView::DropRefusal MainView::handleTreeDrop(QObject* source, const QPoint& pagePos) {
  auto* tree = qobject_cast<QTreeView*>(source);
  if (!tree || !m_videoWidget) return DropRefusal::NotFromTree;
  if (m_deviceList && m_deviceList->treeView() && tree != m_deviceList->treeView()) return DropRefusal::NotFromTree;
  // The row is the tree's current one, read in the item model under any
  // sorting or filtering proxies the view shows it through.
  QModelIndex index = tree->currentIndex();
  QAbstractItemModel* shown = tree->model();
  // Index and model go down one proxy at a time and must stay in step, as an index is valid only
  // in the model it came from.
  while (auto* proxy = qobject_cast<QAbstractProxyModel*>(shown)) {
    index = proxy->mapToSource(index);
    shown = proxy->sourceModel();
  }
  auto* model = qobject_cast<QStandardItemModel*>(shown);
  QStandardItem* item = model && index.isValid() ? model->itemFromIndex(index) : nullptr;
  const DeviceTreeNode* node = deviceTreeNodeOf(item);
  // Comes before checkDropNode, which reads the device's fields; for a device already removed that
  // would be a read of freed memory.
  if (node && node->dev && !isRegistered(node->dev)) return DropRefusal::Gone;
  const DropRefusal refusal = checkDropNode(node);
  if (refusal == DropRefusal::NoPermission) {
    QMessageBox::information(this, tr("Error"), tr("No video preview permission"), QMessageBox::Ok);
    return refusal;
  }
  if (refusal == DropRefusal::AlreadyPlaying) {
    // Said, not silently dropped: the pane it plays in is where it can be moved from.
    showHint(tr("This channel is already being previewed in another window; drag that window to move it"));
    return refusal;
  }
  if (refusal != DropRefusal::None) return refusal;
  ORV_DEV_INFO* dev = node->dev;
  int paneIndex = -1;
  if (m_videoWidget->paneAt(nullptr, &paneIndex, pagePos.x(), pagePos.y()) != 0 || paneIndex < 0)
    return DropRefusal::NoPane;
  if (dev->devIsOnline == 0) {
    showHint(tr("The device is offline and cannot be previewed"));
    return DropRefusal::Offline;
  }
  GridPane* pane = m_videoWidget->pane(paneIndex);
  if (!pane) return DropRefusal::NoPane;
  // What plays in the target pane is ended before the new preview starts; a drop replaces it and
  // does not exchange the two.
  if (pane->isRealPlay()) pane->stopRealPlay(1);
  m_videoWidget->clearPaneNotes(paneIndex);
  const int stream = dropStream(dev, m_videoWidget->getPaneCount());
  if (stream == 0) {
    if (LivePane* lp = livePane(pane)) lp->setStreamIndex(0);
  }
  pane->startRealPlay(dev, stream);
  m_videoWidget->selectPaneOfDevice(dev);
  m_videoWidget->markPlayStateChanged();
  return DropRefusal::None;
}

void MainView::dragEnterEvent(QDragEnterEvent* event) {
  // source() is null for a drag from another application, so the cast fails and such a drag is not
  // accepted.
  auto* tree = qobject_cast<QTreeView*>(event->source());
  if (!tree) return;
  if (m_deviceList && m_deviceList->treeView() && tree != m_deviceList->treeView()) return;
  event->setDropAction(Qt::MoveAction);
  event->acceptProposedAction();
}

void MainView::dropEvent(QDropEvent* event) {
  // Never accepted: an accepted move would make the tree remove its rows.
  handleTreeDrop(event->source(), event->pos());
  event->setDropAction(Qt::IgnoreAction);
  event->ignore();
}

// ---- pane mouse handling ---------------------------------------------------------------

void MainView::mouseMoveEvent(QMouseEvent*) {}

// Qt passes a mouse event that a widget ignores on to its parents, so a press on a pane can reach
// the page too. Walking up from the deepest child at that point tells whether a pane's widget lies
// on the way.
bool MainView::cameThroughPane(const QPoint& pagePos) const {
  if (!m_videoWidget) return false;
  for (QWidget* w = childAt(pagePos); w && w != this; w = w->parentWidget()) {
    for (int i = 0; i < MainviewVideoWidget::kPaneCount; ++i) {
      GridPane* p = m_videoWidget->existingPane(i);
      if (p && p->widget() == w) return true;
    }
  }
  return false;
}

void MainView::forwardToPane(QMouseEvent* event) {
  // Once per press: a pane that leaves the event unaccepted hands it back
  // to its parents, and so to the page again.
  if (m_forwarding || !m_videoWidget || m_videoWidget->getPaneCount() == 1) return;
  QWidget* paneWidget = nullptr;
  if (m_videoWidget->paneAt(&paneWidget, nullptr, event->pos().x(), event->pos().y()) != 0 || !paneWidget) return;
  // Only the local position is converted to the pane's coordinates; window and screen positions
  // mean the same for both widgets.
  QMouseEvent mapped(event->type(), paneWidget->mapFrom(this, event->pos()), event->windowPos(), event->screenPos(),
                     event->button(), event->buttons(), event->modifiers());
  // sendEvent returns after the pane has handled the event, so the flag is up exactly while the
  // event could bounce back, and the press handlers return at once when they see it.
  m_forwarding = true;
  QCoreApplication::sendEvent(paneWidget, &mapped);
  m_forwarding = false;
}

void MainView::mousePressEvent(QMouseEvent* event) {
  // A press that a pane saw first was handled there (and may have armed a drag).
  if (m_forwarding || cameThroughPane(event->pos())) return;
  // A press no pane took starts no pane drag.
  m_paneDragging = false;
  forwardToPane(event);
}

// The event keeps its type when forwarded, so the pane receives a double-click and not a plain
// press.
void MainView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_forwarding || cameThroughPane(event->pos())) return;
  m_paneDragging = false;
  forwardToPane(event);
}

void MainView::mouseReleaseEvent(QMouseEvent* event) { handlePaneRelease(event->button(), event->pos()); }

// Ends the drag in every case, then acts if the button was the left one and exchanges are enabled.
// Pressed on pane 2 and released over pane 5, the source is 2 and the target 5; released over pane
// 2 again, nothing moves.
void MainView::handlePaneRelease(Qt::MouseButton button, const QPoint& pagePos) {
  if (!m_paneDragging || !m_exchangeEnabled || button != Qt::LeftButton || !m_videoWidget) {
    m_paneDragging = false;
    return;
  }
  m_paneDragging = false;
  int target = -1, source = -1;
  if (m_videoWidget->paneAt(nullptr, &target, pagePos.x(), pagePos.y()) != 0) return;
  m_videoWidget->getSelectedPane(nullptr, &source);
  if (target < 0 || source < 0 || target == source) return;
  GridPane* t = m_videoWidget->pane(target);
  GridPane* s = m_videoWidget->pane(source);
  if (!t || !s || !s->device()) return;
  // A pane that plays without a device cannot be exchanged, since both sides need one.
  if (t->isRealPlay() && !t->device()) return;
  // Further exchanges are refused for one second, so the streams just moved can settle before the
  // next one.
  m_exchangeEnabled = false;
  QTimer::singleShot(1000, this, [this] { m_exchangeEnabled = true; });
  // Talk-back does not move with a pane: it is ended first.
  if (t->isTalking() || s->isTalking()) m_videoWidget->stopAllTalk();
  m_videoWidget->swapRecordSnapshots(target, source);
  // A playing target trades places with the source; an idle one takes the stream and leaves the
  // source empty.
  if (t->isRealPlay()) exchangePanes(target, source);
  else movePane(target, source);
  if (m_videoWidget->isD3D()) {
    t->widget()->repaint();
    s->widget()->repaint();
  }
  m_videoWidget->markPlayStateChanged();
}

void MainView::exchangePanes(int targetIndex, int sourceIndex) {
  LivePane* t = livePane(m_videoWidget->pane(targetIndex));
  LivePane* s = livePane(m_videoWidget->pane(sourceIndex));
  if (!t || !s) return;
  QWidget* tw = m_videoWidget->pane(targetIndex)->widget();
  QWidget* sw = m_videoWidget->pane(sourceIndex)->widget();
  // Everything about both panes is read into locals first, because the setters below overwrite one
  // pane before the other has received its values.
  const bool tWaiting = !paneWaitHidden(tw), sWaiting = !paneWaitHidden(sw);
  ORV_DEV_INFO* tDev = t->device();
  ORV_DEV_INFO* sDev = s->device();
  if (!tDev || !sDev) return;
  const int tStream = t->streamIndex(), sStream = s->streamIndex();
  const bool tSound = t->isSoundOn(), sSound = s->isSoundOn();
  const int tTalk = t->getTalkState(), sTalk = s->getTalkState();
  // A pane held back shows its own picture; that picture goes with the stream.
  const bool tLogo = !t->isLogoHidden(), sLogo = !s->isLogoHidden();
  const QString tLogoName = logoName(t), sLogoName = logoName(s);
  // If just one pane shows its logo, the states cross over. With the target held back and the
  // source playing, the target starts rendering while the source gets the target's picture and
  // stops. If both or neither show one, the rendering state is left alone.
  if (tLogo != sLogo) {
    LivePane* shown = tLogo ? t : s;
    LivePane* other = tLogo ? s : t;
    shown->setRendering(true);
    other->setLogo(tLogo ? tLogoName : sLogoName);
    other->setRendering(false);
  }
  t->exchangeWith(s);
  t->moveRenderTo(s);
  s->moveRenderTo(t);
  // Stream, device and sound cross over: a target with device A on stream 0 and a source with
  // device B on stream 1 end as B on 1 and A on 0.
  t->setStreamIndex(sStream);
  t->setDevice(sDev);
  t->setSoundStatus(sSound);
  s->setStreamIndex(tStream);
  s->setDevice(tDev);
  s->setSoundStatus(tSound);
  // The selection follows the dragged device to its new pane.
  m_videoWidget->selectPaneOfDevice(sDev);
  if (tSound) s->openSound(); else s->closeSound();
  s->setTalkState(tTalk);
  if (sSound) t->openSound(); else t->closeSound();
  t->setTalkState(sTalk);
  if (!tWaiting && !sWaiting) return;
  const bool gl = !m_videoWidget->isD3D();
  // With OpenGL, both panes stop rendering for the 50 ms until the waiting display is started
  // again.
  if (gl) {
    t->setRendering(false);
    s->setRendering(false);
  }
  // livePane() casts the widget itself, so pane and widget are one object: while these guards are
  // set, t and s may be used too.
  QPointer<QWidget> tp(tw), sp(sw);
  QTimer::singleShot(50, this, [=] {
    if (!tp || !sp) return;
    if (gl) {
      t->setRendering(true);
      s->setRendering(true);
    }
    // Crossed on purpose: the stream that was still waiting in the source is now in the target,
    // and the other way round.
    if (sWaiting) paneStartWaiting(tw);
    if (tWaiting) paneStartWaiting(sw);
  });
}

// Used when the target is idle, so the stream goes one way. The source is left without a device,
// with the default logo and rendering off, while the target takes over device, stream index, sound
// and talk state.
void MainView::movePane(int targetIndex, int sourceIndex) {
  LivePane* t = livePane(m_videoWidget->pane(targetIndex));
  LivePane* s = livePane(m_videoWidget->pane(sourceIndex));
  if (!t || !s) return;
  const bool tSound = t->isSoundOn();
  const int tTalk = t->getTalkState();
  const int sStream = s->streamIndex();
  ORV_DEV_INFO* sDev = s->device();
  const bool sSound = s->isSoundOn();
  const int sTalk = s->getTalkState();
  if (!sDev) return;
  s->exchangeWith(t);
  s->moveRenderTo(t);
  // sDev was read before this, as the source forgets its device here and the target still has to
  // receive it.
  s->setDevice(nullptr);
  s->setSoundStatus(false);
  s->setRealPlay(false);
  s->setLogo(QStringLiteral("video_logo.png"));
  s->setRendering(false);
  t->setStreamIndex(sStream);
  t->setDevice(sDev);
  t->setSoundStatus(sSound);
  t->setRealPlay(true);
  t->setRendering(true);
  if (tSound) s->openSound(); else s->closeSound();
  s->setTalkState(tTalk);
  if (sSound) t->openSound(); else t->closeSound();
  t->setTalkState(sTalk);
  m_videoWidget->selectPaneOfDevice(sDev);
}

// ---- LiveViewPageIf: forwarding ----------------------------------------------------------

void MainView::updateDeviceStatus(ORV_DEV_INFO* dev) {
  if (m_deviceList) m_deviceList->updateDeviceStatus(dev);
}
void MainView::addGroupItem(const QString& name, qint64 seq, bool cloud) {
  if (m_deviceList) m_deviceList->addGroupItem(name, seq, cloud);
}
void MainView::removeGroupItem(const QString& name, bool cloud) {
  if (m_deviceList) m_deviceList->removeGroupItem(name, cloud);
}
QStringList MainView::groupNames(bool cloud) { return m_deviceList ? m_deviceList->groupNames(cloud) : QStringList(); }
void MainView::sortGroupRows(bool cloud) {
  if (m_deviceList) m_deviceList->sortGroupRows(cloud);
}

void MainView::sortGroupItems(bool cloud) {
  if (m_deviceList) m_deviceList->sortGroupItems(cloud);
}
void MainView::addDeviceItem(ORV_DEV_INFO* dev) {
  if (m_deviceList) m_deviceList->addDeviceItem(dev);
}
void MainView::removeDeviceItem(ORV_DEV_INFO* dev) {
  if (m_deviceList) m_deviceList->removeDeviceItem(dev);
}
void MainView::updateDeviceName(ORV_DEV_INFO* dev) {
  if (m_deviceList) m_deviceList->updateDeviceName(dev);
}
void MainView::addChannelItems(ORV_DEV_INFO* dev) {
  if (m_deviceList) m_deviceList->addChannelItems(dev);
}
void MainView::refreshChannelItems(ORV_DEV_INFO* dev) {
  if (m_deviceList) m_deviceList->refreshChannelItems(dev);
}
int MainView::channelItemCount(ORV_DEV_INFO* dev) { return m_deviceList ? m_deviceList->channelItemCount(dev) : 0; }
void MainView::onDevicesRemoved(const QStringList& keys) {
  if (m_deviceList) m_deviceList->onDevicesRemoved(keys);
  if (m_videoWidget) m_videoWidget->clearChannelNotesOf(keys);
}
QList<ORV_DEV_INFO*> MainView::allDevices() { return m_deviceList ? m_deviceList->allDevices() : QList<ORV_DEV_INFO*>(); }
// With the default scheme the patrol covers the devices the tree lists; otherwise it covers those
// of the enabled scheme.
QList<ORV_DEV_INFO*> MainView::patrolDevices() {
  PatrolSchemeManager* store = PatrolSchemeManager::getInstance();
  if (store->isDefaultSchemeEnabled()) return allDevices();
  return store->getEnabledSchemeDevices().toList();
}
void MainView::setTreeEnabled(bool enabled) {
  if (m_deviceList) m_deviceList->setTreeEnabled(enabled);
}
void MainView::showHint(const QString& text) {
  if (m_videoWidget) m_videoWidget->showMessage(text);
}
void MainView::resetCloudSection() {
  if (m_deviceList) m_deviceList->resetCloudSection();
}
void MainView::openGroupPreview(const QString& group) {
  if (!m_deviceList || !m_videoWidget) return;
  for (ORV_DEV_INFO* dev : m_deviceList->getAllDevices()) {
    if (QString::fromUtf8(fieldBytes(dev->groupName)) == group) m_videoWidget->startPreview(dev);
  }
}
void MainView::stopDevicePreview(ORV_DEV_INFO* dev) {
  if (m_videoWidget) m_videoWidget->stopDevicePreview(dev);
}
void MainView::stopAllPreview(const QString& group, int flag) {
  if (m_videoWidget) m_videoWidget->stopAllPreview(group, flag);
}
void MainView::resetPatrolPosition() {
  if (m_videoWidget) m_videoWidget->resetPatrolPosition();
}
void MainView::patrolNext(const QList<ORV_DEV_INFO*>& devices) {
  if (m_videoWidget) m_videoWidget->patrolNext(devices);
}
bool MainView::isPatrolling() { return m_videoWidget && m_videoWidget->isPatrolling(); }
void MainView::restoreLocalPlayStatus(bool force) {
  if (m_videoWidget) m_videoWidget->restoreLocalPlayStatus(force);
}
void MainView::restoreCloudPlayStatus(bool force) {
  if (m_videoWidget) m_videoWidget->restoreCloudPlayStatus(force);
}
void MainView::restoreDevicePlayStatus(ORV_DEV_INFO* dev) {
  if (m_videoWidget) m_videoWidget->restoreDevicePlayStatus(dev);
}
void MainView::stopPanesWithoutPreviewRight() {
  if (m_videoWidget) m_videoWidget->stopPanesWithoutPreviewRight(tr("No video preview permission"));
}
void MainView::showCloudSignInNotes(const QList<QByteArray>& owners) {
  if (m_videoWidget) m_videoWidget->showCloudSignInNotes(owners);
}
void MainView::repaintVisiblePanes() {
  if (m_videoWidget) m_videoWidget->repaintCurrentPage();
}
// True while panes play but none has drawn yet: three playing and none rendering gives true, and
// the first pane to render ends it.
bool MainView::firstPicturePending() {
  return m_videoWidget && m_videoWidget->getRealPlayCount() > 0 && m_videoWidget->getRenderingPaneCount() == 0;
}
void MainView::onDeviceTalkEvent(ORV_DEV_INFO* dev, int eventCode, const char* text) {
  if (!m_videoWidget || !dev) return;
  // The record lives on the stack and points at the caller's text, so it holds only for the length
  // of this call. The cast is needed because the field is not const; the text must not be written
  // through it.
  DeviceEventRecord record{dev->loginHandle, eventCode, const_cast<char*>(text), 0};
  m_videoWidget->onDeviceEvent(dev, &record);
}
void MainView::replayDevicePane(const QString& key) {
  if (m_videoWidget) m_videoWidget->onCloudReplayRequest(key.toUtf8().constData());
}
void MainView::togglePatrol() {
  if (m_consoleForm) m_consoleForm->on_m_btnPatrol_clicked();
}
// Sets the flag only and starts or stops nothing, unlike togglePatrol, which goes through the
// console button's handler.
void MainView::setPatrolRunningFlag(bool running) {
  if (m_consoleForm) m_consoleForm->m_patrolling = running;
}
void MainView::toggleDisplayMode() {
  if (m_consoleForm) m_consoleForm->on_m_btnDisplayMode_clicked();
}

// Answers for the panel on the page's left: the tree and its PTZ panel.
void MainView::onAccountLoggedIn(bool cloud) {
  if (m_deviceList) m_deviceList->removeLoginRow(cloud);
  // Signed in now: no pane asks for it any more.
  if (cloud && m_videoWidget) m_videoWidget->clearCloudSignInNotes();
}

void MainView::onRoutedAnswer(const DeviceAnswer& a) {
  // The tree and the PTZ panel read a cloud answer with its DevId element.
  const QByteArray named =
      a.cloud && !a.cloudId.isEmpty() ? "<DevId>" + a.cloudId.toUtf8() + "</DevId>" + a.text : a.text;
  switch (a.code) {
    case 3803:
      if (!m_deviceList) break;
      // A cloud answer names its device inside the text, a local one through its login handle. The
      // name synchronisation setting counts as off when no function was given for it.
      if (a.cloud)
        m_deviceList->onCloudNvrChannelInfo(QString::fromUtf8(named));
      else
        m_deviceList->onLocalNvrChannelInfo(a.loginHandle, QString::fromUtf8(a.text), m_nameSync && m_nameSync());
      break;
    case 21:
      if (a.event && m_deviceList) {
        TDevMessageInfo m;
        m.loginHandle = a.loginHandle;
        m.code = a.code;
        // A null text stays a null pointer here, so the receiver can tell it from an empty one.
        m.text = a.text.isNull() ? nullptr : const_cast<char*>(a.text.constData());
        m_deviceList->onPtzResponse(&m, false);
      }
      break;
    case 8197:
      if (a.cloud && m_deviceList && !a.text.isNull()) {
        TDevMessageInfo m;
        m.code = a.code;
        // Points into named, a local of this function, so the message must be used up before the
        // call returns.
        m.text = const_cast<char*>(named.constData());
        m_deviceList->onPtzResponse(&m, true);
      }
      break;
    case 8198:
    case 8199:
      if (a.cloud && m_videoWidget) {
        // The talk-back answer is a fixed record, handed over as it came.
        TAuxResponseInfo r;
        r.responseType = a.code;
        r.data = const_cast<char*>(a.text.constData());
        // The length goes along because the record is binary and may hold zero bytes, so its end
        // cannot be found as for a string.
        r.length = a.text.size();
        m_videoWidget->onCloudTalkResponse(&r);
      }
      break;
    default: break;
  }
}

