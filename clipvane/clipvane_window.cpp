/*
 * Runs the main window that finds a recording card, loads it, previews a day and exports a time
 * range to MP4. A timer starts ScanFatDrives on a pool thread; its result reaches
 * OnUpdateFatDrives, LoadRecordData opens the library on a thread of its own, and
 * OnPkgStorageLibInitEnd fills the calendar, whose clicks feed the preview. An export runs in a
 * worker on m_exportThread and reports back through MyEvent objects in customEvent. A non-empty
 * m_dataPath means that data is loaded; g_selectedChannel and g_isDualChannel are shared by
 * queries, layout and export.
 */
#include "clipvane_window.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtDebug>

#include <cstdio>
#include <chrono>
#include <thread>

#include "app_paths.h"
#include "export_worker.h"
#include "frame_layout.h"
#include "globals.h"
#include "help_dialog.h"
#include "log.h"
#include "media_watcher.h"
#include "my_calendar.h"
#include "my_event.h"
#include "os/time_text.h"
#include "screen_helpers.h"
#include "system_config_dialog.h"
#include "vidaplay/vidaplay.h"
#include "video_wnd.h"

const char* const kClipvaneVersion = "1.0.8";

// When set, it takes over from the message boxes: ShowMessage passes it the kind, title and text
// and returns its result.
std::function<int(int, const QString&, const QString&)> Clipvane::MessageHook;
// When set, it replaces MountedVolumes as the source of volumes. ScanFatDrives calls it on a pool
// thread, so it has to be able to run there.
std::function<QList<VolumeEntry>()> Clipvane::VolumeSource;

