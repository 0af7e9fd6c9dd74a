#pragma once
// QAddUserDlg: the frameless dialog that adds an account to an NVR or edits
// one (UserConfig, SET 2530, OperationType 1 or 3). It checks the input in a
// fixed order and reports the first problem on its message line or in its
// own message box. The NVR's answer decides: when it took the change the
// record goes to the user list page and the dialog closes; a refusal, or no
// answer, is shown in the dialog's box and the input stays.
#include <QString>

#include "sys_user_info.h"
#include "widgets/drop_shadow_widget.h"

struct ORV_DEV_INFO;
class QComboBox;
class QLabel;
class QLineEdit;
class QNvrWebMessageBox;
class QPushButton;
class QSysCnfUserSetting;

class QAddUserDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  QAddUserDlg(QSysCnfUserSetting* parent, int mode);
  ~QAddUserDlg() override;

  void setUserInfo(const TNVR_UserInfo* info, ORV_DEV_INFO* device);
  void setMode(int mode);
  void setMaxUsers(int n);

  int mode() const { return m_mode; }
  int maxUsers() const { return m_maxUserNum; }
  QNvrWebMessageBox* messageBox() const { return m_pMsgBox; }

  // The password rule: 0 accepts; -1 too short, -2 fewer than two classes,
  // -3 one of the refused values. A refusal shows its box.
  int checkPassword(const QString& password);
  // The e-mail rule (the empty text passes).
  static bool isValidEmail(const QByteArray& email);

 private slots:
  void onOKBtnClicked();
  void onCancelBtnClicked();
  void onbtnCloseclicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();
  bool sendUserInfo(TNVR_UserInfo info);
  void clearInput();
  void box(const QString& text);

  QString m_loginStat;
  QString m_localAuthority;
  QString m_remoteAuthority;
  // What the record being edited held: an edit changes the name, password,
  // e-mail and status the dialog shows, and keeps the account's rights and
  // login state as the NVR reported them.
  QByteArray m_readLoginStat;
  QByteArray m_readLocalAuthority;
  QByteArray m_readRemoteAuthority;
  QSysCnfUserSetting* m_pUserSetting;
  int m_mode;
  QNvrWebMessageBox* m_pMsgBox = nullptr;

  QLabel* m_labelUserName = nullptr;
  QLineEdit* m_lineEditUserName = nullptr;
  QLabel* m_labelPassword = nullptr;
  QLineEdit* m_lineEditPassword = nullptr;
  QLabel* m_labelPswConfim = nullptr;
  QLineEdit* m_lineEditPswConfim = nullptr;
  QLabel* m_labelEmail = nullptr;
  QLineEdit* m_lineEditEmail = nullptr;
  QLabel* m_labelUsable = nullptr;
  QComboBox* m_cbxUsable = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_btnOK = nullptr;
  QPushButton* m_btnCancel = nullptr;
  QPushButton* m_btnClose = nullptr;

  ORV_DEV_INFO* m_pDevice = nullptr;
  int m_maxUserNum = 16;
};
