#pragma once
// The seam between the engine and the NAT type test.
//
// The connection manager owns at most one detector at a time: it creates one
// through the installed factory when a test is due, calls Start, and closes
// and deletes it in CloseNatTest (when Start fails or the detector reports
// the end of its test by calling RtcConnectionManager::CloseNatTest). Until a
// NAT module installs its factory no test runs (the NAT type stays unknown,
// which keeps the connections off P2P).
//
// GatherNicList refreshes Config's list of local interface addresses
// (libre's net_if_apply); a second call within a second with a non-empty
// list changes nothing. Engine thread.

#include <string>

namespace zelrtc {

class NatDetector {
 public:
  typedef NatDetector* (*Factory)(const std::string& servers);

  virtual ~NatDetector() {}
  // 0 when the first request went out; any other value ends the test at once.
  virtual int Start() = 0;
  virtual void Close() = 0;

  static void SetFactory(Factory f);
  static Factory GetFactory();
  static void GatherNicList();
  // Tests: forget the time of the last gathering.
  static void ResetNicGatheringForTests();
};

}  // namespace zelrtc
