/*
 * Shows saved captures or recordings one entry at a time: the path or an error text, a picture,
 * and buttons that step through the entries and open the folder. setPathList sorts the entries and
 * starts a 50 ms timer whose timeout shows the first one; until then the button slots return at
 * once. After that the slots move m_index, and showEntry redraws title, path, picture and button
 * from m_list. Closing empties m_list, so a dialog shown again needs setPathList first. The path
 * label lays out its own lines, and its height, painting and mouse positions share that layout so
 * that they agree.
 */
#include "playback/batch_path_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/sys_utils.h"
#include "widgets/skin.h"

namespace {
// A label that wraps a path, which has no spaces to wrap at, between any two
// characters where a line has no word boundary left, so that the whole path
// shows. Its text stays the path as it is: what a screen reader reads and
// what a copy takes is the path. The text is selectable as a label's is
// (drag, double click for a word, triple click or Ctrl+A for all, Shift with
// the arrows and Home/End), Ctrl+C and the context menu copy the selection,
// and on X11 a selection is also the primary selection.
class PathLabel : public QLabel {
 public:
  // The keyboard flag also gives the label click focus, without which keyPressEvent would get no
  // keys.
  PathLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setCursor(Qt::IBeamCursor);
  }
  // The selection goes before the text changes: both ends are offsets into the old text and could
  // lie past the end of a shorter new one.
  void setPath(const QString &text) {
    m_anchor = m_cursor = 0;
    setText(text);
    update();
  }
  // The range is half open: with the anchor at 5 and the cursor at 2 it takes the three characters
  // 2, 3 and 4.
  QString selectedText() const { return text().mid(selStart(), selEnd() - selStart()); }

