#pragma once
// The snapshot pages of the storage family: how the device takes pictures
// when an alarm input is triggered (ST_IOAlarmCapture_Widget, element
// InputAlarmCapture), motion is detected (ST_MotionAlarmCapture_Widget,
// MotionDetectCapture) or its network link is lost (ST_OffNetCapture_Widget,
// LinkdownCapture, where a capture time of 0 means until the link is back).
// Each edits its element of the recording configuration (GET 700, from
// RemoteCfgData) and sends the whole configuration with SET 720. The three
// pages share one form (st::AlarmSnapForm).
#include "remotecfg/remote_cfg_widget.h"
#include "st_record_config.h"
#include "st_storage_page.h"

class QComboBox;
class QLineEdit;
class PushButton;

namespace st {

class AlarmSnapForm : public EventForm {
 public:
  struct Kind {
    EventKind event;
    const char* heading;       // group title and first row's label
    const char* captureLabel;  // the capture-time row's label
    const char* captureUnit;   // the text behind the capture-time box
    bool uploads;              // FTP and e-mail rows, range tests on Save
    bool typingLimits;         // validators on the two edits
  };
  // Builds the rows into page; texts translated in the page's context.
  AlarmSnapForm(RemoteCfg_Widget* page, const Kind& kind, const char* context);

  void refresh() override;
  void enable(int index) override;
  // Checks, writes the store and sends SET 720 (result texts in the page's context).
  void save(ORV_DEV_INFO* dev, int channel) override;

  QLineEdit* preEdit = nullptr;
  QLineEdit* totalEdit = nullptr;
  QComboBox* ftpBox = nullptr;
  QComboBox* emailBox = nullptr;

 private:
  RemoteCfg_Widget* m_page;
  Kind m_kind;
  const char* m_context;
};

}  // namespace st

class ST_IOAlarmCapture_Widget : public ST_EventPage {
  Q_OBJECT
 public:
  ST_IOAlarmCapture_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  st::AlarmSnapForm& form() { return m_form; }
 private:
  st::AlarmSnapForm m_form;
};

class ST_MotionAlarmCapture_Widget : public ST_EventPage {
  Q_OBJECT
 public:
  ST_MotionAlarmCapture_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  st::AlarmSnapForm& form() { return m_form; }
 private slots:
  void onStoreSetBtnClicked() { onSaveBtnClicked(); }
 private:
  st::AlarmSnapForm m_form;
};

class ST_OffNetCapture_Widget : public ST_EventPage {
  Q_OBJECT
 public:
  ST_OffNetCapture_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  st::AlarmSnapForm& form() { return m_form; }
 private:
  st::AlarmSnapForm m_form;
};
