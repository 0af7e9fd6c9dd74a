#pragma once
// QAuthorityUserDlg: the frameless dialog with an account's nine local and
// ten remote rights; OK sends the whole account with the new rights
// (UserConfig, SET 2530, OperationType 3) and writes them into the list
// page's record.
#include <QList>

#include <memory>

#include "sys_user_info.h"
#include "widgets/drop_shadow_widget.h"

class QCheckBox;
class QLabel;
class QNvrWebMessageBox;
class QPushButton;
class QSysCnfUserSetting;

class QAuthorityUserDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit QAuthorityUserDlg(QSysCnfUserSetting* parent);
  ~QAuthorityUserDlg() override;

  // The page's record of the account; the dialog shares it, so the record
  // stays valid while the dialog may read it even if the list drops it.
  void setUserInfo(std::shared_ptr<TNVR_UserInfo> info) { m_pUserInfo = std::move(info); }
  void loadAuthority();
  void clearAuthority();
  bool sendAuthority(TNVR_UserInfo info);

  const QList<QCheckBox*>& localBoxes() const { return m_localCheckBoxes; }
  const QList<QCheckBox*>& remoteBoxes() const { return m_remoteCheckBoxes; }
  QNvrWebMessageBox* messageBox() const { return m_pMsgBox; }

 private slots:
  void onCloseBtnClicked();
  void onOKBtnClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setupUi();

  QLabel* m_labelLocalAuth = nullptr;
  QLabel* m_labelRemoteAuth = nullptr;
  QPushButton* m_btnOK = nullptr;
  QPushButton* m_btnClose = nullptr;
  QSysCnfUserSetting* m_pUserSetting;
  std::shared_ptr<TNVR_UserInfo> m_pUserInfo;
  QList<QCheckBox*> m_localCheckBoxes;
  QList<QCheckBox*> m_remoteCheckBoxes;
  QNvrWebMessageBox* m_pMsgBox = nullptr;
};
