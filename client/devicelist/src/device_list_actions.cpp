// The context menu of the live tree and what its entries do: groups and
// renaming, preview and recording, the maintenance commands, the PTZ link.
#include <QAction>
#include <QDialog>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <cstring>
#include <vector>
#include <memory>

#include "core/device_registry.h"
#include "core/error_texts.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "device/live/ptz_control.h"
#include "device/playback/global.h"
#include "devname/dev_name_management.h"
#include "devicelist/device_tree_order.h"
#include "devicelist/mainview_device_list.h"
#include "function/client_types.h"
#include "function/kalmora_client_function.h"
#include "nvrconfig/nvr_config.h"
#include "ostradb/cms_db.h"
#include "ptz/mainview_ptz_widget.h"
#include "widgets/prompt_waiting_dlg.h"
#include "core/log_categories.h"

namespace {

QString keyText(const ORV_DEV_INFO* dev) { return QString::fromUtf8(fieldBytes(dev->key)); }

bool isParentDevice(const ORV_DEV_INFO* dev) {
  return dev && dev->channelNo == 0 && (isNVRDevice(dev) || isMultiChannelDevice(dev));
}

bool reachable(const ORV_DEV_INFO* d) { return d && (d->devIsOnline == 1 || d->onlineStatus4g == 1); }

bool inPreview(const ORV_DEV_INFO* d) { return d->stream[0].bPreviewing || d->stream[1].bPreviewing; }

// A value copy of the fields the main window reads from a sent record.
void copyForEvent(ORV_DEV_INFO* out, const ORV_DEV_INFO* in) {
  out->type = in->type;
  std::memcpy(out->key, in->key, sizeof out->key);
  std::memcpy(out->devId, in->devId, sizeof out->devId);
  std::memcpy(out->devName, in->devName, sizeof out->devName);
  std::memcpy(out->groupName, in->groupName, sizeof out->groupName);
  std::memcpy(out->user, in->user, sizeof out->user);
  std::memcpy(out->password, in->password, sizeof out->password);
  out->addressChanged = false;
  out->rtspPort = in->rtspPort;
  out->devPort = in->devPort;
  out->channelNo = in->channelNo;
  out->channelCount = in->channelCount;
  out->feature = in->feature;
}

// The stored row of a device, the first of its key; false when none, or when
// it cannot be read.
bool storedRow(const char* owner, const ORV_DEV_INFO* dev, DbDevInfo* out) {
  return cms_db_getDeviceByKey(owner, fieldBytes(dev->key).constData(), out) == CMS_DB_OK;
}

// A deletion row: the key, device ID, name, group and kind; never the password.
DbDevInfo deletionRow(const ORV_DEV_INFO* dev) {
  DbDevInfo r;
  std::memset(&r, 0, sizeof r);
  r.id = dev->dbId;
  fitText(r.key, fieldBytes(dev->key));
  fitText(r.name, fieldBytes(dev->devName));
  fitText(r.devId, fieldBytes(dev->devId));
  fitText(r.groupName, fieldBytes(dev->groupName));
  r.type = dev->type;
  return r;
}

}  // namespace

bool MainviewDeviceList::hasRight(const ORV_DEV_INFO* dev, const QString& code) {
  if (!dev) return false;
  if (!isCloudDevice(dev) || dev->isBinder) return true;
  const QStringList codes = QString::fromLatin1(fieldBytes(dev->sharePermission))
                                .split(QRegularExpression(QStringLiteral("[,;| \\[\\]\"]")), Qt::SkipEmptyParts);
  return codes.contains(code);
}

bool MainviewDeviceList::sendClientEvent(int type, qint64 p1, qint64 p2) {
  QObject* target = m_services.eventTarget ? m_services.eventTarget : g_mainWindow.load();
  if (!target) return false;
  KalmoraEvent e(type, p1, p2);
  QCoreApplication::sendEvent(target, &e);
  return e.isAccepted();
}

bool MainviewDeviceList::sendDevicesChanged(const QList<ORV_DEV_INFO*>& devs,
                                            const std::function<void(ORV_DEV_INFO*)>& edit) {
  if (devs.isEmpty()) return true;
  std::unique_ptr<ORV_DEV_INFO[]> recs(new ORV_DEV_INFO[static_cast<size_t>(devs.size())]);
  for (int i = 0; i < devs.size(); ++i) {
    copyForEvent(&recs[i], devs[i]);
    edit(&recs[i]);
  }
  return sendClientEvent(EVENT_DEVICES_CHANGED, payloadParam(recs.get()), devs.size());
}

void MainviewDeviceList::showNotice(const QString& title, const QString& text) { prompts()->info(title, text); }

bool MainviewDeviceList::askAboutDevice(ORV_DEV_INFO* dev, const QString& text) {
  DeviceRegistry* reg = registry();
  const QString key = rowKeyOf(dev);
  const bool cloud = isCloudDevice(dev);
  // Held through the question: a record let go meanwhile is not read again.
  const DevInfoPtr keep = reg ? reg->acquireDevInfo(dev) : nullptr;
  if (!prompts()->ask(tr("Tips"), text)) return false;
  if (!reg) return true;
  ORV_DEV_INFO* now = nullptr;
  if (!keep || reg->findDevInfo(key, &now, cloud) != 0 || now != keep.get()) {
    showNotice(tr("Hint"), tr("The device is no longer in the device list."));
    return false;
  }
  return true;
}

int MainviewDeviceList::runModeFlags() {
  if (m_services.runModeFlags >= 0) return m_services.runModeFlags;
  if (m_runModeFlags < 0) {
    DbSystemConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    m_runModeFlags = cms_db_getSystemConfig("admin", &cfg) == 0 ? (cfg.runModeFlags & 0xF) : 0;
  }
  return m_runModeFlags;
}

// ---------------------------------------------------------------------------
// The menu

QStringList MainviewDeviceList::menuEntries(QStandardItem* item) {
  std::unique_ptr<QMenu> menu(buildContextMenu(item));
  QStringList out;
  if (!menu) return out;
  for (QAction* a : menu->actions()) out << a->text();
  return out;
}

bool MainviewDeviceList::triggerMenuEntry(QStandardItem* item, const QString& text) {
  std::unique_ptr<QMenu> menu(buildContextMenu(item));
  if (!menu) return false;
  for (QAction* a : menu->actions()) {
    if (a->text() == text) {
      a->trigger();
      return true;
    }
  }
  return false;
}

void MainviewDeviceList::onContextMenuRequested(const QPoint& pos) {
  QStandardItem* item = m_model->itemFromIndex(m_tree->indexAt(pos));
  std::unique_ptr<QMenu> menu(buildContextMenu(item));
  if (menu) menu->exec(QCursor::pos());
}

