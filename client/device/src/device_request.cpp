#include "device/device_request.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <deque>
#include <list>
#include <utility>

#include "core/dev_info.h"
#include "core/dev_info_life.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/remote_cfg_request.h"
#include "orvalink/orvalink.h"

namespace {
int g_deadlineMs = 0;
}  // namespace

int deviceAnswerDeadlineMs() { return g_deadlineMs > 0 ? g_deadlineMs : kDeviceAnswerDeadlineMs; }

void setDeviceAnswerDeadlineMs(int ms) { g_deadlineMs = ms > 0 ? ms : 0; }

// Every request awaiting its answer, in sending order.
struct RequestBook {
  struct Place {
    DeviceRequest* owner = nullptr;
    QString device;
    int code = 0;
    int channel = -1;
    quint32 requestId = 0;
    // By address: the login, and how many of its connection losses had been
    // told when the request was sent (a later loss ends it, not those).
    int loginHandle = 0;
    quint64 lossesBefore = 0;
  };
  std::list<Place> places;

  static RequestBook& instance() {
    static RequestBook book;
    return book;
  }
  RequestBook() { AnswerRouter::instance().setRequestTaker(&RequestBook::offer); }

  void add(DeviceRequest* r) {
    const quint64 losses = r->m_loginHandle > 0 ? AnswerRouter::lossesOf(r->m_loginHandle) : 0;
    places.push_back(Place{r, r->m_device, r->m_code, r->m_channel, 0, r->m_loginHandle, losses});
  }
  std::list<Place>::iterator find(const DeviceRequest* r) {
    for (auto it = places.begin(); it != places.end(); ++it)
      if (it->owner == r) return it;
    return places.end();
  }
  // Identities of requests that ended without their answer (expired,
  // dropped), with their devices, the latest last: an answer that names one
  // comes late and is nobody's.
  struct Ended {
    QString device;
    quint32 requestId = 0;
  };
  std::deque<Ended> unanswered;
  // The codes whose answers a device reached by address was seen naming
  // their requests with (since its connection last stood): an answer of
  // that code that names none answers no request of ours whose identity the
  // road handed over. Kept per code: a device may echo the ID in some
  // answers and not in others.
  QSet<QPair<QString, int>> echoing;
  static constexpr size_t kUnansweredKept = 512;
  bool endedUnanswered(const QString& device, quint32 id) const {
    return std::any_of(unanswered.begin(), unanswered.end(),
                       [&](const Ended& e) { return e.requestId == id && e.device == device; });
  }

  // The request ended (expired, dropped): an answer of the code that comes
  // now is the next waiting request's, in order.
  void remove(const DeviceRequest* r) {
    auto it = find(r);
    if (it == places.end()) return;
    if (it->requestId) {
      unanswered.push_back(Ended{it->device, it->requestId});
      if (unanswered.size() > kUnansweredKept) unanswered.pop_front();
    }
    places.erase(it);
  }
  void setRequestId(const DeviceRequest* r, quint32 id) {
    auto it = find(r);
    if (it != places.end()) it->requestId = id;
  }
  static void offer(const DeviceAnswer& answer) { instance().take(answer); }

  // The control connection of a device reached by address was lost: the
  // answers still awaited over it went with it. Each request ends now, in
  // sending order (a holder may drop others from its function: each is
  // looked up again). One sent on the login under the count of losses told
  // by now went on a connection that still stands.
  void connectionLost(const DeviceAnswer& loss) {
    const auto overIt = [&](const Place& p) {
      if (p.device != loss.device) return false;
      const bool later = loss.connectionLosses != 0 && p.loginHandle == loss.loginHandle &&
                         p.lossesBefore >= loss.connectionLosses;
      return !later;
    };
    for (auto it = echoing.begin(); it != echoing.end();) it = it->first == loss.device ? echoing.erase(it) : std::next(it);
    for (;;) {
      auto it = std::find_if(places.begin(), places.end(), overIt);
      if (it == places.end()) return;
      DeviceRequest* owner = it->owner;
      remove(owner);
      RequestOutcome o;
      o.kind = RequestOutcome::NoAnswer;
      o.connectionLost = true;
      owner->finish(std::move(o));
    }
  }

  void take(const DeviceAnswer& answer) {
    if (answer.device.isEmpty()) return;
    if (answer.event) {
      if (answer.code == OL_EVENT_OFFLINE && !answer.cloud) connectionLost(answer);
      return;
    }
    if (answer.requestId && !answer.cloud) echoing.insert(qMakePair(answer.device, answer.code));
    auto match = places.end();
    // The oldest waiting request whose identity the road did not hand over,
    // and the oldest of all.
    auto unnamed = places.end();
    auto oldest = places.end();
    for (auto it = places.begin(); it != places.end(); ++it) {
      if (it->device != answer.device || it->code != answer.code) continue;
      if (oldest == places.end()) oldest = it;
      if (answer.requestId && it->requestId == answer.requestId) {
        match = it;
        break;
      }
      // A cloud answer that names no request is never one whose identity
      // the road handed over: that request's own answer names it (an answer
      // without one is the device speaking of itself, or another road's).
      if (!it->requestId && unnamed == places.end()) {
        unnamed = it;
        if (!answer.requestId && answer.cloud) break;
      }
    }
    // An answer by address that names no request goes by the order of
    // sending when its device does not echo the ID in answers of that code;
    // a device that does sent this one of its own (a second part of an
    // answer, a report), which only a request sent another way may take.
    if (!answer.requestId)
      match = answer.cloud || echoing.contains(qMakePair(answer.device, answer.code)) ? unnamed : oldest;
    if (match == places.end() && answer.requestId && !endedUnanswered(answer.device, answer.requestId))
      match = unnamed;
    if (match == places.end()) return;
    DeviceRequest* owner = match->owner;
    places.erase(match);
    owner->onAnswer(answer);
  }
};

