#pragma once
// AboutWidget: the client's about box. Shows the product name, the build tag
// and build time, and the state of the client version check: in its check
// view a "Version Detection" button that asks the client core for a check;
// in its upgrade view (a newer version is known) the release notes and a
// button that downloads the installer and hands over to it.
#include <QColor>
#include <QPixmap>

#include <functional>

#include "function/client_types.h"
#include "widgets/drop_shadow_widget.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class UpdateContentWt;

class AboutWidget : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit AboutWidget(QWidget* parent = nullptr);

  // The rim drawn around the box.
  static constexpr QRgb kFrameColor = 0xFF8C8C8C;

  void setUpgradeInfo(const TUpgradeInfo& upgradeInfo);

  // Runs the installer download for the upgrade button; tests replace it.
  using DownloadRunner = std::function<void(AboutWidget* owner, const TUpgradeInfo& info)>;
  static void setDownloadRunner(DownloadRunner runner);

  UpdateContentWt* notesView() const { return m_updateContentWt; }
  QLabel* redDot() const { return m_lblRedDot; }

  QVBoxLayout* verticalLayout = nullptr;
  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* lab_icon = nullptr;
  QLabel* lab_text = nullptr;
  QLabel* lab_version = nullptr;
  QLabel* lab_version_val = nullptr;
  QLabel* lab_build_time = nullptr;
  QLabel* lab_build_time_val = nullptr;
  QPushButton* upgradeBtn = nullptr;
  QLabel* hintLb = nullptr;

 signals:
  // Around the installer download: the offer being downloaded, which stays
  // the window's pending offer until the download has ended.
  void signalDownloadStarted(TUpgradeInfo upgradeInfo);
  void signalDownloadEnded();

 public slots:
  void onbtnCloseclicked();
  void slotUpgradeBtnClicked();
  void slotDownloadResult(bool bSuccess, const QString& downloadFile);
  void slotCheckUpgradeVersionResult(int code, const QString& msg, const TUpgradeInfo& upgradeVerInfo);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void updateVersionView();
  void initView();

  bool m_firstShow = true;
  TUpgradeInfo m_upgradeInfo;
  UpdateContentWt* m_updateContentWt = nullptr;
  QLabel* m_lblRedDot = nullptr;
  QPixmap m_titlePixmap;
};
