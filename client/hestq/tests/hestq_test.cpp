// The Hestq client against a local HTTP server: one table of exchanges, and
// the request description with its log text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>
#include <zlib.h>

#include "hestq/http_client.h"
#include "hestq/http_downloader.h"
#include "hestq/http_limits.h"
#include "hestq/http_log.h"
#include "hestq/http_response.h"
#include "test_http_server.h"

using namespace Hestq;

namespace {

// What the callbacks of one exchange recorded. The test reads it after the wait, so done is set by
// the events that close an exchange, finished and error; file events and time-outs leave it alone.
struct Outcome {
  QStringList events;  // in order of arrival
  QByteArray body;
  QString errorText;
  QString finishedFile;
  QList<QPair<qint64, qint64>> fileProgress;
  bool done = false;
};

// Letters a to z over and over, so a byte tells its place: offset 400 holds 'k' (400 % 26 = 10)
// and offset 100 holds 'w' (100 % 26 = 22). Data written from a wrong offset shows up unless the
// shift is a multiple of 26, and resource(400) equals the start of resource(1000).
QByteArray resource(int size) {
  QByteArray b;
  for (int i = 0; i < size; ++i) b.append(char('a' + i % 26));
  return b;
}

// data in gzip form (zlib with the gzip wrapper).
QByteArray gzipped(const QByteArray &data) {
  z_stream z{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound() depends on the settings made by deflateInit2(), so it comes after it. With that
  // much room one deflate() call with Z_FINISH completes the stream.
  QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef *>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  // total_out is read before deflateEnd() and cuts the unused zeros off the buffer; left on, they
  // would follow the gzip trailer.
  out.resize(int(z.total_out));
  deflateEnd(&z);
  return out;
}

// The first 400 bytes of resource(1000) already on disk at path: a
// download that resumes from there.
void leaveAPartialFile(const QString &path) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(resource(1000).left(400));
  f.close();
}

// A user's file of size bytes at path, and what it holds.
QByteArray usersBytes(int size) { return QByteArray(size, 'u'); }
void leaveAUsersFile(const QString &path, int size) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(usersBytes(size));
  f.close();
}
// A file that cannot be opened yields a marker text instead of an empty array, so a missing file
// does not pass for an empty one.
QByteArray contentsOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
}

// The download ended as a file error, never as a finished file.
void expectAFileError(const Outcome &o) {
  // Looks at which events came, not at how many or in what order, because a refused download also
  // reports error or finished afterwards.
  EXPECT_FALSE(o.events.contains("fileFinished")) << o.events.join(',').toStdString();
  EXPECT_TRUE(o.events.contains("fileError")) << o.events.join(',').toStdString();
}

// One row of the table: the server's behaviour, the request's settings and the expectations. name
// becomes part of the gtest name, so it must be unique and made of letters, digits and
// underscores.
struct ExchangeCase {
  const char *name;
  // The server's answer; attempts counts the requests it saw.
  std::function<TestHttpReply(const TestHttpRequest &, int attempt)> route;
  QString pathAndQuery;
  // Configures the request (dir: a fresh folder for downloads).
  std::function<void(HttpRequest &, const QString &dir)> setup;
  std::function<void(const Outcome &, const TestHttpServer &, const QString &dir)> check;
};

class HestqExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(HestqExchange, AgainstLocalServer) {
  const ExchangeCase &c = GetParam();
  TestHttpServer server;
  ASSERT_TRUE(server.isListening());
  int attempts = 0;
  // The post-increment hands the route a zero-based number. For a download that sends two
  // requests, 0 is the probe and 1 the transfer; a retry starts again with a probe, as 2 and 3.
  server.setRoute([&](const TestHttpRequest &r) { return c.route(r, attempts++); });
  QTemporaryDir dir;
  HttpClient client;
  Outcome out;
  HttpRequest request = client.get(server.url(c.pathAndQuery));
  request.onSuccess([&](QByteArray b) {
    out.events << "finished";
    out.body = b;
    out.done = true;
  });
  request.onFailed([&](QByteArray e) {
    out.events << "error";
    out.errorText = QString::fromLocal8Bit(e);
    out.done = true;
  });
  // Does not set done: a time-out first aborts the reply, which reports error at once, and timeout
  // follows in the same call, before the wait below can see done.
  request.onTimeout([&] { out.events << "timeout"; });
  // Leaves done alone, because HttpResponse emits the file events before finished or error; ending
  // the wait here would miss the closing event.
  request.onDownloadFileFinished([&](QString f) {
    out.events << "fileFinished";
    out.finishedFile = f;
  });
  request.onDownloadFileError([&](QString) { out.events << "fileError"; });
  request.onDownloadFileProgress([&](qint64 a, qint64 b) { out.fileProgress.append({a, b}); });
  // Runs after the recording callbacks are in place and before exec(), so files it leaves in dir
  // are there when the download first looks.
  c.setup(request, dir.path());
  request.exec();
  ASSERT_TRUE(QTest::qWaitFor([&] { return out.done; }, 15000))
      << c.name << ": no outcome in 15 s; saw [" << out.events.join(',').toStdString() << "] after "
      << server.requests().size() << " requests";
  QTest::qWait(50);  // late duplicates would show here
  c.check(out, server, dir.path());
}

