// The video grid: construction, layouts, selection and input, timers.
#include "liveview/mainview_video_widget.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QTimer>

#include <cstring>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "liveview/grid_events.h"
#include "liveview/grid_layout.h"
#include "liveview/grid_pane.h"
#include "liveview/mouse_monitor.h"
#include "nvrconfig/nvr_config.h"
#include "render/audio/audio_input.h"

MainviewVideoWidget::MainviewVideoWidget(QWidget* page, std::shared_ptr<GridServices> services)
    : MainviewVideoWidget(page, std::move(services), direct3DViews()) {}

MainviewVideoWidget::MainviewVideoWidget(QWidget* page, std::shared_ptr<GridServices> services, bool d3d)
    : QWidget(page), m_services(services ? std::move(services) : std::make_shared<GridServices>()) {
  ui.setupUi(this);
  init(d3d);
}

void Ui_MainviewVideoWidget::setupUi(QWidget* w) {
  if (w->objectName().isEmpty()) w->setObjectName(QStringLiteral("MainviewVideoWidget"));
  w->resize(400, 300);
  w->setAcceptDrops(false);
  retranslateUi(w);
  QMetaObject::connectSlotsByName(w);
}

void Ui_MainviewVideoWidget::retranslateUi(QWidget* w) {
  w->setWindowTitle(QCoreApplication::translate("MainviewVideoWidget", "Form"));
}

void MainviewVideoWidget::init(bool d3d) {
  m_d3d = d3d;
  m_mainView = parentWidget();
  QPalette pal;
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(30, 30, 30, 255), Qt::SolidPattern));
  setAutoFillBackground(true);
  setPalette(pal);
  setFocusPolicy(Qt::StrongFocus);

  createGridParts();
  m_playStateChanged = 0;
  m_pageChanged = 0;
  m_saveThread.m_videoWidget = this;
  m_refreshIntervalMs = repaintIntervalMs(m_services->updateIntervalTime());
  m_refreshTimerId = startTimer(m_refreshIntervalMs, Qt::CoarseTimer);
  m_saveCheckTimerId = startTimer(1000, Qt::CoarseTimer);
  m_aliveTimerId = startTimer(10000, Qt::CoarseTimer);
  m_patrolTimerId = 0;
  connect(&m_pageTurnManager, &PageTurnManager::signalUpdatePageInfo, this,
          &MainviewVideoWidget::signalUpdatePageInfo);
}

MainviewVideoWidget::~MainviewVideoWidget() {
  CNVRConfig::clearInstanceMaker(this);
  // A save still writing must finish before its thread object goes.
  m_saveThread.wait();
  delete m_audioInput;
  m_audioInput = nullptr;
  for (GridPane*& p : m_panes) {
    if (p) {
      QWidget* w = p->widget();
      // An adapter owns nothing; a pane that is its own widget goes with it.
      const bool paneIsWidget = dynamic_cast<QWidget*>(p) == w;
      delete p;
      if (!paneIsWidget) delete w;
      p = nullptr;
    }
  }
  killTimer(m_patrolTimerId);
  killTimer(m_aliveTimerId);
  killTimer(m_refreshTimerId);
  killTimer(m_saveCheckTimerId);
  m_patrolTimerId = m_aliveTimerId = m_refreshTimerId = m_saveCheckTimerId = 0;
}

int MainviewVideoWidget::repaintIntervalMs(int configured) {
  if (configured < 10 || configured > 1000) return 40;
  return configured;
}

GridPane* MainviewVideoWidget::existingPane(int index) const {
  if (index < 0 || index >= kPaneCount) return nullptr;
  return m_panes[static_cast<size_t>(index)];
}

// A pane is made when first asked for: the start builds the panes it shows
// (a pane costs most of a millisecond; the 64 of them were a tenth of the
// start), the others come with the layout, the play or the search that
// needs them.
GridPane* MainviewVideoWidget::pane(int index) const {
  if (index < 0 || index >= kPaneCount) return nullptr;
  if (GridPane* p = m_panes[static_cast<size_t>(index)]) return p;
  return const_cast<MainviewVideoWidget*>(this)->makePane(index);
}

