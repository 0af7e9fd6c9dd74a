/*
 * Lays out a play button, a time line and a full-screen button in one bar and turns their clicks
 * and selections into signals for the owner. In the other direction the owner passes in records,
 * play time and button states, which go on to the time line or the button looks. The full-screen
 * flag set by the owner decides whether the bar hides itself two seconds after the mouse leaves
 * it.
 */
#include "video_control_widget.h"

#include <QApplication>
#include <QDesktopWidget>

#include "app_paths.h"
#include "audio_player.h"
#include "log.h"

VideoControlWidget::VideoControlWidget(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName("VideoControlWidget");
  resize(400, 300);
  setWindowTitle(QCoreApplication::translate("VideoControlWidget", "VideoControlWidget"));
  QPalette pal = palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(235, 235, 235), Qt::SolidPattern));
  setPalette(pal);
  // Without this a child widget would not paint the palette's background.
  setAutoFillBackground(true);
  m_fullShowTimer = new QTimer(this);
  connect(m_fullShowTimer, &QTimer::timeout, this, &VideoControlWidget::OnFullShowTimeout);
  m_isFullScreen = false;
  AudioPlayer::getInstance()->setIdentity(1);
  m_timeLine = new TimeLine(this);
  m_timeLine->SetPlayPosColor(0xFF0000);
  // These text-based connections are matched at run time, so a changed signature still compiles
  // but no longer connects.
  connect(m_timeLine, SIGNAL(recordSelected(long)), this, SLOT(OnTimeLineRecordSelected(long)));
  connect(m_timeLine, SIGNAL(sig_ClipSelectTime(long, long)), this, SLOT(OnTimeLineClipSelectTime(long, long)));
  m_appDir = QCoreApplication::applicationDirPath();
  m_btn_Play = new QPushButton(this);
  m_btn_Play->setObjectName("m_btn_Play");
  m_btn_Play->setCheckable(true);
  // Uses m_btn_Play, so the button must exist by now.
  SetPlayLook(false);
  connect(m_btn_Play, &QPushButton::clicked, this, &VideoControlWidget::OnBtnPlayClicked);
  m_btn_FullScreen = new QPushButton(this);
  m_btn_FullScreen->setObjectName("m_btn_FullScreen");
  m_btn_FullScreen->setCheckable(true);
  SetFullScreenLook(false);
  connect(m_btn_FullScreen, &QPushButton::clicked, this, &VideoControlWidget::OnBtnFullScreenClicked);
  QRect avail = QApplication::desktop()->availableGeometry(-1);
  // QRect's right edge is inclusive, hence the 1: 0 to 1919 is 1920 wide. It is measured once, so
  // the button size does not follow a later change of screen.
  m_desktopWidth = avail.right() - avail.left() + 1;
  LogPrint(LOG_LEVEL_DEBUG, "VideoControlWidget:: Video control window initialization completed");
}

QString VideoControlWidget::ButtonStyle(const QString& normal, const QString& hover) const {
  const QString skin = clipvane::skinFolder();
  // Folder and file name are joined directly, so the skin folder must end in a slash.
  return "QPushButton {border-image:url(" + skin + normal +
         "); font-size:25px;} QPushButton:hover:pressed {border-image:url(" + skin + hover +
         ");font-size:25px;} QPushButton:hover:!pressed {border-image:url(" + skin + hover + ");font-size:25px;} ";
}

void VideoControlWidget::SetPlayLook(bool playing) {
  m_btn_Play->setToolTip(QCoreApplication::translate("VideoControlWidget", playing ? "Pause" : "Play"));
  // Setting the state from code does not emit clicked, so no play or pause signal comes back from
  // here.
  m_btn_Play->setChecked(playing);
  m_btn_Play->setStyleSheet(playing ? ButtonStyle("pause.png", "pauseA.png") : ButtonStyle("play.png", "playA.png"));
  update();
}

void VideoControlWidget::SetFullScreenLook(bool full) {
  m_btn_FullScreen->setToolTip(
      QCoreApplication::translate("VideoControlWidget", full ? "Exit Full Screen" : "Full Screen"));
  m_btn_FullScreen->setChecked(full);
  m_btn_FullScreen->setStyleSheet(full ? ButtonStyle("exit_full_screen.png", "exit_full_screenA.png")
                                       : ButtonStyle("full_screen.png", "full_screenA.png"));
  update();
}

