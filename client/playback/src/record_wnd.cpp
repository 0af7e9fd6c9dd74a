// RecordWnd: construction, form, teardown, the event dispatch of the device
// answers, timers, the event filter of the speed list and the group menu.
#include "playback/record_wnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStandardItem>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstring>

#include "app/client_config.h"
#include "core/log_categories.h"
#include "core/module_signal_ctrl.h"
#include "function/data_acquision_ctrl.h"
#include "device/device_host.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "device/playback/orvalink_task.h"
#include "devicelist/device_tree.h"
#include "liveview/mouse_monitor.h"
#include "liveview/multiple_list_widget.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"
#include "playback/batch_path_dlg.h"
#include "playback/my_calendar.h"
#include "playback/time_line.h"
#include "playback/video_wnd.h"
#include "render/audio/audio_player.h"
#include "render/playback/video_widget.h"
#include "widgets/message_box.h"
#include "playback_ui.h"

namespace recordwnd {

// A speed is coded in one int: 0 is normal, a positive value multiplies and a negative one
// divides. So 4 gives "4X", -4 gives "1/4X", and both 0 and 1 give "1X". advanceBySpeed reads the
// same code.
QString speedText(int speed) {
  if (speed == 0) return QStringLiteral("1X");
  if (speed > 0) return QString("%1X").arg(speed);
  return QString("1/%1X").arg(-speed);
}

// Moves a playback time on by the real time that passed, scaled by the speed code. From 5000 with
// 1000 ms elapsed, speed 4 gives 9000, speed -4 gives 5250 and speed 0 gives 6000. The division is
// a whole-number one, so 3 ms at -4 add nothing.
qint64 advanceBySpeed(qint64 target, qint64 elapsedMs, int speed) {
  if (speed < 0) return target + elapsedMs / -speed;
  if (speed > 0) return target + elapsedMs * speed;
  return target + elapsedMs;
}

// Turns a text into one folder name. Characters that are reserved in paths, and control
// characters, become an underscore one for one, so "a/b:c" gives "a_b_c". The limit counts UTF-8
// bytes, not characters: a letter outside ASCII takes two bytes or more.
QString safeFolderName(const QString &text, int maxBytes) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const ushort u = c.unicode();
    const bool bad = u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                     c == '"' || c == '<' || c == '>' || c == '|';
    out.append(bad ? QChar('_') : c);
  }
  // The trim comes after the replacement, so a leading tab is already an underscore and stays,
  // while leading and trailing spaces go.
  out = out.trimmed();
  bool dotsOnly = true;
  for (const QChar c : out)
    if (c != '.') dotsOnly = false;
  // A name made of dots, such as "..", would lead to the folder itself or its parent instead of a
  // new one, and an empty name would add no folder at all.
  if (out.isEmpty() || dotsOnly) out = QStringLiteral("_");
  // Cut on a character boundary so the UTF-8 bytes stay within maxBytes.
  while (out.toUtf8().size() > maxBytes) out.chop(1);
  return out;
}

}  // namespace recordwnd

using namespace recordwnd;

namespace {

constexpr int kTypeCount = 11;
// The position in this table is the record type code, and the same number indexes a device's
// recordTypeSwitches. A name moved to another place would therefore switch another type: code 5
// has to stay "btn_vehicle_shape".
const char *const kTypeButtons[kTypeCount] = {
    "btn_ordinary",     "btn_move",          "btn_alarm",        "btn_out_of_bounds", "btn_area",         "btn_vehicle_shape",
    "btn_human_shape",  "btn_license_plate", "btn_human_face",   "btn_animal",        "btn_high_parabola"};


}  // namespace

// ---------------------------------------------------------------------------
// Construction and teardown

RecordWnd::RecordWnd(QWidget *parent) : QWidget(parent, Qt::WindowFlags()) {
  // Queued signals and slots copy their arguments by type name, so the types have to be registered
  // before the first such connection delivers anything.
  registerFrameBufferMetaType();
  qRegisterMetaType<ArchiveRecordPtr>("ArchiveRecordPtr");
  qRegisterMetaType<PlayerDevicePtr>("PlayerDevicePtr");
  m_d3d = DeviceHost::instance().renderWithDirect3D();

  // The window's device calls go through these function objects, which forward to the device
  // library, the Orvalink layer or the device entry itself. They are set before the form is built,
  // so nothing the form triggers can find them empty.
  m_sdk.wakeLowPower = [](const char *id) { return OL_WakeLowPowerDevice(id); };
  m_sdk.releaseLowPower = [](const char *id) { return OL_ReleaseLowPowerDevice(id); };
  m_sdk.startDownload = [](PlayerDevicePtr d, const char *s, const char *e, const char *p) {
    return OrvalinkImpl::getInstance()->startDownload(d, s, e, p);
  };
  m_sdk.stopDownload = [](PlayerDevicePtr d, OL_DOWNLOAD_CLOSED *closed) {
    return OrvalinkImpl::getInstance()->stopDownload(d, closed);
  };
  m_sdk.sendDiskCheck = [](PlayerDevicePtr d, quint32 *requestId) { return d->sendRequest3500(requestId); };
  m_sdk.askCapabilities = [](PlayerDevicePtr d) { return OL_SendCommand(d->id.c_str(), 1800, ""); };
  // Milliseconds of the wall clock. The value jumps when the system time is changed, so a
  // difference of two ticks can come out negative.
  m_tick = [] { return static_cast<qint64>(QDateTime::currentMSecsSinceEpoch()); };
  // exec() runs an event loop of its own: timers and device answers are handled while the question
  // is open. A caller has to expect that devices, views and the selection have changed by the time
  // it gets the answer.
  m_confirm = [this](const QString &text) {
    QNvrWebMessageBox box(this);
    box.setTitle(tr("Hint"));
    box.setCancelVisible(true);
    box.setText(text);
    return box.exec() == QDialog::Accepted;
  };

  // The style sheet of the application folder; a missing file leaves the
  // window unstyled.
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  QFile css(QDir(QCoreApplication::applicationDirPath()).filePath("replay.css"));
  QString sheet;
  if (css.open(QIODevice::ReadOnly)) sheet = QString::fromUtf8(css.readAll());
  setStyleSheet(sheet);
  setObjectName("RecordWnd");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(240, 240, 240)));
  setPalette(pal);
  // The signal is looked up by name because a plain QApplication has none called showUp, and a
  // text-based connect to a missing signal fails with a warning.
  if (qApp && qApp->metaObject()->indexOfSignal("showUp()") >= 0)
    connect(qApp, SIGNAL(showUp()), this, SLOT(showUp()));

  m_downloadStartTimer = new QTimer(this);
  m_downloadStartTimer->setSingleShot(true);
  connect(m_downloadStartTimer, &QTimer::timeout, this, &RecordWnd::onStartDownloadTimeout);
  m_recordWatchTimer = new QTimer(this);
  connect(m_recordWatchTimer, &QTimer::timeout, this, &RecordWnd::checkReplayRecordings);

  // Creates m_deviceTree, the receiver of the connections that follow, so it has to run before
  // them.
  buildForm();
  show();
  connect(this, SIGNAL(sigDevDataChange()), m_deviceTree, SLOT(onDataChange()));
  connect(this, SIGNAL(sigDevDataChange(PlayerDevicePtr, PlayerDevicePtr)), m_deviceTree,
          SLOT(onUpdateItem(PlayerDevicePtr, PlayerDevicePtr)));
  // Queued, so the tree changes its row from the event loop, after the code that emitted the
  // signal has returned.
  connect(this, SIGNAL(sigDevSNChange(QString, PlayerDevicePtr)), m_deviceTree,
          SLOT(onUpdateItemSN(QString, PlayerDevicePtr)), Qt::QueuedConnection);
  connect(this, SIGNAL(sigDevStatusChange()), m_deviceTree, SLOT(onStatusChange()));
  // A status is shown when it arrives, which may be after its entry left the
  // registry (a deleted device reports its release on the way out): only an
  // entry the registry still holds gets a row, else the deleted device came
  // back as a row without its channels.
  connect(
      this, qOverload<PlayerDevicePtr>(&RecordWnd::sigDevStatusChange), m_deviceTree,
      [tree = m_deviceTree](PlayerDevicePtr dev) {
        // Comparing the pointers, not just the ID, also turns away an old entry whose ID has since
        // been given to a new one.
        if (dev && Global::getInstance()->findDevice(dev->id.c_str(), isCloudPlayerDevicePtr(dev)) == dev)
          tree->onUpdateItem(dev);
      },
      Qt::QueuedConnection);
  connect(this, SIGNAL(removeDev(PlayerDevicePtr)), m_deviceTree, SLOT(onRemoveItem(PlayerDevicePtr)));
  connect(this, &RecordWnd::addTreeGroupSignal, m_deviceTree, &DeviceTree::onAddGroupItem);
  connect(this, &RecordWnd::delTreeGroupSignal, m_deviceTree, &DeviceTree::onDelGroupItem);

  Global::getInstance()->init();
  // The registry learns of the window after the tree's slots are connected; a notification sent
  // earlier would be emitted with no one listening.
  Global::getInstance()->setRecordWnd(this);
  OrvalinkImpl::getInstance()->init();
  // 40 ms make 25 refreshes a second. The ID is kept so that timerEvent can tell this timer from
  // the query timers and shutdown can stop it.
  m_refreshTimerId = startTimer(40, Qt::CoarseTimer);

  m_msgBox = new QNvrWebMessageBox(this);
  m_msgBox->setObjectName("record_msg_box");
  m_msgBox->setCancelVisible(false);
  m_msgBox->hide();
  m_batchPathDlg = new BatchPathDlg(this);
  initGroupMenu();
  setIdleMonitor(MouseMonitor::getInstance());
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalLowPowerDeviceSleep, this,
          &RecordWnd::slotLowPowerDeviceSleep);
  // Fills the tree for the first time: entries the registry took in before it knew this window
  // were not announced here.
  m_deviceTree->onDataChange();
}

