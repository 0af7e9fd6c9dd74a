// Editing, deleting and factory-restoring devices, and the entry to batch
// maintenance.
#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>

#include <cstring>
#include <memory>
#include <vector>

#include "core/device_registry.h"
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "device/lan_search.h"
#include "devicemanage/batch_maintenance_hook.h"
#include "devicemanage/device_manage_prompts.h"
#include "devicemanage/device_manage_widget.h"
#include "devicemanage/edit_client_dev_dlg.h"
#include "dm_internal.h"
#include "function/client_types.h"

using namespace devmanage;

void DeviceManageWidget::onEditDevBtnClicked() {
  const QModelIndexList selected = m_AddDevTableView->selectionModel()->selectedRows(0);
  if (selected.isEmpty()) return;
  const int openedRow = selected.first().row();
  QStandardItem* keyItem = selected.first().isValid() ? m_addedModel->item(openedRow, 1) : nullptr;
  const QString key = keyItem ? keyItem->text() : QString();
  // The row's device ID as shown (two rows may show one address).
  const QString shownId = m_addedModel->item(openedRow, 2) ? m_addedModel->item(openedRow, 2)->text() : QString();
  DeviceRegistry* reg = registry();
  DevInfoPtr dev = reg && !key.isEmpty() ? reg->devInfo(key) : nullptr;
  if (!dev) return;
  auto copy = std::make_unique<ORV_DEV_INFO>();
  DeviceRegistry::initDevInfo(copy.get());
  fitText(copy->key, fieldBytes(dev->key));
  fitText(copy->devId, fieldBytes(dev->devId));
  fitText(copy->devName, fieldBytes(dev->devName));
  fitText(copy->groupName, fieldBytes(dev->groupName));
  fitText(copy->user, fieldBytes(dev->user));
  fitText(copy->password, fieldBytes(dev->password));
  copy->type = dev->type;
  copy->channelNo = dev->channelNo;
  copy->channelCount = dev->channelCount;
  copy->loginHandle = dev->loginHandle;
  copy->devPort = dev->devPort;
  copy->rtspPort = dev->rtspPort;
  copy->feature = dev->feature;
  copy->devSubType = dev->devSubType;
  copy->lastHeartTime = dev->lastHeartTime;
  copy->FunctionLimt = dev->FunctionLimt;
  copy->dbId = dev->dbId;
  auto* dlg = new EditClientDevDlg(this);
  dlg->setDevInfo(copy.get());
  const int rc = dlg->exec();
  delete dlg;
  if (rc != QDialog::Accepted) return;
  // The table may have changed while the dialog was open (rows added, sorted
  // or removed): the device's row is found again by what it showed.
  int row = -1;
  for (int r = 0; r < m_addedModel->rowCount() && row < 0; ++r) {
    const QStandardItem* ip = m_addedModel->item(r, 1);
    const QStandardItem* id = m_addedModel->item(r, 2);
    if (ip && ip->text() == key && (id ? id->text() : QString()) == shownId) row = r;
  }
  // A row that went meanwhile shows nothing; the database took the change
  // all the same and the main window hears of it.
  if (row >= 0) {
    if (QStandardItem* name = m_addedModel->item(row, 0)) {
      name->setText(fieldText(copy->devName));
      name->setData(addressSortKey(fieldText(copy->devName)), Qt::UserRole);
    }
    if (QStandardItem* ip = m_addedModel->item(row, 1)) {
      const QString shown = copy->addressChanged ? fieldText(copy->newAddress) : fieldText(copy->key);
      ip->setText(shown);
      ip->setData(addressSortKey(shown), Qt::UserRole);
    }
    if (QStandardItem* proto = m_addedModel->item(row, 4)) {
      const QString text = (copy->type == 4 || copy->type == 8) ? QStringLiteral("ONVIF") : QStringLiteral("ZEL");
      proto->setText(text);
      proto->setData(text, Qt::UserRole);
    }
  }
  sendToMainWindow(EVENT_DEVICES_CHANGED, reinterpret_cast<qint64>(copy.get()), 1);
}

