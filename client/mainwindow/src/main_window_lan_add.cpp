// Automatic adding of LAN devices: the search, the records made from its
// answers, the group choice, the add and the database rows.
//
// Choices of this build:
//  - the found devices get the default device login of the device layer, a
//    setting (defaultDeviceUser / defaultDevicePassword, with the historical
//    defaults), never a password written into the code here;
//  - devices of other segments and answers that share an address are offered
//    to the automatic address change (CAutoModifyIPDlg); a device that still
//    shares an address with another one after it (the question declined, the
//    dialog closed, no free address) is not added: the second of two answers
//    with one address would take over the first one's record and
//    credentials. The skipped ones are logged;
//  - the exact model texts of the decoders (types 6 and 7) come from the
//    environment (KALMORA_DECODER_MODEL, KALMORA_MULTI_DECODER_MODEL); unset,
//    no answer is taken for a decoder.
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <set>

#include "core/dev_info_row.h"
#include "core/globals.h"
#include "core/net_utils.h"
#include "device/device_host.h"
#include "devicemanage/auto_modify_ip_dlg.h"
#include "hub_util.h"
#include "main_window_factories.h"
#include "mainwindow/main_window.h"
#include "ostradb/cms_db.h"
#include "core/log_categories.h"

using mw::factories;

