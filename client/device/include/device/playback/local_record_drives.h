#pragma once
// The storage roots that the local record search scans, one per drive letter
// A to Z, in letter order. On this system a drive is a folder: the setting
// KALMORA_DRIVES ("C=/data/c;D=/mnt/d") or setLocalRecordDrives(); without
// either, drive C is the playback module's application folder (the data
// root). Under each root the recordings lie in
// "record/<device folder>/<yyyyMMdd>/" with the day's "record.idx".
#include <QString>

#include <utility>
#include <vector>

std::vector<std::pair<char, QString>> localRecordDrives();
// Replaces the roots (tests, settings); an empty list restores the default.
void setLocalRecordDrives(const std::vector<std::pair<char, QString>> &drives);
