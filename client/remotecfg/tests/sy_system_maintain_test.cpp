// The system maintenance page: its rows by factory mode and device kind, the
// recovery and reboot commands, the function codes it reads in repair mode,
// and the hardware default recovery's two roads.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include "save_answer.h"

#include <memory>

#include "core/login_state.h"
#include "device/device_request.h"
#include "device/remote_cfg_request.h"
#include "dialog_support.h"
#include "remotecfg/sy_pages.h"
#include "sy_system_maintain_widget.h"
#include "widgets/push_button.h"

using namespace rct;

namespace {

class MaintainPage : public ::testing::Test {
 protected:
  void SetUp() override {
    runMode = g_runMode;
    g_runMode = 0;
    RemoteConfigSetting::setFactoryModeReader([this] { return factory; });
    dev = record(0, 6, "CAM6");
  }
  void TearDown() override {
    page.reset();
    dlg.reset();
    g_runMode = runMode;
    SY_SystemMaintain_Widget::setConfirm(nullptr);
    RemoteConfigSetting::setFactoryModeReader(nullptr);
    RemoteConfigSetting::clearPageFactories();
    DeviceCapabilityCache::getInstance()->handleMap.clear();
  }
  // A page whose parent dialog read factory mode as the program does.
  SY_SystemMaintain_Widget* make(ORV_DEV_INFO* d, bool factoryMode) {
    factory = factoryMode;
    page.reset();
    dlg = std::make_unique<RemoteConfigSetting>(nullptr, d, -1);
    page = std::make_unique<SY_SystemMaintain_Widget>(d, dlg.get());
    page->setChannel(1);
    return page.get();
  }
  void capability(bool maintainRestore) {
    DeviceCapability cap;
    cap.support_maintian_restore = maintainRestore;
    ASSERT_EQ(page->setDeviceInfo(&cap), 0);
  }
  // The box a call shows, as "title|text" ("" for none).
  static QString boxDuring(const std::function<void()>& f) {
    QString shown;
    QTimer::singleShot(0, [&shown] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->windowTitle() + "|" + box->text();
        box->accept();
      }
    });
    f();
    QCoreApplication::processEvents();
    return shown;
  }
  static int rowOf(QGridLayout* grid, QWidget* w) {
    int row, col, rs, cs;
    const int i = grid->indexOf(w);
    if (i < 0) return -1;
    grid->getItemPosition(i, &row, &col, &rs, &cs);
    return row;
  }
  int runMode = 0;
  bool factory = false;
  DevInfoPtr dev;
  std::unique_ptr<RemoteConfigSetting> dlg;
  std::unique_ptr<SY_SystemMaintain_Widget> page;
};

}  // namespace

