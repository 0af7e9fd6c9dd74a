/*
 * Asks for one strategy name and hands it to the caller through the QString pointer given to the
 * constructor. OK writes the text there and accepts; Cancel, the close button and Esc reject and
 * leave the caller's string as it was. Apart from a split last character the text goes over as
 * typed, neither trimmed nor checked for being empty.
 */
#include "recording/add_strategy_dlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/screen_utils.h"
#include "record_dialog_paint.h"

AddstrategyDlg::AddstrategyDlg(QString *name, QWidget *parent) : DropShadowWidget(parent), m_pStrategyName(name) {
  setupUi();
  m_edtStrategyName->setMaxLength(kMaxNameLength);
  setButtonStyleSheet(m_btnOK, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  setButtonStyleSheet(m_btnCancle, SKIN_MAINWINDOW, "btnCommon.png", "btnCommonA.png", "btnCommonA.png", "", "");
  setButtonStyleSheet(m_btnClose, SKIN_MAINWINDOW, "mw_close.png", "mw_closeA.png", "mw_closeA.png", "", "");
  m_edtStrategyName->setFocus();
}

AddstrategyDlg::~AddstrategyDlg() = default;

void AddstrategyDlg::setupUi() {
  if (objectName().isEmpty()) setObjectName("AddstrategyDlg");
  resize(302, 196);
  m_lblTitle = new QLabel(this);
  m_lblTitle->setObjectName("m_lblTitle");
  m_lblTitle->setGeometry(30, 5, 231, 21);
  m_lblTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName("m_btnClose");
  m_btnClose->setGeometry(265, 3, 23, 23);
  m_lblStrategyName = new QLabel(this);
  m_lblStrategyName->setObjectName("m_lblStrategyName");
  m_lblStrategyName->setGeometry(30, 50, 245, 22);
  m_edtStrategyName = new QLineEdit(this);
  m_edtStrategyName->setObjectName("m_edtStrategyName");
  m_edtStrategyName->setGeometry(30, 80, 245, 25);
  m_btnOK = new QPushButton(this);
  m_btnOK->setObjectName("m_btnOK");
  m_btnOK->setGeometry(120, 140, 75, 23);
  m_btnCancle = new QPushButton(this);
  m_btnCancle->setObjectName("m_btnCancle");
  m_btnCancle->setGeometry(200, 140, 75, 23);
  // Each call links two neighbours, so the calls must follow the chain from its start: name, OK,
  // Cancel, close.
  setTabOrder(m_edtStrategyName, m_btnOK);
  setTabOrder(m_btnOK, m_btnCancle);
  setTabOrder(m_btnCancle, m_btnClose);
  retranslateUi();
  // Connects the on_m_btn..._clicked slots by the object names set above, so it must run after the
  // buttons exist. A renamed button or slot would compile but no longer react to clicks.
  QMetaObject::connectSlotsByName(this);
}

void AddstrategyDlg::retranslateUi() {
  setWindowTitle(tr("Dialog"));
  m_lblTitle->setText(tr("Add strategy"));
  m_lblStrategyName->setText(tr("Strategy Name"));
  m_btnOK->setText(tr("Ok"));
  m_btnCancle->setText(tr("Cancel"));
}

void AddstrategyDlg::on_m_btnOK_clicked() {
  QString text = m_edtStrategyName->text();
  // The length limit counts UTF-16 units, so a pasted text can end in half of
  // a character outside the basic plane: drop that half rather than store a
  // replacement character under a name the user never typed.
  if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate()) text.chop(1);
  if (m_pStrategyName) *m_pStrategyName = text;
  accept();
}

void AddstrategyDlg::on_m_btnCancle_clicked() { reject(); }
void AddstrategyDlg::on_m_btnClose_clicked() { reject(); }

void AddstrategyDlg::keyPressEvent(QKeyEvent *e) {
  // Return and Enter are OK, Esc is Cancel, as in every other dialog.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Going through the click slot gives the keyboard the same treatment of the text as the
    // button.
    on_m_btnOK_clicked();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    on_m_btnCancle_clicked();
    return;
  }
  e->accept();  // every other key stops here
}

void AddstrategyDlg::paintEvent(QPaintEvent *e) {
  DropShadowWidget::paintEvent(e);
  // Painted after the base class so that the band lies on top. At the width of 302 set in setupUi
  // it is 282 wide and leaves 10 pixels free on each side.
  recdlg::paintTitleBand(this, QRect(10, 0, width() - 20, recdlg::kTitleBandHeight));
}
