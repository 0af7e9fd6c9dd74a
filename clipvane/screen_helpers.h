#pragma once
// Screen geometry helpers of the main window and the preview.
#include <QPoint>
#include <QRect>

int GetScreenIndexAt(QPoint pos);
int GetCursorScreenWidth();
QRect GetCursorScreenAvailableGeometry();
