#include "cloudsim/http.h"

#include <QUrl>

namespace cloudsim {

namespace {

bool isTokenChar(char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return QByteArray("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray& s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (!isTokenChar(c)) return false;
  return true;
}

}  // namespace

bool HttpRequest::keepAlive() const {
  const QByteArray conn = header("connection").toLower();
  if (version == "HTTP/1.0") return conn.contains("keep-alive");
  return !conn.contains("close");
}

void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& h : headers) {
    if (h.first.toLower() == name.toLower()) {
      h.second = value;
      return;
    }
  }
  headers.append(qMakePair(name, value));
}

void HttpResponse::setJson(const QByteArray& json, int statusCode) {
  status = statusCode;
  body = json;
  setHeader("Content-Type", "application/json; charset=utf-8");
}

HttpResponse HttpResponse::json(const QByteArray& json, int statusCode) {
  HttpResponse r;
  r.setJson(json, statusCode);
  return r;
}

HttpResponse HttpResponse::error(int statusCode, const QString& message) {
  QByteArray escaped = message.toUtf8();
  escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n").replace('\r', "\\r");
  return json("{\"error\":\"" + escaped + "\"}", statusCode);
}

QByteArray HttpResponse::reasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
  }
}

QByteArray HttpResponse::serialize(bool keepAlive, bool headRequest) const {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " " + reasonPhrase(status) + "\r\n";
  const bool noBody = (status >= 100 && status < 200) || status == 204 || status == 304;
  for (const auto& h : headers) {
    const QByteArray lower = h.first.toLower();
    if (lower == "content-length" || lower == "connection" || lower == "transfer-encoding") continue;
    out += h.first + ": " + h.second + "\r\n";
  }
  if (!noBody) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  out += "\r\n";
  if (!noBody && !headRequest) out += body;
  return out;
}

HttpRequestParser::Status HttpRequestParser::fail(int status, const QString& text) {
  errorStatus_ = status;
  errorText_ = text;
  return Status::Error;
}

bool HttpRequestParser::failHead(int status, const QString& text) {
  fail(status, text);
  return false;
}

bool HttpRequestParser::takeContinueRequest() {
  if (continueOwed_ && !continueSent_) {
    continueSent_ = true;
    return true;
  }
  return false;
}

bool HttpRequestParser::parseHead(const QByteArray& head, HttpRequest* req) {
  const QList<QByteArray> lines = head.split('\n');
  if (lines.isEmpty()) return failHead(400, "empty request");
  QByteArray requestLine = lines.first();
  if (requestLine.endsWith('\r')) requestLine.chop(1);
  const QList<QByteArray> parts = requestLine.split(' ');
  if (parts.size() != 3) return failHead(400, "malformed request line");
  req->method = parts[0];
  req->target = parts[1];
  req->version = parts[2];
  if (!isToken(req->method)) return failHead(400, "malformed method");
  if (req->version != "HTTP/1.1" && req->version != "HTTP/1.0") {
    if (req->version.startsWith("HTTP/")) return failHead(505, "unsupported HTTP version");
    return failHead(400, "malformed request line");
  }
  QByteArray target = req->target;
  if (target.startsWith("http://") || target.startsWith("https://")) {
    int slash = target.indexOf('/', target.indexOf("//") + 2);
    target = slash < 0 ? QByteArray("/") : target.mid(slash);
  }
  if (!target.startsWith('/') && !(target == "*" && req->method == "OPTIONS"))
    return failHead(400, "malformed request target");
  int q = target.indexOf('?');
  QByteArray rawPath = q < 0 ? target : target.left(q);
  int hash = rawPath.indexOf('#');
  if (hash >= 0) rawPath.truncate(hash);
  req->path = QUrl::fromPercentEncoding(rawPath);
  req->query = QUrlQuery(q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1)));

  for (int i = 1; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;
    if (line.startsWith(' ') || line.startsWith('\t')) return failHead(400, "folded header line");
    int colon = line.indexOf(':');
    if (colon <= 0) return failHead(400, "malformed header line");
    QByteArray name = line.left(colon);
    if (!isToken(name)) return failHead(400, "malformed header name");
    QByteArray value = line.mid(colon + 1).trimmed();
    name = name.toLower();
    if (req->headers.contains(name))
      req->headers[name] += ", " + value;
    else
      req->headers.insert(name, value);
  }
  return true;
}

