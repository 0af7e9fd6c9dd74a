/*
 * Builds the login dialog and connects it to the code that performs the login. setupForm creates
 * and lays out the widgets first; the constructor then sizes and skins them, connects the signals
 * and loads the accounts last. A stacked widget switches between a QR code page and an account
 * page. Results of m_loginThread come back as queued signals, so they are handled in the GUI
 * thread, while QR code results arrive from g_clientFunction.
 */
#include "login/login_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

#include "app/client_config.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "function/data_acquision_ctrl.h"
#include "function/kalmora_client_function.h"
#include "login/account_store.h"
#include "login/login_error_text.h"
#include "login/login_globals.h"
#include "login/qr_code_widget.h"
#include "widgets/logo_tagline.h"
#include "widgets/combobox_button_delegate.h"
#include "widgets/line_edit_password.h"
#include "widgets/view_help_dlg.h"

namespace {

// Takes up spare width; the layout it is added to becomes its owner.
QSpacerItem* hspace(int w = 40, int h = 20) { return new QSpacerItem(w, h, QSizePolicy::Expanding, QSizePolicy::Minimum); }

// The skin pictures are installed beside the program (the data root holds
// only what the program writes).
QString loginSkin(const QString& file) { return installDirPath() + QStringLiteral("/Skin/Default/Login/") + file; }

}  // namespace

QString LoginWidget::adminInitialPassword() {
  return ClientConfig::getInstance()->value(QStringLiteral("UI_CONFIG/AdminInitialPassword"), QStringLiteral("907315"))
      .toString();
}

