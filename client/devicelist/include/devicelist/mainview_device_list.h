#pragma once
// MainviewDeviceList: the live view page's device list panel.
//
// A search box, the network-status bar, the device tree and the "PTZ Control"
// button. The tree (one column, header hidden, drag only) shows two roots,
// "Local Device" and "Cloud Device"; under them the login row of a side that
// is signed out, or its groups; under the groups the devices; under NVRs and
// multi-channel cameras their channels. Every root, group, device and channel
// row carries a DeviceTreeNode under role 257 (the live view page's drop side
// reads it); device rows carry the IPv4 number of their name under role 256,
// login rows the text "LoginButton" there. Role kIconNameRole names the
// status picture a row shows.
//
// Threads: everything runs on the GUI thread. updateDeviceStatus called from
// another thread (the recording engine) is queued to the GUI thread by the
// device's key and re-looked up there.
//
// Sound forms kept here:
//  - a row holds a strong reference to its registry record, and removing a
//    row drops the index entries of its whole subtree first, so no index or
//    node ever points at a freed row or record;
//  - a group is deleted only after its devices were; it is renamed in one
//    database transaction that changes only the devices' group field;
//  - names are cut at a character boundary (127 bytes for groups);
//  - reboot, factory reset, hardware recovery and delete wait for a yes;
//  - a command that was only sent is reported as sent, not as done;
//  - the group recording flag follows the main window's answer (the sent
//    1014 event comes back ignored when the user cancelled);
//  - cloud rights are compared as whole codes, for channels of cloud NVRs too.
#include <QHash>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <list>
#include <memory>

#include "core/dev_info.h"
#include "device/device_request.h"
#include "devicelist/device_list_services.h"
#include "liveview/device_tree_node.h"
#include "liveview/live_view_device_list.h"

struct DbChannelName;

class DeviceRegistry;
class LoginButtonDelegate;
class MainviewPTZWidget;
class PromptWaiting_Dlg;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// Role of the name of the status picture a row shows (tests and tools).
constexpr int kIconNameRole = 266;

class MainviewDeviceList : public QWidget, public LiveViewDeviceList {
  Q_OBJECT
 public:
  struct Services {
    DeviceRegistry* registry = nullptr;          // null: the client core's
    std::shared_ptr<DeviceListGrid> grid;        // null: the page's grid, found when first needed
    std::shared_ptr<DeviceListPrompts> prompts;  // null: modal boxes
    const DeviceListCommands* commands = nullptr;  // null: the Orvalink layer
    QObject* eventTarget = nullptr;              // null: the main window
    int clientMode = 0;                          // 2: repair mode (extra maintenance entries)
    int runModeFlags = -1;                       // -1: read from the database ("admin")
    int wakeWaitMs = 30000;                      // how long a sleeping camera may take to wake
  };

  explicit MainviewDeviceList(QWidget* parent = nullptr);
  MainviewDeviceList(QWidget* parent, Services services);
  ~MainviewDeviceList() override;

  // ---- LiveViewDeviceList ----
  QWidget* widget() override { return this; }
  QTreeView* treeView() override { return m_tree; }
  QStandardItemModel* model() override { return m_model; }
  int updateDeviceStatus(ORV_DEV_INFO* dev) override;
  // The PTZ bar and panel as m_ptzShown says, at the sizes of the window's
  // screen (the page calls it when it shows or hides the list).
  void refreshPtzPanelLayout() override;
  void setTreeEnabled(bool enabled) override;
  void callPresetOnAllDevices(int preset) override;
  void saveGroupFlags() override;
  void updatePtzPanel(ORV_DEV_INFO* dev, bool playing) override;
  void requestPtzLists(ORV_DEV_INFO* dev) override;
  void selectDeviceItem(ORV_DEV_INFO* dev) override;
  QVector<ORV_DEV_INFO*> getAllDevices() override;
  void clearGroupPreviewFlags() override;
  void addGroupItem(const QString& name, qint64 seq, bool cloud) override { addGroupRow(name, seq, cloud); }
  void removeGroupItem(const QString& name, bool cloud) override { removeGroupRow(name, cloud); }
  QStringList groupNames(bool cloud) override;
  void sortGroupItems(bool cloud) override;
  void addDeviceItem(ORV_DEV_INFO* dev) override { addDeviceRow(dev); }
  void removeDeviceItem(ORV_DEV_INFO* dev) override { removeDeviceRow(dev); }
  void updateDeviceName(ORV_DEV_INFO* dev) override { updateDeviceNameRow(dev); }
  void addChannelItems(ORV_DEV_INFO* dev) override;
  void refreshChannelItems(ORV_DEV_INFO* dev) override;
  int channelItemCount(ORV_DEV_INFO* dev) override;
  void onDevicesRemoved(const QStringList& keys) override;
  QList<ORV_DEV_INFO*> allDevices() override;
  void resetCloudSection() override { restoreCloudLoginRow(); }

