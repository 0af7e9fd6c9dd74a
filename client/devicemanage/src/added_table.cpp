// The added-device table: the client's own devices by address, their news
// (connection result, device ID, version, type answer) and the table's check
// boxes and sorting.
#include <QCheckBox>
#include <QLabel>
#include <QDomDocument>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <cstring>
#include <memory>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/log_categories.h"
#include "core/module_signal_ctrl.h"
#include "device/lan_search.h"
#include "device/playback/global.h"
#include "devicemanage/batch_maintenance_hook.h"
#include "devicemanage/device_manage_widget.h"
#include "dialog_look.h"
#include "dm_internal.h"
#include "function/client_types.h"

using namespace devmanage;

namespace {

QStandardItem* cell(const QString& text, const QVariant& sortKey) {
  auto* item = new QStandardItem(text);
  item->setData(sortKey, Qt::UserRole);
  return item;
}

}  // namespace

QString devmanage::connectStateText(int state, bool withPasswordError) {
  if (state == 1) return DeviceManageWidget::tr("connection succeed");
  if (state == 0) return DeviceManageWidget::tr("Connection failed");
  if (state == 2 && withPasswordError) return DeviceManageWidget::tr("user or password error");
  return QString();
}

namespace {

int rowChannelMode(const ORV_DEV_INFO* dev) {
  if (dev->type == 0 || dev->type == 2 || dev->type == 4 || dev->type == 8) return (dev->feature & 1) ? 2 : 1;
  return 0;
}

}  // namespace

void DeviceManageWidget::refreshAddedDevTable() {
  m_addedModel->removeRows(0, m_addedModel->rowCount());
  DeviceRegistry* reg = registry();
  if (!reg) return;
  DeviceRegistry::DevInfoPtrMap map;
  reg->getDevInfoPtrMap(&map, false);
  for (auto it = map.begin(); it != map.end(); ++it) {
    ORV_DEV_INFO* dev = it.value().get();
    if (!dev) continue;
    if ((dev->type == 1 || isMultiChannelDevice(dev)) && dev->channelNo != 0) continue;
    addAddedDevRow(dev, false);
  }
}

int DeviceManageWidget::addAddedDevRow(ORV_DEV_INFO* dev, bool fromSearchBatch) {
  if (!dev) return -1;
  const int row = m_addedModel->rowCount();
  const QString name = fieldText(dev->devName);
  auto* nameItem = cell(name, addressSortKey(name));
  nameItem->setCheckable(true);
  nameItem->setCheckState(Qt::Unchecked);
  const QString key = fieldText(dev->key);
  QString id = QString::fromUtf8(fieldBytes(dev->devId).left(31));
  if (id.contains(QLatin1String("DV_"))) id.clear();
  const QString type = addedTypeText(dev->type);
  const QString protocol = addedProtocolText(dev->type, fromSearchBatch);
  const QString state = rowStateText(fieldText(dev->key), dev->devIsOnline, false);
  const QString version = fieldText(dev->versionText);
  m_addedModel->setItem(row, 0, nameItem);
  m_addedModel->setItem(row, 1, cell(key, addressSortKey(key)));
  m_addedModel->setItem(row, 2, cell(id, id));
  m_addedModel->setItem(row, 3, cell(type, type));
  m_addedModel->setItem(row, 4, cell(protocol, protocol));
  m_addedModel->setItem(row, 5, cell(state, state));
  m_addedModel->setItem(row, 6, cell(version, version));
  m_addedNameOrder = 0;
  m_addedColumnOrder = 0;
  m_addedModel->setSortRole(Qt::UserRole);
  m_addedHeader->setSortIndicatorShown(true);
  m_addedModel->sort(0, Qt::AscendingOrder);
  m_addedHeader->setSortIndicator(0, Qt::AscendingOrder);
  m_addedNameOrder = 1;
  if (!fromSearchBatch) removeFromSearchTable(dev, 1);
  scheduleFitColumns();
  return 0;
}

