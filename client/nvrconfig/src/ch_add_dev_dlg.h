#pragma once
// AddChannelDevDlg: binds one camera, typed in by hand (address, login,
// protocol, ports, RTSP stream paths), to a free channel of the NVR. It
// checks the fields, asks the channel management window whether the camera
// is bound already, and hands one ChannelDevInfo to the window, which sends
// it to the NVR (3804). It closes and resets itself at once; the NVR's
// answer shows in the window's channel table.
#include "widgets/drop_shadow_widget.h"

class MainChannelManageWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class AddChannelDevDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit AddChannelDevDlg(MainChannelManageWidget* owner);
  ~AddChannelDevDlg() override;

  // The channel (row from 0) for the next OK; "RTSP" offered only when supported.
  void setTargetChannel(int channelIndex, bool rtspAddSupported);
  int targetChannel() const { return m_targetChannel; }
  static bool isIPv4Address(const QString& text);

  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblIPAddr = nullptr;
  QLineEdit* m_IPAddrlineEdit = nullptr;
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
  void ProtocolCmbBoxValueChanged();
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();
  void resetFields();
  void setRtspRowsVisible(bool visible);

  MainChannelManageWidget* m_owner;
  int m_targetChannel = 0;
};
