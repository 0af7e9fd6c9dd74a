#pragma once
// ChannelEditDevDlg: changes how the NVR reaches the camera bound to one of
// its channels (protocol, login, port, RTSP stream paths). The address is
// fixed and shown in the title. OK sends the channel command (3804) through
// the channel management window and, when that went out, mirrors the new
// settings into the window's camera search list.
#include "nvrconfig/ch_records.h"
#include "widgets/drop_shadow_widget.h"

class MainChannelManageWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ORV_DEV_INFO;

class ChannelEditDevDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit ChannelEditDevDlg(MainChannelManageWidget* parent);
  ~ChannelEditDevDlg() override;

  // Loads one channel's camera (row from 0); the caller shows the dialog.
  void setChannelDevice(const SearchDevInfo* device, ORV_DEV_INFO* nvr, int channelId);
  int channelId() const { return m_channelId; }
  const SearchDevInfo& deviceInfo() const { return m_deviceInfo; }

  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblUserName = nullptr;
  QLineEdit* m_UserNamelineEdit = nullptr;
  QLabel* m_lblPassWd = nullptr;
  QLineEdit* m_PassWdlineEdit = nullptr;
  QLabel* m_lblProtocol = nullptr;
  QComboBox* m_ProtocolCmbBox = nullptr;
  QLabel* m_lblPort = nullptr;
  QLineEdit* m_PortlineEdit = nullptr;
  QLabel* m_lblMainStreamPath = nullptr;
  QLineEdit* m_mainStreamPathEdit = nullptr;
  QLabel* m_lblSubStreamPort = nullptr;
  QLineEdit* m_subStreamPortEdit = nullptr;
  QLabel* m_lblSubStreamPath = nullptr;
  QLineEdit* m_subStreamPathEdit = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_OKBtn = nullptr;
  QPushButton* m_CancelBtn = nullptr;

 private slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();
  void ProtocolCmbBoxValueChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();
  void setRtspRowsVisible(bool visible);

  ORV_DEV_INFO* m_nvrInfo = nullptr;
  SearchDevInfo m_deviceInfo{};
  MainChannelManageWidget* m_manageWidget;
  int m_channelId = 0;
};