  bool hasHeightForWidth() const override { return true; }
  // Lays the text out in the width less the margins and rounds the height up, so that a fraction
  // of a pixel does not cut the last line.
  int heightForWidth(int width) const override {
    const QMargins m = contentsMargins();
    QTextLayout layout;
    return static_cast<int>(std::ceil(layOut(layout, width - m.left() - m.right()))) + m.top() + m.bottom();
  }
  // Asks for the whole path on one line up to 400 pixels; a path 950 pixels wide asks for 400 and
  // the height its wrapped lines need there.
  QSize sizeHint() const override {
    const int width = std::min(fontMetrics().horizontalAdvance(text()) + 1, 400);
    return {width, heightForWidth(width)};
  }
  // Far narrower than the path, so that a long one wraps and does not force the dialog wider.
  QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 8, fontMetrics().height()}; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QTextLayout layout;
    // The same origin and lines as in positionAt, so the highlight lies exactly under the
    // characters the mouse picked.
    const QPointF origin = layOutInContents(layout);
    QVector<QTextLayout::FormatRange> selection;
    if (selEnd() > selStart()) {
      QTextLayout::FormatRange r;
      r.start = selStart();
      r.length = selEnd() - selStart();
      r.format.setBackground(palette().brush(QPalette::Highlight));
      r.format.setForeground(palette().brush(QPalette::HighlightedText));
      selection.append(r);
    }
    layout.draw(&painter, origin, selection);
  }
  void mousePressEvent(QMouseEvent *e) override {
    // Other buttons go to QWidget, past QLabel, whose built-in selection would otherwise run
    // beside the one kept here.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Qt has no triple click event: a left press soon after a double click and close to it counts
    // as one. It returns before m_dragging is set, so a small move afterwards does not shrink the
    // full selection.
    if (m_tripleClick.isValid() && m_tripleClick.elapsed() < QApplication::doubleClickInterval() &&
        (e->pos() - m_tripleClickPos).manhattanLength() < QApplication::startDragDistance()) {
      m_tripleClick.invalidate();
      select(0, text().size());
      return;
    }
    const int at = positionAt(e->pos());
    // Shift leaves the anchor where it is, so the press extends the selection; a plain press puts
    // both ends at one place, which selects nothing yet.
    if (e->modifiers() & Qt::ShiftModifier)
      m_cursor = at;
    else
      m_anchor = m_cursor = at;
    m_dragging = true;
    update();
  }
  void mouseMoveEvent(QMouseEvent *e) override {
    if (!m_dragging || !(e->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(e);
    m_cursor = positionAt(e->pos());
    update();
  }
  void mouseReleaseEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    m_dragging = false;
    offerSelection();
  }
  void mouseDoubleClickEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
    const int at = positionAt(e->pos());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text());
    words.setPosition(at);
    // In "/data/cam1" a double click at offset 3 goes back to the boundary at 1 and forward to the
    // one at 5, which selects "data". On a boundary the word after it is taken.
    const int from = words.isAtBoundary() ? at : std::max(words.toPreviousBoundary(), 0);
    words.setPosition(from);
    const int to = words.toNextBoundary();
    // At the end of the text there is no next boundary and the finder returns -1; the text's size
    // stands in for it.
    select(from, to < 0 ? static_cast<int>(text().size()) : to);
    m_tripleClick.start();
    m_tripleClickPos = e->pos();
  }
  void keyPressEvent(QKeyEvent *e) override {
    const int size = text().size();
    if (e == QKeySequence::Copy) {
      copySelection(QClipboard::Clipboard);
    } else if (e == QKeySequence::SelectAll) {
      select(0, size);
    } else if (e == QKeySequence::SelectNextChar) {
      moveCursor(m_cursor + 1, true);
    } else if (e == QKeySequence::SelectPreviousChar) {
      moveCursor(m_cursor - 1, true);
    } else if (e == QKeySequence::SelectStartOfLine || e == QKeySequence::SelectStartOfDocument) {
      // Line keys and document keys do the same here: they go to the ends of the whole path, not
      // of one wrapped line.
      moveCursor(0, true);
    } else if (e == QKeySequence::SelectEndOfLine || e == QKeySequence::SelectEndOfDocument) {
      moveCursor(size, true);
    } else if (e == QKeySequence::MoveToNextChar) {
      moveCursor(m_cursor + 1, false);
    } else if (e == QKeySequence::MoveToPreviousChar) {
      moveCursor(m_cursor - 1, false);
    } else if (e == QKeySequence::MoveToStartOfLine || e == QKeySequence::MoveToStartOfDocument) {
      moveCursor(0, false);
    } else if (e == QKeySequence::MoveToEndOfLine || e == QKeySequence::MoveToEndOfDocument) {
      moveCursor(size, false);
    } else {
      // Esc and the others go to the dialog.
      return QWidget::keyPressEvent(e);
    }
    // An accepted key goes no further; ignored, it would reach the dialog as well.
    e->accept();
  }
  // The strings are translated in BatchPathDlg's context, because this class has no Q_OBJECT and
  // its own tr would look under QLabel. The selection outlives the menu: focusOutEvent keeps it
  // when a popup takes the focus.
  void contextMenuEvent(QContextMenuEvent *e) override {
    QMenu menu(this);
    QAction *copy = menu.addAction(BatchPathDlg::tr("Copy"), this, [this] { copySelection(QClipboard::Clipboard); });
    copy->setEnabled(selEnd() > selStart());
    menu.addAction(BatchPathDlg::tr("Select All"), this, [this] { select(0, text().size()); });
    menu.exec(e->globalPos());
  }
  void focusInEvent(QFocusEvent *e) override {
    QWidget::focusInEvent(e);
    update();
  }
  void focusOutEvent(QFocusEvent *e) override {
    // As a label: the selection goes when the focus moves on in the window,
    // and stays for a menu or another window.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) m_anchor = m_cursor;
    QWidget::focusOutEvent(e);
    update();
  }

 private:
  static QTextOption wrapOption() {
    QTextOption o(Qt::AlignLeft);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
  }
  int selStart() const { return std::min(m_anchor, m_cursor); }
  int selEnd() const { return std::max(m_anchor, m_cursor); }
  // The lines of the text in `width`; their height.
  qreal layOut(QTextLayout &layout, int width) const {
    layout.setText(text());
    layout.setFont(font());
    layout.setTextOption(wrapOption());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // A label narrower than its margins gives a width of zero or less; one pixel is the least a
      // line gets.
      line.setLineWidth(std::max(width, 1));
      line.setPosition(QPointF(0, height));
      height += line.height();
    }
    layout.endLayout();
    return height;
  }
  // The lines in the contents, centred in its height; where they start.
  QPointF layOutInContents(QTextLayout &layout) const {
    const QRect r = contentsRect();
    const qreal height = layOut(layout, r.width());
    // Text of height 30 in a 40 pixel area starts 5 pixels down; text taller than the area starts
    // at its top, not above it.
    return QPointF(r.left(), r.top() + std::max<qreal>(0, (r.height() - height) / 2));
  }
  int positionAt(const QPoint &p) const {
    QTextLayout layout;
    const QPointF origin = layOutInContents(layout);
    if (layout.lineCount() == 0) return 0;
    const qreal y = p.y() - origin.y();
    if (y < 0) return 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine line = layout.lineAt(i);
      if (y < line.y() + line.height()) return line.xToCursor(p.x() - origin.x());
    }
    return text().size();
  }
  void select(int from, int to) {
    m_anchor = std::clamp(from, 0, static_cast<int>(text().size()));
    m_cursor = std::clamp(to, 0, static_cast<int>(text().size()));
    update();
    offerSelection();
  }
  // Clamped, so Left at offset 0 and Right at the end stay put. Without keepAnchor the selection
  // collapses to the cursor, and there is nothing to offer to X11.
  void moveCursor(int to, bool keepAnchor) {
    m_cursor = std::clamp(to, 0, static_cast<int>(text().size()));
    if (!keepAnchor) m_anchor = m_cursor;
    update();
    if (keepAnchor) offerSelection();
  }
  void copySelection(QClipboard::Mode mode) const {
    // With nothing selected the clipboard keeps what it had.
    if (selEnd() > selStart()) QGuiApplication::clipboard()->setText(selectedText(), mode);
  }
  // X11's primary selection takes what is selected, as in a text field.
  void offerSelection() const {
    if (QGuiApplication::clipboard()->supportsSelection()) copySelection(QClipboard::Selection);
  }

  // The fixed end of the selection; m_cursor is the moving one and may be the smaller. Equal
  // values mean no selection.
  int m_anchor = 0;
  int m_cursor = 0;
  bool m_dragging = false;
  // Runs from a double click until a third click uses it up; invalid before that.
  QElapsedTimer m_tripleClick;
  QPoint m_tripleClickPos;
};
}  // namespace

