// The system pages against devsim: the dialog opened the way the program
// opens it for a devsim camera, a page selected as the user selects it, its
// fields filled from devsim's answers, and what a save writes read back
// from devsim's parameter store over its control port.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QStandardItemModel>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "orvalink/wire.h"
#include "core/globals.h"
#include "devsim_process.h"  // platform/orvalink/tests
#include "dialog_support.h"
#include "hub_fixture.h"  // client/mainwindow/tests
#include "dialog_walk.h"
#include "devsim_suite.h"
#include "remotecfg/remote_cfg_data.h"
#include "sy_account_widget.h"
#include "sy_clock_time_widget.h"
#include "sy_dev_language_widget.h"
#include "sy_log_widget.h"
#include "sy_system_maintain_widget.h"
#include "sy_time_maintain_widget.h"
#include "sy_version_infor_widget.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

// Drives the dialog's system pages against simulated cameras in a devsim process. The page tests
// log in, wrap the handle in a device record and pass openAndRun a step that is polled: it returns
// false until the page has devsim's values, then edits and saves, and on later polls waits for the
// result. What a save wrote is then read through sim's control port, which does not pass through
// the dialog. Because sim is shared, a value one test stores in CAMSY is still there for the next,
// so the checks on seed values depend on which tests write which code.
class SystemPagesDevsim : public rcwalk::DevsimSuite<SystemPagesDevsim> {
 public:
  // login() repeats this text as a literal, so the two have to change together.
  static constexpr const char* kPassword = "pw-sy";
  // Two cameras, because the recovery test resets a whole parameter store and reboots its camera:
  // it has CAMMT to itself and the others use CAMSY. The serial given to CAMSY is the one the
  // device information test expects to see.
  static std::vector<std::string> devsimArgs(const std::string& pwFile) {
    return {"--device", "id=CAMSY,type=camera,remote-config=1,serial=SN-SIM-42,caps=HWCFG_INFO_IPC,"
                                        "main=320x180,sub=256x144,password-file=" + pwFile,
                            "--device", "id=CAMMT,type=camera,remote-config=1,restart-ms=0,main=320x180,sub=256x144,"
                                        "password-file=" + pwFile};
  }

 protected:
  // Returns the login handle. The checks are EXPECTs, so a failed login is recorded but the caller
  // still gets the handle and runs on.
  int login(const std::string& id) {
    // Read before logging in, so that the wait needs this login and not an earlier one: with 3
    // counted before, it waits for 4.
    const long long before = sim->stat(id, "logins_ok");
    const int h = OL_Loc_LoginEx("127.0.0.1", sim->port(id), "admin", "pw-sy", 0, "", 0);
    EXPECT_GT(h, 0);
    // devsim counts the login before its answer reaches the client.
    EXPECT_TRUE(waitUntil([&] { return sim->stat(id, "logins_ok") > before && OL_Loc_IsLoggedIn(h) == 1; }, 10000));
    handles.push_back(h);
    // Drops whatever capability entry is cached under this handle number, so nothing held from an
    // earlier use of the number is taken for this camera's.
    DeviceCapabilityCache::getInstance()->handleMap.remove(h);
    return h;
  }
  // Logs in first, so the record already carries a live handle when the dialog opens on it.
  // openAndRun gets only the raw pointer, so a test must hold the returned DevInfoPtr until that
  // call is over.
  DevInfoPtr camera(const std::string& id = "CAMSY") {
    const int h = login(id);
    return addRecord(QString("127.0.0.1:%1").arg(sim->port(id)), DEV_KIND_LOCAL, h);
  }
  // Opens the dialog as the device list does and runs step on it every 20 ms
  // until it returns true (the dialog is then closed) or 15 s pass.
  bool openAndRun(ORV_DEV_INFO* dev, const std::function<bool(RemoteConfigSetting*)>& step) {
    return rcwalk::openAndRun(dev, step, 15000);
  }

