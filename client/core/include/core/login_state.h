#pragma once
// Which accounts are logged in, and the run mode. Written on the GUI thread by
// the login dialog, the repair-mode choice and the main window (cloud logout);
// read by every page. Both logins can hold at once: a local user may add a
// cloud account later.
extern bool g_isLocalLogin;
extern bool g_isCloudLogin;

// 0 ordinary, 2 repair mode (the factory tools' mode).
extern int g_runMode;
