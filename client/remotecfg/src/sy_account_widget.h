#pragma once
// SY_Account_Widget: the "Account manage" page. It lists the device's user
// accounts (GET 203: UserConfig with one Account per user) and adds, deletes
// or modifies one by writing the whole list back (SET 223); the dialog asks
// for the list again after every 223 answer. "admin" cannot be deleted, and
// a modification of it keeps its group and leaves it enabled. A list that
// names a user twice is not read: the camera does not keep two accounts of
// one name, and the page's list, by name, would save one of them.
#include <QMap>
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QButtonGroup;
class QDomElement;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QModelIndex;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class PushButton;

class SY_Account_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  // One account as the device sends it (group and status words untranslated).
  struct Account {
    QString userName, password, group, status;
  };

  SY_Account_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~SY_Account_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(const QString& xml, int code) override;
  // Only a UserConfig list is the device's accounts.
  // A UserConfig list that names each user once.
  bool acceptsAnswer(const QString& xml, int code) const override;
  // True once a UserConfig list was read: Add, Edit and Delete send the
  // whole list, so none is sent without one.
  bool listRead() const { return m_listRead; }

  const QMap<QString, Account>& accounts() const { return m_accounts; }
  // The UserConfig text for a list of accounts, in the order given.
  static QString userConfigText(const QList<Account>& accounts);

  QTableView* table() const { return m_tableView; }
  QStandardItemModel* model() const { return m_model; }
  QRadioButton* addButton() const { return m_radioAdd; }
  QRadioButton* deleteButton() const { return m_radioDel; }
  QRadioButton* modifyButton() const { return m_radioEdit; }
  QLineEdit* userField() const { return m_lineEditUser; }
  QLineEdit* passwordField() const { return m_lineEditPassword; }
  QLineEdit* confirmField() const { return m_lineEditConfirm; }
  QComboBox* groupBox() const { return m_cbxGroup; }
  QComboBox* statusBox() const { return m_cbxStatus; }
  PushButton* saveButton() const { return m_btnSave; }

 public slots:
  void on_DevtableView_Clicked(const QModelIndex& index);
  void onRadioSyAddBtnClicked();
  void onRadioSyDelBtnClicked();
  void onRadioSyEditBtnClicked();
  void onSaveBtnClicked();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();
  void addUser();
  void deleteUser();
  void modifyUser();
  void refuse(const QString& text);
  int send(const QList<Account>& accounts);
  bool checkListRead();
  // Whether the Account elements under root name each user once.
  static bool namesAreUnique(const QDomElement& root);

  bool m_built = false;
  bool m_listRead = false;
  QMap<QString, Account> m_accounts;
  QGroupBox* m_grpAccount = nullptr;
  QTableView* m_tableView = nullptr;
  QStandardItemModel* m_model = nullptr;
  QButtonGroup* m_buttonGroup = nullptr;
  QRadioButton* m_radioAdd = nullptr;
  QRadioButton* m_radioDel = nullptr;
  QRadioButton* m_radioEdit = nullptr;
  QLineEdit* m_lineEditUser = nullptr;
  QLineEdit* m_lineEditPassword = nullptr;
  QLineEdit* m_lineEditConfirm = nullptr;
  QComboBox* m_cbxGroup = nullptr;
  QComboBox* m_cbxStatus = nullptr;
  PushButton* m_btnSave = nullptr;
};
