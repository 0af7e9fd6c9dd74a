#pragma once
// What an NVR's answers can make the NVR pages hold: the limits of the
// counts and lists that come from the NVR. Past a limit its answer is
// refused (or the rest of a list is not taken); a list is never cut and
// then taken as the whole one.

// Cameras one camera search through the NVR lists (answers 3801).
constexpr int kNvrMaxSearchRecords = 1024;

// GB28181 alarm inputs of the platform access page (answer 2015).
constexpr int kNvrMaxAlarmInputs = 256;
