// The panel, its tree and the rows: construction, groups, devices, channels,
// login rows, ordering and search.
#include "devicelist/mainview_device_list.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QThread>
#include <QTreeView>

#include <cstring>

#include "core/core_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "device/playback/global.h"
#include "devicelist/device_tree_order.h"
#include "devicelist/login_button_delegate.h"
#include "device_list_icons.h"
#include "function/kalmora_client_function.h"
#include "liveview/mainview_video_widget.h"
#include "ostradb/cms_db.h"
#include "ptz/mainview_ptz_widget.h"
#include "widgets/skin.h"

namespace {
QString keyText(const ORV_DEV_INFO* dev) { return QString::fromUtf8(fieldBytes(dev->key)); }
bool isParentDevice(const ORV_DEV_INFO* dev) {
  return dev && dev->channelNo == 0 && (isNVRDevice(dev) || isMultiChannelDevice(dev));
}
}  // namespace

MainviewDeviceList::MainviewDeviceList(QWidget* parent) : MainviewDeviceList(parent, Services()) {}

MainviewDeviceList::MainviewDeviceList(QWidget* parent, Services services)
    : QWidget(parent), m_services(std::move(services)), m_grid(m_services.grid), m_prompts(m_services.prompts) {
  setObjectName(QStringLiteral("MainviewDeviceList"));
  setWindowTitle(QStringLiteral("Form"));
  resize(239, 681);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(236, 236, 236));
  setPalette(pal);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_ledtSearch = new QLineEdit(this);
  m_ledtSearch->setObjectName(QStringLiteral("m_ledtSearch"));
  m_ledtSearch->setPlaceholderText(tr("Search"));
  m_btnSearch = new QPushButton(this);
  m_btnSearch->setObjectName(QStringLiteral("m_btnSearch"));
  m_btnSearch->setMaximumSize(20, 20);
  m_btnSearch->hide();
  layout->addWidget(m_ledtSearch, 1, 0);
  layout->addWidget(m_btnSearch, 1, 1);

  m_networkStatus = new QWidget(this);
  m_networkStatus->setObjectName(QStringLiteral("widget_networkStatus"));
  m_networkStatus->setStyleSheet(QStringLiteral("QWidget{background:#fecfb1;}"));
  auto* netLayout = new QHBoxLayout(m_networkStatus);
  netLayout->setContentsMargins(4, 2, 4, 2);
  auto* tipsIcon = new QLabel(m_networkStatus);
  tipsIcon->setObjectName(QStringLiteral("label_tipsIcon"));
  tipsIcon->setFixedSize(20, 20);
  tipsIcon->setScaledContents(true);
  tipsIcon->setPixmap(QPixmap(skin::file(g_appDir, QString::fromLatin1(skin::kMainWindow),
                                         QStringLiteral("repair_mode_tips.png"))));
  auto* tipsText = new QLabel(tr("Unable to connect to server"), m_networkStatus);
  tipsText->setObjectName(QStringLiteral("label_2"));
  netLayout->addWidget(tipsIcon);
  netLayout->addWidget(tipsText, 1);
  m_networkStatus->hide();
  layout->addWidget(m_networkStatus, 2, 0, 1, 2);

  m_tree = new QTreeView(this);
  m_tree->setObjectName(QStringLiteral("m_treeDevlist"));
  layout->addWidget(m_tree, 3, 0, 1, 2);
  m_btnPTZ = new QPushButton(tr("PTZ Control"), this);
  m_btnPTZ->setObjectName(QStringLiteral("m_btnPTZ"));
  m_btnPTZ->setFixedHeight(34);
  layout->addWidget(m_btnPTZ, 4, 0, 1, 2);
  auto* ptzLayout = new QGridLayout();
  ptzLayout->setObjectName(QStringLiteral("gridLayout_PTZ"));
  ptzLayout->setContentsMargins(0, 8, 0, 0);
  layout->addLayout(ptzLayout, 5, 0, 1, 2);
  m_ptzWidget = new MainviewPTZWidget(this);
  m_ptzWidget->setDeviceLookup([this]() -> ORV_DEV_INFO* {
    DeviceListGrid* g = grid();
    return g ? g->selectedPlayingDevice() : nullptr;
  });
  m_ptzWidget->hide();
  ptzLayout->addWidget(m_ptzWidget, 0, 0);

  initDeviceTree();

  connect(m_ledtSearch, &QLineEdit::textChanged, this, &MainviewDeviceList::searchFilter);
  connect(m_ledtSearch, &QLineEdit::editingFinished, this, [this] { searchFilter(m_ledtSearch->text()); });
  connect(m_btnPTZ, &QPushButton::clicked, this, &MainviewDeviceList::on_m_btnPTZ_clicked);
  connect(m_tree, &QTreeView::clicked, this, &MainviewDeviceList::onTreeClicked);
  connect(m_tree, &QTreeView::doubleClicked, this, &MainviewDeviceList::onTreeDoubleClicked);
  connect(m_tree, &QTreeView::customContextMenuRequested, this, &MainviewDeviceList::onContextMenuRequested);
  // The bar above the tree follows the client core's network check (its
  // result comes from the core's worker).
  connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalPingUserCenterDomainResult, this,
          &MainviewDeviceList::onNetworkCheckResult);
}

