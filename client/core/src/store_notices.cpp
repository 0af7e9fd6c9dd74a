#include "core/store_notices.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& noticeMutex() {
  static QMutex m;
  return m;
}

QStringList& noticeTexts() {
  static QStringList texts;
  return texts;
}

}  // namespace

void noteStoreNotice(const QString& text) {
  if (text.isEmpty()) return;
  QMutexLocker lock(&noticeMutex());
  if (!noticeTexts().contains(text)) noticeTexts() << text;
}

QStringList storeNotices() {
  QMutexLocker lock(&noticeMutex());
  return noticeTexts();
}

void clearStoreNotices() {
  QMutexLocker lock(&noticeMutex());
  noticeTexts().clear();
}
