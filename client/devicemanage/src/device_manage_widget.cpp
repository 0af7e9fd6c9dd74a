// The device management widget's frame: the form, the two tables, the timers,
// the connections, resizing and destruction.
#include "devicemanage/device_manage_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <arpa/inet.h>

#include <atomic>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "devicemanage/batch_maintenance_hook.h"
#include "dm_internal.h"
#include "function/kalmora_client_function.h"
#include "widgets/message_box.h"
#include "core/log_categories.h"

namespace devmanage {

namespace {
std::atomic<DeviceRegistry*> g_registryOverride{nullptr};
}

void setRegistryOverride(DeviceRegistry* r) { g_registryOverride = r; }

DeviceRegistry* registry() {
  if (DeviceRegistry* r = g_registryOverride.load()) return r;
  return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr;
}

unsigned int addressSortKey(const QString& text) {
  in_addr a{};
  // A key "address:port" sorts by its address.
  const int colon = text.indexOf(QLatin1Char(':'));
  const QByteArray b = (colon > 0 ? text.left(colon) : text).toLatin1();
  // The standard parser's all-ones result counts as "not an address".
  if (text.isEmpty() || ::inet_aton(b.constData(), &a) == 0 || a.s_addr == 0xFFFFFFFFu) return 4294967295u;
  return ntohl(a.s_addr);
}

bool isChannelRecord(const ORV_DEV_INFO* dev) {
  return dev && dev->channelNo != 0 && (dev->type == 1 || dev->type == 3 || isMultiChannelDevice(dev));
}

QString addedTypeText(int kind) {
  switch (kind) {
    case 5: return QStringLiteral("DVS");
    case 6: return QStringLiteral("Decoder");
    case 7: return QStringLiteral("Mdecode");
    case 1: return QStringLiteral("NVR");
    default: return QStringLiteral("IPC");
  }
}

QString addedProtocolText(int kind, bool fromSearchBatch) {
  if (kind == 4 || (kind == 8 && !fromSearchBatch)) return QStringLiteral("ONVIF");
  return QStringLiteral("ZEL");
}

}  // namespace devmanage

namespace {
BatchMaintenanceHook& hookStore() {
  static BatchMaintenanceHook h;
  return h;
}

QPushButton* makeButton(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
  b->setSizePolicy(p);
  b->setMinimumSize(120, 30);
  return b;
}
}  // namespace

void setBatchMaintenanceHook(const BatchMaintenanceHook& hook) { hookStore() = hook; }
const BatchMaintenanceHook& batchMaintenanceHook() { return hookStore(); }

DeviceManageWidget::DeviceManageWidget(QWidget* parent) : QWidget(parent) {
  registerLocalIPInfoMetaType();
  setupUi();
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QColor(236, 236, 236));
  setPalette(pal);
  setAutoFillBackground(true);
  initTables();

  if (batchMaintenanceHook().create) m_batchDlg = batchMaintenanceHook().create(this);
  if (m_batchDlg) m_batchDlg->hide();

  m_freeIPTimer = new QTimer(this);
  m_freeIPTimer->setSingleShot(true);
  connect(m_freeIPTimer, &QTimer::timeout, this, &DeviceManageWidget::slotGetFreeIPTimeout);
  m_searchRestartTimer = new QTimer(this);
  m_searchRestartTimer->setSingleShot(true);
  connect(m_searchRestartTimer, &QTimer::timeout, this, &DeviceManageWidget::slotCheckStartSearchTimeout);

  connect(m_SearchDevBtn, &QPushButton::clicked, this, &DeviceManageWidget::onSearchDevBtnClicked);
  connect(m_ModifyIPBtn, &QPushButton::clicked, this, &DeviceManageWidget::onModifyIPBtnClicked);
  connect(m_ModifyAllIPBtn, &QPushButton::clicked, this, &DeviceManageWidget::onModifyAllIPBtnClicked);
  connect(m_AddDevToClientBtn, &QPushButton::clicked, this, &DeviceManageWidget::onAddDevToClientBtnClicked);
  connect(m_OneClickAddBtn, &QPushButton::clicked, this, &DeviceManageWidget::onOneClickAddBtnClicked);
  connect(m_CloseDHCPBtn, &QPushButton::clicked, this, &DeviceManageWidget::slotCloseDHCPBtnClicked);
  connect(m_OpenAllNetBtn, &QPushButton::clicked, this, &DeviceManageWidget::onOpenAllNetBtnClicked);
  connect(m_CloseAllNetBtn, &QPushButton::clicked, this, &DeviceManageWidget::onCloseAllNetBtnClicked);
  connect(m_RestoreBtn, &QPushButton::clicked, this, &DeviceManageWidget::onRestoreBtnClicked);
  connect(m_searchHeader, &QHeaderView::sectionClicked, this, &DeviceManageWidget::onSearchDevTableViewSort);
  connect(m_SearchDevTableView, &QTableView::clicked, this, &DeviceManageWidget::SearchViewTableItemClicked);
  connect(m_SearchDevTableView, &QTableView::doubleClicked, this,
          &DeviceManageWidget::SearchDevTableViewDoubleClicked);
  connect(m_DelDevBtn, &QPushButton::clicked, this, &DeviceManageWidget::onDelDevBtnClicked);
  connect(m_AddDevBtn, &QPushButton::clicked, this, &DeviceManageWidget::onAddDevBtnClicked);
  connect(m_EditDevBtn, &QPushButton::clicked, this, &DeviceManageWidget::onEditDevBtnClicked);
  connect(m_BatchUpgradeBtn, &QPushButton::clicked, this, &DeviceManageWidget::onBatchUpgradeBtnClicked);
  connect(m_addedHeader, &QHeaderView::sectionClicked, this, &DeviceManageWidget::onAddDevTableViewSort);
  connect(m_AddDevTableView, &QTableView::clicked, this, &DeviceManageWidget::AddViewTableItemClicked);

  // The client core's free-address scan reports on its worker thread.
  if (g_clientFunction) {
    m_freeIPConnection = connect(
        g_clientFunction, &KalmoraClientFunction::signalGetFreeIPListResult, g_clientFunction,
        [this](QVector<TLocalIPInfo> list) { setFreeAddresses(list); }, Qt::DirectConnection);
  }

  refreshAddedDevTable();
  m_UpLoadConfigBtn->hide();
  m_ModifyAllIPBtn->hide();
  if (!m_batchDlg) m_BatchUpgradeBtn->hide();
}

void DeviceManageWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  dropRowsOfRemovedDevices();
}

DeviceManageWidget::~DeviceManageWidget() {
  qCDebug(lcDeviceManage, "DeviceManageWidget::~DeviceManageWidget");
  // The free-address result may still arrive on the core's thread.
  disconnect(m_freeIPConnection);
  if (m_searching) onSearchDevBtnClicked();
  clearSearchTable();
  m_SearchDevTableView->setModel(nullptr);
  delete m_searchModel;
  m_searchModel = nullptr;
  delete m_hintBox;
  m_hintBox = nullptr;
  delete m_batchDlg;
  m_batchDlg = nullptr;
  qCDebug(lcDeviceManage, "end DeviceManageWidget::~DeviceManageWidget");
}

void DeviceManageWidget::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("DeviceManageWidget"));
  resize(1006, 610);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);

  auto* h3 = new QHBoxLayout();
  h3->setObjectName(QStringLiteral("horizontalLayout_3"));
  h3->setSpacing(6);
  m_lblSearchTitle = new QLabel(this);
  m_lblSearchTitle->setObjectName(QStringLiteral("m_lblSearchTitle"));
  m_lbSearchDevNum = new QLabel(this);
  m_lbSearchDevNum->setObjectName(QStringLiteral("m_lbSearchDevNum"));
  h3->addWidget(m_lblSearchTitle);
  h3->addWidget(m_lbSearchDevNum);
  h3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout->addLayout(h3, 0, 0, 1, 12);

  auto* h2 = new QHBoxLayout();
  h2->setObjectName(QStringLiteral("horizontalLayout_2"));
  h2->setSpacing(6);
  h2->setContentsMargins(-1, -1, 0, 0);
  m_SearchDevBtn = makeButton(this, "m_SearchDevBtn");
  m_AddDevToClientBtn = makeButton(this, "m_AddDevToClientBtn");
  m_ModifyIPBtn = makeButton(this, "m_ModifyIPBtn");
  m_CloseDHCPBtn = makeButton(this, "m_CloseDHCPBtn");
  m_OpenAllNetBtn = makeButton(this, "m_OpenAllNetBtn");
  m_CloseAllNetBtn = makeButton(this, "m_CloseAllNetBtn");
  m_RestoreBtn = makeButton(this, "m_RestoreBtn");
  m_OneClickAddBtn = makeButton(this, "m_OneClickAddBtn");
  for (QPushButton* b : {m_SearchDevBtn, m_AddDevToClientBtn, m_ModifyIPBtn, m_CloseDHCPBtn, m_OpenAllNetBtn,
                         m_CloseAllNetBtn, m_RestoreBtn, m_OneClickAddBtn})
    h2->addWidget(b);
  h2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout->addLayout(h2, 1, 0, 1, 12);

  m_SearchDevTableView = new QTableView(this);
  m_SearchDevTableView->setObjectName(QStringLiteral("m_SearchDevTableView"));
  gridLayout->addWidget(m_SearchDevTableView, 2, 0, 1, 12);

  m_lblAddTitle = new QLabel(this);
  m_lblAddTitle->setObjectName(QStringLiteral("m_lblAddTitle"));
  gridLayout->addWidget(m_lblAddTitle, 3, 0, 1, 4);

  auto* h1 = new QHBoxLayout();
  h1->setObjectName(QStringLiteral("horizontalLayout"));
  h1->setSpacing(6);
  h1->setContentsMargins(-1, -1, 0, -1);
  m_AddDevBtn = makeButton(this, "m_AddDevBtn");
  m_DelDevBtn = makeButton(this, "m_DelDevBtn");
  m_EditDevBtn = makeButton(this, "m_EditDevBtn");
  m_BatchUpgradeBtn = makeButton(this, "m_BatchUpgradeBtn");
  m_ModifyAllIPBtn = makeButton(this, "m_ModifyAllIPBtn");
  m_UpLoadConfigBtn = makeButton(this, "m_UpLoadConfigBtn");
  for (QPushButton* b : {m_AddDevBtn, m_DelDevBtn, m_EditDevBtn, m_BatchUpgradeBtn, m_ModifyAllIPBtn, m_UpLoadConfigBtn})
    h1->addWidget(b);
  h1->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout->addLayout(h1, 4, 0, 1, 12);

  m_AddDevTableView = new QTableView(this);
  m_AddDevTableView->setObjectName(QStringLiteral("m_AddDevTableView"));
  gridLayout->addWidget(m_AddDevTableView, 5, 0, 1, 12);
  retranslateUi();
}

