#include "devname/channel_selector.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/screen_utils.h"
#include "devname/osd_overlay.h"

QSysCnfChannelSel::QSysCnfChannelSel(QWidget* owner) : DropShadowWidget(owner), m_owner(owner) {
  // The form: fixed places on a 610 x 280 dialog, a title band with the
  // close button, and the channels in rows of 17 places (the All box takes
  // place 0), each box under its own number.
  setObjectName(QStringLiteral("QSysCnfChannelSel"));
  resize(610, 280);
  setWindowTitle(tr("QSysCnfChannelSel"));
  m_close = new QPushButton(this);
  m_close->setObjectName(QStringLiteral("m_btnClose"));
  m_close->setGeometry(590, 0, 21, 23);
  setButtonStyleSheet(m_close, SKIN_MAINWINDOW, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  m_title = new QLabel(tr("Channel Options"), this);
  m_title->setObjectName(QStringLiteral("m_lblTextTitle"));
  m_title->setGeometry(190, 0, 271, 20);
  m_title->setAlignment(Qt::AlignCenter);
  m_ok = new QPushButton(tr("OK"), this);
  m_ok->setObjectName(QStringLiteral("m_OKBtn"));
  m_ok->setGeometry(420, 240, 75, 23);
  m_cancel = new QPushButton(tr("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("m_CancelBtn"));
  m_cancel->setGeometry(510, 240, 75, 23);
  auto* channelInfo = new QLabel(tr("Channel"), this);
  channelInfo->setObjectName(QStringLiteral("m_labelChannelInfo"));
  channelInfo->setGeometry(20, 30, 54, 12);
  auto* status = new QLabel(tr("Status"), this);
  status->setObjectName(QStringLiteral("m_labelStatus"));
  status->setGeometry(20, 60, 54, 12);
  // The two row captions end where the channel columns begin, as wide and
  // as high as their texts (the form's 54 x 12 cut "Channel" in our fonts).
  for (QLabel* caption : {channelInfo, status}) {
    const QFontMetrics fm(caption->font());
    const int w = qMax(54, fm.horizontalAdvance(caption->text()) + 2);
    const int h = qMax(12, fm.height());
    caption->setGeometry(qMax(2, 76 - w), caption->y() - (h - 12) / 2, w, h);
  }
  auto* allLabel = new QLabel(tr("All"), this);
  allLabel->setObjectName(QStringLiteral("m_labelChannelAll"));
  allLabel->setGeometry(80, 30, 21, 16);
  m_all = new QCheckBox(this);
  m_all->setObjectName(QStringLiteral("m_chkBoxChannl_All"));
  m_all->setGeometry(80, 50, 21, 16);
  for (int i = 0; i < kMaxChannels; ++i) {
    const int n = i + 1;
    const int x = 80 + 30 * (n % 17);
    const int row = n / 17;
    auto* label = new QLabel(QString::number(n), this);
    label->setObjectName(QStringLiteral("m_labelChannel_%1").arg(n));
    label->setGeometry(x, 30 + 40 * row, 21, 16);
    label->hide();
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("m_chkBoxChannl_%1").arg(n));
    box->setGeometry(x, 50 + 40 * row, 21, 16);
    box->hide();
    // A box the user ticks in the stream copy modes fetches that channel.
    connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
      auto* target = dynamic_cast<ChannelCopyTarget*>(m_owner);
      if (on && target && (m_mode == 3 || m_mode == 4)) target->requestChannelSettings(i);
    });
    // "All" follows the boxes: ticked exactly while every shown box is.
    connect(box, &QCheckBox::toggled, this, &QSysCnfChannelSel::syncAllBox);
    m_boxes.push_back(box);
    m_labels.push_back(label);
  }
  connect(m_close, &QPushButton::clicked, this, &QSysCnfChannelSel::onbtnCloseclicked);
  connect(m_ok, &QPushButton::clicked, this, &QSysCnfChannelSel::onbtnOkClicked);
  connect(m_cancel, &QPushButton::clicked, this, &QSysCnfChannelSel::onbtnCancleClicked);
  connect(m_all, &QCheckBox::toggled, this, &QSysCnfChannelSel::onAllToggled);
}

