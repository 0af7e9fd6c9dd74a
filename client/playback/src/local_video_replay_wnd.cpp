/*
 * Replays local recordings in four views. A tree or calendar choice calls queryRecords, which
 * starts a device's day search; the answer arrives as a custom event, and onDayAnswer fills the
 * time line, chooses a view and selects a recording. That selection reaches
 * onTimeLineRecordSelected, which starts or seeks the replay. The buttons act on m_currentDev,
 * while m_viewMap, guarded by its mutex, holds the device of each busy view. A device's playState
 * is 0 while playing, 1 paused, and 7 or -1 when nothing runs. Replays end through stopReplay,
 * which also clears speed, view index and view pointers.
 */
#include "playback/local_video_replay_wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QThread>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "core/memory_ctrl.h"
#include "device/device_host.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_task.h"
#include "liveview/multiple_list_widget.h"
#include "os/time_text.h"
#include "playback/batch_path_dlg.h"
#include "playback/capture_files.h"
#include "playback/my_calendar.h"
#include "playback/time_line.h"
#include "playback/video_wnd.h"
#include "render/audio/audio_player.h"
#include "render/playback/video_widget.h"
#include "widgets/message_box.h"
#include "playback_ui.h"
#include "core/log_categories.h"

namespace localplay {

// Speeds above 0 are multiples and those below 0 are fractions: 4 gives "4X", -2 gives "1/2X" and
// 0 is normal speed.
QString speedText(int speed) {
  if (speed == 0) return "1X";
  if (speed > 0) return QString("%1X").arg(speed);
  return QString("1/%1X").arg(-speed);
}

}  // namespace localplay

using namespace localplay;

namespace {

// The device ID of a row. Group rows have none, and that is how the click and the menu tell them
// from devices.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kCloudRole = Qt::UserRole + 2;  // the row's device is on the cloud side

bool perChannelCapture(const PlayerDevice &d) { return d.isNvrChannel() || d.isMultiChannelChannel(); }

// The devices the Previous and Next buttons work for: those with a single picture source and the
// channels of a several-channel device.
bool singleOrMultiChannel(const PlayerDevice &d) {
  const bool single = (d.type == 0 || d.type == 2 || d.type == 4 || d.type == 8) && !d.isNvrChannel();
  return single || d.isMultiChannelChannel();
}

// The casts name the concrete classes, so the result is the PlaybackView part of either kind of
// view, and null for any other widget.
PlaybackView *asView(QWidget *w) {
  if (auto *g = qobject_cast<VideoWidget *>(w)) return g;
  if (auto *d = qobject_cast<VideoWidget_D3D *>(w)) return d;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and teardown

LocalVideoReplayWnd::LocalVideoReplayWnd(QWidget *parent) : QWidget(parent) {
  setObjectName("LocalVideoReplayWnd");
  // The types must be registered before buildForm connects the views: captured is delivered
  // through the event queue, which has to store its arguments.
  registerFrameBufferMetaType();
  qRegisterMetaType<ArchiveRecordPtr>("ArchiveRecordPtr");
  qRegisterMetaType<PlayerDevicePtr>("PlayerDevicePtr");
  // Read before buildForm, which chooses the class of the four views by it.
  m_d3d = DeviceHost::instance().renderWithDirect3D();
  setMinimumSize(640, 480);
  buildForm();
  m_expandTimer = startTimer(400, Qt::CoarseTimer);
  m_refreshTimer = startTimer(40, Qt::CoarseTimer);
  // From here on the registry can call the tree functions, so the form has to exist already.
  Global::getInstance()->setLocalVideoReplayWnd(this);
  rebuildTree();
  onUpdatePlayButtons();
}

LocalVideoReplayWnd::~LocalVideoReplayWnd() {
  shutdown();
  auto g = Global::getInstance();
  // shutdown stops the devices in m_viewMap, but a device can hold a pointer to a view without
  // being in the map: onTimeLineRecordSelected binds the view before a replay has started. So
  // every local device and channel is let go of.
  for (bool cloud : {false, true})
    for (const auto &kv : g->getLocalDevices(cloud)) {
      if (!kv.second) continue;
      unbindViews(kv.second);
      for (const auto &ch : kv.second->getChannels())
        if (ch.second) unbindViews(ch.second);
    }
  // The registry must never post answers or tree changes to a dead window.
  if (Global::getInstance()->localVideoReplayWnd() == this) Global::getInstance()->setLocalVideoReplayWnd(nullptr);
}

void LocalVideoReplayWnd::buildForm() {
  setStyleSheet("#LocalVideoReplayWnd{background-color:rgb(240,240,240);}");
  // A plain QWidget subclass does not paint its style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  auto *root = new QHBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->setSpacing(4);

  m_leftPanel = new QWidget(this);
  m_leftPanel->setObjectName("local_left_panel");
  auto *left = new QVBoxLayout(m_leftPanel);
  left->setContentsMargins(0, 0, 0, 0);
  m_calendar = new MyCalendar(m_leftPanel);
  m_calendar->setObjectName("local_calendar");
  m_calendar->setGridVisible(true);
  m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // 30-pixel cells: a day name longer than one letter is cut to "...", as
  // "M..." and "W..." showed.
  m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  left->addWidget(m_calendar);
  auto *capRow = new QHBoxLayout;
  auto *capLabel = new QLabel(tr("Current Device:"), m_leftPanel);
  capLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);  // read whole beside a long caption
  capRow->addWidget(capLabel);
  m_caption = new QLabel(m_leftPanel);
  m_caption->setObjectName("lbl_device");
  // Ignored, so that a long device name cannot widen the panel; elideCaption cuts the text to the
  // width the row leaves.
  m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  capRow->addWidget(m_caption, 1);
  left->addLayout(capRow);

  m_sourceCombo = new QComboBox(m_leftPanel);
  m_sourceCombo->addItem(tr("Local video"), 0);
  m_typeCombo = new QComboBox(m_leftPanel);
  m_typeCombo->addItems({tr("All"), tr("Timed video"), tr("IO alarm"), tr("Motion Detection")});
  m_mediaCombo = new QComboBox(m_leftPanel);
  m_mediaCombo->addItem(tr("Audio and video"), "AUDIOVIDEO");
  m_mediaCombo->addItem(tr("Video"), "VIDEO");
  m_streamCombo = new QComboBox(m_leftPanel);
  m_streamCombo->addItems({tr("All"), tr("Main stream"), tr("Sub-stream")});
  auto *query = new QPushButton(tr("Inquire"), m_leftPanel);
  query->setObjectName("btn_query");
  for (QWidget *w : std::initializer_list<QWidget *>{m_sourceCombo, m_typeCombo, m_mediaCombo, m_streamCombo, query}) {
    w->hide();
    left->addWidget(w);
  }
  connect(query, &QPushButton::clicked, this, [this] { queryDayFromStart(); });

  m_tree = new QTreeWidget(m_leftPanel);
  m_tree->setObjectName("local_device_tree");
  m_tree->setHeaderHidden(true);
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  left->addWidget(m_tree, 1);
  root->addWidget(m_leftPanel);

  // Sorting acts on the whole tree: the groups and the rows inside them.
  m_groupMenu = new QMenu(this);
  QAction *asc = m_groupMenu->addAction(tr("Ascending sort"));
  QAction *desc = m_groupMenu->addAction(tr("Descending sort"));
  connect(asc, &QAction::triggered, this, [this] { m_tree->sortItems(0, Qt::AscendingOrder); });
  connect(desc, &QAction::triggered, this, [this] { m_tree->sortItems(0, Qt::DescendingOrder); });
  connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    QTreeWidgetItem *it = m_tree->itemAt(p);
    // Only a group row or the empty space opens the sort menu; a device row has an ID and is left
    // out.
    if (!it || it->data(0, kIdRole).toString().isEmpty()) m_groupMenu->popup(m_tree->viewport()->mapToGlobal(p));
  });
  connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it, int) {
    const QString id = it ? it->data(0, kIdRole).toString() : QString();
    if (!id.isEmpty()) onTreeDeviceClicked(id, it->data(0, kCloudRole).toBool());
  });

  auto *right = new QVBoxLayout;
  right->setSpacing(2);
  m_viewArea = new QWidget(this);
  m_viewArea->setObjectName("local_view_area");
  m_viewGrid = new QGridLayout(m_viewArea);
  m_viewGrid->setContentsMargins(0, 0, 0, 0);
  m_viewGrid->setSpacing(2);
  for (int i = 0; i < 4; ++i) {
    QWidget *w;
    if (m_d3d) {
      auto *v = new VideoWidget_D3D(m_viewArea);
      v->viewIndex = i;
      v->pageWindow = this;
      connect(v, &D3DRender2::renderTimeout, this, &LocalVideoReplayWnd::onRenderTimeout);
      // Queued, because captured can be emitted on a decoding thread, while onCaptured shows
      // widgets and must run on the GUI thread.
      connect(v, &D3DRender2::captured, this, &LocalVideoReplayWnd::onCaptured, Qt::QueuedConnection);
      w = v;
    } else {
      auto *v = new VideoWidget(m_viewArea);
      v->viewIndex = i;
      v->pageWindow = this;
      connect(v, &OpenglRender2::renderTimeout, this, &LocalVideoReplayWnd::onRenderTimeout);
      connect(v, &OpenglRender2::captured, this, &LocalVideoReplayWnd::onCaptured, Qt::QueuedConnection);
      w = v;
    }
    w->setObjectName(QString("local_view_%1").arg(i));
    w->setMinimumSize(160, 120);
    // Through the filter the page sees clicks, double clicks and context menus of its views; see
    // eventFilter.
    w->installEventFilter(this);
    m_views[i] = w;
  }
  layoutViews();
  right->addWidget(m_viewArea, 1);

  m_timeLine = new TimeLine(this);
  m_timeLine->setObjectName("local_time_line");
  m_timeLine->setMarkerColor(0xff0000);
  right->addWidget(m_timeLine);
  connect(m_timeLine, &TimeLine::recordSelected, this, &LocalVideoReplayWnd::onTimeLineRecordSelected);

  auto *bar = new QHBoxLayout;
  // The object name is more than a label: button() finds the buttons by it later, so a changed
  // name must change there too.
  auto addButton = [&](const char *name, const QString &tip, bool checkable, const QString &text) {
    return playbackui::addBarButton(bar, this, name, tip, checkable, text);
  };
  QPushButton *play = addButton("btn_play", tr("Play"), true, tr("Play"));
  QPushButton *skip = addButton("btn_frame_skip", tr("Frame skip"), false, tr("Frame skip"));
  QPushButton *stop = addButton("btn_stop", tr("Stop"), false, tr("Stop"));
  QPushButton *prev = addButton("btn_prev", tr("Previous"), false, tr("Previous"));
  QPushButton *next = addButton("btn_next", tr("Next"), false, tr("Next"));
  m_speedBtn = addButton("btn_multiple", tr("multiple"), false, "1X");
  QPushButton *cap = addButton("btn_capture", tr("Capture"), false, tr("Capture"));
  QPushButton *full = addButton("btn_full_screen", tr("Full screen"), false, tr("Full screen"));
  QPushButton *layout = addButton("btn_layout", tr("Views"), false, tr("1 / 4 views"));
  bar->addStretch();
  QPushButton *vol = addButton("btn_volume", tr("Volume"), true, tr("Volume"));
  m_volume = new QSlider(Qt::Horizontal, this);
  m_volume->setObjectName("sld_volume");
  m_volume->setRange(0, 100);
  m_volume->setValue(100);
  m_volume->setFixedWidth(100);
  bar->addWidget(m_volume);
  right->addLayout(bar);
  root->addLayout(right, 1);
  skip->hide();
  prev->hide();
  next->hide();

  connect(play, &QPushButton::clicked, this, &LocalVideoReplayWnd::onBtnPlayClicked);
  // The caption follows the checked state itself, so each setChecked elsewhere in this class also
  // switches between "Play" and "Pause".
  connect(play, &QPushButton::toggled, play, [play](bool on) { play->setText(on ? tr("Pause") : tr("Play")); });
  connect(skip, &QPushButton::clicked, this, &LocalVideoReplayWnd::onBtnFrameSkipClicked);
  connect(stop, &QPushButton::clicked, this, &LocalVideoReplayWnd::onBtnStopClicked);
  connect(prev, &QPushButton::clicked, this, &LocalVideoReplayWnd::onBtnPrevClicked);
  connect(next, &QPushButton::clicked, this, &LocalVideoReplayWnd::onBtnNextClicked);
  connect(cap, &QPushButton::clicked, this, &LocalVideoReplayWnd::onBtnCaptureClicked);
  connect(vol, &QPushButton::clicked, this, &LocalVideoReplayWnd::onBtnVolumeClicked);
  connect(m_volume, &QSlider::valueChanged, this, &LocalVideoReplayWnd::onVolumeChanged);
  connect(layout, &QPushButton::clicked, this, [this] { setViewCount(m_viewCount == 4 ? 1 : 4); });
  connect(full, &QPushButton::clicked, this, [this] { setFullScreen(!m_fullWnd); });
  connect(AudioPlayer::getInstance(), &AudioPlayer::volumeEnable, this, &LocalVideoReplayWnd::onVolumeEnable);

  m_speedList = new MultipleListWidget(this, m_d3d);
  m_speedList->setSpeedMode(1);
  m_speedList->hide();
  connect(m_speedList, &MultipleListWidget::signalMultipleItemClicked, this,
          &LocalVideoReplayWnd::slotMultipleItemClicked);
  connect(m_speedBtn, &QPushButton::clicked, this, [this] {
    if (m_speedList->isVisible()) {
      m_speedList->hide();
      return;
    }
    // The list opens upwards with its lower edge on the button's top: a button at y 700 and a list
    // 180 high put it at y 520. The coordinates are this window's, whose child the list is.
    const QPoint p = m_speedBtn->mapTo(this, QPoint(0, 0));
    m_speedList->setGeometry(p.x(), p.y() - m_speedList->popupHeight(), std::max(60, m_speedList->popupWidth()),
                             m_speedList->popupHeight());
    m_speedList->selectItemByText(m_speedBtn->text());
    m_speedList->show();
    m_speedList->raise();
  });

  m_msgBox = new QNvrWebMessageBox(this);
  m_msgBox->setCancelVisible(false);
  m_msgBox->hide();

  connect(m_calendar, &QCalendarWidget::clicked, this, &LocalVideoReplayWnd::onCalendarClicked);
  connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &LocalVideoReplayWnd::onCalendarPageChanged);
  // These two come last: selectView refreshes the speed button, the play buttons and the view
  // marks, all of which must have been created.
  applyWideRule();
  selectView(0);
}

