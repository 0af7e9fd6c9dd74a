// The NVR window moving from one NVR to another, and what devsim's NVR
// holds after the user pages' changes: nothing read of NVR A ever reaches
// NVR B, a user edit keeps the account's rights, an account the NVR already
// holds is not added, and the system information and on-screen title pages
// read devsim's NVR as they read a real one.
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include "faults_support.h"
#include "net_ethernet_setting.h"
#include "sys_add_user_dlg.h"
#include "sys_general_setting.h"
#include "sys_system_info.h"
#include "sys_user_setting.h"
#include "video_preview_setting.h"
#include "video_stream_setting.h"

using namespace nvrf;

namespace {

template <typename W>
W* find(QWidget* page, const char* name) {
  return page ? page->findChild<W*>(QLatin1String(name)) : nullptr;
}

class NvrSwitch : public NvrDevsim {
 protected:
  QWidget* pageW(int id) { return window->page(id) ? window->page(id)->pageWidget() : nullptr; }
  // Every save B received: its SETs (less the channel reads that travel as
  // SETs: 2550, 2560, 2561) and its saving commands. B's answers fail, so
  // none may reach it.
  long long setsToB() {
    long long n = sim->setsReceived("NVRB");
    for (int read : {2550, 2560, 2561}) n -= sim->received("NVRB", "set", read);
    for (int save : {3025, 3022, 3501}) n += sim->received("NVRB", "cmd", save);
    return n;
  }
};

}  // namespace

