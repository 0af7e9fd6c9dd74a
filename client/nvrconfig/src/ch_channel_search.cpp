// MainChannelManageWidget: the camera search through the NVR (3801 / 3802),
// the merge of its answers, the end of a search, the search table's rows,
// sorting and check boxes.
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include "ch_text.h"
#include "core/text_utils.h"
#include "device/remote_cfg_request.h"
#include "nvrconfig/ch_channel_manage_widget.h"
#include "nvrconfig/nvr_limits.h"
#include "nvrconfig/nvr_page_guard.h"

void MainChannelManageWidget::onSearchDevBtnClicked() {
  m_searchModel->removeRows(0, m_searchModel->rowCount());
  qDeleteAll(m_searchRecords);
  m_searchRecords.clear();
  m_addressSortOrder = 1;
  m_columnSortOrder = 1;
  // A receive check of an earlier search would end this one early.
  m_searchFinishTimer->stop();
  // An earlier search's outcome is no word on this one.
  m_search.clear();
  if (m_lblSaveStatus) m_lblSaveStatus->clear();
  m_searchTimer->start(10000);
  setActionControlsEnabled(false);
  if (m_device) {
    m_searchRecordCount = 0;
    // The cameras come in answers of their own; the answer to the request
    // tells whether the NVR searches at all.
    ORV_DEV_INFO* nvr = m_device;
    QPointer<MainChannelManageWidget> self(this);
    m_search.send(nvr, nvrGet(3801), [self, nvr](const RequestOutcome& o) {
      if (!self || nvr != self->m_device || o.taken()) return;
      self->onSearchFailed(o.sent ? nvrResultOf(o) : kNotSent);
    });
  }
}

void MainChannelManageWidget::onSearchFailed(int result) {
  // Refused or not sent: no camera is coming, the search ends now.
  if (!nvrUnanswered(result) && (m_searchTimer->isActive() || m_searchFinishTimer->isActive())) {
    m_searchTimer->stop();
    m_searchFinishTimer->stop();
    fillSearchTable();
    setActionControlsEnabled(true);
  }
  if (!m_lblSaveStatus) return;
  m_lblSaveStatus->setText(tr("The NVR did not search for cameras.") + QLatin1Char(' ') + resultReason(result));
}

void MainChannelManageWidget::OnDevSearchTimer() {
  m_searchTimer->stop();
  m_searchFinishTimer->start(3000);
}

void MainChannelManageWidget::OnCheckDevSearchRecvFinshTimer() {
  const int n = m_searchRecords.size();
  if (n > m_searchRecordCount) {
    m_searchRecordCount = n;
    return;
  }
  m_searchFinishTimer->stop();
  fillSearchTable();
  if (m_device) {
    RemoteCfgRequest::getInstance()->getConfig(m_device, 3802, nullptr, -1);
    m_searchTimer->stop();
    m_searchFinishTimer->stop();
  }
  setActionControlsEnabled(true);
}

int MainChannelManageWidget::onSearchDevResponse(int loginHandle, const char* xml) {
  (void)loginHandle;
  SearchDevInfo found;
  const int parsed = chtext::parseSearchAnswer(xml, &found);
  if (parsed < 0) return -1;
  if (parsed == 0) return 0;
  for (SearchDevInfo* r : m_searchRecords) {
    if (std::strcmp(r->ipAddress, found.ipAddress) != 0) continue;
    if (found.protocol == 1) return -1;
    // The maker's own answer wins over an ONVIF one for the same address.
    r->protocol = 0;
    r->zelPort = found.zelPort;
    std::memcpy(r->serialNumber, found.serialNumber, sizeof r->serialNumber);
    std::memcpy(r->password, found.password, sizeof r->password);
    std::memcpy(r->macAddress, found.macAddress, sizeof r->macAddress);
    std::memcpy(r->netmask, found.netmask, sizeof r->netmask);
    std::memcpy(r->gateway, found.gateway, sizeof r->gateway);
    std::memcpy(r->dns1, found.dns1, sizeof r->dns1);
    std::memcpy(r->dns2, found.dns2, sizeof r->dns2);
    std::memcpy(r->osdName, found.osdName, sizeof r->osdName);
    std::memcpy(r->ipcVer, found.ipcVer, sizeof r->ipcVer);
    r->devSubType = found.devSubType;
    r->feature = found.feature;
    updateSearchTableRow(r->ipAddress, r->osdName, r->ipcVer);
    return 0;
  }
  // A search lists at most so many cameras: an NVR that names ever more
  // never grows the list (nor keeps the search going) without end.
  if (m_searchRecords.size() >= kNvrMaxSearchRecords) return -1;
  auto* copy = new SearchDevInfo(found);
  copy->addState = SEARCH_FREE;
  m_searchRecords.append(copy);
  return isAddressBound(found.ipAddress) ? -1 : 0;
}

