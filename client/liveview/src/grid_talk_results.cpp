// The video grid: talk-back, sound and device events; snapshot and recording
// results; answers relayed to the channel management window.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "core/globals.h"
#include "core/record_stop_text.h"
#include "core/recording_journal.h"
#include "device/device_host.h"
#include "liveview/grid_events.h"
#include "liveview/grid_pane.h"
#include "liveview/mainview_video_widget.h"
#include "os/own_files.h"
#include "render/audio/audio_input.h"
#include "render/frame_slot.h"
#include "widgets/skin.h"

namespace {
constexpr int kCodeConnectionLost = 2;
constexpr int kCodeTalkOpened = 6;
constexpr int kCodeTalkOpenFailed = 7;
constexpr int kCodeTalkClosed = 8;
constexpr int kCodeTalkCloseFailed = 9;
constexpr int kCodeStreamEvent = 24;
constexpr int kCodeStreamMessage = 76;
constexpr int kAnswerTalkStart = 8198;
constexpr int kAnswerTalkStop = 8199;

QString noImagePath() { return skin::file(g_appDirPath, skin::kMainWindow, QStringLiteral("no_image.png")); }

namespace own = os::ownfiles;

// The folder of a preview, reached from its picture root one name at a time
// (no link followed, no other drive entered); name gets the preview's name
// in it. Not open (why says why) when the preview is not below the root or
// a folder on the way is no longer one of its own.
own::Fd previewFolder(const RecordPreview& preview, QString* name, QString* why) {
  const QFileInfo file(preview.path);
  *name = file.fileName();
  const QString root = QDir::cleanPath(preview.root);
  const QString folder = QDir::cleanPath(file.path());
  if (preview.root.isEmpty()) {
    *why = QStringLiteral("no picture root is known for it");
    return own::Fd();
  }
  QString rel;
  if (folder != root) {
    const QString below = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!folder.startsWith(below)) {
      *why = QStringLiteral("%1 is not below the picture root %2").arg(folder, root);
      return own::Fd();
    }
    rel = folder.mid(below.size());
  }
  return own::openBelow(root, rel, false, why);
}

// A recording's preview goes, and with it its entry in the journal of
// running recordings: only where the file at its name is the very picture
// written as it (its identity from the descriptor that made it). Another
// file put at its name, or a folder on the way replaced (by a link to
// another folder), stays as it is.
void removePreview(const RecordPreview& preview) {
  if (preview.path.isEmpty()) return;
  recjournal::forgetPreview(preview.path);
  if (preview.ino == 0) {
    qWarning("live view: the preview %s is left: it is not known as written", qUtf8Printable(preview.path));
    return;
  }
  QString name, why;
  const own::Fd at = previewFolder(preview, &name, &why);
  if (!at.ok()) {
    qWarning("live view: the preview %s is left: %s", qUtf8Printable(preview.path), qUtf8Printable(why));
    return;
  }
  const own::OwnAct act = own::actOnOwnFile(at.get(), name, static_cast<dev_t>(preview.dev),
                                            static_cast<ino_t>(preview.ino));
  switch (act.result) {
    case own::OwnAct::Done:
    case own::OwnAct::Absent:
      break;
    case own::OwnAct::NotOurs:
      qWarning("live view: %s is not the preview written there: it stays%s", qUtf8Printable(preview.path),
               act.kept.isEmpty() ? "" : qUtf8Printable(QStringLiteral(" (at %1)").arg(act.kept)));
      break;
    case own::OwnAct::Failed:
      qWarning("live view: the preview %s is left: %s", qUtf8Printable(preview.path), qUtf8Printable(act.why));
      break;
  }
}

// What the results show of a recording: its preview, read through its
// folder from the file that is the very picture written as it; the
// no-image picture where that file is not there (another file at its name,
// a folder on the way replaced) or cannot be read.
QPixmap previewPicture(const RecordPreview& preview) {
  constexpr qint64 kMaxPreviewBytes = 64 * 1024 * 1024;
  QPixmap shown;
  QString name, why;
  const own::Fd at = preview.ino == 0 ? own::Fd() : previewFolder(preview, &name, &why);
  if (at.ok()) {
    const own::Plain file = own::openPlainIn(at.get(), name);
    QByteArray bytes;
    int error = 0;
    if (file.fd.ok() && static_cast<quint64>(file.st.st_dev) == preview.dev &&
        static_cast<quint64>(file.st.st_ino) == preview.ino &&
        own::readUpTo(file.fd.get(), kMaxPreviewBytes, &bytes, &error) == own::Read::Whole)
      shown.loadFromData(bytes);
  }
  if (shown.isNull()) shown.load(noImagePath());
  return shown;
}
}  // namespace

