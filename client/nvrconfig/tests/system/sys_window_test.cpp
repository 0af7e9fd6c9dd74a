// The NVR user and system pages in the NVR configuration window: the window
// builds them from their registration, lays them out for its NVR, and the
// answer to each read it sends for a page reaches that page's reader.
#include <QCheckBox>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "core/kalmora_event.h"
#include "function/client_types.h"
#include "nvrconfig/nvr_config.h"
#include "sys_add_user_dlg.h"
#include "sys_general_setting.h"
#include "sys_maintain_setting.h"
#include "sys_peripheral_setting.h"
#include "sys_system_info.h"
#include "sys_test_support.h"
#include "sys_time_setting.h"
#include "sys_user_setting.h"

using namespace nvrsys;

namespace {
class SystemPagesInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    CNVRConfig::clearPageFactories();
    registerNvrSystemPages();
    CNVRConfig::setPauseLength([](int) { return 0; });
    window = new CNVRConfig(nullptr);
    dev = makeDevInfo();
    dev->type = DEV_KIND_LOCAL_NVR;
    dev->loginHandle = 9;
    fitText(dev->key, "127.0.0.1:9009");
    fitText(dev->user, "admin");
    fitText(dev->password, "Nvr12345");
    dev->DateFormat_V2 = true;
  }
  void TearDown() override {
    delete window;
    CNVRConfig::setPauseLength(nullptr);
    CNVRConfig::clearPageFactories();
  }
  // Brings an item's page to the front as the mouse does: the window sends
  // the page's reads.
  void showItem(int group, int item) {
    window->selectGroup(group);
    QCoreApplication::postEvent(window, new KalmoraEvent(EVENT_NAV_ITEM_HOVER, item, 0));
    QCoreApplication::processEvents();
  }
  template <typename P>
  P* pageAs(int id) {
    NvrConfigPage* p = window->page(id);
    return p ? dynamic_cast<P*>(p->pageWidget()) : nullptr;
  }
  Requests requests;
  CNVRConfig* window = nullptr;
  DevInfoPtr dev;
};
}  // namespace

TEST_F(SystemPagesInWindow, WindowHoldsTheSixPages) {
  EXPECT_NE(pageAs<QSysCnfGeneralSetting>(NVR_PAGE_GENERAL), nullptr);
  EXPECT_NE(pageAs<QSysCnfUserSetting>(NVR_PAGE_USER), nullptr);
  EXPECT_NE(pageAs<QSysCnfTimeSetting>(NVR_PAGE_TIME), nullptr);
  EXPECT_NE(pageAs<QSysCnfSystemInfo>(NVR_PAGE_SYSTEM_INFO), nullptr);
  EXPECT_NE(pageAs<QSynCnfMaintainSetting>(NVR_PAGE_MAINTAIN), nullptr);
  EXPECT_NE(pageAs<QSysCnfPeripheralSetting>(NVR_PAGE_DISK), nullptr);
  for (int id : {NVR_PAGE_GENERAL, NVR_PAGE_USER, NVR_PAGE_DISK})
    EXPECT_EQ(window->page(id)->pageWidget()->parentWidget(), window->pageStack()) << id;
}