// Changes the monitor whose idle messages this window shows. The former one is disconnected first,
// as otherwise its messages would still arrive beside those of the new one. Null just disconnects
// and leaves the view services as they are.
void RecordWnd::setIdleMonitor(MouseMonitor *monitor) {
  if (m_idleMonitor) disconnect(m_idleMonitor, nullptr, this, nullptr);
  m_idleMonitor = monitor;
  if (!monitor) return;
  connect(monitor, &MouseMonitor::sigShowMessage, this, &RecordWnd::onShowMouseMonitorMessage, Qt::UniqueConnection);
  connect(monitor, &MouseMonitor::sigClearMessage, this, &RecordWnd::onClearMonitorMessage, Qt::UniqueConnection);
  // The views register with the monitor this window hears (they reach it
  // through the playback view services); a monitor that is gone takes
  // nothing.
  QPointer<MouseMonitor> target(monitor);
  ClientPlaybackViewServices::builtIn()->setIdleMonitor(
      [target](QWidget *view, int msec) {
        if (target) target->startMonitor(view, msec);
      },
      [target](QWidget *view, bool all) {
        if (target) target->stopMonitor(view, all);
      });
}

RecordWnd::~RecordWnd() {
  // The registry must never post to a window that is gone, and no entry may
  // keep a pointer to one of its views.
  auto g = Global::getInstance();
  // Tested because shutdown may have taken the window out of the registry already, and another
  // window may be registered by now; that one must stay.
  if (g->recordWnd() == this) g->setRecordWnd(nullptr);
  for (int i = 0; i < 4; ++i)
    if (PlayerDevicePtr d = viewDevice(i)) detachViews(d);
  for (bool cloud : {false, true})
    for (const auto &kv : g->getDevices(cloud)) {
      if (!kv.second) continue;
      detachViews(kv.second);
      // The channels are walked as well, since a view can be bound to a channel's entry while the
      // entry of its device has no view.
      for (const auto &ch : kv.second->getChannels())
        if (ch.second) detachViews(ch.second);
    }
}

