#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "test_util.h"
#include "widgets/ip_address_edit.h"

using namespace wtest;

namespace {

struct IpEditFixture : ::testing::Test {
  QWidget window;
  QCtmIPAddressEdit* edit = nullptr;
  void SetUp() override {
    edit = new QCtmIPAddressEdit(&window);
    edit->resize(edit->sizeHint().width() + 20, edit->sizeHint().height());
    window.resize(edit->width() + 20, edit->height() + 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::clipboard()->clear();
  }
  void keys(const QString& text) {
    for (QChar c : text) {
      if (c == '.')
        QTest::keyClick(edit, Qt::Key_Period, Qt::NoModifier);
      else
        QTest::keyClick(edit, Qt::Key(Qt::Key_0 + (c.unicode() - '0')));
    }
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(edit, k, m); }
  QStringList octets() const {
    QStringList out;
    for (int i = 0; i < 4; ++i) out << edit->octetText(i);
    return out;
  }
  QPointF cellCentre(int i) const { return QPointF(edit->octetRect(i).center()); }
};

}  // namespace

TEST(IpOctetCheck, StrictDigitsUpTo255) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"0", true},   {"7", true},    {"007", true}, {"255", true}, {"256", false}, {"1234", false},
               {"+1", false}, {" 1", false},  {"1 ", false}, {"-1", false}, {"a", false},   {"1a", false},
               {"0x1", false}, {"١", false}, {"", false}};
  for (const Case& c : cases)
    EXPECT_EQ(QCtmIPAddressEdit::isValidOctetText(QString::fromUtf8(c.text), false), c.ok) << c.text;
  EXPECT_TRUE(QCtmIPAddressEdit::isValidOctetText(QString(), true));
}

