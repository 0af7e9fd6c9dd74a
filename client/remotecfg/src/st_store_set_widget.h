#pragma once
// ST_StoreSet_Widget: the storage settings page. It sets whether the device
// records to its own media, the order in which SD card 1, SD card 2 and USB
// storage are used, what happens when they are full and how long one
// recording file runs: the Common element of the recording configuration,
// read with GET 700 (refresh, from RemoteCfgData) and sent whole with
// SET 720.
#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class PushButton;

class ST_StoreSet_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  ST_StoreSet_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~ST_StoreSet_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void refresh();
  void onRefreshUI() override { refresh(); }

  QComboBox* localStorageBox() const { return m_cbxLocal; }
  QComboBox* mediaBox() const { return m_cbxMedia; }
  QComboBox* strategyBox() const { return m_cbxStrategy; }
  QComboBox* fileTimeBox() const { return m_cbxFileTime; }
  PushButton* saveButton() const { return m_btnSave; }

 private slots:
  void onSaveBtnClicked();
  void onClickedComboBoxEnable(int index);

 private:
  QComboBox* m_cbxLocal = nullptr;
  QComboBox* m_cbxMedia = nullptr;
  QComboBox* m_cbxStrategy = nullptr;
  QComboBox* m_cbxFileTime = nullptr;
  PushButton* m_btnSave = nullptr;
};
