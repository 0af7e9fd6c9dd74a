#pragma once
// What the channel management's dialogs share: the title strip, the skinned
// close button, the message line's look, the input validators and the
// default device password.
#include <QString>

class QLayout;
class QLineEdit;
class QPushButton;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace chui {

// The title strip: "drop_title.png" of the main-window skin stretched over
// the full width, 27 pixels high (nothing when the picture is missing).
void paintTitleStrip(QWidget* dialog);
// The close button's skin (main window: mw_close.png, mw_closeA.png).
void styleCloseButton(QPushButton* button);
// The red, bold, 12-pixel message line.
void styleMessageLine(QLabel* label);
// The form's rows centred across the dialog (stretch: the rows' share).
void addCentred(QVBoxLayout* column, QLayout* rows, int stretch = 0);
// The message line below the rows: centred, wrapping (looks: styleMessageLine).
QLabel* addMessageLine(QWidget* dialog, QVBoxLayout* column);
// Validators, each object a child of its field.
void setIPv4Validator(QLineEdit* edit);
void setLoginTextValidator(QLineEdit* edit);  // also limits the field to 31 characters
void setPortValidator(QLineEdit* edit);
// The default device password (a client setting, shipped as 907315).
QString defaultDevicePasswordText();

}  // namespace chui

struct ORV_DEV_INFO;
namespace chui {
// The NVR record's LAN search texts (empty unless the client added the NVR
// from a LAN search in this run): its subnet mask and gateway.
QString nvrLanMask(const ORV_DEV_INFO* nvr);
QString nvrLanGateway(const ORV_DEV_INFO* nvr);
// The subnet tests of the two address dialogs on inet_addr values: 0 when
// the address fits the gateway's subnet and is a usable host; 1 when address
// and gateway lie in different subnets; 2 for an unusable host part (the
// network address, the subnet's broadcast address, or a host part equal to
// the gateway's complement).
enum SubnetCheck { SUBNET_OK = 0, SUBNET_INCONSISTENT = 1, SUBNET_INVALID_HOST = 2 };
int subnetCheck(const QString& address, const QString& mask, const QString& gateway);
}  // namespace chui