void DeviceManageWidget::removeFromSearchTable(ORV_DEV_INFO* devs, int count) {
  if (!devs) return;
  // The count label stays empty until a search has shown rows.
  bool removed = false;
  for (int i = 0; i < count; ++i) {
    const QString key = fieldText(devs[i].key);
    const QString id = fieldText(devs[i].devId);
    for (int r = 0; r < m_searchModel->rowCount(); ++r) {
      QStandardItem* ip = m_searchModel->item(r, 0);
      if (!ip) continue;
      // A row's device by its key (the address, or address:port).
      const SearchedDeviceInfo* element = searchRecordAt(r);
      if ((element ? searchDeviceKey(element->info) : ip->text()) != key) continue;
      QStandardItem* sn = m_searchModel->item(r, 3);
      QStandardItem* proto = m_searchModel->item(r, 2);
      if ((sn && sn->text() == id) || (proto && proto->text() == QLatin1String("ONVIF")) || id.isEmpty()) {
        removeSearchRow(r);
        removed = true;
        break;
      }
    }
  }
  if (removed || !m_lbSearchDevNum->text().isEmpty()) setSearchCount();
}

void DeviceManageWidget::removeDevRow(ORV_DEV_INFO* devs, int count) {
  if (!devs || count < 1) return;
  QStringList keys;
  for (int i = 0; i < count; ++i) keys << fieldText(devs[i].key);
  dropAddedRows(keys);
}

bool DeviceManageWidget::dropAddedRows(const QStringList& keys) {
  bool dropped = false, batchEntryGone = false;
  for (const QString& key : keys) {
    if (forgetPendingAdd(key)) batchEntryGone = true;
    for (int r = 0; r < m_addedModel->rowCount(); ++r) {
      QStandardItem* ip = m_addedModel->item(r, 1);
      if (ip && ip->text() == key) {
        m_addedModel->removeRow(r);
        dropped = true;
        break;
      }
    }
  }
  // The batch's other entries all answered: its hint comes now.
  if (batchEntryGone && m_pendingBatchKeys.isEmpty()) endBatchWait();
  return dropped;
}

bool DeviceManageWidget::forgetPendingAdd(const QString& key) {
  // A deleted device's connection outcome is no add's any more: neither the
  // hint of its add nor a device added next at its address answers it.
  if (key == m_pendingAddHintKey) {
    m_pendingAddHintKey.clear();
    if (m_addDeadline) m_addDeadline->stop();
  }
  if (!m_pendingBatchKeys.remove(key)) return false;
  m_batchLastState.remove(key);
  return true;
}

void DeviceManageWidget::devicesRemoved(const QStringList& keys) {
  // A removal this page made itself dropped its rows before it told the
  // main window: nothing is left to do then.
  if (!dropAddedRows(keys)) return;
  m_addedAllChk->setCheckState(anyUncheckedRow(m_addedModel) || m_addedModel->rowCount() == 0 ? Qt::Unchecked
                                                                                                : Qt::Checked);
  // Their search answers were hidden while the client had them: the search
  // table fetches the results again, as after a delete on this page.
  for (int i = 0; i < lan::searchCount(); ++i) emit ModuleSignalCtrl::getInstance()->signalSDKSearchDeviceCallback(i);
  scheduleFitColumns();
}

void DeviceManageWidget::dropRowsOfRemovedDevices() {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  QStringList gone;
  for (int r = 0; r < m_addedModel->rowCount(); ++r) {
    const QStandardItem* ip = m_addedModel->item(r, 1);
    const QString key = ip ? ip->text() : QString();
    if (!key.isEmpty() && !reg->devInfo(key)) gone << key;
  }
  if (!gone.isEmpty()) devicesRemoved(gone);
}

void DeviceManageWidget::copyDevRecord(const ORV_DEV_INFO* src, ORV_DEV_INFO* dst, DbDevInfo* row) {
  if (!src || !dst || !row) return;
  DeviceRegistry::initDevInfo(dst);
  std::memset(row, 0, sizeof *row);
  std::memcpy(dst->key, src->key, sizeof dst->key);
  std::memcpy(dst->devId, src->devId, sizeof dst->devId);
  std::memcpy(dst->devName, src->devName, sizeof dst->devName);
  std::memcpy(dst->user, src->user, sizeof dst->user);
  std::memcpy(dst->password, src->password, sizeof dst->password);
  std::memcpy(dst->groupName, src->groupName, sizeof dst->groupName);
  dst->key[sizeof dst->key - 1] = 0;
  dst->devId[sizeof dst->devId - 1] = 0;
  dst->devName[sizeof dst->devName - 1] = 0;
  dst->user[sizeof dst->user - 1] = 0;
  dst->password[sizeof dst->password - 1] = 0;
  dst->groupName[sizeof dst->groupName - 1] = 0;
  dst->type = src->type;
  dst->channelNo = src->channelNo;
  dst->channelCount = src->channelCount;
  dst->loginHandle = src->loginHandle;
  dst->feature = src->feature;
  dst->devSubType = src->devSubType;
  dst->lastHeartTime = src->lastHeartTime;
  dst->FunctionLimt = src->FunctionLimt;
  dst->rtspPort = src->rtspPort;
  dst->devPort = src->devPort;
  row->id = src->dbId;
  fitText(row->key, fieldBytes(src->key));
  fitText(row->name, fieldBytes(src->devName));
  fitText(row->devId, fieldBytes(src->devId));
  fitText(row->groupName, fieldBytes(src->groupName));
  row->type = src->type;
  fitText(row->user, fieldBytes(src->user));
  fitText(row->password, fieldBytes(src->password));
  row->channelMode = rowChannelMode(src);
}