namespace {
// Shared by the whole process: the first scan that finds a card uses it up, so later finds are
// only listed for the user to load.
bool s_autoLoadPending = true;
void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

// ---------------------------------------------------------------- form

void Ui_ClipvaneClass::setupUi(QMainWindow* w) {
  if (w->objectName().isEmpty()) w->setObjectName("ClipvaneClass");
  w->resize(661, 675);
  w->setMouseTracking(true);
  centralWidget = new QWidget(w);
  centralWidget->setObjectName("centralWidget");
  // Puts the widget into the central widget and returns it with its own type. The object name
  // matters, because AdjustLayout finds widgets by it; the rectangles given here hold only until a
  // layout replaces them.
  auto place = [this](auto* widget, const char* name, int x, int y, int wd, int h) {
    widget->setParent(centralWidget);
    widget->setObjectName(name);
    widget->setGeometry(x, y, wd, h);
    return widget;
  };
  m_lb_titleIco = place(new QLabel, "m_lb_titleIco", 10, 10, 61, 21);
  m_lb_title = place(new QLabel, "m_lb_title", 80, 10, 111, 21);
  m_btn_help = place(new QPushButton, "m_btn_help", 250, 10, 75, 23);
  m_btn_systemConfig = place(new QPushButton, "m_btn_systemConfig", 330, 10, 75, 23);
  m_btn_minimize = place(new QPushButton, "m_btn_minimize", 410, 10, 75, 23);
  m_btn_maximize = place(new QPushButton, "m_btn_maximize", 490, 10, 75, 23);
  m_btn_close = place(new QPushButton, "m_btn_close", 570, 10, 75, 23);
  m_btn_SwitchGunChannel = place(new QPushButton, "m_btn_SwitchGunChannel", 0, 310, 81, 23);
  m_btn_SwitchBallChannel = place(new QPushButton, "m_btn_SwitchBallChannel", 90, 310, 81, 23);
  m_calendar = place(new MyCalendar, "m_calendar", 0, 340, 241, 211);
  m_calendar->setGridVisible(true);
  m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  label_videoDataDisc = place(new QLabel, "label_videoDataDisc", 250, 330, 121, 21);
  comboBox_Device = place(new QComboBox, "comboBox_Device", 250, 350, 281, 31);
  m_btn_VideoFilePath = place(new QPushButton, "m_btn_VideoFilePath", 540, 350, 91, 31);
  m_lb_tips = place(new QLabel, "m_lb_tips", 250, 390, 281, 31);
  pushButton_startLoading = place(new QPushButton, "pushButton_startLoading", 540, 390, 91, 31);
  m_le_ExportSavePath = place(new QLineEdit, "m_le_ExportSavePath", 250, 440, 281, 31);
  m_btn_ExportSavePath = place(new QPushButton, "m_btn_ExportSavePath", 540, 440, 91, 31);
  m_dt_StartTime = place(new QDateTimeEdit, "m_dt_StartTime", 250, 480, 201, 31);
  m_lb_StartTime = place(new QLabel, "m_lb_StartTime", 460, 480, 71, 31);
  m_btn_Clip = place(new QPushButton, "m_btn_Clip", 540, 480, 91, 31);
  m_lb_clipTip = place(new QLabel, "m_lb_clipTip", 540, 495, 91, 21);
  m_dt_EndTime = place(new QDateTimeEdit, "m_dt_EndTime", 250, 520, 201, 31);
  m_lb_EndTime = place(new QLabel, "m_lb_EndTime", 460, 520, 71, 31);
  m_btn_StartExport = place(new QPushButton, "m_btn_StartExport", 540, 520, 91, 141);
  m_pb_ExportProgress = place(new QProgressBar, "m_pb_ExportProgress", 0, 580, 521, 23);
  m_pb_ExportProgress->setValue(24);
  m_lb_ErrorMessageArea = place(new QLabel, "m_lb_ErrorMessageArea", 0, 630, 521, 31);
  centralWidget->setMouseTracking(true);
  w->setCentralWidget(centralWidget);
  retranslateUi(w);
}

void Ui_ClipvaneClass::retranslateUi(QMainWindow* w) {
  // Runs from setupUi, once more in the constructor and at each language change. It resets
  // m_lb_tips too, which is why the constructor writes the detection text after its last call.
  auto tr = [](const char* s) { return QCoreApplication::translate("ClipvaneClass", s); };
  w->setWindowTitle(tr("Clipvane"));
  label_videoDataDisc->setText(tr("Video data disc:"));
  m_btn_VideoFilePath->setText(tr("selection"));
  m_lb_tips->setText(tr("tips"));
  pushButton_startLoading->setText(tr("Start Loading"));
  m_btn_ExportSavePath->setText(tr("Export Path"));
  m_lb_StartTime->setText(tr("Start Time"));
  m_btn_Clip->setText(tr("Clip"));
  m_lb_EndTime->setText(tr("End Time"));
  m_btn_StartExport->setText(tr("Start Export"));
}

// ---------------------------------------------------------------- loading thread

void InitPkgStorageLibThread::run() {
  // An empty path is the one case reported as false. Otherwise true means only that RecLibInit has
  // returned; whether the card is usable is read from RecLibGetStatus in OnPkgStorageLibInitEnd.
  if (m_strPath.isEmpty()) {
    emit sig_InitEnd(false, m_strPath);
    return;
  }
  // Paths of any length are passed on (UTF-8); the library decides.
  RecLibInit(m_strPath.toUtf8().constData(), 0);
  emit sig_InitEnd(true, m_strPath);
}

// ---------------------------------------------------------------- construction

Clipvane::Clipvane(QWidget* parent) : QMainWindow(parent) {
  // The widgets and the detection timer must exist before registerDeviceNotification, which starts
  // the timer and writes to m_lb_tips.
  m_ui.setupUi(this);
  g_mainWindow = this;
  m_records.clear();
  m_detectTimer = new QTimer(this);
  // Single shot: each scan has to be asked for by a new start(), as OnUpdateFatDrives does after a
  // scan without a result.
  m_detectTimer->setSingleShot(true);
  registerDeviceNotification();
  // Without a system frame the window paints its own border and does moving and resizing in the
  // mouse handlers below.
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setMouseTracking(true);
  // The central widget covers the window, so it needs tracking as well; otherwise moves without a
  // pressed button would not get through to mouseMoveEvent, which sets the resize cursors.
  m_ui.centralWidget->setMouseTracking(true);

  const int u = frame::Unit(GetCursorScreenWidth());
  const QSize start = frame::StartupSize(u);
  resize(start);
  // The size AdjustWindowGeometry returns to whenever the window is not maximized.
  m_normalWidth = start.width();
  m_normalHeight = start.height();

  m_systemConfigDialog = new SystemConfigDialog(this);
  connect(m_systemConfigDialog, &SystemConfigDialog::LanguageChange, this, &Clipvane::OnLanguageChange);
  m_ui.retranslateUi(this);
  m_ui.m_lb_title->setText(tr("Clipvane_%1").arg(kClipvaneVersion));

  SetButtonSkin(m_ui.m_btn_help, "title_help.png", "title_helpA.png", 20);
  connect(m_ui.m_btn_help, &QPushButton::clicked, this, &Clipvane::On_m_btn_help_Clicked);
  m_helpDialog = new HelpDialog(this);
  SetButtonSkin(m_ui.m_btn_systemConfig, "title_config.png", "title_configA.png", 12);
  connect(m_ui.m_btn_systemConfig, &QPushButton::clicked, this, &Clipvane::On_m_btn_systemConfig_Clicked);
  SetButtonSkin(m_ui.m_btn_minimize, "title_minsize.png", "title_minsizeA.png", 12);
  connect(m_ui.m_btn_minimize, &QPushButton::clicked, this, &Clipvane::On_m_btn_minimize_Clicked);
  SetButtonSkin(m_ui.m_btn_maximize, "title_maxsize.png", "title_maxsizeA.png", 12);
  connect(m_ui.m_btn_maximize, &QPushButton::clicked, this, &Clipvane::On_m_btn_maximize_Clicked);
  SetButtonSkin(m_ui.m_btn_close, "title_close.png", "title_closeA.png", 12);
  connect(m_ui.m_btn_close, &QPushButton::clicked, this, &Clipvane::On_m_btn_close_Clicked);

  m_messageBox = new QMessageBox(this);
  m_messageBox->hide();

  m_videoWnd = new VideoWnd(this);
  connect(m_videoWnd, &VideoWnd::sig_RefreshUI, this, &Clipvane::OnRefreshUI);
  connect(m_videoWnd, &VideoWnd::sig_PlayError, this, &Clipvane::OnPlayError);
  connect(m_videoWnd, &VideoWnd::sig_ClipSelectTime, this, &Clipvane::OnClipSelectTime);

  m_ui.m_btn_VideoFilePath->setToolTip(tr("Just select the root directory of the video disc. \nDo not select the "
                                          "'IPC_Log' directory"));
  connect(m_ui.m_btn_VideoFilePath, &QPushButton::clicked, this, &Clipvane::On_m_btn_VideoFilePath_Clicked);
  connect(m_ui.pushButton_startLoading, &QPushButton::clicked, this, &Clipvane::On_m_btn_startLoading_Clicked);

  m_ui.m_le_ExportSavePath->setText(m_systemConfigDialog->m_sysConfig.defExportSavePath);
  m_ui.m_le_ExportSavePath->setToolTip(m_systemConfigDialog->m_sysConfig.defExportSavePath);
  connect(m_ui.m_btn_ExportSavePath, &QPushButton::clicked, this, &Clipvane::On_m_btn_ExportSavePath_Clicked);

  const QString skin = clipvane::skinFolder();
  for (auto [b, normal, active, tip] :
       {std::make_tuple(m_ui.m_btn_SwitchGunChannel, "gun_channel.png", "gun_channelA.png", "Switch Gun Channel"),
        std::make_tuple(m_ui.m_btn_SwitchBallChannel, "ball_channel.png", "ball_channelA.png", "Switch Ball Channel")}) {
    b->setText(QString());
    b->setCheckable(true);
    b->setToolTip(tr(tip));
    b->setStyleSheet("QPushButton {border-image:url(" + skin + normal +
                     "); font-size:25px;} QPushButton:checked {border-image:url(" + skin + active +
                     ");font-size:25px;} QPushButton:!checked {border-image:url(" + skin + normal +
                     ");font-size:25px;} ");
  }
  connect(m_ui.m_btn_SwitchGunChannel, &QPushButton::clicked, this, &Clipvane::On_m_btn_SwitchGunChannel_Clicked);
  connect(m_ui.m_btn_SwitchBallChannel, &QPushButton::clicked, this, &Clipvane::On_m_btn_SwitchBallChannel_Clicked);
  m_ui.m_btn_SwitchGunChannel->setChecked(true);

  m_ui.m_calendar->setGridVisible(true);
  m_ui.m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  m_ui.m_calendar->setMinimumDate(QDate(2005, 4, 20));
  // The program's locale is its language's, not the system's: its shown
  // times (the time line's hours) take the default, and the widgets made
  // before it (the time edits, the calendar) are given it.
  QLocale::setDefault(m_systemConfigDialog->m_sysConfig.language == 1 ? QLocale(QLocale::English)
                                                                      : QLocale(QLocale::Chinese));
  TakeDefaultLocale();
  connect(m_ui.m_calendar, &QCalendarWidget::clicked, this, &Clipvane::OnCalendarClicked);
  connect(m_ui.m_calendar, &QCalendarWidget::currentPageChanged, this, &Clipvane::OnCalendarCurrentPageChanged);
  connect(m_ui.m_btn_Clip, &QPushButton::clicked, this, &Clipvane::On_m_btn_Clip_Clicked);

  const QDate today = QDate::currentDate();
  m_ui.m_dt_StartTime->setDateTime(QDateTime(today, QTime(0, 0, 0)));
  m_ui.m_dt_EndTime->setDateTime(QDateTime(today, QTime(23, 59, 59)));
  m_ui.m_dt_StartTime->setDisplayFormat("yyyy/MM/dd hh:mm:ss");
  m_ui.m_dt_EndTime->setDisplayFormat("yyyy/MM/dd hh:mm:ss");

  // The bar counts hundredths of a percent: 4237 is 42.37%. The text is written by hand through
  // setFormat, as the bar's own percentage has no decimals.
  m_ui.m_pb_ExportProgress->setRange(0, 10000);
  m_ui.m_pb_ExportProgress->setValue(0);
  m_ui.m_pb_ExportProgress->setFormat(QString("%1%").arg(0.0, 0, 'f', 2));
  connect(m_ui.m_btn_StartExport, &QPushButton::clicked, this, &Clipvane::On_m_btn_StartExport_Clicked);

  m_exportThread = new QThread(this);
  // Has no parent, because moveToThread refuses an object that has one; the destructor therefore
  // deletes it.
  m_exportWorker = new ClipvaneThreadWorkFunc;
  m_exportWorker->moveToThread(m_exportThread);
  // Queued, so the three slots run in the worker's thread, one after another, and an emit here
  // returns at once. A slot waits until the worker is back in its event loop.
  connect(this, &Clipvane::sig_StartExpor, m_exportWorker, &ClipvaneThreadWorkFunc::OnStartExpor, Qt::QueuedConnection);
  connect(this, &Clipvane::sig_StopExpor, m_exportWorker, &ClipvaneThreadWorkFunc::OnStopExpor, Qt::QueuedConnection);
  connect(this, &Clipvane::sig_ExporSeek, m_exportWorker, &ClipvaneThreadWorkFunc::OnExportSeek, Qt::QueuedConnection);
  m_exportThread->start();

  VP_Init();

  connect(this, &Clipvane::sig_updateFatDrives, this, &Clipvane::OnUpdateFatDrives);
  connect(m_detectTimer, &QTimer::timeout, this, [this] {
    // Keeps slow volumes from blocking the window. The result comes back by sig_updateFatDrives,
    // which is queued to the GUI thread because it is emitted on another one.
    QThreadPool::globalInstance()->start([this] { ScanFatDrives(); });
  });
  m_detectTimer->start(2000);
  m_ui.m_lb_tips->setText(tr("The video card is being automatically detected..."));

  AdjustWindowGeometry();
  if (!m_systemConfigDialog->StartProblem().isEmpty()) {
    // The tool runs on with the defaults, but not without saying so.
    const QString text = m_systemConfigDialog->StartProblem();
    std::fprintf(stderr, "clipvane: %s\n", text.toUtf8().constData());
    m_ui.m_lb_ErrorMessageArea->setText(text);
    ShowMessage(kShown, tr("Error"), text);
  }
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: Clipvane initialization completed");
}

Clipvane::~Clipvane() {
  // The timer goes first so that no new scan starts; then waiting for the pool makes sure that no
  // scan still uses this object.
  m_detectTimer->stop();
  QThreadPool::globalInstance()->waitForDone();
  // The preview first (it stops its reader and decoder port), then the export.
  delete m_videoWnd;
  m_videoWnd = nullptr;
  // Blocks until the worker has handled the stop, so its thread's event loop must still be running
  // here: this call has to come before quit(). Made on the worker's own thread it would deadlock.
  QMetaObject::invokeMethod(m_exportWorker, "OnStopExpor", Qt::BlockingQueuedConnection);
  m_exportThread->quit();
  m_exportThread->wait();
  // The libraries are closed only after the export thread has ended, since a running export reads
  // the record data.
  VP_Cleanup();
  RecLibUninit();
  delete m_exportWorker;
  if (g_mainWindow == this) g_mainWindow = nullptr;
}

void Clipvane::SetAutoLoadPendingForTest(bool pending) { s_autoLoadPending = pending; }

void Clipvane::SetButtonSkin(QPushButton* b, const QString& normal, const QString& active, int size) {
  // File names are joined to the folder without a separator, so skinFolder() has to end with one.
  // The active picture shows under the mouse, pressed or not.
  const QString skin = clipvane::skinFolder();
  const QString px = QString::number(size) + "px";
  b->setStyleSheet("QPushButton {border-image:url(" + skin + normal + "); font-size:" + px +
                   ";} QPushButton:hover:pressed {border-image:url(" + skin + active + ");font-size:" + px +
                   ";} QPushButton:hover:!pressed {border-image:url(" + skin + active + ");font-size:" + px + ";} ");
}

// Shows one message by kind and returns the button, or 0 at once for kShown. The other kinds run a
// nested event loop until answered: timers, queued signals and export events are handled
// meanwhile, so a caller must expect its state to have changed when this returns. Any kind not
// named in the switch is asked as a Yes/No question.
int Clipvane::ShowMessage(int kind, const QString& title, const QString& text) {
  if (MessageHook) {
    if (kind == kModal || kind == kShown) {
      m_messageBox->setWindowTitle(title);
      m_messageBox->setText(text);
    }
    return MessageHook(kind, title, text);
  }
  switch (kind) {
    case kModal:
      m_messageBox->setWindowTitle(title);
      m_messageBox->setText(text);
      return m_messageBox->exec();
    case kShown:
      m_messageBox->setWindowTitle(title);
      m_messageBox->setText(text);
      m_messageBox->show();
      repaint();
      return 0;
    case kInformation:
      return QMessageBox::information(this, title, text, QMessageBox::Ok);
    default: {
      QMessageBox q(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No);
      q.setButtonText(QMessageBox::Yes, tr("Yes"));
      q.setButtonText(QMessageBox::No, tr("No"));
      return q.exec();
    }
  }
}

// ---------------------------------------------------------------- media

void Clipvane::registerDeviceNotification() {
  m_mediaWatcher = new MediaWatcher(this);
  if (!m_mediaWatcher->isWatching())
    LogPrint(LOG_LEVEL_ERROR, "[%s]Register failed!", "Clipvane::registerDeviceNotification");
  connect(m_mediaWatcher, &MediaWatcher::mediaArrived, this, &Clipvane::OnMediaArrived);
  connect(m_mediaWatcher, &MediaWatcher::mediaRemoved, this, &Clipvane::OnMediaRemoved);
  m_detectTimer->start(2000);
  m_ui.m_lb_tips->setText(tr("The video card is being automatically detected..."));
}

void Clipvane::OnMediaArrived() {
  m_ui.m_lb_tips->setText(tr("The device insertion has been detected and is being automatically recognized..."));
  // Starting a running timer restarts it: several events in a row lead to one scan, 1000 ms after
  // the last of them.
  m_detectTimer->start(1000);
}

void Clipvane::OnMediaRemoved() { m_detectTimer->start(1000); }

void Clipvane::ScanFatDrives() {
  // Runs on a pool thread and must not touch any widget; it only gathers root paths and hands them
  // over in a signal.
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: ScanFatDrives() Enter, thread = %p", static_cast<void*>(QThread::currentThreadId()));
  QStringList roots;
  const QList<VolumeEntry> volumes = VolumeSource ? VolumeSource() : MountedVolumes();
  for (const VolumeEntry& v : volumes) {
    if (!v.valid || !v.ready || v.readOnly) continue;
    LogPrint(LOG_LEVEL_DEBUG, "fileSystemType:%s", v.fileSystemType.toUtf8().constData());
    if (IsRecordVolume(v)) roots << v.rootPath;
  }
  // Sent for an empty list too, since OnUpdateFatDrives arms the next attempt from it.
  emit sig_updateFatDrives(roots);
}

void Clipvane::OnUpdateFatDrives(QStringList fatDrives) {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnUpdateFatDrives() Enter, fatDrives = %s", fatDrives.join(QLatin1Char(',')).toUtf8().constData());
  m_ui.comboBox_Device->clear();
  if (fatDrives.isEmpty()) {
    m_ui.m_lb_tips->setText(tr("The video card was not detected"));
    // With nothing found, another scan follows 5 seconds later, and so on until a card turns up.
    m_detectTimer->start(5000);
    return;
  }
  m_ui.comboBox_Device->addItems(fatDrives);
  if (fatDrives.size() > 1) {
    // The first volume with such a file is chosen, but the path loaded last wins over it if it is
    // still there. With A and B listed, a file on B only and A loaded last, B is selected first
    // and then A. If neither rule applies, the first entry stays current.
    for (int i = 0; i < fatDrives.size(); ++i)
      if (HasZelFile(fatDrives[i])) {
        m_ui.comboBox_Device->setCurrentIndex(i);
        break;
      }
    int last = fatDrives.indexOf(m_lastLoadPath);
    if (!m_lastLoadPath.isEmpty() && last >= 0) m_ui.comboBox_Device->setCurrentIndex(last);
  }
  m_detectTimer->stop();
  m_ui.m_lb_tips->clear();
  if (s_autoLoadPending) {
    s_autoLoadPending = false;
    // Loading closes the record data a running export reads: the card is
    // listed for the user to load once the export is done.
    if (m_isExporting)
      LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnUpdateFatDrives(), exporting: the card found is not loaded");
    else
      On_m_btn_startLoading_Clicked();
  }
}

void Clipvane::On_m_btn_VideoFilePath_Clicked() {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_VideoFilePath_Clicked()");
  QFileDialog dialog(this, QString(), QString(), QString());
  dialog.setFileMode(QFileDialog::DirectoryOnly);
  dialog.setViewMode(QFileDialog::List);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  if (path.isEmpty()) return;
  // A path is added only once. It has to be in the list before setCurrentText, which on a list
  // without free text can only select an existing item.
  if (m_ui.comboBox_Device->findText(path, Qt::MatchExactly) < 0) m_ui.comboBox_Device->addItem(path);
  m_ui.comboBox_Device->setCurrentText(path);
  LoadRecordData(path);
}

void Clipvane::On_m_btn_startLoading_Clicked() {
  const QString text = m_ui.comboBox_Device->currentText();
  if (text.isEmpty()) {
    ShowMessage(kInformation, tr("Hint"), tr("Please select the video disc"));
    return;
  }
  LoadRecordData(text);
}

// Turns a month's bit mask into 31 characters, one per day, with bit 0 for day 1. A mask of 5
// gives "101" and 28 zeros: recordings on days 1 and 3. The length is 31 for short months as well.
// The shift is done unsigned, so a mask with its top bit set is read the same way.
void Clipvane::MonthDaysToString(int monthDays, QString& result) {
  result.clear();
  for (int i = 0; i < 31; ++i) result += (uint32_t(monthDays) >> i) & 1 ? '1' : '0';
}

void Clipvane::LoadRecordData(QString strPath) {
  m_lastLoadPath = strPath;
  const QString key = os::timeText(QDate::currentDate(), "yyyyMM");
  m_ui.m_calendar->SetRecordDays(key.toStdString(), std::string());
  // The months listed before are of what was loaded then (another card, or
  // this one before the camera removed its oldest days): each is asked anew.
  m_monthRecordDays.clear();
  ShowMessage(kShown, tr("Hint"), tr("Loading data, please wait..."));
  m_ui.m_lb_ErrorMessageArea->setText(tr("Loading data, please wait..."));
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_VideoFilePath_Clicked(), The read library starts to initialize");
  // Only when data is loaded. The preview is stopped first because it reads from the library that
  // RecLibUninit closes. Clearing m_dataPath makes the clip and export buttons refuse until the
  // new load has succeeded.
  if (!m_dataPath.isEmpty()) {
    m_videoWnd->StopPlay();
    RecLibUninit();
    m_dataPath.clear();
    g_selectedChannel = 0;
    g_isDualChannel = false;
  }
  // The thread object deletes itself: finished leads to deleteLater. sig_InitEnd is emitted inside
  // run(), on the new thread, so OnPkgStorageLibInitEnd is queued and runs on the GUI thread.
  auto* thread = new InitPkgStorageLibThread(strPath);
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  connect(thread, &InitPkgStorageLibThread::sig_InitEnd, this, &Clipvane::OnPkgStorageLibInitEnd);
  thread->start();
}

void Clipvane::OnPkgStorageLibInitEnd(bool isInit, QString strPath) {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnPkgStorageLibInitEnd()");
  if (!isInit) {
    ShowMessage(kShown, tr("Error"), tr("Data load path is empty"));
    m_ui.m_lb_ErrorMessageArea->setText(tr("Data load path is empty"));
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnPkgStorageLibInitEnd(), Read library initialization incoming path is empty");
    return;
  }
  m_messageBox->hide();
  m_ui.m_lb_ErrorMessageArea->clear();
  int status = 0, a, b, c;
  RecLibGetStatus(&status, &a, &b, &c);
  switch (status) {
    case 1:
      // Set before AdjustWindowGeometry, which lays out the window and shows or hides the channel
      // buttons by it.
      g_isDualChannel = RecLibIsDualChannel() == 1;
      AdjustWindowGeometry();
      // From here on data counts as loaded: this is the one place where m_dataPath gets a value,
      // so every other status leaves clip and export refused.
      m_dataPath = strPath;
      QueryRecentRecordMonth();
      LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnPkgStorageLibInitEnd(), Initialization successful");
      break;
    case 2:
      m_ui.m_lb_ErrorMessageArea->setText(
          tr("the current directory is not the recording data directory, please select the correct directory"));
      LogPrint(LOG_LEVEL_ERROR,
               "Clipvane:: OnPkgStorageLibInitEnd(), Initialization failed, the current directory is not the recording "
               "data directory");
      RecLibUninit();
      ShowMessage(kModal, tr("Error"),
                  tr("data load failed, the current directory is not the recording data directory, please select the "
                     "correct directory"));
      break;
    case 3:
      m_ui.m_lb_ErrorMessageArea->setText(tr("SD card is being formatted"));
      LogPrint(LOG_LEVEL_ERROR, "Clipvane:: OnPkgStorageLibInitEnd(), SD card is being formatted");
      ShowMessage(kModal, tr("Hint"), tr("SD card is being formatted"));
      break;
    case 0:
    case 4:
      m_ui.m_lb_ErrorMessageArea->setText(tr("Recording data status is abnormal"));
      LogPrint(LOG_LEVEL_ERROR, "Clipvane:: OnPkgStorageLibInitEnd(), Recording data status(%d) is abnormal", status);
      RecLibUninit();
      ShowMessage(kModal, tr("Error"), tr("Recording data status is abnormal"));
      break;
    default:
      break;
  }
}

void Clipvane::QueryRecentRecordMonth() {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: QueryRecentRecordMonth()");
  int year = QDate::currentDate().year(), month = QDate::currentDate().month();
  // Looks back over 24 months, the current one included, and stops at the newest with a recording.
  // From February 2024 it goes to January 2024, then December 2023, and ends with March 2022.
  for (int i = 0; i < 24 && year > 0; ++i) {
    int mask = 0;
    RecLibQueryMonth(year, month, &mask);
    if (mask != 0) {
      QString days;
      MonthDaysToString(mask, days);
      const QString key = QString::asprintf("%04d%02d", year, month);
      // Changing the page raises currentPageChanged, so OnCalendarCurrentPageChanged runs inside
      // this call and asks the library for the same month. The lines after it set the same days
      // again, which also covers a page that was already shown.
      m_ui.m_calendar->setCurrentPage(year, month);
      m_ui.m_calendar->SetRecordDays(key.toStdString(), days.toStdString());
      m_monthRecordDays[key] = days;
      LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: QueryRecentRecordMonth(), strDate = %s, strRecordDay = %s",
               key.toUtf8().constData(), days.toUtf8().constData());
      return;
    }
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
  m_ui.m_lb_ErrorMessageArea->setText(tr("No recordings found in the last two years"));
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: QueryRecentRecordMonth(), No recordings found in the last two years");
  ShowMessage(kModal, tr("Hint"), tr("No recordings found in the last two years"));
}

void Clipvane::OnCalendarCurrentPageChanged(int year, int month) {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarCurrentPageChanged() Enter");
  if (m_isQueryingMonth) {
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarCurrentPageChanged(), Operation too fast");
    ShowMessage(kModal, tr("Hint"), tr("Operation too fast !"));
    return;
  }
  m_ui.m_lb_ErrorMessageArea->clear();
  m_isQueryingMonth = true;
  const QString key = QString::asprintf("%04d%02d", year, month);
  // value() gives an empty string for an unknown month. Months without recordings are not stored,
  // so each visit asks the library about them again.
  const QString cached = m_monthRecordDays.value(key);
  if (!cached.isEmpty()) {
    m_ui.m_calendar->SetRecordDays(key.toStdString(), cached.toStdString());
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: QueryRecentRecordMonth(), strDate = %s, strRecordDay = %s",
             key.toUtf8().constData(), cached.toUtf8().constData());
  } else {
    int mask = 0;
    RecLibQueryMonth(year, month, &mask);
    if (mask != 0) {
      QString days;
      MonthDaysToString(mask, days);
      m_ui.m_calendar->SetRecordDays(key.toStdString(), days.toStdString());
      m_monthRecordDays[key] = days;
      LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: QueryRecentRecordMonth(), strDate = %s, strRecordDay = %s",
               key.toUtf8().constData(), days.toUtf8().constData());
    } else {
      LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarCurrentPageChanged(), Recording not found");
    }
  }
  m_isQueryingMonth = false;
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarCurrentPageChanged() Exit");
}

