// Start-up, settings and callback registration.
#include <cstdlib>

#include "core.h"

namespace orvalink {
void lanSearchShutdown();
void lanSearchForgetResults();
void recordFilesShutdown();
void cloudShutdown();
namespace cloud {
void ensureCurlStarted();
}
}  // namespace orvalink

using namespace orvalink;

extern "C" {

// Also runs at each login and settings call, so every step here must bear repeating.
int OL_Init(void) {
    settings();
    callbacks();
    handles();
    // libcurl (and OpenSSL with it) starts here, on the host's thread.
    cloud::ensureCurlStarted();
    return OL_OK;
}

int OL_Cleanup(void) {
    // Logging out first stops each login's streams, replays, downloads and transfers before the
    // shutdowns below.
    OL_Loc_Exit();
    lanSearchShutdown();
    // The answers of this run's searches go with it.
    lanSearchForgetResults();
    recordFilesShutdown();
    cloudShutdown();
    return OL_OK;
}

int OL_SetSetting(const char *key, const char *value) {
    // Comes before the argument check, so even a refused call has started the layer.
    OL_Init();
    if (!key || !value) return OL_ERR_ARG;
    return applySetting(key, value) ? OL_OK : OL_ERR_ARG;
}

int OL_GetSetting(const char *key, int *value) {
    OL_Init();
    if (!key || !value) return OL_ERR_ARG;
    return readIntSetting(key, *value) ? OL_OK : OL_ERR_ARG;
}

int OL_SetLogCallBack(OL_LogCallBack cb, int level) {
    setLogCallback(cb, level);
    return OL_OK;
}

// One slot for all logins; the handle passed to the callback tells them apart.
int OL_SetDevEventCallBack(OL_DevEventCallBack cb, void *user) {
    callbacks().devEvent.set(cb, user);
    return OL_OK;
}

int OL_SetDevMessageCallBack(OL_DevMessageCallBack cb, void *user) {
    callbacks().devMessage.set(cb, user);
    return OL_OK;
}

int OL_SetAuxResponseCallBack(OL_AuxResponseCallBack cb) {
    callbacks().auxResponse.set(cb, nullptr);
    return OL_OK;
}

int OL_SetSearchCallBack(OL_SearchCallBack cb, void *user) {
    callbacks().search.set(cb, user);
    return OL_OK;
}

int OL_SetWatchDataCallBack(OL_WatchDataCallBack cb) {
    callbacks().watchData.set(cb, nullptr);
    return OL_OK;
}

// All replays share this callback. Its first argument is the replay handle if OL_Loc_StartReplayEx
// was given a place to store it, otherwise the login handle.
int OL_SetReplayDataCallBack(OL_RealDataCallBack cb, void *user) {
    callbacks().replayData.set(cb, user);
    return OL_OK;
}

// For memory from malloc and its kin only; null does nothing.
void OL_Free(void *data) { std::free(data); }

}  // extern "C"