QMenu* MainviewDeviceList::buildContextMenu(QStandardItem* item) {
  DeviceTreeNode* node = item ? nodeOf(item) : nullptr;
  if (!node) return nullptr;
  auto* menu = new QMenu(this);
  QPersistentModelIndex at(item->index());
  // Each entry re-finds its row when it runs: the row may be gone by then.
  auto add = [&](const QString& text, std::function<void(QStandardItem*)> run) {
    QAction* a = menu->addAction(text);
    connect(a, &QAction::triggered, this, [this, at, run] {
      if (!at.isValid()) return;
      if (QStandardItem* it = m_model->itemFromIndex(at)) run(it);
    });
  };
  auto devOf = [this](QStandardItem* it) { return nodeOf(it) ? nodeOf(it)->dev : nullptr; };
  auto sortAsc = [this](QStandardItem* it, Qt::SortOrder order) {
    it->sortChildren(0, order);
    for (int i = 0; i < it->rowCount() && it->child(i); ++i) it->child(i)->sortChildren(0, Qt::AscendingOrder);
  };

  switch (node->nodeType) {
    case NODE_CLOUD_ROOT: add(tr("Refresh list"), [this](QStandardItem*) { onMenuRefreshList(); }); break;
    case NODE_LOCAL_ROOT: add(tr("Add group"), [this](QStandardItem*) {
        // One new group at a time: while its row is open, the entry does
        // nothing more (a group of any name may exist meanwhile).
        if (m_newGroupRow.isValid()) return;
        QStandardItem* row = new QStandardItem(tr("NewGroupName"));
        m_localRoot->appendRow(row);
        m_newGroupRow = QPersistentModelIndex(row->index());
        startEditor(row, 42, true, [this, row](const QString& typed) {
          m_newGroupRow = QPersistentModelIndex();
          removeRowAndSubtree(row);
          finishAddGroup(typed);
        });
      });
      break;
    case NODE_CLOUD_GROUP:
      add(tr("Open all video preview"), [this](QStandardItem* g) { groupPreview(g, true); });
      add(tr("Close all video preview"), [this](QStandardItem* g) { groupPreview(g, false); });
      add(tr("Cloud sort"), [](QStandardItem* g) { sortChildrenByOrder(g, cloudDeviceOrderLess); });
      add(tr("Ascending sort"), [sortAsc](QStandardItem* g) { sortAsc(g, Qt::AscendingOrder); });
      add(tr("Descending sort"), [sortAsc](QStandardItem* g) { sortAsc(g, Qt::DescendingOrder); });
      break;
    case NODE_LOCAL_GROUP:
      add(tr("Open all video preview"), [this](QStandardItem* g) { groupPreview(g, true); });
      add(tr("Close all video preview"), [this](QStandardItem* g) { groupPreview(g, false); });
      add(tr("Open all video record"), [this](QStandardItem* g) { groupRecord(g, true); });
      add(tr("Close all video record"), [this](QStandardItem* g) { groupRecord(g, false); });
      add(tr("Rename the group"), [this](QStandardItem* g) {
        const QString old = g->text();
        QPersistentModelIndex gi(g->index());
        startEditor(g, 42, false, [this, gi, old](const QString& typed) {
          QStandardItem* it = m_model->itemFromIndex(gi);
          if (!it) return;
          if (renameGroup(it, typed) != 0) it->setText(old);
        });
      });
      add(tr("Delete the group"), [this](QStandardItem* g) { deleteGroup(g, true); });
      add(tr("Ascending sort"), [sortAsc](QStandardItem* g) { sortAsc(g, Qt::AscendingOrder); });
      add(tr("Descending sort"), [sortAsc](QStandardItem* g) { sortAsc(g, Qt::DescendingOrder); });
      break;
    case NODE_CLOUD_DEVICE:
    case NODE_LOCAL_DEVICE: {
      ORV_DEV_INFO* dev = node->dev;
      if (!dev) {
        delete menu;
        return nullptr;
      }
      auto renameDev = [this, devOf](QStandardItem* it) {
        QPersistentModelIndex ii(it->index());
        const QString old = it->text();
        startEditor(it, 16, false, [this, ii, old, devOf](const QString& typed) {
          QStandardItem* row = m_model->itemFromIndex(ii);
          if (!row) return;
          ORV_DEV_INFO* d = devOf(row);
          if (!d || renameDevice(d, typed) != 0) row->setText(old);
        });
      };
      auto openAll = [this, devOf](QStandardItem* it) { deviceOpenAll(devOf(it)); };
      auto remote = [this, devOf](QStandardItem* it) { remoteConfig(devOf(it)); };
      auto videoMgr = [this, devOf](QStandardItem* it) { videoManage(devOf(it)); };
      auto del = [this, devOf](QStandardItem* it) { deleteDevice(devOf(it)); };
      auto sw = [this, devOf](QStandardItem* it) {
        ORV_DEV_INFO* d = devOf(it);
        if (!d) return;
        QStringList groups = m_localGroupItems.keys();
        if (groups.size() < 2) return;
        QString chosen;
        if (!prompts()->choose(tr("Group Switch"), tr("Please select a group:"), groups,
                               QString::fromUtf8(fieldBytes(d->groupName)), &chosen))
          return;
        switchDeviceGroup(d, chosen);
      };
      auto reboot = [this, devOf](QStandardItem* it) { rebootDevice(devOf(it)); };
      auto restore = [this, devOf](QStandardItem* it) { restoreFactory(devOf(it)); };
      auto hw = [this, devOf](QStandardItem* it) { hardwareRestore(devOf(it)); };
      auto aging = [this, devOf](QStandardItem* it) { resetAgingTime(devOf(it)); };
      auto funCode = [this, devOf](QStandardItem* it) { clearFunctionCode(devOf(it)); };
      const bool multi = isMultiChannelDevice(dev);
      const bool channel = dev->channelNo >= 1;
      const bool onvif = isOnvifOrRtspDevice(dev);
      const QString hwText = repairMode() && dev->capMaintainRestore ? tr("Factory hardware restored")
                                                                     : tr("HWDefRecovery");
      const bool hwShown = runModeFlags() != 0;
      if (node->nodeType == NODE_CLOUD_DEVICE) {
        const bool engineer = cloudEngineerStatus.load() == 1;
        const bool remoteOk = engineer && !needDataPlanReminder(dev) && hasRight(dev, QStringLiteral("003"));
        if (multi && !channel) {
          add(tr("Rename device"), renameDev);
          add(tr("Open all video preview"), openAll);
        } else if (multi) {
          add(tr("Rename NVR channel"), renameDev);
          if (remoteOk) add(tr("Remote configuration"), remote);
        } else if (isNVRDevice(dev) && !channel) {
          add(tr("Rename device"), renameDev);
          add(tr("Open all video preview"), openAll);
          if (engineer && hasRight(dev, QStringLiteral("003"))) {
            add(tr("Remote configuration"), remote);
            add(tr("Video Manage"), videoMgr);
          }
        } else if (channel) {
          add(tr("Rename NVR channel"), renameDev);
        } else {
          add(tr("Rename device"), renameDev);
          if (remoteOk) add(tr("Remote configuration"), remote);
        }
      } else if (multi && !channel) {
        add(tr("Rename device"), renameDev);
        add(tr("Delete device"), del);
        add(tr("Switch groups"), sw);
        add(tr("Reboot device"), reboot);
        if (!onvif) {
          add(tr("Restore factory"), restore);
          if (hwShown) add(hwText, hw);
          if (repairMode()) add(tr("Reset the aging time"), aging);
        }
      } else if (multi) {
        add(tr("Rename NVR channel"), renameDev);
        if (!onvif) add(tr("Remote configuration"), remote);
      } else if (isNVRDevice(dev) && !channel) {
        add(tr("Rename device"), renameDev);
        add(tr("Delete device"), del);
        add(tr("Remote configuration"), remote);
        add(tr("Switch groups"), sw);
        add(tr("Reboot device"), reboot);
        add(tr("Restore factory"), restore);
        add(tr("Video Manage"), videoMgr);
        if (repairMode()) {
          add(tr("Reset the aging time"), aging);
          add(tr("Clear Function Code"), funCode);
        }
      } else if (channel) {
        add(tr("Rename NVR channel"), renameDev);
      } else {
        add(tr("Rename device"), renameDev);
        add(tr("Delete device"), del);
        // Kinds 5 to 7 have no remote configuration.
        if (!onvif && !(dev->type >= DEV_KIND_VIDEO_SERVER && dev->type <= DEV_KIND_MULTI_DECODER))
          add(tr("Remote configuration"), remote);
        add(tr("Switch groups"), sw);
        add(tr("Reboot device"), reboot);
        if (!onvif) add(tr("Restore factory"), restore);
        if (hwShown) add(hwText, hw);
        if (repairMode()) add(tr("Reset the aging time"), aging);
      }
      break;
    }
    default: break;
  }
  if (menu->actions().isEmpty()) {
    delete menu;
    return nullptr;
  }
  return menu;
}