GridPane* MainviewVideoWidget::makePane(int index) {
  GridPane* p = m_services->createPane(this, index, m_d3d);
  if (p == nullptr) return nullptr;
  p->connectToGrid(this);
  m_panes[static_cast<size_t>(index)] = p;
  // Off the page the layout shows, a pane is hidden, as the layout hid it.
  if (m_layoutApplied && !m_layoutShown.contains(index)) p->widget()->hide();
  // What the grid set on every pane holds for this one too.
  if (m_customDisplay) p->setDisplayMode(4);
  if (m_patrolling) p->hidePurchaseButton(true);
  if (m_d3d) {
    if (m_d3dUpdatesSuspended) {
      p->widget()->setUpdatesEnabled(false);
      p->setPresentSuspended(true);
    }
    if (m_overlaysOnTop) p->setOverlaysOnTop(true);
    if (m_digitalZoom) p->setDigitalZoom(true);
  }
  return p;
}

void MainviewVideoWidget::createGridParts() {
  if (m_audioInput == nullptr) m_audioInput = new AudioInput(this);
  m_audioInput->hide();
  // The NVR window is made when first asked for, also through CNVRConfig::instance().
  CNVRConfig::setInstanceMaker(this, [this] { return nvrConfig(); });
  createChannelManager();
  if (m_messageBox == nullptr) {
    m_messageBox = new QMessageBox(this);
    m_messageBox->setModal(false);
  }
  MouseMonitor* monitor = MouseMonitor::getInstance();
  connect(monitor, &MouseMonitor::sigShowMessage, this, &MainviewVideoWidget::onShowMouseMonitorMessage,
          Qt::UniqueConnection);
  connect(monitor, &MouseMonitor::sigClearMessage, this, &MainviewVideoWidget::onClearMonitorMessage,
          Qt::UniqueConnection);
}

// The NVR configuration window is made when it is first asked for (here or
// through CNVRConfig::instance()): it costs a fifth of a second to build, more
// than the rest of the grid, and the start does not need it.
CNVRConfig* MainviewVideoWidget::nvrConfig() {
  if (m_nvrConfig == nullptr) {
    m_nvrConfig = new CNVRConfig(this);
    m_nvrConfig->setRemoteDialogShownHandler([this](bool shown) { setRemoteDialogShown(shown); });
    m_nvrConfig->updateLayout();
    m_nvrConfig->hide();
  }
  return m_nvrConfig;
}

// ---- layouts ----------------------------------------------------------------

void MainviewVideoWidget::applyLayout(int screenNumber, const QList<int>& paneIndices, bool adjustStream) {
  if (paneIndices.isEmpty()) return;
  int n = screenNumber > 64 ? 64 : screenNumber;
  m_multiScreenNumber = n == 1 ? m_paneCount : n;
  m_screenNumber = n;
  m_paneCount = grid_layout::panesPerPage(n);
  m_services->setScreenMode(n);
  m_services->updateSplitState(n == 1 && m_screenNumberBeforeSingle != 0 ? m_screenNumberBeforeSingle : n);
  switch (n) {
    case 1:
      placeSingle(paneIndices, adjustStream);
      break;
    case 2:
    case 3:
      placeTwo(n, paneIndices, adjustStream);
      break;
    default:
      if (grid_layout::isValidScreenNumber(n)) placeGrid(n, paneIndices, adjustStream);
      break;
  }
  if (!paneIndices.contains(m_selectedIndex)) setSelectedPane(paneIndices.first());
}

void MainviewVideoWidget::updateLayoutCache() {
  if (width() == m_layoutWidth && height() == m_layoutHeight) return;
  m_layoutWidth = width();
  m_layoutHeight = height();
  m_layoutRects = grid_layout::computeCachedRects(m_layoutWidth, m_layoutHeight);
}

void MainviewVideoWidget::placeGrid(int n, const QList<int>& page, bool adjustStream) {
  m_singleScreen = false;
  updateLayoutCache();
  const QVector<QRect> rects = m_layoutRects.value(n);
  for (int i = 0; i < rects.size() && i < page.size(); ++i) {
    GridPane* p = pane(page[i]);
    if (p == nullptr) continue;
    p->widget()->setGeometry(rects[i]);
    if (m_d3d && p->isChecked() && p->isRenderingFrames()) p->repaintSurface();
  }
  showPageAndSwitch(n, page, adjustStream);
}

