#pragma once
// The NVR window against devsim: two remote-config NVRs (A and B) logged in
// as the client logs in, the window with every page as the program builds
// it, and the NVRs' answers handed to the window as the main window hands
// them on (each to the record of the NVR that sent it).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/dev_info.h"
#include "core/kalmora_event.h"
#include "device/remote_cfg_request.h"
#include "suite_devsim.h"  // platform/orvalink/tests
#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"
#include "orvalink/orvalink.h"
#include "widgets/message_box.h"

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace nvrf {

// The time an NVR has to answer in these tests: the silent cases wait it out.
constexpr int kDeadlineMs = 2500;

class NvrDevsim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(sim.start("Nvr2026pw", [](const std::string& pw) {
      const std::string common = ",type=nvr,channels=4,remote-config=1,disks=1,main=320x180,sub=256x144,audio=none,"
                                 "password-file=" + pw;
      return std::vector<std::string>{"--device", "id=NVRA,serial=SN-A,cloud-id=CLDA" + common, "--device",
                                      "id=NVRB,serial=SN-B,cloud-id=CLDB" + common};
    }));
    oltest::Recorder::instance().install();
    seeds = new std::map<std::string, std::string>();
    for (const char* id : {"NVRA", "NVRB"})
      for (int code : kSeeded) (*seeds)[std::string(id) + " " + std::to_string(code)] = sim->param(id, code);
  }
  static void TearDownTestSuite() {
    delete seeds;
    seeds = nullptr;
    OL_SetDevMessageCallBack(nullptr, nullptr);
    sim.stop();
  }
  void SetUp() override {
    RemoteCfgRequest::resetSdk();
    setDeviceAnswerDeadlineMs(kDeadlineMs);
    CNVRConfig::clearPageFactories();
    registerNvrConfigPages();
    CNVRConfig::setPauseLength([](int) { return 0; });
    window = std::make_unique<CNVRConfig>(nullptr);
    window->updateLayout();
    for (const char* id : {"NVRA", "NVRB"}) {
      ASSERT_TRUE(sim->clearAnswerFaults(id));
      ASSERT_TRUE(sim->clearReceived(id));
      // Each case starts from the NVRs' first settings, whatever ran before.
      for (int code : kSeeded) {
        const std::string& text = seeds->at(std::string(id) + " " + std::to_string(code));
        ASSERT_NE(sim->control("set-param " + std::string(id) + " " + std::to_string(code) + " " + text).find("true"),
                  std::string::npos);
      }
    }
    a = login("NVRA");
    b = login("NVRB");
    ASSERT_TRUE(a && b);
  }
  void TearDown() override {
    window.reset();
    for (const DevInfoPtr& d : {a, b})
      if (d && d->loginHandle > 0) OL_Loc_Logout(d->loginHandle);
    CNVRConfig::clearPageFactories();
    CNVRConfig::setPauseLength(nullptr);
    setDeviceAnswerDeadlineMs(0);
    for (const char* id : {"NVRA", "NVRB"}) sim->clearAnswerFaults(id);
  }

  DevInfoPtr login(const std::string& id) {
    const int handle = OL_Loc_LoginEx("127.0.0.1", sim->port(id), "admin", "Nvr2026pw", 0, "", -1);
    EXPECT_GT(handle, 0) << id;
    if (handle <= 0) return nullptr;
    EXPECT_TRUE(waitUntil([&] { return OL_Loc_IsLoggedIn(handle) == 1; }, 10000)) << id;
    DevInfoPtr d = makeDevInfo();
    d->type = DEV_KIND_LOCAL_NVR;
    d->loginHandle = handle;
    d->channelCount = 4;
    d->GB28181_NVR = true;
    fitText(d->key, ("127.0.0.1:" + std::to_string(sim->port(id))).c_str());
    fitText(d->devId, id.c_str());
    fitText(d->user, "admin");
    fitText(d->password, "Nvr2026pw");
    return d;
  }
  ORV_DEV_INFO* recordOf(int handle) const {
    if (a && a->loginHandle == handle) return a.get();
    if (b && b->loginHandle == handle) return b.get();
    return nullptr;
  }

  // Hands every answer of both NVRs to the window until pred holds or ms
  // have passed; pred's last value.
  bool pump(const std::function<bool()>& pred, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      handOn();
      QCoreApplication::processEvents();
      if (pred()) return true;
      if (t.elapsed() > ms) return pred();
      QThread::msleep(5);
    }
  }
  // Lets time pass with answers handed on (for what must not happen).
  void settle(int ms) {
    pump([] { return false; }, ms);
  }
  void handOn() {
    for (const DevInfoPtr& d : {a, b}) {
      if (!d) continue;
      const std::vector<oltest::Message> m = oltest::Recorder::instance().messages(d->loginHandle);
      size_t& done = d.get() == a.get() ? handedA : handedB;
      for (size_t i = done; i < m.size(); ++i) {
        // As the answer router hands it on: the request it answers takes it.
        hear(d.get(), m[i].text.c_str(), m[i].packed);
      }
      done = m.size();
    }
  }

  // From now on every request of family ("get", "set", "cmd") and code
  // that the client sends to A goes to B as well, as it stands: B's answer
  // to it is another NVR's answer to A's request.
  void mirrorToB(const std::string& family, int code) {
    RemoteCfgRequest::resetSdk();
    const RemoteCfgRequest::Sdk real = RemoteCfgRequest::sdk();
    auto& s = RemoteCfgRequest::sdk();
    const int from = a->loginHandle, to = b->loginHandle;
    if (family == "get")
      s.localGet = [=](int h, int c, const char* t, int ch) {
        const int r = real.localGet(h, c, t, ch);
        if (h == from && c == code) real.localGet(to, c, t, ch);
        return r;
      };
    else if (family == "set")
      s.localSet = [=](int h, int c, const char* t, int ch) {
        const int r = real.localSet(h, c, t, ch);
        if (h == from && c == code) real.localSet(to, c, t, ch);
        return r;
      };
    else
      s.localCommand = [=](int h, int c, int arg, const char* t, int ch) {
        const int r = real.localCommand(h, c, arg, t, ch);
        if (h == from && c == code) real.localCommand(to, c, arg, t, ch);
        return r;
      };
  }
  // B's answers of code handed on so far.
  size_t answersOfB(int code) const { return oltest::Recorder::instance().messages(b->loginHandle, code).size(); }

  // An answer of d as the answer router hands it on.
  static void hear(ORV_DEV_INFO* d, const char* text, int packed) {
    AnswerRouter::instance().deliverDeviceAnswerOf(AnswerRouter::deviceKey(d), d ? d->loginHandle : 0, packed,
                                                   QByteArray(text));
  }

  // Opens the window on an NVR as the device list does, then shows an item
  // as the mouse does.
  void open(ORV_DEV_INFO* nvr, int group, int item) {
    window->prepareOpen(nvr, 1, group);
    if (item) {
      QCoreApplication::postEvent(window.get(), new KalmoraEvent(1013, item, 0));
      QCoreApplication::processEvents();
    }
  }
  // Every item of the window's navigation lists as they are for NVR A,
  // shown in turn as the mouse shows it: each(group, item, its page). An
  // item listed without a page fails the test.
  void forEachListedPage(const std::function<void(int group, const NvrNavItem& item, QWidget* page)>& each) {
    open(a.get(), NVR_GROUP_GENERAL, 0);
    for (int group = 0; group < 32; ++group) {
      for (const NvrNavItem& item : window->groupItems(group)) {
        SCOPED_TRACE(item.text.toStdString());
        open(a.get(), group, item.id);
        NvrConfigPage* p = window->page(item.id);
        QWidget* page = p ? p->pageWidget() : nullptr;
        ASSERT_NE(page, nullptr) << "item " << item.id << " has no page";
        each(group, item, page);
        if (HasFatalFailure()) return;
      }
    }
  }
  template <typename P>
  P* page(int id) {
    NvrConfigPage* p = window->page(id);
    return p ? dynamic_cast<P*>(p->pageWidget()) : nullptr;
  }
  QString box() const {
    QNvrWebMessageBox* m = window->messageBox();
    return m->isVisible() ? m->text() : QString();
  }
  void hideBox() { window->messageBox()->hide(); }
  // The window as the user sees it on a 1920 x 1080 screen, saved under
  // KALMORA_SCREENSHOT_DIR when that is set.
  void shot(const QString& name) {
    const QString dir = qEnvironmentVariable("KALMORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    CNVRConfig::setScreenReader([](QRect* full, QRect* available) {
      *full = QRect(0, 0, 1920, 1080);
      *available = QRect(0, 0, 1920, 1040);
    });
    window->setFixedSize(window->ruleSize());
    window->show();
    QCoreApplication::processEvents();
    window->grab().save(dir + "/" + name);
    window->hide();
    CNVRConfig::setScreenReader(nullptr);
  }

  // The settings the cases change, as the NVRs started with them.
  static constexpr int kSeeded[] = {2005, 2500, 2505, 2510, 3020, 3502};
  inline static std::map<std::string, std::string>* seeds = nullptr;
  inline static oltest::SuiteDevsim sim;
  std::unique_ptr<CNVRConfig> window;
  DevInfoPtr a, b;
  size_t handedA = 0, handedB = 0;
};

}  // namespace nvrf
