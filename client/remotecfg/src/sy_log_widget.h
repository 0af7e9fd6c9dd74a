#pragma once
// SY_Log_Widget: the "Log Setup" page. It reads the device's system log
// settings (GET 204: SystemLogConfig) — the log types written, the days
// kept, the storage strategy and the backup — and writes them with SET 224.
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class PushButton;

class SY_Log_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  SY_Log_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~SY_Log_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(const QString& xml, int code) override;

  // The seven type boxes in the order DEBUG, RUN, ERROR, OPERATION, ALARM,
  // STAT, COMMON (null until the first answer).
  QCheckBox* typeBox(int i) const { return i >= 0 && i < 7 ? m_chkTypes[i] : nullptr; }
  QCheckBox* allTypesBox() const { return m_chkAll; }
  QLineEdit* saveDaysField() const { return m_lineEditDays; }
  QComboBox* mediaBox() const { return m_cbxMedia; }
  QComboBox* strategyBox() const { return m_cbxStrategy; }
  QComboBox* autoBackupBox() const { return m_cbxAutoBackup; }
  QComboBox* backupTypeBox() const { return m_cbxBackupType; }
  PushButton* defaultButton() const { return m_btnDefault; }
  PushButton* saveButton() const { return m_btnSave; }

 public slots:
  void onDefaultParameterBtnClicked();
  void onSaveBtnClicked();
  void onClickedComboBoxAutoBackup(int index);
  void onCheckBoxAllInfoClicked(bool bclicked);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();

  bool m_built = false;
  QGroupBox* m_grpLog = nullptr;
  QCheckBox* m_chkTypes[7] = {};
  QCheckBox* m_chkAll = nullptr;
  QLineEdit* m_lineEditDays = nullptr;
  QComboBox* m_cbxMedia = nullptr;
  QComboBox* m_cbxStrategy = nullptr;
  QComboBox* m_cbxAutoBackup = nullptr;
  QComboBox* m_cbxBackupType = nullptr;
  PushButton* m_btnDefault = nullptr;
  PushButton* m_btnSave = nullptr;
};
