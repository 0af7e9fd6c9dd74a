#pragma once
// VideoWnd: the video area of the two playback pages, four playback views in
// a 2 x 2 grid (VideoWidget, or VideoWidget_D3D when the render mode is
// Direct3D), numbered 0 to 3. The container relays the views' signals to the
// page that owns it, shows all four views or one alone, clears them when the
// page stops every replay, turns Escape into the page's double-click action
// and opens the purchase guidance for a view's purchase button. It starts no
// timer and draws nothing but its dark grey background; in OpenGL mode a
// repaint of the container repaints the four views.
//
// Relays. For every view the constructor connects, by signature, the view's
// signals to the owner's slots of these names, when the owner declares them
// (an owner without one of them simply gets no such relay):
//   checked()                                  -> onRenderChecked()
//   captured(QString, FrameBufferPtr, int)     -> onCaptured(QString, FrameBufferPtr, int)   (queued)
//   mousePress(QMouseEvent*)                   -> onRenderMousePress(QMouseEvent*)
//   renderTimeout(int)                         -> onRenderTimeout(int)
//   fullScreen(bool)                           -> onRenderFullScreen(bool)
//   mouseDoubleClick()                         -> onRenderMouseDoubleClick()
// and the container's escPressed() to onRenderMouseDoubleClick(). The view is
// the sender() in those slots; renderIndex(sender()) gives its number. The
// views ask for a custom context menu: the owner connects their
// customContextMenuRequested(const QPoint&) itself, with renderIndex(sender())
// likewise. The
// snapshot path travels as a QString by value: the Direct3D views emit
// captured on the decoding thread, and a pointer into the view would be read
// on the GUI thread after the view had moved on to its next capture.
//
// The helpers below the class serve the device playback page: where its
// snapshots and manual recordings go, the bookkeeping of a capture or
// recording request, the views an operation acts on, and the seek watch that
// keeps synchronous views together after a time line choice.
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/frame_buffer.h"
#include "device/playback/player_device.h"
#include "liveview/grid_services.h"  // BatchPathInfo
#include "render/frame_slot.h"

class QGridLayout;
class QTimerEvent;
class PlaybackView;
class VideoWidget;
class VideoWidget_D3D;

class VideoWnd : public QWidget {
  Q_OBJECT
 public:
  // owner: the page (parent and receiver of the relays); playbackKind 1 device
  // playback, 0 local playback; renderCount is not read (always four views).
  VideoWnd(QWidget *owner, int playbackKind, int renderCount);
  ~VideoWnd() override;

  // The view under index (a VideoWidget_D3D in Direct3D mode, else a
  // VideoWidget); null outside 0..3.
  QWidget *getRender(int index) const;
  VideoWidget *glRender(int index) const;      // null in Direct3D mode
  VideoWidget_D3D *d3dRender(int index) const;  // null in OpenGL mode
  // The view as the playback module draws into it (PlayerDevice::glView/d3dView).
  PlaybackView *playbackView(int index) const;
  // The number of a view of this container (the sender of a relayed signal); -1 otherwise.
  int renderIndex(const QObject *view) const;
  bool isDirect3D() const { return m_d3d; }
  int playbackKind() const { return m_playbackKind; }
  int renderCount() const { return static_cast<int>(m_renderCount); }

  // Selection mark of a view; an index outside 0..3 does nothing.
  void setRenderChecked(int index, bool checked);
  bool isRenderChecked(int index) const;
  // index 0..3: that view alone; -1: all four.
  void showSingleRender(int index);
  int singleRenderIndex() const { return m_singleIndex; }
  // Every view: monitor message hidden, device id cleared, selection mark
  // off; a playing view is stopped and repainted at once (a paused one keeps
  // its picture).
  void resetRenders();
  void refreshRenders();

  // What the pages ask of a view whatever its kind (index outside 0..3: nothing, false, -1, "").
  bool isRenderPlaying(int index) const;
  bool isRenderPaused(int index) const;
  int displayMode(int index) const;  // 3 fill the view, 4 keep the aspect ratio
  void setDisplayMode(int index, int mode);
  void setRenderDevId(int index, const QString &devId);
  QString renderDevId(int index) const;
  void setRenderOsdText(int index, const QString &text);
  void setRenderManualRecord(int index, bool on);
  bool renderManualRecord(int index) const;
  // Asks the view for a snapshot of its next picture into path (captured follows).
  bool captureRender(int index, const QString &path);

