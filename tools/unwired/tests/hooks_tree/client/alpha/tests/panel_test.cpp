#include "alpha/panel.h"

class FakePanel : public AlphaPanel {
 public:
  void fakedHook() override {}
  void pureHook() override {}
};
