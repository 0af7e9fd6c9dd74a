/*
 * Follows requests to the NVR until they are answered, dropped or out of time, and hands the
 * outcome to a stored function as one int. NvrAnswerWatch counts answers by code under its own
 * timer, while NvrPendingRequest and NvrPageGuard build on DeviceRequest and share resultOf. The
 * guard also keeps a page's save controls disabled until its settings are read and while a save is
 * waiting.
 */
#include "nvrconfig/nvr_answer_watch.h"

#include <QWidget>

#include "device/device_request.h"
#include "nvrconfig/nvr_config.h"


NvrAnswerWatch::NvrAnswerWatch(QObject* parent) : QObject(parent) {
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, [this] { finish(kNoAnswer); });
}

NvrAnswerWatch::~NvrAnswerWatch() = default;

// The deadline is kept outside the watch, so it isn't particular to one object. A timer already
// running keeps the interval it was started with.
void NvrAnswerWatch::setDeadline(int ms) { setDeviceAnswerDeadlineMs(ms); }

int NvrAnswerWatch::deadline() { return deviceAnswerDeadlineMs(); }

// Starting again replaces a pending watch without calling its function. An answer count of 0 or
// less becomes 1, and code 0 can't be watched because it marks the idle state.
void NvrAnswerWatch::start(int code, std::function<void(int)> done, int answers) {
  m_code = code;
  m_answersLeft = answers > 0 ? answers : 1;
  m_done = std::move(done);
  m_timer.start(deadline());
}

// Returns true when the answer belongs to this watch. With 3 answers due and results 0, -5, 0, the
// first only counts down, the second reports -5 at once, and the third ends the watch without a
// second report.
bool NvrAnswerWatch::take(int code, int result) {
  if (!m_code || code != m_code) return false;
  if (--m_answersLeft <= 0) {
    finish(result);
    return true;
  }
  if (result < 0 && m_done) {
    // Judged now; the answers still due are taken without a function.
    std::function<void(int)> done = std::move(m_done);
    m_done = nullptr;
    done(result);
  }
  return true;
}

// Ends the watch silently, whereas giveUp reports kNoAnswer to the function.
void NvrAnswerWatch::cancel() {
  m_timer.stop();
  m_code = 0;
  m_answersLeft = 0;
  m_done = nullptr;
}

void NvrAnswerWatch::giveUp() {
  if (m_code) finish(kNoAnswer);
}

void NvrAnswerWatch::finish(int result) {
  m_timer.stop();
  m_code = 0;
  m_answersLeft = 0;
  // The function may start the next watch.
  std::function<void(int)> done = std::move(m_done);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  m_done = nullptr;
  if (done) done(result);
}

NvrPageGuard::NvrPageGuard(QObject* parent) : QObject(parent) {}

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

// Unlike markUnread, this shows no message.
void NvrPageGuard::reset() {
  m_read = false;
  // A read wait holds no control: nothing is saved until this NVR is read.
  m_readRequest.reset();
  // A save ends as unanswered, so what its function holds (a dialog's
  // buttons, a shown value) comes back; its request is dropped, so no
  // answer of the NVR left reaches it.
  if (m_save && m_save->pending()) {
    m_save.reset();
    endSave(kNoAnswer);
  }
  m_save.reset();
  updateControls();
}

// Keeps 0 for success alone: a refusal carrying -7 stays -7, but one carrying 3 becomes -1.
int NvrPendingRequest::resultOf(const RequestOutcome& o) {
  switch (o.kind) {
    case RequestOutcome::Taken: return 0;
    case RequestOutcome::Refused: return o.result < 0 ? o.result : -1;
    case RequestOutcome::Garbled: return -1;
    case RequestOutcome::NoAnswer: break;
  }
  return kNoAnswer;
}

// A false return means done was not called and won't be. The callback reports an unsent request
// through the local variable left, during the sentBy call.
bool NvrPendingRequest::start(ORV_DEV_INFO* dev, int code, int sent, std::function<void(int)> done) {
  if (sent < 0) return false;
  m_done = std::move(done);
  bool left = true;
  std::unique_ptr<DeviceRequest> r = DeviceRequest::sentBy(dev, code, -1, sent, [this, &left](const RequestOutcome& o) {
    if (!o.sent) {
      left = false;
      return;
    }
    // The function may start the next wait.
    std::function<void(int)> f = std::move(m_done);
    m_done = nullptr;
    if (f) f(resultOf(o));
  });
  if (!left) {
    m_done = nullptr;
    return false;
  }
  m_request = std::move(r);
  return true;
}

bool NvrPendingRequest::pending() const { return m_request && m_request->pending(); }

void NvrPendingRequest::giveUp() {
  if (!pending()) return;
  m_request.reset();
  std::function<void(int)> f = std::move(m_done);
  m_done = nullptr;
  if (f) f(kNoAnswer);
}


// Handles failure only; a successful answer changes nothing here, so markRead must be called for
// the controls to open.
void NvrPageGuard::expectRead(ORV_DEV_INFO* dev, int code) {
  m_readRequest = DeviceRequest::sentBy(dev, code, -1, 0, [this](const RequestOutcome& o) {
    const int result = NvrPendingRequest::resultOf(o);
    if (result == 0) return;
    m_read = false;
    updateControls();
    tell(result == kNoAnswer ? notReadText() + QLatin1Char('\n') + noAnswerText() : notReadText());
  });
}

bool NvrPageGuard::save(ORV_DEV_INFO* dev, int code, const QByteArray& text, std::function<void(int)> done) {
  DeviceRequest::Params params;
  params.kind = DeviceRequest::Kind::Set;
  params.code = code;
  params.text = text;
  return save(dev, params, std::move(done));
}

// On false, done is dropped uncalled and the controls stay as they were.
bool NvrPageGuard::save(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, std::function<void(int)> done) {
  bool sent = true;
  m_saveDone = std::move(done);
  std::unique_ptr<DeviceRequest> r = DeviceRequest::send(dev, params, [this, &sent](const RequestOutcome& o) {
    if (!o.sent) {
      sent = false;
      return;
    }
    endSave(NvrPendingRequest::resultOf(o));
  });
  if (!sent) {
    m_saveDone = nullptr;
    return false;
  }
  // Stored before updateControls, which asks saving() whether to disable the controls.
  m_save = std::move(r);
  updateControls();
  return true;
}

void NvrPageGuard::endSave(int result) {
  // The function may start the next save.
  std::function<void(int)> done = std::move(m_saveDone);
  m_saveDone = nullptr;
  updateControls();
  if (done) done(result);
}

// QPointer turns null when its widget is destroyed, so controls deleted earlier are skipped.
void NvrPageGuard::updateControls() {
  const bool on = m_read && !saving();
  for (const QPointer<QWidget>& w : m_controls)
    if (w) w->setEnabled(on);
}

void NvrPageGuard::tell(const QString& text) {
  if (m_show) m_show(text);
}

QString NvrPageGuard::notReadText() {
  return CNVRConfig::tr("The NVR's settings could not be read, so nothing can be applied. Open the page again to retry.");
}

QString NvrPageGuard::notReadYetText() {
  return CNVRConfig::tr("The NVR's settings have not been read yet, so nothing can be applied.");
}

QString NvrPageGuard::noAnswerText() { return CNVRConfig::tr("The NVR did not answer."); }

// Only kNoAnswer adds the second line; a refusal such as -1 shows the page's text alone.
QString NvrPageGuard::failureText(const QString& pageText, int result) {
  return result == NvrAnswerWatch::kNoAnswer ? pageText + QLatin1Char('\n') + noAnswerText() : pageText;
}
