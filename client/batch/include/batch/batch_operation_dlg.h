#pragma once
// BatchOperationDlg: maintenance of many devices at once. The device table
// lists the connected local devices; the ticked ones are upgraded from one
// firmware file, from a folder of firmware files matched per device, or from
// the cloud update server; get a configuration file or give theirs; are
// restarted, returned to their simple recovery settings or given the PC's
// time. Each device's progress and outcome is shown in its row's status
// column ("Cloud New Version").
//
// The device management page builds the dialog once and shows it each time;
// device events and answers reach it also while it is hidden.
//
// Choices of this implementation (sound forms of what the original left
// unsafe or open):
//  - rows hold the device's registry key, never the record's address; the
//    record is looked up whenever a row is used, and the cloud pass keeps
//    keys too, so a device removed meanwhile is simply skipped;
//  - a mass upgrade, reset or restart asks once for the whole batch;
//  - a cloud pass ends also when its last check fails or times out (the
//    devices waiting for it are counted with the error shown), and the
//    continuation looks only at the answers of the devices it waited for;
//  - a check's answer is stored for the identify text that was asked,
//    whatever text its req_identify attribute names, so an answer naming
//    another device's text never replaces that device's own answer;
//  - a device is handed to at most one upload per cloud pass;
//  - the first outcome of a download is the one reported;
//  - a downloaded file that fails its MD5 is deleted;
//  - a configuration file upload or download to several devices keeps the
//    dialog busy until each device's own transfer ended: an upload with the
//    device's answer (or unanswered at the device answer deadline after its
//    file left), a download with its file (or none by that deadline), either
//    when the device went;
//  - an upgrade run ends with its last device: one device's verdict (1009,
//    -1009, an NVR's -1022 or its version once back) or its going offline
//    ends its own part only, so the other devices' uploads and checks are
//    still followed (and time out) and other operations wait for them;
//  - paths whose UTF-8 form exceeds 259 bytes are refused;
//  - restart, reset and time synchronisation are device requests: a row
//    tells the device's answer, not only that the command left. A refused
//    restart says so at once; a reset restarts the device only once it took
//    the recovery; a time synchronisation is reported a success only when
//    the device answered it so (its deadline passed: a failure).
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>

#include "batch/cloud_firmware.h"
#include "device/device_request.h"
#include "widgets/drop_shadow_widget.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTableView;
class CheckBoxHeader;
struct ORV_DEV_INFO;
struct DeviceEventRecord;
struct TDevMessageInfo;

namespace Hestq {
class HttpClient;
}

// UPGRADE_UPLOAD_FAILED: the upload broke off (progress -1 or the device's
// upload-failed event); like a time-out it ends that device's part of the run.
enum UpgradeState {
  UPGRADE_UPLOADING = 0,
  UPGRADE_CHECKING = 1,
  UPGRADE_REBOOTING = 2,
  UPGRADE_CHECK_TIMEOUT = 3,
  UPGRADE_UPLOAD_FAILED = 4
};

struct UpgradeStateInfo {
  int state = UPGRADE_UPLOADING;
  quint32 tick = 0;
  int loginHandle = 0;
};

class BatchOperationDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit BatchOperationDlg(QWidget *parent = nullptr);
  ~BatchOperationDlg() override;

  void prepareForOpen();

  // Device events (2, 3, 5 lost; 4 connected; 14 to 17 file transfers) and
  // answers (1001, 1009, 1022) as the main window hands them on.
  void onDeviceEvent(const DeviceEventRecord *record);
  int onDeviceAuxResponse(const TDevMessageInfo *answer);
  int updateDevVersion(ORV_DEV_INFO *device);

  void setRowStatus(int loginHandle, const QString &text);
  QList<ORV_DEV_INFO *> getCheckedDevices();
  void loadDevices();
  int addDevRow(ORV_DEV_INFO *device);
  int removeDevRow(ORV_DEV_INFO *device);

  // ---- operations (also reached through the buttons) ----
  bool canStartOperation();
  int upgradeDeviceWithFile(ORV_DEV_INFO *device, const QString &path);
  int upgradeDeviceFromFolder(ORV_DEV_INFO *device);
  void upgradeCloudDevices(const LatestFirmwareVersionInfo &info, const QString &path);
  void requestCloudCheck(const QString &identify, bool continuation);
  void handleLatestVersionInfo(const LatestFirmwareVersionInfo &info, bool continuation);
  bool findCloudFirmwareFile(const QString &md5, QString *path);
  void downloadCloudFirmware(const LatestFirmwareVersionInfo &info, const QString &path);
  // The bodies of the 20 ms progress timer and the 1000 ms checking timer.
  void pollUpgradeProgress();
  void checkUpgradeTimeouts();
  void savePathHistories();

  // ---- for the owner and tests ----
  // Information boxes and the one confirmation of a mass operation; by
  // default message boxes with the dialog as parent.
  void setMessageHandlers(std::function<void(const QString &)> inform, std::function<bool(const QString &)> confirm);
  // The millisecond tick of the checking phase (a steady clock by default).
  void setTickSource(std::function<quint32()> tick);
  // The time-outs of the cloud check and download requests (10000000 and
  // 60000000 ms by default).
  void setCloudTimeouts(int checkMs, int downloadMs);
  // The cloud firmware folder (the application folder's "cloudFirmware").
  void setCloudFirmwareDir(const QString &dir);
  int rowCount() const;
  QString rowText(int row, int column) const;
  int rowOfKey(const QString &key) const;
  void setRowChecked(int row, bool checked);
  bool isUpgrading() const { return upgrading; }
  bool isUploading() const { return uploading; }
  bool isDownloading() const { return downloading; }
  bool isRestarting() const { return restarting; }
  bool progressTimerRunning() const { return progressTimerId != 0; }
  bool checkTimerRunning() const { return checkTimerId != 0; }
  const QList<UpgradeStateInfo> &upgradeStateList() const { return upgradeStates; }
  const QMap<QString, LatestFirmwareVersionInfo> &latestVersionMap() const { return latestVersions; }
  QStringList firmwareFileList() const { return firmwareFiles; }
  QComboBox *upgradeFileBox() const { return m_UpgradeFile; }
  QComboBox *upgradeFolderBox() const { return m_UpgradeCatalogCbx; }
  QComboBox *uploadFileBox() const { return m_UploadFileCbx; }
  QComboBox *downloadPathBox() const { return m_DownloadPathCbx; }
  QComboBox *fileTypeBox() const { return m_cbxFileType; }
  QLabel *errorLabel() const { return m_lblErrorTitle; }
  CheckBoxHeader *header() const { return checkBoxHeader; }
  // A folder chosen as the folder chooser would take it (scan, history,
  // newest-file filter and tips).
  void takeFirmwareFolder(const QString &folder);

 public slots:
  void onDownloadFileProgress(qint64 recv, qint64 total, LatestFirmwareVersionInfo info);
  void onDownloadFileSuccess(QString fileName, LatestFirmwareVersionInfo info);
  void onDownloadFileFailed(QString error, LatestFirmwareVersionInfo info);
  void onHttpRequestError(QString error, LatestFirmwareVersionInfo info);
  void onHttpTimeout(LatestFirmwareVersionInfo info);
  void slotCheckNetworkResult(bool bAccessInternet);

 private slots:
  void onbtnCloseclicked();
  void onbtnCancleClicked();
  void onOneUpgradeFileBtnClicked();
  void onOneUpgradeBtnClicked();
  void onCloudCheckBtnClicked();
  void onCloudUpgradeBtnClicked();
  void onUpgradeFileBtnClicked();
  void onUpgradeBtnClicked();
  void onUploadFileBtnClicked();
  void onUploadBtnClicked();
  void onDownloadFileBtnClicked();
  void onDownloadBtnClicked();
  void onDevTableViewSort(int index);
  void onFileTypeComboBoxClicked(int index);
  void BatchAllChkBoxStateChanged();
  void BatchViewTableItemClicked(const QModelIndex &IndexSel);
  void onckbLockParameterClicked();
  void OnbtnRestartClicked();
  void OnbtnResetClicked();
  void OnbtnSynTimeClicked();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void timerEvent(QTimerEvent *event) override;

 private:
  void buildForm();
  void initDevTable();
  void applyScreenRule();
  void applyColumnWidths();
  void inform(const QString &text);
  bool confirm(const QString &text);
  // The busy test of the maintenance commands and transfers (the first that
  // holds is shown); false when something runs.
  bool refuseWhenBusy(bool testRestarting);
  ORV_DEV_INFO *deviceOfRow(int row) const;
  ORV_DEV_INFO *deviceOfKey(const QString &key) const;
  QList<int> checkedRows() const;
  // Runs start (0: taken) for the device of each row and shows running or
  // failed in its status (busy, when given, for a start refused because the
  // device has not answered the last one yet); whether any device took it.
  // No rows: the user is told to select devices.
  bool startOnRows(const QList<int> &rows, const std::function<int(ORV_DEV_INFO *)> &start, const QString &running,
                   const QString &failed, const QString &busy = QString());
  void startUpgradeTimers();
  void stopUpgradeTimers();
  // The device's entry of the run: its last one (a cloud run appends an
  // entry per upload without emptying the list). Null when it has none.
  UpgradeStateInfo *currentEntry(int loginHandle);
  // Marks the first uploading entry of the device as failed.
  void markUploadFailed(int loginHandle);
  // Ends the run (upgrading off, timers stopped) once none of its entries is
  // still uploading or being checked, so a failed upgrade does not hold the
  // dialog busy until it is reopened.
  void endRunWhenSettled();
  void requestNetworkCheck();
  void runUpgrade(bool fromFolder);
  void runRestartOrReset(bool reset);
  // Sends command code (argument 0, channel -1) to d and awaits the device's
  // answer to it: done hears its outcome, unless the dialog goes first.
  // False when the command did not leave (done does not run then).
  bool sendMaintenanceCommand(ORV_DEV_INFO *d, int code, const QByteArray &text, DeviceRequest::Done done);
  // A restart or reset the device refused (or, for a reset, did not answer):
  // its row says so and its return is no longer awaited.
  void maintenanceFailed(const QString &key, const QString &status);
  void setStatusOfKey(const QString &key, const QString &text);
  // A configuration file transfer of the device under key has ended; busy
  // stays set while another device's transfer of the run goes on.
  static void endTransfer(QSet<QString> *keys, bool *busy, const QString &key);
  QString identifyOf(const ORV_DEV_INFO *device) const;
  QList<ORV_DEV_INFO *> cloudDevicesOf(const LatestFirmwareVersionInfo &info) const;
  void countCloudDevice(const QString &key);
  void continueCloudPass();
  void reportDownloadOutcome(const LatestFirmwareVersionInfo &info, const QString &status);

  // ---- state ----
  QStandardItemModel *deviceModel = nullptr;
  CheckBoxHeader *checkBoxHeader = nullptr;
  int sortState = 1;
  int progressTimerId = 0;
  int checkTimerId = 0;
  bool upgrading = false;
  bool uploading = false;
  bool downloading = false;
  bool restarting = false;
  bool lockParameter = true;
  bool tableRefreshPending = false;
  QList<UpgradeStateInfo> upgradeStates;
  QStringList firmwareFiles;
  Hestq::HttpClient *httpClient = nullptr;
  QString cloudFirmwareDir;
  QStringList cloudCheckKeys;      // devices whose rows take the check answers
  QStringList pendingIdentities;
  QStringList cloudUpgradeKeys;    // devices of the current cloud pass
  QMap<QString, LatestFirmwareVersionInfo> latestVersions;
  // A device that restarts goes offline and comes back: its row keeps its
  // place (and its highlight) instead of coming back at the end.
  QMap<QString, int> m_rowPlaces;
  QString m_selectedKeyGone;
  // Devices restarting after a restart, an upgrade or a reset to the
  // recovery settings; their return is reported in their row, as what was
  // done. A reset waits first for the device to take the recovery.
  enum { kAwaitRestart = 1, kAwaitUpgrade = 2, kAwaitReset = 3, kAwaitRecoveryAnswer = 4 };
  QMap<QString, int> m_awaitingReturn;
  // Those of them that went offline since: a device online all along (an
  // event from before the command, a reconnect) has not restarted.
  QSet<QString> m_goneSinceCommand;
  // The maintenance commands awaiting their devices' answers.
  std::list<std::unique_ptr<DeviceRequest>> m_maintenanceRequests;
  QStringList downloadingIdentities;
  // The devices whose configuration file upload or download has not ended.
  QSet<QString> m_uploadKeys;
  QSet<QString> m_downloadKeys;
  QMap<QString, int> m_uploadRuns;  // uploads started per device (a deadline knows its own)
  QMap<QString, int> m_downloadRuns;  // downloads started per device, likewise
  // The file each device's configuration download was given (a name nothing
  // was at), which its row names once the file is written.
  QMap<QString, QString> m_downloadFiles;
  int cloudHandledCount = 0;
  QSet<QString> cloudCountedKeys;  // devices of the pass already counted
  QSet<QString> cloudHandedOver;   // devices of the pass given an upload
  QSet<QString> downloadReported;  // offered firmware whose download has an outcome
  bool cloudPassWaiting = false;   // the pass waits for checks (continuation)
  std::function<void(const QString &)> m_inform;
  std::function<bool(const QString &)> m_confirm;
  std::function<quint32()> m_tick;
  int checkTimeoutMs = 10000000;
  int downloadTimeoutMs = 60000000;

  // ---- form ----
  QPushButton *m_btnClose = nullptr;
  QLabel *m_lblTextTitle = nullptr;
  QTableView *m_DevTableView = nullptr;
  QGroupBox *m_DeviceUpgradeGroupBox = nullptr;
  QPushButton *m_CloudCheckBtn = nullptr;
  QPushButton *m_CloudUpgradeBtn = nullptr;
  QLabel *m_lblOneUpgradeTitle = nullptr;
  QComboBox *m_UpgradeFile = nullptr;
  QPushButton *m_OneUpgradeFileBtn = nullptr;
  QPushButton *m_OneUpgradeBtn = nullptr;
  QLabel *m_lblUpgradeTitle = nullptr;
  QComboBox *m_UpgradeCatalogCbx = nullptr;
  QPushButton *m_UpgradeFileBtn = nullptr;
  QPushButton *m_UpgradeBtn = nullptr;
  QGroupBox *m_FileUpDownloadGroupBox = nullptr;
  QComboBox *m_cbxFileType = nullptr;
  QCheckBox *m_ckbLockParameter = nullptr;
  QLabel *m_lblUplodeTitle = nullptr;
  QComboBox *m_UploadFileCbx = nullptr;
  QPushButton *m_UploadFileBtn = nullptr;
  QPushButton *m_UploadBtn = nullptr;
  QLabel *m_lblDownlodeTitle = nullptr;
  QComboBox *m_DownloadPathCbx = nullptr;
  QPushButton *m_DownloadFileBtn = nullptr;
  QPushButton *m_DownloadBtn = nullptr;
  QGroupBox *groupBox = nullptr;
  QPushButton *m_btnRestart = nullptr;
  QPushButton *m_btnReset = nullptr;
  QPushButton *m_btnSynTime = nullptr;
  QLabel *m_lblExplainTitle = nullptr;
  QLabel *m_lblErrorTitle = nullptr;
  QPushButton *m_CancelBtn = nullptr;
};
