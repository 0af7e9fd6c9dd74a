/*
 * Turns a line edit into a password field with a checkable button inside it: each toggle switches
 * the echo mode between hidden and plain text, and the look comes from a style sheet loaded at
 * construction.
 */
#include "widgets/line_edit_password.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>

#include "widgets/skin.h"

QString QLineEditPassword::styleSheetFile() {
  return skin::appFile(QCoreApplication::applicationDirPath(), QStringLiteral("QLineEditPasswordStyle.qss"));
}

QLineEditPassword::QLineEditPassword(QWidget* parent) : QLineEdit(parent) {
  setEchoMode(QLineEdit::Password);
  m_eyeButton = new QPushButton();
  m_eyeButton->setObjectName(QStringLiteral("eyeButton"));
  m_eyeButton->setCursor(Qt::PointingHandCursor);
  m_eyeButton->setCheckable(true);
  m_eyeButton->setChecked(false);
  connect(m_eyeButton, &QPushButton::toggled, this,
          [this](bool checked) { setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password); });
  auto* layout = new QHBoxLayout();
  // The stretch comes first, so it takes the free width and pushes the button to the right end.
  layout->addStretch();
  layout->addWidget(m_eyeButton);
  layout->setContentsMargins(0, 0, 0, 0);
  // Gives the parentless button and layout this widget as owner.
  setLayout(layout);

  // Read by absolute path; the style sheet refers to its pictures by resource
  // path, so nothing depends on the working directory.
  QFile file(styleSheetFile());
  if (file.open(QIODevice::ReadOnly)) {
    setStyleSheet(QString::fromUtf8(file.readAll()));
    file.close();
  }
}

QLineEditPassword::~QLineEditPassword() = default;
