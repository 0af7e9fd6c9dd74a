/*
 * Edits a camera's motion detection settings: the switch and its thresholds, a block grid drawn
 * over a live preview, a weekly list of alarm spans and the alarm output. setDevice requests the
 * settings, onRefreshUI builds the controls on its first run and fills them from RemoteCfgData,
 * and onSaveBtnClicked turns the controls back into an XML text that is sent to the device. The
 * number of entries in the block-count combo tells which size list is in use, so the code that
 * fills it and the code that reads it must agree. The preview starts only after setDeviceInfo has
 * supplied a capability record, and a timer repaints the view that does not use Direct3D while it
 * plays.
 */
#include "al_move_detect_widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "al_page_shared.h"
#include "core/globals.h"
#include "core/kalmora_event.h"
#include "device/remote_cfg_request.h"
#include "function/client_types.h"
#include "os/time_text.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "remotecfg/rmcfg_video_view.h"
#include "render/render_switches.h"
#include "widgets/push_button.h"

namespace {

// The day number of a schedule row, kept on its column 0 item: 0 is Sunday, 6 Saturday, 7
// Everyday. Conflict checks and the request read this number, so the translated day name is for
// display alone.
constexpr int kDayRole = Qt::UserRole + 1;
// Checked in onAddTimeBtnClicked, for spans the user adds; AddSpanTime does not apply it to spans
// read from the device.
constexpr int kMaxRows = 24;

// Looks the text up in the "QWidget" context, the one the QT_TRANSLATE_NOOP marks below use; tr()
// would search this class's own context.
QString item(const char* text) { return QCoreApplication::translate("QWidget", text); }

// The position is the day number used in the combo, under kDayRole and in the Day attribute, so
// the order must not change.
const char* const kWeekdays[8] = {
    QT_TRANSLATE_NOOP("QWidget", "Sunday"),   QT_TRANSLATE_NOOP("QWidget", "Monday"),
    QT_TRANSLATE_NOOP("QWidget", "Tuesday"),  QT_TRANSLATE_NOOP("QWidget", "Wednesday"),
    QT_TRANSLATE_NOOP("QWidget", "Thursday"), QT_TRANSLATE_NOOP("QWidget", "Friday"),
    QT_TRANSLATE_NOOP("QWidget", "Saturday"), QT_TRANSLATE_NOOP("QWidget", "Everyday")};

// The block-count lists: columns x rows of entry i.
const int kList22[7][2] = {{22, 18}, {4, 4}, {4, 3}, {3, 3}, {3, 2}, {2, 2}, {1, 1}};
// The same sizes as kList22 without its first entry. The lengths 7 and 6 must stay different, as
// blockGridSize tells the lists apart by them.
const int kList6[6][2] = {{4, 4}, {4, 3}, {3, 3}, {3, 2}, {2, 2}, {1, 1}};
// Length of the third list, whose entries are the squares 1*1 to 32*32; it too must differ from 6
// and 7.
constexpr int kMoreEntries = 32;

// "%2d:%2d:%2d" read into h, m, s; the fields not read keep their values.
void readTime(const char* text, int& h, int& m, int& s) { std::sscanf(text, "%2d:%2d:%2d", &h, &m, &s); }
// Packs a time into one number that sorts like the time: 08:30:15 becomes 83015. It is not a count
// of seconds, so differences between two values mean nothing.
int timeValue(int h, int m, int s) { return h * 10000 + m * 100 + s; }
// Fields that cannot be read count as 0, so a text without digits yields 0, the same as midnight.
int timeValue(const QString& text) {
  int h = 0, m = 0, s = 0;
  const QByteArray b = text.toLatin1();
  readTime(b.constData(), h, m, s);
  return timeValue(h, m, s);
}

// Both ends belong to the range, which makes spans that merely touch count as overlapping in
// spanConflicts.
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

// The id is kept so that timerEvent can tell this timer from others; Qt stops the timer when the
// object is destroyed.
AL_MoveDetect_Widget::AL_MoveDetect_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  m_timerId = startTimer(60, Qt::CoarseTimer);
}

// The preview was started with the m_capability pointer, so it is stopped before the record is
// deleted. The views are child widgets and still exist here, since Qt deletes children after this
// body has run.
AL_MoveDetect_Widget::~AL_MoveDetect_Widget() {
  stopPreview();
  delete m_capability;
  m_capability = nullptr;
}

void AL_MoveDetect_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(800);
  readSettings(700);
}

// Returns -1 for a null record, else 0, also when an earlier copy is kept and the new record is
// ignored.
int AL_MoveDetect_Widget::setDeviceInfo(DeviceCapability* cap) {
  if (!cap) return -1;
  if (m_capability) return 0;  // the first copy stays
  // The page owns this copy and deletes it in the destructor, so the caller's record may go away
  // after the call.
  m_capability = new DeviceCapability();
  *m_capability = *cap;
  // The values are cleared in the copy; the caller's record stays as it was.
  m_capability->entries[0].value = 0;
  m_capability->entries[1].value = 0;
  return 0;
}

// ---------------------------------------------------------------------------
// Building

