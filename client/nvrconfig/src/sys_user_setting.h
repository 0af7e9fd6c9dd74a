#pragma once
// QSysCnfUserSetting: the NVR user page. It lists the NVR's accounts (answer
// 2510) and adds, edits and deletes them (UserConfig, SET 2530) through its
// two dialogs; the rights button exists but stays hidden.
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "nvrconfig/nvr_page_guard.h"
#include "nvrconfig/nvr_config.h"
#include "sys_user_info.h"
#include "widgets/save_waiting.h"

class NvrSysPageHost;
class QAddUserDlg;
class QAuthorityUserDlg;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class QSysCnfUserSetting : public QWidget, public NvrConfigPage {
  Q_OBJECT
 public:
  using UserPtr = std::shared_ptr<TNVR_UserInfo>;
  using UserList = std::vector<UserPtr>;

  QSysCnfUserSetting(int pageNumber, QWidget* parent, NvrSysPageHost* host);
  ~QSysCnfUserSetting() override;

  // The answer to 2510 of the window's current NVR.
  void parseUserConfig(const char* xml);
  void setButtonsEnabled(bool enabled);
  void updateForDevice() {}
  int pageNumber() const { return m_pageNumber; }

  // After an add or edit in QAddUserDlg that the NVR took.
  void addUserInfo(TNVR_UserInfo info);
  void modifyUserInfo(TNVR_UserInfo info);

  // Sends one account change (SET 2530) to the window's NVR; false when it
  // did not leave. done runs once with the NVR's answer: 0 taken, negative
  // refused, kNvrNoAnswer or kNvrConnectionLost. The page's records change only
  // after the NVR took the change (the callers' done); the list is read again
  // after a change taken and after one not answered (it may have been made).
  bool sendChange(const QByteArray& text, std::function<void(int result)> done);
  // Whether the list was read whole from the window's NVR (only then are
  // accounts added, edited or deleted), and its guard (the dialogs' OK
  // buttons are among its save controls).
  bool listRead() const { return m_guard->isRead(); }
  NvrPageGuard* guard() const { return m_guard; }

  const UserList& userList() const { return m_userList; }
  int maxUserNum() const { return m_maxUserNum; }
  NvrSysPageHost* host() const { return m_host; }
  QAddUserDlg* addUserDialog() const { return m_pAddUserDlg; }
  QAuthorityUserDlg* authorityDialog() const { return m_pAuthorityUserDlg; }

  // The delete request of one account (SET 2530, OperationType 2).
  static QByteArray deleteRequest(const TNVR_UserInfo& info);
  // The add or modify request (OperationType 1 or 3) of one account.
  static QByteArray changeRequest(int operationType, const TNVR_UserInfo& info);

  // NvrConfigPage
  QWidget* pageWidget() override { return this; }
  void onNvrAnswer(int code, const char* xml) override {
    if (code == 2510) parseUserConfig(xml);
  }
  void resetForDevice() override;
  void updatePageLayout() override { updateForDevice(); }
  void afterPageRequests(ORV_DEV_INFO*, int) override { setButtonsEnabled(true); }
  NvrPageGuard* readGuard(int code) override { return code == 2510 ? m_guard : nullptr; }

 private slots:
  void onAddUserBtnClicked();
  void onDeleteUserBtnClicked();
  void onEditUserBtnClicked();
  void onSetAuthorityBtnClicked();
  void TableItemClicked(QTableWidgetItem* item);

 private:
  void setupUi();
  void refreshTable();
  bool deleteUser(const UserPtr& info);
  // The records that the selected row names; empty when there is none (the
  // message for no selection is shown by the caller's check).
  bool selectedMatches(UserList* matches);
  void hint(const QString& text);

  QGridLayout* gridLayout = nullptr;
  QTableWidget* m_TableWidget = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* m_btnAddUser = nullptr;
  QPushButton* m_btnDeleteUser = nullptr;
  QPushButton* m_btnEditUser = nullptr;
  QPushButton* m_btnSetAuthority = nullptr;

  int m_pageNumber;
  int m_maxUserNum = 16;
  UserList m_userList;
  QAddUserDlg* m_pAddUserDlg = nullptr;
  QAuthorityUserDlg* m_pAuthorityUserDlg = nullptr;
  NvrSysPageHost* m_host;
  NvrPageGuard* m_guard = nullptr;
  // A delete waiting for the NVR's answer, as the page shows it.
  SaveWaitingShow m_deleteWait;
};
