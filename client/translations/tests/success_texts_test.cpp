// Every text in the catalogues that tells the user something succeeded, with
// the action that shows it, the failure that must not show it, and the test
// that drives that failure (against devsim, a full disk or a refusing
// database) and checks the text stays away. A success text added to a
// catalogue without a row here fails this test, so none goes unaudited.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>

#include <string>
#include <vector>

namespace {

// Audits the catalogues against a hand-kept table, in both directions. The test collects the
// source texts that match a success pattern from four catalogues into one set and requires a table
// row for each of them. It then walks the rows: the message must still be in that set, and the
// named file must still contain the named test or, for a row without a test, the message itself.
// The catalogues and the named files are read as text from the source tree, so the source
// directory must be present when the test runs, and the named tests are looked up but not run.
struct SuccessText {
  // Compared whole and case-sensitively with the catalogue's source text, so spelling and
  // punctuation must be copied exactly, odd ones included.
  const char* message;
  const char* action;   // what shows it
  // This and the action are for the reader; the checks below use neither, so keeping them true is
  // up to whoever edits the row.
  const char* failure;  // what must not show it
  const char* file;     // the test that drives that failure (source path)
  // Must be written as between the parentheses of the test macro, with one space after the comma.
  // Empty when no test drives a failure; the file is then one that holds the message.
  const char* test;     // "Suite, Name"
};

// Texts that differ only in case need a row each: "Config Success" and "Config success" are two
// entries. Several rows may name the same test, as the camera page texts do.
const SuccessText kTexts[] = {
    {"Add device success", "adding searched devices / the add dialog",
     "an entry whose first connection fails, a refused database row", "client/devicemanage/tests/add_rules_test.cpp",
     "AddRules, ABatchSaysWhichEntriesCouldNotConnect"},
    {"Aging time reset succeed", "aging reset of a device", "the device's refusal (result other than 0)",
     "client/mainwindow/tests/answers_test.cpp", "Answers, DeviceAnswerTable"},
    {"Clear function code succeed", "clearing a function code", "the device's refusal",
     "client/mainwindow/tests/hub_events_test.cpp", "HubEvents, ClearFunctionCodeMessages"},
    {"Config Success", "NVR network and peripheral pages", "the NVR refusing or not answering",
     "client/nvrconfig/tests/faults/nvr_switch_test.cpp",
     "NvrSwitch, ASaveWaitingWhenTheNvrChangesEndsAndItsLateAnswerJudgesNothing"},
    {"Config file upload success", "batch configuration upload", "a device refusing the file",
     "client/batch/tests/batch_peers_test.cpp", "BatchPeersTest, ConfigurationUploadAndDownload"},
    {"Config success", "NVR maintenance schedule", "the NVR's refusal", "client/nvrconfig/tests/system/sys_maintain_test.cpp",
     "MaintainPage, ApplySendsTheScheduleAndTheNvrsAnswerDecides"},
    {"Configuration success", "camera configuration pages (save)", "the camera refusing or garbling the save",
     "client/remotecfg/tests/fault_devsim_test.cpp", "CameraFaultsDevsim, EveryPageSaveRefusedIsReportedAndChangesNothing"},
    {"Configuration successe", "camera configuration pages (save)", "the camera refusing or garbling the save",
     "client/remotecfg/tests/fault_devsim_test.cpp", "CameraFaultsDevsim, EveryPageSaveRefusedIsReportedAndChangesNothing"},
    {"Configuration successful", "recording and capture configuration", "the camera's refusal",
     "client/remotecfg/tests/fault_devsim_test.cpp", "CameraFaultsDevsim, EveryPageSaveRefusedIsReportedAndChangesNothing"},
    {"Download success!", "record download", "a refused, stalled or failed download",
     "client/playback/tests/record_wnd_download_devsim_test.cpp", "RecordWndDevsimDownload, RefusalsAndFailuresOfTheDeviceAreShown"},
    {"Factory reset succeed", "factory reset", "the device's refusal", "client/mainwindow/tests/answers_test.cpp",
     "Answers, FactoryResetAnswersWithAndWithoutTheRemoteConfiguration"},
    {"Patrol devices saved successfully", "patrol device list", "a database write error",
     "client/liveview/tests/patrol_config_dlg_test.cpp", "PatrolDialog, AddAndDeleteDevices"},
    {"Repaired successfully", "an NVR disk's state as the NVR reports it", "(a state the NVR names, not an action)",
     "client/nvrconfig/src/sys_peripheral_setting.cpp", ""},
    {"Reset success", "batch reset to the recovery settings", "a device refusing the recovery",
     "client/batch/tests/batch_peers_test.cpp", "BatchPeersTest, AResetIsToldAsAResetAndARefusedOneAsFailed"},
    {"Restart success", "batch restart", "a device refusing the restart",
     "client/batch/tests/batch_peers_test.cpp", "BatchPeersTest, MaintenanceCommandsReportTheDevicesOwnAnswers"},
    {"Restore success", "restoring deleted devices", "a database write error",
     "client/devicemanage/tests/added_table_test.cpp", "AddedTable, RestoreReportsEveryResult"},
    {"Save successfully", "client settings pages", "a database write error, an ini the full disk keeps",
     "client/settings/tests/settings_pages_test.cpp", "SettingsTest, BasicSaveThatDoesNotReachTheDiskSaysWhatWasKept"},
    {"Saved successfully", "patrol scheme", "a database write error", "client/liveview/tests/patrol_config_dlg_test.cpp",
     "PatrolDialog, ASaveTheDatabaseRefusesSaysSoAndChangesNothing"},
    {"Scan code successfully, please confirm login in the app", "QR login",
     "(the cloud's status answer names the state)", "client/login/src/qr_code_widget.cpp", ""},
    {"Success", "camera configuration pages (title)", "the camera refusing or garbling the save",
     "client/remotecfg/tests/fault_devsim_test.cpp", "CameraFaultsDevsim, EveryPageSaveRefusedIsReportedAndChangesNothing"},
    {"Successe", "camera configuration pages (title)", "the camera refusing or garbling the save",
     "client/remotecfg/tests/fault_devsim_test.cpp", "CameraFaultsDevsim, EveryPageSaveRefusedIsReportedAndChangesNothing"},
    {"Successful synchronization time", "batch time synchronisation",
     "a device refusing the time, one that does not answer, another device's answer",
     "client/batch/tests/batch_dialog_test.cpp", "BatchDialogTest, MaintenanceRowsTellTheDevicesOwnAnswer"},
    {"Successfully saved", "PTZ locate", "the camera refusing, garbling or not answering the settings",
     "client/ptz/tests/ptz_devsim_test.cpp", "PtzDevsim, ALocateSaveIsReportedOnlyOnceTheCameraHoldsIt"},
    {"The upgrade takes about 3 minutes.Do not power off during the process.After loading is successful",
     "batch upgrade instructions", "(an instruction, no outcome)", "client/batch/src/batch_operation_dlg.cpp", ""},
    {"Upgrade success", "batch upgrade", "a refused or failed upgrade", "client/batch/tests/batch_dialog_test.cpp",
     "BatchDialogTest, FileUpgradeFollowsProgressCheckingAndVerdict"},
    {"connection succeed", "the added devices' connection column", "a failed or refused login",
     "client/devicemanage/tests/added_table_test.cpp", "AddedTable, RefreshListsDevicesWithoutChannelRecordsAndTheirTexts"},
    {"modify password succeed", "password change", "the cloud's refusal", "client/login/tests/login_units_test.cpp",
     "PasswordChange, TheFormPassesWhatWasTypedWhole"},
    {"success", "DDNS page (title)", "the camera refusing the save", "client/remotecfg/tests/fault_devsim_test.cpp", "CameraFaultsDevsim, EveryPageSaveRefusedIsReportedAndChangesNothing"},
    {"The snap has been executed", "one-click capture", "pictures the full disk could not take, no pane playing",
     "client/liveview/tests/page_test.cpp", "ConsoleBar, CaptureMessage"},
    {"Save successed", "Clipvane settings", "an ini that cannot be written", "clipvane/tests/settings_test.cpp",
     "Settings, AnIniThatCannotBeWrittenReportsSaveFailed"},
    {"Please select the recording data storage directory first, and wait for the initialization to succeed",
     "Clipvane before a card is loaded", "(an instruction, no outcome)", "clipvane/tests/main_window_guitest.cpp", ""},
    {"Export was successful", "Clipvane export", "a disk that fills, a failed close, a damaged card",
     "clipvane/tests/export_worker_test.cpp", "ExportWorker, ADiskThatFillsEndsTheExportWithAWriteFailureAndAWholeFile"},
};

// KALMORA_SOURCE_DIR must be a string literal from the build, because it is joined to "/" at
// compile time. The relative path is read as Latin-1, so plain ASCII paths come through unchanged.
QString sourcePath(const char* rel) { return QStringLiteral(KALMORA_SOURCE_DIR "/") + QString::fromLatin1(rel); }

// The source texts of a catalogue that name a success.
QSet<QString> successSources(const QString& path) {
  QSet<QString> out;
  QFile file(path);
  // A catalogue that cannot be opened gives an empty set, which the caller reports as a failure
  // under the catalogue's name.
  if (!file.open(QIODevice::ReadOnly)) return out;
  QXmlStreamReader xml(&file);
  // The stem "succe" covers success, succeed and successfully in any case, and misspellings such
  // as "successed". "The snap has been executed" lacks the stem, so it has its own alternative;
  // another success text worded without the stem would need one too, or it would go unnoticed.
  static const QRegularExpression success(QStringLiteral("succe|snap has been executed"),
                                          QRegularExpression::CaseInsensitiveOption);
  // atEnd() also turns true on an XML error, so a malformed catalogue ends the loop and yields
  // only the texts read before the error.
  while (!xml.atEnd()) {
    // Only the source elements count; the translations beside them are not examined.
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("source")) {
      // Entities are decoded here, so the table holds plain characters and not their XML escapes.
      const QString text = xml.readElementText();
      // The same text in several contexts collapses into one entry, so one row answers for all of
      // them.
      if (success.match(text).hasMatch()) out.insert(text);
    }
  }
  return out;
}

}  // namespace

