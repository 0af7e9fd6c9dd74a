#include "dialog_look.h"

#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "core/globals.h"
#include "core/screen_utils.h"
#include "widgets/skin.h"

namespace devmanage {

void applyDropShadow(QDialog* dlg) {
  dlg->setAttribute(Qt::WA_TranslucentBackground);
  auto* shadow = new QGraphicsDropShadowEffect(dlg);
  shadow->setOffset(0, 0);
  shadow->setColor(Qt::black);
  shadow->setBlurRadius(5);
  dlg->setGraphicsEffect(shadow);
}

void skinCloseButton(QPushButton* button, const QString& pressed) {
  skin::ensureResources();
  setButtonStyleSheet(button, 1, QStringLiteral("mw_close.png"), pressed, QStringLiteral("mw_closeA.png"), QString(),
                      QString());
  // Without the install folder's skin (a test program, a moved binary) the
  // compiled-in pictures serve.
  if (!QFileInfo::exists(skinFolderPrefix(1) + QStringLiteral("mw_close.png"))) {
    const QString dir = g_installDirPath.isEmpty() ? g_appDirPath : g_installDirPath;
    auto pic = [&](const char* name) { return skin::file(dir, QLatin1String(skin::kMainWindow), QLatin1String(name)); };
    button->setStyleSheet(QStringLiteral("QPushButton {border-image:url(%1);} QPushButton:hover:pressed "
                                         "{border-image:url(%2);} QPushButton:hover:!pressed:!checked "
                                         "{border-image:url(%3);}")
                              .arg(pic("mw_close.png"), skin::file(dir, QLatin1String(skin::kMainWindow), pressed),
                                   pic("mw_closeA.png")));
  }
}

void paintDialogBody(QWidget* dlg, int inset, bool fillBody) {
  QPainter painter(dlg);
  if (!painter.isActive()) return;
  if (fillBody) painter.fillRect(dlg->rect().adjusted(inset, inset, -inset, -inset), QColor(235, 235, 235));
  skin::ensureResources();
  const QPixmap title(skin::file(g_installDirPath.isEmpty() ? g_appDirPath : g_installDirPath, QLatin1String(skin::kMainWindow), QStringLiteral("drop_title.png")));
  if (!title.isNull())
    painter.drawPixmap(QRectF(inset, inset, dlg->width() - 2 * inset, 27), title, QRectF(title.rect()));
}

void setNoCjkValidator(QLineEdit* edit) {
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\x{4e00}-\\x{9fa5}]*$")), edit));
}

QString ipv4Pattern() {
  const QString part = QStringLiteral("([01]?\\d\\d?|2[0-4]\\d|25[0-5])");
  return QStringLiteral("^%1\\.%1\\.%1\\.%1$").arg(part);
}

bool matchesIpv4(const QString& text) {
  static const QRegularExpression re(ipv4Pattern());
  return re.match(text).hasMatch();
}

QString deviceAddressPattern() {
  const QString part = QStringLiteral("([01]?\\d\\d?|2[0-4]\\d|25[0-5])");
  return QStringLiteral("^%1\\.%1\\.%1\\.%1(:\\d{1,5})?$").arg(part);
}

bool splitDeviceAddress(const QString& text, QString* host, int* port) {
  static const QRegularExpression re(deviceAddressPattern());
  if (!re.match(text).hasMatch()) return false;
  const int colon = text.indexOf(QLatin1Char(':'));
  int p = 0;
  if (colon >= 0) {
    p = text.mid(colon + 1).toInt();
    if (p < 1 || p > 65535) return false;
  }
  if (host) {
    QStringList parts = (colon >= 0 ? text.left(colon) : text).split(QLatin1Char('.'));
    for (QString& part : parts) part = QString::number(part.toInt());
    *host = parts.join(QLatin1Char('.'));
  }
  if (port) *port = p;
  return true;
}

bool parsePortField(const QString& text, int* value) {
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok || v < 0 || v > 65535) return false;
  if (value) *value = v;
  return true;
}

QString normalizedDeviceAddress(const QString& text) {
  QString host;
  int port = 0;
  if (!splitDeviceAddress(text.trimmed(), &host, &port)) return QString();
  return port > 0 ? host + QLatin1Char(':') + QString::number(port) : host;
}

void explainAddressFields(QLineEdit* address, QLineEdit* port, bool onvif) {
  if (address) {
    address->setPlaceholderText(QCoreApplication::translate("DeviceAddressFields", "address or address:port"));
    address->setToolTip(QCoreApplication::translate(
        "DeviceAddressFields",
        "The device's address. A device that answers on a port of its own is entered as address:port, for example "
        "192.168.1.10:9000; without a port a camera is reached on port 8091 and an NVR on port 555."));
  }
  if (!port) return;
  port->setToolTip(onvif
                       ? QCoreApplication::translate(
                             "DeviceAddressFields",
                             "The device's ONVIF port. A port entered in the IP field as address:port is used instead.")
                       : QCoreApplication::translate("DeviceAddressFields",
                                                     "The port of the video stream (RTSP). The port the device "
                                                     "itself answers on is entered in the IP field as address:port."));
}

}  // namespace devmanage
