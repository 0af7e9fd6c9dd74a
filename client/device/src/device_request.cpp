#include "device/device_request.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <list>
#include <utility>

#include "device/remote_cfg_request.h"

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
  };
  std::list<Place> places;

  static RequestBook& instance() {
    static RequestBook book;
    return book;
  }
  RequestBook() { AnswerRouter::instance().setRequestTaker(&RequestBook::offer); }

  void add(DeviceRequest* r) {
    places.push_back(Place{r, r->m_device, r->m_code, r->m_channel, 0});
  }
  std::list<Place>::iterator find(const DeviceRequest* r) {
    for (auto it = places.begin(); it != places.end(); ++it)
      if (it->owner == r) return it;
    return places.end();
  }
  // The request ended (taken, expired, dropped): an answer of the code that
  // comes now is the next waiting request's, in order.
  void remove(const DeviceRequest* r) {
    auto it = find(r);
    if (it != places.end()) places.erase(it);
  }
  void setRequestId(const DeviceRequest* r, quint32 id) {
    auto it = find(r);
    if (it != places.end()) it->requestId = id;
  }
  static void offer(const DeviceAnswer& answer) { instance().take(answer); }

  void take(const DeviceAnswer& answer) {
    if (answer.event || answer.device.isEmpty()) return;
    auto match = places.end();
    for (auto it = places.begin(); it != places.end(); ++it) {
      if (it->device != answer.device || it->code != answer.code) continue;
      if (answer.requestId) {
        // The cloud road names its request: only that one is answered.
        if (it->requestId == answer.requestId) {
          match = it;
          break;
        }
        continue;
      }
      match = it;
      break;
    }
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
  }
  return r;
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
  return send(dev, paramsOf(Kind::Set, code, channel, text), std::move(done), std::move(parse));
}

std::unique_ptr<DeviceRequest> DeviceRequest::command(ORV_DEV_INFO* dev, int code, int channel,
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
  if (sent < 0 || !dev || r->m_device.isEmpty())
    r->endNotSent(sent);
  else
    r->start();
  return r;
}

std::unique_ptr<DeviceRequest> DeviceRequest::await(const QString& deviceKey, int answerCode, int channel, Done done,
                                                    Parse parse) {
  std::unique_ptr<DeviceRequest> r(
      new DeviceRequest(AnswerRouter::deviceKey(deviceKey), answerCode, channel, std::move(done), std::move(parse)));
  if (r->m_device.isEmpty())
    r->endNotSent(-1);
  else
    r->start();
  return r;
}

DeviceRequestGroup::~DeviceRequestGroup() { *m_alive = false; }

bool DeviceRequestGroup::add(const std::function<std::unique_ptr<DeviceRequest>(Done)>& make) {
  if (m_ended) return false;
  const int index = static_cast<int>(m_texts.size());
  m_texts.append(QByteArray());
  ++m_left;
  std::shared_ptr<bool> alive = m_alive;
  std::unique_ptr<DeviceRequest> r = make([this, index, alive](const RequestOutcome& o) {
    if (*alive) onOne(index, o);
  });
  if (r && !m_ended) m_requests.push_back(std::move(r));
  return true;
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
  if (!m_ended && m_left == 0) {
    RequestOutcome o;
    o.kind = RequestOutcome::Taken;
    o.texts = m_texts;
    if (!m_texts.isEmpty()) o.text = m_texts.last();
    end(std::move(o));
  }
}

void DeviceRequestGroup::onOne(int index, const RequestOutcome& outcome) {
  if (m_ended) return;
  if (!outcome.taken()) {
    end(outcome);
    return;
  }
  if (index >= 0 && index < m_texts.size()) m_texts[index] = outcome.text;
  if (--m_left == 0 && m_closed) close();
}

void DeviceRequestGroup::end(RequestOutcome outcome) {
  m_ended = true;
  // The others are dropped: they run nothing.
  std::vector<std::unique_ptr<DeviceRequest>> dropped;
  dropped.swap(m_requests);
  Done done = std::move(m_done);
  m_done = nullptr;
  std::shared_ptr<bool> alive = m_alive;
  if (done) done(outcome);
  // dropped goes here, after the function (which may have dropped the group).
  (void)alive;
}