// Builds the left column, the hidden query panel and the right column, in that order. The object
// names are more than labels: button() and the type filter functions find their controls by them,
// as does the style sheet if it names them, so a renamed control is no longer found. Initial
// values are mostly set before the signals are connected, so that filling in the form does not run
// the handlers.
void RecordWnd::buildForm() {
  setContentsMargins(0, 0, 0, 0);
  setMinimumSize(640, 480);
  auto *main = new QHBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(2);

  // Left column: calendar, tree filter, device tree, download form.
  m_leftPanel = new QWidget(this);
  m_leftPanel->setObjectName("m_leftPanel");
  auto *grid = new QGridLayout(m_leftPanel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(1);
  m_calendar = new MyCalendar(m_leftPanel);
  m_calendar->setObjectName("remote_calendar");
  m_calendar->setGridVisible(true);
  m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  m_calendar->setMinimumDate(QDate(1900, 1, 1));
  // 30-pixel cells: a day name longer than one letter is cut to "...".
  m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  BasicConfig basic{};
  // Zero means the item was read. Language 1 selects British English and 2 Turkish; with another
  // value, or after a failed read, the calendar keeps its default locale. Setting a locale also
  // moves the first day of the week, through the calendar's changeEvent.
  const bool haveBasic = getConfigItem(3, &basic) == 0;
  if (haveBasic && basic.language == 1) m_calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
  if (haveBasic && basic.language == 2) m_calendar->setLocale(QLocale(QLocale::Turkish));
  // A locale whose week starts on another day moves the days under the
  // calendar's highlight, which stays on its old cell (the day before or
  // after): selecting the day again puts the highlight back on it.
  m_calendar->setSelectedDate(m_calendar->selectedDate());
  grid->addWidget(m_calendar, 0, 0, 1, 2);
  m_filterEdit = new QLineEdit(m_leftPanel);
  m_filterEdit->setObjectName("txt_filter");
  m_filterEdit->setPlaceholderText(tr("Search device"));
  grid->addWidget(m_filterEdit, 1, 0);
  auto *btnFilter = new QPushButton(m_leftPanel);
  btnFilter->setObjectName("btn_filter");
  btnFilter->hide();
  grid->addWidget(btnFilter, 1, 1);
  m_deviceTree = new DeviceTree(this, true);
  m_deviceTree->setObjectName("m_deviceTree");
  m_deviceTree->header()->hide();
  grid->addWidget(m_deviceTree, 2, 0, 1, 2);

  auto *dl = new QWidget(m_leftPanel);
  auto *dlLayout = new QVBoxLayout(dl);
  dlLayout->setContentsMargins(4, 4, 4, 4);
  auto *form = new QFormLayout;
  form->setSpacing(5);
  // The column is narrow: each label stands above its field.
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  m_lblBackupDevice = new QLabel(dl);
  m_lblBackupDevice->setObjectName("m_lblBackupDevice");
  m_dteDownloadStart = new QDateTimeEdit(dl);
  m_dteDownloadStart->setObjectName("m_dteDownloadStart");
  m_dteDownloadStart->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
  // The range starts as the last five minutes: at 14:00:00 it runs from 13:55:00 to 14:00:00. Both
  // values are set before dateTimeChanged is connected, so they do not count as chosen by the
  // user.
  m_dteDownloadStart->setDateTime(QDateTime::currentDateTime().addSecs(-300));
  m_dteDownloadEnd = new QDateTimeEdit(dl);
  m_dteDownloadEnd->setObjectName("m_dteDownloadEnd");
  m_dteDownloadEnd->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
  m_dteDownloadEnd->setDateTime(QDateTime::currentDateTime());
  // A range the user set is never replaced by the pre-filled one.
  for (QDateTimeEdit *e : {m_dteDownloadStart, m_dteDownloadEnd})
    connect(e, &QDateTimeEdit::dateTimeChanged, this, [this] {
      // dateTimeChanged fires for changes made in code too. Code that pre-fills the range has to
      // hold m_prefillingRange true around its setDateTime calls, or its own values would be taken
      // for the user's.
      if (!m_prefillingRange) m_downloadRangeChosen = true;
    });
  m_lblDownloadProgress = new QLabel(dl);
  m_lblDownloadProgress->setObjectName("m_lblDownloadProgress");
  form->addRow(tr("Record Backup"), m_lblBackupDevice);
  form->addRow(tr("Start Time"), m_dteDownloadStart);
  form->addRow(tr("End Time"), m_dteDownloadEnd);
  form->addRow(tr("Download Progress:"), m_lblDownloadProgress);
  dlLayout->addLayout(form);
  // One button a row, so that their texts fit the narrow column.
  auto *dlButtons = new QGridLayout;
  dlButtons->setSpacing(4);
  int dlIndex = 0;
  // Puts each button in the next row of the single column; the order of the calls below is the
  // order on the screen.
  auto addDl = [&](const char *name, const QString &text) {
    auto *b = new QPushButton(text, dl);
    b->setObjectName(name);
    b->setToolTip(text);
    dlButtons->addWidget(b, dlIndex, 0);
    ++dlIndex;
    return b;
  };
  QPushButton *start = addDl("btn_Start_Download", tr("Start Download"));
  QPushButton *end = addDl("btn_End_Download", tr("End Download"));
  QPushButton *open = addDl("btn_Open_Download", tr("Open Download"));
  dlLayout->addLayout(dlButtons);
  grid->addWidget(dl, 3, 0, 1, 2);
  connect(start, &QPushButton::clicked, this, &RecordWnd::onBtnStartDownloadClicked);
  connect(end, &QPushButton::clicked, this, &RecordWnd::onBtnEndDownoadClicked);
  connect(open, &QPushButton::clicked, this, &RecordWnd::onBtnOpenDownoadClicked);
  connect(m_filterEdit, &QLineEdit::textChanged, this, &RecordWnd::onTxtFilterChanged);
  connect(m_calendar, &QCalendarWidget::clicked, this, &RecordWnd::onCalendarClicked);
  connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &RecordWnd::onCalendarCurrentPageChanged);

  // The hidden query panel and filters.
  auto *query = new QWidget(this);
  auto *ql = new QVBoxLayout(query);
  ql->setContentsMargins(0, 0, 0, 0);
  auto *qf = new QFormLayout;
  m_lblCurrentDevice = new QLabel(query);
  m_lblCurrentDevice->setObjectName("m_lblCurrentDevice");
  qf->addRow(tr("Current Device:"), m_lblCurrentDevice);
  ql->addLayout(qf);
  auto *btnQuery = new QPushButton(tr("Inquire"), query);
  btnQuery->setObjectName("btn_query");
  ql->addWidget(btnQuery);
  ql->addStretch(4);
  query->hide();
  connect(btnQuery, &QPushButton::clicked, this, &RecordWnd::onBtnQueryClicked);
  m_cbxSource = new QComboBox(this);
  m_cbxSource->addItem(tr("Front end video"), 1);
  m_cbxRecordType = new QComboBox(this);
  m_cbxRecordType->addItems({tr("All"), tr("Timed video"), tr("IO alarm"), tr("Motion Detection")});
  m_cbxMediaType = new QComboBox(this);
  m_cbxMediaType->addItem(tr("Audio and video"), "AUDIOVIDEO");
  m_cbxMediaType->addItem(tr("Video"), "VIDEO");
  m_cbxStream = new QComboBox(this);
  m_cbxStream->addItems({tr("All"), tr("Main stream"), tr("Sub-stream")});
  // These boxes are children of the window but in no layout. Without the hide they would appear at
  // its top left corner, over the calendar, as soon as the window is shown.
  for (QComboBox *c : {m_cbxSource, m_cbxRecordType, m_cbxMediaType, m_cbxStream}) c->hide();
  connect(m_cbxSource, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RecordWnd::onCbxSourceIndexChanged);
  main->addWidget(m_leftPanel, 0);

  // Right column: views, control bar, time line, record types.
  m_rightLayout = new QVBoxLayout;
  m_rightLayout->setContentsMargins(0, 0, 0, 0);
  m_rightLayout->setSpacing(2);
  auto *videoWnd = new VideoWnd(this, 1, 4);
  videoWnd->setObjectName("m_videoWnd");
  m_videoArea = videoWnd;
  for (int i = 0; i < 4; ++i) {
    m_views[i] = videoWnd->getRender(i);
    // A missing render leaves a null in m_views, which is why users of the array test the pointer
    // first.
    if (!m_views[i]) continue;
    m_views[i]->setObjectName(QString("record_view_%1").arg(i));
    // A right click in a view opens its menu (the views ask for a custom one).
    connect(m_views[i], &QWidget::customContextMenuRequested, this, &RecordWnd::onRenderCustomContextMenuRequested);
  }
  // The first view starts as the selected one; stopAllReplay goes back to the same state.
  videoWnd->setRenderChecked(0, true);
  m_rightLayout->addWidget(m_videoArea, 20);

  m_controlBar = new QWidget(this);
  m_controlBar->setObjectName("m_controlBar");
  m_controlBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *bar = new QHBoxLayout(m_controlBar);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addStretch(0);
  auto addButton = [&](const char *name, const QString &tip, bool checkable, const QString &text) {
    return playbackui::addBarButton(bar, m_controlBar, name, tip, checkable, text);
  };
  QPushButton *play = addButton("btn_play", tr("Play"), true, tr("Play"));
  QPushButton *skip = addButton("btn_frame_skip", tr("Frame skip"), false, tr("Frame skip"));
  QPushButton *stop = addButton("btn_stop", tr("Stop"), false, tr("Stop"));
  QPushButton *prev = addButton("btn_prev", tr("Previous"), false, tr("Previous"));
  QPushButton *next = addButton("btn_next", tr("Next"), false, tr("Next"));
  QPushButton *cap = addButton("btn_capture", tr("Capture"), false, tr("Capture"));
  QPushButton *rec = addButton("btn_manual_record", tr("Record"), false, tr("Record"));
  QPushButton *full = addButton("btn_full_screen", tr("Full screen"), false, tr("Full screen"));
  m_btnMultiple = addButton("btn_multiple", tr("multiple"), false, "1X");
  m_btnMultiple->installEventFilter(this);
  // The filter sits on the whole application so that a press anywhere can close the open speed
  // list. A press on the speed button thus reaches eventFilter twice, once through the application
  // and once through the button; the second time the list is no longer hidden, so it is not opened
  // again.
  qApp->installEventFilter(this);
  m_speedList = new MultipleListWidget(this, m_d3d);
  m_speedList->setObjectName("m_speedList");
  m_speedList->hide();
  connect(m_speedList, &MultipleListWidget::signalMultipleItemClicked, this, &RecordWnd::slotMultipleItemClicked);
  bar->addStretch(0);
  QPushButton *vol = addButton("btn_volume", tr("Volume"), true, tr("Volume"));
  m_volume = new QSlider(Qt::Horizontal, m_controlBar);
  m_volume->setObjectName("sld_volume");
  m_volume->setRange(0, 100);
  // Set before valueChanged is connected, so the start value does not run onVolumeChanged.
  m_volume->setValue(100);
  m_volume->setFixedWidth(100);
  bar->addWidget(m_volume);
  m_synBox = new QCheckBox(tr("synchronous replay"), m_controlBar);
  m_synBox->setObjectName("checkBox_syn");
  // The configured value is the starting state. The box is later followed through clicked, which
  // user clicks send and setChecked does not.
  m_synBox->setChecked(ClientConfig::getInstance()->isSynchronousReplay());
  bar->addWidget(m_synBox);
  m_synchronous = m_synBox->isChecked();
  // Hidden but still built and connected, so lookups by name find these buttons.
  skip->hide();
  prev->hide();
  next->hide();
  rec->setEnabled(false);
  connect(play, &QPushButton::clicked, this, &RecordWnd::onBtnPlayClicked);
  // Follows toggled, not clicked, so the text is also right when code checks or unchecks the
  // button.
  connect(play, &QPushButton::toggled, play, [play](bool on) { play->setText(on ? tr("Pause") : tr("Play")); });
  connect(skip, &QPushButton::clicked, this, &RecordWnd::onBtnFrameSkipClicked);
  connect(stop, &QPushButton::clicked, this, &RecordWnd::onBtnStopClicked);
  connect(prev, &QPushButton::clicked, this, &RecordWnd::onBtnPrevClicked);
  connect(next, &QPushButton::clicked, this, &RecordWnd::onBtnNextClicked);
  connect(cap, &QPushButton::clicked, this, &RecordWnd::onBtnCaptureClicked);
  connect(rec, &QPushButton::clicked, this, &RecordWnd::onBtnManualRecordClicked);
  connect(full, &QPushButton::clicked, this, &RecordWnd::onBtnFullScreenClicked);
  connect(vol, &QPushButton::clicked, this, &RecordWnd::onBtnVolumeClicked);
  connect(m_volume, &QSlider::valueChanged, this, &RecordWnd::onVolumeChanged);
  connect(m_synBox, &QCheckBox::clicked, this, &RecordWnd::slotSynchronousCheckBoxClicked);
  m_rightLayout->addWidget(m_controlBar, 2);

  m_timeLine = new TimeLine(this);
  m_timeLine->setObjectName("m_timeLine");
  // The cursor must stand out on every record colour, the red of alarm
  // recordings included: a dark cursor instead of a red one.
  m_timeLine->setCursorColor(0x202020);
  m_timeLine->setMinimumHeight(56);
  m_rightLayout->addWidget(m_timeLine, 2);

  m_recordTypeBar = new QWidget(this);
  m_recordTypeBar->setObjectName("m_recordTypeBar");
  auto *types = new QHBoxLayout(m_recordTypeBar);
  types->setContentsMargins(4, 0, 4, 0);
  struct TypeEntry {
    int code;
    QString label;
  };
  // The code picks the object name from kTypeButtons, not the position in this list: the fourth
  // entry has code 5 and becomes "btn_vehicle_shape". Codes 3 and 4 get no button here, so a
  // lookup of their names returns null and the copy functions pass over them.
  const TypeEntry entries[] = {{0, tr("Ordinary")},      {1, tr("Move")},           {2, tr("Alarm")},
                               {5, tr("Vehicle shape")}, {6, tr("Human shape")},    {7, tr("License plate")},
                               {8, tr("Human face")},    {9, tr("animal")},         {10, tr("high altitude parabola")}};
  QFont labelFont = font();
  labelFont.setPointSize(12);
  const int count = static_cast<int>(sizeof entries / sizeof entries[0]);
  for (int i = 0; i < count; ++i) {
    auto *b = new QPushButton(m_recordTypeBar);
    b->setObjectName(kTypeButtons[entries[i].code]);
    b->setCheckable(true);
    b->setChecked(true);
    b->setFixedSize(16, 16);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet("QPushButton{border:1px solid #666;background:white;}QPushButton:checked{background:#2a7ae2;}");
    auto *l = new QLabel(entries[i].label, m_recordTypeBar);
    l->setFont(labelFont);
    types->addWidget(b);
    types->addWidget(l);
    // The gaps between the types share the spare width equally with 1 each, while the 40 after the
    // last one takes most of it and keeps the row to the left.
    types->addStretch(i + 1 == count ? 40 : 1);
    const int code = entries[i].code;
    // The code is captured by value, because the loop variable is gone when a click arrives. It is
    // clicked and not toggled that is connected, so copyTypeFilterToButtons can set the buttons
    // without filtering the views again.
    connect(b, &QPushButton::clicked, this, [this, code](bool on) { applyTypeFilterToViews(code, on); });
  }
  m_rightLayout->addWidget(m_recordTypeBar, 1);
  main->addLayout(m_rightLayout, 1);

  connect(m_deviceTree, &QTreeView::clicked, this, &RecordWnd::onDeviceItemClicked);
  connect(m_timeLine, &TimeLine::recordSelected, this, &RecordWnd::onTimeLineRecordSelected);
  connect(m_timeLine, &TimeLine::timestampOverAllRecord, this, &RecordWnd::onTimestampOverAllRecord);
  connect(AudioPlayer::getInstance(), &AudioPlayer::volumeEnable, this, &RecordWnd::onVolumeEnable);
  QScreen *screen = QGuiApplication::primaryScreen();
  // Without a screen the width counts as 1920, which gives the narrow column.
  applyScreenSizes(screen ? screen->geometry().width() : 1920);
  // These two run last, once the control bar and the download buttons they deal with exist.
  onUpdatePlayButtons();
  setDownloadControlsEnabled(false);
}

