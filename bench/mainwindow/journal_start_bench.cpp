// The login after a run that ended while it recorded: how soon the main
// window answers (serves an event posted to it once the login returned) and
// how long the check of the recordings journal the run left takes (until the
// journal of that run is gone), against a journal of N recordings and N
// previews, all in one day folder of their device that holds the
// recordings (and as many other files).
//
// The anchor is the clean start (no journal) of the same turn; each size is
// taken in turns with it, the order of the sizes rotating from turn to turn.
// It prints, per size, the median and range of the answer and of the check,
// the ratio of the answer to the clean start's, and the growth of the check
// from each size to the next against the growth of N: a check linear in the
// journal grows as N does. 10,000 is more than a journal is read up to: its
// check is that of 4,096.
//
//   mainwindow_journal_start_bench [--turns N]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "app/client_config.h"
#include "bench_client_home.h"
#include "bench_event_loop.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "core/recording_journal.h"
#include "function/kalmora_client_function.h"
#include "mainwindow/main_window.h"
#include "os/data_root.h"
#include "recorder_file_bytes.h"
#include "resources/client_resources.h"

namespace {

using recfiles::recorderBytes;

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QJsonObject writtenPreview(const QString& path, const QByteArray& bytes) {
  struct stat st {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return recfiles::previewEntry(path, st, bytes);
}

struct Figures {
  double answerMs = 0, checkMs = 0;
};

class Bench {
 public:
  explicit Bench(const QString& home) : m_video(home + "/video"), m_pictures(home + "/picture") {
    ClientConfigPaths paths{};
    ClientConfig::getInstance()->getItem(2, &paths);
    std::snprintf(paths.videoPath, sizeof paths.videoPath, "%s", m_video.toUtf8().constData());
    std::snprintf(paths.picturePath, sizeof paths.picturePath, "%s", m_pictures.toUtf8().constData());
    ClientConfig::getInstance()->setPathsConfig(&paths, false);
    m_journal = recjournal::journalPath(QString::fromStdString(os::dataRoot()));
  }

  // The recordings of the largest journal, written once (the check leaves
  // them), and as many other files beside them.
  void makeRecordings(int n) {
    QDir().mkpath(dayFolder());
    const QByteArray bytes = recorderBytes();
    for (int i = 0; i < n; ++i) {
      writeFile(recording(i), bytes);
      writeFile(dayFolder() + QString("/Other%1.txt").arg(i), "x");
    }
  }

  Figures turn(int n) {
    QFile::remove(m_journal);
    if (n > 0) writeJournal(n);
    MainWindow::clearFactories();
    MainWindow::setBuiltInPagesEnabled(true);
    MainWindow::setYesNoBox([](QWidget*, const QString&) { return false; });
    MainWindow::setInfoBox([](QWidget*, const QString&, const QString&) {});
    MainWindow::setSearchWait([](QWidget*) { return true; });
    Figures f;
    {
      auto w = std::make_unique<MainWindow>();
      MainWindow::setLoginDialogFactory(nullptr);
      QElapsedTimer t;
      t.start();
      w->runLoginSequence();
      bool answered = false;
      QTimer::singleShot(0, w.get(), [&] {
        answered = true;
        f.answerMs = t.nsecsElapsed() / 1e6;
      });
      bench::runEventLoopUntil([&] { return answered; }, 120000, 1);
      bench::runEventLoopUntil([&] { return !QFile::exists(m_journal); }, 120000, 1);
      f.checkMs = t.nsecsElapsed() / 1e6;
    }
    delete g_clientFunction;
    g_clientFunction = nullptr;
    MainWindow::clearFactories();
    return f;
  }

 private:
  QString dayFolder() const { return m_video + "/127.0.0.1_5000/20261230"; }
  QString recording(int i) const {
    return dayFolder() + QString("/Record%1_20261230%2.mp4").arg(1 + i % 64).arg(i, 6, 10, QChar('0'));
  }

  void writeJournal(int n) {
    const QString pictures = m_pictures + "/127.0.0.1_5000/20261230";
    QDir().mkpath(pictures);
    const qint64 since = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000 * 24;
    QJsonArray files, previews;
    for (int i = 0; i < n; ++i) {
      files.append(QJsonObject{{"path", recording(i)}, {"since", static_cast<double>(since)}});
      const QString preview = pictures + QString("/Capture1_20261230%1000.jpg").arg(i, 6, 10, QChar('0'));
      const QByteArray bytes = "preview " + QByteArray::number(i);
      writeFile(preview, bytes);
      previews.append(writtenPreview(preview, bytes));
    }
    writeFile(m_journal, QJsonDocument(QJsonObject{{"files", files}, {"previews", previews}}).toJson(QJsonDocument::Compact));
  }

  QString m_video, m_pictures, m_journal;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int turns = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--turns") == 0) turns = std::max(1, std::atoi(argv[i + 1]));
  QTemporaryDir home;
  bench::setClientEnvironment(home.path());
  QApplication app(argc, argv);
  bench::startClientIn(home.path());
  g_isLocalLogin = true;

  const std::vector<int> sizes{1000, 2000, 4000, 10000};
  Bench bench(home.path());
  bench.makeRecordings(sizes.back());
  bench.turn(0);  // warm: the first window of the process is a row of its own
  std::map<int, std::vector<double>> answer, check, ratio;
  for (int t = 0; t < turns; ++t) {
    for (size_t k = 0; k < sizes.size(); ++k) {
      const int n = sizes[(k + t) % sizes.size()];
      const Figures clean = bench.turn(0);
      const Figures f = bench.turn(n);
      answer[0].push_back(clean.answerMs);
      check[0].push_back(clean.checkMs);
      answer[n].push_back(f.answerMs);
      check[n].push_back(f.checkMs);
      ratio[n].push_back(clean.answerMs > 0 ? f.answerMs / clean.answerMs : 0);
    }
  }
  const auto range = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return std::make_pair(v.front(), v.back());
  };
  printf("the login to the window answering, and to the check of the journal done (ms; median [min-max] of %d turns)\n",
         turns);
  const auto [a0, a1] = range(answer[0]);
  printf("%-22s answers %8.1f [%.1f-%.1f]   anchor\n", "clean start", median(answer[0]), a0, a1);
  int previous = 0;
  for (int n : sizes) {
    const auto [x0, x1] = range(answer[n]);
    const auto [c0, c1] = range(check[n]);
    printf("journal %5d + %-5d  answers %8.1f [%.1f-%.1f]  x%.2f of the clean start   check done %8.1f [%.1f-%.1f]",
           n, n, median(answer[n]), x0, x1, median(ratio[n]), median(check[n]), c0, c1);
    if (previous > 0)
      printf("  growth x%.2f for N x%.2f", median(check[n]) / std::max(1e-3, median(check[previous])),
             double(std::min(n, recjournal::kMaxEntries)) / std::min(previous, recjournal::kMaxEntries));
    printf("\n");
    previous = n;
  }
  delete g_clientFunction;
  g_clientFunction = nullptr;
  return 0;
}
