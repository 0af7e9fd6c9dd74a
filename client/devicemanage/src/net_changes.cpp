// Network changes of searched devices: a new address for one device or for
// several, DHCP off, Full Netcom on and off, and the periodic request for
// free addresses while the page searches.
#include <QStandardItemModel>
#include <QTimer>

#include <cstring>
#include <memory>

#include "device/lan_search.h"
#include "devicemanage/device_manage_prompts.h"
#include "devicemanage/device_manage_widget.h"
#include "devicemanage/modify_all_ip_dlg.h"
#include "devicemanage/modify_net_info_dlg.h"
#include "dm_internal.h"
#include "function/kalmora_client_function.h"

using namespace devmanage;

void DeviceManageWidget::onModifyIPBtnClicked() {
  QList<CheckedSearchDev> checked;
  getCheckedSearchDevs(&checked);
  if (checked.isEmpty()) return;
  pauseSearch();
  if (checked.size() == 1) {
    const CheckedSearchDev& c = checked.first();
    if (isOnvifModel(searchText(c.dev->info.model))) {
      deviceManagePrompts()->critical(this, tr("Error"), tr("ONVIF devices do not support modifying IP addresses"));
    } else {
      ORV_SEARCH_DEV_INFO buffer = c.dev->info;
      auto* dlg = new ModifyNetInfoDlg(this);
      dlg->setDeviceInfo(&buffer, c.dev->searchIndex);
      const int rc = dlg->exec();
      delete dlg;
      if (rc == QDialog::Accepted) {
        // Search reports that came while the dialog was open may have added,
        // sorted or removed rows: the device's row is found again by its
        // record (a row that went meanwhile has nothing left to show).
        for (int r = 0; r < m_searchModel->rowCount(); ++r) {
          SearchedDeviceInfo* record = searchRecordAt(r);
          if (record != c.dev || std::strncmp(record->info.deviceId, buffer.deviceId, sizeof buffer.deviceId) != 0)
            continue;
          record->info = buffer;
          showSearchedAddress(m_searchModel->item(r, 0), buffer);
          break;
        }
      }
    }
  } else {
    QList<SearchedDeviceInfo> devices;
    for (const CheckedSearchDev& c : checked)
      if (!isOnvifModel(searchText(c.dev->info.model))) devices.append(*c.dev);
    if (devices.isEmpty())
      deviceManagePrompts()->critical(this, tr("Error"), tr("ONVIF devices do not support modifying IP addresses"));
    else
      openIPDialogs(devices);
  }
  resumeSearch();
}

void DeviceManageWidget::onModifyAllIPBtnClicked() {
  QList<CheckedSearchDev> checked;
  getCheckedSearchDevs(&checked);
  if (checked.isEmpty()) return;
  QList<SearchedDeviceInfo> devices;
  for (const CheckedSearchDev& c : checked) devices.append(*c.dev);
  openIPDialogs(devices);
}

void DeviceManageWidget::openIPDialogs(const QList<SearchedDeviceInfo>& devices) {
  auto* dlg = new ModifyAllIPDlg(this);
  connect(dlg, &ModifyAllIPDlg::signalModifyIPCompleted, this, &DeviceManageWidget::slotModifyIPCompleted);
  dlg->setModifyDevices(devices);
  const int rc = dlg->exec();
  // The devices that confirmed their new address show it, also when the run
  // was cancelled part-way; the others keep what they showed.
  applyModifiedSearchedDevices(dlg->changedDevices());
  if (rc == QDialog::Accepted) {
    const QStringList kept = dlg->keptDevices();
    if (!kept.isEmpty())
      deviceManagePrompts()->tellYes(tr("These devices kept their address: %1").arg(kept.join(QStringLiteral(", "))));
  }
  // The dialog's worker has ended when exec() returned (see ModifyAllIPDlg).
  delete dlg;
}

