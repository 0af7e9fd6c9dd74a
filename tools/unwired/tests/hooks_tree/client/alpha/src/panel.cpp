#include "alpha/panel.h"

void AlphaScreen::builtHook() {}

int main() {
  AlphaScreen screen;
  AlphaPanel* panel = &screen;
  panel->builtHook();
  panel->fakedHook();
  panel->listedHook();
  panel->pureHook();
  return panel->bareHook();
}
