// Not the programs' own: not looked at.
#include <cstdio>
void t(char* b, double v) { snprintf(b, 8, "%.2f", v); }
