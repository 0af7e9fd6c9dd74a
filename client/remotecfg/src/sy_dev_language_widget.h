#pragma once
// SY_DevLanguage_Widget: the "Devices Language" page. It reads the language
// of the device's own interface (GET 205: MiscConfig Language "zh_cn",
// "zh_tw" or "en_us") and sets it (SET 227).
#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class PushButton;

class SY_DevLanguage_Widget : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  SY_DevLanguage_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~SY_DevLanguage_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(const QString& xml, int code) override;

  QComboBox* languageBox() const { return m_cbxLanguage; }
  PushButton* saveButton() const { return m_btnSave; }

 public slots:
  void onLanguageSetBtnClicked();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void initUI();

  bool m_built = false;
  QComboBox* m_cbxLanguage = nullptr;
  PushButton* m_btnSave = nullptr;
};
