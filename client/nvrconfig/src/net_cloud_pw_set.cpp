#include "net_cloud_pw_set.h"

#include "nvrconfig/nvr_page_guard.h"
#include "widgets/save_waiting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <tinyxml.h>

#include <cstdlib>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "device/remote_cfg_request.h"
#include "net_ethernet_setting.h"
#include "nvrconfig/nvr_config.h"
#include "widgets/message_box.h"

QEthernetCloudPwSet::QEthernetCloudPwSet(QSysCnfEthernetSetting* parent) : DropShadowWidget(parent), m_ethernetPage(parent) {
  setupUi();
  m_msgBox = new QNvrWebMessageBox(this);
  m_io.setSavesNeedRead(false);  // a new password needs nothing read
  m_io.setPresenter(this, NvrPageGuard::saveReasons());
  // While its save waits the page says so (its button disabled, "Saving…").
  m_io.onSaveWaiting = [this](bool waiting) { SaveWaitingShow::markButton(m_btnOK, waiting); };
  m_btnClose->setText(QString());
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, "mw_close.png", "mw_closeA.png", "mw_closeA.png", QString(), QString());
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onCloseBtnClicked()));
  m_labelTip->setText(QString());
  for (QLineEdit* e : {m_lineEditPassword, m_lineEditPasswordComfirm}) {
    e->setMaxLength(16);
    e->setEchoMode(QLineEdit::Password);
  }
  connect(m_btnOK, SIGNAL(clicked()), this, SLOT(onOKBtnClicked()));
  connect(m_btnCancel, SIGNAL(clicked()), this, SLOT(onCloseBtnClicked()));
}

QEthernetCloudPwSet::~QEthernetCloudPwSet() = default;

void QEthernetCloudPwSet::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QEthernetCloudPwSet"));
  resize(513, 249);
  setWindowTitle(tr("QEthernetCloudPwSet"));
  m_lineEditPassword = new QLineEdit(this);
  m_lineEditPassword->setObjectName(QStringLiteral("m_lineEditPassword"));
  m_lineEditPassword->setGeometry(210, 50, 171, 20);
  m_labelPassword = new QLabel(tr("Password"), this);
  m_labelPassword->setObjectName(QStringLiteral("m_labelPassword"));
  m_labelPassword->setGeometry(70, 50, 111, 16);
  m_labelPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_labelPasswordComfirm = new QLabel(tr("PasswordComfirm"), this);
  m_labelPasswordComfirm->setObjectName(QStringLiteral("m_labelPasswordComfirm"));
  m_labelPasswordComfirm->setGeometry(70, 90, 111, 16);
  m_labelPasswordComfirm->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_lineEditPasswordComfirm = new QLineEdit(this);
  m_lineEditPasswordComfirm->setObjectName(QStringLiteral("m_lineEditPasswordComfirm"));
  m_lineEditPasswordComfirm->setGeometry(210, 90, 171, 20);
  m_btnOK = new QPushButton(tr("OK"), this);
  m_btnOK->setObjectName(QStringLiteral("m_btnOK"));
  m_btnOK->setGeometry(340, 210, 75, 23);
  m_btnCancel = new QPushButton(tr("Cancel"), this);
  m_btnCancel->setObjectName(QStringLiteral("m_btnCancel"));
  m_btnCancel->setGeometry(420, 210, 75, 23);
  m_labelTip = new QLabel(tr("TextTip"), this);
  m_labelTip->setObjectName(QStringLiteral("m_labelTip"));
  m_labelTip->setGeometry(50, 130, 421, 41);
  m_labelTip->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(tr("X"), this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setGeometry(480, 0, 25, 25);
  m_btnClose->setFocusPolicy(Qt::NoFocus);
  setTabOrder(m_lineEditPassword, m_lineEditPasswordComfirm);
  setTabOrder(m_lineEditPasswordComfirm, m_btnOK);
  setTabOrder(m_btnOK, m_btnCancel);
}

void QEthernetCloudPwSet::setTipText(QString text) { m_labelTip->setText(text); }

