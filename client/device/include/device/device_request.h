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
//   NoAnswer  no answer came within deviceAnswerDeadlineMs(), or the
//             control connection of a device reached by address was lost
//             while the request awaited its answer (connectionLost: the
//             answer went with the connection, so the request ends at the
//             loss instead of at its deadline).
//
// Which answer belongs to which request is decided by identity, never by the
// page. An answer is only ever a request's of its device and answer code;
// the channel is not compared (the address road's answers carry none, and a
// cloud answer names the key the request went to, which for a channel sent
// by number is the device's).
//   Both roads: send() (and sentBy() after a call of RemoteCfgRequest)
//   records the identity the SDK gave the request (setRequestId): on the
//   cloud road the layer's own, by address the request ID the device
//   echoes. The answer to it, or on the cloud road its time-out or failure,
//   names it (DeviceAnswer::requestId): only that request takes it. An
//   answer naming a request that ended unanswered (its deadline passed, its
//   holder dropped it) is nobody's; one naming an identity no request here
//   had (a request sent another way) goes to the oldest waiting request
//   whose identity the road did not hand over, as by order.
//   An answer that names no request: on the cloud road the oldest request of
//   that device and code whose identity was not handed over takes it; by
//   address (a device that echoes no ID, or an answer handed on by hand) the
//   oldest request of that device and code still awaiting its answer, unless
//   the device was seen echoing IDs since its connection last stood: then
//   the answer is the device's own (a later part of an answer, a report)
//   and goes as on the cloud road.
// A request that its holder drops (the page goes, the window changes
// device) leaves the book and runs nothing; so does one whose deadline
// passed, after its NoAnswer. The loss of a device's control connection
// (its device event 2, in order with its answers) ends every request of that
// device still awaiting its answer over that connection as NoAnswer with
// connectionLost; one sent after the loss was told (the login up again
// before the loss reached the GUI thread) went on the next connection and
// is left to its answer.
//
// DeviceRequestGroup: a save sent as several requests, with one outcome:
// Taken when every request was taken (the texts in sending order), else the
// first request that was not (Refused, Garbled, NoAnswer) decides at once;
// the rest are dropped. A request added with then() leaves only once every
// request added before it was taken: a save of two writes whose second must
// not go when the first did not (a refused first write leaves the device as
// it was, never half of the save applied); the outcome then says how many
// of the group's requests the device had taken (partsTaken).
//
// PageExchange (below): how a page reads and saves through requests.
//
// GUI thread only. Answers arrive through the AnswerRouter, which offers
// each one to the requests between its Records and its Pages stage.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "device/answer_router.h"

struct ORV_DEV_INFO;
class QTimer;

// True for a text that holds one well-formed XML document with an element
// (an answer's text as bytes, or as the page decoded it).
bool isXmlElementText(const QByteArray& text);
bool isXmlElementText(const QString& text);

// The time a device has to answer a request (a read, a save, a command).
constexpr int kDeviceAnswerDeadlineMs = 15000;
// The deadline in force: kDeviceAnswerDeadlineMs unless a test shortened it.
int deviceAnswerDeadlineMs();
// The one place tests shorten the deadline (0 or less: the constant again).
void setDeviceAnswerDeadlineMs(int ms);