TEST_F(SystemPagesInWindow, AnswersReachThePagesOfTheWindowsNvr) {
  window->setDevice(dev.get(), 1);
  // The time page learnt the NVR's date formats from setDevice.
  EXPECT_EQ(child<QComboBox>(pageAs<QWidget>(NVR_PAGE_TIME), "m_cbxDateFormate")->count(), 6);

  // Each page's read, then the NVR's answer to it.
  windowHears(dev.get(), "<G Transparency=\"2\"/>", 2500);
  showItem(NVR_GROUP_GENERAL, NVR_PAGE_USER);
  windowHears(dev.get(), "<U><A Username=\"admin\"/><A Username=\"x\"/></U>", 2510);
  showItem(NVR_GROUP_GENERAL, NVR_PAGE_TIME);
  windowHears(dev.get(), "<T Timezone=\"13\"/>", 2505);
  showItem(NVR_GROUP_SYSTEM, NVR_PAGE_SYSTEM_INFO);
  windowHears(dev.get(), "<R ProductModel=\"M7\"/>", 3000);
  showItem(NVR_GROUP_SYSTEM, NVR_PAGE_MAINTAIN);
  windowHears(dev.get(), "<R Enable=\"1\" Day=\"2\"/>", 3020);
  showItem(NVR_GROUP_PERIPHERALS, NVR_PAGE_DISK);
  windowHears(dev.get(), "<R><D DevName=\"sda-1\" Total=\"10\"/></R>", 3500);
  windowHears(dev.get(), "<S StorageCapSet=\"2\"/>", 3502);
  EXPECT_EQ(child<QComboBox>(pageAs<QWidget>(NVR_PAGE_GENERAL), "m_cbxTransparency")->currentIndex(), 2);
  EXPECT_EQ(pageAs<QSysCnfUserSetting>(NVR_PAGE_USER)->userList().size(), 2u);
  EXPECT_EQ(child<QComboBox>(pageAs<QWidget>(NVR_PAGE_TIME), "m_cbxTimezoneSet")->currentIndex(), 13);
  EXPECT_EQ(child<QLineEdit>(pageAs<QWidget>(NVR_PAGE_SYSTEM_INFO), "m_lineEditProductModel")->text(), "M7");
  EXPECT_EQ(child<QComboBox>(pageAs<QWidget>(NVR_PAGE_MAINTAIN), "m_cbxSetTimeReboot")->currentIndex(), 2);
  EXPECT_EQ(child<QTableWidget>(pageAs<QWidget>(NVR_PAGE_DISK), "m_TableWidget")->rowCount(), 1);
  EXPECT_EQ(child<QComboBox>(pageAs<QWidget>(NVR_PAGE_DISK), "m_cbxHardDiskFull")->count(), 1);

  // Another NVR's answer to the same read reaches none of them, and an
  // answer no read awaits neither.
  showItem(NVR_GROUP_GENERAL, NVR_PAGE_GENERAL);
  DevInfoPtr other = makeDevInfo();
  fitText(other->key, "127.0.0.1:9010");
  windowHears(other.get(), "<G Transparency=\"0\"/>", 2500);
  EXPECT_EQ(child<QComboBox>(pageAs<QWidget>(NVR_PAGE_GENERAL), "m_cbxTransparency")->currentIndex(), 2);
  windowHears(dev.get(), "<T Timezone=\"3\"/>", 2505);
  EXPECT_EQ(child<QComboBox>(pageAs<QWidget>(NVR_PAGE_TIME), "m_cbxTimezoneSet")->currentIndex(), 13);
}

TEST_F(SystemPagesInWindow, PagesUseTheWindowsMessageBoxAndCloudPassword) {
  window->setDevice(dev.get(), 1);
  windowHears(dev.get(), "<G Transparency=\"2\"/>", 2500);
  click(pageAs<QWidget>(NVR_PAGE_GENERAL), "m_btnSave");
  ASSERT_FALSE(requests.sent.empty());
  EXPECT_EQ(requests.sent.back().code, 2520);
  // The NVR's answer, routed by the window with its result, decides.
  windowHears(dev.get(), "<RESPONSE_PARAM Result=\"-1\"/>", static_cast<int>(0xFF000000u | 2520));
  EXPECT_EQ(window->messageBox()->text(), "Config Fail");
  click(pageAs<QWidget>(NVR_PAGE_GENERAL), "m_btnSave");
  windowHears(dev.get(), "<RESPONSE_PARAM Result=\"0\"/>", 2520);
  EXPECT_EQ(window->messageBox()->text(), "Config Success");
  window->messageBox()->hide();

  QSysCnfSystemInfo* info = pageAs<QSysCnfSystemInfo>(NVR_PAGE_SYSTEM_INFO);
  window->setCloudPassword("CloudPw1");
  showItem(NVR_GROUP_SYSTEM, NVR_PAGE_SYSTEM_INFO);
  window->setCloudPassword("CloudPw1");  // emptied by the page's reads
  windowHears(dev.get(), "<R CloudID=\"ID9\"/>", 3000);
  EXPECT_TRUE(info->lastQrText().contains("q.php?s="));
  EXPECT_FALSE(info->lastQrText().isEmpty());
}

TEST_F(SystemPagesInWindow, CloudNvrLayout) {
  dev->type = DEV_KIND_CLOUD_NVR;
  dev->loginHandle = 0;
  window->show();
  window->setDevice(dev.get(), 1);
  window->pageStack()->setCurrentWidget(pageAs<QWidget>(NVR_PAGE_MAINTAIN));
  window->updateLayout();
  EXPECT_FALSE(child<QPushButton>(pageAs<QWidget>(NVR_PAGE_MAINTAIN), "m_btnFullRecovery")->isVisible());
  EXPECT_TRUE(child<QPushButton>(pageAs<QWidget>(NVR_PAGE_MAINTAIN), "m_btnSimpleRecovery")->isVisible());
  window->hide();
}