DeviceRequest::DeviceRequest(QString device, int code, int channel, Done done, Parse parse)
    : m_device(std::move(device)), m_code(code), m_channel(channel), m_done(std::move(done)), m_parse(std::move(parse)) {}

DeviceRequest::~DeviceRequest() {
  if (m_pending) RequestBook::instance().remove(this);
  if (m_timer) {
    // It may be the timer whose timeout is running now.
    m_timer->stop();
    m_timer->disconnect();
    m_timer.release()->deleteLater();
  }
}

void DeviceRequest::start() {
  Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
  m_pending = true;
  m_timer = std::make_unique<QTimer>();
  m_timer->setSingleShot(true);
  QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
    RequestBook::instance().remove(this);
    RequestOutcome o;
    o.kind = RequestOutcome::NoAnswer;
    finish(std::move(o));
  });
  m_timer->start(deviceAnswerDeadlineMs());
  RequestBook::instance().add(this);
}

void DeviceRequest::onAnswer(const DeviceAnswer& answer) {
  RequestOutcome o;
  o.text = answer.text;
  const int r = answerOutcome(answer);
  if (r < 0) {
    o.kind = RequestOutcome::Refused;
    o.result = r;
  } else if (m_parse && !m_parse(answer.text)) {
    o.kind = RequestOutcome::Garbled;
  } else {
    o.kind = RequestOutcome::Taken;
    o.result = r;  // 0, or the positive result a command's answer may carry
  }
  finish(std::move(o));
}

void DeviceRequest::finish(RequestOutcome outcome) {
  if (!m_pending) return;
  m_pending = false;
  if (m_timer) m_timer->stop();
  // The holder may drop this request from its function: nothing of it is
  // touched after the call.
  Done done = std::move(m_done);
  m_done = nullptr;
  if (done) done(outcome);
}

void DeviceRequest::endNotSent(int sent) {
  m_sent = sent < 0 ? sent : -1;
  RequestOutcome o;
  o.kind = RequestOutcome::Refused;
  o.result = sent < 0 ? sent : -1;
  o.sent = false;
  m_pending = true;  // finish ends it; no place was taken
  finish(std::move(o));
}

void DeviceRequest::setRequestId(quint32 id) {
  if (m_pending) RequestBook::instance().setRequestId(this, id);
}

int DeviceRequest::awaitingCount() {
  int n = 0;
  for (const RequestBook::Place& p : RequestBook::instance().places)
    if (p.owner) ++n;
  return n;
}

std::unique_ptr<DeviceRequest> DeviceRequest::send(ORV_DEV_INFO* dev, const Params& params, Done done, Parse parse) {
  const int answerCode = params.answerCode ? params.answerCode : params.code;
  std::unique_ptr<DeviceRequest> r(
      new DeviceRequest(AnswerRouter::deviceKey(dev), answerCode, params.channel, std::move(done), std::move(parse)));
  if (!dev || r->m_device.isEmpty()) {
    r->endNotSent(-1);
    return r;
  }
  r->m_loginHandle = dev->loginHandle;
  // In the book before it leaves: an answer cannot come before its request.
  r->start();
  const char* text = params.text.isNull() ? nullptr : params.text.constData();
  RemoteCfgRequest* req = RemoteCfgRequest::getInstance();
  int sent = -1;
  switch (params.kind) {
    case Kind::Get: sent = req->getConfig(dev, params.code, text, params.channel); break;
    case Kind::Set: sent = req->setConfig(dev, params.code, text ? text : "", params.channel); break;
    case Kind::Command: sent = req->sendCommand(dev, params.code, params.commandArg, text, params.channel); break;
  }
  r->m_sent = sent;
  if (sent < 0) {
    RequestBook::instance().remove(r.get());
    r->m_pending = false;
    if (r->m_timer) r->m_timer->stop();
    r->endNotSent(sent);
    return r;
  }
  // The answer names the request by the identity the SDK gave it (the cloud
  // road's, or the request ID a device by address echoes; any answer already
  // delivered came through the event queue, so none can have passed the
  // request before this).
  if (const quint32 id = RemoteCfgRequest::takeRequestId(dev, params.code)) r->setRequestId(id);
  return r;
}

DeviceHold::DeviceHold(const ORV_DEV_INFO* dev) : m_record(devInfoLife(dev)) {}

