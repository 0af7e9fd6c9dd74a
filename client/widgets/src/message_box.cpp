#include "widgets/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

#include "core/screen_utils.h"

QNvrWebMessageBox::QNvrWebMessageBox(QWidget* parent) : QDialog(parent) {
  setupUi();
  m_labelText->setText(QString());
  connect(m_btnOK, SIGNAL(clicked()), this, SLOT(onbtnOkClicked()));
  connect(m_btnCancel, SIGNAL(clicked()), this, SLOT(onbtnCancleClicked()));
  m_btnCancel->hide();
  m_cancelVisible = false;
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

QNvrWebMessageBox::~QNvrWebMessageBox() = default;

void QNvrWebMessageBox::setupUi() {
  setObjectName(QStringLiteral("QNvrWebMessageBox"));
  resize(188, 50);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  // The style's margins all round: the text and the buttons never meet the
  // box's edge (a frame drawn over the bottom rows cut the buttons).
  gridLayout->setSpacing(6);
  m_labelText = new QLabel(this);
  m_labelText->setObjectName(QStringLiteral("m_labelText"));
  m_labelText->setAlignment(Qt::AlignCenter);
  gridLayout->addWidget(m_labelText, 0, 0, 1, 1);
  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(6);
  horizontalLayout_2->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  m_btnOK = new QPushButton(this);
  m_btnOK->setObjectName(QStringLiteral("m_btnOK"));
  horizontalLayout_2->addWidget(m_btnOK);
  m_btnCancel = new QPushButton(this);
  m_btnCancel->setObjectName(QStringLiteral("m_btnCancel"));
  horizontalLayout_2->addWidget(m_btnCancel);
  horizontalLayout_2->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  gridLayout->addLayout(horizontalLayout_2, 1, 0, 1, 1);
  QWidget::setTabOrder(m_btnOK, m_btnCancel);

  setWindowTitle(tr("QNvrWebMessageBox"));
  m_labelText->setText(tr("Text"));
  m_btnOK->setText(tr("OK"));
  m_btnCancel->setText(tr("Cancel"));
}

void QNvrWebMessageBox::setText(QString text) { m_labelText->setText(text); }
QString QNvrWebMessageBox::text() const { return m_labelText->text(); }
void QNvrWebMessageBox::setTitle(QString title) { setWindowTitle(title); }

void QNvrWebMessageBox::setCancelVisible(bool visible) {
  m_btnCancel->setVisible(visible);
  m_cancelVisible = visible;
}

void QNvrWebMessageBox::onbtnOkClicked() {
  accept();
  close();
}

void QNvrWebMessageBox::onbtnCancleClicked() {
  reject();
  close();
}

void QNvrWebMessageBox::resetToDefault() {
  m_btnCancel->hide();
  m_cancelVisible = false;
  // Settle the layout for the hidden button now, so a later layout pass does
  // not undo the reset below.
  if (layout()) layout()->activate();
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(188, 50);
}

// Every way out (OK, Cancel, Esc, the window's close) ends here or in closeEvent.
void QNvrWebMessageBox::done(int result) {
  QDialog::done(result);
  resetToDefault();
}

void QNvrWebMessageBox::closeEvent(QCloseEvent* event) {
  resetToDefault();
  event->accept();
}

void QNvrWebMessageBox::showEvent(QShowEvent*) {
  if (layout()) layout()->activate();
  adjustSize();
  // The desktop numbers its screens in the order of QGuiApplication::screens();
  // no screen under the cursor (-1) means the default screen.
  const int screen = getScreenIndex(QCursor::pos());
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* target = (screen >= 0 && screen < screens.size()) ? screens.at(screen) : QGuiApplication::primaryScreen();
  const QRect area = target ? target->availableGeometry() : QRect(0, 0, width(), height());
  move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}
