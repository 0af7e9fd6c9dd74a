#pragma once
// HttpClient: the Hestq network manager. get() makes GET request
// descriptions for it; every reply it makes has it as Qt parent.
// HttpResponseTimeout: a single-shot abort of a response's reply.
// HttpBlocker: the nested event loop of a blocking request.
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QObject>

#include "hestq/http_request.h"

namespace Hestq {

class HttpClient : public QNetworkAccessManager {
  Q_OBJECT
 public:
  explicit HttpClient(QObject *parent = nullptr);
  // A GET request for url (tolerant parsing), sent by this client.
  HttpRequest get(const QString &url);
  // The process's default client, made on first use (GUI thread only).
  static HttpClient *instance();

  // Sends a body device with any verb (GET and HEAD included).
  QNetworkReply *sendWithBody(const QNetworkRequest &request, const QByteArray &method, const QByteArray &body);
  // PUT and POST only; null (with a warning) for any other verb.
  QNetworkReply *sendMultiPart(const QNetworkRequest &request, const QByteArray &method, QHttpMultiPart *multiPart);
};

class HttpResponseTimeout : public QObject {
  Q_OBJECT
 public:
  HttpResponseTimeout(QObject *parent, int timeoutMs);
};

class HttpBlocker : public QEventLoop {
  Q_OBJECT
 public:
  explicit HttpBlocker(QObject *reply);
};

// The number the next sent reply carries in its property "count".
int nextReplySequence();

}  // namespace Hestq
