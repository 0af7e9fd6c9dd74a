#pragma once
// The guard against modal windows that wait for a person, linked into every
// widget test program (kalmora_test_modal_guard) and started before main().
//
// While a test runs, a timer of the GUI thread looks at the active modal
// window every 100 ms. A message box (or an input, file, colour or font
// dialog, or a dialog class named ...MessageBox) still open after
// modalLimitMs(), or any other modal window after ten times that, fails the
// running test with its class, title and texts and is closed (rejected), so
// the code that opened it goes on and the test ends instead of waiting until
// its time-out. A modal window still visible when a test ends fails that test
// too and is closed, so that it cannot reach the next case.
//
// modalLimitMs(): 3000, or KALMORA_TEST_MODAL_LIMIT_MS. A test that keeps a
// modal window open on purpose for longer (a dialog walked step by step)
// holds a ModalAllowed for that time.
namespace testenv {

int modalLimitMs();

class ModalAllowed {
 public:
  ModalAllowed();
  ~ModalAllowed();
  ModalAllowed(const ModalAllowed&) = delete;
  ModalAllowed& operator=(const ModalAllowed&) = delete;
};

}  // namespace testenv