void LocalVideoReplayWnd::applyWideRule() {
  // Before the window has a native handle its screen is unknown, and the primary screen decides.
  // From 2560 pixels of width on, the panel and the calendar cells double in size.
  QScreen *s = window() && window()->windowHandle() ? window()->windowHandle()->screen() : QGuiApplication::primaryScreen();
  const bool wide = s && s->geometry().width() >= 2560;
  m_leftPanel->setFixedWidth(wide ? 460 : 230);
  m_calendar->setCellSize(wide ? 60 : 30, wide ? 60 : 30);
}

void LocalVideoReplayWnd::shutdown() {
  if (m_shutDown) return;
  // Set before the stops: stopAllReplay then leaves the buttons alone, and a restart still waiting
  // in restartLater gives up.
  m_shutDown = true;
  stopAllReplay();
}

// A close request leaves the page as it is; the replays end through shutdown.
void LocalVideoReplayWnd::closeEvent(QCloseEvent *e) { e->ignore(); }

void LocalVideoReplayWnd::resizeEvent(QResizeEvent *e) {
  applyWideRule();
  QWidget::resizeEvent(e);
  if (m_caption && !m_caption->toolTip().isEmpty())
    QTimer::singleShot(0, this, [this] { elideCaption(); });  // once the row has its new widths
}

// ---------------------------------------------------------------------------
// The device tree

void LocalVideoReplayWnd::rebuildTree() {
  const QString selected = QString::fromStdString(m_selectedDevId);
  // clear() deletes all the rows, so the selected one is looked up again by ID and side at the
  // end.
  m_tree->clear();
  std::map<QString, QTreeWidgetItem *> groups;
  // Makes a group row when its first device arrives. The map lives across both passes, so a LAN
  // device and a cloud device of the same group share one row.
  auto groupItem = [&](const QString &name) {
    auto it = groups.find(name);
    if (it != groups.end()) return it->second;
    auto *g = new QTreeWidgetItem(m_tree, QStringList(name.isEmpty() ? tr("Default group") : name));
    groups[name] = g;
    return g;
  };
  auto g = Global::getInstance();
  for (bool cloud : {false, true}) {
    for (const auto &kv : g->getLocalDevices(cloud)) {
      const PlayerDevicePtr &d = kv.second;
      // Channels are skipped at this level; they are added below their parent device.
      if (!d || d->parentDevice) continue;
      auto *item = new QTreeWidgetItem(groupItem(QString::fromStdString(d->groupName)),
                                       QStringList(d->deviceName()));
      item->setData(0, kIdRole, QString::fromStdString(d->id));
      item->setData(0, kCloudRole, cloud);
      for (const auto &ch : d->getChannels()) {
        if (!ch.second) continue;
        auto *c = new QTreeWidgetItem(item, QStringList(ch.second->deviceName()));
        c->setData(0, kIdRole, QString::fromStdString(ch.second->id));
        c->setData(0, kCloudRole, cloud);
      }
    }
  }
  if (QTreeWidgetItem *it = deviceItem(selected, m_selectedSide)) m_tree->setCurrentItem(it);
  m_tree->expandAll();
}

// The same ID may be present on both the LAN and the cloud side, so the side decides between the
// two rows; with kSideAny the first one in tree order is returned.
QTreeWidgetItem *LocalVideoReplayWnd::deviceItem(const QString &id, int side) const {
  if (id.isEmpty()) return nullptr;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
    if ((*it)->data(0, kIdRole).toString() != id) continue;
    const bool cloud = (*it)->data(0, kCloudRole).toBool();
    if (side == Global::kSideAny || cloud == (side == Global::kSideCloud)) return *it;
  }
  return nullptr;
}

