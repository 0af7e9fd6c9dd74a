#pragma once
// ChannelModifyAllIPDlg: takes a first address, a mask and a gateway for the
// cameras checked in the channel management window's search table. It checks
// them and hands them to the window, which numbers the cameras from the first
// address on and sends one batch change (3810).
#include "widgets/drop_shadow_widget.h"

class MainChannelManageWidget;
class QLabel;
class QLineEdit;
class QPushButton;
struct ORV_DEV_INFO;

class ChannelModifyAllIPDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit ChannelModifyAllIPDlg(QWidget* parent);
  ~ChannelModifyAllIPDlg() override;

  // Proposes the NVR's first three numbers followed by 11 and its LAN mask and gateway.
  void setDevice(ORV_DEV_INFO* nvr);

  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QPushButton* m_OKBtn = nullptr;
  QLineEdit* m_StartIPAddrlineEdit = nullptr;
  QLineEdit* m_GatewaylineEdit = nullptr;
  QLabel* m_lblStartIPAddr = nullptr;
  QPushButton* m_CancelBtn = nullptr;
  QLineEdit* m_NetmasklineEdit = nullptr;
  QLabel* m_lblNetmask = nullptr;
  QLabel* m_lblGateway = nullptr;
  QLabel* m_lblTextInfo = nullptr;

 public slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool checkIPAddress(const QString& text);
  void setupUi();

  ORV_DEV_INFO* m_device = nullptr;
  MainChannelManageWidget* m_owner = nullptr;
};
