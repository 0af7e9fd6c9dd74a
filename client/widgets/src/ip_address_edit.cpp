/*
 * Edits an IPv4 address in one widget as four separately laid out texts with painted dots between
 * them. Keys, mouse and clipboard all work on one cursor number that encodes octet and offset, and
 * on a selection range kept per octet. Text changes go through setOctetText(), which refuses
 * values above 255, lays the text out again and signals the change. Painting and mouse hits share
 * the same cell geometry, so a click lands on the character that is drawn there.
 */
#include "widgets/ip_address_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <vector>

struct QCtmIPAddressEditPrivate {
  int verticalMargin = 1;
  bool readOnly = false;
  int cursorPos = 0;
  int cursorYOffset = 0;
  int dragOctet = 0;
  // Cursor position of the plain left press that began a drag; the first move builds its range
  // from here.
  int selectionAnchor = 0;
  bool mousePressed = false;
  QTextLayout layouts[4];
  QTimer blinkTimer;
  bool cursorVisible = false;
  // One list per octet, holding at most one range: code appends only to an empty list and reads
  // only the first entry. A list is used because QTextLayout::draw() takes one.
  std::vector<QVector<QTextLayout::FormatRange>> selections;
  QAction* copyAction = nullptr;
  QAction* pasteAction = nullptr;
};

namespace {

// Takes two cursor positions of the same octet in either order; only their offsets count.
// Positions 7 and 5 give start 1 and length 2.
QTextLayout::FormatRange makeSelectionRange(int a, int b, const QPalette& pal) {
  const int oa = a % 4, ob = b % 4;
  QTextLayout::FormatRange r;
  r.start = std::min(oa, ob);
  r.length = std::max(oa, ob) - r.start;
  r.format.setBackground(pal.brush(QPalette::Current, QPalette::Highlight));
  r.format.setForeground(pal.brush(QPalette::Current, QPalette::HighlightedText));
  return r;
}

// Moves one end of a range from cursor position a to b. The end that a does not touch stays fixed,
// so a range can shrink or flip over. With offsets 1 to 2 selected and the cursor at 2, a move to
// 0 keeps 1 as the anchor and gives start 0, length 1.
void extendSelectionRange(QTextLayout::FormatRange& range, int a, int b) {
  const int oa = a % 4, ob = b % 4;
  const int s = range.start, e = s + range.length;
  int anchor = oa;
  if (range.length != 0 && oa == s)
    anchor = e;
  else if (range.length != 0 && oa == e)
    anchor = s;
  range.start = std::min(anchor, ob);
  range.length = std::max(anchor, ob) - range.start;
}

}  // namespace

bool QCtmIPAddressEdit::isValidOctetText(const QString& s, bool allowEmpty) {
  if (s.isEmpty()) return allowEmpty;
  // The length limit also keeps the sum below 1000, so it cannot overflow. Leading zeros pass:
  // "007" is accepted, "256" is not.
  if (s.size() > 3) return false;
  int value = 0;
  for (const QChar c : s) {
    // Only ASCII digits: no sign, no blanks, no other scripts' digits.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    value = value * 10 + (c.unicode() - '0');
  }
  return value <= 255;
}

QCtmIPAddressEdit::QCtmIPAddressEdit(QWidget* parent) : QWidget(parent), d(new QCtmIPAddressEditPrivate) {
  setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
  setContextMenuPolicy(Qt::CustomContextMenu);
  // One list for each octet must exist before anything paints or asks for a selection, as the
  // lists are indexed without a check.
  d->selections.resize(4);
  // The flash time covers a whole on and off cycle, and each timeout switches the cursor once,
  // hence half of it.
  d->blinkTimer.setInterval(QApplication::cursorFlashTime() / 2);
  setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::StrongFocus);
  connect(&d->blinkTimer, &QTimer::timeout, this, [this] {
    d->cursorVisible = !d->cursorVisible;
    update();
  });
  connect(this, &QWidget::customContextMenuRequested, this, &QCtmIPAddressEdit::onCustomContextMenuRequested);
  // Lay the cells out now so the editor works before the event loop runs, and
  // again once the widget has its final font.
  layoutAll();
  // The call goes by name, so init must stay known to Qt's meta-object system. It runs once
  // control is back in the event loop.
  QMetaObject::invokeMethod(this, "init", Qt::QueuedConnection);
  createActions();
}