// ---- talk-back and sound -----------------------------------------------------------

void MainviewVideoWidget::showMessage(const QString& text) {
  if (m_messageBox == nullptr) return;
  m_messageBox->setText(text);
  m_messageBox->show();
}

int MainviewVideoWidget::parseTalkAudioParams(ORV_DEV_INFO* device, const char* text, int paneIndex) {
  TalkParams params;
  const int rc = parseTalkParamText(text, &params);
  if (rc != 0) return rc;
  if (!talkParamsUsable(params)) return -2;
  TalkAudioParam p;
  p.devices = device;
  p.count = 1;
  p.audioType = params.audioType;
  p.sampleRate = params.sampleRate;
  p.bitsPerSample = params.bitsPerSample;
  p.channels = params.channels;
  p.encoderPort = paneIndex;
  return startPaneTalkCapture(p);
}

int MainviewVideoWidget::startPaneTalkCapture(const TalkAudioParam& param) {
  return m_services->startTalkCapture(m_audioInput, param) == 0 ? 0 : -3;
}

void MainviewVideoWidget::endTalkThatCannotRun(GridPane* pane, const QString& text) {
  m_services->stopTalkCapture(m_audioInput);
  pane->stopTalk();
  pane->setTalkStatus(false);
  showMessage(text);
}

namespace {
QString talkEndText(int rc) {
  // The device opened its side; what failed is this computer's microphone.
  return rc == -3 ? MainviewVideoWidget::tr("The microphone could not be opened; the talkback was closed.")
                  : MainviewVideoWidget::tr("Failed to open the talkback!");
}
}  // namespace

int MainviewVideoWidget::onDeviceEvent(ORV_DEV_INFO* dev, DeviceEventRecord* event) {
  if (dev == nullptr || event == nullptr) return -1;
  const int code = event->eventCode;
  const char* data = static_cast<const char*>(event->data);
  if (code == kCodeConnectionLost) {
    endTalksOfLostConnection(dev);
    return 0;
  }
  if (code >= kCodeTalkOpened && code <= kCodeTalkCloseFailed) {
    // Every code is searched in all 64 panes: a talk answer for a pane beyond
    // the current layout's count must not leave its device opening for good.
    for (int i = 0; i < kPaneCount; ++i) {
      GridPane* p = existingPane(i);
      ORV_DEV_INFO* P = p ? p->device() : nullptr;
      if (P == nullptr || P->loginHandle != dev->loginHandle) continue;
      if (isNVRDevice(dev) && p->talkChannel() != P->channelNo) continue;
      if (code == kCodeTalkOpened) {
        if (P->talkState != 2) continue;
        p->setTalkStatus(true);
        // No capture runs with what the device sent, or without a microphone:
        // the talk ends instead of showing talk that carries nothing.
        const int rc = parseTalkAudioParams(P, data, i);
        if (rc != 0) endTalkThatCannotRun(p, talkEndText(rc));
        return 0;
      }
      if (code == kCodeTalkOpenFailed) {
        if (!dev->capAudioSupport || P->talkState != 2) continue;
        p->setTalkStatus(false);
        showMessage(tr("Failed to open the talkback!"));
        return 0;
      }
      if (code == kCodeTalkClosed) {
        // The pane's record closes (an NVR channel's pane holds the
        // channel's, not the NVR's the event names).
        if (P->talkState != 1) continue;
        p->setTalkStatus(false);
        return 0;
      }
      if (!dev->capAudioSupport || !p->isTalking()) continue;
      showMessage(tr("Close the talkback failed!"));
      return 0;
    }
    return 0;
  }
  if (code == kCodeStreamEvent) {
    for (int i = 0; i < kPaneCount; ++i) {
      GridPane* p = existingPane(i);
      ORV_DEV_INFO* P = p ? p->device() : nullptr;
      if (P == nullptr || P->loginHandle != dev->loginHandle) continue;
      bool match;
      if (!m_d3d) {
        match = (P->stream[0].iStreamHandle != 0 && P->stream[0].iStreamHandle == dev->stream[0].iStreamHandle) ||
                (P->stream[1].iStreamHandle != 0 && P->stream[1].iStreamHandle == dev->stream[1].iStreamHandle);
      } else {
        match = event->loginHandle == dev->stream[0].iStreamHandle || event->loginHandle == dev->stream[1].iStreamHandle;
      }
      if (match) {
        p->initLogo();
        return 0;
      }
    }
    return 0;
  }
  if (code == kCodeStreamMessage) {
    for (int i = 0; i < kPaneCount; ++i) {
      GridPane* p = existingPane(i);
      ORV_DEV_INFO* P = p ? p->device() : nullptr;
      if (P == nullptr) continue;
      const bool same = P->stream[0].iStreamHandle == dev->stream[0].iStreamHandle ||
                        P->stream[1].iStreamHandle == dev->stream[1].iStreamHandle;
      const bool ours = event->loginHandle == P->stream[0].iStreamHandle ||
                        event->loginHandle == P->stream[1].iStreamHandle;
      if (!same || !ours) continue;
      if (data == nullptr) return 0;
      QDomDocument doc;
      if (!doc.setContent(QString::fromLatin1(data))) return 0;
      const QDomElement header = doc.documentElement().firstChildElement("MESSAGE_HEADER");
      if (header.isNull() || !header.hasAttribute("Msg_flag")) return 0;
      bool ok = false;
      int flag = header.attribute("Msg_flag").toInt(&ok);
      if (!ok) flag = 0;
      p->setRealPlayResult(flag);
      return 0;
    }
  }
  return 0;
}

