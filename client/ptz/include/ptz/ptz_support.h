#pragma once
// Small pieces the PTZ pages share: the weak reference a page or dialog keeps
// to its device, the one send path (PTZ right checked, text escaped by the
// callers), and the modal questions and warnings (replaceable for tests).
#include <QByteArray>
#include <QString>

class QObject;
class QTimer;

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
  // Whether dev is the device set (same key and channel).
  bool refersTo(const ORV_DEV_INFO* dev) const;
  // The registered record, held for the caller's use; null when it is gone.
  std::shared_ptr<ORV_DEV_INFO> lock() const;
  // The same, for callers that use it at once on the GUI thread.
  ORV_DEV_INFO* get() const { return lock().get(); }

 private:
  std::string m_key;
  int m_channel = 0;
  bool m_set = false;
};

// A change sent to a camera (a preset stored or deleted, a cruise point
// added or removed, a track recording started or stopped) shows on screen
// only once the camera's word on it is known. The camera answers no change
// command itself (unless it refuses it: "<NAME Result="-1"/>"), so the page
// asks for the list again after the change and the list read back tells
// whether the change took. The camera answers list requests in the order
// they were sent, so the wait skips the answers of the requests of the same
// kind that were already waiting when it started.
class PtzChangeWait {
 public:
  enum class Outcome {
    Took,        // the list read back holds the change
    Refused,     // the camera refused, or its list does not hold the change
    Unreadable,  // the answer was damaged, or the list read back not whole
    NotListed,   // the camera refused the list read back: the change's outcome is unknown
    Unanswered,  // no answer before the deadline
    NotSent,     // the change or the list request could not be sent
  };
  // Whether the list answer (already known to be the one read back) holds the change.
  using Check = std::function<bool(const QByteArray& answer)>;
  using Done = std::function<void(Outcome)>;

  explicit PtzChangeWait(QObject* owner);
  ~PtzChangeWait();
  PtzChangeWait(const PtzChangeWait&) = delete;
  PtzChangeWait& operator=(const PtzChangeWait&) = delete;

  // Sends the change, then the list request listName, and waits for the
  // list. done is called exactly once (NotSent at once when a send fails).
  void run(ORV_DEV_INFO* dev, const QByteArray& change, const char* listName, Check check, Done done);
  bool active() const { return static_cast<bool>(m_done); }
  // Every PTZ answer the panel took for its current device.
  void onAnswer(const QByteArray& text);
  // Forgets the change without a word (the page's device changed).
  void cancel();

  // How long a change waits for its list (tests shorten it).
  static void setDeadlineMs(int ms);
  static int deadlineMs();

 private:
  void finish(Outcome outcome);

  QTimer* m_timer = nullptr;
  QString m_command;   // the change's command name
  QString m_listName;  // the list request's name
  std::string m_target;  // PtzRequestLog's target of the device
  int m_kind = 0;      // PtzRequestLog::Kind of the list
  int m_skip = 0;      // earlier answers of that kind still to come
  Check m_check;
  Done m_done;
};

// A call or stop sent to a camera (a route started or stopped): the camera
// answers nothing when it takes one, and "<NAME Result="N"/>" (N not 0) when
// it refuses it. The watch tells the refusal of the command sent last, and
// only until the change deadline passes: a later refusal is no word on it.
class PtzActionWatch {
 public:
  // say shows a text to the user (the page's hint).
  PtzActionWatch(QObject* owner, std::function<void(const QString&)> say);
  ~PtzActionWatch();
  PtzActionWatch(const PtzActionWatch&) = delete;
  PtzActionWatch& operator=(const PtzActionWatch&) = delete;

  // Sends xml and watches for its refusal (refused is said then); a send that
  // fails is said at once. Any command watched before is forgotten.
  void send(ORV_DEV_INFO* dev, const QByteArray& xml, const QString& refused);
  // Every PTZ answer the page takes for its device.
  void onAnswer(const QByteArray& text);
  // Forgets the command without a word (the page's device changed).
  void cancel();
  // Whether a refusal of the command sent last would still be told.
  bool active() const { return !m_command.isEmpty(); }

 private:
  QTimer* m_timer = nullptr;
  std::function<void(const QString&)> m_say;
  QString m_command;  // the command name of the call or stop sent last
  QString m_refused;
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
// What a page says about a change that did not take (refused: the page's
// own words for a refusal); empty for Took.
QString outcomeText(PtzChangeWait::Outcome outcome, const QString& refused);
// Said when a change is asked for while the camera's word on the last one is awaited.
QString waitText();
}  // namespace ptzui
