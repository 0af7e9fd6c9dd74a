#pragma once
// RemoteConfigSetting: the modal window in which the user configures one
// camera, or one channel, remotely. It files the configuration pages that the
// device's capability record allows into a navigation tree (groups Network,
// Media, Smart Analyze, System and, in factory mode, Hardware), hands each
// page the device, channel and capabilities when the user selects it, shows
// the wait page until that page's answer arrives, and routes every answer of
// its device that the answer router delivers while it is shown: the data
// store parses it by code and the page showing is refreshed
// (remote_config_answers.cpp).
//
// Pages come from the page factories that their areas register
// (setPageFactory); an entry without a factory shows a plain "not available
// yet" page. Opening sends GET 315 (cloud host: read with the Network
// Status page when the Cloudhost Config page is filed) and command 1030
// (device type); the Network Status page sends its own request. A device whose
// capability record the client does not hold yet is asked for it (command
// 1020) and its tree is filed again when the record arrives.
//
// The dialog empties the data store when it opens, so that its pages never
// show or save the values of a device configured before. A page is shown
// only after its answer was read: an error result, a text that does not
// parse or no answer within the device answer deadline
// (deviceAnswerDeadlineMs) leaves the wait page saying so, with Retry. A save's
// answer reaches the page that sent it by itself (its request through the
// answer router, PageExchange::saveSet); the network restart
// follows only a save the device took (the page's save outcome).
#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

#include "device/answer_router.h"
#include "device/device_request.h"
#include "devname/media_config_info.h"
#include "pageif/main_window_views.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_widget.h"

class QHBoxLayout;
class QLabel;
class QModelIndex;
class QScrollArea;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTimer;
class QTreeView;
class QVBoxLayout;
class PushButton;
class RemoteCfg_Widget;
class ZEL_Wait_Widge;
struct ORV_DEV_INFO;

class RemoteConfigSetting : public QDialog, public RemoteConfigDialogIf, public RemoteCfgReadHost {
  Q_OBJECT
 public:
  RemoteConfigSetting(QWidget* parent, ORV_DEV_INFO* dev, int channel);
  ~RemoteConfigSetting() override;

  void init(ORV_DEV_INFO* dev, int channel);
  // One device answer: the command code in the low 24 bits of packedCode, the
  // signed result in the top byte.
  void onDeviceResponse(ORV_DEV_INFO* dev, const char* xml, int packedCode);
  void updateDeviceCapability(ORV_DEV_INFO* dev, DeviceCapability cap);

  // The main window's interface.
  QWidget* widget() override { return this; }
  void initPages() override { init(m_device, m_channel); }
  int execDialog() override { return exec(); }
  // A capability text for the device: a SystemConfigString answer (or the
  // bare SystemConfigString value) or an algorithm list. The cache is
  // updated and the dialog's copy follows.
  void updateDeviceCapability(ORV_DEV_INFO* dev, const QString& text) override;
  // A page's read came back (remote_config_answers.cpp).
  void pageReadAnswered(RemoteCfg_Widget* page, int code, const RequestOutcome& outcome) override {
    readAnswered(page, code, outcome);
  }

  // Pages of the configuration areas: a factory per page id.
  using PageFactory = std::function<RemoteCfg_Widget*(ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability* cap)>;
  static void setPageFactory(int pageId, PageFactory factory);
  static void clearPageFactories();
  // Factory mode is read from the stored system configuration; tests may
  // replace the reader (an empty function restores it).
  static void setFactoryModeReader(std::function<bool()> reader);

  // State, for the answer routing, the main window and tests.
  RemoteCfg_Widget* page(int pageId) const;
  RemoteCfg_Widget* currentPage() const { return m_currentPage; }
  QWidget* shownPage() const;
  ZEL_Wait_Widge* waitPage() const { return m_waitPage; }
  bool isFiled(int pageId) const { return m_pageMap.contains(pageId); }
  QList<int> filedPages() const { return m_pageMap.keys(); }
  QStandardItemModel* treeModel() const { return m_treeModel; }
  QTreeView* treeView() const { return m_treeView; }
  const DeviceCapability& capability() const { return m_capability; }
  MediaConfigInfo& mediaConfig() { return m_mediaConfig; }
  QString titleText() const;
  bool factoryMode() const { return m_factoryMode; }
  // Selects a page as a click on its row does; false when it has no row.
  bool selectPage(int pageId);
  // The page stack (a page's position in it is its row under "Network Setup").
  QStackedWidget* pageStack() const { return m_stackedWidget; }
  // Set by the Network Status page's open-cloud button; the Cloudhost Config
  // page clears it on its next refresh and then selects cloud login.
  bool openCloudFlag() const { return m_openCloud; }
  void setOpenCloudFlag(bool on) { m_openCloud = on; }