  // ---- rows, with their results ----
  // 0 added; -1 empty name; -2 exists (a cloud group takes the new seq).
  int addGroupRow(const QString& name, qint64 seq, bool cloud);
  // 0; -1 empty; -2 none.
  int removeGroupRow(const QString& name, bool cloud);
  // Groups of the registry, then their flags.
  void loadGroupItems(bool cloud);
  // 0 added or present; -1 null; -2 no group row.
  int addDeviceRow(ORV_DEV_INFO* dev);
  void addDeviceItems(bool cloud);
  // 0; -1 null; -3 no row.
  int removeDeviceRow(ORV_DEV_INFO* dev);
  int updateDeviceNameRow(ORV_DEV_INFO* dev);
  // A name (of 63 bytes at most) for the row, the record and the pages.
  void applyDeviceName(ORV_DEV_INFO* dev, const char* cut);
  // The cloud's answer to a rename of the device under key.
  void takeCloudRename(const QString& key, const QString& name, int rc, const QString& msg);
  // The cloud's outcome of a cloud NVR channel's rename (row: the name to keep).
  void takeCloudChannelRename(const QString& key, const DbChannelName& row, bool taken, const QString& msg);
  // The groups under a root in the group order (ascending seq; equal seq,
  // descending text), each expanded.
  void sortGroupRows(bool cloud) override;
  // Cloud: removes the cloud login row. Local: removes the local login row
  // and loads the local groups and devices.
  void removeLoginRow(bool cloud) override;
  void restoreCloudLoginRow();
  // Channel status of an NVR or multi-channel device: 0; -1 not a parent; -2.
  int updateChannelStatus(ORV_DEV_INFO* parent);

  // ---- lookups ----
  QStandardItem* localRoot() const { return m_localRoot; }
  QStandardItem* cloudRoot() const { return m_cloudRoot; }
  QStandardItem* groupItem(const QString& name, bool cloud) const;
  QStandardItem* deviceItem(const ORV_DEV_INFO* dev) const;
  static QString rowKeyOf(const ORV_DEV_INFO* dev);
  DeviceTreeNode* nodeOf(const QStandardItem* item) const;

  // ---- NVR channel answers (3803) ----
  // A local NVR's answer (found by login handle): protocols and, with
  // useDeviceNames, the NVR's own channel names (its legacy code page, GBK,
  // taken as text and cut to the record's 263 bytes); else "CH_nn" or the stored
  // name of that channel. 0, or -1 when no NVR has the handle.
  int onLocalNvrChannelInfo(int loginHandle, const QString& xml, bool useDeviceNames) override;
  // A cloud NVR's answer ("<DevId>..</DevId><ChannelInfo .../>..."): the
  // protocols only. 0, or -1 without a known device ID.
  int onCloudNvrChannelInfo(const QString& xml) override;
  int applyNvrChannelInfo(ORV_DEV_INFO* nvr, const QString& xml, bool protocolOnly, bool useDeviceNames);
  // Hex text to bytes: at most 254, stopping at the first pair that is not
  // hex or at a zero byte; an odd tail is ignored.
  static QByteArray decodeHexName(const QString& hex);

  // ---- search ----
  void searchFilter(const QString& text);

  // ---- context menu ----
  // The menu for a row (null for a row without one); the caller owns it.
  QMenu* buildContextMenu(QStandardItem* item);
  // The entries (texts) the menu of that row would show.
  QStringList menuEntries(QStandardItem* item);
  // Runs the entry of that text on the row, as a user's choice would.
  bool triggerMenuEntry(QStandardItem* item, const QString& text);