void noSetup(HttpRequest &, const QString &) {}

const ExchangeCase kExchanges[] = {
    {"ok200",
     [](const TestHttpRequest &, int) { return TestHttpReply{200, "hello", {}, false, false}; }, "/a", noSetup,
     [](const Outcome &o, const TestHttpServer &s, const QString &) {
       EXPECT_EQ(o.events, QStringList{"finished"});
       EXPECT_EQ(o.body, QByteArray("hello"));
       EXPECT_EQ(s.requests().value(0).method, QByteArray("GET"));
     }},
    {"notFoundWithBody",
     [](const TestHttpRequest &, int) { return TestHttpReply{404, "missing page", {}, false, false}; }, "/gone",
     noSetup,
     [](const Outcome &o, const TestHttpServer &, const QString &) {
       // Qt turns a 404 into a network error, and HttpResponse::onFinished() returns early for
       // such a reply, so the body does not arrive as a success.
       EXPECT_EQ(o.events, QStringList{"error"});
       EXPECT_FALSE(o.errorText.isEmpty());
     }},
    {"queryEncoding",
     [](const TestHttpRequest &r, int) { return TestHttpReply{200, r.target, {}, false, false}; }, "/q?x=1",
     [](HttpRequest &r, const QString &) { r.queryParam("v", "a&b").queryParam("n", 7); },
     [](const Outcome &o, const TestHttpServer &, const QString &) {
       // The server echoes the target. The & inside the value has to travel as %26, or it would
       // start a new parameter; the number 7 goes through QVariant::toString(), and x=1 from the
       // address stays in front.
       EXPECT_EQ(o.body, QByteArray("/q?x=1&v=a%26b&n=7"));
     }},
    {"redirectFollowed",
     [](const TestHttpRequest &r, int) {
       if (r.target == "/old") return TestHttpReply{302, "", {{"Location", "/new"}}, false, false};
       return TestHttpReply{200, "moved here", {}, false, false};
     },
     "/old", [](HttpRequest &r, const QString &) { r.attribute(QNetworkRequest::FollowRedirectsAttribute, true); },
     [](const Outcome &o, const TestHttpServer &s, const QString &) {
       EXPECT_EQ(o.body, QByteArray("moved here"));
       EXPECT_EQ(s.requests().size(), 2);
     }},
    {"stallTimesOut",
     [](const TestHttpRequest &, int) { return TestHttpReply{200, "", {}, true, false}; }, "/slow",
     [](HttpRequest &r, const QString &) { r.timeout(300); },
     [](const Outcome &o, const TestHttpServer &, const QString &) {
       EXPECT_EQ(o.events, (QStringList{"error", "timeout"}));
     }},
    {"silentServerEndsAtTheIdleLimit",
     // No time-out of its own: the server's silence alone ends it.
     [](const TestHttpRequest &, int) { return TestHttpReply{200, "", {}, true, false}; }, "/silent",
     [](HttpRequest &r, const QString &) { r.idleTimeout(300); },
     [](const Outcome &o, const TestHttpServer &, const QString &) {
       // Ends as a time-out does although timeout() was not called: idleTimeout(300) leads to the
       // same pair of events.
       EXPECT_EQ(o.events, (QStringList{"error", "timeout"}));
     }},
    {"silentDownloadTransferEndsAtTheIdleLimit",
     [](const TestHttpRequest &r, int attempt) {
       if (attempt == 1) return TestHttpReply{200, "", {}, true, false};
       return TestHttpServer::rangeReply(r, resource(1000));
     },
     "/quiet.bin", [](HttpRequest &r, const QString &dir) { r.idleTimeout(300).download(dir + "/quiet.bin"); },
     [](const Outcome &o, const TestHttpServer &, const QString &) {
       expectAFileError(o);
       EXPECT_TRUE(o.events.contains("timeout")) << o.events.join(',').toStdString();
     }},
    {"threeRetriesThenError",
     [](const TestHttpRequest &, int) { return TestHttpReply{503, "busy", {}, false, false}; }, "/busy",
     [](HttpRequest &r, const QString &) { r.retry(3); },
     [](const Outcome &o, const TestHttpServer &s, const QString &) {
       // retry(3) means the first attempt and three more, 4 requests. A failed attempt with
       // retries left is replaced by a copy of the request without telling the caller, so one
       // error arrives.
       EXPECT_EQ(o.events, QStringList{"error"});
       EXPECT_EQ(s.requests().size(), 4);
     }},
    {"retryThenSuccess",
     [](const TestHttpRequest &, int attempt) {
       return attempt == 0 ? TestHttpReply{500, "", {}, false, false} : TestHttpReply{200, "second", {}, false, false};
     },
     "/flaky", [](HttpRequest &r, const QString &) { r.retry(3); },
     [](const Outcome &o, const TestHttpServer &s, const QString &) {
       EXPECT_EQ(o.events, QStringList{"finished"});
       EXPECT_EQ(o.body, QByteArray("second"));
       EXPECT_EQ(s.requests().size(), 2);
     }},
    {"downloadWhole",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(5000)); }, "/fw.bin",
     [](HttpRequest &r, const QString &dir) { r.download(dir + "/fw.bin"); },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       QFile f(dir + "/fw.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(f.readAll(), resource(5000));
       EXPECT_EQ(o.finishedFile, dir + "/fw.bin");
       ASSERT_FALSE(o.fileProgress.isEmpty());
       EXPECT_EQ(o.fileProgress.last(), (QPair<qint64, qint64>(5000, 5000)));
     }},
    {"downloadResumesWithRange206",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(1000)); }, "/part.bin",
     [](HttpRequest &r, const QString &dir) {
       leaveAPartialFile(dir + "/part.bin");
       r.download(dir + "/part.bin");
     },
     [](const Outcome &o, const TestHttpServer &s, const QString &dir) {
       QFile f(dir + "/part.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(f.readAll(), resource(1000));
       ASSERT_EQ(s.requests().size(), 2);  // the probe, then the rest
       // The file holds bytes 0 to 399, so 400 is the first one missing.
       EXPECT_EQ(s.requests()[1].headers.value("range"), QByteArray("bytes=400-"));
       ASSERT_FALSE(o.fileProgress.isEmpty());
       // Progress counts from the start of the file, not of this transfer: the 400 bytes already
       // there are included in the first pair.
       EXPECT_GT(o.fileProgress.first().first, 400);
       EXPECT_EQ(o.fileProgress.last(), (QPair<qint64, qint64>(1000, 1000)));
     }},
    {"rangeIgnoredByServerRewritesFile",
     [](const TestHttpRequest &, int) {
       // Announces ranges and then answers 200 with everything. HttpResponse takes a range as
       // honoured at status 206 alone; on 200 it sets presentSize to 0 and writes from the start.
       return TestHttpReply{200, resource(1000), {{"Accept-Ranges", "bytes"}}, false, false};
     },
     "/whole.bin",
     [](HttpRequest &r, const QString &dir) {
       leaveAPartialFile(dir + "/whole.bin");
       r.download(dir + "/whole.bin");
     },
     [](const Outcome &, const TestHttpServer &, const QString &dir) {
       QFile f(dir + "/whole.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(f.readAll(), resource(1000));  // never 400 + 1000 bytes
     }},
    {"completeLocalFile",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(1000)); }, "/done.bin",
     [](HttpRequest &r, const QString &dir) {
       QFile f(dir + "/done.bin");
       f.open(QIODevice::WriteOnly);
       f.write(resource(1000));
       f.close();
       r.download(dir + "/done.bin");
     },
     [](const Outcome &o, const TestHttpServer &s, const QString &dir) {
       EXPECT_EQ(s.requests().size(), 1);  // the probe only
       // No transfer runs, yet the caller sees the same closing events, and a progress pair, as
       // after a real download.
       EXPECT_EQ(o.events, (QStringList{"fileFinished", "finished"}));
       EXPECT_EQ(o.finishedFile, dir + "/done.bin");
       EXPECT_EQ(o.fileProgress, (QList<QPair<qint64, qint64>>{{1000, 1000}}));
     }},
    {"emptyBodyStillGivesItsFile",
     [](const TestHttpRequest &, int) { return TestHttpReply{200, "", {}, false, false}; }, "/empty.bin",
     [](HttpRequest &r, const QString &dir) { r.download(dir + "/empty.bin"); },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       // Without a body no readyRead arrives to open the file, so onFinished() opens it itself and
       // then closes it at 0 bytes.
       EXPECT_EQ(o.events, (QStringList{"fileFinished", "finished"}));
       EXPECT_TRUE(QFileInfo::exists(dir + "/empty.bin"));
       EXPECT_EQ(QFileInfo(dir + "/empty.bin").size(), 0);
     }},
    {"largerLocalFileTruncated",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(1000)); }, "/big.bin",
     [](HttpRequest &r, const QString &dir) {
       QFile f(dir + "/big.bin");
       f.open(QIODevice::WriteOnly);
       f.write(resource(1500));
       f.close();
       r.download(dir + "/big.bin");
     },
     [](const Outcome &, const TestHttpServer &s, const QString &dir) {
       QFile f(dir + "/big.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       // 1500 bytes cannot be the start of a 1000-byte resource, so the file is fetched anew
       // without a range and its last 500 bytes must be gone.
       EXPECT_EQ(f.readAll(), resource(1000));
       ASSERT_EQ(s.requests().size(), 2);
       EXPECT_TRUE(s.requests()[1].headers.value("range").isEmpty());
     }},
    {"fullDiskIsAFileErrorNeverAFinishedFile",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(5000)); }, "/fw.bin",
     // Every write to /dev/full fails for want of space; this one is held in
     // the file's buffer until it is flushed.
     [](HttpRequest &r, const QString &) { r.download(QStringLiteral("/dev/full")); },
     [](const Outcome &o, const TestHttpServer &, const QString &) {
       // The buffered write succeeds and the failure shows at flush() in onFinished(), which
       // reports it. Had a write failed earlier, m_writeFailed would keep onFinished() from
       // reporting it again; either way one fileError comes.
       EXPECT_EQ(o.events.count("fileError"), 1) << o.events.join(',').toStdString();
       EXPECT_FALSE(o.events.contains("fileFinished")) << o.events.join(',').toStdString();
       EXPECT_TRUE(o.finishedFile.isEmpty());
     }},
    {"shortBodyIsNoFinishedFile",
     [](const TestHttpRequest &, int) {
       // Promises 1000 bytes and sends 400. Qt checks the body against Content-Length, so the
       // reply fails as a network error and goes through onError().
       return TestHttpReply{200, resource(1000).left(400), {{"Content-Length", "1000"}}, false, false};
     },
     "/short.bin", [](HttpRequest &r, const QString &dir) { r.download(dir + "/short.bin"); },
     [](const Outcome &o, const TestHttpServer &, const QString &) {
       EXPECT_FALSE(o.events.contains("fileFinished")) << o.events.join(',').toStdString();
       EXPECT_TRUE(o.events.contains("error")) << o.events.join(',').toStdString();
     }},
    {"errorAnswerKeepsThePartialFile",
     // The probe sees the resource; the ranged transfer is refused once, then served.
     [](const TestHttpRequest &r, int attempt) {
       if (attempt == 1) return TestHttpReply{503, "busy page", {}, false, false};
       return TestHttpServer::rangeReply(r, resource(1000));
     },
     "/resume.bin",
     [](HttpRequest &r, const QString &dir) {
       leaveAPartialFile(dir + "/resume.bin");
       r.retry(1).download(dir + "/resume.bin");
     },
     [](const Outcome &o, const TestHttpServer &s, const QString &dir) {
       QFile f(dir + "/resume.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(f.readAll(), resource(1000));
       EXPECT_TRUE(o.events.contains("fileFinished")) << o.events.join(',').toStdString();
       ASSERT_EQ(s.requests().size(), 4);  // probe, refused transfer, probe, the rest
       // Still 400: the 9 bytes of "busy page" did not reach the file, else the second range would
       // start at 409.
       EXPECT_EQ(s.requests()[3].headers.value("range"), QByteArray("bytes=400-"));
     }},
    {"rangeFromAnotherOffsetIsNotAppended",
     [](const TestHttpRequest &r, int) {
       TestHttpReply a = TestHttpServer::rangeReply(r, resource(1000));
       // Leaves the probe's answer alone and changes the ranged one to bytes 100 to 999, with a
       // Content-Range that says so.
       if (a.status == 206) {
         a.body = resource(1000).mid(100);
         a.headers = {{"Accept-Ranges", "bytes"}, {"Content-Range", "bytes 100-999/1000"}};
       }
       return a;
     },
     "/offset.bin",
     [](HttpRequest &r, const QString &dir) {
       leaveAPartialFile(dir + "/offset.bin");
       r.download(dir + "/offset.bin");
     },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       expectAFileError(o);
       QFile f(dir + "/offset.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       // The part starts at 100 where the file ends at 400, so it is refused before the file is
       // opened. Appended, it would have made 400 + 900 = 1300 bytes.
       EXPECT_EQ(f.readAll(), resource(1000).left(400));  // the partial file as it was
     }},
    {"shortRangeIsNotTakenForTheRest",
     [](const TestHttpRequest &r, int) {
       TestHttpReply a = TestHttpServer::rangeReply(r, resource(1000));
       if (a.status == 206) {
         a.body = resource(1000).mid(400, 300);
         a.headers = {{"Accept-Ranges", "bytes"}, {"Content-Range", "bytes 400-699/1000"}};
       }
       return a;
     },
     "/part.bin",
     [](HttpRequest &r, const QString &dir) {
       leaveAPartialFile(dir + "/part.bin");
       r.download(dir + "/part.bin");
     },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       expectAFileError(o);
       // The part starts at the right place, but 699 + 1 is 700, not 1000, so it does not run to
       // the end and is refused; written, it would have left a 700-byte file.
       EXPECT_EQ(QFileInfo(dir + "/part.bin").size(), 400);
     }},
    {"redirectNotFollowedIsNoFile",
     [](const TestHttpRequest &r, int) {
       if (r.target == "/moved.bin") return TestHttpReply{302, "see elsewhere", {{"Location", "/x"}}, false, false};
       return TestHttpReply{200, "elsewhere", {}, false, false};
     },
     "/moved.bin",
     [](HttpRequest &r, const QString &dir) {
       r.download(dir + "/moved.bin").attribute(QNetworkRequest::FollowRedirectsAttribute, false);
     },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       expectAFileError(o);
       // Status 302 lies outside 200 to 299, so onReadOnceReplyHeader() returns before it opens
       // anything, and the redirect's own text does not end up as a file.
       EXPECT_FALSE(QFileInfo::exists(dir + "/moved.bin"));
     }},
    {"connectionLostBeforeTheProbedSizeIsNoFinishedFile",
     // The transfer's body runs until the connection closes (no length of its
     // own); the probe told the resource's size.
     [](const TestHttpRequest &, int attempt) {
       TestHttpReply a{200, resource(1000), {}, false, false};
       if (attempt == 1) {
         a.body = resource(1000).left(600);
         a.closeDelimited = true;
       }
       return a;
     },
     "/cut.bin", [](HttpRequest &r, const QString &dir) { r.download(dir + "/cut.bin"); },
     [](const Outcome &o, const TestHttpServer &s, const QString &) {
       ASSERT_EQ(s.requests().size(), 2);
       // The reply ends without an error, since a closed connection is a proper end here.
       // onFinished() compares the 600 bytes present with the probe's 1000 and reports the file as
       // incomplete.
       expectAFileError(o);
     }},
    {"chunkedTransferShortOfTheProbedSizeIsNoFinishedFile",
     // The transfer's body comes in chunks (no length of its own) and its
     // last chunk comes early.
     [](const TestHttpRequest &, int attempt) {
       TestHttpReply a{200, resource(1000), {}, false, false};
       if (attempt == 1) {
         a.body = resource(1000).left(600);
         a.chunked = true;
       }
       return a;
     },
     "/chunks.bin", [](HttpRequest &r, const QString &dir) { r.download(dir + "/chunks.bin"); },
     [](const Outcome &o, const TestHttpServer &s, const QString &) {
       ASSERT_EQ(s.requests().size(), 2);
       expectAFileError(o);
     }},
    {"chunkedTransferOfTheProbedSizeIsAFile",
     [](const TestHttpRequest &, int attempt) {
       TestHttpReply a{200, resource(1000), {}, false, false};
       // Chunks for the transfer alone: the probe has a length to tell, and 1000 present of 1000
       // passes the check that 600 fails in the row above.
       a.chunked = attempt == 1;
       return a;
     },
     "/chunks.bin", [](HttpRequest &r, const QString &dir) { r.download(dir + "/chunks.bin"); },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       EXPECT_TRUE(o.events.contains("fileFinished")) << o.events.join(',').toStdString();
       QFile f(dir + "/chunks.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(f.readAll(), resource(1000));
     }},
    {"answerPastItsBoundIsAnErrorNotRetried",
     [](const TestHttpRequest &, int) { return TestHttpReply{200, resource(2001), {}, false, false}; }, "/huge",
     [](HttpRequest &r, const QString &) { r.maxAnswerSize(2000).retry(2); },
     [](const Outcome &o, const TestHttpServer &s, const QString &) {
       // One byte over is enough: 2001 against 2000. refuseOversized() sets the retries left to 0
       // before it aborts, so retry(2) leads to no second request, and its text replaces Qt's own
       // message for the abort.
       EXPECT_EQ(o.events, QStringList{"error"});
       EXPECT_TRUE(o.errorText.contains("larger than")) << o.errorText.toStdString();
       EXPECT_EQ(s.requests().size(), 1);
     }},
    {"answerAtItsBoundIsTaken",
     [](const TestHttpRequest &, int) { return TestHttpReply{200, resource(2000), {}, false, false}; }, "/fits",
     [](HttpRequest &r, const QString &) { r.maxAnswerSize(2000); },
     [](const Outcome &o, const TestHttpServer &, const QString &) {
       // The bound itself is allowed, as the comparison is strictly greater.
       EXPECT_EQ(o.events, QStringList{"finished"});
       EXPECT_EQ(o.body, resource(2000));
     }},
    {"streamPastTheProbedSizeLeavesThePartialFile",
     // The rest of a 1000-byte resource, then bytes that never end (here:
     // far more than the resource, delimited by the connection).
     [](const TestHttpRequest &r, int) {
       TestHttpReply a = TestHttpServer::rangeReply(r, resource(1000));
       if (a.status == 206) {
         a.body = resource(1000).mid(400) + QByteArray(200000, 'z');
         a.closeDelimited = true;
       }
       return a;
     },
     "/endless.bin",
     [](HttpRequest &r, const QString &dir) {
       leaveAPartialFile(dir + "/endless.bin");
       r.retry(2).download(dir + "/endless.bin");
     },
     [](const Outcome &o, const TestHttpServer &s, const QString &dir) {
       expectAFileError(o);
       EXPECT_EQ(s.requests().size(), 2);  // not asked again
       QFile f(dir + "/endless.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       // Bytes written before the bound of 1000 was passed are cut off again: refuseOversized()
       // truncates the file to the size it had when opened, 400.
       EXPECT_EQ(f.readAll(), resource(1000).left(400));
     }},
    {"probeAnsweredByAnErrorPageThenTheWholeResource",
     // The probe's headers are an error page's (4 bytes): the transfer's own
     // length tells the size.
     [](const TestHttpRequest &, int attempt) {
       // Were the probe's 4 bytes used as the size, the bound would be 4 and the 1000-byte answer
       // refused. The transfer's Content-Length comes first, and the probe's size counts when the
       // answer tells none.
       if (attempt == 0) return TestHttpReply{503, "busy", {}, false, false};
       return TestHttpReply{200, resource(1000), {}, false, false};
     },
     "/flaky.bin", [](HttpRequest &r, const QString &dir) { r.download(dir + "/flaky.bin"); },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       EXPECT_TRUE(o.events.contains("fileFinished")) << o.events.join(',').toStdString();
       QFile f(dir + "/flaky.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(f.readAll(), resource(1000));
     }},
    {"gzipAnswerIsWrittenDecoded",
     // The lengths told are the encoded body's; the file holds it decoded.
     [](const TestHttpRequest &, int) {
       return TestHttpReply{200, gzipped(resource(5000)), {{"Content-Encoding", "gzip"}}, false, false};
     },
     "/packed.bin", [](HttpRequest &r, const QString &dir) { r.download(dir + "/packed.bin"); },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       EXPECT_TRUE(o.events.contains("fileFinished")) << o.events.join(',').toStdString();
       QFile f(dir + "/packed.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(f.readAll(), resource(5000));
     }},
    {"toldSizePastTheBoundIsRefusedBeforeWriting",
     // The probe and the transfer tell 1000 bytes; the file may hold 800.
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(1000)); }, "/large.bin",
     [](HttpRequest &r, const QString &dir) { r.maxAnswerSize(800).retry(2).download(dir + "/large.bin"); },
     [](const Outcome &o, const TestHttpServer &s, const QString &dir) {
       expectAFileError(o);
       // 1000 is past 800, so the check made on the headers refuses the answer before a file is
       // opened. The text carries both sizes and reaches onFailed in place of Qt's message.
       EXPECT_TRUE(o.errorText.contains("larger than the bound of 800 bytes")) << o.errorText.toStdString();
       EXPECT_EQ(s.requests().size(), 2);  // the probe and the transfer, not asked again
       EXPECT_FALSE(QFileInfo::exists(dir + "/large.bin"));
     }},
    {"rangeOfATotalPastTheBoundLeavesThePartialFile",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(1000)); }, "/large.bin",
     [](HttpRequest &r, const QString &dir) {
       leaveAPartialFile(dir + "/large.bin");
       r.maxAnswerSize(800).download(dir + "/large.bin");
     },
     [](const Outcome &o, const TestHttpServer &s, const QString &dir) {
       expectAFileError(o);
       ASSERT_EQ(s.requests().size(), 2);
       EXPECT_EQ(s.requests()[1].headers.value("range"), QByteArray("bytes=400-"));
       QFile f(dir + "/large.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       // The Content-Range total of 1000 is what counts against 800, not the 600 bytes still to
       // come. The file was not open yet, so refuseOversized() has nothing to cut.
       EXPECT_EQ(f.readAll(), resource(1000).left(400));  // as it was
     }},
    {"streamOfNoToldSizeStopsAtTheBound",
     [](const TestHttpRequest &, int) {
       TestHttpReply a{200, resource(10000), {}, false, false};
       a.closeDelimited = true;
       return a;
     },
     "/nosize.bin", [](HttpRequest &r, const QString &dir) { r.maxAnswerSize(2000).download(dir + "/nosize.bin"); },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       expectAFileError(o);
       // With no size told, maxSize (2000) is the bound while writing. The file started empty, so
       // once the stream passes the bound it is cut back to 0 bytes.
       EXPECT_EQ(QFileInfo(dir + "/nosize.bin").size(), 0);
     }},
    {"wholeAnswerOfNoToldSizeReplacesAnOldFile",
     // Ranges announced, but no size: nothing is resumed, and the whole
     // resource must not land behind what the file held.
     [](const TestHttpRequest &, int) {
       TestHttpReply a{200, resource(1000), {{"Accept-Ranges", "bytes"}}, false, false};
       a.closeDelimited = true;
       return a;
     },
     "/old.bin",
     [](HttpRequest &r, const QString &dir) {
       leaveAPartialFile(dir + "/old.bin");
       r.download(dir + "/old.bin");
     },
     [](const Outcome &o, const TestHttpServer &s, const QString &dir) {
       EXPECT_TRUE(o.events.contains("fileFinished")) << o.events.join(',').toStdString();
       ASSERT_EQ(s.requests().size(), 2);
       // Without a known size nothing tells how much is missing, so no range is asked for and the
       // file is written from the start; appending would give 1400 bytes.
       EXPECT_TRUE(s.requests()[1].headers.value("range").isEmpty());
       QFile f(dir + "/old.bin");
       ASSERT_TRUE(f.open(QIODevice::ReadOnly));
       EXPECT_EQ(f.readAll(), resource(1000));
     }},
    // What is at the download's name and is not an earlier download's file
    // (a link to a user's file, shorter or longer than the resource, or a
    // user's file hard-linked there) is never written, appended to or cut:
    // the download is a file error and the user's file keeps its bytes.
    {"downloadNeverWritesThroughALink",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(1000)); }, "/link.bin",
     [](HttpRequest &r, const QString &dir) {
       // 20 bytes is shorter than the resource, as a download to be resumed would be, so this row
       // covers the case where data could be appended through the link.
       leaveAUsersFile(dir + "/users.txt", 20);
       QFile::link(dir + "/users.txt", dir + "/link.bin");
       r.download(dir + "/link.bin");
     },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       expectAFileError(o);
       EXPECT_EQ(contentsOf(dir + "/users.txt"), usersBytes(20));
       EXPECT_TRUE(QFileInfo(dir + "/link.bin").isSymLink());
     }},
    {"downloadNeverCutsALongerFileThroughALink",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(1000)); }, "/long.bin",
     [](HttpRequest &r, const QString &dir) {
       // Longer than the 1000-byte resource, as in largerLocalFileTruncated, where a plain file is
       // rewritten; here that would cut the user's 5000 bytes.
       leaveAUsersFile(dir + "/users.txt", 5000);
       QFile::link(dir + "/users.txt", dir + "/long.bin");
       r.download(dir + "/long.bin");
     },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       expectAFileError(o);
       EXPECT_EQ(contentsOf(dir + "/users.txt"), usersBytes(5000));
     }},
    {"downloadNeverWritesAUsersHardLinkedFile",
     [](const TestHttpRequest &r, int) { return TestHttpServer::rangeReply(r, resource(1000)); }, "/hard.bin",
     [](HttpRequest &r, const QString &dir) {
       // A hard link is a second name for the same data, and nothing marks it as a link, so a
       // check for symbolic links does not notice it. Writing at hard.bin would change users.txt.
       leaveAUsersFile(dir + "/users.txt", 20);
       ::link(QFile::encodeName(dir + "/users.txt").constData(), QFile::encodeName(dir + "/hard.bin").constData());
       r.download(dir + "/hard.bin");
     },
     [](const Outcome &o, const TestHttpServer &, const QString &dir) {
       expectAFileError(o);
       EXPECT_EQ(contentsOf(dir + "/users.txt"), usersBytes(20));
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, HestqExchange, ::testing::ValuesIn(kExchanges),
                         [](const ::testing::TestParamInfo<ExchangeCase> &i) { return std::string(i.param.name); });

TEST(HestqRequest, DefaultsQueryAndCopies) {
  HttpClient client;
  HttpRequest r = client.get("http://127.0.0.1:1/p?x=1");
  EXPECT_EQ(r.timeoutMs, -1);
  EXPECT_FALSE(r.isBlock);
  // retryCount counts extra attempts and repeatCount all rounds, so 0 and 1 together mean a single
  // request.
  EXPECT_EQ(r.retryCount, 0);
  EXPECT_EQ(r.repeatCount, 1);
  // With 1, HttpResponse answers the first demand for credentials and leaves the second
  // unanswered, so rejected credentials are not sent again and again.
  EXPECT_EQ(r.maxAuthenticationAttempts, 1);
  EXPECT_EQ(r.readBufferSize, -1);
  EXPECT_EQ(r.maxAnswerBytes, kMaxAnswerBytes);
  EXPECT_EQ(r.downloadOptions.maxSize, kMaxDownloadBytes);
  EXPECT_TRUE(r.downloadOptions.resume);
  EXPECT_EQ(r.logLevel, 3);
  EXPECT_EQ(r.body.type, int(None));
  EXPECT_TRUE(r.callbacks.isEmpty());
  // The second v must not replace the first, and the & in the first value stays encoded when the
  // query is read back and extended.
  r.queryParam("v", "a&b").queryParam("v", "c");
  EXPECT_EQ(r.networkRequest.url().query(QUrl::FullyEncoded), QString("x=1&v=a%26b&v=c"));

  const CbBytes fn = [](QByteArray) {};
  // onSuccess() and onFinished() file under the same kind, Finished, and the same callable given
  // twice is kept twice.
  r.onSuccess(fn).onFinished(fn);
  ASSERT_EQ(r.callbacks.value(Finished).size(), 2);
  EXPECT_EQ(r.callbacks.value(Finished)[0].first, QString("std::function<void(QByteArray)>"));
  EXPECT_EQ(r.callbacks.value(Finished)[0].first, r.callbacks.value(Finished)[1].first);
  QObject receiver;
  // The text SLOT() would produce: a code digit, 1 for slots, ahead of the signature. It is stored
  // as the key, with the receiver as a plain pointer, so the request does not own the receiver.
  r.onHead(&receiver, "1onHead(QMap<QString,QString>)");
  EXPECT_EQ(r.callbacks.value(Head)[0].first, QString("1onHead(QMap<QString,QString>)"));
  EXPECT_EQ(r.callbacks.value(Head)[0].second.value<QObject *>(), &receiver);

  // Copies are independent in their settings yet carry the callbacks along. HttpResponse relies on
  // both when it sends a retry or a repetition from a copy.
  HttpRequest copy = r;
  copy.retry(5);
  EXPECT_EQ(r.retryCount, 0);
  EXPECT_EQ(copy.callbacks.value(Finished).size(), 2);

  // The numbers are QNetworkAccessManager's operations: 1 to 4 have a name, while 5 (delete) and 6
  // (custom) give an empty text.
  EXPECT_EQ(operationName(1), QString("HEAD"));
  EXPECT_EQ(operationName(4), QString("POST"));
  EXPECT_TRUE(operationName(5).isEmpty());
  EXPECT_TRUE(operationName(6).isEmpty());
}

TEST(HestqRequest, UnsupportedMethodAndGetWithFormBodySendNothing) {
  HttpClient client;
  HttpRequest del(QNetworkAccessManager::DeleteOperation, &client);
  del.url("http://127.0.0.1:1/x");
  EXPECT_EQ(del.exec(), nullptr);
  // Read before and after exec(): equal values mean that the refused request took no number and
  // that asking takes none either.
  const int before = nextReplySequence();
  HttpRequest form = client.get("http://127.0.0.1:1/x");
  form.bodyFormData({{"a", 1}});
  EXPECT_EQ(form.exec(), nullptr);
  EXPECT_EQ(nextReplySequence(), before);  // no number used
}

TEST(HestqLog, RequestLogText) {
  HttpClient client;
  HttpRequest r = client.get("http://127.0.0.1:9/a");
  EXPECT_EQ(r.requestLogText(),
            QString("General: \n    Request URL: http://127.0.0.1:9/a \n    Request Method: GET \nRequest Headers: \n"
                    "    null \nRequest Body: \n    Type: None\n    Data: \n    =>    null"));
  r.header("A", "1").header("B", "2");
  EXPECT_TRUE(r.requestLogText().contains("Request Headers: \n    A: 1\n    B: 2 \n"));
  RequestBody form;
  form.type = FormData;
  // QVariantMap sorts by key, so a comes before b whatever the order here.
  form.value = QVariantMap{{"b", 2}, {"a", 1}};
  EXPECT_EQ(bodyText(form), QString("Type: FormData\nData: \n=>    a: 1\n=>    b: 2"));
  RequestBody raw;
  raw.type = Raw;
  // The closing newline makes no line of its own in the text.
  raw.value = QByteArray("x\n");
  EXPECT_EQ(bodyText(raw), QString("Type: Raw\nData: \n=>    x"));
  RequestBody odd;
  // A type number with no name is shown as None with null data.
  odd.type = 7;
  EXPECT_EQ(bodyText(odd), QString("Type: None\nData: \n=>    null"));
  // Empty text still gives one line, the bare prefix.
  EXPECT_EQ(indentLines("", ">"), QString(">"));
}

}  // namespace

