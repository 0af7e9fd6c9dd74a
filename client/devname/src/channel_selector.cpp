#include "devname/channel_selector.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>

#include "devname/osd_overlay.h"

namespace {
std::atomic<int> g_closeWaitMs{150};
}

void QSysCnfChannelSel::setCloseWaitMs(int ms) { g_closeWaitMs = ms < 0 ? 0 : ms; }

QSysCnfChannelSel::QSysCnfChannelSel(QWidget* owner) : DropShadowWidget(owner), m_owner(owner) {
  setObjectName(QStringLiteral("QSysCnfChannelSel"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(16, 8, 16, 12);
  m_title = new QLabel(this);
  m_title->setAlignment(Qt::AlignCenter);
  v->addWidget(m_title);
  m_all = new QCheckBox(tr("All"), this);
  v->addWidget(m_all);
  auto* grid = new QGridLayout();
  for (int i = 0; i < kMaxChannels; ++i) {
    auto* box = new QCheckBox(QString::number(i + 1), this);
    box->hide();
    grid->addWidget(box, i / 8, i % 8);
    // A box the user ticks in the stream copy modes fetches that channel.
    connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
      auto* target = dynamic_cast<ChannelCopyTarget*>(m_owner);
      if (on && target && (m_mode == 3 || m_mode == 4)) target->requestChannelSettings(i);
    });
    m_boxes.push_back(box);
  }
  v->addLayout(grid);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  m_ok = new QPushButton(tr("OK"), this);
  m_cancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  v->addLayout(buttons);
  connect(m_ok, &QPushButton::clicked, this, &QSysCnfChannelSel::onbtnOkClicked);
  connect(m_cancel, &QPushButton::clicked, this, &QSysCnfChannelSel::onbtnCancleClicked);
  connect(m_all, &QCheckBox::toggled, this, &QSysCnfChannelSel::onAllToggled);
}

QCheckBox* QSysCnfChannelSel::channelBox(int index) const {
  return index >= 0 && index < m_boxes.size() ? m_boxes.at(index) : nullptr;
}

void QSysCnfChannelSel::setChannelCount(int count, int checkedIndex) {
  m_count = count < 0 ? 0 : (count > kMaxChannels ? kMaxChannels : count);
  for (int i = 0; i < m_boxes.size(); ++i) {
    m_boxes[i]->setVisible(i < m_count);
    m_boxes[i]->setChecked(i == checkedIndex);
  }
  m_all->blockSignals(true);
  m_all->setChecked(false);
  m_all->blockSignals(false);
  adjustSize();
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
  accept();
  close();
  if (g_closeWaitMs.load() > 0) QThread::msleep(static_cast<unsigned long>(g_closeWaitMs.load()));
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