void QEthernetCloudPwSet::parseCloudConfig(const char* xml) {
  CNVRConfig* window = m_ethernetPage ? m_ethernetPage->nvrConfig() : nullptr;
  if (!window || !window->getDevice() || !xml) return;
  TiXmlDocument doc;
  doc.Parse(xml, nullptr, TIXML_ENCODING_UNKNOWN);
  if (doc.Error()) return;
  const TiXmlElement* e = doc.FirstChildElement("CloudConfig");
  if (!e) return;
  const char* name = "Passwd";
  if (const char* encode = e->Attribute("PasswdEncode")) {
    const long v = std::strtol(encode, nullptr, 10);
    if (v == 1)
      name = "CloudPasswd";
    else if (v != 0)
      return;
  }
  const char* value = e->Attribute(name);
  if (!value) return;
  const QString password = QString::fromUtf8(value);
  m_lineEditPassword->setText(password);
  m_lineEditPasswordComfirm->setText(password);
  window->setCloudPassword(password);
}

bool QEthernetCloudPwSet::hasLettersAndDigits(QString text) {
  if (text.isEmpty()) return false;
  auto kind = [](QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return 1;
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return 2;
    return 0;
  };
  const int first = kind(text[0]);
  if (first == 0) return false;
  for (int i = 1; i < text.size(); ++i) {
    const int k = kind(text[i]);
    if (k == 0) return false;
    if (k != first) {
      // Both kinds are in; the rest must still be letters and digits.
      for (int j = i + 1; j < text.size(); ++j)
        if (kind(text[j]) == 0) return false;
      return true;
    }
  }
  return false;
}

int QEthernetCloudPwSet::checkInput(QString password, QString confirm) {
  QString reason;
  if (password.isEmpty() || confirm.isEmpty())
    reason = tr("Please enter your password");
  else if (password.size() < 8 || password.size() > 16 || confirm.size() < 8 || confirm.size() > 16)
    reason = tr("The length is 8-16 characters");
  else if (!hasLettersAndDigits(password) || !hasLettersAndDigits(confirm))
    reason = tr("Must contain numbers, letters(can not use special symbols)");
  else if (password != confirm)
    reason = tr("The secret of the two inputs is inconsistent");
  if (reason.isEmpty()) return 0;
  m_labelTip->setText(reason);
  return -1;
}

void QEthernetCloudPwSet::onOKBtnClicked() {
  CNVRConfig* window = m_ethernetPage ? m_ethernetPage->nvrConfig() : nullptr;
  ORV_DEV_INFO* dev = window ? window->getDevice() : nullptr;
  if (!dev || dev->loginHandle == 0) return;
  const QString password = m_lineEditPassword->text(), confirm = m_lineEditPasswordComfirm->text();
  if (checkInput(password, confirm) != 0) return;
  m_labelTip->clear();
  m_msgBox->setTitle(tr("Hint"));
  if (dev->loginHandle < 0) {
    m_msgBox->setText(tr("Please Login Device First!"));
    m_msgBox->show();
    return;
  }
  if (m_io.saving()) return;
  // The character rule has refused everything that would need escaping.
  const QString text = QStringLiteral("<CloudConfig\r\nPasswd=\"") + password + "\"\r\n/>";
  // The NVR's answer decides (saveReported).
  if (m_io.saveSet(dev, 2535, -1, text.toUtf8(), {tr("Hint"), tr("Config Fail"), tr("Hint"), tr("Config Success")}) == 0)
    m_btnOK->setEnabled(false);
}

void QEthernetCloudPwSet::showSaveMessage(const QString& title, const QString& text) {
  m_msgBox->setTitle(title);
  m_msgBox->setText(text);
  m_msgBox->show();
}

void QEthernetCloudPwSet::saveReported(int, bool succeeded) {
  m_btnOK->setEnabled(true);
  if (succeeded) close();
}

void QEthernetCloudPwSet::reset() {
  // A save waiting is dropped (OK comes back); nothing is told of the NVR
  // left.
  m_io.reset();
  m_msgBox->hide();
  m_btnOK->setEnabled(true);
  m_lineEditPassword->clear();
  m_lineEditPasswordComfirm->clear();
  hide();
}

void QEthernetCloudPwSet::onCloseBtnClicked() {
  m_lineEditPassword->clear();
  m_lineEditPasswordComfirm->clear();
  close();
}

void QEthernetCloudPwSet::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  QPainter p(this);
  if (!p.isActive()) return;
  const QPixmap title(g_appDirPath + "/Skin/Default/MainWinodw/drop_title.png");
  if (!title.isNull()) p.drawPixmap(QRect(0, 0, width(), 27), title);
}
