#include "hw_audio_board_input_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/dev_info.h"
#include "core/text_number.h"
#include "device/remote_cfg_request.h"
#include "nw_common.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "widgets/push_button.h"

using namespace nwpage;

namespace {
const char* const kIotTypes[5] = {
    QT_TRANSLATE_NOOP("HW_Audio_Board_Input_Widget", "Normal infraredlight and pwm whitelight"),
    QT_TRANSLATE_NOOP("HW_Audio_Board_Input_Widget", "Normal infraredlight"),
    QT_TRANSLATE_NOOP("HW_Audio_Board_Input_Widget", "PWM white light board"),
    QT_TRANSLATE_NOOP("HW_Audio_Board_Input_Widget", "PWM Infrared Light Board"),
    QT_TRANSLATE_NOOP("HW_Audio_Board_Input_Widget", "PWM infrared and white light board")};
}  // namespace

HW_Audio_Board_Input_Widget::HW_Audio_Board_Input_Widget(ORV_DEV_INFO* dev, QWidget* parent)
    : RemoteCfg_Widget(dev, parent) {}

HW_Audio_Board_Input_Widget::~HW_Audio_Board_Input_Widget() = default;

void HW_Audio_Board_Input_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readByHardware(1201);
}

int HW_Audio_Board_Input_Widget::setDeviceInfo(DeviceCapability* cap) {
  return keepCapability(m_capability, cap, true);
}

void HW_Audio_Board_Input_Widget::initUI() {
  if (!m_capability || m_built) return;
  m_built = true;
  m_lblAudio = new QLabel(tr("Audio input type"), this);
  m_cbxAudio = new QComboBox(this);
  m_lblSwitch = new QLabel(tr("Light board opening control"), this);
  m_cbxSwitch = new QComboBox(this);
  m_lblType = new QLabel(tr("Light board type"), this);
  m_cbxType = new QComboBox(this);
  m_lblBrightness = new QLabel(tr("Light board brightness"), this);
  m_lineEditBrightness = new QLineEdit(this);
  for (QWidget* w : std::initializer_list<QWidget*>{m_lblAudio, m_cbxAudio, m_lblSwitch, m_cbxSwitch, m_lblType,
                                                     m_cbxType, m_lblBrightness, m_lineEditBrightness})
    w->hide();
  for (QComboBox* c : {m_cbxAudio, m_cbxSwitch, m_cbxType}) {
    c->setMinimumWidth(200);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the longest board name shows whole
  }
  m_lineEditBrightness->setFixedWidth(200);
  const bool camera = m_boardKind == 1;
  m_lblType->show();
  m_cbxType->show();
  m_cbxType->clear();
  if (camera) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_lblAudio, m_cbxAudio, m_lblSwitch, m_cbxSwitch,
                                                       m_lblBrightness, m_lineEditBrightness})
      w->show();
    m_cbxAudio->addItems({tr("Mic"), tr("Line-In"), tr("Dual Mic")});
    m_cbxSwitch->addItems({tr("Low level"), tr("High level")});
    m_cbxType->addItems({tr("Passive infrared light board"), tr("BMW Warm Light Board"), tr("BMW white light board"),
                         tr("BMW Infrared Light Board"), tr("BMW infrared warm light board"),
                         tr("BMW infrared white light board"), tr("No light board")});
    m_lineEditBrightness->setValidator(new QIntValidator(0, 100, m_lineEditBrightness));
  } else {
    const QString list = QString::fromStdString(RemoteCfgData::getInstance()->hardwareConfig.SupportLightMode);
    for (const QString& part : list.split(',')) {
      const int code = part.toInt();  // empty or not a number: 0
      if (code < 0 || code > 4) continue;
      m_cbxType->addItem(tr(kIotTypes[code]), code);
    }
  }

  auto* spacer = new QLabel(QString(), this);
  auto* grid = new QGridLayout();
  grid->setContentsMargins(20, 0, 100, 0);
  grid->addWidget(m_lblType, 1, 0);
  grid->addWidget(m_cbxType, 1, 1);
  grid->addWidget(spacer, 1, 2, 1, 3);
  if (camera) {
    grid->addWidget(m_lblAudio, 2, 0);
    grid->addWidget(m_cbxAudio, 2, 1);
    grid->addWidget(spacer, 2, 2);
    grid->addWidget(m_lblSwitch, 3, 0);
    grid->addWidget(m_cbxSwitch, 3, 1);
    grid->addWidget(spacer, 3, 2);
    grid->addWidget(m_lblBrightness, 4, 0);
    grid->addWidget(m_lineEditBrightness, 4, 1);
    grid->addWidget(spacer, 4, 2, 1, 2);
  }
  grid->setColumnStretch(2, 1);

  m_btnSave = makeButton(this, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &HW_Audio_Board_Input_Widget::onSaveBtnClicked);
  auto* group = new QGroupBox(tr("Audio Board Input"), this);
  // At least 550 x 260, wider where the texts need it (a fixed box cut the
  // captions and the board names).
  group->setMinimumSize(550, 260);
  group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  group->setStyleSheet("QGroupBox::title{color:green;}");
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addLayout(grid);
  groupLayout->addLayout(new QGridLayout());
  groupLayout->addStretch(1);
  auto* verticalLayout = new QVBoxLayout(this);
  verticalLayout->setContentsMargins(5, 5, 5, 5);
  verticalLayout->addWidget(group, 0, Qt::AlignLeft);
  verticalLayout->addWidget(m_btnSave);
  verticalLayout->addWidget(new QWidget(this));
  verticalLayout->addSpacing(20);
}