void Clipvane::EndClip() {
  // Leaves clip mode but keeps the times in the two edits, so a range picked with the mouse can
  // still be exported afterwards.
  m_isClip = false;
  m_ui.m_btn_Clip->setText(tr("Clip"));
  m_ui.m_lb_clipTip->clear();
  m_videoWnd->SetClip(false);
}

void Clipvane::OnCalendarClicked(const QDate& date) {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarClicked() Enter");
  if (m_isQueryingDay) {
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarClicked(), Operation too fast");
    ShowMessage(kModal, tr("Hint"), tr("Operation too fast !"));
    return;
  }
  m_ui.m_lb_ErrorMessageArea->clear();
  m_isQueryingDay = true;
  // Emptied before the query: for a day without recordings it stays empty, and the clip button
  // then refuses.
  m_records.clear();
  if (m_isClip) {
    EndClip();
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarClicked(), Cancel clip rendering");
  }
  // The old day's preview has to end before its records are replaced, and it stays stopped if the
  // new day has none.
  m_videoWnd->StopPlay();
  RecSegInfo* head = nullptr;
  int count = 0;
  RecLibQueryDay(g_selectedChannel, date.year(), date.month(), date.day(), -1, &head, &count);
  if (head && count > 0) {
    // SetRecords takes the values out of the chain and keeps no node, so the chain can be freed
    // right after it.
    SetRecords(head, count, date);
    RecLibFreeSegments(head);
    const int dayStart = int(QDateTime(date, QTime(0, 0, 0)).toSecsSinceEpoch());
    const int dayEnd = int(QDateTime(date, QTime(23, 59, 59)).toSecsSinceEpoch());
    m_videoWnd->StartPlay(dayStart, dayEnd);
    // During an export the edits are left alone, so looking through other days does not change the
    // range shown there.
    if (!m_isExporting) {
      m_ui.m_dt_StartTime->setDateTime(QDateTime::fromSecsSinceEpoch(dayStart));
      m_ui.m_dt_EndTime->setDateTime(QDateTime::fromSecsSinceEpoch(dayEnd));
    }
  } else {
    RecLibFreeSegments(head);
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarClicked(), Recording not found");
  }
  m_isQueryingDay = false;
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnCalendarClicked() Exit");
}

