// Adding devices to the client: searched devices (checked rows, a double
// click), by hand through AddClientDevDlg, and the one-click add that the
// main window runs.
#include <QCheckBox>
#include <QLabel>
#include <QMutexLocker>
#include <QStandardItemModel>
#include <QTimer>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/log_categories.h"
#include "core/net_utils.h"
#include "device/device_host.h"
#include "device/device_request.h"
#include "device/lan_search.h"
#include "devicemanage/add_client_dev_dlg.h"
#include "devicemanage/device_manage_prompts.h"
#include "devicemanage/device_manage_widget.h"
#include "dm_internal.h"
#include "function/client_types.h"

using namespace devmanage;

void DeviceManageWidget::onAddDevToClientBtnClicked() {
  QVector<int> rows;
  for (int r = 0; r < m_searchModel->rowCount(); ++r)
    if (QStandardItem* item = m_searchModel->item(r, 0); item && item->checkState() == Qt::Checked) rows.append(r);
  addSearchedDevices(rows);
}

void DeviceManageWidget::getCheckedSearchDevs(QList<CheckedSearchDev>* out) {
  if (!out) return;
  for (int r = 0; r < m_searchModel->rowCount(); ++r) {
    QStandardItem* item = m_searchModel->item(r, 0);
    if (!item || item->checkState() != Qt::Checked) continue;
    SearchedDeviceInfo* dev = searchRecordAt(r);
    if (dev) out->append(CheckedSearchDev{r, dev});
  }
}