  // The dialog's tree filed from devsim's capability list, then the page
  // selected once.
  static bool selectOnce(RemoteConfigSetting* dlg, int id, bool* selected) {
    return rcwalk::selectOnce(dlg, id, selected);
  }

  // Returns devsim's raw JSON reply. The stored XML sits inside a JSON string, so its quotes
  // arrive escaped: Enable="1" in the store has to be searched for as Enable=\"1\".
  static std::string param(const std::string& dev, int code) {
    return sim->control("param " + dev + " " + std::to_string(code));
  }

};

// Does nothing unless the environment variable names a folder, so an ordinary run writes no
// pictures. The result of save() is not looked at: a picture that can't be written fails no test.
void saveShot(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w->grab().save(dir + "/" + name);
}

}  // namespace

TEST_F(SystemPagesDevsim, DeviceInfoShowsWhatTheCameraReports) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);  // the program's skin
  // devsim's function codes as a repair shop would set them.
  EXPECT_NE(sim->control("set-param CAMSY 1700 <RESPONSE_PARAM FuncCode=\"1,9,99\" SupportFuncCode=\"1,2\"/>")
                .find("\"ok\":true"),
            std::string::npos);
  // Lives outside the step, since the step starts afresh on each poll; selectOnce needs it to
  // remember that the page was already selected.
  bool selected = false;
  QString seen;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!selectOnce(dlg, 506, &selected)) return false;
    auto* page = qobject_cast<SY_VersionInfor_Widget*>(dlg->page(506));
    if (!page || dlg->shownPage() != page || !page->kernelField()) return false;
    // Rebuilt on each poll, so after a timeout the failure message shows how far the fields had
    // got. The separators give eight parts, in the order the checks below index them.
    seen = page->kernelField()->text() + "|" + page->fileSystemField()->text() + "|" + page->serialField()->text() +
           "|" + page->hardwareVersionField()->text() + "|" + page->audioField()->text() + "|" +
           page->lightTypeField()->text() + "|" + page->brightnessField()->text() + "|" +
           page->authorisedField()->text();
    // The page can be on show before its answers are in, so an empty field here means poll again.
    // As seen was built in this same pass, its final value has these four filled.
    if (page->authorisedField()->text().isEmpty() || page->serialField()->text().isEmpty() ||
        page->hardwareVersionField()->text().isEmpty() || page->kernelField()->text().isEmpty())
      return false;
    EXPECT_FALSE(page->hardwareGroup()->isHidden());
    EXPECT_FALSE(page->functionGroup()->isHidden());
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_device_info.png");
    return true;
  });
  // Put back before the ASSERT below, which would leave the test at once and pass the changed
  // global on to later tests.
  g_appDirPath = appDir;
  EXPECT_TRUE(ok) << seen.toStdString();
  const QStringList parts = seen.split('|');
  // Guards the indexing that follows: if the step never got as far as reading the fields, seen is
  // empty and splits into a single part.
  ASSERT_EQ(parts.size(), 8) << seen.toStdString();
  EXPECT_EQ(parts[0], "K-sim");
  EXPECT_FALSE(parts[1].isEmpty());
  EXPECT_EQ(parts[2], "SN-SIM-42");
  EXPECT_EQ(parts[3], "HW-sim");
  EXPECT_EQ(parts[4], "Mic");
  EXPECT_EQ(parts[5], "Passive infrared light board");
  EXPECT_EQ(parts[6], "50");
  // One entry for each code of FuncCode "1,9,99": 1 and 9 have names, and 99, which has none, is
  // shown as the number in brackets. The two codes of SupportFuncCode do not appear.
  EXPECT_EQ(parts[7], "PTZ,AIPTZ,(99)");
}