MainviewDeviceList::~MainviewDeviceList() {
  // Rows go before the node records they point at.
  delete m_tree;
  m_tree = nullptr;
  m_model->clear();
}

void MainviewDeviceList::initDeviceTree() {
  m_model = new QStandardItemModel(this);
  m_model->setHorizontalHeaderLabels({tr("Device List")});
  // Connected before the view is given the model, so that this runs before
  // the view lets the editors of leaving rows go (which ends their editing).
  connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &MainviewDeviceList::cancelEditorsIn);
  connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
          [this] { cancelEditorsIn(QModelIndex(), 0, m_model->rowCount() - 1); });
  m_tree->setModel(m_model);
  m_tree->header()->hide();
  m_tree->setDragEnabled(true);
  m_tree->setDragDropMode(QAbstractItemView::DragOnly);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  m_tree->setMouseTracking(true);
  m_delegate = new LoginButtonDelegate(m_tree);
  m_tree->setItemDelegate(m_delegate);
  connect(m_delegate, &LoginButtonDelegate::sigButtonClicked, this, &MainviewDeviceList::sigLoginAnother,
          Qt::DirectConnection);

  m_localRoot = newRow(tr("Local Device"), NODE_LOCAL_ROOT, nullptr);
  m_cloudRoot = newRow(tr("Cloud Device"), NODE_CLOUD_ROOT, nullptr);
  m_localRoot->setIcon(deviceListIcon(QStringLiteral("icnService.png")));
  m_cloudRoot->setIcon(deviceListIcon(QStringLiteral("icnService.png")));
  m_model->appendRow(m_localRoot);
  m_model->appendRow(m_cloudRoot);
  m_localRoot->appendRow(newLoginRow(false));
  if (!repairMode()) m_cloudRoot->appendRow(newLoginRow(true));
  m_tree->expand(m_localRoot->index());
  m_tree->expand(m_cloudRoot->index());
}

QStandardItem* MainviewDeviceList::newLoginRow(bool cloud) {
  auto* item = new QStandardItem(cloud ? tr("login cloud account\nmanage cloud devices")
                                       : tr("login local account\nmanage local devices"));
  item->setEditable(false);
  item->setDragEnabled(false);
  item->setData(QStringLiteral("LoginButton"), 256);
  const bool wide = getPrimaryScreenWidth() >= 2560;
  item->setData(wide ? QSize(320, 104) : QSize(160, 52), Qt::SizeHintRole);
  return item;
}

QStandardItem* MainviewDeviceList::newRow(const QString& text, int nodeType, ORV_DEV_INFO* dev) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  Entry e;
  e.node = std::make_shared<DeviceTreeNode>();
  e.node->nodeType = nodeType;
  fitText(e.node->name, text.toUtf8());
  e.node->dev = dev;
  if (dev && registry()) e.hold = registry()->acquireDevInfo(dev);
  setDeviceTreeNode(item, e.node.get());
  m_entries.insert(item, std::move(e));
  item->setDragEnabled(nodeType == NODE_CLOUD_DEVICE || nodeType == NODE_LOCAL_DEVICE);
  return item;
}

DeviceTreeNode* MainviewDeviceList::nodeOf(const QStandardItem* item) const {
  auto it = m_entries.find(const_cast<QStandardItem*>(item));
  return it == m_entries.end() ? nullptr : it.value().node.get();
}

