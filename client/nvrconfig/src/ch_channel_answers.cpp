// MainChannelManageWidget: the NVR's answers as the answer router delivers
// them, and the bindings and deletions judged by them.
#include <QLabel>
#include <QTimer>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "nvrconfig/ch_channel_manage_widget.h"
#include "nvrconfig/nvr_answer_watch.h"

void MainChannelManageWidget::listenForAnswers() {
  m_answers.reset();
  if (!m_device) return;
  m_answers = AnswerRouter::instance().subscribe(m_device, {501, 2550, 3801, 3803, 3804, 3809, 3810, 3811},
                                                 [this](const DeviceAnswer& a) { onRoutedAnswer(a); });
}

void MainChannelManageWidget::giveUpSaves() {
  // Their functions may send again: those waits are the next NVR's.
  std::list<NvrAnswerWatch*> ending;
  ending.swap(m_saveWatches);
  for (NvrAnswerWatch* w : ending) {
    w->giveUp();
    w->deleteLater();
  }
}

void MainChannelManageWidget::dropEndedWatches() {
  for (auto it = m_saveWatches.begin(); it != m_saveWatches.end();) {
    if ((*it)->pending()) {
      ++it;
      continue;
    }
    (*it)->deleteLater();  // it may be the one whose function runs now
    it = m_saveWatches.erase(it);
  }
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
    case 3809: {
      const QByteArray t = text("<REQUEST_PARAM");
      if (t.size() > 2) onModifyIPResponse(m_device, t.constData());
      break;
    }
    case 3810: {
      const QByteArray t = text("<REQUEST_PARAM");
      if (!t.isNull()) onBatchModifyIPResponse(a.loginHandle, t.constData());
      break;
    }
    case 501:
    case 2550:
      // The channel title editor's answers, while the dialog is shown.
      if (isVisible() && (a.cloud || a.code == 2550)) {
        const QByteArray t = text("<Video");
        if (!t.isNull()) onChannelOsdResponse(m_device, t.constData());
      }
      break;
    case 3804:
    case 3811: takeSaveAnswer(a.code, answerOutcome(a)); break;
    default: break;
  }
}

int MainChannelManageWidget::sendAndWatch(int code, const QList<QByteArray>& texts, std::function<void(int)> done) {
  int rc = 0;
  for (const QByteArray& t : texts) {
    const int r = RemoteCfgRequest::getInstance()->setConfig(m_device, code, t.constData(), -1);
    if (r != 0) rc = r;
  }
  if (rc != 0 || texts.isEmpty()) return texts.isEmpty() ? -1 : rc;
  if (m_lblSaveStatus) m_lblSaveStatus->clear();
  dropEndedWatches();
  auto* watch = new NvrAnswerWatch(this);
  m_saveWatches.push_back(watch);
  // One answer is due for each request; the first refusal, the last answer
  // or the deadline judges the save.
  watch->start(
      code,
      [this, code, done](int result) {
        if (result != 0) showSaveFailure(code, result);
        if (done) done(result);
      },
      texts.size());
  return 0;
}

void MainChannelManageWidget::takeSaveAnswer(int code, int result) {
  // The oldest wait for this code takes the answer (the NVR answers in order).
  NvrAnswerWatch* taker = nullptr;
  for (NvrAnswerWatch* w : m_saveWatches)
    if (w->pending() && w->code() == code) {
      taker = w;
      break;
    }
  if (taker) taker->take(code, result < 0 ? result : 0);
  dropEndedWatches();
}

void MainChannelManageWidget::showSaveFailure(int code, int result) {
  if (!m_lblSaveStatus) return;
  const QString what = code == 3811 ? tr("The NVR did not delete the channel.") : tr("The NVR did not bind the camera.");
  m_lblSaveStatus->setText(result == NvrAnswerWatch::kNoAnswer
                               ? what + QLatin1Char(' ') + tr("It did not answer.")
                               : what + QLatin1Char(' ') + tr("It answered with error %1.").arg(result));
}
