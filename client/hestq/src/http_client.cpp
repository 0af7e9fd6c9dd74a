/*
 * Sends requests and ties each reply to a response that follows it. A download goes through exec
 * to an HttpDownloader, which probes first; other requests go straight to send. There the body is
 * built by its type, handed to the network manager and made a child of the reply, and a copy of
 * the request holding that reply is bound to a new or an existing response. bindRequest then makes
 * the connections, starts the time limits and, for a blocking request, waits in a nested event
 * loop.
 */
#include "hestq/http_client.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QTimer>

#include "hestq/http_downloader.h"
#include "hestq/http_response.h"
#include "hestq/http_log.h"

namespace Hestq {

namespace {
int g_replySequence = 0;

// The boundary in the header must be the one that separates the parts, so it is read from the new
// object. The caller has to send this same request, and owns the result until a reply takes it.
QHttpMultiPart *newFormMultiPart(QNetworkRequest &request) {
  auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QStringLiteral("multipart/form-data;boundary=%1").arg(QString::fromLatin1(multi->boundary().constData())));
  return multi;
}
}  // namespace

// The number the next reply will get; asking does not use it up.
int nextReplySequence() { return g_replySequence; }

HttpClient::HttpClient(QObject *parent) : QNetworkAccessManager(parent) { registerHestqMetaTypes(); }

HttpRequest HttpClient::get(const QString &url) {
  HttpRequest request(QNetworkAccessManager::GetOperation, this);
  request.url(url);
  return request;
}

namespace {
HttpClient *g_defaultClient = nullptr;
}

HttpClient *HttpClient::instance() {
  if (!g_defaultClient) {
    g_defaultClient = new HttpClient();
    // Gone with the application object, before Qt's own teardown.
    qAddPostRoutine([] {
      delete g_defaultClient;
      // Cleared so that a later instance() call does not return the deleted client.
      g_defaultClient = nullptr;
    });
  }
  return g_defaultClient;
}

QNetworkReply *HttpClient::sendWithBody(const QNetworkRequest &request, const QByteArray &method,
                                        const QByteArray &body) {
  // The manager reads the device while the transfer runs and does not own it, so the buffer has to
  // outlive this function: it becomes the reply's child.
  auto *buffer = new QBuffer();
  buffer->setData(body);
  buffer->open(QIODevice::ReadOnly);
  QNetworkReply *reply = sendCustomRequest(request, method, buffer);
  if (reply)
    buffer->setParent(reply);
  else
    delete buffer;
  return reply;
}

// On null the multipart still belongs to the caller.
QNetworkReply *HttpClient::sendMultiPart(const QNetworkRequest &request, const QByteArray &method,
                                         QHttpMultiPart *multiPart) {
  if (method == "PUT") return put(request, multiPart);
  if (method == "POST") return post(request, multiPart);
  qCWarning(lcHttp) << "not support " << method << "multi part.";
  return nullptr;
}

// A limit on the whole exchange, counted from binding and not restarted by traffic. The parent
// must have a slot onTimeout(), which is looked up by name; if the parent is destroyed first, the
// shot is dropped.
HttpResponseTimeout::HttpResponseTimeout(QObject *parent, int timeoutMs) : QObject(parent) {
  if (timeoutMs > 0 && parent) QTimer::singleShot(timeoutMs, parent, SLOT(onTimeout()));
}

// The constructor itself waits: it returns once the reply has finished, and other events and slots
// run in the meantime. Nobody keeps a pointer to the object, so it schedules its own deletion.
HttpBlocker::HttpBlocker(QObject *reply) : QEventLoop(nullptr) {
  if (reply) {
    connect(reply, SIGNAL(finished()), this, SLOT(quit()));
    exec(QEventLoop::AllEvents);
  }
  deleteLater();
}

HttpResponse *HttpRequest::exec() {
  if (downloadOptions.enabled) {
    auto *downloader = new HttpDownloader(*this, nullptr);
    HttpResponse *response = downloader->start();
    // The downloader may already hang below the transfer's response.
    if (!downloader->parent()) downloader->setParent(response);
    return response;
  }
  return send(nullptr);
}

