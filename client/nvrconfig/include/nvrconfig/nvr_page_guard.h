#pragma once
// What an NVR page holds of its requests awaiting the NVR's answers. Every
// request is a DeviceRequest (device/device_request.h): the answer to it
// comes back to it from the answer router by itself, as one outcome; the
// page never sees an answer it did not ask for.
//
// NvrRequests: a page's or the window's requests in flight, dropped together
// (the window takes another NVR, the page goes).
// NvrPageGuard: what a page has read of the NVR; it holds the page's exchange.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <list>
#include <memory>

#include "device/device_request.h"

struct ORV_DEV_INFO;

// The result a page is told when the NVR did not answer by the deadline (or
// the window left the NVR before it did).
constexpr int kNvrNoAnswer = -1000;
// The result a page is told when the connection to the NVR was lost before
// it answered (the answer went with the connection).
constexpr int kNvrConnectionLost = -1001;
// True for a result of a request the NVR did not answer, for either reason.
inline bool nvrUnanswered(int result) { return result == kNvrNoAnswer || result == kNvrConnectionLost; }
// The reason told for an unanswered result (nvrUnanswered): the one choice
// of RequestOutcome::unansweredText, between the lost-connection text and
// noAnswer (the page's own words).
QString nvrUnansweredText(int result, const QString& noAnswer);

class NvrRequests {
 public:
  // Sends params to dev; done runs once with the outcome, unless the request
  // is dropped first. False when it did not leave (done has then run with
  // the outcome Refused, not sent). A request sent with a key other than 0
  // drops the one of that key still in flight: the later read of the same
  // thing replaces it. parse, when given, judges the answer's text (a save's:
  // PageExchange::isAnswerDocument).
  bool send(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, DeviceRequest::Done done, int key = 0,
            DeviceRequest::Parse parse = {});
  // Drops every request in flight: none of them runs anything.
  void clear() { m_requests.clear(); }
  bool pending() const;

 private:
  void purge();
  struct Sent {
    int key = 0;
    std::unique_ptr<DeviceRequest> request;
  };
  std::list<Sent> m_requests;
};

// The parameters of a GET, a SET and a command.
DeviceRequest::Params nvrGet(int code, const QByteArray& text = QByteArray(), int channel = -1);
DeviceRequest::Params nvrSet(int code, const QByteArray& text, int channel = -1);
DeviceRequest::Params nvrCommand(int code, const QByteArray& text = QByteArray(""), int channel = -1);

// The NVR's result in an outcome: 0 taken, the NVR's negative result when it
// refused (-1 for a text that is not the page's answer), kNvrNoAnswer when
// it did not answer by the deadline, kNvrConnectionLost when the connection
// was lost before it answered.
int nvrResultOf(const RequestOutcome& outcome);

class QWidget;

// NvrPageGuard: what an NVR page has read of the window's NVR. It holds the
// page's exchange (a PageExchange, device/device_request.h: the answer to
// each request comes back to it by itself), through which the window reads
// for the page and the page saves. A page's save controls are enabled only
// while its record was read whole from this NVR and no save is waiting for
// its answer (while one waits, the buttons among them read "Saving…"); a refused or unanswered read is told through the page's
// messenger (its message box). A save the NVR took is followed by the
// page's read again, so the page shows what the NVR holds now.
//
// A page's save, from its button to the NVR's answer and back: the page
// (its Save: io().saveSet with its texts; its showSaveMessage), the
// request (device_request.cpp: PageExchange, DeviceRequest, the deadline,
// the outcome's message) and the answer router (answer_router.cpp).
class NvrPageGuard : public QObject {
  Q_OBJECT
 public:
  explicit NvrPageGuard(QObject* parent = nullptr);
  ~NvrPageGuard() override;

  void setMessenger(std::function<void(const QString& text)> show) { m_show = std::move(show); }
  // Runs when the page's read fails (refused, not answered, could not
  // leave), before the user is told: a page that shows the read's rows as
  // the NVR's drops those of an earlier read there.
  void setReadFailedHandler(std::function<void()> handler) { m_readFailedHandler = std::move(handler); }
  // Controls that save (Apply, OK, ...): enabled only while the record is
  // read and no save waits.
  void addSaveControl(QWidget* control);
  bool hasSaveControls() const { return !m_controls.isEmpty(); }

  bool isRead() const { return m_read; }
  // An answer of this NVR read whole: saves are offered.
  void markRead();
  // An answer that could not be read (refused, not XML, not the page's
  // group): nothing can be saved; the user is told.
  void markUnread();
  // The window took another NVR: unread, no waits. A save waiting is
  // dropped (nothing of it runs: the window does not show what it would
  // tell of the NVR it left).
  void reset();

  static constexpr int kNoAnswer = kNvrNoAnswer;

  // The window's read for the page: parse gets the text of the answer the
  // NVR took (null when it sent none); a refused or unanswered read is told
  // (readFailed). The page's parse marks it read or unread. A read sent
  // again drops the one still waiting; reset() drops it.
  void read(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, std::function<void(const char* text)> parse);
  bool reading() const { return m_io.reading(); }
  // The page's read was refused (result negative) or not answered (kNoAnswer,
  // kNvrConnectionLost): nothing can be saved; the user is told, with the
  // reason when it was not answered.
  void readFailed(int result);
  bool saving() const { return m_io.saving(); }

  // The page's read and save road, its exchange. The page's Save calls
  // io().saveSet or io().saveCommand with its own texts; the exchange
  // reports the NVR's answer through the page itself (its
  // ExchangePresenter, given once: io().setPresenter(page, saveReasons())).
  // The page calls updateControls() when its save left and when it was
  // reported.
  PageExchange& io() { return m_io; }
  // Before a save: false while the page has not read this NVR's settings
  // (the user is told so) or while its last save awaits its answer.
  bool mayApply();
  // The save controls enabled while the record is read and no save waits.
  void updateControls();
  // What a reported save's failure adds under the page's text: only that
  // the NVR did not answer, or that the connection was lost before it did
  // (a refusal adds nothing).
  static PageExchange::Reasons saveReasons();

  // The texts the pages share for these cases.
  static QString notReadText();
  static QString notReadYetText();
  static QString noAnswerText();
  // The page's failure text, with the reason when the NVR did not answer
  // (the connection lost, or no answer by the deadline).
  static QString failureText(const QString& pageText, int result);

 private:
  void tell(const QString& text);

  bool m_read = false;
  PageExchange m_io;  // the page's read and its save
  std::function<void(const char*)> m_parse;
  QList<QPointer<QWidget>> m_controls;
  std::function<void(const QString&)> m_show;
  std::function<void()> m_readFailedHandler;
};
