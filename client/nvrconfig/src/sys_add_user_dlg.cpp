/*
 * Lets the user enter or change one NVR account and carries the input to the NVR through the user
 * list page. For an edit the owner fills the dialog with setUserInfo and then calls setMode, which
 * reads what setUserInfo stored. OK checks the fields, builds a fresh TNVR_UserInfo from them and
 * hands it to sendUserInfo, which turns it into a request and gives it to the page's sendChange.
 * The page's list changes only in the callback of that request, when the result is 0. The mode
 * decides throughout: 1 adds an account, and OK treats every other value as an edit.
 */
#include "sys_add_user_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QValidator>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "device/remote_cfg_request.h"
#include "nvrconfig/nvr_page_guard.h"
#include "sys_user_setting.h"
#include "widgets/message_box.h"

namespace {

// Accepts any text in which no UTF-16 unit lies in U+04BB..U+FFFD: the
// scripts an NVR's on-screen keyboard offers, and no ideographs, kana,
// Hangul or characters beyond the basic plane (their surrogates lie there).
class NvrNameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Invalid makes the line edit refuse a typed or pasted change, while text set by the program is
  // not checked. For example U+00E9 passes and U+4E2D is refused. The empty text is acceptable
  // here, so the OK handler has to test for it.
  State validate(QString& input, int&) const override {
    for (const QChar c : input)
      if (c.unicode() >= 0x04BB && c.unicode() <= 0xFFFD) return Invalid;
    return Acceptable;
  }
};

}  // namespace

// The mode is only stored here; the name and status fields are enabled or locked by setMode alone.
// The widgets must exist before anything else in the body runs, hence setupUi comes first.
QAddUserDlg::QAddUserDlg(QSysCnfUserSetting* parent, int mode)
    : DropShadowWidget(parent), m_pUserSetting(parent), m_mode(mode) {
  setupUi();
  // Each character stands for one right and '0' is off, so a new account starts without rights. An
  // edit sends the rights read from its record instead.
  m_localAuthority = QStringLiteral("000000000");
  m_remoteAuthority = QStringLiteral("000000000");
  m_loginStat = QStringLiteral("2");

  m_btnClose->setText(QString());
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  m_btnClose->setToolTip(tr("Close"));
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onCancelBtnClicked()));

  m_lineEditUserName->setValidator(new NvrNameValidator(m_lineEditUserName));
  m_lineEditEmail->setValidator(new NvrNameValidator(m_lineEditEmail));
  const QRegularExpression passwordChars(QStringLiteral("[a-zA-Z0-9]+$"));
  m_lineEditPassword->setValidator(new QRegularExpressionValidator(passwordChars, m_lineEditPassword));
  m_lineEditPswConfim->setValidator(new QRegularExpressionValidator(passwordChars, m_lineEditPswConfim));
  // These limits count UTF-16 units, while the record's fields count UTF-8 bytes. Fifteen two-byte
  // letters take 30 of a field's 31 bytes, but 31 of them in the e-mail would take 62, so the OK
  // handler must still check what setUserField returns.
  m_lineEditUserName->setMaxLength(15);
  m_lineEditPassword->setMaxLength(16);
  m_lineEditPswConfim->setMaxLength(16);
  m_lineEditEmail->setMaxLength(31);
  m_lineEditPassword->setEchoMode(QLineEdit::Password);
  m_lineEditPswConfim->setEchoMode(QLineEdit::Password);

  // The item order is the status value: index 0 is sent as "0" and index 1 as "1", and setUserInfo
  // uses the number it reads as the index.
  m_cbxUsable->addItem(tr("Disable"));
  m_cbxUsable->addItem(tr("Enable"));
  m_cbxUsable->setCurrentIndex(1);

  m_pMsgBox = new QNvrWebMessageBox(this);

  connect(m_btnOK, SIGNAL(clicked()), this, SLOT(onOKBtnClicked()));
  connect(m_btnCancel, SIGNAL(clicked()), this, SLOT(onCancelBtnClicked()));
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  // Placed only now because setupUi may have widened the dialog for long captions; the button
  // keeps its distance from the final right edge.
  m_btnClose->setGeometry(width() - 36, 0, 25, 25);
  // OK only while the page holds the NVR's list and no change waits.
  if (m_pUserSetting && m_pUserSetting->guard()) m_pUserSetting->guard()->addSaveControl(m_btnOK);
}

QAddUserDlg::~QAddUserDlg() = default;

