/*
 * Collects what a request needs through chained setters: each stores its value in the object and
 * returns that object. Nothing is sent here; HttpResponse takes its own copy of the request, so a
 * setter called after that does not reach the answer being handled. Where two setters touch the
 * same value the later call wins, so their order matters. Callbacks gather in lists by kind, each
 * stored with the text that tells what it accepts.
 */
#include "hestq/http_request.h"

#include <QHash>
#include <QUrlQuery>

#include "hestq/http_response.h"

namespace Hestq {

QString operationName(int operation) {
  static const QHash<int, QString> names = {
      {QNetworkAccessManager::HeadOperation, QStringLiteral("HEAD")},
      {QNetworkAccessManager::GetOperation, QStringLiteral("GET")},
      {QNetworkAccessManager::PutOperation, QStringLiteral("PUT")},
      {QNetworkAccessManager::PostOperation, QStringLiteral("POST")},
  };
  // An operation outside the table, such as DeleteOperation (5), gives an empty string.
  return names.value(operation);
}

void registerHestqMetaTypes() {
  // The static's initialiser runs once per process, so the constructor can call this at the cost
  // of a check.
  static const bool done = [] {
    callableTypeId<CbVoid>();
    callableTypeId<CbBytes>();
    callableTypeId<CbString>();
    callableTypeId<CbVariantMap>();
    callableTypeId<CbJsonObject>();
    callableTypeId<CbReply>();
    callableTypeId<CbProgress>();
    callableTypeId<CbAuthenticator>();
    callableTypeId<CbPreSharedKey>();
    callableTypeId<CbHeadList>();
    callableTypeId<CbSslErrors>();
    callableTypeId<CbHeadMap>();
    callableTypeId<CbUrl>();
    callableTypeId<CbNetworkError>();
    qRegisterMetaType<QNetworkReply *>("QNetworkReply*");
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
    qRegisterMetaType<QSslPreSharedKeyAuthenticator *>("QSslPreSharedKeyAuthenticator*");
    qRegisterMetaType<QList<QSslError>>("QList<QSslError>");
    qRegisterMetaType<QNetworkReply::RawHeaderPair>("QNetworkReply::RawHeaderPair");
    qRegisterMetaType<QList<QNetworkReply::RawHeaderPair>>("QList<QNetworkReply::RawHeaderPair>");
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
    return true;
  }();
  (void)done;
}

HttpRequest::HttpRequest(QNetworkAccessManager::Operation op, HttpClient *c)
    : operation(static_cast<int>(op)), client(c) {
  registerHestqMetaTypes();
}

HttpRequest::~HttpRequest() = default;

HttpRequest &HttpRequest::queryParam(const QString &name, const QVariant &value) {
  QUrl u = networkRequest.url();
  // Starts from the query already there, so parameters add up and a repeated name is kept: x=1,
  // then v=c twice, gives x=1&v=c&v=c.
  QUrlQuery query(u.query());
  query.addQueryItem(name, value.toString());
  u.setQuery(query);
  networkRequest.setUrl(u);
  return *this;
}

HttpRequest &HttpRequest::attribute(QNetworkRequest::Attribute a, const QVariant &value) {
  networkRequest.setAttribute(a, value);
  return *this;
}

HttpRequest &HttpRequest::url(const QString &text) {
  // Replaces the whole address, with any query added so far: call it before queryParam().
  networkRequest.setUrl(QUrl(text, QUrl::TolerantMode));
  return *this;
}

HttpRequest &HttpRequest::header(const QByteArray &name, const QByteArray &value) {
  networkRequest.setRawHeader(name, value);
  return *this;
}

HttpRequest &HttpRequest::timeout(int milliseconds) {
  timeoutMs = milliseconds;
  return *this;
}

HttpRequest &HttpRequest::block(bool on) {
  isBlock = on;
  return *this;
}

HttpRequest &HttpRequest::retry(int count) {
  // Counts attempts beyond the first: 3 allows four requests.
  retryCount = count;
  return *this;
}

HttpRequest &HttpRequest::markRetry(bool on) {
  isRetry = on;
  return *this;
}

HttpRequest &HttpRequest::repeat(int count) {
  // Counts all rounds, the first included: 3 means three.
  repeatCount = count;
  return *this;
}

HttpRequest &HttpRequest::download(const QString &filePath) {
  // Set here, so a caller who wants no redirects followed must set the attribute after download().
  networkRequest.setAttribute(QNetworkRequest::FollowRedirectsAttribute, true);
  downloadOptions.enabled = true;
  downloadOptions.filePath = filePath;
  return *this;
}

HttpRequest &HttpRequest::bodyFormData(const QVariantMap &fields) {
  body.type = FormData;
  body.value = fields;
  return *this;
}

HttpRequest &HttpRequest::logLevelSet(int level) {
  logLevel = level;
  return *this;
}

HttpRequest &HttpRequest::credentials(const QString &user, const QString &password) {
  authenticator.setUser(user);
  authenticator.setPassword(password);
  return *this;
}

HttpRequest &HttpRequest::maxAnswerSize(qint64 bytes) {
  // Zero or less restores the defaults; a positive value bounds both an answer in memory and a
  // downloaded file.
  maxAnswerBytes = bytes > 0 ? bytes : kMaxAnswerBytes;
  downloadOptions.maxSize = bytes > 0 ? bytes : kMaxDownloadBytes;
  return *this;
}

HttpRequest &HttpRequest::idleTimeout(int milliseconds) {
  idleTimeoutMs = milliseconds;
  return *this;
}

HttpRequest &HttpRequest::onResponse(int kind, const QVariant &callable) {
  addCallback(kind, QString::fromLatin1(callable.typeName()), callable);
  return *this;
}

HttpRequest &HttpRequest::onResponse(int kind, const QObject *receiver, const char *method) {
  QVariant value = QVariant::fromValue(const_cast<QObject *>(receiver));
  addCallback(kind, QString::fromLatin1(method ? method : ""), value);
  return *this;
}

void HttpRequest::addCallback(int kind, const QString &key, const QVariant &value) {
  if (!callbacks.contains(kind)) callbacks.insert(kind, QList<CallbackEntry>());
  // value() hands out a copy, so the longer list must be stored back; entries keep the order they
  // were added in.
  QList<CallbackEntry> list = callbacks.value(kind);
  list.append(qMakePair(key, value));
  callbacks.insert(kind, list);
}

}  // namespace Hestq