QCtmIPAddressEdit::~QCtmIPAddressEdit() { delete d; }

void QCtmIPAddressEdit::layoutAll() {
  QTextOption option;
  option.setAlignment(Qt::AlignCenter);
  for (QTextLayout& layout : d->layouts) {
    layout.setCacheEnabled(true);
    layout.setTextOption(option);
    layout.setFont(font());
    layout.clearLayout();
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
  }
}

void QCtmIPAddressEdit::init() {
  layoutAll();
  update();
}

void QCtmIPAddressEdit::createActions() {
  d->copyAction = new QAction(tr("Copy"), this);
  d->copyAction->setShortcut(QKeySequence::Copy);
  d->copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(d->copyAction, &QAction::triggered, this, [this] { copySelection(); });
  d->pasteAction = new QAction(tr("Paste"), this);
  d->pasteAction->setShortcut(QKeySequence::Paste);
  d->pasteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(d->pasteAction, &QAction::triggered, this, [this] { pasteClipboard(); });
  // A shortcut works only while its action belongs to a widget. With the context set above, Copy
  // and Paste then react only when the focus is in this editor.
  addAction(d->copyAction);
  addAction(d->pasteAction);
}

void QCtmIPAddressEdit::setText(const QString& address) {
  const QStringList parts = address.split(QLatin1Char('.'), Qt::KeepEmptyParts, Qt::CaseSensitive);
  if (parts.size() != 4) return;
  for (const QString& p : parts)
    if (!isValidOctetText(p, false)) return;
  for (int i = 0; i < 4; ++i) setOctetText(d->layouts[i], parts[i]);
  update();
}

QString QCtmIPAddressEdit::text() const {
  QStringList parts;
  for (const QTextLayout& layout : d->layouts) {
    const QString s = layout.text();
    // An empty octet reads as 0, so an untouched editor gives 0.0.0.0. Use isPartial() or
    // octetText() to tell a missing octet from a typed zero.
    parts << (s.isEmpty() ? QStringLiteral("0") : s);
  }
  return parts.join(QLatin1Char('.'));
}

bool QCtmIPAddressEdit::isPartial() const {
  int empty = 0;
  for (const QTextLayout& layout : d->layouts)
    if (layout.text().isEmpty()) ++empty;
  // Four empty octets count as no address at all, not as a partial one.
  return empty > 0 && empty < 4;
}

void QCtmIPAddressEdit::setReadOnly(bool readOnly) { d->readOnly = readOnly; }
bool QCtmIPAddressEdit::isReadOnly() const { return d->readOnly; }

QString QCtmIPAddressEdit::octetText(int octet) const {
  return (octet >= 0 && octet < 4) ? d->layouts[octet].text() : QString();
}
int QCtmIPAddressEdit::cursorPosition() const { return d->cursorPos; }
QPair<int, int> QCtmIPAddressEdit::octetSelection(int octet) const {
  if (octet < 0 || octet > 3 || d->selections[octet].isEmpty()) return {-1, 0};
  return {d->selections[octet].first().start, d->selections[octet].first().length};
}
bool QCtmIPAddressEdit::isCursorVisible() const { return d->cursorVisible; }

bool QCtmIPAddressEdit::hasSelectedText() const {
  for (const auto& list : d->selections)
    if (!list.isEmpty()) return true;
  return false;
}

void QCtmIPAddressEdit::clearSelection() {
  for (auto& list : d->selections) list.clear();
}

// The upper limit keeps a position past the end, such as 16, in the last octet instead of a fifth
// one.
int QCtmIPAddressEdit::octetOf(int pos) { return std::min(pos / 4, 3); }

