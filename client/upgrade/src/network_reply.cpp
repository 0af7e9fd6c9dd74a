/*
 * Carries one network transfer, optionally into a file, and reports it by progress signals and a
 * single final status. The constructor opens a temporary file beside the target; onReadyRead
 * writes each chunk and feeds the MD5 digest, and onFinished, onTimeout or a failed write ends the
 * transfer. m_done marks that end and makes later events do nothing. The target name is not
 * touched until the receiver, having checked the digest, calls publish; without that the temporary
 * file goes in the destructor at the latest.
 */
#include "upgrade/network_reply.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>

#include <unistd.h>

namespace ownfiles = os::ownfiles;

namespace {

// What is at the file's name may be replaced: nothing, or an earlier
// download (a plain file of one name). st gets what is there.
bool replaceable(int folder, const QString& name, struct stat* st, bool* present) {
  *present = ownfiles::statIn(folder, name, st);
  return !*present || (S_ISREG(st->st_mode) && st->st_nlink == 1);
}

}  // namespace

bool NetworkReply::makeTemp() {
  const QFileInfo info(m_filePath);
  int error = 0;
  m_folder = ownfiles::openFolder(info.absolutePath(), &error);
  m_name = info.fileName();
  if (!m_folder.ok()) return false;
  struct stat st {};
  bool present = false;
  if (!replaceable(m_folder.get(), m_name, &st, &present)) return false;
  ownfiles::NewFile made =
      ownfiles::createFree(m_folder.get(), ownfiles::numbered(QStringLiteral(".%1.part").arg(m_name)), 0644, 100);
  if (!made.fd.ok()) return false;
  m_temp = made.name;
  m_tempId = made.st;
  m_tempMade = true;
  const int fd = ::dup(made.fd.get());
  return fd >= 0 && m_file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

void NetworkReply::dropTemp() {
  if (m_file && m_file->isOpen()) m_file->close();
  if (!m_tempMade) return;
  // Cleared first, so a second call, as from the destructor after fail(), does nothing. Device and
  // inode noted at creation identify the file, not its name alone.
  m_tempMade = false;
  ownfiles::actOnOwnFile(m_folder.get(), m_temp, m_tempId.st_dev, m_tempId.st_ino);
}

bool NetworkReply::publish(QString* why) {
  // Passes only between a successful end and the first publish or drop: fail() has dropped the
  // file, and during the transfer m_done is still false.
  if (!m_tempMade || !m_done) {
    *why = QStringLiteral("no complete transfer");
    return false;
  }
  struct stat st {};
  bool present = false;
  if (!replaceable(m_folder.get(), m_name, &st, &present)) {
    *why = QStringLiteral("%1 is not an earlier download").arg(m_name);
    dropTemp();
    return false;
  }
  if (present) {
    const ownfiles::OwnAct gone = ownfiles::actOnOwnFile(m_folder.get(), m_name, st.st_dev, st.st_ino);
    if (gone.result != ownfiles::OwnAct::Done && gone.result != ownfiles::OwnAct::Absent) {
      *why = gone.why.isEmpty() ? QStringLiteral("%1 changed meanwhile").arg(m_name) : gone.why;
      dropTemp();
      return false;
    }
  }
  // Offers m_name for n = 1 and nothing for higher numbers, so the installer never ends up under a
  // numbered name.
  const auto onlyName = [this](int n) { return n == 1 ? m_name : QString(); };
  m_tempMade = false;  // published, or taken away by publishFree
  return !ownfiles::publishFree(m_folder.get(), m_temp, m_tempId, onlyName, why).isEmpty();
}

NetworkReply::NetworkReply(QNetworkReply* reply, const QString& requestId, int timeoutSeconds, const QString& filePath)
    : QObject(nullptr), m_reply(reply), m_requestId(requestId), m_filePath(filePath) {
  m_timer = new QTimer(this);
  m_timer->setSingleShot(true);
  connect(m_timer, &QTimer::timeout, this, &NetworkReply::onTimeout);
  bool fileOk = true;
  if (!filePath.isEmpty()) {
    m_file = new QFile;
    fileOk = makeTemp();
    m_md5 = new QCryptographicHash(QCryptographicHash::Md5);
  }
  if (!fileOk) {
    // Reported once, a little later, so the caller has connected its slots.
    if (m_reply) m_reply->abort();
    QTimer::singleShot(200, this, [this] {
      m_done = true;
      emit signalDownloadStatus(m_requestId, kFileError,
                                QCoreApplication::translate("NetworkReply", "File creation failure:%1").arg(m_filePath),
                                QString(), m_firstPart);
    });
    return;
  }
  if (m_reply) {
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkReply::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkReply::onFinished);
  }
  m_timer->start(timeoutSeconds > 0 ? timeoutSeconds * 1000 : 1000);
}

