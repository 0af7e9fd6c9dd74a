#pragma once
// The client's user messages for login and live-view failures, data-plan states
// and device restrictions. Every text is translated in the context "QObject".
#include <QString>
#include <QtGlobal>

struct ORV_DEV_INFO;

// The message for a login or live-view result code; -304 shows lowPowerTimeMs
// (milliseconds since the epoch) as local "yyyy-MM-dd hh:mm:ss".
QString getPlayErrorText(int code, qint64 lowPowerTimeMs);
// Why a 4G camera's data plan blocks viewing; empty when nothing blocks it.
QString getDataPlanStatusText(int remind, int isBinder, int comboType, bool isLifeFree);
// When the device fell asleep (ms since the epoch), as the one that knows it
// tells: the device layer, which installs its look-up at its start; 0 when
// it knows of no sleep. Without a look-up (or with none known), the record's
// last heart beat (a cloud list's of a device it calls asleep).
using SleepTimeSource = qint64 (*)(const ORV_DEV_INFO* device);
void setSleepTimeSource(SleepTimeSource source);
qint64 deviceSleepTime(const ORV_DEV_INFO* device);
// The -304 text for a device in super-low-power sleep (feature value 8), at
// deviceSleepTime; else empty.
QString getLowPowerRestrictionText(const ORV_DEV_INFO* device);
// Empty when the function may be used; otherwise the message to show instead.
QString getDriveRestrictionText(const ORV_DEV_INFO* device);
QString getPtzRestrictionText(const ORV_DEV_INFO* device);
QString getIntercomRestrictionText(const ORV_DEV_INFO* device);