void MainviewDeviceList::onMenuRefreshList() {
  if (g_clientFunction) g_clientFunction->refreshCloudDataNow();
}

void MainviewDeviceList::startEditor(QStandardItem* item, int maxLength, bool selectHead,
                                     std::function<void(const QString&)> finish) {
  auto* edit = new QLineEdit(item->text(), m_tree);
  edit->setMaxLength(maxLength);
  if (selectHead) edit->setSelection(0, 12);
  else edit->selectAll();
  m_editing = QPersistentModelIndex(item->index());
  QPersistentModelIndex at = m_editing;
  auto done = std::make_shared<bool>(false);
  m_editorDone = done;
  // Only the user ends an edit (Return, or leaving the editor): an editor
  // that goes with its row (a re-sort after a cloud list, a removal) is
  // cancelled first and sends nothing.
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, at, finish, done] {
    if (*done) return;
    *done = true;
    if (m_editorDone == done) m_editorDone.reset();
    const QString text = edit->text();
    if (at.isValid()) m_tree->setIndexWidget(at, nullptr);
    else edit->deleteLater();
    if (m_editing == at) m_editing = QPersistentModelIndex();
    finish(text);
  });
  m_tree->setIndexWidget(item->index(), edit);
  m_tree->scrollTo(item->index());
  edit->setFocus();
}

// ---------------------------------------------------------------------------
// Groups

namespace {
DevGroupInfo groupRowOf(const DeviceTreeNode* n) {
  DevGroupInfo row;
  std::memset(&row, 0, sizeof row);
  std::memcpy(row.name, n->name, sizeof row.name);
  row.isAllRecording = n->isAllRecording ? 1 : 0;
  row.isAllPreviewing = n->isAllPreviewing ? 1 : 0;
  return row;
}
}  // namespace

int MainviewDeviceList::saveGroupRow(QStandardItem* group) {
  DeviceTreeNode* n = nodeOf(group);
  if (!n) return -1;
  const DevGroupInfo row = groupRowOf(n);
  return cms_db_saveDeviceGroup(ownerOf(n->nodeType == NODE_CLOUD_GROUP), &row, 1);
}

// Each owner's groups in one write: with the database busy (another program
// holding it) the window waits out the busy time once per owner, not once per
// group.
void MainviewDeviceList::saveGroupFlags() {
  for (bool cloud : {false, true}) {
    std::vector<DevGroupInfo> rows;
    for (QStandardItem* g : groupMap(cloud))
      if (const DeviceTreeNode* n = nodeOf(g)) rows.push_back(groupRowOf(n));
    if (rows.empty()) continue;
    const int rc = cms_db_saveDeviceGroup(ownerOf(cloud), rows.data(), static_cast<int>(rows.size()));
    if (rc != 0) qCWarning(lcDeviceList, "the flags of %zu groups were not stored (%d)", rows.size(), rc);
  }
}

void MainviewDeviceList::clearGroupPreviewFlags() {
  for (bool cloud : {false, true})
    for (QStandardItem* g : groupMap(cloud))
      if (DeviceTreeNode* n = nodeOf(g)) n->isAllPreviewing = 0;
  saveGroupFlags();
}

int MainviewDeviceList::finishAddGroup(const QString& typed) {
  const QString trimmed = typed.trimmed();
  if (trimmed.isEmpty() || trimmed == tr("NewGroupName")) return -1;
  // The stored name is the one key: cut at a character boundary.
  DevGroupInfo row;
  std::memset(&row, 0, sizeof row);
  fitText(row.name, trimmed.toUtf8());
  const QString name = QString::fromUtf8(fieldBytes(row.name));
  if (m_localGroupItems.contains(name)) {
    showNotice(tr("Hint"), tr("The group has been added!"));
    return -2;
  }
  if (cms_db_saveDeviceGroup(g_localUserName, &row, 1) != 0) {
    showNotice(tr("Error"), tr("The group could not be saved."));
    return -3;
  }
  addGroupRow(name, 0, false);
  Global::getInstance()->addGroup(name.toUtf8().constData(), 65535, false);
  return 0;
}

