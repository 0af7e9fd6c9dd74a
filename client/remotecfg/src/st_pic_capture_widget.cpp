/*
 * Shows the camera's JPEG snapshot settings in four controls and writes them back as one
 * JpegConfig element. setDevice asks for the media configuration, and onRefreshUI builds the
 * controls on the first accepted answer and fills them. Save reads the controls again, checks both
 * numbers and sends the text that jpegText makes. Until that first answer the control pointers are
 * null.
 */
#include "st_pic_capture_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include "devname/media_config_info.h"
#include "st_support.h"
#include "widgets/push_button.h"

MD_PicCapture_Widget::MD_PicCapture_Widget(ORV_DEV_INFO* dev, QWidget* parent) : MD_MediaPage(dev, parent) {}

MD_PicCapture_Widget::~MD_PicCapture_Widget() = default;

// The base takes the device first, then the configuration is requested. The controls change only
// when the answer reaches onRefreshUI.
void MD_PicCapture_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  requestMediaConfig();
}

void MD_PicCapture_Widget::initUI() {
  // onRefreshUI calls initUI for every accepted answer; without this guard a later one would add a
  // second set of controls.
  if (!beginBuild()) return;
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(5, 5, 5, 5);
  QGroupBox* group = makeGroup(tr("Picture Capture"));
  group->setFixedSize(550, 160);
  auto* groupLayout = new QVBoxLayout(group);
  auto* grid = new QGridLayout();
  grid->setContentsMargins(10, 0, 60, 0);
  groupLayout->addLayout(grid);
  groupLayout->addLayout(new QGridLayout());
  groupLayout->addStretch(1);

  m_cbxEnable = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  m_cbxSource = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Main Stream"), QT_TRANSLATE_NOOP("QWidget", "Sub Stream")});
  const QRegExp digits(QStringLiteral("[1-9][0-9]+$"), Qt::CaseSensitive);
  m_editQuality = new QLineEdit(QStringLiteral("0"), this);
  m_editQuality->setMaxLength(3);
  m_editQuality->setValidator(new QRegExpValidator(digits, m_editQuality));
  m_editSpeed = new QLineEdit(QStringLiteral("0"), this);
  m_editSpeed->setMaxLength(2);
  m_editSpeed->setValidator(new QRegExpValidator(digits, m_editSpeed));
  const QString labels[] = {tr("Snap Capture"), tr("Picture Source"), tr("Picture Quality(20-100)"),
                            tr("Capture Speed(1-2)")};
  QWidget* inputs[] = {m_cbxEnable, m_cbxSource, m_editQuality, m_editSpeed};
  for (int r = 0; r < 4; ++r) {
    inputs[r]->setFixedWidth(200);
    grid->addWidget(new QLabel(labels[r], this), r, 0);
    grid->addWidget(inputs[r], r, 1);
    grid->addWidget(new QLabel(r == 3 ? tr("P/S") : QString(), this), r, 2);
    grid->addWidget(new QLabel(this), r, 3);
  }
  // 550 x 160, wider where a translated row needs it.
  group->setFixedSize(QSize(550, 160).expandedTo(group->minimumSizeHint()));
  // Connected only after all four inputs exist, because the enable slot touches the other three.
  connect(m_cbxEnable, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_PicCapture_Widget::onClickedComboBoxEnableImgCapture);
  connect(m_cbxSource, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_PicCapture_Widget::onClickedComboBoxChangeImgSource);

  auto* bar = new QWidget(this);
  bar->setFixedSize(200, 50);
  auto* barLayout = new QHBoxLayout(bar);
  m_btnSave = makeButton(tr("Save"), 75, 23, false);  // keeps its size: no resize handling
  barLayout->addWidget(m_btnSave);
  barLayout->addStretch(16);
  connect(m_btnSave, &QPushButton::clicked, this, &MD_PicCapture_Widget::onSaveBtnClicked);

  page->addWidget(group);
  page->addWidget(bar);
  page->addWidget(new QWidget(this));
  page->addSpacing(20);
}

// A null record is ignored and leaves the page as it was.
void MD_PicCapture_Widget::onRefreshUI(MediaConfigInfo* media) {
  if (media) onRefreshUI(*media);
}

void MD_PicCapture_Widget::onRefreshUI(const MediaConfigInfo& config) {
  if (!takeAnswer()) return;
  initUI();
  m_cbxEnable->setCurrentIndex(config.m_Enable_jpegc == 0 ? 0 : 1);
  // Called directly because currentIndexChanged fires only on a real change: if the box already
  // stands at 0 and the device reports 0, no signal would come and the three inputs would stay
  // enabled.
  onClickedComboBoxEnableImgCapture(m_cbxEnable->currentIndex());
  // Stream 1 is index 0; any other value shows as Sub Stream, which jpegText writes as 2.
  m_cbxSource->setCurrentIndex(config.m_Stream_jpegc == 1 ? 0 : 1);
  m_editQuality->setText(QString::number(config.m_Quality_jpegc));
  m_editSpeed->setText(QString::number(config.m_Framerate_jpegc));
}

// Greyed inputs keep their contents, and Save still checks and sends them.
void MD_PicCapture_Widget::onClickedComboBoxEnableImgCapture(int index) {
  const bool on = index != 0;
  m_cbxSource->setEnabled(on);
  m_editQuality->setEnabled(on);
  m_editSpeed->setEnabled(on);
}

void MD_PicCapture_Widget::onClickedComboBoxChangeImgSource(int) {}

// Reverses the mapping of onRefreshUI: Enable, Sub Stream, 80 and 2 give Enable 1, Stream 2,
// Quality 80 and Framerate 2. It uses the controls unchecked, so they must have been built.
QString MD_PicCapture_Widget::jpegText() const {
  MdXmlText x;
  x.open("JpegConfig")
      .attr("Enable", m_cbxEnable->currentIndex() == 1 ? 1 : 0)
      .attr("Stream", m_cbxSource->currentIndex() == 0 ? 1 : 2)
      .attr("Quality", m_editQuality->text())
      .attr("Framerate", m_editSpeed->text())
      .line("/>");
  return x.text();
}

void MD_PicCapture_Widget::onSaveBtnClicked() {
  if (!controlsBuilt()) return;
  // Both limits are inclusive: 20 and 100 pass, 19 and 101 do not. The first failed check shows
  // its message and returns, so nothing is sent unless both numbers pass.
  const int quality = st::leadingInt(m_editQuality->text());
  if (quality < 20 || quality > 100) {
    showMessage(tr("Error"), tr("The value of the image quality must be between the integers of the [20-100]"));
    return;
  }
  const int speed = st::leadingInt(m_editSpeed->text());
  if (speed < 1 || speed > 2) {
    showMessage(tr("Error"), tr("The value of the snap speed must be between the integers of [1-2]"));
    return;
  }
  saveSet(526, jpegText().toUtf8(), ResultStyle::Common);
}
