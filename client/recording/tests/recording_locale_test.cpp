// The recording engine under a system locale of other digits (Arabic,
// Persian): its day folders, its files' names and the day it keeps on a full
// disk are named in ASCII digits, as the record reader and the disk rotation
// read them. Qt 5 formats a date or a time with a format through the system
// locale, so a name made that way was in the locale's digits: the engine's
// day folder was another folder than the reader's, and the rotation took
// today's folder for an older day. The engine's own cases below are run again
// in this program as a child under each such locale.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace {

// The engine's cases that name day folders and files, and that keep today's
// folder on a full disk: the devsim recording over midnight, the engine's
// folder paths, and the full-disk rotation.
const char kEngineCasesOfNames[] =
    "EngineDevsimTest.DayChangesAtTheNextKeyFrame:"
    "RecordFolders.DeviceAndDayFolderPaths:"
    "RecordFolders.FileNamesFromTheWriterParseInTheReader:"
    "ScheduleTest.NearlyFullRootKeepsTheDayBeingWritten:"
    "ScheduleTest.DeletePolicyRemovesOnlyTheOldestDayOfEachChannel";

TEST(RecordingUnderALocaleOfOtherDigits, TheEnginesNamesAndRotationHoldUnderArabicAndPersian) {
  for (const char *locale : {"ar_EG.UTF-8", "fa_IR.UTF-8"}) {
    SCOPED_TRACE(locale);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=") + QLatin1String(kEngineCasesOfNames)});
    ASSERT_TRUE(child.waitForFinished(120000)) << "the program did not end";
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(out);
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 5 tests"))) << qPrintable(out);
  }
}

}  // namespace
