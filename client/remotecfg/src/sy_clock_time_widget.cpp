/*
 * Builds the clock settings page on the first answer, fills it from a TimeConfig answer and turns
 * the controls back into request texts on Save. setDevice asks for the settings; onRefreshUI
 * creates the controls once and then copies the attributes into them. The combo boxes carry
 * meaning by position: mode, zone, month, week, weekday and offset rows are converted to and from
 * the device's values by index, so their order is part of the format. Slots that can run before
 * the controls exist test m_built. onSaveBtnClicked sends a clock text and a settings text, in an
 * order that depends on the update mode.
 */
#include "sy_clock_time_widget.h"
#include "os/time_text.h"
#include "sy_support.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDomDocument>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "core/globals.h"
#include "core/log_categories.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_config_setting.h"
#include "remotecfg/time_zone_tables.h"
#include "widgets/push_button.h"

namespace {

const char* const kCrLf = "\r\n";

// Looks a text up in the "QWidget" context, the one the QT_TRANSLATE_NOOP marks below use; the
// class's own tr() would search another context and leave these texts untranslated.
QString item(const char* text) { return QCoreApplication::translate("QWidget", text); }

// One attribute line of a request text: CR LF, name="value".
QString attr(const char* name, const QString& value) {
  // The value goes in as it is, so free text has to pass through typed() first; a quote in it
  // would otherwise end the attribute early.
  return QString::fromLatin1(kCrLf) + QLatin1String(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
}

// A value typed by the user, made safe inside an attribute.
QString typed(const QString& text) { return text.toHtmlEscaped(); }

// Row i is month i + 1 in a rule text: "Mar." is row 2 and is written as M03.
const char* const kMonths[] = {QT_TRANSLATE_NOOP("QWidget", "Jan."), QT_TRANSLATE_NOOP("QWidget", "Feb."),
                               QT_TRANSLATE_NOOP("QWidget", "Mar."), QT_TRANSLATE_NOOP("QWidget", "Apr."),
                               QT_TRANSLATE_NOOP("QWidget", "May."), QT_TRANSLATE_NOOP("QWidget", "Jun."),
                               QT_TRANSLATE_NOOP("QWidget", "Jui."), QT_TRANSLATE_NOOP("QWidget", "Aug."),
                               QT_TRANSLATE_NOOP("QWidget", "Sep."), QT_TRANSLATE_NOOP("QWidget", "Oct."),
                               QT_TRANSLATE_NOOP("QWidget", "Nov."), QT_TRANSLATE_NOOP("QWidget", "Dec.")};
// Row i is written as W and i + 1, so "First" is W1 and "Last" is W5.
const char* const kWeeks[] = {QT_TRANSLATE_NOOP("QWidget", "First"), QT_TRANSLATE_NOOP("QWidget", "Second"),
                              QT_TRANSLATE_NOOP("QWidget", "Third"), QT_TRANSLATE_NOOP("QWidget", "Fourth"),
                              QT_TRANSLATE_NOOP("QWidget", "Last")};
// Unlike months and weeks, the row number is sent unchanged: Sunday is D0, Saturday is D6.
const char* const kWeekdays[] = {QT_TRANSLATE_NOOP("QWidget", "Sunday"),   QT_TRANSLATE_NOOP("QWidget", "Monday"),
                                 QT_TRANSLATE_NOOP("QWidget", "Tuesday"),  QT_TRANSLATE_NOOP("QWidget", "Wednesday"),
                                 QT_TRANSLATE_NOOP("QWidget", "Thursday"), QT_TRANSLATE_NOOP("QWidget", "Friday"),
                                 QT_TRANSLATE_NOOP("QWidget", "Saturday")};
// Row i stands for 30 x (i + 1) minutes; onRefreshUI and onSaveBtnClicked both compute with that,
// so a new row has to continue the 30-minute steps.
const char* const kOffsets[] = {QT_TRANSLATE_NOOP("QWidget", "30 minutes"), QT_TRANSLATE_NOOP("QWidget", "60 minutes"),
                                QT_TRANSLATE_NOOP("QWidget", "90 minutes"),
                                QT_TRANSLATE_NOOP("QWidget", "120 minutes")};

// N is deduced from the array, so a table can grow without a separate count; a plain pointer does
// not compile here.
template <size_t N>
QComboBox* comboOf(QWidget* parent, const char* const (&texts)[N]) {
  auto* box = new QComboBox(parent);
  for (const char* t : texts) box->addItem(item(t));
  return box;
}

}  // namespace

// A null cap gives a default capability record. No control is created here, which lets setDevice
// still replace the record before the zone list is chosen.
SY_ClockTime_Widget::SY_ClockTime_Widget(ORV_DEV_INFO* dev, QWidget* parent, DeviceCapability* cap)
    : RemoteCfg_Widget(dev, parent),
      m_capability(std::make_unique<DeviceCapability>(cap ? *cap : DeviceCapability())) {}

// Defined here because the unique_ptr members need the complete types of DeviceCapability and
// DeviceRequest to delete them.
SY_ClockTime_Widget::~SY_ClockTime_Widget() = default;

void SY_ClockTime_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  // The dialog may have received the device's capability record after it
  // built its pages: until the zone list exists it follows that record.
  if (auto* dlg = qobject_cast<RemoteConfigSetting*>(window()); dlg && !m_built) *m_capability = dlg->capability();
  // Asked for after the base class has been given the new device and after the capability copy,
  // since the answer leads to initUI, which fixes the zone list for good.
  readSettings(202);
}