TEST_F(IpEditFixture, FreshEditorReadsAllZeros) {
  EXPECT_EQ(edit->text(), "0.0.0.0");
  EXPECT_EQ(edit->cursorPosition(), 0);
  EXPECT_EQ(edit->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(edit->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(IpEditFixture, SetTextTable) {
  struct Case {
    const char* address;
    bool accepted;
  } cases[] = {
      {"192.168.001.010", true}, {"0.0.0.0", true},   {"255.255.255.255", true}, {"1.2.3", false},
      {"1.2.3.4.5", false},      {"1..3.4", false},   {"1.2.3.256", false},      {"1.2.3.a", false},
      {"1.2.3.1234", false},     {"-1.2.3.4", false}, {"+1.2.3.4", false},       {" 1.2.3.4", false},
      {"1.2.3.4 ", false},       {"", false},
  };
  for (const Case& c : cases) {
    edit->setText("9.9.9.9");
    QSignalSpy changed(edit, &QCtmIPAddressEdit::editChanged);
    edit->setText(c.address);
    if (c.accepted) {
      EXPECT_EQ(edit->text(), c.address) << c.address;
      EXPECT_EQ(changed.count(), 4) << c.address;
    } else {
      EXPECT_EQ(edit->text(), "9.9.9.9") << c.address;
      EXPECT_EQ(changed.count(), 0) << c.address;
    }
  }
  edit->setText("192.168.001.010");
  EXPECT_EQ(octets(), (QStringList{"192", "168", "001", "010"}));
}

// Typing from the start of an empty editor: what each octet holds, where the
// cursor ends and how many accepted octet edits were signalled.
TEST_F(IpEditFixture, TypingTable) {
  struct Case {
    const char* typed;
    const char* text;
    int cursor;
    int changes;
  } cases[] = {
      {"192", "192.0.0.0", 4, 3},        // a full octet moves to the next
      {"256", "25.0.0.0", 2, 2},         // the 6 would exceed 255: refused
      {"2555", "255.5.0.0", 5, 4},       // a fourth digit goes to the next octet
      {"10.", "10.0.0.0", 4, 2},         // "." at the end of a text jumps
      {".", "0.0.0.0", 0, 0},            // "." on an empty octet does nothing
      {"10.1.2.3", "10.1.2.3", 13, 5},   // dots jump, last octet stays
      {"192168001010", "192.168.001.010", 15, 12},
      {"1921680010109", "192.168.001.010", 15, 12},  // nothing past the last octet
      {"999", "99.0.0.0", 2, 2},
  };
  for (const Case& c : cases) {
    QCtmIPAddressEdit e(&window);
    edit = &e;
    QSignalSpy changed(&e, &QCtmIPAddressEdit::editChanged);
    keys(c.typed);
    EXPECT_EQ(e.text(), c.text) << c.typed;
    EXPECT_EQ(e.cursorPosition(), c.cursor) << c.typed;
    EXPECT_EQ(changed.count(), c.changes) << c.typed;
  }
}

TEST_F(IpEditFixture, DigitInsertedInsideAnOctet) {
  keys("12");
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  EXPECT_EQ(edit->cursorPosition(), 0);
  keys("1");
  EXPECT_EQ(edit->octetText(0), "112");
  EXPECT_EQ(edit->cursorPosition(), 1);  // no jump when inserting
  keys("9");                             // octet already full
  EXPECT_EQ(edit->octetText(0), "112");
}

TEST_F(IpEditFixture, BackspaceDeleteAndArrows) {
  keys("192");
  EXPECT_EQ(edit->cursorPosition(), 4);
  key(Qt::Key_Backspace);  // at the start of octet 1: removes the last digit of octet 0
  EXPECT_EQ(edit->octetText(0), "19");
  EXPECT_EQ(edit->cursorPosition(), 2);
  key(Qt::Key_Right);  // end of text: next octet
  EXPECT_EQ(edit->cursorPosition(), 4);
  key(Qt::Key_Left);  // back to the end of octet 0's text
  EXPECT_EQ(edit->cursorPosition(), 2);
  key(Qt::Key_Home);  // consumed, no effect
  EXPECT_EQ(edit->cursorPosition(), 2);
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  key(Qt::Key_Backspace);  // position 0 of octet 0: nothing
  EXPECT_EQ(edit->octetText(0), "19");
  key(Qt::Key_Delete);
  EXPECT_EQ(edit->octetText(0), "9");
  EXPECT_EQ(edit->cursorPosition(), 0);
  key(Qt::Key_End);
  key(Qt::Key_Right);
  key(Qt::Key_Delete);  // at the end: never joins octets
  EXPECT_EQ(edit->octetText(0), "9");
}

TEST_F(IpEditFixture, ShiftSelectionAndOvertype) {
  edit->setText("192.0.0.0");
  // Select the middle digit with Shift+Right from offset 1.
  key(Qt::Key_Right);
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(edit->octetSelection(0), qMakePair(1, 1));
  keys("5");
  EXPECT_EQ(edit->octetText(0), "125");
  EXPECT_EQ(edit->cursorPosition(), 4);
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(IpEditFixture, ShiftRightPastTheTextSelectsNothingReal) {
  keys("1");
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(edit->cursorPosition(), 2);
  EXPECT_EQ(edit->octetSelection(0), qMakePair(1, 1));
  keys("2");
  EXPECT_EQ(edit->octetText(0), "12");
  EXPECT_EQ(edit->cursorPosition(), 2);
}

TEST_F(IpEditFixture, EscapeClearsTheSelectionAndIsConsumed) {
  edit->setText("10.0.0.1");
  key(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_TRUE(edit->hasSelectedText());
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(edit, &esc);
  EXPECT_TRUE(esc.isAccepted());
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(IpEditFixture, MouseClickDragAndDoubleClick) {
  edit->setText("192.168.1.20");
  press(edit, cellCentre(1));
  release(edit, cellCentre(1));
  EXPECT_EQ(edit->cursorPosition() / 4, 1);
  // Left of the first cell and on a dot both give position 0.
  press(edit, QPointF(0, edit->height() / 2));
  release(edit, QPointF(0, edit->height() / 2));
  EXPECT_EQ(edit->cursorPosition(), 0);
  const QRect c0 = edit->octetRect(0);
  press(edit, QPointF(c0.right() + 2, edit->height() / 2));
  release(edit, QPointF(c0.right() + 2, edit->height() / 2));
  EXPECT_EQ(edit->cursorPosition(), 0);
  // Right of the last cell lands in octet 3.
  press(edit, QPointF(edit->width() - 1, edit->height() / 2));
  release(edit, QPointF(edit->width() - 1, edit->height() / 2));
  EXPECT_EQ(edit->cursorPosition() / 4, 3);

  // Drag across octet 0 from its left edge to its right edge selects it all;
  // moving over another cell is ignored.
  const QRect c = edit->octetRect(0);
  press(edit, QPointF(c.left() + 1, c.center().y()));
  move(edit, QPointF(c.right() - 1, c.center().y()));
  EXPECT_EQ(edit->octetSelection(0), qMakePair(0, 3));
  move(edit, cellCentre(2));
  EXPECT_EQ(edit->octetSelection(0), qMakePair(0, 3));
  EXPECT_EQ(edit->octetSelection(2).first, -1);
  release(edit, cellCentre(2));

  doubleClick(edit, cellCentre(1));
  EXPECT_EQ(edit->octetSelection(1), qMakePair(0, 3));
  EXPECT_EQ(edit->octetSelection(0).first, -1);
  EXPECT_EQ(edit->cursorPosition(), 7);
  // Right button and modified presses are ignored.
  const int before = edit->cursorPosition();
  press(edit, cellCentre(3), Qt::RightButton);
  press(edit, cellCentre(3), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(edit->cursorPosition(), before);
  EXPECT_TRUE(edit->hasSelectedText());
}

TEST_F(IpEditFixture, ClipboardCopyAndPasteTable) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());

  struct Case {
    const char* before;  // address, or "" for an empty editor
    int cursorOctet;     // the cursor goes to the start of this octet
    const char* clip;
    const char* after;
  } cases[] = {
      {"1.2.3.4", 0, "10.0.0.1", "10.0.0.1"},  // a whole address replaces all
      {"", 1, "12", "0.12.0.0"},
      {"", 0, "1234", "0.0.0.0"},     // too long for an octet
      {"", 0, "300", "0.0.0.0"},      // above 255
      {"", 0, "ab", "0.0.0.0"},       // not a number
      {"", 0, "+1", "0.0.0.0"},       // a sign is not a digit
      {"", 0, " 1", "0.0.0.0"},       // nor is a blank
      {"", 0, "1.2.3.+4", "0.0.0.0"},  // a whole address is checked as strictly
  };
  for (const Case& c : cases) {
    QCtmIPAddressEdit e(&window);
    e.show();
    e.setFocus();
    if (*c.before) e.setText(c.before);
    for (int guard = 0; guard < 16 && e.cursorPosition() < 4 * c.cursorOctet; ++guard)
      QTest::keyClick(&e, Qt::Key_Right);
    QApplication::clipboard()->setText(c.clip);
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.text(), c.after) << c.clip;
  }

  edit->setText("192.168.1.20");
  edit->setFocus();
  doubleClick(edit, cellCentre(1));
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "168");
  // Pasting over the selection replaces it and puts the cursor after the paste.
  QApplication::clipboard()->setText("7");
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "192.7.1.20");
  EXPECT_EQ(edit->cursorPosition(), 5);
  // An empty octet double-clicked: zero-length selection, Copy gives "".
  edit->setText("192.0.1.20");
  QCtmIPAddressEdit e2(&window);
  e2.show();
  e2.setFocus();
  doubleClick(&e2, QPointF(e2.octetRect(2).center()));
  EXPECT_EQ(e2.octetSelection(2), qMakePair(0, 0));
  QApplication::clipboard()->setText("x");
  QTest::keyClick(&e2, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST_F(IpEditFixture, ContextMenuOffersWhatApplies) {
  QApplication::clipboard()->clear();
  EXPECT_TRUE(edit->contextMenuActions().isEmpty());
  // No menu pops up at all then.
  emit edit->customContextMenuRequested(QPoint(5, 5));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  edit->setText("10.20.30.40");
  doubleClick(edit, cellCentre(0));
  QApplication::clipboard()->setText("5");
  QList<QAction*> actions = edit->contextMenuActions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), "Copy");
  EXPECT_EQ(actions[1]->text(), "Paste");

  // The real menu shows both and closes without side effects.
  QStringList shown;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions()) shown << a->text();
      menu->close();
    }
  });
  emit edit->customContextMenuRequested(QPoint(5, 5));
  EXPECT_EQ(shown, (QStringList{"Copy", "Paste"}));

  edit->setReadOnly(true);
  actions = edit->contextMenuActions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text(), "Copy");
}

