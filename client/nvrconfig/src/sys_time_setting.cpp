#include "sys_time_setting.h"

#include <QSignalBlocker>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QTimeEdit>

#include <tinyxml.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "os/time_text.h"
#include "sys_page_host.h"
#include "sys_xml.h"

namespace {
const char* const kZones[34] = {
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT)Dublin,London,Lisbon,Casablanca"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+01:00)Amsterdam,Berlin,Madrid,Paris,Rome"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+02:00)Athens,Jerusalem,Cairo,South Africa,Warsaw"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+03:00)Baghdad,Kuwait,Riyadh,Moscow"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+03:30)Tehran"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+04:00)Caucasian standard time,Abu Dhabi,Baku"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+4:30)Kabul"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+05:00)in Fort Ye Catherine,Islamabad,Karachi"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+05:30)Mumbai,Calcutta,Madras,New Delhi"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+05:45)Kathmandu"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+06:00)Almaty,Colombo Dhaka,Novosibirsk"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+06:30)Yangon"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+07:00)Bangkok,Hanoi,Jakarta"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+08:00)Beijing,Kuala Lumpur,Singapore"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+09:00)Osaka,Sapporo,Seoul,Tokyo,Yakutsk"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+09:30)Adelaide,Darwin"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+10:00)Canberra,Guam,Melbourne,Sydney,Vladivostok"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+11:00)Magadan,New Caledonia,Solomon Islands"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+12:00)Oakland,Wellington,Fiji,Marshall Islands"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT+13:00)Nukualofa,the Samoa Islands"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-12:00)on the west,Eniwetok"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-11:00)Midway Islands,Samoa Islands"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-10:00) Hawaii"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-9:00)Alaska"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-8:00)Pacific time(USA and Canada),Warner"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-7:00)mountain time(USA and Canada) Arizona"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-6:00)Central time(USA and Canada),Mexico City"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-5:00)Eastern time(U.S. and Canada),Bogota"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-4:30)Caracas"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-4:00)The Atlantic time(Canada),La Paz"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-3:30)Newfoundland"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-3:00)Brasilia,Buenos Aires,Georgetown"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-2:00)In the Atlantic,ascension islands, the island of St.Helena"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "(GMT-1:00)The fast islands,Cape Verde Islands"),
};
const char* const kMonths[12] = {
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "January"),   QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "February"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "March"),     QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "April"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "May"),       QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "June"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "July"),      QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "August"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "September"), QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "October"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "November"),  QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "December")};
const char* const kWeeks[5] = {
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "First"), QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Second"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Third"), QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "fourth"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Finally")};
const char* const kWeekdays[7] = {
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Sunday"),   QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Monday"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Tuesday"),  QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Wednesday"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Thursday"), QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Friday"),
    QT_TRANSLATE_NOOP("QSysCnfTimeSetting", "Saturday")};
const char* const kDateFormats[6] = {"YYYY-MM-DD W hh:mm:ss", "YYYY-MM-DD hh:mm:ss",   "MM-DD-YYYY W hh:mm:ss",
                                     "MM-DD-YYYY hh:mm:ss",   "DD-MM-YYYY W hh:mm:ss", "DD-MM-YYYY hh:mm:ss"};

// Reads "%d-%d-%d %d:%d:%d" as scanf reads it (blanks before each number,
// the separators matched), with numbers beyond int clamped instead of
// undefined; false when fewer than six numbers are read.
bool readSixNumbers(const char* text, int* y, int* mo, int* d, int* h, int* mi, int* s) {
  int* out[6] = {y, mo, d, h, mi, s};
  const char seps[6] = {'-', '-', ' ', ':', ':', '\0'};
  const char* p = text;
  for (int i = 0; i < 6; ++i) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) return false;
    *out[i] = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    p = end;
    if (i == 5) break;
    if (seps[i] == ' ') {
      if (!std::isspace(static_cast<unsigned char>(*p))) return false;
      while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    } else {
      if (*p != seps[i]) return false;
      ++p;
    }
  }
  return true;
}

