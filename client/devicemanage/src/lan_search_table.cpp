// The LAN search table: starting and stopping the SDK search, results as
// rows (one per result index), sorting, check boxes, pause and resume around
// network changes, and names in the added-device table.
#include <QCheckBox>
#include <QLabel>
#include <QHeaderView>
#include <QMutexLocker>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <cstring>
#include <memory>

#include "core/device_registry.h"
#include "core/log_categories.h"
#include "core/module_signal_ctrl.h"
#include "core/net_utils.h"
#include "device/lan_search.h"
#include "devicemanage/device_manage_widget.h"
#include "dm_internal.h"

using namespace devmanage;

namespace {
QStandardItem* textCell(const QString& text) {
  auto* item = new QStandardItem(text);
  item->setData(text, Qt::UserRole);
  return item;
}

QString onOffText(bool on) { return on ? DeviceManageWidget::tr("Open") : DeviceManageWidget::tr("Close"); }

QString fullNetcomText(const ORV_SEARCH_DEV_INFO& info, const QString& deviceType) {
  if (deviceType == QLatin1String("IPC") && info.fullNetcomSupport == kFullNetcomSupported)
    return onOffText(info.fullNetcomOn != 0);
  return DeviceManageWidget::tr("Not Support");
}
}  // namespace

void devmanage::showSearchedAddress(QStandardItem* cell, const ORV_SEARCH_DEV_INFO& info) {
  if (!cell) return;
  cell->setText(searchShownAddress(info));
  cell->setData(addressSortKey(searchText(info.ip)), Qt::UserRole);
}

SearchedDeviceInfo* DeviceManageWidget::searchRecordAt(int row) const {
  QStandardItem* item = m_searchModel->item(row, 0);
  if (!item) return nullptr;
  return reinterpret_cast<SearchedDeviceInfo*>(item->data(kSearchRecordRole).toULongLong());
}

void DeviceManageWidget::onSearchDevBtnClicked() {
  m_searching = !m_searching;
  if (m_searching) {
    if (lan::startSearch() != 0) {
      // No search runs: the page stays as it was and says why it lists nothing.
      m_searching = false;
      showHint(tr("The LAN search could not start. Check the network connection and try again."));
      return;
    }
    connect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSDKSearchDeviceCallback, this,
            &DeviceManageWidget::slotSDKSearchDeviceCallback, Qt::QueuedConnection);
    m_SearchDevBtn->setText(tr("Stop SearchDev"));
    m_OneClickAddBtn->setEnabled(false);
    resetSearch();
    // The SDK keeps what earlier searches of this process found and calls
    // back only for devices that are new or changed: the cleared table takes
    // the known answers now.
    for (int i = 0; i < lan::searchCount(); ++i) slotSDKSearchDeviceCallback(i);
    slotGetFreeIPTimeout();
  } else {
    disconnect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalSDKSearchDeviceCallback, this,
               &DeviceManageWidget::slotSDKSearchDeviceCallback);
    m_freeIPTimer->stop();
    {
      QMutexLocker l(&m_freeIPMutex);
      m_freeIPList.clear();
    }
    m_SearchDevBtn->setText(tr("Start SearchDev"));
    m_OneClickAddBtn->setEnabled(true);
    lan::stopSearch();
    m_searchRestartTimer->stop();
  }
}

void DeviceManageWidget::resetSearch() {
  clearSearchTable();
  m_lbSearchDevNum->setText(QString());
  m_searchIpOrder = 0;
  m_searchColumnOrder = 0;
  getLocalIPInfoList(&m_localAdapters);
  if (m_searching && !m_localAdapters.isEmpty()) slotCheckStartSearchTimeout();
  m_searchAllChk->setCheckState(Qt::Unchecked);
}

void DeviceManageWidget::slotCheckStartSearchTimeout() {
  if (lan::isSearching()) {
    m_searchRestartTimer->start(100);
    return;
  }
  QStringList addresses;
  for (const TLocalIPInfo& a : m_localAdapters) addresses.append(a.ipAddress);
  lan::startSearchOn(addresses);
}