HttpRequestParser::Status HttpRequestParser::next(HttpRequest* out) {
  if (!haveHead_) {
    // Stray line breaks between requests are allowed.
    while (buffer_.startsWith("\r\n")) buffer_.remove(0, 2);
    while (buffer_.startsWith('\n')) buffer_.remove(0, 1);
    int end = buffer_.indexOf("\r\n\r\n");
    if (end < 0) {
      if (buffer_.size() > limits_.maxHeaderBytes) return fail(431, "request header too large");
      return Status::NeedMore;
    }
    if (end > limits_.maxHeaderBytes) return fail(431, "request header too large");
    pending_ = HttpRequest();
    if (!parseHead(buffer_.left(end), &pending_)) return Status::Error;
    buffer_.remove(0, end + 4);

    const QByteArray te = pending_.header("transfer-encoding").toLower();
    const bool hasLength = pending_.headers.contains("content-length");
    chunked_ = false;
    contentLength_ = 0;
    if (!te.isEmpty()) {
      if (hasLength) return fail(400, "both Transfer-Encoding and Content-Length");
      if (te.trimmed() != "chunked") return fail(501, "unsupported transfer coding");
      chunked_ = true;
    } else if (hasLength) {
      const QByteArray cl = pending_.header("content-length");
      bool ok = !cl.isEmpty();
      for (char c : cl)
        if (c < '0' || c > '9') ok = false;
      if (!ok || cl.size() > 18) return fail(400, "malformed Content-Length");
      contentLength_ = cl.toLongLong();
      if (contentLength_ > limits_.maxBodyBytes) return fail(413, "request body too large");
    }
    continueOwed_ = pending_.header("expect").toLower() == "100-continue" && (chunked_ || contentLength_ > 0);
    continueSent_ = false;
    haveHead_ = true;
  }

  if (!chunked_) {
    if (buffer_.size() < contentLength_) return Status::NeedMore;
    pending_.body = buffer_.left(static_cast<int>(contentLength_));
    buffer_.remove(0, static_cast<int>(contentLength_));
  } else {
    QByteArray body;
    int pos = 0;
    for (;;) {
      int lineEnd = buffer_.indexOf("\r\n", pos);
      if (lineEnd < 0) {
        if (buffer_.size() - pos > 1024) return fail(400, "malformed chunk size");
        return Status::NeedMore;
      }
      QByteArray sizeText = buffer_.mid(pos, lineEnd - pos);
      int semi = sizeText.indexOf(';');
      if (semi >= 0) sizeText.truncate(semi);
      sizeText = sizeText.trimmed();
      bool ok = false;
      qint64 size = sizeText.toLongLong(&ok, 16);
      if (!ok || size < 0 || sizeText.size() > 15) return fail(400, "malformed chunk size");
      pos = lineEnd + 2;
      if (size == 0) {
        // Trailers, then an empty line.
        for (;;) {
          int tEnd = buffer_.indexOf("\r\n", pos);
          if (tEnd < 0) return Status::NeedMore;
          bool empty = tEnd == pos;
          pos = tEnd + 2;
          if (empty) break;
        }
        break;
      }
      if (body.size() + size > limits_.maxBodyBytes) return fail(413, "request body too large");
      if (buffer_.size() < pos + size + 2) return Status::NeedMore;
      body.append(buffer_.mid(pos, static_cast<int>(size)));
      pos += static_cast<int>(size);
      if (buffer_.mid(pos, 2) != "\r\n") return fail(400, "malformed chunk");
      pos += 2;
    }
    pending_.body = body;
    buffer_.remove(0, pos);
  }
  *out = pending_;
  pending_ = HttpRequest();
  haveHead_ = false;
  continueOwed_ = false;
  continueSent_ = false;
  return Status::Ready;
}

}  // namespace cloudsim
