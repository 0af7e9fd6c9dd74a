/*
 * Runs firmware upgrades, configuration transfers, restarts, resets and clock settings over the
 * ticked rows of a device table. A row holds its device's key as text, and the device record is
 * looked up in the registry again whenever it is needed. An operation sends its commands through
 * ol(), raises a run flag where it lasts (upgrading, uploading, downloading, restarting), and
 * learns the result later from onDeviceEvent(), onDeviceAuxResponse(), updateDevVersion(), request
 * callbacks or timers. Those flags keep most operations from overlapping, so a path that ends a
 * device's part has to settle them too. The cloud path adds a check by identify text, a download
 * and an MD5 test before it joins the ordinary upgrade run.
 */
#include "batch/batch_operation_dlg.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cerrno>

#include <QApplication>
#include <QItemSelectionModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "app/client_config.h"
#include "batch/check_box_header.h"
#include "batch/config_file_kind.h"
#include "batch/firmware_check.h"
#include "batch/path_history.h"
#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "core/sys_utils.h"
#include "device/device_host.h"
#include "device/sdk/sdk_calls.h"
#include "function/client_types.h"
#include "function/kalmora_client_function.h"
#include "hestq/http_client.h"
#include "hestq/http_response.h"
#include "core/log_categories.h"
#include "os/own_files.h"
#include "os/time_text.h"

namespace {

// Kept apart from Qt::UserRole, which the model sorts by, so a cell can carry the device key and a
// sort key at the same time.
constexpr int kKeyRole = Qt::UserRole + 1;
// The last column, headed "Cloud New Version", takes the progress and result texts of the
// operations as well as the answers of the cloud check.
constexpr int kStatusColumn = 6;
// Counted in encoded bytes without the terminator, not in characters: a path of 100 characters
// that take three bytes each is 300 bytes and is refused.
constexpr int kMaxSdkPath = 259;
// Measured from the moment the upload ended, not from the start of the upgrade; 260000 ms shows as
// 260 seconds in the row's counter.
constexpr quint32 kCheckTimeoutMs = 260000;

// The field may fill its whole array without a terminating zero, so the length is bounded by the
// array size. Callers must pass sizeof the array itself; the size of a pointer would cut the text.
QString fieldText(const char *field, size_t size) { return QString::fromUtf8(field, static_cast<int>(strnlen(field, size))); }

QString keyOf(const ORV_DEV_INFO *d) { return fieldText(d->keyText, sizeof d->keyText); }

bool isNvrKind(int type) { return type == 1 || type == 3; }

// Milliseconds since the first call, on a clock that changes to the system time do not move. The
// value wraps after 2^32 ms, about 49.7 days, so two ticks may be compared by unsigned subtraction
// but not by size.
quint32 steadyTick() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<quint32>(clock.elapsed());
}

// The IP column's sort key: the dotted address in host order, else all ones.
quint32 addressSortKey(const QString &key) {
  struct in_addr a {};
  // Numeric order puts an address ending in .9 before one ending in .10, which text order would
  // reverse. A key that is no IPv4 address gets the largest value and so stands last in ascending
  // order.
  if (inet_pton(AF_INET, key.toLatin1().constData(), &a) != 1) return 0xFFFFFFFFu;
  return ntohl(a.s_addr);
}

// A run mode that can't be read counts as not being factory mode, which keeps the factory controls
// hidden.
bool factoryMode() {
  int flags = 0;
  if (getConfigItem(CFG_ITEM_RUN_MODE, &flags) != 0) return false;
  return (flags & kRunModeFactoryMask) != 0;
}

// A path as the device SDK takes it (UTF-8); empty when too long.
QByteArray sdkPath(const QString &path) {
  const QByteArray bytes = QFile::encodeName(path);
  return bytes.size() > kMaxSdkPath ? QByteArray() : bytes;
}

// Whether anything is at path: a link counts, even one that leads nowhere.
bool nameTaken(const QString &path) {
  struct stat st {};
  // A failure other than "no such entry", such as a folder that may not be searched, counts as
  // taken, so a doubtful name is passed over and the next number is tried.
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT;
}

// The first of folder/"<name><ext>", "<name>_2<ext>", "<name>_3<ext>", ...
// where nothing is and that no other device of the run was given; empty
// when none of them is free. The layer makes the file new at that name and
// never replaces what is put there meanwhile (the download then fails).
QString freeConfigPath(const QString &folder, const QString &name, const QString &ext, const QSet<QString> &given) {
  // With name.xml and name_2.xml present the result is name_3.xml. The set of given paths is
  // needed because a file promised to an earlier device of the same run may not exist on disk yet.
  // Numbers end at 999, and the caller then gets an empty path and reports a failure.
  for (int n = 1; n < 1000; ++n) {
    const QString path = folder + QLatin1Char('/') + name + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + ext;
    if (!given.contains(path) && !nameTaken(path)) return path;
  }
  return QString();
}

}  // namespace