void Clipvane::SetRecords(RecSegInfo* head, int count, QDate date) {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: SetRecords() Enter");
  if (!head || count == 0) {
    LogPrint(LOG_LEVEL_ERROR, "Clipvane:: SetRecords(), pRecSegHead is NULL or recSegCount = 0");
    return;
  }
  std::vector<ArchiveRecordPtr> list;
  RecSegInfo* node = head;
  for (int i = 0; i < count && node; ++i, node = node->pNext)
    list.push_back(MakeArchiveRecord(node->iStartTime, node->iEndTime, node->iRecordType, g_selectedChannel));
  // The chain is handed on in the opposite order: A, B, C becomes C, B, A.
  std::reverse(list.begin(), list.end());
  m_videoWnd->SetRecords(list, date);
  m_records = list;
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: SetRecords() Exit");
}

// ---------------------------------------------------------------- title bar, channels, clip

void Clipvane::On_m_btn_help_Clicked() { m_helpDialog->show(); }
void Clipvane::On_m_btn_systemConfig_Clicked() { m_systemConfigDialog->exec(); }
void Clipvane::On_m_btn_minimize_Clicked() { showMinimized(); }

void Clipvane::On_m_btn_maximize_Clicked() {
  // The flag is turned over first because AdjustWindowGeometry chooses by it between the full
  // screen area and the normal size.
  m_isMaximized = !m_isMaximized;
  if (m_isMaximized)
    showMaximized();
  else
    showNormal();
  AdjustWindowGeometry();
}

