/*
 * Shows device facts in three groups of disabled line edits, each filled by its own answer.
 * setDevice sends the requests, and onRefreshUI builds the controls on the first answer and hands
 * the text to the show method for its code. The show methods check the root element's name before
 * changing a control, so an answer that cannot be parsed leaves the fields alone. The hardware and
 * function groups start hidden and appear when their answers allow it. The hardware answer also
 * depends on the capability copy made by setDeviceInfo, which has to be there before that answer
 * arrives.
 */
#include "sy_version_infor_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/dev_info.h"
#include "core/globals.h"
#include "core/login_state.h"
#include "device/remote_cfg_request.h"
#include "remotecfg/device_capability.h"
#include "widgets/push_button.h"

namespace {

const char* const kGroupStyle = "QGroupBox::title{color:green;}";

// The answer's root element (null when the text is not XML).
QDomElement answerRoot(const QString& xml, QDomDocument* doc) {
  // On a parse failure the document is reset, so the returned root is null and its tag name is
  // empty. The callers compare that name with a fixed one, which makes this their error check too.
  if (!doc->setContent(xml)) *doc = QDomDocument();
  return doc->documentElement();
}

}  // namespace

// Fills the name tables that the show methods index with numbers from the device, so the position
// of each entry is its code. The empty strings in m_funcNames hold places 22 and 23; without them
// CRUISE would move from 24 to 22 and the later names would shift with it.
SY_VersionInfor_Widget::SY_VersionInfor_Widget(ORV_DEV_INFO* dev, QWidget* parent) : RemoteCfg_Widget(dev, parent) {
  m_audioNames << tr("Mic") << tr("Line-In");
  m_lightNamesIot << tr("Normal infraredlight and pwm whitelight") << tr("Normal infraredlight")
                  << tr("PWM white light board") << tr("PWM Infrared Light Board")
                  << tr("PWM infrared and white light board") << tr("No light board");
  m_lightNamesPlain << tr("Passive infrared light board") << tr("PWM Warm Light Board") << tr("PWM white light board")
                    << tr("PWM Infrared Light Board") << tr("PWM infrared warm light board")
                    << tr("PWM infrared white light board") << tr("No light board");
  // Indexed by the function code; the edition codes (14, 18, 20, 21) are the
  // names of this client's device editions, 22 and 23 have none.
  m_funcNames << tr("NULL") << tr("PTZ") << tr("PUSH") << tr("HUMANFORM") << tr("HUMANFACE") << tr("LICENSEPLATE")
              << tr("VEHICLETYPE") << tr("VIDEOSUMMAEY") << tr("CLOUDVIDEOVIP") << tr("AIPTZ") << tr("WARMLIGHT")
              << tr("INFRAREDTINYPTZ") << tr("FLICKERTINYPTZ") << tr("400MP") << tr("KALMORAEDITION")
              << tr("DOUBLELIGHT") << tr("HUMANVEHICLE") << tr("AITINYPTZ") << tr("KALMORAPRO") << tr("BIGPTZ")
              << tr("KALMORALITE") << tr("KALMORAPLUS") << QString() << QString() << tr("CRUISE") << tr("BIGSPK")
              << tr("garden light code") << tr("model change code") << tr("6MP model change code");
}

SY_VersionInfor_Widget::~SY_VersionInfor_Widget() = default;

// The codes requested here are the ones onRefreshUI switches on; a new request needs a case there
// as well.
void SY_VersionInfor_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readByCommand(1012);
  readByCommand(1019);
  if (!isCloudDevice(dev)) readByHardware(1201);
  readByCommand(1700);
}

// Keeps a copy of the capabilities for showHardware. A null argument returns -1 and leaves an
// earlier copy in place; success returns 0.
int SY_VersionInfor_Widget::setDeviceInfo(DeviceCapability* cap) {
  if (!cap) return -1;
  if (!m_capability) m_capability = std::make_unique<DeviceCapability>();
  *m_capability = *cap;
  // Cleared after the assignment, which would otherwise overwrite the zeros with the caller's
  // values.
  m_capability->entries[0].value = 0;
  m_capability->entries[1].value = 0;
  return 0;
}

