/*
 * Frames the local settings: a column of navigation items on the left and three pages that share
 * one rectangle on the right, one of them shown at a time. A hover event from an item reaches
 * customEvent, which passes the item's id to selectItem; that marks the item and shows its page
 * with values read afresh. The constructor creates the widgets and registers the frame as the
 * instance, but gives them no geometry, so resetView has to run before the frame is usable on
 * screen.
 */
#include "settings/system_config.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPalette>

#include <cstring>

#include "app/client_config.h"
#include "core/kalmora_event.h"
#include "core/login_state.h"
#include "settings/sys_basic_config.h"
#include "settings/sys_path_config.h"
#include "settings/sys_time_config.h"
#include "widgets/sys_config_label.h"

namespace {
// Qt hands event types from QEvent::User (1000) upwards to customEvent, which is how this one
// arrives there. The sender has to use the same number.
constexpr int kEventNavItemHover = 1013;

QMutex& instanceMutex() {
  static QMutex m;
  return m;
}
CSystemConfig* g_systemConfigPage = nullptr;

// The colour is set for the three palette groups, so it stays when the window loses focus or the
// widget is disabled. Without autofill a plain child widget would not paint it.
void fillWindow(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Active, QPalette::Window, color);
  p.setColor(QPalette::Inactive, QPalette::Window, color);
  p.setColor(QPalette::Disabled, QPalette::Window, color);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Zeroed first, so whatever the read does not fill shows up as 0 or as empty text instead of stray
// memory.
void readAll(ClientConfigAll* all) {
  std::memset(all, 0, sizeof *all);
  getConfigItem(CFG_ITEM_ALL, all);
}
}  // namespace

CSystemConfig::CSystemConfig(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CSystemConfig"));
  resize(574, 300);
  setWindowTitle(tr("CSystemConfig"));
  {
    QMutexLocker lock(&instanceMutex());
    g_systemConfigPage = this;
  }
  m_separator = new QLabel(this);
  m_basic = new CSysBasicConfig(this);
  m_path = new CSysPathConfig(this);
  m_time = new CSysTimeConfig(this);
  m_pages[0] = m_basic;
  m_pages[1] = m_path;
  m_pages[2] = m_time;
  m_itemBasic = new QSysConfigLabel(ItemBasic, tr("Basic setting"), tr(""), tr(""), this);
  m_itemPath = new QSysConfigLabel(ItemPath, tr("Path setting"), tr(""), tr(""), this);
  m_itemTime = new QSysConfigLabel(ItemTime, tr("Time setting"), tr(""), tr(""), this);
  m_items[0] = m_itemBasic;
  m_items[1] = m_itemPath;
  m_items[2] = m_itemTime;
}

CSystemConfig::~CSystemConfig() {
  QMutexLocker lock(&instanceMutex());
  // A newer frame may have registered itself since; destroying the older one must not unregister
  // it.
  if (g_systemConfigPage == this) g_systemConfigPage = nullptr;
}

CSystemConfig* CSystemConfig::getInstance() {
  if (g_systemConfigPage) return g_systemConfigPage;
  instanceMutex().lock();
  CSystemConfig* page = g_systemConfigPage;
  // Released before a frame is created: the constructor locks this same non-recursive mutex and
  // would otherwise wait for itself for good.
  instanceMutex().unlock();
  if (!page) page = new CSystemConfig(nullptr);  // the constructor registers it
  return page;
}

QSysConfigLabel* CSystemConfig::navItem(int id) const {
  for (QSysConfigLabel* item : m_items)
    if (item && item->getId() == id) return item;
  return nullptr;
}

// Computes the layout from the present size, so the frame must be resized before the call: at 1200
// by 700 the pages get 950 by 700 at x 250. It ends on the basic page, whichever was shown before.
void CSystemConfig::resetView() {
  // Items 50 high at steps of 50 join without gaps. They span x 100 to 249, and the separator
  // covers their last column.
  const int ys[3] = {100, 150, 200};
  // The line to the right of the items starts at the first one: running on
  // above it, it drew with that item's top edge the frame of an empty box.
  m_separator->setGeometry(249, ys[0], 1, 550 - ys[0]);
  fillWindow(m_separator, QColor(0, 0, 0));
  for (int i = 0; i < 3; ++i) {
    m_items[i]->setItemSize(0, 0, 150, 50);
    m_items[i]->move(100, ys[i]);
    fillWindow(m_items[i], QColor(235, 235, 235));
  }
  for (QWidget* page : m_pages)
    if (page) page->setGeometry(250, 0, width() - 250, height());

  ClientConfigAll all;
  readAll(&all);
  m_basic->loadConfig(&all.basic);
  m_path->loadConfig(&all.paths);
  m_time->loadConfig(&all.timeSync);
  highlightItem(ItemBasic);

  readAll(&all);
  for (QWidget* page : m_pages) page->hide();
  m_basic->loadConfig(&all.basic);
  m_basic->show();
}

// Hides the time item from logins that are not local. A page already on screen is not switched.
void CSystemConfig::updateLoginModeView() {
  m_itemTime->setVisible(g_isLocalLogin);
  m_basic->updateLoginModeView();
}

void CSystemConfig::disableHardwareDecoding() { m_basic->disableHardwareAccel(); }

// The type is checked before the cast, since other custom events need not be a KalmoraEvent.
void CSystemConfig::customEvent(QEvent* event) {
  if (static_cast<int>(event->type()) != kEventNavItemHover) return;
  const int id = static_cast<int>(static_cast<KalmoraEvent*>(event)->param1());
  selectItem(id);
}

void CSystemConfig::selectItem(int id) {
  highlightItem(id);
  showPage(id);
}

void CSystemConfig::highlightItem(int id) {
  // Stays 0 when no item has the id, and then no item is marked.
  m_highlighted = 0;
  for (QSysConfigLabel* item : m_items) {
    if (item->getId() == id) {
      item->setEdgeLinesOnGrey(true, true, false, true);
      item->setTextColor(QColor(28, 169, 54));
      m_highlighted = id;
    } else {
      item->setEdgeLinesOnGrey(false, false, true, false);
      item->setTextColor(QColor(0, 0, 0));
    }
  }
}

// Reading the configuration on each call drops unsaved edits, also when the shown page is chosen
// again. An unknown id hides the pages and shows none.
void CSystemConfig::showPage(int id) {
  ClientConfigAll all;
  readAll(&all);
  for (QWidget* page : m_pages) page->hide();
  switch (id) {
    case ItemBasic:
      m_basic->loadConfig(&all.basic);
      m_basic->show();
      break;
    case ItemPath:
      m_path->loadConfig(&all.paths);
      m_path->show();
      break;
    case ItemTime:
      m_time->loadConfig(&all.timeSync);
      m_time->show();
      break;
    default:
      break;
  }
}
