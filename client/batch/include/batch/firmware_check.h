#pragma once
// Firmware package checks of batch maintenance: whether a file is a firmware
// package meant for a device, the folder scan with its newest-file-per-model
// filter, and the search of the cloud firmware folder by MD5.
//
// Two package kinds, told apart by the first 8 bytes: the maker's package
// ("ZELFMW22", its header read by create_fmw_header) and the 1556-byte
// "FIRMWARE88" header. Result codes are shown to the user in
// "Upgrade file match failed(%1), Stop upgrad".
//
// Safe forms kept here:
//  - a FIRMWARE88 file whose header fails its check (CRC, magic, sizes) is
//    refused with kFirmware88HeaderInvalid instead of being judged by its
//    model text alone;
//  - a device with neither a firmware identifier nor a version prefix
//    matches no FIRMWARE88 file (2), where an empty prefix used to be found
//    in every model text.
//  - a package body's CRC is read piece by piece, never into one buffer of
//    the file's size; a FIRMWARE88 file longer than its header's 32-bit size
//    field can describe is refused with kFirmware88HeaderInvalid.
#include <QString>
#include <QStringList>

struct ORV_DEV_INFO;

// The identifier with "_LITEOS" inserted at its first underscore (A_B ->
// A_LITEOS_B); unchanged without an underscore or when it begins with one.
QString liteOsIdentify(const QString &identify);
// From the first underscore (kept) to the last (dropped) when the last lies
// after the first: A_B_C -> _B; else the whole text.
QString identifyMiddlePart(const QString &text);

// 1 fits; -1 no device or empty path; -2 cannot open; -3 shorter than 8
// bytes; else the result of checkNewFirmwareFile or IsUpgradeFile.
int checkFirmwareFile(const ORV_DEV_INFO *device, const QString &path);
// 1 fits; -1..-8 (see the .cpp).
int checkNewFirmwareFile(const ORV_DEV_INFO *device, const QString &path);
constexpr int kFirmware88HeaderInvalid = -9;
// 1 fits; 0 identifier not in the model text; 2 nothing to compare or the
// version prefix not in it; -1 no device, empty path, cannot open;
// kFirmware88HeaderInvalid the header failed its check.
int IsUpgradeFile(const ORV_DEV_INFO *device, const QString &path);

// Appends the ".bin" files below folder (depth first, by name ignoring case).
void scanFirmwareDir(const QString &folder, QStringList *out);
// 1 a newer, 0 same version, -1 a older, -2 not comparable (model field 1,
// version field 2 "Va.b.c.d" of the '_'-split names).
int compareFirmwareFileNames(const QString &a, const QString &b);
// Keeps of every model only the files of the highest version (by file name:
// an underscore in a folder name no longer shifts the fields).
void keepNewestFirmwareFiles(QStringList *files);
// True and the absolute path of the first regular file of folder whose MD5
// equals md5 (ignoring case); the folder is created when missing.
bool findFirmwareFileByMd5(const QString &folder, const QString &md5, QString *path);
