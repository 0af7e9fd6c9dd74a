#pragma once
// Shared pieces of the client core tests: a main-window stand-in that keeps
// every KalmoraEvent it receives (and frees the payloads the way the main
// window does), a poll with a deadline, a running cloudsim with a seed, and a
// fixture holding one cloudsim per suite and a client core per test.
#include <QJsonArray>
#include <QLoggingCategory>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloudsim/testing/cloudsim_process.h"
#include "testenv/wait_until.h"

class KalmoraClientFunction;

// Turns a logging category's debug messages on while it lives (they are off
// by default), for cases that read the client's debug lines.
class DebugLinesOn {
 public:
  explicit DebugLinesOn(const QLoggingCategory& category) : category_(const_cast<QLoggingCategory&>(category)) {
    category_.setEnabled(QtDebugMsg, true);
  }
  ~DebugLinesOn() { category_.setEnabled(QtDebugMsg, false); }
  DebugLinesOn(const DebugLinesOn&) = delete;
  DebugLinesOn& operator=(const DebugLinesOn&) = delete;

 private:
  QLoggingCategory& category_;
};

struct ReceivedEvent {
  int type = 0;
  qint64 param2 = 0;
  bool nullPayload = true;
  int responseType = 0;   // 1018; 1010: the answer's packed code
  uint64_t sessionGeneration = 0;  // 1018 of type 8272
  QByteArray data;        // 1018, 1010: the text; 1006: the event's text (codes 23 and 79: the 168-byte block)
  int eventCode = 0;      // 1006
  int loginHandle = 0;    // 1006, 1010
  QJsonArray array;       // 1025 / 1026
};

class EventSink : public QWidget {
 public:
  EventSink();
  ~EventSink() override;
  QList<ReceivedEvent> events;
  QList<ReceivedEvent> ofType(int type, int responseType = 0) const;
  void clear() { events.clear(); }

 protected:
  void customEvent(QEvent* event) override;
};

// The seed the cloud tests share: one account with a camera, an NVR with four
// channels and a battery camera, two groups, share permissions, data plans,
// NVR channel names and an upgrade offer.
QJsonObject demoSeed();
extern const char kDemoUser[];
extern const char kDemoPassword[];

// A cloudsim child process started with a seed (and any further arguments,
// such as its TLS certificate), and KALMORA_CLOUD_URL pointed at it until the
// environment goes (then put back as it was).
class CloudEnv {
 public:
  explicit CloudEnv(const QJsonObject& seed = demoSeed(), const std::vector<std::string>& extraArgs = {});
  ~CloudEnv();
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  cloudsim_testing::CloudSimProcess& sim() { return sim_; }
  // A real restart: the process ended with SIGTERM and started again with
  // the same seed and arguments on the same ports, knowing no session.
  bool restart(std::string* error) { return sim_.Restart(error, args_); }
  QString baseUrl() const { return QString::fromStdString(sim_.BaseUrl()); }
  int wsPort() const;

  QJsonArray requests(const QString& path);
  void clearRequests();
  QJsonObject controlGet(const QString& path);
  QJsonValue controlPost(const QString& path, const QJsonValue& body);
  // Scripts one answer for a path (method GET unless given).
  void script(const QString& path, const QJsonValue& json, int times = 1, const QString& method = "GET",
              int status = 200);
  void scriptText(const QString& path, const QString& body, int times = 1, const QString& method = "GET");
  void clearScripts();

 private:
  cloudsim_testing::CloudSimProcess sim_;
  bool ok_ = false;
  std::string error_;
  std::vector<std::string> args_;
  QString seedPath_;
  bool hadUrl_ = false;
  std::string previousUrl_;
};

// One cloudsim (the demo seed) for the whole suite; startCore() makes the
// test's client core, with a pinger that always answers, and TearDown()
// frees it.
class CloudCoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void startCore();
  void TearDown() override;

  static CloudEnv* env;
  EventSink* sink = nullptr;
  KalmoraClientFunction* core = nullptr;
};

QJsonObject toObject(const std::string& text);
QJsonArray toArray(const std::string& text);
