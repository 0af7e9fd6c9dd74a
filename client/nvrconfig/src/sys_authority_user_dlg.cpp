/*
 * Shows an account's rights as two groups of check boxes and sends the changed set to the NVR
 * through the user list page. A right is known only by its position: box i of a group is character
 * i of the record's text, '1' for on. The owner passes the record with setUserInfo and then calls
 * loadAuthority to set the boxes. OK works on a copy of the record, and the page's own record gets
 * the new rights only after the NVR has accepted them.
 */
#include "sys_authority_user_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "device/remote_cfg_request.h"
#include "sys_page_host.h"
#include "nvrconfig/nvr_page_guard.h"
#include "sys_user_setting.h"
#include "widgets/message_box.h"

namespace {
// The order is the meaning of the characters in LocalAuthority, so moving an entry would show and
// send a different right under its caption. The texts are marked for the dialog's translation
// context here and translated by tr in setupUi.
const char* const kLocalRights[9] = {
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "System Config"), QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Record Contrl"),
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Playback"),      QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Preview"),
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "PTZ Control"),   QT_TRANSLATE_NOOP("QAuthorityUserDlg", "File Manager"),
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Record Back"),   QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Shutdown"),
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Email Notify")};
// The remote order differs from the local one: Playback is position 5 here and 2 there, Shutdown 9
// here and 7 there. The two texts cannot be exchanged.
const char* const kRemoteRights[10] = {
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "System Config"), QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Record Contrl"),
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Voice Talk"),    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "RS422 Out"),
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Alarm Output"),  QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Playback"),
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Preview"),       QT_TRANSLATE_NOOP("QAuthorityUserDlg", "PTZContrl"),
    QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Update"),        QT_TRANSLATE_NOOP("QAuthorityUserDlg", "Shutdown")};
const int kColumnX[4] = {40, 150, 250, 350};

// With only Playback and Preview ticked, the nine local boxes give "001100000".
QByteArray rightsText(const QList<QCheckBox*>& boxes) {
  QByteArray s;
  for (QCheckBox* b : boxes) s += b->isChecked() ? '1' : '0';
  return s;
}

// Anything but '1' counts as off, and so does a position beyond the end of the text: nine
// characters for the ten remote boxes leave the tenth unticked.
void loadRights(const QList<QCheckBox*>& boxes, const QByteArray& text) {
  for (int i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(i < text.size() && text[i] == '1');
}
}  // namespace

QAuthorityUserDlg::QAuthorityUserDlg(QSysCnfUserSetting* parent) : DropShadowWidget(parent), m_pUserSetting(parent) {
  setupUi();
  m_btnClose->setGeometry(width() - 36, 0, 25, 25);
  m_btnClose->setText(QString());
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  m_btnClose->setToolTip(tr("Close"));
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onCloseBtnClicked()));
  connect(m_btnOK, SIGNAL(clicked()), this, SLOT(onOKBtnClicked()));
  // The page's guard enables OK only while the list has been read and no save is waiting, and also
  // marks the button during the wait.
  if (m_pUserSetting && m_pUserSetting->guard()) m_pUserSetting->guard()->addSaveControl(m_btnOK);
  m_pMsgBox = new QNvrWebMessageBox(this);
}

QAuthorityUserDlg::~QAuthorityUserDlg() = default;

void QAuthorityUserDlg::setupUi() {
  setObjectName(QStringLiteral("QAuthorityUserDlg"));
  resize(456, 286);
  m_labelLocalAuth = new QLabel(this);
  m_labelLocalAuth->setObjectName(QStringLiteral("m_labelLocalAuth"));
  m_labelLocalAuth->setGeometry(20, 40, 200, 16);
  m_labelLocalAuth->setText(tr("Local Authority"));
  // Boxes are appended in the order of the captions, which rightsText and loadRights rely on. The
  // bound must match the size of kLocalRights.
  for (int i = 0; i < 9; ++i) {
    auto* b = new QCheckBox(this);
    b->setObjectName(QStringLiteral("m_checkBoxLocal%1").arg(i + 1));
    const int col = i % 4;
    // Four boxes to a row, rows 20 pixels apart: i = 6 lands in column 2 of row 1, at x = 250 and
    // y = 80.
    b->setGeometry(kColumnX[col], 60 + 20 * (i / 4), col == 3 ? 100 : 105, 16);
    b->setText(tr(kLocalRights[i]));
    m_localCheckBoxes.append(b);
  }
  m_labelRemoteAuth = new QLabel(this);
  m_labelRemoteAuth->setObjectName(QStringLiteral("m_labelRemoteAuth"));
  m_labelRemoteAuth->setGeometry(20, 140, 200, 16);
  m_labelRemoteAuth->setText(tr("Remote Authority"));
  for (int i = 0; i < 10; ++i) {
    auto* b = new QCheckBox(this);
    b->setObjectName(QStringLiteral("m_checkBoxRemote%1").arg(i + 1));
    const int col = i % 4;
    b->setGeometry(kColumnX[col], 160 + 20 * (i / 4), col == 3 ? 100 : 105, 16);
    b->setText(tr(kRemoteRights[i]));
    m_remoteCheckBoxes.append(b);
  }
  m_btnOK = new QPushButton(this);
  m_btnOK->setObjectName(QStringLiteral("m_btnOK"));
  m_btnOK->setGeometry(350, 240, 75, 23);
  m_btnOK->setText(tr("OK"));
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setGeometry(420, 0, 25, 25);
  m_btnClose->setText(tr("X"));
  setWindowTitle(tr("QAuthorityUserDlg"));
}