void AL_MoveDetect_Widget::initUI() {
  // Controls and layouts are created only while their member is still null. onRefreshUI runs this
  // function once, guarded by m_uiBuilt, because the rows added to m_mainLayout at the end have no
  // such check.
  if (!m_durationValidator) m_durationValidator = new QIntValidator(0, 60, this);
  if (!m_mainLayout) m_mainLayout = new QVBoxLayout(this);
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  // The cached record decides the block-count entries and whether the alarm output group is shown.
  // The page's own m_capability is a separate copy, used for the preview and the duration check.
  const bool cached = cache->contains(m_device);
  const DeviceCapability cachedCap = cache->getCapability(m_device);
  const QString picture = g_appDirPath + "/Skin/Default/MainWinodw/" + "mw_button";

  // The helpers take the member pointer by reference, so creating a control also fills the member.
  auto label = [this](QLabel*& l, const QString& text) {
    if (!l) l = new QLabel(text, this);
    return l;
  };
  auto combo = [this](QComboBox*& c, std::initializer_list<const char*> items) {
    if (!c) {
      c = new QComboBox(this);
      for (const char* t : items) c->addItem(item(t));
    }
    return c;
  };
  // The read-only field starts with "1" because setRange moves the slider's value from 0 to 1
  // before the connection exists, so that first change never reaches the field.
  auto slider = [this](QSlider*& s, QLineEdit*& e) {
    if (!e) {
      e = new QLineEdit(QStringLiteral("1"), this);
      e->setReadOnly(true);
      e->setFixedWidth(50);
    }
    if (!s) {
      s = new QSlider(Qt::Horizontal, this);
      s->setRange(1, 100);
      // The lambda needs the pointer itself, since the reference parameter e ends with this call.
      // With the field as context object, the connection also ends when the field is destroyed.
      QLineEdit* field = e;
      connect(s, &QSlider::valueChanged, field, [field](int v) { field->setText(QString::number(v)); });
    }
  };
  // The edit carries today's date as well, but the page reads and writes its time part alone.
  auto timeEdit = [this](QDateTimeEdit*& e, const QString& format) {
    if (!e) {
      e = new QDateTimeEdit(QDateTime::currentDateTime(), this);
      e->setDisplayFormat(format);
    }
    return e;
  };
  auto button = [&](PushButton*& b, const QString& text, void (AL_MoveDetect_Widget::*slot)()) {
    if (!b) {
      b = new PushButton(this);
      b->setImageName(picture);
      b->setText(text);
      fitButtonSize(b, 75, 23);
      connect(b, &QPushButton::clicked, this, slot);
    }
  };
  // The signal can have a second overload that passes the text, so the int form has to be named.
  const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);

  // Settings.
  if (!m_grpMotion) {
    m_grpMotion = new QGroupBox(tr("Motion Alarm"), this);
    m_grpMotion->setStyleSheet(QStringLiteral("QGroupBox::title{color:green;}"));
  }
  label(m_lblSpacer, QString());
  label(m_lblOutputFiller, QString());
  label(m_lblMotionAlarm, tr("Motion Alarm"));
  combo(m_cbxStartUp, {QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  label(m_lblSensitivity, tr("Sensitivity(1-100)"));
  slider(m_sldSensitivity, m_ledSensitivity);
  label(m_lblAlarmThreshold, tr("Alarm Threshold(1-100)"));
  slider(m_sldAlarmThreshold, m_ledAlarmThreshold);
  label(m_lblBlockCount, tr("Block Count"));
  // Without a cached capability the combo stays empty, and blockGridSize then reports 1 x 1.
  if (!m_cbxBlockCount) {
    m_cbxBlockCount = new QComboBox(this);
    if (cached) {
      // The order must match kList22, or kList6 without this first entry, because the index is
      // later used to look the size up there.
      if (cachedCap.MOTION_DETECT_22X18_BLOCK_ADD) m_cbxBlockCount->addItem(item("22*18"));
      for (const char* t : {"4*4", "4*3", "3*3", "3*2", "2*2", "1*1"}) m_cbxBlockCount->addItem(item(t));
    }
  }
  label(m_lblDaynightSwitch, tr("Enable Night Time"));
  combo(m_cbxDaynightSwitch, {QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  label(m_lblNightStartTime, tr("Night Start Time"));
  timeEdit(m_dteNightStartTime, QStringLiteral("hh:mm:ss"));
  label(m_lblNightEndTime, tr("Night End Time"));
  timeEdit(m_dteNightEndTime, QStringLiteral("hh:mm:ss"));
  label(m_lblNightSensitivity, tr("Night Sensitivity(1-100) "));
  slider(m_sldNightSensitivity, m_ledNightSensitivity);
  label(m_lblNightAlarmThreshold, tr("Night Alarm Threshold(1-100)"));
  slider(m_sldNightAlarmThreshold, m_ledNightAlarmThreshold);
  // Connected after the combos are filled: adding the first item to an empty combo emits
  // currentIndexChanged and would run the slots on a half-built page. UniqueConnection keeps a
  // repeated call from connecting a slot twice.
  connect(m_cbxStartUp, changed, this, &AL_MoveDetect_Widget::onCbxStartUp_currentIndexChanged, Qt::UniqueConnection);
  connect(m_cbxBlockCount, changed, this, &AL_MoveDetect_Widget::onCbxBlockCount_currentIndexChanged,
          Qt::UniqueConnection);
  connect(m_cbxDaynightSwitch, changed, this, &AL_MoveDetect_Widget::onCbxDaynightSwitch_currentIndexChanged,
          Qt::UniqueConnection);

  if (!m_motionGrid) {
    m_motionGrid = new QGridLayout();
    m_motionGrid->setContentsMargins(0, 0, 0, 0);
    m_motionGrid->setSpacing(6);
    struct Row {
      QLabel* label;
      QWidget* control;
      QWidget* value;
    };
    const Row rows[] = {
        {m_lblMotionAlarm, m_cbxStartUp, nullptr},
        {m_lblSensitivity, m_sldSensitivity, m_ledSensitivity},
        {m_lblAlarmThreshold, m_sldAlarmThreshold, m_ledAlarmThreshold},
        {m_lblBlockCount, m_cbxBlockCount, nullptr},
        {m_lblDaynightSwitch, m_cbxDaynightSwitch, nullptr},
        {m_lblNightStartTime, m_dteNightStartTime, nullptr},
        {m_lblNightEndTime, m_dteNightEndTime, nullptr},
        {m_lblNightSensitivity, m_sldNightSensitivity, m_ledNightSensitivity},
        {m_lblNightAlarmThreshold, m_sldNightAlarmThreshold, m_ledNightAlarmThreshold},
    };
    // Sliders share columns 2 and 3 with their number field, while controls without a field span
    // both. Column 1 is just the gap between labels and controls.
    for (int r = 0; r < 9; ++r) {
      m_motionGrid->addWidget(rows[r].label, r, 0);
      if (rows[r].value) {
        m_motionGrid->addWidget(rows[r].control, r, 2);
        m_motionGrid->addWidget(rows[r].value, r, 3);
      } else {
        m_motionGrid->addWidget(rows[r].control, r, 2, 1, 2);
      }
    }
    m_motionGrid->addWidget(m_lblSpacer, 0, 1);
    m_motionGrid->setColumnMinimumWidth(1, 10);
  }

  // Preview with the block grid.
  if (!m_preview && !m_previewD3D) {
    // Just one of the two view classes is created. Either one serves both as the widget in the
    // layout and as the OverlayEditors that hold the block grid.
    QWidget* view = nullptr;
    if (renderWithDirect3D) {
      m_previewD3D = new ZEL_VideoView_RmCfg_D3D(this);
      m_previewD3D->viewIndex = 0;
      view = m_previewD3D;
    } else {
      m_preview = new ZEL_VideoView_RmCfg(this);
      m_preview->viewIndex = 0;
      view = m_preview;
    }
    // A starting size; resizeEvent replaces it with one taken from the page width.
    view->setFixedSize(315, 200);
    previewOverlay()->setMotionGridEnabled(1);
  }
  if (!m_previewLayout) {
    m_previewLayout = new QGridLayout();
    m_previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewLayout->addWidget(previewView(), 0, 0, Qt::AlignCenter);
  }
  if (!m_motionRowLayout) {
    m_motionRowLayout = new QHBoxLayout();
    m_motionRowLayout->setSpacing(50);
    m_motionRowLayout->setContentsMargins(9, 9, 50, 9);
    m_motionRowLayout->addLayout(m_motionGrid);
    m_motionRowLayout->addLayout(m_previewLayout);
    m_grpMotion->setLayout(m_motionRowLayout);
  }

  // Schedule.
  if (!m_grpSchedule) {
    m_grpSchedule = new QGroupBox(tr("Motion Detection Alarm Schedule"), this);
    m_grpSchedule->setStyleSheet(QStringLiteral("QGroupBox::title{color:green;}"));
  }
  // At least 50, wider where the font needs it (an explicit least width
  // stands for the label's own).
  label(m_lblPeriod, tr("Period"));
  m_lblPeriod->setMinimumWidth(std::max(50, m_lblPeriod->minimumSizeHint().width()));
  if (!m_cbxWeekday) {
    m_cbxWeekday = new QComboBox(this);
    // The combo index equals the day number, so onAddTimeBtnClicked can use currentIndex directly,
    // with 7 for Everyday.
    for (const char* d : kWeekdays) m_cbxWeekday->addItem(item(d));
    m_cbxWeekday->setFixedWidth(100);
  }
  label(m_lblFrom, tr("From"));
  // The default span is the whole day, 00:00:00 to 23:59:59. It is set only on creation, so that
  // times chosen later are not overwritten.
  if (!m_dteStartTime) {
    timeEdit(m_dteStartTime, QStringLiteral("HH:mm:ss"));
    m_dteStartTime->setTime(QTime(0, 0, 0));
    m_dteStartTime->setFixedWidth(120);
  }
  label(m_lblTo, tr("To"));
  if (!m_dteEndTime) {
    timeEdit(m_dteEndTime, QStringLiteral("HH:mm:ss"));
    m_dteEndTime->setTime(QTime(23, 59, 59));
    m_dteEndTime->setFixedWidth(120);
  }
  button(m_btnAdd, tr("Add"), &AL_MoveDetect_Widget::onAddTimeBtnClicked);
  button(m_btnDelete, tr("Delete"), &AL_MoveDetect_Widget::onDeleteTimeBtnClicked);
  if (!m_timeRowLayout) {
    m_timeRowLayout = new QHBoxLayout();
    m_timeRowLayout->addWidget(m_lblPeriod);
    m_timeRowLayout->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{m_cbxWeekday, m_lblFrom, m_dteStartTime, m_lblTo, m_dteEndTime})
      m_timeRowLayout->addWidget(w);
    m_timeRowLayout->addStretch();
    m_timeRowLayout->addWidget(m_btnAdd);
    m_timeRowLayout->addWidget(m_btnDelete);
  }
  if (!m_timeModel) {
    // Columns are row number (which also carries the day under kDayRole), day name, start and end.
    // spanConflicts and buildRequestText read them by these positions.
    m_timeModel = new QStandardItemModel(0, 4, this);
    const QString headers[4] = {tr("Period"), tr("Date"), tr("Start Time"), tr("End Time")};
    for (int c = 0; c < 4; ++c) {
      auto* h = new QStandardItem(headers[c]);
      h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      m_timeModel->setHorizontalHeaderItem(c, h);
    }
  }
  if (!m_timeTable) {
    m_timeTable = new QTableView(this);
    m_timeTable->setModel(m_timeModel);
    m_timeTable->setMinimumHeight(110);  // the header and a few spans stay in view
    m_timeTable->verticalHeader()->hide();
    m_timeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The start and end texts are parsed again for conflict checks and copied into the request, so
    // the user must not be able to type into the cells.
    m_timeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_timeHeader = m_timeTable->horizontalHeader();
    m_timeHeader->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for all sections, which would otherwise set column 0 back to Stretch.
    m_timeHeader->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // This draws the arrow without sorting anything: rows stay in the order in which they were
    // added.
    m_timeHeader->setSortIndicatorShown(true);
    m_timeHeader->setSortIndicator(0, Qt::AscendingOrder);
    connect(m_timeTable, &QTableView::clicked, this, &AL_MoveDetect_Widget::onTableViewClicked);
  }
  if (!m_lblSpansLeftOut) {
    m_lblSpansLeftOut = new QLabel(this);
    m_lblSpansLeftOut->setWordWrap(true);
    m_lblSpansLeftOut->setStyleSheet(QStringLiteral("color:#b04000;"));
    m_lblSpansLeftOut->hide();
  }
  if (!m_scheduleLayout) {
    m_scheduleLayout = new QVBoxLayout();
    m_scheduleLayout->addLayout(m_timeRowLayout);
    m_scheduleLayout->addWidget(m_timeTable);
    m_scheduleLayout->addWidget(m_lblSpansLeftOut);
    m_grpSchedule->setLayout(m_scheduleLayout);
  }

  // Alarm output.
  if (!m_grpAlarmOutput) {
    m_grpAlarmOutput = new QGroupBox(tr("Alarm Output"), this);
    m_grpAlarmOutput->setStyleSheet(QStringLiteral("QGroupBox::title{color:green;}"));
  }
  label(m_lblOutputEnable, tr("Alarm Output"));
  combo(m_cbxOutputStartUp, {QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")})
      ->setFixedWidth(120);
  label(m_lblOutputPort, tr("Alarm Output Port"));
  combo(m_cbxOutputPort, {QT_TRANSLATE_NOOP("QWidget", "Port 1")})->setFixedWidth(120);
  label(m_lblOutputType, tr("Alarm Output Type"));
  combo(m_cbxOutputType, {QT_TRANSLATE_NOOP("QWidget", "High"), QT_TRANSLATE_NOOP("QWidget", "Low")})
      ->setFixedWidth(120);
  label(m_lblDuration, tr("Alarm Duration(0-60)"));
  if (!m_ledDuration) {
    m_ledDuration = new QLineEdit(this);
    m_ledDuration->setFixedWidth(120);
    // The validator limits what the user types. It lets the field be empty, which is why
    // onSaveBtnClicked tests for that, and it does not check text set by setText.
    m_ledDuration->setValidator(m_durationValidator);
  }
  connect(m_cbxOutputStartUp, changed, this, &AL_MoveDetect_Widget::onCbxOutputStartUp_currentIndexChanged,
          Qt::UniqueConnection);
  if (!m_outputGrid) {
    m_outputGrid = new QGridLayout();
    const std::pair<QLabel*, QWidget*> rows[] = {{m_lblOutputEnable, m_cbxOutputStartUp},
                                                 {m_lblOutputPort, m_cbxOutputPort},
                                                 {m_lblOutputType, m_cbxOutputType},
                                                 {m_lblDuration, m_ledDuration}};
    for (int r = 0; r < 4; ++r) {
      m_outputGrid->addWidget(rows[r].first, r, 0);
      m_outputGrid->addWidget(rows[r].second, r, 1);
    }
    m_outputGrid->addWidget(m_lblOutputFiller, 0, 2, 1, 2);
  }
  if (!m_outputRowLayout) {
    m_outputRowLayout = new QHBoxLayout();
    m_outputRowLayout->addLayout(m_outputGrid);
    m_outputRowLayout->addStretch();
    m_grpAlarmOutput->setLayout(m_outputRowLayout);
  }

  button(m_btnSave, tr("Save"), &AL_MoveDetect_Widget::onSaveBtnClicked);

  m_mainLayout->addWidget(m_grpMotion);
  m_mainLayout->addWidget(m_grpSchedule);
  // The group is built in either case and merely hidden without an output, because onRefreshUI and
  // buildRequestText use its controls without checking for null.
  if (cached && cachedCap.gpio_output)
    m_mainLayout->addWidget(m_grpAlarmOutput);
  else
    m_grpAlarmOutput->hide();
  m_mainLayout->addWidget(m_btnSave);
  m_mainLayout->addStretch();
}

// ---------------------------------------------------------------------------
// Refresh

void AL_MoveDetect_Widget::onRefreshUI() {
  // The controls are built on the first refresh, so functions that can run earlier test m_uiBuilt
  // or the single pointers.
  if (!m_uiBuilt) {
    initUI();
    m_uiBuilt = true;
  }
  const RcAlarmConfig& a = RemoteCfgData::getInstance()->alarmConfig;
  const bool on = a.m_Enable_ac_mda == "1";
  m_cbxStartUp->setCurrentIndex(on ? 1 : 0);
  // A text that is not a number gives 0, which the slider raises to its minimum of 1.
  m_sldSensitivity->setValue(QString::fromStdString(a.m_Sensitivity_ac_mda).toInt());
  m_sldAlarmThreshold->setValue(QString::fromStdString(a.m_AlarmThreshold_ac_mda).toInt());

  // Columns are in the upper 16 bits and rows in the lower 16: 1441810 is 22 * 65536 + 18, so 22
  // columns and 18 rows.
  const unsigned v = static_cast<unsigned>(QString::fromStdString(a.m_BlockCount_ac_mda).toInt());
  int cols = static_cast<int>(v >> 16);
  int rows = static_cast<int>(v & 65535u);
  // May change cols and rows, so the grid below must use the values as they are after this call.
  selectBlockCount(cols, rows);
  if (OverlayEditors* o = previewOverlay()) {
    // Has to come after selectBlockCount: a changed combo index runs
    // onCbxBlockCount_currentIndexChanged, which sets each cell to '1', and this call puts the
    // stored cells in their place.
    o->setMotionGrid(cols, rows, a.m_BlockConfig_ac_mda.c_str());
    o->setMotionGridEnabled(on ? 1 : 0);
  }

  m_cbxDaynightSwitch->setCurrentIndex(a.m_DayNightSwitch_ac_mda == "1" ? 1 : 0);
  m_sldNightSensitivity->setValue(QString::fromStdString(a.m_NightSensitivity_ac_mda).toInt());
  m_sldNightAlarmThreshold->setValue(QString::fromStdString(a.m_NightAlarmThreshold_ac_mda).toInt());
  const QTime nightStart = os::timeFromText(QString::fromStdString(a.m_NightStartTime_ac_mda), "hh:mm:ss");
  // A stored text that is not a valid time leaves the edit at its previous value.
  if (nightStart.isValid()) m_dteNightStartTime->setTime(nightStart);
  const QTime nightEnd = os::timeFromText(QString::fromStdString(a.m_NightEndTime_ac_mda), "hh:mm:ss");
  if (nightEnd.isValid()) m_dteNightEndTime->setTime(nightEnd);

  fillScheduleTable();

  m_cbxOutputStartUp->setCurrentIndex(a.m_Enable_ac_mda_aoa == "1" ? 1 : 0);
  // Any text other than "HIGH" selects Low.
  m_cbxOutputType->setCurrentIndex(a.m_TriggerType_ac_mda_aoa == "HIGH" ? 0 : 1);
  m_cbxOutputPort->setCurrentIndex(0);
  m_ledDuration->setText(QString::fromStdString(a.m_Duration_ac_mda_aoa));

  // Called directly because setCurrentIndex emits nothing when the index stays the same. It comes
  // last since it reads the day/night and output combos set above, and turns both to Disable when
  // detection is off.
  onCbxStartUp_currentIndexChanged(on ? 1 : 0);
}

// Selects the combo entry for a received size and returns the number of blocks, capped at INT_MAX.
// cols and rows are also outputs: they can be changed to the size the grid is to use. Without a
// combo or a cached capability they stay as received.
int AL_MoveDetect_Widget::selectBlockCount(int& cols, int& rows) {
  DeviceCapabilityCache* cache = DeviceCapabilityCache::getInstance();
  // A device's BlockCount may name up to 65535 x 65535 blocks: the product in 64 bits.
  auto area = [&] { return static_cast<int>(std::min<qint64>(static_cast<qint64>(cols) * rows, INT_MAX)); };
  if (!m_cbxBlockCount || !cache->contains(m_device)) return area();
  const DeviceCapability cap = cache->getCapability(m_device);
  const qint64 product = static_cast<qint64>(cols) * rows;
  // The entry count alone decides whether the combo already holds the wanted list. A refill emits
  // index changes that reset the overlay grid, so the caller sets the cells afterwards.
  auto refill = [this](int wanted, const int (*list)[2]) {
    if (m_cbxBlockCount->count() == wanted) return;
    m_cbxBlockCount->clear();
    for (int i = 0; i < wanted; ++i)
      m_cbxBlockCount->addItem(item(QString("%1*%2").arg(list[i][0]).arg(list[i][1]).toLatin1().constData()));
  };
  // Compares the number of blocks, not the shape: a received 3 x 4 selects the 4*3 entry while
  // cols and rows keep 3 and 4. The products 396, 16, 12, 9, 6, 4 and 1 all differ, so at most one
  // entry matches.
  auto byProduct = [&](const int (*list)[2], int n) {
    for (int i = 0; i < n; ++i)
      if (list[i][0] * list[i][1] == product) {
        m_cbxBlockCount->setCurrentIndex(i);
        return;
      }
    // Any other size: the 4*4 entry, with the received rows.
    for (int i = 0; i < n; ++i)
      if (list[i][0] == 4 && list[i][1] == 4) m_cbxBlockCount->setCurrentIndex(i);
    cols = 4;
  };
  if (cap.MOTION_DETECT_22X18_BLOCK_ADD) {
    refill(7, kList22);
    byProduct(kList22, 7);
  } else if (cap.MOTION_DETECT_MORE_BLOCK_SET) {
    m_cbxBlockCount->clear();
    for (int i = 1; i <= kMoreEntries; ++i) m_cbxBlockCount->addItem(QStringLiteral("%1*%2").arg(i).arg(i));
    // This list has square sizes only and the row count wins: 10 x 8 becomes 8 x 8.
    if (cols != rows) cols = rows;
    // Entry i*i sits at index i - 1, so 8 rows select index 7. For rows outside 1 to 32 the first
    // entry stays selected, as it became current when it was added to the empty combo.
    if (rows > 0 && rows <= kMoreEntries) m_cbxBlockCount->setCurrentIndex(rows - 1);
  } else {
    refill(6, kList6);
    byProduct(kList6, 6);
  }
  return area();
}

// Turns the selected entry back into columns and rows and returns their product. An empty combo,
// no selection or an unknown entry count gives 1 x 1, so callers can size a buffer from the result
// without meeting zero.
int AL_MoveDetect_Widget::blockGridSize(int& cols, int& rows) {
  cols = rows = 1;
  if (!m_cbxBlockCount) return 1;
  const int i = m_cbxBlockCount->currentIndex();
  const int n = m_cbxBlockCount->count();
  if (i >= 0 && i < n) {
    // The same index means different sizes in different lists: index 2 is 4 x 3 with 7 entries,
    // but 3 x 3 with 6 or with 32.
    if (n == 7) {
      cols = kList22[i][0];
      rows = kList22[i][1];
    } else if (n == kMoreEntries) {
      cols = rows = i + 1;
    } else if (n == 6) {
      cols = kList6[i][0];
      rows = kList6[i][1];
    }
  }
  return cols * rows;
}

// ---------------------------------------------------------------------------
// Switches and the grid

void AL_MoveDetect_Widget::onCbxStartUp_currentIndexChanged(int index) {
  // Before the build is complete, the slot can do its work only once the day/night combo exists;
  // the null checks below cover controls that are still to come.
  if (!m_uiBuilt && !m_cbxDaynightSwitch) return;
  const bool on = index != 0;
  // Posted rather than called, so customEvent sets the grid after the current function has
  // finished, for example after the rest of onRefreshUI. The event queue takes ownership of the
  // event.
  if (index == 1) QCoreApplication::postEvent(this, new KalmoraEvent(EVENT_MOTION_STARTUP, 1, 0));
  for (QWidget* w : std::initializer_list<QWidget*>{m_sldSensitivity, m_ledSensitivity, m_sldAlarmThreshold,
                                                    m_ledAlarmThreshold, m_cbxBlockCount, m_cbxDaynightSwitch,
                                                    m_cbxWeekday, m_dteStartTime, m_dteEndTime, m_btnAdd,
                                                    m_btnDelete, m_timeTable, m_cbxOutputStartUp})
    if (w) w->setEnabled(on);
  // Switching detection off also turns the night and output switches to Disable. They stay there
  // when detection is switched on again, and a save sends them as off.
  if (!on) {
    if (m_cbxDaynightSwitch) m_cbxDaynightSwitch->setCurrentIndex(0);
    if (m_cbxOutputStartUp) m_cbxOutputStartUp->setCurrentIndex(0);
  }
  // Read after the reset above. The night controls need both the main switch and their own, and
  // the output controls below follow the same rule.
  const bool night = on && m_cbxDaynightSwitch && m_cbxDaynightSwitch->currentIndex() != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{m_dteNightStartTime, m_dteNightEndTime, m_sldNightSensitivity,
                                                    m_ledNightSensitivity, m_sldNightAlarmThreshold,
                                                    m_ledNightAlarmThreshold})
    if (w) w->setEnabled(night);
  const bool output = on && m_cbxOutputStartUp && m_cbxOutputStartUp->currentIndex() != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{m_cbxOutputPort, m_cbxOutputType, m_ledDuration})
    if (w) w->setEnabled(output);
}

void AL_MoveDetect_Widget::onCbxDaynightSwitch_currentIndexChanged(int index) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_dteNightStartTime, m_dteNightEndTime, m_sldNightSensitivity,
                                                    m_ledNightSensitivity, m_sldNightAlarmThreshold,
                                                    m_ledNightAlarmThreshold})
    if (w) w->setEnabled(index != 0);
}

