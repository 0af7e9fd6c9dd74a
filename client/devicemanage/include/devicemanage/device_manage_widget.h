#pragma once
// DeviceManageWidget: the whole user interface of the device management page.
//
// Upper half: the LAN search table (devices found on the PC's networks, one
// row per SDK result index, each row owning its SearchedDeviceInfo in column
// 0 under Qt::UserRole + 1) with the search, add, address, DHCP, Full
// Netcom, restore and one-click buttons. Lower half: the added-device table
// (the client's own devices by address, no channel records) with the manual
// add, delete, edit and batch maintenance buttons. Cells carry their sort key
// in Qt::UserRole (addresses as host-order numbers).
//
// Choices of this build (each mends a fault of the plain form):
//  - deleting added devices and restoring searched devices ask first, as the
//    device tree does;
//  - a restore of several devices reports every result (how many failed),
//    not only the last call's;
//  - the network changes and restores prove the client's default device
//    password (a setting of the device layer) through the device layer; the
//    page passes no password;
//  - a device that needs a new address while no adapter is known keeps its
//    address unless a free address is known;
//  - the free-address list of the client core's scan is taken under the
//    page's mutex (a plain, non-recursive QMutex);
//  - modal questions and notices go through DeviceManagePrompts;
//  - a device that answers on a port other than its kind's standard one is
//    keyed "address:port" and logged into on that port (several devices
//    behind one address), as the main window's automatic add keys it; the
//    conflict and duplicate rules work on that key.
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QMutex>
#include <QVector>
#include <QWidget>

#include "core/dev_info.h"
#include "core/local_ip_info.h"
#include "devicemanage/search_record.h"
#include "ostradb/cms_db.h"

class QCheckBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QHeaderView;
class QLabel;
class QNvrWebMessageBox;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QTimer;
struct ORV_DEV_INFO;
struct DeviceEventRecord;
struct TDevMessageInfo;

class DeviceRegistry;

namespace devmanage {
// The registry the page and its dialogs use: the client core's, unless one
// is set here (tests; null returns to the core's).
void setRegistryOverride(DeviceRegistry* registry);
}  // namespace devmanage

class DeviceManageWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxAddedDevices = 512;
  static constexpr int kSearchRecordRole = Qt::UserRole + 1;

  explicit DeviceManageWidget(QWidget* parent = nullptr);
  ~DeviceManageWidget() override;

  // ---- the page's operations ----
  void adjustLayout() {}
  void forwardDeviceEvent(const DeviceEventRecord* event);

  // ---- added-device table ----
  void refreshAddedDevTable();
  int addAddedDevRow(ORV_DEV_INFO* dev, bool fromSearchBatch);
  int addDevRow(ORV_DEV_INFO* dev, bool noSearchUpdate) { return addAddedDevRow(dev, noSearchUpdate); }
  void removeDevRow(ORV_DEV_INFO* devs, int count);
  // The main window removed these devices: their rows go, and the search
  // table fetches its results again when a row went.
  void devicesRemoved(const QStringList& keys);
  // The rows of every device the client no longer holds go (devices let go
  // while the page was not shown).
  void dropRowsOfRemovedDevices();
  void removeFromSearchTable(ORV_DEV_INFO* devs, int count);
  // Tells the main window to remove the device of this copy (EVENT_DEVICES_REMOVED).
  void announceRemoved(ORV_DEV_INFO* copy);
  void copyDevRecord(const ORV_DEV_INFO* src, ORV_DEV_INFO* dst, DbDevInfo* row);
  int updateDevConnectState(ORV_DEV_INFO* dev);
  int updateDevVersion(ORV_DEV_INFO* dev);
  int updateDeviceId(const char* devId, const char* key);
  int onDeviceResponse(const TDevMessageInfo* answer);
  int findAddedDevRow(const QString& ip, const QString& devId, QVector<int>* ipRows);

  // ---- LAN search ----
  bool isSearching() const { return m_searching; }
  void clearSearchTable();
  void pauseSearch();
  void resumeSearch();
  void updateDeviceName(ORV_DEV_INFO* dev);
  // The row element of a search row (null when none).
  SearchedDeviceInfo* searchRecordAt(int row) const;

  // ---- adding ----
  void addSearchedDevices(const QVector<int>& rows);
  void getCheckedSearchDevs(QList<CheckedSearchDev>* out);
  // The added device (its record) whose row shows id, else null.
  DevInfoPtr addedDeviceWithId(const QString& id);
  void modifySearchedDevIP(SearchedDeviceInfo* dev, int searchIndex, const TLocalIPInfo* adapter, int row);

  // ---- network changes ----
  void setFullNetcom(bool open);
  void closeDHCP();
  void applyModifiedSearchedDevices(QList<SearchedDeviceInfo> devices);
  // Whether some search row shows the address in "IP", or some added row
  // shows it as its name (the single-device address dialog asks both).
  bool isSearchedDevIP(const QByteArray& ip) const;
  bool isAddedDevName(const QByteArray& ip) const;

  // ---- inspection (tests) ----
  QStandardItemModel* searchModel() const { return m_searchModel; }
  QStandardItemModel* addedModel() const { return m_addedModel; }
  // The hint box (made when none is left: it belongs to the window that was
  // in front when it was shown last, which may have gone).
  QNvrWebMessageBox* hintBox() const;
  QCheckBox* searchAllBox() const { return m_searchAllChk; }
  QVector<TLocalIPInfo> freeAddresses();
  void setFreeAddresses(const QVector<TLocalIPInfo>& list);
  QTimer* freeAddressTimer() const { return m_freeIPTimer; }
  QTimer* searchRestartTimer() const { return m_searchRestartTimer; }
  QDialog* batchDialog() const { return m_batchDlg; }
  const QVector<TLocalIPInfo>& localAdapters() const { return m_localAdapters; }

  // The form (object names as the page's form names them).
  QGridLayout* gridLayout = nullptr;
  QLabel* m_lblSearchTitle = nullptr;
  QLabel* m_lbSearchDevNum = nullptr;
  QPushButton* m_SearchDevBtn = nullptr;
  QPushButton* m_AddDevToClientBtn = nullptr;
  QPushButton* m_ModifyIPBtn = nullptr;
  QPushButton* m_CloseDHCPBtn = nullptr;
  QPushButton* m_OpenAllNetBtn = nullptr;
  QPushButton* m_CloseAllNetBtn = nullptr;
  QPushButton* m_RestoreBtn = nullptr;
  QPushButton* m_OneClickAddBtn = nullptr;
  QTableView* m_SearchDevTableView = nullptr;
  QLabel* m_lblAddTitle = nullptr;
  QPushButton* m_AddDevBtn = nullptr;
  QPushButton* m_DelDevBtn = nullptr;
  QPushButton* m_EditDevBtn = nullptr;
  QPushButton* m_BatchUpgradeBtn = nullptr;
  QPushButton* m_ModifyAllIPBtn = nullptr;
  QPushButton* m_UpLoadConfigBtn = nullptr;
  QTableView* m_AddDevTableView = nullptr;

 public slots:
  void onSearchDevTableViewSort(int index);
  void onSearchDevBtnClicked();
  void onModifyIPBtnClicked();
  void onModifyAllIPBtnClicked();
  void onAddDevToClientBtnClicked();
  void onOneClickAddBtnClicked();
  void onOpenAllNetBtnClicked();
  void onCloseAllNetBtnClicked();
  void onRestoreBtnClicked();
  void SearchAllChkBoxStateChanged();
  void SearchViewTableItemClicked(const QModelIndex& IndexSel);
  void SearchDevTableViewDoubleClicked(const QModelIndex& IndexSel);
  void onAddDevTableViewSort(int index);
  void onDelDevBtnClicked();
  void onAddDevBtnClicked();
  void onEditDevBtnClicked();
  void onBatchUpgradeBtnClicked();
  void AddAllChkBoxStateChanged();
  void AddViewTableItemClicked(const QModelIndex& IndexSel);
  void slotCloseDHCPBtnClicked();
  void slotGetFreeIPTimeout();
  void slotCheckStartSearchTimeout();
  void slotModifyIPCompleted(int finishCnt, int totalCnt);
  void slotSDKSearchDeviceCallback(int devIdx);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Devices the client let go while the page was not shown (deleted in the
  // device list, a group deleted with its devices) leave the added table.
  void showEvent(QShowEvent* event) override;

 private:
  void setupUi();
  void retranslateUi();
  void fitColumns();
  void scheduleFitColumns();
  void initTables();
  void resetSearch();
  void showHint(const QString& text);
  int updateSearchRow(const ORV_SEARCH_DEV_INFO& info, int devIdx);
  void addSearchRow(const ORV_SEARCH_DEV_INFO& info, int devIdx);
  void fillSearchCells(int row, const ORV_SEARCH_DEV_INFO& info, bool fresh);
  void removeSearchRow(int row);
  void setSearchCount();
  bool anyUncheckedRow(QStandardItemModel* model) const;
  bool rowShowsText(QStandardItemModel* model, int column, const QString& text) const;
  // The added row whose address (with its port) is key's, compared in the
  // stored form; -1 when none.
  int addedRowOfAddress(const QString& key) const;
  // A first connection answer for an entry of the batch added last.
  void noteBatchConnection(const QString& key, int state);
  void sendToMainWindow(int type, qint64 param1, qint64 param2);
  void openIPDialogs(const QList<SearchedDeviceInfo>& devices);

  mutable QPointer<QNvrWebMessageBox> m_hintBox;
  // The window in front of the user: the modal dialog up, else the active
  // window, else this page's.
  QWidget* frontWindow() const;
  // The state column's text of a device: while its first connection
  // outcome is awaited (an add by hand or a batch), "not connected" is no
  // outcome and the row says it is connecting.
  QString rowStateText(const QString& key, int state, bool withPasswordError = true) const;
  void showRowState(const QString& key);
  // The failure told for the device added at key: its name, its address and
  // why.
  QString addFailureText(const QString& key, int state) const;
  // The manual add's device whose connection outcome the hint awaits. As for
  // a batch, "not connected" is no verdict before the answer deadline; a
  // connection or a refused password is one at once.
  QString m_pendingAddHintKey;
  QTimer* m_addDeadline = nullptr;
  void noteAddConnection(const QString& key, int state);
  // A device that went: no add's hint waits for it any more. True when it
  // was an entry of the batch waiting for its connections.
  bool forgetPendingAdd(const QString& key);
  // Drops the first row of each key (and its entry of a waiting add); true
  // when some row went.
  bool dropAddedRows(const QStringList& keys);
  // A batch added from the search: its keys still waiting to connect, the
  // last state each reported, and the devices the password was refused for.
  // A "not connected" state is no verdict (a device just added reports it
  // before its login, a sleeping one until it wakes): the batch's hint comes
  // once every entry connected or was refused, or at the answer deadline,
  // naming the entries that had not connected by then.
  QSet<QString> m_pendingBatchKeys;
  QHash<QString, int> m_batchLastState;
  QStringList m_batchUnreachable;
  QString m_batchLimitText;
  QTimer* m_batchDeadline = nullptr;
  void endBatchWait();
  QDialog* m_batchDlg = nullptr;
  QStandardItemModel* m_addedModel = nullptr;
  QStandardItemModel* m_searchModel = nullptr;
  QHeaderView* m_searchHeader = nullptr;
  QHeaderView* m_addedHeader = nullptr;
  QCheckBox* m_searchAllChk = nullptr;
  QCheckBox* m_addedAllChk = nullptr;
  int m_searchIpOrder = 0;
  int m_searchColumnOrder = 0;
  int m_addedNameOrder = 0;
  int m_addedColumnOrder = 0;
  bool m_searching = false;
  QVector<TLocalIPInfo> m_localAdapters;
  QMutex m_freeIPMutex;
  QTimer* m_freeIPTimer = nullptr;
  QVector<TLocalIPInfo> m_freeIPList;
  QTimer* m_searchRestartTimer = nullptr;
  QMetaObject::Connection m_freeIPConnection;
  bool m_fitPending = false;
};
