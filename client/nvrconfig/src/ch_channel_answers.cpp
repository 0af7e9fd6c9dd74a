// MainChannelManageWidget: the NVR's answers as the answer router delivers
// them, and the bindings and deletions, each a group of device requests
// judged by the NVR's answers to them.
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "ch_text.h"
#include "core/dev_info.h"
#include "nvrconfig/ch_channel_manage_widget.h"
#include "nvrconfig/nvr_page_guard.h"

void MainChannelManageWidget::listenForAnswers() {
  m_answers.reset();
  if (!m_device) return;
  m_answers = AnswerRouter::instance().subscribe(m_device, {3801, 3803},
                                                 [this](const DeviceAnswer& a) { onRoutedAnswer(a); });
}

bool MainChannelManageWidget::PendingSave::pending() const {
  for (const std::unique_ptr<DeviceRequest>& r : requests)
    if (r->pending()) return true;
  return false;
}

void MainChannelManageWidget::giveUpSaves() {
  // Their functions may send again: those saves are the next NVR's.
  std::list<std::shared_ptr<PendingSave>> ending;
  ending.swap(m_saves);
  for (const std::shared_ptr<PendingSave>& s : ending) {
    const bool judge = !s->judged && s->pending();
    s->requests.clear();  // their answers reach nothing now
    if (!judge) continue;
    s->judged = true;
    std::function<void(int)> f = std::move(s->finish);
    if (f) f(kNvrNoAnswer);
  }
}

void MainChannelManageWidget::onSaveAnswer(PendingSave& save, int result) {
  --save.left;
  // The first refusal, the last answer or the deadline judges the save; the
  // answers still due after a refusal are taken by its own requests (they
  // are no later save's).
  if (save.judged || (result == 0 && save.left > 0)) return;
  save.judged = true;
  std::function<void(int)> f = std::move(save.finish);
  if (f) f(result);
}

void MainChannelManageWidget::onRoutedAnswer(const DeviceAnswer& a) {
  if (!m_device) return;
  // Only the dialog's NVR: an answer of one it left is no answer to it.
  if (!a.device.isEmpty() && a.device != AnswerRouter::deviceKey(m_device)) return;
  // A cloud answer's text is read from its element on, as the NVR sent it.
  auto text = [&a](const char* marker) { return a.cloud ? answerFrom(a, marker) : a.text; };
  switch (a.code) {
    case 3801: {
      const QByteArray t = text("<IPCINFO");
      if (!t.isNull()) onSearchDevResponse(a.loginHandle, t.constData());
      break;
    }
    case 3803: {
      const QByteArray t = text("<ChannelInfo");
      if (!t.isNull()) onChannelListResponse(m_device, QString::fromUtf8(t));
      break;
    }
    default: break;
  }
}

int MainChannelManageWidget::sendAddressPart(ORV_DEV_INFO* nvr, int code, const QByteArray& text,
                                             std::function<void(const QStringList&, int)> outcome) {
  int sent = 0;
  // The cameras this request asks the NVR to re-address: each is done only
  // when the NVR's answer says it changed that camera's address.
  const QStringList asked = chtext::changedCameras(text);
  QPointer<MainChannelManageWidget> self(this);
  m_addressChanges.send(nvr, nvrSet(code, text), [self, nvr, code, asked, outcome, &sent](const RequestOutcome& o) {
    if (!o.sent) {
      sent = o.result < 0 ? o.result : -1;  // only ever before send() returns
      return;
    }
    if (!self || nvr != self->m_device) return;
    if (!o.taken()) return outcome(asked, nvrResultOf(o));
    // A cloud answer is read from its element on, as the NVR sent it.
    const int at = isCloudDevice(nvr) ? o.text.indexOf("<REQUEST_PARAM") : 0;
    const QByteArray t = at < 0 ? QByteArray() : o.text.mid(at);
    if (code == 3809 && t.size() > 2) self->onModifyIPResponse(nvr, t.constData());
    if (code == 3810 && !t.isNull()) self->onBatchModifyIPResponse(nvr->loginHandle, t.constData());
    QStringList unconfirmed = asked;
    for (const QString& changed : chtext::confirmedChanges(t)) unconfirmed.removeAll(changed);
    outcome(unconfirmed, 0);
  });
  return sent;
}