void AL_MoveDetect_Widget::onCbxOutputStartUp_currentIndexChanged(int index) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_cbxOutputPort, m_cbxOutputType, m_ledDuration})
    if (w) w->setEnabled(index != 0);
}

// Cells drawn for the old size do not fit the new one, so the grid starts again with each block
// selected.
void AL_MoveDetect_Widget::onCbxBlockCount_currentIndexChanged(int) {
  OverlayEditors* o = previewOverlay();
  if (!o) return;
  int cols = 1, rows = 1;
  blockGridSize(cols, rows);
  // One character per block, '1' for a selected one: 4*3 gives twelve.
  const std::string cells(static_cast<size_t>(cols * rows), '1');
  o->setMotionGrid(cols, rows, cells.c_str());
}

// Finishes the switch to on that onCbxStartUp_currentIndexChanged posted: it shows the grid again
// and fits the cells already in the overlay to the selected size.
void AL_MoveDetect_Widget::customEvent(QEvent* e) {
  auto* k = dynamic_cast<KalmoraEvent*>(e);
  if (!k || k->eventType() != EVENT_MOTION_STARTUP || k->param1() != 1) return;
  OverlayEditors* o = previewOverlay();
  if (!o) return;
  o->setMotionGridEnabled(1);
  int cols = 1, rows = 1;
  blockGridSize(cols, rows);
  const int side = OverlayEditors::kMaxGridSide;
  // Room for the largest grid plus the closing zero. As the buffer is zero-filled, a grid that
  // writes nothing reads as an empty text.
  std::vector<char> buffer(static_cast<size_t>(side * side + 1), '\0');
  o->getMotionGrid(buffer.data(), static_cast<int>(buffer.size()));
  std::string cells(buffer.data());
  // Cuts the cells to the selected size or adds selected ones: 9 cells for a 4*3 grid get three
  // more '1'. The loop below then turns every character other than '0' into '1'.
  cells.resize(static_cast<size_t>(cols * rows), '1');
  for (char& c : cells) c = c == '0' ? '0' : '1';
  o->setMotionGrid(cols, rows, cells.c_str());
}

