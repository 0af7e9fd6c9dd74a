#pragma once

#include <QString>

// The tag the client reports everywhere (the about box, analytics, the
// system probe, the cloud's client type): a processor word, "_", and the
// client's version, which is the build's own version (the one the program
// prints at its start).
QString clientBuildTag();