// Puts a label in column 0 of the row. The label is returned for rows that are hidden by mode;
// callers that ignore it leave it to its parent, this page.
QLabel* SY_ClockTime_Widget::caption(int row, const QString& text) {
  auto* label = new QLabel(text, this);
  gridLayout->addWidget(label, row, 0);
  return label;
}

// Runs once; later answers return at the first test and only refill the controls. The zone list is
// therefore never rebuilt, even if the capability record changes afterwards.
void SY_ClockTime_Widget::initUI() {
  if (m_built) return;
  m_built = true;
  // The zone list and the minutes of each entry: the half-hour table, or its
  // whole-hour rows (entry j stands for 60 x j minutes).
  const bool halfHour = m_capability->timezone_halfhour;
  // The table ends at the row whose value is -1. With the whole-hour list a row of 330 minutes is
  // skipped (330 % 60 is 30) and one of 360 is kept. Labels and minutes are appended together, so
  // one index serves both lists and the zone box.
  for (int row = 0; TimeZoneTableHalfHour[row].value != -1; ++row) {
    const TimeZoneEntry& e = TimeZoneTableHalfHour[row];
    if (!halfHour && e.value % 60 != 0) continue;
    m_zoneLabels << QCoreApplication::translate("QWidget", e.label.toUtf8().constData());
    m_zoneMinutes << e.value;
  }

  const sypage::Form form = sypage::beginForm(this, tr("Time Setup"), 0);
  verticalLayout = form.column;
  m_grpTime = form.group;
  gridLayout = form.grid;

  m_lblMode = caption(0, tr("Update Mode"));
  m_cbxMode = new QComboBox(this);
  // The order is fixed by the code that reads it: 0 is manual, 1 is NTP, 2 is the cloud server, in
  // onRefreshUI, onClickedComboBoxRefreshMode and onSaveBtnClicked.
  m_cbxMode->addItems({item(QT_TRANSLATE_NOOP("QWidget", "Manual")), item(QT_TRANSLATE_NOOP("QWidget", "NTP Server")),
                       item(QT_TRANSLATE_NOOP("QWidget", "Cloud Server"))});
  m_cbxMode->setFixedWidth(200);
  gridLayout->addWidget(m_cbxMode, 0, 2);

  m_lblZone = caption(1, tr("Time Zone"));
  m_cbxTimeZone = new QComboBox(this);
  m_cbxTimeZone->addItems(m_zoneLabels);
  // The longest zone name sized the list (and the page past the window);
  // the list keeps a readable width and its popup shows the whole names.
  m_cbxTimeZone->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_cbxTimeZone->setMinimumContentsLength(40);
  // Measured after the items are in, because the hint comes from the rows' contents.
  m_cbxTimeZone->view()->setMinimumWidth(m_cbxTimeZone->view()->sizeHintForColumn(0) + 20);
  gridLayout->addWidget(m_cbxTimeZone, 1, 2, 1, 3);

  auto edit = [this](int row) {
    auto* e = new QLineEdit(this);
    e->setFixedWidth(200);
    gridLayout->addWidget(e, row, 2);
    return e;
  };
  m_lblServer = caption(2, tr("NTP Server IP"));
  m_lineEditServer = edit(2);
  m_lblPort = caption(3, tr("NTP Server Port"));
  m_lineEditPort = edit(3);
  m_lblInterval = caption(4, tr("Refresh interval"));
  m_lineEditInterval = edit(4);

  m_lblTime = caption(5, tr("Time"));
  // Starts at this computer's time. onRefreshUI does not write to this field, so it holds that
  // time until the user edits it or ticks the box beside it.
  m_dateTimeEdit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
  m_dateTimeEdit->setDisplayFormat("yyyy-MM-dd hh:mm:ss");
  m_dateTimeEdit->setFixedWidth(200);
  gridLayout->addWidget(m_dateTimeEdit, 5, 2);
  m_chkBoxSync = new QCheckBox(tr("Synchronize with the local time"), this);
  gridLayout->addWidget(m_chkBoxSync, 5, 3, 1, 4, Qt::AlignCenter);

  m_lblDst = caption(6, tr("Enable DST"));
  m_cbxDst = new QComboBox(this);
  m_cbxDst->addItems({item(QT_TRANSLATE_NOOP("QWidget", "Disable")), item(QT_TRANSLATE_NOOP("QWidget", "Enable"))});
  m_cbxDst->setFixedWidth(200);
  gridLayout->addWidget(m_cbxDst, 6, 2);

  // Creates the four controls of one rule and hands them back through the pointers, so that the
  // start and end rows have the same lists and layout. The time part starts at midnight.
  auto ruleRow = [this](int row, QComboBox** month, QComboBox** week, QComboBox** day, QDateTimeEdit** time) {
    *month = comboOf(this, kMonths);
    *week = comboOf(this, kWeeks);
    *day = comboOf(this, kWeekdays);
    *time = new QDateTimeEdit(this);
    (*time)->setDisplayFormat("hh:mm:ss");
    (*time)->setTime(QTime(0, 0, 0));
    gridLayout->addWidget(*month, row, 2);
    gridLayout->addWidget(*week, row, 3);
    gridLayout->addWidget(*day, row, 4);
    gridLayout->addWidget(*time, row, 5);
  };
  caption(7, tr("DST Start Datetime"));
  ruleRow(7, &m_cbxStartMonth, &m_cbxStartWeek, &m_cbxStartDay, &m_timeStart);
  caption(8, tr("DST End Datetime"));
  ruleRow(8, &m_cbxEndMonth, &m_cbxEndWeek, &m_cbxEndDay, &m_timeEnd);
  caption(9, tr("DST Offset Time"));
  m_cbxOffset = comboOf(this, kOffsets);
  m_cbxOffset->setFixedWidth(200);
  gridLayout->addWidget(m_cbxOffset, 9, 2);
  // Column 1 is only a gap between captions and fields; column 6 takes the spare width so the
  // fields stay together on the left.
  gridLayout->setColumnMinimumWidth(1, 10);
  gridLayout->setColumnStretch(6, 1);

  m_btnSave = sypage::addSaveRow(this, verticalLayout, m_grpTime, tr("Save"), true);

  // Connected last: filling a combo box changes its current index, and the slots would otherwise
  // run during construction, while m_built is already true but later controls are still null.
  connect(m_cbxMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &SY_ClockTime_Widget::onClickedComboBoxRefreshMode);
  connect(m_chkBoxSync, &QCheckBox::toggled, this, &SY_ClockTime_Widget::onCheckBoxClicked);
  connect(m_cbxDst, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &SY_ClockTime_Widget::onClickedComboBoxDSTEnable);
  connect(m_btnSave, &QPushButton::clicked, this, &SY_ClockTime_Widget::onSaveBtnClicked);
}

