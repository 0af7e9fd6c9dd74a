/*
 * Reads the overlay part of a device's configuration reply into one OsdOverlayInfo.
 * parseOverlayConfig walks the XML, settles which channel each Overlay belongs to and passes those
 * with a channel to fill, which copies the settings and keeps overlayWhole's verdict beside them.
 * That verdict matters because unreadable numbers end up as 0 in the record, where they look like
 * real settings.
 */
#include "devname/osd_overlay.h"

#include <QDomDocument>
#include <QDomElement>

#include <cstring>

#include "core/text_number.h"

void OsdOverlayInfo::reset(int channel) {
  *this = OsdOverlayInfo();
  channelId = channel;
}

namespace {
template <size_t N>
void copyText(char (&field)[N], const QString& text) {
  // The limit counts UTF-8 bytes, not characters: with N = 8, ten bytes of text keep seven and the
  // last byte stays 0.
  const QByteArray b = text.toUtf8();
  const size_t n = static_cast<size_t>(b.size()) < N - 1 ? static_cast<size_t>(b.size()) : N - 1;
  std::memset(field, 0, N);
  std::memcpy(field, b.constData(), n);
}

bool channelOf(const QDomElement& overlay, int* out) {
  QString v = overlay.attribute(QStringLiteral("ChannelId"));
  if (v.isEmpty()) v = overlay.attribute(QStringLiteral("ChanID"));
  if (v.isEmpty()) return false;
  bool ok = false;
  // Base 0 lets the prefix choose the base, so "0x10" is channel 16 and "010" is channel 8.
  const int ch = v.toInt(&ok, 0);
  if (!ok) return false;
  *out = ch;
  return true;
}

// Fields whose child element is missing keep their earlier values, so a record used again needs
// reset first.
void fill(const QDomElement& overlay, int channel, OsdOverlayInfo* r) {
  r->channelId = channel;
  r->whole = overlayWhole(overlay);
  r->enable = overlay.attribute(QStringLiteral("Enable")).toInt();
  r->transparency = overlay.attribute(QStringLiteral("Transparency")).toInt();
  for (QDomElement e = overlay.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    if (e.tagName() == QLatin1String("TimeOverlay")) {
      r->timePosX = e.attribute(QStringLiteral("PosX")).toInt();
      r->timePosY = e.attribute(QStringLiteral("PosY")).toInt();
      r->weekDisplay = e.attribute(QStringLiteral("WeekDisplayEn")).toInt();
      copyText(r->timeFormat, e.attribute(QStringLiteral("Format")));
    } else if (e.tagName() == QLatin1String("TitleOverlay")) {
      r->titlePosX = e.attribute(QStringLiteral("PosX")).toInt();
      r->titlePosY = e.attribute(QStringLiteral("PosY")).toInt();
      // Presence decides, not content: an empty OsdTitle still wins over Title. The text is stored
      // as the attribute holds it, without decoding.
      copyText(r->title, e.hasAttribute(QStringLiteral("OsdTitle")) ? e.attribute(QStringLiteral("OsdTitle"))
                                                                      : e.attribute(QStringLiteral("Title")));
      copyText(r->defaultTitle, e.hasAttribute(QStringLiteral("DefaultOsdTitle"))
                                    ? e.attribute(QStringLiteral("DefaultOsdTitle"))
                                    : e.attribute(QStringLiteral("DefaultTitle")));
    }
  }
}
}  // namespace

bool overlayWhole(const QDomElement& overlay) {
  // An attribute that is present must read as a decimal number; optional is only the answer for an
  // absent one. So WeekDisplayEn may be missing, but "?" in it makes the overlay incomplete.
  auto number = [](const QDomElement& e, const char* name, bool optional) {
    return e.hasAttribute(QLatin1String(name)) ? textnum::readDecimal(e.attribute(QLatin1String(name))) : optional;
  };
  const QDomElement time = overlay.firstChildElement(QStringLiteral("TimeOverlay"));
  const QDomElement title = overlay.firstChildElement(QStringLiteral("TitleOverlay"));
  return number(overlay, "Enable", false) && number(overlay, "Transparency", false) && !time.isNull() &&
         number(time, "PosX", false) && number(time, "PosY", false) && time.hasAttribute(QStringLiteral("Format")) &&
         number(time, "WeekDisplayEn", true) && !title.isNull() && number(title, "PosX", false) &&
         number(title, "PosY", false);
}

// Returns the channel of the last overlay read, or -1 for null, malformed XML or no overlay with a
// channel. Without a record it stops at the first such channel; with one, later overlays overwrite
// earlier ones in the same record.
int parseOverlayConfig(const char* xml, OsdOverlayInfo* record) {
  if (!xml) return -1;
  QDomDocument doc;
  // XML allows a single root, while a reply may hold several elements side by side, such as DevId
  // and Video.
  const QByteArray wrapped = QByteArray("<MESSAGE_BODY>") + QByteArray(xml) + QByteArray("</MESSAGE_BODY>");
  if (!doc.setContent(wrapped)) return -1;
  int last = -1;
  auto visit = [&](const QDomElement& overlay) -> bool {
    int ch = -1;
    if (!channelOf(overlay, &ch)) return true;
    if (!record) {
      last = ch;
      return false;  // the first one that names a channel
    }
    fill(overlay, ch, record);
    last = ch;
    return true;
  };
  for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
    if (e.tagName() == QLatin1String("Video")) {
      for (QDomElement o = e.firstChildElement(); !o.isNull(); o = o.nextSiblingElement()) {
        if (o.tagName() != QLatin1String("Overlay")) continue;
        // An overlay inside <Video> takes the channel of its <Video>.
        QDomElement named = o;
        if (!o.hasAttribute(QStringLiteral("ChannelId")) && !o.hasAttribute(QStringLiteral("ChanID")) &&
            e.hasAttribute(QStringLiteral("ChannelId")))
          named.setAttribute(QStringLiteral("ChannelId"), e.attribute(QStringLiteral("ChannelId")));
        if (!visit(named)) return last;
      }
    } else if (e.tagName() == QLatin1String("Overlay")) {
      if (!visit(e)) return last;
    }
  }
  return last;
}
