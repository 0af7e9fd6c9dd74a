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
// Secrets are kept out of log arguments where they are held (LogSecret,
// log_secret.h, prints as "***"); as a backstop the text of every line is
// masked too: the values of password, passwd, passphrase, passcode, pwd,
// token, secret, authorization, cookie, keyvalue (a Wi-Fi key) and apikey
// fields, and of pass and psk fields whose names end with the word (key=value,
// key: value, "key":"value" and <Key>value</Key> forms, key names matched
// without regard to case and also as the end of a longer name such as
// devLoginPassword, access_token or wifiPsk), the value of a <Key> element
// (key=3 stays), the secret of a user/secret pair after user, username,
// login, account, credentials or creds ("user=admin/secret",
// "credentials admin/secret") and the password of a URL
// ("scheme://user:password@host") are replaced by "***" before a line is
// sent or written.
//
// The level mask starts at levels 0 to 27; setLogLevel(n) sends levels 0 to n
// (n < 0: nothing). A level is taken modulo 32.
#include <cstdarg>
#include <cstdint>
#include <string>

void writeLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writeLogV(int level, const char* format, va_list args);
int setLogLevel(int level);

// The UDP port of the log viewer; default 3000, or the environment variable
// KALMORA_LOG_PORT when it holds a port number. Tests choose a free port.
void setLogPort(int port);
int logPort();

// Masks secret values in a text (the rule above); exposed for tests.
std::string maskLogSecrets(const std::string& text);
// In place on a NUL-terminated buffer of the given capacity; returns the new length.
int maskLogSecretsInPlace(char* text, int length, int capacity);

constexpr int kLogBufferSize = 10600;

// ---- Qt's messages ----
// installLogMessageHandler() makes the log writer Qt's message handler. The
// logging categories (log_categories.h) decide what is emitted; every emitted
// message is written as one line
//   "2026-03-07 09:05:41.007 warning kalmora.device: the text"
// to standard error and to the data root's log (setLogFolder), and sent as a
// datagram under the level mask (critical and fatal 0, warning 1, info 2,
// debug 3). Nothing goes to standard output. Secrets are masked (above);
// line breaks inside a message continue on an indented line and other control
// characters are written as \xNN, so that a message cannot forge a line or
// reach the terminal as a control sequence. It also turns debug and info of
// Qt's "default" category off (messages without a category), which
// QT_LOGGING_RULES="default.debug=true" turns on again.
void installLogMessageHandler();

// The data root's log: <folder>/kalmora.log (mode 0600), appended to. When it
// passes kLogFileLimit bytes it is renamed kalmora.log.1 (an older .1 goes)
// and a new file begins. An empty folder stops the file (standard error and
// the datagrams go on). A file that cannot be opened is tried again at the
// next message.
void setLogFolder(const std::string& folder);
constexpr long long kLogFileLimit = 8ll * 1024 * 1024;

// One message as the handler writes it: level 0 critical, 1 warning, 2 info,
// 3 debug; category may be null. With datagram false only standard error and
// the file get it (the SDK callbacks send their datagram with the SDK's own
// level themselves).
void writeLogMessage(int level, const char* category, const char* text, bool datagram = true);

// The line that writeLogMessage writes for a message (without the time
// stamp and the line feed): "warning kalmora.device: the text", masked and
// with control characters made harmless; exposed for tests.
std::string logMessageLine(int level, const char* category, const char* text);
