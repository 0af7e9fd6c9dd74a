#pragma once
// The scheme table's check-box header and row delegates of the patrol
// configuration dialog.
//
// CheckBoxHeaderView draws a check box in its section 0; a press there toggles
// it and reports checkStateChanged. CheckBoxDelegate draws column 0 as a
// 20 x 20 check box 5 pixels from the cell's left edge with the item's text,
// and toggles a checkable item of a QStandardItemModel on a release inside the
// box. RadioButtonDelegate draws column 1 as a centred radio button and
// reports radioButtonClicked(row) on any release in the cell.
#include <QHeaderView>
#include <QStyledItemDelegate>

// Where the header's and the cells' texts start in a column that has a
// check box (right of the box).
constexpr int kHeaderTextIndent = 30;

class CheckBoxHeaderView : public QHeaderView {
  Q_OBJECT
 public:
  CheckBoxHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);
  bool isChecked() const { return m_checked; }

 signals:
  void checkStateChanged(bool checked);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  bool m_checked = false;
  int m_checkSection = 0;
};

// The 20 x 20 indicator box of a cell: x + 5 (check box) or centred (radio).
QRect delegateIndicatorRect(const QRect& cell, bool centred);

class CheckBoxDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

class RadioButtonDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void radioButtonClicked(int row);
};
