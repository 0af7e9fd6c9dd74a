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

FsmState ZelrtcFsm::GetCurrent(const Fsm* fsm) { return fsm ? fsm->current : nullptr; }
FsmState ZelrtcFsm::GetNext(const Fsm* fsm) { return fsm ? fsm->next : nullptr; }

int ZelrtcFsm::Transit(Fsm* fsm, unsigned int event) {
  if (!fsm || !fsm->current || fsm->current == fsm->final_) return -1;
  fsm->current(event, fsm->user);
  if (fsm->next) {
    fsm->current = fsm->next;
    fsm->next = nullptr;
  }
  return 0;
}

void ZelrtcFsm::Change(Fsm* fsm, FsmState state) {
  if (fsm) fsm->next = state;
}

void ZelrtcFsm::Dispose(Fsm* fsm) {
  if (!fsm) return;
  fsm->initial = fsm->final_ = fsm->current = fsm->next = nullptr;
}

}  // namespace zelrtc
