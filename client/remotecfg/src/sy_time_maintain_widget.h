#pragma once
// SY_TimeMaintain_Widget: the "Regular Maintain" page. It switches the
// device's scheduled maintenance on or off and sets its day (Monday 0 to
// Sunday 6, 7 every day) and time of day: GET 206 reads MaintainConfig, Save
// writes it with SET 228.
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QVBoxLayout;
class PushButton;

class SY_TimeMaintain_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  SY_TimeMaintain_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~SY_TimeMaintain_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(const QString& xml, int code) override;

  // "7:5:0" gives "07:05:00"; a text with fewer than two ":" is kept.
  static QString normalizeTime(const QString& text);

  QComboBox* enableBox() const { return m_cbxEnable; }
  QComboBox* dayBox() const { return m_cbxDay; }
  QDateTimeEdit* timeField() const { return m_timeEdit; }
  PushButton* saveButton() const { return m_btnSave; }

 public slots:
  void onSaveBtnClicked();
  void onClickedComboBoxChangeAuth(int nIndex);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();

  bool m_built = false;
  QVBoxLayout* verticalLayout = nullptr;
  QGroupBox* m_grpMaintain = nullptr;
  QGridLayout* gridLayout = nullptr;
  QComboBox* m_cbxEnable = nullptr;
  QComboBox* m_cbxDay = nullptr;
  QDateTimeEdit* m_timeEdit = nullptr;
  PushButton* m_btnSave = nullptr;
};
