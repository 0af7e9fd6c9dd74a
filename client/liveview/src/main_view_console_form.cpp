/*
 * Builds the control bar of the live view and turns its clicks into work for the page and its
 * video grid. Split, full-screen and preset requests are posted to the page as events; paging,
 * capture, record and floating-window requests leave as signals; display mode, zoom, patrol and
 * stop-all act on the grid directly. Results come back through slots such as onUpdatePageInfo and
 * onOneClickCaptureFinished, which refresh the texts. The split and page popups open and close
 * through an event filter on the whole application, not through click handlers. The mode flags for
 * custom display, zoom and patrol are kept here, and button images and tooltips are switched
 * together with them.
 */
#include "liveview/main_view_console_form.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>

#include <cmath>

#include "app/client_config.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "function/client_types.h"
#include "liveview/grid_layout.h"
#include "liveview/grid_pane.h"
#include "liveview/live_view_device_list.h"
#include "liveview/main_view.h"
#include "liveview/mainview_video_widget.h"
#include "liveview/multiple_list_widget.h"
#include "liveview/patrol_config_dlg.h"
#include "liveview/patrol_scheme_manager.h"
#include "widgets/split_screen_console_widget.h"

namespace {
// Used for the flat page-number button. The disabled colour shows during a patrol, when
// patrolStartBranch disables the widget around it.
const char* const kPageTextStyle =
    "QPushButton{color:#565656;border:none;background:transparent;}"
    "QPushButton:hover{color:#1aa237;}QPushButton:pressed{color:#1aa237;}"
    "QPushButton:disabled{color:#aaaaaa;}";
}  // namespace

// setupUi must run first, because the filters and adjustControlSizes below use the buttons it
// creates. The popups get the page as parent where there is one: a child widget is clipped to its
// parent, and this bar is too low to show them.
MainViewConsoleForm::MainViewConsoleForm(MainView* page, QWidget* parent) : QWidget(parent), m_page(page) {
  setupUi();
  QWidget* popupParent = page ? static_cast<QWidget*>(page) : this;
  m_pageListWidget = new MultipleListWidget(popupParent, d3d());
  connect(m_pageListWidget, &MultipleListWidget::signalMultipleItemClicked, this,
          &MainViewConsoleForm::slotPageClicked, Qt::UniqueConnection);
  m_pageListWidget->hide();
  m_splitWidget = new SplitScreenConsoleWidget(popupParent);
  // Qt::Tool makes the popup a top-level window, so its move() takes screen coordinates.
  // placeSplitPopup tests the same condition when it maps the position; the two must stay in
  // agreement.
  if (d3d()) m_splitWidget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  connect(m_splitWidget, &SplitScreenConsoleWidget::signalSwitchSplitScreen, this,
          &MainViewConsoleForm::slotSwitchSplitScreen, Qt::UniqueConnection);
  m_splitWidget->hide();
  m_patrolConfigDlg = new PatrolConfigDlg(nullptr);
  m_patrolConfigDlg->hide();
  // The name sent with the signal is ignored; updatePatrolToolTips asks the manager for the
  // enabled scheme again.
  connect(PatrolSchemeManager::getInstance(), &PatrolSchemeManager::updateEnableScheme, this,
          [this](QString) { updatePatrolToolTips(); });
  // A filter on the application sees mouse presses for other widgets too, which is how a click
  // elsewhere closes an open popup. A press on one of the two buttons filtered below therefore
  // reaches eventFilter more than once, so that method must give the same result when repeated.
  qApp->installEventFilter(this);
  m_btnPageInfo->installEventFilter(this);
  m_btnMore->installEventFilter(this);
  adjustControlSizes();
}

// The popups may be children of the page and the dialog has no parent, so Qt would not delete them
// together with this bar.
MainViewConsoleForm::~MainViewConsoleForm() {
  qApp->removeEventFilter(this);
  delete m_pageListWidget;
  delete m_splitWidget;
  if (m_patrolConfigDlg) {
    m_patrolConfigDlg->hide();
    delete m_patrolConfigDlg;
  }
}

// Null when the bar was built without a page, so callers test the result before using it.
MainviewVideoWidget* MainViewConsoleForm::grid() const { return m_page ? m_page->m_videoWidget : nullptr; }
bool MainViewConsoleForm::d3d() const { return direct3DViews(); }

