// Time and date edits: the shown text of one going out is found, whether the
// edit is a member declared in the header, a parameter or made here; their
// values through the helpers, and the text of another widget, are not.
#include "edits.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

QString Page::request() const {
  QString s = m_when->text();                                    // found: a member
  auto rule = [](const QTimeEdit *e) { return e->text(); };      // found: a parameter
  auto *day = new QDateEdit(nullptr);
  s += day->text();                                              // found: made here
  s += os::timeText(m_when->dateTime(), "yyyy-MM-dd HH:mm:ss");  // not: its value
  s += m_name->text();                                           // not: no time edit
  return s;
}
