// The cloud request convention and the account session: token grants, the
// token answer, the login sequence, user information, logout, and the two
// requests of the QR-code login.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMutexLocker>

#include <cstring>
#include <string>

#include "core/json_number.h"
#include "core/system_config_doc.h"
#include "core/ttimer.h"
#include "cloud_request.h"
#include "function/kalmora_client_function.h"
#include "function/push_json.h"
#include "orvalink/orvalink_cloud.h"
#include "ostradb/cms_db.h"

namespace {

// The shortest refresh period a token answer may set, in seconds.
constexpr int kMinRefreshPeriod = 60;

using cloudreq::encoded;
using cloudreq::hasAnswer;
using cloudreq::request;

}  // namespace

bool judgeCloudAnswer(const char* answer, int* code, QString* msg, QJsonObject* root) {
  if (!answer) return false;
  // Read strictly, as push bodies are: Qt's parser leaks on a repeated key.
  QJsonObject o;
  if (!parsePushJson(QByteArray(answer), &o, nullptr)) return false;
  if (!o.contains(QLatin1String("code")) || !o.contains(QLatin1String("msg"))) return false;
  *code = o.value(QLatin1String("code")).toInt(0);
  *msg = o.value(QLatin1String("msg")).toString();
  if (root) *root = o;
  return true;
}

// ---------------------------------------------------------------------------
// Token

int KalmoraClientFunction::requestToken(int loginMethod, const QString& user, const QString& password, QString& msg) {
  m_loginMethod = loginMethod;
  QString body;
  switch (loginMethod) {
    case LoginPassword: {
      char buffer[1024];
      std::memset(buffer, 0, sizeof buffer);
      OL_EncodePassword(password.toUtf8().constData(), buffer);
      buffer[sizeof buffer - 1] = 0;
      body = QStringLiteral("grant_type=kalmora_password&username=%1&password=%2")
                 .arg(encoded(user), encoded(QString::fromUtf8(buffer)));
      break;
    }
    case LoginQRCode:
      body = QStringLiteral("grant_type=kalmora_encrypt&encrypt=%1").arg(encoded(password));
      break;
    case LoginRefreshToken:
      body = QStringLiteral("grant_type=kalmora_refresh_token&refresh_token=%1").arg(encoded(password));
      break;
    default:
      break;
  }
  QByteArray answer;
  const int r = request(OL_HTTP_POST, OL_MODE_ACCOUNT, "/kalmora-member-auth/oauth/token", body.toUtf8(), &answer);
  if (!hasAnswer(answer)) return r;
  return parseTokenResponse(answer.constData(), msg);
}

int KalmoraClientFunction::parseTokenResponse(const char* answer, QString& msg) {
  return takeTokenAnswer(answer, msg, false);
}

bool KalmoraClientFunction::adoptSdkSession(const QString& answerDomain, const QString& answerDomainBackup,
                                            const QString& bizIp, const QString& bizIpBackup, QString* access,
                                            QString* refresh) {
  // The text may grow between the two calls (a renewal meanwhile): asked again.
  QByteArray text;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int length = OL_GetCloudSession(nullptr, 0);
    if (length < 0) return false;
    text = QByteArray(length + 1, '\0');
    const int got = OL_GetCloudSession(text.data(), text.size());
    if (got < 0) return false;
    if (got < text.size()) {
      text.truncate(got);
      break;
    }
    text.clear();
  }
  QJsonParseError error{};
  const QJsonObject held = QJsonDocument::fromJson(text, &error).object();
  text.fill('\0');
  if (error.error != QJsonParseError::NoError || held.isEmpty()) return false;
  *access = held.value(QLatin1String("access_token")).toString();
  *refresh = held.value(QLatin1String("refresh_token")).toString();
  if (access->isEmpty()) return false;
  const QString domain = held.value(QLatin1String("bizDomain")).toString();
  const QString domainBackup = held.value(QLatin1String("bizDomainBackup")).toString();
  QMutexLocker lock(&m_sessionMutex);
  m_strAccessToken = LogSecret(*access);
  m_strRefreshToken = LogSecret(*refresh);
  // An address goes with its domain: one the SDK did not take leaves the
  // address of the domain it kept.
  if (domain == answerDomain) m_strBizIp = bizIp;
  if (domainBackup == answerDomainBackup) m_strBizIpBackup = bizIpBackup;
  m_strBizDomain = domain;
  m_strBizDomainBackup = domainBackup;
  return true;
}

