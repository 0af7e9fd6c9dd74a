// MainChannelManageWidget: cameras' address changes through the NVR: the two
// buttons, the address check, the batch (3810) and the answers to 3809 and
// 3810, which update the search table and the search records.
#include <QDebug>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVector>

#include <memory>

#include "ch_modify_all_ip_dlg.h"
#include "ch_modify_ip_dlg.h"
#include "ch_text.h"
#include "core/log_writer.h"
#include "nvrconfig/ch_channel_manage_widget.h"
#include "core/log_categories.h"

namespace {
// The value of the decimal digits that lead text (0 without any).
long leadingNumber(const QString& text) {
  long n = 0;
  for (QChar c : text) {
    if (!c.isDigit() || c.unicode() > '9') break;
    n = n * 10 + (c.unicode() - '0');
    if (n > 100000) break;
  }
  return n;
}
}  // namespace

void MainChannelManageWidget::onModifyIPBtnClicked() {
  QItemSelectionModel* sel = m_SearchDevTableView->selectionModel();
  if (sel == nullptr) return;
  const QModelIndexList rows = sel->selectedRows(0);
  if (rows.isEmpty()) return;
  QString address;
  if (rows.first().row() >= 0)
    if (const QStandardItem* it = m_searchModel->item(rows.first().row(), 0)) address = it->text();
  const QByteArray a = address.toUtf8();
  for (const SearchDevInfo* r : m_searchRecords) {
    if (chField(r->ipAddress) != a) continue;
    const SearchDevInfo copy = *r;
    m_modifyIPDlg->setIpcSearchInfo(&copy, m_device);
    m_modifyIPDlg->show();
    return;
  }
}

void MainChannelManageWidget::onModifyAllIPBtnClicked() {
  for (int r = 0; r < m_searchModel->rowCount(); ++r) {
    const QStandardItem* it = m_searchModel->item(r, 0);
    if (it && it->checkState() == Qt::Checked) {
      m_modifyAllIPDlg->show();
      m_modifyAllIPDlg->setDevice(m_device);
      return;
    }
  }
}

int MainChannelManageWidget::checkIPAvailable(char* out, const char* address) {
  if (out == nullptr || address == nullptr) return -1;
  char buf[256] = {};
  std::strncpy(buf, address, sizeof buf - 1);
  const QString text = QString::fromUtf8(buf);
  const int dot = text.lastIndexOf(QLatin1Char('.'));
  const long last = leadingNumber(text.mid(dot + 1));
  if (last > 255) return -2;
  const QString normal = text.left(dot + 1) + QString::number(last);
  for (int r = 0; r < m_searchModel->rowCount(); ++r) {
    const QStandardItem* it = m_searchModel->item(r, 0);
    if (it && it->text() == normal) return -1;
  }
  for (int r = 0; r < m_AddDevTableWidget->rowCount(); ++r) {
    const QTableWidgetItem* it = m_AddDevTableWidget->item(r, 1);
    if (it && it->text() == normal) return -1;
  }
  chCopyBytes(out, 64, normal.toUtf8().constData(), static_cast<size_t>(normal.toUtf8().size()));
  return 0;
}

void MainChannelManageWidget::batchModifyIP(QString startAddress, QString netmask, QString gateway) {
  if (startAddress.isEmpty() || netmask.isEmpty() || gateway.isEmpty()) return;
  const int dot = startAddress.lastIndexOf(QLatin1Char('.'));
  const QString prefix = startAddress.left(dot + 1);
  const long base = leadingNumber(startAddress.mid(dot + 1));
  QVector<ChannelModifyIPInfo> changes;
  int k = 0;
  for (int r = 0; r < m_searchModel->rowCount(); ++r) {
    const QStandardItem* it = m_searchModel->item(r, 0);
    if (it == nullptr || it->checkState() != Qt::Checked) continue;
    const QByteArray a = it->text().toUtf8();
    const SearchDevInfo* record = nullptr;
    for (const SearchDevInfo* s : m_searchRecords)
      if (chField(s->ipAddress) == a) {
        record = s;
        break;
      }
    if (record == nullptr) continue;
    if (base + k > 255) {
      // No valid address is left for this and the following cameras.
      writeLog(0, "NVRChannelBatchModifyIP: %s gets no address past %s255", a.constData(),
               prefix.toUtf8().constData());
      break;
    }
    ChannelModifyIPInfo c;
    chChangeFromSearch(*record, &c);
    chCopyText(c.netmask, netmask);
    chCopyText(c.gateway, gateway);
    chCopyText(c.newIPAddress, prefix + QString::number(base + k));
    changes.append(c);
    ++k;
  }
  // Nothing left to change: no request.
  if (changes.isEmpty()) return;
  QPointer<MainChannelManageWidget> self(this);
  afterPause([self, changes]() {
    if (self) self->sendBatchModifyIP(changes.constData(), changes.size());
  });
}