// The seconds of an offset text ("+08:00", "-4:30"); false when it has no sign.
bool offsetSeconds(const QString& offset, int* sign, long long* seconds) {
  if (offset.startsWith(QLatin1Char('+')))
    *sign = 1;
  else if (offset.startsWith(QLatin1Char('-')))
    *sign = -1;
  else
    return false;
  const int colon = offset.indexOf(QLatin1Char(':'));
  const QString hours = colon < 0 ? offset.mid(1) : offset.mid(1, colon - 1);
  const QString minutes = colon < 0 ? QString() : offset.mid(colon + 1);
  *seconds = (hours.toLongLong() * 60 + minutes.toLongLong()) * 60;
  return true;
}
}  // namespace

QStringList QSysCnfTimeSetting::zoneTexts() {
  QStringList out;
  for (const char* z : kZones) out << QString::fromLatin1(z);
  return out;
}

QSysCnfTimeSetting::QSysCnfTimeSetting(int pageIndex, QWidget* parent, NvrSysPageHost* host)
    : QWidget(parent), m_pageIndex(pageIndex), m_host(host) {
  setupUi();
  for (QLabel* l : {m_labelDateFormate, m_labelSystemTime, m_labelTimezoneSet, m_labelStartTime, m_labelEndTime,
                    m_labelClockAdjust})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_StartTimeHourMinute->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_EndTimeHourMinute->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_labeClockAdjustMinute->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont titleFont = m_Line1Title->font();
  titleFont.setWeight(75);
  m_Line1Title->setFont(titleFont);
  QFont dstFont = m_checkBoxDST->font();
  dstFont.setWeight(75);
  m_checkBoxDST->setFont(dstFont);

  m_checkBoxDST->setChecked(false);
  setDstGroupEnabled(false);
  initDateFormatCombo(false);
  m_dateTimeEditSystemTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  m_dateTimeEditSystemTime->setDateTime(QDateTime::currentDateTime());

  for (const char* z : kZones) m_cbxTimezoneSet->addItem(tr(z));
  m_cbxTimezoneSet->view()->setMinimumWidth(450);
  // The offsets come from the untranslated texts, so that every entry keeps
  // exactly one, whatever a translation does to its text.
  buildZoneOffsets(zoneTexts());

  for (QComboBox* month : {m_StartTimeMonth, m_EndTimeMonth})
    for (const char* m : kMonths) month->addItem(tr(m));
  for (QComboBox* week : {m_StartTimeOrder, m_EndTimeOrder})
    for (const char* w : kWeeks) week->addItem(tr(w));
  for (QComboBox* day : {m_StartTimeWeek, m_EndTimeWeek})
    for (const char* d : kWeekdays) day->addItem(tr(d));
  m_StartTimeHourMinute->setDisplayFormat(QStringLiteral("HH:mm"));
  m_EndTimeHourMinute->setDisplayFormat(QStringLiteral("HH:mm"));
  m_cbxClockAdjust->addItem(tr("Delayed"));
  m_cbxClockAdjust->addItem(tr("Advance"));
  m_lineEditAdjust->setMaxLength(2);
  m_lineEditAdjust->setText(QStringLiteral("60"));
  m_lineEditAdjust->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_lineEditAdjust));

  connect(m_cbxTimezoneSet, SIGNAL(currentIndexChanged(QString)), this, SLOT(onTimeZoneChanged()));
  connect(m_btnSave, SIGNAL(clicked()), this, SLOT(onSaveBtnClicked()));
  connect(m_checkBoxDST, SIGNAL(stateChanged(int)), this, SLOT(DSTstateChanged(int)));
  m_guard = new NvrPageGuard(this);
  m_guard->setMessenger([this](const QString& text) { nvrShowHint(m_host, tr("Hint"), text); });
  m_guard->addSaveControl(m_btnSave);
  m_guard->io().setPresenter(this, NvrPageGuard::saveReasons());
}

QSysCnfTimeSetting::~QSysCnfTimeSetting() = default;