int KalmoraClientFunction::takeTokenAnswer(const char* answer, QString& msg, bool renewedBySdk) {
  int result = -200;
  int code = 0;
  QJsonObject root;
  if (!judgeCloudAnswer(answer, &code, &msg, &root)) return result;
  if (code != 200) return code;

  const QJsonValue expiresValue = root.value(QLatin1String("expires_in"));
  // A lifetime that is no count of seconds a 64-bit value holds counts as none given.
  qint64 expiresIn = 0;
  const bool haveExpiry = json::readInteger(expiresValue, &expiresIn) && expiresIn >= 1;

  // One session, held alike here and in the SDK: the core holds what the
  // SDK holds, read from it once it took the session. A sign-in's session
  // the SDK refuses (a business domain that is not https, a token it cannot
  // hold) leaves the core as it was, so "signed in" and the SDK never differ.
  // A renewal the SDK made itself is the SDK's already (it kept its business
  // domains where the answer named one it refuses): it is not handed back,
  // which would also put an older answer's tokens in place of a later
  // renewal's.
  const QString userId = root.value(QLatin1String("user_id")).toString();
  QString domain, domainBackup, bizIp, bizIpBackup, instanceId, iotToken;
  {
    QMutexLocker lock(&m_sessionMutex);
    // Spaces around a domain are no part of it.
    domain = root.contains(QLatin1String("bizDomain")) ? root.value(QLatin1String("bizDomain")).toString().trimmed()
                                                         : m_strBizDomain;
    domainBackup = root.contains(QLatin1String("bizDomainBackup"))
                       ? root.value(QLatin1String("bizDomainBackup")).toString().trimmed()
                       : m_strBizDomainBackup;
    bizIp = root.contains(QLatin1String("bizIp")) ? root.value(QLatin1String("bizIp")).toString() : m_strBizIp;
    bizIpBackup = root.contains(QLatin1String("bizIpBackup")) ? root.value(QLatin1String("bizIpBackup")).toString()
                                                                : m_strBizIpBackup;
    instanceId = m_strIotInstanceId;
    iotToken = m_strIotToken.reveal();
  }

  if (!renewedBySdk) {
    const QString access = root.value(QLatin1String("access_token")).toString();
    const QString refresh = root.value(QLatin1String("refresh_token")).toString();
    // Without a lifetime the token is taken to live one refresh period (and a
    // minute), so the SDK does not renew it at once.
    const qint64 lifetime = haveExpiry ? expiresIn : static_cast<qint64>(m_refreshPeriod.load()) + 60;
    // Clamped before the addition: a lifetime near the 64-bit limit must not overflow it.
    const qint64 expiresAt64 = QDateTime::currentSecsSinceEpoch() + qMin<qint64>(lifetime, 0x7FFFFFFF);
    const int expiresAt = static_cast<int>(qMin<qint64>(expiresAt64, 0x7FFFFFFF));
    // Each text whole, with its length: the layer refuses a domain that is
    // empty or holds a NUL, which a C string would cut to another address.
    const QByteArray a = access.toUtf8(), r = refresh.toUtf8(), d = domain.toUtf8(), db = domainBackup.toUtf8();
    const auto whole = [](const QByteArray& t) { return OL_TEXT{t.constData(), static_cast<int>(t.size())}; };
    const OL_TEXT ta = whole(a), tr = whole(r), td = whole(d), tdb = whole(db);
    result = OL_SetCloudSessionTexts(&ta, &tr, &td, &tdb, expiresAt);
    if (result != 0) {
      qWarning("cloud session: the SDK refused the session of a token answer (%d); it is not taken", result);
      // A token it cannot take (none, or too long): an answer the client
      // cannot use, told as such.
      return result == OL_HTTP_ERR_ARG ? -200 : result;
    }
  }
  QString access, refresh;
  if (!adoptSdkSession(domain, domainBackup, bizIp, bizIpBackup, &access, &refresh)) {
    qWarning("cloud session: the SDK holds no session; a token answer is not taken");
    return -1;
  }
  result = 0;
  {
    QMutexLocker lock(&m_sessionMutex);
    m_strUserId = userId;
  }
  OL_SetIotToken(instanceId.toUtf8().constData(), iotToken.toUtf8().constData());

  if (haveExpiry) {
    const int candidate = static_cast<int>(qBound<qint64>(kMinRefreshPeriod, expiresIn - 60, 1800));
    int current = m_refreshPeriod.load();
    while (candidate < current && !m_refreshPeriod.compare_exchange_weak(current, candidate)) {
    }
  }

  // Kept for the next automatic sign-in; a refused store is made again later.
  if (m_loginMethod.load() == LoginRefreshToken) keepScanTokens(access, refresh);
  return result;
}

