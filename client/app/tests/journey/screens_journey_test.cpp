// The first screens in a translated language (Simplified Chinese, Turkish,
// Russian): every text the login dialog, the six pages of the main window,
// Qt's own message box and file dialog and the playback calendars show comes
// from a catalogue. A text still in English where a translation is expected
// fails the walk, named with its widget: a source text of the client's
// catalogue of that language (it has a translation there, or should have
// one), or one of Qt's own English texts (standard buttons, day and month
// names), which Qt's catalogue of the language and the language's locale
// translate.
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTranslator>
#include <QXmlStreamReader>

#include <string>
#include <vector>

#include "journey_fixture.h"
#include "journey_screen.h"
#include "core/globals.h"
#include "mainwindow/main_window.h"
#include "widgets/sys_config_label.h"
#include "widgets/tool_page.h"

namespace journey {

namespace {

// A text as compared: without its accelerator marks and outer blanks.
QString normal(QString text) {
  if (Qt::mightBeRichText(text)) {
    QTextDocument doc;
    doc.setHtml(text);
    text = doc.toPlainText();
  }
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text.simplified();
}

// The English texts a screen of this language must not show: the source
// texts of the language's catalogue that it translates (or leaves
// untranslated: those need a translation too), and Qt's own English texts.
struct EnglishTexts {
  QSet<QString> catalogue;
  QSet<QString> qt;
  QSet<QString> calendar;  // day names (also one letter) and month names
  QString error;
};

EnglishTexts englishTextsFor(const QString& catalogue) {
  EnglishTexts out;
  QFile file(QStringLiteral(KALMORA_SOURCE_DIR "/client/translations/") + catalogue);
  if (!file.open(QIODevice::ReadOnly)) {
    out.error = file.fileName() + ": " + file.errorString();
    return out;
  }
  QXmlStreamReader xml(&file);
  QString source;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("source")) {
      source = normal(xml.readElementText());
    } else if (xml.name() == QLatin1String("translation")) {
      const QString type = xml.attributes().value(QLatin1String("type")).toString();
      if (type == QLatin1String("vanished") || type == QLatin1String("obsolete")) continue;
      const QString translation = normal(xml.readElementText(QXmlStreamReader::IncludeChildElements));
      // A text the translator kept as it is (a name, a unit) is no fault.
      if (translation != source && !source.isEmpty()) out.catalogue.insert(source);
    }
  }
  if (xml.hasError()) out.error = file.fileName() + ": " + xml.errorString();
  for (const char* t : {"OK", "Open", "Save", "Cancel", "Close", "Discard", "Apply", "Reset", "Restore Defaults",
                        "Help", "Save All", "Yes", "Yes to All", "No", "No to All", "Abort", "Retry", "Ignore",
                        "Look in:", "File name:", "Files of type:", "Back", "Forward", "Parent Directory",
                        "Create New Folder", "List View", "Detail View", "Name", "Size", "Type", "Date Modified"})
    out.qt.insert(QString::fromLatin1(t));
  const QLocale english(QLocale::English, QLocale::UnitedKingdom);
  for (int d = 1; d <= 7; ++d)
    for (auto f : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
      out.calendar.insert(english.dayName(d, f));
      out.calendar.insert(english.standaloneDayName(d, f));
    }
  for (int m = 1; m <= 12; ++m)
    for (auto f : {QLocale::LongFormat, QLocale::ShortFormat}) {
      out.calendar.insert(english.monthName(m, f));
      out.calendar.insert(english.standaloneMonthName(m, f));
    }
  return out;
}

QString who(const QWidget* w) {
  QString name = w->objectName();
  if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
  return QStringLiteral("%1 in %2").arg(name, QString::fromLatin1(w->window()->metaObject()->className()));
}

bool onScreen(const QWidget* w) {
  return w->isVisible() && w->width() > 2 && w->height() > 2 && !w->visibleRegion().isEmpty();
}

