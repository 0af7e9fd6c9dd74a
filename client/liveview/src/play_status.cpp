#include "liveview/play_status.h"

#include <cstdlib>
#include <string>

#include "liveview/grid_layout.h"

namespace play_status {

int singleState(int pane, int stream) { return pane + 65536 * (stream == 1 ? 3 : 2); }

int leadingInt(const QByteArray& text) { return std::atoi(std::string(text.constData(), text.size()).c_str()); }

QByteArray appendChannelItem(const QByteArray& text, int channel, int pane, int stream) {
  const QByteArray item = QByteArray::number(channel) + ',' + QByteArray::number(pane) + ',' +
                          (stream == 1 ? "1" : "0") + '-';
  if (text.isEmpty()) return QByteArray("01:") + item;
  const int colon = text.indexOf(':');
  const QByteArray head = colon >= 0 ? text.left(colon) : text;
  const QByteArray tail = colon >= 0 ? text.mid(colon) : QByteArray(":");
  QByteArray count = QByteArray::number(leadingInt(head) + 1);
  if (count.size() < 2) count.prepend('0');
  return count + tail + item;
}

int parseChannelList(const QByteArray& text, QList<ChannelItem>* items) {
  const int colon = text.indexOf(':');
  if (colon < 0) return -2;
  const int count = leadingInt(text.left(colon));
  QByteArray rest = text.mid(colon + 1);
  for (int n = 0; n < count; ++n) {
    const int dash = rest.indexOf('-');
    if (dash <= 0) return 0;
    QByteArray item = rest.left(dash);
    const int c1 = item.indexOf(',');
    if (c1 < 0) return -2;
    ChannelItem ci;
    ci.channel = leadingInt(item.left(c1));
    item = item.mid(c1 + 1);
    const int c2 = item.indexOf(',');
    if (c2 < 0) return -2;
    ci.pane = leadingInt(item.left(c2));
    ci.stream = leadingInt(item.mid(c2 + 1)) == 1 ? 1 : 0;
    if (items) items->append(ci);
    rest = rest.mid(dash + 1);
  }
  return 0;
}

QList<int> savedPanes(int playStatus, const QByteArray& text) {
  QList<int> panes;
  if (text.contains(':')) {
    QList<ChannelItem> items;
    parseChannelList(text, &items);
    for (const ChannelItem& it : items) panes << it.pane;
    return panes;
  }
  const uint32_t word = static_cast<uint32_t>(playStatus);
  const int state = static_cast<int16_t>(word >> 16);
  if (state == 2 || state == 3) panes << static_cast<int>(word & 0xFFFFu);
  return panes;
}

bool screenNumberFromText(const QByteArray& text, int* screenNumber) {
  const int n = leadingInt(text);
  if (!grid_layout::isValidScreenNumber(n)) return false;
  if (screenNumber) *screenNumber = n;
  return true;
}

}  // namespace play_status