// ---------------------------------------------------------------------------
// Schedule

bool AL_MoveDetect_Widget::spanConflicts(int day, int start, int end) const {
  // Two spans conflict when they can fall on the same day and share at least one moment, ends
  // included. Without a model there are no rows to conflict with.
  if (!m_timeModel) return false;
  for (int r = 0; r < m_timeModel->rowCount(); ++r) {
    const int rowDay = m_timeModel->item(r, 0)->data(kDayRole).toInt();
    // Rows of another day are skipped unless one side is 7, Everyday, which meets each weekday.
    if (rowDay != day && rowDay != 7 && day != 7) continue;
    const int rs = timeValue(m_timeModel->item(r, 2)->text());
    const int re = timeValue(m_timeModel->item(r, 3)->text());
    // The first two tests find a new span that starts or ends inside the row; the last two find a
    // row that lies inside the new span. Monday 08:00:00-12:00:00 and Everyday 12:00:00-13:00:00
    // conflict, as both contain 120000.
    if (within(start, rs, re) || within(end, rs, re) || within(rs, start, end) || within(re, start, end)) return true;
  }
  return false;
}

// Adds the row without any check, so callers test order and conflicts first. The model takes
// ownership of the items.
void AL_MoveDetect_Widget::appendRow(int day, const QString& start, const QString& end) {
  // Taken before the row is added, so numbering starts at 0, as it does after a deletion.
  auto* number = new QStandardItem(QString::number(m_timeModel->rowCount()));
  number->setData(day, kDayRole);
  const QString name = m_cbxWeekday && day >= 0 && day < m_cbxWeekday->count() ? m_cbxWeekday->itemText(day) : QString();
  m_timeModel->appendRow({number, new QStandardItem(name), new QStandardItem(start), new QStandardItem(end)});
}

