#pragma once
// CNVRConfig: the modal window in which the user configures one NVR. It
// holds the NVR's eleven settings pages in a page stack, shows one at a time
// through a two-level navigation that follows the mouse (a row of group
// labels, a column of item labels), sends the requests that fill a page when
// the page is brought to the front as device requests, and hands each
// request's answer to the page it was sent for.
//
// There is one window in the program: the live view's video grid creates it
// hidden; the device list, the live panes and the channel management window
// open it for an NVR and a navigation group (open / prepareOpen).
//
// How a page plugs in
// -------------------
// A page is a QWidget that also implements NvrConfigPage. Its area registers
// a factory for the page's item id (CNVRConfig::setPageFactory, usually from
// the area's register function below); the window's constructor calls the
// factories in stack order, each with the item id and the window, which is
// the page's Qt parent and the pointer the page may keep:
//
//   class QSysCnfGeneralSetting : public QWidget, public NvrConfigPage {
//    public:
//     QSysCnfGeneralSetting(int id, CNVRConfig* window);
//     QWidget* pageWidget() override { return this; }
//     void onNvrAnswer(int code, const char* xml) override;   // 2500
//     NvrPageGuard* readGuard(int code) override { return m_guard; }
//   };
//   CNVRConfig::setPageFactory(NVR_PAGE_GENERAL, [](int id, CNVRConfig* w) -> NvrConfigPage* {
//     return new QSysCnfGeneralSetting(id, w);
//   });
//
// An item id without a factory gets a plain placeholder page, so the window
// always holds its eleven pages. Pages read the window's device (device(),
// null: do nothing), show their results in the shared message box
// (messageBox()) and read or write the cloud-password text.
//
// What the window calls on a page (all on the GUI thread, all optional):
//  - onNvrAnswer(code, xml): the NVR took one of the window's read requests
//    for the page (below) and answered it with result 0. xml is the
//    zero-terminated answer text, borrowed for the call; it may be null on
//    the by-address road. For a cloud-reached NVR the leading DevId element
//    is already cut off. Which page takes which read (code -> item):
//      2005 -> 8 LAN   2515 -> 8 LAN (its cloud-password part takes it)
//      2015 -> 9 GB28181, then updatePageLayout() of that page
//      2500 -> 1 general   2505 -> 3 time   2510 -> 2 user
//      3000 -> 13 information (a cloud NVR's 1012 is handed on as 3030)
//      3020 -> 14 maintain  3500, 3502 -> 16 disk
//    The record plan page (11) ignores its answer. The pages that ask for more
//    themselves (the channel pages, the disk states, the cloud password,
//    every save) hold those requests and take their answers from them.
//  - readGuard(code): the page's NvrPageGuard of its read code: the window's
//    read for the page goes through it (the pages' read and save road), and
//    a refused or unanswered read is told there; null: the window holds the
//    read itself and nobody is told of a failure.
//  - onNvrReadFailed(code, result): a read of the window for the page that it
//    holds itself (readGuard null) was refused, could not leave or was not
//    answered (result as nvrResultOf gives it); the page says what it could
//    not show (the disk page: its disk list).
//  - resetForDevice(): from setDevice, before anything else reaches the
//    pages: the window now works on this NVR (or none); its reads for the
//    NVR left are dropped. The page drops all it read of the previous one
//    and every request awaiting an answer, and offers no save until this
//    NVR's answer has been read.
//  - updatePageLayout(): the page's layout step, run from updateLayout (after
//    construction, on every setDevice with a device and on every resize), in
//    stack order. GB28181: adjustColumnWidths; information: initConnections;
//    maintain: updateRecoveryButtons.
//  - beforePageRequests(device, channel) / afterPageRequests(device, channel):
//    the page step of the navigation when the page is brought to the front:
//    before and after the window's own requests for that page (which are sent
//    only when device is not null; the steps always run). GB28181: clearForm
//    before, setDevice(device) after; user: setButtonsEnabled(true) after;
//    maintain: updateRecoveryButtons after; disk: setDevice(device) after;
//    stream and preview: setDevice(device, channel) after.
//  - setMultipleIPSupported(bool) (GB28181 page): from setDevice, true only,
//    when the record's Multiple_IP flag is set.
//  - setMultipleIPEnabled(bool) (GB28181 page): from
//    CNVRConfig::setMultipleIPEnabled, which the LAN page calls.
//  - initDateFormatCombo(bool dayFirst) (time page): from setDevice, with the
//    record's DateFormat_V2 flag.
//
// Requests the navigation sends for a page, when the window has a device,
// each a DeviceRequest of the window (GET: code, no text, channel -1;
// COMMAND: code, argument 0, text, channel -1):
//   1 GET 2500; 2 GET 2510; 3 GET 2505; 5, 6 none; 8 GET 2005; 9 GET 2015;
//   11 GET 3600; 13 cloud password emptied, GET 2515, 50 ms (a timer), then COMMAND
//   1012 `<REQUEST_PARAM ChannelId=""/>` (cloud-reached NVR) or COMMAND 3000
//   ""; 14 COMMAND 3020 ""; 16 COMMAND 3500 "", 50 ms, GET 3502. The page's
//   after step and showing it follow the second request.
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>