struct RequestOutcome {
  enum Kind { Taken, Refused, Garbled, NoAnswer };
  Kind kind = NoAnswer;
  int result = 0;    // the device's result: negative (Refused), 0 or above (Taken), else 0
  bool sent = true;  // false: the request never left (Refused with the send's result)
  QByteArray text;   // the answer's text (Taken, Garbled)
  QList<QByteArray> texts;  // a group's texts, in sending order (Taken)
  bool connectionLost = false;  // NoAnswer: the connection was lost before the answer came
  // A group's outcome that is not Taken: how many of its requests the device
  // had taken when this one ended it (a save of steps: the steps in force).
  int partsTaken = 0;
  // A save not taken that followed another of the same settings which the
  // device took (PageExchange): those settings are in force, unless a save
  // of them went unanswered since (earlierUnanswered).
  bool earlierTaken = false;
  // A save not taken that followed another of the same settings which went
  // unanswered (PageExchange): that one may or may not be in force.
  bool earlierUnanswered = false;
  bool taken() const { return kind == Taken; }
  // The result of a save that was not sent because another of its page
  // still waited for the device's answer (PageExchange::saveWith).
  static constexpr int kWaitingForAnother = -20001;
  bool waitingForAnother() const { return kind == Refused && !sent && result == kWaitingForAnother; }
  // The reasons told for those two.
  static QString earlierTakenText();
  static QString waitingText();
  // What a failed save that followed another of its settings says of both,
  // by what is known of each: the earlier one taken or unanswered, the last
  // one not sent, not taken (the device refused it, or its answer was not
  // the save's) or unanswered (it may or may not be in force).
  // earlierTakenText() is the earlier one taken and the last one not sent.
  enum class Known { NotSent, NotTaken, Unanswered };
  static Known knownOf(const RequestOutcome& last);
  static QString earlierText(bool earlierUnanswered, Known last);
  // A save sent and not answered, of which nothing else was said.
  static QString unansweredChangeText();
  // The reason told for a request whose connection was lost.
  static QString connectionLostText();
  // The result of a request that was not sent because the device it was
  // kept for was removed meanwhile (DeviceHold).
  static constexpr int kDeviceGone = -20002;
  bool deviceGone() const { return kind == Refused && !sent && result == kDeviceGone; }
  static QString deviceGoneText();
  // The reason told for a request the device layer did not take, too many
  // waiting to be sent already (result OL_ERR_QUEUE_FULL, not sent).
  static QString queueFullText();
  bool queueFull() const;
  // The reason told for a request that ended unanswered: the lost-connection
  // text when its connection went, else noAnswer (the caller's own words).
  QString unansweredText(const QString& noAnswer) const {
    return connectionLost ? connectionLostText() : noAnswer;
  }
};

// A device named now and reached later: a save remembered until the one
// before it was answered, a step sent once the one before it was taken, a
// read kept for Retry. The record is held by weak reference (devInfoLife,
// core/dev_info_life.h), never by its address: a record whose last owner let
// go meanwhile (the device deleted, its address changed, its dialog closed)
// is known gone, and nothing reaches it or a later record at the same
// address. A record not made by makeDevInfo() has no life to hold (it is
// gone at once).
class DeviceHold {
 public:
  DeviceHold() = default;
  explicit DeviceHold(const ORV_DEV_INFO* dev);
  // The record, kept alive while the caller holds the result; null once it
  // was removed.
  std::shared_ptr<ORV_DEV_INFO> lock() const { return m_record.lock(); }
  bool gone() const { return m_record.expired(); }

 private:
  std::weak_ptr<ORV_DEV_INFO> m_record;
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
  // A SET without a parse of its own is judged by PageExchange::isAnswerDocument.
  static std::unique_ptr<DeviceRequest> set(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text,
                                            Done done, Parse parse = {});
  static std::unique_ptr<DeviceRequest> command(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text,
                                                Done done, int arg = 0);
  // The same for a device held past the call that named it: a record gone
  // meanwhile is not reached; the outcome is Refused, not sent, with
  // RequestOutcome::kDeviceGone, at once.
  static std::unique_ptr<DeviceRequest> send(const DeviceHold& dev, const Params& params, Done done, Parse parse = {});
  static std::unique_ptr<DeviceRequest> set(const DeviceHold& dev, int code, int channel, const QByteArray& text,
                                            Done done, Parse parse = {});
  static std::unique_ptr<DeviceRequest> command(const DeviceHold& dev, int code, int channel, const QByteArray& text,
                                                Done done, int arg = 0);
  // A request for a held device found gone by its caller (one that must
  // reach the record itself before the request is made): ends at once as
  // above.
  static std::unique_ptr<DeviceRequest> deviceGone(Done done);
  // For a request that left by another call (sent: that call's result, a
  // negative one ends the request as not sent): awaits the answer answerCode.
  // A cloud request that call sent through RemoteCfgRequest with the code
  // answerCode (the call just before, on this thread) is awaited by its
  // identity; one sent another way, by order.
  static std::unique_ptr<DeviceRequest> sentBy(ORV_DEV_INFO* dev, int answerCode, int channel, int sent, Done done,
                                               Parse parse = {});
  // The same for a device named by its registry key (tests, records).
  static std::unique_ptr<DeviceRequest> await(const QString& deviceKey, int answerCode, int channel, Done done,
                                              Parse parse = {});

  // Dropping the request: nothing runs, its answer is swallowed.
  ~DeviceRequest();
  DeviceRequest(const DeviceRequest&) = delete;
  DeviceRequest& operator=(const DeviceRequest&) = delete;