void HW_Audio_Board_Input_Widget::onRefreshUI() {
  if (!m_capability) return;
  m_boardKind = m_capability->HWCFG_INFO_IOT ? 0 : 1;
  initUI();
  const RcHardwareConfig& hw = RemoteCfgData::getInstance()->hardwareConfig;
  auto number = [](const std::string& s) { return QString::fromStdString(s).toInt(); };
  // A value the device sent that is no number is not 0: its box shows no
  // entry and, like a value the device did not send, is left out of a save.
  auto unread = [](const std::string& s) { return !textnum::readDecimal(QString::fromStdString(s)); };
  if (m_boardKind == 0) {
    m_cbxType->setCurrentIndex(m_cbxType->findData(number(hw.LightMode)));
  } else {
    m_cbxAudio->setCurrentIndex(number(hw.AudioInputType));
    m_cbxSwitch->setCurrentIndex(number(hw.LightSwitch));
    const int mode = number(hw.LightMode);
    m_cbxType->setCurrentIndex(mode == 255 ? m_cbxType->count() - 1 : mode);
    m_lineEditBrightness->setText(QString::fromStdString(hw.LightVal));
  }
  // A box outside its items shows none (QComboBox keeps its old index).
  auto clampIndex = [](QComboBox* c, int wanted) {
    if (wanted < 0 || wanted >= c->count()) c->setCurrentIndex(-1);
  };
  if (m_boardKind == 1) {
    clampIndex(m_cbxAudio, number(hw.AudioInputType));
    clampIndex(m_cbxSwitch, number(hw.LightSwitch));
    const int mode = number(hw.LightMode);
    if (mode != 255) clampIndex(m_cbxType, mode);
  }
  for (const auto& box : {std::make_pair(m_cbxAudio, &hw.AudioInputType), std::make_pair(m_cbxSwitch, &hw.LightSwitch),
                          std::make_pair(m_cbxType, &hw.LightMode)}) {
    if (!unread(*box.second)) continue;
    if (!box.second->empty()) box.first->setCurrentIndex(-1);
    box.first->setEnabled(false);
  }
  if (hw.LightVal.empty()) m_lineEditBrightness->setEnabled(false);
}

void HW_Audio_Board_Input_Widget::onSaveBtnClicked() {
  if (!m_built) return;
  auto takesPart = [](QWidget* w) { return w->isEnabled() && !w->isHidden(); };
  const bool iot = m_boardKind == 0;
  QString text = iot ? QStringLiteral("<IOT_HardwareConfig") : QStringLiteral("<HardwareConfig");
  const QString crlf = QStringLiteral("\r\n");
  if (takesPart(m_cbxAudio)) text += crlf + attr("AudioInMode", QString::number(m_cbxAudio->currentIndex()));
  if (takesPart(m_cbxSwitch)) text += crlf + attr("LightSwitch", QString::number(m_cbxSwitch->currentIndex()));
  if (takesPart(m_cbxType)) {
    const int mode = iot ? m_cbxType->currentData().toInt() : m_cbxType->currentIndex();
    text += crlf + attr("LightMode", QString::number(mode));
  }
  if (takesPart(m_lineEditBrightness)) text += crlf + attr("LightVal", m_lineEditBrightness->text());
  text += crlf + "/>";
  if (!m_device) return;
  // The device's answer to the hardware command decides what the page
  // reports; only a board the device took changes what it can do.
  const SaveTexts texts{tr("Error"), tr("Configuration failure"), tr("Successe"), tr("Configuration successe")};
  onSaveOutcome = [this](int, bool succeeded) {
    if (succeeded) boardSaved();
  };
  const QByteArray board = text.toUtf8();
  m_io.saveWith(1200, [&](DeviceRequestGroup& g) {
    g.add([&](DeviceRequest::Done done) {
      const int sent = RemoteCfgRequest::getInstance()->sendHardwareCommand(m_device, 1200, 0, board.constData());
      return DeviceRequest::sentBy(m_device, 1200, -1, sent, std::move(done), PageExchange::isAnswerDocument);
    });
  }, texts);
}

void HW_Audio_Board_Input_Widget::boardSaved() {
  if (!m_capability || !m_capability->device) return;
  emit signalRefreshAudioBoard();
  // The board just saved changes what the device reports it can do.
  const int handle = m_capability->device->loginHandle;
  auto& sdk = RemoteCfgRequest::sdk();
  if (sdk.localCommand) {
    sdk.localCommand(handle, 1020, 0, "", -1);
    sdk.localCommand(handle, 1800, 0, "", -1);
  }
}
