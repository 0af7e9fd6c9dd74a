/*
 * Centres a dialog on its nearest visible ancestor widget, or on the screen under the mouse when
 * there is none, and leaves it alone if no valid screen is found.
 */
#include "upgrade/first_show.h"

#include <QCursor>
#include <QWidget>

#include "core/screen_utils.h"

void placeOnFirstShow(QWidget* dialog, const std::function<QSize(const QRect& screen)>& sizer) {
  QWidget* anchor = nullptr;
  for (QObject* o = dialog->parent(); o; o = o->parent()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) break;
    if (w->isVisible()) {
      anchor = w;
      break;
    }
  }
  const QPoint ref = anchor ? anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height() / 2)) : QCursor::pos();
  const QRect screen = getScreenGeometryAt(ref);
  if (!screen.isValid() || screen.isEmpty()) return;
  // Sized first, since centring uses the size: 384 by 216 around (1000, 500) puts the corner at
  // (808, 392).
  if (sizer) dialog->setFixedSize(sizer(screen));
  const QSize s = dialog->size();
  if (anchor)
    dialog->move(ref - QPoint(s.width() / 2, s.height() / 2));
  else
    dialog->move(screen.left() + (screen.width() - s.width()) / 2, screen.top() + (screen.height() - s.height()) / 2);
}
