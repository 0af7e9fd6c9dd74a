#include "nw_common.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QMessageBox>

#include "core/globals.h"
#include "remotecfg/remote_cfg_widget.h"
#include "widgets/push_button.h"

namespace nwpage {

const char* const kIpv4Pattern =
    "^([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?\\d\\d?|2[0-4]\\d|25[0-5])\\.([01]?"
    "\\d\\d?|2[0-4]\\d|25[0-5])$";
const char* const kNumberPattern = "[1-9][0-9]+$";

PushButton* makeButton(QWidget* parent, const QString& text) {
  auto* b = new PushButton(parent);
  b->setText(text);
  b->setImageName(g_appDirPath + "/Skin/Default/MainWinodw/mw_button");
  fitButtonSize(b, 75, 23);
  return b;
}

void placeForm(QWidget* page, QGroupBox* group, QGridLayout* grid, QWidget* saveButton) {
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addLayout(grid);
  groupLayout->addLayout(new QGridLayout());
  groupLayout->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(group, 0, Qt::AlignLeft);
  layout->addWidget(saveButton);
  layout->addWidget(new QWidget(page));
  layout->addSpacing(20);
}

QString item(const char* text) { return QCoreApplication::translate("QWidget", text); }

QString attr(const char* name, const QString& value) {
  return QLatin1String(name) + "=\"" + value.toHtmlEscaped() + "\"";
}

long leadingNumber(const QString& text) {
  const QByteArray b = text.trimmed().toLatin1();
  long v = 0;
  int i = 0;
  bool negative = false;
  if (i < b.size() && (b[i] == '-' || b[i] == '+')) negative = b[i++] == '-';
  for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i) {
    v = v * 10 + (b[i] - '0');
    if (v > 100000000L) break;  // far beyond every range these pages check
  }
  return negative ? -v : v;
}

int keepCapability(std::unique_ptr<DeviceCapability>& copy, const DeviceCapability* from, bool zeroEntries) {
  if (!from) return -1;
  if (!copy) copy = std::make_unique<DeviceCapability>();
  *copy = *from;
  if (zeroEntries) {
    copy->entries[0].value = 0;
    copy->entries[1].value = 0;
  }
  return 0;
}

void inform(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

}  // namespace nwpage
