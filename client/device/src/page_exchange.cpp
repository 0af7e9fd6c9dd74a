#include "device/page_exchange.h"

#include <utility>

PageExchange::PageExchange() : m_alive(std::make_shared<bool>(true)) {}

PageExchange::~PageExchange() {
  *m_alive = false;
  // Dropped before the functions they might run.
  m_reads.clear();
  m_saves.clear();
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
  const int code = params.answerCode ? params.answerCode : params.code;
  bool known = false;
  for (Last& l : m_last)
    if (l.code == code) {
      l = Last{code, dev, params, parse};
      known = true;
    }
  if (!known) m_last.push_back(Last{code, dev, params, parse});
  return readWith(code, [dev, params, parse](DeviceRequest::Done done) {
    return DeviceRequest::send(dev, params, std::move(done), parse);
  });
}

int PageExchange::readSentBy(ORV_DEV_INFO* dev, int answerCode, int channel, int sent, Parse parse) {
  return readWith(answerCode, [=](DeviceRequest::Done done) {
    return DeviceRequest::sentBy(dev, answerCode, channel, sent, std::move(done), parse);
  });
}

bool PageExchange::retry() {
  if (m_last.empty()) return false;
  // The reads may be sent again from a function they run.
  const std::vector<Last> last = m_last;
  std::shared_ptr<bool> alive = m_alive;
  for (const Last& l : last) {
    if (!*alive) break;
    read(l.dev, l.params, l.parse);
  }
  return true;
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
  return saveWith(
      [&](DeviceRequestGroup& g) {
        for (const Params& p : params)
          if (!g.add([&](DeviceRequest::Done d) { return DeviceRequest::send(dev, p, std::move(d)); })) break;
      },
      std::move(done));
}

PageExchange::SaveStart PageExchange::saveWith(const std::function<void(DeviceRequestGroup&)>& fill,
                                               DeviceRequest::Done done) {
  if (m_savesNeedRead && !m_read) return SaveStart::NotRead;
  std::shared_ptr<bool> alive = m_alive;
  // Whether a request of it could not leave while it was filled.
  auto sent = std::make_shared<bool>(true);
  auto filling = std::make_shared<bool>(true);
  auto self = std::make_shared<DeviceRequestGroup*>(nullptr);
  auto group = std::make_shared<DeviceRequestGroup>([this, alive, sent, filling, self](const RequestOutcome& o) {
    if (*filling && !o.sent) *sent = false;
    if (*alive) onSaveOutcome(*self, o);
  });
  *self = group.get();
  m_saves.push_back(Save{group, std::move(done)});
  // The group may end while it is filled (a request that could not leave,
  // an answer handed over at once), and its holder may go then: it is kept
  // until fill returns, since it is inside its own add().
  fill(*group);
  group->close();
  *filling = false;
  return *sent ? SaveStart::Sent : SaveStart::NotSent;
}

bool PageExchange::saving() const {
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
  if (ended.done)
    ended.done(o);
  else if (onSaved)
    onSaved(o);
  if (*alive && o.taken() && m_reloadAfterSave && !reading()) retry();
}

void PageExchange::reset() {
  m_read = false;
  m_roundFailed = false;
  m_reads.clear();
  m_saves.clear();
  m_last.clear();
}

QString PageExchange::reasonOf(const RequestOutcome& o, const Reasons& reasons) {
  switch (o.kind) {
    case RequestOutcome::Taken: return QString();
    case RequestOutcome::Refused:
      if (!o.sent && !reasons.notSent.isEmpty()) return reasons.notSent;
      return reasons.refused.contains(QLatin1String("%1")) ? reasons.refused.arg(o.result) : reasons.refused;
    case RequestOutcome::Garbled: return reasons.garbled;
    case RequestOutcome::NoAnswer: return reasons.noAnswer;
  }
  return QString();
}
