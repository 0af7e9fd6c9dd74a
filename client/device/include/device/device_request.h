#pragma once
// DeviceRequest: one request a page sends to a device and the one answer
// that belongs to it.
//
// A page sends a GET, a SET or a command (device, code, channel, text) and
// holds the DeviceRequest it gets back. The answer to that request comes
// back to it on the GUI thread as one RequestOutcome, exactly once:
//   Taken     the device answered with result 0 (the text; when the page
//             gave a parse, the text parsed as the page's answer),
//   Refused   the device's result was negative (or the request could not
//             leave: result is then the send call's, and the outcome runs
//             before send returns),
//   Garbled   the device answered, but the text is not the page's answer,
//   NoAnswer  no answer came within deviceAnswerDeadlineMs().
//
// Which answer belongs to which request is decided by identity, never by the
// page: on the cloud road by the request ID the device echoes (when the road
// hands one over: DeviceAnswer::requestId), otherwise by device, answer code
// and channel and the order of sending: the oldest request of that device
// and code still awaiting its answer takes it (the address road carries no
// request identity of its own). A request that its holder drops (the page
// goes, the window changes device) leaves the book and runs nothing; so does
// one whose deadline passed, after its NoAnswer.
//
// DeviceRequestGroup: a save sent as several requests, with one outcome:
// Taken when every request was taken (the texts in sending order), else the
// first request that was not (Refused, Garbled, NoAnswer) decides at once;
// the rest are dropped.
//
// GUI thread only. Answers arrive through the AnswerRouter, which offers
// each one to the requests between its Records and its Pages stage.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "device/answer_router.h"

struct ORV_DEV_INFO;
class QTimer;

// The time a device has to answer a request (a read, a save, a command).
constexpr int kDeviceAnswerDeadlineMs = 15000;
// The deadline in force: kDeviceAnswerDeadlineMs unless a test shortened it.
int deviceAnswerDeadlineMs();
// The one place tests shorten the deadline (0 or less: the constant again).
void setDeviceAnswerDeadlineMs(int ms);

struct RequestOutcome {
  enum Kind { Taken, Refused, Garbled, NoAnswer };
  Kind kind = NoAnswer;
  int result = 0;    // the device's result (Refused), else 0
  bool sent = true;  // false: the request never left (Refused with the send's result)
  QByteArray text;   // the answer's text (Taken, Garbled)
  QList<QByteArray> texts;  // a group's texts, in sending order (Taken)
  bool taken() const { return kind == Taken; }
};

class DeviceRequest {
 public:
  enum class Kind { Get, Set, Command };
  using Done = std::function<void(const RequestOutcome&)>;
  // True when text is the page's answer (it parses, it is the page's group).
  using Parse = std::function<bool(const QByteArray& text)>;

  struct Params {
    Kind kind = Kind::Get;
    int code = 0;
    int channel = -1;       // -1: the device itself
    QByteArray text;        // the request text (null: none)
    int answerCode = 0;     // the code of the answer when not code (0: code)
    int commandArg = 0;     // Command: the argument
  };

  // Sends params to dev and awaits its answer. Null dev: nothing is sent and
  // the outcome is Refused (not sent) at once.
  static std::unique_ptr<DeviceRequest> send(ORV_DEV_INFO* dev, const Params& params, Done done, Parse parse = {});
  static std::unique_ptr<DeviceRequest> get(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text,
                                            Done done, Parse parse = {});
  static std::unique_ptr<DeviceRequest> set(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text,
                                            Done done, Parse parse = {});
  static std::unique_ptr<DeviceRequest> command(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text,
                                                Done done, int arg = 0);
  // For a request that left by another call (sent: that call's result, a
  // negative one ends the request as not sent): awaits the answer answerCode.
  static std::unique_ptr<DeviceRequest> sentBy(ORV_DEV_INFO* dev, int answerCode, int channel, int sent, Done done,
                                               Parse parse = {});
  // The same for a device named by its registry key (tests, records).
  static std::unique_ptr<DeviceRequest> await(const QString& deviceKey, int answerCode, int channel, Done done,
                                              Parse parse = {});

  // Dropping the request: nothing runs, its answer is swallowed.
  ~DeviceRequest();
  DeviceRequest(const DeviceRequest&) = delete;
  DeviceRequest& operator=(const DeviceRequest&) = delete;

  // The cloud road's request ID once the road hands it over: from then on
  // only the answer echoing it is this request's.
  void setRequestId(quint32 id);

  bool pending() const { return m_pending; }
  // The send call's result (negative: it did not leave; 0 for await()).
  int sentResult() const { return m_sent; }
  int answerCode() const { return m_code; }
  int channel() const { return m_channel; }
  const QString& device() const { return m_device; }

  // How many requests await their answer (tests).
  static int awaitingCount();

 private:
  friend struct RequestBook;
  DeviceRequest(QString device, int code, int channel, Done done, Parse parse);
  void start();
  void onAnswer(const DeviceAnswer& answer);
  void finish(RequestOutcome outcome);
  void endNotSent(int sent);

  QString m_device;
  int m_code = 0;
  int m_channel = -1;
  Done m_done;
  Parse m_parse;
  bool m_pending = false;
  int m_sent = 0;
  std::unique_ptr<QTimer> m_timer;
};

class DeviceRequestGroup {
 public:
  using Done = DeviceRequest::Done;
  explicit DeviceRequestGroup(Done done) : m_done(std::move(done)) {}
  ~DeviceRequestGroup();
  DeviceRequestGroup(const DeviceRequestGroup&) = delete;
  DeviceRequestGroup& operator=(const DeviceRequestGroup&) = delete;

  // Adds one request: make builds it with the group's function for its
  // outcome (pass it as the request's Done). Returns false when the group
  // has already ended (the request is then not made).
  bool add(const std::function<std::unique_ptr<DeviceRequest>(Done)>& make);
  // No more requests: the outcome may come now (at once when every request
  // already ended).
  void close();
  bool pending() const { return !m_ended; }
  // The answer codes its requests still await, in sending order (tests
  // answer a page's save by them).
  QList<int> awaitedCodes() const;

 private:
  void onOne(int index, const RequestOutcome& outcome);
  void end(RequestOutcome outcome);
  Done m_done;
  std::vector<std::unique_ptr<DeviceRequest>> m_requests;
  QList<QByteArray> m_texts;
  int m_left = 0;
  bool m_closed = false;
  bool m_ended = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
