/*
 * Converts between pairs of letter and path and the storage roots of recfolder: reading passes the
 * application directory along, while writing hands over the whole list in the order given.
 */
#include "device/playback/local_record_drives.h"

#include "core/record_folders.h"
#include "device/playback/global.h"

std::vector<std::pair<char, QString>> localRecordDrives() {
  std::vector<std::pair<char, QString>> out;
  for (const recfolder::StorageRoot &r :
       recfolder::storageRoots(QString::fromStdString(Global::getInstance()->appDir())))
    out.emplace_back(r.letter, r.path);
  return out;
}

void setLocalRecordDrives(const std::vector<std::pair<char, QString>> &drives) {
  std::vector<recfolder::StorageRoot> roots;
  for (const auto &d : drives) roots.push_back({d.first, d.second});
  recfolder::setStorageRoots(roots);
}