// The controls are built before the text is examined, so even an unreadable answer leaves a page
// with controls. Text that does not parse, another root element or another code changes no value.
void SY_ClockTime_Widget::onRefreshUI(const QString& xml, int code) {
  initUI();
  QDomDocument doc;
  if (!doc.setContent(xml)) return;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("TimeConfig") || code != 202) return;
  if (root.hasAttribute("TimeMode")) {
    const QString mode = root.attribute("TimeMode");
    // A word that is neither of the two tested is shown as NTP Server.
    const int index = mode == QLatin1String("MANUAL") ? 0 : mode == QLatin1String("KALMORA") ? 2 : 1;
    m_cbxMode->setCurrentIndex(index);
    onClickedComboBoxRefreshMode(index);  // also when the index did not change
  }
  if (root.hasAttribute("TimeZone")) {
    const QString zone = root.attribute("TimeZone");
    // Compared as decimal text, so "60" matches and "060" does not. A zone without an entry in the
    // list leaves the selection as it was.
    for (int i = 0; i < m_zoneMinutes.size(); ++i)
      if (QString::number(m_zoneMinutes.at(i)) == zone) {
        m_cbxTimeZone->setCurrentIndex(i);
        break;
      }
  }
  for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    if (child.tagName() == QLatin1String("NTPConfig")) {
      // A missing attribute reads as an empty string and clears its field, unlike a missing
      // TimeMode or TimeZone, which leaves its box alone.
      m_lineEditServer->setText(child.attribute("ServerIP"));
      m_lineEditPort->setText(child.attribute("ServerPort"));
      m_lineEditInterval->setText(child.attribute("RefreshInterval"));
    } else if (child.tagName() == QLatin1String("DST")) {
      const bool on = child.attribute("Enable") == QLatin1String("1");
      m_cbxDst->setCurrentIndex(on ? 1 : 0);
      // Called directly because setCurrentIndex signals only a change: the box starts at row 0, so
      // a first answer with DST off would otherwise leave the rule controls enabled.
      setDstControlsEnabled(on);
      applyDstRule(child.attribute("StartTime"), m_cbxStartMonth, m_cbxStartWeek, m_cbxStartDay, m_timeStart);
      applyDstRule(child.attribute("EndTime"), m_cbxEndMonth, m_cbxEndWeek, m_cbxEndDay, m_timeEnd);
      const int delta = child.attribute("Delta").toInt(nullptr, 10);
      // Minutes to row: 60 gives 60 / 30 - 1 = 1, the "60 minutes" row. A missing or unreadable
      // Delta counts as 0 and gives -1, and 150 gives 4, past the last row; both clear the
      // selection.
      const int index = delta / 30 - 1;
      m_cbxOffset->setCurrentIndex(index >= 0 && index < m_cbxOffset->count() ? index : -1);
    }
  }
}

