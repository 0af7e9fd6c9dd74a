#pragma once
// Small pieces the PTZ pages share: the weak reference a page or dialog keeps
// to its device, the one send path (PTZ right checked, text escaped by the
// callers), and the modal questions and warnings (replaceable for tests).
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <string>

struct ORV_DEV_INFO;

// A device record a page or a non-modal dialog works on. It holds the record's
// key and channel, never the record, and looks the record up in the device
// registry on every use: a device removed while a dialog is open is gone for
// the dialog too (nothing is sent), and a record replaced under the same key
// is the one reached.
class PtzDeviceRef {
 public:
  void set(const ORV_DEV_INFO* dev);
  void clear();
  // Whether a device was set (it may have been removed since).
  bool isSet() const { return m_set; }
  // The registered record, held for the caller's use; null when it is gone.
  std::shared_ptr<ORV_DEV_INFO> lock() const;
  // The same, for callers that use it at once on the GUI thread.
  ORV_DEV_INFO* get() const { return lock().get(); }

 private:
  std::string m_key;
  int m_channel = 0;
  bool m_set = false;
};

namespace ptzsend {
// Whether the user may steer the device: cloud devices need the PTZ right
// ("005") unless the user is the device's binder.
bool allowed(const ORV_DEV_INFO* dev);
// The panel's sender calls; -3 when the PTZ right is missing.
int command(ORV_DEV_INFO* dev, const QByteArray& xml);
int action(ORV_DEV_INFO* dev, const QByteArray& xml);
inline int command(const std::shared_ptr<ORV_DEV_INFO>& dev, const QByteArray& xml) { return command(dev.get(), xml); }
inline int action(const std::shared_ptr<ORV_DEV_INFO>& dev, const QByteArray& xml) { return action(dev.get(), xml); }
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
// The warning a dialog shows when its device was removed while it was open.
void deviceGone();
}  // namespace ptzui
