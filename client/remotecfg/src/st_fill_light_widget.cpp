#include "st_fill_light_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/dev_info.h"
#include "device/remote_cfg_request.h"
#include "os/time_text.h"
#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_data.h"
#include "st_support.h"
#include "widgets/push_button.h"

namespace {
const char* const kLightTypes[] = {QT_TRANSLATE_NOOP("MD_FillLight_Widget", "Intelligent dougle light"),
                                   QT_TRANSLATE_NOOP("MD_FillLight_Widget", "infrared mode"),
                                   QT_TRANSLATE_NOOP("MD_FillLight_Widget", "White light mode")};

QLineEdit* valueBox(QWidget* parent, const QString& text) {
  auto* e = new QLineEdit(text, parent);
  e->setReadOnly(true);
  e->setMaximumWidth(60);
  return e;
}
}  // namespace

MD_FillLight_Widget::MD_FillLight_Widget(ORV_DEV_INFO* dev, QWidget* parent) : MD_MediaPage(dev, parent) {}

MD_FillLight_Widget::~MD_FillLight_Widget() = default;

int MD_FillLight_Widget::setDeviceInfo(DeviceCapability* cap) { return keepCapability(cap); }

bool MD_FillLight_Widget::has(bool DeviceCapability::*flag) const {
  return capabilityCopy() && capabilityCopy()->*flag;
}

void MD_FillLight_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  sendGet(1300);
  if (has(&DeviceCapability::iot_light_control)) readByIot(1520);
}

