// The notice that a manual recording stopped by itself is put together in
// one place for the live panes and the playback page: in a translated client
// both its sentence and the cause it names read in the user's language (a
// context the catalogues do not hold leaves the notice, or half of it, in
// English).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <string>

#include "core/record_stop_text.h"
#include "translations/client_translations.h"

namespace {

TEST(RecordStopNotice, ReadsInTheUsersLanguage) {
  initClientTranslations();
  const struct {
    const char* qm;
    bool diskFull, fileKept;
    const char* shown;
  } cases[] = {
      {"kalmora_ru.qm", true, true, "Запись Garage остановлена: диск заполнен. Файл воспроизводится до этого момента."},
      {"kalmora_ru.qm", false, false, "Не удалось начать запись Garage: файл не удалось записать. Файл не записан."},
      {"kalmora_zh.qm", true, false, "Garage 的录像无法开始：磁盘已满。没有写入任何文件。"},
      {"kalmora_turkey.qm", false, true, "Garage kaydı durdu: dosya yazılamadı. Dosya o ana kadar oynatılabilir."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.qm) + (c.diskFull ? " disk full" : " write failed") + (c.fileKept ? " kept" : " none"));
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(":/translations/") + QString::fromLatin1(c.qm)));
    ASSERT_TRUE(QCoreApplication::installTranslator(&t));
    EXPECT_EQ(recordStopMessage(QStringLiteral("Garage"), c.diskFull, c.fileKept).toStdString(), c.shown);
    QCoreApplication::removeTranslator(&t);
  }
}

}  // namespace