void DeviceManageWidget::retranslateUi() {
  setWindowTitle(tr("DeviceManageWidget"));
  m_lblSearchTitle->setText(tr("Searched device"));
  m_lbSearchDevNum->setText(QString());
  m_SearchDevBtn->setText(tr("Start SearchDev"));
  m_AddDevToClientBtn->setText(tr("Add Device"));
  m_ModifyIPBtn->setText(tr("Modify IP"));
  m_CloseDHCPBtn->setText(tr("Close DCHP"));
  m_OpenAllNetBtn->setText(tr("Open Full Netcom"));
  m_CloseAllNetBtn->setText(tr("Close Full Netcom"));
  m_RestoreBtn->setText(tr("Restore Factory"));
  m_OneClickAddBtn->setText(tr("One-Click Add"));
  m_lblAddTitle->setText(tr("Added device"));
  m_AddDevBtn->setText(tr("Manual Device"));
  m_DelDevBtn->setText(tr("Delete"));
  m_EditDevBtn->setText(tr("Edit"));
  m_BatchUpgradeBtn->setText(tr("Batch Upgrades"));
  m_ModifyAllIPBtn->setText(tr("Batch Modify"));
  m_UpLoadConfigBtn->setText(tr("Upload Configuration"));
}

void DeviceManageWidget::initTables() {
  m_searchModel = new QStandardItemModel();
  m_SearchDevTableView->setModel(m_searchModel);
  m_SearchDevTableView->verticalHeader()->hide();
  m_SearchDevTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_SearchDevTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_SearchDevTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_SearchDevTableView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_SearchDevTableView->setMouseTracking(true);
  m_searchHeader = m_SearchDevTableView->horizontalHeader();
  m_searchHeader->setSectionsClickable(true);
  m_searchModel->setHorizontalHeaderLabels({QStringLiteral("      ") + tr("IP"), tr("Device Type"), tr("protocol"), tr("Device SN"),
                                            tr("Cloud ID"), QStringLiteral("DHCP"), tr("Full Netcom"),
                                            tr("Channel Name"), tr("File System Version")});

  m_addedModel = new QStandardItemModel(this);
  m_AddDevTableView->setModel(m_addedModel);
  m_AddDevTableView->verticalHeader()->setVisible(false);
  m_AddDevTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_AddDevTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_AddDevTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_AddDevTableView->setMouseTracking(true);
  m_addedHeader = m_AddDevTableView->horizontalHeader();
  m_addedHeader->setSectionsClickable(true);
  m_addedModel->setHorizontalHeaderLabels({QStringLiteral("      ") + tr("Device Names"), tr("IP"), tr("Device SN"), tr("Device Type"),
                                           tr("protocol"), tr("Connect State"), tr("File System Version")});

  // The select-all boxes sit over the first header section; its label is
  // indented so the box does not cover it.
  m_searchAllChk = new QCheckBox(m_SearchDevTableView);
  m_searchAllChk->setObjectName(QStringLiteral("m_searchAllChk"));
  m_searchAllChk->setCheckState(Qt::Unchecked);
  connect(m_searchAllChk, &QCheckBox::clicked, this, &DeviceManageWidget::SearchAllChkBoxStateChanged);
  m_addedAllChk = new QCheckBox(m_AddDevTableView);
  m_addedAllChk->setObjectName(QStringLiteral("m_addedAllChk"));
  m_addedAllChk->setCheckState(Qt::Unchecked);
  connect(m_addedAllChk, &QCheckBox::clicked, this, &DeviceManageWidget::AddAllChkBoxStateChanged);
}

