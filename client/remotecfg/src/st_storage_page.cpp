#include "st_storage_page.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QWidget>

#include "device/remote_cfg_request.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/remote_cfg_widget.h"
#include "st_record_config.h"
#include "st_support.h"
#include "widgets/push_button.h"

namespace st {

void requestRecordAndAlarm(RemoteCfg_Widget* page) {
  page->readSettings(700);
  page->readSettings(800);
}

PushButton* addStorageSaveRow(QWidget* page, QBoxLayout* layout, const QString& text) {
  auto* bar = new QWidget(page);
  bar->setFixedSize(200, 50);
  auto* row = new QHBoxLayout(bar);
  PushButton* b = makeButton(bar, text);
  row->addWidget(b);
  row->addStretch(16);
  layout->addWidget(bar);
  layout->addStretch();
  return b;
}

bool checkRecordConfigRead(QWidget* page, const QString& title, const QString& text) {
  if (recordConfigRead(RemoteCfgData::getInstance()->recordConfig)) return true;
  inform(page, title, text);
  return false;
}

int sendRecordConfig(RemoteCfg_Widget* page, ORV_DEV_INFO* dev, int channel, const ResultTexts& texts) {
  const QString text = recordConfigText(RemoteCfgData::getInstance()->recordConfig);
  (void)dev;  // the page's own device
  return page->saveSettings(720, text.toUtf8(), {texts.errorTitle, texts.failed, QString(), texts.succeeded}, channel);
}

}  // namespace st
