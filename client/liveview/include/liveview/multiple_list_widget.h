#pragma once
// MultipleListWidget: the popup list of the console bar's page jump (pages
// 1..N) and of the playback windows' speed choice. Releasing the mouse over
// an entry emits its text and value.
#include <QListWidget>

class MultipleListWidget : public QListWidget {
  Q_OBJECT
 public:
  // d3d: a top-level tool window (render mode 1), so it stays above the panes.
  explicit MultipleListWidget(QWidget* parent = nullptr, bool d3d = false);

  // Speed lists: 1 local playback (1X..32X), 2 cloud (1/8X..16X), 3 all.
  void setSpeedMode(int mode);
  // Page list 1..pageCount, width w; at most 8 rows tall.
  void setPageCount(int pageCount, int w);
  void selectItemByText(const QString& text);

  int popupWidth() const { return m_width; }
  int popupHeight() const { return m_height; }
  int pageCount() const { return m_pageCount; }
  static constexpr int kRowHeight = 28;
  static constexpr int kMaxVisibleRows = 8;

 signals:
  void signalMultipleItemClicked(QString text, int value);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void addEntry(const QString& text, int value);

  int m_width = 0;
  int m_height = 0;
  int m_pageCount = 0;
};
