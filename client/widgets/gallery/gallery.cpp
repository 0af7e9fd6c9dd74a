// Shows every common widget and dialog of the client in one window, for a look
// by eye and for screenshots.
//
//   widgets_gallery [--screenshot <file.png>] [--delay <ms>]
//
// With --screenshot the dialogs open beside the window, the whole screen is
// saved to the file after the delay (default 1500 ms) and the program ends.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

#include "core/globals.h"
#include "core/kalmora_event.h"
#include "widgets/action_widget.h"
#include "widgets/combobox_button_delegate.h"
#include "widgets/ip_address_edit.h"
#include "widgets/line_edit_password.h"
#include "widgets/list_selector_dialog.h"
#include "widgets/message_box.h"
#include "widgets/prompt_waiting_dlg.h"
#include "widgets/push_button.h"
#include "widgets/split_screen_console_widget.h"
#include "widgets/sys_config_label.h"
#include "widgets/time_range_ctrl.h"
#include "widgets/tool_page.h"
#include "widgets/view_help_dlg.h"

namespace {

// The row of page tiles, as the main window keeps it: marks the pressed tile current.
class PageBar : public QWidget {
 public:
  // Builds one tile for each id from PAGE_MAIN_VIEW to PAGE_SYS_SETTING, so these ids must stay
  // consecutive integers in tile order. switchTo comes last because it walks tiles_, which the
  // loop has just filled.
  PageBar() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int id = PAGE_MAIN_VIEW; id <= PAGE_SYS_SETTING; ++id) {
      auto* tile = new ToolPage(id, this);
      tile->setAutoFillBackground(true);
      tile->setFixedSize(150, 87);
      tiles_.push_back(tile);
      row->addWidget(tile);
    }
    row->addStretch();
    switchTo(PAGE_MAIN_VIEW);
  }

 protected:
  // param1 carries the id of the page to make current. The type check has to come before the cast,
  // since only an event numbered 1001 is taken to be a KalmoraEvent; other custom events are
  // ignored.
  void customEvent(QEvent* e) override {
    if (e->type() == QEvent::Type(1001)) switchTo(int(static_cast<KalmoraEvent*>(e)->param1()));
  }

 private:
  // Repaints the whole row on each switch, so the tile that was current before loses its look
  // without being remembered. An id that no tile has leaves every tile plain.
  void switchTo(int page) {
    for (ToolPage* tile : tiles_) {
      QPalette plain;
      plain.setColor(QPalette::Window, QColor(45, 56, 66));
      plain.setColor(QPalette::WindowText, Qt::white);
      if (tile->getPageId() != page) tile->setPalette(plain);
      tile->setCurrent(tile->getPageId() == page);
      // The palette is read back after setCurrent and only its text colour is replaced, so the
      // background that call left in place is kept.
      QPalette text = tile->palette();
      text.setColor(QPalette::WindowText, Qt::white);
      tile->setPalette(text);
      tile->setShownFlag(true);
    }
  }
  std::vector<ToolPage*> tiles_;
};

// The navigation column of a settings frame: hover marks the entry as a tab.
class NavColumn : public QWidget {
 public:
  // Stacks the labels by hand, without a layout: y grows by the height each label really has after
  // setItemSize, so the next one starts right below it. The final y becomes the column's height,
  // and "Basic" (id 1) starts out marked.
  NavColumn() {
    setFixedWidth(150);
    const struct {
      int id;
      const char* text;
    } entries[] = {{0, "Local Settings"}, {1, "Basic"}, {2, "Record"}, {3, "Snapshot"}, {4, "Device"}, {5, "Network"}};
    int y = 0;
    for (const auto& e : entries) {
      auto* l = new QSysConfigLabel(e.id, e.text, QString(), QString(), this);
      l->setItemSize(0, y, 150, QSysConfigLabel::isGroupId(e.id) ? 34 : 28);
      l->move(0, y);
      y += l->height();
      labels_.push_back(l);
    }
    setFixedHeight(y);
    select(1);
  }

 protected:
  // param1 is read as a label id, which is sound only for events numbered 1013; the type is
  // therefore tested before the cast.
  void customEvent(QEvent* e) override {
    const int type = int(e->type());
    if (type == 1013) select(int(static_cast<KalmoraEvent*>(e)->param1()));
  }

