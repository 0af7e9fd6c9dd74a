#pragma once
// The event recording pages of the storage family: how the device records
// when an alarm input is triggered (ST_IOAlarmVideo_Widget, element
// InputAlarmRecord), motion is detected (ST_MotionAlarmVideo_Widget,
// MotionDetectRecord) or its network link is lost (ST_OffNetVideo_Widget,
// LinkdownRecord). Each edits its element of the recording configuration
// (GET 700, from RemoteCfgData) and sends the whole configuration with
// SET 720. The alarm input and motion pages refuse to save while the
// alarm's arming times (GET 800) collide with the scheduled recording
// times. The three pages share one form (st::AlarmVideoForm).
#include "remotecfg/remote_cfg_widget.h"
#include "st_record_config.h"
#include "st_storage_page.h"

class QComboBox;
class QLineEdit;
class PushButton;

namespace st {

class AlarmVideoForm : public EventForm {
 public:
  struct Kind {
    EventKind event;
    const char* heading;       // group title and first row's caption
    const char* mainStream;    // first item of the stream box
    const char* recordUnit;    // the text behind the record-time field
    bool uploads;              // FTP and e-mail rows
    bool typingLimits;         // validators on the two fields
  };
  AlarmVideoForm(RemoteCfg_Widget* page, const Kind& kind, const char* context);

  void refresh() override;
  void enable(int index) override;
  void save(ORV_DEV_INFO* dev, int channel) override;

  QComboBox* streamBox = nullptr;
  QComboBox* formatBox = nullptr;
  QComboBox* mediaBox = nullptr;
  QLineEdit* preEdit = nullptr;
  QLineEdit* recordEdit = nullptr;
  QComboBox* ftpBox = nullptr;
  QComboBox* emailBox = nullptr;

 private:
  QList<QWidget*> rowControls() const;
  RemoteCfg_Widget* m_page;
  Kind m_kind;
  const char* m_context;
};

}  // namespace st

class ST_IOAlarmVideo_Widget : public ST_EventPage {
  Q_OBJECT
 public:
  ST_IOAlarmVideo_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  st::AlarmVideoForm& form() { return m_form; }
 private:
  st::AlarmVideoForm m_form;
};

class ST_MotionAlarmVideo_Widget : public ST_EventPage {
  Q_OBJECT
 public:
  ST_MotionAlarmVideo_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  st::AlarmVideoForm& form() { return m_form; }
 private:
  st::AlarmVideoForm m_form;
};

class ST_OffNetVideo_Widget : public ST_EventPage {
  Q_OBJECT
 public:
  ST_OffNetVideo_Widget(ORV_DEV_INFO* dev, QWidget* parent);
  st::AlarmVideoForm& form() { return m_form; }
 private:
  st::AlarmVideoForm m_form;
};
