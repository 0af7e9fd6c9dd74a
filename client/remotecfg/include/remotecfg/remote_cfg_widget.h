#pragma once
// RemoteCfg_Widget: the base of every remote configuration page. It carries
// the page title (the text of its row in the dialog's navigation tree), the
// configured device (not owned) and the channel the page's requests carry
// (-1: the device itself).
//
// The dialog activates a page with setChannel, setDeviceInfo (pages that use
// capabilities) and setDevice, which makes the page send its requests; once
// the data store has parsed the page's answer the dialog calls the page's
// refresh. The operations below the two activation calls are the ones the
// dialog's answer routing calls on the pages that have them; the base does
// nothing in each, so a page overrides only what it offers.
//
// ZEL_Wait_Widge: the wait page shown while a page's answer is outstanding
// and while the device restarts its network.
//
// RemoteCfg_UnavailableWidget: the page shown for an entry whose page this
// client does not offer yet; it sends nothing and says so.
#include <QString>
#include <QWidget>

#include <string>

class QLabel;
class QVBoxLayout;
struct DeviceCapability;
struct MediaConfigInfo;
struct ORV_DEV_INFO;

class RemoteCfg_Widget : public QWidget {
  Q_OBJECT
 public:
  RemoteCfg_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~RemoteCfg_Widget() override;

  virtual void setDevice(ORV_DEV_INFO* dev) { m_device = dev; }
  // 0 (the base keeps no copy); pages that use capabilities copy the record.
  virtual int setDeviceInfo(DeviceCapability* cap) { return 0; }

  // Refreshes from the data store, from one part of it, from the answer text,
  // or from the dialog's media configuration.
  virtual void onRefreshUI() {}
  virtual void onRefreshUI(int part) {}
  virtual void onRefreshUI(const QString& xml, int code) {}
  virtual void onRefreshUI(MediaConfigInfo* media) {}
  virtual void onRefreshCapability() {}
  virtual void startPreview() {}
  virtual void stopPreview() {}
  virtual void restartNetwork() {}
  virtual void setIpcType(int type) {}
  virtual void setDevMType(int type) {}
  virtual void onShowUI(int value) {}
  virtual void copyPasswordText(std::string& out) {}
  virtual void setStatusText(const QString& text) {}
  virtual void onRebootBtnClicked() {}
  // False for a page that sends no request, which the dialog shows at once.
  virtual bool waitsForAnswer() const { return true; }

  void setChannel(int channel) { m_channel = channel; }
  int channel() const { return m_channel; }
  ORV_DEV_INFO* device() const { return m_device; }
  // 75 x 23, or 120 x 30 on a screen 2560 pixels wide or more.
  void setButtonFixedSize(QWidget* button);

  QString m_title;

 protected:
  int m_channel = -1;
  ORV_DEV_INFO* m_device = nullptr;
};

class ZEL_Wait_Widge : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  ZEL_Wait_Widge(ORV_DEV_INFO* dev, QWidget* parent);
  void setWaitText(const QString& text);
  QString waitText() const;

 private:
  void createControls();
  QLabel* m_lblText = nullptr;
  QVBoxLayout* m_layout = nullptr;
};

class RemoteCfg_UnavailableWidget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  RemoteCfg_UnavailableWidget(ORV_DEV_INFO* dev, QWidget* parent, const QString& title);
  bool waitsForAnswer() const override { return false; }
  QString text() const;

 private:
  QLabel* m_lblText = nullptr;
};
