#pragma once
// What an NVR page holds of its requests awaiting the NVR's answers. Every
// request is a DeviceRequest (device/device_request.h): the answer to it
// comes back to it from the answer router by itself, as one outcome; the
// page never sees an answer it did not ask for.
//
// NvrRequests: a page's or the window's requests in flight, dropped together
// (the window takes another NVR, the page goes).
// NvrPendingRequest: one request whose outcome is told as the NVR's result.
// NvrPageGuard: what a page has read of the NVR, and its save.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <list>
#include <memory>

#include "device/device_request.h"
#include "device/page_exchange.h"

struct ORV_DEV_INFO;

// The result a page is told when the NVR did not answer by the deadline (or
// the window left the NVR before it did).
constexpr int kNvrNoAnswer = -1000;

class NvrRequests {
 public:
  // Sends params to dev; done runs once with the outcome, unless the request
  // is dropped first. False when it did not leave (done has then run with
  // the outcome Refused, not sent).
  bool send(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, DeviceRequest::Done done);
  // Drops every request in flight: none of them runs anything.
  void clear() { m_requests.clear(); }
  bool pending() const;

 private:
  void purge();
  std::list<std::unique_ptr<DeviceRequest>> m_requests;
};

// The parameters of a GET, a SET and a command.
DeviceRequest::Params nvrGet(int code, const QByteArray& text = QByteArray(), int channel = -1);
DeviceRequest::Params nvrSet(int code, const QByteArray& text, int channel = -1);
DeviceRequest::Params nvrCommand(int code, const QByteArray& text = QByteArray(""), int channel = -1);

// NvrPendingRequest: a page's one request awaiting the NVR's answer (a
// DeviceRequest: the answer to it comes back by itself). Its function runs
// exactly once: with the NVR's result (0 taken, negative refused), or with
// kNoAnswer when no answer came by the deadline or the wait was given up.
class NvrPendingRequest {
 public:
  static constexpr int kNoAnswer = kNvrNoAnswer;
  // Sends params to dev and awaits its answer: false (nothing runs) when it
  // did not leave.
  bool send(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, std::function<void(int result)> done);
  bool pending() const;
  // Ends the wait as unanswered: the function runs with kNoAnswer (the
  // window left the NVR: no answer of it can come here).
  void giveUp();
  // The NVR's result in an outcome (kNoAnswer when it did not answer).
  static int resultOf(const RequestOutcome& outcome);

 private:
  std::unique_ptr<DeviceRequest> m_request;
  std::function<void(int)> m_done;
};

class QWidget;

// NvrPageGuard: what an NVR page has read of the window's NVR, and its
// read and save on the pages' one read and save road (a PageExchange: the
// answer to each request comes back to it by itself). A page's save controls are
// enabled only while its record was read whole from this NVR and no save is
// waiting for its answer; a refused or unanswered read, or a save's outcome,
// is told through the page's messenger (its message box). A save the NVR
// took is followed by the page's read again, so the page shows what the NVR
// holds now.
class NvrPageGuard : public QObject {
  Q_OBJECT
 public:
  explicit NvrPageGuard(QObject* parent = nullptr);
  ~NvrPageGuard() override;

  void setMessenger(std::function<void(const QString& text)> show) { m_show = std::move(show); }
  // Controls that save (Apply, OK, ...): enabled only while the record is
  // read and no save waits.
  void addSaveControl(QWidget* control);

  bool isRead() const { return m_read; }
  // An answer of this NVR read whole: saves are offered.
  void markRead();
  // An answer that could not be read (refused, not XML, not the page's
  // group): nothing can be saved; the user is told.
  void markUnread();
  // The window took another NVR: unread, no waits. A save waiting ends as
  // unanswered (its function runs with kNoAnswer); the window does not show
  // what it tells for the NVR it left.
  void reset();

  static constexpr int kNoAnswer = kNvrNoAnswer;

  // The window's read for the page: parse gets the text of the answer the
  // NVR took (null when it sent none); a refused or unanswered read is told
  // (readFailed). The page's parse marks it read or unread. A read sent
  // again drops the one still waiting; reset() drops it.
  void read(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, std::function<void(const char* text)> parse);
  bool reading() const { return m_io.reading(); }
  // The page's read was refused (result negative) or not answered (kNoAnswer):
  // nothing can be saved; the user is told.
  void readFailed(int result);
  // Sends the page's save (SET code with text, or the request params) to dev:
  // false when it did not leave (nothing more then); else the NVR's answer
  // to it or the deadline runs done(result) once (0 taken; negative refused;
  // kNoAnswer).
  bool save(ORV_DEV_INFO* dev, int code, const QByteArray& text, std::function<void(int result)> done);
  bool save(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, std::function<void(int result)> done);
  bool saving() const { return m_io.saving(); }

  // The texts the pages share for these cases.
  static QString notReadText();
  static QString notReadYetText();
  static QString noAnswerText();
  // The page's failure text, with the reason when the NVR did not answer.
  static QString failureText(const QString& pageText, int result);

 private:
  void updateControls();
  void tell(const QString& text);

  void endSave(int result);

  bool m_read = false;
  PageExchange m_io;  // the page's read and its save
  std::function<void(const char*)> m_parse;
  std::function<void(int)> m_saveDone;
  QList<QPointer<QWidget>> m_controls;
  std::function<void(const QString&)> m_show;
};
