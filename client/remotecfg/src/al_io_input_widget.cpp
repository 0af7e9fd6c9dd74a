#include "al_io_input_widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "al_page_shared.h"
#include "core/globals.h"
#include "os/time_text.h"
#include "remotecfg/remote_cfg_data.h"
#include "device/remote_cfg_request.h"
#include "widgets/push_button.h"
#include "core/log_categories.h"

namespace {

constexpr int kMaxEntries = 24;

QString item(const char* text) { return QCoreApplication::translate("QWidget", text); }

// Seconds of "h:m:s" (0 with fewer than three parts).
int seconds(const QString& text) {
  const QStringList p = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
  if (p.size() < 3) return 0;
  return p[0].toInt() * 3600 + p[1].toInt() * 60 + p[2].toInt();
}
// Seconds of "h:m..." at minute precision (0 with fewer than two parts).
int minuteSeconds(const QString& text) {
  const QStringList p = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
  if (p.size() < 2) return 0;
  return p[0].toInt() * 3600 + p[1].toInt() * 60;
}

}  // namespace

AL_IOInput_Widget::AL_IOInput_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

void AL_IOInput_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(700);
  readSettings(800);
}

void AL_IOInput_Widget::initUI() {
  if (m_mainLayout) return;
  m_mainLayout = new QVBoxLayout(this);
  const QString picture = g_appDirPath + "/Skin/Default/MainWinodw/" + "mw_button";
  auto group = [this](QGroupBox*& g, QVBoxLayout*& l, const QString& title) {
    g = new QGroupBox(title, this);
    g->setStyleSheet(QStringLiteral("QGroupBox::title{color:green;}"));
    l = new QVBoxLayout();
    g->setLayout(l);
  };
  auto combo = [this](QComboBox*& c, std::initializer_list<const char*> items, int width) {
    c = new QComboBox(this);
    for (const char* t : items) c->addItem(item(t));
    c->setFixedWidth(width);
  };
  auto button = [&](PushButton*& b, QWidget* parent, const QString& text) {
    b = new PushButton(parent);
    b->setImageName(picture);
    b->setText(text);
    fitButtonSize(b, 75, 23);
  };
  auto grid = [](QGridLayout*& g) {
    g = new QGridLayout();
    g->setContentsMargins(10, 0, 60, 0);
  };

  // Input.
  group(m_grpInputAlarm, m_inputGroupLayout, tr("IO Input Alarm"));
  grid(m_inputGrid);
  m_inputSpareGrid = new QGridLayout();
  m_lblInputAlarm = new QLabel(tr("Input Alarm"), this);
  combo(m_cbxInputEnable, {QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")}, 200);
  m_lblInputPort = new QLabel(tr("Alarm Input Port"), this);
  combo(m_cbxInputPort, {QT_TRANSLATE_NOOP("QWidget", "Port 1")}, 200);
  m_lblTriggerType = new QLabel(tr("Trigger Type"), this);
  combo(m_cbxTriggerType, {QT_TRANSLATE_NOOP("QWidget", "Normally Closed"), QT_TRANSLATE_NOOP("QWidget", "Normally Open")},
        200);
  m_lblInputFiller = new QLabel(this);
  const std::pair<QLabel*, QComboBox*> inputRows[] = {
      {m_lblInputAlarm, m_cbxInputEnable}, {m_lblInputPort, m_cbxInputPort}, {m_lblTriggerType, m_cbxTriggerType}};
  for (int r = 0; r < 3; ++r) {
    m_inputGrid->addWidget(inputRows[r].first, r, 0);
    m_inputGrid->addWidget(inputRows[r].second, r, 1);
  }
  m_inputGrid->addWidget(m_lblInputFiller, 0, 3);
  m_inputGrid->setColumnStretch(3, 1);
  m_inputGroupLayout->addLayout(m_inputGrid);
  m_inputGroupLayout->addLayout(m_inputSpareGrid);
  m_inputGroupLayout->addStretch(1);

  // Time.
  group(m_grpAlarmTime, m_timeGroupLayout, tr("Alarm Input Time"));
  m_timeGroupLayout->setAlignment(Qt::AlignLeft);
  grid(m_timeGrid);
  m_lblPeriod = new QLabel(tr("Period"), this);
  m_cbxWeekday = new QComboBox(this);
  for (const char* d : {QT_TRANSLATE_NOOP("QWidget", "Sunday"), QT_TRANSLATE_NOOP("QWidget", "Monday"),
                        QT_TRANSLATE_NOOP("QWidget", "Tuesday"), QT_TRANSLATE_NOOP("QWidget", "Wednesday"),
                        QT_TRANSLATE_NOOP("QWidget", "Thursday"), QT_TRANSLATE_NOOP("QWidget", "Friday"),
                        QT_TRANSLATE_NOOP("QWidget", "Saturday"), QT_TRANSLATE_NOOP("QWidget", "Everyday")})
    m_cbxWeekday->addItem(item(d));
  m_cbxWeekday->setFixedWidth(100);
  m_lblFrom = new QLabel(tr("From"), this);
  m_lblFrom->setAlignment(Qt::AlignCenter);
  m_lblTo = new QLabel(tr("To"), this);
  m_lblTo->setAlignment(Qt::AlignCenter);
  for (QDateTimeEdit** e : {&m_dteStartTime, &m_dteEndTime}) {
    *e = new QDateTimeEdit(this);
    (*e)->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    (*e)->setTime(QTime(0, 0, 0));
  }
  button(m_btnAdd, this, tr("Add"));
  button(m_btnDel, this, tr("Del"));
  m_timeRowLayout = new QHBoxLayout();
  for (QWidget* w : std::initializer_list<QWidget*>{m_lblPeriod, m_cbxWeekday, m_lblFrom, m_dteStartTime, m_lblTo,
                                                    m_dteEndTime, m_btnAdd, m_btnDel})
    m_timeRowLayout->addWidget(w);
  m_timeModel = new QStandardItemModel(0, 4, this);
  const QString headers[4] = {tr("Period"), tr("Date"), tr("Start Time"), tr("End Time")};
  for (int c = 0; c < 4; ++c) {
    auto* h = new QStandardItem(headers[c]);
    h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_timeModel->setHorizontalHeaderItem(c, h);
  }
  m_timeTable = new QTableView(this);
  m_timeTable->setModel(m_timeModel);
  m_timeTable->verticalHeader()->hide();
  m_timeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_timeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_timeHeader = m_timeTable->horizontalHeader();
  m_timeHeader->setSectionResizeMode(QHeaderView::Stretch);
  m_timeGrid->addLayout(m_timeRowLayout, 0, 0);
  m_timeGrid->addWidget(m_timeTable, 1, 0);
  m_timeGroupLayout->addLayout(m_timeGrid);

  // Output.
  group(m_grpAlarmOutput, m_outputGroupLayout, tr("Alarm Output"));
  m_outputGroupLayout->setAlignment(Qt::AlignLeft);
  grid(m_outputGrid);
  m_lblOutputEnable = new QLabel(tr("Alarm Output"), this);
  combo(m_cbxOutputEnable, {QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")}, 200);
  m_lblOutputPort = new QLabel(tr("Alarm Output Port"), this);
  combo(m_cbxOutputPort, {QT_TRANSLATE_NOOP("QWidget", "Port 1")}, 200);
  m_lblOutputType = new QLabel(tr("Alarm Output Type"), this);
  combo(m_cbxOutputType, {QT_TRANSLATE_NOOP("QWidget", "High"), QT_TRANSLATE_NOOP("QWidget", "Low")}, 200);
  m_lblDuration = new QLabel(tr("Alarm Duration(0-60)"), this);
  m_ledDuration = new QLineEdit(this);
  m_ledDuration->setEchoMode(QLineEdit::Normal);
  m_ledDuration->setMaxLength(31);
  m_ledDuration->setFixedWidth(200);
  m_lblSeconds = new QLabel(tr("Second(s)"), this);
  m_lblOutputFiller = new QLabel(this);
  const std::pair<QLabel*, QComboBox*> outputRows[] = {{m_lblOutputEnable, m_cbxOutputEnable},
                                                       {m_lblOutputPort, m_cbxOutputPort},
                                                       {m_lblOutputType, m_cbxOutputType}};
  for (int r = 0; r < 3; ++r) {
    m_outputGrid->addWidget(outputRows[r].first, r, 0);
    m_outputGrid->addWidget(outputRows[r].second, r, 1);
  }
  m_outputGrid->addWidget(m_lblDuration, 3, 0);
  m_outputGrid->addWidget(m_ledDuration, 3, 1);
  m_outputGrid->addWidget(m_lblSeconds, 3, 2);
  m_outputGrid->addWidget(m_lblOutputFiller, 0, 3);
  m_outputGrid->setColumnStretch(3, 1);
  m_outputGroupLayout->addLayout(m_outputGrid);

  // Save.
  m_saveStrip = new QWidget(this);
  m_saveStrip->setFixedSize(200, 50);
  button(m_btnSave, m_saveStrip, tr("Save"));
  fitButtonSize(m_btnSave, 85, 23);
  m_saveRowLayout = new QHBoxLayout(m_saveStrip);
  m_saveRowLayout->addWidget(m_btnSave);
  m_saveRowLayout->addStretch(16);
  m_bottomFiller = new QWidget(this);

  m_mainLayout->addWidget(m_grpInputAlarm);
  m_mainLayout->addWidget(m_grpAlarmTime);
  m_mainLayout->addWidget(m_grpAlarmOutput);
  m_mainLayout->addWidget(m_saveStrip);
  m_mainLayout->addWidget(m_bottomFiller);
  m_mainLayout->addSpacing(20);
  m_mainLayout->addStretch();

  connect(m_btnAdd, &QPushButton::clicked, this, &AL_IOInput_Widget::onAddTimeBtnClicked);
  connect(m_btnDel, &QPushButton::clicked, this, &AL_IOInput_Widget::onDeleteTimeBtnClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &AL_IOInput_Widget::onSaveBtnClicked);
  const auto changed = QOverload<int>::of(&QComboBox::currentIndexChanged);
  connect(m_cbxInputEnable, changed, this, &AL_IOInput_Widget::onClickedComboBoxInputEnable);
  connect(m_cbxOutputEnable, changed, this, &AL_IOInput_Widget::onClickedComboBoxOutputEnable);
  connect(m_timeTable, &QTableView::clicked, this, &AL_IOInput_Widget::onTableViewClicked);
}

void AL_IOInput_Widget::onRefreshUI() {
  if (!m_uiBuilt) {
    initUI();
    m_uiBuilt = true;
  }
  const RcAlarmConfig& a = RemoteCfgData::getInstance()->alarmConfig;
  m_cbxInputEnable->setCurrentIndex(a.m_Enable_ac_ia_ac == "1" ? 1 : 0);
  m_cbxTriggerType->setCurrentIndex(a.m_TriggerType_ac_ia_ac == "HIGH-LOW" ? 0 : 1);
  m_cbxInputPort->setCurrentIndex(0);
  m_cbxOutputType->setCurrentIndex(a.m_TriggerType_ac_aa_aoa == "HIGH" ? 0 : 1);
  m_cbxOutputPort->setCurrentIndex(0);
  m_ledDuration->setText(QString::fromStdString(a.m_Duration_ac_aa_aoa));
  refreshTimeTable();

  // Only an explicit "0" turns the input off; an empty value leaves it usable.
  const bool inputOff = a.m_Enable_ac_ia_ac == "0";
  setInputControlsEnabled(!inputOff);
  const bool outputOn = !(inputOff || a.m_Enable_ac_aa_aoa == "0");
  m_cbxOutputEnable->setCurrentIndex(outputOn ? 1 : 0);
  for (QWidget* w : std::initializer_list<QWidget*>{m_cbxOutputPort, m_cbxOutputType, m_ledDuration})
    w->setEnabled(outputOn);
}

void AL_IOInput_Widget::setInputControlsEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_cbxInputPort, m_cbxTriggerType, m_cbxWeekday, m_dteStartTime,
                                                    m_dteEndTime, m_btnAdd, m_btnDel, m_timeTable, m_timeHeader,
                                                    m_cbxOutputEnable})
    if (w) w->setEnabled(on);
}

void AL_IOInput_Widget::onClickedComboBoxInputEnable(int index) {
  if (!m_mainLayout) return;
  if (index == 0) {
    setInputControlsEnabled(false);
    m_cbxOutputEnable->setCurrentIndex(0);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cbxOutputPort, m_cbxOutputType, m_ledDuration})
      w->setEnabled(false);
  } else {
    setInputControlsEnabled(true);
  }
}