#include "core/log_secret.h"
#include "nvrconfig/nvr_page_guard.h"
#include "widgets/drop_shadow_widget.h"

class CNVRConfig;
class QEvent;
class QLabel;
class QMouseEvent;
class QNvrWebMessageBox;
class QPaintEvent;
class QPushButton;
class QResizeEvent;
class QStackedWidget;
class QTimer;
class QSysConfigLabel;
class NvrPageGuard;
struct ORV_DEV_INFO;

// Navigation item ids; each is also the id of the page the item shows.
enum NvrPageId {
  NVR_PAGE_GENERAL = 1,
  NVR_PAGE_USER = 2,
  NVR_PAGE_TIME = 3,
  NVR_PAGE_STREAM = 5,
  NVR_PAGE_PREVIEW = 6,
  NVR_PAGE_ETHERNET = 8,
  NVR_PAGE_GB28181 = 9,
  NVR_PAGE_RECORD_PLAN = 11,
  NVR_PAGE_SYSTEM_INFO = 13,
  NVR_PAGE_MAINTAIN = 14,
  NVR_PAGE_DISK = 16,
};

// Navigation groups (the group label ids; 10 has no label).
enum NvrGroupId {
  NVR_GROUP_GENERAL = 0,
  NVR_GROUP_CHANNEL = 4,
  NVR_GROUP_NETWORK = 7,
  NVR_GROUP_RECORD = 10,
  NVR_GROUP_SYSTEM = 12,
  NVR_GROUP_PERIPHERALS = 15,
};

// What the window calls on its pages (see the header comment). Not a QObject:
// a page derives from QWidget (or a QWidget subclass) and from this.
class NvrConfigPage {
 public:
  virtual ~NvrConfigPage() = default;

  // The page's widget, put on the window's page stack (usually `this`).
  virtual QWidget* pageWidget() = 0;

  virtual void onNvrAnswer(int code, const char* xml) { (void)code; (void)xml; }
  virtual NvrPageGuard* readGuard(int code) { (void)code; return nullptr; }
  virtual void onNvrReadFailed(int code, int result) { (void)code; (void)result; }
  virtual void resetForDevice() {}
  virtual void updatePageLayout() {}
  virtual void beforePageRequests(ORV_DEV_INFO* device, int channel) { (void)device; (void)channel; }
  virtual void afterPageRequests(ORV_DEV_INFO* device, int channel) { (void)device; (void)channel; }
  virtual void setMultipleIPSupported(bool supported) { (void)supported; }
  virtual void setMultipleIPEnabled(bool enabled) { (void)enabled; }
  virtual void initDateFormatCombo(bool dayFirst) { (void)dayFirst; }
};

// One navigation item: its id (the page it shows) and its translated text.
struct NvrNavItem {
  int id = 0;
  QString text;
};

class CNVRConfig : public DropShadowWidget {
  Q_OBJECT
 public:
  // parent: the video grid, which keeps the window for its whole life.
  explicit CNVRConfig(QWidget* parent);
  ~CNVRConfig() override;

  // ---- pages ----
  using PageFactory = std::function<NvrConfigPage*(int id, CNVRConfig* window)>;
  static void setPageFactory(int id, PageFactory factory);
  static void clearPageFactories();
  NvrConfigPage* page(int id) const;          // null for an id without a page
  QWidget* currentPageWidget() const;         // the page stack's current widget
  int currentPageId() const;                  // its item id; 0 when none
  QStackedWidget* pageStack() const { return m_pageStack; }

  // ---- what the pages use ----
  ORV_DEV_INFO* device() const { return m_device; }
  ORV_DEV_INFO* getDevice() const { return m_device; }
  int channel() const { return m_channel; }
  QNvrWebMessageBox* messageBox() const { return m_messageBox; }
  QNvrWebMessageBox* getMessageBox() const { return m_messageBox; }
  QString cloudPassword() const { return m_cloudPassword.reveal(); }
  void setCloudPassword(const QString& password) { m_cloudPassword = LogSecret(password); }
  // The LAN page reports the NVR's multiple-IP LAN mode; passed on to the
  // GB28181 page.
  void setMultipleIPEnabled(bool enabled);

  // ---- device and layout ----
  void setDevice(ORV_DEV_INFO* device, int channel);
  void updateLayout();

  // ---- navigation ----
  void setCurrentGroupIndex(int group) { m_currentGroup = group; }
  int currentGroupIndex() const { return m_currentGroup; }
  void selectGroup(int group);
  QList<NvrNavItem> groupItems(int group) const;   // empty for an unknown group
  QSysConfigLabel* groupLabel(int group) const;    // null for group 10 and unknown ones
  QSysConfigLabel* itemLabel(int index) const;     // 0 to 5, else null