std::unique_ptr<DeviceRequest> DeviceRequest::deviceGone(Done done) {
  std::unique_ptr<DeviceRequest> r(new DeviceRequest(QString(), 0, -1, std::move(done), Parse()));
  r->endNotSent(RequestOutcome::kDeviceGone);
  return r;
}

std::unique_ptr<DeviceRequest> DeviceRequest::send(const DeviceHold& dev, const Params& params, Done done,
                                                   Parse parse) {
  // Kept alive until the send returned; a record removed before is not reached.
  const DevInfoPtr record = dev.lock();
  if (!record) return deviceGone(std::move(done));
  return send(record.get(), params, std::move(done), std::move(parse));
}

namespace {
DeviceRequest::Params paramsOf(DeviceRequest::Kind kind, int code, int channel, const QByteArray& text) {
  DeviceRequest::Params s;
  s.kind = kind;
  s.code = code;
  s.channel = channel;
  s.text = text;
  return s;
}
}  // namespace

std::unique_ptr<DeviceRequest> DeviceRequest::get(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text,
                                                  Done done, Parse parse) {
  return send(dev, paramsOf(Kind::Get, code, channel, text), std::move(done), std::move(parse));
}

std::unique_ptr<DeviceRequest> DeviceRequest::set(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text,
                                                  Done done, Parse parse) {
  // A SET is answered with the device's result document: a garbled one is
  // not the device taking the settings.
  if (!parse) parse = PageExchange::isAnswerDocument;
  return send(dev, paramsOf(Kind::Set, code, channel, text), std::move(done), std::move(parse));
}

std::unique_ptr<DeviceRequest> DeviceRequest::command(ORV_DEV_INFO* dev, int code, int channel,
                                                      const QByteArray& text, Done done, int arg) {
  Params s = paramsOf(Kind::Command, code, channel, text);
  s.commandArg = arg;
  return send(dev, s, std::move(done));
}

std::unique_ptr<DeviceRequest> DeviceRequest::set(const DeviceHold& dev, int code, int channel,
                                                  const QByteArray& text, Done done, Parse parse) {
  if (!parse) parse = PageExchange::isAnswerDocument;
  return send(dev, paramsOf(Kind::Set, code, channel, text), std::move(done), std::move(parse));
}

std::unique_ptr<DeviceRequest> DeviceRequest::command(const DeviceHold& dev, int code, int channel,
                                                      const QByteArray& text, Done done, int arg) {
  Params s = paramsOf(Kind::Command, code, channel, text);
  s.commandArg = arg;
  return send(dev, s, std::move(done));
}

std::unique_ptr<DeviceRequest> DeviceRequest::sentBy(ORV_DEV_INFO* dev, int answerCode, int channel, int sent,
                                                     Done done, Parse parse) {
  std::unique_ptr<DeviceRequest> r(
      new DeviceRequest(AnswerRouter::deviceKey(dev), answerCode, channel, std::move(done), std::move(parse)));
  r->m_sent = sent;
  if (sent < 0 || !dev || r->m_device.isEmpty()) {
    r->endNotSent(sent);
    return r;
  }
  r->m_loginHandle = dev->loginHandle;
  r->start();
  // A request sent through RemoteCfgRequest just before: its identity. The
  // code it was sent with is the answer's here.
  if (const quint32 id = RemoteCfgRequest::takeRequestId(dev, answerCode)) r->setRequestId(id);
  return r;
}

std::unique_ptr<DeviceRequest> DeviceRequest::await(const QString& deviceKey, int answerCode, int channel, Done done,
                                                    Parse parse) {
  std::unique_ptr<DeviceRequest> r(
      new DeviceRequest(AnswerRouter::deviceKey(deviceKey), answerCode, channel, std::move(done), std::move(parse)));
  if (r->m_device.isEmpty()) {
    r->endNotSent(-1);
    return r;
  }
  if (DeviceRegistry* reg = DeviceHost::instance().registry())
    if (DevInfoPtr d = reg->devInfo(r->m_device)) r->m_loginHandle = d->loginHandle;
  r->start();
  return r;
}

DeviceRequestGroup::~DeviceRequestGroup() { *m_alive = false; }

bool DeviceRequestGroup::add(const Make& make) {
  if (m_ended) return false;
  // After a step that waits, a request is a step of its own.
  if (!m_steps.empty()) return then(make);
  const int index = static_cast<int>(m_texts.size());
  m_texts.append(QByteArray());
  start(index, make);
  return true;
}

bool DeviceRequestGroup::then(Make make) {
  if (m_ended) return false;
  const int index = static_cast<int>(m_texts.size());
  m_texts.append(QByteArray());
  m_steps.push_back(Step{index, std::move(make)});
  // Every request before it taken already: it leaves now.
  if (m_running == 0) startNext();
  return true;
}

void DeviceRequestGroup::start(int index, const Make& make) {
  ++m_running;
  std::shared_ptr<bool> alive = m_alive;
  std::unique_ptr<DeviceRequest> r = make([this, index, alive](const RequestOutcome& o) {
    if (*alive) onOne(index, o);
  });
  if (*alive && r && !m_ended) m_requests.push_back(std::move(r));
}

