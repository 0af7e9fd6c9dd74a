// The translation catalogues under client/translations, read as the files
// lupdate writes: each finished translation keeps what the program relies on
// in its source text, and lrelease compiles every catalogue cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include "translations/client_translations.h"

namespace {

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type;  // "unfinished", "vanished", "obsolete" or empty
};

// Every message of a .ts file; false when the file cannot be read or parsed.
bool readCatalogue(const QString& path, std::vector<Message>* out, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
  QXmlStreamReader xml(&file);
  QString context;
  Message m;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QStringRef name = xml.name();
    if (name == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (name == QLatin1String("message")) {
      m = Message{context, {}, {}, {}};
    } else if (name == QLatin1String("source")) {
      m.source = xml.readElementText();
    } else if (name == QLatin1String("translation")) {
      m.type = xml.attributes().value(QLatin1String("type")).toString();
      m.translation = xml.readElementText();
      out->push_back(m);
    }
  }
  if (xml.hasError()) *error = xml.errorString();
  return !xml.hasError();
}

QStringList sortedMatches(const QRegularExpression& re, const QString& text) {
  QStringList found;
  for (auto it = re.globalMatch(text); it.hasNext();) found << it.next().captured(0);
  found.sort();
  return found;
}

QString leading(const QString& s) { return s.left(s.size() - QString(s).remove(QRegularExpression("^\\s+")).size()); }
QString trailing(const QString& s) { return s.right(s.size() - QString(s).remove(QRegularExpression("\\s+$")).size()); }

// What is wrong with one translation, or nothing. The program fills the
// placeholders (%1, %L1, %n) by number; the accelerators (&) and the HTML
// tags are read by the widgets; the blanks at either end line texts up.
QString checkTranslation(const Message& m) {
  static const QRegularExpression placeholder(QStringLiteral("%(L?\\d+|n)"));
  static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^<>]*>"));
  QStringList faults;
  QStringList want = sortedMatches(placeholder, m.source), got = sortedMatches(placeholder, m.translation);
  want.removeDuplicates();
  got.removeDuplicates();
  if (want != got) faults << QStringLiteral("placeholders %1 instead of %2").arg(got.join(','), want.join(','));
  const int ampersands = m.source.count('&');
  if (ampersands > 0 && m.translation.count('&') != ampersands)
    faults << QStringLiteral("%1 '&' instead of %2").arg(m.translation.count('&')).arg(ampersands);
  if (sortedMatches(tag, m.source) != sortedMatches(tag, m.translation))
    faults << QStringLiteral("tags %1 instead of %2")
                  .arg(sortedMatches(tag, m.translation).join(' '), sortedMatches(tag, m.source).join(' '));
  // A full-width mark (Chinese "，") carries its own space.
  static const QRegularExpression fullWidthEnd(QStringLiteral("[\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]$"));
  const bool spacedByMark = trailing(m.translation).isEmpty() && fullWidthEnd.match(m.translation).hasMatch();
  if (leading(m.source) != leading(m.translation) || (trailing(m.source) != trailing(m.translation) && !spacedByMark))
    faults << QStringLiteral("blanks at the ends differ from the source's");
  return faults.join(QStringLiteral("; "));
}

const char* const kCatalogues[] = {"kalmora_zh.ts", "kalmora_en.ts", "kalmora_turkey.ts", "kalmora_ru.ts"};

QString cataloguePath(const char* name) {
  return QStringLiteral(KALMORA_SOURCE_DIR "/client/translations/") + QString::fromLatin1(name);
}

TEST(CatalogueCheck, FindsTheFaultsOfATranslation) {
  const struct {
    const char* source;
    const char* translation;
    bool sound;
  } cases[] = {
      {"Preset point:%1", "Ön ayar noktası:%1", true},
      {"Preset point:%1", "Ön ayar noktası:", false},
      {"Restore failed on %1 of %2 devices", "%2 cihazdan %1 tanesinde", true},  // order may change
      {"Restore failed on %1 of %2 devices", "%1 cihazdan %1 tanesinde", false},
      {"%L1 MB", "%1 MB", false},
      {"&Open", "&Открыть", true},
      {"&Open", "Открыть", false},
      {"Open", "&Открыть", true},  // an accelerator of the translation's own
      {"<u>Click to refresh</u>", "<u>Нажмите</u>", true},
      {"<u>Click to refresh</u>", "Нажмите", false},
      {"  Record time", "  Время записи", true},
      {"  Record time", "Время записи", false},
      {"Remember password ", "Запомнить пароль", false},
      {"Please enter an address, ", "请输入地址，", true},
      {"Please enter an address, ", "请输入地址", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.translation);
    const Message m{"Ctx", QString::fromUtf8(c.source), QString::fromUtf8(c.translation), {}};
    EXPECT_EQ(checkTranslation(m).isEmpty(), c.sound) << checkTranslation(m).toStdString();
  }
}

