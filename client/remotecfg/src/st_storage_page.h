#pragma once
// What the storage pages (storage settings, snapshot and recording pages,
// scheduled recording) do alike: they ask for the recording and the alarm
// configuration (GET 700, then GET 800), keep a Save button under their
// group box, and send the store's whole recording configuration with
// SET 720, reporting the result.
#include <QList>
#include <QString>

class PushButton;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QWidget;
class RemoteCfg_Widget;
struct ORV_DEV_INFO;

namespace st {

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
// The device's answer to the SET decides the outcome (RemoteCfg_Widget::saveSettings).
int sendRecordConfig(RemoteCfg_Widget* page, ORV_DEV_INFO* dev, int channel, const ResultTexts& texts);

}  // namespace st
