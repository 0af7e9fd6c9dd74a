#pragma once
// AL_HighParabola_Widget: the "High altitude parabola" page, for cameras
// that run the installable parabola algorithm "HA" ("SupportAlgorithmService"
// and the algorithm list naming HA installed). It reads the settings with
// GET 1429 (request text naming the algorithm), shows them in an analysis
// panel of kind 9 beside a live preview on which the user draws the watched
// area (up to four points), and writes them with SET 1430.
//
// The area travels in the 1600 x 900 reference frame; the page keeps the
// last one received or sent. The view's maximum (as the device announced it,
// at most four) is the number of points converted and written; the drawn
// points are converted on a copy, so the view keeps the drawing after a
// refused save.
#include <QPoint>
#include <QVector>

#include "al_analysis_page.h"

class AL_HighParabola_Widget : public AL_AnalysisPage {
  Q_OBJECT
 public:
  AL_HighParabola_Widget(ORV_DEV_INFO* dev, QWidget* parent);

  void resetAreaToFullFrame() override;
  void parseAreaCoordinates(const QString& text, int count);
  QVector<QPoint> storedArea() const { return QVector<QPoint>(m_areaPoints, m_areaPoints + 4); }

 public slots:
  void onSaveBtnClicked() override;
  void onDefaultBtnClicked() override;

 protected:
  void sendRequests() override;
  int panelKind() const override { return 9; }
  QString groupTitle() const override { return tr("High altitude parabola"); }
  void showConfig() override;

 private:
  QPoint m_areaPoints[4];
};
