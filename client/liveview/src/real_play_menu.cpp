#include "liveview/real_play_menu.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

RealPlayMenu::RealPlayMenu(QWidget* parent, bool withLocalEntries) : QObject(parent) {
  const QString texts[EntryCount] = {tr("Stream"),     tr("Stop preview"),   tr("Stop all preview"),
                                     tr("Manual recording"), tr("Capture"), tr("Intercom"),
                                     tr("Sound"),      tr("Drive Away"),     tr("Remote Setting"),
                                     tr("Sync.time"),  tr("Video Manage")};
  const QString subTexts[10] = {tr("Mainstream"), tr("Substream"), tr("Open"), tr("Close"), tr("Open"),
                                tr("Close"),      tr("Open"),      tr("Close"), tr("Open"), tr("Close")};
  m_menu = new QMenu(parent);
  for (QMenu*& m : m_subMenus) m = new QMenu(m_menu);
  const int count = withLocalEntries ? EntryCount : SyncTime;
  for (int i = 0; i < count; ++i) m_actions[i] = new QAction(texts[i], m_menu);
  for (int i = 0; i < 10; ++i) {
    m_subActions[i] = new QAction(subTexts[i], m_menu);
    m_subActions[i]->setCheckable(true);
    m_subActions[i]->setChecked(false);
  }
  m_subMenus[0]->addAction(m_subActions[0]);
  m_subMenus[0]->addAction(m_subActions[1]);
  for (int pair = 0; pair < 4; ++pair) {
    m_subMenus[pair + 1]->addAction(m_subActions[2 + pair * 2]);
    m_subMenus[pair + 1]->addAction(m_subActions[3 + pair * 2]);
  }
  m_actions[Stream]->setMenu(m_subMenus[0]);
  m_actions[ManualRecording]->setMenu(m_subMenus[1]);
  m_actions[Intercom]->setMenu(m_subMenus[2]);
  m_actions[Sound]->setMenu(m_subMenus[3]);
  m_actions[DriveAway]->setMenu(m_subMenus[4]);
  for (int i = 0; i < count; ++i) m_menu->addAction(m_actions[i]);

  connect(m_subActions[0], &QAction::triggered, this, &RealPlayMenu::signalMainStreamTriggered);
  connect(m_subActions[1], &QAction::triggered, this, &RealPlayMenu::signalSubStreamTriggered);
  connect(m_actions[StopPreview], &QAction::triggered, this, &RealPlayMenu::signalStopRealPlayTriggered);
  connect(m_actions[StopAllPreview], &QAction::triggered, this, &RealPlayMenu::signalStopAllRealPlayTriggered);
  connect(m_subActions[2], &QAction::triggered, this, &RealPlayMenu::signalOpenManualRecordTriggered);
  connect(m_subActions[3], &QAction::triggered, this, &RealPlayMenu::signalCloseManualRecordTriggered);
  connect(m_subActions[4], &QAction::triggered, this, &RealPlayMenu::signalOpenTalkTriggered);
  connect(m_subActions[5], &QAction::triggered, this, &RealPlayMenu::signalCloseTalkTriggered);
  connect(m_subActions[6], &QAction::triggered, this, &RealPlayMenu::signalOpenVoiceTriggered);
  connect(m_subActions[7], &QAction::triggered, this, &RealPlayMenu::signalCloseVoiceTriggered);
  connect(m_subActions[8], &QAction::triggered, this, &RealPlayMenu::signalOpenDriveAwayTriggered);
  connect(m_subActions[9], &QAction::triggered, this, &RealPlayMenu::signalCloseDriveAwayTriggered);
  connect(m_actions[Capture], &QAction::triggered, this, &RealPlayMenu::signalSnapTriggered);
  connect(m_actions[RemoteSetting], &QAction::triggered, this, &RealPlayMenu::signalRemoteConfigTriggered);
  if (withLocalEntries) {
    connect(m_actions[SyncTime], &QAction::triggered, this, &RealPlayMenu::signalSysTimeTriggered);
    connect(m_actions[VideoManage], &QAction::triggered, this, &RealPlayMenu::signalNVRVideoManageTriggered);
  }
}

RealPlayMenu::~RealPlayMenu() { delete m_menu; }

void RealPlayMenu::setActionVisible(unsigned index, bool visible) {
  if (index >= EntryCount || !m_actions[index]) return;
  m_actions[index]->setVisible(visible);
}

void RealPlayMenu::setStreamChecked(int stream) {
  m_subActions[0]->setChecked(stream == 0);
  m_subActions[1]->setChecked(stream == 1);
}

void RealPlayMenu::setPairChecked(int openIndex, bool open) {
  m_subActions[openIndex]->setChecked(open);
  m_subActions[openIndex + 1]->setChecked(false);
}

void RealPlayMenu::setRecordChecked(bool open) { setPairChecked(2, open); }
void RealPlayMenu::setTalkChecked(bool open) { setPairChecked(4, open); }
void RealPlayMenu::setVoiceChecked(bool open) { setPairChecked(6, open); }
void RealPlayMenu::setDriveAwayChecked(bool open) { setPairChecked(8, open); }

void RealPlayMenu::exec(const QPoint& globalPos) {
  if (m_menu) m_menu->exec(globalPos);
}

QStringList RealPlayMenu::visibleEntries() const {
  QStringList out;
  for (QAction* a : m_actions)
    if (a && a->isVisible()) out << a->text();
  return out;
}
