#pragma once
// LockScreenWidget: the modal lock of the client. It ends only when the typed
// password is one the signed-in user knows: the password of the cloud
// password login or of the local login in force, or (after a token-only
// sign-in) the password of the local account last used on this computer,
// checked by the database. Nothing else closes it: Return and the keypad's
// Enter check the typed password as OK does, other keys are swallowed (Escape
// does not reject it) and a window-system close (Alt+F4) is refused. A wrong password shakes the field and leaves
// what was typed in it. The dialog is dragged by any point of it.
#include "widgets/drop_shadow_widget.h"

class QLabel;
class QLineEdit;
class QPushButton;

class LockScreenWidget : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit LockScreenWidget(QWidget* parent = nullptr);

  // True when some password can unlock the lock (the main window offers
  // "Lock screen" only then).
  static bool canUnlock();
  // True when password unlocks. *unreadCode, when given, gets the database's
  // code when the stored account could not be read to check it (0 otherwise).
  static bool checkPassword(const QString& password, int* unreadCode = nullptr);
  // The shakes started by failed checks (for tests).
  int shakesStarted() const { return m_shakes; }
  // Why the last OK did not unlock (empty until one failed).
  QString message() const;

 public slots:
  void onBtnOkClicked();
  void onbtnCloseclicked();
  // Ends the lock only after a successful check.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void shake();

  QLabel* m_title = nullptr;
  QLabel* m_message = nullptr;
  QLineEdit* m_password = nullptr;
  QPushButton* m_btnOk = nullptr;
  QPushButton* m_btnClose = nullptr;
  bool m_unlocked = false;
  int m_shakes = 0;
};
