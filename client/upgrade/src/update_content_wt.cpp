#include "upgrade/update_content_wt.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

UpdateContentWt::UpdateContentWt(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("UpdateContentWt"));
  resize(316, 78);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(6);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  m_scrollArea = new QScrollArea(this);
  m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
  m_scrollArea->setMinimumSize(0, 0);
  m_scrollArea->setMaximumSize(16777215, 16777215);
  m_scrollArea->setFrameShape(QFrame::NoFrame);
  m_scrollArea->setFrameShadow(QFrame::Sunken);
  m_scrollArea->setLineWidth(1);
  m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scrollArea->setWidgetResizable(true);
  verticalLayout->addWidget(m_scrollArea);
  setWindowTitle(tr("UpdateContentWt"));

  m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_text = new QTextEdit();
  m_text->setReadOnly(true);
  m_text->setStyleSheet(QStringLiteral("QTextEdit { border: none;background-color: #f0f0f0;}"));
  m_text->setLineWrapMode(QTextEdit::WidgetWidth);
  m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scrollArea->setWidget(m_text);
}

void UpdateContentWt::setUpgradeInfo(const TUpgradeInfo& info) {
  m_info = info;
  refreshContent();
}

void UpdateContentWt::refreshContent() {
  // The notes are shown as plain text: they come from the upgrade service.
  const QString text = tr("Update content:") + QStringLiteral("\n") + m_info.releaseNotes.trimmed();
  m_text->setPlainText(text);
  const int docHeight = static_cast<int>(m_text->document()->size().height());
  if (docHeight <= 0) return;
  const int lines = m_text->document()->lineCount();
  if (lines <= 0) return;
  const int lineHeight = docHeight / lines;
  if (lineHeight <= 0) return;
  const int visible = m_scrollArea->viewport()->height() / lineHeight;
  if (visible > lines) m_text->setPlainText(QString((visible - lines) / 2, QLatin1Char('\n')) + text);
}

void UpdateContentWt::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshContent();
}

void UpdateContentWt::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refreshContent();
}