// Finds the registry's device for an ID. When the side is not known, devices in use win: first the
// current one, then those in the views, each accepted only if the registry still holds that very
// object. Otherwise an ID present on both sides could lead to the device that is not shown.
PlayerDevicePtr LocalVideoReplayWnd::entryOf(const std::string &id, int side) {
  auto g = Global::getInstance();
  if (side != Global::kSideAny) return g->findLocalDeviceOnSide(id.c_str(), side);
  std::vector<PlayerDevicePtr> shown{m_currentDev};
  {
    // The lock covers just the copy, so the registry is asked without it.
    std::lock_guard<std::mutex> l(m_viewMapMutex);
    for (const auto &kv : m_viewMap) shown.push_back(kv.second);
  }
  for (const PlayerDevicePtr &d : shown)
    if (d && d->id == id && g->findLocalDeviceOnSide(id.c_str(), Global::localSideOf(*d)) == d) return d;
  return g->findLocalDevice(id.c_str());
}

void LocalVideoReplayWnd::devDataChange(PlayerDevicePtr, PlayerDevicePtr) { rebuildTree(); }
void LocalVideoReplayWnd::devDataChange() { rebuildTree(); }
void LocalVideoReplayWnd::devStatusChange(PlayerDevicePtr dev) {
  if (!dev) return;
  if (QTreeWidgetItem *it = deviceItem(QString::fromStdString(dev->id), Global::localSideOf(*dev)))
    it->setText(0, dev->deviceName());
}
void LocalVideoReplayWnd::devStatusChange() { rebuildTree(); }

// A device's ID became its serial: the tree's items still carry the old ID,
// which finds nothing any more. The tree is built again under the new IDs and
// a selection of the device (or one of its channels) follows it.
void LocalVideoReplayWnd::devSNChange(const QString &oldDevSN, PlayerDevicePtr dev) {
  if (!dev) return;
  // Widgets may be touched on the GUI thread only, so a call from another thread is queued to it.
  // The lambda holds the device, which therefore lives until then.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this, oldDevSN, dev] { devSNChange(oldDevSN, dev); }, Qt::QueuedConnection);
    return;
  }
  const std::string oldId = oldDevSN.toStdString();
  const bool sameSide = m_selectedSide == Global::kSideAny || m_selectedSide == Global::localSideOf(*dev);
  // The old ID must be the whole selection or be followed by a channel suffix. When "A1" becomes
  // "SN7", a selected "A1-CH-2" turns into "SN7-CH-2", while "A10" leaves the rest "0" and stays
  // as it is.
  if (sameSide && !oldId.empty() && m_selectedDevId.compare(0, oldId.size(), oldId) == 0) {
    const std::string rest = m_selectedDevId.substr(oldId.size());
    if (rest.empty() || rest.compare(0, 4, "-CH-") == 0) m_selectedDevId = dev->id + rest;
  }
  rebuildTree();
}
void LocalVideoReplayWnd::addTreeGroup(const QString &, int, bool) { rebuildTree(); }
void LocalVideoReplayWnd::delTreeGroup(const QString &, bool) { rebuildTree(); }

// ---------------------------------------------------------------------------
// Selection and search

void LocalVideoReplayWnd::setSearchControlsEnabled(bool on) {
  // Off while a day search runs, on again in onDayAnswer. A path on which no answer will come has
  // to switch them on itself, or the user could not choose anything any more.
  m_tree->setEnabled(on);
  m_calendar->setEnabled(on);
}

void LocalVideoReplayWnd::onTreeDeviceClicked(const QString &devId, bool cloud) {
  selectTreeDevice(devId, cloud ? Global::kSideCloud : Global::kSideLan);
}

void LocalVideoReplayWnd::onTreeDeviceClicked(const QString &devId) { selectTreeDevice(devId, Global::kSideAny); }

void LocalVideoReplayWnd::selectTreeDevice(const QString &devId, int side) {
  m_selectedSide = side;
  m_selectedDevId = devId.toStdString();
  PlayerDevicePtr dev = Global::getInstance()->findLocalDeviceOnSide(m_selectedDevId.c_str(), m_selectedSide);
  m_treeDev = dev;
  if (!dev) {
    // The item names a device the registry no longer holds under that ID.
    setSearchControlsEnabled(true);
    rebuildTree();
    return;
  }
  showCaption(dev);
  for (QComboBox *c : {m_typeCombo, m_mediaCombo, m_streamCombo}) c->setEnabled(false);
  queryRecords();
}

// The device's name, an NVR channel's with the channel after it, elided to
// 150 pixels; the whole caption is the tool tip.
void LocalVideoReplayWnd::showCaption(const PlayerDevicePtr &dev) {
  QString caption = dev->deviceName();
  // Channel "Gate" of the recorder "Yard" reads "Yard(Gate)".
  if (const PlayerDevicePtr parent = dev->parentDevice.lock(); parent && isNVRPlayerDevice(parent))
    caption = parent->deviceName() + "(" + QString::fromStdString(dev->getDisplayName()) + ")";
  // The tool tip also stores the full caption: the label's text is cut, and elideCaption starts
  // from the tool tip again at each resize.
  m_caption->setToolTip(caption);
  elideCaption();
}

// At most 150 pixels, and never more than the row leaves it.
void LocalVideoReplayWnd::elideCaption() {
  const QString caption = m_caption->toolTip();
  // Before the first layout the label may have no width yet; 150 is used then.
  const int room = m_caption->width() > 0 ? std::min(150, m_caption->width()) : 150;
  m_caption->setText(m_caption->fontMetrics().elidedText(caption, Qt::ElideRight, room));
}

// Starts the search for the selected day and returns true when its answer is to be expected in
// onDayAnswer. The device is looked up again by ID, because the registry may have replaced or
// dropped it since the click.
bool LocalVideoReplayWnd::queryRecords() {
  PlayerDevicePtr dev =
      m_selectedDevId.empty() ? nullptr
                              : Global::getInstance()->findLocalDeviceOnSide(m_selectedDevId.c_str(), m_selectedSide);
  if (!dev) {
    // Nothing will answer: the controls must not wait for it.
    setSearchControlsEnabled(true);
    return false;
  }
  m_treeDev = dev;
  // Stop what plays in the view this device is going to take, remembering
  // the view before the stop frees it.
  dev->localSource.store(true);
  dev->streamFilter = 10;  // any media
  dev->channelFilter = 0;  // every stream
  // onDayAnswer compares the scanned day with this text and so recognizes the answer to an earlier
  // search.
  dev->currentDay = os::timeText(m_calendar->selectedDate(), "yyyyMMdd").toStdString();
  dev->dayStartTime = QDateTime(m_calendar->selectedDate(), QTime(0, 0)).toMSecsSinceEpoch();
  // Set before the search, since answers for a device other than m_currentDev are dropped.
  m_currentDev = dev;
  m_timeLine->clearRecords();
  m_timeLine->setCurrentTime(0);
  setSearchControlsEnabled(false);
  if (dev->searchLocalDayRecords() != 0) {
    // The search did not start, so nothing else would enable the controls again.
    setSearchControlsEnabled(true);
    return false;
  }
  // The marks belong to the page the calendar shows, which can be another month than the selected
  // date's.
  refreshMonthMarks(QDate(m_calendar->yearShown(), m_calendar->monthShown(), 1));
  onUpdatePlayButtons();
  return true;
}

// The query button and a click in the calendar start the day from its first
// recording; a selection in the tree keeps the last position, so the
// recording of the same time of day is started. What plays is stopped first:
// while it played on, its position would be taken again before the answer.
bool LocalVideoReplayWnd::queryDayFromStart() {
  if (m_currentDev) onBtnStopClicked(false);
  m_timeLine->clearRecords();
  onUpdatePlayButtons();
  // Zero means no remembered position, which makes onDayAnswer begin with the day's first
  // recording. It is set after the stop and before the new search.
  m_timeLinePos = 0;
  return queryRecords();
}

// Marks are set twice: at once with the flags known so far, and again in onMonthAnswer when the
// scan is done. Without a device or a valid month they are cleared.
void LocalVideoReplayWnd::refreshMonthMarks(const QDate &shownMonth) {
  PlayerDevicePtr dev = m_currentDev;
  if (!dev || !shownMonth.isValid()) {
    m_calendar->setRecordMarks(std::string(), std::string());
    return;
  }
  // The marks follow the folders: every showing of a month reads its day
  // folders again (a day recorded, copied in or on a drive mounted since is
  // marked); what was read before stays shown until the answer comes.
  const std::string key = os::timeText(shownMonth, "yyyyMM").toStdString();
  m_calendar->setRecordMarks(key, dev->getMonthRecordFlags(key.c_str()));
  // Asked by the month's own key: the record list emptied before the
  // search is the month's, never the list of its first day (which may be
  // the day shown).
  dev->searchMonthRecords(key.c_str());
}

void LocalVideoReplayWnd::onCalendarClicked(const QDate &) {
  if (!queryDayFromStart()) m_calendar->setEnabled(true);
}

void LocalVideoReplayWnd::onCalendarPageChanged(int year, int month) {
  if (!m_currentDev) {
    m_calendar->setRecordMarks(std::string(), std::string());
    return;
  }
  refreshMonthMarks(QDate(year, month, 1));
}

