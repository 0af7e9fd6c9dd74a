#include "liveview/patrol_table_delegates.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionButton>

namespace {

QStyleOptionButton indicatorOption(const QRect& box, bool on) {
  QStyleOptionButton o;
  o.rect = box;
  o.state = QStyle::State_Enabled | QStyle::State_Active | (on ? QStyle::State_On : QStyle::State_Off);
  return o;
}

void paintSelection(QPainter* painter, const QStyleOptionViewItem& option, bool strip) {
  if (!(option.state & QStyle::State_Selected)) return;
  painter->fillRect(option.rect, QColor(230, 240, 250));
  if (strip) painter->fillRect(QRect(option.rect.x(), option.rect.y(), 3, option.rect.height()), QColor(0, 120, 215));
}

}  // namespace

QRect delegateIndicatorRect(const QRect& cell, bool centred) {
  const int top = cell.y() + (cell.height() - 20) / 2;
  const int left = centred ? cell.x() + (cell.width() - 20) / 2 : cell.x() + 5;
  return QRect(left, top, 20, 20);
}

CheckBoxHeaderView::CheckBoxHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
  setSectionsClickable(true);
}

void CheckBoxHeaderView::mousePressEvent(QMouseEvent* event) {
  if (logicalIndexAt(event->pos()) == m_checkSection) {
    m_checked = !m_checked;
    updateSection(m_checkSection);
    emit checkStateChanged(m_checked);
  }
  QHeaderView::mousePressEvent(event);
}

void CheckBoxHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (logicalIndex != m_checkSection) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  painter->save();
  QStyleOptionHeader header;
  initStyleOption(&header);
  header.rect = rect;
  header.section = logicalIndex;
  style()->drawControl(QStyle::CE_HeaderSection, &header, painter, this);
  const QRect box = delegateIndicatorRect(rect, false);
  QStyleOptionButton o = indicatorOption(box, m_checked);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, painter, this);
  const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
  painter->drawText(rect.adjusted(kHeaderTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  painter->restore();
}

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  paintSelection(painter, option, true);
  const bool checkable = index.flags() & Qt::ItemIsUserCheckable;
  int textLeft = option.rect.x() + 5;
  if (checkable) {
    const QRect box = delegateIndicatorRect(option.rect, false);
    QStyleOptionButton o = indicatorOption(box, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, painter);
    textLeft = option.rect.x() + kHeaderTextIndent;
  }
  const QRect textRect(textLeft, option.rect.y(), option.rect.right() - textLeft, option.rect.height());
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
  painter->restore();
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  auto* standard = qobject_cast<QStandardItemModel*>(model);
  if (standard == nullptr) return false;
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    QStandardItem* item = standard->itemFromIndex(index);
    if (item && item->isCheckable() && delegateIndicatorRect(option.rect, false).contains(me->pos())) {
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void RadioButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  paintSelection(painter, option, false);
  const QRect box = delegateIndicatorRect(option.rect, true);
  QStyleOptionButton o = indicatorOption(box, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &o, painter);
  painter->restore();
}

bool RadioButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease) {
    emit radioButtonClicked(index.row());
    return true;
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}
