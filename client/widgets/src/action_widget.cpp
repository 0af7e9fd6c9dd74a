/*
 * Provides a menu row made of a tick mark and a caption, plus the menu action that carries it. A
 * mouse press on the row's children is caught by an event filter, toggles the tick when the row is
 * checkable, and is then announced by a signal that the action turns into its own trigger. The
 * check box holds the checked state, and the stacked widget decides whether the box is seen at
 * all.
 */
#include "widgets/action_widget.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

TActionWidget::TActionWidget(QWidget* parent) : QWidget(parent) {
  setupUi();
  checkBox->setChecked(false);
  // Index 1 is the empty page, so a new row shows no box. This has to follow setupUi(), which
  // leaves the box's page in front.
  stackedWidget->setCurrentIndex(1);
  m_checkable = false;
  label->installEventFilter(this);
  checkBox->installEventFilter(this);
  stackedWidget->installEventFilter(this);
}

void TActionWidget::setupUi() {
  setObjectName(QStringLiteral("TActionWidget"));
  resize(235, 28);
  horizontalLayout = new QHBoxLayout(this);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(0);
  horizontalLayout->setContentsMargins(0, 0, 5, 0);
  stackedWidget = new QStackedWidget(this);
  stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
  stackedWidget->setMinimumSize(24, 24);
  stackedWidget->setMaximumSize(24, 24);
  page = new QWidget();
  page->setObjectName(QStringLiteral("page"));
  horizontalLayout_2 = new QHBoxLayout(page);
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  horizontalLayout_2->setSpacing(0);
  horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
  checkBox = new QCheckBox(page);
  checkBox->setObjectName(QStringLiteral("checkBox"));
  horizontalLayout_2->addWidget(checkBox);
  stackedWidget->addWidget(page);
  page_2 = new QWidget();
  page_2->setObjectName(QStringLiteral("page_2"));
  stackedWidget->addWidget(page_2);
  horizontalLayout->addWidget(stackedWidget);
  label = new QLabel(this);
  label->setObjectName(QStringLiteral("label"));
  horizontalLayout->addWidget(label);
  stackedWidget->setCurrentIndex(0);

  setWindowTitle(tr("TActionWidget"));
  checkBox->setText(QString());
  label->setText(tr("TextLabel"));
}

// An unchecked row shows an empty page instead of an empty box. The stack keeps its fixed 24 by 24
// pixels either way, so captions stay aligned.
void TActionWidget::showCheckMark(bool checked) { stackedWidget->setCurrentWidget(checked ? page : page_2); }

void TActionWidget::setChecked(bool checked) {
  checkBox->setChecked(checked);
  showCheckMark(checked);
}

bool TActionWidget::isChecked() const { return checkBox->isChecked(); }
bool TActionWidget::isCheckMarkShown() const { return stackedWidget->currentWidget() == page; }
void TActionWidget::setCheckable(bool checkable) { m_checkable = checkable; }
void TActionWidget::setText(const QString& text) { label->setText(text); }
QString TActionWidget::text() const { return label->text(); }

bool TActionWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
  if (watched != label && watched != checkBox && watched != stackedWidget) return QWidget::eventFilter(watched, event);
  // The toggle comes before the signal, so a slot that asks isChecked() gets the new state. A row
  // that is not checkable keeps its tick as it is and still reports the click.
  if (m_checkable) setChecked(!checkBox->isChecked());
  emit signalActionClicked();
  // The press ends here; if the check box received it as well, it could toggle a second time by
  // itself.
  return true;
}

void TActionWidget::enterEvent(QEvent*) { setStyleSheet(QStringLiteral("background-color: #90c8f6;")); }
void TActionWidget::leaveEvent(QEvent*) { setStyleSheet(QString()); }

TWidgetAction::TWidgetAction(const QString& text, QWidget* parent) : QWidgetAction(parent) {
  m_actionWidget = new TActionWidget(parent);
  if (m_actionWidget) {
    m_actionWidget->setText(text);
    setDefaultWidget(m_actionWidget);
    connect(m_actionWidget, &TActionWidget::signalActionClicked, this, [this](bool) { activate(QAction::Trigger); });
  }
}

TWidgetAction::~TWidgetAction() {
  if (m_actionWidget) {
    delete m_actionWidget;
    m_actionWidget = nullptr;
  }
}

// The state lives in the row's check box, not in QAction. QAction's functions of the same names
// are not virtual, so a call through a QAction pointer changes the action's own state and leaves
// the row untouched.
void TWidgetAction::setChecked(bool checked) {
  if (m_actionWidget) m_actionWidget->setChecked(checked);
}
bool TWidgetAction::isChecked() const { return m_actionWidget ? m_actionWidget->isChecked() : false; }
void TWidgetAction::setCheckable(bool checkable) {
  if (m_actionWidget) m_actionWidget->setCheckable(checkable);
}
void TWidgetAction::setText(const QString& text) {
  if (m_actionWidget) m_actionWidget->setText(text);
}
