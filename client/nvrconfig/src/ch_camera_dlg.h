#pragma once
// ChannelCameraDlg: the camera login form the channel management's add and
// edit dialogs share: the title with its close button, the login fields
// (the address row only when asked for), the protocol with its port, the
// RTSP stream rows, the message line and OK / Cancel. Each dialog gives the
// captions in its own words (its translation context) and keeps its own
// checks and request. Each closes once the NVR took its binding; until
// then OK is disabled, and a binding the NVR did not take is told in the
// message line with the fields as typed.
#include "widgets/drop_shadow_widget.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ChannelCameraDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  // The captions of the form, translated by the dialog that shows it.
  struct Captions {
    QString title, address, user, password, protocol, port, mainPath, subPort, subPath, ok, cancel;
  };

  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblIPAddr = nullptr;            // null without the address row
  QLineEdit* m_IPAddrlineEdit = nullptr;    // null without the address row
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

  // The port a protocol's camera listens on by default (0 ZEL, 1 ONVIF,
  // 2 RTSP); empty for another number.
  static QString defaultPort(int protocol);

 protected:
  // name: the object name; size: the first size.
  ChannelCameraDlg(QWidget* parent, const char* name, QSize size, const Captions& captions, bool addressRow);
  void paintEvent(QPaintEvent* event) override;
  void setRtspRowsVisible(bool visible);
  // The RTSP rows filled with the usual stream port and paths.
  void fillRtspDefaults();
  // The RTSP protocol offered or not (the NVR's capability).
  void offerRtsp(bool supported);

  // The binding sent last waits for the NVR: OK is disabled until answered
  // (answered runs then, unless the wait was forgotten first).
  quint64 startWait();
  bool isWaitFor(quint64 wait) const { return wait == m_wait; }
  void endWait();
  // The binding awaiting its answer is no longer this dialog's to judge.
  void forgetWait();

 private:
  quint64 m_wait = 0;
};