void MD_FillLight_Widget::initUI() {
  if (!beginBuild()) return;
  auto* page = new QVBoxLayout(this);
  page->setSpacing(10);

  // The light board.
  m_grpLight = makeGroup(tr("FillLight Set"));
  auto* grid = new QGridLayout(m_grpLight);
  grid->setContentsMargins(10, 0, 0, 0);
  grid->setSpacing(10);
  m_lblLightType = new QLabel(tr("LightType"), this);
  m_cbxLightType = new QComboBox(this);
  const QString range = QString::fromStdString(RemoteCfgData::getInstance()->lightConfig.LightModeRange);
  if (range.isEmpty()) {
    for (int v = 0; v < 3; ++v) m_cbxLightType->addItem(tr(kLightTypes[v]), v);
  } else {
    for (const QString& part : range.split(',')) {
      const int v = st::leadingInt(part);
      if (v >= 0 && v <= 2) m_cbxLightType->addItem(tr(kLightTypes[v]), v);
    }
  }
  if (m_cbxLightType->count() > 0) m_cbxLightType->setCurrentIndex(0);
  m_lblLightCtrl = new QLabel(tr("LightControl"), this);
  m_cbxLightCtrl = new QComboBox(this);
  m_cbxLightCtrl->addItem(tr("Automatic"));
  m_cbxLightCtrl->addItem(tr("Manual"));
  m_lblBrightness = new QLabel(tr("LightBrightness"), this);
  m_rowBrightness = new QWidget(this);
  auto* row = new QHBoxLayout(m_rowBrightness);
  row->setContentsMargins(0, 0, 0, 0);
  m_sliderBrightness = new QSlider(Qt::Horizontal, m_rowBrightness);
  m_sliderBrightness->setRange(0, 100);
  m_sliderBrightness->setValue(50);
  m_editBrightness = valueBox(m_rowBrightness, QStringLiteral("50"));
  row->addWidget(m_sliderBrightness, 8);
  row->addWidget(m_editBrightness, 1);
  connect(m_sliderBrightness, &QSlider::valueChanged, this, &MD_FillLight_Widget::onSetLightBrightnessValue);

  const bool doublePwm = has(&DeviceCapability::LightBoard_DoublePWM_IPC);
  const bool singlePwm = has(&DeviceCapability::LightBoard_SinglePWM_IPC);
  const bool ctrl = has(&DeviceCapability::LightBoard_LightCtrl_IPC);
  bool showType = false, showCtrl = false, showBrightness = false;
  if (doublePwm) {
    showType = true;
    showCtrl = ctrl;
    showBrightness = true;
  } else if (singlePwm) {
    showCtrl = ctrl;
    showBrightness = ctrl;
  } else {
    showCtrl = ctrl;
  }
  int r = 0;
  auto place = [&](QLabel* label, QWidget* control, bool shown) {
    label->setVisible(shown);
    control->setVisible(shown);
    if (!shown) return;
    grid->addWidget(label, r, 0);
    grid->addWidget(control, r, 1);
    ++r;
  };
  place(m_lblLightType, m_cbxLightType, showType);
  place(m_lblLightCtrl, m_cbxLightCtrl, showCtrl);
  place(m_lblBrightness, m_rowBrightness, showBrightness);
  if (has(&DeviceCapability::NoSupportlightLuxAdj)) {
    m_lblBrightness->setVisible(false);
    m_rowBrightness->setVisible(false);
  }
  grid->setColumnStretch(1, 1);
  m_grpLight->setVisible(showType || showCtrl || showBrightness);
  page->addWidget(m_grpLight);

  // The IoT light switch.
  if (has(&DeviceCapability::iot_light_control)) {
    m_grpIot = makeGroup(tr("LightSwitch"));
    auto* iot = new QGridLayout(m_grpIot);
    iot->setContentsMargins(10, 0, 0, 0);
    iot->setSpacing(10);
    m_cbxSwitch = new QComboBox(this);
    for (const QString& t : {tr("Auto"), tr("Timing"), tr("Off"), tr("On")}) m_cbxSwitch->addItem(t);
    auto sensitivityRow = [&](const QString& before, const QString& after, QWidget*& rowWidget, QSlider*& slider,
                              QLineEdit*& value) {
      rowWidget = new QWidget(this);
      auto* h = new QHBoxLayout(rowWidget);
      h->setContentsMargins(0, 0, 0, 0);
      slider = new QSlider(Qt::Horizontal, rowWidget);
      slider->setRange(0, 2);
      slider->setPageStep(1);
      slider->setValue(1);
      value = valueBox(rowWidget, QStringLiteral("1"));
      h->addWidget(new QLabel(before, rowWidget), 1);
      h->addWidget(slider, 8);
      h->addWidget(new QLabel(after, rowWidget), 1);
      h->addWidget(value, 1);
    };
    sensitivityRow(tr("Turn on early"), tr("Turn on late"), m_rowOn, m_sliderOn, m_editOn);
    sensitivityRow(tr("Turn off late"), tr("Turn off early"), m_rowOff, m_sliderOff, m_editOff);
    connect(m_sliderOn, &QSlider::valueChanged, this, &MD_FillLight_Widget::onSetLightOnSensitivityValue);
    connect(m_sliderOff, &QSlider::valueChanged, this, &MD_FillLight_Widget::onSetLightOffSensitivityValue);
    m_timeOn = new QTimeEdit(this);
    m_timeOn->setDisplayFormat("HH:mm:ss");
    m_timeOff = new QTimeEdit(this);
    m_timeOff->setDisplayFormat("HH:mm:ss");
    m_lblOn = new QLabel(tr("Light-on sensitivity"), this);
    m_lblOff = new QLabel(tr("Light-off sensitivity"), this);
    m_lblTimeOn = new QLabel(tr("Turn on time"), this);
    m_lblTimeOff = new QLabel(tr("Turn off time"), this);
    iot->addWidget(new QLabel(tr("Light Switch"), this), 0, 0);
    iot->addWidget(m_cbxSwitch, 0, 1);
    iot->addWidget(m_lblOn, 1, 0);
    iot->addWidget(m_rowOn, 1, 1);
    iot->addWidget(m_lblOff, 2, 0);
    iot->addWidget(m_rowOff, 2, 1);
    iot->addWidget(m_lblTimeOn, 3, 0);
    iot->addWidget(m_timeOn, 3, 1);
    iot->addWidget(m_lblTimeOff, 4, 0);
    iot->addWidget(m_timeOff, 4, 1);
    iot->setColumnStretch(1, 1);
    connect(m_cbxSwitch, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MD_FillLight_Widget::onLightSwitchIndexChanged);
    onLightSwitchIndexChanged(0);
    page->addWidget(m_grpIot);
  }

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(10);
  m_btnDefault = makeButton(tr("Default parameter"));
  m_btnSave = makeButton(tr("Save"));
  buttons->addWidget(m_btnDefault);
  buttons->addWidget(m_btnSave);
  buttons->addStretch();
  connect(m_btnDefault, &QPushButton::clicked, this, &MD_FillLight_Widget::onDefaultBtnClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &MD_FillLight_Widget::onSaveBtnClicked);
  page->addLayout(buttons);
  page->addStretch();
  setButtonFixedSize(m_btnDefault);
  st::widenToText(m_btnDefault, tr("Default parameter"));
  setButtonFixedSize(m_btnSave);
  m_grpLight->setMaximumWidth(620);
  if (m_grpIot) m_grpIot->setMaximumWidth(620);
}