void QAddUserDlg::setupUi() {
  setObjectName(QStringLiteral("QAddUserDlg"));
  resize(372, 274);
  // The helpers call tr on a variable, which the translation tools cannot extract, so each caption
  // passed in has to be marked with QT_TR_NOOP. A null text gives an empty label.
  auto label = [this](const char* name, const char* text, QRect g, bool field) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(g);
    l->setText(text ? tr(text) : QString());
    if (field) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto edit = [this](const char* name, QRect g) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(g);
    return e;
  };
  auto button = [this](const char* name, const char* text, QRect g) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(g);
    b->setText(tr(text));
    return b;
  };
  // Captions wide enough for their texts ("Confirm Password" did not fit
  // the form's 101 pixels), the fields beside them.
  m_labelUserName = label("m_labelUserName", QT_TR_NOOP("User Name"), QRect(8, 40, 130, 20), true);
  m_lineEditUserName = edit("m_lineEditUserName", QRect(146, 40, 190, 20));
  m_labelPassword = label("m_labelPassword", QT_TR_NOOP("Password"), QRect(8, 70, 130, 20), true);
  m_lineEditPassword = edit("m_lineEditPassword", QRect(146, 70, 190, 20));
  m_labelPswConfim = label("m_labelPswConfim", QT_TR_NOOP("Confirm Password"), QRect(8, 100, 130, 20), true);
  m_lineEditPswConfim = edit("m_lineEditPswConfim", QRect(146, 100, 190, 20));
  m_labelEmail = label("m_labelEmail", QT_TR_NOOP("Email"), QRect(8, 130, 130, 20), true);
  m_lineEditEmail = edit("m_lineEditEmail", QRect(146, 130, 190, 20));
  m_labelUsable = label("m_labelUsable", QT_TR_NOOP("Usable"), QRect(8, 165, 130, 22), true);
  m_cbxUsable = new QComboBox(this);
  m_cbxUsable->setObjectName(QStringLiteral("m_cbxUsable"));
  m_cbxUsable->setGeometry(146, 165, 190, 22);
  m_lblTextInfo = label("m_lblTextInfo", nullptr, QRect(10, 200, 352, 32), false);
  m_lblTextInfo->setWordWrap(true);
  m_btnOK = button("m_btnOK", QT_TR_NOOP("OK"), QRect(180, 240, 75, 23));
  m_btnCancel = button("m_btnCancel", QT_TR_NOOP("Cancel"), QRect(290, 240, 75, 23));
  m_btnClose = button("m_btnClose", QT_TR_NOOP("X"), QRect(340, 10, 25, 25));
  // The captions as wide as the widest of their texts, the fields beside
  // them; the dialog grows when a translation needs it.
  int caption = 0;
  // The 6 added pixels are slack beside the text. A widest caption of 160 pixels gives a column of
  // 166 and puts the fields at x = 8 + 166 + 8 = 182.
  for (QLabel* l : {m_labelUserName, m_labelPassword, m_labelPswConfim, m_labelEmail, m_labelUsable})
    caption = qMax(caption, l->fontMetrics().horizontalAdvance(l->text()) + 6);
  const int fieldX = 8 + caption + 8;
  for (QWidget* w : std::initializer_list<QWidget*>{m_labelUserName, m_labelPassword, m_labelPswConfim, m_labelEmail,
                                                    m_labelUsable})
    w->setGeometry(8, w->y(), caption, w->height());
  for (QWidget* w : std::initializer_list<QWidget*>{m_lineEditUserName, m_lineEditPassword, m_lineEditPswConfim,
                                                    m_lineEditEmail, m_cbxUsable})
    w->setGeometry(fieldX, w->y(), 190, w->height());
  // The dialog only grows. With fields at 182 it needs 182 + 190 + 24 = 396 pixels, more than 372,
  // so it widens and OK moves to 204 and Cancel to 314. The offsets 192, 82 and 20 keep the
  // right-hand distances of the 372-pixel layout; change them together with the geometry above.
  if (fieldX + 190 + 24 > width()) {
    resize(fieldX + 190 + 24, height());
    m_btnOK->move(width() - 192, m_btnOK->y());
    m_btnCancel->move(width() - 82, m_btnCancel->y());
    m_lblTextInfo->resize(width() - 20, m_lblTextInfo->height());
  }
  // Each call places its second widget right after its first, so the chain has to be built from
  // front to back.
  setTabOrder(m_lineEditUserName, m_lineEditPassword);
  setTabOrder(m_lineEditPassword, m_lineEditPswConfim);
  setTabOrder(m_lineEditPswConfim, m_lineEditEmail);
  setTabOrder(m_lineEditEmail, m_cbxUsable);
  setTabOrder(m_cbxUsable, m_btnOK);
  setTabOrder(m_btnOK, m_btnCancel);
  setTabOrder(m_btnCancel, m_btnClose);
  setWindowTitle(tr("QAddUserDlg"));
}

