#pragma once
// What the storage pages (storage settings, snapshot and recording pages,
// scheduled recording) do alike: they ask for the recording and the alarm
// configuration (GET 700, then GET 800), keep a Save button under their
// group box, and send the store's whole recording configuration with
// SET 720, reporting the result.
#include <QList>
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class PushButton;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QWidget;
class RemoteCfg_Widget;
struct ORV_DEV_INFO;

namespace st {

// The form of an event page (alarm snap, alarm recording): its rows over the
// recording configuration, with the Enable box and the Save button.
class EventForm {
 public:
  virtual ~EventForm() = default;
  virtual void refresh() = 0;
  virtual void enable(int index) = 0;
  // Checks, writes the store and sends SET 720.
  virtual void save(ORV_DEV_INFO* dev, int channel) = 0;

  QComboBox* enableBox = nullptr;
  PushButton* saveButton = nullptr;
};

void requestRecordAndAlarm(RemoteCfg_Widget* page);
// A 200 x 50 strip with the Save button at its left, added to layout.
PushButton* addStorageSaveRow(QWidget* page, QBoxLayout* layout, const QString& text);
// One row of an event page's form: its caption, its control (a combo box at
// least 130 pixels wide and wide enough for its items, any other control 130
// wide) and the unit behind it (a long one goes under its field).
struct FormRow {
  QString caption;
  QWidget* control;
  QString unit;
};
// The event pages' form: the page's layout with a group box titled in green
// (550 wide, at least minHeight high) holding the rows, and the save row
// under it; the Save button (text saveText).
PushButton* buildEventForm(QWidget* page, const QString& heading, int minHeight, const QList<FormRow>& rows,
                           const QString& saveText);
// A box with the generic Disable and Enable items, and an edit of at most
// 31 characters, both children of page.
QComboBox* onOffBox(QWidget* page);
QLineEdit* shortEdit(QWidget* page);
// False, after telling the user, while the store holds no answer to GET 700:
// a save then sends nothing.
bool checkRecordConfigRead(QWidget* page, const QString& title, const QString& text);
// SET 720 of the store's recording configuration; "Configuration failed"
// under "Error" for a negative result, else "Configuration successful"
// under an empty title (the texts in the page's own translation). The result.
struct ResultTexts {
  QString errorTitle, failed, succeeded;
};
// The device's answer to the SET decides the outcome (PageExchange::saveSet).
int sendRecordConfig(RemoteCfg_Widget* page, ORV_DEV_INFO* dev, int channel, const ResultTexts& texts);

}  // namespace st

// ST_EventPage: a storage event page around its form. setDevice reads the
// recording configuration and the alarm configuration (GET 700, GET 800);
// the Enable box and Save act on the form.
class ST_EventPage : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  void setDevice(ORV_DEV_INFO* dev) override;
  void refresh() { m_form->refresh(); }
  void onRefreshUI() override { refresh(); }

 protected:
  ST_EventPage(ORV_DEV_INFO* dev, QWidget* parent);
  // The page's form, built already (a member of the page); its Save button
  // runs onSaveBtnClicked unless the page connects a slot of its own.
  void attach(st::EventForm* form, bool connectSave = true);

 protected slots:
  void onSaveBtnClicked();
  void onClickedComboBoxEnable(int index);

 private:
  st::EventForm* m_form = nullptr;
};
