#pragma once
// QSysCnfRecordPlan: the NVR window's "Record Config" page (item 11). It
// offers no recording or timed recording for a channel and a row of channel
// boxes to copy the setting to. The record configuration of an NVR is not
// read or written by this client: the page shows its fixed initial state
// with its choices and Apply disabled, and a note that the recording plan is
// set on the NVR itself; the window asks the NVR for 3600 when the page is
// shown, and the answer reaches no page.
#include <QWidget>

#include "nvrconfig/nvr_config.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;

class QSysCnfRecordPlan : public QWidget, public NvrConfigPage {
  Q_OBJECT
 public:
  QSysCnfRecordPlan(int pageIndex, CNVRConfig* parent);
  QWidget* pageWidget() override { return this; }

  // ---- the form ----
  QGridLayout* gridLayout = nullptr;
  QLabel* m_labelIPChannel = nullptr;
  QComboBox* m_cbxIPChannel = nullptr;
  QRadioButton* m_radioBtnNoRecord = nullptr;
  QRadioButton* m_radioBtnTimeRecord = nullptr;
  QLabel* m_labelCopySetTo = nullptr;
  QCheckBox* m_checkBoxAllChannel = nullptr;
  QCheckBox* m_channelCheckBoxes[48] = {};
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* m_btnSave = nullptr;
  QLabel* m_labelNotSupported = nullptr;

 private slots:
  void onSaveBtnClicked() {}

 private:
  void setupForm();
  void retranslateForm();
  CNVRConfig* m_pNvrConfig = nullptr;
};