void QSysCnfTimeSetting::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QSysCnfTimeSetting"));
  resize(645, 487);
  gridLayout = new QGridLayout(this);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  gridLayout->setVerticalSpacing(9);
  auto hline = [this](const char* name, int row, int col, int rs, int cs) {
    auto* f = new QFrame(this);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(f, row, col, rs, cs);
    return f;
  };
  auto combo = [this](const char* name, int row, int col, int rs, int cs) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    gridLayout->addWidget(c, row, col, rs, cs);
    return c;
  };
  auto timeEdit = [this](const char* name, int row, int col, int rs, int cs) {
    auto* t = new QTimeEdit(this);
    t->setObjectName(QLatin1String(name));
    gridLayout->addWidget(t, row, col, rs, cs);
    return t;
  };
  auto label = [this](const char* name, int row, int col, int rs, int cs) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    gridLayout->addWidget(l, row, col, rs, cs);
    return l;
  };
  line_3 = hline("line_3", 13, 1, 1, 10);
  m_StartTimeWeek = combo("m_StartTimeWeek", 9, 6, 2, 1);
  m_StartTimeHourMinute = timeEdit("m_StartTimeHourMinute", 9, 7, 2, 2);
  m_Line1Title = label("m_Line1Title", 0, 1, 1, 10);
  m_StartTimeOrder = combo("m_StartTimeOrder", 9, 4, 2, 1);
  m_EndTimeHourMinute = timeEdit("m_EndTimeHourMinute", 11, 7, 1, 2);
  m_StartTimeMonth = combo("m_StartTimeMonth", 9, 2, 2, 2);
  m_EndTimeOrder = combo("m_EndTimeOrder", 11, 4, 1, 1);
  m_labelEndTimeHourMinute = label("m_labelEndTimeHourMinute", 11, 9, 1, 1);
  m_labelDateFormate = label("m_labelDateFormate", 2, 1, 2, 1);
  m_EndTimeMonth = combo("m_EndTimeMonth", 11, 2, 1, 2);
  m_labelSystemTime = label("m_labelSystemTime", 4, 1, 1, 1);
  m_labelSystemTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 15, 1, 1, 8);
  m_cbxTimezoneSet = combo("m_cbxTimezoneSet", 5, 2, 1, 7);
  m_labelEndTime = label("m_labelEndTime", 11, 1, 1, 1);
  m_labelEndTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_labelClockAdjust = label("m_labelClockAdjust", 12, 1, 1, 1);
  m_labelClockAdjust->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_EndTimeWeek = combo("m_EndTimeWeek", 11, 6, 1, 1);
  m_lineEditAdjust = new QLineEdit(this);
  m_lineEditAdjust->setObjectName(QStringLiteral("m_lineEditAdjust"));
  gridLayout->addWidget(m_lineEditAdjust, 12, 4, 1, 1);
  m_cbxClockAdjust = combo("m_cbxClockAdjust", 12, 2, 1, 2);
  m_labeClockAdjustMinute = label("m_labeClockAdjustMinute", 12, 6, 1, 1);
  m_checkBoxDST = new QCheckBox(this);
  m_checkBoxDST->setObjectName(QStringLiteral("m_checkBoxDST"));
  gridLayout->addWidget(m_checkBoxDST, 6, 1, 1, 5);
  m_cbxDateFormate = combo("m_cbxDateFormate", 2, 2, 2, 7);
  m_labelStartTimeHourMinute = label("m_labelStartTimeHourMinute", 10, 9, 1, 1);
  m_dateTimeEditSystemTime = new QDateTimeEdit(this);
  m_dateTimeEditSystemTime->setObjectName(QStringLiteral("m_dateTimeEditSystemTime"));
  m_dateTimeEditSystemTime->setReadOnly(false);
  gridLayout->addWidget(m_dateTimeEditSystemTime, 4, 2, 1, 7);
  m_labelStartTime = label("m_labelStartTime", 10, 1, 1, 1);
  m_labelStartTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line = hline("line", 1, 1, 1, 10);
  m_labelTimezoneSet = label("m_labelTimezoneSet", 5, 1, 1, 1);
  m_labelTimezoneSet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 13, 11, 1, 1);
  m_btnSave = new QPushButton(this);
  m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
  gridLayout->addWidget(m_btnSave, 14, 8, 1, 3);
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 0, 6, 1);
  line_2 = hline("line_2", 7, 1, 3, 10);

  setWindowTitle(tr("QSysCnfTimeSetting"));
  m_Line1Title->setText(tr("Date TimeZone NTP Set"));
  m_labelEndTimeHourMinute->setText(tr("HH:MM"));
  m_labelDateFormate->setText(tr("Date Format"));
  m_labelSystemTime->setText(tr("System Time"));
  m_labelEndTime->setText(tr("End Time"));
  m_labelClockAdjust->setText(tr("Clock Adjust"));
  m_labeClockAdjustMinute->setText(tr("MM"));
  m_checkBoxDST->setText(tr("Usable DST"));
  m_labelStartTimeHourMinute->setText(tr("HH:MM"));
  m_labelStartTime->setText(tr("Start Time"));
  m_labelTimezoneSet->setText(tr("Time Zone Set"));
  m_btnSave->setText(tr("Apply"));
}

