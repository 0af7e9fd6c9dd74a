#pragma once
// The texts the login dialog shows for the result codes of a login.
#include <QString>

// The text for a login result code (translated in the context "QObject").
// Unknown codes give "ipc_err_unkown", followed by "(code)" when withCode is
// set and the code is not 0. The cloud layer's own failures each name their
// cause: the network (no host reached, no answer in time), the server's
// certificate, and the server (an empty, unreadable or oversized answer).
QString getLoginErrorText(int code, bool withCode);

// The text for a failed cloud login by the given method (LoginMethod): as
// getLoginErrorText, except that a password login refused with 10040101 (the
// token service's "not authorised": no earlier login can have expired) says
// that the account or the password is wrong.
QString getCloudLoginFailureText(int method, int code);

// The text for a local password check that could not read the stored
// accounts (a checkLocalUser code other than a wrong name or password): the
// password was not checked, and why, in the user's words.
QString accountsUnreadText(int code);

// Why the database refused a read or a write (a cms_db code), in the user's words.
QString databaseReasonText(int code);

// The text for a first run whose built-in "admin" account the database did
// not store: that account cannot log in, and why.
QString builtInAccountNotStoredText(int code);

// True when the text holds a link (href="...").
bool loginTextHasLink(const QString& text);
