// MainChannelManageWidget: the frame (form, construction, opening, closing,
// the network button, painting and column layout) and the channel list.
#include "nvrconfig/ch_channel_manage_widget.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QStyle>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ch_add_dev_dlg.h"
#include "ch_edit_dev_dlg.h"
#include "ch_modify_all_ip_dlg.h"
#include "ch_modify_ip_dlg.h"
#include "ch_text.h"
#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "core/text_utils.h"
#include "device/remote_cfg_request.h"
#include "devname/edit_channel_name_dlg.h"
#include "function/kalmora_client_function.h"

namespace {
std::function<int(int)>& pauseLength() {
  static std::function<int(int)> f;
  return f;
}
DeviceRegistry*& registryOverride() {
  static DeviceRegistry* r = nullptr;
  return r;
}
MainChannelManageWidget::ScreenReader& screenReader() {
  static MainChannelManageWidget::ScreenReader r;
  return r;
}
void cursorScreen(QRect* full, QRect* available) {
  if (screenReader()) return screenReader()(full, available);
  const QScreen* s = QGuiApplication::screenAt(QCursor::pos());
  if (s == nullptr) s = QGuiApplication::primaryScreen();
  *full = s ? s->geometry() : QRect(0, 0, 1920, 1080);
  *available = s ? s->availableGeometry() : *full;
}
QRect centred(const QRect& area, int w, int h) {
  return QRect(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
}
const int kChannelShares[6] = {70, 120, 60, 300, 130, 50};
const int kSearchShares[4] = {120, 60, 320, 230};
}  // namespace

void MainChannelManageWidget::setPauseLength(std::function<int(int)> length) { pauseLength() = std::move(length); }
void MainChannelManageWidget::setRegistry(DeviceRegistry* registry) { registryOverride() = registry; }
void MainChannelManageWidget::setScreenReader(ScreenReader reader) { screenReader() = std::move(reader); }

void MainChannelManageWidget::afterPause(std::function<void()> send) {
  if (!send) return;
  if (m_pauseTimer->isActive() || !m_heldSends.empty()) {
    m_heldSends.push_back(std::move(send));
    return;
  }
  send();
}

void MainChannelManageWidget::startPause(int ms) {
  const int length = pauseLength() ? pauseLength()(ms) : ms;
  if (length > 0) m_pauseTimer->start(length);
}

void MainChannelManageWidget::onPauseEnded() {
  // A held send may start the next pause: the rest wait for it.
  while (!m_heldSends.empty() && !m_pauseTimer->isActive()) {
    std::function<void()> send = std::move(m_heldSends.front());
    m_heldSends.pop_front();
    send();
  }
}

DeviceRegistry* MainChannelManageWidget::registry() const {
  if (registryOverride()) return registryOverride();
  return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr;
}

MainChannelManageWidget::MainChannelManageWidget(QWidget* parent, ChannelManageHost* host)
    : DropShadowWidget(parent), m_videoGrid(host) {
  setupUi();
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));

  // The channel table.
  QTableWidget* t = m_AddDevTableWidget;
  t->verticalHeader()->hide();
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::ExtendedSelection);
  t->setColumnCount(6);
  t->setHorizontalHeaderLabels({tr("CH."), tr("device Address"), tr("Protocol"), tr("Channel Names"), tr("State"),
                                tr("Delete")});
  for (int c = 0; c < 6; ++c)
    if (QTableWidgetItem* h = t->horizontalHeaderItem(c)) h->setBackground(QColor(235, 235, 235, 255));

  // The search table.
  m_searchModel = new QStandardItemModel();
  m_SearchDevTableView->setModel(m_searchModel);
  m_SearchDevTableView->verticalHeader()->hide();
  m_SearchDevTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_SearchDevTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_SearchDevTableView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_searchHeader = m_SearchDevTableView->horizontalHeader();
  m_searchHeader->setSectionsClickable(true);
  connect(m_searchHeader, SIGNAL(sectionClicked(int)), this, SLOT(onSearchDevTableViewSort(int)));
  m_searchModel->setHorizontalHeaderLabels(
      {tr("device Address"), tr("Protocol"), tr("Channel Names"), tr("File System Version")});

  m_searchHeaderCheckBox = new QCheckBox(m_SearchDevTableView);
  m_searchHeaderCheckBox->setChecked(false);
  connect(m_searchHeaderCheckBox, SIGNAL(stateChanged(int)), this, SLOT(SearchViewHeaderCheckBoxStateChanged(int)));
  connect(m_SearchDevTableView, SIGNAL(clicked(QModelIndex)), this, SLOT(SearchViewTableItemClicked(QModelIndex)));
  m_SearchDevTableView->setMouseTracking(true);
  connect(m_SearchDevTableView, SIGNAL(doubleClicked(QModelIndex)), this,
          SLOT(onSearchDevTableViewDoubleClicked(QModelIndex)));

  m_channelHeaderCheckBox = new QCheckBox(m_AddDevTableWidget);
  m_channelHeaderCheckBox->setChecked(false);
  connect(m_channelHeaderCheckBox, SIGNAL(stateChanged(int)), this, SLOT(AddWidgetHeaderCheckBoxStateChanged(int)));
  connect(t, SIGNAL(itemClicked(QTableWidgetItem*)), this, SLOT(AddWidgetTableItemClicked(QTableWidgetItem*)));
  connect(t, SIGNAL(doubleClicked(QModelIndex)), this, SLOT(onAddDevTableWidgetDoubleClicked(QModelIndex)));
  t->setMouseTracking(true);

  m_searchTimer = new QTimer(this);
  connect(m_searchTimer, SIGNAL(timeout()), this, SLOT(OnDevSearchTimer()));
  m_searchFinishTimer = new QTimer(this);
  connect(m_searchFinishTimer, SIGNAL(timeout()), this, SLOT(OnCheckDevSearchRecvFinshTimer()));
  m_channelListTimer = new QTimer(this);
  connect(m_channelListTimer, SIGNAL(timeout()), this, SLOT(OnGetNVRListTimer()));
  m_pauseTimer = new QTimer(this);
  m_pauseTimer->setSingleShot(true);
  connect(m_pauseTimer, &QTimer::timeout, this, [this] { onPauseEnded(); });

  m_modifyIPDlg = new ChannelModifyIPDlg(this);
  m_modifyAllIPDlg = new ChannelModifyAllIPDlg(this);
  m_editDevDlg = new ChannelEditDevDlg(this);
  m_addDevDlg = new AddChannelDevDlg(this);
  m_editChannelNameDlg = new EditChannelNameDlg(this);

  connect(m_SearchDevBtn, SIGNAL(clicked()), this, SLOT(onSearchDevBtnClicked()));
  connect(m_ModifyIPBtn, SIGNAL(clicked()), this, SLOT(onModifyIPBtnClicked()));
  connect(m_ModifyAllIPBtn, SIGNAL(clicked()), this, SLOT(onModifyAllIPBtnClicked()));
  connect(m_AddDevBtn, SIGNAL(clicked()), this, SLOT(onAddDevBtnClicked()));
  connect(m_AddAllDevBtn, SIGNAL(clicked()), this, SLOT(onAddAllDevBtnClicked()));
  connect(m_DelDevBtn, SIGNAL(clicked()), this, SLOT(onDelDevBtnClicked()));
  connect(m_EditDevBtn, SIGNAL(clicked()), this, SLOT(onEditDevBtnClicked()));
  connect(m_NVRNetBtn, SIGNAL(clicked()), this, SLOT(onNVRNetBtnClicked()));
  connect(m_EditChannelBtn, SIGNAL(clicked()), this, SLOT(onEditChannelBtnClicked()));
}