bool MD_FillLight_Widget::lightTypeRowShown() const { return m_cbxLightType && !m_cbxLightType->isHidden(); }
bool MD_FillLight_Widget::lightCtrlRowShown() const { return m_cbxLightCtrl && !m_cbxLightCtrl->isHidden(); }
bool MD_FillLight_Widget::brightnessRowShown() const { return m_rowBrightness && !m_rowBrightness->isHidden(); }
bool MD_FillLight_Widget::sensitivityRowsShown() const { return m_rowOn && !m_rowOn->isHidden(); }
bool MD_FillLight_Widget::timeRowsShown() const { return m_timeOn && !m_timeOn->isHidden(); }

void MD_FillLight_Widget::onLightSwitchIndexChanged(int iSelected) {
  if (!m_grpIot) return;
  const bool sensitivity = iSelected == 0, timing = iSelected == 1;
  for (QWidget* w : {static_cast<QWidget*>(m_lblOn), static_cast<QWidget*>(m_rowOn), static_cast<QWidget*>(m_lblOff),
                     static_cast<QWidget*>(m_rowOff)})
    w->setVisible(sensitivity);
  for (QWidget* w : {static_cast<QWidget*>(m_lblTimeOn), static_cast<QWidget*>(m_timeOn),
                     static_cast<QWidget*>(m_lblTimeOff), static_cast<QWidget*>(m_timeOff)})
    w->setVisible(timing);
}

void MD_FillLight_Widget::onSetLightBrightnessValue(int) {
  m_editBrightness->setText(QString::number(m_sliderBrightness->value()));
}
void MD_FillLight_Widget::onSetLightOnSensitivityValue(int iValue) { m_editOn->setText(QString::number(iValue)); }
void MD_FillLight_Widget::onSetLightOffSensitivityValue(int iValue) { m_editOff->setText(QString::number(iValue)); }

void MD_FillLight_Widget::onRefreshUI() {
  initUI();
  const RcLightConfig& l = RemoteCfgData::getInstance()->lightConfig;
  const int type = m_cbxLightType->findData(l.LightMode);
  if (type >= 0) m_cbxLightType->setCurrentIndex(type);
  m_cbxLightCtrl->setCurrentIndex(l.LightCtrl >= 0 && l.LightCtrl < m_cbxLightCtrl->count() ? l.LightCtrl : -1);
  m_sliderBrightness->setValue(l.LightVal);
}

void MD_FillLight_Widget::onRefreshIotUI() {
  initUI();
  if (!m_grpIot) return;
  const RcIotLightConfig& c = RemoteCfgData::getInstance()->iotLightConfig;
  const int mode = c.IotLightMode >= 0 && c.IotLightMode < 4 ? c.IotLightMode : -1;
  m_cbxSwitch->setCurrentIndex(mode);
  onLightSwitchIndexChanged(mode);
  m_sliderOn->setValue(c.IotLightOnSensitivity);
  m_sliderOff->setValue(c.IotLightOffSensitivity);
  const QTime start = os::timeFromText(QString::fromStdString(c.IotTimingStart), "hh:mm:ss");
  if (start.isValid()) m_timeOn->setTime(start);
  const QTime end = os::timeFromText(QString::fromStdString(c.IotTimingEnd), "hh:mm:ss");
  if (end.isValid()) m_timeOff->setTime(end);
}

void MD_FillLight_Widget::onDefaultBtnClicked() {
  if (!controlsBuilt()) return;
  const RcIotLightConfig& c = RemoteCfgData::getInstance()->iotLightConfig;
  if (m_cbxLightType->count() > 0) m_cbxLightType->setCurrentIndex(0);
  m_cbxLightCtrl->setCurrentIndex(0);
  m_sliderBrightness->setValue(c.DefIotLightVal == -1 ? 50 : c.DefIotLightVal);
  if (!m_grpIot) return;
  const int mode = c.DefIotLightMode == -1 ? 0 : c.DefIotLightMode;
  m_cbxSwitch->setCurrentIndex(mode >= 0 && mode < 4 ? mode : -1);
  m_sliderOn->setValue(c.DefIotLightOnSensitivity == -1 ? 1 : c.DefIotLightOnSensitivity);
  m_sliderOff->setValue(c.DefIotLightOffSensitivity == -1 ? 1 : c.DefIotLightOffSensitivity);
  m_timeOn->setTime(QTime(0, 0, 0));
  m_timeOff->setTime(QTime(23, 59, 59));
  m_defaultsPending = true;
}

