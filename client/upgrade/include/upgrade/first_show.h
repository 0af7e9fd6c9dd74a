#pragma once
// First-show placement of the dialogs of this area: the nearest visible
// widget up the parent chain is the anchor (its centre the reference
// point), else the mouse cursor; the full geometry of the screen holding
// that point decides the size (sizer) and the dialog is centred on the
// anchor, or on that screen. Without a screen holding the point nothing
// changes.
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

void placeOnFirstShow(QWidget* dialog, const std::function<QSize(const QRect& screen)>& sizer);
