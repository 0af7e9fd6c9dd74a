#include "st_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QFontMetrics>

#include <climits>
#include <string>

#include "md_page_frame.h"
#include "widgets/push_button.h"

namespace st {

PushButton* makeButton(QWidget* parent, const QString& text) {
  auto* b = new PushButton(parent);
  b->setText(text);
  b->setImageName(MD_MediaPage::buttonPicture());
  fitButtonSize(b, 75, 23);
  return b;
}

void inform(QWidget* page, const QString& title, const QString& text) {
  QMessageBox::information(page, title, text, QMessageBox::Ok);
}

int leadingInt(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' ||
                   text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i].unicode() - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    ++i;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return static_cast<int>(v);
}

void widenToText(QWidget* button, const QString& text) {
  const int needed = button->fontMetrics().horizontalAdvance(text) + 16;
  if (button->width() < needed) button->setFixedWidth(needed);
}

void fitComboBox(QComboBox* box, int width) {
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMinimumWidth(width);
  box->setMaximumWidth(qMax(width, box->sizeHint().width()));
}

QString attr(const QString& value) { return MdXmlText::escape(value); }
QString attr(const std::string& value) { return MdXmlText::escape(QString::fromStdString(value)); }

void addWidgetItems(QComboBox* box, std::initializer_list<const char*> items) {
  for (const char* i : items) box->addItem(MD_MediaPage::comboText(i));
}

}  // namespace st
