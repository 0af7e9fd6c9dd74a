#pragma once
// AN_TwoPanelPage: what the two pages with a region tab and a line-crossing
// tab share (the humanoid region and line-crossing page and the vehicle
// shape page): two analysis panels on a tab widget, each with its preview,
// the last known region polygon (up to eight points) and crossing line of
// the device in the 1600 x 900 reference frame, and the conversion of what
// the user drew on a preview into the points a save writes.
//
// Both panels are always built; a tab is shown only when the device has its
// analysis. The preview of the tab shown is started (a tab change starts the
// other one and leaves the first playing); stopPreview stops both.
#include <QPoint>
#include <QVector>

#include "al_analysis_page.h"

class QTabWidget;

class AN_TwoPanelPage : public AL_AnalysisPage {
  Q_OBJECT
 public:
  AN_TwoPanelPage(ORV_DEV_INFO* dev, QWidget* parent);
  ~AN_TwoPanelPage() override;

  // The preview of the current tab's panel.
  void startPreview() override;

  void resetRegionToFullFrame() override;
  void resetLineToDefault() override;
  // Point lists of the reference frame into the stored figure.
  void parseRegionCoordinates(const QString& text, int count);
  void parseLineCoordinates(const QString& text);

  QTabWidget* tabWidget() const { return m_tabWidget; }
  AL_ItemWidgetFactory* regionPanel() const { return m_regionPanel; }
  AL_ItemWidgetFactory* crossPanel() const { return m_crossPanel; }
  int regionTabIndex() const { return m_regionTabIndex; }
  int crossTabIndex() const { return m_crossTabIndex; }
  QVector<QPoint> storedRegion() const { return QVector<QPoint>(m_regionPoints, m_regionPoints + 8); }

 public slots:
  void onTabwidget_currentChange(int index);

 protected:
  int panelKind() const override { return -1; }
  QList<AL_ItemWidgetFactory*> previewPanels() const override;
  // The tab widget in the group box, the two panels of the given kinds (tabs
  // only for the analyses the device has), the button row.
  void buildTabs(int regionKind, bool regionTab, int crossKind, bool crossTab);

  // The region a save writes from the region panel's preview (or the stored
  // region when nothing was drawn), and the view's point maximum; the stored
  // region then holds what is written.
  QVector<QPoint> regionToWrite(int* max);
  // The line a save writes from the line panel's preview (or the stored
  // line), stored the same way.
  QVector<QPoint> lineToWrite();
  // Number of points of a line that are not (0,0).
  static int setPoints(const QVector<QPoint>& pts);
  // What a save of the region (region true) or of the line writes: the
  // points, the maximum a device takes (*max: the region's, 2 for a line) and
  // how many of them count (*written).
  QVector<QPoint> pointsToWrite(bool region, int* max, int* written);

  QTabWidget* m_tabWidget = nullptr;
  AL_ItemWidgetFactory* m_regionPanel = nullptr;
  AL_ItemWidgetFactory* m_crossPanel = nullptr;
  QPoint m_regionPoints[8];
  QPoint m_linePoints[2];
  int m_regionTabIndex = -1;
  int m_crossTabIndex = -1;
};
