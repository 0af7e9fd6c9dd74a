#pragma once
// The client's crash dumper.
//
// Its one instance (TSingleton<MiniDumper>::getInstance) installs the crash
// handlers of os/crash_dump.h when it is built: a fatal signal, std::terminate,
// a failed operator new or a pure virtual call writes one dump file into
// <dump root>/CrashDir/<yyyy-MM-dd>/ (<kind>-<yyyyMMdd>_<HHmmss>.dmp), sets the
// crash flag and ends the process with exit code 1. The dump root is the
// application folder (g_appDir, the data root) unless setDumpRoot changes it.
//
// The handlers write the dump themselves, in the failing thread (the signal
// path of os/crash_dump.h; nothing of Qt runs there). The failing process
// does nothing but write the dump: the crash callback,
// which hands the call-stack text to the usage analytics, runs on the next
// start, when reportPendingCrashes() finds the crash flag. Only the kinds that
// stand for a fault of the program ("Unhandled", "overflow") reach the
// callback, as only they carry the fault's context.
#include <QObject>
#include <QString>

template <typename T>
class TSingleton {
 public:
  // Built on the first call, destroyed with the other static objects.
  static T* getInstance() {
    static T instance(nullptr);
    return &instance;
  }

 protected:
  TSingleton() = default;
};

class MiniDumper : public QObject, public TSingleton<MiniDumper> {
  Q_OBJECT
 public:
  using CrashCallback = void (*)(const QString& callStack);

  explicit MiniDumper(QObject* parent);
  ~MiniDumper() override;

  // Replaces the callback; null turns the call-stack report off.
  void setCrashCallback(CrashCallback callback);
  CrashCallback crashCallback() const { return m_callback; }

  // Moves the crash folder to <root>/CrashDir; false when it cannot be used.
  bool setDumpRoot(const QString& root);
  QString crashFolder() const;

  // The call-stack text of a dump file ("Call stack:" and one line per frame).
  static QString getCallStack(const QString& dumpPath);

  // Takes the crash flag left by earlier runs and, when send is true, calls
  // the callback with the call-stack text of every crash of a fault kind,
  // oldest first. Returns the number of flagged crashes taken.
  int reportPendingCrashes(bool send = true);

 private:
  CrashCallback m_callback = nullptr;
  QString m_dumpRoot;
};