void MainviewVideoWidget::endTalksOfLostConnection(ORV_DEV_INFO* dev) {
  // The talk went with the control connection: no answer to a request or a
  // close comes, and the device's side is closed. A talk under way or asked
  // for ends here and says why; a close under way just ends.
  bool told = false;
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = existingPane(i);
    ORV_DEV_INFO* P = p ? p->device() : nullptr;
    if (P == nullptr || P->loginHandle != dev->loginHandle || P->talkState == 0) continue;
    const bool tell = P->talkState == 2 || P->talkState == 3;
    if (P->talkState == 3) m_services->stopTalkCapture(m_audioInput);
    p->setTalkStatus(false);
    if (tell && !told) {
      showMessage(tr("The connection to the device was lost; the talkback ended."));
      told = true;
    }
  }
}

int MainviewVideoWidget::onCloudTalkResponse(const TAuxResponseInfo* response) {
  if (response == nullptr) return -1;
  if (response->responseType != kAnswerTalkStart && response->responseType != kAnswerTalkStop) return 0;
  TalkAnswer answer;
  if (!parseTalkAnswer(response->data, response->length, &answer)) return -1;
  DeviceRegistry* reg = m_services->registry();
  ORV_DEV_INFO* rec = nullptr;
  if (reg) reg->getDevInfo(QString::fromLatin1(answer.devId), &rec);
  if (rec == nullptr) return 0;
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = existingPane(i);
    ORV_DEV_INFO* P = p ? p->device() : nullptr;
    if (P == nullptr) continue;
    // The pane of the answering device, or of one of its channels.
    const QByteArray paneKey = fieldBytes(P->key);
    const QByteArray recKey = fieldBytes(rec->key);
    const bool sameKey = paneKey == recKey || (paneKey.startsWith(recKey + "-CH-"));
    if (!sameKey) continue;
    if ((isNVRDevice(rec) || paneKey != recKey) && p->talkChannel() != P->channelNo) continue;
    if (response->responseType == kAnswerTalkStart) {
      // Only a pane that asked for talk-back opens the microphone.
      if (P->talkState != 2) continue;
      if (answer.result == 0) {
        p->setTalkStatus(true);
        // The answer's format comes from outside: only one the capture can
        // run with is used, as for a device reached by address (the
        // microphone is resampled to the rate given, and a rate near 2^31 Hz
        // turned each 40 ms read into some 160 MB of samples).
        TalkParams params;
        params.audioType = answer.audioType;
        params.sampleRate = answer.sampleRate;
        params.bitsPerSample = answer.bitsPerSample;
        params.channels = answer.channels;
        if (!talkParamsUsable(params)) {
          endTalkThatCannotRun(p, talkEndText(-2));
          return 0;
        }
        TalkAudioParam param;
        param.devices = rec;
        param.count = 1;
        param.audioType = answer.audioType;
        param.sampleRate = answer.sampleRate;
        param.bitsPerSample = answer.bitsPerSample;
        param.channels = answer.channels;
        param.encoderPort = i;
        const int rc = startPaneTalkCapture(param);
        if (rc != 0) endTalkThatCannotRun(p, talkEndText(rc));
      } else {
        p->setTalkStatus(false);
        showMessage(tr("Failed to open the talkback!"));
      }
    } else {
      // Only a pane that asked to stop takes a stop answer: a late one of an
      // earlier stop must not turn off a talk opened since (its microphone
      // went on sending with the pane showing no talk).
      if (P->talkState != 1) continue;
      if (answer.result == 0) {
        p->setTalkStatus(false);
      } else {
        showMessage(tr("Close the talkback failed!"));
      }
    }
    return 0;
  }
  return 0;
}

