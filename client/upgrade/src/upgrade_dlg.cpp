/*
 * Prompts the user with an upgrade offer and reports the choice through signals that carry the
 * offer. setUpgradeInfo() fills the dialog and decides whether it may be declined; a forced offer
 * hides the ways out, and the key and close handlers refuse them as well. Accepting runs a
 * download, either in DownloadDlg or in a runner installed for the whole process, between a
 * started and an ended signal. The window is frameless, so it paints its own title bar and handles
 * dragging itself.
 */
#include "upgrade/upgrade_dlg.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "upgrade/app_logo.h"
#include "upgrade/download_dlg.h"
#include "upgrade/first_show.h"
#include "upgrade/update_content_wt.h"

namespace {
// One runner shared by all instances of the dialog, built on first use. It starts out empty, which
// selects the built-in DownloadDlg.
UpgradeDlg::DownloadRunner& downloadRunner() {
  static UpgradeDlg::DownloadRunner r;
  return r;
}
QString skinFile(const char* name) { return g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/") + QLatin1String(name); }
}  // namespace

// Affects each later press of the upgrade button, also in dialogs that already exist; an empty
// runner brings DownloadDlg back.
void UpgradeDlg::setDownloadRunner(DownloadRunner runner) { downloadRunner() = std::move(runner); }

UpgradeDlg::UpgradeDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UpgradeDlg"));
  resize(657, 349);
  setWindowTitle(tr("UpgradeDlg"));
  auto* v = new QVBoxLayout(this);
  v->setSpacing(6);
  v->setContentsMargins(11, 0, 11, 11);
  auto* title = new QHBoxLayout();
  title->setSpacing(6);
  iconLb = new QLabel(this);
  iconLb->setObjectName(QStringLiteral("iconLb"));
  titleLb = new QLabel(tr("New version found"), this);
  titleLb->setObjectName(QStringLiteral("titleLb"));
  btnClose = new QPushButton(this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setFixedSize(20, 20);
  title->addWidget(iconLb);
  title->addWidget(titleLb);
  title->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  title->addWidget(btnClose);
  v->addLayout(title);
  auto* version = new QHBoxLayout();
  version->setSpacing(6);
  versionLb = new QLabel(this);
  versionLb->setObjectName(QStringLiteral("versionLb"));
  // The version text comes from the upgrade service: never read as markup.
  versionLb->setTextFormat(Qt::PlainText);
  version->addWidget(versionLb);
  version->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  v->addLayout(version);
  widget = new UpdateContentWt(this);
  widget->setObjectName(QStringLiteral("widget"));
  v->addWidget(widget, 10);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(6);
  ignoreLb = new QLabel(tr("<u>Ignore this version and do not remind again</u>"), this);
  ignoreLb->setObjectName(QStringLiteral("ignoreLb"));
  cancleBtn = new QPushButton(tr("Cancel"), this);
  cancleBtn->setObjectName(QStringLiteral("cancleBtn"));
  upgradeNowBtn = new QPushButton(tr("Upgrade now"), this);
  upgradeNowBtn->setObjectName(QStringLiteral("upgradeNowBtn"));
  buttons->addWidget(ignoreLb);
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  buttons->addWidget(cancleBtn);
  buttons->addWidget(upgradeNowBtn);
  v->addLayout(buttons);

  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  QPalette p = palette();
  p.setColor(QPalette::All, QPalette::Window, QColor(236, 236, 236));
  setPalette(p);
  setAutoFillBackground(true);
  setLabelFontColor(titleLb, Qt::black, 20);
  setLabelFontColor(versionLb, Qt::black, 14);
  QFont bold = versionLb->font();
  bold.setBold(true);
  versionLb->setFont(bold);
  // The same 60 pixels are the height of the painted bar in paintEvent() and of the drag area in
  // mousePressEvent(); change all three together.
  titleLb->setFixedHeight(60);
  iconLb->setFixedSize(40, 40);
  const QPixmap logo = appLogo(40);
  if (!logo.isNull()) iconLb->setPixmap(logo);
  setButtonStyleSheet(btnClose, 1, QStringLiteral("mw_close.png"), QStringLiteral("mw_closA.png"), QString(),
                      QStringLiteral("mw_closeA.png"), QString());
  ignoreLb->setStyleSheet(QStringLiteral("color:red"));
  // A QLabel has no clicked signal, so eventFilter() gives this one its hover look and its click.
  ignoreLb->installEventFilter(this);
  connect(cancleBtn, &QPushButton::clicked, this, &UpgradeDlg::slotCancleBtnBtnClicked);
  connect(btnClose, &QPushButton::clicked, this, &UpgradeDlg::slotCancleBtnBtnClicked);
  connect(upgradeNowBtn, &QPushButton::clicked, this, &UpgradeDlg::slotUpgradeNowBtnClicked);
}

void UpgradeDlg::setUpgradeInfo(const TUpgradeInfo& info) {
  m_info = info;
  versionLb->setText(tr("version:") + info.version);
  widget->setUpgradeInfo(info);
  // For a forced offer the upgrade button is the only one left visible. Setting visibility both
  // ways lets the same dialog be given another offer later.
  const bool optional = !info.isForceUpgrade;
  ignoreLb->setVisible(optional);
  cancleBtn->setVisible(optional);
  btnClose->setVisible(optional);
}

void UpgradeDlg::slotCancleBtnBtnClicked() {
  emit signalCancleBtnBtnClicked(m_info);
  accept();
}

// Blocks until the runner or the download dialog's exec() returns, so signalDownloadEnded comes
// last. A runner gets the dialog and the offer, but no result signal is connected for it here.
void UpgradeDlg::slotUpgradeNowBtnClicked() {
  emit signalDownloadStarted(m_info);
  if (downloadRunner()) {
    downloadRunner()(this, m_info);
  } else {
    DownloadDlg dlg(this);
    // Connected before startDownload(), so a result reported during that call is not missed.
    connect(&dlg, &DownloadDlg::signalDownloadResult, this, &UpgradeDlg::slotDownloadResult);
    dlg.startDownload(m_info);
    dlg.exec();
  }
  emit signalDownloadEnded();
}

// Success with an empty path counts as a failure: there is no file to hand on. A failure is
// reported like a cancel and closes the prompt, for a forced offer as well.
void UpgradeDlg::slotDownloadResult(bool bSuccess, QString downloadFile) {
  if (bSuccess && !downloadFile.isEmpty()) {
    // The window installs it and quits, or, where it cannot run here, keeps
    // running and says so: the prompt closes either way (a forced offer too),
    // its offer stays pending.
    emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, downloadFile);
    accept();
    return;
  }
  emit signalCancleBtnBtnClicked(m_info);
  accept();
}