void AL_IOInput_Widget::onClickedComboBoxOutputEnable(int index) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_cbxOutputPort, m_cbxOutputType, m_ledDuration})
    if (w) w->setEnabled(index != 0);
}

void AL_IOInput_Widget::onTableViewClicked(QModelIndex) {}

void AL_IOInput_Widget::refreshTimeTable() {
  if (!m_timeModel) return;
  static const char* const kDays[8] = {QT_TR_NOOP("Sunday"),   QT_TR_NOOP("Monday"), QT_TR_NOOP("Tuesday"),
                                       QT_TR_NOOP("Wednesday"), QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"),
                                       QT_TR_NOOP("Saturday"), QT_TR_NOOP("Everyday")};
  m_timeModel->removeRows(0, m_timeModel->rowCount());
  const QStringList& list = RemoteCfgData::getInstance()->alarmConfig.m_EnableTimeList_ac_ia_ac;
  // Row n shows entry n, so that a selected row names its entry.
  for (int n = 0; n < list.size(); ++n) {
    const QStringList parts = list[n].split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() < 3) continue;
    bool ok = false;
    const int day = parts[0].toInt(&ok);
    const QString name = ok && day >= 0 && day <= 7 && parts[0] == QString::number(day) ? tr(kDays[day]) : QString();
    m_timeModel->setItem(n, 0, new QStandardItem(QString::number(n)));
    m_timeModel->setItem(n, 1, new QStandardItem(name));
    m_timeModel->setItem(n, 2, new QStandardItem(parts[1]));
    m_timeModel->setItem(n, 3, new QStandardItem(parts[2]));
  }
}