void DeviceManageWidget::applyModifiedSearchedDevices(QList<SearchedDeviceInfo> devices) {
  for (const SearchedDeviceInfo& d : devices) {
    const QString id = searchText(d.info.deviceId);
    for (int r = 0; r < m_searchModel->rowCount(); ++r) {
      QStandardItem* sn = m_searchModel->item(r, 3);
      if (!sn || sn->text() != id) continue;
      SearchedDeviceInfo* stored = searchRecordAt(r);
      if (!stored) continue;
      stored->info = d.info;
      showSearchedAddress(m_searchModel->item(r, 0), d.info);
      break;
    }
  }
  m_searchModel->setSortRole(Qt::UserRole);
}

void DeviceManageWidget::slotModifyIPCompleted(int finishCnt, int totalCnt) {
  if (finishCnt < totalCnt)
    deviceManagePrompts()->tellYes(tr("Insufficient available IP addresses, some devices have not been modified!"));
}

void DeviceManageWidget::onOpenAllNetBtnClicked() { setFullNetcom(true); }
void DeviceManageWidget::onCloseAllNetBtnClicked() { setFullNetcom(false); }
void DeviceManageWidget::slotCloseDHCPBtnClicked() { closeDHCP(); }

namespace {
// A searched device as a notice names it: its ID and the address it answers on.
QString refusedName(const ORV_SEARCH_DEV_INFO& info) {
  return QStringLiteral("%1 (%2)").arg(searchText(info.deviceId), searchText(info.ip));
}
}  // namespace

void DeviceManageWidget::setFullNetcom(bool open) {
  QList<CheckedSearchDev> checked;
  getCheckedSearchDevs(&checked);
  if (checked.isEmpty()) return;
  pauseSearch();
  QStringList refused;
  for (const CheckedSearchDev& c : checked) {
    ORV_SEARCH_DEV_INFO& info = c.dev->info;
    if (isFullNetcomExcludedModel(searchBytes(info.model)) || info.fullNetcomSupport != kFullNetcomSupported) continue;
    if ((info.fullNetcomOn != 0) == open) continue;
    const int before = info.fullNetcomOn;
    info.fullNetcomOn = open ? 1 : 0;
    if (lan::modifyNetParam(c.dev->searchIndex, &info) == 0) {
      if (QStandardItem* cellItem = m_searchModel->item(c.row, 6)) {
        const QString text = open ? tr("Open") : tr("Close");
        cellItem->setText(text);
        cellItem->setData(text, Qt::UserRole);
      }
    } else {
      info.fullNetcomOn = before;  // the device kept its state
      refused << refusedName(info);
    }
  }
  resumeSearch();
  m_searchModel->setSortRole(Qt::UserRole);
  // The cells of the devices that refused stay as they were; the user hears which ones.
  if (!refused.isEmpty())
    deviceManagePrompts()->tellYes((open ? tr("These devices did not open Full Netcom: %1")
                                         : tr("These devices did not close Full Netcom: %1"))
                                       .arg(refused.join(QStringLiteral(", "))));
}

void DeviceManageWidget::closeDHCP() {
  QList<CheckedSearchDev> checked;
  getCheckedSearchDevs(&checked);
  if (checked.isEmpty()) return;
  pauseSearch();
  QStringList refused;
  for (const CheckedSearchDev& c : checked) {
    ORV_SEARCH_DEV_INFO& info = c.dev->info;
    if (info.dhcp == 0) continue;
    info.dhcp = 0;
    if (lan::modifyNetParam(c.dev->searchIndex, &info) == 0) {
      if (QStandardItem* cellItem = m_searchModel->item(c.row, 5)) {
        cellItem->setText(tr("Close"));
        cellItem->setData(tr("Close"), Qt::UserRole);
      }
    } else {
      info.dhcp = 1;  // the device still takes its address by DHCP
      refused << refusedName(info);
    }
  }
  resumeSearch();
  m_searchModel->setSortRole(Qt::UserRole);
  if (!refused.isEmpty())
    deviceManagePrompts()->tellYes(tr("These devices did not close DHCP: %1").arg(refused.join(QStringLiteral(", "))));
}

void DeviceManageWidget::slotGetFreeIPTimeout() {
  if (g_clientFunction) {
    const int n = 2 * m_searchModel->rowCount();
    if (n != 0) g_clientFunction->requestFreeIPList(n);
  }
  m_freeIPTimer->start(5000);
}