// The other tests trust the control port for their final checks, so its replies are tested here
// alone: a stored code, an absent one, one that is no number, and a write that creates a new
// entry.
TEST_F(SystemPagesDevsim, ControlPortReadsAndWritesTheParameterStore) {
  EXPECT_NE(param("CAMSY", 1201).find("HW-sim"), std::string::npos);
  // Needs 4242 to be absent still, so it must stay ahead of the set-param that creates it.
  EXPECT_NE(param("CAMSY", 4242).find("\"ok\":false"), std::string::npos);
  EXPECT_NE(sim->control("param CAMSY x").find("\"ok\":false"), std::string::npos);
  EXPECT_NE(sim->control("set-param CAMSY 4242 <X A=\"1\"/>").find("\"ok\":true"), std::string::npos);
  EXPECT_NE(param("CAMSY", 4242).find("<X A=\\\"1\\\"/>"), std::string::npos);
}

TEST_F(SystemPagesDevsim, TimeSetupSavesIntoTheCamerasStore) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);  // the program's skin
  bool selected = false, saved = false;
  QString box, shownZone;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    // Stands first so that polls after the save only wait for the outcome and never edit the page
    // again.
    if (saved) return !rcwalk::outcomes().isEmpty();  // the device answered the save
    if (!selectOnce(dlg, 501, &selected)) return false;
    auto* page = qobject_cast<SY_ClockTime_Widget*>(dlg->page(501));
    // The server field is empty until devsim's answer fills it; reading or editing sooner would
    // test the page's blank state.
    if (!page || dlg->shownPage() != page || !page->serverEdit() || page->serverEdit()->text().isEmpty())
      return false;
    // devsim's seed: NTP from pool.ntp.org, Beijing time, DST off.
    shownZone = page->zoneBox()->currentText();
    EXPECT_EQ(page->serverEdit()->text(), "pool.ntp.org");
    EXPECT_EQ(page->modeBox()->currentIndex(), 1);
    EXPECT_FALSE(page->startMonth()->isEnabled());
    // The user picks Kathmandu, another server and turns DST on.
    page->zoneBox()->setCurrentText("(GMT+05:45)Kathmandu");
    page->serverEdit()->setText("time.example.test");
    page->dstBox()->setCurrentIndex(1);
    // Index 10 is the eleventh month, which is why the stored EndTime below begins with M11.
    page->endMonth()->setCurrentIndex(10);
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_time_setup.png");
    // Set before the click, because a message box opened by it would run its own event loop, in
    // which a further poll could enter this step and save twice.
    saved = true;
    // Queued before the click: a modal box would hold click() until it is closed, and this timer
    // can still fire inside the box's event loop and accept it. With no modal window up, the cast
    // gives null and nothing happens.
    QTimer::singleShot(0, [&box] {
      if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box = b->windowTitle() + "|" + b->text();
        b->accept();
      }
    });
    page->saveButton()->click();
    return false;  // the next poll closes the dialog
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  EXPECT_EQ(shownZone, "(GMT+08:00)Beijing, Kuala Lumpur, Singapore");
  // Compares the whole list, so the save must have been reported exactly once, with title and text
  // spelled just as the page has them.
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  // The SET reached the camera's store, and its next GET 202 answers it.
  std::string stored;
  // Ends the test on failure, as the checks below examine the reply kept in stored, the very one
  // in which the new server was found.
  ASSERT_TRUE(waitUntil([&] {
    stored = param("CAMSY", 202);
    return stored.find("time.example.test") != std::string::npos;
  }, 5000)) << stored;
  EXPECT_NE(stored.find("TimeZone=\\\"1065\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("EndTime=\\\"M11W5D0T03:00:00\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("Enable=\\\"1\\\""), std::string::npos) << stored;
  // The saved text is expected under 222 as well as under 202, the code that a GET reads.
  EXPECT_NE(param("CAMSY", 222).find("time.example.test"), std::string::npos);
  // The clock command carried the zone alone (NTP mode), which devsim refuses
  // without a time: nothing changed its clock.
  EXPECT_NE(param("CAMSY", 1005).find("\"ok\":false"), std::string::npos);
}

