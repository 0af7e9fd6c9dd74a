/*
 * Holds the login passwords in 64-byte buffers; setLoginPassword leaves its buffer empty, not cut
 * short, for text over 63 bytes.
 */
#include "login/login_globals.h"

#include <cstring>

char g_localUserPassword[64] = {};
char g_cloudUserPassword[64] = {};
int g_factoryRepairMode = 0;

bool setLoginPassword(char* buffer, const char* text) {
  std::memset(buffer, 0, 64);
  const size_t n = text ? std::strlen(text) : 0;
  if (n > 63) return false;
  if (n) std::memcpy(buffer, text, n);
  return true;
}
