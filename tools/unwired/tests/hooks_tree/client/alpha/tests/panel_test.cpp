/*
 * Overrides fakedHook and calls alphaTestOnly, neither of which the program's main does.
 */
#include "alpha/panel.h"

int alphaTestOnly();
int probe() { return alphaTestOnly(); }

class FakePanel : public AlphaPanel {
 public:
  void fakedHook() override {}
  void pureHook() override {}
};