void MainviewVideoWidget::placeSingle(const QList<int>& page, bool adjustStream) {
  if (page.isEmpty()) return;
  m_singleScreen = true;
  const int k = page.first();
  m_layoutApplied = true;
  m_layoutShown = {k};
  const QRect r(1, 1, width() - 2, height() - 2);
  GridPane* pk = pane(k);
  if (!m_d3d) {
    if (pk) {
      pk->widget()->setGeometry(r);
      pk->widget()->show();
    }
    for (int j = 0; j < kPaneCount; ++j) {
      if (j != k && existingPane(j)) existingPane(j)->widget()->hide();
    }
    if (pk) pk->widget()->repaint();
  } else {
    for (int j = 0; j < kPaneCount; ++j) {
      if (existingPane(j)) existingPane(j)->widget()->hide();
    }
    if (pk) {
      pk->widget()->setGeometry(r);
      pk->widget()->show();
    }
  }
  if (m_services->takeFullScreenSwitchFlag()) return;
  if (adjustStream && pk && !pk->isManualRecording()) pk->switchStream(0);
}

void MainviewVideoWidget::placeTwo(int n, const QList<int>& page, bool adjustStream) {
  if (page.size() < 2) return;
  m_singleScreen = false;
  const QVector<QRect> rects = grid_layout::layoutRects(n, width(), height());
  for (int i = 0; i < 2; ++i) {
    GridPane* p = pane(page[i]);
    if (p == nullptr) continue;
    p->widget()->setGeometry(rects[i]);
    if (m_d3d && p->isRenderingFrames()) p->repaintSurface();
  }
  showPageAndSwitch(2, page, adjustStream);
}

void MainviewVideoWidget::showPageAndSwitch(int n, const QList<int>& page, bool adjustStream) {
  const bool fullScreenSwitch = m_services->takeFullScreenSwitchFlag();
  m_layoutApplied = true;
  m_layoutShown = page;
  for (int j = 0; j < kPaneCount; ++j) {
    const bool onPage = page.contains(j);
    // A pane off the page that was never made has nothing to hide or switch.
    GridPane* p = onPage ? pane(j) : existingPane(j);
    if (p == nullptr) continue;
    if (onPage) {
      p->widget()->show();
      if (!m_d3d) p->widget()->repaint();
    } else {
      p->widget()->hide();
    }
    if (!adjustStream || fullScreenSwitch) continue;
    // Switching would end a manual recording of the pane: leave its stream.
    if (p->isManualRecording()) continue;
    ORV_DEV_INFO* dev = p->device();
    if (isCloudDevice(dev)) {
      p->switchStream(1);
    } else if (onPage && (n <= 4 || (n == 6 && j % 6 == 0) || (n == 8 && j % 8 == 0))) {
      p->switchStream(0);
    } else {
      p->switchStream(1);
    }
  }
}

void MainviewVideoWidget::setSplitScreen(int screenNumber, bool adjustStream) {
  if (!grid_layout::isValidScreenNumber(screenNumber)) return;
  m_pageTurnManager.setPageSize(grid_layout::panesPerPage(screenNumber));
  m_pageTurnManager.setCurrentPage(m_pageTurnManager.getPageOfIndex(m_selectedIndex));
  applyLayout(screenNumber, m_pageTurnManager.getCurrentPageIndices(), adjustStream);
}

void MainviewVideoWidget::refreshLayout(bool adjustStream) {
  m_pageTurnManager.setPageSize(grid_layout::panesPerPage(m_screenNumber));
  m_pageTurnManager.setCurrentPage(m_pageTurnManager.getPageOfIndex(m_selectedIndex));
  applyLayout(m_screenNumber, m_pageTurnManager.getCurrentPageIndices(), adjustStream);
  for (GridPane* p : m_panes) {
    if (p) p->relayoutOverlays();
  }
}

void MainviewVideoWidget::relayoutPaneOverlays() {
  for (GridPane* p : m_panes) {
    if (p) p->relayoutOverlays();
  }
  if (m_d3d) {
    clearFocus();
    setFocus(Qt::OtherFocusReason);
  }
}

void MainviewVideoWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QTimer::singleShot(100, Qt::PreciseTimer, this, [this] { refreshLayout(false); });
  // Recordings that ended while the live view was hidden.
  if (!m_recordResults.isEmpty() && getManualRecordCount() == 0) showEndedRecordingsLater();
}

// ---- selection and input ------------------------------------------------------

void MainviewVideoWidget::propagateSelection(int index) {
  GridPane* p = pane(index);
  ORV_DEV_INFO* dev = p ? p->device() : nullptr;
  m_services->updatePtzPanel(dev, p ? p->isRenderingFrames() : false);
  m_services->selectDeviceItem(dev);
}

void MainviewVideoWidget::setSelectedPane(int index) {
  if (index < 0 || index >= kPaneCount) return;
  if (index != m_selectedIndex) {
    if (GridPane* old = pane(m_selectedIndex)) old->setChecked(false);
    m_selectedIndex = index;
  }
  if (GridPane* p = pane(index)) p->setChecked(true);
  propagateSelection(index);
}

