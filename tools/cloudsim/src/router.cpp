/*
 * Keeps an ordered list of routes and runs the first whose path and method both fit, so the order
 * of add() calls decides between overlapping patterns. A path that fits only under other methods
 * gets 405 with an Allow header, and one that fits nowhere gets 404.
 */
#include "cloudsim/router.h"

namespace cloudsim {

namespace {

QStringList splitPath(const QString& path) {
  // Empty parts are dropped, so "/a//b/" and "/a/b" are the same path.
  QStringList parts = path.split('/', Qt::SkipEmptyParts);
  return parts;
}

}  // namespace

void Router::add(const QByteArray& method, const QString& pattern, Handler handler) {
  Route r;
  r.method = method.toUpper();
  QString p = pattern;
  if (p.endsWith("/*")) {
    r.prefix = true;
    p.chop(2);
  }
  r.segments = splitPath(p);
  r.handler = std::move(handler);
  routes_.push_back(std::move(r));
}

bool Router::match(const Route& route, const QStringList& path, QHash<QString, QString>* params) {
  if (route.prefix ? path.size() < route.segments.size() : path.size() != route.segments.size()) return false;
  QHash<QString, QString> found;
  for (int i = 0; i < route.segments.size(); ++i) {
    const QString& seg = route.segments[i];
    // "{id}" takes any one segment under the name "id"; "{}" is too short and is compared
    // literally.
    if (seg.size() > 2 && seg.startsWith('{') && seg.endsWith('}')) {
      found.insert(seg.mid(1, seg.size() - 2), path[i]);
    } else if (seg != path[i]) {
      return false;
    }
  }
  if (route.prefix) found.insert("*", path.mid(route.segments.size()).join('/'));
  *params = found;
  return true;
}

bool Router::dispatch(HttpRequest& request, HttpResponse& response) const {
  const QStringList path = splitPath(request.path);
  // The request itself keeps HEAD, so a handler can still tell the two apart.
  const QByteArray method = request.method == "HEAD" ? QByteArray("GET") : request.method;
  QStringList allowed;
  for (const Route& r : routes_) {
    QHash<QString, QString> params;
    if (!match(r, path, &params)) continue;
    if (r.method != "*" && r.method != method) {
      if (!allowed.contains(QString::fromLatin1(r.method))) allowed << QString::fromLatin1(r.method);
      continue;
    }
    request.params = params;
    response = HttpResponse();
    r.handler(request, response);
    return true;
  }
  if (!allowed.isEmpty()) {
    response = HttpResponse::error(405, "method not allowed");
    response.setHeader("Allow", allowed.join(", ").toLatin1());
  } else {
    response = HttpResponse::error(404, "no such path: " + request.path);
  }
  return false;
}

}  // namespace cloudsim