// Screens of 2560 pixels or more get doubled sizes. The column has to hold seven cells: 7 x 30 =
// 210 fits in 230, and 7 x 60 = 420 fits in 460, so cell and column widths have to change
// together. The panel and the calendar must exist, which holds once buildForm has made them.
void RecordWnd::applyScreenSizes(int screenWidth) {
  const bool wide = screenWidth >= 2560;
  m_leftPanel->setFixedWidth(wide ? 460 : 230);
  m_calendar->setCellSize(wide ? 60 : 30, wide ? 60 : 30);
}

// Needs the tree, so it runs after buildForm. Cloud sort goes straight to the tree, while the
// other two sorts arrive at this window's slots first, and the tree listens to the window's own
// MenuAscOrder and MenuDesOrder signals.
void RecordWnd::initGroupMenu() {
  if (!m_deviceTree) return;
  m_deviceTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_deviceTree, &QWidget::customContextMenuRequested, this, &RecordWnd::onGroupMenu);
  m_groupMenu = new QMenu(this);
  m_actAscOrder = new QAction(tr("Ascending sort"), this);
  m_actDesOrder = new QAction(tr("Descending sort"), this);
  m_actCloudOrder = new QAction(tr("Cloud sort"), this);
  m_groupMenu->addAction(m_actCloudOrder);
  m_groupMenu->addAction(m_actAscOrder);
  m_groupMenu->addAction(m_actDesOrder);
  connect(m_actCloudOrder, &QAction::triggered, m_deviceTree, &DeviceTree::onMenuCloudOrder);
  connect(m_actAscOrder, &QAction::triggered, this, &RecordWnd::onMenuAscOrder);
  connect(m_actDesOrder, &QAction::triggered, this, &RecordWnd::onMenuDesOrder);
  connect(this, &RecordWnd::MenuAscOrder, m_deviceTree, &DeviceTree::onGroupAscOrder);
  connect(this, &RecordWnd::MenuDesOrder, m_deviceTree, &DeviceTree::onGroupDesOrder);
}