  // The cloud road's request identity (the SDK's, see above): from then on
  // only the answer naming it is this request's.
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
  int m_loginHandle = 0;  // by address: the login it goes on (0: none known)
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
  // Once a then() step waits, a request added is a step after it too.
  using Make = std::function<std::unique_ptr<DeviceRequest>(Done)>;
  bool add(const Make& make);
  // Adds a request made only once every request added before it was taken
  // (at once when all of them were): the next step of a save. make runs
  // then, after the call that filled the group returned, so it must hold
  // copies of what it sends (no reference to the caller's locals). When a
  // request before it is not taken the group ends and make never runs:
  // nothing of the step leaves. False when the group has already ended.
  bool then(Make make);
  // A request taken whose text judge rejects is Garbled (it ends the group,
  // and no step after it leaves): a save's steps are judged as the save is.
  void setJudge(DeviceRequest::Parse judge) { m_judge = std::move(judge); }
  // No more requests: the outcome may come now (at once when every request
  // already ended).
  void close();
  bool pending() const { return !m_ended; }
  // The answer codes its requests still await, in sending order (tests
  // answer a page's save by them); a step not sent yet awaits nothing.
  QList<int> awaitedCodes() const;

 private:
  void start(int index, const Make& make);
  void startNext();
  void onOne(int index, const RequestOutcome& outcome);
  void end(RequestOutcome outcome);
  Done m_done;
  std::vector<std::unique_ptr<DeviceRequest>> m_requests;
  QList<QByteArray> m_texts;
  struct Step {
    int index = 0;
    Make make;
  };
  std::list<Step> m_steps;  // made once every request before them was taken
  DeviceRequest::Parse m_judge;
  int m_running = 0;        // sent, not ended
  int m_taken = 0;
  bool m_closed = false;
  bool m_ended = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// PageExchange: how a configuration page, of a camera or of an NVR, reads
// its settings from its device and saves them back. It is the one place
// that decides what a page may show and report: the page shows only what a
// read of its own brought (taken and parsed), and reports a save only once
// the device's answer to it (or the deadline) decided it. Every request is
// a DeviceRequest, so the answer to it comes back by itself through the
// answer router; the page writes only its fields and its texts.
//
// Usage (a member of the page, GUI thread only):
//
//   PageExchange m_io;
//   m_io.onRead = [this](const QByteArray& text) { fill the fields from text; show them; };
//   m_io.onReadFailed = [this](const RequestOutcome& o) {
//     show the failure page with Retry (connected to m_io.retry()), saying
//     PageExchange::reasonOf(o, reasons);
//   };
//   m_io.onSaved = [this](const RequestOutcome& o) {
//     o.taken() ? show the page's success text : show its failure text with reasonOf(o, reasons);
//   };
//   m_io.setReloadAfterSave(true);          // a save the device took is read back
//
//   on activation:  m_io.read(dev, {DeviceRequest::Kind::Get, 202, channel}, parseFn);
//   on Save:        m_io.save(dev, {DeviceRequest::Kind::Set, 222, channel, text});
//                   (several requests: m_io.save(dev, QList<Params>{...}), one outcome;
//                    requests sent another way: m_io.saveWith([&](DeviceRequestGroup& g) { g.add(...); }))
//   device changed: m_io.reset();       // nothing of the old device runs any more
//
// Or the exchange reports the save itself: the page gives it once, when it
// is built, what shows the message (an ExchangePresenter, usually the page)
// and the reasons it adds under a failure, and its Save button calls
//
//   m_io.setPresenter(this, {tr("refused (error %1)"), tr("not the answer"), tr("no answer"), QString()});
//   on Save:        m_io.saveSet(dev, 222, channel, text, {tr("Error"), tr("Failed"), tr("Done"), tr("Saved")});
//                   (a command: m_io.saveCommand(...); several requests: m_io.saveWith(code, fill, texts))
//
// The device's answer then comes back here through the answer router, and
// the exchange shows its outcome: taken, the success text (none when it is
// empty); otherwise the failure text with the reason on a line of its own;
// then presenter->saveReported(code, taken). A camera save is thus read in
// three files: the page (its fields, its texts, its button), this file (the
// request, its deadline, its outcome and the message), and the answer router
// (which hands the device's answer to the request).
//
// Reading: read() sends the GET (or a command) and awaits its answer; a text
// the parse rejects is Garbled. onRead runs for a read taken, onReadFailed
// for one refused, garbled, unanswered by the deadline or not sent (o.sent
// false). A page may read several groups (one read per answer code; onReadOf
// then hears each by its code); a read of a code sent again (retry,
// activation again) drops the one of that code still waiting. isRead() is
// true once every read of the round was taken; a round starts when a read
// is sent while none waits, or at newRound().
//
// Saving: a save while the last read failed or none was taken is not sent
// (NotRead) unless the page said that its saves need no read
// (setSavesNeedRead(false): a page whose fields are not read from the
// device, or whose holder keeps that rule itself). onSaved runs exactly
// once per save that save() started, also for one that could not leave
// (o.sent false, before save() returns). A save of requests the exchange
// builds itself (save, saveSet, saveCommand) that comes while another of the
// exchange still awaits its answer is remembered (Queued) and sent once the
// one waiting was answered (or its deadline came), one after the other in
// the order the page made them: a page whose slider, box or switch saves on
// every change thus sends its newest values, never none. A page's save of
// one code carries the whole of what that code holds, so a reported save
// remembered replaces the one of the same code remembered before it, in its
// place (that one is then never sent nor told); one of the code of the save
// waiting for its answer waits behind the saves remembered before it, and
// the save waiting is not told when a newer one of its code follows it: the
// page tells one outcome, the newest's, and tells a success only when the
// device took the newest values; when the newest failed after the device
// took one before it, the failure says what is known of both
// (earlierTaken, earlierUnanswered, RequestOutcome::earlierText): the
// settings saved before are in force only when nothing of them went
// unanswered since, and a change sent and not answered may or may not be
// in force. Remembered saves of
// other codes, and unreported ones, are sent and told each in turn: the
// outcomes are told in the order the saves left, so a remembered save that
// could not leave is told after the one it waited for, and one that ends
// while the page tells another (its message waits for the user) is told
// after that one. A remembered save holds its device by DeviceHold: when the
// device was removed meanwhile, nothing is sent and the save is told so
// (RequestOutcome::deviceGone); so are retry() and the read back after a
// save. A save for a record that cannot be held (not made by makeDevInfo)
// is not remembered but told at once that it was not sent (waitingText). A save the page makes itself (saveWith: its requests are its
// own calls, which cannot run later) is not sent while another waits, and
// is told so as a failure (waitingText). While a save waits the page says
// so: onSaveWaiting(true) runs when a save starts to wait,
// onSaveWaiting(false) when none waits and none is remembered any more,
// before its outcome is reported (so the page is itself again when it tells
// the outcome). A save that leaves while the read back after an earlier one
// still waits drops that read (its answer would show the values from before
// this save); the read back follows this save instead.
//
// Dropping the exchange (the page goes) or reset() drops every request:
// nothing runs, and a late answer is no other request's.
// What shows the saves a PageExchange reports itself (see above): the page
// that holds the exchange, given once when it is built.
class ExchangePresenter {
 public:
  // A save's message: its title and its text.
  virtual void showSaveMessage(const QString& title, const QString& text) = 0;
  // After the message: the save's code, and whether the device took it.
  virtual void saveReported(int code, bool succeeded) {}

