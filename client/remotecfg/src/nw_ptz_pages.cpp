/*
 * Builds two PTZ pages that show one PtzConfig record: the serial port settings as a form, and the
 * advanced functions as a table. In both, setDevice passes the device to the base class and asks
 * for settings 201, and onRefreshUI, given the record, fills the controls. The form keeps its
 * controls and only changes what they show, while the table is torn down and built again on each
 * refresh.
 */
#include "nw_ptz_pages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "widgets/push_button.h"

using namespace nwpage;

namespace {

// The group box, then the Default and Save buttons centred below it, kept to
// the page's top left corner.
void placeGroup(QWidget* page, QGroupBox* group, PushButton* def, PushButton* save) {
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(def);
  buttons->addWidget(save);
  buttons->addStretch();
  auto* column = new QVBoxLayout();
  column->addWidget(group);
  column->addLayout(buttons);
  auto* outer = new QVBoxLayout();
  outer->addLayout(column);
  // This stretch and the one in pageLayout take up the spare room, so the group keeps its size
  // when the page grows.
  outer->addStretch(1);
  auto* pageLayout = new QHBoxLayout(page);
  pageLayout->addLayout(outer);
  pageLayout->addStretch(1);
}

// A value that the list lacks, in spelling or in case, leaves the current choice alone.
void selectText(QComboBox* c, const std::string& value) {
  const int i = c->findText(QString::fromStdString(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) c->setCurrentIndex(i);
}

// For lists whose item texts differ from the device's values. The codes must stand in the same
// order as the items, since the position found becomes the index: "ODD" is second among the Verify
// codes, so index 1, the item "Odd", is chosen. An unknown value changes nothing.
void selectCode(QComboBox* c, const std::string& value, std::initializer_list<const char*> codes) {
  int i = 0;
  for (const char* code : codes) {
    if (value == code) return c->setCurrentIndex(i);
    ++i;
  }
}

// QT_TRANSLATE_NOOP only marks the labels for translation; functionLabel translates them at each
// call. Both must therefore name the same context, PTZ_ADV_Widget. Names are compared with exact
// case.
const struct {
  const char* name;
  const char* label;
} kFunctions[] = {
    {"ScanBegin", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Scan Begin")},
    {"ScanEnd", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Scan End")},
    {"ScanOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Scan On")},
    {"ScanOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Scan Off")},
    {"Orbit", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Orbit")},
    {"BLCOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Black/White")},
    {"BLCOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Color")},
    {"BLCAuto", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "B/W color auto")},
    {"MirrorOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Mirror Off")},
    {"MirrorOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Mirror On")},
    {"FreezeOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Freeze Off")},
    {"FreezeOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Freeze On")},
    {"StepsZOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Steps Off")},
    {"StepsZOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Steps On")},
    {"ScreenOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Screen Off")},
    {"ScreenOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Screen On")},
    {"MinSenOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Lumen Off")},
    {"MinSenOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Lumen On")},
    {"ILLOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Illumination Off")},
    {"ILLOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Illumination On")},
    {"AWBOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "White Balance Manual")},
    {"AWBOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "White Balance Auto")},
    {"CamReset", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Camer Reset")},
    {"FocusAutoOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Auto Focus Auto")},
    {"FocusAutoOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Auto Focus Manual")},
    {"IrisAutoOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Iris Auto")},
    {"IrisAutoOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Iris Manual")},
    {"Menu", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Menu")},
    {"TrackOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Track On")},
    {"TrackOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Track Off")},
    {"PathOn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Path On")},
    {"PathOff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "Path Off")},
    {"WDROff", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "WDR off")},
    {"WDROn", QT_TRANSLATE_NOOP("PTZ_ADV_Widget", "WDR on")},
};

}  // namespace

// ---------------------------------------------------------------------------
// PTZ serial port

PTZ_CFG_Widget::PTZ_CFG_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  auto* group = new QGroupBox(tr("PTZ Basic"), this);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto* form = new QFormLayout();
  // One entry for each Row value, in the enum's order, like the labels below. The Address entry is
  // empty because that row gets a line edit.
  const std::initializer_list<const char*> items[RowCount] = {
      {"PELCO_P", "PELCO_D", "MOLYN_P", "SANTA_P"}, {},          {"2400", "4800", "9600", "19200"},
      {"5", "6", "7", "8"},                         {"1", "1.5", "2"}, {"NONE", "Odd", "Even"},
      {"NONE", "Hardware Control", "Software Control"}, {"No Action", "Call Preset 1"}};
  const QString labels[RowCount] = {tr("PTZ Protocol"), tr("Address Port(1-255)"), tr("Baudrate"), tr("Databits"),
                                    tr("Stopbits"),     tr("Verify"),              tr("Data Control"), tr("Boot action")};
  for (int r = 0; r < RowCount; ++r) {
    if (r == Address) {
      m_lineEditAddress = new QLineEdit(this);
      form->addRow(labels[r], m_lineEditAddress);
      continue;
    }
    m_combos[r] = new QComboBox(this);
    for (const char* t : items[r]) m_combos[r]->addItem(QString::fromLatin1(t));
    form->addRow(labels[r], m_combos[r]);
  }
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addLayout(form);
  m_btnDefault = makeButton(this, tr("Default"));
  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnDefault, &QPushButton::clicked, this, &PTZ_CFG_Widget::onBtnDefaultClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &PTZ_CFG_Widget::onSaveBtnClicked);
  placeGroup(this, group, m_btnDefault, m_btnSave);
}

