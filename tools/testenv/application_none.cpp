// APP none: the program runs without a Qt application object.
#include "testenv/test_main.h"

namespace testenv {

int runWithApplication(int& argc, char** argv, int (*body)(int&, char**)) { return body(argc, argv); }

}  // namespace testenv