void DeviceManageWidget::pauseSearch() {
  lan::stopSearch();
  m_searchRestartTimer->stop();
}

void DeviceManageWidget::resumeSearch() {
  if (m_searching && !m_localAdapters.isEmpty()) slotCheckStartSearchTimeout();
}

void DeviceManageWidget::clearSearchTable() {
  for (int r = 0; r < m_searchModel->rowCount(); ++r) delete searchRecordAt(r);
  m_searchModel->removeRows(0, m_searchModel->rowCount());
}

void DeviceManageWidget::removeSearchRow(int row) {
  delete searchRecordAt(row);
  m_searchModel->removeRow(row);
}

void DeviceManageWidget::setSearchCount() {
  m_lbSearchDevNum->setText(QString::number(m_searchModel->rowCount()));
  scheduleFitColumns();
}

void DeviceManageWidget::slotSDKSearchDeviceCallback(int devIdx) {
  ORV_SEARCH_DEV_INFO info;
  if (lan::searchResult(devIdx, &info) != 0) return;
  // A partial answer is not a device: a row of it (or its refresh of a row)
  // would show, add and change a device at no address.
  if (!searchAnswerIsWhole(info)) {
    qCWarning(lcDeviceManage,
              "DeviceManageWidget: LAN search answer %d ignored: it names no whole address (id \"%s\", ip \"%s\", "
              "mask \"%s\")",
              devIdx, qPrintable(searchText(info.deviceId)), qPrintable(searchText(info.ip)),
              qPrintable(searchText(info.mask)));
    return;
  }
  if (DeviceRegistry* reg = registry()) {
    DeviceRegistry::DevInfoPtrMap map;
    reg->getDevInfoPtrMap(&map, false);
    auto it = map.find(searchDeviceKey(info));
    if (it != map.end() && it.value()) {
      const ORV_DEV_INFO* known = it.value().get();
      if (isOnvifModel(searchText(info.model))) return;
      if (std::strncmp(known->devId, info.deviceId, sizeof info.deviceId) == 0) return;
      if (isOnvifOrRtspDevice(known) && known->devIsOnline != 0) return;
    }
  }
  if (updateSearchRow(info, devIdx) >= 0) return;
  addSearchRow(info, devIdx);
  m_searchModel->setSortRole(Qt::UserRole);
  const Qt::SortOrder order = m_searchColumnOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
  m_searchModel->sort(0, order);
  m_searchHeader->setSortIndicator(0, order);
  setSearchCount();
}

void DeviceManageWidget::fillSearchCells(int row, const ORV_SEARCH_DEV_INFO& info, bool fresh) {
  const QString model = searchText(info.model);
  const QString type = fresh ? searchDeviceTypeText(model) : m_searchModel->item(row, 1)->text();
  const QString protocol = isOnvifModel(model) ? QStringLiteral("ONVIF") : QStringLiteral("ZEL");
  const QString channel = decodeChannelName(info);
  const QString version = searchText(info.fsVersion);
  if (fresh) {
    m_searchModel->setItem(row, 1, textCell(type));
    m_searchModel->setItem(row, 2, textCell(protocol));
    m_searchModel->setItem(row, 3, textCell(searchText(info.deviceId)));
    m_searchModel->setItem(row, 4, textCell(searchCloudId(info)));
    m_searchModel->setItem(row, 5, textCell(onOffText(info.dhcp != 0)));
    m_searchModel->setItem(row, 6, textCell(fullNetcomText(info, type)));
    m_searchModel->setItem(row, 7, textCell(channel));
    m_searchModel->setItem(row, 8, textCell(version));
    return;
  }
  if (QStandardItem* p = m_searchModel->item(row, 2)) {
    p->setText(protocol);
    p->setData(protocol, Qt::UserRole);
  }
  if (QStandardItem* d = m_searchModel->item(row, 5)) d->setText(onOffText(info.dhcp != 0));
  if (QStandardItem* f = m_searchModel->item(row, 6)) f->setText(fullNetcomText(info, type));
  if (QStandardItem* c = m_searchModel->item(row, 7)) {
    c->setText(channel);
    c->setData(channel, Qt::UserRole);
  }
  if (QStandardItem* v = m_searchModel->item(row, 8)) {
    v->setText(version);
    v->setData(version, Qt::UserRole);
  }
}