int QCtmIPAddressEdit::layoutAscent(QTextLayout& layout) {
  layout.clearLayout();
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return line.isValid() ? qRound(line.ascent()) : 0;
}

// Returns false and leaves the text alone when s is not valid; callers move the cursor forward
// only on true. An empty s is allowed here, since deleting passes through it. The cursor and
// selection are left to the caller.
bool QCtmIPAddressEdit::setOctetText(QTextLayout& layout, const QString& s) {
  if (!isValidOctetText(s, true)) return false;
  layout.setText(s);
  QStyleOptionFrame option;
  initStyleOption(&option);
  // Setting the text invalidates the layout, so layoutAscent() lays it out again before measuring.
  // Without that step there would be no line to draw or to hit.
  d->cursorYOffset = layoutAscent(layout) - option.fontMetrics.ascent();
  emit editChanged();
  return true;
}

void QCtmIPAddressEdit::initStyleOption(QStyleOptionFrame* option) const {
  if (!option) return;
  option->initFrom(this);
  option->rect = contentsRect();
  option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
  option->midLineWidth = 0;
  option->state |= QStyle::State_Sunken;
  if (d->readOnly) option->state |= QStyle::State_ReadOnly;
  option->features = QStyleOptionFrame::None;
}

QSize QCtmIPAddressEdit::sizeHint() const { return minimumSizeHint(); }

QSize QCtmIPAddressEdit::minimumSizeHint() const {
  // Applies the style's font first; otherwise the sizes below could be measured with another one.
  ensurePolished();
  const QFontMetrics fm = fontMetrics();
  const QMargins m = contentsMargins();
  const int h = fm.height() + std::max(2 * d->verticalMargin, fm.leading()) + m.top() + m.bottom();
  const int w = fm.horizontalAdvance(QStringLiteral(" 000 . 000 . 000 . 000 ")) + m.left() + m.right();
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h).expandedTo(QApplication::globalStrut()),
                                   this);
}

QRect QCtmIPAddressEdit::octetRect(int i) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const int dotWidth = option.fontMetrics.horizontalAdvance(QLatin1Char('.'));
  QRect area = style()->subElementRect(QStyle::SE_FrameContents, &option, this);
  if (!area.isValid()) area = rect();
  const int cellWidth = option.fontMetrics.horizontalAdvance(QStringLiteral(" 000 "));
  // Cells have equal width with room for one dot between them. With a left edge of 2, cells of 30
  // and dots of 4, octet 2 begins at 2 + 2 * 34 = 70.
  return QRect(area.left() + i * (cellWidth + dotWidth), area.top(), cellWidth, area.height());
}

// Centres the laid out text in its cell: a text 18 wide in a cell 30 wide at 70 begins at 76. The
// cursor and mouse hits measure from this left edge too.
QRect QCtmIPAddressEdit::octetTextRect(int i, const QRect& cell) const {
  const QRectF box = d->layouts[i].boundingRect();
  return QRect(qRound((cell.width() - box.width()) * 0.5 + cell.left()),
               qRound((cell.height() - box.height()) * 0.5 + cell.top()), qRound(box.width()), qRound(box.height()));
}

// Turns a widget x coordinate into a cursor position, choosing the gap between digits nearest to
// it. To the right of the last cell the hit still counts for octet 3; to the left of the first
// cell the result is 0.
int QCtmIPAddressEdit::cursorAt(int x) const {
  auto offsetIn = [this](int i, const QRect& cell, int px) {
    const QTextLine line = d->layouts[i].lineAt(0);
    if (!line.isValid()) return 0;
    return line.xToCursor(px - octetTextRect(i, cell).left(), QTextLine::CursorBetweenCharacters);
  };
  for (int i = 0; i < 4; ++i) {
    const QRect cell = octetRect(i);
    if (cell.contains(QPoint(x, cell.top()))) return 4 * i + offsetIn(i, cell, x);
    if (i == 3 && x > cell.right()) return 12 + offsetIn(i, cell, x);
  }
  return 0;
}

