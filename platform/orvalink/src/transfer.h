// Firmware and configuration file transfers of a login (OL_Loc_UpgradeFirmware,
// OL_Loc_UploadConfigFile[Ex], OL_Loc_DownloadConfigFile): the sending
// threads, the progress of each login and the translation of the device's
// UPLOAD_STATUS and CONFIG_FILE messages into events and answers.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvalink {

class LoginSession;

// The session of a login handle (null when unknown).
std::shared_ptr<LoginSession> locLoginSession(int loginHandle);
// The login's control connection was lost: a verdict awaited on it went
// with it, so a new upload may start.
void fileTransferConnectionLost(int loginHandle);
// The deadline of the device's verdict on the login's last upload while it
// is awaited (max: none; upload.verdict_ms after the file was sent).
std::chrono::steady_clock::time_point fileTransferHeldUntil(int loginHandle);
// Whether a transfer is under way on the login's control connection: a
// file being sent, its verdict awaited within upload.verdict_ms, or a
// configuration file awaited within its deadline. Logging the connection in
// again would cut it.
bool fileTransferUnderWay(int loginHandle);
// A transfer message of the login's control session, with the request ID the
// device echoed (0: none).
void fileTransferMessage(int loginHandle, uint16_t type, uint32_t requestId, const std::vector<uint8_t> &body);
// Stops the login's session at its logout with its transfers: an upload
// tells nothing more from the call on (its thread, which the stop wakes from a
// blocked send, is waited for) and a configuration download still out is
// dropped. No event of them follows once it returns.
void stopTransfersOfLogin(int loginHandle, LoginSession &session);

}  // namespace orvalink