void DeviceRequestGroup::startNext() {
  // One step at a time: the next once the one before was taken (its outcome
  // may come before start returns, which starts the one after it).
  if (m_ended || m_running > 0 || m_steps.empty()) return;
  Step next = std::move(m_steps.front());
  m_steps.pop_front();
  start(next.index, next.make);
}

QList<int> DeviceRequestGroup::awaitedCodes() const {
  QList<int> codes;
  if (m_ended) return codes;
  for (const std::unique_ptr<DeviceRequest>& r : m_requests)
    if (r && r->pending()) codes.append(r->answerCode());
  return codes;
}

void DeviceRequestGroup::close() {
  m_closed = true;
  if (!m_ended && m_running == 0 && m_steps.empty()) {
    RequestOutcome o;
    o.kind = RequestOutcome::Taken;
    o.texts = m_texts;
    if (!m_texts.isEmpty()) o.text = m_texts.last();
    end(std::move(o));
  }
}

void DeviceRequestGroup::onOne(int index, const RequestOutcome& outcome) {
  if (m_ended) return;
  --m_running;
  if (outcome.taken() && m_judge && !m_judge(outcome.text)) {
    RequestOutcome garbled = outcome;
    garbled.kind = RequestOutcome::Garbled;
    garbled.partsTaken = m_taken;
    end(std::move(garbled));
    return;
  }
  if (!outcome.taken()) {
    // The steps not sent yet never leave.
    RequestOutcome o = outcome;
    o.partsTaken = m_taken;
    end(std::move(o));
    return;
  }
  ++m_taken;
  if (index >= 0 && index < m_texts.size()) m_texts[index] = outcome.text;
  if (m_running > 0) return;
  if (!m_steps.empty()) {
    std::shared_ptr<bool> alive = m_alive;
    startNext();
    // The step's outcome may have come at once (it could not leave).
    if (!*alive || m_ended || m_running > 0 || !m_steps.empty()) return;
  }
  if (m_closed) close();
}

void DeviceRequestGroup::end(RequestOutcome outcome) {
  m_ended = true;
  // The others are dropped: they run nothing; the steps not sent never go.
  m_steps.clear();
  std::vector<std::unique_ptr<DeviceRequest>> dropped;
  dropped.swap(m_requests);
  Done done = std::move(m_done);
  m_done = nullptr;
  std::shared_ptr<bool> alive = m_alive;
  if (done) done(outcome);
  // dropped goes here, after the function (which may have dropped the group).
  (void)alive;
}

// ---------------------------------------------------------------------------
// PageExchange

PageExchange::PageExchange() : m_alive(std::make_shared<bool>(true)) {}

PageExchange::~PageExchange() {
  *m_alive = false;
  // Dropped before the functions they might run.
  m_reads.clear();
  m_saves.clear();
  m_remembered.clear();
  m_tells.clear();
}

int PageExchange::readWith(int answerCode, std::function<std::unique_ptr<DeviceRequest>(DeviceRequest::Done)> make) {
  // A round of reads starts when none is waiting.
  if (!reading()) m_roundFailed = false;
  // A read of the code sent again drops the one still waiting: it runs
  // nothing.
  dropRead(answerCode);
  std::shared_ptr<bool> alive = m_alive;
  // The outcome of a read that could not leave runs before make returns:
  // the request is then already ended and is not kept.
  std::unique_ptr<DeviceRequest> r = make([this, alive, answerCode](const RequestOutcome& o) {
    if (*alive) onReadOutcome(answerCode, o);
  });
  const int sent = r ? r->sentResult() : -1;
  if (*alive && r && r->pending()) m_reads.push_back(Read{answerCode, std::move(r)});
  return sent;
}

void PageExchange::dropRead(int answerCode) {
  // Ended reads go too (one may be the read whose function runs now: it
  // touches nothing of itself after its function).
  for (auto it = m_reads.begin(); it != m_reads.end();)
    it = it->code == answerCode || !it->request || !it->request->pending() ? m_reads.erase(it) : std::next(it);
}

int PageExchange::read(ORV_DEV_INFO* dev, const Params& params, Parse parse) {
  return sendRead(DeviceHold(dev), dev, params, std::move(parse));
}

int PageExchange::sendRead(const DeviceHold& held, ORV_DEV_INFO* now, const Params& params, Parse parse) {
  const int code = params.answerCode ? params.answerCode : params.code;
  // A read the page asks for itself is no read back of a save.
  m_reloadCodes.removeAll(code);
  // Kept for retry() by its hold, never by the record's address.
  bool known = false;
  for (Last& l : m_last)
    if (l.code == code) {
      l = Last{code, held, params, parse};
      known = true;
    }
  if (!known) m_last.push_back(Last{code, held, params, parse});
  // now: the device the page names in this call, alive while it runs;
  // else the held one, if it is still there.
  return readWith(code, [now, held, params, parse](DeviceRequest::Done done) {
    return now ? DeviceRequest::send(now, params, std::move(done), parse)
               : DeviceRequest::send(held, params, std::move(done), parse);
  });
}

