/*
 * Calls five hooks through a base pointer: AlphaScreen's overrides run where present, otherwise
 * AlphaPanel's bodies, so main returns bareHook's 0.
 */
#include "alpha/panel.h"

int alphaCalled();
int alphaListedCalled();

void AlphaScreen::builtHook() {}

int main() {
  AlphaScreen screen;
  AlphaPanel* panel = &screen;
  panel->builtHook();
  panel->fakedHook();
  panel->listedHook();
  panel->pureHook();
  alphaCalled();
  alphaListedCalled();
  return panel->bareHook();
}
