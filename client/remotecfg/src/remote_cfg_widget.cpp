#include "remotecfg/remote_cfg_widget.h"
#include "device/device_request.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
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

RemoteCfg_Widget::RemoteCfg_Widget(ORV_DEV_INFO* dev, QWidget* parent) : QWidget(parent), m_device(dev) {
  // The dialog shows a page only once its answer was read.
  m_io.setSavesNeedRead(false);
  // A save the camera took is read back, as on the NVR side: the page then
  // shows what the camera holds, which may differ from what was sent.
  m_io.setReloadAfterSave(true);
  m_io.onReadOf = [this](int code, const RequestOutcome& o) { deliverRead(code, o); };
  m_io.onSaveWaiting = [this](bool waiting) { showSaveWaiting(waiting); };
  // What the exchange adds under a page's failure text (an answer that is
  // not the SET's is the device not taking it; a save that could not leave
  // says only the failure text). A save sent and not answered may or may
  // not be in force, and is told so.
  const QString refused = tr("The device refused the settings (error %1).");
  m_io.setPresenter(this, {refused, refused.arg(-1), tr("The device did not answer."), QString(),
                           RequestOutcome::unansweredChangeText()});
}

void RemoteCfg_Widget::setDevice(ORV_DEV_INFO* dev) {
  if (dev != m_device) {
    m_io.reset();
    m_restart.reset();
  }
  m_device = dev;
}

void RemoteCfg_Widget::restartNetwork() {
  QPointer<RemoteCfg_Widget> self(this);
  m_restart = DeviceRequest::command(m_device, 1027, m_channel, QByteArray(""), [self](const RequestOutcome& o) {
    if (!self || !self->onNetworkRestart) return;
    // A copy: the function may restart again, or replace itself.
    const auto hear = self->onNetworkRestart;
    hear(o);
  });
}

void RemoteCfg_Widget::setNotifier(Notifier n) { notifier() = std::move(n); }

void RemoteCfg_Widget::notify(QWidget* page, const QString& title, const QString& text) {
  if (notifier())
    notifier()(page, title, text);
  else
    QMessageBox::information(page, title, text, QMessageBox::Ok);
}

void RemoteCfg_Widget::deliverRead(int code, const RequestOutcome& o) {
  for (QObject* w = this; w; w = w->parent()) {
    auto* page = qobject_cast<RemoteCfg_Widget*>(w);
    if (page && page->onReadOutcome) {
      // A copy: the function may replace itself.
      const auto hear = page->onReadOutcome;
      hear(code, o);
      return;
    }
  }
  for (QObject* w = parent(); w; w = w->parent())
    if (auto* host = dynamic_cast<RemoteCfgReadHost*>(w)) {
      host->pageReadAnswered(this, code, o);
      return;
    }
}

void RemoteCfg_Widget::showSaveWaiting(bool waiting) {
  if (!waiting) {
    m_saveWait.end();
    return;
  }
  // Every push button of the page waits with the save: Save pressed again
  // would send it again, another button (Default, Clear, Day mode) another
  // save.
  QList<QWidget*> controls;
  for (QPushButton* b : findChildren<QPushButton*>()) controls << b;
  // The button whose press sent the save: this runs within the page's slot
  // that the press called.
  auto* pressed = qobject_cast<QAbstractButton*>(sender());
  if (pressed && !isAncestorOf(pressed)) pressed = nullptr;
  m_saveWait.show(controls, pressed);
}

int RemoteCfg_Widget::readRequest(const DeviceRequest::Params& params) { return m_io.read(m_device, params); }

int RemoteCfg_Widget::readSettings(int code, const QByteArray& text) { return readSettings(code, text, m_channel); }

int RemoteCfg_Widget::readSettings(int code, const QByteArray& text, int channel) {
  DeviceRequest::Params p;
  p.kind = DeviceRequest::Kind::Get;
  p.code = code;
  p.channel = channel;
  p.text = text;
  return readRequest(p);
}

int RemoteCfg_Widget::readByCommand(int code, const QByteArray& text) {
  DeviceRequest::Params p;
  p.kind = DeviceRequest::Kind::Command;
  p.code = code;
  p.channel = m_channel;
  p.text = text.isNull() ? QByteArray("") : text;
  return readRequest(p);
}

int RemoteCfg_Widget::readByIot(int code, const QByteArray& data) {
  const int sent = RemoteCfgRequest::getInstance()->sendIotCommand(m_device, code, 0,
                                                                   data.isNull() ? nullptr : data.constData(), m_channel);
  return m_io.readSentBy(m_device, code, m_channel, sent);
}

int RemoteCfg_Widget::readByHardware(int code) {
  const int sent = RemoteCfgRequest::getInstance()->sendHardwareCommand(m_device, code, 0, nullptr);
  return m_io.readSentBy(m_device, code, -1, sent);
}

RemoteCfg_Widget::~RemoteCfg_Widget() = default;

void RemoteCfg_Widget::setButtonFixedSize(QWidget* button) {
  if (!button) return;
  if (getCursorScreenWidth() >= 2560)
    fitButtonSize(button, 120, 30);
  else
    fitButtonSize(button, 75, 23);
}

void fitButtonSize(QWidget* button, int width, int height) {
  if (!button) return;
  if (auto* b = qobject_cast<QAbstractButton*>(button)) {
    QString text = b->text();
    text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // The text stays clear of the skin picture's rim on either side.
    if (!text.isEmpty()) width = qMax(width, b->fontMetrics().horizontalAdvance(text) + 16);
  }
  button->setFixedSize(width, height);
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