int PageExchange::readSentBy(ORV_DEV_INFO* dev, int answerCode, int channel, int sent, Parse parse) {
  return readWith(answerCode, [=](DeviceRequest::Done done) {
    return DeviceRequest::sentBy(dev, answerCode, channel, sent, std::move(done), parse);
  });
}

bool PageExchange::retry() {
  if (m_last.empty()) return false;
  // The reads may be sent again from a function they run. Each goes to its
  // device as the exchange holds it: one removed since is not reached.
  const std::vector<Last> last = m_last;
  std::shared_ptr<bool> alive = m_alive;
  for (const Last& l : last) {
    if (!*alive) break;
    sendRead(l.dev, nullptr, l.params, l.parse);
  }
  return true;
}

void PageExchange::newRound() {
  // Dropped reads run nothing (one may be the read whose function runs now:
  // it touches nothing of itself after its function).
  m_reads.clear();
  m_roundFailed = false;
  m_read = false;
}

bool PageExchange::reading() const {
  for (const Read& r : m_reads)
    if (r.request && r.request->pending()) return true;
  return false;
}

QList<int> PageExchange::readingCodes() const {
  QList<int> codes;
  for (const Read& r : m_reads)
    if (r.request && r.request->pending()) codes.append(r.code);
  return codes;
}

void PageExchange::onReadOutcome(int code, const RequestOutcome& o) {
  if (!o.taken()) m_roundFailed = true;
  // Read once every read of the round was taken; this one may still be in
  // the list (it ended, it is no longer pending).
  m_read = !m_roundFailed && !reading();
  // The function may send the next read (Retry), which replaces the request
  // whose outcome this is: it is not touched after the call.
  if (onReadOf) {
    onReadOf(code, o);
  } else if (o.taken()) {
    if (onRead) onRead(o.text);
  } else if (onReadFailed) {
    onReadFailed(o);
  }
}

PageExchange::SaveStart PageExchange::save(ORV_DEV_INFO* dev, const Params& params, DeviceRequest::Done done) {
  return save(dev, QList<Params>{params}, std::move(done));
}

PageExchange::SaveStart PageExchange::save(ORV_DEV_INFO* dev, const QList<Params>& params, DeviceRequest::Done done) {
  // Its own copies: the save may leave after this call returned (the device
  // is handed to it then).
  return startSave(
      dev,
      [params](DeviceRequestGroup& g, ORV_DEV_INFO* to) {
        for (const Params& p : params)
          if (!g.add([to, p](DeviceRequest::Done d) { return DeviceRequest::send(to, p, std::move(d)); })) break;
      },
      std::move(done), 0, true);
}

RequestOutcome PageExchange::judgedSave(const RequestOutcome& o) {
  // A device answers a save with its result document (or nothing): a torn or
  // garbled text with a good result is no sign that it took the settings,
  // whichever road the page sent the save by.
  if (!o.taken()) return o;
  QList<QByteArray> texts = o.texts;
  if (texts.isEmpty()) texts.append(o.text);
  for (const QByteArray& t : texts)
    if (!isAnswerDocument(t)) {
      RequestOutcome garbled = o;
      garbled.kind = RequestOutcome::Garbled;
      return garbled;
    }
  return o;
}

PageExchange::SaveStart PageExchange::saveWith(const std::function<void(DeviceRequestGroup&)>& fill,
                                               DeviceRequest::Done done) {
  // Sent at once or never: fill names its own devices.
  return startSave(nullptr, [&fill](DeviceRequestGroup& g, ORV_DEV_INFO*) { fill(g); }, std::move(done), 0, false);
}

PageExchange::SaveStart PageExchange::startSave(ORV_DEV_INFO* dev, Fill fill, DeviceRequest::Done done, int key,
                                                bool rememberable) {
  if (m_savesNeedRead && !m_read) return SaveStart::NotRead;
  if (!saving()) return sendSave(dev, std::move(fill), std::move(done), key, nullptr);
  // Another save waits for its answer.
  auto same = std::find_if(m_remembered.begin(), m_remembered.end(),
                           [key](const Remembered& r) { return key != 0 && r.key == key; });
  const bool replaces = same != m_remembered.end();
  // The device is held past this call by its record's life: a record that
  // has none could go unseen, so it is not kept.
  DeviceHold held(dev);
  const bool holdable = !dev || !held.gone();
  if (!rememberable || !holdable || (!replaces && static_cast<int>(m_remembered.size()) >= kMaxRemembered)) {
    // Not sent, and told so: the page's values did not reach the device.
    RequestOutcome o;
    o.kind = RequestOutcome::Refused;
    o.result = RequestOutcome::kWaitingForAnother;
    o.sent = false;
    if (done)
      done(o);
    else if (onSaved)
      onSaved(o);
    return SaveStart::NotSent;
  }
  if (replaces) {
    // The newest values of the key take the place of those remembered
    // before them: that save is never sent nor told (this one carries what
    // it held, and follows what it followed).
    same->dev = held;
    same->named = dev != nullptr;
    same->fill = std::move(fill);
    same->done = std::move(done);
    return SaveStart::Queued;
  }
  m_remembered.push_back(Remembered{held, dev != nullptr, std::move(fill), std::move(done), key, false, RequestOutcome()});
  return SaveStart::Queued;
}

