#pragma once
// The notice after a login that names the stored rows which could not be
// read (a device by its address, a strategy by its name): they were left out of the window and are kept as they are until
// the user deletes or replaces them. Empty when every row was read.
#include <QString>

QString unreadRowsNotice();
