// The X server's own view of the keyboard, apart from Qt's (journey_screen.h).
#include "journey_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace journey {

// Opens its own connection to the server for each call and closes it again. A failed connection
// comes back as an entry in the list, so it cannot pass for "no key held".
QStringList keysHeldDown() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {QStringLiteral("(the X server could not be asked)")};
  char keys[32] = {};
  XQueryKeymap(display, keys);
  QStringList held;
  // The map has one bit per keycode, low bit first: keycode 38 is bit 6 of byte 4. X keycodes
  // start at 8.
  for (int code = 8; code < 256; ++code) {
    if (!(keys[code / 8] & (1 << (code % 8)))) continue;
    const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
    const char* name = sym != NoSymbol ? XKeysymToString(sym) : nullptr;
    held << (name ? QString::fromLatin1(name) : QStringLiteral("keycode %1").arg(code));
  }
  XCloseDisplay(display);
  return held;
}

}  // namespace journey
