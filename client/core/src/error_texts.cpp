/*
 * Turns play error codes, data plan states and device restrictions into translated texts for the
 * user. The three restriction queries share one helper, which asks for the low power text first
 * and looks at the device's limit bits only when that text is empty. The low power text is itself
 * the play error text of code -304, filled with a time from an installable source or, failing
 * that, from the device record. Outside the play error texts, an empty string means there is
 * nothing to report.
 */
#include "core/error_texts.h"

#include "core/dev_info.h"
#include "os/time_text.h"

#include <QDateTime>
#include <QObject>

#include <atomic>

// lowPowerTimeMs counts milliseconds since the epoch and is read only for code -304, which shows
// it in local time. A code without a case keeps its number in the text, so 5 gives "Other
// errors[5]".
QString getPlayErrorText(int code, qint64 lowPowerTimeMs) {
  switch (code) {
    case -305:
      return QObject::tr(
          "The device has been restored from the factory. Please rebind it using the mobile client");
    case -304:
      return QObject::tr(
                 "The camera has entered a low power state at %1, and cannot be operated "
                 "temporarily. Please wait for charging")
          .arg(os::shownTime(QDateTime::fromMSecsSinceEpoch(lowPowerTimeMs).toLocalTime(),
                             QStringLiteral("yyyy-MM-dd hh:mm:ss")),
               0, QLatin1Char(' '));
    case -303: return QObject::tr("Device busy, unable login");
    case -302: return QObject::tr("Device Offline");
    case -301: return QObject::tr("User or password error");
    case -300: return QObject::tr("Preview failed, unknown reasons");
    case -119: return QObject::tr("Response timeout");
    case -114: return QObject::tr("Unknown error please play again");
    case -113: return QObject::tr("The UPNP device authentication fails");
    case -112: return QObject::tr("The UPNP device fails to be connected");
    case -111: return QObject::tr("The P2P device authentication fails");
    case -109: return QObject::tr("Failed to log in to the P2P server");
    case -108: return QObject::tr("XML data error");
    case -104: return QObject::tr("Device locked");
    case -103: return QObject::tr("This device was not found");
    case -102: return QObject::tr("Network exception");
    case -101:
    case -14:
    case -8:
    case -7:
      return QObject::tr("The current number of previews is full");
    default:
      return QObject::tr("Other errors[%1]").arg(code, 0, 10, QLatin1Char(' '));
  }
}

QString getDataPlanStatusText(int remind, int isBinder, int comboType, bool isLifeFree) {
  // The order of the tests ranks the reasons: isLifeFree hides everything else, and comboType 1
  // hides any remind value. With remind 4 and comboType 1 the user reads that the package does not
  // support this client, not that 7 days are left.
  if (isLifeFree) return QObject::tr("Not activated for computer data plan");
  if (comboType == 1) return QObject::tr("The current package does not support kalmora client usage");
  if (remind == 1 || remind == 2) {
    if (isBinder == 1)
      return QObject::tr("The traffic package is not activated. Activate the traffic package first");
    return QObject::tr("The device is not activated. Contact the administrator to activate the device");
  }
  if (remind == 3) return QObject::tr("Insufficient remaining data of package (less than 300M)");
  if (remind == 4) return QObject::tr("Less than 7 days left in package (less than 7 days)");
  if (remind == 5) return QObject::tr("No in use data plan, please recharge before use");
  // Any other remind value, such as 0, has no text.
  return QString();
}

namespace {
std::atomic<SleepTimeSource> g_sleepTimeSource{nullptr};
}  // namespace

// Replaces the earlier source; passing null removes it, and deviceSleepTime then falls back to the
// device record.
void setSleepTimeSource(SleepTimeSource source) { g_sleepTimeSource.store(source); }

qint64 deviceSleepTime(const ORV_DEV_INFO* device) {
  if (!device) return 0;
  // Loaded once into a local, so the null test and the call use the same pointer even if another
  // thread changes the source in between.
  const SleepTimeSource source = g_sleepTimeSource.load();
  const qint64 known = source ? source(device) : 0;
  if (known > 0) return known;
  // The record's own (a cloud list's last heart beat of a device it calls asleep).
  return static_cast<qint64>(device->lastHeartTime);
}

QString getLowPowerRestrictionText(const ORV_DEV_INFO* device) {
  // Only devices with the super low power feature bit get this text; a null device counts as
  // unrestricted.
  if (!device || !(device->feature & DEV_FEATURE_SUPER_LOW_POWER)) return QString();
  return getPlayErrorText(-304, deviceSleepTime(device));
}

namespace {
enum Restriction { Drive, Ptz, Intercom };

QString restrictionText(const ORV_DEV_INFO* device, Restriction which) {
  if (!device) return QString();
  QString lowPower = getLowPowerRestrictionText(device);
  if (!lowPower.isEmpty()) return lowPower;
  // Drive and intercom share bit 2, while ptz has bit 4. A FunctionLimt of 2 thus blocks driving
  // and intercom but leaves ptz free, and 6 blocks all three.
  const int bit = which == Ptz ? 4 : 2;
  if (!(device->FunctionLimt & bit)) return QString();
  const bool battery = (device->feature & DEV_FEATURE_BATTERY) != 0;
  switch (which) {
    case Drive:
      return battery ? QObject::tr("The camera battery is low and driving is disabled. Please charge "
                                   "it and try again")
                     : QObject::tr("Device restriction driving function");
    case Ptz:
      return battery ? QObject::tr("The camera battery is low and ptz is disabled. Please charge it "
                                   "and try again")
                     : QObject::tr("Device restriction ptz function");
    case Intercom:
      return battery ? QObject::tr("The camera battery is low and intercom is disabled. Please charge "
                                   "it and try again")
                     : QObject::tr("Device restriction intercom function");
  }
  return QString();
}
}  // namespace

QString getDriveRestrictionText(const ORV_DEV_INFO* device) { return restrictionText(device, Drive); }
QString getPtzRestrictionText(const ORV_DEV_INFO* device) { return restrictionText(device, Ptz); }
QString getIntercomRestrictionText(const ORV_DEV_INFO* device) {
  return restrictionText(device, Intercom);
}
