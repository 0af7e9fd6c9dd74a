#pragma once
// ChannelEditDevDlg: changes how the NVR reaches the camera bound to one of
// its channels (protocol, login, port, RTSP stream paths). The address is
// fixed and shown in the title. OK sends the channel command (3804) through
// the channel management window and, once the NVR took it, mirrors the new
// settings into the window's camera search list and closes (a change the
// NVR did not take is told, with the fields kept). OK sends nothing, and says
// so, when the channel no longer holds that camera in the window's list (or
// the window shows another NVR).
#include "ch_camera_dlg.h"
#include "nvrconfig/ch_records.h"

class MainChannelManageWidget;
struct ORV_DEV_INFO;

class ChannelEditDevDlg : public ChannelCameraDlg {
  Q_OBJECT
 public:
  explicit ChannelEditDevDlg(MainChannelManageWidget* parent);
  ~ChannelEditDevDlg() override;

  // Loads one channel's camera (row from 0); the caller shows the dialog.
  void setChannelDevice(const SearchDevInfo* device, ORV_DEV_INFO* nvr, int channelId);
  int channelId() const { return m_channelId; }
  const SearchDevInfo& deviceInfo() const { return m_deviceInfo; }

 public slots:
  // Ends the dialog as its close button does: the answer it waits for is no
  // longer taken.
  void onbtnCloseclicked();

 private slots:
  void onbtnOkClicked();
  void onbtnCancleClicked();
  void ProtocolCmbBoxValueChanged();

 private:
  static Captions captions();
  // The NVR's answer to the change the dialog waits for.
  void onEditAnswered(int result);

  ORV_DEV_INFO* m_nvrInfo = nullptr;
  SearchDevInfo m_deviceInfo{};
  MainChannelManageWidget* m_manageWidget;
  int m_channelId = 0;
};
