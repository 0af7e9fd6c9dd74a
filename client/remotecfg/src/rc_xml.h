#pragma once
// Reading helpers shared by the answer parsers of RemoteCfgData.
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/text_number.h"
#include "remotecfg/rc_limits.h"
#include "remotecfg/remote_cfg_data.h"

namespace rcxml {

// Decodes and loads the answer; the root element (null for a text that is not
// XML, whose tag name is then empty).
inline QDomElement load(const char* xml, QDomDocument* doc) {
  // A text that is not well-formed gives no document at all, never the part
  // before the fault.
  if (!doc->setContent(RemoteCfgData::decodeAnswer(xml))) *doc = QDomDocument();
  return doc->documentElement();
}

inline bool isRoot(const QDomElement& root, const char* name) { return root.tagName() == QLatin1String(name); }

// An attribute as UTF-8 text (empty when absent).
inline std::string text(const QDomElement& e, const char* name) {
  return e.attribute(QLatin1String(name)).toStdString();
}

// An attribute as a decimal number (0 when absent or not a number).
inline int num(const QDomElement& e, const char* name) { return e.attribute(QLatin1String(name)).toInt(nullptr, 10); }

inline bool has(const QDomElement& e, const char* name) { return e.hasAttribute(QLatin1String(name)); }

using TextField = std::pair<std::string*, const char*>;
inline void readTexts(const QDomElement& e, std::initializer_list<TextField> fields) {
  for (const TextField& f : fields) *f.first = text(e, f.second);
}
inline void readTexts(const QDomElement& e, const std::vector<TextField>& fields) {
  for (const TextField& f : fields) *f.first = text(e, f.second);
}

// The child elements named name, in document order.
template <typename F>
void forEachChild(const QDomElement& parent, const char* name, F&& f) {
  const QString n = QLatin1String(name);
  for (QDomElement c = parent.firstChildElement(n); !c.isNull(); c = c.nextSiblingElement(n)) f(c);
}

// A count attribute: true with 0 when absent or empty, true with the number
// when it is a decimal number; false when the device sent something else (a
// garbled count names no list the pages could show or write back).
inline bool countOf(const QDomElement& e, const char* name, int* count) {
  return textnum::decimalOrEmpty(e.attribute(QLatin1String(name)), count);
}
// kRcNumberUnreadable when one of the number settings names does not read as
// what the device sent, else 0. Absent or empty reads (as 0, the way the
// pages take a field a model lacks); a decimal number in the range of int
// reads as sent; anything else ("2x", "abc", "1e9", a number past int) is not
// 0: taken as one, the page would show 0 and its save would write it back.
int numbersCheck(const QDomElement& e, const std::vector<const char*>& names);
// Numbers read as num() reads them, noting whether one was not readable,
// for a parser that reads into a copy first.
struct NumberReader {
  bool garbled = false;
  int operator()(const QDomElement& e, const char* name) {
    int value = 0;
    if (!countOf(e, name, &value)) garbled = true;
    return num(e, name);
  }
};
// The number settings of the analysis elements (the region, crossing line,
// vehicle, face and human form rules): their switches, sensitivities,
// durations and modes, and the defaults the pages restore, all shown and
// written back by the pages.
int analysisNumbersCheck(const QDomElement& e);
// Whether the schedule of an element is whole: 0 when its count (countName)
// is at most kRcMaxAnalysisPeriods and its period text (listName) begins
// with that many entries "[h:m:s-h:m:s]", each ended by a comma (the last
// one's may be missing); kRcCountUnreadable for a count that is no number;
// else kRcListNotWhole. A save writes the count and the entries back, so a
// schedule shorter than its count would be saved as the whole one, and rows
// beyond the table's four would be dropped.
int periodListCheck(const QDomElement& e, const char* countName, const char* listName);
// The same for the point list of an element: its count is at most max and
// the text holds at least that many points "[x,y]" (a longer list is read as
// far as the count names, as the pages write it).
int pointListCheck(const QDomElement& e, const char* countName, const char* listName, int max);
// The checks of an analysis element: its three schedules (the ones the
// element carries), its points and its number settings; the first result
// that is not 0.
int analysisListsCheck(const QDomElement& e, int maxPoints);

}  // namespace rcxml