// Adds a span unless the day is outside 0 to 7, it conflicts with a row, or its end is not after
// its start. The result does not prove that a row was added, since a null argument gives 1 too;
// fillScheduleTable compares row counts instead.
int AL_MoveDetect_Widget::AddSpanTime(const char* pWeekDay, const char* pTimeStart, const char* pTimeStop) {
  if (!pWeekDay || !pTimeStart || !pTimeStop) return 1;
  if (!m_timeModel) return 0;
  // A text without a leading number reads as 0, which is Sunday. The range is tested on the long
  // value, before it is narrowed to int.
  const long day = std::strtol(pWeekDay, nullptr, 10);
  if (day > 7 || day < 0) return 0;
  int sh = 0, sm = 0, ss = 0;
  readTime(pTimeStart, sh, sm, ss);
  // Fields missing from the stop text take the start's values: start 08:30:00 with stop "10" ends
  // at 10:30:00.
  int eh = sh, em = sm, es = ss;
  readTime(pTimeStop, eh, em, es);
  const int start = timeValue(sh, sm, ss);
  const int end = timeValue(eh, em, es);
  if (spanConflicts(static_cast<int>(day), start, end)) return 0;
  if (start >= end) return 0;
  // Written again with two digits per field, so "8:5:0" is listed, and later sent, as 08:05:00.
  appendRow(static_cast<int>(day), QString::asprintf("%02d:%02d:%02d", sh, sm, ss),
            QString::asprintf("%02d:%02d:%02d", eh, em, es));
  return 1;
}

