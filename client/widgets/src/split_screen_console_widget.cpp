/*
 * Frameless popup with two rows of seven picture buttons for choosing a screen split. The
 * constructor builds the widgets, then styles each button and stores its number as a property; a
 * click reads that number back and emits it as a signal. Sizes depend on the screen width: the
 * popup size getters and showEvent use the same scaled values, so the announced size and the real
 * one agree.
 */
#include "widgets/split_screen_console_widget.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include "core/globals.h"
#include "core/screen_utils.h"

namespace {

// Holds one probe shared by all instances; it is empty until set, and the static inside the
// function is created on first use.
std::function<int()>& screenWidthProbe() {
  static std::function<int()> probe;
  return probe;
}

// One table row per button; the member pointer lets the constructor loop reach the matching field
// of the object.
struct ButtonDef {
  QPushButton* SplitScreenConsoleWidget::*member;
  const char* objectName;
  int row, column, screenNumber;
  const char* normal;
  const char* active;
};

}  // namespace

void SplitScreenConsoleWidget::setScreenWidthProbe(std::function<int()> probe) { screenWidthProbe() = std::move(probe); }

SplitScreenConsoleWidget::SplitScreenConsoleWidget(QWidget* parent) : QWidget(parent) {
  // Must run first, since the loop below dereferences the buttons it creates.
  setupUi();
  if (direct3DViews())
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  else
    setWindowFlags(Qt::FramelessWindowHint);

  static const ButtonDef buttons[] = {
      {&SplitScreenConsoleWidget::m_btn1, "m_btn1", 0, 0, 1, "mvc_1.png", "mvc_1A.png"},
      {&SplitScreenConsoleWidget::m_btn2, "m_btn2", 0, 1, 2, "mvc_2.png", "mvc_2A.png"},
      {&SplitScreenConsoleWidget::m_btn2LR, "m_btn2LR", 0, 2, 3, "mvc_2_lr.png", "mvc_2A_lr.png"},
      {&SplitScreenConsoleWidget::m_btn4, "m_btn4", 0, 3, 4, "mvc_4.png", "mvc_4A.png"},
      {&SplitScreenConsoleWidget::m_btn6, "m_btn6", 0, 4, 6, "mvc_6.png", "mvc_6A.png"},
      {&SplitScreenConsoleWidget::m_btn8, "m_btn8", 0, 5, 8, "mvc_8.png", "mvc_8A.png"},
      {&SplitScreenConsoleWidget::m_btn9, "m_btn9", 0, 6, 9, "mvc_9.png", "mvc_9A.png"},
      {&SplitScreenConsoleWidget::m_btn10, "m_btn10", 1, 0, 10, "mvc_10.png", "mvc_10A.png"},
      {&SplitScreenConsoleWidget::m_btn13, "m_btn13", 1, 1, 13, "mvc_13.png", "mvc_13A.png"},
      {&SplitScreenConsoleWidget::m_btn16, "m_btn16", 1, 2, 16, "mvc_16.png", "mvc_16A.png"},
      {&SplitScreenConsoleWidget::m_btn25, "m_btn25", 1, 3, 25, "mvc_25.png", "mvc_25A.png"},
      {&SplitScreenConsoleWidget::m_btn36, "m_btn36", 1, 4, 36, "mvc_36.png", "mvc_36A.png"},
      {&SplitScreenConsoleWidget::m_btn49, "m_btn49", 1, 5, 49, "mvc_49.png", "mvc_49A.png"},
      {&SplitScreenConsoleWidget::m_btn64, "m_btn64", 1, 6, 64, "mvc_64.png", "mvc_64A.png"},
  };
  for (const ButtonDef& s : buttons) {
    QPushButton* b = this->*(s.member);
    setButtonStyleSheet(b, SKIN_MAINWINDOW, QString::fromLatin1(s.normal), QString::fromLatin1(s.active),
                        QString::fromLatin1(s.active), QString(), QString());
    // The number travels with the button, so one slot serves the whole table. It need not equal
    // the figure in the picture name: the mvc_2_lr button carries 3.
    b->setProperty("data", QVariant(s.screenNumber));
    connect(b, &QPushButton::clicked, this, &SplitScreenConsoleWidget::slotSplitBtnClicked);
  }
}