 private:
  // Restyles all labels for the new id. The group test comes first, so a group heading never takes
  // the orange look: passing a group's id leaves no entry marked.
  void select(int id) {
    for (QSysConfigLabel* l : labels_) {
      if (QSysConfigLabel::isGroupId(l->getId())) {
        l->setEdgeLines(0, 0, 0, 1);
        l->setTextColor(QColor(60, 60, 60));
      } else if (l->getId() == id) {
        l->setEdgeLinesOnGrey(0, 1, 0, 1);
        l->setTextColor(QColor(236, 108, 0));
      } else {
        l->setEdgeLines(0, 0, 1, 0);
        l->setTextColor(QColor(28, 169, 54));
      }
    }
  }
  std::vector<QSysConfigLabel*> labels_;
};

// The box takes over the layout and becomes parent of the widgets in it. It has no parent itself
// until the caller adds it to the window's grid, which then owns it.
QGroupBox* group(const QString& title, QLayout* layout) {
  auto* box = new QGroupBox(title);
  box->setLayout(layout);
  return box;
}

// Makes the editor for one day. The day number is what timeRangeChanged hands back as id, so
// several rows can share one status label and the text still names the right day.
TimeRangeCtrl* dayRow(int day, QLabel* status) {
  auto* ctrl = new TimeRangeCtrl;
  ctrl->setIdentify(day);
  ctrl->setRangeLimit(8);
  ctrl->setFixedHeight(44);
  ctrl->setMinimumWidth(600);
  QPalette pal = ctrl->palette();
  pal.setColor(QPalette::Window, QColor(160, 160, 160));
  ctrl->setPalette(pal);
  ctrl->setAutoFillBackground(true);
  ctrl->setToolTip(QObject::tr("Drag up the time period for removal"));
  // The label is the context object, so the connection ends when it is destroyed and the lambda
  // can't write to a deleted label.
  QObject::connect(ctrl, &TimeRangeCtrl::timeRangeChanged, status, [status, ctrl](int id) {
    status->setText(QStringLiteral("Day %1 changed: %2 ranges").arg(id).arg(ctrl->timeRanges().size()));
  });
  return ctrl;
}

