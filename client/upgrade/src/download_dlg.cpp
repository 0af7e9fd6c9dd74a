/*
 * Downloads one installer behind a progress bar and reports its path, or a failure, by
 * signalDownloadResult. startDownload fixes the offer and the target path, and
 * slotRetryDownloadClicked, also used for the first try, builds a fresh NetworkReply for each
 * attempt. That reply sends progress and one final status; slotDownloadStatus then either ends in
 * setFailed, which offers retry and cancel, or lets checkDownloadMd5 compare the file and publish
 * it under its real name. Whether retryBtn is hidden doubles as the busy state that blocks
 * closing.
 */
#include "upgrade/download_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

#include "core/log_categories.h"
#include "upgrade/first_show.h"
#include "upgrade/network_reply.h"
#include "upgrade/upgrade_files.h"

namespace {
std::atomic<int> g_inactivityMs{60000};
}

// Affects the next attempt only, since the value is read when a NetworkReply is made; zero or less
// brings back 60000 ms, one minute.
void DownloadDlg::setInactivityMs(int ms) { g_inactivityMs = ms > 0 ? ms : 60000; }

DownloadDlg::DownloadDlg(QWidget* parent) : QDialog(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("DownloadDlg"));
  resize(371, 202);
  auto* v = new QVBoxLayout(this);
  v->setObjectName(QStringLiteral("verticalLayout"));
  v->setSpacing(6);
  v->setContentsMargins(11, 11, 11, 11);
  v->addItem(new QSpacerItem(20, 68, QSizePolicy::Minimum, QSizePolicy::Expanding));
  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  progressBar->setValue(24);
  v->addWidget(progressBar);
  v->addItem(new QSpacerItem(20, 68, QSizePolicy::Minimum, QSizePolicy::Expanding));
  errorHintLb = new QLabel(this);
  errorHintLb->setObjectName(QStringLiteral("errorHintLb"));
  v->addWidget(errorHintLb);
  auto* h = new QHBoxLayout();
  h->setObjectName(QStringLiteral("horizontalLayout"));
  h->setSpacing(6);
  h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  retryBtn = new QPushButton(tr("retry"), this);
  retryBtn->setObjectName(QStringLiteral("retryBtn"));
  cancelBtn = new QPushButton(tr("cancel"), this);
  cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
  h->addWidget(retryBtn);
  h->addWidget(cancelBtn);
  v->addLayout(h);

  retryBtn->hide();
  cancelBtn->hide();
  errorHintLb->clear();
  setWindowTitle(tr("File Download"));
  QPalette p = errorHintLb->palette();
  p.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red));
  errorHintLb->setPalette(p);
  errorHintLb->setWordWrap(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowCloseButtonHint);
  connect(retryBtn, &QPushButton::clicked, this, &DownloadDlg::slotRetryDownloadClicked);
  connect(cancelBtn, &QPushButton::clicked, this, &DownloadDlg::slotCancelDownloadClicked);
  m_requestId = QUuid::createUuid().toString();
  m_networkManager = new QNetworkAccessManager();
}

// The reply goes first: its destructor stops the transfer and drops the partial file while the
// manager that runs it still exists.
DownloadDlg::~DownloadDlg() {
  delete m_networkReply;
  m_networkReply = nullptr;
  m_networkManager->deleteLater();
}

// isHidden tells whether the button itself was hidden, not whether the dialog is on screen, so
// this also holds before the first show.
bool DownloadDlg::isBusy() const { return retryBtn->isHidden(); }

void DownloadDlg::startDownload(const TUpgradeInfo& upgradeInfo) {
  m_upgradeInfo = upgradeInfo;
  m_downloadFile = installerPath(upgradeInfo);
  QDir().mkpath(upgradeFilesDir());
  slotRetryDownloadClicked();
}

void DownloadDlg::slotRetryDownloadClicked() {
  retryBtn->hide();
  cancelBtn->hide();
  errorHintLb->clear();
  progressBar->setValue(0);
  // A reply still at work is stopped and its partial file dropped before the next attempt starts.
  delete m_networkReply;
  m_networkReply = nullptr;
  QNetworkRequest request(QUrl(m_upgradeInfo.downloadUrl, QUrl::TolerantMode));
  QNetworkReply* reply = m_networkManager->get(request);
  m_networkReply = new NetworkReply(reply, m_requestId, 60, m_downloadFile);
  m_networkReply->setInactivityMs(g_inactivityMs.load());
  // No more than the answer announced (the file must have exactly that
  // size), and with no size announced no more than any installer needs.
  const double announced = m_upgradeInfo.fileSize;
  // A size announced as 52000000 becomes the limit 52000000; the cap of 9.0e15 keeps a huge double
  // inside the range of qint64, where the cast is defined.
  m_networkReply->setSizeLimit(announced > 0 ? static_cast<qint64>(std::min(announced, 9.0e15)) : kMaxInstallerBytes);
  connect(m_networkReply, &NetworkReply::signalDownloadStatus, this, &DownloadDlg::slotDownloadStatus);
  connect(m_networkReply, &NetworkReply::signalDownloadProgress, this, &DownloadDlg::slotMyDownloadProgress);
}