QString BatchPathDlg::noImagePicture() {
  return skin::file(QCoreApplication::applicationDirPath(), skin::kMainWindow, QStringLiteral("no_image.png"));
}

BatchPathDlg::BatchPathDlg(QWidget *parent) : QDialog(parent) {
  setObjectName("BatchPathDlg");
  setWindowTitle("BatchPathDlg");
  resize(428, 301);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto *v = new QVBoxLayout(this);
  v->setObjectName("verticalLayout");
  v->setSpacing(6);
  v->setContentsMargins(11, 11, 11, 11);
  // "Save Path:" stands apart from the path: what the path's label selects
  // and copies is the path alone, which a shell or a file dialog takes.
  auto *pathRow = new QHBoxLayout;
  pathRow->setObjectName("horizontalLayout_path");
  pathRow->setSpacing(4);
  m_caption = new QLabel(tr("Save Path:"), this);
  m_caption->setObjectName("label_caption");
  m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  pathRow->addWidget(m_caption, 0, Qt::AlignTop);
  m_label = new PathLabel("TextLabel", this);
  m_label->setObjectName("label");
  m_label->setWordWrap(true);
  pathRow->addWidget(m_label, 1);
  v->addLayout(pathRow);
  auto *h2 = new QHBoxLayout;
  h2->setObjectName("horizontalLayout_2");
  h2->setSpacing(6);
  m_image = new QLabel(this);
  m_image->setObjectName("label_image");
  m_image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_image->setMinimumSize(0, 0);
  m_image->setAlignment(Qt::AlignCenter);
  // The pixmap is stretched to the label, so it follows a resize without being loaded again.
  m_image->setScaledContents(true);
  h2->addWidget(m_image);
  v->addLayout(h2);
  auto *h = new QHBoxLayout;
  h->setObjectName("horizontalLayout");
  h->setSpacing(6);
  h->addStretch();
  m_pre = new QPushButton("<<", this);
  m_pre->setObjectName("preDirBtn");
  m_next = new QPushButton(">>", this);
  m_next->setObjectName("nextDirBtn");
  m_open = new QPushButton(tr("Open Directory"), this);
  m_open->setObjectName("openDirBtn");
  for (QPushButton *b : {m_pre, m_next, m_open}) {
    // Enter in the dialog must not press one of these buttons, and the event filter takes Space
    // from them to close the dialog.
    b->setAutoDefault(false);
    b->installEventFilter(this);
    h->addWidget(b);
  }
  v->addLayout(h);
  connect(m_pre, &QPushButton::clicked, this, &BatchPathDlg::slotPreDirBtnClicked);
  connect(m_next, &QPushButton::clicked, this, &BatchPathDlg::slotNextDirBtnClicked);
  connect(m_open, &QPushButton::clicked, this, &BatchPathDlg::slotOpenDirBtnClicked);
  m_firstTimer = new QTimer(this);
  m_firstTimer->setSingleShot(true);
  connect(m_firstTimer, &QTimer::timeout, this, [this] {
    m_index = 0;
    showEntry();
  });
}

