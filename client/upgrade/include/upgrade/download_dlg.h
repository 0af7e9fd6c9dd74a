#pragma once
// DownloadDlg: fetches the installer of a new client version into
// "upgrade_files" (upgrade_files.h), shows the progress, checks the file
// against the digest of the upgrade answer and on success hands its path to
// its owner (signalDownloadResult(true, path)).
//
// Choices of this client (each mends a fault of the plain form):
//  - the installer's name is built from a safe form of the server's version
//    text, so it always lies directly in "upgrade_files";
//  - a transfer without data for 60 s fails ("time out"), so a stalled
//    download can be retried or given up (the dialog refuses to close while
//    a transfer runs);
//  - an answer that is not HTTP 2xx fails, and a file whose digest does not
//    match is deleted ("File corruption"); an empty expected digest never
//    matches;
//  - a transfer stops at the size the answer announced (without one, at
//    kMaxInstallerBytes): a longer one is deleted ("File corruption") before
//    it can fill the disk.
#include <QDialog>

#include "function/client_types.h"

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class NetworkReply;

class DownloadDlg : public QDialog {
  Q_OBJECT
 public:
  // The most an installer of unannounced size may take.
  static constexpr qint64 kMaxInstallerBytes = qint64(1) << 30;

  explicit DownloadDlg(QWidget* parent = nullptr);
  ~DownloadDlg() override;

  void startDownload(const TUpgradeInfo& upgradeInfo);
  void setUpgradeInfo(const TUpgradeInfo& upgradeInfo) { startDownload(upgradeInfo); }
  QString downloadFile() const { return m_downloadFile; }
  QString requestId() const { return m_requestId; }
  bool isBusy() const;
  // The inactivity time-out of a transfer (60000 ms); tests shorten it.
  static void setInactivityMs(int ms);

  QProgressBar* progressBar = nullptr;
  QLabel* errorHintLb = nullptr;
  QPushButton* retryBtn = nullptr;
  QPushButton* cancelBtn = nullptr;

 signals:
  void signalDownloadResult(bool bSuccess, QString downloadFile);

 public slots:
  void slotRetryDownloadClicked();
  void slotCancelDownloadClicked();
  void slotMyDownloadProgress(QString requestId, qlonglong bytesReceived, qlonglong totalBytes);
  void slotDownloadStatus(QString requestId, int ret, QString errorMsg, QString md5, QByteArray firstPartData);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void checkDownloadMd5(const QString& md5, NetworkReply* done);
  void setFailed(const QString& text, const QString& toolTip);

  bool m_firstShow = true;
  QString m_downloadFile;
  TUpgradeInfo m_upgradeInfo;
  QString m_requestId;
  NetworkReply* m_networkReply = nullptr;
  QNetworkAccessManager* m_networkManager = nullptr;
};
