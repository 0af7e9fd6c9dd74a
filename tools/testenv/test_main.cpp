// The one main() of the test programs (see testenv/test_main.h).
#include "testenv/test_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace testenv {

namespace {

struct Entry {
  StartPhase phase;
  int rank;
  int order;
  StartStep::Run run;
};

// Built on first call, so a StartStep that is a static object in another source file can register
// before main, whatever the initialization order.
std::vector<Entry>& steps() {
  static std::vector<Entry> all;
  return all;
}

int runCases(int& argc, char** argv) {
  // Runs before InitGoogleMock takes its flags out of argv, so steps still see them and can change
  // argc.
  runStartSteps(StartPhase::AfterApplication, argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace

StartStep::StartStep(StartPhase phase, Run run, int rank) {
  std::vector<Entry>& all = steps();
  all.push_back({phase, rank, static_cast<int>(all.size()), run});
}

void runStartSteps(StartPhase phase, int& argc, char** argv) {
  std::vector<Entry> chosen;
  for (const Entry& e : steps())
    if (e.phase == phase) chosen.push_back(e);
  // std::sort is not stable, so order settles equal ranks: ranks 5, -5, 0, 0 run as -5, 0, 0, 5,
  // the zeros as registered.
  std::sort(chosen.begin(), chosen.end(),
            [](const Entry& a, const Entry& b) { return a.rank != b.rank ? a.rank < b.rank : a.order < b.order; });
  for (const Entry& e : chosen) e.run(argc, argv);
}

}  // namespace testenv

int main(int argc, char** argv) {
  testenv::runStartSteps(testenv::StartPhase::BeforeApplication, argc, argv);
  return testenv::runWithApplication(argc, argv, &testenv::runCases);
}