PTZ_CFG_Widget::~PTZ_CFG_Widget() = default;

// Null for a row out of range, and also for Address, whose slot in m_combos is never filled.
QComboBox* PTZ_CFG_Widget::combo(int row) const { return row >= 0 && row < RowCount ? m_combos[row] : nullptr; }

void PTZ_CFG_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(201);
}

// The first four rows are matched by the text they show, the last three by code. ComPort is the
// field behind the Address row.
void PTZ_CFG_Widget::onRefreshUI(const PtzConfig& c) {
  selectText(m_combos[Protocol], c.Protocol);
  selectText(m_combos[BaudRate], c.BaudRate);
  selectText(m_combos[DataBits], c.DataBits);
  selectText(m_combos[StopBits], c.StopBits);
  m_lineEditAddress->setText(QString::fromStdString(c.ComPort));
  selectCode(m_combos[Verify], c.Verify, {"NONE", "ODD", "EVEN"});
  selectCode(m_combos[FlowControl], c.FlowControl, {"NONE", "HARDWARE", "SOFTWARE"});
  selectCode(m_combos[BootAction], c.BootAction, {"0", "1"});
}

// ---------------------------------------------------------------------------
// PTZ advanced

PTZ_ADV_Widget::PTZ_ADV_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  m_group = new QGroupBox(tr("PTZ Advanced"), this);
  m_group->setStyleSheet("QGroupBox::title{color:green;}");
  // Being constructed on the group makes the grid its layout. It stays empty until the first
  // onRefreshUI.
  m_grid = new QGridLayout(m_group);
  m_btnDefault = makeButton(this, tr("Default"));
  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnDefault, &QPushButton::clicked, this, &PTZ_ADV_Widget::onBtnDefaultClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &PTZ_ADV_Widget::onSaveBtnClicked);
  placeGroup(this, m_group, m_btnDefault, m_btnSave);
}

PTZ_ADV_Widget::~PTZ_ADV_Widget() = default;

QString PTZ_ADV_Widget::functionLabel(const std::string& name) {
  for (const auto& f : kFunctions)
    if (name == f.name) return QCoreApplication::translate("PTZ_ADV_Widget", f.label);
  return QString();
}

void PTZ_ADV_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readSettings(201);
}

void PTZ_ADV_Widget::onRefreshUI(const PtzConfig& c) {
  // On the first call the constructor's grid is still empty and is used as it is.
  if (m_grid->count() > 0) {
    // The old table goes whole: its controls and its grid.
    while (QLayoutItem* it = m_grid->takeAt(0)) {
      // takeAt hands over the layout item only; the widget still belongs to m_group, so each has
      // to be deleted.
      delete it->widget();
      delete it;
    }
    // A widget holds one layout at a time, so the old grid must go before a new one can be set on
    // m_group. A new grid also starts without the rows and columns that an emptied one would still
    // count.
    delete m_grid;
    m_grid = new QGridLayout(m_group);
  }
  const int n = c.functions.size();
  // Rounds up to whole groups of 15: 16 functions give 30 / 15 = 2 groups, 15 give 29 / 15 = 1,
  // and an empty list gives 0, so not even headings are made.
  const int groups = (n + 14) / 15;
  for (int g = 0; g < groups; ++g) {
    // A group takes four grid columns: name, preset number, action and a blank label that keeps it
    // apart from the next group. Row 0 holds the headings.
    m_grid->addWidget(new QLabel(tr("Command"), m_group), 0, 4 * g);
    m_grid->addWidget(new QLabel(tr("Preset Number(1-255)"), m_group), 0, 4 * g + 1);
    m_grid->addWidget(new QLabel(tr("Set/Call Preset"), m_group), 0, 4 * g + 2);
    m_grid->addWidget(new QLabel(QStringLiteral("  "), m_group), 0, 4 * g + 3);
  }
  for (int i = 0; i < n; ++i) {
    const PtzFunctionConfig& f = c.functions[i];
    // Entry 17 falls in group 17 / 15 = 1 and row 1 + 2 = 3, so its name stands in column 4. The
    // added 1 skips the heading row.
    const int g = i / 15, row = 1 + i % 15;
    m_grid->addWidget(new QLabel(functionLabel(f.FunctionName), m_group), row, 4 * g);
    m_grid->addWidget(new QLineEdit(QString::fromStdString(f.PresetNumber), m_group), row, 4 * g + 1);
    auto* action = new QComboBox(m_group);
    action->addItems({tr("Set Preset"), tr("Call Preset")});
    m_grid->addWidget(action, row, 4 * g + 2);
    m_grid->addWidget(new QLabel(QStringLiteral("  "), m_group), row, 4 * g + 3);
  }
}