  // ---- preview and recording ----
  int previewDevice(ORV_DEV_INFO* dev);
  void openGroupPreview(const QString& group);
  // Group open/close all preview and record (open true/false).
  void groupPreview(QStandardItem* group, bool open);
  void groupRecord(QStandardItem* group, bool on);
  void deviceOpenAll(ORV_DEV_INFO* parent);
  static int splitForChannels(int channels);

  // ---- groups ----
  // The group editor's finish: name typed for the new row. 0 stored.
  int finishAddGroup(const QString& typed);
  // In-place rename: 0 renamed.
  int renameGroup(QStandardItem* group, const QString& newName);
  // 0 deleted (or emptied, for the default group); negative: nothing deleted.
  int deleteGroup(QStandardItem* group, bool ask);
  int switchDeviceGroup(ORV_DEV_INFO* dev, const QString& group);
  // 0 renamed; 1 asked (a cloud device: the cloud renames it, a handler);
  // negative: not renamed.
  int renameDevice(ORV_DEV_INFO* dev, const QString& name);
  // A handler that takes renames over (the name synchronisation writes the
  // device's title first): when it returns true, renameDevice returns 1 and
  // the item keeps its old text until the new name reaches the tree. A
  // cloud device's rename is asked on the core's worker, likewise. A
  // handler's rename that the device did not take is told by the name
  // synchronisation (DevNameManagement::signalRenameFailed) and shown here.
  using RenameHandler = std::function<bool(ORV_DEV_INFO* dev, const QString& name)>;
  static void setRenameHandler(RenameHandler handler);

  // ---- maintenance ----
  int rebootDevice(ORV_DEV_INFO* dev);
  int restoreFactory(ORV_DEV_INFO* dev);
  int hardwareRestore(ORV_DEV_INFO* dev);
  int resetAgingTime(ORV_DEV_INFO* dev);
  int clearFunctionCode(ORV_DEV_INFO* dev);
  int deleteDevice(ORV_DEV_INFO* dev);
  // A sleeping battery camera is woken first, behind the wait dialog; the
  // request goes out only once it is online (-3 when it did not wake).
  int remoteConfig(ORV_DEV_INFO* dev);
  int videoManage(ORV_DEV_INFO* dev);

  // Whole-code share right of a cloud record (the share list is split on its
  // separators); true for local records and for the binder.
  static bool hasRight(const ORV_DEV_INFO* dev, const QString& code);

  // The default group's name.
  QString defaultGroupName() const;

  bool ptzShown() const { return m_ptzShown; }
  QPushButton* ptzButton() const { return m_btnPTZ; }
  // The PTZ panel below the tree (the page hands it the PTZ answers).
  MainviewPTZWidget* ptzWidget() const { return m_ptzWidget; }
  void onPtzResponse(const TDevMessageInfo* answer, bool cloud) override;
  // The wait dialog of a waking camera (null until first needed).
  PromptWaiting_Dlg* wakeWaitDialog() const { return m_wakeWaitDlg; }
  QWidget* networkStatusBar() const { return m_networkStatus; }

 public slots:
  void onNetworkCheckResult(bool reachable);
  void onMenuRefreshList();

 signals:
  void sigLoginAnother();

 private slots:
  void on_m_btnPTZ_clicked();
  void onTreeClicked(const QModelIndex& index);
  void onTreeDoubleClicked(const QModelIndex& index);
  void onContextMenuRequested(const QPoint& pos);
  // A rename the handler took over did not become the device's.
  void onRenameFailed(const QString& name, const QString& reason);

 private:
  struct Entry {
    std::shared_ptr<DeviceTreeNode> node;
    DevInfoPtr hold;  // keeps the record alive while its row exists
    // The index that names the row (see IndexKind) and its key there: a
    // row leaves its index by that key, without a walk of the index.
    int index = -1;
    QString indexKey;
  };
  enum IndexKind { kLocalGroups, kCloudGroups, kLocalDevices, kCloudDevices };
  // Enters item under key (an item the key named before leaves the index).
  void indexRow(int kind, const QString& key, QStandardItem* item);
  void unindexRow(QStandardItem* item);
  // Where a local device row of key goes among its group's rows: in key
  // order, the order a start loads them in.
  int localDeviceRowFor(QStandardItem* group, const QString& key);
  // An open editor whose row leaves the model is cancelled, never taken as
  // the user's input.
  void cancelEditorsIn(const QModelIndex& parent, int first, int last);

