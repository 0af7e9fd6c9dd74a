#pragma once
// The notice after a login that names the stored rows which could not be
// read (a device by its address, a strategy by its name): they were left out of the window and are kept as they are until
// the user deletes or replaces them. The loads' other notes (store_notices.h)
// follow them. Empty when every row was read and nothing was noted.
#include <QString>

QString unreadRowsNotice();
