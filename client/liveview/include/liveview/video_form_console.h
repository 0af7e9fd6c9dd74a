#pragma once
// VideoFormConsole: the strip of six small buttons a live pane shows along its
// bottom edge while the mouse is over it: drive away, intercom, record, sound,
// capture and close. Intercom and sound share one gate: after an accepted
// click on either, both ignore clicks for 2500 ms. An accepted audio click
// first ends whatever audio runs in the grid (a pane's sound, else any
// talk-back) and starts its own only when nothing ran.
#include <QWidget>

class LivePane;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;

class VideoFormConsole : public QWidget {
  Q_OBJECT
 public:
  explicit VideoFormConsole(QWidget* parent);
  ~VideoFormConsole() override;

  void setDriveAwayBtnVisible(bool visible);
  void setTalkBtnVisible(bool visible);
  bool audioButtonsEnabled() const { return m_audioBtnEnabled; }

  static constexpr int kAudioGateMs = 2500;

  // The buttons (tests, skins).
  QPushButton* m_btnDriveAway = nullptr;
  QPushButton* m_btnTalk = nullptr;
  QPushButton* m_btnRecord = nullptr;
  QPushButton* m_btnVoice = nullptr;
  QPushButton* m_btnSnap = nullptr;
  QPushButton* m_btnClose = nullptr;

 signals:
  void signalDriveAwayBtnClicked();

 private slots:
  void on_m_btnClose_clicked();
  void on_m_btnRecord_clicked();
  void on_m_btnTalk_clicked();
  void on_m_btnVoice_clicked();
  void on_m_btnSnap_clicked();

 private:
  void setupUi();
  // The gate; false when the click is to be dropped.
  bool passAudioGate();
  // Ends running audio in the grid; true when something was ended.
  bool endGridAudio();
  LivePane* pane() const;

  QWidget* m_videoForm = nullptr;
  bool m_audioBtnEnabled = true;
  QHBoxLayout* horizontalLayout = nullptr;
};
