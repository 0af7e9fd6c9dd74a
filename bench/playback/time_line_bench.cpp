// Paint time of the playback time line: 1920 x 60 pixels, 1440 one-minute
// records of alternating types (the longest day list a minute map gives), at
// zoom 1 and zoom 240 (8640 tick positions a paint). The target is under
// 2 ms a paint, a twentieth of the pages' 40 ms refresh. Prints the mean,
// the median and the 99th percentile; --paints N (default 300).
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "playback/time_line.h"

namespace {

void measure(TimeLine &tl, const char *what, int paints) {
  QImage target(tl.size(), QImage::Format_RGB32);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(paints));
  for (int i = 0; i < paints; ++i) {
    QElapsedTimer t;
    t.start();
    tl.render(&target);
    ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf("%-28s zoom %6.1f  mean %.3f ms  median %.3f ms  p99 %.3f ms  (%d paints)\n", what, tl.zoomFactor(),
              sum / ms.size(), ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], paints);
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int paints = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--paints") == 0) paints = std::max(1, std::atoi(argv[i + 1]));
  TimeLine tl;
  tl.resize(1920, 60);
  tl.show();
  QCoreApplication::processEvents();
  const qint64 day = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
  tl.setDate(day);
  std::vector<ArchiveRecordPtr> records;
  const int colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00};
  for (int m = 0; m < 1440; ++m) {
    auto r = std::make_shared<ArchiveRecord>();
    r->startTime = day + m * 60000LL;
    r->duration = 60000;
    r->colour = colours[m % 4];
    r->markStart = r->startTime;
    r->markLength = r->duration;
    records.push_back(r);
  }
  tl.setRecords(records);
  tl.setCurrentTime(day + 12 * 3600000LL);
  measure(tl, "1440 records, whole day", paints);
  for (int i = 0; i < 60; ++i) tl.zoomAt(960, true);
  measure(tl, "1440 records, deepest zoom", paints);
  tl.clear();
  measure(tl, "no records, deepest zoom", paints);
  return 0;
}