int MainviewDeviceList::renameGroup(QStandardItem* group, const QString& typed) {
  DeviceTreeNode* n = nodeOf(group);
  if (!n || n->nodeType != NODE_LOCAL_GROUP) return -1;
  const QString oldName = QString::fromUtf8(fieldBytes(n->name));
  // Taken as "Add group" takes a name: without the blanks around it; a
  // blank name keeps the old one.
  DevGroupInfo row;
  std::memset(&row, 0, sizeof row);
  fitText(row.name, typed.trimmed().toUtf8());
  const QString newName = QString::fromUtf8(fieldBytes(row.name)).trimmed();
  fitText(row.name, newName.toUtf8());
  if (newName.isEmpty() || newName == oldName) return -1;
  if (m_localGroupItems.contains(newName)) {
    showNotice(tr("Hint"), tr("This group already exists!"));
    return -2;
  }
  const bool isDefault = oldName == defaultGroupName();
  // The group row, every device row's group field and the old row, together.
  if (cms_db_renameDeviceGroup(g_localUserName, n->name, row.name, isDefault ? 1 : 0) != 0) {
    showNotice(tr("Error"), tr("The group could not be renamed."));
    return -3;
  }
  const quint8 rec = n->isAllRecording, prev = n->isAllPreviewing;
  group->setText(oldName);
  addGroupRow(newName, 65535, false);
  if (DeviceTreeNode* nn = nodeOf(groupItem(newName, false))) {
    nn->isAllRecording = isDefault ? 0 : rec;
    nn->isAllPreviewing = isDefault ? 0 : prev;
  }
  if (DeviceRegistry* reg = registry()) {
    DevGroupInfo g;
    std::memset(&g, 0, sizeof g);
    std::memcpy(g.name, row.name, sizeof g.name);
    g.isAllRecording = rec;
    g.isAllPreviewing = prev;
    reg->addGroup(g, false);
  }
  Global::getInstance()->addGroup(row.name, 65535, false);
  // The devices move: the main window updates the records, the pages and
  // this tree; whatever is still under the old row afterwards moves here.
  QList<ORV_DEV_INFO*> devs;
  for (int i = 0; i < group->rowCount(); ++i) {
    DeviceTreeNode* dn = nodeOf(group->child(i));
    if (dn && dn->dev) devs << dn->dev;
  }
  const QByteArray newBytes = fieldBytes(row.name);
  sendDevicesChanged(devs, [&](ORV_DEV_INFO* r) { fitText(r->groupName, newBytes); });
  moveRemainingDevices(group, newName);
  if (!isDefault) {
    removeGroupRow(oldName, false);
    Global::getInstance()->delGroup(oldName.toUtf8().constData(), false);
  } else if (DeviceTreeNode* on = nodeOf(group)) {
    on->isAllRecording = on->isAllPreviewing = 0;
  }
  return 0;
}

void MainviewDeviceList::moveRemainingDevices(QStandardItem* from, const QString& to) {
  QList<ORV_DEV_INFO*> left;
  for (int i = 0; from && i < from->rowCount(); ++i) {
    DeviceTreeNode* dn = nodeOf(from->child(i));
    if (dn && dn->dev) left << dn->dev;
  }
  for (ORV_DEV_INFO* d : left) {
    DevInfoPtr keep = registry() ? registry()->acquireDevInfo(d) : nullptr;
    removeDeviceRow(d);
    fitText(d->groupName, to.toUtf8());
    if (isParentDevice(d) && registry()) {
      for (int c = 1; c <= d->channelCount && c <= 256; ++c)
        if (DevInfoPtr ch = registry()->devInfo(DeviceRegistry::channelMapKey(keyText(d), c)))
          fitText(ch->groupName, to.toUtf8());
    }
    addDeviceRow(d);
  }
}

int MainviewDeviceList::deleteGroup(QStandardItem* group, bool ask) {
  DeviceTreeNode* n = nodeOf(group);
  if (!n || (n->nodeType != NODE_LOCAL_GROUP && n->nodeType != NODE_CLOUD_GROUP)) return -1;
  const bool cloud = n->nodeType == NODE_CLOUD_GROUP;
  const QString name = QString::fromUtf8(fieldBytes(n->name));
  if (ask && !prompts()->ask(tr("Tips"), tr("Delete the group \"%1\" and all its devices?").arg(name))) return -1;
  QList<ORV_DEV_INFO*> devs;
  std::vector<DbDevInfo> rows;
  for (int i = 0; i < group->rowCount(); ++i) {
    DeviceTreeNode* dn = nodeOf(group->child(i));
    if (dn && dn->dev) {
      devs << dn->dev;
      rows.push_back(deletionRow(dn->dev));
    }
  }
  if (!rows.empty() && cms_db_delDevices(ownerOf(cloud), rows.data(), static_cast<int>(rows.size())) != 0) {
    // The devices stay, so the group stays too.
    showNotice(tr("Error"), tr("The devices of the group could not be deleted."));
    return -2;
  }
  if (!devs.isEmpty()) {
    std::unique_ptr<ORV_DEV_INFO[]> recs(new ORV_DEV_INFO[static_cast<size_t>(devs.size())]);
    for (int i = 0; i < devs.size(); ++i) copyForEvent(&recs[i], devs[i]);
    sendClientEvent(EVENT_DEVICES_REMOVED, payloadParam(recs.get()), devs.size());
    // Rows the main window did not take away go now.
    for (int i = 0; i < devs.size(); ++i) {
      if (QStandardItem* it = m_localDeviceItems.value(rowKeyOf(&recs[i]), nullptr)) removeRowAndSubtree(it);
      if (QStandardItem* it = m_cloudDeviceItems.value(rowKeyOf(&recs[i]), nullptr)) removeRowAndSubtree(it);
    }
  }
  if (!cloud && name == defaultGroupName()) return 0;
  if (cms_db_removeDeviceGroup(ownerOf(cloud), n->name) != 0) {
    showNotice(tr("Error"), tr("The group could not be deleted."));
    return -3;
  }
  removeGroupRow(name, cloud);
  Global::getInstance()->delGroup(name.toUtf8().constData(), cloud);
  return 0;
}

int MainviewDeviceList::switchDeviceGroup(ORV_DEV_INFO* dev, const QString& group) {
  if (!dev || group.isEmpty() || !groupItem(group, isCloudDevice(dev))) return -1;
  if (group == QString::fromUtf8(fieldBytes(dev->groupName))) return 0;
  const char* owner = ownerOf(isCloudDevice(dev));
  DbDevInfo stored;
  if (!storedRow(owner, dev, &stored)) {
    showNotice(tr("Error"), tr("The device could not be moved."));
    return -2;
  }
  DbDevInfo updated = stored;
  fitText(updated.groupName, group.toUtf8());
  if (cms_db_modifyDevice(owner, &stored, &updated, 0) != 0) {
    showNotice(tr("Error"), tr("The device could not be moved."));
    return -3;
  }
  QStandardItem* from = deviceItem(dev) ? deviceItem(dev)->parent() : nullptr;
  sendDevicesChanged({dev}, [&](ORV_DEV_INFO* r) { fitText(r->groupName, group.toUtf8()); });
  if (from && deviceItem(dev) && deviceItem(dev)->parent() == from) {
    DevInfoPtr keep = registry() ? registry()->acquireDevInfo(dev) : nullptr;
    removeDeviceRow(dev);
    fitText(dev->groupName, group.toUtf8());
    addDeviceRow(dev);
  }
  return 0;
}