void QCtmIPAddressEdit::deleteSelectedText() {
  for (int k = 0; k < 4; ++k) {
    if (d->selections[k].isEmpty()) continue;
    const QTextLayout::FormatRange& r = d->selections[k].first();
    QString s = d->layouts[k].text();
    s.remove(r.start, r.length);
    setOctetText(d->layouts[k], s);
    // The cursor goes to the end of the text that remains: "192" without its "9" leaves "12" and
    // offset 2. If several octets had a selection, the last of them gets the cursor.
    d->cursorPos = 4 * k + d->layouts[k].text().size();
  }
  clearSelection();
}

void QCtmIPAddressEdit::paintEvent(QPaintEvent*) {
  QStyleOptionFrame option;
  initStyleOption(&option);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
  const int dotWidth = painter.fontMetrics().horizontalAdvance(QLatin1Char('.'));
  for (int i = 0; i < 4; ++i) {
    const QRect cell = octetRect(i);
    const QRect tr = octetTextRect(i, cell);
    d->layouts[i].draw(&painter, tr.topLeft(), d->selections[i], QRectF(tr));
    // QRect::right() is the last pixel inside the cell, so the dot begins one pixel further, in
    // the gap octetRect() leaves.
    if (i < 3)
      painter.drawText(QRectF(cell.right() + 1, tr.top(), dotWidth, tr.height()), QStringLiteral("."), QTextOption());
  }
  if (d->cursorVisible && hasFocus() && !d->readOnly) {
    const int o = octetOf(d->cursorPos);
    const QRect cell = octetRect(o);
    const QRect tr = octetTextRect(o, cell);
    d->layouts[o].drawCursor(&painter, QPointF(tr.left(), tr.top() + d->cursorYOffset), d->cursorPos % 4);
  }
}

