// The JSON body of a push frame (or a cloud answer), read strictly: valid
// UTF-8, one object at the top, no key twice in any object, at most
// kMaxPushJsonDepth levels deep. Qt's own parser gives up on bad UTF-8 and
// keeps the last of repeated keys (leaking the value it drops), so a text is
// checked here before Qt reads it.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

constexpr int kMaxPushJsonDepth = 256;

// True with *out set when body is such an object; else false with *error
// saying why (out is left empty).
bool parsePushJson(const QByteArray& body, QJsonObject* out, QString* error);
