/*
 * Shows a frameless help dialog listing the ways to register an account. The constructor builds
 * the form, fills a read-only list model and centres the dialog on its parent; paintEvent adds the
 * title strip to what DropShadowWidget paints.
 */
#include "widgets/view_help_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>

#include "core/globals.h"
#include "core/screen_utils.h"
#include "widgets/skin.h"

ViewHelpDlg::ViewHelpDlg(QWidget* parent) : DropShadowWidget(parent) {
  setupUi();
  setButtonStyleSheet(btn_Close, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  // The slot is matched by its name at run time: renaming it in one place still compiles, but
  // leaves the button dead with just a warning.
  connect(btn_Close, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listView->setWordWrap(true);
  // The dialog owns the model, and the model owns the items appended to it.
  m_model = new QStandardItemModel(this);
  listView->setModel(m_model);
  m_model->appendRow(new QStandardItem(tr("1. Mobile phone number registration (enter mobile phone number);")));
  m_model->appendRow(new QStandardItem(tr("2. Email registration (enter email);")));
  m_model->appendRow(new QStandardItem(
      tr("3. WeChat registration (enter the user name, log in to Kalmora APP through WeChat and click [My] to view the "
         "user name, enter the account management to set the password);")));
  // Centres by half the difference in size: a parent of 800 x 600 at (100, 100) puts this 374 x
  // 279 dialog at (313, 260). Without a parent the position is left to the window system.
  if (parent) {
    move(parent->pos().x() + (parent->width() - width()) / 2, parent->pos().y() + (parent->height() - height()) / 2);
  }
}

ViewHelpDlg::~ViewHelpDlg() = default;

// Places the group box and title by fixed coordinates, so resizing the dialog does not move them.
// The box starts at y 50, below the 27-pixel title strip.
void ViewHelpDlg::setupUi() {
  setObjectName(QStringLiteral("ViewHelpDlg"));
  resize(374, 279);
  groupBox = new QGroupBox(this);
  groupBox->setObjectName(QStringLiteral("groupBox"));
  groupBox->setGeometry(QRect(10, 50, 354, 220));
  groupBox->setMinimumSize(300, 200);
  gridLayout = new QGridLayout(groupBox);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  listView = new QListView(groupBox);
  listView->setObjectName(QStringLiteral("listView"));
  gridLayout->addWidget(listView, 0, 0, 1, 1);
  lb_Title = new QLabel(this);
  lb_Title->setObjectName(QStringLiteral("lb_Title"));
  lb_Title->setGeometry(QRect(10, 0, 300, 20));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHorizontalStretch(0);
  policy.setVerticalStretch(0);
  lb_Title->setSizePolicy(policy);
  lb_Title->setMinimumSize(300, 0);
  QFont font;
  font.setPointSize(10);
  font.setBold(true);
  font.setWeight(75);
  lb_Title->setFont(font);
  btn_Close = new QPushButton(this);
  btn_Close->setObjectName(QStringLiteral("btn_Close"));
  btn_Close->setGeometry(QRect(350, 0, 23, 23));
  btn_Close->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
  btn_Close->setMinimumSize(23, 23);
  btn_Close->setMaximumSize(23, 23);

  setWindowTitle(tr("ViewHelpDlg"));
  groupBox->setTitle(tr("Account registered through Kalmora APP:"));
  lb_Title->setText(tr("Cloud platform registration account"));
  btn_Close->setText(QString());
}

// The result is Rejected, so a caller of exec() cannot tell this button from Esc.
void ViewHelpDlg::onbtnCloseclicked() {
  close();
  reject();
}

void ViewHelpDlg::paintEvent(QPaintEvent* event) {
  // The base class paints first, as the strip would otherwise be covered. The title label and
  // close button are child widgets and appear above both.
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QPixmap strip(skin::file(installDirPath(), skin::kMainWindow, QStringLiteral("drop_title.png")));
  // The strip is stretched to the current width at a fixed height of 27; if the picture cannot be
  // loaded, the title still shows on the plain background.
  if (!strip.isNull()) painter.drawPixmap(QRect(0, 0, width(), 27), strip);
}