TEST_F(SystemPagesDevsim, SimpleRecoveryRestoresAndRebootsTheCamera) {
  DevInfoPtr cam = camera("CAMMT");
  // Replaces the time settings with a text that names no server. Finding pool.ntp.org at the end
  // can then only mean that the recovery brought the seed back.
  ASSERT_NE(sim->control("set-param CAMMT 202 <TimeConfig TimeMode=\"MANUAL\" TimeZone=\"0\"/>").find("\"ok\":true"),
            std::string::npos);
  // Taken before the dialog opens, so the later checks measure what this recovery added and not
  // the totals since devsim started.
  const long long reboots = sim->stat("CAMMT", "reboots"), restores = sim->stat("CAMMT", "restores");
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  bool selected = false, clicked = false;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (!selectOnce(dlg, 504, &selected)) return false;
    auto* page = qobject_cast<SY_SystemMaintain_Widget*>(dlg->page(504));
    if (!page || dlg->shownPage() != page) return false;
    if (!clicked) {
      clicked = true;
      dlg->resize(1100, 760);
      saveShot(dlg, "remote_config_system_maintain.png");
      SY_SystemMaintain_Widget::setConfirm([](QWidget*, const QString&) { return true; });  // the user says yes
      page->simpleButton()->click();
      // The question is asked inside click(), so the hook can go as soon as that returns. It is
      // static: left in place, it would go on saying yes in later tests.
      SY_SystemMaintain_Widget::setConfirm(nullptr);
      return false;
    }
    // The 1096 answer made the dialog reboot the camera.
    return sim->stat("CAMMT", "reboots") > reboots;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  // Exactly one more restore, whereas the step above waits only for the reboot count to rise.
  EXPECT_EQ(sim->stat("CAMMT", "restores"), restores + 1);
  EXPECT_NE(param("CAMMT", 202).find("pool.ntp.org"), std::string::npos) << "the seed is back";
}

TEST_F(SystemPagesDevsim, RegularMaintenanceSavesIntoTheCamerasStore) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  bool selected = false, saved = false;
  QString box, shown;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return !rcwalk::outcomes().isEmpty();  // the device answered the save
    if (!selectOnce(dlg, 505, &selected)) return false;
    auto* page = qobject_cast<SY_TimeMaintain_Widget*>(dlg->page(505));
    if (!page || dlg->shownPage() != page || !page->enableBox()) return false;
    // Reads the seed before the edits below replace it. It is reached once, since saved is set in
    // the same pass.
    shown = page->enableBox()->currentText() + "|" + page->dayBox()->currentText() + "|" +
            page->timeField()->time().toString("hh:mm:ss");
    page->enableBox()->setCurrentIndex(1);
    page->dayBox()->setCurrentText("Friday");
    page->timeField()->setTime(QTime(4, 15, 0));
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_regular_maintain.png");
    saved = true;
    QTimer::singleShot(0, [&box] {
      if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box = b->windowTitle() + "|" + b->text();
        b->accept();
      }
    });
    page->saveButton()->click();
    return false;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  // True only while no other test on CAMSY saves this page first; one that does has to put the old
  // values back.
  EXPECT_EQ(shown, "Disable|Everyday|03:00:00") << "devsim's seed";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  std::string stored;
  EXPECT_TRUE(waitUntil([&] {
    stored = param("CAMSY", 206);
    // Friday is stored as the number 4, not as the box's text. The wait looks for it because the
    // seed, Everyday, does not contain it.
    return stored.find("Day=\\\"4\\\"") != std::string::npos;
  }, 5000)) << stored;
  EXPECT_NE(stored.find("Enable=\\\"1\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("Time=\\\"04:15:00\\\""), std::string::npos) << stored;
}