void MainviewVideoWidget::stopAllTalk() {
  for (GridPane* p : m_panes) {
    if (p && p->isTalking() && p->device()) {
      m_services->stopTalkCapture(m_audioInput);
      p->stopTalk();
    }
  }
}

void MainviewVideoWidget::closeSound() {
  for (GridPane* p : m_panes) {
    if (p == nullptr || !p->isSoundOn()) continue;
    if (p->device()) {
      p->closeSound();
      m_soundOn = false;
      m_services->stopAudioPlay();
    }
    return;
  }
}

ORV_DEV_INFO* MainviewVideoWidget::getTalkingDevice() {
  for (GridPane* p : m_panes) {
    if (p && p->isTalking()) return p->device();
  }
  return nullptr;
}

bool MainviewVideoWidget::isAnyTalking() {
  for (GridPane* p : m_panes) {
    if (p && p->isTalking()) return true;
  }
  return false;
}

// ---- snapshot and recording results ---------------------------------------------------

void MainviewVideoWidget::showResults(int kind, const QList<BatchPathInfo>& items) {
  if (items.isEmpty()) return;
  if (m_showingResults) {
    // The dialog is open: these are shown once it closes, never in a nested run.
    m_queuedResults.append(qMakePair(kind, items));
    return;
  }
  m_showingResults = true;
  // The recordings' files are named to the user now: a next start has no
  // need to name them again.
  if (kind == 1)
    for (const BatchPathInfo& item : items) recjournal::forgetFile(item.filePath);
  QList<BatchPathInfo> sorted = items;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const BatchPathInfo& a, const BatchPathInfo& b) { return a.viewIndex < b.viewIndex; });
  m_services->runResultDialog(this, kind, sorted);
  m_showingResults = false;
  if (!m_queuedResults.isEmpty()) {
    const QPair<int, QList<BatchPathInfo>> next = m_queuedResults.takeFirst();
    showResults(next.first, next.second);
  }
}

namespace {
// "Failure!" and, when known, why.
QString captureFailureText(int failure) {
  const QString why = snapshotFailureText(static_cast<SnapshotFailure>(failure));
  return why.isEmpty() ? MainviewVideoWidget::tr("Failure!") : MainviewVideoWidget::tr("Failure! %1").arg(why);
}
}  // namespace

