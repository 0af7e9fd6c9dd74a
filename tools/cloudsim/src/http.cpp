/*
 * Provides the header rules and the ready-made answers of the HTTP value types. setJson is the
 * base: json() applies it to a fresh response, and error() builds a small JSON object and goes
 * through json().
 */
#include "cloudsim/http.h"

#include <QUrl>

namespace cloudsim {

bool HttpRequest::keepAlive() const {
  const QByteArray conn = header("connection").toLower();
  // HTTP/1.0 closes unless the client asks to keep the connection; other versions keep it unless
  // the client says close.
  if (version == "HTTP/1.0") return conn.contains("keep-alive");
  return !conn.contains("close");
}

void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& h : headers) {
    // Names compare without regard to case, so setting "content-type" over "Content-Type" changes
    // the value in place and keeps the first spelling.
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
  // Backslashes go first, or those added for quotes and line ends would be doubled. The message
  // a"b becomes a\"b.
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
    // Codes without a text here, such as 418, still get a non-empty phrase.
    default: return "Status";
  }
}

}  // namespace cloudsim
