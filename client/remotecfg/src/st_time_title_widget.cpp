#include "st_time_title_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/dev_info.h"
#include "devname/dev_name_management.h"
#include "devname/media_config_info.h"
#include "devname/title_text.h"
#include "widgets/push_button.h"

namespace {

// Position items: index i stands for the pair kPos[i].
const char* const kPosItems[] = {
    QT_TRANSLATE_NOOP("QWidget", "Left Top corner"), QT_TRANSLATE_NOOP("QWidget", "Right Top corner"),
    QT_TRANSLATE_NOOP("QWidget", "Left Bottom corner"), QT_TRANSLATE_NOOP("QWidget", "Right Buttom corner"),
    QT_TRANSLATE_NOOP("QWidget", "Disable")};
const int kPos[5][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}};

// The formats as the device names them (the item's data; its text may be
// translated).
const char* const kFormats[] = {
    QT_TRANSLATE_NOOP("QWidget", "yyyy-mm-dd hh:mm:ss"), QT_TRANSLATE_NOOP("QWidget", "yyyy/mm/dd hh:mm:ss"),
    QT_TRANSLATE_NOOP("QWidget", "yy-mm-dd hh:mm:ss"),   QT_TRANSLATE_NOOP("QWidget", "yy/mm/dd hh:mm:ss"),
    QT_TRANSLATE_NOOP("QWidget", "hh:mm:ss dd/mm/yyyy"), QT_TRANSLATE_NOOP("QWidget", "hh:mm:ss dd-mm-yyyy"),
    QT_TRANSLATE_NOOP("QWidget", "hh:mm:ss mm/dd/yyyy"), QT_TRANSLATE_NOOP("QWidget", "hh:mm:ss mm-dd-yyyy")};

int posIndex(int x, int y) {
  for (int i = 0; i < 5; ++i)
    if (kPos[i][0] == x && kPos[i][1] == y) return i;
  return -1;
}

QComboBox* posBox(QWidget* parent) {
  auto* b = new QComboBox(parent);
  for (const char* t : kPosItems) b->addItem(QCoreApplication::translate("QWidget", t));
  return b;
}

}  // namespace

MD_TimeTitle_Widget::MD_TimeTitle_Widget(ORV_DEV_INFO* dev, QWidget* parent) : MD_MediaPage(dev, parent) {}

MD_TimeTitle_Widget::~MD_TimeTitle_Widget() = default;

void MD_TimeTitle_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  requestMediaConfig();
}