MainChannelManageWidget::~MainChannelManageWidget() {
  m_channelListTimer->stop();
  m_pauseTimer->stop();
  m_heldSends.clear();
  m_searchTimer->stop();
  m_searchFinishTimer->stop();
  m_SearchDevTableView->setModel(nullptr);
  delete m_searchModel;
  m_searchModel = nullptr;
  delete m_modifyIPDlg;
  m_modifyIPDlg = nullptr;
  delete m_modifyAllIPDlg;
  m_modifyAllIPDlg = nullptr;
  delete m_editDevDlg;
  m_editDevDlg = nullptr;
  delete m_addDevDlg;
  m_addDevDlg = nullptr;
  delete m_editChannelNameDlg;
  m_editChannelNameDlg = nullptr;
  for (int r = 0; r < m_AddDevTableWidget->rowCount(); ++r) releaseRowRecord(r);
  qDeleteAll(m_searchRecords);
  m_searchRecords.clear();
}

void MainChannelManageWidget::setupUi() {
  setObjectName(QStringLiteral("MainChannelManageWidget"));
  setWindowTitle(tr("MainChannelManageWidget"));
  resize(915, 642);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 1, 11, 11);
  horizontalLayout = new QHBoxLayout;
  horizontalLayout->setSpacing(6);
  horizontalLayout->setContentsMargins(23, 0, 0, 0);
  m_lblTextTitle = new QLabel(tr("Video Management"), this);
  m_lblTextTitle->setObjectName(QStringLiteral("m_lblTextTitle"));
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setFixedSize(23, 23);
  horizontalLayout->addWidget(m_lblTextTitle);
  horizontalLayout->addWidget(m_btnClose);
  gridLayout->addLayout(horizontalLayout, 0, 0, 1, 2);
  m_lblSearchTitle = new QLabel(tr("Searched device"), this);
  m_lblSearchTitle->setObjectName(QStringLiteral("m_lblSearchTitle"));
  gridLayout->addWidget(m_lblSearchTitle, 1, 0, 1, 2);
  m_SearchDevTableView = new QTableView(this);
  m_SearchDevTableView->setObjectName(QStringLiteral("m_SearchDevTableView"));
  gridLayout->addWidget(m_SearchDevTableView, 2, 0);
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(35);
    return b;
  };
  verticalLayout = new QVBoxLayout;
  verticalLayout->setSpacing(6);
  m_SearchDevBtn = button("m_SearchDevBtn", tr("Search Dev"));
  m_ModifyIPBtn = button("m_ModifyIPBtn", tr("Modify IP"));
  m_ModifyAllIPBtn = button("m_ModifyAllIPBtn", tr("Batch Modify"));
  m_AddDevBtn = button("m_AddDevBtn", tr("Add Device"));
  m_AddAllDevBtn = button("m_AddAllDevBtn", tr("Add All"));
  for (QPushButton* b : {m_SearchDevBtn, m_ModifyIPBtn, m_ModifyAllIPBtn, m_AddDevBtn, m_AddAllDevBtn})
    verticalLayout->addWidget(b);
  verticalLayout->addStretch();
  gridLayout->addLayout(verticalLayout, 2, 1);
  m_lblAddTitle = new QLabel(tr("Added device"), this);
  m_lblAddTitle->setObjectName(QStringLiteral("m_lblAddTitle"));
  gridLayout->addWidget(m_lblAddTitle, 3, 0);
  m_AddDevTableWidget = new QTableWidget(this);
  m_AddDevTableWidget->setObjectName(QStringLiteral("m_AddDevTableWidget"));
  gridLayout->addWidget(m_AddDevTableWidget, 4, 0);
  verticalLayout_2 = new QVBoxLayout;
  verticalLayout_2->setSpacing(6);
  m_DelDevBtn = button("m_DelDevBtn", tr("Delete"));
  m_EditDevBtn = button("m_EditDevBtn", tr("Edit"));
  m_NVRNetBtn = button("m_NVRNetBtn", tr("NVR Network Set"));
  m_EditChannelBtn = button("m_EditChannelBtn", tr("Modify the Channel"));
  for (QPushButton* b : {m_DelDevBtn, m_EditDevBtn, m_NVRNetBtn, m_EditChannelBtn}) verticalLayout_2->addWidget(b);
  verticalLayout_2->addStretch();
  gridLayout->addLayout(verticalLayout_2, 4, 1);
  m_lblSaveStatus = new QLabel(this);
  m_lblSaveStatus->setObjectName(QStringLiteral("m_lblSaveStatus"));
  m_lblSaveStatus->setStyleSheet(QStringLiteral("color: #d03030;"));
  m_lblSaveStatus->setWordWrap(true);
  gridLayout->addWidget(m_lblSaveStatus, 5, 0, 1, 2);
}

