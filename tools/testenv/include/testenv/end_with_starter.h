// A simulator started by a test program ends with that program.
//
// A test program that is killed (ctest's time-out, a crash, kill -9) runs no
// clean-up of its own, and a devsim or cloudsim it had started would live on
// with its ports and threads, one more each time. The test environment names
// the test program in KALMORA_TEST_RUN_PID; when that is the process that
// started this one, a thread looks every 200 ms whether this process has been
// handed to another parent (the starter ended, however) and then sends this
// process SIGTERM, which the simulator takes as it takes one from a person.
// Started by anything else (the demo's script, a shell), nothing is watched.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testenv {

inline void endWithTheTestProgramThatStartedThis() {
  const char* named = std::getenv("KALMORA_TEST_RUN_PID");
  if (!named || !*named) return;
  char* end = nullptr;
  const long starter = std::strtol(named, &end, 10);
  if (*end || starter <= 1 || starter != long(::getppid())) return;
  std::thread([starter] {
    while (long(::getppid()) == starter) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(::getpid(), SIGTERM);
  }).detach();
}

}  // namespace testenv