int MainviewVideoWidget::getSelectedPane(QWidget** paneOut, int* index) {
  GridPane* p = pane(m_selectedIndex);
  if (paneOut) *paneOut = p ? p->widget() : nullptr;
  if (index) *index = m_selectedIndex;
  return 0;
}

bool MainviewVideoWidget::sameDevice(const ORV_DEV_INFO* a, const ORV_DEV_INFO* b) const {
  if (a == nullptr || b == nullptr) return false;
  if (std::strncmp(a->key, b->key, sizeof a->key) != 0) return false;
  if (isNVRDevice(b) || isMultiChannelDevice(b)) return a->channelNo == b->channelNo;
  return true;
}

int MainviewVideoWidget::selectPaneOfDevice(ORV_DEV_INFO* device) {
  if (device == nullptr) return -1;
  int found = -1;
  for (int i = 0; i < kPaneCount && found < 0; ++i) {
    GridPane* p = existingPane(i);
    if (p && p->isRealPlay() && p->device() && sameDevice(p->device(), device)) found = i;
  }
  if (found >= 0) {
    if (GridPane* old = pane(m_selectedIndex)) old->setChecked(false);
    m_selectedIndex = found;
    pane(found)->setChecked(true);
    const int page = m_pageTurnManager.getPageOfIndex(found);
    applyLayout(m_screenNumber, m_pageTurnManager.getPageIndices(page), true);
    m_pageTurnManager.setCurrentPage(page);
    m_pageChanged = 1;
    update();
    m_services->updatePtzPanel(device, pane(found)->isRenderingFrames());
    m_services->requestPtzLists(device);
  } else {
    for (int i : m_pageTurnManager.getCurrentPageIndices()) {
      if (GridPane* p = pane(i)) p->setChecked(false);
    }
    update();
    m_services->updatePtzPanel(device, false);
    m_services->requestPtzLists(device);
  }
  return 0;
}

int MainviewVideoWidget::paneAt(QWidget** paneOut, int* index, int x, int y) {
  const QList<int> page = m_pageTurnManager.getCurrentPageIndices();
  if (page.isEmpty()) return -1;
  if (m_paneCount == 1) {
    GridPane* p = pane(page.first());
    if (paneOut) *paneOut = p ? p->widget() : nullptr;
    if (index) *index = page.first();
    return 0;
  }
  for (int i : page) {
    GridPane* p = pane(i);
    if (p == nullptr) continue;
    const QRect r(pos() + p->widget()->pos(), p->widget()->size());
    if (r.contains(x, y)) {
      if (paneOut) *paneOut = p->widget();
      if (index) *index = i;
      return 0;
    }
  }
  return -1;
}

void MainviewVideoWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && m_mainView) {
    QCoreApplication::postEvent(m_mainView, new KalmoraEvent(EVENT_FULL_SCREEN, 0, 0));
  }
  event->accept();
}

void MainviewVideoWidget::setDragging(bool dragging) { m_services->setDragging(dragging); }

void MainviewVideoWidget::swapRecordSnapshots(int a, int b) {
  // The parts of a recording cut by an outage go with its preview.
  const QList<BatchPathInfo> pa = m_recordParts.take(a);
  const QList<BatchPathInfo> pb = m_recordParts.take(b);
  if (!pa.isEmpty()) m_recordParts.insert(b, pa);
  if (!pb.isEmpty()) m_recordParts.insert(a, pb);
  if (m_recordSnapshots.isEmpty()) return;
  const RecordPreview ta = m_recordSnapshots.value(a);
  const RecordPreview tb = m_recordSnapshots.value(b);
  if (!ta.path.isEmpty()) m_recordSnapshots.insert(b, ta); else m_recordSnapshots.remove(b);
  if (!tb.path.isEmpty()) m_recordSnapshots.insert(a, tb); else m_recordSnapshots.remove(a);
}

void MainviewVideoWidget::repaintPaneOfDevice(const char* key) {
  if (key == nullptr) return;
  for (GridPane* p : m_panes) {
    if (p && p->isRealPlay() && p->device() && std::strncmp(p->device()->key, key, sizeof p->device()->key) == 0) {
      p->widget()->update();
      return;
    }
  }
}

// ---- timers and Direct3D control ------------------------------------------------

