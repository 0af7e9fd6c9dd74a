#pragma once
// What the live device list needs of its neighbours, behind narrow seams so
// that tests can put fakes in their place:
//  - DeviceListGrid: the video grid of the live view page;
//  - DeviceListPrompts: the question, information and choice boxes;
//  - DeviceListCommands: the device commands the maintenance actions send
//    (the Orvalink calls by login handle or cloud ID);
//  - the event target that takes the client's sent events (the main window).
#include <QString>
#include <QStringList>

class QDialog;
class QObject;
class QWidget;
class MainviewVideoWidget;
struct ORV_DEV_INFO;

class DeviceListGrid {
 public:
  virtual ~DeviceListGrid() = default;
  // 0 when the device now plays (or was asked to) in some pane.
  virtual int startPreview(ORV_DEV_INFO* dev) = 0;
  // Plays dev in pane index (0..paneCount-1): 0, or negative.
  virtual int previewInPane(ORV_DEV_INFO* dev, int index) = 0;
  virtual int selectPaneOfDevice(ORV_DEV_INFO* dev) = 0;
  virtual int stopAllPreview(const QString& group, int releaseFlag) = 0;
  virtual void clearRecentlyPlayStatus(int mode, int kinds, const QString& group) = 0;
  virtual int paneCount() = 0;
  // Panes that show nothing.
  virtual int idlePaneCount() = 0;
  virtual void setSplitScreen(int panes) = 0;
  virtual void relayoutPaneOverlays() = 0;
  virtual void setPlayStateChanged() = 0;
  // The device of the selected pane when it is in real play, else null.
  virtual ORV_DEV_INFO* selectedPlayingDevice() = 0;
  // The NVR channel manager set to dev, its search started, sized and
  // placed; the caller runs it modally. Null when the grid has none.
  virtual QDialog* prepareChannelManager(ORV_DEV_INFO* dev) {
    (void)dev;
    return nullptr;
  }
};

// The grid of a live view page (found below page); null when it has none.
DeviceListGrid* makeGridAdapter(MainviewVideoWidget* grid);

class DeviceListPrompts {
 public:
  virtual ~DeviceListPrompts() = default;
  // A "Tips" yes/no question; true on yes.
  virtual bool ask(const QString& title, const QString& text) = 0;
  virtual void info(const QString& title, const QString& text) = 0;
  // Choice from items; false when cancelled.
  virtual bool choose(const QString& title, const QString& prompt, const QStringList& items, const QString& current,
                      QString* out) = 0;
};

// Modal boxes parented to parent.
DeviceListPrompts* makeDialogPrompts(QWidget* parent);

struct DeviceListCommands {
  int (*locReboot)(int loginHandle);
  int (*locRestoreFactory)(int loginHandle);
  int (*locSendIotCommand)(int loginHandle, int code, int arg, const char* text, int channel);
  int (*locGetConfig)(int loginHandle, int code, int arg, const char* request, int requestLength, int* answerInt,
                      int channel);
  int (*locSendCommand)(int loginHandle, int code, int arg, const char* text, int channel);
  int (*locSendHardwareCommand)(int loginHandle, int code, int arg, const char* param);
  int (*sendCommand)(const char* devId, int code, const char* text);
  int (*sendCommandByChannel)(const char* devId, int code, const char* text, int channel0);
  int (*locSendPTZXml)(int loginHandle, const char* text);
  int (*sendPTZXml)(const char* devId, const char* text);
  int (*sendPTZXmlByChannel)(const char* devId, const char* text, int channel0);
  int (*wakeLowPowerDevice)(const char* devId);
  int (*getConfig)(const char* devId, int code, const char* request, int channel0);
};

// The Orvalink layer's functions.
const DeviceListCommands& defaultDeviceListCommands();
