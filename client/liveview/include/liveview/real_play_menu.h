#pragma once
// RealPlayMenu: the live pane's context menu. A QObject that owns a QMenu and
// re-emits each entry as a signal without arguments. The pane builds a fresh
// one at every right-button press, sets which entries show and which Open
// entries carry a check mark, and runs it at the mouse position.
//
// Top-level entries (index: text): 0 "Stream" (Mainstream / Substream),
// 1 "Stop preview", 2 "Stop all preview", 3 "Manual recording" (Open / Close),
// 4 "Capture", 5 "Intercom" (Open / Close), 6 "Sound" (Open / Close),
// 7 "Drive Away" (Open / Close), 8 "Remote Setting", and for devices reached
// by address 9 "Sync.time" and 10 "Video Manage".
#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QWidget;

class RealPlayMenu : public QObject {
  Q_OBJECT
 public:
  enum Entry {
    Stream = 0, StopPreview, StopAllPreview, ManualRecording, Capture, Intercom, Sound, DriveAway,
    RemoteSetting, SyncTime, VideoManage, EntryCount
  };
  RealPlayMenu(QWidget* parent, bool withLocalEntries);
  ~RealPlayMenu() override;

  void setActionVisible(unsigned index, bool visible);
  void setStreamChecked(int stream);
  void setRecordChecked(bool open);
  void setTalkChecked(bool open);
  void setVoiceChecked(bool open);
  void setDriveAwayChecked(bool open);
  void exec(const QPoint& globalPos);

  // Inspection (tests): null for an entry that does not exist.
  QMenu* menu() const { return m_menu; }
  QAction* action(unsigned index) const { return index < EntryCount ? m_actions[index] : nullptr; }
  // Sub-entries: 0 Mainstream, 1 Substream, then Open / Close of recording,
  // Intercom, Sound and Drive Away.
  QAction* subAction(unsigned index) const { return index < 10 ? m_subActions[index] : nullptr; }
  // Visible top-level entries, in order (the texts as shown).
  QStringList visibleEntries() const;

 signals:
  void signalMainStreamTriggered();
  void signalSubStreamTriggered();
  void signalStopRealPlayTriggered();
  void signalStopAllRealPlayTriggered();
  void signalOpenManualRecordTriggered();
  void signalCloseManualRecordTriggered();
  void signalOpenVoiceTriggered();
  void signalCloseVoiceTriggered();
  void signalOpenTalkTriggered();
  void signalCloseTalkTriggered();
  void signalSnapTriggered();
  void signalRemoteConfigTriggered();
  void signalSysTimeTriggered();
  void signalNVRVideoManageTriggered();
  void signalOpenDriveAwayTriggered();
  void signalCloseDriveAwayTriggered();

 private:
  void setPairChecked(int openIndex, bool open);

  QMenu* m_menu = nullptr;
  QAction* m_actions[EntryCount] = {};
  QMenu* m_subMenus[5] = {};
  QAction* m_subActions[10] = {};
};
