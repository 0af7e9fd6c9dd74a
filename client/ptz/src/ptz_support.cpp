/*
 * Sends PTZ commands to a camera and works out from its answers what became of them. PtzChangeWait
 * sends a change, asks for the list it affects and judges the change by the list read back, while
 * PtzActionWatch sends a command and listens only for a refusal. Both send through ptzsend, which
 * checks permission first, take the camera's texts in onAnswer and share one deadline.
 * PtzDeviceRef remembers a device by key and channel, and ptzui turns outcomes into messages for
 * the user.
 */
#include "ptz/ptz_support.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cctype>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/live/ptz_control.h"
#include "ptz/ptz_texts.h"

// Clearing first means a null device leaves the reference unset rather than pointing at the
// previous one.
void PtzDeviceRef::set(const ORV_DEV_INFO* dev) {
  clear();
  if (!dev) return;
  m_key = fieldBytes(dev->key).toStdString();
  m_channel = dev->channelNo;
  m_set = true;
}

void PtzDeviceRef::clear() {
  m_key.clear();
  m_channel = 0;
  m_set = false;
}

bool PtzDeviceRef::refersTo(const ORV_DEV_INFO* dev) const {
  return m_set && dev && m_channel == dev->channelNo && m_key == fieldBytes(dev->key).toStdString();
}

// Looks the device up afresh on each call, so the result is null once the registry no longer finds
// it; callers must test it.
std::shared_ptr<ORV_DEV_INFO> PtzDeviceRef::lock() const {
  if (!m_set) return nullptr;
  DeviceRegistry* reg = DeviceHost::instance().registry();
  return reg ? reg->devInfoByKeyAndChannel(m_key.c_str(), m_channel) : nullptr;
}

namespace {
int g_changeDeadlineMs = 5000;

// The command name of a change text ("<xml><cmd>NAME</cmd>...", or the
// element form "<xml><NAME attr=.../></xml>" of the locate settings).
QString commandName(const QByteArray& xml) {
  const int a = xml.indexOf("<cmd>");
  const int b = xml.indexOf("</cmd>");
  // 5 is the length of "<cmd>". In "<xml><cmd>STOP</cmd>" a is 5 and b is 14, so 4 characters are
  // taken from position 10.
  if (a >= 0 && b > a + 5) return QString::fromUtf8(xml.mid(a + 5, b - a - 5));
  const int open = xml.indexOf("<xml>");
  if (open < 0) return QString();
  int start = xml.indexOf('<', open + 5);
  if (start < 0 || start + 1 >= xml.size() || xml[start + 1] == '/') return QString();
  // Steps past the '<' and runs to the first character that is no letter, digit or underscore:
  // "<xml><AREA x=" gives start 6, end 10 and the name "AREA".
  int end = ++start;
  while (end < xml.size() && (std::isalnum(static_cast<unsigned char>(xml[end])) || xml[end] == '_')) ++end;
  return QString::fromLatin1(xml.mid(start, end - start));
}
}  // namespace

PtzChangeWait::PtzChangeWait(QObject* owner) : m_timer(new QTimer(owner)) {
  m_timer->setSingleShot(true);
  QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
    // Our list and those asked before it are unanswered: later answers are not theirs.
    PtzRequestLog::instance().dropWaiting(m_target, static_cast<PtzRequestLog::Kind>(m_kind));
    // Comes last because the callback may start a new run, which overwrites m_target and m_kind.
    finish(Outcome::Unanswered);
  });
}

// Must run while the owner still lives, since the timer is used here. A wait held as a member of
// its owner meets this: members go before QObject deletes its children.
PtzChangeWait::~PtzChangeWait() {
  // The timer belongs to the owner; it must not call a wait that is gone.
  QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
  m_timer->stop();
}

// Zero or less restores 5000. A timer already running keeps its old deadline.
void PtzChangeWait::setDeadlineMs(int ms) { g_changeDeadlineMs = ms > 0 ? ms : 5000; }
int PtzChangeWait::deadlineMs() { return g_changeDeadlineMs; }

