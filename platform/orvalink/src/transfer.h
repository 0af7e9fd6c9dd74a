// Firmware and configuration file transfers of a login (OL_Loc_UpgradeFirmware,
// OL_Loc_UploadConfigFile[Ex], OL_Loc_DownloadConfigFile): the sending
// threads, the progress of each login and the translation of the device's
// UPLOAD_STATUS and CONFIG_FILE messages into events and answers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orvalink {

class LoginSession;

// The session of a login handle (null when unknown).
std::shared_ptr<LoginSession> locLoginSession(int loginHandle);
// A transfer message of the login's control session.
void fileTransferMessage(int loginHandle, uint16_t type, const std::vector<uint8_t> &body);
// The login's control connection was lost: a verdict awaited on it went
// with it, so a new upload may start.
void fileTransferConnectionLost(int loginHandle);

}  // namespace orvalink
