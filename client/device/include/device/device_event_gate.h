#pragma once
// DeviceEventGate: what one device can make wait in the GUI thread's queue.
//
// The SDK's device-event callback hands every event of a device reached by
// address to the GUI thread. A device (or many) that sends events faster
// than the window handles them would grow that queue without end, and the
// window would fall ever further behind what the devices say. The gate
// counts, per login handle, the events posted and not yet handled:
//
//  - A state (the connection's: events 1 to 5 and 31; the channel
//    count, 50; the channels' states, 51): only the newest matters. While a
//    state of the same kind of that device waits, a newer one takes its
//    place, and is handled where the first one stood in the queue. A lost
//    connection (event 2) that a newer state replaces is still handled,
//    just before the newest: what ends with the connection (a talk, the
//    device's version) ends. A lost connection itself takes no earlier
//    state's place: it waits after what came before it (the answers over
//    the connection it ends), and the states after it take its place.
//  - An event that answers a request (a PTZ result, 21; the talk-back
//    answers 6 to 9, 24 and 76) is not dropped with the events: something
//    waits for it. The callbacks count it with the device's answers
//    (admitAnswer, below), under their bound.
//  - Any other event past kMaxWaitingEvents waiting for its device is
//    dropped, with one log line for each run of drops and a count.
//
// Device answers (the device-message callback's, the cloud's answers, and
// the events that answer a request) are counted the same way, per device,
// apart from its other events: on the SDK's thread an awaited answer cannot
// be told from one nobody asked for, so the bound (kMaxWaitingAnswers) is
// one a well-behaved device never comes near; past it the device floods its
// link, and its further answers are dropped (a request whose answer went
// ends at its own deadline), said once when the drops begin and once, with
// the count, when the window caught up. An admitted answer waits until the
// last copy of its ticket goes: the window's event holds one, the router's
// queued delivery another.
//
// Thread-safe; the states are handled on the GUI thread (the application
// object's), by the deliverer set once by the callbacks' owner.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <memory>

class QEvent;

class DeviceEventGate {
 public:
  // Events of one device that may wait at once (states count once per kind).
  static constexpr int kMaxWaitingEvents = 256;
  // Answers of one device that may wait at once.
  static constexpr int kMaxWaitingAnswers = 4096;
  // Places one kind of state of one device may hold in the queue at once (a
  // lost connection after another state takes a place of its own).
  static constexpr int kMaxStatePlaces = 8;

  // -1 for an event that is no state; else its kind (0 connection,
  // 1 channel count, 2 channel states).
  static int stateKind(int eventCode);
  // An event that answers a request (never dropped).
  static bool answersRequest(int eventCode);

  static DeviceEventGate& instance();

  // Hands a state to the GUI thread. payload belongs to the gate from here:
  // handed to deliver on the GUI thread, or to release when a newer state
  // takes its place or it cannot be delivered. False (payload released)
  // when there is no application object.
  using Deliver = void (*)(int loginHandle, int eventCode, void* payload);
  using Release = void (*)(void* payload);
  bool postState(int loginHandle, int eventCode, void* payload, Deliver deliver, Release release);

  // Any other event (the callbacks admit those that answer a request as
  // answers): whether it may be posted. True counts it as waiting
  // until the event made by makeEvent is destroyed (handled, or discarded
  // with its receiver); false (too many of its device wait) drops it.
  bool admit(int loginHandle, int eventCode);
  // The event to post for an admitted one: a KalmoraEvent (type, param1, 0)
  // that ends its wait when destroyed.
  QEvent* makeEvent(int loginHandle, int type, qint64 param1);

  // Whether a connection state (events 1 to 5, 31) of that login was
  // handed over since the gate began: a login's own "not logged in yet",
  // posted after the login started, is then older than what the device
  // layer told.
  bool connectionStateSeen(int loginHandle) const;

  struct Counts {
    int waiting = 0;       // posted, not yet handled
    quint64 dropped = 0;   // dropped past the bound
    quint64 replaced = 0;  // states a newer one took the place of
  };
  Counts counts(int loginHandle) const;

  // The device an answer is counted for: a device reached by address by its
  // login handle, a cloud device by the DevId that opens the answer (a
  // channel's without its "-CH-n"); the cloud's own answers (naming no
  // device) are counted together.
  static QString answerKey(int loginHandle);
  static QString cloudAnswerKey(const QString& devId);
  // An answer of device, counted as waiting until the last copy of the
  // ticket goes; null (the answer is to be dropped) when too many of that
  // device's wait.
  using AnswerTicket = std::shared_ptr<const void>;
  AnswerTicket admitAnswer(const QString& device, int code);
  // The window's event for an admitted answer: a KalmoraEvent (type, param1,
  // 0) holding the ticket.
  static QEvent* makeAnswerEvent(AnswerTicket ticket, int type, qint64 param1);
  Counts answerCounts(const QString& device) const;

 private:
  friend class GatedEvent;
  friend class AnswerWait;
  // What of one device waits for the window, and what was dropped.
  struct Tally {
    int waiting = 0;
    quint64 dropped = 0;
    quint64 droppedInRun = 0;  // drops since the window last caught up
    // One more waiting, unless bound wait already (then one more dropped).
    bool take(int bound);
    // The drop just taken began a run of drops.
    bool runBegan() const { return droppedInRun == 1; }
    // One fewer waiting. The count of a run of drops that ends here (the
    // window caught up to half the bound), else 0.
    quint64 leave(int bound);
  };
  struct Device : Tally {
    quint64 replaced = 0;
    bool connectionSeen = false;
  };
  struct State {
    quint64 seq = 0;          // the place's own number
    void* lost = nullptr;     // a lost connection a newer state replaced
    void* latest = nullptr;
    int latestCode = 0;
    Deliver deliver = nullptr;
    Release release = nullptr;
  };
  DeviceEventGate() = default;
  // At exit: the states still waiting for a window that is gone are freed.
  ~DeviceEventGate();
  void release(int loginHandle);  // caller holds no lock
  // One fewer waiting; the count of a run of drops that ended (to log once
  // the lock is let go), else 0.
  quint64 releaseLocked(int loginHandle);
  static void logDropRun(int loginHandle, quint64 run);
  void deliverState(int loginHandle, int kind, quint64 seq);
  void releaseAnswer(const QString& device);

  mutable QMutex m_lock;
  QHash<int, Device> m_devices;
  // (handle, kind): the places of that kind waiting, oldest first.
  QHash<QPair<int, int>, QList<State>> m_states;
  quint64 m_stateSeq = 0;
  QHash<QString, Tally> m_answers;         // by answerKey / cloudAnswerKey
};
