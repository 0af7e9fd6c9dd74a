#pragma once
// The client's logging categories, one per area of the program.
//
// Warnings and errors (qCWarning, qCCritical) are always emitted; debug and
// info messages (qCDebug, qCInfo) are off until QT_LOGGING_RULES turns them
// on, for one area or all of them:
//   QT_LOGGING_RULES="kalmora.device.debug=true"
//   QT_LOGGING_RULES="kalmora.*.debug=true;kalmora.*.info=true"
// What is emitted goes to the log writer (log_writer.h): standard error, the
// data root's log and the log viewer's datagrams, with secrets masked.
//
//   kalmora.app           start-up, single instance, crash reports
//   kalmora.batch         batch maintenance and firmware upgrade
//   kalmora.core          the common functions (registry, firmware headers, utilities)
//   kalmora.device        device layer: live streams, replay, the SDK wrapper
//   kalmora.devicelist    the device tree
//   kalmora.devicemanage  device management page and its dialogs
//   kalmora.devname       channel names and on-screen titles
//   kalmora.function      the client core: cloud session, push link, network checks
//   kalmora.liveview      live view, panes, patrol
//   kalmora.login         login dialog and lock screen
//   kalmora.mainwindow    the main window
//   kalmora.nvrconfig     NVR configuration
//   kalmora.playback      local and device playback
//   kalmora.ptz           PTZ control
//   kalmora.recording     recording engine and schedules
//   kalmora.remotecfg     remote configuration
//   kalmora.render        renderers, audio output and capture
//   kalmora.sdk           the device and player SDKs' own log lines
//   kalmora.settings      local settings
//   kalmora.upgrade       client upgrade and purchase dialogs
//   kalmora.widgets       common widgets
// The HTTP client of batch maintenance logs as kalmora.http (hestq/http_log.h).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcBatch)
Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcDevice)
Q_DECLARE_LOGGING_CATEGORY(lcDeviceList)
Q_DECLARE_LOGGING_CATEGORY(lcDeviceManage)
Q_DECLARE_LOGGING_CATEGORY(lcDevName)
Q_DECLARE_LOGGING_CATEGORY(lcFunction)
Q_DECLARE_LOGGING_CATEGORY(lcLiveView)
Q_DECLARE_LOGGING_CATEGORY(lcLogin)
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
Q_DECLARE_LOGGING_CATEGORY(lcNvrConfig)
Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
Q_DECLARE_LOGGING_CATEGORY(lcPtz)
Q_DECLARE_LOGGING_CATEGORY(lcRecording)
Q_DECLARE_LOGGING_CATEGORY(lcRemoteCfg)
Q_DECLARE_LOGGING_CATEGORY(lcRender)
Q_DECLARE_LOGGING_CATEGORY(lcSdk)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcUpgrade)
Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
