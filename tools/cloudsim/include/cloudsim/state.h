#pragma once
// In-memory state of one cloudsim run: the data handlers serve (seeded from an
// optional JSON file), the received-request log, scripted answers, and what the
// analytics endpoint received.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "cloudsim/http.h"

namespace cloudsim {

// One scripted answer, set through the control interface. It takes precedence
// over the normal handler of every request it matches.
struct ScriptEntry {
  enum class Action {
    Respond,  // answer with status, headers and body (after delayMs)
    Delay,    // wait delayMs, then let the normal handler answer
    Hang,     // never answer (the connection stays open until the peer closes it)
    Close,    // close the connection without an answer
  };
  QByteArray method;   // empty or "*": any method
  QString path;        // exact path, or a prefix ending in "*"
  // Query items the request must carry with these values (the others are
  // not looked at), e.g. {"current":"2"} for the second page of a list.
  QList<QPair<QString, QString>> query;
  Action action = Action::Respond;
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  int delayMs = 0;
  int times = 1;       // how many requests it answers; -1 = every matching request

  bool matches(const HttpRequest& request) const;
  // Reads the control interface's JSON form:
  //   {"method":"POST","path":"/sa","action":"respond|delay|hang|close","status":500,
  //    "body":"text" | "json":{...}, "headers":{"X":"y"}, "delayMs":0, "times":1,
  //    "query":{"current":"2"}}
  static bool fromJson(const QJsonObject& o, ScriptEntry* out, QString* error);
  QJsonObject toJson() const;
};

struct AnalyticsBatch {
  quint64 seq = 0;       // request number
  QString project;       // the "project" query value
  QJsonArray records;
};

class CloudState {
 public:
  // Data served by the handlers; the seed file's top-level object, or empty.
  QJsonObject data;

  // Received requests (control requests excluded), oldest first, bounded.
  void logRequest(const HttpRequest& request);
  QJsonArray requests(const QString& pathFilter, quint64 sinceSeq) const;
  void clearRequests() { requestLog_.clear(); }
  static const int kMaxLoggedRequests = 2000;

  // Scripted answers, in the order they were added.
  void addScript(const ScriptEntry& entry) { scripts_.append(entry); }
  void clearScripts() { scripts_.clear(); }
  // The first entry matching the request, consumed by one use; false when none.
  bool takeScript(const HttpRequest& request, ScriptEntry* out);
  QJsonArray scripts() const;

  // Analytics batches received.
  void addAnalytics(const AnalyticsBatch& batch) { analytics_.append(batch); }
  void clearAnalytics() { analytics_.clear(); }
  const QList<AnalyticsBatch>& analytics() const { return analytics_; }

  quint64 nextSeq() { return ++seq_; }

 private:
  QList<QJsonObject> requestLog_;
  QList<ScriptEntry> scripts_;
  QList<AnalyticsBatch> analytics_;
  quint64 seq_ = 0;
};

}  // namespace cloudsim
