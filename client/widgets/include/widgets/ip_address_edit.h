#pragma once

#include <QString>
#include <QWidget>

class QStyleOptionFrame;
class QTextLayout;
struct QCtmIPAddressEditPrivate;

// Single-line editor for a dotted IPv4 address: four cells, one per octet,
// separated by painted dots. Typing, deleting, selecting and pasting stay within
// one octet; the cursor moves between cells. An octet holds nothing or 1 to 3
// decimal digits whose value is at most 255; every edit that would break this
// is refused.
//
// Cursor positions: octet = min(p / 4, 3), offset = p % 4.
class QCtmIPAddressEdit : public QWidget {
  Q_OBJECT
 public:
  explicit QCtmIPAddressEdit(QWidget* parent = nullptr);
  ~QCtmIPAddressEdit() override;

  // Replaces all four octets from "a.b.c.d" (each part 1 to 3 digits, 0..255);
  // anything else changes nothing.
  void setText(const QString& address);
  // The octets joined with "."; an empty octet reads as "0".
  QString text() const;
  // True when some octets hold a number and others are empty: a half-typed
  // "192.168.1." is no address, though text() would read it as 192.168.1.0.
  // An editor left wholly empty is not partial (it reads as 0.0.0.0).
  bool isPartial() const;

  void setReadOnly(bool readOnly);
  bool isReadOnly() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Inspection for owners and tests.
  QString octetText(int octet) const;
  int cursorPosition() const;
  // The selected characters of each octet: start offset and length, or (-1, 0)
  // when that octet has no selection.
  QPair<int, int> octetSelection(int octet) const;
  bool hasSelectedText() const;
  QRect octetRect(int octet) const;
  // Whether the caret is in its visible blink phase.
  bool isCursorVisible() const;
  // The entries the context menu would offer right now.
  QList<QAction*> contextMenuActions() const;

  // A strict octet check: empty, or 1 to 3 decimal digits with a value up to 255.
  static bool isValidOctetText(const QString& s, bool allowEmpty);

 signals:
  void editChanged();
  void editFinished();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private slots:
  void init();
  void onCustomContextMenuRequested(const QPoint& pos);

 private:
  bool setOctetText(QTextLayout& layout, const QString& s);
  void initStyleOption(QStyleOptionFrame* option) const;
  QRect octetTextRect(int i, const QRect& cell) const;
  int cursorAt(int x) const;
  static int octetOf(int pos);
  static int layoutAscent(QTextLayout& layout);
  void deleteSelectedText();
  void clearSelection();
  void createActions();
  void copySelection();
  void pasteClipboard();
  void layoutAll();

  QCtmIPAddressEditPrivate* d;
};
