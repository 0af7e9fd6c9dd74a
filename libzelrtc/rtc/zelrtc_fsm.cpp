#include "zelrtc_fsm.h"

namespace zelrtc {

void ZelrtcFsm::Initialize(Fsm* fsm, FsmState initial, FsmState final_, void* user) {
  if (!fsm) return;
  fsm->initial = initial;
  fsm->current = initial;
  fsm->final_ = final_;
  fsm->next = nullptr;
  fsm->user = user;
}

FsmState ZelrtcFsm::GetCurrent(const Fsm* fsm) { return fsm ? fsm->current.load() : nullptr; }
FsmState ZelrtcFsm::GetNext(const Fsm* fsm) { return fsm ? fsm->next.load() : nullptr; }

int ZelrtcFsm::Transit(Fsm* fsm, unsigned int event) {
  const FsmState cur = fsm ? fsm->current.load() : nullptr;
  if (!cur || cur == fsm->final_) return -1;
  cur(event, fsm->user);
  const FsmState next = fsm->next.load();
  if (next) {
    fsm->current = next;
    fsm->next = nullptr;
  }
  return 0;
}

void ZelrtcFsm::Change(Fsm* fsm, FsmState state) {
  if (fsm) fsm->next = state;
}

void ZelrtcFsm::Dispose(Fsm* fsm) {
  if (!fsm) return;
  fsm->initial = fsm->final_ = nullptr;
  fsm->current = nullptr;
  fsm->next = nullptr;
}

}  // namespace zelrtc
