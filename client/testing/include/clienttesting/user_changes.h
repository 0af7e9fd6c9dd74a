#pragma once
// A page's controls changed as a user changes them, for the cases that walk
// every control of every page (the controls that save on change, found
// from the pages themselves).
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace clienttesting {

// The controls a user changes on a page without pressing a button: sliders,
// boxes and lists, switches (checkable buttons), number and time fields, text fields
// (not the text field inside a list or a number field), in the page's own
// order.
inline QList<QWidget*> changeableControls(QWidget* page) {
  QList<QWidget*> out;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (qobject_cast<QPushButton*>(w)) continue;
    const bool inner = qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget());
    // A button that is no switch (not checkable) is an action, not a change.
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w) || (button && button->isCheckable()) ||
        qobject_cast<QAbstractSpinBox*>(w) || (qobject_cast<QLineEdit*>(w) && !inner))
      out << w;
  }
  return out;
}

// What the control is, for a report: its class, its place in
// changeableControls(page) and its name.
inline QString controlName(QWidget* page, QWidget* w) {
  return QStringLiteral("%1 #%2%3")
      .arg(QString::fromLatin1(w->metaObject()->className()))
      .arg(changeableControls(page).indexOf(w))
      .arg(w->objectName().isEmpty() ? QString() : " (" + w->objectName() + ")");
}

// The control changed as a user changes it, with the signals the user's
// action gives (a slider dragged and released, a list item chosen, a switch
// clicked, a field stepped or left); turn 1 and 2 give two values apart
// from each other and, for a slider, from the value it had. False when it
// cannot be changed (hidden, disabled, a list of one, read-only).
inline bool userChanges(QWidget* page, QWidget* w, int turn) {
  if (!w || !w->isVisibleTo(page) || !w->isEnabled()) return false;
  if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
    if (s->maximum() <= s->minimum() + 2) return false;
    const int mid = s->minimum() + (s->maximum() - s->minimum()) / 2;
    int v = turn == 1 ? mid - 1 : mid + 1;
    if (v == s->value()) v = turn == 1 ? s->minimum() + 1 : s->maximum() - 1;
    s->setSliderDown(true);  // pressed
    s->setValue(v);
    s->setSliderDown(false);  // released
    return true;
  }
  if (auto* b = qobject_cast<QComboBox*>(w)) {
    if (b->count() < 2) return false;
    const int i = (b->currentIndex() + 1) % b->count();
    b->setCurrentIndex(i);
    emit b->activated(i);
    emit b->textActivated(b->itemText(i));
    return true;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->click();
    return true;
  }
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
    s->stepBy(turn == 1 ? 1 : -1);
    emit s->editingFinished();
    return true;
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (e->isReadOnly()) return false;
    emit e->textEdited(e->text());
    emit e->editingFinished();
    return true;
  }
  return false;
}

}  // namespace clienttesting
