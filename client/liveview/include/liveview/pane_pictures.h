#pragma once
// The live pane's skin pictures (console buttons, status icons, idle and
// no-authority pictures, the drive-away mark). A picture is read from the
// skin folder ("Skin/Default/MainWinodw/<name>" in the install folder, or the
// compiled-in skin) when it is there; otherwise the pane draws its own
// built-in picture of that name, so a pane never shows an empty button.
#include <QPixmap>
#include <QString>

// The picture of that name; null only for a name the pane does not know and
// the skin does not have.
QPixmap panePicture(const QString& name);
// The skin file of that name, empty when the skin does not have it.
QString paneSkinFile(const QString& name);
