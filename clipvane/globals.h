#pragma once
// Process-wide values shared by the main window, the export worker and the preview.
#include <atomic>

class QObject;

extern QObject* g_mainWindow;               // receiver of the export events
extern std::atomic<int> g_selectedChannel;  // 0 gun channel, 1 ball channel
extern std::atomic<bool> g_isDualChannel;   // the loaded recordings hold two channels
