#pragma once
// What a camera's answers can make the configuration pages hold: the limits
// of the counts and lists that come from the camera. Past a limit the answer
// is not read (or, for a list nothing writes back, the rest is not taken and
// the page says so); a list is never cut and then taken as the whole one.

// Rows of an analysis schedule (the time-slot table has four).
constexpr int kRcMaxAnalysisPeriods = 4;
// Corners of an analysis region (the pages keep eight).
constexpr int kRcMaxRegionPoints = 8;
// Points of a crossing line, and of the parabola's area.
constexpr int kRcMaxLinePoints = 2;
constexpr int kRcMaxParabolaPoints = 4;
// Time spans of one weekly list of the record and alarm answers. The pages
// show and write back a device's list whole, however long (the user adds
// spans by hand only up to 24); a list past this bound is not read.
constexpr int kRcMaxTimeSpans = 256;
// Access points of one Wi-Fi search shown (the rest is not taken).
constexpr int kRcMaxWifiAps = 64;

// Parse results of an answer that is not read for its lists.
constexpr int kRcListNotWhole = -4;  // a list holds fewer entries than its count names
constexpr int kRcListTooLong = -5;   // a time span list longer than kRcMaxTimeSpans
constexpr int kRcCountUnreadable = -6;  // the count of a list is not a number
constexpr int kRcNumberUnreadable = -7;  // a setting the page shows and writes back is not a number