namespace {

TEST(HestqDownloader, FileNameFromTheUrlOrTheOfferedName) {
  HttpClient client;
  struct Case {
    // disposition is the header's value, or nullptr when no header is delivered. The rows show
    // what counts as an offered name: the text after a lower-case attachment; with filename= next,
    // taken to the end, quotes and all. Folders are cut off, so ../../etc/evil.bin becomes
    // evil.bin, and for .. the name comes from the URL, x. A URL without a file name uses its
    // host.
    const char *url, *disposition, *name;
  } cases[] = {
      {"http://h/a%20b.bin", nullptr, "a b.bin"},
      {"http://h.example/", nullptr, "h.example"},
      {"http://h/x", "attachment; filename=fw.bin", "fw.bin"},
      {"http://h/x", "attachment;filename=fw.bin", "fw.bin"},
      {"http://h/x", "attachment;  filename=fw.bin", "fw.bin"},
      {"http://h/x", "attachment; filename=\"fw.bin\"", "\"fw.bin\""},
      {"http://h/x", "attachment; filename=fw.bin;size=9", "fw.bin;size=9"},
      {"http://h/x", "inline; filename=fw.bin", "x"},
      {"http://h/x", "Attachment; filename=fw.bin", "x"},
      {"http://h/x", "attachment; size=9; filename=fw.bin", "x"},
      {"http://h/x", "attachment; filename=../../etc/evil.bin", "evil.bin"},
      {"http://h/x", "attachment; filename=..", "x"},
  };
  for (const Case &c : cases) {
    HttpRequest r = client.get(c.url);
    HttpDownloader d(r, nullptr);
    if (c.disposition) {
      using HeadMap = QMap<QString, QString>;
      const HeadMap head{{"Content-Disposition", c.disposition}};
      // Called by name through the meta-object, so the argument's type must be spelled as in the
      // slot's signature. A direct connection runs the slot before invokeMethod() returns, which
      // matters twice: head is passed as a bare pointer, and fileName() is read right after.
      QMetaObject::invokeMethod(&d, "onHead", Qt::DirectConnection, QGenericArgument("QMap<QString,QString>", &head));
    }
    EXPECT_EQ(d.fileName(), QString(c.name)) << c.url << " " << (c.disposition ? c.disposition : "");
  }
}

}  // namespace
