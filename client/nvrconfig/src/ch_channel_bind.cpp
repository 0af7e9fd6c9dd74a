// MainChannelManageWidget: binding cameras to channels (3804), deleting
// bindings (3811), editing a channel's camera and its on-screen title, and
// the channel table's check boxes.
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVector>

#include "ch_add_dev_dlg.h"
#include "ch_edit_dev_dlg.h"
#include "ch_text.h"
#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/net_utils.h"
#include "device/remote_cfg_request.h"
#include "devname/edit_channel_name_dlg.h"
#include "nvrconfig/ch_channel_manage_widget.h"

namespace {
bool occupied(const QTableWidget* t, int row) {
  const QTableWidgetItem* it = t->item(row, 1);
  return it && !it->text().isEmpty();
}
QString keyOf(const ORV_DEV_INFO* d) {
  return d ? QString::fromUtf8(d->key, static_cast<int>(strnlen(d->key, sizeof d->key))) : QString();
}
}  // namespace

// ---- adding ----------------------------------------------------------------

void MainChannelManageWidget::onAddDevBtnClicked() { addDevicesToChannels(false, QModelIndex()); }
void MainChannelManageWidget::onAddAllDevBtnClicked() { addDevicesToChannels(true, QModelIndex()); }
void MainChannelManageWidget::onSearchDevTableViewDoubleClicked(const QModelIndex& index) {
  addDevicesToChannels(false, index);
}

int MainChannelManageWidget::addDevicesToChannels(bool all, const QModelIndex& index) {
  if (m_device == nullptr) return -1;
  QTableWidget* t = m_AddDevTableWidget;
  int taken = 0;
  for (int r = 0; r < t->rowCount(); ++r)
    if (occupied(t, r)) ++taken;
  const int freeChannels = m_device->channelCount - taken;
  if (freeChannels <= 0) return -1;
  QList<SearchDevInfo> picked;
  int channels = 0;
  if (index.isValid() && index.row() >= 0 && index.column() >= 0 && index.model()) {
    pickDeviceAtRow(index, false, freeChannels, picked, channels);
  } else {
    pickDevices(all, true, freeChannels, picked, channels);
    if (channels < freeChannels) pickDevices(all, false, freeChannels, picked, channels);
  }
  if (picked.isEmpty()) return -1;
  QVector<ChannelDevInfo> records;
  int next = 0;
  for (int r = 0; r < t->rowCount() && next < picked.size(); ++r) {
    if (occupied(t, r)) continue;
    const SearchDevInfo& s = picked.at(next++);
    ChannelDevInfo c;
    std::memset(&c, 0, sizeof c);
    c.channelId = r;
    c.protocol = s.protocol;
    c.ctrlPort = chSearchCtrlPort(s);
    chCopyText(c.ipAddress, chField(s.ipAddress));
    chCopyText(c.username, chField(s.username));
    chCopyText(c.password, chField(s.password));
    chCopyText(c.osdName, chField(s.osdName));
    c.devSubType = s.devSubType;
    c.feature = s.feature;
    records.append(c);
  }
  if (records.isEmpty()) return -1;
  // Cameras of a binding the NVR did not take may be picked again.
  QStringList addresses;
  for (const SearchDevInfo& p : picked) addresses << QString::fromUtf8(chField(p.ipAddress));
  QPointer<MainChannelManageWidget> self(this);
  auto release = [self, addresses]() {
    if (!self) return;
    for (SearchDevInfo* r : self->m_searchRecords)
      if (r->addState == SEARCH_PICKED && addresses.contains(QString::fromUtf8(chField(r->ipAddress))))
        r->addState = SEARCH_FREE;
  };
  const int rc = sendChannelInfo(records.constData(), records.size(), [release](int result) {
    if (result != 0) release();
  });
  if (rc != 0) release();
  return rc;
}

void MainChannelManageWidget::pickDeviceAtRow(const QModelIndex& index, bool sameSubnetOnly, int freeChannels,
                                              QList<SearchDevInfo>& picked, int& channelsTaken) {
  const QStandardItem* item = m_searchModel->item(index.row(), 0);
  const QString address = item ? item->text() : QString();
  if (address.isEmpty()) return;
  if (sameSubnetOnly && !hasSameIPPrefix(keyOf(m_device), QStringList{address})) return;
  const QByteArray a = address.toUtf8();
  if (isAddressBound(a.constData())) return;
  for (SearchDevInfo* r : m_searchRecords) {
    if (r->addState == SEARCH_PICKED || chField(r->ipAddress) != a) continue;
    const int need = (r->feature & 1) ? 2 : 1;
    if (need == 2 && channelsTaken + 2 > freeChannels) continue;
    r->addState = SEARCH_PICKED;
    channelsTaken += need;
    picked.append(*r);
    return;
  }
}