// Opens the sort menu on rows that carry a kind under role 260. No value or 0 opens nothing, 2
// offers the cloud sort as well, and other values offer the ascending and descending sorts alone.
// The row under the mouse becomes the current one even when no menu follows, and a click on empty
// space clears the current row.
void RecordWnd::onGroupMenu(const QPoint &pos) {
  if (!m_groupMenu || !m_deviceTree) return;
  const QModelIndex index = m_deviceTree->indexAt(pos);
  m_deviceTree->setCurrentIndex(index);
  // The view works on a proxy model, so its index has to be translated before the item's data can
  // be read.
  QStandardItem *item = m_deviceTree->itemFromProxyIndex(index);
  if (!item) return;
  const QVariant kind = item->data(260);
  if (!kind.isValid() || kind.toInt() == 0) return;
  m_actCloudOrder->setVisible(kind.toInt() == 2);
  m_groupMenu->popup(QCursor::pos());
}

void RecordWnd::onTxtFilterChanged(const QString &text) { m_deviceTree->setFilterText(text); }

// Brings the window back to its empty state: no device in the views, first view selected, no
// marks, no records, no speed and no download. The views are stopped while the renders still know
// their devices, and the selection is cleared after that.
void RecordWnd::stopAllReplay() {
  m_viewQueryDevices.clear();
  DataAcquisionCtrl::getInstance()->setReplayMultiplier(0);
  for (int i = 0; i < 4; ++i) {
    // The local pointer is taken once and used for both calls, since the view may no longer name
    // the device after stopReplay.
    if (PlayerDevicePtr d = viewDevice(i)) {
      stopReplay(d);
      d->clearDayRecords();
    }
  }
  if (auto *vw = qobject_cast<VideoWnd *>(m_videoArea)) {
    vw->resetRenders();
    for (int i = 0; i < 4; ++i) vw->setRenderChecked(i, i == 0);
  }
  // Sound is stopped for the view that was selected, so this has to come before m_curViewIndex
  // goes back to 0.
  AudioPlayer::getInstance()->stopPlay(m_curViewIndex);
  m_timeLine->setCurrentTime(0);
  m_timeLine->clearRecords();
  m_calendar->setRecordMarks(std::string(), std::string());
  m_curViewIndex = 0;
  // Reset before the calls that refresh the speed, play and download controls, which would
  // otherwise show the state of the device just stopped.
  m_curDevice.reset();
  refreshSpeedWidgets();
  m_curDevId.clear();
  m_deviceTree->selectDevice(nullptr);
  onUpdatePlayButtons();
  onBtnEndDownoadClicked(true);
  showDownloadControlsFor(m_curDevice);
  m_selectedTime = 0;
  m_seeks.clear();
  repaint();
}

// Ends the window's work for good. The flag is set first: it makes a second call return at once
// and lets customEvent drop the device answers that are still in the queue while the rest is taken
// down.
void RecordWnd::shutdown() {
  if (m_shutDown) return;
  m_shutDown = true;
  if (m_refreshTimerId) killTimer(m_refreshTimerId);
  m_refreshTimerId = 0;
  onBtnEndDownoadClicked(true);
  if (Global::getInstance()->recordWnd() == this) Global::getInstance()->setRecordWnd(nullptr);
  close();
}

// An ignored close event leaves the window in place, so it does not vanish from its page when
// something asks it to close.
void RecordWnd::closeEvent(QCloseEvent *e) { e->ignore(); }

void RecordWnd::resizeEvent(QResizeEvent *e) {
  // The native window handle is null until the window has been created on screen; until then the
  // primary screen decides. Asking on each resize lets the column follow the screen the window is
  // on.
  QScreen *s = window() && window()->windowHandle() ? window()->windowHandle()->screen()
                                                    : QGuiApplication::primaryScreen();
  applyScreenSizes(s ? s->geometry().width() : 1920);
  QWidget::resizeEvent(e);
}

// The waiting files are presented from the event loop, when this show event is over, and not in
// the middle of it.
void RecordWnd::showEvent(QShowEvent *e) {
  if (auto *vw = qobject_cast<VideoWnd *>(m_videoArea)) vw->refreshRenders();
  // The files of recordings that ended while the page was not shown.
  if (m_recordedWaiting) QTimer::singleShot(0, this, [this] { presentRecordedFiles(); });
  QWidget::showEvent(e);
}

void RecordWnd::showUp() {
  activateWindow();
  raise();
}

// ---------------------------------------------------------------------------
// The registry's notifications

