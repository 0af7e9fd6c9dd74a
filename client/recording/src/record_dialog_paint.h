#pragma once
// The title band that the recording dialogs draw over their top, and the
// title strip they lay out under it.
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/globals.h"

namespace recdlg {

constexpr int kTitleBandHeight = 27;

inline void paintTitleBand(QWidget *dialog, const QRect &band) {
  QPainter p(dialog);
  if (!p.isActive()) return;
  const QPixmap title(g_appDirPath + "/Skin/Default/MainWinodw/drop_title.png");
  if (!title.isNull()) p.drawPixmap(band, title, title.rect());
}

// Lays out dialog's outer column (top margin 1) and puts the title strip in
// it: the centred title and the 20x20 close button. The caller adds the rest.
inline QVBoxLayout *buildTitleStrip(QWidget *dialog, QLabel *&title, QPushButton *&close) {
  auto *verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName("verticalLayout");
  const QMargins m = verticalLayout->contentsMargins();
  verticalLayout->setContentsMargins(m.left(), 1, m.right(), m.bottom());
  auto *horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName("horizontalLayout");
  horizontalLayout->setContentsMargins(20, -1, -1, -1);
  title = new QLabel(dialog);
  title->setObjectName("m_lblTitle");
  title->setAlignment(Qt::AlignCenter);
  horizontalLayout->addWidget(title);
  close = new QPushButton(dialog);
  close->setObjectName("m_btnClose");
  close->setMaximumSize(20, 20);
  horizontalLayout->addWidget(close);
  verticalLayout->addLayout(horizontalLayout);
  return verticalLayout;
}

// Ends row with a stretch and the OK and Cancel buttons ("m_btnOK",
// "m_btnCancle": the dialogs' slots connect to them by name).
inline void addOkCancelButtons(QWidget *dialog, QHBoxLayout *row, QPushButton *&ok, QPushButton *&cancel) {
  row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  ok = new QPushButton(dialog);
  ok->setObjectName("m_btnOK");
  row->addWidget(ok);
  cancel = new QPushButton(dialog);
  cancel->setObjectName("m_btnCancle");
  row->addWidget(cancel);
}

// A device state picture of the skin's Playback folder, or a small drawing of
// it when the skin has none (so the state column never stays blank).
inline QPixmap statePicture(const QString &name) {
  QPixmap pm(g_appDirPath + "/Skin/Default/Playback/" + name);
  if (!pm.isNull()) return pm.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QColor c(40, 120, 210);  // online
  if (name.contains("Offline")) c = QColor(150, 150, 150);
  if (name.contains("ErrPw")) c = QColor(230, 150, 20);
  if (name.contains("Record")) c = QColor(210, 30, 30);
  if (name.contains("Play") && !name.contains("Record")) c = QColor(26, 160, 55);
  pm = QPixmap(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(c.darker(130), 1));
  p.setBrush(c);
  p.drawRoundedRect(1, 4, 10, 8, 2, 2);
  QPolygon lens;
  lens << QPoint(11, 8) << QPoint(15, 5) << QPoint(15, 11);
  p.drawPolygon(lens);
  return pm;
}

}  // namespace recdlg
