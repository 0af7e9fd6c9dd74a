// The record calendar's dots, the saved-file browser, the speed texts, the
// month-mark rule and the button states of a window without a device.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTest>

#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/sys_utils.h"
#include "playback/batch_path_dlg.h"
#include "playback/local_video_replay_wnd.h"
#include "playback/my_calendar.h"

namespace {

class DotProbe : public MyCalendar {
 public:
  using MyCalendar::paintCell;
};

// True when the painted cell has the red dot at its place.
bool dotPainted(const DotProbe &cal, const QDate &date) {
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    cal.paintCell(&p, QRect(0, 0, 40, 40), date);
  }
  const QColor c = img.pixelColor(39 - 4, 5);
  return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

TEST(MyCalendarTest, DotsOnlyOnMarkedDaysOfTheKeyMonth) {
  DotProbe cal;
  std::string flags(31, '0');
  flags[0] = flags[1] = flags[30] = '1';
  struct Case {
    const char *month;
    QDate date;
    bool dot;
  } cases[] = {
      {"202403", QDate(2024, 3, 1), true},   {"202403", QDate(2024, 3, 2), true},
      {"202403", QDate(2024, 3, 31), true},  {"202403", QDate(2024, 3, 3), false},
      {"202403", QDate(2024, 4, 1), false},  {"202402", QDate(2024, 2, 1), true},
      {"202402", QDate(2024, 2, 2), true},   {"202402", QDate(2024, 2, 29), false},
      {"202402", QDate(2024, 3, 31), false}, {"", QDate(2024, 3, 1), false},
  };
  for (const Case &c : cases) {
    cal.setRecordMarks(c.month, *c.month ? flags : std::string());
    EXPECT_EQ(dotPainted(cal, c.date), c.dot) << c.month << " " << c.date.toString().toStdString();
  }
  cal.setRecordMarks("202403", "1");
  EXPECT_FALSE(dotPainted(cal, QDate(2024, 3, 2))) << "beyond the string";
}

TEST(MyCalendarTest, CellSizeAppliedToTheView) {
  MyCalendar cal;
  cal.setCellSize(60, 50);
  auto *view = cal.findChild<QTableView *>("qt_calendar_calendarview");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->horizontalHeader()->defaultSectionSize(), 60);
  EXPECT_EQ(view->verticalHeader()->defaultSectionSize(), 50);
}

// In each language the calendar starts its weeks where the language's locale
// starts them (English: Monday, not Sunday), names the days above them, and is as high as six
// weeks of its cells need (the last week and the day names were cut).
TEST(MyCalendarTest, WeeksByTheLocaleAndEveryRowWhole) {
  const QLocale before;
  const QLocale locales[] = {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::English, QLocale::UnitedKingdom),
                             QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::Russian, QLocale::Russia)};
  for (const QLocale& l : locales) {
    SCOPED_TRACE(l.name().toStdString());
    QLocale::setDefault(l);
    MyCalendar cal;
    cal.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal.setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    cal.setCellSize(30, 30);
    cal.setFixedWidth(230);
    cal.setSelectedDate(QDate(2026, 3, 1));  // a Sunday: six weeks in a Monday calendar
    cal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cal));
    EXPECT_EQ(cal.firstDayOfWeek(), l.firstDayOfWeek());
    if (l.language() == QLocale::English) EXPECT_EQ(cal.firstDayOfWeek(), Qt::Monday) << "English weeks start on Monday";
    auto* view = cal.findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* m = view->model();
    // Row 0 names the days; the six weeks follow, each row whole in the view.
    EXPECT_EQ(m->rowCount(), 7);
    EXPECT_FALSE(m->index(0, 0).data().toString().isEmpty()) << "the day names";
    for (int r = 0; r < m->rowCount(); ++r)
      EXPECT_LE(view->visualRect(m->index(r, 0)).bottom(), view->viewport()->height()) << "row " << r;
    if (qEnvironmentVariableIsSet("GRAB_DIR"))
      cal.grab().save(qEnvironmentVariable("GRAB_DIR") + QStringLiteral("/calendar_%1.png").arg(l.name()));
  }
  QLocale::setDefault(before);
}