namespace {
MainviewDeviceList::RenameHandler& renameHandler() {
  static MainviewDeviceList::RenameHandler h;
  return h;
}
}  // namespace

void MainviewDeviceList::setRenameHandler(RenameHandler handler) { renameHandler() = std::move(handler); }

int MainviewDeviceList::renameDevice(ORV_DEV_INFO* dev, const QString& typed) {
  if (!dev) return -1;
  const QString name = typed.trimmed();
  if (name.isEmpty()) return -1;
  if (renameHandler()) {
    // A rename the handler takes has its outcome from the device, later (or
    // at once, when its request cannot leave): a failure is told here.
    connect(DevNameManagement::getInstance(), &DevNameManagement::signalRenameFailed, this,
            &MainviewDeviceList::onRenameFailed, Qt::UniqueConnection);
    if (renameHandler()(dev, name)) return 1;
  }
  if (dev->channelNo >= 1) {
    // A channel name is kept per NVR and channel.
    DbChannelName row;
    std::memset(&row, 0, sizeof row);
    fitText(row.owner, QByteArray(isCloudDevice(dev) ? g_cloudOwnerText : g_localUserName));
    fitText(row.devId, getDevIdWithoutChannel(dev->devId).toUtf8());
    row.channel = dev->channelNo;
    fitText(row.name, name.toUtf8());
    if (dev->type == DEV_KIND_CLOUD_NVR) {
      // A cloud NVR's channel names are the account's: the name is kept and
      // shown once the cloud took it (over the push link); the item keeps its
      // old text until then.
      KalmoraClientFunction* core = g_clientFunction;
      const QString key = keyText(dev);
      const TNVR_ChannelInfo info{key, name, QString::fromUtf8(fieldBytes(dev->devSn)),
                                  QString::fromUtf8(fieldBytes(dev->devId))};
      const bool asked = core && core->renameNVRChannel(info, this, [this, key, row](bool taken, const QString& msg) {
                           takeCloudChannelRename(key, row, taken, msg);
                         });
      if (!asked) {
        showNotice(tr("Error"), tr("The name could not be saved."));
        return -3;
      }
      return 1;
    }
    if (cms_db_saveNVRChannelName(&row) != 0) {
      showNotice(tr("Error"), tr("The name could not be saved."));
      return -3;
    }
    fitText(dev->devName, fieldBytes(row.name));
    updateDeviceNameRow(dev);
    return 0;
  }
  DbDevInfo stored;
  const char* owner = ownerOf(isCloudDevice(dev));
  char cut[64];
  fitText(cut, name.toUtf8());  // 63 bytes, whole characters
  if (!isCloudDevice(dev)) {
    if (!storedRow(owner, dev, &stored)) {
      showNotice(tr("Error"), tr("The name could not be saved."));
      return -2;
    }
    DbDevInfo updated = stored;
    fitText(updated.name, cut);
    if (cms_db_modifyDevice(owner, &stored, &updated, 0) != 0) {
      showNotice(tr("Error"), tr("The name could not be saved."));
      return -3;
    }
  } else {
    // A cloud device's name is the account's: it is renamed there, or not at
    // all. The worker asks the cloud; the item keeps its old text until the
    // answer, which this thread takes.
    KalmoraClientFunction* core = g_clientFunction;
    const QString key = keyText(dev);
    const QString newName = QString::fromUtf8(cut);
    const bool asked =
        core && core->runOnWorker(
                    this,
                    [core, key, newName](QString& msg) { return core->modifyCloudDeviceName(key, newName, msg); },
                    [this, key, newName](int rc, const QString& msg) { takeCloudRename(key, newName, rc, msg); });
    if (!asked) {
      showNotice(tr("Error"), tr("The name could not be saved."));
      return -3;
    }
    return 1;
  }
  applyDeviceName(dev, cut);
  return 0;
}

void MainviewDeviceList::onRenameFailed(const QString& name, const QString& reason) {
  showNotice(tr("Error"), reason.isEmpty() ? tr("The device did not take the new name \"%1\".").arg(name) : reason);
}

void MainviewDeviceList::applyDeviceName(ORV_DEV_INFO* dev, const char* cut) {
  sendDevicesChanged({dev}, [&](ORV_DEV_INFO* r) { fitText(r->devName, cut); });
  if (std::strncmp(dev->devName, cut, 64) != 0) {
    fitText(dev->devName, cut);
    updateDeviceNameRow(dev);
  }
}

void MainviewDeviceList::takeCloudChannelRename(const QString& key, const DbChannelName& row, bool taken,
                                                const QString& msg) {
  if (!taken) {
    qCWarning(lcDeviceList).noquote() << "the cloud did not rename the channel" << key << msg;
    showNotice(tr("Error"), msg.isEmpty() ? tr("The name could not be saved.") : msg);
    return;
  }
  if (cms_db_saveNVRChannelName(&row) != 0) {
    showNotice(tr("Error"), tr("The name could not be saved."));
    return;
  }
  // The channel may have gone while the cloud answered.
  DevInfoPtr dev = registry() ? registry()->devInfo(key) : nullptr;
  if (!dev) return;
  fitText(dev->devName, fieldBytes(row.name));
  updateDeviceNameRow(dev.get());
}

void MainviewDeviceList::takeCloudRename(const QString& key, const QString& name, int rc, const QString& msg) {
  if (rc == KalmoraClientFunction::kJobCancelled) {
    // Asked by an account that signed out meanwhile: nothing of it is
    // shown or taken in the session now.
    qCInfo(lcDeviceList).noquote() << "a rename of an ended cloud session dropped:" << key;
    return;
  }
  if (rc != 0) {
    showNotice(tr("Error"), msg.isEmpty() ? tr("The name could not be saved.") : msg);
    return;
  }
  // The device may have gone while the cloud answered.
  DevInfoPtr dev = registry() ? registry()->devInfo(key) : nullptr;
  if (!dev) return;
  char cut[64];
  fitText(cut, name.toUtf8());
  applyDeviceName(dev.get(), cut);
}

// ---------------------------------------------------------------------------
// Preview and recording

int MainviewDeviceList::splitForChannels(int channels) {
  if (channels <= 1) return 1;
  if (channels == 2) return 2;
  if (channels <= 4) return 4;
  if (channels <= 6) return 6;
  if (channels <= 9) return 9;
  if (channels <= 16) return 16;
  if (channels <= 25) return 25;
  if (channels <= 36) return 36;
  if (channels <= 49) return 49;
  return 64;
}