NetworkReply::~NetworkReply() {
  m_timer->stop();
  if (m_reply) {
    m_reply->disconnect(this);
    if (m_reply->isRunning()) m_reply->abort();
    m_reply->deleteLater();
  }
  dropTemp();
  delete m_file;
  delete m_md5;
}

void NetworkReply::setInactivityMs(int ms) {
  if (m_timer->isActive()) m_timer->start(ms);
  else m_timer->setInterval(ms);
}

void NetworkReply::onReadyRead() {
  if (m_done || !m_reply) return;
  // Each arrival of data starts the count anew, so the limit is on silence and not on the whole
  // transfer.
  m_timer->start();
  const QByteArray chunk = m_reply->readAll();
  if (chunk.isEmpty()) return;
  // Checked before writing: with a limit of 1000 and 900 received, a chunk of 150 stops the
  // transfer, one of 100 still passes.
  if (m_sizeLimit > 0 && m_received + chunk.size() > m_sizeLimit) {
    // Disconnected before abort(), because abort() emits finished and onFinished would report a
    // status of its own.
    m_reply->disconnect(this);
    m_reply->abort();
    // The receiver tells the user (the file is not the one announced).
    fail(QStringLiteral("more than %1 bytes").arg(m_sizeLimit), kTooLarge);
    return;
  }
  m_received += chunk.size();
  if (m_file) {
    if (m_file->write(chunk) != chunk.size()) {
      if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
      }
      fail(QCoreApplication::translate("NetworkReply", "File write failure:%1").arg(m_filePath), kFileError);
      return;
    }
  }
  if (m_md5) m_md5->addData(chunk);
  // Whole chunks are added while fewer than 1024 bytes are held, so it can end up longer: 1000
  // held plus 16384 gives 17384.
  if (m_firstPart.size() < 1024) m_firstPart.append(chunk);
  const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
  emit signalDownloadProgress(m_requestId, m_file ? m_file->size() : m_firstPart.size(),
                              length.isValid() ? length.toLongLong() : 0);
}

void NetworkReply::onFinished() {
  if (m_done || !m_reply) return;
  m_timer->stop();
  if (m_reply->error() != QNetworkReply::NoError) {
    fail(m_reply->errorString());
    return;
  }
  // A missing status attribute reads as 0 and is let through, as for schemes without HTTP codes; a
  // 302 that arrives here fails as HTTP 302.
  const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status != 0 && (status < 200 || status > 299)) {
    fail(QStringLiteral("HTTP %1").arg(status));
    return;
  }
  if (m_reply->bytesAvailable() > 0) onReadyRead();
  if (m_done) return;
  if (m_file) {
    // QFile buffers writes, so a full disk may show only at this flush; the size is then compared
    // with the bytes counted.
    const bool whole = m_file->flush() && m_file->size() == m_received;
    m_file->close();
    if (!whole || m_file->error() != QFileDevice::NoError) {
      fail(QCoreApplication::translate("NetworkReply", "File write failure:%1").arg(m_filePath), kFileError);
      return;
    }
  }
  const QString md5 = m_md5 ? QString::fromLatin1(m_md5->result().toHex()) : QString();
  m_done = true;
  emit signalDownloadStatus(m_requestId, 0, QString(), md5, m_firstPart);
}

void NetworkReply::onTimeout() {
  // Reading the rest in onFinished starts the timer again, so it can still fire after the end.
  if (m_done) return;
  if (m_reply) {
    m_reply->disconnect(this);
    m_reply->abort();
  }
  fail(QObject::tr("time out"));
}

void NetworkReply::fail(const QString& text, int ret) {
  m_timer->stop();
  // The file is gone and m_done is set before the receiver hears of the failure, so nothing it
  // triggers can report again.
  dropTemp();
  m_done = true;
  emit signalDownloadStatus(m_requestId, ret, text, QString(), m_firstPart);
}