// Reads a rule such as M03W2D0T02:00:00 by cutting off one part at a time: M03 selects row 2
// (Mar.), W2 row 1 (Second), D0 row 0 (Sunday), and the rest after T is the time. A missing letter
// ends the reading and keeps what was set before it; an empty rule changes nothing.
void SY_ClockTime_Widget::applyDstRule(const QString& rule, QComboBox* month, QComboBox* week, QComboBox* weekday,
                                       QDateTimeEdit* time) {
  if (rule.isEmpty()) return;
  QString text = rule;
  int at = text.indexOf(QLatin1Char('M'));
  if (at < 0) return;
  // The digits are taken from position 1, so the letter has to lead the remaining text, and the
  // month needs two digits: March is 03. The next part starts three characters on, past the letter
  // and both digits.
  month->setCurrentIndex(text.mid(1, 2).toInt() - 1);
  text = text.mid(at + 3);
  at = text.indexOf(QLatin1Char('W'));
  if (at < 0) return;
  week->setCurrentIndex(text.mid(1, 1).toInt() - 1);
  text = text.mid(at + 2);
  at = text.indexOf(QLatin1Char('D'));
  if (at < 0) return;
  weekday->setCurrentIndex(text.mid(1, 1).toInt());
  text = text.mid(at + 2);
  at = text.indexOf(QLatin1Char('T'));
  if (at < 0) return;
  const QTime t = os::timeFromText(text.mid(at + 1), "hh:mm:ss");
  // A time that cannot be read leaves the field's earlier value.
  if (t.isValid()) time->setTime(t);
}

