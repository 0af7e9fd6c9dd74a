#pragma once
// PTZControl: sends PTZ and AUX command texts to a device or NVR channel.
//
// The callers build the XML; this adds the channel prefix
// "<channelid>%d</channelid>\n" (channel number - 1) where the device expects
// it and picks the SDK call by device kind. A text that does not fit the
// 511-byte command with its prefix is refused (-1), never cut.
//
// The two capability flags of a cloud NVR channel ("iot_ptz_control",
// "iot_ptz_232_support") are the record's capIotPtzControl / capIotPtz232.
#include "core/dev_info.h"

class PTZControl {
 public:
  static constexpr int kMaxText = 511;
  // -1 null record or text, or too long; else the SDK result.
  int sendCommand(ORV_DEV_INFO *dev, const char *xml);
  // As sendCommand; -2 for a multi-channel device on any channel but 2.
  int sendActionCommand(ORV_DEV_INFO *dev, const char *xml);

 private:
  int route(ORV_DEV_INFO *dev, bool prefix, const char *xml);
};
