#pragma once
// Reading the NVR's answers and writing its request texts, shared by the NVR
// user and system pages.
//
// Answers are read with TinyXML the way the NVR pages have always read them:
// the document's first element whatever its name, attributes in document
// order with exact names, "no child nodes" meaning no element, comment or
// text other than white space. Parse errors are not fatal: whatever the
// parser built before an error is read.
#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>

class QDomElement;
class TiXmlDocument;
class TiXmlElement;

namespace nvrxml {

// A parsed answer; element() is the first element or null.
class Answer {
 public:
  explicit Answer(const char* text);
  ~Answer();
  TiXmlElement* element() const { return m_root; }
  // The text parsed whole without error and has an element: only then is
  // what it says the NVR's settings.
  bool ok() const { return m_ok; }

 private:
  std::unique_ptr<TiXmlDocument> m_doc;
  TiXmlElement* m_root = nullptr;
  bool m_ok = false;
};

// True when e holds any child node (element, comment or non-blank text).
bool hasChildNodes(const TiXmlElement* e);

// A number read as C reads one: optional blanks and sign, then the leading
// decimal digits; 0 when there are none. Values beyond int are clamped.
int cInt(const char* text);
inline int cInt(const QByteArray& text) { return cInt(text.constData()); }
// Whether a number setting reads as what the NVR sent: absent (null) or
// empty, or a decimal number in the range of int with optional blanks and
// sign. One that is anything else ("2x", "abc", past int) is no number,
// and a page that would write it back does not take the answer as read.
bool isNumber(const char* text);
// The same for the number settings names of an element of an answer the
// page reads with QtXml.
bool numbersReadable(const QDomElement& e, std::initializer_list<const char*> names);

// The value with &, <, > and " written as XML entity references.
QByteArray escape(const QByteArray& value);
inline QByteArray escape(const QString& value) { return escape(value.toUtf8()); }

// name="value" with the value escaped.
QByteArray attr(const char* name, const QByteArray& value);

}  // namespace nvrxml