void MainviewVideoWidget::onCaptured(bool success, QString path, int viewIndex, bool hintSnapShotResult, int failure,
                                     SavedFile saved) {
  // The file written: the one asked for, or the next free name when that
  // one was taken meanwhile. The results name it.
  const QString written = success && !saved.path.isEmpty() ? saved.path : path;
  if (hintSnapShotResult) {
    BatchPathInfo info;
    info.viewIndex = viewIndex;
    if (success) info.filePath = written; else info.errorText = captureFailureText(failure);
    showResults(0, {info});
    return;
  }
  // What this picture was taken for: the grid's own one-click requests, by
  // the file each named; any other silent picture is a recording's preview.
  const bool oneClick = !path.isEmpty() && m_oneClickPaths.remove(path);
  if (oneClick) m_oneClickAsked.remove(path);
  if (!success) {
    // The picture could not be written (a full disk): the renderer left no
    // file; the one-click list says so for this pane.
    if (oneClick && m_oneClickCapturing) {
      m_captureFailures.insert(viewIndex, failure);
      finishCaptureWhenAnswered();
    } else if (oneClick) {
      BatchPathInfo info;
      info.viewIndex = viewIndex;
      info.errorText = captureFailureText(failure);
      showResults(0, {info});
    } else {
      recjournal::forgetPreview(path);  // a recording's preview that was never written
    }
    return;
  }
  if (oneClick) {
    if (m_oneClickCapturing) {
      m_captureResults.insert(viewIndex, written);
      finishCaptureWhenAnswered();
    } else {
      // A picture that came after the collection window is still the user's.
      BatchPathInfo info;
      info.viewIndex = viewIndex;
      info.filePath = written;
      showResults(0, {info});
    }
    return;
  }
  // A recording's preview. One for a recording that did not start, or that
  // ended before its picture came, is kept by nobody; one for a recording
  // that started again (after an outage) takes the place of the one before,
  // which its files listed so far have shown already: neither is left
  // behind in the picture folder, which holds only the pictures asked for.
  GridPane* pane = existingPane(viewIndex);
  const RecordPreview preview{written, pane ? pane->pictureRoot() : QString(), saved.dev, saved.ino};
  if (written != path) {
    // Written under another name: the journal names that one.
    recjournal::forgetPreview(path);
    recjournal::notePreview(written);
  }
  if (pane == nullptr || !pane->isManualRecording()) {
    removePreview(preview);
    return;
  }
  const RecordPreview before = m_recordSnapshots.value(viewIndex);
  if (!before.path.isEmpty() && before.path != written) removePreview(before);
  m_recordSnapshots.insert(viewIndex, preview);
  // What the picture is now, so that a next start removes only this one.
  recjournal::notePreviewWritten(written, saved.dev, saved.ino);
}

namespace {
// The results' entry of a recording's file: its path and preview, or that
// it is not there (named: it went with its folder, to another drive or
// removed, which the system does not say) or that none was written.
BatchPathInfo recordFileInfo(const QString& path, int viewIndex, const RecordPreview& snapshot) {
  BatchPathInfo info;
  info.viewIndex = viewIndex;
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    info.filePath = path;
    info.preview = previewPicture(snapshot);
  } else if (!path.isEmpty()) {
    info.errorText = MainviewVideoWidget::tr(
                         "%1 is no longer there: its folder was moved to another drive or removed while it was "
                         "written.")
                         .arg(QDir::toNativeSeparators(path));
  } else {
    info.errorText = MainviewVideoWidget::tr("No file was written.");
  }
  return info;
}
}  // namespace

void MainviewVideoWidget::onManualRecordPart(QString path, int viewIndex) {
  if (path.isEmpty()) return;
  m_recordParts[viewIndex].append(recordFileInfo(path, viewIndex, m_recordSnapshots.value(viewIndex)));
}

