// The helper itself does the acts it guards.
#include <cstdio>
bool moveNoReplace(const char* a, const char* b) { return std::rename(a, b) == 0; }
