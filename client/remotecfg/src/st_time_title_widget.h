#pragma once
// MD_TimeTitle_Widget: the "Time and Title" page. It shows and sets the
// camera's on-screen display: overlays on or off, the resolution and bitrate
// overlay, the corner and format of the time stamp (with or without the
// weekday) and the corner and text of the title. The title may have several
// lines, separated by "^"; the device keeps it as hexadecimal digits of its
// GBK bytes. Reads GET 500 (through the dialog's media record), writes
// SET 525; a saved title is handed on to the channel-name synchronisation.
#include "md_page_frame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class PushButton;

class MD_TimeTitle_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  MD_TimeTitle_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~MD_TimeTitle_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(MediaConfigInfo* media) override;
  void onRefreshUI(const MediaConfigInfo& info);

  // The title from the device's hexadecimal GBK digits ("" for an empty,
  // odd or non-hexadecimal text).
  static QString titleFromHex(const QByteArray& hex);
  // The GBK bytes of the whole title as lower-case hexadecimal digits.
  static QString titleToGbkHex(const QString& title);
  // Every "^"-separated line within 30 (a character from U+4E00 to U+9FFF
  // counts 2).
  static bool checkTitleLineLength(const QString& title);
  // The SET 525 text of the controls.
  QString overlayText() const;

  bool isBuilt() const { return controlsBuilt(); }
  QComboBox* osdBox() const { return m_cbxOsd; }
  QComboBox* otherInfoBox() const { return m_cbxOtherInfo; }
  QComboBox* timePosBox() const { return m_cbxTimePos; }
  QComboBox* timeFormatBox() const { return m_cbxTimeFormat; }
  QCheckBox* showWeekBox() const { return m_chkWeek; }
  QComboBox* titlePosBox() const { return m_cbxTitlePos; }
  QLineEdit* titleEdit() const { return m_editTitle; }
  PushButton* defaultButton() const { return m_btnDefault; }
  PushButton* saveButton() const { return m_btnSave; }

 private slots:
  void onClickedComboBoxChangeOSD(int index);
  void onClickedComboBoxChangeAddOtherInfo(int index);
  void onClickedComboBoxChangeTimePosition(int index);
  void onClickedComboBoxChangeTimeFormat(int index);
  void onClickedComboBoxChangeTitlePosition(int index);
  void onDefaultParameterBtnClicked();
  void onSaveBtnClicked();

 private:
  void initUI();
  void enableOverlayControls(bool on);

  QComboBox* m_cbxOsd = nullptr;
  QComboBox* m_cbxOtherInfo = nullptr;
  QComboBox* m_cbxTimePos = nullptr;
  QComboBox* m_cbxTimeFormat = nullptr;
  QCheckBox* m_chkWeek = nullptr;
  QComboBox* m_cbxTitlePos = nullptr;
  QLineEdit* m_editTitle = nullptr;
  PushButton* m_btnDefault = nullptr;
  PushButton* m_btnSave = nullptr;
};
