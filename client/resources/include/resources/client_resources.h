#pragma once

// Registers the skin pictures and style sheets compiled into the program
// (":/Skin/Default/...", ":/QLineEditPasswordStyle.qss", ":/kalmora.ico").
// Safe to call any number of times, from the GUI thread.
void initClientResources();
