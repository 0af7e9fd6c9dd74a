#include "nvrconfig/nvr_page_guard.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>

#include "widgets/save_waiting.h"

#include "device/device_request.h"


void NvrRequests::purge() {
  for (auto it = m_requests.begin(); it != m_requests.end();)
    it = (it->request && it->request->pending()) ? std::next(it) : m_requests.erase(it);
}

bool NvrRequests::send(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, DeviceRequest::Done done, int key,
                       DeviceRequest::Parse parse) {
  // The requests that ended are let go here, never from their own outcome.
  purge();
  if (key != 0)
    for (auto it = m_requests.begin(); it != m_requests.end();)
      it = it->key == key ? m_requests.erase(it) : std::next(it);
  std::unique_ptr<DeviceRequest> r = DeviceRequest::send(dev, params, std::move(done), std::move(parse));
  const bool left = r->pending();
  if (left) m_requests.push_back(Sent{key, std::move(r)});
  return left;
}

bool NvrRequests::pending() const {
  for (const Sent& s : m_requests)
    if (s.request && s.request->pending()) return true;
  return false;
}

DeviceRequest::Params nvrGet(int code, const QByteArray& text, int channel) {
  DeviceRequest::Params p;
  p.kind = DeviceRequest::Kind::Get;
  p.code = code;
  p.text = text;
  p.channel = channel;
  return p;
}

DeviceRequest::Params nvrSet(int code, const QByteArray& text, int channel) {
  DeviceRequest::Params p = nvrGet(code, text, channel);
  p.kind = DeviceRequest::Kind::Set;
  return p;
}

DeviceRequest::Params nvrCommand(int code, const QByteArray& text, int channel) {
  DeviceRequest::Params p = nvrGet(code, text, channel);
  p.kind = DeviceRequest::Kind::Command;
  return p;
}

NvrPageGuard::NvrPageGuard(QObject* parent) : QObject(parent) {
  // The page's parse decides whether what it read can be saved (markRead,
  // markUnread): the exchange does not hold saves back itself.
  m_io.setSavesNeedRead(false);
  // A save the NVR took is read back: the page then shows what the NVR
  // holds, which may differ from what was sent (a value it rounds, clamps
  // or keeps its own way).
  m_io.setReloadAfterSave(true);
  // While a save waits the page says so: its save controls are disabled,
  // its save buttons read "Saving…" (updateControls).
  m_io.onSaveWaiting = [this](bool) { updateControls(); };
  m_io.onRead = [this](const QByteArray& text) {
    if (m_parse) m_parse(text.isNull() ? nullptr : text.constData());
  };
  // A read that could not leave is told as a refused one.
  m_io.onReadFailed = [this](const RequestOutcome& o) { readFailed(o.sent ? nvrResultOf(o) : -1); };
}

void NvrPageGuard::read(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, std::function<void(const char*)> parse) {
  m_parse = std::move(parse);
  m_io.read(dev, params);
}

NvrPageGuard::~NvrPageGuard() = default;

void NvrPageGuard::addSaveControl(QWidget* control) {
  if (!control) return;
  m_controls.append(control);
  updateControls();
}

void NvrPageGuard::markRead() {
  m_read = true;
  updateControls();
}

void NvrPageGuard::markUnread() {
  m_read = false;
  updateControls();
  tell(notReadText());
}

void NvrPageGuard::reset() {
  m_read = false;
  // The read and a save waiting are dropped: no answer of the NVR left
  // reaches them, and nothing is told of it.
  m_io.reset();
  m_parse = nullptr;
  updateControls();
}

QString nvrUnansweredText(int result, const QString& noAnswer) {
  RequestOutcome unanswered;
  unanswered.kind = RequestOutcome::NoAnswer;
  unanswered.connectionLost = result == kNvrConnectionLost;
  return unanswered.unansweredText(noAnswer);
}

int nvrResultOf(const RequestOutcome& o) {
  switch (o.kind) {
    case RequestOutcome::Taken: return 0;
    case RequestOutcome::Refused: return o.result < 0 ? o.result : -1;
    case RequestOutcome::Garbled: return -1;
    case RequestOutcome::NoAnswer: return o.connectionLost ? kNvrConnectionLost : kNvrNoAnswer;
  }
  return kNvrNoAnswer;
}

void NvrPageGuard::readFailed(int result) {
  m_read = false;
  updateControls();
  if (m_readFailedHandler) m_readFailedHandler();
  tell(failureText(notReadText(), result));
}

bool NvrPageGuard::mayApply() {
  if (!m_read) {
    tell(notReadYetText());
    return false;
  }
  return !saving();
}

PageExchange::Reasons NvrPageGuard::saveReasons() { return {QString(), QString(), noAnswerText(), QString()}; }

void NvrPageGuard::updateControls() {
  const bool waiting = saving();
  const bool on = m_read && !waiting;
  for (const QPointer<QWidget>& w : m_controls) {
    if (!w) continue;
    w->setEnabled(on);
    if (auto* button = qobject_cast<QAbstractButton*>(w.data())) SaveWaitingShow::markButton(button, waiting);
  }
}

void NvrPageGuard::tell(const QString& text) {
  if (m_show) m_show(text);
}

// The texts are the NVR window's (its catalogue context).
QString NvrPageGuard::notReadText() {
  return QCoreApplication::translate(
      "CNVRConfig", "The NVR's settings could not be read, so nothing can be applied. Open the page again to retry.");
}

QString NvrPageGuard::notReadYetText() {
  return QCoreApplication::translate("CNVRConfig",
                                     "The NVR's settings have not been read yet, so nothing can be applied.");
}

QString NvrPageGuard::noAnswerText() { return QCoreApplication::translate("CNVRConfig", "The NVR did not answer."); }

QString NvrPageGuard::failureText(const QString& pageText, int result) {
  return nvrUnanswered(result) ? pageText + QLatin1Char('\n') + nvrUnansweredText(result, noAnswerText()) : pageText;
}
