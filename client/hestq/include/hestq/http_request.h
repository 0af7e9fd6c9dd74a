#pragma once
// HttpRequest: the description of one request of the Hestq HTTP client.
//
// A plain value type (not a QObject). HttpClient::get makes one; the caller
// configures it with chained builder calls (each changes the request and
// returns it, validating nothing) and calls exec(), which sends a copy. The
// response and the downloader keep copies of their own and read and write
// its fields directly.
//
// Callbacks are stored per CallbackKind as (key, value) entries: a callable
// (a std::function of one of fourteen types, carried in a QVariant, keyed by
// the type name the meta-type registry reports) or a receiver with a method
// text in Qt's connection form ("1slot(...)", "2signal(...)"). They are
// connected to the response's signals each time a response is bound to a
// reply (http_callbacks.h).
#include <QAuthenticator>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QSslError>
#include <QSslPreSharedKeyAuthenticator>
#include <QString>
#include <QVariant>
#include <QJsonObject>
#include <QUrl>
#include <QMetaType>

#include <functional>

#include "hestq/http_limits.h"

namespace Hestq {

class HttpClient;
class HttpResponse;

enum BodyType : int {
  None = 0,
  Raw = 1,
  RawJson = 2,
  x_www_form_urlencoded = 3,
  FileMap = 4,    // QMap<QString, QString>: field name -> local file path
  MultiPart = 5,  // QHttpMultiPart* built by the caller
  FormData = 6,   // QVariantMap: field name -> value
};

enum CallbackKind : int {
  Finished = 0,
  Error = 1,
  DownloadProgress = 2,
  UploadProgress = 3,
  Timeout = 4,
  ReadyRead = 5,
  DownloadFileFinished = 6,
  DownloadFileError = 7,
  Encrypted = 8,
  MetaDataChanged = 9,
  PreSharedKeyAuthenticationRequired = 10,
  RedirectAllowed = 11,
  Redirected = 12,
  SslErrors = 13,
  Retried = 14,
  Repeated = 15,
  AuthenticationRequired = 16,
  AuthenticationRequireFailed = 17,
  Head = 18,
  DownloadFileProgress = 19,
  DownloadFileNameChanged = 20,
};

// The fourteen callable types a callback may have.
using CbVoid = std::function<void(void)>;
using CbBytes = std::function<void(QByteArray)>;
using CbString = std::function<void(QString)>;
using CbVariantMap = std::function<void(QVariantMap)>;
using CbJsonObject = std::function<void(QJsonObject)>;
using CbReply = std::function<void(QNetworkReply *)>;
using CbProgress = std::function<void(qint64, qint64)>;
using CbAuthenticator = std::function<void(QAuthenticator *)>;
using CbPreSharedKey = std::function<void(QSslPreSharedKeyAuthenticator *)>;
using CbHeadList = std::function<void(QList<QNetworkReply::RawHeaderPair>)>;
using CbSslErrors = std::function<void(QList<QSslError>)>;
using CbHeadMap = std::function<void(QMap<QString, QString>)>;
using CbUrl = std::function<void(QUrl)>;
using CbNetworkError = std::function<void(QNetworkReply::NetworkError)>;

// The meta-type id of callable type T, registered on first use under its
// declared name ("std::function<void (QByteArray)>" and so on); the registry
// reports the name in Qt's normalised form.
template <class T>
struct CallableName;
#define HESTQ_CALLABLE_NAME(Type, Text) \
  template <>                           \
  struct CallableName<Type> {           \
    static constexpr const char *name = Text; \
  };
HESTQ_CALLABLE_NAME(CbVoid, "std::function<void (void)>")
HESTQ_CALLABLE_NAME(CbBytes, "std::function<void (QByteArray)>")
HESTQ_CALLABLE_NAME(CbString, "std::function<void (QString)>")
HESTQ_CALLABLE_NAME(CbVariantMap, "std::function<void (QVariantMap)>")
HESTQ_CALLABLE_NAME(CbJsonObject, "std::function<void (QJsonObject)>")
HESTQ_CALLABLE_NAME(CbReply, "std::function<void (QNetworkReply*)>")
HESTQ_CALLABLE_NAME(CbProgress, "std::function<void (qint64, qint64)>")
HESTQ_CALLABLE_NAME(CbAuthenticator, "std::function<void (QAuthenticator*)>")
HESTQ_CALLABLE_NAME(CbPreSharedKey, "std::function<void (QSslPreSharedKeyAuthenticator*)>")
HESTQ_CALLABLE_NAME(CbHeadList, "std::function<void (QList<QNetworkReply::RawHeaderPair>)>")
HESTQ_CALLABLE_NAME(CbSslErrors, "std::function<void (QList<QSslError>)>")
HESTQ_CALLABLE_NAME(CbHeadMap, "std::function<void (QMap<QString, QString>)>")
HESTQ_CALLABLE_NAME(CbUrl, "std::function<void (QUrl)>")
HESTQ_CALLABLE_NAME(CbNetworkError, "std::function<void (QNetworkReply::NetworkError)>")
#undef HESTQ_CALLABLE_NAME

template <class T>
int callableTypeId() {
  static const int id = qRegisterMetaType<T>(CallableName<T>::name);
  return id;
}
// A variant holding the callable (its type name is the callback key).
template <class T>
QVariant callableVariant(const T &fn) {
  return QVariant(callableTypeId<T>(), &fn);
}
// Registers the fourteen callable types and the signal argument types.
void registerHestqMetaTypes();

struct DownloadOptions {
  bool enabled = false;
  QString filePath;
  bool resume = true;
  bool rangeSupported = false;
  qint64 presentSize = 0;
  qint64 totalSize = 0;
  // The most the file may hold (a size told by the server bounds it further;
  // a larger one told is refused).
  qint64 maxSize = kMaxDownloadBytes;
};

struct RequestBody {
  int type = None;
  QVariant value = QVariant(QByteArray());
};

using CallbackEntry = QPair<QString, QVariant>;
using CallbackMap = QMap<int, QList<CallbackEntry>>;

// "HEAD", "GET", "PUT", "POST" for 1 to 4; empty for anything else.
QString operationName(int operation);

class HttpRequest {
 public:
  HttpRequest(QNetworkAccessManager::Operation operation, HttpClient *client);
  HttpRequest(const HttpRequest &) = default;
  HttpRequest &operator=(const HttpRequest &) = default;
  virtual ~HttpRequest();