int MainChannelManageWidget::sendAddressChange(ORV_DEV_INFO* nvr, int code, const QByteArray& text,
                                               std::function<void(const QString& failure)> done) {
  QPointer<MainChannelManageWidget> self(this);
  // Run only while the dialog is there and still shows nvr.
  const int sent = sendAddressPart(nvr, code, text, [self, done](const QStringList& cameras, int result) {
    const QString failure = self->addressFailureText(cameras, result);
    if (self->m_lblSaveStatus && !failure.isEmpty()) self->m_lblSaveStatus->setText(failure);
    if (done) done(failure);
  });
  if (sent == 0 && m_lblSaveStatus) m_lblSaveStatus->clear();
  return sent;
}

QString MainChannelManageWidget::addressFailureText(const QStringList& cameras, int result) const {
  if (cameras.isEmpty()) return QString();
  QString text = tr("The NVR did not confirm the new address of %1.").arg(cameras.join(QStringLiteral(", ")));
  if (result != 0) text += QLatin1Char(' ') + resultReason(result);
  return text;
}

void MainChannelManageWidget::BatchFailures::add(const QStringList& cameras, int result) {
  if (cameras.isEmpty()) return;
  for (std::pair<int, QStringList>& g : byResult)
    if (g.first == result) {
      for (const QString& c : cameras)
        if (!g.second.contains(c)) g.second.append(c);
      return;
    }
  byResult.emplace_back(result, cameras);
}

void MainChannelManageWidget::showAddressFailures(const BatchFailures& failures) {
  QStringList parts;
  for (const std::pair<int, QStringList>& g : failures.byResult) parts += addressFailureText(g.second, g.first);
  if (m_lblSaveStatus && !parts.isEmpty()) m_lblSaveStatus->setText(parts.join(QLatin1Char(' ')));
}

QString MainChannelManageWidget::resultReason(int result) const {
  if (result == kNotSent) return tr("The request could not be sent.");
  if (nvrUnanswered(result)) return nvrUnansweredText(result, tr("It did not answer."));
  return tr("It answered with error %1.").arg(result);
}

int MainChannelManageWidget::sendAndWatch(int code, const QList<QByteArray>& texts, std::function<void(int)> done) {
  if (texts.isEmpty()) return -1;
  // The saves that ended are let go here, never from their own outcome.
  for (auto it = m_saves.begin(); it != m_saves.end();) it = (*it)->pending() ? std::next(it) : m_saves.erase(it);
  auto save = std::make_shared<PendingSave>();
  save->finish = [this, code, done](int result) {
    if (result != 0) showSaveFailure(code, result);
    if (done) done(result);
  };
  // One request per text, each answered by the NVR.
  int notSent = 0;
  for (const QByteArray& t : texts) {
    std::weak_ptr<PendingSave> held = save;
    std::unique_ptr<DeviceRequest> r =
        DeviceRequest::set(m_device, code, -1, t, [this, held, &notSent](const RequestOutcome& o) {
          if (!o.sent) {
            notSent = o.result < 0 ? o.result : -1;  // only ever before set() returns
            return;
          }
          if (std::shared_ptr<PendingSave> s = held.lock()) onSaveAnswer(*s, nvrResultOf(o));
        });
    if (!r->pending()) break;
    save->requests.push_back(std::move(r));
    ++save->left;
  }
  // A request that did not leave: nothing more runs, the others are dropped.
  if (notSent) {
    showSaveFailure(code, kNotSent);
    return notSent;
  }
  if (m_lblSaveStatus) m_lblSaveStatus->clear();
  m_saves.push_back(std::move(save));
  return 0;
}

void MainChannelManageWidget::showSaveFailure(int code, int result) {
  if (m_lblSaveStatus) m_lblSaveStatus->setText(saveFailureText(code, result));
}

QString MainChannelManageWidget::saveFailureText(int code, int result) const {
  const QString what = code == 3811 ? tr("The NVR did not delete the channel.") : tr("The NVR did not bind the camera.");
  return what + QLatin1Char(' ') + resultReason(result);
}
