#pragma once
// The channel picker of a recording strategy: one table of the devices and
// recorder channels of the local device map that no strategy holds yet; on
// "Add" the selected ones are appended to the strategy record it was given
// (at most 20 a strategy, each channel in one strategy only). The record is
// edited in memory only; the page stores it when the dialog was accepted.
//
// Rows keep the registry key of their record and look it up again on "Add",
// so a record removed while the dialog is open is skipped, never touched.
//
// Patrol mode ("Add Patrol Device") picks for a patrol scheme of the live
// view instead: it offers the local and cloud devices and channels that the
// scheme does not list yet, and its "Add" with at least one row selected
// appends the chosen ones to the stored scheme and accepts. There is no limit
// on the number of devices in this mode.
#include "ostradb/cms_db.h"
#include "widgets/drop_shadow_widget.h"

#include <QIcon>

class DeviceRegistry;
class PatrolSchemeManager;
class QLabel;
class QPaintEvent;
class QPushButton;
class QTableWidget;
class RecordSchemeList;
struct ORV_DEV_INFO;

class recordAddDevicesDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  // The most channels the picker lets one strategy hold.
  static constexpr int kMaxDevices = 20;
  static constexpr int kKeyRole = Qt::UserRole;  // column 0: the record's registry map key

  // Record mode: entries are appended to scheme, which must stay valid until
  // the dialog is destroyed. The strategies come from schemes, the devices
  // from registry (the service's and the device layer's when null).
  recordAddDevicesDlg(RecordScheme *scheme, QWidget *parent = nullptr, RecordSchemeList *schemes = nullptr,
                      DeviceRegistry *registry = nullptr);
  // Patrol mode for the scheme schemeId of store (the live view's store when
  // null); the devices come from the store's registry.
  recordAddDevicesDlg(const QString &schemeId, QWidget *parent, PatrolSchemeManager *store = nullptr);
  ~recordAddDevicesDlg() override;

  bool isPatrolMode() const { return m_patrolStore != nullptr; }

  QTableWidget *table() const { return m_twDevice; }
  QPushButton *addButton() const { return m_btnOK; }

 private slots:
  void on_m_btnOK_clicked();
  void on_m_btnCancle_clicked();
  void on_m_btnClose_clicked();

 protected:
  void paintEvent(QPaintEvent *e) override;

 private:
  void setupUi();
  void retranslateUi();
  void initDialog();
  void initTable();
  void loadDevices();
  void addDeviceRow(ORV_DEV_INFO *dev, const QString &mapKey, const QString &prefix);
  void getSelectedRows(QList<int> &rows) const;
  bool isTaken(const ORV_DEV_INFO *dev) const;

  void addPatrolDevices(const QList<int> &rows);
  // The registered record of a table row (looked up again by its key), or null.
  ORV_DEV_INFO *deviceOfRow(int row) const;

  RecordScheme *m_pScheme;
  int m_nOldDevCount;
  RecordSchemeList *m_schemes;
  DeviceRegistry *m_registry;
  PatrolSchemeManager *m_patrolStore = nullptr;
  QString m_patrolSchemeId;

  QIcon m_icnOnline, m_icnOffline, m_icnRecord, m_icnPlay, m_icnPlayRecord, m_icnErrPwCamera;
  QLabel *m_lblTitle = nullptr;
  QPushButton *m_btnClose = nullptr;
  QTableWidget *m_twDevice = nullptr;
  QLabel *m_prompt = nullptr;
  QPushButton *m_btnOK = nullptr;
  QPushButton *m_btnCancle = nullptr;
};