// Adds one label and read-only field to the grid. The field goes back through the pointer and the
// label as the result, because the show methods hide or show the two together.
QLabel* SY_VersionInfor_Widget::addRow(QGridLayout* grid, int row, const QString& text, QLineEdit** field) {
  auto* label = new QLabel(text, this);
  label->setMinimumSize(80, 20);
  *field = new QLineEdit(this);
  (*field)->setMinimumSize(400, 20);
  (*field)->setEnabled(false);
  grid->addWidget(label, row, 0);
  grid->addWidget(*field, row, 1);
  return label;
}

void SY_VersionInfor_Widget::initUI() {
  // onRefreshUI calls this for every answer, so the flag keeps a second answer from building a
  // second set of controls.
  if (m_built) return;
  m_built = true;
  verticalLayout = new QVBoxLayout(this);

  m_grpSystem = new QGroupBox(tr("System Info"), this);
  m_grpSystem->setStyleSheet(kGroupStyle);
  auto* gridLayout = new QGridLayout(m_grpSystem);
  gridLayout->setContentsMargins(20, 20, 20, 20);
  gridLayout->setAlignment(Qt::AlignTop);
  // The fields are disabled rather than read-only, so their text cannot be selected with the
  // mouse; the copy buttons cover the version and serial fields.
  auto makeField = [this]() {
    auto* e = new QLineEdit(this);
    e->setEchoMode(QLineEdit::Normal);
    e->setEnabled(false);
    e->setFixedWidth(200);
    return e;
  };
  auto makeCopy = [this]() {
    auto* b = new PushButton(this);
    b->setText(tr("Copy"));
    b->setImageName(g_appDirPath + "/Skin/Default/MainWinodw/mw_button");
    fitButtonSize(b, 75, 23);
    return b;
  };
  m_lblKernel = new QLabel(tr("Kernel Version"), this);
  m_lineEditKernel = makeField();
  m_lblFileSystem = new QLabel(tr("File System Version"), this);
  m_lineEditFileSystem = makeField();
  m_btnFileCopy = makeCopy();
  m_lblSerial = new QLabel(tr("Serial Number"), this);
  m_lineEditSerial = makeField();
  m_btnSeqCopy = makeCopy();
  gridLayout->addWidget(m_lblKernel, 0, 0);
  gridLayout->addWidget(m_lineEditKernel, 0, 2);
  gridLayout->addWidget(m_lblFileSystem, 1, 0);
  gridLayout->addWidget(m_lineEditFileSystem, 1, 2);
  gridLayout->addWidget(m_btnFileCopy, 1, 4);
  gridLayout->addWidget(m_lblSerial, 2, 0);
  gridLayout->addWidget(m_lineEditSerial, 2, 2);
  gridLayout->addWidget(m_btnSeqCopy, 2, 4);
  // The spacer columns between label, field and button, and after the button.
  for (int column : {1, 3}) gridLayout->setColumnMinimumWidth(column, 10);
  gridLayout->setColumnStretch(5, 1);
  connect(m_btnFileCopy, &QPushButton::clicked, this, &SY_VersionInfor_Widget::onFileInfoCopyBtnClicked);
  connect(m_btnSeqCopy, &QPushButton::clicked, this, &SY_VersionInfor_Widget::onSEQInfoCopyBtnClicked);

  m_grpHardware = new QGroupBox(tr("Hardware Info"), this);
  m_grpHardware->setStyleSheet(kGroupStyle);
  auto* gridLayout_2 = new QGridLayout(m_grpHardware);
  gridLayout_2->setContentsMargins(20, 20, 20, 20);
  gridLayout_2->setSpacing(10);
  m_lblAudio = addRow(gridLayout_2, 0, tr("Audio configuration"), &m_lineEditAudio);
  m_lblLightType = addRow(gridLayout_2, 1, tr("Light board type"), &m_lineEditLightType);
  m_lblBrightness = addRow(gridLayout_2, 2, tr("Light board brightness"), &m_lineEditBrightness);
  m_lblHwVersion = addRow(gridLayout_2, 3, tr("Version Information"), &m_lineEditHwVersion);
  gridLayout_2->setColumnStretch(2, 1);
  // Stays hidden until showHardware accepts an answer, so a device that is not asked for 1201
  // shows no empty group.
  m_grpHardware->hide();

  m_grpFunction = new QGroupBox(tr("Function code Info"), this);
  m_grpFunction->setStyleSheet(kGroupStyle);
  auto* gridLayout_3 = new QGridLayout(m_grpFunction);
  gridLayout_3->setContentsMargins(20, 20, 20, 20);
  gridLayout_3->setSpacing(10);
  m_lblAuthorised = addRow(gridLayout_3, 0, tr("Authorized Function code"), &m_lineEditAuthorised);
  m_lblSupported = addRow(gridLayout_3, 1, tr("Support Function Code"), &m_lineEditSupported);
  gridLayout_3->setColumnStretch(2, 1);
  m_grpFunction->hide();

  m_filler = new QWidget(this);
  verticalLayout->addWidget(m_grpSystem);
  verticalLayout->addWidget(m_grpHardware);
  verticalLayout->addWidget(m_grpFunction);
  verticalLayout->addWidget(m_filler);
  verticalLayout->addStretch();
  setButtonFixedSize(m_btnFileCopy);
  setButtonFixedSize(m_btnSeqCopy);
}

