/*
 * Parses an NVR answer into a TinyXML tree and judges whether the text was whole, checks and
 * converts number attributes, and builds escaped request attributes. An Answer owns its tree, so
 * an element taken from it lives only as long as the Answer. The number checks stand apart from
 * cInt, which gives a value even for text that is no number. The last two functions accept a null
 * host.
 */
#include "sys_xml.h"

#include <tinyxml.h>
#include <QDomElement>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/dev_info.h"
#include "core/text_number.h"
#include "nvrconfig/nvr_page_guard.h"
#include "sys_page_host.h"
#include "widgets/message_box.h"

namespace nvrxml {

Answer::Answer(const char* text) : m_doc(new TiXmlDocument) {
  if (!text) return;
  const char* rest = m_doc->Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
  m_root = m_doc->FirstChildElement();
  // The parser stops quietly at bytes it cannot take after a whole element:
  // an answer is whole only when nothing but blanks follows.
  bool trailing = false;
  for (const char* p = rest; p && *p; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p))) {
      trailing = true;
      break;
    }
  m_ok = m_root && !m_doc->Error() && !trailing;
}

// Defined here, where TiXmlDocument is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
Answer::~Answer() = default;

bool hasChildNodes(const TiXmlElement* e) { return e && e->FirstChild() != nullptr; }

int cInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  const long v = std::strtol(text, nullptr, 10);
  // Matters where long is wider than int: there 3000000000 comes back as INT_MAX, not wrapped.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool isNumber(const char* text) { return !text || textnum::decimalOrEmpty(QByteArray(text)); }

bool numbersReadable(const QDomElement& e, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (!textnum::decimalOrEmpty(e.attribute(QLatin1String(name)))) return false;
  return true;
}

QByteArray escape(const QByteArray& value) {
  QByteArray out;
  out.reserve(value.size());
  // One pass over the input, so an inserted entity is not escaped again: a&b becomes a&amp;b.
  for (char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

QByteArray attr(const char* name, const QByteArray& value) { return QByteArray(name) + "=\"" + escape(value) + "\""; }

}  // namespace nvrxml

bool nvrLoggedIn(const NvrSysPageHost* host) {
  const ORV_DEV_INFO* dev = host ? host->nvrDevice() : nullptr;
  return dev && dev->loginHandle > 0;
}

void nvrShowHint(const NvrSysPageHost* host, const QString& title, const QString& text) {
  QNvrWebMessageBox* box = host ? host->nvrMessageBox() : nullptr;
  if (!box) return;
  box->setTitle(title);
  box->setText(text);
  box->show();
}