// Replaces a wait in progress without reporting to its callback. When sending fails, the new
// callback is called before run returns.
void PtzChangeWait::run(ORV_DEV_INFO* dev, const QByteArray& change, const char* listName, Check check, Done done) {
  cancel();
  m_done = std::move(done);
  m_check = std::move(check);
  m_command = commandName(change);
  m_listName = QString::fromLatin1(listName);
  const QByteArray request = ptztext::request(listName);
  const PtzRequestLog::Kind kind = PtzRequestLog::requestKind(request.constData());
  m_kind = static_cast<int>(kind);
  if (ptzsend::action(dev, change) != 0) return finish(Outcome::NotSent);
  m_target = PtzRequestLog::targetOf(dev);
  // Counted before our own request goes out, so it covers only earlier requests for this kind of
  // list. With 2 waiting, the first two such answers are passed over and the third is judged.
  m_skip = PtzRequestLog::instance().waitingCount(m_target, kind);
  m_timer->start(g_changeDeadlineMs);
  if (ptzsend::command(dev, request) != 0) finish(Outcome::NotSent);
}

void PtzChangeWait::onAnswer(const QByteArray& text) {
  if (!active()) return;
  QString name;
  int result = 0;
  if (ptzanswer::parseResult(text, &name, &result)) {
    // A zero result for the change does not end the wait; only the list read back can confirm it.
    if (name == m_command && result != 0) return finish(Outcome::Refused);
    if (name == m_listName && result != 0) {
      // A refused list request also uses up one earlier request, just as a delivered list does.
      if (m_skip > 0) {
        --m_skip;
        return;
      }
      return finish(Outcome::NotListed);
    }
    return;
  }
  // A damaged answer may be the list read back: the change stays unconfirmed.
  if (!ptzanswer::readable(text)) return finish(Outcome::Unreadable);
  if (static_cast<int>(PtzRequestLog::answerKind(text.constData())) != m_kind) return;
  if (m_skip > 0) {
    --m_skip;
    return;
  }
  // A preset list read back that is not whole tells nothing of the change.
  if (m_kind == static_cast<int>(PtzRequestLog::Kind::Preset) && ptzanswer::presetListUnread(text))
    return finish(Outcome::Unreadable);
  // So is a route list cut after its summary.
  if (m_kind == static_cast<int>(PtzRequestLog::Kind::Orbit) && !ptzanswer::orbitListWhole(text))
    return finish(Outcome::Unreadable);
  // Without a check function nothing can confirm the change, so it counts as refused.
  finish(m_check && m_check(text) ? Outcome::Took : Outcome::Refused);
}

void PtzChangeWait::cancel() {
  m_timer->stop();
  m_done = nullptr;
  m_check = nullptr;
}

// The callback is moved out and the members cleared before it is called, so each run reports at
// most once and the callback may start another run on this object.
void PtzChangeWait::finish(Outcome outcome) {
  m_timer->stop();
  Done done = std::move(m_done);
  m_done = nullptr;
  m_check = nullptr;
  if (done) done(outcome);
}

PtzActionWatch::PtzActionWatch(QObject* owner, std::function<void(const QString&)> say)
    : m_timer(new QTimer(owner)), m_say(std::move(say)) {
  m_timer->setSingleShot(true);
  // Silence until the deadline ends the watch without a message.
  QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { cancel(); });
}

PtzActionWatch::~PtzActionWatch() {
  // The timer belongs to the owner; it must not call a watch that is gone.
  QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
  m_timer->stop();
}

void PtzActionWatch::send(ORV_DEV_INFO* dev, const QByteArray& xml, const QString& refused) {
  cancel();
  if (ptzsend::action(dev, xml) != 0) {
    if (m_say) m_say(ptzui::outcomeText(PtzChangeWait::Outcome::NotSent, refused));
    return;
  }
  m_command = commandName(xml);
  m_refused = refused;
  if (active()) m_timer->start(g_changeDeadlineMs);
}

