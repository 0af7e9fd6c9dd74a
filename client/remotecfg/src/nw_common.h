#pragma once
// Pieces the network pages share: the skin button, the combo box texts of
// the QWidget context, the attribute lines of a request text (values always
// XML-escaped, so that a typed quote or angle bracket never changes the
// document the device reads), the page's own capability copy, and the
// result boxes.
#include <QString>

#include <memory>
#include <string>

#include "remotecfg/device_capability.h"

class PushButton;
class QGridLayout;
class QGroupBox;
class QWidget;

namespace nwpage {

// The dotted-quad pattern of every IPv4 field of these pages.
extern const char* const kIpv4Pattern;
// Two or more digits, the first not 0 (ports, sizes).
extern const char* const kNumberPattern;

// A skin button ("mw_button" pictures) with the text, 75 x 23.
PushButton* makeButton(QWidget* parent, const QString& text);
// A combo box item, translated in the QWidget context.
QString item(const char* text);
// name="value", the value XML-escaped.
QString attr(const char* name, const QString& value);
inline QString attr(const char* name, const std::string& value) { return attr(name, QString::fromStdString(value)); }
// The leading decimal digits of a text as a number (0 when there are none).
long leadingNumber(const QString& text);
// The page's copy of the dialog's record: -1 for null, else 0 after copying
// (created on first use). zeroEntries clears the entries' leading integers.
int keepCapability(std::unique_ptr<DeviceCapability>& copy, const DeviceCapability* from, bool zeroEntries = false);
// An information box with one OK button over the page.
void inform(QWidget* parent, const QString& title, const QString& text);
// The page's column (margins 5): group (grid, then the room below it), at
// the left, and the Save button under it.
void placeForm(QWidget* page, QGroupBox* group, QGridLayout* grid, QWidget* saveButton);

}  // namespace nwpage