// Call this before setMode(3), which compares the name and device stored here. If either pointer
// is null nothing changes and the earlier input stays.
void QAddUserDlg::setUserInfo(const TNVR_UserInfo* info, ORV_DEV_INFO* device) {
  if (!device || !info) return;
  m_pDevice = device;
  m_lineEditUserName->setText(userFieldText(info->Username));
  m_lineEditPassword->setText(userFieldText(info->Password));
  m_lineEditPswConfim->setText(userFieldText(info->Password));
  m_lineEditEmail->setText(userFieldText(info->Email));
  bool ok = false;
  const int status = userFieldText(info->Status).toInt(&ok, 10);
  // A status that is not a number is shown as Disable.
  m_cbxUsable->setCurrentIndex(ok ? status : 0);
  // Kept aside because the dialog has no widgets for these three; an edit needs them to leave the
  // rights and the page's login state unchanged.
  m_readLoginStat = userField(info->LoginStat);
  m_readLocalAuthority = userField(info->LocalAuthority);
  m_readRemoteAuthority = userField(info->RemoteAuthority);
  m_lblTextInfo->clear();
}

// In an edit the name is locked, since it is the key by which the record is found in the list. The
// status is locked too when the name equals the device's own user, so that users cannot disable
// the account they are logged in with. Values other than 1 and 3 leave both fields as they were.
void QAddUserDlg::setMode(int mode) {
  m_mode = mode;
  if (mode == 1) {
    m_lineEditUserName->setEnabled(true);
    m_cbxUsable->setEnabled(true);
  } else if (mode == 3) {
    m_lineEditUserName->setEnabled(false);
    const bool self = m_pDevice && m_lineEditUserName->text().toUtf8() == fieldBytes(m_pDevice->user);
    m_cbxUsable->setEnabled(!self);
  }
}

// Zero or a negative count is ignored and the previous limit stays, 16 at first.
void QAddUserDlg::setMaxUsers(int n) {
  if (n > 0) m_maxUserNum = n;
}

void QAddUserDlg::box(const QString& text) {
  m_pMsgBox->setTitle(tr("Hint"));
  m_pMsgBox->setText(text);
  m_pMsgBox->show();
}

// The tests run in order and a later one overwrites an earlier result: "abc" is first -1 for its
// length, then -2 for its single class. Characters outside the three ASCII classes count towards
// the length but not as a class.
int QAddUserDlg::checkPassword(const QString& password) {
  int result = password.size() < 8 ? -1 : 0;
  bool upper = false, lower = false, digit = false;
  for (const QChar c : password) {
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
      upper = true;
    else if (u >= 'a' && u <= 'z')
      lower = true;
    else if (u >= '0' && u <= '9')
      digit = true;
  }
  if (int(upper) + int(lower) + int(digit) < 2) result = -2;
  // Both values have eight characters of two classes and would pass the tests above, so they need
  // a test of their own.
  if (password == QLatin1String("K9081726") || password == QLatin1String("k9081726")) result = -3;
  if (result != 0)
    box(
        tr("The password length is 8-16 digits, and contains at least two of uppercase, lowercase, and numbers. "
           "It cannot be k9081726 or K9081726, which is similar to consecutive numbers."));
  return result;
}

bool QAddUserDlg::isValidEmail(const QByteArray& email) {
  if (email.isEmpty()) return true;
  const int at = email.indexOf('@');
  if (at <= 0) return false;
  const int dot = email.indexOf('.', at + 1);
  return dot >= 0 && dot != email.size() - 1;
}

