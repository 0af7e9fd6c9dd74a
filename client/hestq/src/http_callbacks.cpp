// Connection of the callbacks stored in a request to a response's signals.
//
// Each kind has a fixed list of signal forms, tried in order for every entry
// of that kind. A callable entry connects to the form whose callable type
// name equals its key (direct connection, the response as context); a
// receiver entry (key "1slot(...)", "2signal(...)", "0method(...)")
// connects by text to every form whose arguments its method accepts. Empty
// callables are skipped: they are never invoked.
#include <QDebug>
#include <QMetaMethod>
#include <QVector>

#include <functional>

#include "hestq/http_response.h"
#include "hestq/http_log.h"

namespace Hestq {

namespace {

// One signal in two shapes: its meta method, for connections by text, and a closure that connects
// a stored callable. makeForm fills both from the same member pointer, so they cannot name
// different overloads.
struct Form {
  QMetaMethod signal;
  // 1 connected, 0 not connected.
  std::function<int(HttpResponse *, const QString &, const QVariant &)> connectCallable;
};

// The closure has three results. -1 says the key is not the type name of Fn, and only then does
// connectCallbacks try the entry as a receiver; 0 says the key fits but the value holds another
// type, is empty or could not be connected; 1 says connected.
template <class Fn, class... Args>
Form makeForm(void (HttpResponse::*sig)(Args...)) {
  Form f;
  f.signal = QMetaMethod::fromSignal(sig);
  f.connectCallable = [sig](HttpResponse *r, const QString &key, const QVariant &value) -> int {
    const int id = callableTypeId<Fn>();
    if (key != QString::fromLatin1(QMetaType::typeName(id))) return -1;
    // The type id must be compared before the cast below, because constData() is an untyped
    // pointer.
    if (value.userType() != id) return 0;
    const Fn fn = *static_cast<const Fn *>(value.constData());
    if (!fn) return 0;
    // The lambda keeps its own copy of the function, so the connection does not depend on the
    // request's entry staying alive.
    return QObject::connect(r, sig, r, [fn](Args... a) { fn(a...); }, Qt::DirectConnection) ? 1 : 0;
  };
  return f;
}

// Looks at the low two bits of the first byte, where the text made by Qt's SIGNAL and SLOT macros
// has its code digit: '1' is 0x31 and gives 1, '2' is 0x32 and gives 2, while '3' is 0x33, gives 3
// and is refused.
bool isCodeDigit(const QString &key) {
  const QByteArray bytes = key.toLocal8Bit();
  if (bytes.isEmpty()) return false;
  return (static_cast<unsigned char>(bytes.at(0)) & 0x3) != 0x3;
}

bool connectReceiver(HttpResponse *r, const QMetaMethod &signal, const QString &key, const QVariant &value) {
  QByteArray signalText = "2" + signal.methodSignature();
  // Argument types are compared as text below, so both sides need one spelling: a slot declared
  // with qint64 would not match a signature written with qlonglong.
  signalText.replace("qlonglong", "qint64");
  QObject *receiver = value.value<QObject *>();
  const QByteArray methodText = QMetaObject::normalizedSignature(key.toLocal8Bit().constData());
  if (methodText.size() < 2) return false;
  // Both texts are passed without their code digit. A method may take fewer arguments than the
  // signal, so a slot without arguments fits each form of its kind: under Finished it is connected
  // to all six.
  if (!QMetaObject::checkConnectArgs(signalText.constData() + 1, methodText.constData() + 1)) return false;
  if (!receiver) return false;
  return bool(QObject::connect(r, signalText.constData(), receiver, methodText.constData()));
}

// The table is built on the first call and shared by later ones; its index is the callback kind.
const QVector<QVector<Form>> &kindForms() {
  using R = HttpResponse;
  static const QVector<QVector<Form>> forms = [] {
    // The size must cover the highest kind used as an index below, so a new kind needs a larger
    // number here as well as its own row.
    QVector<QVector<Form>> k(21);
    // The casts pick one overload of finished; without them the member pointer would be ambiguous.
    k[Finished] = {makeForm<CbVoid>(static_cast<void (R::*)()>(&R::finished)),
                   makeForm<CbBytes>(static_cast<void (R::*)(QByteArray)>(&R::finished)),
                   makeForm<CbString>(static_cast<void (R::*)(QString)>(&R::finished)),
                   makeForm<CbVariantMap>(static_cast<void (R::*)(QVariantMap)>(&R::finished)),
                   makeForm<CbJsonObject>(static_cast<void (R::*)(QJsonObject)>(&R::finished)),
                   makeForm<CbReply>(static_cast<void (R::*)(QNetworkReply *)>(&R::finished))};
    k[Error] = {makeForm<CbVoid>(static_cast<void (R::*)()>(&R::error)),
                makeForm<CbBytes>(static_cast<void (R::*)(QByteArray)>(&R::error)),
                makeForm<CbString>(static_cast<void (R::*)(QString)>(&R::error)),
                makeForm<CbReply>(static_cast<void (R::*)(QNetworkReply *)>(&R::error)),
                makeForm<CbNetworkError>(static_cast<void (R::*)(QNetworkReply::NetworkError)>(&R::error))};
    k[DownloadProgress] = {makeForm<CbProgress>(&R::downloadProgress)};
    k[UploadProgress] = {makeForm<CbProgress>(&R::uploadProgress)};
    k[Timeout] = {makeForm<CbReply>(static_cast<void (R::*)(QNetworkReply *)>(&R::timeout)),
                  makeForm<CbVoid>(static_cast<void (R::*)()>(&R::timeout))};
    k[ReadyRead] = {makeForm<CbReply>(&R::readyRead)};
    k[DownloadFileFinished] = {makeForm<CbVoid>(static_cast<void (R::*)()>(&R::downloadFileFinished)),
                               makeForm<CbString>(static_cast<void (R::*)(QString)>(&R::downloadFileFinished))};
    k[DownloadFileError] = {makeForm<CbVoid>(static_cast<void (R::*)()>(&R::downloadFileError)),
                            makeForm<CbString>(static_cast<void (R::*)(QString)>(&R::downloadFileError))};
    k[Encrypted] = {makeForm<CbVoid>(&R::encrypted)};
    k[MetaDataChanged] = {makeForm<CbVoid>(&R::metaDataChanged)};
    k[PreSharedKeyAuthenticationRequired] = {makeForm<CbPreSharedKey>(&R::preSharedKeyAuthenticationRequired)};
    k[RedirectAllowed] = {makeForm<CbVoid>(&R::redirectAllowed)};
    k[Redirected] = {makeForm<CbUrl>(&R::redirected)};
    k[SslErrors] = {makeForm<CbSslErrors>(&R::sslErrors)};
    k[Retried] = {makeForm<CbVoid>(&R::retried)};
    k[Repeated] = {makeForm<CbVoid>(&R::repeated)};
    k[AuthenticationRequired] = {makeForm<CbAuthenticator>(&R::authenticationRequired)};
    k[AuthenticationRequireFailed] = {
        makeForm<CbVoid>(static_cast<void (R::*)()>(&R::authenticationRequireFailed)),
        makeForm<CbReply>(static_cast<void (R::*)(QNetworkReply *)>(&R::authenticationRequireFailed))};
    k[Head] = {makeForm<CbHeadList>(static_cast<void (R::*)(QList<QNetworkReply::RawHeaderPair>)>(&R::head)),
               makeForm<CbHeadMap>(static_cast<void (R::*)(QMap<QString, QString>)>(&R::head))};
    k[DownloadFileProgress] = {makeForm<CbProgress>(&R::downloadFileProgress)};
    k[DownloadFileNameChanged] = {makeForm<CbString>(&R::downloadFileNameChanged)};
    return k;
  }();
  return forms;
}

}  // namespace

void HttpResponse::connectCallbacks(const HttpRequest &request) {
  const auto &forms = kindForms();
  for (auto it = request.callbacks.begin(); it != request.callbacks.end(); ++it) {
    const int kind = it.key();
    // Entries of an unknown kind are still walked, so that each is named in the log: with two
    // entries and a log level of 3, three warnings appear.
    const bool known = kind >= 0 && kind < forms.size();
    if (!known && request.logLevel >= 3) qCWarning(lcHttp).noquote() << QStringLiteral("%1 unsupported").arg(kind);
    for (const CallbackEntry &entry : it.value()) {
      bool connected = false;
      if (known) {
        // The loop does not stop at the first match. For the key "1onDone(QString)" under
        // Finished, each callable attempt gives -1 and connectReceiver then accepts just the
        // QString form.
        for (const Form &form : forms[kind]) {
          const int c = form.connectCallable(this, entry.first, entry.second);
          if (c == 1)
            connected = true;
          else if (c < 0 && isCodeDigit(entry.first) && connectReceiver(this, form.signal, entry.first, entry.second))
            connected = true;
        }
      }
      if (!connected && request.logLevel >= 3) {
        // The code digit is dropped so that the log shows the method as it was written in the SLOT
        // or SIGNAL macro.
        const QString keyText = isCodeDigit(entry.first) ? entry.first.mid(1) : entry.first;
        qCWarning(lcHttp).noquote() << QStringLiteral("%1 method[%2] is invalid").arg(kind).arg(keyText);
      }
    }
  }
}

}  // namespace Hestq