// The texts a widget shows: labels, buttons, group titles, tabs, the visible
// sections of headers, a calendar's day names, the current entry of a
// combo box and an empty line edit's hint.
QStringList shownTexts(QWidget* w) {
  QStringList texts;
  if (w->isWindow()) texts << w->windowTitle();
  if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
  if (auto* t = qobject_cast<QTabBar*>(w))
    for (int i = 0; i < t->count(); ++i)
      if (t->isTabVisible(i)) texts << t->tabText(i);
  if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
    for (int s = 0; s < h->count(); ++s)
      if (!h->isSectionHidden(s) && h->sectionSize(s) > 0)
        texts << h->model()->headerData(s, h->orientation(), Qt::DisplayRole).toString();
  if (auto* c = qobject_cast<QCalendarWidget*>(w))
    if (auto* view = c->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")); view && view->model())
      for (int col = 0; col < view->model()->columnCount(); ++col)
        texts << view->model()->data(view->model()->index(0, col), Qt::DisplayRole).toString();
  if (auto* c = qobject_cast<QComboBox*>(w)) texts << c->currentText();
  if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text().isEmpty()) texts << e->placeholderText();
  return texts;
}

// What the visible windows show in English that is expected translated, as
// "<widget>: \"<text>\" (<where the English comes from>)".
QStringList englishOnScreen(const EnglishTexts& english, const QSet<QString>& allowed,
                            const std::vector<QTranslator*>& translators) {
  const auto qtKeeps = [&](const QString& text) {
    for (QTranslator* t : translators)
      for (const char* context : {"QPlatformTheme", "QDialogButtonBox", "QFileDialog", "QFileSystemModel"})
        if (t->translate(context, text.toUtf8().constData()) == text) return true;
    return false;
  };
  QStringList found;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
      if (w != top && !onScreen(w)) continue;
      // A calendar's day and month names, in the navigation bar and its header.
      const bool calendar = qobject_cast<QCalendarWidget*>(w) || (w->parentWidget() && w->objectName().startsWith("qt_calendar_"));
      // Qt's own windows and standard buttons take their texts from Qt's catalogue.
      const bool qtOwned = w->window()->inherits("QFileDialog") || qobject_cast<QDialogButtonBox*>(w->parentWidget());
      for (const QString& raw : shownTexts(w)) {
        const QString t = normal(raw);
        if (t.isEmpty() || allowed.contains(t)) continue;
        if (calendar && english.calendar.contains(t))
          found << QStringLiteral("%1: \"%2\" (an English day or month name)").arg(who(w), t);
        else if (english.qt.contains(t) && !(qtOwned && qtKeeps(t)))
          found << QStringLiteral("%1: \"%2\" (Qt's own English)").arg(who(w), t);
        else if (english.catalogue.contains(t) && !(qtOwned && qtKeeps(t)))
          found << QStringLiteral("%1: \"%2\" (a source text of the catalogue)").arg(who(w), t);
      }
    }
  }
  found.removeDuplicates();
  return found;
}

}  // namespace

class ScreensJourney : public FirstHourJourney {
 protected:
  void SetUp() override {
    FirstHourJourney::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    english = englishTextsFor(QString::fromLatin1(catalogueOf(GetParam().language)));
    ASSERT_TRUE(english.error.isEmpty()) << english.error.toStdString();
    ASSERT_FALSE(english.catalogue.isEmpty());
  }
  static const char* catalogueOf(int language) {
    switch (language) {
      case 2: return "kalmora_turkey.ts";
      case 3: return "kalmora_ru.ts";
      default: return "kalmora_zh.ts";
    }
  }
  // Looks at what the screen shows now; every English text is one failure.
  void lookAt(const QString& screen) {
    shot(QStringLiteral("screens-") + screen);
    for (const QString& f : englishOnScreen(english, allowed, translators))
      ADD_FAILURE() << screen.toStdString() << ": " << f.toStdString();
  }

