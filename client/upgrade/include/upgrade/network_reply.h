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
// error page is never reported as a complete installer. A transfer that
// would pass its size limit fails with kTooLarge before the bytes past it are
// written: a server cannot fill the disk with a stream that does not end.
// A file that could not be made, or whose bytes did not all reach the disk
// (its last ones wait in the file's buffer until it is flushed), fails with
// kFileError: a transfer is complete only once the file holds it.
//
// The answer is written to a new file of the file's folder (made where
// nothing is at its name, never through a link), which takes the file's name
// only when publish() is called; a reply destroyed before, or a transfer that
// failed, takes that new file away again. Something other than an earlier
// download at the file's name (a link, a folder, a file hard-linked from
// elsewhere) is never written over: the file then cannot be made.
#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <sys/stat.h>

#include "os/own_files.h"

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
  // The most bytes the transfer may bring (0: no limit).
  void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes > 0 ? bytes : 0; }
  // The bytes the transfer brought.
  qint64 received() const { return m_received; }
  // Gives the transferred file its name (after a complete transfer): an
  // earlier download at the name (a plain file of one name) is replaced,
  // anything else there stays and it is false (why says so).
  bool publish(QString* why);
  // The status of a transfer that passed its size limit.
  static constexpr int kTooLarge = -2;
  // The status of a file that could not be made or written whole (a full or
  // read-only disk); the error text names the file.
  static constexpr int kFileError = -3;

 signals:
  void signalDownloadProgress(QString requestId, qlonglong bytesReceived, qlonglong totalBytes);
  void signalDownloadStatus(QString requestId, int ret, QString errorMsg, QString md5, QByteArray firstPartData);

 private:
  void onReadyRead();
  void onFinished();
  void onTimeout();
  void fail(const QString& text, int ret = -1);
  // Makes the new file the answer goes into; false when it cannot be made.
  bool makeTemp();
  // Takes the new file away, unless it got its name.
  void dropTemp();

  QPointer<QNetworkReply> m_reply;
  QString m_requestId;
  QString m_filePath;
  QFile* m_file = nullptr;
  QCryptographicHash* m_md5 = nullptr;
  QTimer* m_timer = nullptr;
  QByteArray m_firstPart;
  os::ownfiles::Fd m_folder;  // the file's folder
  QString m_name;             // the file's name in it
  QString m_temp;             // the new file the answer goes into
  struct stat m_tempId {};
  bool m_tempMade = false;
  qint64 m_received = 0;
  qint64 m_sizeLimit = 0;
  bool m_done = false;
};
