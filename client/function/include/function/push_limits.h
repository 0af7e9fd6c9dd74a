// What the notification server can make the push link hold.
#pragma once

// One WebSocket message (and so one MessageData frame) from the server; a
// longer one ends the connection (close code 1009) unread. The largest the
// server sends are channel-name answers: some 50 bytes a channel, for every
// NVR the account lists in one request.
constexpr int kMaxPushMessageBytes = 16 * 1024 * 1024;

// The channels of one device a channel-name answer may name ("<key>-CH-n",
// n from 1): as many as the client gives an NVR. An answer names each
// channel at most once, so it hands on at most this many names (and one for
// the key itself) for each device asked about.
constexpr int kMaxPushChannelsPerDevice = 256;