void MainChannelManageWidget::pickDevices(bool all, bool sameSubnetOnly, int freeChannels,
                                          QList<SearchDevInfo>& picked, int& channelsTaken) {
  for (int r = 0; r < m_searchModel->rowCount() && channelsTaken < freeChannels; ++r) {
    const QStandardItem* item = m_searchModel->item(r, 0);
    if (!all && (item == nullptr || item->checkState() != Qt::Checked)) continue;
    pickDeviceAtRow(m_searchModel->index(r, 0), sameSubnetOnly, freeChannels, picked, channelsTaken);
  }
}

int MainChannelManageWidget::sendChannelInfo(const ChannelDevInfo* records, int count,
                                             std::function<void(int)> done) {
  if (records == nullptr) return -1;
  return sendAndWatch(3804, chtext::channelInfoTexts(records, count), std::move(done));
}

bool MainChannelManageWidget::isChannelDeviceAdded(const ChannelDevInfo* record) {
  if (record == nullptr) return false;
  const QString ip = chFieldText(record->ipAddress);
  const QString domain = chFieldText(record->rtspDomain);
  for (int r = 0; r < m_AddDevTableWidget->rowCount(); ++r) {
    const QTableWidgetItem* p = m_AddDevTableWidget->item(r, 2);
    if (p == nullptr || chtext::protocolCode(p->text()) != record->protocol) continue;
    const QTableWidgetItem* a = m_AddDevTableWidget->item(r, 1);
    if (a == nullptr) continue;
    if (!ip.isEmpty() && a->text() == ip) return true;
    if (!domain.isEmpty() && a->text() == domain) return true;
  }
  return false;
}

void MainChannelManageWidget::onAddDevTableWidgetDoubleClicked(const QModelIndex& index) {
  if (!index.isValid() || index.row() < 0) return;
  const int row = index.row();
  const QTableWidgetItem* a = m_AddDevTableWidget->item(row, 1);
  if (a == nullptr) return;
  if (!a->text().isEmpty()) {
    // An occupied channel: its camera's login and protocol.
    ChannelDevInfo* rec = channelRecord(row);
    if (rec == nullptr || m_device == nullptr) return;
    SearchDevInfo s;
    std::memset(&s, 0, sizeof s);
    s.protocol = rec->protocol;
    if (rec->protocol == 0) {
      s.zelPort = rec->ctrlPort;
    } else if (rec->protocol == 1) {
      s.onvifPort = rec->ctrlPort;
    } else {
      chCopyText(s.rtspDomain, chField(rec->rtspDomain));
      s.rtspMainResPort = rec->rtspMainResPort;
      chCopyText(s.rtspMainResPath, chField(rec->rtspMainResPath));
      s.rtspSubResPort = rec->rtspSubResPort;
      chCopyText(s.rtspSubResPath, chField(rec->rtspSubResPath));
    }
    chCopyText(s.ipAddress, chField(rec->ipAddress));
    chCopyText(s.username, chField(rec->username));
    chCopyText(s.password, chField(rec->password));
    m_editDevDlg->setChannelDevice(&s, m_device, row);
    m_editDevDlg->show();
    return;
  }
  if (m_device == nullptr) return;
  m_addDevDlg->setTargetChannel(row, m_device->capRtspAdd);
  m_addDevDlg->show();
}

void MainChannelManageWidget::AddWidgetHeaderCheckBoxStateChanged(int state) {
  const Qt::CheckState s = state == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
  for (int r = 0; r < m_AddDevTableWidget->rowCount(); ++r)
    if (QTableWidgetItem* it = m_AddDevTableWidget->item(r, 0)) it->setCheckState(s);
}

void MainChannelManageWidget::AddWidgetTableItemClicked(QTableWidgetItem* item) {
  if (item == nullptr || item->tableWidget() == nullptr || item->column() != 0 || !m_channelHeaderCheckBox) return;
  bool anyUnchecked = false;
  // Rows the channel list has not filled yet carry no check box and count for nothing.
  for (int r = 0; r < m_AddDevTableWidget->rowCount() && !anyUnchecked; ++r) {
    const QTableWidgetItem* it = m_AddDevTableWidget->item(r, 0);
    anyUnchecked = it && it->checkState() == Qt::Unchecked;
  }
  if (!anyUnchecked) {
    m_channelHeaderCheckBox->setChecked(true);
  } else {
    const bool blocked = m_channelHeaderCheckBox->blockSignals(true);
    m_channelHeaderCheckBox->setChecked(false);
    m_channelHeaderCheckBox->blockSignals(blocked);
  }
}

// ---- deleting ----------------------------------------------------------------

int MainChannelManageWidget::sendDeleteChannels(const int* channelIds, int count, std::function<void(int)> done) {
  if (channelIds == nullptr) return -1;
  return sendAndWatch(3811, chtext::deleteChannelTexts(channelIds, count), std::move(done));
}

int MainChannelManageWidget::channelIdAt(int row) const {
  const ChannelDevInfo* rec = channelRecord(row);
  return rec ? rec->channelId : -1;
}

