#pragma once
// One channel's on-screen display settings as an NVR reports them, and the
// parser of such answers (an <Overlay> element, also inside <Video>).
#include <cstdint>

struct OsdOverlayInfo {
  int32_t channelId = 0;
  int32_t enable = 0;
  int32_t transparency = 0;
  int32_t timePosX = 0;
  int32_t timePosY = 0;
  char timeFormat[128] = {};
  int32_t titlePosX = 0;
  int32_t titlePosY = 0;
  int32_t weekDisplay = 0;
  char title[512] = {};         // hexadecimal digits of the title's GBK bytes
  char defaultTitle[512] = {};
  int32_t copyMark = 0;         // marked by the channel selector (copy modes 1 and 5)
  int32_t copyMark2 = 0;        // copy mode 2
  // The overlay read held every setting a title write sends back
  // (overlayWhole): a write from a partial or garbled one would reset the
  // rest of the channel's display.
  bool whole = false;

  // Every field zero, the channel index set again.
  void reset(int channel);
};

// -1 for a null text or one that names no channel. Without a record: the
// channel index of the first <Overlay> that names one (ChannelId, else
// ChanID). With a record: fills it from every <Overlay> (each text cut to its
// field) and returns the last channel index read.
int parseOverlayConfig(const char* xml, OsdOverlayInfo* record);

class QDomElement;
// Whether an <Overlay> element holds what a title write sends back with the
// new title: Enable and Transparency, a TimeOverlay with PosX, PosY and
// Format, a TitleOverlay with PosX and PosY, every number a decimal number
// (WeekDisplayEn, when present, too).
bool overlayWhole(const QDomElement& overlay);
