#include "ptz/ptz_support.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "core/dev_info.h"
#include "core/device_registry.h"
#include "device/device_host.h"
#include "device/live/ptz_control.h"

void PtzDeviceRef::set(const ORV_DEV_INFO* dev) {
  clear();
  if (!dev) return;
  m_key = fieldBytes(dev->key).toStdString();
  m_channel = dev->channelNo;
  m_set = true;
}

void PtzDeviceRef::clear() {
  m_key.clear();
  m_channel = 0;
  m_set = false;
}

std::shared_ptr<ORV_DEV_INFO> PtzDeviceRef::lock() const {
  if (!m_set) return nullptr;
  DeviceRegistry* reg = DeviceHost::instance().registry();
  return reg ? reg->devInfoByKeyAndChannel(m_key.c_str(), m_channel) : nullptr;
}

namespace ptzsend {

bool allowed(const ORV_DEV_INFO* dev) {
  if (!dev) return false;
  if (!isCloudDevice(dev) || dev->isBinder) return true;
  return hasSharePermission(dev, QStringLiteral("005"));
}

int command(ORV_DEV_INFO* dev, const QByteArray& xml) {
  if (!dev) return -1;
  if (!allowed(dev)) return -3;
  PTZControl ptz;
  return ptz.sendCommand(dev, xml.constData());
}

int action(ORV_DEV_INFO* dev, const QByteArray& xml) {
  if (!dev) return -1;
  if (!allowed(dev)) return -3;
  PTZControl ptz;
  return ptz.sendActionCommand(dev, xml.constData());
}

}  // namespace ptzsend

namespace ptzui {
namespace {
WarningFn& warningFn() {
  static WarningFn fn;
  return fn;
}
QuestionFn& questionFn() {
  static QuestionFn fn;
  return fn;
}
}  // namespace

void warning(const QString& title, const QString& text) {
  if (warningFn()) return warningFn()(title, text);
  QMessageBox::warning(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

bool question(const QString& title, const QString& text, const QString& yes, const QString& no) {
  if (questionFn()) return questionFn()(title, text);
  QMessageBox box(QMessageBox::NoIcon, title, text);
  QPushButton* y = box.addButton(yes, QMessageBox::YesRole);
  box.addButton(no, QMessageBox::NoRole);
  box.exec();
  return box.clickedButton() == y;
}

void setWarningFn(WarningFn fn) { warningFn() = std::move(fn); }
void setQuestionFn(QuestionFn fn) { questionFn() = std::move(fn); }

void deviceGone() {
  warning(QCoreApplication::translate("ptzui", "Tips"),
          QCoreApplication::translate("ptzui", "The device has been removed."));
}
}  // namespace ptzui
