#pragma once
// Pieces the media and storage pages of the remote configuration share
// beyond the media page frame (md_page_frame.h), for the storage pages that
// derive the page base itself: their buttons and message boxes, the reading
// of numbers typed or sent by a device, and the escaping of values placed
// into the parameter texts (the frame's escape).
//
// The recording configuration the storage pages share (the whole
// RecordConfig document of SET 720 and the weekday span check) is in
// st_record_config.h.
#include <QString>

#include <initializer_list>
#include <string>

class PushButton;
class QComboBox;
class QWidget;

namespace st {

// A push button with the common button picture, 75 x 23.
PushButton* makeButton(QWidget* parent, const QString& text);
// An information box with an OK button, the page as parent.
void inform(QWidget* page, const QString& title, const QString& text);
// The decimal number at the start of text, as the C library reads it:
// leading blanks and a sign allowed, reading stops at the first other
// character; 0 when no digit leads. Values beyond int are clamped.
int leadingInt(const QString& text);
// A value placed between double quotes of a parameter text: typed or stored
// text never changes the document around it.
QString attr(const QString& value);
QString attr(const std::string& value);
// A button at least as wide as its text needs (the common 75 x 23 cuts a
// longer translation).
void widenToText(QWidget* button, const QString& text);
// A combo box at least width pixels wide and wide enough for its items.
void fitComboBox(QComboBox* box, int width);
// Items translated in the generic widget context.
void addWidgetItems(QComboBox* box, std::initializer_list<const char*> items);

}  // namespace st
