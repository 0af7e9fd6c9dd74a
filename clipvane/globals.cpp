/*
 * Gives the shared values their storage and their start values.
 */
#include "globals.h"

QObject* g_mainWindow = nullptr;
std::atomic<int> g_selectedChannel{0};
std::atomic<bool> g_isDualChannel{false};
