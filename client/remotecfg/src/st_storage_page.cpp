#include "st_storage_page.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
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

PushButton* buildEventForm(QWidget* page, const QString& heading, int minHeight, const QList<FormRow>& rows,
                           const QString& saveText) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(5, 5, 5, 5);
  auto* group = new QGroupBox(heading, page);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  // The size the page is laid out for; a long unit text wraps, so the box
  // grows to hold it.
  group->setFixedWidth(550);
  group->setMinimumHeight(minHeight);
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(10, 0, 60, 0);
  int line = 0;
  for (const FormRow& row : rows) {
    if (auto* combo = qobject_cast<QComboBox*>(row.control))
      fitComboBox(combo, 130);
    else
      row.control->setFixedWidth(130);
    grid->addWidget(new QLabel(row.caption, page), line, 0);
    grid->addWidget(row.control, line, 1);
    auto* unit = new QLabel(row.unit, page);
    if (unit->sizeHint().width() <= 160) {
      grid->addWidget(unit, line, 2);
    } else {
      // A long unit text goes under its field.
      unit->setWordWrap(true);
      grid->addWidget(unit, ++line, 1, 1, 2);
    }
    ++line;
  }
  grid->setColumnStretch(2, 1);
  layout->addWidget(group);
  return addStorageSaveRow(page, layout, saveText);
}

QComboBox* onOffBox(QWidget* page) {
  auto* b = new QComboBox(page);
  addWidgetItems(b, {QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  return b;
}

QLineEdit* shortEdit(QWidget* page) {
  auto* e = new QLineEdit(page);
  e->setMaxLength(31);
  return e;
}

bool checkRecordConfigRead(QWidget* page, const QString& title, const QString& text) {
  if (recordConfigRead(RemoteCfgData::getInstance()->recordConfig)) return true;
  inform(page, title, text);
  return false;
}

int sendRecordConfig(RemoteCfg_Widget* page, ORV_DEV_INFO* dev, int channel, const ResultTexts& texts) {
  const QString text = recordConfigText(RemoteCfgData::getInstance()->recordConfig);
  (void)dev;  // the page's own device
  return page->exchange().saveSet(page->device(), 720, channel, text.toUtf8(), {texts.errorTitle, texts.failed, QString(), texts.succeeded});
}

}  // namespace st

ST_EventPage::ST_EventPage(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

void ST_EventPage::attach(st::EventForm* form, bool connectSave) {
  m_form = form;
  connect(form->enableBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ST_EventPage::onClickedComboBoxEnable);
  if (connectSave) connect(form->saveButton, &QPushButton::clicked, this, &ST_EventPage::onSaveBtnClicked);
}

void ST_EventPage::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  st::requestRecordAndAlarm(this);
}

void ST_EventPage::onSaveBtnClicked() { m_form->save(m_device, m_channel); }

void ST_EventPage::onClickedComboBoxEnable(int index) { m_form->enable(index); }