void Clipvane::On_m_btn_close_Clicked() {
  if (m_isExporting) {
    if (ShowMessage(kQuestion, tr("Hint"), tr("Exporting, stop exporting and exit?")) != QMessageBox::Yes) return;
  }
  // Tested again because the export can end on its own while the question is open.
  if (m_isExporting) {
    emit sig_StopExpor();
    // The stop is queued to the worker; this gives it a moment to act. The real wait is in the
    // destructor.
    sleepMs(300);
  }
  close();
}

void Clipvane::On_m_btn_SwitchBallChannel_Clicked() { SelectChannel(1); }

void Clipvane::On_m_btn_SwitchGunChannel_Clicked() { SelectChannel(0); }

// The clicked channel's button stays checked; a change of channel unchecks
// the other one and lists the selected day's records again.
void Clipvane::SelectChannel(int channel) {
  QPushButton* chosen = channel == 1 ? m_ui.m_btn_SwitchBallChannel : m_ui.m_btn_SwitchGunChannel;
  QPushButton* other = channel == 1 ? m_ui.m_btn_SwitchGunChannel : m_ui.m_btn_SwitchBallChannel;
  // A click toggles a checkable button, so clicking the current channel would uncheck it; this
  // puts the check back.
  chosen->setChecked(true);
  if (g_selectedChannel == channel) return;
  g_selectedChannel = channel;
  other->setChecked(false);
  OnCalendarClicked(m_ui.m_calendar->selectedDate());
}

