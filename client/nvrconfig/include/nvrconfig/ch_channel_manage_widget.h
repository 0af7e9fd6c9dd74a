#pragma once
// MainChannelManageWidget: the modal dialog in which the user manages the
// channels of one NVR. The upper table ("Searched device") lists the cameras
// that the NVR's own camera search found; the lower table ("Added device")
// shows which camera is bound to which channel and its connection state.
// Buttons bind cameras to channels (found or typed in by hand), delete and
// edit bindings and channel titles, change cameras' addresses through the
// NVR, and open the NVR's network settings.
//
// Everything it sends leaves through RemoteCfgRequest: camera search 3801 /
// 3802, channel list 3803 (polled every 3 s while open,
// one poll waiting at a time), channel command
// 3804, deletion 3811, address changes 3809 / 3810. The NVR's answers come
// from the answer router, on the GUI thread (ch_channel_answers.cpp). A
// binding or a deletion is judged by the NVR's answer to it: what follows a
// deletion (the camera back in the search table, its pane stopped) and an
// edit (the searched camera's new login) happens only once the NVR took it;
// a refusal or no answer in time is told in the dialog's status line, and
// cameras picked for a refused binding can be picked again. So is a search
// the NVR does not carry out, a channel list poll it leaves unanswered (the
// table may be out of date), and every camera whose new address its answer
// does not confirm; a camera's row changes only with that answer. Taking another
// NVR ends every wait of the one left as unanswered (what it held is let
// go; its outcome is not shown for the new NVR).
//
// A deletion by a row's button, and a batch address change, are followed by
// a short pause (500 ms, 100 ms) in which the NVR carries them out: the
// deletions and batch changes asked for meanwhile are sent when it ends,
// in order. The GUI keeps running through it.
//
// Closing the dialog closes the camera dialogs opened from it.
//
// The video grid creates the one instance and keeps it; it reaches the grid
// through ChannelManageHost (stopping a pane, the remote-dialog flag, the NVR
// configuration window), so this library does not depend on the live view.
#include <QList>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "device/answer_router.h"
#include "device/device_request.h"
#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/ch_records.h"
#include "widgets/drop_shadow_widget.h"

class AddChannelDevDlg;
class ChannelEditDevDlg;
class ChannelModifyAllIPDlg;
class ChannelModifyIPDlg;
class DeviceRegistry;
class EditChannelNameDlg;
class QCheckBox;
class QHBoxLayout;
class QGridLayout;
class QHeaderView;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class QVBoxLayout;
struct ORV_DEV_INFO;

// What the dialog needs of the video grid that created it.
class ChannelManageHost {
 public:
  virtual ~ChannelManageHost() = default;
  // Stops the pane that shows this channel record: 0, -1 null, -2 none shows it.
  virtual int stopDevicePreview(ORV_DEV_INFO* channelRecord) = 0;
  virtual void setRemoteDialogShown(bool shown) = 0;
  // Runs the NVR configuration window modally for device (channel number,
  // 0 for the NVR itself) on a navigation group, at geometry.
  virtual void runNvrConfig(ORV_DEV_INFO* device, int channel, int group, const QRect& geometry) = 0;
};

