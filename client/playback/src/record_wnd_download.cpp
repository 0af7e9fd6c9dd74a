// RecordWnd: download of a time range of the selected device into an MP4
// file on the PC, its progress, the stall watch of every download (by
// address and cloud alike) and the no-progress watchdog of cloud downloads.
//
// A download's files are its own: each part takes a name nothing is at
// (claimDownloadPath, numbered when taken), the layer's writer makes the file
// new there and says so in its reports (File="1", with the device and inode
// its descriptor has), and the page takes that file as the download's; the
// layer's stop of a part says what it closed (that file, where it is now,
// its last picture), and a part is judged on that, never on which of its
// reports came before the stop. Only such a file is removed
// or renamed, through actOnOwnDownloadFile (proved to be that file in the
// program's own folder of its folder before it is acted on), in
// these places only, each when the file holds nothing of the range that
// another file does not:
// - endWithNoVideo (the device's "no video" answer, or a position a minute
//   or more before the range): only while no progress answer of any part
//   placed a picture within the range; the layer's writer also removes a
//   file it made that got no picture at all.
// - markIncompleteDownload (a failed, stalled or stopped download): the
//   last part when it is empty; otherwise it is renamed "_incomplete" (to a
//   name that is free: a file there stays), or keeps its name.
// - dropCopyPart (a stall, an end): a restart's part that got no further
//   than the parts before it and reported no picture before the second it
//   was asked from, that is a copy of that second.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDateTimeEdit>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "core/dev_info.h"
#include "core/log_categories.h"
#include "core/sys_utils.h"
#include "device/playback/global.h"
#include "device/playback/orvalink_impl.h"
#include "orvalink/orvalink.h"
#include "os/own_files.h"
#include "os/time_text.h"
#include "playback/record_wnd.h"
#include "playback/time_line.h"
#include "widgets/message_box.h"

using namespace recordwnd;

namespace {

bool isCloudKind(int t) { return t == 2 || t == 3; }

// A download's range, its position and its resume points are kept as the
// device's clock reads them: the date and the time of the day, counted as
// ms on a day of 24 hours (a UTC reading of that date and time), whatever
// the local zone skips or repeats that day. The device is asked for its range
// in those texts and tells the time of the day of its pictures; a device that
// keeps its own clock (or a fixed offset) shows 02:30 on the day the local
// clocks skip from 02:00 to 03:00, one that follows the zone shows 01:59 and
// then 03:00, and either lands on its picture.
qint64 clockMs(const QDate &day, const QTime &time) { return QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch(); }
QDateTime clockTime(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }
// The clock reading of a local instant (a recording's start on the time line).
qint64 clockOfLocal(qint64 epochMs) {
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMs);
  return clockMs(local.date(), local.time());
}
QString timeText(qint64 ms) { return os::timeText(clockTime(ms), "yyyyMMddHHmmss"); }
qint64 timeOf(const QString &text) {
  return clockMs(os::dateFromText(text.left(8), "yyyyMMdd"), os::timeFromText(text.mid(8), "HHmmss"));
}
// A time of the day given in ms since its start; invalid when it is none.
QTime timeOfDay(const QString &ms) {
  bool ok = false;
  const qint64 t = ms.toLongLong(&ok);
  if (!ok || t < 0 || t >= 24LL * 3600 * 1000) return QTime();
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t));
}
const char *kUserCancelled = "用户取消下载";
// The file at path (never through a link) by device and inode; false when
// no plain file is there.
bool fileIdOf(const QString &path, QPair<quint64, quint64> *id);
// A download whose last picture is within this of where the recordings end has reached it.
constexpr qint64 kDownloadEndSlackMs = 1000;

// Where the last of these recordings that overlap [from, to) (clock
// readings) ends, as the device's clock reads it: its start there and its
// length (past to when it records on: the download then ends at the range's
// end, never early); 0 when none does.
qint64 recordsEndIn(const std::vector<ArchiveRecordPtr> &records, qint64 from, qint64 to) {
  qint64 end = 0;
  for (const ArchiveRecordPtr &r : records) {
    if (!r) continue;
    const qint64 start = clockOfLocal(r->startTime);
    if (start >= to || start + r->duration <= from) continue;
    end = std::max<qint64>(end, start + r->duration);
  }
  return end;
}

}  // namespace

QString RecordWnd::downloadFolderFor(const PlayerDevice &dev) const {
  // The record path, then the device's address key (or cloud id) and the
  // channel, each reduced to a safe folder name.
  QString base = QString::fromStdString(Global::getInstance()->recordFolder());
  if (base.isEmpty()) base = QString::fromStdString(Global::getInstance()->appDir()) + "/record";
  QString key = QString::fromStdString(dev.loginInfo.keyText());
  if (key.isEmpty() || isCloudKind(dev.type)) {
    key = QString::fromStdString(dev.id);
    const int at = key.indexOf("-CH-");
    if (at > 0) key = key.left(at);
  }
  const QString ch = QString("CH_%1").arg(dev.channel + 1, 2, 10, QChar('0'));
  return QDir(base).filePath(safeFolderName(key) + "/" + ch) + "/";
}

void RecordWnd::prefillDownloadRange(const std::vector<ArchiveRecordPtr> &records, qint64 at) {
  // Five minutes from where the view plays, within the recording there (or
  // the first one of the day when the time holds none).
  if (m_downloadRangeChosen) return;
  ArchiveRecordPtr rec;
  for (const ArchiveRecordPtr &r : records)
    if (r && r->contains(at)) {
      rec = r;
      break;
    }
  if (!rec && !records.empty()) {
    rec = records.front();
    at = rec->startTime;
  }
  if (!rec || rec->duration <= 0) return;
  const qint64 start = std::max<qint64>(at, rec->startTime) / 1000 * 1000;
  qint64 end = std::min<qint64>(start + 300000, rec->startTime + rec->duration) / 1000 * 1000;
  if (end <= start) return;
  const QDateTime s = QDateTime::fromMSecsSinceEpoch(start);
  QDateTime e = QDateTime::fromMSecsSinceEpoch(end);
  if (e.date() != s.date()) e = QDateTime(s.date(), QTime(23, 59, 59));  // downloads stay within one day
  m_prefillingRange = true;
  m_dteDownloadStart->setDateTime(s);
  m_dteDownloadEnd->setDateTime(e);
  m_prefillingRange = false;
}