void DeviceManageWidget::announceRemoved(ORV_DEV_INFO* copy) {
  sendToMainWindow(EVENT_DEVICES_REMOVED, reinterpret_cast<qint64>(copy), 1);
  m_addedAllChk->setCheckState(Qt::Unchecked);
}

int DeviceManageWidget::findAddedDevRow(const QString& ip, const QString& devId, QVector<int>* ipRows) {
  QVector<int> scratch;
  if (!ipRows) ipRows = &scratch;
  ipRows->clear();
  for (int i = 0; i < m_addedModel->rowCount(); ++i) {
    QStandardItem* ipItem = m_addedModel->item(i, 1);
    QStandardItem* idItem = m_addedModel->item(i, 2);
    const QString rowIp = ipItem ? ipItem->text() : QString();
    const QString rowId = idItem ? idItem->text() : QString();
    if (rowIp.isEmpty()) continue;
    if (rowIp == ip && rowId == devId && !rowId.isEmpty()) {
      ipRows->clear();
      return i;
    }
    if (rowIp == ip && !isValidCloudId(rowId)) ipRows->append(i);
  }
  if (!ipRows->isEmpty() && !isValidCloudId(devId)) return ipRows->first();
  return -1;
}

int DeviceManageWidget::updateDevConnectState(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  QVector<int> candidates;
  int row = findAddedDevRow(fieldText(dev->key), fieldText(dev->devId), &candidates);
  if (row < 0 && !candidates.isEmpty()) row = candidates.first();
  if (row < 0) return 0;
  if (dev->devIsOnline >= 0 && dev->devIsOnline <= 2) {
    noteAddConnection(fieldText(dev->key), dev->devIsOnline);
    noteBatchConnection(fieldText(dev->key), dev->devIsOnline);
  }
  if (QStandardItem* item = m_addedModel->item(row, 5)) {
    const QString text = rowStateText(fieldText(dev->key), dev->devIsOnline);
    item->setText(text);
    item->setData(text, Qt::UserRole);
  }
  scheduleFitColumns();
  return 0;
}

QString DeviceManageWidget::rowStateText(const QString& key, int state, bool withPasswordError) const {
  const bool awaited = (!m_pendingAddHintKey.isEmpty() && key == m_pendingAddHintKey) || m_pendingBatchKeys.contains(key);
  if (state == 0 && awaited) return tr("Connecting...");
  return connectStateText(state, withPasswordError);
}

void DeviceManageWidget::showRowState(const QString& key) {
  const int row = addedRowOfAddress(key);
  if (row < 0) return;
  // The record's state once the client holds it; none reported yet: 0.
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfo(key) : nullptr;
  if (QStandardItem* item = m_addedModel->item(row, 5)) {
    const QString text = rowStateText(key, dev ? dev->devIsOnline : 0);
    item->setText(text);
    item->setData(text, Qt::UserRole);
  }
}

int DeviceManageWidget::updateDevVersion(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  QVector<int> candidates;
  int row = findAddedDevRow(fieldText(dev->key), fieldText(dev->devId), &candidates);
  if (row < 0 && !candidates.isEmpty()) row = candidates.first();
  if (row < 0) return 0;
  const QString version = fieldText(dev->versionText);
  if (QStandardItem* item = m_addedModel->item(row, 6)) {
    item->setText(version);
    item->setData(version, Qt::UserRole);
  } else {
    m_addedModel->setItem(row, 6, cell(version, version));
  }
  m_addedModel->setSortRole(Qt::UserRole);
  if (m_batchDlg && batchMaintenanceHook().updateDevVersion) batchMaintenanceHook().updateDevVersion(m_batchDlg, dev);
  return 0;
}