class MainChannelManageWidget : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit MainChannelManageWidget(QWidget* parent, ChannelManageHost* host = nullptr);
  ~MainChannelManageWidget() override;

  // ---- opening ----
  int setDevice(ORV_DEV_INFO* device);  // always 0
  ORV_DEV_INFO* device() const { return m_device; }
  void initView();
  void setActionControlsEnabled(bool enabled);
  // The opener's size and place: W*3/5 x H*3/4 of the cursor's screen
  // (1530 x 1220 from 2560 wide), centred on its available area.
  QRect openingGeometry() const;

  // ---- answers ----
  // One answer of the dialog's NVR, as the answer router delivers it.
  void onRoutedAnswer(const DeviceAnswer& answer);
  int onChannelListResponse(ORV_DEV_INFO* device, QString answer);
  int onSearchDevResponse(int loginHandle, const char* xml);
  int onModifyIPResponse(ORV_DEV_INFO* device, const char* xml);
  // Sends an address change (3809 one camera, 3810 a batch) to nvr as a
  // device request: the NVR's answer to it, when it took the change and nvr
  // is still the dialog's NVR, updates the search table (onModifyIPResponse,
  // onBatchModifyIPResponse). Every camera asked for that the answer does
  // not confirm is told in the status line; done (when given) then runs
  // once with that text, empty when the NVR confirmed every camera (not when
  // nvr is no longer the dialog's). The send call's result.
  int sendAddressChange(ORV_DEV_INFO* nvr, int code, const QByteArray& text,
                        std::function<void(const QString& failure)> done = nullptr);
  // What is told of the cameras whose new address the NVR did not confirm,
  // and why: its result (0 when it answered for the others only), or
  // kNotSent; empty for no camera.
  QString addressFailureText(const QStringList& cameras, int result) const;
  int onBatchModifyIPResponse(int loginHandle, const char* xml);

  // ---- channel list ----
  bool clearRestoredState(QString address);
  bool isAddressBound(const char* address);
  bool findSearchRow(const char* address, int* row);

  // ---- adding ----
  int addDevicesToChannels(bool all, const QModelIndex& index);
  void pickDevices(bool all, bool sameSubnetOnly, int freeChannels, QList<SearchDevInfo>& picked, int& channelsTaken);
  void pickDeviceAtRow(const QModelIndex& index, bool sameSubnetOnly, int freeChannels, QList<SearchDevInfo>& picked,
                       int& channelsTaken);
  // Sends the bindings; 0 when every request left, and then done (when
  // given) runs once with the NVR's answer: 0 taken, its negative result,
  // kNvrNoAnswer or kNvrConnectionLost.
  int sendChannelInfo(const ChannelDevInfo* records, int count, std::function<void(int result)> done = nullptr);
  bool isChannelDeviceAdded(const ChannelDevInfo* record);
  // What the status line says of a binding (3804) or deletion (3811) that
  // ended with result (the NVR's, or kNotSent).
  QString saveFailureText(int code, int result) const;
  // A request that did not leave (the device layer refused to send it).
  static constexpr int kNotSent = 1;

  // ---- deleting ----
  int sendDeleteChannels(const int* channelIds, int count, std::function<void(int result)> done = nullptr);
  void restoreSearchedDevice(QString address);

  // ---- address changes ----
  int checkIPAvailable(char* out, const char* address);
  void batchModifyIP(QString startAddress, QString netmask, QString gateway);
  void updateSearchedCamera(const ChannelModifyIPInfo* change);
  // Sends the changes as requests of at most textLimit bytes each (0: the
  // NVR's own limit); the status line names every camera of them all that
  // was not sent or whose new address the NVR's answers did not confirm.
  int sendBatchModifyIP(const ChannelModifyIPInfo* changes, int count, int textLimit = 0);

  // ---- for the openers, the grid and tests ----
  const QList<SearchDevInfo*>& searchRecords() const { return m_searchRecords; }
  ChannelModifyIPDlg* modifyIPDialog() const { return m_modifyIPDlg; }
  ChannelModifyAllIPDlg* modifyAllIPDialog() const { return m_modifyAllIPDlg; }
  ChannelEditDevDlg* editDevDialog() const { return m_editDevDlg; }
  AddChannelDevDlg* addDevDialog() const { return m_addDevDlg; }
  EditChannelNameDlg* editChannelNameDialog() const { return m_editChannelNameDlg; }
  QTimer* searchTimer() const { return m_searchTimer; }
  QTimer* searchFinishTimer() const { return m_searchFinishTimer; }
  QTimer* channelListTimer() const { return m_channelListTimer; }
  QTimer* pauseTimer() const { return m_pauseTimer; }  // runs while sends are held
  QCheckBox* searchHeaderCheckBox() const { return m_searchHeaderCheckBox; }
  QCheckBox* channelHeaderCheckBox() const { return m_channelHeaderCheckBox; }
  QStandardItemModel* searchModel() const { return m_searchModel; }
  int addressSortOrder() const { return m_addressSortOrder; }
  // The record a channel row holds (null for a free row).
  ChannelDevInfo* channelRecord(int row) const;
  // True while nvr is the dialog's NVR and its channel row still holds the
  // camera of address (as an editor of that channel was opened with it).
  bool channelHolds(const ORV_DEV_INFO* nvr, int row, const QByteArray& address) const;

  // Tests replace the pauses' lengths (length maps the one asked for to the
  // one run; 0 or less: no pause), the registry and the screen under the cursor.
  static void setPauseLength(std::function<int(int ms)> length);
  static void setRegistry(DeviceRegistry* registry);
  using ScreenReader = std::function<void(QRect* full, QRect* available)>;
  static void setScreenReader(ScreenReader reader);

 public slots:
  void onSearchDevTableViewSort(int index);
  void SearchViewHeaderCheckBoxStateChanged(int state);
  void SearchViewTableItemClicked(const QModelIndex& index);
  void AddWidgetHeaderCheckBoxStateChanged(int state);
  void AddWidgetTableItemClicked(QTableWidgetItem* item);
  void onbtnCloseclicked();
  void onSearchDevTableViewDoubleClicked(const QModelIndex& index);
  void onDelBtnClicked();
  void OnDevSearchTimer();
  void OnCheckDevSearchRecvFinshTimer();
  void OnGetNVRListTimer();
  void onSearchDevBtnClicked();
  void onModifyIPBtnClicked();
  void onModifyAllIPBtnClicked();
  void onAddDevBtnClicked();
  void onAddAllDevBtnClicked();
  void onAddDevTableWidgetDoubleClicked(const QModelIndex& index);
  void onDelDevBtnClicked();
  void onEditDevBtnClicked();
  void onNVRNetBtnClicked();
  void onEditChannelBtnClicked();
  // Escape and a window close end the dialog as its close button does (the
  // poll stops, the grid's remote-dialog flag is cleared).
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 public:
  // The form.
  QGridLayout* gridLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblSearchTitle = nullptr;
  QTableView* m_SearchDevTableView = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QPushButton* m_SearchDevBtn = nullptr;
  QPushButton* m_ModifyIPBtn = nullptr;
  QPushButton* m_ModifyAllIPBtn = nullptr;
  QPushButton* m_AddDevBtn = nullptr;
  QPushButton* m_AddAllDevBtn = nullptr;
  QLabel* m_lblAddTitle = nullptr;
  QTableWidget* m_AddDevTableWidget = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QPushButton* m_DelDevBtn = nullptr;
  QPushButton* m_EditDevBtn = nullptr;
  QPushButton* m_NVRNetBtn = nullptr;
  QPushButton* m_EditChannelBtn = nullptr;
  QLabel* m_lblSaveStatus = nullptr;  // what the NVR did not carry out or answer

 private:
  void setupUi();
  void placeHeaderCheckBoxes(bool raise);
  void clearChannelTable();
  void releaseRowRecord(int row);
  void fillSearchTable();
  bool updateSearchTableRow(const char* ipAddress, const char* osdName, const char* ipcVer);
  void appendSearchRow(const SearchDevInfo& r);
  void sortSearchByAddress(Qt::SortOrder order);
  QList<int> selectedChannelRows() const;
  int channelIdAt(int row) const;  // -1: no channel record at the row
  void stopChannelPreview(int channelId);
  DeviceRegistry* registry() const;
  // Runs send now, or when the pause running ends (after those held before it).
  void afterPause(std::function<void()> send);
  // Holds the sends asked for during the next ms.
  void startPause(int ms);
  void onPauseEnded();
  // ch_channel_answers.cpp
  void listenForAnswers();
  // Every binding and deletion still waiting ends as unanswered.
  void giveUpSaves();
  int sendAndWatch(int code, const QList<QByteArray>& texts, std::function<void(int)> done);
  struct PendingSave;
  void onSaveAnswer(PendingSave& save, int result);
  void showSaveFailure(int code, int result);
  // Sends one address change; outcome runs once the NVR answered it (or did
  // not in time), only while the dialog still shows nvr, with the cameras
  // asked for that the answer does not confirm and the NVR's result (0 when
  // it answered). The send call's result.
  int sendAddressPart(ORV_DEV_INFO* nvr, int code, const QByteArray& text,
                      std::function<void(const QStringList& unconfirmed, int result)> outcome);
  // The cameras of one batch that were not sent or not confirmed, grouped
  // by why (the NVR's result, 0 when it answered for the others only, or
  // kNotSent), in the order first heard.
  struct BatchFailures {
    std::vector<std::pair<int, QStringList>> byResult;
    void add(const QStringList& cameras, int result);
  };
  void showAddressFailures(const BatchFailures& failures);
  // Why a request failed, as the status line says it: kNotSent, no answer
  // (kNvrNoAnswer, kNvrConnectionLost) or the NVR's result.
  QString resultReason(int result) const;

  ChannelManageHost* m_videoGrid = nullptr;
  ChannelModifyIPDlg* m_modifyIPDlg = nullptr;
  ChannelModifyAllIPDlg* m_modifyAllIPDlg = nullptr;
  ChannelEditDevDlg* m_editDevDlg = nullptr;
  AddChannelDevDlg* m_addDevDlg = nullptr;
  EditChannelNameDlg* m_editChannelNameDlg = nullptr;
  QStandardItemModel* m_searchModel = nullptr;
  QHeaderView* m_searchHeader = nullptr;
  QCheckBox* m_searchHeaderCheckBox = nullptr;
  QCheckBox* m_channelHeaderCheckBox = nullptr;
  ORV_DEV_INFO* m_device = nullptr;
  QList<SearchDevInfo*> m_searchRecords;
  int m_searchRecordCount = 0;
  QTimer* m_searchTimer = nullptr;
  QTimer* m_searchFinishTimer = nullptr;
  QTimer* m_channelListTimer = nullptr;
  QPushButton* m_delButton = nullptr;
  int m_addressSortOrder = 1;
  int m_columnSortOrder = 1;
  AnswerSubscription m_answers;  // of m_device
  // The bindings and deletions waiting for the NVR's answers: a save's
  // requests (one per text), the answers still due and the function its
  // judgement runs.
  struct PendingSave {
    std::vector<std::unique_ptr<DeviceRequest>> requests;
    int left = 0;
    bool judged = false;
    std::function<void(int)> finish;
    bool pending() const;
  };
  std::list<std::shared_ptr<PendingSave>> m_saves;
  NvrRequests m_addressChanges;  // 3809 / 3810 awaiting the NVR's answers
  NvrRequests m_search;          // the running search's 3801
  NvrRequests m_listReads;       // the channel list poll (3803) awaiting its answer
  QString m_listFailure;         // the status line's word on an unanswered poll
  // A poll's outcome: 0 taken, else the NVR's result or kNotSent.
  void onListRead(int result);
  // A search the NVR refused, did not answer or that could not be sent
  // (kNotSent): told; refused or not sent, it ends now.
  void onSearchFailed(int result);
  QTimer* m_pauseTimer = nullptr;
  std::deque<std::function<void()>> m_heldSends;  // until the pause ends
};
