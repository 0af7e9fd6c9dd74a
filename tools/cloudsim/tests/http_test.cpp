// The request parser and the router, without sockets.
#include <gtest/gtest.h>

#include "cloudsim/http.h"
#include "cloudsim/router.h"

using cloudsim::HttpRequest;
using cloudsim::HttpRequestParser;
using cloudsim::HttpResponse;
using cloudsim::Router;
using Status = HttpRequestParser::Status;

TEST(HttpParser, ParsesRequestLineHeadersQueryAndBody) {
  HttpRequestParser p;
  p.feed("POST /sa%20x?project=default&x=%E4%B8%AD HTTP/1.1\r\nHost: 127.0.0.1\r\nX-A: 1\r\nx-a: 2\r\n"
         "Content-Length: 5\r\n\r\nhello");
  HttpRequest r;
  ASSERT_EQ(p.next(&r), Status::Ready);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/sa x");
  EXPECT_EQ(r.query.queryItemValue("project"), "default");
  EXPECT_EQ(r.query.queryItemValue("x", QUrl::FullyDecoded), QString::fromUtf8("中"));
  EXPECT_EQ(r.header("x-a"), "1, 2");
  EXPECT_EQ(r.body, "hello");
  EXPECT_TRUE(r.keepAlive());
  EXPECT_EQ(p.buffered(), 0);
}

TEST(HttpParser, ByteByByteAndPipelined) {
  const QByteArray two = "GET /a HTTP/1.1\r\n\r\nPOST /b HTTP/1.0\r\nContent-Length: 2\r\n\r\nok";
  HttpRequestParser p;
  QList<HttpRequest> got;
  for (char c : two) {
    p.feed(QByteArray(1, c));
    HttpRequest r;
    while (p.next(&r) == Status::Ready) got.append(r);
  }
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0].path, "/a");
  EXPECT_EQ(got[1].path, "/b");
  EXPECT_EQ(got[1].body, "ok");
  EXPECT_FALSE(got[1].keepAlive());  // HTTP/1.0 without keep-alive
}

TEST(HttpParser, ChunkedBodiesWithExtensionsAndTrailers) {
  HttpRequestParser p;
  p.feed("POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-T: 1\r\n\r\n");
  HttpRequest r;
  ASSERT_EQ(p.next(&r), Status::Ready);
  EXPECT_EQ(r.body, "hello world");
}

TEST(HttpParser, AsksForContinueOnceWhenTheBodyIsOutstanding) {
  HttpRequestParser p;
  p.feed("POST /x HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n");
  HttpRequest r;
  EXPECT_EQ(p.next(&r), Status::NeedMore);
  EXPECT_TRUE(p.takeContinueRequest());
  EXPECT_FALSE(p.takeContinueRequest());
  p.feed("abc");
  EXPECT_EQ(p.next(&r), Status::Ready);
  EXPECT_EQ(r.body, "abc");
}

TEST(HttpParser, RejectsMalformedAndOversizedRequests) {
  struct Case {
    QByteArray input;
    int status;
  } cases[] = {
      {"GARBAGE\r\n\r\n", 400},
      {"GET /a HTTP/2.0\r\n\r\n", 505},
      {"GET a HTTP/1.1\r\n\r\n", 400},
      {"G(T /a HTTP/1.1\r\n\r\n", 400},
      {"GET /a HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
      {"GET /a HTTP/1.1\r\nA: 1\r\n folded\r\n\r\n", 400},
      {"POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"POST /a HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {"POST /a HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
      {"POST /a HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n", 413},
      {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"GET /a HTTP/1.1\r\nX: " + QByteArray(70000, 'a') + "\r\n\r\n", 431},
      {"GET /a HTTP/1.1\r\nX: " + QByteArray(70000, 'a'), 431},  // no end of header in sight
  };
  for (const auto& c : cases) {
    HttpRequestParser p;
    p.feed(c.input);
    HttpRequest r;
    EXPECT_EQ(p.next(&r), Status::Error) << c.input.left(60).constData();
    EXPECT_EQ(p.errorStatus(), c.status) << c.input.left(60).constData();
  }
  HttpRequestParser::Limits small;
  small.maxBodyBytes = 10;
  HttpRequestParser p(small);
  p.feed("POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n12345678\r\n8\r\n12345678\r\n0\r\n\r\n");
  HttpRequest r;
  EXPECT_EQ(p.next(&r), Status::Error);
  EXPECT_EQ(p.errorStatus(), 413);
}

TEST(HttpResponseTest, SerializesLengthConnectionAndHead) {
  HttpResponse r = HttpResponse::json("{\"a\":1}", 201);
  const QByteArray text = r.serialize(true, false);
  EXPECT_TRUE(text.startsWith("HTTP/1.1 201 Created\r\n"));
  EXPECT_TRUE(text.contains("Content-Length: 7\r\n"));
  EXPECT_TRUE(text.contains("Connection: keep-alive\r\n"));
  EXPECT_TRUE(text.endsWith("\r\n\r\n{\"a\":1}"));
  EXPECT_TRUE(r.serialize(false, true).endsWith("Connection: close\r\n\r\n"));
  EXPECT_TRUE(HttpResponse::error(400, "bad \"x\"").body == "{\"error\":\"bad \\\"x\\\"\"}");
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
  EXPECT_EQ(run("HEAD", "/devices/").status, 200);
  run("POST", "/devices/abc-1/name");
  run("GET", "/static/a/b.png");
  run("DELETE", "/any");
  EXPECT_EQ(hits, QStringList({"list", "list", "name:abc-1", "static:a/b.png", "any:DELETE"}));

  HttpResponse notAllowed = run("DELETE", "/devices");
  EXPECT_EQ(notAllowed.status, 405);
  QByteArray allow;
  for (const auto& h : notAllowed.headers)
    if (h.first == "Allow") allow = h.second;
  EXPECT_EQ(allow, "GET");
  EXPECT_EQ(run("GET", "/devices/abc-1/other").status, 404);
  EXPECT_EQ(run("GET", "/nothing").status, 404);
}
