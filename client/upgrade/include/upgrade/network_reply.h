#pragma once
// NetworkReply: takes over one GET that the caller has issued, streams the
// answer into a file with an MD5 digest running alongside, reports progress
// and exactly one final status. An inactivity timer (restarted by every
// arrival of data) ends a transfer that stalls.
//
// After emitting its final status it touches none of its own state, so the
// receiver may destroy it from within the signal. Destroying it aborts a
// running GET and closes the file.
//
// A transfer whose HTTP status is not 2xx fails with the status text: an
// error page is never reported as a complete installer.
#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QFile;
class QNetworkReply;
class QTimer;

class NetworkReply : public QObject {
  Q_OBJECT
 public:
  NetworkReply(QNetworkReply* reply, const QString& requestId, int timeoutSeconds, const QString& filePath);
  ~NetworkReply() override;

  // The inactivity time-out in milliseconds (timeoutSeconds × 1000); tests shorten it.
  void setInactivityMs(int ms);

 signals:
  void signalDownloadProgress(QString requestId, qlonglong bytesReceived, qlonglong totalBytes);
  void signalDownloadStatus(QString requestId, int ret, QString errorMsg, QString md5, QByteArray firstPartData);

 private:
  void onReadyRead();
  void onFinished();
  void onTimeout();
  void fail(const QString& text);

  QPointer<QNetworkReply> m_reply;
  QString m_requestId;
  QString m_filePath;
  QFile* m_file = nullptr;
  QCryptographicHash* m_md5 = nullptr;
  QTimer* m_timer = nullptr;
  QByteArray m_firstPart;
  bool m_done = false;
};
