/*
 * Times the wait for an NVR's answer and decides when a settings page's save controls can be used.
 * A watch holds one code at a time; an answer, the timer or giving up ends it through finish,
 * which hands the result to the stored function, while cancel ends it silently. The page guard
 * runs one watch for reads and one for saves and offers each result to both. Its controls are
 * enabled while the page counts as read and no save is pending.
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

void NvrAnswerWatch::setDeadline(int ms) { setDeviceAnswerDeadlineMs(ms); }

int NvrAnswerWatch::deadline() { return deviceAnswerDeadlineMs(); }

void NvrAnswerWatch::start(int code, std::function<void(int)> done, int answers) {
  m_code = code;
  m_answersLeft = answers > 0 ? answers : 1;
  m_done = std::move(done);
  m_timer.start(deadline());
}

bool NvrAnswerWatch::take(int code, int result) {
  // A code of 0 means nothing is awaited, so even a result with code 0 is not taken then.
  if (!m_code || code != m_code) return false;
  if (--m_answersLeft <= 0) {
    finish(result);
    return true;
  }
  // With two answers due, a first result of -1 is reported at once and the second only ends the
  // watch. A first result of 0 is not reported; the second one's result is.
  if (result < 0 && m_done) {
    // Judged now; the answers still due are taken without a function.
    std::function<void(int)> done = std::move(m_done);
    m_done = nullptr;
    done(result);
  }
  return true;
}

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
  // The watch is emptied before the function runs; clearing it afterwards would wipe a watch the
  // function has just started.
  m_code = 0;
  m_answersLeft = 0;
  // The function may start the next watch.
  std::function<void(int)> done = std::move(m_done);
  m_done = nullptr;
  if (done) done(result);
}

NvrPageGuard::NvrPageGuard(QObject* parent) : QObject(parent), m_readWatch(this), m_save(this) {}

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
  // A read wait holds no control: nothing is saved until this NVR is read.
  m_readWatch.cancel();
  // A save ends as unanswered, so what its function holds (a dialog's
  // buttons, a shown value) comes back; no answer of the NVR left can come.
  m_save.giveUp();
  updateControls();
}

void NvrPageGuard::expectRead(int code) {
  m_readWatch.start(code, [this](int result) {
    // Success changes nothing here: the page counts as read through markRead alone.
    if (result == 0) return;
    m_read = false;
    updateControls();
    tell(result == NvrAnswerWatch::kNoAnswer ? notReadText() + QLatin1Char('\n') + noAnswerText() : notReadText());
  });
}

bool NvrPageGuard::expectSave(int code, int sent, std::function<void(int)> done) {
  // A negative value starts no watch, and done is never called for it.
  if (sent < 0) return false;
  m_save.start(code, [this, done](int result) {
    updateControls();
    if (done) done(result);
  });
  updateControls();
  return true;
}

bool NvrPageGuard::onResult(int code, int result) {
  // Both watches are asked, since a read and a save may be waiting for the same code.
  bool ended = m_save.take(code, result);
  if (m_readWatch.take(code, result)) ended = true;
  return ended;
}

void NvrPageGuard::updateControls() {
  const bool on = m_read && !m_save.pending();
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

QString NvrPageGuard::failureText(const QString& pageText, int result) {
  return result == NvrAnswerWatch::kNoAnswer ? pageText + QLatin1Char('\n') + noAnswerText() : pageText;
}