int MainChannelManageWidget::setDevice(ORV_DEV_INFO* device) {
  if (device != m_device && AnswerRouter::deviceKey(device) != AnswerRouter::deviceKey(m_device)) {
    // Another NVR: what was asked of the one left ends here, before the
    // dialog names the new one (the sends held for the pause were for it).
    m_pauseTimer->stop();
    m_heldSends.clear();
    giveUpSaves();
    m_addressChanges.clear();
    m_search.clear();
    m_listReads.clear();
    m_listFailure.clear();
  }
  m_device = device;
  listenForAnswers();
  if (m_lblSaveStatus) m_lblSaveStatus->clear();
  m_NVRNetBtn->setVisible(!isCloudDevice(device));
  return 0;
}

void MainChannelManageWidget::placeHeaderCheckBoxes(bool raise) {
  auto place = [](QCheckBox* box, QHeaderView* header) {
    if (!box || !header) return;
    const int h = header->geometry().bottom() - header->geometry().top() + 1;
    box->setGeometry(5, (h - 20) / 2, 20, 20);
  };
  place(m_searchHeaderCheckBox, m_SearchDevTableView->horizontalHeader());
  place(m_channelHeaderCheckBox, m_AddDevTableWidget->horizontalHeader());
  if (raise) {
    m_searchHeaderCheckBox->raise();
    m_channelHeaderCheckBox->raise();
  }
}

