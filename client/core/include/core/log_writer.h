#pragma once
// The client's log writer: one UDP datagram per message to a log viewer on
// 127.0.0.1, port 3000 by default.
//
// Datagram: "[Kalmora]:%02d-%02d %02d:%02d:%02d:%03d,%s\n" (month, day, hour,
// minute, second, millisecond of the local time, then the formatted text), or,
// when the text cannot be formatted or would exceed 10599 characters,
// "[Kalmora]:%02d-%02d %02d:%02d:%02d:%03d,LOG ERROR: encoding failed,ret=%d\n"
// with the formatter's negative result (-1 for an overflow). A text of 10570 to
// 10599 characters is cut so that its datagram fits 10599 characters.
//
// Secrets never leave the process: the values of password, passwd, pwd, token,
// secret and authorization fields (key=value, key: value, "key":"value" and
// <Key>value</Key> forms, key names matched without regard to case and also as
// the end of a longer name such as devLoginPassword or access_token) are
// replaced by "***" before a line is sent.
//
// The level mask starts at levels 0 to 27; setLogLevel(n) sends levels 0 to n
// (n < 0: nothing). A level is taken modulo 32.
#include <cstdarg>
#include <cstdint>
#include <string>

void writeLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writeLogV(int level, const char* format, va_list args);
int setLogLevel(int level);

// The current mask (bit n: level n is sent).
uint32_t logLevelMask();

// The UDP port of the log viewer; default 3000, or the environment variable
// KALMORA_LOG_PORT when it holds a port number. Tests choose a free port.
void setLogPort(int port);
int logPort();

// Masks secret values in a text (the rule above); exposed for tests.
std::string maskLogSecrets(const std::string& text);
// In place on a NUL-terminated buffer of the given capacity; returns the new length.
int maskLogSecretsInPlace(char* text, int length, int capacity);

constexpr int kLogBufferSize = 10600;
