#pragma once
// AddClientDevDlg: adds one device reached by address by hand (an IPC with
// the ZEL or the ONVIF protocol, or an NVR). OK checks the form, refuses an
// address the registry already holds, stores the database row, puts the
// device into its parent page's added-device table and posts the new record
// to the main window (EVENT_DEVICES_ADDED, which takes the array over).
// The password field masks its text and has a show button.
#include "widgets/drop_shadow_widget.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QLineEditPassword;
class QPushButton;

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

  // The key of the device the dialog added (empty until then).
  QString addedKey() const { return m_addedKey; }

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

  QString m_addedKey;
};
