#include "devicelist/login_button_delegate.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

LoginButtonDelegate::LoginButtonDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool LoginButtonDelegate::isLoginRow(const QModelIndex& index) {
  return index.isValid() && index.data(256).toString() == QLatin1String("LoginButton");
}

void LoginButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  if (!isLoginRow(index)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QSize size = index.data(Qt::SizeHintRole).toSize().isValid() ? index.data(Qt::SizeHintRole).toSize()
                                                                     : option.rect.size();
  const QRect r = option.rect;
  QFont font = option.font;
  font.setWeight(75);
  const QFontMetrics metrics(font);
  const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
  // The button is as wide as its longest line (a translation may be longer
  // than the size hint's), within the row; what still does not fit is elided.
  int textWidth = 0;
  for (const QString& l : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(l));
  const int width = std::max(8, std::min(std::max(size.width() - 8, textWidth + 16), r.right() - r.left() - 8));
  const QRect button(r.left() + 4, r.top() + 4, width, size.height() - 8);
  const bool hovered = option.state & QStyle::State_MouseOver;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  QPen pen(hovered ? QColor(0, 120, 215) : QColor(172, 172, 172));
  pen.setWidthF(1.0);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter->setPen(pen);
  painter->setBrush(hovered ? QColor(229, 241, 251) : QColor(242, 242, 242));
  painter->drawRect(button.adjusted(0, 0, -1, -1));
  const QRect text = button.adjusted(4, 4, -4, -4);
  painter->setFont(font);
  const int line = metrics.height();
  const int c = (text.top() + text.bottom()) / 2;
  painter->setPen(QColor(26, 160, 55));
  painter->drawText(QRect(text.left(), c - line, text.width(), line), Qt::AlignHCenter | Qt::AlignTop,
                    metrics.elidedText(lines.value(0), Qt::ElideRight, text.width()));
  painter->setPen(QColor(29, 29, 29));
  painter->drawText(QRect(text.left(), c, text.width(), line), Qt::AlignHCenter | Qt::AlignTop,
                    metrics.elidedText(lines.value(1), Qt::ElideRight, text.width()));
  painter->restore();
}

QSize LoginButtonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (isLoginRow(index)) {
    const QSize s = index.data(Qt::SizeHintRole).toSize();
    if (s.isValid()) return s;
    return QSize(160, 52);
  }
  return QStyledItemDelegate::sizeHint(option, index);
}

bool LoginButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (isLoginRow(index)) {
    if (event->type() == QEvent::MouseButtonPress) {
      emit sigButtonClicked(index);
      return true;
    }
    return false;
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}
