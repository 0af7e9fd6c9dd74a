#pragma once
// The pictures of a download's files as the project's MP4 reader gives them,
// for the page's download tests against devsim (by address and by cloud ID).
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media.h"  // devsim's pictures (tools/devsim)
#include "playback/record_wnd.h"
#include "quillmp4/mp4_reader.h"
#include "vidaplay/media_params.h"

namespace downloadfiles {

// The pictures of a downloaded file as the project's MP4 reader gives them:
// the time of the day devsim drew on each (ms), in file order; -1 for a
// picture without a readable stamp. Empty when the file cannot be read.
inline std::vector<int64_t> pictureTimes(const QString &path) {
  std::vector<int64_t> out;
  quillmp4::Mp4Reader reader;
  if (!reader.open(path.toStdString())) return out;
  devsim::FrameNumberDecoder decoder(vidaplay::videoCodecName(reader.video().codec));
  if (!decoder.ok()) return out;
  std::vector<devsim::PictureStamp> stamps;
  quillmp4::Mp4Frame f;
  while (reader.readFrame(&f))
    if (f.isVideo) decoder.decodeStamps(f.data.data(), f.data.size(), stamps);
  decoder.decodeStamps(nullptr, 0, stamps);
  for (const devsim::PictureStamp &st : stamps) out.push_back(st.frame < 0 ? -1 : st.timeMs);
  return out;
}

inline int64_t msOfDay(int h, int m, int sec = 0) { return ((h * 60LL + m) * 60 + sec) * 1000; }

// The pictures of a download's files together: every picture of a span at
// 25 fps once, save the pictures a restart asked for again (the device is
// asked from a whole second on, so those are within the second of the
// picture the part before ended with). Empty when so, else what is wrong.
inline std::string checkParts(const QStringList &files, int64_t from, int64_t to) {
  std::ostringstream out;
  std::set<int64_t> seen;
  int64_t prevLast = -1;
  for (const QString &f : files) {
    const std::vector<int64_t> t = pictureTimes(f);
    if (t.empty()) {
      out << QFileInfo(f).fileName().toStdString() << " holds no picture; ";
      continue;
    }
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] < 0) {
        out << "an unreadable picture; ";
        break;
      }
      if (i > 0 && t[i] <= t[i - 1]) {
        out << "pictures out of order or repeated within " << QFileInfo(f).fileName().toStdString() << " at "
            << t[i] << "; ";
        break;
      }
      if (seen.count(t[i]) && (prevLast < 0 || t[i] < prevLast / 1000 * 1000 || t[i] > prevLast)) {
        out << "picture " << t[i] << " of " << QFileInfo(f).fileName().toStdString()
            << " repeats one of an earlier file beyond the second it resumed from; ";
        break;
      }
      seen.insert(t[i]);
    }
    prevLast = t.back();
  }
  for (int64_t at = from; at < to; at += 40)
    if (!seen.count(at)) {
      out << "the picture of " << at << " is in no file; ";
      break;
    }
  if (!seen.empty() && (*seen.begin() < from || *seen.rbegin() >= to))
    out << "pictures from " << *seen.begin() << " to " << *seen.rbegin() << " outside the span; ";
  if (out.tellp() > 0) {
    out << "the files:";
    for (const QString &f : files) {
      const std::vector<int64_t> t = pictureTimes(f);
      out << " " << QFileInfo(f).fileName().toStdString() << " " << t.size() << " pictures";
      if (!t.empty()) out << " " << t.front() << "-" << t.back();
    }
  }
  return out.str();
}

// The pictures of one file, in file order, are those of these spans at 25
// fps each (ms of the day, from inclusive, to exclusive), one after another:
// empty when so, else what is wrong.
inline std::string checkRuns(const QString &file, const std::vector<std::pair<int64_t, int64_t>> &runs) {
  std::vector<int64_t> want;
  for (const auto &r : runs)
    for (int64_t at = r.first; at < r.second; at += 40) want.push_back(at);
  const std::vector<int64_t> got = pictureTimes(file);
  if (got == want) return std::string();
  std::ostringstream out;
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  out << QFileInfo(file).fileName().toStdString() << ": " << got.size() << " pictures, " << want.size()
      << " wanted; picture " << i << " is " << (i < got.size() ? got[i] : -1) << ", wanted "
      << (i < want.size() ? want[i] : -1);
  return out.str();
}