void DeviceManageWidget::addSearchedDevices(const QVector<int>& rows) {
  if (rows.isEmpty()) return;
  const int already = m_addedModel->rowCount();
  if (already >= kMaxAddedDevices) {
    showHint(tr("The maximum number of device management has been reached"));
    return;
  }
  QString group = ClientConfig::getInstance()->getDefaultGroupName();
  QStringList names;
  if (DeviceRegistry* reg = registry()) reg->getGroupNames(&names, false);
  if (names.size() > 1) {
    QString chosen;
    if (!deviceManagePrompts()->chooseGroup(tr("Group Choice"), tr("Please select a group:"), names, &chosen)) return;
    group = chosen;
  } else if (names.size() == 1) {
    group = names.first();
  }

  QVector<TLocalIPInfo> adapters;
  getLocalIPInfoList(&adapters);
  std::set<QString> otherSegment, seen, conflicts;
  for (int row : rows) {
    const SearchedDeviceInfo* dev = searchRecordAt(row);
    if (!dev || isOnvifModel(searchText(dev->info.model))) continue;
    const QString a = searchDeviceKey(dev->info);
    if (!adapters.isEmpty() && !isInLocalSubnet(searchText(dev->info.ip), searchText(dev->info.mask), &adapters))
      otherSegment.insert(a);
    if (seen.count(a))
      conflicts.insert(searchText(dev->info.deviceId));
    else
      seen.insert(a);
  }
  int adapt = 0;
  if (getConfigItem(CFG_ITEM_NET_SEGMENT_ADAPT, &adapt) != 0) adapt = 0;
  if (adapt == 0 && !otherSegment.empty() &&
      deviceManagePrompts()->askYesNo(tr("There are different network segment, modify these device's IP?")))
    adapt = 1;

  const int n = rows.size();
  std::vector<DbDevInfo> dbRows(static_cast<size_t>(n));
  std::memset(dbRows.data(), 0, sizeof(DbDevInfo) * dbRows.size());
  std::unique_ptr<ORV_DEV_INFO[]> records(new ORV_DEV_INFO[static_cast<size_t>(n)]);
  std::vector<DevInfoPtr> replaced;
  const QByteArray user = QByteArray::fromStdString(defaultDeviceUser());
  const QByteArray password = QByteArray::fromStdString(defaultDevicePassword());
  const bool syncOsd = ClientConfig::getInstance()->isDevNameSynOSD();
  int k = 0;
  // Last row first: removing a search row never shifts a row still to come.
  for (int i = n - 1; i >= 0; --i) {
    const int row = rows[i];
    SearchedDeviceInfo* dev = searchRecordAt(row);
    if (!m_searchModel->item(row, 0) || !dev) continue;
    const QString a = searchDeviceKey(dev->info);
    const QString id = searchText(dev->info.deviceId);
    QVector<int> scratch;
    // A device the client has is known by any of its names: its search ID,
    // its cloud ID, or its address and port (the stored ID may have become
    // the device's serial since). It is never added twice, and never sent a
    // new address from here.
    if (findAddedDevRow(a, id, &scratch) != -1 || addedRowOfAddress(a) != -1 ||
        (!searchText(dev->info.cloudId).isEmpty() && rowShowsText(m_addedModel, 2, searchText(dev->info.cloudId)))) {
      removeSearchRow(row);
      if (n == 1) {
        setSearchCount();
        showHint(tr("The device has been added"));
        return;
      }
      continue;
    }
    // A device the client has under this ID at another address (it moved)
    // is replaced below, in one write of its stored row.
    replaced.push_back(addedDeviceWithId(id));

    ORV_DEV_INFO* r = &records[static_cast<size_t>(k)];
    DbDevInfo* db = &dbRows[static_cast<size_t>(k)];
    DeviceRegistry::initDevInfo(r);
    r->dbId = 0;
    db->id = 0;
    const QString model = searchText(dev->info.model);
    r->type = searchDeviceKind(model);
    if (r->type == 1) fitText(r->versionText, QByteArray());
    fitText(r->user, user);
    fitText(r->password, password);
    r->feature = dev->info.feature;
    r->devSubType = 0;
    int channelMode = 0;
    r->devPort = searchDevicePort(dev->info);
    switch (r->type) {
      case 1:
        break;
      case 4:
        r->rtspPort = dev->info.rtspPort;
        break;
      default:
        if (dev->info.feature & OL_FEATURE_MULTI_CHANNEL) {
          r->channelCount = 2;
          channelMode = 2;
        } else {
          channelMode = 1;
        }
        break;
    }
    if ((adapt == 1 && otherSegment.count(a)) || conflicts.count(id))
      modifySearchedDevIP(dev, dev->searchIndex, adapters.isEmpty() ? nullptr : &adapters.first(), row);
    // The key after any address change; a device named by its address is named by its key.
    const QByteArray address = searchDeviceKey(dev->info).toUtf8();
    QString name = searchedDevName(dev->info, syncOsd);
    if (name == searchText(dev->info.ip)) name = QString::fromUtf8(address);
    fitText(r->key, address);
    fitText(r->devId, id.toUtf8());
    fitText(r->devName, name.toUtf8());
    fitText(r->groupName, group.toUtf8());
    fitText(db->key, address);
    fitText(db->name, address);
    fitText(db->devId, id.toUtf8());
    fitText(db->groupName, group.toUtf8());
    db->type = r->type;
    fitText(db->user, user);
    fitText(db->password, password);
    db->playStatus = 0;
    db->devPort = r->devPort;
    db->rtspPort = r->rtspPort;
    db->channelMode = channelMode;
    ++k;
  }
  // The limit: devices beyond it are neither saved nor announced.
  QString limitText;
  if (already + k > kMaxAddedDevices) {
    k = kMaxAddedDevices - already;
    limitText = tr("Only %1 devices can be added, the maximum device allows %2 devices")
                    .arg(k)
                    .arg(kMaxAddedDevices);
  }
  // New devices in one write.
  std::vector<DbDevInfo> fresh;
  std::vector<int> freshAt;
  for (int i = 0; i < k; ++i) {
    if (replaced[static_cast<size_t>(i)]) continue;
    fresh.push_back(dbRows[static_cast<size_t>(i)]);
    freshAt.push_back(i);
  }
  if (!fresh.empty() && cms_db_saveDevices(g_localUserName, fresh.data(), static_cast<int>(fresh.size()), 0) != 0) {
    showHint(limitText.isEmpty() ? tr("Add device failure") : limitText + QLatin1Char('\n') + tr("Add device failure"));
    return;
  }
  for (size_t j = 0; j < fresh.size(); ++j) dbRows[static_cast<size_t>(freshAt[j])] = fresh[j];
  // A moved device: its stored row takes the new address in one write, so
  // the database holds either the old device or the new one, never neither
  // nor both. Only once it took it does the old device go.
  QStringList notReplaced;
  for (int i = 0; i < k; ++i) {
    const DevInfoPtr& old = replaced[static_cast<size_t>(i)];
    if (!old) continue;
    DbDevInfo& row = dbRows[static_cast<size_t>(i)];
    ORV_DEV_INFO oldCopy;
    DbDevInfo stored;
    copyDevRecord(old.get(), &oldCopy, &stored);
    const int rc = cms_db_modifyDevice(g_localUserName, &stored, &row, 0);
    if (rc != CMS_DB_OK) {
      qCWarning(lcDeviceManage, "DeviceManageWidget: %s kept its stored row (error %d), %s is not added",
                fieldBytes(old->key).constData(), rc, fieldBytes(row.key).constData());
      row.status = rc < 0 ? rc : CMS_DB_ERR_ABORTED;
      notReplaced << fieldText(row.key);
      continue;
    }
    row.id = stored.id;
    row.status = CMS_DB_OK;
    const QString id = fieldText(old->devId);
    for (int r = m_addedModel->rowCount() - 1; r >= 0; --r)
      if (QStandardItem* sn = m_addedModel->item(r, 2); sn && sn->text() == id) m_addedModel->removeRow(r);
    announceRemoved(&oldCopy);
  }
  if (!notReplaced.isEmpty()) {
    const QString text = k == 1 ? tr("Add device failure")
                                : tr("These devices could not be added: %1").arg(notReplaced.join(QStringLiteral(", ")));
    limitText = limitText.isEmpty() ? text : limitText + QLatin1Char('\n') + text;
  }
  for (int i = 0; i < k; ++i) {
    if (dbRows[static_cast<size_t>(i)].status < 0) {
      records[static_cast<size_t>(i)].dbState = -1;
      continue;
    }
    records[static_cast<size_t>(i)].dbId = dbRows[static_cast<size_t>(i)].id;
    addAddedDevRow(&records[static_cast<size_t>(i)], true);
  }
  QSet<QString> batchKeys;
  for (int i = 0; i < k; ++i)
    if (records[static_cast<size_t>(i)].dbState != -1) batchKeys.insert(fieldText(records[static_cast<size_t>(i)].key));
  // A device that could not take its moved device's place keeps its search
  // row, to be added again.
  for (int i = 0; i < k; ++i)
    if (!notReplaced.contains(fieldText(records[static_cast<size_t>(i)].key)))
      removeFromSearchTable(&records[static_cast<size_t>(i)], 1);
  ORV_DEV_INFO* handedOver = records.release();
  if (g_mainWindow.load())
    sendToMainWindow(EVENT_DEVICES_ADDED, reinterpret_cast<qint64>(handedOver), k);
  else
    delete[] handedOver;  // no main window takes them over
  m_searchAllChk->setCheckState(Qt::Unchecked);
  // Saved is not yet reached: the hint waits for every new entry's first
  // connection answer (updateDevConnectState), and names those that fail.
  m_pendingBatchKeys = batchKeys;
  for (const QString& key : batchKeys) showRowState(key);  // connecting
  m_batchLastState.clear();
  m_batchUnreachable.clear();
  m_batchLimitText = limitText;
  if (m_pendingBatchKeys.isEmpty()) {
    if (!limitText.isEmpty()) showHint(limitText);
    return;
  }
  if (!m_batchDeadline) {
    m_batchDeadline = new QTimer(this);
    m_batchDeadline->setSingleShot(true);
    connect(m_batchDeadline, &QTimer::timeout, this, [this] {
      for (const QString& key : qAsConst(m_pendingBatchKeys))
        m_batchUnreachable.append(key + QStringLiteral(" (") + connectStateText(m_batchLastState.value(key, 0), true) +
                                  QLatin1Char(')'));
      const QSet<QString> ended = m_pendingBatchKeys;
      m_pendingBatchKeys.clear();
      for (const QString& key : ended) showRowState(key);
      endBatchWait();
    });
  }
  m_batchDeadline->start(deviceAnswerDeadlineMs());
}