int MainviewDeviceList::previewDevice(ORV_DEV_INFO* dev) {
  if (!dev || inPreview(dev)) return -1;
  if (isCloudDevice(dev) && !dev->isBinder && !hasRight(dev, QStringLiteral("001"))) {
    showNotice(tr("Error"), tr("No video preview permission"));
    return -1;
  }
  DeviceListGrid* g = grid();
  if (!g) return -1;
  g->startPreview(dev);
  return 0;
}

void MainviewDeviceList::groupPreview(QStandardItem* group, bool open) {
  DeviceTreeNode* n = nodeOf(group);
  DeviceListGrid* g = grid();
  if (!n || !g) return;
  const QString name = QString::fromUtf8(fieldBytes(n->name));
  if (open) {
    // Only as many devices as there are idle panes, so none replaces another.
    int budget = std::min(g->paneCount(), g->idlePaneCount());
    for (int i = 0; i < group->rowCount() && budget > 0; ++i) {
      QStandardItem* d = group->child(i);
      QList<QStandardItem*> rows;
      if (d->rowCount() > 0) {
        for (int c = 0; c < d->rowCount(); ++c) rows << d->child(c);
      } else {
        rows << d;
      }
      for (QStandardItem* r : rows) {
        if (budget <= 0) break;
        DeviceTreeNode* rn = nodeOf(r);
        if (!rn || !reachable(rn->dev)) continue;
        --budget;
        previewDevice(rn->dev);
      }
    }
    n->isAllPreviewing = 1;
  } else {
    g->stopAllPreview(name, 1);
    g->clearRecentlyPlayStatus(1, 3, name);
    n->isAllPreviewing = 0;
  }
  // The previews are as they are whatever the database does; a flag it
  // refuses stays in the tree (the live view's end stores every group's flags
  // again) and the user hears that it was not saved.
  if (saveGroupRow(group) != 0) showNotice(tr("Error"), tr("The group's preview state could not be saved."));
  g->setPlayStateChanged();
}

void MainviewDeviceList::groupRecord(QStandardItem* group, bool on) {
  DeviceTreeNode* n = nodeOf(group);
  if (!n) return;
  // The main window ignores the event when the user cancelled.
  const bool accepted = sendClientEvent(EVENT_GROUP_RECORD, payloadParam(n->name), on ? 1 : 0);
  if (on) {
    if (!accepted) return;
    n->isAllRecording = 1;
  } else {
    n->isAllRecording = 0;
  }
  if (saveGroupRow(group) != 0) showNotice(tr("Error"), tr("The group's recording state could not be saved."));
}

void MainviewDeviceList::deviceOpenAll(ORV_DEV_INFO* parent) {
  DeviceListGrid* g = grid();
  QStandardItem* item = deviceItem(parent);
  if (!g || !item || !isParentDevice(parent)) return;
  g->stopAllPreview(QString(), 1);
  g->clearRecentlyPlayStatus(1, 3, QString());
  g->setSplitScreen(splitForChannels(parent->channelCount));
  g->relayoutPaneOverlays();
  int k = 0;
  for (int i = 0; i < item->rowCount() && k < 64 && k < g->paneCount(); ++i) {
    DeviceTreeNode* cn = nodeOf(item->child(i));
    if (!cn || !reachable(cn->dev)) continue;
    g->previewInPane(cn->dev, k++);
  }
  g->setPlayStateChanged();
}

void MainviewDeviceList::openGroupPreview(const QString& name) {
  QStandardItem* group = groupItem(name, false);
  DeviceListGrid* g = grid();
  if (!group || !g) return;
  int pane = 0;
  for (int i = 0; i < group->rowCount() && pane < g->paneCount(); ++i) {
    QStandardItem* d = group->child(i);
    QList<QStandardItem*> rows;
    if (d->rowCount() > 0) {
      for (int c = 0; c < d->rowCount(); ++c) rows << d->child(c);
    } else {
      rows << d;
    }
    for (QStandardItem* r : rows) {
      if (pane >= g->paneCount()) break;
      DeviceTreeNode* rn = nodeOf(r);
      if (!rn || !reachable(rn->dev)) continue;
      g->previewInPane(rn->dev, pane++);
    }
  }
  if (DeviceTreeNode* n = nodeOf(group)) n->isAllPreviewing = 1;
}

void MainviewDeviceList::onTreeClicked(const QModelIndex& index) {
  DeviceTreeNode* n = nodeOf(m_model->itemFromIndex(index));
  if (!n || !n->dev || (n->nodeType != NODE_CLOUD_DEVICE && n->nodeType != NODE_LOCAL_DEVICE)) return;
  if (DeviceListGrid* g = grid()) g->selectPaneOfDevice(n->dev);
}

void MainviewDeviceList::onTreeDoubleClicked(const QModelIndex& index) {
  DeviceTreeNode* n = nodeOf(m_model->itemFromIndex(index));
  if (!n || !n->dev) return;
  if (n->dev->channelNo >= 1 || !isParentDevice(n->dev)) previewDevice(n->dev);
}

// ---------------------------------------------------------------------------
// Maintenance

int MainviewDeviceList::deleteDevice(ORV_DEV_INFO* dev) {
  if (!dev || dev->channelNo != 0) return -1;
  const QString name = QString::fromUtf8(fieldBytes(dev->devName));
  if (!askAboutDevice(dev, tr("Delete the device \"%1\"?").arg(name))) return -1;
  const bool cloud = isCloudDevice(dev);
  DbDevInfo row = deletionRow(dev);
  if (cms_db_delDevices(ownerOf(cloud), &row, 1) != 0) {
    showNotice(tr("Error"), tr("The device could not be deleted."));
    return -2;
  }
  ORV_DEV_INFO copy;
  copyForEvent(&copy, dev);
  const QString key = rowKeyOf(dev);
  sendClientEvent(EVENT_DEVICES_REMOVED, payloadParam(&copy), 1);
  if (QStandardItem* it = deviceMap(cloud).value(key, nullptr)) removeRowAndSubtree(it);
  return 0;
}

int MainviewDeviceList::rebootDevice(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  if (!askAboutDevice(dev, tr("Are you sure to reboot the device?"))) return -1;
  if (commands().locReboot(dev->loginHandle) < 0) {
    showNotice(tr("Error"), tr("The reboot command could not be sent."));
    return -2;
  }
  showNotice(tr("Hint"), tr("The reboot command was sent."));
  return 0;
}