// The days the clocks change (Europe/Berlin, 2026): the position a device
// reports (its clock time of the day) is that time of that day as its clock
// reads it, whether the clock keeps every hour (clock "own": devsim's
// default, or a device with a fixed offset) or follows the zone (clock
// "zone": it skips the hour from 02:00 on 29 March and repeats the hour from
// 02:00 on 25 October).
// - 29 March, own clock: a device that stops for good at 03:31 of a range to
//   03:35 is given up as stalled, the missing minutes told; the same from
//   01:59 to 03:00 stopping at 02:00:10, its 02:xx pictures read as that time
//   (they were read as an hour earlier, before the range: "There is no video
//   in this time period." and the file deleted); and one that stalls once at
//   01:59:30 and for good at 02:00:30 keeps the part before the restart.
// - 29 March, zone clock: from 01:59 to 03:01 the pictures skip from 01:59:59
//   to 03:00, and come whole.
// - 25 October, own clock: the two minutes from 04:00 come whole. Zone clock,
//   recording from 02:55 on in both of its hours: the range from 02:59 (the
//   first hour) to 03:01 holds 02:59 of the first hour, then 02:55 to 03:01
//   of the second; the pictures from 02:55 go before the range once those of
//   the range were written, which is the device's clock, not
//   "There is no video in this time period." (the file was deleted); so
//   too after a stall restart at 02:59:30, whose part goes on into the
//   second hour (both parts were deleted).
struct ClockChangeCase {
  const char *what;
  const char *clock;     // devsim's download-clock
  const char *schedule;  // the device's recordings that day
  QDate day;
  QTime from, to;
  const char *stallAt;      // "0": none
  const char *stallOnceAt;  // "0": none
  // The hint; when the video is in several files, its text before their list.
  const char *hint;
  // The files' pictures: the one span the files together hold (restarts
  // repeat at most the second they resumed from), or the spans of each file
  // in order, the files' spans parted by an empty span.
  std::vector<std::pair<QTime, QTime>> pictures;
  int files;
  int started;  // the starts the device saw (one restart that gets no further gives a download up)
  const char *stallAfter = "0";  // devsim's download-stall: each start stops for good after that much media (ms)
};
inline const std::vector<ClockChangeCase> &clockChangeCases() {
  const QDate spring(2026, 3, 29), autumn(2026, 10, 25);
  const char *allDay = "000000-240000-D";
  // One day after the other: each case's day is searched anew, its list
  // that of its schedule.
  static const std::vector<ClockChangeCase> cases = {
      {"the clocks went forward", "own", allDay, spring, QTime(3, 30), QTime(3, 35), "033100", "0",
       "The download stalled and was stopped. The file holds the video up to 03:30:59. The recording from 03:30:59 "
       "to 03:35:00 is missing.",
       {{QTime(3, 30), QTime(3, 31)}}, 1, 2},
      {"the clocks went back", "own", allDay, autumn, QTime(4, 0), QTime(4, 2), "0", "0", "Download success!",
       {{QTime(4, 0), QTime(4, 2)}}, 1, 1},
      {"the clocks went forward, a device clock that keeps the hour", "own", allDay, spring, QTime(1, 59),
       QTime(3, 0), "020010", "0",
       "The download stalled and was stopped. The file holds the video up to 02:00:09. The recording from 02:00:09 "
       "to 03:00:00 is missing.",
       {{QTime(1, 59), QTime(2, 0, 10)}}, 1, 2},
      {"the clocks went back, a device clock that repeats the hour", "zone", "025500-040000-D", autumn,
       QTime(2, 59), QTime(3, 1), "0", "0", "Download success!",
       {{QTime(2, 59), QTime(3, 0)}, {QTime(2, 55), QTime(3, 1)}}, 1, 1},
      {"the clocks went forward, a device clock that keeps the hour, restarted after a stall", "own", allDay,
       spring, QTime(1, 59), QTime(3, 0), "020030", "015930",
       "The download stalled and was stopped. Its files hold the video up to 02:00:29. The recording from 02:00:29 "
       "to 03:00:00 is missing.",
       {{QTime(1, 59), QTime(2, 0, 30)}}, 2, 3},
      {"the clocks went back, a device clock that repeats the hour, restarted after a stall", "zone",
       "025500-040000-D", autumn, QTime(2, 59), QTime(3, 1), "0", "025930", "Download success!",
       {{QTime(2, 59), QTime(2, 59, 30)}, {}, {QTime(2, 59, 29), QTime(3, 0)}, {QTime(2, 55), QTime(3, 1)}}, 2, 2},
      {"the clocks went forward, a device clock that skips the hour", "zone", allDay, spring, QTime(1, 59),
       QTime(3, 1), "0", "0", "Download success!", {{QTime(1, 59), QTime(2, 0)}, {QTime(3, 0), QTime(3, 1)}}, 1, 1},
      // Stalled once at 02:59:59 of the first hour, then for good after 122
      // s of a start: the restart (asked from 02:59:58) is told of 02:59:58
      // and then of pictures of the second hour, before the second it was
      // asked from; it gets no further than the first part, but went back
      // and holds 02:55 to 02:57 of the second hour: kept, not a copy.
      {"the clocks went back, a device clock that repeats the hour, a restart that goes back but no further", "zone",
       "025500-040000-D", autumn, QTime(2, 59), QTime(3, 1), "0", "025959",
       "The download stalled and was stopped. Its files hold the video up to 02:59:58. The recording from 02:59:58 "
       "to 03:01:00 is missing.",
       {{QTime(2, 59), QTime(2, 59, 59)}, {}, {QTime(2, 59, 58), QTime(3, 0)}, {QTime(2, 55), QTime(2, 57)}},
       2, 2, "122000"},
  };
  return cases;
}

