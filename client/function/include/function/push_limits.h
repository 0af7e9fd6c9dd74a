// What the notification server can make the push link hold.
#pragma once

// One WebSocket message (and so one MessageData frame) from the server; a
// longer one ends the connection (close code 1009) unread. The largest the
// server sends are channel-name answers: some 50 bytes a channel, for every
// NVR the account lists in one request.
constexpr int kMaxPushMessageBytes = 16 * 1024 * 1024;