 protected:
  ~ExchangePresenter() = default;
};

class PageExchange {
 public:
  using Params = DeviceRequest::Params;
  using Parse = DeviceRequest::Parse;

  PageExchange();
  ~PageExchange();
  PageExchange(const PageExchange&) = delete;
  PageExchange& operator=(const PageExchange&) = delete;

  std::function<void(const QByteArray& text)> onRead;
  std::function<void(const RequestOutcome& outcome)> onReadFailed;
  std::function<void(const RequestOutcome& outcome)> onSaved;
  // A page with several reads (one per answer code) may hear each read's
  // outcome here instead of onRead and onReadFailed.
  std::function<void(int code, const RequestOutcome& outcome)> onReadOf;
  // Whether a save of the exchange awaits its device's answer, each time
  // that changes (see Saving below): the one place a page learns that its
  // save is pending.
  std::function<void(bool waiting)> onSaveWaiting;

  // --- Reading
  // Sends the read and awaits its answer; a read of the same answer code
  // still waiting is dropped (kept for retry(), one per answer code). The
  // send call's result: negative when it did not leave (its outcome,
  // Refused and not sent, has run).
  int read(ORV_DEV_INFO* dev, const Params& params, Parse parse = {});
  // A read that another call sent (sent: its result): awaits answerCode.
  int readSentBy(ORV_DEV_INFO* dev, int answerCode, int channel, int sent, Parse parse = {});
  // Sends the reads of read() again; false when there is none.
  bool retry();
  bool reading() const;
  // The answer codes the reads still await, in sending order.
  QList<int> readingCodes() const;
  // True once every read sent since none was waiting (or since newRound())
  // was taken, until one fails or reset().
  bool isRead() const { return m_read; }
  // The page asks for all of its settings again (Retry, a visit): every
  // read still waiting is dropped, so that its answer, should it still
  // come, is nobody's, and the round holds only the reads sent from now on
  // (a failure of the round before no longer counts). Saves are kept.
  void newRound();
  // A page that filled its fields from a record it trusts (one its holder
  // read for it) says so here.
  void markRead() { m_read = true; }