// The device's download faults and clock for a case (devsim's control port,
// through control).
template <class Control>
inline void setUpClockChangeCase(const ClockChangeCase &c, const std::string &device, Control control) {
  for (const std::string &cmd :
       {"download-rate " + device + " 64", "download-clock " + device + " " + c.clock, "record-schedule " + device + " " + c.schedule,
        "download-stall-at " + device + " " + c.stallAt, "download-stall-at " + device + " " + c.stallOnceAt + " once",
        "download-stall " + device + " " + c.stallAfter})
    ASSERT_EQ(control(cmd), "{\"ok\":true}") << cmd;
}

// A download of a clock-change case as the page tells it on either road,
// once it ended: the case's text, its files (Open Download shows the last),
// whole to the range's end or (stalled) the last _incomplete up to the
// stall; started: the starts the device saw for it. The files' folder holds
// those files alone, and goes.
inline void expectClockChangeOutcome(RecordWnd *wnd, const ClockChangeCase &c, int started) {
  const QStringList files = wnd->downloadFiles();
  if (c.files == 1)
    EXPECT_EQ(wnd->hintText().toStdString(), c.hint);
  else
    EXPECT_TRUE(wnd->hintText().startsWith(QString::fromUtf8(c.hint) + "\nThe video is in " +
                                           QString::number(c.files) + " files:\n"))
        << wnd->hintText().toStdString();
  ASSERT_EQ(files.size(), c.files) << files.join(", ").toStdString();
  EXPECT_EQ(started, c.started);
  const QString last = files.back();
  if (c.files == 1) EXPECT_EQ(last, wnd->downloadPath()) << "Open Download shows another file";
  const std::string progress = wnd->downloadProgressLabel()->text().toStdString();
  if (std::string(c.stallAt) == "0" && std::string(c.stallAfter) == "0") {
    EXPECT_EQ(progress, "Download finished...100%");
    EXPECT_FALSE(last.endsWith("_incomplete.mp4")) << last.toStdString();
  } else {
    EXPECT_EQ(progress, "Download failed");
    EXPECT_EQ(wnd->lastDownloadReason().toStdString(), "download stalled");
    EXPECT_TRUE(last.endsWith("_incomplete.mp4")) << last.toStdString();
  }
  if (c.pictures.size() == 1) {
    EXPECT_EQ(checkParts(files, c.pictures[0].first.msecsSinceStartOfDay(), c.pictures[0].second.msecsSinceStartOfDay()),
              "");
  } else {
    std::vector<std::vector<std::pair<int64_t, int64_t>>> runs(1);
    for (const auto &p : c.pictures) {
      if (!p.first.isValid()) runs.emplace_back();
      else runs.back().push_back({p.first.msecsSinceStartOfDay(), p.second.msecsSinceStartOfDay()});
    }
    ASSERT_EQ(runs.size(), static_cast<size_t>(files.size()));
    for (int i = 0; i < files.size(); ++i) EXPECT_EQ(checkRuns(files[i], runs[static_cast<size_t>(i)]), "");
  }
  QStringList names;
  for (const QString &f : files) names << QFileInfo(f).fileName();
  QStringList there = QDir(QFileInfo(last).absolutePath()).entryList({"*.mp4"}, QDir::Files);
  names.sort();
  there.sort();
  EXPECT_EQ(there, names);
  ASSERT_TRUE(QDir(QFileInfo(last).absolutePath()).removeRecursively());
}

