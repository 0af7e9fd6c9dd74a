/*
 * Holds the table of SDK functions that pane commands go through, so that single entries can be
 * swapped for others. The table fills itself with the default calls on first use, and
 * paneCommands() hands out a reference to it. Replacing and resetting write into that same table,
 * so a reference taken earlier sees the new entries.
 */
#include "device/live/pane_commands.h"

#include "device/remote_cfg_request.h"
#include "orvalink/orvalink.h"
#include "orvalink/orvalink_cloud.h"

namespace {

// The configuration requests note the identity the SDK gave them: the main
// window awaits the answer of the one a pane's menu sends by it.
int locGetConfigPlain(int loginHandle, int code, int arg, int channel) {
  return RemoteCfgRequest::localGetNoted(loginHandle, code, arg, nullptr, 0, nullptr, channel);
}

PaneCommandCalls &table() {
  static PaneCommandCalls calls = defaultPaneCommandCalls();
  return calls;
}

template <class F>
void keep(F &slot, F value) {
  if (value) slot = value;
}

}  // namespace

PaneCommandCalls defaultPaneCommandCalls() {
  PaneCommandCalls c{};
  c.locStartSpeak = &OL_Loc_StartSpeak;
  c.locStopSpeak = &OL_Loc_StopSpeak;
  c.startSpeak = &OL_StartSpeak;
  c.stopSpeak = &OL_StopSpeak;
  c.locSendIotCommand = &OL_Loc_SendIotCommand;
  c.sendIotCommand = &OL_SendIotCommand;
  c.sendIotCommandByChannel = &OL_SendIotCommandByChannel;
  c.wakeLowPowerDevice = &OL_WakeLowPowerDevice;
  c.locSendCommand = &OL_Loc_SendCommand;
  c.locGetConfig = &locGetConfigPlain;
  c.locMakeKeyFrame = &OL_Loc_MakeKeyFrame;
  c.getConfig = &RemoteCfgRequest::cloudGetNoted;
  c.getSetting = &OL_GetSetting;
  return c;
}

const PaneCommandCalls &paneCommands() { return table(); }

// Starts from the defaults, not from the table in force: an entry left null goes back to the
// default even if an earlier call replaced it. After one call that sets only startSpeak and a
// second that sets only stopSpeak, startSpeak is the default again.
void setPaneCommandCalls(const PaneCommandCalls &calls) {
  PaneCommandCalls c = defaultPaneCommandCalls();
  keep(c.locStartSpeak, calls.locStartSpeak);
  keep(c.locStopSpeak, calls.locStopSpeak);
  keep(c.startSpeak, calls.startSpeak);
  keep(c.stopSpeak, calls.stopSpeak);
  keep(c.locSendIotCommand, calls.locSendIotCommand);
  keep(c.sendIotCommand, calls.sendIotCommand);
  keep(c.sendIotCommandByChannel, calls.sendIotCommandByChannel);
  keep(c.wakeLowPowerDevice, calls.wakeLowPowerDevice);
  keep(c.locSendCommand, calls.locSendCommand);
  keep(c.locGetConfig, calls.locGetConfig);
  keep(c.locMakeKeyFrame, calls.locMakeKeyFrame);
  keep(c.getConfig, calls.getConfig);
  keep(c.getSetting, calls.getSetting);
  table() = c;
}

void resetPaneCommandCalls() { table() = defaultPaneCommandCalls(); }
