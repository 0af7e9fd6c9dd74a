/*
 * Shows how the camera encodes its two streams as a read-only grid of labels. Setting a device
 * sends the request, and the first configuration delivered after an accepted request builds the
 * grid if needed and replaces its placeholder texts. The table m_values, indexed by stream and
 * then by grid row, ties the building code to the refresh code, so a row added in one needs its
 * counterpart in the other.
 */
#include "md_media_status_widget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "devname/media_config_info.h"
#include "md_video_code_widget.h"

// The keys are the words found in the device's configuration, the values what the page shows for
// them.
MD_MediaStatus_Widget::MD_MediaStatus_Widget(ORV_DEV_INFO* dev, QWidget* parent) : MD_MediaPage(dev, parent) {
  m_bitrateControlNames.insert(QStringLiteral("CBR"), tr("CBR"));
  m_bitrateControlNames.insert(QStringLiteral("VBR"), tr("VBR"));
  m_bitrateControlNames.insert(QStringLiteral("CVBR"), tr("CVBR"));
}

MD_MediaStatus_Widget::~MD_MediaStatus_Widget() = default;

void MD_MediaStatus_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  requestMediaConfig();
}

// An index outside the two streams or seven rows gives null; row 0 gives the stream's heading.
QLabel* MD_MediaStatus_Widget::valueLabel(int stream, int row) const {
  return stream >= 0 && stream < 2 && row >= 0 && row < 7 ? m_values[stream][row] : nullptr;
}

void MD_MediaStatus_Widget::initUI() {
  if (!beginBuild()) return;
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(5, 5, 5, 5);
  m_group = makeGroup(tr("Media Info"));
  auto* inner = new QVBoxLayout(m_group);
  auto* grid = new QGridLayout();
  grid->setContentsMargins(10, 0, 60, 0);
  const QString names[7] = {QString(),         tr("Resolution"), tr("Encode Format"), tr("Bitrate Control"),
                            tr("I Fram Interval"), tr("Bitrate"), tr("Frame Rate")};
  const QString mainInit[7] = {tr("Main Stream"), tr("720P"), tr("H264"), tr("CBR"), tr("0"), tr("0"), tr("0")};
  const QString subInit[7] = {tr("Sub Stream"), tr("640X360"), tr("H264"), tr("CBR"), tr("0"), tr("0"), tr("0")};
  for (int row = 0; row < 7; ++row) {
    grid->addWidget(new QLabel(names[row], this), row, 0);
    // Blank labels in columns 1, 3 and 5 space out the values in columns 2 and 4.
    for (int col : {1, 3, 5}) grid->addWidget(new QLabel(this), row, col);
    m_values[0][row] = new QLabel(mainInit[row], this);
    m_values[1][row] = new QLabel(subInit[row], this);
    grid->addWidget(m_values[0][row], row, 2);
    grid->addWidget(m_values[1][row], row, 4);
  }
  grid->setColumnStretch(5, 1);
  inner->addLayout(grid);
  inner->addLayout(new QGridLayout());
  page->addWidget(m_group);
  page->addWidget(new QWidget(this));
  page->addStretch();
}

void MD_MediaStatus_Widget::onRefreshUI(MediaConfigInfo* media) {
  // The null test comes first, so a call without data does not use up the pending answer.
  if (!media || !takeAnswer()) return;
  initUI();
  auto text = [](const QByteArray& b) { return QString::fromUtf8(b); };
  struct Stream {
    const QByteArray *resolution, *format, *control, *iFrame, *bitrate, *frameRate, *plus;
  };
  const Stream streams[2] = {
      {&media->m_mResolution, &media->m_mEncodeFormat, &media->m_mBitRateControl, &media->m_mInitquant,
       &media->m_mBitRate, &media->m_mFrameRate, &media->m_H265plus},
      {&media->m_sResolution, &media->m_sEncodeFormat, &media->m_sBitRateControl, &media->m_sInitquant,
       &media->m_sBitRate, &media->m_sFrameRate, &media->m_H265subplus},
  };
  for (int i = 0; i < 2; ++i) {
    const Stream& s = streams[i];
    QLabel* const* v = m_values[i];
    // Row 0 keeps the heading set by initUI, so writing starts at row 1.
    v[1]->setText(text(*s.resolution));
    const QString format = text(*s.format);
    // H265 with the flag text "1" shows as H265+, with "0" as H265; other formats ignore the flag.
    const bool plus = format == QLatin1String("H265") && MD_VideoCode_Widget::leadingInt(text(*s.plus)) != 0;
    v[2]->setText(plus ? QStringLiteral("H265+") : format);
    // A control word missing from the map shows as an empty label.
    v[3]->setText(m_bitrateControlNames.value(text(*s.control)));
    v[4]->setText(text(*s.iFrame));
    v[5]->setText(text(*s.bitrate));
    v[6]->setText(text(*s.frameRate));
  }
}
