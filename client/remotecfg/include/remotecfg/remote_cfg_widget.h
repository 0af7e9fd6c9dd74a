#pragma once
// RemoteCfg_Widget: the base of every remote configuration page. It carries
// the page title (the text of its row in the dialog's navigation tree), the
// configured device (not owned) and the channel the page's requests carry
// (-1: the device itself).
//
// The dialog activates a page with setChannel, setDeviceInfo (pages that use
// capabilities) and setDevice, which makes the page send its requests; once
// the data store has parsed the page's answer the dialog calls the page's
// refresh. The operations below the two activation calls are the ones the
// dialog's answer routing calls on the pages that have them; the base does
// nothing in each, so a page overrides only what it offers.
//
// A page never shows or saves what it did not read: the dialog shows the
// page only once its answer has been read; an answer with an error result,
// one that does not parse, one the page does not accept (acceptsAnswer) or
// none in time leaves the wait page up saying that the settings could not be
// read, with Retry. A page's Save calls its exchange (m_io.saveSet): the
// device's answer to the SET, not the send call, decides what the exchange
// reports through the page.
//
// ZEL_Wait_Widge: the wait page shown while a page's answer is outstanding
// and while the device restarts its network; after a failed read it says so
// and offers Retry.
//
// RemoteCfg_UnavailableWidget: the page shown for an entry whose page this
// client does not offer yet; it sends nothing and says so.
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include <string>

#include "device/device_request.h"
#include "widgets/save_waiting.h"

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
struct DeviceCapability;
struct MediaConfigInfo;
struct ORV_DEV_INFO;

class RemoteCfg_Widget;

// What a page's reads come back to when neither the page nor a page it sits
// in set onReadOutcome: the window holding the pages (the remote
// configuration dialog), found among the page's parents.
class RemoteCfgReadHost {
 public:
  virtual void pageReadAnswered(RemoteCfg_Widget* page, int code, const RequestOutcome& outcome) = 0;

 protected:
  ~RemoteCfgReadHost() = default;
};

class RemoteCfg_Widget : public QWidget, public ExchangePresenter {
  Q_OBJECT
 public:
  RemoteCfg_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~RemoteCfg_Widget() override;

  // Another device drops every read and save of the one before (none of
  // its answers reaches the page any more).
  virtual void setDevice(ORV_DEV_INFO* dev);
  // 0 (the base keeps no copy); pages that use capabilities copy the record.
  virtual int setDeviceInfo(DeviceCapability* cap) { return 0; }

  // Refreshes from the data store, from one part of it, from the answer text,
  // or from the dialog's media configuration.
  virtual void onRefreshUI() {}
  virtual void onRefreshUI(int part) {}
  virtual void onRefreshUI(const QString& xml, int code) {}
  virtual void onRefreshUI(MediaConfigInfo* media) {}
  virtual void onRefreshCapability() {}
  virtual void startPreview() {}
  virtual void stopPreview() {}
  // Restarts the device's network (command 1027 on the page's channel) as
  // a request: its outcome goes to onNetworkRestart (the dialog's wait page
  // says it). Another restart or another device drops the one before.
  virtual void restartNetwork();
  std::function<void(const RequestOutcome& outcome)> onNetworkRestart;
  bool restartingNetwork() const { return m_restart && m_restart->pending(); }
  virtual void setIpcType(int type) {}
  virtual void setDevMType(int type) {}
  virtual void onShowUI(int value) {}
  virtual void copyPasswordText(std::string& out) {}
  virtual void setStatusText(const QString& text) {}
  virtual void onRebootBtnClicked() {}
  // False for a page that sends no request, which the dialog shows at once.
  virtual bool waitsForAnswer() const { return true; }
  // False for an answer that parsed but is not the page's settings (the
  // dialog then shows the read failure instead of the page).
  virtual bool acceptsAnswer(const QString& xml, int code) const { return true; }

  // A page's reads go through its exchange too: each one a DeviceRequest
  // (one per answer code; sent again, the waiting one is dropped) whose
  // answer comes back to it through the answer router. Each outcome goes to
  // onReadOutcome: of this page, else of the nearest page it sits in, else
  // to the RemoteCfgReadHost it sits in (the dialog: it files the answer
  // into the store and shows the page, or the read failure with Retry). The send call's result: negative when
  // the read did not leave (its outcome, Refused and not sent, has run).
  int readSettings(int code, const QByteArray& text = QByteArray());
  int readSettings(int code, const QByteArray& text, int channel);
  // A command whose answer (code) is the page's data.
  int readByCommand(int code, const QByteArray& text = QByteArray(""));
  // An IoT query (answered as code) and a hardware query, sent by their own
  // calls.
  int readByIot(int code, const QByteArray& data = QByteArray());
  int readByHardware(int code);
  std::function<void(int code, const RequestOutcome& outcome)> onReadOutcome;