TEST(Catalogues, TranslationsKeepPlaceholdersAcceleratorsTagsAndBlanks) {
  for (const char* name : kCatalogues) {
    SCOPED_TRACE(name);
    std::vector<Message> messages;
    QString error;
    ASSERT_TRUE(readCatalogue(cataloguePath(name), &messages, &error)) << error.toStdString();
    ASSERT_FALSE(messages.empty());
    QStringList faults;
    for (const Message& m : messages) {
      if (m.translation.isEmpty() || !m.type.isEmpty()) continue;  // shown as the source text
      const QString fault = checkTranslation(m);
      if (!fault.isEmpty()) faults << QStringLiteral("%1 \"%2\" -> \"%3\": %4").arg(m.context, m.source, m.translation, fault);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faulty translations:\n"
                                  << faults.mid(0, 40).join('\n').toStdString();
  }
}

TEST(Catalogues, LreleaseCompilesEachWithoutAWarning) {
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  for (const char* name : kCatalogues) {
    SCOPED_TRACE(name);
    QProcess lrelease;
    lrelease.setProcessChannelMode(QProcess::MergedChannels);
    lrelease.start(QStringLiteral(KALMORA_LRELEASE),
                   {QStringLiteral("-silent"), cataloguePath(name), QStringLiteral("-qm"), out.filePath("out.qm")});
    ASSERT_TRUE(lrelease.waitForFinished(60000));
    EXPECT_EQ(lrelease.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(lrelease.readAll()).trimmed(), QString()) << "lrelease said something";
    EXPECT_GT(QFileInfo(out.filePath("out.qm")).size(), 0);
  }
}

// Each text as the compiled catalogue built into the program gives it.
struct CatalogueText {
  const char* qm;
  const char* context;
  const char* source;
  const char* translation;
};
void expectCatalogueTexts(std::initializer_list<CatalogueText> cases) {
  for (const CatalogueText& c : cases) {
    SCOPED_TRACE(std::string(c.qm) + " " + c.context + " " + c.source);
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(":/translations/") + QString::fromLatin1(c.qm)));
    EXPECT_EQ(t.translate(c.context, c.source), QString::fromUtf8(c.translation));
  }
}

// The compiled catalogues built into the program: a Turkish or Russian user
// sees the login dialog, the main window and the settings page in that language.
TEST(CompiledCatalogues, ShowTheMainScreensInTurkishAndRussian) {
  initClientTranslations();
  expectCatalogueTexts({
      {"kalmora_turkey.qm", "LoginWidget", "Login", "Giriş"},
      {"kalmora_turkey.qm", "MainWindow", "Device Manage", "Cihaz yönetimi"},
      {"kalmora_turkey.qm", "CSysBasicConfig", "System Language", "Sistem dili"},
      {"kalmora_ru.qm", "LoginWidget", "Login", "Вход"},
      {"kalmora_ru.qm", "MainWindow", "Device Manage", "Устройства"},
      {"kalmora_ru.qm", "CSysBasicConfig", "System Language", "Язык системы"},
      {"kalmora_ru.qm", "SingleApplication", "Cancel", "Отмена"},
  });
}

// The playback windows title their boxes (a download's outcome, "No record!")
// with the word the other boxes of a translated window show.
TEST(CompiledCatalogues, TitleThePlaybackWindowsBoxesAsTheOthers) {
  initClientTranslations();
  expectCatalogueTexts({
      {"kalmora_zh.qm", "RecordWnd", "prompt", "提示"},
      {"kalmora_zh.qm", "LocalVideoReplayWnd", "prompt", "提示"},
      {"kalmora_en.qm", "RecordWnd", "prompt", "Prompt"},
      {"kalmora_ru.qm", "RecordWnd", "prompt", "Подсказка"},
      {"kalmora_turkey.qm", "LocalVideoReplayWnd", "prompt", "İpucu"},
  });
}

// A button's text names what it does: the Network Status page's "Enable"
// turns the camera's cloud login on, and reads as that action, not as the
// state "enabled" the combo boxes of the configuration pages show.
TEST(CompiledCatalogues, ActionButtonsReadAsTheirAction) {
  initClientTranslations();
  expectCatalogueTexts({
      {"kalmora_ru.qm", "NW_NetWorkStatus_Widget", "Enable", "Включить"},
      {"kalmora_turkey.qm", "NW_NetWorkStatus_Widget", "Enable", "Etkinleştir"},
      {"kalmora_zh.qm", "NW_NetWorkStatus_Widget", "Enable", "启用"},
      {"kalmora_ru.qm", "RecordSchedule", "Enable", "Включить"},
      {"kalmora_turkey.qm", "RecordSchedule", "Enable", "Etkinleştir"},
  });
}