namespace {
// Drops key from map when it still names item.
template <typename Map>
void dropEntry(Map& map, const QString& key, QStandardItem* item) {
  auto at = map.find(key);
  if (at != map.end() && at.value() == item) map.erase(at);
}
}  // namespace

void MainviewDeviceList::indexRow(int kind, const QString& key, QStandardItem* item) {
  QStandardItem* before = nullptr;
  switch (kind) {
    case kLocalGroups: before = m_localGroupItems.value(key, nullptr); break;
    case kCloudGroups: before = m_cloudGroupItems.value(key, nullptr); break;
    case kLocalDevices: before = m_localDeviceItems.value(key, nullptr); break;
    default: before = m_cloudDeviceItems.value(key, nullptr); break;
  }
  if (before && before != item) {
    auto e = m_entries.find(before);
    if (e != m_entries.end()) e.value().index = -1;
  }
  auto e = m_entries.find(item);
  if (e != m_entries.end()) {
    if (e.value().index >= 0 && (e.value().index != kind || e.value().indexKey != key)) unindexRow(item);
    e.value().index = kind;
    e.value().indexKey = key;
  }
  switch (kind) {
    case kLocalGroups: m_localGroupItems.insert(key, item); break;
    case kCloudGroups: m_cloudGroupItems.insert(key, item); break;
    case kLocalDevices: m_localDeviceItems.insert(key, item); break;
    default: m_cloudDeviceItems.insert(key, item); break;
  }
}

void MainviewDeviceList::unindexRow(QStandardItem* item) {
  auto e = m_entries.find(item);
  if (e == m_entries.end() || e.value().index < 0) return;
  const QString& key = e.value().indexKey;
  switch (e.value().index) {
    case kLocalGroups: dropEntry(m_localGroupItems, key, item); break;
    case kCloudGroups: dropEntry(m_cloudGroupItems, key, item); break;
    case kLocalDevices: dropEntry(m_localDeviceItems, key, item); break;
    default: dropEntry(m_cloudDeviceItems, key, item); break;
  }
  e.value().index = -1;
}

void MainviewDeviceList::forgetSubtree(QStandardItem* item) {
  for (int i = 0; i < item->rowCount(); ++i) forgetSubtree(item->child(i));
  unindexRow(item);
}

void MainviewDeviceList::cancelEditorsIn(const QModelIndex& parent, int first, int last) {
  if (!m_editing.isValid()) return;
  // The editor's row, or the row above it, directly under parent.
  QModelIndex at = m_editing;
  while (at.isValid() && at.parent() != parent) at = at.parent();
  if (!at.isValid() || at.row() < first || at.row() > last) return;
  if (m_editorDone) *m_editorDone = true;
  m_editorDone.reset();
  m_editing = QPersistentModelIndex();
}

void MainviewDeviceList::removeRowAndSubtree(QStandardItem* item) {
  if (!item) return;
  forgetSubtree(item);
  QList<Entry> keep;
  std::function<void(QStandardItem*)> collect = [&](QStandardItem* it) {
    for (int i = 0; i < it->rowCount(); ++i) collect(it->child(i));
    auto e = m_entries.find(it);
    if (e != m_entries.end()) {
      keep.append(std::move(e.value()));
      m_entries.erase(e);
    }
  };
  collect(item);
  if (QStandardItem* parent = item->parent()) parent->removeRow(item->row());
  else m_model->removeRow(item->row());
  // keep goes here, after no row shows the records any more.
}

DeviceRegistry* MainviewDeviceList::registry() const {
  if (m_services.registry) return m_services.registry;
  return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr;
}

DeviceListGrid* MainviewDeviceList::grid() {
  if (!m_grid) {
    QWidget* page = parentWidget();
    MainviewVideoWidget* g = nullptr;
    for (QWidget* w = page; w && !g; w = w->parentWidget()) g = w->findChild<MainviewVideoWidget*>();
    if (g) m_grid.reset(makeGridAdapter(g));
  }
  return m_grid.get();
}

DeviceListPrompts* MainviewDeviceList::prompts() {
  if (!m_prompts) m_prompts.reset(makeDialogPrompts(this));
  return m_prompts.get();
}

const DeviceListCommands& MainviewDeviceList::commands() const {
  return m_services.commands ? *m_services.commands : defaultDeviceListCommands();
}

QString MainviewDeviceList::defaultGroupName() const { return coreConfig()->defaultGroupName(); }

