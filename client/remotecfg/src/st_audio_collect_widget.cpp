#include "st_audio_collect_widget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "devname/media_config_info.h"
#include "remotecfg/device_capability.h"
#include "st_support.h"
#include "widgets/push_button.h"

MD_AudioCollect_Widget::MD_AudioCollect_Widget(ORV_DEV_INFO* dev, QWidget* parent) : MD_MediaPage(dev, parent) {}

MD_AudioCollect_Widget::~MD_AudioCollect_Widget() = default;

int MD_AudioCollect_Widget::setDeviceInfo(DeviceCapability* cap) { return keepCapability(cap); }

void MD_AudioCollect_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  requestMediaConfig();
}

bool MD_AudioCollect_Widget::playSupported() const { return capabilityCopy() && capabilityCopy()->AudioCfg_V1; }

void MD_AudioCollect_Widget::initUI() {
  if (!beginBuild()) return;
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(5, 5, 5, 5);
  QGroupBox* group = makeGroup(tr("Audio Capture"));
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(10, 0, 60, 0);
  const QRegExp volume(QStringLiteral("^(100|[1-9][0-9]?)$"), Qt::CaseSensitive);
  auto makeRow = [&](int row, const QString& caption, QLabel*& label, QSlider*& slider, QLineEdit*& edit,
                     QLabel*& unit) {
    label = new QLabel(caption, this);
    slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(1, 100);
    slider->setValue(1);
    slider->setMinimumWidth(200);
    edit = new QLineEdit(this);
    edit->setMaxLength(3);
    edit->setFixedWidth(50);
    edit->setValidator(new QRegExpValidator(volume, edit));
    unit = new QLabel(QStringLiteral("%"), this);
    grid->addWidget(label, row, 1);
    grid->addWidget(slider, row, 2);
    grid->addWidget(edit, row, 3);
    grid->addWidget(unit, row, 4);
    QSlider* s = slider;
    QLineEdit* e = edit;
    connect(s, &QSlider::valueChanged, this, [e](int v) {
      const QSignalBlocker block(e);
      e->setText(QString::number(v));
    });
    connect(e, &QLineEdit::textChanged, this, [s](const QString& t) {
      const QSignalBlocker block(s);
      s->setValue(st::leadingInt(t));
    });
  };
  QLabel* captureLabel = nullptr;
  QLabel* captureUnit = nullptr;
  makeRow(0, tr("Capture Volume(1-100)"), captureLabel, m_sliderCapture, m_editCapture, captureUnit);
  makeRow(1, tr("Play Volume(1-100)"), m_lblPlay, m_sliderPlay, m_editPlay, m_lblPlayUnit);
  grid->addWidget(new QLabel(this), 0, 5);
  grid->setColumnStretch(5, 1);
  const bool play = playSupported();
  for (QWidget* w : {static_cast<QWidget*>(m_lblPlay), static_cast<QWidget*>(m_sliderPlay),
                     static_cast<QWidget*>(m_editPlay), static_cast<QWidget*>(m_lblPlayUnit)})
    w->setVisible(play);

  m_btnSave = addButtonRow(page, group, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &MD_AudioCollect_Widget::onSaveAudioCollectBtnClicked);
}

void MD_AudioCollect_Widget::onRefreshUI(MediaConfigInfo* media) {
  if (media) onRefreshUI(*media);
}

void MD_AudioCollect_Widget::onRefreshUI(const MediaConfigInfo& info) {
  if (!takeAnswer()) return;
  initUI();
  m_editCapture->setText(QString::fromUtf8(info.m_Volume_capture));
  m_editPlay->setText(QString::fromUtf8(info.m_Volume_play));
}

QString MD_AudioCollect_Widget::volumeText() const {
  // Starts with a line feed and has no enclosing element: not the frame's writer.
  QString text = QStringLiteral("\n<Capture\nVolume=\"") + MdXmlText::escape(m_editCapture->text()) + "\"/>";
  if (playSupported()) text += QStringLiteral("\n<Play\nVolume=\"") + MdXmlText::escape(m_editPlay->text()) + "\"/>";
  return text;
}

void MD_AudioCollect_Widget::onSaveAudioCollectBtnClicked() {
  if (!controlsBuilt()) return;
  auto bad = [](const QString& t) { return t.isEmpty() || st::leadingInt(t) > 100; };
  if (bad(m_editCapture->text()) || (playSupported() && bad(m_editPlay->text()))) {
    showMessage(tr("Error"), tr("The volume value must be between 1-100 integers"));
    return;
  }
  saveSet(527, volumeText().toUtf8(), ResultStyle::Common);
}
