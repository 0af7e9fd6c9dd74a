#pragma once
// The texts the login dialog shows for the result codes of a login.
#include <QString>

// The text for a login result code (translated in the context "QObject").
// Unknown codes give "ipc_err_unkown", followed by "(code)" when withCode is
// set and the code is not 0.
QString getLoginErrorText(int code, bool withCode);

// True when the text holds a link (href="...").
bool loginTextHasLink(const QString& text);
