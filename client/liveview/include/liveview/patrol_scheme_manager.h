#pragma once
// PatrolSchemeManager: the live view's patrol schemes.
//
// Named lists of devices and NVR channels that the video grid shows in turn,
// each with the split layout and the interval to use, and the id of the one
// enabled scheme. The store reads the JSON document "PatrolScheme" of the
// local database once, when it is built, and writes the whole document back
// after every change (add, remove, update, enable). The scheme "0" is the
// built-in default scheme, which its users take to mean "every device of the
// device tree".
//
// A damaged document (not a JSON object, no scheme "0", an element of "data"
// that is no object or has no id, a device entry that is no object or names
// no device, an enabled id missing, empty or naming no scheme) is repaired
// when it is read: the damaged elements are left out, the default scheme is
// put first and enabled when the stored id names nothing, so "patrol all
// devices" can always be chosen again, and the store says once that it was
// damaged (takeDamageNotice). The first save writes the repaired document.
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class DeviceRegistry;
struct ORV_DEV_INFO;

struct PatrolDevice {
  QString id;            // device ID text; a device and its channels share it
  bool isCloud = false;  // chooses how the entry is found again
  int channel = 0;       // 0 the device itself, 1 and up a channel
};

struct PatrolScheme {
  QString name;
  QString id;            // "0" the default scheme, else a braced UUID text
  int splitScreen = 0;   // 0 keeps the grid's layout
  int intervalTime = 0;  // seconds between two steps
  QList<PatrolDevice> devices;
};

class PatrolSchemeManager : public QObject {
  Q_OBJECT
 public:
  // The registry the device look-ups use; null: the client core's registry.
  using RegistrySource = std::function<DeviceRegistry*()>;

  static PatrolSchemeManager* getInstance();

  // A store of its own, loaded at once (tests; the process uses getInstance).
  explicit PatrolSchemeManager(RegistrySource registry = {}, QObject* parent = nullptr);

  QList<PatrolScheme> getSchemes() const { return m_schemes; }
  PatrolScheme getScheme(const QString& schemeId) const;
  // Every change is written at once; one the database refuses is taken back
  // in memory (what is in effect is what a restart reads) and the result
  // says so: addScheme then returns a blank scheme (empty id), the others
  // the database's result (0 stored).
  PatrolScheme addScheme();
  long removeScheme(const QString& schemeId);
  long updateScheme(const PatrolScheme& scheme);
  // The result of the latest save of the schemes (0: stored), for a caller
  // whose change another dialog made.
  long lastSaveResult() const { return m_lastSave; }
  long setEnabledScheme(const QString& schemeId);
  QString getEnabledSchemeId() const { return m_enabledSchemeId; }
  bool isDefaultSchemeEnabled() const { return m_enabledSchemeId == QLatin1String("0"); }
  QString getEnabledSchemeName() const;
  int getEnabledSchemeInterval() const;
  int getEnabledSchemeSplitScreen() const;
  QVector<ORV_DEV_INFO*> getEnabledSchemeDevices() const;
  bool containsDevice(const ORV_DEV_INFO* device, const QString& schemeId) const;
  bool isSchemeNameExists(const QString& name, const QString& excludeSchemeId) const;
  long saveSchemes();
  // The registry the device look-ups use (null when there is none).
  DeviceRegistry* deviceRegistry() const { return registry(); }

  // The document text the store writes (exposed for tests).
  QByteArray documentText() const;
  // The default scheme as a fresh store holds it.
  static PatrolScheme defaultScheme();
  // True once after a load that repaired a damaged document (then false),
  // so that the user is told once; damageText is what to tell.
  bool takeDamageNotice();
  static QString damageText();

 signals:
  void updateEnableScheme(QString schemeID);

 private:
  void load();
  const PatrolScheme* enabledScheme() const;
  DeviceRegistry* registry() const;

  RegistrySource m_registry;
  QString m_enabledSchemeId;
  QList<PatrolScheme> m_schemes;
  long m_lastSave = 0;
  bool m_damaged = false;  // the last load repaired the document, not yet told
};
