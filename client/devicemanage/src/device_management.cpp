#include "devicemanage/device_management.h"

#include "device/device_host.h"
#include "devicemanage/device_manage_widget.h"

CDeviceManagement::CDeviceManagement(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("CDeviceManagement"));
  resize(400, 300);
  setWindowTitle(tr("CDeviceManagement"));
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QColor(236, 236, 236));
  setPalette(pal);
  setAutoFillBackground(true);
  m_widget = new DeviceManageWidget(this);
}

CDeviceManagement::~CDeviceManagement() {
  delete m_widget;
  m_widget = nullptr;
}

void CDeviceManagement::adjustLayout() {
  if (!m_widget) return;
  m_widget->setGeometry(0, 0, width(), height());
  m_widget->adjustLayout();
  m_widget->show();
}

void CDeviceManagement::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  adjustLayout();
}

void CDeviceManagement::refreshDevList() {
  if (m_widget) m_widget->refreshAddedDevTable();
}

void CDeviceManagement::removeDevice(ORV_DEV_INFO* devs, int count) {
  if (m_widget && devs) m_widget->removeDevRow(devs, count);
}

void CDeviceManagement::devicesRemoved(const QStringList& keys) {
  if (m_widget) m_widget->devicesRemoved(keys);
}

int CDeviceManagement::updateDevConnectStateResult(ORV_DEV_INFO* dev) {
  if (m_widget) m_widget->updateDevConnectState(dev);
  return 0;
}

int CDeviceManagement::onDeviceResponse(const TDevMessageInfo* answer) {
  if (m_widget) m_widget->onDeviceResponse(answer);
  return 0;
}

void CDeviceManagement::forwardDeviceEvent(const DeviceEventRecord* event) {
  if (m_widget) m_widget->forwardDeviceEvent(event);
}

void CDeviceManagement::onDeviceEvent(const TDevEventInfo* event) {
  // The batch dialog picks the events of its own devices (logins, losses,
  // file transfers) from all of them.
  if (event) forwardDeviceEvent(event);
}

void CDeviceManagement::updateDeviceId(const QByteArray& newId, const QString& key) {
  if (m_widget) m_widget->updateDeviceId(newId.constData(), key.toUtf8().constData());
}

void CDeviceManagement::updateDeviceName(ORV_DEV_INFO* dev) {
  if (m_widget) m_widget->updateDeviceName(dev);
}

void CDeviceManagement::updateDeviceVersion(ORV_DEV_INFO* dev) {
  if (m_widget) m_widget->updateDevVersion(dev);
}
