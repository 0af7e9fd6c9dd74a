#pragma once
// The PTZ pages the dialog does not create. Both ask for the PTZ
// configuration (GET 201) and show the record the dialog's PTZ parser fills:
//  - PTZ_CFG_Widget, "PTZ Basic": protocol, address, baud rate, data and stop
//    bits, parity, flow control and the start-up action;
//  - PTZ_ADV_Widget, "PTZ Advanced": the advanced functions in column groups
//    of 15, each with its preset number and Set/Call Preset.
// Neither defines a SET: their Default and Save buttons do nothing.
#include <QList>

#include "remotecfg/ptz_config.h"
#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class PushButton;

class PTZ_CFG_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  PTZ_CFG_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~PTZ_CFG_Widget() override;

  using RemoteCfg_Widget::onRefreshUI;
  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(const PtzConfig& config);

  enum Row { Protocol, Address, BaudRate, DataBits, StopBits, Verify, FlowControl, BootAction, RowCount };
  QComboBox* combo(int row) const;
  QLineEdit* addressEdit() const { return m_lineEditAddress; }
  PushButton* defaultButton() const { return m_btnDefault; }
  PushButton* saveButton() const { return m_btnSave; }

 public slots:
  void onBtnDefaultClicked() {}
  void onSaveBtnClicked() {}

 private:
  QComboBox* m_combos[RowCount] = {};
  QLineEdit* m_lineEditAddress = nullptr;
  PushButton* m_btnDefault = nullptr;
  PushButton* m_btnSave = nullptr;
};

class PTZ_ADV_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  PTZ_ADV_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~PTZ_ADV_Widget() override;

  using RemoteCfg_Widget::onRefreshUI;
  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(const PtzConfig& config);

  // The label a function name gets (empty for a name the table lacks).
  static QString functionLabel(const std::string& name);
  QGridLayout* commandGrid() const { return m_grid; }
  PushButton* defaultButton() const { return m_btnDefault; }
  PushButton* saveButton() const { return m_btnSave; }

 public slots:
  void onBtnDefaultClicked() {}
  void onSaveBtnClicked() {}

 private:
  QGroupBox* m_group = nullptr;
  QGridLayout* m_grid = nullptr;
  PushButton* m_btnDefault = nullptr;
  PushButton* m_btnSave = nullptr;
};
