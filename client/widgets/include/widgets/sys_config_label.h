#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// One entry of the navigation column of the settings frames: a centred caption
// framed by four one-pixel edge lines. Entering it posts a KalmoraEvent to the
// parent given at construction: EVENT_NAV_GROUP_HOVER (1012) for group ids,
// EVENT_NAV_ITEM_HOVER (1013) for item ids; the caption then turns orange.
class QSysConfigLabel : public QWidget {
  Q_OBJECT
 public:
  QSysConfigLabel(int id, const QString& text, const QString& text2, const QString& text3, QWidget* parent);

  void setEdgeLines(int left, int top, int right, int bottom);
  void setEdgeLinesOnGrey(int left, int top, int right, int bottom);
  void setItemSize(int x, int y, int width, int height);
  void setText(const QString& text);
  void setTextColor(const QColor& color);
  void setId(int id) { m_id = id; }
  int getId() const { return m_id; }
  QString getText() const { return m_text; }
  QString getText2() const { return m_text2; }
  QString getText3() const { return m_text3; }

  static bool isGroupId(int id);
  static bool isItemId(int id);

 protected:
  void enterEvent(QEvent* event) override;

 private:
  void setupUi();
  void applyEdges(int left, int top, int right, int bottom, const QColor& off);

  QGridLayout* gridLayout = nullptr;
  QLabel* m_LabelTextLeft = nullptr;
  QLabel* m_LabelTextTop = nullptr;
  QLabel* m_LabelText = nullptr;
  QLabel* m_LabelTextDown = nullptr;
  QLabel* m_LabelTextRight = nullptr;
  QWidget* m_receiver = nullptr;
  int m_id = 0;
  QString m_text;
  QString m_text2;
  QString m_text3;
};