const char* MainviewDeviceList::ownerOf(bool cloud) const { return cloud ? g_cloudUserName : g_localUserName; }

QString MainviewDeviceList::rowKeyOf(const ORV_DEV_INFO* dev) {
  if (!dev) return QString();
  const QString key = keyText(dev);
  if (dev->channelNo >= 1 && !key.contains(QLatin1String("-CH-"))) return DeviceRegistry::channelMapKey(key, dev->channelNo);
  return key;
}

// ---------------------------------------------------------------------------
// Groups

QStandardItem* MainviewDeviceList::groupItem(const QString& name, bool cloud) const {
  return (cloud ? m_cloudGroupItems : m_localGroupItems).value(name, nullptr);
}

int MainviewDeviceList::addGroupRow(const QString& name, qint64 seq, bool cloud) {
  if (name.isEmpty()) return -1;
  if (QStandardItem* g = groupItem(name, cloud)) {
    if (cloud) {
      if (DeviceTreeNode* n = nodeOf(g)) n->seq = static_cast<int>(seq);
      Global::getInstance()->addGroup(name.toUtf8().constData(), static_cast<int>(seq), true);
    }
    return -2;
  }
  // Groups arrive only for a signed-in side: its login row goes.
  QStandardItem* root = cloud ? m_cloudRoot : m_localRoot;
  for (int i = root->rowCount() - 1; i >= 0; --i)
    if (LoginButtonDelegate::isLoginRow(root->child(i)->index())) root->removeRow(i);
  QStandardItem* item = newRow(name, cloud ? NODE_CLOUD_GROUP : NODE_LOCAL_GROUP, nullptr);
  item->setIcon(deviceListIcon(QStringLiteral("icnGroup.png")));
  item->setToolTip(name.toHtmlEscaped());
  nodeOf(item)->seq = static_cast<int>(seq);
  (cloud ? m_cloudRoot : m_localRoot)->appendRow(item);
  indexRow(cloud ? kCloudGroups : kLocalGroups, name, item);
  Global::getInstance()->addGroup(name.toUtf8().constData(), static_cast<int>(seq), cloud);
  if (DeviceRegistry* reg = registry()) {
    DevGroupInfo row;
    std::memset(&row, 0, sizeof row);
    fitText(row.name, name.toUtf8());
    reg->addGroup(row, cloud);
  }
  return 0;
}

void MainviewDeviceList::loadGroupItems(bool cloud) {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  QList<DevGroupInfo> rows;
  reg->getGroupList(&rows, cloud);
  for (const DevGroupInfo& r : rows) {
    const QString name = QString::fromUtf8(fieldBytes(r.name));
    addGroupRow(name, 65535, cloud);
    if (DeviceTreeNode* n = nodeOf(groupItem(name, cloud))) {
      n->isAllRecording = r.isAllRecording != 0;
      n->isAllPreviewing = r.isAllPreviewing != 0;
    }
  }
}

int MainviewDeviceList::removeGroupRow(const QString& name, bool cloud) {
  if (name.isEmpty()) return -1;
  QStandardItem* g = groupItem(name, cloud);
  if (!g) return -2;
  removeRowAndSubtree(g);
  if (DeviceRegistry* reg = registry()) reg->removeGroup(name, cloud);
  return 0;
}

QStringList MainviewDeviceList::groupNames(bool cloud) { return groupMap(cloud).keys(); }

void MainviewDeviceList::sortGroupRows(bool cloud) {
  QStandardItem* root = cloud ? m_cloudRoot : m_localRoot;
  sortChildrenByOrder(root, groupOrderLess);
  for (int i = 0; i < root->rowCount(); ++i) m_tree->expand(root->child(i)->index());
}

void MainviewDeviceList::sortGroupItems(bool cloud) {
  for (QStandardItem* g : groupMap(cloud)) {
    sortChildrenByOrder(g, cloudDeviceOrderLess);
    for (int i = 0; i < g->rowCount(); ++i) {
      DeviceTreeNode* n = nodeOf(g->child(i));
      if (n && isMultiChannelDevice(n->dev)) m_tree->expand(g->child(i)->index());
    }
  }
}

// ---------------------------------------------------------------------------
// Devices and channels