void MainviewVideoWidget::onManualRecordFinished(QString path, int viewIndex, bool hintSnapShotResult) {
  // path is the file the recording left; empty when it wrote none, which is
  // never shown as saved.
  // A file named that is not there (removed with its folder while it was
  // written) is listed as lost, never under a save path.
  const bool written = !path.isEmpty();
  const RecordPreview snapshot = m_recordSnapshots.value(viewIndex);
  const BatchPathInfo info = recordFileInfo(path, viewIndex, snapshot);
  // A file that went with its folder is told as gone: a next start has
  // nothing of it to name (the results forget only the files listed there).
  if (written && info.filePath.isEmpty()) recjournal::forgetFile(path);
  // A file of a recording that goes on (cut by an outage, it waits for the
  // device): kept with the pane, and listed with the recording's other files
  // when it ends, whatever the console's button was pressed for meanwhile.
  GridPane* pane = existingPane(viewIndex);
  if (pane && pane->isManualRecording()) {
    if (written) m_recordParts[viewIndex].append(info);
    return;
  }
  // Every file the recording left: those before its outages, then its last.
  m_oneClickStopAsked.remove(viewIndex);
  QList<BatchPathInfo> files = m_recordParts.take(viewIndex);
  // A file listed before that is no longer where it was went with its
  // folder (moved or removed since): it is named where the last file is now
  // when it is there too, else as not there; never as saved where it is not.
  // The last file listed once: a recording that ended while it waited for
  // pictures names its last file again, where it is now.
  const auto dropRepeated = [&] {
    for (int i = files.size() - 1; i >= 0; --i)
      if (!path.isEmpty() && (files[i].filePath == path || (!info.filePath.isEmpty() && files[i].filePath == info.filePath)))
        files.removeAt(i);
  };
  dropRepeated();
  for (BatchPathInfo& f : files) {
    if (f.filePath.isEmpty() || QFileInfo(f.filePath).isFile()) continue;
    const QString beside =
        info.filePath.isEmpty() ? QString() : QFileInfo(info.filePath).dir().filePath(QFileInfo(f.filePath).fileName());
    if (!beside.isEmpty() && QFileInfo(beside).isFile()) {
      f.filePath = beside;
      continue;
    }
    f.errorText = tr("%1 is no longer there: its folder was moved or removed.").arg(QDir::toNativeSeparators(f.filePath));
    recjournal::forgetFile(f.filePath);
    f.filePath.clear();
    f.preview = QPixmap();
  }
  dropRepeated();
  if (hintSnapShotResult) {
    removePreview(snapshot);
    m_recordSnapshots.remove(viewIndex);
    // The pane that wrote no file says why itself.
    if (written) files.append(info);
    if (files.isEmpty()) return;
    for (const BatchPathInfo& f : files) {
      for (int i = 0; i < m_recordResults.size(); ++i) {
        if (m_recordResults[i].filePath == f.filePath) {
          m_recordResults.removeAt(i);
          break;
        }
      }
    }
    showResults(1, files);
    return;
  }
  if (written || files.isEmpty()) files.append(info);
  m_recordResults.append(files);
  // The last recording the user stopped: its list is shown now. One that
  // ended by itself (its device, its disk) or with its pane's play: its list
  // is shown after the collection window, not left for a next start to drop.
  if (getManualRecordCount() == 0) {
    if (m_oneClickStopping)
      finishRecordWhenEnded();
    else
      showEndedRecordingsLater();
  }
}

void MainviewVideoWidget::showEndedRecordingsLater() {
  // Shown only while the live view is: a grid hidden (another page, the
  // program closing) keeps the list until it shows again.
  QTimer::singleShot(m_resultWindowMs, Qt::PreciseTimer, this, [this] {
    if (isVisible() && getManualRecordCount() == 0) finishOneClickRecord();
  });
}

bool MainviewVideoWidget::tellRecordingStopped(int viewIndex, const QString& deviceName, int cause,
                                               bool fileKept, const QString& why) {
  if (m_messageBox == nullptr) return false;
  // A full disk (or a folder moved away) stops every pane's recording within
  // moments of each other: they are told in one message, which grows while
  // it is open.
  if (!m_messageBox->isVisible() || m_messageBox->text() != m_recordStopText) m_recordStops.clear();
  m_recordStops.insert(viewIndex, RecordingStop{deviceName, cause, fileKept,
                                                why.isEmpty() || cause == kRecordFolderGone ? QString() : why});
  QStringList lines;
  for (const int kind : {kRecordDiskFull, kRecordWriteFailed, kRecordFolderGone}) {
    for (const bool kept : {true, false}) {
      // The panes of one cause in words share a line, in the order of the
      // words first told.
      QStringList whys;
      for (auto it = m_recordStops.cbegin(); it != m_recordStops.cend(); ++it)
        if (it->cause == kind && it->fileKept == kept && !whys.contains(it->why)) whys << it->why;
      for (const QString& said : whys) {
        QStringList names;
        for (auto it = m_recordStops.cbegin(); it != m_recordStops.cend(); ++it)
          if (it->cause == kind && it->fileKept == kept && it->why == said) names << it->deviceName;
        constexpr int kNamed = 8;  // more are counted, not named
        QString named = names.mid(0, kNamed).join(QStringLiteral(", "));
        if (names.size() > kNamed) named = tr("%1 and %2 more").arg(named, QString::number(names.size() - kNamed));
        if (kind == kRecordFolderGone) {
          // The results name where each file is now; a removed folder took them along.
          lines << (kept ? tr("Recording stopped (%1): its folder was moved or removed. The results say where "
                              "each file is now.")
                         : tr("Recording stopped (%1): its folder was moved to another drive or removed while it "
                              "was written, with the files written so far."))
                           .arg(named);
          continue;
        }
        const QString cause = said.isEmpty() ? recordStopCauseOf(kind) : said;
        lines << (kept ? tr("Recording stopped (%1): %2. The files play up to that moment.")
                       : tr("Recording could not start (%1): %2. No file was written."))
                         .arg(named, cause);
      }
    }
  }
  m_recordStopText = lines.join(QLatin1Char('\n'));
  showMessage(m_recordStopText);
  return true;
}