  // --- Saving
  // Queued: another save of the exchange still awaits its answer; this one
  // is sent once that one was answered, and reported then (see Saving).
  enum class SaveStart { Sent, NotRead, NotSent, Queued };
  // done, when given, hears this save's outcome in place of onSaved.
  SaveStart save(ORV_DEV_INFO* dev, const Params& params, DeviceRequest::Done done = {});
  SaveStart save(ORV_DEV_INFO* dev, const QList<Params>& params, DeviceRequest::Done done = {});
  // A save of requests the page makes itself (each one with the group's
  // function, see DeviceRequestGroup::add). While another save waits it is
  // not sent: done (or onSaved) hears at once that it was not (NotSent,
  // the outcome's waitingForAnother()).
  SaveStart saveWith(const std::function<void(DeviceRequestGroup& group)>& fill, DeviceRequest::Done done = {});
  bool saving() const;
  // The answer codes the save still awaits, in sending order.
  QList<int> savingCodes() const;
  void setSavesNeedRead(bool on) { m_savesNeedRead = on; }
  // After a save taken, the last read is sent again (onRead then shows what
  // the device holds now).
  void setReloadAfterSave(bool on) { m_reloadAfterSave = on; }

  // The device changed or the page was left: unread, every request dropped.
  void reset();

  // --- Texts: each side gives its own (translated) reasons.
  struct Reasons {
    QString refused;   // "%1": the device's result
    QString garbled;
    QString noAnswer;
    QString notSent;   // empty: refused's text
    // A request the layer did not take for its full queue always says so
    // (RequestOutcome::queueFullText), whatever notSent says.
    // A request whose connection was lost always says so
    // (RequestOutcome::connectionLostText), whatever noAnswer says.
    // A save sent and not answered (its deadline passed, its connection
    // lost), of which no other line says what may be in force: the line
    // told after the reason (empty: none).
    QString unanswered = QString();
  };
  static QString reasonOf(const RequestOutcome& outcome, const Reasons& reasons);

  // --- Saves the exchange reports itself
  // A page's own texts for a save's outcome.
  struct SaveTexts {
    QString errorTitle, failed, successTitle, succeeded;
    // A save of steps (DeviceRequestGroup::then) whose later step failed
    // after the device took an earlier one: the line told under failed,
    // saying what is in force and what is not (empty: none).
    QString partlySaved = QString();
    // The same for a later step sent and not answered: it may or may not be
    // in force (empty: none).
    QString partlyUnanswered = QString();
  };
  // presenter (not owned; it outlives the exchange) shows each reported
  // save; reasons are the line added under the failure text (here an empty
  // notSent adds none: a save that could not leave says only failed).
  void setPresenter(ExchangePresenter* presenter, const Reasons& reasons);
  // Sends SET code with text on channel (or the command code with arg and
  // text) and reports its outcome. 0 when it left; -1 when it did not, or
  // was not sent for want of a read: reported already, before the return;
  // 0 too while another save waits: this one is remembered and sent after
  // it (Queued), and reported then.
  // parse, when given, judges the answer's text (Garbled when it fails).
  int saveSet(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text, const SaveTexts& texts,
              Parse parse = {});
  int saveCommand(ORV_DEV_INFO* dev, int code, int channel, const SaveTexts& texts, int arg = 0,
                  const QByteArray& text = QByteArray(""), Parse parse = {});
  // A parse for a save's answer: no text, or one well-formed XML element (a
  // torn or garbled answer is not taken as the device taking the save). Every
  // save of the exchange (save, saveWith, saveSet, saveCommand) is judged by
  // it, whatever parse its requests were given.
  static bool isAnswerDocument(const QByteArray& text);
  // A reported save of requests the page makes itself (several, or sent
  // another way: DeviceRequest::sentBy), one outcome; code is what the
  // presenter's saveReported hears. While another save waits it is not sent
  // and is reported as not sent, with waitingText() (-1).
  int saveWith(int code, const std::function<void(DeviceRequestGroup& group)>& fill, const SaveTexts& texts);

