// The NVR configuration window's navigation: group and item labels, their
// looks, the hover events and the page shown for an item with its requests.
#include <QColor>
#include <QStackedWidget>
#include <QTimer>

#include "core/dev_info.h"
#include "core/kalmora_event.h"
#include "function/client_types.h"
#include "nvrconfig/nvr_config.h"
#include "widgets/sys_config_label.h"

namespace {

const QColor kSelected(236, 108, 0);
const QColor kUnselected(28, 169, 54);

// The groups with an item list, in the order of m_groupItems.
const int kGroups[] = {NVR_GROUP_GENERAL, NVR_GROUP_CHANNEL, NVR_GROUP_NETWORK,
                       NVR_GROUP_RECORD,  NVR_GROUP_SYSTEM,  NVR_GROUP_PERIPHERALS};

// Turns a group number into its place in m_groupItems, for example 2 for NVR_GROUP_NETWORK. A
// group without an item list gives -1.
int groupIndex(int group) {
  for (int i = 0; i < 6; ++i)
    if (kGroups[i] == group) return i;
  return -1;
}

// One function shared by all windows. While it is empty, pauses last as long as the caller asks.
std::function<int(int)>& pauseLength() {
  static std::function<int(int)> length;
  return length;
}

}  // namespace

void CNVRConfig::setPauseLength(std::function<int(int ms)> length) { pauseLength() = std::move(length); }

void CNVRConfig::showItemPage(int id) {
  // The second condition matters while onPauseEnded is working through the queue: the timer is
  // idle then, but a new switch must still go behind those already held.
  if (m_pauseTimer->isActive() || !m_held.empty()) {
    m_held.push_back([this, id] { showItemPageNow(id); });
    return;
  }
  showItemPageNow(id);
}

// Runs rest after the pause, or within this call when the length is 0 or less. It goes to the
// front of the queue because it completes a switch already begun: if page B pauses while page C is
// held, B's rest runs before C.
void CNVRConfig::pauseThen(int ms, std::function<void()> rest) {
  const int length = pauseLength() ? pauseLength()(ms) : ms;
  if (length <= 0) {
    rest();
    return;
  }
  m_held.push_front(std::move(rest));
  m_pauseTimer->start(length);
}

void CNVRConfig::onPauseEnded() {
  // A held page switch may start the next pause: the rest wait for it.
  while (!m_held.empty() && !m_pauseTimer->isActive()) {
    // Taken out of the queue before it runs, since the work may itself put a new entry at the
    // front.
    std::function<void()> work = std::move(m_held.front());
    m_held.pop_front();
    work();
  }
}

void CNVRConfig::createLabels() {
  m_generalGroup = new QSysConfigLabel(NVR_GROUP_GENERAL, tr("General"), tr(""), tr(""), this);
  m_channelGroup = new QSysConfigLabel(NVR_GROUP_CHANNEL, tr("Channel"), tr(""), tr(""), this);
  m_networkGroup = new QSysConfigLabel(NVR_GROUP_NETWORK, tr("Network"), tr(""), tr(""), this);
  m_systemGroup = new QSysConfigLabel(NVR_GROUP_SYSTEM, tr("System"), tr(""), tr(""), this);
  m_peripheralsGroup = new QSysConfigLabel(NVR_GROUP_PERIPHERALS, tr("Peripherals"), tr(""), tr(""), this);
  m_generalGroup->setObjectName(QStringLiteral("m_generalGroup"));
  m_channelGroup->setObjectName(QStringLiteral("m_channelGroup"));
  m_networkGroup->setObjectName(QStringLiteral("m_networkGroup"));
  m_systemGroup->setObjectName(QStringLiteral("m_systemGroup"));
  m_peripheralsGroup->setObjectName(QStringLiteral("m_peripheralsGroup"));
  for (int i = 0; i < 6; ++i) {
    // These six labels serve every group in turn; the id 1 is replaced when fillItemLabels gives a
    // label its item.
    m_itemLabels[i] = new QSysConfigLabel(1, tr(""), tr(""), tr(""), this);
    m_itemLabels[i]->setObjectName(QStringLiteral("m_itemLabel%1").arg(i));
  }

  // The index is the group's position in kGroups, so both must change together. Index 3 is the
  // record group, which has a list but no group label.
  m_groupItems[0] = {{NVR_PAGE_GENERAL, tr("General")}, {NVR_PAGE_USER, tr("User")}, {NVR_PAGE_TIME, tr("Time")}};
  m_groupItems[1] = {{NVR_PAGE_STREAM, tr("Stream Config")}, {NVR_PAGE_PREVIEW, tr("Preview Config")}};
  m_groupItems[2] = {{NVR_PAGE_ETHERNET, tr("Network Config")}};
  m_groupItems[3] = {{NVR_PAGE_RECORD_PLAN, tr("Record Config")}};
  m_groupItems[4] = {{NVR_PAGE_SYSTEM_INFO, tr("Information")}, {NVR_PAGE_MAINTAIN, tr("Maintain")}};
  m_groupItems[5] = {{NVR_PAGE_DISK, tr("Disk Browse")}};
}

