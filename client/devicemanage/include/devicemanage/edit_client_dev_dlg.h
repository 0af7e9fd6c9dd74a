#pragma once
// EditClientDevDlg: changes one device of the client's local list (name,
// address, protocol, port, group, user, password). The caller hands it a
// working copy of the registry's record (setDevInfo); OK checks the input,
// refuses an address another local device uses, rewrites the database row
// and, when the database took it, writes the values back into the copy (a
// changed address goes to the copy's addressChanged/newAddress, its key
// stays). The password field masks its text and has a show button.
#include "widgets/drop_shadow_widget.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QLineEditPassword;
class QPushButton;
struct ORV_DEV_INFO;

// The dialog's form: the widget tree the dialog builds into itself first.
struct Ui_EditClientDevDlg {
  class QVBoxLayout* verticalLayout_2 = nullptr;
  class QHBoxLayout* horizontalLayout = nullptr;
  QLabel* m_lblTextTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  class QVBoxLayout* verticalLayout = nullptr;
  QGridLayout* gridLayout = nullptr;
  QLabel* m_lblDevName = nullptr;
  QLineEdit* m_DevNamelineEdit = nullptr;
  QLabel* m_lblIP = nullptr;
  QLineEdit* m_IPlineEdit = nullptr;
  QLabel* m_lblProtocol = nullptr;
  QComboBox* m_ProtocolCmbBox = nullptr;
  QLabel* m_lblVideoPort = nullptr;
  QLineEdit* m_VideoPortlineEdit = nullptr;
  QLabel* m_lblGroup = nullptr;
  QComboBox* m_GroupCmbBox = nullptr;
  QLabel* m_lblUserName = nullptr;
  QLineEdit* m_UserNamelineEdit = nullptr;
  QLabel* m_lblPassword = nullptr;
  QLineEditPassword* m_PassWdlineEdit = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  class QHBoxLayout* horizontalLayout_2 = nullptr;
  QPushButton* m_OKBtn = nullptr;
  QPushButton* m_CancelBtn = nullptr;

  void setupUi(QDialog* dlg);
  void retranslateUi(QDialog* dlg);
};

class EditClientDevDlg : public DropShadowWidget, public Ui_EditClientDevDlg {
  Q_OBJECT
 public:
  explicit EditClientDevDlg(QWidget* parent = nullptr);
  ~EditClientDevDlg() override;

  void setDevInfo(ORV_DEV_INFO* record);
  void setDevice(ORV_DEV_INFO* record) { setDevInfo(record); }

 private slots:
  void onbtnCloseclicked();
  void onbtnOkClicked();
  void onbtnCancleClicked();
  void slotProtocolCmbBoxCurIndexChanged(int idx);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void loadGroups();
  ORV_DEV_INFO* m_dev = nullptr;
};
