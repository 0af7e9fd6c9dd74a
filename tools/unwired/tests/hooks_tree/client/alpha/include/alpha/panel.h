#pragma once
// A small tree for the check of the virtual hooks: each hook below is called
// by the program (src/panel.cpp) and overridden as its name says.
class AlphaPanel {
 public:
  virtual ~AlphaPanel() = default;
  virtual void builtHook() {}            // by the program's AlphaScreen
  virtual void fakedHook() {}            // by the test's FakePanel only
  virtual int bareHook() { return 0; }   // by no class
  virtual void listedHook() {}           // by no class; listed with its reason
  virtual void pureHook() = 0;           // pure: every class builds it
};

class AlphaScreen : public AlphaPanel {
 public:
  void builtHook() override;
  void pureHook() override {}
};
