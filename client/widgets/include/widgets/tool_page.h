#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The pages of the main window, as the page tiles number them.
enum MainWindowPage {
  PAGE_MAIN_VIEW = 0,
  PAGE_DEVICE_MANAGE = 1,
  PAGE_LOCAL_PLAYBACK = 2,
  PAGE_DEVICE_PLAYBACK = 3,
  PAGE_RECORD_SCHEDULE = 4,
  PAGE_SYS_SETTING = 5,
};

// One tile of the main window's page bar: a picture above a caption. A left
// press posts a KalmoraEvent EVENT_SWITCH_PAGE (1001) with the page id to the
// parent given at construction. The owner tells the tile when it is current.
class ToolPage : public QWidget {
  Q_OBJECT
 public:
  ToolPage(int pageId, QWidget* parent);

  void setCurrent(bool current);

  int getPageId() const { return m_pageId; }
  void setShownFlag(bool shown) { m_shown = shown; }
  QString getText() const;
  void setText(const QString& text);
  QString pictureFile() const { return m_picture; }
  // Lays the caption out for a tile width pixels wide: on one line where it
  // fits, else on two lines; returns the width the tile needs (wider than
  // width where even two lines do not fit).
  int fitCaption(int width);
  bool captionOnTwoLines() const;
  // The picture moved up to leave two lines of caption room (for every tile
  // of the bar once one caption needs two lines).
  void setCompactLayout(bool compact);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void setupUi();

  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* m_lblImage = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* m_lblText = nullptr;
  int m_pageId = 0;
  QWidget* m_receiver = nullptr;
  bool m_shown = false;
  QString m_picture;
  QString m_caption;
};