TEST_F(IpEditFixture, ReadOnlyRefusesEditsButCopies) {
  edit->setText("1.2.3.4");
  edit->setReadOnly(true);
  EXPECT_TRUE(edit->isReadOnly());
  QSignalSpy changed(edit, &QCtmIPAddressEdit::editChanged);
  keys("9");
  key(Qt::Key_Right);
  key(Qt::Key_Backspace);
  key(Qt::Key_Left);
  key(Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "1.2.3.4");
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(IpEditFixture, FocusOutKeepsSelectionOnlyForPopupsAndDeactivation) {
  struct Case {
    Qt::FocusReason reason;
    bool keeps;
  } cases[] = {{Qt::ActiveWindowFocusReason, true},
               {Qt::PopupFocusReason, true},
               {Qt::TabFocusReason, false},
               {Qt::MouseFocusReason, false},
               {Qt::OtherFocusReason, false}};
  edit->setText("10.0.0.1");
  for (const Case& c : cases) {
    doubleClick(edit, cellCentre(0));
    ASSERT_TRUE(edit->hasSelectedText());
    QSignalSpy finished(edit, &QCtmIPAddressEdit::editFinished);
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &in);
    EXPECT_TRUE(edit->isCursorVisible());
    QFocusEvent out(QEvent::FocusOut, c.reason);
    QApplication::sendEvent(edit, &out);
    EXPECT_EQ(edit->hasSelectedText(), c.keeps) << int(c.reason);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(edit->isCursorVisible());
  }
}