void DownloadDlg::slotCancelDownloadClicked() {
  accept();
  emit signalDownloadResult(false, QString());
}

void DownloadDlg::slotMyDownloadProgress(QString requestId, qlonglong bytesReceived, qlonglong totalBytes) {
  if (requestId != m_requestId) return;
  // NetworkReply passes 0 when the server sent no length; the bar then stays where it is.
  // Otherwise 13000000 of 52000000 bytes gives 25.
  if (totalBytes <= 0) return;
  const int value = static_cast<int>(static_cast<double>(bytesReceived) * 100.0 / static_cast<double>(totalBytes));
  progressBar->setValue(value);
}

void DownloadDlg::setFailed(const QString& text, const QString& toolTip) {
  retryBtn->show();
  cancelBtn->show();
  errorHintLb->setText(text);
  errorHintLb->setToolTip(toolTip);
}

void DownloadDlg::slotDownloadStatus(QString requestId, int ret, QString errorMsg, QString md5, QByteArray) {
  if (requestId != m_requestId) return;
  NetworkReply* done = m_networkReply;
  // Cleared at once, so that neither a retry nor the destructor can delete the reply while its
  // signal is still being handled.
  m_networkReply = nullptr;
  // A failed transfer never reaches the installer's name: what it wrote goes
  // with its reply.
  if (ret == NetworkReply::kTooLarge) {
    // Longer than announced: never the installer of this offer.
    setFailed(tr("File corruption"), tr("File corruption"));
  } else if (ret == NetworkReply::kFileError) {
    // The disk, not the network: the text names the file.
    setFailed(errorMsg, errorMsg);
  } else if (ret != 0) {
    setFailed(tr("Download failed, Please check network"), errorMsg);
  } else {
    checkDownloadMd5(md5, done);
  }
  // deleteLater and not delete: this slot runs inside a signal of that very object.
  if (done) done->deleteLater();
}

void DownloadDlg::checkDownloadMd5(const QString& md5, NetworkReply* done) {
  const qint64 size = done ? done->received() : -1;
  const bool sizeOk = m_upgradeInfo.fileSize <= 0 || static_cast<double>(size) == m_upgradeInfo.fileSize;
  // An offer without a digest always fails here. Case is ignored because toHex gives small letters
  // and the offer may use capitals; the size counts only when the offer names one above 0.
  if (!done || m_upgradeInfo.fileMd5.isEmpty() || md5.compare(m_upgradeInfo.fileMd5, Qt::CaseInsensitive) != 0 ||
      !sizeOk) {
    // A file that failed its check never takes the installer's name: it goes
    // with its reply.
    setFailed(tr("File corruption"), tr("File corruption"));
    return;
  }
  QString why;
  if (!done->publish(&why)) {
    qCWarning(lcUpgrade, "the installer %s cannot take its name: %s", qPrintable(m_downloadFile), qPrintable(why));
    const QString text = QCoreApplication::translate("NetworkReply", "File creation failure:%1").arg(m_downloadFile);
    setFailed(text, text);
    return;
  }
  errorHintLb->setText(downloadedInstallerRunsHere(m_downloadFile) ? tr("Starting installation program, please wait...")
                                                                    : tr("Download complete"));
  // Lets the label repaint before the receiver of the signal, which may close the client, takes
  // over.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  emit signalDownloadResult(true, m_downloadFile);
  accept();
}

void DownloadDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (isBusy()) {
      event->ignore();
      return;
    }
    emit signalDownloadResult(false, QString());
    return;
  }
  QDialog::keyPressEvent(event);
}

// A close request is refused until setFailed has shown the buttons; success ends the dialog by
// accept() instead.
void DownloadDlg::closeEvent(QCloseEvent* event) {
  if (isBusy()) {
    event->ignore();
    return;
  }
  emit signalDownloadResult(false, QString());
  event->accept();
}

void DownloadDlg::showEvent(QShowEvent* event) {
  if (m_firstShow) {
    m_firstShow = false;
    // A fifth of the screen each way, so 384 by 216 on a screen of 1920 by 1080.
    placeOnFirstShow(this, [](const QRect& s) { return QSize(s.width() / 5, s.height() / 5); });
  }
  QDialog::showEvent(event);
}
