#pragma once
// How a configuration page shows that its save waits for the device's
// answer (a camera page, an NVR page): the controls that would send a save
// are disabled, and the button of the save reads "Saving…" until the answer
// (or the answer deadline) ends the wait; then each control is as it was.
// The wait itself is the page's exchange's (PageExchange::onSaveWaiting,
// client/device): this is only what the user sees of it.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;

class SaveWaitingShow {
 public:
  // The wait shown: each control of controls that is enabled is disabled;
  // saving (one of them, or null) reads savingText(). A wait already shown
  // is ended first.
  void show(const QList<QWidget*>& controls, QAbstractButton* saving);
  // The wait ended: the controls it disabled are enabled again, the button
  // has its text again.
  void end();

  // One button of a save shown waiting (disabled, "Saving…", or text when
  // given: a command that is no save, such as a disk format) or as it was
  // (its own text again; enabled is left to its page, which knows whether
  // it may save): for pages that name their save's button themselves.
  static void markButton(QAbstractButton* button, bool waiting, const QString& text = QString());

  // "Saving…", in the catalogue's context "SaveWaiting".
  static QString savingText();
  // The text of a button, set as the skin's picture button wants it
  // (PushButton paints its own copy of the text).
  static void setButtonText(QAbstractButton* button, const QString& text);

 private:
  bool m_shown = false;
  QList<QPointer<QWidget>> m_disabled;
  QPointer<QAbstractButton> m_button;
  QString m_buttonText;
};
