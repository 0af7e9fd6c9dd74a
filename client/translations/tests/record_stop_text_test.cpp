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

// A folder gone from its drive while it was written is told, in each
// language, as moved to another drive or removed, never as lost.
TEST(RecordStopNotice, AFolderGoneFromItsDriveReadsInTheUsersLanguage) {
  initClientTranslations();
  const struct {
    const char* qm;
    const char* shown;
  } cases[] = {
      {"kalmora_zh.qm", "Garage 的录像已停止：写入时其文件夹被移到另一个驱动器或被删除，已录制的文件也随之而去。"},
      {"kalmora_ru.qm", "Запись Garage остановлена: во время записи её папка была перемещена на другой диск или удалена "
                        "вместе с записанным файлом."},
      {"kalmora_turkey.qm", "Garage kaydı durdu: klasörü yazılırken başka bir sürücüye taşındı ya da silindi; şimdiye "
                            "kadar yazılan dosya da onunla birlikte."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qm);
    QTranslator t;
    ASSERT_TRUE(t.load(QStringLiteral(":/translations/") + QString::fromLatin1(c.qm)));
    ASSERT_TRUE(QCoreApplication::installTranslator(&t));
    EXPECT_EQ(recordStopNotice(QStringLiteral("Garage"), kRecordFolderGone, false, QString()).toStdString(), c.shown);
    QCoreApplication::removeTranslator(&t);
  }
}

}  // namespace