void Clipvane::On_m_btn_Clip_Clicked() {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_Clip_Clicked(), m_isClip = %d", int(m_isClip));
  m_ui.m_lb_ErrorMessageArea->clear();
  if (m_dataPath.isEmpty()) {
    ShowMessage(kModal, tr("Tip"),
                tr("Please select the recording data storage directory first, and wait for the initialization to "
                   "succeed"));
    return;
  }
  if (m_records.empty()) {
    ShowMessage(kModal, tr("Tip"), tr("Please select a date with a video to play first"));
    return;
  }
  if (m_isClip) {
    EndClip();
    return;
  }
  m_isClip = true;
  m_videoWnd->SetClip(true);
  m_ui.m_btn_Clip->setText(tr("Unclip"));
  m_ui.m_lb_clipTip->setText(tr("right mouse button press drag"));
  QFont font = m_ui.m_lb_clipTip->font();
  font.setPointSize(8);
  m_ui.m_lb_clipTip->setFont(font);
  QPalette pal = m_ui.m_lb_clipTip->palette();
  pal.setColor(QPalette::All, QPalette::WindowText, Qt::red);
  m_ui.m_lb_clipTip->setPalette(pal);
}

// Receives epoch seconds and shows them as local time. The order of the two is not checked here;
// the export button refuses an end before its start.
void Clipvane::OnClipSelectTime(long time1, long time2) {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnClipSelectTime(), time1 = %d, time2 = %d", int(time1), int(time2));
  m_ui.m_dt_StartTime->setDateTime(QDateTime::fromSecsSinceEpoch(time1));
  m_ui.m_dt_EndTime->setDateTime(QDateTime::fromSecsSinceEpoch(time2));
}

void Clipvane::On_m_btn_ExportSavePath_Clicked() {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_ExportSavePath_Clicked()");
  QFileDialog dialog(this, QString(), QString(), QString());
  dialog.setFileMode(QFileDialog::DirectoryOnly);
  dialog.setViewMode(QFileDialog::List);
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  m_ui.m_le_ExportSavePath->setText(path);
  m_ui.m_le_ExportSavePath->setToolTip(path);
  m_ui.m_le_ExportSavePath->repaint();
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_ExportSavePath_Clicked(), strPath = %s", path.toUtf8().constData());
}

// ---------------------------------------------------------------- export

void Clipvane::SetExportWidgetsEnabled(bool enabled) {
  // Locks what would replace the loaded data, the target folder or the clip range under a running
  // export. The start button stays enabled because it has become the stop button, and the calendar
  // stays usable for the preview.
  for (QWidget* w : {static_cast<QWidget*>(m_ui.m_le_ExportSavePath), static_cast<QWidget*>(m_ui.comboBox_Device),
                     static_cast<QWidget*>(m_ui.pushButton_startLoading),
                     static_cast<QWidget*>(m_ui.m_btn_ExportSavePath), static_cast<QWidget*>(m_ui.m_btn_VideoFilePath),
                     static_cast<QWidget*>(m_ui.m_btn_Clip)})
    w->setEnabled(enabled);
}

void Clipvane::On_m_btn_StartExport_Clicked() {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_StartExport_Clicked() Enter, m_isExporting = %d", int(m_isExporting));
  m_ui.m_lb_ErrorMessageArea->clear();
  if (m_dataPath.isEmpty()) {
    ShowMessage(kModal, tr("Tip"),
                tr("Please select the recording data storage directory first, and wait for the initialization to "
                   "succeed"));
    return;
  }
  if (m_ui.m_le_ExportSavePath->text().isEmpty()) {
    ShowMessage(kModal, tr("Tip"), tr("Please select the export storage directory first"));
    return;
  }
  // Drops a click that arrives while an earlier one is still inside this method, for example
  // waiting on a question box.
  if (m_isStartingExport) {
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_StartExport_Clicked() Exit");
    return;
  }
  // Every way out below has to reset this flag, or the button would stay dead.
  m_isStartingExport = true;
  QString folder = m_ui.m_le_ExportSavePath->text();
  if (m_isExporting) {
    if (ShowMessage(kQuestion, tr("Hint"), tr("Are you sure you want to stop exporting?")) == QMessageBox::Yes)
      StopExport();
  } else if (!QDir(folder).exists()) {
    LogPrint(LOG_LEVEL_ERROR, "Clipvane:: On_m_btn_StartExport_Clicked(), Recording export save path does not exist");
    ShowMessage(kModal, tr("Error"), tr("Recording export save path does not exist"));
  } else {
    const int start = int(m_ui.m_dt_StartTime->dateTime().toSecsSinceEpoch());
    const int end = int(m_ui.m_dt_EndTime->dateTime().toSecsSinceEpoch());
    if (end < start) {
      m_isStartingExport = false;
      LogPrint(LOG_LEVEL_ERROR, "Clipvane:: On_m_btn_StartExport_Clicked() Exit, Start time cannot be greater than end time");
      ShowMessage(kModal, tr("Hint"), tr("Start time cannot be greater than end time"));
      return;
    }
    // A range of 9 seconds is refused, one of exactly 10 is accepted. This also keeps the divisor
    // in ApplyProgress above zero.
    if (end - start < 10) {
      m_isStartingExport = false;
      LogPrint(LOG_LEVEL_ERROR, "Clipvane:: On_m_btn_StartExport_Clicked() Exit, The export time cannot be less than 10s");
      ShowMessage(kModal, tr("Hint"), tr("The export time cannot be less than 10s"));
      return;
    }
    if (m_isClip) {
      EndClip();
      LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_StartExport_Clicked(), Cancel clip rendering");
    }
    TellLeftoverPartFiles(folder);
    SetExportWidgetsEnabled(false);
    m_isExporting = true;
    m_ui.m_btn_StartExport->setText(tr("Stop Export"));
    // The worker gets the folder with a closing slash; the checks above used the text as typed.
    if (!folder.endsWith('/')) folder += '/';
    const int splitTime = m_systemConfigDialog->m_sysConfig.splitTime * 60;
    // Kept apart from the edits, which can still change during the export; ApplyProgress measures
    // against these two.
    m_exportStartTime = start;
    m_exportEndTime = end;
    // Raised before the signal, so this export goes out under a number that no earlier one had,
    // and customEvent can tell their events apart.
    ++m_exportNumber;
    emit sig_StartExpor(folder, start, end, splitTime, g_selectedChannel, g_isDualChannel, m_exportNumber);
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_StartExport_Clicked(), startTime = %d, endTime = %d, splitTime = %d",
             start, end, splitTime);
  }
  m_isStartingExport = false;
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: On_m_btn_StartExport_Clicked() Exit");
}

