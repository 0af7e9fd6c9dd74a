/*
 * Turns the end of one client run into analytics events, using values the client's ini file holds
 * about that run. Events are first tracked into a staging file and then flushed to the server, so
 * a failed upload is told apart from an event that was never staged. A mark in the same ini file
 * makes later calls for the run return early. One time budget spans the staging and the upload.
 */
#include "app_report.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <chrono>

#include "analytics/sensors_analytics.h"
#include "os/time_text.h"

namespace kalwatch {

// Returns 0 for text that does not parse and for a start that is not in the past, so a clock set
// back never yields a negative duration. A start 90500 ms ago gives 90.5.
double runSecondsSince(const std::string& startTime) {
  const QDateTime start = os::dateTimeFromText(QString::fromStdString(startTime).trimmed(), "yyyy-MM-dd HH:mm:ss");
  if (!start.isValid()) return 0;
  const qint64 ms = start.msecsTo(QDateTime::currentDateTime());
  return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0;
}

ReportOutcome reportAppEvent(const IniFile& ini, const ReportSettings& settings, const std::string& reason,
                             int flags, TraceLog* trace) {
  ReportOutcome out;
  if (ini.readInt("DataAcquision", "RecordAppCrash", 0) == 1) {
    out.skippedAlreadyReported = true;
    return out;
  }
  const std::string start = ini.readString("DataAcquision", "AppStartTime", "");
  // This return leaves the mark unset, so a later call can still report once a start time is
  // there.
  if (start.empty()) {
    out.skippedNoStartTime = true;
    return out;
  }
  const bool testMode = ini.readInt("UI_CONFIG", "TestMode", 0) != 0;
  const std::string base = settings.analyticsBase.empty()
                               ? sensors_analytics::AnalyticsBase(ini.readString("UI_CONFIG", "AnalyticsHost", ""))
                               : settings.analyticsBase;
  const std::string url = sensors_analytics::ProjectUrl(base, testMode);

  // One deadline for the whole report: the waits for the staging lock of
  // each event count against it as much as the upload does (another process
  // holding the lock must not make the report outlast its limit).
  using clock = std::chrono::steady_clock;
  // A negative limit counts as 0: the deadline is then already reached and the upload below is
  // skipped.
  const clock::time_point deadline = clock::now() + std::chrono::milliseconds(std::max(0L, settings.flushDeadlineMs));
  auto remainingMs = [&] {
    return std::max<long>(0, static_cast<long>(
                                 std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count()));
  };
  sensors_analytics::Kit kit;
  if (testMode) kit.EnableLog(true);
  // What is left of the report's time bounds the next wait of the kit.
  sensors_analytics::Limits limits;
  // The kit gets fixed durations, not the deadline, so this must run again before each step that
  // may wait. With a limit of 10000 ms and 3000 ms spent, the next step gets at most 7000 ms.
  auto boundByDeadline = [&] {
    const long left = remainingMs();
    limits.lockTimeoutMs = left;
    limits.flushDeadlineMs = left;
    limits.connectTimeoutMs = std::min(settings.connectTimeoutMs, left);
    limits.transferTimeoutMs = std::min(settings.transferTimeoutMs, left);
    kit.SetLimits(limits);
  };
  boundByDeadline();
  kit.Init(settings.stagingFile, url, ini.readString("DataAcquision", "DistinctId", ""), false, 200);

  const int localLogin = ini.readInt("DataAcquision", "LocalLogin", 0);
  if (localLogin == 0) kit.Login(ini.readString("DataAcquision", "UserName", ""));
  const std::string version = ini.readString("DataAcquision", "Version", "");
  out.runSeconds = runSecondsSince(start);
  if (out.runSeconds == 0 && trace) trace->write(1, "Kalwatch AppStartTime unreadable: %s\n", start.c_str());

  sensors_analytics::PropertiesNode common;
  common.SetString("qv_version", version);
  common.SetNumber("is_local_login", localLogin);
  kit.RegisterSuperProperties(common);

  bool tracked = kit.IsInitialized();
  // The flags are tested separately, so one call can stage both events. They share one mark: a
  // later call with the other flag is skipped.
  if (flags & kReportCrash) {
    boundByDeadline();
    sensors_analytics::PropertiesNode p;
    p.SetString("$app_crashed_reason", reason);
    p.SetNumber("$event_duration", out.runSeconds);
    p.SetNumber("app_used_memery", -1);
    p.SetNumber("free_memery_size", -1);
    // Track stands left of && so that it runs even when tracked is already false; one failure
    // still keeps the result false.
    tracked = kit.Track("QVCrashed", p) && tracked;
  }
  if (flags & kReportEnd) {
    boundByDeadline();
    sensors_analytics::PropertiesNode p;
    p.SetNumber("$event_duration", out.runSeconds);
    p.SetString("method", reason);
    p.SetNumber("patrol_count", ini.readInt("DataAcquision", "PatrolCount", 0));
    p.SetNumber("turn_page_count", ini.readInt("DataAcquision", "TurnPageCount", 0));
    tracked = kit.Track("QVEnd", p) && tracked;
  }
  out.tracked = tracked;
  boundByDeadline();
  out.uploaded = remainingMs() > 0 && kit.Flush();
  kit.Shutdown();
  if (!out.tracked && trace)
    trace->write(0, "Kalwatch report events could not be staged in %s: they are lost!\n",
                 settings.stagingFile.c_str());
  if (!out.uploaded && trace)
    trace->write(0, out.tracked ? "Kalwatch report upload failed, events stay staged!\n"
                                : "Kalwatch report upload failed!\n");
  // The mark keeps the next check from reporting this run again: one that
  // cannot be written (a full disk) is said, since that may follow.
  out.marked = ini.writeInt("DataAcquision", "RecordAppCrash", 1);
  // The mark is written whatever became of staging and upload, so a failed report is not tried
  // again by the next call.
  if (!out.marked && trace)
    trace->write(0, "Kalwatch RecordAppCrash could not be written to %s: this run may be reported again!\n",
                 ini.path().c_str());
  return out;
}

}  // namespace kalwatch
