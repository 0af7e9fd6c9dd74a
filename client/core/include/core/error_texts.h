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
// The -304 text for a device in super-low-power sleep (feature value 8); else empty.
QString getLowPowerRestrictionText(const ORV_DEV_INFO* device);
// Empty when the function may be used; otherwise the message to show instead.
QString getDriveRestrictionText(const ORV_DEV_INFO* device);
QString getPtzRestrictionText(const ORV_DEV_INFO* device);
QString getIntercomRestrictionText(const ORV_DEV_INFO* device);