void MainChannelManageWidget::initView() {
  placeHeaderCheckBoxes(true);
  m_channelListTimer->start(3000);
  if (m_device) m_AddDevTableWidget->setRowCount(std::max(0, m_device->channelCount));
}

void MainChannelManageWidget::setActionControlsEnabled(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(m_SearchDevTableView), static_cast<QWidget*>(m_SearchDevBtn),
                     static_cast<QWidget*>(m_ModifyIPBtn), static_cast<QWidget*>(m_ModifyAllIPBtn),
                     static_cast<QWidget*>(m_AddDevBtn), static_cast<QWidget*>(m_AddAllDevBtn),
                     static_cast<QWidget*>(m_DelDevBtn), static_cast<QWidget*>(m_AddDevTableWidget)})
    w->setEnabled(enabled);
}

QRect MainChannelManageWidget::openingGeometry() const {
  QRect full, available;
  cursorScreen(&full, &available);
  int w = full.width() * 3 / 5;
  int h = full.height() * 3 / 4;
  if (full.width() >= 2560) {
    w = 1530;
    h = 1220;
  }
  return centred(available, w, h);
}

void MainChannelManageWidget::releaseRowRecord(int row) {
  QTableWidgetItem* item = m_AddDevTableWidget->item(row, 1);
  if (item == nullptr) return;
  auto* record = reinterpret_cast<ChannelDevInfo*>(item->data(Qt::UserRole).toULongLong());
  item->setData(Qt::UserRole, QVariant());
  delete record;
}

ChannelDevInfo* MainChannelManageWidget::channelRecord(int row) const {
  QTableWidgetItem* item = m_AddDevTableWidget->item(row, 1);
  if (item == nullptr) return nullptr;
  return reinterpret_cast<ChannelDevInfo*>(item->data(Qt::UserRole).toULongLong());
}

void MainChannelManageWidget::clearChannelTable() {
  for (int r = 0; r < m_AddDevTableWidget->rowCount(); ++r) releaseRowRecord(r);
  m_AddDevTableWidget->clearContents();
  m_AddDevTableWidget->setRowCount(0);
  m_delButton = nullptr;
}

void MainChannelManageWidget::onbtnCloseclicked() {
  m_channelListTimer->stop();
  m_listReads.clear();
  m_listFailure.clear();
  // A camera dialog is for a channel or camera of the NVR shown here: left
  // open, its OK would act on whichever NVR the dialog shows next.
  m_addDevDlg->onbtnCloseclicked();
  m_editDevDlg->onbtnCloseclicked();
  m_modifyIPDlg->onbtnCloseclicked();
  m_modifyAllIPDlg->onbtnCloseclicked();
  clearChannelTable();
  if (m_videoGrid) m_videoGrid->setRemoteDialogShown(false);
  DropShadowWidget::reject();
}

void MainChannelManageWidget::reject() { onbtnCloseclicked(); }

void MainChannelManageWidget::onNVRNetBtnClicked() {
  if (m_videoGrid == nullptr) return;
  QRect full, available;
  cursorScreen(&full, &available);
  int w = full.width() * 3 / 5;
  int h = full.height() * 3 / 4;
  if (full.width() >= 2560) {
    w = 1280;
    h = 840;
  }
  // Group 7 is the window's "Network" group; its first page is the LAN page.
  m_videoGrid->runNvrConfig(m_device, m_device ? m_device->channelNo : 0, 7, centred(available, w, h));
}

void MainChannelManageWidget::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QPixmap title(g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/drop_title.png"));
  if (!title.isNull()) painter.drawPixmap(QRect(0, 0, width(), 27), title);
}