  // ---- addressing ----
  HttpRequest &queryParam(const QString &name, const QVariant &value);
  HttpRequest &attribute(QNetworkRequest::Attribute attribute, const QVariant &value);
  HttpRequest &url(const QString &url);
  HttpRequest &header(const QByteArray &name, const QByteArray &value);

  // ---- delivery and download ----
  HttpRequest &timeout(int milliseconds);
  HttpRequest &timeoutSeconds(int seconds) { return timeout(seconds * 1000); }
  HttpRequest &block(bool on);
  HttpRequest &retry(int count);
  HttpRequest &markRetry(bool on);
  HttpRequest &repeat(int count);
  HttpRequest &download(const QString &filePath);
  HttpRequest &bodyFormData(const QVariantMap &fields);
  HttpRequest &logLevelSet(int level);
  HttpRequest &credentials(const QString &user, const QString &password);
  // The most an answer held in memory may bring (downloads: the most their
  // file may hold); 0 or less: the default bound.
  HttpRequest &maxAnswerSize(qint64 bytes);
  // The most the server may stay silent; 0 or less: no such limit.
  HttpRequest &idleTimeout(int milliseconds);

  // ---- callbacks ----
  HttpRequest &onResponse(int kind, const QVariant &callable);
  HttpRequest &onResponse(int kind, const QObject *receiver, const char *method);
  HttpRequest &onFinished(const CbBytes &fn) { return onResponse(Finished, callableVariant(fn)); }
  HttpRequest &onSuccess(const CbBytes &fn) { return onFinished(fn); }
  HttpRequest &onError(const CbBytes &fn) { return onResponse(Error, callableVariant(fn)); }
  HttpRequest &onFailed(const CbBytes &fn) { return onError(fn); }
  HttpRequest &onError(const QObject *receiver, const char *method) { return onResponse(Error, receiver, method); }
  HttpRequest &onFailed(const QObject *receiver, const char *method) { return onError(receiver, method); }
  HttpRequest &onTimeout(const CbVoid &fn) { return onResponse(Timeout, callableVariant(fn)); }
  HttpRequest &onReadyRead(const QObject *receiver, const char *method) {
    return onResponse(ReadyRead, receiver, method);
  }
  HttpRequest &onHead(const QObject *receiver, const char *method) { return onResponse(Head, receiver, method); }
  HttpRequest &onDownloadFileFinished(const CbString &fn) {
    return onResponse(DownloadFileFinished, callableVariant(fn));
  }
  HttpRequest &onDownloadFileError(const CbString &fn) { return onResponse(DownloadFileError, callableVariant(fn)); }
  HttpRequest &onDownloadFileProgress(const CbProgress &fn) {
    return onResponse(DownloadFileProgress, callableVariant(fn));
  }
  void addCallback(int kind, const QString &key, const QVariant &value);

  // ---- execution (http_client.cpp) ----
  // A download goes through an HttpDownloader; anything else is sent at once.
  // Null when nothing could be sent.
  HttpResponse *exec();
  // Sends a copy; an existing response is bound to the new reply instead of
  // a new one being made.
  HttpResponse *send(HttpResponse *existing = nullptr);

  // The request log text (http_log.cpp).
  QString requestLogText() const;

  // ---- fields ----
  // (block and download are named isBlock and downloadOptions: the builder
  // calls of those names take the plain names.)
  int operation;
  HttpClient *client;
  QNetworkReply *reply = nullptr;
  QNetworkRequest networkRequest;
  RequestBody body;
  int timeoutMs = -1;
  bool isBlock = false;
  int retryCount = 0;
  bool isRetry = false;
  int repeatCount = 1;
  QAuthenticator authenticator;
  int maxAuthenticationAttempts = 1;
  qint64 readBufferSize = -1;
  QList<QSslError> ignoredSslErrors;
  DownloadOptions downloadOptions;
  CallbackMap callbacks;
  int logLevel = 3;
  // An answer not written to a file that brings more is aborted (an error).
  qint64 maxAnswerBytes = kMaxAnswerBytes;
  // Silence of the server that ends the request as timed out.
  int idleTimeoutMs = kIdleTimeoutMs;
};

}  // namespace Hestq