// Most checks are EXPECT, so one run lists many mismatches together.
TEST(SuccessTexts, EveryCatalogueSuccessTextIsAuditedWithTheFailureThatMustNotShowIt) {
  QSet<QString> inCatalogues;
  // A new catalogue is audited only once its path is added to this list.
  for (const char* name : {"client/translations/kalmora_zh.ts", "client/translations/kalmora_ru.ts",
                           "client/translations/kalmora_turkey.ts", "clipvane/translations/clipvane_zh.ts"}) {
    const QSet<QString> found = successSources(sourcePath(name));
    // Without this, a moved or empty catalogue would add nothing and its texts would drop out of
    // the audit silently.
    EXPECT_FALSE(found.isEmpty()) << name;
    // The sets are merged, so a row stays valid while at least one catalogue holds its text.
    inCatalogues += found;
  }
  QSet<QString> listed;
  for (const SuccessText& t : kTexts) listed.insert(QString::fromUtf8(t.message));
  for (const QString& text : inCatalogues)
    EXPECT_TRUE(listed.contains(text)) << "a success text without its audit row: " << text.toStdString();
  // The opposite direction: a row whose text has left the catalogues, or whose test was renamed or
  // moved, fails here.
  for (const SuccessText& t : kTexts) {
    SCOPED_TRACE(t.message);
    EXPECT_TRUE(inCatalogues.contains(QString::fromUtf8(t.message))) << "no longer in any catalogue";
    QFile file(sourcePath(t.file));
    // A missing file ends the whole test, so the rows after it stay unchecked until the path is
    // corrected.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << t.file;
    const QByteArray text = file.readAll();
    // A row without a test is checked by its message, which must stand unbroken in the file's
    // bytes; a literal split over two lines would not be found.
    if (*t.test == '\0') {
      // No action of the client's own: the text names a state someone else
      // reports; it is shown where that report is read.
      EXPECT_TRUE(text.contains(t.message)) << t.file;
      continue;
    }
    // For "Answers, DeviceAnswerTable" the search is for "(Answers, DeviceAnswerTable)", which
    // fits TEST and TEST_F alike. The closing parenthesis keeps a longer name with the same
    // beginning from matching, and a line break between suite and name makes the search fail.
    EXPECT_TRUE(text.contains(QByteArray("(") + t.test + ")")) << "the test " << t.test << " is gone from " << t.file;
  }
}