TEST_F(SystemPagesInWindow, PicturesOfThePagesInTheWindow) {
  window->setDevice(dev.get(), 1);
  window->resize(1152, 810);
  window->show();
  showItem(NVR_GROUP_GENERAL, NVR_PAGE_USER);
  windowHears(dev.get(),
                           "<UserConfig MaxUserNum=\"16\"><Account Username=\"admin\" LoginStat=\"3\" Status=\"1\"/>"
                           "<Account Username=\"guest\" LoginStat=\"0\" Status=\"0\"/></UserConfig>",
                           2510);
  showItem(NVR_GROUP_PERIPHERALS, NVR_PAGE_DISK);
  windowHears(dev.get(),
                           "<R><D DevIndex=\"0\" DevName=\"sda-1\" Used=\"204800\" Total=\"1907729\" Status=\"7\"/>"
                           "<D DevIndex=\"1\" DevName=\"usb-1\" Used=\"100\" Total=\"30000\" Status=\"0\"/></R>",
                           3500);
  windowHears(dev.get(), "<S StorageCapSet=\"0,1,2\" StoragePolicy=\"2\"/>", 3502);
  struct Shot {
    int id;
    const char* file;
  } shots[] = {{NVR_PAGE_GENERAL, "nvr_window_general.png"},   {NVR_PAGE_USER, "nvr_window_users.png"},
               {NVR_PAGE_TIME, "nvr_window_time.png"},         {NVR_PAGE_SYSTEM_INFO, "nvr_window_info.png"},
               {NVR_PAGE_MAINTAIN, "nvr_window_maintain.png"}, {NVR_PAGE_DISK, "nvr_window_disk.png"}};
  for (const Shot& s : shots) {
    window->pageStack()->setCurrentWidget(window->page(s.id)->pageWidget());
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->page(s.id)->pageWidget()->isVisible()) << s.file;
    saveShot(window, s.file);
  }
  window->hide();
}

TEST_F(SystemPagesInWindow, CloudNvrInformationArrivesBehindItsDevId) {
  dev->type = DEV_KIND_CLOUD_NVR;
  dev->loginHandle = 0;
  fitText(dev->key, "CLOUD5");
  fitText(dev->devId, "CLOUD5");
  fitText(dev->devSn, "SN-CLOUD5");
  window->setDevice(dev.get(), 1);
  showItem(NVR_GROUP_SYSTEM, NVR_PAGE_SYSTEM_INFO);
  // A cloud NVR's device information (1012) is the page's 3030.
  windowHearsCloud(
      "<DevId>CLOUD5</DevId><RESPONSE_PARAM DeviceIdentify=\"NVR8-3.2.1\" HardwareVersion=\"H2\"/>", 1012);
  QWidget* info = pageAs<QWidget>(NVR_PAGE_SYSTEM_INFO);
  EXPECT_EQ(child<QLineEdit>(info, "m_lineEditProductModel")->text(), "NVR8");
  EXPECT_EQ(child<QLineEdit>(info, "m_lineEditSoftVersion")->text(), "NVR8-3.2.1");
  EXPECT_EQ(child<QLineEdit>(info, "m_lineEditCloudIDNum")->text(), "CLOUD5");
  EXPECT_EQ(child<QLineEdit>(info, "m_lineEditProductSerialNum")->text(), "SN-CLOUD5");
  // Another NVR's answer to the same read does not reach the page.
  showItem(NVR_GROUP_SYSTEM, NVR_PAGE_SYSTEM_INFO);
  windowHearsCloud("<DevId>OTHER</DevId><RESPONSE_PARAM DeviceIdentify=\"X-1\"/>", 1012);
  EXPECT_EQ(child<QLineEdit>(info, "m_lineEditProductModel")->text(), "NVR8");
}