int DeviceManageWidget::updateDeviceId(const char* devId, const char* key) {
  if (!devId || !key) return -1;
  const QByteArray newId = QByteArray(devId).left(31);
  const QString keyText = QString::fromUtf8(key);
  DeviceRegistry* reg = registry();
  for (int r = 0; reg && r < m_addedModel->rowCount(); ++r) {
    QStandardItem* ip = m_addedModel->item(r, 1);
    if (!ip || ip->text() != keyText) continue;
    DevInfoPtr dev = reg->devInfo(keyText);
    if (!dev) continue;
    DbDevInfo stored;
    std::memset(&stored, 0, sizeof stored);
    stored.id = dev->dbId;
    fitText(stored.key, fieldBytes(dev->key));
    fitText(stored.name, fieldBytes(dev->devName));
    fitText(stored.devId, fieldBytes(dev->devId));
    fitText(stored.groupName, fieldBytes(dev->groupName));
    stored.type = dev->type;
    fitText(stored.user, fieldBytes(dev->user));
    fitText(stored.password, fieldBytes(dev->password));
    stored.playStatus = dev->playStatus;
    fitText(stored.playStatusText, QByteArray::fromStdString(dev->playStatusText));
    stored.devPort = dev->devPort;
    stored.rtspPort = dev->rtspPort;
    stored.channelMode = rowChannelMode(dev.get());
    DbDevInfo changed = stored;
    fitText(changed.devId, newId);
    // The records take the new ID once the row holds it: a refused write
    // leaves the device and its channels under the ID still stored.
    const int rc = cms_db_modifyDevice(g_localUserName, &stored, &changed, 0);
    if (rc != CMS_DB_OK) {
      qCWarning(lcDeviceManage, "DeviceManageWidget: the serial number of %s was not stored (error %d)",
                keyText.toUtf8().constData(), rc);
    } else {
      for (int j = 1; j <= dev->channelCount && j <= 256; ++j) {
        DevInfoPtr ch = reg->devInfo(QStringLiteral("%1-CH-%2").arg(keyText).arg(j));
        if (ch) reg->setDevId(ch.get(), newId);
      }
      Global::getInstance()->updateDeviceId(dev.get(), newId.toStdString());
      reg->setDevId(dev.get(), newId);
      if (QStandardItem* sn = m_addedModel->item(r, 2)) {
        sn->setText(QString::fromUtf8(newId));
        sn->setData(QString::fromUtf8(newId), Qt::UserRole);
      }
    }
    break;
  }
  m_addedModel->setSortRole(Qt::UserRole);
  return 0;
}

int DeviceManageWidget::onDeviceResponse(const TDevMessageInfo* answer) {
  if (!answer) return -1;
  const int command = answer->code & 0xFFFFFF;
  if (command != 1030) {
    if (m_batchDlg && batchMaintenanceHook().onDeviceResponse)
      batchMaintenanceHook().onDeviceResponse(m_batchDlg, answer);
    return 0;
  }
  if (!answer->text) return -1;
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfoByHandle(answer->loginHandle) : nullptr;
  if (!dev) return -1;
  QDomDocument doc;
  if (!doc.setContent(QByteArray(answer->text))) return -1;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return -1;
  bool several = false;
  if (root.hasAttribute(QStringLiteral("Feature"))) several = (root.attribute(QStringLiteral("Feature")).toLongLong() & 1) != 0;
  if (root.hasAttribute(QStringLiteral("IPC_Type"))) dev->devSubType = root.attribute(QStringLiteral("IPC_Type")).toInt();
  if (root.hasAttribute(QStringLiteral("DevType"))) dev->devType = root.attribute(QStringLiteral("DevType")).toInt();
  if (several && dev->channelCount == 2) {
    for (int j = 1; j <= dev->channelCount; ++j) {
      DevInfoPtr ch = reg->devInfoByDevIdAndChannel(dev->devId, j);
      if (!ch) continue;
      ch->devSubType = dev->devSubType;
      ch->devType = dev->devType;
    }
    return 0;
  }
  if (!several && dev->channelCount != 2) return 0;
  // The device's channel layout changed: it is made again with the new one.
  // Its row takes the new layout in one write (keeping its id and place);
  // only once that is stored do the table and the main window let the old
  // device go, so a refused write leaves the device everywhere as it was.
  std::unique_ptr<ORV_DEV_INFO[]> fresh(new ORV_DEV_INFO[1]);
  DbDevInfo row;
  copyDevRecord(dev.get(), &fresh[0], &row);
  ORV_DEV_INFO old;
  DbDevInfo stored;
  copyDevRecord(dev.get(), &old, &stored);
  if (several) {
    fresh[0].feature |= 1;
    fresh[0].channelCount = 2;
  } else {
    fresh[0].feature &= ~static_cast<uint64_t>(1);
    fresh[0].channelCount = 0;
  }
  row.channelMode = several ? 2 : 1;
  int rc = cms_db_modifyDevice(g_localUserName, &stored, &row, 0);
  if (rc == CMS_DB_ERR_NOT_FOUND) {
    // No row yet (the device was never stored): it gets one.
    rc = cms_db_saveDevices(g_localUserName, &row, 1, 0);
    if (rc == CMS_DB_OK && row.status < 0) rc = row.status;
    if (rc == CMS_DB_OK) fresh[0].dbId = row.id;
  }
  if (rc != CMS_DB_OK) {
    qCWarning(lcDeviceManage, "DeviceManageWidget: the new channel layout of %s was not stored (error %d)",
              fieldBytes(dev->key).constData(), rc);
    showHint(tr("The new channel layout of %1 could not be saved.").arg(fieldText(dev->key)));
    return 0;
  }
  const QString key = fieldText(dev->key);
  for (int r = m_addedModel->rowCount() - 1; r >= 0; --r)
    if (QStandardItem* ip = m_addedModel->item(r, 1); ip && ip->text() == key) m_addedModel->removeRow(r);
  announceRemoved(&old);
  addAddedDevRow(&fresh[0], false);
  sendToMainWindow(EVENT_DEVICES_ADDED, reinterpret_cast<qint64>(fresh.release()), 1);
  return 0;
}