void SplitScreenConsoleWidget::setupUi() {
  setObjectName(QStringLiteral("SplitScreenConsoleWidget"));
  setEnabled(true);
  resize(318, 98);
  setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
  setMinimumSize(318, 98);
  setMaximumSize(318, 98);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(0);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  widget = new QWidget(this);
  widget->setObjectName(QStringLiteral("widget"));
  widget->setStyleSheet(QStringLiteral("QWidget#widget{background: #ffffff;border: 1px solid #cccccc;border-radius: 5px;}"));
  gridLayout_2 = new QGridLayout(widget);
  gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
  gridLayout_2->setSpacing(12);
  gridLayout_2->setContentsMargins(11, 11, 11, 11);
  // Takes the pointer by reference, so the call fills the member itself.
  auto make = [this](QPushButton*& b, const char* name, int row, int column) {
    b = new QPushButton(widget);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(32, 32);
    b->setMaximumSize(32, 32);
    b->setText(QString());
    gridLayout_2->addWidget(b, row, column, 1, 1);
  };
  make(m_btn1, "m_btn1", 0, 0);
  make(m_btn2, "m_btn2", 0, 1);
  make(m_btn2LR, "m_btn2LR", 0, 2);
  make(m_btn4, "m_btn4", 0, 3);
  make(m_btn6, "m_btn6", 0, 4);
  make(m_btn8, "m_btn8", 0, 5);
  make(m_btn9, "m_btn9", 0, 6);
  make(m_btn10, "m_btn10", 1, 0);
  make(m_btn13, "m_btn13", 1, 1);
  make(m_btn16, "m_btn16", 1, 2);
  make(m_btn25, "m_btn25", 1, 3);
  make(m_btn36, "m_btn36", 1, 4);
  make(m_btn49, "m_btn49", 1, 5);
  make(m_btn64, "m_btn64", 1, 6);
  gridLayout->addWidget(widget, 0, 0, 1, 2);
  setWindowTitle(tr("SplitScreenConsoleWidget"));
}

// The step is at 2560 inclusive: 2559 gives 1.0 and 2560 gives 1.5. The width is asked for on each
// call, so a change of screen is picked up at the next show.
double SplitScreenConsoleWidget::scale() const {
  const auto& probe = screenWidthProbe();
  const int width = probe ? probe() : getMainWindowScreenWidth();
  return width >= 2560 ? 1.5 : 1.0;
}

// The casts drop fractions: a base of 11 at 1.5 is 16.5 and becomes 16.
void SplitScreenConsoleWidget::scaledSizes(int* button, int* spacing, int* margin) const {
  const double s = scale();
  *button = static_cast<int>(m_baseButtonSize * s);
  *spacing = static_cast<int>(m_baseSpacing * s);
  *margin = static_cast<int>(m_baseMargin * s);
}

// Seven buttons, the six gaps between them and two margins. With the sizes from setupUi, 7 * 32 +
// 6 * 12 + 2 * 11 = 318, its fixed width.
int SplitScreenConsoleWidget::getPopupWidth() const {
  int b, s, m;
  scaledSizes(&b, &s, &m);
  return 7 * b + 6 * s + 2 * m;
}

// Two rows, one gap and two margins: 2 * 32 + 12 + 2 * 11 = 98.
int SplitScreenConsoleWidget::getPopupHeight() const {
  int b, s, m;
  scaledSizes(&b, &s, &m);
  return 2 * b + s + 2 * m;
}

void SplitScreenConsoleWidget::slotSplitBtnClicked() {
  // sender() is null when the slot is called directly rather than by a signal, and then nothing is
  // emitted.
  auto* button = qobject_cast<QPushButton*>(sender());
  if (!button) return;
  emit signalSwitchSplitScreen(button->property("data").toInt());
}

void SplitScreenConsoleWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  int b, s, m;
  scaledSizes(&b, &s, &m);
  // Replaces the 32 pixel limits from setupUi; the search is recursive, so it finds the buttons
  // although they sit inside the inner widget.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setFixedSize(b, b);
  if (auto* grid = widget->findChild<QGridLayout*>(QStringLiteral("gridLayout_2"))) {
    grid->setSpacing(s);
    grid->setContentsMargins(m, m, m, m);
  }
  // Same sums as getPopupWidth and getPopupHeight; change them together.
  const int w = 7 * b + 6 * s + 2 * m, h = 2 * b + s + 2 * m;
  // The resize runs shortly after the show. Sizes are captured by value because the locals are
  // gone by then, and with this as context the call is dropped if the widget is destroyed first.
  QTimer::singleShot(10, this, [this, w, h] { setFixedSize(w, h); });
}
