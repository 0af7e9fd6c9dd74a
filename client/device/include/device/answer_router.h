#pragma once
// AnswerRouter: the one road by which device answers reach the pages and
// windows that asked for them.
//
// Answers enter from the SDK callbacks (any thread) in two forms: those of
// devices reached by address name their device by login handle, those of
// cloud devices by the DevId element that opens their text. Both are
// delivered on the GUI thread, in arrival order, as one DeviceAnswer naming
// the device by its registry key: the key of the device record, which the
// channel records of a device reached by address share, and a cloud
// channel's key without its "-CH-n" suffix. The text is handed over once, as
// bytes (a cloud answer's text without its DevId element, and without the
// request identity that the SDK puts behind a cloud answer's text: that is
// DeviceAnswer::requestId).
//
// A page subscribes for the codes it asked for on its own device and keeps
// the AnswerSubscription while it wants them: the subscription ends when the
// object is destroyed (or reset), so a page that goes while its answer is in
// flight gets nothing, and the answer's bytes are freed with the queued
// delivery. A subscription may end during a delivery (its own or another's):
// a handler whose subscription ended is not called again, not even for the
// answer being delivered.
//
// Device events that answer a page's request (the PTZ result, event 21, of
// a device reached by address) and the loss of its control connection
// (event 2) take the same road, as DeviceAnswers with
// event set and the event code as their code; they reach only the
// subscriptions made with subscribeEvents, and answers never reach those.
//
// Each answer reaches the keepers of records and stores (stage Records)
// before the pages and windows (stage Pages), each stage in the order of
// subscription: a page reads records already brought in step with the
// answer it hears.
//
// Between the two stages each answer is offered to the requests awaiting
// their answer (device/device_request.h), which take it by identity; so is
// each event (before the pages hear it: the loss of a control connection,
// event 2, ends the requests awaiting an answer over it).
//
// Subscribing and delivery are GUI-thread only; post*() may be called from
// any thread.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>

struct ORV_DEV_INFO;

struct DeviceAnswer {
  QString device;        // the device's registry key (see above); empty when unknown
  int code = 0;          // the command code (low 24 bits of the packed code)
  int result = 0;        // the signed result byte (the device's status)
  int packedCode = 0;    // the code as it arrived
  QByteArray text;       // the answer text (null when the device sent none)
  int loginHandle = 0;   // the login handle on the address road, else 0
  QString cloudId;       // the DevId a cloud answer named (a channel's with its "-CH-n")
  bool cloud = false;    // reached by cloud ID
  bool event = false;    // a device event (code: the event code), not an answer
  quint32 requestId = 0; // the identity of the request answered, when the road names it (0: none): a
                         // cloud record's, or the request ID a device by address echoed
  // The loss of a connection by address (event 2): how many losses of its
  // login the SDK had told when it was delivered (see lossesOf; 0: none noted).
  quint64 connectionLosses = 0;
};

// What the device said of a request: its result byte; when that is 0 on the
// cloud road, the negative Result of a RESPONSE_PARAM answer (0 when it
// says none).
int answerOutcome(const DeviceAnswer& answer);
// The answer's text from the first occurrence of marker on (a null array when
// it holds none).
QByteArray answerFrom(const DeviceAnswer& answer, const char* marker);

class AnswerRouter;

enum class AnswerStage { Records = 0, Pages = 1 };

// Ends its subscription when destroyed, reset or assigned over.
class AnswerSubscription {
 public:
  AnswerSubscription() = default;
  ~AnswerSubscription() { reset(); }
  AnswerSubscription(AnswerSubscription&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }
  AnswerSubscription& operator=(AnswerSubscription&& other) noexcept;
  AnswerSubscription(const AnswerSubscription&) = delete;
  AnswerSubscription& operator=(const AnswerSubscription&) = delete;

  void reset();
  bool active() const { return m_id != 0; }

 private:
  friend class AnswerRouter;
  explicit AnswerSubscription(quint64 id) : m_id(id) {}
  quint64 m_id = 0;
};

class AnswerRouter {
 public:
  using Handler = std::function<void(const DeviceAnswer&)>;

  static AnswerRouter& instance();

