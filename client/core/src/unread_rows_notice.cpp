/*
 * Builds the text that tells the user which stored devices and recording strategies could not be
 * read, followed by the store's other notices, one per line. With nothing to report from either
 * source the text is empty.
 */
#include "core/unread_rows_notice.h"

#include <QCoreApplication>
#include <QStringList>

#include <vector>

#include "core/store_notices.h"
#include "ostradb/cms_db.h"

QString unreadRowsNotice() {
  std::vector<DbUnreadRow> rows(CMS_DB_MAX_UNREAD);
  // Goes in as the capacity of rows and comes back as the number filled; a failed call counts as
  // no rows, so the store notices still appear.
  int count = CMS_DB_MAX_UNREAD;
  if (cms_db_getUnreadRows(rows.data(), &count) != CMS_DB_OK) count = 0;
  QStringList devices, strategies;
  for (int i = 0; i < count; ++i) {
    const QString table = QString::fromUtf8(rows[i].table);
    const QString name = QString::fromUtf8(rows[i].name);
    // A row without a readable name still counts and is listed as "?".
    const QString shown = name.isEmpty() ? QStringLiteral("?") : name;
    if (table == QLatin1String("devices"))
      devices << shown;
    else if (table == QLatin1String("record_schemes"))
      strategies << shown;
  }
  auto tr = [](const char* text) { return QCoreApplication::translate("UnreadRowsNotice", text); };
  QStringList lines;
  if (!devices.isEmpty() || !strategies.isEmpty()) {
    lines << tr("Some stored entries could not be read. They are not shown and are kept as they are until you "
                "delete or replace them.");
    if (!devices.isEmpty()) lines << tr("Devices: %1").arg(devices.join(QStringLiteral(", ")));
    if (!strategies.isEmpty()) lines << tr("Recording strategies: %1").arg(strategies.join(QStringLiteral(", ")));
  }
  lines << storeNotices();
  return lines.join(QLatin1Char('\n'));
}