void MD_TimeTitle_Widget::initUI() {
  if (!beginBuild()) return;
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(5, 5, 5, 5);
  QGroupBox* group = makeGroup(tr("Time and Title"));
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(10, 0, 60, 0);

  m_cbxOsd = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  m_cbxOtherInfo = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Resolution"),
                              QT_TRANSLATE_NOOP("QWidget", "Bitrate"),
                              QT_TRANSLATE_NOOP("QWidget", "Resolution and Bitrate")});
  m_cbxTimePos = posBox(this);
  m_cbxTimeFormat = new QComboBox(this);
  for (const char* f : kFormats) m_cbxTimeFormat->addItem(QCoreApplication::translate("QWidget", f), QString(f));
  m_chkWeek = new QCheckBox(tr("Show Week"), this);
  m_chkWeek->setChecked(true);
  m_cbxTitlePos = posBox(this);
  m_editTitle = new QLineEdit(this);
  m_editTitle->setMaxLength(200);
  m_editTitle->setPlaceholderText(tr("The length of a line is limited to 30 characters (15 Chinese characters)"));
  m_editTitle->setMinimumWidth(420);

  const QString labels[] = {tr("OSD"), tr("Overlap Information"), tr("Time Pos"), tr("Time Format"), tr("Title Pos"),
                            tr("Title Message(^split multi-line)")};
  QWidget* inputs[] = {m_cbxOsd, m_cbxOtherInfo, m_cbxTimePos, m_cbxTimeFormat, m_cbxTitlePos, m_editTitle};
  for (int r = 0; r < 6; ++r) {
    grid->addWidget(new QLabel(labels[r], this), r, 0);
    grid->addWidget(inputs[r], r, 1);
    if (r == 3) {
      grid->addWidget(m_chkWeek, r, 2, Qt::AlignLeft);
    } else {
      grid->addWidget(new QLabel(this), r, 2);
    }
    grid->addWidget(new QLabel(this), r, 3);
  }
  grid->setColumnStretch(3, 1);

  connect(m_cbxOsd, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_TimeTitle_Widget::onClickedComboBoxChangeOSD);
  connect(m_cbxOtherInfo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_TimeTitle_Widget::onClickedComboBoxChangeAddOtherInfo);
  connect(m_cbxTimePos, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_TimeTitle_Widget::onClickedComboBoxChangeTimePosition);
  connect(m_cbxTimeFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_TimeTitle_Widget::onClickedComboBoxChangeTimeFormat);
  connect(m_cbxTitlePos, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_TimeTitle_Widget::onClickedComboBoxChangeTitlePosition);

  auto* buttons = new QHBoxLayout();
  m_btnDefault = makeButton(tr("Default"));
  m_btnSave = makeButton(tr("Save"));
  buttons->addWidget(m_btnDefault);
  buttons->addWidget(m_btnSave);
  buttons->addStretch();
  connect(m_btnDefault, &QPushButton::clicked, this, &MD_TimeTitle_Widget::onDefaultParameterBtnClicked);
  connect(m_btnSave, &QPushButton::clicked, this, &MD_TimeTitle_Widget::onSaveBtnClicked);

  page->addWidget(group);
  page->addLayout(buttons);
  page->addWidget(new QWidget(this));
  page->addStretch();
  setButtonFixedSize(m_btnDefault);
  setButtonFixedSize(m_btnSave);
}

void MD_TimeTitle_Widget::onRefreshUI(MediaConfigInfo* media) {
  if (media) onRefreshUI(*media);
}

void MD_TimeTitle_Widget::onRefreshUI(const MediaConfigInfo& info) {
  if (!takeAnswer()) return;
  initUI();
  m_cbxOsd->setCurrentIndex(info.m_Enable_overlay != 0 ? 1 : 0);
  enableOverlayControls(info.m_Enable_overlay != 0);
  if (info.m_Transparency >= 0 && info.m_Transparency < m_cbxOtherInfo->count())
    m_cbxOtherInfo->setCurrentIndex(info.m_Transparency);
  const int timePos = posIndex(info.m_PosX_time, info.m_PosY_time);
  if (timePos >= 0) m_cbxTimePos->setCurrentIndex(timePos);
  const int format = m_cbxTimeFormat->findData(QString::fromUtf8(info.m_Format_time));
  if (format >= 0) m_cbxTimeFormat->setCurrentIndex(format);
  m_chkWeek->setChecked(info.m_WeekDisplayEn != 0);
  const int titlePos = posIndex(info.m_PosX_title, info.m_PosY_title);
  if (titlePos >= 0) m_cbxTitlePos->setCurrentIndex(titlePos);
  m_editTitle->setText(titleFromHex(info.m_Title));
}

void MD_TimeTitle_Widget::enableOverlayControls(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(m_cbxOtherInfo), static_cast<QWidget*>(m_cbxTimePos),
                     static_cast<QWidget*>(m_cbxTimeFormat), static_cast<QWidget*>(m_cbxTitlePos),
                     static_cast<QWidget*>(m_editTitle)})
    w->setEnabled(on);
}