// A download that ended where the recordings of its range end, as the page
// tells it on either road: finished, "Download success!" alone, and one file,
// the one Open Download shows (given in file).
inline void expectFinishedInOneFile(RecordWnd *wnd, QString *file) {
  EXPECT_EQ(wnd->downloadProgressLabel()->text().toStdString(), "Download finished...100%");
  EXPECT_EQ(wnd->hintText().toStdString(), "Download success!");
  EXPECT_TRUE(wnd->lastDownloadReason().isEmpty()) << wnd->lastDownloadReason().toStdString();
  ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
  *file = wnd->downloadFiles().front();
  EXPECT_EQ(*file, wnd->downloadPath()) << "Open Download shows another file";
}

// A download given up after its device stalled at 01:29:30 of a range whose
// recordings end at 01:30, as the page tells it on either road: the missing
// span told, three restarts after the first start (started: the starts the
// device saw), and one file kept, the _incomplete one that Open Download
// shows, holding every picture from 01:28 to 01:29:30; the restarts' files
// are gone.
inline void expectGivenUpAtTheStall(RecordWnd *wnd, int started) {
  EXPECT_EQ(wnd->hintText().toStdString(),
            "The download stalled and was stopped. The file holds the video up to 01:29:29. The recording from "
            "01:29:29 to 01:30:00 is missing.");
  EXPECT_EQ(wnd->downloadProgressLabel()->text().toStdString(), "Download failed");
  EXPECT_EQ(wnd->lastDownloadReason().toStdString(), "download stalled");
  EXPECT_EQ(wnd->stallRestarts(), 3);
  EXPECT_EQ(started, 4);
  ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
  const QString kept = wnd->downloadFiles().front();
  EXPECT_TRUE(kept.endsWith("_incomplete.mp4")) << kept.toStdString();
  EXPECT_EQ(wnd->downloadPath(), kept) << "Open Download shows another file";
  EXPECT_EQ(checkParts({kept}, msOfDay(1, 28), msOfDay(1, 29, 30)), "");
  EXPECT_EQ(QDir(QFileInfo(kept).absolutePath()).entryList({"*.mp4"}, QDir::Files),
            QStringList{QFileInfo(kept).fileName()})
      << "the restarts left their files";
}

// The user's files at the names a download started now (or within the next
// seconds) would take (the time of the moment, with suffix: ".mp4", or
// "_incomplete.mp4" for the name a failed one is given).
struct UsersFiles {
  QStringList paths;
  void put(const QString &folder, const QString &suffix, int seconds = 20) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime now = QDateTime::currentDateTime();
    for (int k = -1; k < seconds; ++k) {
      const QString p = folder + now.addSecs(k).toString("yyyyMMddHHmmss") + suffix;
      QFile f(p);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(("the user's own file " + p).toUtf8());
      paths << p;
    }
  }
  // Empty when every one is there as it was, else which are not.
  std::string changed() const {
    std::string out;
    for (const QString &p : paths) {
      QFile f(p);
      if (!f.open(QIODevice::ReadOnly) || f.readAll() != ("the user's own file " + p).toUtf8())
        out += p.toStdString() + " ";
    }
    return out;
  }
};

