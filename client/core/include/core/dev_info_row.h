#pragma once
// Conversion between the device record and its stored form, the 1648-byte
// DbDevInfo row of the local database.
//
// Texts are cut to the narrower of the two fields and always terminated (a
// 63-byte key text keeps its first 31 bytes in the row; a row's 63-byte name
// is copied whole into the 264-byte record field).
#include "core/dev_info.h"

#include "ostradb/cms_db.h"

#include <QString>

// How the channel-mode column is written.
enum RowChannelMode {
  // 2 for a record with feature bit 0, else 1 (the add dialog, the device page,
  // the main window's save of cloud devices).
  ROW_CHANNEL_MODE_DUAL_OR_SINGLE,
  // As above for single devices, 0 for every other kind (the edit dialog and the
  // recently-played save).
  ROW_CHANNEL_MODE_ZERO_FOR_NON_SINGLE,
};

// Row to record: the record is reset first. An empty group becomes defaultGroup;
// devPort is 555 for NVRs, the row's port for kinds 4 and 8, 8091 otherwise;
// rtspPort is the row's when above 0; channel mode 2 gives feature 1 and
// channelCount 2.
void devInfoFromRow(const DbDevInfo& row, ORV_DEV_INFO* dev, const QString& defaultGroup);

// Record to row: the row is cleared, then filled.
void devInfoToRow(const ORV_DEV_INFO& dev, DbDevInfo* row,
                  RowChannelMode mode = ROW_CHANNEL_MODE_DUAL_OR_SINGLE);

// After cms_db_saveDevices: a negative row status marks the record's addResult -1,
// and a stored row's id becomes the record's dbId.
void applyRowSaveStatus(const DbDevInfo& row, ORV_DEV_INFO* dev);
