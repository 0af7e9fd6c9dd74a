#pragma once
// LoginButtonDelegate: draws a login row of the device tree (role 256 holds
// "LoginButton") as a two-line button and turns any mouse press on it into
// sigButtonClicked. Other rows are drawn as usual.
#include <QStyledItemDelegate>

class LoginButtonDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit LoginButtonDelegate(QObject* parent = nullptr);

  static bool isLoginRow(const QModelIndex& index);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void sigButtonClicked(const QModelIndex& index);
};