void MD_TimeTitle_Widget::onClickedComboBoxChangeOSD(int index) { enableOverlayControls(index != 0); }
void MD_TimeTitle_Widget::onClickedComboBoxChangeAddOtherInfo(int) {}
void MD_TimeTitle_Widget::onClickedComboBoxChangeTimePosition(int) {}
void MD_TimeTitle_Widget::onClickedComboBoxChangeTimeFormat(int) {}
void MD_TimeTitle_Widget::onClickedComboBoxChangeTitlePosition(int) {}

QString MD_TimeTitle_Widget::titleFromHex(const QByteArray& hex) {
  if (hex.isEmpty()) return QString();
  return ::titleFromHex(hex, hex.size() / 2 + 1);
}

QString MD_TimeTitle_Widget::titleToGbkHex(const QString& title) { return titleToHex(title); }

bool MD_TimeTitle_Widget::checkTitleLineLength(const QString& title) {
  for (const QString& line : title.split('^')) {
    int width = 0;
    for (const QChar c : line) width += (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) ? 2 : 1;
    if (width > 30) return false;
  }
  return true;
}

void MD_TimeTitle_Widget::onDefaultParameterBtnClicked() {
  if (!controlsBuilt()) return;
  m_cbxOsd->setCurrentIndex(1);
  m_cbxOtherInfo->setCurrentIndex(0);
  m_cbxTimePos->setCurrentIndex(0);
  m_cbxTimeFormat->setCurrentIndex(0);
  m_chkWeek->setChecked(true);
  m_cbxTitlePos->setCurrentIndex(3);
  m_editTitle->setText(QStringLiteral("HDIPCAM"));
}

QString MD_TimeTitle_Widget::overlayText() const {
  const int t = qBound(0, m_cbxTimePos->currentIndex(), 4);
  const int n = qBound(0, m_cbxTitlePos->currentIndex(), 4);
  MdXmlText x;
  x.open("Overlay")
      .attr("Enable", m_cbxOsd->currentIndex())
      .attr("Transparency", m_cbxOtherInfo->currentIndex())
      .line(">")
      .open("TimeOverlay")
      .attr("PosX", kPos[t][0])
      .attr("PosY", kPos[t][1])
      .attr("Format", m_cbxTimeFormat->currentData().toString())
      .attr("WeekDisplayEn", m_chkWeek->isChecked() ? 1 : 0)
      .close()
      .open("TitleOverlay")
      .attr("PosX", kPos[n][0])
      .attr("PosY", kPos[n][1])
      .attr("Title", titleToGbkHex(m_editTitle->text()))
      .close()
      .line("</Overlay>");
  return x.text();
}

void MD_TimeTitle_Widget::onSaveBtnClicked() {
  if (!controlsBuilt()) return;
  const int t = m_cbxTimePos->currentIndex(), n = m_cbxTitlePos->currentIndex();
  const bool bothTop = (t == 0 || t == 1) && (n == 0 || n == 1);
  const bool bothBottom = (t == 2 || t == 3) && (n == 2 || n == 3);
  if (bothTop || bothBottom) {
    showMessage(tr("Error"), tr("The time and the title is a must"));
    return;
  }
  if (!checkTitleLineLength(m_editTitle->text())) {
    showMessage(tr("Error"), tr("The length of a line is limited to 30 characters (15 Chinese characters)"));
    return;
  }
  // The title becomes the channel's name once the device took this SET (its
  // own answer), before the page reports it.
  ORV_DEV_INFO* const dev = m_device;
  const int channel = m_channel;
  const QString title = m_editTitle->text();
  const QByteArray text = overlayText().toUtf8();
  m_io.saveWith(
      525,
      [&](DeviceRequestGroup& g) {
        g.add([&](DeviceRequest::Done report) {
          return DeviceRequest::set(dev, 525, channel, text, [this, dev, title, channel, report](const RequestOutcome& o) {
            if (o.taken() && dev && dev == m_device)
              DevNameManagement::getInstance()->channelTitleTaken(dev, title, channel);
            report(o);
          });
        });
      },
      saveTexts(ResultStyle::Common));
}