void QSysCnfChannelSel::onbtnCloseclicked() {
  reject();
  close();
}

void QSysCnfChannelSel::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  const QPixmap bar(skinFolderPrefix(SKIN_MAINWINDOW) + QStringLiteral("drop_title.png"));
  if (!bar.isNull()) painter.drawPixmap(QRectF(0, 0, width(), 27), bar, QRectF(bar.rect()));
}

QCheckBox* QSysCnfChannelSel::channelBox(int index) const {
  return index >= 0 && index < m_boxes.size() ? m_boxes.at(index) : nullptr;
}

void QSysCnfChannelSel::setChannelCount(int count, int checkedIndex) {
  m_count = count < 0 ? 0 : (count > kMaxChannels ? kMaxChannels : count);
  for (int i = 0; i < m_boxes.size(); ++i) {
    m_boxes[i]->setVisible(i < m_count);
    m_labels[i]->setVisible(i < m_count);
    m_boxes[i]->setChecked(i == checkedIndex);
  }
  syncAllBox();
}

void QSysCnfChannelSel::syncAllBox() {
  bool every = m_count > 0;
  for (int i = 0; i < m_count && every; ++i) every = m_boxes[i]->isChecked();
  m_all->blockSignals(true);
  m_all->setChecked(every);
  m_all->blockSignals(false);
}

void QSysCnfChannelSel::setCopyMode(int mode) { m_mode = mode; }
void QSysCnfChannelSel::setTitleText(const QString& text) { m_title->setText(text); }

void QSysCnfChannelSel::onAllToggled(bool on) {
  auto* owner = dynamic_cast<OsdInfoMapOwner*>(m_owner);
  if (on && owner && (m_mode == 1 || m_mode == 2)) owner->requestChannelOsd(255);
  auto* target = dynamic_cast<ChannelCopyTarget*>(m_owner);
  if (on && target && (m_mode == 3 || m_mode == 4)) target->requestChannelSettings(255);
  for (int i = 0; i < m_count; ++i) m_boxes[i]->setChecked(on);
}

void QSysCnfChannelSel::onbtnOkClicked() {
  auto* owner = dynamic_cast<OsdInfoMapOwner*>(m_owner);
  if (owner && (m_mode == 1 || m_mode == 2 || m_mode == 5)) {
    QMap<int, OsdOverlayInfo*> map;
    owner->getOsdInfoMap(map);
    for (int i = 0; i < m_count; ++i) {
      if (!m_boxes[i]->isChecked()) continue;
      OsdOverlayInfo* r = map.value(i);
      if (!r) continue;
      if (m_mode == 2)
        r->copyMark2 = 1;
      else
        r->copyMark = 1;
    }
  }
  auto* target = dynamic_cast<ChannelCopyTarget*>(m_owner);
  if (target && (m_mode == 3 || m_mode == 4))
    for (int i = 0; i < m_count; ++i)
      if (m_boxes[i]->isChecked()) target->markChannelCopy(i, m_mode);
  // Nothing follows the close: the GUI thread does not wait after it.
  accept();
  close();
}

void QSysCnfChannelSel::onbtnCancleClicked() {
  auto* owner = dynamic_cast<OsdInfoMapOwner*>(m_owner);
  if (owner && (m_mode == 1 || m_mode == 2)) {
    QMap<int, OsdOverlayInfo*> map;
    owner->getOsdInfoMap(map);
    for (int i = 0; i < m_count; ++i)
      if (OsdOverlayInfo* r = map.value(i)) r->reset(i);
  }
  auto* target = dynamic_cast<ChannelCopyTarget*>(m_owner);
  if (target && (m_mode == 3 || m_mode == 4)) target->resetChannelCopies(m_count);
  reject();
}
