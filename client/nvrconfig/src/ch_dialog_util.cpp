#include "ch_dialog_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ch_text.h"
#include "core/globals.h"
#include "core/screen_utils.h"
#include "device/device_host.h"

namespace chui {

void addCentred(QVBoxLayout* column, QLayout* rows, int stretch) {
  auto* middle = new QHBoxLayout;
  middle->addStretch();
  middle->addLayout(rows, stretch);
  middle->addStretch();
  column->addLayout(middle);
}

QLabel* addMessageLine(QWidget* dialog, QVBoxLayout* column) {
  auto* line = new QLabel(dialog);
  line->setAlignment(Qt::AlignCenter);
  line->setWordWrap(true);
  column->addWidget(line);
  return line;
}

void paintTitleStrip(QWidget* dialog) {
  QPainter painter(dialog);
  if (!painter.isActive()) return;
  const QPixmap title(g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/drop_title.png"));
  if (title.isNull()) return;
  painter.drawPixmap(QRect(0, 0, dialog->width(), 27), title);
}

void styleCloseButton(QPushButton* button) {
  setButtonStyleSheet(button, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
}

void styleMessageLine(QLabel* label) { setLabelFontColor(label, QColor(255, 0, 0), 12); }

void setIPv4Validator(QLineEdit* edit) {
  edit->setValidator(new QRegExpValidator(QRegExp(chtext::ipv4Pattern()), edit));
}

void setLoginTextValidator(QLineEdit* edit) {
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(chtext::loginTextPattern()), edit));
  edit->setMaxLength(31);
}

void setPortValidator(QLineEdit* edit) {
  edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{1,5}")), edit));
}

QString defaultDevicePasswordText() { return QString::fromStdString(defaultDevicePassword()); }

}  // namespace chui

#include <cstring>

#include "core/dev_info.h"

namespace chui {
namespace {
QString lanText(const ORV_DEV_INFO* nvr, int offset) {
  if (nvr == nullptr) return QString();
  const char* p = reinterpret_cast<const char*>(nvr->netParam.bytes()) + offset;
  return QString::fromUtf8(p, static_cast<int>(strnlen(p, 64)));
}
}  // namespace

// The network block starts at the search record's offset 2620: its mask at
// 2720, its gateway at 2784.
QString nvrLanMask(const ORV_DEV_INFO* nvr) { return lanText(nvr, 2720 - 2620); }
QString nvrLanGateway(const ORV_DEV_INFO* nvr) { return lanText(nvr, 2784 - 2620); }

int subnetCheck(const QString& address, const QString& mask, const QString& gateway) {
  const uint32_t a = chtext::inetAddr(address);
  const uint32_t m = chtext::inetAddr(mask);
  const uint32_t g = chtext::inetAddr(gateway);
  if ((a & m) != (g & m)) return SUBNET_INCONSISTENT;
  const uint32_t host = a & ~m;
  if (host == 0 || host == ~g || host == ~m) return SUBNET_INVALID_HOST;
  return SUBNET_OK;
}
}  // namespace chui