bool RecordWnd::rangeHoldsNoRecording(const PlayerDevicePtr &dev, const QDateTime &start, const QDateTime &end) const {
  // Known only for the day the device's records were searched for.
  if (!dev || QString::fromStdString(dev->currentDay) != os::timeText(start.date(), "yyyyMMdd")) return false;
  const std::vector<ArchiveRecordPtr> records = dev->getDayRecords();
  if (records.empty()) return false;
  const qint64 s = start.toMSecsSinceEpoch(), e = end.toMSecsSinceEpoch();
  qint64 lastEnd = 0;
  for (const ArchiveRecordPtr &r : records) {
    if (!r) continue;
    if (r->startTime < e && s < r->startTime + r->duration) return false;
    lastEnd = std::max<qint64>(lastEnd, r->startTime + r->duration);
  }
  // Today's list is as it was searched: past its last recording the device
  // may have recorded since.
  if (e > lastEnd && start.date() >= QDate::currentDate()) return false;
  return true;
}

void RecordWnd::onBtnStartDownloadClicked(bool) {
  if (m_curDevId.empty()) {
    showHint(tr("prompt"), tr("Please select the device to operate"));
    return;
  }
  if (m_downloadDevice) {
    showHint(tr("Hint"), tr("Video is downloading, please wait for the download to finish."));
    return;
  }
  PlayerDevicePtr dev = entryOf(m_curDevId);
  if (!dev) return;
  QString reason;
  if (!canPlay(dev, &reason)) {
    showHint(tr("Hint"), tr("%1,not available for download").arg(reason));
    return;
  }
  // The right is checked here as well: the buttons may have been enabled
  // for another device.
  if (!canDownload(dev)) {
    showHint(tr("Hint"), tr("This device does not support downloading videos"));
    setDownloadControlsEnabled(false, downloadRefusal(dev));
    return;
  }
  const QDateTime start = m_dteDownloadStart->dateTime();
  const QDateTime end = m_dteDownloadEnd->dateTime();
  if (start.toMSecsSinceEpoch() / 1000 >= end.toMSecsSinceEpoch() / 1000) {
    showHint(tr("Hint"), tr("Start time can not be greater than the end time."));
    return;
  }
  if (start.date() != end.date()) {
    showHint(tr("Hint"), tr("Cross-day download is not currently supported."));
    return;
  }
  if (rangeHoldsNoRecording(dev, start, end)) {
    // Said before anything is stopped: the replay and the time line stay.
    showHint(tr("Hint"), tr("There is no video in this time period."));
    return;
  }
  if (dev->playState.load() != 7) {
    if (!m_confirm || !m_confirm(tr("Stop playback and start downloading videos?"))) return;
    stopDeviceReplay(dev);
  }
  // Where the device's recordings in the range end is known only from the
  // list the download asks for as it starts: the time line and the entry's
  // lists are as they were loaded, and a device that records on has more
  // since (a stall there is no end).
  m_downloadRecordsEndMs = 0;
  PlayerDevicePtr dl = PlayerDevice::create();
  dl->id = dev->id;
  dl->name = dev->name;
  dl->type = dev->type;
  dl->parentDevice = dev->parentDevice;
  dl->channel = dev->channel;
  dl->channelName = dev->channelName;
  dl->groupName = dev->groupName;
  dl->loginInfo = dev->loginInfo;
  dl->feature = dev->feature;
  dl->service4g = dev->service4g;
  dl->isBinder = dev->isBinder;
  dl->sharePermission = dev->sharePermission;
  dl->setCapabilityText(dev->capabilityText());
  dl->setSystemConfigText(dev->systemConfigText());
  // Its record list is its own: asked for on its own login, or by cloud ID
  // with its answer read into it.
  dl->ownLoginSearches.store(true);
  m_downloadDevice = dl;
  if (!dl->isOnline() && OrvalinkImpl::getInstance()->login(dl) <= 0) {
    m_downloadDevice.reset();
    showHint(tr("Hint"), tr("Failed to log in to the device, please try again."));
    return;
  }
  setBackupLabel(dev);
  const QString folder = downloadFolderFor(*dl);
  if (!QDir().mkpath(folder)) {
    showHint(tr("Hint"), tr("Failed to create file directory"));
    OrvalinkImpl::getInstance()->logout(dl);
    m_downloadDevice.reset();
    return;
  }
  const QString path = claimDownloadPath(folder, os::timeText(QDateTime::currentDateTime(), "yyyyMMddHHmmss"));
  if (path.isEmpty()) {
    showHint(tr("Hint"), tr("Failed to create file directory"));
    OrvalinkImpl::getInstance()->logout(dl);
    m_downloadDevice.reset();
    return;
  }
  setDownloadStatus(dev, tr("Preparing download..."));
  const quint64 generation = ++m_downloadGeneration;
  const bool cloud = isCloudKind(dl->type);
  const QString s = os::timeText(start, "yyyyMMddHHmmss"), e = os::timeText(end, "yyyyMMddHHmmss");
  // The device gets a moment after the login; the GUI is not blocked meanwhile.
  QTimer::singleShot(m_timing.downloadWaitMs, this, [this, dl, s, e, path, cloud, generation] {
    beginDownload(dl, s, e, path, cloud, generation);
  });
}

