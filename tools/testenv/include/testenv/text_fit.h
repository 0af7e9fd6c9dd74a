#pragma once
// Texts a window shows cut: the one-line texts of buttons, check boxes,
// labels, group box titles and tabs measured with the widget's own font
// against the room the widget gives them. A test walks a window in a
// language with long words (Russian, Turkish) and fails on each entry.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>

#include <functional>

namespace testenv {

// A widget's name for a report: its object name or class, and its window's class.
inline QString widgetName(const QWidget* w) {
  QString name = w->objectName();
  if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
  return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(w->metaObject()->className()));
}

// The width a one-line text takes in font f, without its accelerator mark.
inline int textWidth(const QFontMetrics& fm, QString text) {
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return fm.horizontalAdvance(text);
}

// Each text of root's visible children (and root) that does not fit its
// widget, as "<widget>: \"<text>\" needs N px, has M". skip leaves widgets out
// (drawn some other way, meant to elide).
inline QStringList cutTexts(QWidget* root, const std::function<bool(const QWidget*)>& skip = {}) {
  QStringList out;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  const auto report = [&](const QWidget* w, const QString& text, int needs, int has) {
    if (needs > has)
      out << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(widgetName(w), text).arg(needs).arg(has);
  };
  for (QWidget* w : all) {
    if (w != root && !w->isVisibleTo(root)) continue;
    if (w->width() <= 0 || (skip && skip(w))) continue;
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<QLabel*>(w)) {
      const QString text = l->text();
      if (text.isEmpty() || (l->pixmap() && !l->pixmap()->isNull())) continue;
      if (l->wordWrap() && !Qt::mightBeRichText(text)) {
        // Wrapped lines: all of them within the label's height, no word
        // wider than the label (the measure rounds up by a pixel).
        const QRect room = l->contentsRect().adjusted(0, 0, 1, 1);
        const QRect needs = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | l->alignment(), text);
        if (needs.height() > room.height())
          out << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4").arg(widgetName(w), text).arg(needs.height()).arg(room.height());
        report(w, text, needs.width(), room.width());
        continue;
      }
      if (l->wordWrap()) continue;
      if (text.contains(QLatin1Char('\n')) && !Qt::mightBeRichText(text)) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines) widest = qMax(widest, textWidth(fm, line));
        const int height = lines.size() * fm.lineSpacing() - fm.leading();
        if (height > l->contentsRect().height())
          out << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4").arg(widgetName(w), text).arg(height).arg(l->contentsRect().height());
        report(w, text, widest, l->contentsRect().width());
        continue;
      }
      QString plain = text;
      if (Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        plain = doc.toPlainText();
        if (plain.contains(QLatin1Char('\n'))) continue;
      }
      const int has = l->contentsRect().width() - 2 * qMax(l->margin(), 0) - qMax(l->indent(), 0);
      report(w, plain, textWidth(fm, plain), has);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      // The style's own measure of the box or circle, its spacing and the text.
      auto* b = static_cast<QAbstractButton*>(w);
      if (b->text().isEmpty()) continue;
      report(w, b->text(), b->sizeHint().width(), b->width());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->text().isEmpty()) continue;
      // A skinned button draws its text centred on its picture: 4 pixels of
      // its rim on either side stay clear.
      const int iconRoom = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
      report(w, b->text(), textWidth(fm, b->text()) + iconRoom + 8, b->width());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (g->title().isEmpty()) continue;
      report(w, g->title(), textWidth(fm, g->title()) + 16, g->width());
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
      const QFontMetrics tfm(t->font());
      for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i) || t->tabText(i).isEmpty()) continue;
        report(w, t->tabText(i), textWidth(tfm, t->tabText(i)) + 8, t->tabRect(i).width());
      }
    }
  }
  return out;
}

}  // namespace testenv
