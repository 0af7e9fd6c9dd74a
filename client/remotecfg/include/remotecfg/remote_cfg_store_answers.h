#pragma once
// The remote configuration's stores follow the devices' answers, whether or
// not a configuration dialog is open: the network configuration (300) goes to
// the configuration data store, which the dialog about to open shows, and the
// capability lists (1020) to the capability cache, from which a dialog files
// its pages. They hear the answer router before any page or window (stage
// Records), so the window that opens the dialog on answer 300 finds the store
// filled.
//
// The data store holds one device's configuration: while a dialog holds it
// (from its pages' building to its closing) it takes the network
// configuration of that dialog's device only, so that a late answer of
// another device (a request the user gave up on) neither shows on nor is
// saved to the device being configured. With no dialog holding it, it takes
// the network configuration of any device, which opens that device's
// dialog. The capability cache keeps a record per device and takes every
// device's list.
//
// GUI thread only.
#include <QString>

struct ORV_DEV_INFO;

namespace RemoteCfgStoreAnswers {

// Starts hearing the router; a second start changes nothing.
void start();
void stop();
bool started();

// The dialog holder now holds the data store for device (a later hold
// replaces an earlier one); release ends holder's hold and leaves another
// holder's alone.
void hold(const void* holder, const ORV_DEV_INFO* device);
void release(const void* holder);
// The key of the device whose network configuration the store takes alone
// (empty: any device's).
QString heldDevice();

}  // namespace RemoteCfgStoreAnswers