QStandardItem* MainviewDeviceList::deviceItem(const ORV_DEV_INFO* dev) const {
  if (!dev) return nullptr;
  return (isCloudDevice(dev) ? m_cloudDeviceItems : m_localDeviceItems).value(rowKeyOf(dev), nullptr);
}

int MainviewDeviceList::addDeviceRow(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  const bool cloud = isCloudDevice(dev);
  QStandardItem* group = groupItem(QString::fromUtf8(fieldBytes(dev->groupName)), cloud);
  if (!group) return -2;
  const QString key = rowKeyOf(dev);
  if (QStandardItem* existing = deviceMap(cloud).value(key, nullptr)) {
    if (existing->parent() == group) return 0;
    // The key moved to another group: its old row goes.
    removeRowAndSubtree(existing);
  }
  QString name = QString::fromUtf8(fieldBytes(dev->devName));
  if (name.isEmpty()) name = keyText(dev);
  QStandardItem* item = newRow(name, cloud ? NODE_CLOUD_DEVICE : NODE_LOCAL_DEVICE, dev);
  item->setToolTip(name.toHtmlEscaped());
  item->setData(QVariant::fromValue<uint>(ipv4KeyNumber(name.toUtf8())), 256);
  if (isParentDevice(dev)) {
    setRowIcon(item, isMultiChannelDevice(dev) ? QStringLiteral("icnGunBall.png") : QStringLiteral("icnNvrDev.png"),
               false);
  } else if (isMultiChannelDevice(dev)) {
    setRowIcon(item, dev->channelNo == 1 ? QStringLiteral("icnGunOffline.png") : QStringLiteral("icnBallOffline.png"),
               false);
  } else {
    setRowIcon(item, QStringLiteral("icnOffline.png"), false);
  }
  if (cloud) group->appendRow(item);
  else group->insertRow(localDeviceRowFor(group, key), item);
  indexRow(cloud ? kCloudDevices : kLocalDevices, key, item);
  m_tree->expand(group->index());
  if (isParentDevice(dev)) addChannelItems(dev);
  updateDeviceStatus(dev);
  return 0;
}

int MainviewDeviceList::localDeviceRowFor(QStandardItem* group, const QString& key) {
  return localRowForKey(group->rowCount(), [&](int row) -> QString {
    const auto e = m_entries.constFind(group->child(row));
    return e == m_entries.constEnd() ? QString() : e.value().indexKey;
  }, key);
}

void MainviewDeviceList::addDeviceItems(bool cloud) {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  DeviceRegistry::DevInfoPtrMap map;
  reg->getDevInfoPtrMap(&map, cloud);
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    if (it.value() && it.value()->channelNo == 0) addDeviceRow(it.value().get());
  }
}

void MainviewDeviceList::addChannelItems(ORV_DEV_INFO* parent) {
  QStandardItem* parentItem = deviceItem(parent);
  DeviceRegistry* reg = registry();
  if (!parentItem || !reg || !isParentDevice(parent)) return;
  const bool cloud = isCloudDevice(parent);
  const QString parentKey = keyText(parent);
  for (int n = 1; n <= parent->channelCount && n <= 256; ++n) {
    const QString key = DeviceRegistry::channelMapKey(parentKey, n);
    if (deviceMap(cloud).contains(key)) continue;
    ORV_DEV_INFO* ch = nullptr;
    if (reg->findDevInfo(key, &ch, cloud) != 0 || !ch) continue;
    QString name = QString::fromUtf8(fieldBytes(ch->devName));
    if (name.isEmpty()) name = QStringLiteral("CH_%1").arg(n, 2, 10, QLatin1Char('0'));
    QStandardItem* item = newRow(name, cloud ? NODE_CLOUD_DEVICE : NODE_LOCAL_DEVICE, ch);
    item->setToolTip(name.toHtmlEscaped());
    const int family = isMultiChannelDevice(parent) ? (n == 1 ? 1 : 2) : 0;
    setRowIcon(item, deviceIconName(family, DevIconState::Offline), false);
    // Kept in channel order even when a channel came late.
    int row = parentItem->rowCount();
    for (int i = 0; i < parentItem->rowCount(); ++i) {
      DeviceTreeNode* other = nodeOf(parentItem->child(i));
      if (other && other->dev && other->dev->channelNo > n) {
        row = i;
        break;
      }
    }
    parentItem->insertRow(row, item);
    indexRow(cloud ? kCloudDevices : kLocalDevices, key, item);
  }
  if (isMultiChannelDevice(parent)) m_tree->expand(parentItem->index());
  updateChannelStatus(parent);
}