bool MainviewVideoWidget::tellRecordingInterrupted(int viewIndex, const QString& deviceName, bool silent) {
  if (m_messageBox == nullptr) return false;
  // The panes of a device that went away are cut within moments of each
  // other: they are told in one message, which grows while it is open.
  if (!m_messageBox->isVisible() || m_messageBox->text() != m_recordCutText) m_recordCuts.clear();
  m_recordCuts.insert(viewIndex, qMakePair(deviceName, silent));
  QStringList lines;
  for (const bool noPicture : {false, true}) {
    QStringList names;
    for (auto it = m_recordCuts.cbegin(); it != m_recordCuts.cend(); ++it)
      if (it->second == noPicture) names << it->first;
    if (names.isEmpty()) continue;
    constexpr int kNamed = 8;  // more are counted, not named
    QString named = names.mid(0, kNamed).join(QStringLiteral(", "));
    if (names.size() > kNamed) named = tr("%1 and %2 more").arg(named, QString::number(names.size() - kNamed));
    lines << (noPicture ? tr("Recording interrupted (%1): no picture comes from the device. The files so far are "
                             "saved and listed when the recording ends; it goes on in a new file when pictures "
                             "come back.")
                        : tr("Recording interrupted (%1): the connection to the device was lost. The files so far "
                             "are saved and listed when the recording ends; it goes on in a new file when the "
                             "device is back."))
                 .arg(named);
  }
  m_recordCutText = lines.join(QLatin1Char('\n'));
  showMessage(m_recordCutText);
  return true;
}

void MainviewVideoWidget::oneClickCapture() {
  // A second click's pictures join the first's collection.
  if (!m_oneClickCapturing) m_oneClickAsked.clear();
  m_oneClickCapturing = true;
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = existingPane(i);
    if (p == nullptr || p->widget()->isHidden() || !p->isRenderingFrames()) continue;
    QString path;
    int failure = 0;
    if (p->snapShot(false, &path, &failure) == 0) {
      // A raw dump is never answered: nothing waits for it.
      if (!path.isEmpty() && !SnapshotRequests::isRawDump(path)) {
        m_oneClickPaths.insert(path);
        m_oneClickAsked.insert(path);
      }
    } else {
      m_captureFailures.insert(i, failure);  // asked, and refused at once
    }
  }
  showResultsComing(true);
  QTimer::singleShot(m_resultWindowMs, Qt::PreciseTimer, this, [this] { finishOneClickCapture(); });
  finishCaptureWhenAnswered();
}

void MainviewVideoWidget::finishCaptureWhenAnswered() {
  // After the answer's own handling (queued): its results are all in then.
  if (m_oneClickCapturing && m_oneClickAsked.isEmpty()) QTimer::singleShot(0, this, [this] { finishOneClickCapture(); });
}

void MainviewVideoWidget::finishRecordWhenEnded() {
  if (m_oneClickStopping && m_oneClickStopAsked.isEmpty() && getManualRecordCount() == 0 && !m_recordResults.isEmpty())
    QTimer::singleShot(0, this, [this] { finishOneClickRecord(); });
}

void MainviewVideoWidget::showResultsComing(bool coming) {
  if (coming == m_resultsComing) return;
  m_resultsComing = coming;
  if (coming)
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
}