bool AL_IOInput_Widget::checkTimeConflict(const QString& day, const QString& start, const QString& end,
                                          const QStringList& entries) {
  const int s = seconds(start);
  const int e = seconds(end);
  if (s >= e) return false;
  const bool everyDay = day == QLatin1String("7");
  for (const QString& entry : entries) {
    const QStringList p = entry.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (p.size() < 3) continue;
    if (!everyDay && p[0] != day && p[0] != QLatin1String("7")) continue;
    const int es = minuteSeconds(p[1]);
    const int ee = minuteSeconds(p[2]);
    if (s <= ee && e >= es) return false;
  }
  return true;
}

void AL_IOInput_Widget::error(const QString& text) {
  QMessageBox::information(this, tr("Error"), text, QMessageBox::Ok);
}

void AL_IOInput_Widget::onAddTimeBtnClicked() {
  if (!m_uiBuilt) return;
  QStringList& list = RemoteCfgData::getInstance()->alarmConfig.m_EnableTimeList_ac_ia_ac;
  if (list.size() >= kMaxEntries) {
    error(tr("Time entry must not exceed 24"));
    return;
  }
  const QString day = QString::number(m_cbxWeekday->currentIndex() < 0 ? 0 : m_cbxWeekday->currentIndex());
  // The entries go to the device as they are listed: the edits' values in
  // the device's form, whatever digits the edits show them in.
  const QString start = os::timeText(m_dteStartTime->time(), QStringLiteral("hh:mm:ss"));
  const QString end = os::timeText(m_dteEndTime->time(), QStringLiteral("hh:mm:ss"));
  qCDebug(lcRemoteCfg) << "AL_IOInput_Widget: add" << start << end;
  for (const QString& e : list) qCDebug(lcRemoteCfg) << "AL_IOInput_Widget: entry" << e;
  if (checkTimeConflict(day, start, end, list)) {
    list.append(day + QLatin1Char(';') + start + QLatin1Char(';') + end);
    refreshTimeTable();
  } else {
    error(tr("Add failure, please confirm whether the time conflicts!"));
  }
}