void DeviceManageWidget::noteBatchConnection(const QString& key, int state) {
  if (!m_pendingBatchKeys.contains(key)) return;
  m_batchLastState.insert(key, state);
  if (state == 0) return;  // not connected yet: the deadline decides
  m_pendingBatchKeys.remove(key);
  if (state != 1) m_batchUnreachable.append(key + QStringLiteral(" (") + connectStateText(state, true) + QLatin1Char(')'));
  if (m_pendingBatchKeys.isEmpty()) endBatchWait();
}

void DeviceManageWidget::endBatchWait() {
  if (m_batchDeadline) m_batchDeadline->stop();
  m_batchLastState.clear();
  QString text = m_batchUnreachable.isEmpty()
                     ? tr("Add device success")
                     : tr("These devices were added but could not connect: %1")
                           .arg(m_batchUnreachable.join(QStringLiteral(", ")));
  if (!m_batchLimitText.isEmpty()) text = m_batchLimitText + QLatin1Char('\n') + text;
  m_batchUnreachable.clear();
  m_batchLimitText.clear();
  showHint(text);
}

void DeviceManageWidget::modifySearchedDevIP(SearchedDeviceInfo* dev, int searchIndex, const TLocalIPInfo* adapter,
                                             int row) {
  if (!dev) return;
  QString address, mask, gateway;
  {
    QMutexLocker l(&m_freeIPMutex);
    if (!m_freeIPList.isEmpty()) {
      const TLocalIPInfo free = m_freeIPList.takeFirst();
      address = free.ipAddress;
      mask = free.subnetMask;
      gateway = free.gateway;
    } else if (adapter) {
      address = addressInAdapterNet(adapter->ipAddress, adapter->subnetMask, searchText(dev->info.ip));
      mask = adapter->subnetMask;
      gateway = adapter->gateway;
    }
  }
  // No adapter and no free address: the device keeps the address it has.
  if (address.isEmpty()) return;
  ORV_SEARCH_DEV_INFO before = dev->info;
  dev->info.dhcp = 0;
  setSearchText(dev->info.mask, mask.toUtf8());
  setSearchText(dev->info.ip, address.toUtf8());
  setSearchText(dev->info.gateway, (gateway.isEmpty() ? gatewayFromAddress(address) : gateway).toUtf8());
  pauseSearch();
  const int rc = lan::modifyNetParam(searchIndex, &dev->info);
  resumeSearch();
  if (rc == 0) {
    showSearchedAddress(m_searchModel->item(row, 0), dev->info);
  } else {
    // The device did not take the change: it is added at the address it has.
    dev->info = before;
  }
}