void QSysCnfTimeSetting::buildZoneOffsets(const QStringList& texts) {
  m_zoneOffsets.clear();
  m_zoneOffsets << QStringLiteral("+00:00");
  for (int i = 1; i < texts.size(); ++i) {
    const int t = texts[i].indexOf(QLatin1Char('T'));
    const int paren = texts[i].indexOf(QLatin1Char(')'));
    if (t >= 0 && paren >= 0 && t < paren) m_zoneOffsets << texts[i].mid(t + 1, paren - t - 1).trimmed();
  }
}

void QSysCnfTimeSetting::initDateFormatCombo(bool dateFormatV2) {
  m_cbxDateFormate->clear();
  for (int i = 0; i < (dateFormatV2 ? 6 : 4); ++i) m_cbxDateFormate->addItem(QString::fromLatin1(kDateFormats[i]));
  m_cbxDateFormate->update();
  m_cbxDateFormate->setCurrentIndex(0);
}

void QSysCnfTimeSetting::setDstGroupEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_labelStartTime, m_StartTimeMonth, m_StartTimeOrder,
                                                    m_StartTimeWeek, m_StartTimeHourMinute, m_labelStartTimeHourMinute,
                                                    m_labelEndTime, m_EndTimeMonth, m_EndTimeOrder, m_EndTimeWeek,
                                                    m_EndTimeHourMinute, m_labelEndTimeHourMinute, m_labelClockAdjust,
                                                    m_cbxClockAdjust, m_lineEditAdjust, m_labeClockAdjustMinute})
    w->setEnabled(on);
}

void QSysCnfTimeSetting::DSTstateChanged(int state) { setDstGroupEnabled(state != 0); }

void QSysCnfTimeSetting::onTimeZoneChanged() {
  const int n = m_cbxTimezoneSet->currentIndex();
  const int o = m_lastZoneIndex;
  if (n == o) return;
  if (o < 0 || o >= m_zoneOffsets.size() || n < 0 || n >= m_zoneOffsets.size()) return;
  int sign = 0;
  long long seconds = 0;
  if (!offsetSeconds(m_zoneOffsets[o], &sign, &seconds)) return;
  const long long t = m_dateTimeEditSystemTime->dateTime().toSecsSinceEpoch();
  const long long u = t - sign * seconds;
  if (!offsetSeconds(m_zoneOffsets[n], &sign, &seconds)) return;
  const long long v = u + sign * seconds;
  m_dateTimeEditSystemTime->setDateTime(QDateTime::fromSecsSinceEpoch(v));
  m_lastZoneIndex = n;
}

void QSysCnfTimeSetting::onNvrAnswer(int code, const char* xml) {
  if (code == 2505) onTimeConfigResponse(xml);
}


void QSysCnfTimeSetting::resetForDevice() {
  m_guard->reset();
  // The previous NVR's zone, clock and daylight-saving rule are not this
  // one's: the controls go back to their first entries until it answers.
  const QSignalBlocker zone(m_cbxTimezoneSet);
  m_cbxTimezoneSet->setCurrentIndex(0);
  m_lastZoneIndex = 0;
  m_checkBoxDST->setChecked(false);
  setDstGroupEnabled(false);
  m_lineEditAdjust->setText(QStringLiteral("60"));
  m_cbxClockAdjust->setCurrentIndex(0);
  // Nor are its clock and its summer time's start and end: an answer that
  // names none of them would otherwise leave them to be applied to this one.
  m_dateTimeEditSystemTime->setDateTime(QDateTime::currentDateTime());
  for (QComboBox* box : {m_StartTimeMonth, m_StartTimeOrder, m_StartTimeWeek, m_EndTimeMonth, m_EndTimeOrder,
                         m_EndTimeWeek})
    box->setCurrentIndex(0);
  m_StartTimeHourMinute->setTime(QTime(0, 0));
  m_EndTimeHourMinute->setTime(QTime(0, 0));
}