TEST_F(IpEditFixture, CursorStaysAfterSetTextShortensAnOctet) {
  keys("192");
  keys("16");
  EXPECT_EQ(edit->cursorPosition(), 6);
  edit->setText("1.1.1.1");
  EXPECT_EQ(edit->cursorPosition(), 6);
  keys("5");  // appends to the shorter text
  EXPECT_EQ(edit->octetText(1), "15");
}

TEST_F(IpEditFixture, PaintsDotsAndDigits) {
  edit->setText("192.168.1.20");
  const QImage img = edit->grab().toImage();
  // Something other than the panel colour appears inside every cell.
  for (int i = 0; i < 4; ++i) {
    const QRect cell = edit->octetRect(i);
    const QColor bg = img.pixelColor(cell.left() + 1, cell.top() + 1);
    bool ink = false;
    for (int x = cell.left(); x <= cell.right() && !ink; ++x)
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        if (img.pixelColor(x, y) != bg) {
          ink = true;
          break;
        }
    EXPECT_TRUE(ink) << i;
  }
}

// A half-typed address is partial, though text() fills its empty octets
// with 0: a save must not take "192.168.1." for 192.168.1.0.
TEST_F(IpEditFixture, OnlyFourTypedOctetsMakeAnAddress) {
  struct Case {
    const char* typed;
    bool partial;
  } cases[] = {{"", false}, {"192.168.1.", true}, {"192.168.1.7", false}, {"10.", true}, {"0.0.0.0", false}};
  for (const Case& c : cases) {
    QCtmIPAddressEdit e(&window);
    edit = &e;
    keys(c.typed);
    EXPECT_EQ(e.isPartial(), c.partial) << c.typed << " read as " << e.text().toStdString();
  }
  QCtmIPAddressEdit set(&window);
  set.setText("192.168.1.7");
  EXPECT_FALSE(set.isPartial());
}
