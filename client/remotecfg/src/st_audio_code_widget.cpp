#include "st_audio_code_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "devname/media_config_info.h"
#include "remotecfg/remote_cfg_data.h"
#include "st_support.h"
#include "widgets/push_button.h"

MD_AudioCode_Widget::MD_AudioCode_Widget(ORV_DEV_INFO* dev, QWidget* parent) : MD_MediaPage(dev, parent) {}

MD_AudioCode_Widget::~MD_AudioCode_Widget() = default;

void MD_AudioCode_Widget::setDevice(ORV_DEV_INFO* dev) {
  RemoteCfg_Widget::setDevice(dev);
  readByCommand(1031);  // the audio capability list, answered into the store
  requestMediaConfig();
}

void MD_AudioCode_Widget::initUI() {
  if (!beginBuild()) return;
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(5, 5, 5, 5);
  QGroupBox* group = makeGroup(tr("Audio Encode"));
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(10, 0, 60, 0);
  m_cbxEnable = makeCombo({QT_TRANSLATE_NOOP("QWidget", "Disable"), QT_TRANSLATE_NOOP("QWidget", "Enable")});
  m_cbxType = new QComboBox(this);
  m_cbxSampleRate = new QComboBox(this);
  m_cbxBitRate = new QComboBox(this);
  const QString labels[] = {tr("Enable Encode"), tr("Encode Type"), tr("Sample Rate"), tr("Bitrate")};
  QComboBox* boxes[] = {m_cbxEnable, m_cbxType, m_cbxSampleRate, m_cbxBitRate};
  for (int r = 0; r < 4; ++r) {
    boxes[r]->setFixedWidth(120);
    grid->addWidget(new QLabel(labels[r], this), r + 1, 1);
    grid->addWidget(boxes[r], r + 1, 2);
  }
  grid->addWidget(new QLabel(this), 1, 3, 1, 2);
  grid->setColumnStretch(4, 1);
  connect(m_cbxEnable, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_AudioCode_Widget::onClickedComboBoxChangeStartCode);
  connect(m_cbxType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_AudioCode_Widget::onClickedComboBoxChangeCodeMethod);
  connect(m_cbxSampleRate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_AudioCode_Widget::onClickedComboBoxChangeCollectRate);
  connect(m_cbxBitRate, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MD_AudioCode_Widget::onClickedComboBoxChangeRate);

  m_btnSave = addButtonRow(page, group, tr("Save"));
  connect(m_btnSave, &QPushButton::clicked, this, &MD_AudioCode_Widget::onSaveBtnClicked);
}

QList<AudioCapItem> MD_AudioCode_Widget::parseCapList(const QString& text) {
  QList<AudioCapItem> items;
  for (const QString& entry : text.split(';')) {
    if (entry.size() <= 1) continue;
    const QStringList f = entry.split(',');
    if (f.size() < 5 || f[0].isEmpty()) continue;
    if (items.size() >= kMaxCapItems) break;
    AudioCapItem item;
    item.name = f[0].left(31);  // the device's name field holds 31 characters
    item.sampleRate = st::leadingInt(f[3]);
    item.bitRate = st::leadingInt(f[4]);
    items.append(item);
  }
  return items;
}

void MD_AudioCode_Widget::onRefreshUI(MediaConfigInfo* media) {
  if (media) onRefreshUI(*media);
}

void MD_AudioCode_Widget::onRefreshUI(const MediaConfigInfo& info) {
  if (!takeAnswer()) return;
  initUI();
  m_capItems.clear();
  const QString enable = QString::fromUtf8(info.m_Enable_audio);
  const QString type = QString::fromUtf8(info.m_EncodeType);
  const QString rate = QString::fromUtf8(info.m_SampleRate);
  const QString bitRate = QString::fromUtf8(info.m_BitRate_audio);
  m_capText = QString::fromStdString(RemoteCfgData::getInstance()->audioCap.CapList);
  m_cbxType->clear();
  m_cbxSampleRate->clear();
  m_cbxBitRate->clear();
  if (m_capText.size() <= 10) {
    m_cbxType->addItem(type);
    m_cbxSampleRate->addItem(rate);
    m_cbxBitRate->addItem(bitRate);
  } else {
    m_capItems = parseCapList(m_capText);
    for (const AudioCapItem& item : m_capItems) {
      auto addOnce = [](QComboBox* box, const QString& t) {
        if (box->findText(t, Qt::MatchExactly) < 0) box->addItem(t);
      };
      addOnce(m_cbxType, item.name);
      addOnce(m_cbxSampleRate, QString::number(static_cast<long long>(item.sampleRate) * 1000));
      addOnce(m_cbxBitRate, QString::number(static_cast<long long>(item.bitRate) * 1000));
    }
  }
  setEnableState(enable);
  for (auto pair : {std::make_pair(m_cbxType, type), std::make_pair(m_cbxSampleRate, rate),
                    std::make_pair(m_cbxBitRate, bitRate)}) {
    const int i = pair.first->findText(pair.second, Qt::MatchExactly);
    pair.first->setCurrentIndex(i >= 0 ? i : (pair.first->count() > 0 ? 0 : -1));
  }
}

void MD_AudioCode_Widget::setEnableState(const QString& enable) {
  const bool off = enable == QLatin1String("0");
  m_cbxEnable->setCurrentIndex(off ? 0 : 1);
  onClickedComboBoxChangeStartCode(m_cbxEnable->currentIndex());
}

void MD_AudioCode_Widget::onClickedComboBoxChangeStartCode(int index) {
  const bool on = index != 0;
  m_cbxType->setEnabled(on);
  m_cbxSampleRate->setEnabled(on);
  m_cbxBitRate->setEnabled(on);
}
void MD_AudioCode_Widget::onClickedComboBoxChangeCodeMethod(int) {}
void MD_AudioCode_Widget::onClickedComboBoxChangeCollectRate(int) {}
void MD_AudioCode_Widget::onClickedComboBoxChangeRate(int) {}

QString MD_AudioCode_Widget::audioText() const {
  const QString enable = m_cbxEnable->currentIndex() != 0 ? "1" : "0";
  // "/>" right after the last value: not the frame's " />".
  return QStringLiteral("<Audio>\n<Encode\nEnable=\"") + enable + "\"\nSampleRate=\"" +
         MdXmlText::escape(m_cbxSampleRate->currentText()) + "\"\nEncodeType=\"" +
         MdXmlText::escape(m_cbxType->currentText()) + "\"\nBitRate=\"" + MdXmlText::escape(m_cbxBitRate->currentText()) +
         "\"/>\n</Audio>";
}

void MD_AudioCode_Widget::onSaveBtnClicked() {
  if (!controlsBuilt()) return;
  saveSet(522, audioText().toUtf8(), ResultStyle::Common);
}
