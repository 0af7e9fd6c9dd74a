// cloudsim: the local cloud for tests and the demo.
//
//   cloudsim [--host 127.0.0.1] [--port 0] [--ws-port 0] [--seed file.json] [--ready-file path]
//            [--tls-cert cert.pem --tls-key key.pem [--tls-port 0] [--wss-port 0]]
//            [--keep-alive-s 60]
//
// Prints one line "CLOUDSIM_READY {json}" on stdout once it listens, with the
// fields host, port, ws_port (the push WebSocket) and pid, and with TLS
// tls_port (HTTPS) and wss_port (wss://); --ready-file writes the same JSON
// to a file (atomically), for scripts that cannot read stdout.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSaveFile>
#include <csignal>
#include <cstdio>

#include <QFileInfo>

#include "cloudsim/cloud_service.h"
#include "cloudsim/cloudsim.h"
#include "testenv/end_with_starter.h"

// Ends with 2 for a bad option or seed file, 1 when a listener or the ready file fails, and
// otherwise with the event loop's own code. All options are checked before the first listener
// opens, so a bad one never leaves a half-started cloud behind.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("cloudsim");
  // A client may close its socket while an answer is being written. By default SIGPIPE would then
  // end the whole process; ignored, it leaves a failed write on that one connection.
  std::signal(SIGPIPE, SIG_IGN);
  testenv::endWithTheTestProgramThatStartedThis();

  QCommandLineParser parser;
  parser.setApplicationDescription("Local cloud: REST, analytics endpoint and control interface on loopback.");
  parser.addHelpOption();
  QCommandLineOption host("host", "Address to listen on (default 127.0.0.1).", "address", "127.0.0.1");
  QCommandLineOption port("port", "Port to listen on; 0 picks a free one (default).", "port", "0");
  QCommandLineOption wsPort("ws-port", "Port of the push WebSocket; 0 picks a free one (default).", "port", "0");
  QCommandLineOption seed("seed", "JSON file with the initial data.", "file");
  QCommandLineOption readyFile("ready-file", "Write the start information (JSON) to this file.", "file");
  QCommandLineOption tlsCert("tls-cert", "PEM certificate: also listen with TLS (HTTPS and wss://).", "file");
  QCommandLineOption tlsKey("tls-key", "PEM private key of --tls-cert.", "file");
  QCommandLineOption tlsPort("tls-port", "Port of the HTTPS listener; 0 picks a free one (default).", "port", "0");
  QCommandLineOption wssPort("wss-port", "Port of the wss:// push link; 0 picks a free one (default).", "port", "0");
  QCommandLineOption keepAlive("keep-alive-s",
                               "Seconds an idle kept-alive connection stays open before the cloud closes it "
                               "(1 to 3600, default 60).",
                               "seconds", "60");
  parser.addOptions({host, port, wsPort, seed, readyFile, tlsCert, tlsKey, tlsPort, wssPort, keepAlive});
  parser.process(app);

  // Declared before cloud, which keeps a pointer to it: on the early returns below, locals are
  // destroyed in reverse order, so the pointer stays valid for as long as cloud exists.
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
  // Parsed as uint and compared with 65535 before the cast to quint16, which would wrap: 70000
  // would quietly become port 4464.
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
  // Either TLS file option asks for TLS, and then both must be there; --tls-port or --wss-port
  // alone opens no TLS listener.
  const bool tls = parser.isSet(tlsCert) || parser.isSet(tlsKey);
  if (tls && !(parser.isSet(tlsCert) && parser.isSet(tlsKey))) {
    std::fprintf(stderr, "cloudsim: --tls-cert and --tls-key go together\n");
    return 2;
  }
  const uint tlsValue = parser.value(tlsPort).toUInt(&portOk);
  // Kept apart because the next toUInt overwrites portOk. With --tls-port x and --wss-port 0,
  // tlsPortOk is false and the message names x rather than 0.
  const bool tlsPortOk = portOk && tlsValue <= 65535;
  const uint wssValue = parser.value(wssPort).toUInt(&portOk);
  if (!tlsPortOk || !portOk || wssValue > 65535) {
    std::fprintf(stderr, "cloudsim: not a port: %s\n",
                 qPrintable(tlsPortOk ? parser.value(wssPort) : parser.value(tlsPort)));
    return 2;
  }
  const uint keepAliveValue = parser.value(keepAlive).toUInt(&portOk);
  if (!portOk || keepAliveValue < 1 || keepAliveValue > 3600) {
    std::fprintf(stderr, "cloudsim: not an idle close from 1 to 3600 s: %s\n", qPrintable(parser.value(keepAlive)));
    return 2;
  }
  // The seed file's own directory, or the working directory without a seed.
  const QString seedDir = parser.isSet(seed) ? QFileInfo(parser.value(seed)).absolutePath() : QString(".");
  // The constructor puts its handlers into sim's router, so it runs before start(): the first
  // request already finds its routes.
  cloudsim::CloudService cloud(&sim, seedDir);
  if (!sim.start(address, static_cast<quint16>(portValue), &error, static_cast<int>(keepAliveValue))) {
    std::fprintf(stderr, "cloudsim: cannot listen: %s\n", qPrintable(error));
    return 1;
  }
  // Must come before startPushTls, which refuses to work without the plain push listener.
  if (!cloud.startPush(address, static_cast<quint16>(wsValue), &error)) {
    std::fprintf(stderr, "cloudsim: cannot listen for the push link: %s\n", qPrintable(error));
    return 1;
  }
  if (tls &&
      !sim.startTls(address, static_cast<quint16>(tlsValue), parser.value(tlsCert), parser.value(tlsKey), &error)) {
    std::fprintf(stderr, "cloudsim: cannot listen with TLS: %s\n", qPrintable(error));
    return 1;
  }
  if (tls && !cloud.startPushTls(address, static_cast<quint16>(wssValue), parser.value(tlsCert), parser.value(tlsKey),
                                 &error)) {
    std::fprintf(stderr, "cloudsim: cannot listen for the wss:// push link: %s\n", qPrintable(error));
    return 1;
  }
  QObject::connect(&sim, &cloudsim::CloudSim::quitRequested, &app, &QCoreApplication::quit);

  // Taken only now because each push listener adds its port field as it starts; asked earlier, the
  // answer would lack ws_port and wss_port.
  const QByteArray info = QJsonDocument(sim.readyInfo()).toJson(QJsonDocument::Compact);
  if (parser.isSet(readyFile)) {
    QSaveFile f(parser.value(readyFile));
    // commit() puts the finished file in place, so a script that polls for it never reads half a
    // JSON text. This happens before the stdout line, so whoever has seen that line can also read
    // the file.
    if (!f.open(QIODevice::WriteOnly) || f.write(info + "\n") < 0 || !f.commit()) {
      std::fprintf(stderr, "cloudsim: cannot write %s\n", qPrintable(parser.value(readyFile)));
      return 1;
    }
  }
  std::printf("CLOUDSIM_READY %s\n", info.constData());
  // Stdout into a pipe is buffered in blocks; without the flush a starter waiting for the line
  // could wait for as long as the cloud runs.
  std::fflush(stdout);
  const int rc = app.exec();
  // The HTTP workers may sit in a keep-alive wait; nothing is left to save.
  std::fflush(stdout);
  // Runs no destructors and flushes no streams, hence the flush just before it.
  std::_Exit(rc);
}