// Answers may come in any order, as each case touches only its own fields. An unknown code still
// builds the page but changes nothing else.
void SY_VersionInfor_Widget::onRefreshUI(const QString& xml, int code) {
  initUI();
  switch (code) {
    case 1012: showVersions(xml); break;
    case 1019: showSerial(xml); break;
    case 1201: showHardware(xml); break;
    case 1700: showFunctionCodes(xml); break;
    default: break;
  }
}

void SY_VersionInfor_Widget::showVersions(const QString& xml) {
  QDomDocument doc;
  const QDomElement root = answerRoot(xml, &doc);
  if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return;
  // Both attributes have to be present, though they may be empty; with one missing, neither field
  // is updated.
  if (!root.hasAttribute("KernelVersion") || !root.hasAttribute("FileSystemVersion")) return;
  m_lineEditKernel->setText(root.attribute("KernelVersion"));
  const QString fs = root.attribute("FileSystemVersion");
  m_lineEditFileSystem->setText(fs);
  // An empty version hides the button, since copyToClipboard would do nothing with it; a later
  // answer with text brings it back.
  m_btnFileCopy->setVisible(!fs.isEmpty());
}

void SY_VersionInfor_Widget::showSerial(const QString& xml) {
  QDomDocument doc;
  const QDomElement root = answerRoot(xml, &doc);
  if (root.tagName() != QLatin1String("RESPONSE_PARAM") || !root.hasAttribute("SerialNumber")) return;
  const QString serial = root.attribute("SerialNumber");
  m_lineEditSerial->setText(serial);
  m_btnSeqCopy->setVisible(!serial.isEmpty());
}

void SY_VersionInfor_Widget::showHardware(const QString& xml) {
  // The light board names depend on the capability copy, so without one the whole answer is
  // dropped and the group stays hidden.
  if (!m_capability) return;  // before the first setDeviceInfo
  QDomDocument doc;
  const QDomElement root = answerRoot(xml, &doc);
  if (root.tagName() != QLatin1String("HardwareConfig")) return;
  m_grpHardware->show();
  // Rows whose attribute is empty or absent are hidden, and stay hidden.
  auto hideRow = [](QLabel* l, QLineEdit* f) {
    l->hide();
    f->hide();
  };
  const QString audio = root.attribute("AudioInputType");
  if (audio.isEmpty()) {
    hideRow(m_lblAudio, m_lineEditAudio);
  } else {
    const int v = audio.toInt(nullptr, 10);
    // With two names, 0 gives "Mic" and 1 gives "Line-In". Another number leaves the field's text
    // unchanged, and text that is not a number converts to 0.
    if (v >= 0 && v < m_audioNames.size()) m_lineEditAudio->setText(m_audioNames.at(v));
  }
  const QString light = root.attribute("LightMode");
  if (light.isEmpty()) {
    hideRow(m_lblLightType, m_lineEditLightType);
  } else {
    // The two lists differ in order and length, so the same LightMode can mean different boards: 0
    // is "Passive infrared light board" in the plain list and "Normal infraredlight and pwm
    // whitelight" in the other. The bound of size - 2 follows the list: six names accept 0 to 4,
    // seven accept 0 to 5.
    const QStringList& names = m_capability->HWCFG_INFO_IOT ? m_lightNamesIot : m_lightNamesPlain;
    const int v = light.toInt(nullptr, 10);
    // "No light board", the last entry, is reached through 255 only.
    if (v == 255)
      m_lineEditLightType->setText(names.last());
    else if (v >= 0 && v <= names.size() - 2)
      m_lineEditLightType->setText(names.at(v));
  }
  // Shown as the device sent it, with no conversion or range check.
  const QString brightness = root.attribute("LightVal");
  if (brightness.isEmpty())
    hideRow(m_lblBrightness, m_lineEditBrightness);
  else
    m_lineEditBrightness->setText(brightness);
  const QString hw = root.attribute("HWVersion");
  if (hw.isEmpty())
    hideRow(m_lblHwVersion, m_lineEditHwVersion);
  else
    m_lineEditHwVersion->setText(hw);
}