// The window configured NVR A (LAN, general, users, stream, maintenance);
// then it is given NVR B, whose answers are refused, garbled or withheld.
// The user tries every Apply, Delete and Edit: nothing of A's record reaches
// B, and B's store is unchanged.
TEST_F(NvrSwitch, NothingReadOfOneNvrReachesTheNext) {
  ASSERT_NE(sim->control("set-param NVRA 2005 <LANConfig DHCP=\"0\" IPAddress=\"127.0.0.1\" Netmask=\"255.0.0.0\" "
                         "Gateway=\"127.0.0.254\" MacAddress=\"00:AA:AA:AA:AA:01\" DNS1=\"10.9.9.9\" "
                         "DNS2=\"10.9.9.8\" MTU=\"1400\" Login=\"1\" CloundID=\"CLDA\"/><NetworkLanMode Mode=\"0\" "
                         "DefaultGateWayIndex=\"0\"/>")
                .find("true"),
            std::string::npos);
  // A, as the user goes through it.
  open(a.get(), NVR_GROUP_NETWORK, 0);
  auto* lan = dynamic_cast<QSysCnfEthernetSetting*>(pageW(NVR_PAGE_ETHERNET));
  ASSERT_TRUE(pump([&] { return lan->m_lineEditFirstDNS->text() == "10.9.9.9"; }));
  open(a.get(), NVR_GROUP_GENERAL, 0);
  ASSERT_TRUE(pump([&] { return find<QLineEdit>(pageW(1), "m_lineEditDeviceID")->text() == "NVRA"; }));
  open(a.get(), NVR_GROUP_GENERAL, NVR_PAGE_USER);
  auto* users = dynamic_cast<QSysCnfUserSetting*>(pageW(NVR_PAGE_USER));
  ASSERT_TRUE(pump([&] { return users->userList().size() == 2u; }));
  open(a.get(), NVR_GROUP_CHANNEL, 0);
  ASSERT_TRUE(pump([&] { return find<QLineEdit>(pageW(5), "m_lineEditMainBitRate")->text() == "2048"; }));
  open(a.get(), NVR_GROUP_SYSTEM, NVR_PAGE_MAINTAIN);
  ASSERT_TRUE(pump([&] { return find<QComboBox>(pageW(14), "m_cbxSetTimeReboot")->currentText() == "Sunday"; }));
  ASSERT_EQ(window->cloudPassword(), QString());  // filled only by an answer 2515

  // B: every read fails in one of the three ways.
  const struct {
    const char* family;
    int code;
    oltest::Devsim::Answer how;
  } faults[] = {{"get", 2005, oltest::Devsim::Answer::Garble}, {"get", 2500, oltest::Devsim::Answer::Refuse},
                {"get", 2510, oltest::Devsim::Answer::Silent}, {"set", 2561, oltest::Devsim::Answer::Refuse},
                {"set", 2560, oltest::Devsim::Answer::Garble}, {"cmd", 3020, oltest::Devsim::Answer::Silent},
                {"get", 2515, oltest::Devsim::Answer::Silent}};
  for (const auto& f : faults) ASSERT_TRUE(sim->failAnswer("NVRB", f.family, f.code, f.how));
  const std::string lanB = sim->param("NVRB", 2005), generalB = sim->param("NVRB", 2500),
                    usersB = sim->param("NVRB", 2510), rebootB = sim->param("NVRB", 3020);
  ASSERT_TRUE(sim->clearReceived("NVRB"));

  open(b.get(), NVR_GROUP_NETWORK, 0);
  settle(600);
  EXPECT_TRUE(lan->m_lineEditFirstDNS->text().isEmpty()) << "A's DNS shown for B";
  EXPECT_TRUE(lan->m_lineEditMacAddress->text().isEmpty()) << "A's MAC shown for B";
  EXPECT_TRUE(lan->m_lineEditCloudID->text().isEmpty());
  lan->m_btnSave->click();

  open(b.get(), NVR_GROUP_GENERAL, 0);
  settle(300);
  EXPECT_EQ(find<QLineEdit>(pageW(1), "m_lineEditDeviceID")->text(), "0");
  find<QPushButton>(pageW(1), "m_btnSave")->click();

  open(b.get(), NVR_GROUP_GENERAL, NVR_PAGE_USER);
  settle(300);
  EXPECT_TRUE(users->userList().empty()) << "A's accounts kept for B";
  auto* table = find<QTableWidget>(users, "m_TableWidget");
  EXPECT_EQ(table->rowCount(), 0);
  find<QPushButton>(users, "m_btnAddUser")->click();
  find<QPushButton>(users, "m_btnEditUser")->click();
  find<QPushButton>(users, "m_btnDeleteUser")->click();
  EXPECT_FALSE(users->addUserDialog()->isVisible());

  open(b.get(), NVR_GROUP_CHANNEL, 0);
  settle(600);
  EXPECT_TRUE(find<QLineEdit>(pageW(5), "m_lineEditMainBitRate")->text().isEmpty());
  find<QPushButton>(pageW(5), "m_btnSave")->click();

  open(b.get(), NVR_GROUP_SYSTEM, NVR_PAGE_MAINTAIN);
  settle(300);
  find<QPushButton>(pageW(14), "m_btnSave")->click();
  // The information page shows no cloud password of A in B's QR code.
  EXPECT_EQ(window->cloudPassword(), QString());

  settle(kDeadlineMs + 500);
  EXPECT_EQ(setsToB(), 0) << sim->control("received NVRB");
  EXPECT_EQ(sim->param("NVRB", 2005), lanB);
  EXPECT_EQ(sim->param("NVRB", 2500), generalB);
  EXPECT_EQ(sim->param("NVRB", 2510), usersB);
  EXPECT_EQ(sim->param("NVRB", 3020), rebootB);
  // A's answers that still arrive reach none of B's pages.
  hear(a.get(), "<GeneralConfig DevID=\"NVRA\" Transparency=\"2\"/>", 2500);
  EXPECT_EQ(find<QLineEdit>(pageW(1), "m_lineEditDeviceID")->text(), "0");
}

