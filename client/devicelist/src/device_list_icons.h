#pragma once
// The 30 status pictures of the device trees ("<app>/Skin/Default/MainWinodw/
// icn*.png", or their resource twins). A picture missing from both is drawn
// here, so a tree never shows rows without a status mark.
#include <QIcon>
#include <QString>

const QIcon& deviceListIcon(const QString& name);

// Picture names by family (0 camera, 1 gun, 2 ball) and state.
enum class DevIconState { Offline, Online, Play, Record, PlayRecord, ErrPw, Dormancy };
QString deviceIconName(int family, DevIconState state);
