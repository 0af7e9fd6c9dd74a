#pragma once
// NvrAnswerWatch: a page's wait for the NVR's answer to one request it sent.
//
// The request layer only says whether a request left; whether the NVR took a
// setting is in its answer, whose packed code carries the NVR's result (0:
// taken, negative: refused). A page starts a watch after a request has left,
// the window hands the page every answer of its NVR with its result (see
// NvrConfigPage::onNvrResult), and the page passes them to take(). The
// watch's function runs exactly once: with the NVR's result, or with
// kNoAnswer when no answer came before the deadline (or the watch was given
// up). A cancelled watch runs nothing.
//
// A save sent as several requests of one code is one watch counting the
// answers due: its function runs at the first refusal, or with 0 once every
// answer came; after a refusal the watch stays pending, running nothing, to
// take the answers still due for its other requests (they are no later
// save's), until the last of them or the deadline.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "device/device_request.h"

struct ORV_DEV_INFO;

class NvrAnswerWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kNoAnswer = -1000;

  explicit NvrAnswerWatch(QObject* parent = nullptr);
  ~NvrAnswerWatch() override;

  // Watches for the answers to `answers` requests (at least one) of command
  // code `code` (low 24 bits of the packed code). A watch still running is
  // dropped without running its function.
  void start(int code, std::function<void(int result)> done, int answers = 1);
  bool pending() const { return m_code != 0; }
  int code() const { return m_code; }
  // Answers still due (0 when not pending).
  int answersLeft() const { return m_code ? m_answersLeft : 0; }
  // An answer of the window's NVR; true when it was one watched for (the
  // function has run when it was the last one due or the first refusal).
  bool take(int code, int result);
  // Ends the watch without running its function.
  void cancel();
  // Ends the watch as unanswered: its function, when it has not run yet,
  // runs with kNoAnswer (its NVR was left: no answer of it can come here).
  void giveUp();

  // The time an NVR has to answer, 15 s; tests may shorten it (0: default).
  static void setDeadline(int ms);
  static int deadline();

 private:
  void finish(int result);

  QTimer m_timer;
  int m_code = 0;
  int m_answersLeft = 0;
  std::function<void(int)> m_done;
};

// NvrPendingRequest: a page's one request awaiting the NVR's answer (a
// DeviceRequest: the answer to it comes back by itself). Its function runs
// exactly once: with the NVR's result (0 taken, negative refused), or with
// kNoAnswer when no answer came by the deadline or the wait was given up.
class NvrPendingRequest {
 public:
  static constexpr int kNoAnswer = NvrAnswerWatch::kNoAnswer;
  // Awaits the answer `code` of dev to a request that another call sent
  // with result sent: false (nothing runs) when it did not leave.
  bool start(ORV_DEV_INFO* dev, int code, int sent, std::function<void(int result)> done);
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

// The command code and the NVR's result of a packed answer code.
inline int nvrAnswerCommand(int packed) { return packed & 0xFFFFFF; }
inline int nvrAnswerResult(int packed) { return static_cast<signed char>(static_cast<unsigned>(packed) >> 24); }

class QWidget;

// NvrPageGuard: what an NVR page has read of the window's NVR, and its
// requests awaiting the NVR's answers (DeviceRequest: the answer to that
// request comes back to the guard by itself). A page's save controls are
// enabled only while its record was read whole from this NVR and no save is
// waiting for its answer; a refused or unanswered read, or a save's outcome,
// is told through the page's messenger (its message box).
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

  static constexpr int kNoAnswer = NvrAnswerWatch::kNoAnswer;

  // The window sent the page's read request `code` to dev: a refusal or no
  // answer within the deadline is told (the page's parse of an answer marks
  // it read or unread).
  void expectRead(ORV_DEV_INFO* dev, int code);
  // Sends the page's save (SET code with text, or the request params) to dev:
  // false when it did not leave (nothing more then); else the NVR's answer
  // to it or the deadline runs done(result) once (0 taken; negative refused;
  // kNoAnswer).
  bool save(ORV_DEV_INFO* dev, int code, const QByteArray& text, std::function<void(int result)> done);
  bool save(ORV_DEV_INFO* dev, const DeviceRequest::Params& params, std::function<void(int result)> done);
  bool saving() const { return m_save && m_save->pending(); }
  bool reading() const { return m_readRequest && m_readRequest->pending(); }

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
  std::unique_ptr<DeviceRequest> m_readRequest;
  std::unique_ptr<DeviceRequest> m_save;
  std::function<void(int)> m_saveDone;
  QList<QPointer<QWidget>> m_controls;
  std::function<void(const QString&)> m_show;
};
