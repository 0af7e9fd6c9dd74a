#pragma once
// What a device offers its remote configuration (the client's configuration
// dialog): with remote-config=1 its parameter store starts with the answers
// the dialog and its pages read, each seed only where the device list's own
// "params" gave none, and its capability list (1020) names the pages it has.
#include <map>
#include <string>

namespace devsim {

struct DeviceConfig;

// The capability tokens of the remote configuration (empty without
// remote-config=1), each followed by ';'; the caps= tokens come last.
std::string remoteConfigTokens(const DeviceConfig &cfg);
// Adds the remote configuration answers to a parameter store (nothing without
// remote-config=1); codes already present keep their text.
void addRemoteConfigParams(const DeviceConfig &cfg, std::map<int, std::string> &store);
// The GET code whose answer a SET of the whole group replaces (the clock,
// account list, language, log and maintenance groups), 0 for any other code.
int getCodeOfSet(int setCode);
// The device type answer (command 1030); with remote-config=1 also the
// platform, model code and default address.
std::string deviceTypeAnswer(const DeviceConfig &cfg);

}  // namespace devsim
