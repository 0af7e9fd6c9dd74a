// cloudsim: the local cloud for tests and the demo.
//
//   cloudsim [--host 127.0.0.1] [--port 0] [--ws-port 0] [--seed file.json] [--ready-file path]
//
// Prints one line "CLOUDSIM_READY {json}" on stdout once it listens, with the
// fields host, port, ws_port (the push WebSocket) and pid; --ready-file writes
// the same JSON to a file (atomically), for scripts that cannot read stdout.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSaveFile>
#include <csignal>
#include <cstdio>

#include <QFileInfo>

#include "cloudsim/cloud_service.h"
#include "cloudsim/cloudsim.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("cloudsim");
  std::signal(SIGPIPE, SIG_IGN);

  QCommandLineParser parser;
  parser.setApplicationDescription("Local cloud: REST, analytics endpoint and control interface on loopback.");
  parser.addHelpOption();
  QCommandLineOption host("host", "Address to listen on (default 127.0.0.1).", "address", "127.0.0.1");
  QCommandLineOption port("port", "Port to listen on; 0 picks a free one (default).", "port", "0");
  QCommandLineOption wsPort("ws-port", "Port of the push WebSocket; 0 picks a free one (default).", "port", "0");
  QCommandLineOption seed("seed", "JSON file with the initial data.", "file");
  QCommandLineOption readyFile("ready-file", "Write the start information (JSON) to this file.", "file");
  parser.addOptions({host, port, wsPort, seed, readyFile});
  parser.process(app);

  cloudsim::CloudSim sim;
  QString error;
  if (parser.isSet(seed) && !sim.loadSeed(parser.value(seed), &error)) {
    std::fprintf(stderr, "cloudsim: %s\n", qPrintable(error));
    return 2;
  }
  QHostAddress address;
  if (!address.setAddress(parser.value(host))) {
    std::fprintf(stderr, "cloudsim: not an address: %s\n", qPrintable(parser.value(host)));
    return 2;
  }
  bool portOk = false;
  const uint portValue = parser.value(port).toUInt(&portOk);
  if (!portOk || portValue > 65535) {
    std::fprintf(stderr, "cloudsim: not a port: %s\n", qPrintable(parser.value(port)));
    return 2;
  }
  const uint wsValue = parser.value(wsPort).toUInt(&portOk);
  if (!portOk || wsValue > 65535) {
    std::fprintf(stderr, "cloudsim: not a port: %s\n", qPrintable(parser.value(wsPort)));
    return 2;
  }
  const QString seedDir = parser.isSet(seed) ? QFileInfo(parser.value(seed)).absolutePath() : QString(".");
  cloudsim::CloudService cloud(&sim, seedDir);
  if (!sim.start(address, static_cast<quint16>(portValue), &error)) {
    std::fprintf(stderr, "cloudsim: cannot listen: %s\n", qPrintable(error));
    return 1;
  }
  if (!cloud.startPush(address, static_cast<quint16>(wsValue), &error)) {
    std::fprintf(stderr, "cloudsim: cannot listen for the push link: %s\n", qPrintable(error));
    return 1;
  }
  QObject::connect(&sim, &cloudsim::CloudSim::quitRequested, &app, &QCoreApplication::quit);

  const QByteArray info = QJsonDocument(sim.readyInfo()).toJson(QJsonDocument::Compact);
  if (parser.isSet(readyFile)) {
    QSaveFile f(parser.value(readyFile));
    if (!f.open(QIODevice::WriteOnly) || f.write(info + "\n") < 0 || !f.commit()) {
      std::fprintf(stderr, "cloudsim: cannot write %s\n", qPrintable(parser.value(readyFile)));
      return 1;
    }
  }
  std::printf("CLOUDSIM_READY %s\n", info.constData());
  std::fflush(stdout);
  return app.exec();
}