// A cloud-reached NVR's answer carries no result byte: the Result of the
// answer to a save decides.
TEST_F(SystemPagesInWindow, ACloudNvrsRefusalInItsAnswerIsAFailure) {
  dev->type = DEV_KIND_CLOUD_NVR;
  fitText(dev->key, "CLOUDNVR7");
  window->setDevice(dev.get(), 1);
  showItem(NVR_GROUP_GENERAL, NVR_PAGE_GENERAL);
  windowHearsCloud("<DevId>CLOUDNVR7</DevId><GeneralConfig Transparency=\"1\"/>", 2500);
  struct Case {
    const char* answer;
    QString message;
  } cases[] = {{"<RESPONSE_PARAM Result=\"-1\"/>", "Config Fail"},
               {"<RESPONSE_PARAM Result=\"0\"/>", "Config Success"},
               {"<RESPONSE_PARAM/>", "Config Success"}};
  for (const Case& c : cases) {
    window->messageBox()->hide();
    click(pageAs<QWidget>(NVR_PAGE_GENERAL), "m_btnSave");
    EXPECT_FALSE(window->messageBox()->isVisible()) << c.answer;
    windowHearsCloud(QString("<DevId>CLOUDNVR7</DevId>") + c.answer, 2520);
    EXPECT_EQ(window->messageBox()->isVisible() ? window->messageBox()->text() : QString(), c.message) << c.answer;
  }
}

namespace {
// A page's read that could not leave, or that the NVR refused, is told, and
// the page offers no save.
TEST_F(SystemPagesInWindow, AReadThatFailsIsToldAndOffersNoSave) {
  struct Case {
    const char* name;
    int sent;    // the request layer's result for the read
    int answer;  // the NVR's result (when the read left)
  } cases[] = {{"not sent", -1, 0}, {"refused", 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->setDevice(nullptr, 1);
    window->setDevice(dev.get(), 1);
    window->messageBox()->hide();
    requests.result = c.sent;
    showItem(NVR_GROUP_GENERAL, NVR_PAGE_TIME);
    requests.result = 0;
    if (c.sent == 0)
      windowHears(dev.get(), "<RESPONSE_PARAM/>", static_cast<int>((unsigned(c.answer) & 0xFFu) << 24 | 2505u));
    EXPECT_TRUE(window->messageBox()->isVisible());
    EXPECT_EQ(window->messageBox()->text(), NvrPageGuard::notReadText());
    EXPECT_FALSE(child<QPushButton>(pageAs<QWidget>(NVR_PAGE_TIME), "m_btnSave")->isEnabled());
  }
}
}  // namespace

// The disk list read again fails (it could not leave, the NVR refused it or
// never answered): the disks listed from the earlier read are no longer
// shown as the NVR's, the page says it could not read the list (and why,
// when the NVR did not answer), and Format says so too.
TEST_F(SystemPagesInWindow, AFailedDiskListReadListsNoDiskAndSaysSo) {
  ShortDeadline deadline;
  const QString notRead = "The NVR's disk list could not be read. Open the page again to retry.";
  struct Case {
    const char* name;
    bool sent;
    int answer;  // the NVR's result; 1: no answer
    QString told;
  } cases[] = {{"not sent", false, 0, notRead},
               {"refused", true, -1, notRead},
               {"not answered", true, 1, silentFailure(notRead)}};
  window->setDevice(dev.get(), 1);
  windowHears(dev.get(), "<G Transparency=\"2\"/>", 2500);  // the general page's read
  auto* disk = pageAs<QSysCnfPeripheralSetting>(NVR_PAGE_DISK);
  auto* table = child<QTableWidget>(disk, "m_TableWidget");
  disk->setConfirm([] { return false; });  // a format is never confirmed here
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showItem(NVR_GROUP_PERIPHERALS, NVR_PAGE_DISK);
    windowHears(dev.get(), "<R><D DevIndex=\"1\" DevName=\"sda-1\" Total=\"10\" VerifyMark=\"3\"/></R>", 3500);
    windowHears(dev.get(), "<S StorageCapSet=\"0,1\" StoragePolicy=\"1\"/>", 3502);
    ASSERT_EQ(table->rowCount(), 1);
    window->messageBox()->hide();
    // Read again; only the disk list fails (the storage policy is a GET).
    const auto command = RemoteCfgRequest::sdk().localCommand;
    if (!c.sent)
      RemoteCfgRequest::sdk().localCommand = [&](int, int code, int, const char* t, int ch) {
        requests.note("cmd", code, t, ch);
        return -1;
      };
    showItem(NVR_GROUP_PERIPHERALS, NVR_PAGE_DISK);
    windowHears(dev.get(), "<S StorageCapSet=\"0,1\" StoragePolicy=\"1\"/>", 3502);
    if (c.sent && c.answer <= 0)
      windowHears(dev.get(), "<RESPONSE_PARAM/>", static_cast<int>((unsigned(c.answer) & 0xFFu) << 24 | 3500u));
    EXPECT_TRUE(waitUntil([&] { return window->messageBox()->isVisible(); }, 3000));
    EXPECT_EQ(window->messageBox()->text().toStdString(), c.told.toStdString());
    EXPECT_EQ(table->rowCount(), 0) << "the earlier read's disks are shown as the NVR's";
    window->messageBox()->hide();
    disk->onFormatBtnClicked();
    EXPECT_EQ(window->messageBox()->text().toStdString(), notRead.toStdString());
    RemoteCfgRequest::sdk().localCommand = command;
  }
}