DevInfoPtr DeviceManageWidget::addedDeviceWithId(const QString& id) {
  if (id.isEmpty() || !rowShowsText(m_addedModel, 2, id)) return nullptr;
  DeviceRegistry* reg = registry();
  return reg ? reg->devInfoByDevId(id.toUtf8().constData()) : nullptr;
}

void DeviceManageWidget::onAddDevBtnClicked() {
  auto* dlg = new AddClientDevDlg(this);
  const int rc = dlg->exec();
  const QString key = dlg->addedKey();
  delete dlg;
  // Saved is not yet reached: the hint waits for the device's connection
  // outcome (updateDevConnectState), so that it never says "success" beside a
  // row that says "Connection failed", nor "Connection failed" for a device
  // that reported "not connected" before its login and then connected.
  if (rc != 1 || key.isEmpty()) return;
  m_pendingAddHintKey = key;
  showRowState(key);  // connecting, not "Connection failed"
  if (!m_addDeadline) {
    m_addDeadline = new QTimer(this);
    m_addDeadline->setSingleShot(true);
    connect(m_addDeadline, &QTimer::timeout, this, [this] {
      if (m_pendingAddHintKey.isEmpty()) return;
      const QString key = m_pendingAddHintKey;
      m_pendingAddHintKey.clear();
      showRowState(key);
      showHint(addFailureText(key, 0));
    });
  }
  m_addDeadline->start(deviceAnswerDeadlineMs());
}

void DeviceManageWidget::noteAddConnection(const QString& key, int state) {
  if (m_pendingAddHintKey.isEmpty() || key != m_pendingAddHintKey) return;
  if (state == 0) return;  // not connected yet: the deadline decides
  m_pendingAddHintKey.clear();
  if (m_addDeadline) m_addDeadline->stop();
  showHint(state == 1 ? tr("Add device success") : addFailureText(key, state));
}

QString DeviceManageWidget::addFailureText(const QString& key, int state) const {
  // The name the client holds for it, else its row's.
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg ? reg->devInfo(key) : nullptr;
  QString name = dev ? fieldText(dev->devName) : QString();
  const int row = addedRowOfAddress(key);
  if (name.isEmpty() && row >= 0 && m_addedModel->item(row, 0)) name = m_addedModel->item(row, 0)->text();
  const QString why = state == 0 ? tr("it did not answer as a device within %1 s.").arg((deviceAnswerDeadlineMs() + 999) / 1000)
                                 : connectStateText(state, true);
  return name.isEmpty() ? tr("The device at %1 could not connect: %2").arg(key, why)
                        : tr("%1 (%2) could not connect: %3").arg(name, key, why);
}

void DeviceManageWidget::onOneClickAddBtnClicked() {
  clearSearchTable();
  m_lbSearchDevNum->setText(QString());
  m_searchIpOrder = 0;
  m_searchColumnOrder = 0;
  // Without a search there is nothing to add: the automatic add does not start.
  if (lan::startSearch() != 0) {
    showHint(tr("The LAN search could not start. Check the network connection and try again."));
    return;
  }
  // The main window stops a running patrol of the live view (its console bar
  // is out of this page's reach) before its automatic add.
  sendToMainWindow(EVENT_AUTO_ADD_DEVICES, 0, 0);
}
