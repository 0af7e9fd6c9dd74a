// Answers and the router, without sockets (the protocol is tested over real
// sockets in server_test.cpp).
#include <gtest/gtest.h>

#include "cloudsim/http.h"
#include "cloudsim/router.h"

using cloudsim::HttpRequest;
using cloudsim::HttpResponse;
using cloudsim::Router;

// Builds answers in memory and sends requests straight through the router, reading back statuses,
// bodies and headers. In the router test the handlers append to one shared list, so its final
// content shows which route ran, in what order and with which captured path part.
TEST(HttpResponseTest, JsonAndErrorBodies) {
  HttpResponse r = HttpResponse::json("{\"a\":1}", 201);
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, "{\"a\":1}");
  r.setHeader("content-type", "text/plain");
  ASSERT_EQ(r.headers.size(), 1);  // one header whatever its case
  EXPECT_EQ(r.headers[0].second, "text/plain");
  EXPECT_TRUE(HttpResponse::error(400, "bad \"x\"").body == "{\"error\":\"bad \\\"x\\\"\"}");
  EXPECT_EQ(HttpResponse::reasonPhrase(404), "Not Found");
}

TEST(RouterTest, ExactParametersPrefixAndMethods) {
  Router router;
  QStringList hits;
  router.get("/devices", [&](HttpRequest&, HttpResponse& res) { hits << "list"; res.body = "list"; });
  router.post("/devices/{id}/name", [&](HttpRequest& req, HttpResponse&) { hits << "name:" + req.params["id"]; });
  router.get("/static/*", [&](HttpRequest& req, HttpResponse&) { hits << "static:" + req.params["*"]; });
  router.add("*", "/any", [&](HttpRequest& req, HttpResponse&) { hits << "any:" + QString(req.method); });

  auto run = [&](const char* method, const char* path) {
    HttpRequest req;
    req.method = method;
    req.path = path;
    HttpResponse res;
    router.dispatch(req, res);
    return res;
  };
  EXPECT_EQ(run("GET", "/devices").status, 200);
  // HEAD runs the GET handler, and the trailing slash is ignored. That is why "list" stands twice
  // in the expected hits.
  EXPECT_EQ(run("HEAD", "/devices/").status, 200);
  run("POST", "/devices/abc-1/name");
  run("GET", "/static/a/b.png");
  run("DELETE", "/any");
  EXPECT_EQ(hits, QStringList({"list", "list", "name:abc-1", "static:a/b.png", "any:DELETE"}));

  // The path is known but not for DELETE, so the answer is 405 with the allowed method named. A
  // path that matches no route gives 404 instead, like "/devices/abc-1/other", whose last part is
  // not "name".
  HttpResponse notAllowed = run("DELETE", "/devices");
  EXPECT_EQ(notAllowed.status, 405);
  QByteArray allow;
  for (const auto& h : notAllowed.headers)
    if (h.first == "Allow") allow = h.second;
  EXPECT_EQ(allow, "GET");
  EXPECT_EQ(run("GET", "/devices/abc-1/other").status, 404);
  EXPECT_EQ(run("GET", "/nothing").status, 404);
}
