/*
 * Parses, matches and uses up scripted reactions to requests, and keeps a bounded log of requests
 * as JSON objects. fromJson checks an entry, takeScript hands out the first one that matches and
 * counts down its uses, and logRequest stores what requests() later filters. Nothing here locks;
 * HttpServer makes its calls on its owner thread.
 */
#include "cloudsim/state.h"

#include <QJsonDocument>

namespace cloudsim {

bool ScriptEntry::matches(const HttpRequest& request) const {
  // An empty method or "*" fits every method.
  if (!method.isEmpty() && method != "*" && method != request.method) return false;
  // Each listed item must be present with its exact decoded value; further items in the request do
  // not matter.
  for (const auto& item : query)
    if (!request.query.hasQueryItem(item.first) ||
        request.query.queryItemValue(item.first, QUrl::FullyDecoded) != item.second)
      return false;
  // A trailing "*" is a plain text prefix: "/sa*" fits "/sa", "/sa/x" and also "/sab".
  if (path.endsWith('*')) return request.path.startsWith(path.left(path.size() - 1));
  return request.path == path;
}

bool ScriptEntry::fromJson(const QJsonObject& o, ScriptEntry* out, QString* error) {
  // Filled locally and copied out at the end, so a rejected entry leaves *out untouched.
  ScriptEntry e;
  // matches() compares exactly, so "post" has to become "POST" here.
  e.method = o.value("method").toString().toUpper().toLatin1();
  e.path = o.value("path").toString();
  if (e.path.isEmpty() || !e.path.startsWith('/')) {
    *error = "a script entry needs a \"path\" starting with /";
    return false;
  }
  const QJsonValue query = o.value("query");
  // A missing query is fine, but an explicit null is rejected.
  if (!query.isUndefined() && !query.isObject()) {
    *error = "\"query\" must be an object of item values";
    return false;
  }
  const QJsonObject items = query.toObject();
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (!it.value().isString()) {
      *error = "a \"query\" item's value must be a string";
      return false;
    }
    e.query.append(qMakePair(it.key(), it.value().toString()));
  }
  const QString action = o.value("action").toString("respond");
  if (action == "respond")
    e.action = Action::Respond;
  else if (action == "delay")
    e.action = Action::Delay;
  else if (action == "hang")
    e.action = Action::Hang;
  else if (action == "close")
    e.action = Action::Close;
  else {
    *error = "unknown action: " + action;
    return false;
  }
  // A missing status, or one that is not a number, becomes 200.
  e.status = o.value("status").toInt(200);
  if (e.status < 100 || e.status > 599) {
    *error = "status out of range";
    return false;
  }
  // "json" takes precedence over "body" and brings its own content type.
  if (o.contains("json")) {
    const QJsonValue j = o.value("json");
    e.body = j.isArray() ? QJsonDocument(j.toArray()).toJson(QJsonDocument::Compact)
                         : QJsonDocument(j.toObject()).toJson(QJsonDocument::Compact);
    e.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
  } else {
    e.body = o.value("body").toString().toUtf8();
  }
  const QJsonObject h = o.value("headers").toObject();
  for (auto it = h.begin(); it != h.end(); ++it)
    e.headers.append(qMakePair(it.key().toLatin1(), it.value().toString().toUtf8()));
  e.delayMs = qMax(0, o.value("delayMs").toInt(0));
  // Without "times" an entry is used once. Zero is refused because takeScript removes an entry on
  // reaching zero and treats negative counts as endless.
  e.times = o.value("times").toInt(1);
  if (e.times == 0) {
    *error = "times must be positive or -1";
    return false;
  }
  *out = e;
  return true;
}

QJsonObject ScriptEntry::toJson() const {
  // Indexed by the numeric value of Action, so the order must follow the enum, and a new action
  // needs its name here.
  static const char* names[] = {"respond", "delay", "hang", "close"};
  QJsonObject o;
  o["method"] = QString::fromLatin1(method);
  o["path"] = path;
  if (!query.isEmpty()) {
    QJsonObject q;
    for (const auto& item : query) q[item.first] = item.second;
    o["query"] = q;
  }
  o["action"] = names[static_cast<int>(action)];
  o["status"] = status;
  o["body"] = QString::fromUtf8(body);
  o["delayMs"] = delayMs;
  o["times"] = times;
  return o;
}

bool CloudState::takeScript(const HttpRequest& request, ScriptEntry* out) {
  // Earlier entries win, so several entries for one path are used up in list order.
  for (int i = 0; i < scripts_.size(); ++i) {
    if (!scripts_[i].matches(request)) continue;
    *out = scripts_[i];
    // With times 2, the first match leaves 1 and the second reaches 0 and removes the entry. A
    // negative count skips the decrement and stays. The copy was taken before, so the caller sees
    // the count from before this use.
    if (scripts_[i].times > 0 && --scripts_[i].times == 0) scripts_.removeAt(i);
    return true;
  }
  return false;
}

QJsonArray CloudState::scripts() const {
  QJsonArray a;
  for (const auto& s : scripts_) a.append(s.toJson());
  return a;
}

void CloudState::logRequest(const HttpRequest& request) {
  QJsonObject o;
  // JSON numbers are doubles here, exact for integers up to 2^53.
  o["seq"] = static_cast<double>(request.seq);
  o["method"] = QString::fromLatin1(request.method);
  o["path"] = request.path;
  o["query"] = request.query.toString(QUrl::FullyDecoded);
  o["peer"] = request.peer;  // address:port of the connection it came on
  o["tls"] = request.tls;    // it came on the TLS listener
  QJsonObject h;
  for (auto it = request.headers.begin(); it != request.headers.end(); ++it)
    h[QString::fromLatin1(it.key())] = QString::fromUtf8(it.value());
  o["headers"] = h;
  // Text bodies as text, anything else (gzip) as base64.
  const QString text = QString::fromUtf8(request.body);
  // Invalid UTF-8 is replaced while decoding, so only real text survives the round trip unchanged.
  // A body with a zero byte goes to base64 even if it is valid UTF-8.
  if (text.toUtf8() == request.body && !request.body.contains('\0'))
    o["body"] = text;
  else
    o["bodyBase64"] = QString::fromLatin1(request.body.toBase64());
  // Beyond kMaxLoggedRequests the oldest entries go, so a reader that polls too rarely can miss
  // some.
  requestLog_.append(o);
  while (requestLog_.size() > kMaxLoggedRequests) requestLog_.removeFirst();
}

QJsonArray CloudState::requests(const QString& pathFilter, quint64 sinceSeq) const {
  QJsonArray a;
  for (const auto& r : requestLog_) {
    if (!pathFilter.isEmpty() && r.value("path").toString() != pathFilter) continue;
    // Strictly newer: passing the last number seen returns only what came after it.
    if (static_cast<quint64>(r.value("seq").toDouble()) <= sinceSeq) continue;
    a.append(r);
  }
  return a;
}

}  // namespace cloudsim