void VideoControlWidget::SetRecords(std::vector<ArchiveRecordPtr> records, QDate date) {
  LogPrint(LOG_LEVEL_DEBUG, "VideoControlWidget:: SetRecords()");
  QDateTime day(date, QTime(0, 0, 0, 0));
  // The date comes first because it fixes the day the times are drawn in. The play time then goes
  // to midnight, where it stays if the day has no records; otherwise SetRecords moves it to the
  // first one.
  m_timeLine->SetDate(day);
  m_timeLine->SetPlayTime(int(day.toSecsSinceEpoch()));
  m_timeLine->SetRecords(std::move(records));
}

void VideoControlWidget::SetPlayTime(int time) { m_timeLine->SetPlayTime(time); }
void VideoControlWidget::SetClip(bool isClip) { m_timeLine->SetClip(isClip); }

void VideoControlWidget::Clear() {
  m_timeLine->Clear();
  LogPrint(LOG_LEVEL_DEBUG, "VideoControlWidget:: Clear()");
}

void VideoControlWidget::SetPlayButtonStatus(bool value) {
  SetPlayLook(value);
  LogPrint(LOG_LEVEL_DEBUG, "VideoControlWidget:: SetPlayButtonStatus(), value = %d", int(value));
}

void VideoControlWidget::SetFullScreenValue(bool value) {
  LogPrint(LOG_LEVEL_DEBUG, "VideoControlWidget:: SetFullScreenValue(), value = %d", int(value));
  // This flag governs the hiding, and a click on the button alone does not change it.
  m_isFullScreen = value;
  SetFullScreenLook(value);
}

// About a 64th of the screen width, even and at least 30: 1920 gives 30, 2560 gives 40.
int VideoControlWidget::ButtonSize(int desktopWidth) {
  int q = desktopWidth / 128;
  return q > 15 ? 2 * q : 30;
}

void VideoControlWidget::AdjustLayout() {
  const int W = width(), H = height();
  const int b = ButtonSize(m_desktopWidth);
  const int c = (H - b) / 2;
  m_btn_Play->setGeometry(5, c, b, b);
  m_btn_Play->setIconSize(QSize(b, b));
  m_btn_FullScreen->setGeometry(W - b - 5, c, b, b);
  m_btn_FullScreen->setIconSize(QSize(b, b));
  m_timeLine->setGeometry(b + 10, c, W - 2 * b - 20, b);
  update();
}

void VideoControlWidget::Retranslate() {
  setWindowTitle(QCoreApplication::translate("VideoControlWidget", "VideoControlWidget"));
  // The text follows the checked state, so a change of language leaves state and picture alone.
  m_btn_Play->setToolTip(
      QCoreApplication::translate("VideoControlWidget", m_btn_Play->isChecked() ? "Pause" : "Play"));
  m_btn_FullScreen->setToolTip(QCoreApplication::translate(
      "VideoControlWidget", m_btn_FullScreen->isChecked() ? "Exit Full Screen" : "Full Screen"));
}

void VideoControlWidget::OnBtnPlayClicked(bool checked) {
  LogPrint(LOG_LEVEL_DEBUG, "VideoControlWidget:: OnBtnPlayClicked(), checked = %d", int(checked));
  // The click has already toggled the button, so checked means that playing is wanted. The picture
  // changes in SetPlayLook, not here.
  if (checked)
    emit sig_ResumePlay();
  else
    emit sig_PausePlay();
}

void VideoControlWidget::OnBtnFullScreenClicked(bool checked) {
  LogPrint(LOG_LEVEL_DEBUG, "VideoControlWidget:: OnBtnFullScreenClicked(), checked = %d", int(checked));
  emit sig_FullScreen(checked);
  SetFullScreenLook(checked);
}

void VideoControlWidget::OnTimeLineRecordSelected(long time) { emit sig_PlaySeek(time); }
void VideoControlWidget::OnTimeLineClipSelectTime(long time1, long time2) { emit sig_ClipSelectTime(time1, time2); }

void VideoControlWidget::OnFullShowTimeout() {
  // The timer repeats by default, so it is stopped to fire once per leave. The flag is tested
  // again because full screen may have ended during the wait.
  m_fullShowTimer->stop();
  if (m_isFullScreen) hide();
}

void VideoControlWidget::enterEvent(QEvent*) {
  if (m_isFullScreen) show();
}

void VideoControlWidget::leaveEvent(QEvent*) {
  // Starting a running timer restarts it, so the two seconds count from the latest leave.
  if (m_isFullScreen) m_fullShowTimer->start(2000);
}