void AL_MoveDetect_Widget::fillScheduleTable() {
  if (!m_timeModel) return;
  // The table is rebuilt from the stored list, so spans added but not saved disappear on a
  // refresh.
  m_timeModel->removeRows(0, m_timeModel->rowCount());
  int leftOut = 0;
  for (const QString& entry : RemoteCfgData::getInstance()->alarmConfig.m_EnableTimeList_ac_mda) {
    // An entry has the form day;start;end, such as 1;08:00:00;12:00:00. Empty parts are kept so
    // that a missing field does not shift the ones after it.
    const QStringList parts = entry.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    const int before = m_timeModel->rowCount();
    if (parts.size() >= 3) {
      // Named variables keep the bytes alive while AddSpanTime reads the pointers into them.
      const QByteArray d = parts[0].toLatin1(), s = parts[1].toLatin1(), e = parts[2].toLatin1();
      AddSpanTime(d.constData(), s.constData(), e.constData());
    }
    // Counts entries with too few parts as well as refused ones. Of two overlapping spans the
    // earlier one in the list is kept.
    if (m_timeModel->rowCount() == before) ++leftOut;
  }
  // The spans the table does not take are not written back: the user is
  // told before a save removes them from the camera.
  if (m_lblSpansLeftOut) {
    m_lblSpansLeftOut->setText(
        tr("Time spans of the camera not listed, as they overlap another span or do not end after they start: "
           "%1. Save leaves them out.")
            .arg(leftOut));
    m_lblSpansLeftOut->setVisible(leftOut > 0);
  }
}