// Answers of the registry arrive here as events. Context 2 is a finished search, for a day when
// param2 is 0 and for a month otherwise; context 3 is the end of a replay. param3 carries the
// side, which entryOf needs to tell equal IDs apart.
void LocalVideoReplayWnd::customEvent(QEvent *e) {
  if (static_cast<int>(e->type()) != QOrvalinkEvent::kPlaybackRequest) return;
  auto *ev = dynamic_cast<QOrvalinkEvent *>(e);
  if (!ev) return;
  const QString devId = ev->attributes.value("devId").toString();
  const int side = static_cast<int>(ev->param3);
  if (ev->context == 2 && ev->param2 == 0) {
    onDayAnswer(devId, ev->data1.toString(), side);
  } else if (ev->context == 2) {
    onMonthAnswer(devId, ev->data1.toString(), side);
  } else if (ev->context == 3) {
    replayFinished(devId.toUtf8().constData(), side);
  }
}

void LocalVideoReplayWnd::onDayAnswer(const QString &devId, const QString &scannedDay, int side) {
  PlayerDevicePtr dev = entryOf(devId.toStdString(), side);
  // The scan of a day asked before another: the later search's answer is
  // the one the controls wait for.
  if (dev && dev == m_currentDev && !scannedDay.isEmpty() && scannedDay.toStdString() != dev->currentDay) return;
  // Done before the device is checked: if the device has gone or another is current, the controls
  // must come back all the same.
  setSearchControlsEnabled(true);
  if (!dev || dev != m_currentDev) return;
  const QDate day = os::dateFromText(QString::fromStdString(dev->currentDay), "yyyyMMdd");
  m_timeLine->setRecords(dev->getDayRecords(), day);
  const int unreadable = dev->unreadableLocalFiles.load();
  // Only one hint shows for a day: if files were skipped, "No record!" is not put over that
  // message.
  if (unreadable > 0)
    showHint(tr("Hint"), tr("%n file(s) of this day could not be read and were skipped.", "", unreadable));
  if (m_timeLine->records().empty()) {
    if (unreadable == 0) showHint(tr("prompt"), tr("No record!"));
    onUpdatePlayButtons();
    return;
  }
  // Start the first recording (or the one at the position asked for).
  const int view = chooseView(dev);
  if (view < 0) return;
  selectView(view);
  // The last position's time of day on the day found, where a recording
  // holds it; else the day's first recording from its start.
  const ArchiveRecordPtr first = m_timeLine->getFirstRecord();
  qint64 at = first->startTime;
  // With a last position of 14:30 on the 3rd and recordings found for the 5th, 14:30 on the 5th is
  // tried. It is taken only if one of the recordings contains it; in a gap the replay starts with
  // the first recording.
  if (m_timeLinePos > 0) {
    const QDate found = QDateTime::fromMSecsSinceEpoch(first->startTime).date();
    const qint64 sameTime =
        QDateTime(found, QDateTime::fromMSecsSinceEpoch(m_timeLinePos).time()).toMSecsSinceEpoch();
    const auto &records = m_timeLine->records();
    if (std::any_of(records.begin(), records.end(),
                    [sameTime](const ArchiveRecordPtr &r) { return r && r->contains(sameTime); }))
      at = sameTime;
  }
  // Selecting is what starts the replay: the time line's recordSelected signal leads to
  // onTimeLineRecordSelected.
  m_timeLine->selectRecordAt(at);
}

void LocalVideoReplayWnd::onMonthAnswer(const QString &devId, const QString &firstDay, int side) {
  PlayerDevicePtr dev = entryOf(devId.toStdString(), side);
  if (!dev || dev != m_currentDev) return;
  QString monthText = firstDay.left(8);
  // The answer may name a month alone: "202403" becomes "20240301" so that it can be read as a
  // date.
  if (monthText.size() == 6) monthText += QLatin1String("01");
  const QDate first = os::dateFromText(monthText, "yyyyMMdd");
  if (!first.isValid()) return;
  // The user has turned the page since. These marks would land on the wrong month, and the month
  // is read again when it is next shown.
  if (first.year() != m_calendar->yearShown() || first.month() != m_calendar->monthShown()) return;
  const std::string key = os::timeText(first, "yyyyMM").toStdString();
  m_calendar->setRecordMarks(key, dev->getMonthRecordFlags(key.c_str()));
}

// Picks the view for a device in a fixed order: the one it already plays in, the selected one if
// free, the first free one, and at last the selected one after stopping its device.
int LocalVideoReplayWnd::chooseView(const PlayerDevicePtr &dev) {
  const int own = dev->viewIndex.load();
  if (own >= 0 && own < 4 && getViewDevice(own) == dev) return own;
  if (!getViewDevice(m_selectedView)) return m_selectedView;
  for (int i = 0; i < m_viewCount; ++i)
    if (!getViewDevice(i)) return i;
  // All busy: the selected view is reused; its index is taken before the
  // stop clears the device's view index.
  const int reuse = m_selectedView;
  if (PlayerDevicePtr busy = getViewDevice(reuse)) stopReplay(busy);
  return reuse;
}

// ---------------------------------------------------------------------------
// Views

QWidget *LocalVideoReplayWnd::viewWidget(int index) const {
  return index >= 0 && index < 4 ? m_views[index] : nullptr;
}

PlaybackView *LocalVideoReplayWnd::playbackView(int index) const { return asView(viewWidget(index)); }

// All the views leave the grid first, so that none ends up in two cells. In single mode the others
// are hidden, not removed, and their replays are not stopped. In the grid, view 3 goes to row 1,
// column 1.
void LocalVideoReplayWnd::layoutViews() {
  for (int i = 0; i < 4; ++i) m_viewGrid->removeWidget(m_views[i]);
  if (m_viewCount == 1) {
    for (int i = 0; i < 4; ++i) m_views[i]->setVisible(i == m_selectedView);
    m_viewGrid->addWidget(m_views[m_selectedView], 0, 0);
  } else {
    for (int i = 0; i < 4; ++i) {
      m_viewGrid->addWidget(m_views[i], i / 2, i % 2);
      m_views[i]->show();
    }
  }
}

void LocalVideoReplayWnd::setViewCount(int count) {
  // Any count other than 1 means four views.
  m_viewCount = count == 1 ? 1 : 4;
  layoutViews();
}

// Marks a view and, if a device plays in it, makes that device current and shows its day in the
// time line. An empty view changes neither, so the buttons keep acting on the last device.
void LocalVideoReplayWnd::selectView(int index) {
  if (index < 0 || index > 3) return;
  m_selectedView = index;
  for (int i = 0; i < 4; ++i) {
    if (auto *g = qobject_cast<VideoWidget *>(m_views[i])) g->setChecked(i == index);
    if (auto *d = qobject_cast<VideoWidget_D3D *>(m_views[i])) d->setChecked(i == index);
  }
  if (PlayerDevicePtr d = getViewDevice(index)) {
    m_currentDev = d;
    const QDate day = os::dateFromText(QString::fromStdString(d->currentDay), "yyyyMMdd");
    m_timeLine->setRecords(d->getDayRecords(), day);
  }
  // In single mode the visible view is the selected one, so a new selection has to be laid out.
  if (m_viewCount == 1) layoutViews();
  updateSpeedButton();
  onUpdatePlayButtons();
}

