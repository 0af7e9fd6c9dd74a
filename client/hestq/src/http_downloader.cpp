#include "hestq/http_downloader.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <unistd.h>

#include "hestq/http_client.h"
#include "hestq/http_response.h"
#include "download_file.h"

namespace Hestq {

HttpDownloader::HttpDownloader(const HttpRequest &request, QObject *parent) : QObject(parent), m_request(request) {
  m_request.reply = nullptr;
  // What an earlier attempt of this request prepared is computed again from
  // the local file as it is now.
  m_request.networkRequest.setRawHeader("Range", QByteArray());
  m_request.downloadOptions.rangeSupported = false;
  m_request.downloadOptions.presentSize = 0;
  m_request.downloadOptions.totalSize = 0;
  const QUrl url = m_request.networkRequest.url();
  m_fileName = url.fileName(QUrl::FullyDecoded);
  if (m_fileName.isEmpty()) m_fileName = url.host(QUrl::FullyDecoded);
}

HttpResponse *HttpDownloader::start() {
  m_response = new HttpResponse(m_request, nullptr);
  HttpRequest probe = HttpClient::instance()->get(m_request.networkRequest.url().toString());
  probe.timeout(30000).block(m_request.isBlock).attribute(QNetworkRequest::FollowRedirectsAttribute, true);
  probe.onResponse(Head, this, SLOT(onHead(QList<QNetworkReply::RawHeaderPair>)));
  probe.onResponse(Head, this, SLOT(onHead(QMap<QString, QString>)));
  probe.onResponse(ReadyRead, this, SLOT(onReadyRead(QNetworkReply *)));
  probe.onResponse(Error, this, SLOT(onResponse(QNetworkReply::NetworkError)));
  QPointer<HttpDownloader> self(this);
  probe.onResponse(Finished, callableVariant(CbVoid([self] {
                     if (self) self->onProbeFinished();
                   })));
  HttpResponse *response = m_response;
  probe.exec();
  return response;
}

void HttpDownloader::onHead(QList<QNetworkReply::RawHeaderPair> headerForPair) { m_headerList = headerForPair; }

void HttpDownloader::onHead(QMap<QString, QString> headerForMap) {
  m_headerMap = headerForMap;
  static const QRegularExpression disposition(QStringLiteral("attachment;\\s*filename=([\\S]+)"));
  for (auto it = m_headerMap.begin(); it != m_headerMap.end(); ++it) {
    const QString &name = it.key();
    if (name.contains(QLatin1String("Content-Disposition"), Qt::CaseInsensitive)) {
      const QRegularExpressionMatch m = disposition.match(it.value());
      if (m.hasMatch()) {
        // The server's name is a name, never a path: only its last component
        // is taken, and "." or ".." not at all.
        QString name = m.captured(1);
        const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
        if (slash >= 0) name = name.mid(slash + 1);
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) m_fileName = name;
      }
    }
    if (name.contains(QLatin1String("Content-Length"), Qt::CaseInsensitive)) {
      bool ok = false;
      const qint64 n = it.value().toLongLong(&ok, 10);
      m_contentLength = ok ? n : 0;
    }
    if (name.contains(QLatin1String("Content-Range"), Qt::CaseInsensitive) ||
        name.contains(QLatin1String("Accept-Ranges"), Qt::CaseInsensitive))
      m_acceptsRanges = true;
  }
}

void HttpDownloader::prepare() {
  if (m_prepared) return;
  m_prepared = true;
  HttpResponse *note = new HttpResponse(m_request, nullptr);
  note->connectCallbacks(m_request);
  DownloadOptions &d = m_request.downloadOptions;
  if (d.filePath.isEmpty()) {
    d.filePath = m_fileName;
    emit note->downloadFileNameChanged(m_fileName);
  }
  d.totalSize = m_contentLength;
  d.rangeSupported = m_acceptsRanges;
  QFile file(d.filePath);
  if (d.resume && m_acceptsRanges && m_contentLength > 0 && file.exists() && file.open(QIODevice::ReadOnly)) {
    const qint64 size = file.size();
    d.presentSize = size;
    if (size == m_contentLength) {
      m_complete = true;
      emit note->head(m_headerList);
      emit note->head(m_headerMap);
      emit note->downloadFileProgress(m_contentLength, m_contentLength);
      emit note->downloadFileFinished();
      emit note->downloadFileFinished(d.filePath);
      emit note->finished();
      emit note->finished(QString());
      emit note->finished(QByteArray());
      emit note->finished(QVariantMap());
      emit note->finished(static_cast<QNetworkReply *>(nullptr));
    } else if (size < m_contentLength) {
      m_request.networkRequest.setRawHeader("Range", QStringLiteral("bytes=%1-").arg(size).toUtf8());
    } else {
      // Longer than the resource: not this download's part, it starts again
      // (an earlier download's file of this name emptied, nothing else).
      file.close();
      const int fd = openDownloadFile(d.filePath, false);
      if (fd >= 0) ::close(fd);
      d.presentSize = 0;
    }
  }
  if (file.isOpen()) file.close();
  note->deleteLater();
}

void HttpDownloader::onReadyRead(QNetworkReply *reply) {
  if (m_prepared) return;
  prepare();
  if (reply) reply->abort();
}

void HttpDownloader::onProbeFinished() {
  // A probe that succeeded without body data: nothing was aborted, so the
  // transfer starts here, with everything its headers told.
  if (m_sent || m_complete) return;
  prepare();
  onResponse(QNetworkReply::NoError);
}

void HttpDownloader::onResponse(QNetworkReply::NetworkError) {
  if (m_sent) return;
  m_sent = true;
  if (m_complete) {
    // No transfer will own the response: it goes with the next turn of the
    // event loop, the downloader with it.
    setParent(m_response);
    m_response->deleteLater();
    return;
  }
  HttpResponse *r = m_request.send(m_response);
  if (r) setParent(r);
}

}  // namespace Hestq