// Stops at the first problem and sends nothing. The user limit and the password rule speak through
// the message box, the other checks through the message line.
void QAddUserDlg::onOKBtnClicked() {
  const QSysCnfUserSetting::UserList& users = m_pUserSetting->userList();
  // With the limit at 16 an add is refused once the list holds 15 accounts.
  if (m_mode == 1 && static_cast<int>(users.size()) >= m_maxUserNum - 1) {
    box(tr("Failed to create a new user, has been to the maximum number of users!"));
    return;
  }
  const QString name = m_lineEditUserName->text();
  if (name.isEmpty()) {
    m_lblTextInfo->setText(tr("The username cannot be empty"));
    return;
  }
  // Names are compared as UTF-8 bytes, the form the records hold.
  const QByteArray nameBytes = name.toUtf8();
  bool known = false;
  for (const auto& u : users)
    if (userField(u->Username) == nameBytes) {
      known = true;
      break;
    }
  if (m_mode == 1 && known) {
    m_lblTextInfo->setText(tr("Failed to create a new user, the user has been in existence!"));
    return;
  }
  // An edit needs its account in the page's current list; if the name is not there, nothing is
  // sent.
  if (m_mode != 1 && !known) {
    m_lblTextInfo->clear();
    return;
  }
  const QString password = m_lineEditPassword->text();
  const QString confirm = m_lineEditPswConfim->text();
  if (password.isEmpty() || confirm.isEmpty()) {
    m_lblTextInfo->setText(tr("The Password cannot be empty"));
    return;
  }
  if (checkPassword(password) != 0) return;
  if (password != confirm) {
    m_lblTextInfo->setText(tr("Two input password is not the same!"));
    return;
  }
  if (m_pDevice && password.toUtf8() == fieldBytes(m_pDevice->password)) {
    m_lblTextInfo->setText(tr("Current password is as default"));
    return;
  }
  TNVR_UserInfo info;
  clearUserInfo(info);
  const QByteArray email = m_lineEditEmail->text().toUtf8();
  // The fields hold 31 bytes: the form's limits keep a name and a password
  // within them, an address of non-ASCII letters can exceed them.
  if (!setUserField(info.Username, nameBytes) || !setUserField(info.Password, password.toUtf8())) {
    m_lblTextInfo->setText(tr("The username is too long"));
    return;
  }
  if (!isValidEmail(email)) {
    m_lblTextInfo->setText(tr("Please enter a legitimate Email address, ") + QStringLiteral("name@example.com"));
    return;
  }
  if (!setUserField(info.Email, email)) {
    m_lblTextInfo->setText(tr("The Email address is too long"));
    return;
  }
  setUserField(info.Status, m_cbxUsable->currentIndex() == 0 ? "0" : "1");
  setUserField(info.LoginStat, m_loginStat.toUtf8());
  if (m_mode == 1) {
    setUserField(info.LocalAuthority, m_localAuthority.toUtf8());
    setUserField(info.RemoteAuthority, m_remoteAuthority.toUtf8());
  } else {
    // An edit of the e-mail or password leaves the rights as they were.
    setUserField(info.LocalAuthority, m_readLocalAuthority);
    setUserField(info.RemoteAuthority, m_readRemoteAuthority);
  }
  sendUserInfo(info);
  m_lblTextInfo->clear();
}

bool QAddUserDlg::sendUserInfo(TNVR_UserInfo info) {
  // An NVR the client is not logged in to (never, or no longer: it went
  // offline while the dialog was open) takes nothing: the user is told so,
  // and the input stays for when it is back.
  if (!m_pDevice || m_pDevice->loginHandle <= 0) {
    box(tr("Please Login Device First!"));
    return false;
  }
  // Captured by value for the callback, since setMode may change m_mode before the answer arrives.
  const int mode = m_mode;
  const QString failure = mode == 1 ? tr("Add User Fail") : tr("Edit User Fail");
  // The page's record keeps the login state the NVR reported (it shows who
  // is logged in, which also guards the delete).
  TNVR_UserInfo kept = info;
  if (mode != 1) setUserField(kept.LoginStat, m_readLoginStat);
  const QByteArray text = QSysCnfUserSetting::changeRequest(mode == 1 ? 1 : 3, info);
  const bool sent = m_pUserSetting->sendChange(text, [this, mode, kept, failure](int result) {
    // On failure the dialog stays open with its input, so the user can try again. failureText adds
    // a second line when the NVR gave no answer.
    if (result != 0) {
      box(NvrPageGuard::failureText(failure, result));
      return;
    }
    if (mode == 1)
      m_pUserSetting->addUserInfo(kept);
    else
      m_pUserSetting->modifyUserInfo(kept);
    clearInput();
    hide();
  });
  if (!sent) box(failure);
  return sent;
}

// The dialog is hidden rather than destroyed, so without this the passwords and other input would
// still be there at its next opening.
void QAddUserDlg::clearInput() {
  m_lineEditUserName->clear();
  m_lineEditPassword->clear();
  m_lineEditPswConfim->clear();
  m_lineEditEmail->clear();
  m_cbxUsable->setCurrentIndex(0);
}

void QAddUserDlg::onCancelBtnClicked() {
  m_lblTextInfo->clear();
  clearInput();
  hide();
}

// The close button is connected to onCancelBtnClicked first, and slots run in the order of
// connection, so the input is already cleared when this runs.
void QAddUserDlg::onbtnCloseclicked() {
  m_lblTextInfo->clear();
  reject();
  close();
}

void QAddUserDlg::paintEvent(QPaintEvent* event) {
  // The base class paints first so that the title band lies on top of its background.
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QPixmap band(g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/drop_title.png"));
  if (!band.isNull()) painter.drawPixmap(QRect(0, 0, width(), 27), band);
}
