/*
 * Builds the about box in code, shows product, version and build time, and lets the user look for
 * a client upgrade and fetch it. m_upgradeInfo is the state behind the view: with an empty
 * downloadUrl there is no offer and the one button asks the client function for a check, otherwise
 * it downloads the offer. setUpgradeInfo and slotCheckUpgradeVersionResult both store into it and
 * redraw through updateVersionView, but only once the first showEvent has placed and drawn the
 * box. A finished download travels from DownloadDlg through slotDownloadResult to
 * ModuleSignalCtrl, which is asked to close the client for the installer.
 */
#include "upgrade/about_widget.h"

#include <QSysInfo>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "app/client_config.h"
#include "core/globals.h"
#include "core/module_signal_ctrl.h"
#include "core/screen_utils.h"
#include "core/text_utils.h"
#include "function/kalmora_client_function.h"
#include "upgrade/app_logo.h"
#include "upgrade/download_dlg.h"
#include "upgrade/first_show.h"
#include "upgrade/update_content_wt.h"
#include "upgrade/upgrade_files.h"

namespace {
AboutWidget::DownloadRunner& downloadRunner() {
  static AboutWidget::DownloadRunner r;
  return r;
}

QHBoxLayout* row(QVBoxLayout* into, int spacing = 6) {
  auto* h = new QHBoxLayout();
  h->setSpacing(spacing);
  into->addLayout(h);
  return h;
}
}  // namespace

void AboutWidget::setDownloadRunner(DownloadRunner runner) { downloadRunner() = std::move(runner); }

AboutWidget::AboutWidget(QWidget* parent) : DropShadowWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("AboutWidget"));
  resize(324, 181);
  setWindowTitle(tr("About"));
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(6);
  int l, t, r, b;
  verticalLayout->getContentsMargins(&l, &t, &r, &b);
  // Only the top margin goes: paintEvent draws the title picture from y = 0, and the title row has
  // to start there to lie on it.
  verticalLayout->setContentsMargins(l, 0, r, b);

  QHBoxLayout* titleRow = row(verticalLayout);
  m_lblTextTitle = new QLabel(tr("About"), this);
  m_lblTextTitle->setObjectName(QStringLiteral("m_lblTextTitle"));
  m_lblTextTitle->setAlignment(Qt::AlignCenter);
  m_btnClose = new QPushButton(this);
  m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
  m_btnClose->setFixedSize(20, 20);
  titleRow->addWidget(m_lblTextTitle);
  titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  titleRow->addWidget(m_btnClose);

  auto* mainRow = new QHBoxLayout();
  mainRow->setSpacing(20);
  verticalLayout->addLayout(mainRow);
  auto* iconColumn = new QVBoxLayout();
  iconColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  lab_icon = new QLabel(this);
  lab_icon->setObjectName(QStringLiteral("lab_icon"));
  lab_icon->setFixedSize(128, 128);
  iconColumn->addWidget(lab_icon);
  iconColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  mainRow->addLayout(iconColumn);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(6);
  mainRow->addLayout(texts);
  auto addRow = [&](QWidget* a, QWidget* b2) {
    QHBoxLayout* h = row(texts);
    h->addWidget(a);
    if (b2) h->addWidget(b2);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  };
  lab_text = new QLabel(QStringLiteral("Kalmora"), this);
  lab_text->setAlignment(Qt::AlignCenter);
  addRow(lab_text, nullptr);
  lab_version = new QLabel(tr("current Version:"), this);
  lab_version_val = new QLabel(this);
  addRow(lab_version, lab_version_val);
  lab_build_time = new QLabel(tr("Time:"), this);
  lab_build_time_val = new QLabel(this);
  addRow(lab_build_time, lab_build_time_val);
  upgradeBtn = new QPushButton(this);
  upgradeBtn->setObjectName(QStringLiteral("upgradeBtn"));
  addRow(upgradeBtn, nullptr);
  hintLb = new QLabel(this);
  hintLb->setObjectName(QStringLiteral("hintLb"));
  hintLb->setAlignment(Qt::AlignCenter);
  hintLb->setWordWrap(true);
  // The hint may hold the upgrade service's own message: shown as it stands,
  // never as markup.
  hintLb->setTextFormat(Qt::PlainText);
  addRow(hintLb, nullptr);

  m_firstShow = true;
  // The word size of this build, and beside the version the architecture
  // it was built for (the cloud's build tag names the original's 32 bits,
  // which this build is not).
  lab_text->setText(g_productName + QStringLiteral("（") +
                    (QSysInfo::WordSize == 64 ? tr("64bit") : tr("32bit")) + QStringLiteral("）"));
  QFont f = lab_text->font();
  f.setWeight(75);
  f.setPointSize(12);
  lab_text->setFont(f);
  lab_version_val->setText(buildDescription());
  char date[1024] = {};
  getBuildDate(date, sizeof date);
  // __TIME__ is put in by the compiler when this file is translated, so the clock part changes
  // only when this file is compiled again.
  lab_build_time_val->setText(QString::fromLatin1(date) + QStringLiteral(" ") + QStringLiteral(__TIME__));
  setButtonStyleSheet(m_btnClose, 1, QStringLiteral("mw_close.png"), QStringLiteral("mw_closeA.png"),
                      QStringLiteral("mw_closeA.png"), QString(), QString());
  connect(m_btnClose, SIGNAL(clicked()), this, SLOT(onbtnCloseclicked()));
  initView();
}

