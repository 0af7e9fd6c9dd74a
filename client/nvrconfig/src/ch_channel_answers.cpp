// MainChannelManageWidget: the NVR's answers as the answer router delivers
// them, and the bindings and deletions judged by them.
#include <QLabel>
#include <QTimer>

#include "core/dev_info.h"
#include "nvrconfig/ch_channel_manage_widget.h"
#include "nvrconfig/nvr_answer_watch.h"
#include "remotecfg/remote_cfg_request.h"

void MainChannelManageWidget::listenForAnswers() {
  m_answers.reset();
  // Waits for another NVR's answers end here: their answers cannot come.
  while (!m_pendingSaves.empty()) {
    delete m_pendingSaves.front().deadline;
    m_pendingSaves.pop_front();
  }
  if (!m_device) return;
  m_answers = AnswerRouter::instance().subscribe(m_device, {501, 2550, 3801, 3803, 3804, 3809, 3810, 3811},
                                                 [this](const DeviceAnswer& a) { onRoutedAnswer(a); });
}

void MainChannelManageWidget::onRoutedAnswer(const DeviceAnswer& a) {
  if (!m_device) return;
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
  PendingSave p;
  p.code = code;
  p.answersLeft = texts.size();
  p.done = std::move(done);
  p.deadline = new QTimer(this);
  p.deadline->setSingleShot(true);
  m_pendingSaves.push_back(std::move(p));
  auto it = std::prev(m_pendingSaves.end());
  QTimer* timer = it->deadline;
  connect(timer, &QTimer::timeout, this, [this, timer]() {
    for (auto i = m_pendingSaves.begin(); i != m_pendingSaves.end(); ++i)
      if (i->deadline == timer) return finishSave(i, NvrAnswerWatch::kNoAnswer);
  });
  timer->start(NvrAnswerWatch::deadline());
  return 0;
}

void MainChannelManageWidget::takeSaveAnswer(int code, int result) {
  // The oldest wait for this code takes the answer (the NVR answers in order).
  for (auto it = m_pendingSaves.begin(); it != m_pendingSaves.end(); ++it) {
    if (it->code != code) continue;
    if (--it->answersLeft <= 0) return finishSave(it, result < 0 ? result : 0);
    if (result < 0 && it->done) {
      // Judged at the first refusal; the wait stays, without its function,
      // to take the answers still due for its other requests (they must not
      // be counted for a later save of the same code).
      std::function<void(int)> done = std::move(it->done);
      it->done = nullptr;
      showSaveFailure(code, result);
      done(result);
    }
    return;
  }
}

void MainChannelManageWidget::finishSave(std::list<PendingSave>::iterator it, int result) {
  std::function<void(int)> done = std::move(it->done);
  const int code = it->code;
  it->deadline->deleteLater();
  m_pendingSaves.erase(it);
  if (!done) return;  // already judged at a refusal
  if (result != 0) showSaveFailure(code, result);
  done(result);
}

void MainChannelManageWidget::showSaveFailure(int code, int result) {
  if (!m_lblSaveStatus) return;
  const QString what = code == 3811 ? tr("The NVR did not delete the channel.") : tr("The NVR did not bind the camera.");
  m_lblSaveStatus->setText(result == NvrAnswerWatch::kNoAnswer
                               ? what + QLatin1Char(' ') + tr("It did not answer.")
                               : what + QLatin1Char(' ') + tr("It answered with error %1.").arg(result));
}