  // The page's own texts for the outcome of a save.
  using SaveTexts = PageExchange::SaveTexts;
  // A page saves through its exchange m_io itself (m_io.saveSet, saveCommand,
  // saveWith: device/device_request.h): each request is a DeviceRequest,
  // whose answer comes back to it through the answer router, and the
  // device's answer (or none by the deadline), never the send call, decides
  // what the exchange reports through the page (showSaveMessage, then
  // onSaveOutcome): a negative result is a failure, and so is no answer.
  // The dialog shows a page only once its answer was read, so the exchange
  // does not ask for a read of its own. While a save awaits its answer the
  // page says so, for every page here once (the exchange's onSaveWaiting):
  // its push buttons are disabled and the button that started the save (the
  // sender of the slot the save was sent from) reads "Saving…". A save that
  // comes meanwhile from a control that saves on change (a slider released)
  // is sent once the one waiting was answered, the newest values of its code
  // only, and the page tells that one outcome (see PageExchange). The
  // answer, or the deadline, gives the page back as it was, before its
  // outcome is told.
  bool saving() const { return m_io.saving(); }
  // The answer codes the page's save still awaits (tests answer by them).
  QList<int> savingCodes() const { return m_io.savingCodes(); }
  QList<int> readingCodes() const { return m_io.readingCodes(); }
  PageExchange& exchange() { return m_io; }
  // How the page shows a save's outcome (an information box by default).
  void showSaveMessage(const QString& title, const QString& text) override { notify(this, title, text); }
  // Called after a save's outcome was reported (succeeded: the device took
  // it); pages use it for what follows a save (the network restart).
  std::function<void(int code, bool succeeded)> onSaveOutcome;
  void saveReported(int code, bool succeeded) override {
    if (onSaveOutcome) onSaveOutcome(code, succeeded);
  }

  // How a page reports a message (an information box over the page); tests
  // may replace it (an empty function restores the box).
  using Notifier = std::function<void(QWidget* page, const QString& title, const QString& text)>;
  static void setNotifier(Notifier notifier);
  static void notify(QWidget* page, const QString& title, const QString& text);

  void setChannel(int channel) { m_channel = channel; }
  int channel() const { return m_channel; }
  ORV_DEV_INFO* device() const { return m_device; }
  // 75 x 23, or 120 x 30 on a screen 2560 pixels wide or more; wider where
  // the button's text needs it.
  void setButtonFixedSize(QWidget* button);

  QString m_title;

 protected:
  int m_channel = -1;
  ORV_DEV_INFO* m_device = nullptr;
  // The page's reads and saves; it reports the saves through the page.
  PageExchange m_io;

 private:
  void deliverRead(int code, const RequestOutcome& outcome);
  int readRequest(const DeviceRequest::Params& params);
  void showSaveWaiting(bool waiting);
  SaveWaitingShow m_saveWait;
  std::unique_ptr<DeviceRequest> m_restart;
};

class ZEL_Wait_Widge : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  ZEL_Wait_Widge(ORV_DEV_INFO* dev, QWidget* parent);
  // A wait text; the Retry button goes.
  void setWaitText(const QString& text);
  QString waitText() const;
  // A failure text with the Retry button.
  void showFailure(const QString& text);
  bool failureShown() const;
  QPushButton* retryButton() const { return m_btnRetry; }

 signals:
  void retryRequested();

 private:
  void createControls();
  QLabel* m_lblText = nullptr;
  QPushButton* m_btnRetry = nullptr;
  QVBoxLayout* m_layout = nullptr;
};

class RemoteCfg_UnavailableWidget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  RemoteCfg_UnavailableWidget(ORV_DEV_INFO* dev, QWidget* parent, const QString& title);
  bool waitsForAnswer() const override { return false; }
  QString text() const;

 private:
  QLabel* m_lblText = nullptr;
};

// Gives a button a fixed size of width x height, wider where its text needs
// the room (a translated "Save" is longer than the English word).
void fitButtonSize(QWidget* button, int width, int height);