 private:
  // Fills a save's group with its requests to dev (the device the save was
  // made for, alive while fill runs).
  using Fill = std::function<void(DeviceRequestGroup& group, ORV_DEV_INFO* dev)>;
  // key: the code of a reported save (a later one of the key replaces it
  // while remembered), 0 for others; rememberable: fill owns what it uses
  // but the device, which it is given when it runs.
  SaveStart startSave(ORV_DEV_INFO* dev, Fill fill, DeviceRequest::Done done, int key, bool rememberable);
  // Sends a save now (no other waits) to dev (null: its device is gone, the
  // save ends as not sent); earlier: the outcome of the save of its key
  // that it follows, when there is one.
  SaveStart sendSave(ORV_DEV_INFO* dev, Fill fill, DeviceRequest::Done done, int key, const RequestOutcome* earlier);
  // The save remembered first, sent now.
  void sendRemembered();
  // Tells the outcomes ended, in the order they ended, unless a call up the
  // stack tells them (or is about to).
  void tellOutcomes();
  int sendRead(const DeviceHold& held, ORV_DEV_INFO* now, const Params& params, Parse parse);
  int readWith(int answerCode, std::function<std::unique_ptr<DeviceRequest>(DeviceRequest::Done)> make);
  void dropRead(int answerCode);
  void onReadOutcome(int code, const RequestOutcome& o);
  void onSaveOutcome(DeviceRequestGroup* group, const RequestOutcome& o);
  // Tells onSaveWaiting when saving() changed since it was last told.
  void noteSaveWaiting();
  // A save taken whose answer text (any of a group's) is no answer document
  // becomes Garbled.
  static RequestOutcome judgedSave(const RequestOutcome& o);
  DeviceRequest::Done reporter(int code, const SaveTexts& texts);
  int reported(int code, const SaveTexts& texts, SaveStart started);
  int reportedSave(ORV_DEV_INFO* dev, const Params& p, const SaveTexts& texts, Parse parse);
  void report(int code, const SaveTexts& texts, const RequestOutcome& o);

  struct Read {
    int code = 0;
    std::unique_ptr<DeviceRequest> request;
  };
  std::list<Read> m_reads;
  // The reads sent by read(), one per answer code, for retry() and the
  // reload after a save.
  struct Last {
    int code = 0;
    DeviceHold dev;
    Params params;
    Parse parse;
  };
  std::vector<Last> m_last;
  bool m_roundFailed = false;
  struct Save {
    std::shared_ptr<DeviceRequestGroup> group;
    DeviceRequest::Done done;
    int key = 0;
    bool followsEarlier = false;  // a save of its key went before it
    RequestOutcome earlier;       // how that one ended
  };
  std::list<Save> m_saves;
  struct Remembered {
    DeviceHold dev;
    bool named = false;  // a device was named (a null one is sent as null)
    Fill fill;
    DeviceRequest::Done done;
    int key = 0;
    bool followsEarlier = false;  // the save of its key before it ended untold
    RequestOutcome earlier;       // how that one ended
  };
  std::list<Remembered> m_remembered;
  // Outcomes ended and not told yet, in the order they ended.
  struct Tell {
    DeviceRequest::Done done;
    RequestOutcome outcome;
  };
  std::list<Tell> m_tells;
  int m_sendingNext = 0;     // onSaveOutcome sends the next save remembered
  bool m_tellingNow = false; // tellOutcomes runs (a message may wait for the user)
  // Saves remembered at most (a reported save replaces its code's): one
  // more is not sent, and told so.
  static constexpr int kMaxRemembered = 16;
  // The reads sent to read back after a save, still to be answered.
  QList<int> m_reloadCodes;
  bool m_read = false;
  bool m_savesNeedRead = true;
  bool m_reloadAfterSave = false;
  bool m_waitTold = false;  // what onSaveWaiting was last told
  ExchangePresenter* m_presenter = nullptr;
  Reasons m_saveReasons;
  std::shared_ptr<bool> m_alive;
};
