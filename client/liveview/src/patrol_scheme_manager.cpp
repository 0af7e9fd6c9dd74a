#include "liveview/patrol_scheme_manager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "function/kalmora_client_function.h"
#include "ostradb/cms_db.h"

namespace {
const char kDocumentKey[] = "PatrolScheme";

PatrolDevice readDevice(const QJsonObject& o) {
  PatrolDevice d;
  d.id = o.value("id").toString();
  d.isCloud = o.value("isCloud").toBool(false);
  d.channel = o.value("channel").toInt(0);
  return d;
}

// A scheme object; entries that are not objects or name no device are left
// out (*damaged then set).
PatrolScheme readScheme(const QJsonObject& o, bool* damaged) {
  PatrolScheme s;
  s.name = o.value("SchemeName").toString();
  s.id = o.value("SchemeId").toString();
  s.splitScreen = o.value("SplitScreen").toInt(0);
  s.intervalTime = o.value("IntervalTime").toInt(0);
  for (const QJsonValue& v : o.value("devices").toArray()) {
    const PatrolDevice d = v.isObject() ? readDevice(v.toObject()) : PatrolDevice();
    if (d.id.isEmpty()) {
      *damaged = true;
      continue;
    }
    s.devices.append(d);
  }
  return s;
}
}  // namespace

PatrolSchemeManager* PatrolSchemeManager::getInstance() {
  static PatrolSchemeManager* instance = new PatrolSchemeManager();
  return instance;
}

PatrolSchemeManager::PatrolSchemeManager(RegistrySource registry, QObject* parent)
    : QObject(parent), m_registry(std::move(registry)) {
  load();
}

PatrolScheme PatrolSchemeManager::defaultScheme() {
  PatrolScheme s;
  s.name = tr("default");
  s.id = QStringLiteral("0");
  s.splitScreen = 0;
  s.intervalTime = 20;
  return s;
}

DeviceRegistry* PatrolSchemeManager::registry() const {
  if (m_registry) return m_registry();
  return g_clientFunction ? g_clientFunction->m_pDeviceRegistry : nullptr;
}