  void initDeviceTree();
  QStandardItem* newRow(const QString& text, int nodeType, ORV_DEV_INFO* dev);
  QStandardItem* newLoginRow(bool cloud);
  void forgetSubtree(QStandardItem* item);
  void removeRowAndSubtree(QStandardItem* item);
  void setRowIcon(QStandardItem* item, const QString& iconName, bool red);
  void applyDeviceIcon(QStandardItem* item, ORV_DEV_INFO* dev);
  QMap<QString, QStandardItem*>& groupMap(bool cloud) { return cloud ? m_cloudGroupItems : m_localGroupItems; }
  QHash<QString, QStandardItem*>& deviceMap(bool cloud) { return cloud ? m_cloudDeviceItems : m_localDeviceItems; }
  DeviceRegistry* registry() const;
  DeviceListGrid* grid();
  DeviceListPrompts* prompts();
  const DeviceListCommands& commands() const;
  bool sendClientEvent(int type, qint64 p1, qint64 p2);
  bool sendDevicesChanged(const QList<ORV_DEV_INFO*>& devs, const std::function<void(ORV_DEV_INFO*)>& edit);
  const char* ownerOf(bool cloud) const;
  int saveGroupRow(QStandardItem* group);
  void showNotice(const QString& title, const QString& text);
  // A maintenance action's question about dev. Its box runs its own event
  // loop, in which dev may go (deleted, made again with another channel
  // layout): true only on yes and while dev is still the registry's record;
  // a device gone meanwhile is told.
  bool askAboutDevice(ORV_DEV_INFO* dev, const QString& text);
  void startEditor(QStandardItem* item, int maxLength, bool selectHead,
                   std::function<void(const QString&)> finish);
  void queueStatusUpdate(const QString& key, bool cloud);
  void moveRemainingDevices(QStandardItem* from, const QString& to);
  bool wakeAndWait(ORV_DEV_INFO* dev);
  bool repairMode() const { return m_services.clientMode == 2; }
  // The hardware recovery's requests and groups, held until they end.
  std::list<std::unique_ptr<DeviceRequest>> m_requests;
  std::list<std::unique_ptr<DeviceRequestGroup>> m_requestGroups;
  int runModeFlags();

  Services m_services;
  std::shared_ptr<DeviceListGrid> m_grid;
  std::shared_ptr<DeviceListPrompts> m_prompts;

  QLineEdit* m_ledtSearch = nullptr;
  QPushButton* m_btnSearch = nullptr;
  QWidget* m_networkStatus = nullptr;
  QTreeView* m_tree = nullptr;
  QPushButton* m_btnPTZ = nullptr;
  MainviewPTZWidget* m_ptzWidget = nullptr;
  PromptWaiting_Dlg* m_wakeWaitDlg = nullptr;
  QStandardItemModel* m_model = nullptr;
  LoginButtonDelegate* m_delegate = nullptr;
  QStandardItem* m_localRoot = nullptr;
  QStandardItem* m_cloudRoot = nullptr;

  QHash<QStandardItem*, Entry> m_entries;
  QMap<QString, QStandardItem*> m_localGroupItems;
  QMap<QString, QStandardItem*> m_cloudGroupItems;
  // Looked up only, never walked in order.
  QHash<QString, QStandardItem*> m_localDeviceItems;
  QHash<QString, QStandardItem*> m_cloudDeviceItems;

  bool m_ptzShown = false;
  int m_runModeFlags = -1;
  QPersistentModelIndex m_editing;
  // The editor's state: set when it closes or is cancelled.
  std::shared_ptr<bool> m_editorDone;
  // The row "Add group" made, while its editor is open.
  QPersistentModelIndex m_newGroupRow;
};

// Makes every later live view page use MainviewDeviceList for its panel.
void installMainviewDeviceList();
