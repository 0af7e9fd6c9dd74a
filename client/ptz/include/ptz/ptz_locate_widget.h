#pragma once
// PTZLocateWidget: the locate (3D positioning) page: the switch and the time
// value the camera offers, saved with SetLocateCfg. A save is reported once
// the settings read back from the camera hold it.
#include <QWidget>

#include "core/dev_info.h"
#include "ptz/ptz_support.h"
#include "ptz/ptz_texts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QNvrWebMessageBox;

class PTZLocateWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PTZLocateWidget(QWidget* parent = nullptr);
  // Another device: a save awaited from the one before is no longer the page's to tell.
  void setDevice(ORV_DEV_INFO* dev);
  ORV_DEV_INFO* device() const { return m_device.get(); }
  DevInfoPtr lockDevice() const { return m_device.lock(); }
  bool servesDevice(const ORV_DEV_INFO* dev) const { return m_device.refersTo(dev); }
  void setLocateConfig(const PTZLOCATE_INFO& cfg);
  // Shows no settings (another device, whose settings are not known yet).
  void clearLocateConfig();
  // Every PTZ answer of the page's device.
  void onDeviceAnswer(const QByteArray& text);
  bool changePending() const { return m_wait.active(); }
  QNvrWebMessageBox* messageBox() const { return m_msgBox; }

  QComboBox* m_cbbLocateStatus = nullptr;
  QComboBox* m_cbbTrackTime = nullptr;
  QPushButton* m_btnSave = nullptr;

 public slots:
  void onBtnSaveclicked();

 private:
  void tell(const QString& text);

  PtzDeviceRef m_device;
  QNvrWebMessageBox* m_msgBox = nullptr;
  PtzChangeWait m_wait{this};
};