LoginWidget::LoginWidget(QWidget* parent) : QDialog(parent) {
  // Clearing raw bytes is valid only while m_userInfo is a plain struct. A member with a
  // constructor, such as a QString, would be corrupted by it.
  std::memset(&m_userInfo, 0, sizeof m_userInfo);
  // Has to come first, because the lines below use the widget pointers it fills.
  setupForm();
  QFont font(QStringLiteral("Arial"));
  // Screens at least 2560 wide get the dialog at one and a half times its size: 532 x 1.5 = 798
  // and 352 x 1.5 = 528. Either fixed size overrides the resize() in setupForm, and both numbers
  // should be changed together to keep the proportions.
  if (getCursorScreenWidth() < 2560) {
    setFixedSize(532, 352);
  } else {
    font.setPointSize(12);
    setFixedSize(798, 528);
  }
  setFont(font);
  setWindowTitle(g_appTitle);
  // Without a frame there is no system close button, so m_btnClose takes its place.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  m_btnViewHelp->hide();

  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(236, 236, 236));
  setPalette(pal);
  setAutoFillBackground(true);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setOffset(0, 0);
  shadow->setColor(Qt::black);
  shadow->setBlurRadius(7);
  setGraphicsEffect(shadow);

  QPalette red = m_lblTextInfo->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  m_lblTextInfo->setPalette(red);
  // Removes the placeholder text from setupForm, which would otherwise be visible until the first
  // message.
  m_lblTextInfo->setText(QString());
  m_lblTextInfo->setAlignment(Qt::AlignCenter);
  // Markup in a message is shown as plain characters and is not turned into formatting or a link.
  m_lblTextInfo->setTextFormat(Qt::PlainText);
  m_lblUserName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_lblPassword->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The file name has no suffix, so Qt tries the suffixes of the image formats it supports. The
  // picture also replaces the label's placeholder text.
  m_lblTextTitle->setPixmap(LogoTagline::paint(QPixmap(loginSkin(QStringLiteral("login_logo")))));
  QFont tf = m_lblTextTitle->font();
  tf.setPointSize(15);
  tf.setWeight(75);
  m_lblTextTitle->setFont(tf);

  m_UserNameCmbBox->setEnabled(false);
  auto* delegate = new ComboboxwithButtondelegate(m_UserNameCmbBox);
  m_UserNameCmbBox->setItemDelegate(delegate);
  connect(delegate, &ComboboxwithButtondelegate::sigDeleteItem, this, &LoginWidget::deleteUser);

  m_btnViewHelp->setToolTip(tr("View Help"));
  setButtonStyleSheet(m_btnViewHelp, SKIN_LOGIN, "help2.png", "help2-1.png", "help2-1.png", "", "");
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, "mw_close.png", "mw_closA.png", "mw_closeA.png", "", "");
  setButtonStyleSheet(m_LoginBtn, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  setButtonStyleSheet(m_CancelBtn, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  // Push buttons in a QDialog are auto-default, so Return could press one of these and switch the
  // login type. Both opt out of that.
  for (QPushButton* b : {m_LoginTypeLocalBtn, m_LoginTypeCloudBtn}) {
    b->setDefault(false);
    b->setAutoDefault(false);
    b->setAutoFillBackground(true);
  }

  connect(m_btnViewHelp, &QPushButton::clicked, this, &LoginWidget::onViewHelpBtnClicked);
  connect(m_btnClose, &QPushButton::clicked, this, &LoginWidget::onbtnCloseclicked);
  connect(m_LoginBtn, &QPushButton::clicked, this, &LoginWidget::onLoginBtnClicked);
  connect(m_CancelBtn, &QPushButton::clicked, this, &LoginWidget::onCancelBtnClicked);
  connect(m_LoginTypeLocalBtn, &QPushButton::clicked, this, &LoginWidget::onLoginTypeLocalBtnClicked);
  connect(m_LoginTypeCloudBtn, &QPushButton::clicked, this, &LoginWidget::onLoginTypeCloudBtnClicked);
  // clicked comes only from the user, so a setChecked() in code does not run this slot.
  connect(m_AutoLoginChk, &QCheckBox::clicked, this, &LoginWidget::AutoLoginChkStateChanged);
  // Unlike clicked, this signal also comes when code changes the index, so filling or clearing the
  // list can run the slot. QOverload picks the int version where Qt has a second one with the
  // text.
  connect(m_UserNameCmbBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &LoginWidget::UserNameCmbBoxValueChanged);
  // Connected after setupForm has chosen the first page, so that choice does not reach the slot.
  connect(stackedWidget, &QStackedWidget::currentChanged, this, &LoginWidget::slotCloudLoginModeChanged);
  qrCodeWt->setValidTime(120000);
  connect(qrCodeWt, &QRCodeWidget::signalQRCodeTimeout, this, &LoginWidget::slotQRCodeTimeout);

  // The dialog also works without a client function, but then no QR code results reach it through
  // these connections. The object has to exist before the dialog is built for them to be made
  // here.
  if (g_clientFunction) {
    connect(g_clientFunction, &KalmoraClientFunction::signalGetLoginQRCodeResult, this,
            &LoginWidget::slotGetLoginQRCodeResult);
    connect(g_clientFunction, &KalmoraClientFunction::signalCheckScanQRCodeResult, this,
            &LoginWidget::slotCheckScanQRCodeResult);
    connect(g_clientFunction, &KalmoraClientFunction::signalScanCodeLoginedUserName, this,
            &LoginWidget::slotScanCodeLoginedUserName);
  }

  m_qrStatusTimer = new QTimer(this);
  // Fires once per start, so each further status check has to start it again and checks cannot
  // pile up behind a slow answer.
  m_qrStatusTimer->setSingleShot(true);
  m_qrStatusTimer->setInterval(1000);
  connect(m_qrStatusTimer, &QTimer::timeout, this, &LoginWidget::slotScanQRCodeCheckTimeout);

  // A QLabel has no clicked signal. The filter passes the label's events to this dialog first,
  // which lets a label act as a link.
  refrushLb->installEventFilter(this);
  refrushLb->setStyleSheet(QStringLiteral("color:rgb(29,168,56)"));
  refrushLb->setText(QString());
  refrushLb->setTextFormat(Qt::RichText);
  scanCodeModeLb->installEventFilter(this);
  scanCodeModeLb->setStyleSheet(QStringLiteral("color:rgb(29,168,56)"));

  // The lock screen's field has the same limit, so a password that fits here can also be typed
  // there in full. Change the two together.
  m_PasswordlineEdit->setMaxLength(31);
  // An emptied field holds no stored password any more: the eye may show what is typed.
  connect(m_PasswordlineEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    QPushButton* eye = m_PasswordlineEdit->getEyeButton();
    if (eye && text.isEmpty()) eye->setEnabled(true);
  });
  // Set by hand to agree with the page setupForm selected before the page-change signal was
  // connected.
  m_accountPage = true;
  // Accepts any text, the empty one included, without a character from U+4E00 to U+9FA5. "admin"
  // passes; a single character from that range makes the whole text invalid, so the field refuses
  // it as it is typed.
  const QRegularExpression noIdeographs(QStringLiteral("^[^\\x{4E00}-\\x{9FA5}]*$"));
  m_UserNameCmbBox->setValidator(new QRegularExpressionValidator(noIdeographs, m_UserNameCmbBox));
  m_PasswordlineEdit->setValidator(new QRegularExpressionValidator(noIdeographs, m_PasswordlineEdit));

  // LoginMethod travels in signalLoginResult over a queued connection, and Qt can store an
  // argument for later delivery only when it knows its type.
  qRegisterMetaType<LoginMethod>("LoginMethod");
  qRegisterMetaType<ScanQRCodeStatus>("ScanQRCodeStatus");
  m_loginThread.setOwner(this);
  m_loginThread.setStop(true);
  // run() emits from the worker thread. Queued delivery brings the result to the GUI thread, the
  // only one that may touch widgets.
  connect(&m_loginThread, &LoginThread::signalLoginResult, this, &LoginWidget::slotAttemptResult,
          Qt::QueuedConnection);
  // Queued after the attempt's result; the thread no longer counts as running then.
  connect(&m_loginThread, &QThread::finished, this, &LoginWidget::slotLoginThreadFinished, Qt::QueuedConnection);

  // Left to the end, when the widgets, the connections and the thread are all set up.
  loadUsers();
  initAccounts();
}