void Clipvane::TellLeftoverPartFiles(const QString& folder) {
  // Kept, not removed: such a file holds the video up to where its export
  // stopped, maybe the only copy of it. The user decides.
  const QStringList left = ClipvaneThreadWorkFunc::LeftoverPartFiles(folder);
  if (left.isEmpty()) return;
  LogPrint(LOG_LEVEL_ERROR, "Clipvane:: TellLeftoverPartFiles(), unfinished exports in %s: %s",
           folder.toUtf8().constData(), left.join(", ").toUtf8().constData());
  m_ui.m_lb_ErrorMessageArea->setText(
      tr("An earlier export into this folder ended before it was finished: %1. It is kept as it is and holds the "
         "video up to where that export stopped; rename it to .mp4 to play it, or delete it.")
          .arg(left.join(", ")));
}

void Clipvane::StopExport() {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: StopExport() Enter");
  // Used for every end of an export: on request, after success and after an error. With
  // m_isExporting false, customEvent drops whatever this export still sends, although the worker
  // handles the queued stop only later. The progress bar is left as it is.
  SetExportWidgetsEnabled(true);
  m_isExporting = false;
  m_ui.m_btn_StartExport->setText(tr("Start Export"));
  emit sig_StopExpor();
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: StopExport() Exit");
}

void Clipvane::ApplyProgress(int t) {
  // t is a time in epoch seconds. With a range of 1000 to 1600, t = 1150 gives 25, so the bar gets
  // 2500 and shows 25.00%. A t before the start counts as 0.
  float p = float(double(t - m_exportStartTime) / double(m_exportEndTime - m_exportStartTime) * 100.0);
  int value;
  if (p >= 100) {
    // Held just below 100, which is set only when the worker reports the end: reaching the last
    // second does not yet mean that the file is finished.
    p = 99.99f;
    value = 9999;
  } else if (p < 0) {
    p = 0;
    value = 0;
  } else {
    value = int(p * 100);
  }
  m_ui.m_pb_ExportProgress->setValue(value);
  m_ui.m_pb_ExportProgress->setFormat(QString("%1%").arg(double(p), 0, 'f', 2));
  repaint();
}

void Clipvane::customEvent(QEvent* e) {
  const int type = int(e->type());
  // Relies on the event types forming one unbroken block from MYEVENT_PROGRESS to
  // MYEVENT_END_INCOMPLETE. Only after this test is the cast to MyEvent allowed.
  if (type < MYEVENT_PROGRESS || type > MYEVENT_END_INCOMPLETE) return;
  auto* ev = static_cast<MyEvent*>(e);
  // Events of an export that was stopped meanwhile are stale, also once the
  // next export runs.
  if (!m_isExporting || ev->m_exportId != m_exportNumber) return;
  // StopExport comes before the box, because the box runs an event loop: later events of this
  // export arriving there are then dropped. The text goes into the label as well, where it stays
  // after the box is closed.
  auto fail = [this](const QString& text) {
    StopExport();
    m_ui.m_lb_ErrorMessageArea->setText(text);
    ShowMessage(kModal, tr("Error"), text);
  };
  switch (type) {
    case MYEVENT_PROGRESS:
      ApplyProgress(ev->m_param2);
      break;
    case MYEVENT_END:
      // Set directly, since ApplyProgress never goes beyond 99.99.
      m_ui.m_pb_ExportProgress->setValue(10000);
      m_ui.m_pb_ExportProgress->setFormat(QString("%1%").arg(100.0, 0, 'f', 2));
      StopExport();
      ShowMessage(kInformation, tr("Hint"), tr("Export was successful"));
      break;
    case MYEVENT_END_INCOMPLETE: {
      // Every file is whole, but part of the range is not in them.
      m_ui.m_pb_ExportProgress->setValue(10000);
      m_ui.m_pb_ExportProgress->setFormat(QString("%1%").arg(100.0, 0, 'f', 2));
      StopExport();
      const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
      const QString text =
          tr("Export finished with gaps: the recording from %1 to %2 could not be read in full and is missing from "
             "the exported files")
              .arg(os::shownTime(QDateTime::fromSecsSinceEpoch(ev->m_param1), pattern),
                   os::shownTime(QDateTime::fromSecsSinceEpoch(ev->m_param2), pattern));
      m_ui.m_lb_ErrorMessageArea->setText(text);
      ShowMessage(kModal, tr("Warning"), text);
      break;
    }
    case MYEVENT_SPLIT:
      // Hands the time in m_param2 back to the worker, whose OnExportSeek runs on its own thread
      // by the queued connection.
      emit sig_ExporSeek(ev->m_param2);
      break;
    case MYEVENT_DATA_ERROR:
      fail(tr("Data error, export end"));
      break;
    case MYEVENT_NO_DATA:
      fail(tr("There is no recording data in the current time interval"));
      break;
    case MYEVENT_CREATE_FAILED:
      fail(tr("MP4 file creation failed, export stopped"));
      break;
    case MYEVENT_WRITE_FAILED:
      fail(tr("Failed to write MP4 file, stop exporting, please confirm whether the data is damaged or the space is "
              "enough"));
      break;
  }
}

void Clipvane::OnRefreshUI() {
  LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: OnRefreshUI()");
  AdjustWindowGeometry();
}

void Clipvane::OnPlayError() {
  LogPrint(LOG_LEVEL_DEBUG, "VideoWnd:: OnPlayError(), playback error");
  m_ui.m_lb_ErrorMessageArea->setText(tr("Playback error"));
  ShowMessage(kInformation, tr("Error"), tr("Playback error"));
}

void Clipvane::TakeDefaultLocale() {
  // A widget takes the default locale only when it is made, and the window's
  // widgets are made before the language is known: the window and all in it
  // (the start and end time edits show and read their digits by it) are
  // given it, and the calendar, which has a locale of its own.
  setLocale(QLocale());
  m_ui.m_calendar->setLocale(QLocale());
}

