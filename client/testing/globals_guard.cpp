// The guard of the client's globals, linked into every client test program.
//
// A case that assigns a global of the client (the data root, the render
// mode, the login state and names, the published main window, the client
// function object, the install mode) must not hand it on to the cases that
// run after it, in whatever order they run. The guard takes the value of
// each global when a case starts and puts it back when the case ends; what
// a suite's SetUpTestSuite sets holds for the suite's cases, and is put back
// when the suite ends.
//
// A program links only the client libraries it tests. Each global is named
// weakly here: a global whose library the program does not link is not
// there (its address is null) and is left out.
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/globals.h"
#include "core/login_state.h"
#include "login/login_globals.h"
#include "mainwindow/translators.h"

// As function/kalmora_client_function.h declares it (that header brings the
// device layer's along).
class KalmoraClientFunction;
extern KalmoraClientFunction* g_clientFunction;

#pragma weak g_appDirPath
#pragma weak g_installDirPath
#pragma weak g_appTitle
#pragma weak g_renderMode
#pragma weak g_frameImageRender
#pragma weak g_mainWindow
#pragma weak g_localUserName
#pragma weak g_cloudUserName
#pragma weak g_cloudOwnerText
#pragma weak g_isLocalLogin
#pragma weak g_isCloudLogin
#pragma weak g_runMode
#pragma weak g_clientFunction
#pragma weak g_localUserPassword
#pragma weak g_cloudUserPassword
#pragma weak g_factoryRepairMode
#pragma weak g_installMode

namespace {

// The values of every guarded global at one moment, and how to put them back.
class Snapshot {
 public:
  Snapshot() {
    keep(&g_appDirPath);
    keep(&g_installDirPath);
    keep(&g_appTitle);
    keepAtomic(&g_renderMode);
    keepAtomic(&g_frameImageRender);
    keepAtomic(&g_mainWindow);
    keepBytes(g_localUserName, sizeof g_localUserName);
    keepBytes(g_cloudUserName, sizeof g_cloudUserName);
    keepBytes(g_cloudOwnerText, sizeof g_cloudOwnerText);
    keep(&g_isLocalLogin);
    keep(&g_isCloudLogin);
    keep(&g_runMode);
    keep(&g_clientFunction);
    keepBytes(g_localUserPassword, sizeof g_localUserPassword);
    keepBytes(g_cloudUserPassword, sizeof g_cloudUserPassword);
    keep(&g_factoryRepairMode);
    keep(&g_installMode);
  }

  void restore() const {
    for (const std::function<void()>& put : m_puts) put();
  }

 private:
  template <class T>
  void keep(T* var) {
    if (!var) return;
    m_puts.push_back([var, value = *var] { *var = value; });
  }
  template <class T>
  void keepAtomic(std::atomic<T>* var) {
    if (!var) return;
    m_puts.push_back([var, value = var->load()] { var->store(value); });
  }
  void keepBytes(char* var, size_t size) {
    if (!var) return;
    auto copy = std::make_shared<std::vector<char>>(var, var + size);
    m_puts.push_back([var, copy] { std::memcpy(var, copy->data(), copy->size()); });
  }

  std::vector<std::function<void()>> m_puts;
};

class GlobalsGuard : public ::testing::EmptyTestEventListener {
 public:
  void OnTestSuiteStart(const ::testing::TestSuite&) override { m_suite.reset(new Snapshot); }
  void OnTestStart(const ::testing::TestInfo&) override { m_case.reset(new Snapshot); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (m_case) m_case->restore();
    m_case.reset();
  }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override {
    if (m_suite) m_suite->restore();
    m_suite.reset();
  }

 private:
  std::unique_ptr<Snapshot> m_suite, m_case;
};

struct Install {
  Install() { ::testing::UnitTest::GetInstance()->listeners().Append(new GlobalsGuard); }
};
const Install g_install;

}  // namespace
