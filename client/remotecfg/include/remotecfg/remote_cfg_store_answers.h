#pragma once
// The remote configuration's stores follow every device's answers, whether or
// not a configuration dialog is open: the network configuration (300) goes to
// the configuration data store, which the dialog about to open shows, and the
// capability lists (1020) to the capability cache, from which a dialog files
// its pages. They hear the answer router before any page or window (stage
// Records), so the window that opens the dialog on answer 300 finds the store
// filled.
//
// GUI thread only.
namespace RemoteCfgStoreAnswers {

// Starts hearing the router; a second start changes nothing.
void start();
void stop();
bool started();

}  // namespace RemoteCfgStoreAnswers