void MainChannelManageWidget::resizeEvent(QResizeEvent* event) {
  DropShadowWidget::resizeEvent(event);
  const int cw = m_AddDevTableWidget->width();
  for (int c = 0; c < 6; ++c) m_AddDevTableWidget->setColumnWidth(c, cw * kChannelShares[c] / 730);
  const int sw = m_SearchDevTableView->width();
  for (int c = 0; c < 4; ++c) m_SearchDevTableView->setColumnWidth(c, sw * kSearchShares[c] / 730);
  placeHeaderCheckBoxes(false);
}

// ---- channel list ---------------------------------------------------------

void MainChannelManageWidget::OnGetNVRListTimer() {
  if (m_device == nullptr) return;
  const char* param = isCloudDevice(m_device) ? "<REQUEST_PARAM\r\nDivideResponse=\"16\"\r\n/>" : "";
  // The list itself is heard from the answer router; the answer to the
  // request tells whether the table still shows what the NVR holds.
  // One poll at a time: answers are taken in sending order, so with several
  // waiting, an NVR that missed one would have each answer taken by the poll
  // before, and a silent NVR would gather a poll every 3 s until the first
  // one's deadline.
  if (m_listReads.pending()) return;
  ORV_DEV_INFO* nvr = m_device;
  QPointer<MainChannelManageWidget> self(this);
  m_listReads.send(nvr, nvrGet(3803, QByteArray(param)), [self, nvr](const RequestOutcome& o) {
    if (!self || nvr != self->m_device) return;
    self->onListRead(o.taken() ? 0 : o.sent ? nvrResultOf(o) : kNotSent);
  });
}

void MainChannelManageWidget::onListRead(int result) {
  if (!m_lblSaveStatus) return;
  if (result == 0) {
    // The NVR answers again: its word on the list no longer holds.
    if (!m_listFailure.isEmpty() && m_lblSaveStatus->text() == m_listFailure) m_lblSaveStatus->clear();
    m_listFailure.clear();
    return;
  }
  m_listFailure = tr("The NVR did not send its channel list: the channels shown may be out of date.") +
                  QLatin1Char(' ') + resultReason(result);
  m_lblSaveStatus->setText(m_listFailure);
}

namespace {
// An answer is for the managed NVR when it names that record, or, for NVRs
// reached by address, one with its login handle. Cloud records all carry
// handle 0, so for them only the record itself counts.
bool sameNvr(const ORV_DEV_INFO* device, const ORV_DEV_INFO* managed) {
  if (device == nullptr || managed == nullptr) return false;
  if (device == managed) return true;
  if (isCloudDevice(device) || isCloudDevice(managed)) return false;
  return device->loginHandle == managed->loginHandle;
}
}  // namespace