void DeviceManageWidget::onDelDevBtnClicked() {
  int checked = 0;
  for (int r = 0; r < m_addedModel->rowCount(); ++r)
    if (QStandardItem* item = m_addedModel->item(r, 0); item && item->checkState() == Qt::Checked) ++checked;
  if (checked == 0) return;
  // Deleting is asked first, as the device tree asks.
  if (!deviceManagePrompts()->confirm(this, tr("Hint"),
                                      tr("Are you sure to delete the selected devices?")))
    return;
  std::vector<DbDevInfo> rows(static_cast<size_t>(checked));
  std::memset(rows.data(), 0, sizeof(DbDevInfo) * rows.size());
  std::unique_ptr<ORV_DEV_INFO[]> records(new ORV_DEV_INFO[static_cast<size_t>(checked)]);
  DeviceRegistry* reg = registry();
  int k = 0;
  for (int r = 0; r < m_addedModel->rowCount() && k < checked; ++r) {
    QStandardItem* item = m_addedModel->item(r, 0);
    if (!item || item->checkState() != Qt::Checked) continue;
    const QString key = m_addedModel->item(r, 1) ? m_addedModel->item(r, 1)->text() : QString();
    QByteArray id = m_addedModel->item(r, 2) ? m_addedModel->item(r, 2)->text().toUtf8() : QByteArray();
    if (id.isEmpty() && reg) {
      if (DevInfoPtr dev = reg->devInfo(key)) id = fieldBytes(dev->devId);
    }
    if (id.isEmpty()) continue;
    ORV_DEV_INFO* rec = &records[static_cast<size_t>(k)];
    DeviceRegistry::initDevInfo(rec);
    fitText(rec->key, key.toUtf8());
    fitText(rec->devId, id);
    fitText(rows[static_cast<size_t>(k)].key, key.toUtf8());
    fitText(rows[static_cast<size_t>(k)].devId, id);
    ++k;
  }
  if (cms_db_delDevices(g_localUserName, rows.data(), k) == 0) {
    // The rows go first: the main window's word back then finds nothing left.
    removeDevRow(records.get(), k);
    if (k > 0) sendToMainWindow(EVENT_DEVICES_REMOVED, reinterpret_cast<qint64>(records.get()), k);
    m_addedAllChk->setCheckState(Qt::Unchecked);
  } else {
    showHint(tr("Delete device failure"));
  }
  // Every search table fetches the results again: a deleted device gets its
  // search row back.
  for (int i = 0; i < lan::searchCount(); ++i) emit ModuleSignalCtrl::getInstance()->signalSDKSearchDeviceCallback(i);
}

void DeviceManageWidget::onRestoreBtnClicked() {
  QList<CheckedSearchDev> checked;
  getCheckedSearchDevs(&checked);
  if (checked.isEmpty()) return;
  QList<CheckedSearchDev> targets;
  for (const CheckedSearchDev& c : checked)
    if (!isOnvifModel(searchText(c.dev->info.model))) targets.append(c);
  if (targets.isEmpty()) {
    deviceManagePrompts()->critical(this, tr("Error"), tr("ONVIF devices do not support restoring factory settings"));
    return;
  }
  // A factory restore wipes the device's settings: asked first.
  if (!deviceManagePrompts()->confirm(
          this, tr("Hint"),
          tr("Are you sure to restore the factory settings of the selected devices? They restart.")))
    return;
  int failed = 0;
  for (const CheckedSearchDev& c : targets)
    if (lan::restoreSearchedDevice(c.dev->searchIndex, &c.dev->info) != 0) ++failed;
  // Every result counts, not only the last one.
  if (failed == 0)
    deviceManagePrompts()->notice(this, tr("Hint"), tr("Restore success"));
  else
    deviceManagePrompts()->notice(this, tr("Hint"),
                                  tr("Restore failed on %1 of %2 devices").arg(failed).arg(targets.size()));
}

void DeviceManageWidget::onBatchUpgradeBtnClicked() {
  if (!m_batchDlg) return;
  int w = getCursorScreenWidth() * 3 / 5;
  int h = getCursorScreenHeight() * 3 / 4;
  if (getCursorScreenWidth() >= 2560) {
    w = 1700;
    h = 1200;
  }
  m_batchDlg->setFixedSize(w, h);
  if (batchMaintenanceHook().prepareForOpen) batchMaintenanceHook().prepareForOpen(m_batchDlg);
  m_batchDlg->exec();
}