void AL_MoveDetect_Widget::message(const QString& text) {
  QMessageBox::information(this, QString(), text, QMessageBox::Ok);
}

void AL_MoveDetect_Widget::onAddTimeBtnClicked() {
  if (!m_uiBuilt) return;
  // With nothing selected the day falls back to 0, Sunday.
  const int day = m_cbxWeekday->currentIndex() < 0 ? 0 : m_cbxWeekday->currentIndex();
  // The spans go to the camera as they are listed: the edits' values in its
  // form, whatever digits the edits show them in.
  const QString startText = os::timeText(m_dteStartTime->time(), QStringLiteral("HH:mm:ss"));
  const QString endText = os::timeText(m_dteEndTime->time(), QStringLiteral("HH:mm:ss"));
  const int start = timeValue(startText);
  const int end = timeValue(endText);
  // The end must be later on the same day, so a night span needs two rows: 22:00:00-23:59:59 and,
  // for the next day, 00:00:00-06:00:00.
  if (start >= end) {
    message(tr("Add failed, please confirm if the time conflicts!"));
    return;
  }
  if (m_timeModel->rowCount() >= kMaxRows) {
    message(tr("No more than 24 time slots!"));
    return;
  }
  if (spanConflicts(day, start, end)) {
    message(tr("Add failed, please confirm if the time conflicts!"));
    return;
  }
  appendRow(day, startText, endText);
}

void AL_MoveDetect_Widget::onDeleteTimeBtnClicked() {
  if (!m_uiBuilt) return;
  const int row = m_timeTable->currentIndex().row();
  // The view shows the model directly, so its row is the model's row; it is -1 when no cell is
  // current.
  if (row >= 0) m_timeModel->removeRow(row);
  // The shown numbers are row positions, so they are written again after a removal. setText leaves
  // the day under kDayRole untouched.
  for (int r = 0; r < m_timeModel->rowCount(); ++r) m_timeModel->item(r, 0)->setText(QString::number(r));
}

void AL_MoveDetect_Widget::onTableViewClicked(const QModelIndex&) {}

// ---------------------------------------------------------------------------
// Save

