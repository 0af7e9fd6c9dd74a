#include "st_time_video_widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "os/time_text.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "st_record_config.h"
#include "st_storage_page.h"
#include "st_support.h"
#include "widgets/push_button.h"

namespace {
const char* const kDays[] = {QT_TRANSLATE_NOOP("ST_TimeVideo_Widget", "Sunday"),
                             QT_TRANSLATE_NOOP("ST_TimeVideo_Widget", "Monday"),
                             QT_TRANSLATE_NOOP("ST_TimeVideo_Widget", "Tuesday"),
                             QT_TRANSLATE_NOOP("ST_TimeVideo_Widget", "Wednesday"),
                             QT_TRANSLATE_NOOP("ST_TimeVideo_Widget", "Thursday"),
                             QT_TRANSLATE_NOOP("ST_TimeVideo_Widget", "Friday"),
                             QT_TRANSLATE_NOOP("ST_TimeVideo_Widget", "Saturday"),
                             QT_TRANSLATE_NOOP("ST_TimeVideo_Widget", "Everyday")};
// The weekday box's items, in the generic widget context.
const char* const kDayItems[] = {QT_TRANSLATE_NOOP("QWidget", "Sunday"),   QT_TRANSLATE_NOOP("QWidget", "Monday"),
                                 QT_TRANSLATE_NOOP("QWidget", "Tuesday"),  QT_TRANSLATE_NOOP("QWidget", "Wednesday"),
                                 QT_TRANSLATE_NOOP("QWidget", "Thursday"), QT_TRANSLATE_NOOP("QWidget", "Friday"),
                                 QT_TRANSLATE_NOOP("QWidget", "Saturday"), QT_TRANSLATE_NOOP("QWidget", "Everyday")};
}  // namespace

