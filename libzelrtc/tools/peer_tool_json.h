#pragma once
// Pieces shared by the sample hosts zrtc-peer and p2p-peer: their JSON-line
// output, the signalling texts they pass through the broker and the
// "ID:DIR" channel option.

#include <cjson/cJSON.h>

#include <string>

#include "zelrtc.h"

namespace zrtc_tools {

// Prints o as one line on stdout (serialised against other callers, flushed)
// and deletes it.
void print_json_line(cJSON* o);

// The broker message carrying one signalling text to peer `to`; empty when
// it cannot be built.
std::string broker_message(int type, const char* to, const char* routing, const std::string& text);

// Hands a signalling text of the given type (1 offer, 2 answer,
// 3 candidates, 4 relay) to the library; -1 for an unknown type.
int parse_signal(int type, const char* text, const char* routing);

// A channel from "ID:DIR" (DIR 1 send, 0 receive; send when left out), with
// the hosts' fixed video and G.711 audio settings.
ZELRTC_MediaMetadata channel_from_option(const std::string& option);

}  // namespace zrtc_tools