// A's save still waits for its answer when the window is given B: the wait
// ends as unanswered, so the page's Apply is usable again, its outcome is
// not shown for B, and A's late answers judge none of B's saves.
TEST_F(NvrSwitch, ASaveWaitingWhenTheNvrChangesEndsAndItsLateAnswerJudgesNothing) {
  ASSERT_TRUE(sim->failAnswer("NVRA", "set", 2565, oltest::Devsim::Answer::Silent));
  open(a.get(), NVR_GROUP_CHANNEL, 0);
  QWidget* stream = pageW(NVR_PAGE_STREAM);
  auto* apply = find<QPushButton>(stream, "m_btnSave");
  auto* bitRate = find<QLineEdit>(stream, "m_lineEditMainBitRate");
  ASSERT_TRUE(pump([&] { return bitRate->text() == "2048"; }));
  apply->click();
  ASSERT_TRUE(pump([&] { return sim->received("NVRA", "set", 2565) == 1; }));
  EXPECT_FALSE(apply->isEnabled()) << "Apply waits for A's answer";

  window->setDevice(b.get(), 1);  // the stream page is not shown again yet
  EXPECT_TRUE(apply->isEnabled()) << "Apply stayed locked by A's wait";
  EXPECT_EQ(box(), QString()) << "A's outcome shown for B";
  // A's late answer, taken or refused, tells B nothing.
  hear(a.get(), "<RESPONSE_PARAM Result=\"0\"/>", 2565);
  hear(a.get(), "<RESPONSE_PARAM Result=\"-1\"/>", static_cast<int>(0xFF000000u | 2565u));
  EXPECT_EQ(box(), QString());

  // B's own save waits for B's answer, not for one of A.
  open(b.get(), NVR_GROUP_CHANNEL, 0);
  ASSERT_TRUE(pump([&] { return !bitRate->text().isEmpty() && apply->isEnabled(); }));
  const long long before = sim->received("NVRB", "set", 2565);
  apply->click();
  EXPECT_FALSE(apply->isEnabled());
  hear(a.get(), "<RESPONSE_PARAM Result=\"-1\"/>", static_cast<int>(0xFF000000u | 2565u));
  EXPECT_FALSE(apply->isEnabled()) << "A's refusal judged B's save";
  EXPECT_EQ(box(), QString());
  ASSERT_TRUE(pump([&] { return apply->isEnabled(); }));
  EXPECT_EQ(sim->received("NVRB", "set", 2565), before + 1);
  EXPECT_EQ(box(), "Config Success");
}

// An edit of an account's e-mail keeps the rights the NVR holds for it.
TEST_F(NvrSwitch, AUserEditKeepsTheAccountsRightsInTheNvrsStore) {
  open(a.get(), NVR_GROUP_GENERAL, NVR_PAGE_USER);
  auto* users = dynamic_cast<QSysCnfUserSetting*>(pageW(NVR_PAGE_USER));
  ASSERT_TRUE(pump([&] { return users->userList().size() == 2u; }));
  auto* table = find<QTableWidget>(users, "m_TableWidget");
  table->selectRow(1);  // guest: LocalAuthority 000100000, RemoteAuthority 0000011000
  find<QPushButton>(users, "m_btnEditUser")->click();
  QAddUserDlg* dlg = users->addUserDialog();
  ASSERT_TRUE(dlg->isVisible());
  find<QLineEdit>(dlg, "m_lineEditEmail")->setText("guest@new.example");
  find<QPushButton>(dlg, "m_btnOK")->click();
  ASSERT_TRUE(pump([&] { return !dlg->isVisible(); })) << find<QLabel>(dlg, "m_lblTextInfo")->text().toStdString();
  const std::string stored = sim->param("NVRA", 2510);
  EXPECT_NE(stored.find("Email=\"guest@new.example\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("LocalAuthority=\"000100000\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("RemoteAuthority=\"0000011000\""), std::string::npos) << stored;
  EXPECT_EQ(users->userList().size(), 2u);
}