void PatrolSchemeManager::load() {
  m_enabledSchemeId.clear();
  m_schemes.clear();
  m_damaged = false;
  std::string text;
  const long rc = cms_db_loadJsonData(kDocumentKey, text);
  if (rc != 0 || text.empty()) {
    m_schemes.append(defaultScheme());
    m_enabledSchemeId = QStringLiteral("0");
    return;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
  if (doc.isObject()) {
    const QJsonObject root = doc.object();
    m_enabledSchemeId = root.value("EnableSchemeID").toString();
    for (const QJsonValue& v : root.value("data").toArray()) {
      // An element that is no scheme object, or a scheme without an id, is
      // no scheme: kept, it would be one nobody can tell from the others
      // (and an empty enabled id would name it).
      PatrolScheme s = v.isObject() ? readScheme(v.toObject(), &m_damaged) : PatrolScheme();
      if (s.id.isEmpty()) {
        m_damaged = true;
        continue;
      }
      if (s.id == QLatin1String("0")) s.name = tr("default");
      m_schemes.append(s);
    }
  } else {
    m_damaged = true;
  }
  // Repair: the default scheme always exists, and the enabled id names a scheme.
  bool haveDefault = false;
  bool enabledFound = false;
  for (const PatrolScheme& s : m_schemes) {
    if (s.id == QLatin1String("0")) haveDefault = true;
    if (s.id == m_enabledSchemeId) enabledFound = true;
  }
  if (!haveDefault) {
    m_schemes.prepend(defaultScheme());
    m_damaged = true;
  }
  if (!enabledFound) {
    m_enabledSchemeId = QStringLiteral("0");
    m_damaged = true;
  }
}

bool PatrolSchemeManager::takeDamageNotice() {
  const bool tell = m_damaged;
  m_damaged = false;
  return tell;
}

QString PatrolSchemeManager::damageText() {
  return tr("The stored patrol schemes were damaged: the damaged entries were left out, and the default scheme "
            "(all devices) is used where the enabled scheme was not known.");
}

PatrolScheme PatrolSchemeManager::getScheme(const QString& schemeId) const {
  for (const PatrolScheme& s : m_schemes) {
    if (s.id == schemeId) return s;
  }
  return PatrolScheme();
}

PatrolScheme PatrolSchemeManager::addScheme() {
  PatrolScheme s;
  s.id = QUuid::createUuid().toString();
  s.splitScreen = 9;
  s.intervalTime = 20;
  for (int n = 1;; ++n) {
    const QString candidate = tr("scheme-%1").arg(n);
    bool used = false;
    for (const PatrolScheme& other : m_schemes) {
      if (other.name == candidate) {
        used = true;
        break;
      }
    }
    if (!used) {
      s.name = candidate;
      break;
    }
  }
  m_schemes.append(s);
  // A scheme the database did not store is not kept: a restart would not
  // know it, and the user would edit a scheme that exists nowhere.
  if (saveSchemes() != 0) {
    m_schemes.removeLast();
    return PatrolScheme();
  }
  return s;
}

long PatrolSchemeManager::removeScheme(const QString& schemeId) {
  const QList<PatrolScheme> before = m_schemes;
  for (int i = 0; i < m_schemes.size(); ++i) {
    if (m_schemes[i].id == schemeId) {
      m_schemes.removeAt(i);
      break;
    }
  }
  const long rc = saveSchemes();
  if (rc != 0) m_schemes = before;  // the stored list still holds it
  return rc;
}

long PatrolSchemeManager::updateScheme(const PatrolScheme& scheme) {
  // A change the database did not store is taken back: what is in effect
  // is what a restart would read.
  const QList<PatrolScheme> before = m_schemes;
  for (PatrolScheme& s : m_schemes) {
    if (s.id == scheme.id) s = scheme;
  }
  const long rc = saveSchemes();
  if (rc != 0) {
    m_schemes = before;
    return rc;
  }
  if (scheme.id == m_enabledSchemeId) emit updateEnableScheme(m_enabledSchemeId);
  return 0;
}

long PatrolSchemeManager::setEnabledScheme(const QString& schemeId) {
  const QString before = m_enabledSchemeId;
  m_enabledSchemeId = schemeId;
  const long rc = saveSchemes();
  if (rc != 0) {
    // The stored choice still names the other scheme: it stays in effect.
    m_enabledSchemeId = before;
    return rc;
  }
  emit updateEnableScheme(m_enabledSchemeId);
  return 0;
}

const PatrolScheme* PatrolSchemeManager::enabledScheme() const {
  for (const PatrolScheme& s : m_schemes) {
    if (s.id == m_enabledSchemeId) return &s;
  }
  return nullptr;
}

QString PatrolSchemeManager::getEnabledSchemeName() const {
  const PatrolScheme* s = enabledScheme();
  return s ? s->name : QString();
}

int PatrolSchemeManager::getEnabledSchemeInterval() const {
  const PatrolScheme* s = enabledScheme();
  return s ? s->intervalTime : 20;
}

int PatrolSchemeManager::getEnabledSchemeSplitScreen() const {
  const PatrolScheme* s = enabledScheme();
  return s ? s->splitScreen : 9;
}

QVector<ORV_DEV_INFO*> PatrolSchemeManager::getEnabledSchemeDevices() const {
  QVector<ORV_DEV_INFO*> out;
  DeviceRegistry* reg = registry();
  if (reg == nullptr) return out;
  for (const PatrolScheme& s : m_schemes) {
    if (s.id != m_enabledSchemeId) continue;
    for (const PatrolDevice& d : s.devices) {
      ORV_DEV_INFO* dev = nullptr;
      if (d.isCloud) {
        QString key = d.id;
        if (d.channel > 0) key += QStringLiteral("-CH-") + QString::number(d.channel);
        reg->getDevInfo(key, &dev);
      } else {
        reg->getDevInfoByDevIdAndChannel(d.id.toUtf8().constData(), d.channel, &dev);
      }
      if (dev != nullptr) out.append(dev);
    }
  }
  return out;
}

bool PatrolSchemeManager::containsDevice(const ORV_DEV_INFO* device, const QString& schemeId) const {
  if (device == nullptr) return false;
  const QString devId = fieldText(device->devId);
  for (const PatrolScheme& s : m_schemes) {
    if (s.id != schemeId) continue;
    for (const PatrolDevice& d : s.devices) {
      if (d.id == devId && d.channel == device->channelNo) return true;
    }
  }
  return false;
}

bool PatrolSchemeManager::isSchemeNameExists(const QString& name, const QString& excludeSchemeId) const {
  for (const PatrolScheme& s : m_schemes) {
    if (s.id == excludeSchemeId) continue;
    if (s.name == name) return true;
  }
  return false;
}

QByteArray PatrolSchemeManager::documentText() const {
  QJsonArray data;
  for (const PatrolScheme& s : m_schemes) {
    QJsonArray devices;
    for (const PatrolDevice& d : s.devices) {
      QJsonObject e;
      e.insert("id", d.id);
      e.insert("isCloud", d.isCloud);
      e.insert("channel", d.channel);
      devices.append(e);
    }
    QJsonObject o;
    o.insert("SchemeName", s.name);
    o.insert("SchemeId", s.id);
    o.insert("SplitScreen", s.splitScreen);
    o.insert("IntervalTime", s.intervalTime);
    o.insert("devices", devices);
    data.append(o);
  }
  QJsonObject root;
  root.insert("Description", QStringLiteral("PatrolScheme"));
  root.insert("EnableSchemeID", m_enabledSchemeId);
  root.insert("data", data);
  return QJsonDocument(root).toJson();
}

long PatrolSchemeManager::saveSchemes() {
  m_lastSave = cms_db_saveJsonData(kDocumentKey, documentText().toStdString());
  return m_lastSave;
}