TEST_F(SystemPagesDevsim, AccountAddedShowsInTheListTheCameraSendsBack) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  bool selected = false, saved = false;
  QString box;
  int rowsBefore = -1;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    // There is no early return on saved here, unlike on the other pages: after the save the step
    // still needs the page, to count its rows.
    if (!selectOnce(dlg, 500, &selected)) return false;
    auto* page = qobject_cast<SY_Account_Widget*>(dlg->page(500));
    if (!page || dlg->shownPage() != page || !page->model()) return false;
    if (!saved) {
      rowsBefore = page->model()->rowCount();
      // No rows means the camera's list has not come yet. Going on would record 0 as the starting
      // count, and the arrival of the seed's two accounts could never match 0 + 1.
      if (rowsBefore == 0) return false;
      page->userField()->setText("kim");
      page->passwordField()->setText("k-pass1");
      page->confirmField()->setText("k-pass1");
      page->groupBox()->setCurrentIndex(1);
      page->statusBox()->setCurrentIndex(1);
      saved = true;
      QTimer::singleShot(0, [&box] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          box = b->windowTitle() + "|" + b->text();
          b->accept();
        }
      });
      page->saveButton()->click();
      return false;
    }
    // The 223 answer made the dialog ask again; the camera's new list shows.
    if (page->model()->rowCount() != rowsBefore + 1) return false;
    // Reached when the list has grown by exactly one, from 2 rows to 3.
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_account.png");
    return true;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  EXPECT_EQ(rowsBefore, 2) << "devsim's admin and guest";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Success|Configuration successe"}));
  const std::string stored = param("CAMSY", 203);
  EXPECT_NE(stored.find("Username=\\\"kim\\\""), std::string::npos) << stored;
  // Index 1 in the group box is stored as the name Operator.
  EXPECT_NE(stored.find("Group=\\\"Operator\\\""), std::string::npos) << stored;
}

// A save the camera took is read back: with devsim storing the days its own
// way (as a camera that clamps what it is sent), the page shows the stored
// value, not the one sent; a refused save reads nothing back.
TEST_F(SystemPagesDevsim, ASavedPageShowsWhatTheCameraStored) {
  DevInfoPtr cam = camera();
  // The suite's camera is left with the log settings it had.
  const std::string held = param("CAMSY", 204);
  const orvalink::wire::Json heldJson = orvalink::wire::Json::parse(held.data(), held.size());
  // Parsing undoes the JSON escapes, giving the plain XML that set-param takes when the settings
  // are put back.
  const std::string heldText = heldJson.getString("text");
  // Checked before the restoring object exists, so an empty text is never written back over the
  // camera's settings.
  ASSERT_FALSE(heldText.empty()) << held;
  // From here on devsim keeps MaxDay as 10 whatever a save sends.
  ASSERT_NE(sim->control("store-as CAMSY 204 MaxDay 10").find("\"ok\":true"), std::string::npos);
  // A destructor does the clean-up, so it runs however the test ends from here on, a failed ASSERT
  // included.
  struct Restore {
    std::string text;
    ~Restore() {
      // Cleared before the held text goes back, so the override cannot touch the restored MaxDay.
      sim->control("store-as CAMSY clear");
      sim->control("set-param CAMSY 204 " + text);
    }
  } restore{heldText};
  bool selected = false, saved = false;
  QString after;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    // Fetched ahead of both branches since both use it; it may be null, and each branch checks for
    // that.
    auto* page = qobject_cast<SY_Log_Widget*>(dlg->page(503));
    if (saved) {
      if (rcwalk::outcomes().isEmpty() || !page) return false;
      after = page->saveDaysField()->text();
      // The outcome can be there while the field still shows the 14 that was typed, so the poll
      // goes on until the value read back arrives. On a timeout, after holds the last text seen.
      return after == "10";
    }
    if (!selectOnce(dlg, 503, &selected)) return false;
    if (!page || dlg->shownPage() != page || !page->saveDaysField()) return false;
    page->saveDaysField()->setText("14");
    saved = true;
    QTimer::singleShot(0, [] {
      if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) b->accept();
    });
    page->saveButton()->click();
    return false;
  });
  EXPECT_TRUE(ok) << "the page shows " << after.toStdString() << " after the save, the camera holds 10";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"|Configuration successful"}));
}