// The reverse of applyDstRule: rows 2, 1, 0 and "02:00:00" give M03W2D0T02:00:00. The month is
// padded to two digits because the parser cuts a fixed width.
QString SY_ClockTime_Widget::buildDstRule(int monthIndex, int weekIndex, int weekdayIndex, const QString& time) {
  return QStringLiteral("M%1W%2D%3T%4")
      .arg(monthIndex + 1, 2, 10, QLatin1Char('0'))
      .arg(weekIndex + 1)
      .arg(weekdayIndex)
      .arg(time);
}

// Covers both rules and the offset, but not the DST box itself, which has to stay usable to switch
// the rule on again. Disabled controls keep their values, and Save still reads them.
void SY_ClockTime_Widget::setDstControlsEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_cbxStartMonth, m_cbxStartWeek, m_cbxStartDay, m_timeStart,
                                                    m_cbxEndMonth, m_cbxEndWeek, m_cbxEndDay, m_timeEnd, m_cbxOffset})
    w->setEnabled(on);
}

// Shows the NTP rows for index 1 and the time row for index 0; index 2 hides both groups. Hidden
// fields keep their text, and the NTP values are sent in every mode. An index outside 0 to 2, such
// as -1 for no selection, is ignored.
void SY_ClockTime_Widget::onClickedComboBoxRefreshMode(int index) {
  if (!m_built || index < 0 || index > 2) return;
  const bool ntp = index == 1, manual = index == 0;
  for (QWidget* w : std::initializer_list<QWidget*>{m_lblServer, m_lineEditServer, m_lblPort, m_lineEditPort,
                                                    m_lblInterval, m_lineEditInterval})
    w->setVisible(ntp);
  m_lblTime->setVisible(manual);
  m_dateTimeEdit->setVisible(manual);
  m_chkBoxSync->setVisible(manual);
}

void SY_ClockTime_Widget::onClickedComboBoxDSTEnable(int index) {
  if (!m_built) return;
  setDstControlsEnabled(index != 0);
}

// While ticked, a one-second timer keeps the time field at this computer's clock, overwriting
// whatever is typed at the next tick. An id of 0 means no timer is running, which prevents a
// second one from being started.
void SY_ClockTime_Widget::onCheckBoxClicked(bool bClicked) {
  if (bClicked) {
    if (!m_timerId) m_timerId = startTimer(1000);
  } else if (m_timerId) {
    killTimer(m_timerId);
    m_timerId = 0;
  }
}

void SY_ClockTime_Widget::timerEvent(QTimerEvent* e) {
  if (m_timerId && e->timerId() == m_timerId && m_dateTimeEdit)
    m_dateTimeEdit->setDateTime(QDateTime::currentDateTime());
}

void SY_ClockTime_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnSave);
}

