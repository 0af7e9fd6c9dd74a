#pragma once
// One NVR user account as the user list page keeps it and its two dialogs
// read and write it: seven zero-terminated UTF-8 texts of 32 bytes each.
#include <QByteArray>
#include <QString>

#include <cstring>

struct TNVR_UserInfo {
  char Username[32];
  char Password[32];
  char LoginStat[32];
  char Status[32];
  char Email[32];
  char LocalAuthority[32];
  char RemoteAuthority[32];
};

// A field of 32 bytes: at most 31 bytes of text and its terminator.
constexpr int kNvrUserFieldBytes = 31;

inline void clearUserInfo(TNVR_UserInfo& u) { std::memset(&u, 0, sizeof u); }

// Copies text into a field; false (the field untouched) when it does not fit.
bool setUserField(char (&field)[32], const QByteArray& text);
inline QByteArray userField(const char (&field)[32]) {
  return QByteArray(field, static_cast<int>(strnlen(field, sizeof field)));
}
inline QString userFieldText(const char (&field)[32]) { return QString::fromUtf8(userField(field)); }