ST_TimeVideo_Widget::ST_TimeVideo_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(5, 5, 5, 5);
  auto* group = new QGroupBox(tr("Schedule Record"), this);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(10, 0, 60, 0);
  auto box = [this](std::initializer_list<const char*> items) {
    auto* b = new QComboBox(this);
    st::addWidgetItems(b, items);
    b->setFixedWidth(200);
    return b;
  };
  m_cbxEnable = box({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  m_cbxType = box({QT_TRANSLATE_NOOP("QWidget", "Main Stream"), QT_TRANSLATE_NOOP("QWidget", "Sub Stream"),
                   QT_TRANSLATE_NOOP("QWidget", "Snapshot")});
  m_cbxFormat = box({"AVI"});
  m_cbxMedia = box({QT_TRANSLATE_NOOP("QWidget", "Video")});
  m_editInterval = new QLineEdit(this);
  m_editInterval->setMaxLength(31);
  m_editInterval->setFixedWidth(200);
  m_cbxFtp = box({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  m_cbxEmail = box({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  QList<QLabel*> captions;
  auto row = [&](int r, const QString& caption, QWidget* control, const QString& after = QString()) {
    auto* h = new QHBoxLayout();
    auto* label = new QLabel(caption, this);
    captions << label;
    h->addWidget(label);
    h->addWidget(control);
    if (!after.isEmpty()) h->addWidget(new QLabel(after, this));
    h->addStretch();
    grid->addLayout(h, r, 0);
  };
  row(0, tr("Schedule Record"), m_cbxEnable);
  row(1, tr("Video"), m_cbxType);
  row(2, tr("Video Format"), m_cbxFormat);
  row(3, tr("Media Type"), m_cbxMedia);
  row(4, tr("Snap frequency(1-3600)"), m_editInterval, tr("Seconds per sheet"));
  row(5, tr("Upload To FTP"), m_cbxFtp);
  row(6, tr("Send To Email"), m_cbxEmail);
  // One caption column, as wide as its longest caption.
  int captionWidth = 170;
  for (QLabel* l : captions) captionWidth = qMax(captionWidth, l->sizeHint().width());
  for (QLabel* l : captions) l->setFixedWidth(captionWidth);

  auto* period = new QHBoxLayout();
  auto fixedLabel = [this](const QString& t, int w) {
    auto* l = new QLabel(t, this);
    l->setMinimumWidth(w);
    return l;
  };
  m_cbxDay = new QComboBox(this);
  for (const char* d : kDayItems) m_cbxDay->addItem(QCoreApplication::translate("QWidget", d));
  st::fitComboBox(m_cbxDay, 100);
  m_timeStart = new QTimeEdit(QTime(0, 0, 0), this);
  m_timeStart->setDisplayFormat("hh:mm:ss");
  m_timeStart->setFixedWidth(100);
  m_timeEnd = new QTimeEdit(QTime(0, 0, 0), this);
  m_timeEnd->setDisplayFormat("hh:mm:ss");
  m_timeEnd->setFixedWidth(100);
  m_btnAdd = st::makeButton(this, tr("Add"));
  m_btnDelete = st::makeButton(this, tr("Delete"));
  period->addWidget(fixedLabel(tr("Period"), 30));
  period->addWidget(m_cbxDay);
  period->addWidget(fixedLabel(tr("From"), 30));
  period->addWidget(m_timeStart);
  period->addWidget(fixedLabel(tr("To"), 30));
  period->addWidget(m_timeEnd);
  period->addWidget(m_btnAdd);
  period->addWidget(m_btnDelete);
  period->addStretch();
  grid->addLayout(period, 7, 0);

  m_model = new QStandardItemModel(0, 4, this);
  m_model->setHorizontalHeaderLabels({tr("Period"), tr("Date"), tr("Start Time"), tr("End Time")});
  m_table = new QTableView(this);
  m_table->setModel(m_model);
  m_table->setFixedSize(500, 290);
  m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_table->verticalHeader()->hide();
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->horizontalHeader()->setSortIndicatorShown(true);
  m_table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  // "Period" keeps room for its sort indicator.
  const int widths[] = {80, 120, 145, 145};
  for (int c = 0; c < 4; ++c) m_table->setColumnWidth(c, widths[c]);
  grid->addWidget(m_table, 8, 0);
  page->addWidget(group);
  m_btnSave = st::addStorageSaveRow(this, page, tr("Save"));

  connect(m_cbxEnable, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ST_TimeVideo_Widget::onClickedComboBoxEnable);
  connect(m_cbxType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ST_TimeVideo_Widget::onClickedComboBoxTimeRecordEnable);
  connect(m_btnAdd, &QPushButton::clicked, this, &ST_TimeVideo_Widget::onAddTimeBtnClicked);
  connect(m_btnDelete, &QPushButton::clicked, this, &ST_TimeVideo_Widget::onDeleteTimeBtnClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &ST_TimeVideo_Widget::onSaveBtnClicked);
  connect(m_table, &QTableView::clicked, this, &ST_TimeVideo_Widget::onTableViewClicked);
}

ST_TimeVideo_Widget::~ST_TimeVideo_Widget() { delete m_cap; }

void ST_TimeVideo_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  st::requestRecordAndAlarm(this);
}

int ST_TimeVideo_Widget::setDeviceInfo(DeviceCapability* cap) {
  if (!cap) return -1;
  if (!m_cap) m_cap = new DeviceCapability();
  *m_cap = *cap;
  // Each call with audio support offers the item (again).
  if (cap->audio_support) m_cbxMedia->addItem(QCoreApplication::translate("QWidget", "Video And Audio"));
  return 0;
}

bool ST_TimeVideo_Widget::checkTimeSpan(const QString& day, const QString& start, const QString& end,
                                        const QStringList& spans) {
  return st::checkTimeSpan(day, start, end, spans);
}

QList<QWidget*> ST_TimeVideo_Widget::controlsBelowEnable() const {
  return {m_cbxType, m_cbxFormat, m_cbxMedia,   m_editInterval, m_cbxFtp, m_cbxEmail, m_cbxDay,
          m_timeStart, m_timeEnd, m_btnAdd, m_btnDelete, m_table, m_table->horizontalHeader()};
}

void ST_TimeVideo_Widget::onClickedComboBoxEnable(int index) {
  const bool on = index != 0;
  if (m_cbxEnable->currentIndex() != (on ? 1 : 0)) m_cbxEnable->setCurrentIndex(on ? 1 : 0);
  for (QWidget* w : controlsBelowEnable()) w->setEnabled(on);
  if (on) onClickedComboBoxTimeRecordEnable(m_cbxType->currentIndex());
}

void ST_TimeVideo_Widget::onClickedComboBoxTimeRecordEnable(int index) {
  const bool snapshot = index == 2;
  m_editInterval->setEnabled(snapshot);
  m_cbxFtp->setEnabled(snapshot);
  m_cbxEmail->setEnabled(snapshot);
}

void ST_TimeVideo_Widget::onTableViewClicked(const QModelIndex&) {}

void ST_TimeVideo_Widget::refresh() {
  const RcRecordConfig& r = RemoteCfgData::getInstance()->recordConfig;
  m_cbxEnable->setEnabled(true);
  for (QWidget* w : controlsBelowEnable()) w->setEnabled(true);
  if (r.m_FileFormat_rc_sr == "AVI")
    m_cbxFormat->setCurrentIndex(0);
  else if (r.m_FileFormat_rc_sr == "MP4")
    m_cbxFormat->setCurrentIndex(1);  // an entry the box does not hold: no item shown
  m_cbxMedia->setCurrentIndex(r.m_MediaType_rc_sr == "AV" && m_cbxMedia->count() == 2 ? 1 : 0);
  m_editInterval->setText(QString::fromStdString(r.m_JpegInterval_rc_sr));
  m_cbxFtp->setCurrentIndex(r.m_FtpUpload_rc_sr == "0" ? 0 : 1);
  m_cbxEmail->setCurrentIndex(r.m_EmailUpload_rc_sr == "0" ? 0 : 1);
  const int type = r.m_Stream_rc_sr == "3" ? 2 : r.m_Stream_rc_sr == "2" ? 1 : 0;
  const bool off = r.m_LocalStore_rc_sr == "0" && r.m_RemoteStore_rc_sr == "0";
  m_cbxType->setCurrentIndex(type);
  m_cbxEnable->setCurrentIndex(off ? 0 : 1);
  onClickedComboBoxEnable(m_cbxEnable->currentIndex());
  fillTimeTable();
  if (r.m_LocalEnable_rc == "0") {
    m_cbxEnable->setEnabled(false);
    for (QWidget* w : controlsBelowEnable()) w->setEnabled(false);
  }
}

void ST_TimeVideo_Widget::fillTimeTable() {
  m_model->removeRows(0, m_model->rowCount());
  const QStringList& list = RemoteCfgData::getInstance()->recordConfig.m_EnableTimeList_rc_sr;
  m_model->setRowCount(list.size());
  for (int i = 0; i < list.size(); ++i) {
    const QStringList p = list[i].split(';');
    if (p.size() < 3) continue;
    const int day = p[0].size() == 1 && p[0][0] >= '0' && p[0][0] <= '7' ? p[0][0].unicode() - '0' : -1;
    const QString texts[] = {QString::number(i), day >= 0 ? tr(kDays[day]) : QString(), p[1], p[2]};
    for (int c = 0; c < 4; ++c) m_model->setItem(i, c, new QStandardItem(texts[c]));
  }
}

bool ST_TimeVideo_Widget::motionCheckApplies() const {
  return m_cbxEnable->currentIndex() == 1 && RemoteCfgData::getInstance()->alarmConfig.m_Enable_ac_mda == "1";
}

void ST_TimeVideo_Widget::onAddTimeBtnClicked() {
  RemoteCfgData* store = RemoteCfgData::getInstance();
  QStringList& list = store->recordConfig.m_EnableTimeList_rc_sr;
  if (list.size() >= kMaxSpans) {
    st::inform(this, QString(), QString::fromUtf8("时段条目不能超过24个"));
    return;
  }
  const QString day = QString::number(m_cbxDay->currentIndex());
  const QString start = os::timeText(m_timeStart->time(), "hh:mm:ss");
  const QString end = os::timeText(m_timeEnd->time(), "hh:mm:ss");
  if (!checkTimeSpan(day, start, end, list)) {
    st::inform(this, QString(), QString::fromUtf8("添加失败,请确认时间是否冲突!"));
    return;
  }
  if (motionCheckApplies() && !checkTimeSpan(day, start, end, store->alarmConfig.m_EnableTimeList_ac_mda)) {
    st::inform(this, QString(), st::storageCollisionMotionText());
    return;
  }
  list.append(day + ';' + start + ';' + end);
  fillTimeTable();
}

void ST_TimeVideo_Widget::onDeleteTimeBtnClicked() {
  QItemSelectionModel* selection = m_table->selectionModel();
  if (!selection || selection->selectedIndexes().isEmpty()) {
    st::inform(this, QString(), QString::fromUtf8("请选中一个设备"));
    return;
  }
  QStringList& list = RemoteCfgData::getInstance()->recordConfig.m_EnableTimeList_rc_sr;
  while (!selection->selectedIndexes().isEmpty()) {
    const int row = selection->selectedIndexes().first().row();
    if (row >= 0 && row < list.size()) list.removeAt(row);
    m_model->removeRow(row);
  }
}

void ST_TimeVideo_Widget::onSaveBtnClicked() {
  if (!st::checkRecordConfigRead(this, tr("Error"), tr("The recording configuration has not been read from the device yet")))
    return;
  RemoteCfgData* store = RemoteCfgData::getInstance();
  RcRecordConfig& r = store->recordConfig;
  if (motionCheckApplies())
    for (const QString& entry : r.m_EnableTimeList_rc_sr) {
      const QStringList p = entry.split(';');
      if (p.size() < 3) continue;
      if (!checkTimeSpan(p[0], p[1], p[2], store->alarmConfig.m_EnableTimeList_ac_mda)) {
        st::inform(this, QString(), st::storageCollisionMotionText());
        return;
      }
    }
  r.m_LocalStore_rc_sr = m_cbxEnable->currentIndex() == 1 ? "1" : "0";
  static const char* const streams[] = {"1", "2", "3"};
  r.m_Stream_rc_sr = streams[qBound(0, m_cbxType->currentIndex(), 2)];
  if (m_cbxFormat->currentIndex() == 0) r.m_FileFormat_rc_sr = "AVI";
  r.m_MediaType_rc_sr = m_cbxMedia->currentIndex() == 0 ? "VIDEO" : "AV";
  r.m_JpegInterval_rc_sr = m_editInterval->text().toStdString();
  r.m_FtpUpload_rc_sr = m_cbxFtp->currentIndex() == 1 ? "1" : "0";
  r.m_EmailUpload_rc_sr = m_cbxEmail->currentIndex() == 1 ? "1" : "0";
  st::sendRecordConfig(this, m_device, m_channel,
                       {tr("Error"), tr("Configuration failed"), tr("Configuration successful")});
}