QString AL_MoveDetect_Widget::buildRequestText() {
  // The controls read below exist only after the first refresh; before that the result is an empty
  // text.
  if (!m_uiBuilt) return QString();
  const RcAlarmConfig& a = RemoteCfgData::getInstance()->alarmConfig;
  const bool on = m_cbxStartUp->currentIndex() != 0;
  const bool night = m_cbxDaynightSwitch->currentIndex() != 0;
  int cols = 1, rows = 1;
  blockGridSize(cols, rows);
  QString cells;
  // The overlay's cells are used only while detection is on and the preview plays; otherwise the
  // cells last read from the device are sent back.
  if (on && previewOverlay() && isPreviewPlaying()) {
    std::vector<char> buffer(static_cast<size_t>(OverlayEditors::kMaxGridSide * OverlayEditors::kMaxGridSide + 1), '\0');
    previewOverlay()->getMotionGrid(buffer.data(), static_cast<int>(buffer.size()));
    cells = QString::fromLatin1(buffer.data());
  } else {
    std::string stored = a.m_BlockConfig_ac_mda;
    // Limits the loop to the shorter of the stored text and the selected grid, so it never writes
    // past the end of the text.
    const size_t n = std::min(stored.size(), static_cast<size_t>(cols * rows));
    for (size_t i = 0; i < n; ++i) stored[i] = stored[i] == '0' ? '0' : '1';
    cells = QString::fromStdString(stored);
  }
  const QString lf = QStringLiteral("\n");
  // Builds one name="value" pair; the caller adds the line feed or closing bracket that follows
  // it.
  auto attr = [](const char* name, const QString& value) {
    return QLatin1String(name) + QLatin1String("=\"") + alXmlValue(value) + QLatin1Char('"');
  };
  auto num = [](int v) { return QString::number(v); };
  QString t;
  t += QLatin1String("<MotionDetectAlarm ") + attr("Enable", on ? "1" : "0") + lf;
  // The reverse of the split in onRefreshUI: 4 x 3 is sent as 4 * 65536 + 3 = 262147.
  t += attr("BlockCount", QString::number(static_cast<qint64>(cols) * 65536 + rows)) + lf;
  t += attr("BlockConfig", cells) + lf;
  t += attr("Sensitivity", num(m_sldSensitivity->value())) + lf;
  t += attr("AlarmThreshold", num(m_sldAlarmThreshold->value())) + lf;
  t += attr("NightSensitivity", num(m_sldNightSensitivity->value())) + lf;
  t += attr("NightAlarmThreshold", num(m_sldNightAlarmThreshold->value())) + lf;
  t += attr("NightStartTime", os::timeText(m_dteNightStartTime->time(), QStringLiteral("hh:mm:ss"))) + lf;
  t += attr("NightEndTime", os::timeText(m_dteNightEndTime->time(), QStringLiteral("hh:mm:ss"))) + lf;
  t += attr("DayNightSwitch", night ? "1" : "0") + QLatin1String(">") + lf;
  t += QLatin1String("<EnableTimeList>") + lf;
  // One pass per day puts the spans in day order, with Everyday last, while rows of the same day
  // keep their table order. Each row gets its own Workday element, even when the day repeats.
  for (int day = 0; day <= 7; ++day) {
    for (int r = 0; r < m_timeModel->rowCount(); ++r) {
      if (m_timeModel->item(r, 0)->data(kDayRole).toInt() != day) continue;
      t += QLatin1String("<Workday ") + attr("Day", num(day)) + QLatin1String(">") + lf;
      t += QLatin1String("<TimeSpan ") + attr("StartTime", m_timeModel->item(r, 2)->text()) + lf;
      t += attr("EndTime", m_timeModel->item(r, 3)->text()) + QLatin1String("/>") + lf;
      t += QLatin1String("</Workday>") + lf;
    }
  }
  t += QLatin1String("</EnableTimeList>") + lf;
  t += QLatin1String("<AlarmAction>") + lf;
  // The combo index is the value itself: 0 for Disable, 1 for Enable.
  t += QLatin1String("<AlarmOutputAction ") + attr("Enable", num(m_cbxOutputStartUp->currentIndex())) + lf;
  t += attr("PortIndex", QStringLiteral("1")) + lf;
  t += attr("ChannelType", QStringLiteral("alarmoutput1")) + lf;
  t += attr("TriggerType", m_cbxOutputType->currentIndex() == 0 ? "HIGH" : "LOW") + lf;
  t += attr("Duration", m_ledDuration->text()) + QLatin1String("/>") + lf;
  t += QLatin1String("</AlarmAction>") + lf;
  t += QLatin1String("</MotionDetectAlarm>");
  return t;
}

void AL_MoveDetect_Widget::onSaveBtnClicked() {
  if (!m_uiBuilt) return;
  const bool on = m_cbxStartUp->currentIndex() != 0;
  // The duration is required only when detection and output are both on and the capability has an
  // output. The null test must come before gpio_output is read.
  if (on && m_cbxOutputStartUp->currentIndex() == 1 && m_ledDuration->text().isEmpty() && m_capability &&
      m_capability->gpio_output) {
    message(tr("please input ouput duration value!"));
    return;
  }
  const QByteArray text = buildRequestText().toUtf8();
  // The device's answer to the SET decides what is reported.
  m_io.saveSet(m_device, 822, m_channel, text, {tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")});
}

// ---------------------------------------------------------------------------
// Preview, resize, timer

QWidget* AL_MoveDetect_Widget::previewView() const {
  // Can be null before the controls are built, so callers test the result.
  if (direct3DViews()) return m_previewD3D;
  return m_preview;
}

// Follows the same choice as previewView. Converting a null view pointer to OverlayEditors gives
// null again, so a test of the result is enough.
OverlayEditors* AL_MoveDetect_Widget::previewOverlay() const {
  if (direct3DViews()) return m_previewD3D;
  return m_preview;
}

bool AL_MoveDetect_Widget::isPreviewPlaying() const {
  if (direct3DViews()) return m_previewD3D && m_previewD3D->isPlaying();
  return m_preview && m_preview->isPlaying();
}

void AL_MoveDetect_Widget::startPreview() {
  // Does nothing until both the device and the setDeviceInfo copy are there, as startPlay is given
  // both.
  if (!m_device || !m_capability) return;
  if (direct3DViews()) {
    if (m_previewD3D) m_previewD3D->startPlay(m_device, m_capability, 1);
  } else if (m_preview) {
    m_preview->startPlay(m_device, m_capability, 1);
  }
}

void AL_MoveDetect_Widget::stopPreview() {
  // A playing preview means that the view in use exists, so the calls below need no null check of
  // their own.
  if (!m_device || !isPreviewPlaying()) return;
  if (direct3DViews())
    m_previewD3D->stopPlay(m_device, 1);
  else
    m_preview->stopPlay(m_device, 1);
}

void AL_MoveDetect_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnAdd);
  setButtonFixedSize(m_btnDelete);
  setButtonFixedSize(m_btnSave);
  if (QWidget* view = previewView()) {
    // The view takes a third of the page width at about 4:3. A page 960 wide gives 320 x 240; the
    // division comes first, so a width of 322 also gives a height of 240.
    const int w = width() / 3;
    view->setFixedSize(w, 3 * (w / 4));
  }
}

void AL_MoveDetect_Widget::repaintTick() {
  // Applies to the view without Direct3D alone, and only while it plays, so an idle page is not
  // repainted on each tick.
  if (direct3DViews() || !m_capability) return;
  if (m_preview && m_preview->isPlaying()) {
    update();
    m_preview->update();
    ++m_timerRepaints;
  }
}

void AL_MoveDetect_Widget::timerEvent(QTimerEvent* e) {
  // Timers other than the one started in the constructor go on to the base class.
  if (e->timerId() == m_timerId) {
    repaintTick();
    return;
  }
  RemoteCfg_Widget::timerEvent(e);
}