void RecordWnd::beginDownload(PlayerDevicePtr dl, QString start, QString end, QString path, bool cloud,
                              quint64 generation) {
  if (generation != m_downloadGeneration || m_downloadDevice != dl) return;  // ended meanwhile
  m_cloudDownload = cloud;
  m_downloadDevId = dl->id;
  m_downloadStartMs = timeOf(start);
  m_downloadEndMs = timeOf(end);
  m_downloadPosMs = m_downloadSeenPosMs = m_downloadStartMs;
  m_downloadHeldMs = m_partFromHeldMs = 0;
  m_partResumeMs = m_downloadStartMs;
  m_partLowMs = std::numeric_limits<qint64>::max();
  m_rangePictureWritten = false;
  m_downloadRangeSet = true;
  m_downloadRecordsAsk = RecordsAsk::None;
  m_downloadPictureSeen = false;
  m_downloadBegun.start();
  m_stallRestarts = 0;
  m_downloadFiles = QStringList{path};
  m_ownDownloadFiles.clear();
  m_closedPartFiles.clear();
  m_partFileAdopted = false;
  m_movedPartFiles.clear();
  m_downloadStats = DownloadStatistics();
  m_downloadStats.start(QString::fromStdString(dl->id), static_cast<int>(m_downloadEndMs - m_downloadStartMs), path);
  const QByteArray s = start.toUtf8(), e = end.toUtf8(), p = path.toUtf8();
  const int r = m_sdk.startDownload ? m_sdk.startDownload(dl, s.constData(), e.constData(), p.constData()) : -1;
  // A battery camera that sleeps is woken first: the download starts again
  // once it is awake (or is told failed when its wake gave up).
  PlayerDevicePtr entry = entryOf(dl->id);
  if (r != 0 && waitForWake(entry ? entry : dl, r, [this, dl, start, end, path, cloud, generation] {
        beginDownload(dl, start, end, path, cloud, generation);
      })) {
    m_lblDownloadProgress->setText(tr("Waking up the device..."));
    return;
  }
  if (cloud && r == 0) {
    ensureCloudWatchdog();
    m_cloudDownloadTimer->start(m_timing.cloudWatchdogMs);
  }
  // Both roads are watched for stalls by one rule: a device that sends no
  // end after its last recording stalls there, by address or by cloud ID.
  m_downloadStartTimer->start(m_timing.stallCheckMs);
  m_downloadPath = path;
  if (r == 0) {
    m_lblDownloadProgress->setText(tr("Start download"));
    askDownloadRecords(dl);
    return;
  }
  endDownload(DownloadEnd::Failed, QString("start failed %1").arg(r));
  showWarning(tr("Error"), tr("Failed to download the video file![%1]").arg(r));
}

void RecordWnd::askDownloadRecords(const PlayerDevicePtr &dl) {
  // The device's own list of the download's day, as the download starts,
  // on the download's login or by its cloud ID, as the page asks a day's
  // list: where its recordings in the range end is known then whatever the
  // time line shows (another device or day, a type filter, a list loaded
  // before the device recorded more, nothing yet). Unanswered, no end is
  // known: the download is complete only at the range's end.
  if (!dl) return;
  const QDate day = clockTime(m_downloadStartMs).date();
  dl->currentDay = os::timeText(day, "yyyyMMdd").toStdString();
  dl->dayStartTime = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
  const int r = dl->searchRemoteDayRecords();
  // A login that is not up yet is asked again when it is (its event).
  m_downloadRecordsAsk = r >= 0 ? RecordsAsk::Sent : r == OL_ERR_NOT_LOGGED_IN ? RecordsAsk::AtLogin : RecordsAsk::None;
  if (m_downloadRecordsAsk == RecordsAsk::None)
    qCWarning(lcPlayback) << "the record list of the download's day could not be asked for:" << r;
}

void RecordWnd::onDownloadLoggedIn() {
  if (m_downloadDevice && m_downloadRecordsAsk == RecordsAsk::AtLogin) askDownloadRecords(m_downloadDevice);
}

void RecordWnd::onDownloadRecordsAnswer(bool read) {
  if (!m_downloadDevice || m_downloadRecordsAsk != RecordsAsk::Sent) return;
  m_downloadRecordsAsk = RecordsAsk::None;
  if (!read) {
    qCWarning(lcPlayback) << "the record list of the download's day could not be read";
    return;
  }
  const qint64 end = recordsEndIn(m_downloadDevice->getDayRecords(), m_downloadStartMs, m_downloadEndMs);
  if (end > 0) m_downloadRecordsEndMs = end;
}

void RecordWnd::setBackupLabel(const PlayerDevicePtr &dev) {
  m_backupLabelOwner = dev ? LabelOwner{dev->id, isCloudPlayerDevicePtr(dev)} : LabelOwner{};
  // Elided to the label, whole in its tool tip.
  const QString name = dev ? QString::fromStdString(dev->getDisplayName()) : QString();
  m_lblBackupDevice->setText(name.isEmpty() ? QString() : elidedText(name, m_lblBackupDevice->width()));
  m_lblBackupDevice->setToolTip(name);
}

void RecordWnd::showDownloadControlsFor(const PlayerDevicePtr &dev) {
  const QString why = downloadRefusal(dev);
  setDownloadControlsEnabled(why.isEmpty(), why);
  // A download running keeps the panel (its device, its progress, End
  // Download). Else the panel names the device chosen, and the status of
  // another device's earlier download goes.
  if (m_downloadDevice || !dev) return;
  const LabelOwner chosen{dev->id, isCloudPlayerDevicePtr(dev)};
  const bool statusIsItsOwn = m_statusLabelOwner.id == chosen.id && m_statusLabelOwner.cloud == chosen.cloud;
  setBackupLabel(dev);
  if (!statusIsItsOwn) setDownloadStatus(nullptr, QString());
}

void RecordWnd::setDownloadStatus(const PlayerDevicePtr &dev, const QString &text) {
  m_statusLabelOwner = dev ? LabelOwner{dev->id, isCloudPlayerDevicePtr(dev)} : LabelOwner{};
  if (dev)
    m_lblDownloadProgress->setText(text);
  else
    m_lblDownloadProgress->clear();
}

void RecordWnd::ensureCloudWatchdog() {
  if (m_cloudDownloadTimer) return;
  m_cloudDownloadTimer = new QTimer(this);
  m_cloudDownloadTimer->setSingleShot(true);
  m_cloudDownloadTimer->setInterval(m_timing.cloudWatchdogMs);
  connect(m_cloudDownloadTimer, &QTimer::timeout, this, [this] {
    endDownload(DownloadEnd::Failed, QStringLiteral("no progress for 180 s"));
    showWarning(tr("Error"), tr("Failed to download the video file!"));
  });
}

