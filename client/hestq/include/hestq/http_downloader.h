#pragma once
// HttpDownloader: carries out a request whose answer goes to a file. A probe
// GET (30 s, redirects followed, on the default client) shows the server's
// headers: size, range support, an offered file name. At the probe's first
// data the download request is completed (target, sizes, a "Range" header to
// continue a partial file), the probe is aborted and the download is sent,
// bound to the response that start() handed to the caller. A local file that
// is already complete is reported at once on a notification response.
//
// Choices of this implementation:
//  - a probe that succeeds without any body data (nothing to abort) still
//    starts the download when it finishes;
//  - without a Content-Length nothing counts as complete and no partial file
//    is resumed: the file is fetched whole;
//  - a request executed again after a failure loses the range, sizes and
//    range flag an earlier attempt wrote into it, so a range always starts at
//    the end of the local file as it now is;
//  - a server that answers a range request with the whole resource (200, not
//    206) gets its answer written from the start (HttpResponse);
//  - a file name offered by Content-Disposition is reduced to its last path
//    component ("." and ".." are not taken), so a server cannot place the
//    file outside the current folder.
#include <QMap>
#include <QNetworkReply>
#include <QObject>

#include "hestq/http_request.h"

namespace Hestq {

class HttpDownloader : public QObject {
  Q_OBJECT
 public:
  HttpDownloader(const HttpRequest &request, QObject *parent);
  HttpResponse *start();

  QString fileName() const { return m_fileName; }

 private slots:
  void onResponse(QNetworkReply::NetworkError);
  void onHead(QList<QNetworkReply::RawHeaderPair> headerForPair);
  void onHead(QMap<QString, QString> headerForMap);
  void onReadyRead(QNetworkReply *reply);
  void onProbeFinished();

 private:
  void prepare();

  HttpRequest m_request;
  bool m_acceptsRanges = false;
  QString m_fileName;
  qint64 m_contentLength = 0;
  QList<QNetworkReply::RawHeaderPair> m_headerList;
  QMap<QString, QString> m_headerMap;
  HttpResponse *m_response = nullptr;
  bool m_prepared = false;
  bool m_complete = false;
  bool m_sent = false;
};

}  // namespace Hestq