BatchPathDlg::~BatchPathDlg() = default;

// Takes a list with at least one entry; kind 0 means snapshots and 1 recordings. The sort is
// stable, so views 2, 0, 2 come out as 0, 2, 2 with the two entries of view 2 in the order given.
void BatchPathDlg::setPathList(int kind, const QList<BatchPathInfo> &list) {
  Q_ASSERT(!list.isEmpty());
  m_kind = kind;
  m_list = list;
  std::stable_sort(m_list.begin(), m_list.end(),
                   [](const BatchPathInfo &a, const BatchPathInfo &b) { return a.viewIndex < b.viewIndex; });
  // Until the first entry shows, no button may act on an entry.
  m_index = 1;
  // Starting a running timer begins its 50 ms again, so of two lists set in quick succession only
  // the second shows.
  m_firstTimer->start(50);
}


QString BatchPathDlg::labelText() const {
  // isVisibleTo tells whether the caption was hidden on purpose; isVisible would be false for as
  // long as the dialog itself is not shown.
  return m_caption->isVisibleTo(this) ? m_caption->text() + m_label->text() : m_label->text();
}
bool BatchPathDlg::openEnabled() const { return m_open->isEnabled(); }
QString BatchPathDlg::currentFile() const {
  return validIndex() && m_list.at(m_index).errorText.isEmpty() ? m_list.at(m_index).filePath : QString();
}

void BatchPathDlg::showEntry() {
  if (!validIndex()) return;
  const BatchPathInfo &e = m_list.at(m_index);
  const QString kindText = m_kind == 0 ? tr("screenshot") : m_kind == 1 ? tr("video record") : tr("unknown");
  // Views and entries count from 1 in the title: view index 2 as the second of three snapshots
  // reads "screenshot-3 [2/3]".
  setWindowTitle(kindText + QString("-%1 [%2/%3]").arg(e.viewIndex + 1).arg(m_index + 1).arg(m_list.size()));
  if (!e.errorText.isEmpty()) {
    // A failed entry has no file: its text stands without the path caption and there is no folder
    // to open.
    m_caption->hide();
    static_cast<PathLabel *>(m_label)->setPath(e.errorText);
    m_image->setPixmap(QPixmap(noImagePicture()));
    m_open->setEnabled(false);
    return;
  }
  m_caption->show();
  static_cast<PathLabel *>(m_label)->setPath(e.filePath);
  // A snapshot is loaded from its own file, while a recording shows the preview that came with the
  // entry.
  m_image->setPixmap(m_kind != 0 ? e.preview : QPixmap(e.filePath));
  m_open->setEnabled(true);
}

void BatchPathDlg::slotPreDirBtnClicked() {
  // The upper bound matters after closeEvent has emptied the list: m_index still has its old value
  // then.
  if (m_firstTimer->isActive() || m_index <= 0 || m_index > m_list.size()) return;
  --m_index;
  showEntry();
}

void BatchPathDlg::slotNextDirBtnClicked() {
  if (m_firstTimer->isActive() || m_index + 1 >= m_list.size()) return;
  ++m_index;
  showEntry();
}

void BatchPathDlg::slotOpenDirBtnClicked() {
  if (m_firstTimer->isActive() || !validIndex()) return;
  openInExplorer(m_list.at(m_index).filePath);
}

// Installed on the three buttons. Space would press the focused one; swallowed here, it closes the
// dialog.
bool BatchPathDlg::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
    close();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void BatchPathDlg::present() {
  setModal(false);
  setWindowModality(Qt::NonModal);
  show();
  raise();
  activateWindow();
}

void BatchPathDlg::keyPressEvent(QKeyEvent *event) {
  // QDialog answers Escape with reject; close() is used so that closeEvent runs and lets go of the
  // entries.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void BatchPathDlg::closeEvent(QCloseEvent *event) {
  m_list.clear();
  m_image->setPixmap(QPixmap());
  event->accept();  // hidden by close(), which also ends exec()
}
