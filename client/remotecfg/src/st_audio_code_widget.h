#pragma once
// MD_AudioCode_Widget: the "Audio Encode" page. It shows whether the device
// encodes audio and with which encode type, sample rate and bit rate, offers
// the values of the device's audio capability list (the AudioCap CapList of
// command 1031, kept by RemoteCfgData) and writes the choice with SET 522.
// setDevice sends command 1031 and then GET 500; the dialog refreshes the
// page from its media record.
#include <QString>

#include "md_page_frame.h"

class QComboBox;
class PushButton;

// One usable entry of the audio capability list.
struct AudioCapItem {
  QString name;        // encode type, at most 31 characters
  int sampleRate = 0;  // kHz
  int bitRate = 0;     // kbit/s
};

class MD_AudioCode_Widget : public MD_MediaPage {
  Q_OBJECT
 public:
  static constexpr int kMaxCapItems = 32;

  MD_AudioCode_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  ~MD_AudioCode_Widget() override;

  void setDevice(ORV_DEV_INFO* dev) override;
  void onRefreshUI(MediaConfigInfo* media) override;
  void onRefreshUI(const MediaConfigInfo& info);

  // The usable entries of a capability text, at most kMaxCapItems.
  static QList<AudioCapItem> parseCapList(const QString& text);
  // The SET 522 text of the controls.
  QString audioText() const;

  bool isBuilt() const { return controlsBuilt(); }
  QComboBox* enableBox() const { return m_cbxEnable; }
  QComboBox* typeBox() const { return m_cbxType; }
  QComboBox* sampleRateBox() const { return m_cbxSampleRate; }
  QComboBox* bitRateBox() const { return m_cbxBitRate; }
  PushButton* saveButton() const { return m_btnSave; }

 private slots:
  void onClickedComboBoxChangeStartCode(int index);
  void onClickedComboBoxChangeCodeMethod(int index);
  void onClickedComboBoxChangeCollectRate(int index);
  void onClickedComboBoxChangeRate(int index);
  void onSaveBtnClicked();

 private:
  void initUI();
  void setEnableState(const QString& enable);

  QString m_capText;
  QList<AudioCapItem> m_capItems;
  QComboBox* m_cbxEnable = nullptr;
  QComboBox* m_cbxType = nullptr;
  QComboBox* m_cbxSampleRate = nullptr;
  QComboBox* m_cbxBitRate = nullptr;
  PushButton* m_btnSave = nullptr;
};
