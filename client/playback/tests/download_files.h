#pragma once
// The pictures of a download's files as the project's MP4 reader gives them,
// for the page's download tests against devsim (by address and by cloud ID).
#include <QDate>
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

// The days the clocks change (Europe/Berlin, 2026): the position a device
// reports (its clock time of the day) is that time of that day. After the
// clocks went forward on 29 March, a device that stops for good at 03:31 of
// a range to 03:35 is given up as stalled; after they went back on 25
// October, the two minutes from 04:00 come whole.
struct ClockChangeCase {
  const char *what;
  QDate day;
  QTime from, to;
  const char *stallAt;  // "0": none
  const char *hint;
};
inline const std::vector<ClockChangeCase> &clockChangeCases() {
  static const std::vector<ClockChangeCase> cases = {
      {"the clocks went forward", QDate(2026, 3, 29), QTime(3, 30), QTime(3, 35), "033100",
       "The download stalled and was stopped. The file holds the video up to 03:30:59. The recording from 03:30:59 "
       "to 03:35:00 is missing."},
      {"the clocks went back", QDate(2026, 10, 25), QTime(4, 0), QTime(4, 2), "0", "Download success!"},
  };
  return cases;
}

// A download of a clock-change case as the page tells it on either road,
// once it ended: the case's text, one file that Open Download shows, whole
// to the range's end or (stalled) _incomplete up to the stall; started: the
// starts the device saw for it. The file's folder holds that file alone, and
// goes.
inline void expectClockChangeOutcome(RecordWnd *wnd, const ClockChangeCase &c, int started) {
  EXPECT_EQ(wnd->hintText().toStdString(), c.hint);
  ASSERT_EQ(wnd->downloadFiles().size(), 1) << wnd->downloadFiles().join(", ").toStdString();
  const QString file = wnd->downloadFiles().front();
  EXPECT_EQ(file, wnd->downloadPath()) << "Open Download shows another file";
  const int64_t from = c.from.msecsSinceStartOfDay();
  const std::string progress = wnd->downloadProgressLabel()->text().toStdString();
  if (std::string(c.stallAt) == "0") {
    EXPECT_EQ(progress, "Download finished...100%");
    EXPECT_EQ(started, 1);
    EXPECT_EQ(checkParts({file}, from, c.to.msecsSinceStartOfDay()), "");
  } else {
    EXPECT_EQ(progress, "Download failed");
    EXPECT_EQ(wnd->lastDownloadReason().toStdString(), "download stalled");
    EXPECT_TRUE(file.endsWith("_incomplete.mp4")) << file.toStdString();
    EXPECT_EQ(checkParts({file}, from, QTime::fromString(c.stallAt, "hhmmss").msecsSinceStartOfDay()), "");
  }
  EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({"*.mp4"}, QDir::Files),
            QStringList{QFileInfo(file).fileName()});
  ASSERT_TRUE(QDir(QFileInfo(file).absolutePath()).removeRecursively());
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

}  // namespace downloadfiles