// ---------------------------------------------------------------------------
// Login, user information, logout

int KalmoraClientFunction::login(int loginMethod, const QString& user, const QString& password, QString& msg) {
  // A sign-out still queued goes out first, while no session stands.
  sendPendingSignOuts();
  if (hasCloudSession()) {
    msg.clear();
    logout(msg);
  }
  msg.clear();
  int result = requestToken(loginMethod, user, password, msg);
  if (result != 0) return result;
  // A sign-in that fails after its token was taken ends that session here
  // and at the server (the sign-out goes before the next sign-in): a failed
  // sign-in leaves no session behind that links or renewals would use.
  auto failed = [this](int code) {
    signOut();
    return code;
  };
  msg.clear();
  result = getUserInfo(user, msg);
  if (result != 0) return failed(result);
  msg.clear();
  getDevGroupList(msg);
  bool partial = false;
  result = getCloudDevList(msg, &partial);
  // A partial list is shown (and noted as such); the session stands.
  if (result != 0 && !partial) return failed(result);
  msg.clear();
  if (m_pRefreshTimer) m_pRefreshTimer->start(m_refreshPeriod.load() * 1000);
  if (m_pLowPowerTimer) m_pLowPowerTimer->start(3000);
  return 0;
}

int KalmoraClientFunction::getUserInfo(const QString& user, QString& msg) {
  QByteArray answer;
  const int r = request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/kalmora-client/user/info", "refreshServer=1", &answer);
  if (!hasAnswer(answer)) return r;
  int code = 0;
  QJsonObject root;
  if (!judgeCloudAnswer(answer.constData(), &code, &msg, &root)) return -200;
  if (code != 200) return code;
  const QJsonObject data = root.value(QLatin1String("data")).toObject();
  if (user.isEmpty()) {
    QString access, refresh;
    {
      QMutexLocker lock(&m_sessionMutex);
      access = m_strAccessToken.reveal();
      refresh = m_strRefreshToken.reveal();
    }
    emit signalScanCodeLoginedUserName(data.value(QLatin1String("userName")).toString(), access, refresh);
  }
  const int result = OL_SetUserInfo(QJsonDocument(data).toJson(QJsonDocument::Compact).constData());
  const QJsonObject engineer = data.value(QLatin1String("engineer")).toObject();
  int status = engineer.value(QLatin1String("identity")).toInt(0);
  if (status == 1) status = engineer.value(QLatin1String("engineerStatus")).toInt(0);
  cloudEngineerStatus = status;
  return result;
}

int KalmoraClientFunction::takeRenewedToken(const char* answer, uint64_t generation) {
  if (generation != m_sessionGeneration.load() || !hasCloudSession()) {
    qInfo("cloud session: a token answer of an ended session dropped");
    return -1;
  }
  QString scratch;
  return takeTokenAnswer(answer ? answer : "", scratch, true);
}