namespace {

int kindFromModel(const QString& model) {
  const QString decoder = qEnvironmentVariable("KALMORA_DECODER_MODEL");
  const QString multiDecoder = qEnvironmentVariable("KALMORA_MULTI_DECODER_MODEL");
  if (model.startsWith(QLatin1String("DVS"))) return DEV_KIND_VIDEO_SERVER;
  if (!decoder.isEmpty() && model == decoder) return DEV_KIND_DECODER;
  if (!multiDecoder.isEmpty() && model == multiDecoder) return DEV_KIND_MULTI_DECODER;
  if (model.startsWith(QLatin1String("NVR"))) return DEV_KIND_LOCAL_NVR;
  if (model == QLatin1String("ONVIF_IPNC")) return DEV_KIND_ONVIF;
  return DEV_KIND_LOCAL;
}

template <size_t N>
QString cText(const char (&field)[N]) {
  return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

// Counts down the search's ten seconds; false when the user closed it.
bool defaultSearchWait(QWidget* parent) {
  QProgressDialog dlg(parent);
  dlg.setWindowTitle(QObject::tr("Kalmora"));
  dlg.setRange(0, 10);
  dlg.setAutoClose(false);
  dlg.setAutoReset(false);
  dlg.setMinimumDuration(0);
  int left = 10;
  auto label = [&left]() {
    return QObject::tr("Searching devices, please wait.....") + QStringLiteral(" %1").arg(left);
  };
  dlg.setLabelText(label());
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &dlg, [&]() {
    --left;
    dlg.setValue(10 - left);
    dlg.setLabelText(label());
    if (left <= 0) dlg.accept();
  });
  tick.start(1000);
  return dlg.exec() == QDialog::Accepted && !dlg.wasCanceled();
}

bool defaultYesNo(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QObject::tr("Kalmora"), text, QMessageBox::Yes | QMessageBox::No, parent);
  box.button(QMessageBox::Yes)->setText(QObject::tr("Yes"));
  box.button(QMessageBox::No)->setText(QObject::tr("No"));
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

// Runs the address change dialog to its end; its worker writes into the
// records, which nothing else touches until exec() has returned.
void MainWindow::autoModifyIPDialog(QWidget* parent, const QString& title, const QList<SearchedAnswer>& devices,
                                    ORV_DEV_INFO* records, int count, int pauseMs, int tickMs) {
  QList<SearchedDeviceInfo> list;
  for (const SearchedAnswer& a : devices) {
    SearchedDeviceInfo d;
    std::memset(&d, 0, sizeof d);
    d.info = a.info;
    d.searchIndex = a.searchIndex;
    list.append(d);
  }
  CAutoModifyIPDlg dlg(parent);
  dlg.setPauseMs(pauseMs);
  dlg.setTickInterval(tickMs);
  dlg.setTitleText(title);
  dlg.setModifyDevices(list, records, count);
  dlg.exec();
  // Their records keep the address they have; the user learns which.
  const QStringList kept = dlg.keptDevices();
  if (kept.isEmpty()) return;
  const QString text = tr("These devices kept their address: %1").arg(kept.join(QStringLiteral(", ")));
  if (factories().infoBox)
    factories().infoBox(parent, tr("Hint"), text);
  else
    QMessageBox::information(parent, tr("Hint"), text, QMessageBox::Ok);
}

void MainWindow::runAutoModifyIP(const QString& title, const QList<SearchedAnswer>& devices, ORV_DEV_INFO* records,
                                 int count) {
  if (devices.isEmpty()) return;
  if (factories().autoModifyIP)
    factories().autoModifyIP(this, title, devices, records, count);
  else
    autoModifyIPDialog(this, title, devices, records, count);
}

int MainWindow::collectSearchedDevices(ORV_DEV_INFO** records, int* count) {
  if (!records || !count) return -1;
  *records = nullptr;
  *count = 0;
  const int n = hubSdk().searchCount();
  if (n < 1) return -1;
  QVector<TLocalIPInfo> adapters;
  hubSdk().localAdapters(&adapters);
  if (adapters.isEmpty()) return -2;
  const QString defaultGroup = ClientConfig::getInstance()->getDefaultGroupName();
  const QByteArray user = QByteArray::fromStdString(defaultDeviceUser());
  const QByteArray password = QByteArray::fromStdString(defaultDevicePassword());
  // At most as many records as answers, and never more than a network holds.
  const int capacity = std::min(n, 4096);
  auto* out = new ORV_DEV_INFO[capacity];
  int c = 0;
  for (int i = 0; i < capacity; ++i) {
    SearchedAnswer a;
    std::memset(&a.info, 0, sizeof a.info);
    if (hubSdk().searchResult(i, &a.info) != 0) continue;
    a.position = c;
    a.searchIndex = i;
    const QString model = cText(a.info.model);
    const QString address = cText(a.info.ip);
    const QString id = cText(a.info.deviceId);
    ORV_DEV_INFO* d = &out[c];
    DeviceRegistry::initDevInfo(d);
    d->dbId = 0;
    d->type = kindFromModel(model);
    fitText(d->user, user);
    fitText(d->password, password);
    // A device that answers on a port other than its kind's standard one
    // (several devices behind one address) is reached on that port, and its
    // key names the port so that the devices do not share one record.
    const int standardPort = d->type == DEV_KIND_LOCAL_NVR ? 555 : 8091;
    const bool ownPort = d->type != DEV_KIND_ONVIF && a.info.devicePort > 0 && a.info.devicePort < 65536 &&
                         a.info.devicePort != standardPort;
    const QString key = ownPort ? QStringLiteral("%1:%2").arg(address).arg(a.info.devicePort) : address;
    fitText(d->key, key.toUtf8());
    fitText(d->devId, id.toUtf8());
    static_assert(NetworkBlockBytes::kSize == kDevSearchInfoSize, "the network block");
    std::memcpy(d->netParam, reinterpret_cast<const unsigned char*>(&a.info) + 2620, NetworkBlockBytes::kSize);
    if (d->type == DEV_KIND_LOCAL_NVR) {
      d->devPort = 555;
    } else if (d->type == DEV_KIND_ONVIF) {
      d->devPort = a.info.devicePort;
      d->rtspPort = a.info.devicePort;
    } else {
      d->feature = a.info.feature;
      d->channelCount = (a.info.feature & DEV_FEATURE_MULTI_CHANNEL) ? 2 : 1;
      d->devPort = 8091;
    }
    if (ownPort) d->devPort = a.info.devicePort;
    fitText(d->devName, key.toUtf8());
    fitText(d->groupName, defaultGroup.toUtf8());
    // Candidates for a new address (never ONVIF devices): another network
    // segment, or the key of an earlier answer under another device ID (an
    // answer on a port of its own at that address is reached apart).
    if (!model.contains(QLatin1String("ONVIF"))) {
      if (!isInLocalSubnet(address, cText(a.info.mask), &adapters)) m_otherSegmentDevices.append(a);
      if (!address.isEmpty() && !id.isEmpty() && hasIPConflict(key, id, out, c)) m_conflictDevices.append(a);
    }
    ++c;
  }
  *records = out;
  *count = c;
  return 1;
}

int MainWindow::saveDevicesToDatabase(ORV_DEV_INFO* records, int count) {
  if (!records || count < 1) return -1;
  // A record that was refused (negative storage result) gets no row.
  std::vector<DbDevInfo> rows;
  std::vector<int> of;
  for (int i = 0; i < count; ++i) {
    if (!isCloudDevice(&records[i]) && records[i].dbState < 0) continue;
    rows.emplace_back();
    std::memset(&rows.back(), 0, sizeof(DbDevInfo));
    devInfoToRow(records[i], &rows.back());
    of.push_back(i);
  }
  if (rows.empty()) return 0;
  const char* owner = isCloudDevice(&records[0]) ? g_cloudUserName : g_localUserName;
  const int rc = cms_db_saveDevices(owner, rows.data(), static_cast<int>(rows.size()), 0);
  // Each record learns its row's outcome: the new row's id, or why it has
  // none (the whole batch refused, or a row of that key and device ID is
  // stored already, which leaves the device as it is).
  for (size_t j = 0; j < rows.size(); ++j) {
    ORV_DEV_INFO& r = records[of[j]];
    if (rc == CMS_DB_OK && rows[j].status == CMS_DB_OK) {
      r.dbId = rows[j].id;
    } else {
      r.dbState = rows[j].status < 0 ? rows[j].status : rc;
    }
  }
  if (rc != CMS_DB_OK)
    qCWarning(lcMainWindow, "MainWindow: %d searched devices were not stored (error %d)",
              static_cast<int>(rows.size()), rc);
  return 0;
}

bool MainWindow::autoAddLanDevices(int* addedCount) {
  int scratch = 0;
  if (!addedCount) addedCount = &scratch;
  *addedCount = 0;
  QVector<TLocalIPInfo> adapters;
  hubSdk().localAdapters(&adapters);
  QStringList addresses;
  for (const TLocalIPInfo& a : adapters) addresses.append(a.ipAddress);
  hubSdk().startLanSearch(addresses);
  const bool waited = factories().searchWait ? factories().searchWait(this) : defaultSearchWait(this);
  hubSdk().stopLanSearch();
  if (!waited) return false;

  m_otherSegmentDevices.clear();
  m_conflictDevices.clear();
  ORV_DEV_INFO* records = nullptr;
  int count = 0;
  collectSearchedDevices(&records, &count);
  std::unique_ptr<ORV_DEV_INFO[]> owned(records);
  if (!records || count < 1) return false;
  *addedCount = count;

  QString group = ClientConfig::getInstance()->getDefaultGroupName();
  QStringList groups;
  if (DeviceRegistry* reg = hub::registry()) reg->getGroupNames(&groups, false);
  if (groups.size() > 1) {
    QString chosen;
    if (!chooseFromList(tr("Group Choice"), tr("Please select a group:"), groups, &chosen)) return false;
    group = chosen;
    for (int i = 0; i < count; ++i) fitText(records[i].groupName, group.toUtf8());
  } else if (groups.size() == 1) {
    group = groups.first();
  }

  // Devices of another network segment (after the question, unless the
  // setting adapts them by itself), together with the conflicting ones, get
  // new addresses; otherwise the conflicting ones alone.
  if (!m_otherSegmentDevices.isEmpty()) {
    int adapt = 0;
    if (getConfigItem(CFG_ITEM_NET_SEGMENT_ADAPT, &adapt) != 0) adapt = 0;
    const QString question = tr("There are different network segment, modify these device's IP?");
    if (adapt != 0 || (factories().yesNoBox ? factories().yesNoBox(nullptr, question) : defaultYesNo(nullptr, question))) {
      QList<SearchedAnswer> devices = m_otherSegmentDevices;
      for (const SearchedAnswer& c : m_conflictDevices) {
        bool listed = false;
        for (const SearchedAnswer& d : devices) listed = listed || d.position == c.position;
        if (!listed) devices.append(c);
      }
      m_otherSegmentDevices.clear();
      m_conflictDevices.clear();
      runAutoModifyIP(tr("modify different network segment devices"), devices, records, count);
    }
  }
  if (!m_conflictDevices.isEmpty()) runAutoModifyIP(tr("modify conflict ip devices"), m_conflictDevices, records, count);

  // A second answer still at one address is left out: added, it would
  // overwrite the first device's record.
  DeviceRegistry* reg = hub::registry();
  std::set<QString> keys;
  for (int i = 0; i < count; ++i) {
    const QString key = QString::fromUtf8(fieldBytes(records[i].key));
    DevInfoPtr known = reg ? reg->devInfo(key) : nullptr;
    const bool otherDevice = known && fieldBytes(known->devId) != fieldBytes(records[i].devId);
    if (key.isEmpty() || !keys.insert(key).second || otherDevice) {
      qCWarning(lcMainWindow, "MainWindow: the LAN device %s at %s is not added: another device has that address",
               fieldBytes(records[i].devId).constData(), qPrintable(key));
      records[i].dbState = -1;
    }
  }
  // Stored first: only a device whose row is written joins the live view
  // (with its row id), so the tree never shows one the next start lacks.
  std::vector<bool> offered(static_cast<size_t>(count));
  int offeredCount = 0;
  for (int i = 0; i < count; ++i) {
    offered[static_cast<size_t>(i)] = records[i].dbState >= 0;
    if (records[i].dbState >= 0) ++offeredCount;
  }
  saveDevicesToDatabase(records, count);
  int keptCount = 0, refused = 0;
  for (int i = 0; i < count; ++i) {
    if (records[i].dbState >= 0)
      ++keptCount;
    else if (offered[static_cast<size_t>(i)] && records[i].dbState != CMS_DB_ERR_DUPLICATE)
      ++refused;
  }
  if (keptCount > 0) onDevicesAdded(records, count);
  *addedCount = keptCount;
  if (refused > 0) {
    const QString text = refused == offeredCount
                             ? tr("The devices found could not be saved on this computer and were not added.")
                             : tr("%1 of the devices found could not be saved on this computer and were not added.")
                                   .arg(refused);
    infoBox(tr("Hint"), text);
  }
  if (auto* dm = builtPage<DeviceManagePageIf>(PAGE_DEVICE_MANAGE)) dm->refreshDevList();
  if (LiveViewPageIf* lv = liveView()) lv->setTreeEnabled(false);
  m_groupPreviewName = group;
  killTimerId(&m_groupPreviewTimerId);
  m_groupPreviewTimerId = startTimer(2500, Qt::CoarseTimer);
  return keptCount > 0;
}
