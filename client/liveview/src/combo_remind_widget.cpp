/*
 * Shows a reminder text with a purchase button as a translucent box centred in its parent. The
 * button appears only while both the reminder flag and the permission flag are set, and its click
 * is passed on as this widget's own signal. Setting the text also sizes and centres the box again.
 */
#include "liveview/combo_remind_widget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ComboRemindWidget::ComboRemindWidget(QWidget* parent) : QWidget(parent) {
  // Without this attribute a QWidget subclass does not paint its style sheet background.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("ComboRemindWidget{background: rgba(0, 0, 0, 55%);border-radius: 4px;}"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(6);
  m_label = new QLabel(this);
  m_label->setWordWrap(true);
  m_label->setAlignment(Qt::AlignCenter);
  m_label->setStyleSheet(QStringLiteral("color: #e6e6e6; font-size: 12px;"));
  layout->addWidget(m_label);
  m_button = new QPushButton(tr("activate now"), this);
  m_button->setCursor(Qt::PointingHandCursor);
  m_button->setStyleSheet(QStringLiteral(
      "QPushButton{color: white; background: #2f9e57; border: none; border-radius: 3px; padding: 3px 12px;}"
      "QPushButton:hover{background: #37b565;}"));
  layout->addWidget(m_button, 0, Qt::AlignHCenter);
  connect(m_button, &QPushButton::clicked, this, &ComboRemindWidget::signalPurchaseBtnClicked);
  applyButton();
}

ComboRemindWidget::~ComboRemindWidget() = default;

void ComboRemindWidget::setRemindText(const QString& text) {
  m_label->setText(text);
  updatePosition();
}

QString ComboRemindWidget::remindText() const { return m_label->text(); }

void ComboRemindWidget::setRemindVisible(bool on) {
  m_remind = on;
  applyButton();
}

void ComboRemindWidget::setShowAllowed(bool on) {
  m_allowed = on;
  applyButton();
}

bool ComboRemindWidget::isPurchaseButtonShown() const { return m_remind && m_allowed; }

void ComboRemindWidget::applyButton() { m_button->setVisible(m_remind && m_allowed); }

// Call it again when the parent is resized. In a parent 300 wide, maxW is 280; a text of 400
// pixels gets a label of 260, which wraps, and with the margins of 10 the box is 280 wide at x =
// 10.
void ComboRemindWidget::updatePosition() {
  QWidget* p = parentWidget();
  if (!p) return;
  const int maxW = qMax(60, p->width() - 20);
  const QFontMetrics fm(m_label->font());
  const int textW = qMin(maxW - 20, fm.horizontalAdvance(m_label->text()) + 4);
  m_label->setFixedWidth(qMax(40, textW));
  adjustSize();
  const int w = qMin(width(), maxW);
  resize(w, height());
  move((p->width() - w) / 2, (p->height() - height()) / 2);
}