void QSysCnfTimeSetting::onTimeConfigResponse(const char* text) {
  if (!m_host || !m_host->nvrDevice()) return;
  nvrxml::Answer answer(text);
  TiXmlElement* root = answer.element();
  if (!answer.ok()) {
    m_guard->markUnread();
    return;
  }
  // The zone, the date format, the summer time switch and its offset go
  // back as the page shows them: one the NVR garbled is not read as 0.
  bool numbers = nvrxml::isNumber(root->Attribute("Timezone")) && nvrxml::isNumber(root->Attribute("Format"));
  for (TiXmlElement* e = root->FirstChildElement(); numbers && e; e = e->NextSiblingElement())
    numbers = nvrxml::hasChildNodes(e) || (nvrxml::isNumber(e->Attribute("Enable")) && nvrxml::isNumber(e->Attribute("OffSet")));
  // A zone or date format past the page's lists cannot be shown: the boxes
  // kept what they showed before (the NVR left's, or the first entry), and
  // Apply wrote that as this NVR's.
  auto inList = [](const char* value, int count) {
    if (!value || !*value) return true;
    const int i = nvrxml::cInt(value);
    return i >= 0 && i < count;
  };
  if (!numbers || !inList(root->Attribute("Timezone"), qMin(m_cbxTimezoneSet->count(), int(m_zoneOffsets.size()))) ||
      !inList(root->Attribute("Format"), m_cbxDateFormate->count())) {
    m_guard->markUnread();
    return;
  }
  for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) {
    const char* name = a->Name();
    const char* value = a->Value();
    if (std::strcmp(name, "Timezone") == 0) {
      // An index outside the list would later be read as an offset: such a
      // value leaves the zone as it is.
      const int zone = nvrxml::cInt(value);
      if (zone < 0 || zone >= m_cbxTimezoneSet->count() || zone >= m_zoneOffsets.size()) continue;
      m_lastZoneIndex = zone;
      m_cbxTimezoneSet->setCurrentIndex(zone);
    } else if (std::strcmp(name, "Format") == 0) {
      const int format = nvrxml::cInt(value);
      if (format >= 0 && format < m_cbxDateFormate->count()) m_cbxDateFormate->setCurrentIndex(format);
    } else if (std::strcmp(name, "Time") == 0) {
      if (!std::strchr(value, ':') || std::strlen(value) > 63) continue;
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
      // A time with fewer than six numbers is no time: the shown one stays.
      if (!readSixNumbers(value, &y, &mo, &d, &h, &mi, &s)) continue;
      char buf[64];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
      const QDateTime when = os::dateTimeFromText(QString::fromLatin1(buf), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
      if (!when.isValid()) continue;
      m_dateTimeEditSystemTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      m_dateTimeEditSystemTime->setDateTime(when);
    }
  }
  for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (nvrxml::hasChildNodes(e)) continue;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
      const char* name = a->Name();
      const char* value = a->Value();
      if (std::strcmp(name, "Enable") == 0) {
        const bool on = nvrxml::cInt(value) != 0;
        m_checkBoxDST->setChecked(on);
        setDstGroupEnabled(on);
      } else if (std::strcmp(name, "OffSet") == 0) {
        const int shift = nvrxml::cInt(value);
        if (shift >= 1) {
          m_cbxClockAdjust->setCurrentIndex(0);
          m_lineEditAdjust->setText(QString::fromUtf8(value));
        } else {
          m_lineEditAdjust->setText(QString::number(-static_cast<long long>(shift)));
          m_cbxClockAdjust->setCurrentIndex(1);
        }
      } else if (std::strcmp(name, "WeekStartTime") == 0) {
        parseWeekStartTime(value);
      } else if (std::strcmp(name, "WeekEndTime") == 0) {
        parseWeekEndTime(value);
      }
    }
  }
  m_guard->markRead();
}

void QSysCnfTimeSetting::parseWeekStartTime(const char* ruleText) {
  parseWeekRule(ruleText, m_StartTimeMonth, m_StartTimeOrder, m_StartTimeWeek, m_StartTimeHourMinute);
}

void QSysCnfTimeSetting::parseWeekEndTime(const char* ruleText) {
  parseWeekRule(ruleText, m_EndTimeMonth, m_EndTimeOrder, m_EndTimeWeek, m_EndTimeHourMinute);
}