// Collects the controls into two texts, the clock for command 1005 and the TimeConfig for SET 222.
// Outside Manual mode the settings go first and the clock follows; in Manual mode the clock goes
// first.
void SY_ClockTime_Widget::onSaveBtnClicked() {
  if (!m_built) return;
  const int mode = m_cbxMode->currentIndex();
  const int zone = m_cbxTimeZone->currentIndex();
  const QString timeMode = mode == 0 ? QStringLiteral("MANUAL") : mode == 2 ? QStringLiteral("KALMORA")
                                                                            : QStringLiteral("NTP");
  // With no zone selected the attribute is sent empty, in both texts.
  const QString timeZone = zone >= 0 && zone < m_zoneMinutes.size() ? QString::number(m_zoneMinutes.at(zone))
                                                                     : QString();
  // The reverse of the reading in onRefreshUI: row 1 gives 60 minutes. A cleared selection (-1)
  // gives 0 and is sent as 30.
  int delta = 30 * (m_cbxOffset->currentIndex() + 1);
  if (delta <= 0) delta = 30;
  const QString start = buildDstRule(m_cbxStartMonth->currentIndex(), m_cbxStartWeek->currentIndex(),
                                     m_cbxStartDay->currentIndex(), os::timeText(m_timeStart->time(), "hh:mm:ss"));
  const QString end = buildDstRule(m_cbxEndMonth->currentIndex(), m_cbxEndWeek->currentIndex(),
                                   m_cbxEndDay->currentIndex(), os::timeText(m_timeEnd->time(), "hh:mm:ss"));

  // The clock: the time shown in Manual mode, the zone always.
  QString clock = QStringLiteral("<REQUEST_PARAM");
  // The device gets the date without the dashes that the field displays.
  if (mode == 0) clock += attr("Time", os::timeText(m_dateTimeEdit->dateTime(), "yyyyMMdd hh:mm:ss"));
  clock += attr("TimeZone", timeZone) + kCrLf + "/>";
  const QByteArray clockText = clock.toUtf8();

  QString text = QStringLiteral("<TimeConfig") + attr("TimeMode", timeMode) + attr("TimeZone", timeZone) + kCrLf +
                 ">" + kCrLf;
  // These three are the page's free text fields, hence typed(); the other values are numbers,
  // fixed words or rule texts made here.
  text += QStringLiteral("<NTPConfig") + attr("ServerIP", typed(m_lineEditServer->text())) +
          attr("ServerPort", typed(m_lineEditPort->text())) +
          attr("RefreshInterval", typed(m_lineEditInterval->text())) + kCrLf + "/>" + kCrLf;
  // The DST box has Disable at row 0 and Enable at row 1, so its index is the Enable flag itself.
  // The rule is sent with the flag at 0 too.
  if (m_capability->dst_support)
    text += QStringLiteral("<DST") + attr("Enable", QString::number(m_cbxDst->currentIndex())) +
            attr("StartTime", start) + attr("EndTime", end) + attr("Delta", QString::number(delta)) + kCrLf + "/>";
  text += QString::fromLatin1(kCrLf) + "</TimeConfig>";
  const SaveTexts texts{tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")};
  if (mode != 0) {
    // The clock carries the zone alone, which the group carries too: the
    // device's answer to the SET decides what is reported (a device that
    // takes its time from a server may refuse a clock without a time). The
    // clock goes once the camera took the SET: a refused SET leaves the
    // camera's zone as it was too. The clock leaves later: the device is
    // held, not its record's address.
    ORV_DEV_INFO* const dev = m_device;
    // Device, channel and texts are copied to locals, and the callbacks that run after this method
    // has returned capture them by value; a reference to a local would be dangling by then.
    const int channel = m_channel;
    const QByteArray settings = text.toUtf8();
    m_io.saveWith(222, [&](DeviceRequestGroup& g) {
      g.add([&](DeviceRequest::Done done) {
        return DeviceRequest::set(dev, 222, channel, settings,
                                  [this, held = DeviceHold(dev), channel, clockText, done](const RequestOutcome& o) {
          // The request object is kept in m_zoneSync because the local scope ends at once; a later
          // save that gets this far replaces it. Its outcome is only logged, so the user is told
          // the result of the SET alone.
          if (o.taken())
            m_zoneSync = DeviceRequest::command(held, 1005, channel, clockText, [](const RequestOutcome& z) {
              qCDebug(lcRemoteCfg) << "SY_ClockTime_Widget: zone-only clock command, outcome" << z.kind << z.result;
            });
          // Passed on whether or not the SET was taken, so the group gets its outcome in both
          // cases.
          done(o);
        });
      });
    }, texts);
    return;
  }
  // Manual mode: the time typed is set by the clock command, so the save is
  // both requests, the clock first, reported once: the settings (SET
  // 222) go only once the camera took the clock, so a refused clock leaves
  // the camera's mode as it was; settings refused after the clock was set
  // say that the clock is in force.
  const QByteArray group = text.toUtf8();
  ORV_DEV_INFO* const dev = m_device;
  const int channel = m_channel;
  // A copy with two more messages, because only this order of requests can stop halfway with the
  // clock already changed.
  SaveTexts stepTexts = texts;
  stepTexts.partlySaved = tr("The clock was set; the time settings were not saved.");
  stepTexts.partlyUnanswered =
      tr("The clock was set; the time settings went unanswered and may or may not be in force.");
  m_io.saveWith(222, [&](DeviceRequestGroup& g) {
    // If the clock command cannot be added, the settings step is not registered either, so the
    // settings never go out without the clock before them.
    if (!g.add([&](DeviceRequest::Done done) {
          return DeviceRequest::command(dev, 1005, channel, clockText, std::move(done));
        }))
      return;
    // The step leaves later: the device is held, not its record's address.
    g.then([held = DeviceHold(dev), channel, group](DeviceRequest::Done done) {
      return DeviceRequest::set(held, 222, channel, group, std::move(done));
    });
  }, stepTexts);
}