// Adding an account the NVR already holds: the NVR refuses it (the page's
// list may not know it yet), nothing is added and the dialog keeps the input.
TEST_F(NvrSwitch, AnAccountTheNvrAlreadyHoldsIsNotAdded) {
  open(a.get(), NVR_GROUP_GENERAL, NVR_PAGE_USER);
  auto* users = dynamic_cast<QSysCnfUserSetting*>(pageW(NVR_PAGE_USER));
  ASSERT_TRUE(pump([&] { return users->userList().size() == 2u; }));
  // Someone else adds "night" at the NVR after the page read its list.
  const std::string withNight =
      sim->param("NVRA", 2510).substr(0, sim->param("NVRA", 2510).rfind("</UserConfig>")) +
      "<Account Username=\"night\" Password=\"Night1234\" LoginStat=\"0\" Status=\"1\" Email=\"\" "
      "LocalAuthority=\"000000000\" RemoteAuthority=\"0000000000\"/></UserConfig>";
  ASSERT_NE(sim->control("set-param NVRA 2510 " + withNight).find("true"), std::string::npos);
  find<QPushButton>(users, "m_btnAddUser")->click();
  QAddUserDlg* dlg = users->addUserDialog();
  ASSERT_TRUE(dlg->isVisible());
  find<QLineEdit>(dlg, "m_lineEditUserName")->setText("night");
  find<QLineEdit>(dlg, "m_lineEditPassword")->setText("Other123");
  find<QLineEdit>(dlg, "m_lineEditPswConfim")->setText("Other123");
  find<QPushButton>(dlg, "m_btnOK")->click();
  ASSERT_TRUE(pump([&] { return dlg->messageBox()->isVisible(); }));
  EXPECT_EQ(dlg->messageBox()->text(), "Add User Fail");
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(find<QLineEdit>(dlg, "m_lineEditUserName")->text(), "night");
  EXPECT_EQ(users->userList().size(), 2u);
  EXPECT_EQ(find<QTableWidget>(users, "m_TableWidget")->rowCount(), 2);
  EXPECT_EQ(sim->param("NVRA", 2510), withNight) << "the NVR's account is not replaced";
  dlg->messageBox()->hide();
  dlg->hide();
}

// devsim's NVR answers as a real one: the information page shows its model,
// cloud ID, serial and versions; the title page reads the time at the top
// left, the title at the bottom right and the channel's name, and saves it.
TEST_F(NvrSwitch, InformationAndOnScreenTitlesReadAsFromARealNvr) {
  open(a.get(), NVR_GROUP_SYSTEM, 0);
  QWidget* info = pageW(NVR_PAGE_SYSTEM_INFO);
  ASSERT_TRUE(pump([&] { return find<QLineEdit>(info, "m_lineEditProductSerialNum")->text() == "SN-A"; }));
  EXPECT_EQ(find<QLineEdit>(info, "m_lineEditCloudIDNum")->text(), "CLDA");
  EXPECT_FALSE(find<QLineEdit>(info, "m_lineEditProductModel")->text().isEmpty());
  EXPECT_FALSE(find<QLineEdit>(info, "m_lineEditSoftVersion")->text().isEmpty());
  EXPECT_FALSE(find<QLineEdit>(info, "m_lineEditHardVersion")->text().isEmpty());
  // An NVR reached by address names its answer SystemInfo: the main window
  // hands on no other 3000 answer.
  const auto answers = oltest::Recorder::instance().messages(a->loginHandle, 3000);
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers.back().text.rfind("<SystemInfo ", 0), 0u) << answers.back().text;
  shot("nvr_system_information.png");

  open(a.get(), NVR_GROUP_CHANNEL, NVR_PAGE_PREVIEW);
  auto* osd = dynamic_cast<QSysCnfPreviewSetting*>(pageW(NVR_PAGE_PREVIEW));
  ASSERT_TRUE(pump([&] { return osd->m_lineEditChannelName->text() == "CH1"; }));
  EXPECT_EQ(osd->m_cbxTimePosition->currentText(), "Left-Top");
  EXPECT_EQ(osd->m_cbxTitlePosition->currentText(), "Right-Bott");
  shot("nvr_preview_config.png");
  osd->m_cbxTitlePosition->setCurrentIndex(1);  // Left-Bott
  osd->m_btnSave->click();
  EXPECT_EQ(find<QLabel>(osd, "m_lblTextInfo")->text(), "");
  ASSERT_TRUE(pump([&] { return box() == "Config Success"; }));
  hideBox();
  // Read again: the NVR keeps where the title stands.
  osd->m_cbxTitlePosition->setCurrentIndex(3);
  osd->GetOneChannlOsdInfo(0);
  EXPECT_TRUE(pump([&] { return osd->m_cbxTitlePosition->currentText() == "Left-Bott"; }));
}
