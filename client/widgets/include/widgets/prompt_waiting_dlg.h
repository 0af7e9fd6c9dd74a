#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QMovie;
class QTimer;
struct ORV_DEV_INFO;
class DeviceRegistry;

// Small modal dialog with a busy animation and a line of text that waits for a
// device to come online. Every 300 ms it looks the device up by its key and
// ends with Accepted once the device is online, or with Rejected when the time
// budget is used up or the device is no longer registered.
//
// The dialog never keeps a pointer to the device record: records can be
// deleted while the dialog is open, so each poll asks the lookup afresh.
class PromptWaiting_Dlg : public QDialog {
  Q_OBJECT
 public:
  // Answers the online state (ORV_DEV_INFO::devIsOnline) of the device
  // registered under a key, or kDeviceGone when none is registered under it.
  using OnlineLookup = std::function<int(const QString& key)>;
  static constexpr int kDeviceGone = -1;
  static constexpr int kPollIntervalMs = 300;

  explicit PromptWaiting_Dlg(QWidget* parent = nullptr);
  ~PromptWaiting_Dlg() override;

  // How the dialog finds devices; the owner installs one that asks the device
  // registry. Without a lookup no poll can succeed.
  void setOnlineLookup(OnlineLookup lookup);
  // A lookup that asks this registry (which must outlive the dialog) on the GUI thread.
  static OnlineLookup registryLookup(DeviceRegistry* registry);

  void setText(QString text);
  QString text() const;

  // Starts watching the device with this key; a running check restarts with the
  // new device and budget. Does not show the dialog; the owner calls exec().
  void startCheck(const QString& deviceKey, int budgetMs);
  // The same, for a record: only its key is kept. A null record starts nothing.
  void startCheck(const ORV_DEV_INFO* device, int budgetMs);

  bool isChecking() const;
  int pollCount() const { return m_pollCount; }
  int pollLimit() const { return m_pollLimit; }
  QString deviceKey() const { return m_deviceKey; }

 public slots:
  void slotCheckTimeout();

 protected:
  void done(int result) override;

 private:
  void setupUi();

  QLabel* lb_gif = nullptr;
  QLabel* lb_text = nullptr;
  QMovie* m_movie = nullptr;
  QTimer* m_timer = nullptr;
  int m_pollCount = 0;
  int m_pollLimit = 0;
  QString m_deviceKey;
  bool m_hasDevice = false;
  OnlineLookup m_lookup;
};
