#include "remotecfg/remote_cfg_widget.h"
#include "device/device_request.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/screen_utils.h"
#include "device/remote_cfg_request.h"

namespace {
RemoteCfg_Widget::Notifier& notifier() {
  static RemoteCfg_Widget::Notifier n;
  return n;
}
}  // namespace

RemoteCfg_Widget::RemoteCfg_Widget(ORV_DEV_INFO* dev, QWidget* parent) : QWidget(parent), m_device(dev) {}

void RemoteCfg_Widget::setNotifier(Notifier n) { notifier() = std::move(n); }

void RemoteCfg_Widget::notify(QWidget* page, const QString& title, const QString& text) {
  if (notifier())
    notifier()(page, title, text);
  else
    QMessageBox::information(page, title, text, QMessageBox::Ok);
}

int RemoteCfg_Widget::sendSave(int code, const QByteArray& text, const SaveTexts& texts) {
  return sendSave(code, text, texts, m_channel);
}

int RemoteCfg_Widget::sendSave(int code, const QByteArray& text, const SaveTexts& texts, int channel) {
  const int ret = RemoteCfgRequest::getInstance()->setConfig(m_device, code, text.constData(), channel);
  if (ret < 0)
    reportSaveFailure(texts);
  else
    awaitSaveAnswer(code, texts);
  return ret;
}

void RemoteCfg_Widget::reportSaveFailure(const SaveTexts& texts) {
  m_pendingSaves.clear();
  if (m_saveTimer) m_saveTimer->stop();
  m_saveTexts = texts;
  finishSave(0, false, texts.failed);
}

void RemoteCfg_Widget::awaitSaveAnswer(int code, const SaveTexts& texts) {
  m_saveTexts = texts;
  if (!m_pendingSaves.contains(code)) m_pendingSaves.append(code);
  if (!m_saveTimer) {
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    connect(m_saveTimer, &QTimer::timeout, this, [this] {
      if (m_pendingSaves.isEmpty()) return;
      const int pending = m_pendingSaves.first();
      m_pendingSaves.clear();
      finishSave(pending, false, m_saveTexts.failed + QLatin1Char('\n') +
                                     tr("The device did not answer; its settings may not have changed."));
    });
  }
  m_saveTimer->start(deviceAnswerDeadlineMs());
}

bool RemoteCfg_Widget::takeSaveAnswer(int code, int result) {
  if (!m_pendingSaves.contains(code)) return false;
  if (result < 0) {
    m_pendingSaves.clear();
    if (m_saveTimer) m_saveTimer->stop();
    finishSave(code, false, m_saveTexts.failed + QLatin1Char('\n') +
                                tr("The device refused the settings (error %1).").arg(result));
    return true;
  }
  m_pendingSaves.removeAll(code);
  if (m_pendingSaves.isEmpty()) {
    if (m_saveTimer) m_saveTimer->stop();
    finishSave(code, true, QString());
  }
  return true;
}

void RemoteCfg_Widget::finishSave(int code, bool succeeded, const QString& failure) {
  if (succeeded) {
    if (!m_saveTexts.succeeded.isEmpty()) showSaveMessage(m_saveTexts.successTitle, m_saveTexts.succeeded);
  } else {
    showSaveMessage(m_saveTexts.errorTitle, failure);
  }
  if (onSaveOutcome) onSaveOutcome(code, succeeded);
}

RemoteCfg_Widget::~RemoteCfg_Widget() = default;

void RemoteCfg_Widget::setButtonFixedSize(QWidget* button) {
  if (!button) return;
  if (getCursorScreenWidth() >= 2560)
    button->setFixedSize(120, 30);
  else
    button->setFixedSize(75, 23);
}

// ---------------------------------------------------------------------------

ZEL_Wait_Widge::ZEL_Wait_Widge(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) { createControls(); }

void ZEL_Wait_Widge::createControls() {
  if (!m_lblText) {
    m_lblText = new QLabel(tr("Get System Config Information..."), this);
    m_lblText->setWordWrap(true);
  }
  if (!m_btnRetry) {
    m_btnRetry = new QPushButton(tr("Retry"), this);
    m_btnRetry->setMinimumWidth(100);  // and wider when its text needs it
    m_btnRetry->hide();
    connect(m_btnRetry, &QPushButton::clicked, this, &ZEL_Wait_Widge::retryRequested);
  }
  if (!m_layout) {
    m_layout = new QVBoxLayout();
    m_layout->setContentsMargins(25, 25, 25, 0);
    // Kept at the top by a stretch, not by the layout's alignment: an aligned
    // layout gives the wrapped text the height of its preferred width, and a
    // narrower page would cut the text after its first line.
    m_layout->addWidget(m_lblText);
    m_layout->addWidget(m_btnRetry, 0, Qt::AlignLeft);
    m_layout->addStretch(1);
    setLayout(m_layout);
  }
}

void ZEL_Wait_Widge::setWaitText(const QString& text) {
  m_lblText->setText(text);
  m_btnRetry->hide();
}

void ZEL_Wait_Widge::showFailure(const QString& text) {
  m_lblText->setText(text);
  m_btnRetry->show();
}

bool ZEL_Wait_Widge::failureShown() const { return !m_btnRetry->isHidden(); }

QString ZEL_Wait_Widge::waitText() const { return m_lblText->text(); }

// ---------------------------------------------------------------------------

RemoteCfg_UnavailableWidget::RemoteCfg_UnavailableWidget(ORV_DEV_INFO* dev, QWidget* parent, const QString& title)
    : RemoteCfg_Widget(dev, parent) {
  m_lblText = new QLabel(tr("%1: this page is not available yet in this client.").arg(title.trimmed()), this);
  m_lblText->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(25, 25, 25, 0);
  layout->setAlignment(Qt::AlignTop);
  layout->addWidget(m_lblText);
}

QString RemoteCfg_UnavailableWidget::text() const { return m_lblText->text(); }