void QSysCnfTimeSetting::parseWeekRule(const char* ruleText, QComboBox* month, QComboBox* week, QComboBox* weekday,
                                       QTimeEdit* time) {
  if (!ruleText || std::strlen(ruleText) > 63) return;
  int f[5] = {0, 0, 0, 0, 0};
  int n = 0;
  for (const QByteArray& part : QByteArray(ruleText).split(':')) {
    if (part.isEmpty()) continue;
    if (n == 5) break;  // fields past the fifth are not read
    f[n++] = nvrxml::cInt(part);
  }
  // A number past its list leaves its box as it was.
  auto select = [](QComboBox* box, int index) {
    if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
  };
  select(month, f[0] > 0 ? f[0] - 1 : 0);
  select(week, f[1] > 0 ? f[1] - 1 : 0);
  select(weekday, f[2] > 0 ? f[2] : 0);
  time->setDisplayFormat(QStringLiteral("HH:mm"));
  const QTime t(f[3], f[4], 0);
  if (t.isValid()) time->setTime(t);
}

QByteArray QSysCnfTimeSetting::weekRule(QComboBox* month, QComboBox* week, QComboBox* weekday, QTimeEdit* time) const {
  return QByteArray::number(month->currentIndex() + 1) + ":" + QByteArray::number(week->currentIndex() + 1) + ":" +
         QByteArray::number(weekday->currentIndex()) + ":" +
         os::timeText(time->time(), QStringLiteral("HH:mm")).toUtf8();
}

QByteArray QSysCnfTimeSetting::requestText() const {
  QByteArray offset = m_lineEditAdjust->text().toUtf8();
  if (m_cbxClockAdjust->currentIndex() == 1) offset.prepend('-');
  QByteArray s = "<TimeConfig\r\n";
  s += nvrxml::attr("Enable", "1") + "\r\n";
  s += nvrxml::attr("Timezone", QByteArray::number(m_cbxTimezoneSet->currentIndex())) + "\r\n";
  s += nvrxml::attr("Format", QByteArray::number(m_cbxDateFormate->currentIndex())) + "\r\n";
  s += nvrxml::attr("Time", os::timeText(m_dateTimeEditSystemTime->dateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()) +
       "\r\n";
  s += ">\r\n<SummerTime\r\n";
  s += nvrxml::attr("Enable", m_checkBoxDST->isChecked() ? "1" : "0") + "\r\n";
  s += nvrxml::attr("OffSet", offset) + "\r\n";
  s += nvrxml::attr("WeekStartTime",
                    weekRule(m_StartTimeMonth, m_StartTimeOrder, m_StartTimeWeek, m_StartTimeHourMinute)) +
       "\r\n";
  s += nvrxml::attr("WeekEndTime", weekRule(m_EndTimeMonth, m_EndTimeOrder, m_EndTimeWeek, m_EndTimeHourMinute)) +
       "\r\n";
  s += "/>\r\n</TimeConfig>";
  return s;
}

void QSysCnfTimeSetting::onSaveBtnClicked() {
  if (!nvrLoggedIn(m_host)) {
    nvrShowHint(m_host, tr("Hint"), tr("Please Login Device First!"));
    return;
  }
  // The adjustment is summer time's: while that is off its field is
  // disabled and goes back as the NVR sent it (an NVR that keeps 0 there
  // could not be given a zone or a clock, the field being out of reach).
  const int shift = m_lineEditAdjust->text().toInt();
  if (m_checkBoxDST->isChecked() && shift <= 0) {
    nvrShowHint(m_host, tr("Hint"), tr("NVR clock adjustment can not be less than or equal to zero!"));
    return;
  }
  if (m_checkBoxDST->isChecked() && shift > 60) {
    nvrShowHint(m_host, tr("Hint"), tr("NVR clock adjustment can not be greater than 60 minutes!"));
    return;
  }
  // Years the NVR's clock takes: 1970 to twenty years ahead (also refused
  // beyond 3000, which no NVR clock holds).
  const int year = m_dateTimeEditSystemTime->dateTime().date().year();
  if (year < 1970 || year > QDate::currentDate().year() + 20) {
    nvrShowHint(m_host, tr("Hint"), tr("Time Config Fail!"));
    return;
  }
  if (!m_guard->mayApply()) return;
  // The NVR's answer to it comes back through the exchange (showSaveMessage).
  if (m_guard->io().saveSet(m_host->nvrDevice(), 2525, -1, requestText(),
                            {tr("Hint"), tr("Config Fail"), tr("Hint"), tr("Config Success")}) == 0)
    m_guard->updateControls();
}

void QSysCnfTimeSetting::showSaveMessage(const QString& title, const QString& text) { nvrShowHint(m_host, title, text); }

void QSysCnfTimeSetting::saveReported(int, bool) { m_guard->updateControls(); }
