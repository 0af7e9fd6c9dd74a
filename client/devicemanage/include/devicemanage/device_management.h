#pragma once
// CDeviceManagement: the main window's device management page (page 1). A
// thin page that owns one DeviceManageWidget, makes it fill the page and
// passes the main window's device news on to it.
#include <QWidget>

#include "pageif/main_window_views.h"

class DeviceManageWidget;
struct DeviceEventRecord;

class CDeviceManagement : public QWidget, public DeviceManagePageIf {
  Q_OBJECT
 public:
  explicit CDeviceManagement(QWidget* parent = nullptr);
  ~CDeviceManagement() override;

  DeviceManageWidget* widget() const { return m_widget; }

  void adjustLayout();
  void refreshDevList() override;
  void removeDevice(ORV_DEV_INFO* devs, int count);
  int updateDevConnectStateResult(ORV_DEV_INFO* dev);
  int onDeviceResponse(const TDevMessageInfo* answer);
  void forwardDeviceEvent(const DeviceEventRecord* event);

  // ---- DeviceManagePageIf ----
  void onDeviceAuxResponse(const TDevMessageInfo* answer) override { onDeviceResponse(answer); }
  void onDeviceEvent(const TDevEventInfo* event) override;
  void updateDevConnectState(ORV_DEV_INFO* dev) override { updateDevConnectStateResult(dev); }
  void updateLayout() override { adjustLayout(); }
  void updateDeviceId(const QByteArray& newId, const QString& key) override;
  void updateDeviceName(ORV_DEV_INFO* dev) override;
  void updateDeviceVersion(ORV_DEV_INFO* dev) override;
  void devicesRemoved(const QStringList& keys) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DeviceManageWidget* m_widget = nullptr;
};