void RecordWnd::devDataChange(PlayerDevicePtr oldDev, PlayerDevicePtr dev) { emit sigDevDataChange(oldDev, dev); }
// These functions just emit. The tree's slots do the work, and when a call comes from another
// thread Qt queues it to the thread the tree lives in, so the caller never touches a widget
// itself.
void RecordWnd::devDataChange() { emit sigDevDataChange(); }
void RecordWnd::devStatusChange(PlayerDevicePtr dev) { emit sigDevStatusChange(dev); }
void RecordWnd::devStatusChange() { emit sigDevStatusChange(); }
void RecordWnd::devSNChange(const QString &oldDevSN, PlayerDevicePtr dev) { emit sigDevSNChange(oldDevSN, dev); }
void RecordWnd::addTreeGroup(const QString &name, int seq, bool isCloud) { emit addTreeGroupSignal(name, seq, isCloud); }
void RecordWnd::delTreeGroup(const QString &name, bool isCloud) { emit delTreeGroupSignal(name, isCloud); }
// The same signal as addTreeGroup, for callers with a C string: the name is read as UTF-8 and null
// becomes an empty name.
void RecordWnd::addGroup(const char *name, int seq, bool isCloud) {
  emit addTreeGroupSignal(QString::fromUtf8(name ? name : ""), seq, isCloud);
}

// Takes an entry out of the views and the tree. The replay is stopped first and the tree is told
// last. The calendar and time line are emptied when the entry is the selected one, but the
// selection itself stays; deviceRemoved is what resets it. The result is 0 in all cases, null
// included.
int RecordWnd::removeDevice(PlayerDevicePtr dev) {
  if (!dev) return 0;
  dev->setChannelName(QString());
  if (isShownInView(dev)) {
    dev->setPlaySpeed(0);
    stopReplay(dev);
    onUpdatePlayButtons();
  }
  if (dev == m_curDevice) {
    m_timeLine->clearRecords();
    m_timeLine->setCurrentTime(0);
    m_calendar->setRecordMarks(std::string(), std::string());
  }
  m_seeks.erase(dev->id);
  emit removeDev(dev);
  return 0;
}

