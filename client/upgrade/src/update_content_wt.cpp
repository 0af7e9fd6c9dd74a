/*
 * Shows an upgrade offer's release notes under a heading, as plain text or reduced markup, and
 * centres short notes vertically. setUpgradeInfo() keeps the offer in m_info; that call, each show
 * and each resize end in refreshContent(), which rebuilds the whole text from m_info. Notes that
 * look like markup go through sanitizedNotesHtml() first. Centring compares the laid-out document
 * with the scroll area's viewport, so the text has to be set once before its padding can be worked
 * out.
 */
#include "upgrade/update_content_wt.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

// Notes that read as markup keep the markup a note needs (emphasis, lines,
// paragraphs and lists) and nothing else: no attribute, style, picture, link
// or table of the upgrade service's text reaches the view, and the texts of
// script and style elements are dropped with them.
QString UpdateContentWt::sanitizedNotesHtml(const QString& notes) {
  // The lazy match and the back-reference end each hit at the first closing tag of the same name,
  // so text between two script elements survives. This has to run before the tag loop, which drops
  // tags but keeps the text between them.
  static const QRegularExpression dropped(QStringLiteral("<(script|style|head|title)\\b[^>]*>.*?</\\1\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)\\b[^>]*>"));
  static const QStringList kept{QStringLiteral("b"),  QStringLiteral("strong"), QStringLiteral("i"),
                                QStringLiteral("em"), QStringLiteral("u"),      QStringLiteral("br"),
                                QStringLiteral("p"),  QStringLiteral("ul"),     QStringLiteral("ol"),
                                QStringLiteral("li")};
  QString text = notes;
  text.remove(dropped);
  // What lies between tags is text: a '<' or '>' that opens no tag is shown.
  auto plain = [](const QString& part) {
    // An '&' is left alone, so an entity already written in the notes still shows as the character
    // it stands for.
    QString out = part;
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
  };
  QString html;
  int at = 0;
  QRegularExpressionMatchIterator it = tag.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    html += plain(text.mid(at, m.capturedStart() - at));
    at = m.capturedEnd();
    const QString name = m.captured(2).toLower();
    if (!kept.contains(name)) continue;
    if (name == QLatin1String("br")) {
      html += QStringLiteral("<br/>");
      continue;
    }
    // The tag is rebuilt from its slash and lower-case name alone, which is how attributes are
    // lost: a P tag with a class comes out as a bare p tag.
    html += QLatin1Char('<') + m.captured(1) + name + QLatin1Char('>');
  }
  // The text after the last tag; when no tag matched, at is still 0 and this is the whole text.
  html += plain(text.mid(at));
  return html;
}

UpdateContentWt::UpdateContentWt(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("UpdateContentWt"));
  resize(316, 78);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(6);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  m_scrollArea = new QScrollArea(this);
  m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
  m_scrollArea->setMinimumSize(0, 0);
  m_scrollArea->setMaximumSize(16777215, 16777215);
  m_scrollArea->setFrameShape(QFrame::NoFrame);
  m_scrollArea->setFrameShadow(QFrame::Sunken);
  m_scrollArea->setLineWidth(1);
  m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scrollArea->setWidgetResizable(true);
  verticalLayout->addWidget(m_scrollArea);
  setWindowTitle(tr("UpdateContentWt"));

  m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_text = new QTextEdit();
  m_text->setReadOnly(true);
  m_text->setStyleSheet(QStringLiteral("QTextEdit { border: none;background-color: #f0f0f0;}"));
  m_text->setLineWrapMode(QTextEdit::WidgetWidth);
  m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Created without a parent because setWidget() makes the scroll area its owner.
  m_scrollArea->setWidget(m_text);
}

void UpdateContentWt::setUpgradeInfo(const TUpgradeInfo& info) {
  m_info = info;
  refreshContent();
}

void UpdateContentWt::refreshContent() {
  // The view tells plain notes from marked-up ones as a text edit does; the
  // markup of the upgrade service's notes is cut down to what a note needs.
  const QString notes = m_info.releaseNotes.trimmed();
  const bool rich = Qt::mightBeRichText(notes);
  const QString heading = tr("Update content:");
  const QString text = rich ? QStringLiteral("<p>") + heading.toHtmlEscaped() + QStringLiteral("</p>") + sanitizedNotesHtml(notes)
                            : heading + QStringLiteral("\n") + notes;
  auto show = [this, rich](const QString& t) {
    if (rich)
      m_text->setHtml(t);
    else
      m_text->setPlainText(t);
  };
  show(text);
  const int docHeight = static_cast<int>(m_text->document()->size().height());
  if (docHeight <= 0) return;
  const int lines = m_text->document()->lineCount();
  if (lines <= 0) return;
  // An average, since wrapped lines and paragraph spacing count too. With a height of 108 over 6
  // lines it is 18; a viewport of 180 then holds 10 lines, and (10 - 6) / 2 puts 2 blank lines
  // above the text. The checks for zero keep both divisions valid.
  const int lineHeight = docHeight / lines;
  if (lineHeight <= 0) return;
  const int visible = m_scrollArea->viewport()->height() / lineHeight;
  if (visible <= lines) return;
  const int pad = (visible - lines) / 2;
  QString padding;
  for (int i = 0; i < pad; ++i) padding += rich ? QStringLiteral("<br/>") : QStringLiteral("\n");
  // Padding goes in front of the unpadded text, so repeated refreshes do not pile up blank lines.
  show(padding + text);
}

void UpdateContentWt::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refreshContent();
}

// A new width wraps the notes differently and a new height changes the room around them, so the
// padding is worked out again.
void UpdateContentWt::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refreshContent();
}