void RecordWnd::onBtnEndDownoadClicked(bool) {
  // The user's End Download, the window's stop-all and its shutdown.
  if (!m_downloadDevice) return;
  endDownload(DownloadEnd::UserCancelled, QString::fromUtf8(kUserCancelled));
}

void RecordWnd::endDownload(DownloadEnd why, const QString &reason) {
  if (!m_downloadDevice) return;
  PlayerDevicePtr dl = m_downloadDevice;
  ++m_downloadGeneration;  // a start or restart still waiting is dropped
  m_downloadStartTimer->stop();
  if (m_cloudDownloadTimer) m_cloudDownloadTimer->stop();
  if (m_downloadRangeSet) {
    stopRunningPart();
    if (m_cloudDownload) setBackupLabel(nullptr);
    // A part the device ended as complete holds the range's end, which the
    // parts before it (stalled short of it) lack.
    if (why != DownloadEnd::Completed) dropCopyPart();
  }
  switch (why) {
    case DownloadEnd::Completed:
      m_downloadStats.setProgress(100.0);
      m_lblDownloadProgress->setText(tr("Download finished...") + "100%");
      break;
    case DownloadEnd::Failed:
      markIncompleteDownload();
      m_lblDownloadProgress->setText(tr("Download failed"));
      break;
    case DownloadEnd::NoVideo: m_lblDownloadProgress->setText(tr("download is over")); break;
    case DownloadEnd::UserCancelled: {
      // A stopped download holds part of the range at most: its file says
      // so by its name, and the panel says up to when it holds the video.
      markIncompleteDownload();
      const int files = downloadParts().size();
      const QString upTo = os::shownTime(clockTime(std::min(m_downloadHeldMs, m_downloadEndMs)), "HH:mm:ss");
      // Short: the panel is narrow (the file's name says it is incomplete).
      m_lblDownloadProgress->setText(m_downloadHeldMs <= 0 || files == 0
                                         ? tr("Download stopped: no video written")
                                         : tr("Download stopped: video up to %1").arg(upTo));
      break;
    }
    case DownloadEnd::Stopped: m_lblDownloadProgress->setText(tr("download is over")); break;
  }
  if (!reason.isEmpty()) m_downloadStats.setFailReason(reason);
  m_lastEndReason = reason;
  m_lastEndProgress = m_downloadStats.progress();
  if (m_downloadStats.running()) m_downloadStats.finish();
  if (!isCloudKind(dl->type)) OrvalinkImpl::getInstance()->logout(dl);
  m_downloadDevice.reset();
  m_downloadRangeSet = false;
  m_downloadRecordsAsk = RecordsAsk::None;
}

void RecordWnd::failDownloadWrite(int localFailure) {
  switch (localFailure) {
    case OL_DOWNLOAD_LOCAL_FOLDER_GONE: {
      // The file's folder was moved or removed while it was written: the
      // file is where the folder went on its drive (the layer's stop named
      // it, and it is still the one the download made), or went with it to
      // another drive or was removed.
      if (!m_downloadFiles.isEmpty() && !isOwnDownloadFile(m_downloadFiles.last())) m_downloadFiles.removeLast();
      m_downloadPath = m_downloadFiles.isEmpty() ? QString() : m_downloadFiles.last();
      endDownload(DownloadEnd::Failed, QStringLiteral("folder moved or removed"));
      showHint(tr("prompt"),
               m_downloadPath.isEmpty()
                   ? tr("Download failed: the folder of the file was moved to another drive or removed while it was "
                        "written, with the file.")
                   : tr("Download failed: the folder of the file was moved or removed. The file written so far is "
                        "now at %1.")
                         .arg(QDir::toNativeSeparators(m_downloadPath)));
      return;
    }
    case OL_DOWNLOAD_LOCAL_FILE_GONE:
      // The device sent the range whole, but the file was removed while it
      // was written: no success, and what the other files hold is named.
      endDownload(DownloadEnd::Failed, QStringLiteral("file removed"));
      showHint(tr("prompt"), tr("Download failed: the file was removed while it was written.") + keptFilesText());
      return;
    default: {
      // The disk is full, or another write error.
      const bool full = localFailure == OL_DOWNLOAD_LOCAL_DISK_FULL;
      endDownload(DownloadEnd::Failed, full ? QStringLiteral("disk full") : QStringLiteral("file write failed"));
      showHint(tr("prompt"), full ? tr("Download failed: the disk is full. Free some space and download again.")
                                  : tr("Download failed: the file could not be written. Download again."));
    }
  }
}

void RecordWnd::markIncompleteDownload() {
  // The file being written when the download failed or stopped: removed
  // when it holds nothing (empty), else kept under a name that says it is
  // incomplete, or under its own name when it cannot be renamed. A file of
  // that name that is there already (another download's) stays: the name
  // takes a number.
  if (m_downloadFiles.isEmpty()) return;
  // A file moved from its name while it was written (by another program)
  // stays where it went, and is named there: whichever part it was, and
  // however many parts came after it and went as copies.
  const QString path = m_downloadFiles.last();
  if (!isOwnDownloadFile(path)) return;  // none made, or not the download's
  QPair<quint64, quint64> id;
  if (fileIdOf(path, &id) && m_movedPartFiles.contains(id)) return;
  const QFileInfo fi(path);
  QStringList names;
  if (fi.size() > 0) {
    const QString stem = fi.absolutePath() + "/" + fi.completeBaseName();
    names << stem + "_incomplete." + fi.suffix();
    for (int n = 2; n < 1000; ++n) names << stem + QString("_%1_incomplete.").arg(n) + fi.suffix();
  }
  QString now;
  const OwnFileAct done = actOnOwnDownloadFile(path, names, &now);
  if (done == OwnFileAct::NotOurs || now.isEmpty()) {
    // Removed; or the file at its name is another's (its own went where
    // the one who swapped them put it): neither is named as the download's.
    m_downloadFiles.removeLast();
    if (m_downloadPath == path) m_downloadPath.clear();
    return;
  }
  if (done == OwnFileAct::Kept && now == path)
    qCWarning(lcPlayback) << "an incomplete download's file keeps its name:" << path;
  m_downloadFiles.last() = now;
  if (m_downloadPath == path) m_downloadPath = now;
}

