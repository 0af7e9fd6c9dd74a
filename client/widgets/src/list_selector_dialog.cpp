/*
 * Modal-style chooser that shows a prompt, a combo box and two buttons, and reports the choice
 * through the dialog result. The widgets live in a private form built once by the constructor; the
 * other methods reach them through that form. A caller fills the list, may preselect an entry,
 * runs the dialog and reads the current text when it was accepted.
 */
#include "widgets/list_selector_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "widgets/skin.h"

struct UniversalListSelectorDialog::Form {
  QGridLayout* gridLayout = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label_description = nullptr;
  QComboBox* comboBox_List = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* pushButton_ok = nullptr;
  QPushButton* pushButton_cancel = nullptr;

  // Passing the dialog to the grid layout installs it as the dialog's layout; the inner layouts
  // are created without a parent and get one from addLayout.
  void setupUi(QDialog* dlg) {
    dlg->setObjectName(QStringLiteral("UniversalListSelectorDialog"));
    dlg->resize(400, 144);
    gridLayout = new QGridLayout(dlg);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(12);
    verticalLayout->setContentsMargins(-1, 10, -1, -1);
    label_description = new QLabel(dlg);
    label_description->setObjectName(QStringLiteral("label_description"));
    verticalLayout->addWidget(label_description);
    comboBox_List = new QComboBox(dlg);
    comboBox_List->setObjectName(QStringLiteral("comboBox_List"));
    verticalLayout->addWidget(comboBox_List);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_ok = new QPushButton(dlg);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    horizontalLayout->addWidget(pushButton_ok);
    pushButton_cancel = new QPushButton(dlg);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    horizontalLayout->addWidget(pushButton_cancel);
    verticalLayout->addLayout(horizontalLayout);
    gridLayout->addLayout(verticalLayout, 0, 0, 1, 1);
    retranslateUi(dlg);
    // Connects by name: a slot called on_pushButton_ok_clicked is matched to the child whose
    // object name is pushButton_ok. The names must therefore be set before this call, and renaming
    // a button or its slot alone silently drops the connection.
    QMetaObject::connectSlotsByName(dlg);
  }

  void retranslateUi(QDialog* dlg) {
    dlg->setWindowTitle(UniversalListSelectorDialog::tr("Strategy Choice"));
    label_description->setText(UniversalListSelectorDialog::tr("Please select a strategy:"));
    pushButton_ok->setText(UniversalListSelectorDialog::tr("OK"));
    pushButton_cancel->setText(UniversalListSelectorDialog::tr("Cancel"));
  }
};

UniversalListSelectorDialog::UniversalListSelectorDialog(QWidget* parent) : QDialog(parent), ui(new Form) {
  ui->setupUi(this);
  const QString icon = skin::appFile(QCoreApplication::applicationDirPath(), QStringLiteral("kalmora.ico"));
  if (QFileInfo::exists(icon)) setWindowIcon(QIcon(icon));
  // Item heights given in a style sheet take effect with an explicit QListView, not with the
  // default popup of some styles.
  ui->comboBox_List->setView(new QListView(ui->comboBox_List));
  ui->comboBox_List->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item {height: 18px;}"));
}

// Frees just the struct of pointers; the widgets are children of the dialog and go with it.
UniversalListSelectorDialog::~UniversalListSelectorDialog() { delete ui; }

void UniversalListSelectorDialog::setTitleAndPrompt(const QString& title, const QString& prompt) {
  setWindowTitle(title);
  ui->label_description->setText(prompt);
}

// Replaces the old entries rather than adding to them; the first new item becomes current, and an
// empty list leaves the current text empty.
void UniversalListSelectorDialog::setItems(const QStringList& items) {
  ui->comboBox_List->clear();
  ui->comboBox_List->addItems(items);
}

// The combo box is not editable, so a text that matches no item leaves the selection as it was.
void UniversalListSelectorDialog::setCurrentText(const QString& text) { ui->comboBox_List->setCurrentText(text); }
QString UniversalListSelectorDialog::getCurrentText() const { return ui->comboBox_List->currentText(); }

void UniversalListSelectorDialog::on_pushButton_ok_clicked() { accept(); }
void UniversalListSelectorDialog::on_pushButton_cancel_clicked() { reject(); }

void UniversalListSelectorDialog::closeEvent(QCloseEvent* event) {
  reject();
  event->accept();
}