// Works on a copy, so the caller's request never receives the reply. Null means that nothing was
// sent, and an existing response is then left as it was.
HttpResponse *HttpRequest::send(HttpResponse *existing) {
  HttpRequest copy(*this);
  const QByteArray method = operationName(copy.operation).toUtf8();
  if (method.isEmpty()) {
    const QString text = QStringLiteral("Url: [%1]; Method: [%2] not support!")
                             .arg(copy.networkRequest.url().toString(), QString::fromUtf8(method));
    if (copy.logLevel >= 2) qCCritical(lcHttp).noquote() << text;
    return nullptr;
  }
  const QVariant value = copy.body.value;
  QNetworkRequest request = copy.networkRequest;
  HttpClient *sender = copy.client ? copy.client : HttpClient::instance();
  QNetworkReply *reply = nullptr;
  switch (copy.body.type) {
    case MultiPart: {
      auto *multi = value.value<QHttpMultiPart *>();
      if (multi)
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("multipart/form-data;boundary=%1")
                              .arg(QString::fromLatin1(multi->boundary().constData())));
      reply = sender->sendMultiPart(request, method, multi);
      // The caller's own multipart changes hands here: from now on it is deleted with the reply.
      if (reply && multi) multi->setParent(reply);
      break;
    }
    case FileMap: {
      QHttpMultiPart *multi = newFormMultiPart(request);
      const QVariantMap files = value.toMap();
      for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = it.value().toString();
        // A part does not own its body device. As a child of the multipart, the file stays open
        // for the upload and goes with the reply.
        auto *file = new QFile(path, multi);
        file->open(QIODevice::ReadOnly);
        QHttpPart part;
        // The map's key is the field name and its value a local path: "doc" with "/tmp/a.txt"
        // gives name="doc";filename="a.txt".
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\";filename=\"%2\"")
                           .arg(it.key(), QFileInfo(path).fileName()));
        part.setBodyDevice(file);
        multi->append(part);
      }
      reply = sender->sendMultiPart(request, method, multi);
      if (reply)
        multi->setParent(reply);
      else
        delete multi;
      break;
    }
    case FormData: {
      QHttpMultiPart *multi = newFormMultiPart(request);
      const QVariantMap fields = value.toMap();
      for (auto it = fields.begin(); it != fields.end(); ++it) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
        // Values travel as text: a number 5 is sent as the single character "5".
        part.setBody(it.value().toString().toUtf8());
        multi->append(part);
      }
      reply = sender->sendMultiPart(request, method, multi);
      if (reply)
        multi->setParent(reply);
      else
        delete multi;
      break;
    }
    default: reply = sender->sendWithBody(request, method, value.toByteArray()); break;
  }
  if (!reply) {
    if (copy.logLevel >= 2) qCCritical(lcHttp).noquote() << "Http reply invalid";
    return nullptr;
  }
  reply->setProperty("count", g_replySequence++);
  if (!copy.ignoredSslErrors.isEmpty()) reply->ignoreSslErrors(copy.ignoredSslErrors);
  // Zero is a real setting, Qt's unlimited buffer; a negative value leaves the reply's default
  // alone.
  if (copy.readBufferSize >= 0) reply->setReadBufferSize(copy.readBufferSize);
  if (copy.logLevel >= 4) qCDebug(lcHttp).noquote() << copy.requestLogText();
  copy.reply = reply;
  if (existing) {
    // Moved before binding, so the response no longer depends on an earlier reply's life.
    existing->setParent(reply);
    existing->bindRequest(copy);
    return existing;
  }
  return new HttpResponse(copy, reply);
}

void HttpResponse::bindRequest(const HttpRequest &q) {
  if (q.timeoutMs > 0) new HttpResponseTimeout(this, q.timeoutMs);
  if (q.reply) {
    QNetworkReply *reply = q.reply;
    connect(reply, SIGNAL(finished()), this, SLOT(onFinished()));
    connect(reply, SIGNAL(finished()), this, SLOT(onHandleHead()));
    connect(reply, SIGNAL(errorOccurred(QNetworkReply::NetworkError)), this,
            SLOT(onError(QNetworkReply::NetworkError)));
    connect(reply, SIGNAL(downloadProgress(qint64, qint64)), this, SLOT(onDownloadProgress(qint64, qint64)));
    connect(reply, SIGNAL(uploadProgress(qint64, qint64)), this, SLOT(onUploadProgress(qint64, qint64)));
    // Slots of one signal run in the order of their connection, so for each readyRead the two
    // header slots come before onReadyRead.
    connect(reply, SIGNAL(readyRead()), this, SLOT(onReadOnceReplyHeader()));
    connect(reply, SIGNAL(readyRead()), this, SLOT(onHandleHead()));
    connect(reply, SIGNAL(readyRead()), this, SLOT(onReadyRead()));
    connect(reply, SIGNAL(encrypted()), this, SLOT(onEncrypted()));
    connect(reply, SIGNAL(metaDataChanged()), this, SLOT(onMetaDataChanged()));
    connect(reply, SIGNAL(redirected(QUrl)), this, SLOT(onRedirected(QUrl)));
    // Asked only under a user-verified redirect policy: a request's
    // RedirectAllowed callbacks then hear of it.
    connect(reply, SIGNAL(redirectAllowed()), this, SLOT(onRedirectAllowed()));
    connect(reply, SIGNAL(sslErrors(QList<QSslError>)), this, SLOT(onSslErrors(QList<QSslError>)));
    connect(reply, SIGNAL(preSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *)), this,
            SLOT(onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *)));
    if (q.idleTimeoutMs > 0) {
      // One timer serves all bindings of this response, so its timeout is connected once.
      if (!m_idleTimer) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setSingleShot(true);
        connect(m_idleTimer, SIGNAL(timeout()), this, SLOT(onTimeout()));
      }
      connect(reply, SIGNAL(metaDataChanged()), this, SLOT(onReplyActivity()));
      connect(reply, SIGNAL(downloadProgress(qint64, qint64)), this, SLOT(onReplyActivity()));
      connect(reply, SIGNAL(uploadProgress(qint64, qint64)), this, SLOT(onReplyActivity()));
      // Started at binding, so silence before the first answer counts too.
      m_idleTimer->start(q.idleTimeoutMs);
    } else if (m_idleTimer) {
      // A limit left from an earlier binding must not end this reply.
      m_idleTimer->stop();
    }
    // The manager emits this for whichever of its replies needs credentials, so the slot is also
    // given the reply concerned.
    if (reply->manager())
      connect(reply->manager(), SIGNAL(authenticationRequired(QNetworkReply *, QAuthenticator *)), this,
              SLOT(onAuthenticationRequired(QNetworkReply *, QAuthenticator *)));
    connectCallbacks(q);
  }
  QNetworkReply *previous = m_request.reply;
  m_request = q;
  // Emitted after the assignment, so a receiver that calls request() finds the new reply.
  if (previous != q.reply) emit replyChanged(q.reply);
  // Must stay last: the wait delivers the reply's signals, whose slots need the connections and
  // m_request in place.
  if (q.reply && q.isBlock) new HttpBlocker(q.reply);
}

}  // namespace Hestq
