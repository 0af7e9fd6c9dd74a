#pragma once
// MD_PicCapture_Widget: the "Picture Capture" page. It switches the camera's
// JPEG snapshots on or off and sets their source stream, quality (20-100)
// and speed (1-2 pictures a second). Reads GET 500 (through the dialog's
// media record), writes the JpegConfig element with SET 526.
#include "md_page_frame.h"

class QComboBox;
class QLineEdit;
class PushButton;

class MD_PicCapture_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  MD_PicCapture_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~MD_PicCapture_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(MediaConfigInfo* media) override;
  void onRefreshUI(const MediaConfigInfo& config);
  // The SET 526 text of the controls.
  QString jpegText() const;

  bool isBuilt() const { return controlsBuilt(); }
  QComboBox* enableBox() const { return m_cbxEnable; }
  QComboBox* sourceBox() const { return m_cbxSource; }
  QLineEdit* qualityEdit() const { return m_editQuality; }
  QLineEdit* speedEdit() const { return m_editSpeed; }
  PushButton* saveButton() const { return m_btnSave; }

 private slots:
  void onSaveBtnClicked();
  void onClickedComboBoxEnableImgCapture(int index);
  void onClickedComboBoxChangeImgSource(int index);

 private:
  void initUI();

  QComboBox* m_cbxEnable = nullptr;
  QComboBox* m_cbxSource = nullptr;
  QLineEdit* m_editQuality = nullptr;
  QLineEdit* m_editSpeed = nullptr;
  PushButton* m_btnSave = nullptr;
};
