/*
 * Shows that a save is running by disabling controls and changing a button's text, then puts both
 * back. show and end keep their state in the object, while markButton keeps the old text in a
 * property of the button itself.
 */
#include "widgets/save_waiting.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QVariant>

#include "widgets/push_button.h"

QString SaveWaitingShow::savingText() {
  return QCoreApplication::translate("SaveWaiting", "Saving\u2026");
}

void SaveWaitingShow::setButtonText(QAbstractButton* button, const QString& text) {
  if (!button) return;
  if (auto* picture = qobject_cast<PushButton*>(button))
    picture->setText(text);
  else
    button->setText(text);
}

void SaveWaitingShow::markButton(QAbstractButton* button, bool waiting, const QString& text) {
  if (!button) return;
  static const char* const kText = "kalmoraSaveText";
  const QVariant kept = button->property(kText);
  if (waiting) {
    button->setEnabled(false);
    // A repeated waiting call must not store the waiting text as the original.
    if (!kept.isValid()) {
      button->setProperty(kText, button->text());
      setButtonText(button, text.isEmpty() ? savingText() : text);
    }
  } else if (kept.isValid()) {
    setButtonText(button, kept.toString());
    // Setting an invalid variant removes the property, so the next wait starts afresh.
    button->setProperty(kText, QVariant());
  }
}

void SaveWaitingShow::show(const QList<QWidget*>& controls, QAbstractButton* saving) {
  if (m_shown) end();
  m_shown = true;
  for (QWidget* w : controls) {
    // Controls that were already disabled are not recorded, so end() leaves them disabled.
    if (!w || !w->isEnabled()) continue;
    w->setEnabled(false);
    m_disabled.append(w);
  }
  if (saving) {
    m_button = saving;
    m_buttonText = saving->text();
    setButtonText(saving, savingText());
  }
}

void SaveWaitingShow::end() {
  if (!m_shown) return;
  m_shown = false;
  if (m_button) setButtonText(m_button, m_buttonText);
  m_button = nullptr;
  m_buttonText.clear();
  for (const QPointer<QWidget>& w : m_disabled)
    if (w) w->setEnabled(true);
  m_disabled.clear();
}