  // Answers of device (a registry key, or any key of one of its channel
  // records; empty: every device, answers naming none included) with one of
  // codes (empty: every code).
  AnswerSubscription subscribe(const QString& device, QList<int> codes, Handler handler,
                               AnswerStage stage = AnswerStage::Pages);
  AnswerSubscription subscribe(const ORV_DEV_INFO* device, QList<int> codes, Handler handler,
                               AnswerStage stage = AnswerStage::Pages);

  // Events of device (as above) with one of events (empty: every event).
  AnswerSubscription subscribeEvents(const QString& device, QList<int> events, Handler handler);

  // The losses of a login's control connection (event 2), any thread. The
  // SDK's event callback notes each when it is told, before the loss waits
  // for the GUI thread (as a device state, DeviceEventGate); a request keeps
  // the count it was sent under. A loss delivered later ends the requests sent under an
  // earlier count only: one sent while the loss still waited in the queue
  // (the login already up again) went on the next connection.
  static quint64 noteConnectionLoss(int loginHandle);
  static quint64 lossesOf(int loginHandle);

  // Entry from the SDK callbacks, any thread: queued to the GUI thread.
  // Nothing is queued when no application object exists. Called from the
  // SDK's device-message callback, postDeviceAnswer takes the request ID the
  // device echoed (OL_Loc_AnswerRequestId) with the answer. The queued
  // delivery holds hold (an answer's ticket of DeviceEventGate) until it has
  // run or is discarded. postDeviceEvent is for the events that answer a
  // request (a PTZ result): a lost connection reaches the router as the
  // device's state (deliverDeviceEvent), counted where it is told.
  void postDeviceAnswer(int loginHandle, int packedCode, QByteArray text,
                        std::shared_ptr<const void> hold = nullptr);
  void postCloudAnswer(int responseType, QByteArray text, std::shared_ptr<const void> hold = nullptr);
  void postDeviceEvent(int loginHandle, int eventCode, QByteArray text);

  // The same on the GUI thread, delivered before returning.
  void deliverDeviceAnswer(int loginHandle, int packedCode, const QByteArray& text, quint32 requestId = 0);
  void deliverCloudAnswer(int responseType, const QByteArray& record);
  void deliverDeviceEvent(int loginHandle, int eventCode, const QByteArray& text);
  void deliver(const DeviceAnswer& answer);
  // An answer of the address road for a device already known by its key
  // (tests hand recorded answers on this way).
  void deliverDeviceAnswerOf(const QString& device, int loginHandle, int packedCode, const QByteArray& text,
                             quint32 requestId = 0);

  // The device key a subscription or answer is filed under: the record's key
  // without a channel suffix.
  static QString deviceKey(const QString& key);
  static QString deviceKey(const ORV_DEV_INFO* device);
  // The DevId that opens a cloud answer (empty when it opens with none), and
  // the text after that element.
  static QString cloudDevId(const QByteArray& text);
  static QByteArray afterDevId(const QByteArray& text);
  // The request identity a cloud answer's record carries behind its text
  // (its NUL, then "RequestId=N" and a NUL: orvalink_cloud.h); 0 when it
  // carries none. The record is cut to the text and the NUL that ends it.
  static quint32 takeRequestId(QByteArray& record);

  int subscriberCount() const { return static_cast<int>(m_entries.size()); }

  // The requests' book (device_request.cpp): offered every answer between
  // the Records and the Pages stage.
  using RequestTaker = void (*)(const DeviceAnswer&);
  void setRequestTaker(RequestTaker taker) { m_requestTaker = taker; }

 private:
  friend class AnswerSubscription;
  struct Entry {
    QString device;
    QList<int> codes;
    Handler handler;
    AnswerStage stage = AnswerStage::Pages;
    bool events = false;
    bool alive = true;
  };
  AnswerRouter() = default;
  AnswerSubscription add(const QString& device, QList<int> codes, Handler handler, AnswerStage stage, bool events);
  void unsubscribe(quint64 id);
  QString keyOfHandle(int loginHandle) const;

  QString keyOfCloudId(const QString& id) const;

  std::map<quint64, std::shared_ptr<Entry>> m_entries;
  quint64 m_nextId = 1;
  RequestTaker m_requestTaker = nullptr;
};