TEST(BatchPathDlgTest, StepsWithoutWrapAndTitles) {
  BatchPathDlg dlg;
  QList<BatchPathInfo> list;
  for (int v : {3, 0, 2, 1}) {
    BatchPathInfo i;
    i.viewIndex = v;
    i.filePath = QString("/pic/v%1.jpg").arg(v);
    if (v == 1) {
      i.filePath.clear();
      i.errorText = "Failure!";
    }
    list << i;
  }
  dlg.setPathList(0, list);
  // A click before the first entry shows acts on nothing (and never crashes).
  dlg.slotNextDirBtnClicked();
  dlg.slotOpenDirBtnClicked();
  QTest::qWait(80);
  struct Step {
    void (BatchPathDlg::*slot)();
    const char *title;
    bool open;
  } steps[] = {
      {nullptr, "screenshot-1 [1/4]", true},
      {&BatchPathDlg::slotPreDirBtnClicked, "screenshot-1 [1/4]", true},
      {&BatchPathDlg::slotNextDirBtnClicked, "screenshot-2 [2/4]", false},
      {&BatchPathDlg::slotNextDirBtnClicked, "screenshot-3 [3/4]", true},
      {&BatchPathDlg::slotNextDirBtnClicked, "screenshot-4 [4/4]", true},
      {&BatchPathDlg::slotNextDirBtnClicked, "screenshot-4 [4/4]", true},
  };
  for (const Step &s : steps) {
    if (s.slot) (dlg.*s.slot)();
    EXPECT_EQ(dlg.windowTitle().toStdString(), s.title);
    EXPECT_EQ(dlg.openEnabled(), s.open) << s.title;
  }
  EXPECT_EQ(dlg.labelText(), "Save Path:/pic/v3.jpg");
  dlg.close();
  EXPECT_EQ(dlg.count(), 0);
  dlg.slotOpenDirBtnClicked();  // nothing left to open
}

// A failed entry shows the skin's no-image picture: the build draws it and
// places it beside the programs like the other skin pictures, and a program
// started elsewhere (this test's) takes the compiled-in copy. The window
// asked for a file that no build made and showed nothing.
TEST(BatchPathDlgTest, AFailedEntryShowsTheNoImagePicture) {
  const QString installed = QStringLiteral(KALMORA_BIN_DIR "/Skin/Default/MainWinodw/no_image.png");
  EXPECT_FALSE(QImage(installed).isNull()) << installed.toStdString();
  EXPECT_TRUE(QFileInfo::exists(BatchPathDlg::noImagePicture())) << BatchPathDlg::noImagePicture().toStdString();

  BatchPathDlg dlg;
  BatchPathInfo failed;
  failed.errorText = "Failure!";
  dlg.setPathList(0, {failed});
  auto *image = dlg.findChild<QLabel *>("label_image");
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.labelText() == "Failure!"; }, 2000)) << dlg.labelText().toStdString();
  EXPECT_FALSE(image->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_FALSE(dlg.openEnabled());
}

// The viewer leaves its window usable, closes with Esc, and shows the whole
// saved path even where the path has nothing to wrap at but its separators.
TEST(BatchPathDlgTest, ShownBesideItsWindowClosedWithEscapeWholePathReadable) {
  QWidget window;
  window.resize(600, 400);
  window.show();
  auto *dlg = new BatchPathDlg(&window);
  BatchPathInfo info;
  info.viewIndex = 0;
  info.filePath = "/home/user/Kalmora/picture/2026-12-19/Capture_127.0.0.1_47016_CH1_20261219_184512_345.jpg";
  dlg->setPathList(0, {info});
  dlg->resize(300, 240);
  dlg->present();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->windowTitle().endsWith("[1/1]"); }, 2000));
  EXPECT_FALSE(dlg->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing blocks the window behind it";
  EXPECT_EQ(dlg->labelText(), "Save Path:" + info.filePath);
  auto *label = dlg->findChild<QLabel *>("label");
  ASSERT_NE(label, nullptr);
  // What a screen reader reads and a copy takes is the path itself: no
  // invisible character is put between its parts, and "Save Path:" is a
  // label of its own beside it.
  EXPECT_EQ(label->text(), info.filePath);
  auto *caption = dlg->findChild<QLabel *>("label_caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Save Path:");
  EXPECT_TRUE(caption->isVisible());
  EXPECT_LE(caption->geometry().right(), label->geometry().left()) << "the caption stands before the path";
  // Every line of the wrapped path fits the label's width.
  QTextLayout layout(label->text(), label->font());
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(wrap);
  layout.beginLayout();
  int lines = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(label->contentsRect().width());
    EXPECT_LE(line.naturalTextWidth(), label->contentsRect().width() + 1) << "line " << lines;
    ++lines;
  }
  layout.endLayout();
  EXPECT_GT(lines, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return label->height() >= label->heightForWidth(label->width()); }, 2000))
      << "the label is as tall as its lines: " << label->height() << " < " << label->heightForWidth(label->width());
  QTest::keyClick(dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_TRUE(window.isVisible()) << "Esc closes the viewer, not its window";
}