 public slots:
  void onTreeViewTreeClicked(const QModelIndex& index);
  void onTreeViewTreeExpanded(const QModelIndex& index);
  void onCloseBtnClick();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // Every way the dialog ends (its close button, Esc, a window manager's
  // close) leaves nothing of the device behind: the previews stop and the
  // data store is emptied.
  void done(int result) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private slots:
  // The Audio board input page's save replaces the Light setting page.
  void rebuildFillLightPage();

 private:
  struct PageEntry {
    int id;
    RemoteCfg_Widget* page;
  };

  void createControls();
  void createConnections();
  void createTitleBar();
  void createNavigationPane();
  void createPages();
  void filePages();
  // Only the shown page counts for the stack's size: a large page seen
  // before does not give the others scroll bars.
  void fitStackToShownPage();
  void buildTree();
  RemoteCfg_Widget* makePage(int pageId);
  bool pageCondition(int pageId) const;
  bool isCurrent(int pageId) const;
  void showPage(int pageId);
  void showCurrentWhenReady();
  void startNetworkRestart();
  // The outcome of the restart the current page pageId asked for: taken, the
  // page again; otherwise the wait page says why, with Retry.
  void networkRestarted(int pageId, const RequestOutcome& outcome);
  // The wait page with text, given the answer deadline; any other page
  // shown ends the wait.
  void waitForAnswer(const QString& text);
  // The wait page says the current page's settings could not be read (the
  // result of its answer, or 0 when the answer did not parse or never
  // came) and offers Retry. On a page that reads two answers the text names
  // the read of code, the answer that failed.
  void showReadFailure(const QString& reason, int code = 0);
  // A page that saves or shows what two reads brought (the humanoid region
  // page, the fill light page, the Network Status page), once every read it
  // sent was taken (needsAll false: at once, its other read being one it
  // neither writes back nor shows).
  void showWhenRead(int pageId, RemoteCfg_Widget* page, bool preview, bool needsAll);
  // Whether the humanoid region page's save writes the IoT alarm document.
  bool regionSavesIot() const;
  void retryCurrentPage();
  void onAnswerDeadline();
  void activatePage(int id, RemoteCfg_Widget* p);
  // The Network Status page's read besides its own (setDevice): with the
  // Cloudhost Config page filed, the open-cloud button shows that page's
  // login switch, so the page is read, and shown, with it (GET 315 on the
  // dialog's channel); Retry reads both again.
  void readCloudLoginWithStatus(RemoteCfg_Widget* status);
  void stopPreviews(const int* ids, int count, int except);
  bool sameDevice(ORV_DEV_INFO* dev) const;

  ORV_DEV_INFO* m_device = nullptr;
  AnswerSubscription m_answers;  // of m_device, from init
  void listenForAnswers();       // remote_config_answers.cpp
  // The outcome of a page's read (or the dialog's own): the answer is
  // handled as onDeviceResponse does; no answer by the deadline shows the
  // read failure when the page waits for it.
  void readAnswered(RemoteCfg_Widget* page, int code, const RequestOutcome& outcome);
  // GET 315, sent on opening when the Network Status page does not read it.
  std::unique_ptr<DeviceRequest> m_cloudHostRead;
  // What follows a page's save once its outcome is known: the network
  // restart after a network save taken, the account list read again, the
  // reboot after a recovery the device took.
  void followSave(int pageId, int code, bool taken);
  int m_channel = -1;
  DeviceCapability m_capability;
  bool m_factoryMode = false;
  bool m_waitingCapability = false;
  bool m_built = false;
  bool m_openCloud = false;
  QMap<int, RemoteCfg_Widget*> m_pages;    // every page created, by id
  QMap<int, RemoteCfg_Widget*> m_pageMap;  // the filed pages, by id
  RemoteCfg_Widget* m_currentPage = nullptr;
  ZEL_Wait_Widge* m_waitPage = nullptr;
  QTimer* m_answerTimer = nullptr;
  MediaConfigInfo m_mediaConfig;
  std::vector<PageEntry*> m_entries;

  QVBoxLayout* m_mainLayout = nullptr;
  QHBoxLayout* m_titleLayout = nullptr;
  QHBoxLayout* m_bodyLayout = nullptr;
  QWidget* m_navPane = nullptr;
  QTreeView* m_treeView = nullptr;
  QStandardItemModel* m_treeModel = nullptr;
  QStandardItem* m_fillLightItem = nullptr;
  QStackedWidget* m_stackedWidget = nullptr;
  // The page stack's area: a page that needs more room than the window
  // gives scrolls inside it instead of widening the window.
  QScrollArea* m_pageArea = nullptr;
  QLabel* m_lblTitle = nullptr;
  PushButton* m_btnClose = nullptr;
  QIcon m_groupIcon, m_itemIcon;
  // What closing leaves behind (previews, the store) was dropped; shown
  // again, the dialog has it to drop once more.
  void leaveDevice();
  bool m_left = false;
  bool m_dragging = false;
  QPoint m_dragOffset;
};
