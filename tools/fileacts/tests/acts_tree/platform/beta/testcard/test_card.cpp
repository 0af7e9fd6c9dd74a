// A test card's writer, built into a shipped tool: its acts count.
#include <cstdio>
void writeCard(const char* p) { std::fclose(std::fopen(p, "wb")); }