int MainChannelManageWidget::onChannelListResponse(ORV_DEV_INFO* device, QString answer) {
  if (!sameNvr(device, m_device)) return -1;
  const QVector<chtext::ChannelListEntry> entries = chtext::parseChannelList(answer);
  QTableWidget* t = m_AddDevTableWidget;
  const QString nvrKey = QString::fromUtf8(m_device->key, static_cast<int>(strnlen(m_device->key, sizeof m_device->key)));
  auto centredItem = [](const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(Qt::AlignCenter);
    return it;
  };
  for (const chtext::ChannelListEntry& e : entries) {
    const QString& address = e.ipAddr;
    if (DeviceRegistry* reg = registry()) {
      ORV_DEV_INFO* ch = nullptr;
      reg->getDevInfo(QStringLiteral("%1-CH-%2").arg(nvrKey).arg(e.channelId), &ch);
      if (ch) ch->channelProtocol = e.protocol;
    }
    int searchRow = -1;
    const QByteArray addressBytes = address.toUtf8();
    if (findSearchRow(addressBytes.constData(), &searchRow) && !clearRestoredState(address))
      m_searchModel->removeRow(searchRow);

    const int row = e.channelId - 1;
    if (row < 0 || row >= t->rowCount()) continue;
    QTableWidgetItem* addrItem = t->item(row, 1);
    bool same = false;
    if (addrItem) {
      if (address.isEmpty()) releaseRowRecord(row);
      same = !addrItem->text().isEmpty() && addrItem->text() == address;
    }
    if (!same) {
      releaseRowRecord(row);
      auto* chItem = centredItem(QString::number(e.channelId));
      chItem->setFlags(chItem->flags() | Qt::ItemIsUserCheckable);
      chItem->setCheckState(Qt::Unchecked);
      t->setItem(row, 0, chItem);
      addrItem = centredItem(address);
      t->setItem(row, 1, addrItem);
      if (!address.isEmpty()) {
        auto* rec = new ChannelDevInfo;
        std::memset(rec, 0, sizeof *rec);
        rec->channelId = e.channelId;
        rec->protocol = e.protocol;
        rec->ctrlPort = e.ctrlPort;
        chCopyText(rec->ipAddress, address);
        chCopyText(rec->username, e.username);
        chCopyText(rec->password, e.password);
        if (e.protocol == CH_PROTOCOL_RTSP) {
          chCopyText(rec->rtspDomain, e.rtspDomain);
          rec->rtspMainResPort = e.rtspMainResPort;
          chCopyText(rec->rtspMainResPath, e.rtspMainResPath);
          rec->rtspSubResPort = e.rtspSubResPort;
          chCopyText(rec->rtspSubResPath, e.rtspSubResPath);
        }
        addrItem->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(rec)));
        auto* del = new QPushButton;
        del->setFixedSize(25, 25);
        setButtonStyleSheet(del, SKIN_PTZ, QStringLiteral("ptz_presetDelete.png"),
                            QStringLiteral("ptz_presetDeleteA.png"), QStringLiteral("ptz_presetDeleteA.png"),
                            QString(), QString());
        del->setToolTip(tr("Delete"));
        // Without the skin picture the button still shows what it does.
        if (!QFile::exists(skinFolderPrefix(SKIN_PTZ) + QStringLiteral("ptz_presetDelete.png")))
          del->setIcon(del->style()->standardIcon(QStyle::SP_TrashIcon));
        m_delButton = del;
        // Centred in its cell.
        auto* holder = new QWidget;
        auto* box = new QHBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(del, 0, Qt::AlignCenter);
        t->setCellWidget(row, 5, holder);
        connect(del, SIGNAL(clicked()), this, SLOT(onDelBtnClicked()));
      } else {
        t->removeCellWidget(row, 5);
      }
    }
    t->setItem(row, 2, centredItem(address.isEmpty() ? QString() : e.protocolText));
    if (same) {
      if (ChannelDevInfo* rec = channelRecord(row)) {
        rec->protocol = e.protocol;
        rec->ctrlPort = e.ctrlPort;
        rec->channelId = e.channelId;
        chCopyText(rec->username, e.username);
        chCopyText(rec->password, e.password);
        chCopyText(rec->rtspDomain, e.rtspDomain);
        rec->rtspMainResPort = e.rtspMainResPort;
        chCopyText(rec->rtspMainResPath, e.rtspMainResPath);
        rec->rtspSubResPort = e.rtspSubResPort;
        chCopyText(rec->rtspSubResPath, e.rtspSubResPath);
      }
    }
    t->setItem(row, 3, centredItem(fromGb2312(e.nameBytes.constData())));
    QTableWidgetItem* state = centredItem(tr(chtext::channelStateText(e.status)));
    state->setToolTip(state->text());  // the column is narrower than the longest states
    t->setItem(row, 4, state);
  }
  return 0;
}


bool MainChannelManageWidget::clearRestoredState(QString address) {
  const QByteArray a = address.toUtf8();
  for (SearchDevInfo* r : m_searchRecords) {
    if (chField(r->ipAddress) == a && r->addState == SEARCH_RESTORED) {
      r->addState = SEARCH_FREE;
      return true;
    }
  }
  return false;
}

bool MainChannelManageWidget::isAddressBound(const char* address) {
  if (address == nullptr) return false;
  const QString a = QString::fromUtf8(address);
  for (int r = 0; r < m_AddDevTableWidget->rowCount(); ++r) {
    const QTableWidgetItem* it = m_AddDevTableWidget->item(r, 1);
    if (it && it->text() == a) return true;
  }
  return false;
}

bool MainChannelManageWidget::findSearchRow(const char* address, int* row) {
  if (address == nullptr) return false;
  const QString a = QString::fromUtf8(address);
  for (int r = 0; r < m_searchModel->rowCount(); ++r) {
    const QStandardItem* it = m_searchModel->item(r, 0);
    if (it && it->text() == a) {
      if (row) *row = r;
      return true;
    }
  }
  return false;
}
