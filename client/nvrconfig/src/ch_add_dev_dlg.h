#pragma once
// AddChannelDevDlg: binds one camera, typed in by hand (address, login,
// protocol, ports, RTSP stream paths), to a free channel of the NVR. It
// checks the fields, asks the channel management window whether the camera
// is bound already, and hands one ChannelDevInfo to the window, which sends
// it to the NVR (3804). It closes and resets itself once the NVR took the
// binding, which then shows in the window's channel table; a binding the
// NVR did not take is told with the fields kept.
#include "ch_camera_dlg.h"

class MainChannelManageWidget;

class AddChannelDevDlg : public ChannelCameraDlg {
  Q_OBJECT
 public:
  explicit AddChannelDevDlg(MainChannelManageWidget* owner);
  ~AddChannelDevDlg() override;

  // The channel (row from 0) for the next OK; "RTSP" offered only when supported.
  void setTargetChannel(int channelIndex, bool rtspAddSupported);
  int targetChannel() const { return m_targetChannel; }
  static bool isIPv4Address(const QString& text);

 public slots:
  // Ends the dialog as its close button does: the answer it waits for is no
  // longer taken, its fields are emptied.
  void onbtnCloseclicked();

 private slots:
  void ProtocolCmbBoxValueChanged();
  void onbtnOkClicked();
  void onbtnCancleClicked();

 private:
  static Captions captions();
  void resetFields();
  // The NVR's answer to the binding the dialog waits for.
  void onBindingAnswered(int result);

  MainChannelManageWidget* m_owner;
  int m_targetChannel = 0;
};