namespace {
bool fileIdOf(const QString &path, QPair<quint64, quint64> *id) {
  struct stat st {};
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *id = qMakePair(static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino));
  return true;
}
// Something is at path: a file, a folder, a link (also one that leads nowhere).
bool nameTaken(const QString &path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT;
}
}  // namespace

namespace {
// Where each file brought back under a name other than its own is now.
QStringList asideOf(const QList<os::ownfiles::Restored> &restored) {
  QStringList paths;
  for (const os::ownfiles::Restored &r : restored)
    if (r.as != r.name) paths << QDir::toNativeSeparators(r.path);
  return paths;
}
}  // namespace

void RecordWnd::noteRestoredAside(const QStringList &paths) {
  for (const QString &p : paths)
    if (!m_restoredAside.contains(p)) m_restoredAside << p;
}

QString RecordWnd::restoredAsideText() {
  if (m_restoredAside.isEmpty()) return QString();
  const QString text = QStringLiteral("\n\n") +
                       tr("A file that the program had set aside when it ended during an earlier removal or "
                          "rename is back in its folder under another name (its own name is taken):") +
                       QLatin1Char('\n') + m_restoredAside.join(QLatin1Char('\n'));
  m_restoredAside.clear();
  return text;
}

QString RecordWnd::claimDownloadPath(const QString &folder, const QString &stem) {
  // A file an earlier run set aside in this folder while it ended (the
  // user's own among them) is back before a name is claimed here.
  noteRestoredAside(asideOf(os::ownfiles::restoreLeftoversOf(folder)));
  if (!m_restoredAside.isEmpty()) showHint(tr("prompt"), QString());
  // The time of the moment names the file; a clock set back, the hour the
  // zone repeats, or two downloads within a second find it taken, and the
  // name takes a number. The writer makes the file new at that name (a file
  // put there meanwhile is never written over, and is not the download's).
  QString path = folder + stem + ".mp4";
  for (int n = 2; nameTaken(path); ++n) {
    if (n >= 1000) return QString();
    path = folder + stem + QString("_%1.mp4").arg(n);
  }
  return path;
}

void RecordWnd::adoptDownloadFile(quint64 dev, quint64 ino) {
  // Called when the layer says it made the running part's file, with the
  // identity its writer's descriptor has: whatever is at the file's name at
  // this moment plays no part in it.
  m_ownDownloadFiles.insert(qMakePair(dev, ino));
}

bool RecordWnd::takeClosedPart(const OL_DOWNLOAD_CLOSED &closed) {
  if (!closed.closed) return false;
  if (closed.fileMade) {
    const QPair<quint64, quint64> id(closed.fileDev, closed.fileIno);
    m_ownDownloadFiles.insert(id);
    m_closedPartFiles.insert(id);
    m_partFileAdopted = true;
    // Moved from its name while it was written (another program renamed it,
    // or swapped another file in): it is the download's where it is now, and
    // stays there. A file whose folder went (the writer's own finding) kept
    // its name in the folder where it went: it is marked there as any.
    const int keptLength = static_cast<int>(qstrnlen(closed.keptPath, sizeof closed.keptPath));
    const QString kept = closed.kept ? QString::fromUtf8(closed.keptPath, keptLength) : QString();
    if (!kept.isEmpty() && !m_downloadFiles.isEmpty() && !isOwnDownloadFile(m_downloadFiles.last()) &&
        isOwnDownloadFile(kept)) {
      qCWarning(lcPlayback) << "a download's file was moved while it was written:" << m_downloadFiles.last() << "is now"
                            << kept;
      if (m_downloadPath == m_downloadFiles.last()) m_downloadPath = kept;
      m_downloadFiles.last() = kept;
      if (closed.localFailure != OL_DOWNLOAD_LOCAL_FOLDER_GONE) m_movedPartFiles.insert(id);
    }
  }
  // The last picture the closed file holds is what the download holds up
  // to, whether or not its report came.
  if (closed.kept && closed.lastPictureMs >= 0 && closed.lastPictureMs < 24LL * 3600 * 1000 && m_downloadRangeSet) {
    const qint64 at = clockMs(clockTime(m_downloadStartMs).date(),
                              QTime::fromMSecsSinceStartOfDay(static_cast<int>(closed.lastPictureMs)));
    if (at >= m_downloadStartMs) m_downloadHeldMs = std::max(m_downloadHeldMs, at);
    if (at >= m_downloadStartMs && at <= m_downloadEndMs) m_rangePictureWritten = true;
    m_downloadPictureSeen = true;
  }
  return closed.complete && closed.kept;
}

bool RecordWnd::stopRunningPart(bool *complete, int *localFailure) {
  OL_DOWNLOAD_CLOSED closed;
  std::memset(&closed, 0, sizeof closed);
  if (m_sdk.stopDownload && m_downloadDevice) m_sdk.stopDownload(m_downloadDevice, &closed);
  const bool whole = takeClosedPart(closed);
  if (complete) *complete = whole;
  if (localFailure) *localFailure = closed.closed ? closed.localFailure : 0;
  return closed.closed != 0;
}

bool RecordWnd::isOwnDownloadFile(const QString &path) const {
  QPair<quint64, quint64> id;
  return fileIdOf(path, &id) && m_ownDownloadFiles.contains(id);
}