void MainviewVideoWidget::timerEvent(QTimerEvent* event) {
  const int id = event->timerId();
  if (id == 0) return;
  if (id == m_refreshTimerId) {
    if (m_d3d) return;
    // The periodic repaint runs what a pane checks when it paints (a stream
    // that stopped sending, the banners over the picture). A pane that drew a
    // new picture since the last tick ran them then: painting it again would
    // copy the same picture into the window once more.
    for (GridPane* p : m_panes) {
      if (p && p->isRealPlay() && !p->drewPictureWithin(m_refreshIntervalMs)) p->widget()->update();
    }
  } else if (id == m_saveCheckTimerId) {
    if (m_playStateChanged || m_pageChanged) startSave();
  } else if (id == m_patrolTimerId) {
    m_services->postPatrolTick();
  } else if (id == m_aliveTimerId) {
    m_services->setAppAliveTime();
  }
}

void MainviewVideoWidget::setD3DUpdatesSuspended(bool suspend) {
  if (!m_d3d) return;
  m_d3dUpdatesSuspended = suspend;
  for (GridPane* p : m_panes) {
    if (p == nullptr) continue;
    p->widget()->setUpdatesEnabled(!suspend);
    p->setPresentSuspended(suspend);
    p->widget()->update();
  }
}

void MainviewVideoWidget::setOverlaysOnTop(bool onTop) {
  if (!m_d3d) return;
  m_overlaysOnTop = onTop;
  for (GridPane* p : m_panes) {
    if (p) p->setOverlaysOnTop(onTop);
  }
}

void MainviewVideoWidget::startElectZoom() {
  if (!m_d3d) return;
  m_digitalZoom = true;
  for (GridPane* p : m_panes) {
    if (p) p->setDigitalZoom(true);
  }
}

void MainviewVideoWidget::stopElectZoom() {
  if (!m_d3d) return;
  m_digitalZoom = false;
  for (GridPane* p : m_panes) {
    if (p) p->setDigitalZoom(false);
  }
}

// ---- paging slots ---------------------------------------------------------------

void MainviewVideoWidget::onPreviousPage() {
  if (!m_pageTurnManager.hasPreviousPage()) return;
  m_services->addTurnPageCount();
  applyLayout(m_screenNumber, m_pageTurnManager.getPreviousPageIndices(), true);
  m_pageTurnManager.setCurrentPage(m_pageTurnManager.currentPage());
  m_pageChanged = 1;
}

void MainviewVideoWidget::onNextPage() {
  if (!m_pageTurnManager.hasNextPage()) return;
  m_services->addTurnPageCount();
  applyLayout(m_screenNumber, m_pageTurnManager.getNextPageIndices(), true);
  m_pageTurnManager.setCurrentPage(m_pageTurnManager.currentPage() + 2);
  update();
  m_pageChanged = 1;
}

void MainviewVideoWidget::onSkipPage(int pageNumber) {
  applyLayout(m_screenNumber, m_pageTurnManager.getPageIndices(pageNumber), true);
  m_pageTurnManager.setCurrentPage(pageNumber);
  m_pageChanged = 1;
}

// ---- idle stop ------------------------------------------------------------------

void MainviewVideoWidget::onShowMouseMonitorMessage(QString message, bool isStopPlaying) {
  for (GridPane* p : m_panes) {
    if (p == nullptr || !p->isIdleStopDevice()) continue;
    if (isStopPlaying) p->stopRealPlay(1);
    p->showMonitorMessage(message);
  }
}

void MainviewVideoWidget::onClearMonitorMessage() {
  for (GridPane* p : m_panes) {
    if (p && p->isIdleStopDevice()) p->hideMonitorMessage();
  }
}

// ---- LivePaneGrid ----------------------------------------------------------------

void MainviewVideoWidget::stopTalkAudioInput() { m_services->stopTalkCapture(m_audioInput); }

bool MainviewVideoWidget::isFullScreenMode() const { return m_services->isFullScreenMode(); }

void MainviewVideoWidget::requestPtzLists(ORV_DEV_INFO* device) { m_services->requestPtzLists(device); }

void MainviewVideoWidget::updateDeviceStatus(ORV_DEV_INFO* device) { m_services->updateDeviceStatus(device); }

void MainviewVideoWidget::startIdleMonitor(QWidget* paneWidget, int ms) {
  MouseMonitor::getInstance()->startMonitor(paneWidget, ms);
}

void MainviewVideoWidget::stopIdleMonitor(QWidget* paneWidget) { MouseMonitor::getInstance()->stopMonitor(paneWidget, false); }