// The order matters: buildForm() creates the widgets that the connections use, initDevTable()
// creates the model that loadDevices() fills, and the answer to the network check is connected
// before the check is asked for.
BatchOperationDlg::BatchOperationDlg(QWidget *parent) : DropShadowWidget(parent) {
  // Registered by name so that the type can also travel through queued signal and slot
  // connections.
  qRegisterMetaType<LatestFirmwareVersionInfo>("LatestFirmwareVersionInfo");
  m_tick = steadyTick;
  buildForm();
  setAttribute(Qt::WA_TranslucentBackground);
  auto *shadow = new QGraphicsDropShadowEffect(this);
  shadow->setOffset(0, 0);
  shadow->setColor(Qt::black);
  shadow->setBlurRadius(5);
  setGraphicsEffect(shadow);
  setButtonStyleSheet(m_btnClose, 1, QStringLiteral("mw_close.png"), QStringLiteral("mw_closA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  // Without the skin's image the close button still shows what it does.
  if (!QFileInfo::exists(skinFolderPrefix(1) + QStringLiteral("mw_close.png"))) {
    m_btnClose->setStyleSheet(QString());
    m_btnClose->setText(QStringLiteral("\u2715"));
    m_btnClose->setFlat(true);
    m_btnClose->setToolTip(tr("Close"));
  }

  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  connect(m_CancelBtn, SIGNAL(clicked()), this, SLOT(onbtnCancleClicked()));
  connect(m_OneUpgradeFileBtn, SIGNAL(clicked()), this, SLOT(onOneUpgradeFileBtnClicked()));
  connect(m_OneUpgradeBtn, SIGNAL(clicked()), this, SLOT(onOneUpgradeBtnClicked()));
  connect(m_CloudCheckBtn, SIGNAL(clicked()), this, SLOT(onCloudCheckBtnClicked()));
  connect(m_CloudUpgradeBtn, SIGNAL(clicked()), this, SLOT(onCloudUpgradeBtnClicked()));
  connect(m_UpgradeFileBtn, SIGNAL(clicked()), this, SLOT(onUpgradeFileBtnClicked()));
  connect(m_UpgradeBtn, SIGNAL(clicked()), this, SLOT(onUpgradeBtnClicked()));
  connect(m_UploadFileBtn, SIGNAL(clicked()), this, SLOT(onUploadFileBtnClicked()));
  connect(m_UploadBtn, SIGNAL(clicked()), this, SLOT(onUploadBtnClicked()));
  connect(m_DownloadFileBtn, SIGNAL(clicked()), this, SLOT(onDownloadFileBtnClicked()));
  connect(m_DownloadBtn, SIGNAL(clicked()), this, SLOT(onDownloadBtnClicked()));
  connect(m_ckbLockParameter, SIGNAL(clicked()), this, SLOT(onckbLockParameterClicked()));
  connect(m_btnRestart, SIGNAL(clicked()), this, SLOT(OnbtnRestartClicked()));
  connect(m_btnReset, SIGNAL(clicked()), this, SLOT(OnbtnResetClicked()));
  connect(m_btnSynTime, SIGNAL(clicked()), this, SLOT(OnbtnSynTimeClicked()));

  // Enter never starts a mass operation: no button is the default one.
  for (QPushButton *b : findChildren<QPushButton *>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // The state names the direction of the next header click, so 1 makes the first click sort
  // ascending.
  sortState = 1;
  initDevTable();
  connect(m_DevTableView, SIGNAL(clicked(const QModelIndex &)), this, SLOT(BatchViewTableItemClicked(const QModelIndex &)));
  loadDevices();

  m_lblExplainTitle->setText(tr("The upgrade takes about 3 minutes.Do not power off during the process.After loading is successful") +
                             QStringLiteral("\r\n") + tr("check whether the device version is updated"));
  m_ckbLockParameter->setChecked(true);
  m_cbxFileType->addItem(tr("Configuration file"));
  m_cbxFileType->addItem(tr("Configuring compressed files"));
  connect(m_cbxFileType, SIGNAL(currentIndexChanged(int)), this, SLOT(onFileTypeComboBoxClicked(int)));
  m_cbxFileType->setCurrentIndex(0);
  // Adding the first item already made index 0 current, so setting it again emits no change
  // signal. The slot has to be called by hand to give the upload controls their first visibility.
  onFileTypeComboBoxClicked(0);
  QPalette red = m_lblErrorTitle->palette();
  // The colour is set for all three groups because a palette keeps one per window state, and the
  // error text would otherwise lose its red when the window is inactive or disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    red.setColor(group, QPalette::WindowText, QColor(255, 0, 0));
  m_lblErrorTitle->setPalette(red);
  m_cbxFileType->setView(new QListView(m_cbxFileType));
  m_cbxFileType->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item {height: 18px;}"));

  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalPingUserCenterDomainResult, this,
          &BatchOperationDlg::slotCheckNetworkResult);
  requestNetworkCheck();

  // The same four pairs of history name and box are written back by savePathHistories(); a box
  // added here must be added there as well.
  loadPathHistory(QString::fromLatin1(kHistoryUpgradeFile), m_UpgradeFile);
  loadPathHistory(QString::fromLatin1(kHistoryUpgradePath), m_UpgradeCatalogCbx);
  loadPathHistory(QString::fromLatin1(kHistoryUploadConfigFile), m_UploadFileCbx);
  loadPathHistory(QString::fromLatin1(kHistoryDownloadConfigPath), m_DownloadPathCbx);
  for (QComboBox *box : {m_UpgradeFile, m_UpgradeCatalogCbx, m_UploadFileCbx, m_DownloadPathCbx}) {
    box->setView(new QListView(box));
    box->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item {height: 20px;}"));
  }
}

// The client is a plain pointer without a parent and is made at the first request, so it may still
// be null here, which delete accepts.
BatchOperationDlg::~BatchOperationDlg() { delete httpClient; }

// ---------------------------------------------------------------------------
// Form

void BatchOperationDlg::buildForm() {
  // Every widget gets this dialog, or a child of it, as parent and is freed with it; the member
  // pointers only refer to them.
  resize(1006, 702);
  setWindowTitle(tr("BatchOperationDlg"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(5, 5, 5, 5);
  outer->setSpacing(6);

  auto *title = new QHBoxLayout();
  title->setSpacing(0);
  title->setContentsMargins(21, 0, 0, 0);
  auto *inner = new QHBoxLayout();
  inner->setSpacing(0);
  inner->addStretch();
  m_lblTextTitle = new QLabel(tr("Batch Operation"), this);
  m_lblTextTitle->setMinimumHeight(27);
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  inner->addWidget(m_lblTextTitle);
  inner->addWidget(new QLabel(QStringLiteral("("), this));
  auto *only = new QLabel(tr("Only supports ZEL protocol"), this);
  QFont bold = only->font();
  bold.setBold(true);
  only->setFont(bold);
  only->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
  inner->addWidget(only);
  inner->addWidget(new QLabel(QStringLiteral(")"), this));
  inner->addStretch();
  title->addLayout(inner, 1);
  m_btnClose = new QPushButton(this);
  m_btnClose->setFixedSize(21, 21);
  title->addWidget(m_btnClose);
  outer->addLayout(title);

  auto *body = new QVBoxLayout();
  body->setSpacing(3);
  body->setContentsMargins(10, 6, 10, 10);
  auto *tableHost = new QWidget(this);
  tableHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto *tableLayout = new QVBoxLayout(tableHost);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  m_DevTableView = new QTableView(tableHost);
  tableLayout->addWidget(m_DevTableView);
  body->addWidget(tableHost, 7);

  auto button = [this](const QString &text) {
    auto *b = new QPushButton(text, this);
    b->setMinimumSize(122, 31);
    return b;
  };
  auto label = [this](const QString &text) {
    auto *l = new QLabel(text, this);
    l->setMinimumWidth(91);
    return l;
  };
  auto pathBox = [this]() {
    auto *c = new QComboBox(this);
    c->setEditable(true);
    c->setMinimumHeight(31);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return c;
  };
  // A row of a titled path box, its Browse button and the action that takes
  // the path; the box stands in column boxColumn, the buttons right of it.
  auto pathRow = [&](QGridLayout *grid, int row, int boxColumn, const QString &title, QLabel *&titleLabel,
                     QComboBox *&box, QPushButton *&browse, const QString &actionText, QPushButton *&action) {
    // The label, box and button parameters are references to pointers, so these assignments fill
    // the dialog's own members. The caller must pass the members themselves, since the constructor
    // connects and styles them afterwards.
    titleLabel = label(title);
    box = pathBox();
    browse = button(tr("Browse"));
    action = button(actionText);
    grid->addWidget(titleLabel, row, 0);
    grid->addWidget(box, row, boxColumn);
    grid->addWidget(browse, row, boxColumn + 1);
    grid->addWidget(action, row, boxColumn + 2);
  };

  m_DeviceUpgradeGroupBox = new QGroupBox(tr("Device Upgrade"), this);
  auto *up = new QGridLayout(m_DeviceUpgradeGroupBox);
  up->setSpacing(6);
  up->setContentsMargins(9, 3, 9, 9);
  m_CloudCheckBtn = button(tr("Cloud Version Check"));
  m_CloudUpgradeBtn = button(tr("Cloud Upgrade"));
  // Columns 3 and 4 are where pathRow() puts the Browse and action buttons when the box stands in
  // column 2, so the cloud buttons line up above them.
  up->addWidget(m_CloudCheckBtn, 0, 3);
  up->addWidget(m_CloudUpgradeBtn, 0, 4);
  pathRow(up, 1, 2, tr("Upgrade File"), m_lblOneUpgradeTitle, m_UpgradeFile, m_OneUpgradeFileBtn, tr("File Upgrade"),
          m_OneUpgradeBtn);
  pathRow(up, 2, 2, tr("Upgrade Catalog"), m_lblUpgradeTitle, m_UpgradeCatalogCbx, m_UpgradeFileBtn,
          tr("Batch Upgrade"), m_UpgradeBtn);
  body->addWidget(m_DeviceUpgradeGroupBox, 3);

  m_FileUpDownloadGroupBox = new QGroupBox(tr("File Upload And Download"), this);
  auto *files = new QGridLayout(m_FileUpDownloadGroupBox);
  files->setSpacing(6);
  auto *typeRow = new QHBoxLayout();
  m_cbxFileType = new QComboBox(this);
  m_cbxFileType->setMinimumHeight(31);
  m_cbxFileType->setMinimumWidth(220);
  typeRow->addWidget(m_cbxFileType);
  typeRow->addStretch();
  m_ckbLockParameter = new QCheckBox(tr("Lock parameter"), this);
  typeRow->addWidget(m_ckbLockParameter);
  // The row spans four columns because the path rows below use columns 0 to 3: label, box in
  // column 1, Browse and action.
  files->addLayout(typeRow, 0, 0, 1, 4);
  pathRow(files, 1, 1, tr("Uplode File"), m_lblUplodeTitle, m_UploadFileCbx, m_UploadFileBtn, tr("Upload"),
          m_UploadBtn);
  pathRow(files, 2, 1, tr("Downlode File"), m_lblDownlodeTitle, m_DownloadPathCbx, m_DownloadFileBtn, tr("Download"),
          m_DownloadBtn);
  body->addWidget(m_FileUpDownloadGroupBox, 0);

  groupBox = new QGroupBox(tr("Restart and recovery"), this);
  auto *restart = new QHBoxLayout(groupBox);
  restart->setSpacing(6);
  m_btnRestart = new QPushButton(tr("Restart"), this);
  m_btnReset = new QPushButton(tr("Reset"), this);
  m_btnSynTime = new QPushButton(tr("Synchronization system time"), this);
  for (QPushButton *b : {m_btnRestart, m_btnReset, m_btnSynTime}) {
    b->setMinimumHeight(30);
    b->setMinimumWidth(122);
    restart->addWidget(b);
  }
  restart->addStretch();
  body->addWidget(groupBox, 0);

  auto *bottom = new QHBoxLayout();
  bottom->setSpacing(6);
  bottom->setContentsMargins(0, 0, 30, 20);
  m_lblExplainTitle = new QLabel(this);
  m_lblErrorTitle = new QLabel(this);
  bottom->addWidget(m_lblExplainTitle);
  bottom->addWidget(m_lblErrorTitle);
  bottom->addStretch();
  m_CancelBtn = new QPushButton(tr("Cancel"), this);
  m_CancelBtn->setMinimumSize(122, 31);
  bottom->addWidget(m_CancelBtn);
  body->addLayout(bottom, 0);
  outer->addLayout(body, 1);
}

void BatchOperationDlg::initDevTable() {
  deviceModel = new QStandardItemModel(this);
  // Sorting goes by the typed key that addDevRow() stores under this role, not by the shown text.
  // The connect state and status cells carry no such key.
  deviceModel->setSortRole(Qt::UserRole);
  m_DevTableView->setModel(deviceModel);
  m_DevTableView->verticalHeader()->hide();
  m_DevTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_DevTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_DevTableView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_DevTableView->setMouseTracking(true);
  checkBoxHeader = new CheckBoxHeader(Qt::Horizontal, m_DevTableView);
  checkBoxHeader->setHighlightSections(false);
  m_DevTableView->setHorizontalHeader(checkBoxHeader);
  connect(checkBoxHeader, &CheckBoxHeader::checkStateChanged, this, &BatchOperationDlg::BatchAllChkBoxStateChanged);
  // A header view made by hand doesn't react to clicks until told to, and sectionClicked, which
  // drives the sorting, would not be emitted.
  checkBoxHeader->setSectionsClickable(true);
  connect(checkBoxHeader, SIGNAL(sectionClicked(int)), this, SLOT(onDevTableViewSort(int)));
  // The header's tick box stands at the left of section 0: its label starts
  // after it.
  deviceModel->setHorizontalHeaderLabels({QStringLiteral("     ") + tr("Device Names"), tr("IP"), tr("Device Type"),
                                          tr("protocol"), tr("File System Version"), tr("Connect State"),
                                          tr("Cloud New Version")});
}

// Sizes the dialog from the screen under the cursor. A 1920 by 1080 screen gives 1152 by 810; from
// a width of 2560 on the size is fixed at 1700 by 1200. When the screen size can't be read, the
// present size stays.
void BatchOperationDlg::applyScreenRule() {
  const int w = getCursorScreenWidth();
  const int h = getCursorScreenHeight();
  if (w <= 0 || h <= 0) return;
  if (w < 2560)
    setFixedSize(w * 3 / 5, h * 3 / 4);
  else
    setFixedSize(1700, 1200);
}

void BatchOperationDlg::applyColumnWidths() {
  // The weights add up to the 14 that the share below divides by; change one and the divisor has
  // to follow.
  static const double weights[7] = {2.5, 1.5, 1.0, 1.0, 5.0, 1.0, 2.0};
  const int w = m_DevTableView->width();
  int widths[7];
  int total = 0;
  for (int i = 0; i < 7; ++i) {
    const int byShare = static_cast<int>(std::trunc(w * weights[i] / 14.0));
    const int least = static_cast<int>(std::trunc(weights[i] * 70));
    // No header or cell text is cut: a column is at least as wide as what it
    // shows; the version column gives up the room.
    const int needed = std::max(checkBoxHeader->sectionSizeHint(i), static_cast<QAbstractItemView *>(m_DevTableView)->sizeHintForColumn(i));
    // With a table 1400 wide, column 0 gets a share of 250 against a minimum of 175, and a wider
    // text raises it further. Column 4 leaves its text out of the comparison, as it is the one
    // that shrinks.
    widths[i] = std::max({byShare, least, i == 4 ? 0 : needed});
    total += widths[i];
  }
  const int room = m_DevTableView->viewport()->width();
  // The version column alone absorbs the excess: a total of 1050 in a room of 1000 takes it from
  // 350 to 300. It stops at 140, and beyond that the table scrolls sideways.
  if (room > 0 && total > room) widths[4] = std::max(140, widths[4] - (total - room));
  for (int i = 0; i < 7; ++i) m_DevTableView->setColumnWidth(i, widths[i]);
}

// Brings a dialog that is used again back to an idle state. Emptying the key sets also disarms
// answer deadlines still pending from earlier transfers, as those look for their key first. What
// m_awaitingReturn holds is left alone, so a device still on its way back from a restart gets its
// result when it returns. The network check is asked anew because its repetition ends while the
// dialog is hidden.
void BatchOperationDlg::prepareForOpen() {
  loadDevices();
  stopUpgradeTimers();
  upgrading = uploading = downloading = false;
  m_uploadKeys.clear();
  m_downloadKeys.clear();
  tableRefreshPending = true;
  requestNetworkCheck();
}

void BatchOperationDlg::paintEvent(QPaintEvent *event) {
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  // The inset of 5 equals the margin of the outer layout and leaves that rim to the shadow.
  painter.fillRect(rect().adjusted(5, 5, -5, -5), QColor(235, 235, 235));
  const QPixmap strip(g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/drop_title.png"));
  if (!strip.isNull()) painter.drawPixmap(QRect(5, 5, width() - 10, 27), strip);
  // The flag is cleared as soon as the repaint is asked for, so one opening causes one extra table
  // update and not an endless chain of them.
  if (tableRefreshPending) {
    m_DevTableView->viewport()->update();
    tableRefreshPending = false;
  }
}

void BatchOperationDlg::moveEvent(QMoveEvent *event) {
  DropShadowWidget::moveEvent(event);
  // A move can bring the dialog to a screen of another size, so the size rule is applied again.
  // Moves made before it is shown are ignored.
  if (isVisible()) applyScreenRule();
}

void BatchOperationDlg::showEvent(QShowEvent *event) {
  // Widths depend on the table's present size and texts, so they are worked out again at every
  // showing.
  applyColumnWidths();
  DropShadowWidget::showEvent(event);
}

void BatchOperationDlg::onbtnCloseclicked() {
  // Ends the polling but leaves the upgrading flag as it is; prepareForOpen() resets the run
  // flags. Path histories are written here, so they must be saved before the dialog is rejected.
  stopUpgradeTimers();
  m_lblErrorTitle->clear();
  savePathHistories();
  reject();
}

void BatchOperationDlg::onbtnCancleClicked() { onbtnCloseclicked(); }

void BatchOperationDlg::onckbLockParameterClicked() { lockParameter = m_ckbLockParameter->isChecked(); }

// ---------------------------------------------------------------------------
// Messages and test hooks

void BatchOperationDlg::setMessageHandlers(std::function<void(const QString &)> informFn,
                                           std::function<bool(const QString &)> confirmFn) {
  // An empty function is allowed and brings the message boxes back, since inform() and confirm()
  // test for one before calling it.
  m_inform = std::move(informFn);
  m_confirm = std::move(confirmFn);
}

// The source must count in milliseconds, as checkUpgradeTimeouts() compares its differences with
// kCheckTimeoutMs. An empty function returns to the built-in clock.
void BatchOperationDlg::setTickSource(std::function<quint32()> tick) { m_tick = tick ? std::move(tick) : steadyTick; }

void BatchOperationDlg::setCloudTimeouts(int checkMs, int downloadMs) {
  checkTimeoutMs = checkMs;
  downloadTimeoutMs = downloadMs;
}

void BatchOperationDlg::setCloudFirmwareDir(const QString &dir) { cloudFirmwareDir = dir; }

void BatchOperationDlg::inform(const QString &text) {
  if (m_inform) {
    m_inform(text);
    return;
  }
  QMessageBox::information(this, QString(), text, QMessageBox::Ok);
}

bool BatchOperationDlg::confirm(const QString &text) {
  // No is the default button, and anything other than Yes counts as a refusal, so a stray key
  // press starts nothing.
  if (m_confirm) return m_confirm(text);
  return QMessageBox::question(this, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

// ---------------------------------------------------------------------------
// Table

ORV_DEV_INFO *BatchOperationDlg::deviceOfKey(const QString &key) const {
  // Gives null without a registry, for an empty key and for a device the registry doesn't find.
  // The lookup is made at each use instead of keeping the pointer in the table, so a row can
  // outlive its device record.
  DeviceRegistry *reg = DeviceHost::instance().registry();
  ORV_DEV_INFO *dev = nullptr;
  if (!reg || key.isEmpty() || reg->findDevInfo(key, &dev, false) != 0) return nullptr;
  return dev;
}

// The key travels with the name cell through sorting and insertion, which makes this work for
// whatever row the device has now. A row number kept from earlier may mean another device.
ORV_DEV_INFO *BatchOperationDlg::deviceOfRow(int row) const {
  QStandardItem *cell = deviceModel->item(row, 0);
  return cell ? deviceOfKey(cell->data(kKeyRole).toString()) : nullptr;
}

int BatchOperationDlg::rowCount() const { return deviceModel->rowCount(); }

QString BatchOperationDlg::rowText(int row, int column) const {
  QStandardItem *cell = deviceModel->item(row, column);
  return cell ? cell->text() : QString();
}

// Compares the text of column 1, where addDevRow() puts the key. Changing what that column shows
// would break the duplicate test, the removal of rows and the status updates by key.
int BatchOperationDlg::rowOfKey(const QString &key) const {
  for (int r = 0; r < deviceModel->rowCount(); ++r)
    if (rowText(r, 1) == key) return r;
  return -1;
}

void BatchOperationDlg::setRowChecked(int row, bool checked) {
  if (QStandardItem *cell = deviceModel->item(row, 0)) cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The row numbers hold until rows are sorted, added or removed.
QList<int> BatchOperationDlg::checkedRows() const {
  QList<int> rows;
  for (int r = 0; r < deviceModel->rowCount(); ++r) {
    QStandardItem *cell = deviceModel->item(r, 0);
    if (cell && cell->checkState() == Qt::Checked) rows.append(r);
  }
  return rows;
}

// Can be shorter than checkedRows(), because ticked rows whose device the registry no longer knows
// are left out.
QList<ORV_DEV_INFO *> BatchOperationDlg::getCheckedDevices() {
  QList<ORV_DEV_INFO *> out;
  for (int r : checkedRows())
    if (ORV_DEV_INFO *d = deviceOfRow(r)) out.append(d);
  return out;
}

// Finds the row by login handle and does nothing when no row has it. The text is more than
// display: pollUpgradeProgress() recognises uploading rows by it, so overwriting the status of an
// uploading row takes the row out of the progress poll.
void BatchOperationDlg::setRowStatus(int loginHandle, const QString &text) {
  for (int r = 0; r < deviceModel->rowCount(); ++r) {
    ORV_DEV_INFO *d = deviceOfRow(r);
    if (d && d->loginHandle == loginHandle) {
      QStandardItem *cell = deviceModel->item(r, kStatusColumn);
      if (!cell) {
        cell = new QStandardItem();
        deviceModel->setItem(r, kStatusColumn, cell);
      }
      cell->setText(text);
      // The column is narrow for a text that names a file: the whole of it
      // is shown on the cell's tip.
      cell->setToolTip(text);
      return;
    }
  }
}

void BatchOperationDlg::loadDevices() {
  deviceModel->removeRows(0, deviceModel->rowCount());
  DeviceRegistry *reg = DeviceHost::instance().registry();
  if (!reg) return;
  DeviceRegistry::DevInfoMap map;
  reg->getDevInfoMap(&map, false);
  for (auto it = map.begin(); it != map.end(); ++it) {
    ORV_DEV_INFO *d = it.value();
    if (!d) continue;
    // An NVR appears once, through its entry for channel 0; its other channels would otherwise add
    // rows of their own. The types 4 and 8, which addDevRow() would label ONVIF, are left out of
    // this list too.
    if (d->type == 1 && d->channelNo != 0) continue;
    if (d->type == 4 || d->type == 8) continue;
    if (d->devIsOnline == 1) addDevRow(d);
  }
}

// Returns 0 for an added row, -1 for no device and -2 when the key already has a row. The header's
// tick is cleared first because a new row starts unticked, so "all ticked" no longer holds.
int BatchOperationDlg::addDevRow(ORV_DEV_INFO *device) {
  checkBoxHeader->setChecked(false);
  if (!device) return -1;
  const QString key = keyOf(device);
  if (rowOfKey(key) >= 0) return -2;
  auto cell = [](const QString &text, const QVariant &sortKey) {
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    // An invalid variant marks a column without a sort key of its own.
    if (sortKey.isValid()) item->setData(sortKey, Qt::UserRole);
    return item;
  };
  const QString name = fieldText(device->devName, sizeof device->devName);
  QStandardItem *nameCell = cell(name, name);
  nameCell->setCheckable(true);
  nameCell->setCheckState(Qt::Unchecked);
  nameCell->setData(key, kKeyRole);
  const int kind = device->type;
  QString typeText;
  if (kind == 1)
    typeText = tr("NVR");
  else if (kind == 0 || kind == 2 || kind == 4 || kind == 8)
    typeText = tr("IPC");
  const QString protocol = (kind == 4 || kind == 8) ? QStringLiteral("ONVIF") : QStringLiteral("ZEL");
  const QString version = fieldText(device->versionText, sizeof device->versionText);
  QString state;
  if (device->devIsOnline == 1)
    state = tr("connection succeed");
  else if (device->devIsOnline == 0)
    state = tr("Connection failed");
  // Runs from the event loop, after the row below has been inserted, so the measured widths
  // include its texts. With the dialog as context, the call is dropped if the dialog is destroyed
  // first.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) applyColumnWidths();
  });
  const QList<QStandardItem *> row = {nameCell, cell(key, QVariant::fromValue(addressSortKey(key))),
                                      cell(typeText, kind), cell(protocol, protocol), cell(version, version),
                                      cell(state, QVariant()), cell(tr("Undetected"), QVariant())};
  // A device that comes back takes the row it had before removeDevRow() took it away. The place is
  // limited to the present row count: a remembered place 5 in a table of 3 rows becomes 3, the
  // end. The memory is used up by this, and a device without one goes to the bottom.
  const auto place = m_rowPlaces.find(key);
  if (place != m_rowPlaces.end()) {
    const int at = std::min(place.value(), deviceModel->rowCount());
    m_rowPlaces.erase(place);
    deviceModel->insertRow(at, row);
    // Selection is lost with the removed row, so the row that was selected when its device went
    // away is selected again.
    if (m_selectedKeyGone == key) {
      m_selectedKeyGone.clear();
      m_DevTableView->selectRow(at);
    }
  } else {
    deviceModel->appendRow(row);
  }
  return 0;
}

// Takes the row out and also ends whatever the device was part of, so a run doesn't wait for a
// device that can't finish. Gives 0 even when the device had no row, and -1 only for null.
int BatchOperationDlg::removeDevRow(ORV_DEV_INFO *device) {
  if (!device) return -1;
  const QString key = keyOf(device);
  const int r = rowOfKey(key);
  if (r >= 0) {
    m_rowPlaces[key] = r;
    // Place and selection must be read before removeRow(), after which the index belongs to the
    // next row.
    if (QItemSelectionModel *sel = m_DevTableView->selectionModel(); sel && sel->isRowSelected(r, QModelIndex()))
      m_selectedKeyGone = key;
    deviceModel->removeRow(r);
    // A device gone ends its own part of an upgrade run, not the others':
    // an upload it had not finished broke off; a file it was checking may
    // still be taken (it restarts with it), so that check goes on.
    markUploadFailed(device->loginHandle);
    endRunWhenSettled();
    // A device gone ends its own transfers, not the others'.
    endTransfer(&m_uploadKeys, &uploading, key);
    endTransfer(&m_downloadKeys, &downloading, key);
  }
  return 0;
}

// Turns a device's state event into table rows, run states and transfer ends. The device is found
// by login handle, and an event whose handle the registry doesn't know is dropped.
void BatchOperationDlg::onDeviceEvent(const DeviceEventRecord *record) {
  if (!record) return;
  DeviceRegistry *reg = DeviceHost::instance().registry();
  ORV_DEV_INFO *device = nullptr;
  if (!reg || reg->getDevInfoByHandle(record->loginHandle, &device) != 0 || !device) return;
  const int h = device->loginHandle;
  switch (record->eventCode) {
    case 2:
    case 3:
    case 5:
      // A device that restarts as it was told goes away first: only its
      // return after that tells the restart, reset or upgrade done.
      if (m_awaitingReturn.contains(keyOf(device))) m_goneSinceCommand.insert(keyOf(device));
      // The row goes first, which also settles the device's upload, download and upgrade entry;
      // the awaited return was noted just before, so event 4 can still recognise it.
      removeDevRow(device);
      restarting = false;
      break;
    case 4: {
      // Its entry keeps how its upgrade ended: a device back from the
      // restart is no upload of the run still going. One that was checking
      // the file came back without a verdict: its check ends there.
      if (UpgradeStateInfo *e = currentEntry(h); e && e->state == UPGRADE_CHECKING) {
        e->state = UPGRADE_CHECK_TIMEOUT;
        endRunWhenSettled();
      }
      // The row has to exist before a status can be written, and the new row starts as
      // "Undetected"; the success texts below replace that.
      addDevRow(device);
      restarting = false;
      // A reset whose recovery the device has not taken yet is not done by
      // a return (a dropped connection comes back as well).
      const QString key = keyOf(device);
      // Trace of a restart: runRestartOrReset() stores kAwaitRestart, event 2, 3 or 5 adds the key
      // to m_goneSinceCommand, and event 4 finds both, takes both and shows "Restart success". A
      // return without a loss before it gives 0 and leaves the wait in place. The first test comes
      // before the remove, so a reset still waiting for its recovery answer keeps its mark as
      // well.
      const int awaited = m_awaitingReturn.value(key) != kAwaitRecoveryAnswer && m_goneSinceCommand.remove(key)
                              ? m_awaitingReturn.take(key)
                              : 0;
      if (awaited == kAwaitRestart) setRowStatus(h, tr("Restart success"));
      if (awaited == kAwaitUpgrade) setRowStatus(h, tr("Upgrade success"));
      if (awaited == kAwaitReset) setRowStatus(h, tr("Reset success"));
      break;
    }
    case 14:
      setRowStatus(h, tr("Upload finish"));
      // The same event ends a firmware upload and a configuration upload; the run flag tells which
      // one it was. That works because refuseWhenBusy() keeps the two from running together.
      if (upgrading) {
        if (device->type == 0 || device->type == 2) {
          // The old version and identify texts are blanked once new firmware has been sent, so
          // they are not mistaken for the state after the upgrade.
          std::memset(device->versionText, 0, sizeof device->versionText);
          std::memset(device->fileSystemId, 0, sizeof device->fileSystemId);
          std::memset(device->deviceIdentify, 0, sizeof device->deviceIdentify);
        }
        if (UpgradeStateInfo *e = currentEntry(h)) {
          e->state = UPGRADE_CHECKING;
          // The check timeout counts from here. The entry was made with tick 0, which has no
          // meaning while the state is still uploading.
          e->tick = m_tick();
        }
      } else if (m_uploadKeys.contains(keyOf(device))) {
        // The file has left; the device's answer tells whether it took it,
        // and the upload ends with that answer, or unanswered at its deadline.
        const QString key = keyOf(device);
        // The run number ties the deadline to one upload. If run 3 is answered and run 4 starts
        // for the same device before the timer of run 3 fires, that timer sees 4 and leaves the
        // new upload alone.
        const int run = m_uploadRuns.value(key);
        QTimer::singleShot(deviceAnswerDeadlineMs(), this, [this, key, run] {
          if (!m_uploadKeys.contains(key) || m_uploadRuns.value(key) != run) return;
          setStatusOfKey(key, tr("The device did not confirm the configuration file"));
          endTransfer(&m_uploadKeys, &uploading, key);
        });
      }
      break;
    case 15:
      setRowStatus(h, tr("Upload failed"));
      // A failed upload is settled in the bookkeeping it belongs to: the key set for a
      // configuration file, the upgrade entry for firmware.
      if (!upgrading) {
        endTransfer(&m_uploadKeys, &uploading, keyOf(device));
      } else {
        markUploadFailed(h);
        endRunWhenSettled();
      }
      break;
    case 16: {
      // The row names the file written (another name than the device's
      // own when that one was taken).
      const QString file = m_downloadFiles.take(keyOf(device));
      setRowStatus(h, file.isEmpty() ? tr("Download finish")
                                     : tr("Download finish") + QStringLiteral(": ") + QDir::toNativeSeparators(file));
      endTransfer(&m_downloadKeys, &downloading, keyOf(device));
      break;
    }
    case 17:
      // The promised name is forgotten without being shown, so it can't turn up in the text of a
      // later download.
      m_downloadFiles.remove(keyOf(device));
      setRowStatus(h, tr("Download failed"));
      endTransfer(&m_downloadKeys, &downloading, keyOf(device));
      break;
    default: break;
  }
}

// Refreshes the version cell after a device reported its version. A device without a row is no
// error and gives 0.
int BatchOperationDlg::updateDevVersion(ORV_DEV_INFO *device) {
  if (!device) return -1;
  const int r = rowOfKey(keyOf(device));
  if (r < 0) return 0;
  const QString version = fieldText(device->versionText, sizeof device->versionText);
  QStandardItem *cell = deviceModel->item(r, 4);
  if (!cell) {
    cell = new QStandardItem();
    deviceModel->setItem(r, 4, cell);
  }
  cell->setText(version);
  // The sort key is stored separately from the text and must change with it, or sorting by version
  // would still use the old one.
  cell->setData(version, Qt::UserRole);
  if (isNvrKind(device->type)) {
    // An NVR back from its upgrade tells its version: that ends its own
    // check, not the run of the other devices.
    if (upgrading) {
      if (UpgradeStateInfo *e = currentEntry(device->loginHandle); e && e->state == UPGRADE_CHECKING)
        e->state = UPGRADE_REBOOTING;
      endRunWhenSettled();
    } else if (checkTimerId) {
      killTimer(checkTimerId);
      checkTimerId = 0;
    }
  }
  return 0;
}

void BatchOperationDlg::BatchAllChkBoxStateChanged() {
  const Qt::CheckState state = checkBoxHeader->checkState();
  for (int r = 0; r < deviceModel->rowCount(); ++r)
    if (QStandardItem *cell = deviceModel->item(r, 0)) cell->setCheckState(state);
}

void BatchOperationDlg::BatchViewTableItemClicked(const QModelIndex &index) {
  if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model()) return;
  m_DevTableView->selectRow(index.row());
  if (index.column() != 0) return;
  // Works out the header's tick from the rows after a click in the first column: one unticked row
  // clears it, and an empty table never counts as all ticked.
  bool all = deviceModel->rowCount() > 0;
  for (int r = 0; r < deviceModel->rowCount(); ++r) {
    QStandardItem *cell = deviceModel->item(r, 0);
    if (!cell || cell->checkState() == Qt::Unchecked) all = false;
  }
  checkBoxHeader->setChecked(all);
}

// The direction alternates over all columns together: a first click on any column sorts ascending,
// and a second click sorts descending even on another column.
void BatchOperationDlg::onDevTableViewSort(int index) {
  checkBoxHeader->setSortIndicatorShown(true);
  const Qt::SortOrder order = sortState == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
  deviceModel->sort(index, order);
  checkBoxHeader->setSortIndicator(index, order);
  sortState = order == Qt::AscendingOrder ? 2 : 1;
}

// ---------------------------------------------------------------------------
// Busy tests and the maintenance commands

bool BatchOperationDlg::refuseWhenBusy(bool testRestarting) {
  // Tells the user about the first running operation found and returns true, in which case the
  // caller must stop. The restart test can be left out; runUpgrade() does so and may therefore
  // start while devices are restarting.
  if (upgrading) {
    inform(tr("Upgrading..."));
    return true;
  }
  if (uploading) {
    inform(tr("Config file upload..."));
    return true;
  }
  if (testRestarting && restarting) {
    inform(tr("Device restart..."));
    return true;
  }
  if (downloading) {
    inform(tr("Config file download..."));
    return true;
  }
  return false;
}

// Returns whether the command was sent, not whether the device obeyed; that comes later through
// the done callback. On false no request is created, so the caller has to show the failure itself.
bool BatchOperationDlg::sendMaintenanceCommand(ORV_DEV_INFO *d, int code, const QByteArray &text,
                                               DeviceRequest::Done done) {
  // The requests that ended are let go here, never from their own outcome.
  for (auto it = m_maintenanceRequests.begin(); it != m_maintenanceRequests.end();)
    it = *it && (*it)->pending() ? std::next(it) : m_maintenanceRequests.erase(it);
  if (!d || ol().locSendCommand(d->loginHandle, code, 0, text.constData(), -1) != 0) return false;
  std::unique_ptr<DeviceRequest> r = DeviceRequest::sentBy(d, code, -1, 0, std::move(done));
  // Held in the list for as long as an answer is due, because the local pointer ends with this
  // call. A request that is already settled needs no keeping.
  if (r->pending()) m_maintenanceRequests.push_back(std::move(r));
  return true;
}

// Meant for callbacks that run later: they hold the key, and a device whose row has gone in the
// meantime is quietly skipped.
void BatchOperationDlg::setStatusOfKey(const QString &key, const QString &text) {
  const int row = rowOfKey(key);
  if (ORV_DEV_INFO *d = row < 0 ? nullptr : deviceOfRow(row)) setRowStatus(d->loginHandle, text);
}

void BatchOperationDlg::maintenanceFailed(const QString &key, const QString &status) {
  // Waits for a restart, a reset or a recovery answer are dropped. A wait for an upgrade's return
  // stays, since a failed maintenance command says nothing about it.
  const int awaited = m_awaitingReturn.value(key);
  if (awaited == kAwaitRestart || awaited == kAwaitReset || awaited == kAwaitRecoveryAnswer) {
    m_awaitingReturn.remove(key);
    m_goneSinceCommand.remove(key);
  }
  setStatusOfKey(key, status);
  // No device restarts any more: the dialog takes the next operation.
  if (m_awaitingReturn.isEmpty()) restarting = false;
}

// A restart takes one command, a reset two: the recovery command, then a restart sent from its
// answer. In both cases the final success text comes from onDeviceEvent() when the device has gone
// away and returned.
void BatchOperationDlg::runRestartOrReset(bool reset) {
  if (refuseWhenBusy(true)) return;
  const QList<int> rows = checkedRows();
  if (rows.isEmpty()) {
    inform(tr("Please select the device for this operation"));
    return;
  }
  const QString question = reset ? tr("Reset the %1 selected device(s) to their recovery settings and restart them?")
                                       .arg(rows.size())
                                 : tr("Restart the %1 selected device(s)?").arg(rows.size());
  if (!confirm(question)) return;
  for (int r : rows) {
    ORV_DEV_INFO *d = deviceOfRow(r);
    if (!d) continue;
    const int h = d->loginHandle;
    const QString key = keyOf(d);
    if (!reset) {
      // Code 0 stands for a device type without a restart command; nothing is sent and the row
      // shows the failure.
      const int code = (d->type == 0 || d->type == 4 || d->type == 8) ? 1007 : d->type == 1 ? 3010 : 0;
      // A device that says nothing may be restarting already: its return
      // tells. One that refuses does not restart.
      const bool sent = code != 0 && sendMaintenanceCommand(d, code, QByteArray(""), [this, key](const RequestOutcome &o) {
        if (o.kind == RequestOutcome::Refused) maintenanceFailed(key, tr("Device restart failed"));
      });
      if (!sent) {
        setRowStatus(h, tr("Device restart failed"));
        continue;
      }
      setRowStatus(h, tr("Device restart..."));
      // The wait is recorded after the command went out, and a loss noted earlier is erased, so
      // that an old disconnection can't pass for this restart.
      m_awaitingReturn[key] = kAwaitRestart;
      m_goneSinceCommand.remove(key);
      restarting = true;
      continue;
    }
    // Both codes stay 0 for types other than 0 and 1, which then get "Device reset failed" without
    // a command being sent.
    int recovery = 0, restartCode = 0;
    if (d->type == 0) {
      recovery = d->capDistributorSimpleRestore ? 1801 : 1096;
      restartCode = 1007;
    } else if (d->type == 1) {
      recovery = 3022;
      restartCode = 3010;
    }
    // The restart follows once the device took the recovery: a device that
    // refused it, or did not answer, keeps running with its settings.
    const bool sent =
        recovery != 0 && sendMaintenanceCommand(d, recovery, QByteArray(""), [this, key, restartCode](const RequestOutcome &o) {
          if (!o.taken()) {
            maintenanceFailed(key, tr("Device reset failed"));
            return;
          }
          // Taken: the device's return from the restart now tells the reset.
          m_awaitingReturn[key] = kAwaitReset;
          m_goneSinceCommand.remove(key);
          // The answer may come much later, so the device is looked up again instead of using the
          // pointer from the loop. When it is gone, sendMaintenanceCommand() is given null,
          // returns false, and the failure is recorded.
          const int row = rowOfKey(key);
          ORV_DEV_INFO *dev = row < 0 ? nullptr : deviceOfRow(row);
          const bool restarted = sendMaintenanceCommand(dev, restartCode, QByteArray(""), [this, key](const RequestOutcome &a) {
            if (a.kind == RequestOutcome::Refused) maintenanceFailed(key, tr("Device restart failed"));
          });
          if (!restarted) maintenanceFailed(key, tr("Device restart failed"));
        });
    if (!sent) {
      setRowStatus(h, tr("Device reset failed"));
      continue;
    }
    setRowStatus(h, tr("Device reset.."));
    // The states of a reset run from kAwaitRecoveryAnswer, through kAwaitReset once the device
    // took the recovery, to removal at its return. While the first one holds, a reconnection is
    // not reported as a finished reset.
    m_awaitingReturn[key] = kAwaitRecoveryAnswer;
    m_goneSinceCommand.remove(key);
    restarting = true;
  }
}

void BatchOperationDlg::OnbtnRestartClicked() { runRestartOrReset(false); }

void BatchOperationDlg::OnbtnResetClicked() { runRestartOrReset(true); }

// Sends the computer's time to each ticked device. No run flag is raised, so another operation can
// start while answers are still due; each answer then writes to its row by key.
void BatchOperationDlg::OnbtnSynTimeClicked() {
  if (refuseWhenBusy(true)) return;
  const QList<int> rows = checkedRows();
  if (rows.isEmpty()) {
    inform(tr("Please select the device for this operation"));
    return;
  }
  for (int r : rows) {
    ORV_DEV_INFO *d = deviceOfRow(r);
    if (!d) continue;
    // The zone text depends on the device type, and a type without one is reported as failed
    // before anything is sent.
    const char *zone = (d->type == 0 || d->type == 4 || d->type == 8) ? "4800" : d->type == 1 ? "1200" : nullptr;
    if (!zone) {
      setRowStatus(d->loginHandle, tr("Synchronization system time failed"));
      continue;
    }
    const QByteArray text =
        QStringLiteral("<REQUEST_PARAM\r\nTime=\"%1\"\r\nTimeZone=\"%2\"\r\n/>")
            .arg(os::timeText(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd hh:mm:ss")), QLatin1String(zone))
            .toUtf8();
    const QString key = keyOf(d);
    // The device's answer tells whether its clock took the time.
    const bool sent = sendMaintenanceCommand(d, 1005, text, [this, key](const RequestOutcome &o) {
      setStatusOfKey(key, o.taken() ? tr("Successful synchronization time") : tr("Synchronization system time failed"));
    });
    setRowStatus(d->loginHandle, sent ? tr("Synchronizing system time...") : tr("Synchronization system time failed"));
  }
}

// ---------------------------------------------------------------------------
// Configuration files

void BatchOperationDlg::onFileTypeComboBoxClicked(int) {
  // Reads the box and ignores the argument, so the constructor may pass any index. Compressed
  // files can be uploaded in factory mode only, and the lock option belongs to them alone: plain
  // files show upload without it, compressed files outside factory mode show neither. The download
  // row is not affected.
  const bool compressed = m_cbxFileType->currentIndex() == 1;
  const bool showUpload = !compressed || factoryMode();
  m_ckbLockParameter->setVisible(compressed && showUpload);
  for (QWidget *w : std::initializer_list<QWidget *>{m_lblUplodeTitle, m_UploadFileCbx, m_UploadFileBtn, m_UploadBtn})
    w->setVisible(showUpload);
}

void BatchOperationDlg::onUploadFileBtnClicked() {
  const QString current = m_UploadFileCbx->currentText();
  const QString start = current.isEmpty() ? g_appDirPath : QFileInfo(current).absolutePath();
  const QString filter = m_cbxFileType->currentIndex() == 1 ? QStringLiteral("File(*.tgz)") : QStringLiteral("File(*.xml)");
  const QString file = QFileDialog::getOpenFileName(nullptr, tr("Open"), start, filter);
  if (!file.isEmpty()) addPathToHistory(m_UploadFileCbx, file);
}

// Checks run from cheap to final: path, busy state, selection, confirmation, then the match
// between file and device kind for each row. Accepted devices go into m_uploadKeys and stay there
// until an answer, a failure, a disconnection or the deadline removes them.
void BatchOperationDlg::onUploadBtnClicked() {
  const QString path = m_UploadFileCbx->currentText();
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    inform(tr("The configuration file path is abnormal, Please check!"));
    return;
  }
  if (refuseWhenBusy(true)) return;
  const QList<int> rows = checkedRows();
  if (rows.isEmpty()) {
    inform(tr("Please select the device for this operation"));
    return;
  }
  // Replacing the settings of many devices at once is asked first, as a
  // restart, reset or upgrade is.
  if (!confirm(tr("Upload the configuration file to the %1 selected device(s)? Their settings are replaced by the "
                  "file's.")
                   .arg(rows.size())))
    return;
  const QByteArray native = sdkPath(path);
  const bool withLock = m_cbxFileType->currentIndex() == 1;
  // A file that names another device kind never reaches the device.
  const ConfigFileKind kind = configFileKind(path, withLock);
  // Rows whose device can't be found are let through as well; startOnRows() skips them.
  QList<int> fitting;
  for (int r : rows) {
    ORV_DEV_INFO *d = deviceOfRow(r);
    if (d && !configFileFitsDevice(kind, d->type))
      setRowStatus(d->loginHandle, tr("The configuration file is for another kind of device"));
    else
      fitting.append(r);
  }
  // Stops here because startOnRows() answers an empty list by asking the user to select devices,
  // which would be wrong when all of them were turned down by kind.
  if (fitting.isEmpty()) return;
  const auto upload = [&](ORV_DEV_INFO *d) {
    // An empty path means it was too long for the SDK; each device is then reported as a failed
    // upload without a call.
    if (native.isEmpty()) return -1;
    const int rc = withLock ? ol().locUploadConfigFileEx(d->loginHandle, native.constData(), lockParameter ? 1 : 0)
                            : ol().locUploadConfigFile(d->loginHandle, native.constData());
    if (rc == 0) {
      // The key marks the device as busy, and the run number tells this upload from an earlier one
      // of the same device when event 14 sets its deadline.
      m_uploadKeys.insert(keyOf(d));
      m_uploadRuns[keyOf(d)] += 1;
    }
    return rc;
  };
  // A device whose verdict on the last file has not come yet takes no new
  // one (its verdict would be taken for the new file's).
  if (startOnRows(fitting, upload, tr("Config file upload..."), tr("Upload config file failed"),
                  tr("The device has not answered the last configuration file yet; please try again later")))
    uploading = true;
}

// The busy flag follows the set: with two devices uploading, the first answer leaves it true and
// the second clears it. Removing a key that isn't in the set does no harm, so several end paths
// may report the same device.
void BatchOperationDlg::endTransfer(QSet<QString> *keys, bool *busy, const QString &key) {
  keys->remove(key);
  *busy = !keys->isEmpty();
}

// Runs the given start function once per row and writes its result to the status column. The
// result is true when at least one device started, which is the caller's sign to raise its run
// flag. OL_ERR_STATE shows the busy text if there is one, and every other error shows the failure
// text.
bool BatchOperationDlg::startOnRows(const QList<int> &rows, const std::function<int(ORV_DEV_INFO *)> &start,
                                    const QString &running, const QString &failed, const QString &busy) {
  bool started = false;
  for (int r : rows) {
    ORV_DEV_INFO *d = deviceOfRow(r);
    if (!d) continue;
    const int rc = start(d);
    if (rc == 0) {
      setRowStatus(d->loginHandle, running);
      started = true;
    } else {
      setRowStatus(d->loginHandle, rc == OL_ERR_STATE && !busy.isEmpty() ? busy : failed);
    }
  }
  if (rows.isEmpty()) inform(tr("Please select the device for this operation"));
  return started;
}

void BatchOperationDlg::onDownloadFileBtnClicked() {
  const QString current = m_DownloadPathCbx->currentText();
  QFileDialog dialog(this);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setViewMode(QFileDialog::List);
  dialog.setDirectory(current.isEmpty() ? g_appDirPath : current);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString folder = dialog.selectedFiles().first();
  if (isRootFolder(folder)) {
    m_lblErrorTitle->setText(tr("Disable selection of hard disk root directory"));
    return;
  }
  addPathToHistory(m_DownloadPathCbx, folder);
}

void BatchOperationDlg::onDownloadBtnClicked() {
  const QString folder = m_DownloadPathCbx->currentText();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    inform(tr("The path of the saved directory is abnormal, Please check!"));
    return;
  }
  if (refuseWhenBusy(true)) return;
  // Index 0 is the plain configuration file; the compressed kind gets the other ending.
  const QString ext = m_cbxFileType->currentIndex() == 0 ? QStringLiteral(".xml") : QStringLiteral(".tgz");
  const QList<int> rows = checkedRows();
  QSet<QString> given;
  const auto download = [&](ORV_DEV_INFO *d) {
    // The key of a device reached by address is its address; any other text
    // is reduced to a plain file name. A name that is taken (a user's file,
    // a link, an earlier download's) is left as it is: the file gets the
    // next free numbered one.
    QString name = keyOf(d);
    // The key becomes part of a path, so separators must not survive: a/b turns into a_b and can't
    // lead into another folder. A leading dot gets an underscore before it, so .x becomes _.x and
    // is not a hidden file.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.startsWith(QLatin1Char('.'))) name.prepend(QLatin1Char('_'));
    const QString path = freeConfigPath(folder, name, ext, given);
    const QByteArray target = path.isEmpty() ? QByteArray() : sdkPath(path);
    // No free name and a path too long for the SDK both end up as an empty target, which counts as
    // a failed start.
    const int rc = target.isEmpty() ? -1 : ol().locDownloadConfigFile(d->loginHandle, target.constData());
    if (rc == 0) {
      // The device's file ends the download, or nothing by the device
      // answer deadline: a device that never sends it holds no run.
      const QString key = keyOf(d);
      // Recorded only for a download that really started, so a name whose device failed can still
      // go to the next one.
      given.insert(path);
      m_downloadFiles[key] = path;
      m_downloadKeys.insert(key);
      // Here the deadline runs from the request itself, while an upload's deadline starts when the
      // file has left. The number keeps an old timer from ending a newer download of the same
      // device.
      const int run = ++m_downloadRuns[key];
      QTimer::singleShot(deviceAnswerDeadlineMs(), this, [this, key, run] {
        if (!m_downloadKeys.contains(key) || m_downloadRuns.value(key) != run) return;
        setStatusOfKey(key, tr("The device did not send its configuration file"));
        endTransfer(&m_downloadKeys, &downloading, key);
      });
    }
    return rc;
  };
  if (startOnRows(rows, download, tr("Config file download..."), tr("Download config file failed"))) downloading = true;
}

// Takes the devices' verdicts on files they were sent. The positive code means accepted and the
// negative one refused; a null answer or an unknown handle gives -1.
int BatchOperationDlg::onDeviceAuxResponse(const TDevMessageInfo *answer) {
  if (!answer) return -1;
  DeviceRegistry *reg = DeviceHost::instance().registry();
  ORV_DEV_INFO *device = nullptr;
  if (!reg || reg->getDevInfoByHandle(answer->loginHandle, &device) != 0 || !device) return -1;
  const int packed = answer->code;
  // The top byte is a signed result and the lower 24 bits are the command. 0xFF0003E9 has the
  // result -1 and the command 1001, which gives -1001; 0x000003E9 stays 1001. A positive top byte
  // leaves the packed value whole, and it then matches no case below.
  const int8_t result = static_cast<int8_t>((static_cast<quint32>(packed) >> 24) & 0xFF);
  const int code = result < 0 ? -static_cast<int>(static_cast<quint32>(packed) & 0xFFFFFF) : packed;
  const int h = device->loginHandle;
  // The answering device's own entry, while it checks the file; its verdict
  // ends its part of the run, and the run ends with the last device's.
  auto checking = [this, h]() -> UpgradeStateInfo * {
    UpgradeStateInfo *e = currentEntry(h);
    return e && e->state == UPGRADE_CHECKING ? e : nullptr;
  };
  switch (code) {
    case 1001:
      setRowStatus(h, tr("Config file upload success"));
      endTransfer(&m_uploadKeys, &uploading, keyOf(device));
      break;
    case -1001:
      setRowStatus(h, tr("Config file upload failed"));
      endTransfer(&m_uploadKeys, &uploading, keyOf(device));
      break;
    case 1009:
      setRowStatus(h, tr("Rebooting devices......"));
      // From here the device has to go away and come back; event 4 then shows "Upgrade success".
      // Any loss noted earlier is dropped so that it can't count for this restart.
      m_awaitingReturn[keyOf(device)] = kAwaitUpgrade;
      m_goneSinceCommand.remove(keyOf(device));
      if (UpgradeStateInfo *e = checking()) {
        e->state = UPGRADE_REBOOTING;
        e->tick = 0;
      }
      // Blocks maintenance and configuration operations while the device restarts, although its
      // part of the upgrade run is settled by the next call.
      restarting = true;
      endRunWhenSettled();
      break;
    case -1009:
      setRowStatus(h, tr("The file can not upgrade"));
      // A refusal uses the timeout state too. What matters to endRunWhenSettled() is that the
      // entry is neither uploading nor checking any more; the row's text tells the user the
      // difference.
      if (UpgradeStateInfo *e = checking()) e->state = UPGRADE_CHECK_TIMEOUT;
      endRunWhenSettled();
      break;
    case -1022:
      if (isNvrKind(device->type)) {
        setRowStatus(h, tr("The file can not upgrade"));
        // Its refusal ends its own check; the other devices' checks go on.
        if (UpgradeStateInfo *e = currentEntry(h);
            e && (e->state == UPGRADE_UPLOADING || e->state == UPGRADE_CHECKING))
          e->state = UPGRADE_CHECK_TIMEOUT;
        if (!upgrading && checkTimerId) {
          killTimer(checkTimerId);
          checkTimerId = 0;
        }
        endRunWhenSettled();
      }
      break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Remembered paths and firmware files

void BatchOperationDlg::savePathHistories() {
  savePathHistory(QString::fromLatin1(kHistoryUpgradeFile), m_UpgradeFile);
  savePathHistory(QString::fromLatin1(kHistoryUpgradePath), m_UpgradeCatalogCbx);
  savePathHistory(QString::fromLatin1(kHistoryUploadConfigFile), m_UploadFileCbx);
  savePathHistory(QString::fromLatin1(kHistoryDownloadConfigPath), m_DownloadPathCbx);
}

void BatchOperationDlg::onOneUpgradeFileBtnClicked() {
  const QString current = m_UpgradeFile->currentText();
  const QString start = current.isEmpty() ? g_appDirPath : QFileInfo(current).absolutePath();
  const QString file = QFileDialog::getOpenFileName(nullptr, tr("Open"), start,
                                                    QStringLiteral("File(*.bin);;File(*.gz);;All Files(*.*)"));
  if (!file.isEmpty()) addPathToHistory(m_UpgradeFile, file);
}

void BatchOperationDlg::onUpgradeFileBtnClicked() {
  const QString current = m_UpgradeCatalogCbx->currentText();
  QFileDialog dialog(this);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setViewMode(QFileDialog::List);
  dialog.setDirectory(current.isEmpty() ? g_appDirPath : current);
  // A cancelled dialog keeps the files found earlier, and the error text appears only when there
  // are none.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    if (firmwareFiles.isEmpty()) m_lblErrorTitle->setText(tr("This directory does not upgrade firmware, please confirm"));
    return;
  }
  takeFirmwareFolder(dialog.selectedFiles().first());
}

void BatchOperationDlg::takeFirmwareFolder(const QString &folder) {
  // The old list is dropped before the folder is judged, so a refused or empty folder can't leave
  // files of the previous one to be sent. A folder without firmware still enters the history; only
  // a root folder does not.
  firmwareFiles.clear();
  if (isRootFolder(folder)) {
    m_lblErrorTitle->setText(tr("Disable selection of hard disk root directory"));
    return;
  }
  scanFirmwareDir(folder, &firmwareFiles);
  addPathToHistory(m_UpgradeCatalogCbx, folder);
  if (firmwareFiles.isEmpty()) {
    m_lblErrorTitle->setText(tr("This directory does not upgrade firmware, please confirm"));
    return;
  }
  keepNewestFirmwareFiles(&firmwareFiles);
}

bool BatchOperationDlg::findCloudFirmwareFile(const QString &md5, QString *path) {
  // Filling in the default folder is a side effect others rely on: both cloud upgrade steps call
  // this before they build a download path from cloudFirmwareDir.
  if (cloudFirmwareDir.isEmpty()) cloudFirmwareDir = g_appDirPath + QStringLiteral("/cloudFirmware");
  return findFirmwareFileByMd5(cloudFirmwareDir, md5, path);
}

// ---------------------------------------------------------------------------
// Upgrade run

void BatchOperationDlg::startUpgradeTimers() {
  // Progress is polled every 20 ms and the check timeout every second. Id 0 means no timer;
  // without the test a second start would overwrite the id of a running timer, which could then
  // not be stopped.
  if (!progressTimerId) progressTimerId = startTimer(20, Qt::CoarseTimer);
  if (!checkTimerId) checkTimerId = startTimer(1000, Qt::CoarseTimer);
}

void BatchOperationDlg::stopUpgradeTimers() {
  if (progressTimerId) killTimer(progressTimerId);
  if (checkTimerId) killTimer(checkTimerId);
  progressTimerId = checkTimerId = 0;
}

// Starts one device and returns 1 if its upload began, otherwise 0 with the reason in its row. The
// cloud path ends here as well. The file is matched against the device for types 0 and 2; other
// types get it without that test.
int BatchOperationDlg::upgradeDeviceWithFile(ORV_DEV_INFO *device, const QString &path) {
  if (!device) return 0;
  const int h = device->loginHandle;
  const QByteArray native = sdkPath(path);
  if (native.isEmpty()) {
    writeLog(0, "batch upgrade: the path of %s is too long for the device SDK", keyOf(device).toUtf8().constData());
    setRowStatus(h, tr("Upload failed"));
    return 0;
  }
  if (device->type == 0 || device->type == 2) {
    const int check = checkFirmwareFile(device, path);
    if (check != 1) {
      setRowStatus(h, tr("Upgrade file match failed(%1), Stop upgrad").arg(check));
      return 0;
    }
  }
  if (ol().locUpgradeFirmware(h, native.constData()) != 0) {
    setRowStatus(h, tr("Upload failed"));
    return 0;
  }
  setRowStatus(h, tr("Firmware Uploading..."));
  // An entry is made only once the SDK accepted the file, so the run waits for no device that
  // never started. The status text set above must contain the words pollUpgradeProgress() searches
  // for.
  upgradeStates.append(UpgradeStateInfo{UPGRADE_UPLOADING, 0, h});
  return 1;
}

// Tries the files collected by takeFirmwareFolder() in list order and sends the first one that
// fits. If that send fails, the others are not tried. The mismatch text of each file is
// overwritten by the next and at last by the general one.
int BatchOperationDlg::upgradeDeviceFromFolder(ORV_DEV_INFO *device) {
  if (!device) return 0;
  const int h = device->loginHandle;
  for (const QString &file : firmwareFiles) {
    const QByteArray native = sdkPath(file);
    const int check = native.isEmpty() ? -1 : checkFirmwareFile(device, file);
    if (check == 1) {
      if (ol().locUpgradeFirmware(h, native.constData()) != 0) {
        setRowStatus(h, tr("Upload failed"));
        return 0;
      }
      setRowStatus(h, tr("Firmware Uploading..."));
      upgradeStates.append(UpgradeStateInfo{UPGRADE_UPLOADING, 0, h});
      return 1;
    }
    setRowStatus(h, tr("Upgrade file match failed(%1), Stop upgrad").arg(check));
  }
  setRowStatus(h, tr("Failure to match firmware files with devices"));
  return 0;
}

// Shared by the single file and folder upgrades. The entries of the last run are cleared only
// after all checks and the user's consent, so a refused start changes nothing but the error label.
void BatchOperationDlg::runUpgrade(bool fromFolder) {
  m_lblErrorTitle->clear();
  QString path;
  if (!fromFolder) {
    path = m_UpgradeFile->currentText();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
      inform(tr("The upgrade file path is abnormal, Please check!"));
      return;
    }
  } else {
    const QString folder = m_UpgradeCatalogCbx->currentText();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
      inform(tr("The upgrade directory is abnormal, Please check!"));
      return;
    }
  }
  if (refuseWhenBusy(false)) return;
  const QList<int> rows = checkedRows();
  if (rows.isEmpty()) {
    inform(tr("Please select the device for this operation"));
    return;
  }
  if (!confirm(tr("Upgrade the firmware of the %1 selected device(s)? Do not power them off during the upgrade.")
                   .arg(rows.size())))
    return;
  stopUpgradeTimers();
  upgradeStates.clear();
  bool any = false;
  // Ticks are read again here, since the question box lets events through and rows may have come
  // or gone while it was open. The earlier list served for the count in the question.
  for (int r = 0; r < deviceModel->rowCount(); ++r) {
    QStandardItem *cell = deviceModel->item(r, 0);
    if (!cell || cell->checkState() != Qt::Checked) continue;
    ORV_DEV_INFO *d = deviceOfRow(r);
    if (!d) continue;
    if (!fromFolder) {
      // The call stands to the left of the "or", so it is made for each device; with the operands
      // swapped, the first success would skip the rest.
      any = upgradeDeviceWithFile(d, path) == 1 || any;
    } else if (isNvrKind(d->type)) {
      setRowStatus(d->loginHandle, tr("NVR does not support batch upgrades"));
    } else {
      any = upgradeDeviceFromFolder(d) == 1 || any;
    }
  }
  // When no device started, the flag stays down and no timer runs, because nothing would come to
  // end such a run.
  if (any) {
    upgrading = true;
    startUpgradeTimers();
  }
}

void BatchOperationDlg::onOneUpgradeBtnClicked() { runUpgrade(false); }

void BatchOperationDlg::onUpgradeBtnClicked() { runUpgrade(true); }

void BatchOperationDlg::timerEvent(QTimerEvent *event) {
  if (event->timerId() == progressTimerId && progressTimerId)
    pollUpgradeProgress();
  else if (event->timerId() == checkTimerId && checkTimerId)
    checkUpgradeTimeouts();
}

void BatchOperationDlg::pollUpgradeProgress() {
  // The local name is the status text and hides the member flag of the same name.
  const QString uploading = tr("Firmware Uploading");
  for (int r = 0; r < deviceModel->rowCount(); ++r) {
    QStandardItem *cell = deviceModel->item(r, kStatusColumn);
    // Rows are picked by their status text. At 100 the text becomes "Upgrading..." and the row
    // leaves the poll, while its entry stays uploading until event 14 arrives. A progress of 37
    // shows as "Firmware Uploading(37%)", and negative values other than -1 change nothing.
    if (!cell || !cell->text().contains(uploading)) continue;
    ORV_DEV_INFO *d = deviceOfRow(r);
    if (!d) continue;
    const int p = ol().locGetUpgradeProgress(d->loginHandle);
    if (p == 100)
      cell->setText(tr("Upgrading..."));
    else if (p == 0)
      cell->setText(uploading);
    else if (p > 0)
      cell->setText(uploading + QString::asprintf("(%d%%)", p));
    else if (p == -1) {
      cell->setText(tr("Upload failed!"));
      markUploadFailed(d->loginHandle);
    }
  }
  endRunWhenSettled();
}

void BatchOperationDlg::checkUpgradeTimeouts() {
  const quint32 now = m_tick();
  for (UpgradeStateInfo &e : upgradeStates) {
    if (e.state != UPGRADE_CHECKING) continue;
    // Unsigned subtraction stays right when the tick wraps: a start at 4294967000 and a present
    // value of 704 give 1000 ms.
    const quint32 elapsed = now - e.tick;
    if (elapsed >= kCheckTimeoutMs) {
      e.state = UPGRADE_CHECK_TIMEOUT;
      setRowStatus(e.loginHandle, tr("Checking file timeout, upgrade failed"));
    } else {
      setRowStatus(e.loginHandle, tr("Checking file") + QString::asprintf("%d(s)", static_cast<int>(elapsed / 1000)));
    }
  }
  endRunWhenSettled();
}

// Searches from the end, so a device with several entries gets its newest. The pointer leads into
// the list and must not be kept across an append or clear.
UpgradeStateInfo *BatchOperationDlg::currentEntry(int loginHandle) {
  for (int i = upgradeStates.size() - 1; i >= 0; --i)
    if (upgradeStates[i].loginHandle == loginHandle) return &upgradeStates[i];
  return nullptr;
}

// Changes an entry that is still uploading and leaves one that is checking or settled, so a late
// failure report can't undo a later state.
void BatchOperationDlg::markUploadFailed(int loginHandle) {
  for (UpgradeStateInfo &e : upgradeStates)
    if (e.loginHandle == loginHandle && e.state == UPGRADE_UPLOADING) {
      e.state = UPGRADE_UPLOAD_FAILED;
      return;
    }
}

void BatchOperationDlg::endRunWhenSettled() {
  // Has to be called after each change of an entry's state. With entries rebooting, failed and
  // checking, the run goes on; once the third one settles, the flag drops and both timers stop.
  if (!upgrading) return;
  for (const UpgradeStateInfo &e : upgradeStates)
    if (e.state == UPGRADE_UPLOADING || e.state == UPGRADE_CHECKING) return;
  upgrading = false;
  stopUpgradeTimers();
}

// ---------------------------------------------------------------------------
// Cloud firmware check

void BatchOperationDlg::requestNetworkCheck() {
  // Passes just the host of the firmware check address; the answer arrives through the signal that
  // the constructor connected.
  if (!g_clientFunction) return;
  const QUrl url = firmwareCheckUrl(firmwareUpdateHost());
  g_clientFunction->requestNetworkCheck(url.host(), 1);
}

void BatchOperationDlg::slotCheckNetworkResult(bool ok) {
  for (QPushButton *b : {m_CloudUpgradeBtn, m_CloudCheckBtn}) {
    b->setEnabled(ok);
    b->setToolTip(ok ? QString() : tr("No Internet connection, cannot be used"));
  }
  // Each answer that finds the dialog visible schedules the next check five seconds later, which
  // keeps the cloud buttons up to date. Hiding the dialog ends the chain, and prepareForOpen()
  // begins a new one.
  if (isVisible()) {
    QPointer<BatchOperationDlg> self(this);
    QTimer::singleShot(5000, Qt::CoarseTimer, this, [self] {
      if (self) self->requestNetworkCheck();
    });
  }
}

bool BatchOperationDlg::canStartOperation() {
  // The gate of the two cloud buttons. It doesn't look at restarting, but it does refuse while a
  // cloud pass is unfinished: with 5 devices in the pass and 3 counted the button is refused, with
  // 5 counted it is free. A device that is never counted would keep the pass open.
  if (upgrading) {
    inform(tr("Upgrading..."));
    return false;
  }
  if (uploading) {
    inform(tr("Config file upload..."));
    return false;
  }
  if (downloading) {
    inform(tr("Config file download..."));
    return false;
  }
  if (!cloudUpgradeKeys.isEmpty() && cloudUpgradeKeys.size() > cloudHandledCount) {
    inform(tr("Cloud firmware upgrade in progress"));
    return false;
  }
  return true;
}

QString BatchOperationDlg::identifyOf(const ORV_DEV_INFO *device) const {
  return fieldText(device->deviceIdentify, sizeof device->deviceIdentify);
}

void BatchOperationDlg::onCloudCheckBtnClicked() {
  if (!canStartOperation()) return;
  pendingIdentities.clear();
  cloudCheckKeys.clear();
  const QList<ORV_DEV_INFO *> devices = getCheckedDevices();
  // The keys must be stored before the first request, because handleLatestVersionInfo() finds the
  // rows to fill through them.
  for (ORV_DEV_INFO *d : devices) cloudCheckKeys.append(keyOf(d));
  if (devices.isEmpty()) {
    inform(tr("Please select the device for this operation"));
    return;
  }
  for (ORV_DEV_INFO *d : devices) {
    const QString id = identifyOf(d);
    // Devices of the same model text share one request: three devices with two different texts
    // cause two.
    if (pendingIdentities.contains(id)) continue;
    pendingIdentities.append(id);
    requestCloudCheck(id, false);
  }
}

// Success, failure and timeout all lead to handleLatestVersionInfo(), so an asked text can't stay
// pending. The continuation flag marks requests made by a cloud upgrade, whose last answer resumes
// that pass. The callbacks hold a guarded pointer and do nothing once the dialog is gone.
void BatchOperationDlg::requestCloudCheck(const QString &identify, bool continuation) {
  if (!httpClient) httpClient = new Hestq::HttpClient();
  QPointer<BatchOperationDlg> self(this);
  Hestq::HttpRequest request = httpClient->get(firmwareCheckUrl(firmwareUpdateHost()).toString());
  request.retry(3)
      .queryParam(QStringLiteral("device_identify"), identify)
      .queryParam(QStringLiteral("v"), QStringLiteral("fw_update_v1"))
      .onSuccess([self, identify, continuation](QByteArray answer) {
        if (!self) return;
        // Text after a zero byte is cut off before parsing.
        const int zero = answer.indexOf('\0');
        const QString text = QString::fromUtf8(zero < 0 ? answer : answer.left(zero));
        LatestFirmwareVersionInfo info = parseLatestVersionInfo(text, identify);
        // The asked text is done whatever the answer names.
        self->pendingIdentities.removeAll(identify);
        self->handleLatestVersionInfo(info, continuation);
      })
      .onFailed([self, identify, continuation](QByteArray error) {
        if (!self) return;
        LatestFirmwareVersionInfo info;
        info.result = -1;
        info.message = QString::fromUtf8(error);
        info.req_identify = identify;
        // Without an answer to read, the asked text itself is entered, so the error message still
        // reaches the rows of the devices that asked.
        info.identities = QStringList{identify};
        self->handleLatestVersionInfo(info, continuation);
      })
      .onTimeout([self, identify, continuation] {
        if (!self) return;
        LatestFirmwareVersionInfo info;
        info.result = -1;
        info.message = tr("Query Timeout");
        info.req_identify = identify;
        info.identities = QStringList{identify};
        self->handleLatestVersionInfo(info, continuation);
      })
      .timeout(checkTimeoutMs);
  request.exec();
}

void BatchOperationDlg::handleLatestVersionInfo(const LatestFirmwareVersionInfo &info, bool continuation) {
  for (const QString &key : cloudCheckKeys) {
    ORV_DEV_INFO *d = deviceOfKey(key);
    if (d && info.identities.contains(identifyOf(d)))
      setRowStatus(d->loginHandle, info.result == 0 ? info.device_identify : info.message);
  }
  // The answer is the asked text's (its first identity), whatever text its
  // req_identify attribute names: an offer naming another device's text
  // never takes that device's place in the map.
  const QString asked = info.identities.value(0, info.req_identify);
  // If texts A and B are both answered with the offer X, the entry stays under A and B is added to
  // its identities, so X is downloaded once for both. The other fields remain those of the first
  // answer.
  bool merged = false;
  for (auto it = latestVersions.begin(); it != latestVersions.end(); ++it) {
    if (it.value().device_identify == info.device_identify) {
      LatestFirmwareVersionInfo copy = it.value();
      copy.identities.append(asked);
      it.value() = copy;
      merged = true;
      break;
    }
  }
  if (!merged) latestVersions.insert(asked, info);
  pendingIdentities.removeAll(asked);
  // Waits for the last pending text, because continueCloudPass() goes through the collected
  // answers once and would miss a later one.
  if (continuation && cloudPassWaiting && pendingIdentities.isEmpty()) continueCloudPass();
}

// ---------------------------------------------------------------------------
// Cloud firmware download and upgrade

QList<ORV_DEV_INFO *> BatchOperationDlg::cloudDevicesOf(const LatestFirmwareVersionInfo &info) const {
  // Covers the devices of the present cloud upgrade whose identify text the entry lists. Devices
  // that have left the registry drop out.
  QList<ORV_DEV_INFO *> out;
  for (const QString &key : cloudUpgradeKeys) {
    ORV_DEV_INFO *d = deviceOfKey(key);
    if (d && info.identities.contains(identifyOf(d))) out.append(d);
  }
  return out;
}

void BatchOperationDlg::countCloudDevice(const QString &key) {
  // Each device of a pass counts once, so the pass ends exactly when every
  // device has its outcome.
  if (cloudCountedKeys.contains(key)) return;
  cloudCountedKeys.insert(key);
  ++cloudHandledCount;
}

void BatchOperationDlg::upgradeCloudDevices(const LatestFirmwareVersionInfo &info, const QString &path) {
  bool any = false;
  for (ORV_DEV_INFO *d : cloudDevicesOf(info)) {
    const QString key = keyOf(d);
    if (cloudHandedOver.contains(key)) continue;  // never the same file twice to one device
    cloudHandedOver.insert(key);
    // Counted whether or not the upload starts, because the cloud part is over for this device
    // either way; from here upgradeStates follows it.
    countCloudDevice(key);
    any = upgradeDeviceWithFile(d, path) == 1 || any;
  }
  if (any) {
    upgrading = true;
    startUpgradeTimers();
  }
}

// Sorts the ticked devices by what is known about them. With a stored offer and the file at hand
// the upgrade starts at once; without the file a download starts; with no stored answer the text
// is asked first and continueCloudPass() does the rest. Each path has to end in
// countCloudDevice().
void BatchOperationDlg::onCloudUpgradeBtnClicked() {
  if (!canStartOperation()) return;
  downloadingIdentities.clear();
  cloudUpgradeKeys.clear();
  const QList<ORV_DEV_INFO *> devices = getCheckedDevices();
  if (devices.isEmpty()) {
    inform(tr("Please select the device for this operation"));
    return;
  }
  if (!confirm(tr("Upgrade the firmware of the %1 selected device(s) from the cloud? Do not power them off during the "
                  "upgrade.")
                   .arg(devices.size())))
    return;
  // Filled after the question, so that a refusal leaves an empty pass that doesn't block
  // canStartOperation().
  for (ORV_DEV_INFO *d : devices) cloudUpgradeKeys.append(keyOf(d));
  cloudHandledCount = 0;
  cloudCountedKeys.clear();
  cloudHandedOver.clear();
  downloadReported.clear();
  cloudCheckKeys.clear();
  cloudPassWaiting = false;
  bool any = false;
  for (ORV_DEV_INFO *d : devices) {
    const QString id = identifyOf(d);
    const QString key = keyOf(d);
    LatestFirmwareVersionInfo entry;
    bool found = false;
    if (latestVersions.contains(id)) {
      entry = latestVersions.value(id);
      found = true;
    } else {
      // A text merged into another's entry is no key of the map, so the identity lists are
      // searched as well.
      for (const LatestFirmwareVersionInfo &e : latestVersions) {
        if (e.identities.contains(id)) {
          entry = e;
          found = true;
          break;
        }
      }
    }
    if (!found) {
      cloudCheckKeys.append(key);
      continue;
    }
    if (entry.result != 0) {
      countCloudDevice(key);
      setRowStatus(d->loginHandle, entry.message);
      continue;
    }
    QString file;
    if (findCloudFirmwareFile(entry.file_md5, &file)) {
      countCloudDevice(key);
      if (!cloudHandedOver.contains(key)) {
        cloudHandedOver.insert(key);
        any = upgradeDeviceWithFile(d, file) == 1 || any;
      }
      continue;
    }
    // One download serves all devices with this offer; upgradeCloudDevices() finds them again when
    // the file is ready.
    if (downloadingIdentities.contains(entry.device_identify)) continue;
    downloadingIdentities.append(entry.device_identify);
    for (ORV_DEV_INFO *x : cloudDevicesOf(entry)) setRowStatus(x->loginHandle, tr("Cloud firmware download"));
    downloadCloudFirmware(entry, cloudFirmwareDir + QLatin1Char('/') + safeFirmwareFileName(entry.device_identify));
  }
  if (any) {
    upgrading = true;
    startUpgradeTimers();
  }
  pendingIdentities.clear();
  // Set before the requests go out, so the last answer finds the pass waiting.
  cloudPassWaiting = !cloudCheckKeys.isEmpty();
  for (const QString &key : cloudCheckKeys) {
    ORV_DEV_INFO *d = deviceOfKey(key);
    if (!d) {
      countCloudDevice(key);  // gone meanwhile: nothing to wait for
      continue;
    }
    const QString id = identifyOf(d);
    if (pendingIdentities.contains(id)) continue;
    pendingIdentities.append(id);
  }
  // All texts are listed before the first request, so an early answer can't find the list empty
  // and resume too soon. The loop runs over a copy because the answers remove texts from the
  // original.
  for (const QString &id : QStringList(pendingIdentities)) requestCloudCheck(id, true);
}

void BatchOperationDlg::continueCloudPass() {
  // Cleared at once so that the pass resumes a single time.
  cloudPassWaiting = false;
  // Only the answers of the devices this pass waited for.
  QSet<QString> waited;
  for (const QString &key : cloudCheckKeys)
    if (ORV_DEV_INFO *d = deviceOfKey(key)) waited.insert(identifyOf(d));
  for (auto it = latestVersions.begin(); it != latestVersions.end(); ++it) {
    // A copy, so the entry in use stays the same even if the map changes during the calls below.
    const LatestFirmwareVersionInfo entry = it.value();
    bool concerns = false;
    for (const QString &id : entry.identities) concerns = concerns || waited.contains(id);
    if (!concerns) continue;
    if (entry.result != 0) {
      // Their rows already show their own answer (an entry that collects
      // several answers without an offer keeps only the first one's text).
      for (ORV_DEV_INFO *d : cloudDevicesOf(entry))
        if (waited.contains(identifyOf(d))) countCloudDevice(keyOf(d));
      continue;
    }
    QString file;
    if (findCloudFirmwareFile(entry.file_md5, &file)) {
      // Takes in all devices of the pass that share this offer, and cloudHandedOver leaves out
      // those that already got the file.
      upgradeCloudDevices(entry, file);
      continue;
    }
    if (downloadingIdentities.contains(entry.device_identify)) continue;
    downloadingIdentities.append(entry.device_identify);
    for (ORV_DEV_INFO *d : cloudDevicesOf(entry)) setRowStatus(d->loginHandle, tr("Cloud firmware download"));
    downloadCloudFirmware(entry, cloudFirmwareDir + QLatin1Char('/') + safeFirmwareFileName(entry.device_identify));
  }
  // A device whose identify text no stored answer lists (an answer that named
  // another text) has nothing to wait for any more.
  for (const QString &key : cloudCheckKeys) {
    // Devices that are gone, or that no answer covers, are counted here; otherwise the pass would
    // stay open and block both cloud buttons.
    ORV_DEV_INFO *d = deviceOfKey(key);
    bool listed = false;
    if (d)
      for (const LatestFirmwareVersionInfo &e : latestVersions) listed = listed || e.identities.contains(identifyOf(d));
    if (!listed) countCloudDevice(key);
  }
}

void BatchOperationDlg::downloadCloudFirmware(const LatestFirmwareVersionInfo &info, const QString &path) {
  if (cloudFirmwareDir.isEmpty()) cloudFirmwareDir = g_appDirPath + QStringLiteral("/cloudFirmware");
  // The target folder may not exist before the first download.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // The address comes from an XML attribute, so its entities are resolved before it is parsed.
  const QUrl url(unescapeXmlEntities(info.file_url), QUrl::TolerantMode);
  // Tested before any request is made, and a refused address is reported like a failed download,
  // so its devices are still counted.
  if (!isAllowedFirmwareUrl(url)) {
    onHttpRequestError(tr("unsupported address"), info);
    return;
  }
  if (!httpClient) httpClient = new Hestq::HttpClient();
  QPointer<BatchOperationDlg> self(this);
  Hestq::HttpRequest request = httpClient->get(url.toString());
  request.retry(3)
      .attribute(QNetworkRequest::FollowRedirectsAttribute, true)
      .download(path)
      .onDownloadFileProgress([self, info](qint64 recv, qint64 total) {
        if (self) self->onDownloadFileProgress(recv, total, info);
      })
      .onDownloadFileFinished([self, info](QString file) {
        if (!self) return;
        // The digest test starts half a second after the download reports its end. The guarded
        // pointer is tested again, as the dialog may go away in that time.
        QTimer::singleShot(500, Qt::PreciseTimer, self.data(), [self, file, info] {
          if (self) self->onDownloadFileSuccess(file, info);
        });
      })
      .onDownloadFileError([self, info](QString error) {
        if (self) self->onDownloadFileFailed(error, info);
      })
      .onTimeout([self, info] {
        if (self) self->onHttpTimeout(info);
      })
      .timeout(downloadTimeoutMs);
  request.exec();
}

void BatchOperationDlg::reportDownloadOutcome(const LatestFirmwareVersionInfo &info, const QString &status) {
  // A failed download concerns each device waiting for the file, so all of them are counted and
  // get the same text.
  for (ORV_DEV_INFO *d : cloudDevicesOf(info)) {
    countCloudDevice(keyOf(d));
    setRowStatus(d->loginHandle, status);
  }
}

void BatchOperationDlg::onDownloadFileProgress(qint64 recv, qint64 total, LatestFirmwareVersionInfo info) {
  // Progress that arrives after the outcome would overwrite the result in the row, so it is
  // dropped.
  if (downloadReported.contains(info.device_identify)) return;
  for (ORV_DEV_INFO *d : cloudDevicesOf(info)) {
    // With an unknown total no percentage is possible. Otherwise the value is cut, not rounded:
    // 1500000 of 4000000 bytes is 37.5 and shows as 37.
    if (total <= 0)
      setRowStatus(d->loginHandle, tr("Cloud firmware download"));
    else
      setRowStatus(d->loginHandle,
                   tr("Cloud firmware download(%1%)").arg(static_cast<int>(std::trunc(recv * 100.0 / total))));
  }
}

void BatchOperationDlg::onDownloadFileSuccess(QString fileName, LatestFirmwareVersionInfo info) {
  // The first outcome of a download wins. Success, failure, refused address and timeout share this
  // set, so a second report neither changes the rows nor sends the file again.
  if (downloadReported.contains(info.device_identify)) return;
  downloadReported.insert(info.device_identify);
  // The digest is taken of the file opened once, never through a link; the
  // file that failed it is the one removed, proved by that descriptor's
  // identity where nobody can swap it (a file hard-linked from elsewhere is
  // never the download's own and stays).
  os::ownfiles::Plain got = os::ownfiles::openPlain(fileName);
  QByteArray digest;
  if (got.fd.ok()) {
    QFile f;
    QCryptographicHash hash(QCryptographicHash::Md5);
    // The descriptor belongs to the opened file object and stays open after QFile is done, because
    // its identity is needed below. If opening or reading fails, the digest stays empty and counts
    // as a mismatch.
    if (f.open(got.fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && hash.addData(&f))
      digest = hash.result().toHex();
  }
  // An offer without a digest never passes, and upper and lower case hex digits are treated alike.
  if (!digest.isEmpty() && !info.file_md5.isEmpty() &&
      QString::fromLatin1(digest).compare(info.file_md5, Qt::CaseInsensitive) == 0) {
    upgradeCloudDevices(info, fileName);
    return;
  }
  // A file that failed its digest would pass as complete next time: it goes.
  if (got.fd.ok() && got.st.st_nlink == 1) {
    int error = 0;
    const os::ownfiles::Fd folder = os::ownfiles::openFolder(QFileInfo(fileName).absolutePath(), &error);
    // Device and inode number tie the removal to the very file that was read, so another file put
    // under the same name is not taken for it.
    const os::ownfiles::OwnAct act =
        folder.ok() ? os::ownfiles::actOnOwnFile(folder.get(), QFileInfo(fileName).fileName(), got.st.st_dev,
                                                 got.st.st_ino)
                    : os::ownfiles::OwnAct{};
    // A file that is already absent is as good as a removed one; other results are logged with
    // their reason.
    if (act.result != os::ownfiles::OwnAct::Done && act.result != os::ownfiles::OwnAct::Absent)
      qCWarning(lcBatch).noquote() << "the cloud firmware that failed its digest stays:" << fileName
                                   << (folder.ok() ? act.why : os::ownfiles::errorText(error));
  } else {
    qCWarning(lcBatch).noquote() << "the cloud firmware that failed its digest is not the download's own file and stays:"
                                 << fileName << got.why;
  }
  // The devices get their result whether or not the file could be removed.
  reportDownloadOutcome(info, tr("MD5 verification failed"));
}

void BatchOperationDlg::onDownloadFileFailed(QString error, LatestFirmwareVersionInfo info) {
  qCDebug(lcBatch) << "BatchOperationDlg::onDownloadFileFailed" << error;
  // Follows the same first outcome rule as the success path, as do the two handlers below.
  if (downloadReported.contains(info.device_identify)) return;
  downloadReported.insert(info.device_identify);
  reportDownloadOutcome(info, tr("Download File Failed"));
}

void BatchOperationDlg::onHttpRequestError(QString error, LatestFirmwareVersionInfo info) {
  if (downloadReported.contains(info.device_identify)) return;
  downloadReported.insert(info.device_identify);
  reportDownloadOutcome(info, tr("Download File Error(%1)").arg(error));
}

void BatchOperationDlg::onHttpTimeout(LatestFirmwareVersionInfo info) {
  if (downloadReported.contains(info.device_identify)) return;
  downloadReported.insert(info.device_identify);
  reportDownloadOutcome(info, tr("Download File Time Out"));
}