// The path in the results window is copied as a user copies a label's text:
// a triple click, a drag over it, or the keyboard once the label has the
// focus; then Ctrl+C. What is copied is the path alone, which a shell or a
// file dialog takes ("Save Path:" is a label of its own beside it; a triple
// click copied "Save Path:/home/..."). An entry that failed shows its words
// in the same label, copied the same way, without the caption. Esc still
// closes the window from the label.
TEST(BatchPathDlgTest, ThePathIsSelectedAndCopied) {
  QWidget window;
  window.resize(600, 400);
  window.show();
  auto *dlg = new BatchPathDlg(&window);
  BatchPathInfo saved, failed;
  saved.filePath = "/home/user/Kalmora/picture/2026-12-19/Capture_127.0.0.1_47016_CH1_20261219_184512_345.jpg";
  failed.viewIndex = 1;
  failed.errorText = "/home/user/Kalmora/record/CH2_1.mp4 is no longer there: its folder was moved or removed.";
  dlg->setPathList(0, {saved, failed});
  dlg->resize(300, 240);
  dlg->present();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->windowTitle().endsWith("[1/2]"); }, 2000));
  auto *label = dlg->findChild<QLabel *>("label");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
  EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  const QString whole = saved.filePath;
  ASSERT_EQ(label->text(), whole);
  auto *caption = dlg->findChild<QLabel *>("label_caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Save Path:");
  QClipboard *clipboard = QGuiApplication::clipboard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return label->height() >= label->heightForWidth(label->width()); }, 2000))
      << "the label is as tall as its lines";
  // The lines stand in the middle of the label's height.
  const QMargins margins = label->contentsMargins();
  const int linesHeight = label->heightForWidth(label->width()) - margins.top() - margins.bottom();
  const int linesTop = label->contentsRect().top() + std::max(0, (label->contentsRect().height() - linesHeight) / 2);
  const QPoint inFirstLine(label->contentsRect().left() + 2, linesTop + label->fontMetrics().height() / 2);
  const auto send = [&](QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, label->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(label, &e);
  };
  const auto tripleClick = [&] {
    QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, inFirstLine);
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, inFirstLine);
  };
  const auto dragFromThePath = [&] {
    // From the start of the first line to below the last line.
    const QPoint from(label->contentsRect().left(), inFirstLine.y());
    const QPoint to = label->contentsRect().bottomRight() - QPoint(1, 1);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  };
  const auto keys = [&] {
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, inFirstLine);  // the focus, no selection
    ASSERT_TRUE(label->hasFocus());
    QTest::keyClick(label, Qt::Key_End);
    for (int i = 0; i < 4; ++i) QTest::keyClick(label, Qt::Key_Left, Qt::ShiftModifier);
  };
  const auto selectAll = [&] {
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, inFirstLine);
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
  };
  struct Case {
    const char *what;
    std::function<void()> select;
    bool failedEntry;
    QString copied;
  } cases[] = {
      {"a triple click", tripleClick, false, whole},
      {"a drag", dragFromThePath, false, saved.filePath},
      {"Shift+Left from the end", keys, false, ".jpg"},
      {"Ctrl+A", selectAll, false, whole},
      {"a triple click on a failed entry", tripleClick, true, failed.errorText},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failedEntry) {
      dlg->slotNextDirBtnClicked();
      ASSERT_EQ(label->text(), failed.errorText);
      EXPECT_FALSE(caption->isVisible()) << "a failed entry is no saved path";
    }
    clipboard->setText(QStringLiteral("before"));
    c.select();
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().toStdString(), c.copied.toStdString());
  }
  QTest::keyClick(label, Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible()) << "Esc in the label closes the window";
}

