#pragma once
// The request layer's SDK calls stubbed for the NVR page tests: every GET,
// SET and command, by address or cloud ID, goes to one function instead of
// a device (kind "get", "set" or "cmd"; a cloud command's channel is -1);
// its return value is the send call's result. RemoteCfgRequest::resetSdk()
// puts the real calls back.
#include <functional>

#include "device/remote_cfg_request.h"

namespace nvrtest {

using SdkNote = std::function<int(const char* kind, int code, const char* text, int channel)>;

inline void stubSdk(const SdkNote& note) {
  auto& s = RemoteCfgRequest::sdk();
  s.localGet = [note](int, int code, const char* t, int ch) { return note("get", code, t, ch); };
  s.localSet = [note](int, int code, const char* t, int ch) { return note("set", code, t, ch); };
  s.cloudGet = [note](const char*, int code, const char* t, int ch) { return note("get", code, t, ch); };
  s.cloudSet = [note](const char*, int code, const char* t, int ch) { return note("set", code, t, ch); };
  s.localCommand = [note](int, int code, int, const char* t, int ch) { return note("cmd", code, t, ch); };
  s.cloudCommand = [note](const char*, int code, const char* t) { return note("cmd", code, t, -1); };
}

}  // namespace nvrtest