int DeviceManageWidget::updateSearchRow(const ORV_SEARCH_DEV_INFO& info, int devIdx) {
  for (int r = 0; r < m_searchModel->rowCount(); ++r) {
    SearchedDeviceInfo* element = searchRecordAt(r);
    if (!element || element->searchIndex != devIdx) continue;
    if (QStandardItem* sn = m_searchModel->item(r, 3)) sn->setText(searchText(info.deviceId));
    showSearchedAddress(m_searchModel->item(r, 0), info);
    element->info = info;
    element->searchIndex = devIdx;
    fillSearchCells(r, info, false);
    return r;
  }
  return -1;
}

void DeviceManageWidget::addSearchRow(const ORV_SEARCH_DEV_INFO& info, int devIdx) {
  const int row = m_searchModel->rowCount();
  auto element = std::make_unique<SearchedDeviceInfo>();
  std::memset(element.get(), 0, sizeof *element);
  element->info = info;
  element->searchIndex = devIdx;
  auto* item = new QStandardItem;
  showSearchedAddress(item, info);
  item->setData(static_cast<qulonglong>(reinterpret_cast<quintptr>(element.release())), kSearchRecordRole);
  item->setCheckable(true);
  item->setCheckState(Qt::Unchecked);
  m_searchModel->setItem(row, 0, item);
  fillSearchCells(row, info, true);
}

void DeviceManageWidget::onSearchDevTableViewSort(int index) {
  m_searchModel->setSortRole(Qt::UserRole);
  if (index == 0) {
    m_searchHeader->setSortIndicatorShown(true);
    const Qt::SortOrder order = m_searchIpOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_searchModel->sort(0, order);
    m_searchHeader->setSortIndicator(0, order);
    m_searchIpOrder = m_searchIpOrder == 0 ? 1 : 0;
    return;
  }
  m_searchHeader->setSortIndicatorShown(false);
  const Qt::SortOrder order = m_searchColumnOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
  m_searchModel->sort(index, order);
  m_searchColumnOrder = m_searchColumnOrder == 0 ? 1 : 0;
}

void DeviceManageWidget::SearchAllChkBoxStateChanged() {
  const Qt::CheckState s = m_searchAllChk->checkState();
  for (int r = 0; r < m_searchModel->rowCount(); ++r)
    if (QStandardItem* item = m_searchModel->item(r, 0)) item->setCheckState(s);
}

void DeviceManageWidget::SearchViewTableItemClicked(const QModelIndex& index) {
  if (index.row() < 0 || index.column() < 0 || !index.model()) return;
  m_SearchDevTableView->selectRow(index.row());
  if (index.column() != 0) return;
  m_searchAllChk->setCheckState(anyUncheckedRow(m_searchModel) ? Qt::Unchecked : Qt::Checked);
}

void DeviceManageWidget::SearchDevTableViewDoubleClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  addSearchedDevices(QVector<int>{index.row()});
}

void DeviceManageWidget::updateDeviceName(ORV_DEV_INFO* dev) {
  if (!dev || isChannelRecord(dev)) return;
  const QByteArray address = dev->addressChanged ? fieldBytes(dev->newAddress) : fieldBytes(dev->key);
  const QString name = fieldText(dev->devName);
  for (int r = 0; r < m_addedModel->rowCount(); ++r) {
    QStandardItem* ip = m_addedModel->item(r, 1);
    if (!ip) break;
    if (ip->text().toUtf8() != address) continue;
    QStandardItem* nameItem = m_addedModel->item(r, 0);
    if (!nameItem) break;
    nameItem->setText(name);
    nameItem->setData(addressSortKey(name), Qt::UserRole);
  }
}
