#pragma once
// The recently played state of device rows: its two encodings and the
// snapshot the video grid hands to its save thread.
//
// Single-channel devices (kinds 0, 2, 4, 8 without the several-channels bit):
// playStatus = pane index in the low 16 bits, state in the high 16 bits
// (2 main stream, 3 sub stream); the status text is the saved screen number.
// NVRs and multi-channel devices (the record of the device itself): playStatus
// = the saved screen number; the status text is the channel list
//   count ":" { channel "," pane "," stream "-" }   with count written "%02d"
// and stream "1" for the sub stream, "0" for the main stream, for example
// "02:3,0,1-5,4,0-".
#include <QByteArray>
#include <QList>

namespace play_status {

// pane + 65536 x (3 for the sub stream, else 2).
int singleState(int pane, int stream);

// The list with one more item: "01:" + item for an empty text; otherwise the
// count before the first ':' raised by one (at least two digits) and the item
// appended.
QByteArray appendChannelItem(const QByteArray& text, int channel, int pane, int stream);

struct ChannelItem {
  int channel = 0;
  int pane = 0;
  int stream = 0;  // 1 sub, 0 main
};

// Reads a channel list. 0 when read (items may be fewer than the count: the
// list ends at a missing or leading '-'); -2 for a text without ':' or an item
// without its two commas (items read before it stay in *items). Numbers that
// do not parse read 0.
int parseChannelList(const QByteArray& text, QList<ChannelItem>* items);

// The panes a stored row's state names: the channel list's panes, or the
// one pane of a single device playing a stream; none otherwise.
QList<int> savedPanes(int playStatus, const QByteArray& text);

// The leading decimal number of a text as atoi reads it (0 when there is none).
int leadingInt(const QByteArray& text);

// The status text of a single device read as a screen number: true only for
// one of the fourteen layouts.
bool screenNumberFromText(const QByteArray& text, int* screenNumber);

}  // namespace play_status