// Turns a comma-separated code list into names, keeping order and duplicates. A code outside the
// table or with an empty name appears as its number in brackets, so "24,22" gives "CRUISE,(22)".
// An empty part converts to 0 and therefore shows as "NULL".
QString SY_VersionInfor_Widget::functionCodeNames(const QString& codes) const {
  QStringList names;
  for (const QString& part : codes.split(QLatin1Char(','))) {  // empty parts kept
    const int code = part.toInt(nullptr, 10);
    if (code >= 0 && code < m_funcNames.size() && !m_funcNames.at(code).isEmpty())
      names << m_funcNames.at(code);
    else
      names << QStringLiteral("(%1)").arg(code);
  }
  return names.join(QLatin1Char(','));
}

void SY_VersionInfor_Widget::showFunctionCodes(const QString& xml) {
  QDomDocument doc;
  const QDomElement root = answerRoot(xml, &doc);
  if (root.tagName() != QLatin1String("RESPONSE_PARAM")) return;
  const bool hasFunc = root.hasAttribute("FuncCode");
  const bool hasSupport = root.hasAttribute("SupportFuncCode");
  // Both fields are filled whatever the run mode; the branches below decide only what is visible.
  if (hasFunc) m_lineEditAuthorised->setText(functionCodeNames(root.attribute("FuncCode")));
  if (hasSupport) m_lineEditSupported->setText(functionCodeNames(root.attribute("SupportFuncCode")));
  if (g_runMode != 0) {
    // Repair mode shows both lists, the supported one when it was sent.
    m_grpFunction->show();
    m_lblAuthorised->show();
    m_lineEditAuthorised->show();
    m_lblSupported->setVisible(hasSupport);
    m_lineEditSupported->setVisible(hasSupport);
  } else {
    m_lblSupported->hide();
    m_lineEditSupported->hide();
    // With the supported list hidden there is a single row, so its label gets the general wording.
    // The group itself disappears when the answer has no FuncCode.
    m_lblAuthorised->setText(tr("function code"));
    m_grpFunction->setVisible(hasFunc);
    m_lblAuthorised->setVisible(hasFunc);
    m_lineEditAuthorised->setVisible(hasFunc);
  }
}

void SY_VersionInfor_Widget::copyToClipboard(const QString& text, const QString& message) {
  // Returning here keeps the previous clipboard content and avoids a message about a copy that did
  // not happen.
  if (text.isEmpty()) return;
  QApplication::clipboard()->setText(text, QClipboard::Clipboard);
  QMessageBox::information(this, QString(), message, QMessageBox::Ok);
}

void SY_VersionInfor_Widget::onFileInfoCopyBtnClicked() {
  // The slot is public and the field is null until initUI has run, so a call before the first
  // answer has to end here.
  if (!m_lineEditFileSystem) return;
  copyToClipboard(m_lineEditFileSystem->text(), tr("File system version has been copied to clipboard."));
}

void SY_VersionInfor_Widget::onSEQInfoCopyBtnClicked() {
  if (!m_lineEditSerial) return;
  copyToClipboard(m_lineEditSerial->text(), tr("Serial number has been copied to clipboard."));
}

void SY_VersionInfor_Widget::resizeEvent(QResizeEvent* e) {
  RemoteCfg_Widget::resizeEvent(e);
  setButtonFixedSize(m_btnFileCopy);
  setButtonFixedSize(m_btnSeqCopy);
}
