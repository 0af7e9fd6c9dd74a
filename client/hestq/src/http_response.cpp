#include "hestq/http_response.h"

#include <algorithm>
#include <unistd.h>

#include <QDebug>
#include <QPointer>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QRegularExpression>

#include "hestq/http_client.h"
#include "hestq/http_log.h"
#include "download_file.h"

namespace Hestq {

HttpResponse::HttpResponse(const HttpRequest &request, QObject *parent)
    : QObject(parent), m_request(request), m_retriesLeft(request.retryCount) {
  registerHestqMetaTypes();
  bindRequest(request);
}

HttpResponse::~HttpResponse() {
  if (m_file.isOpen()) m_file.close();
}

bool HttpResponse::hasReceiver(const QMetaMethod &signal) const { return isSignalConnected(signal); }

QString HttpResponse::urlText() const { return m_request.networkRequest.url().toString(); }

void HttpResponse::repeatOrFinish() {
  // The next repetition goes out as a copy that carries the repetitions
  // still to come, this one done.
  const int left = m_request.repeatCount - 1;
  if (left > 0) {
    HttpRequest copy(m_request);
    copy.repeat(left).exec();
  } else {
    emit repeated();
  }
}

void HttpResponse::onReplyActivity() {
  if (m_idleTimer && m_idleTimer->isActive()) m_idleTimer->start();
}

void HttpResponse::onFinished() {
  if (m_idleTimer) m_idleTimer->stop();
  QNetworkReply *reply = m_request.reply;
  if (!reply || reply->error() != QNetworkReply::NoError) return;
  if (m_request.logLevel >= 4) {
    for (QObject *child : reply->children())
      if (auto *r = qobject_cast<HttpResponse *>(child)) qCDebug(lcHttp).noquote() << r->responseLogText();
  }
  if (m_request.isRetry) emit retried();
  // A download whose answer had no body still ends with its (empty) file.
  if (m_request.downloadOptions.enabled && !m_fileOpenTried) onReadOnceReplyHeader();
  if (!m_refusal.isEmpty()) {
    emit downloadFileError();
    emit downloadFileError(m_refusal);
  }
  if (m_file.isOpen()) {
    // The file counts as downloaded once every byte of it reached the disk:
    // a write or the last flush that failed (a full disk) makes it a failure.
    const bool written = !m_writeFailed && m_file.flush();
    const QString name = m_request.downloadOptions.filePath;
    const QString reason = m_file.errorString();
    m_file.close();
    // An answer without a length of its own (its body ends with the
    // connection, or with a last chunk that may come early) says nothing of
    // the resource's size: the size the probe found decides. (With a length
    // of its own Qt has checked the body; an encoded body has another size
    // than the probe's length.)
    const DownloadOptions &d = m_request.downloadOptions;
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool checkable = !reply->hasRawHeader("Content-Length") && (encoding.isEmpty() || encoding == "identity");
    const bool whole = !checkable || d.totalSize <= 0 || d.presentSize == d.totalSize;
    if (written && !whole) {
      const QString msg =
          QStringLiteral("Url: %1 %2 Incomplete: %3 of %4 bytes").arg(urlText(), name).arg(d.presentSize).arg(d.totalSize);
      emit downloadFileError();
      emit downloadFileError(msg);
    } else if (written) {
      emit downloadFileFinished();
      emit downloadFileFinished(name);
    } else if (!m_writeFailed) {
      const QString msg = QStringLiteral("Url: %1 %2 Write failed! %3").arg(urlText(), name, reason);
      emit downloadFileError();
      emit downloadFileError(msg);
    }
  }
  bool kept = false;
  void (HttpResponse::*fReply)(QNetworkReply *) = &HttpResponse::finished;
  if (hasReceiver(QMetaMethod::fromSignal(fReply))) {
    kept = true;
    emit finished(reply);
  }
  void (HttpResponse::*f0)() = &HttpResponse::finished;
  void (HttpResponse::*fBytes)(QByteArray) = &HttpResponse::finished;
  void (HttpResponse::*fText)(QString) = &HttpResponse::finished;
  void (HttpResponse::*fMap)(QVariantMap) = &HttpResponse::finished;
  void (HttpResponse::*fJson)(QJsonObject) = &HttpResponse::finished;
  if (hasReceiver(QMetaMethod::fromSignal(f0)) || hasReceiver(QMetaMethod::fromSignal(fBytes)) ||
      hasReceiver(QMetaMethod::fromSignal(fText)) || hasReceiver(QMetaMethod::fromSignal(fMap)) ||
      hasReceiver(QMetaMethod::fromSignal(fJson))) {
    const QByteArray body = reply->readAll();
    emit finished();
    emit finished(body);
    const int zero = body.indexOf('\0');
    emit finished(QString::fromUtf8(zero < 0 ? body : body.left(zero)));
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    emit finished(object);
    emit finished(object.toVariantMap());
  }
  repeatOrFinish();
  if (!kept) reply->deleteLater();
}

void HttpResponse::onError(QNetworkReply::NetworkError code) {
  if (m_idleTimer) m_idleTimer->stop();
  QNetworkReply *reply = m_request.reply;
  if (!reply) return;
  if (m_request.logLevel >= 5)
    qCDebug(lcHttp).noquote() << QStringLiteral("%1 error: %2").arg(reply->url().toString()).arg(static_cast<int>(code));
  if (m_file.isOpen() && m_retriesLeft > 0) m_file.close();
  if (m_retriesLeft > 0) {
    --m_retriesLeft;
    HttpRequest copy(m_request);
    copy.retry(m_retriesLeft).markRetry(true).exec();
    reply->deleteLater();
    return;
  }
  if (m_request.isRetry) emit retried();
  QString text = m_oversized.isEmpty() ? reply->errorString() : m_oversized;
  if (text.isEmpty()) {
    const QMetaEnum e = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    text = QString::fromLatin1(e.valueToKey(code));
  }
  if (m_request.downloadOptions.enabled) {
    const QString msg = QStringLiteral("Url: %1 file: %2 error: %3").arg(urlText(), m_request.downloadOptions.filePath, text);
    emit downloadFileError();
    emit downloadFileError(msg);
    if (m_file.isOpen()) m_file.close();
  }
  bool kept = false;
  void (HttpResponse::*eReply)(QNetworkReply *) = &HttpResponse::error;
  if (hasReceiver(QMetaMethod::fromSignal(eReply))) {
    kept = true;
    emit error(reply);
  }
  emit error();
  emit error(code);
  emit error(text);
  emit error(text.toLocal8Bit());
  repeatOrFinish();
  if (!kept) reply->deleteLater();
}

void HttpResponse::onTimeout() {
  QNetworkReply *reply = m_request.reply;
  if (!reply || !reply->isRunning()) return;
  QPointer<QNetworkReply> guard(reply);
  reply->abort();
  bool emittedReply = false;
  void (HttpResponse::*tReply)(QNetworkReply *) = &HttpResponse::timeout;
  void (HttpResponse::*t0)() = &HttpResponse::timeout;
  if (hasReceiver(QMetaMethod::fromSignal(tReply))) {
    emittedReply = true;
    emit timeout(reply);
  }
  if (hasReceiver(QMetaMethod::fromSignal(t0))) emit timeout();
  if (!emittedReply && guard) reply->deleteLater();
}

void HttpResponse::onReadOnceReplyHeader() {
  if (!m_request.downloadOptions.enabled) return;
  QNetworkReply *reply = m_request.reply;
  if (reply) disconnect(reply, SIGNAL(readyRead()), this, SLOT(onReadOnceReplyHeader()));
  if (m_fileOpenTried) return;
  m_fileOpenTried = true;
  DownloadOptions &d = m_request.downloadOptions;
  m_file.setFileName(d.filePath);
  // Only the rest of the resource asked for by a range continues the file;
  // without a range the answer is the whole resource (a server that names
  // no size is never asked for a range), which replaces the file.
  bool append = d.rangeSupported && d.resume && m_file.exists() && !m_request.networkRequest.rawHeader("Range").isEmpty();
  const QVariant statusValue = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
  const int status = statusValue.isValid() ? statusValue.toInt() : 0;
  // An answer that is not the resource (an error page, a redirect not
  // followed) never reaches the file: a partial file stays as it was for
  // the next attempt to continue.
  if (statusValue.isValid() && (status < 200 || status > 299)) {
    m_refusal = QStringLiteral("Url: %1 %2 HTTP status %3").arg(urlText(), m_request.downloadOptions.filePath).arg(status);
    return;
  }
  // A server that ignored the range sends the whole resource (200, not 206):
  // it is written from the start, never appended to the partial file.
  if (append && reply && !m_request.networkRequest.rawHeader("Range").isEmpty()) {
    if (status != 206) {
      append = false;
      d.presentSize = 0;
    }
  }
  // A part goes into the file only when it starts where the file ends and
  // runs to the end of the resource; any other part would leave a file with
  // a hole or a short one taken for whole.
  qint64 toldSize = 0;  // the resource's size as this answer tells it
  if (status == 206) {
    static const QRegularExpression range(QStringLiteral("^\\s*bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)\\s*$"));
    const QRegularExpressionMatch m = range.match(QString::fromLatin1(reply->rawHeader("Content-Range")));
    const qint64 expectedStart = append ? d.presentSize : 0;
    bool whole = m.hasMatch() && m.captured(1).toLongLong() == expectedStart;
    if (whole && m.captured(3) != QLatin1String("*")) {
      whole = m.captured(2).toLongLong() + 1 == m.captured(3).toLongLong();
      toldSize = m.captured(3).toLongLong();
    }
    if (!whole) {
      m_refusal = QStringLiteral("Url: %1 %2 unexpected range \"%3\" for offset %4")
                      .arg(urlText(), m_request.downloadOptions.filePath, QString::fromLatin1(reply->rawHeader("Content-Range")))
                      .arg(expectedStart);
      return;
    }
  }
  // The size this answer tells (its own length counts from where the file
  // starts), else the probe's. The file never grows past it, nor past the
  // bound: a told size past the bound is refused before the file is touched.
  const qint64 startSize = append && !d.filePath.isEmpty() ? m_file.size() : 0;
  bool hasLength = false;
  const qint64 length = reply ? reply->rawHeader("Content-Length").trimmed().toLongLong(&hasLength) : 0;
  if (toldSize <= 0 && hasLength && length >= 0) toldSize = startSize + length;
  if (toldSize <= 0) toldSize = d.totalSize;
  if (toldSize > 0 && d.maxSize > 0 && toldSize > d.maxSize) {
    m_refusal = QStringLiteral("Url: %1 %2 told size of %3 bytes is larger than the bound of %4 bytes")
                    .arg(urlText(), m_request.downloadOptions.filePath)
                    .arg(toldSize)
                    .arg(d.maxSize);
    refuseOversized(m_refusal);
    return;
  }
  if (!append) d.presentSize = 0;  // the file starts empty
  const int fd = d.filePath.isEmpty() ? -1 : openDownloadFile(d.filePath, append);
  const bool ok = fd >= 0 && m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
  if (fd >= 0 && !ok) ::close(fd);
  if (ok) {
    m_fileStartSize = startSize;
    m_sizeBound = toldSize > 0 ? std::min(toldSize, d.maxSize > 0 ? d.maxSize : toldSize) : d.maxSize;
  }
  if (!ok) {
    const QString msg = QStringLiteral("Url: %1 %2 Non-Writable").arg(urlText(), m_request.downloadOptions.filePath);
    emit downloadFileError();
    emit downloadFileError(msg);
  }
}

void HttpResponse::onHandleHead() {
  if (m_headHandled) return;
  m_headHandled = true;
  void (HttpResponse::*hList)(QList<QNetworkReply::RawHeaderPair>) = &HttpResponse::head;
  void (HttpResponse::*hMap)(QMap<QString, QString>) = &HttpResponse::head;
  if (!hasReceiver(QMetaMethod::fromSignal(hList)) && !hasReceiver(QMetaMethod::fromSignal(hMap))) return;
  QNetworkReply *reply = m_request.reply;
  const QList<QNetworkReply::RawHeaderPair> pairs = reply ? reply->rawHeaderPairs() : QList<QNetworkReply::RawHeaderPair>();
  emit head(pairs);
  QMap<QString, QString> map;
  for (const auto &p : pairs) map.insert(QString::fromUtf8(p.first), QString::fromUtf8(p.second));
  emit head(map);
}

void HttpResponse::onReadyRead() {
  QNetworkReply *reply = m_request.reply;
  if (!reply) return;
  if (!m_request.downloadOptions.enabled && m_request.maxAnswerBytes > 0 &&
      reply->bytesAvailable() > m_request.maxAnswerBytes) {
    refuseOversized(QStringLiteral("Url: %1 answer larger than %2 bytes").arg(urlText()).arg(m_request.maxAnswerBytes));
    return;
  }
  if (m_request.downloadOptions.enabled && m_file.isOpen()) {
    const QByteArray data = reply->readAll();
    const qint64 size = m_fileStartSize + m_writtenNow + data.size();
    if (!m_writeFailed && m_sizeBound > 0 && size > m_sizeBound) {
      refuseOversized(
          QStringLiteral("Url: %1 %2 larger than %3 bytes").arg(urlText(), m_request.downloadOptions.filePath).arg(m_sizeBound));
      return;
    }
    // After a failed write nothing more goes to the file (it has a hole).
    if (!m_writeFailed) {
      const qint64 written = data.isEmpty() ? 0 : m_file.write(data);
      if (written != data.size()) {
        m_writeFailed = true;
        const QString msg =
            QStringLiteral("Url: %1 %2 Write failed! %3").arg(urlText(), m_request.downloadOptions.filePath, m_file.errorString());
        emit downloadFileError();
        emit downloadFileError(msg);
      } else {
        m_request.downloadOptions.presentSize += written;
        m_writtenNow += written;
        emit downloadFileProgress(m_request.downloadOptions.presentSize, m_request.downloadOptions.totalSize);
      }
    }
  }
  emit readyRead(reply);
}

void HttpResponse::refuseOversized(const QString &text) {
  m_oversized = text;
  m_retriesLeft = 0;
  if (m_file.isOpen()) {
    m_file.flush();
    // Cut back through the file's own descriptor.
    const int cut = ::ftruncate(m_file.handle(), m_fileStartSize);
    (void)cut;  // a file that cannot be cut back is still refused
    m_file.close();
  }
  if (m_request.reply) m_request.reply->abort();
}

void HttpResponse::onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator) {
  if (reply != m_request.reply) return;
  ++m_authenticationCount;
  if (m_authenticationCount >= 2) {
    emit authenticationRequireFailed();
    emit authenticationRequireFailed(reply);
  }
  if (m_request.maxAuthenticationAttempts >= 0 && m_authenticationCount > m_request.maxAuthenticationAttempts) return;
  if (m_request.authenticator.isNull()) {
    emit authenticationRequired(authenticator);
    return;
  }
  authenticator->setUser(m_request.authenticator.user());
  authenticator->setPassword(m_request.authenticator.password());
}

void HttpResponse::onDownloadProgress(qint64 r, qint64 t) { emit downloadProgress(r, t); }
void HttpResponse::onUploadProgress(qint64 s, qint64 t) { emit uploadProgress(s, t); }
void HttpResponse::onEncrypted() { emit encrypted(); }
void HttpResponse::onMetaDataChanged() { emit metaDataChanged(); }
void HttpResponse::onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *a) {
  emit preSharedKeyAuthenticationRequired(a);
}
void HttpResponse::onRedirectAllowed() { emit redirectAllowed(); }
void HttpResponse::onRedirected(QUrl url) { emit redirected(url); }
void HttpResponse::onSslErrors(QList<QSslError> errors) { emit sslErrors(errors); }

}  // namespace Hestq
