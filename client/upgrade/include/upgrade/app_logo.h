#pragma once
// The client's logo for the about box and the upgrade prompt: the skin's
// "logo.png", else the square emblem at the left of "login_logo.png", scaled
// to side × side (aspect kept); a null picture when neither is there.
#include <QPixmap>

QPixmap appLogo(int side);