TEST_F(MaintainPage, RowsByFactoryModeAndDeviceKind) {
  struct Case {
    int kind;
    bool factory;
    bool full, hardware;
    int rebootRow;
  } cases[] = {
      {0, false, true, false, 3},
      {0, true, true, true, 4},
      {2, false, false, false, 3},  // a cloud device has no full recovery
      {2, true, false, true, 4},
  };
  for (const Case& c : cases) {
    DevInfoPtr d = record(c.kind, 8, "D8");
    make(d.get(), c.factory);
    const std::string what = "kind " + std::to_string(c.kind) + " factory " + std::to_string(c.factory);
    EXPECT_EQ(!page->fullButton()->isHidden(), c.full) << what;
    EXPECT_EQ(!page->fullLabel()->isHidden(), c.full) << what;
    EXPECT_EQ(!page->hardwareButton()->isHidden(), c.hardware) << what;
    EXPECT_EQ(!page->warningLabel()->isHidden(), c.hardware) << what;
    EXPECT_EQ(rowOf(page->grid(), page->rebootButton()), c.rebootRow) << what;
    EXPECT_EQ(page->warningLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
  }
}

TEST_F(MaintainPage, RecoveryCommandsAndTheirResults) {
  struct Case {
    bool distributor;
    int result;
    const char* label;
    QString sent;
    QString box;
  } cases[] = {
      {false, 0, "Simply restore device parameters(save Ethernet and password config)", "cmd 1096 ch1",
       "Successe|Configuration successe"},
      {true, 0,
       "Simply restore device parameters(Retain the binding relationship, save Ethernet and password config)",
       "cmd 1801 ch1", "Successe|Configuration successe"},
      {false, -3, "Simply restore device parameters(save Ethernet and password config)", "cmd 1096 ch1",
       "Error|Configuration failure"},
  };
  for (const Case& c : cases) {
    dev->capDistributorSimpleRestore = c.distributor;
    make(dev.get(), false);
    EXPECT_EQ(page->simpleLabel()->text(), c.label);
    Requests rq;
    RemoteCfgRequest::sdk().localCommand = [&rq, &c](int, int code, int, const char*, int ch) {
      rq.note("cmd", code, ch);
      return c.result;
    };
    // Each asks first; declined, nothing is sent.
    QStringList asked;
    bool yes = false;
    SY_SystemMaintain_Widget::setConfirm([&](QWidget*, const QString& text) {
      asked << text;
      return yes;
    });
    page->simpleButton()->click();
    page->fullButton()->click();
    page->rebootButton()->click();
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(rq.lines.isEmpty());
    // Confirmed: the device's answer to the recovery is what the page reports.
    yes = true;
    EXPECT_EQ(rcsave::messagesOf([&] { page->simpleButton()->click(); }, page.get()), c.box);
    EXPECT_EQ(rq.lines, QStringList({c.sent}));
    rq.lines.clear();
    EXPECT_EQ(rcsave::messagesOf([&] { page->fullButton()->click(); }, page.get()), c.box);
    EXPECT_EQ(rq.lines, QStringList({"cmd 1002 ch1"}));
    if (c.result == 0)
      EXPECT_EQ(rcsave::messagesOf([&] { page->fullButton()->click(); }, page.get(), -1),
                "Error|Configuration failure\nThe device refused the settings (error -1).");
    // Reboot: a failure to send it is said.
    rq.lines.clear();
    EXPECT_EQ(rcsave::messagesOf([&] { page->rebootButton()->click(); }, page.get()),
              c.result < 0 ? "Error|Configuration failure" : "");
    EXPECT_EQ(rq.lines, QStringList({"cmd 1007 ch1"}));
    SY_SystemMaintain_Widget::setConfirm(nullptr);
  }
}

TEST_F(MaintainPage, FunctionCodesAreReadOnlyFromGoodAnswers) {
  make(dev.get(), true);
  struct Step {
    const char* xml;
    int code;
    QStringList codes;
  } steps[] = {
      {R"(<RESPONSE_PARAM FuncCode="1,4"/>)", 1700, {"1", "4"}},
      {R"(<RESPONSE_PARAM FuncCode="2"/>)", 1012, {"1", "4"}},
      {R"(<RESPONSE_PARAM FuncCode=""/>)", 1700, {"1", "4"}},
      {R"(<HardwareConfig FuncCode="3"/>)", 1700, {"1", "4"}},
      {R"(<RESPONSE_PARAM FuncCode="3)", 1700, {"1", "4"}},
      {R"(<RESPONSE_PARAM FuncCode="14, 4,,5"/>)", 1700, {"14", " 4", "", "5"}},
  };
  for (const Step& s : steps) {
    page->onRefreshUI(s.xml, s.code);
    EXPECT_EQ(page->functionCodes(), s.codes) << s.xml;
  }
}

TEST_F(MaintainPage, RepairModeAsksForFunctionCodesOnCapableDevices) {
  struct Case {
    int runMode;
    bool capable;
    QStringList sent;
    const char* caption;
  } cases[] = {
      {0, true, {}, "HWDefRecovery"},
      {2, false, {}, "HWDefRecovery"},
      {2, true, {"cmd 1700 ch1"}, "Factory hardware restored"},
  };
  for (const Case& c : cases) {
    g_runMode = c.runMode;
    make(dev.get(), true);
    Requests rq;
    page->setDevice(dev.get());  // no capability copy yet: nothing asked
    capability(c.capable);
    page->setDevice(dev.get());
    EXPECT_EQ(rq.lines, c.sent) << c.runMode << c.capable;
    EXPECT_EQ(page->hardwareButton()->text(), c.caption);
  }
  EXPECT_EQ(page->setDeviceInfo(nullptr), -1);
}

// The two roads of the hardware default recovery. The three-command road is
// one save of the full recovery and the hardware defaults, reported from
// both answers; the reboot follows only when the device took both.
TEST_F(MaintainPage, HardwareDefaultRecoveryRoads) {
  struct Case {
    const char* what;
    int runMode;
    bool capable;
    const char* funcCodes;  // a 1700 answer's FuncCode, or null
    bool confirm;
    int send1100;           // what sending 1100 returns
    int answer;             // the device's answer to the save (1: none yet)
    QStringList sent;       // at the click
    QStringList afterAnswer;
    const char* box;        // the box of the click and the answer
    const char* label;
  } cases[] = {
      {"repair, capable: one command", 2, true, "1,2", true, 0, 1, {"hw 1206 ch-1"}, {}, "", "Reseting..."},
      // The hardware defaults go once the device took the full recovery.
      {"ordinary: the save, then the reboot", 0, true, nullptr, true, 0, 0, {"cmd 1002 ch1"},
       {"cmd 1100 ch1", "cmd 1007 ch1"}, "", "Hardware default values recovery"},
      {"1100 cannot leave: said with the recovery in force, no reboot", 0, false, nullptr, true, -2, 1,
       {"cmd 1002 ch1"}, {"cmd 1100 ch1"},
       "Error|Configuration failure\nThe parameters were restored to the factory settings; the hardware defaults were "
       "not.",
       "Hardware default values recovery"},
      {"refused: said, no hardware defaults, no reboot", 0, false, nullptr, true, 0, -3, {"cmd 1002 ch1"}, {},
       "Error|Configuration failure\nThe device refused the settings (error -3).", "Hardware default values recovery"},
      {"repair with the face function, confirmed", 2, true, "1,4", true, 0, 0, {"cmd 1002 ch1"},
       {"cmd 1100 ch1", "cmd 1007 ch1"}, "", "dev contain humanface funcode, please confirm"},
      {"licence plate, refused", 2, true, "5", false, 0, 1, {}, {}, "", "dev contain licesplate funcode, please confirm"},
      {"both, outside repair mode", 0, false, "4,5", true, 0, 0, {"cmd 1002 ch1"}, {"cmd 1100 ch1", "cmd 1007 ch1"},
       "", "dev contain humanface and licesplate funcode, please confirm"},
      {"14 and a blank 4 are not the face function", 2, true, "14, 4", true, 0, 1, {"hw 1206 ch-1"}, {}, "",
       "Reseting..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_runMode = c.runMode;
    make(dev.get(), true);
    capability(c.capable);
    if (c.funcCodes) page->onRefreshUI(QString(R"(<RESPONSE_PARAM FuncCode="%1"/>)").arg(c.funcCodes), 1700);
    QStringList asked;
    SY_SystemMaintain_Widget::setConfirm([&](QWidget*, const QString& text) {
      asked << text;
      return c.confirm;
    });
    Requests rq;
    RemoteCfgRequest::sdk().localCommand = [&rq, &c](int, int code, int, const char*, int ch) {
      rq.note("cmd", code, ch);
      return code == 1100 ? c.send1100 : 0;
    };
    // The click and, where the device answers, its answer to the save (the
    // reboot that follows is answered too: taken, it shows nothing).
    const QString box = rcsave::messagesOf(
        [&] {
          page->hardwareButton()->click();
          EXPECT_EQ(rq.lines, c.sent);
          rq.lines.clear();
        },
        page.get(), c.answer == 1 ? 0 : c.answer);
    EXPECT_EQ(box, c.box);
    EXPECT_EQ(rq.lines, c.afterAnswer);
    EXPECT_EQ(page->hardwareLabel()->text(), c.label);
    EXPECT_EQ(asked.size(), c.funcCodes && QString(c.label).contains("confirm") ? 1 : 0);
  }
}

// In the dialog: shown at once; the answer to the one-step hardware recovery
// (1206) puts its result in the label and a box, then the device reboots; a
// recovery that cannot leave or is not answered says so and reboots nothing.
TEST_F(MaintainPage, InTheDialogTheFactoryResetResultReachesTheLabel) {
  factory = true;
  g_runMode = 2;
  DeviceCapabilityCache::getInstance()->update(dev.get(), capAnswer("support_maintian_restore"));
  registerSystemConfigPages();
  Requests rq;
  RemoteConfigSetting d(nullptr, dev.get(), -1);
  d.init(dev.get(), -1);
  auto* p = qobject_cast<SY_SystemMaintain_Widget*>(d.page(504));
  ASSERT_NE(p, nullptr);
  rq.lines.clear();
  ASSERT_TRUE(d.selectPage(504));
  EXPECT_EQ(d.shownPage(), p) << "no wait page";
  EXPECT_EQ(rq.lines, QStringList({"cmd 1700 ch-1"}));
  EXPECT_EQ(p->hardwareButton()->text(), "Factory hardware restored");
  d.onDeviceResponse(dev.get(), R"(<RESPONSE_PARAM FuncCode="1,2"/>)", packed(1700));
  EXPECT_EQ(p->functionCodes(), QStringList({"1", "2"}));
  DevInfoPtr other = record(0, 7, "CAM7");
  struct Case {
    const char* name;
    int sendResult;
    int result;  // the device's answer (1: none by the deadline)
    const char* says;
    bool reboots;
  } cases[] = {
      {"taken", 0, 0, "Factory reset succeed", true},
      {"no serial number", 0, -1, "Factory reset failed(Failed to get the serial number)", true},
      {"another failure", 0, 5, "Factory reset failed", true},
      {"not sent", -1, 1, "The factory reset was not confirmed: the command could not be sent.", false},
      {"silent", 0, 1, "The factory reset was not confirmed: the device did not answer.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setDeviceAnswerDeadlineMs(c.result == 1 && c.sendResult == 0 ? 60 : 0);
    RemoteCfgRequest::sdk().localHardware = [&](int, int code, int, const char*) {
      rq.note("hw", code, -1);
      return c.sendResult;
    };
    QString box;
    if (c.sendResult < 0) {
      box = boxDuring([&] { p->hardwareButton()->click(); });
    } else {
      p->hardwareButton()->click();
      EXPECT_EQ(p->hardwareLabel()->text(), "Reseting...");
      rcsave::deliver(other.get(), 1206, 0);  // another camera's answer is not this recovery's
      EXPECT_EQ(p->hardwareLabel()->text(), "Reseting...");
    }
    rq.lines.clear();
    if (c.result != 1) box = boxDuring([&] { rcsave::deliver(dev.get(), 1206, c.result); });
    if (c.result == 1 && c.sendResult == 0) {
      // The box comes with the deadline: closed when it is up.
      QTimer poll;
      poll.setInterval(5);
      QObject::connect(&poll, &QTimer::timeout, [&box] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          box = b->windowTitle() + "|" + b->text();
          b->accept();
        }
      });
      poll.start();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isEmpty(); }, 5000)) << p->hardwareLabel()->text().toStdString();
    }
    EXPECT_EQ(box, QString("Hint|") + c.says);
    EXPECT_EQ(p->hardwareLabel()->text(), c.says);
    EXPECT_EQ(rq.lines, c.reboots ? QStringList({"cmd 1007 ch-1"}) : QStringList());
    rcsave::answer(p);  // the reboot taken
  }
  setDeviceAnswerDeadlineMs(0);
  const QString shots = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    d.resize(1100, 500);
    d.grab().save(shots + "/remote_config_system_maintain_factory.png");
  }
}