QString MD_FillLight_Widget::lightConfigText() const {
  const int mode = m_cbxLightType->currentIndex() >= 0 ? m_cbxLightType->currentData().toInt() : -1;
  return QStringLiteral("<LightConfig\nLightMode=\"") + QString::number(mode) + "\"\nLightCtrl=\"" +
         QString::number(m_cbxLightCtrl->currentIndex()) + "\"\nLightVal=\"" +
         QString::number(m_sliderBrightness->value()) + "\">\n</LightConfig>";
}

QString MD_FillLight_Widget::iotLightText() const {
  if (!m_grpIot) return QString();
  const int mode = m_cbxSwitch->currentIndex();
  QString t = QStringLiteral("<IotLightControl\nIotLightMode=\"") + QString::number(mode);
  if (mode == 0)
    t += "\"IotLightOnSensitivity=\"" + st::attr(m_editOn->text()) + "\"IotLightOffSensitivity=\"" +
         st::attr(m_editOff->text());
  else if (mode == 1)
    t += "\"IotTimingStart=\"" + os::timeText(m_timeOn->time(), "hh:mm:ss") + "\"IotTimingEnd=\"" +
         os::timeText(m_timeOff->time(), "hh:mm:ss");
  if (m_defaultsPending) {
    if (mode == 0)
      t += QStringLiteral("\"IotTimingStart=\"00:00:00\"IotTimingEnd=\"23:59:59");
    else if (mode == 1)
      t += QStringLiteral("\"IotLightOnSensitivity=\"1\"IotLightOffSensitivity=\"1");
    else if (mode == 2 || mode == 3)
      t += QStringLiteral("\"IotLightOnSensitivity=\"1\"IotLightOffSensitivity=\"1\"IotTimingStart=\"00:00:00\""
                          "IotTimingEnd=\"23:59:59");
  }
  return t + "\"\n/>";
}

void MD_FillLight_Widget::onSaveBtnClicked() {
  if (!controlsBuilt()) return;
  // The light board's SET, then, once the camera took it, the IoT light
  // switch: a refused SET sends no switch, so the camera never holds half of
  // a save it refused. The save succeeded when the device took both; a
  // switch refused after the SET was taken says the board settings are in
  // force.
  const bool iot = has(&DeviceCapability::iot_light_control) && m_grpIot;
  const QByteArray light = lightConfigText().toUtf8();
  const QByteArray iotText = iot ? iotLightText().toUtf8() : QByteArray();
  ORV_DEV_INFO* const dev = m_device;
  const int channel = m_channel;
  SaveTexts texts = saveTexts(ResultStyle::Common);
  texts.partlySaved = tr("The light board settings were saved; the light switch settings were not.");
  texts.partlyUnanswered = tr(
      "The light board settings were saved; the light switch settings went unanswered and may or may not be in force.");
  m_io.saveWith(1301, [&](DeviceRequestGroup& g) {
    if (!g.add([&](DeviceRequest::Done done) {
          return DeviceRequest::set(dev, 1301, channel, light, std::move(done));
        }))
      return;
    if (!iot) return;
    // The step leaves later: the device is held, not its record's address.
    g.then([held = DeviceHold(dev), channel, iotText](DeviceRequest::Done done) {
      const DevInfoPtr to = held.lock();
      if (!to) return DeviceRequest::deviceGone(std::move(done));
      const int sent = RemoteCfgRequest::getInstance()->sendIotCommand(to.get(), 1521, 0, iotText.constData(), channel);
      return DeviceRequest::sentBy(to.get(), 1521, channel, sent, std::move(done));
    });
  }, texts);
  if (iot) m_defaultsPending = false;
}

void MD_FillLight_Widget::resizeEvent(QResizeEvent* e) {
  MD_MediaPage::resizeEvent(e);  // the common button size
  if (m_btnDefault) st::widenToText(m_btnDefault, tr("Default parameter"));
}