void MainviewDeviceList::refreshChannelItems(ORV_DEV_INFO* parent) {
  QStandardItem* parentItem = deviceItem(parent);
  if (!parentItem) return;
  while (parentItem->rowCount() > 0) removeRowAndSubtree(parentItem->child(parentItem->rowCount() - 1));
  addChannelItems(parent);
}

int MainviewDeviceList::channelItemCount(ORV_DEV_INFO* dev) {
  QStandardItem* item = deviceItem(dev);
  return item ? item->rowCount() : 0;
}

int MainviewDeviceList::removeDeviceRow(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  // Found by key, never by the record's group name (which may have changed).
  QStandardItem* item = deviceItem(dev);
  if (!item) return -3;
  removeRowAndSubtree(item);
  return 0;
}

int MainviewDeviceList::updateDeviceNameRow(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  QStandardItem* item = deviceItem(dev);
  if (!item) return -3;
  QString name = QString::fromUtf8(fieldBytes(dev->devName));
  if (name.isEmpty()) name = keyText(dev);
  if (DeviceTreeNode* n = nodeOf(item)) fitText(n->name, name.toUtf8());
  item->setText(name);
  item->setToolTip(name.toHtmlEscaped());
  if (dev->channelNo == 0) item->setData(QVariant::fromValue<uint>(ipv4KeyNumber(name.toUtf8())), 256);
  return 0;
}

void MainviewDeviceList::onDevicesRemoved(const QStringList& keys) {
  // The group flags of a group whose devices all went are cleared.
  const QSet<QString> gone(keys.begin(), keys.end());
  for (bool cloud : {false, true}) {
    for (QStandardItem* g : groupMap(cloud)) {
      if (g->rowCount() == 0) continue;
      int goneRows = 0;
      for (int i = 0; i < g->rowCount(); ++i) {
        DeviceTreeNode* n = nodeOf(g->child(i));
        if (n && n->dev && gone.contains(keyText(n->dev))) ++goneRows;
      }
      if (goneRows == g->rowCount()) {
        if (DeviceTreeNode* gn = nodeOf(g)) gn->isAllPreviewing = gn->isAllRecording = 0;
      }
    }
  }
}

QList<ORV_DEV_INFO*> MainviewDeviceList::allDevices() {
  QList<ORV_DEV_INFO*> out;
  for (const QVector<ORV_DEV_INFO*>& v : {getAllDevices()}) {
    for (ORV_DEV_INFO* d : v) out.append(d);
  }
  return out;
}

QVector<ORV_DEV_INFO*> MainviewDeviceList::getAllDevices() {
  QVector<ORV_DEV_INFO*> out;
  std::function<void(QStandardItem*)> walk = [&](QStandardItem* it) {
    if (it->rowCount() > 0) {
      for (int i = 0; i < it->rowCount(); ++i) walk(it->child(i));
      return;
    }
    DeviceTreeNode* n = nodeOf(it);
    if (!n || !n->dev) return;
    if (n->nodeType != NODE_CLOUD_DEVICE && n->nodeType != NODE_LOCAL_DEVICE) return;
    if (n->dev->devIsOnline == 2) return;
    if (isNVRDevice(n->dev) && n->dev->channelNo == 0) return;
    out.append(n->dev);
  };
  for (int i = 0; i < m_model->rowCount(); ++i) walk(m_model->item(i));
  return out;
}

// ---------------------------------------------------------------------------
// Login rows

// The PTZ bar's picture and the panel follow m_ptzShown; the login rows and
// the bar take the sizes of the screen the window is on now (it may have
// moved to a screen of another width since they were made).
void MainviewDeviceList::refreshPtzPanelLayout() {
  const QString image = QLatin1String(m_ptzShown ? "dl_btnDown.png" : "dl_btnUp.png");
  setButtonStyleSheet(m_btnPTZ, SKIN_PTZ, image, image, QString(), image, QString());
  if (m_ptzWidget) m_ptzWidget->setVisible(m_ptzShown);
  const bool wide = getMainWindowScreenWidth() >= 2560;
  for (QStandardItem* root : {m_localRoot, m_cloudRoot}) {
    for (int i = 0; root && i < root->rowCount(); ++i)
      if (LoginButtonDelegate::isLoginRow(root->child(i)->index()))
        root->child(i)->setData(wide ? QSize(320, 104) : QSize(160, 52), Qt::SizeHintRole);
  }
  m_btnPTZ->setFixedHeight(wide ? 68 : 34);
}