  void walkTheLoginDialogAndLogIn();
  void walkThePages();
  void walkQtsOwnDialogs();

  EnglishTexts english;
  // Texts that are the same in every language: names of the program, of the
  // built-in account and of stream formats, which catalogues may still list.
  QSet<QString> allowed{QStringLiteral("Kalmora"), QStringLiteral("admin"), QStringLiteral("H264"),
                        QStringLiteral("H265")};
};

void ScreensJourney::walkTheLoginDialogAndLogIn() {
  bool seen = false;
  whenModal("LoginWidget", [&](QWidget* dlg) {
    seen = true;
    lookAt(QStringLiteral("login"));
    auto* login = dlg->findChild<QPushButton*>(QStringLiteral("m_LoginBtn"));
    ASSERT_NE(login, nullptr);
    click(login);
    waitUntil([&] { return !dlg->isVisible(); }, 5000);
  });
  startClient();
  ASSERT_TRUE(waitUntil([&] { return window && window->loggedIn() && window->isVisible(); }, 30000))
      << "the local login opened the main window" << (shot(QStringLiteral("screens-no-main-window")), "");
  EXPECT_TRUE(seen) << "the login dialog";
}

void ScreensJourney::walkThePages() {
  const struct {
    int id;
    const char* name;
  } pages[] = {{PAGE_MAIN_VIEW, "live-view"},         {PAGE_DEVICE_MANAGE, "device-management"},
               {PAGE_LOCAL_PLAYBACK, "local-playback"}, {PAGE_DEVICE_PLAYBACK, "device-playback"},
               {PAGE_RECORD_SCHEDULE, "record-schedule"}, {PAGE_SYS_SETTING, "settings"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    if (!window->pageTile(p.id)) continue;  // a page this build does not have
    ASSERT_TRUE(openPage(p.id, [&] { return window->page(p.id) && window->page(p.id)->isVisible(); })) << p.name;
    pumpFor(300);  // the page's first layout and its lists
    lookAt(QString::fromLatin1(p.name));
    if (p.id != PAGE_SYS_SETTING) continue;
    // The settings' other parts: each opens when the pointer enters its item.
    for (QSysConfigLabel* item : window->page(p.id)->findChildren<QSysConfigLabel*>()) {
      if (!item->isVisible()) continue;
      QEvent enter(QEvent::Enter);
      QCoreApplication::sendEvent(item, &enter);
      pumpFor(300);
      lookAt(QStringLiteral("settings-%1").arg(item->getId()));
    }
  }
  ASSERT_TRUE(openPage(PAGE_MAIN_VIEW));
}

// Qt's own windows as the client opens them: a question with Qt's standard
// buttons and the file dialog Qt draws itself; shown without their own event
// loop, looked at and closed.
void ScreensJourney::walkQtsOwnDialogs() {
  {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kalmora"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel, window);
    box.setWindowModality(Qt::NonModal);
    box.show();
    ASSERT_TRUE(waitUntil([&] { return box.isVisible(); }, 5000));
    lookAt(QStringLiteral("message-box"));
    box.close();
  }
  {
    QFileDialog dialog(window, QString(), home.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::NonModal);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isVisible(); }, 5000));
    pumpFor(300);
    lookAt(QStringLiteral("file-dialog"));
    dialog.close();
  }
}

TEST_P(ScreensJourney, EveryTextOfTheFirstScreensComesFromACatalogue) {
  ASSERT_NO_FATAL_FAILURE(walkTheLoginDialogAndLogIn());
  ASSERT_NO_FATAL_FAILURE(walkThePages());
  ASSERT_NO_FATAL_FAILURE(walkQtsOwnDialogs());
  ASSERT_NO_FATAL_FAILURE(closeClient());
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensJourney,
                         ::testing::Values(Language{"Chinese", 0}, Language{"Turkish", 2}, Language{"Russian", 3}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace journey