bool LocalVideoReplayWnd::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_fullWnd && m_fullWnd && event->type() == QEvent::Close) {
    // The window is still handling its close event, so it is not taken down here: the event is
    // refused and the window left on the next pass of the event loop.
    event->ignore();
    QTimer::singleShot(0, this, [this] { leaveFullScreen(); });
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // The press is not swallowed; it goes on to the view after the selection.
    for (int i = 0; i < 4; ++i)
      if (watched == m_views[i]) selectView(i);
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < 4; ++i)
      if (watched == m_views[i]) {
        // Set before the switch, because layoutViews shows m_selectedView when one view remains.
        m_selectedView = i;
        setViewCount(m_viewCount == 4 ? 1 : 4);
      }
  } else if (event->type() == QEvent::ContextMenu) {
    for (int i = 0; i < 4; ++i) {
      if (watched != m_views[i]) continue;
      m_menuDev = getViewDevice(i);
      if (m_fullWnd) return true;  // the views are under the full-screen window
      QMenu menu(this);
      QAction *fullMode = menu.addAction(tr("Full screen display"));
      QAction *standardMode = menu.addAction(tr("Standard display"));
      QAction *capture = menu.addAction(tr("Capture"));
      QAction *browse = nullptr;
      if (m_menuDev && m_menuDev->getCurrentRecord()) browse = menu.addAction(tr("Browse the catalog"));
      QAction *chosen = menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
      if ((chosen == fullMode || chosen == standardMode) && m_menuDev) {
        // 3 fills the view and 4 keeps the picture's proportions.
        const int mode = chosen == fullMode ? 3 : 4;
        if (auto *g = qobject_cast<VideoWidget *>(m_views[i])) g->displayMode = mode;
        if (auto *d = qobject_cast<VideoWidget_D3D *>(m_views[i])) d->displayMode.store(mode);
        m_views[i]->update();
      }
      if (chosen == capture && m_menuDev) captureView(m_menuDev);
      // chosen is null when the menu is dismissed, and browse is null when it was not offered.
      // Without the first test those two would compare equal and open the dialog.
      if (chosen && chosen == browse) {
        const QFileInfo fi(QString::fromStdString(m_menuDev->getCurrentRecord()->path));
        QFileDialog dlg(this, QString(), fi.absolutePath());
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setViewMode(QFileDialog::List);
        dlg.selectFile(fi.fileName());
        dlg.exec();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The map is touched under m_viewMapMutex alone, here and in the functions below. The mutex is not
// recursive, so none of them may be called while it is held.
void LocalVideoReplayWnd::setViewDevice(int viewIndex, PlayerDevicePtr dev) {
  std::lock_guard<std::mutex> l(m_viewMapMutex);
  m_viewMap[viewIndex] = std::move(dev);
}

void LocalVideoReplayWnd::releaseView(int viewIndex) {
  std::lock_guard<std::mutex> l(m_viewMapMutex);
  // An index that is not in the map, such as the -1 of a device without a view, does nothing, so
  // stopReplay may be called for an idle device.
  m_viewMap.erase(viewIndex);
}

PlayerDevicePtr LocalVideoReplayWnd::getViewDevice(int viewIndex) {
  std::lock_guard<std::mutex> l(m_viewMapMutex);
  auto it = m_viewMap.find(viewIndex);
  return it == m_viewMap.end() ? nullptr : it->second;
}

bool LocalVideoReplayWnd::isDevicePlaying(const PlayerDevicePtr &dev) {
  std::lock_guard<std::mutex> l(m_viewMapMutex);
  for (const auto &kv : m_viewMap)
    if (kv.second == dev) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Replay

void LocalVideoReplayWnd::clearOsd(const PlayerDevicePtr &dev) {
  if (!dev) return;
  if (PlaybackView *v = dev->view()) v->setOsdText(QString());
}

void LocalVideoReplayWnd::updateSpeedButton() {
  m_speedBtn->setText(m_currentDev ? speedText(m_currentDev->speed.load()) : QStringLiteral("1X"));
}

void LocalVideoReplayWnd::showHint(const QString &title, const QString &text) {
  m_msgBox->setTitle(title);
  m_msgBox->setText(text);
  m_msgBox->show();
}

QString LocalVideoReplayWnd::hintText() const { return m_msgBox->isVisible() ? m_msgBox->text() : QString(); }

// Starts a recording in a view and records the outcome. Callers stop whatever ran on the device or
// in the view beforehand. The replay itself starts at the beginning of the file; time only sets
// the time line, and a seek is the caller's task. Whether the start worked is read from playState:
// 0 if so, 7 after a failure.
void LocalVideoReplayWnd::startReplay(int viewIndex, ArchiveRecordPtr record, qint64 time) {
  if (!record) return;
  PlayerDevicePtr dev = entryOf(record->deviceId);
  if (!dev) return;
  // Lets onUpdateSurface handle the start once, at its next run.
  dev->pictureShown.store(false);
  QWidget *w = drawingView(viewIndex);
  if (!w) return;
  // One of the casts gives null, and storing both clears a pointer of the other kind that might be
  // left over.
  dev->glView.store(qobject_cast<VideoWidget *>(w));
  dev->d3dView.store(qobject_cast<VideoWidget_D3D *>(w));
  int r = 0;
  if (dev->localSource.load()) {
    dev->viewIndex.store(viewIndex);
    r = dev->startLocalReplay(record->path.c_str());
    if (r != 0) {
      auto *box = new QMessageBox(QMessageBox::Information, tr("Hint"), tr("Local video playback failed"),
                                  QMessageBox::Ok | QMessageBox::Cancel, this);
      box->button(QMessageBox::Ok)->setText(tr("OK"));
      box->button(QMessageBox::Cancel)->setText(tr("Cancel"));
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->setObjectName("local_play_failed");
      // open() does not wait for an answer, so the failure below is dealt with while the message
      // shows.
      box->open();
    }
  } else {
    dev->replayBaseTime = static_cast<double>(record->startTime);
    r = dev->startRecordReplay(record->path.c_str());
  }
  if (r != 0) {
    // A failed start gives the view back; state 7 makes the next selection start from scratch
    // instead of seeking in a replay that does not run.
    releaseView(dev->viewIndex.load());
    dev->viewIndex.store(-1);
    dev->playState.store(7);
    onUpdatePlayButtons();
    return;
  }
  // The device's position counts in milliseconds from this start time, so the time shown is the
  // base plus the position.
  dev->replayBaseTime = static_cast<double>(record->startTime);
  updateSpeedButton();
  setViewDevice(viewIndex, dev);
  dev->playState.store(0);
  // The time line belongs to the selected view; a start in another one must not move it.
  if (dev->viewIndex.load() == m_selectedView) {
    m_timeLinePos = time;
    m_timeLine->setCurrentTime(time);
  }
  qCDebug(lcPlayback, "[%s]startReplay:devId=%s,time=%s",
          os::timeText(QDateTime::currentDateTime(), "yyyyMMdd hh:mm:ss.zzz").toUtf8().constData(), dev->id.c_str(),
          os::timeText(QDateTime::fromMSecsSinceEpoch(time), "yyyyMMddHHmmss").toUtf8().constData());
  onUpdatePlayButtons();
}

// Ends a replay and frees its view; null is accepted. The order counts: the view index is needed
// to release the map entry and the view pointer to clear the speed text, so both are dropped last.
// The speed goes back to 0 here, so a caller who wants to carry it over must read it first. The
// current record is not touched, which lets Play start it again.
void LocalVideoReplayWnd::stopReplay(PlayerDevicePtr dev) {
  if (!dev) return;
  qCDebug(lcPlayback, "stopReplay:devId=%s", dev->id.c_str());
  dev->playState.store(7);
  dev->stopReplay();
  dev->pictureShown.store(false);
  dev->isReplay.store(false);
  dev->setPlaySpeed(0);
  releaseView(dev->viewIndex.load());
  Global::getInstance()->notifyLocalDevStatusChange(dev);
  clearOsd(dev);
  dev->viewIndex.store(-1);
  // The device keeps no pointer to a view it no longer plays in (the view
  // may go with this window).
  unbindViews(dev);
}

// Clears a device's view pointers where they point into this window. compare_exchange does it in
// one step and only on a match, so a pointer to a view elsewhere, or one set in the meantime,
// stays.
void LocalVideoReplayWnd::unbindViews(const PlayerDevicePtr &dev) {
  std::vector<QWidget *> views(std::begin(m_views), std::end(m_views));
  if (m_fullWnd)
    for (int i = 0; i < 4; ++i) views.push_back(m_fullWnd->getRender(i));
  for (QWidget *w : views) {
    if (!w) continue;
    PlaybackView *gl = qobject_cast<VideoWidget *>(w);
    PlaybackView *d3d = qobject_cast<VideoWidget_D3D *>(w);
    if (gl) {
      // A copy, because a failed exchange writes the pointer found into it.
      PlaybackView *expected = gl;
      dev->glView.compare_exchange_strong(expected, nullptr);
    }
    if (d3d) {
      PlaybackView *expected = d3d;
      dev->d3dView.compare_exchange_strong(expected, nullptr);
    }
  }
}

// Stores into the pointer that fits the view's class; the other one is left as it is.
void LocalVideoReplayWnd::bindView(const PlayerDevicePtr &dev, QWidget *view) {
  if (auto *g = qobject_cast<VideoWidget *>(view)) dev->glView.store(g);
  if (auto *d = qobject_cast<VideoWidget_D3D *>(view)) dev->d3dView.store(d);
}

namespace {
bool viewPlaying(QWidget *w) {
  if (auto *g = qobject_cast<VideoWidget *>(w)) return g->isPlaying();
  if (auto *d = qobject_cast<VideoWidget_D3D *>(w)) return d->isPlaying();
  return false;
}
// The view's pause flag serves as a mark here: it is set while the full-screen window draws in
// this view's place, and drawingView reads it.
bool viewHandedOver(QWidget *w) {
  if (auto *g = qobject_cast<VideoWidget *>(w)) return g->isPlayPaused();
  if (auto *d = qobject_cast<VideoWidget_D3D *>(w)) return d->isPlayPaused();
  return false;
}
int viewDisplayMode(QWidget *w) {
  if (auto *g = qobject_cast<VideoWidget *>(w)) return g->displayMode;
  if (auto *d = qobject_cast<VideoWidget_D3D *>(w)) return d->displayMode.load();
  return 4;
}
void setViewHandedOver(QWidget *w, bool on) {
  if (auto *g = qobject_cast<VideoWidget *>(w)) g->setPlayPaused(on);
  if (auto *d = qobject_cast<VideoWidget_D3D *>(w)) d->setPlayPaused(on);
}
}  // namespace

void LocalVideoReplayWnd::leaveFullScreen() {
  // Escape, a double click and the window manager can each ask for this, and a second request may
  // arrive after the window has gone.
  if (!m_fullWnd) return;
  setFullScreen(false);
  setViewCount(4);  // back in the page, all four views
}

// Where the replay of a view is to be drawn now. Only views handed over when full screen began are
// redirected; the others go on drawing in the page.
QWidget *LocalVideoReplayWnd::drawingView(int index) const {
  QWidget *own = viewWidget(index);
  if (m_fullWnd && own && viewHandedOver(own)) return m_fullWnd->getRender(index);
  return own;
}

// Entering makes a second set of views and moves the playing devices over to it; leaving binds
// them back to the page and then discards the window. The replays keep running, since only the
// view pointers change.
void LocalVideoReplayWnd::setFullScreen(bool on) {
  if (on == (m_fullWnd != nullptr)) return;
  if (on) {
    m_fullWnd = new VideoWnd(this, 0, 4);
    m_fullWnd->setObjectName("local_full_screen");
    m_fullWnd->setWindowFlags(Qt::FramelessWindowHint);
    m_fullWnd->setWindowFlags(Qt::Dialog);
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) m_fullWnd->setGeometry(screen->availableGeometry());
    // A double click in one of its views, or Esc, closes it.
    connect(m_fullWnd, &VideoWnd::escPressed, this, &LocalVideoReplayWnd::leaveFullScreen, Qt::QueuedConnection);
    for (int i = 0; i < 4; ++i) {
      // Queued, so that the view finishes its own mouse handling before the window it belongs to
      // is taken down.
      if (auto *g = m_fullWnd->glRender(i))
        connect(g, &OpenglRender2::mouseDoubleClick, this, &LocalVideoReplayWnd::leaveFullScreen, Qt::QueuedConnection);
      if (auto *d = m_fullWnd->d3dRender(i))
        connect(d, &D3DRender2::mouseDoubleClick, this, &LocalVideoReplayWnd::leaveFullScreen, Qt::QueuedConnection);
    }
    m_fullWnd->installEventFilter(this);  // closed by the window manager: as Esc
    m_fullWnd->show();
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
      QWidget *own = m_views[i];
      PlayerDevicePtr dev = getViewDevice(i);
      // Views without a running picture stay with the page.
      if (!own || !dev || !viewPlaying(own)) continue;
      setViewHandedOver(own, true);
      QWidget *full = m_fullWnd->getRender(i);
      // The new view starts with its own settings, so the display mode is carried over, and the
      // speed text below is written again.
      m_fullWnd->setDisplayMode(i, viewDisplayMode(own));
      if (auto *g = qobject_cast<VideoWidget *>(full)) g->setStopRender(false);
      if (auto *d = qobject_cast<VideoWidget_D3D *>(full)) d->setStopRender(false);
      bindView(dev, full);
      if (PlaybackView *v = dev->view()) v->setOsdText(dev->speed.load() != 0 ? speedText(dev->speed.load()) : QString());
      if (own->testAttribute(Qt::WA_WState_Visible)) ++shown;
    }
    // With just one handed-over view visible in the page, the window opens on the selected view
    // alone.
    if (shown == 1) m_fullWnd->showSingleRender(m_selectedView);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    QWidget *own = m_views[i];
    if (!own || !viewHandedOver(own)) continue;
    setViewHandedOver(own, false);
    if (PlayerDevicePtr dev = getViewDevice(i)) {
      // The page's view is bound before the window's pointers are cleared below, so that a playing
      // device is not left without a view in between.
      bindView(dev, own);
      if (PlaybackView *v = dev->view()) v->setOsdText(dev->speed.load() != 0 ? speedText(dev->speed.load()) : QString());
    }
  }
  // No device keeps a pointer into the window that goes.
  VideoWnd *gone = m_fullWnd;
  // Clears a pointer only if it is one of the leaving window's views; those bound back to the page
  // a moment ago do not match and stay.
  const auto letGo = [gone](const PlayerDevicePtr &dev) {
    for (int i = 0; i < 4; ++i) {
      PlaybackView *gl = gone->glRender(i), *d3d = gone->d3dRender(i);
      if (gl) dev->glView.compare_exchange_strong(gl, nullptr);
      if (d3d) dev->d3dView.compare_exchange_strong(d3d, nullptr);
    }
  };
  auto g = Global::getInstance();
  // All local devices are visited, not just those in the map, since one that is not playing may
  // still point into the window.
  for (bool cloud : {false, true})
    for (const auto &kv : g->getLocalDevices(cloud)) {
      if (!kv.second) continue;
      letGo(kv.second);
      for (const auto &ch : kv.second->getChannels())
        if (ch.second) letGo(ch.second);
    }
  // Cleared first, so that drawingView, the refresh timer and the event filter no longer use the
  // window while it is hidden and waits for its deletion.
  m_fullWnd = nullptr;
  gone->hide();
  gone->deleteLater();
}

void LocalVideoReplayWnd::stopAllReplay() {
  // Works on a copy: stopReplay erases entries and locks the same mutex, so looping over the map
  // under the lock would block for good.
  std::map<qint64, PlayerDevicePtr> copy;
  {
    std::lock_guard<std::mutex> l(m_viewMapMutex);
    copy = m_viewMap;
  }
  for (auto &kv : copy) stopReplay(kv.second);
  if (!m_shutDown) onUpdatePlayButtons();
}

// Brings a recording to the chosen time in the selected view. The view is cleared of another
// device and this device is fetched from another view; then a stopped device is started, another
// recording replaces the running one, and the same recording is only sought. time is a copy that a
// failed seek corrects to where the replay really is.
void LocalVideoReplayWnd::onTimeLineRecordSelected(ArchiveRecordPtr record, int index, int64_t time) {
  setFocus(Qt::OtherFocusReason);
  if (!record) return;
  PlayerDevicePtr dev = entryOf(record->deviceId);
  if (!dev) return;
  QWidget *w = drawingView(m_selectedView);
  if (!w) return;
  bindView(dev, w);
  // Another device in the selected view gives it up first.
  PlayerDevicePtr other = getViewDevice(m_selectedView);
  if (other && other != dev) stopReplay(other);
  // This device playing in another view moves here.
  const int oldView = dev->viewIndex.load();
  if (oldView >= 0 && oldView != m_selectedView && getViewDevice(oldView) == dev) {
    stopReplay(dev);
    // The stop has just removed all pointers into this window, the new one included.
    bindView(dev, w);
  }
  // After the stops, since each stop of this device sets the index to -1.
  dev->viewIndex.store(m_selectedView);
  m_currentDev = dev;
  updateSpeedButton();
  AudioPlayer::getInstance()->setIdentity(m_selectedView);
  // Read before the new record is set; the comparison below needs the old one.
  const ArchiveRecordPtr previous = dev->getCurrentRecord();
  dev->setCurrentRecord(record, index);
  dev->replayBaseTime = static_cast<double>(record->startTime);
  // Seeks go by whole seconds into the file: a recording from 10:00:00 and a choice of
  // 10:02:30.500 give 150.
  const int seconds = static_cast<int>((time - record->startTime) / 1000);
  const int state = dev->playState.load();
  // Nothing runs yet, so the file is opened first and then moved to the offset. At second 0 there
  // is nothing to seek. If the seek fails, time has been set to the real place and the time line
  // follows it.
  if (state == -1 || state == 7) {
    if (dev->isReplay.load() || dev->isReplayActive.load()) stopReplay(dev);
    startReplay(m_selectedView, record, time);
    if (dev->playState.load() == 0 && seconds > 0 && !seekLocalReplay(dev, record, seconds, time)) {
      m_timeLinePos = time;
      m_timeLine->setCurrentTime(time);
    }
    return;
  }
  if (record != previous || !isDevicePlaying(dev)) {
    stopReplay(dev);
    // The stop has set the index to -1; it has to be back before startReplay uses it.
    dev->viewIndex.store(m_selectedView);
    startReplay(m_selectedView, record, time);
  }
  // A paused replay is resumed before the seek, so that it plays on from the chosen time.
  if (dev->playState.load() == 1) onBtnPlayClicked(true);
  // After a start that failed the state is 7, and there is no replay to move.
  if (dev->playState.load() == 0 || dev->playState.load() == 1) seekLocalReplay(dev, record, seconds, time);
  m_timeLinePos = time;
  m_timeLine->setCurrentTime(time);
  onUpdatePlayButtons();
}

// Moves the running replay to an offset in seconds and returns whether it got there. time is both
// input and output: on failure it holds the time the replay is at.
bool LocalVideoReplayWnd::seekLocalReplay(const PlayerDevicePtr &dev, const ArchiveRecordPtr &record, int seconds,
                                          int64_t &time) {
  // Where the replay is (its latest picture), read before the seek moves it.
  const double shown = dev->position.load();
  if (dev->controlReplay(5, seconds) == 0) {
    // Stored at once: the refresh timer reads the position every 40 ms and would pull the time
    // line back until the first new picture came.
    dev->position.store(static_cast<double>(time - record->startTime));
    return true;
  }
  // The file has no picture there (a damaged or short file): the replay
  // plays on from where it is, and the time line stays with it.
  time = record->startTime + static_cast<int64_t>(shown);
  showHint(tr("Hint"), tr("The replay could not move to the chosen time; it plays on from where it is."));
  return false;
}

// checked is the state the button has after the click: true resumes and false pauses. In both
// cases the speed returns to normal and its text goes from the picture.
void LocalVideoReplayWnd::onBtnPlayClicked(bool checked) {
  PlayerDevicePtr dev = m_currentDev;
  if (!dev) return;
  dev->setPlaySpeed(0);
  clearOsd(dev);
  updateSpeedButton();
  if (!dev->getCurrentRecord()) {
    // A device that has not played yet takes the first recording of the time line; with an empty
    // time line only the button is put back.
    ArchiveRecordPtr first = m_timeLine->getFirstRecord();
    if (!first) {
      onUpdatePlayButtons();
      return;
    }
    dev->setCurrentRecord(first, 0);
  }
  for (const char *n : {"btn_stop", "btn_prev", "btn_next", "btn_multiple", "btn_capture"}) button(n)->setEnabled(true);
  if (dev->playState.load() == 7 || dev->playState.load() == -1) {
    // A stopped device has no replay to resume, so the record is selected afresh and plays from
    // its start.
    m_timeLine->selectRecordAt(dev->getCurrentRecord()->startTime);
    return;
  }
  QPushButton *play = button("btn_play");
  if (checked) {
    // Too close to the end to resume. The click has already toggled the button, so its state is
    // set again from the device's.
    if (dev->isReplayAboutToFinish()) {
      onUpdatePlayButtons();
      return;
    }
    dev->playState.store(0);
    // View, replay and sound are each switched on their own, and the pause below does the same in
    // reverse; one left out would run on or stay still.
    if (PlaybackView *v = dev->view()) v->setPaused(false);
    dev->controlReplay(2, 0);
    dev->setAudioPaused(false);
    play->setChecked(true);
    play->setToolTip(tr("Pause"));
  } else {
    dev->playState.store(1);
    if (PlaybackView *v = dev->view()) v->setPaused(true);
    dev->controlReplay(1, 0);
    dev->setAudioPaused(true);
    play->setChecked(false);
    play->setToolTip(tr("Play"));
    button("btn_capture")->setEnabled(false);
    m_speedBtn->setEnabled(false);
  }
}

// Also called when a new day is queried. The whole-bar update is not used at the end, because it
// would disable Play for a stopped device.
void LocalVideoReplayWnd::onBtnStopClicked(bool) {
  PlayerDevicePtr dev = m_currentDev;
  if (!dev) return;
  stopReplay(dev);
  QPushButton *play = button("btn_play");
  play->setChecked(false);
  play->setToolTip(tr("Play"));
  button("btn_capture")->setEnabled(false);
  m_speedBtn->setEnabled(false);
  // Forgets the position, so the next day found begins with its first recording.
  m_timeLinePos = 0;
  m_timeLine->setCurrentTime(0);
  dev->setPlaySpeed(0);
  clearOsd(dev);
  updateSpeedButton();
  // Play stays usable: it starts the current record again.
  play->setEnabled(true);
  button("btn_stop")->setEnabled(true);
}

// Goes over to single frames at normal speed and without sound. Play is left unchecked, so that
// the next click on it arrives as checked and resumes the replay.
void LocalVideoReplayWnd::onBtnFrameSkipClicked(bool) {
  PlayerDevicePtr dev = m_currentDev;
  if (!dev) return;
  dev->setPlaySpeed(0);
  updateSpeedButton();
  QPushButton *play = button("btn_play");
  play->setChecked(false);
  play->setToolTip(tr("Play"));
  for (const char *n : {"btn_prev", "btn_next", "btn_capture", "btn_multiple"}) button(n)->setEnabled(false);
  dev->setAudioPaused(true);
  dev->controlReplay(6, 0);
}

void LocalVideoReplayWnd::onBtnPrevClicked(bool) {
  PlayerDevicePtr dev = m_currentDev;
  if (!dev || !singleOrMultiChannel(*dev)) return;
  const auto &recs = m_timeLine->records();
  // The neighbour is found from the current record's place in the time line. If another day has
  // been loaded since, the record is not in it and nothing happens.
  const auto it = std::find(recs.begin(), recs.end(), dev->getCurrentRecord());
  if (it == recs.end()) return;
  if (ArchiveRecordPtr r = m_timeLine->getPrevRecord(static_cast<int>(it - recs.begin())))
    m_timeLine->selectRecordAt(r->startTime);
}

void LocalVideoReplayWnd::onBtnNextClicked(bool) {
  PlayerDevicePtr dev = m_currentDev;
  if (!dev || !singleOrMultiChannel(*dev)) return;
  const auto &recs = m_timeLine->records();
  // The same search as for Previous, in the other direction; without a following recording the
  // replay is left alone.
  const auto it = std::find(recs.begin(), recs.end(), dev->getCurrentRecord());
  if (it == recs.end()) return;
  if (ArchiveRecordPtr r = m_timeLine->getNextRecord(static_cast<int>(it - recs.begin())))
    m_timeLine->selectRecordAt(r->startTime);
}

void LocalVideoReplayWnd::slotMultipleItemClicked(QString name, int speed) {
  PlayerDevicePtr dev = m_currentDev;
  if (!dev) return;
  m_speedBtn->setText(name);
  m_speedList->hide();
  dev->setPlaySpeed(speed);
  // Passes on the speed as the device holds it after setPlaySpeed, not the value of the list item.
  dev->controlReplay(3, dev->speed.load());
  if (speed != 0) {
    if (PlaybackView *v = dev->view()) v->setOsdText(speedText(speed));
    // Sound is on at normal speed only; any other choice silences it and shows the speed in the
    // picture.
    dev->setAudioPaused(true);
  } else {
    clearOsd(dev);
    dev->setAudioPaused(false);
  }
}

// Stops a device and starts it again after a short pause in the same view. The speed comes as an
// argument because the stop resets the device's own.
void LocalVideoReplayWnd::restartLater(PlayerDevicePtr dev, ArchiveRecordPtr rec, qint64 time, int speed) {
  // Read before the stop, which sets it to -1.
  const int view = dev->viewIndex.load();
  stopReplay(dev);
  // Held for the pause: a view that gets another device meanwhile keeps it.
  setViewDevice(view, dev);
  QPointer<LocalVideoReplayWnd> self(this);
  QTimer::singleShot(m_restartDelayMs, this, [self, dev, rec, time, speed, view] {
    // The window may have been deleted or shut down during the pause.
    if (!self || self->m_shutDown) return;
    // The user may have acted meanwhile: if the view belongs to another device, or this one has
    // been started again, the restart is dropped.
    if (self->getViewDevice(view) != dev || dev->playState.load() != 7) return;
    // The registry no longer holds this device, so the view kept for it is given up.
    if (Global::getInstance()->findLocalDeviceOnSide(dev->id.c_str(), Global::localSideOf(*dev)) != dev) {
      self->releaseView(view);
      return;
    }
    dev->viewIndex.store(view);
    // Set before the start, so that the speed button shows it; the replay itself is told only once
    // it runs.
    dev->setPlaySpeed(speed);
    self->startReplay(view, rec, time);
    if (speed != 0 && dev->playState.load() == 0) {
      dev->controlReplay(3, speed);
      if (PlaybackView *v = dev->view()) v->setOsdText(speedText(speed));
    } else {
      self->clearOsd(dev);
    }
    if (dev == self->m_currentDev) self->updateSpeedButton();
  });
}

void LocalVideoReplayWnd::replayFinished(const char *devId, int side) {
  if (!devId) return;
  PlayerDevicePtr dev = entryOf(devId, side);
  if (!dev) return;
  // playNextRecord moves the device on to its next recording, which getCurrentRecord then returns.
  if (dev->playNextRecord()) {
    ArchiveRecordPtr next = dev->getCurrentRecord();
    restartLater(dev, next, next ? next->startTime : 0, dev->speed.load());
    return;
  }
  // Nothing follows: the device is left paused, not stopped, and so keeps its view, which is told
  // to stop drawing.
  dev->playState.store(1);
  if (PlaybackView *v = dev->view()) v->setStopRender(true);
  dev->controlReplay(1, 0);
  if (dev == m_currentDev) {
    QPushButton *play = button("btn_play");
    play->setChecked(false);
    play->setToolTip(tr("Play"));
  }
}

// Gets a replay going again after its view has signalled a timeout: near the end with the next
// recording, or by stopping when there is none, and otherwise with the same recording. A view
// without a device or a device without a replay is ignored.
void LocalVideoReplayWnd::onRenderTimeout(int index) {
  PlayerDevicePtr dev = getViewDevice(index);
  if (!dev) return;
  if (!dev->isReplay.load() && !dev->isReplayActive.load()) return;
  if (dev->localSource.load() && dev->localReplayState.load() == 6) return;  // single frames being stepped
  // Read first, because the stop inside restartLater resets it.
  const int speed = dev->speed.load();
  if (dev->isReplayAboutToFinish()) {
    if (!dev->playNextRecord()) {
      dev->setPlaySpeed(0);
      clearOsd(dev);
      stopReplay(dev);
      onUpdatePlayButtons();
      return;
    }
    ArchiveRecordPtr next = dev->getCurrentRecord();
    restartLater(dev, next, next ? next->startTime : 0, speed);
    return;
  }
  ArchiveRecordPtr rec = dev->getCurrentRecord();
  const qint64 at = static_cast<qint64>(dev->replayBaseTime + dev->position.load());
  restartLater(dev, rec, at, speed);
}

// Takes a device out of the page in order: its replay is stopped, the time line and marks are
// emptied if it was current, and the references to it are dropped before removeDev is emitted. dev
// is held by value, so the object survives until the end. Null does nothing, and the result is 0
// in each case.
int LocalVideoReplayWnd::removeDevice(PlayerDevicePtr dev) {
  if (!dev) return 0;
  dev->setChannelName(QString());
  if (isDevicePlaying(dev)) {
    dev->setPlaySpeed(0);
    stopReplay(dev);
    onUpdatePlayButtons();
  }
  if (dev == m_currentDev) {
    m_timeLine->clearRecords();
    m_timeLine->setCurrentTime(0);
    m_calendar->setRecordMarks(std::string(), std::string());
    m_currentDev.reset();
    onUpdatePlayButtons();
  }
  if (dev == m_treeDev) m_treeDev.reset();
  if (dev == m_menuDev) m_menuDev.reset();
  emit removeDev(dev);
  // Deleting a row also deletes the channel rows below it.
  if (QTreeWidgetItem *it = deviceItem(QString::fromStdString(dev->id), Global::localSideOf(*dev))) delete it;
  return 0;
}

int LocalVideoReplayWnd::removeDevice(const char *devId) {
  return removeDevice(Global::getInstance()->findLocalDevice(devId));
}

// ---------------------------------------------------------------------------
// Buttons, cursor, timers

QPushButton *LocalVideoReplayWnd::button(const char *name) const { return findChild<QPushButton *>(name); }

// Sets the whole bar from the current device's state. It is off without a device, before a first
// start and after a stop. setChecked emits toggled but not clicked, so the caption changes and no
// replay is started or paused.
void LocalVideoReplayWnd::onUpdatePlayButtons() {
  PlayerDevicePtr dev = m_currentDev;
  const int state = dev ? dev->playState.load() : -1;
  const bool off = !dev || state < 0 || state == 7;
  QPushButton *play = button("btn_play");
  for (const char *n : {"btn_play", "btn_frame_skip", "btn_stop", "btn_prev", "btn_next", "btn_capture",
                        "btn_full_screen", "btn_multiple", "btn_volume"})
    button(n)->setEnabled(!off);
  // The volume button is checked when the sound is off.
  button("btn_volume")->setChecked(!AudioPlayer::getInstance()->isVolumeEnabled());
  if (dev && state == 0) {
    play->setChecked(true);
    play->setToolTip(tr("Pause"));
  } else {
    play->setChecked(false);
    play->setToolTip(tr("Play"));
  }
}

// Carries the replay's progress to the time line, both from the refresh timer and from a repaint.
void LocalVideoReplayWnd::onUpdateSurface() {
  PlayerDevicePtr dev = m_currentDev;
  if (!dev) return;
  ArchiveRecordPtr rec = dev->getCurrentRecord();
  const qint64 base = rec ? rec->startTime : 0;
  // Only while playing: a pause keeps its place, and the zero set by a stop is not overwritten. A
  // recording from 10:00:00 at position 65000 shows 10:01:05.
  if (dev->playState.load() == 0 && rec) {
    const qint64 pos = base + static_cast<qint64>(dev->position.load());
    m_timeLinePos = pos;
    m_timeLine->setCurrentTime(pos);
  }
  // Runs once for each start, since startReplay and stopReplay reset the flag.
  if (!dev->pictureShown.load() && dev->playState.load() == 0) {
    dev->pictureShown.store(true);
    button("btn_play")->setChecked(true);
  }
}

void LocalVideoReplayWnd::paintEvent(QPaintEvent *e) {
  onUpdateSurface();
  QWidget::paintEvent(e);
}

void LocalVideoReplayWnd::timerEvent(QTimerEvent *e) {
  // Used once: the tree is expanded 400 ms after the page was made, and the timer is ended.
  if (e->timerId() == m_expandTimer) {
    m_tree->expandAll();
    killTimer(m_expandTimer);
    m_expandTimer = 0;
  } else if (e->timerId() == m_refreshTimer) {
    // Idle views are not drawn again (see refreshView); the time line
    // repaints itself when its time moves.
    if (!m_d3d) {
      for (QWidget *v : m_views) playbackui::refreshView(v);
      if (m_fullWnd)
        for (int i = 0; i < 4; ++i) playbackui::refreshView(m_fullWnd->getRender(i));
    }
    onUpdateSurface();
  }
}

// ---------------------------------------------------------------------------
// Capture and sound

void LocalVideoReplayWnd::onBtnCaptureClicked(bool) {
  if (m_currentDev) captureView(m_currentDev);
}

// Asks the device for a snapshot; the picture comes later, through the view's captured signal, to
// onCaptured.
void LocalVideoReplayWnd::captureView(PlayerDevicePtr dev) {
  if (!dev) return;
  const bool perChannel = perChannelCapture(*dev);
  QString name = dev->deviceName();
  // Channels are filed under their parent's name, each in its own folder: channel 2 of "Yard" goes
  // to "Yard/CH_03/" below the picture folder.
  if (perChannel && dev->parentDevice) name = dev->parentDevice->deviceName();
  const QString root = QString::fromStdString(Global::getInstance()->pictureFolder());
  const QString folder = capturefiles::captureFolder(root, name, perChannel, dev->channel);
  // The device folder is reached from the picture folder one name at a time:
  // a link in its place is told, and no picture is asked for behind it.
  SnapshotFailure failure = SnapshotFailure::WriteFailed;
  // Opened here to have it made, or refused, before a picture is asked for. The handle is closed
  // again at once; onCaptured opens the folder anew when it writes.
  if (!capturefiles::openCaptureFolder(root, folder, &failure).ok()) {
    if (failure == SnapshotFailure::NotWritable)
      showHint(tr("Hint"), capturefiles::captureFailedText("LocalVideoReplayWnd", failure));
    else
      showHint(tr("Hint"), tr("Failed to create file directory"));
    return;
  }
  const QString path = capturefiles::captureFilePath(folder, QDateTime::currentDateTime(), m_captureFormat);
  const QByteArray bytes = path.toUtf8();
  dev->capture(bytes.constData());
}

// Writes the picture that answers captureView and shows the result. It runs on the GUI thread
// through the queued connection; path is the name proposed earlier, which may have been taken
// since.
void LocalVideoReplayWnd::onCaptured(QString path, FrameBufferPtr frameData, int viewIndex) {
  if (!frameData) {
    // The view stopped before it had a picture for the snapshot.
    showHint(tr("Hint"), capturefiles::captureFailedText("LocalVideoReplayWnd", SnapshotFailure::NoPicture));
    return;
  }
  bool ok = false;
  SnapshotFailure failure = SnapshotFailure::WriteFailed;
  SavedFile saved;
  if (frameData && !path.isEmpty()) {
    // An earlier snapshot taken in the same second, or anything else at the
    // name by now, stays: the picture takes the next free name.
    // Into the device folder as reached from the picture folder (never
    // through a link put in its place since the ask).
    const QString root = QString::fromStdString(Global::getInstance()->pictureFolder());
    if (capturefiles::isRawCapture(path)) {
      ok = capturefiles::writeRawFile(path, frameData->data, frameData->used, &failure, &saved, root);
    } else {
      char *rgb = nullptr;
      const QImage image = frameData->toImage(&rgb, false);
      ok = capturefiles::writeImageFile(path, image, &failure, &saved, root);
      // The conversion buffer is freed after the write, because the image may still use its pixels
      // until then.
      if (rgb) CMemoryCtrl::getInstance()->freeMem(rgb);
    }
  }
  if (!ok) {
    showHint(tr("Hint"), capturefiles::captureFailedText("LocalVideoReplayWnd", failure));
    return;
  }
  // From here on the name really written counts; it differs from the one asked for when that was
  // taken.
  path = saved.path;
  m_lastCapture = path;
  if (!m_showCaptureResult) return;
  auto *dlg = new BatchPathDlg(this);
  // The dialog is not modal and nobody keeps a pointer to it, so it deletes itself on closing.
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  BatchPathInfo info;
  info.viewIndex = viewIndex;
  info.filePath = path;
  dlg->setPathList(0, {info});
  dlg->present();
}

// Checked means muted. Moving the slider also sets the volume through onVolumeChanged, so sound
// comes back at 100, not at the earlier level.
void LocalVideoReplayWnd::onBtnVolumeClicked(bool checked) {
  AudioPlayer::getInstance()->setVolumeEnable(!checked);
  m_volume->setValue(checked ? 0 : 100);
}

void LocalVideoReplayWnd::onVolumeChanged(int value) {
  // The slider's 0 to 100 becomes 0 to 1: 35 gives 0.35.
  AudioPlayer::getInstance()->setVolume(value * 0.01);
  QPushButton *vol = button("btn_volume");
  // The button follows the slider: it is checked at 0 and unchecked above. setChecked does not
  // emit clicked, so onBtnVolumeClicked does not run and push the slider to 100.
  if (vol->isChecked() && value != 0) vol->setChecked(false);
  else if (!vol->isChecked() && value == 0) vol->setChecked(true);
}

// The audio player reports a switch of the sound, so the button stays right when the change was
// made elsewhere.
void LocalVideoReplayWnd::onVolumeEnable(bool enable) { button("btn_volume")->setChecked(!enable); }
