#pragma once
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
// Reading: read() sends the GET (or a command) and awaits its answer; a text
// the parse rejects is Garbled. onRead runs for a read taken, onReadFailed
// for one refused, garbled, unanswered by the deadline or not sent (o.sent
// false). A page may read several groups (one read per answer code; onReadOf
// then hears each by its code); a read of a code sent again (retry,
// activation again) drops the one of that code still waiting. isRead() is
// true once every read of the round was taken.
//
// Saving: a save while the last read failed or none was taken is not sent
// (NotRead) unless the page said that its saves need no read
// (setSavesNeedRead(false): a page whose fields are not read from the
// device, or whose holder keeps that rule itself). onSaved runs exactly
// once per save that save() started, also for one that could not leave
// (o.sent false, before save() returns). A save sent while another still
// awaits its answer is a save of its own: each hears its own answer, in
// sending order.
//
// Dropping the exchange (the page goes) or reset() drops every request:
// nothing runs, and a late answer is no other request's.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "device/device_request.h"

struct ORV_DEV_INFO;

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
  // True once every read sent since none was waiting was taken, until one
  // fails or reset().
  bool isRead() const { return m_read; }
  // A page that filled its fields from a record it trusts (one its holder
  // read for it) says so here.
  void markRead() { m_read = true; }

  // --- Saving
  enum class SaveStart { Sent, NotRead, NotSent };
  // done, when given, hears this save's outcome in place of onSaved.
  SaveStart save(ORV_DEV_INFO* dev, const Params& params, DeviceRequest::Done done = {});
  SaveStart save(ORV_DEV_INFO* dev, const QList<Params>& params, DeviceRequest::Done done = {});
  // A save of requests the page makes itself (each one with the group's
  // function, see DeviceRequestGroup::add).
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
  };
  static QString reasonOf(const RequestOutcome& outcome, const Reasons& reasons);

 private:
  int readWith(int answerCode, std::function<std::unique_ptr<DeviceRequest>(DeviceRequest::Done)> make);
  void dropRead(int answerCode);
  void onReadOutcome(int code, const RequestOutcome& o);
  void onSaveOutcome(DeviceRequestGroup* group, const RequestOutcome& o);

  struct Read {
    int code = 0;
    std::unique_ptr<DeviceRequest> request;
  };
  std::list<Read> m_reads;
  // The reads sent by read(), one per answer code, for retry() and the
  // reload after a save.
  struct Last {
    int code = 0;
    ORV_DEV_INFO* dev = nullptr;
    Params params;
    Parse parse;
  };
  std::vector<Last> m_last;
  bool m_roundFailed = false;
  struct Save {
    std::shared_ptr<DeviceRequestGroup> group;
    DeviceRequest::Done done;
  };
  std::list<Save> m_saves;
  bool m_read = false;
  bool m_savesNeedRead = true;
  bool m_reloadAfterSave = false;
  std::shared_ptr<bool> m_alive;
};