// Removes what the window still holds of a deleted device and its channels: download, searches,
// timers, wake-ups, seeks, views, selection and labels. A new member that stores a device ID or
// entry needs its own step here, or a late answer could be matched to a deleted device. An empty
// ID is refused, since its channel prefix would be just "-CH-".
void RecordWnd::deviceRemoved(const std::string &devId, bool cloud) {
  if (devId.empty()) return;
  const std::string channelPrefix = devId + "-CH-";
  // An ID of the device or one of its channels; the other side's entry of
  // the same ID (a LAN camera and a cloud camera may share one) is not it.
  auto isOf = [&](const std::string &id) {
    // For the device "A1" the IDs "A1" and "A1-CH-2" match while "A12" does not, because the
    // prefix includes "-CH-".
    if (id != devId && id.compare(0, channelPrefix.size(), channelPrefix) != 0) return false;
    PlayerDevicePtr e = entryOf(id);
    // An ID the registry no longer knows counts as a match: with its entry gone there is nothing
    // left to tell the side by.
    return !e || isCloudPlayerDevicePtr(e) == cloud;
  };
  // The same test for an entry in hand. It reads the side from the entry itself, so it still works
  // after the registry has let go of it.
  auto entryIsOf = [&](const PlayerDevicePtr &d) {
    return d && isCloudPlayerDevicePtr(d) == cloud &&
           (d->id == devId || d->id.compare(0, channelPrefix.size(), channelPrefix) == 0);
  };

  // The download writes no further, and no later answer finishes it.
  if (entryIsOf(m_downloadDevice)) {
    qCInfo(lcPlayback) << "download of" << m_downloadDevice->id.c_str() << "stopped: the device was deleted";
    endDownload(DownloadEnd::Stopped, QStringLiteral("device deleted"));
    m_downloadDevId.clear();
    showHint(tr("Hint"), tr("The device was deleted, its video download has stopped."));
  } else if (!m_downloadDevice && !m_downloadDevId.empty() && isOf(m_downloadDevId)) {
    // Just the ID is left and no entry is being downloaded, so there is nothing to stop and no
    // hint to show.
    m_downloadDevId.clear();
  }

  // Searches out and waiting: an answer still coming is no one's.
  for (auto it = m_searchesOut.begin(); it != m_searchesOut.end();)
    it = isOf(it.key().toStdString()) ? m_searchesOut.erase(it) : std::next(it);
  // The key is an ID, a space and a further part. Cutting at the last space turns "A1 X" into
  // "A1"; a key without a space is taken whole. The key is copied first because the erase destroys
  // the original.
  for (auto it = m_monthSearchesOut.begin(); it != m_monthSearchesOut.end();) {
    const std::string key = it.key().toStdString();
    const size_t space = key.rfind(' ');
    it = isOf(space == std::string::npos ? key : key.substr(0, space)) ? m_monthSearchesOut.erase(it) : std::next(it);
  }
  for (auto it = m_cloudMonthAsks.begin(); it != m_cloudMonthAsks.end();)
    it = isOf(it->devId) ? m_cloudMonthAsks.erase(it) : std::next(it);
  for (auto it = m_diskChecks.begin(); it != m_diskChecks.end();)
    it = isOf(it.key().toStdString()) ? m_diskChecks.erase(it) : std::next(it);
  for (auto it = m_queryRecordTimers.begin(); it != m_queryRecordTimers.end();) {
    if (isOf(it.value())) {
      // The timer has to be stopped along with its entry: timerEvent finds the device through this
      // map, and a timer that is no longer in it would go on firing with nothing to end it.
      killTimer(it.key());
      it = m_queryRecordTimers.erase(it);
    } else {
      ++it;
    }
  }
  m_pendingQueries.erase(std::remove_if(m_pendingQueries.begin(), m_pendingQueries.end(), isOf),
                         m_pendingQueries.end());
  for (auto it = m_wakePolls.begin(); it != m_wakePolls.end();) {
    if (isOf(it->first)) {
      // The poll object may be gone already, so it is tested before the delete; the map entry goes
      // in either case.
      if (it->second) delete it->second.data();
      it = m_wakePolls.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_cameraWakes.begin(); it != m_cameraWakes.end();)
    it = isOf(it->first) ? m_cameraWakes.erase(it) : std::next(it);
  // A woken battery device is not released later under its ID: a device
  // added again with that ID is not this one.
  m_wokenDevices.erase(std::remove_if(m_wokenDevices.begin(), m_wokenDevices.end(), isOf), m_wokenDevices.end());
  for (auto it = m_seeks.begin(); it != m_seeks.end();) it = isOf(it->first) ? m_seeks.erase(it) : std::next(it);
  for (auto it = m_replayFailures.begin(); it != m_replayFailures.end();)
    it = isOf(it.key().toStdString()) ? m_replayFailures.erase(it) : std::next(it);

  // Views still bound to an entry of it (the registry's release stops those it
  // knows of) let go of it.
  for (int v = 0; v < 4; ++v)
    if (PlayerDevicePtr d = viewDevice(v); entryIsOf(d)) stopReplay(d);

  // The selected device: the calendar, the time line and the download
  // controls no longer show it.
  const bool current = entryIsOf(m_curDevice) || (!m_curDevice && !m_curDevId.empty() && isOf(m_curDevId));
  // The selection belongs to the deleted device if its entry matches or, when no entry is held, if
  // the remembered ID does. It is cleared before the label, the download controls and the play
  // buttons are refreshed, so that they see no device.
  if (current) {
    m_curDevice.reset();
    m_curDevId.clear();
    m_deviceTree->selectDevice(nullptr);
    m_timeLine->clearRecords();
    m_timeLine->setCurrentTime(0);
    m_calendar->setRecordMarks(std::string(), std::string());
    setDeviceLabel(nullptr);
    setDownloadControlsEnabled(false);
    // Another device's download still running can still be ended.
    if (m_downloadDevice)
      if (QPushButton *b = button("btn_End_Download")) b->setEnabled(true);
    onUpdatePlayButtons();
  }
  if (entryIsOf(m_menuDevice)) m_menuDevice.reset();
  // The backup label and the download's status line ("Download
  // finished...100%", or how the stopped download ended) name the last
  // download's device until another one.
  auto namesIt = [&](const LabelOwner &o) {
    // The owner of a label is kept as an ID and a side of its own, so this works without a
    // registry entry. An empty ID means that the label names no device.
    return o.cloud == cloud && !o.id.empty() &&
           (o.id == devId || o.id.compare(0, channelPrefix.size(), channelPrefix) == 0);
  };
  if (namesIt(m_backupLabelOwner)) setBackupLabel(nullptr);
  if (namesIt(m_statusLabelOwner)) setDownloadStatus(nullptr, QString());
}

// ---------------------------------------------------------------------------
// Messages

void RecordWnd::showHint(const QString &title, const QString &text) {
  m_msgBox->setTitle(title);
  // Files the download brought back under other names go with the next hint.
  const QString aside = restoredAsideText();
  // The message box is shared, so a new hint replaces the text of one still open. With no text of
  // its own the hint starts with the names, trimmed so that it does not open with blank space.
  m_msgBox->setText(text.isEmpty() ? aside.trimmed() : text + aside);
  m_msgBox->show();
}

// Empty while the box is hidden, so the text of a hint already dismissed is not taken for a
// current one.
QString RecordWnd::hintText() const { return m_msgBox->isVisible() ? m_msgBox->text() : QString(); }

void RecordWnd::hideHint() { m_msgBox->hide(); }

void RecordWnd::showWarning(const QString &title, const QString &text) {
  // Window-modal without a nested event loop: the answers that keep arriving
  // are handled while the warning is open.
  auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
  box->setObjectName("record_warning");
  // Each call opens a box of its own, and it deletes itself when closed. Nobody keeps the pointer,
  // so without this the boxes would pile up as children of the window.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

QString RecordWnd::elidedText(const QString &text, int width) const {
  // Measured in the window's own font; a label with another font can need more or less room than
  // the width given.
  return QFontMetrics(font()).elidedText(text, Qt::ElideRight, width);
}

// ---------------------------------------------------------------------------
// Events

void RecordWnd::customEvent(QEvent *e) {
  // Events of other classes fail the cast and are dropped. Qt deletes a posted event after its
  // delivery, so a handler must copy what it needs later and not keep the pointer.
  auto *ev = dynamic_cast<QOrvalinkEvent *>(e);
  if (!ev || m_shutDown) return;
  switch (static_cast<int>(e->type())) {
    case QOrvalinkEvent::kDeviceEvent: handleDeviceEvent(ev); break;
    case QOrvalinkEvent::kDeviceResponse: handleDeviceAnswer(ev); break;
    case QOrvalinkEvent::kCloudResponse: handleCloudAnswer(ev); break;
    default: break;
  }
}

// Serves two kinds of timers: the delayed queries in m_queryRecordTimers and the steady refresh.
// Others go to the base class.
void RecordWnd::timerEvent(QTimerEvent *e) {
  const int id = e->timerId();
  auto it = m_queryRecordTimers.find(id);
  if (it != m_queryRecordTimers.end()) {
    // Timers from startTimer repeat, so killing this one at its first tick makes the query run
    // once.
    killTimer(id);
    // Copied before the erase, which destroys the stored text. The entry goes before the query
    // runs, so the query may start a new timer and change the map.
    const std::string devId = it.value();
    m_queryRecordTimers.erase(it);
    runQueryNow(devId);
    return;
  }
  if (id == m_refreshTimerId) {
    // The surface update runs here, before the repaint, never inside a paint.
    onUpdateSurface();
    // Only views with something to show are drawn again: a repaint of an
    // OpenGL view composes the whole window, and idle views asked for it
    // 25 times a second. The time line repaints itself when its time moves.
    if (!m_d3d)
      for (QWidget *v : m_views) playbackui::refreshView(v);
    return;
  }
  QWidget::timerEvent(e);
}

void RecordWnd::runQueryNow(const std::string &devId) {
  // The device is looked up again: it may have left the registry meanwhile.
  PlayerDevicePtr dev = entryOf(devId);
  if (!dev) return;
  // A channel of type 1 is asked through queryNvrChannel. One of type 3 is asked that way too, but
  // only when its parent's capabilities contain "Engineer_V1". Everything else, including a type 3
  // channel without a parent entry, goes through queryDevice.
  const bool localNvrChannel = dev->isNvrChannel() && dev->type == 1;
  const bool cloudEngineer = dev->isNvrChannel() && dev->type == 3 && dev->parentDevice &&
                             dev->parentDevice->capabilityText().find("Engineer_V1") != std::string::npos;
  if (localNvrChannel || cloudEngineer)
    queryNvrChannel(devId);
  else
    queryDevice(devId);
}

// Opens the speed list from its button and closes it on a press elsewhere. As it is installed on
// the application it sees the events of all widgets, so anything but a mouse press leaves at the
// first line, as does a press that comes before the list exists.
bool RecordWnd::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::MouseButtonPress || !m_speedList) return QWidget::eventFilter(watched, event);
  auto *me = static_cast<QMouseEvent *>(event);
  if (watched == m_btnMultiple) {
    if (m_btnMultiple->isEnabled() && m_speedList->isHidden()) {
      const QPoint btn = m_btnMultiple->mapTo(this, QPoint(0, 0));
      // The list ends at the lower edge of the video area and grows upwards over the views: with
      // that edge at 600 and a height of 240 it starts at 360. Both points are mapped to this
      // window, the parent of the list.
      const int bottom = m_videoArea->mapTo(this, QPoint(0, m_videoArea->height())).y();
      const int h = m_speedList->popupHeight();
      m_speedList->setGeometry(btn.x(), bottom - h, std::max(m_btnMultiple->width() + 1, m_speedList->popupWidth()), h);
      m_speedList->selectItemByText(m_btnMultiple->text());
      m_speedList->show();
      // Showing a child does not change its place among its siblings, so the list is raised to lie
      // above the views. The window is the timer's context, so nothing runs if it is gone by then.
      QTimer::singleShot(5, this, [this] {
        m_speedList->hide();
        m_speedList->show();
        m_speedList->raise();
      });
    }
    return QWidget::eventFilter(watched, event);
  }
  if (m_speedList->isVisible()) {
    // Compared in screen coordinates, because the press may come from any widget or window with
    // its own local ones.
    const QRect r(m_speedList->mapToGlobal(QPoint(0, 0)), m_speedList->size());
    if (!r.contains(me->globalPos())) {
      m_speedList->hide();
      // Swallows the press, so the click that closes the list does not also act on the control or
      // view below it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RecordWnd::onShowMouseMonitorMessage(QString message, bool isStopPlaying) {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  if (!vw) return;
  for (int i = 0; i < 4; ++i) {
    PlayerDevicePtr d = viewDevice(i);
    if (!d) continue;
    VideoWidget *gl = vw->glRender(i);
    VideoWidget_D3D *d3d = vw->d3dRender(i);
    // A view counts through its OpenGL render if it has one, otherwise through its Direct3D one.
    // Views without a battery device get no message and are not stopped.
    if (!(gl ? gl->isLowPowerDevice() : d3d && d3d->isLowPowerDevice())) continue;
    if (gl) gl->showMonitorMessage(message);
    if (d3d) d3d->showMonitorMessage(message);
    // Comes after the message, while the device is still bound to the view. The local pointer d
    // was read before the view could change.
    if (isStopPlaying) stopDeviceReplay(d);
  }
}

void RecordWnd::onClearMonitorMessage() {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  if (!vw) return;
  for (int i = 0; i < 4; ++i) {
    if (!viewDevice(i)) continue;
    VideoWidget *gl = vw->glRender(i);
    VideoWidget_D3D *d3d = vw->d3dRender(i);
    if (gl && gl->isLowPowerDevice()) gl->hideMonitorMessage();
    if (d3d && d3d->isLowPowerDevice()) d3d->hideMonitorMessage();
  }
}

void RecordWnd::startElectronicZoom() {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  // A view without a Direct3D render returns null and is passed over, so the call has no effect
  // when none of the views has one.
  for (int i = 0; vw && i < 4; ++i)
    if (VideoWidget_D3D *d3d = vw->d3dRender(i)) d3d->setDigitalZoom(true);
}

void RecordWnd::stopElectronicZoom() {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  for (int i = 0; vw && i < 4; ++i)
    if (VideoWidget_D3D *d3d = vw->d3dRender(i)) d3d->setDigitalZoom(false);
}

// Finds a button by the object name buildForm gave it. The result is null for an unknown name, so
// callers test it.
QPushButton *RecordWnd::button(const char *name) const { return findChild<QPushButton *>(name); }

// Indexes outside 0 to 3 give null instead of reading past the array.
QWidget *RecordWnd::viewWidget(int index) const { return index >= 0 && index < 4 ? m_views[index] : nullptr; }

PlaybackView *RecordWnd::playbackView(int index) const {
  auto *vw = qobject_cast<VideoWnd *>(m_videoArea);
  return vw ? vw->playbackView(index) : nullptr;
}

void RecordWnd::setViewChecked(int index, bool on) {
  if (auto *vw = qobject_cast<VideoWnd *>(m_videoArea)) vw->setRenderChecked(index, on);
}

// Goes through m_tick so that the clock can be exchanged; an empty function falls back to the same
// wall clock.
qint64 RecordWnd::tick() const { return m_tick ? m_tick() : QDateTime::currentMSecsSinceEpoch(); }

// Stores the state of the type buttons in the device; copyTypeFilterToButtons does the reverse. A
// code without a button leaves the device's switch as it was.
void RecordWnd::copyTypeButtonsInto(const PlayerDevicePtr &dev) {
  if (!dev) return;
  for (int c = 0; c < kTypeCount; ++c)
    if (QPushButton *b = findChild<QPushButton *>(kTypeButtons[c])) dev->recordTypeSwitches[c] = b->isChecked();
}

// setChecked sends toggled but not clicked, so showing a device's filter does not start
// applyTypeFilterToViews again.
void RecordWnd::copyTypeFilterToButtons(const PlayerDevicePtr &dev) {
  if (!dev) return;
  for (int c = 0; c < kTypeCount; ++c)
    if (QPushButton *b = findChild<QPushButton *>(kTypeButtons[c])) b->setChecked(dev->recordTypeSwitches[c]);
}

// ---------------------------------------------------------------------------
// The page

CDeviceVideoPlayback::CDeviceVideoPlayback(QWidget *parent) : QWidget(parent) {
  setObjectName("CDeviceVideoPlayback");
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  Global::getInstance()->init();
  m_wnd = new RecordWnd(this);
  connect(m_wnd, &RecordWnd::cloudPlaybackChosen, this, &CDeviceVideoPlayback::cloudPlaybackChosen);
  l->addWidget(m_wnd);
}

CDeviceVideoPlayback::~CDeviceVideoPlayback() = default;

// The replays are stopped before the woken battery devices are released, so none is let go while a
// view still plays from it. The window stays usable afterwards.
void CDeviceVideoPlayback::stopAllPlayback() {
  if (!m_wnd) return;
  m_wnd->stopAllReplay();
  m_wnd->releaseWokenDevices();
}

void CDeviceVideoPlayback::closeReplayWindow() {
  if (!m_wnd) return;
  m_wnd->stopAllReplay();
  m_wnd->releaseWokenDevices();
  m_wnd->shutdown();
  // The window is a child of the page and is freed with it. Clearing the pointer makes the page's
  // later calls do nothing, since they test it first.
  m_wnd = nullptr;
}

bool CDeviceVideoPlayback::isDownloading() { return m_wnd && m_wnd->downloading(); }

void CDeviceVideoPlayback::endDownload() {
  if (m_wnd) m_wnd->onBtnEndDownoadClicked(true);
}

void CDeviceVideoPlayback::sortGroupItems(bool cloud) {
  if (!m_wnd) return;
  // The groups are put in order first, then the entries inside them.
  m_wnd->deviceTree()->sortCloudGroups(cloud);
  m_wnd->deviceTree()->sortGroupChildren(cloud);
}

// The argument is not used: the selected device is looked at, whichever one the change was about.
// It is refreshed when no data plan reminder is due and stopped when one is.
void CDeviceVideoPlayback::updateDataPlanState(ORV_DEV_INFO *) {
  if (!m_wnd) return;
  if (PlayerDevicePtr d = m_wnd->currentDevice()) {
    if (!needDataPlanReminderForPlayer(d)) m_wnd->refreshDevice(d);
    else m_wnd->stopDevice(d);
  }
}

void CDeviceVideoPlayback::onCapabilityChanged(const QString &devId) {
  if (!m_wnd) return;
  // The temporary UTF-8 text lives until findDevice returns, which is long enough for the lookup.
  // An ID the registry does not know changes nothing.
  if (PlayerDevicePtr d = Global::getInstance()->findDevice(devId.toUtf8().constData())) m_wnd->refreshDownloadControls(d);
}

void CDeviceVideoPlayback::syncDeviceState(ORV_DEV_INFO *) {
  if (m_wnd) m_wnd->devDataChange();
}

void CDeviceVideoPlayback::deviceRemoved(ORV_DEV_INFO *dev) {
  if (!m_wnd || !dev) return;
  // The ID field is a fixed array that may be full without a closing zero, so strnlen limits the
  // length to the array's size. The side goes along because a LAN and a cloud device can share an
  // ID.
  m_wnd->deviceRemoved(std::string(dev->devId, strnlen(dev->devId, sizeof dev->devId)), isCloudDevice(dev));
}

void CDeviceVideoPlayback::startDigitalZoom() {
  if (m_wnd) m_wnd->startElectronicZoom();
}

void CDeviceVideoPlayback::stopDigitalZoom() {
  if (m_wnd) m_wnd->stopElectronicZoom();
}