QList<NvrNavItem>* CNVRConfig::itemList(int group) {
  const int i = groupIndex(group);
  return i < 0 ? nullptr : &m_groupItems[i];
}

const QList<NvrNavItem>* CNVRConfig::itemList(int group) const {
  const int i = groupIndex(group);
  return i < 0 ? nullptr : &m_groupItems[i];
}

QList<NvrNavItem> CNVRConfig::groupItems(int group) const {
  const QList<NvrNavItem>* list = itemList(group);
  return list ? *list : QList<NvrNavItem>();
}

QSysConfigLabel* CNVRConfig::groupLabel(int group) const {
  switch (group) {
    case NVR_GROUP_GENERAL: return m_generalGroup;
    case NVR_GROUP_CHANNEL: return m_channelGroup;
    case NVR_GROUP_NETWORK: return m_networkGroup;
    case NVR_GROUP_SYSTEM: return m_systemGroup;
    case NVR_GROUP_PERIPHERALS: return m_peripheralsGroup;
    default: return nullptr;
  }
}

QSysConfigLabel* CNVRConfig::itemLabel(int index) const {
  return index >= 0 && index < 6 ? m_itemLabels[index] : nullptr;
}

void CNVRConfig::selectGroup(int group) {
  // Hovering over the current group again neither repeats its requests nor jumps back to its first
  // item.
  if (group == m_currentGroup) return;
  // Set before the highlighting below, because highlightItem finds its list through
  // m_currentGroup.
  m_currentGroup = group;
  highlightGroup(group);
  fillItemLabels(group);
  // A group's first item; for a number without a list the number itself.
  const QList<NvrNavItem>* list = itemList(group);
  const int first = list && !list->isEmpty() ? list->first().id : group;
  highlightItem(first);
  showItemPage(first);
}

void CNVRConfig::highlightGroup(int group) {
  QSysConfigLabel* labels[] = {m_generalGroup, m_channelGroup, m_networkGroup, m_systemGroup, m_peripheralsGroup};
  QSysConfigLabel* selected = groupLabel(group);
  // The record group has no label, so it passes with a null selection that matches none, and all
  // five labels turn unselected. Other groups without a label leave the looks as they are.
  if (!selected && group != NVR_GROUP_RECORD) return;
  for (QSysConfigLabel* l : labels) {
    if (l == selected) {
      l->setTextColor(kSelected);
      l->setEdgeLines(1, 1, 1, 0);
    } else {
      l->setTextColor(kUnselected);
      l->setEdgeLines(0, 0, 0, 1);
    }
  }
}

void CNVRConfig::fillItemLabels(int group) {
  const QList<NvrNavItem>* list = itemList(group);
  // For a group without a list the item labels keep showing the previous group's items.
  if (!list) return;
  for (int i = 0; i < 6; ++i) {
    if (i < list->size()) {
      m_itemLabels[i]->setText(list->at(i).text);
      m_itemLabels[i]->setId(list->at(i).id);
      m_itemLabels[i]->show();
    } else {
      m_itemLabels[i]->hide();
    }
  }
}