void AboutWidget::initView() {
  hintLb->clear();
  m_updateContentWt = new UpdateContentWt(this);
  m_updateContentWt->hide();
  // With SetFixedSize the box takes the size its layout asks for, so it grows when
  // updateVersionView adds the notes and shrinks when they are taken out; a resize from outside
  // has no lasting effect.
  verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
  setLabelFontColor(m_lblTextTitle, Qt::black, 20);
  m_lblTextTitle->setFixedHeight(60);
  QPalette p = hintLb->palette();
  p.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red));
  hintLb->setPalette(p);
  connect(upgradeBtn, &QPushButton::clicked, this, &AboutWidget::slotUpgradeBtnClicked);
  if (g_clientFunction)
    connect(g_clientFunction, &KalmoraClientFunction::signalCheckUpgradeVersionResult, this,
            &AboutWidget::slotCheckUpgradeVersionResult);
  upgradeBtn->setStyleSheet(QStringLiteral(
      "QPushButton{background-color:rgb(236, 236, 236);border:1px solid black;padding: 5px;border-radius: 5px;"
      "font-size:13px;font-weight:bold;}QPushButton:hover{background-color:rgb(200, 200, 200);}"));
  upgradeBtn->setFixedSize(240, 30);
  hintLb->setFixedWidth(upgradeBtn->width());
  // A child of the button, so its position counts from the button's corner; a radius of half the 6
  // pixel side makes it round.
  m_lblRedDot = new QLabel(upgradeBtn);
  m_lblRedDot->setFixedSize(6, 6);
  m_lblRedDot->setStyleSheet(QStringLiteral("background-color: red; border-radius: 3px;"));
  m_lblRedDot->hide();
  // The icon place shows the client's logo (the form leaves it empty).
  const QPixmap logo = appLogo(96);
  if (!logo.isNull()) {
    lab_icon->setPixmap(logo);
    lab_icon->setAlignment(Qt::AlignCenter);
  }
  m_titlePixmap.load(g_appDirPath + QStringLiteral("/Skin/Default/MainWinodw/drop_title.png"));
}

void AboutWidget::setUpgradeInfo(const TUpgradeInfo& upgradeInfo) {
  m_upgradeInfo = upgradeInfo;
  if (!m_firstShow) updateVersionView();
}

// Redraws from the offer as it stands. With no offer the hint is left alone, so that the caller
// can put its own text there afterwards.
void AboutWidget::updateVersionView() {
  if (m_upgradeInfo.downloadUrl.isEmpty()) {
    m_updateContentWt->hide();
    verticalLayout->removeWidget(m_updateContentWt);
    upgradeBtn->setText(tr("Version Detection"));
    m_lblRedDot->hide();
    return;
  }
  m_updateContentWt->setUpgradeInfo(m_upgradeInfo);
  m_updateContentWt->setFixedHeight(height() / 3);
  // Taken out before it is added again, so that a repeated call leaves the notes once in the
  // layout, at its end.
  verticalLayout->removeWidget(m_updateContentWt);
  verticalLayout->addWidget(m_updateContentWt);
  m_updateContentWt->show();
  // The offered version as the current one is shown: without the cloud's
  // processor word.
  QString version = m_upgradeInfo.version;
  // Removes each v of either case, wherever it stands: V1.0.13 is shown as 1.0.13. version is a
  // copy, so the offer itself keeps its text.
  version.remove(QLatin1Char('v')).remove(QLatin1Char('V'));
  // A version the user chose to ignore is still there to download, but not
  // announced as new.
  const bool ignored =
      m_upgradeInfo.versionCode != 0 && m_upgradeInfo.versionCode == ClientConfig::getInstance()->getIgnoreVersion();
  hintLb->setText(ignored ? tr("You chose to ignore this version; it can still be downloaded")
                          : tr("Download and install a new version"));
  upgradeBtn->setText(ignored ? tr("version:%1").arg(version) : tr("new version:%1").arg(version));
  // With the button 240 wide and the dot 6, the dot goes to x = 240 - 12 = 228 and y = 6, which
  // leaves 6 pixels free on the right as at the top.
  m_lblRedDot->move(upgradeBtn->width() - 2 * m_lblRedDot->width(), m_lblRedDot->height());
  m_lblRedDot->setVisible(!ignored);
}

