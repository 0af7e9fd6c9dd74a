#pragma once
// The one main() of the test programs (test_main.cpp), linked by
// kalmora_add_test into every program that does not bring its own.
//
// It runs, in this order: the start steps of the BeforeApplication phase; the
// application object its program asked for (kalmora_add_test's APP option:
// none, a QCoreApplication, or a QApplication drawing offscreen unless
// QT_QPA_PLATFORM names a platform, since ctest lists the cases without the
// test's environment); the AfterApplication steps; GoogleTest and GoogleMock
// with the program's arguments; every case.
//
// What a program needs beyond that is a start step of its own, a named object
// of a source of the program (or of a kalmora_add_test START entry):
//     const testenv::StartStep kSkins(testenv::StartPhase::AfterApplication, [](int&, char**) {...});
// Steps of one phase run in the order of their rank, then of their
// registration.
namespace testenv {

enum class StartPhase { BeforeApplication, AfterApplication };

class StartStep {
 public:
  using Run = void (*)(int& argc, char** argv);
  StartStep(StartPhase phase, Run run, int rank = 0);
  StartStep(const StartStep&) = delete;
  StartStep& operator=(const StartStep&) = delete;
};

// Runs the steps of one phase (the one main calls it).
void runStartSteps(StartPhase phase, int& argc, char** argv);

// Creates the program's application object (none, core or widgets: the
// object library that kalmora_add_test links for APP), runs body and returns
// its result while the object lives.
int runWithApplication(int& argc, char** argv, int (*body)(int& argc, char** argv));

}  // namespace testenv