void CNVRConfig::highlightItem(int id) {
  // An id that is not in the current list sets all its labels to the unselected look.
  const QList<NvrNavItem>* list = itemList(m_currentGroup);
  if (!list) return;
  for (int i = 0; i < list->size() && i < 6; ++i) {
    if (list->at(i).id == id) {
      m_itemLabels[i]->setTextColor(kSelected);
      m_itemLabels[i]->setEdgeLines(1, 1, 0, 1);
    } else {
      m_itemLabels[i]->setTextColor(kUnselected);
      m_itemLabels[i]->setEdgeLines(0, 0, 1, 0);
    }
  }
}

void CNVRConfig::showItemPageNow(int id) {
  NvrConfigPage* p = page(id);
  if (!p) return;
  // Device and channel are captured here because the rest may run after a pause, when the window
  // may already hold another NVR.
  ORV_DEV_INFO* dev = m_device;
  const int channel = m_channel;
  // What follows the page's requests: its after step, then it is shown.
  auto finish = [this, p, dev, channel] {
    p->afterPageRequests(dev, channel);
    m_pageStack->setCurrentWidget(p->pageWidget());
  };
  p->beforePageRequests(dev, channel);
  if (dev) {
    switch (id) {
      case NVR_PAGE_GENERAL: sendRead(id, nvrGet(2500)); break;
      case NVR_PAGE_USER: sendRead(id, nvrGet(2510)); break;
      case NVR_PAGE_TIME: sendRead(id, nvrGet(2505)); break;
      case NVR_PAGE_ETHERNET: sendRead(id, nvrGet(2005)); break;
      case NVR_PAGE_GB28181: sendRead(id, nvrGet(2015)); break;
      case NVR_PAGE_RECORD_PLAN: sendRead(id, nvrGet(3600)); break;
      case NVR_PAGE_SYSTEM_INFO:
        // Emptied before the new read, so an old password does not stand in while the answer is
        // awaited.
        m_cloudPassword.clear();
        // The cloud password is the LAN page's cloud-password part's read.
        sendRead(NVR_PAGE_ETHERNET, nvrGet(2515));
        pauseThen(50, [this, dev, finish] {
          // If the device changed during the pause, the second read is skipped, but finish still
          // shows the page.
          if (dev == m_device) {
            if (isCloudDevice(dev))
              sendRead(NVR_PAGE_SYSTEM_INFO, nvrCommand(1012, "<REQUEST_PARAM ChannelId=\"\"/>"), 3030);
            else
              sendRead(NVR_PAGE_SYSTEM_INFO, nvrCommand(3000));
          }
          finish();
        });
        // The held function calls finish itself; falling through would run the after step twice,
        // the first time before the second read was sent.
        return;
      case NVR_PAGE_MAINTAIN: sendRead(id, nvrCommand(3020)); break;
      case NVR_PAGE_DISK:
        sendRead(id, nvrCommand(3500));
        pauseThen(50, [this, dev, finish] {
          if (dev == m_device) sendRead(NVR_PAGE_DISK, nvrGet(3502));
          finish();
        });
        return;
      // Pages such as NVR_PAGE_STREAM and NVR_PAGE_PREVIEW send no read here; only their before
      // and after steps run around showing them.
      default: break;
    }
  }
  finish();
}

void CNVRConfig::customEvent(QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (type != EVENT_NAV_GROUP_HOVER && type != EVENT_NAV_ITEM_HOVER) {
    DropShadowWidget::customEvent(event);
    return;
  }
  auto* e = dynamic_cast<KalmoraEvent*>(event);
  // An event that has a hover type but is not a KalmoraEvent carries no id and is dropped.
  if (!e) return;
  const int id = static_cast<int>(e->param1());
  if (type == EVENT_NAV_GROUP_HOVER) {
    // selectGroup marks and shows the group's first item itself, whereas an item hover needs both
    // steps done here.
    selectGroup(id);
  } else {
    highlightItem(id);
    showItemPage(id);
  }
}