// Unticks the boxes only; the account's record is not touched.
void QAuthorityUserDlg::clearAuthority() {
  for (QCheckBox* b : m_localCheckBoxes) b->setChecked(false);
  for (QCheckBox* b : m_remoteCheckBoxes) b->setChecked(false);
}

// Has to follow setUserInfo, which stores the record without updating the boxes. Without a record
// all boxes stay off.
void QAuthorityUserDlg::loadAuthority() {
  clearAuthority();
  if (!m_pUserInfo) return;
  loadRights(m_localCheckBoxes, userField(m_pUserInfo->LocalAuthority));
  loadRights(m_remoteCheckBoxes, userField(m_pUserInfo->RemoteAuthority));
}

// Returns whether the request was sent, not whether the NVR accepted it; that is known only in the
// callback.
bool QAuthorityUserDlg::sendAuthority(TNVR_UserInfo info) {
  NvrSysPageHost* host = m_pUserSetting->host();
  ORV_DEV_INFO* dev = host ? host->nvrDevice() : nullptr;
  // Not logged in to the NVR (never, or no longer): the user is told so.
  if (!dev || dev->loginHandle <= 0) {
    m_pMsgBox->setTitle(tr("Hint"));
    m_pMsgBox->setText(tr("Please Load Device First!"));
    m_pMsgBox->show();
    return false;
  }
  const QByteArray text = QSysCnfUserSetting::changeRequest(3, info);
  // The callback gets copies of the name and rights, not the record: the page may have replaced
  // its records before the answer arrives.
  const QByteArray name = userField(info.Username);
  const QByteArray local = userField(info.LocalAuthority);
  const QByteArray remote = userField(info.RemoteAuthority);
  // The page's record takes the new rights when the NVR has taken them.
  const bool sent = m_pUserSetting->sendChange(text, [this, name, local, remote](int result) {
    // The dialog stays open with its ticks, and the record keeps the old rights.
    if (result != 0) {
      m_pMsgBox->setTitle(tr("Hint"));
      m_pMsgBox->setText(NvrPageGuard::failureText(tr("Authority change failure!"), result));
      m_pMsgBox->show();
      return;
    }
    // The account is looked up again by name in the list as it is now. If it is no longer there
    // nothing is written, and the dialog still closes.
    for (const auto& u : m_pUserSetting->userList())
      if (userField(u->Username) == name) {
        setUserField(u->LocalAuthority, local);
        setUserField(u->RemoteAuthority, remote);
        break;
      }
    hide();
  });
  if (!sent) {
    m_pMsgBox->setTitle(tr("Hint"));
    m_pMsgBox->setText(tr("Authority change failure!"));
    m_pMsgBox->show();
  }
  return sent;
}

void QAuthorityUserDlg::onOKBtnClicked() {
  if (!m_pUserInfo) return;
  const QByteArray local = rightsText(m_localCheckBoxes);
  const QByteArray remote = rightsText(m_remoteCheckBoxes);
  // The ticks go into a copy, so a refused change leaves the page's record as it was. The copy
  // carries the account's other fields into the request unchanged.
  TNVR_UserInfo copy = *m_pUserInfo;
  setUserField(copy.LocalAuthority, local);
  setUserField(copy.RemoteAuthority, remote);
  sendAuthority(copy);
}

// Drops ticks that were not sent; loadAuthority restores them from the record at the next opening.
void QAuthorityUserDlg::onCloseBtnClicked() {
  clearAuthority();
  hide();
}

void QAuthorityUserDlg::paintEvent(QPaintEvent* event) {
  // The base class paints first, so the 27-pixel title band covers its background. If the image
  // cannot be loaded the band is left out.
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QPixmap band(g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/drop_title.png"));
  if (!band.isNull()) painter.drawPixmap(QRect(0, 0, width(), 27), band);
}