  // ---- opening (the openers' sequence) ----
  // setDevice, setCurrentGroupIndex(-1), selectGroup(group) and the geometry
  // of the size rule centred on the screen under the mouse cursor.
  void prepareOpen(ORV_DEV_INFO* device, int channel, int group);
  // prepareOpen, then exec() (modal); returns exec's result.
  int open(ORV_DEV_INFO* device, int channel, int group);
  // Tests may run the window some other way than exec() (for example show()
  // and return); an empty function restores exec().
  static void setExecHook(std::function<int(CNVRConfig*)> hook);
  // The one window of the program (the one the video grid created), or null.
  // The grid makes it when first asked for: instance() asks the maker set
  // here while there is no window yet.
  static CNVRConfig* instance();
  // The maker of the window and its owner (the first one set is kept until
  // its owner clears it); clearInstanceMaker with another owner does nothing.
  static void setInstanceMaker(const void* owner, std::function<CNVRConfig*()> maker);
  static void clearInstanceMaker(const void* owner);

  // The size rule: W*3/5 x H*3/4 of the screen under the cursor, 1280 x 840
  // when that screen is at least 2560 wide.
  QSize ruleSize() const;
  // Tests may replace the screen under the cursor: full geometry and
  // available geometry (an empty function restores the real screens).
  using ScreenReader = std::function<void(QRect* full, QRect* available)>;
  static void setScreenReader(ScreenReader reader);

  // The 50 ms pause between two requests of a page runs on a timer, not as a
  // sleep: the window keeps painting and taking input, and the rest of that
  // page switch (its second request, its after step, showing it) runs when
  // the pause ends. Page switches asked for meanwhile are held and run in
  // order after it. Taking another NVR drops the held ones.
  // Tests may replace the pauses' lengths (length maps the one asked for to
  // the one run; 0 or less: no pause).
  static void setPauseLength(std::function<int(int ms)> length);
  QTimer* pauseTimer() const { return m_pauseTimer; }  // runs while page switches are held

  // Told with false when the window closes (the grid's remote-dialog flag).
  void setRemoteDialogShownHandler(std::function<void(bool)> handler) { m_remoteShown = std::move(handler); }

  // ---- reads ----
  // Whether a read the window sent for a page still awaits its answer.
  bool readsPending() const { return m_reads.pending(); }

 public slots:
  void onCloseBtnClicked();

 protected:
  void customEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void createLabels();
  void createPages();
  void createLayouts();
  void highlightGroup(int group);
  void fillItemLabels(int group);
  void highlightItem(int id);
  void showItemPage(int id);       // now, or when the pause running ends
  void showItemPageNow(int id);
  // Runs rest after a pause of ms (at once when the pause is of no length),
  // before the page switches held meanwhile.
  void pauseThen(int ms, std::function<void()> rest);
  void onPauseEnded();
  QList<NvrNavItem>* itemList(int group);
  const QList<NvrNavItem>* itemList(int group) const;
  void layoutForDevice(bool selectDefaultGroup);
  // Sends the read params to the window's NVR for the page target, whose
  // answer it takes as pageCode (frame_reads.cpp).
  void sendRead(int target, const DeviceRequest::Params& params, int pageCode = 0);
  void screenGeometry(QRect* full, QRect* available) const;
  int buttonSize() const;

  QWidget* m_parentGrid = nullptr;
  QLabel* m_titleLabel = nullptr;
  QNvrWebMessageBox* m_messageBox = nullptr;
  QPushButton* m_closeBtn = nullptr;
  QStackedWidget* m_pageStack = nullptr;
  QSysConfigLabel* m_generalGroup = nullptr;
  QSysConfigLabel* m_channelGroup = nullptr;
  QSysConfigLabel* m_networkGroup = nullptr;
  QSysConfigLabel* m_systemGroup = nullptr;
  QSysConfigLabel* m_peripheralsGroup = nullptr;
  QSysConfigLabel* m_itemLabels[6] = {};
  QList<NvrNavItem> m_groupItems[6];
  struct PageSlot {
    int id;
    NvrConfigPage* page;
  };
  QList<PageSlot> m_pages;   // stack order
  ORV_DEV_INFO* m_device = nullptr;
  NvrRequests m_reads;  // the reads for the pages, of m_device; see setDevice
  int m_channel = 0;
  int m_currentGroup = -1;
  LogSecret m_cloudPassword;  // prints as *** in a log
  std::function<void(bool)> m_remoteShown;
  QTimer* m_pauseTimer = nullptr;
  std::deque<std::function<void()>> m_held;  // until the pause ends
};

// Registration of the NVR pages, one function per page group (each defined in
// its group's own file, filled by that group): network (8, 9), system (1, 2,
// 3, 13, 14, 16) and video (5, 6, 11). registerNvrConfigPages calls all three.
void registerNvrNetworkPages();
void registerNvrSystemPages();
void registerNvrVideoPages();
void registerNvrConfigPages();