int MainChannelManageWidget::sendBatchModifyIP(const ChannelModifyIPInfo* changes, int count, int textLimit) {
  if (changes == nullptr) return -1;
  int result = 0;
  bool anyLeft = false;
  // A batch too long for one request goes as several: the status line names
  // every camera of the whole batch that was not sent or not confirmed, as
  // each part's answer comes.
  auto failures = std::make_shared<BatchFailures>();
  QPointer<MainChannelManageWidget> self(this);
  auto told = [self, failures](const QStringList& cameras, int why) {
    if (cameras.isEmpty()) return;  // a part the NVR confirmed leaves the line as it is
    failures->add(cameras, why);
    self->showAddressFailures(*failures);  // run only while the dialog shows the NVR
  };
  const QList<QByteArray> texts = textLimit > 0 ? chtext::batchModifyIPTexts(changes, count, textLimit)
                                                : chtext::batchModifyIPTexts(changes, count);
  for (const QByteArray& text : texts) {
    const QByteArray shown = chtext::maskPasswords(text);
    qCDebug(lcNvrConfig).noquote() << "NVRChannelBatchModifyIP:" << QString::fromUtf8(shown);
    const int rc = sendAddressPart(m_device, 3810, text, told);
    writeLog(0, "NVRChannelBatchModifyIP is xmlbody=%s", shown.constData());
    if (rc != 0) {
      result = rc;
      failures->add(chtext::changedCameras(text), kNotSent);
    } else {
      anyLeft = true;
    }
  }
  if (anyLeft && m_lblSaveStatus) m_lblSaveStatus->clear();
  showAddressFailures(*failures);
  // The NVR is given a moment to carry it out before the next change.
  startPause(100);
  return result;
}

namespace {
// A change answer's values are taken only when they are addresses.
bool plausibleChange(const chtext::ModifyAnswer& a) { return chtext::isConfirmedChange(a); }
}  // namespace

int MainChannelManageWidget::onModifyIPResponse(ORV_DEV_INFO* device, const char* xml) {
  if (device == nullptr || xml == nullptr) return -1;
  chtext::ModifyAnswer a;
  if (!chtext::parseModifyAnswer(xml, &a)) return -1;
  if (!plausibleChange(a)) return 0;
  for (const SearchDevInfo* r : m_searchRecords) {
    if (chField(r->ipAddress) != a.oldAddress) continue;
    ChannelModifyIPInfo c;
    chChangeFromSearch(*r, &c);
    chCopyText(c.ipAddress, a.oldAddress);
    chCopyText(c.newIPAddress, a.newAddress);
    chCopyText(c.netmask, a.netmask);
    chCopyText(c.gateway, a.gateway);
    updateSearchedCamera(&c);
    break;
  }
  return 0;
}

int MainChannelManageWidget::onBatchModifyIPResponse(int loginHandle, const char* xml) {
  (void)loginHandle;
  for (const chtext::ModifyAnswer& a : chtext::parseBatchModifyAnswer(xml)) {
    if (!plausibleChange(a)) continue;
    for (const SearchDevInfo* r : m_searchRecords) {
      if (chField(r->ipAddress) != a.oldAddress) continue;
      ChannelModifyIPInfo c;
      chChangeFromSearch(*r, &c);
      chCopyText(c.ipAddress, a.oldAddress);
      chCopyText(c.newIPAddress, a.newAddress);
      chCopyText(c.netmask, a.netmask);
      chCopyText(c.gateway, a.gateway);
      updateSearchedCamera(&c);
      break;
    }
  }
  return 0;
}

void MainChannelManageWidget::updateSearchedCamera(const ChannelModifyIPInfo* change) {
  if (change == nullptr) return;
  const QString oldAddress = chFieldText(change->ipAddress);
  for (int r = 0; r < m_searchModel->rowCount(); ++r) {
    QStandardItem* it = m_searchModel->item(r, 0);
    if (it && it->text() == oldAddress) {
      it->setText(chFieldText(change->newIPAddress));
      break;
    }
  }
  for (SearchDevInfo* s : m_searchRecords) {
    if (std::strcmp(s->ipAddress, change->ipAddress) != 0) continue;
    chCopyText(s->ipAddress, chField(change->newIPAddress));
    std::memcpy(s->netmask, change->netmask, sizeof s->netmask);
    std::memcpy(s->gateway, change->gateway, sizeof s->gateway);
    std::memcpy(s->username, change->username, sizeof s->username);
    std::memcpy(s->password, change->password, sizeof s->password);
    s->protocol = change->protocol;
    if (change->protocol == CH_PROTOCOL_RTSP) {
      s->rtspSubResPort = change->rtspSubResPort;
      s->rtspMainResPort = change->rtspMainResPort;
      std::memcpy(s->rtspSubResPath, change->rtspSubResPath, sizeof s->rtspSubResPath);
      std::memcpy(s->rtspMainResPath, change->rtspMainResPath, sizeof s->rtspMainResPath);
    } else {
      s->rtspSubResPort = 0;
      s->rtspMainResPort = 0;
      std::memset(s->rtspSubResPath, 0, sizeof s->rtspSubResPath);
      std::memset(s->rtspMainResPath, 0, sizeof s->rtspMainResPath);
      if (change->protocol == CH_PROTOCOL_ONVIF)
        s->onvifPort = change->onvifPort;
      else
        s->zelPort = change->zelPort;
    }
    break;
  }
}