// The user list read again fails (refused, or never answered): the accounts
// of the earlier read are no longer listed as the NVR's, as they are not
// after an answer that could not be read.
TEST_F(SystemPagesInWindow, AFailedUserListReadListsNoAccount) {
  ShortDeadline deadline;
  window->setDevice(dev.get(), 1);
  windowHears(dev.get(), "<G Transparency=\"2\"/>", 2500);  // the general page's read
  auto* users = pageAs<QSysCnfUserSetting>(NVR_PAGE_USER);
  auto* table = child<QTableWidget>(users, "m_TableWidget");
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "not answered");
    showItem(NVR_GROUP_GENERAL, NVR_PAGE_USER);
    windowHears(dev.get(), "<U><A Username=\"admin\"/><A Username=\"guest\"/></U>", 2510);
    ASSERT_EQ(table->rowCount(), 2);
    window->messageBox()->hide();
    showItem(NVR_GROUP_GENERAL, NVR_PAGE_USER);
    if (refused) windowHears(dev.get(), "<RESPONSE_PARAM/>", static_cast<int>(0xFF000000u | 2510u));
    EXPECT_TRUE(waitUntil([&] { return window->messageBox()->isVisible(); }, 3000));
    EXPECT_TRUE(window->messageBox()->text().startsWith(NvrPageGuard::notReadText()));
    EXPECT_EQ(table->rowCount(), 0) << "the earlier read's accounts are listed as the NVR's";
    EXPECT_TRUE(users->userList().empty());
  }
}

// An account change the NVR never answered may still have been made: the
// list is read again, so that the page lists what the NVR holds (here the
// account was added) and the dialog, open with its input, says it exists
// when OK is pressed again, instead of the page's list without it.
TEST_F(SystemPagesInWindow, AnUnansweredUserChangeReadsTheListAgain) {
  ShortDeadline deadline;
  window->setDevice(dev.get(), 1);
  windowHears(dev.get(), "<G Transparency=\"2\"/>", 2500);  // the general page's read
  showItem(NVR_GROUP_GENERAL, NVR_PAGE_USER);
  windowHears(dev.get(), "<U MaxUserNum=\"16\"><A Username=\"admin\" LoginStat=\"3\"/></U>", 2510);
  auto* users = pageAs<QSysCnfUserSetting>(NVR_PAGE_USER);
  ASSERT_EQ(users->userList().size(), 1u);
  click(users, "m_btnAddUser");
  QAddUserDlg* dlg = users->addUserDialog();
  ASSERT_TRUE(dlg->isVisible());
  child<QLineEdit>(dlg, "m_lineEditUserName")->setText("night");
  child<QLineEdit>(dlg, "m_lineEditPassword")->setText("Night1234");
  child<QLineEdit>(dlg, "m_lineEditPswConfim")->setText("Night1234");
  auto reads = [&] {
    int n = 0;
    for (const auto& s : requests.sent) n += s.code == 2510;
    return n;
  };
  const int before = reads();
  click(dlg, "m_btnOK");
  ASSERT_TRUE(waitUntil([&] { return dlg->messageBox()->isVisible(); }, 3000));
  EXPECT_EQ(dlg->messageBox()->text(), silentFailure("Add User Fail"));
  EXPECT_EQ(reads(), before + 1) << "the list was not read again";
  windowHears(dev.get(),
              "<U MaxUserNum=\"16\"><A Username=\"admin\" LoginStat=\"3\"/><A Username=\"night\" LoginStat=\"0\"/></U>",
              2510);
  EXPECT_EQ(users->userList().size(), 2u);
  dlg->messageBox()->hide();
  click(dlg, "m_btnOK");
  EXPECT_EQ(child<QLabel>(dlg, "m_lblTextInfo")->text(), "Failed to create a new user, the user has been in existence!");
  dlg->hide();
}