// Texts a screen puts together outside a widget's own tr() (a context named
// by a string, a helper's table): a catalogue that misses one leaves it in
// English inside a translated screen, which no walk of the screens finds
// unless the situation comes up.
TEST(CompiledCatalogues, HoldTheTextsOfNoticesBuiltFromNamedContexts) {
  initClientTranslations();
  const struct {
    const char* context;
    const char* source;
  } cases[] = {
      {"RecordStopText", "Recording of %1 stopped: %2. The file plays up to that moment."},
      {"RecordStopText", "Recording of %1 could not start: %2. No file was written."},
      {"RecordStopText", "the disk is full"},
      {"RecordStopText", "the file could not be written"},
      {"VideoForm", "it could not be started again after the device came back"},
      {"VideoForm_D3D", "it could not be started again after the device came back"},
      {"UnreadRowsNotice",
       "Some stored entries could not be read. They are not shown and are kept as they are until you delete or "
       "replace them."},
      {"UnreadRowsNotice", "Devices: %1"},
      {"UnreadRowsNotice", "Recording strategies: %1"},
      {"DeviceRegistry",
       "The default device group could not be saved: the database refused it. It is shown for this session only."},
      {"DeviceRegistry", "The stored device groups could not be read; they are kept as they are."},
      {"PTZLocateWidget", "The camera did not take the locate settings."},
      {"PatrolConfigDlg", "The scheme could not be saved; it stays as it was."},
      {"PatrolConfigDlg", "The patrol devices could not be saved; the list stays as it was."},
      {"StartProblem", "it belongs to another user (uid %1)"},
      {"StartProblem", "a part of the path is a file, not a folder"},
      // A configuration page's save waiting for the device, and a save of
      // two writes whose second was not taken.
      {"SaveWaiting", "Saving\u2026"},
      {"QSysCnfPeripheralSetting", "Formatting\u2026"},
      {"AL_HumanDetRegionCross_Widget", "The detection rules were saved; the alarm settings were not."},
      {"MD_FillLight_Widget", "The light board settings were saved; the light switch settings were not."},
      {"SY_ClockTime_Widget", "The clock was set; the time settings were not saved."},
      {"SY_SystemMaintain_Widget",
       "The parameters were restored to the factory settings; the hardware defaults were not."},
      // A save after another of the same settings, refused once the device
      // took that one; a save that could not wait for another.
      {"DeviceRequest", "The settings saved before are in force; the last change did not reach the device."},
      // What a failed save says of a change that went unanswered, and of
      // the one saved before it.
      {"DeviceRequest", "The settings saved before are in force; the device did not take the last change."},
      {"DeviceRequest",
       "The device took the settings saved before; the last change went unanswered and may or may not be in force."},
      {"DeviceRequest",
       "A change saved before went unanswered and may or may not be in force; the last change did not reach the "
       "device."},
      {"DeviceRequest",
       "A change saved before went unanswered and may or may not be in force; the device did not take the last "
       "change."},
      {"DeviceRequest", "A change saved before and the last change went unanswered; each may or may not be in force."},
      {"DeviceRequest", "The change may or may not be in force."},
      {"RemoteCfg_Widget", "The device did not answer."},
      {"AL_HumanDetRegionCross_Widget",
       "The detection rules were saved; the alarm settings went unanswered and may or may not be in force."},
      {"MD_FillLight_Widget",
       "The light board settings were saved; the light switch settings went unanswered and may or may not be in "
       "force."},
      {"SY_ClockTime_Widget", "The clock was set; the time settings went unanswered and may or may not be in force."},
      {"SY_SystemMaintain_Widget",
       "The parameters were restored to the factory settings; the hardware defaults went unanswered and may or may not "
       "have been restored."},
      {"DeviceRequest", "An earlier save still waits for the device's answer; this change was not sent."},
  };
  for (const char* qm : {"kalmora_zh.qm", "kalmora_turkey.qm", "kalmora_ru.qm"}) {
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(":/translations/") + QString::fromLatin1(qm))) << qm;
    for (const auto& c : cases) {
      EXPECT_FALSE(t.translate(c.context, c.source).isEmpty()) << qm << ": " << c.context << " \"" << c.source << "\"";
    }
  }
}

}  // namespace
