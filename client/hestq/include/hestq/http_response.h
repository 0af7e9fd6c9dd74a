#pragma once
// HttpResponse: follows one sent request. A child of its QNetworkReply; turns
// the reply's events into signals of its own (the body as bytes, text, JSON
// object or variant map; the error as code, text or bytes), writes a
// download to its file, answers credential requests from the request, and
// carries out retries and repetitions by executing copies of its request.
// Callbacks stored in the request are connected to these signals each time
// the response is bound to a reply (bindRequest).
#include <QAuthenticator>
#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QTimer>
#include <QSslError>
#include <QSslPreSharedKeyAuthenticator>
#include <QUrl>
#include <QVariantMap>

#include "hestq/http_request.h"

namespace Hestq {

class HttpResponse : public QObject {
  Q_OBJECT
 public:
  HttpResponse(const HttpRequest &request, QObject *parent);
  ~HttpResponse() override;

  // Attaches the response to the request and its reply (time-out, reply
  // connections, callbacks, blocking wait).
  void bindRequest(const HttpRequest &request);
  // The response log text (http_log.cpp).
  QString responseLogText() const;

  const HttpRequest &request() const { return m_request; }
  // Connects the request's callbacks to this response's signals (used by
  // bindRequest and by the downloader's notification responses).
  void connectCallbacks(const HttpRequest &request);

 signals:
  void replyChanged(QNetworkReply *reply);
  void finished(QNetworkReply *reply);
  void finished();
  void finished(QByteArray result);
  void finished(QString result);
  void finished(QVariantMap resultMap);
  void finished(QJsonObject resultJsonObject);
  void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
  void uploadProgress(qint64 bytesSent, qint64 bytesTotal);
  void error(QByteArray error);
  void error(QString error);
  void error();
  void error(QNetworkReply::NetworkError error);
  void error(QNetworkReply *reply);
  void timeout();
  void timeout(QNetworkReply *reply);
  void readyRead(QNetworkReply *reply);
  void downloadFileNameChanged(QString fileName);
  void downloadFileFinished();
  void downloadFileFinished(QString file);
  void downloadFileError();
  void downloadFileError(QString errorString);
  void encrypted();
  void metaDataChanged();
  void preSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *authenticator);
  void redirectAllowed();
  void redirected(QUrl url);
  void sslErrors(QList<QSslError> errors);
  void retried();
  void repeated();
  void authenticationRequired(QAuthenticator *authentication);
  void authenticationRequireFailed();
  void authenticationRequireFailed(QNetworkReply *reply);
  void head(QList<QNetworkReply::RawHeaderPair> headers);
  void head(QMap<QString, QString> headers);
  void downloadFileProgress(qint64 bytesReceived, qint64 bytesTotal);

 private slots:
  void onFinished();
  void onError(QNetworkReply::NetworkError error);
  void onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
  void onUploadProgress(qint64 bytesSent, qint64 bytesTotal);
  void onTimeout();
  void onReadyRead();
  void onReadOnceReplyHeader();
  void onEncrypted();
  void onMetaDataChanged();
  void onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *authenticator);
  void onRedirectAllowed();
  void onRedirected(QUrl url);
  void onSslErrors(QList<QSslError> errors);
  void onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);
  void onHandleHead();
  void onReplyActivity();

 private:
  friend class HttpDownloader;
  bool hasReceiver(const QMetaMethod &signal) const;
  QString urlText() const;
  void repeatOrFinish();
  // Ends an answer that brought more than its bound: what it put into the
  // download's file goes, the reply is aborted, and the error (with text)
  // is not retried.
  void refuseOversized(const QString &text);

  HttpRequest m_request;
  QFile m_file;
  int m_retriesLeft = 0;
  int m_authenticationCount = 0;
  bool m_headHandled = false;
  bool m_fileOpenTried = false;  // a download's file was named and opened (or failed to)
  bool m_writeFailed = false;    // a write to the download's file failed (reported once)
  QString m_refusal;             // why the answer was not written to the download's file
  QString m_oversized;           // why the answer was aborted for its size
  qint64 m_fileStartSize = 0;    // the download's file size before this answer wrote to it
  qint64 m_writtenNow = 0;       // what this answer wrote to the download's file
  qint64 m_sizeBound = 0;        // the most the download's file may hold
  QTimer *m_idleTimer = nullptr;  // the server's silence (restarted by every sign of it)
};

}  // namespace Hestq