int MainviewDeviceList::restoreFactory(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  if (!askAboutDevice(dev, tr("Are you sure to restore the factory settings? The device restarts."))) return -1;
  if (commands().locRestoreFactory(dev->loginHandle) < 0) {
    showNotice(tr("Error"), tr("The factory reset command could not be sent."));
    return -2;
  }
  // The restart follows a moment later, to the device found again by key.
  const QString key = rowKeyOf(dev);
  QPointer<MainviewDeviceList> self(this);
  QTimer::singleShot(100, this, [self, key] {
    if (!self || !self->registry()) return;
    if (DevInfoPtr d = self->registry()->devInfo(key)) self->commands().locReboot(d->loginHandle);
  });
  showNotice(tr("Hint"), tr("The factory reset command was sent."));
  return 0;
}

int MainviewDeviceList::hardwareRestore(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  if (!askAboutDevice(dev, tr("Is the default recovery of hardware parameters?"))) return -1;
  const bool face = dev->funCodeList.contains(QStringLiteral("4"));
  const bool plate = dev->funCodeList.contains(QStringLiteral("5"));
  const QString key = rowKeyOf(dev);
  QPointer<MainviewDeviceList> self(this);
  if (repairMode() && dev->capMaintainRestore && !face && !plate) {
    // The one-step recovery: its own answer tells whether the device took it.
    const int sent = commands().locSendHardwareCommand(dev->loginHandle, 1206, 0, "");
    if (sent < 0) {
      showNotice(tr("Error"), tr("Configuration failure"));
      return -2;
    }
    // The requests that ended are let go here, never from their own outcome.
    for (auto it = m_requests.begin(); it != m_requests.end();)
      it = (*it)->pending() ? std::next(it) : m_requests.erase(it);
    std::unique_ptr<DeviceRequest> r = DeviceRequest::sentBy(dev, 1206, -1, sent, [self](const RequestOutcome& o) {
      if (self && !o.taken()) self->showNotice(tr("Error"), tr("Configuration failure"));
    });
    if (r->pending()) m_requests.push_back(std::move(r));
    showNotice(tr("Hint"), tr("Reseting..."));
    return 0;
  }
  if (face || plate) {
    const QString text = face ? tr("The device has the face recognition function code, please confirm")
                              : tr("The device has the license plate function code, please confirm");
    if (!askAboutDevice(dev, text)) return -1;
  }
  for (auto it = m_requestGroups.begin(); it != m_requestGroups.end();)
    it = (*it)->pending() ? std::next(it) : m_requestGroups.erase(it);
  // The full recovery and the hardware defaults, one outcome from both
  // answers; the reboot follows only once the device took both (a reboot
  // sent at once could come before the defaults were stored).
  auto group = std::make_unique<DeviceRequestGroup>([self, key](const RequestOutcome& o) {
    if (!self) return;
    DevInfoPtr d = self->registry() ? self->registry()->devInfo(key) : DevInfoPtr();
    if (!o.taken() || !d || self->commands().locSendCommand(d->loginHandle, 1007, 0, "", -1) < 0) {
      self->showNotice(tr("Error"), tr("Configuration failure"));
      return;
    }
    self->showNotice(tr("Hint"), tr("The recovery command was sent."));
  });
  for (int code : {1002, 1100}) {
    bool sent = false;
    group->add([&](DeviceRequest::Done done) {
      const int rc = commands().locSendCommand(dev->loginHandle, code, 0, "", -1);
      sent = rc >= 0;
      return DeviceRequest::sentBy(dev, code, -1, rc, std::move(done));
    });
    if (!sent) return -2;  // nothing more leaves; the group's outcome told the user
  }
  group->close();
  if (group->pending()) m_requestGroups.push_back(std::move(group));
  showNotice(tr("Hint"), tr("Reseting..."));
  return 0;
}

int MainviewDeviceList::resetAgingTime(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  if (!askAboutDevice(dev, tr("Are you sure to reset the aging time?"))) return -1;
  if (dev->type == DEV_KIND_LOCAL_NVR && !dev->capAgingDataReset) {
    showNotice(tr("Hint"), tr("The device does not support this function."));
    return -3;
  }
  const int ch = isMultiChannelDevice(dev) ? dev->channelNo - 1 : -1;
  if (commands().locSendIotCommand(dev->loginHandle, 1205, 0, "<REQUEST_PARAM\r\nMaxUptimeConfig=\"2\"\r\n/>", ch) < 0) {
    showNotice(tr("Error"), tr("Configuration failure"));
    return -2;
  }
  if (dev->type == DEV_KIND_LOCAL) {
    const QString key = rowKeyOf(dev);
    QPointer<MainviewDeviceList> self(this);
    QTimer::singleShot(100, this, [self, key] {
      if (!self || !self->registry()) return;
      if (DevInfoPtr d = self->registry()->devInfo(key))
        self->commands().locGetConfig(d->loginHandle, 207, 0, nullptr, 0, nullptr, -1);
    });
  }
  return 0;
}

int MainviewDeviceList::clearFunctionCode(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  if (!askAboutDevice(dev, tr("Are you sure to clear fuction code?"))) return -1;
  if (dev->funCodeList.isEmpty()) {
    showNotice(tr("Hint"), tr("The device does not support this function."));
    return -3;
  }
  if (commands().locSendIotCommand(dev->loginHandle, 1549, 0, "", -1) < 0) {
    showNotice(tr("Error"), tr("Configuration failure"));
    return -2;
  }
  return 0;
}

bool MainviewDeviceList::wakeAndWait(ORV_DEV_INFO* dev) {
  const QString key = rowKeyOf(dev);
  if (g_clientFunction) {
    bool ok = false;
    const int id = keyText(dev).toInt(&ok);
    // The worker asks the cloud (a failure is logged); the wait below ends
    // when the device comes online.
    g_clientFunction->requestWakeLowPowerDevices(QList<int>{ok ? id : 0},
                                                 QStringLiteral("MainviewDeviceList::onMenuDevRemote"));
  }
  commands().wakeLowPowerDevice(dev->devId);
  if (!m_wakeWaitDlg) {
    m_wakeWaitDlg = new PromptWaiting_Dlg(this);
    m_wakeWaitDlg->setOnlineLookup(PromptWaiting_Dlg::registryLookup(registry()));
  }
  m_wakeWaitDlg->setText(tr("The device is being awakened from sleep mode, \nPlease wait."));
  m_wakeWaitDlg->startCheck(key, m_services.wakeWaitMs);
  // Only an online device ends the wait with Accepted; the budget, Escape
  // and a removed device end it with Rejected.
  return m_wakeWaitDlg->exec() == QDialog::Accepted;
}