PageExchange::SaveStart PageExchange::sendSave(ORV_DEV_INFO* dev, Fill fill, DeviceRequest::Done done, int key,
                                               const RequestOutcome* earlier) {
  std::shared_ptr<bool> alive = m_alive;
  // A read back of an earlier save still waiting would show the values from
  // before this one: it is dropped (its answer runs nothing); this save's
  // own read back follows it.
  for (int code : m_reloadCodes) dropRead(code);
  m_reloadCodes.clear();
  // Whether a request of it could not leave while it was filled.
  auto sent = std::make_shared<bool>(true);
  auto filling = std::make_shared<bool>(true);
  auto self = std::make_shared<DeviceRequestGroup*>(nullptr);
  auto group = std::make_shared<DeviceRequestGroup>([this, alive, sent, filling, self](const RequestOutcome& o) {
    if (*filling && !o.sent) *sent = false;
    if (*alive) onSaveOutcome(*self, judgedSave(o));
  });
  *self = group.get();
  // Each request is judged as the save is: a torn answer to a first step
  // sends no step after it.
  group->setJudge(isAnswerDocument);
  Save save{group, std::move(done), key, earlier != nullptr, earlier ? *earlier : RequestOutcome()};
  m_saves.push_back(std::move(save));
  // The group may end while it is filled (a request that could not leave,
  // an answer handed over at once), and its holder may go then: it is kept
  // until fill returns, since it is inside its own add().
  fill(*group, dev);
  group->close();
  *filling = false;
  // A save still awaiting its answer: the page says so from now on.
  if (*alive) noteSaveWaiting();
  return *sent ? SaveStart::Sent : SaveStart::NotSent;
}

void PageExchange::sendRemembered() {
  if (m_remembered.empty()) return;
  Remembered next = std::move(m_remembered.front());
  m_remembered.pop_front();
  // The device as it is now: kept alive while the save is filled; a device
  // removed meanwhile gets nothing, and the save says so.
  const DevInfoPtr dev = next.dev.lock();
  Fill fill = std::move(next.fill);
  if (!dev && next.named)
    fill = [](DeviceRequestGroup& g, ORV_DEV_INFO*) {
      g.add([](DeviceRequest::Done d) { return DeviceRequest::deviceGone(std::move(d)); });
    };
  sendSave(dev.get(), std::move(fill), std::move(next.done), next.key, next.followsEarlier ? &next.earlier : nullptr);
}

void PageExchange::noteSaveWaiting() {
  const bool waiting = saving();
  if (waiting == m_waitTold) return;
  m_waitTold = waiting;
  // A copy: the function may replace itself.
  if (onSaveWaiting) {
    const auto tell = onSaveWaiting;
    tell(waiting);
  }
}

bool PageExchange::saving() const {
  if (!m_remembered.empty()) return true;
  for (const Save& v : m_saves)
    if (v.group->pending()) return true;
  return false;
}

QList<int> PageExchange::savingCodes() const {
  QList<int> codes;
  for (const Save& v : m_saves) codes += v.group->awaitedCodes();
  return codes;
}

void PageExchange::onSaveOutcome(DeviceRequestGroup* group, const RequestOutcome& o) {
  // The group is ended (it ends its own requests before it calls this);
  // it is let go after the function, which may start the next save.
  Save ended;
  for (auto it = m_saves.begin(); it != m_saves.end(); ++it)
    if (it->group.get() == group) {
      ended = std::move(*it);
      m_saves.erase(it);
      break;
    }
  std::shared_ptr<bool> alive = m_alive;
  // What is told of it: a save that followed one of its settings, itself
  // not taken, says what is known of the one before: taken (in force), or
  // sent and not answered (it may or may not be in force, and so may the
  // settings saved before it not be).
  RequestOutcome told = o;
  if (ended.followsEarlier && !told.taken()) {
    const RequestOutcome& earlier = ended.earlier;
    if ((earlier.kind == RequestOutcome::NoAnswer && earlier.sent) || earlier.earlierUnanswered)
      told.earlierUnanswered = true;
    if (earlier.taken() || earlier.earlierTaken)
      told.earlierTaken = true;
    else
      told.partsTaken = std::max(told.partsTaken, earlier.partsTaken);
  }
  // A newer save of its settings is remembered: this one is not told; the
  // newer one's outcome will be (it holds this one's values and newer), in
  // its turn behind the saves remembered before it.
  auto newer = std::find_if(m_remembered.begin(), m_remembered.end(),
                            [&ended](const Remembered& r) { return ended.key != 0 && r.key == ended.key; });
  if (newer != m_remembered.end()) {
    newer->followsEarlier = true;
    newer->earlier = told;
  } else {
    m_tells.push_back(Tell{std::move(ended.done), told});
  }
  // The next save remembered leaves before this one is told (the message
  // may wait for the user); one that ends at once is told after it.
  ++m_sendingNext;
  sendRemembered();
  if (!*alive) return;
  --m_sendingNext;
  if (m_sendingNext == 0) tellOutcomes();
}