RecordWnd::OwnFileAct RecordWnd::actOnOwnDownloadFile(const QString &path, const QStringList &names, QString *now) {
  if (now) *now = path;
  // The download's own file by one look at the name: that device and inode
  // are what is proved once the file is taken (never looked up again).
  QPair<quint64, quint64> id;
  if (!fileIdOf(path, &id) || !m_ownDownloadFiles.contains(id)) {
    if (nameTaken(path)) qCWarning(lcPlayback) << "a file the download did not make is left:" << path;
    return OwnFileAct::NotOurs;
  }
  const QFileInfo fi(path);
  QStringList to;
  for (const QString &n : names) {
    const QFileInfo next(n);
    if (next.absolutePath() == fi.absolutePath()) to << next.fileName();
  }
  int error = 0;
  const os::ownfiles::Fd folder = os::ownfiles::openFolder(fi.absolutePath(), &error);
  if (!folder.ok()) {
    qCWarning(lcPlayback) << "the folder of a download's file cannot be opened:" << path << std::strerror(error);
    return OwnFileAct::Kept;
  }
  const os::ownfiles::OwnAct act = os::ownfiles::actOnOwnFile(folder.get(), fi.fileName(), static_cast<dev_t>(id.first),
                                                              static_cast<ino_t>(id.second), to);
  noteRestoredAside(asideOf(act.restored));
  switch (act.result) {
    case os::ownfiles::OwnAct::Done:
      if (now) *now = act.name.isEmpty() ? QString() : fi.absolutePath() + QLatin1Char('/') + act.name;
      return OwnFileAct::Done;
    case os::ownfiles::OwnAct::Absent:
      if (now) now->clear();
      return OwnFileAct::Done;
    case os::ownfiles::OwnAct::NotOurs:
      qCWarning(lcPlayback).noquote() << "a file the download did not make was at the name of its file" << path << ":"
                                      << act.why;
      return OwnFileAct::NotOurs;
    case os::ownfiles::OwnAct::Failed: break;
  }
  qCWarning(lcPlayback).noquote() << "a download's file" << path << (names.isEmpty() ? "is left:" : "keeps its name:")
                                  << act.why;
  if (now && !act.kept.isEmpty()) *now = act.kept;
  return OwnFileAct::Kept;
}

QString RecordWnd::keptFilesText() const {
  // Said after a failure's own sentence: the files that hold video, or that none does.
  const QStringList kept = downloadParts();
  if (kept.isEmpty()) return QLatin1Char(' ') + tr("No file holds video of the range.");
  return QLatin1Char(' ') + tr("The video downloaded so far is kept in:") + QLatin1Char('\n') +
         kept.join(QLatin1Char('\n'));
}

void RecordWnd::onDownloadAnswer(int status, const QString & /*text: the device's words, no facts of this PC*/) {
  if (!m_downloadDevice || status == 0 || status == -101) return;
  // Whether the layer itself could not keep the file (a write refused, the
  // disk full, its folder gone, the file removed) is told by what it closed
  // of the running part, which no device writes: never by the status (a
  // device may end a download with any number, OL_ERR_IO's too) nor by
  // anything in the text that came with it.
  int localFailure = 0;
  stopRunningPart(nullptr, &localFailure);
  if (localFailure != 0) {
    failDownloadWrite(localFailure);
  } else if (status == -14) {
    endDownload(DownloadEnd::Failed, QString::fromUtf8("已达到最大连接数"));
    showHint(tr("Hint"), tr("The maximum number of connections has been reached"));
  } else if (status == -15) {
    endWithNoVideo();
  } else if (status == -16) {
    finishDownloadOk();
  } else {
    // The device ended it half-way, or its connection went: what was
    // written is kept (marked incomplete), and the user is told where.
    endDownload(DownloadEnd::Failed,
                QString(m_cloudDownload ? "cloud download answer %1" : "download answer %1").arg(status));
    const QStringList kept = downloadParts();
    showHint(tr("prompt"), kept.isEmpty() ? tr("Download failed, please download again!")
                                        : tr("Download failed, please download again! The video downloaded so far "
                                             "is kept in:") +
                                              QLatin1Char('\n') + kept.join(QLatin1Char('\n')));
  }
}

QStringList RecordWnd::downloadParts() const {
  // Only the download's own files: another file at one's name is none of them.
  QStringList parts;
  for (const QString &f : m_downloadFiles)
    if (!f.isEmpty() && isOwnDownloadFile(f)) parts << QDir::toNativeSeparators(f);
  return parts;
}

QString RecordWnd::downloadPartsText() const {
  // A download restarted after stalls went on in a new file each time:
  // every file of it is named (one alone is where the user looks for it).
  const QStringList parts = downloadParts();
  if (parts.size() < 2) return QString();
  return QLatin1Char('\n') + tr("The video is in %1 files:").arg(parts.size()) + QLatin1Char('\n') +
         parts.join(QLatin1Char('\n'));
}

void RecordWnd::tellDownloadSuccess() {
  // Told once per download (its end is taken once), in place of a hint
  // still open from before (an earlier download's failure, a search's
  // answer): a success never goes untold behind it.
  showHint(tr("prompt"), tr("Download success!") + downloadPartsText());
}

qint64 RecordWnd::downloadTargetEndMs() const {
  return m_downloadRecordsEndMs > 0 ? std::min(m_downloadRecordsEndMs, m_downloadEndMs) : m_downloadEndMs;
}

void RecordWnd::dropCopyPart() {
  // A restart's part is a copy when it got no further than the parts before
  // it and none of its pictures came before the second it was asked from:
  // those are in the part before. A part whose device's clock went back
  // (an hour the zone repeats, a clock set back) holds pictures of its own.
  if (m_downloadFiles.size() < 2 || m_downloadHeldMs > m_partFromHeldMs) return;
  if (m_partLowMs != std::numeric_limits<qint64>::max() && m_partLowMs < m_partResumeMs) return;
  m_partFromHeldMs = -1;  // once: the part before it is no copy
  const QString copy = m_downloadFiles.takeLast();
  if (nameTaken(copy) && actOnOwnDownloadFile(copy, {}) == OwnFileAct::Kept)
    qCWarning(lcPlayback) << "a download's part that holds nothing new is left:" << copy;
  if (m_downloadPath == copy) m_downloadPath = m_downloadFiles.last();
}