int MainviewDeviceList::remoteConfig(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  if (dev->type >= DEV_KIND_VIDEO_SERVER && dev->type <= DEV_KIND_MULTI_DECODER) return -1;
  if (isNVRDevice(dev)) {
    // An NVR is configured in the NVR configuration window the video grid
    // holds: on channel 1, in the Channel group for a cloud NVR, else General.
    CNVRConfig* window = CNVRConfig::instance();
    DevInfoPtr nvr = window && registry() ? registry()->devInfo(rowKeyOf(dev)) : nullptr;
    if (!nvr) return -1;
    window->open(nvr.get(), 1, nvr->type == DEV_KIND_CLOUD_NVR ? NVR_GROUP_CHANNEL : NVR_GROUP_GENERAL);
    return 0;
  }
  if (isSingleDevice(dev) && isLowPowerDeviceSleeping(dev)) {
    const QString key = rowKeyOf(dev);
    QPointer<MainviewDeviceList> self(this);
    if (!wakeAndWait(dev) || !self) return -3;
    // The record may have been replaced or removed while the dialog ran.
    DevInfoPtr woken = registry() ? registry()->devInfo(key) : nullptr;
    if (!woken) return -3;
    return remoteConfig(woken.get());
  }
  // A battery camera reached by address that sleeps takes no request, and
  // its road cannot wake it: it is told asleep.
  if (!isCloudDevice(dev)) {
    const QString asleep = getLowPowerRestrictionText(dev);
    if (!asleep.isEmpty()) {
      showNotice(tr("Hint"), asleep);
      return -3;
    }
  }
  const int channel = isMultiChannelDevice(dev) ? dev->channelNo - 1 : -1;
  const int rc = isCloudDevice(dev) ? commands().getConfig(dev->devId, 300, "", channel)
                                    : commands().locGetConfig(dev->loginHandle, 300, 0, nullptr, 0, nullptr, channel);
  // The main window awaits the answer (code 300) to the request that left,
  // and opens the configuration on it or says why not; a request that did
  // not leave is one it awaits no longer.
  sendClientEvent(EVENT_REMOTE_CONFIG_CHANNEL, channel, rc < 0 ? 0 : payloadParam(dev));
  if (rc < 0) showNotice(tr("Error"), tr("The device did not take the request."));
  return rc < 0 ? -2 : 0;
}

int MainviewDeviceList::videoManage(ORV_DEV_INFO* dev) {
  if (!dev) return -1;
  // The channel list (3803); its answer fills the channel manager.
  const int rc = isCloudDevice(dev) ? commands().getConfig(dev->devId, 3803, "", -1)
                                    : commands().locGetConfig(dev->loginHandle, 3803, 0, nullptr, 0, nullptr, -1);
  if (rc < 0) {
    showNotice(tr("Error"), tr("The device did not take the request."));
    return -2;
  }
  // The channel manager opens a moment after the channel list was asked for
  // (on a timer: the GUI thread is not put to sleep).
  QPointer<MainviewDeviceList> self(this);
  const QString key = fieldText(dev->key);
  QTimer::singleShot(100, this, [self, key] {
    if (!self || !self->m_grid || !self->registry()) return;
    DevInfoPtr nvr = self->registry()->devInfo(key);
    QDialog* dlg = nvr ? self->m_grid->prepareChannelManager(nvr.get()) : nullptr;
    if (dlg) dlg->exec();
  });
  return 0;
}

// ---------------------------------------------------------------------------
// PTZ link

void MainviewDeviceList::requestPtzLists(ORV_DEV_INFO* dev) {
  if (!m_ptzShown || !dev) return;
  PTZControl ptz;
  ptz.sendCommand(dev, "<xml>\n<cmd>GetPresetList</cmd>\n</xml>");
  if (dev->capPtzOrbitLocusLocate) {
    if (!dev->capIotPtzControl) {
      ptz.sendCommand(dev, "<xml>\n<cmd>GetLocusList</cmd>\n</xml>");
      ptz.sendCommand(dev, "<xml>\n<cmd>GetOrbitList</cmd>\n</xml>");
    }
    ptz.sendCommand(dev, "<xml>\n<cmd>GetLocateCfg</cmd>\n</xml>");
  }
}

void MainviewDeviceList::updatePtzPanel(ORV_DEV_INFO* dev, bool playing) {
  // Grey controls say why they are grey.
  QString reason;
  if (!dev || !playing) {
    reason = tr("Select a playing window to control its PTZ");
  } else if (isCloudDevice(dev) && !hasRight(dev, QStringLiteral("005"))) {
    // Every cloud record needs the PTZ right, channels of cloud NVRs too.
    reason = tr("No PTZ control permission");
  } else if (!isNVRDevice(dev)) {
    if (!(dev->capIotPtzControl || dev->capIotPtz232 || dev->capPtzOrbitLocusLocate))
      reason = tr("This camera does not support PTZ");
    else if (isMultiChannelDevice(dev) && dev->channelNo == 1)
      reason = tr("This channel does not support PTZ");
  }
  const bool enabled = reason.isEmpty();
  m_btnPTZ->setProperty("ptzEnabled", enabled);
  if (m_ptzWidget) {
    m_ptzWidget->resetForCurrentDevice();
    m_ptzWidget->setPTZEnabled(enabled, reason);
  }
}

void MainviewDeviceList::on_m_btnPTZ_clicked() {
  if (!m_ptzShown) {
    DeviceListGrid* g = grid();
    ORV_DEV_INFO* dev = g ? g->selectedPlayingDevice() : nullptr;
    if (!dev) return;
    if (isCloudDevice(dev) && !hasRight(dev, QStringLiteral("005"))) {
      showNotice(tr("Error"), tr("No PTZ control permission"));
      return;
    }
    m_ptzShown = true;
    requestPtzLists(dev);
    if (m_ptzWidget) {
      m_ptzWidget->resetForCurrentDevice();
      m_ptzWidget->showPage(1);
    }
    updatePtzPanel(dev, true);
  } else {
    m_ptzShown = false;
  }
  refreshPtzPanelLayout();
}

void MainviewDeviceList::callPresetOnAllDevices(int preset) {
  DeviceRegistry* reg = registry();
  if (!reg) return;
  DeviceRegistry::DevInfoPtrMap local;
  reg->getDevInfoPtrMap(&local, false);
  const QByteArray xml =
      QStringLiteral("<xml><cmd>callpreset</cmd>\n\t\t\t\t\t\t\t   \t<preset>%1</preset>\n\t\t\t\t\t\t\t\t<flag>1</flag></xml>")
          .arg(preset)
          .toLatin1();
  for (const auto& dev : local)
    if (dev && isSingleDevice(dev.get())) commands().locSendPTZXml(dev->loginHandle, xml.constData());
}

void MainviewDeviceList::selectDeviceItem(ORV_DEV_INFO* dev) {
  if (!dev) {
    m_tree->clearSelection();
    return;
  }
  QStandardItem* item = deviceItem(dev);
  if (!item) return;
  m_tree->setCurrentIndex(item->index());
  requestPtzLists(dev);
}