QByteArray KalmoraClientFunction::endSessionLocally() {
  QJsonObject body;
  const int method = m_loginMethod.load();
  if (method != LoginQRCode && method != LoginRefreshToken) body.insert(QStringLiteral("refreshToken"), refreshToken());
  {
    QMutexLocker lock(&m_sessionMutex);
    // From here on, answers of the session that ends are not taken (the
    // worker posts them under this lock: what it posted is queued already).
    ++m_sessionGeneration;
    m_strAccessToken.clear();
    m_strRefreshToken.clear();
    m_strBizDomain.clear();
    m_strBizDomainBackup.clear();
    m_strBizIp.clear();
    m_strBizIpBackup.clear();
  }
  {
    // Tokens of the session that ends are not stored after it.
    QMutexLocker lock(&m_scanSaveMutex);
    m_scanAccessUnsaved.clear();
    m_scanRefreshUnsaved.clear();
    m_scanSave.settle(false);
  }
  m_bRefreshCloud = false;
  // The next session starts with a cloud that answered its sign-in.
  m_cloudReachable = true;
  if (m_pRefreshTimer) m_pRefreshTimer->stop();
  if (m_pLowPowerTimer) m_pLowPowerTimer->stop();
  closePushLink();
  return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

int KalmoraClientFunction::sendLogout(const QByteArray& body, QString& msg) {
  QByteArray answer;
  int result = request(OL_HTTP_POST, OL_MODE_ACCOUNT, "/kalmora-member-auth/logout", body, &answer);
  if (hasAnswer(answer)) {
    int code = 0;
    if (!judgeCloudAnswer(answer.constData(), &code, &msg))
      result = -200;
    else
      result = code == 200 ? 0 : code;
  }
  return result;
}

int KalmoraClientFunction::logout(QString& msg) {
  // The cloud ended a session it refused: it is not told again, with the
  // refused tokens.
  const bool refused = sessionRefused(m_sessionGeneration.load());
  const QByteArray body = endSessionLocally();
  if (refused) return OL_HTTP_ERR_NO_HOST;
  QMutexLocker send(&m_signOutSendMutex);
  return sendLogout(body, msg);
}

void KalmoraClientFunction::signOut() {
  // The SDK holds the session's tokens and renews them: it lets go first.
  OL_CloudLogout();
  const bool refused = sessionRefused(m_sessionGeneration.load());
  const QByteArray body = endSessionLocally();
  // The cloud ended a session it refused: no sign-out goes out with its tokens.
  if (refused) {
    qInfo("cloud session: a session the cloud refused ended here; no sign-out is sent");
    return;
  }
  {
    QMutexLocker lock(&m_requestMutex);
    // A sign-in sends the queued ones first, so the queue stays short; a
    // bound all the same (the oldest goes: its tokens expire on their own).
    if (m_signOutQueue.size() >= kMaxQueuedSignOuts) m_signOutQueue.removeFirst();
    m_signOutQueue.append(body);
  }
}

void KalmoraClientFunction::sendPendingSignOuts() {
  // Held across the take and the send: a sign-in waits (flushPendingSignOuts)
  // so that no sign-out goes out once the next session stands.
  QMutexLocker send(&m_signOutSendMutex);
  for (;;) {
    QByteArray body;
    {
      QMutexLocker lock(&m_requestMutex);
      if (m_signOutQueue.isEmpty()) return;
      body = m_signOutQueue.takeFirst();
    }
    if (hasCloudSession()) {
      // The request would carry the new session's token and end that one.
      qInfo("cloud session: a sign-out of an ended session dropped (a new session stands)");
      continue;
    }
    QString msg;
    const int result = sendLogout(body, msg);
    if (result != 0) qInfo("cloud session: the server did not confirm the sign-out (%d) %s", result, qPrintable(msg));
    if (!m_bExit) emit signalSignOutAnswered(result, msg);
  }
}

// ---------------------------------------------------------------------------
// QR-code login

void KalmoraClientFunction::getLoginQRCode() {
  QString msg, fixedCode, token;
  QByteArray answer;
  int code = request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/kalmora-client/scan/login/qr_code", "", &answer);
  if (hasAnswer(answer)) {
    QJsonObject root;
    int c = 0;
    code = -200;
    if (judgeCloudAnswer(answer.constData(), &c, &msg, &root)) {
      code = c;
      if (code == 200) {
        const QJsonObject data = root.value(QLatin1String("data")).toObject();
        fixedCode = data.value(QLatin1String("fixedCode")).toString();
        token = data.value(QLatin1String("token")).toString();
        code = 0;
      }
    }
  }
  emit signalGetLoginQRCodeResult(code, msg, fixedCode, token);
}

void KalmoraClientFunction::checkScanQRCode(const QString& token) {
  QString msg, encrypt;
  int status = ScanStatusNoAnswer;
  QByteArray answer;
  int code = request(OL_HTTP_GET, OL_MODE_ACCOUNT, "/kalmora-client/scan/login/authorization/status",
                     (QStringLiteral("token=") + encoded(token)).toUtf8(), &answer);
  if (hasAnswer(answer)) {
    QJsonObject root;
    int c = 0;
    code = -200;
    if (judgeCloudAnswer(answer.constData(), &c, &msg, &root)) {
      code = c;
      if (code == 200) {
        const QJsonObject data = root.value(QLatin1String("data")).toObject();
        status = data.value(QLatin1String("status")).toInt(0);
        encrypt = data.value(QLatin1String("encrypt")).toString();
        code = 0;
      }
    }
  }
  emit signalCheckScanQRCodeResult(code, msg, static_cast<ScanQRCodeStatus>(status), encrypt, token);
}