bool MainChannelManageWidget::updateSearchTableRow(const char* ipAddress, const char* osdName, const char* ipcVer) {
  int row = -1;
  if (!findSearchRow(ipAddress, &row)) return false;
  m_searchModel->item(row, 1)->setText(QStringLiteral("ZEL"));
  m_searchModel->item(row, 2)->setText(fromGb2312(osdName));
  m_searchModel->item(row, 3)->setText(QString::fromUtf8(ipcVer));
  return true;
}

void MainChannelManageWidget::appendSearchRow(const SearchDevInfo& r) {
  auto item = [](const QString& text, const QVariant& sort) {
    auto* it = new QStandardItem(text);
    it->setTextAlignment(Qt::AlignCenter);
    it->setData(sort, Qt::UserRole);
    return it;
  };
  const QString address = chFieldText(r.ipAddress);
  QStandardItem* a = item(address, QVariant::fromValue<qulonglong>(chtext::addressSortValue(address)));
  a->setCheckable(true);
  a->setCheckState(Qt::Unchecked);
  const QString protocol = r.protocol == 0 ? QStringLiteral("ZEL") : QStringLiteral("ONVIF");
  const QString name = fromGb2312(r.osdName);
  const QString version = chFieldText(r.ipcVer);
  m_searchModel->appendRow({a, item(protocol, protocol), item(name, name), item(version, version)});
}

void MainChannelManageWidget::sortSearchByAddress(Qt::SortOrder order) {
  m_searchModel->setSortRole(Qt::UserRole);
  m_searchHeader->setSortIndicatorShown(true);
  m_searchModel->sort(0, order);
  m_searchHeader->setSortIndicator(0, order);
}

void MainChannelManageWidget::fillSearchTable() {
  for (const SearchDevInfo* r : m_searchRecords) {
    if (isAddressBound(r->ipAddress)) continue;
    appendSearchRow(*r);
  }
  sortSearchByAddress(m_addressSortOrder == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
  m_addressSortOrder = m_addressSortOrder == 1 ? 2 : 1;
}

void MainChannelManageWidget::onSearchDevTableViewSort(int index) {
  m_searchModel->setSortRole(Qt::UserRole);
  if (index == 0) {
    sortSearchByAddress(m_addressSortOrder == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_addressSortOrder = m_addressSortOrder == 1 ? 2 : 1;
  } else if (index >= 1 && index <= 3) {
    m_searchHeader->setSortIndicatorShown(false);
    m_searchModel->sort(index, m_columnSortOrder == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_columnSortOrder = m_columnSortOrder == 1 ? 2 : 1;
  }
}

void MainChannelManageWidget::SearchViewHeaderCheckBoxStateChanged(int state) {
  const Qt::CheckState s = state == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
  for (int r = 0; r < m_searchModel->rowCount(); ++r)
    if (QStandardItem* it = m_searchModel->item(r, 0)) it->setCheckState(s);
}

void MainChannelManageWidget::SearchViewTableItemClicked(const QModelIndex& index) {
  if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.model() == nullptr) return;
  m_SearchDevTableView->selectRow(index.row());
  if (index.column() != 0) return;
  bool anyUnchecked = false;
  for (int r = 0; r < m_searchModel->rowCount() && !anyUnchecked; ++r) {
    const QStandardItem* it = m_searchModel->item(r, 0);
    anyUnchecked = it && it->checkState() == Qt::Unchecked;
  }
  if (!anyUnchecked) {
    m_searchHeaderCheckBox->setChecked(true);
  } else {
    const bool blocked = m_searchHeaderCheckBox->blockSignals(true);
    m_searchHeaderCheckBox->setChecked(false);
    m_searchHeaderCheckBox->blockSignals(blocked);
  }
}
