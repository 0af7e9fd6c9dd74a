/*
 * Warns about repair mode in a frameless dialog and records the user's answer in
 * CFG_ITEM_RUN_MODE. The check box flips m_doNotRemind, which counts only when the repair button
 * is clicked; the other button sets the run mode to 0. Both buttons end in accept(), so the choice
 * shows in the setting, not in the dialog's result.
 */
#include "mainwindow/mode_tips.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/client_config.h"
#include "mainwindow/main_window.h"

ModeTips::ModeTips(int mode, QWidget* parent) : QDialog(parent), m_mode(mode) {
  QScreen* s = QGuiApplication::primaryScreen();
  const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 1920, 1040);
  const int w = avail.width() / 3, h = avail.height() / 3;
  setWindowFlags(Qt::FramelessWindowHint);
  setFixedSize(w, h);
  move((avail.width() - w) / 2, (avail.height() - h) / 2);

  const int textW = w - w / 5 - 10;
  m_tip = new QLabel(this);
  m_tip->setGeometry(w / 5 + 10, h / 10 + 5, textW, 2 * (h / 5));
  QFont tf = m_tip->font();
  // Qt rejects pixel sizes below 1, hence the clamp. On the 1920 x 1040 fallback, w is 640 and
  // textW 502, which gives 31.
  tf.setPixelSize(std::max(1, textW / 16));
  m_tip->setFont(tf);
  QPalette pal = m_tip->palette();
  pal.setColor(QPalette::WindowText, Qt::red);
  m_tip->setPalette(pal);
  m_tip->setAlignment(Qt::AlignTop);
  m_tip->setWordWrap(true);
  m_tip->setText(tr("The current mode is repair mode. Non-professional operations may cause equipment errors. Please "
                    "choose the operating mode carefully.(repair mode cannot log in to the cloud platform)"));

  m_remind = new QCheckBox(tr("Do not remind again"), this);
  m_remind->setGeometry(w / 5 + 10, m_tip->height() + h / 10 + 10, textW, h / 10);
  connect(m_remind, &QCheckBox::stateChanged, this, &ModeTips::SetCheckedData);

  QFont bf = font();
  bf.setPixelSize(std::max(1, (h / 10) / 2));
  m_repair = new QPushButton(tr("Repair mode"), this);
  m_repair->setGeometry(w / 5, 9 * (h / 10) - 5, w / 4, h / 10);
  m_repair->setFont(bf);
  m_repair->setFocus();
  connect(m_repair, &QPushButton::clicked, this, &ModeTips::OnBtnFactoryMode);
  m_ordinary = new QPushButton(tr("Return to normal mode"), this);
  m_ordinary->setGeometry(3 * (w / 5), 9 * (h / 10) - 5, w / 4, h / 10);
  m_ordinary->setFont(bf);
  connect(m_ordinary, &QPushButton::clicked, this, &ModeTips::OnBtnOrdinaryMode);
}

void ModeTips::SetCheckedData(int) { m_doNotRemind = !m_doNotRemind; }

void ModeTips::OnBtnFactoryMode() {
  int flags = 0;
  // The bit is added to the value just read, so other run-mode bits survive. If the read fails
  // nothing is written, yet the dialog still closes.
  if (getConfigItem(CFG_ITEM_RUN_MODE, &flags) == 0 && m_doNotRemind) {
    flags |= kRunModeNoRemind;
    setConfigItem(CFG_ITEM_RUN_MODE, &flags);
  }
  accept();
}

void ModeTips::OnBtnOrdinaryMode() {
  // The whole value is overwritten, so a kRunModeNoRemind bit set earlier is cleared too.
  const int flags = 0;
  setConfigItem(CFG_ITEM_RUN_MODE, &flags);
  accept();
}

void ModeTips::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (p.isActive()) {
    const int w = width(), h = height();
    p.drawPixmap(QRect(0, 0, w, h / 10), QPixmap(MainWindow::skinPath(QStringLiteral("mode_title.png"))));
    // With w = 640 the square picture ends at x = 133, just left of the text at 138.
    p.drawPixmap(QRect(5, h / 10, w / 5, w / 5), QPixmap(MainWindow::skinPath(QStringLiteral("repair_mode_tips.png"))));
  }
  QDialog::paintEvent(event);
}