void PageExchange::tellOutcomes() {
  // A call up the stack tells what ended since, after the one it tells now.
  if (m_tellingNow) return;
  m_tellingNow = true;
  std::shared_ptr<bool> alive = m_alive;
  bool takenTold = false;
  while (!m_tells.empty()) {
    Tell next = std::move(m_tells.front());
    m_tells.pop_front();
    // The page is itself again before it tells the outcome, unless another
    // save waits.
    noteSaveWaiting();
    if (!*alive) return;
    if (next.done)
      next.done(next.outcome);
    else if (onSaved)
      onSaved(next.outcome);
    if (!*alive) return;
    takenTold = takenTold || next.outcome.taken();
  }
  m_tellingNow = false;
  // The read back once no save waits: it shows what the device holds now.
  if (takenTold && m_reloadAfterSave && !reading() && !saving()) {
    retry();
    if (*alive) m_reloadCodes = readingCodes();
  }
}

void PageExchange::reset() {
  m_read = false;
  m_roundFailed = false;
  m_reads.clear();
  m_saves.clear();
  m_remembered.clear();
  m_tells.clear();
  m_reloadCodes.clear();
  m_last.clear();
  noteSaveWaiting();
}

QString PageExchange::reasonOf(const RequestOutcome& o, const Reasons& reasons) {
  switch (o.kind) {
    case RequestOutcome::Taken: return QString();
    case RequestOutcome::Refused:
      if (o.queueFull()) return RequestOutcome::queueFullText();
      if (o.deviceGone()) return RequestOutcome::deviceGoneText();
      if (o.waitingForAnother()) return RequestOutcome::waitingText();
      if (!o.sent && !reasons.notSent.isEmpty()) return reasons.notSent;
      return reasons.refused.contains(QLatin1String("%1")) ? reasons.refused.arg(o.result) : reasons.refused;
    case RequestOutcome::Garbled: return reasons.garbled;
    case RequestOutcome::NoAnswer: return o.unansweredText(reasons.noAnswer);
  }
  return QString();
}

QString RequestOutcome::queueFullText() {
  return QCoreApplication::translate("DeviceRequest", "Too many requests are waiting for the cloud; this one was not sent.");
}

QString RequestOutcome::earlierTakenText() {
  return QCoreApplication::translate("DeviceRequest",
                                     "The settings saved before are in force; the last change did not reach the device.");
}

RequestOutcome::Known RequestOutcome::knownOf(const RequestOutcome& last) {
  if (!last.sent) return Known::NotSent;
  // Sent: only an answer tells whether the device took it.
  return last.kind == NoAnswer ? Known::Unanswered : Known::NotTaken;
}

QString RequestOutcome::earlierText(bool earlierUnanswered, Known last) {
  const char* const c = "DeviceRequest";
  if (!earlierUnanswered) {
    switch (last) {
      case Known::NotSent:
        return earlierTakenText();
      case Known::NotTaken:
        return QCoreApplication::translate(
            c, "The settings saved before are in force; the device did not take the last change.");
      case Known::Unanswered:
        return QCoreApplication::translate(c,
                                           "The device took the settings saved before; the last change went unanswered "
                                           "and may or may not be in force.");
    }
  }
  switch (last) {
    case Known::NotSent:
      return QCoreApplication::translate(c,
                                         "A change saved before went unanswered and may or may not be in force; the "
                                         "last change did not reach the device.");
    case Known::NotTaken:
      return QCoreApplication::translate(c,
                                         "A change saved before went unanswered and may or may not be in force; the "
                                         "device did not take the last change.");
    case Known::Unanswered:
      break;
  }
  return QCoreApplication::translate(
      c, "A change saved before and the last change went unanswered; each may or may not be in force.");
}

QString RequestOutcome::unansweredChangeText() {
  return QCoreApplication::translate("DeviceRequest", "The change may or may not be in force.");
}

QString RequestOutcome::waitingText() {
  return QCoreApplication::translate("DeviceRequest",
                                     "An earlier save still waits for the device's answer; this change was not sent.");
}

QString RequestOutcome::deviceGoneText() {
  return QCoreApplication::translate("DeviceRequest",
                                     "The device was removed from the device list; nothing more was sent to it.");
}

bool RequestOutcome::queueFull() const { return kind == Refused && !sent && result == OL_ERR_QUEUE_FULL; }

QString RequestOutcome::connectionLostText() {
  return QCoreApplication::translate("DeviceRequest", "The connection to the device was lost before it answered.");
}

void PageExchange::setPresenter(ExchangePresenter* presenter, const Reasons& reasons) {
  m_presenter = presenter;
  m_saveReasons = reasons;
}

int PageExchange::saveSet(ORV_DEV_INFO* dev, int code, int channel, const QByteArray& text, const SaveTexts& texts,
                          Parse parse) {
  Params p;
  p.kind = DeviceRequest::Kind::Set;
  p.code = code;
  p.channel = channel;
  p.text = text.isNull() ? QByteArray("") : text;
  return reportedSave(dev, p, texts, std::move(parse));
}

