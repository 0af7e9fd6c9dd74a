#pragma once
// ChannelModifyIPDlg: gives one camera found by the NVR's camera search a new
// address, mask and gateway (for an ONVIF camera also the login the NVR uses
// towards it). It checks the input and sends the change to the NVR itself
// (3809); the NVR's answer updates the channel management window's tables.
// It closes once the NVR confirmed the change; until then OK is disabled,
// and a change the NVR did not confirm is told with the typed values kept.
#include "nvrconfig/ch_records.h"
#include "widgets/drop_shadow_widget.h"

class MainChannelManageWidget;
class QLabel;
class QLineEdit;
class QPushButton;
struct ORV_DEV_INFO;

class ChannelModifyIPDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit ChannelModifyIPDlg(QWidget* parent);
  ~ChannelModifyIPDlg() override;

  // Fills the dialog for one found camera (a copy is kept); nothing for null arguments.
  void setIpcSearchInfo(const SearchDevInfo* entry, ORV_DEV_INFO* nvr);
  const SearchDevInfo& cameraInfo() const { return m_camera; }

  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblIPAddr = nullptr;
  QLineEdit* m_IPAddrlineEdit = nullptr;
  QLabel* m_lblNetmask = nullptr;
  QLineEdit* m_NetmasklineEdit = nullptr;
  QLabel* m_lblGateway = nullptr;
  QLineEdit* m_GatewaylineEdit = nullptr;
  QLabel* m_lblUserName = nullptr;
  QLineEdit* m_UserNamelineEdit = nullptr;
  QLabel* m_lblPassWd = nullptr;
  QLineEdit* m_PassWdlineEdit = nullptr;
  QPushButton* m_OKBtn = nullptr;
  QPushButton* m_CancelBtn = nullptr;
  QLabel* m_lblTextInfo = nullptr;

 public slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();
  void onChangeAnswered(const QString& failure, const QString& address, const QString& mask,
                        const QString& gateway);
  // The change awaiting its answer is no longer this dialog's to judge.
  void forgetChange();

  ORV_DEV_INFO* m_nvr = nullptr;
  SearchDevInfo m_camera{};
  MainChannelManageWidget* m_owner = nullptr;
  quint64 m_change = 0;  // the change sent last; its answer is judged here
};