void QCtmIPAddressEdit::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const int key = e->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    if (d->readOnly) return;
    if (hasSelectedText()) deleteSelectedText();
    // Octet and offset are read only now, because deleting the selection may have moved the
    // cursor.
    const int o = octetOf(d->cursorPos), k = d->cursorPos % 4;
    QString s = d->layouts[o].text();
    const int n = s.size();
    if (n < 3) {
      // The digit comes from the key, so a modifier that changes the event text
      // cannot smuggle another character into the octet.
      const QString digit(QChar('0' + (key - Qt::Key_0)));
      if (k < n) {
        s.insert(k, digit);
        // A refused digit leaves both text and cursor as they were: "25" followed by 6 would be
        // 256 and is dropped.
        if (setOctetText(d->layouts[o], s)) d->cursorPos += 1;
      } else {
        s.append(digit);
        if (setOctetText(d->layouts[o], s)) {
          d->cursorPos += 1;
          // A third digit completes the octet, so the cursor skips to the next one: "25" at
          // position 2 plus a 5 gives position 3, then 4. In the last octet it stays at 15.
          if (s.size() == 3 && octetOf(d->cursorPos) != 3) d->cursorPos += 1;
        }
      }
    }
    update();
    return;
  }
  const int o = octetOf(d->cursorPos), k = d->cursorPos % 4;
  QString s = d->layouts[o].text();
  const int n = s.size();
  switch (key) {
    case Qt::Key_Backspace:
      if (d->readOnly) return;
      if (hasSelectedText()) {
        deleteSelectedText();
        break;
      }
      // At the start of an octet Backspace reaches into the one before it. From position 4 with
      // "192" in octet 0, the text becomes "19" and the cursor 2. An empty previous octet only
      // receives the cursor.
      if (k == 0) {
        if (o == 0) break;
        QString prev = d->layouts[o - 1].text();
        d->cursorPos = 4 * (o - 1) + prev.size();
        if (!prev.isEmpty()) {
          prev.chop(1);
          d->cursorPos -= 1;
        }
        setOctetText(d->layouts[o - 1], prev);
      } else if (!s.isEmpty()) {
        s.remove(k - 1, 1);
        d->cursorPos -= 1;
        setOctetText(d->layouts[o], s);
      }
      break;
    case Qt::Key_Delete:
      if (d->readOnly) return;
      if (hasSelectedText()) {
        deleteSelectedText();
      } else if (k < n) {
        s.remove(k, 1);
        setOctetText(d->layouts[o], s);
      }
      break;
    case Qt::Key_Left:
    case Qt::Key_Up:
      if (shift) {
        // Selecting with the keys stops at the octet's edge, because a range holds offsets within
        // a single text.
        if (k == 0) return;
        if (d->selections[o].isEmpty())
          d->selections[o].append(makeSelectionRange(d->cursorPos - 1, d->cursorPos, palette()));
        else
          extendSelectionRange(d->selections[o].first(), d->cursorPos, d->cursorPos - 1);
        d->cursorPos -= 1;
      } else if (hasSelectedText()) {
        clearSelection();
      } else if (d->cursorPos > 0) {
        d->cursorPos -= 1;
        const int no = octetOf(d->cursorPos);
        const int end = 4 * no + d->layouts[no].text().size();
        // Stepping back from position 4 gives 3, which lies past the end of a short text; with
        // "10" in octet 0 the cursor is set to 2.
        if (d->cursorPos > end) d->cursorPos = end;
      }
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (shift) {
        if (k == 3) return;
        if (d->selections[o].isEmpty())
          d->selections[o].append(makeSelectionRange(d->cursorPos, d->cursorPos + 1, palette()));
        else
          extendSelectionRange(d->selections[o].first(), d->cursorPos, d->cursorPos + 1);
        d->cursorPos += 1;
      } else if (hasSelectedText()) {
        clearSelection();
      } else if (d->cursorPos < 16) {
        if (k == n) {
          // Offsets beyond the text are skipped: from the end of "10" at position 2 the cursor
          // goes straight to 4.
          if (o < 3) d->cursorPos = 4 * o + 4;
        } else {
          d->cursorPos += 1;
        }
      }
      break;
    default:
      if (e->text() == QLatin1String(".")) {
        // A dot moves on only from the end of a filled octet. After "192" the cursor has already
        // jumped to the next octet, so the dot a user types out of habit is ignored there and does
        // not skip an octet.
        if (!s.isEmpty() && o < 3 && k == n) d->cursorPos = 4 * o + 4;
      } else if (key == Qt::Key_Escape) {
        clearSelection();
      }
      break;
  }
  update();
}

void QCtmIPAddressEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int x = e->pos().x();
  if (e->modifiers() == Qt::NoModifier) {
    clearSelection();
    d->cursorPos = cursorAt(x);
    d->dragOctet = octetOf(d->cursorPos);
    d->selectionAnchor = d->cursorPos;
    d->mousePressed = true;
    update();
  } else if (e->modifiers() & Qt::ShiftModifier) {
    const int p = cursorAt(x);
    const int o = octetOf(p);
    // A Shift click extends the selection only within the octet that holds the cursor; elsewhere
    // it changes nothing.
    if (o != octetOf(d->cursorPos)) return;
    if (d->selections[o].isEmpty())
      d->selections[o].append(makeSelectionRange(d->cursorPos, p, palette()));
    else
      extendSelectionRange(d->selections[o].first(), d->cursorPos, p);
    d->cursorPos = p;
    update();
  }
}

void QCtmIPAddressEdit::mouseMoveEvent(QMouseEvent* e) {
  if (e->modifiers() != Qt::NoModifier || !d->mousePressed) return;
  const int p = cursorAt(e->pos().x());
  // A drag selects only in the octet where it began; positions in other octets are ignored.
  if (octetOf(p) != d->dragOctet) return;
  auto& list = d->selections[d->dragOctet];
  if (list.isEmpty())
    list.append(makeSelectionRange(d->selectionAnchor, p, palette()));
  else
    extendSelectionRange(list.first(), d->cursorPos, p);
  // The cursor is updated after the range, since extendSelectionRange() finds the moving end from
  // the old cursor position.
  d->cursorPos = p;
  update();
}

void QCtmIPAddressEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier) d->mousePressed = false;
}

void QCtmIPAddressEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || e->modifiers() != Qt::NoModifier) return;
  clearSelection();
  const int o = octetOf(cursorAt(e->pos().x()));
  const int len = d->layouts[o].text().size();
  // Called only for its highlight colours; start and length are set below to cover the whole
  // octet. For "168" in octet 1 the range is 0 to 3 and the cursor goes to 7.
  QTextLayout::FormatRange r = makeSelectionRange(0, 0, palette());
  r.start = 0;
  r.length = len;
  d->selections[o].append(r);
  d->cursorPos = 4 * o + len;
  update();
}

void QCtmIPAddressEdit::focusInEvent(QFocusEvent*) {
  d->cursorVisible = true;
  d->blinkTimer.start();
  update();
}

void QCtmIPAddressEdit::focusOutEvent(QFocusEvent* e) {
  d->cursorVisible = false;
  d->blinkTimer.stop();
  // Opening the context menu or switching windows also takes the focus. The selection survives
  // these, so that Copy and Paste from the menu still have it to work on. editFinished is emitted
  // in every case.
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) clearSelection();
  update();
  emit editFinished();
}

void QCtmIPAddressEdit::copySelection() {
  for (int k = 0; k < 4; ++k) {
    if (d->selections[k].isEmpty()) continue;
    const QTextLayout::FormatRange& r = d->selections[k].first();
    QApplication::clipboard()->setText(d->layouts[k].text().mid(r.start, r.length), QClipboard::Clipboard);
    // Only the first octet with a selection is copied, never a joined text of several.
    return;
  }
}

void QCtmIPAddressEdit::pasteClipboard() {
  const QString clip = QApplication::clipboard()->text(QClipboard::Clipboard);
  if (d->readOnly || clip.isEmpty()) return;
  // Text with three dots is treated as a whole address and replaces all octets, or none if
  // setText() refuses it. Other text goes into the octet at the cursor.
  if (clip.split(QLatin1Char('.'), Qt::KeepEmptyParts, Qt::CaseSensitive).size() == 4) {
    setText(clip);
    return;
  }
  const int o = octetOf(d->cursorPos), k = d->cursorPos % 4;
  QString t = d->layouts[o].text();
  int target;
  if (d->selections[o].isEmpty()) {
    // A cursor left past the end of a shorter text inserts at the text's end.
    const int at = std::min(k, t.size());
    t.insert(at, clip);
    target = at + clip.size();
  } else {
    const QTextLayout::FormatRange& r = d->selections[o].first();
    // With "68" of "168" selected, pasting "0" gives "10" and puts the cursor at offset 2, behind
    // the pasted text.
    t.replace(r.start, r.length, clip);
    target = r.start + clip.size();
  }
  // Too long a result is dropped here with cursor and selection unchanged. Three characters that
  // are no valid octet, such as "12a" or "999", are refused by setOctetText() on the next line.
  if (t.size() > 3) return;
  if (setOctetText(d->layouts[o], t)) d->cursorPos = 4 * o + target;
  clearSelection();
  update();
}

QList<QAction*> QCtmIPAddressEdit::contextMenuActions() const {
  QList<QAction*> actions;
  for (const auto& list : d->selections) {
    // A drag that returns to its starting point leaves a range of length 0, which offers nothing
    // to copy. Copy is listed once, however many octets have a selection.
    if (!list.isEmpty() && list.first().length != 0) {
      actions << d->copyAction;
      break;
    }
  }
  if (!QApplication::clipboard()->text(QClipboard::Clipboard).isEmpty() && !d->readOnly) actions << d->pasteAction;
  return actions;
}

void QCtmIPAddressEdit::onCustomContextMenuRequested(const QPoint& pos) {
  const QList<QAction*> actions = contextMenuActions();
  if (actions.isEmpty()) return;
  QMenu menu(this);
  // The actions belong to the editor, not to this menu, so they outlive it and keep their
  // shortcuts.
  menu.addActions(actions);
  menu.exec(mapToGlobal(pos));
}
