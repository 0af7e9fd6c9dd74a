#pragma once
// Maps method and path to a handler.
//
// Patterns: an exact path ("/sa"), segments with parameters ("/devices/{id}/name",
// the value lands in HttpRequest::params), or a prefix ending in "/*" ("/static/*",
// the rest lands in params["*"]). Method "*" matches every method. Among several
// matching routes the first added wins. No match: 404; a path known only for
// other methods: 405 with an Allow header.
#include <functional>
#include <vector>

#include "cloudsim/http.h"

namespace cloudsim {

using Handler = std::function<void(HttpRequest& request, HttpResponse& response)>;

class Router {
 public:
  void add(const QByteArray& method, const QString& pattern, Handler handler);
  void get(const QString& pattern, Handler h) { add("GET", pattern, std::move(h)); }
  void post(const QString& pattern, Handler h) { add("POST", pattern, std::move(h)); }
  void put(const QString& pattern, Handler h) { add("PUT", pattern, std::move(h)); }
  void del(const QString& pattern, Handler h) { add("DELETE", pattern, std::move(h)); }

  // Runs the handler for the request (HEAD runs a GET handler). False when none
  // matched; response then holds the 404 or 405 answer.
  bool dispatch(HttpRequest& request, HttpResponse& response) const;

 private:
  struct Route {
    QByteArray method;
    QStringList segments;
    bool prefix = false;
    Handler handler;
  };
  static bool match(const Route& route, const QStringList& path, QHash<QString, QString>* params);
  std::vector<Route> routes_;
};

}  // namespace cloudsim
