/*
 * Draws a small delete picture at the right end of each row of a list and reports a press on it
 * with the row's number. Painting and hit testing take the picture's place from the same function,
 * so what is drawn and what reacts agree. Without the picture file, rows look and behave as plain
 * ones.
 */
#include "widgets/combobox_button_delegate.h"

#include <QCoreApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/skin.h"

ComboboxwithButtondelegate::ComboboxwithButtondelegate(QWidget* parent) : QStyledItemDelegate(parent) {
  const QPixmap raw(skin::file(QCoreApplication::applicationDirPath(), skin::kMainWindow, QStringLiteral("mw_close.png")));
  if (!raw.isNull()) m_icon = raw.scaled(12, 12, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

ComboboxwithButtondelegate::~ComboboxwithButtondelegate() = default;

QRect ComboboxwithButtondelegate::iconRect(const QRect& row) const {
  // For a 12 by 12 picture in a row 200 wide, 24 high and with its top at 48, the result is x =
  // 200 - 12 - 5 = 183 and y = 48 + 6 = 54.
  const int w = m_icon.width(), h = m_icon.height();
  if (w == 0 || h == 0) return QRect();
  return QRect(row.width() - w - 5, row.top() + (row.height() - h) / 2, w, h);
}

void ComboboxwithButtondelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  QStyleOptionViewItem copy(option);
  // The base class paints first, because its background and selection colour would otherwise cover
  // the picture.
  QStyledItemDelegate::paint(painter, copy, index);
  if (m_icon.isNull()) return;
  painter->save();
  painter->drawPixmap(iconRect(option.rect).topLeft(), m_icon);
  painter->restore();
}

bool ComboboxwithButtondelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  const auto* me = static_cast<QMouseEvent*>(event);
  const QRect hit = iconRect(option.rect);
  if (!hit.isEmpty() && hit.contains(me->pos())) emit sigDeleteItem(index.row());
  if (auto* view = qobject_cast<QListView*>(parent())) view->update(index);
  // False leaves the press unhandled, so the view still goes on with its own processing of it.
  return false;
}
