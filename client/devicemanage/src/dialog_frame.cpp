#include "dialog_frame.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace devmanage {

DialogFrame buildDialogFrame(QWidget* dlg, QLabel*& titleLabel, QPushButton*& closeButton,
                             const DialogFrameLook& look) {
  DialogFrame f;
  f.outer = new QVBoxLayout(dlg);
  f.outer->setObjectName(QLatin1String(look.outerName));
  f.outer->setSpacing(6);
  f.outer->setContentsMargins(5, 5, 5, 5);
  f.title = new QHBoxLayout();
  f.title->setObjectName(QStringLiteral("horizontalLayout"));
  f.title->setSpacing(look.titleSpacing);
  titleLabel = new QLabel(dlg);
  titleLabel->setObjectName(QStringLiteral("m_lblTextTitle"));
  titleLabel->setMinimumHeight(27);
  titleLabel->setAlignment(Qt::AlignCenter);
  closeButton = new QPushButton(dlg);
  closeButton->setObjectName(QStringLiteral("m_btnClose"));
  closeButton->setFixedSize(21, 21);
  f.title->addWidget(titleLabel, 1);
  f.title->addWidget(closeButton);
  f.outer->addLayout(f.title);
  f.body = new QVBoxLayout();
  f.body->setObjectName(QLatin1String(look.bodyName));
  f.body->setSpacing(6);
  f.body->setContentsMargins(5, 5, 5, 5);
  return f;
}

namespace {
template <class Layout>
Layout* fieldLayout(const char* name) {
  auto* l = new Layout();
  l->setObjectName(QLatin1String(name));
  l->setHorizontalSpacing(30);
  l->setVerticalSpacing(20);
  l->setContentsMargins(30, 30, 40, 10);
  return l;
}
}  // namespace

QFormLayout* newFieldForm() { return fieldLayout<QFormLayout>("formLayout"); }

QGridLayout* newFieldGrid() { return fieldLayout<QGridLayout>("gridLayout"); }

void addFormRow(QWidget* dlg, QFormLayout* form, QLabel*& label, const char* labelName, QLineEdit*& edit,
                const char* editName) {
  label = new QLabel(dlg);
  label->setObjectName(QLatin1String(labelName));
  edit = new QLineEdit(dlg);
  edit->setObjectName(QLatin1String(editName));
  form->addRow(label, edit);
}

QLabel* addInfoLabel(QWidget* dlg, QVBoxLayout* body) {
  auto* info = new QLabel(dlg);
  info->setObjectName(QStringLiteral("m_lblTextInfo"));
  info->setWordWrap(true);
  body->addWidget(info);
  return info;
}

void addOkCancelRow(QWidget* dlg, QVBoxLayout* body, QPushButton*& ok, QPushButton*& cancel, int leftMargin) {
  auto* buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
  buttons->setSpacing(6);
  buttons->setContentsMargins(leftMargin, 5, 20, 20);
  buttons->addStretch(1);
  ok = new QPushButton(dlg);
  ok->setObjectName(QStringLiteral("m_OKBtn"));
  cancel = new QPushButton(dlg);
  cancel->setObjectName(QStringLiteral("m_CancelBtn"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  body->addLayout(buttons);
}

void paintMessageRed(QLabel* info) {
  QPalette red = info->palette();
  red.setBrush(QPalette::All, QPalette::WindowText, Qt::red);
  info->setPalette(red);
}

void resetInputs(std::initializer_list<QLineEdit*> edits, QLabel* info) {
  for (QLineEdit* e : edits) e->clear();
  paintMessageRed(info);
}

}  // namespace devmanage