bool UpgradeDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ignoreLb) {
    if (event->type() == QEvent::Enter)
      ignoreLb->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
    else if (event->type() == QEvent::Leave)
      ignoreLb->setStyleSheet(QStringLiteral("color:red"));
    else if (event->type() == QEvent::MouseButtonPress) {
      emit signalIgnoreBtnBtnClicked(m_info);
      accept();
    }
  }
  // The event is passed on even after a click was handled, so the label still gets its normal
  // processing.
  return QDialog::eventFilter(watched, event);
}

void UpgradeDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->pos().y() <= 60) {
    m_dragging = true;
    // Kept relative to the window and not updated during the drag. A press at (100, 20) followed
    // by a move to (110, 25) shifts the window by (10, 5), which puts the cursor back at (100, 20)
    // inside it.
    m_dragStart = event->pos();
  }
}

void UpgradeDlg::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging) move(pos() + (event->pos() - m_dragStart));
}

void UpgradeDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dragging = false;
}

// QDialog rejects on Escape, so a forced offer has to return before the base class sees the key.
// For an optional offer the cancel signal is sent first, then the base class closes the dialog.
void UpgradeDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (m_info.isForceUpgrade) {
      event->ignore();
      return;
    }
    emit signalCancleBtnBtnClicked(m_info);
  }
  QDialog::keyPressEvent(event);
}

void UpgradeDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  const QPixmap bar(skinFile("drop_title.png"));
  // When the picture cannot be loaded, the plain window background stays as the title bar.
  if (painter.isActive() && !bar.isNull()) painter.drawPixmap(QRect(0, 0, width(), 60), bar);
}

// Covers closing by the window system, which goes past the dialog's own buttons: ignoring the
// event keeps a forced offer open, while an optional one counts as cancelled.
void UpgradeDlg::closeEvent(QCloseEvent* event) {
  if (m_info.isForceUpgrade) {
    event->ignore();
    return;
  }
  emit signalCancleBtnBtnClicked(m_info);
  event->accept();
}

void UpgradeDlg::showEvent(QShowEvent* event) {
  if (m_firstShow) {
    m_firstShow = false;
    // Asks for a size in proportion to the screen: 1920 x 1080 gives 505 x 284 after truncation.
    // Later shows skip this block.
    placeOnFirstShow(this, [](const QRect& s) {
      return QSize(static_cast<int>(s.width() / 3.8), static_cast<int>(s.height() / 3.8));
    });
    upgradeNowBtn->setFocus(Qt::OtherFocusReason);
  }
  QDialog::showEvent(event);
}
