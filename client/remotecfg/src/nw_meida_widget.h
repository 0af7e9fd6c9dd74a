#pragma once
// NW_Meida_Widget: the "MediaStream Setup" page. It shows how the device
// offers its streams (GET 600: MediaStreamConfig/StreamAccess): stream
// authentication, the media (RTSP) port, RTP over RTSP, the PTZ and web
// ports and, where offered, the RTP packet size; Save and Default write them
// with SET 620, after which the dialog restarts the device's network.
#include <QString>

#include <memory>
#include <string>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class PushButton;
struct DeviceCapability;

class NW_Meida_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  NW_Meida_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~NW_Meida_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  int setDeviceInfo(DeviceCapability* cap) override;
  void onRefreshUI() override;

  void setAccessFieldsEnabled(bool on);

  QComboBox* authBox() const { return m_cbxAuth; }
  QLineEdit* mediaPortEdit() const { return m_lineEditMediaPort; }
  QComboBox* protocolBox() const { return m_cbxProtocol; }
  QLineEdit* ptzPortEdit() const { return m_lineEditPtzPort; }
  QLineEdit* webPortEdit() const { return m_lineEditWebPort; }
  QLineEdit* rtpSizeEdit() const { return m_lineEditRtpSize; }
  PushButton* defaultButton() const { return m_btnDefault; }
  PushButton* saveButton() const { return m_btnSave; }
  QGridLayout* grid() const { return m_gridLayout; }

 public slots:
  void onSaveBtnClicked();
  void onDefaultParameterBtnClicked();
  void onClickedComboBoxChangeAuth(int index);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  bool hasRtpRow() const;

  std::string m_auth, m_videoPort, m_rtpOverRtsp, m_ptzPort, m_webPort, m_rtpSize;
  std::unique_ptr<DeviceCapability> m_capability;
  bool m_built = false;

  QComboBox* m_cbxAuth = nullptr;
  QLineEdit* m_lineEditMediaPort = nullptr;
  QComboBox* m_cbxProtocol = nullptr;
  QLineEdit* m_lineEditPtzPort = nullptr;
  QLineEdit* m_lineEditWebPort = nullptr;
  QLineEdit* m_lineEditRtpSize = nullptr;
  QGridLayout* m_gridLayout = nullptr;
  PushButton* m_btnDefault = nullptr;
  PushButton* m_btnSave = nullptr;
};
