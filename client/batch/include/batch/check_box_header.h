#pragma once
// The horizontal header of the batch dialog's device table: section 0 carries
// a tick box (16 x 16, its 12 x 12 inner square takes clicks) that ticks or
// unticks every row. Only a click on the box emits checkStateChanged.
#include <QHeaderView>

class CheckBoxHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit CheckBoxHeader(Qt::Orientation orientation, QWidget *parent = nullptr);
  void setChecked(bool checked);
  Qt::CheckState checkState() const { return m_checked ? Qt::Checked : Qt::Unchecked; }
  // The square of the box in viewport coordinates.
  QRect boxRect() const;

 signals:
  void checkStateChanged(bool checked);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

 private:
  bool m_checked = false;
};
