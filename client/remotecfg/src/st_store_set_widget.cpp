#include "st_store_set_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "device/remote_cfg_request.h"
#include "remotecfg/remote_cfg_data.h"
#include "st_record_config.h"
#include "st_storage_page.h"
#include "st_support.h"
#include "widgets/push_button.h"

namespace {
// Storage Media index i (1 to 6) stands for the order code kOrders[i].
const char* const kOrders[] = {"0", "123", "132", "213", "231", "312", "321"};
}  // namespace

ST_StoreSet_Widget::ST_StoreSet_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(5, 5, 5, 5);
  auto* group = new QGroupBox(tr("Storage Setting"), this);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  group->setFixedSize(550, 175);
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(10, 0, 60, 0);
  m_cbxLocal = new QComboBox(this);
  st::addWidgetItems(m_cbxLocal, {QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  m_cbxMedia = new QComboBox(this);
  st::addWidgetItems(m_cbxMedia, {QT_TRANSLATE_NOOP("QWidget", "Auto"), QT_TRANSLATE_NOOP("QWidget", "SD1,SD2,USB storage"),
                                  QT_TRANSLATE_NOOP("QWidget", "SD1,USB,SD2 storage"),
                                  QT_TRANSLATE_NOOP("QWidget", "SD2,SD1,USB storage"),
                                  QT_TRANSLATE_NOOP("QWidget", "SD2,USB,SD1 storage"),
                                  QT_TRANSLATE_NOOP("QWidget", "USB,SD1,SD2 storage"),
                                  QT_TRANSLATE_NOOP("QWidget", "USB,SD2,SD1 storage")});
  m_cbxStrategy = new QComboBox(this);
  st::addWidgetItems(m_cbxStrategy,
                     {QT_TRANSLATE_NOOP("QWidget", "Stop Recording"), QT_TRANSLATE_NOOP("QWidget", "Overlay Write")});
  m_cbxFileTime = new QComboBox(this);
  st::addWidgetItems(m_cbxFileTime, {QT_TRANSLATE_NOOP("QWidget", "10 Minutes"),
                                     QT_TRANSLATE_NOOP("QWidget", "20 Minutes"),
                                     QT_TRANSLATE_NOOP("QWidget", "30 Minutes")});
  const QString labels[] = {tr("Local Storage"), tr("Storage Media"), tr("Storage Strategy"),
                            tr("Maximum Recording Time")};
  QComboBox* boxes[] = {m_cbxLocal, m_cbxMedia, m_cbxStrategy, m_cbxFileTime};
  for (int r = 0; r < 4; ++r) {
    st::fitComboBox(boxes[r], 130);
    grid->addWidget(new QLabel(labels[r], this), r, 0);
    grid->addWidget(boxes[r], r, 1);
  }
  grid->setColumnStretch(2, 1);
  connect(m_cbxLocal, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ST_StoreSet_Widget::onClickedComboBoxEnable);
  page->addWidget(group);
  m_btnSave = st::addStorageSaveRow(this, page, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &ST_StoreSet_Widget::onSaveBtnClicked);
}

ST_StoreSet_Widget::~ST_StoreSet_Widget() = default;

void ST_StoreSet_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  st::requestRecordAndAlarm(this);
}

void ST_StoreSet_Widget::refresh() {
  const RcRecordConfig& r = RemoteCfgData::getInstance()->recordConfig;
  const bool off = r.m_LocalEnable_rc == "0";
  m_cbxLocal->setCurrentIndex(off ? 0 : 1);
  onClickedComboBoxEnable(m_cbxLocal->currentIndex());
  int media = 0;
  const int code = st::leadingInt(QString::fromStdString(r.m_StorageSequence_rc));
  for (int i = 1; i <= 6; ++i)
    if (code == QString(kOrders[i]).toInt()) media = i;
  m_cbxMedia->setCurrentIndex(media);
  m_cbxStrategy->setCurrentIndex(r.m_StoragePolicy_rc == "FIFO" ? 1 : 0);
  m_cbxFileTime->setCurrentIndex(r.m_RecordFileSize_rc == "30" ? 2 : r.m_RecordFileSize_rc == "20" ? 1 : 0);
}

void ST_StoreSet_Widget::onClickedComboBoxEnable(int index) {
  const bool on = index != 0;
  m_cbxMedia->setEnabled(on);
  m_cbxStrategy->setEnabled(on);
  m_cbxFileTime->setEnabled(on);
}

void ST_StoreSet_Widget::onSaveBtnClicked() {
  if (!st::checkRecordConfigRead(this, tr("Error"), tr("The recording configuration has not been read from the device yet")))
    return;
  RcRecordConfig& r = RemoteCfgData::getInstance()->recordConfig;
  r.m_LocalEnable_rc = m_cbxLocal->currentIndex() == 0 ? "0" : "1";
  r.m_StorageSequence_rc = kOrders[qBound(0, m_cbxMedia->currentIndex(), 6)];
  r.m_StoragePolicy_rc = m_cbxStrategy->currentIndex() == 1 ? "FIFO" : "STOP";
  static const char* const sizes[] = {"10", "20", "30"};
  r.m_RecordFileSize_rc = sizes[qBound(0, m_cbxFileTime->currentIndex(), 2)];
  st::sendRecordConfig(this, m_device, m_channel, {tr("Error"), tr("Configuration failed"), tr("Configuration successful")});
}
