#pragma once
// AddClientDevDlg: adds one device reached by address by hand (an IPC with
// the ZEL or the ONVIF protocol, or an NVR). OK checks the form, refuses an
// address the registry already holds, stores the database row, puts the
// device into its parent page's added-device table and posts the new record
// to the main window (EVENT_DEVICES_ADDED, which takes the array over).
// The password field masks its text and has a show button.
//
// Before it stores anything, OK checks that the device answers on its port
// (ReachabilityCheck, on the event loop: the window stays usable) with a busy
// bar and the check's text; Cancel then ends the check, not the dialog. A
// device that does not answer is added only when the user says so: the
// dialog says why and OK becomes "Add Anyway"; any edit of the form asks
// again.
#include "widgets/drop_shadow_widget.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QLineEditPassword;
class QProgressBar;
class QPushButton;
class ReachabilityCheck;

class AddClientDevDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit AddClientDevDlg(QWidget* parent = nullptr);
  ~AddClientDevDlg() override;

  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblDevName = nullptr;
  QLineEdit* m_DevNamelineEdit = nullptr;
  QLabel* m_lblIP = nullptr;
  QLineEdit* m_IPlineEdit = nullptr;
  QLabel* m_lblVideoPort = nullptr;
  QLineEdit* m_VideoPortlineEdit = nullptr;
  QLabel* m_lblDevType = nullptr;
  QComboBox* m_DevTypeCmbBox = nullptr;
  QLabel* m_lblProtocol = nullptr;
  QComboBox* m_ProtocolCmbBox = nullptr;
  QLabel* m_lblChannelType = nullptr;
  QComboBox* m_ChannelTypeCmbBox = nullptr;
  QLabel* m_lblGroup = nullptr;
  QComboBox* m_GroupCmbBox = nullptr;
  QLabel* m_lblUserName = nullptr;
  QLineEdit* m_UserNamelineEdit = nullptr;
  QLabel* m_lblPassword = nullptr;
  QLineEditPassword* m_PassWdlineEdit = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_OKBtn = nullptr;
  QPushButton* m_CancelBtn = nullptr;
  QProgressBar* m_checkProgress = nullptr;

  // The key of the device the dialog added (empty until then).
  QString addedKey() const { return m_addedKey; }
  bool isChecking() const;
  // True while the dialog waits for the user's word on a device that did not answer.
  bool awaitsAddAnyway() const { return m_addAnyway; }

  static int devKindFromTypeName(const char* typeName);
  static bool checkIPAddress(const QString& text);

 private slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();
  void onCbxChannelTypeCurrentIndexChanged(int index);
  void slotProtocolCmbBoxCurIndexChanged(int idx);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();
  void initControls();
  void loadGroups();
  int addNewDevice();
  // Checks the form; the address and port the device is reached on. False
  // (and the reason shown) when the form cannot be stored.
  bool checkForm(QString* host, int* port);
  void onCheckFinished(bool reachable, const QString& reason);
  void setChecking(bool checking);
  void formEdited();

  ReachabilityCheck* m_check = nullptr;
  bool m_addAnyway = false;

  QString m_addedKey;
};
