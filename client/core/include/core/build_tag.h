#pragma once

#include <QString>

// The tag the client reports everywhere (the about box, analytics, the
// system probe, the cloud's client type): a processor word, "_", and the
// client's version, which is the build's own version (the one the program
// prints at its start).
QString clientBuildTag();

// The last two numbers of a build tag's version ("12.3" of "x32_1.0.12.3",
// "9.1" of "x32_1.0.9.1"), which the repair-mode label shows: read by its
// dots, whatever the width of each number. A version of fewer numbers is
// given whole.
QString buildTagShortVersion(const QString &tag);