void DeviceManageWidget::resizeEvent(QResizeEvent*) {
  fitColumns();
  m_searchHeader->setStretchLastSection(true);
  m_searchHeader->setHighlightSections(false);
  m_addedHeader->setStretchLastSection(true);
  m_addedHeader->setHighlightSections(false);
  if (m_searchAllChk) {
    const int h = m_searchHeader->height();
    m_searchAllChk->setGeometry(5, (h - 20) / 2, 20, 20);
  }
  if (m_addedAllChk) {
    const int h = m_addedHeader->height();
    m_addedAllChk->setGeometry(5, (h - 20) / 2, 20, 20);
  }
}

void DeviceManageWidget::fitColumns() {
  // The tables' shares of their width (parts of 1600); a column is never
  // narrower than its header and its texts, so no cell is cut.
  static const int searchParts[8] = {150, 100, 80, 250, 100, 80, 100, 150};
  static const int addedParts[6] = {150, 150, 150, 100, 100, 120};
  auto fit = [](QTableView* view, const int* parts, int count) {
    const int w = view->width();
    for (int c = 0; c < count; ++c) {
      const int share = w * parts[c] / 1600;
      view->resizeColumnToContents(c);  // the header's and the cells' width
      view->setColumnWidth(c, std::max(share, view->columnWidth(c)));
    }
  };
  fit(m_SearchDevTableView, searchParts, 8);
  fit(m_AddDevTableView, addedParts, 6);
}

void DeviceManageWidget::scheduleFitColumns() {
  if (m_fitPending) return;
  m_fitPending = true;
  QTimer::singleShot(0, this, [this] {
    m_fitPending = false;
    fitColumns();
  });
}

void DeviceManageWidget::forwardDeviceEvent(const DeviceEventRecord* event) {
  if (m_batchDlg && batchMaintenanceHook().onDeviceEvent) batchMaintenanceHook().onDeviceEvent(m_batchDlg, event);
}

QWidget* DeviceManageWidget::frontWindow() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* active = QApplication::activeWindow();
  if (active && active != m_hintBox.data()) return active;
  return const_cast<DeviceManageWidget*>(this);
}

QNvrWebMessageBox* DeviceManageWidget::hintBox() const {
  if (!m_hintBox) m_hintBox = new QNvrWebMessageBox(const_cast<DeviceManageWidget*>(this));
  return m_hintBox;
}

void DeviceManageWidget::showHint(const QString& text) {
  // The hint belongs to the window in front of the user (the batch dialog,
  // the settings, the lock screen): over it, not hidden behind it, and not
  // blocked by it; it takes the focus, so Esc closes it.
  QWidget* front = frontWindow();
  QNvrWebMessageBox* box = hintBox();
  if (box->parentWidget() != front) {
    box->hide();
    box->setParent(front, box->windowFlags());
  }
  box->setTitle(tr("Hint"));
  box->setText(text);
  box->show();
  box->raise();
  box->activateWindow();
  box->setFocus(Qt::ActiveWindowFocusReason);
}

QVector<TLocalIPInfo> DeviceManageWidget::freeAddresses() {
  QMutexLocker l(&m_freeIPMutex);
  return m_freeIPList;
}

void DeviceManageWidget::setFreeAddresses(const QVector<TLocalIPInfo>& list) {
  QMutexLocker l(&m_freeIPMutex);
  m_freeIPList = list;
}

void DeviceManageWidget::sendToMainWindow(int type, qint64 param1, qint64 param2) {
  QWidget* mw = g_mainWindow.load();
  if (!mw) return;
  KalmoraEvent e(type, param1, param2);
  QCoreApplication::sendEvent(mw, &e);
}