void MainviewDeviceList::removeLoginRow(bool cloud) {
  QStandardItem* root = cloud ? m_cloudRoot : m_localRoot;
  for (int i = root->rowCount() - 1; i >= 0; --i) {
    if (LoginButtonDelegate::isLoginRow(root->child(i)->index())) root->removeRow(i);
  }
  if (!cloud) {
    loadGroupItems(false);
    addDeviceItems(false);
  }
}

void MainviewDeviceList::restoreCloudLoginRow() {
  const QList<QStandardItem*> groups = m_cloudGroupItems.values();
  for (QStandardItem* g : groups) {
    const QString name = g->text();
    removeRowAndSubtree(g);
    if (DeviceRegistry* reg = registry()) reg->removeGroup(name, true);
    Global::getInstance()->delGroup(name.toUtf8().constData(), true);
  }
  m_cloudGroupItems.clear();
  m_cloudDeviceItems.clear();
  for (int i = m_cloudRoot->rowCount() - 1; i >= 0; --i) removeRowAndSubtree(m_cloudRoot->child(i));
  m_cloudRoot->appendRow(newLoginRow(true));
}

// ---------------------------------------------------------------------------
// Search

void MainviewDeviceList::searchFilter(const QString& text) {
  DeviceRegistry* reg = registry();
  if (text.isEmpty() || !reg) return;
  for (bool cloud : {false, true}) {
    QStringList names;
    reg->getGroupNames(&names, cloud);
    for (const QString& name : names) {
      QStandardItem* g = groupItem(name, cloud);
      if (!g) continue;
      QStandardItem* match = nullptr;
      for (int i = 0; i < g->rowCount() && !match; ++i) {
        QStandardItem* d = g->child(i);
        if (!nodeOf(d)) continue;
        if (d->text().contains(text, Qt::CaseSensitive)) {
          match = d;
          break;
        }
        for (int c = 0; c < d->rowCount(); ++c) {
          if (d->child(c)->text().contains(text, Qt::CaseSensitive)) {
            match = d->child(c);
            break;
          }
        }
      }
      if (!match) continue;
      m_tree->setCurrentIndex(match->index());
      m_tree->expand(match->index().parent());
      m_tree->scrollTo(match->index(), QAbstractItemView::PositionAtTop);
    }
  }
}

void MainviewDeviceList::onNetworkCheckResult(bool reachable) { m_networkStatus->setVisible(!reachable); }

void MainviewDeviceList::setTreeEnabled(bool enabled) { m_tree->setEnabled(enabled); }

void installMainviewDeviceList() {
  setLiveViewDeviceListFactory([](QWidget* page) -> LiveViewDeviceList* {
    // The page is made after the first login: a signed-in side shows its
    // groups and devices at once.
    MainviewDeviceList::Services services;
    services.clientMode = g_runMode;
    auto* list = new MainviewDeviceList(page, services);
    if (g_isLocalLogin) list->removeLoginRow(false);
    if (g_isCloudLogin) list->removeLoginRow(true);
    return list;
  });
}

// PTZ answers reach the panel below the tree; the panel itself checks that the
// answer is the selected device's.
void MainviewDeviceList::onPtzResponse(const TDevMessageInfo* answer, bool cloud) {
  if (!m_ptzWidget || !answer) return;
  if (!cloud || !answer->text) return m_ptzWidget->onPTZResponse(answer, cloud);
  // A cloud answer starts with "<DevId>id</DevId>": the device it is of.
  static const char kOpen[] = "<DevId>";
  static const char kClose[] = "</DevId>";
  const char* text = answer->text;
  QString devId;
  if (std::strncmp(text, kOpen, sizeof kOpen - 1) == 0) {
    const char* end = std::strstr(text, kClose);
    if (!end) return;
    devId = QString::fromUtf8(text + sizeof kOpen - 1, static_cast<int>(end - text - (sizeof kOpen - 1)));
    text = end + sizeof kClose - 1;
  }
  TDevMessageInfo m = *answer;
  m.text = const_cast<char*>(text);
  m_ptzWidget->onPTZResponse(&m, true, devId);
}