// The end gets second 59, so the closing minute is included in full: 8, 0, 17, 59 gives a range
// from 8:00:00 to 17:59:59.
void addRange(TimeRangeCtrl* c, int h1, int m1, int h2, int m2) {
  auto r = std::make_shared<_TimeRangeRecord>();
  r->start = uint64_t(c->timeToSecs(h1, m1, 0));
  r->end = uint64_t(c->timeToSecs(h2, m2, 59));
  c->addTimeRange(r);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // applicationDirPath() needs the QApplication above, and the button pictures further down are
  // looked up under this path, so it is set between the two.
  g_appDirPath = QCoreApplication::applicationDirPath();
  QString screenshot;
  int delay = 1500;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    // An option given last, without a value, is ignored. The ++i consumes the value so that it
    // isn't read as an option in the next round.
    if (a == "--screenshot" && i + 1 < argc) screenshot = QString::fromLocal8Bit(argv[++i]);
    else if (a == "--delay" && i + 1 < argc) delay = QString::fromLocal8Bit(argv[++i]).toInt();
  }

  QWidget window;
  window.setWindowTitle("Kalmora widgets");
  auto* grid = new QGridLayout(&window);

  // Page tiles across the top.
  auto* tiles = new QVBoxLayout;
  tiles->addWidget(new PageBar);
  grid->addWidget(group("Home page tiles (ToolPage)", tiles), 0, 0, 1, 2);

  // Address editors.
  auto* ipForm = new QFormLayout;
  auto* ip = new QCtmIPAddressEdit;
  ip->setText("192.168.1.64");
  auto* ipRo = new QCtmIPAddressEdit;
  ipRo->setText("10.0.0.1");
  ipRo->setReadOnly(true);
  auto* ipText = new QLabel(ip->text());
  // text() reads an empty octet as 0, so while "192.168.1." is being typed the label already shows
  // 192.168.1.0.
  QObject::connect(ip, &QCtmIPAddressEdit::editChanged, ipText, [ip, ipText] { ipText->setText(ip->text()); });
  ipForm->addRow("Address", ip);
  ipForm->addRow("Read only", ipRo);
  ipForm->addRow("text()", ipText);
  grid->addWidget(group("IPv4 address editor (QCtmIPAddressEdit)", ipForm), 1, 0);

  // Password edit, user list with delete icons, picture buttons.
  auto* login = new QFormLayout;
  auto* pwd = new QLineEditPassword;
  pwd->setText("secret");
  auto* users = new QComboBox;
  users->addItems({"admin", "operator", "guest"});
  // setItemDelegate doesn't take ownership, so the combo box is made the delegate's parent to have
  // it deleted along with it.
  auto* del = new ComboboxwithButtondelegate(users);
  users->setItemDelegate(del);
  // The delegate only reports the press and changes no data; the row disappears because of this
  // connection.
  QObject::connect(del, &ComboboxwithButtondelegate::sigDeleteItem, users, [users](int row) { users->removeItem(row); });
  auto* buttons = new QHBoxLayout;
  for (const char* t : {"Save", "Restore", "Reboot"}) {
    auto* b = new PushButton;
    // A base name without extension: the button adds ".png" for its normal look and "A.png" for
    // hovered and pressed.
    b->setImageName(g_appDirPath + "/Skin/Default/MainWinodw/mw_button");
    b->setText(QObject::tr(t));
    b->setFixedSize(90, 30);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  login->addRow("Password", pwd);
  login->addRow("User", users);
  login->addRow("PushButton", buttons);
  grid->addWidget(group("Password edit, user list, picture buttons", login), 1, 1);

  // Time ranges of three days.
  auto* days = new QVBoxLayout;
  auto* rangeStatus = new QLabel("Draw, move, resize; drag up to remove");
  TimeRangeCtrl* mon = dayRow(0, rangeStatus);
  addRange(mon, 8, 0, 17, 59);
  TimeRangeCtrl* tue = dayRow(1, rangeStatus);
  addRange(tue, 0, 0, 6, 29);
  addRange(tue, 12, 0, 13, 29);
  addRange(tue, 19, 0, 23, 29);
  TimeRangeCtrl* wed = dayRow(2, rangeStatus);
  wed->addWholeDayRange(0, 0);
  days->addWidget(mon);
  days->addWidget(tue);
  days->addWidget(wed);
  days->addWidget(rangeStatus);
  grid->addWidget(group("Time-range editor (TimeRangeCtrl)", days), 2, 0, 1, 2);

  // Split picker, shown in place, and menu entries.
  auto* split = new QVBoxLayout;
  auto* splitHost = new QWidget;
  // The picker is placed by hand and the host has no layout, so nothing but this fixed size
  // reserves space for it.
  splitHost->setFixedSize(490, 160);  // room for the larger picker on wide screens
  auto* picker = new SplitScreenConsoleWidget(splitHost);
  picker->move(4, 4);
  auto* chosen = new QLabel("Chosen layout: -");
  QObject::connect(picker, &SplitScreenConsoleWidget::signalSwitchSplitScreen, chosen,
                   [chosen](int n) { chosen->setText(QStringLiteral("Chosen layout: %1").arg(n)); });
  split->addWidget(splitHost);
  split->addWidget(chosen);
  grid->addWidget(group("Split-screen picker (SplitScreenConsoleWidget)", split), 3, 0);

  auto* menus = new QVBoxLayout;
  auto* inline1 = new TActionWidget;
  inline1->setText("Auto login");
  inline1->setCheckable(true);
  inline1->setChecked(true);
  auto* inline2 = new TActionWidget;
  inline2->setText("About");
  menus->addWidget(inline1);
  menus->addWidget(inline2);
  auto* menuButton = new QPushButton("Open main menu");
  // setMenu doesn't take ownership of the menu, so the button is its parent; the two actions in
  // turn belong to the menu.
  auto* menu = new QMenu(menuButton);
  auto* lock = new TWidgetAction("Lock screen", menu);
  auto* autoLogin = new TWidgetAction("Auto login", menu);
  autoLogin->setCheckable(true);
  menu->addAction(lock);
  menu->addAction(autoLogin);
  menuButton->setMenu(menu);
  menus->addWidget(menuButton);
  auto* navRow = new QHBoxLayout;
  navRow->addWidget(new NavColumn);
  navRow->addLayout(menus);
  grid->addWidget(group("Navigation labels and menu entries", navRow), 3, 1);

  // Dialogs.
  auto* dialogs = new QHBoxLayout;
  auto* box = new QNvrWebMessageBox(&window);
  auto* wait = new PromptWaiting_Dlg(&window);
  QDateTime wakeAt;
  // Plays the device: offline (0) until wakeAt, online (1) from then on, whatever the key. wakeAt
  // is captured by reference, so setting it before startCheck decides how long the prompt waits.
  wait->setOnlineLookup([&wakeAt](const QString&) { return QDateTime::currentDateTime() >= wakeAt ? 1 : 0; });
  auto* chooser = new UniversalListSelectorDialog(&window);
  chooser->setTitleAndPrompt("Group Choice", "Please select a group:");
  chooser->setItems({"Default", "Office", "Warehouse"});
  auto* help = new ViewHelpDlg(&window);
  auto* bBox = new QPushButton("Message box");
  QObject::connect(bBox, &QPushButton::clicked, [box] {
    // Everything is set again on each click because closing the box hides Cancel and restores its
    // default size.
    box->setTitle("Tip");
    box->setText("Delete the selected device?");
    box->setCancelVisible(true);
    box->exec();
  });
  auto* bWait = new QPushButton("Waiting prompt");
  QObject::connect(bWait, &QPushButton::clicked, [wait, &wakeAt] {
    // The device "wakes" after 2 seconds, so the first 300 ms poll past that, at about 2.1
    // seconds, accepts the dialog long before the 30000 ms budget runs out.
    wakeAt = QDateTime::currentDateTime().addSecs(2);
    wait->setText("The device is being woken from sleep mode,\nplease wait...");
    // Must come before exec(), which doesn't return until the dialog closes.
    wait->startCheck(QStringLiteral("demo"), 30000);
    wait->exec();
  });
  auto* bChoose = new QPushButton("List selector");
  QObject::connect(bChoose, &QPushButton::clicked, [chooser] { chooser->exec(); });
  auto* bHelp = new QPushButton("Registration help");
  QObject::connect(bHelp, &QPushButton::clicked, [help] { help->exec(); });
  for (QPushButton* b : {bBox, bWait, bChoose, bHelp}) dialogs->addWidget(b);
  dialogs->addStretch();
  grid->addWidget(group("Dialogs", dialogs), 4, 0, 1, 2);

  window.move(0, 0);
  // Shown before the dialogs are placed, because frameGeometry() can include the window's frame
  // only once the window is on screen.
  window.show();

  if (!screenshot.isEmpty()) {
    // Every dialog open at once, beside the window, as a user would see them.
    const int x = window.frameGeometry().right() + 12;
    box->setTitle("Tip");
    box->setText("Delete the selected device?");
    box->setCancelVisible(true);
    // show() instead of exec(), which would block here and keep the other dialogs from opening.
    box->show();
    box->move(x, 10);
    // An hour ahead, so the device stays offline and the prompt remains open for the picture. Its
    // 30000 ms budget still applies: a --delay beyond that finds it already closed.
    wakeAt = QDateTime::currentDateTime().addSecs(3600);
    wait->setText("The device is being woken from sleep mode,\nplease wait...");
    wait->startCheck(QStringLiteral("demo"), 30000);
    wait->show();
    // Each dialog goes 12 pixels below the one before, whose frame is measured after it has been
    // shown and moved.
    wait->move(x, box->frameGeometry().bottom() + 12);
    chooser->show();
    chooser->move(x, wait->frameGeometry().bottom() + 12);
    help->show();
    help->move(x, chooser->frameGeometry().bottom() + 12);
    menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    // Fires only once app.exec() runs below. Capturing by reference works because main's locals
    // live until that call returns. A --delay that isn't a number becomes 0, which takes the
    // picture as soon as events are handled.
    QTimer::singleShot(delay, [&] {
      QScreen* screen = QGuiApplication::primaryScreen();
      const QPixmap shot = screen ? screen->grabWindow(0) : window.grab();
      // The picture format follows from the file name's suffix; an unknown suffix or an unwritable
      // path gives false, which turns into exit code 1.
      const bool ok = shot.save(screenshot);
      std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(screenshot), shot.width(),
                  shot.height());
      QApplication::exit(ok ? 0 : 1);
    });
  }
  // Returns the code passed to exit() in a screenshot run; otherwise the loop runs until the last
  // window is closed.
  return app.exec();
}
