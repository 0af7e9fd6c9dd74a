#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Item delegate of the login dialog's user combo box: paints each row as usual
// plus a 12 x 12 close icon at its right end; a press on the icon emits
// sigDeleteItem(row). The delegate changes no data and never consumes a press.
class ComboboxwithButtondelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ComboboxwithButtondelegate(QWidget* parent = nullptr);
  ~ComboboxwithButtondelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // Where the icon of a row with this rectangle sits; empty when no icon loaded.
  QRect iconRect(const QRect& row) const;
  const QPixmap& icon() const { return m_icon; }

 signals:
  void sigDeleteItem(int row);

 private:
  QPixmap m_icon;
};