void AboutWidget::slotCheckUpgradeVersionResult(int code, const QString& msg, const TUpgradeInfo& upgradeVerInfo) {
  // A check that failed (no answer, an error page or code) tells nothing of
  // the versions: an offer shown stays there to download.
  if (code != 0 && !m_upgradeInfo.downloadUrl.isEmpty()) return;
  // An answer with code 0 and no downloadUrl lands here too and so withdraws an offer shown
  // earlier.
  m_upgradeInfo = upgradeVerInfo;
  if (!m_firstShow) updateVersionView();
  if (!upgradeVerInfo.downloadUrl.isEmpty()) return;
  // Set after updateVersionView, which with no offer leaves the hint as it is. A failed check
  // shows the message it brought or, if that is empty, the code, as in unknown error(7).
  if (code == 0)
    hintLb->setText(tr("(It is already the latest version)"));
  else
    hintLb->setText(!msg.isEmpty() ? msg : tr("unknown error(%1)").arg(code));
}

void AboutWidget::slotUpgradeBtnClicked() {
  hintLb->clear();
  if (m_upgradeInfo.downloadUrl.isEmpty()) {
    if (g_clientFunction) g_clientFunction->requestCheckUpgradeVersion();
    return;
  }
  // A copy, because the download runs a nested event loop in which a late check result may replace
  // m_upgradeInfo; the signal and the download thus use the same offer.
  const TUpgradeInfo offer = m_upgradeInfo;
  emit signalDownloadStarted(offer);
  if (downloadRunner()) {
    downloadRunner()(this, offer);
  } else {
    DownloadDlg dlg(this);
    connect(&dlg, &DownloadDlg::signalDownloadResult, this, &AboutWidget::slotDownloadResult);
    dlg.startDownload(offer);
    dlg.exec();
  }
  // With DownloadDlg, exec() returns after the dialog has reported its result, so signalCloseApp,
  // if it is sent, comes before this signal.
  emit signalDownloadEnded();
}

// A failed or cancelled download arrives as false with an empty name and leaves the client
// running.
void AboutWidget::slotDownloadResult(bool bSuccess, const QString& downloadFile) {
  if (bSuccess && !downloadFile.isEmpty()) emit ModuleSignalCtrl::getInstance()->signalCloseApp(false, downloadFile);
}

void AboutWidget::onbtnCloseclicked() {
  close();
  reject();
}

void AboutWidget::showEvent(QShowEvent* event) {
  if (m_firstShow) {
    m_firstShow = false;
    placeOnFirstShow(this, nullptr);
    updateVersionView();
  }
  DropShadowWidget::showEvent(event);
}

void AboutWidget::paintEvent(QPaintEvent* event) {
  DropShadowWidget::paintEvent(event);
  QPainter painter(this);
  if (!painter.isActive()) return;
  if (!m_titlePixmap.isNull()) painter.drawPixmap(QRectF(0, 0, width(), 60.0), m_titlePixmap, QRectF(m_titlePixmap.rect()));
  // The box has no window frame of its own: a thin rim sets it off from the
  // grey window behind it.
  painter.setPen(QPen(QColor::fromRgb(kFrameColor), 1));
  painter.setBrush(Qt::NoBrush);
  // drawRect with a pen one pixel wide covers one pixel more than the rectangle's width and
  // height, so the rectangle is made smaller: 324 wide becomes 323, and the right line falls on
  // column 323, the last one.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
