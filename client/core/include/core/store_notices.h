#pragma once
// What the loads of stored data could not do, beside the rows they left out
// (those the database layer keeps by name): a table that could not be read,
// a row made at start that the database refused to store. The loads note a
// text here; the notice after the login (unreadRowsNotice) tells them with
// the unread rows. A text is kept once, however often it is noted.
#include <QString>
#include <QStringList>

void noteStoreNotice(const QString& text);
QStringList storeNotices();
void clearStoreNotices();