  // Runs the purchase guidance dialog (modal) for a device; set by tests.
  // Without one the views use the dialog the program installs for every
  // video view (GridServices::setPurchaseDialogRunner).
  using PurchaseRunner =
      std::function<void(QWidget *parent, const QString &devName, const QString &devSN, const QString &devId)>;
  static void setPurchaseRunner(PurchaseRunner runner);

 signals:
  void fullScreen(bool val);
  void escPressed();

 protected:
  void timerEvent(QTimerEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void paintEvent(QPaintEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

 private slots:
  void slotPurchaseBtnClicked(int viewIndex, QString devName, QString devSN, QString devId);

 private:
  void connectRelays(QWidget *view);

  QWidget *m_owner;
  int m_playbackKind;
  unsigned int m_renderCount = 4;
  std::map<int, std::pair<VideoWidget *, VideoWidget_D3D *>> m_renders;
  int m_singleIndex = -1;
  QGridLayout *m_layout = nullptr;
  bool m_d3d = false;
};

// ---- snapshots and manual recordings of the device playback page ------------

namespace viewcapture {

// What the folders of a device are built from.
struct DeviceFolderInfo {
  int kind = 0;          // 0 device by address, 1 NVR, 2 cloud, 3 cloud NVR, 4 ONVIF, 8 RTSP
  QString devId;         // with "-CH-n" for a channel
  QString addressKey;    // the address the device is reached by
  int channelIndex = -1; // 0-based; -1 the device itself
  bool multiChannel = false;  // feature bit 0
};
DeviceFolderInfo folderInfoOf(const PlayerDevice &dev);

// The device's folder name: the id without its channel suffix for cloud
// devices, the address key otherwise; reduced to one safe path component
// (separators, ':' and control characters become '_', never "." or "..").
QString deviceFolder(const DeviceFolderInfo &dev);
// base + "/" + device folder + "/" + yyyyMMdd + "/" [+ "CH_nn/"] (NVRs and
// their channels, several-channel devices).
QString dayFolder(const QString &base, const DeviceFolderInfo &dev, const QDate &day);
// The snapshot base: the configured picture path, else appDir + "/picture".
QString pictureBase(const QString &configured, const QString &appDir);
// The manual recording base: the configured video path, else appDir + "/video".
QString videoBase(const QString &configured, const QString &appDir);
// dayFolder + yyyyMMddHHmmss + ".jpg"/".bmp"/".yuv" (format 0/1/2, none
// otherwise); a "_n" suffix when something is at that name already (a link,
// even a dangling one, among them) or the name is among the taken ones
// (handed out to a snapshot not written yet). The name asked for: the
// picture is written at it only when it is still free then (see
// writeSnapshot).
QString snapshotPath(const QString &folder, const QDateTime &when, int format, const QSet<QString> &taken = {});

// Writes a captured picture to a new file at path: raw decoded bytes when
// the path ends in ".yuv", else the picture converted and saved in the
// format of the suffix. The whole file is written or none (no torn file),
// and it takes path's name only when nothing is there, else the next free
// one ("_2", "_3", ...); nothing at a name is replaced or written through.
// *saved (when given) names the file written. path's folder is reached
// from root (the picture base) one name at a time, never through a link,
// and made when missing (capturefiles::openCaptureFolder); empty root:
// path's folder as it is. False on failure, with *failure (when given)
// saying why.
bool writeSnapshot(const QString &path, const FrameBuffer &frame, SnapshotFailure *failure = nullptr,
                   SavedFile *saved = nullptr, const QString &root = QString());
// The picture base as configured now (pictureBase of the configured picture
// path and the program's folder).
QString configuredPictureBase();
// The picture as an image that owns its pixels (null when it cannot be converted).
QImage frameImage(const FrameBuffer &frame);

// The manual recording of one device's replay, started or stopped.
struct RecordToggle {
  bool started = false;  // a recording was started (result 0)
  bool stopped = false;  // a running recording was stopped (result 0)
  int result = -1;       // the SDK's result, -1 when nothing was asked of it
  QString folder;        // the recording folder (for the result list)
  QString errorText;     // "Failed to create file directory" when the folder cannot be made; the
                         // not-started notice when a name of it is a link or on another drive
};
// recording: the device's recording runs now. A stop builds the folder's
// name but never creates it, so a recording whose day folder cannot be made
// (the date changed, the disk went away) can still be stopped; a start at a
// slow-motion speed (speed code below 0) does nothing; a start reaches the
// folder from videoBase one name at a time (made where missing, never
// through a link) and has the layer make its file in that very folder.
RecordToggle toggleReplayRecording(const PlayerDevicePtr &dev, bool recording, int speed, const QString &videoBase,
                                   const QDate &day);

}  // namespace viewcapture