// Waits while the dialog is still whole, so the worker does not outlive the object its results are
// meant for. Closing takes as long as a login call that is still running.
LoginWidget::~LoginWidget() { m_loginThread.wait(); }

// Creates the widgets, nests the layouts and sets the captions, without connecting anything. Some
// labels start with placeholder text that the constructor replaces, so a new label of that kind
// needs its real text there.
void LoginWidget::setupForm() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("LoginWidget"));
  resize(572, 346);
  // Returns the widget as a QWidget*, so the two pages can be created and named in one expression.
  // Style sheets and findChild() can then reach widgets by these names.
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };
  auto* v4 = new QVBoxLayout(this);
  v4->setObjectName(QStringLiteral("verticalLayout_4"));
  v4->setSpacing(6);
  // -1 leaves the style's own margin on that side; only the top margin is set.
  v4->setContentsMargins(-1, 3, -1, -1);

  auto* h6 = new QHBoxLayout();
  h6->setSpacing(6);
  h6->addItem(hspace());
  m_lblTextTitle = new QLabel(QStringLiteral("222"), this);
  named(m_lblTextTitle, "m_lblTextTitle");
  m_lblTextTitle->setFixedWidth(220);
  m_lblTextTitle->setMinimumHeight(60);
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  h6->addWidget(m_lblTextTitle);
  h6->addItem(hspace());
  auto* v3 = new QVBoxLayout();
  v3->setSpacing(0);
  v3->setContentsMargins(0, 6, 0, 0);
  m_btnClose = new QPushButton(this);
  named(m_btnClose, "m_btnClose");
  m_btnClose->setFixedSize(20, 20);
  v3->addWidget(m_btnClose);
  v3->addItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Expanding));
  h6->addLayout(v3);
  // The second argument is a share of the height. The rows of this layout get 3, 2, 7, 1 and 1,
  // together 14, so the row with the login modes has about half, as far as minimum sizes allow.
  v4->addLayout(h6, 3);

  auto* label2 = new QLabel(this);
  named(label2, "label_2");
  v4->addWidget(label2, 2);

  auto* h5 = new QHBoxLayout();
  h5->setSpacing(6);
  h5->addItem(hspace());
  auto* v2 = new QVBoxLayout();
  v2->setSpacing(6);
  auto* h4 = new QHBoxLayout();
  h4->setSpacing(10);
  h4->addItem(hspace(5, 20));
  m_LoginTypeLocalBtn = new QPushButton(this);
  named(m_LoginTypeLocalBtn, "m_LoginTypeLocalBtn");
  m_LoginTypeCloudBtn = new QPushButton(this);
  named(m_LoginTypeCloudBtn, "m_LoginTypeCloudBtn");
  h4->addWidget(m_LoginTypeLocalBtn, 1);
  h4->addWidget(m_LoginTypeCloudBtn, 1);
  h4->addItem(hspace(5, 32));
  v2->addLayout(h4);

  stackedWidget = new QStackedWidget(this);
  named(stackedWidget, "stackedWidget");
  stackedWidget->setMinimumSize(300, 140);
  // Created without a parent; stackedWidget becomes its owner when the page is added.
  qrcodeLogin = named(new QWidget(), "qrcodeLogin");
  auto* h8 = new QHBoxLayout(qrcodeLogin);
  h8->setSpacing(6);
  h8->setContentsMargins(0, 0, 0, 0);
  h8->addItem(hspace(13, 20));
  qrCodeWt = new QRCodeWidget(qrcodeLogin);
  named(qrCodeWt, "qrCodeWt");
  h8->addWidget(qrCodeWt);
  auto* v5 = new QVBoxLayout();
  v5->setSpacing(6);
  qrcodeHintLb = new QLabel(qrcodeLogin);
  named(qrcodeHintLb, "qrcodeHintLb");
  qrcodeHintLb->setWordWrap(true);
  versionHintLb = new QLabel(qrcodeLogin);
  named(versionHintLb, "versionHintLb");
  refrushLb = new QLabel(QStringLiteral("TextLabel"), qrcodeLogin);
  named(refrushLb, "refrushLb");
  scanAutoLoginBox = new QCheckBox(qrcodeLogin);
  named(scanAutoLoginBox, "scanAutoLoginBox");
  v5->addWidget(qrcodeHintLb);
  v5->addWidget(versionHintLb);
  v5->addWidget(refrushLb);
  v5->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  v5->addWidget(scanAutoLoginBox);
  h8->addLayout(v5);
  h8->addItem(hspace(18, 20));
  // Added first, so this is page 0 and accountLogin becomes page 1. The setCurrentIndex(1) at the
  // end relies on this order.
  stackedWidget->addWidget(qrcodeLogin);

  accountLogin = named(new QWidget(), "accountLogin");
  auto* vl = new QVBoxLayout(accountLogin);
  vl->setSpacing(6);
  vl->setContentsMargins(-1, 0, -1, 0);
  auto* h7 = new QHBoxLayout();
  h7->addItem(hspace());
  auto* grid = new QGridLayout();
  grid->setSpacing(6);
  m_lblUserName = new QLabel(accountLogin);
  named(m_lblUserName, "m_lblUserName");
  m_UserNameCmbBox = new QComboBox(accountLogin);
  named(m_UserNameCmbBox, "m_UserNameCmbBox");
  // Gives the box a line edit, without which the validator set in the constructor would have
  // nothing to act on.
  m_UserNameCmbBox->setEditable(true);
  m_UserNameCmbBox->setMinimumWidth(160);
  m_btnViewHelp = new QPushButton(accountLogin);
  named(m_btnViewHelp, "m_btnViewHelp");
  m_btnViewHelp->setFixedSize(24, 24);
  m_lblPassword = new QLabel(accountLogin);
  named(m_lblPassword, "m_lblPassword");
  m_PasswordlineEdit = new QLineEditPassword(accountLogin);
  named(m_PasswordlineEdit, "m_PasswordlineEdit");
  m_PasswordlineEdit->setMinimumWidth(160);
  grid->addWidget(m_lblUserName, 0, 0);
  grid->addWidget(m_UserNameCmbBox, 0, 1);
  grid->addWidget(m_btnViewHelp, 0, 2);
  grid->addWidget(m_lblPassword, 1, 0);
  grid->addWidget(m_PasswordlineEdit, 1, 1);
  h7->addLayout(grid);
  h7->addItem(hspace());
  vl->addLayout(h7);
  auto* h2 = new QHBoxLayout();
  m_RememberPwdChk = new QCheckBox(accountLogin);
  named(m_RememberPwdChk, "m_RememberPwdChk");
  m_AutoLoginChk = new QCheckBox(accountLogin);
  named(m_AutoLoginChk, "m_AutoLoginChk");
  h2->addItem(hspace());
  h2->addWidget(m_RememberPwdChk);
  h2->addItem(hspace());
  h2->addWidget(m_AutoLoginChk);
  h2->addItem(hspace());
  vl->addLayout(h2);
  auto* h1 = new QHBoxLayout();
  m_LoginBtn = new QPushButton(accountLogin);
  named(m_LoginBtn, "m_LoginBtn");
  m_CancelBtn = new QPushButton(accountLogin);
  named(m_CancelBtn, "m_CancelBtn");
  // At least as large as the skin's button picture: sized to their text
  // alone, the two buttons came out as small framed words.
  for (QPushButton* b : {m_LoginBtn, m_CancelBtn}) {
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setMinimumSize(75, 23);
  }
  h1->addItem(hspace());
  h1->addWidget(m_LoginBtn);
  h1->addItem(hspace());
  h1->addWidget(m_CancelBtn);
  h1->addItem(hspace());
  vl->addLayout(h1);
  stackedWidget->addWidget(accountLogin);
  v2->addWidget(stackedWidget);
  // The modes take most of the width: at a third of the blank beside them
  // the longer languages' captions and hints were cut.
  h5->addLayout(v2, 8);
  h5->setStretch(0, 1);
  h5->addItem(hspace());
  // Indexes count the items in the order they were added: 0 the left blank, 1 the modes, 2 the
  // right blank, which must exist before its share is set. With 1, 8 and 1, a width of 500 splits
  // into about 50, 400 and 50.
  h5->setStretch(2, 1);
  v4->addLayout(h5, 7);

  auto* h3 = new QHBoxLayout();
  h3->setSpacing(0);
  h3->setContentsMargins(0, 0, 20, 0);
  h3->addItem(hspace());
  scanCodeModeLb = new QLabel(this);
  named(scanCodeModeLb, "scanCodeModeLb");
  scanCodeModeLb->setTextFormat(Qt::RichText);
  h3->addWidget(scanCodeModeLb);
  v4->addLayout(h3, 1);
  m_lblTextInfo = new QLabel(QStringLiteral("2222"), this);
  named(m_lblTextInfo, "m_lblTextInfo");
  // The dialog has a fixed size, so a long message has to wrap instead of widening it.
  m_lblTextInfo->setWordWrap(true);
  v4->addWidget(m_lblTextInfo, 1);

  m_LoginTypeLocalBtn->setText(tr("Local user login"));
  m_LoginTypeCloudBtn->setText(tr("Platform user login"));
  qrcodeHintLb->setText(tr("Kalmora App QR code scanning "));
  versionHintLb->setText(tr("(v8.3.2 and above)"));
  scanAutoLoginBox->setText(tr("Auto Login"));
  m_lblUserName->setText(tr("UserName"));
  m_lblPassword->setText(tr("Password"));
  m_RememberPwdChk->setText(tr("Remember password "));
  m_AutoLoginChk->setText(tr("Auto Login"));
  m_LoginBtn->setText(tr("Login"));
  m_CancelBtn->setText(tr("Cancel"));
  scanCodeModeLb->setText(tr("Scan code to login"));

  // Each call puts its second widget right after its first, so the calls have to follow the order
  // of the chain: user name, password, the two check boxes, Login, Cancel.
  setTabOrder(m_UserNameCmbBox, m_PasswordlineEdit);
  setTabOrder(m_PasswordlineEdit, m_RememberPwdChk);
  setTabOrder(m_RememberPwdChk, m_AutoLoginChk);
  setTabOrder(m_AutoLoginChk, m_LoginBtn);
  setTabOrder(m_LoginBtn, m_CancelBtn);
  // Opens on the account page.
  stackedWidget->setCurrentIndex(1);
}