void RecordWnd::finishDownloadOk() {
  if (!m_downloadDevice) return;
  // What the layer closed of the part that ended: its file, where it is.
  stopRunningPart();
  // A restart the device answered with nothing (its "no video" from there)
  // made no file: it is no part of the download.
  if (m_downloadFiles.size() > 1 && !m_partFileAdopted && !nameTaken(m_downloadFiles.last())) {
    m_downloadFiles.removeLast();
    m_downloadPath = m_downloadFiles.last();
  }
  // Complete only with its last part there, the one the download made: a
  // file removed while it was written is no success.
  if (m_downloadFiles.isEmpty() || !isOwnDownloadFile(m_downloadFiles.last())) {
    endDownload(DownloadEnd::Failed, QStringLiteral("file removed"));
    showHint(tr("prompt"), tr("Download failed: the file was removed while it was written.") + keptFilesText());
    return;
  }
  endDownload(DownloadEnd::Completed);
  m_downloadDevId.clear();
  tellDownloadSuccess();
}

void RecordWnd::endWithNoVideo() {
  // The device has nothing of the range: its answer to a start, or a
  // position a minute or more before the range. Told so only while no
  // picture of the range was reported for any part of the download; its
  // files then hold nothing of the range (at most pictures from before it)
  // and go. Once pictures of the range were written, the device has
  // nothing from the point a restart asked it from: the files hold all
  // there is, and are kept.
  // What the layer closed of the running part counts too.
  stopRunningPart();
  if (m_rangePictureWritten) {
    finishDownloadOk();
    return;
  }
  const QStringList files = m_downloadFiles;
  endDownload(DownloadEnd::NoVideo, QString::fromUtf8("这段时间没有视频"));
  for (const QString &f : files)
    if (nameTaken(f)) actOnOwnDownloadFile(f, {});
  m_downloadPath.clear();
  m_downloadFiles.clear();
  showHint(tr("Hint"), tr("There is no video in this time period."));
}

void RecordWnd::onBtnOpenDownoadClicked() {
  QString target = QString::fromStdString(Global::getInstance()->recordFolder());
  const QString last = m_downloadFiles.isEmpty() ? m_downloadPath : m_downloadFiles.last();
  if (!last.isEmpty()) {
    const QFileInfo fi(last);
    target = fi.exists() ? fi.absoluteFilePath() : fi.absolutePath();
  }
  openInExplorer(target);
}

void RecordWnd::onDownloadProgress(const QString &text) {
  if (m_downloadDevId.empty() || text.isEmpty()) return;
  QDomDocument doc;
  if (!doc.setContent(text)) return;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != "RESPONSE_PARAM") return;
  // The layer made the running part's file: from now on it is the
  // download's, known by the identity the writer's descriptor has. A report
  // naming the file of a part that is over came late, and tells nothing of
  // the running one.
  if (m_downloadDevice && root.attribute("File") == QLatin1String("1")) {
    bool devOk = false, inoOk = false;
    const quint64 dev = root.attribute("FileDev").toULongLong(&devOk);
    const quint64 ino = root.attribute("FileIno").toULongLong(&inoOk);
    if (devOk && inoOk) {
      if (m_closedPartFiles.contains(qMakePair(dev, ino))) return;
      if (!m_partFileAdopted && !m_downloadFiles.isEmpty()) {
        m_partFileAdopted = true;
        adoptDownloadFile(dev, ino);
      }
    }
  }
  QString pos = root.attribute("DownloadPos");
  if (pos == "100") {
    // The layer's end of the running download (none runs: a late one).
    finishDownloadOk();
    return;
  }
  // The Timestamp (the device's clock time of the last picture written, in
  // ms of the day, on both roads) is the download's position within the
  // range set for it; an answer while no range is set, or with a time that
  // is none of a day, is read by its DownloadPos alone.
  const QTime shown = root.hasAttribute("Timestamp") ? timeOfDay(root.attribute("Timestamp")) : QTime();
  if (shown.isValid() && m_downloadRangeSet && m_downloadEndMs > m_downloadStartMs) {
    // The first picture is progress for the stall watch even where it is
    // at the very second the download was asked from.
    if (!m_downloadPictureSeen) m_downloadSeenPosMs = std::numeric_limits<qint64>::min();
    m_downloadPictureSeen = true;
    // That time of the range's day as the device's clock reads it (midnight
    // plus the time of day, or that local time, is an hour off or none on
    // the days the clocks change).
    m_downloadPosMs = clockMs(clockTime(m_downloadStartMs).date(), shown);
    // The position is that of the latest picture written (the layer
    // reports the last one once the device sends no more).
    if (m_downloadDevice) {
      m_partLowMs = std::min(m_partLowMs, m_downloadPosMs);
      if (m_downloadPosMs >= m_downloadStartMs) m_downloadHeldMs = std::max(m_downloadHeldMs, m_downloadPosMs);
      if (m_downloadPosMs >= m_downloadStartMs && m_downloadPosMs <= m_downloadEndMs) m_rangePictureWritten = true;
    }
    const float progress = static_cast<float>(static_cast<double>(m_downloadPosMs - m_downloadStartMs) /
                                              static_cast<double>(m_downloadEndMs - m_downloadStartMs) * 100);
    if (progress < 0) {
      // A device a minute or more before the range has nothing of it: the
      // verdict holds only while no picture of the range was written. Once
      // one was, a position before the range is the device's clock (set
      // back, or an hour the zone repeats): the download goes on, and ends
      // by its own rules (a stall, the end of the device's recordings), and
      // the lead counts as progress 0 as a smaller one does.
      if (m_downloadStartMs - m_downloadPosMs >= 60000 && !m_rangePictureWritten) {
        endWithNoVideo();
        return;
      }
      pos = QString::asprintf("%.3f", 0.0);
    } else {
      pos = QString::asprintf("%.3f", progress);
    }
  }
  m_downloadStats.setProgress(pos.toDouble());
  if (m_downloadDevice) m_lblDownloadProgress->setText(tr("downloading...") + pos + "%");
}

