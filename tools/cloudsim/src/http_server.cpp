/*
 * Runs plain and TLS listeners on httplib and bridges their worker threads to the thread that owns
 * the HttpServer. A worker converts the request, has the owner thread number, log and script-match
 * it, carries out any scripted wait itself, then has the owner thread dispatch it through the
 * router. So state_ and router_ are used here only on the owner thread, and a slow script does not
 * block it. The owner thread needs a running event loop for requests to be answered; stopping_
 * releases waiting workers at shutdown.
 */
#include "cloudsim/http_server.h"

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <zlib.h>
#include <QMetaObject>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <future>

namespace cloudsim {

namespace {

constexpr size_t kMaxBodyBytes = 32u * 1024 * 1024;
constexpr size_t kWorkerThreads = 128;  // a hung or kept-alive connection holds one

int portOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  // Other families, such as Unix sockets, get a value no real port equals, so connectionSocket
  // passes over them.
  return -1;
}

// The server side of the connection from remotePort to localPort, or -1. The
// library does not hand its sockets to handlers; the scripted "hang" and
// "close" need the one of their request.
int connectionSocket(int localPort, int remotePort) {
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  int found = -1;
  while (dirent* e = readdir(d)) {
    char* end = nullptr;
    const long fd = std::strtol(e->d_name, &end, 10);
    // Skips "." and "..", which are not descriptor numbers.
    if (*end || end == e->d_name) continue;
    sockaddr_storage local{}, peer{};
    socklen_t ll = sizeof local, pl = sizeof peer;
    // Files and pipes fail here; listening sockets, which have no peer, fail at the next check.
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
    // A client socket in this same process has the two ports the other way round, so it is not
    // taken for the server side.
    if (portOf(local) == localPort && portOf(peer) == remotePort) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(d);
  return found;
}

bool peerGone(int fd) {
  // The zero time-out makes this a check, not a wait. POLLRDHUP must be asked for; it also reports
  // a peer that closed only its sending side.
  pollfd p{fd, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

QByteArray gzipped(const QByteArray& data) {
  z_stream zs{};
  // 15 + 16 selects the largest window with a gzip wrapper instead of a zlib one.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return data;
  // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete the
  // stream.
  QByteArray out(static_cast<int>(deflateBound(&zs, static_cast<uLong>(data.size()))) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int r = deflate(&zs, Z_FINISH);
  out.resize(out.size() - static_cast<int>(zs.avail_out));
  deflateEnd(&zs);
  return r == Z_STREAM_END ? out : data;
}

HttpRequest toRequest(const httplib::Request& in) {
  HttpRequest req;
  req.method = QByteArray::fromStdString(in.method);
  req.target = QByteArray::fromStdString(in.target);
  req.version = QByteArray::fromStdString(in.version);
  QByteArray target = req.target;
  // The target is split before percent-decoding, so an encoded %3F stays part of the path.
  // "/a%20b?x=1" gives path "/a b" and query "x=1".
  const int q = target.indexOf('?');
  QByteArray rawPath = q < 0 ? target : target.left(q);
  const int hash = rawPath.indexOf('#');
  if (hash >= 0) rawPath.truncate(hash);
  req.path = QUrl::fromPercentEncoding(rawPath);
  req.query = QUrlQuery(q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1)));
  for (const auto& h : in.headers) {
    const QByteArray name = QByteArray::fromStdString(h.first).toLower();
    const QByteArray value = QByteArray::fromStdString(h.second).trimmed();
    // Repeated headers become one entry under the lower-case name, with their values joined by ",
    // ".
    if (req.headers.contains(name))
      req.headers[name] += ", " + value;
    else
      req.headers.insert(name, value);
  }
  req.body = QByteArray::fromStdString(in.body);
  // The library inflates compressed bodies itself. The handlers and the
  // request log see a gzip body as gzip again, as the client sent it (the
  // same content, compressed anew); other encodings arrive plain, without
  // their encoding header.
  const QByteArray encoding = req.header("content-encoding").toLower();
  // A gzip stream starts with 1f 8b. A body that still has these bytes was not inflated, and must
  // neither be compressed a second time nor lose its encoding header.
  const bool stillGzip =
      req.body.size() >= 2 && static_cast<uchar>(req.body[0]) == 0x1f && static_cast<uchar>(req.body[1]) == 0x8b;
  if (encoding == "gzip" && !stillGzip)
    req.body = gzipped(req.body);
  else if (!encoding.isEmpty() && encoding != "identity" && !stillGzip)
    req.headers.remove("content-encoding");
  req.peer = QString::fromStdString(in.remote_addr) + ":" + QString::number(in.remote_port);
  return req;
}

void toResponse(const HttpResponse& res, httplib::Response& out) {
  out.status = res.status;
  bool typed = false;
  for (const auto& h : res.headers) {
    const QByteArray lower = h.first.toLower();
    // The library frames the message and manages the connection, so a handler's own values could
    // contradict what is really sent.
    if (lower == "content-length" || lower == "connection" || lower == "transfer-encoding") continue;
    typed = typed || lower == "content-type";
    out.set_header(h.first.toStdString(), h.second.toStdString());
  }
  out.body = res.body.toStdString();
  if (!typed && !out.body.empty()) out.set_header("Content-Type", "application/octet-stream");
}

}  // namespace

// Lives on the heap behind a unique_ptr because the handler and the thread keep its address or its
// server's. Moving the pointer into listeners_ does not move the object.
struct HttpServer::Listener {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;
};

// One request on its way between a worker thread and the owner thread.
struct Exchange {
  HttpRequest req;
  HttpResponse res;
  bool control = false;
  bool scripted = false;
  ScriptEntry script;
};

HttpServer::HttpServer(Router* router, CloudState* state, QObject* parent)
    : QObject(parent), router_(router), state_(state) {}

HttpServer::~HttpServer() { stopAll(); }

bool HttpServer::setKeepAliveSeconds(int seconds) {
  // start() copies the value into each server, so a change after the first listener would not
  // reach it.
  if (seconds < 1 || seconds > 3600 || !listeners_.empty()) return false;
  keepAliveSeconds_ = seconds;
  return true;
}

void HttpServer::stopAll() {
  // Must be set before the joins: a worker may be waiting for the owner thread, which may be the
  // one blocked here, and only this flag lets it give up.
  stopping_ = true;
  for (auto& l : listeners_) {
    if (l->server) l->server->stop();
    if (l->thread.joinable()) l->thread.join();
  }
  listeners_.clear();
}

bool HttpServer::listen(const QHostAddress& address, quint16 port, QString* error) {
  auto l = std::make_unique<Listener>();
  l->server = std::make_unique<httplib::Server>();
  // A failed start leaves port_ and address_ unchanged and drops the listener before any thread
  // runs.
  if (!start(*l, address, port, &port_, error)) return false;
  address_ = address;
  listeners_.push_back(std::move(l));
  return true;
}

bool HttpServer::listenTls(const QHostAddress& address, quint16 port, const QString& certFile, const QString& keyFile,
                           QString* error) {
  auto l = std::make_unique<Listener>();
  l->server =
      std::make_unique<httplib::SSLServer>(certFile.toLocal8Bit().constData(), keyFile.toLocal8Bit().constData());
  // The constructor cannot return an error, so a certificate or key that does not load shows only
  // here.
  if (!l->server->is_valid()) {
    if (error) *error = "cannot load the TLS certificate " + certFile + " or key " + keyFile;
    return false;
  }
  if (!start(*l, address, port, &tlsPort_, error)) return false;
  listeners_.push_back(std::move(l));
  return true;
}

bool HttpServer::start(Listener& l, const QHostAddress& address, quint16 port, quint16* bound, QString* error) {
  httplib::Server& s = *l.server;
  s.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  // With so high a count, the idle time-out is in practice what ends a kept connection.
  s.set_keep_alive_max_count(100000);
  s.set_keep_alive_timeout(keepAliveSeconds_);
  s.set_payload_max_length(kMaxBodyBytes);
  Listener* self = &l;
  auto handler = [this, self](const httplib::Request& in, httplib::Response& out) { serve(in, out, self->port); };
  const httplib::Server::Handler h = handler;
  // The library also sends HEAD requests to Get handlers; the router then matches them to GET
  // routes.
  s.Get(".*", h);
  s.Post(".*", h);
  s.Put(".*", h);
  s.Patch(".*", h);
  s.Delete(".*", h);
  s.Options(".*", h);
  const std::string host = address.toString().toStdString();
  // Port 0 asks the system for a free port. Binding here, before the thread exists, lets a port
  // conflict come back as the return value.
  const int p = port == 0 ? s.bind_to_any_port(host) : (s.bind_to_port(host, port) ? port : -1);
  if (p <= 0) {
    if (error) *error = QString("cannot listen on %1:%2").arg(address.toString()).arg(port);
    return false;
  }
  // Set before the thread starts, since serve() gets this port with each request.
  l.port = p;
  *bound = static_cast<quint16>(p);
  l.thread = std::thread([&s] { s.listen_after_bind(); });
  return true;
}

// Queues the job on the object's thread and waits in 50 ms steps, so a shutdown is noticed. Call
// it from worker threads only: the owner thread would wait for a job that it has to run itself.
// False means the wait was given up, yet the job may still run later, so it must own what it
// captures; the promise is shared for that reason.
bool HttpServer::onOwnerThread(const std::function<void()>& job) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  QMetaObject::invokeMethod(
      this,
      [job, done] {
        job();
        done->set_value();
      },
      Qt::QueuedConnection);
  while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
    if (stopping_) return false;
  return true;
}

void HttpServer::serve(const httplib::Request& in, httplib::Response& out, quint16 localPort) {
  // Ranges are the handlers' business (the firmware download answers them itself).
  const_cast<httplib::Request&>(in).ranges.clear();
  // Shared with the queued jobs, so it outlives this call if the wait is given up.
  auto x = std::make_shared<Exchange>();
  x->req = toRequest(in);
  x->req.tls = tlsPort_ != 0 && localPort == tlsPort_;
  x->control = isControlPath(x->req.path);
  // Control requests get a sequence number but are neither logged nor matched, so a script for
  // every path cannot cut off the control interface. Logging comes before takeScript, so requests
  // that are hung or closed are logged too.
  if (!onOwnerThread([this, x] {
        x->req.seq = state_->nextSeq();
        if (x->control) return;
        state_->logRequest(x->req);
        x->scripted = state_->takeScript(x->req, &x->script);
      }))
    return;

  // Requests without a script and delayed ones go to the router; a scripted answer replaces it.
  bool route = !x->scripted;
  if (x->scripted) {
    switch (x->script.action) {
      case ScriptEntry::Action::Close:
      case ScriptEntry::Action::Hang: {
        const int fd = connectionSocket(localPort, in.remote_port);
        // Holds this worker until the client leaves or the server stops. If the socket was not
        // found, the loop ends at once.
        if (x->script.action == ScriptEntry::Action::Hang)
          while (!stopping_ && fd >= 0 && !peerGone(fd)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // No answer: the library's write fails on the closed socket.
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        return;
      }
      case ScriptEntry::Action::Respond:
        x->res.status = x->script.status;
        x->res.body = x->script.body;
        x->res.headers = x->script.headers;
        break;
      case ScriptEntry::Action::Delay:
        route = true;
        break;
    }
    // Applies to scripted answers as well as to delays. Sleeping in 10 ms slices lets stopAll()
    // cut a long delay short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(x->script.delayMs);
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (route && !onOwnerThread([this, x] { router_->dispatch(x->req, x->res); })) return;
  toResponse(x->res, out);
}

}  // namespace cloudsim
