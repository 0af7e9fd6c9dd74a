#pragma once
// UpgradeDlg: the upgrade prompt. Shows the new version and its notes and
// offers "Ignore this version and do not remind again" (signal ignore),
// "Cancel" (signal cancel: later) and "Upgrade now" (the installer download;
// on success the client is asked to close and start the installer). A forced
// upgrade offers only "Upgrade now": Escape and closing the window do nothing.
#include <QDialog>
#include <QPoint>

#include <functional>

#include "function/client_types.h"

class QLabel;
class QPushButton;
class UpdateContentWt;

class UpgradeDlg : public QDialog {
  Q_OBJECT
 public:
  explicit UpgradeDlg(QWidget* parent = nullptr);

  void setUpgradeInfo(const TUpgradeInfo& info);
  const TUpgradeInfo& upgradeInfo() const { return m_info; }

  // Runs the installer download for "Upgrade now"; tests replace it (the
  // result is what the download dialog reported).
  using DownloadRunner = std::function<void(UpgradeDlg* owner, const TUpgradeInfo& info)>;
  static void setDownloadRunner(DownloadRunner runner);

  QLabel* iconLb = nullptr;
  QLabel* titleLb = nullptr;
  QPushButton* btnClose = nullptr;
  QLabel* versionLb = nullptr;
  UpdateContentWt* widget = nullptr;
  QLabel* ignoreLb = nullptr;
  QPushButton* cancleBtn = nullptr;
  QPushButton* upgradeNowBtn = nullptr;

 signals:
  void signalIgnoreBtnBtnClicked(TUpgradeInfo upgradeInfo);
  void signalCancleBtnBtnClicked(TUpgradeInfo upgradeInfo);
  // Around the installer download of "Upgrade now": the offer being
  // downloaded, which stays the pending one until the download has ended.
  void signalDownloadStarted(TUpgradeInfo upgradeInfo);
  void signalDownloadEnded();

 public slots:
  void slotUpgradeNowBtnClicked();
  void slotCancleBtnBtnClicked();
  void slotDownloadResult(bool bSuccess, QString downloadFile);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool m_firstShow = true;
  TUpgradeInfo m_info;
  bool m_dragging = false;
  QPoint m_dragStart;
};
