#pragma once
// What a successful login leaves for the rest of the client besides the
// owner keys (core/globals.h) and the login flags (core/login_state.h). GUI
// thread only. The passwords are those the user typed for a password login
// (empty after a token login); they stay in memory only.
extern char g_localUserPassword[64];
extern char g_cloudUserPassword[64];
// 0 ordinary, 1 factory mode, 2 repair mode.
extern int g_factoryRepairMode;

// Copies text (UTF-8) into a 64-byte password buffer; false (buffer cleared)
// when it does not fit.
bool setLoginPassword(char* buffer, const char* text);
