#pragma once
// Table-driven state machines: a state is a function of (event, user data).
// A state set with Change becomes current at the end of the running Transit
// (or of the next one when set outside a transit). A machine is "in or
// entering" a state when that state is its current or its pending one.
// Transitions run on the engine thread only; the current and pending states
// are atomics, so that other threads may read them (GetCurrent, InOrEntering)
// while the engine changes them.
#include <atomic>

namespace zelrtc {

typedef void (*FsmState)(unsigned int event, void* user);

struct Fsm {
  FsmState initial = nullptr;
  FsmState final_ = nullptr;
  std::atomic<FsmState> current{nullptr};
  std::atomic<FsmState> next{nullptr};
  void* user = nullptr;
};

class ZelrtcFsm {
 public:
  static void Initialize(Fsm* fsm, FsmState initial, FsmState final_, void* user);
  static FsmState GetCurrent(const Fsm* fsm);
  static FsmState GetNext(const Fsm* fsm);
  // -1 when the current state is none or the final state; else 0.
  static int Transit(Fsm* fsm, unsigned int event);
  static void Change(Fsm* fsm, FsmState state);
  static void Dispose(Fsm* fsm);
  static bool InOrEntering(const Fsm* fsm, FsmState state) {
    return fsm && state && (fsm->current.load() == state || fsm->next.load() == state);
  }
};

}  // namespace zelrtc
