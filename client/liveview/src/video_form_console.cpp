/*
 * Builds the strip of six small buttons of a live pane and turns clicks into calls on that pane.
 * The parent widget is remembered and converted to a LivePane when a click needs it, so a parent
 * that is no pane makes the click do nothing. Talk and sound share a short time gate and first end
 * any audio running in the grid. Drive-away is passed on as a signal instead.
 */
#include "liveview/video_form_console.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

#include "core/screen_utils.h"
#include "liveview/live_pane.h"
#include "liveview/pane_pictures.h"

VideoFormConsole::VideoFormConsole(QWidget* parent) : QWidget(parent), m_videoForm(parent) {
  setupUi();
  struct Skin {
    QPushButton* button;
    const char* normal;
    const char* pressed;
    QString tip;
  };
  // The table copies the button pointers, so it can only be filled after setupUi has created them.
  const Skin skins[] = {
      {m_btnDriveAway, "drive_away_noraml.png", "drive_away_on.png", tr("Drive away")},
      {m_btnRecord, "vc_record.png", "vc_recordA.png", tr("Record")},
      {m_btnTalk, "vc_talk.png", "vc_talkA.png", tr("Intercom")},
      {m_btnVoice, "vc_voice.png", "vc_voiceA.png", tr("sound")},
      {m_btnSnap, "vc_snap.png", "vc_snapA.png", tr("Capture")},
      {m_btnClose, "vc_close.png", "vc_closeA.png", tr("Close")},
  };
  for (const Skin& s : skins) {
    // Decided button by button: one missing picture changes only that button to the icon form.
    if (!paneSkinFile(QLatin1String(s.normal)).isEmpty()) {
      setButtonStyleSheet(s.button, SKIN_MAINWINDOW, QLatin1String(s.normal), QLatin1String(s.pressed),
                          QLatin1String(s.normal), QString(), QString());
    } else {
      // No skin picture: the pane's own, as the button's icon.
      s.button->setStyleSheet(QStringLiteral("QPushButton{border: none; background: transparent;}"));
      s.button->setIcon(QIcon(panePicture(QLatin1String(s.normal))));
      s.button->setIconSize(QSize(20, 20));
      // A click on the button then leaves the keyboard focus where it was.
      s.button->setFocusPolicy(Qt::NoFocus);
    }
    s.button->setToolTip(s.tip);
  }
  connect(m_btnDriveAway, &QAbstractButton::clicked, this, &VideoFormConsole::signalDriveAwayBtnClicked);
}

VideoFormConsole::~VideoFormConsole() = default;

void VideoFormConsole::setupUi() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("VideoFormConsole"));
  resize(364, 23);
  horizontalLayout = new QHBoxLayout(this);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(2);
  horizontalLayout->setContentsMargins(0, 0, 2, 0);
  // The stretching spacer pushes the buttons to the right edge, where they take 132 pixels: six of
  // 20, five gaps of 2 and the margin of 2.
  horizontalLayout->addItem(new QSpacerItem(205, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  auto make = [this](const char* name) {
    auto* b = new QPushButton(this);
    // The name is functional: connectSlotsByName joins a button called m_btnClose to
    // on_m_btnClose_clicked, so renaming one without the other cuts the connection.
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(20, 20);
    b->setMaximumSize(20, 20);
    horizontalLayout->addWidget(b);
    return b;
  };
  m_btnDriveAway = make("m_btnDriveAway");
  m_btnTalk = make("m_btnTalk");
  m_btnRecord = make("m_btnRecord");
  m_btnVoice = make("m_btnVoice");
  m_btnSnap = make("m_btnSnap");
  m_btnClose = make("m_btnClose");
  setWindowTitle(tr("Form"));
  // Must come after all buttons are created and named. The drive-away button has no slot of that
  // pattern, so the constructor connects it by hand.
  QMetaObject::connectSlotsByName(this);
}

void VideoFormConsole::setDriveAwayBtnVisible(bool visible) { m_btnDriveAway->setVisible(visible); }
void VideoFormConsole::setTalkBtnVisible(bool visible) { m_btnTalk->setVisible(visible); }

LivePane* VideoFormConsole::pane() const { return LivePane::fromWidget(m_videoForm); }

void VideoFormConsole::on_m_btnClose_clicked() {
  if (LivePane* p = pane()) p->stopRealPlay(1);
}

void VideoFormConsole::on_m_btnRecord_clicked() {
  if (LivePane* p = pane()) p->toggleManualRecord();
}

void VideoFormConsole::on_m_btnSnap_clicked() {
  if (LivePane* p = pane()) p->snapShot(true);
}

// Lets one click through and drops further ones until kAudioGateMs has passed. Both audio buttons
// use the same flag, so a click on one also blocks the other. The timer is tied to this widget and
// does not fire after its destruction.
bool VideoFormConsole::passAudioGate() {
  if (!m_audioBtnEnabled) return false;
  m_audioBtnEnabled = false;
  QTimer::singleShot(kAudioGateMs, Qt::CoarseTimer, this, [this] { m_audioBtnEnabled = true; });
  return true;
}

// Returns true when the click was used up by ending audio. Sound is tested first, so if sound and
// talk are both running, one click ends only the sound.
bool VideoFormConsole::endGridAudio() {
  LivePane* p = pane();
  LivePaneGrid* grid = p ? p->grid() : nullptr;
  if (!grid) return false;
  if (grid->isGridSoundOn()) {
    grid->closeSound();
    return true;
  }
  if (grid->isAnyTalking()) {
    grid->stopAllTalk();
    return true;
  }
  return false;
}

void VideoFormConsole::on_m_btnTalk_clicked() {
  // The gate comes first so that a dropped click cannot end audio. While another pane of the grid
  // has sound, the first click only silences it, and a second one after the gate reopens acts on
  // this pane.
  if (!passAudioGate() || endGridAudio()) return;
  if (LivePane* p = pane()) p->startTalk();
}

void VideoFormConsole::on_m_btnVoice_clicked() {
  if (!passAudioGate() || endGridAudio()) return;
  if (LivePane* p = pane()) p->openSound();
}
