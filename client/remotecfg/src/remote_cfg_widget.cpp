#include "remotecfg/remote_cfg_widget.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/screen_utils.h"

RemoteCfg_Widget::RemoteCfg_Widget(ORV_DEV_INFO* dev, QWidget* parent) : QWidget(parent), m_device(dev) {}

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
  if (!m_lblText) m_lblText = new QLabel(tr("Get System Config Information..."), this);
  if (!m_layout) {
    m_layout = new QVBoxLayout();
    m_layout->setContentsMargins(25, 25, 25, 0);
    m_layout->setAlignment(Qt::AlignTop);
    m_layout->addWidget(m_lblText);
    setLayout(m_layout);
  }
}

void ZEL_Wait_Widge::setWaitText(const QString& text) { m_lblText->setText(text); }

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