void AL_IOInput_Widget::onDeleteTimeBtnClicked() {
  if (!m_uiBuilt) return;
  QItemSelectionModel* sel = m_timeTable->selectionModel();
  if (!sel || sel->selectedIndexes().isEmpty()) {
    error(tr("Please select a period of time"));
    return;
  }
  QStringList& list = RemoteCfgData::getInstance()->alarmConfig.m_EnableTimeList_ac_ia_ac;
  QModelIndexList selected = sel->selectedIndexes();
  while (!selected.isEmpty()) {
    const int r = selected.first().row();
    if (r >= 0 && r < list.size()) list.removeAt(r);
    if (r < 0 || !m_timeModel->removeRow(r)) break;  // never loops on a row it cannot remove
    selected = sel->selectedIndexes();
  }
}

QString AL_IOInput_Widget::buildRequestText() const {
  if (!m_uiBuilt) return QString();
  const RcAlarmConfig& a = RemoteCfgData::getInstance()->alarmConfig;
  const QString lf = QStringLiteral("\n");
  auto attr = [&](const char* name, const QString& value) {
    return lf + QLatin1String(name) + QLatin1String("=\"") + alXmlValue(value) + QLatin1Char('"');
  };
  auto stored = [](const std::string& s) { return QString::fromStdString(s); };
  const QString interval = a.m_Interval_ac_aa_ptz.empty() ? QStringLiteral("0") : stored(a.m_Interval_ac_aa_ptz);
  QString t = QStringLiteral("<InputAlarm>");
  t += lf + QLatin1String("<AlarmChannel") +
       attr("TriggerType", m_cbxTriggerType->currentIndex() == 0 ? "HIGH-LOW" : "LOW-HIGH") +
       attr("PortIndex", stored(a.m_PortIndex_ac_ia_ac)) +
       attr("Enable", m_cbxInputEnable->currentIndex() == 1 ? "1" : "0") +
       attr("ChannelType", stored(a.m_ChannelType_ac_ia_ac)) + QLatin1String(" >");
  t += lf + QLatin1String("<EnableTimeList>");
  const QStringList& list = a.m_EnableTimeList_ac_ia_ac;
  for (int day = 0; day <= 7; ++day) {
    const QString d = QString::number(day);
    QString spans;
    for (const QString& entry : list) {
      const QStringList p = entry.split(QLatin1Char(';'), Qt::KeepEmptyParts);
      if (p.size() < 3 || p[0] != d) continue;
      spans += lf + QLatin1String("<TimeSpan") + attr("StartTime", p[1]) + attr("EndTime", p[2]) +
               QLatin1String(" />");
    }
    if (spans.isEmpty()) continue;
    t += lf + QLatin1String("<Workday") + attr("Day", d) + QLatin1String(" >") + spans + lf +
         QLatin1String("</Workday>");
  }
  t += lf + QLatin1String("</EnableTimeList>");
  t += lf + QLatin1String("<AlarmAction>");
  t += lf + QLatin1String("<AlarmOutputAction") +
       attr("Enable", m_cbxOutputEnable->currentIndex() == 1 ? "1" : "0") +
       attr("PortIndex", stored(a.m_PortIndex_ac_aa_aoa)) + attr("ChannelType", stored(a.m_ChannelType_ac_aa_aoa)) +
       attr("TriggerType", m_cbxOutputType->currentIndex() == 0 ? "HIGH" : "LOW") +
       attr("Duration", m_ledDuration->text()) + QLatin1String(" />");
  t += lf + QLatin1String("<PTZAction") + attr("Enable", stored(a.m_Enable_ac_aa_ptz)) +
       attr("ActionType", stored(a.m_ActionType_ac_aa_ptz)) + QLatin1String(" >");
  t += lf + QLatin1String("<PresetPosition") + attr("Interval", interval) + QLatin1String(" >");
  t += lf + QLatin1String("<PTZPosition") + attr("PositionIndex", stored(a.m_PositionIndex1_ac_aa_ptz)) +
       QLatin1String(" />");
  for (const char* end : {"</PresetPosition>", "</PTZAction>", "</AlarmAction>", "</AlarmChannel>", "</InputAlarm>"})
    t += lf + QLatin1String(end);
  return t;
}

