#pragma once
// Small pieces the PTZ pages share: the weak reference a page or dialog keeps
// to its device, the one send path (PTZ right checked, text escaped by the
// callers), and the modal questions and warnings (replaceable for tests).
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct ORV_DEV_INFO;

// A device record a page or a non-modal dialog works on. It holds a weak
// reference from the device registry, never the raw record: a device removed
// while a dialog is open is gone for the dialog too, and nothing is sent.
class PtzDeviceRef {
 public:
  void set(ORV_DEV_INFO* dev);
  void clear() { m_ref.reset(); m_set = false; }
  // The record while it is registered; null otherwise.
  ORV_DEV_INFO* get() const;
  std::shared_ptr<ORV_DEV_INFO> lock() const { return m_ref.lock(); }

 private:
  std::weak_ptr<ORV_DEV_INFO> m_ref;
  bool m_set = false;
};

namespace ptzsend {
// Whether the user may steer the device: cloud devices need the PTZ right
// ("005") unless the user is the device's binder.
bool allowed(const ORV_DEV_INFO* dev);
// The panel's sender calls; -3 when the PTZ right is missing.
int command(ORV_DEV_INFO* dev, const QByteArray& xml);
int action(ORV_DEV_INFO* dev, const QByteArray& xml);
}  // namespace ptzsend

namespace ptzui {
// A modal warning (title, text, one OK button).
using WarningFn = std::function<void(const QString& title, const QString& text)>;
// A modal Yes/No question; true for Yes.
using QuestionFn = std::function<bool(const QString& title, const QString& text)>;
void warning(const QString& title, const QString& text);
bool question(const QString& title, const QString& text, const QString& yes, const QString& no);
// Replaces the boxes (tests); an empty function puts the real box back.
void setWarningFn(WarningFn fn);
void setQuestionFn(QuestionFn fn);
}  // namespace ptzui