TEST_F(SystemPagesDevsim, LogSetupSavesIntoTheCamerasStore) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  bool selected = false, saved = false;
  QString box, shown;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return !rcwalk::outcomes().isEmpty();  // the device answered the save
    if (!selectOnce(dlg, 503, &selected)) return false;
    auto* page = qobject_cast<SY_Log_Widget*>(dlg->page(503));
    if (!page || dlg->shownPage() != page || !page->saveDaysField()) return false;
    // Seven flags in box order, then the days after a bar. Appending is sound because this pass
    // also sets saved, so the lines run only once.
    for (int i = 0; i < 7; ++i) shown += page->typeBox(i)->isChecked() ? '1' : '0';
    shown += "|" + page->saveDaysField()->text();
    page->typeBox(0)->setChecked(true);  // Debug
    page->saveDaysField()->setText("14");
    page->autoBackupBox()->setCurrentIndex(1);
    page->backupTypeBox()->setCurrentIndex(1);
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_log_setup.png");
    saved = true;
    QTimer::singleShot(0, [&box] {
      if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box = b->windowTitle() + "|" + b->text();
        b->accept();
      }
    });
    page->saveButton()->click();
    return false;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, "0011100|30") << "devsim's seed";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"|Configuration successful"}));
  std::string stored;
  EXPECT_TRUE(waitUntil([&] {
    stored = param("CAMSY", 204);
    return stored.find("MaxDay=\\\"14\\\"") != std::string::npos;
  }, 5000)) << stored;
  // The seed's 0011100 with box 0 ticked becomes 1011100, and the names follow box order: DEBUG,
  // ERROR, OPERATION, ALARM.
  EXPECT_NE(stored.find("LogLevel=\\\"+DEBUG+ERROR+OPERATION+ALARM\\\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("BackupWay=\\\"EMAIL\\\""), std::string::npos) << stored;
}

TEST_F(SystemPagesDevsim, DeviceLanguageSavesIntoTheCamerasStore) {
  DevInfoPtr cam = camera();
  const QString appDir = g_appDirPath;
  g_appDirPath = QStringLiteral(KALMORA_BIN_DIR);
  bool selected = false, saved = false;
  QString box, shown;
  const bool ok = openAndRun(cam.get(), [&](RemoteConfigSetting* dlg) {
    if (saved) return !rcwalk::outcomes().isEmpty();  // the device answered the save
    if (!selectOnce(dlg, 502, &selected)) return false;
    auto* page = qobject_cast<SY_DevLanguage_Widget*>(dlg->page(502));
    if (!page || dlg->shownPage() != page || !page->languageBox()) return false;
    shown = page->languageBox()->currentText();
    // Index 1 is the entry stored as zh_tw, which the wait at the end looks for.
    page->languageBox()->setCurrentIndex(1);
    dlg->resize(1100, 760);
    saveShot(dlg, "remote_config_device_language.png");
    saved = true;
    QTimer::singleShot(0, [&box] {
      if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box = b->windowTitle() + "|" + b->text();
        b->accept();
      }
    });
    page->saveButton()->click();
    return false;
  });
  g_appDirPath = appDir;
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, "EngLish") << "devsim's seed";
  EXPECT_EQ(rcwalk::outcomes(), QStringList({"Successe|Configuration successe"}));
  std::string stored;
  EXPECT_TRUE(waitUntil([&] {
    stored = param("CAMSY", 205);
    return stored.find("zh_tw") != std::string::npos;
  }, 5000)) << stored;
}
