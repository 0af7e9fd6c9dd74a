// The remote configuration dialog: building, the page table, filing by
// capability, the navigation tree, page switching and the window behaviour.
// The answer routing is in remote_config_answers.cpp.
#include "remotecfg/remote_config_setting.h"
#include "device/device_request.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>
#include <string>

#include "core/dev_info.h"
#include "core/error_texts.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "device/remote_cfg_request.h"
#include "ostradb/cms_db.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_cfg_store_answers.h"
#include "remotecfg/remote_cfg_widget.h"
#include "widgets/push_button.h"

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;

struct PageDef {
  int id;
  const char* text;
  bool whenFiled;  // created only when its condition holds
};

// The pages in creation order (the wait page is created between 506 and 700).
const PageDef kPages[] = {
    {101, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Ethernet Setup"), false},
    {100, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Network Status"), false},
    {111, QT_TRANSLATE_NOOP("RemoteConfigSetting", "GB28181 Setup"), false},
    {105, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Cloudhost Config"), false},
    {108, QT_TRANSLATE_NOOP("RemoteConfigSetting", "MediaStream Setup"), false},
    {305, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Audio Encode"), false},
    {304, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Audio Capture"), false},
    {308, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Media Info"), false},
    {303, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Picture Capture"), false},
    {307, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Privacy Mask"), false},
    {301, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Time and Title"), false},
    {302, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Video Encode"), false},
    {300, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Video Capture"), false},
    {306, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Light setting"), false},
    {252, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Humanoid detection"), true},
    {253, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Face recognition"), true},
    {254, QT_TRANSLATE_NOOP("RemoteConfigSetting", "License Plate Recognition"), true},
    {255, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Humanoid detection"), true},
    {256, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Humanoid detection"), true},
    {257, QT_TRANSLATE_NOOP("RemoteConfigSetting", "High altitude parabola"), true},
    {258, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Vehicle shape detection"), true},
    {200, QT_TRANSLATE_NOOP("RemoteConfigSetting", "IO Input Alarm"), false},
    {201, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Motion Alarm"), false},
    {500, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Account manage "), false},
    {501, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Time Setup"), false},
    {502, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Devices Language"), false},
    {503, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Log Setup"), false},
    {504, QT_TRANSLATE_NOOP("RemoteConfigSetting", "System Maintain"), false},
    {505, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Regular Maintain"), false},
    {506, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Device Info"), false},
    {700, QT_TRANSLATE_NOOP("RemoteConfigSetting", "Audio board input"), false},
};

// The order in which filed pages enter the page stack.
const int kFilingOrder[] = {101, 100, 105, 111, 108, 252, 253, 254, 255, 256, 258, 257, 200, 201, 300, 301,
                            302, 303, 304, 305, 306, 307, 308, 500, 501, 502, 503, 504, 505, 506, 700};

const PageDef* pageDef(int id) {
  for (const PageDef& d : kPages)
    if (d.id == id) return &d;
  return nullptr;
}

struct GroupDef {
  const char* text;
  int first, last;
};
const GroupDef kGroups[] = {
    {QT_TRANSLATE_NOOP("RemoteConfigSetting", "Network Setup"), 100, 199},
    {QT_TRANSLATE_NOOP("RemoteConfigSetting", "Media Setup"), 300, 399},
    {QT_TRANSLATE_NOOP("RemoteConfigSetting", "Smart Analyze"), 200, 299},
    {QT_TRANSLATE_NOOP("RemoteConfigSetting", "System Setup"), 500, 599},
    {QT_TRANSLATE_NOOP("RemoteConfigSetting", "Hardware setup"), 700, 799},
};

// The pages that get the capability record when selected.
bool takesCapability(int id) {
  static const int ids[] = {100, 101, 105, 108, 111, 201, 252, 253, 254, 255, 256,
                            257, 258, 300, 302, 304, 306, 307, 504, 506, 700};
  for (int i : ids)
    if (i == id) return true;
  return false;
}

QMap<int, RemoteConfigSetting::PageFactory>& pageFactories() {
  static QMap<int, RemoteConfigSetting::PageFactory> f;
  return f;
}

bool storedFactoryMode() {
  DbSystemConfig row;
  std::memset(&row, 0, sizeof row);
  return cms_db_getSystemConfig("admin", &row) == 0 && (row.runModeFlags & 0xF) != 0;
}

std::function<bool()>& factoryModeReader() {
  static std::function<bool()> reader;
  return reader;
}

// A picture of the main window's skin: beside the program, else in the
// application folder, else the compiled-in copy.
QString skinFile(const char* name) {
  const QString folder = QStringLiteral("/Skin/Default/MainWinodw/") + QLatin1String(name);
  for (const QString& base : {QCoreApplication::applicationDirPath(), g_appDir})
    if (!base.isEmpty() && QFileInfo::exists(base + folder)) return base + folder;
  return QStringLiteral(":") + folder;
}

// The same for a button's picture base (the button adds ".png" or "A.png").
QString skinBase(const char* name) {
  const QString file = skinFile((std::string(name) + ".png").c_str());
  return file.left(file.size() - 4);
}

}  // namespace

void RemoteConfigSetting::setPageFactory(int pageId, PageFactory factory) {
  if (factory)
    pageFactories().insert(pageId, std::move(factory));
  else
    pageFactories().remove(pageId);
}

void RemoteConfigSetting::clearPageFactories() { pageFactories().clear(); }

void RemoteConfigSetting::setFactoryModeReader(std::function<bool()> reader) { factoryModeReader() = std::move(reader); }

RemoteConfigSetting::RemoteConfigSetting(QWidget* parent, ORV_DEV_INFO* dev, int channel)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_device(dev), m_channel(channel) {
  m_factoryMode = factoryModeReader() ? factoryModeReader()() : storedFactoryMode();
}

RemoteConfigSetting::~RemoteConfigSetting() {
  RemoteCfgStoreAnswers::release(this);
  for (PageEntry* e : m_entries) delete e;
}

// ---------------------------------------------------------------------------
// Building

void RemoteConfigSetting::init(ORV_DEV_INFO* dev, int channel) {
  m_device = dev;
  m_channel = channel;
  listenForAnswers();
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  m_capability = cache->getCapability(dev);
  if (m_built) return;
  m_built = true;
  // The store holds whatever device answered last: nothing of it may reach
  // this device's pages (the network configuration was parsed for this
  // device just before it opened; the last dialog emptied it on closing).
  RemoteCfgData::getInstance()->clearAllButNetworkConfig();
  m_mainLayout = new QVBoxLayout();
  createControls();
  createConnections();
  createTitleBar();
  createNavigationPane();
  createPages();
  m_bodyLayout = new QHBoxLayout();
  m_bodyLayout->addWidget(m_navPane, 1);
  m_bodyLayout->addWidget(m_pageArea, 4);
  m_mainLayout->addLayout(m_titleLayout);
  m_mainLayout->addLayout(m_bodyLayout);
  m_mainLayout->setContentsMargins(10, 0, 0, 10);
  // The window keeps the size its opener gave it: the layout never raises
  // the window's minimum to what the pages built so far would like.
  m_mainLayout->setSizeConstraint(QLayout::SetNoConstraint);
  setLayout(m_mainLayout);
  // A device the client holds no capability record for is asked for one; its
  // pages are filed again when it arrives.
  if (dev && !cache->contains(dev)) {
    m_waitingCapability = true;
    RemoteCfgRequest::getInstance()->sendCommand(dev, 1020, 0, "", -1);
  }
}

void RemoteConfigSetting::createControls() {
  m_navPane = new QWidget(this);
  m_treeView = new QTreeView(m_navPane);
  m_treeModel = new QStandardItemModel(this);
  m_stackedWidget = new QStackedWidget(this);
  m_pageArea = new QScrollArea(this);
  m_pageArea->setFrameShape(QFrame::NoFrame);
  m_pageArea->setWidgetResizable(true);
  m_pageArea->setWidget(m_stackedWidget);
  m_pageArea->viewport()->setAutoFillBackground(false);
  m_stackedWidget->setAutoFillBackground(false);
  m_answerTimer = new QTimer(this);
  m_answerTimer->setSingleShot(true);
  m_lblTitle = new QLabel(titleText(), this);
  m_btnClose = new PushButton(this);
  m_btnClose->setImageName(skinBase("mw_close"));
  m_btnClose->setToolTip(tr("Close"));
  const int side = getMainWindowScreenWidth() >= 2560 ? 30 : 15;
  m_btnClose->setFixedSize(side, side);
}

QString RemoteConfigSetting::titleText() const {
  if (m_channel == -1) return tr("Remote Config");
  if (m_channel == 0) return tr("Remote Config [Gun-Channel]");
  return tr("Remote Config [Ball-Channel]");
}

void RemoteConfigSetting::createConnections() {
  connect(m_treeView, &QTreeView::clicked, this, &RemoteConfigSetting::onTreeViewTreeClicked);
  connect(m_treeView, &QTreeView::expanded, this, &RemoteConfigSetting::onTreeViewTreeExpanded);
  connect(m_btnClose, &QPushButton::clicked, this, &RemoteConfigSetting::onCloseBtnClick);
  connect(m_answerTimer, &QTimer::timeout, this, &RemoteConfigSetting::onAnswerDeadline);
  // Whatever else is shown ends the wait for an answer.
  connect(m_stackedWidget, &QStackedWidget::currentChanged, this, [this] {
    if (m_stackedWidget->currentWidget() != m_waitPage) m_answerTimer->stop();
    fitStackToShownPage();
  });
}

void RemoteConfigSetting::createTitleBar() {
  m_titleLayout = new QHBoxLayout();
  m_titleLayout->addStretch();
  m_titleLayout->addWidget(m_lblTitle);
  m_titleLayout->addStretch();
  m_titleLayout->addWidget(m_btnClose);
  m_titleLayout->setSpacing(20);
  m_titleLayout->setContentsMargins(10, 10, 10, 10);
}

void RemoteConfigSetting::createNavigationPane() {
  m_navPane->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  m_navPane->setMaximumWidth(400);
  m_navPane->setMinimumWidth(250);
  m_treeView->header()->hide();
  m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_treeView);
  auto* column = new QVBoxLayout();
  column->setContentsMargins(0, 0, 0, 0);
  column->addLayout(row);
  m_navPane->setLayout(column);
}

RemoteCfg_Widget* RemoteConfigSetting::makePage(int id) {
  const PageDef* def = pageDef(id);
  const QString title = def ? tr(def->text) : QString();
  RemoteCfg_Widget* p = nullptr;
  auto it = pageFactories().find(id);
  if (it != pageFactories().end() && it.value()) p = it.value()(m_device, this, &m_capability);
  if (!p) p = new RemoteCfg_UnavailableWidget(m_device, this, title);
  p->m_title = title;
  // The network pages', the account page's and the recoveries' saves have a
  // sequel; the network pages restart the network.
  if (id == 101 || id == 105 || id == 108 || id == 111 || id == 500 || id == 504)
    p->onSaveOutcome = [this, id](int code, bool taken) { followSave(id, code, taken); };
  if (id == 101 || id == 105 || id == 108 || id == 111)
    p->onNetworkRestart = [this, id](const RequestOutcome& o) { networkRestarted(id, o); };
  p->hide();
  m_pages.insert(id, p);
  return p;
}

bool RemoteConfigSetting::pageCondition(int id) const {
  const DeviceCapability& c = m_capability;
  const bool cloud = isCloudDevice(m_device);
  switch (id) {
    case 105: return c.p2p_function_config && !cloud;
    case 108: return !cloud;
    case 111: return c.SUPPORT_GB28181;
    case 200: return c.gpio_input;
    case 201: return !c.iot_humanoid_alarm;
    case 252: return c.RegionDetection || c.CrossBoundaryDetection || c.RegionDet_V1 || c.CrossDet_V1;
    case 253: return c.FaceAnalysis;
    case 254: return c.VehicleAnalysis;
    case 255: return c.HumanFormDet_V1;
    case 256: return c.iot_humanoid_alarm;
    case 257: return c.parabolaAvailable();
    case 258: return c.VehicleRegionDet || c.VehicleCrossDet;
    case 303: return c.picture_capture;
    case 304: return c.audio_support;
    case 305: return c.audio_support && !cloud;
    case 306:
      return c.LightBoard_DoublePWM_IPC || c.LightBoard_SinglePWM_IPC || c.LightBoard_LightCtrl_IPC ||
             c.iot_light_control;
    case 307: return c.video_mask;
    case 502: return !cloud;
    case 503: return c.log_support && !cloud;
    default: return true;
  }
}

void RemoteConfigSetting::createPages() {
  for (const PageDef& d : kPages) {
    if (d.id == 700) {
      m_waitPage = new ZEL_Wait_Widge(m_device, this);
      m_waitPage->hide();
      connect(m_waitPage, &ZEL_Wait_Widge::retryRequested, this, &RemoteConfigSetting::retryCurrentPage);
    }
    if (d.whenFiled && !pageCondition(d.id)) continue;
    makePage(d.id);
  }
  if (RemoteCfg_Widget* board = m_pages.value(700))
    if (m_pages.value(306) && board->metaObject()->indexOfSignal("signalRefreshAudioBoard()") >= 0)
      connect(board, SIGNAL(signalRefreshAudioBoard()), this, SLOT(rebuildFillLightPage()));
  filePages();
  // The cloud host answer (GET 315): with the Cloudhost Config page filed,
  // a part of the Network Status page's read (its open-cloud button shows
  // the login switch); otherwise the store takes it for the QR code's cloud
  // password.
  RemoteCfg_Widget* status = m_pages.value(100);
  if (isFiled(105))
    readCloudLoginWithStatus(status);
  else
    m_cloudHostRead = DeviceRequest::get(m_device, 315, m_channel, QByteArray(),
                                         [this](const RequestOutcome& o) { readAnswered(nullptr, 315, o); });
  RemoteCfgRequest::getInstance()->sendCommand(m_device, 1030, 0, "", -1);
  status->setDevice(m_device);
  m_currentPage = status;
  m_waitPage->setWaitText(tr("Get System Config Information..."));
  showCurrentWhenReady();
}

void RemoteConfigSetting::waitForAnswer(const QString& text) {
  if (!m_stackedWidget || !m_waitPage) return;
  m_waitPage->setWaitText(text);
  m_stackedWidget->setCurrentWidget(m_waitPage);
  if (m_answerTimer) m_answerTimer->start(deviceAnswerDeadlineMs());
  // A battery camera reached by address that sleeps answers nothing (its
  // road cannot wake it): told at once, not at the deadline.
  if (m_device && !isCloudDevice(m_device) && !getLowPowerRestrictionText(m_device).isEmpty())
    showReadFailure(QString());
}

namespace {

// The reads of the pages shown once two reads were taken, as their read
// failure names them (null: a page's only read, which needs no name).
const char* readName(int pageId, int code) {
  struct Named {
    int page, code;
    const char* name;
  };
  static const Named kNamed[] = {
      {100, 1026, QT_TRANSLATE_NOOP("RemoteConfigSetting", "network status")},
      {100, 315, QT_TRANSLATE_NOOP("RemoteConfigSetting", "cloud host settings")},
      {306, 1300, QT_TRANSLATE_NOOP("RemoteConfigSetting", "light board settings")},
      {306, 1520, QT_TRANSLATE_NOOP("RemoteConfigSetting", "IoT light settings")},
      {252, 1402, QT_TRANSLATE_NOOP("RemoteConfigSetting", "detection rules")},
      {252, 1522, QT_TRANSLATE_NOOP("RemoteConfigSetting", "IoT alarm settings")},
  };
  for (const Named& n : kNamed)
    if (n.page == pageId && n.code == code) return n.name;
  return nullptr;
}

}  // namespace

void RemoteConfigSetting::showReadFailure(const QString& reason, int code) {
  if (!m_stackedWidget || !m_waitPage) return;
  if (m_answerTimer) m_answerTimer->stop();
  // A battery camera reached by address that fell asleep meanwhile: that is
  // why nothing came, and it is told so.
  const QString asleep = m_device && !isCloudDevice(m_device) ? getLowPowerRestrictionText(m_device) : QString();
  if (!asleep.isEmpty()) {
    m_waitPage->showFailure(asleep);
    m_stackedWidget->setCurrentWidget(m_waitPage);
    return;
  }
  const char* read = code ? readName(m_pages.key(m_currentPage, -1), code) : nullptr;
  m_waitPage->showFailure(read ? tr("The %1 could not be read from the device: %2").arg(tr(read), reason)
                               : tr("The settings could not be read from the device: %1").arg(reason));
  m_stackedWidget->setCurrentWidget(m_waitPage);
}

void RemoteConfigSetting::onAnswerDeadline() {
  if (!m_stackedWidget || m_stackedWidget->currentWidget() != m_waitPage || m_waitPage->failureShown()) return;
  showReadFailure(tr("the device did not answer."));
}

void RemoteConfigSetting::activatePage(int id, RemoteCfg_Widget* p) {
  if (takesCapability(id)) p->setDeviceInfo(&m_capability);
  p->setChannel(m_channel);
  // Each visit and each Retry reads the page anew: a read of the round
  // before that still waits is dropped (its late answer is nobody's), and
  // the failure of that round no longer keeps the page unread.
  p->exchange().newRound();
  p->setDevice(m_device);
  if (id == 100) readCloudLoginWithStatus(p);
}

void RemoteConfigSetting::readCloudLoginWithStatus(RemoteCfg_Widget* status) {
  if (status && isFiled(105)) status->readSettings(315, QByteArray(), m_channel);
}

void RemoteConfigSetting::retryCurrentPage() {
  if (!m_currentPage) return;
  activatePage(m_pages.key(m_currentPage, -1), m_currentPage);
  waitForAnswer(tr("Get System Config Information..."));
}

void RemoteConfigSetting::filePages() {
  // Filing again (a capability record that came later) starts from no rows.
  for (RemoteCfg_Widget* p : m_pageMap) m_stackedWidget->removeWidget(p);
  if (m_waitPage) m_stackedWidget->removeWidget(m_waitPage);
  m_pageMap.clear();
  for (int id : kFilingOrder) {
    if (!pageCondition(id)) continue;
    RemoteCfg_Widget* p = m_pages.value(id);
    if (!p) p = makePage(id);
    m_stackedWidget->addWidget(p);
    m_pageMap.insert(id, p);
  }
  m_stackedWidget->addWidget(m_waitPage);
  if (m_currentPage && !m_pageMap.values().contains(m_currentPage)) m_currentPage = m_pageMap.value(100);
  fitStackToShownPage();
  buildTree();
}

void RemoteConfigSetting::fitStackToShownPage() {
  if (!m_stackedWidget) return;
  QWidget* shown = m_stackedWidget->currentWidget();
  for (int i = 0; i < m_stackedWidget->count(); ++i) {
    QWidget* p = m_stackedWidget->widget(i);
    const QSizePolicy::Policy policy = p == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
    p->setSizePolicy(policy, policy);
  }
  m_stackedWidget->updateGeometry();
}

void RemoteConfigSetting::buildTree() {
  m_groupIcon = QIcon(skinFile("master.png"));
  m_itemIcon = QIcon(skinFile("sub.png"));
  m_treeModel->clear();
  m_fillLightItem = nullptr;
  const bool hardware = m_factoryMode && (m_capability.HWCFG_INFO_IPC || m_capability.HWCFG_INFO_IOT);
  for (const GroupDef& g : kGroups) {
    bool any = false;
    for (int id : m_pageMap.keys()) any = any || (id >= g.first && id <= g.last);
    if (g.first == 200 && !any) continue;
    if (g.first == 700 && !hardware) continue;  // its page stays unreachable
    auto* group = new QStandardItem(m_groupIcon, tr(g.text));
    group->setToolTip(group->text());
    group->setEditable(false);
    for (auto it = m_pageMap.cbegin(); it != m_pageMap.cend(); ++it) {
      if (it.key() < g.first || it.key() > g.last) continue;
      auto* row = new QStandardItem(m_itemIcon, it.value()->m_title);
      row->setToolTip(it.value()->m_title);
      row->setEditable(false);
      auto* entry = new PageEntry{it.key(), it.value()};
      m_entries.push_back(entry);
      row->setData(QVariant::fromValue(static_cast<qint64>(reinterpret_cast<quintptr>(entry))), kEntryRole);
      if (it.key() == 306) m_fillLightItem = row;
      group->appendRow(row);
    }
    m_treeModel->appendRow(group);
  }
  m_treeView->setModel(m_treeModel);
  m_treeView->expandAll();
}

RemoteCfg_Widget* RemoteConfigSetting::page(int id) const { return m_pages.value(id); }

QWidget* RemoteConfigSetting::shownPage() const { return m_stackedWidget ? m_stackedWidget->currentWidget() : nullptr; }

bool RemoteConfigSetting::isCurrent(int id) const {
  return m_stackedWidget && m_currentPage && m_pages.value(id) == m_currentPage;
}

void RemoteConfigSetting::showPage(int id) {
  if (RemoteCfg_Widget* p = m_pages.value(id))
    if (m_stackedWidget) m_stackedWidget->setCurrentWidget(p);
}

// The wait page until the answer, or the page at once when it waits for none.
void RemoteConfigSetting::showCurrentWhenReady() {
  if (!m_stackedWidget || !m_currentPage) return;
  if (m_currentPage->waitsForAnswer())
    waitForAnswer(m_waitPage->waitText());
  else
    m_stackedWidget->setCurrentWidget(m_currentPage);
}

void RemoteConfigSetting::rebuildFillLightPage() {
  RemoteCfg_Widget* old = m_pages.value(306);
  const bool filed = m_pageMap.contains(306);
  if (old) {
    m_stackedWidget->removeWidget(old);
    old->deleteLater();
  }
  m_pages.remove(306);
  RemoteCfg_Widget* fresh = makePage(306);
  m_stackedWidget->insertWidget(m_stackedWidget->indexOf(m_waitPage), fresh);
  if (filed || old) m_pageMap.insert(306, fresh);
  if (m_fillLightItem) {
    auto* entry = reinterpret_cast<PageEntry*>(static_cast<quintptr>(m_fillLightItem->data(kEntryRole).toLongLong()));
    if (entry) entry->page = fresh;
  }
  if (m_currentPage == old) m_currentPage = fresh;  // never left pointing at a deleted page
}

// ---------------------------------------------------------------------------
// Switching and closing

void RemoteConfigSetting::stopPreviews(const int* ids, int count, int except) {
  for (int i = 0; i < count; ++i)
    if (ids[i] != except)
      if (RemoteCfg_Widget* p = m_pages.value(ids[i])) p->stopPreview();
}

bool RemoteConfigSetting::selectPage(int id) {
  if (!m_treeModel) return false;
  for (int g = 0; g < m_treeModel->rowCount(); ++g) {
    QStandardItem* group = m_treeModel->item(g);
    for (int r = 0; r < group->rowCount(); ++r) {
      auto* e = reinterpret_cast<PageEntry*>(static_cast<quintptr>(group->child(r)->data(kEntryRole).toLongLong()));
      if (e && e->id == id) {
        onTreeViewTreeClicked(group->child(r)->index());
        return true;
      }
    }
  }
  return false;
}

void RemoteConfigSetting::onTreeViewTreeClicked(const QModelIndex& index) {
  const qint64 raw = index.data(kEntryRole).toLongLong();
  auto* entry = reinterpret_cast<PageEntry*>(static_cast<quintptr>(raw));
  if (!entry || !entry->page || entry->page == m_currentPage) return;
  static const int previews[] = {300, 302, 307, 252, 253, 254, 257, 258, 201};
  stopPreviews(previews, 9, entry->id);
  RemoteCfg_Widget* p = entry->page;
  activatePage(entry->id, p);
  m_currentPage = p;
  if (!m_stackedWidget) return;
  if (entry->id == 504 || !p->waitsForAnswer())
    m_stackedWidget->setCurrentWidget(p);
  else
    waitForAnswer(tr("Get System Config Information..."));
}


void RemoteConfigSetting::onTreeViewTreeExpanded(const QModelIndex& index) {
  const QAbstractItemModel* model = index.model();
  if (!model) return;
  for (int r = 0; r < model->rowCount(index); ++r) m_treeView->expand(model->index(r, 0, index));
}

void RemoteConfigSetting::onCloseBtnClick() {
  leaveDevice();
  close();
}

void RemoteConfigSetting::leaveDevice() {
  if (m_left) return;
  m_left = true;
  static const int previews[] = {302, 300, 307, 201, 252, 253, 254, 257, 258};
  stopPreviews(previews, 9, -1);
  if (m_treeView) m_treeView->collapseAll();
  // Nothing of this device is left for the next one, whose network
  // configuration the store takes next.
  RemoteCfgData::getInstance()->clear();
  RemoteCfgStoreAnswers::release(this);
}

void RemoteConfigSetting::done(int result) {
  leaveDevice();
  QDialog::done(result);
}

void RemoteConfigSetting::showEvent(QShowEvent* e) {
  m_left = false;
  if (m_device) RemoteCfgStoreAnswers::hold(this, m_device);
  QDialog::showEvent(e);
}

// ---------------------------------------------------------------------------
// Capabilities

bool RemoteConfigSetting::sameDevice(ORV_DEV_INFO* dev) const {
  if (!dev || !m_device) return false;
  if (dev == m_device) return true;
  // Cloud devices have no login handle (0): they are known by their cloud
  // ID, never by a handle that every cloud record shares.
  if (isCloudDevice(dev) || isCloudDevice(m_device))
    return isCloudDevice(dev) && isCloudDevice(m_device) && fieldBytes(dev->devId) == fieldBytes(m_device->devId) &&
           dev->channelNo == m_device->channelNo;
  return dev->loginHandle > 0 && dev->loginHandle == m_device->loginHandle;
}

void RemoteConfigSetting::updateDeviceCapability(ORV_DEV_INFO* dev, DeviceCapability cap) {
  if (!sameDevice(dev)) return;
  m_capability = cap;
  if (m_waitingCapability && m_built) {
    m_waitingCapability = false;
    filePages();
    // Filing again shows the wait page of a page that waits for an answer,
    // which may have come already: the page asks again.
    if (m_currentPage && m_currentPage->waitsForAnswer()) {
      m_currentPage->exchange().newRound();
      m_currentPage->setDevice(m_device);
      if (m_currentPage == m_pages.value(100)) readCloudLoginWithStatus(m_currentPage);
    }
    showCurrentWhenReady();
  }
}

void RemoteConfigSetting::updateDeviceCapability(ORV_DEV_INFO* dev, const QString& text) {
  if (!dev || text.isEmpty()) return;
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  if (text.contains(QLatin1String("<Algorithms"))) {
    if (DeviceCapability* cached = cache->find(dev)) {
      cached->parseAlgorithmList(dev, text);
      if (sameDevice(dev) && m_capability.algorithmHA != cached->algorithmHA) {
        m_capability.algorithmHA = cached->algorithmHA;
        // The list may come after the tree was filed (the capability record
        // asked for it); the parabola page depends on it.
        if (m_built) filePages();
      }
    }
    return;
  }
  // A cloud device's list comes as the bare SystemConfigString value.
  const QString answer = text.contains(QLatin1String("<RESPONSE_PARAM"))
                             ? text
                             : QStringLiteral("<RESPONSE_PARAM SystemConfigString=\"") + text.toHtmlEscaped() +
                                   QStringLiteral("\"/>");
  updateDeviceCapability(dev, cache->update(dev, answer));
}

// ---------------------------------------------------------------------------
// Window behaviour

void RemoteConfigSetting::mousePressEvent(QMouseEvent* e) {
  const int y = e->pos().y();
  if (e->button() == Qt::LeftButton && y > 0 && m_lblTitle && y < m_lblTitle->height() + 20) {
    m_dragging = true;
    m_dragOffset = e->globalPos() - pos();
  }
  QDialog::mousePressEvent(e);
}

void RemoteConfigSetting::mouseReleaseEvent(QMouseEvent* e) {
  m_dragging = false;
  QDialog::mouseReleaseEvent(e);
}

void RemoteConfigSetting::mouseMoveEvent(QMouseEvent* e) {
  if (m_dragging) move(e->globalPos() - m_dragOffset);
  const int w = getCursorScreenWidth();
  const int h = getCursorScreenHeight();
  if (w >= 2560)
    setFixedSize(1530, 1220);
  else
    setFixedSize(qMax(w * 3 / 5, 950), qMax(h * 3 / 4, 710));
  if (m_btnClose) m_btnClose->setFixedSize(w >= 2560 ? QSize(30, 30) : QSize(15, 15));
  QDialog::mouseMoveEvent(e);
}

void RemoteConfigSetting::keyPressEvent(QKeyEvent* e) {
  // Esc leaves as the close button does (previews stopped, the device's data
  // cleared); Return and Enter leave nothing.
  if (e->key() == Qt::Key_Escape) {
    onCloseBtnClick();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}

void RemoteConfigSetting::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap strip(skinFile("drop_title.png"));
  if (!strip.isNull())
    painter.drawPixmap(QRect(0, 0, width(), 37), strip);
  else
    painter.fillRect(QRect(0, 0, width(), 37), QColor(61, 130, 200));
  painter.fillRect(QRect(0, 37, width(), height() - 37), QColor(239, 239, 239));
}

void RemoteConfigSetting::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  QTimer::singleShot(50, this, [this]() {
    if (m_bodyLayout) {
      m_bodyLayout->setStretch(0, 1);
      m_bodyLayout->setStretch(1, 4);
    }
  });
}