int PageExchange::saveCommand(ORV_DEV_INFO* dev, int code, int channel, const SaveTexts& texts, int arg,
                              const QByteArray& text, Parse parse) {
  Params p;
  p.kind = DeviceRequest::Kind::Command;
  p.code = code;
  p.channel = channel;
  p.text = text.isNull() ? QByteArray("") : text;
  p.commandArg = arg;
  return reportedSave(dev, p, texts, std::move(parse));
}

int PageExchange::reportedSave(ORV_DEV_INFO* dev, const Params& p, const SaveTexts& texts, Parse parse) {
  // Its own copies: the save may be remembered and leave later (the device
  // is handed to it then).
  return reported(p.code, texts,
                  startSave(
                      dev,
                      [p, parse](DeviceRequestGroup& g, ORV_DEV_INFO* to) {
                        g.add([to, p, parse](DeviceRequest::Done d) { return DeviceRequest::send(to, p, std::move(d), parse); });
                      },
                      reporter(p.code, texts), p.code, true));
}

namespace {

template <class Text>
bool wellFormedWithAnElement(const Text& text) {
  QXmlStreamReader reader(text);
  bool element = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) element = true;
  }
  return element && !reader.hasError();
}

}  // namespace

bool isXmlElementText(const QByteArray& text) { return wellFormedWithAnElement(text); }
bool isXmlElementText(const QString& text) { return wellFormedWithAnElement(text); }

bool PageExchange::isAnswerDocument(const QByteArray& text) {
  // A cloud answer keeps the NUL that ended it; a device may send its
  // result with more elements beside it.
  QByteArray t = text;
  while (!t.isEmpty() && (t.endsWith('\0') || t.endsWith(' ') || t.endsWith('\r') || t.endsWith('\n') || t.endsWith('\t')))
    t.chop(1);
  if (t.trimmed().isEmpty() || isXmlElementText(t)) return true;
  return !t.trimmed().startsWith("<?xml") && isXmlElementText("<answer>" + t + "</answer>");
}

int PageExchange::saveWith(int code, const std::function<void(DeviceRequestGroup&)>& fill, const SaveTexts& texts) {
  // Sent at once or never: fill names its own devices.
  return reported(code, texts,
                  startSave(nullptr, [&fill](DeviceRequestGroup& g, ORV_DEV_INFO*) { fill(g); }, reporter(code, texts),
                            code, false));
}

DeviceRequest::Done PageExchange::reporter(int code, const SaveTexts& texts) {
  std::shared_ptr<bool> alive = m_alive;
  return [this, alive, code, texts](const RequestOutcome& o) {
    if (*alive) report(code, texts, o);
  };
}

int PageExchange::reported(int code, const SaveTexts& texts, SaveStart started) {
  switch (started) {
    case SaveStart::Sent: return 0;
    case SaveStart::NotSent: return -1;  // its outcome has run
    case SaveStart::Queued: return 0;  // told once it was answered
    case SaveStart::NotRead: break;
  }
  // Nothing left: the settings on the page are not the device's.
  RequestOutcome o;
  o.kind = RequestOutcome::Refused;
  o.result = -1;
  o.sent = false;
  report(code, texts, o);
  return -1;
}

void PageExchange::report(int code, const SaveTexts& texts, const RequestOutcome& o) {
  std::shared_ptr<bool> alive = m_alive;
  ExchangePresenter* presenter = m_presenter;
  if (!presenter) return;
  if (o.taken()) {
    if (!texts.succeeded.isEmpty()) presenter->showSaveMessage(texts.successTitle, texts.succeeded);
  } else {
    const QString why =
        o.sent || o.queueFull() || o.waitingForAnother() || o.deviceGone() ? reasonOf(o, m_saveReasons)
                                                                           : m_saveReasons.notSent;
    QString text = texts.failed;
    // Only what the client holds is told: a change that left and got no
    // answer (its deadline passed, its connection or its device went) may
    // or may not be in force, whatever was saved before it.
    const RequestOutcome::Known last = RequestOutcome::knownOf(o);
    const bool unanswered = last == RequestOutcome::Known::Unanswered;
    bool stateTold = false;
    // A save before this one of the same settings: what is known of it.
    if (o.earlierTaken || o.earlierUnanswered) {
      text += QLatin1Char('\n') + RequestOutcome::earlierText(o.earlierUnanswered, last);
      stateTold = true;
    }
    // A later step failed after the device took an earlier one: what is in
    // force is told too.
    const QString& partly = unanswered ? texts.partlyUnanswered : texts.partlySaved;
    if (o.partsTaken > 0 && !partly.isEmpty()) {
      text += QLatin1Char('\n') + partly;
      stateTold = true;
    }
    if (!why.isEmpty()) text += QLatin1Char('\n') + why;
    if (unanswered && !stateTold && !m_saveReasons.unanswered.isEmpty())
      text += QLatin1Char('\n') + m_saveReasons.unanswered;
    presenter->showSaveMessage(texts.errorTitle, text);
  }
  // The message may have run an event loop in which the page went.
  if (*alive) presenter->saveReported(code, o.taken());
}
