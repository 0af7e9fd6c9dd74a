#pragma once
// A start's sign-in to the cloud account alone, as the login dialog makes
// it when only the cloud account signs in by itself: the account named the
// owner, its groups read, and the share permissions asked for right after
// (their answer, or the wait for it running out, starts the live view's
// restore). False, with the failure added to the case, when the cloud
// refused it.
#include <QString>

#include <gtest/gtest.h>

#include "function/kalmora_client_function.h"
#include "login/login_globals.h"
#include "pages_window.h"

inline bool signInToTheCloudAlone(const char* user, const char* password) {
  setOwnerKey(g_cloudUserName, sizeof g_cloudUserName, user);
  KalmoraClientFunction* core = g_clientFunction;
  if (!core) return false;
  QString msg;
  const QString name = QString::fromLatin1(user), word = QString::fromLatin1(password);
  if (KalmoraClientFunction::callOffThread([&] { return core->login(LoginPassword, name, word, msg); }) != 0) {
    ADD_FAILURE() << "the cloud sign-in failed: " << msg.toStdString();
    g_cloudUserName[0] = '\0';
    return false;
  }
  g_isCloudLogin = true;
  if (core->m_pDeviceRegistry) core->m_pDeviceRegistry->loadGroups(true);
  core->requestSharePermission();
  return true;
}