void RecordWnd::onStartDownloadTimeout() {
  m_downloadStartTimer->stop();
  if (!m_downloadDevice) return;
  if (m_downloadPosMs != m_downloadSeenPosMs) {
    m_downloadSeenPosMs = m_downloadPosMs;
    m_downloadStartTimer->start(m_timing.stallCheckMs);
    return;
  }
  // A device may take its time before it sends the download's first
  // picture (a cloud camera wakes, a device reached by address seeks on its
  // card): that wait is no stall, up to its limit, on both roads.
  if (!m_downloadPictureSeen && m_downloadBegun.isValid()) {
    const qint64 left = m_timing.firstPictureWaitMs - m_downloadBegun.elapsed();
    if (left > 0) {
      m_downloadStartTimer->start(static_cast<int>(std::min<qint64>(left, m_timing.stallCheckMs)));
      return;
    }
  }
  // Stalled: the layer stops the part and says what it closed (the file's
  // last picture, and whether the device had ended the part whole): the
  // part is judged on that now, whatever of its reports is still on its way
  // (a part that reached the end while the page was busy is finished by its
  // own end, never dropped as a copy nor cut short of it).
  bool complete = false;
  int localFailure = 0;
  if (stopRunningPart(&complete, &localFailure)) {
    // The layer could not keep the file (its answer saying so is on its
    // way): the download fails on that, never restarts into the same fault.
    if (localFailure != 0)
      failDownloadWrite(localFailure);
    else if (complete)
      finishDownloadOk();
    else
      judgeStalledPart(m_downloadGeneration);
    return;
  }
  // A layer that tells nothing of it: the part's reports come through the
  // device task's queue, two posts behind, and it is judged after them.
  const quint64 generation = m_downloadGeneration;
  QMetaObject::invokeMethod(
      this,
      [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { judgeStalledPart(generation); }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

void RecordWnd::judgeStalledPart(quint64 generation) {
  if (generation != m_downloadGeneration || !m_downloadDevice) return;  // ended meanwhile (its own end)
  const bool further = m_downloadHeldMs > m_partFromHeldMs;
  dropCopyPart();
  // Restarts count while the download gets no further than its last stall.
  if (further) m_stallRestarts = 0;
  // The download has all there is once its files reach where the device's
  // recordings in the range end (a device that sends no end after its last
  // recording stalls there), or the range's end: finished, never restarted
  // into a file that repeats its end. The last picture is a frame before
  // that end, and devices name their recordings to the second.
  if (m_downloadHeldMs > 0 && m_downloadHeldMs + kDownloadEndSlackMs >= downloadTargetEndMs()) {
    finishDownloadOk();
    return;
  }
  // A download that keeps stalling at one point is given up after a few
  // restarts instead of leaving a new fragment every 10 s for ever; it says
  // what its files hold and what is missing.
  if (m_stallRestarts >= m_timing.maxStallRestarts) {
    const qint64 held = std::max(m_downloadHeldMs, m_downloadStartMs);
    endDownload(DownloadEnd::Failed, QStringLiteral("download stalled"));
    const QString upTo = os::shownTime(clockTime(held), "HH:mm:ss");
    const QString parts = downloadPartsText();
    const bool none = m_downloadHeldMs <= 0 || downloadParts().isEmpty();
    QString text = none ? tr("The download stalled and was stopped. No file holds video of the range.")
                   : parts.isEmpty()
                       ? tr("The download stalled and was stopped. The file holds the video up to %1.").arg(upTo)
                       : tr("The download stalled and was stopped. Its files hold the video up to %1.").arg(upTo);
    if (m_downloadRecordsEndMs > 0)
      text += QLatin1Char(' ') + tr("The recording from %1 to %2 is missing.")
                                     .arg(upTo, os::shownTime(clockTime(downloadTargetEndMs()), "HH:mm:ss"));
    showHint(tr("Hint"), text + parts);
    return;
  }
  QTimer::singleShot(m_timing.stallRestartWaitMs, this, [this, generation] { restartStalledDownload(generation); });
}

void RecordWnd::restartStalledDownload(quint64 generation) {
  if (generation != m_downloadGeneration || !m_downloadDevice) return;
  PlayerDevicePtr dl = m_downloadDevice;
  if (m_downloadStats.isTargetReadable()) m_downloadStats.finish();
  if (!Global::getInstance()->findDevice(dl->id.c_str())) {
    endDownload(DownloadEnd::Failed, QStringLiteral("device removed"));
    return;
  }
  const QString folder = downloadFolderFor(*dl);
  if (!QDir().mkpath(folder)) {
    endDownload(DownloadEnd::Failed, QStringLiteral("folder"));
    showHint(tr("Hint"), tr("Failed to create file directory"));
    return;
  }
  // The device is asked from the second of the last picture held on (the
  // range is named in whole seconds): nothing is missing between the parts,
  // and at most that second's pictures come twice.
  qint64 resume = m_downloadHeldMs / 1000 * 1000;
  if (resume < m_downloadStartMs) resume = m_downloadStartMs;
  m_downloadPosMs = resume;
  const QString resumeText = timeText(resume);
  ++m_stallRestarts;
  m_partFromHeldMs = m_downloadHeldMs;
  m_partResumeMs = resume;
  m_partLowMs = std::numeric_limits<qint64>::max();
  const QString path = claimDownloadPath(
      folder, os::timeText(QDateTime::currentDateTime(), "yyyyMMddHHmmss") +
                  (m_downloadFiles.isEmpty() ? QString() : QString("_%1").arg(m_downloadFiles.size())));
  if (path.isEmpty()) {
    endDownload(DownloadEnd::Failed, QStringLiteral("folder"));
    showHint(tr("Hint"), tr("Failed to create file directory"));
    return;
  }
  m_downloadFiles.append(path);
  m_partFileAdopted = false;
  const QString endText = timeText(m_downloadEndMs);
  m_downloadStats = DownloadStatistics();
  m_downloadStats.start(QString::fromStdString(dl->id), static_cast<int>(m_downloadEndMs - resume), path);
  const QByteArray s = resumeText.toUtf8(), e = endText.toUtf8(), p = path.toUtf8();
  if (m_sdk.startDownload) m_sdk.startDownload(dl, s.constData(), e.constData(), p.constData());
  m_downloadSeenPosMs = m_downloadPosMs;
  m_downloadStartTimer->start(m_timing.stallCheckMs);
}