void MainviewVideoWidget::finishOneClickCapture() {
  if (!m_oneClickCapturing) return;  // a second click's window ends with the first
  m_oneClickCapturing = false;
  m_oneClickAsked.clear();
  showResultsComing(m_oneClickStopping);
  QList<BatchPathInfo> list;
  for (auto it = m_captureResults.begin(); it != m_captureResults.end(); ++it) {
    BatchPathInfo info;
    info.viewIndex = it.key();
    info.filePath = it.value();
    list.append(info);
  }
  for (auto it = m_captureFailures.begin(); it != m_captureFailures.end(); ++it) {
    if (m_captureResults.contains(it.key())) continue;
    BatchPathInfo info;
    info.viewIndex = it.key();
    info.errorText = captureFailureText(it.value());
    list.append(info);
  }
  const int taken = m_captureResults.size();
  const int failed = list.size() - taken;
  m_captureResults.clear();
  m_captureFailures.clear();
  emit oneClickCaptureFinished(taken, failed);
  showResults(0, list);
}

void MainviewVideoWidget::oneClickRecord(bool start) {
  QString path;
  if (start) {
    m_recordResults.clear();
    for (GridPane* p : m_panes) {
      if (p && !p->widget()->isHidden() && p->isRenderingFrames()) p->manualRecord(true, &path, 0);
    }
    tellLeftOutOfRecording();
    return;
  }
  // A pane whose recording waits for its stream to come back stops too.
  m_oneClickStopping = true;
  showResultsComing(true);
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = m_panes[i];
    if (!p || !(p->isRenderingFrames() || p->isManualRecording())) continue;
    // Asked before the stop: a pane lists its recording's end within it.
    const bool recorded = p->isManualRecording();
    if (recorded) m_oneClickStopAsked.insert(i);
    if (p->manualRecord(false, &path, 0) != 0) m_oneClickStopAsked.remove(i);
  }
  QTimer::singleShot(m_resultWindowMs, Qt::PreciseTimer, this, [this] { finishOneClickRecord(); });
  finishRecordWhenEnded();
}

int MainviewVideoWidget::tellLeftOutOfRecording() {
  int told = 0;
  for (int i = 0; i < kPaneCount; ++i) {
    GridPane* p = m_panes[i];
    ORV_DEV_INFO* d = p ? p->device() : nullptr;
    if (!d || p->widget()->isHidden() || !p->isRealPlay() || p->isRenderingFrames() || p->isManualRecording()) continue;
    if (tellRecordingStopped(i, fieldText(d->devName), kRecordWriteFailed, false, recordNotPlayingCause()))
      ++told;
  }
  return told;
}

void MainviewVideoWidget::finishOneClickRecord() {
  m_oneClickStopping = false;
  m_oneClickStopAsked.clear();
  showResultsComing(m_oneClickCapturing);
  if (m_recordResults.isEmpty()) return;
  const QList<BatchPathInfo> results = m_recordResults;
  m_recordResults.clear();
  // Only the previews of the recordings shown go; a pane whose stop was
  // refused keeps recording and keeps its preview.
  for (const BatchPathInfo& info : results) {
    removePreview(m_recordSnapshots.take(info.viewIndex));
  }
  showResults(1, results);
}

int MainviewVideoWidget::getManualRecordCount() {
  int n = 0;
  for (GridPane* p : m_panes) {
    ORV_DEV_INFO* d = p ? p->device() : nullptr;
    // A recording cut by an outage that goes on when its device is back
    // counts: the console's button stays on while it waits.
    if (d && (d->stream[0].bManualRecord || d->stream[1].bManualRecord || p->isManualRecording())) ++n;
  }
  return n;
}

int MainviewVideoWidget::getRenderingPaneCount() {
  int n = 0;
  for (GridPane* p : m_panes) {
    if (p && p->isRenderingFrames()) ++n;
  }
  return n;
}

void MainviewVideoWidget::onCloudReplayRequest(const char* devKey) {
  if (devKey == nullptr) return;
  for (GridPane* p : m_panes) {
    if (p && p->isRealPlay() && p->device() && std::strncmp(p->device()->key, devKey, sizeof p->device()->key) == 0) {
      p->requestReplay();
      return;
    }
  }
}

void MainviewVideoWidget::slotPurchaseBtnClicked(int, const QString& devName, const QString& devSN,
                                                 const QString& devId) {
  m_services->runPurchaseDialog(this, devName, devSN, devId);
}
