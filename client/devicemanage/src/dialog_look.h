#pragma once
// The look the frameless dialogs of this area share: translucent background
// with a drop shadow in a 5-pixel margin, a light body, the skin's title
// strip and a skinned close button.
#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace devmanage {

// Translucent background and the drop shadow (offset 0, black, blur 5).
void applyDropShadow(QDialog* dlg);
// The close button's skin ("mw_close.png", pressed and hover pictures).
void skinCloseButton(QPushButton* button, const QString& pressed);
// Fills the body (inset by inset pixels) with RGB(235, 235, 235) and
// stretches "drop_title.png" over the 27-pixel title band at (inset, inset).
void paintDialogBody(QWidget* dlg, int inset, bool fillBody);
// A validator that refuses the CJK unified ideographs (U+4E00 to U+9FA5).
void setNoCjkValidator(QLineEdit* edit);
// The dotted-quad pattern (four parts 0 to 255, leading zeros allowed).
QString ipv4Pattern();
bool matchesIpv4(const QString& text);
// A device's address: a dotted quad, optionally followed by ":port" (1 to
// 65535) when the device answers on a port of its own.
QString deviceAddressPattern();
// Splits a device address; false when it is not one. host is the dotted quad
// in its plain form (no leading zeros: "127.000.000.001" is "127.0.0.1");
// port is 0 without one.
bool splitDeviceAddress(const QString& text, QString* host, int* port);
// The video port field: a whole number from 0 to 65535 (the field's own
// check lets a number over the top through while it is typed). False when it
// is not one; *value is set only on success.
bool parsePortField(const QString& text, int* value);
// The address in the one form the client stores and compares ("a.b.c.d" or
// "a.b.c.d:port", no leading zeros); empty when text is no device address.
// The add and edit dialogs both check and store an address through it, so
// one device entered two ways is found as the same device.
QString normalizedDeviceAddress(const QString& text);
// The add and edit dialogs' address and port fields say what each takes: the
// device's own port goes into the address field as "address:port", and the
// port field beside it is the video stream's (RTSP), or with ONVIF the
// device's ONVIF port (a placeholder and tool tips, in the translation
// context "DeviceAddressFields").
void explainAddressFields(QLineEdit* address, QLineEdit* port, bool onvif);

}  // namespace devmanage