void AL_IOInput_Widget::onSaveBtnClicked() {
  if (!m_uiBuilt) return;
  RcAlarmConfig& a = RemoteCfgData::getInstance()->alarmConfig;
  a.m_Enable_ac_ia_ac = m_cbxInputEnable->currentIndex() == 1 ? "1" : "0";
  a.m_TriggerType_ac_ia_ac = m_cbxTriggerType->currentIndex() == 0 ? "HIGH-LOW" : "LOW-HIGH";
  a.m_Enable_ac_aa_aoa = m_cbxOutputEnable->currentIndex() == 1 ? "1" : "0";
  a.m_TriggerType_ac_aa_aoa = m_cbxOutputType->currentIndex() == 0 ? "HIGH" : "LOW";
  a.m_Duration_ac_aa_aoa = m_ledDuration->text().toStdString();
  const QString text = buildRequestText();
  qCDebug(lcRemoteCfg).noquote() << "IOInputAlarm req = " + text;
  const QByteArray bytes = text.toUtf8();
  // The device's answer to the SET decides what is reported.
  m_io.saveSet(m_device, 826, m_channel, bytes, {tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")});
}

void AL_IOInput_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnAdd);
  setButtonFixedSize(m_btnDel);
  setButtonFixedSize(m_btnSave);
}