void PtzActionWatch::onAnswer(const QByteArray& text) {
  if (!active()) return;
  QString name;
  int result = 0;
  if (!ptzanswer::parseResult(text, &name, &result) || result == 0 || name != m_command) return;
  // Copied because cancel() clears m_refused before the text is shown.
  const QString refused = m_refused;
  cancel();
  if (m_say) m_say(refused);
}

void PtzActionWatch::cancel() {
  m_timer->stop();
  m_command.clear();
  m_refused.clear();
}

namespace ptzsend {

// Cloud devices without isBinder set need the share permission; other devices pass without it.
bool allowed(const ORV_DEV_INFO* dev) {
  if (!dev) return false;
  if (!isCloudDevice(dev) || dev->isBinder) return true;
  return hasSharePermission(dev, QStringLiteral("005"));
}

// Returns -1 without a device, -3 without permission, otherwise the result of PTZControl. Callers
// here treat anything but 0 as not sent.
int command(ORV_DEV_INFO* dev, const QByteArray& xml) {
  if (!dev) return -1;
  if (!allowed(dev)) return -3;
  PTZControl ptz;
  return ptz.sendCommand(dev, xml.constData());
}

int action(ORV_DEV_INFO* dev, const QByteArray& xml) {
  if (!dev) return -1;
  if (!allowed(dev)) return -3;
  PTZControl ptz;
  return ptz.sendActionCommand(dev, xml.constData());
}

}  // namespace ptzsend

namespace ptzui {
namespace {
// A static inside the function is built on first use, so a setter may be called during static
// initialisation elsewhere.
WarningFn& warningFn() {
  static WarningFn fn;
  return fn;
}
QuestionFn& questionFn() {
  static QuestionFn fn;
  return fn;
}
}  // namespace

void warning(const QString& title, const QString& text) {
  if (warningFn()) return warningFn()(title, text);
  QMessageBox::warning(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

bool question(const QString& title, const QString& text, const QString& yes, const QString& no) {
  // The replacement function does not receive the button labels.
  if (questionFn()) return questionFn()(title, text);
  QMessageBox box(QMessageBox::NoIcon, title, text);
  QPushButton* y = box.addButton(yes, QMessageBox::YesRole);
  box.addButton(no, QMessageBox::NoRole);
  box.exec();
  // Closing the box without pressing the yes button counts as no.
  return box.clickedButton() == y;
}

// Passing an empty function brings the message box back.
void setWarningFn(WarningFn fn) { warningFn() = std::move(fn); }
void setQuestionFn(QuestionFn fn) { questionFn() = std::move(fn); }

// Took yields an empty text, as there is nothing to report; refused is the caller's own wording
// for a refusal.
QString outcomeText(PtzChangeWait::Outcome outcome, const QString& refused) {
  switch (outcome) {
    case PtzChangeWait::Outcome::Took: return QString();
    case PtzChangeWait::Outcome::Refused: return refused;
    case PtzChangeWait::Outcome::Unreadable:
      return QCoreApplication::translate("ptzui", "The camera's answer could not be read; the change is not confirmed.");
    case PtzChangeWait::Outcome::NotListed:
      return QCoreApplication::translate("ptzui",
                                         "The camera did not send its settings back; the change is not confirmed.");
    case PtzChangeWait::Outcome::Unanswered:
      return QCoreApplication::translate("ptzui", "The camera did not answer; the change is not confirmed.");
    case PtzChangeWait::Outcome::NotSent:
      return QCoreApplication::translate("ptzui", "The command could not be sent to the camera.");
  }
  return refused;
}

QString waitText() { return QCoreApplication::translate("ptzui", "Please wait for the camera's answer."); }

void deviceGone() {
  warning(QCoreApplication::translate("ptzui", "Tips"),
          QCoreApplication::translate("ptzui", "The device has been removed."));
}
}  // namespace ptzui