// The 32 x 32 size is only the base; adjustControlSizes scales it. NoFocus keeps a click on the
// bar from taking the keyboard focus.
QPushButton* MainViewConsoleForm::newButton(const char* name, const QString& tip) {
  auto* b = new QPushButton(this);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(tip);
  b->setFixedSize(32, 32);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The leading line break puts the scheme on its own tooltip line. The name is read at the time of
// the call, so tooltips have to be rebuilt when another scheme is enabled.
QString MainViewConsoleForm::schemeSuffix() {
  return tr("\nCurrent scheme:") + PatrolSchemeManager::getInstance()->getEnabledSchemeName();
}

void MainViewConsoleForm::setupUi() {
  setObjectName(QStringLiteral("MainViewConsoleForm"));
  resize(1842, 48);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(236, 236, 236));
  setPalette(pal);
  // A child widget does not paint its palette background by default; without this the grey set
  // above would not show.
  setAutoFillBackground(true);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(9, 3, -1, -1);
  auto* row = new QHBoxLayout();
  row->setContentsMargins(-1, -1, 0, -1);
  grid->addLayout(row, 1, 0, 1, 3);

  const QString suffix = schemeSuffix();
  auto* left = new QHBoxLayout();
  m_btnFull = newButton("m_btnFull", tr("Full screen"));
  setButtonStyleSheet(m_btnFull, SKIN_MAINWINDOW, "mvc_full.png", "mvc_fullA.png", "mvc_fullA.png", "", "");
  m_btnDisplayMode = newButton("m_btnDisplayMode", tr("Custom display"));
  setButtonStyleSheet(m_btnDisplayMode, SKIN_MAINWINDOW, "mvc_custom.png", "mvc_customA.png", "mvc_customA.png", "", "");
  m_btnStop = newButton("m_btnStop", tr("Stop All"));
  setButtonStyleSheet(m_btnStop, SKIN_MAINWINDOW, "mvc_stop.png", "mvc_stopA.png", "mvc_stopA.png", "", "");
  m_btnPatrolConfig = newButton("m_btnPatrolConfig", tr("Configure the patrol scheme") + suffix);
  setButtonStyleSheet(m_btnPatrolConfig, SKIN_MAINWINDOW, "mvc_patrolConfig.png", "mvc_patrolConfigA.png",
                      "mvc_patrolConfigA.png", "", "mvc_patrolConfigD.png");
  m_btnPatrol = newButton("m_btnPatrol", tr("Start Patrol") + suffix);
  setButtonStyleSheet(m_btnPatrol, SKIN_MAINWINDOW, "mvc_patrol.png", "mvc_patrolA.png", "mvc_patrolA.png", "", "");
  m_btnZoom = newButton("m_btnZoom", tr("Start Elect Zoom"));
  setButtonStyleSheet(m_btnZoom, SKIN_MAINWINDOW, "mvc_zoom.png", "mvc_zoomA.png", "mvc_zoomA.png", "", "");
  m_btnCapture = newButton("m_btnCapture", tr("One-click Capture"));
  setButtonStyleSheet(m_btnCapture, SKIN_MAINWINDOW, "mvc_Capture_normal.png", "mvc_Capture_hover.png",
                      "mvc_Capture_hover.png", "", "");
  m_btnRecord = newButton("m_btnRecord", tr("One click start recording"));
  // Being checkable, the button flips its state before clicked(bool) is delivered.
  // on_m_btnRecord_clicked therefore has to set the state back whenever it refuses a click.
  m_btnRecord->setCheckable(true);
  m_btnRecord->setChecked(false);
  setButtonStyleSheet(m_btnRecord, SKIN_MAINWINDOW, "mvc_record.png", "mvc_recordA.png", "mvc_recordA.png",
                      "mvc_recordC.png", "");
  // One label serves three texts: the running patrol, the result of a capture and the notice about
  // repaired schemes. The timers that end the last two return it to the patrol text.
  m_labPatrol = new QLabel(tr("Patroling..."), this);
  m_labPatrol->setObjectName(QStringLiteral("m_labPatrol"));
  QPalette lp = m_labPatrol->palette();
  lp.setColor(QPalette::WindowText, QColor(28, 169, 54));
  m_labPatrol->setPalette(lp);
  QFont lf(QStringLiteral("Timers"), 10);
  lf.setBold(true);
  lf.setWeight(75);
  m_labPatrol->setFont(lf);
  m_labPatrol->hide();
  lb_Preset = new QLabel(QString::fromUtf8("预置点："), this);
  m_CmbPreset = new QComboBox(this);
  m_CmbPreset->setObjectName(QStringLiteral("m_CmbPreset"));
  m_CmbPreset->setFixedSize(64, 32);
  for (int i = 1; i <= 255; ++i) m_CmbPreset->addItem(QString::number(i));
  m_CmbPreset->setCurrentIndex(0);
  m_BtnCall = new QPushButton(tr("call"), this);
  m_BtnCall->setObjectName(QStringLiteral("m_BtnCall"));
  m_BtnCall->setFixedSize(64, 32);

  left->addWidget(m_btnFull);
  left->addWidget(m_btnDisplayMode);
  left->addWidget(m_btnStop);
  left->addSpacerItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  left->addWidget(m_btnPatrolConfig);
  left->addWidget(m_btnPatrol);
  auto* l6 = new QHBoxLayout();
  l6->setContentsMargins(8, -1, -1, -1);
  left->addLayout(l6);
  left->addWidget(m_btnZoom);
  left->addWidget(m_btnCapture);
  left->addWidget(m_btnRecord);
  left->addWidget(m_labPatrol);
  left->addSpacerItem(new QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  left->addWidget(lb_Preset);
  left->addSpacerItem(new QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  left->addWidget(m_CmbPreset);
  left->addSpacerItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  left->addWidget(m_BtnCall);
  left->addStretch();
  // The preset call is a factory tool, decided once.
  int runMode = 0;
  // A failed read leaves the preset controls hidden. Only the low four bits count: 0x10 hides
  // them, 0x13 shows them because 0x13 & 0xF is 3.
  const bool factory = getConfigItem(14, &runMode) == 0 && (runMode & 0xF);
  lb_Preset->setVisible(factory);
  m_CmbPreset->setVisible(factory);
  m_BtnCall->setVisible(factory);

  m_widgetPageBackground = new QWidget(this);
  m_widgetPageBackground->setObjectName(QStringLiteral("m_widgetPageBackground"));
  const QString folder = skinFolderPrefix(SKIN_MAINWINDOW);
  // The #m_widgetPageBackground selector limits the image to this widget; a plain QWidget rule
  // would also reach the three buttons inside it.
  m_widgetPageBackground->setStyleSheet(
      QStringLiteral("QWidget#m_widgetPageBackground{border-image: url(%1);border: none;}"
                     "QWidget#m_widgetPageBackground:disabled{border-image: url(%2);border: none;}")
          .arg(folder + "page_background.png", folder + "page_background_D.png"));
  auto* pageRow = new QHBoxLayout(m_widgetPageBackground);
  pageRow->setContentsMargins(0, 0, 0, 0);
  pageRow->setSpacing(0);
  m_btnPreviousPage = new QPushButton(m_widgetPageBackground);
  m_btnPreviousPage->setObjectName(QStringLiteral("m_btnPreviousPage"));
  m_btnPreviousPage->setFixedSize(32, 28);
  setButtonStyleSheet(m_btnPreviousPage, SKIN_MAINWINDOW, "page_previous_normal.png", "page_previous_A.png",
                      "page_previous_A.png", "", "page_previous_D.png");
  // This text only stands until onUpdatePageInfo writes the real page numbers. The button has no
  // clicked connection, as its popup is opened in eventFilter.
  m_btnPageInfo = new QPushButton(QStringLiteral("55/64"), m_widgetPageBackground);
  m_btnPageInfo->setObjectName(QStringLiteral("m_btnPageInfo"));
  m_btnPageInfo->setFlat(true);
  QFont pf = m_btnPageInfo->font();
  pf.setBold(true);
  m_btnPageInfo->setFont(pf);
  m_btnPageInfo->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  m_btnPageInfo->setStyleSheet(QLatin1String(kPageTextStyle));
  m_btnPageInfo->setFocusPolicy(Qt::NoFocus);
  m_btnNextPage = new QPushButton(m_widgetPageBackground);
  m_btnNextPage->setObjectName(QStringLiteral("m_btnNextPage"));
  m_btnNextPage->setFixedSize(32, 28);
  setButtonStyleSheet(m_btnNextPage, SKIN_MAINWINDOW, "page_next_normal.png", "page_next_A.png", "page_next_A.png",
                      "", "page_next_D.png");
  pageRow->addWidget(m_btnPreviousPage);
  pageRow->addWidget(m_btnPageInfo);
  pageRow->addWidget(m_btnNextPage);
  auto* middle = new QHBoxLayout();
  middle->addStretch();
  middle->addWidget(m_widgetPageBackground);
  middle->addStretch();

  auto* right = new QHBoxLayout();
  right->addStretch();
  m_btnFloatingWindow = newButton("m_btnFloatingWindow", tr("Floating Window"));
  setButtonStyleSheet(m_btnFloatingWindow, SKIN_MAINWINDOW, "mvc_FloatingWindow.png", "mvc_FloatingWindoA.png",
                      "mvc_FloatingWindoA.png", "", "");
  right->addWidget(m_btnFloatingWindow);
  // Each entry holds the address of the member pointer, so the loop can store the new button
  // straight into m_btn1, m_btn4, m_btn9 or m_btn16.
  struct Split { QPushButton** button; const char* name; int n; };
  const Split splits[] = {{&m_btn1, "m_btn1", 1}, {&m_btn4, "m_btn4", 4}, {&m_btn9, "m_btn9", 9},
                          {&m_btn16, "m_btn16", 16}};
  for (const Split& s : splits) {
    *s.button = newButton(s.name, QString());
    // The pane count picks the image: n = 4 gives mvc_4.png and, for the other states, mvc_4A.png.
    setButtonStyleSheet(*s.button, SKIN_MAINWINDOW, QStringLiteral("mvc_%1.png").arg(s.n),
                        QStringLiteral("mvc_%1A.png").arg(s.n), QStringLiteral("mvc_%1A.png").arg(s.n), "", "");
    // Copied so that the lambda holds its own value. The splits array is gone once setupUi
    // returns, so a captured reference to s would dangle.
    const int n = s.n;
    connect(*s.button, &QPushButton::clicked, this, [this, n] { postToPage(EVENT_SPLIT_SCREEN, n); });
    right->addWidget(*s.button);
  }
  m_btn1->setToolTip(tr("1 Screen"));
  m_btn4->setToolTip(tr("4 Screen"));
  m_btn9->setToolTip(tr("9 Screen"));
  m_btn16->setToolTip(tr("16 Screen"));
  // Like the page number, this button is served by eventFilter and has no clicked connection.
  m_btnMore = newButton("m_btnMore", tr("More"));
  setButtonStyleSheet(m_btnMore, SKIN_MAINWINDOW, "mvc_more.png", "mvc_moreA.png", "mvc_moreA.png", "", "");
  right->addWidget(m_btnMore);

  // Equal stretch factors on the left and right keep the paging block about the middle of the bar
  // even though the two sides hold different numbers of buttons.
  row->addLayout(left, 7);
  row->addLayout(middle, 2);
  row->addLayout(right, 7);

  // The handler names follow Qt's automatic connection pattern, but the connections are made by
  // hand here. Adding connectSlotsByName could run a handler twice per click, and the toggling
  // ones would then undo themselves.
  connect(m_btnFull, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnFull_clicked);
  connect(m_btnDisplayMode, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnDisplayMode_clicked);
  connect(m_btnStop, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnStop_clicked);
  connect(m_btnPatrolConfig, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnPatrolConfig_clicked);
  connect(m_btnPatrol, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnPatrol_clicked);
  connect(m_btnZoom, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnZoom_clicked);
  connect(m_btnCapture, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnCapture_clicked);
  connect(m_btnRecord, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnRecord_clicked);
  connect(m_BtnCall, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_BtnCall_clicked);
  connect(m_btnFloatingWindow, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnFloatingWindow_clicked);
  connect(m_btnPreviousPage, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnPreviousPage_clicked);
  connect(m_btnNextPage, &QPushButton::clicked, this, &MainViewConsoleForm::on_m_btnNextPage_clicked);
}

void MainViewConsoleForm::postToPage(int type, qint64 param1) {
  // postEvent takes ownership of the event, so it must come from new and must not be deleted here.
  // The page handles it later, from the event loop, not before this call returns.
  if (m_page) QCoreApplication::postEvent(m_page, new KalmoraEvent(type, param1, 0));
}

// ---- rules ---------------------------------------------------------------------------

int MainViewConsoleForm::pageCountFor(int panesPerPage) {
  // Also keeps the division below from dividing by zero.
  if (panesPerPage <= 0) return 0;
  // Rounds up, so a partly filled last page counts. With 64 panes in all and 9 per page, (64 + 8)
  // / 9 = 8 pages, where plain division would give 7.
  return (MainviewVideoWidget::kPaneCount + panesPerPage - 1) / panesPerPage;
}

// The limit is inclusive: a width of 2560 gives 1.5, 2559 gives 1.0.
double MainViewConsoleForm::sizeScale(int screenWidth) { return screenWidth >= 2560 ? 1.5 : 1.0; }

// p is the bottom right corner of the grid and the result is the popup's top left, which leaves a
// gap of 5 on both sides. Corner (1600, 900) with a 300 x 200 popup gives (1295, 695).
QPoint MainViewConsoleForm::splitPopupPos(QPoint p, QSize popup) {
  return QPoint(p.x() - popup.width() - 5, p.y() - popup.height() - 5);
}

// Only y is moved, since placePagePopup has already centred x. Point (700, 900) with a height of
// 120 gives (700, 775).
QPoint MainViewConsoleForm::pagePopupPos(QPoint p, int popupHeight) { return QPoint(p.x(), p.y() - popupHeight - 5); }

QRect MainViewConsoleForm::schemeDialogGeometry(const QRect& screen, const QRect& available) {
  // Size and place come from the same screen (a cursor on no screen gives
  // the primary one for both), so the dialog never has a 0 x 0 size.
  QSize size = screen.width() >= 2560 ? QSize(1500, 870) : QSize(screen.width() / 2, screen.height() / 2);
  if (size.width() <= 0 || size.height() <= 0) size = QSize(960, 540);
  // The size follows the whole screen but the centring uses the available area, which leaves out
  // task bars. A 1920 x 1080 screen with 1920 x 1040 available at (0, 0) gives a 960 x 540 dialog
  // at (480, 250).
  const QPoint topLeft(available.x() + (available.width() - size.width()) / 2,
                       available.y() + (available.height() - size.height()) / 2);
  return QRect(topLeft, size);
}

void MainViewConsoleForm::adjustControlSizes() {
  m_btnZoom->setVisible(d3d());
  const double s = sizeScale(getMainWindowScreenWidth());
  // The cast drops fractions, but the even base sizes used here stay exact at 1.5: 28 becomes 42
  // and 44 becomes 66.
  const auto sc = [s](int v) { return static_cast<int>(v * s); };
  m_btnPreviousPage->setFixedSize(sc(32), sc(28));
  m_btnNextPage->setFixedSize(sc(32), sc(28));
  m_btnPageInfo->setFixedHeight(sc(28));
  m_btnPageInfo->setFixedWidth(sc(44));
  m_BtnCall->setFixedSize(sc(64), sc(32));
  m_CmbPreset->setFixedSize(sc(64), sc(32));
  // A button added through newButton has to be listed here as well, or it stays at 32 x 32 on wide
  // screens.
  for (QPushButton* b : {m_btnFull, m_btnDisplayMode, m_btnStop, m_btnPatrolConfig, m_btnPatrol, m_btnZoom,
                         m_btnCapture, m_btnRecord, m_btnFloatingWindow, m_btn1, m_btn4, m_btn9, m_btn16, m_btnMore})
    b->setFixedSize(sc(32), sc(32));
}

void MainViewConsoleForm::setFloatingWindowButtonVisible(int screenNumber) {
  // A split of 9 still offers the floating window, a split of 16 hides the button.
  m_btnFloatingWindow->setVisible(screenNumber <= 9);
}

// ---- split, full screen, display mode, call --------------------------------------------

void MainViewConsoleForm::slotSwitchSplitScreen(int screenNumber) {
  m_splitWidget->hide();
  // Splits 2 and 3 are shown in custom display. The handler called here is a toggle, so without
  // the m_customDisplay test it would switch that mode off when it is already on. It acts at once,
  // before the page handles the split event posted below.
  if ((screenNumber == 2 || screenNumber == 3) && !m_customDisplay) on_m_btnDisplayMode_clicked();
  postToPage(EVENT_SPLIT_SCREEN, screenNumber);
}

void MainViewConsoleForm::on_m_btnFull_clicked() { postToPage(EVENT_FULL_SCREEN, 1); }

void MainViewConsoleForm::on_m_btnDisplayMode_clicked() {
  m_customDisplay = !m_customDisplay;
  if (MainviewVideoWidget* g = grid()) g->setDisplayMode(m_customDisplay);
  if (m_customDisplay) {
    setButtonStyleSheet(m_btnDisplayMode, SKIN_MAINWINDOW, "mvc_fill.png", "mvc_fillA.png", "mvc_fillA.png", "", "");
    // Image and tooltip name the mode the next click brings, not the one now in use.
    m_btnDisplayMode->setToolTip(tr("Paved display"));
  } else {
    setButtonStyleSheet(m_btnDisplayMode, SKIN_MAINWINDOW, "mvc_custom.png", "mvc_customA.png", "mvc_customA.png",
                        "", "");
    m_btnDisplayMode->setToolTip(tr("Custom display"));
  }
}

// The number is taken from the text, not the index, as the list starts at 1: index 0 is preset 1.
void MainViewConsoleForm::on_m_BtnCall_clicked() { postToPage(EVENT_CALL_PRESET, m_CmbPreset->currentText().toInt()); }

void MainViewConsoleForm::on_m_btnFloatingWindow_clicked() { emit sigFloatingWindow(); }

// ---- paging ---------------------------------------------------------------------------

void MainViewConsoleForm::on_m_btnPreviousPage_clicked() { emit sigPreviousPage(); }
void MainViewConsoleForm::on_m_btnNextPage_clicked() { emit sigNextPage(); }

void MainViewConsoleForm::onUpdatePageInfo(int currentPage, int pageCount) {
  // currentPage is printed as passed, with no offset added: 2 and 8 show as 2/8.
  m_btnPageInfo->setText(QStringLiteral("%1/%2").arg(currentPage).arg(pageCount));
  m_pageListWidget->setPageCount(pageCount, m_widgetPageBackground->width());
}

void MainViewConsoleForm::slotPageClicked(QString, int value) {
  m_pageListWidget->hide();
  emit sigSkipPage(value);
}

void MainViewConsoleForm::showPopup(QWidget* popup, QPoint pos) {
  popup->move(pos);
  popup->show();
  popup->raise();
  // Shown once more a moment later, so it stays above the panes.
  QTimer::singleShot(5, Qt::PreciseTimer, popup, [popup] {
    // A click may have closed the popup in the meantime, and it must not come back then. The popup
    // is also the timer's context object, so the call is dropped if it is deleted first.
    if (!popup->isVisible()) return;
    popup->hide();
    popup->show();
    popup->raise();
  });
}

void MainViewConsoleForm::placeSplitPopup() {
  MainviewVideoWidget* g = grid();
  if (!g) return;
  const QPoint corner(g->width(), g->height());
  // With Direct3D views the popup is a window and needs screen coordinates, otherwise it is a
  // child and needs those of its parent. mapTo requires that parent to be an ancestor of the grid.
  const QPoint p = d3d() ? g->mapToGlobal(corner) : g->mapTo(m_splitWidget->parentWidget(), corner);
  showPopup(m_splitWidget,
            splitPopupPos(p, QSize(m_splitWidget->getPopupWidth(), m_splitWidget->getPopupHeight())));
}

void MainViewConsoleForm::placePagePopup() {
  MainviewVideoWidget* g = grid();
  if (!g) return;
  // Centres the popup over the bottom edge of the grid: a grid 1600 wide and a popup 400 wide give
  // x = 600.
  const QPoint ref((g->width() - m_pageListWidget->popupWidth()) / 2, g->height());
  const QPoint p = d3d() ? g->mapToGlobal(ref) : g->mapTo(m_pageListWidget->parentWidget(), ref);
  showPopup(m_pageListWidget, pagePopupPos(p, m_pageListWidget->popupHeight()));
}

// Returns false on every path, so a press that opens or closes a popup still reaches the widget
// under it. Opening one popup hides the other.
bool MainViewConsoleForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
  const auto inside = [global](QWidget* w) {
    // Widened by one pixel to the right and below: a widget at x = 100 with width 32 accepts 100
    // to 132.
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(0, 0, 1, 1).contains(global);
  };
  if (watched == m_btnMore) {
    m_pageListWidget->hide();
    // A repeated call for the same press finds the popup open and does nothing. The branch below
    // spares presses on this button because the application filter also sees them on the window,
    // where watched is not the button; the popup would otherwise close and reopen.
    if (m_splitWidget->isHidden()) placeSplitPopup();
  } else if (m_splitWidget->isVisible() && !inside(m_splitWidget) && !inside(m_btnMore)) {
    m_splitWidget->hide();
  }
  // An event filter still receives presses on a disabled widget, so the check is needed to keep
  // the page list shut during a patrol.
  if (watched == m_btnPageInfo && m_btnPageInfo->isEnabled()) {
    m_splitWidget->hide();
    if (m_pageListWidget->isHidden()) placePagePopup();
  } else if (m_pageListWidget->isVisible() && !inside(m_pageListWidget) && !inside(m_btnPageInfo)) {
    m_pageListWidget->hide();
  }
  return false;
}

// ---- one-click recording and capture ---------------------------------------------------

int MainViewConsoleForm::recordablePaneCount() const {
  MainviewVideoWidget* g = grid();
  if (!g) return 0;
  // The panes a start records: rendering panes of the page shown.
  int n = 0;
  for (int i = 0; i < MainviewVideoWidget::kPaneCount; ++i) {
    GridPane* p = g->existingPane(i);
    // isHidden() tells whether the pane itself was hidden, so a pane still counts while only a
    // window above it is out of sight.
    if (p && !p->widget()->isHidden() && p->isRenderingFrames()) ++n;
  }
  return n;
}

// checked is the state after the click: true asks for a start, false for a stop. setChecked does
// not emit clicked, so putting the button back does not enter this method again.
void MainViewConsoleForm::on_m_btnRecord_clicked(bool checked) {
  MainviewVideoWidget* g = grid();
  if (checked && recordablePaneCount() == 0) {
    m_btnRecord->setChecked(false);
    m_btnRecord->setToolTip(tr("One click start recording"));
    // Panes asked to play whose picture has not come yet are told, not
    // left out unsaid.
    if (g) g->tellLeftOutOfRecording();
    return;
  }
  // A stop is refused until the timer set at the start has run for m_recordGuardMs. The seconds in
  // the message are fixed text, so the two have to be changed together.
  if (!checked && !m_recordStopAllowed) {
    m_btnRecord->setChecked(true);
    QMessageBox::information(this, tr("Error"), tr("The recording time is too short. Please stop after 10 seconds"),
                             QMessageBox::Ok);
    return;
  }
  // The record counts read below are meaningful only if the receiver has acted before emit
  // returns, which calls for a direct connection and not a queued one.
  emit sigOneClickRecord(checked);
  ModuleSignalCtrl* signals_ = ModuleSignalCtrl::getInstance();
  if (checked && g && g->getManualRecordCount() == 0) {
    // No pane could start (its folder cannot be made, the layer refused):
    // the button does not show a recording nothing writes.
    m_btnRecord->setChecked(false);
    m_btnRecord->setToolTip(tr("One click start recording"));
    return;
  }
  if (checked) {
    m_btnRecord->setToolTip(tr("One click stop recording"));
    m_recordStopAllowed = false;
    QTimer::singleShot(m_recordGuardMs, Qt::PreciseTimer, this, [this] { m_recordStopAllowed = true; });
    // Listening begins only after a start that succeeded. From then on, recordings that end
    // without a click on this button can still reset it.
    if (!m_listeningForRecordEnd) {
      connect(signals_, &ModuleSignalCtrl::signalStopManualRecord, this,
              &MainViewConsoleForm::onCheckManualRecordVideoCount, Qt::UniqueConnection);
      m_listeningForRecordEnd = true;
    }
    return;
  }
  // A pane may refuse its stop (its own recording is too young): the button
  // stays checked and listening until no pane records.
  if (g && g->getManualRecordCount() > 0) {
    // Takes back the flip made by the click. The connection from the start is kept, so the end of
    // the last recording still resets the button.
    m_btnRecord->setChecked(true);
    m_btnRecord->setToolTip(tr("One click stop recording"));
    return;
  }
  m_btnRecord->setToolTip(tr("One click start recording"));
  disconnect(signals_, &ModuleSignalCtrl::signalStopManualRecord, this,
             &MainViewConsoleForm::onCheckManualRecordVideoCount);
  m_listeningForRecordEnd = false;
}

void MainViewConsoleForm::onCheckManualRecordVideoCount() {
  MainviewVideoWidget* g = grid();
  // Runs for each stop signal but acts on the last one. With three panes recording, the calls that
  // find 2 and 1 left return here, and the one that finds 0 resets the button.
  if (g && g->getManualRecordCount() != 0) return;
  disconnect(ModuleSignalCtrl::getInstance(), &ModuleSignalCtrl::signalStopManualRecord, this,
             &MainViewConsoleForm::onCheckManualRecordVideoCount);
  m_listeningForRecordEnd = false;
  m_btnRecord->setChecked(false);
  m_btnRecord->setToolTip(tr("One click start recording"));
}

void MainViewConsoleForm::on_m_btnCapture_clicked() {
  // The message waits for the results (onOneClickCaptureFinished): nothing
  // is called taken before its file is written.
  emit sigOneClickCapture();
}

// Both counts are needed to choose the text: 3 taken and 1 failed reads 3 of 4, while 0 and 0
// means that nothing was playing.
void MainViewConsoleForm::onOneClickCaptureFinished(int taken, int failed) {
  QString text;
  if (taken > 0 && failed == 0)
    text = tr("The snap has been executed");
  else if (taken > 0)
    text = tr("%1 of %2 snapshots were taken; the others could not be written").arg(taken).arg(taken + failed);
  else if (failed > 0)
    text = tr("No snapshot was taken: the pictures could not be written");
  else
    text = tr("No snapshot was taken: no window is playing");
  m_labPatrol->setText(text);
  m_labPatrol->setVisible(true);
  const int serial = ++m_captureSerial;
  // A second result replaces the text but keeps the timer already running. If the time were 3000
  // ms, a capture 2000 ms after the first would show its message for 1000 ms.
  if (serial > 1 && m_labPatrol->property("captureTimerArmed").toBool()) return;  // not extended
  m_labPatrol->setProperty("captureTimerArmed", true);
  QTimer::singleShot(m_captureMessageMs, Qt::PreciseTimer, this, [this] {
    m_labPatrol->setProperty("captureTimerArmed", false);
    m_labPatrol->setText(tr("Patroling..."));
    // m_patrolling is read when the timer fires, so the label stays only if a patrol is running at
    // that moment.
    m_labPatrol->setVisible(m_patrolling);
  });
}

// ---- stop all, zoom ---------------------------------------------------------------------

void MainViewConsoleForm::on_m_btnStop_clicked() {
  // The patrol ends first, so that it is not still running while the previews are being closed.
  stopPatrol();
  MainviewVideoWidget* g = grid();
  if (!g) return;
  // Read before stopAllPreview, as it has to tell what was playing at the click. If nothing was,
  // the stored play status and the device list flags are left alone.
  const int n = g->getRealPlayCount();
  g->stopAllPreview(QString(), 1);
  if (n != 0) {
    MainviewVideoWidget::clearRecentlyPlayStatus(1, 3, QString());
    if (m_page && m_page->m_deviceList) m_page->m_deviceList->clearGroupPreviewFlags();
  }
}

namespace {
// One hook is shared by all forms. As a local static it is built on first use, so it can be set
// early without depending on the order of static initialisation.
MainViewConsoleForm::PlaybackZoomHook& playbackZoomHook() {
  static MainViewConsoleForm::PlaybackZoomHook hook;
  return hook;
}
}  // namespace

void MainViewConsoleForm::setPlaybackZoomHook(PlaybackZoomHook hook) { playbackZoomHook() = std::move(hook); }

void MainViewConsoleForm::on_m_btnZoom_clicked() {
  // The flag flips even without a grid, and the hook at the end is still told the new state.
  m_zooming = !m_zooming;
  MainviewVideoWidget* g = grid();
  if (m_zooming) {
    setButtonStyleSheet(m_btnZoom, SKIN_MAINWINDOW, "mvc_zoomA.png", "mvc_zoomA.png", "mvc_zoomA.png", "", "");
    m_btnZoom->setToolTip(tr("Stop Elect Zoom"));
    if (g) g->startElectZoom();
  } else {
    setButtonStyleSheet(m_btnZoom, SKIN_MAINWINDOW, "mvc_zoom.png", "mvc_zoomA.png", "mvc_zoomA.png", "", "");
    m_btnZoom->setToolTip(tr("Start Elect Zoom"));
    if (g) g->stopElectZoom();
  }
  if (playbackZoomHook()) playbackZoomHook()(m_zooming);
}

// ---- patrol ---------------------------------------------------------------------------

void MainViewConsoleForm::updatePatrolToolTips() {
  const QString suffix = schemeSuffix();
  m_btnPatrol->setToolTip((m_patrolling ? tr("Stop Patrol") : tr("Start Patrol")) + suffix);
  m_btnPatrolConfig->setToolTip(tr("Configure the patrol scheme") + suffix);
}

// Sets the stopped state without testing m_patrolling, so it may be called when no patrol runs.
// What patrolStartBranch disables has to be enabled again here.
void MainViewConsoleForm::patrolStopBranch() {
  m_patrolling = false;
  m_labPatrol->hide();
  setButtonStyleSheet(m_btnPatrol, SKIN_MAINWINDOW, "mvc_patrol.png", "mvc_patrolA.png", "mvc_patrolA.png", "", "");
  if (MainviewVideoWidget* g = grid()) g->stopPatrol();
  m_btnPatrol->setToolTip(tr("Start Patrol") + schemeSuffix());
  m_widgetPageBackground->setEnabled(true);
  m_btnPatrolConfig->setEnabled(true);
}

void MainViewConsoleForm::patrolStartBranch() {
  m_patrolling = true;
  m_labPatrol->setText(tr("Patroling..."));
  m_labPatrol->show();
  // Disabling the parent also disables the previous, next and page-number buttons, so the page
  // cannot be changed by hand while the patrol changes it.
  m_widgetPageBackground->setEnabled(false);
  m_btnPatrolConfig->setEnabled(false);
  setButtonStyleSheet(m_btnPatrol, SKIN_MAINWINDOW, "mvc_patrolA.png", "mvc_patrolA.png", "mvc_patrolA.png", "", "");
  PatrolSchemeManager* store = PatrolSchemeManager::getInstance();
  // The vector holds pointers, not copies of the device records, so the records must stay alive
  // for as long as the grid uses them.
  const QVector<ORV_DEV_INFO*> devices = m_page ? m_page->patrolDevices().toVector() : QVector<ORV_DEV_INFO*>();
  if (MainviewVideoWidget* g = grid()) g->startPatrol(devices, store->getEnabledSchemeSplitScreen());
  m_btnPatrol->setToolTip(tr("Stop Patrol") + schemeSuffix());
  // A patrol of repaired schemes says once what was repaired.
  if (store->takeDamageNotice()) {
    // Replaces the patrol text for three times the capture message time. The timer then puts the
    // text back, and shows the label only if the patrol is still running.
    m_labPatrol->setText(PatrolSchemeManager::damageText());
    QTimer::singleShot(m_captureMessageMs * 3, Qt::PreciseTimer, this, [this] {
      m_labPatrol->setText(tr("Patroling..."));
      m_labPatrol->setVisible(m_patrolling);
    });
  }
}

void MainViewConsoleForm::on_m_btnPatrol_clicked() {
  if (m_patrolling) patrolStopBranch();
  else patrolStartBranch();
}

void MainViewConsoleForm::startPatrol() {
  MainviewVideoWidget* g = grid();
  // Returns only when the form and the grid agree. If the flag is set but the grid has stopped,
  // the start runs again and brings the two back in step.
  if (m_patrolling && g && g->isPatrolling()) return;
  patrolStartBranch();
}

void MainViewConsoleForm::stopPatrol() {
  // Also when only one side still thinks it patrols.
  patrolStopBranch();
}

void MainViewConsoleForm::on_m_btnPatrolConfig_clicked() {
  const QPoint cursor = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(cursor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen || !m_patrolConfigDlg) return;
  const QRect g = schemeDialogGeometry(screen->geometry(), screen->availableGeometry());
  m_patrolConfigDlg->resize(g.size());
  m_patrolConfigDlg->move(g.topLeft());
  // Done before exec, which blocks here in its own event loop until the dialog is closed, so that
  // the dialog opens on the current scheme.
  m_patrolConfigDlg->reloadCurrentScheme();
  m_patrolConfigDlg->exec();
}