// "Open Directory" in the results window shows the file's folder through
// the desktop's xdg-open, not waited for, and tells what could not be shown
// in words: no xdg-open on this system, or one that found no file manager.
// The window said "ShellExecute return: -1", and on a system without
// xdg-open nothing could open a folder. The xdg-open here is a stand-in of
// the test's own on PATH that writes down its arguments.
TEST(BatchPathDlgTest, OpenDirectoryGoesThroughXdgOpenAndSaysWhyNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/picture";
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile picture(folder + "/v1.jpg");
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.close();
  const QString bin = dir.path() + "/bin", asked = dir.path() + "/asked";
  const auto opener = [&](int status) {
    QDir().mkpath(bin);
    QFile f(bin + "/xdg-open");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> '%1'\nexit %2\n").arg(asked).arg(status).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  QStringList told;
  setFailureMessageHandler([&](const QString &m) { told << m; });
  // PATH and the message handler as they were, however the case ends.
  struct Restore {
    QByteArray path = qgetenv("PATH");
    ~Restore() {
      qputenv("PATH", path);
      setFailureMessageHandler(nullptr);
    }
  } restore;
  const struct {
    const char *what;
    int status;  // of the stand-in; -1: none on PATH
    QString said;
  } cases[] = {
      {"xdg-open shows it", 0, ""},
      {"no xdg-open on this system", -1,
       "The folder " + folder +
           " could not be shown: this system has no program to open folders (xdg-open, of the xdg-utils package, and "
           "a file manager)."},
      {"xdg-open finds no file manager", 3,
       "The folder " + folder + " could not be shown: no file manager is set up on this system to open folders."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    QDir(bin).removeRecursively();
    QFile::remove(asked);
    told.clear();
    if (c.status >= 0) opener(c.status);
    qputenv("PATH", bin.toUtf8());
    BatchPathDlg dlg;
    BatchPathInfo info;
    info.filePath = folder + "/v1.jpg";
    dlg.setPathList(0, {info});
    dlg.present();
    auto *open = dlg.findChild<QPushButton *>("openDirBtn");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open->isEnabled() && dlg.windowTitle().endsWith("[1/1]"); }, 2000));
    QTest::mouseClick(open, Qt::LeftButton);
    if (c.status >= 0) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(asked); }, 10000)) << "xdg-open was not started";
      QFile f(asked);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(QString::fromUtf8(f.readAll()), "1:" + folder + "\n") << "the folder alone, as one argument";
    }
    if (QString(c.said).isEmpty()) {
      QTest::qWait(200);  // a late word would come with xdg-open's end
      EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000)) << "nothing was told";
      EXPECT_EQ(told, QStringList{c.said});
    }
    qputenv("PATH", restore.path);
  }
}

TEST(LocalPlayLogic, SpeedTexts) {
  struct Case {
    int speed;
    const char *text;
  } cases[] = {{0, "1X"}, {2, "2X"}, {32, "32X"}, {-4, "1/4X"}};
  for (const Case &c : cases) EXPECT_EQ(localplay::speedText(c.speed).toStdString(), c.text);
}

TEST(LocalPlayLogic, ButtonsOffWithoutADevice) {
  LocalVideoReplayWnd wnd;
  for (const char *n : {"btn_play", "btn_frame_skip", "btn_stop", "btn_prev", "btn_next", "btn_capture",
                        "btn_full_screen", "btn_multiple", "btn_volume"})
    EXPECT_FALSE(wnd.button(n)->isEnabled()) << n;
  EXPECT_TRUE(wnd.button("btn_frame_skip")->isHidden());
  EXPECT_TRUE(wnd.button("btn_prev")->isHidden());
  EXPECT_EQ(wnd.button("btn_multiple")->text(), "1X");
  // Presses without a device change nothing.
  wnd.onBtnPlayClicked(true);
  wnd.onBtnStopClicked();
  wnd.slotMultipleItemClicked("4X", 4);
  EXPECT_EQ(wnd.button("btn_multiple")->text(), "1X");
}

TEST(LocalPlayLogic, VolumeButtonFollowsTheSlider) {
  LocalVideoReplayWnd wnd;
  QPushButton *vol = wnd.button("btn_volume");
  wnd.volumeSlider()->setValue(0);
  EXPECT_TRUE(vol->isChecked());
  wnd.volumeSlider()->setValue(40);
  EXPECT_FALSE(vol->isChecked());
  wnd.onBtnVolumeClicked(true);
  EXPECT_EQ(wnd.volumeSlider()->value(), 0);
  EXPECT_TRUE(vol->isChecked());
  wnd.onBtnVolumeClicked(false);
  EXPECT_EQ(wnd.volumeSlider()->value(), 100);
  EXPECT_FALSE(vol->isChecked());
  wnd.onVolumeEnable(false);
  EXPECT_TRUE(vol->isChecked());
  wnd.onVolumeEnable(true);
}

}  // namespace
