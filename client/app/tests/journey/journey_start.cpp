// The journey program's start (steps of the one test main): its
// QApplication on an X server of its own.
//
// The journey moves the real mouse and reads the whole screen, so it starts
// a private Xvfb (1920x1080, 24 bits) instead of sharing the display of the
// test run with other windows; KALMORA_JOURNEY_DISPLAY=shared keeps the
// display it was given, QT_QPA_PLATFORM=offscreen skips the journey. Listing
// the cases needs no X server.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text_utils.h"
#include "core/globals.h"
#include "core/log_writer.h"
#include "os/process.h"
#include "resources/client_resources.h"
#include "testenv/test_main.h"

namespace {

pid_t g_xvfb = -1;

// Starts Xvfb with -displayfd; returns the display (":N") or "" on failure.
std::string startOwnXServer() {
  const QString exe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (exe.isEmpty()) return std::string();
  // Journeys starting at the same moment take turns, so that no two servers
  // settle on one display number.
  const int turn = ::open("/tmp/.kalmora-journey-xvfb.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  if (turn >= 0) ::flock(turn, LOCK_EX);
  struct Release {
    int fd;
    ~Release() {
      if (fd >= 0) ::close(fd);
    }
  } release{turn};
  int fds[2];
  if (::pipe(fds) != 0) return std::string();
  const std::string fd = std::to_string(fds[1]);
  const std::string path = exe.toStdString();
  const pid_t parent = ::getpid();
  g_xvfb = ::fork();
  if (g_xvfb == 0) {
    // The server ends with this process, also when a time-out kills it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::close(fds[0]);
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) ::dup2(devnull, 2);
    ::execl(path.c_str(), path.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (g_xvfb < 0) {
    ::close(fds[0]);
    g_xvfb = -1;
    return std::string();
  }
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  ::close(fds[0]);
  if (number.empty()) return std::string();
  return ":" + number;
}

void stopOwnXServer() {
  if (g_xvfb <= 0) return;
  os::signalChild(g_xvfb, SIGTERM);
  int status = 0;
  ::waitpid(g_xvfb, &status, 0);
  g_xvfb = -1;
}

// Before the application object: the program's logging, and the X server.
void startJourney(int& argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  // The program's logging: categories, standard error and the data root's log.
  installLogMessageHandler();
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (listing) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (platform != "offscreen" && qgetenv("KALMORA_JOURNEY_DISPLAY") != "shared") {
    const std::string display = startOwnXServer();
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::fprintf(stderr, "[ journey ] X display %s (%s)\n", qgetenv("DISPLAY").constData(),
                 display.empty() ? "shared: no Xvfb of its own could start" : "its own Xvfb");
    // The server goes when the program ends, after its application object.
    std::atexit(stopOwnXServer);
  }
  // The render mode the first start picks (OpenGL panes) shares its contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
}

// With the application object: the client's names and resources.
void nameTheClient(int&, char**) {
  QCoreApplication::setApplicationName(QStringLiteral("Kalmora"));
  QCoreApplication::setOrganizationName(QStringLiteral("Ondrix"));
  initClientResources();
}

const testenv::StartStep kJourneyDisplay(testenv::StartPhase::BeforeApplication, &startJourney);
const testenv::StartStep kJourneyNames(testenv::StartPhase::AfterApplication, &nameTheClient);

}  // namespace
