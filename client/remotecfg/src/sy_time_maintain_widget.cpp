/*
 * Builds a three-control form, fills it from a MaintainConfig document and writes the same three
 * values back as a new one. The controls do not exist until the first onRefreshUI, which calls
 * initUI, so the slots that touch them test m_built first. One slot sets the enabled state of the
 * day and time fields, both when the user changes the box and when an answer arrives. The row of
 * the day box is the Day value in both directions, so reordering its items would change what is
 * sent to the device.
 */
#include "sy_time_maintain_widget.h"
#include "os/time_text.h"
#include "sy_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDomDocument>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/globals.h"
#include "device/remote_cfg_request.h"
#include "widgets/push_button.h"
#include "core/log_categories.h"

namespace {
QString item(const char* text) { return QCoreApplication::translate("QWidget", text); }
// Pads one part to two digits, so "7" becomes "07"; a part that is not a number converts to 0 and
// gives "00".
QString twoDigits(const QString& part) { return QStringLiteral("%1").arg(part.toInt(), 2, 10, QLatin1Char('0')); }
}  // namespace

SY_TimeMaintain_Widget::SY_TimeMaintain_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {}

SY_TimeMaintain_Widget::~SY_TimeMaintain_Widget() = default;

void SY_TimeMaintain_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  // onRefreshUI accepts answers with this same code, so the two numbers have to change together.
  readSettings(206);
}

void SY_TimeMaintain_Widget::initUI() {
  if (m_built) return;
  m_built = true;
  const sypage::Form form = sypage::beginForm(this, tr("Regular maintenance"));
  verticalLayout = form.column;
  m_grpMaintain = form.group;
  gridLayout = form.grid;

  m_cbxEnable = new QComboBox(this);
  m_cbxEnable->addItems({item(QT_TRANSLATE_NOOP("QWidget", "Disable")), item(QT_TRANSLATE_NOOP("QWidget", "Enable"))});
  m_cbxEnable->setFixedWidth(200);
  m_cbxDay = new QComboBox(this);
  m_cbxDay->addItems({item(QT_TRANSLATE_NOOP("QWidget", "Monday")), item(QT_TRANSLATE_NOOP("QWidget", "Tuesday")),
                      item(QT_TRANSLATE_NOOP("QWidget", "Wednesday")), item(QT_TRANSLATE_NOOP("QWidget", "Thursday")),
                      item(QT_TRANSLATE_NOOP("QWidget", "Friday")), item(QT_TRANSLATE_NOOP("QWidget", "Saturday")),
                      item(QT_TRANSLATE_NOOP("QWidget", "Sunday")), item(QT_TRANSLATE_NOOP("QWidget", "Everyday"))});
  m_cbxDay->setFixedWidth(200);
  m_timeEdit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
  m_timeEdit->setDisplayFormat("hh:mm:ss");
  m_timeEdit->setFixedWidth(200);
  gridLayout->addWidget(new QLabel(tr("Regular maintenance"), this), 0, 0);
  gridLayout->addWidget(m_cbxEnable, 0, 1);
  gridLayout->addWidget(new QLabel(tr("Maintenance Date"), this), 1, 0);
  gridLayout->addWidget(m_cbxDay, 1, 1);
  gridLayout->addWidget(new QLabel(tr("Maintenance Time"), this), 2, 0);
  gridLayout->addWidget(m_timeEdit, 2, 1);
  gridLayout->setColumnStretch(3, 1);

  m_btnSave = sypage::addSaveRow(this, verticalLayout, m_grpMaintain, tr("Save"), true);

  // Connected after the items are added, because adding the first item moves the index from -1 to
  // 0 and would already call the slot.
  connect(m_cbxEnable, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &SY_TimeMaintain_Widget::onClickedComboBoxChangeAuth);
  connect(m_btnSave, &QPushButton::clicked, this, &SY_TimeMaintain_Widget::onSaveBtnClicked);
}

QString SY_TimeMaintain_Widget::normalizeTime(const QString& text) {
  const int first = text.indexOf(QLatin1Char(':'));
  if (first < 0) return text;
  const QString rest = text.mid(first + 1);
  const int second = rest.indexOf(QLatin1Char(':'));
  if (second < 0) return text;
  return twoDigits(text.left(first)) + ":" + twoDigits(rest.left(second)) + ":" + twoDigits(rest.mid(second + 1));
}

void SY_TimeMaintain_Widget::onRefreshUI(const QString& xml, int code) {
  // Comes before parsing, so the page is built even when the answer is then rejected.
  initUI();
  QDomDocument doc;
  if (!doc.setContent(xml)) return;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("MaintainConfig") || code != 206) return;
  // All three attributes are required before a control is touched; an incomplete answer leaves the
  // page as it was.
  if (!root.hasAttribute("Enable") || !root.hasAttribute("Day") || !root.hasAttribute("Time")) return;
  // The slot is called directly because setCurrentIndex emits nothing when the index stays the
  // same, and the day and time fields would then keep their old state.
  onClickedComboBoxChangeAuth(root.attribute("Enable").toInt(nullptr, 10));
  const int day = root.attribute("Day").toInt(nullptr, 10);
  // The box has eight rows, so 0 to 7 are selected as they are; a Day of 8 clears the selection,
  // which the save slot refuses.
  m_cbxDay->setCurrentIndex(day >= 0 && day < m_cbxDay->count() ? day : -1);
  const QTime t = os::timeFromText(normalizeTime(root.attribute("Time")), "hh:mm:ss");
  if (t.isValid()) m_timeEdit->setTime(t);
}

// Any value but 0 counts as on, so Enable="2" selects row 1. Setting the index can re-enter this
// slot through the signal, but the nested call finds the index already set and the recursion ends
// there.
void SY_TimeMaintain_Widget::onClickedComboBoxChangeAuth(int nIndex) {
  if (!m_built) return;
  const bool on = nIndex != 0;
  m_cbxEnable->setCurrentIndex(on ? 1 : 0);
  m_cbxDay->setEnabled(on);
  m_timeEdit->setEnabled(on);
}

void SY_TimeMaintain_Widget::onSaveBtnClicked() {
  if (!m_built) return;
  qCDebug(lcRemoteCfg) << "TimeMaintain onSaveBtnClicked 0000";
  // A day the device reported outside the list is not sent back as -1.
  if (m_cbxDay->currentIndex() < 0) {
    QMessageBox::information(this, tr("Error"), tr("Please select the maintenance date"), QMessageBox::Ok);
    return;
  }
  const QString crlf = QStringLiteral("\r\n");
  // Day and Time are written even while maintenance is disabled, taken from the greyed-out fields.
  const QString text = QStringLiteral("<MaintainConfig") + crlf + "Enable=\"" +
                       QString::number(m_cbxEnable->currentIndex()) + "\"" + crlf + "Day=\"" +
                       QString::number(m_cbxDay->currentIndex()) + "\"" + crlf + "Time=\"" +
                       os::timeText(m_timeEdit->time(), "hh:mm:ss") + "\"" + crlf + "/>";
  // The device's answer to the SET decides what is reported.
  m_io.saveSet(m_device, 228, m_channel, text.toUtf8(), {tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")});
}

void SY_TimeMaintain_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnSave);
}