void MainChannelManageWidget::stopChannelPreview(int channelId) {
  if (channelId < 0 || m_device == nullptr || m_videoGrid == nullptr) return;
  ORV_DEV_INFO* channel = nullptr;
  if (DeviceRegistry* reg = registry())
    reg->getDevInfo(QStringLiteral("%1-CH-%2").arg(keyOf(m_device)).arg(channelId), &channel);
  m_videoGrid->stopDevicePreview(channel);
}

void MainChannelManageWidget::onDelBtnClicked() {
  if (m_videoGrid == nullptr) return;
  auto* button = qobject_cast<QPushButton*>(sender());
  if (button == nullptr) return;
  // The cell under the button's top left corner.
  const QModelIndex at =
      m_AddDevTableWidget->indexAt(button->mapTo(m_AddDevTableWidget->viewport(), QPoint(0, 0)));
  if (!at.isValid() || at.column() != 5 || m_AddDevTableWidget->cellWidget(at.row(), 5) == nullptr) return;
  const int row = at.row();
  const QTableWidgetItem* a = m_AddDevTableWidget->item(row, 1);
  if (a == nullptr || a->text().isEmpty()) return;
  const QString address = a->text();
  // The camera goes back to the search table once the NVR took the deletion.
  // The channel is known now: the table may be refilled before the answer.
  const int channelId = channelIdAt(row);
  QPointer<MainChannelManageWidget> self(this);
  afterPause([self, row, address, channelId]() {
    if (!self) return;
    if (self->sendDeleteChannels(&row, 1, [self, address, channelId](int result) {
          if (!self || result != 0) return;
          self->restoreSearchedDevice(address);
          self->stopChannelPreview(channelId);
        }) != 0)
      return;
    // The NVR is given a moment to carry it out before the next one.
    self->startPause(500);
  });
}

void MainChannelManageWidget::onDelDevBtnClicked() {
  if (m_videoGrid == nullptr) return;
  QVector<int> rows;
  QVector<int> channelIds;  // as listed now: the table may be refilled before the answer
  QStringList addresses;
  for (int r = 0; r < m_AddDevTableWidget->rowCount(); ++r) {
    const QTableWidgetItem* check = m_AddDevTableWidget->item(r, 0);
    if (!occupied(m_AddDevTableWidget, r) || check == nullptr || check->checkState() != Qt::Checked) continue;
    rows.append(r);
    channelIds.append(channelIdAt(r));
    addresses.append(m_AddDevTableWidget->item(r, 1)->text());
  }
  QPointer<MainChannelManageWidget> self(this);
  afterPause([self, rows, channelIds, addresses]() {
    if (!self) return;
    static const int none = 0;
    self->sendDeleteChannels(rows.isEmpty() ? &none : rows.constData(), rows.size(),
                             [self, channelIds, addresses](int result) {
                               if (!self || result != 0) return;
                               for (int i = 0; i < channelIds.size(); ++i) {
                                 self->restoreSearchedDevice(addresses.at(i));
                                 self->stopChannelPreview(channelIds.at(i));
                               }
                             });
  });
}

void MainChannelManageWidget::restoreSearchedDevice(QString address) {
  const QByteArray a = address.toUtf8();
  int row = -1;
  if (findSearchRow(a.constData(), &row)) return;
  for (SearchDevInfo* r : m_searchRecords) {
    if (chField(r->ipAddress) != a) continue;
    appendSearchRow(*r);
    r->addState = SEARCH_RESTORED;
    break;
  }
  sortSearchByAddress(Qt::AscendingOrder);
  m_addressSortOrder = 2;
}

// ---- editing -----------------------------------------------------------------

QList<int> MainChannelManageWidget::selectedChannelRows() const {
  QList<int> rows;
  if (QItemSelectionModel* sel = m_AddDevTableWidget->selectionModel())
    for (const QModelIndex& i : sel->selectedRows(0)) rows.append(i.row());
  return rows;
}

bool MainChannelManageWidget::channelHolds(const ORV_DEV_INFO* nvr, int row, const QByteArray& address) const {
  if (nvr == nullptr || m_device == nullptr || address.isEmpty()) return false;
  if (nvr != m_device && AnswerRouter::deviceKey(nvr) != AnswerRouter::deviceKey(m_device)) return false;
  const ChannelDevInfo* rec = channelRecord(row);
  return rec != nullptr && chField(rec->ipAddress) == address;
}

void MainChannelManageWidget::onEditDevBtnClicked() {
  const QList<int> rows = selectedChannelRows();
  if (rows.isEmpty() || rows.first() < 0) return;
  const int row = rows.first();
  if (!occupied(m_AddDevTableWidget, row) || channelRecord(row) == nullptr) return;
  onAddDevTableWidgetDoubleClicked(m_AddDevTableWidget->model()->index(row, 1));
}

void MainChannelManageWidget::onEditChannelBtnClicked() {
  const QList<int> rows = selectedChannelRows();
  if (rows.isEmpty() || rows.first() < 0) return;
  const int row = rows.first();
  if (!occupied(m_AddDevTableWidget, row) || m_device == nullptr) return;
  m_editChannelNameDlg->setDevice(m_device, row);
  m_editChannelNameDlg->show();
}