void DeviceManageWidget::onAddDevTableViewSort(int index) {
  int* toggle = (index == 0 || index == 1) ? &m_addedNameOrder : &m_addedColumnOrder;
  const Qt::SortOrder order = *toggle == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
  m_addedHeader->setSortIndicatorShown(index == 0 || index == 1);
  m_addedModel->setSortRole(Qt::UserRole);
  m_addedModel->sort(index, order);
  if (index == 0 || index == 1) m_addedHeader->setSortIndicator(0, order);
  *toggle = *toggle == 1 ? 0 : 1;
}

void DeviceManageWidget::AddAllChkBoxStateChanged() {
  const Qt::CheckState s = m_addedAllChk->checkState();
  for (int r = 0; r < m_addedModel->rowCount(); ++r)
    if (QStandardItem* item = m_addedModel->item(r, 0)) item->setCheckState(s);
}

void DeviceManageWidget::AddViewTableItemClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  m_AddDevTableView->selectRow(index.row());
  if (index.column() != 0) return;
  m_addedAllChk->setCheckState(anyUncheckedRow(m_addedModel) ? Qt::Unchecked : Qt::Checked);
}

bool DeviceManageWidget::anyUncheckedRow(QStandardItemModel* model) const {
  for (int r = 0; r < model->rowCount(); ++r)
    if (QStandardItem* item = model->item(r, 0); item && item->checkState() == Qt::Unchecked) return true;
  return false;
}

int DeviceManageWidget::addedRowOfAddress(const QString& key) const {
  const QString wanted = normalizedDeviceAddress(key);
  if (wanted.isEmpty()) return -1;
  for (int r = 0; r < m_addedModel->rowCount(); ++r)
    if (QStandardItem* item = m_addedModel->item(r, 1); item && normalizedDeviceAddress(item->text()) == wanted)
      return r;
  return -1;
}

bool DeviceManageWidget::rowShowsText(QStandardItemModel* model, int column, const QString& text) const {
  for (int r = 0; r < model->rowCount(); ++r)
    if (QStandardItem* item = model->item(r, column); item && item->text() == text) return true;
  return false;
}

bool DeviceManageWidget::isSearchedDevIP(const QByteArray& ip) const {
  // The table shows address:port; a searched device's address is its record's.
  const QString wanted = QString::fromUtf8(ip);
  for (int r = 0; r < m_searchModel->rowCount(); ++r) {
    const SearchedDeviceInfo* element = searchRecordAt(r);
    if (element ? searchText(element->info.ip) == wanted
                : (m_searchModel->item(r, 0) && m_searchModel->item(r, 0)->text() == wanted))
      return true;
  }
  return false;
}

bool DeviceManageWidget::isAddedDevName(const QByteArray& ip) const {
  return rowShowsText(m_addedModel, 0, QString::fromUtf8(ip));
}