// A download that ended with the user's files at its names made before it
// started, as the page tells it on either road: the hint given, the user's
// files as they were, and in the folder besides them the download's own file
// alone, holding [from, to), when it had video (withVideo), else none. The
// folder goes.
inline void expectUsersFilesKept(RecordWnd *wnd, const UsersFiles &mine, const QString &folder, const char *hint,
                                 bool withVideo, int64_t from, int64_t to) {
  EXPECT_EQ(wnd->hintText().toStdString(), hint);
  EXPECT_EQ(mine.changed(), "");
  QStringList left = QDir(folder).entryList({"*.mp4"}, QDir::Files);
  for (const QString &p : mine.paths) left.removeAll(QFileInfo(p).fileName());
  if (withVideo) {
    ASSERT_EQ(wnd->downloadFiles().size(), 1);
    EXPECT_FALSE(mine.paths.contains(wnd->downloadFiles().front()));
    EXPECT_EQ(left, QStringList{QFileInfo(wnd->downloadFiles().front()).fileName()});
    EXPECT_EQ(checkParts(wnd->downloadFiles(), from, to), "");
  } else {
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
  }
  ASSERT_TRUE(QDir(folder).removeRecursively());
}

// A device ends a download half-way with status -6 (the number of the
// layer's own write failure), its answer with no text or with the words the
// layer's failures to keep a file are told in: a folder gone (naming the
// user's file as where the download's file went), a full disk, a file
// removed. Each is the device's failure, nothing of this PC.
struct DeviceEndCase {
  const char *what;
  std::string answer;  // devsim's download-fail ANSWER ("none": no text)
};
inline std::vector<DeviceEndCase> deviceEndCases(const QString &usersFile) {
  const std::string users = usersFile.toStdString();
  return {
      {"no text", "none"},
      {"FolderGone and KeptPath", "<RESPONSE_PARAM Result=\"-6\" DiskFull=\"0\" FolderGone=\"1\" KeptPath=\"" + users +
                                      "\"/>"},
      {"DiskFull", "<RESPONSE_PARAM Result=\"-6\" DiskFull=\"1\" FolderGone=\"0\"/>"},
      {"FileGone", "<RESPONSE_PARAM Result=\"-6\" DiskFull=\"0\" FolderGone=\"0\" FileGone=\"1\"/>"},
  };
}

// A download the device ended half-way, as the page tells it on either
// road: failed with the device's status, its own file kept as
// "_incomplete" beside the user's file (as it was, and named nowhere) and
// named in the system's words. The download's file goes afterwards.
inline void expectToldAsTheDevicesFailure(RecordWnd *wnd, const QString &usersFile, const QByteArray &usersText,
                                          const QString &reason) {
  EXPECT_EQ(wnd->downloadProgressLabel()->text().toStdString(), "Download failed");
  EXPECT_EQ(wnd->lastDownloadReason().toStdString(), reason.toStdString());
  QFile users(usersFile);
  EXPECT_TRUE(users.open(QIODevice::ReadOnly)) << usersFile.toStdString();
  EXPECT_EQ(users.readAll().toStdString(), usersText.toStdString());
  ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
  const QString kept = wnd->downloadFiles().front();
  EXPECT_TRUE(kept.endsWith("_incomplete.mp4")) << kept.toStdString();
  EXPECT_GT(QFileInfo(kept).size(), 2000) << kept.toStdString();
  EXPECT_EQ(wnd->downloadPath().toStdString(), kept.toStdString());
  EXPECT_EQ(wnd->hintText().toStdString(),
            ("Download failed, please download again! The video downloaded so far is kept in:\n" +
             QDir::toNativeSeparators(kept))
                .toStdString());
  // Nothing of the download is left under a plain name beside them.
  const QString folder = QFileInfo(kept).absolutePath();
  QStringList left = QDir(folder).entryList({"*.mp4"}, QDir::Files);
  left.removeAll(QFileInfo(usersFile).fileName());
  EXPECT_EQ(left.join(", ").toStdString(), QFileInfo(kept).fileName().toStdString());
  QFile::remove(kept);
}

}  // namespace downloadfiles