void Clipvane::OnLanguageChange(int language) {
  m_ui.retranslateUi(this);
  m_helpDialog->Retranslate();
  m_videoWnd->Retranslate();
  // Not part of retranslateUi, like the channel tooltips below, so these texts are set again here.
  m_ui.m_lb_title->setText(tr("Clipvane_%1").arg(kClipvaneVersion));
  // 0 is Chinese and 1 is English; with any other value the default locale stays. It has to be set
  // before TakeDefaultLocale, which passes it on to the widgets.
  if (language == 0)
    QLocale::setDefault(QLocale(QLocale::Chinese));
  else if (language == 1)
    QLocale::setDefault(QLocale(QLocale::English));
  TakeDefaultLocale();
  m_ui.m_btn_SwitchGunChannel->setToolTip(tr("Switch Gun Channel"));
  m_ui.m_btn_SwitchBallChannel->setToolTip(tr("Switch Ball Channel"));
}

// ---------------------------------------------------------------- frame

void Clipvane::AdjustWindowGeometry() {
  const QRect A = GetCursorScreenAvailableGeometry();
  const int aw = A.width(), ah = A.height();
  if (m_isMaximized) {
    setGeometry(A);
  } else {
    // A window that is not maximized is put back to its stored size and centred each time this
    // runs, so loading a card also moves it.
    resize(m_normalWidth, m_normalHeight);
    m_normalX = A.x() + (aw - m_normalWidth) / 2;
    m_normalY = A.y() + (ah - m_normalHeight) / 2;
    if (aw < frame::kMinWidth || ah < frame::kMinHeight)
      ShowMessage(kInformation, tr("Hint"),
                  tr("The current resolution is too low, and the software interface is not fully displayed"));
    // If the window is larger than the screen area in one direction, it is aligned with the left
    // or top edge there, because centring would put that edge off the screen.
    move(aw < m_normalWidth ? A.x() : m_normalX, ah < m_normalHeight ? A.y() : m_normalY);
    LogPrint(LOG_LEVEL_DEBUG, "Clipvane:: AdjustWindowGeometry(), m_normalWidth = %d, m_normalHeight = %d", m_normalWidth, m_normalHeight);
  }
  AdjustLayout();
  repaint();
}

void Clipvane::AdjustLayout() {
  const int u = frame::Unit(GetCursorScreenWidth());
  // The keys are object names, with one exception: VideoWnd is a child of the window and not of
  // the central widget, so a search in the central widget would miss it.
  const QMap<QString, QRect> l = frame::Layout(width(), height(), u, g_isDualChannel);
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it.key() == "VideoWnd") {
      m_videoWnd->setGeometry(it.value());
      continue;
    }
    if (QWidget* w = m_ui.centralWidget->findChild<QWidget*>(it.key())) w->setGeometry(it.value());
  }
  m_ui.m_btn_SwitchGunChannel->setVisible(g_isDualChannel);
  m_ui.m_btn_SwitchBallChannel->setVisible(g_isDualChannel);
  QPixmap icon(clipvane::skinFolder() + "Export.png");
  if (!icon.isNull()) m_ui.m_lb_titleIco->setPixmap(icon.scaled(u, u, Qt::KeepAspectRatio, Qt::FastTransformation));
  m_videoWnd->AdjustLayout();
}

void Clipvane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int u = frame::Unit(GetCursorScreenWidth());
  const int W = width(), H = height();
  p.fillRect(QRect(QPoint(0, 0), QPoint(W - 1, u + 9)), QColor(0xFFFFFF));
  p.setPen(QColor(0x727272));
  p.drawLine(0, 0, W - 1, 0);
  p.drawLine(0, 0, 0, H - 1);
  p.drawLine(W - 1, 0, W - 1, H - 1);
  p.drawLine(0, H - 1, W - 1, H - 1);
}

void Clipvane::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // The zones depend on the size, so they are computed again for each resize; the press and move
  // handlers look up the cursor in them.
  m_resizeZones = frame::ResizeZones(width(), height());
}

void Clipvane::showEvent(QShowEvent* e) {
  setAttribute(Qt::WA_Mapped);
  QMainWindow::showEvent(e);
}

void Clipvane::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int u = frame::Unit(GetCursorScreenWidth());
  const QPoint pos = e->pos();
  // Dragging starts only in the title strip and at least 5 pixels in from the window's edges. With
  // a width of 1000, x runs from 5 to 994.
  if (pos.x() >= 5 && pos.x() <= width() - 6 && pos.y() >= 5 && pos.y() <= u + 5) {
    m_isDragging = true;
    m_dragStartGlobalPos = e->globalPos();
    m_dragStartWindowPos = frameGeometry().topLeft();
  }
  m_pressPos = pos;
  // The geometry at the press is the base from which mouseMoveEvent resizes, and the size to go
  // back to later. A maximized window must not overwrite it.
  if (!m_isMaximized) {
    m_normalX = x();
    m_normalY = y();
    m_normalWidth = width();
    m_normalHeight = height();
  }
  // At most one zone is active: old flags are cleared and the search ends at the first zone that
  // holds the point. The index is the same one that ResizedGeometry and the cursor table use.
  m_resizeFlags.fill(false);
  for (int i = 0; i < 8; ++i)
    if (m_resizeZones[size_t(i)].contains(pos)) {
      m_resizeFlags[size_t(i)] = true;
      break;
    }
}

void Clipvane::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) {
    // The new position is the window's start plus the cursor's way since the press: start 100,
    // press at 500, cursor now at 530 gives 130.
    if (m_isDragging)
      move(e->globalPos().x() + m_dragStartWindowPos.x() - m_dragStartGlobalPos.x(),
           e->globalPos().y() + m_dragStartWindowPos.y() - m_dragStartGlobalPos.y());
    if (m_isMaximized) return;
    // e->pos() counts from the window's corner, which itself moves when the left or top side is
    // pulled; ResizedGeometry is given the current geometry along with the one at the press.
    const int dx = e->pos().x() - m_pressPos.x(), dy = e->pos().y() - m_pressPos.y();
    for (int i = 0; i < 8; ++i)
      if (m_resizeFlags[size_t(i)]) {
        const QRect r = frame::ResizedGeometry(i, QRect(m_normalX, m_normalY, m_normalWidth, m_normalHeight),
                                               geometry(), dx, dy);
        if (r != geometry()) setGeometry(r);
        break;
      }
    AdjustLayout();
  }
  if (m_isMaximized) return;
  // In the order of the zones: 0 and 1 resize horizontally, 2 and 3 vertically, 4 and 7 along one
  // diagonal, 5 and 6 along the other.
  static const Qt::CursorShape shapes[8] = {Qt::SizeHorCursor,   Qt::SizeHorCursor,   Qt::SizeVerCursor,
                                            Qt::SizeVerCursor,   Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                            Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
  Qt::CursorShape shape = Qt::ArrowCursor;
  for (int i = 0; i < 8; ++i)
    if (m_resizeZones[size_t(i)].contains(e->pos())) {
      shape = shapes[i];
      break;
    }
  setCursor(shape);
}

void Clipvane::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // Ends both dragging and resizing, so that later moves without the button only set the cursor.
  m_isDragging = false;
  m_resizeFlags.fill(false);
  setCursor(Qt::ArrowCursor);
}
