#pragma once
// Tells the analytics service why the watchdog restarts the client: a crash
// event and an end event when the client had vanished (flags 3), an end event
// when it hung (flags 2). One client run is reported at most once: the ini key
// DataAcquision/RecordAppCrash is 1 afterwards, until the client resets it.
//
// The report is bounded: one deadline (flushDeadlineMs) for the staging of its
// events (another process may hold the staging file's lock) and the upload,
// which has its connect and transfer time-outs within it; what is
// not sent stays in the shared staging file and goes out with a later flush of
// the client or the watchdog.
#include <cstdint>
#include <string>

#include "ini_file.h"
#include "trace_log.h"

namespace kalwatch {

enum ReportFlags { kReportCrash = 1, kReportEnd = 2 };

struct ReportSettings {
  std::string stagingFile;     // <data root>/staging_file/sensors_cached_data.json
  std::string analyticsBase;   // "https://host"; empty: UI_CONFIG/AnalyticsHost or the built-in default
  long connectTimeoutMs = 3000;
  long transferTimeoutMs = 5000;
  // The whole report: the waits for the staging file's lock of every event
  // and the upload, together.
  long flushDeadlineMs = 10000;
};

// What one call did, for the trace and for tests.
struct ReportOutcome {
  bool skippedAlreadyReported = false;  // RecordAppCrash was 1: nothing done
  bool skippedNoStartTime = false;      // AppStartTime empty: nothing done
  bool tracked = false;
  bool uploaded = false;
  bool marked = false;                  // RecordAppCrash = 1 reached the ini
  double runSeconds = 0;
};

ReportOutcome reportAppEvent(const IniFile& ini, const ReportSettings& settings, const std::string& reason,
                             int flags, TraceLog* trace);

// Seconds from a "yyyy-MM-dd hh:mm:ss" local time to now; 0 when the text does
// not parse (or lies in the future).
double runSecondsSince(const std::string& startTime);

}  // namespace kalwatch
